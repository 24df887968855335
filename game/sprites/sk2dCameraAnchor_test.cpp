// Camera anchors and the pixel-perfect helper: a corner of a 2D camera's
// extents with an offset in pixels, a perspective camera's screen points, the
// legacy anchor numbers, unchanged positions left alone, and the helper's
// scales.
#include "game/sprites/SpriteTextTestSupport.h"
#include "game/sprites/sk2dCameraAnchor.h"

namespace sprites_test
{
using game::sk2dCameraAnchor;
using game::sk2dPixelPerfectHelper;
using Anchor = game::sk2dBaseSprite::Anchor;

// Supplies anchors that are ready to update but have not been placed explicitly, so each test
// decides when the position is computed.
class CameraAnchorTest : public SpriteTextFixture
{
protected:
    Ref<sk2dCameraAnchor> NewAnchor(const Ref<sk2dCamera>& camera, Anchor point, Vector2 offset)
    {
        Ref<VE::GameObject> go = Make("Anchored");
        // A depth other than zero lets the tests see that anchoring carries the local z through.
        go->get_transform()->set_localPosition(Vector3(0, 0, 2));
        Ref<sk2dCameraAnchor> a = go->AddComponent<sk2dCameraAnchor>();
        a->set_AnchorPoint(point);
        a->set_AnchorOffsetPixels(offset);
        a->set_AnchorCamera(camera->get_VantaCamera());
        return a;
    }
};

TEST_F(CameraAnchorTest, ACornerOfTheCamerasExtentsPlusPixels)
{
    Screen(960, 640);
    Ref<sk2dCamera> c = NewCamera();
    c->UpdateCameraMatrix();
    // The 960 x 640 screen spans 9.6 x 6.4 units around the centre, so the upper right corner is
    // (4.8, 3.2) and -10 pixels take 0.1 off both.
    Ref<sk2dCameraAnchor> a = NewAnchor(c, Anchor::UpperRight, Vector2(-10, -10));
    a->ForceUpdateTransform();
    const Vector3 p = a->get_transform()->get_localPosition();
    EXPECT_NEAR(p.x, 4.7f, 1e-5f);
    EXPECT_NEAR(p.y, 3.1f, 1e-5f);
    EXPECT_EQ(p.z, 2.0f);

    // Recomputed to the same place: not written, so no change is reported.
    a->get_transform()->set_hasChanged(false);
    a->ForceUpdateTransform();
    EXPECT_FALSE(a->get_transform()->get_hasChanged());

    // On this screen the native area equals the whole one, so the lower left corner is (-4.8,
    // -3.2) before the offset.
    a->set_AnchorToNativeBounds(true);
    a->set_AnchorPoint(Anchor::LowerLeft);
    a->ForceUpdateTransform();
    EXPECT_NEAR(a->get_transform()->get_localPosition().x, -4.9f, 1e-5f);
    EXPECT_NEAR(a->get_transform()->get_localPosition().y, -3.3f, 1e-5f);
}

TEST_F(CameraAnchorTest, APerspectiveCameraAnchorsScreenPixelsConvertedToTheWorld)
{
    Screen(960, 640);
    Ref<sk2dCamera> c = NewCamera();
    // The component is still a sk2dCamera; the projection setting alone sends the anchor down the
    // screen-pixel path.
    c->cameraSettings->projection = game::sk2dCameraSettings::ProjectionType::Perspective;
    c->UpdateCameraMatrix();
    Ref<sk2dCameraAnchor> a = NewAnchor(c, Anchor::UpperRight, Vector2(-10, -10));
    a->ForceUpdateTransform();
    // The screen's corner (960, 640) less 10 pixels on both axes, with the object's local z of 2
    // as the point's depth.
    const Vector3 expected = c->get_VantaCamera()->ScreenToWorldPoint(Vector3(950, 630, 2));
    const Vector3 p = a->get_transform()->get_position();
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_NEAR(p.z, expected.z, 1e-4f);
}

TEST_F(CameraAnchorTest, LegacyNumbersCountTheUpperRowFirst)
{
    Screen(960, 640);
    Ref<sk2dCamera> c = NewCamera();
    Ref<sk2dCameraAnchor> a = NewAnchor(c, Anchor::LowerLeft, Vector2(0, 0));
    struct Case
    {
        int32_t legacy;
        Anchor point;
    };
    for (const Case& k : {Case{0, Anchor::UpperLeft}, Case{4, Anchor::MiddleCenter}, Case{8, Anchor::LowerRight},
                          Case{2, Anchor::UpperRight}})
    {
        // Writing a number other than -1 arms the conversion again, so one anchor can serve all
        // the cases. The getter does the conversion; no update is needed.
        a->anchor = k.legacy;
        EXPECT_EQ(a->get_AnchorPoint(), k.point) << k.legacy;
        EXPECT_EQ(a->anchor, -1);
    }
    // The legacy camera reference becomes its engine camera on first use.
    a->tk2dCamera = c;
    // NewAnchor has set this camera, so it is cleared to leave the legacy reference as the only
    // source.
    a->_anchorCamera = nullptr;
    EXPECT_EQ(a->get_AnchorCamera().Get(), c->get_VantaCamera().Get());
    EXPECT_FALSE(a->tk2dCamera);
    // The migration bypasses set_AnchorCamera, yet the 2D camera is still found, because the
    // getter compares cameras itself.
    EXPECT_EQ(a->get_AnchorTk2dCamera().Get(), c.Get());
}

TEST_F(CameraAnchorTest, TheHelperScalesForAnOrthographicOrAPerspectiveCamera)
{
    Ref<VE::GameObject> go = Make("Helper");
    go->get_transform()->set_position(Vector3(0, 0, -4));
    Ref<VE::Camera> cam = go->AddComponent<VE::Camera>();
    // The camera is configured before the helper is added, because the helper samples it while
    // waking up.
    cam->set_orthographic(true);
    cam->set_orthographicSize(2);
    Ref<sk2dPixelPerfectHelper> h = go->AddComponent<sk2dPixelPerfectHelper>();
    EXPECT_EQ(sk2dPixelPerfectHelper::get_inst().Get(), h.Get());
    // Setup has not been called by the test, so this value shows that it ran by itself: 640 / 640
    // x 2 / 1.
    EXPECT_EQ(h->scaleK, 2.0f);
    cam->set_orthographic(false);
    cam->set_fieldOfView(90);
    // The helper does not notice the switch to perspective; the factors change only with this
    // call.
    h->Setup();
    EXPECT_NEAR(h->scaleD, 1.0f, 1e-5f);
    // The distance from z = -4 to the plane z = 0, times a scaleD of 1.
    EXPECT_NEAR(h->scaleK, 4.0f, 1e-5f);
    EXPECT_NEAR(sk2dPixelPerfectHelper::CalculateScaleForPerspectiveCamera(90, -3), 3.0f, 1e-5f);
}
} // namespace sprites_test
