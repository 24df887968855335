// Internal calls of VantaEngine.Application and VantaEngine.Debug: player facts and
// folders, quitting, the frame-rate target, URL opening, the script log callback, the
// user-authorization reply and logging from script code.
#include "plat/app.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/utility/PlatformIdentity.h"
#include "runtime/objects/Object.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/UserAuthorization.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/serialize/SerializedFile.h"

#include <string>

namespace
{
ShellQueryHooks g_ShellHooks;

// Where script log calls say they come from.
constexpr const char* kScriptLogFile = "VantaEngineDebug";
constexpr int kScriptLogLine = 56;
constexpr int kSystemLanguageUnknown = 40;

// ---------------------------------------------------------------------------
// The script log callback: each message the engine logs goes to
// VantaEngine.Application.CallLogCallback while forwarding is on.

void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, LogType type)
{
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
        return;
    ScriptingMethodHandle method = manager->GetCommonClasses().callLogCallback;
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.PushString(message.c_str());
    invocation.arguments.PushString(stackTrace.c_str());
    invocation.arguments.PushInt(static_cast<int32_t>(type));
    InvokeIgnoringException(invocation);
}

void Application_SetLogCallbackDefined(bool defined, bool threaded)
{
    SetLogCallback(defined ? &ForwardLogToScripts : nullptr, threaded);
}

// ---------------------------------------------------------------------------
// Application

void Application_Quit()
{
    if (InputManager* input = GetInputManager())
        input->RequestQuit();
}

bool Application_get_isPlaying()
{
    return IsPlayModeActive();
}

bool Application_get_isEditor()
{
    return false;
}

bool Application_get_isWebPlayer()
{
    return IsWebPlayerPlatform(GetRuntimePlatform());
}

int32_t Application_get_platform()
{
    return GetRuntimePlatform();
}

ScriptingString* Application_get_dataPath()
{
    return ScriptingStringNew(GetDataPath().c_str());
}

ScriptingString* Application_get_streamingAssetsPath()
{
    return ScriptingStringNew(GetStreamingAssetsPath().c_str());
}

ScriptingString* Application_get_persistentDataPath()
{
    return ScriptingStringNew(GetPersistentDataPath().c_str());
}

ScriptingString* Application_get_temporaryCachePath()
{
    return ScriptingStringNew(GetTemporaryCachePath().c_str());
}

ScriptingString* Application_get_vantaVersion()
{
    return ScriptingStringNew(SerializedFile::kEngineVersion);
}

void Application_OpenURL(ScriptingString* url)
{
    plat::Application::Shared().OpenURL(ScriptingStringToUTF8(url));
}

void Application_set_targetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

int32_t Application_get_systemLanguage()
{
    return g_ShellHooks.systemLanguage ? g_ShellHooks.systemLanguage() : kSystemLanguageUnknown;
}

int32_t Application_get_internetReachability()
{
    return g_ShellHooks.internetReachability ? g_ShellHooks.internetReachability() : 0;
}

void Application_ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    GetUserAuthorizationState().ReplyToRequest(reply, remember);
}

int32_t Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationState().GetPendingMask();
}

// ---------------------------------------------------------------------------
// Debug

// The script log's levels: 0 a message, 1 a warning, every other level an error.
int ModeForLevel(int32_t level)
{
    switch (level)
    {
    case 0:
        return kLogFromScript | kLogScriptingLog;
    case 1:
        return kLogFromScript | kLogScriptingWarning;
    default:
        return kLogFromScript | kLogScriptingError;
    }
}

// The quieter forms the script API adds beside them: 3 a detail message (the log files
// keep it, standard output does not show it); 4, 5 and 6 a message, warning and error
// shown on standard output without their traces (the log files keep them); any other
// level as the plain call.
int QuietModeForLevel(int32_t level)
{
    switch (level)
    {
    case 3:
        return kLogFromScript | kLogScriptingLog | kLogDetail;
    case 4:
        return kLogFromScript | kLogScriptingLog | kLogNoStdoutTrace;
    case 5:
        return kLogFromScript | kLogScriptingWarning | kLogNoStdoutTrace;
    case 6:
        return kLogFromScript | kLogScriptingError | kLogNoStdoutTrace;
    default:
        return ModeForLevel(level);
    }
}

// The instance id a context wrapper names (0 for none), read without converting it.
int32_t ContextInstanceID(ScriptingObject* context)
{
    return context ? ScriptingWrapperGetInstanceID(context) : 0;
}

void LogScriptMessage(int mode, ScriptingString* message, ScriptingObject* context)
{
    if (!LogMessageIsRead(mode))
        return;
    std::string text = ScriptingStringToUTF8(message);
    // The context is named by its wrapper's instance id, not converted: a destroyed object
    // still passes its id (the identifier), and the object itself where it is loaded.
    const int32_t contextID = ContextInstanceID(context);
    Object* contextObject = contextID != 0 ? Object::FindByInstanceID(contextID) : nullptr;
    LogEngineMessage(text.c_str(), 0, kScriptLogFile, kScriptLogLine, mode, contextObject, contextID);
}

void Debug_Internal_Log(int32_t level, ScriptingString* message, ScriptingObject* context)
{
    LogScriptMessage(ModeForLevel(level), message, context);
}

void Debug_Internal_LogQuiet(int32_t level, ScriptingString* message, ScriptingObject* context)
{
    LogScriptMessage(QuietModeForLevel(level), message, context);
}

void Debug_Internal_LogException(ScriptingObject* exception, ScriptingObject* context)
{
    LogScriptingException(exception, ContextInstanceID(context), "");
}

bool Debug_get_isDebugBuild()
{
    BuildSettings* settings = GetBuildSettings();
    return settings && settings->IsDebugBuild();
}

void Debug_INTERNAL_CALL_DrawLine(void*, void*, void*, float, bool) {}

void Debug_Break() {}
} // namespace

void SetShellQueryHooks(const ShellQueryHooks* hooks)
{
    g_ShellHooks = hooks ? *hooks : ShellQueryHooks{};
}

const ShellQueryHooks& GetShellQueryHooks()
{
    return g_ShellHooks;
}

void RegisterApplicationBindings()
{
    RegisterInternalCall("VantaEngine.Application::Quit", &Application_Quit);
    RegisterInternalCall("VantaEngine.Application::get_isPlaying", &Application_get_isPlaying);
    RegisterInternalCall("VantaEngine.Application::get_isEditor", &Application_get_isEditor);
    RegisterInternalCall("VantaEngine.Application::get_isWebPlayer", &Application_get_isWebPlayer);
    RegisterInternalCall("VantaEngine.Application::get_platform", &Application_get_platform);
    RegisterInternalCall("VantaEngine.Application::get_dataPath", &Application_get_dataPath);
    RegisterInternalCall("VantaEngine.Application::get_streamingAssetsPath", &Application_get_streamingAssetsPath);
    RegisterInternalCall("VantaEngine.Application::get_persistentDataPath", &Application_get_persistentDataPath);
    RegisterInternalCall("VantaEngine.Application::get_temporaryCachePath", &Application_get_temporaryCachePath);
    RegisterInternalCall("VantaEngine.Application::get_vantaVersion", &Application_get_vantaVersion);
    RegisterInternalCall("VantaEngine.Application::OpenURL", &Application_OpenURL);
    RegisterInternalCall("VantaEngine.Application::set_targetFrameRate", &Application_set_targetFrameRate);
    RegisterInternalCall("VantaEngine.Application::get_systemLanguage", &Application_get_systemLanguage);
    RegisterInternalCall("VantaEngine.Application::get_internetReachability",
                         &Application_get_internetReachability);
    RegisterInternalCall("VantaEngine.Application::SetLogCallbackDefined", &Application_SetLogCallbackDefined);
    RegisterInternalCall("VantaEngine.Application::ReplyToUserAuthorizationRequest",
                         &Application_ReplyToUserAuthorizationRequest);
    RegisterInternalCall("VantaEngine.Application::GetUserAuthorizationRequestMode_Internal",
                         &Application_GetUserAuthorizationRequestMode_Internal);
    RegisterInternalCall("VantaEngine.Debug::Internal_Log", &Debug_Internal_Log);
    RegisterInternalCall("VantaEngine.Debug::Internal_LogQuiet", &Debug_Internal_LogQuiet);
    RegisterInternalCall("VantaEngine.Debug::Internal_LogException", &Debug_Internal_LogException);
    RegisterInternalCall("VantaEngine.Debug::get_isDebugBuild", &Debug_get_isDebugBuild);
    RegisterInternalCall("VantaEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_INTERNAL_CALL_DrawLine);
    RegisterInternalCall("VantaEngine.Debug::Break", &Debug_Break);
}
