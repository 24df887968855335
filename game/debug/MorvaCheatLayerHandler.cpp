/*
 * Carries out the cheat menu's entries: a handler changes the player through GamePlayer or
 * GameUtility's debug helpers, opens another popup through the popup service, or raises a static
 * event for other code to act on. Services and the player are looked up at the click, so the
 * component holds no copy of game state. Its one field remembers the handlers that OnEnable lent
 * to the player-level popup, and OnDisable takes them back. Loading that spans frames runs on the
 * popup service, so that it does not depend on the menu staying open.
 */
#include "game/debug/MorvaCheatLayerHandler.h"

#include "api/GameObject.h"
#include "api/services/Application.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/debug/DebugPopupHandlers.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> CheatStr(const std::string& text)
{
    return String::NewUtf8(text);
}

Ref<PopupService> CheatPopups()
{
    return UlviBase::Service::Get<PopupService>();
}

void CheatInfo(const char* title, const char* text)
{
    CheatPopups()->ShowGeneralInfoPopup(CheatStr(title), CheatStr(text), CheatStr(""), false, nullptr, false);
}

// The menu's warning lines go through the game's logger: its level decides whether they
// reach the engine log (a run shows them with VANTA_GAME_LOG set).
void CheatWarn(const char* text)
{
    ::D::Warn(CheatStr(text), false);
}

// Raises an error when there is no player, so handlers can chain calls on the result. Whatever a
// handler did before this call stays done.
Ref<GamePlayer> CheatPlayer()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// An event without subscribers is null and is skipped; subscribers receive an empty argument
// array.
void CheatRaise(const Ref<UlviAction>& event)
{
    if (event)
        event->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// T has to be the record type of the named table, as with MPlayerUnitData and "unit_data". Returns
// null when the manager or the table is absent, so callers test the result. What comes back is the
// table's own collection, not a copy: read it, do not change it.
template <class T> Ref<typename UlviBase::MetaTable<T>::Records> CheatRecords(const char* table)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> typed = manager->GetMetaTable<UlviBase::MetaTable<T>>(table);
    return typed ? typed->data : nullptr;
}

// Takes the number of rows as the highest level, which holds as long as the table has one row per
// level counted from 1: 100 rows mean level 100. Without the table the result is 0.
int32_t CheatHighestLevel()
{
    auto levels = CheatRecords<MPlayerExp>("player_xp_data");
    return levels ? levels->get_Count() : 0;
}

// Closes the menu by its layer name instead of closing the topmost popup, so it also works when a
// popup has just been opened over the menu.
void CheatCloseCheatLayer()
{
    CheatPopups()->CloseLayer(CheatStr("MorvaCheatLayer"));
}
}

// This and the accessors that follow work on static events, so a subscription is not tied to one
// menu instance. A subscriber has to remove its handler itself, or the event keeps calling it.
void MorvaCheatLayerHandler::add_OnToggleTerrainFxEvent(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnToggleTerrainFxEvent, handler);
}
void MorvaCheatLayerHandler::remove_OnToggleTerrainFxEvent(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnToggleTerrainFxEvent, handler);
}
void MorvaCheatLayerHandler::add_OnClaimAllAchievementEvent(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnClaimAllAchievementEvent, handler);
}
void MorvaCheatLayerHandler::remove_OnClaimAllAchievementEvent(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnClaimAllAchievementEvent, handler);
}
// A handler added while the menu is already enabled is called by OnMaxPlayerLevel, but the
// player-level popup learns of it only at the next OnEnable.
void MorvaCheatLayerHandler::add_OnplayerMaxLevelEvent(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnplayerMaxLevelEvent, handler);
}
void MorvaCheatLayerHandler::remove_OnplayerMaxLevelEvent(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnplayerMaxLevelEvent, handler);
}
void MorvaCheatLayerHandler::add_OnGiveResource(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnGiveResource, handler);
}
void MorvaCheatLayerHandler::remove_OnGiveResource(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnGiveResource, handler);
}
void MorvaCheatLayerHandler::add_OnDisableDebug(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDisableDebug, handler);
}
void MorvaCheatLayerHandler::remove_OnDisableDebug(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDisableDebug, handler);
}

// Makes a level set in the player-level popup notify this menu's maximum-level subscribers too,
// for as long as the menu is enabled. With no subscribers at this moment nothing is chained, and
// OnDisable has nothing to undo.
void MorvaCheatLayerHandler::OnEnable()
{
    // The combination is kept so that OnDisable removes exactly what was added.
    m_chainedMaxLevel = S().OnplayerMaxLevelEvent;
    if (m_chainedMaxLevel)
        objrt::AddHandler(DebugLevelUpPlayerPopupHandler::S().OnPlayerLevelUpSuccess, m_chainedMaxLevel);
}

void MorvaCheatLayerHandler::OnDisable()
{
    // Uses the kept combination, not the event's present value, which may have gained or lost
    // handlers since OnEnable.
    if (m_chainedMaxLevel)
        objrt::RemoveHandler(DebugLevelUpPlayerPopupHandler::S().OnPlayerLevelUpSuccess, m_chainedMaxLevel);
    // Cleared so that another OnDisable without an OnEnable in between cannot remove handlers a
    // second time.
    m_chainedMaxLevel = nullptr;
}

void MorvaCheatLayerHandler::OnAddAllUnit()
{
    CheatWarn("add unit to inventory ");
    GameUtility::AddAllUnitsInInventory_DEBUG();
    CheatInfo("Unlock", "Added All Units to Inventory");
}

// Unlike OnAddAllUnit, which leaves the work to a GameUtility helper, this walks the unit table
// itself and adds each record by its id.
void MorvaCheatLayerHandler::OnAddAllUnits()
{
    Ref<GamePlayer> player = CheatPlayer();
    // A missing table gives null and skips the loop; empty entries in the table are passed over.
    if (auto units = CheatRecords<MPlayerUnitData>("unit_data"))
        for (auto entry : *units)
            if (entry.value)
                player->AddUnit(entry.value->get_ID(), true, true);
    CheatInfo("All Units", "All Units Added");
}

void MorvaCheatLayerHandler::OnUnlockAllUnit()
{
    CheatWarn("unlock all unit");
    GameUtility::AddAllUnitsInInventory_DEBUG();
    // Runs on this component, so the message depends on the menu still being there in the next
    // frame.
    StartCoroutine(ShowUnlockedNextFrame());
}

// Yielding null resumes one frame later, after the units have been added.
objrt::Coro MorvaCheatLayerHandler::ShowUnlockedNextFrame()
{
    co_yield nullptr;
    CheatInfo("Unlock", "All Units Unlocked");
}

// Replaces the player's whole unit list with three units: the first of the initial character list
// and the two tutorial gacha units. Units owned before are lost.
void MorvaCheatLayerHandler::OnAddTutorialUnit()
{
    Ref<GamePlayer> player = CheatPlayer();
    auto ids = objrt::Array<uint32_t>::New(3);
    // The list may be null or empty; the first id is then 0 and is still passed on with the other
    // two.
    auto first = GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST;
    (*ids)[0] = first && first->Length() > 0 ? (*first)[0] : 0u;
    (*ids)[1] = GameConstant::TUTORIAL_REGULAR_GACHA_UNIT_ID;
    (*ids)[2] = GameConstant::TUTORIAL_PREMIUM_GACHA_UNIT_ID;
    // Clearing has to come before the loop, which would otherwise add to the old units, or lose
    // the new ones if it came first.
    player->units->Clear();
    for (int32_t i = 0; i < ids->Length(); ++i)
        player->AddUnit((*ids)[i], true, true);
    player->set_IsDirty(true);
    Ref<PopupService> popups = CheatPopups();
    // Started on the popup service, so closing the menu does not stop the load halfway and leave
    // the blocking overlay up.
    VantaExtensions::CoroutineExtensions::StartTask(popups, LoadTutorialUnitsFlow(ids));
}

// Keeps the blocking overlay up across all the loads and reports once at the end. The id array is
// held by a reference of the coroutine's own, since the click handler has returned by then.
objrt::Coro LoadTutorialUnitsFlow(Ref<objrt::Array<uint32_t>> unitIds)
{
    Ref<PopupService> popups = CheatPopups();
    if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
        blocking->SetActive(true);
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // Loads one unit at a time, each waiting for the one before. Without an asset service the loop
    // does not start, and the overlay still comes down below.
    for (int32_t i = 0; assets && i < unitIds->Length(); ++i)
        co_yield VantaExtensions::CoroutineExtensions::StartTask(popups, assets->loadSingleUnitFlow((*unitIds)[i], 14))
            ->get_UntilDone();
    if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
        blocking->SetActive(false);
    CheatInfo("Tutorial", "Units Added");
}

void MorvaCheatLayerHandler::OnMaxGold()
{
    CheatPlayer()->AddGold(99999999u);
    CheatInfo("Unlock", "Added 99999999 gold");
    CheatWarn("max gold");
    // Raised after the gold has been added, so a subscriber that reads the balance sees the new
    // amount.
    CheatRaise(S().OnGiveResource);
}

void MorvaCheatLayerHandler::OnMaxGem()
{
    CheatWarn("max gem ");
}

void MorvaCheatLayerHandler::OnMaxShards()
{
    CheatInfo("Unlock", "Added 10,000 shards");
    CheatWarn("max Shards");
    CheatRaise(S().OnGiveResource);
}

// Passes None where the two entries below name a single item type; as the message says, this
// covers all items.
void MorvaCheatLayerHandler::OnMaxItem()
{
    CheatWarn("max item");
    GameUtility::AddAllItemsInInventory_DEBUG(inventory::ItemType::None);
    CheatInfo("Unlock", "Added All Items to Inventory");
}

void MorvaCheatLayerHandler::OnMaxConsumableItems()
{
    GameUtility::AddAllItemsInInventory_DEBUG(inventory::ItemType::Potion);
    CheatInfo("Unlock", "Added All Potions to Inventory");
}

void MorvaCheatLayerHandler::OnMaxMaterial()
{
    GameUtility::AddAllItemsInInventory_DEBUG(inventory::ItemType::Material);
    CheatInfo("Unlock", "Added All Materials to Inventory");
}

// Weapons, armour and accessories go through the equipment helper, with its own type enumeration,
// not through the item helper used above.
void MorvaCheatLayerHandler::OnMaxWeapons()
{
    GameUtility::AddAllEquipmentInInventory_DEBUG(EquipmentType::Weapon);
    CheatInfo("Unlock", "Added All Weapons to Inventory");
}

void MorvaCheatLayerHandler::OnMaxArmour()
{
    GameUtility::AddAllEquipmentInInventory_DEBUG(EquipmentType::Armor);
    CheatInfo("Unlock", "Added All Armours to Inventory");
}

void MorvaCheatLayerHandler::OnMaxAccessories()
{
    GameUtility::AddAllEquipmentInInventory_DEBUG(EquipmentType::Accessory);
    CheatInfo("Unlock", "Added All Accessories to Inventory");
}

void MorvaCheatLayerHandler::OnMaxEvolutionMaterial()
{
    GameUtility::AddAllEvolutionItemsInInventory_DEBUG();
    CheatWarn("max material ");
    CheatInfo("Unlock", "Added All Evolution Materials to Inventory");
}

// Evolution items are not covered by this message; they have a helper and an entry of their own
// below.
void MorvaCheatLayerHandler::OnClearItems()
{
    GameUtility::ClearItemInventory_DEBUG();
    CheatInfo("Cleard", "All Items has been removed from Inventory");
}

void MorvaCheatLayerHandler::OnClearEvolutionItems()
{
    GameUtility::ClearEvolutionItemInventory_DEBUG();
    CheatInfo("Cleard", "All Evolution Items has been removed from Inventory");
}

// Raises the limit in 20 separate steps. The message is fixed text, so its 100 matches only while
// one step is worth 5 slots (20 x 5); change the two together.
void MorvaCheatLayerHandler::OnAddItemCapacity()
{
    Ref<GamePlayer> player = CheatPlayer();
    for (int32_t i = 0; i < 20; ++i)
        player->InceaseItemInventoryLimit();
    CheatInfo("Item Capacity", "Added 100 capacity to inventory limit");
}

// Shares its helper with OnUnlockAllLevel. The flag is the only difference: false for the entry
// that reports areas, true for the one that reports levels.
void MorvaCheatLayerHandler::OnUnlockAllArea()
{
    CheatWarn("unlock all area");
    GameUtility::UnlockZonesAndQuests_DEBUG(false);
    CheatInfo("Unlock", "All Areas Unlocked");
}

void MorvaCheatLayerHandler::OnUnlockAllLevel()
{
    CheatWarn("unlock all Level");
    GameUtility::UnlockZonesAndQuests_DEBUG(true);
    CheatInfo("Unlock", "All Levels Unlocked");
}

void MorvaCheatLayerHandler::OnUnlockAllLimit()
{
    CheatWarn("unlock all limit");
    CheatPlayer()->GetMaxEnergy();
    CheatInfo("Unlock", "All Energy Unlocked");
}

// Level 0 asks the helper for the highest level. The popup needs a real number instead, so it gets
// the one counted from the experience table.
void MorvaCheatLayerHandler::OnMaxPlayerLevel()
{
    CheatWarn("max player level ");
    // Read before the level is set, or the popup would show the new level as the old one too.
    const int32_t before = CheatPlayer()->GetCurrentLevel();
    GameUtility::SetPlayerLevel_DEBUG(0);
    CheatPopups()->ShowAchievementLevelupPopup(before, CheatHighestLevel());
    // Raised last, when subscribers can already read the new level.
    CheatRaise(S().OnplayerMaxLevelEvent);
}

// Leaves the menu open, unlike the unit and social point entries below: closing it would run
// OnDisable and take the maximum-level handlers out of the popup's success event.
void MorvaCheatLayerHandler::OnSetPlayerLevel()
{
    CheatPopups()->ShowSetPlayerLevelPopup_DEBUG();
}

// Opens the popup first and then closes the menu beneath it by name; the new popup is not
// affected.
void MorvaCheatLayerHandler::OnAddSingleUnit()
{
    CheatPopups()->ShowSingleUnitAddPopup_DEBUG();
    OnCloseCheat();
}

void MorvaCheatLayerHandler::OnLevelUpUnit()
{
    CheatPopups()->ShowLevelUpUnitPopup_DEBUG();
    OnCloseCheat();
}

void MorvaCheatLayerHandler::OnAddSocialPoint()
{
    CheatPopups()->ShowAddSocialPointPopup_DEBUG();
    OnCloseCheat();
}

void MorvaCheatLayerHandler::OnTutorialDebug()
{
    CheatWarn(" tutorial debug Clicked");
    CheatPopups()->ShowTutorialDebugLayer();
}

void MorvaCheatLayerHandler::OnStory()
{
    CheatWarn("Story");
    CheatPopups()->ShowStoryTellingLayer(CheatStr(""), CheatStr(""), true);
}

// Works as a toggle: opens the console, or destroys the one that is already open.
void MorvaCheatLayerHandler::OnDebugLog()
{
    CheatWarn("debug log conole");
    Ref<PopupService> popups = CheatPopups();
    Ref<VantaEngine::GameObject> console = popups->get_GetDebugLogConsole();
    // Alive also has to cover a console that was destroyed while a reference to it remained; a
    // plain null test would not tell the two apart.
    if (!Alive(console))
        popups->ShowDebgLogConsoleLayer();
    else
        VantaEngine::Object::Destroy(console);
}

// Offers the two servers as the popup's two buttons. The handlers are bound without an instance,
// so they still work after the menu has been closed in the last step.
void MorvaCheatLayerHandler::OnChangeServer()
{
    CheatPopups()->ShowGeneralConfirmPopup(CheatStr("Select Server"), CheatStr("Please select a server you want to play on?"),
                                      CheatStr(GameConstant::KEY_DEV_SERVER), CheatStr(GameConstant::KEY_QA_SERVER),
                                      objrt::NewDelegate<UlviAction>(&MorvaCheatLayerHandler::OnDevServerChosen),
                                      objrt::NewDelegate<UlviAction>(&MorvaCheatLayerHandler::OnQaServerChosen), false,
                                      false);
    OnCloseCheat();
}

// Stores the same constant that labels the button, so the choice read on screen is the one saved.
// It is saved before quitting, for the next start to use.
void MorvaCheatLayerHandler::OnDevServerChosen(Args)
{
    UlviBase::UlviBaseUtilities::setCurrentServer(CheatStr(GameConstant::KEY_DEV_SERVER));
    VantaEngine::Application::Quit();
}

void MorvaCheatLayerHandler::OnQaServerChosen(Args)
{
    UlviBase::UlviBaseUtilities::setCurrentServer(CheatStr(GameConstant::KEY_QA_SERVER));
    VantaEngine::Application::Quit();
}

// Quits after clearing, so the session does not play on with downloaded content that has been
// removed.
void MorvaCheatLayerHandler::OnClearDLC()
{
    GameUtility::ClearDLCData_DEBUG();
    VantaEngine::Application::Quit();
}

// Deletes the local state file and then quits, so that the game has to be started anew without it.
void MorvaCheatLayerHandler::OnClearGameState()
{
    UlviBase::UlviBaseUtilities::RemoveFile(UlviBase::LocalPath::get_GameStatePath(),
                                            UlviBase::GameStateManager::GameStateFileName());
    VantaEngine::Application::Quit();
}

// Flips the stored environment setting between 0 and 1 and tells subscribers.
void MorvaCheatLayerHandler::OnToggleTerrainFx()
{
    Ref<GamePlayer> player = CheatPlayer();
    Ref<String> key = CheatStr(GameConstant::KEY_ENVIRONMENT_SETTING);
    const int32_t value = player->GetSetting(key);
    // A value of -1 is treated like 1, as switched on. Starting from -1, successive clicks store
    // 0, 1, 0; any other value is left alone, but the event is raised all the same.
    if (value == -1 || value == 1)
        player->SaveSetting(key, 0);
    else if (value == 0)
        player->SaveSetting(key, 1);
    CheatRaise(S().OnToggleTerrainFxEvent);
}

// Claims nothing itself: the work is up to the subscribers, and without any the click has no
// effect.
void MorvaCheatLayerHandler::OnClaimAllAchievement()
{
    CheatRaise(S().OnClaimAllAchievementEvent);
}

void MorvaCheatLayerHandler::OnDisableDebugMode()
{
    // With nobody subscribed, debug mode could not be switched off, so the menu stays open as
    // well.
    if (!S().OnDisableDebug)
        return;
    CheatRaise(S().OnDisableDebug);
    CheatCloseCheatLayer();
}

// Closes the layer only while its object is alive, so other handlers can call this without knowing
// whether the menu is still open.
void MorvaCheatLayerHandler::OnCloseCheat()
{
    if (Alive(CheatPopups()->get_GetMorvaCheaLayerObj()))
        CheatCloseCheatLayer();
}
}

using namespace objrt::attrs;

// Each entry ties a name in text to a member. A new handler has to be listed here as well before
// it can be found by name.
OBJRT_REGISTER(game::MorvaCheatLayerHandler, "", "MorvaCheatLayerHandler")
{
    using T = game::MorvaCheatLayerHandler;
    c.StaticField("OnToggleTerrainFxEvent", &T::Statics::OnToggleTerrainFxEvent, Public);
    c.StaticField("OnClaimAllAchievementEvent", &T::Statics::OnClaimAllAchievementEvent, Public);
    c.StaticField("OnplayerMaxLevelEvent", &T::Statics::OnplayerMaxLevelEvent, Public);
    c.StaticField("OnGiveResource", &T::Statics::OnGiveResource, Public);
    c.StaticField("OnDisableDebug", &T::Statics::OnDisableDebug, Public);
    // Not serialized: it only has meaning between one OnEnable and the following OnDisable.
    c.Field("m_chainedMaxLevel", &T::m_chainedMaxLevel, Private | NotSerialized);
    c.Method("add_OnToggleTerrainFxEvent", &T::add_OnToggleTerrainFxEvent, Public);
    c.Method("remove_OnToggleTerrainFxEvent", &T::remove_OnToggleTerrainFxEvent, Public);
    c.Method("add_OnClaimAllAchievementEvent", &T::add_OnClaimAllAchievementEvent, Public);
    c.Method("remove_OnClaimAllAchievementEvent", &T::remove_OnClaimAllAchievementEvent, Public);
    c.Method("add_OnplayerMaxLevelEvent", &T::add_OnplayerMaxLevelEvent, Public);
    c.Method("remove_OnplayerMaxLevelEvent", &T::remove_OnplayerMaxLevelEvent, Public);
    c.Method("add_OnGiveResource", &T::add_OnGiveResource, Public);
    c.Method("remove_OnGiveResource", &T::remove_OnGiveResource, Public);
    c.Method("add_OnDisableDebug", &T::add_OnDisableDebug, Public);
    c.Method("remove_OnDisableDebug", &T::remove_OnDisableDebug, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnAddAllUnit", &T::OnAddAllUnit, Public);
    c.Method("OnAddAllUnits", &T::OnAddAllUnits, Public);
    c.Method("OnUnlockAllUnit", &T::OnUnlockAllUnit, Public);
    c.Method("OnAddTutorialUnit", &T::OnAddTutorialUnit, Public);
    c.Method("OnMaxGold", &T::OnMaxGold, Public);
    c.Method("OnMaxGem", &T::OnMaxGem, Public);
    c.Method("OnMaxShards", &T::OnMaxShards, Public);
    c.Method("OnMaxItem", &T::OnMaxItem, Public);
    c.Method("OnMaxConsumableItems", &T::OnMaxConsumableItems, Public);
    c.Method("OnMaxMaterial", &T::OnMaxMaterial, Public);
    c.Method("OnMaxWeapons", &T::OnMaxWeapons, Public);
    c.Method("OnMaxArmour", &T::OnMaxArmour, Public);
    c.Method("OnMaxAccessories", &T::OnMaxAccessories, Public);
    c.Method("OnMaxEvolutionMaterial", &T::OnMaxEvolutionMaterial, Public);
    c.Method("OnClearItems", &T::OnClearItems, Public);
    c.Method("OnClearEvolutionItems", &T::OnClearEvolutionItems, Public);
    c.Method("OnAddItemCapacity", &T::OnAddItemCapacity, Public);
    c.Method("OnUnlockAllArea", &T::OnUnlockAllArea, Public);
    c.Method("OnUnlockAllLevel", &T::OnUnlockAllLevel, Public);
    c.Method("OnUnlockAllLimit", &T::OnUnlockAllLimit, Public);
    c.Method("OnMaxPlayerLevel", &T::OnMaxPlayerLevel, Public);
    c.Method("OnSetPlayerLevel", &T::OnSetPlayerLevel, Public);
    c.Method("OnAddSingleUnit", &T::OnAddSingleUnit, Public);
    c.Method("OnLevelUpUnit", &T::OnLevelUpUnit, Public);
    c.Method("OnAddSocialPoint", &T::OnAddSocialPoint, Public);
    c.Method("OnTutorialDebug", &T::OnTutorialDebug, Public);
    c.Method("OnStory", &T::OnStory, Public);
    c.Method("OnDebugLog", &T::OnDebugLog, Public);
    c.Method("OnChangeServer", &T::OnChangeServer, Public);
    c.Method("OnClearDLC", &T::OnClearDLC, Public);
    c.Method("OnClearGameState", &T::OnClearGameState, Public);
    c.Method("OnToggleTerrainFx", &T::OnToggleTerrainFx, Public);
    c.Method("OnClaimAllAchievement", &T::OnClaimAllAchievement, Public);
    c.Method("OnDisableDebugMode", &T::OnDisableDebugMode, Public);
    c.Method("OnCloseCheat", &T::OnCloseCheat, Public);
    c.Method("OnDevServerChosen", &T::OnDevServerChosen, Private);
    c.Method("OnQaServerChosen", &T::OnQaServerChosen, Private);
    c.Method("ShowUnlockedNextFrame", &T::ShowUnlockedNextFrame, Private);
}
