#pragma once
// The application delegate: starts the engine in two phases (without graphics at
// launch, with graphics after the first activation), turns lifecycle events into
// the engine's pause, focus and shutdown, and drives one frame per display-link
// tick (the Rendering part, VantaAppController+Rendering.cpp). Main thread only.
#include "plat/app.h"
#include "plat/displaylink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RenderPluginDelegate;
class VantaView;
class VantaViewControllerBase;
class DisplayConnection;
namespace plat
{
class View;
class Window;
} // namespace plat

// Shell state flags, process-wide, all false at start.
extern bool ShellStartScheduled;    // startVanta has been scheduled (first activation)
extern bool ShellGfxInited;         // the engine's graphics are up
extern bool ShellAppReady;          // the game UI is shown; lifecycle events reach the engine
extern bool ShellDidResignActive;   // inactive: ticks run no frame, presents are dropped
extern bool ShellSkipPresent;       // an extra frame outside the display link must not present
extern bool ShellAutorotationActive;

namespace mtl
{
class Bundle;
class Device;
} // namespace mtl

// Rendering APIs.
enum RenderingApi
{
    kRenderingApiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// How the rendering devices are created. The defaults stand for this platform: the
// Metal device of the recording stand-in where the device profile has one (and the
// system's frameworks hold Metal, from 8.0 on); an OpenGL ES context of either API.
struct RenderingProbes
{
    std::function<bool()> createMetalDevice;
    std::function<bool(int api)> createEaglContext;
};
const RenderingProbes& GetRenderingProbes();
// Null restores the defaults.
void SetRenderingProbes(const RenderingProbes* probes);

// The host's upper bound on the API (--gfx): -1 none, 3 no Metal, 2 GLES 2 only.
void SetRenderingApiUpperBound(int bound);
// The host's lower bound (--gfx metal-recording: 4, Metal only); -1 none.
void SetRenderingApiLowerBound(int bound);
// True when both the player setting targetIOSGraphics and the host's bound allow it.
bool IsGraphicsApiAllowed(int api);
// Metal (system 8.0+), then GLES 3 (system 7.0+), then GLES 2: the first allowed
// candidate whose creation succeeds; 0 when none does.
int ChooseRenderingApi(const RenderingProbes& probes);
// "Metal", "OpenGL ES 3", "OpenGL ES 2", or "none".
const char* RenderingApiName(int api);
// The Metal candidate: loads the framework bundle ("/System/Library/Frameworks/
// Metal.framework" in the system root), finds MTLCreateSystemDefaultDevice in the
// program's own image and keeps the device it makes; without a device the bundle is
// unloaded. True with a device.
bool CreateMetalDevice();
// The rendering globals of the launch (null until made, or without Metal).
mtl::Bundle* GetMetalFrameworkBundle();
mtl::Device* GetMetalDevice();
// Forgets the bundle and the device (tests).
void ReleaseMetalDevice();
// The selected API (0 before selection).
int VantaSelectedRenderingAPI();
// Replaces the selection (tests of code that depends on the API; 0 clears it).
void SetSelectedRenderingAPIForTests(int api);
int GetRenderingApiForEngine();

// The display link's frame interval for a target frame rate: at creation the rate is
// clamped (0 or less counts as 30, above 60 as 60); after a later change a rate below
// 1 gives 1, else 60 / rate, at least 1.
int GetShellTargetFrameRate();
int ClampShellTargetFrameRate(int rate);
int FrameIntervalAtCreation(int rate);
int FrameIntervalAfterChange(int rate);

// One frame: input, display preparation, the player tick (or, with the flag, the
// tick while pausing), display teardown.
void RunShellFrame(bool pausing);
// Engine callbacks into the application delegate.
void NotifyShellGfxInited();
void NotifyShellFrameRateChange(int framesPerSecond);
// The engine has finished a frame: the displays present it (unless an extra frame
// must not present, or the application is inactive).
void NotifyShellPresent();
// --draw-report FILE: each presented frame appends a line of the graphics device's
// counters for that frame ("frame=N draws=D triangles=T ... blitted-pixels=P");
// an empty path closes it. False when the file cannot be opened.
bool OpenDrawReport(const std::string& path);

class VantaAppController : public plat::ApplicationDelegate
{
public:
    VantaAppController();
    ~VantaAppController() override;

    // Launch options' notifications and the bundle path come from the platform.
    bool didFinishLaunching(const plat::LaunchOptions& options) override;
    void didBecomeActive() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didReceiveMemoryWarning() override;
    void willTerminate() override;
    bool openURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation) override;
    // Each posts its notification for plug-ins (object: this controller), then hands
    // the event to the engine's notification services.
    void didReceiveLocalNotification(const std::string& json) override;
    void didReceiveRemoteNotification(const std::string& json) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& description) override;

    // The render plug-in delegate (none unless one is attached; kept alive here).
    RenderPluginDelegate* renderDelegate() const { return m_RenderDelegate.get(); }
    void setRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate) { m_RenderDelegate = std::move(delegate); }

    void startVanta();
    void preStartVanta() {}
    void shouldAttachRenderDelegate() {}
    bool paused() const;
    void setPaused(int paused);
    int supportedInterfaceOrientations() const { return 30; }

    // Rendering.
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackFramerateChange(int framesPerSecond);
    void callbackPresent();
    plat::DisplayLink* displayLink() const { return m_DisplayLink.get(); }

    // The view hierarchy, read through the view handling and the main display's
    // connection: the game view, the main display's window, the view installed in the
    // root view controller and that controller.
    VantaView* vantaView() const;
    plat::Window* window() const;
    plat::View* rootView() const;
    VantaViewControllerBase* rootViewController() const;
    DisplayConnection* mainDisplay() const;
    // Exposed and never set.
    plat::DisplayLink* vantaDisplayLink() const { return m_VantaDisplayLink; }
    // The window is only ever the main display's: the argument is ignored.
    void setWindow(plat::Window*) {}

    // The delegate that the engine's callbacks reach (the one created last).
    static VantaAppController* Current();

private:
    std::unique_ptr<plat::DisplayLink> m_DisplayLink;
    plat::DisplayLink* m_VantaDisplayLink = nullptr;
    std::shared_ptr<RenderPluginDelegate> m_RenderDelegate;
};
