#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/animation/AnimationClip.h"
#include "runtime/scripting/ScriptAudioFilters.h"

#include "runtime/particles/ParticleSystem.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/render/Camera.h"

#include "objrt/gc.h"
#include "plat/clock.h"
#include "plat/host.h"
#include "System/DateTime.h"
#include "objrt/icalls.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/Log.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/bindings/FontBindings.h"
#include "runtime/objects/Transform.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/scripting/ScriptingWrappers.h"

namespace
{
// Written on the main thread during start-up, read-only afterwards.
std::vector<void (*)()>& AreaRegistrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}

std::vector<std::string>& RegisteredNames()
{
    static std::vector<std::string> names;
    return names;
}

bool g_RuntimeInitialized = false;

void ObjrtLogSink(objrt::LogLevel level, const char* message)
{
    switch (level)
    {
    case objrt::LogLevel::Error:
        LogEngineMessage(message, 0, "", 0, kLogError | kLogDontExtractStacktrace);
        break;
    case objrt::LogLevel::Warning:
        LogEngineMessage(message, 0, "", 0, kLogScriptingWarning | kLogDontExtractStacktrace);
        break;
    case objrt::LogLevel::Info:
        LogEngineMessage(message, 0, "", 0, kLogMessage | kLogDontExtractStacktrace);
        break;
    }
}
}

void RegisterInternalCallWithSignature(const char* name, ScriptingInternalCall function, uint32_t signature)
{
    objrt::icalls::Add(name, reinterpret_cast<objrt::icalls::Fn>(function), signature);
    for (const std::string& known : RegisteredNames())
        if (known == name)
            return;
    RegisteredNames().emplace_back(name);
}

ScriptingInternalCall ResolveInternalCall(const char* name)
{
    return reinterpret_cast<ScriptingInternalCall>(objrt::icalls::Resolve(name));
}

void AddInternalCallRegistration(void (*registerArea)())
{
    for (void (*known)() : AreaRegistrations())
        if (known == registerArea)
            return;
    AreaRegistrations().push_back(registerArea);
}

void RegisterAllInternalCalls()
{
    RegisterBuiltInBindings();
    for (void (*registerArea)() : AreaRegistrations())
        registerArea();
    RunModuleRegistrations();
}

const std::vector<std::string>& GetRegisteredInternalCallNames()
{
    return RegisteredNames();
}

namespace
{
// --calendar: the scripts' calendar starts where the run says and moves with the host
// clock, so a repeatable run's dates and timers are the same from run to run.
int64_t CalendarOfTheRun()
{
    int64_t start = 0;
    plat::GetCalendarStart(start);
    const double seconds = static_cast<double>(start) + plat::Clock::GetMonotonicSeconds();
    return System::DateTime::UnixEpochTicks + static_cast<int64_t>(seconds * 1e7);
}
} // namespace

void InitScriptingRuntime()
{
    if (g_RuntimeInitialized)
        return;
    g_RuntimeInitialized = true;
    RegisterAllInternalCalls();
    if (!objrt::IsInitialized())
    {
        objrt::InitOptions options;
        options.domainName = "Vanta Root Domain";
        objrt::Init(options);
    }
    if (int64_t start = 0; plat::GetCalendarStart(start))
        objrt::time::SetClock(&CalendarOfTheRun);
    objrt::SetStartupConfig(nullptr);
    objrt::SetCommandLine(GetArgumentCount(), GetArgumentArray());
}

bool IsScriptingRuntimeInitialized()
{
    return g_RuntimeInitialized;
}

bool SetScriptingDataDirectory(const char* path)
{
    objrt::SetDataDirectory(path);
    return true;
}

namespace
{
// A rect transform that loaded, moved parents or went away raises the script
// side's reapplyDrivenProperties, to which the layout system subscribes.
void SendReapplyDrivenPropertiesToScripts(RectTransform& rectTransform)
{
    RiziManager* manager = GetRiziManagerPtr();
    if (!IsScriptingRuntimeInitialized() || !manager)
        return;
    ScriptingMethodHandle method = manager->GetCommonClasses().sendReapplyDrivenProperties;
    if (!method.method)
        return;
    ScriptingObject* wrapper = GetScriptingWrapper(&rectTransform);
    if (!wrapper)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.PushObject(wrapper);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}
}

// The canvases' will-render step runs the script side's rebuilds (Canvas.willRenderCanvases).
// It runs every frame, so the method comes from the registry's table, found once.
void SendWillRenderCanvasesToScripts()
{
    RiziManager* manager = GetRiziManagerPtr();
    if (!IsScriptingRuntimeInitialized() || !manager)
        return;
    ScriptingMethodHandle method = manager->GetCommonClasses().sendWillRenderCanvases;
    if (!method.method)
        return;
    ScriptingInvocationNoArgs invocation(method);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

void InstallScriptingHooks()
{
    SetReapplyDrivenPropertiesHook(&SendReapplyDrivenPropertiesToScripts);
    SetCanvasWillRenderHook(&SendWillRenderCanvasesToScripts);
    AddClassRegistration(&RegisterScriptingClasses);
    // Script cameras wrap the engine's cameras.
    AddClassRegistration(&RegisterRenderClasses);
    // Script particle systems wrap the engine's.
    AddClassRegistration(&RegisterParticleClasses);
    // Script colliders wrap the engine's: the physics module, and its classes directly for
    // an engine whose module list was built before these hooks.
    InstallPhysicsModule();
    AddClassRegistration(&RegisterPhysicsClasses);
    // The network manager behind the script Network class.
    AddClassRegistration(&RegisterNetworkClasses);
    // Script animations wrap the engine's legacy Animation and clips.
    InstallAnimationModule();
    // The script Terrain drives the terrain module's instances.
    InstallTerrainModule();
    ScriptingStartupHooks startup;
    startup.setDataDirectory = &SetScriptingDataDirectory;
    SetScriptingStartupHooks(&startup);
    InstallScriptingRuntimeHooks();
    InstallScriptComponentHooks();
    InstallFontScriptHooks();
    InstallAudioScriptHooks();
    GetPlayerLoopServices().runScriptFinalizers = &RunScriptFinalizers;
    objrt::SetLogSink(&ObjrtLogSink);
}

void RunScriptFinalizers()
{
    if (objrt::IsInitialized())
        objrt::gc::RunPendingFinalizers();
}

void ReleaseScriptObjectsAtExit()
{
    if (!objrt::IsInitialized())
        return;
    objrt::ResetStatics();
    // A finaliser may free what keeps another object alive: a few rounds.
    for (int round = 0; round < 4; ++round)
    {
        objrt::gc::Collect();
        if (objrt::gc::RunPendingFinalizers() == 0)
            break;
    }
}

void InvokeStaticScriptMethod(const char* className, const char* methodName)
{
    ScriptingMethodHandle method = ScriptingFindMethodInClassByName("VantaEngine", className, methodName);
    if (!method.method)
        return;
    ScriptingInvocationNoArgs invocation(method);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}
