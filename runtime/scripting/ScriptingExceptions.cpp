/*
 * Raises script exceptions from engine code with printf-style messages, and turns caught
 * exceptions and log calls into text for the log. The raise functions all end in one helper that
 * does not return. A caught exception goes through a script-side method that yields its message
 * and trace, then through stack trace postprocessing, then to the log. A plain log message only
 * has its return addresses captured at once; the text is made later, if wanted. The script-side
 * methods come from the manager's common classes, and a step whose method is absent is skipped.
 */
#include "runtime/scripting/ScriptingExceptions.h"

#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/stacktrace.h"
#include "objrt/threads.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Set once the project folder was handed to the script side (main thread only).
bool g_ProjectFolderSet = false;

[[noreturn]] void RaiseInImage(ScriptingImage* image, const char* nameSpace, const char* className, const char* format,
                               va_list args)
{
    // The runtime formats into its 5120-byte message buffer, cutting longer messages.
    objrt::exceptions::RaiseFormattedV(image, nameSpace, className, format, args);
}

const CommonScriptingClasses* CommonClasses()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

Object* ContextObject(int instanceID)
{
    return instanceID != 0 ? Object::FindByInstanceID(instanceID) : nullptr;
}
}

void ScriptingRaiseExceptionV(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseInImage(nullptr, nameSpace, className, format, args);
}

void ScriptingRaiseException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInImage(nullptr, nameSpace, className, format, args);
}

void ScriptingRaiseVantaException(const char* format, ...)
{
    // The exception class belongs to the engine's image. The manager's image 0 is used when there
    // is one; otherwise the image is opened through the domain, so that raising does not depend on
    // a manager.
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingImage* image = manager ? manager->GetAssemblyImage(0) : nullptr;
    if (!image)
        image = objrt::Domain::Get()->OpenAssembly(objrt::kEngineImage);
    va_list args;
    va_start(args, format);
    RaiseInImage(image, "VantaEngine", "VantaException", format, args);
}

// A variadic function cannot hand its ... on to another one, so each raiser needs its own va_list;
// the macro varies only the function name, the namespace and the class.
#define VANTA_RAISE_SYSTEM(Function, NameSpace, ClassName)                                                          \
    void Function(const char* format, ...)                                                                          \
    {                                                                                                               \
        va_list args;                                                                                               \
        va_start(args, format);                                                                                     \
        RaiseInImage(nullptr, NameSpace, ClassName, format, args);                                                  \
    }

VANTA_RAISE_SYSTEM(ScriptingRaiseIndexOutOfRange, "System", "IndexOutOfRangeException")
VANTA_RAISE_SYSTEM(ScriptingRaiseNullReference, "System", "NullReferenceException")
VANTA_RAISE_SYSTEM(ScriptingRaiseArgumentException, "System", "ArgumentException")
VANTA_RAISE_SYSTEM(ScriptingRaiseSecurityException, "System.Security", "SecurityException")
#undef VANTA_RAISE_SYSTEM

void ScriptingRaiseNullReferenceForObject(ScriptingObject*)
{
    ScriptingRaiseNullReference("%s", "");
}

void ScriptingRaiseNotNullFailure()
{
    ScriptingRaiseNullReference("%s", "(null)");
}

// ---------------------------------------------------------------------------
// Logging

void PostprocessScriptStackTrace(const std::string& stackTrace, std::string& processed)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (!common)
        return;
    if (!g_ProjectFolderSet && common->setProjectFolder)
    {
        // Set before the call, not after it: if the script method throws, LogScriptingException
        // comes back into this function through ExtractScriptExceptionRecord, and a flag still
        // false would call the failing method again and again.
        g_ProjectFolderSet = true;
        ScriptingInvocation setFolder(common->setProjectFolder);
        setFolder.arguments.PushString("QUILLANTOBEIMPLEMENTED");
        ScriptingObject* exception = nullptr;
        ScriptingInvokeMethod(setFolder.method, nullptr, setFolder.arguments, &exception);
        if (exception)
            LogScriptingException(exception, 0, "");
    }
    if (!common->postprocessStacktrace)
        return;
    ScriptingInvocation postprocess(common->postprocessStacktrace);
    postprocess.arguments.PushString(stackTrace.c_str());
    postprocess.arguments.PushBoolean(true);
    ScriptingObject* exception = nullptr;
    ScriptingObject* result = ScriptingInvokeMethod(postprocess.method, nullptr, postprocess.arguments, &exception);
    if (exception)
    {
        // Written straight to the console, since logging this exception as a script exception
        // would come back here and could fail the same way again. processed keeps what it held.
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    processed = ScriptingStringToUTF8(static_cast<ScriptingString*>(result));
}

void ExtractScriptExceptionRecord(ScriptingObject* exception, ScriptExceptionRecord& record)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (common && common->extractStringFromExceptionInternal)
    {
        // Out references: slots on this stack, which the collector scans.
        ScriptingObject* message = nullptr;
        ScriptingObject* trace = nullptr;
        InvocationArguments arguments;
        arguments.PushObject(exception);
        arguments.PushValueAddress(&message);
        arguments.PushValueAddress(&trace);
        ScriptingObject* thrown = nullptr;
        ScriptingInvokeMethod(common->extractStringFromExceptionInternal, nullptr, arguments, &thrown);
        if (thrown)
        {
            // Only the class name of the second exception is reported, because extracting its text
            // would run the method that has just thrown. The record stays as the caller passed it,
            // and LogScriptingException still sends it on.
            std::string text = std::string("Couldn't extract exception string from exception (another exception of "
                                           "class '") +
                               ScriptingClassGetName(ScriptingObjectGetClass(thrown)) +
                               "' was thrown while processing the stack trace)";
            LogEngineMessage(text.c_str(), 0, "", 393, kLogError);
            return;
        }
        if (message)
            record.message = ScriptingStringToUTF8(static_cast<ScriptingString*>(message));
        if (trace)
            record.stackTrace = ScriptingStringToUTF8(static_cast<ScriptingString*>(trace));
    }
    PostprocessScriptStackTrace(record.stackTrace, record.processedStackTrace);
    record.errorNum = 0;
    record.file = "currently not available on quillan";
    record.line = -1;
}

void LogScriptingException(ScriptingObject* exception, int contextInstanceID, const char* prefix)
{
    ScriptExceptionRecord record;
    ExtractScriptExceptionRecord(exception, record);
    // The prefix is put on after the extraction, which overwrites the message: prefix "Load: " and
    // message "bad id" give "Load: bad id".
    if (prefix && *prefix)
        record.message = prefix + record.message;
    DispatchLogMessage(record.message.c_str(), record.processedStackTrace.c_str(), record.stackTrace.c_str(),
                       record.errorNum, record.file.c_str(), record.line,
                       kLogScriptingException | kLogScriptingError | kLogMessage, ContextObject(contextInstanceID), 0);
}

namespace
{
// The script stack trace of captured return addresses, formatted by the script side's
// StackTraceUtility.ExtractFormattedStackTrace; then the position line and the
// processed form, as for a trace extracted at once.
void FormatLogStackTrace(ScriptingMethodHandle format, const std::vector<uintptr_t>& captured, int mode,
                         const std::string& file, int line, std::string& processedStackTrace, std::string& stackTrace)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (!common || !common->systemInt64)
        return;
    // Only managed frames are shown: the addresses that cannot hold one (the engine's,
    // the player loop's) are not looked up, nor the debug information of their code.
    const std::vector<uintptr_t> pcs = objrt::stacktrace::ManagedCandidates(captured);
    // This array may not be cleared, so the loop below has to write every element before the
    // script call sees it. With 3 addresses it fills indexes 0 to 2, 8 bytes each.
    auto* stack = ScriptingArrayNewFilledByCaller(common->systemInt64, sizeof(int64_t), static_cast<int>(pcs.size()));
    for (size_t i = 0; i < pcs.size(); ++i)
    {
        const auto pc = static_cast<int64_t>(pcs[i]);
        std::memcpy(ScriptingArrayElementAddress(stack, static_cast<int>(i), sizeof pc), &pc, sizeof pc);
    }
    InvocationArguments arguments;
    arguments.PushArray(stack);
    ScriptingObject* exception = nullptr;
    ScriptingObject* result = ScriptingInvokeMethod(format, nullptr, arguments, &exception);
    if (exception)
    {
        PrintConsole("Failed to extract quillan stacktrace from Log message\n");
        return;
    }
    stackTrace = ScriptingStringToUTF8(static_cast<ScriptingString*>(result));
    if (stackTrace.empty())
        return;
    if (!(mode & kLogFromScript))
        stackTrace = FormatString("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line);
    PostprocessScriptStackTrace(stackTrace, processedStackTrace);
}
}

void ExtractLogStackTrace(std::string&, LogStackTraces& traces, int, std::string& file, int& line, int mode,
                          Object*)
{
    // The trace needs a running script runtime with this thread attached, and the caller can
    // switch it off through mode. In each of these cases traces stays as it was.
    if (!Thread::IsMainThread() || !objrt::IsInitialized() || !objrt::threads::IsAttached() ||
        (mode & kLogDontExtractStacktrace))
        return;
    // Looked up once, when the script registry woke up.
    const CommonScriptingClasses* common = CommonClasses();
    ScriptingMethodHandle format = common ? common->extractFormattedStackTrace : kEmptyScriptingMethod;
    // FormatLogStackTrace passes exactly one argument, the address array, so a method with another
    // parameter count is not used.
    if (!format || ScriptingMethodGetParamCount(format) != 1)
        return;
    // Engine code logs many warnings with no script on the stack (loading, for one):
    // their trace would be blank, and finding the file and line of every frame first
    // is what the extraction costs. A message from a script always has its frames.
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture();
    if (!(mode & kLogFromScript) && !objrt::stacktrace::MayHoldManagedFrames(pcs))
        return;
    // The debug information is read only when the log shows or keeps the trace.
    traces.Defer([format, pcs = std::move(pcs), mode, file, line](std::string& processed, std::string& full) {
        // The closure may run after this function has returned, so it owns the addresses and
        // copies of mode, file and line, although file and line came in as references.
        FormatLogStackTrace(format, pcs, mode, file, line, processed, full);
    });
}

void ResetScriptStackTraceState()
{
    // Clearing the flag makes the next postprocessing call hand the project folder over again.
    g_ProjectFolderSet = false;
}
