// The network bundle in two players on 127.0.0.1 with the real clock, as a person would
// try it (on the profile's screen and at 480 x 320 points at scale 1), on a port that
// was free when the test began (so that test runs sharing the machine keep apart): one
// taps "Start Server" and waits for a client to come and go, the other
// taps "Connect", greets the server with a remote call, gets the cube the server network
// instantiated and turned green with a buffered call before the client joined, shows it
// where the server's states put it at two places, and quits, which disconnects it.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The left edge of the green cube's pixels (0.2, 0.8, 0.3) in the screen's lower half,
// below the buttons and labels; -1 without any.
int CubeLeft(const std::vector<uint8_t>& rgba, int width, int height)
{
    int left = -1;
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            if (p[0] > 40 && p[0] < 65 && p[1] > 190 && p[1] < 215 && p[2] > 65 && p[2] < 90 &&
                (left < 0 || x < left))
                left = x;
        }
    return left;
}

// A UDP port of 127.0.0.1 that nothing holds now: bound as port 0, read back and let go.
int FreeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = -1;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

// A room name no other run of this program uses: its process id and a count.
std::string OwnRoom()
{
    static int made = 0;
    return "Demo room " + std::to_string(getpid()) + "-" + std::to_string(++made);
}

// The demo's port and room for a player run: its user defaults (the player's default
// bundle identifier) hold them under "NetworkDemoPort" and "NetworkDemoRoom" before the
// player starts. Every run of the demo's server registers with the master server that
// listens on its fixed port, whichever run started it, so each run's players have a
// room of their own.
void UsePort(const std::string& run, int port, const std::string& room)
{
    const std::filesystem::path folder = std::filesystem::path(run) / "home/Library/Preferences";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "com.vanta.player.json") << "{\"NetworkDemoPort\": {\"t\": \"i\", \"v\": " << port
                                                    << "}, \"NetworkDemoRoom\": {\"t\": \"s\", \"v\": \"" << room
                                                    << "\"}}";
}

// One awaited log line may take this long: a run takes seconds on its own and many
// times that on a loaded two-core machine. The players' own bounds (game seconds on the
// real clock, the watchdog) lie past every wait of the test, so that a slow run is
// reported by the test, naming the line it waited for.
constexpr auto kLineBound = std::chrono::seconds(300);
constexpr const char* kPlayerSeconds = "1800";

std::vector<std::string> PlayerArgs(const std::string& run, const std::string& input,
                                    const std::vector<std::string>& extra = {})
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_NETWORK_BUNDLE, "--run-dir",         run,
                                     "--clock",    "real",     "--seconds",          kPlayerSeconds, "--input",
                                     input,        "--max-wall-seconds",             kPlayerSeconds};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A player process the test started; stopped (by its id) if the test gives up on it.
class PlayerRun
{
public:
    PlayerRun(std::vector<std::string> args, std::string log, bool start = true)
        : m_Args(std::move(args)), m_Log(std::move(log))
    {
        if (start)
            Start();
    }
    void Start() { m_Pid = vanta::test::StartProgram(m_Args, m_Log); }
    ~PlayerRun()
    {
        if (m_Pid > 0 && !m_Exited)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    bool Started() const { return m_Pid > 0; }
    std::string Log() const { return vanta::test::ReadFile(m_Log); }
    // Waits until the log holds the line; empty when it does, else why it gave up.
    std::string WaitForLine(const std::string& line)
    {
        const auto until = std::chrono::steady_clock::now() + kLineBound;
        for (;;)
        {
            if (Log().find(line) != std::string::npos)
                return {};
            if (Reap())
                return Log().find(line) != std::string::npos
                           ? std::string()
                           : "the player (" + m_Log + ") ended with status " + std::to_string(m_Status) +
                                 " before logging \"" + line + "\"";
            if (std::chrono::steady_clock::now() >= until)
                return "gave up after " + std::to_string(kLineBound.count()) + " s waiting for \"" + line +
                       "\" in " + m_Log;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Waits for the player to end; empty when it did with status 0, else why not.
    std::string WaitForExit()
    {
        const auto until = std::chrono::steady_clock::now() + kLineBound;
        while (!Reap())
        {
            if (std::chrono::steady_clock::now() >= until)
                return "gave up after " + std::to_string(kLineBound.count()) + " s waiting for " + m_Log +
                       "'s player to quit";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return m_Status == 0 ? std::string() : m_Log + "'s player ended with status " + std::to_string(m_Status);
    }

private:
    bool Reap()
    {
        if (m_Exited)
            return true;
        if (m_Pid <= 0)
        {
            m_Exited = true;
            return true;
        }
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) != m_Pid)
            return false;
        m_Exited = true;
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    std::vector<std::string> m_Args;
    std::string m_Log;
    pid_t m_Pid = -1;
    bool m_Exited = false;
    int m_Status = -1;
};
} // namespace

// At the profile's own screen and on a small window at scale 1 (where the buttons,
// laid out at the device's density, once doubled past the taps).
TEST(NetworkShotsTest, AClientJoinsTheServerRunAndLeavesIt)
{
    const std::vector<std::vector<std::string>> sizes = {{}, {"--size", "480x320", "--scale", "1"}};
    for (const std::vector<std::string>& size : sizes)
    {
        SCOPED_TRACE(size.empty() ? std::string("the profile's screen") : size[1] + " at scale " + size[3]);
        vanta::test::TempDir temp;
        const std::string serverRun = temp / "server";
        const std::string clientRun = temp / "client";
        const int port = FreeLoopbackPort();
        ASSERT_GT(port, 0);
        const std::string room = OwnRoom();
        UsePort(serverRun, port, room);
        UsePort(clientRun, port, room);
        PlayerRun server(PlayerArgs(serverRun, VANTA_NETWORK_INPUT "/server.txt", size), serverRun + ".log");
        ASSERT_TRUE(server.Started());
        // The client starts once the server listens.
        std::string failure = server.WaitForLine("NetworkDemo OnServerInitialized 0");
        ASSERT_EQ(failure, "") << server.Log();
        PlayerRun client(PlayerArgs(clientRun, VANTA_NETWORK_INPUT "/client.txt", size), clientRun + ".log");
        ASSERT_TRUE(client.Started());
        for (const char* line : {"NetworkDemo OnConnectedToServer", "NetCube SetColour 2"})
        {
            failure = client.WaitForLine(line);
            ASSERT_EQ(failure, "") << client.Log() << "\n" << server.Log();
        }
        failure = client.WaitForExit();
        ASSERT_EQ(failure, "") << client.Log();
        failure = server.WaitForLine("NetworkDemo OnPlayerDisconnected 1");
        ASSERT_EQ(failure, "") << server.Log();
        failure = server.WaitForExit();
        ASSERT_EQ(failure, "") << server.Log();
        const std::string serverLog = server.Log();
        const std::string clientLog = client.Log();

        size_t at = 0;
        for (const char* line :
             {"NetworkDemo OnServerInitialized 0", "NetworkDemo OnPlayerConnected 1",
              "A client has disconnected from this server. Player ID 1", "NetworkDemo OnPlayerDisconnected 1"})
        {
            at = serverLog.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << serverLog;
        }
        EXPECT_NE(serverLog.find("Allocated 2 batches of size 50 for player 1"), std::string::npos) << serverLog;
        EXPECT_NE(clientLog.find("NetworkDemo OnConnectedToServer"), std::string::npos) << clientLog;
        EXPECT_NE(clientLog.find("Set player ID to 1"), std::string::npos) << clientLog;
        EXPECT_NE(serverLog.find("NetworkDemo Hello from 1"), std::string::npos) << serverLog;
        // The client's tap joined; it never started a server of its own.
        EXPECT_EQ(clientLog.find("NetworkDemo OnServerInitialized"), std::string::npos) << clientLog;
        EXPECT_EQ(clientLog.find("Failed to initialize network interface"), std::string::npos) << clientLog;
        const size_t instantiated = clientLog.find("NetCube OnNetworkInstantiate");
        ASSERT_NE(instantiated, std::string::npos) << clientLog;
        EXPECT_NE(clientLog.find("NetCube SetColour 2", instantiated), std::string::npos) << clientLog;
        EXPECT_EQ(serverLog.find("Exception"), std::string::npos) << serverLog;
        EXPECT_EQ(clientLog.find("Exception"), std::string::npos) << clientLog;

        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(vanta::test::DecodePng(clientRun + "/out/c1.png", width, height, rgba));
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size() && colours.size() < 2; i += 4)
            colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        EXPECT_GT(colours.size(), 1u);
        std::vector<uint8_t> serverShot;
        int serverWidth = 0, serverHeight = 0;
        EXPECT_TRUE(vanta::test::DecodePng(serverRun + "/out/s1.png", serverWidth, serverHeight, serverShot));

        // The server's cube reached the client, green, and moved between the two shots.
        EXPECT_NE(serverLog.find("Sending generic initial state update, broadcast on, view ID 'AllocatedID: 1'"),
                  std::string::npos);
        const int first = CubeLeft(rgba, width, height);
        std::vector<uint8_t> later;
        ASSERT_TRUE(vanta::test::DecodePng(clientRun + "/out/c2.png", width, height, later));
        const int second = CubeLeft(later, width, height);
        EXPECT_GE(first, 0);
        EXPECT_GE(second, 0);
        EXPECT_NE(first, second);
    }
}

// The machine's lock of the network services' own ports, held while a test runs them
// there: two runs of the test at once (two build folders, two ctest runs) take turns
// instead of failing on a port the other holds. The lock goes with its process, however
// that ends.
class DefaultServicePortsLock
{
public:
    // Empty once held, else why not (a hang guard of many minutes: only a run that
    // never ends holds it that long).
    std::string Take()
    {
        m_Fd = open("/tmp/vanta-netservices-default-ports.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_Fd < 0)
            return std::string("cannot open the ports' lock: ") + std::strerror(errno);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(20);
        while (flock(m_Fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return std::string("cannot take the ports' lock: ") + std::strerror(errno);
            if (std::chrono::steady_clock::now() >= until)
                return "another run held the services' ports for 20 minutes";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    ~DefaultServicePortsLock()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }

private:
    int m_Fd = -1;
};

// Waits for the services to listen: empty once their ready file is there, else why
// not: the services ended (with their log, at once) or never wrote it.
std::string WaitForServices(pid_t services, const std::string& ready, const std::string& log, bool& ended)
{
    ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;)
    {
        if (!vanta::test::ReadFile(ready).empty())
            return {};
        int status = 0;
        if (waitpid(services, &status, WNOHANG) == services && (ended = true))
            return "the network services ended before they listened (status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "): " + vanta::test::ReadFile(log);
        if (std::chrono::steady_clock::now() >= until)
            return "the network services did not listen within 2 minutes: " + vanta::test::ReadFile(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// With the loopback services running, as a new user would: the server registers with the
// master server; the client taps "Find Hosts", joins the host it is given, tests its
// connection ("no NAT" on this machine) and pings 127.0.0.1. The game's port is a free
// one; the services keep their own fixed ports, which the game has no setting for, so a
// run takes the machine's lock of them first.
TEST(NetworkShotsTest, AClientFindsTheServerThroughTheMasterServer)
{
    vanta::test::TempDir temp;
    DefaultServicePortsLock ports;
    const std::string locked = ports.Take();
    ASSERT_EQ(locked, "");
    const std::string ready = temp / "services.ready";
    const pid_t services = vanta::test::StartProgram({VANTA_NETSERVICES, "--ready-file", ready}, temp / "services.log");
    ASSERT_GT(services, 0);
    bool ended = false;
    const std::string listening = WaitForServices(services, ready, temp / "services.log", ended);
    if (!listening.empty() && !ended)
    {
        kill(services, SIGTERM);
        waitpid(services, nullptr, 0);
    }
    ASSERT_EQ(listening, "");
    const std::string serverRun = temp / "server";
    const std::string clientRun = temp / "client";
    const std::string otherRun = temp / "other";
    const int port = FreeLoopbackPort();
    const int otherPort = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    ASSERT_GT(otherPort, 0);
    const std::string room = OwnRoom();
    UsePort(serverRun, port, room);
    UsePort(clientRun, port, room);
    // Another run's server, registered first under a room of its own: the client passes
    // it over for its own run's host.
    UsePort(otherRun, otherPort, OwnRoom());
    std::string failure;
    {
        PlayerRun other(PlayerArgs(otherRun, VANTA_NETWORK_INPUT "/server.txt"), otherRun + ".log");
        PlayerRun server(PlayerArgs(serverRun, VANTA_NETWORK_INPUT "/server.txt"), serverRun + ".log", false);
        PlayerRun client(PlayerArgs(clientRun, VANTA_NETWORK_INPUT "/hosts.txt"), clientRun + ".log", false);
        failure = other.WaitForLine("Received identifier");
        if (failure.empty())
        {
            server.Start();
            failure = server.WaitForLine("Received identifier");
        }
        if (failure.empty())
        {
            client.Start();
            failure = client.WaitForLine("NetworkDemo ping");
        }
        if (failure.empty())
            failure = client.WaitForExit();
        if (failure.empty())
            failure = server.WaitForLine("NetworkDemo OnPlayerDisconnected 1");
        if (failure.empty())
            failure = server.WaitForExit();
        if (!failure.empty())
            failure += "\n" + client.Log() + "\n" + server.Log();
    }
    kill(services, SIGTERM);
    int status = 0;
    waitpid(services, &status, 0);
    const std::string servicesLog = vanta::test::ReadFile(temp / "services.log");
    ASSERT_FALSE(vanta::test::ReadFile(ready).empty()) << servicesLog;
    ASSERT_EQ(failure, "");
    const std::string serverLog = vanta::test::ReadFile(serverRun + ".log");
    const std::string clientLog = vanta::test::ReadFile(clientRun + ".log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << servicesLog;

    EXPECT_NE(serverLog.find("Received identifier"), std::string::npos) << serverLog;
    size_t at = 0;
    const std::string host = "NetworkDemo host " + room + " 127.0.0.1 " + std::to_string(port);
    for (const char* line : {host.c_str(), "NetworkDemo OnConnectedToServer", "NetworkDemo connection test 2",
                             "NetworkDemo ping 127.0.0.1 "})
    {
        at = clientLog.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << clientLog;
    }
    // The ping's round trip is a number of milliseconds, not the failure's -1.
    const std::string pinged = clientLog.substr(at + std::strlen("NetworkDemo ping 127.0.0.1 "), 12);
    EXPECT_TRUE(!pinged.empty() && pinged[0] >= '0' && pinged[0] <= '9') << pinged;
    EXPECT_EQ(serverLog.find("Exception"), std::string::npos) << serverLog;
    EXPECT_EQ(clientLog.find("Exception"), std::string::npos) << clientLog;
    // The other run's server was listed and passed over.
    const std::string otherLog = vanta::test::ReadFile(otherRun + ".log");
    EXPECT_NE(clientLog.find("NetworkDemo host Demo room "), clientLog.find(host)) << clientLog;
    EXPECT_EQ(otherLog.find("NetworkDemo OnPlayerConnected"), std::string::npos) << otherLog;

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(vanta::test::DecodePng(clientRun + "/out/h1.png", width, height, rgba));
}

// This program's network runs three times at once on one machine, as test runs of two
// build folders and a second one of the same would be: the players' ports are free ones,
// their rooms their own, and the services' fixed ports are taken in turn, so all pass.
TEST(NetworkShotsTwiceAtOnceTest, ThreeRunsAtOnceAllPass)
{
    constexpr int kRuns = 3;
    constexpr const char* kNested = "VANTA_NETWORK_SHOTS_NESTED";
    if (std::getenv(kNested))
        GTEST_SKIP() << "a run of the test below";
    vanta::test::TempDir temp;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv(kNested, "1", 1);
    pid_t runs[kRuns];
    for (int i = 0; i < kRuns; ++i)
        runs[i] = vanta::test::StartProgram({program, "--gtest_filter=NetworkShotsTest.*"},
                                            temp / ("run" + std::to_string(i) + ".log"));
    unsetenv(kNested);
    int status[kRuns] = {-1, -1, -1};
    bool done[kRuns] = {false, false, false};
    // A hang guard only: each run takes minutes on a loaded machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(30);
    auto running = [&] { return !done[0] || !done[1] || !done[2]; };
    while (running() && std::chrono::steady_clock::now() < until)
    {
        for (int i = 0; i < kRuns; ++i)
            if (!done[i] && runs[i] > 0 && waitpid(runs[i], &status[i], WNOHANG) == runs[i])
                done[i] = true;
            else if (runs[i] <= 0)
                done[i] = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int i = 0; i < kRuns; ++i)
    {
        if (!done[i] && runs[i] > 0)
        {
            kill(runs[i], SIGKILL);
            waitpid(runs[i], &status[i], 0);
        }
        const std::string log = vanta::test::ReadFile(temp / ("run" + std::to_string(i) + ".log"));
        EXPECT_GT(runs[i], 0);
        EXPECT_TRUE(done[i]) << "run " << i << " did not end within 30 minutes";
        EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0)
            << "run " << i << ":\n"
            << log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
        EXPECT_NE(log.find("[  PASSED  ] 2 tests."), std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    }
}

// The network services end with the process they are told to, however it ends: here a
// program killed outright.
TEST(NetworkServicesEndWithTest, TheServicesEndWithinASecondOfTheirProcess)
{
    vanta::test::TempDir temp;
    const pid_t owner = vanta::test::StartProgram({"/bin/sleep", "600"}, temp / "sleep.log");
    ASSERT_GT(owner, 0);
    const std::string ready = temp / "services.ready";
    const pid_t services = vanta::test::StartProgram(
        {VANTA_NETSERVICES, "--master-port", "0", "--facilitator-port", "0", "--proxy-port", "0", "--tester-port", "0",
         "--ready-file", ready, "--end-with", std::to_string(owner)},
        temp / "services.log");
    ASSERT_GT(services, 0);
    bool ended = false;
    const std::string listening = WaitForServices(services, ready, temp / "services.log", ended);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    if (!listening.empty() && !ended)
    {
        kill(services, SIGTERM);
        waitpid(services, nullptr, 0);
    }
    ASSERT_EQ(listening, "");
    const int watched = static_cast<int>(syscall(SYS_pidfd_open, services, 0));
    ASSERT_GE(watched, 0);
    pollfd ending{watched, POLLIN, 0};
    // Within a second (the behaviour asked).
    const bool gone = poll(&ending, 1, 1000) == 1;
    close(watched);
    if (!gone)
        kill(services, SIGTERM);
    int status = 0;
    waitpid(services, &status, 0);
    EXPECT_TRUE(gone) << vanta::test::ReadFile(temp / "services.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << vanta::test::ReadFile(temp / "services.log");
    EXPECT_NE(vanta::test::ReadFile(temp / "services.log").find("the process it ends with has ended"),
              std::string::npos);
}

// Services that cannot start (a port another holds) fail the wait at once, with their
// reason, rather than after its hang guard.
TEST(NetworkServicesEndWithTest, ServicesThatCannotListenFailTheWaitWithTheirReason)
{
    vanta::test::TempDir temp;
    const int held = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const std::string ready = temp / "services.ready";
    const pid_t services = vanta::test::StartProgram(
        {VANTA_NETSERVICES, "--master-port", port, "--facilitator-port", "0", "--proxy-port", "0", "--tester-port", "0",
         "--ready-file", ready},
        temp / "services.log");
    ASSERT_GT(services, 0);
    bool ended = false;
    const std::string listening = WaitForServices(services, ready, temp / "services.log", ended);
    if (!ended)
    {
        kill(services, SIGTERM);
        waitpid(services, nullptr, 0);
    }
    close(held);
    EXPECT_TRUE(ended) << listening;
    EXPECT_NE(listening.find("the network services ended before they listened"), std::string::npos) << listening;
    EXPECT_NE(listening.find(port), std::string::npos) << "the reason names the port: " << listening;
}
