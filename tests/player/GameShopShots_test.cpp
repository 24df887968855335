// The gem shop in the game bundle as a new user would reach it: past the tutorial, the
// status bar's gem "+" opens the shop with the two packs the store knows and the VIP
// panel, a card opens its confirmation and Buy pays through the store stand-in; the
// server credits the purchase once, with the VIP bonus the confirmation showed, and the
// gems bought move the VIP bar.
#include "tests/player/GameBundleShotsSupport.h"

#include <algorithm>
#include <fstream>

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
    ASSERT_EQ(RunWithStore("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 tap 367 14\n+240 screenshot shop.png\n"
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
    const uint8_t* before = shots[0].AtRoot(-170, -130);
    const uint8_t* after = shots[2].AtRoot(-170, -130);
    const uint8_t* end = shots[2].AtRoot(-70, -130);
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
