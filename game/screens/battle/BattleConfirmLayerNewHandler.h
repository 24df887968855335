#pragma once
// The last screen before a quest or event battle: the quest squads in a swiped list
// with the squad number under it, the chosen ally taken into the current squad, the
// battle-item slots, and the energy cost on the attack button. Attacking spends the
// energy through the stamina bar; once it is spent the layer writes the record of the
// battle about to start into the player's extra info and enters the battle scene.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class GUIMenuSlide;
class ManageItemEquipSlot;
class MItemMainGroup;
class MItemMaterial;
class MLevelStats;
class MXDraggablePanel;
class PlayerSquadData;
class SocialPlayer;
class SquadListDragHandler;
class UILabel;

class BattleConfirmLayerNewHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleConfirmLayerNewHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ItemSlots = System::Collections::Generic::List<objrt::Ref<ManageItemEquipSlot>>;
    using Potions = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MItemMainGroup>>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    using UnitIds = System::Collections::Generic::List<uint32_t>;

    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<ItemSlots> m_itemSlotlist;
    objrt::Ref<SquadListDragHandler> m_battleConfirmSquadListHandler;
    objrt::Ref<UILabel> m_squadLabel;
    GO m_atkBtnObj;
    GO m_btnTeamInfo;
    objrt::Ref<GUIMenuSlide> m_rightWindowSlider;
    objrt::Ref<UILabel> m_attackStaminaLabel;
    objrt::Ref<UILabel> m_labelAtkBtn;
    objrt::Ref<Potions> m_potionTable;
    objrt::Ref<MLevelStats> m_currLevelStats;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Bool m_isSwipeNext;
    // The unit master ids the last art preload asked for, in order.
    objrt::Ref<UnitIds> m_preloadedUnitIds;
    objrt::Ref<UlviAction> m_onSquadMenuClosed;
    objrt::Ref<UlviAction> m_onManageItemUpdated;
    objrt::Ref<UlviAction> m_onEnterBattle;
    objrt::Ref<UlviAction> m_onItemSlotRemove;
    objrt::Ref<UlviAction> m_onFriendSelected;
    objrt::Ref<UlviAction> m_onSquadTab;
    objrt::Ref<System::Action<>> m_onSquadDataUpdate;
    objrt::Ref<System::Object> m_onDragEnded;

    void ctor();
    void Awake();
    void Start() { Init(); }
    void OnEnable();
    void OnDisable();
    void Init();
    void onInit(Args) { Init(); }
    GO get_GetTeamInfoBtn() { return m_btnTeamInfo; }
    GO get_getAtkBtnObj() { return m_atkBtnObj; }
    GO get_getManageItemBtnObj();

    void OnPrevSquadClicked(bool doSpringEffect);
    void OnNextSquadClicked(bool doSpringEffect);
    void MovePrevSquad() { OnPrevSquadClicked(true); }
    void MoveNextSquad() { OnNextSquadClicked(true); }
    void OnDragEnded();
    void OnTeamInfoClicked();
    void OnManageItemClicked(GO itemObject);
    void OnBattleConfirmClicked();

    // Event handlers.
    void OnSquadMenuClosed(Args) { Init(); }
    void OnInitManageItem(Args) { AutoFillAllSlotItem(); }
    void OnSwapUnitPosition(Args) {}
    // The squads' change event carries no arguments: the same nothing.
    void OnSquadDataUpdate() { OnSwapUnitPosition(nullptr); }
    void onSquadTabClicked(Args param);
    void OnFriendSelected(Args param);
    void OnEnterBattle(Args);
    void OnItemSlotRemoveClicked(Args param);

    void SetSelectedFriend(objrt::Ref<SocialPlayer> socialPlayer);
    void LoadItemToSlot(int32_t slotIndex, objrt::Ref<MItemMaterial> itemData, int32_t itemAmount);
    void EmptyItemFromSlot(int32_t slotIndex);
    void AutoFillAllSlotItem();
    void RemoveItemFromSlot(int32_t slotIndex, objrt::Ref<System::String> slotItemID);
    void PopulateUI();
    void InitLocalizedText();
    objrt::Coro LoadSquadData();
    objrt::Coro LoadUnitPrefabData();
    objrt::Coro LoadParallelTask(objrt::Ref<Tasks> loadingTaskList);
    // The energy the battle about to start costs: its dungeon record's.
    int32_t BattleCost();
};
}
