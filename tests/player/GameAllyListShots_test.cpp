// The ally choice as the player drags it: opened (from the development level), dragged
// to its end, an ally chosen from its last row.
#include "tests/player/GameBundleShotsSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameAllyListShotsTest : public GameBundleShotsTest
{
protected:
    void TearDown() override
    {
        if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
        {
            std::filesystem::create_directories(keep);
            std::filesystem::copy(std::string(m_Temp / "run/out"), keep,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(std::string(m_Temp / "run.log"), std::string(keep) + "/run.log",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        unsetenv("VANTA_GAME_LOG");
        GameBundleShotsTest::TearDown();
    }
};

TEST_F(GameAllyListShotsTest, TheAllyListDraggedToItsEndPicksFromItsLastRow)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_DEVSERVER_SEEDS "/../input/tour-player.json"});
    // The screens' report lines (the game's information lines).
    setenv("VANTA_GAME_LOG", "info", 1);
    ASSERT_EQ(Run("log:\"MainScreen is ready for input\"+60 load-level DevScreens\n+200 tap 15 15\n+40 tap 100 160\n"
                  "log:\"Screen FriendSelectionLayer:\"+60 screenshot allies.png\n"
                  "+1 drag 284 260 284 110 20\n+60 drag 284 260 284 110 20\n+60 drag 284 260 284 110 20\n"
                  "+60 drag 284 260 284 110 20\n+60 drag 284 260 284 110 20\n+60 drag 284 260 284 110 20\n"
                  "+180 screenshot allies_end.png\n+1 tap 480 295\n+120 screenshot allies_chosen.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    // Fifteen candidates (twelve friends, three strangers) in the seven rows the clip holds
    // and one more.
    const size_t at = log.find("Screen FriendSelectionLayer:");
    ASSERT_NE(at, std::string::npos);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find("; rows 7;"), std::string::npos) << line;
    const std::vector<Image> shots = ReadableShots({"allies.png", "allies_end.png", "allies_chosen.png"});
    ASSERT_EQ(shots.size(), 3u);
    // The last row's entry is the last candidate's (a stranger at level 1, the rows before
    // it the friends up to level 16), and the choice marks that row: a point of the row's
    // background between its level and its honour (view x 330).
    const uint8_t* before = shots[1].AtRoot(46, -135);
    const uint8_t* after = shots[2].AtRoot(46, -135);
    EXPECT_FALSE(Near(before, after[0], after[1], after[2]))
        << int(before[0]) << "," << int(before[1]) << "," << int(before[2]) << " then " << int(after[0]) << ","
        << int(after[1]) << "," << int(after[2]);
}

// Quick swipes, as a thumb flicks the list of up to twenty candidates (seventeen friends, three
// strangers): 150 points in 12 ticks three times back to back, then 160 in 8 and 200 in 12, each
// starting where the one before did. Where the list comes to rest that point may fall between
// two rows; a drag begun there still moves the list, so the swipes carry it to its last row,
// whose select button the last tap presses (the press names the row's entry).
class GameAllyListQuickSwipesShotsTest : public GameAllyListShotsTest
{
};

TEST_F(GameAllyListQuickSwipesShotsTest, QuickSwipesCarryTheAllyListToItsLastRow)
{
    PassTutorial();
    MergeIntoEveryCopy({VANTA_DEVSERVER_SEEDS "/../input/tour-player.json"});
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/allies-seventeen-friends.json"});
    setenv("VANTA_GAME_LOG", "info", 1);
    const std::string swipes = "+1 drag 284 260 284 110 12\n+13 drag 284 260 284 110 12\n+13 drag 284 260 284 110 12\n"
                               "+30 drag 284 270 284 110 8\n+30 drag 284 270 284 110 8\n+30 drag 284 270 284 110 8\n"
                               "+30 drag 284 280 284 80 12\n+30 drag 284 280 284 80 12\n+30 drag 284 280 284 80 12\n"
                               // One more, for a list whose pictures came in while it moved (a loaded
                               // machine): the end of the list stops it, so no swipe carries it past.
                               "+30 drag 284 280 284 80 12\n";
    ASSERT_EQ(Run("log:\"MainScreen is ready for input\"+60 load-level DevScreens\n+200 tap 15 15\n+40 tap 100 160\n"
                  "log:\"Screen FriendSelectionLayer:\"+60 screenshot allies.png\n" +
                      swipes + "+240 screenshot allies_end.png\n+1 tap 480 295\n+120 screenshot allies_chosen.png\n+30 quit\n",
                  90),
              0)
        << Log();
    const std::string log = Log();
    // The three strangers are drawn at random from the server's list, a few draws each, so
    // a draw may repeat one and leave it out: the list has 19 or 20 candidates.
    const size_t counted = log.find("FRIEND DATA COUNT IS : ");
    ASSERT_NE(counted, std::string::npos);
    const int candidates = std::atoi(log.c_str() + counted + std::strlen("FRIEND DATA COUNT IS : "));
    ASSERT_TRUE(candidates == 19 || candidates == 20) << candidates;
    const std::string lastRow = "FriendListScroll/FriendList/" + std::to_string(candidates - 1);
    // Every swipe began on a row, none on the backdrop behind the list, until the list
    // reached its last row: past it, a swipe from below the last row starts on nothing.
    const size_t backdrop = log.find("Panel/Background/PopupTouchBlocker");
    if (backdrop != std::string::npos)
    {
        EXPECT_LT(log.find(lastRow + " "), backdrop) << "a swipe fell between two rows";
    }
    // The last tap: the select button of the last candidate's row.
    const size_t tap = log.rfind("Press at (480, 25): ");
    ASSERT_NE(tap, std::string::npos);
    const std::string pressed = log.substr(tap, log.find('\n', tap) - tap);
    EXPECT_NE(pressed.find(lastRow + "/SelectButton"), std::string::npos) << pressed;
    const std::vector<Image> shots = ReadableShots({"allies.png", "allies_end.png", "allies_chosen.png"});
    ASSERT_EQ(shots.size(), 3u);
}
}
