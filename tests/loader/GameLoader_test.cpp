// The game loader from a cold start against the development server with accounts:
// the server time, login or session resume, the configuration checks, and every
// report to the game, on the virtual clock.
#include "tests/loader/LoaderTestSupport.h"

#include "tests/support/LogCapture.h"
#include "api/services/PlayerPrefs.h"
#include "game/content/SqlText.h"
#include "plat/profile.h"

namespace game_test
{
using GameLoaderTest = LoaderFixture;

TEST_F(GameLoaderTest, NewPlayerLogsInAndAKnownAccountResumesItsSession)
{
    vanta::test::LogCapture log;
    std::string key = LogIn();
    EXPECT_EQ(Events(), (std::vector<std::string>{"progress None 5/5", "progress Login 1/3", "progress Connect 2/3",
                                                  "current Connect", "progress Fetched_User_Data 3/3",
                                                  "current Fetched_User_Data"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/base/time/", "/base/player/login/", "/base/player/session/"}));
    // The server time reaches both online times and the server time.
    Ref<UlviBase::Player> player = m_Game->player;
    EXPECT_EQ(player->last_online_time, 1400000000);
    EXPECT_EQ(player->previous_online_time, 1400000000);
    EXPECT_EQ(player->server_time, 1400000000.0);
    ASSERT_EQ(key.rfind("pk-", 0), 0u) << key;
    // The account's credentials are in the keychain, and in no log line.
    EXPECT_EQ(objrt::ToUtf8(game::UtilityBinding::getPlayerKey()), key);
    std::string playerToken = objrt::ToUtf8(game::UtilityBinding::getPlayerToken(S(key)));
    std::string sessionToken = objrt::ToUtf8(game::UtilityBinding::getSessionToken(S(key)));
    EXPECT_EQ(playerToken.size(), 48u);
    EXPECT_EQ(sessionToken.size(), 48u);
    std::string console = log.ConsoleText();
    EXPECT_EQ(console.find(playerToken), std::string::npos);
    EXPECT_EQ(console.find(sessionToken), std::string::npos);
    // The configuration of the session answer is kept.
    ASSERT_TRUE(UlviBase::UlviBaseUtilities::getConfigData());
    EXPECT_EQ(objrt::ToUtf8(UlviBase::UlviBaseUtilities::getConfigData()->cognito_pool_id), "local:demo-identity-pool");

    // A known account skips the login; the earlier time becomes the previous one.
    ServerClock() = 1400000300;
    size_t before = Records().size();
    Reload();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()),
              (std::vector<std::string>{"/base/time/", "/base/player/session/"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"progress Connect 2/3", "progress Fetched_User_Data 3/3",
                                                  "current Fetched_User_Data"}));
    EXPECT_EQ(player->last_online_time, 1400000300);
    EXPECT_EQ(player->previous_online_time, 1400000000);
    EXPECT_EQ(objrt::ToUtf8(player->game_user_id), key);
}

TEST_F(GameLoaderTest, FailuresBeforeAnyRequest)
{
    // Before the last table: not configured, state unchanged.
    m_Loader->InternalLoadingProgress(4, 5);
    m_Loader->LoadGame();
    EXPECT_EQ(Events().back(), "failed None 9100");
    EXPECT_EQ(m_Loader->get_CurrentLoadingStatus(), GameLoadingStatus::None);
    // The last table reported in another state configures nothing.
    m_Loader->m_loadingStatus = GameLoadingStatus::Connect;
    m_Loader->InternalLoadingProgress(5, 5);
    EXPECT_EQ(Events().back(), "progress Connect 5/5");
    EXPECT_FALSE(m_Loader->m_isConfigured);
    m_Loader->m_loadingStatus = GameLoadingStatus::None;
    Ready();
    EXPECT_TRUE(m_Loader->m_isConfigured);

    // A stored key that is not the record's id.
    game::UtilityBinding::storePlayerKey(S("pk-stored"));
    m_Game->player->game_user_id = S("pk-record");
    m_Loader->LoadGame();
    EXPECT_EQ(Events().back(), "failed None 9106");
    EXPECT_FALSE(m_Loader->get_GameStateManager()->get_GamePlayer());
    // A record without an id takes the login path whatever the keychain holds, but
    // not without a network.
    m_Game->player->game_user_id = nullptr;
    Reachability() = 0;
    m_Loader->LoadGame();
    EXPECT_EQ(Events().back(), "failed None 9105");
    Frames(30);
    EXPECT_TRUE(Records().empty());
}

TEST_F(GameLoaderTest, SessionRefusalsAndAnswersThePlayerMustDecideOn)
{
    std::string key = LogIn();
    struct Case
    {
        const char* name;
        const char* flags;  // the account's switches, or null
        const char* fault;  // a fault of the session path, or null
        bool forgeToken;    // the keychain's session token replaced
        std::string last;   // the game's last report
    };
    const Case cases[] = {
        {"another device", R"({"other_device":true})", nullptr, false, "popup 150"},
        {"state reset", R"({"other_device":false,"reset_data":1})", nullptr, false, "popup 9107"},
        {"no login record", R"({"reset_data":0})", R"({"call_data":null,"times":1})", false, "failed Connect -1"},
        {"no configuration", nullptr, R"({"config_data":{"_id":1},"call_data":{"x":1},"times":1})", false,
         "failed Connect -1"},
        {"wrong session token", nullptr, nullptr, true, "failed Connect 28"},
    };
    std::string session = objrt::ToUtf8(game::UtilityBinding::getSessionToken(S(key)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.flags)
        {
            ASSERT_TRUE(m_Server->SetAccountFlags(key, c.flags));
        }
        if (c.fault)
        {
            ASSERT_TRUE(m_Server->SetFault("base/player/session/", c.fault));
        }
        if (c.forgeToken)
            game::UtilityBinding::storeSessionToken(S(key), S(std::string(48, 'a')));
        Reload();
        ASSERT_TRUE(UntilEvent(c.last));
        Frames(5);
        EXPECT_EQ(Events().back(), c.last);
        EXPECT_EQ(m_Loader->get_CurrentLoadingStatus(), GameLoadingStatus::Connect);
    }
    // The right token again: retry in Connect asks for the session only.
    game::UtilityBinding::storeSessionToken(S(key), S(session));
    size_t before = Records().size();
    Events().clear();
    m_Loader->retry();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    EXPECT_EQ(Paths().size(), before + 1);
    EXPECT_EQ(Paths().back(), "/base/player/session/");
}

TEST_F(GameLoaderTest, RetryInLoginAsksForTheTimeAgain)
{
    ASSERT_TRUE(m_Server->SetFault("base/player/login/", R"({"status_no":5,"times":1})"));
    Ready();
    m_Loader->LoadGame();
    ASSERT_TRUE(UntilEvent("failed Login 5"));
    EXPECT_EQ(m_Loader->get_CurrentLoadingStatus(), GameLoadingStatus::Login);
    m_Loader->retry();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/base/time/", "/base/player/login/", "/base/time/",
                                                 "/base/player/login/", "/base/player/session/"}));
}

TEST_F(GameLoaderTest, LiveVersionChecksOfTheSessionStep)
{
    // The HTTP task itself stops the queue for any newer live version, so the
    // step is given its answer directly.
    struct Case
    {
        const char* bundle;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"1.1.9", {"popup 9104", "progress Fetched_User_Data 3/3", "current Fetched_User_Data"}},
        {"0.9", {"popup 9103"}},
        {"1.2.0", {"progress Fetched_User_Data 3/3", "current Fetched_User_Data"}},
        {"1.2", {"progress Fetched_User_Data 3/3", "current Fetched_User_Data"}},
    };
    Ready();
    m_Loader->get_GameStateManager()->set_GamePlayer(m_Game->player);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        // The bundle's information is read once per bundle folder.
        std::filesystem::path folder = std::filesystem::path(m_Bundle.Path()) / c.bundle;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Info.json") << R"({"CFBundleVersion": ")" << c.bundle << R"("})";
        plat::Bundle::Main().SetPath(folder.string());
        ASSERT_EQ(objrt::ToUtf8(game::UtilityBinding::getBundleVersion()), c.bundle);
        auto answer = objrt::New<UlviBase::HttpResponse>();
        answer->status_data = objrt::New<UlviBase::ResponseStatus>(StatusCode::SUCCESS, String::Empty());
        answer->call_data = S(R"({"player_key":"pk-1","server_identifier":"local"})");
        answer->config_data = objrt::New<game::ConfigData>();
        answer->config_data->live_version = S("1.2");
        Events().clear();
        m_Loader->m_loadingStatus = GameLoadingStatus::Connect;
        m_Loader->OnSessionAnswer(answer);
        EXPECT_EQ(Events(), c.events);
    }
    // Master data that did not load.
    m_Loader->get_MetaDataManager().As<ReadyMetaManager>()->notLoaded = true;
    auto answer = objrt::New<UlviBase::HttpResponse>();
    answer->status_data = objrt::New<UlviBase::ResponseStatus>(StatusCode::SUCCESS, String::Empty());
    answer->call_data = S(R"({"player_key":"pk-1"})");
    answer->config_data = objrt::New<game::ConfigData>();
    Events().clear();
    m_Loader->m_loadingStatus = GameLoadingStatus::Connect;
    m_Loader->OnSessionAnswer(answer);
    EXPECT_EQ(Events(), (std::vector<std::string>{"failed Connect 9102"}));
}

TEST_F(GameLoaderTest, ARestoreOfAnotherAccountReportsItAndStillReloads)
{
    std::string key = LogIn();
    int done = 0, failed = 0;
    objrt::AddHandler(GameLoader::S().OnRestoreGameStateDone, objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++done; }));
    objrt::AddHandler(GameLoader::S().OnRestoreGameStateFail, objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++failed; }));

    m_Loader->RestoreGameStateRequestCompleted(false);
    EXPECT_EQ(Events().back(), "failed Fetched_User_Data 9101");
    EXPECT_EQ(failed, 1);

    // The restored record names another account.
    auto restored = objrt::New<UlviBase::Player>();
    restored->game_user_id = S("pk-other");
    m_Game->player = restored;
    Events().clear();
    m_Loader->RestoreGameStateRequestCompleted(true);
    EXPECT_EQ(Events().front(), "failed Fetched_User_Data 9101");
    EXPECT_EQ(done, 1);
    // The reload runs with the handler's record: its id is not the stored key.
    EXPECT_EQ(Events().back(), "failed None 9106");

    // The same account: the saver takes the restored record and the load runs.
    auto same = objrt::New<UlviBase::Player>();
    same->game_user_id = S(key);
    m_Game->player = same;
    Events().clear();
    m_Loader->RestoreGameStateRequestCompleted(true);
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    EXPECT_EQ(m_Loader->get_GameStateManager()->get_GamePlayer(), same);
    EXPECT_EQ(done, 2);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game_test::ReadyMetaManager, "GameTests", "ReadyMetaManager")
{
    using T = game_test::ReadyMetaManager;
    c.Field("notLoaded", &T::notLoaded);
    c.Ctor<void()>(&T::ctor);
    c.Method("IsMetaDataLoaded", &T::IsMetaDataLoaded, Public | Virtual);
}

OBJRT_REGISTER(game_test::RecordingGame, "GameTests", "RecordingGame")
{
    using T = game_test::RecordingGame;
    c.Implements<UlviBase::IGameLoader>();
    c.Implements<UlviBase::IGameState>();
    c.Field("player", &T::player);
    c.Field("noHandler", &T::noHandler);
    c.Field("baseUrl", &T::baseUrl);
    c.Ctor<void()>(&T::ctor);
    c.Method("CurrentProgress", &T::CurrentProgress, Public | Virtual);
    c.Method("LoadingFailed", &T::LoadingFailed, Public | Virtual);
    c.Method("GetGamePlayerHandler", &T::GetGamePlayerHandler, Public | Virtual);
    c.Method("GetPlayer", &T::GetPlayer, Public | Virtual);
    c.Method("GetClientAppKey", &T::GetClientAppKey, Public | Virtual);
    c.Method("GetGameServerClientId", &T::GetGameServerClientId, Public | Virtual);
    c.Method("GetLogType", &T::GetLogType, Public | Virtual);
    c.Method("GetGameServerBaseUrl", &T::GetGameServerBaseUrl, Public | Virtual);
    c.Method("GetGameMetaManager", &T::GetGameMetaManager, Public | Virtual);
    c.Method("StartGame", &T::StartGame, Public | Virtual);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Virtual);
    c.Method("ShowPopup", &T::ShowPopup, Public | Virtual);
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual);
}

namespace game_test
{
// The language of the localized texts: the player's choice, else the phone's when
// the server enables it; a session answer applies it while none is applied yet.
TEST_F(GameLoaderTest, ASessionAppliesTheLanguageWhileNoneIsApplied)
{
    plat::DeviceProfile profile = plat::CurrentProfile();
    struct Case
    {
        const char* phone;
        const char* enabled;
        bool applied;
        const char* code;
        int32_t id;
    };
    const Case cases[] = {
        {"ja", "EN;JP", true, "JP", 1},
        {"pt", "EN,PR", true, "PR", 3},
        {"fr", "EN", false, "EN", 0},
        {"es", "ES,FR", true, "ES", 8},
    };
    Ref<game::SqlText> texts = UlviBase::Service::Get<game::SqlText>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phone);
        game::SqlText::Statics::Init(game::SqlText::S());
        texts->m_bInit = false;
        plat::DeviceProfile phone = profile;
        phone.languages = {c.phone};
        plat::SetCurrentProfile(phone);
        VantaEngine::PlayerPrefs::SetString(S("language_enable"), S(c.enabled));
        texts->LoadLanguageSetting();
        EXPECT_EQ(texts->IsInit(), c.applied);
        EXPECT_EQ(objrt::ToUtf8(game::SqlText::get_LangEnum()), c.code);
        EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), c.id);
    }
    plat::SetCurrentProfile(profile);
    VantaEngine::PlayerPrefs::DeleteKey(S("language_enable"));
    game::SqlText::Statics::Init(game::SqlText::S());
    texts->m_bInit = false;

    // The server enables "en" only: the phone's English is not listed in capitals,
    // so nothing is applied.
    LogIn();
    EXPECT_EQ(objrt::ToUtf8(VantaEngine::PlayerPrefs::GetString(S("language_enable"))), "en");
    EXPECT_FALSE(texts->IsInit());
    // A choice stored since is applied by the next session answer...
    VantaEngine::PlayerPrefs::SetInt(S("language"), 2);
    Reload();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    EXPECT_TRUE(texts->IsInit());
    EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), 2);
    EXPECT_EQ(objrt::ToUtf8(game::SqlText::get_LangEnum()), "FR");
    // ...and once applied, a session answer leaves it alone.
    VantaEngine::PlayerPrefs::SetInt(S("language"), 8);
    Reload();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), 2);
    VantaEngine::PlayerPrefs::DeleteKey(S("language"));
}
}
