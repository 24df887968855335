// Moving between the game's scenes through the catalogue's Enter* family in a running
// player loop, over a data folder of three levels (the start scene and two generated
// levels, "MainScreen" and "AreaSelect", each a root object of its name): one change at
// a time, the dungeon selection on the main screen's level, the start scene not
// re-entered from itself, and a scene the build does not list; the steps of a change in
// order, the cover each scene gets, a loading plan's shares of the bar, the first
// home-screen entry's content check and the download popups.
#include "game/base/D.h"
#include "game/base/Service.h"
#include "api/services/Debug.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/online/GameStatus.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/PopupService.h"
#include "game/tests/GameTestSupport.h"
#include "game/ui/SceneService.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using game::GameStatus;
using game::SceneService;
using objrt::Ref;
using System::String;

constexpr const char* kSettings = R"(version 9
engine "4.6.4p4"
object 1 BuildSettings
  int32 levels 3
  string data "Assets/Scenes/StartScene.scene"
  string data "Assets/Scenes/MainScreen.scene"
  string data "Assets/Scenes/AreaSelect.scene"
  bool m_ReservedFlag0 0
  bool m_ReservedFlag1 0
  bool m_ReservedSwitch0 0
  bool m_ReservedSwitch1 0
  bool m_ReservedSwitch2 0
  bool m_ReservedSwitch3 0
  bool m_ReservedSwitch4 0
  bool m_ReservedSwitch5 0
  bool m_ReservedSwitch6 0
  bool m_ReservedSwitch7 0
  bool m_ReservedFlag2 0
  bool enableDynamicBatching 1
  bool isDebugBuild 0
  bool usesOnMouseEvents 1
  bool hasOculusPlugin 0
  align
  string m_Version "4.6.4p4"
  string m_ReservedText ""
  int32 runtimeClassHashes 0
)";

std::string LevelText(const std::string& root)
{
    return "version 9\nengine \"4.6.4p4\"\nobject 1 GameObject\n  int32 m_Component 1\n  int32 first 4\n"
           "  pptr second 0 2\n  uint32 m_Layer 0\n  string m_Name \"" +
           root +
           "\"\n  uint16 m_Tag 0\n  bool m_IsActive 1\nobject 2 Transform\n  pptr m_GameObject 0 1\n"
           "  quaternion m_LocalRotation 0 0 0 1\n  vector3 m_LocalPosition 0 0 0\n  vector3 m_LocalScale 1 1 1\n"
           "  int32 m_Children 0\n  pptr m_Father 0 0\n";
}

bool WriteContent(const std::string& text, const std::string& path)
{
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text, writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

using Floats = System::Collections::Generic::List<float>;

// A task of a loading plan: notes the bar's target when it starts.
objrt::Coro RecordProgress(Ref<game::Fade> fade, Ref<Floats> seen)
{
    seen->Add(fade->m_targetProgress);
    co_yield nullptr;
}

int FirstLineCount(const vanta::test::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.substr(0, m.text.find('\n')) == text;
    return n;
}

class SceneCatalogueTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        AddClassRegistration(&RegisterAssetClasses);
        InstallAssetLoadingBindings();
        GameFixture::SetUp();
        // A scene change counts a view, which the base recorder keeps encrypted.
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        VantaExtensions::EncryptionExtensions::S().SecurityKey =
            UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
        ASSERT_TRUE(WriteContent(kSettings, m_Data / "settings"));
        ASSERT_TRUE(WriteContent(LevelText("StartSceneRoot"), m_Data / "mainData"));
        ASSERT_TRUE(WriteContent(LevelText("MainScreenRoot"), m_Data / "level0"));
        ASSERT_TRUE(WriteContent(LevelText("AreaSelectRoot"), m_Data / "level1"));
        PersistentManager& manager = GetPersistentManager();
        m_Settings = manager.LoadObject(manager.InstanceIDForPathAndLocalID(m_Data / "settings", 1));
        ASSERT_NE(m_Settings, nullptr);
        m_SettingsID = m_Settings->GetInstanceID();
        m_PreviousSettings = GetManagerInSlot(kBuildSettingsSlot);
        SetManagerInSlot(kBuildSettingsSlot, m_Settings);
        SetDataFolderForLevelLoading(m_Data.Path());
        GetLoadedLevelState().Reset(0);
        // The game's logger echoes to the console once the boot scene enables it.
        ::D::S().s_enabled = true;
        m_Scenes = UlviBase::Service::Get<SceneService>();
        // The service host is kept across loads, as the engine keeps it in a player.
        for (InstanceID id : game_test::KeptObjects())
            DontDestroyOnLoad(Object::FindByInstanceID(id));
        m_Posted = 0;
        int* posted = &m_Posted;
        m_OnPosted = objrt::NewDelegate<UlviAction>([posted](Ref<objrt::Array<Ref<System::Object>>>) { ++*posted; });
        SceneService::add_OnPostSceneLoaded(m_OnPosted);
    }
    void TearDown() override
    {
        SceneService::remove_OnPostSceneLoaded(m_OnPosted);
        m_Scenes = nullptr;
        DestroyPreloadQueue();
        GameFixture::TearDown();
        GetLoadedLevelState().Reset(-1);
        SetManagerInSlot(kBuildSettingsSlot, m_PreviousSettings);
        if (Object* settings = Object::FindByInstanceID(m_SettingsID))
            DestroyObjectImmediate(settings, true);
        SetDataFolderForLevelLoading("");
        GameStatus::set_LoadingScene(false);
    }
    // Frames until the change in progress has ended (the level is read on the loading
    // thread: a millisecond between frames; a hang guard of a minute).
    void UntilLoaded()
    {
        for (int i = 0; i < 60000 && GameStatus::get_LoadingScene(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        EXPECT_FALSE(GameStatus::get_LoadingScene());
        Frames(1);
    }
    static std::string Text(const Ref<String>& s) { return s ? objrt::ToUtf8(s) : std::string("(null)"); }
    // A loading screen the popup service keeps, kept across loads as in a player.
    Ref<game::Fade> AttachFade()
    {
        Ref<VantaEngine::GameObject> layer = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Fade"));
        Ref<game::Fade> fade = layer->AddComponent<game::Fade>();
        UlviBase::Service::Get<game::PopupService>()->m_fadeObject = layer;
        // Its waking asked to be kept; a stand-in may have recorded the request.
        for (InstanceID id : game_test::KeptObjects())
            if (Object* kept = Object::FindByInstanceID(id))
                DontDestroyOnLoad(kept);
        return fade;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
    }

    vanta::test::TempDir m_Data;
    Object* m_Settings = nullptr;
    InstanceID m_SettingsID = 0;
    Object* m_PreviousSettings = nullptr;
    Ref<SceneService> m_Scenes;
    Ref<UlviAction> m_OnPosted;
    int m_Posted = 0;
};

TEST_F(SceneCatalogueTest, AChangeLoadsItsLevelAndARequestWhileItRunsIsDropped)
{
    vanta::test::LogCapture log;
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "StartScene");
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "");
    m_Scenes->EnterAreaSelect(false, nullptr);
    EXPECT_TRUE(GameStatus::get_LoadingScene());
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "StartScene");
    EXPECT_NE(objects_test::FindGameObjectNamed("AreaSelectRoot"), nullptr);
    EXPECT_EQ(objects_test::FindGameObjectNamed("MainScreenRoot"), nullptr) << "the second request was dropped";
    EXPECT_EQ(FirstLineCount(log, "AreaSelect is loaded successfully!"), 1);
    EXPECT_EQ(m_Posted, 1);
    EXPECT_NE(objects_test::FindGameObjectNamed("Service"), nullptr) << "the host survives the load";
    // Once it has ended the next change starts.
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    EXPECT_TRUE(m_Scenes->IsMainScene());
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "AreaSelect");
    EXPECT_EQ(m_Posted, 2);
}

TEST_F(SceneCatalogueTest, TheDungeonSelectionIsShownByTheMainScreensLevel)
{
    m_Scenes->EnterDungeonSelect(true, true);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "DungeonSelect");
    EXPECT_TRUE(m_Scenes->m_isUnlockNewDungeon);
    EXPECT_NE(objects_test::FindGameObjectNamed("MainScreenRoot"), nullptr);
    EXPECT_FALSE(m_Scenes->IsMainScene()) << "the level is the main screen's, the scene is not";
    EXPECT_FALSE(m_Scenes->IsVortexScene());
    EXPECT_FALSE(m_Scenes->IsGachaScene());
}

TEST_F(SceneCatalogueTest, TheStartSceneIsNotReenteredFromItself)
{
    m_Scenes->LoadScene(SceneService::get_StartScene(), true, String::NewUtf8(""), nullptr);
    EXPECT_FALSE(GameStatus::get_LoadingScene());
    EXPECT_FALSE(m_Scenes->get_getSceneLoadTask());
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "");
}

TEST_F(SceneCatalogueTest, ASceneTheBuildDoesNotListEndsTheChangeWithoutReportingALoad)
{
    vanta::test::LogCapture log;
    m_Scenes->EnterLobby(true);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "Lobby");
    EXPECT_EQ(FirstLineCount(log, "Lobby is loaded successfully!"), 0);
    EXPECT_EQ(m_Posted, 0);
    // The lock is free again: a listed scene loads.
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
}

TEST_F(SceneCatalogueTest, TheEntriesWithoutAStepOfTheirOwnLoadTheirScenes)
{
    const std::pair<void (*)(SceneService&), const char*> entries[] = {
        {[](SceneService& s) { s.EnterBattleConfirm(false); }, "BattleConfirm"},
        {[](SceneService& s) { s.EnterCharacterSelect(false); }, "CharacterSelect"},
        {[](SceneService& s) { s.EnterGame(false); }, "Slot"},
        {[](SceneService& s) { s.EnterVillageScene(false); }, "Village_New"},
        {[](SceneService& s) { s.EnterSocialFriendScene(false); }, "SocialFriend"},
        {[](SceneService& s) { s.EnterVoidScene(); }, "voidScene"},
    };
    for (const auto& [enter, scene] : entries)
    {
        SCOPED_TRACE(scene);
        enter(*m_Scenes);
        UntilLoaded();
        EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), scene);
    }
}

TEST_F(SceneCatalogueTest, TheCatalogueNamesItsScenes)
{
    const std::pair<Ref<String> (*)(), const char*> names[] = {
        {&SceneService::get_StartScene, "StartScene"},
        {&SceneService::get_LobbyScene, "Lobby"},
        {&SceneService::get_GameScene, "Slot"},
        {&SceneService::get_MainScreenScene, "MainScreen"},
        {&SceneService::get_AreaSelectScene, "AreaSelect"},
        {&SceneService::get_VortexScene, "VortexScene"},
        {&SceneService::get_PVPArenaScene, "PVPArenaScene"},
        {&SceneService::get_PVPBattleScene, "PVPScene"},
        {&SceneService::get_DungeonSelectScene, "DungeonSelect"},
        {&SceneService::get_SocialFriendScene, "SocialFriend"},
        {&SceneService::get_BattleScene, "BattleScene"},
        {&SceneService::get_ManageSquad, "BattleConfirm"},
        {&SceneService::get_VillageScene, "Village_New"},
        {&SceneService::get_UnitScene, "UnitScene"},
        {&SceneService::get_BattleRewardScene, "BattleReward"},
        {&SceneService::get_SelectCharacterScene, "CharacterSelect"},
        {&SceneService::get_BossFightTutorialScene, "BossFightTutorialScene"},
        {&SceneService::get_GachaScene, "GachaScreen"},
        {&SceneService::get_VoidScene, "voidScene"},
    };
    for (const auto& [get, name] : names)
        EXPECT_EQ(Text(get()), name);
}

// One log holds a change's steps: listeners told before anything goes (the old scene
// still current), the per-scene services removed from the host, the level, then the
// listeners told after.
TEST_F(SceneCatalogueTest, AChangeTellsListenersReleasesTheOldSceneThenLoadsTheLevel)
{
    vanta::test::LogCapture log;
    Ref<game::PVEAssetLoadingService> before = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    Ref<SceneService> scenes = m_Scenes;
    Ref<UlviAction> pre = objrt::NewDelegate<UlviAction>([scenes](Ref<objrt::Array<Ref<System::Object>>>) {
        VantaEngine::Debug::Log(String::NewUtf8("pre in " + objrt::ToUtf8(scenes->get_CurrentScene())));
    });
    Ref<UlviAction> post = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>) { VantaEngine::Debug::Log(String::NewUtf8("post")); });
    SceneService::add_OnPreSceneLoaded(pre);
    SceneService::add_OnPostSceneLoaded(post);
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    Frames(30);
    SceneService::remove_OnPreSceneLoaded(pre);
    SceneService::remove_OnPostSceneLoaded(post);
    std::vector<std::string> steps;
    for (const auto& m : log.Messages())
    {
        std::string line = m.text.substr(0, m.text.find('\n'));
        if (line == "pre in StartScene" || line == "AreaSelect is loaded successfully!" || line == "post")
            steps.push_back(line);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"pre in StartScene", "AreaSelect is loaded successfully!", "post"}));
    EXPECT_NE(UlviBase::Service::Get<game::PVEAssetLoadingService>(), before) << "made afresh after the release";
}

// A request dropped while a change runs is still a view.
TEST_F(SceneCatalogueTest, ADroppedRequestIsCountedByTheAnalytics)
{
    plat::ClearRecordedKitCalls();
    m_Scenes->EnterAreaSelect(false, nullptr);
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    std::vector<std::string> events = game_test::KitLines({"Hit"});
    EXPECT_EQ(Count(events, "Hit ScreenView AreaSelect"), 1);
    EXPECT_EQ(Count(events, "Hit ScreenView MainScreen"), 1);
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
}

// The black cover for the area and dungeon screens and for the main and event screens
// entered without the loading screen; the full loading screen otherwise, and again
// after every black one.
TEST_F(SceneCatalogueTest, EachSceneGetsItsCover)
{
    Ref<game::Fade> fade = AttachFade();
    const struct
    {
        const char* scene;
        bool isLoadingOn;
        bool black;
    } cases[] = {
        {"AreaSelect", true, true},   {"DungeonSelect", true, true}, {"MainScreen", false, true},
        {"VortexScene", false, true}, {"MainScreen", true, false},   {"VortexScene", true, false},
        {"UnitScene", false, false},  {"AreaSelect", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        m_Scenes->LoadScene(String::NewUtf8(c.scene), c.isLoadingOn, String::NewUtf8(""), nullptr);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(fade->m_isblack), c.black);
        UntilLoaded();
        EXPECT_TRUE(m_Scenes->m_isFadewithBackground) << "the next cover is the full one";
        Frames(30);
    }
}

// Four tasks: the bar's target after each is its equal share of 90 %.
TEST_F(SceneCatalogueTest, APlanOfFourTasksMovesTheBarInEqualSharesOfNinetyPercent)
{
    Ref<game::Fade> fade = AttachFade();
    Ref<Floats> seen = objrt::New<Floats>();
    Ref<SceneService::Tasks> plan = objrt::New<SceneService::Tasks>();
    for (int i = 0; i < 4; ++i)
        plan->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(m_Scenes),
                                             Ref<System::Collections::IEnumerator>(RecordProgress(fade, seen)), false));
    Ref<UlviBase::Task> flow = VantaExtensions::CoroutineExtensions::StartTask(
        m_Scenes, Ref<System::Collections::IEnumerator>(m_Scenes->preScenLoadingFlow(plan)));
    for (int i = 0; i < 30 && flow->get_Running(); ++i)
        Frames(1);
    seen->Add(fade->m_targetProgress);
    ASSERT_EQ(seen->get_Count(), 5);
    const float expected[] = {0.0f, 0.225f, 0.45f, 0.675f, 0.9f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(seen->get_Item(i), expected[i], 1e-5f) << i;
}

// Only the first entry of the main screen runs the content check.
TEST_F(SceneCatalogueTest, TheFirstMainScreenEntryPreparesOnce)
{
    vanta::test::LogCapture log;
    EXPECT_TRUE(m_Scenes->m_isInitialLoading);
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    EXPECT_FALSE(m_Scenes->m_isInitialLoading);
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    EXPECT_TRUE(m_Scenes->IsMainScene());
    EXPECT_EQ(FirstLineCount(log, "Scene Service........ CheckResources called"), 1);
    EXPECT_EQ(FirstLineCount(log, "MainScreen is loaded successfully!"), 2);
}

// A failed download asks to retry; past the limit, outside the main screen, the limit
// popup sends the player home instead.
TEST_F(SceneCatalogueTest, AFailedDownloadOffersARetryUntilTheLimit)
{
    const struct
    {
        const char* scene;
        int32_t retries;
        const char* line;
    } cases[] = {
        {"DungeonSelect", 0, "Going to show Downloading fail popup"},
        {"DungeonSelect", 100, "Going to show Downloading fail popup"},
        {"DungeonSelect", 101, "Fail Limit exceeded Popup"},
        {"MainScreen", 101, "Going to show Downloading fail popup"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.retries));
        vanta::test::LogCapture log;
        m_Scenes->m_currentScene = String::NewUtf8(c.scene);
        m_Scenes->m_retryCount = c.retries;
        m_Scenes->AllDownloadComplete(1);
        EXPECT_EQ(FirstLineCount(log, c.line), 1);
        EXPECT_EQ(FirstLineCount(log, "Scene service = Downloading Failed with fail Count 1"), 1);
    }
    // A complete download resets the count.
    m_Scenes->m_currentScene = String::NewUtf8("AreaSelect");
    m_Scenes->AllDownloadComplete(0);
    EXPECT_EQ(m_Scenes->m_retryCount, 0);
}

// The arena's data request is not made yet: the change stops as without data, and the
// player can navigate on.
TEST_F(SceneCatalogueTest, TheArenaWithoutDataStopsTheChangeAndFreesTheLock)
{
    m_Scenes->EnterPVPArenaScene(true);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "PVPArenaScene");
    EXPECT_EQ(m_Posted, 0);
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
}

// A change that fails on its way leaves the lock free.
TEST_F(SceneCatalogueTest, AChangeThatThrowsFreesTheLock)
{
    Ref<UlviAction> pre = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>) { objrt::ThrowOf<System::InvalidOperationException>("broken"); });
    SceneService::add_OnPreSceneLoaded(pre);
    m_Scenes->m_currentScene = String::NewUtf8("AreaSelect");
    m_Scenes->EnterBattleScene(true);
    UntilLoaded();
    SceneService::remove_OnPreSceneLoaded(pre);
    EXPECT_FALSE(GameStatus::get_LoadingScene());
}
// The in-place refresh: the current level again, the listeners told (after-load
// before the cover lifts), a request while a change runs dropped.
class SceneRefreshTest : public SceneCatalogueTest
{
};

TEST_F(SceneRefreshTest, TheCurrentLevelIsLoadedAgainWithoutAChange)
{
    vanta::test::LogCapture log;
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    ASSERT_EQ(m_Posted, 1);
    int pre = 0;
    int* preCount = &pre;
    Ref<UlviAction> onPre =
        objrt::NewDelegate<UlviAction>([preCount](Ref<objrt::Array<Ref<System::Object>>>) { ++*preCount; });
    SceneService::add_OnPreSceneLoaded(onPre);
    m_Scenes->RefreshCurrentScene(true);
    EXPECT_TRUE(GameStatus::get_LoadingScene());
    // A change asked for meanwhile is dropped, as is a second refresh.
    m_Scenes->EnterMainScreen(true);
    m_Scenes->RefreshCurrentScene(false);
    UntilLoaded();
    Frames(30);
    SceneService::remove_OnPreSceneLoaded(onPre);
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(m_Posted, 2);
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "StartScene") << "a refresh is no change of scene";
    EXPECT_EQ(FirstLineCount(log, "AreaSelect is refreshed successfully!"), 1);
    EXPECT_NE(objects_test::FindGameObjectNamed("AreaSelectRoot"), nullptr);
    EXPECT_EQ(objects_test::FindGameObjectNamed("MainScreenRoot"), nullptr);
    // The lock is free again.
    m_Scenes->EnterMainScreen(true);
    UntilLoaded();
    EXPECT_TRUE(m_Scenes->IsMainScene());
}
} // namespace

namespace
{
// One line says a scene is ready for input: after its loaded line, once the loading screen
// is gone and the scene's entry (every hold on it) is over.
using SceneReadyLineTest = SceneCatalogueTest;

TEST_F(SceneReadyLineTest, TheReadyLineComesOnceTheEntryIsOver)
{
    vanta::test::LogCapture log;
    auto lines = [&] {
        std::vector<std::string> seen;
        for (const auto& m : log.Messages())
        {
            std::string line = m.text.substr(0, m.text.find('\n'));
            if (line == "AreaSelect is loaded successfully!" || line == "post" || line == "AreaSelect is ready for input")
                seen.push_back(line);
        }
        return seen;
    };
    Ref<UlviAction> post = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>) { VantaEngine::Debug::Log(String::NewUtf8("post")); });
    SceneService::add_OnPostSceneLoaded(post);
    m_Scenes->HoldPostSceneLoaded();
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    Frames(120);
    // Held: loaded, but not ready.
    EXPECT_EQ(lines(), (std::vector<std::string>{"AreaSelect is loaded successfully!"}));
    m_Scenes->ReleasePostSceneLoaded();
    Frames(30);
    SceneService::remove_OnPostSceneLoaded(post);
    EXPECT_EQ(lines(), (std::vector<std::string>{"AreaSelect is loaded successfully!", "post",
                                                 "AreaSelect is ready for input"}));
}

// The battle's context and its formulas are per-scene services: a change removes them
// from the host, so the next use makes them afresh.
class SceneReleaseTest : public SceneCatalogueTest
{
};

TEST_F(SceneReleaseTest, TheBattleServiceAndTheBattleFormulasAreMadeAfreshAfterAChange)
{
    Ref<game::BattleService> battle = UlviBase::Service::Get<game::BattleService>();
    Ref<game::BattleStrategy> formulas = UlviBase::Service::Get<game::BattleStrategy>();
    ASSERT_TRUE(battle && formulas);
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    EXPECT_FALSE(UlviBase::Service::Find<game::BattleService>());
    EXPECT_FALSE(UlviBase::Service::Find<game::BattleStrategy>());
    EXPECT_NE(UlviBase::Service::Get<game::BattleService>().Get(), battle.Get());
    EXPECT_NE(UlviBase::Service::Get<game::BattleStrategy>().Get(), formulas.Get());
}

// A restart is a change to the boot scene with the loading screen; from the boot scene
// itself it does nothing.
TEST_F(SceneReleaseTest, ARestartLoadsTheBootSceneAgain)
{
    m_Scenes->Restart(String::NewUtf8(""));
    EXPECT_FALSE(GameStatus::get_LoadingScene()) << "from the boot scene: nothing";
    m_Scenes->EnterAreaSelect(false, nullptr);
    UntilLoaded();
    ASSERT_EQ(Text(m_Scenes->get_CurrentScene()), "AreaSelect");
    vanta::test::LogCapture log;
    m_Scenes->Restart(String::NewUtf8(""));
    EXPECT_TRUE(GameStatus::get_LoadingScene());
    UntilLoaded();
    EXPECT_EQ(Text(m_Scenes->get_CurrentScene()), "StartScene");
    EXPECT_EQ(Text(m_Scenes->get_LastScene()), "AreaSelect");
    EXPECT_NE(objects_test::FindGameObjectNamed("StartSceneRoot"), nullptr);
    EXPECT_EQ(FirstLineCount(log, "StartScene is loaded successfully!"), 1);
}
}
