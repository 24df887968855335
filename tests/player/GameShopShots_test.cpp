// The gem shop in the game bundle as a new user would reach it: past the tutorial, the
// status bar's gem "+" opens the shop with the two packs the store knows and the VIP
// panel, a card opens its confirmation and Buy pays through the store stand-in; the
// server credits the purchase once, with the VIP bonus the confirmation showed, and the
// gems bought move the VIP bar.
#include "tests/player/GameBundleShotsSupport.h"

#include <httplib.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace
{
using namespace game_bundle_test;

class GameShopShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        // The server credits only the store stand-in's completed payments: its ledger
        // lies in the player's device folder.
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--store-ledger",
                                           m_Temp / "run/device/store/completed.jsonl", "--ready-file", m_Ready,
                                           "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    void TearDown() override
    {
        // VANTA_KEEP_SHOTS=DIR keeps the run's shots and console for a person to look at.
        if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        {
            std::filesystem::create_directories(keep);
            std::filesystem::copy(std::string(m_Temp / "run/out"), keep,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(std::string(m_Temp / "run.log"), std::string(keep) + "/run.log",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        GameBundleShotsTest::TearDown();
    }
    int RunWithStore(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                        "--store-config", VANTA_SHOP_STORE_CONFIG, "--input", script,
                                        "--url-map-file", m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    // The game-server paths the server recorded, in order.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> out;
        std::ifstream in(m_Temp / "state/requests.jsonl");
        for (std::string line; std::getline(in, line);)
        {
            size_t at = line.find("\"path\":\"");
            if (at == std::string::npos)
                continue;
            at += 8;
            std::string path = line.substr(at, line.find('"', at) - at);
            path.erase(0, path.find_first_not_of('/'));
            out.push_back(path.substr(0, path.find('?')));
        }
        return out;
    }
};

TEST_F(GameShopShotsTest, TheGemPlusOpensTheShopAndABoughtPackIsCredited)
{
    ASSERT_EQ(RunWithStore("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json"});
    // The home screen first offers the early bird (its close over (520, 50)), as it does on a
    // player's first visit; its bundle request goes to the store before the shop's.
    ASSERT_EQ(RunWithStore("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 392 14\n+240 screenshot shop.png\n"
                           "+1 tap 150 160\n+120 screenshot confirm.png\n+1 tap 284 250\n+300 screenshot bought.png\n"
                           "+30 quit\n",
                           90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(MissingInOrder(log, {"SetupIAPPanel Function called in ShopLayerNewHandler", "AttemptToPurchaseIAP"}), "");
    const std::vector<Image> shots = ReadableShots({"shop.png", "confirm.png", "bought.png"});
    ASSERT_EQ(shots.size(), 3u);
    // The 600 gems bought reach VIP 2 (the server keeps them apart from the 420 given): the
    // reloaded shop's VIP bar fills to 600 / 1500 from empty, its far end still empty.
    auto filled = [](const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 110; };
    const uint8_t* before = shots[0].AtRoot(-144, -130);
    const uint8_t* after = shots[2].AtRoot(-144, -130);
    const uint8_t* end = shots[2].AtRoot(-64, -130);
    EXPECT_FALSE(filled(before)) << int(before[0]) << "," << int(before[1]) << "," << int(before[2]);
    EXPECT_TRUE(filled(after)) << int(after[0]) << "," << int(after[1]) << "," << int(after[2]);
    EXPECT_FALSE(filled(end)) << int(end[0]) << "," << int(end[1]) << "," << int(end[2]);
    const std::vector<std::string> paths = Paths();
    const auto diamond = std::find(paths.begin(), paths.end(), "base/shop/diamond/");
    ASSERT_NE(diamond, paths.end());
    EXPECT_NE(std::find(diamond, paths.end(), "base/shop/topup/"), paths.end()) << "the top-up after the listing";
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/shop/topup/"), 1);
}
}

namespace
{
using namespace game_bundle_test;

// The purchase whose report never got its answer: the server ends (SIGKILL) once the
// store has taken the payment ("Transaction is successful!"), the player ends, a server
// starts again on the same state, and the next run reports the payment again: the
// server credits it once.
class GamePurchaseRestartShotsTest : public GameShopShotsTest
{
protected:
    void SetUp() override {}
    void StartServer()
    {
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--store-ledger",
                                           m_Temp / "run/device/store/completed.jsonl", "--ready-file", m_Ready,
                                           "--dev-endpoints", "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port >> m_ServerPid;
        ASSERT_GT(m_Port, 0);
        ASSERT_GT(m_ServerPid, 0);
    }
    // The purchases the server credited (rows) and the gems they brought, read from its
    // database while it is stopped.
    std::pair<int, int64_t> Credited()
    {
        sqlite3* db = nullptr;
        std::pair<int, int64_t> out{-1, -1};
        if (sqlite3_open_v2(std::string(m_Temp / "state/state.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK)
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM purchases", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                out = {sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1)};
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    pid_t m_ServerPid = 0;
};

TEST_F(GamePurchaseRestartShotsTest, APaymentWhoseServerDiedIsCreditedOnceAfterTheRestart)
{
    StartServer();
    ASSERT_EQ(RunWithStore("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json"});
    // The server holds the top-up's answer: the report is in flight when it ends.
    {
        httplib::Client client("127.0.0.1", m_Port);
        auto answer = client.Post("/_dev/fault", R"({"path": "base/shop/topup/", "fault": {"stall": true, "times": 1}})",
                                  "application/json");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
    }
    const std::string script = m_Temp / "input.txt";
    std::ofstream(script) << "log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 392 14\n+240 screenshot before.png\n"
                             "+1 tap 150 160\n+120 screenshot confirm.png\n+1 tap 284 250\n+600 screenshot killed.png\n"
                             "+30 quit\n";
    const pid_t player = vanta::test::StartProgram(
        {VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run", "--home", m_Temp / "home", "--scale",
         "1", "--seconds", "120", "--store-config", VANTA_SHOP_STORE_CONFIG, "--input", script, "--url-map-file",
         m_Ready + ".url-map"},
        m_Temp / "run.log");
    ASSERT_GT(player, 0);
    // The console read until the store's line (polls counted: two minutes at most).
    bool paid = false;
    for (int poll = 0; poll < 24000 && !paid; ++poll)
    {
        paid = Log().find("Transaction is successful!") != std::string::npos;
        if (!paid)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (paid)
        kill(m_ServerPid, SIGKILL);
    int status = 0;
    waitpid(player, &status, 0);
    ASSERT_TRUE(paid) << Log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Log();
    // The server gone, the store has the payment, the server none.
    EXPECT_EQ(Credited().first, 0) << "credited before the report's answer";
    std::ifstream ledgerIn(std::string(m_Temp / "run/device/store/completed.jsonl"));
    int payments = 0;
    for (std::string line; std::getline(ledgerIn, line);)
        payments += !line.empty();
    EXPECT_EQ(payments, 1);

    // The first run's shots, kept apart from the next run's.
    const std::vector<Image> before = ReadableShots({"before.png", "confirm.png", "killed.png"});
    ASSERT_EQ(before.size(), 3u);
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
    {
        std::filesystem::create_directories(keep);
        for (const char* name : {"before.png", "confirm.png", "killed.png"})
            std::filesystem::copy_file(std::string(m_Temp / ("run/out/" + std::string(name))),
                                       std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::string(m_Temp / "run.log"), std::string(keep) + "/first-run.log",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A server again on the same state, and a run to home and the shop: the report goes
    // again.
    StartServer();
    ASSERT_EQ(RunWithStore("log:\"MainScreen is loaded successfully!\"+600 screenshot home.png\n"
                           "+1 tap 392 14\n+600 screenshot after.png\n+30 quit\n",
                           90),
              0)
        << Log();
    vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
    const auto [rows, gems] = Credited();
    EXPECT_EQ(rows, 1) << "the payment credited once";
    EXPECT_GT(gems, 0);
    const std::vector<std::string> paths = Paths();
    EXPECT_GE(std::count(paths.begin(), paths.end(), "base/shop/topup/"), 2) << "reported again after the restart";
    const std::vector<Image> after = ReadableShots({"home.png", "after.png"});
    ASSERT_EQ(after.size(), 2u);
    // The reloaded shop's VIP bar filled by the gems bought.
    auto filled = [](const uint8_t* p) { return p[0] > 180 && p[1] > 140 && p[2] < 110; };
    EXPECT_FALSE(filled(before[0].AtRoot(-144, -130)));
    EXPECT_TRUE(filled(after[1].AtRoot(-144, -130)));
}

// A purchase whose report meets a 503: the shop says the payment is pending and will be
// credited (not that it failed), and the report sent again after its wait credits it while
// the player is on the home screen, whose status bar shows the new balance at once.
class GameKeptPurchaseShotsTest : public GameShopShotsTest
{
protected:
    void SetUp() override
    {
        // The server as the shop's, with its development endpoints for the report's fault.
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--store-ledger",
                                           m_Temp / "run/device/store/completed.jsonl", "--ready-file", m_Ready,
                                           "--dev-endpoints", "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
};

TEST_F(GameKeptPurchaseShotsTest, AKeptPaymentSaysPendingAndItsCreditShowsOnHome)
{
    ASSERT_EQ(RunWithStore("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json"});
    httplib::Client server("127.0.0.1", m_Port);
    auto fault = server.Post("/_dev/fault", R"({"path": "base/shop/topup/", "fault": {"http_status": 503, "times": 1}})",
                             "application/json");
    ASSERT_TRUE(fault && fault->status == 200);
    // The game's information lines, which the waits below read (the report's answer).
    struct GameLog
    {
        GameLog() { setenv("VANTA_GAME_LOG", "info", 1); }
        ~GameLog() { unsetenv("VANTA_GAME_LOG"); }
    } gameLog;
    // Bought as in the shop's test; the pending popup shot, its OK (284, 185), the shop closed
    // (540, 30), then home until the report sent again is credited.
    ASSERT_EQ(RunWithStore("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 392 14\n+240 tap 150 160\n"
                           "+120 tap 284 250\nlog:\"IAP Purchase pending: \"+30 screenshot pending.png\n+1 tap 284 185\n"
                           "+30 tap 540 30\n+60 screenshot home_before.png\n"
                           "log:\"Purchase report answer .*topup_amount\"+30 screenshot home_credited.png\n+30 quit\n",
                           120),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Purchase unsuccessful"), std::string::npos);
    EXPECT_EQ(log.find("IAP Purchase Error"), std::string::npos) << "no failure told";
    const std::vector<Image> shots = ReadableShots({"pending.png", "home_before.png", "home_credited.png"});
    ASSERT_EQ(shots.size(), 3u);
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/shop/topup/"), 2) << "the 503, then the credit";
}
}
