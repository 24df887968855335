#pragma once
// The cheat menu ("MorvaCheatLayer"): each button of the layer calls one handler below,
// which edits the local player state, opens a debug screen, switches the server for the
// next start or deletes local data. Changed state reaches the server only through the
// ordinary saving of a dirty player. The static events tell other screens what changed;
// they exist whether or not a menu is open and are all raised with no arguments.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class MorvaCheatLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaCheatLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // The environment-effects entry toggled the terrain's effects.
        objrt::Ref<UlviAction> OnToggleTerrainFxEvent;
        // The claim-all-achievements entry.
        objrt::Ref<UlviAction> OnClaimAllAchievementEvent;
        // The player was set to the highest level (also raised by the player-level popup
        // while a menu is open).
        objrt::Ref<UlviAction> OnplayerMaxLevelEvent;
        // The menu gave the player resources.
        objrt::Ref<UlviAction> OnGiveResource;
        // The entry that switches debug mode off; the debug button listens.
        objrt::Ref<UlviAction> OnDisableDebug;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaCheatLayerHandler>(); }

    static void add_OnToggleTerrainFxEvent(objrt::Ref<UlviAction> handler);
    static void remove_OnToggleTerrainFxEvent(objrt::Ref<UlviAction> handler);
    static void add_OnClaimAllAchievementEvent(objrt::Ref<UlviAction> handler);
    static void remove_OnClaimAllAchievementEvent(objrt::Ref<UlviAction> handler);
    static void add_OnplayerMaxLevelEvent(objrt::Ref<UlviAction> handler);
    static void remove_OnplayerMaxLevelEvent(objrt::Ref<UlviAction> handler);
    static void add_OnGiveResource(objrt::Ref<UlviAction> handler);
    static void remove_OnGiveResource(objrt::Ref<UlviAction> handler);
    static void add_OnDisableDebug(objrt::Ref<UlviAction> handler);
    static void remove_OnDisableDebug(objrt::Ref<UlviAction> handler);

    // The maximum-level listeners of this moment are also told when the player-level
    // popup sets a level, until OnDisable takes the same combination out again.
    void OnEnable();
    void OnDisable();

    void OnAddAllUnit();
    void OnAddAllUnits();
    void OnUnlockAllUnit();
    // Leaves exactly the three tutorial units, then loads their assets on the popup
    // service behind the blocking overlay.
    void OnAddTutorialUnit();
    void OnMaxGold();
    // Writes its warning only: no premium currency is granted.
    void OnMaxGem();
    // Reports and raises OnGiveResource; no shard count changes.
    void OnMaxShards();
    void OnMaxItem();
    void OnMaxConsumableItems();
    void OnMaxMaterial();
    void OnMaxWeapons();
    void OnMaxArmour();
    void OnMaxAccessories();
    void OnMaxEvolutionMaterial();
    void OnClearItems();
    void OnClearEvolutionItems();
    // Twenty steps of 5 while the purchased capacity is below 200; always reports 100.
    void OnAddItemCapacity();
    void OnUnlockAllArea();
    void OnUnlockAllLevel();
    // Reads the level's maximum energy and reports; the energy itself is not changed.
    void OnUnlockAllLimit();
    void OnMaxPlayerLevel();
    void OnSetPlayerLevel();
    void OnAddSingleUnit();
    void OnLevelUpUnit();
    void OnAddSocialPoint();
    void OnTutorialDebug();
    void OnStory();
    // Opens the log console, or destroys it when it is open.
    void OnDebugLog();
    // "DEV" or "QA" as the server of the next start, then the application quits.
    void OnChangeServer();
    void OnClearDLC();
    void OnClearGameState();
    // -1 and 1 become 0, 0 becomes 1, other values stay; the event is raised each time.
    void OnToggleTerrainFx();
    void OnClaimAllAchievement();
    // Only with a listener: raises OnDisableDebug and closes the menu.
    void OnDisableDebugMode();
    void OnCloseCheat();

    // The server choice's two answers.
    static void OnDevServerChosen(Args);
    static void OnQaServerChosen(Args);

    // Not for callers: kept for the registration.
    objrt::Coro ShowUnlockedNextFrame();
    objrt::Ref<UlviAction> m_chainedMaxLevel;
};

// The tutorial units' assets, loaded one after another behind the blocking overlay; on
// the popup service so that it outlives the menu.
objrt::Coro LoadTutorialUnitsFlow(objrt::Ref<objrt::Array<uint32_t>> unitIds);
}
