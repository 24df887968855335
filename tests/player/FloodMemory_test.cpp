// The player on a level whose six particle systems each ask for 10^9 particles a second
// with a cap of 2^31 - 1 (the hostile bundle's second level): the particle budget holds
// each system and all of them together, each limit warns once, frames are presented and
// the peak resident size stays far below 1 GB (about 450 MB on the software driver, most
// of it the driver's copies of the drawn quads). Without the budget the first frame
// after the load asked for more than 10 GB.
#include "tests/player/SanitizerBuild.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace
{
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(FloodMemory, ParticleBudgetHoldsAFloodedLevelBelowAGigabyte)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "load-flood.txt";
    std::ofstream(input) << "f1 load-level 1\n";
    const std::string log = temp / "player.log";
    // A small screen: the software driver's fill is not what is measured.
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_HOSTILE_BUNDLE, "--run-dir", temp / "run",
                                           "--frames",   "4",        "--size",             "80x142",    "--scale",
                                           "1",          "--input",  input,                "-batchmode"};
    long peakKilobytes = 0;
    const int status = vanta::test::RunProgram(args, log, &peakKilobytes);
    const std::string output = vanta::test::ReadFile(log);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Loaded level 1: 29 objects"), std::string::npos) << output;
    EXPECT_EQ(CountOf(output, "A particle system asks for more than 100000 particles"), 1u) << output;
    EXPECT_EQ(CountOf(output, "Particles of all systems together are held to 500000"), 1u) << output;
    std::vector<std::string> presented;
    ASSERT_TRUE(vanta::test::Regex("Presented ([0-9]+) frames\\.").Search(output, &presented)) << output;
    EXPECT_GE(std::stoi(presented[1]), 4);
#ifndef VANTA_SANITIZER_BUILD
    EXPECT_LT(peakKilobytes, 1024L * 1024L) << "peak resident size " << peakKilobytes << " KB";
#endif
}
} // namespace
