#pragma once
// The layer on which the player picks the unit for a squad slot, or several units at
// once: it fills the unit selection grid with the player's units, listens to the
// grid's cells and reports the choice through onUnitSelected. It rebuilds itself as a
// plain single pick when a unit is evolved or sold elsewhere while it is open.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "game/plugins/UlviAction.h"
#include "objrt/array.h"

namespace game
{
class MXDraggablePanel;
class Unit;
class UnitSelectListHandler;

class UnitSelectLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    using UnitArray = objrt::Array<objrt::Ref<Unit>>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Single pick: [unit or null, in-squad flag]; multiple: [list of units].
        objrt::Ref<UlviAction> onUnitSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectLayerHandler>(); }
    static constexpr int32_t kMultiPicks = 5;

    objrt::Ref<VantaEngine::GameObject> m_templateList;
    objrt::Ref<VantaEngine::GameObject> m_btnClose;
    objrt::Ref<VantaEngine::GameObject> m_btnSort;
    objrt::Ref<VantaEngine::GameObject> m_button;
    objrt::Ref<VantaEngine::GameObject> m_sortPanel;
    objrt::Ref<VantaEngine::GameObject> m_btnConfirm;
    objrt::Ref<UnitSelectListHandler> m_unitSelectListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Bool m_bDragging;
    objrt::Bool m_isInSquad;
    objrt::Ref<VantaEngine::GameObject> m_mainWindow;
    objrt::Bool m_isClickedOnBattleConfirm;
    objrt::Bool m_isPVP;
    objrt::Bool m_isMulti;
    objrt::Ref<UnitArray> m_selectedUnitList;
    objrt::Ref<UlviAction> m_onEvolve, m_onClear, m_onCell, m_onSell;

    void ctor();
    void Awake();
    void OnEnable() { Wire(true); }
    void OnDisable() { Wire(false); }
    void init(int32_t selectedUnitID, bool isLeader, bool isClickedOnBattleConfirm, bool isPvp, bool isMulti);
    void init(objrt::Ref<Units> unitList, objrt::Ref<UnitArray> selectedUnitList, bool isPvp, bool isMulti);
    objrt::Ref<VantaEngine::GameObject> get_getConfirmBtn() { return m_btnConfirm; }
    // The candidates: the player's units without those whose master record keeps them
    // out of squads.
    objrt::Ref<Units> Candidates();
    // The candidates for a slot: without the unit already in it.
    objrt::Ref<Units> SlotCandidates(int32_t selectedUnitID);
    void PopulateUnitList(objrt::Ref<UnitArray> selectedUnitList, bool isLeader, bool isPvp);
    void PopulateUnitList(int32_t selectedUnitID, bool isLeader, bool isPvp);
    void SortByParameters(objrt::Ref<System::Collections::ArrayList> elemList, int32_t currentSort);
    void OnUnitSelected(Args args);
    void OnClearClicked(Args args);
    void OnUnitEvolveEvent(Args) { Reopen(); }
    void OnUnitSellEvent(Args) { Reopen(); }
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    void closePopup();
    void OnCloseClicked() { closePopup(); }
    void OnClosePressed();
    void OnSortPressed();
    void OnSortClicked();
    void OnConfirmClicked();
    void OnUnitDetailButtonClicked();
    void OnSelectClicked() {}
    // Whether the unit may join the selection: its master cost plus the costs of the
    // units already picked stays within the player's level's leadership cost; a level
    // without a record sets no limit.
    bool CheckUnitCost(objrt::Ref<Unit> unit);

private:
    void Wire(bool add);
    void Reopen() { init(-1, false, false, false, false); }
};
}
