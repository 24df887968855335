// The ally choice, the invitations and the gift panel in the game bundle as a new user
// would reach them from the development level: the candidates listed, the social
// network's friends who do not play, one invited (its time saved in the player's
// state), and the gift panel's home.
#include "tests/player/GameBundleShotsSupport.h"

namespace
{
using namespace game_bundle_test;

class GameAlliesShotsTest : public GameBundleShotsTest
{
};

TEST_F(GameAlliesShotsTest, TheDevelopmentLevelsAllyInviteAndGiftScreens)
{
    PassTutorial();
    ASSERT_EQ(Run("log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                  "+60 load-level DevScreens\n+240 tap 100 160\n+240 screenshot allies.png\n"
                  "+1 load-level DevScreens\n+240 tap 100 200\n+240 screenshot invite.png\n+1 tap 194 190\n"
                  "+120 screenshot invited.png\n+1 load-level DevScreens\n+240 tap 100 240\n+120 screenshot gifts.png\n"
                  "+1 lifecycle background\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("FRIEND DATA COUNT IS : "), std::string::npos) << log;
    EXPECT_NE(log.find("INVITEABLE FRIEND"), std::string::npos) << log;
    const std::vector<Image> shots = ReadableShots({"allies.png", "invite.png", "invited.png", "gifts.png"});
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_NE(StateJson().find("FbFriends"), std::string::npos);
}
}
