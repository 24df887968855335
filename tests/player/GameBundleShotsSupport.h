#pragma once
// The game bundle in the player against a development server of its own (the bundle's
// deployment settings, the shipped seeds, a fresh state in a temporary folder): runs with
// an input script, their console and their screenshots. Screens of 568 x 320 points at
// scale 1.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <iostream>
#include <httplib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace game_bundle_test
{
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at a point of the 320-unit root (y up, origin at the view's centre).
    const uint8_t* AtRoot(int x, int y) const
    {
        const int px = width / 2 + x * height / 320;
        const int py = height / 2 - y * height / 320;
        return rgba.data() + 4 * (static_cast<size_t>(py) * width + px);
    }
};

inline bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
}

// The scene's dark teal, the popup's navy panel and its green button.
constexpr int kTeal[3] = {20, 71, 79};
constexpr int kNavy[3] = {40, 60, 120};
constexpr int kGreen[3] = {40, 170, 60};

class GameBundleShotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file", m_Ready,
                                           "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    void TearDown() override
    {
        // A failed run shows the player's console's last lines.
        if (HasFailure())
        {
            const std::string log = Log();
            std::cerr << "player console (end):\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0) << "\n";
        }
        vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
    }
    // The player with the input script; its console in run.log, its shots under run/out.
    int Run(const std::string& input)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", "30", "--input",
                                        script, "--url-map-file", m_Ready + ".url-map"},
                                       m_Temp / "run.log");
    }
    std::string Log() { return vanta::test::ReadFile(m_Temp / "run.log"); }
#ifdef VANTA_PLAYER_FIXTURES
    // A player past the first run's tutorial, for the screens after it: a first run to
    // the user's data, then the tutorial marked done in the saved state.
    void PassTutorial()
    {
        ASSERT_EQ(Run("log:\"CurrentProgress Fetched_User_Data\"+60 quit\n"), 0) << Log();
        ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                           "--merge-state", m_Temp / "home/Documents/State/gameState",
                                           VANTA_PLAYER_FIXTURES "/tutorial_done.json"},
                                          m_Temp / "merge.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "merge.log");
    }
#endif
    Image Shot(const std::string& name)
    {
        Image image;
        EXPECT_TRUE(vanta::test::DecodePng(m_Temp / ("run/out/" + name), image.width, image.height, image.rgba)) << name;
        return image;
    }

    vanta::test::TempDir m_Temp;
    std::string m_Ready;
    int m_Port = 0;
};
}
