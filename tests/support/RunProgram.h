#pragma once
// Runs a program with its standard output and error written to a file, and waits for it.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace vanta::test
{
// Starts args[0] with the arguments, its output in `log` (replaced), without waiting;
// answers its process id, or -1 when it did not start. The program ends when the thread
// that started it ends, however it ends (a test killed at its timeout leaves nothing
// running); a server it detaches is told to end with this process through
// VANTA_END_WITH_PID.
inline pid_t StartProgram(std::vector<std::string> args, const std::string& log)
{
    if (args.empty())
        return -1;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Everything the child needs is made before the fork: after it only calls that are
    // safe in a copy of a process with threads.
    const pid_t parent = getpid();
    std::string endWith = "VANTA_END_WITH_PID=" + std::to_string(parent);
    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::string_view(*entry).substr(0, 19) != "VANTA_END_WITH_PID=")
            envp.push_back(*entry);
    envp.push_back(endWith.data());
    envp.push_back(nullptr);
    // A child that cannot run the program says so through the pipe, which closes unread
    // once the program runs.
    int failed[2];
    if (pipe2(failed, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        const char no = 1;
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent)
        {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0 && dup2(out, STDOUT_FILENO) >= 0 && dup2(out, STDERR_FILENO) >= 0)
                execve(argv[0], argv.data(), envp.data());
        }
        (void)!write(failed[1], &no, 1);
        _exit(127);
    }
    close(failed[1]);
    char no = 0;
    const bool ran = pid > 0 && read(failed[0], &no, 1) == 0;
    close(failed[0]);
    if (pid > 0 && !ran)
        waitpid(pid, nullptr, 0);
    return ran ? pid : -1;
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
