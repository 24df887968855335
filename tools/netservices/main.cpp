// vanta-netservices: the master server, NAT facilitator, relay proxy and connection
// tester on 127.0.0.1, for players and tests on this machine.
//
//   vanta-netservices [--master-port N] [--facilitator-port N] [--proxy-port N]
//                     [--tester-port N] [--ready-file F]
//
// The default ports are the services' own (23466, 50005, 10746, 10737); 0 takes a free
// one. --ready-file gets, once every service listens, the four ports (in that order) on
// line 1 and the process id on line 2. SIGINT or SIGTERM ends it.
#include "tools/netservices/NetServices.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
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
    "                         [--ready-file F]\n"
    "  the master server, NAT facilitator, relay proxy and connection tester on 127.0.0.1\n"
    "  --ready-file F   once listening: F holds the four ports and the process id\n";

bool ParsePort(const char* text, uint16_t& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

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
    std::string readyFile;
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
        std::fprintf(stderr, "vanta-netservices: bad argument %s\n%s", option.c_str(), kUsage);
        return 2;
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
    while (!g_Stop)
    {
        services.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    services.Stop();
    return 0;
}
