// A player past the tutorial plays the home screen's first quest again and again: the
// map's node 1, the dungeon confirmation, the squad popup, the battle in auto battle,
// the reward's home button and the home screen again, eleven times in one run. Every
// loop reaches its battle and wins it, the state is uploaded a bounded number of times
// a loop, and no loop keeps anything behind: the resident size back home, sampled after
// every loop, rises by less than 1 MB a loop once the C library heap has settled (0.16-0.46
// MB over loops 5 to 11 with the battle's looping effects, at load 8-11; with a C library
// heap per thread and its rising threshold for blocks of their own pages, 1.3 MB over
// loops 2 to 11). The figures are printed.
#include "tests/player/GameBundleShotsSupport.h"
#include "tests/player/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace game_bundle_test;

constexpr int kLoops = 11;
// Loops before this one are left out of the slope the test checks (see below); the slope
// over every loop after the first is printed beside it.
constexpr int kSettledLoops = 4;

size_t Count(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

class GameBattleLoopTest : public GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        GameBundleShotsTest::SetUp();
        // The game's own log on the console: the combat rounds and uploads are counted.
        setenv("VANTA_GAME_LOG", "info", 1);
    }
    void TearDown() override
    {
        unsetenv("VANTA_GAME_LOG");
        GameBundleShotsTest::TearDown();
    }

    // The road: the home screen's early-bird offer closed at its corner, then kLoops times
    // the first node, the confirmation's battle button, the squad's confirm, the reward's
    // home button (a won battle that raises the player's level opens the level-up popup
    // instead of ending the reward's animation).
    static std::string Road()
    {
        std::string road = "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+120 screenshot home0.png\n";
        for (int i = 1; i <= kLoops; ++i)
            road += "+1 tap 140 200\n+120 tap 470 285\n+120 tap 510 290\n"
                    // A level-up popup over the reward takes its own OK (284, 270) first; without
                    // one that point of the reward is empty. Then the reward's Home.
                    "log:\"OnAnimationFinishPlayingEvent!|BattleRewardLevelupPopup opened\"+90 tap 284 270\n"
                    "+30 tap 400 290\n"
                    "log:\"MainScreen is loaded successfully!\"+300 screenshot home" +
                    std::to_string(i) + ".png\n";
        return road + "+2 quit\n";
    }

    // Plays the road while sampling the player's resident size; answers the exit status
    // and, for each return to the home screen, the lowest sample taken there.
    int PlayMeasured(std::vector<long>& homeKilobytes)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << Road();
        const std::string log = m_Temp / "run.log";
        std::vector<std::string> args{VANTA_PLAYER,
                                      "--bundle",
                                      VANTA_GAME_BUNDLE,
                                      "--run-dir",
                                      m_Temp / "run",
                                      "--home",
                                      m_Temp / "home",
                                      "--scale",
                                      "1",
                                      "--seconds",
                                      "2400",
                                      "--max-wall-seconds",
                                      "1500",
                                      "--input",
                                      script,
                                      "--url-map-file",
                                      m_Ready + ".url-map"};
        const pid_t pid = vanta::test::StartProgram(std::move(args), log);
        if (pid < 0)
            return -1;
        int status = 0;
        // The log is read as it grows: its whole lines since the last sample are counted.
        std::ifstream reading(log);
        std::string line;
        size_t homes = 0, battles = 0;
        for (;;)
        {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid)
                break;
            if (done < 0)
                return -1;
            const long kilobytes = ResidentKilobytes(pid);
            if (!reading.is_open())
                reading.open(log);
            for (std::string part; std::getline(reading, part);)
            {
                line += part;
                if (reading.eof())
                    break; // a line still being written: finished at a later sample
                homes += Count(line, "MainScreen is loaded successfully!");
                battles += Count(line, "BattleScene is loaded successfully!");
                line.clear();
            }
            reading.clear();
            // Back home after a battle, until that stay's screenshot is written (300 frames
            // after the home line): the lowest sample of the stay. Every stay is sampled
            // over the same window, so neither the next battle's load (which starts before
            // its line is logged) nor the run's end, which comes 2 frames after the last
            // shot, reaches a sample.
            const bool shot = std::filesystem::exists(m_Temp / ("run/out/home" + std::to_string(homes - 1) + ".png"));
            if (homes >= 2 && homes == battles + 1 && kilobytes > 0 && !shot)
            {
                if (homeKilobytes.size() < homes - 1)
                    homeKilobytes.resize(homes - 1, kilobytes);
                long& lowest = homeKilobytes[homes - 2];
                lowest = std::min(lowest, kilobytes);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(GameBattleLoopTest, EveryLoopWinsItsBattleAndKeepsNoBattleBehind)
{
    // The quest fixture (past the tutorial, three units in squad 0) with energy for every
    // loop, in the player's copy of the state and the server's.
    ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
    MergeIntoEveryCopy({VANTA_PLAYER_FIXTURES "/s1.json", VANTA_PLAYER_FIXTURES "/battle_loop.json"});

    std::vector<long> home;
    ASSERT_EQ(PlayMeasured(home), 0);
    const std::string log = Log();
    EXPECT_EQ(Count(log, "BattleScene is loaded successfully!"), static_cast<size_t>(kLoops));
    EXPECT_EQ(Count(log, "Quest Cleared"), static_cast<size_t>(kLoops));
    EXPECT_EQ(Count(log, "MainScreen is loaded successfully!"), static_cast<size_t>(kLoops + 1));
    // A won battle uploads the state and its dated copy twice, the minute's sync once more.
    EXPECT_LE(Count(log, "Going to make PutObjectRequest with Stream"), static_cast<size_t>(8 * kLoops + 4));
    for (const int i : {0, kLoops})
    {
        const Image shot = Shot("home" + std::to_string(i) + ".png");
        ASSERT_EQ(shot.width, 568) << i;
        EXPECT_GT(Colours(shot), 3) << "home " << i << " is not one colour";
    }

#ifdef VANTA_SANITIZER_BUILD
    // Under a sanitizer the resident size is mostly the sanitizer's (shadow memory, freed
    // blocks held back in quarantine) and the samples are not the player's: the loops run
    // and are checked above, their memory is not.
    (void)home;
    return;
#else
    ASSERT_EQ(home.size(), static_cast<size_t>(kLoops));
    std::string figures;
    for (const long kilobytes : home)
        figures += " " + std::to_string(kilobytes / 1024);
    std::printf("resident size back home after each loop (MB):%s\n", figures.c_str());
    // The first loop fills what the home screen and the battle share; after it the
    // collector's heap stays at its size, the engine's objects at their count, the heaps'
    // bitmaps give back the leaves they no longer use, each level load gives the C
    // library's free pages back, and the C library keeps two heaps for all threads and
    // large blocks in pages of their own (set at the player's start), so its heap does
    // not spread. Its blocks in use are level from the second loop, but the memory it
    // holds between them still rises over the first four (free chunks left between the
    // battle's and the home screen's blocks, a few megabytes in all, level after them:
    // 22 loops measured), so the checked slope starts at the fifth: anything a loop keeps
    // shows in every loop, and there. The slope is a least-squares line, so one sample
    // taken while a loop's leftovers are still being freed does not decide it.
    const auto slopeFrom = [&](int first) {
        double meanX = 0, meanY = 0;
        for (int i = first; i < kLoops; ++i)
        {
            meanX += i;
            meanY += static_cast<double>(home[static_cast<size_t>(i)]);
        }
        meanX /= kLoops - first;
        meanY /= kLoops - first;
        double num = 0, den = 0;
        for (int i = first; i < kLoops; ++i)
        {
            num += (i - meanX) * (static_cast<double>(home[static_cast<size_t>(i)]) - meanY);
            den += (i - meanX) * (i - meanX);
        }
        return num / den;
    };
    const double slope = slopeFrom(kSettledLoops);
    std::printf("growth a loop over loops %d to %d: %.0f KB (over loops 2 to %d: %.0f KB)\n", kSettledLoops + 1,
                kLoops, slope, kLoops, slopeFrom(1));
    EXPECT_LT(slope, 1024.0) << "resident size back home (MB):" << figures;
#endif
}
}
