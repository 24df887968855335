#pragma once
// The game bundle in the player against a development server of its own (the bundle's
// deployment settings, the shipped seeds, a fresh state in a temporary folder): runs with
// an input script, their console and their screenshots. Screens of 568 x 320 points at
// scale 1.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <iostream>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <set>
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

// The console's lines as their writers wrote them: a log line's closing position, as in
// "text (Filename: VantaEngineDebug Line: 56)", taken off.
inline std::string WithoutPositions(const std::string& console)
{
    std::string out;
    out.reserve(console.size());
    size_t start = 0;
    while (start < console.size())
    {
        size_t end = console.find('\n', start);
        const bool broken = end != std::string::npos;
        if (!broken)
            end = console.size();
        std::string line = console.substr(start, end - start);
        const size_t at = line.rfind(" (Filename: ");
        if (at != std::string::npos && !line.empty() && line.back() == ')' && line.find(" Line: ", at) != std::string::npos)
            line.resize(at);
        out += line;
        if (broken)
            out += '\n';
        start = end + 1;
    }
    return out;
}

inline bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
}

// The number of distinct colours on a grid of points over the view: a shot of one
// flat colour has 1.
inline int Colours(const Image& image)
{
    std::set<uint32_t> seen;
    for (int y = -150; y <= 150; y += 10)
        for (int x = -270; x <= 270; x += 10)
        {
            const uint8_t* p = image.AtRoot(x, y);
            seen.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}

// The first of the lines that the log does not hold in this order, or "".
inline std::string MissingInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        at = log.find(line, at);
        if (at == std::string::npos)
            return line;
        at += line.size();
    }
    return "";
}

// The scene's dark teal, the popup's navy panel and its green button.
constexpr int kTeal[3] = {20, 71, 79};
constexpr int kNavy[3] = {40, 60, 120};
constexpr int kGreen[3] = {40, 170, 60};

class GameBundleShotsTest : public ::testing::Test
{
protected:
    // The server's developer endpoints (/_dev/) are on: the runs' tests set faults and
    // account switches through them.
    void SetUp() override
    {
        m_Ready = m_Temp / "ready";
        ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", m_Temp / "state", "--settings",
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                           VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file", m_Ready,
                                           "--dev-endpoints", "--detach"},
                                          m_Temp / "devserver.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "devserver.log");
        std::ifstream ready(m_Ready);
        ready >> m_Port;
        ASSERT_GT(m_Port, 0);
    }
    void TearDown() override
    {
        // No object of the levels the run loaded is read past its record's end or left
        // partly read.
        const std::string console = Log();
        for (const char* fault : {"is corrupted! Remove it and launch vanta again!",
                                  "Mismatched serialization in the builtin class",
                                  "A script behaviour has a different serialization layout when loading."})
            EXPECT_EQ(console.find(fault), std::string::npos) << fault;
        // A failed run shows the player's console's last lines.
        if (HasFailure())
        {
            const std::string log = Log();
            std::cerr << "player console (end):\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0) << "\n";
        }
        vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", m_Ready}, m_Temp / "stop.log");
        // A test that echoed the game's lines to the console leaves the next one without.
        unsetenv("VANTA_GAME_LOG");
    }
    // The game's warnings echoed on the console the test reads (the scenes' loaded
    // lines among them), until the test ends.
    static void EchoGameWarnings() { setenv("VANTA_GAME_LOG", "warning", 1); }
    // The player with the input script; its console in run.log, its shots under run/out.
    int Run(const std::string& input, int seconds = 30)
    {
        const std::string script = m_Temp / "input.txt";
        std::ofstream(script) << input;
        return vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", m_Temp / "run",
                                        "--home", m_Temp / "home", "--scale", "1", "--seconds", std::to_string(seconds),
                                        "--input", script, "--url-map-file", m_Ready + ".url-map"},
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
                                           (std::filesystem::path(VANTA_GAME_BUNDLE) / "Data/deployment-settings.txt").string(),
                                           "--merge-state", m_Temp / "home/Documents/State/gameState",
                                           VANTA_PLAYER_FIXTURES "/tutorial_done.json"},
                                          m_Temp / "merge.log"),
                  0)
            << vanta::test::ReadFile(m_Temp / "merge.log");
    }
    std::string StateFile() { return m_Temp / "home/Documents/State/gameState"; }
    // The saved states: the player's and every copy the server keeps.
    std::vector<std::string> SavedStates()
    {
        std::vector<std::string> states{StateFile()};
        const std::filesystem::path stored = std::string(m_Temp / "state/objects/morva-state/states");
        if (std::filesystem::exists(stored))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(stored))
                if (entry.is_regular_file())
                    states.push_back(entry.path().string());
        return states;
    }
    // The fixtures merged into the player's state and every copy the server keeps.
    void MergeIntoEveryCopy(std::initializer_list<std::string> fixtures)
    {
        const std::vector<std::string> states = SavedStates();
        ASSERT_GT(states.size(), 1u) << "the server keeps a copy";
        for (const std::string& state : states)
            for (const std::string& fixture : fixtures)
                ASSERT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                                   std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt",
                                                   "--merge-state", state, fixture},
                                                  m_Temp / "merge.log"),
                          0)
                    << state << " " << fixture << ": " << vanta::test::ReadFile(m_Temp / "merge.log");
    }
    // A saved state as JSON.
    std::string StateJson(const std::string& state)
    {
        EXPECT_EQ(vanta::test::RunProgram({VANTA_MASTERDATA_CHECK,
                                           std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--state",
                                           state},
                                          m_Temp / "state.json"),
                  0)
            << state;
        return vanta::test::ReadFile(m_Temp / "state.json");
    }
    std::string StateJson() { return StateJson(StateFile()); }
    // The uploaded state of the player, the store's undated copy.
    std::string StoredState()
    {
        const std::filesystem::path states = std::string(m_Temp / "state/objects/morva-state/states");
        if (!std::filesystem::exists(states))
            return {};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(states))
            if (entry.is_regular_file() && entry.path().filename().string().find('_') == std::string::npos)
                return vanta::test::ReadFile(entry.path().string());
        return {};
    }
#endif
    // The shots by name, each the view's width with more than `colours` colours and
    // different from the one before it.
    std::vector<Image> ReadableShots(const std::vector<std::string>& names, int colours = 3)
    {
        std::vector<Image> shots;
        for (const std::string& name : names)
        {
            shots.push_back(Shot(name));
            EXPECT_EQ(shots.back().width, 568) << name;
            if (shots.back().width == 568)
            {
                EXPECT_GT(Colours(shots.back()), colours) << name << " is not flat";
            }
        }
        for (size_t i = 1; i < shots.size(); ++i)
            EXPECT_NE(shots[i].rgba, shots[i - 1].rgba) << names[i] << " differs from " << names[i - 1];
        return shots;
    }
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
