#pragma once
// The battle setup layer before a quest or event battle: the current squad as a row
// of slots with the helper friend's leader in one of them, the battle-item slots,
// and the battle, edit-squad, set-leader, combo and back buttons. "Battle" checks
// the squad and the energy, deducts the dungeon's cost, writes the battle's start
// record into the player's extra info and loads the battle scene.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class PlayerSquadData;
class ManageItemEquipSlot;
class BattleSetupSquadListHandler;
class UILabel;
class SocialPlayer;
class MItemMaterial;
class UITable;
class UIDraggablePanel;

class BattleSetupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleSetupLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ItemSlots = System::Collections::Generic::List<objrt::Ref<ManageItemEquipSlot>>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<ItemSlots> m_itemSlotlist;
    objrt::Ref<BattleSetupSquadListHandler> m_battleSetupSquadListHandler;
    objrt::Ref<UILabel> m_squadLabel;
    GO m_battleButtonObj;
    GO m_editBtnObj;
    GO m_backBtnObj;
    bool m_isPvp;
    objrt::Ref<SocialPlayer> m_selectedSocialPlayer;
    // The handlers this layer adds to other classes' events while enabled.
    objrt::Ref<UlviAction> m_onFriendSelected;
    objrt::Ref<UlviAction> m_onItemSlotRemove;
    objrt::Ref<UlviAction> m_onLeaderSet;
    objrt::Ref<UlviAction> m_onShowUnitSelect;
    objrt::Ref<UlviAction> m_onEnterBattle;
    objrt::Ref<UlviAction> m_onUnitSelectClose;
    objrt::Ref<UlviAction> m_onSquadMenuClosed;
    objrt::Ref<UlviAction> m_onInitManageItem;
    // Declared by the screen's layout, not read by this layer.
    objrt::Ref<UITable> m_potionTable;
    GO m_currLevelStats;
    objrt::Ref<UIDraggablePanel> m_dragPanel;
    bool m_isSwipeNext;

    void ctor();
    void Awake() {}
    void Start() { InitBattleSetup(); }
    void OnEnable();
    void OnDisable();
    void InitLocalizedText() {}

    // Buttons.
    void OnBattleConfirmClicked();
    void OnEditSquadClicked();
    void OnSetLeaderClicked();
    void OnComboClicked();
    // The team-info button: the popup of the squad's leader and helper skills, whose
    // edit-squad button opens the squad selection layer.
    void OnTeamInfoClicked();
    void OnBackButtonClicked();
    void OnManageItemClicked(GO slot);

    // Event handlers.
    void OnInitManageItem(Args) { AutoFillAllSlotItem(); }
    void OnFriendSelected(Args param);
    void OnItemSlotRemoveClicked(Args param);
    void OnLeaderSet(Args param);
    void OnShowUnitSelectPopup(Args) { OnEditSquadClicked(); }
    void OnUnitSelectPopupClose(Args);
    // The squad selection menu, opened from the team information, was left: the screen is
    // built again from the squads as edited there.
    void OnSquadMenuClosed(Args) { InitBattleSetup(); }
    void OnEnterBattle(Args) { EnterBattle(); }

    void InitBattleSetup();
    void InitSquadUnitUI();
    void PopulateItemsUI() { AutoFillAllSlotItem(); }
    objrt::Coro LoadSquadData();
    objrt::Coro LoadUnitPrefabData();
    objrt::Coro LoadParallelTask(objrt::Ref<Tasks> tasks);
    void AddFriendToSquad();
    void EnterBattle();
    void AutoFillAllSlotItem();
    void LoadItemToSlot(int32_t slotIndex, objrt::Ref<MItemMaterial> item, int32_t amount);
    void EmptyItemFromSlot(int32_t slotIndex);
    void RemoveItemFromSlot(int32_t slotIndex, objrt::Ref<System::String> itemId);

    GO GetBattleButtonForTutorial() { return m_battleButtonObj; }
    GO GetEditButtonForTutorial() { return m_editBtnObj; }
    GO getManageItemBtnObj();

private:
    // The squads of the player's state, the current formation made current.
    void RefreshSquads();
};
}
