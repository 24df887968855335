/*
 * Implements the static Application calls and the release of an AsyncOperation on top of engine
 * functions that are looked up by a signature string. Each wrapper keeps its looked-up function in
 * a function-local static, so the lookup runs on the first call and later calls go straight
 * through it. Log messages travel the other way: RegisterLogCallback stores one handler in the
 * class statics and tells the engine whether one is set, and CallLogCallback reads that slot to
 * deliver a message. The registration blocks at the end describe the enums, the delegate and both
 * classes to the runtime by name.
 */
#include "api/services/Application.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void AsyncOperation::InternalDestroy()
{
    // The C++ function type and the signature string describe the same call twice, and the
    // compiler does not compare them. Change them together, here and in the other wrappers, or
    // arguments will be passed with the wrong layout.
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AsyncOperation::InternalDestroy()");
    call(this);
}

// Behaves like a try/finally block: the base finalizer runs whether or not InternalDestroy throws,
// and an exception from InternalDestroy still reaches the caller.
void AsyncOperation::Finalize()
{
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
        // Runs before the rethrow because nothing after it would execute. If the base finalizer
        // itself throws here, its exception replaces the one being handled.
        YieldInstruction::Finalize();
        throw;
    }
    // Stays outside the try block. Inside it, an exception from the base finalizer would land in
    // the catch and run that finalizer a second time.
    YieldInstruction::Finalize();
}

void Application::Quit()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.Application::Quit()");
    call();
}

Ref<AsyncOperation> Application::LoadLevelAsync(Ref<String> levelName, int32_t index, bool additive,
                                                bool mustCompleteNextFrame)
{
    static auto call = OBJRT_ICALL(
        System::Object*(String*, int32_t, bool, bool),
        "VantaEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
    // The engine function is typed as returning a plain object, so FromRaw is what gives the
    // result its AsyncOperation type.
    return Ref<AsyncOperation>::FromRaw(call(levelName.Get(), index, additive, mustCompleteNextFrame));
}

bool Application::CanStreamedLevelBeLoaded(Ref<String> levelName)
{
    static auto call =
        OBJRT_ICALL(bool(String*), "VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)");
    return call(levelName.Get());
}

bool Application::get_isPlaying()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Application::get_isPlaying()");
    return call();
}

bool Application::get_isEditor()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Application::get_isEditor()");
    return call();
}

RuntimePlatform Application::get_platform()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Application::get_platform()");
    // The engine hands back a plain integer and no range check is made, so callers should allow
    // for a number that has no registered name, such as 4. The language and reachability getters
    // convert in the same way.
    return static_cast<RuntimePlatform>(call());
}

bool Application::get_isWebPlayer()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Application::get_isWebPlayer()");
    return call();
}

Ref<String> Application::get_dataPath()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Application::get_dataPath()");
    return call();
}

Ref<String> Application::get_streamingAssetsPath()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Application::get_streamingAssetsPath()");
    return call();
}

Ref<String> Application::get_persistentDataPath()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Application::get_persistentDataPath()");
    return call();
}

Ref<String> Application::get_temporaryCachePath()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Application::get_temporaryCachePath()");
    return call();
}

Ref<String> Application::get_vantaVersion()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Application::get_vantaVersion()");
    return call();
}

void Application::OpenURL(Ref<String> url)
{
    static auto call = OBJRT_ICALL(void(String*), "VantaEngine.Application::OpenURL(System.String)");
    call(url.Get());
}

void Application::set_targetFrameRate(int32_t value)
{
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.Application::set_targetFrameRate(System.Int32)");
    call(value);
}

SystemLanguage Application::get_systemLanguage()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Application::get_systemLanguage()");
    return static_cast<SystemLanguage>(call());
}

NetworkReachability Application::get_internetReachability()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Application::get_internetReachability()");
    return static_cast<NetworkReachability>(call());
}

// There is one slot, so a new handler replaces the previous one instead of joining it, and null
// clears it.
void Application::RegisterLogCallback(Ref<LogCallback> handler)
{
    // The slot is written before the engine is told, so a message arriving as soon as logging is
    // switched on already finds its handler. When clearing, a message that arrives between the two
    // steps finds null and is dropped by CallLogCallback.
    S().s_LogCallback = handler;
    SetLogCallbackDefined(handler.Raw() != nullptr, false);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    static auto call = OBJRT_ICALL(void(bool, bool),
                                   "VantaEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)");
    call(defined, threaded);
}

void Application::CallLogCallback(Ref<String> logString, Ref<String> stackTrace, LogType type)
{
    // Works on a local copy, so a handler that registers another one or clears the slot while it
    // runs does not change the delegate being invoked.
    Ref<LogCallback> handler = S().s_LogCallback;
    if (!handler.Raw())
        return;
    handler->Invoke(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    static auto call =
        OBJRT_ICALL(void(bool, bool),
                    "VantaEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
    call(reply, remember);
}

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Application::GetUserAuthorizationRequestMode_Internal()");
    return call();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::LogType, "VantaEngine", "LogType")
{
    c.Enum({{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
}

OBJRT_REGISTER(VantaEngine::NetworkReachability, "VantaEngine", "NetworkReachability")
{
    c.Enum({{"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}});
}

// The numbers are not contiguous: 4, 6 and 12 to 20 have no name, so do not use them as array
// indexes or loop over them. BB10Player and BlackBerryPlayer share 22 and cannot be told apart by
// value.
OBJRT_REGISTER(VantaEngine::RuntimePlatform, "VantaEngine", "RuntimePlatform")
{
    c.Enum({{"OSXEditor", 0},
            {"OSXPlayer", 1},
            {"WindowsPlayer", 2},
            {"OSXWebPlayer", 3},
            {"WindowsWebPlayer", 5},
            {"WindowsEditor", 7},
            {"IPhonePlayer", 8},
            {"PS3", 9},
            {"XBOX360", 10},
            {"Android", 11},
            {"WP8Player", 21},
            {"BB10Player", 22},
            {"BlackBerryPlayer", 22},
            {"TizenPlayer", 23}});
}

// Numbering starts at 1, so a zero value matches neither name.
OBJRT_REGISTER(VantaEngine::UserAuthorization, "VantaEngine", "UserAuthorization")
{
    c.Enum({{"WebCam", 1}, {"Microphone", 2}});
}

// Hugarian and Hungarian are both 18, so either name gives the same value, and 41 names cover the
// values 0 to 40 with that one repeat.
OBJRT_REGISTER(VantaEngine::SystemLanguage, "VantaEngine", "SystemLanguage")
{
    c.Enum({{"Afrikaans", 0},  {"Arabic", 1},      {"Basque", 2},         {"Belarusian", 3}, {"Bulgarian", 4},
            {"Catalan", 5},    {"Chinese", 6},     {"Czech", 7},          {"Danish", 8},     {"Dutch", 9},
            {"English", 10},   {"Estonian", 11},   {"Faroese", 12},       {"Finnish", 13},   {"French", 14},
            {"German", 15},    {"Greek", 16},      {"Hebrew", 17},        {"Hugarian", 18},  {"Hungarian", 18},
            {"Icelandic", 19}, {"Indonesian", 20}, {"Italian", 21},       {"Japanese", 22},  {"Korean", 23},
            {"Latvian", 24},   {"Lithuanian", 25}, {"Norwegian", 26},     {"Polish", 27},    {"Portuguese", 28},
            {"Romanian", 29},  {"Russian", 30},    {"SerboCroatian", 31}, {"Slovak", 32},    {"Slovenian", 33},
            {"Spanish", 34},   {"Swedish", 35},    {"Thai", 36},          {"Turkish", 37},   {"Ukrainian", 38},
            {"Vietnamese", 39}, {"Unknown", 40}});
}

OBJRT_REGISTER(VantaEngine::AsyncOperation, "VantaEngine", "AsyncOperation")
{
    using T = VantaEngine::AsyncOperation;
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor(&T::ctor);
    c.Method("InternalDestroy", &T::InternalDestroy, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::Application::LogCallback, "VantaEngine", "LogCallback")
{
    c.Nested<VantaEngine::Application>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(VantaEngine::Application, "VantaEngine", "Application")
{
    using T = VantaEngine::Application;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.StaticField("s_LogCallback", &T::Statics::s_LogCallback, Private);
    c.Method("Quit", &T::Quit, Public);
    c.Method("CanStreamedLevelBeLoaded", &T::CanStreamedLevelBeLoaded, Public);
    c.Method("LoadLevel", &T::LoadLevel, Public);
    // LoadLevelAsync is overloaded, so its address alone is ambiguous. The explicit function type
    // picks the overload: this one takes only the name, the next takes all four arguments.
    c.Method<Ref<VantaEngine::AsyncOperation>(Ref<String>)>("LoadLevelAsync", &T::LoadLevelAsync, Public);
    c.Method<Ref<VantaEngine::AsyncOperation>(Ref<String>, int32_t, bool, bool)>("LoadLevelAsync",
                                                                                 &T::LoadLevelAsync, Private);
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Property("isEditor", &T::get_isEditor, nullptr, Public);
    c.Property("isWebPlayer", &T::get_isWebPlayer, nullptr, Public);
    c.Property("platform", &T::get_platform, nullptr, Public);
    c.Property("dataPath", &T::get_dataPath, nullptr, Public);
    c.Property("streamingAssetsPath", &T::get_streamingAssetsPath, nullptr, Public);
    c.Property("persistentDataPath", &T::get_persistentDataPath, nullptr, Public);
    c.Property("temporaryCachePath", &T::get_temporaryCachePath, nullptr, Public);
    c.Method("ExternalCall", &T::ExternalCall, Public);
    c.Property("vantaVersion", &T::get_vantaVersion, nullptr, Public);
    c.Method("OpenURL", &T::OpenURL, Public);
    // The null getter makes this property write-only, while the other properties here pass a null
    // setter and are read-only.
    c.Property("targetFrameRate", nullptr, &T::set_targetFrameRate, Public);
    c.Property("systemLanguage", &T::get_systemLanguage, nullptr, Public);
    c.Property("internetReachability", &T::get_internetReachability, nullptr, Public);
    c.Method("RegisterLogCallback", &T::RegisterLogCallback, Public);
    c.Method("SetLogCallbackDefined", &T::SetLogCallbackDefined, Private);
    c.Method("CallLogCallback", &T::CallLogCallback, Private);
    // The function type again selects the overload, here between the two-flag form and the
    // one-flag form registered next under the same name.
    c.Method<void(bool, bool)>("ReplyToUserAuthorizationRequest", &T::ReplyToUserAuthorizationRequest, Assembly);
    c.Method<void(bool)>("ReplyToUserAuthorizationRequest", &T::ReplyToUserAuthorizationRequest, Assembly);
    c.Method("GetUserAuthorizationRequestMode", &T::GetUserAuthorizationRequestMode, Assembly);
    c.Method("GetUserAuthorizationRequestMode_Internal", &T::GetUserAuthorizationRequestMode_Internal, Private);
}
