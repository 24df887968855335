#pragma once
// VantaEngine.Debug: messages, warnings, errors and exceptions written into the
// engine's log from script code, with an optional context object.
#include "api/VantaObject.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "objrt/exceptions.h"

namespace VantaEngine
{
class Debug : public System::Object
{
    OBJRT_CLASS(Debug, System::Object)

public:
    // A null message logs "Null".
    static void Log(objrt::Ref<System::Object> message);
    static void LogError(objrt::Ref<System::Object> message);
    // A message as Log writes it, as a detail line: the log files and the player's
    // system log keep it, standard output does not show it.
    static void LogDetail(objrt::Ref<System::Object> message);
    // A null message raises NullReferenceException before anything is logged.
    static void LogWarning(objrt::Ref<System::Object> message);
    static void LogWarning(objrt::Ref<System::Object> message, objrt::Ref<VantaEngine::Object> context);
    static void LogError(objrt::Ref<System::Object> message, objrt::Ref<VantaEngine::Object> context);
    static void LogException(objrt::Ref<System::Exception> exception) { Internal_LogException(exception, nullptr); }
    static void LogException(objrt::Ref<System::Exception> exception, objrt::Ref<VantaEngine::Object> context)
    {
        Internal_LogException(exception, context);
    }
    // Draws nothing in the player.
    static void DrawLine(Vector3 start, Vector3 end, Color color);
    static void Break();
    static bool get_isDebugBuild();

    // A message (kind 0), warning (1) or error (2) as Log, LogWarning and LogError write
    // it, shown on standard output without its trace; the log files keep the trace.
    static void LogWithoutConsoleTrace(int32_t kind, objrt::Ref<System::Object> message);

    // Level 0 a message, 1 a warning, any other an error.
    static void Internal_Log(int32_t level, objrt::Ref<System::String> msg, objrt::Ref<VantaEngine::Object> obj);
    // The quieter forms: level 3 a detail message, 4, 5 and 6 a message, warning and error
    // without a trace on standard output, any other as Internal_Log.
    static void Internal_LogQuiet(int32_t level, objrt::Ref<System::String> msg, objrt::Ref<VantaEngine::Object> obj);
    static void Internal_LogException(objrt::Ref<System::Exception> exception, objrt::Ref<VantaEngine::Object> obj);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
};
}
