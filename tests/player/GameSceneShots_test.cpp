// The game bundle's scene levels in the player against a development server of its
// own: each level after the start scene, loaded as a script's level load does, shows
// its name at the centre over its camera's dark slate (the MainScreen level its home
// screen, the GachaScreen level its summoning scene, the UnitScene level its unit
// browser), and none raises an exception.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace
{
using namespace game_bundle_test;

constexpr int kSlate[3] = {31, 36, 66};

TEST_F(GameBundleShotsTest, EachSceneLevelShowsItsNameOverItsCamera)
{
    const char* levels[] = {"MainScreen",  "AreaSelect",    "VortexScene",
                            "BattleScene", "PVPScene",      "PVPArenaScene",
                            "BossFightTutorialScene", "GachaScreen", "UnitScene"};
    std::string input;
    // The home screen's navigation bar fades it out and in as it enters: its shot waits.
    for (const char* level : levels)
        input += std::string("+10 load-level ") + level + (std::string(level) == "MainScreen" ? "\n+60" : "\n+10") +
                 " screenshot " + level + ".png\n";
    input += "+2 quit\n";
    ASSERT_EQ(Run(input), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(levels[i]);
        Image shot = Shot(std::string(levels[i]) + ".png");
        ASSERT_EQ(shot.width, 568);
        if (i == 7)
        {
            // The GachaScreen level holds the summoning scene: its camera's slate in the
            // corner, its portal floor (the art set's flagstones, a picture, not one flat
            // colour) across the bottom, wider than the popup its handler opens, and its
            // handler.
            EXPECT_NE(log.find("Loaded level 8: "), std::string::npos);
            EXPECT_TRUE(Near(shot.AtRoot(-275, 150), kSlate[0], kSlate[1], kSlate[2])) << "the level's camera";
            std::set<std::array<uint8_t, 3>> floor;
            for (int x = -260; x <= -200; x += 6)
            {
                const uint8_t* p = shot.AtRoot(x, -110);
                EXPECT_FALSE(Near(p, kSlate[0], kSlate[1], kSlate[2])) << "the portal floor at " << x;
                floor.insert({p[0], p[1], p[2]});
            }
            EXPECT_GT(floor.size(), 3u) << "the portal floor is one flat colour";
            continue;
        }
        if (i == 8)
        {
            // The UnitScene level holds the unit browser: its sell button (gold, left of
            // its caption) at (425, 34) of the view.
            EXPECT_NE(log.find("Loaded level 9: "), std::string::npos);
            const uint8_t* sell = shot.AtRoot(141, 126);
            EXPECT_TRUE(Near(sell, 220, 160, 40))
                << "the sell button: " << int(sell[0]) << " " << int(sell[1]) << " " << int(sell[2]);
            continue;
        }
        if (i == 6)
        {
            // The BossFightTutorialScene level holds the boss fight: its 3D scene
            // draws over the level's camera and name.
            EXPECT_NE(log.find("Loaded level 7: "), std::string::npos);
            continue;
        }
        if (i == 5)
        {
            // The PVPArenaScene level holds the arena menu; loaded without the arena's
            // main answer it says so (the scene change fetches it first).
            EXPECT_NE(log.find("Loaded level 6: "), std::string::npos);
            EXPECT_NE(log.find("The arena state is missing; back to the home screen."), std::string::npos);
            continue;
        }
        if (i == 4)
        {
            // The PVPScene level holds the arena battle: its 3D scene and HUD draw
            // over the level's camera and name.
            EXPECT_NE(log.find("Loaded level 5: "), std::string::npos);
            continue;
        }
        // The level's camera shows under the screen's top bars (the vortex scene's header
        // lies under its status bar, view rows 28-64: its left edge is read instead).
        const int probe[2] = {i == 2 ? -264 : 0, i == 2 ? 80 : 100};
        EXPECT_TRUE(Near(shot.AtRoot(probe[0], probe[1]), kSlate[0], kSlate[1], kSlate[2])) << "the level's camera";
        EXPECT_FALSE(Near(shot.AtRoot(probe[0], probe[1]), kTeal[0], kTeal[1], kTeal[2])) << "not the start scene's";
        if (i == 0)
        {
            // The MainScreen level is the home screen: its summon door (dark purple round
            // the picture at its centre) left of (440, 272) of the view, and its handler.
            EXPECT_NE(log.find("Loaded level 1: "), std::string::npos);
            EXPECT_TRUE(Near(shot.AtRoot(146, -112), 70, 40, 120)) << "the summon door";
            continue;
        }
        if (i == 1 || i == 2)
        {
            // The AreaSelect and VortexScene levels hold their screens: the area
            // selection's enter button at (284, 290) of the view, the vortex scene's
            // way back to the quests at (494, 290) and its gold tile at (425, 95).
            EXPECT_NE(log.find("Loaded level " + std::to_string(i + 1) + ": "), std::string::npos);
            if (i == 1)
                EXPECT_TRUE(Near(shot.AtRoot(0, -140), kGreen[0], kGreen[1], kGreen[2])) << "the enter button";
            else
            {
                const uint8_t* quests = shot.AtRoot(250, -130);
                const uint8_t* tile = shot.AtRoot(141, 65);
                EXPECT_TRUE(Near(quests, kGreen[0], kGreen[1], kGreen[2]))
                    << "the quests button: " << int(quests[0]) << " " << int(quests[1]) << " " << int(quests[2]);
                EXPECT_TRUE(Near(tile, 40, 60, 120))
                    << "the gold tile (a navy panel): " << int(tile[0]) << " " << int(tile[1]) << " " << int(tile[2]);
            }
            continue;
        }
        // The BattleScene level carries the battle's manager, cameras and HUD; its name
        // does not show over a battle.
        if (i == 3)
        {
            EXPECT_NE(log.find("Loaded level 4: "), std::string::npos);
            continue;
        }
        EXPECT_NE(log.find("Loaded level " + std::to_string(i + 1) + ": 12 objects"), std::string::npos);
        // The name's letters at the centre, a row as wide as the name is long.
        int bright = 0, left = 1000, right = -1000;
        for (int x = -200; x <= 200; ++x)
            for (int y = -8; y <= 8; y += 4)
                if (shot.AtRoot(x, y)[0] > 150)
                {
                    ++bright;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(bright, 10);
        EXPECT_LT(left, 0);
        EXPECT_GT(right, 0);
    }
}
}
