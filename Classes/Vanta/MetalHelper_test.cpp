/*
 * Drives a display's Metal surface code through whole frames on a recording Metal device and
 * checks the textures, layers, drawables and frame counters that result. The fixture sets up a
 * device profile, a temporary system root with framework folders, the main display's view and a
 * current Metal GfxDevice. Tests build a surface through Build or recreateSurface, and some then
 * run a frame with RunFrame and read colours back with MainPixel. The selection tests do without
 * the fixture and arrange the global state they need themselves. Profile, screens, hooks and Metal
 * state are process-wide, so a test has to put back what it changed.
 */
#include "Classes/Vanta/MetalHelper.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/HardwareStats.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/VantaAppController.h"
#include "plat/compositor.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The main screen is 320 x 568 points at scale 2 (640 x 1136 pixels), portrait, on a
// profile with Metal; the device is the recording Metal device.
class MetalSurfaceTest : public ::testing::Test
{
protected:
    // The order matters. The profile with Metal on and the Metal.framework folder must both be in
    // place before CreateMetalDevice, which fails when either is absent. The GfxDevice is made
    // current before any test body builds a surface. A failed ASSERT here ends SetUp and skips the
    // test body, but gtest still runs TearDown, which then deletes a device pointer that is still
    // null.
    void SetUp() override
    {
        mtl::ResetForTests();
        ResetMetalFrameStateForTests();
        ResetMetalFrameCounterForTests();
        // These four globals are copied before the lines below change them, so TearDown can hand
        // the next suite the values it would have seen without this one.
        m_SavedProfile = plat::CurrentProfile();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedHooks = GetGfxShellHooks();
        m_SavedApi = VantaSelectedRenderingAPI();
        plat::DeviceProfile profile = m_SavedProfile;
        profile.metal = true;
        profile.mainScreen = {320, 568, 2.0f, 2.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        plat::Compositor::Get().Reset();
        plat::Compositor::Get().SetScriptCaptures(true);
        std::filesystem::create_directories(m_Root / "System/Library/Frameworks/Metal.framework");
        std::filesystem::create_directories(m_Root / "System/Library/Frameworks/QuartzCore.framework");
        mtl::SetSystemRoot(m_Root.Path());
        ComputeSystemVersionFlags("8.2");
        ASSERT_TRUE(CreateMetalDevice());
        SetSelectedRenderingAPIForTests(apiMetal);
        InstallMetalDeviceHooks();
        InitRenderingMTL();
        CreateIPhoneScreenManager();
        // The screen state is process-wide; assigning a default value drops whatever an earlier
        // test left in it.
        GetIPhoneScreenState() = IPhoneScreenState();
        main = DisplayManager::Instance().mainDisplay();
        main->createView(true);
        device = CreateRealGfxDevice(kGfxRendererMetal);
        ASSERT_NE(device, nullptr);
        SetCurrentGfxDevice(device);
    }

    // Undoes SetUp from the users down to what they use: the displays with their surfaces go
    // before the GfxDevice, and the GfxDevice before the Metal device. The current-device pointer
    // is cleared ahead of the delete so that it never points at a destroyed object. The saved
    // globals come back after the objects that were built under the changed ones are gone.
    void TearDown() override
    {
        DisplayManager::Destroy();
        SetCurrentGfxDevice(nullptr);
        delete device;
        ViewHandling::Get().Reset();
        mtl::ResetForTests();
        ResetMetalFrameStateForTests();
        ReleaseMetalDevice();
        mtl::SetSystemRoot("");
        SetSelectedRenderingAPIForTests(m_SavedApi);
        GetGfxShellHooks() = m_SavedHooks;
        GetGraphicsCaps() = m_SavedCaps;
        plat::Compositor::Get().Reset();
        plat::Screen::Reset();
        plat::SetCurrentProfile(m_SavedProfile);
        mtl::DrainAutoreleasePool();
    }

    // Rebuilds the main display's surface and, when there is one, makes its colour and depth pair
    // the engine's back buffer, which a Clear in RunFrame needs as its destination. A width and
    // height of 0 give the system size: Build(0, 0, 0) yields 640 x 1136 and no separate target.
    // Returns null when the display has no Metal surface, so callers assert on it before use.
    VantaDisplaySurfaceMTL* Build(int samples, int width, int height)
    {
        RenderingSurfaceParams params;
        params.sampleCount = samples;
        params.renderWidth = width;
        params.renderHeight = height;
        main->recreateSurface(params);
        VantaDisplaySurfaceMTL* s = main->surfaceMTL();
        if (s)
            AttachEngineBackBufferMTL(s->renderingColorBuffer, s->renderingDepthBuffer);
        return s;
    }

    // One frame as the shell runs it: the main display's frame, the engine's clear, the
    // present and the teardown. The command buffer is committed by the teardown.
    void RunFrame(const float color[4])
    {
        // The calls must keep this order. The frame is numbered before the engine begins it, the
        // clear has to lie between BeginFrame and EndFrame, and the present must come before the
        // teardown, because the teardown hands over the command buffer that carries the work.
        DisplayManager::Instance().prepareFrameRendering();
        device->BeginFrame();
        device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
        device->EndFrame();
        device->PresentFrame();
        DisplayManager::Instance().present();
        DisplayManager::Instance().teardownRendering();
        // Completion reports arrive on another thread, so the wait is what lets a test compare the
        // completed frame number right after RunFrame. With completions held it returns while the
        // held frame is still unreported.
        mtl::WaitForCompletions();
    }

    // Points at the four bytes of one pixel, in the order red, green, blue, alpha. Rows are
    // tightly packed: in a frame 640 wide, pixel (10, 10) starts at byte (10 * 640 + 10) * 4 =
    // 25640. The coordinates are not checked, so they must lie inside the frame.
    const uint8_t* MainPixel(int x, int y)
    {
        const plat::Image& frame = plat::Compositor::Get().MainFrame();
        return frame.rgba.data() + (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    }

    vanta::test::TempDir m_Root;
    DisplayConnection* main = nullptr;
    GfxDevice* device = nullptr;

private:
    plat::DeviceProfile m_SavedProfile;
    GraphicsCaps m_SavedCaps;
    GfxShellHooks m_SavedHooks;
    int m_SavedApi = 0;
};

// The downcast is unchecked. It holds for surfaces made by the Metal functions, so use it on a
// display's buffers only while Metal is the selected API.
RenderSurfaceMetal* Metal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// The cheapest layout: with the rendering size equal to the system size and no samples, no
// intermediate colour texture is needed. The absence of both target textures and of the separate
// system pair proves that the clear went straight to the drawable.
TEST_F(MetalSurfaceTest, AtSystemSizeWithoutSamplesTheEngineDrawsIntoTheDrawable)
{
    VantaDisplaySurfaceMTL* s = Build(0, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->systemWidth, 640u);
    EXPECT_EQ(s->systemHeight, 1136u);
    EXPECT_EQ(s->colorFormat, uint32_t(mtl::PixelFormatBGRA8Unorm));
    EXPECT_FALSE(s->targetColorTexture);
    EXPECT_FALSE(s->targetAAColorTexture);
    ASSERT_TRUE(s->depthTexture && s->stencilTexture);
    EXPECT_EQ(s->depthTexture->pixelFormat(), uint32_t(mtl::PixelFormatDepth32Float));
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_EQ(s->systemDepthBuffer, nullptr);
    // Metal limits the textures of a framebuffer-only layer to use as render attachments, so this
    // flag decides what else may be done with the drawable.
    EXPECT_FALSE(s->layer->framebufferOnly());
    EXPECT_EQ(s->layer->drawableWidth(), 640u);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    RunFrame(green);
    EXPECT_EQ(s->layer->presentedCount(), 1u);
    EXPECT_FALSE(s->drawable) << "the drawable is held only inside a frame";
    const uint8_t* corner = MainPixel(0, 0);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 0);
    EXPECT_EQ(corner[3], 255);
}

// Four samples at system size need a multisample texture but no single-sample target, since the
// drawable itself can receive the resolve. Depth has to carry the same sample count, because Metal
// requires the attachments of a render pass to agree on it.
TEST_F(MetalSurfaceTest, MultisamplingWithoutATargetResolvesIntoTheDrawable)
{
    VantaDisplaySurfaceMTL* s = Build(4, 0, 0);
    ASSERT_TRUE(s->targetAAColorTexture);
    EXPECT_EQ(s->targetAAColorTexture->sampleCount(), 4u);
    EXPECT_EQ(s->targetAAColorTexture->label(), "targetAAColorRT");
    EXPECT_FALSE(s->targetColorTexture);
    EXPECT_EQ(s->depthTexture->sampleCount(), 4u);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    RunFrame(blue);
    // The engine's surface is the multisample texture; its resolve texture was the drawable's.
    EXPECT_EQ(Metal(s->renderingColorBuffer)->texture, s->targetAAColorTexture);
    const uint8_t* corner = MainPixel(10, 10);
    EXPECT_EQ(corner[2], 255);
    EXPECT_EQ(corner[0], 0);
}

// Rendering at half size in each direction, 320 x 568 against 640 x 1136, takes both stages: the
// samples resolve into the target, and the present stretches the target onto the drawable. The
// stretch needs a render surface of its own over the drawable, hence the system colour and depth
// pair that the direct layouts do without.
TEST_F(MetalSurfaceTest, MultisamplingWithATargetResolvesIntoTheTargetThatIsStretchedAtPresent)
{
    VantaDisplaySurfaceMTL* s = Build(4, 320, 568);
    ASSERT_TRUE(s->targetColorTexture && s->targetAAColorTexture);
    EXPECT_EQ(s->targetColorTexture->width(), 320u);
    EXPECT_EQ(s->targetColorTexture->label(), "targetColorRT");
    ASSERT_NE(s->systemColorBuffer, nullptr);
    ASSERT_NE(s->systemDepthBuffer, nullptr);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    RunFrame(red);
    // One row of 320 pixels at 4 bytes each, 1280 bytes, is enough to see the clear colour. The
    // texture stores blue first, so red is byte 2 here, whereas in MainPixel it is byte 0.
    std::vector<uint8_t> target(320 * 4);
    ASSERT_TRUE(s->targetColorTexture->getBytes(target.data(), 320 * 4, mtl::MakeRegion(0, 0, 320, 1), 0));
    EXPECT_EQ(target[2], 255) << "the resolve reached the target";
    // The stretch onto the drawable is a draw, which leaves no pixels: the drawable shows
    // the black the present's clear left.
    const uint8_t* corner = MainPixel(0, 0);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 0);
}

// An empty derived fixture gives these tests a suite name of their own while reusing SetUp and
// TearDown. Tests written with TEST_F for the base are not run again for it.
class MetalDepthRebuildTest : public MetalSurfaceTest
{
};

// The shared depth buffer is remade when the rendering size, the samples or the depth
// flag change, and kept when only the texture cache changes.
TEST_F(MetalDepthRebuildTest, TheDepthBufferFollowsSizeSamplesAndTheDepthFlagOnly)
{
    // The flag is a global that the fixture does not save, so the test restores it itself.
    const bool savedModernUI = ShellModernUIFlag;
    ShellModernUIFlag = true;
    RenderingSurfaceParams params;
    params.renderWidth = 320;
    params.renderHeight = 480;
    main->recreateSurface(params);
    VantaDisplaySurfaceMTL* s = main->surfaceMTL();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->depthTexture);
    // Holding a reference, not a bare pointer, keeps the old texture alive through the next
    // rebuild. A new texture therefore cannot be given the same address, and comparing pointers
    // reliably tells a remade buffer from a kept one.
    mtl::Ref<mtl::Texture> held = s->depthTexture;

    // The change is a plain function pointer, so the lambdas in the table must not capture
    // anything; they work on the parameters passed to them.
    struct Step
    {
        const char* what;
        void (*change)(RenderingSurfaceParams&);
        bool remade;
    };
    // The steps build on each other: params is never reset, so each step is judged against the
    // surface the previous one left. By the last step the width is already 160 and only the sample
    // count differs. Moving or inserting a step changes what the later ones compare with.
    const Step steps[] = {
        {"nothing changes", [](RenderingSurfaceParams&) {}, false},
        {"the texture cache alone", [](RenderingSurfaceParams& p) { p.useTextureCache = true; }, false},
        {"the texture cache back", [](RenderingSurfaceParams& p) { p.useTextureCache = false; }, false},
        {"the 32-bit colour flag alone", [](RenderingSurfaceParams& p) { p.use32BitColor = !p.use32BitColor; }, false},
        {"the depth flag", [](RenderingSurfaceParams& p) { p.use24BitDepth = !p.use24BitDepth; }, true},
        {"the rendering size", [](RenderingSurfaceParams& p) { p.renderWidth = 160; }, true},
        {"the samples", [](RenderingSurfaceParams& p) { p.sampleCount = 4; }, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change(params);
        main->recreateSurface(params);
        ASSERT_TRUE(s->depthTexture);
        // One comparison covers both directions: a buffer that was kept when it had to be remade
        // fails, and so does one remade without cause.
        EXPECT_EQ(s->depthTexture.get() != held.get(), step.remade);
        EXPECT_EQ(s->depthTexture->width(), s->targetWidth);
        // The reference moves on to the current texture, so a rebuild in one step is not counted
        // again in the next.
        held = s->depthTexture;
    }
    ShellModernUIFlag = savedModernUI;
}

class MetalScreenSizeTest : public MetalSurfaceTest
{
};

// A view whose bounds times the scale is not a whole number of pixels: the system and
// target sizes are the product truncated, as the game view's surface size is.
TEST_F(MetalScreenSizeTest, APartPixelProductIsTruncated)
{
    // At scale 2 these bounds give 640.5 x 1135.5 pixels. Truncation yields 640 x 1135, while
    // rounding to nearest would yield 641 x 1136, so the expected values tell the two apart on
    // both axes. The screen size itself keeps its fraction.
    main->view()->SetBounds({320.25f, 567.75f});
    RenderingSurfaceParams params;
    main->recreateSurface(params);
    VantaDisplaySurfaceMTL* s = main->surfaceMTL();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(main->screenSize().width, 640.5f);
    EXPECT_EQ(s->systemWidth, 640u);
    EXPECT_EQ(s->systemHeight, 1135u);
    EXPECT_EQ(s->targetWidth, 640u);
    EXPECT_EQ(s->targetHeight, 1135u);
}

class MetalTextureCacheTargetTest : public MetalSurfaceTest
{
};

// The texture cache forces a target even where the sizes alone would not call for one, and turning
// it off must remove the target together with the cache objects. A target left behind would still
// refer to a texture of the dropped cache.
TEST_F(MetalTextureCacheTargetTest, ATextureCacheGivesTheTargetAtSystemSizeAndGoesWithIt)
{
    const bool savedModernUI = ShellModernUIFlag;
    ShellModernUIFlag = true;
    RenderingSurfaceParams params;
    params.useTextureCache = true;
    main->recreateSurface(params);
    VantaDisplaySurfaceMTL* s = main->surfaceMTL();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->useTextureCache, 1);
    ASSERT_TRUE(s->textureCache);
    ASSERT_TRUE(s->textureCacheTexture);
    ASSERT_TRUE(s->textureCachePixelBuffer);
    // A target exists although the rendering size is the system size: the cache's texture.
    ASSERT_TRUE(s->targetColorTexture);
    // Comparing addresses shows that the target is the cache's own texture, not a second one of
    // the same size.
    EXPECT_EQ(s->targetColorTexture.get(), GetMetalTextureFromCVTextureCache(s->textureCacheTexture));
    EXPECT_EQ(s->targetColorTexture->label(), "targetColorRT");
    EXPECT_EQ(s->targetColorTexture->width(), s->systemWidth);
    ASSERT_NE(s->systemColorBuffer, nullptr);

    // Leaving the cache alone rebuilds the target: no target at system size, no cache.
    params.useTextureCache = false;
    main->recreateSurface(params);
    EXPECT_EQ(s->useTextureCache, 0);
    EXPECT_FALSE(s->textureCache);
    EXPECT_FALSE(s->textureCacheTexture);
    EXPECT_FALSE(s->textureCachePixelBuffer);
    EXPECT_FALSE(s->targetColorTexture);
    ShellModernUIFlag = savedModernUI;
}

// Asking for the extent of a display that has no surface yet builds one, and doing so in the
// middle of a frame disturbs the main display. The test checks that the main display afterwards
// has a drawable again and is once more what the engine draws into.
TEST_F(MetalTextureCacheTargetTest, AnExternalDisplayBuiltMidFrameGivesTheMainDisplayItsFrameBack)
{
    VantaDisplaySurfaceMTL* s = Build(0, 0, 0);
    ASSERT_NE(s, nullptr);
    plat::Screen* external = plat::Screen::Connect("ext1", {160, 120}, 1.0f);
    ASSERT_NE(external, nullptr);
    DisplayManager::Instance().prepareFrameRendering();
    // This is what acquires the main display's drawable; without an open frame there would be
    // nothing for the external display's build to interrupt.
    StartFrameRenderingOnDisplays();
    ASSERT_TRUE(s->drawable);
    const mtl::Drawable* before = s->drawable.get();
    int width = 0, height = 0;
    // Both a query and a trigger: the first call for this screen creates its surface. At scale 1
    // the 160 x 120 points are also 160 x 120 pixels.
    ShellDisplaySystemExtent(external, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    // The main display took a new drawable and its pair is the engine's back buffer again.
    ASSERT_TRUE(s->drawable);
    EXPECT_NE(s->drawable.get(), before);
    EXPECT_EQ(Metal(s->renderingColorBuffer)->texture.get(), s->systemColorTexture.get());
    // The frame opened above has to be closed and its completion awaited before the external
    // screen is disconnected, so that no frame is left open for the fixture's TearDown.
    DisplayManager::Instance().teardownRendering();
    mtl::WaitForCompletions();
    plat::Screen::Disconnect("ext1");
}

class MetalDisplayReadyTest : public MetalTextureCacheTargetTest
{
};

// The counterpart of the mid-frame build: once the external display's record has a layer, a second
// extent query must leave it and the main display's drawable alone.
TEST_F(MetalDisplayReadyTest, ADisplayWhoseRecordHasItsLayerIsNotBuiltAgain)
{
    VantaDisplaySurfaceMTL* s = Build(0, 0, 0);
    ASSERT_NE(s, nullptr);
    plat::Screen* external = plat::Screen::Connect("ext1", {160, 120}, 1.0f);
    ASSERT_NE(external, nullptr);
    DisplayManager::Instance().prepareFrameRendering();
    StartFrameRenderingOnDisplays();
    int width = 0, height = 0;
    ShellDisplaySystemExtent(external, &width, &height);
    // The first query has created the connection, so it can now be looked up by its screen.
    DisplayConnection* connection = DisplayManager::Instance().display(external);
    ASSERT_NE(connection, nullptr);
    VantaDisplaySurfaceMTL* record = connection->surfaceMTL();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->layer);
    // The record counts as built by its layer alone: a record whose surfaces carry no
    // pixel format yet is not rebuilt, and the main display keeps its drawable.
    record->colorFormat = 0;
    const mtl::Drawable* before = s->drawable.get();
    ShellDisplaySystemExtent(external, &width, &height);
    EXPECT_EQ(record->colorFormat, 0u);
    EXPECT_EQ(s->drawable.get(), before);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    DisplayManager::Instance().teardownRendering();
    mtl::WaitForCompletions();
    plat::Screen::Disconnect("ext1");
}

// Two counters are compared: the one raised when a frame is prepared and the one raised when its
// completion is reported. SetUp put the first back to 0, so one frame brings both to 1. Holding
// the completions then makes them differ, 2 prepared against 1 completed, until the hold is
// released.
TEST_F(MetalSurfaceTest, TheTeardownReportsTheFrameCounterAsCompleted)
{
    Build(0, 0, 0);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RunFrame(white);
    EXPECT_EQ(GetMetalFrameCounter(), 1);
    EXPECT_EQ(GetCompletedFrameMetal(), 1);
    mtl::HoldCompletions(true);
    RunFrame(white);
    EXPECT_EQ(GetMetalFrameCounter(), 2);
    EXPECT_EQ(GetCompletedFrameMetal(), 1) << "held: frame 2 is still on the GPU";
    mtl::HoldCompletions(false);
    mtl::WaitForCompletions();
    EXPECT_EQ(GetCompletedFrameMetal(), 2);
    EXPECT_EQ(GetCurrentCommandBuffer(), nullptr) << "the teardown took the command buffer";
}

// The report takes no arguments and reads process-wide state, so it depends on the device and
// capabilities that SetUp put in place.
TEST_F(MetalSurfaceTest, TheHardwareReportNamesTheMetalDevice)
{
    const HardwareReportValues values = GatherHardwareReportValues();
    EXPECT_EQ(values.gfxName, "Recording Metal Device");
    EXPECT_EQ(values.gfxVendor, "Apple");
    EXPECT_EQ(values.gfxVersion, "Metal");
    EXPECT_EQ(values.gfxDriver, "Metal");
    EXPECT_EQ(values.vramMB, 128);
    EXPECT_TRUE(values.hasDepthTextures);
    EXPECT_TRUE(values.hasShadowSamplers);
}

// Walks through three outcomes in turn: no framework folder, so no bundle at all; a folder but no
// device, so a bundle that exists and is unloaded again; and both present, so a loaded bundle and
// a device. The steps share one root and must stay in this order, because the folder is added
// between the first and the second.
TEST(MetalSelectionTest, WithoutTheFrameworkOrTheDeviceTheCandidateFailsAndTheBundleIsUnloaded)
{
    vanta::test::TempDir root;
    mtl::SetSystemRoot(root.Path());
    const plat::DeviceProfile saved = plat::CurrentProfile();
    EXPECT_FALSE(CreateMetalDevice()) << "no framework folder (a system before 8.0)";
    EXPECT_EQ(GetMetalFrameworkBundle(), nullptr);
    std::filesystem::create_directories(root / "System/Library/Frameworks/Metal.framework");
    plat::DeviceProfile profile = saved;
    profile.metal = false;
    plat::SetCurrentProfile(profile);
    EXPECT_FALSE(CreateMetalDevice());
    ASSERT_NE(GetMetalFrameworkBundle(), nullptr);
    EXPECT_FALSE(GetMetalFrameworkBundle()->isLoaded()) << "unloaded without a device";
    EXPECT_EQ(GetMetalDevice(), nullptr);
    profile.metal = true;
    plat::SetCurrentProfile(profile);
    EXPECT_TRUE(CreateMetalDevice());
    EXPECT_TRUE(GetMetalFrameworkBundle()->isLoaded());
    EXPECT_EQ(GetMetalDevice()->name(), "Recording Metal Device");
    // Without the fixture there is no TearDown to rely on: the device, the profile and the root
    // are put back by hand.
    ReleaseMetalDevice();
    plat::SetCurrentProfile(saved);
    mtl::SetSystemRoot("");
    mtl::DrainAutoreleasePool();
}
} // namespace

namespace
{
// Both probes are fakes that log what they were asked. The Metal probe fails and the other one
// accepts whatever it is given, so a result of none under the lower bound can only mean that the
// fallback was not asked. With the bound lifted, the same probes give Metal first and then OpenGL
// ES 3.
TEST(MetalSelectionTest, TheLowerBoundTriesMetalAlone)
{
    ComputeSystemVersionFlags("8.1");
    SetRenderingApiLowerBound(apiMetal);
    std::vector<int> tried;
    RenderingProbes probes{[&tried] {
                               tried.push_back(apiMetal);
                               return false;
                           },
                           [&tried](int api) {
                               tried.push_back(api);
                               return true;
                           }};
    EXPECT_EQ(ChooseRenderingApi(probes), kRenderingApiNone);
    EXPECT_EQ(tried, std::vector<int>{apiMetal});
    // -1 removes the bound. It also leaves the process-wide setting unbounded for the tests that
    // follow.
    SetRenderingApiLowerBound(-1);
    tried.clear();
    EXPECT_EQ(ChooseRenderingApi(probes), apiOpenGLES3);
    EXPECT_EQ(tried, (std::vector<int>{apiMetal, apiOpenGLES3}));
}
} // namespace

namespace
{
// The Metal probe is the real CreateMetalDevice, and folder and profile are ready for it to
// succeed. A missing bundle therefore shows that the bound kept the probe from being called, and
// the second choice, with the bound lifted, shows that Metal was available all along.
TEST(MetalSelectionTest, AnUpperBoundBelowMetalLoadsNoFramework)
{
    vanta::test::TempDir root;
    std::filesystem::create_directories(root / "System/Library/Frameworks/Metal.framework");
    mtl::SetSystemRoot(root.Path());
    const plat::DeviceProfile saved = plat::CurrentProfile();
    plat::DeviceProfile profile = saved;
    profile.metal = true;
    plat::SetCurrentProfile(profile);
    ComputeSystemVersionFlags("8.1");
    // A bundle left over from an earlier test would spoil the null check below.
    ReleaseMetalDevice();
    // The same bound as the player setting targetIOSGraphics 3.
    SetRenderingApiUpperBound(3);
    RenderingProbes probes{[] { return CreateMetalDevice(); }, [](int) { return true; }};
    EXPECT_EQ(ChooseRenderingApi(probes), apiOpenGLES3);
    EXPECT_EQ(GetMetalFrameworkBundle(), nullptr);
    SetRenderingApiUpperBound(-1);
    EXPECT_EQ(ChooseRenderingApi(probes), apiMetal);
    ReleaseMetalDevice();
    plat::SetCurrentProfile(saved);
    mtl::SetSystemRoot("");
    mtl::DrainAutoreleasePool();
}
} // namespace

namespace
{
// Under Metal the game view's layer class is the Metal one: the main display draws into
// the game view's own layer.
class MetalGameViewLayerTest : public MetalSurfaceTest
{
};

TEST_F(MetalGameViewLayerTest, TheMainDisplayDrawsIntoTheGameViewsOwnLayer)
{
    // SetUp has already built a main display whose view was made before the layer class was chosen
    // for Metal. It has to be destroyed and created again after InitializeForAPI, and main must be
    // fetched anew because the old pointer died with the manager.
    DisplayManager::Destroy();
    ViewHandling::Get().Reset();
    VantaRenderingView::InitializeForAPI(apiMetal);
    main = DisplayManager::Instance().mainDisplay();
    main->createView(true);
    auto* view = dynamic_cast<VantaRenderingView*>(main->view());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetMetalLayer(), nullptr);
    EXPECT_EQ(view->GetLayer(), nullptr) << "no GL layer under Metal";
    EXPECT_FALSE(view->GetMetalLayer()->framebufferOnly());
    // Giving the system size explicitly amounts to no scaling, so the frame goes into the layer's
    // drawable directly.
    VantaDisplaySurfaceMTL* s = Build(0, 640, 1136);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->layer.get(), view->GetMetalLayer());
    EXPECT_EQ(view->GetMetalLayer()->screen(), &plat::Screen::Main());
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    RunFrame(red);
    EXPECT_EQ(view->GetMetalLayer()->presentedCount(), 1u);
    // The layer class is a process-wide choice that the fixture's TearDown does not undo.
    VantaRenderingView::ResetLayerClassForTests();
}
} // namespace
