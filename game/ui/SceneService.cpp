/*
 * Moves the game from one scene to another, one change at a time, and keeps the names of the
 * current and the previous scene. The entry methods all go through LoadScene, which takes the
 * global loading lock in GameStatus and starts LoadSceneCoroutine; that covers the screen,
 * releases the old scene's assets, prepares the new scene, loads its level and uncovers it. A
 * refresh takes the same lock but only reloads the present level. On the first main screen the
 * change also waits for content checks, whose download callbacks come back to this service and
 * start the remaining loading. Subscribers are told before the old scene goes and after the new
 * one is shown.
 */
#include "game/ui/SceneService.h"
#include "game/online/UpdateService.h"

#include "api/services/Application.h"
#include "api/Resources.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetService.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/ResourceService.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/ScreenReport.h"
#include "game/content/SoundAssetService.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "objrt/exceptions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameStatus.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/PopupService.h"
#include "game/ui/ScreenCalls.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "objrt/fmt.h"
#include "objrt/delegate.h"
#include "objrt/text.h"
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"
#include <type_traits>
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/ui/FadePopup.h"
#include "game/ui/WidgetEffects.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/data/BattleService.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// A null string equals no name, so callers can pass an unset scene without checking it first. The
// comparison is exact, including case: "mainscreen" does not match "MainScreen".
bool Is(const Ref<String>& a, const char* b)
{
    return a && a->ToUtf8() == b;
}

}

// m_isInitialLoading starts true so that the first change to the main screen takes the first-start
// branch of LoadSceneCoroutine, which clears it once the start-up loading is done.
void SceneService::ctor()
{
    UlviBase::CSingleton::ctor();
    m_selectDungeonName = String::NewUtf8("");
    m_isFadewithBackground = true;
    m_isInitialLoading = true;
}

void SceneService::Awake()
{
    // A scene already named before the host woke the service stands.
    if (!m_lastScene)
        m_lastScene = String::NewUtf8("");
    if (!m_currentScene)
        m_currentScene = get_StartScene();
}

// Finds the loading screen through the popup service and caches it. The result may be null, and
// callers then carry on without fading or progress. Coroutines ask again after a wait instead of
// keeping the pointer, because the object can be destroyed in between.
Ref<Fade> SceneService::get_Fade()
{
    if (Alive(m_fade))
        return m_fade;
    // The cached object is dead or was never found. Dropping it first means that a lookup that
    // fails below returns null and not a destroyed object.
    m_fade = nullptr;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // A bundle without the loading screen (a test's) changes scenes uncovered.
    if (!popups || (!Alive(popups->m_fadeObject) &&
                    !VE::Resources::Load<VE::GameObject>(String::NewUtf8("Persistent/Fade"))))
        return nullptr;
    Ref<VE::GameObject> layer = popups->get_Fade();
    if (Alive(layer))
        m_fade = layer->GetComponentInChildren<Fade>();
    return m_fade;
}

// Falls back to the start scene while nothing is set, so comparisons and m_lastScene get a usable
// name even before Awake has run.
objrt::Ref<System::String> SceneService::get_CurrentScene()
{
    return m_currentScene ? m_currentScene : get_StartScene();
}

Ref<String> SceneService::get_LastScene()
{
    return m_lastScene ? m_lastScene : String::NewUtf8("");
}

// Requests are dropped, not queued: while another change holds the lock this returns without any
// sign to the caller. A request for the start scene made from the start scene is ignored even
// before it is counted as a view.
void SceneService::LoadScene(Ref<String> sceneName, bool isLoadingOn, Ref<String> language, Ref<System::Object> otherParams)
{
    if (Is(sceneName, "StartScene") && Is(get_CurrentScene(), "StartScene"))
        return;
    // Every request is a view, also one dropped below.
    AnalyticsManager::trackViewCount(sceneName);
    if (GameStatus::get_LoadingScene())
        return;
    // The lock is taken here and not inside the coroutine, so a second request in the same frame
    // already finds it set. From here on the SceneLock in LoadSceneCoroutine is responsible for
    // giving it back.
    GameStatus::set_LoadingScene(true);
    m_sceneLoadingTask = UlviBase::Task::Create(this, LoadSceneCoroutine(sceneName, isLoadingOn, language, otherParams),
                                                true);
}

namespace
{
// Releases the scene lock when a change ends without reaching its finish (an
// exception or the host going away), so that the player can still navigate.
struct SceneLock
{
    // Starts true because whoever starts the coroutine has already set the global flag; this
    // struct never sets it, it only clears it.
    bool held = true;
    ~SceneLock()
    {
        if (held)
            GameStatus::set_LoadingScene(false);
    }
    void Release()
    {
        // Giving up ownership matters as much as clearing the flag. The coroutine goes on after
        // Release, and another change may take the lock meanwhile; with held still true, the
        // destructor would clear the lock of that newer change.
        held = false;
        GameStatus::set_LoadingScene(false);
    }
};

// Marks the screen covered while a change runs, until its new scene is shown (or the change
// ends without one).
struct SceneCover
{
    bool held = true;
    SceneCover() { SceneService::S().sceneCovered = true; }
    ~SceneCover() { Uncover(); }
    void Uncover()
    {
        // The flag is shared by all changes, so it is cleared at most once per cover. The
        // destructor's second call after an explicit Uncover does nothing and leaves alone a flag
        // that a later change has set.
        if (held)
            SceneService::S().sceneCovered = false;
        held = false;
    }
};

// An event without subscribers is null and is skipped. Handlers receive an empty array, not null,
// so they may read its length.
void Raise(const Ref<UlviAction>& event)
{
    if (event)
        VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

// Starts the coroutine as a task of its own on the host and returns the object to wait for. The
// caller must co_yield the result; without that both would run side by side and the order of the
// steps in a scene change would be lost.
Ref<System::Object> Wait(SceneService* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}

// Copies the list, turning null into an empty one. preScenLoadingFlow works out its progress step
// from the count once and then walks the list over many frames, so the copy keeps both in
// agreement whatever happens to the source list meanwhile.
Ref<SceneService::Tasks> Plan(Ref<SceneService::Tasks> tasks)
{
    Ref<SceneService::Tasks> list = objrt::New<SceneService::Tasks>();
    if (tasks)
        for (int32_t i = 0; i < tasks->get_Count(); ++i)
            list->Add(tasks->get_Item(i));
    return list;
}

// The first-start bundle loading of the main screen: the start-up load of the
// player's unit art (thumbnails, and the formations' prefabs with theirs), which the
// home screen's lists and the unit screens then read from the unit asset service.
// An empty plan here would leave those lists without their pictures: nothing else
// loads the player's unit art. Without a game loader or player (a main screen shown
// before any login) there is no art to load.
Ref<SceneService::Tasks> StartUpPlan()
{
    try
    {
        // Called only to find out whether a player exists: it throws when there is none, and the
        // value itself is not needed.
        GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return objrt::New<SceneService::Tasks>();
    }
    return Plan(UlviBase::Service::Get<UnitAssetService>()->generateAllLoadingTask());
}

// The older unit screen's grid reads every unit's thumbnail from the unit asset
// service and loads none itself; a single-unit viewer's release or a battle's load
// since the start-up load emptied the screens' collection, so the thumbnails the
// player's units lack are loaded before the level (a scene with no preparation would
// show empty cells). Without a player there is nothing to show.
Ref<SceneService::Tasks> UnitScenePlan()
{
    Ref<GamePlayer> player;
    try
    {
        player = GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return objrt::New<SceneService::Tasks>();
    }
    Ref<UnitAssetService::Records> records = objrt::New<UnitAssetService::Records>();
    // Entries without a unit or without a record are skipped. Records are added once per unit, so
    // two units that share a record put it in the list twice.
    if (player && player->units)
        for (auto entry : *player->units)
            if (entry.value)
                if (Ref<MUnitData> record = entry.value->getMetaUnitData())
                    records->Add(record);
    return Plan(UlviBase::Service::Get<UnitAssetService>()->generateMissingThumbnailTask(records));
}
}

namespace
{
// The popup service's full-screen overlay, when the bundle has one that can fade.
Ref<FadePopup> StartUpOverlay()
{
    // Null when the service, the overlay or its alpha control is missing; the first start then
    // runs without the overlay fades.
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<FadePopup> overlay = popups ? popups->get_FadePopup() : nullptr;
    return Alive(overlay) && Alive(overlay->m_alphaControl) ? overlay : nullptr;
}
}

objrt::Coro SceneService::LoadSceneCoroutine(Ref<String> sceneName, bool isLoadingOn, Ref<String>, Ref<System::Object>)
{
    // Both guards live in the coroutine's frame, so they act on a normal end, on an exception and
    // when the suspended coroutine is destroyed. They have to come before the first wait, since
    // the lock is already held at this point.
    SceneLock lock;
    SceneCover cover;
    // The black cover for the area and dungeon screens, and for the main and event
    // screens entered without the loading screen.
    if (Is(sceneName, "AreaSelect") || Is(sceneName, "DungeonSelect") ||
        ((Is(sceneName, "MainScreen") || Is(sceneName, "VortexScene")) && !isLoadingOn))
        m_isFadewithBackground = false;
    // Nothing of the old scene is touched until the cover is fully up, otherwise the player would
    // see its assets disappear.
    co_yield Wait(this, FadeOut());

    // The old scene goes, within one frame.
    Raise(S().OnPreSceneLoaded);
    // The order here is a rule for subscribers. While OnPreSceneLoaded runs, the current scene is
    // still the old one; only then do the names move on. Going from "MainScreen" to "BattleScene",
    // a handler reads "MainScreen" as current, and after these two lines the last scene is
    // "MainScreen" and the current one "BattleScene".
    m_lastScene = get_CurrentScene();
    m_currentScene = sceneName;
    if (Ref<AssetService> assets = UlviBase::Service::Get<AssetService>())
    {
        assets->UnLoadGameAssets();
        assets->UnLoadLobbyAssets();
        assets->UnloadUnusedAssetsFromResource();
    }
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseAllPopups();
    UlviBase::Service::Get<UnitAssetService>()->releaseBattleAssets();
    // These removals must stay ahead of the preparation further down, which asks for
    // PVEAssetLoadingService or PVPAssetLoadingService again. Done later, they would drop the very
    // services that had just loaded the new battle.
    UlviBase::Service::Remove<PVEAssetLoadingService>();
    UlviBase::Service::Remove<PVPAssetLoadingService>();
    UlviBase::Service::Remove<EffectAssetService>();
    UlviBase::Service::Remove<BattleStrategy>();
    UlviBase::Service::Remove<TerrainAssetService>();
    UlviBase::Service::Remove<DungeonSelectAssetService>();
    UlviBase::Service::Remove<BattleService>();
    UlviBase::Service::Get<MorvaSoundService>()->clear();
    UlviBase::Service::Get<SoundAssetService>()->clearBattleSoundAsset();
    if (Ref<TextureManager> textures = TextureManager::get_Instance())
        textures->UnloadAll();
    // The time scale is a global setting that outlives a level, so one left by a paused or sped-up
    // scene would carry over into the next.
    VE::Time::set_timeScale(1.0f);
    co_yield nullptr;

    // The new scene's preparation.
    Ref<String> level = sceneName;
    // The level starts out as the scene's own name, and a branch may replace it. Scene name and
    // level can therefore differ: for "DungeonSelect" the current scene keeps that name while the
    // main screen's level is the one loaded. A scene matched by no branch goes straight to its
    // level.
    if (Is(sceneName, "BattleScene"))
    {
        if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>(); popups && Alive(popups->m_backgroundLayerObj))
            VE::Object::Destroy(popups->m_backgroundLayerObj);
        co_yield Wait(this, preScenLoadingFlow(Plan(UlviBase::Service::Get<PVEAssetLoadingService>()->generateLoadingTask())));
    }
    else if (Is(sceneName, "DungeonSelect"))
    {
        // No level of its own: the main screen's level shows it.
        level = get_MainScreenScene();
    }
    else if (Is(sceneName, "GachaScreen"))
    {
        // The summoning scene's list first (the scene fetches it again as it starts).
        co_yield Wait(this, UlviBase::Service::Get<UpdateService>()->GetGachaList());
    }
    else if (Is(sceneName, "VortexScene"))
    {
        // The event list the vortex scene's menus are built from.
        co_yield Wait(this, UlviBase::Service::Get<UpdateService>()->GetEventList());
    }
    else if (Is(sceneName, "PVPArenaScene"))
    {
        // The arena's data come from the server: the player's arena data emptied, then
        // the arena's main answer kept under "pvp_main". Without it (the request
        // failed; its popup offers the way home) the change ends: no level, and the
        // lock is released.
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // Emptying the data first is what makes the check after the request meaningful: an answer
        // kept from an earlier visit would otherwise pass for the one just asked for.
        if (player)
            player->ClearPVPData(nullptr);
        co_yield Wait(this, UlviBase::Service::Get<UpdateService>()->EnterMainArenaCoroutine());
        if (!player || !player->GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_MAIN_DATA)))
        {
            D::Warn(objrt::text::Concat(sceneName, String::NewUtf8(" has no data: the scene change stops")), false);
            lock.Release();
            co_return;
        }
    }
    else if (Is(sceneName, "PVPScene"))
    {
        co_yield Wait(this, preScenLoadingFlow(Plan(UlviBase::Service::Get<PVPAssetLoadingService>()->generateLoadingTask())));
    }
    else if (Is(sceneName, "MainScreen"))
    {
        // Runs on the first entry to the main screen only. PreloadAsset queues textures without
        // waiting, then CheckResources either starts the start-up loading itself or leaves that to
        // AllDownloadComplete when files have to be fetched first.
        if (m_isInitialLoading)
        {
            PreloadAsset();
            Ref<UlviBase::MetaObjectList> objects = GameUtility::GetAllObjectsFromGameState(String::NewUtf8(""));
            co_yield Wait(this, CheckResources(objects));
            // The full-screen overlay is opaque while the first-start bundles load.
            Ref<FadePopup> overlay = StartUpOverlay();
            if (overlay)
                co_yield Wait(this, overlay->FadeOutCoroutine());
            // The task may not exist yet, because with downloads under way it is created by
            // AllDownloadComplete, on success only. The loop looks once per frame and lasts
            // through failed downloads and the player's retries. Waiting on the task directly
            // would dereference null in that case.
            while (!m_initBundleLoadingTask)
                co_yield nullptr;
            co_yield Ref<System::Object>(m_initBundleLoadingTask->get_UntilDone());
            // Cleared only after the loading has finished, so a first entry that was cut short
            // goes through the whole branch again next time.
            m_isInitialLoading = false;
            // Checked again because many frames may have passed since the overlay was found, and
            // it can have been destroyed in that time.
            if (overlay && Alive(overlay))
                co_yield Wait(this, overlay->FadeInCoroutine());
        }
    }
    else if (Is(sceneName, "UnitScene"))
    {
        co_yield Wait(this, preScenLoadingFlow(UnitScenePlan()));
    }
    else if (Is(sceneName, "BossFightTutorialScene"))
    {
        co_yield Wait(this,
                      preScenLoadingFlow(Plan(UlviBase::Service::Get<BossFightAssetLoadingService>()->generateLoadingTask())));
    }

    // A level the build does not list: the engine has logged it; the change ends
    // without reporting a loaded scene, and the next change may start.
    Ref<VE::AsyncOperation> loading = VE::Application::LoadLevelAsync(level);
    if (!loading)
    {
        lock.Release();
        co_return;
    }
    co_yield loading;

    // Fills the last part of the bar: preScenLoadingFlow stops at 0.9 and the level's own loading
    // accounts for the rest.
    if (Ref<Fade> fade = get_Fade())
        fade->SetProgress(1.0f);
    D::Warn(objrt::text::Concat(m_currentScene, String::NewUtf8(" is loaded successfully!")), false);
    // Released before the fade-in and the events below, so a new change can be requested while the
    // screen is still being uncovered, and a subscriber to OnPostSceneLoaded can ask for another
    // scene without being dropped.
    lock.Release();
    if (Ref<AssetService> assets = UlviBase::Service::Get<AssetService>())
        assets->UnloadUnusedAssetsFromResource();
    AssetBundleManager::UnloadAll();
    // Kept in a local because the lock is free from here on: another change may overwrite
    // m_currentScene during the waits below, and the log line and report must still name the scene
    // this change loaded.
    Ref<String> loaded = m_currentScene;
    co_yield Wait(this, FadeIn());
    cover.Uncover();
    // A counter, so several holders can delay the end of the entry at once. Each must lower what
    // it raised: as long as the value is above zero, OnPostSceneLoaded and the ready message do
    // not come. The lock and the cover are already released and do not depend on it.
    while (m_postSceneLoadedHolds > 0)
        co_yield nullptr;
    Raise(S().OnPostSceneLoaded);
    // The loading screen is gone and the scene's entry is over: taps reach the scene now
    // (what an input script keys its first tap on).
    VE::Debug::Log(objrt::text::Concat(loaded, String::NewUtf8(" is ready for input")));
    ScreenReport::ScheduleAll(objrt::ToUtf8(loaded));
}

objrt::Coro SceneService::FadeOut()
{
    Ref<Fade> fade = get_Fade();
    if (fade)
    {
        // Two kinds of cover: the default one, or the variant with a 0.3 duration argument that
        // LoadSceneCoroutine picks for some scenes.
        if (m_isFadewithBackground)
            co_yield Wait(this, fade->FadeOutCoroutine(false, -1.0f));
        else
            co_yield Wait(this, fade->FadeOutCoroutine(true, 0.3f));
    }
    // Back to the default after every fade-out, with or without a loading screen, so that the
    // choice made for one change does not leak into the next.
    m_isFadewithBackground = true;
}

objrt::Coro SceneService::FadeIn()
{
    if (Ref<Fade> fade = get_Fade())
        co_yield Wait(this, fade->FadeInCoroutine(-1.0f));
}

objrt::Coro SceneService::preScenLoadingFlow(Ref<Tasks> loadingTaskList)
{
    // Also keeps the division below away from a count of zero. An empty plan still takes one
    // frame.
    if (!loadingTaskList || loadingTaskList->get_Count() < 1)
    {
        co_yield nullptr;
        co_return;
    }
    float step = 0.9f / static_cast<float>(loadingTaskList->get_Count());
    float progress = 0.0f;
    for (int32_t i = 0; i < loadingTaskList->get_Count(); ++i)
    {
        Ref<UlviBase::Task> task = loadingTaskList->get_Item(i);
        progress += step;
        // A null entry starts nothing but has already been counted in the step, so the bar still
        // ends at 0.9.
        if (task)
        {
            task->Start();
            co_yield Ref<System::Object>(task->get_UntilDone());
        }
        if (Ref<Fade> fade = get_Fade())
            fade->SetProgress(progress);
    }
}

// Ends in one of two ways. If a downloader was created, it returns and AllDownloadComplete
// continues from there; if not, the follow-up for the current scene is started here. Both places
// choose by m_currentScene and must be kept in step when a scene is added. Before the tutorial is
// completed no check is made, and the follow-up starts at once.
objrt::Coro SceneService::CheckResources(Ref<UlviBase::MetaObjectList> metaObjects)
{
    VE::Debug::Log(String::NewUtf8("Scene Service........ CheckResources called"));
    bool attached = false;
    if (TutorialService::isTutorialCompleted())
    {
        // What is missing is fetched under the loading screen; the completion
        // continues the change (or asks the player to retry).
        co_yield Wait(this, ScreenContentCheck::Run(this, Ref<UlviBase::IMultiDownloader>(this), metaObjects,
                                              "Scene Service ========== Resource Checking time is ", nullptr,
                                              &m_downloader, false));
        attached = m_downloader != nullptr;
        // The number of downloads is stored for DownloadProgress, which divides by it.
        if (attached)
            m_downloadTaskCnt = m_downloader->m_totalTasks;
    }
    if (attached)
        co_return;
    if (Is(m_currentScene, "MainScreen"))
    {
        // Stored but not waited for: LoadSceneCoroutine brings up its overlay first and then waits
        // on this field itself. Awaiting it here would keep the overlay away until the loading was
        // over.
        m_initBundleLoadingTask = VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(preScenLoadingFlow(StartUpPlan())));
        co_yield nullptr;
    }
    else if (Is(m_currentScene, "DungeonSelect"))
    {
        co_yield Wait(this, LoadDungeonScene());
    }
    else if (Is(m_currentScene, "PVPArenaScene") && TutorialService::isTutorialCompleted())
    {
        co_yield Wait(this, LoadPVPScene());
    }
}

objrt::Coro SceneService::LoadPVPScene()
{
    if (Ref<VE::AsyncOperation> loading = VE::Application::LoadLevelAsync(m_currentScene))
        co_yield loading;
}

// Shares the lock with LoadScene, so a refresh is dropped during a change and a change during a
// refresh. Unlike LoadScene it counts no view and leaves m_sceneLoadingTask and both scene names
// as they are.
void SceneService::RefreshCurrentScene(bool)
{
    if (GameStatus::get_LoadingScene())
        return;
    GameStatus::set_LoadingScene(true);
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(RefreshSceneCoroutine()));
}

// Reloads the level of the current scene without the asset release and preparation of a full
// change. Subscribers should note the order: here OnPostSceneLoaded comes before the fade-in,
// while LoadSceneCoroutine raises it afterwards.
objrt::Coro SceneService::RefreshSceneCoroutine()
{
    SceneLock lock;
    Raise(S().OnPreSceneLoaded);
    Ref<Fade> fade = get_Fade();
    if (fade)
        co_yield Wait(this, fade->FadeOutCoroutine(false, -1.0f));
    // There is no task list to measure, so the bar only shows two fixed points: 0.1 before the
    // level and 1.0 after it.
    if (fade)
        fade->SetProgress(0.1f);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseAllPopups();
    if (Ref<VE::AsyncOperation> loading = VE::Application::LoadLevelAsync(m_currentScene))
        co_yield loading;
    if (fade)
        fade->SetProgress(1.0f);
    D::Warn(objrt::text::Concat(m_currentScene, String::NewUtf8(" is refreshed successfully!")), false);
    // Has to precede the event, since LoadScene would drop a change requested by a handler while
    // the lock is held.
    lock.Release();
    Raise(S().OnPostSceneLoaded);
    if (Ref<AssetService> assets = UlviBase::Service::Get<AssetService>())
        assets->UnloadUnusedAssetsFromResource();
    if (fade)
        co_yield Wait(this, fade->FadeInCoroutine(-1.0f));
}

objrt::Coro SceneService::LoadDungeonScene()
{
    // This can be started from a download's completion, so it makes sure that the scene it is
    // meant for is still the current one.
    if (!Is(m_currentScene, "DungeonSelect"))
        co_return;
    if (Ref<VE::AsyncOperation> loading = VE::Application::LoadLevelAsync(m_currentScene))
        co_yield loading;

    // The current area's map: its prefab among the resources, else its downloaded
    // bundle, else the default map shipped with the application.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Zone 0 is looked up when there is no zone ID to parse. Any gap in the chain below, from
    // player to zone to record to asset name, ends in an empty m_selectDungeonName, never a null
    // one.
    int32_t zoneId = 0;
    if (player && player->get_CurrentParentZoneID())
        objrt::fmt::TryParseInt32(player->get_CurrentParentZoneID(), zoneId);
    Ref<ParentZone> zone = player ? player->GetParentZone(static_cast<uint32_t>(zoneId)) : nullptr;
    Ref<MParentZone> record = zone ? zone->GetMParentZone() : nullptr;
    Ref<String> name = record ? record->GetAssetNameForKey(String::NewUtf8("dp"), String::NewUtf8("k")) : nullptr;
    m_selectDungeonName = name ? name : String::NewUtf8("");
    Ref<String> folder = MorvaConstant::S().MORVA_DUNGEON_SELECT_RESOURCE_DIRECTORY;
    // Folder and name are joined as they are, with no separator added: "maps/" and "a1" give
    // "maps/a1", but "maps" and "a1" would give "mapsa1". The directory constant has to bring its
    // own slash.
    const std::string path = (folder ? objrt::ToUtf8(folder) : std::string()) + objrt::ToUtf8(m_selectDungeonName);
    Ref<VE::Object> prefab = VE::Resources::Load(String::NewUtf8(path), objrt::TypeOf<VE::GameObject>());
    Ref<VE::GameObject> instance = nullptr;
    if (VE::Object::op_Implicit(prefab))
    {
        D::Warn(String::NewUtf8("---Load dungeon prefab from resource"), false);
        D::Warn(String::NewUtf8("---url: " + path), false);
        instance = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    }
    else
    {
        Ref<DungeonSelectAssetService> assets = UlviBase::Service::Get<DungeonSelectAssetService>();
        // Both loads are waited for in turn before either prefab is asked for, so the default map
        // is ready when the area's bundle turns out to have none. A null task means there is
        // nothing to wait for.
        if (Ref<UlviBase::Task> task = assets->GenerateDungeonSelectLoadingTask())
            co_yield task->get_UntilDone();
        if (Ref<UlviBase::Task> task = assets->GenerateDungeonSelectDefaultLoadingTask())
            co_yield task->get_UntilDone();
        Ref<VE::Object> bundled = assets->GetDungeonPrefab();
        if (VE::Object::op_Implicit(bundled))
            D::Warn(String::NewUtf8("---Load dungeon from asset bundle name: " + objrt::ToUtf8(bundled->get_name())),
                    false);
        else
        {
            Ref<String> fallback = MorvaConstant::S().MORVA_DEFAULT_DUNGEON_STREAMING_DIRECTORY;
            D::Warn(String::NewUtf8("---Load default dungeon: " + (fallback ? objrt::ToUtf8(fallback) : std::string())),
                    false);
            bundled = assets->GetDefaultPrefab();
        }
        if (VE::Object::op_Implicit(bundled))
            instance = VE::Object::Instantiate(bundled).As<VE::GameObject>();
    }
    // Without a map there is no handler to ask, so the coroutine ends here.
    if (!VE::Object::op_Implicit(instance))
        co_return;
    // The map's handler may still be building its nodes: its task, when it has one.
    Ref<UlviBase::Task> building;
    // The handler is reached by name and fills in the variable through the pointer. It stays null
    // when no building is under way, and the wait is then skipped.
    ScreenCalls::Call("DungeonSceneHandler.CurrentTaskOf", instance, &building);
    if (building)
        co_yield building->get_UntilDone();
}

// Queues the textures of units, materials and equipment with the texture manager and returns
// without waiting for them. Each group is optional: a missing table or player skips that group and
// the others still go ahead. Only a missing meta data manager or texture manager ends the whole
// preload.
void SceneService::PreloadAsset()
{
    Ref<GameMetaManager> manager = nullptr;
    try
    {
        manager = GameUtility::GetMetaManager();
    }
    catch (const objrt::ManagedException&)
    {
        return;
    }
    Ref<TextureManager> textures = TextureManager::get_Instance();
    if (!manager || !textures)
        return;
    // Records without a path are left out here, so the callers below need no check of their own.
    // The second argument is the name the texture is kept under.
    auto queue = [&](const Ref<String>& url, const std::string& bundle)
    {
        if (!url || url->Length() == 0)
            return;
        Ref<TextureLoadInfo> info = objrt::New<TextureLoadInfo>(nullptr, url, String::NewUtf8(bundle), true);
        textures->LoadTexture(info, nullptr);
    };
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<UlviBase::MetaTable<MPlayerUnitData>> units = nullptr;
    try
    {
        units = manager->GetMetaTable<UlviBase::MetaTable<MPlayerUnitData>>("unit_data");
    }
    catch (const objrt::ManagedException&)
    {
    }
    // The prefix keeps two pictures of one unit apart. For display unit 12, this loop queues the
    // "td" asset as "t12", while the loop over the player's own units queues the "od" asset as
    // "o12"; without the letters they would share one name.
    if (units && units->data)
        for (auto entry : *units->data)
            if (entry.value)
                queue(resources->GetAssetPathForObject(entry.value, String::NewUtf8("td"), String::NewUtf8("k")),
                      "t" + std::to_string(entry.value->get_DisplayUnit()));
    Ref<GamePlayer> player = nullptr;
    try
    {
        player = GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (player && player->units)
        for (auto entry : *player->units)
            if (entry.value)
                if (Ref<MPlayerUnitData> record = entry.value->getMetaUnitData())
                    queue(resources->GetAssetPathForObject(record, String::NewUtf8("od"), String::NewUtf8("k")),
                          "o" + std::to_string(record->get_DisplayUnit()));
    // The material and equipment icons: the shipped "/Items/" file of each record,
    // kept under the record's id.
    const std::string items = Utf8(GameUtility::get_StreamingAssetPath()) + "/Items/";
    // The pointer argument only tells the lambda which record type the table holds; it is null and
    // never dereferenced. An item with ID 305 is queued from the streaming assets path plus
    // "/Items/305", with no extension added, under the name "305".
    auto icons = [&](auto* kind, const char* table)
    {
        using Record = std::remove_pointer_t<decltype(kind)>;
        Ref<UlviBase::MetaTable<Record>> records = nullptr;
        try
        {
            records = manager->GetMetaTable<UlviBase::MetaTable<Record>>(table);
        }
        catch (const objrt::ManagedException&)
        {
        }
        if (records && records->data)
            for (auto entry : *records->data)
                if (entry.value)
                {
                    const std::string id = std::to_string(entry.value->get_ID());
                    queue(String::NewUtf8(items + id), id);
                }
    };
    icons(static_cast<MItemMaterial*>(nullptr), "items_data");
    icons(static_cast<MItemEquipment*>(nullptr), "equipment_data");
}

// Records the version file by file, so the files that did arrive are noted even when others in the
// same batch fail.
void SceneService::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    UlviBase::Service::Get<ResourceService>()->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

// The text shows the counts handed in by the downloader, while the bar uses the total stored by
// CheckResources.
void SceneService::DownloadProgress(int32_t completedCount, int32_t, int32_t totalCount)
{
    Ref<Fade> fade = get_Fade();
    if (!fade)
        return;
    fade->SetLoadingText(SqlText::LoadSqlText(String::NewUtf8(LocalizationConstant::DOWNLOADING_ASSETS_TEXT), nullptr),
                         completedCount, totalCount);
    // That total can still be zero when progress is reported before CheckResources has stored it;
    // the bar is then left alone. With 3 of 12 files done it goes to 0.25, and the casts are
    // needed because 3 / 12 in integers is 0.
    if (m_downloadTaskCnt > 0)
        fade->SetProgress(static_cast<float>(completedCount) / static_cast<float>(m_downloadTaskCnt));
}

// Called when a batch of downloads has ended. With no failures it resets the retry count and
// continues the scene change; otherwise it puts the decision to the player in a popup, and a retry
// leads back here with a new result.
void SceneService::AllDownloadComplete(int32_t failCount)
{
    D::Warn(String::NewUtf8("Scene service = AllDownloadComplete and fail count is " + std::to_string(failCount)), false);
    if (failCount < 1)
    {
        m_retryCount = 0;
        // This assignment is what the waiting loop in LoadSceneCoroutine is looking for; until it
        // happens the first main screen stays behind the loading screen.
        if (Is(m_currentScene, "MainScreen"))
            m_initBundleLoadingTask = VantaExtensions::CoroutineExtensions::StartTask(
                this, Ref<System::Collections::IEnumerator>(preScenLoadingFlow(StartUpPlan())));
        else if (Is(m_currentScene, "DungeonSelect"))
            VantaExtensions::CoroutineExtensions::StartTask(this,
                                                            Ref<System::Collections::IEnumerator>(LoadDungeonScene()));
        else if (Is(m_currentScene, "PVPArenaScene"))
            VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadPVPScene()));
        return;
    }
    D::Warn(String::NewUtf8("Scene service = Downloading Failed with fail Count " + std::to_string(failCount)), false);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // The popup's handler runs later, on a tap, so it holds a reference of its own that keeps the
    // service alive until then.
    Ref<SceneService> self(this);
    Ref<VE::GameObject> popup = nullptr;
    // The count goes up only when the player chooses to retry. With a limit of 3, for example, the
    // first four failures offer a retry (count 0 to 3) and the fifth, with the count at 4, shows
    // the limit popup. The main screen is exempt, because the limit popup's way out is the main
    // screen itself.
    if (m_retryCount > GameConstant::DLC_RETRY_COUNT && !Is(m_currentScene, "MainScreen"))
    {
        D::Error(String::NewUtf8("Fail Limit exceeded Popup"), false);
        popup = popups->ShowGeneralInfoPopup(
            String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT), String::NewUtf8("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"),
            String::NewUtf8(""), true, objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) {
                self->m_retryCount = 0;
                self->EnterMainScreen(false);
            }),
            true);
    }
    else
    {
        D::Warn(String::NewUtf8("Going to show Downloading fail popup"), false);
        popup = popups->ShowGeneralInfoPopup(
            String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT), String::NewUtf8("POPUP_DOWNLOAD_FAILED_TEXT"),
            String::NewUtf8("POPUP_DOWNLOAD_TEXT"), true,
            objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) {
                ++self->m_retryCount;
                // The same downloader is used again, so its callbacks keep arriving at this
                // service and no new content check is needed.
                if (self->m_downloader)
                    self->m_downloader->retryFailedRequest(false);
            }),
            true);
    }
    // Above the loading screen.
    popups->SetCameraDepth(popup, 200);
}

void SceneService::EnterMainScreen(bool isLoadingOn)
{
    LoadScene(get_MainScreenScene(), isLoadingOn, String::NewUtf8(""), nullptr);
}

void SceneService::EnterAreaSelect(bool isLoadingOn, Ref<MDungeonData>)
{
    LoadScene(get_AreaSelectScene(), isLoadingOn, String::NewUtf8(""), nullptr);
}

void SceneService::EnterDungeonSelect(bool isLoadingOn, bool isUnlockNewDungeon)
{
    // Stored before the request because LoadScene has no argument for it. The value changes even
    // when the lock makes LoadScene drop the request.
    m_isUnlockNewDungeon = isUnlockNewDungeon;
    LoadScene(get_DungeonSelectScene(), isLoadingOn, String::NewUtf8(""), nullptr);
}

// Writes an entry method that differs from its siblings only in the scene getter it uses. A scene
// added this way also needs its declaration in the class and a Method line in the registration at
// the end.
#define SCENE_ENTRY(op, name)                                                                                          \
    void SceneService::op(bool isLoadingOn)                                                                            \
    {                                                                                                                  \
        LoadScene(name(), isLoadingOn, String::NewUtf8(""), nullptr);                                                  \
    }
SCENE_ENTRY(EnterVortexScene, get_VortexScene)
SCENE_ENTRY(EnterPVPArenaScene, get_PVPArenaScene)
SCENE_ENTRY(EnterPVPBattleScene, get_PVPBattleScene)
SCENE_ENTRY(EnterBattleScene, get_BattleScene)
SCENE_ENTRY(EnterBossFightTutorialScene, get_BossFightTutorialScene)
SCENE_ENTRY(EnterGachaScreen, get_GachaScene)
SCENE_ENTRY(EnterUnitScreen, get_UnitScene)
SCENE_ENTRY(EnterLobby, get_LobbyScene)
SCENE_ENTRY(EnterBattleConfirm, get_ManageSquad)
SCENE_ENTRY(EnterCharacterSelect, get_SelectCharacterScene)
SCENE_ENTRY(EnterGame, get_GameScene)
SCENE_ENTRY(EnterVillageScene, get_VillageScene)
SCENE_ENTRY(EnterSocialFriendScene, get_SocialFriendScene)
SCENE_ENTRY(EnterBattleRewardScene, get_BattleRewardScene)
#undef SCENE_ENTRY

void SceneService::EnterVoidScene()
{
    // Has no parameter for the loading screen: this scene is entered with it every time.
    LoadScene(get_VoidScene(), true, String::NewUtf8(""), nullptr);
}

// The answer follows the name and not the level: it turns true as soon as a change to the main
// screen has passed its fade-out, while the level itself may still be loading. The two checks
// below behave the same way.
bool SceneService::IsMainScene()
{
    return Is(get_CurrentScene(), "MainScreen");
}

bool SceneService::IsVortexScene()
{
    return Is(get_CurrentScene(), "VortexScene");
}

bool SceneService::IsGachaScene()
{
    return Is(get_CurrentScene(), "GachaScreen");
}

void SceneService::Restart(objrt::Ref<System::String> language)
{
    // Counts requests, so it also rises when LoadScene ignores the restart or drops it because of
    // the lock.
    ++m_restarts;
    // A scene change like any other, to the boot scene with the loading screen; from the
    // boot scene itself it does nothing.
    LoadScene(get_StartScene(), true, language, nullptr);
}

// Handlers are kept in static state and not in the instance, so a subscriber stays registered
// across scene changes until it removes itself with the same handler.
void SceneService::add_OnPreSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnPreSceneLoaded, handler);
}

void SceneService::remove_OnPreSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnPreSceneLoaded, handler);
}

// Not every OnPreSceneLoaded is followed by this event. A change that ends early, because the
// arena's data is missing or the level cannot be loaded, raises the first and not the second, so
// subscribers must not rely on strict pairs.
void SceneService::add_OnPostSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnPostSceneLoaded, handler);
}

void SceneService::remove_OnPostSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnPostSceneLoaded, handler);
}
}

using namespace objrt::attrs;

// Makes the class and its members known to the runtime under string names. The strings are what a
// lookup by name uses, so renaming a C++ member must leave its string unchanged.
OBJRT_REGISTER(game::SceneService, "", "SceneService")
{
    using T = game::SceneService;
    // Goes with the four Virtual methods below. CheckResources hands this service over as an
    // IMultiDownloader, and the download callbacks reach it through that interface.
    c.Implements<UlviBase::IMultiDownloader>();
    c.StaticField("OnPreSceneLoaded", &T::Statics::OnPreSceneLoaded, Private);
    c.StaticField("OnPostSceneLoaded", &T::Statics::OnPostSceneLoaded, Private);
    c.Field("m_lastScene", &T::m_lastScene, Private);
    c.Field("m_currentScene", &T::m_currentScene, Private);
    c.Field("m_fade", &T::m_fade, Private);
    c.Field("m_selectDungeonName", &T::m_selectDungeonName, Private);
    c.Field("m_isUnlockNewDungeon", &T::m_isUnlockNewDungeon, Private);
    c.Field("m_isFadewithBackground", &T::m_isFadewithBackground, Private);
    c.Field("m_downloader", &T::m_downloader, Private);
    c.Field("m_downloadTaskCnt", &T::m_downloadTaskCnt, Private);
    c.Field("m_isInitialLoading", &T::m_isInitialLoading, Private);
    c.Field("m_initBundleLoadingTask", &T::m_initBundleLoadingTask, Private);
    c.Field("m_sceneLoadingTask", &T::m_sceneLoadingTask, Private);
    c.Field("m_retryCount", &T::m_retryCount, Private);
    c.Field("m_restarts", &T::m_restarts, Private);
    c.Field("m_postSceneLoadedHolds", &T::m_postSceneLoadedHolds, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("FadeOut", &T::FadeOut, Private);
    c.Method("FadeIn", &T::FadeIn, Private);
    c.Method("preScenLoadingFlow", &T::preScenLoadingFlow, Private);
    c.Method("CheckResources", &T::CheckResources, Private);
    c.Method("LoadDungeonScene", &T::LoadDungeonScene, Private);
    c.Method("PreloadAsset", &T::PreloadAsset, Private);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    // The only property here with a setter; the others pass nullptr and are read-only.
    c.Property("CurrentScene", &T::get_CurrentScene, &T::set_CurrentScene, Public);
    c.Property("LastScene", &T::get_LastScene, nullptr, Public);
    c.Property("getSceneLoadTask", &T::get_getSceneLoadTask, nullptr, Public);
    c.Property("StartScene", &T::get_StartScene, nullptr, Public);
    c.Property("LobbyScene", &T::get_LobbyScene, nullptr, Public);
    c.Property("GameScene", &T::get_GameScene, nullptr, Public);
    c.Property("MainScreenScene", &T::get_MainScreenScene, nullptr, Public);
    c.Property("AreaSelectScene", &T::get_AreaSelectScene, nullptr, Public);
    c.Property("VortexScene", &T::get_VortexScene, nullptr, Public);
    c.Property("PVPArenaScene", &T::get_PVPArenaScene, nullptr, Public);
    c.Property("PVPBattleScene", &T::get_PVPBattleScene, nullptr, Public);
    c.Property("DungeonSelectScene", &T::get_DungeonSelectScene, nullptr, Public);
    c.Property("SocialFriendScene", &T::get_SocialFriendScene, nullptr, Public);
    c.Property("BattleScene", &T::get_BattleScene, nullptr, Public);
    c.Property("ManageSquad", &T::get_ManageSquad, nullptr, Public);
    c.Property("VillageScene", &T::get_VillageScene, nullptr, Public);
    c.Property("UnitScene", &T::get_UnitScene, nullptr, Public);
    c.Property("BattleRewardScene", &T::get_BattleRewardScene, nullptr, Public);
    c.Property("SelectCharacterScene", &T::get_SelectCharacterScene, nullptr, Public);
    c.Property("BossFightTutorialScene", &T::get_BossFightTutorialScene, nullptr, Public);
    c.Property("GachaScene", &T::get_GachaScene, nullptr, Public);
    c.Property("VoidScene", &T::get_VoidScene, nullptr, Public);
    c.Method("LoadScene", &T::LoadScene, Public);
    c.Method("LoadSceneCoroutine", &T::LoadSceneCoroutine, Private);
    c.Method("EnterMainScreen", &T::EnterMainScreen, Public);
    c.Method("EnterAreaSelect", &T::EnterAreaSelect, Public);
    c.Method("EnterDungeonSelect", &T::EnterDungeonSelect, Public);
    c.Method("EnterVortexScene", &T::EnterVortexScene, Public);
    c.Method("EnterPVPArenaScene", &T::EnterPVPArenaScene, Public);
    c.Method("RefreshCurrentScene", &T::RefreshCurrentScene, Public);
    c.Method("RefreshSceneCoroutine", &T::RefreshSceneCoroutine, Private);
    c.Method("LoadPVPScene", &T::LoadPVPScene, Private);
    c.Method("EnterPVPBattleScene", &T::EnterPVPBattleScene, Public);
    c.Method("EnterBattleScene", &T::EnterBattleScene, Public);
    c.Method("EnterBossFightTutorialScene", &T::EnterBossFightTutorialScene, Public);
    c.Method("EnterGachaScreen", &T::EnterGachaScreen, Public);
    c.Method("EnterUnitScreen", &T::EnterUnitScreen, Public);
    c.Method("EnterLobby", &T::EnterLobby, Public);
    c.Method("EnterBattleConfirm", &T::EnterBattleConfirm, Public);
    c.Method("EnterCharacterSelect", &T::EnterCharacterSelect, Public);
    c.Method("EnterGame", &T::EnterGame, Public);
    c.Method("EnterVillageScene", &T::EnterVillageScene, Public);
    c.Method("EnterSocialFriendScene", &T::EnterSocialFriendScene, Public);
    c.Method("EnterVoidScene", &T::EnterVoidScene, Public);
    c.Method("EnterBattleRewardScene", &T::EnterBattleRewardScene, Public);
    c.Method("IsMainScene", &T::IsMainScene, Public);
    c.Method("IsVortexScene", &T::IsVortexScene, Public);
    c.Method("IsGachaScene", &T::IsGachaScene, Public);
    c.Method("Restart", &T::Restart, Public);
    c.Method("add_OnPreSceneLoaded", &T::add_OnPreSceneLoaded, Public);
    c.Method("remove_OnPreSceneLoaded", &T::remove_OnPreSceneLoaded, Public);
    c.Method("add_OnPostSceneLoaded", &T::add_OnPostSceneLoaded, Public);
    c.Method("remove_OnPostSceneLoaded", &T::remove_OnPostSceneLoaded, Public);
}
