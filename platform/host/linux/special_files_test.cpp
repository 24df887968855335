// State files that are not files: a FIFO (or a device) where the preferences, the
// keychain, the notification lists, the store's queue or the Game Center state belong
// is refused at once, as damaged or absent, instead of waiting for a writer that never
// comes. Each case runs under a watchdog, so a regression fails instead of hanging.
#include "plat/defaults.h"
#include "plat/files.h"
#include "plat/gamekit.h"
#include "plat/keychain.h"
#include "plat/localnotify.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "plat/store.h"

#include "tests/support/FifoGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using vanta::test::IsFifo;
using vanta::test::MakeFifo;
using vanta::test::RunGuarded;
using vanta::test::TempDir;

// Both reads inside the guard name the same FIFO and differ only in the kinds argument, so the two
// results show that the caller's choice decides, not the node.
TEST(SpecialFiles, TheLimitedReaderRefusesAFifoAndReadsOnlyNamedStreams)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_TRUE(MakeFifo(fifo));
    // Starts non-empty, so the check for an empty text below shows that a read replaced it.
    std::string text = "old";
    // Each result starts at a value its check does not accept, so a read that never ran cannot
    // pass.
    plat::ReadResult regular = plat::ReadResult::Ok, stream = plat::ReadResult::Failed;
    ASSERT_TRUE(RunGuarded({fifo}, [&] {
        regular = plat::ReadFileLimited(fifo, 100, text);
        // A pipe named on the command line is read; with no writer it is empty.
        stream = plat::ReadFileLimited(fifo, 100, text, plat::FileKinds::AlsoStreams);
    })) << "the reader waited on a FIFO";
    EXPECT_EQ(regular, plat::ReadResult::NotAFile);
    EXPECT_EQ(stream, plat::ReadResult::Ok);
    EXPECT_EQ(text, "");
    // A device and a folder need no watchdog: opening them does not wait for another process.
    EXPECT_EQ(plat::ReadFileLimited("/dev/null", 100, text), plat::ReadResult::NotAFile);
    EXPECT_EQ(plat::ReadFileLimited(dir.Path(), 100, text), plat::ReadResult::NotAFile);
}

TEST(SpecialFiles, WritersRefuseWhatIsNotARegularFileWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    const std::string target = dir / "state.json";
    ASSERT_TRUE(MakeFifo(fifo));
    // ReplaceFile writes through the target's name plus ".tmp", so a FIFO there stops the
    // replacement although state.json itself does not exist.
    ASSERT_TRUE(MakeFifo(target + ".tmp"));
    std::string errors[6];
    // A refusal is -1 or false, so the starting 0 and true cannot be mistaken for one when a call
    // is skipped.
    int lonely = 0, withReader = 0, named = 0, device = 0, folder = 0;
    bool replaced = true;
    ASSERT_TRUE(RunGuarded({fifo, target + ".tmp"}, [&] {
        lonely = plat::OpenForWriting(fifo, plat::WriteMode::Append, errors[0]);
        // A FIFO that has a reader is refused as well, unless the person named it.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The reader opened above returns at once because of O_NONBLOCK and stays open over this
        // call and the next. With a read end present an open for writing would succeed, so this
        // refusal must come from the kind of node.
        withReader = plat::OpenForWriting(fifo, plat::WriteMode::Truncate, errors[1]);
        named = plat::OpenForWriting(fifo, plat::WriteMode::Truncate, errors[2], plat::FileKinds::AlsoStreams);
        if (named >= 0)
            ::close(named);
        ::close(reader);
        device = plat::OpenForWriting("/dev/null", plat::WriteMode::Truncate, errors[3]);
        folder = plat::OpenForWriting(dir.Path(), plat::WriteMode::Truncate, errors[4]);
        replaced = plat::ReplaceFile(target, "{}", errors[5]);
    })) << "a writer waited on a FIFO";
    EXPECT_EQ(lonely, -1);
    EXPECT_EQ(errors[0], "cannot write " + fifo + ": it is not a regular file");
    EXPECT_EQ(withReader, -1);
    EXPECT_EQ(errors[1], "cannot write " + fifo + ": it is not a regular file");
    EXPECT_GE(named, 0) << errors[2];
    EXPECT_EQ(device, -1);
    EXPECT_EQ(folder, -1);
    EXPECT_EQ(errors[4], "cannot write " + dir.Path() + ": it is not a regular file");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(errors[5], "cannot write " + target + ".tmp: it is not a regular file");
    // A refusal leaves the node in place: neither the truncating opens nor the failed replacement
    // may remove or rename it.
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_TRUE(IsFifo(target + ".tmp"));
    // A FIFO in the target's own place is refused and stays too; a regular file is replaced.
    std::string error;
    // A rename would replace a FIFO without complaint, so the target's own type has to be checked
    // as well as that of the temporary file.
    EXPECT_FALSE(plat::ReplaceFile(fifo, "{}", error));
    EXPECT_TRUE(IsFifo(fifo));
    const std::string regular = dir / "regular.json";
    // The first call creates the file and the second replaces it, which covers an absent and a
    // present target.
    ASSERT_TRUE(plat::ReplaceFile(regular, "old", error)) << error;
    ASSERT_TRUE(plat::ReplaceFile(regular, "new", error, 0600, true)) << error;
    std::string text;
    EXPECT_EQ(plat::ReadFileLimited(regular, 100, text), plat::ReadResult::Ok);
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(std::filesystem::exists(regular + ".tmp"));
}

namespace
{
// Filled by the log sink the test installs and read by the two keychain rows; the static makes it
// reachable from their captureless lambdas.
std::vector<std::string>& KeychainErrors()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

// One row of the table below: where the FIFO goes and how the owner of that state is made to read
// it.
struct Case
{
    const char* name;
    const char* fifo; // relative to the state folder
    // Reads the state (under the watchdog); false when the outcome is not the refusal.
    std::function<bool(const std::string& folder)> read;
};
} // namespace

// Each row gets a fresh folder with a FIFO at its state path, runs its read under the watchdog and
// must answer true. The state root, the log sink and the key variable are process-wide, so they
// are put back after the loop.
TEST(SpecialFiles, AFifoInPlaceOfAStateFileIsRefusedWithoutWaiting)
{
    const std::string oldRoot = plat::GetStateRoot();
    const Case cases[] = {
        {"preferences", "prefs.json",
         [](const std::string& folder) {
             plat::UserDefaults defaults(folder + "/prefs.json");
             // The unreadable file is set aside; the defaults start empty.
             return !defaults.HasKey("k") && IsFifo(folder + "/prefs.json.corrupt");
         }},
        {"keychain items", "keychain/keychain.db",
         [](const std::string& folder) {
             // Cleared first, because the check below expects exactly one line and an earlier row
             // may have left its own.
             KeychainErrors().clear();
             plat::Keychain keychain(folder + "/keychain");
             // A damaged item file counts as an empty keychain, so the lookup ends in "not found"
             // and not in an error; the single log line tells that the file was moved.
             return keychain.Find("genp", "s", "a").status == plat::Keychain::kItemNotFound &&
                    KeychainErrors().size() == 1 && KeychainErrors()[0].find("moved aside") != std::string::npos;
         }},
        {"keychain key", "keychain/keychain.key",
         [](const std::string& folder) {
             KeychainErrors().clear();
             plat::Keychain keychain(folder + "/keychain");
             // Here the outcome is an error: without a readable key the item cannot be stored, so
             // Add fails where the lookup in the row above could go on.
             return keychain.Add("genp", "s", "a", "s", {1, 2}) == plat::Keychain::kIOError &&
                    KeychainErrors().size() == 1 && KeychainErrors()[0].find("unreadable") != std::string::npos;
         }},
        {"scheduled notifications", "notifications/scheduled.json",
         [](const std::string& folder) {
             // The fake is one process-wide object, so it is reset before and after the row; the
             // answer is taken before the second reset.
             plat::NotificationFake::Get().Reset();
             plat::NotificationFake::Get().SetStateFolder(folder + "/notifications");
             const bool empty = plat::NotificationFake::Get().Scheduled().empty();
             plat::NotificationFake::Get().Reset();
             return empty;
         }},
        {"delivered notifications", "notifications/delivered.json",
         [](const std::string& folder) {
             plat::NotificationFake::Get().Reset();
             plat::NotificationFake::Get().SetStateFolder(folder + "/notifications");
             const bool empty = plat::NotificationFake::Get().Delivered().empty();
             plat::NotificationFake::Get().Reset();
             return empty;
         }},
        {"store queue", "store/queue.json",
         [](const std::string& folder) {
             plat::SetStateRoot(folder);
             plat::StoreFake::Install(plat::StoreConfig());
             plat::StoreFake::Get().FinishTransaction("1"); // loads the queue
             plat::StoreFake::Install(plat::StoreConfig());
             plat::MainQueue::Get().Clear();
             // There is no state to compare here: coming back before the watchdog acts is the
             // outcome this row tests.
             return true;
         }},
        {"Game Center state", "gamecenter/state.json",
         [](const std::string& folder) {
             plat::GameServiceConfig config;
             config.stateFolder = folder + "/gamecenter";
             config.answerOnMainQueue = true;
             // The configured achievement is the marker: with the state file refused, the list
             // must hold this one entry and nothing else.
             config.achievements.push_back({});
             config.achievements.back().identifier = "configured";
             plat::GameServiceFake fake(config);
             bool kept = false;
             fake.LoadAchievements([&](bool, const std::vector<plat::GameAchievement>& list) {
                 kept = list.size() == 1 && list[0].identifier == "configured";
             });
             // The answer comes through the main queue, so the callback runs only when that is
             // drained. If three passes do not bring it, kept stays false and the row fails.
             for (int i = 0; i < 3; ++i)
                 plat::MainQueue::Get().Drain();
             // The callback refers to the local variable kept, so nothing may stay queued after
             // this function returns.
             plat::MainQueue::Get().Clear();
             return kept;
         }},
    };
    // The key comes from the key file, not from the environment.
    const char* environmentKey = std::getenv(plat::Keychain::kKeyEnvironment);
    // Copied before unsetenv, which may invalidate the pointer from getenv. Afterwards the pointer
    // is only tested for null, which tells an unset variable from an empty one.
    const std::string savedKey = environmentKey ? environmentKey : "";
    unsetenv(plat::Keychain::kKeyEnvironment);
    plat::Keychain::SetLogSink([](const std::string& line) { KeychainErrors().push_back(line); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fifo = dir / c.fifo;
        // mkfifo makes no folders, so "keychain/keychain.key" needs its parent first; for
        // "prefs.json" the parent is the temporary folder itself.
        std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
        ASSERT_TRUE(MakeFifo(fifo));
        bool refused = false;
        // The guard is given the ".corrupt" name too, since a reader may have moved the FIFO
        // there. EXPECT lets the remaining rows and the restoring steps run after a failure.
        EXPECT_TRUE(RunGuarded({fifo, fifo + ".corrupt"}, [&] { refused = c.read(dir.Path()); }))
            << "the reader waited on the FIFO";
        EXPECT_TRUE(refused);
    }
    plat::Keychain::SetLogSink(nullptr);
    if (environmentKey)
        setenv(plat::Keychain::kKeyEnvironment, savedKey.c_str(), 1);
    plat::SetStateRoot(oldRoot);
}
