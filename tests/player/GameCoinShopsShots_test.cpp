// The coin shops in the game bundle as a new user would reach them. The merchant: past the
// tutorial with 20,000 gold, the home's shop door opens the merchant with the server's listing
// by price, the first cell opens its confirmation and yes buys it; the gold goes on the device,
// the server marks it. The arena shop: the arena menu's shop button, a purchase paid in arena
// coins by the server. The peddler: a saved peddler stay shows the home's peddler button, which
// opens the peddler's notice ("Coming Soon!").
#include "tests/player/GameBundleShotsSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameCoinShopsShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file", m_Ready,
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
    int RunShop(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                        "--max-wall-seconds", "900", "--input", script,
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

TEST_F(GameCoinShopsShotsTest, TheShopDoorOpensTheMerchantAndABoughtEntryCostsGold)
{
    ASSERT_EQ(RunShop("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/shops.json"});
    const std::string before = StateJson();
    // The home screen first offers the early bird (its close over (520, 50)).
    ASSERT_EQ(RunShop("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 360 290\n+240 screenshot merchant.png\n"
                      "+1 tap 150 130\n+120 screenshot confirm.png\n+1 tap 200 250\n+240 screenshot bought.png\n"
                      "+1 lifecycle background\n+30 quit\n",
                      90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"merchant.png", "confirm.png", "bought.png"});
    const std::vector<std::string> paths = Paths();
    const auto main = std::find(paths.begin(), paths.end(), "base/shop_peddler/main/");
    ASSERT_NE(main, paths.end());
    EXPECT_NE(std::find(main, paths.end(), "base/shop_peddler/buy/"), paths.end()) << "the purchase after the listing";
    std::ifstream record(m_Temp / "state/requests.jsonl");
    const std::string requests((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_NE(requests.find("\"shop_type\":3"), std::string::npos) << "the merchant asks for shop type 3";
    // The highest price, 1,200 gold, left the saved state with 18,800.
    EXPECT_NE(before.find("20000"), std::string::npos);
    EXPECT_NE(StateJson().find("18800"), std::string::npos) << StateJson();
}

TEST_F(GameCoinShopsShotsTest, TheArenaMenusShopButtonOpensTheArenaShopAndABoughtEntryCostsArenaCoins)
{
    ASSERT_EQ(RunShop("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/arena_menu.json"});
    const std::string before = StateJson();
    // The home's arena door, then the menu's shop button; the first cell costs 100 coins.
    ASSERT_EQ(RunShop("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+180 tap 520 290\n"
                      "log:\"PVPArenaScene is loaded successfully!\"+300 tap 200 290\n+240 screenshot arena_shop.png\n"
                      "+1 tap 150 130\n+120 screenshot arena_confirm.png\n+1 tap 200 250\n+240 screenshot arena_bought.png\n"
                      "+1 lifecycle background\n+30 quit\n",
                      150),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"arena_shop.png", "arena_confirm.png", "arena_bought.png"});
    const std::vector<std::string> paths = Paths();
    const auto main = std::find(paths.begin(), paths.end(), "base/arena/shop_main/");
    ASSERT_NE(main, paths.end());
    EXPECT_NE(std::find(main, paths.end(), "base/arena/shop_purchase/"), paths.end()) << "the purchase after the listing";
    std::ifstream record(m_Temp / "state/requests.jsonl");
    const std::string requests((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_NE(requests.find("\"shop_slot_id\":1"), std::string::npos) << "the first cell is slot 1";
    EXPECT_NE(StateJson(), before) << "the goods and the coins saved";
}

TEST_F(GameCoinShopsShotsTest, ASavedPeddlerStayShowsThePeddlersButtonWhoseNoticeIsComingSoon)
{
    ASSERT_EQ(RunShop("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", 30), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/peddler.json"});
    // The peddler's button (110, 260) beside the calendar opens the peddler's notice.
    // The home first offers the early bird (its close at (520, 50)); the news stay closed.
    // The screens' lines are the game log's.
    setenv("VANTA_GAME_LOG", "info", 1);
    const int ran = RunShop("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+270 screenshot peddler_home.png\n"
                            "+1 tap 110 260\nlog:\"Screen General_InfoPopup:\"+60 screenshot peddler.png\n+30 quit\n",
                            90);
    unsetenv("VANTA_GAME_LOG");
    ASSERT_EQ(ran, 0) << Log();
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        std::filesystem::copy_file(std::string(m_Temp / "run/out/peddler.png"), std::filesystem::path(keep) / "peddler.png",
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"peddler_home.png", "peddler.png"});
    const size_t notice = log.find("Screen General_InfoPopup:");
    ASSERT_NE(notice, std::string::npos) << log;
    const std::string line = log.substr(notice, log.find('\n', notice) - notice);
    EXPECT_NE(line.find("Shop Peddler"), std::string::npos) << line;
    EXPECT_NE(line.find("Coming Soon!"), std::string::npos) << line;
    EXPECT_EQ(log.find("Screen ShopPeddlerLayer"), std::string::npos) << "no peddler's layer";
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "base/shop_peddler/buy/"), paths.end());
}
}
