// The player's start-up memory on the game bundle: a one-frame quiet run peaks under
// 250 MB. Its start scene logs from a script, and a script log's stack trace is looked up
// in the debug information only where the line is printed or written with it: with
// standard output in a file nothing keeps the trace and none is formatted; on a pipe the
// system log's copy keeps it, and the run that formats it peaks higher by the debug
// information it read. Formatting every trace at start-up made both runs peak at about
// 300 MB.
#include "tests/player/SanitizerBuild.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
struct PlayerOutcome
{
    int status = -1;
    long peakKilobytes = 0;
    std::string output;
};

std::vector<std::string> OneFrameRun(const std::string& runDir)
{
    return {VANTA_PLAYER, "--bundle", VANTA_GAME_BUNDLE, "--run-dir", runDir, "--quiet", "--frames", "1", "-batchmode"};
}

// The player with its standard output and error on a pipe that this process drains.
PlayerOutcome RunThroughPipe(std::vector<std::string> args)
{
    PlayerOutcome run;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0)
    {
        close(fds[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(StartupMemory, AOneFrameRunFormatsTracesOnlyWhereTheyAreKept)
{
    vanta::test::TempDir temp;
    PlayerOutcome inFile;
    const std::string log = temp / "file.log";
    inFile.status = vanta::test::RunProgram(OneFrameRun(temp / "file"), log, &inFile.peakKilobytes);
    inFile.output = vanta::test::ReadFile(log);
    ASSERT_EQ(inFile.status, 0) << inFile.output;
    const PlayerOutcome onPipe = RunThroughPipe(OneFrameRun(temp / "pipe"));
    ASSERT_EQ(onPipe.status, 0) << onPipe.output;

    // The system log's copy keeps the script's trace, with files and lines; the run on a
    // file copies nothing there.
    const std::string systemLog = vanta::test::ReadFile(temp / "pipe/home/Library/Logs/system.log");
    EXPECT_NE(systemLog.find("User not Authenticated\nVantaEngine.Debug:Internal_Log"), std::string::npos)
        << systemLog;
    EXPECT_NE(systemLog.find("(at game/plugins/NativeGameServicesManager.cpp:"), std::string::npos) << systemLog;
    EXPECT_EQ(vanta::test::ReadFile(temp / "file/home/Library/Logs/system.log").find("User not Authenticated"),
              std::string::npos);
#ifndef VANTA_SANITIZER_BUILD
    EXPECT_LT(inFile.peakKilobytes, 250L * 1024) << "peak resident size " << inFile.peakKilobytes << " KB";
    // The traced run also holds the debug information of every engine and game library it
    // reads lines from, which grows with the code.
    EXPECT_LT(onPipe.peakKilobytes, 300L * 1024) << "peak resident size " << onPipe.peakKilobytes << " KB";
    // Reading the debug information for the trace costs tens of megabytes; the run that
    // keeps no trace does without.
    EXPECT_LT(inFile.peakKilobytes + 16L * 1024, onPipe.peakKilobytes)
        << "peak with the output in a file " << inFile.peakKilobytes << " KB, on a pipe " << onPipe.peakKilobytes
        << " KB";
#endif
}
} // namespace
