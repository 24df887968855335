/*
 * Checks the version flags, the uncaught-exception log, the bundle folders, the choice of
 * rendering API, the frame interval, the console set-up and the release of per-frame platform
 * objects. Much of this lives in process-wide state, so a test sets the flags, bound or home
 * folder it depends on before the call it checks. Tests that replace hooks, probes, the home
 * folder or the terminate handler put back the earlier or default value at their end, so that
 * later tests in the same process do not inherit it.
 */
#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "platform/metal/Metal.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

namespace
{
struct VersionCase
{
    const char* version;
    bool v60, v70, v80, v81, v82;
};

TEST(SystemVersionFlagsTest, ComparesNumerically)
{
    // "10.0" would sort before "6.0" as text, so it proves the comparison is by number. "6" must
    // count as 6.0, and "8.1.3" lies between 8.1 and 8.2.
    const VersionCase cases[] = {
        {"8.0", true, true, true, false, false},   {"7.1.2", true, true, false, false, false},
        {"8.1", true, true, true, true, false},    {"8.2", true, true, true, true, true},
        {"10.0", true, true, true, true, true},    {"5.1.1", false, false, false, false, false},
        {"8.1.3", true, true, true, true, false},  {"6", true, false, false, false, false},
    };
    for (const VersionCase& c : cases)
    {
        ComputeSystemVersionFlags(c.version);
        EXPECT_EQ(SystemVersion60OrNewer, c.v60) << c.version;
        EXPECT_EQ(SystemVersion70OrNewer, c.v70) << c.version;
        EXPECT_EQ(SystemVersion80OrNewer, c.v80) << c.version;
        EXPECT_EQ(SystemVersion81OrNewer, c.v81) << c.version;
        EXPECT_EQ(SystemVersion82OrNewer, c.v82) << c.version;
    }
}

[[noreturn]] void ThrowFromDeepInside()
{
    throw std::runtime_error("the save file is gone");
}

TEST(PlayerEntryDeathTest, UncaughtExceptionIsLoggedWithItsCallStack)
{
    // This style runs the test binary afresh for the dying statement instead of continuing in a
    // forked copy of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exception leaving a noexcept function calls std::terminate, which runs the installed
    // logger. The pattern is matched against standard error and needs two lines with a bracketed
    // address, so a stack of a single frame would not pass.
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionLogger();
            // Nothing catches it: it leaves a function that throws nothing.
            []() noexcept { ThrowFromDeepInside(); }();
        },
        "Uncaught exception: .*runtime_error: the save file is gone\n.*\\[0x[0-9a-f]+\\]\n.*\\[0x[0-9a-f]+\\]");
}

TEST(PlayerEntryTest, EngineFoldersComeFromTheBundle)
{
    EXPECT_EQ(GetDataFolderForBundle("/apps/Game.app"), "/apps/Game.app/Data");
    EXPECT_EQ(GetManagedFolderForBundle("/apps/Game.app"), "/apps/Game.app/Data/Managed");
}

// Records which devices the selection tried.
struct ProbeLog
{
    std::vector<int> tried;
    bool metalWorks = false;
    bool gles3Works = true;
    bool gles2Works = true;

    // The probes capture this object by pointer, so it must outlive them.
    RenderingProbes Probes()
    {
        return RenderingProbes{
            [this] {
                // The attempt is noted before the answer, so a device that fails is listed too.
                tried.push_back(apiMetal);
                return metalWorks;
            },
            [this](int api) {
                tried.push_back(api);
                return api == apiOpenGLES3 ? gles3Works : gles2Works;
            },
        };
    }
};

TEST(RenderingApiSelectionTest, TriesMetalThenGles3ThenGles2)
{
    struct Case
    {
        const char* version;
        int bound;
        bool metal, gles3, gles2;
        int chosen;
        std::vector<int> tried;
    };
    // The bound works together with the version: on 8.1, -1 leaves Metal in, 3 starts at GLES 3
    // and 2 leaves GLES 2 alone. The tried list shows that the search stops at the first success.
    const Case cases[] = {
        // System 7 never tries Metal.
        {"7.1.2", -1, true, true, true, apiOpenGLES3, {apiOpenGLES3}},
        // A failing Metal falls to GLES 3, then to GLES 2.
        {"8.1", -1, false, true, true, apiOpenGLES3, {apiMetal, apiOpenGLES3}},
        {"8.1", -1, false, false, true, apiOpenGLES2, {apiMetal, apiOpenGLES3, apiOpenGLES2}},
        {"8.1", -1, true, true, true, apiMetal, {apiMetal}},
        // System 6 tries GLES 2 only.
        {"6.1", -1, true, true, true, apiOpenGLES2, {apiOpenGLES2}},
        // The upper bound skips candidates without creating them.
        {"8.1", 3, true, true, true, apiOpenGLES3, {apiOpenGLES3}},
        {"8.1", 2, true, true, true, apiOpenGLES2, {apiOpenGLES2}},
        // Nothing works: none.
        {"8.1", -1, false, false, false, kRenderingApiNone, {apiMetal, apiOpenGLES3, apiOpenGLES2}},
    };
    for (const Case& c : cases)
    {
        ComputeSystemVersionFlags(c.version);
        SetRenderingApiUpperBound(c.bound);
        ProbeLog log;
        log.metalWorks = c.metal;
        log.gles3Works = c.gles3;
        log.gles2Works = c.gles2;
        EXPECT_EQ(ChooseRenderingApi(log.Probes()), c.chosen) << c.version << " bound " << c.bound;
        EXPECT_EQ(log.tried, c.tried) << c.version << " bound " << c.bound;
    }
    // The bound is process-wide; -1 lifts it again for the tests that follow.
    SetRenderingApiUpperBound(-1);
}

TEST(RenderingApiSelectionTest, DefaultProbesHaveNoMetalAndChooseGles3)
{
    ComputeSystemVersionFlags("8.1");
    // 8.1 is new enough for Metal, so GLES 3 is chosen here because the default Metal probe
    // declines.
    EXPECT_EQ(ChooseRenderingApi(GetRenderingProbes()), apiOpenGLES3);
    ProbeLog log;
    RenderingProbes probes = log.Probes();
    SetRenderingProbes(&probes);
    EXPECT_EQ(ChooseRenderingApi(GetRenderingProbes()), apiOpenGLES3);
    EXPECT_EQ(log.tried, (std::vector<int>{apiMetal, apiOpenGLES3}));
    // The installed probes refer to the local log, so they are removed before it goes out of
    // scope.
    SetRenderingProbes(nullptr);
}

TEST(FrameIntervalTest, AtCreationAndAfterAChange)
{
    struct Case
    {
        int rate;
        int atCreation;
        int afterChange;
    };
    // Positive rates follow 60 divided by the rate, rounded down and at least 1: 7 gives 8, 45
    // gives 1, and 61 would give 0 but is raised to 1. Rates of -1 and 0 give 2 at creation but 1
    // after a change.
    const Case cases[] = {
        {-1, 2, 1}, {0, 2, 1}, {61, 1, 1}, {7, 8, 8}, {20, 3, 3}, {45, 1, 1}, {30, 2, 2}, {60, 1, 1}, {1, 60, 60},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FrameIntervalAtCreation(c.rate), c.atCreation) << c.rate;
        EXPECT_EQ(FrameIntervalAfterChange(c.rate), c.afterChange) << c.rate;
    }
}
} // namespace

#include "plat/sandbox.h"
#include "runtime/core/files/Log.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace
{
TEST(ShellEnvironmentTest, SetsTheConfigFolderAndCopiesTheConsoleToTheSystemLogOnAPipe)
{
    vanta::test::TempDir home;
    std::string oldHome = plat::GetHomeDirectory();
    // The config folder and the system log are both found through the home directory, so it must
    // point to the temporary folder before the set-up runs.
    plat::SetHomeDirectory(home.Path());
    std::terminate_handler previous = std::get_terminate();

    InitShellEnvironment();
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), (home.Path() + "/Documents").c_str());
    EXPECT_TRUE(ShellSystemFontCatalogueFlag);
    EXPECT_TRUE(ShellModernUIFlag);
    EXPECT_TRUE(SystemVersion81OrNewer); // the default profile: system 8.1
    EXPECT_FALSE(SystemVersion82OrNewer);

    // On a pipe or a terminal stdout has no position: console lines reach the system
    // log too. On a regular file they stay on stdout only.
    bool copied = std::ftell(stdout) < 0;
    PrintConsole("shell environment marker\n");
    std::string log = vanta::test::ReadFile(home.Path() + "/Library/Logs/system.log");
    // Either outcome is accepted as long as it agrees with the position test, so the result does
    // not depend on where the runner sends its output.
    EXPECT_EQ(log.find("shell environment marker") != std::string::npos, copied);

    SetConsoleHook(nullptr);
    SetConsoleHookKeepsTraces(true);
    std::set_terminate(previous);
    plat::SetHomeDirectory(oldHome);
}

// Standard output on a regular file: a line feed is written before the position test,
// which then finds a position, so the console stays off the system log.
TEST(ShellEnvironmentTest, WritesALineFeedBeforeAskingForTheOutputsPosition)
{
    vanta::test::TempDir home;
    std::string oldHome = plat::GetHomeDirectory();
    plat::SetHomeDirectory(home.Path());
    std::terminate_handler previous = std::get_terminate();
    const std::string outPath = home.Path() + "/stdout.txt";

    // Text still buffered from earlier output would otherwise end up in the file and break the
    // exact comparison below.
    std::fflush(stdout);
    const int savedOut = dup(fileno(stdout));
    ASSERT_GE(savedOut, 0);
    const int file = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // The swap is made on the descriptor, so the same stdout stream now writes to the file and
    // reports its position.
    dup2(file, fileno(stdout));
    close(file);
    InitShellEnvironment();
    PrintConsole("after the line feed\n");
    // Flushed while the descriptor still names the file; after the switch back, buffered text
    // would go to the original output.
    std::fflush(stdout);
    dup2(savedOut, fileno(stdout));
    close(savedOut);

    EXPECT_EQ(vanta::test::ReadFile(outPath), "\nafter the line feed\n");
    std::string log = vanta::test::ReadFile(home.Path() + "/Library/Logs/system.log");
    EXPECT_EQ(log.find("after the line feed"), std::string::npos);

    SetConsoleHook(nullptr);
    SetConsoleHookKeepsTraces(true);
    std::set_terminate(previous);
    plat::SetHomeDirectory(oldHome);
}
} // namespace

namespace
{
// The frame hook is a plain function pointer, so its lambda cannot capture a local and leaves its
// count here.
int g_LiveInFrame = 0;
}

TEST(ShellFramePoolTest, PlatformObjectsMadeDuringAFrameGoAtItsEnd)
{
    ShellHooks saved = GetShellHooks();
    // A descriptor autoreleased before the frame (with its attachments): the outer pool keeps it.
    const int empty = mtl::LiveObjectCount();
    mtl::RenderPassDescriptor::renderPassDescriptor();
    const int before = mtl::LiveObjectCount();
    // Measured, not assumed, because one descriptor brings its attachments with it as further live
    // objects.
    const int perDescriptor = before - empty;
    ASSERT_GT(perDescriptor, 0);
    GetShellHooks().prepareFrameRendering = [] {
        mtl::RenderPassDescriptor::renderPassDescriptor();
        g_LiveInFrame = mtl::LiveObjectCount();
    };
    RunShellFrame(true);
    GetShellHooks() = saved;
    // If a descriptor counts as 5 objects and none lived at the start, the frame sees 10, 5 remain
    // after it, and draining the outer pool leaves 0.
    EXPECT_EQ(g_LiveInFrame, before + perDescriptor);
    EXPECT_EQ(mtl::LiveObjectCount(), before);
    mtl::DrainAutoreleasePool();
    EXPECT_EQ(mtl::LiveObjectCount(), empty);
}
