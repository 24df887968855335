// A label and a button drawn by their styles inside a pushed clip on the OpenGL ES 2 and
// 3 devices over EGL, with the built-in clip shaders and font: the button's background,
// the label's glyphs, and nothing of either outside the clip.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
using namespace gles_scene_test;

class GUIStyleOnGles : public SceneOnGles
{
protected:
    static void SetUpTestSuite() { text_test::StartTextObjectModel(); }
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InitBuiltinTextures();
        auto screen = std::make_unique<ScreenManager>();
        screen->SetScreenSize(static_cast<float>(kSize), static_cast<float>(kSize));
        SetScreenManager(std::move(screen));
        CleanupGUIDispatcher();
        InitGUIDispatcher();
        CleanupGUIStyles();
        ForgetGUIClipTexture();
    }
    void ReleaseDeviceObjects() override
    {
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        if (Texture2D* clip = GetGUIClipTexture())
            DestroyObjectNow(clip);
        ForgetGUIClipTexture();
        CleanupGUIStyles();
        CleanupGUIDispatcher();
        SetScreenManager(nullptr);
        ForgetGUITextureMaterial();
        CleanupBuiltinTextures();
        assets_test::UnloadBuiltinResources();
    }
    // The back buffer pixel under a GUI point (top-left origin).
    Pixel AtGUI(int x, int y) const { return At(x, kSize - 1 - y); }

    vanta::test::TempDir m_Dir;
};

TEST_P(GUIStyleOnGles, ALabelAndAButtonDrawInsideTheirClipOnly)
{
    vanta::test::LogCapture log;
    DrawWithCameraOnBlack(0);

    // The built-in 4 × 4 white texture as the button's background, in the GUI's
    // background colour.
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(white, nullptr);
    ASSERT_EQ(white->GetDataWidth(), 4);
    GUIStyle button;
    button.m_Normal.m_Background.instanceID = white->GetInstanceID();
    button.m_Border = {1, 1, 1, 1};
    GUIStyle label;
    label.m_Normal.m_TextColor = {1, 1, 1, 1};
    label.m_FontSize = 24;

    // One OnGUI repaint: a clip (20, 20, 60, 40); the label at its top, the button below
    // reaching past its right edge.
    IMGUIState& state = GetIMGUIState();
    InputEvent& event = state.CurrentEvent();
    event = InputEvent();
    event.type = InputEvent::kRepaint;
    event.mousePositionX = event.mousePositionY = -100;
    GUIIDList list;
    state.clip.BeginOnGUI(event);
    state.BeginOnGUI(list);
    state.backgroundColor = ColorRGBAf(1, 0, 0, 1);
    state.clip.Push(event, Rectf(20, 20, 60, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    GUIContent text;
    text.m_Text = UTF16String(std::string("HHHHHHHH"));
    GUI::DoLabel(state, Rectf(0, 0, 200, 24), text, label);
    EXPECT_FALSE(GUI::DoButton(state, Rectf(0, 26, 100, 30), GUIContent(), button));
    state.clip.Pop(event);
    state.EndOnGUI();
    state.clip.EndOnGUI(event);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The button's background, inside the clip; black past it and outside.
    EXPECT_TRUE(Near(AtGUI(40, 55), {255, 0, 0, 255}, 3)); // white times the background colour
    EXPECT_TRUE(Near(AtGUI(78, 55), {255, 0, 0, 255}, 3)); // white times the background colour
    for (const auto& [x, y] : {std::pair{82, 55}, {110, 55}, {40, 65}, {10, 30}})
        EXPECT_TRUE(Near(AtGUI(x, y), {0, 0, 0, 255}, 3)) << x << ", " << y;
    // The label's glyphs: light pixels in the clip's top 24 rows, none right of the clip
    // where the text runs on.
    int inside = 0, outside = 0;
    for (int y = 20; y < 44; ++y)
    {
        for (int x = 20; x < 80; ++x)
            inside += AtGUI(x, y)[0] > 128;
        for (int x = 81; x < kSize; ++x)
            outside += AtGUI(x, y)[0] > 16;
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

INSTANTIATE_TEST_SUITE_P(Devices, GUIStyleOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
