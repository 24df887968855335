/*
 * Picks the layer class for the chosen rendering API, builds the game view on it and keeps the
 * main display's surface in step with the view's size and the settings. InitializeForAPI has to
 * run before a view is made, since the constructor asks layerClass which layer to create. A layout
 * pass publishes the new pixel size and marks the view when its bounds changed; didRotate or
 * recreateGLESSurfaceIfNeeded then rebuilds the surface and attaches its buffers to the engine.
 * The settings getters feed both the check for a rebuild and the rebuild itself.
 */
#include "Classes/UI/VantaView.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Classes/PlayerEntry.h"
#include "runtime/assets/PlayerSettings.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/MetalHelper.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/TouchInput.h"
#include "Classes/VantaAppController.h"
#include "runtime/assets/QualitySettings.h"
#include "plat/notify.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
ShellSurfaceSettings g_Settings;
// Set by tests through SetShellSurfaceSettings: their values win over the player settings.
bool g_SettingsOverridden = false;

// The engine's back buffer becomes the new surface; its size is the screen size.
void AttachMainDisplaySurface(VantaDisplaySurfaceBase* surface)
{
    if (surface->api == apiMetal)
        AttachEngineBackBufferMTL(surface->renderingColorBuffer, surface->renderingDepthBuffer);
    else
        AttachEngineBackBufferGLES(surface->renderingColorBuffer, surface->renderingDepthBuffer);
    // Without a colour buffer there is no size to read, so the current resolution stays as it was.
    if (surface->renderingColorBuffer)
        SetCurrentResolution(surface->renderingColorBuffer->width, surface->renderingColorBuffer->height);
}
} // namespace

namespace
{
// The installed answer of layerClass; none until the rendering API is known.
const char* (*g_LayerClassImpl)() = nullptr;

const char* EaglLayerClass()
{
    return "CAEAGLLayer";
}

const char* MetalLayerClass()
{
    const mtl::Bundle* quartz = mtl::Bundle::bundleWithPath(mtl::kQuartzCoreFrameworkPath);
    const mtl::Class* layer = quartz ? quartz->classNamed("CAMetalLayer") : nullptr;
    // A missing framework or class gives null, and MakeMetalLayerOfClass then creates no layer.
    return layer ? layer->name() : nullptr;
}

// Differs from having no function installed: an API was chosen but has no layer class, so
// MakesGLLayer answers false, where before any choice it answers true.
const char* NoLayerClass()
{
    return nullptr;
}

// Whether a view made now draws into a GL layer: with the GL layer class, and, before
// any API is chosen, as the GL APIs do (the host's plain layer is the GL one).
bool MakesGLLayer()
{
    const char* name = VantaRenderingView::layerClass();
    // The null test on the name must come before strcmp, because an installed function may answer
    // null.
    return !g_LayerClassImpl || (name && std::strcmp(name, "CAEAGLLayer") == 0);
}

// A new Metal layer when the layer class is the Metal one (one reference), else null.
mtl::MetalLayer* MakeMetalLayerOfClass()
{
    const char* name = VantaRenderingView::layerClass();
    if (!name || std::strcmp(name, "CAMetalLayer") != 0)
        return nullptr;
    const mtl::Bundle* quartz = mtl::Bundle::bundleWithPath(mtl::kQuartzCoreFrameworkPath);
    return quartz ? mtl::New<mtl::MetalLayer>(quartz->classNamed("CAMetalLayer")) : nullptr;
}
} // namespace

// Both layers are decided here, once: a later InitializeForAPI changes what layerClass answers but
// not the layers of a view that already exists.
VantaRenderingView::VantaRenderingView(plat::Size bounds)
    : plat::View(bounds, MakesGLLayer()), m_MetalLayer(MakeMetalLayerOfClass())
{
}

VantaRenderingView::~VantaRenderingView()
{
    if (m_MetalLayer)
        m_MetalLayer->release();
}

const char* VantaRenderingView::layerClass()
{
    return g_LayerClassImpl ? g_LayerClassImpl() : nullptr;
}

void VantaRenderingView::InitializeForAPI(int api)
{
    switch (api)
    {
    case apiOpenGLES2:
    case apiOpenGLES3:
        g_LayerClassImpl = &EaglLayerClass;
        break;
    case apiMetal:
        g_LayerClassImpl = &MetalLayerClass;
        break;
    default:
        g_LayerClassImpl = &NoLayerClass;
        break;
    }
}

void VantaRenderingView::ResetLayerClassForTests()
{
    g_LayerClassImpl = nullptr;
}

int ScreenOrientationToInterfaceOrientation(int orientation)
{
    // For example 3 stays 3, while 0 and 5 both become 1.
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

int InterfaceOrientationToScreenOrientation(int orientation, int* autorotationBit)
{
    int result = orientation >= 1 && orientation <= 4 ? orientation : 1;
    // The shift uses the clamped result, so it stays within 0 to 3: orientation 3 gives 1 << 2 =
    // 4, and an out-of-range 7 counts as 1 and gives bit 1.
    if (autorotationBit)
        *autorotationBit = 1 << (result - 1);
    return result;
}

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->useOSAutorotation : true;
}

bool GetUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The player settings count only while nothing has been overridden; with no player settings,
    // g_Settings answers in either case.
    return settings && !g_SettingsOverridden ? settings->use32BitDisplayBuffer : g_Settings.use32BitDisplayBuffer;
}

bool GetUse24BitDepthBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && !g_SettingsOverridden ? settings->use24BitDepthBuffer : g_Settings.use24BitDepthBuffer;
}

int GetQualityAntiAliasing()
{
    // The current quality level's multisample count, else the shell's default; the GL
    // surface takes at most 4 samples.
    if (QualitySettings* quality = GetQualitySettings(); quality && !quality->m_QualitySettings.empty())
        return std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
    // Reached when there are no quality settings or their list of levels is empty; 8 would become
    // 4 and -1 would become 0.
    return std::clamp(g_Settings.antiAliasing, 0, 4);
}

void SetShellSurfaceSettings(const ShellSurfaceSettings& settings)
{
    g_Settings = settings;
    g_SettingsOverridden = true;
}

std::unique_ptr<VantaView> VantaView::initFromMainScreen()
{
    plat::Screen& screen = plat::Screen::Main();
    return std::make_unique<VantaView>(screen.GetBounds(), ScreenScaleFactor(&screen));
}

VantaView::VantaView(plat::Size frame, float scaleFactor) : VantaRenderingView(frame)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    // The scale has to be in place before onUpdateSurfaceSize below, which multiplies the frame by
    // it.
    SetContentScaleFactor(scaleFactor);
    // Assistive touch hands the game its touches as they are.
    SetIsAccessibilityElement(true);
    SetAccessibilityTraits(plat::kAccessibilityTraitAllowsDirectInteraction);
    // The engine reads the drawable's texture back (screenshots, captures).
    if (VantaSelectedRenderingAPI() == apiMetal && GetMetalLayer())
        GetMetalLayer()->setFramebufferOnly(false);
    onUpdateSurfaceSize(frame);
}

void VantaView::onUpdateSurfaceSize(plat::Size size)
{
    m_SurfaceSize = size;
    const float scale = GetContentScaleFactor();
    // Whole pixels, truncated toward zero.
    const int width = static_cast<int>(size.width * scale);
    // A 320 x 568 view at scale 2 gives 640 x 1136; a width of 100.3 at scale 3 gives 300.
    const int height = static_cast<int>(size.height * scale);
    SetShellSystemResolution(width, height, m_CurOrientation);
    // The drawable size is unsigned, so a negative side is raised to 0 first; converted directly
    // it would wrap to a huge value.
    if (VantaSelectedRenderingAPI() == apiMetal && GetMetalLayer())
        GetMetalLayer()->setDrawableSize(static_cast<uint32_t>(std::max(width, 0)),
                                         static_cast<uint32_t>(std::max(height, 0)));
}

void VantaView::layoutSubviews()
{
    plat::Size bounds = GetBounds();
    // Compare before onUpdateSurfaceSize runs, as that overwrites m_SurfaceSize and the change
    // would go unnoticed. The surface itself is not rebuilt here, only marked.
    if (bounds.width != m_SurfaceSize.width || bounds.height != m_SurfaceSize.height)
        m_RecreateView = true;
    onUpdateSurfaceSize(bounds);
}

void VantaView::willRotateTo(int orientation)
{
    // The delegate is told while contentOrientation still gives the old value; observers of the
    // notification below already see the new one.
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnOrientationChange, orientation);
    m_CurOrientation = orientation;
    plat::NotificationCenter::Default().Post({"kVantaViewWillRotate", this, {}});
}

void VantaView::didRotate()
{
    // A turn that leaves the bounds equal, such as one by 180 degrees, sets no mark and keeps the
    // surface.
    if (m_RecreateView)
    {
        recreateGLESSurface();
        // The frame run inside recreateGLESSurface has ShellSkipPresent set; this one runs after
        // the flag is cleared.
        if (ShellAppReady && !IsPlayerPaused())
            RunShellFrame(false);
    }
    plat::NotificationCenter::Default().Post({"kVantaViewDidRotate", this, {}});
}

void VantaView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    VantaDisplaySurfaceBase* surface = main ? main->surface() : nullptr;
    int renderWidth = 0, renderHeight = 0, systemWidth = 0, systemHeight = 0;
    GetShellRenderingResolution(&renderWidth, &renderHeight);
    GetShellSystemResolution(&systemWidth, &systemHeight);
    // A missing surface counts as changed. Otherwise colour depth, depth bits, render size and
    // system size must all match what the surface was made with, and no layout change may be
    // pending.
    bool unchanged = surface && (surface->use32BitColor != 0) == GetUse32BitDisplayBuffer() &&
                     (surface->use24BitDepth != 0) == GetUse24BitDepthBuffer() &&
                     surface->targetWidth == static_cast<uint32_t>(renderWidth) &&
                     surface->targetHeight == static_cast<uint32_t>(renderHeight) &&
                     surface->systemWidth == static_cast<uint32_t>(systemWidth) &&
                     surface->systemHeight == static_cast<uint32_t>(systemHeight) && !m_RecreateView;
    // Sample counts are compared only where multisampling is supported; elsewhere a difference in
    // them causes no rebuild.
    if (unchanged && supportsMSAA)
        unchanged = surface->sampleCount == GetQualityAntiAliasing();
    if (!unchanged)
        recreateGLESSurface();
}

void VantaView::recreateGLESSurface()
{
    // Before graphics are initialised there is no surface work to do, so the pending mark is
    // simply dropped.
    if (!ShellGfxInited)
    {
        m_RecreateView = false;
        return;
    }
    RenderingSurfaceParams params;
    params.sampleCount = GetQualityAntiAliasing();
    GetShellRenderingResolution(&params.renderWidth, &params.renderHeight);
    params.use32BitColor = GetUse32BitDisplayBuffer();
    params.use24BitDepth = GetUse24BitDepthBuffer();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // The delegate gets the address of the local params, valid only during this call; whatever it
    // changes there reaches recreateSurface below.
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate,
                                   reinterpret_cast<intptr_t>(&params));
    main->recreateSurface(params);
    // The engine must take over the new buffers before the delegate hears that the rebuild is done
    // and before a frame is drawn.
    if (VantaDisplaySurfaceBase* surface = main->surface())
        AttachMainDisplaySurface(surface);
    PerformOnRenderDelegate(RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate);
    if (ShellAppReady)
    {
        // Raised only around this frame, which fills the new surface; left set, it would also
        // affect later frames.
        ShellSkipPresent = true;
        if (!IsPlayerPaused())
            RunShellFrame(false);
        ShellSkipPresent = false;
    }
    // Cleared last, so needsRecreate still answers true to the delegate and during the frame
    // above.
    m_RecreateView = false;
}

// This and the three handlers below pass the touch set and event on unchanged and keep no touch
// state in the view.
void VantaView::touchesBegan(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    TouchesBegan(touches, event);
}

void VantaView::touchesMoved(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    TouchesMoved(touches, event);
}

void VantaView::touchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    TouchesEnded(touches, event);
}

void VantaView::touchesCancelled(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    TouchesCancelled(touches, event);
}
