#pragma once
// Runs a program with its standard output and error written to a file, and waits for it.
#include <fcntl.h>
#include <pthread.h>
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
    // Everything the child needs is made before it starts.
    const pid_t parent = getpid();
    std::string endWith = "VANTA_END_WITH_PID=" + std::to_string(parent);
    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::string_view(*entry).substr(0, 19) != "VANTA_END_WITH_PID=")
            envp.push_back(*entry);
    envp.push_back(endWith.data());
    envp.push_back(nullptr);
    // The child shares this process's memory until it runs the program (vfork: nothing
    // of a large test process is copied), and until then makes only system calls.
    // Signals wait meanwhile; the program starts with this thread's mask as it was.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    volatile bool failed = false;
    const char* const path = argv[0];
    char* const* const arguments = argv.data();
    char* const* const environment = envp.data();
    const char* const output = log.c_str();
    const pid_t pid = vfork();
    if (pid == 0)
    {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent)
        {
            const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0 && dup2(out, STDOUT_FILENO) >= 0 && dup2(out, STDERR_FILENO) >= 0)
            {
                pthread_sigmask(SIG_SETMASK, &before, nullptr);
                execve(path, arguments, environment);
            }
        }
        failed = true;
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (pid > 0 && failed)
    {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid > 0 ? pid : -1;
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
