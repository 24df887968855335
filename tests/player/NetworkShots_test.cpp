// The network bundle in two players on 127.0.0.1 with the real clock, as a person would
// try it: one taps "Start Server" and waits for a client to come and go, the other
// taps "Connect", shows the joined state and quits, which disconnects it.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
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
    EXPECT_EQ(serverLog.find("Exception"), std::string::npos) << serverLog;
    EXPECT_EQ(clientLog.find("Exception"), std::string::npos) << clientLog;

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(clientRun + "/out/client.png", width, height, rgba));
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size() && colours.size() < 2; i += 4)
        colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 1u);
}
