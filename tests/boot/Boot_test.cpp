// The boot scene's parts on the virtual clock against the development server: the
// splash's timing, the session flags' version file, the download lists, the
// content downloads' retry policy and waits, the login and name steps, the loader's
// failures and the resume of an interrupted battle. The game's logger echoes to the
// console, so its warnings and errors are read from the log.
#include "api/GameObject.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/content/Text.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "api/services/Application.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/debug/DebugButtonHanlder.h"
#include "game/online/GameStatus.h"
#include "game/online/SplashHandler.h"
#include "game/online/StartScene.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TextAsset.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using UlviBase::GameLoadingStatus;
using UlviBase::StatusCode;

int Lines(const vanta::test::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.substr(0, m.text.find('\n')) == text;
    return n;
}

int LinesStartingWith(const vanta::test::LogCapture& log, const std::string& prefix)
{
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.rfind(prefix, 0) == 0;
    return n;
}

Ref<UlviBase::Dict> Dict(const char* json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
}

class BootTest : public OnlineFixture
{
protected:
    void SetUp() override
    {
        AddClassRegistration(&RegisterAssetClasses);
        InstallAssetLoadingBindings();
        OnlineFixture::SetUp();
        ::D::S().s_enabled = true;
        m_Manager = objrt::New<game::GameMetaManager>();
        m_Roots = Roots{objrt::Handle<game::GameMetaManager>(m_Manager), {}, {}};
        m_Loader = UlviBase::GameLoader::get_Instance();
        m_Loader->set_MetaDataManager(m_Manager);
        m_Player = objrt::New<game::GamePlayer>();
        m_Player->RunDefaultStateScript();
        m_Roots.player = objrt::Handle<game::GamePlayer>(m_Player);
        m_Roots.loader = objrt::Handle<UlviBase::GameLoader>(m_Loader);
        m_Loader->get_GameStateManager()->set_GamePlayer(m_Player);
    }
    void TearDown() override
    {
        m_Loader->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player = nullptr;
        m_Manager = nullptr;
        m_Loader = nullptr;
        m_Roots = Roots{};
        OnlineFixture::TearDown();
    }
    void Table(const char* name, const char* json) { m_Manager->PopulateTable(S(name), Dict(json)); }
    // The boot scene on its own object; an inactive one neither wakes nor updates by
    // itself.
    Ref<game::StartScene> Scene(bool active = true)
    {
        Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(S("StartScene"));
        host->SetActive(active);
        return host->AddComponent<game::StartScene>();
    }

    Ref<game::GameMetaManager> m_Manager;
    Ref<UlviBase::GameLoader> m_Loader;
    Ref<game::GamePlayer> m_Player;
    // The fixture's objects as collection roots: its members are not scanned.
    struct Roots
    {
        objrt::Handle<game::GameMetaManager> manager;
        objrt::Handle<game::GamePlayer> player;
        objrt::Handle<UlviBase::GameLoader> loader;
    } m_Roots;
};

// The splash's sequence: its waits, then the event once, then it removes itself;
// nobody listening is no error.
TEST_F(BootTest, TheSplashEndsAfterItsWaitsAndRemovesItself)
{
    const struct
    {
        float ulvi, fade;
        bool subscribed;
        float seconds;
    } cases[] = {{0, 0, true, 0.3f}, {1, 0.5f, true, 1.8f}, {0, 0, false, 0.3f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ulvi) + " " + std::to_string(c.fade) + (c.subscribed ? "" : " unheard"));
        vanta::test::LogCapture log;
        float doneAt = -1.0f;
        float* done = &doneAt;
        int calls = 0;
        int* count = &calls;
        Ref<UlviAction> handler = objrt::NewDelegate<UlviAction>([done, count](Ref<objrt::Array<Ref<System::Object>>>) {
            *done = VantaEngine::Time::get_time();
            ++*count;
        });
        if (c.subscribed)
            game::SplashHandler::add_OnSplashDone(handler);
        Ref<VantaEngine::GameObject> panel = objrt::New<VantaEngine::GameObject>(S("Splash"));
        Ref<game::SplashHandler> splash = panel->AddComponent<game::SplashHandler>();
        splash->_UlviSplashDuration = c.ulvi;
        splash->_fadeDuration = c.fade;
        const float start = VantaEngine::Time::get_time();
        Frames(static_cast<int>(c.seconds * 60) + 20);
        if (c.subscribed)
        {
            EXPECT_EQ(calls, 1);
            // Each of the three waits ends on a frame.
            EXPECT_NEAR(doneAt - start, c.seconds, 4.0f / 60);
            game::SplashHandler::remove_OnSplashDone(handler);
        }
        EXPECT_FALSE(VantaEngine::Object::ObjrtIsAlive(panel.Raw())) << "the splash removed itself";
        EXPECT_EQ(log.ConsoleText().find("Exception"), std::string::npos) << log.ConsoleText();
    }
}

// The version file: a round trip, a file that does not decrypt is deleted, a text
// without its second part sets only the first.
TEST_F(BootTest, TheVersionFileKeepsBothVersionsAndReadsWhatItCan)
{
    using game::GameStatus;
    const std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) + "versionInfo.sss";
    GameStatus::set_DataSheetVersion(12);
    GameStatus::set_PromoAssetsVersion(3);
    GameStatus::SaveVersionInfo();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    GameStatus::set_DataSheetVersion(0);
    GameStatus::set_PromoAssetsVersion(0);
    GameStatus::LoadVersionInfo();
    EXPECT_EQ(GameStatus::get_DataSheetVersion(), 12);
    EXPECT_EQ(GameStatus::get_PromoAssetsVersion(), 3);

    const struct
    {
        const char* plain;  // null: bytes that do not decrypt
        int data, promo;
        bool kept;
    } cases[] = {{nullptr, 5, 6, false}, {"7", 7, 6, true}, {" 8_9 \n", 8, 9, true},
                 {"x_9", 5, 6, true},    {"10_y", 10, 6, true}, {"99999999999_1", 5, 6, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plain ? c.plain : "(undecryptable)");
        GameStatus::set_DataSheetVersion(5);
        GameStatus::set_PromoAssetsVersion(6);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << (c.plain ? objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(S(c.plain))) : "not a cipher");
        GameStatus::LoadVersionInfo();
        EXPECT_EQ(GameStatus::get_DataSheetVersion(), c.data);
        EXPECT_EQ(GameStatus::get_PromoAssetsVersion(), c.promo);
        EXPECT_EQ(std::filesystem::exists(path), c.kept);
    }
}

// The download lists: the game state's list holds a record once, in its first place,
// the zones by pack, the next-zone entry is made and saved once.
TEST_F(BootTest, TheDownloadListsHoldEachRecordOnceAndTheNextZoneIsSavedOnce)
{
    Table("unit_data", R"({"data": {"5001181": {"_id": 5001181}, "3901": {"_id": 3901}}, "key": "1"})");
    Table("level_stats", R"({"data": {"10000103": {"_id": 10000103, "ulocid": 10000104, "pzid": 1000},
                                      "10000104": {"_id": 10000104, "ulocid": 0, "pzid": 1001}}, "key": "1"})");
    Table("parent_zone", R"({"data": {"1000": {"_id": 1000, "ie": 0, "zf": 1, "zp": 0},
                                      "1001": {"_id": 1001, "ie": 0, "zf": 2, "zp": 1},
                                      "1002": {"_id": 1002, "ie": 1, "zf": 0, "zp": 0}}, "key": "1"})");
    using game::GameUtility;
    auto ids = [](const Ref<GameUtility::ParentZones>& zones) {
        std::vector<int64_t> out;
        if (zones)
            for (Ref<game::MParentZone> zone : *zones)
                out.push_back(zone->_id);
        return out;
    };
    EXPECT_EQ(ids(GameUtility::GetAllZones(0, -1)), (std::vector<int64_t>{1000, 1001}));
    EXPECT_EQ(ids(GameUtility::GetAllZones(0, 0)), (std::vector<int64_t>{1000}));
    EXPECT_EQ(ids(GameUtility::GetAllZones(1, 0)), (std::vector<int64_t>{1002}));

    // Two units of the starter's kind and the starter lists: its record once.
    m_Player->AddUnit(5001181, true, false);
    m_Player->AddUnit(5001181, true, false);
    Ref<UlviBase::MetaObjectList> list = GameUtility::GetAllObjectsFromGameState(S(""));
    int starter = 0;
    for (Ref<UlviBase::MBaseObject> record : *list)
        starter += record->_id == 5001181;
    EXPECT_EQ(starter, 1);

    Ref<UlviBase::Dict> saved = m_Player->GetExtraInfo(S("next-zone"), S("zone-id"));
    ASSERT_TRUE(saved) << "the state's list made the next-zone entry";
    EXPECT_EQ(UlviBase::ToUInt32(saved->get_Item(S("zone-id"))), 1001u);
    EXPECT_EQ(UlviBase::ToUInt32(saved->get_Item(S("curr-zone"))), 1000u);
    m_Player->set_IsDirty(false);
    EXPECT_EQ(GameUtility::GetNextZoneData(), saved) << "the saved entry is returned as it is";
    EXPECT_FALSE(m_Player->get_IsDirty());

    // Every record of the three tables, without the repeat test; a missing table adds none.
    EXPECT_EQ(GameUtility::GetFullDLCData()->get_Count(), 2);
}

// The content check and downloads: nothing missing waits twice half a second before
// the hand-off; the first failed run retries silently, the next ask, the hundredth
// retry's failure offers to start without the files.
TEST_F(BootTest, TheDownloadsWaitRetryAndStopAtTheirLimit)
{
    Ref<game::StartScene> scene = Scene();
    {
        vanta::test::LogCapture log;
        const float start = VantaEngine::Time::get_time();
        scene->MTFDownloadSuccess(S(""));
        float handOff = -1;
        for (int i = 0; i < 200 && handOff < 0; ++i)
        {
            Frames(1);
            if (LinesStartingWith(log, "[TutorialService]: InitTutorialCheckpoint - ") > 0)
                handOff = VantaEngine::Time::get_time();
        }
        ASSERT_GT(handOff, 0) << log.ConsoleText();
        EXPECT_NEAR(handOff - start, 2 * game::StartScene::kCheckWait, 0.1f);
        EXPECT_EQ(scene->m_targetProgress, 1.0f);
    }
    const struct
    {
        int32_t retries;
        const char* line;
        int32_t after;
    } cases[] = {{0, nullptr, 1},
                 {1, "Going to show Downloading fail popup", 1},
                 {99, "Going to show Downloading fail popup", 99},
                 {100, "Fail Limit exceeded Popup", 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.retries);
        vanta::test::LogCapture log;
        scene->m_retryCount = c.retries;
        scene->AllDownloadComplete(2);
        EXPECT_EQ(Lines(log, "StartScene = Downloading Failed with fail Count 2"), 1);
        EXPECT_EQ(Lines(log, "Going to show Downloading fail popup"),
                  c.line && std::string(c.line) == "Going to show Downloading fail popup");
        EXPECT_EQ(Lines(log, "Fail Limit exceeded Popup"), c.line && std::string(c.line) == "Fail Limit exceeded Popup");
        EXPECT_EQ(scene->m_retryCount, c.after);
    }
    // A full run resets the count and hands over once the full bar has been drawn.
    vanta::test::LogCapture log;
    scene->AllDownloadComplete(0);
    EXPECT_EQ(scene->m_retryCount, 0);
    Frames(2);
    EXPECT_EQ(LinesStartingWith(log, "[TutorialService]: InitTutorialCheckpoint - "), 1);
}

// The loader's reports: the bar's share per phase, the label never above 100 %.
TEST_F(BootTest, TheBarFollowsThePhasesAndItsLabelStopsAtAHundred)
{
    Ref<game::StartScene> scene = Scene(false);
    scene->m_currentSeverUrl = game::StartScene::get_PROD_URL();
    const struct
    {
        GameLoadingStatus status;
        int32_t current, total;
        float target;
    } cases[] = {{GameLoadingStatus::Configured, 30, 60, 0.3f}, {GameLoadingStatus::Login, 1, 3, 0.7f},
                 {GameLoadingStatus::Connect, 3, 3, 0.9f}, {GameLoadingStatus::Fetched_User_Data, 1, 1, 0.9f},
                 {GameLoadingStatus::Configured, 1, 0, 0.9f}};
    for (const auto& c : cases)
    {
        scene->GameInitializingProgress(c.status, c.current, c.total);
        EXPECT_NEAR(scene->m_targetProgress, c.target, 1e-5f) << static_cast<int>(c.status);
    }
    Ref<VantaEngine::GameObject> label = objrt::New<VantaEngine::GameObject>(S("Percent"));
    scene->m_progressText = label->AddComponent<game::UILabel>();
    Ref<VantaEngine::GameObject> bar = objrt::New<VantaEngine::GameObject>(S("Bar"));
    scene->m_progressSlider = bar->AddComponent<game::UISlider>();
    scene->m_progressSlider->set_sliderValue(0.995f);
    scene->m_targetProgress = 1.5f;
    for (int i = 0; i < 30; ++i)
    {
        Frames(1);
        scene->Update();
    }
    EXPECT_EQ(objrt::ToUtf8(scene->m_progressText->get_text()), "100%");
}

// The bar keeps up with the download count it shows: 30 of 33 files are near 90 % within
// half a second, not the few per cent of a bar at a tenth a second; a small step still
// moves at a tenth a second, and the bar stops within a frame's step of its target.
TEST_F(BootTest, TheBarKeepsUpWithTheDownloadCount)
{
    Ref<game::StartScene> scene = Scene(false);
    Ref<VantaEngine::GameObject> label = objrt::New<VantaEngine::GameObject>(S("Percent"));
    scene->m_progressText = label->AddComponent<game::UILabel>();
    Ref<VantaEngine::GameObject> bar = objrt::New<VantaEngine::GameObject>(S("Bar"));
    scene->m_progressSlider = bar->AddComponent<game::UISlider>();
    scene->ResetProgressBar();
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            scene->Update();
        }
        return scene->m_progressSlider->get_sliderValue();
    };
    scene->DownloadProgress(30, 0, 33);
    const float target = 30.0f / 33.0f;
    EXPECT_GT(run(30), target - 0.1f);
    const float settled = run(90);
    EXPECT_NEAR(settled, target, 0.01f);
    EXPECT_LE(settled, target + game::StartScene::kBarSpeed / 60.0f + 1e-5f);
    const int percent = std::stoi(objrt::ToUtf8(scene->m_progressText->get_text()));
    EXPECT_GE(percent, 89);
    EXPECT_LE(percent, 91);
    // One more file: the last step of 3 % takes at most a third of a second.
    scene->DownloadProgress(31, 0, 33);
    EXPECT_NEAR(run(20), 31.0f / 33.0f, 0.01f);
}

// Each download count sets the bar's target, which the bar then moves to frame by frame;
// a run without failures warns its count and hands over at once, hiding the bar.
class BootDownloadRunTest : public BootTest
{
};

TEST_F(BootDownloadRunTest, ACountSetsTheTargetAndAFullRunHandsOverAtOnce)
{
    Ref<game::StartScene> scene = Scene();
    Ref<VantaEngine::GameObject> label = objrt::New<VantaEngine::GameObject>(S("Percent"));
    scene->m_progressText = label->AddComponent<game::UILabel>();
    Ref<VantaEngine::GameObject> bar = objrt::New<VantaEngine::GameObject>(S("Bar"));
    scene->m_progressSlider = bar->AddComponent<game::UISlider>();
    scene->m_progressBar = bar;
    scene->ResetProgressBar();
    for (int done : {10, 20, 30, 40})
    {
        const float shown = scene->m_progressSlider->get_sliderValue();
        scene->DownloadProgress(done, 0, 41);
        EXPECT_NEAR(scene->m_targetProgress, done / 41.0f, 1e-6f) << done;
        EXPECT_FLOAT_EQ(scene->m_progressSlider->get_sliderValue(), shown) << done << ": the bar moves in its frames";
        Frames(1);
        scene->Update();
        EXPECT_GT(scene->m_progressSlider->get_sliderValue(), shown) << done;
    }
    vanta::test::LogCapture log;
    scene->DownloadProgress(41, 0, 41);
    scene->AllDownloadComplete(0);
    EXPECT_FLOAT_EQ(scene->m_targetProgress, 1.0f);
    EXPECT_FALSE(bar->get_activeSelf()) << "the finish steps ran in the call";
    int warned = 0;
    for (const auto& m : log.Messages())
        warned += m.text.substr(0, m.text.find('\n')) == "StartScene = AllDownloadComplete and fail count is 0" &&
                  (m.mode & kLogScriptingWarning);
    EXPECT_EQ(warned, 1);
    Frames(2);
    EXPECT_EQ(LinesStartingWith(log, "[TutorialService]: InitTutorialCheckpoint - "), 1);
}

// The boot start: the tap-anywhere hint stays while the bar fades in and is hidden by
// the start that goes on (after the fade's 0.35 seconds), never by a later one; the
// fetched player data warns that the connection succeeded.
class BootStartTest : public BootTest
{
};

TEST_F(BootStartTest, TheTapHintHidesOnlyWhenTheBootGoesOnAfterTheFade)
{
    Ref<game::StartScene> scene = Scene();
    Ref<VantaEngine::GameObject> tap = objrt::New<VantaEngine::GameObject>(S("TapAnywhere"));
    scene->m_tapAnywhereGameObject = tap;
    scene->m_downloadStarted = true;  // a later start: it only fades the bar in
    scene->OnSplashDone(nullptr);
    Frames(60);
    EXPECT_TRUE(tap->get_activeSelf()) << "a later start leaves the hint";

    scene->m_downloadStarted = false;
    scene->OnTapAnywhereClicked();
    Frames(1);
    EXPECT_TRUE(tap->get_activeSelf()) << "shown while the bar fades in";
    for (int i = 0; i < 60 && tap->get_activeSelf(); ++i)
        Frames(1);
    EXPECT_FALSE(tap->get_activeSelf()) << "hidden as the boot goes on";
    EXPECT_TRUE(scene->m_downloadStarted);
}

TEST_F(BootStartTest, TheFetchedPlayerDataWarnsConnectSuccess)
{
    Ref<game::StartScene> scene = Scene();
    Reachability() = 0;
    vanta::test::LogCapture log;
    scene->CurrentProgress(GameLoadingStatus::Fetched_User_Data);
    Frames(2);
    int warned = 0, logged = 0;
    for (const auto& m : log.Messages())
        if (m.text.substr(0, m.text.find('\n')) == " ============== Connect Success =================")
            ++(m.mode & kLogScriptingWarning ? warned : logged);
    EXPECT_EQ(warned, 1) << log.ConsoleText();
    EXPECT_EQ(logged, 0);
}

// Debug mode switched on shows the server label for the server chosen, and only that.
class BootDebugLabelTest : public BootTest
{
};

TEST_F(BootDebugLabelTest, DebugModeOnShowsTheChosenServerAndKeepsIt)
{
    Ref<game::StartScene> scene = Scene();
    if (!scene->m_serverLabel)
        scene->m_serverLabel =
            objrt::New<VantaEngine::GameObject>(S("ServerLabel"))->AddComponent<game::UILabel>();
    scene->m_currentSeverUrl = game::StartScene::get_DEV_URL();
    game::DebugButtonHanlder::S().m_isDebugMode = true;
    scene->OnDebugModeOn(nullptr);
    game::DebugButtonHanlder::S().m_isDebugMode = false;
    EXPECT_TRUE(scene->m_serverLabel->get_enabled());
    EXPECT_EQ(objrt::ToUtf8(scene->m_serverLabel->get_text()), "Server: Dev");
    EXPECT_EQ(objrt::ToUtf8(scene->m_currentSeverUrl), objrt::ToUtf8(game::StartScene::get_DEV_URL()));
}

// Start-up choices: the debug server buttons keep the production URL and, with debug
// mode off, store no server; without network the fetched player starts no download.
TEST_F(BootTest, TheServerButtonsKeepProductionAndNoNetworkMeansNoDownload)
{
    Ref<game::StartScene> scene = Scene();
    ASSERT_FALSE(game::DebugButtonHanlder::get_IsDebugMode());
    scene->m_currentSeverUrl = game::StartScene::get_DEV_URL();
    EXPECT_EQ(objrt::ToUtf8(scene->GetGameServerBaseUrl()), objrt::ToUtf8(game::StartScene::get_PROD_URL()));
    EXPECT_FALSE(VantaEngine::PlayerPrefs::HasKey(S("curr-server")));
    scene->GameInitializingProgress(GameLoadingStatus::Configured, 1, 2);
    EXPECT_NE(game::StartScene::get_DEV_URL()->Length(), 0);

    Reachability() = 0;
    auto config = objrt::New<game::ConfigData>();
    config->dlc_base_url = S(Url("content"));
    config->localization_file_name = S("/mtf/localized.sq.2.mtf");
    UlviBase::UlviBaseUtilities::setConfigData(config);
    vanta::test::LogCapture log;
    scene->CurrentProgress(GameLoadingStatus::Fetched_User_Data);
    Frames(30);
    EXPECT_EQ(Lines(log, " ============== Connect Success ================="), 1);
    EXPECT_EQ(LinesStartingWith(log, "MTF"), 0) << log.ConsoleText();
    for (const std::string& record : Records())
        EXPECT_EQ(record.find("/content/"), std::string::npos) << record;
}

// Login and name: built-in captions for empty texts, a mapping the player did not start
// changes nothing, a new player who mapped is asked a name, "no" keeps the account.
TEST_F(BootTest, TheLoginStepsCaptionAskANameAndDecline)
{
    Ref<game::StartScene> scene = Scene();
    Ref<VantaEngine::GameObject> a = objrt::New<VantaEngine::GameObject>(S("Facebook"));
    Ref<VantaEngine::GameObject> b = objrt::New<VantaEngine::GameObject>(S("Guest"));
    scene->m_facebookBtnLabel = a->AddComponent<game::UILabel>();
    scene->m_playAsGuestLabel = b->AddComponent<game::UILabel>();
    scene->InitLocalizedText();
    EXPECT_EQ(objrt::ToUtf8(scene->m_facebookBtnLabel->get_text()), "Connect to Facebook");
    EXPECT_EQ(objrt::ToUtf8(scene->m_playAsGuestLabel->get_text()), "Play as Guest");

    vanta::test::LogCapture log;
    // This fixture loads no layer prefabs: the catalogue's refusal names each layer
    // it was asked to open.
    auto nameEntries = [&log] {
        return LinesStartingWith(log, "The layer prefab UiLayers/Start_EnterPlayernamePopup ");
    };
    m_Player->set_IsDirty(false);
    scene->StartGame();
    EXPECT_EQ(nameEntries(), 0);
    EXPECT_FALSE(m_Player->get_IsDirty());
    m_Player->isNewUser = true;
    scene->_userInitiatedSignIn = true;
    scene->StartGame();
    EXPECT_EQ(nameEntries(), 1);
    EXPECT_FALSE(scene->_userInitiatedSignIn);
    EXPECT_TRUE(m_Player->get_IsDirty());

    std::vector<bool> answers;
    std::vector<bool>* seen = &answers;
    Ref<UlviAction> listener = objrt::NewDelegate<UlviAction>(
        [seen](Ref<objrt::Array<Ref<System::Object>>> args) { seen->push_back(objrt::Unbox<bool>((*args)[0])); });
    game::StartScene::add_OnFacebookLogin(listener);
    scene->FacebookLoginCancel();
    game::StartScene::remove_OnFacebookLogin(listener);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// Loader failures: which popup each code opens (the popup prefabs are not in this
// run, so an attempt shows as the missing layer's error).
TEST_F(BootTest, EachLoaderFailureShowsItsPopup)
{
    Ref<game::StartScene> scene = Scene();
    const struct
    {
        int32_t code;
        int infoPopups;
        bool maintenance;
    } cases[] = {{9101, 1, false}, {9102, 1, false}, {9104, 0, false}, {9105, 1, false},
                 {9999, 1, false}, {-1, 1, false},   {5, 1, false},     {42, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        vanta::test::LogCapture log;
        scene->LoadingFailed(GameLoadingStatus::Connect,
                             objrt::New<UlviBase::ResponseStatus>(static_cast<StatusCode>(c.code), S("")));
        EXPECT_EQ(Lines(log, "The layer prefab UiLayers/General_InfoPopup does not exist."), c.infoPopups);
        EXPECT_FALSE(scene->m_isConnectSuccess) << "a failed connection";
        scene->m_isConnectSuccess = true;
    }
    // The shared update popups: the forced update, then a game-state reset.
    for (int32_t code : {9103, 9107})
    {
        vanta::test::LogCapture log;
        scene->ShowPopup(static_cast<StatusCode>(code));
        EXPECT_EQ(Lines(log, "The layer prefab UiLayers/General_InfoPopup does not exist."), 1) << code;
    }
    vanta::test::LogCapture log;
    scene->ShowPopup(StatusCode::PLAYING_FROM_OTHER_DEVICE);
    scene->ShowPopup(StatusCode::SOCIAL_ALREADY_BOUND);
    EXPECT_EQ(Lines(log, "The layer prefab UiLayers/General_InfoPopup does not exist."), 1);
    EXPECT_EQ(Lines(log, "The layer prefab UiLayers/General_ConfirmPopup does not exist."), 1);
}

// Setting the game player again (a new login, a restored state) adds a dirty-check loop
// each time; the loops share the write guard, and a dirty player is saved.
TEST_F(BootTest, SettingThePlayerAgainAddsADirtyCheckLoopEachTime)
{
    Ref<UlviBase::GameStateManager> states = m_Loader->get_GameStateManager();
    Step();
    const int queued = GetDelayedCallManager()->GetQueuedCallCount();
    for (int i = 0; i < 10; ++i)
        states->set_GamePlayer(m_Player);
    // Past the loop's one-second wait every loop waits again.
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_EQ(GetDelayedCallManager()->GetQueuedCallCount(), queued + 10);
    m_Player->isSaveDisable = false;
    m_Player->set_IsDirty(true);
    EXPECT_TRUE(StepUntil([&] { return !m_Player->is_dirty; }, 150));
}

// Resume: an ally no longer known is not stored, a non-text event type is sent as
// null, and discarding removes the whole entry.
TEST_F(BootTest, AResumeStoresOnlyKnownAlliesAndDiscardingRemovesTheEntry)
{
    Ref<game::StartScene> scene = Scene();
    Ref<UlviBase::Dict> level = Dict(R"({"event-temp-data": {"event-type": 3, "mission_id": "m-1", "SelectedAlly": "gone"},
                                         "quest-temp-data": {"quest-id": 10000103, "SelectedAlly": "gone"}})");
    m_Player->SaveExtraInfo(S("curr-level"), S("event-temp-data"),
                            level->get_Item(S("event-temp-data")).As<UlviBase::Dict>());
    m_Player->SaveExtraInfo(S("curr-level"), S("quest-temp-data"),
                            level->get_Item(S("quest-temp-data")).As<UlviBase::Dict>());
    UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(Url("")));
    const size_t before = Records().size();
    scene->ContinueEvent();
    ASSERT_TRUE(StepUntil([&] { return Records().size() > before; }, 600, 2));
    const std::string request = Records()[before];
    EXPECT_NE(request.find("\"event_type\":null"), std::string::npos) << request;
    EXPECT_NE(request.find("\"event_mission_id\":\"m-1\""), std::string::npos) << request;
    EXPECT_FALSE(m_Player->GetOtherData(S("SelectedAlly")));
    scene->ContinueQuestBattle();
    EXPECT_FALSE(m_Player->GetOtherData(S("SelectedAlly")));
    scene->ClearQuestBattle();
    EXPECT_FALSE(m_Player->GetExtraInfo(S("curr-level"), S("event-temp-data")));
    EXPECT_FALSE(m_Player->GetExtraInfo(S("curr-level"), S("quest-temp-data")));
}
// The splash's end and a tap both start the boot: the bar fades in for each, the
// loader is configured once and the basic text table read once, also when a server
// button configures again; a text database the library rejects is made again.
TEST_F(BootTest, TheSplashAndATapConfigureOnceAndARejectedDatabaseIsRemade)
{
    const std::string db = objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath()) + "/localized.sq";
    std::ofstream(db, std::ios::binary) << std::string(4096, 'x');
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kResourceManagerSlot, resources);
    auto* table = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    table->SetName("text_datasheet_basic");
    table->AssignScriptText("ID^KEY^NOTE^ENGLISH\n1^ERRORMSG_CONNECTIONTITLE_01^^Connection error\n");
    resources->m_Container.emplace("text_datasheet_basic", PPtr<Object>(table));
    ASSERT_EQ(game::Text::Size(), 0);
    Ref<game::StartScene> scene = Scene();
    vanta::test::LogCapture log;
    scene->OnSplashDone(nullptr);
    Frames(5);
    scene->OnTapAnywhereClicked();
    Frames(60);
    EXPECT_EQ(Lines(log, "StartScene Configure() called"), 1) << log.ConsoleText();
    EXPECT_EQ(game::Text::Size(), 2) << "the table's header and its one row";
    EXPECT_EQ(objrt::ToUtf8(game::Text::Get(S("ERRORMSG_CONNECTIONTITLE_01"))), "Connection error");
    // A server button configures again; the table is not read a second time.
    table->AssignScriptText("ID^KEY^NOTE^ENGLISH\n1^ERRORMSG_CONNECTIONTITLE_01^^Other\n2^EXTRA_TEXT^^Extra\n");
    scene->OnDevClicked();
    Frames(5);
    EXPECT_EQ(Lines(log, "StartScene Configure() called"), 2) << log.ConsoleText();
    EXPECT_EQ(game::Text::Size(), 2) << "the table was read again";
    EXPECT_EQ(objrt::ToUtf8(game::Text::Get(S("EXTRA_TEXT"))), "EXTRA_TEXT");
    SetManagerInSlot(kResourceManagerSlot, nullptr);
    DestroyObjectNow(table);
    DestroyObjectNow(resources);
    EXPECT_TRUE(scene->m_downloadStarted);
    EXPECT_EQ(LinesStartingWith(log, "Sqlite Exception catched "), 1) << log.ConsoleText();
    std::ifstream again(db, std::ios::binary);
    std::string head(16, '\0');
    again.read(head.data(), 16);
    EXPECT_NE(head, std::string(16, 'x')) << "the rejected file is gone";
}

// The server's answer to an event resumption: the event start of the fixture builds
// the battle; an answer without its current wave asks to retry or end.
TEST_F(BootTest, AnEventAnswerBuildsTheBattleUnlessItLacksItsWave)
{
    [[maybe_unused]] Ref<game::StartScene> scene = Scene();
    std::ifstream in(std::string(VANTA_TEST_ANSWERS) + "/event_start.json", std::ios::binary);
    const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(fixture.empty());
    const struct
    {
        std::string json;
        bool built;
    } cases[] = {{fixture, true}, {R"({"current_wave": 3, "battle_data": []})", false}, {"[1, 2]", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json.substr(0, 40));
        Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
        EXPECT_EQ(game::StartScene::ReadEventStart(start, c.json), c.built);
    }
}

// The boot failure popups' buttons as the scene's own operations.
class BootButtonsTest : public BootTest
{
};

TEST_F(BootButtonsTest, TheDownloadButtonHasTheLoaderRetryItsStep)
{
    Ref<game::StartScene> scene = Scene();
    m_Loader->m_isConfigured = false;
    m_Loader->m_loadingStatus = GameLoadingStatus::None;
    vanta::test::LogCapture log;
    // At its first step the retry loads the game again, which an unconfigured loader refuses.
    scene->RestoreMetaFiles();
    EXPECT_EQ(Lines(log, "Game Loader is not configured. Please configure it first"), 1);
}
}
}
