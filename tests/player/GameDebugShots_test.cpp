// The debug tools in the game bundle as a developer reaches them: past the tutorial, the
// development level's debug button switches debug mode on after its taps and opens the
// cheat menu; its gold entry adds gold to the saved state, its log entry opens the log
// console; the particle and social login test levels run; the main menu's unit gallery
// opens the unit tester, whose grid of the ids 1 to 545 the packaged master data leaves
// empty, and Back returns to the main screen. The profiler's box, which would cover most of
// the view, is put away with its "Mem" button first.
#include "tests/player/GameBundleShotsSupport.h"

#include <cstdlib>

namespace
{
using namespace game_bundle_test;

long long Number(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size() + 3));
}

// The cheat menu's lines go through the game's logger: these runs echo its warnings.
class GameDebugShotsTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        const char* gameLog = std::getenv("VANTA_GAME_LOG");
        m_HadGameLog = gameLog != nullptr;
        m_SavedGameLog = gameLog ? gameLog : "";
        setenv("VANTA_GAME_LOG", "warning", 1);
        GameBundleShotsTest::SetUp();
    }
    void TearDown() override
    {
        GameBundleShotsTest::TearDown();
        if (m_HadGameLog)
            setenv("VANTA_GAME_LOG", m_SavedGameLog.c_str(), 1);
        else
            unsetenv("VANTA_GAME_LOG");
    }
    bool m_HadGameLog = false;
    std::string m_SavedGameLog;
};

TEST_F(GameDebugShotsTest, TheDebugButtonOpensTheCheatMenuWhoseGoldReachesTheSavedState)
{
    PassTutorial();
    const long long before = Number(StateJson(), "resource1");
    ASSERT_GE(before, 0);
    std::string input = "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                        "+60 load-level DevScreens\n+120 tap 15 15\n+30 tap 300 40\n";
    // Every tap toggles the cheat menu; the fifteenth also switches debug mode on.
    for (int i = 1; i < 15; ++i)
        input += "+10 tap 300 40\n";
    input += "+120 screenshot cheat.png\n+1 tap 150 196\n+120 screenshot gold.png\n+1 tap 284 185\n"
             "+60 tap 300 68\n+120 screenshot console.png\n"
             // The log entry again puts the console away, Close the menu; the main menu's unit
             // gallery opens the unit tester.
             "+1 tap 300 68\n+30 tap 450 296\n+30 tap 100 40\n+60 tap 334 135\n+240 screenshot units.png\n"
             "+1 load-level ParticleTestScene\n+240 screenshot particles.png\n+1 load-level FacebookTestScene\n"
             "+240 screenshot facebook.png\n+1 lifecycle background\n+30 quit\n";
    ASSERT_EQ(Run(input, 90), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("max gold"), std::string::npos) << log;
    const std::vector<Image> shots =
        ReadableShots({"cheat.png", "gold.png", "console.png", "units.png", "particles.png", "facebook.png"});
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(Number(StateJson(), "resource1"), before + 99999999) << StateJson().substr(0, 2000);
}

TEST_F(GameDebugShotsTest, TheCheatMenuOpensTheTutorialListAndTheUnitPopup)
{
    PassTutorial();
    std::string input = "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                        "+60 load-level DevScreens\n+120 tap 15 15\n+30 tap 300 40\n";
    // Every tap toggles the cheat menu; the fifteenth also switches debug mode on.
    for (int i = 1; i < 15; ++i)
        input += "+10 tap 300 40\n";
    input += "+60 tap 300 300\n+120 screenshot tutorial.png\n+1 tap 284 296\n+60 tap 450 72\n"
             "+120 screenshot addunit.png\n+1 lifecycle background\n+30 quit\n";
    ASSERT_EQ(Run(input, 60), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find(" tutorial debug Clicked"), std::string::npos) << log;
    EXPECT_EQ(log.find("Tutorial checkpoint debug list out of bounds!"), std::string::npos) << log;
    ASSERT_EQ(ReadableShots({"tutorial.png", "addunit.png"}).size(), 2u);
}

// The unit tester lists the units of the ids 1 to 545: the packaged master data has none
// (its units are 1901 and above), so its grid is empty and a tap there chooses nothing.
TEST_F(GameDebugShotsTest, TheUnitTestersGridOfThePackagedDataIsEmptyAndItsBackButtonReturnsHome)
{
    PassTutorial();
    const std::string input = "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n"
                              "+60 load-level DevScreens\n+120 tap 15 15\n+30 tap 100 40\n+60 tap 334 135\n"
                              "+240 screenshot units.png\n+1 tap 170 80\n"
                              "+60 tap 520 18\n+300 screenshot home.png\n+1 lifecycle background\n+30 quit\n";
    ASSERT_EQ(Run(input, 60), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    const std::string loaded = "MainScreen is loaded successfully!";
    const size_t first = log.find(loaded);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find(loaded, first + loaded.size()), std::string::npos) << "Back enters the main screen again";
    ASSERT_EQ(ReadableShots({"units.png", "home.png"}).size(), 2u);
}
}
