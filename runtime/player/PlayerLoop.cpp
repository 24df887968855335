/*
 * Drives the engine one frame at a time. PlayerLoop walks a fixed sequence and reaches the rest of
 * the engine by three routes: module hooks in g_Hooks, subsystem function pointers in g_Services,
 * and managers fetched through getters. An unset hook or service and a missing manager are
 * skipped, so a partly equipped engine still completes its frame. Phase timings gather in
 * g_FrameStats until PlayerPresentFrame zeroes them. Once a frame has started it runs through to
 * the end-of-frame steps, even when RenderFrame gives up on a lost device.
 */
#include "runtime/player/PlayerLoop.h"

#include "plat/clock.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/TimeManager.h"

#include <cmath>

// Read by dynamic fonts (runtime/text): advanced once per frame, after rendering.
int FontCacheFrameCounter = 0;

namespace
{
PlayerLoopHooks g_Hooks;
PlayerLoopServices g_Services;
PlayerFrameStats g_FrameStats;
uint32_t g_EngineFrameCounter = 0;
// A plain bool without synchronisation: it catches re-entry on the one thread that runs the loop,
// not calls from two threads.
bool g_InPlayerLoop = false;

// Frames a temporary render texture may stay unused before it is released.
constexpr int kTempRenderTextureMaxUnusedFrames = 15;
// Below this magnitude of the time scale, time counts as stopped.
constexpr float kStoppedTimeScale = 0.000001f;

// The host clock in nanoseconds; phase timings are differences of two readings.
uint64_t ReadTicks()
{
    // Rounded to whole nanoseconds: 1.5 s becomes 1500000000. A double holds every whole number
    // only up to 2^53, so past roughly 104 days of clock time the readings grow coarser than 1 ns.
    return static_cast<uint64_t>(std::llround(plat::Clock::GetMonotonicSeconds() * 1e9));
}

// Adds the time from construction to destruction to a statistics field.
class ScopedTicks
{
public:
    explicit ScopedTicks(uint64_t& field) : m_Field(field), m_Start(ReadTicks()) {}
    // Adds rather than stores, because one field serves several scopes in a frame: two fixed steps
    // of 300 and 200 ticks leave 500 in the field.
    ~ScopedTicks() { m_Field += ReadTicks() - m_Start; }
    ScopedTicks(const ScopedTicks&) = delete;
    ScopedTicks& operator=(const ScopedTicks&) = delete;

private:
    // Refers into g_FrameStats, which is overwritten in place and never moved, so the reference
    // outlasts a reset.
    uint64_t& m_Field;
    uint64_t m_Start;
};

// Set for the duration of one frame, cleared on every way out.
class InPlayerLoopScope
{
public:
    InPlayerLoopScope() { g_InPlayerLoop = true; }
    ~InPlayerLoopScope() { g_InPlayerLoop = false; }
    InPlayerLoopScope(const InPlayerLoopScope&) = delete;
    InPlayerLoopScope& operator=(const InPlayerLoopScope&) = delete;
};

// Args is deduced from the pointer and from the values alike, so the argument types must match the
// service's parameters exactly; nothing is converted.
template <class... Args>
void CallService(void (*service)(Args...), Args... args)
{
    if (service)
        service(args...);
}

bool DeviceIsValidState()
{
    // A missing query counts as a valid device, while a missing handler below counts as a failed
    // recovery. With neither set, the frame and its rendering go ahead.
    return !g_Services.deviceIsValidState || g_Services.deviceIsValidState();
}

bool DeviceHandleInvalidState()
{
    return g_Services.deviceHandleInvalidState && g_Services.deviceHandleInvalidState();
}

void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(modeMask);
}

template <class Manager>
void RunBehaviourPass(Manager* manager)
{
    if (manager)
        manager->Update();
}

// The cast is unchecked: the slot passed in must hold an object derived from GameManager.
void NetworkUpdate(int slot)
{
    if (Object* manager = GetManagerInSlot(slot))
        static_cast<GameManager*>(manager)->FrameUpdateHook();
}
}

PlayerLoopHooks& GetPlayerLoopHooks()
{
    return g_Hooks;
}

PlayerLoopServices& GetPlayerLoopServices()
{
    return g_Services;
}

PlayerFrameStats& GetPlayerFrameStats()
{
    return g_FrameStats;
}

uint32_t GetEngineFrameCounter()
{
    return g_EngineFrameCounter;
}

void UpdateCursorInsideWindow()
{
    InputManager* input = GetInputManager();
    int width = 0;
    int height = 0;
    // The size query comes last, after both pointers are known to be set. When it fails, the
    // inside state is not reported at all and stays as last set.
    if (!input || !g_Services.getScreenSize || !g_Services.setCursorInsideWindow ||
        !g_Services.getScreenSize(&width, &height))
        return;
    const InputVector2& pointer = input->GetPointerPosition();
    // Both edges are inclusive: at a width of 1920, x = 1920 is inside and 1920.5 is not. A NaN
    // coordinate fails the comparisons and counts as outside.
    bool inside = pointer.x >= 0.0f && pointer.x <= static_cast<float>(width) && pointer.y >= 0.0f &&
                  pointer.y <= static_cast<float>(height);
    g_Services.setCursorInsideWindow(inside);
}

void PlayerPresentFrame()
{
    CallService(g_Services.devicePresentFrame);
    // Reset only after the present call, which can still read the finished numbers. The empty
    // braces matter: the struct's fields have no initialisers of their own.
    g_FrameStats = PlayerFrameStats{};
}

void RenderFrame()
{
    // Left only with a valid device or a failed recovery. After a successful recovery the pass
    // starts over, since the device may no longer be inside a frame and must then begin one again.
    for (;;)
    {
        if (!(g_Services.deviceIsInsideFrame && g_Services.deviceIsInsideFrame()))
            CallService(g_Services.deviceBeginFrame);
        if (DeviceIsValidState())
            break;
        if (!DeviceHandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    CallService(g_Services.renderOffscreenCameras);
    CallService(g_Services.renderOnscreenCameras);
    g_Hooks.Call(kHookCanvasRenderOverlay);
    CallService(g_Services.guiRepaint);
}

bool PlayerLoop()
{
    if (g_InPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    // Constructed after the re-entry test. Were it before, a refused nested call would clear the
    // flag on return while the outer frame was still running.
    InPlayerLoopScope inLoop;

    if (!DeviceIsValidState() && !DeviceHandleInvalidState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        // Nothing has been advanced yet: time, statistics and the frame counter stay as they were.
        return false;
    }

    CallService(g_Services.substanceUpdate);
    // Comes before ProcessInput, so it judges the pointer position as it stood before this frame's
    // input processing.
    UpdateCursorInsideWindow();

    // Time.
    TimeManager* time = GetTimeManager();
    if (time)
        time->Update();
    g_Hooks.Call(kHookAfterTimeUpdate);

    // Streams, loading and caches.
    UpdateAllWebStreams();
    CallService(g_Services.preloadQueueUpdate);
    CallService(g_Services.cullingAgeVisibility);
    CallService(g_Services.tempRenderTextureGarbageCollect, kTempRenderTextureMaxUnusedFrames);
    CallService(g_Services.textGeneratorPurgeUnused);
    g_Hooks.Call(kHookCanvasFrameStart);

    // Input.
    InputManager* input = GetInputManager();
    if (input && IsPlayModeActive())
        input->ProcessInput();
    {
        ScopedTicks timer(g_FrameStats.delayedCallTicks);
        RunDelayedCalls(kRunStartupFrame);
    }
    // The magnitude is tested, so -0.0000005 counts as stopped too, while 0.00001 does not.
    if (time && std::fabs(time->GetTimeScale()) < kStoppedTimeScale)
        g_Hooks.Call(kHookPhysicsWhileTimeStopped);
    CallService(g_Services.deliverPlatformEvents);

    // Fixed steps, as many as the time manager grants.
    uint32_t fixedSteps = 0;
    // May run zero times. With three steps granted, the first-step hook runs once, the body three
    // times and fixedStepCount becomes 3; with none, the after-steps hooks below still run.
    while (time && time->StepFixedTime())
    {
        if (fixedSteps == 0)
            g_Hooks.Call(kHookPhysicsBeforeFirstFixedStep);
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        {
            ScopedTicks timer(g_FrameStats.fixedBehaviourTicks);
            RunBehaviourPass(GetFixedBehaviourManagerPtr());
        }
        {
            ScopedTicks timer(g_FrameStats.animationTicks);
            g_Hooks.Call(kHookFixedAnimatorEarly);
            g_Hooks.Call(kHookLegacyAnimationUpdate);
        }
        {
            ScopedTicks timer(g_FrameStats.physicsTicks);
            g_Hooks.Call(kHookFixedPhysics);
            // 2D physics steps and interpolates only in play mode.
            if (IsPlayModeActive())
                g_Hooks.Call(kHookFixedPhysics2D);
        }
        g_Hooks.Call(kHookFixedAnimatorLate);
        {
            ScopedTicks timer(g_FrameStats.delayedCallTicks);
            RunDelayedCalls(kRunFixedFrameRate);
        }
        ++fixedSteps;
    }
    g_FrameStats.fixedStepCount = fixedSteps;
    g_Hooks.Call(kHookPhysicsAfterFixedSteps);
    if (IsPlayModeActive())
        g_Hooks.Call(kHookPhysics2DAfterFixedSteps);

    // Events to scripts. The input-reset flag as it stands before them: set from here
    // to the frame's end, the input is reset then.
    const bool inputResetFlagBefore = input && input->IsInputResetFlagSet();
    // Must follow the reading of the reset flag above, or a reset requested by these events would
    // look like an old one.
    CallService(g_Services.guiSendQueuedEvents);
    CallService(g_Services.sendMouseEvents);

    // Update.
    g_Hooks.Call(kHookNavigationUpdate);
    {
        ScopedTicks timer(g_FrameStats.behaviourTicks);
        RunBehaviourPass(GetBehaviourManagerPtr());
    }
    {
        ScopedTicks timer(g_FrameStats.delayedCallTicks);
        RunDelayedCalls(kRunDynamicFrameRate);
    }
    {
        ScopedTicks timer(g_FrameStats.animationTicks);
        g_Hooks.Call(kHookAnimatorEarly);
        g_Hooks.Call(kHookLegacyAnimationUpdate);
        g_Hooks.Call(kHookAnimatorLate);
    }
    NetworkUpdate(kNetworkManagerSlot);
    NetworkUpdate(kMasterServerInterfaceSlot);

    // LateUpdate.
    CallService(g_Services.particleSystemBeginUpdateAll);
    {
        ScopedTicks timer(g_FrameStats.behaviourTicks);
        RunBehaviourPass(GetLateBehaviourManagerPtr());
    }
    {
        ScopedTicks timer(g_FrameStats.delayedCallTicks);
        RunDelayedCalls(kRunDynamicFrameRate);
    }
    if (IAudio* audio = GetIAudio())
        audio->Update();
    CallService(g_Services.legacyParticlesUpdateAll);
    if (DeviceIsValidState())
        g_Hooks.Call(kHookPhysicsBeforeRender);
    CallService(g_Services.particleSystemEndUpdateAll);
    CallService(g_Services.flushRendererUpdates);
    {
        // The device is asked again because it can be lost in mid-frame; the timer then adds next
        // to nothing.
        ScopedTicks timer(g_FrameStats.skinningTicks);
        if (DeviceIsValidState())
            CallService(g_Services.runSkinningForAll);
    }

    // Messages from native code, the second Update pass, video.
    CallService(g_Services.sendNativeMessages);
    // Not timed: behaviourTicks leaves this pass out.
    RunBehaviourPass(GetUpdateManagerPtr());
    if (DeviceIsValidState())
        if (IAudio* audio = GetIAudio())
            audio->UpdateAllVideoTextures();
    g_Hooks.Call(kHookCanvasAfterUpdateA);
    g_Hooks.Call(kHookCanvasWillRender);
    g_Hooks.Call(kHookCanvasAfterUpdateB);
    g_Hooks.Call(kHookCanvasAfterUpdateC);

    // Rendering and present; the rendering time is added after the statistics were handed over.
    {
        uint64_t renderStart = ReadTicks();
        RenderFrame();
        // Runs before the device frame is ended, so end-of-frame calls still fall between its
        // begin and end.
        RunDelayedCalls(kEndOfFrame);
        CallService(g_Services.deviceEndFrame);
        PlayerPresentFrame();
        g_FrameStats.renderTicks += ReadTicks() - renderStart;
    }
    // Fonts keep the characters of this frame when their texture is rebuilt.
    ++FontCacheFrameCounter;

    // End of frame.
    CallService(g_Services.cullingEndOfFrame);
    CallService(g_Services.screenManagerEndOfFrame);
    if (input)
    {
        input->ClearFrameState();
        // Only a change from clear to set during the frame triggers the reset. A flag already set
        // before the events leads to none here.
        if (!inputResetFlagBefore && input->IsInputResetFlagSet())
            input->ResetInputState();
    }
    CallService(g_Services.inputEventQueueDropConsumed);
    // Skipped frames and refused nested calls do not count. During a frame the value is the number
    // of frames completed before it, wrapping to 0 after 4294967295.
    ++g_EngineFrameCounter;
    CallService(g_Services.switchFailedShadersToErrorShader);
    GetAllocationManager().EndOfFrame(0);
    CallService(g_Services.runScriptFinalizers);
    CallService(g_Services.processGameCenterCallback);
    CallService(g_Services.deviceResetFrameStats);
    return true;
}

void RegisterPlayerLoopClassCallbacks()
{
    RegisterClassCallbacks(Behaviour::kClassID, &Behaviour::RegisterClass, &CreateBehaviourManagers, nullptr,
                           &DestroyBehaviourManagers);
    RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass,
                           nullptr, &InputManager::CleanupClass);
    RegisterClassCallbacks(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr,
                           nullptr);
}
