// Dragging a camera against the finger in a root's units, and the wheel of dragged
// objects and cameras.
#include "game/widgets/UIDragObject.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::UIDragObject;
using game::UIDraggableCamera;
using VE::Vector2;
using VE::Vector3;

// Adds nothing to the shared fixture and just gives these tests their own suite name.
class UIDragObjectTest : public WidgetFixture
{
};

TEST_F(UIDragObjectTest, ADraggedCameraMovesAgainstTheFingerInTheRootsUnits)
{
    // A root of 720 units on a screen 360 pixels high: 2 units a pixel.
    StandInScreenSize() = StandInScreen{240, 360};
    Ref<VE::GameObject> root = Make("Root");
    Ref<game::UIRoot> uiRoot = root->AddComponent<game::UIRoot>();
    ASSERT_EQ(uiRoot->get_pixelSizeAdjustment(), 2.0f);
    // Content has no children, so the limits give no correction and the camera is not pulled back
    // after the drag.
    Ref<VE::GameObject> content = Make("Content", root);
    Ref<VE::GameObject> camObject = Make("Camera", root);
    // Awake disables a camera that has no rootForBounds, so the object sleeps until the field is
    // set.
    camObject->SetActive(false);
    Ref<UIDraggableCamera> cam = camObject->AddComponent<UIDraggableCamera>();
    cam->rootForBounds = content->get_transform();
    cam->dragEffect = UIDragObject::DragEffect::Momentum;
    cam->scale = Vector2(1, 0.5f);
    camObject->SetActive(true);
    Frames(1);
    cam->Press(true);
    // The first drag event of a press is swallowed.
    cam->Drag(Vector2(10, 10));
    EXPECT_EQ(camObject->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    cam->Drag(Vector2(10, 10));
    // 10 pixels at 2 units each make 20, and the negated scale of (1, 0.5) turns them into -20 and
    // -10.
    EXPECT_EQ(camObject->get_transform()->get_localPosition(), Vector3(-20, -10, 0));
    EXPECT_GT(cam->get_currentMomentum().SqrMagnitude(cam->get_currentMomentum()), 0.0f);
}

TEST_F(UIDragObjectTest, AWheelTurnTheOtherWayDiscardsWhatHadGathered)
{
    Ref<VE::GameObject> go = Make("Dragger");
    Ref<UIDragObject> drag = go->AddComponent<UIDragObject>();
    drag->scrollWheelFactor = 2.0f;
    // No target is set, which OnScroll does not need to gather the wheel.
    drag->OnScroll(1.0f);
    drag->OnScroll(1.0f);
    EXPECT_EQ(drag->mScroll, 4.0f);
    drag->OnScroll(-0.5f);
    // -0.5 times the factor 2 is -1, and it replaces the 4 instead of lowering it to 3.
    EXPECT_EQ(drag->mScroll, -1.0f);
    Ref<VE::GameObject> camObject = Make("Camera");
    camObject->SetActive(false);
    Ref<UIDraggableCamera> cam = camObject->AddComponent<UIDraggableCamera>();
    cam->rootForBounds = go->get_transform();
    cam->scrollWheelFactor = 1.0f;
    camObject->SetActive(true);
    cam->Scroll(3.0f);
    cam->Scroll(-1.0f);
    EXPECT_EQ(cam->mScroll, -1.0f);
}

TEST_F(UIDragObjectTest, ACameraWithoutItsRootReportsAndSwitchesOff)
{
    vanta::test::LogCapture log;
    Ref<VE::GameObject> camObject = Make("Lonely");
    // The object is active, so Awake runs inside AddComponent, before a root could be assigned.
    // The log capture therefore has to exist already.
    Ref<UIDraggableCamera> cam = camObject->AddComponent<UIDraggableCamera>();
    EXPECT_FALSE(cam->get_enabled());
    EXPECT_EQ(FirstLines(log, "\"Lonely\" needs the 'Root For Bounds' parameter to be set"), 1);
    // Still callable on the disabled component; the missing root makes it return false before the
    // camera is used.
    EXPECT_FALSE(cam->ConstrainToBounds(true));
}
}
