/*
 * Drives the logging functions end to end and checks what text, level and number of calls arrive
 * at the console hook, the listeners, the callbacks, standard output and a log file. Hooks,
 * callbacks and trace settings outlive a single call and are seen from other threads, so a test
 * installs its own, logs, and puts the earlier state back for the tests that follow. Hooks are
 * plain function pointers without a context argument, which is why what they record lands in
 * static or global variables. The capture structs install in the constructor and undo it in the
 * destructor, so their scope bounds what they record.
 */
#include "runtime/core/files/Log.h"
#include "runtime/core/files/ConsoleQuiet.h"

#include "runtime/core/threads/Thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Captures what the console printers receive, with their levels, and suppresses stdout.
struct ConsoleCapture
{
    // Static because Hook has no instance to write to. Two captures alive at once would therefore
    // share and clear the same list.
    static inline std::vector<std::pair<int, std::string>> lines;
    static int Hook(int level, const char* format, va_list args)
    {
        // The arguments can only be read during this call, so the finished text is stored instead
        // of the format.
        lines.emplace_back(level, FormatStringV(format, args));
        // Zero ends the printing here; a hook that returns 1 lets the line go on to the stream as
        // well.
        return 0;
    }
    ConsoleCapture()
    {
        lines.clear();
        SetConsoleHook(&Hook);
    }
    ~ConsoleCapture() { SetConsoleHook(nullptr); }
    // Joins all captured lines, for tests that search for a text without caring which print it
    // came from.
    std::string Text() const
    {
        std::string all;
        for (auto& l : lines)
            all += l.second;
        return all;
    }
};

// Records the type and text that log listeners receive. Listeners are added to and removed from a
// list by function pointer, so the destructor has to name the same function that the constructor
// added.
struct ListenerCapture
{
    static inline std::vector<std::pair<LogType, std::string>> calls;
    static void Listener(LogType type, const char* format, va_list args)
    {
        calls.emplace_back(type, FormatStringV(format, args));
    }
    ListenerCapture()
    {
        calls.clear();
        AddLogListener(&Listener);
    }
    ~ListenerCapture() { RemoveLogListener(&Listener); }
};
}

TEST(Log, EngineErrorPrintsMultiLineFormatWithPositionLine)
{
    ConsoleCapture console;
    ListenerCapture listeners;
    // With an empty file name the position line keeps both spaces around it, giving "(Filename:
    // Line: 313)".
    LogEngineMessage("Something failed", 0, "", 313, kLogError);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].first, kConsoleError);
    EXPECT_EQ(console.lines[0].second, "Something failed\n \n(Filename:  Line: 313)\n\n");
    ASSERT_EQ(listeners.calls.size(), 1u);
    EXPECT_EQ(listeners.calls[0].first, kLogTypeError);
    // A listener gets the message without the position line that the console adds.
    EXPECT_EQ(listeners.calls[0].second, "Something failed\n\n");
}

TEST(Log, ConsoleFormatsByErrorNumberAndLineBreaks)
{
    struct Case
    {
        const char* message;
        int errorNum;
        const char* fullStack; // null: no stack trace given
        const char* expected;
    };
    // The short one-line layout needs a message without line breaks and a null stack. A line break
    // in the message or any stack, even the empty one of the first case, moves the position to a
    // line of its own. The error number is printed only when it is not zero.
    const Case cases[] = {
        {"msg", 2, "", "msg\n \n(Error: 2 Filename: f.cpp Line: 7)\n\n"},
        {"msg", 0, nullptr, "msg (Filename: f.cpp Line: 7)\n"},
        {"two\nlines", 0, nullptr, "two\nlines \n(Filename: f.cpp Line: 7)\n\n"},
        {"msg", 5, nullptr, "msg (Error: 5 Filename: f.cpp Line: 7)\n"},
        {"msg", 0, "at A\nat B", "msg\nat A\nat B \n(Filename: f.cpp Line: 7)\n\n"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case empties the list, so the count of one below holds for each
        // case.
        ConsoleCapture console;
        DispatchLogMessage(c.message, "", c.fullStack, c.errorNum, "f.cpp", 7, kLogError, nullptr, 0);
        ASSERT_EQ(console.lines.size(), 1u) << c.message;
        EXPECT_EQ(console.lines[0].second, c.expected);
    }
}

TEST(Log, KindAndConsoleLevelFromModeFlags)
{
    struct Case
    {
        int mode;
        LogType type;
        int level;
    };
    // Type and console level are worked out separately and may differ: 0x4 is a log in both, while
    // 0x804 has the error type but still prints at the log level. Extra bits may also change
    // nothing, as 0x8011 gives the same pair as 0x11.
    const Case cases[] = {
        {0x1, kLogTypeError, kConsoleError},      {0x2, kLogTypeAssert, kConsoleAssert},
        {0x4, kLogTypeLog, kConsoleLog},          {0x11, kLogTypeError, kConsoleError},
        {0x8011, kLogTypeError, kConsoleError},   {0x200, kLogTypeWarning, kConsoleWarning},
        {0x804, kLogTypeError, kConsoleLog},      {0x4400, kLogTypeLog, kConsoleLog},
        {0x4200, kLogTypeWarning, kConsoleWarning}, {0x4100, kLogTypeError, kConsoleError},
        {0x20104, kLogTypeException, kConsoleLog}, {0x80, kLogTypeWarning, kConsoleWarning},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LogTypeForMode(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(ConsoleLevelForMode(c.mode), c.level) << std::hex << c.mode;
    }
}

namespace
{
std::vector<std::string> g_CallbackMessages;
void LoggingCallback(const std::string& message, const std::string&, LogType)
{
    g_CallbackMessages.push_back(message);
    // Logs while the outer message is still being delivered. If nested messages were not dropped,
    // this would call the callback again without end.
    LogEngineMessage("inner message", 0, "", 1, kLogError);
}
}

TEST(Log, MessageLoggedInsideTheCallbackIsDropped)
{
    ConsoleCapture console;
    g_CallbackMessages.clear();
    SetLogCallback(&LoggingCallback, false);
    LogEngineMessage("outer message", 0, "", 2, kLogMessage);
    SetLogCallback(nullptr, false);
    // One entry means the callback was not entered again. The console check below shows that the
    // nested message is dropped for every destination, not just for the callback.
    ASSERT_EQ(g_CallbackMessages.size(), 1u);
    EXPECT_EQ(g_CallbackMessages[0], "outer message");
    EXPECT_EQ(console.Text().find("inner message"), std::string::npos);
    EXPECT_NE(console.Text().find("outer message"), std::string::npos);
}

namespace
{
// Atomic because the worker threads raise these counters.
std::atomic<int> g_CallbackCount{0};
std::atomic<int> g_WorkerConsolePrints{0};
void CountingCallback(const std::string&, const std::string&, LogType)
{
    ++g_CallbackCount;
}
int CountingConsole(int, const char*, va_list)
{
    ++g_WorkerConsolePrints;
    return 0;
}
}

TEST(Log, CallbackWithoutAnyThreadFlagIsSkippedOnWorkers)
{
    g_CallbackCount = 0;
    g_WorkerConsolePrints = 0;
    // This hook counts instead of storing lines, since it is called from a worker thread and
    // ConsoleCapture's vector has no lock.
    SetConsoleHook(&CountingConsole);
    SetLogCallback(&CountingCallback, false);
    std::thread worker([] { LogEngineMessage("from worker", 0, "", 3, kLogMessage); });
    worker.join();
    // The join above makes the worker's message complete, so a zero here means skipped and not
    // merely late.
    EXPECT_EQ(g_CallbackCount, 0);
    // The flag limits the callback alone; the console still prints what a worker logs.
    EXPECT_EQ(g_WorkerConsolePrints, 1);

    // Registers the same callback again, now allowed on any thread. The counter was left at 0, so
    // one more message brings it to exactly 1.
    SetLogCallback(&CountingCallback, true);
    std::thread worker2([] { LogEngineMessage("from worker", 0, "", 3, kLogMessage); });
    worker2.join();
    EXPECT_EQ(g_CallbackCount, 1);
    SetLogCallback(nullptr, false);
    SetConsoleHook(nullptr);
}

namespace
{
void AddingHook(std::string&, LogStackTraces& traces, int, std::string& file, int& line, int, Object*)
{
    // The two traces go to different readers: the first to the post-log callback, the second to
    // the console.
    traces.Set("Stack:Processed", "Stack:Full");
    // File and line are references, so writing them replaces what the caller passed to
    // LogEngineMessage.
    file = "Script.cs";
    line = 42;
}
// Keeps the last text given to PostLog so that a test can check it after logging has returned.
std::string g_PostText;
void PostLog(const std::string& text, int, const char*, int, int, Object*, int)
{
    g_PostText = text;
}
}

TEST(Log, PreprocessHookSuppliesStackTracesFileAndLine)
{
    ConsoleCapture console;
    SetLogPreprocessHook(&AddingHook);
    SetPostLogCallback(&PostLog);
    LogEngineMessage("hooked", 0, "", 9, kLogError);
    SetLogPreprocessHook(nullptr);
    SetPostLogCallback(nullptr);
    ASSERT_EQ(console.lines.size(), 1u);
    // The line reads 42 and not the 9 that was logged, so the hook runs before the console text is
    // put together.
    EXPECT_EQ(console.lines[0].second, "hooked\nStack:Full \n(Filename: Script.cs Line: 42)\n\n");
    EXPECT_EQ(g_PostText, "hooked\nStack:Processed");
}

TEST(Log, ConsoleHookReturningOneAlsoPrintsToTheStream)
{
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    SetConsoleOutput(out);
    // A lambda without captures converts to the plain function pointer that the hook needs.
    SetConsoleHook([](int, const char*, va_list) { return 1; });
    PrintConsole("value %d\n", 17);
    SetConsoleHook([](int, const char*, va_list) { return 0; });
    PrintConsole("hidden\n");
    SetConsoleHook(nullptr);
    // The console must let go of the file before it is closed below, or later prints would use a
    // closed stream.
    SetConsoleOutput(nullptr);
    // A stream that was written to must be repositioned or flushed before it is read; this also
    // returns to the start.
    std::rewind(out);
    char buffer[64] = {};
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, n), "value 17\n");
}

TEST(Log, PrintLongTextSplitsLinesAndSkipsEmptyOnes)
{
    {
        ConsoleCapture console;
        // The leading breaks and the blank line print nothing, the carriage return is removed, and
        // "second" gets a line break although the input has none.
        PrintLongText("\n\nfirst\r\n\nsecond");
        ASSERT_EQ(console.lines.size(), 2u);
        EXPECT_EQ(console.lines[0].second, "first\n");
        EXPECT_EQ(console.lines[1].second, "second\n");
        EXPECT_EQ(console.lines[0].first, kConsolePlain);
    }
    {
        ConsoleCapture console;
        // Each printed line holds at most 1023 characters plus its line break, 1024 in all. The
        // rest is 2500 - 2 * 1023 = 454 characters, which makes 455 with the break.
        std::string text(2500, 'x');
        PrintLongText(text.c_str(), -1);
        ASSERT_EQ(console.lines.size(), 3u);
        EXPECT_EQ(console.lines[0].second.size(), 1024u);
        EXPECT_EQ(console.lines[1].second.size(), 1024u);
        EXPECT_EQ(console.lines[2].second.size(), 455u);
    }
}

TEST(Log, FormatStringCutsAt10239Characters)
{
    std::string big(20000, 'a');
    // Output that is too long is cut without an error: 20000 characters go in and the first 10239
    // come back.
    std::string result = FormatString("%s", big.c_str());
    EXPECT_EQ(result.size(), 10239u);
    EXPECT_EQ(FormatString("%d-%s", 4, "x"), "4-x");
}

namespace
{
// Stands in for a callback that runs out of memory halfway through the delivery of a message.
void ThrowingCallback(const std::string&, const std::string&, LogType)
{
    throw std::bad_alloc();
}
}

TEST(Log, FailedAllocationInsideTheLogPathDoesNotSilenceTheThread)
{
    ConsoleCapture console;
    SetLogCallback(&ThrowingCallback, true);
    // The exception passes through the logger to the caller. On its way out the mark that makes
    // nested messages drop must be cleared, or this thread would treat every later message as
    // nested.
    EXPECT_THROW(LogEngineMessage("while out of memory", 0, "", 1, kLogError), std::bad_alloc);
    // Without this the second message would throw as well and hide what is being tested.
    SetLogCallback(nullptr, false);
    LogEngineMessage("after the failure", 0, "", 2, kLogError);
    EXPECT_NE(console.Text().find("after the failure"), std::string::npos);
}

namespace
{
std::atomic<int> g_SteadyListenerCalls{0};
void SteadyListener(LogType, const char*, va_list)
{
    ++g_SteadyListenerCalls;
}
// Does nothing, because only its coming and going in the listener list matters.
void ChurningListener(LogType, const char*, va_list) {}
int SilentConsole(int, const char*, va_list)
{
    return 0;
}
}

// Listeners come and go on one thread while others log: every message reaches the
// listener that stays registered exactly once, and no walk reads a list being changed.
TEST(Log, ListenersChangeWhileOtherThreadsLog)
{
    constexpr int kLoggers = 4;
    constexpr int kMessagesPerLogger = 2000;
    // Keeps the thousands of messages off standard output.
    SetConsoleHook(&SilentConsole);
    g_SteadyListenerCalls = 0;
    // Added before any logger starts and removed after all have been joined, so no message can
    // miss it and the expected count is exact.
    AddLogListener(&SteadyListener);
    std::atomic<bool> stop{false};
    std::thread churn(
        [&]
        {
            while (!stop.load())
            {
                // Each pass adds and removes one entry, so the list keeps changing while the
                // loggers walk it.
                AddLogListener(&ChurningListener);
                RemoveLogListener(&ChurningListener);
            }
        });
    std::vector<std::thread> loggers;
    for (int t = 0; t < kLoggers; ++t)
        loggers.emplace_back(
            []
            {
                for (int i = 0; i < kMessagesPerLogger; ++i)
                    LogEngineMessage("busy", 0, "", i, kLogMessage);
            });
    for (std::thread& logger : loggers)
        logger.join();
    // Set only after the loggers have finished, so the list does not stop changing while they
    // still run.
    stop = true;
    churn.join();
    RemoveLogListener(&SteadyListener);
    SetConsoleHook(nullptr);
    // 4 loggers with 2000 messages each give 8000 calls; a lower number means a skipped listener,
    // a higher one a repeated call.
    EXPECT_EQ(g_SteadyListenerCalls.load(), kLoggers * kMessagesPerLogger);
}

namespace
{
// A hook that defers its trace, counting how often it is formatted and how often it was
// asked for one (a message no destination shows a trace of asks for none).
int g_Formatted = 0;
int g_TracesAsked = 0;
void DeferringHook(std::string&, LogStackTraces& traces, int, std::string&, int&, int mode, Object*)
{
    // As the scripting hook does: no trace asked, none deferred.
    if (mode & kLogDontExtractStacktrace)
        return;
    ++g_TracesAsked;
    // Hands over a function instead of text. It runs only when a destination needs the trace, and
    // one run fills both forms, which is what g_Formatted checks.
    traces.Defer([](std::string& processed, std::string& full) {
        ++g_Formatted;
        processed = "Trace:Processed";
        full = "Trace:Full";
    });
}

// The text a temporary file received.
std::string Contents(FILE* file)
{
    // The flush writes out what is buffered and the rewind allows reading from the start. The file
    // stays open and remains the caller's to close.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    // Appends by the count read, so a short last block is right and zero bytes are kept. A count
    // of 0 ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

// Standard output goes to a temporary file while it lives.
struct StdoutCapture
{
    StdoutCapture() : file(std::tmpfile()), saved(dup(STDOUT_FILENO))
    {
        // Text still buffered from before belongs to the real output; without this flush it would
        // end up in the capture.
        std::fflush(stdout);
        // Redirects the descriptor itself, so the stdout stream and anything else that writes to
        // this descriptor are caught.
        dup2(fileno(file), STDOUT_FILENO);
    }
    ~StdoutCapture()
    {
        // What is still buffered was printed during the capture, so it must go to the temporary
        // file before the descriptor is switched back.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        // The line above made descriptor 1 refer to the real output again, so the spare copy can
        // be closed.
        close(saved);
        std::fclose(file);
    }
    std::string Text()
    {
        // The stdout stream has its own buffer, which the flush of the temporary file in Contents
        // does not reach.
        std::fflush(stdout);
        return Contents(file);
    }
    FILE* file;
    // A second descriptor for the original standard output, held so that the destructor can
    // restore it.
    int saved;
};
}

// Standard output prints a message with the same four formats as the console hook sees:
// without a trace (or with traces kept off it) the message keeps its position line.
TEST(Log, StandardOutputKeepsThePositionLineOfAMessageWithoutItsTrace)
{
    struct Case
    {
        const char* message;
        int errorNum;
        int mode;
        const char* fullStack; // null: no stack trace given
        const char* expected;
    };
    const Case cases[] = {
        {"msg", 0, kLogError, nullptr, "msg (Filename: f.cpp Line: 7)\n"},
        {"two\nlines", 0, kLogError, nullptr, "two\nlines \n(Filename: f.cpp Line: 7)\n\n"},
        {"msg", 5, kLogError, nullptr, "msg (Error: 5 Filename: f.cpp Line: 7)\n"},
        {"two\nlines", 5, kLogError, nullptr, "two\nlines \n(Error: 5 Filename: f.cpp Line: 7)\n\n"},
        {"msg", 0, kLogError, "at A", "msg\nat A \n(Filename: f.cpp Line: 7)\n\n"},
        // A trace standard output does not show: the line of a message without one.
        {"msg", 0, kLogScriptingWarning | kLogNoStdoutTrace, "at A", "msg (Filename: f.cpp Line: 7)\n"},
        {"msg", 2, kLogMessage, "at A", "msg (Error: 2 Filename: f.cpp Line: 7)\n"},
    };
    // Affects plain messages only. The last case depends on it to lose its trace, while the
    // warning before it loses its trace through a mode flag.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    for (const Case& c : cases)
    {
        std::string out;
        {
            // The inner scope gives standard output back before the check, so that a failure
            // report is printed and not captured.
            StdoutCapture capture;
            DispatchLogMessage(c.message, "", c.fullStack, c.errorNum, "f.cpp", 7, c.mode, nullptr, 0);
            out = capture.Text();
        }
        EXPECT_EQ(out, c.expected) << c.message << " " << c.mode;
    }
    // Script-only is the state that the other tests also return to.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogScriptOnly);
}

TEST(Log, DeferredTracesAreFormattedOnceAndOnlyWhereTheyAreShownOrKept)
{
    // Standard output without the trace: the line of a message given without one.
    constexpr const char* kBare = "line (Filename: F Line: 3)\n";
    constexpr const char* kWhole = "line\nTrace:Full \n(Filename: F Line: 3)\n\n";
    struct Case
    {
        const char* what;
        int mode;
        StackTraceLogType logTraces; // for plain messages
        bool copyHook;                // a console hook that copies and lets the line through
        bool logFile;                 // the console goes to a file
        bool quiet;
        // Expected runs of the deferred function, 0 or 1. One run serves all destinations: for
        // "the console hook's copy is whole", standard output shows no trace and gets kBare, but
        // the hook keeps traces and gets kWhole, so the count is 1.
        int formatted;
        std::string out;    // standard output
        std::string file;   // the log file, or the hook's copy
        // Defaults to true, so only the rows about a hook that wants no traces have to give it.
        bool hookKeepsTraces = true;
    } cases[] = {
        {"plain message without its trace", kLogMessage, kStackTraceLogNone, false, false, false, 0, kBare, ""},
        {"plain message with its trace", kLogMessage, kStackTraceLogScriptOnly, false, false, false, 1, kWhole, ""},
        {"warning keeps its trace", kLogScriptingWarning, kStackTraceLogNone, false, false, false, 1, kWhole, ""},
        {"error keeps its trace", kLogError, kStackTraceLogNone, false, false, false, 1, kWhole, ""},
        {"the console hook's copy is whole", kLogMessage, kStackTraceLogNone, true, false, false, 1, kBare, kWhole},
        {"a hook keeping no trace formats none", kLogMessage, kStackTraceLogNone, true, false, false, 0, kBare,
         "line (Filename: F Line: 3)\n", false},
        {"a hook keeping no trace gets it where it is shown", kLogError, kStackTraceLogNone, true, false, false, 1,
         kWhole, kWhole, false},
        {"a log file is whole", kLogMessage, kStackTraceLogNone, false, true, false, 1, "", kWhole},
        {"quiet: nothing shown", kLogMessage, kStackTraceLogScriptOnly, false, false, true, 0, "", ""},
        {"quiet error to a log file", kLogError, kStackTraceLogNone, false, true, true, 1, kWhole, kWhole},
        {"a detail message reaches the hook only", kLogMessage | kLogDetail, kStackTraceLogScriptOnly, true, false,
         false, 1, "", kWhole},
        {"a detail message reaches a log file", kLogMessage | kLogDetail, kStackTraceLogNone, false, true, false, 1,
         "", kWhole},
        {"a warning without its trace on standard output", kLogScriptingWarning | kLogNoStdoutTrace,
         kStackTraceLogNone, false, false, false, 0, kBare, ""},
        {"... whose copy in the hook keeps it", kLogScriptingWarning | kLogNoStdoutTrace, kStackTraceLogNone, true,
         false, false, 1, kBare, kWhole},
        {"an error without its trace on standard output keeps it in a log file", kLogError | kLogNoStdoutTrace,
         kStackTraceLogScriptOnly, false, true, false, 1, "", kWhole},
    };
    // Static so that the hook lambda can reach it without a capture, which would stop it from
    // converting to a function pointer.
    static std::string s_Copied;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Formatted = 0;
        g_TracesAsked = 0;
        s_Copied.clear();
        SetStackTraceLogType(kLogTypeLog, c.logTraces);
        SetLogPreprocessHook(&DeferringHook);
        // Quiet holds back plain messages, but an error still reaches standard output. With a log
        // file it goes to both, so "quiet error to a log file" expects kWhole twice.
        SetConsoleQuiet(c.quiet);
        // Null leaves the console on standard output.
        FILE* log = c.logFile ? std::tmpfile() : nullptr;
        SetConsoleOutput(log);
        // When false, the hook alone is no reason to format a trace, but it still receives one
        // that another destination shows.
        SetConsoleHookKeepsTraces(c.hookKeepsTraces);
        if (c.copyHook)
            SetConsoleHook([](int, const char* format, va_list args) {
                s_Copied += FormatStringV(format, args);
                return 1;
            });
        std::string out;
        {
            StdoutCapture capture;
            LogEngineMessage("line", 0, "F", 3, c.mode);
            out = capture.Text();
        }
        // All settings are put back before the checks, so a failed check cannot affect the next
        // case.
        SetConsoleHook(nullptr);
        SetConsoleHookKeepsTraces(true);
        SetConsoleOutput(nullptr);
        SetConsoleQuiet(false);
        SetLogPreprocessHook(nullptr);
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogScriptOnly);
        EXPECT_EQ(g_Formatted, c.formatted);
        // The hook captures a trace exactly where one is formatted.
        EXPECT_EQ(g_TracesAsked, c.formatted);
        EXPECT_EQ(out, c.out);
        if (log)
        {
            EXPECT_EQ(Contents(log), c.file);
            std::fclose(log);
        }
        else
            EXPECT_EQ(s_Copied, c.file);
    }
}

TEST(Log, DetailLinesStayOffStandardOutputButReachTheHookAndALogFile)
{
    // The detail flag changes the console level only; the type stays that of a plain log.
    EXPECT_EQ(ConsoleLevelForMode(kLogScriptingLog | kLogFromScript | kLogDetail), kConsoleDetail);
    EXPECT_EQ(LogTypeForMode(kLogScriptingLog | kLogFromScript | kLogDetail), kLogTypeLog);
    static std::vector<std::pair<int, std::string>> s_Seen;
    s_Seen.clear();
    SetConsoleHook([](int level, const char* format, va_list args) {
        s_Seen.emplace_back(level, FormatStringV(format, args));
        // Lets each line through, so a detail line missing from standard output was not held back
        // by this hook.
        return 1;
    });
    std::string out;
    {
        StdoutCapture capture;
        PrintConsoleDetail("detail %d\n", 1);
        PrintConsole("plain %d\n", 2);
        out = capture.Text();
    }
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    // With a file as the console output, detail lines are written there although standard output
    // does not show them.
    SetConsoleOutput(log);
    PrintConsoleDetail("detail %d\n", 3);
    SetConsoleOutput(nullptr);
    SetConsoleHook(nullptr);
    EXPECT_EQ(out, "plain 2\n");
    EXPECT_EQ(Contents(log), "detail 3\n");
    std::fclose(log);
    // The hook sees all three lines in order, whichever way each one went afterwards.
    const std::vector<std::pair<int, std::string>> expected{
        {kConsoleDetail, "detail 1\n"}, {kConsolePlain, "plain 2\n"}, {kConsoleDetail, "detail 3\n"}};
    EXPECT_EQ(s_Seen, expected);
}

TEST(Log, DeferredTracesReachTheCallbacksFormattedOnce)
{
    g_Formatted = 0;
    g_PostText.clear();
    ConsoleCapture console;
    // Standard output shows no trace for this message, so the trace is formatted for the callback
    // and the console hook alone.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    SetLogPreprocessHook(&DeferringHook);
    SetPostLogCallback(&PostLog);
    LogEngineMessage("line", 0, "F", 3, kLogMessage);
    SetPostLogCallback(nullptr);
    SetLogPreprocessHook(nullptr);
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogScriptOnly);
    EXPECT_EQ(g_Formatted, 1);
    // The callback gets the processed form and the console the full one, both from the single run
    // counted above.
    EXPECT_EQ(g_PostText, "line\nTrace:Processed");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].second, "line\nTrace:Full \n(Filename: F Line: 3)\n\n");
}

namespace
{
int g_HookCalls = 0;
// Changes nothing in the message; it only shows whether preprocessing took place.
void CountingHook(std::string&, LogStackTraces&, int, std::string&, int&, int, Object*)
{
    ++g_HookCalls;
}
}

TEST(Log, AMessageNoDestinationTakesRunsNoPreprocessing)
{
    // Quiet, with the console on standard output: plain messages go nowhere, errors still
    // show; a listener or a callback takes every message.
    SetConsoleQuiet(true);
    SetLogPreprocessHook(&CountingHook);
    struct Case
    {
        const char* what;
        int mode;
        bool listener;
        bool read;
    } cases[] = {
        {"a plain message nobody reads", kLogMessage, false, false},
        {"a script warning nobody reads", kLogScriptingWarning | kLogFromScript, false, false},
        {"an error is shown", kLogError, false, true},
        {"a listener reads a plain message", kLogMessage, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_HookCalls = 0;
        // Held by pointer so that a listener is registered only in the cases that ask for one, and
        // is removed at the end of the pass.
        std::unique_ptr<ListenerCapture> listener = c.listener ? std::make_unique<ListenerCapture>() : nullptr;
        // Asked while the listener is registered and before logging, because the answer depends on
        // who is listening at that moment.
        EXPECT_EQ(LogMessageIsRead(c.mode), c.read);
        {
            // Keeps the error that is shown despite quiet mode out of the test's own output.
            StdoutCapture capture;
            LogEngineMessage("line", 0, "F", 3, c.mode);
        }
        // The hook has to run exactly when LogMessageIsRead said that the message would be taken.
        EXPECT_EQ(g_HookCalls, c.read ? 1 : 0);
        if (listener)
        {
            EXPECT_EQ(ListenerCapture::calls.size(), 1u);
        }
    }
    SetLogPreprocessHook(nullptr);
    SetConsoleQuiet(false);
}
