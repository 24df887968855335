// The player end to end on headless EGL: a scripted input file taps, turns the device
// and asks for screenshots; the PNGs decode to the screen's size in each orientation
// and show the frame's clear colour, and the frame-hash file has one line per
// presented frame, the same in two runs.
#include "Classes/Vanta/GlesHelper.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace
{
struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool DecodePng(const std::string& path, Decoded& image)
{
    return vanta::test::DecodePng(path, image.width, image.height, image.rgba);
}

struct PlayerRun
{
    int status = -1;
    std::string output;
};

PlayerRun RunPlayer(const std::string& runDir, const std::string& extra)
{
    std::string command = std::string("'") + VANTA_PLAYER + "' --bundle '" + VANTA_DEMO_BUNDLE + "' --run-dir '" +
                          runDir + "' --size 120x160 --scale 2 --frames 200 --input '" + VANTA_INPUT_SCRIPT +
                          "' --frame-hash hashes.txt " + extra + " -batchmode 2>&1";
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The demo level's frame: its main camera's background colour (alpha kept) everywhere.
void ExpectClearColour(const Decoded& image)
{
    const uint8_t expected[4] = {49, 77, 121, 5};
    size_t wrong = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            wrong += image.rgba[i + static_cast<size_t>(c)] != expected[c];
    EXPECT_EQ(wrong, 0u);
}

TEST(PlayerCaptureTest, ScriptedTapsRotationAndScreenshotsAreRepeatable)
{
    vanta::test::TempDir temp;
    PlayerRun first = RunPlayer(temp / "first", "--screenshot-at 10:at10.png");
    ASSERT_EQ(first.status, 0) << first.output;
    PlayerRun second = RunPlayer(temp / "second", "");
    ASSERT_EQ(second.status, 0) << second.output;

    // Landscape at start (the profile's orientation): 160 × 120 points at scale 2.
    Decoded before, after, at10;
    ASSERT_TRUE(DecodePng(temp / "first/out/before.png", before));
    EXPECT_EQ(before.width, 320);
    EXPECT_EQ(before.height, 240);
    ExpectClearColour(before);
    ASSERT_TRUE(DecodePng(temp / "first/out/at10.png", at10));
    EXPECT_EQ(at10.width, 320);
    // After the turn to portrait the screen buffer is rebuilt in the new shape.
    ASSERT_TRUE(DecodePng(temp / "first/out/after.png", after));
    EXPECT_EQ(after.width, 240);
    EXPECT_EQ(after.height, 320);
    ExpectClearColour(after);

    std::smatch presented;
    ASSERT_TRUE(std::regex_search(first.output, presented, std::regex("Presented ([0-9]+) frames")))
        << first.output;
    EXPECT_NE(first.output.find("frame hash "), std::string::npos);
    std::string hashes = vanta::test::ReadFile(temp / "first/out/hashes.txt");
    size_t lines = 0;
    for (char c : hashes)
        lines += c == '\n';
    EXPECT_EQ(lines, std::stoul(presented[1].str()));
    EXPECT_GT(lines, 20u);
    EXPECT_EQ(hashes, vanta::test::ReadFile(temp / "second/out/hashes.txt"));
}
} // namespace
