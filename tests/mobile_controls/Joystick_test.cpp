// The on-screen joystick under injected touches in a running player loop: resets, tap
// counting, a finger handed from one stick to another, the dead zone, the knob's
// clamp, touch pads with and without a texture, and zero-sized sticks.
#include "tests/mobile_controls/MobileControlsTestSupport.h"
#include "api/Textures.h"

#include <tuple>

namespace mobile_test
{
namespace
{
using JoystickTest = MobileControlsTest;

TEST_F(JoystickTest, AFrameWithoutTouchesResetsEveryStickAndPad)
{
    Ref<SA::Joystick> stick = Stick("Stick", VE::Rect(20, 20, 80, 80));
    Ref<SA::Joystick> pad = Stick("Pad", VE::Rect(0, 0, 0, 0), true);
    pad->touchZone = VE::Rect(300, 0, 300, 300);
    Frame();
    Down(0, 90, 60);   // right of the stick's centre
    Down(1, 450, 150); // in the pad
    Frame();
    Move(1, 600, 150);
    Frame();
    EXPECT_TRUE(stick->IsFingerDown());
    EXPECT_TRUE(pad->IsFingerDown());
    EXPECT_GT(stick->position.x, 0.5f);
    EXPECT_FLOAT_EQ(pad->position.x, 1.0f);
    EXPECT_FLOAT_EQ(pad->gui->get_color().a, 0.15f);
    EXPECT_NE(stick->gui->get_pixelInset().get_x(), 20.0f);

    Up(0, 90, 60);
    Up(1, 600, 150);
    Frame(2);
    for (const Ref<SA::Joystick>& j : {stick, pad})
    {
        EXPECT_FALSE(j->IsFingerDown());
        EXPECT_EQ(j->position.x, 0.0f);
        EXPECT_EQ(j->position.y, 0.0f);
    }
    EXPECT_EQ(stick->gui->get_pixelInset().get_x(), 20.0f);
    EXPECT_EQ(stick->gui->get_pixelInset().get_y(), 20.0f);
    EXPECT_FLOAT_EQ(pad->gui->get_color().a, 0.025f);
}

TEST_F(JoystickTest, TapsWithinTheWindowCountUpAndALaterTapStartsAgain)
{
    Ref<SA::Joystick> stick = Stick("Stick", VE::Rect(20, 20, 80, 80));
    Frame();
    auto tap = [&] {
        Down(0, 60, 60);
        Frame();
        Up(0, 60, 60);
        Frame();
    };
    tap(); // t = 0
    EXPECT_EQ(stick->tapCount, 1);
    Frame(10); // 12 frames = 0.2 s after the first
    tap();
    EXPECT_EQ(stick->tapCount, 2);
    Frame(7); // 0.35 s after the first: the window of 0.3 s has run out
    tap();
    EXPECT_EQ(stick->tapCount, 1);
}

TEST_F(JoystickTest, AFingerSlidingOntoAnotherStickIsTakenByIt)
{
    Ref<SA::Joystick> a = Stick("A", VE::Rect(20, 20, 80, 80));
    Ref<SA::Joystick> b = Stick("B", VE::Rect(200, 20, 80, 80));
    Frame();
    Down(0, 60, 60);
    Frame();
    ASSERT_TRUE(a->IsFingerDown());
    EXPECT_FALSE(b->IsFingerDown());
    // The finger leaves A's texture (A keeps it, the knob clamped) and reaches B.
    Move(0, 240, 60);
    Frame();
    EXPECT_FALSE(a->IsFingerDown());
    EXPECT_EQ(a->position.x, 0.0f);
    EXPECT_EQ(a->gui->get_pixelInset().get_x(), 20.0f);
    EXPECT_TRUE(b->IsFingerDown());
    EXPECT_EQ(b->tapCount, 1);
}

TEST_F(JoystickTest, TheDeadZoneCutsAndRescalesEachAxis)
{
    // Raw x is the knob's offset over half the stick (40 px): 24 px is 0.6.
    const std::tuple<float, bool, float> cases[] = {
        {24.0f, true, 0.5f}, {-24.0f, true, -0.5f}, {4.0f, true, 0.0f}, {24.0f, false, 0.6f}};
    for (const auto& [offset, normalize, expected] : cases)
    {
        SCOPED_TRACE(testing::Message() << offset << (normalize ? " normalized" : ""));
        Ref<SA::Joystick> stick = Stick("Stick", VE::Rect(20, 20, 80, 80));
        stick->deadZone = VE::Vector2(0.2f, 0.2f);
        stick->normalize = normalize;
        Frame();
        Down(0, 60 + offset, 60);
        Frame();
        EXPECT_NEAR(stick->position.x, expected, 1e-5f);
        EXPECT_EQ(stick->position.y, 0.0f);
        Up(0, 60 + offset, 60);
        Frame(2);
        VE::Object::DestroyImmediate(stick->get_gameObject());
        SA::Joystick::ForgetJoysticks();
    }
}

TEST_F(JoystickTest, AFingerFarOutsideTheStickGivesFullDeflection)
{
    Ref<SA::Joystick> stick = Stick("Stick", VE::Rect(20, 20, 80, 80));
    Frame();
    Down(0, 60, 60);
    Frame();
    Move(0, 600, 900);
    Frame();
    EXPECT_FLOAT_EQ(stick->position.x, 1.0f);
    EXPECT_FLOAT_EQ(stick->position.y, 1.0f);
    Move(0, 0, 0);
    Frame();
    EXPECT_FLOAT_EQ(stick->position.x, -1.0f);
    EXPECT_FLOAT_EQ(stick->position.y, -1.0f);
}

TEST_F(JoystickTest, APadWithoutATextureKeepsItsZoneAndMeasuresTravelOverHalfOfIt)
{
    Ref<SA::Joystick> pad = Stick("Pad", VE::Rect(10, 10, 100, 100), true);
    pad->touchZone = VE::Rect(300, 300, 200, 100);
    Frame();
    EXPECT_EQ(pad->touchZone.get_x(), 300.0f);
    EXPECT_EQ(pad->touchZone.get_width(), 200.0f);
    // Inside the texture's rectangle but outside the zone: not the pad's.
    Down(0, 50, 50);
    Frame();
    EXPECT_FALSE(pad->IsFingerDown());
    Up(0, 50, 50);
    Frame(2);
    // From where the finger went down, over half the zone; the knob rectangle stays.
    Down(0, 350, 320);
    Frame();
    Move(0, 400, 345);
    Frame();
    EXPECT_TRUE(pad->IsFingerDown());
    EXPECT_NEAR(pad->position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(pad->position.y, 0.5f, 1e-5f);
    EXPECT_EQ(pad->gui->get_pixelInset().get_x(), 10.0f);
}

TEST_F(JoystickTest, APadWithATextureTakesItsRectangleAsItsZone)
{
    Ref<SA::Joystick> pad = Stick("Pad", VE::Rect(10, 10, 100, 100), true);
    pad->touchZone = VE::Rect(300, 300, 200, 100);
    pad->GetComponent<VE::GUITexture>()->set_texture(objrt::New<VE::Texture2D>(4, 4));
    Frame();
    EXPECT_EQ(pad->touchZone.get_x(), 10.0f);
    EXPECT_EQ(pad->touchZone.get_width(), 100.0f);
    // Outside the texture, inside the zone it was given: not the pad's.
    Down(0, 350, 320);
    Frame();
    EXPECT_FALSE(pad->IsFingerDown());
    Up(0, 350, 320);
    Frame(2);
    // Travel over half the texture's rectangle.
    Down(0, 40, 40);
    Frame();
    Move(0, 65, 15);
    Frame();
    EXPECT_TRUE(pad->IsFingerDown());
    EXPECT_NEAR(pad->position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(pad->position.y, -0.5f, 1e-5f);
    Up(0, 65, 15);
    Frame(2);
}

TEST_F(JoystickTest, ZeroSizedSticksAndZonesAndAFullDeadZoneReadAsNoDeflection)
{
    Ref<SA::Joystick> flat = Stick("Flat", VE::Rect(20, 20, 0, 0));
    Ref<SA::Joystick> pad = Stick("Pad", VE::Rect(0, 0, 0, 0), true);
    pad->touchZone = VE::Rect(300, 300, 0, 100);
    Ref<SA::Joystick> wide = Stick("Wide", VE::Rect(0, 0, 0, 0), true);
    wide->touchZone = VE::Rect(0, 500, 300, 0);
    Ref<SA::Joystick> full = Stick("Full", VE::Rect(400, 20, 80, 80));
    full->deadZone = VE::Vector2(1.0f, 1.0f);
    full->normalize = true;
    Frame();
    Down(0, 20, 20);
    Down(1, 300, 320);
    Down(2, 440, 60);
    Frame();
    Move(1, 310, 340);
    Move(2, 480, 100);
    Frame();
    for (const Ref<SA::Joystick>& j : {flat, pad, full})
    {
        EXPECT_FALSE(std::isnan(j->position.x));
        EXPECT_FALSE(std::isnan(j->position.y));
    }
    EXPECT_EQ(flat->position.x, 0.0f);
    // A zone without width or height contains no point: it is never touched.
    EXPECT_FALSE(pad->IsFingerDown());
    EXPECT_FALSE(wide->IsFingerDown());
    EXPECT_EQ(pad->position.x, 0.0f);
    EXPECT_EQ(pad->position.y, 0.0f);
    EXPECT_EQ(full->position.x, 0.0f);
    EXPECT_EQ(full->position.y, 0.0f);
}

TEST_F(JoystickTest, ADisabledStickIsDroppedFromTheSharedListAndADestroyedOneSkipped)
{
    Ref<SA::Joystick> a = Stick("A", VE::Rect(20, 20, 80, 80));
    Ref<SA::Joystick> b = Stick("B", VE::Rect(200, 20, 80, 80));
    Ref<SA::Joystick> c = Stick("C", VE::Rect(400, 20, 80, 80));
    Frame();
    ASSERT_EQ(SA::Joystick::S().joysticks->Length(), 3);
    // Destroyed after the list was made: a latch elsewhere passes over it.
    VE::Object::DestroyImmediate(c->get_gameObject());
    Down(0, 60, 60);
    Frame();
    EXPECT_TRUE(a->IsFingerDown());
    Up(0, 60, 60);
    Frame(2);
    b->Disable();
    EXPECT_FALSE(b->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(SA::Joystick::S().enumeratedJoysticks);
    Frame();
    EXPECT_TRUE(SA::Joystick::S().enumeratedJoysticks);
    EXPECT_EQ(SA::Joystick::S().joysticks->Length(), 1);
}
} // namespace
} // namespace mobile_test
