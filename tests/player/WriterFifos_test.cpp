// FIFOs where the player writes its files: the system log, the game's log, the
// temporary files of the program-binary cache, the Game Center and notification state
// and the game's state. An open of a FIFO for writing waits for a reader; the player
// refuses each at once with a message naming it and runs to its end (the watchdog, set
// to a minute, would end a run that waited with status 4). The FIFOs stay.
#include "tests/support/FifoGuard.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
int RunPlayer(const std::string& runDir, const std::string& log, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     "--gfx",      "gles2",    "--frames",        "30",      "-batchmode"};
    args.insert(args.end(), extra.begin(), extra.end());
    return vanta::test::RunProgram(args, log);
}

TEST(WriterFifos, EachFileThePlayerWritesRefusesAFifoWithAMessage)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "run";
    const std::string log = temp / "run.log";
    // A first run writes the files, among them the program binaries (named by hashes).
    ASSERT_EQ(RunPlayer(runDir, log, {}), 0) << vanta::test::ReadFile(log);
    std::vector<std::string> fifos = {
        runDir + "/home/Library/Logs/system.log",
        runDir + "/home/Documents/Log/Log.txt",
        runDir + "/device/gamecenter/state.json.tmp",
        runDir + "/device/notifications/scheduled.json.tmp",
        runDir + "/home/Documents/State/gameState.tmp",
    };
    std::error_code error;
    const std::string cache = runDir + "/home/Library/Caches/VantaShaderCache";
    std::vector<std::string> binaries;
    for (const auto& entry : std::filesystem::directory_iterator(cache, error))
        binaries.push_back(entry.path().string());
    ASSERT_FALSE(binaries.empty()) << "no program binaries under " << cache;
    fifos.push_back(binaries.front() + ".tmp");
    for (const std::string& fifo : fifos)
    {
        // Without the file a temporary file stands for, the next run writes it again,
        // through the FIFO's name.
        if (fifo.size() > 4 && fifo.compare(fifo.size() - 4, 4, ".tmp") == 0)
            std::filesystem::remove(fifo.substr(0, fifo.size() - 4), error);
        std::filesystem::remove(fifo, error);
        ASSERT_TRUE(vanta::test::MakeFifo(fifo)) << fifo;
    }

    ASSERT_EQ(RunPlayer(runDir, log, {"--max-wall-seconds", "60"}), 0) << vanta::test::ReadFile(log);
    const std::string output = vanta::test::ReadFile(log);
    EXPECT_NE(output.find("Ran 30 frames"), std::string::npos) << output;
    for (const std::string& fifo : fifos)
    {
        EXPECT_NE(output.find("cannot write " + fifo + ": it is not a regular file"), std::string::npos)
            << fifo << "\n"
            << output;
        EXPECT_TRUE(vanta::test::IsFifo(fifo)) << fifo;
    }
}
} // namespace
