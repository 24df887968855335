// The unit hub's detail page over a saved state, tried in the game bundle as a user
// would: a first run to the user's data, then the unit fixture with 3905 levelled to 28
// and wearing a bronze sword merged into the player's copy and the server's; the hub's
// card of 3905 opens its detail page, whose viewer shows the unit's name, level and the
// worn sword on the weapon slot.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace game_bundle_test;

// A view point (568 x 320, origin top left) of a shot.
const uint8_t* At(const Image& image, int x, int y)
{
    return image.AtRoot(x - 284, 160 - y);
}

// The points of a box of the shot brighter than the dark panels behind the texts.
int BrightPoints(const Image& image, int x0, int y0, int x1, int y1)
{
    int bright = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const uint8_t* p = At(image, x, y);
            bright += p[0] + p[1] + p[2] > 450;
        }
    return bright;
}

class GameUnitDetailStateShotsTest : public GameBundleShotsTest
{
};

TEST_F(GameUnitDetailStateShotsTest, TheHubsDetailShowsTheLevelAndTheWeaponOfTheSavedState)
{
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/units.json", VANTA_PLAYER_FIXTURES "/worn.json"});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run("log:\"MainScreen is loaded successfully!\"+900 tap 521 98\n+60 tap 521 98\n+60 tap 520 50\n"
                  "+60 tap 536 240\n+30 tap 536 190\n+120 tap 245 110\n+90 screenshot detail.png\n+1 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"detail.png"});
    if (shots[0].width != 568)
        return;
    // The preview panel's name and level value, drawn in light text on its dark frame.
    EXPECT_GT(BrightPoints(shots[0], 117, 94, 197, 106), 20) << "the unit's name";
    EXPECT_GT(BrightPoints(shots[0], 135, 128, 163, 140), 10) << "the level value";
    // The weapon slot shows the sword's icon instead of the empty slot's brown.
    const uint8_t* weapon = At(shots[0], 316, 190);
    EXPECT_FALSE(Near(weapon, 120, 85, 50)) << "the weapon slot: " << int(weapon[0]) << " " << int(weapon[1]) << " "
                                            << int(weapon[2]);
    const uint8_t* armor = At(shots[0], 376, 190);
    EXPECT_FALSE(weapon[0] == armor[0] && weapon[1] == armor[1] && weapon[2] == armor[2])
        << "the weapon slot looks like the empty armour slot";
}
}
