#include "game/ui/SceneService.h"

#include "api/services/Application.h"
#include "game/base/D.h"
#include "game/data/records/DungeonRecords.h"
#include "game/online/GameStatus.h"
#include "game/ui/Extensions.h"
#include "objrt/delegate.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
bool Is(const Ref<String>& a, const char* b)
{
    return a && a->ToUtf8() == b;
}
}

objrt::Ref<System::String> SceneService::get_CurrentScene()
{
    return m_currentScene ? m_currentScene : get_StartScene();
}

Ref<String> SceneService::get_LastScene()
{
    return m_lastScene ? m_lastScene : String::NewUtf8("");
}

void SceneService::LoadScene(Ref<String> sceneName, bool isLoadingOn, Ref<String> language, Ref<System::Object> otherParams)
{
    if (Is(sceneName, "StartScene") && Is(get_CurrentScene(), "StartScene"))
        return;
    if (GameStatus::get_LoadingScene())
        return;
    GameStatus::set_LoadingScene(true);
    m_sceneLoadingTask = UlviBase::Task::Create(this, LoadSceneCoroutine(sceneName, isLoadingOn, language, otherParams),
                                                true);
}

objrt::Coro SceneService::LoadSceneCoroutine(Ref<String> sceneName, bool, Ref<String>, Ref<System::Object>)
{
    m_lastScene = get_CurrentScene();
    m_currentScene = sceneName;
    co_yield nullptr;
    // "DungeonSelect" has no level of its own: the main screen's level shows it.
    Ref<String> level = Is(sceneName, "DungeonSelect") ? get_MainScreenScene() : sceneName;
    // A level the build does not list: the engine has logged it; the change ends
    // without reporting a loaded scene, and the next change may start.
    Ref<VantaEngine::AsyncOperation> loading = VantaEngine::Application::LoadLevelAsync(level);
    if (!loading)
    {
        GameStatus::set_LoadingScene(false);
        co_return;
    }
    co_yield loading;
    D::Warn(objrt::text::Concat(m_currentScene, String::NewUtf8(" is loaded successfully!")), false);
    GameStatus::set_LoadingScene(false);
    if (S().OnPostSceneLoaded)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPostSceneLoaded,
                                                         objrt::Array<Ref<System::Object>>::New(0));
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
    m_isUnlockNewDungeon = isUnlockNewDungeon;
    LoadScene(get_DungeonSelectScene(), isLoadingOn, String::NewUtf8(""), nullptr);
}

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
SCENE_ENTRY(EnterBattleRewardScene, get_BattleRewardScene)
#undef SCENE_ENTRY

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

void SceneService::Restart(objrt::Ref<System::String>)
{
    ++m_restarts;
    m_currentScene = get_StartScene();
}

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

OBJRT_REGISTER(game::SceneService, "", "SceneService")
{
    using T = game::SceneService;
    c.StaticField("OnPostSceneLoaded", &T::Statics::OnPostSceneLoaded, Private);
    c.Field("m_lastScene", &T::m_lastScene, Private);
    c.Field("m_currentScene", &T::m_currentScene, Private);
    c.Field("m_isUnlockNewDungeon", &T::m_isUnlockNewDungeon, Private);
    c.Field("m_sceneLoadingTask", &T::m_sceneLoadingTask, Private);
    c.Field("m_restarts", &T::m_restarts, Private);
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
    c.Method("EnterPVPBattleScene", &T::EnterPVPBattleScene, Public);
    c.Method("EnterBattleScene", &T::EnterBattleScene, Public);
    c.Method("EnterBossFightTutorialScene", &T::EnterBossFightTutorialScene, Public);
    c.Method("EnterGachaScreen", &T::EnterGachaScreen, Public);
    c.Method("EnterUnitScreen", &T::EnterUnitScreen, Public);
    c.Method("EnterLobby", &T::EnterLobby, Public);
    c.Method("EnterBattleRewardScene", &T::EnterBattleRewardScene, Public);
    c.Method("IsMainScene", &T::IsMainScene, Public);
    c.Method("IsVortexScene", &T::IsVortexScene, Public);
    c.Method("IsGachaScene", &T::IsGachaScene, Public);
    c.Method("Restart", &T::Restart, Public);
    c.Method("add_OnPostSceneLoaded", &T::add_OnPostSceneLoaded, Public);
    c.Method("remove_OnPostSceneLoaded", &T::remove_OnPostSceneLoaded, Public);
}
