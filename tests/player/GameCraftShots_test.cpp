// Crafting in the game bundle as a new user would reach it: the village player opens the
// village from the home screen, then the blacksmith; the first recipe's craft button opens
// the craft popup and its confirmation makes one equipment for gold and materials, kept in
// the saved state. A recipe short of a material opens the popup that leads to the stages
// dropping it, and an unlocked stage there leads home to its dungeon confirmation.
#include "tests/player/GameBundleShotsSupport.h"

#include "tests/support/Regex.h"

namespace
{
using namespace game_bundle_test;

class GameCraftShotsTest : public GameBundleShotsTest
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
    static long long Number(const std::string& state, const std::string& pattern)
    {
        std::vector<std::string> m;
        return vanta::test::Regex(pattern).Search(state, &m) ? std::stoll(m[1]) : -1;
    }
    static long long Gold(const std::string& state) { return Number(state, "\"resource1\":\\s*(\\d+)"); }
    // The amount of equipment 4903 held.
    static long long Charms(const std::string& state)
    {
        return Number(state, "\"equipment_inventory\":\\{.*?\"4903\":\\{[^}]*\"amt\":\\s*(\\d+)");
    }
};

TEST_F(GameCraftShotsTest, TheBlacksmithCraftsTheFirstRecipeForGoldAndMaterials)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/village.json"});
    const std::string before = StateJson();
    ASSERT_EQ(Gold(before), 50000) << before;
    const long long charms = std::max(0LL, Charms(before));
    // The home screen first offers the early bird; the village button lies under it until
    // it closes.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n"
                  "+240 tap 120 150\n+240 screenshot smith.png\n+1 tap 470 270\n+120 screenshot popup.png\n"
                  "+1 tap 340 250\n+240 screenshot crafted.png\n+1 lifecycle background\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"smith.png", "popup.png", "crafted.png"});
    const std::string after = StateJson();
    EXPECT_EQ(Gold(after), 50000 - 400) << after;
    EXPECT_EQ(Charms(after), charms + 1) << after;
}

TEST_F(GameCraftShotsTest, AShortMaterialLeadsToTheStagesThatDropIt)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/village.json"});
    // The ring (the second recipe) asks twenty herbs of the twelve held: its craft button opens
    // the short-material popup; the herb's cell opens the stages that drop it beside it.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n"
                  "+240 tap 120 150\n+240 tap 250 90\n+30 tap 470 270\n+60 screenshot hotlink.png\n"
                  "+1 tap 284 180\n+60 screenshot howtoget.png\n+1 tap 414 180\n+360 screenshot stage.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"hotlink.png", "howtoget.png", "stage.png"});
}

TEST_F(GameCraftShotsTest, AMaterialOfManyStagesScrollsThroughThemAll)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/village.json"});
    // The charm crafted once, its next craft lacks the ring it takes (the first cell): the popup
    // shows it and the ore (the second cell), which drops in 22 stages. A drag on the stage rows
    // scrolls them; four more reach the last.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n"
                  "+240 tap 120 150\n+240 tap 470 270\n+120 tap 340 250\n+240 tap 470 270\n+60 tap 329 180\n"
                  "+60 screenshot ore.png\n+1 drag 414 230 414 120 30\n+120 screenshot ore_dragged.png\n"
                  "+1 drag 414 230 414 50 20\n+40 drag 414 230 414 50 20\n+40 drag 414 230 414 50 20\n"
                  "+40 drag 414 230 414 50 20\n+200 screenshot ore_end.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"ore.png", "ore_dragged.png", "ore_end.png"});
}
}
