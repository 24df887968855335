#pragma once
// VantaEngine.Application: the running player as scripts see it (quitting, level
// loads, folders, version, frame-rate target, language, reachability) and the one
// slot through which a script handler receives what the engine logs on the main
// thread. VantaEngine.AsyncOperation: the script handle of a background engine
// operation, holding one reference on it until finalised.
#include "api/YieldInstructions.h"
#include "objrt/delegate.h"
#include "objrt/register.h"

namespace VantaEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The platform a player runs on; this device reports IPhonePlayer.
enum class RuntimePlatform : int32_t
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    OSXWebPlayer = 3,
    WindowsWebPlayer = 5,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    PS3 = 9,
    XBOX360 = 10,
    Android = 11,
    WP8Player = 21,
    BB10Player = 22,
    BlackBerryPlayer = 22,
    TizenPlayer = 23,
};

enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};

enum class SystemLanguage : int32_t
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hugarian = 18,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    Unknown = 40,
};

// A background engine operation. The engine makes these with the operation's
// address in m_Ptr; one made by script code holds none.
class AsyncOperation : public YieldInstruction
{
    OBJRT_CLASS(AsyncOperation, YieldInstruction)

public:
    void* m_Ptr;

    void ctor() { YieldInstruction::ctor(); }
    // Drops this handle's reference; raises NullReferenceException without an operation.
    void InternalDestroy();
    // InternalDestroy, then the base finalizer, which runs even when it raises.
    void Finalize() override;
};

class Application : public System::Object
{
    OBJRT_CLASS(Application, System::Object)

public:
    // condition, stackTrace, type
    using LogCallbackBase =
        objrt::DelegateOf<void(objrt::Ref<System::String>, objrt::Ref<System::String>, LogType)>;
    class LogCallback : public LogCallbackBase
    {
        OBJRT_CLASS(LogCallback, LogCallbackBase)
    };

    struct Statics
    {
        objrt::Ref<LogCallback> s_LogCallback;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Application>(); }

    static void Quit();
    // Whether the build lists a level of that name.
    static bool CanStreamedLevelBeLoaded(objrt::Ref<System::String> levelName);
    static void LoadLevel(objrt::Ref<System::String> name) { LoadLevelAsync(name, -1, false, true); }
    static objrt::Ref<AsyncOperation> LoadLevelAsync(objrt::Ref<System::String> levelName)
    {
        return LoadLevelAsync(levelName, -1, false, false);
    }
    // By name when index is -1, else by index; null when the build has no such level.
    static objrt::Ref<AsyncOperation> LoadLevelAsync(objrt::Ref<System::String> levelName, int32_t index,
                                                     bool additive, bool mustCompleteNextFrame);
    static bool get_isPlaying();
    static bool get_isEditor();
    static bool get_isWebPlayer();
    static RuntimePlatform get_platform();
    static objrt::Ref<System::String> get_dataPath();
    static objrt::Ref<System::String> get_streamingAssetsPath();
    static objrt::Ref<System::String> get_persistentDataPath();
    static objrt::Ref<System::String> get_temporaryCachePath();
    // Nothing on this platform.
    static void ExternalCall(objrt::Ref<System::String>, objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {}
    static objrt::Ref<System::String> get_vantaVersion();
    static void OpenURL(objrt::Ref<System::String> url);
    static void set_targetFrameRate(int32_t value);
    static SystemLanguage get_systemLanguage();
    static NetworkReachability get_internetReachability();

    // One handler slot: a new handler replaces the old one; null removes it and stops
    // the engine's forwarding. Only main-thread messages are forwarded.
    static void RegisterLogCallback(objrt::Ref<LogCallback> handler);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    // The engine's call for each forwarded message.
    static void CallLogCallback(objrt::Ref<System::String> logString, objrt::Ref<System::String> stackTrace,
                                LogType type);

    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }
    static UserAuthorization GetUserAuthorizationRequestMode()
    {
        return static_cast<UserAuthorization>(GetUserAuthorizationRequestMode_Internal());
    }
    static int32_t GetUserAuthorizationRequestMode_Internal();
};
}
