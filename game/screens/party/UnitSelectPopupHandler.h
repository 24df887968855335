#pragma once
// The squad-editing popup before a battle ("UnitSelectPopup"): a pageable row of
// squads over the grid of the player's units, in quest mode (the player's quest
// squads) or arena mode (the arena squad). Units go into and out of the squad by
// taps and drags between the grid and the squad's slots; the squad is validated and
// saved on paging and confirming, and confirming in quest mode pays the dungeon's
// energy and enters the battle scene.
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

#include <utility>
#include <vector>

namespace game
{
class MDungeonData;
class MXDraggablePanel;
class MXDraggablePanelOnDragStarted;
class MXDraggablePanelOnDragFinished;
class PlayerSquadData;
class Squad;
class SquadListDragHandler;
class UILabel;
class Unit;
class UnitSelectListHandler;

class UnitSelectPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectPopupHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Ints = System::Collections::ArrayList;
    struct Statics
    {
        // Raised with no arguments when the popup closes through confirm or back.
        objrt::Ref<UlviAction> OnUnitSelectPopupCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectPopupHandler>(); }

    objrt::Ref<PlayerSquadData> m_battleSquadData;
    objrt::Ref<PlayerSquadData> m_arenaSquadData;
    objrt::Ref<SquadListDragHandler> m_battleSquadListHandler;
    objrt::Ref<SquadListDragHandler> m_pvpSquadListHandler;
    objrt::Ref<MXDraggablePanel> m_battleSquadPanel;
    objrt::Ref<MXDraggablePanel> m_pvpSquadPanel;
    objrt::Ref<UILabel> m_squadLabel;
    GO m_templateList;
    GO m_btnSort;
    GO m_btnNext;
    GO m_btnPrev;
    objrt::Ref<UILabel> m_teamPowerLabel;
    objrt::Ref<UILabel> m_teamPowerValue;
    objrt::Ref<UILabel> m_slotsLeftLabel;
    objrt::Ref<UILabel> m_slotsLeftValue;
    objrt::Ref<UILabel> m_unitListLabel;
    objrt::Ref<UILabel> m_teamTitleLabel;
    objrt::Ref<UILabel> m_backLabel;
    objrt::Ref<UILabel> m_midLabel;
    objrt::Ref<UILabel> m_frontLabel;
    objrt::Ref<UILabel> m_bonusBackLabel;
    objrt::Ref<UILabel> m_bonusMidLabel;
    objrt::Ref<UILabel> m_bonusFrontLabel;
    objrt::Ref<UILabel> m_clearAllLabel;
    GO m_btnEnterBattle;
    objrt::Ref<UILabel> m_lblConfirmBattle;
    GO m_tutorialHighlightContainer;

    objrt::Ref<UnitSelectListHandler> m_unitSelectListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<Unit> m_currentUnit;
    bool m_bDragging;
    objrt::Ref<SquadListDragHandler> m_squadListHandler;
    objrt::Ref<PlayerSquadData> m_squadData;
    bool m_isPVP;
    int32_t m_currentSort;
    objrt::Ref<Ints> m_enabledElementList;
    objrt::Ref<Ints> m_elementArrayList;
    objrt::Ref<MDungeonData> m_dungeonData;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();

    void InitPopupwithData(bool isPvp) { InitPopupwithData(isPvp, nullptr); }
    void InitPopupwithData(bool isPvp, objrt::Ref<MDungeonData> p_dungeonData);
    void InitSquadUI(bool firstTime);
    void InitSquadUI(objrt::Ref<Unit> unit, bool firstTime);
    void InitSquadUI(objrt::Ref<Unit> unit, int32_t slotIndex, bool firstTime);
    void PopulateUnitList(bool isFirstTime);
    void PopulateSquadUI();
    void UpdateSquadUI(int32_t p_slotIndex);
    void UpdateTeamSlotsLabels();
    void UpdateUnitList(objrt::Ref<Unit> p_unit);

    // The grid's squad queries.
    int32_t IsInCurrentSquad(int32_t unitId);
    int32_t GetCurrentLeaderID();
    bool IsAllyExistInSquad();
    bool IsSquadFull();

    // The tutorial's hooks.
    objrt::Ref<UnitSelectListHandler> GetUnitListForTutorial() { return m_unitSelectListHandler; }
    objrt::Ref<SquadListDragHandler> GetSquadListForTutorial() { return m_squadListHandler; }
    GO GetTutorialBuffHighlightContainer() { return m_tutorialHighlightContainer; }
    GO GetEnterBattleButton() { return m_btnEnterBattle; }
    void TutorialClearUnit();

    // Buttons.
    void OnSortPressed();
    void OnSortClicked();
    void OnNextSquadClicked();
    void OnPrevSquadClicked();
    void OnClearUnits();
    void OnUnitDetailButtonClicked();
    void OnCloseClicked();
    void closePopup() { OnCloseClicked(); }
    void OnBackClicked();
    void OnPartyCloseClicked();

    // Events of the grid, the squad row and its slots.
    void OnUnitSelected(Args param);
    void OnUnitSelectedDrop(Args param);
    // [source slot, target slot]
    void OnUnitSwapProcess(Args param);
    void OnUnitSelectedInSquad(Args param);
    void OnUnitClickedForSwap(Args param);
    // The ally touched in the squad: the quest squad row shows the arrows to move it.
    void OnAllyUnitClicked();
    void SortByParameters(Args param);
    void SortByParameters(objrt::Ref<Ints>, int32_t) {}
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    void OnSquadDragEnded();

    bool VerifyAndSaveCurrentSquad();
    void CheckAchievementForCurrentSquad();
    // The squad achievement's reports for a squad, in order: (value, rarity) pairs of
    // the highest rarity that slots 0 to 4 all reach, for the squad (0), for five
    // different elements (99) and for one shared element; none when a slot of 0 to 4 is
    // empty or holds the ally.
    static std::vector<std::pair<int32_t, int32_t>> SquadOfElementPairs(objrt::Ref<Squad> squad);
    void PrepareForBattle();
    void EnterBattle();

    int32_t get_CurrentSort() { return m_currentSort; }
    void set_CurrentSort(int32_t value) { m_currentSort = value; }
    objrt::Ref<Ints> get_EnabledElementList() { return m_enabledElementList; }
    void set_EnabledElementList(objrt::Ref<Ints> value) { m_enabledElementList = value; }
    objrt::Ref<Ints> get_ElementArrayList() { return m_elementArrayList; }
    void set_ElementArrayList(objrt::Ref<Ints> value) { m_elementArrayList = value; }

private:
    void Page(int32_t step);
    void Subscribe(bool on);

public:
    objrt::Ref<UlviAction> m_onUnitSelected, m_onUnitSelectedDrop;
    objrt::Ref<UlviAction> m_onUnitSwapProcess;
    objrt::Ref<UlviAction> m_onUnitSelectedInSquad, m_onUnitClickedForSwap, m_onSortByParameters;
    objrt::Ref<System::Action<>> m_backAction;
    objrt::Ref<MXDraggablePanelOnDragStarted> m_onGridDragStarted;
    objrt::Ref<MXDraggablePanelOnDragFinished> m_onGridDragEnded, m_onSquadDragEnded;
};
}
