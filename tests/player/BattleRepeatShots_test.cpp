// The quest battle in the player, twice from copies of one saved folder (the player's
// home and run folders and the development server's state) with the same input: every
// screenshot of the battle is the same in both runs, shot for shot, while consecutive
// shots differ. Each run has a development server of its own on its copy.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace game_bundle_test;
namespace fs = std::filesystem;

constexpr int kShots = 10;

std::string ShotName(int i)
{
    return "s" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png";
}

// The input: the home screen's early-bird offer closed at its corner, the current node,
// the battle button, the squad's confirm; then a shot every 60 frames from the battle's
// first combat round.
std::string Road()
{
    std::string input = "log:\"EarlyBirdPopup shown\"+60 tap 520 50\n+61 tap 140 200\n"
                        "+120 tap 470 285\n+120 tap 510 290\n"
                        "log:\"ComBatFlowStateTask->onEnterFlow: on enter task\"+60 screenshot " +
                        ShotName(1) + "\n";
    for (int i = 2; i <= kShots; ++i)
        input += "+60 screenshot " + ShotName(i) + "\n";
    return input + "log:\"OnAnimationFinishPlayingEvent!\"+2 quit\n";
}

class BattleRepeatShotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game's own log on the console: the combat rounds' lines time the shots.
        setenv("VANTA_GAME_LOG", "info", 1);
    }
    void TearDown() override { unsetenv("VANTA_GAME_LOG"); }

    // The development server on the folder's state; false when it did not start.
    bool StartServer(const fs::path& folder)
    {
        return vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", folder / "state", "--settings",
                                        std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                        VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file",
                                        folder / "ready", "--detach"},
                                       folder / "devserver.log") == 0;
    }
    void StopServer(const fs::path& folder)
    {
        vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", folder / "ready"}, folder / "stop.log");
        fs::remove(folder / "ready");
        fs::remove(folder / "ready.url-map");
    }
    int Play(const fs::path& folder, const std::string& input, const char* seconds)
    {
        std::ofstream(folder / "input.txt") << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", folder / "run",
                                        "--home", folder / "home", "--scale", "1", "--seconds", seconds,
                                        "--max-wall-seconds", "600", "--input", folder / "input.txt",
                                        "--url-map-file", folder.string() + "/ready.url-map"},
                                       folder / "run.log");
    }
    void Merge(const fs::path& state)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", state, VANTA_PLAYER_FIXTURES "/s1.json"},
                                          m_Temp / "merge.log"),
                  0)
            << state << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
    std::vector<Image> Shots(const fs::path& folder)
    {
        std::vector<Image> shots;
        for (int i = 1; i <= kShots; ++i)
        {
            Image image;
            EXPECT_TRUE(vanta::test::DecodePng(folder / "run/out" / ShotName(i), image.width, image.height, image.rgba))
                << folder << " " << ShotName(i);
            shots.push_back(std::move(image));
        }
        return shots;
    }

    vanta::test::TempDir m_Temp;
};

TEST_F(BattleRepeatShotsTest, TwoRunsFromCopiesOfOneFolderDrawTheSameBattle)
{
    // The saved folder: a new user's first run to the user's data, the quest fixture (past
    // the tutorial, three units in squad 0) merged into the player's copy of the state and
    // the server's.
    const fs::path saved = m_Temp / "saved";
    fs::create_directories(saved);
    ASSERT_TRUE(StartServer(saved)) << vanta::test::ReadFile(saved / "devserver.log");
    const int first = Play(saved, "log:\"CurrentProgress Fetched_User_Data\"+60 quit\n", "30");
    StopServer(saved);
    ASSERT_EQ(first, 0) << vanta::test::ReadFile(saved / "run.log");
    Merge(saved / "home/Documents/State/gameState");
    for (const auto& entry : fs::recursive_directory_iterator(saved / "state/objects/morva-state/states"))
        if (entry.is_regular_file())
            Merge(entry.path());

    std::vector<Image> runs[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const fs::path copy = m_Temp / ("copy" + std::to_string(run));
        fs::copy(saved, copy, fs::copy_options::recursive);
        ASSERT_TRUE(StartServer(copy)) << vanta::test::ReadFile(copy / "devserver.log");
        const int status = Play(copy, Road(), "150");
        StopServer(copy);
        const std::string log = vanta::test::ReadFile(copy / "run.log");
        ASSERT_EQ(status, 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
        const size_t battle = log.find("ComBatFlowStateTask->onEnterFlow: on enter task");
        ASSERT_NE(battle, std::string::npos);
        EXPECT_NE(log.find("Quest Cleared", battle), std::string::npos);
        EXPECT_EQ(log.find("Exception", battle), std::string::npos) << log.substr(log.find("Exception", battle), 2000);
        runs[run] = Shots(copy);
        if (run == 0)
        {
            // Kept for a person to look at.
            fs::create_directories(VANTA_SHOTS_DIR);
            for (int i = 1; i <= kShots; ++i)
                fs::copy_file(copy / "run/out" / ShotName(i), fs::path(VANTA_SHOTS_DIR) / ShotName(i),
                              fs::copy_options::overwrite_existing);
        }
    }
    // The battle moves from shot to shot; a heroic rush holds the stage still for a few
    // seconds, so a shot may repeat the one before it, but not most of them.
    int moved = 0;
    for (int i = 0; i < kShots; ++i)
    {
        SCOPED_TRACE(ShotName(i + 1));
        ASSERT_EQ(runs[0][i].width, 568);
        EXPECT_GT(Colours(runs[0][i]), 3) << "not one colour";
        EXPECT_TRUE(runs[0][i].rgba == runs[1][i].rgba) << "the two runs' shots differ";
        if (i > 0 && runs[0][i].rgba != runs[0][i - 1].rgba)
            ++moved;
    }
    EXPECT_GE(moved, kShots - 3);
}
}
