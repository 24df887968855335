/*
 * Declares the behaviour behind the layer as one class that keeps its squad data, item slots,
 * sub-handlers and actions as members. Enabling and disabling both go through Wire, with true and
 * false, so the two calls stay a matched pair. The button methods take no payload or a game
 * object, while the action callbacks take an untyped object array. Loading steps are declared as
 * coroutines, and both ways of refreshing the items end in AutoFillAllSlotItem.
 */
#pragma once
// The party setup layer: the player's current quest squad before a fight, the helper
// friend's leader placed in the squad's ally slot, a unit-details panel for one unit,
// the leader change, the squad's combinations and the battle item slots.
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
// Forward declarations are enough here because the header names these classes just inside Ref
// handles and signatures; a source file that calls into one of them has to include its full
// header.
class BattleSetupSquadListHandler;
class ManageItemEquipSlot;
class MItemMaterial;
class PlayerSquadData;
class Unit;
class SocialPlayer;
class UnitDetailsLayerHandler;

class PartysetupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PartysetupLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ItemSlots = System::Collections::Generic::List<objrt::Ref<ManageItemEquipSlot>>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<ItemSlots> m_itemSlotlist;
    objrt::Ref<BattleSetupSquadListHandler> m_battleSetupSquadListHandler;
    objrt::Ref<UnitDetailsLayerHandler> m_unitDetailsHandler;
    objrt::Bool m_isPvp;
    objrt::Ref<SocialPlayer> m_selectedSocialPlayer;
    objrt::Ref<UlviAction> m_onInitManageItem, m_onItemSlotRemove, m_onUnitSelectPopupClose, m_onShowDetails,
        m_onShowPopup, m_onSetLeader;

    void ctor();
    void Awake() {}
    // Keep this call and the one in OnDisable symmetrical: the flag is the one thing that tells
    // Wire which direction to work in.
    void OnEnable() { Wire(true); }
    void OnDisable() { Wire(false); }
    void InitLocalizedText() {}

    void InitPartySetup();
    GO get_getManageItemBtnObj();

    void OnBackButtonClicked();
    void OnComboClicked();
    void OnSetLeaderClicked();
    void OnManageItemClicked(GO itemObject);

    // The arguments are ignored, so this event and PopulateItemsUI do the same work: a refill of
    // the slots as a whole, not of one slot.
    void OnInitManageItem(Args) { AutoFillAllSlotItem(); }
    void OnItemSlotRemoveClicked(Args param);
    void OnUnitSelectPopupClose(Args);
    void OnPartyUnitShowDetails(Args param);
    void OnPartyUnitShowPopup(Args);
    void OnPartySetLeader(Args param);

    void AddFriendToSquad();
    objrt::Coro LoadSquadData();
    objrt::Coro LoadUnitPrefabData();
    objrt::Coro LoadParallelTask(objrt::Ref<Tasks> loadingTaskList);
    void InitSquadUnitUI();
    void PopulateItemsUI() { AutoFillAllSlotItem(); }
    void AutoFillAllSlotItem();
    void LoadItemToSlot(int32_t slotIndex, objrt::Ref<MItemMaterial> itemData, int32_t itemAmount);
    void EmptyItemFromSlot(int32_t slotIndex);
    void RemoveItemFromSlot(int32_t slotIndex, objrt::Ref<System::String> slotItemID);

private:
    void Wire(bool add);
    void RefreshSquads();
    void ShowDetails(objrt::Ref<Unit> unit);
};
}
