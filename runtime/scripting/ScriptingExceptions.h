#pragma once
// Script exceptions across the engine boundary: raising them from internal calls into
// the calling script code, logging the ones that script code threw into the engine,
// and the engine log's script stack traces.
//
// Raising never returns: the C++ exception unwinds the internal call's native frames
// up to the calling script frame or invocation. Code that raises owns its resources in
// scope-bound objects and holds no engine lock.
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdarg>
#include <string>

class Object;
class LogStackTraces;

// Message buffer of the raising functions: longer messages are cut to its size - 1.
constexpr size_t kScriptingExceptionMessageBufferSize = 5120;

[[noreturn]] void ScriptingRaiseExceptionV(const char* nameSpace, const char* className, const char* format,
                                           va_list args);
// The named class of the core class library.
[[noreturn]] void ScriptingRaiseException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// VantaEngine.VantaException of the engine's script assembly.
[[noreturn]] void ScriptingRaiseVantaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ScriptingRaiseIndexOutOfRange(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ScriptingRaiseNullReference(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ScriptingRaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ScriptingRaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.NullReferenceException with an empty message (a wrapper without a live
// engine object); the argument is not used.
[[noreturn]] void ScriptingRaiseNullReferenceForObject(ScriptingObject* object);

// The value when it is not null (0), else raises System.NullReferenceException "(null)".
[[noreturn]] void ScriptingRaiseNotNullFailure();
template <class T>
T ScriptingNotNull(T value)
{
    if (!value)
        ScriptingRaiseNotNullFailure();
    return value;
}

// One exception as the engine logs it.
struct ScriptExceptionRecord
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = -1;
};

// Fills the record through VantaEngine.StackTraceUtility (when the script registry
// has it); a failure of that extraction is logged as its own error.
void ExtractScriptExceptionRecord(ScriptingObject* exception, ScriptExceptionRecord& record);
// Cleans a raw script stack trace through StackTraceUtility.PostprocessStacktrace;
// the output is left unchanged when that is missing or fails.
void PostprocessScriptStackTrace(const std::string& stackTrace, std::string& processed);
// Logs a caught script exception as an exception entry (mode 0x20104) with the
// context object's instance id (0 for none); a non-empty prefix goes straight in
// front of the message.
void LogScriptingException(ScriptingObject* exception, int contextInstanceID, const char* prefix);

// The engine log's preprocessor: on the main thread of an attached runtime, adds the
// current script stack trace to messages whose mode lacks 0x40000. The stack is
// captured at once and formatted only when the log asks for the trace.
void ExtractLogStackTrace(std::string& message, LogStackTraces& traces, int errorNum, std::string& file, int& line,
                          int mode, Object* context);

// Forgets that the project folder was handed to the script side (tests).
void ResetScriptStackTraceState();
