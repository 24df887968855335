/*
 * Runs the file layer against real files, FIFOs, links and locks, and checks return values, the
 * tracked position and the logged text. Most tests make a fresh TempDir, prepare it with helpers
 * or raw system calls, act through File or the path functions, then look at the result from
 * outside. Some state belongs to the whole process: the engine's current directory, the file size
 * limit with its signal handler, and the alarm. Guards or closing calls put these back, because a
 * later test in the same process would otherwise inherit them.
 */
#include "runtime/core/files/File.h"

#include "runtime/core/files/Log.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using vanta::test::ReadFile;
using ConsoleCapture = vanta::test::LogCapture;
using vanta::test::TempDir;
using vanta::test::WriteFile;

namespace
{

// Resets the engine's current directory after a test that sets it.
struct CurrentDirectoryGuard
{
    // Being a destructor, this also runs when a failed ASSERT returns early from the test.
    ~CurrentDirectoryGuard() { ClearCurrentDirectory(); }
};

// Each byte's value equals its offset, so a test can tell from a byte where it was read: offset 96
// holds 96.
std::string Bytes0To99()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}
} // namespace

TEST(File, FailedOpenIsLoggedWithThePathUnlessSilent)
{
    TempDir dir;
    const std::string missing = dir / "missing.bin";
    File file;
    {
        // Each block has its own capture, so the empty text expected from the silent calls is not
        // mixed with the message logged here.
        ConsoleCapture console;
        EXPECT_FALSE(file.Open(missing, FileOpenMode::Read));
        EXPECT_EQ(console.Count("Failed to open file at path: " + missing + "\n"), 1u) << console.ConsoleText();
        // The line number is part of the logged text, so this check is tied to the number the
        // failing open reports.
        EXPECT_EQ(console.Count("Line: 294)"), 1u) << console.ConsoleText();
    }
    {
        ConsoleCapture console;
        EXPECT_FALSE(file.Open(missing, FileOpenMode::Read, FileOpenFlags::Silent));
        // Mode 7 is forced in by a cast; the call must still return false and, like the one above,
        // log nothing.
        EXPECT_FALSE(file.Open(missing, static_cast<FileOpenMode>(7), FileOpenFlags::Silent));
        EXPECT_EQ(console.ConsoleText(), "");
    }
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, RetryLogsOnceAfterTheLastAttempt)
{
    TempDir dir;
    ConsoleCapture console;
    File file;
    EXPECT_FALSE(file.Open(dir / "missing", FileOpenMode::Read, FileOpenFlags::Retry));
    // Only the prefix is counted, so a single hit means that the earlier attempts logged nothing
    // of their own.
    EXPECT_EQ(console.Count("Failed to open file at path: "), 1u);
}

TEST(File, RetryFindsAFileThatAppearsWhileWaiting)
{
    TempDir dir;
    const std::string path = dir / "late.bin";
    std::thread writer(
        [&]
        {
            // The delay lets the first attempt come too early; the open succeeds only if retrying
            // goes on for longer than this.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The bytes go to another name first. The rename then makes the file appear complete,
            // so the reader cannot open it empty or half written.
            WriteFile(path + ".part", "late");
            rename((path + ".part").c_str(), path.c_str());
        });
    ConsoleCapture console;
    File file;
    bool opened = file.Open(path, FileOpenMode::Read, FileOpenFlags::Retry);
    // Join before the ASSERT: returning from the test with a joinable thread would call
    // std::terminate.
    writer.join();
    ASSERT_TRUE(opened);
    char buffer[8] = {};
    // Eight bytes are asked for and four exist. The zeroed buffer leaves a terminator after them,
    // which the string comparison below relies on.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer), "late");
    file.Close();
    // The attempts that failed before the file appeared must not leave a message once a later one
    // succeeds.
    EXPECT_EQ(console.ConsoleText(), "");
}

TEST(File, OperationsWithoutAnOpenFileLogTheirErrors)
{
    // One row per operation. `call` returns true when the operation failed as expected, which
    // hides the difference between a zero count and a false result.
    struct Case
    {
        const char* name;
        bool (*call)(File&);
        const char* message;
        int line;
    };
    // Static, so that the lambdas can use it without a capture; a capturing lambda would not
    // convert to the function pointer in Case.
    static char buffer[4];
    const Case cases[] = {
        {"Read", [](File& f) { return f.Read(buffer, 4) == 0; }, "Reading failed because the file was not opened", 349},
        {"ReadAt", [](File& f) { return f.ReadAt(0, buffer, 4) == 0; },
         "Reading failed because the file was not opened", 391},
        {"Write", [](File& f) { return !f.Write(buffer, 4); }, "Writing failed because the file was not opened", 423},
        {"WriteAt", [](File& f) { return !f.WriteAt(0, buffer, 4); }, "Writing failed because the file was not opened",
         465},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        File file;
        EXPECT_TRUE(c.call(file)) << c.name;
        // The whole text is compared, so a second message would fail too. The file name is logged
        // as empty, which leaves two spaces before "Line:".
        EXPECT_EQ(console.ConsoleText(), std::string(c.message) + "\n \n(Filename:  Line: " + std::to_string(c.line) + ")\n\n")
            << c.name;
    }
}

TEST(File, PositionFollowsReadsWritesAndSeeks)
{
    TempDir dir;
    const std::string path = dir / "data.bin";
    ASSERT_TRUE(WriteFile(path, Bytes0To99()));

    File file;
    ASSERT_TRUE(file.Open(path, FileOpenMode::Append));
    // Append starts at the end of the existing contents, here 100, and not at 0.
    EXPECT_EQ(file.GetPosition(), 100);
    file.Close();
    // Close also forgets the path; the same object is then opened again in another mode.
    EXPECT_EQ(file.GetPath(), "");

    ASSERT_TRUE(file.Open(path, FileOpenMode::ReadWrite));
    EXPECT_EQ(file.GetPath(), path);
    EXPECT_EQ(file.GetPosition(), 0);
    unsigned char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(96, buffer, 10), 4u); // only 4 bytes before the end
    EXPECT_EQ(buffer[0], 96);
    EXPECT_EQ(buffer[3], 99);
    // The position advances by the bytes read, not by the 10 requested: 96 + 4 = 100.
    EXPECT_EQ(file.GetPosition(), 100);

    // A positioned write, then a positioned read of the same bytes.
    const unsigned char patch[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(file.WriteAt(10, patch, 3));
    EXPECT_EQ(file.GetPosition(), 13);
    // The write ended at 13, so this read has to go back to 9. The range spans the patch: old byte
    // 9, new bytes at 10 to 12, old byte 13.
    EXPECT_EQ(file.ReadAt(9, buffer, 5), 5u);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 5), (std::vector<int>{9, 0xAA, 0xBB, 0xCC, 13}));

    // A failed seek leaves the position unknown; the next positioned read seeks again.
    EXPECT_EQ(file.ReadAt(-5, buffer, 1), 0u);
    // -1 stands for "unknown", so no later request can match it by chance and skip its seek.
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_EQ(file.ReadAt(50, buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 50);
    EXPECT_EQ(file.GetPosition(), 52);
    // A plain Read goes on from the tracked position, so the byte at offset 52 comes next.
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 52);
    file.Close();

    // Read back only after Close, when buffered writes have reached the file. Offset 11 is the
    // middle byte of the patch written at 10.
    std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0xBB);
}

// Files may not grow past two bytes while it lives: the system refuses their writes as
// it would on a full disk (a device such as /dev/full is not a regular file and cannot
// be opened for writing).
class FileSizeLimit
{
public:
    // Lowers only the soft limit. The hard limit stays as it was, so the destructor may raise the
    // soft one again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limit = m_Old;
        limit.rlim_cur = bytes;
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error instead, so this has to come before the limit is set.
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        m_Set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first: while it is still low, the signal must stay ignored.
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_Handler);
    }
    // Lets a test stop at once if the limit was refused, rather than fail later on a write that
    // unexpectedly succeeded.
    bool Set() const { return m_Set; }

private:
    rlimit m_Old{};
    // The handler found at construction, put back by the destructor.
    void (*m_Handler)(int) = nullptr;
    bool m_Set = false;
};

TEST(File, FailedWritesAreReportedAndLeaveThePositionUnknown)
{
    TempDir dir;
    File file;
    ASSERT_TRUE(file.Open(dir / "full", FileOpenMode::Write));
    FileSizeLimit limit(2);
    ASSERT_TRUE(limit.Set());
    std::vector<char> big(1 << 20, 'x'); // larger than the stream buffer: written at once
    EXPECT_FALSE(file.Write(big.data(), big.size()));
    // Up to two bytes may have been stored before the refusal, so neither the old offset nor the
    // old offset plus the size would be reliable.
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();

    // Buffered bytes that the system refuses at the final flush are a failure too.
    ConsoleCapture console;
    // Three bytes against a limit of two. They fit in the stream buffer, so the write step alone
    // can look successful; the result must include the flush.
    EXPECT_FALSE(WriteWholeFile("abc", 3, dir / "full-at-flush"));
}

TEST(File, DestroyingAnOpenFileClosesIt)
{
    TempDir dir;
    {
        File file;
        ASSERT_TRUE(file.Open(dir / "out.txt", FileOpenMode::Write));
        // There is no Close here: the four bytes may still be buffered, and the end of the scope
        // has to bring them to the file.
        ASSERT_TRUE(file.Write("kept", 4));
    }
    EXPECT_EQ(ReadFile(dir / "out.txt"), "kept");
}

TEST(File, RelativePathsResolveAgainstTheCurrentDirectory)
{
    CurrentDirectoryGuard guard;
    struct Case
    {
        const char* current;
        const char* path;
        const char* expected;
    };
    // The rows cover the joining rules: one slash between the parts, an absolute path wins, an
    // empty path gives the directory itself, and without a current directory the path is
    // unchanged.
    const Case cases[] = {
        {"/data", "x", "/data/x"},
        {"/data/", "x", "/data/x"},
        {"/data", "/abs/x", "/abs/x"},
        {"/data", "", "/data"},
        {"", "x", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SetCurrentDirectory(c.current);
        EXPECT_EQ(PathToAbsolutePath(c.path), c.expected) << c.current << " + " << c.path;
    }

    TempDir dir;
    SetCurrentDirectory(dir.Path());
    ASSERT_TRUE(WriteWholeFile("hello", 5, "x.txt"));
    // Checked by full path, so a file that landed in the process's own working directory would not
    // pass.
    EXPECT_EQ(ReadFile(dir / "x.txt"), "hello");
    EXPECT_TRUE(FileExists("x.txt"));
    EXPECT_EQ(FileSizeAtPath("x.txt"), 5);
    ASSERT_TRUE(CreateDirectory("sub"));
    EXPECT_TRUE(DirectoryExists(dir / "sub"));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, "x.txt"));
    EXPECT_EQ(text, "hello");
}

TEST(File, WholeFileReadsAndSizes)
{
    TempDir dir;
    // The length is given because the literal contains a zero byte; without it the string would
    // end after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(WriteWholeFile(binary.data(), binary.size(), dir / "bin"));
    ASSERT_TRUE(WriteFile(dir / "empty", ""));

    std::string text = "untouched";
    EXPECT_FALSE(ReadWholeFile(text, dir / "missing"));
    EXPECT_EQ(text, "untouched");
    // Failure does not always keep the caller's text: a missing file leaves it alone, but here it
    // comes back empty.
    EXPECT_FALSE(ReadWholeFile(text, dir.Path())); // a directory has no contents to read
    EXPECT_EQ(text, "");
    ASSERT_TRUE(ReadWholeFile(text, dir / "empty"));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(ReadWholeFile(text, dir / "bin"));
    EXPECT_EQ(text, binary);

    char buffer[8] = {};
    EXPECT_TRUE(ReadBytesFromFile(dir / "bin", buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), binary);
    // A short read counts as failure: the file has 4 bytes and 5 are asked for.
    EXPECT_FALSE(ReadBytesFromFile(dir / "bin", buffer, 5));
    EXPECT_FALSE(ReadBytesFromFile(dir / "missing", buffer, 1));

    EXPECT_EQ(FileSizeAtPath(dir / "bin"), 4);
    // A missing file also gives 0, so the size alone cannot tell it from an empty one.
    EXPECT_EQ(FileSizeAtPath(dir / "missing"), 0);
}

// A FIFO where a file is expected (a cache entry, a state file) has no writer: the
// readers answer at once instead of waiting for one.
TEST(File, ReadersDoNotWaitOnAFifo)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_TRUE(vanta::test::MakeFifo(fifo));
    // The starting values all differ from the expected results, so a call that never ran or stored
    // nothing cannot pass.
    int64_t size = -1;
    bool whole = true, bytes = true, opened = false;
    size_t read = 1;
    std::string text = "old";
    // The results are only collected inside the guard and checked after it, so a reader that
    // blocks is reported as such.
    ASSERT_TRUE(vanta::test::RunGuarded({fifo}, [&] {
        size = FileSizeAtPath(fifo);
        whole = ReadWholeFile(text, fifo);
        char buffer[4];
        bytes = ReadBytesFromFile(fifo, buffer, 1);
        File file;
        // An ordinary read-only open of a FIFO blocks until a writer arrives, so Open has to ask
        // for one that does not wait.
        opened = file.Open(fifo, FileOpenMode::Read, FileOpenFlags::Silent);
        if (opened)
            read = file.Read(buffer, sizeof(buffer));
    })) << "a reader waited on the FIFO";
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(whole);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(bytes);
    EXPECT_TRUE(opened) << "a stream may be opened";
    EXPECT_EQ(read, 0u) << "and reads as empty without a writer";
    EXPECT_EQ(FileSizeAtPath(dir.Path()), 0) << "a folder has no size either";
}

// Nor do writers: a FIFO (or a device) in a written file's place is refused in every
// writing mode, and stays.
TEST(File, WritersRefuseAFifoWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_TRUE(vanta::test::MakeFifo(fifo));
    bool whole = true, opened[3] = {true, true, true};
    ASSERT_TRUE(vanta::test::RunGuarded({fifo}, [&] {
        whole = WriteWholeFile("x", 1, fifo);
        // ReadWrite matters on its own: Linux opens a FIFO for both directions at once, so
        // refusing it takes a look at the file type, not just an open that does not wait.
        const FileOpenMode modes[] = {FileOpenMode::Write, FileOpenMode::Append, FileOpenMode::ReadWrite};
        for (int i = 0; i < 3; ++i)
        {
            File file;
            opened[i] = file.Open(fifo, modes[i], FileOpenFlags::Silent);
        }
    })) << "a writer waited on the FIFO";
    EXPECT_FALSE(whole);
    for (bool open : opened)
        EXPECT_FALSE(open);
    // Refusal must also leave the FIFO in place, not replace it with a regular file.
    EXPECT_TRUE(vanta::test::IsFifo(fifo));
    File file;
    // The device itself would accept the open and the writes, so this too depends on the file
    // type. The plain file below shows that a new regular file is still accepted.
    EXPECT_FALSE(file.Open("/dev/null", FileOpenMode::Write, FileOpenFlags::Silent));
    EXPECT_TRUE(file.Open(dir / "plain", FileOpenMode::Write, FileOpenFlags::Silent));
}

TEST(File, ListingSkipsHiddenTemporaryAndVersionControlEntries)
{
    TempDir dir;
    // "cvs2" and "c.tmpx" are near misses that must stay in the listing, while "b.TMP" shows that
    // the suffix is matched without regard to case.
    for (const char* name : {".git", "CVS", "cvs2", "a~", "b.TMP", "c.tmpx", "d", ".tmp"})
        ASSERT_TRUE(WriteFile(dir / name, "x"));
    ASSERT_EQ(mkdir((dir / "e").c_str(), 0755), 0);

    // The set starts with an entry to show that listing adds to the caller's set and does not
    // clear it.
    std::set<std::string> entries = {"zz-kept"};
    ASSERT_TRUE(ListDirectoryContents(dir.Path(), entries));
    // Entries carry the directory in front of the name, and subdirectories such as "e" are listed
    // beside files.
    EXPECT_EQ(entries, (std::set<std::string>{dir / "c.tmpx", dir / "cvs2", dir / "d", dir / "e", "zz-kept"}));

    std::set<std::string> none;
    EXPECT_FALSE(ListDirectoryContents(dir / "missing", none));
    EXPECT_TRUE(IsIgnoredDirectoryEntry("", 0));
    EXPECT_TRUE(IsIgnoredDirectoryEntry("cVs", 3));
    // Only the suffix with its dot marks a temporary file; the bare name "tmp" is ordinary.
    EXPECT_FALSE(IsIgnoredDirectoryEntry("tmp", 3));
}

TEST(File, ExistenceAndDirectoryCreation)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    ASSERT_EQ(symlink((dir / "file").c_str(), (dir / "link").c_str()), 0);

    EXPECT_TRUE(FileExists(dir / "file"));
    EXPECT_TRUE(FileExists(dir / "link")); // links are followed
    // The path exists but is a directory, which does not count as a file.
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir / "file"));
    EXPECT_FALSE(DirectoryExists(dir / "missing"));

    EXPECT_TRUE(CreateDirectory(dir / "new"));
    EXPECT_TRUE(DirectoryExists(dir / "new"));
    // An existing directory is a success, so callers need not test first; a file of that name, as
    // below, is a failure.
    EXPECT_TRUE(CreateDirectory(dir / "new")); // already there
    EXPECT_FALSE(CreateDirectory(dir / "file"));
    // Only the last component is created. The check after it confirms that the missing parent was
    // not made on the way.
    EXPECT_FALSE(CreateDirectory(dir / "no/parent"));
    EXPECT_FALSE(DirectoryExists(dir / "no"));
}

TEST(File, RecursiveRemovalDoesNotFollowLinks)
{
    TempDir dir;
    const std::string outside = dir / "outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(outside + "/keep", "x"));

    const std::string tree = dir / "tree";
    ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/a/b").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(tree + "/a/b/file", "x"));
    // Listing skips hidden names, but removal must not: one file left behind would keep the
    // directory from being removed.
    ASSERT_TRUE(WriteFile(tree + "/.hidden", "x"));
    // Following this link would delete "keep", which lies outside the tree.
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/a/link").c_str()), 0);

    EXPECT_TRUE(RemovePathRecursively(tree));
    EXPECT_FALSE(DirectoryExists(tree));
    EXPECT_TRUE(FileExists(outside + "/keep"));

    ASSERT_EQ(symlink(outside.c_str(), (dir / "dirlink").c_str()), 0);
    // The same rule holds when the path passed in is itself a link: its target keeps its contents.
    EXPECT_TRUE(RemovePathRecursively(dir / "dirlink"));
    EXPECT_TRUE(FileExists(outside + "/keep"));

    EXPECT_FALSE(RemovePathRecursively(dir / "missing"));
}

TEST(File, LockedPathsAreFilesHeldUnderAnExclusiveLock)
{
    TempDir dir;
    const std::string folder = dir / "entry";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(folder + "/plain", "x"));
    // The file sits one level down, so an answer for the folder has to come from a search of its
    // subdirectories.
    ASSERT_TRUE(WriteFile(folder + "/sub/__lock", "x"));

    // The name alone means nothing: without a holder the file is not locked.
    EXPECT_FALSE(IsPathLocked(folder + "/sub/__lock"));
    EXPECT_FALSE(IsPathLocked(folder));
    EXPECT_FALSE(IsPathLocked(dir / "missing"));

    // flock locks belong to the open file description, so a second descriptor of
    // this process conflicts just as another process's would.
    int holder = open((folder + "/sub/__lock").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsPathLocked(folder + "/sub/__lock"));
    EXPECT_TRUE(IsPathLocked(folder));
    EXPECT_FALSE(IsPathLocked(folder + "/plain"));
    // This was the only descriptor of that open file, so closing it drops the lock.
    close(holder);

    EXPECT_FALSE(IsPathLocked(folder)); // the probe released its own lock
    EXPECT_FALSE(IsPathLocked(folder));
}

// Links back to a parent make cycles: each directory is searched once, so the answer
// comes at once, and files reached only through a link are still tested.
TEST(File, LockTestVisitsEachDirectoryOnceThroughLinkCycles)
{
    TempDir dir;
    const std::string folder = dir / "entry";
    const std::string outside = dir / "outside";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(folder + "/a/data", "x"));
    ASSERT_TRUE(WriteFile(outside + "/held", "x"));
    // "up1" and "up2" lead back to the folder and "self" to its own directory. Two ways up double
    // the number of paths with every round.
    for (const char* name : {"/a/up1", "/a/up2", "/a/self"})
        ASSERT_EQ(symlink(std::string(name).ends_with("self") ? "." : "..", (folder + name).c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/linked").c_str()), 0);

    // Searching every path through the cycles would never end: the watchdog ends the test instead.
    alarm(60);
    // With nothing locked, the search cannot end early on a hit and has to get through all the
    // cycles.
    EXPECT_FALSE(IsPathLocked(folder));
    int holder = open((outside + "/held").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(IsPathLocked(folder));
    close(holder);
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
}

TEST(File, RenameUsesThePathsAsGiven)
{
    TempDir dir;
    CurrentDirectoryGuard guard;
    SetCurrentDirectory("/nonexistent-engine-folder");
    ASSERT_TRUE(WriteFile(dir / "from", "x"));
    EXPECT_TRUE(RenamePath(dir / "from", dir / "to"));
    EXPECT_EQ(ReadFile(dir / "to"), "x");
    // The first rename moved the source away, so renaming it again must fail.
    EXPECT_FALSE(RenamePath(dir / "from", dir / "again"));
}
