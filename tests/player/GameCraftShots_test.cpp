// Crafting in the game bundle as a new user would reach it: the village player opens the
// village from the home screen, then the blacksmith; the first recipe's craft button opens
// the craft popup and its confirmation makes one equipment for gold and materials, kept in
// the saved state. A recipe short of a material says so; the material's cell opens the
// stages dropping it, and a stage there leads to it.
#include "tests/player/GameBundleShotsSupport.h"

#include "tests/support/Regex.h"

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace game_bundle_test;

class GameCraftShotsTest : public GameBundleShotsTest
{
protected:
    // With VANTA_KEEP_SHOTS naming a folder, the shots are copied there (prefixed "craft-").
    void KeepShots(std::initializer_list<const char*> names)
    {
        const char* keep = std::getenv("VANTA_KEEP_SHOTS");
        if (!keep)
            return;
        for (const char* name : names)
            std::filesystem::copy_file(std::string(m_Temp / "run/out/") + name,
                                       std::filesystem::path(keep) / (std::string("craft-") + name),
                                       std::filesystem::copy_options::overwrite_existing);
    }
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
    // The ring (the second recipe) asks twenty herbs of the twelve held: its craft button says
    // the materials are short (the information popup, OK at (284, 184)); the herb's cell (the
    // first, (132, 245)) opens the stages that drop it, and the second stage row (284, 180),
    // an unlocked stage (the first is locked), leads to that stage.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n"
                  "+240 tap 120 150\n+240 tap 250 90\n+30 tap 470 270\n+60 screenshot short.png\n"
                  "+1 tap 284 184\n+30 tap 132 245\n+60 screenshot howtoget.png\n+1 tap 284 180\n"
                  "+360 screenshot stage.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("HotLinkCraftingPopup"), std::string::npos) << "no how-to-get popup on the craft button";
    ReadableShots({"short.png", "howtoget.png", "stage.png"});
    KeepShots({"short.png", "howtoget.png", "stage.png"});
}

TEST_F(GameCraftShotsTest, AMaterialOfManyStagesListsThemWhereItDrops)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/village.json"});
    // The charm crafted once, its next craft lacks the ring it takes (the first cell) and the
    // ore (the second cell, (232, 245)), which drops in 22 stages: the ore's cell opens the
    // stages that drop it, three in view.
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+91 tap 130 292\n"
                  "+240 tap 120 150\n+240 tap 470 270\n+120 tap 340 250\n+240 tap 470 270\n"
                  "+60 screenshot charm_short.png\n+1 tap 284 184\n+30 tap 232 245\n+60 screenshot ore.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ReadableShots({"charm_short.png", "ore.png"});
    KeepShots({"charm_short.png", "ore.png"});
}
}
