// vanta-netservices: the master server, NAT facilitator, relay proxy and connection
// tester on 127.0.0.1, for players and tests on this machine.
//
//   vanta-netservices [--master-port N] [--facilitator-port N] [--proxy-port N]
//                     [--tester-port N] [--ready-file F] [--end-with PID]
//
// The default ports are the services' own (23466, 50005, 10746, 10737); 0 takes a free
// one. --ready-file gets, once every service listens, the four ports (in that order) on
// line 1 and the process id on line 2. SIGINT or SIGTERM ends it, and so does the end of
// the process --end-with names (default: the environment's VANTA_END_WITH_PID, which the
// test programs set), however that process ends.
#include "tools/netservices/NetServices.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::atomic<bool> g_Stop{false};

void OnSignal(int)
{
    g_Stop = true;
}

const char* const kUsage =
    "usage: vanta-netservices [--master-port N] [--facilitator-port N] [--proxy-port N] [--tester-port N]\n"
    "                         [--ready-file F] [--end-with PID]\n"
    "  the master server, NAT facilitator, relay proxy and connection tester on 127.0.0.1\n"
    "  --ready-file F   once listening: F holds the four ports and the process id\n"
    "  --end-with PID   end when the process PID ends (default: $VANTA_END_WITH_PID, if set)\n";

bool ParsePort(const char* text, uint16_t& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The process the services end with, watched through a descriptor of its own so that a
// later process given the same number is not taken for it.
class EndWith
{
public:
    bool Watch(const std::string& text, std::string& error)
    {
        char* end = nullptr;
        const long pid = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || pid <= 1 || pid > 0x3fffffff)
        {
            error = "--end-with wants a process id, not \"" + text + "\"";
            return false;
        }
        m_Pid = static_cast<pid_t>(pid);
        m_Fd = static_cast<int>(syscall(SYS_pidfd_open, m_Pid, 0));
        if (m_Fd < 0 && kill(m_Pid, 0) != 0)
        {
            error = "the process " + text + " to end with is not running";
            return false;
        }
        return true;
    }
    bool Ended() const
    {
        if (m_Pid <= 0)
            return false;
        if (m_Fd >= 0)
        {
            pollfd watched{m_Fd, POLLIN, 0};
            return poll(&watched, 1, 0) > 0;
        }
        return kill(m_Pid, 0) != 0 && errno == ESRCH;
    }

private:
    pid_t m_Pid = 0;
    int m_Fd = -1;
};

// Written whole: a temporary file, then a rename over the old one.
bool WriteReadyFile(const std::string& path, const netservices::Ports& ports)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << ports.masterServer << ' ' << ports.facilitator << ' ' << ports.proxy << ' ' << ports.tester << '\n'
            << getpid() << '\n';
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    netservices::Ports ports;
    std::string readyFile, endWith;
    if (const char* fromTest = std::getenv("VANTA_END_WITH_PID"))
        endWith = fromTest;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        uint16_t* port = option == "--master-port"        ? &ports.masterServer
                         : option == "--facilitator-port" ? &ports.facilitator
                         : option == "--proxy-port"       ? &ports.proxy
                         : option == "--tester-port"      ? &ports.tester
                                                          : nullptr;
        if (port && i + 1 < argc && ParsePort(argv[i + 1], *port))
        {
            ++i;
            continue;
        }
        if (option == "--ready-file" && i + 1 < argc)
        {
            readyFile = argv[++i];
            continue;
        }
        if (option == "--end-with" && i + 1 < argc)
        {
            endWith = argv[++i];
            continue;
        }
        std::fprintf(stderr, "vanta-netservices: bad argument %s\n%s", option.c_str(), kUsage);
        return 2;
    }
    EndWith watched;
    if (!endWith.empty())
    {
        std::string error;
        if (!watched.Watch(endWith, error))
        {
            std::fprintf(stderr, "vanta-netservices: %s\n", error.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, &OnSignal);
    std::signal(SIGTERM, &OnSignal);
    netservices::NetServices services;
    std::string error;
    if (!services.Start(ports, error))
    {
        std::fprintf(stderr, "vanta-netservices: %s\n", error.c_str());
        return 1;
    }
    const netservices::Ports bound = services.GetPorts();
    std::printf("vanta-netservices: master server %u, facilitator %u, proxy %u, tester %u on 127.0.0.1\n",
                bound.masterServer, bound.facilitator, bound.proxy, bound.tester);
    std::fflush(stdout);
    if (!readyFile.empty() && !WriteReadyFile(readyFile, bound))
    {
        std::fprintf(stderr, "vanta-netservices: cannot write %s\n", readyFile.c_str());
        return 1;
    }
    for (unsigned turn = 0; !g_Stop; ++turn)
    {
        services.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (turn % 25 == 0 && watched.Ended())
        {
            std::fprintf(stderr, "vanta-netservices: the process it ends with has ended; stopping\n");
            break;
        }
    }
    services.Stop();
    return 0;
}
