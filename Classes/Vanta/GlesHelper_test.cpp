#include "Classes/Vanta/GlesHelper.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Vanta/CVTextureCache.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/VantaAppController.h"
#include "plat/compositor.h"
#include "plat/gl.h"
#include "plat/profile.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/Screenshot.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// The main screen is 320 × 568 points at scale 2 (640 × 1136 pixels), portrait.
class GlesSurfaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The rendering API is chosen once per process, with a real EGL context.
        static const int api = [] {
            ComputeSystemVersionFlags("8.1");
            VantaAppController controller;
            controller.selectRenderingAPI();
            return controller.renderingAPI();
        }();
        ASSERT_EQ(api, apiOpenGLES3);
    }

    void SetUp() override
    {
        m_SavedProfile = plat::CurrentProfile();
        plat::DeviceProfile profile = m_SavedProfile;
        profile.mainScreen = {320, 568, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        plat::Compositor::Get().Reset();
        // The tests look at the composed frames: every frame is read back.
        plat::Compositor::Get().SetScriptCaptures(true);
        CreateIPhoneScreenManager();
        GetIPhoneScreenState() = IPhoneScreenState();
        InitRenderingGLES();
        main = DisplayManager::Instance().mainDisplay();
        main->createView(true);
    }

    void TearDown() override
    {
        DisplayManager::Destroy();
        ViewHandling::Get().Reset();
        ResetRenderSurfacesGLES();
        plat::Compositor::Get().Reset();
        plat::Screen::Reset();
        plat::SetCurrentProfile(m_SavedProfile);
    }

    VantaDisplaySurfaceGLES* Build(int samples, int width, int height)
    {
        RenderingSurfaceParams params;
        params.sampleCount = samples;
        params.renderWidth = width;
        params.renderHeight = height;
        params.use32BitColor = true;
        params.use24BitDepth = true;
        main->recreateSurface(params);
        return main->surfaceGLES();
    }

    // Clears the rendering buffers red, as a frame of the engine would, and presents.
    void DrawRedFrameAndPresent(VantaDisplaySurfaceGLES* surface)
    {
        {
            ScopedCurrentContext scope(surface->context.get());
            SetBackBufferSurfacesGLES(surface->renderingColorBuffer, surface->renderingDepthBuffer);
            const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
            ClearBackBuffer(kClearAll, red, 1.0f, 0);
        }
        main->present();
    }

    std::array<uint8_t, 4> ReadSystemPixel(VantaDisplaySurfaceGLES* surface, int x, int y)
    {
        ScopedCurrentContext scope(surface->context.get());
        std::array<uint8_t, 4> pixel{};
        glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    GLint RenderbufferSamples(VantaDisplaySurfaceGLES* surface, GLuint renderbuffer)
    {
        ScopedCurrentContext scope(surface->context.get());
        GLint samples = -1;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        return samples;
    }

    GLint AttachedObject(VantaDisplaySurfaceGLES* surface, GLuint framebuffer, GLenum attachment)
    {
        ScopedCurrentContext scope(surface->context.get());
        GLint name = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                              &name);
        return name;
    }

    DisplayConnection* main = nullptr;
    plat::DeviceProfile m_SavedProfile;
};

TEST_F(GlesSurfaceTest, HalfResolutionWithFourSamplesBuildsTargetMultisampleAndDepth)
{
    VantaDisplaySurfaceGLES* s = Build(4, 320, 568);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->systemWidth, 640u);
    EXPECT_EQ(s->systemHeight, 1136u);
    EXPECT_EQ(s->targetWidth, 320u);
    EXPECT_EQ(s->targetHeight, 568u);
    EXPECT_EQ(s->sampleCount, 4);
    EXPECT_NE(s->systemFramebuffer, 0u);
    EXPECT_NE(s->targetFramebuffer, 0u);
    EXPECT_NE(s->targetColorTexture, 0u);
    EXPECT_NE(s->msaaFramebuffer, 0u);
    EXPECT_NE(s->msaaColorRenderbuffer, 0u);
    EXPECT_NE(s->depthRenderbuffer, 0u);
    EXPECT_EQ(RenderbufferSamples(s, s->msaaColorRenderbuffer), 4);
    EXPECT_EQ(RenderbufferSamples(s, s->depthRenderbuffer), 4);
    // The depth buffer hangs on the multisample framebuffer, packed with stencil.
    EXPECT_EQ(AttachedObject(s, s->msaaFramebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(s->depthRenderbuffer));
    EXPECT_EQ(AttachedObject(s, s->msaaFramebuffer, GL_STENCIL_ATTACHMENT), static_cast<GLint>(s->depthRenderbuffer));
    EXPECT_EQ(s->depthFormat, 0x88F0u);

    // The engine draws into the multisample buffer; the system buffers wrap the screen.
    ASSERT_NE(s->renderingColorBuffer, nullptr);
    EXPECT_EQ(s->renderingColorBuffer->glRenderbuffer, s->msaaColorRenderbuffer);
    EXPECT_EQ(s->renderingColorBuffer->samples, 4);
    EXPECT_EQ(s->renderingColorBuffer->width, 320);
    EXPECT_EQ(FindSurfaceFramebufferGLES(s->renderingColorBuffer, s->renderingDepthBuffer), s->msaaFramebuffer);
    ASSERT_NE(s->systemColorBuffer, nullptr);
    ASSERT_NE(s->systemDepthBuffer, nullptr);
    EXPECT_EQ(s->systemColorBuffer->glRenderbuffer, s->systemColorRenderbuffer);
    EXPECT_EQ(s->systemColorBuffer->width, 640);
    EXPECT_EQ(FindSurfaceFramebufferGLES(s->systemColorBuffer, s->systemDepthBuffer), s->systemFramebuffer);
}

// Each layout: the frame cleared red is resolved, stretched and presented, and the
// screen's buffer (and the composed frame) reads back pure red everywhere.
TEST_F(GlesSurfaceTest, RedFrameReachesTheScreenBufferInEveryLayout)
{
    struct Case
    {
        int samples, width, height;
        bool target, msaa;
    };
    const Case cases[] = {
        {4, 320, 568, true, true},   // resolve into the target, stretch onto the screen
        {0, 320, 568, true, false},  // stretch only
        {4, -1, -1, false, true},    // resolve straight into the screen buffer
        {0, -1, -1, false, false},   // the engine draws into the screen buffer
        {1, 320, 568, true, false},  // one sample is no multisampling
        {1, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.width << "x" << c.height);
        VantaDisplaySurfaceGLES* s = Build(c.samples, c.width, c.height);
        EXPECT_EQ(s->targetFramebuffer != 0, c.target);
        EXPECT_EQ(s->targetColorTexture != 0, c.target);
        EXPECT_EQ(s->msaaFramebuffer != 0, c.msaa);
        EXPECT_EQ(s->msaaColorRenderbuffer != 0, c.msaa);
        EXPECT_EQ(s->systemColorBuffer != nullptr, c.target || c.msaa);
        EXPECT_EQ(s->systemDepthBuffer != nullptr, c.target || c.msaa);
        uint64_t presented = plat::Compositor::Get().PresentedFrames();
        DrawRedFrameAndPresent(s);
        const std::array<uint8_t, 4> red{255, 0, 0, 255};
        EXPECT_EQ(ReadSystemPixel(s, 0, 0), red);
        EXPECT_EQ(ReadSystemPixel(s, 320, 568), red);
        EXPECT_EQ(ReadSystemPixel(s, 639, 1135), red);
        const plat::Image& frame = plat::Compositor::Get().MainFrame();
        EXPECT_EQ(plat::Compositor::Get().PresentedFrames(), presented + 1);
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 1136);
        size_t notRed = 0;
        for (size_t i = 0; i < frame.rgba.size(); i += 4)
            notRed += frame.rgba[i] != 255 || frame.rgba[i + 1] != 0 || frame.rgba[i + 2] != 0 || frame.rgba[i + 3] != 255;
        EXPECT_EQ(notRed, 0u);
    }
}

// A surface asked for with the texture cache has a target even at the screen's size:
// its colour texture is the cache's texture over a pixel buffer of the rendering size,
// and the target gives cache, texture and buffer back without deleting the cache's
// texture name.
TEST_F(GlesSurfaceTest, ATextureCacheTargetTakesItsTextureFromTheCache)
{
    const bool savedFlag = ShellModernUIFlag;
    ShellModernUIFlag = true; // the texture cache is on
    RenderingSurfaceParams params;
    params.use32BitColor = true;
    params.use24BitDepth = true;
    params.useTextureCache = true;
    main->recreateSurface(params);
    VantaDisplaySurfaceGLES* s = main->surfaceGLES();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->targetWidth, s->systemWidth);
    ASSERT_NE(s->textureCache, nullptr);
    ASSERT_NE(s->textureCacheTexture, nullptr);
    ASSERT_NE(s->textureCachePixelBuffer, nullptr);
    const uint32_t cacheName = GetGLTextureFromCVTextureCache(s->textureCacheTexture);
    ASSERT_NE(cacheName, 0u);
    EXPECT_EQ(s->targetColorTexture, cacheName);
    ASSERT_NE(s->targetFramebuffer, 0u);
    EXPECT_EQ(AttachedObject(s, s->targetFramebuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(cacheName));
    EXPECT_EQ(AttachedObject(s, s->targetFramebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(s->depthRenderbuffer));
    // A frame drawn into the cache texture is stretched onto the screen buffer.
    DrawRedFrameAndPresent(s);
    EXPECT_EQ(ReadSystemPixel(s, 320, 568), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    const CVCacheTextureRef held = s->textureCacheTexture;
    DestroyTargetSurfaceGLES(s);
    EXPECT_EQ(s->targetColorTexture, 0u);
    EXPECT_EQ(s->targetFramebuffer, 0u);
    EXPECT_EQ(s->textureCache, nullptr);
    EXPECT_EQ(s->textureCacheTexture, nullptr);
    EXPECT_EQ(s->textureCachePixelBuffer, nullptr);
    {
        ScopedCurrentContext scope(s->context.get());
        EXPECT_TRUE(glIsTexture(cacheName)) << "the cache's texture is the cache's to release";
    }
    DestroyTargetSurfaceGLES(s); // twice in a row: nothing the second time
    EXPECT_EQ(s->targetColorTexture, 0u);
    ShellModernUIFlag = savedFlag;
}

TEST_F(GlesSurfaceTest, SystemSizeWithoutMultisamplingHangsDepthOnTheScreenFramebuffer)
{
    VantaDisplaySurfaceGLES* s = Build(0, -1, -1);
    EXPECT_EQ(s->targetWidth, 640u);
    EXPECT_EQ(s->targetHeight, 1136u);
    EXPECT_EQ(AttachedObject(s, s->systemFramebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(s->depthRenderbuffer));
    EXPECT_EQ(s->renderingColorBuffer->glRenderbuffer, s->systemColorRenderbuffer);
    EXPECT_EQ(FindSurfaceFramebufferGLES(s->renderingColorBuffer, s->renderingDepthBuffer), s->systemFramebuffer);
}

TEST_F(GlesSurfaceTest, UnchangedRequestRebuildsNothingAndAChangedOneRebuildsTheTarget)
{
    VantaDisplaySurfaceGLES* s = Build(0, 320, 568);
    const uint32_t system = s->systemColorRenderbuffer, target = s->targetColorTexture, depth = s->depthRenderbuffer;
    RenderSurfaceBase* color = s->renderingColorBuffer;
    Build(0, 320, 568);
    EXPECT_EQ(s->systemColorRenderbuffer, system);
    EXPECT_EQ(s->targetColorTexture, target);
    EXPECT_EQ(s->depthRenderbuffer, depth);

    // A new rendering size: new target and depth, the same screen buffer, the engine
    // buffers re-initialised in place.
    Build(0, 160, 284);
    EXPECT_EQ(s->systemColorRenderbuffer, system);
    EXPECT_EQ(s->targetWidth, 160u);
    EXPECT_EQ(s->renderingColorBuffer, color);
    EXPECT_EQ(s->renderingColorBuffer->width, 160);
    EXPECT_EQ(s->renderingColorBuffer->glTexture, s->targetColorTexture);
}

TEST_F(GlesSurfaceTest, ExternalScreenResolutionRequestTakesEffectAfterItsNextPresent)
{
    plat::Screen* external = plat::Screen::Connect("ext1", {160, 120}, 1.0f);
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(ShellDisplayCount(), 2);
    int width = 0, height = 0;
    ShellDisplaySystemExtent(external, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    DisplayConnection* display = DisplayManager::Instance().display(external);
    ASSERT_NE(display, nullptr);
    ShellSetDisplayRenderingResolution(external, 80, 60);
    EXPECT_TRUE(display->needRecreateSurface());
    EXPECT_EQ(display->surface()->targetWidth, 160u);
    display->present();
    EXPECT_FALSE(display->needRecreateSurface());
    EXPECT_EQ(display->surface()->targetWidth, 80u);
    EXPECT_EQ(display->requestedRenderingSize().width, 80.0f);
    // The scripts' extent stays the system size.
    ShellDisplaySystemExtent(external, &width, &height);
    EXPECT_EQ(width, 160);

    // The display list has the main screen first; after a disconnect the screen is gone.
    std::vector<const void*> list = SendDisplayListToScripts();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], &plat::Screen::Main());
    EXPECT_TRUE(plat::Screen::Disconnect("ext1"));
    EXPECT_EQ(ShellDisplayCount(), 1);
    EXPECT_FALSE(ShellDisplayAvailable(external));
    EXPECT_EQ(SendDisplayListToScripts().size(), 1u);
}

TEST_F(GlesSurfaceTest, MainScreenResolutionRequestGoesToTheScreenManager)
{
    Build(0, -1, -1);
    ShellSetDisplayRenderingResolution(&plat::Screen::Main(), 320, 568);
    EXPECT_FALSE(main->needRecreateSurface());
    EXPECT_EQ(GetScreenManager().GetPendingWidth(), 320);
    EXPECT_EQ(GetIPhoneScreenState().requestedWidth, 320);
}
} // namespace

namespace
{
using GlesPresentScreenshotTest = GlesSurfaceTest;

// Only the display that takes screenshots answers a pending request at its present: a
// display presented before it (with screenshots off) leaves the request for it.
TEST_F(GlesPresentScreenshotTest, OnlyTheScreenshotDisplayTakesThePendingRequest)
{
    for (int samples : {4, 0})
    {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        VantaDisplaySurfaceGLES* s = Build(samples, 320, 568);
        ASSERT_NE(s, nullptr);
        vanta::test::LogCapture log;
        RequestScreenshot("unused.png", 1);
        s->screenshotEnabled = 0;
        PreparePresentGLES(s);
        EXPECT_TRUE(IsScreenshotPending()) << "a display without screenshots leaves the request";
        s->screenshotEnabled = 1;
        PreparePresentGLES(s);
        EXPECT_FALSE(IsScreenshotPending()) << "the screenshot display answers it";
        ResetScreenshotState();
    }
}

TEST_F(GlesSurfaceTest, TheViewHierarchyHasAWhiteWindowAFullScreenRootAndNoAnimationsUntilTheGameShows)
{
    ASSERT_TRUE(plat::View::AreAnimationsEnabled());
    ViewHandling::Get().createViewHierarchy();
    ASSERT_NE(ViewHandling::Get().window(), nullptr);
    EXPECT_EQ(ViewHandling::Get().window()->GetBackgroundColor(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    ASSERT_NE(ViewHandling::Get().rootViewController(), nullptr);
    EXPECT_TRUE(ViewHandling::Get().rootViewController()->WantsFullScreenLayout());
    EXPECT_FALSE(plat::View::AreAnimationsEnabled());
    ViewHandling::Get().releaseViewHierarchy();
    plat::View::SetAnimationsEnabled(true);
}

// A delegate variant whose hierarchy leaves the root view or the root controller out
// is stopped at once, naming what is missing.
TEST_F(GlesSurfaceTest, AViewHierarchyWithoutItsRootViewOrControllerIsAnAssertion)
{
    class PartialHierarchy : public ViewHandling
    {
    public:
        explicit PartialHierarchy(bool assignView) : m_AssignView(assignView) {}
        void createViewHierarchyImpl() override
        {
            if (m_AssignView)
                m_RootView = m_VantaView;
        }

    private:
        bool m_AssignView;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            PartialHierarchy handling(false);
            std::unique_ptr<plat::View> view = handling.initVantaView();
            handling.createViewHierarchy();
        },
        "VantaAppController\\+ViewHandling.mm:56: createViewHierarchyImpl must assign _rootView");
    EXPECT_DEATH(
        {
            PartialHierarchy handling(true);
            std::unique_ptr<plat::View> view = handling.initVantaView();
            handling.createViewHierarchy();
        },
        "VantaAppController\\+ViewHandling.mm:57: createViewHierarchyImpl must assign _rootController");
    // The delegate's own hierarchy assigns both: the game view and its controller.
    ViewHandling::Get().createViewHierarchy();
    EXPECT_EQ(ViewHandling::Get().rootView(), ViewHandling::Get().vantaView());
    ASSERT_NE(ViewHandling::Get().rootViewController(), nullptr);
    EXPECT_EQ(ViewHandling::Get().rootViewController()->GetView(), ViewHandling::Get().rootView());
    ViewHandling::Get().releaseViewHierarchy();
    plat::View::SetAnimationsEnabled(true);
}

TEST_F(GlesSurfaceTest, TakingTheControllersOrientationTellsTheRenderDelegateBeforeTheViewTurns)
{
    class OrientationRecorder : public RenderPluginDelegateBase
    {
    public:
        OrientationRecorder() { Implements(RenderDelegateMessage::OnOrientationChange); }
        void onOrientationChange(int orientation) override { heard.push_back(orientation); }
        std::vector<int> heard;
    };
    const bool savedReady = ShellAppReady;
    ShellAppReady = false; // no frame to finish first
    VantaAppController controller;
    auto recorder = std::make_shared<OrientationRecorder>();
    controller.setRenderDelegate(recorder);
    plat::ViewController source;
    source.SetInterfaceOrientation(plat::kInterfaceLandscapeLeft);
    const int committed = plat::Transaction::CommittedCount();
    ViewHandling::Get().updateOrientationFromController(&source);
    // Once from the controller's orientation, once more as the game view turns to it.
    EXPECT_EQ(recorder->heard, (std::vector<int>{3, 3}));
    EXPECT_EQ(VantaCurrentOrientation(), 3);
    // The turn and the keyboard's settling are two changes shown each at once.
    EXPECT_EQ(plat::Transaction::CommittedCount(), committed + 2);
    EXPECT_EQ(plat::Transaction::Depth(), 0);
    controller.setRenderDelegate(nullptr);
    ShellAppReady = savedReady;
}

// A screen going away, known to the manager or not.
class DisplayDisconnectTest : public GlesSurfaceTest
{
protected:
    static std::vector<std::string>& ScriptCalls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static void RecordScriptCall(const char* className, const char* methodName)
    {
        ScriptCalls().push_back(std::string(className) + "." + methodName);
    }
    void SetUp() override
    {
        GlesSurfaceTest::SetUp();
        m_SavedInvoke = GetShellHooks().invokeStaticScriptMethod;
        GetShellHooks().invokeStaticScriptMethod = &RecordScriptCall;
        RunDeferredPlatformCallbacks();
        ScriptCalls().clear();
    }
    void TearDown() override
    {
        GetShellHooks().invokeStaticScriptMethod = m_SavedInvoke;
        GlesSurfaceTest::TearDown();
    }

    // Outlives the manager, which keeps the connections of screens that went away.
    plat::Screen m_Tv{"tv", {640.0f, 360.0f}, 1.0f, 1.0f};
    void (*m_SavedInvoke)(const char*, const char*) = nullptr;
};

TEST_F(DisplayDisconnectTest, EveryDisconnectRepublishesTheListAndLeavesTheWindowAlone)
{
    DisplayManager& manager = DisplayManager::Instance();
    // A screen the manager never knew: the list is still sent again.
    manager.screenDidDisconnect(&m_Tv);
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"Display.FireDisplaysUpdated"});

    // A connected screen with its window shown.
    ScriptCalls().clear();
    manager.screenDidConnect(&m_Tv);
    DisplayConnection* tv = manager.display(&m_Tv);
    ASSERT_NE(tv, nullptr);
    tv->createView(true);
    plat::Window* window = tv->window();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->IsHidden());
    RunDeferredPlatformCallbacks();
    ScriptCalls().clear();
    manager.screenDidDisconnect(&m_Tv);
    EXPECT_FALSE(manager.displayAvailable(&m_Tv));
    EXPECT_EQ(manager.displayCount(), 1);
    // The system takes the window off the screen that went; the manager leaves it be.
    EXPECT_FALSE(window->IsHidden());
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"Display.FireDisplaysUpdated"});
}

class AppControllerViewsTest : public GlesSurfaceTest
{
};

TEST_F(AppControllerViewsTest, TheControllerReadsItsViewsFromTheMainDisplayAndTheViewHandling)
{
    VantaAppController controller;
    EXPECT_EQ(controller.mainDisplay(), main);
    plat::Window* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, main->window());
    // Another window is never taken.
    controller.setWindow(nullptr);
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(controller.vantaView(), ViewHandling::Get().vantaView());
    EXPECT_EQ(controller.rootView(), ViewHandling::Get().rootView());
    EXPECT_EQ(controller.rootViewController(), ViewHandling::Get().rootViewController());
    EXPECT_EQ(controller.vantaDisplayLink(), nullptr);
}

TEST(DisplayConnectionModeTest, AConnectionTakesThePreferredModeAndSwitchesOverscanOff)
{
    // A television that starts in its small mode and prefers its large one.
    plat::Screen tv("tv", {640.0f, 360.0f}, 1.0f, 1.0f);
    tv.SetModes({{{640.0f, 360.0f}}, {{1920.0f, 1080.0f}}}, 1, 0);
    ASSERT_EQ(tv.GetCurrentMode().size.width, 640.0f);
    {
        DisplayConnection connection(&tv);
        EXPECT_EQ(tv.GetCurrentMode().size.width, 1920.0f);
        EXPECT_EQ(tv.GetCurrentMode().size.height, 1080.0f);
        EXPECT_EQ(tv.GetOverscanCompensation(), 2);
        EXPECT_EQ(connection.screenSize().width, 1920.0f);
        EXPECT_EQ(connection.screenSize().height, 1080.0f);
    }
    // A screen with its one default mode: the bounds in pixels.
    plat::Screen phone("phone", {320.0f, 568.0f}, 2.0f, 2.0f);
    DisplayConnection connection(&phone);
    EXPECT_EQ(connection.screenSize().width, 640.0f);
    EXPECT_EQ(connection.screenSize().height, 1136.0f);
    EXPECT_EQ(phone.GetOverscanCompensation(), 2);
}
} // namespace
