// The player's draw report (--draw-report FILE) on each OpenGL ES device: one line per
// presented frame with the device's counters of that frame, the clears counted with the
// pixels they wrote (a full clear writes the whole screen) and the demo level's image
// filter counted as a blit; a report whose folder cannot be made is a usage error (2), one
// that cannot be opened ends the run with status 5.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Fields = std::map<std::string, long long>;

// "key=value" words of each line.
std::vector<Fields> ReadReport(const std::string& path)
{
    std::vector<Fields> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        Fields fields;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
        {
            const size_t equals = word.find('=');
            if (equals != std::string::npos)
                fields[word.substr(0, equals)] = std::stoll(word.substr(equals + 1));
        }
        lines.push_back(fields);
    }
    return lines;
}

int RunDemo(const std::string& runDir, const char* api, const std::string& report, std::string& output)
{
    const std::string log = runDir + ".log";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                           "--gfx",      api,        "--size",          "320x240",   "--scale",
                                           "1",          "--frames", "6",               "--draw-report", report,
                                           "-batchmode"};
    const int status = vanta::test::RunProgram(args, log);
    output = vanta::test::ReadFile(log);
    return status;
}

class DrawReport : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DrawReport, EachPresentedFrameHasALineOfItsDrawsClearsAndBlits)
{
    vanta::test::TempDir temp;
    std::string output;
    // A relative report lies under the run folder's out/.
    ASSERT_EQ(RunDemo(temp / "run", GetParam(), "reports/draws.txt", output), 0) << output;
    std::vector<std::string> presented;
    ASSERT_TRUE(vanta::test::Regex("Presented ([0-9]+) frames").Search(output, &presented)) << output;
    const std::vector<Fields> lines = ReadReport(temp / "run/out/reports/draws.txt");
    ASSERT_EQ(lines.size(), std::stoul(presented[1]));
    const long long screen = 320 * 240;
    long long previousFrame = 0;
    for (const Fields& f : lines)
    {
        for (const char* key : {"frame", "draws", "triangles", "vertices", "batches", "batched-draws", "clears",
                                "full-clears", "cleared-pixels", "blits", "full-blits", "blitted-pixels"})
            ASSERT_EQ(f.count(key), 1u) << key;
        EXPECT_GT(f.at("frame"), previousFrame);
        previousFrame = f.at("frame");
        // The demo level draws its scene, clears the whole screen at least once (and its
        // smaller render textures whole), and copies one image filter's result.
        EXPECT_GT(f.at("draws"), 0);
        EXPECT_GT(f.at("triangles"), 0);
        EXPECT_GE(f.at("full-clears"), 1);
        EXPECT_LE(f.at("full-clears"), f.at("clears"));
        EXPECT_GE(f.at("cleared-pixels"), screen);
        EXPECT_LE(f.at("cleared-pixels"), f.at("clears") * screen);
        EXPECT_GE(f.at("blits"), 1);
        EXPECT_GT(f.at("blitted-pixels"), 0);
        EXPECT_LE(f.at("blitted-pixels"), f.at("blits") * screen);
    }
}

TEST_P(DrawReport, AReportThatCannotBeMadeOrOpenedStopsTheRun)
{
    vanta::test::TempDir temp;
    std::string output;
    const std::string file = temp / "a-file";
    if (FILE* made = std::fopen(file.c_str(), "w"))
        std::fclose(made);
    EXPECT_EQ(RunDemo(temp / "run", GetParam(), file + "/draws.txt", output), 2) << output;
    EXPECT_NE(output.find("cannot create the folder of the draw report"), std::string::npos) << output;
    const std::string folder = temp / "a-folder";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(RunDemo(temp / "run2", GetParam(), folder, output), 5) << output;
    EXPECT_NE(output.find("cannot write the draw report " + folder), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Devices, DrawReport, ::testing::Values("gles2", "gles3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
