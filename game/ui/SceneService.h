#pragma once
// The scene service: scene navigation of the game. The host registers it first.
// The catalogue of the game's scenes (each name is a level of the build and the key
// a change dispatches on), the Enter* family every screen moves through, the queries
// of the current scene, and the scene change: one at a time (GameStatus.LoadingScene),
// under the loading screen; the old scene's assets, popups, per-scene services and
// sounds released, the new scene's loading plan or first-start content check run,
// the level loaded asynchronously, the screen uncovered, listeners told before and
// after.
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "game/base/Task.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Fade;
class MDungeonData;

class SceneService : public UlviBase::CSingleton, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(SceneService, UlviBase::CSingleton)

public:
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

    struct Statics
    {
        // Raised once per change after the cover, before the old scene is released.
        objrt::Ref<UlviAction> OnPreSceneLoaded;
        // Raised once a new scene has loaded and the screen is uncovered.
        objrt::Ref<UlviAction> OnPostSceneLoaded;
        // While a change runs, until its new scene is uncovered: the loading screen (or the
        // black cover) hides the scene, so what a player must see waits for it.
        bool sceneCovered = false;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SceneService>(); }

    objrt::Ref<System::String> m_lastScene;
    objrt::Ref<System::String> m_currentScene;
    objrt::Ref<Fade> m_fade;
    objrt::Ref<System::String> m_selectDungeonName;
    objrt::Bool m_isUnlockNewDungeon;
    // Whether the next cover is the full loading screen (else the black one).
    objrt::Bool m_isFadewithBackground;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_downloadTaskCnt;
    // Until the first main-screen entry has run its first-start preparation.
    objrt::Bool m_isInitialLoading;
    objrt::Ref<UlviBase::Task> m_initBundleLoadingTask;
    objrt::Ref<UlviBase::Task> m_sceneLoadingTask;
    int32_t m_retryCount;
    int32_t m_restarts;
    // Screens of the new scene still running their own entry (the navigation bar's
    // first home transition): the scene's loaded event waits for them.
    int32_t m_postSceneLoadedHolds;

    void ctor();
    void Awake();
    // The loading screen's component; found again while the popup service has none.
    objrt::Ref<Fade> get_Fade();

    // The current scene's name; the start scene until another is entered.
    objrt::Ref<System::String> get_CurrentScene();
    void set_CurrentScene(objrt::Ref<System::String> name) { m_currentScene = name; }
    objrt::Ref<System::String> get_LastScene();
    objrt::Ref<UlviBase::Task> get_getSceneLoadTask() { return m_sceneLoadingTask; }

    // The catalogue: each a fixed name.
    static objrt::Ref<System::String> get_StartScene() { return System::String::NewUtf8("StartScene"); }
    static objrt::Ref<System::String> get_LobbyScene() { return System::String::NewUtf8("Lobby"); }
    static objrt::Ref<System::String> get_GameScene() { return System::String::NewUtf8("Slot"); }
    static objrt::Ref<System::String> get_MainScreenScene() { return System::String::NewUtf8("MainScreen"); }
    static objrt::Ref<System::String> get_AreaSelectScene() { return System::String::NewUtf8("AreaSelect"); }
    static objrt::Ref<System::String> get_VortexScene() { return System::String::NewUtf8("VortexScene"); }
    static objrt::Ref<System::String> get_PVPArenaScene() { return System::String::NewUtf8("PVPArenaScene"); }
    static objrt::Ref<System::String> get_PVPBattleScene() { return System::String::NewUtf8("PVPScene"); }
    static objrt::Ref<System::String> get_DungeonSelectScene() { return System::String::NewUtf8("DungeonSelect"); }
    static objrt::Ref<System::String> get_SocialFriendScene() { return System::String::NewUtf8("SocialFriend"); }
    static objrt::Ref<System::String> get_BattleScene() { return System::String::NewUtf8("BattleScene"); }
    static objrt::Ref<System::String> get_ManageSquad() { return System::String::NewUtf8("BattleConfirm"); }
    static objrt::Ref<System::String> get_VillageScene() { return System::String::NewUtf8("Village_New"); }
    static objrt::Ref<System::String> get_UnitScene() { return System::String::NewUtf8("UnitScene"); }
    static objrt::Ref<System::String> get_BattleRewardScene() { return System::String::NewUtf8("BattleReward"); }
    static objrt::Ref<System::String> get_SelectCharacterScene() { return System::String::NewUtf8("CharacterSelect"); }
    static objrt::Ref<System::String> get_BossFightTutorialScene()
    {
        return System::String::NewUtf8("BossFightTutorialScene");
    }
    static objrt::Ref<System::String> get_GachaScene() { return System::String::NewUtf8("GachaScreen"); }
    static objrt::Ref<System::String> get_VoidScene() { return System::String::NewUtf8("voidScene"); }

    // The single entry of a scene change; a request while another change runs is
    // dropped. `language` and `otherParams` are accepted and not used.
    void LoadScene(objrt::Ref<System::String> sceneName, bool isLoadingOn, objrt::Ref<System::String> language,
                   objrt::Ref<System::Object> otherParams);
    objrt::Coro LoadSceneCoroutine(objrt::Ref<System::String> sceneName, bool isLoadingOn,
                                   objrt::Ref<System::String> language, objrt::Ref<System::Object> otherParams);

    // The Enter* family: each passes its scene's name to LoadScene.
    void EnterMainScreen(bool isLoadingOn);
    void EnterAreaSelect(bool isLoadingOn, objrt::Ref<MDungeonData> completedLevel);
    void EnterDungeonSelect(bool isLoadingOn, bool isUnlockNewDungeon);
    void EnterVortexScene(bool isLoadingOn);
    void EnterPVPArenaScene(bool isLoadingOn);
    void EnterPVPBattleScene(bool isLoadingOn);
    void EnterBattleScene(bool isLoadingOn);
    void EnterBossFightTutorialScene(bool isLoadingOn);
    void EnterGachaScreen(bool isLoadingOn);
    void EnterUnitScreen(bool isLoadingOn);
    void EnterLobby(bool isLoadingOn);
    void EnterBattleConfirm(bool isLoadingOn);
    void EnterCharacterSelect(bool isLoadingOn);
    void EnterGame(bool isLoadingOn);
    void EnterVillageScene(bool isLoadingOn);
    void EnterSocialFriendScene(bool isLoadingOn);
    // The empty scene, always behind the loading screen.
    void EnterVoidScene();
    void EnterBattleRewardScene(bool isLoadingOn);

    // Covers with the full loading screen or, after the black-fade choice, the
    // black cover; the next cover is the full one again.
    objrt::Coro FadeOut();
    objrt::Coro FadeIn();
    // Runs the tasks one after another, each an equal share of 90 % of the bar.
    objrt::Coro preScenLoadingFlow(objrt::Ref<Tasks> loadingTaskList);
    // The first-start content check: missing files of the records fetched through
    // the downloader, whose completion lets the first main-screen entry go on.
    objrt::Coro CheckResources(objrt::Ref<UlviBase::MetaObjectList> metaObjects);
    objrt::Coro LoadDungeonScene();
    // Loads the arena's level (the current scene) and waits for it; nothing for a
    // level the build does not list (the engine logs it).
    objrt::Coro LoadPVPScene();
    // Reloads the current level under the loading screen, without releasing the
    // scene's assets or preparing it again; dropped while a scene change runs.
    // `isLoadingOn` is not used.
    void RefreshCurrentScene(bool isLoadingOn);
    objrt::Coro RefreshSceneCoroutine();
    // Queues persistent texture loads of the unit, item and equipment icons.
    void PreloadAsset();

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t completedCount, int32_t failedCount, int32_t totalCount) override;

    // A screen's entry holds the loaded event of the scene back until it is released
    // (each hold released once); what the loaded event opens is then not closed by it.
    void HoldPostSceneLoaded() { ++m_postSceneLoadedHolds; }
    void ReleasePostSceneLoaded()
    {
        if (m_postSceneLoadedHolds > 0)
            --m_postSceneLoadedHolds;
    }
    bool IsPostSceneLoadedHeld() const { return m_postSceneLoadedHolds > 0; }
    // Whether a scene change covers the screen now (its new scene not yet shown).
    static bool IsSceneCovered() { return S().sceneCovered; }

    // Queries of the current scene (ordinal comparisons).
    bool IsMainScene();
    bool IsVortexScene();
    bool IsGachaScene();
    // Goes back to the start scene (a fresh start of the game flow).
    void Restart(objrt::Ref<System::String> language);
    static void add_OnPreSceneLoaded(objrt::Ref<UlviAction> handler);
    static void remove_OnPreSceneLoaded(objrt::Ref<UlviAction> handler);
    static void add_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
    static void remove_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
};
}
