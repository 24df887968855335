#pragma once
// One DisplayConnection per screen, owned by the DisplayManager: the screen's window
// and view and its rendering-surface record (the GL objects of the screen for the
// rendering API chosen at launch, and the engine render surfaces that wrap them).
// The manager drives the per-frame rendering steps of all displays, follows screens
// being connected and disconnected and answers the engine's display queries. Main
// thread only.
#include "Classes/Vanta/CVTextureCache.h"
#include "plat/view.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace plat
{
class GLContext;
class GLLayer;
} // namespace plat
struct RenderSurfaceBase;
struct VantaDisplaySurfaceMTL;

// A display's rendering-surface record, made zero-filled by its connection.
struct VantaDisplaySurfaceBase
{
    RenderSurfaceBase* renderingColorBuffer = nullptr;
    RenderSurfaceBase* renderingDepthBuffer = nullptr;
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    // With useTextureCache the target colour texture comes from this cache: the cache
    // texture and the pixel buffer behind it.
    CVTextureCacheRef textureCache;
    CVCacheTextureRef textureCacheTexture;
    CVPixelBufferRef textureCachePixelBuffer;
    uint32_t targetWidth = 0, targetHeight = 0;
    uint32_t systemWidth = 0, systemHeight = 0;
    int32_t sampleCount = 0;
    int32_t useTextureCache = 0;
    int32_t use32BitColor = 0;
    int32_t use24BitDepth = 0;
    int32_t screenshotEnabled = 0;
    int32_t api = 0;
};

// The OpenGL ES continuation of the record.
struct VantaDisplaySurfaceGLES : VantaDisplaySurfaceBase
{
    plat::GLLayer* layer = nullptr;
    std::shared_ptr<plat::GLContext> context;
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorTexture = 0;
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// A request for a new surface; a render size of 0 or less means the system size.
struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    bool use32BitColor = false;
    bool use24BitDepth = false;
    bool useTextureCache = false;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(plat::Screen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void updateScreenSize();
    DisplayConnection* createView(bool useRenderingView) { return createView(useRenderingView, true); }
    DisplayConnection* createView(bool useRenderingView, bool showRightAway);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(const RenderingSurfaceParams& params);
    void present();
    void requestRenderingResolution(plat::Size size);

    plat::Screen* screen() const { return m_Screen; }
    plat::Window* window() const { return m_Window.get(); }
    plat::View* view() const { return m_View.get(); }
    plat::Size screenSize() const { return m_ScreenSize; }
    VantaDisplaySurfaceBase* surface() const;
    VantaDisplaySurfaceGLES* surfaceGLES() const;
    VantaDisplaySurfaceMTL* surfaceMTL() const;
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    plat::Size requestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    bool m_NeedRecreateSurface = false;
    plat::Size m_RequestedRenderingSize{-1.0f, -1.0f};
    plat::Screen* m_Screen;
    std::unique_ptr<plat::Window> m_Window;
    std::unique_ptr<plat::View> m_View;
    plat::Size m_ScreenSize;
    std::unique_ptr<VantaDisplaySurfaceGLES> m_Surface;
    // Under Metal the record is this one (and m_Surface stays empty).
    std::unique_ptr<VantaDisplaySurfaceMTL> m_SurfaceMTL;
    void recreateSurfaceMTL(const RenderingSurfaceParams& params);
};

class DisplayManager
{
public:
    // Creates the instance (a second call is an assertion failure).
    static void Initialize();
    // The instance, created on first use.
    static DisplayManager& Instance();
    // Destroys the instance and its connections (tests, and the end of the process).
    static void Destroy();

    ~DisplayManager();

    DisplayConnection* registerScreen(plat::Screen* screen);
    int displayCount() const { return static_cast<int>(m_Connections.size()); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    bool displayAvailable(const plat::Screen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(const plat::Screen* screen) const;
    // Connections with a record, in the manager's own order.
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection*)>& block);
    void prepareFrameRendering();
    void startFrameRendering();
    void present();
    void teardownRendering();
    void screenDidConnect(plat::Screen* screen);
    void screenDidDisconnect(plat::Screen* screen);
    void updateDisplayListInVanta();
    // Every camera whose first colour target is `color` or whose depth target is `depth`
    // (null matching nothing) is pointed back at the back buffers, after the device
    // finished its work.
    static void DetachCamerasFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

private:
    DisplayManager();

    std::map<const plat::Screen*, std::unique_ptr<DisplayConnection>> m_Connections;
    // Connections whose screen went away: kept, since engine render surfaces handed
    // out for them may still be referenced.
    std::vector<std::unique_ptr<DisplayConnection>> m_Removed;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ConnectToken = 0;
    int m_DisconnectToken = 0;
};

// The engine's display queries; screens are passed as opaque handles.
int ShellDisplayCount();
// The size in pixels of the display at that index of the display list; false when there
// is no such display.
bool ShellDisplaySize(int index, float* width, float* height);
bool ShellDisplayAvailable(const void* screen);
void ShellDisplaySystemExtent(const void* screen, int* width, int* height);
void ShellDisplayRenderingBuffers(const void* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void ShellSetDisplayRenderingResolution(const void* screen, int width, int height);
void EnsureDisplayRenderingReady(DisplayConnection* connection);
plat::GLContext* GetMainDisplayEaglContext();
void StartFrameRenderingOnDisplays();
void RequestMainScreenResolution(unsigned width, unsigned height);
// The screens the manager knows, main screen first (what the scripts' display list
// receives), after requesting the displays-updated callback.
std::vector<const void*> SendDisplayListToScripts();
float ScreenScaleFactor(const plat::Screen* screen);
