// The village in the game bundle as a new user would reach it: past chapter 1 with 50,000
// gold and materials, the home's village button opens the village; the mine collects,
// the item house lists the stacks and the first cell's sale brings gold; the saved state
// keeps the gold and the mine's collection time.
#include "tests/player/GameBundleShotsSupport.h"

#include "tests/support/Regex.h"

namespace
{
using namespace game_bundle_test;

class GameVillageShotsTest : public GameBundleShotsTest
{
protected:
    void TearDown() override
    {
        // VANTA_KEEP_SHOTS=DIR keeps the run's shots and console for a person to look at.
        if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        {
            std::filesystem::create_directories(keep);
            std::filesystem::copy(std::string(m_Temp / "run/out"), keep,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(std::string(m_Temp / "run.log"), std::string(keep) + "/run.log",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        GameBundleShotsTest::TearDown();
    }
    static long long Gold(const std::string& state)
    {
        std::vector<std::string> m;
        return vanta::test::Regex("\"resource1\":\\s*(\\d+)").Search(state, &m) ? std::stoll(m[1]) : -1;
    }
};

TEST_F(GameVillageShotsTest, TheVillageButtonOpensTheVillageWhoseMineCollectsAndWhoseItemHouseSells)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/village.json"});
    const std::string before = StateJson();
    ASSERT_EQ(Gold(before), 50000) << before;
    // The home screen first offers the early bird (its close over (520, 50)); the village
    // button lies under it until it closes.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n+240 screenshot village.png\n"
                  "+1 tap 100 250\n+180 screenshot collect.png\n+1 tap 320 150\n+120 screenshot items.png\n"
                  "+1 tap 150 120\n+60 tap 340 250\n+120 screenshot sold.png\n+1 lifecycle background\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The mine's drops reach the item house (a drop that misses it is removed with an error).
    EXPECT_EQ(log.find("Missed to destroy"), std::string::npos) << log;
    ReadableShots({"village.png", "collect.png", "items.png", "sold.png"});
    const std::string after = StateJson();
    EXPECT_GT(Gold(after), 50000) << after;
    // The mine (resource building 1) was collected: its collection time is set.
    std::vector<std::string> m;
    ASSERT_TRUE(vanta::test::Regex("\"res_buildings\":\\{\"1\":\\{[^}]*\"ltt\":\"([0-9.]+)\"").Search(after, &m))
        << after;
    EXPECT_GT(std::stod(m[1]), 0.0);
}
}
