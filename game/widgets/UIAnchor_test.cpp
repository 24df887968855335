// Anchors: the whole screen around a panel in the root's virtual pixels, a
// clipped panel's area, a widget's box, a camera's pixel rectangle, rounding
// before the pixel offset, and the orthographic camera's size.
#include "api/Animation.h"
#include "game/widgets/UIAnchor.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTestSupport.h"

#include "runtime/animation/legacy/Animation.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::UIAnchor;
using game::UIDrawCall;
using game::UIPanel;
using game::UIRoot;
using Side = UIAnchor::Side;
using VE::Vector2;
using VE::Vector3;
using VE::Vector4;

class UIAnchorTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The camera window rectangle is global, so it is saved before Screen changes it and put
        // back in TearDown.
        m_SavedWindow = GetWindowRect();
        Screen(720, 1280);
    }
    void TearDown() override
    {
        WidgetFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
    }
    static void Screen(int w, int h)
    {
        // The three sizes must agree: an unclipped panel is measured by the screen size and a
        // camera by the window rectangle.
        GetScreenManager().SetScreenSize(w, h);
        StandInScreenSize() = StandInScreen{w, h};
        SetCameraWindowRect(Rectf(0, 0, float(w), float(h)));
    }
    // An anchor on a child of the panel, placed by its first update.
    static Ref<UIAnchor> Anchor(const Ref<UIPanel>& panel, Side side, Vector2 pixel = Vector2(0, 0),
                                Vector2 relative = Vector2(0, 0))
    {
        Ref<VE::GameObject> go = Make("Anchored", panel->get_gameObject());
        Ref<UIAnchor> a = go->AddComponent<UIAnchor>();
        a->panelContainer = panel;
        a->side = side;
        a->pixelOffset = pixel;
        a->relativeOffset = relative;
        // Update is called without Start, so neither the root nor a camera has been looked up at
        // this point. A test that needs them calls Start itself.
        a->Update();
        return a;
    }
    static Vector3 Local(const Ref<UIAnchor>& a) { return a->get_transform()->get_localPosition(); }
    Rectf m_SavedWindow;
};

TEST_F(UIAnchorTest, AnUnclippedPanelSpansTheScreenInTheRootsVirtualPixels)
{
    Screen(1024, 768);
    Ref<VE::GameObject> rootObject = Make("Root");
    Ref<UIRoot> root = rootObject->AddComponent<UIRoot>();
    root->scalingStyle = UIRoot::Scaling::FixedSize;
    root->manualHeight = 640;
    Ref<UIPanel> panel = Make("Panel", rootObject)->AddComponent<UIPanel>();
    Frames(1);
    EXPECT_EQ(root->get_activeHeight(), 640);
    Ref<UIAnchor> a = Anchor(panel, Side::TopRight);
    // Start finds the root and places the object again, now with the root's scale; the update
    // inside Anchor had none.
    a->Start();
    // 640 / 768 virtual units per pixel make the screen 853.3 by 640, so the corner lies at
    // (426.7, 320) and x rounds to 427.
    EXPECT_EQ(Local(a), Vector3(427, 320, 0));
    // Without a root the screen's own pixels, halved.
    Ref<UIPanel> bare = Make("Bare")->AddComponent<UIPanel>();
    Ref<UIAnchor> b = Anchor(bare, Side::BottomLeft);
    EXPECT_EQ(Local(b), Vector3(-512, -384, 0));
}

TEST_F(UIAnchorTest, AClippedPanelGivesItsAreaAndOffsetsComeAfterRounding)
{
    Ref<UIPanel> panel = Make("Panel")->AddComponent<UIPanel>();
    // Moving the panel off the origin tells local from world results: the corner is at x -150 in
    // the panel and 850 in the world.
    panel->get_transform()->set_position(Vector3(1000, 0, 0));
    panel->set_clipping(UIDrawCall::Clipping::HardClip);
    panel->set_clipRange(Vector4(0, 0, 300, 200));
    Ref<UIAnchor> corner = Anchor(panel, Side::BottomLeft);
    EXPECT_EQ(Local(corner), Vector3(-150, -100, 0));
    EXPECT_EQ(corner->get_transform()->get_position(), Vector3(850, -100, 0));
    // Half the width of 300 is added to the left edge: -150 + 150 = 0.
    EXPECT_EQ(Local(Anchor(panel, Side::Left, Vector2(0, 0), Vector2(0.5f, 0))), Vector3(0, 0, 0));
    EXPECT_EQ(Local(Anchor(panel, Side::Top)), Vector3(0, 100, 0));
    EXPECT_EQ(Local(Anchor(panel, Side::Right)), Vector3(150, 0, 0));
    panel->set_clipRange(Vector4(10.4f, 20.6f, 300, 200));
    // 10.4 and 20.6 round to 10 and 21 first, then 3 and -2 are added.
    EXPECT_EQ(Local(Anchor(panel, Side::Center, Vector2(3, -2))), Vector3(13, 19, 0));
}

// While the anchored object's own animation plays, the animation owns the position; the
// anchor places it again once the clip has stopped.
TEST_F(UIAnchorTest, AnOwnAnimationHoldsTheAnchorWhileItPlays)
{
    auto* clip = static_cast<AnimationClip*>(
        ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Slide");
    clip->m_WrapMode = kWrapOnce;
    FloatCurve curve;
    curve.classID = 4;
    curve.attribute = "m_LocalPosition.y";
    const Keyframe keys[2] = {Keyframe(0.0f, 40.0f), Keyframe(0.5f, 60.0f)};
    curve.curve.Assign(keys, keys + 2);
    clip->m_FloatCurves.push_back(curve);
    clip->PostLoad(0);
    Ref<UIPanel> panel = Make("Panel")->AddComponent<UIPanel>();
    panel->set_clipping(UIDrawCall::Clipping::HardClip);
    panel->set_clipRange(Vector4(0, 0, 300, 200));
    Ref<VE::GameObject> go = Make("Anchored", panel->get_gameObject());
    // The animation has to be there before the anchor is added, because the anchor's Awake looks
    // for it once.
    Ref<VE::Animation> anim = go->AddComponent<VE::Animation>();
    ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()))->SetClips({clip});
    Ref<UIAnchor> a = go->AddComponent<UIAnchor>();
    a->panelContainer = panel;
    a->side = Side::Right;
    ASSERT_TRUE(anim->Play(S("Slide")));
    ASSERT_TRUE(anim->get_isPlaying());
    a->Update();
    // x is the telling axis: the clip drives y alone, so an x of 0 shows that the anchor didn't
    // write the 150 of the right side.
    EXPECT_FLOAT_EQ(Local(a).x, 0.0f) << "not placed while the clip plays";
    anim->Stop();
    a->Update();
    EXPECT_EQ(Local(a), Vector3(150, 0, 0)) << "placed once the clip stopped";
}

TEST_F(UIAnchorTest, AWidgetsBoxAndACamerasPixels)
{
    Ref<VE::GameObject> parent = Make("Parent");
    Ref<VE::GameObject> boxObject = Make("Box", parent);
    // The parent's height shows that the box's local rectangle goes through its parent's
    // transform.
    parent->get_transform()->set_position(Vector3(0, 50, 0));
    boxObject->get_transform()->set_localScale(Vector3(100, 40, 1));
    Ref<game::UISprite> box = boxObject->AddComponent<game::UISprite>();
    box->set_pivot(game::UIWidget::Pivot::TopLeft);
    Ref<UIAnchor> a = Make("OnBox")->AddComponent<UIAnchor>();
    a->widgetContainer = box;
    a->side = Side::BottomRight;
    a->Update();
    // The box runs from x 0 to 100 and from y -40 to 0 under the parent, so its lower right corner
    // is (100, -40), raised by 50 to y 10.
    EXPECT_EQ(a->get_transform()->get_position(), Vector3(100, 10, 0));

    // A camera without panel or widget: its pixel rectangle, through the camera.
    Ref<VE::GameObject> camObject = Make("Camera");
    camObject->get_transform()->set_position(Vector3(0, 0, -5));
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(1.0f);
    Ref<UIAnchor> s = Make("OnScreen")->AddComponent<UIAnchor>();
    // Assigned by hand, since the lookup happens in Start, which hasn't run.
    s->uiCamera = cam;
    s->side = Side::TopRight;
    s->Update();
    const Vector3 p = s->get_transform()->get_position();
    // Size 1 is half the view's height, so 640 pixels make a unit and the 360 pixels from the
    // centre to the right edge make 0.5625.
    EXPECT_NEAR(p.x, 720.0f / 1280.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // Nothing to anchor to: nothing moves.
    Ref<UIAnchor> none = Make("Nowhere")->AddComponent<UIAnchor>();
    none->get_transform()->set_position(Vector3(7, 7, 7));
    none->Update();
    EXPECT_EQ(none->get_transform()->get_position(), Vector3(7, 7, 7));
}

TEST_F(UIAnchorTest, TheOrthographicCameraShowsOneUnitPerPixel)
{
    Screen(1024, 768);
    Ref<VE::GameObject> camObject = Make("Camera");
    Ref<VE::Camera> cam = camObject->AddComponent<VE::Camera>();
    // Starts as perspective so that the check below shows the component switching it over.
    cam->set_orthographic(false);
    camObject->AddComponent<game::UIOrthoCamera>();
    Frames(1);
    EXPECT_TRUE(cam->get_orthographic());
    // Half of the 768 pixel height.
    EXPECT_EQ(cam->get_orthographicSize(), 384.0f);
    camObject->get_transform()->set_localScale(Vector3(1, 0.5f, 1));
    cam->set_rect(VE::Rect(0, 0, 1, 0.5f));
    Frames(1);
    // Half the screen is 384 pixels high; half of that is 192, and the vertical scale of 0.5 makes
    // it 96.
    EXPECT_EQ(cam->get_orthographicSize(), 96.0f);
}
}
