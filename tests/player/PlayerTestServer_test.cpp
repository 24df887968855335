// A development server a player test starts ends with the test's process, however that
// ends: the test below runs this program again as a helper that starts its server as
// every player test does (detached, through the fixture), and kills the helper outright
// once the server listens; the server must be gone within a second.
#include "tests/player/GameBundleShotsSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr const char* kTellVariable = "VANTA_SERVER_END_TELL";

// The helper: skipped unless the test below runs it.
class ServerEndsWithItsTestHelper : public game_bundle_test::GameBundleShotsTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv(kTellVariable))
            GTEST_SKIP() << "a helper of PlayerTestServerTest";
        GameBundleShotsTest::SetUp();
    }
    void TearDown() override
    {
        if (std::getenv(kTellVariable))
            GameBundleShotsTest::TearDown();
    }
};

TEST_F(ServerEndsWithItsTestHelper, HoldsItsServerUntilKilled)
{
    // Where the server's ready file is, written whole.
    const std::string tell = std::getenv(kTellVariable);
    // And a program of its own that never ends by itself.
    const pid_t sleeper = vanta::test::StartProgram({"/bin/sleep", "600"}, m_Temp / "sleep.log");
    ASSERT_GT(sleeper, 0);
    std::ofstream(tell + ".tmp") << m_Ready << "\n" << sleeper << "\n";
    std::filesystem::rename(tell + ".tmp", tell);
    // Killed long before this ends.
    for (int i = 0; i < 6000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string ThisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST(PlayerTestServerTest, TheServerEndsWithinASecondOfItsTestBeingKilled)
{
    vanta::test::TempDir temp;
    const std::string tell = temp / "told";
    setenv(kTellVariable, tell.c_str(), 1);
    const pid_t helper = vanta::test::StartProgram(
        {ThisProgram(), "--gtest_filter=ServerEndsWithItsTestHelper.HoldsItsServerUntilKilled"}, temp / "helper.log");
    unsetenv(kTellVariable);
    ASSERT_GT(helper, 0);
    // The helper's server listens (a hang guard of minutes; a helper that ends fails at once).
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!std::filesystem::exists(tell) && std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(helper, &status, WNOHANG) == helper)
        {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended && !std::filesystem::exists(tell))
    {
        kill(helper, SIGKILL);
        waitpid(helper, &status, 0);
    }
    ASSERT_TRUE(std::filesystem::exists(tell)) << vanta::test::ReadFile(temp / "helper.log");
    std::string ready;
    long sleeper = 0;
    {
        std::ifstream told(tell);
        std::getline(told >> std::ws, ready);
        told >> sleeper;
    }
    long port = 0, pid = 0;
    std::ifstream(ready) >> port >> pid;
    ASSERT_GT(pid, 1) << ready;
    ASSERT_GT(sleeper, 1);
    const int server = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    ASSERT_GE(server, 0) << "the server " << pid << " is not running";
    const int program = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(sleeper), 0));
    ASSERT_GE(program, 0) << "the helper's program " << sleeper << " is not running";

    ASSERT_EQ(kill(helper, SIGKILL), 0);
    ASSERT_EQ(waitpid(helper, &status, 0), helper);
    // The server and the program are gone within a second of it (the behaviour asked).
    pollfd watched[2] = {{server, POLLIN, 0}, {program, POLLIN, 0}};
    const auto gone = [](pollfd& one) { return poll(&one, 1, 1000) == 1; };
    const bool serverGone = gone(watched[0]);
    const bool programGone = gone(watched[1]);
    if (!serverGone)
        kill(static_cast<pid_t>(pid), SIGTERM);
    if (!programGone)
        kill(static_cast<pid_t>(sleeper), SIGKILL);
    close(server);
    close(program);
    EXPECT_TRUE(serverGone) << "the server " << pid << " outlived its test by a second";
    EXPECT_TRUE(programGone) << "the program " << sleeper << " outlived its test by a second";
    // Its log says why it stopped.
    const std::string log = vanta::test::ReadFile(std::filesystem::path(ready).parent_path() / "state/devserver.log");
    EXPECT_NE(log.find("the process it ends with has ended"), std::string::npos) << log;
}
} // namespace
