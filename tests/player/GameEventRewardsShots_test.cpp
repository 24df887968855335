// The Gold Event as a new user plays it: the events' door, the event's hunt, its cave,
// the battle won; the result shows the gold, the stars and the items the server granted,
// home shows the gold and gems, and both hold after a restart.
#include "tests/player/GameBundleShotsSupport.h"

#include <fstream>

namespace
{
using namespace game_bundle_test;

class GameEventRewardsShotsTest : public GameBundleShotsTest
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

TEST_F(GameEventRewardsShotsTest, TheGoldEventWonShowsAndKeepsWhatItGranted)
{
    PassTutorial();
    // The tour's player: past the level the events open at.
    MergeIntoEveryCopy({VANTA_DEVSERVER_SEEDS "/../input/tour-player.json"});
    // The screens' report lines (the game's information lines).
    setenv("VANTA_GAME_LOG", "info", 1);
    ASSERT_EQ(Run(std::string("log:\"EarlyBirdPopup shown\"+120 tap 520 50\n+60 screenshot home.png\n") +
                      "+1 tap 40 120\nlog:\"VortexScene is loaded successfully!\"+180 screenshot events.png\n" +
                      "+1 tap 190 245\n+180 screenshot event.png\n+1 tap 470 110\n+240 screenshot squad.png\n+1 tap 510 290\nlog:\"BattleScene is loaded successfully!\"+240 screenshot battle.png\nlog:\"OnAnimationFinishPlayingEvent!\"+360 screenshot result.png\n+1 tap 400 290\n+240 screenshot after_result.png\n+30 quit\n",
                  120),
              0)
        << Log();
    // The result's line (the screen's report) and home's after it: the material's and the
    // equipment's pictures drawn, the gold and gems granted (400 and 7) on home.
    auto lineOf = [](const std::string& log, const std::string& start, size_t from = 0) {
        const size_t at = log.find(start, from);
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    const std::string first = Log();
    const std::string result = lineOf(first, "Screen BattleRewardSceneNew_2:");
    EXPECT_NE(result.find("(0 empty)"), std::string::npos) << result;
    EXPECT_NE(result.find("\"2\" \"1\""), std::string::npos) << "two materials and an equipment: " << result;
    const std::vector<Image> shots =
        ReadableShots({"home.png", "events.png", "event.png", "squad.png", "battle.png", "result.png", "after_result.png"});
    ASSERT_EQ(shots.size(), 7u);
    const size_t back = first.find("Screen BattleRewardSceneNew_2:");
    const std::string home = lineOf(first, "Screen MainScreen:", back);
    EXPECT_NE(home.find("\"507\""), std::string::npos) << home;
    EXPECT_NE(home.find("\"50,400\""), std::string::npos) << home;
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
    {
        std::filesystem::create_directories(keep);
        std::filesystem::copy(std::string(m_Temp / "run/out"), keep,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    // The next start: home holds them.
    ASSERT_EQ(Run("log:\"MainScreen is ready for input\"+180 screenshot home_restart.png\n+30 quit\n", 60), 0)
        << Log();
    const std::string again = lineOf(Log(), "Screen MainScreen:");
    EXPECT_NE(again.find("\"507\""), std::string::npos) << again;
    EXPECT_NE(again.find("\"50,400\""), std::string::npos) << again;
    EXPECT_EQ(ReadableShots({"home_restart.png"}).size(), 1u);
}
}
