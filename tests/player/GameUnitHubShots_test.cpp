// The game bundle in the player against a development server of its own, tried as a
// new user would: a first run to the user's data, the units fixture merged into its
// saved state, then the side menu's Unit button opens the unit hub's grid, the second
// card opens that unit's detail, the skills tab its skill rows, and the first row's plus
// raises the leader skill for gold; the state is saved and uploaded.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// A view point (568 x 320, origin top left) of a shot.
const uint8_t* At(const Image& image, int x, int y)
{
    return image.AtRoot(x - 284, 160 - y);
}

class GameUnitHubShotsTest : public GameBundleShotsTest
{
protected:
    int RunLong(const std::string& input) { return Run(input, 90); }
    // The player at twice the view's points, as the tour plays it.
    int RunAtScale2(const std::string& input, int seconds)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "2", "--seconds", std::to_string(seconds),
                                        "--input", script, "--url-map-file", m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
};

TEST_F(GameUnitHubShotsTest, TheSideMenusUnitButtonOpensTheHubWhereASkillIsRaisedForGold)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                       "--merge-state", StateFile(), VANTA_PLAYER_FIXTURES "/units.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(RunLong("log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                      "+60 screenshot home.png\n+1 tap 536 240\n+30 tap 536 190\n+120 screenshot grid.png\n"
                      "+1 tap 245 110\n+90 screenshot detail.png\n+1 tap 330 40\n+60 screenshot skills.png\n"
                      "+1 tap 477 118\n+60 screenshot levelled.png\n+1 lifecycle background\nlog:\"S3 Upload Object done\"+1 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const std::vector<Image> shots = ReadableShots({"home.png", "grid.png", "detail.png", "skills.png", "levelled.png"});
    // The grid's first card (a unit not owned, greyed) and the second card's frame; the
    // detail page's equipment slot (its greyed picture) and level-up page button; the skills
    // page's first plus.
    EXPECT_TRUE(Near(At(shots[1], 234, 120), 50, 60, 90)) << "the second card's frame";
    const uint8_t* icon = At(shots[1], 140, 110);
    EXPECT_TRUE(icon[0] == icon[1] && icon[1] == icon[2] && icon[0] > 40 && icon[0] < 250)
        << "the first card's icon greyed: " << int(icon[0]) << " " << int(icon[1]) << " " << int(icon[2]);
    // The weapon slot shows the kind of piece it takes, greyed while it is empty.
    const uint8_t* slot = At(shots[2], 330, 200);
    EXPECT_TRUE(slot[0] == slot[1] && slot[1] == slot[2] && slot[0] > 20)
        << "the weapon slot's greyed picture: " << int(slot[0]) << " " << int(slot[1]) << " " << int(slot[2]);
    EXPECT_TRUE(Near(At(shots[2], 290, 290), 40, 150, 160)) << "the level-up page button";
    EXPECT_TRUE(Near(At(shots[3], 470, 111), 60, 190, 80)) << "the leader skill's plus";
    EXPECT_TRUE(Near(At(shots[4], 470, 111), 60, 190, 80)) << "still below its cap";

    // The saved state: the leader skill of 3905 at stored level 1, 100 gold spent; the
    // store holds the same file.
    const std::string state = StateJson();
    EXPECT_NE(state.find("\"resource1\":49900"), std::string::npos) << state;
    const size_t unit = state.find("\"unit_id\":\"3905\"");
    ASSERT_NE(unit, std::string::npos) << state;
    const size_t next = state.find("\"unit_id\"", unit + 1);
    const std::string record = state.substr(unit, next == std::string::npos ? std::string::npos : next - unit);
    EXPECT_NE(record.find("\"triggered_skill_level\":1"), std::string::npos) << record;
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}

// The grid dragged up to its lower rows: the cards move under the clip below the captions
// and keep their frames; none is drawn over the captions' band.
TEST_F(GameUnitHubShotsTest, TheGridDraggedUpKeepsItsCardsFramedUnderItsClip)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                       "--merge-state", StateFile(), VANTA_PLAYER_FIXTURES "/units.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(RunAtScale2("0 view 568x320\nlog:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n"
                          "+60 tap 520 50\n+60 tap 536 240\n+30 tap 536 190\n+120 screenshot grid.png\n"
                          "+1 drag 300 270 300 110 20\n+90 screenshot dragged.png\n+1 quit\n",
                          90),
              0)
        << Log();
    const std::vector<Image> shots = {Shot("grid.png"), Shot("dragged.png")};
    for (const Image& shot : shots)
        ASSERT_EQ(shot.width, 1136) << "twice the view's width";
    EXPECT_NE(shots[0].rgba, shots[1].rgba) << "the grid moved";
    // The captions' band between "All Units" and the sort caption shows the backdrop, as
    // the view's left margin does (no card stands there).
    for (const Image& shot : shots)
    {
        const uint8_t* margin = At(shot, 20, 200);
        for (int x : {226, 231, 236})
        {
            const uint8_t* band = At(shot, x, 50);
            EXPECT_TRUE(Near(band, margin[0], margin[1], margin[2]))
                << "x " << x << ": " << int(band[0]) << "," << int(band[1]) << "," << int(band[2]) << " over "
                << int(margin[0]) << "," << int(margin[1]) << "," << int(margin[2]);
        }
    }
    // Some card frame's colour (50, 60, 90) still shows along a column's left strip.
    int framed = 0;
    for (int y = 70; y < 320; ++y)
        framed += Near(At(shots[1], 108, y), 50, 60, 90);
    EXPECT_GT(framed, 20) << "the dragged cards keep their frames";
}

// Holding the gold level-up for 36 ticks on 3905 (level 24) buys three levels at 100
// gold per level; the weapon slot's popup lists the held sword and a tap equips it; the
// stats tab lists the unit's table.
TEST_F(GameUnitHubShotsTest, HoldingTheGoldLevelUpBuysThreeLevelsAndTheStatsTabShowsTheTable)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                       std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                       "--merge-state", StateFile(), VANTA_PLAYER_FIXTURES "/units.json"},
                                      m_Temp / "merge.log"),
              0)
        << vanta::test::ReadFile(m_Temp / "merge.log");
    ASSERT_EQ(RunLong("log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                      "+60 tap 536 240\n+30 tap 536 190\n+120 tap 245 110\n+90 screenshot detail.png\n"
                      "+1 touch down 0 430 290\n+36 touch up 0 430 290\n+30 screenshot levelup.png\n"
                      "+1 tap 330 200\n+60 screenshot equip.png\n+1 tap 200 120\n+60 screenshot equipped.png\n"
                      "+1 tap 410 40\n+60 screenshot stats.png\n+1 lifecycle background\nlog:\"S3 Upload Object done\"+1 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"detail.png", "levelup.png", "equip.png", "equipped.png",
                                                    "stats.png"});
    EXPECT_TRUE(Near(At(shots[2], 166, 100), 50, 60, 90)) << "the equip popup's first cell, left of its icon";
    EXPECT_TRUE(Near(At(shots[4], 300, 110), 70, 85, 130)) << "the HP row's light background";
    EXPECT_TRUE(Near(At(shots[4], 300, 130), 40, 50, 90)) << "the attack row's dark background";
    // 3905 at the first experience of level 27 (the level table's entry 26), 2400 + 2500
    // + 2600 gold spent; the store holds the same file.
    const std::string state = StateJson();
    EXPECT_NE(state.find("\"resource1\":42500"), std::string::npos) << state;
    const size_t unit = state.find("\"unit_id\":\"3905\"");
    ASSERT_NE(unit, std::string::npos) << state;
    const size_t next = state.find("\"unit_id\"", unit + 1);
    const std::string record = state.substr(unit, next == std::string::npos ? std::string::npos : next - unit);
    EXPECT_NE(record.find("\"exp\":67600"), std::string::npos) << record;
    // Wearing one of the two swords the fixture holds; the other stays in the inventory.
    EXPECT_NE(record.find("\"4901\""), std::string::npos) << record;
    const size_t held = state.find("\"equipment_inventory\"");
    ASSERT_NE(held, std::string::npos) << state;
    EXPECT_NE(state.substr(held, state.find('}', held) - held).find("\"amt\":1"), std::string::npos) << state;
    EXPECT_EQ(StoredState(), vanta::test::ReadFile(StateFile()));
}
}
