// The frame loop and the rendering-API choice of the application delegate.
#include "Classes/PlayerEntry.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/VantaAppController.h"
#include "runtime/assets/PlayerSettings.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/GlesHelper.h"
#include "plat/files.h"
#include "plat/host.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerLoop.h"
#include "platform/metal/Metal.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Written by selectRenderingAPI and by the test setter at the end; the other functions here only
// read it.
int g_SelectedApi = kRenderingApiNone;
int g_UpperBound = -1;
int g_LowerBound = -1;
// The references bind to heap objects that are never deleted, so no destructor releases the bundle
// or the device during static destruction at exit. ReleaseMetalDevice drops them explicitly.
mtl::Ref<mtl::Bundle>& g_MetalBundle = *new mtl::Ref<mtl::Bundle>();
mtl::Ref<mtl::Device>& g_MetalDevice = *new mtl::Ref<mtl::Device>();
RenderingProbes g_Probes;
// Kept apart from g_Probes because a set of empty functions is a valid setting too: each candidate
// then fails, and ChooseRenderingApi returns none.
bool g_ProbesSet = false;
// --draw-report: one line per presented frame.
std::FILE* g_DrawReport = nullptr;
std::string& g_DrawReportPath = *new std::string();

// Called from callbackPresent just before the displays present, so a dropped present leaves no
// line. Does nothing without an open report or a graphics device.
void WriteDrawReportLine()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!g_DrawReport || !device)
        return;
    const GfxDeviceStats& stats = device->GetFrameStats();
    const GfxFrameCounters& c = stats.counters;
    const GfxFrameFillCounters& f = stats.fills;
    const int written =
        std::fprintf(g_DrawReport,
                     "frame=%u draws=%d triangles=%d vertices=%d batches=%d batched-draws=%d clears=%d full-clears=%d "
                     "cleared-pixels=%lld blits=%d full-blits=%d blitted-pixels=%lld\n",
                     GetEngineFrameCounter(), c.drawCalls, c.triangles, c.vertices, c.batches, c.batchedDrawCalls,
                     f.clears, f.fullClears, static_cast<long long>(f.clearedPixels), f.blits, f.fullBlits,
                     static_cast<long long>(f.blittedPixels));
    // fprintf may only fill the stream's buffer, so a write error can first show at the flush.
    // Flushing each line ties the error to its frame. Closing and nulling the stream turns later
    // calls into no-ops, so the failure is reported once.
    if (written < 0 || std::fflush(g_DrawReport) != 0)
    {
        std::fclose(g_DrawReport);
        g_DrawReport = nullptr;
        plat::ReportOutputFailure("cannot write the draw report " + g_DrawReportPath);
    }
}

// The player setting targetIOSGraphics: the highest API allowed, -1 for every API
// (also without player settings).
int TargetIOSGraphics()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->targetIOSGraphics : -1;
}

const RenderingProbes& DefaultProbes()
{
    static const RenderingProbes probes{
        // The recording Metal device, where the profile has Metal.
        [] { return CreateMetalDevice(); },
        // OpenGL ES 2 always; ES 3 when the device's GPU has it.
        // The context made is the main OpenGL ES context.
        [](int api) {
            // The API number is tested before CreateEaglContext runs, so a refused API makes no
            // context. ES 2 passes without a look at the profile, and a number other than 2 or 3
            // is refused.
            return (api == apiOpenGLES2 || (api == apiOpenGLES3 && plat::CurrentProfile().gles3)) &&
                   CreateEaglContext(api);
        },
    };
    return probes;
}
} // namespace

const char* RenderingApiName(int api)
{
    switch (api)
    {
    case apiMetal:
        return "Metal";
    case apiOpenGLES3:
        return "OpenGL ES 3";
    case apiOpenGLES2:
        return "OpenGL ES 2";
    default:
        return "none";
    }
}

const RenderingProbes& GetRenderingProbes()
{
    // With replaced probes the reference is to the global itself, so a later SetRenderingProbes
    // changes what the holder sees.
    return g_ProbesSet ? g_Probes : DefaultProbes();
}

void SetRenderingProbes(const RenderingProbes* probes)
{
    // The probes are copied, so the caller's struct may go afterwards. Null also empties the
    // stored functions, which frees whatever they captured.
    g_ProbesSet = probes != nullptr;
    g_Probes = probes ? *probes : RenderingProbes{};
}

void SetRenderingApiUpperBound(int bound)
{
    g_UpperBound = bound;
}

void SetRenderingApiLowerBound(int bound)
{
    g_LowerBound = bound;
}

bool IsGraphicsApiAllowed(int api)
{
    // The API numbers rise from ES 2 (2) to Metal (4), so the bounds are plain comparisons. With a
    // target of 3, Metal fails 3 >= 4 while ES 3 and ES 2 pass. A host lower bound of 4 on top of
    // that leaves no API allowed.
    int target = TargetIOSGraphics();
    bool settingAllows = target == -1 || target >= api;
    bool hostAllows = (g_UpperBound == -1 || g_UpperBound >= api) && (g_LowerBound == -1 || api >= g_LowerBound);
    return settingAllows && hostAllows;
}

bool CreateMetalDevice()
{
    g_MetalBundle = mtl::Bundle::bundleWithPath(mtl::kMetalFrameworkPath);
    if (!g_MetalBundle)
        return false;
    g_MetalBundle->load();
    // Drops the device of an earlier call, so that the check further down sees only what this call
    // made.
    g_MetalDevice.reset();
    // The system device is found by name among the program's own symbols.
    if (void* self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL))
    {
        using CreateDevice = mtl::Device* (*)();
        if (auto create = reinterpret_cast<CreateDevice>(dlsym(self, "MTLCreateSystemDefaultDevice")))
            g_MetalDevice = mtl::Ref<mtl::Device>::Adopt(create());
        // The handle stands for the running program, which stays loaded, so closing it does not
        // take away the code behind the device.
        dlclose(self);
    }
    if (g_MetalDevice)
        return true;
    // The reference stays set after the unload, so a non-null bundle does not prove that there is
    // a device; GetMetalDevice does.
    g_MetalBundle->unload();
    return false;
}

mtl::Bundle* GetMetalFrameworkBundle()
{
    return g_MetalBundle.get();
}

mtl::Device* GetMetalDevice()
{
    return g_MetalDevice.get();
}

void ReleaseMetalDevice()
{
    g_MetalDevice.reset();
    g_MetalBundle.reset();
}

int ChooseRenderingApi(const RenderingProbes& probes)
{
    // The probe comes last in each condition because it really creates a device or context: it
    // must not run for an API that is forbidden or that the system is too old for. A failed probe
    // falls through to the next candidate, and ES 2 has no system version condition.
    if (SystemVersion80OrNewer && IsGraphicsApiAllowed(apiMetal) && probes.createMetalDevice &&
        probes.createMetalDevice())
        return apiMetal;
    if (SystemVersion70OrNewer && IsGraphicsApiAllowed(apiOpenGLES3) && probes.createEaglContext &&
        probes.createEaglContext(apiOpenGLES3))
        return apiOpenGLES3;
    if (IsGraphicsApiAllowed(apiOpenGLES2) && probes.createEaglContext && probes.createEaglContext(apiOpenGLES2))
        return apiOpenGLES2;
    return kRenderingApiNone;
}

int VantaSelectedRenderingAPI()
{
    // Gives 0 before the selection without complaint, where renderingAPI() raises an assertion.
    return g_SelectedApi;
}

int GetRenderingApiForEngine()
{
    return g_SelectedApi;
}

int ClampShellTargetFrameRate(int rate)
{
    if (rate <= 0)
        return 30;
    return std::min(rate, 60);
}

int GetShellTargetFrameRate()
{
    return ClampShellTargetFrameRate(GetTargetFrameRate());
}

int FrameIntervalAtCreation(int rate)
{
    // Clamping leaves a rate of 1 to 60, so the divisor is never zero and the interval is 1 to 60
    // as well. The cast drops the fraction: a rate of 24 gives 2.5 and so 2, the same interval as
    // a rate of 30.
    return static_cast<int>(60.0 / ClampShellTargetFrameRate(rate));
}

int FrameIntervalAfterChange(int rate)
{
    // Keeps zero and negative rates out of the division. A rate of -1 gives 1 here but 2 at
    // creation, where it counts as 30.
    if (rate < 1)
        return 1;
    // Above 60 the quotient truncates to zero, as with 60 / 120 = 0.5, and the maximum lifts it to
    // 1.
    return std::max(1, static_cast<int>(60.0 / rate));
}

void RunShellFrame(bool pausing)
{
    // Platform objects made during the frame go at its end.
    mtl::AutoreleasePoolScope pool;
    // The two rendering hooks bracket the tick, and an unset hook is skipped. The player's pause
    // state is not tested here but in repaint, so willResignActive can pause the player first and
    // still run a frame.
    const ShellHooks& hooks = GetShellHooks();
    UpdateMotionAndInput();
    if (hooks.prepareFrameRendering)
        hooks.prepareFrameRendering();
    if (pausing)
        PlayerTickWhilePausing();
    else
        PlayerTick();
    if (hooks.teardownRendering)
        hooks.teardownRendering();
}

bool OpenDrawReport(const std::string& path)
{
    // The former report is closed before anything else, so it ends even when the new path cannot
    // be opened. Reporting is then simply off, as the stream stays null.
    if (g_DrawReport)
        std::fclose(g_DrawReport);
    g_DrawReport = nullptr;
    g_DrawReportPath = path;
    if (path.empty())
        return true;
    std::string failure;
    g_DrawReport = plat::OpenStreamForWriting(path, plat::WriteMode::Truncate, failure, plat::FileKinds::AlsoStreams);
    return g_DrawReport != nullptr;
}

void NotifyShellGfxInited()
{
    // Without a living controller the engine's callback is dropped; the two functions below do the
    // same.
    if (VantaAppController* controller = VantaAppController::Current())
        controller->callbackGfxInited();
}

void NotifyShellFrameRateChange(int framesPerSecond)
{
    if (VantaAppController* controller = VantaAppController::Current())
        controller->callbackFramerateChange(framesPerSecond);
}

void NotifyShellPresent()
{
    if (VantaAppController* controller = VantaAppController::Current())
        controller->callbackPresent();
}

void VantaAppController::callbackPresent()
{
    // willResignActive sets ShellDidResignActive after its last frame, so that frame still gets
    // past this test.
    if (ShellSkipPresent || ShellDidResignActive)
        return;
    WriteDrawReportLine();
    DisplayManager::Instance().present();
}

void VantaAppController::selectRenderingAPI()
{
    if (g_SelectedApi != kRenderingApiNone)
        ShellAssertionFailure("-[VantaAppController(Rendering) selectRenderingAPI]",
                              "Classes/VantaAppController+Rendering.mm", 109,
                              "[VantaAppController selectRenderingApi] called twice");
    g_SelectedApi = ChooseRenderingApi(GetRenderingProbes());
    PrintConsole("Rendering API: %s\n", RenderingApiName(g_SelectedApi));
    // The recording Metal device runs every command but its draws; say so once, so that
    // nobody takes the frames' plain clears for a rendering fault.
    if (g_SelectedApi == apiMetal)
        PrintConsole("Metal: the recording device draws no pixels; frames show only their clears\n");
    renderingAPI(); // every candidate failing ends the launch here
}

int VantaAppController::renderingAPI() const
{
    if (g_SelectedApi == kRenderingApiNone)
        ShellAssertionFailure("-[VantaAppController(Rendering) renderingAPI]",
                              "Classes/VantaAppController+Rendering.mm", 115,
                              "[VantaAppController renderingAPI] called before [VantaAppController selectRenderingApi]");
    return g_SelectedApi;
}

void VantaAppController::createDisplayLink()
{
    // The rate is read here once. A change that comes earlier needs no handling, because
    // callbackFramerateChange ignores it while there is no link.
    int interval = FrameIntervalAtCreation(GetTargetFrameRate());
    if (interval < 1)
        ShellAssertionFailure("-[VantaAppController(Rendering) createDisplayLink]",
                              "Classes/VantaAppController+Rendering.mm", 38, "animationFrameInterval >= 1");
    SetTargetFrameRateChangedHook(&NotifyShellFrameRateChange);
    m_DisplayLink = std::make_unique<plat::DisplayLink>([this] { repaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
}

void VantaAppController::repaintDisplayLink()
{
    // The link stays paused until the posted block has run, so slow frames cannot pile up further
    // repaints in the queue. The block resumes the link even when the inactive application skipped
    // its frame; otherwise ticks would not come back after the next activation.
    m_DisplayLink->SetPaused(true);
    plat::MainQueue::Get().Post([this] {
        if (!ShellDidResignActive)
            repaint();
        if (m_DisplayLink)
            m_DisplayLink->SetPaused(false);
    });
}

void VantaAppController::repaint()
{
    const ShellHooks& hooks = GetShellHooks();
    // The orientation and surface hooks run even while the player is paused, and ahead of the
    // frame, so that it is drawn after any change they make.
    if (hooks.checkOrientationRequest)
        hooks.checkOrientationRequest();
    if (hooks.recreateSurfaceIfNeeded)
        hooks.recreateSurfaceIfNeeded();
    if (!IsPlayerPaused())
    {
        RunShellFrame(false);
    }
}

void VantaAppController::callbackGfxInited()
{
    const ShellHooks& hooks = GetShellHooks();
    // This hook still sees ShellGfxInited as false; the render delegate and the last hook see it
    // as true.
    if (hooks.initRendering)
        hooks.initRendering(g_SelectedApi);
    ShellGfxInited = true;
    shouldAttachRenderDelegate();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // The surface pointer travels as an integer argument and is null when there is no main
    // display.
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::MainDisplayInited,
                                   reinterpret_cast<intptr_t>(main ? main->surface() : nullptr));
    if (hooks.mainSurfaceAfterGfxInit)
        hooks.mainSurfaceAfterGfxInit();
}

void VantaAppController::callbackFramerateChange(int framesPerSecond)
{
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(FrameIntervalAfterChange(framesPerSecond));
}

void SetSelectedRenderingAPIForTests(int api)
{
    // Bypasses the check against a second selection: after a 0, selectRenderingAPI can run again
    // in the same process.
    g_SelectedApi = api;
}
