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
std::atomic<PostLogCallback> g_PostLogCallback{nullptr};
std::atomic<FILE*> g_ConsoleOutput{nullptr};
std::atomic<bool> g_ConsoleQuiet{false};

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

// Under g_ListenerWriteMutex: publishes the new list and frees the replaced ones that no
// reader can still be walking.
void PublishListeners(ListenerList* list)
{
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

std::string WithStackTrace(const char* text, const char* stackTrace)
{
    std::string result = text;
    if (stackTrace)
    {
        result += "\n";
        result += stackTrace;
    }
    return result;
}

int PrintConsoleLevel(int level, const char* format, va_list args)
{
    return PrintConsoleV(level, format, args);
}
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
    if (mode & 0x404)
        return kConsoleLog;
    if (mode & 0x280)
        return kConsoleWarning;
    if (mode & 0x2)
        return kConsoleAssert;
    return kConsoleError;
}

void LogEngineMessage(const char* message, int errorNum, const char* file, int line, int mode, Object* context,
                      int identifier)
{
    LogPreprocessHook hook = g_PreprocessHook.load(std::memory_order_acquire);
    if (!hook)
    {
        DispatchLogMessage(message, "", "", errorNum, file, line, mode, context, identifier);
        return;
    }
    std::string messageCopy = message ? message : "";
    std::string fileString = file ? file : "";
    std::string processed, full;
    int lineVar = line;
    hook(messageCopy, processed, full, errorNum, fileString, lineVar, mode, context);
    DispatchLogMessage(message, processed.c_str(), full.c_str(), errorNum, fileString.c_str(), lineVar, mode,
                       context, identifier);
}

static void PrintToConsole(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleLevel(level, format, args);
    va_end(args);
}

void DispatchLogMessage(const char* message, const char* processedStackTrace, const char* fullStackTrace,
                        int errorNum, const char* file, int line, int mode, Object* context, int identifier)
{
    if (!message)
        message = "";
    if (!file)
        file = "";
    LogType type = LogTypeForMode(mode);
    if (t_InsideLog == 1)
        return;
    InsideLogScope inside;

    LogCallback callback = g_LogCallback.load(std::memory_order_acquire);
    if (callback && (g_LogCallbackAnyThread.load(std::memory_order_relaxed) || Thread::IsMainThread()))
        callback(std::string(message), std::string(processedStackTrace ? processedStackTrace : ""), type);

    std::string consoleText = WithStackTrace(message, fullStackTrace);
    std::string callbackText = fullStackTrace ? WithStackTrace(message, processedStackTrace ? processedStackTrace : "")
                                              : std::string(message);

    if (errorNum != 0)
        NotifyLogListeners(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        NotifyLogListeners(type, "%s\n\n", message);

    int level = ConsoleLevelForMode(mode);
    bool multiLine = std::strchr(consoleText.c_str(), '\n') != nullptr;
    long err = errorNum;
    long lineNumber = line;
    if (errorNum != 0)
    {
        if (multiLine)
            PrintToConsole(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(), err, file,
                           lineNumber);
        else
            PrintToConsole(level, "%s (Error: %li Filename: %s Line: %li)\n", consoleText.c_str(), err, file,
                           lineNumber);
    }
    else
    {
        if (multiLine)
            PrintToConsole(level, "%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file, lineNumber);
        else
            PrintToConsole(level, "%s (Filename: %s Line: %li)\n", consoleText.c_str(), file, lineNumber);
    }

    PostLogCallback post = g_PostLogCallback.load(std::memory_order_acquire);
    if (post)
        post(callbackText, errorNum, file, line, mode, context, identifier);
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
