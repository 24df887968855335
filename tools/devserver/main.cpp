// vanta-devserver: the local development server on 127.0.0.1.
//   vanta-devserver --state DIR --settings FILE [--port N] [--seed FILE|DIR]
//                   [--ready-file F] [--detach]
//   vanta-devserver --stop F
// --ready-file gets the port on line 1 and the process id on line 2 once the
// server listens; --detach returns once it does, leaving the server running;
// --stop ends the server named by a ready file and waits for it to go.
#include "tools/devserver/DevServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vanta-devserver --state DIR --settings FILE [--port N] [--seed FILE|DIR] [--ready-file F] "
                 "[--detach]\n       vanta-devserver --stop F\n");
    return 2;
}

bool WriteReadyFile(const std::string& path, int port)
{
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << '\n' << getpid() << '\n';
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

int Stop(const std::string& readyFile)
{
    std::ifstream in(readyFile);
    long port = 0, pid = 0;
    if (!(in >> port >> pid) || pid <= 1)
    {
        std::fprintf(stderr, "vanta-devserver: %s names no server\n", readyFile.c_str());
        return 1;
    }
    if (kill(static_cast<pid_t>(pid), SIGTERM) != 0)
    {
        std::remove(readyFile.c_str());
        return 0;  // already gone
    }
    for (int i = 0; i < 200; ++i)
    {
        if (kill(static_cast<pid_t>(pid), 0) != 0)
        {
            std::remove(readyFile.c_str());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "vanta-devserver: the server %ld did not stop\n", pid);
    return 1;
}
}

int main(int argc, char** argv)
{
    devserver::Options options;
    options.accounts = true;
    std::string readyFile, stopFile;
    bool detach = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string port;
        if (arg == "--port" && value(port))
        {
            char* end = nullptr;
            long n = std::strtol(port.c_str(), &end, 10);
            if (port.empty() || *end != '\0' || n < 0 || n > 65535)
                return Usage();
            options.port = static_cast<int>(n);
        }
        else if (arg == "--state" && value(options.stateDir))
            ;
        else if (arg == "--settings" && value(options.settingsFile))
            ;
        else if (arg == "--seed" && value(options.seed))
            ;
        else if (arg == "--ready-file" && value(readyFile))
            ;
        else if (arg == "--stop" && value(stopFile))
            ;
        else if (arg == "--detach")
            detach = true;
        else
            return Usage();
    }
    if (!stopFile.empty())
        return Stop(stopFile);
    if (options.stateDir.empty() || options.settingsFile.empty())
        return Usage();
    if (detach && readyFile.empty())
    {
        std::fprintf(stderr, "vanta-devserver: --detach needs --ready-file\n");
        return 2;
    }

    // Detached: the child serves; the parent returns once the child reports.
    int report[2] = {-1, -1};
    if (detach)
    {
        if (pipe(report) != 0)
            return 1;
        pid_t child = fork();
        if (child < 0)
            return 1;
        if (child > 0)
        {
            close(report[1]);
            char status = 1;
            if (read(report[0], &status, 1) != 1)
                status = 1;
            close(report[0]);
            if (status != 0)
                waitpid(child, nullptr, 0);
            return status;
        }
        close(report[0]);
        setsid();
        // The detached server keeps none of the caller's streams open (a test runner
        // waits for them to close); its messages go to DIR/devserver.log.
        int null = open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            close(null);
        }
        std::error_code ec;
        std::filesystem::create_directories(options.stateDir, ec);
        int log = open((options.stateDir + "/devserver.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0)
        {
            dup2(log, STDERR_FILENO);
            close(log);
        }
    }
    auto tellParent = [&](char status) {
        if (report[1] >= 0)
        {
            (void)!write(report[1], &status, 1);
            close(report[1]);
            report[1] = -1;
        }
    };

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    devserver::Server server(options);
    std::string error;
    if (!server.Start(&error))
    {
        std::fprintf(stderr, "vanta-devserver: %s\n", error.c_str());
        tellParent(1);
        return 1;
    }
    if (!readyFile.empty() && !WriteReadyFile(readyFile, server.Port()))
    {
        std::fprintf(stderr, "vanta-devserver: cannot write %s\n", readyFile.c_str());
        tellParent(1);
        return 1;
    }
    std::fprintf(stderr, "vanta-devserver: listening on 127.0.0.1:%d, state in %s\n", server.Port(),
                 options.stateDir.c_str());
    tellParent(0);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
