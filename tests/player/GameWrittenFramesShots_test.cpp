// The first run's input played twice by a new player, each against a server of its own:
// once drawing every frame, once drawing only the frames an output reads (--draw
// written). The shots, the frame hashes that "hash" lines print (of frames the script
// reads between its shots) and the count of presented frames are the same.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct FirstRun
{
    int status = -1;
    std::string log;
    std::vector<std::string> shots;      // the files' bytes, in kShots' order
    std::vector<std::string> hashLines;  // "frame hash ..." and "Presented N frames."
};

const char* const kShots[] = {"terms", "login", "name", "boss", "rush", "wake", "home"};

// The lines of the log that start with one of the prefixes, in order.
std::vector<std::string> LinesStartingWith(const std::string& log, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

FirstRun PlayFirstRun(const std::filesystem::path& folder, const char* draw)
{
    FirstRun run;
    std::filesystem::create_directories(folder);
    const std::string ready = folder / "ready";
    if (vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", folder / "state", "--settings",
                                 std::string(VANTA_GAME_BUNDLE) + "/Data/deployment-settings.txt", "--seed",
                                 VANTA_DEVSERVER_SEEDS, "--content", VANTA_GAME_DLC, "--ready-file", ready, "--detach"},
                                folder / "devserver.log") != 0)
    {
        run.log = vanta::test::ReadFile(folder / "devserver.log");
        return run;
    }
    // Frames the script reads by hash between the shots: in the boot, the prologue fight
    // and on the way home.
    const std::string hashes = folder / "hashes.txt";
    std::ofstream(hashes) << "f200 hash\nf700 hash\nf1300 hash\nf1900 hash\nf2400 hash\n";
    run.status = vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", folder / "run",
                                          "--home", folder / "home", "--scale", "1", "--seconds", "900", "--draw", draw,
                                          "--input", VANTA_FIRST_RUN_INPUT, "--input", hashes, "--url-map-file",
                                          ready + ".url-map"},
                                         folder / "run.log");
    vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", ready}, folder / "stop.log");
    run.log = vanta::test::ReadFile(folder / "run.log");
    for (const char* shot : kShots)
        run.shots.push_back(vanta::test::ReadFile(folder / "run/out/shots" / (std::string(shot) + ".png")));
    run.hashLines = LinesStartingWith(run.log, {"frame hash ", "Presented "});
    return run;
}

TEST(GameWrittenFramesShots, TheFirstRunShowsTheSameWhetherEveryFrameOrOnlyTheReadOnesAreDrawn)
{
    vanta::test::TempDir temp;
    const FirstRun every = PlayFirstRun(temp / "every", "every");
    ASSERT_EQ(every.status, 0) << every.log;
    const FirstRun written = PlayFirstRun(temp / "written", "written");
    ASSERT_EQ(written.status, 0) << written.log;
    for (size_t i = 0; i < std::size(kShots); ++i)
    {
        EXPECT_GT(every.shots[i].size(), 1000u) << kShots[i];
        EXPECT_TRUE(every.shots[i] == written.shots[i]) << kShots[i] << " differs";
    }
    ASSERT_EQ(every.hashLines.size(), 6u) << every.log;
    EXPECT_EQ(written.hashLines, every.hashLines);
    // Of the frames only the read ones were drawn: none was asked for undrawn.
    EXPECT_EQ(written.log.find("not drawn"), std::string::npos) << written.log;
}
} // namespace
