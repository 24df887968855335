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

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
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

// The demo's port for a player run: its user defaults (the player's default bundle
// identifier) hold it under "NetworkDemoPort" before the player starts.
void UsePort(const std::string& run, int port)
{
    const std::filesystem::path folder = std::filesystem::path(run) / "home/Library/Preferences";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "com.vanta.player.json") << "{\"NetworkDemoPort\": {\"t\": \"i\", \"v\": " << port << "}}";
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
        UsePort(serverRun, port);
        UsePort(clientRun, port);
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

// With the loopback services running, as a new user would: the server registers with the
// master server; the client taps "Find Hosts", joins the host it is given, tests its
// connection ("no NAT" on this machine) and pings 127.0.0.1. The game's port is a free
// one; the services keep their own fixed ports, which the game has no setting for.
TEST(NetworkShotsTest, AClientFindsTheServerThroughTheMasterServer)
{
    vanta::test::TempDir temp;
    const std::string ready = temp / "services.ready";
    const pid_t services = vanta::test::StartProgram({VANTA_NETSERVICES, "--ready-file", ready}, temp / "services.log");
    ASSERT_GT(services, 0);
    const auto listening = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (vanta::test::ReadFile(ready).empty() && std::chrono::steady_clock::now() < listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string serverRun = temp / "server";
    const std::string clientRun = temp / "client";
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    UsePort(serverRun, port);
    UsePort(clientRun, port);
    std::string failure;
    {
        PlayerRun server(PlayerArgs(serverRun, VANTA_NETWORK_INPUT "/server.txt"), serverRun + ".log");
        PlayerRun client(PlayerArgs(clientRun, VANTA_NETWORK_INPUT "/hosts.txt"), clientRun + ".log", false);
        failure = server.WaitForLine("Received identifier");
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
    const std::string host = "NetworkDemo host Demo room 127.0.0.1 " + std::to_string(port);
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

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(vanta::test::DecodePng(clientRun + "/out/h1.png", width, height, rgba));
}
