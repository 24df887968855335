// Every bundle the build writes, started in the player and taken through each of its
// levels: an object whose stored fields do not match what its class reads (a record read
// past its end, or one left partly read) is reported in the console, and no bundle may
// report one.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The console lines of a record that its class reads wrongly.
const char* const kLayoutFaults[] = {
    "is corrupted! Remove it and launch vanta again!",
    "Mismatched serialization in the builtin class",
    "A script behaviour has a different serialization layout when loading.",
};

// The bundles whose main data the player starts from (the downloadable content bundle has
// none of its own).
const char* const kBundles[] = {"animation", "audio",     "cloth",   "demo",    "effects", "game",
                                "hostile",   "joints",    "mobile",  "navigation", "network", "physics", "physics2d",
                                "shaders",   "sprites",   "terrain", "tilemap", "tween",   "widgets",
                                "uikit",
                                "effect-pack",
                                "substance"};

class BundleFilesTest : public testing::TestWithParam<const char*>
{
};

TEST_P(BundleFilesTest, EveryObjectReadsAsStored)
{
    const std::string bundle = std::string(VANTA_CONTENT_DIR) + "/" + GetParam();
    ASSERT_TRUE(std::filesystem::is_regular_file(bundle + "/Data/mainData")) << bundle;
    // The levels after the first, in files level0, level1, ... (level N + 1 in file levelN),
    // each loaded in turn after the first has run a few frames.
    int levels = 0;
    while (std::filesystem::is_regular_file(bundle + "/Data/level" + std::to_string(levels)))
        ++levels;
    vanta::test::TempDir temp;
    const std::string input = temp / "levels.txt";
    std::string script;
    for (int level = 1; level <= levels; ++level)
        script += "f" + std::to_string(5 * level) + " load-level " + std::to_string(level) + "\n";
    vanta::test::WriteFile(input, script);
    const std::string frames = std::to_string(5 * levels + 15);
    const std::string run = temp / "run";
    // What is checked is the console, not the picture: the screen is drawn at scale 1
    // (568 x 320 pixels, the profile's points), a quarter of the default profile's
    // pixels, which the software rasteriser's time follows (the hostile bundle's
    // particle flood took most of this suite's time at scale 2).
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", bundle, "--run-dir", run, "--frames", frames,
                                           "--scale", "1", "--input", input, "--max-wall-seconds", "120"};
    const int status = vanta::test::RunProgram(args, run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Ran " + frames + " frames"), std::string::npos) << log;
    for (int level = 1; level <= levels; ++level)
        EXPECT_NE(log.find("Loaded level " + std::to_string(level) + ":"), std::string::npos) << level << "\n" << log;
    for (const char* fault : kLayoutFaults)
        EXPECT_EQ(log.find(fault), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleFilesTest,
                         testing::ValuesIn(kBundles),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names take letters, digits and underscores only.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every built bundle with main data is in the list above, so a new one is checked too.
TEST(BundleFilesListTest, NamesEveryBuiltBundle)
{
    const std::vector<std::string> listed(std::begin(kBundles), std::end(kBundles));
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_CONTENT_DIR))
    {
        if (!std::filesystem::is_regular_file(entry.path() / "Data" / "mainData"))
            continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not checked";
    }
}
}
