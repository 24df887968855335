// The game view: its layer class follows the rendering API, and it is an accessibility
// element that takes touches directly.
#include "Classes/UI/VantaView.h"

#include "Classes/VantaAppController.h"
#include "platform/metal/Metal.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TEST(GameViewTest, TheLayerClassFollowsTheRenderingApi)
{
    const std::string savedRoot = mtl::GetSystemRoot();
    vanta::test::TempDir root;
    std::filesystem::create_directories(root / "System/Library/Frameworks/QuartzCore.framework");
    mtl::SetSystemRoot(root.Path());
    VantaRenderingView::ResetLayerClassForTests();
    EXPECT_EQ(VantaRenderingView::layerClass(), nullptr) << "nil until the API is known";
    const struct
    {
        int api;
        const char* layerClass; // null: nil
        bool glLayer;
    } cases[] = {
        {apiOpenGLES2, "CAEAGLLayer", true},
        {apiOpenGLES3, "CAEAGLLayer", true},
        {apiMetal, "CAMetalLayer", false},
        {kRenderingApiNone, nullptr, false},
        {7, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.api);
        VantaRenderingView::InitializeForAPI(c.api);
        const char* name = VantaRenderingView::layerClass();
        if (c.layerClass)
        {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.layerClass);
        }
        else
            EXPECT_EQ(name, nullptr);
        VantaView view({320.0f, 568.0f});
        EXPECT_EQ(view.GetLayer() != nullptr, c.glLayer);
        EXPECT_EQ(view.GetMetalLayer() != nullptr, c.api == apiMetal);
        mtl::DrainAutoreleasePool();
    }
    // Under Metal the game view's layer gives its drawables to be read back, and its
    // drawable size follows the view's pixel size.
    const int savedApi = VantaSelectedRenderingAPI();
    SetSelectedRenderingAPIForTests(apiMetal);
    VantaRenderingView::InitializeForAPI(apiMetal);
    {
        VantaView view({320.0f, 568.0f}, 2.0f);
        ASSERT_NE(view.GetMetalLayer(), nullptr);
        EXPECT_FALSE(view.GetMetalLayer()->framebufferOnly());
        EXPECT_EQ(view.GetMetalLayer()->drawableWidth(), 640u);
        EXPECT_EQ(view.GetMetalLayer()->drawableHeight(), 1136u);
        view.SetBounds({568.0f, 320.0f});
        view.layoutSubviews();
        EXPECT_EQ(view.GetMetalLayer()->drawableWidth(), 1136u);
        EXPECT_EQ(view.GetMetalLayer()->drawableHeight(), 640u);
    }
    SetSelectedRenderingAPIForTests(savedApi);
    mtl::DrainAutoreleasePool();
    // The Metal layer class is looked up at each call: none without the framework.
    VantaRenderingView::InitializeForAPI(apiMetal);
    mtl::SetSystemRoot(root.Path() + "/elsewhere");
    EXPECT_EQ(VantaRenderingView::layerClass(), nullptr);
    mtl::DrainAutoreleasePool();
    mtl::SetSystemRoot(savedRoot);
    VantaRenderingView::ResetLayerClassForTests();
}

TEST(GameViewTest, TheGameViewIsADirectInteractionAccessibilityElement)
{
    VantaView view({320.0f, 568.0f}, 2.0f);
    EXPECT_TRUE(view.IsAccessibilityElement());
    EXPECT_EQ(view.GetAccessibilityTraits(), plat::kAccessibilityTraitAllowsDirectInteraction);
    EXPECT_TRUE(view.IsMultipleTouchEnabled());
    EXPECT_TRUE(view.IsExclusiveTouch());
    // The plain initialiser takes the scale 1.
    EXPECT_EQ(VantaView({10.0f, 10.0f}).GetContentScaleFactor(), 1.0f);
}
} // namespace
