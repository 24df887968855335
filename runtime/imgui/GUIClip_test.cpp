/*
 * Checks the clip stack in two groups. The plain tests need no device: they push, pop and set
 * matrices on a GUIClipState and read back the event's mouse, the stored clips and the logged
 * messages. The fixture tests add a recording device and a 400 x 300 screen, then check what a
 * repaint sends to the device and what the clip texture holds.
 */
#include "runtime/imgui/GUIClip.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using vanta::test::LogCapture;

// The deltas keep their defaults; tests that need one set it afterwards.
InputEvent MouseDownAt(float x, float y)
{
    InputEvent event;
    event.type = InputEvent::kMouseDown;
    event.mousePositionX = x;
    event.mousePositionY = y;
    return event;
}

// Whole lists are compared, so a surplus message, a missing one or a changed order fails the test.
std::vector<std::string> Texts(const LogCapture& log)
{
    std::vector<std::string> texts;
    for (const auto& message : log.Messages())
        texts.push_back(message.text);
    return texts;
}

TEST(GUIClip, AGroupReadsTheMouseInItsOwnCoordinatesUntilItEnds)
{
    GUIClipState clip;
    InputEvent event = MouseDownAt(110.0f, 60.0f);
    clip.BeginOnGUI(event);
    EXPECT_EQ(event.mousePositionX, 110.0f);
    clip.Push(event, Rectf(100.0f, 50.0f, 200.0f, 80.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    // 110 - 100 = 10, and 60 - 50 = 10 for y.
    EXPECT_EQ(event.mousePositionX, 10.0f);
    EXPECT_EQ(event.mousePositionY, 10.0f);
    EXPECT_TRUE(clip.IsMouseInside());
    EXPECT_EQ(clip.GetVisibleRect(), Rectf(0.0f, 0.0f, 200.0f, 80.0f));
    clip.Pop(event);
    // Pop works the mouse out again from the stored position, so the group leaves no trace in the
    // event.
    EXPECT_EQ(event.mousePositionX, 110.0f);
    EXPECT_EQ(event.mousePositionY, 60.0f);
    clip.EndOnGUI(event);
    EXPECT_EQ(clip.GetCount(), 0);
    EXPECT_EQ(event.mousePositionX, 110.0f);
}

TEST(GUIClip, CutsMoveTheScrollOffsetAndSizesNeverGoNegative)
{
    struct Case
    {
        const char* what;
        Rectf parent; // none when width is 0
        Rectf child;
        Rectf physical;
        Vector2f scroll;
    };
    // In the third row the child starts at 100 + 300 = 400 and the parent ends at 300, so the
    // width is 0 and x stays 400. In the fourth the top is 100 - 80 = 20, is cut to 100 and leaves
    // a scroll offset of -80; the bottom, 20 + 20 = 40, lies above it, so the height is 0.
    const Case cases[] = {
        {"x -30 in the top clip: no cut", Rectf(0, 0, 0, 0), Rectf(-30, 0, 50, 20), Rectf(-30, 0, 50, 20),
         Vector2f(0, 0)},
        {"x -30 in a parent at x 100: cut, scroll offset reduced by 30", Rectf(100, 0, 200, 100),
         Rectf(-30, 10, 50, 20), Rectf(100, 10, 20, 20), Vector2f(-30, 0)},
        {"wholly right of the parent: width 0", Rectf(100, 0, 200, 100), Rectf(300, 0, 50, 20), Rectf(400, 0, 0, 20),
         Vector2f(0, 0)},
        {"wholly above the parent: height 0", Rectf(0, 100, 200, 100), Rectf(0, -80, 50, 20), Rectf(0, 100, 50, 0),
         Vector2f(0, -80)},
    };
    for (const Case& c : cases)
    {
        GUIClipState clip;
        InputEvent event = MouseDownAt(0, 0);
        clip.BeginOnGUI(event);
        // Without a parent the child goes straight into the top clip, whose left edge at -10000 is
        // far from cutting x -30.
        if (c.parent.width > 0)
            clip.Push(event, c.parent, Vector2f(0, 0), Vector2f(0, 0), false);
        clip.Push(event, c.child, Vector2f(0, 0), Vector2f(0, 0), false);
        const GUIClip& inner = clip.GetClip(clip.GetCount() - 1);
        EXPECT_EQ(inner.physicalRect, c.physical) << c.what;
        EXPECT_EQ(inner.scrollOffset, c.scroll) << c.what;
        // The asked-for rectangle is kept uncut.
        EXPECT_EQ(inner.rect, c.child) << c.what;
    }
    // The cut keeps the contents where they were on screen: local (30, 0) of the cut
    // group is GUI x 100, as it would have been without the cut.
    GUIClipState clip;
    InputEvent event = MouseDownAt(100.0f, 10.0f);
    clip.BeginOnGUI(event);
    clip.Push(event, Rectf(100, 0, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Push(event, Rectf(-30, 0, 50, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(event.mousePositionX, 30.0f);
    EXPECT_EQ(event.mousePositionY, 10.0f);
}

TEST(GUIClip, MisuseIsLoggedAndChangesNothing)
{
    LogCapture log;
    GUIClipState clip;
    InputEvent event = MouseDownAt(5, 5);
    // Before BeginOnGUI there is not even a top clip to push into.
    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetCount(), 0);
    clip.BeginOnGUI(event);
    // The top clip is the one left, and Pop must not remove it.
    clip.Pop(event);
    EXPECT_EQ(clip.GetCount(), 1);
    Matrix4x4f singular;
    // A scale of 0 on z leaves x and y alone but makes the matrix singular, so it has no inverse.
    singular.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
    clip.SetMatrix(event, singular);
    // Still the identity's 1; the refused matrix has 0 here.
    EXPECT_EQ(clip.GetMatrix().Get(2, 2), 1.0f);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "GUIClip pushing empty stack not allowed.",
                              "Invalid GUIClip stack popping",
                              "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                              "you scale by 0 on Z-axis?",
                          }));
}

TEST(GUIClip, AnUnbalancedPushIsReportedOnlyForAnEventNobodyUsed)
{
    for (int type : {InputEvent::kMouseDown, InputEvent::kUsed, InputEvent::kIgnore})
    {
        // A fresh capture for each type, so messages do not carry over.
        LogCapture log;
        GUIClipState clip;
        InputEvent event = MouseDownAt(5, 5);
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        // Changed after the push, so EndOnGUI is the first to see the new type.
        event.type = type;
        clip.EndOnGUI(event);
        const std::vector<std::string> expected =
            type == InputEvent::kMouseDown
                ? std::vector<std::string>{"GUI Error: You are pushing more GUIClips than you are popping. Make sure "
                                           "they are balanced)"}
                : std::vector<std::string>{};
        EXPECT_EQ(Texts(log), expected) << type;
        // The next OnGUI starts from the top clip again.
        clip.BeginOnGUI(event);
        // Two clips were open and EndOnGUI removed one. Had BeginOnGUI not cleared the stack,
        // there would be 2 now.
        EXPECT_EQ(clip.GetCount(), 1);
    }
}

TEST(GUIClip, AScrollWheelKeepsItsDeltaWhileMouseEventsGetLocalDeltas)
{
    GUIClipState clip;
    InputEvent wheel = MouseDownAt(50, 50);
    wheel.type = InputEvent::kScrollWheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = 3.0f;
    clip.BeginOnGUI(wheel);
    clip.Push(wheel, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // The group moves the mouse by 10, but the wheel's delta must come through unconverted.
    EXPECT_EQ(wheel.deltaY, 3.0f);
    clip.Pop(wheel);
    clip.EndOnGUI(wheel);
    // Rebuilt from the stored positions: 50 - (50 - 3) = 3.
    EXPECT_EQ(wheel.deltaY, 3.0f);

    // A drag scaled by a GUI matrix of 2: the local delta is half the screen delta.
    InputEvent drag = MouseDownAt(40, 40);
    drag.type = InputEvent::kMouseDrag;
    drag.deltaX = 4.0f;
    clip.BeginOnGUI(drag);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clip.SetMatrix(drag, scale);
    EXPECT_EQ(drag.mousePositionX, 20.0f);
    // The earlier position is 40 - 4 = 36. Through the inverse, 40 and 36 become 20 and 18, which
    // differ by 2.
    EXPECT_EQ(drag.deltaX, 2.0f);
    clip.EndOnGUI(drag);
    // EndOnGUI gives back the screen values, not the scaled ones.
    EXPECT_EQ(drag.mousePositionX, 40.0f);
    EXPECT_EQ(drag.deltaX, 4.0f);
}

TEST(GUIClip, IntersectAndTheClipTextureMatrix)
{
    Rectf r(10, 10, 100, 50);
    IntersectRect(r, Rectf(50, 0, 100, 40));
    // The right edge is min(110, 150) = 110 and the left max(10, 50) = 50, so the width is 60;
    // vertically 40 - 10 = 30.
    EXPECT_EQ(r, Rectf(50, 10, 60, 30));
    Rectf outside(0, 0, 10, 10);
    IntersectRect(outside, Rectf(20, 20, 10, 10));
    // Rectangles that do not meet give size 0 at the corner of the bounds.
    EXPECT_EQ(outside, Rectf(20, 20, 0, 0));

    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(0, 0, 16, 16));
    // 0.875 / 16, which a float holds exactly, so plain equality will do.
    EXPECT_EQ(m.Get(0, 0), 0.0546875f);
    EXPECT_EQ(m.Get(1, 1), 0.0546875f);
    EXPECT_EQ(m.Get(0, 3), 0.0625f);
    EXPECT_EQ(m.Get(1, 3), 0.0625f);
    EXPECT_EQ(m.Get(2, 2), 0.0f);
    EXPECT_EQ(m.Get(2, 3), 1.0f);
    const Matrix4x4f empty = CalculateGUIClipTextureMatrix(Rectf(0, 0, 0, 16));
    EXPECT_EQ(empty.Get(0, 0), std::numeric_limits<float>::infinity());
}

// Gives the tests a current device and screen, and takes them away again so that nothing passes
// from one test to the next.
class GUIClipDeviceTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The object model outlives the single test, which is why TearDown
    // destroys the textures itself.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        SetCurrentGfxDevice(&device);
        auto screen = std::make_unique<ScreenManager>();
        screen->SetScreenSize(400.0f, 300.0f);
        SetScreenManager(std::move(screen));
        // Drops an ID left from before, so the first use in the test makes its own texture.
        ForgetGUIClipTexture();
    }
    void TearDown() override
    {
        std::vector<Object*> textures;
        Object::FindObjectsOfClass(Texture2D::kClassID, &textures, 0);
        // The textures are gathered first and destroyed afterwards. One left over would spoil the
        // count of 1 in the repaint test.
        for (Object* texture : textures)
            DestroyObjectNow(texture);
        ForgetGUIClipTexture();
        SetScreenManager(nullptr);
        // The current device is a plain pointer to the member below, which dies with the fixture.
        SetCurrentGfxDevice(nullptr);
    }
    gfx_test::RecordingGfxDevice device;
};

TEST_F(GUIClipDeviceTest, ARepaintSetsTheDeviceUpForTheInnermostClip)
{
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    // Already a full Apply: the device is set up for the top clip here and again for the group in
    // Push.
    clip.BeginOnGUI(repaint);
    clip.Push(repaint, Rectf(100, 50, 200, 80), Vector2f(0, 0), Vector2f(0, 0), false);
    // The viewport is the whole screen and not the group's 200 x 80; the projection does the
    // placing.
    EXPECT_EQ(device.viewport[2], 400);
    EXPECT_EQ(device.viewport[3], 300);
    // Local (0, 0) of the group lands on pixel (100, 50): in clip space x = -1 + 2·100/400.
    const Matrix4x4f projection(device.GetProjectionMatrix());
    const Vector3f corner = projection.MultiplyPoint3(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(corner.x, -0.5f);
    // GUI y runs down and clip space y runs up: 50 of 300 pixels from the top is 1 - 1/3, about
    // 0.667.
    EXPECT_FLOAT_EQ(corner.y, 1.0f - 2.0f * 50.0f / 300.0f);
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_GUIClipTextureMatrix", index));
    const Matrix4x4f clipMatrix(device.GetBuiltinParamValues().GetMatrix(index));
    // The visible rectangle is the group's whole 200 x 80, as the parent cuts nothing off.
    EXPECT_EQ(clipMatrix.Get(0, 0), 0.875f / 200.0f);
    EXPECT_EQ(clipMatrix.Get(1, 1), 0.875f / 80.0f);
    // The clip texture exists from the first repaint on.
    std::vector<Object*> textures;
    Object::FindObjectsOfClass(Texture2D::kClassID, &textures, 0);
    // One texture, although the device was set up twice.
    EXPECT_EQ(textures.size(), 1u);

    // Input events leave the device alone.
    device.calls.clear();
    InputEvent down = MouseDownAt(0, 0);
    clip.BeginOnGUI(down);
    // BeginOnGUI does run Apply for a mouse event, but SetupDevice is kept for Repaint.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(GUIClipDeviceTest, TheClipTextureIsOpaqueInsideAOneTexelTransparentBorder)
{
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    // A second call finds the texture by its ID and makes no new one.
    EXPECT_EQ(GetGUIClipTexture(), texture);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetHideFlags(), 13);
    EXPECT_EQ(texture->GetFilterMode(), 0); // point
    EXPECT_EQ(texture->GetWrapMode(), 1);   // clamp
    // Alpha8 is one byte a texel, so row y starts at y * 16.
    const uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            EXPECT_EQ(texels[y * 16 + x], border ? 0 : 255) << x << "," << y;
        }
}
} // namespace
