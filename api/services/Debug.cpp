/*
 * Turns script log calls into engine log calls. The message methods reduce their argument to a
 * string, pick a level number and pass both, with an optional context object, to Internal_Log or
 * to Internal_LogQuiet. Those internal methods look up their engine function by its full script
 * signature on first use and keep it in a function-local static. The registration at the end
 * publishes the class to the script runtime by name.
 */
#include "api/services/Debug.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
constexpr int32_t kLevelLog = 0;
constexpr int32_t kLevelWarning = 1;
constexpr int32_t kLevelError = 2;
// Levels from here on keep their meaning only through Internal_LogQuiet; Internal_Log would write
// level 4 as an error.
constexpr int32_t kLevelDetail = 3;
constexpr int32_t kLevelLogNoTrace = 4;
constexpr int32_t kLevelWarningNoTrace = 5;
constexpr int32_t kLevelErrorNoTrace = 6;

// Tests the raw reference first, so ToString is not called on null. The overloads that must raise
// on null skip this helper.
Ref<String> TextOrNull(const Ref<System::Object>& message)
{
    return message.Raw() ? message->ToString() : Ref<String>(OBJRT_STR("Null"));
}
}

void Debug::LogWithoutConsoleTrace(int32_t kind, Ref<System::Object> message)
{
    // Kind 1 gives level 5 and kind 2 level 6; any other kind, such as 0 or 7, falls to the plain
    // message, level 4.
    const int32_t level = kind == 1 ? kLevelWarningNoTrace : (kind == 2 ? kLevelErrorNoTrace : kLevelLogNoTrace);
    Internal_LogQuiet(level, TextOrNull(message), nullptr);
}

void Debug::Log(Ref<System::Object> message)
{
    Internal_Log(kLevelLog, TextOrNull(message), nullptr);
}

void Debug::LogDetail(Ref<System::Object> message)
{
    Internal_LogQuiet(kLevelDetail, TextOrNull(message), nullptr);
}

void Debug::LogError(Ref<System::Object> message)
{
    Internal_Log(kLevelError, TextOrNull(message), nullptr);
}

void Debug::LogWarning(Ref<System::Object> message)
{
    // ToString runs before the engine call, so a null message raises with nothing logged. Using
    // TextOrNull here would change what scripts observe.
    Internal_Log(kLevelWarning, message->ToString(), nullptr);
}

void Debug::LogWarning(Ref<System::Object> message, Ref<VantaEngine::Object> context)
{
    Internal_Log(kLevelWarning, message->ToString(), context);
}

void Debug::LogError(Ref<System::Object> message, Ref<VantaEngine::Object> context)
{
    Internal_Log(kLevelError, message->ToString(), context);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color)
{
    // The references point at this method's own by-value copies, which live until the call
    // returns.
    INTERNAL_CALL_DrawLine(start, end, color, 0.0f, true);
}

void Debug::Break()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.Debug::Break()");
    call();
}

bool Debug::get_isDebugBuild()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Debug::get_isDebugBuild()");
    return call();
}

void Debug::Internal_Log(int32_t level, Ref<String> msg, Ref<VantaEngine::Object> obj)
{
    static auto call = OBJRT_ICALL(void(int32_t, String*, System::Object*),
                                   "VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)");
    // Raw hands over the wrapper as it is, so a context whose engine object is already destroyed
    // is still logged under its instance id; a null context gives id 0.
    call(level, msg.Get(), obj.Raw());
}

void Debug::Internal_LogQuiet(int32_t level, Ref<String> msg, Ref<VantaEngine::Object> obj)
{
    static auto call = OBJRT_ICALL(void(int32_t, String*, System::Object*),
                                   "VantaEngine.Debug::Internal_LogQuiet(System.Int32,System.String,VantaEngine.Object)");
    call(level, msg.Get(), obj.Raw());
}

void Debug::Internal_LogException(Ref<System::Exception> exception, Ref<VantaEngine::Object> obj)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Debug::Internal_LogException(System.Exception,VantaEngine.Object)");
    call(exception.Raw(), obj.Raw());
}

void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    static auto call = OBJRT_ICALL(
        void(void*, void*, void*, float, bool),
        "VantaEngine.Debug::INTERNAL_CALL_DrawLine(VantaEngine.Vector3&,VantaEngine.Vector3&,VantaEngine.Color&,"
        "System.Single,System.Boolean)");
    call(&start, &end, &color, duration, depthTest);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Debug, "VantaEngine", "Debug")
{
    using T = VantaEngine::Debug;
    using objrt::Ref;
    using Message = Ref<System::Object>;
    using Context = Ref<VantaEngine::Object>;
    c.Sealed();
    c.Method<void(Message)>("Log", &T::Log, Public);
    c.Method<void(Message)>("LogWarning", &T::LogWarning, Public);
    // LogWarning, LogError and LogException are overloaded, so the signature in angle brackets
    // selects which function the address refers to.
    c.Method<void(Message, Context)>("LogWarning", &T::LogWarning, Public);
    c.Method<void(Message)>("LogError", &T::LogError, Public);
    c.Method<void(Message)>("LogDetail", &T::LogDetail, Public);
    c.Method<void(Message, Context)>("LogError", &T::LogError, Public);
    c.Method<void(Ref<System::Exception>)>("LogException", &T::LogException, Public);
    c.Method<void(Ref<System::Exception>, Context)>("LogException", &T::LogException, Public);
    c.Method("DrawLine", &T::DrawLine, Public);
    c.Method("Break", &T::Break, Public);
    c.Property("isDebugBuild", &T::get_isDebugBuild, nullptr, Public);
    c.Method("Internal_Log", &T::Internal_Log, Private);
    c.Method("Internal_LogException", &T::Internal_LogException, Private);
    c.Method("INTERNAL_CALL_DrawLine", &T::INTERNAL_CALL_DrawLine, Private);
}
