/*
 * Keeps a connection for each registered platform screen, which owns a window, a view and a
 * surface record for either Metal or OpenGL ES. Screen notifications add and retire connections
 * and then send the scripts a new display list. Surfaces are built on demand: first the view, then
 * the record that looks to it for a layer, then the buffers. Frame steps run over the connections
 * that have a record, and a stored resolution request is applied right after presenting. The Shell
 * functions near the end let other code reach a connection through its screen pointer or its
 * number.
 */
#include "Classes/Vanta/DisplayManager.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/MetalHelper.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/VantaAppController.h"
#include "plat/gl.h"
#include "plat/notify.h"
#include "runtime/core/files/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <cmath>

namespace
{
DisplayManager* g_Instance = nullptr;

// Does not create the manager, unlike DisplayManager::Instance(), so the result is null before the
// manager exists as well as for a screen without a connection.
DisplayConnection* ConnectionFor(const void* screen)
{
    return g_Instance ? g_Instance->display(static_cast<const plat::Screen*>(screen)) : nullptr;
}
} // namespace

// The native scale wins when it is positive; otherwise the plain scale is used.
float ScreenScaleFactor(const plat::Screen* screen)
{
    return screen->GetNativeScale() > 0.0f ? screen->GetNativeScale() : screen->GetScale();
}

DisplayConnection::DisplayConnection(plat::Screen* screen) : m_Screen(screen)
{
    // The preferred mode becomes the current one, and no overscan compensation.
    screen->SetCurrentMode(screen->GetPreferredMode());
    screen->SetOverscanCompensation(2);
    // Stands until a view exists; from then on updateScreenSize derives the size from the view's
    // bounds.
    m_ScreenSize = screen->GetCurrentMode().size;
}

// Buffers are destroyed while their record still holds its context or device. The view and window
// go last, because the record's layer may be the view's own.
DisplayConnection::~DisplayConnection()
{
    if (m_SurfaceMTL)
    {
        DestroySystemSurfaceMTL(m_SurfaceMTL.get());
        DestroyTargetSurfaceMTL(m_SurfaceMTL.get());
        DestroyDepthBufferMTL(m_SurfaceMTL.get());
        DestroyEngineBuffersMTL(m_SurfaceMTL.get());
        m_SurfaceMTL.reset();
    }
    if (m_Surface)
    {
        DestroySystemSurfaceGLES(m_Surface.get());
        DestroyTargetSurfaceGLES(m_Surface.get());
        DestroyDepthBufferGLES(m_Surface.get());
        DestroyEngineBuffersGLES(m_Surface.get());
        m_Surface->context.reset();
        m_Surface->layer = nullptr;
        m_Surface.reset();
    }
    m_View.reset();
    m_Window.reset();
}

// At most one of the two records exists, since initRendering creates one and returns early from
// then on. Null means that rendering has not been set up.
VantaDisplaySurfaceBase* DisplayConnection::surface() const
{
    if (m_SurfaceMTL)
        return m_SurfaceMTL.get();
    return m_Surface.get();
}

// Callers have to know the API first: on a Metal connection this reports an assertion failure.
// With no record at all it quietly returns null, which EnsureDisplayRenderingReady reads as not
// built yet.
VantaDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_SurfaceMTL)
        ShellAssertionFailure("-[DisplayConnection surfaceGLES]", "Classes/Vanta/DisplayManager.mm", 107,
                              "_surface->api != apiMetal");
    return m_Surface.get();
}

// The mirror of surfaceGLES(): an OpenGL ES record triggers the report, and a missing record gives
// null.
VantaDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (m_Surface)
        ShellAssertionFailure("-[DisplayConnection surfaceMTL]", "Classes/Vanta/DisplayManager.mm", 113,
                              "_surface->api == apiMetal");
    return m_SurfaceMTL.get();
}

// Without a view, the size taken from the screen's mode stays. With one, bounds of 320 x 568 at a
// scale of 2 give 640 x 1136.
void DisplayConnection::updateScreenSize()
{
    if (!m_View)
        return;
    float scale = ScreenScaleFactor(m_Screen);
    plat::Size bounds = m_View->GetBounds();
    // The surfaces take it truncated to whole pixels, as the game view's own size is.
    m_ScreenSize = {bounds.width * scale, bounds.height * scale};
}

// Builds the window and view once; later calls ignore both arguments, so a view made without
// showRightAway is not added to its window by calling again. Run it before initRendering, which
// looks for its layer in the view.
DisplayConnection* DisplayConnection::createView(bool useRenderingView, bool showRightAway)
{
    if (m_View)
        return this;
    m_Window = std::make_unique<plat::Window>(m_Screen);
    // The main screen's view comes from InitVantaView whatever useRenderingView says, and a view
    // not derived from VantaView is reported.
    if (m_Screen == &plat::Screen::Main())
    {
        m_View = InitVantaView();
        if (!dynamic_cast<VantaView*>(m_View.get()))
            ShellAssertionFailure("-[DisplayConnection createView:showRightAway:]", "Classes/Vanta/DisplayManager.mm",
                                  154, "You MUST use VantaView subclass as vanta view");
    }
    else if (useRenderingView)
        m_View = std::make_unique<VantaRenderingView>(m_Screen->GetBounds());
    else
        m_View = std::make_unique<plat::View>(m_Screen->GetBounds());
    m_View->SetScreen(m_Screen);
    // The same factor as in updateScreenSize, so the view's content scale and the computed pixel
    // size agree.
    m_View->SetContentScaleFactor(ScreenScaleFactor(m_Screen));
    updateScreenSize();
    if (showRightAway)
    {
        m_Window->AddSubview(m_View.get());
        m_Window->MakeKeyAndVisible();
    }
    return this;
}

// Hiding also takes the window off its screen, and showing puts it back. Before createView there
// is no window and the call does nothing.
void DisplayConnection::shouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    m_Window->SetHidden(!show);
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

// Creates the record with its layer and its device or context; sizes and buffers follow in
// recreateSurface. Repeated calls keep the first record, so the layer chosen here stays in use.
void DisplayConnection::initRendering()
{
    if (m_Surface || m_SurfaceMTL)
        return;
    if (VantaSelectedRenderingAPI() == apiMetal)
    {
        m_SurfaceMTL = std::make_unique<VantaDisplaySurfaceMTL>();
        // The view's own Metal layer when its layer class is the Metal one.
        const auto* rendering = dynamic_cast<const VantaRenderingView*>(m_View.get());
        // A missing view, a view of another kind, or a rendering view without a Metal layer all
        // lead to a separate layer made for the screen.
        if (rendering && rendering->GetMetalLayer())
        {
            m_SurfaceMTL->layer = mtl::Ref<mtl::MetalLayer>(rendering->GetMetalLayer());
            m_SurfaceMTL->layer->setScreen(m_Screen);
        }
        else
            m_SurfaceMTL->layer = mtl::Ref<mtl::MetalLayer>::Adopt(MakeDisplayMetalLayer(m_Screen));
        m_SurfaceMTL->device = GetMetalDevice();
        // Without a device there is no queue, and recreateSurfaceMTL stops at its own device
        // check.
        if (m_SurfaceMTL->device)
            m_SurfaceMTL->commandQueue = mtl::Ref<mtl::CommandQueue>::Adopt(m_SurfaceMTL->device->newCommandQueue());
        m_SurfaceMTL->api = apiMetal;
        return;
    }
    m_Surface = std::make_unique<VantaDisplaySurfaceGLES>();
    // A record made before the view has no layer, and recreateSurface then returns before building
    // anything.
    m_Surface->layer = m_View ? m_View->GetLayer() : nullptr;
    m_Surface->context = CreateDisplayEaglContext(GetMainEaglContext());
    m_Surface->api = VantaSelectedRenderingAPI();
}

// Brings the surfaces in line with params and rebuilds just the parts affected by a change. A
// render width or height of 0 or less means the display's own.
void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    if (VantaSelectedRenderingAPI() == apiMetal)
    {
        initRendering();
        if (m_SurfaceMTL)
            recreateSurfaceMTL(params);
        return;
    }
    // The Metal path has returned by now, so this scope covers OpenGL ES work alone, up to the end
    // of the function.
    ScopedRealDeviceContext owner;
    initRendering();
    updateScreenSize();
    VantaDisplaySurfaceGLES* s = m_Surface.get();
    if (!s->context || !s->layer)
        return;
    // Taken before the record is overwritten, because the target is compared below with the
    // previous display size to tell whether it already followed the display.
    const uint32_t oldSystemWidth = s->systemWidth, oldSystemHeight = s->systemHeight;
    const bool systemChanged = static_cast<float>(s->systemWidth) != m_ScreenSize.width ||
                               static_cast<float>(s->systemHeight) != m_ScreenSize.height;
    const bool msaaChanged = supportsMSAA && s->sampleCount != params.sampleCount;
    // Without an explicit size, the target has to equal the old display size to count as
    // unchanged. A 480-wide target on a 640-wide display that is now asked for -1 is rebuilt at
    // 640, while a target already 640 wide is kept.
    const bool renderSizeChanged =
        systemChanged ||
        (params.renderWidth > 0 ? s->targetWidth != static_cast<uint32_t>(params.renderWidth)
                                : s->targetWidth != oldSystemWidth) ||
        (params.renderHeight > 0 ? s->targetHeight != static_cast<uint32_t>(params.renderHeight)
                                 : s->targetHeight != oldSystemHeight);
    // A change here rebuilds the target and engine buffers but leaves depth alone.
    const bool textureCacheChanged = (s->useTextureCache != 0) != params.useTextureCache;
    const bool recreateRendering = renderSizeChanged || msaaChanged || textureCacheChanged;
    // Depth follows the target in size and sample count, so it shares those triggers. A change of
    // depth bits alone rebuilds depth and keeps the colour target.
    const bool recreateDepth = renderSizeChanged || msaaChanged || (s->use24BitDepth != 0) != params.use24BitDepth;

    // The create functions get nothing but the record, so the new settings must be in it before
    // they run, and the comparisons with the old ones must be finished.
    s->useTextureCache = params.useTextureCache;
    s->use32BitColor = params.use32BitColor;
    s->use24BitDepth = params.use24BitDepth;
    s->systemWidth = static_cast<uint32_t>(m_ScreenSize.width);
    s->systemHeight = static_cast<uint32_t>(m_ScreenSize.height);
    s->targetWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : s->systemWidth;
    s->targetHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : s->systemHeight;
    s->sampleCount = supportsMSAA ? params.sampleCount : 0;

    // A zero framebuffer means there is no system surface at the moment, so one is built even if
    // the size already fits.
    const bool recreateSystem = systemChanged || s->systemFramebuffer == 0;
    if (recreateSystem)
        CreateSystemSurfaceGLES(s);
    if (recreateRendering)
        CreateTargetSurfaceGLES(s);
    if (recreateDepth)
        CreateDepthBufferGLES(s);
    // Rebuilt whenever the system or the target surface was, and therefore after both.
    if (recreateSystem || recreateRendering)
        CreateEngineBuffersGLES(s);
}

// Makes the same comparisons as the OpenGL ES path. The record must exist already; recreateSurface
// sees to that.
void DisplayConnection::recreateSurfaceMTL(const RenderingSurfaceParams& params)
{
    updateScreenSize();
    VantaDisplaySurfaceMTL* s = m_SurfaceMTL.get();
    // Returns before anything is written, so an incomplete record keeps its old sizes and
    // settings.
    if (!s->layer || !s->device)
        return;
    const uint32_t oldSystemWidth = s->systemWidth, oldSystemHeight = s->systemHeight;
    const bool systemChanged = static_cast<float>(s->systemWidth) != m_ScreenSize.width ||
                               static_cast<float>(s->systemHeight) != m_ScreenSize.height;
    const bool msaaChanged = supportsMSAA && s->sampleCount != params.sampleCount;
    const bool renderSizeChanged =
        systemChanged ||
        (params.renderWidth > 0 ? s->targetWidth != static_cast<uint32_t>(params.renderWidth)
                                : s->targetWidth != oldSystemWidth) ||
        (params.renderHeight > 0 ? s->targetHeight != static_cast<uint32_t>(params.renderHeight)
                                 : s->targetHeight != oldSystemHeight);
    const bool recreateRendering = renderSizeChanged || msaaChanged || (s->useTextureCache != 0) != params.useTextureCache;
    const bool recreateDepth = renderSizeChanged || msaaChanged || (s->use24BitDepth != 0) != params.use24BitDepth;
    s->useTextureCache = params.useTextureCache;
    s->use32BitColor = params.use32BitColor;
    s->use24BitDepth = params.use24BitDepth;
    s->systemWidth = static_cast<uint32_t>(m_ScreenSize.width);
    s->systemHeight = static_cast<uint32_t>(m_ScreenSize.height);
    s->targetWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : s->systemWidth;
    s->targetHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : s->systemHeight;
    s->sampleCount = supportsMSAA ? params.sampleCount : 0;
    // Between frames the drawable's texture is gone, so the layer is set up again.
    const bool recreateSystem = systemChanged || !s->systemColorTexture;
    if (recreateSystem)
        CreateSystemSurfaceMTL(s);
    if (recreateRendering)
        CreateTargetSurfaceMTL(s);
    if (recreateDepth)
        CreateDepthBufferMTL(s);
    if (recreateSystem || recreateRendering)
        CreateEngineBuffersMTL(s);
}

// Presents first and resizes afterwards, so a finished frame is shown from the buffers it was
// drawn into. A connection without a record returns early and keeps its request.
void DisplayConnection::present()
{
    if (m_SurfaceMTL)
    {
        PreparePresentMTL(m_SurfaceMTL.get());
        PresentMTL(m_SurfaceMTL.get());
    }
    else if (m_Surface)
    {
        PreparePresentGLES(m_Surface.get());
        PresentGLES(m_Surface.get());
    }
    else
        return;
    if (m_NeedRecreateSurface)
    {
        // recreateSurface updates the existing record in place, so this pointer stays good across
        // the call.
        VantaDisplaySurfaceBase* current = surface();
        // Apart from the render size, the values come from the record, so a resolution request
        // leaves sample count and formats as they are.
        RenderingSurfaceParams params;
        params.sampleCount = current->sampleCount;
        params.renderWidth = static_cast<int32_t>(m_RequestedRenderingSize.width);
        params.renderHeight = static_cast<int32_t>(m_RequestedRenderingSize.height);
        params.use32BitColor = current->use32BitColor != 0;
        params.use24BitDepth = current->use24BitDepth != 0;
        params.useTextureCache = current->textureCache != nullptr;
        recreateSurface(params);
        m_NeedRecreateSurface = false;
        // The stored request becomes the size in use: 0 x 0 on a 640 x 1136 display ends as 640 x
        // 1136.
        m_RequestedRenderingSize = {static_cast<float>(current->targetWidth),
                                    static_cast<float>(current->targetHeight)};
    }
}

// Just stores the request for the next present(); a second request before then replaces the first.
void DisplayConnection::requestRenderingResolution(plat::Size size)
{
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

// Has to come before the first use of Instance(), which creates the manager by itself. If one
// exists already, this is reported and the existing manager stays.
void DisplayManager::Initialize()
{
    if (g_Instance)
    {
        ShellAssertionFailure("+[DisplayManager Initialize]", "Classes/Vanta/DisplayManager.mm", 265,
                              "[DisplayManager Initialize] called after creating handler");
        return;
    }
    g_Instance = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (!g_Instance)
        g_Instance = new DisplayManager();
    return *g_Instance;
}

// Works without a manager too, as deleting null does nothing. Clearing the pointer lets Instance()
// build a fresh one later.
void DisplayManager::Destroy()
{
    delete g_Instance;
    g_Instance = nullptr;
}

DisplayManager::DisplayManager()
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    // The callbacks capture this, so both tokens are kept for the destructor. The notification
    // carries the screen as an untyped const pointer, hence the casts.
    m_ConnectToken = center.AddObserver(plat::kScreenDidConnectNotification, nullptr, [this](const plat::Notification& n) {
        screenDidConnect(static_cast<plat::Screen*>(const_cast<void*>(n.object)));
    });
    m_DisconnectToken =
        center.AddObserver(plat::kScreenDidDisconnectNotification, nullptr, [this](const plat::Notification& n) {
            screenDidDisconnect(static_cast<plat::Screen*>(const_cast<void*>(n.object)));
        });
    for (plat::Screen* screen : plat::Screen::Screens())
        registerScreen(screen);
    // If the platform lists no screens, the main one is registered anyway, so m_MainDisplay below
    // is not null.
    if (m_Connections.empty())
        registerScreen(&plat::Screen::Main());
    m_MainDisplay = display(&plat::Screen::Main());
}

// Without this, a screen notification after destruction would call into a dead object.
DisplayManager::~DisplayManager()
{
    plat::NotificationCenter::Default().RemoveObserver(m_ConnectToken);
    plat::NotificationCenter::Default().RemoveObserver(m_DisconnectToken);
}

// Replaces a connection that the screen already has. The old one moves to m_Removed, as it does on
// disconnect, so pointers to it do not dangle at once.
DisplayConnection* DisplayManager::registerScreen(plat::Screen* screen)
{
    auto& entry = m_Connections[screen];
    // The lookup above inserts an empty entry for a new screen, so there may be nothing to retire.
    if (entry)
        m_Removed.push_back(std::move(entry));
    entry = std::make_unique<DisplayConnection>(screen);
    if (screen == &plat::Screen::Main())
        m_MainDisplay = entry.get();
    return entry.get();
}

DisplayConnection* DisplayManager::display(const plat::Screen* screen) const
{
    auto found = m_Connections.find(screen);
    return found == m_Connections.end() ? nullptr : found->second.get();
}

// Connections without a record are skipped, so a block can use surface() unchecked. A block must
// not remove connections, because the container is being walked.
void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection*)>& block)
{
    for (auto& entry : m_Connections)
        if (entry.second->surface())
            block(entry.second.get());
}

void DisplayManager::prepareFrameRendering()
{
    if (VantaSelectedRenderingAPI() == apiMetal)
    {
        PrepareFrameMTL();
        return;
    }
    ScopedRealDeviceContext owner;
    PrepareFrameGLES();
}

// The per-display start-frame and end-frame operations exist only for Metal; under
// OpenGL ES there is nothing to do. The Metal device starts its frames through here.
void DisplayManager::startFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection* c) {
        // The check keeps surfaceMTL() from reporting an assertion failure on an OpenGL ES record.
        if (c->surface()->api == apiMetal)
            StartFrameMTL(c->surfaceMTL());
    });
}

void DisplayManager::present()
{
    // One scope spans the whole loop, so the surface rebuilds that may follow a present run inside
    // it as well.
    ScopedRealDeviceContext owner;
    enumerateDisplaysWithBlock([](DisplayConnection* c) { c->present(); });
}

// Ends the frame on the Metal displays one by one, then runs the shared teardown once.
void DisplayManager::teardownRendering()
{
    if (VantaSelectedRenderingAPI() != apiMetal)
        return;
    enumerateDisplaysWithBlock([](DisplayConnection* c) {
        if (c->surface()->api == apiMetal)
            EndFrameMTL(c->surfaceMTL());
    });
    TeardownFrameMTL();
}

// Registers first, so the list sent to the scripts already has the new screen.
void DisplayManager::screenDidConnect(plat::Screen* screen)
{
    registerScreen(screen);
    updateDisplayListInVanta();
}

void DisplayManager::screenDidDisconnect(plat::Screen* screen)
{
    // Cameras rendering into this display's buffers go back to the back buffer; the
    // connection itself is kept (its buffers may still be held). The list is sent
    // again whether the screen was known or not.
    if (auto found = m_Connections.find(screen); found != m_Connections.end())
    {
        // Needs the connection still in its entry, which is moved out just below. The list is sent
        // after the erase, so the screen no longer appears in it.
        if (VantaDisplaySurfaceBase* record = found->second->surface())
            DetachCamerasFromSurfaces(record->renderingColorBuffer, record->renderingDepthBuffer);
        m_Removed.push_back(std::move(found->second));
        m_Connections.erase(found);
    }
    updateDisplayListInVanta();
}

// Both buffers may be null, as for a display without a record; then no camera changes.
// FinishGraphics comes before the first target is switched.
void DisplayManager::DetachCamerasFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FinishGraphics();
    std::vector<Object*> cameras;
    Object::FindObjectsOfClass(Camera::kClassID, &cameras, 0);
    for (Object* object : cameras)
    {
        auto* camera = static_cast<Camera*>(object);
        // A missing buffer matches nothing: cameras on the back buffer hold none either.
        const bool onColor = color && camera->GetTargetColorBuffer(0) == color;
        const bool onDepth = depth && camera->GetTargetDepthBuffer() == depth;
        // One matching buffer is enough. Clearing the target sends colour and depth back together,
        // so a camera does not keep half of a departing display's buffers.
        if (onColor || onDepth)
            camera->SetTargetTexture(nullptr);
    }
}

void DisplayManager::updateDisplayListInVanta()
{
    SendDisplayListToScripts();
}

int ShellDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

// Returns false for a negative index or one past the last connected screen, and leaves the outputs
// untouched.
bool ShellDisplaySize(int index, float* width, float* height)
{
    // Displays are numbered as the scripts' display list has them: the platform's
    // screens in order, those with a connection only.
    int at = 0;
    for (plat::Screen* screen : plat::Screen::Screens())
    {
        DisplayConnection* connection = DisplayManager::Instance().display(screen);
        if (!connection)
            continue;
        // The counter moves on for connected screens alone: if A has no connection but B and C do,
        // index 1 gives C.
        if (at++ != index)
            continue;
        *width = connection->screenSize().width;
        *height = connection->screenSize().height;
        return true;
    }
    return false;
}

bool ShellDisplayAvailable(const void* screen)
{
    return ConnectionFor(screen) != nullptr;
}

void ShellDisplaySystemExtent(const void* screen, int* width, int* height)
{
    *width = *height = 0;
    DisplayConnection* connection = ConnectionFor(screen);
    if (!connection)
        return;
    // Builds the surfaces on first use; a display that had none would otherwise report 0 x 0.
    EnsureDisplayRenderingReady(connection);
    if (VantaDisplaySurfaceBase* surface = connection->surface())
    {
        *width = static_cast<int>(surface->systemWidth);
        *height = static_cast<int>(surface->systemHeight);
    }
}

// Either output may be null when the caller wants one buffer. A screen without a connection gives
// null buffers.
void ShellDisplayRenderingBuffers(const void* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* connection = ConnectionFor(screen);
    if (connection)
        EnsureDisplayRenderingReady(connection);
    VantaDisplaySurfaceBase* surface = connection ? connection->surface() : nullptr;
    if (color)
        *color = surface ? surface->renderingColorBuffer : nullptr;
    if (depth)
        *depth = surface ? surface->renderingDepthBuffer : nullptr;
}

void ShellSetDisplayRenderingResolution(const void* screen, int width, int height)
{
    DisplayConnection* connection = ConnectionFor(screen);
    if (!connection)
        return;
    // The record has to exist, because DisplayManager::present() skips displays without one and a
    // stored request would stay unapplied.
    EnsureDisplayRenderingReady(connection);
    // The main display's request goes to the screen manager; another display keeps its own until
    // its next present.
    if (connection == DisplayManager::Instance().mainDisplay())
        RequestMainScreenResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));
    else
        connection->requestRenderingResolution({static_cast<float>(width), static_cast<float>(height)});
}

// Creates the view, record and buffers when they are missing and returns early once they are
// there, so callers can run it before each access.
void EnsureDisplayRenderingReady(DisplayConnection* connection)
{
    if (!connection->view())
        connection->createView(true);
    // Metal is tested first because surfaceGLES() reports an assertion failure on a Metal
    // connection. With no record, both tests fail and control goes on to the build.
    if (VantaDisplaySurfaceBase* base = connection->surface(); base && base->api == apiMetal)
    {
        // Built once the record has its layer.
        if (connection->surfaceMTL()->layer)
            return;
    }
    else if (VantaDisplaySurfaceGLES* surface = connection->surfaceGLES(); surface && surface->systemFramebuffer != 0)
        return;
    RenderingSurfaceParams params;
    params.sampleCount = 0;
    // Not positive, so the target takes the display's full size.
    params.renderWidth = params.renderHeight = -1;
    params.use32BitColor = GetUse32BitDisplayBuffer();
    params.use24BitDepth = GetUse24BitDepthBuffer();
    connection->recreateSurface(params);
    // The build may have worked in this display's own context, so the main display's is made
    // current for what follows.
    if (VantaSelectedRenderingAPI() != apiMetal)
        plat::GLContext::SetCurrent(GetMainDisplayEaglContext());
    // The main display's frame goes on: under Metal it takes a drawable again and its
    // buffers are the engine's back buffer once more (nothing to do under OpenGL ES).
    else if (DisplayConnection* main = DisplayManager::Instance().mainDisplay(); main && main->surface())
        StartFrameMTL(main->surfaceMTL());
}

// Rules out Metal before it calls surfaceGLES(), which would report a failure. Null also covers a
// missing manager, main display or record.
plat::GLContext* GetMainDisplayEaglContext()
{
    DisplayConnection* main = g_Instance ? g_Instance->mainDisplay() : nullptr;
    if (!main || (main->surface() && main->surface()->api == apiMetal))
        return nullptr;
    VantaDisplaySurfaceGLES* surface = main->surfaceGLES();
    return surface ? surface->context.get() : nullptr;
}

void StartFrameRenderingOnDisplays()
{
    DisplayManager::Instance().startFrameRendering();
}

// Without a screen manager the request is logged and dropped.
void RequestMainScreenResolution(unsigned width, unsigned height)
{
    PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->RequestResolution(static_cast<int>(width), static_cast<int>(height), true, -1);
}

// Gathers the connected screens in the order by which ShellDisplaySize numbers them. The list is
// returned even when no script call can be made.
std::vector<const void*> SendDisplayListToScripts()
{
    RequestDisplaysUpdatedCallback();
    std::vector<const void*> screens;
    for (plat::Screen* screen : plat::Screen::Screens())
        if (ShellDisplayAvailable(screen))
            screens.push_back(screen);
    // The script list of displays is replaced at once, in the platform's order.
    RiziManager* manager = GetRiziManagerPtr();
    // If the manager, the script method or the pointer class is missing, the script call is
    // skipped.
    const CommonScriptingClasses* common = manager ? &manager->GetCommonClasses() : nullptr;
    if (common && common->recreateDisplayList && common->systemIntPtr)
    {
        const int count = static_cast<int>(screens.size());
        ScriptingArray* handles =
            ScriptingArrayNewFilledByCaller(common->systemIntPtr, static_cast<int>(sizeof(void*)), count);
        // The elements are the raw screen pointers, the same values that the Shell functions take
        // as their screen argument. With no screens, an empty array is still sent.
        for (int i = 0; i < count; ++i)
            *static_cast<const void**>(ScriptingArrayElementAddress(handles, i, sizeof(void*))) =
                screens[static_cast<size_t>(i)];
        ScriptingInvocation invocation(common->recreateDisplayList);
        invocation.arguments.PushArray(handles);
        InvokeIgnoringException(invocation);
    }
    return screens;
}
