// The battle HUD in the game bundle's player against a development server of its own,
// on the quest road of a user past the tutorial: the top bar, the avatar row with the
// squad's portraits and the auto button pressed (the battle starts in auto battle), the
// pause layer over the centre after the menu button, the battle going on after continue,
// to the won quest's reward. The quest of the bats (chapter 1, node 2) entered from the
// saved quest: the leader's heroic rush lowers the struck enemy's defence, and the
// enemy's HP bar plays its lowered-defence icon; and no frame of the quest's entry shows
// the HUD over a field not yet built.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;

// The avatar button's frame, the auto button's pressed and released faces.
constexpr int kFrame[3] = {60, 70, 110};
constexpr int kAutoPressed[3] = {20, 110, 30};

std::string Rgb(const uint8_t* p)
{
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

class GameBattleHudShotsTest : public GameBundleShotsTest
{
protected:
    int RunRoad(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "150",
                                        "--max-wall-seconds", "900", "--input", script, "--url-map-file",
                                        m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    void Merge(const std::string& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/s1.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
};

TEST_F(GameBattleHudShotsTest, TheHudShowsTheSquadsPortraitsAutoPressedAndThePauseLayer)
{
    // The fixture (past the tutorial, three units in squad 0) in both copies of the
    // first run's state.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    Merge(m_Temp / "home/Documents/State/gameState");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Temp / "state/objects/morva-state/states"))
        if (entry.is_regular_file())
            Merge(entry.path().string());
    ASSERT_EQ(RunRoad("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+61 tap 140 200\n"
                      "+120 tap 470 285\n+120 tap 510 290\n"
                      "log:\"BattleScene is loaded successfully!\"+300 screenshot battle.png\n"
                      "+10 tap 540 24\n+60 screenshot pause.png\n+10 tap 284 250\n+60 screenshot resumed.png\n"
                      "log:\"OnAnimationFinishPlayingEvent!\"+2 quit\n"),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("OnAnimationFinishPlayingEvent!"), std::string::npos) << "the won quest's reward";

    const Image battle = Shot("battle.png");
    ASSERT_EQ(battle.width, 568);
    // The squad's first two units have icons: their buttons, slots 0 and 1 right to
    // left about the row's centre (250, 290), show them over the frame (portraits 4
    // above the buttons' centres).
    for (int x : {43, -34})
    {
        const uint8_t* portrait = battle.AtRoot(x, -126);
        EXPECT_FALSE(Near(portrait, kFrame[0], kFrame[1], kFrame[2])) << "the portrait at " << x << ": " << Rgb(portrait);
    }
    // The auto button (540, 290) pressed, beside its label.
    const uint8_t* autoButton = battle.AtRoot(236, -120);
    EXPECT_TRUE(Near(autoButton, kAutoPressed[0], kAutoPressed[1], kAutoPressed[2])) << Rgb(autoButton);

    // The pause layer's navy panel over the centre; after continue the battle goes on.
    const Image pause = Shot("pause.png");
    const Image resumed = Shot("resumed.png");
    EXPECT_TRUE(Near(pause.AtRoot(0, 40), kNavy[0], kNavy[1], kNavy[2])) << Rgb(pause.AtRoot(0, 40));
    EXPECT_FALSE(Near(resumed.AtRoot(0, 40), kNavy[0], kNavy[1], kNavy[2])) << "the layer closed";
    EXPECT_NE(resumed.rgba, battle.rgba);
}

// The HP bars standing on the field (above the avatar row, y < 240 of the shot's
// pixels): runs of rows holding at least 5 pixels of the bars' green fill (a bar's
// gauge is about 24 pixels wide over a unit: a bar down to a fifth of its unit's HP).
struct Bar
{
    int top, left, right;
};

bool BarGreen(const uint8_t* p) { return p[1] > 180 && p[0] < 90 && p[2] < 110; }

std::vector<Bar> FieldBars(const Image& shot)
{
    std::vector<Bar> bars;
    auto at = [&](int x, int y) { return shot.rgba.data() + 4 * (static_cast<size_t>(y) * shot.width + x); };
    for (int y = 0; y < 240 && y < shot.height; ++y)
    {
        int left = shot.width, right = -1, count = 0;
        for (int x = 0; x < shot.width; ++x)
            if (BarGreen(at(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                ++count;
            }
        if (count < 5)
            continue;
        bars.push_back({y, left, right});
        while (y + 1 < 240 && BarGreen(at((left + right) / 2, y + 1)))
            ++y;
    }
    return bars;
}

// The most pixels of a lowered status's red badge (red well over green and blue) on one
// of the field's bars, over whose middle the bar plays its status icons: the rows about
// the bar and a gauge's width from its left end (not the unit's figure below it).
int LoweredIconPixels(const Image& shot)
{
    int best = 0;
    for (const Bar& bar : FieldBars(shot))
    {
        int count = 0;
        for (int y = std::max(0, bar.top - 6); y < std::min(shot.height, bar.top + 8); ++y)
            for (int x = bar.left; x < std::min(shot.width, bar.left + 26); ++x)
            {
                const uint8_t* p = shot.rgba.data() + 4 * (static_cast<size_t>(y) * shot.width + x);
                count += p[0] > 50 && p[0] > 2.2 * p[1] && p[0] > 2.2 * p[2];
            }
        best = std::max(best, count);
    }
    return best;
}

TEST_F(GameBattleHudShotsTest, TheLeadersRushLowersTheStruckBatsDefenceAndItsHpBarShowsTheIcon)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/quest_bats.json"});
    // The fixture puts the leader in the squad's second slot: its rush strikes the enemy
    // of that row (the front column's odd slot), the other two units' row being the
    // even one. The saved quest enters its battle at start; the leader's rushes come between 20 and 90
    // seconds in: the first wave's kills the worn bat of its row (the defence is lowered
    // after the damage, on a standing unit only), the second wave's strikes the Bone
    // Guard (1000 HP), which lives through it. A shot every 5 ticks over that time.
    std::string input = "log:\"BattleScene is loaded successfully!\"+1200 screenshot b1200.png\n";
    std::vector<std::string> names{"b1200.png"};
    for (int tick = 1205; tick <= 5400; tick += 5)
    {
        char line[48];
        std::snprintf(line, sizeof line, "+5 screenshot b%04d.png\n", tick);
        input += line;
        names.push_back(line + 14);
        names.back().pop_back();
    }
    input += "+2 quit\n";
    ASSERT_EQ(RunRoad(input), 0) << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();

    int shown = 0, before = 0;
    std::string first;
    for (const std::string& name : names)
    {
        const Image shot = Shot(name);
        ASSERT_EQ(shot.width, 568) << name;
        const int pixels = LoweredIconPixels(shot);
        // The badge shows some 25 to 45 of its pixels in the shot's points (the bar hangs
        // at its anchor, half as large again); the ground's reddest grains under a bar
        // reach about 13.
        if (pixels >= 20)
        {
            ++shown;
            if (first.empty())
                first = name;
        }
        else if (first.empty())
            before = std::max(before, pixels);
    }
    // The icon plays once for the length of its clip (a second) and goes: a few shots in
    // a row hold it, the bars before it show no red badge.
    EXPECT_GE(shown, 2) << "no shot shows the lowered-defence icon over an enemy's bar";
    EXPECT_LE(shown, 30) << "the icon stays on the bar";
    EXPECT_LT(before, 20) << "a red badge over a bar before the rush, first icon in " << first;
}
}

namespace
{
// The distinct colours on a grid over a box of the shot's pixels: the battle camera's
// bare clear, or the loading cover over it, has one or two.
int BoxColours(const Image& shot, int left, int top, int right, int bottom)
{
    std::set<uint32_t> seen;
    for (int y = top; y < bottom && y < shot.height; y += 3)
        for (int x = left; x < right && x < shot.width; x += 3)
        {
            const uint8_t* p = shot.rgba.data() + 4 * (static_cast<size_t>(y) * shot.width + x);
            seen.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}
}

TEST_F(GameBattleHudShotsTest, NoFrameOfTheQuestsEntryShowsTheHudWithoutItsField)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/quest_bats.json"});
    // The saved quest enters its battle at start. The loading screen's bar fills for
    // some ten seconds; every frame from before it leaves until the squad has stood on
    // the field for a while.
    std::string input = "log:\"BattleScene is loaded successfully!\"+450 screenshot e450.png\n";
    std::vector<std::string> names{"e450.png"};
    for (int frame = 451; frame <= 760; ++frame)
    {
        char name[16];
        std::snprintf(name, sizeof name, "e%03d.png", frame);
        input += "+1 screenshot " + std::string(name) + "\n";
        names.push_back(name);
    }
    input += "+2 quit\n";
    ASSERT_EQ(RunRoad(input), 0) << Log();
    EXPECT_EQ(Log().find("Exception"), std::string::npos) << Log();
    int covered = 0, fielded = 0;
    for (const std::string& name : names)
    {
        const Image shot = Shot(name);
        ASSERT_EQ(shot.width, 568) << name;
        // The field between the top bar and the loading screen's tip, the HUD's top bar
        // (its counters, wave and buttons) and its auto button in the bottom-right corner
        // (below the loading screen's percentage).
        const int field = BoxColours(shot, 0, 60, shot.width, 200);
        const int top = BoxColours(shot, 0, 0, shot.width, 30);
        const int corner = BoxColours(shot, 515, 284, 565, 302);
        if (field > 2)
        {
            ++fielded;
            continue;
        }
        covered += top <= 2 && corner <= 2;
        EXPECT_LE(top, 2) << name << ": the HUD's top bar over a field not built";
        EXPECT_LE(corner, 2) << name << ": the HUD's auto button over a field not built";
    }
    // The shots span the loading screen leaving and the field coming.
    EXPECT_GT(covered, 10) << "no shot before the field";
    EXPECT_GT(fielded, 100) << "the field never showed";
}
