#pragma once
// The script side of stack traces and exceptions: VantaEngine.StackTraceUtility
// formats the current call stack, turns an exception chain into a message and a
// trace, and cleans trace text before the engine logs it; VantaEngine.VantaException
// is the exception the engine raises by name for engine API errors.
#include "objrt/exceptions.h"
#include "objrt/register.h"
#include "objrt/serialization.h"
#include "objrt/stacktrace.h"

#include <string>
#include <vector>

namespace VantaEngine
{
class StackTraceUtility : public System::Object
{
    OBJRT_CLASS(StackTraceUtility, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> projectFolder;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<StackTraceUtility>(); }

    void ctor() {}

    static void SetProjectFolder(objrt::Ref<System::String> folder);
    // The current script call stack without this method's own frame.
    [[gnu::noinline]] static objrt::Ref<System::String> ExtractStackTrace();
    // A captured stack (return addresses, innermost first).
    static objrt::Ref<System::String> ExtractFormattedStackTrace(objrt::Ref<objrt::Array<int64_t>> stack);
    static bool IsSystemStacktraceType(objrt::Ref<System::Object> name);
    static objrt::Ref<System::String> ExtractStringFromException(objrt::Ref<System::Object> exception);
    [[gnu::noinline]] static void ExtractStringFromExceptionInternal(objrt::Ref<System::Object> exception,
                                                                     objrt::Ref<System::String>& message,
                                                                     objrt::Ref<System::String>& stackTrace);
    static objrt::Ref<System::String> PostprocessStacktrace(objrt::Ref<System::String> text, bool strip);

    // The formatting of captured frames, one line each (frames without a script
    // class are left out).
    static std::string FormatFrames(const std::vector<objrt::stacktrace::Frame>& frames);
    static std::string Postprocess(const std::string& text, bool strip);
};

class VantaException : public System::SystemException
{
    OBJRT_CLASS(VantaException, System::SystemException)

public:
    static constexpr int32_t Result = -2147467261;

    void ctor();
    void ctor(objrt::Ref<System::String> message);
    void ctor(objrt::Ref<System::String> message, objrt::Ref<System::Exception> innerException);
    // From serialized data: message, inner exception and result code as the runtime's
    // base constructor restores them.
    void ctor(objrt::Ref<System::Runtime::Serialization::SerializationInfo> info,
              System::Runtime::Serialization::StreamingContext context);
};
}
