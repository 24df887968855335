// The network bundle in two players on 127.0.0.1 with the real clock, as a person would
// try it, on a port that was free when the test began (so that test runs sharing the
// machine keep apart): one taps "Start Server" and waits for a client to come and go, the other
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

std::vector<std::string> PlayerArgs(const std::string& run, const std::string& input)
{
    return {VANTA_PLAYER, "--bundle", VANTA_NETWORK_BUNDLE, "--run-dir", run,      "--clock",
            "real",       "--seconds", "120",               "--input",   input,    "--max-wall-seconds",
            "90"};
}
}

TEST(NetworkShotsTest, AClientJoinsTheServerRunAndLeavesIt)
{
    vanta::test::TempDir temp;
    const std::string serverRun = temp / "server";
    const std::string clientRun = temp / "client";
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    UsePort(serverRun, port);
    UsePort(clientRun, port);
    int serverStatus = -1;
    std::thread server([&] {
        serverStatus = vanta::test::RunProgram(PlayerArgs(serverRun, VANTA_NETWORK_INPUT "/server.txt"),
                                               serverRun + ".log");
    });
    // The client starts once the server listens.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (vanta::test::ReadFile(serverRun + ".log").find("NetworkDemo OnServerInitialized 0") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int clientStatus =
        vanta::test::RunProgram(PlayerArgs(clientRun, VANTA_NETWORK_INPUT "/client.txt"), clientRun + ".log");
    server.join();
    const std::string serverLog = vanta::test::ReadFile(serverRun + ".log");
    const std::string clientLog = vanta::test::ReadFile(clientRun + ".log");
    ASSERT_EQ(serverStatus, 0) << serverLog;
    ASSERT_EQ(clientStatus, 0) << clientLog;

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
    int serverStatus = -1;
    std::thread server([&] {
        serverStatus = vanta::test::RunProgram(PlayerArgs(serverRun, VANTA_NETWORK_INPUT "/server.txt"),
                                               serverRun + ".log");
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (vanta::test::ReadFile(serverRun + ".log").find("Received identifier") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int clientStatus =
        vanta::test::RunProgram(PlayerArgs(clientRun, VANTA_NETWORK_INPUT "/hosts.txt"), clientRun + ".log");
    server.join();
    kill(services, SIGTERM);
    int status = 0;
    waitpid(services, &status, 0);
    const std::string servicesLog = vanta::test::ReadFile(temp / "services.log");
    ASSERT_FALSE(vanta::test::ReadFile(ready).empty()) << servicesLog;
    const std::string serverLog = vanta::test::ReadFile(serverRun + ".log");
    const std::string clientLog = vanta::test::ReadFile(clientRun + ".log");
    ASSERT_EQ(serverStatus, 0) << serverLog;
    ASSERT_EQ(clientStatus, 0) << clientLog;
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
