#include "runtime/core/files/Log.h"
#include "runtime/core/files/ConsoleQuiet.h"

#include "runtime/core/threads/Thread.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
constexpr int kFormatBufferSize = 10240;

// Hooks are single pointer-sized values: replaced by the main thread, read once per message.
std::atomic<LogPreprocessHook> g_PreprocessHook{nullptr};
std::atomic<LogCallback> g_LogCallback{nullptr};
std::atomic<bool> g_LogCallbackAnyThread{false};
std::atomic<ConsoleHook> g_ConsoleHook{nullptr};
std::atomic<bool> g_ConsoleHookKeepsTraces{true};
std::atomic<PostLogCallback> g_PostLogCallback{nullptr};
std::atomic<FILE*> g_ConsoleOutput{nullptr};
std::atomic<bool> g_ConsoleQuiet{false};
// Per log type (error, assert, warning, log, exception): what standard output shows.
std::atomic<StackTraceLogType> g_StackTraceLogTypes[5] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                         kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                         kStackTraceLogScriptOnly};

// The listeners: an immutable list published through one pointer. Readers only load it
// (while counted as active); writers, serialised by a mutex, publish a changed copy and
// keep the lists they replaced until no reader is active.
struct ListenerList
{
    std::vector<LogListener> items;
    ListenerList* nextRetired = nullptr;
};
std::atomic<ListenerList*> g_Listeners{nullptr};
std::atomic<int> g_ActiveListenerReaders{0};
std::mutex g_ListenerWriteMutex;
ListenerList* g_RetiredListeners = nullptr; // under g_ListenerWriteMutex
// The published list's length, for a check that must not walk a list another thread may
// retire meanwhile.
std::atomic<size_t> g_ListenerCount{0};

// Under g_ListenerWriteMutex: publishes the new list and frees the replaced ones that no
// reader can still be walking.
void PublishListeners(ListenerList* list)
{
    g_ListenerCount.store(list ? list->items.size() : 0, std::memory_order_release);
    if (ListenerList* old = g_Listeners.exchange(list, std::memory_order_seq_cst))
    {
        old->nextRetired = g_RetiredListeners;
        g_RetiredListeners = old;
    }
    // A reader that becomes active after this load finds the new list.
    if (g_ActiveListenerReaders.load(std::memory_order_seq_cst) == 0)
    {
        while (ListenerList* retired = g_RetiredListeners)
        {
            g_RetiredListeners = retired->nextRetired;
            delete retired;
        }
    }
}

// 1 while this thread is inside DispatchLogMessage: a message logged from the
// handling of another message of the same thread is dropped.
thread_local int t_InsideLog = 0;

// Clears the flag however DispatchLogMessage is left (a failed allocation throws).
struct InsideLogScope
{
    InsideLogScope() { t_InsideLog = 1; }
    ~InsideLogScope() { t_InsideLog = 0; }
    InsideLogScope(const InsideLogScope&) = delete;
    InsideLogScope& operator=(const InsideLogScope&) = delete;
};

int CallConsoleHook(ConsoleHook hook, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = hook(level, format, args);
    va_end(args);
    return result;
}

bool IsErrorLevel(int level)
{
    return level == kConsoleError || level == kConsoleAssert;
}

// Where a console line goes: the console hook, then the console stream (standard output
// unless set), and with --quiet an error written to a log file is shown on standard
// output too while anything but errors is kept off it.
struct ConsoleRoute
{
    ConsoleHook hook = nullptr;
    FILE* stream = nullptr;   // null: not written
    bool alsoStdout = false;  // an error of a quiet run that goes to a log file
};

ConsoleRoute RouteFor(int level)
{
    ConsoleRoute route;
    route.hook = g_ConsoleHook.load(std::memory_order_acquire);
    FILE* out = g_ConsoleOutput.load(std::memory_order_acquire);
    if (!out)
        out = stdout;
    if (!out)
        return route;
    route.stream = out;
    if (level == kConsoleDetail && out == stdout)
    {
        route.stream = nullptr;
        return route;
    }
    if (g_ConsoleQuiet.load(std::memory_order_acquire))
    {
        const bool error = IsErrorLevel(level);
        if (!error && out == stdout)
            route.stream = nullptr;
        route.alsoStdout = error && out != stdout && stdout;
    }
    return route;
}

// One log message's console text: with the stack trace given (none: null) and the
// position line.
std::string ConsoleLine(const char* message, const std::string* stackTrace, int errorNum, const char* file,
                        int line)
{
    std::string text = message;
    if (stackTrace)
    {
        text += "\n";
        text += *stackTrace;
    }
    const bool multiLine = text.find('\n') != std::string::npos;
    std::string position = errorNum != 0 ? "(Error: " + std::to_string(errorNum) + " Filename: " : "(Filename: ";
    position += file;
    position += " Line: " + std::to_string(line) + ")";
    if (multiLine)
        return text + " \n" + position + "\n\n";
    return text + " " + position + "\n";
}

void WriteLine(FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}
}

void LogStackTraces::Set(std::string processed, std::string full)
{
    m_Processed = std::move(processed);
    m_Full = std::move(full);
    m_Formatter = nullptr;
}

void LogStackTraces::Defer(Formatter formatter)
{
    m_Processed.clear();
    m_Full.clear();
    m_Formatter = std::move(formatter);
}

void LogStackTraces::Resolve()
{
    if (!m_Formatter)
        return;
    Formatter formatter = std::move(m_Formatter);
    m_Formatter = nullptr;
    formatter(m_Processed, m_Full);
}

namespace
{
void DispatchWithTraces(const char* message, LogStackTraces& traces, bool traceGiven, int errorNum,
                        const char* file, int line, int mode, Object* context, int identifier);
// Whether one of a message's destinations (the route of its level, the log callback when it
// takes the message, the post-log callback) would show or keep a stack trace given with it.
bool TraceIsTaken(const ConsoleRoute& route, bool toCallback, bool post, LogType type, bool traceGiven, int mode);
bool LogCallbackTakes(LogCallback callback);
}

LogType LogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleLevelForMode(int mode)
{
    if (mode & kLogDetail)
        return kConsoleDetail;
    if (mode & 0x404)
        return kConsoleLog;
    if (mode & 0x280)
        return kConsoleWarning;
    if (mode & 0x2)
        return kConsoleAssert;
    return kConsoleError;
}

void SetStackTraceLogType(LogType type, StackTraceLogType traces)
{
    if (type >= kLogTypeError && type <= kLogTypeException)
        g_StackTraceLogTypes[type].store(traces, std::memory_order_relaxed);
}

StackTraceLogType GetStackTraceLogType(LogType type)
{
    if (type < kLogTypeError || type > kLogTypeException)
        return kStackTraceLogScriptOnly;
    return g_StackTraceLogTypes[type].load(std::memory_order_relaxed);
}

bool LogMessageIsRead(int mode)
{
    // A message logged while this thread handles another is dropped.
    if (t_InsideLog == 1)
        return false;
    if (g_LogCallback.load(std::memory_order_acquire) &&
        (g_LogCallbackAnyThread.load(std::memory_order_relaxed) || Thread::IsMainThread()))
        return true;
    if (g_PostLogCallback.load(std::memory_order_acquire))
        return true;
    if (g_ListenerCount.load(std::memory_order_acquire) != 0)
        return true;
    const ConsoleRoute route = RouteFor(ConsoleLevelForMode(mode));
    return route.hook || route.stream || route.alsoStdout;
}

void LogEngineMessage(const char* message, int errorNum, const char* file, int line, int mode, Object* context,
                      int identifier)
{
    // Nothing formats a trace or copies the text of a message no destination takes.
    if (!LogMessageIsRead(mode))
        return;
    LogPreprocessHook hook = g_PreprocessHook.load(std::memory_order_acquire);
    LogStackTraces traces;
    if (!hook)
    {
        DispatchWithTraces(message, traces, true, errorNum, file, line, mode, context, identifier);
        return;
    }
    std::string messageCopy = message ? message : "";
    std::string fileString = file ? file : "";
    int lineVar = line;
    // A trace that no destination would show or keep is not even captured.
    const bool traceTaken = TraceIsTaken(RouteFor(ConsoleLevelForMode(mode)),
                                         LogCallbackTakes(g_LogCallback.load(std::memory_order_acquire)),
                                         g_PostLogCallback.load(std::memory_order_acquire) != nullptr,
                                         LogTypeForMode(mode), true, mode);
    hook(messageCopy, traces, errorNum, fileString, lineVar, traceTaken ? mode : mode | kLogDontExtractStacktrace,
         context);
    // A trace not captured is not given: the line keeps the form of a message without one.
    DispatchWithTraces(message, traces, traceTaken, errorNum, fileString.c_str(), lineVar, mode, context,
                       identifier);
}

void DispatchLogMessage(const char* message, const char* processedStackTrace, const char* fullStackTrace,
                        int errorNum, const char* file, int line, int mode, Object* context, int identifier)
{
    LogStackTraces traces;
    traces.Set(processedStackTrace ? processedStackTrace : "", fullStackTrace ? fullStackTrace : "");
    DispatchWithTraces(message, traces, fullStackTrace != nullptr, errorNum, file, line, mode, context,
                       identifier);
}

namespace
{
bool LogCallbackTakes(LogCallback callback)
{
    return callback && (g_LogCallbackAnyThread.load(std::memory_order_relaxed) || Thread::IsMainThread());
}

// Whether standard output shows a message's trace: its log type's setting, unless the
// message asks to go without.
bool StdoutShowsTrace(LogType type, bool traceGiven, int mode)
{
    return traceGiven && (mode & kLogNoStdoutTrace) == 0 && GetStackTraceLogType(type) != kStackTraceLogNone;
}

bool TraceIsTaken(const ConsoleRoute& route, bool toCallback, bool post, LogType type, bool traceGiven, int mode)
{
    const bool stdoutTrace = StdoutShowsTrace(type, traceGiven, mode);
    const bool streamTrace = route.stream && (route.stream != stdout || stdoutTrace);
    const bool hookTrace = route.hook && g_ConsoleHookKeepsTraces.load(std::memory_order_relaxed);
    return toCallback || post || hookTrace || streamTrace || (route.alsoStdout && stdoutTrace);
}

void DispatchWithTraces(const char* message, LogStackTraces& traces, bool traceGiven, int errorNum,
                        const char* file, int line, int mode, Object* context, int identifier)
{
    if (!message)
        message = "";
    if (!file)
        file = "";
    LogType type = LogTypeForMode(mode);
    if (t_InsideLog == 1)
        return;

    LogCallback callback = g_LogCallback.load(std::memory_order_acquire);
    const bool toCallback = LogCallbackTakes(callback);
    PostLogCallback post = g_PostLogCallback.load(std::memory_order_acquire);
    const int level = ConsoleLevelForMode(mode);
    const ConsoleRoute route = RouteFor(level);
    const bool stdoutTrace = StdoutShowsTrace(type, traceGiven, mode);
    // The trace is formatted (once) only for a destination that shows or keeps it.
    if (traces.Deferred() && TraceIsTaken(route, toCallback, post != nullptr, type, traceGiven, mode))
        traces.Resolve();
    InsideLogScope inside;

    if (toCallback)
        callback(std::string(message), traces.Processed(), type);

    if (errorNum != 0)
        NotifyLogListeners(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        NotifyLogListeners(type, "%s\n\n", message);

    // A trace still deferred is shown nowhere: the line goes without it.
    const std::string* trace = traceGiven && !traces.Deferred() ? &traces.Full() : nullptr;
    std::string whole = ConsoleLine(message, trace, errorNum, file, line);
    bool toStream = route.stream != nullptr;
    if (route.hook && CallConsoleHook(route.hook, level, "%s", whole.c_str()) != 1)
        toStream = false;
    if (toStream)
    {
        // Standard output without the trace shows the message as one given without a
        // trace: the same formats, with the position line.
        const std::string traceless = trace ? ConsoleLine(message, nullptr, errorNum, file, line) : whole;
        if (route.stream != stdout || stdoutTrace)
            WriteLine(route.stream, whole);
        else
            WriteLine(route.stream, traceless);
        if (route.alsoStdout)
            WriteLine(stdout, stdoutTrace ? whole : traceless);
    }

    if (post)
    {
        std::string callbackText = message;
        if (traceGiven)
        {
            callbackText += "\n";
            callbackText += traces.Processed();
        }
        post(callbackText, errorNum, file, line, mode, context, identifier);
    }
}
}

void SetLogPreprocessHook(LogPreprocessHook hook)
{
    g_PreprocessHook.store(hook, std::memory_order_release);
}

void SetLogCallback(LogCallback callback, bool anyThread)
{
    g_LogCallbackAnyThread.store(anyThread, std::memory_order_relaxed);
    g_LogCallback.store(callback, std::memory_order_release);
}

void SetConsoleHook(ConsoleHook hook)
{
    g_ConsoleHook.store(hook, std::memory_order_release);
}

void SetConsoleHookKeepsTraces(bool keeps)
{
    g_ConsoleHookKeepsTraces.store(keeps, std::memory_order_relaxed);
}

void SetPostLogCallback(PostLogCallback callback)
{
    g_PostLogCallback.store(callback, std::memory_order_release);
}

void SetConsoleOutput(FILE* stream)
{
    g_ConsoleOutput.store(stream, std::memory_order_release);
}

void SetConsoleQuiet(bool quiet)
{
    g_ConsoleQuiet.store(quiet, std::memory_order_release);
}

void AddLogListener(LogListener listener)
{
    std::lock_guard<std::mutex> lock(g_ListenerWriteMutex);
    auto* list = new ListenerList();
    if (const ListenerList* current = g_Listeners.load(std::memory_order_relaxed))
        list->items = current->items;
    list->items.push_back(listener);
    PublishListeners(list);
}

void RemoveLogListener(LogListener listener)
{
    std::lock_guard<std::mutex> lock(g_ListenerWriteMutex);
    const ListenerList* current = g_Listeners.load(std::memory_order_relaxed);
    if (!current)
        return;
    for (size_t i = 0; i < current->items.size(); ++i)
        if (current->items[i] == listener)
        {
            auto* list = new ListenerList();
            list->items = current->items;
            list->items.erase(list->items.begin() + static_cast<long>(i));
            PublishListeners(list);
            return;
        }
}

void NotifyLogListeners(LogType type, const char* format, ...)
{
    if (!g_Listeners.load(std::memory_order_relaxed))
        return;
    g_ActiveListenerReaders.fetch_add(1, std::memory_order_seq_cst);
    struct ReaderScope
    {
        ~ReaderScope() { g_ActiveListenerReaders.fetch_sub(1, std::memory_order_seq_cst); }
    } reader;
    // The list is re-read after each listener, so a listener may add or remove listeners.
    for (size_t i = 0;; ++i)
    {
        const ListenerList* list = g_Listeners.load(std::memory_order_seq_cst);
        if (!list || i >= list->items.size())
            break;
        va_list args;
        va_start(args, format);
        list->items[i](type, format, args);
        va_end(args);
    }
}

void ClearLogListeners()
{
    std::lock_guard<std::mutex> lock(g_ListenerWriteMutex);
    PublishListeners(nullptr);
}

int PrintConsoleV(int level, const char* format, va_list args)
{
    ConsoleHook hook = g_ConsoleHook.load(std::memory_order_acquire);
    if (hook)
    {
        va_list copy;
        va_copy(copy, args);
        int result = hook(level, format, copy);
        va_end(copy);
        if (result != 1)
            return result;
    }
    FILE* out = g_ConsoleOutput.load(std::memory_order_acquire);
    if (!out)
        out = stdout;
    if (!out)
        return 0;
    if (level == kConsoleDetail && out == stdout)
        return 0;
    const bool error = level == kConsoleError || level == kConsoleAssert;
    if (g_ConsoleQuiet.load(std::memory_order_acquire))
    {
        if (!error && out == stdout)
            return 0;
        if (error && out != stdout && stdout)
        {
            va_list copy;
            va_copy(copy, args);
            std::vfprintf(stdout, format, copy);
            va_end(copy);
            std::fflush(stdout);
        }
    }
    int written = std::vfprintf(out, format, args);
    std::fflush(out);
    return written;
}

#define VANTA_PRINT_CONSOLE_AT(name, level)                                                                            \
    int name(const char* format, ...)                                                                                  \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        int result = PrintConsoleV(level, format, args);                                                               \
        va_end(args);                                                                                                  \
        return result;                                                                                                 \
    }
VANTA_PRINT_CONSOLE_AT(PrintConsole, kConsolePlain)
VANTA_PRINT_CONSOLE_AT(PrintConsoleError, kConsoleError)
VANTA_PRINT_CONSOLE_AT(PrintConsoleAssert, kConsoleAssert)
VANTA_PRINT_CONSOLE_AT(PrintConsoleWarning, kConsoleWarning)
VANTA_PRINT_CONSOLE_AT(PrintConsoleLog, kConsoleLog)
VANTA_PRINT_CONSOLE_AT(PrintConsoleDetail, kConsoleDetail)
#undef VANTA_PRINT_CONSOLE_AT

void PrintLongText(const char* text, int limit)
{
    if (!text)
        return;
    if (limit == -1)
        limit = 1023;
    if (limit <= 0)
        return;
    while (*text == '\n' || *text == '\r')
        ++text;
    std::string line;
    while (*text)
    {
        const char* end = text;
        while (*end && *end != '\n' && *end != '\r')
            ++end;
        size_t length = static_cast<size_t>(end - text);
        if (length > static_cast<size_t>(limit))
        {
            line.assign(text, static_cast<size_t>(limit));
            PrintConsole("%s\n", line.c_str());
            text += limit;
            continue;
        }
        line.assign(text, length);
        PrintConsole("%s\n", line.c_str());
        text = end;
        while (*text == '\n' || *text == '\r')
            ++text;
    }
}

std::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return std::string();
    return std::string(buffer);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}
