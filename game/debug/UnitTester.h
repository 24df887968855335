#pragma once
// The unit viewer for checking unit art: every unit of the master data in the unit grid,
// the chosen one in the single-unit viewer and, on request, its animations one after
// another (hit, attack, special, jump, two seconds of running, death, then idle).
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
class SeriesTasks;
}

namespace game
{
class MXDraggablePanel;
class Unit;
class UIUnitDragListHandler;
class UnitSoloDisplay;
enum class UnitAnimName : int32_t;

class UnitTester : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitTester, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    // The most units the grid lists.
    static constexpr int32_t kMaxUnits = 545;

    objrt::Ref<VantaEngine::GameObject> m_templateListUnit;
    objrt::Ref<VantaEngine::GameObject> m_unitpreview;
    objrt::Ref<VantaEngine::GameObject> m_detailBtnObj;
    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    int32_t m_currentUnitIndex;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<VantaEngine::GameObject> m_currUnit;
    objrt::Bool m_bDragging;
    objrt::Ref<UlviBase::Task> m_animTask;
    objrt::Ref<UlviAction> m_holdHandler;
    objrt::Ref<UlviAction> m_storageHandler;
    objrt::Ref<UlviAction> m_backHandler;

    objrt::Ref<VantaEngine::GameObject> get_getDetailBtnObj() { return m_detailBtnObj; }
    objrt::Ref<Unit> get_getCurrentUnit() { return m_currentUnit; }

    void Awake();
    void Init();
    void OnEnable();
    void OnDisable();
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    void OnUnitHoldEvent(Args args);
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> row) { ProcessUnitClicked(row); }
    void ProcessUnitClicked(objrt::Ref<VantaEngine::GameObject> row);
    void OnUnitDetailButtonClicked();
    void OnBackButtonClicked(Args);
    void OnRefreshUnitStorageEvent(Args);
    void InitLocalizedText() {}

    objrt::Coro PopulateUnitList();
    objrt::Ref<UlviBase::SeriesTasks> PlayUnitAnimations();
    objrt::Coro DelayFunction(float seconds);
    objrt::Coro PlayInfiniteAnimation(UnitAnimName name, float seconds);
    // A unit for each of the ids 1 to kMaxUnits that "unit_stats" holds, in id order.
    static objrt::Ref<Units> UnitsOfMasterData();
};
}
