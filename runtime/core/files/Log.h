#pragma once
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

class Object;

// Mode flags given with every log message.
enum LogModeFlags
{
    kLogError = 0x1,                 // engine error; most engine messages
    kLogAssert = 0x2,
    kLogMessage = 0x4,               // plain engine log message
    kLogFatal = 0x10,                // severe error, given with kLogError
    kLogCountedError = 0x40,
    kLogCountedWarning = 0x80,
    kLogScriptingError = 0x100,
    kLogScriptingWarning = 0x200,
    kLogScriptingLog = 0x400,
    kLogScriptClassError = 0x800,
    kLogCountedWarning2 = 0x1000,
    kLogCountedError2 = 0x2000,
    kLogFromScript = 0x4000,         // the pre-processing hook adds no source position
    kLogReportBug = 0x8000,          // with 0x11 for a few severe reports
    kLogScriptingException = 0x20000,
    kLogDontExtractStacktrace = 0x40000,
    kLogCountedError3 = 0x100000,
    kLogDetail = 0x200000,           // a detail line: kept off standard output (console level kConsoleDetail)
    kLogNoStdoutTrace = 0x400000,    // standard output shows the message without its trace; the log files keep it
};

// The log type handed to the script-side log callback and to listeners.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Console levels passed to the console hook.
enum ConsoleLevel
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
    // A detail line: the console hook and a console stream set with SetConsoleOutput
    // (a log file) get it; standard output does not.
    kConsoleDetail = 6,
};

LogType LogTypeForMode(int mode);
int ConsoleLevelForMode(int mode);

// What standard output shows under a message of a log type. A stream set with
// SetConsoleOutput and the console hook (the log files) always get the whole trace.
enum StackTraceLogType
{
    kStackTraceLogNone = 0,       // the message without its trace, with its position line
    kStackTraceLogScriptOnly = 1, // the script stack trace the pre-processing hook gave (the default)
};
void SetStackTraceLogType(LogType type, StackTraceLogType traces);
StackTraceLogType GetStackTraceLogType(LogType type);

// The stack traces of one message: the full one (the console's) and the processed one
// (the log callbacks'). The pre-processing hook either sets them or defers them to a
// formatter, which runs once, before the message is handed out, and only when a
// destination shows or keeps the trace: a message nobody reads with its trace costs no
// symbols.
class LogStackTraces
{
public:
    using Formatter = std::function<void(std::string& processed, std::string& full)>;
    void Set(std::string processed, std::string full);
    void Defer(Formatter formatter);
    bool Deferred() const { return static_cast<bool>(m_Formatter); }
    // Runs the deferred formatter, if any (once).
    void Resolve();
    const std::string& Processed() const { return m_Processed; }
    const std::string& Full() const { return m_Full; }

private:
    std::string m_Processed;
    std::string m_Full;
    Formatter m_Formatter;
};

using LogPreprocessHook = void (*)(std::string& message, LogStackTraces& traces, int errorNum, std::string& file,
                                   int& line, int mode, Object* context);
using LogCallback = void (*)(const std::string& message, const std::string& stackTrace, LogType type);
using ConsoleHook = int (*)(int level, const char* format, va_list args);
using PostLogCallback = void (*)(const std::string& text, int errorNum, const char* file, int line, int mode,
                                 Object* context, int identifier);
using LogListener = void (*)(LogType type, const char* format, va_list args);

// Whether a message of the mode would reach any destination now (a log callback, the
// post-log callback, a listener, the console hook or a console stream): a caller may
// skip building a message that none would take.
bool LogMessageIsRead(int mode);
// The one routine every engine message goes through.
void LogEngineMessage(const char* message, int errorNum, const char* file, int line, int mode,
                      Object* context = nullptr, int identifier = 0);
// The sink behind LogEngineMessage; a null stack trace means none was given.
void DispatchLogMessage(const char* message, const char* processedStackTrace, const char* fullStackTrace,
                        int errorNum, const char* file, int line, int mode, Object* context, int identifier);

void SetLogPreprocessHook(LogPreprocessHook hook);
void SetLogCallback(LogCallback callback, bool anyThread);
void SetConsoleHook(ConsoleHook hook);
// Whether the console hook keeps the stack traces of the lines it is given (it does until
// told otherwise). A hook that keeps none gets a line's trace only where another
// destination shows or keeps it, so that no trace is formatted for it alone.
void SetConsoleHookKeepsTraces(bool keeps);
void SetPostLogCallback(PostLogCallback callback);
// Redirects console output (standard output until set); null restores the default.
void SetConsoleOutput(FILE* stream);

void AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);
void NotifyLogListeners(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ClearLogListeners();

int PrintConsoleV(int level, const char* format, va_list args);
int PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintConsoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintConsoleAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintConsoleWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A detail line (kConsoleDetail): diagnostics a plain run keeps off standard output.
int PrintConsoleDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints a long text line by line; limit -1 means 1,023 characters per line.
void PrintLongText(const char* text, int limit = -1);

// printf-style formatting into a new string, cut at 10,239 characters.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// Engine code logs errors with mode 1 and messages with mode 4, an empty file text and its source line.
#define ErrorString(msg) LogEngineMessage((msg), 0, "", __LINE__, kLogError, nullptr, 0)
#define ErrorStringObject(msg, obj) LogEngineMessage((msg), 0, "", __LINE__, kLogError, (obj), 0)
#define WarningString(msg) LogEngineMessage((msg), 0, "", __LINE__, kLogScriptingWarning, nullptr, 0)
#define LogString(msg) LogEngineMessage((msg), 0, "", __LINE__, kLogMessage, nullptr, 0)
#define LogStringObject(msg, obj) LogEngineMessage((msg), 0, "", __LINE__, kLogMessage, (obj), 0)
