// The server gone in the middle of a new player's first run: stopped while the wake-up's
// story is read, the home screen's tutorial requests (its inbox and news) are offered again
// by the boot's connection popup, drawn over the tutorial's story box, and nothing under it
// takes a tap.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
using namespace game_bundle_test;

class TutorialRetryShotsTest : public GameBundleShotsTest
{
};

TEST_F(TutorialRetryShotsTest, TheServerStoppedAtTheWakeUpShowsRetryAboveTheTutorial)
{
    EchoGameWarnings();
    // The shipped first run up to the home screen, then the popup's shot.
    std::ifstream first(VANTA_FIRST_RUN_INPUT);
    std::stringstream text;
    text << first.rdbuf();
    const std::string shipped = text.str();
    const size_t home = shipped.find("# The home screen");
    ASSERT_NE(home, std::string::npos);
    const std::string input = shipped.substr(0, home) +
                              "log:\"No connection to the server: the inbox failed\"+240 screenshot retry.png\n"
                              "+1 tap 520 200\n+1 tap 440 290\n+60 screenshot after.png\n+5 quit\n";
    // The server stops once the wake-up's story is on screen.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (!done)
        {
            if (Log().find("StoryTellingLayer TUTORIAL_TEXT_0001") != std::string::npos)
            {
                vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop-early.log");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const int status = Run(input, 300);
    done = true;
    stopper.join();
    ASSERT_EQ(status, 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(MissingInOrder(log, {"StoryTellingLayer TUTORIAL_TEXT_0001", "MainScreen is loaded successfully!",
                                   "No connection to the server: the inbox failed"}),
              "")
        << log;
    // The home screen's tutorial requests join the same popup.
    for (const char* what : {"the inbox failed", "the news failed"})
        EXPECT_NE(log.find(std::string("No connection to the server: ") + what), std::string::npos) << what;
    // The popup over the tutorial's layers: its navy panel and green Retry button, and the
    // taps on the story box and the summon door beneath it changed nothing.
    const Image retry = Shot("retry.png"), after = Shot("after.png");
    ASSERT_EQ(retry.width, 568);
    EXPECT_TRUE(Near(retry.AtRoot(-150, 0), kNavy[0], kNavy[1], kNavy[2])) << "the popup's panel";
    const uint8_t* button = retry.AtRoot(-60, -25);
    EXPECT_TRUE(button[1] > button[0] + 60 && button[1] > button[2] + 60)
        << "its green button: " << int(button[0]) << " " << int(button[1]) << " " << int(button[2]);
    EXPECT_TRUE(Near(after.AtRoot(-150, 0), kNavy[0], kNavy[1], kNavy[2])) << "still up after the taps";
    // The tutorial's story box below the popup's panel is still there: the tap on it was
    // the popup's.
    for (const auto& [x, y] : {std::pair{-134, -120}, std::pair{200, -120}})
    {
        const uint8_t* before = retry.AtRoot(x, y);
        const uint8_t* now = after.AtRoot(x, y);
        EXPECT_TRUE(Near(now, before[0], before[1], before[2])) << "the story box at " << x << " " << y;
    }
    EXPECT_EQ(log.find("GachaScreen is loaded successfully!"), std::string::npos) << "no summon under the popup";
    if (const char* keep = std::getenv("VANTA_KEEP_SHOTS"))
    {
        std::filesystem::copy_file(std::string(m_Temp / "run/out/retry.png"), std::filesystem::path(keep) / "tutorial-retry.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::string(m_Temp / "run/out/after.png"), std::filesystem::path(keep) / "tutorial-retry-after.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
} // namespace
