// The game's logger: which calls reach the engine's log, the stored lines and
// their UTC stamps, the log file's size limit, and a failed save.
#include "game/base/D.h"
#include "game/tests/GameTestSupport.h"

#include "System/DateTime.h"
#include "objrt/exceptions.h"
#include "runtime/core/files/Log.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{
using objrt::Ref;
using System::String;

// A tick is 100 nanoseconds counted from the start of year 1; the last 110450000000 of them are
// the 11045 seconds from midnight to 03:04:05.
constexpr int64_t kPinnedTicks = 639029198450000000; // 2026-01-02 03:04:05 UTC
int64_t PinnedClock()
{
    return kPinnedTicks;
}

// Reads the logger's results in two ways: the stored lines straight from its static list, and the
// saved files under the test's home folder.
class LoggerTest : public game_test::GameFixture
{
protected:
    // Runs after a failed assertion too, so a test that pinned the clock does not leave it pinned
    // for the next one.
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        game_test::GameFixture::TearDown();
    }
    std::string LogFolder() const { return Home() + "/Documents/Log"; }
    std::string LogFile() const { return LogFolder() + "/Log.txt"; }
    // Copies the list that SaveLog has yet to write into plain strings, so that a failed
    // comparison prints the lines. The list itself must exist: it is used without a null check.
    static std::vector<std::string> Stored()
    {
        std::vector<std::string> lines;
        Ref<D::Lines> list = D::S().m_logsToFile;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            lines.push_back(objrt::ToUtf8(list->get_Item(i)));
        return lines;
    }
};

// Runs all 40 combinations of switch, level and call. For example, at level Exception (0x11) a
// Warn needs 0x111, and 0x11 & 0x111 is 0x11, so nothing is echoed; an Error needs only 0x1 and
// is.
TEST_F(LoggerTest, EchoesOnlyWhenEnabledAndTheLevelHoldsTheCallsPattern)
{
    const LogLevel levels[] = {LogLevel::Nothing, LogLevel::Error, LogLevel::Exception, LogLevel::Warning,
                               LogLevel::Info};
    // Per call: the pattern the level must hold.
    struct Call
    {
        const char* name;
        int32_t pattern;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*run)();
    };
    const Call calls[] = {
        {"Log", 0x1111, [] { D::Log(String::NewUtf8("l"), false); }},
        {"Warn", 0x111, [] { D::Warn(String::NewUtf8("w"), false); }},
        {"Error", 0x1, [] { D::Error(String::NewUtf8("e"), false); }},
        {"Exception", 0x11,
         [] { D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("x")), false); }},
    };
    for (bool enabled : {false, true})
        for (LogLevel level : levels)
            for (const Call& call : calls)
            {
                D::S().s_enabled = enabled;
                D::S().s_logLevel = level;
                // A new capture for each call, so the count expected below is 0 or 1 and not a
                // running total.
                vanta::test::LogCapture log;
                call.run();
                bool expected = enabled && (static_cast<int32_t>(level) & call.pattern) == call.pattern;
                EXPECT_EQ(log.Messages().size(), expected ? 1u : 0u)
                    << call.name << " enabled " << enabled << " level " << static_cast<int32_t>(level);
            }
    // Each call above passed false for saveToFile, and an echoed line must not end up in the
    // stored list either.
    EXPECT_TRUE(Stored().empty());
}

// The development run's echo setting: the four level words, nothing else.
TEST_F(LoggerTest, TheEchoSettingNamesALevelOrNothing)
{
    // The match is exact: a capital letter, a trailing space or a number in place of the word is
    // no level.
    const struct
    {
        const char* name;
        bool on;
        LogLevel level;
    } cases[] = {{"info", true, LogLevel::Info},       {"warning", true, LogLevel::Warning},
                 {"error", true, LogLevel::Error},     {"exception", true, LogLevel::Exception},
                 {nullptr, false, LogLevel::Nothing},  {"", false, LogLevel::Nothing},
                 {"Info", false, LogLevel::Nothing},   {"info ", false, LogLevel::Nothing},
                 {"1", false, LogLevel::Nothing}};
    for (const auto& c : cases)
    {
        // Starts at Nothing, so the second check also shows that a refused name leaves no level
        // behind.
        LogLevel level = LogLevel::Nothing;
        EXPECT_EQ(D::EchoLevel(c.name, &level), c.on) << (c.name ? c.name : "(none)");
        EXPECT_EQ(level, c.level) << (c.name ? c.name : "(none)");
    }
}

// A setting that names no level is refused with a line naming the levels; a level, with
// or without its traces, and no setting at all say nothing.
TEST_F(LoggerTest, AnEchoSettingNamingNoLevelIsRefusedWithTheLevels)
{
    // The cast gives the null entry the type of the literals beside it; a bare nullptr would keep
    // the list's element type from being deduced.
    for (const char* quiet : {static_cast<const char*>(nullptr), "", "info", "warning+trace", "exception"})
        EXPECT_EQ(D::EchoSettingRefusal(quiet), "") << (quiet ? quiet : "(none)");
    const struct
    {
        const char* name;
        // The value as the line must quote it: a control character appears as an escape, so the
        // byte 0x1B becomes the four characters \x1B and cannot act on a terminal.
        const char* shown;
    } refused[] = {{"verbose", "\"verbose\""}, {"Info", "\"Info\""}, {"+trace", "\"+trace\""},
                   {"warn\x1b", "\"warn\\x1B\""}};
    for (const auto& c : refused)
    {
        const std::string line = D::EchoSettingRefusal(c.name);
        EXPECT_NE(line.find(std::string("VANTA_GAME_LOG=") + c.shown), std::string::npos) << line;
        EXPECT_NE(line.find("the levels are info, warning, error and exception"), std::string::npos) << line;
    }
    // A value of 1000 characters must be shortened in the line, not repeated whole.
    EXPECT_LT(D::EchoSettingRefusal(std::string(1000, 'x').c_str()).size(), 300u);
}

// Tokyo is nine hours ahead of UTC, so a stamp taken from local time would read 12:04:05 instead
// of 03:04:05.
TEST_F(LoggerTest, StoredLinesCarryTheUtcStampAndTheirTag)
{
    const char* oldTz = std::getenv("TZ");
    // Copied before setenv runs, because the pointer from getenv may no longer hold the old value
    // afterwards.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    objrt::time::SetClock(&PinnedClock);
    D::Log(String::NewUtf8("hello"), true);
    // A null message is allowed and leaves only the stamp and the tag.
    D::Warn(nullptr, true);
    D::Error(objrt::Box(int32_t{7}), true);
    D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("broken")), true);
    D::Log(String::NewUtf8("not stored"), false);
    // Put back before the comparison, so a mismatch cannot leave the zone changed. A variable that
    // was not set is removed again, since an empty TZ is not the same as none.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The exception's line has neither stamp nor tag, and the call with saveToFile false adds no
    // fifth entry.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"[2026-01-02 03:04:05][Debug]hello",
                                                  "[2026-01-02 03:04:05][Warn]",
                                                  "[2026-01-02 03:04:05][Error]7", "broken"}));
}

TEST_F(LoggerTest, SaveMakesFolderAndFileEvenWithNothingToSave)
{
    // Nothing has been logged yet, so this save alone must create the folder and an empty file.
    D::SaveLog();
    EXPECT_TRUE(std::filesystem::is_directory(LogFolder()));
    ASSERT_TRUE(std::filesystem::exists(LogFile()));
    EXPECT_EQ(std::filesystem::file_size(LogFile()), 0u);
    D::Log(String::NewUtf8("a"), true);
    D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("b")), true);
    D::SaveLog();
    D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("c")), true);
    D::SaveLog();
    std::string text = vanta::test::ReadFile(LogFile());
    // The clock is not pinned here, so the stamp is cut off: the first ']' ends the stamp, the
    // second ends the tag, and the text after it is compared. The result also shows that later
    // saves append and that no line is written twice.
    EXPECT_EQ(text.substr(text.find(']', text.find(']') + 1) + 1), "a\nb\nc\n");
}

// The limit itself still counts as allowed; one byte more starts the file afresh. The numbers
// repeat D::MAX_LOG_SIZE and must change with it.
TEST_F(LoggerTest, AFileOverTheLimitIsEmptiedFirstAndOneAtTheLimitIsAppendedTo)
{
    for (uintmax_t size : {uintmax_t{10485760}, uintmax_t{10485761}})
    {
        std::filesystem::create_directories(LogFolder());
        std::filesystem::remove(LogFile());
        {
            // The inner block closes the stream, so all bytes are on disk before SaveLog looks at
            // the size.
            std::ofstream out(LogFile(), std::ios::binary);
            out << std::string(size, 'z');
        }
        // An exception's line carries no stamp, so it adds exactly two bytes, "x" and the newline.
        D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("x")), true);
        D::SaveLog();
        // 10485760 grows to 10485762, while 10485761 is emptied and ends at 2.
        EXPECT_EQ(std::filesystem::file_size(LogFile()), size == 10485760 ? size + 2 : 2u) << size;
    }
}

TEST_F(LoggerTest, AFailedSaveKeepsItsLinesForTheNextSave)
{
    std::filesystem::create_directories(Home() + "/Documents");
    // A plain file where the log folder belongs.
    vanta::test::WriteFile(LogFolder(), "in the way");
    D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("one")), true);
    // The folder cannot be made while a file has its name, so the save throws before any line is
    // written.
    EXPECT_THROW(D::SaveLog(), objrt::Thrown<System::IO::IOException>);
    EXPECT_EQ(Stored(), std::vector<std::string>{"one"});
    // With the obstacle gone the next save can make the folder, and it writes the kept line ahead
    // of the new one.
    std::filesystem::remove(LogFolder());
    D::Exception(objrt::New<System::InvalidOperationException>(String::NewUtf8("two")), true);
    D::SaveLog();
    EXPECT_EQ(vanta::test::ReadFile(LogFile()), "one\ntwo\n");
    EXPECT_TRUE(Stored().empty());
}

// SaveLog is never called here: each purchase line goes to its own file at once.
TEST_F(LoggerTest, PurchaseLinesAreAppendedUnstampedWithoutLimit)
{
    D::LogPurchaseInfo(String::NewUtf8("gem pack 1"));
    D::LogPurchaseInfo(String::NewUtf8("gem pack 2"));
    EXPECT_EQ(vanta::test::ReadFile(LogFolder() + "/Purchase.txt"), "gem pack 1\ngem pack 2\n");
}

TEST_F(LoggerTest, LocalPathsEndWithASeparatorUnderTheirBaseFolders)
{
    EXPECT_EQ(objrt::ToUtf8(UlviBase::LocalPath::get_LogPath()), Home() + "/Documents/Log/");
    EXPECT_EQ(objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath()), Home() + "/Documents/DLC_Data/");
    EXPECT_EQ(objrt::ToUtf8(UlviBase::LocalPath::get_TempPath()), Home() + "/Library/Caches/Temp/");
    // Asking for the path must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(Home() + "/Documents/Log"));
}
}

namespace
{
// The echo of the game's lines on standard output: each line alone unless the level asks
// for traces ("info+trace"); the log files keep the traces either way.
using LoggerEchoTracesTest = LoggerTest;

// The alias gives these checks a suite name of their own over the same fixture. The suffix counts
// only after a valid level and only when spelled exactly, so "+trace" and "info+traces" turn
// nothing on.
TEST_F(LoggerEchoTracesTest, TheEchoShowsLinesWithoutTracesUnlessAsked)
{
    const struct
    {
        const char* name;
        bool on;
        LogLevel level;
        bool traces;
    } levels[] = {{"info", true, LogLevel::Info, false},
                  {"info+trace", true, LogLevel::Info, true},
                  {"error+trace", true, LogLevel::Error, true},
                  {"+trace", false, LogLevel::Nothing, false},
                  {"info+traces", false, LogLevel::Nothing, false}};
    for (const auto& c : levels)
    {
        LogLevel level = LogLevel::Nothing;
        EXPECT_EQ(D::EchoLevel(c.name, &level), c.on) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
        EXPECT_EQ(D::EchoTraces(c.name), c.traces) << c.name;
    }

    // The switch and the level are static and shared with the other tests, so they are kept here
    // and put back at the end.
    const bool wasEnabled = D::S().s_enabled;
    const LogLevel wasLevel = D::S().s_logLevel;
    D::S().s_enabled = true;
    D::S().s_logLevel = LogLevel::Info;
    for (bool traces : {false, true})
    {
        D::SetEchoTraces(traces);
        vanta::test::LogCapture log;
        D::Log(String::NewUtf8("a line"), false);
        D::Warn(String::NewUtf8("a warning"), false);
        D::Error(String::NewUtf8("an error"), false);
        const std::vector<vanta::test::LoggedMessage> messages = log.Messages();
        ASSERT_EQ(messages.size(), 3u) << traces;
        // The flag in a message's mode suppresses the trace, so it must be absent exactly when
        // traces are on.
        for (const auto& m : messages)
            EXPECT_EQ((m.mode & kLogNoStdoutTrace) == 0, traces) << m.text;
    }
    // The logger declares a setter but no getter for this choice, so it is set to off rather than
    // to a remembered value.
    D::SetEchoTraces(false);
    D::S().s_enabled = wasEnabled;
    D::S().s_logLevel = wasLevel;
}
}
