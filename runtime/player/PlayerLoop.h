#pragma once
// One engine frame, in one fixed order: time, input, delayed calls, the fixed-step
// simulation, behaviour updates, module updates, rendering, present and the
// end-of-frame clean-up. Main thread only.
#include <cstdint>

using PlayerLoopHook = void (*)();

// The module hook slots whose call points the loop fixes. A module writes its
// slots once during its initialisation; the loop calls a slot only when it is set.
enum PlayerLoopHookSlot
{
    kHookFixedAnimatorLate = 0,           // each fixed step, after slots 4 and 10
    kHookAnimatorLate = 1,                // update phase, after slot 13
    kHookAnimatorEarly = 2,               // update phase, first
    kHookFixedAnimatorEarly = 3,          // each fixed step, right after the FixedUpdate pass
    kHookFixedPhysics = 4,                // each fixed step, after slot 13
    kHookPhysicsAfterFixedSteps = 5,      // once after the fixed-step loop
    kHookPhysicsWhileTimeStopped = 6,     // when the time scale is below 0.000001 in magnitude
    kHookPhysicsBeforeRender = 7,         // after the late updates, when the device can render
    kHookPhysicsBeforeFirstFixedStep = 8, // at the start of the frame's first fixed step only
    kHookPhysics2DAfterFixedSteps = 9,    // once after the fixed-step loop, after slot 5
    kHookFixedPhysics2D = 10,             // each fixed step, after slot 4
    kHookNavigationUpdate = 11,           // just before the Update pass
    kHookLegacyAnimationSpare = 12,       // not called by the loop
    kHookLegacyAnimationUpdate = 13,      // each fixed step after slot 3, and the update phase after slot 2
    kHookCanvasAfterUpdateB = 14,         // after the UpdateManager, third
    kHookCanvasAfterUpdateC = 15,         // after the UpdateManager, fourth
    kHookCanvasRenderOverlay = 16,        // in RenderFrame, after all cameras
    kHookCanvasFrameStart = 17,           // frame start, after the cache purges
    kHookCanvasAfterUpdateA = 18,         // after the UpdateManager, first
    kHookCanvasWillRender = 19,           // after the UpdateManager, second
    kHookAfterTimeUpdate = 20,            // right after the time update
    kPlayerLoopHookCount = 21,
};

struct PlayerLoopHooks
{
    PlayerLoopHook slots[kPlayerLoopHookCount] = {};

    PlayerLoopHook& operator[](int slot) { return slots[slot]; }
    // Calls the slot when it is set.
    void Call(PlayerLoopHookSlot slot) const
    {
        if (slots[slot])
            slots[slot]();
    }
};

PlayerLoopHooks& GetPlayerLoopHooks();

// Phase timings of the frame in host-clock ticks (nanoseconds), zeroed after every
// present. The rendering time is added after the present, so it reaches the shell
// with the following frame's present.
struct PlayerFrameStats
{
    uint64_t fixedBehaviourTicks; // FixedUpdate passes of all fixed steps
    uint64_t physicsTicks;        // slots 4 and 10 of all fixed steps
    uint64_t behaviourTicks;      // the Update and LateUpdate passes
    uint64_t delayedCallTicks;    // the delayed-call passes of modes 4, 1, 2 and 2
    uint64_t skinningTicks;       // the skinning step
    uint64_t animationTicks;      // slots 3 and 13 of every fixed step, slots 2, 13 and 1 of the update phase
    uint64_t renderTicks;         // RenderFrame, end-of-frame delayed calls, end of frame and present
    uint32_t fixedStepCount;      // fixed steps granted in the frame (stored, not added)
};

PlayerFrameStats& GetPlayerFrameStats();

// Counted once at the end of every frame.
uint32_t GetEngineFrameCounter();

// What the loop calls of the subsystems around it. Each entry belongs to the
// subsystem named beside it, which installs it at start-up; an entry that is not
// set is skipped. Without a graphics device the frame behaves as on a device that
// can always render.
struct PlayerLoopServices
{
    // Graphics device.
    bool (*deviceIsValidState)();
    bool (*deviceHandleInvalidState)();
    bool (*deviceIsInsideFrame)();
    void (*deviceBeginFrame)();
    void (*deviceEndFrame)();
    void (*devicePresentFrame)();
    void (*deviceResetFrameStats)();
    // Screen manager.
    bool (*getScreenSize)(int* width, int* height);
    void (*setCursorInsideWindow)(bool inside);
    // The cursor lock (false releases it); the pause and quit steps release it.
    void (*setCursorLock)(bool locked);
    void (*screenManagerEndOfFrame)();
    // Procedural materials.
    void (*substanceUpdate)();
    // Asset loading.
    void (*preloadQueueUpdate)();
    // Culling scene.
    void (*cullingAgeVisibility)();
    void (*cullingEndOfFrame)();
    // Render textures, text, shaders.
    void (*tempRenderTextureGarbageCollect)(int frames);
    void (*textGeneratorPurgeUnused)();
    void (*switchFailedShadersToErrorShader)();
    // Application shell.
    void (*deliverPlatformEvents)();
    void (*sendNativeMessages)();
    void (*processGameCenterCallback)();
    // Immediate-mode GUI and input events.
    void (*guiSendQueuedEvents)();
    void (*sendMouseEvents)(); // decides on the build's usesOnMouseEvents flag itself
    void (*guiRepaint)();
    void (*inputEventQueueDropConsumed)();
    // Particles and renderers.
    void (*particleSystemBeginUpdateAll)();
    void (*particleSystemEndUpdateAll)();
    void (*legacyParticlesUpdateAll)();
    void (*flushRendererUpdates)();
    void (*runSkinningForAll)();
    // Cameras.
    void (*renderOffscreenCameras)();
    void (*renderOnscreenCameras)();
    // Script runtime: finalisers of unreachable script objects, run at the end of the frame.
    void (*runScriptFinalizers)();
};

PlayerLoopServices& GetPlayerLoopServices();

// Runs one frame. True when the frame ran (also for a refused re-entrant call), false
// when it was skipped because the graphics device cannot render.
bool PlayerLoop();
// The rendering step of PlayerLoop.
void RenderFrame();
// Presents through the device, then zeroes the frame statistics.
void PlayerPresentFrame();
// The cursor counts as inside when 0 <= x <= width and 0 <= y <= height.
void UpdateCursorInsideWindow();

// Enters the class callbacks of the player loop's classes: Behaviour (with the
// behaviour managers), TimeManager, InputManager (with the key names) and
// DelayedCallManager.
void RegisterPlayerLoopClassCallbacks();
