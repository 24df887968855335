#pragma once
// Runs a program with its standard output and error written to a file, and waits for it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace vanta::test
{
// Starts args[0] with the arguments, its output in `log` (replaced), without waiting;
// answers its process id, or -1 when it did not start.
inline pid_t StartProgram(std::vector<std::string> args, const std::string& log)
{
    if (args.empty())
        return -1;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs args[0] with the arguments, its output in `log` (replaced); answers its exit
// status, -1 when it did not start or did not exit. The child's peak resident set size
// (kilobytes) goes to `peakKilobytes` when given.
inline int RunProgram(std::vector<std::string> args, const std::string& log, long* peakKilobytes = nullptr)
{
    const pid_t pid = StartProgram(std::move(args), log);
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    if (peakKilobytes)
        *peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
struct ShellRun
{
    int status = -1; // the exit status; -1 when the shell did not start or the command did not exit
    std::string output;
};

// Runs a shell command line and collects its standard output (add "2>&1" for the errors).
inline ShellRun RunShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace vanta::test
