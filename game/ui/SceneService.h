#pragma once
// The scene service: scene navigation of the game. The host registers it first.
// The catalogue of the game's scenes (each name is a level of the build and the key
// a change dispatches on), the Enter* family every screen moves through, the queries
// of the current scene, and a scene change in its least form: one change at a time
// (GameStatus.LoadingScene), "DungeonSelect" shown by the "MainScreen" level, the
// level loaded asynchronously and OnPostSceneLoaded raised once it is there.
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "game/base/Task.h"

namespace game
{
class MDungeonData;

class SceneService : public UlviBase::CSingleton
{
    OBJRT_CLASS(SceneService, UlviBase::CSingleton)

public:
    struct Statics
    {
        // Raised once a new scene has loaded.
        objrt::Ref<UlviAction> OnPostSceneLoaded;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SceneService>(); }

    objrt::Ref<System::String> m_lastScene;
    objrt::Ref<System::String> m_currentScene;
    objrt::Bool m_isUnlockNewDungeon;
    objrt::Ref<UlviBase::Task> m_sceneLoadingTask;
    int32_t m_restarts;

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
    void EnterBattleRewardScene(bool isLoadingOn);

    // Queries of the current scene (ordinal comparisons).
    bool IsMainScene();
    bool IsVortexScene();
    bool IsGachaScene();
    // Goes back to the start scene (a fresh start of the game flow).
    void Restart(objrt::Ref<System::String> language);
    static void add_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
    static void remove_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
};
}
