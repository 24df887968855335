// The game server's own operations, the daily-login check and the peddler's offer
// against the development server, on the virtual clock: what each request carries
// as the server records it, and what the answers leave in the player's state.
#include "System/DateTime.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/online/GameServerService.h"
#include "game/ui/ConnectionRetry.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <functional>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using game::GameServerService;
using UlviBase::HttpTask;

constexpr double kStart = 1767225600;  // 2026-01-01 00:00:00 UTC
int64_t StartClock()
{
    // Ticks are tenths of a microsecond, hence the factor of ten million. The product,
    // 17672256000000000, is even and below 2^54, so the double holds it exactly and the cast loses
    // nothing. The function returns the same instant on each call: stepping frames doesn't move
    // this clock, which is what lets a test compare a remaining time exactly.
    return static_cast<int64_t>(kStart * 10000000.0) + System::DateTime::UnixEpochTicks;
}

// Puts a game::GamePlayer with its default state in place of the plain player the base fixture
// installs, because the operations and the daily-login check work on the game's own player type.
// Tests start a request through Game(), step frames until the server has recorded it, then read
// the outcome from Records(), Callbacks() or the player's keyed data through Other().
class GameServerTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before m_Loader is used.
        if (HasFatalFailure())
            return;
        objrt::time::SetClock(&StartClock);
        ::D::S().s_enabled = true;
        // The fixture's own player lives in native memory: a handle keeps it.
        m_KeepPlayer = objrt::Handle<UlviBase::Player>(m_GamePlayer);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // The defaults are filled in before the player is handed to the manager, so nothing that
        // asks the manager for its player sees it half set up.
        player->RunDefaultStateScript();
        m_Loader->m_gameStateManager->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // The clock is a process-wide hook. Left in place it would freeze the time of tests that
        // run later.
        objrt::time::SetClock(nullptr);
        // TearDown also runs after a SetUp that stopped early, when m_Loader may still be null.
        if (m_Loader)
            m_Loader->m_gameStateManager->set_GamePlayer(m_GamePlayer);
        // Released only after the manager has the fixture's player back, so that the player is
        // held without a gap. The base TearDown follows, since it drops the roots and runs the
        // final collections.
        m_KeepPlayer.Reset();
        ServerFixture::TearDown();
    }
    Ref<GameServerService> Game() { return UlviBase::Service::Get<GameServerService>(); }
    Ref<game::GamePlayer> Player() { return game::GameUtility::GetGamePlayer(); }
    // Gives null when the player has no entry under the key. The tests use that to tell "never
    // written" from a stored false or zero, and unbox only where an entry must exist.
    Ref<System::Object> Other(const char* key) { return Player()->GetOtherData(String::NewUtf8(key)); }
    // Runs the daily-login check to its end.
    void CheckDailyLogin()
    {
        Ref<VantaEngine::Coroutine> run = Game()->StartCoroutine(Game()->CheckDailyLogin());
        (void)run;
        // Waits for the request to reach the server, at most 400 frames. Running out isn't
        // reported here; the caller's checks on the player's state or the log show it. With
        // m_Expected at 0 the loop is skipped.
        for (int i = 0; i < 400 && Records().size() < m_Expected; ++i)
        {
            // The server answers in real time while the game's clock stands still, so each frame
            // gives the transfer a real millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        // A recorded request only proves that the server received it. These further frames let the
        // answer come back and the coroutine act on it. They also run when no request is expected,
        // giving an unwanted one time to show up.
        for (int i = 0; i < 120; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
    // The total number of requests recorded since the test began, not the number for the next
    // check. A test raises it before each further check: left at 1 for a second one, the wait
    // would be met at once by the first record.
    size_t m_Expected = 1;
    objrt::Handle<UlviBase::Player> m_KeepPlayer;
};

// One row of the operation table: how to start the request and what the server should then have
// recorded.
struct Operation
{
    const char* name;
    // Returns the queued task, or null when there is no network. The action is the callback that
    // receives the answer.
    std::function<Ref<HttpTask>(GameServerService&, Ref<UlviAction>)> call;
    // Compared character for character, leading slashes included, with the recorded path up to its
    // checksum.
    const char* path;
    const char* params;  // the "UB_API_PARAMS" block; null: none
};

// A parameter set with a single entry. The dictionary holds objects, so the number is boxed;
// Params("id", 9) is expected on the wire as {"id":9}.
Ref<UlviBase::Dict> Params(const char* key, int32_t value)
{
    auto set = objrt::New<UlviBase::Dict>();
    set->Add(String::NewUtf8(key), objrt::Box(value));
    return set;
}

std::vector<Operation> Operations()
{
    using G = GameServerService;
    using A = Ref<UlviAction>;
    // The tag passed by each row is its position counted from 1, and the test derives the expected
    // tag from the index. A row inserted in the middle therefore means renumbering those below it.
    // The tag isn't always the first argument: GetArenaBattleLogs takes the log type 2 before its
    // tag 17. GetShopBundleData is given no payment type, yet its request must carry payment_type
    // 1.
    return {
        {"GetDailyLoginData", [](G& g, A a) { return g.GetDailyLoginData(1, a); }, "/base/daily_login/main/?", nullptr},
        {"ClaimDailyLoginReward", [](G& g, A a) { return g.ClaimDailyLoginReward(2, a); },
         "/base/daily_login/main_claim/?", nullptr},
        {"GetEarlyBirdBundle", [](G& g, A a) { return g.GetEarlyBirdBundle(3, a); }, "/base/bundle/early/?", nullptr},
        {"GetShopBundleData", [](G& g, A a) { return g.GetShopBundleData(4, a); }, "/base/shop/bundle/?",
         R"({"payment_type":1})"},
        {"GetServerNewsData", [](G& g, A a) { return g.GetServerNewsData(5, a); }, "/base/news/listing/?", nullptr},
        {"GetServerAchievementData", [](G& g, A a) { return g.GetServerAchievementData(6, a); },
         "/base/achievement/main/?", nullptr},
        {"ClaimAchievement", [](G& g, A a) { return g.ClaimAchievement(Params("id", 9), 7, a); },
         "//base/achievement/update/?", R"({"id":9})"},
        {"EnterMainArena", [](G& g, A a) { return g.EnterMainArena(Params("formation", 1), 8, a); },
         "/base/arena/main/?", R"({"formation":1})"},
        {"EnterArena", [](G& g, A a) { return g.EnterArena(9, a); }, "/base/arena/get_arena_matching/?", nullptr},
        {"UpdateArenaFormation", [](G& g, A a) { return g.UpdateArenaFormation(Params("leader", 3), 10, a); },
         "/base/arena/update_formation/?", R"({"leader":3})"},
        {"StartPVPBattle", [](G& g, A a) { return g.StartPVPBattle(11, String::NewUtf8("pk-7"), a); },
         "/base/arena/start_battle/?", R"({"opponent_key":"pk-7"})"},
        {"EndPVPBattle", [](G& g, A a) { return g.EndPVPBattle(Params("win", 1), 12, a); },
         "/base/arena/end_battle/?", R"({"win":1})"},
        {"GetPVPRecord", [](G& g, A a) { return g.GetPVPRecord(13, a); }, "/base/arena/record/?", nullptr},
        {"GetArenaFriendRanking", [](G& g, A a) { return g.GetArenaFriendRanking(14, a); },
         "/base/arena/get_arena_friends_ranking/?", nullptr},
        {"GetArenaOverallRanking", [](G& g, A a) { return g.GetArenaOverallRanking(15, a); },
         "/base/arena/get_arena_overall_ranking/?", nullptr},
        {"GetArenaRankingRewardList", [](G& g, A a) { return g.GetArenaRankingRewardList(16, a); },
         "/base/arena/ranking_reward_list/?", nullptr},
        {"GetArenaBattleLogs", [](G& g, A a) { return g.GetArenaBattleLogs(2, 17, a); }, "//base/arena/battle_log/?",
         R"({"arena_battle_log_type":2})"},
        {"GetPVPShopData", [](G& g, A a) { return g.GetPVPShopData(18, a); }, "//base/arena/shop_main/?", nullptr},
        {"BuyPVPShopItem", [](G& g, A a) { return g.BuyPVPShopItem(19, 5, 2, a); }, "//base/arena/shop_purchase/?",
         R"({"shop_data_id":5,"shop_slot_id":2})"},
        {"ReplenishPVPShopData", [](G& g, A a) { return g.ReplenishPVPShopData(20, a); },
         "//base/arena/shop_replenish/?", nullptr},
    };
}

TEST_F(GameServerTest, EveryOperationSendsItsPathAndParametersInTheGameEnvelope)
{
    std::vector<Operation> table = Operations();
    // A managed list, because references kept in a std::vector's native storage would not be seen
    // by the collector while the frames run.
    auto tasks = objrt::New<System::Collections::Generic::List<Ref<HttpTask>>>();
    // All requests are queued before the first frame is stepped. The checks below pair record i,
    // task i and callback i with row i, so they also require that requests and answers keep the
    // queue's order.
    for (const Operation& o : table)
    {
        Ref<HttpTask> task = o.call(*Game(), Recorder());
        ASSERT_TRUE(task) << o.name;
        tasks->Add(task);
    }
    ASSERT_TRUE(UntilRecorded(table.size())) << Records().size();
    // The server records a request before the client has its answer, so the callbacks need a wait
    // of their own.
    ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= table.size(); }, 2000, 1));
    std::vector<std::string> records = Records();
    // The waits accept more than the expected number; this catches a request sent twice.
    ASSERT_EQ(records.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const Operation& o = table[i];
        SCOPED_TRACE(o.name);
        rapidjson::Document record = ParseJson(records[i]);
        ASSERT_TRUE(record.IsObject());
        std::string path = record["path"].GetString();
        // The checksum is cut off and the rest compared: "/base/news/listing/?&UB_CHECKSUM=..."
        // gives "/base/news/listing/?". Without a checksum, find returns npos and the whole path
        // is compared.
        EXPECT_EQ(path.substr(0, path.find("&UB_CHECKSUM=")), o.path);
        // The server refuses a battle against an account not among this one's opponents,
        // the end of a battle never started, and a claim that names no achievement list.
        const std::string name = o.name;
        EXPECT_EQ(record["status"].GetInt(), name == "StartPVPBattle"     ? 605
                                             : name == "EndPVPBattle"     ? 704
                                             : name == "ClaimAchievement" ? 16
                                                                          : 0);
        EXPECT_EQ(tasks->get_Item(static_cast<int32_t>(i))->m_serverType, UlviBase::ServerType::UlviBase);
        EXPECT_EQ(tasks->get_Item(static_cast<int32_t>(i))->m_tag, static_cast<int32_t>(i + 1));
        EXPECT_FALSE(tasks->get_Item(static_cast<int32_t>(i))->m_forceRetry);
        EXPECT_FALSE(tasks->get_Item(static_cast<int32_t>(i))->m_showError);
        EXPECT_FALSE(tasks->get_Item(static_cast<int32_t>(i))->m_WaitMeta);
        EXPECT_EQ(Callbacks()[i].tag, static_cast<int>(i + 1));
        const rapidjson::Value& body = record["body"];
        ASSERT_TRUE(body.IsObject());
        EXPECT_TRUE(body.HasMember("UB_PLAYER_INFO"));
        EXPECT_TRUE(body.HasMember("UB_FILES_VERSION"));
        EXPECT_FALSE(body["UB_DEFAULT"].HasMember("game_configs"));
        if (o.params)
        {
            ASSERT_TRUE(body.HasMember("UB_API_PARAMS"));
            // Compact keeps the document's member order, so the comparison fixes the order too:
            // shop_data_id has to come before shop_slot_id.
            EXPECT_EQ(Compact(body["UB_API_PARAMS"]), o.params);
        }
        else
        {
            EXPECT_FALSE(body.HasMember("UB_API_PARAMS"));
        }
    }
}

TEST_F(GameServerTest, WithoutNetworkNothingIsQueuedAndTheCheckWritesNothing)
{
    Reachability() = 0;
    // Each operation must return null instead of a task that would wait for the network to come
    // back.
    for (const Operation& o : Operations())
        EXPECT_FALSE(o.call(*Game(), Recorder())) << o.name;
    // No request is expected, so the check goes straight to its 120 settling frames.
    m_Expected = 0;
    CheckDailyLogin();
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Callbacks().empty());
    // The marker is absent, not false: a check that could not ask leaves no trace in the player's
    // state.
    EXPECT_FALSE(Other("HAS_LOGIN_DATA"));
}

TEST_F(GameServerTest, TheDailyLoginCheckKeepsTheServersDayAndClaim)
{
    vanta::test::LogCapture log;
    CheckDailyLogin();
    ASSERT_TRUE(Other("HAS_LOGIN_DATA"));
    EXPECT_EQ(objrt::Unbox<int32_t>(Other("daily_login_day")), 1);
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(Other("daily_login_can")));
    bool logged = false;
    for (const auto& m : log.Messages())
        logged = logged || m.text.find("Daily login json is {\"login_day\":1,\"can_login\":true}") != std::string::npos;
    EXPECT_TRUE(logged);

    // An answer without "can_login" cannot be claimed.
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/", R"({"call_data": {"login_day": 3}})"));
    m_Expected = 2;
    CheckDailyLogin();
    // The day moves from 1 to 3, and the missing "can_login" overwrites the earlier true with
    // false.
    EXPECT_EQ(objrt::Unbox<int32_t>(Other("daily_login_day")), 3);
    EXPECT_FALSE(objrt::Unbox<objrt::Bool>(Other("daily_login_can")));
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(Other("HAS_LOGIN_DATA")));

    // An answer without "login_day" writes nothing.
    Player()->ClearOtherData(String::NewUtf8("daily_login_day"));
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/", R"({"call_data": {"can_login": true}})"));
    m_Expected = 3;
    CheckDailyLogin();
    EXPECT_FALSE(Other("daily_login_day"));
    // Still the false from the second answer, although this one says true: without a day, the
    // claim isn't taken over either.
    EXPECT_FALSE(objrt::Unbox<objrt::Bool>(Other("daily_login_can")));
}

TEST_F(GameServerTest, MaintenanceOpensItsPopupAndOtherFailuresAreLogged)
{
    vanta::test::LogCapture log;
    // Counts the messages containing the text since the capture began, so a later count also
    // covers the earlier checks of the test.
    auto logged = [&](const std::string& text) {
        int count = 0;
        for (const auto& m : log.Messages())
            count += m.text.find(text) != std::string::npos;
        return count;
    };
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/", R"({"status_no": 5})"));
    CheckDailyLogin();
    ASSERT_TRUE(popups->get_IsErrorShown());
    EXPECT_EQ(objrt::ToUtf8(popups->m_errorTitle), "UNDER_MAINTANACE_TITLE");
    EXPECT_EQ(objrt::ToUtf8(popups->m_errorMessage), "UNDER_MAINTANACE_BODY");
    EXPECT_EQ(objrt::ToUtf8(popups->m_errorButton), "OK_TEXT");
    // Maintenance is reported by the popup alone at this point, without the line that names the
    // request's address.
    EXPECT_EQ(logged("Daily login Server called failed For url"), 0);
    // While it shows, a second maintenance answer is logged.
    m_Expected = 2;
    // The fault is still in force, so this check is answered with maintenance again while the
    // first popup is open.
    CheckDailyLogin();
    EXPECT_EQ(logged("Error Message: MAINTANCE_MODE"), 1);
    // Any other failure logs the request's address.
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/", R"({"status_no": 1})"));
    m_Expected = 3;
    CheckDailyLogin();
    // One in the whole test: neither maintenance answer added such a line.
    EXPECT_EQ(logged("Daily login Server called failed For url " + Url("base/daily_login/main/?")), 1);
    EXPECT_FALSE(Other("HAS_LOGIN_DATA"));
}

// A daily-login check whose request got no answer from the game server (an HTTP error,
// a dropped connection) goes through the shared error handling like any failed answer:
// it logs the request's address and offers no retry.
class DailyLoginFailureTest : public GameServerTest
{
protected:
    void TearDown() override
    {
        // Pending retries are static state and would otherwise carry over into the next test.
        game::ConnectionRetry::Reset();
        GameServerTest::TearDown();
    }
};

TEST_F(DailyLoginFailureTest, AnUnansweredCheckLogsItsAddressAndOffersNoRetry)
{
    struct Case
    {
        const char* name;
        const char* fault;
    } cases[] = {
        {"an HTTP error", R"({"http_status": 503})"},
        {"an HTTP error with its code", R"({"http_status": 500, "http_code": 503})"},
    };
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    const std::string failed = "Daily login Server called failed For url " + Url("base/daily_login/main/?");
    for (const Case& c : cases)
    {
        // A new capture for each case, so that its count of errors starts from zero.
        vanta::test::LogCapture log;
        ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/", c.fault)) << c.name;
        CheckDailyLogin();
        // The server's records pile up across the cases: the first check waits for one request,
        // the second for two.
        ++m_Expected;
        int errors = 0;
        // The mode is a set of flags, so the error bit is tested with a mask. The address must be
        // logged as an error, exactly once.
        for (const auto& m : log.Messages())
            errors += m.text.find(failed) != std::string::npos && (m.mode & kLogScriptingError);
        EXPECT_EQ(errors, 1) << c.name;
        EXPECT_EQ(game::ConnectionRetry::Pending(), 0) << c.name;
        EXPECT_FALSE(popups->get_IsErrorShown()) << c.name;
        EXPECT_FALSE(Other("HAS_LOGIN_DATA")) << c.name;
    }
}

TEST_F(DailyLoginFailureTest, TheAnswerIsWarnedWhole)
{
    // An answer longer than any shortened log form.
    const std::string note(6000, 'n');
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main/",
                                   R"({"call_data": {"login_day": 2, "can_login": false, "note": ")" + note + R"("}})"));
    vanta::test::LogCapture log;
    CheckDailyLogin();
    int warned = 0;
    // rfind with position 0 is a prefix test. Finding the whole note followed by the closing quote
    // and brace shows that the end of the answer was logged as well.
    for (const auto& m : log.Messages())
        warned += m.text.rfind("Daily login json is {", 0) == 0 && m.text.find(note + "\"}") != std::string::npos &&
                  (m.mode & kLogScriptingWarning);
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(objrt::Unbox<int32_t>(Other("daily_login_day")), 2);
}

TEST_F(GameServerTest, ThePeddlerAsksForItsShopOnceWhileItStays)
{
    // The "et" value is kStart plus 3600, one hour after the fixed clock, which gives the exact
    // remaining time checked below.
    ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/main/",
                                   R"({"call_data": {"et": 1767229200.0, "rc": 20, "rt": 2, "hb": 0, "its": []}})"));
    Ref<game::ShopPeddlerData> peddler = Player()->shop_peddler;
    const int32_t kZornBoss = 2;
    peddler->AquireShopPeddler(kZornBoss);
    EXPECT_EQ(peddler->GetShopType(), kZornBoss);
    ASSERT_TRUE(UntilRecorded(1));
    // The record shows that the request left; the peddler is usable only once the answer has set
    // its data.
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(peddler->get_ShopPeddlerMeta()); }, 2000, 1));
    EXPECT_DOUBLE_EQ(peddler->m_floatPeddlerAcquiredTime, 1767229200.0);
    EXPECT_TRUE(peddler->IsPeddlerActive());
    EXPECT_DOUBLE_EQ(peddler->GetTimeRemaining(), 3600.0);
    // Asks for a different type while the first peddler is active. This must neither send a
    // request nor change the type.
    peddler->AquireShopPeddler(3);
    // A second request would start within these frames. A frame runs only once a transfer
    // in flight has delivered something (the fixture's gate), and the last one is waited
    // for (a minute's guard): by then the server has recorded any request sent.
    for (int i = 0; i < 60; ++i)
        Step();
    ASSERT_TRUE(StepUntil([] { return plat::net::TransfersInFlight() == 0; }, 60000, 1));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 1u);
    rapidjson::Document record = ParseJson(records[0]);
    // Only the start is compared, because the checksum follows the question mark.
    EXPECT_EQ(std::string(record["path"].GetString()).rfind("/base/shop_peddler/main/?", 0), 0u);
    // The number sent is not the one passed in: type 2 goes out as shop_type 4, while GetShopType
    // still gives 2.
    EXPECT_EQ(Compact(record["body"]["UB_API_PARAMS"]), R"({"shop_type":4})");
    EXPECT_EQ(peddler->GetShopType(), kZornBoss);
}
}
}

// Registered in a source file because the class is declared in a header, where every file that
// includes it would repeat the registration.
OBJRT_REGISTER(game_test::RecordingMetaManager, "", "RecordingMetaManager")
{
    using T = game_test::RecordingMetaManager;
    c.Field("lastPushed", &T::lastPushed);
    c.Field("pushes", &T::pushes);
    c.Field("answer", &T::answer);
    c.Ctor<void()>(&T::ctor);
}
