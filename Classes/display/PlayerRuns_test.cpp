// The player as a child process: frame-hash lines numbered by display-link tick match
// the screenshots of those ticks, with and without a pause; a stop signal runs the
// stop sequence (preferences and the game's log saved) and ends with 128 + its number;
// a switch to the demo's second level shows that level on both GLES devices.
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Image ReadPng(const std::string& path)
{
    Image image;
    EXPECT_TRUE(vanta::test::DecodePng(path, image.width, image.height, image.rgba)) << path;
    return image;
}

// The frame hash as the player computes it: width and height (32-bit little endian),
// then the RGBA pixels.
std::string RunFrameHash(const Image& image)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    uint8_t size[8];
    for (int i = 0; i < 4; ++i)
    {
        size[i] = static_cast<uint8_t>(static_cast<uint32_t>(image.width) >> (8 * i));
        size[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(image.height) >> (8 * i));
    }
    crc = crc32(crc, size, sizeof(size));
    crc = crc32(crc, image.rgba.data(), static_cast<uInt>(image.rgba.size()));
    char text[16];
    std::snprintf(text, sizeof(text), "%08lx", static_cast<unsigned long>(crc));
    return text;
}

struct PlayerProgramRun
{
    int status = -1; // exit status, or -signal when ended by one
    std::string output;
};

// Starts the player with its output (standard output and error) on a pipe. With a
// signal and a marker, sends the signal once the output holds the marker.
PlayerProgramRun RunPlayerProgram(const std::vector<std::string>& arguments, int signal = 0, const std::string& marker = std::string())
{
    PlayerProgramRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        std::string player = VANTA_PLAYER;
        argv.push_back(player.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    bool sent = false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) != 0)
    {
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        run.output.append(buffer, static_cast<size_t>(got));
        if (signal != 0 && !sent && run.output.find(marker) != std::string::npos)
        {
            kill(child, signal);
            sent = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    return run;
}

std::vector<std::string> DemoArguments(const std::string& runDir)
{
    return {"--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir, "--size", "80x60", "--scale", "1", "-batchmode"};
}

// The hash file's lines: first field (tick, or "after-N") to the CRCs with it.
std::multimap<std::string, std::string> RunHashLines(const std::string& path, size_t& count)
{
    std::multimap<std::string, std::string> lines;
    std::istringstream text(vanta::test::ReadFile(path));
    std::string frame, hash;
    count = 0;
    while (text >> frame >> hash)
    {
        lines.emplace(frame, hash);
        ++count;
    }
    return lines;
}

size_t PresentedFrames(const std::string& output)
{
    const char kPrefix[] = "Presented ";
    size_t at = output.rfind(kPrefix);
    return at == std::string::npos ? 0 : std::stoul(output.substr(at + sizeof(kPrefix) - 1));
}

TEST(PlayerRunsTest, FrameHashLineNIsTheScreenshotOfTickN)
{
    struct Case
    {
        const char* name;
        std::string input; // scripted input, or none
        std::vector<int> ticks;
    };
    // The pause script resigns at tick 40 and activates 30 refreshes later: the ticks
    // in between present no frame, so counting frames would number the later ones wrong.
    const std::vector<Case> cases = {
        {"plain", "", {1, 10, 60}},
        {"paused", std::string(VANTA_SOURCE_DIR) + "/Classes/lifecycle/resign-activate.txt", {10, 39, 70, 90}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vanta::test::TempDir temp;
        std::vector<std::string> arguments = DemoArguments(temp.Path());
        arguments.insert(arguments.end(), {"--frames", "100", "--frame-hash", "hashes.txt"});
        if (!c.input.empty())
            arguments.insert(arguments.end(), {"--input", c.input});
        for (int tick : c.ticks)
            arguments.insert(arguments.end(),
                             {"--screenshot-at", std::to_string(tick) + ":at" + std::to_string(tick) + ".png"});
        const PlayerProgramRun run = RunPlayerProgram(arguments);
        ASSERT_EQ(run.status, 0) << run.output;

        size_t count = 0;
        const auto lines = RunHashLines(temp / "out/hashes.txt", count);
        EXPECT_EQ(count, PresentedFrames(run.output)) << "every presented frame keeps its line";
        for (int tick : c.ticks)
        {
            const std::string number = std::to_string(tick);
            ASSERT_EQ(lines.count(number), 1u) << "tick " << tick;
            EXPECT_EQ(lines.find(number)->second, RunFrameHash(ReadPng(temp / ("out/at" + number + ".png"))))
                << "tick " << tick;
        }
        // The stop sequence's pausing frame comes after the last tick, outside a tick.
        EXPECT_EQ(lines.count("after-100"), 1u) << vanta::test::ReadFile(temp / "out/hashes.txt");
        if (!c.input.empty())
        {
            for (int tick = 41; tick < 50; ++tick)
                EXPECT_EQ(lines.count(std::to_string(tick)), 0u) << "paused at tick " << tick;
        }
    }
}

TEST(PlayerRunsTest, AStopSignalRunsTheStopSequence)
{
    const std::vector<std::pair<int, int>> cases = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& [signal, status] : cases)
    {
        SCOPED_TRACE(strsignal(signal));
        vanta::test::TempDir temp;
        std::vector<std::string> arguments = DemoArguments(temp.Path());
        // A run that would last long; the watchdog ends one that ignores the signal.
        arguments.insert(arguments.end(), {"--frames", "100000000", "--max-wall-seconds", "120"});
        const PlayerProgramRun run = RunPlayerProgram(arguments, signal, "Loaded level 0");
        EXPECT_EQ(run.status, status) << run.output;
        EXPECT_NE(run.output.find("applicationWillResignActive"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("applicationWillTerminate"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("stopped by a signal"), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::is_regular_file(temp / "home/Library/Preferences/com.vanta.player.json"));
        const std::string log = vanta::test::ReadFile(temp / "home/Documents/Log/Log.txt");
        EXPECT_NE(log.find("[Debug]Demo level started"), std::string::npos) << log;
    }
}

TEST(PlayerRunsTest, TheSecondLevelIsDrawnOnBothDevices)
{
    for (const char* gfx : {"gles2", "gles3"})
    {
        SCOPED_TRACE(gfx);
        vanta::test::TempDir temp;
        std::vector<std::string> arguments = DemoArguments(temp.Path());
        arguments.insert(arguments.end(), {"--gfx", gfx, "--frames", "20", "--input",
                                           std::string(VANTA_SOURCE_DIR) + "/Classes/lifecycle/load-level-1.txt",
                                           "--screenshot-at", "2:first.png", "--screenshot-at", "20:second.png"});
        const PlayerProgramRun run = RunPlayerProgram(arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Loaded level 1: "), std::string::npos) << run.output;
        const Image first = ReadPng(temp / "out/first.png");
        const Image second = ReadPng(temp / "out/second.png");
        ASSERT_EQ(second.width * second.height, 80 * 60);
        // The first level clears to white; the second level's camera fills the screen
        // with blue.
        EXPECT_EQ(std::vector<uint8_t>(first.rgba.begin(), first.rgba.begin() + 4),
                  (std::vector<uint8_t>{255, 255, 255, 255}));
        for (size_t pixel = 0; pixel < second.rgba.size(); pixel += 4)
            ASSERT_EQ(std::vector<uint8_t>(second.rgba.begin() + pixel, second.rgba.begin() + pixel + 4),
                      (std::vector<uint8_t>{0, 0, 255, 255}))
                << "pixel " << pixel / 4;
    }
}
} // namespace

// A screen whose native scale is not a whole number (414 x 736 points at 2.6087) has the
// device's whole pixels, 1920 x 1080 in landscape, on both graphics devices.
TEST(PlayerRunsTest, ANativeScaleFramesTheDevicesWholePixels)
{
    for (const char* gfx : {"gles3", "metal-recording"})
    {
        SCOPED_TRACE(gfx);
        vanta::test::TempDir temp;
        const PlayerProgramRun run = RunPlayerProgram({"--bundle", VANTA_DEMO_BUNDLE, "--run-dir", temp.Path(), "--profile",
                                         "phone6plus-ios82", "--gfx", gfx, "--frames", "1", "--screenshot-at",
                                         "1:shot.png", "-batchmode"});
        ASSERT_EQ(run.status, 0) << run.output;
        const Image shot = ReadPng(temp / "out/shot.png");
        EXPECT_EQ(shot.width, 1920);
        EXPECT_EQ(shot.height, 1080);
    }
}
