// Camera zoom with its obstacle test, the oblique near plane and the rotation
// constraint, and Physics.Linecast, on the real physics kit.
#include "api/Camera.h"
#include "api/standard-assets/utility/CameraZoomAndConstraints.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

#include <cmath>

namespace mobile_test
{
namespace
{
// Camera scripts and line casts are exercised against real transforms, colliders and a real
// projection matrix. Most tests build a small rig, attach the script, change a field or transform,
// advance the player with Frame() and read the result back. The zoom tests share a rig whose
// resting place also serves as the zero point for measuring zoom. The oblique projection test
// calls the script's methods directly and needs no frame.
class CameraHelpersTest : public MobileControlsTest
{
protected:
    // A camera at local (0, 4, −8) under a pivot at the origin, facing the origin, with
    // a zoom whose origin is a marker at (0, 1, 0).
    Ref<SA::ZoomCamera> Zoom()
    {
        ::GameObject* pivot = NewObject("Pivot");
        ::GameObject* camera = NewObject("Camera", pivot);
        TransformOf(camera)->set_localPosition(VE::Vector3(0, 4, -8));
        TransformOf(camera)->LookAt(VE::Vector3(0, 0, 0), VE::Vector3(0, 1, 0));
        ::GameObject* origin = NewObject("Origin");
        TransformOf(origin)->set_position(VE::Vector3(0, 1, 0));
        Ref<SA::ZoomCamera> zoom = Add<SA::ZoomCamera>(camera);
        zoom->origin = TransformOf(origin);
        return zoom;
    }
    // Must stay equal to the local position set in Zoom(), or each measured zoom is off by the
    // difference.
    static VE::Vector3 Rest() { return VE::Vector3(0, 4, -8); }
    static float ZoomOf(const Ref<SA::ZoomCamera>& zoom)
    {
        // The distance moved along the camera's forward direction from the rest place.
        const Ref<VE::Transform> t = zoom->get_transform();
        // Positive is toward the pivot, negative away from it. The local offset can be multiplied
        // with the world forward direction only because the pivot is neither turned nor scaled.
        return VE::Vector3::Dot(t->get_localPosition() - Rest(), t->get_forward());
    }
};

TEST_F(CameraHelpersTest, TheRequestedZoomIsClampedAndWrittenBack)
{
    Ref<SA::ZoomCamera> zoom = Zoom();
    Frame();
    zoom->zoom = 10.0f;
    Frame();
    // The limit of 5 is the script's own default, as this test sets none; the request of 10 is
    // replaced in the public field too.
    EXPECT_EQ(zoom->zoom, 5.0f);
    EXPECT_NEAR(ZoomOf(zoom), 5.0f, 1e-4f);
}

TEST_F(CameraHelpersTest, ZoomingInJumpsAndZoomingOutGlides)
{
    Ref<SA::ZoomCamera> zoom = Zoom();
    Frame();
    zoom->zoom = 3.0f;
    Frame();
    EXPECT_NEAR(ZoomOf(zoom), 3.0f, 1e-4f);
    zoom->zoom = -3.0f;
    Frame();
    const float first = ZoomOf(zoom);
    EXPECT_LT(first, 3.0f);
    // One frame of gliding covers less than 0.5 of the 6 units from 3 to -3, whereas a jump would
    // land on -3 at once.
    EXPECT_GT(first, 2.5f);
    // The glide closes in on its target gradually, hence many frames and a wider tolerance than
    // for a jump.
    Frame(300);
    EXPECT_NEAR(ZoomOf(zoom), -3.0f, 1e-2f);
    // Smoothing inward too: no jump.
    zoom->smoothZoomIn = true;
    zoom->zoom = 3.0f;
    Frame();
    EXPECT_LT(ZoomOf(zoom), -2.5f);
}

TEST_F(CameraHelpersTest, AWallBetweenTheOriginAndTheZoomedPlaceSetsTheTargetToTheHitDistance)
{
    // The line from the origin to the camera zoomed out by 3 crosses a wall at z −9.5; on
    // layer 8 (or 2) the wall is not looked at.
    struct Case
    {
        int layer;
        bool blocks;
    };
    for (const Case& c : {Case{0, true}, Case{8, false}, Case{2, false}})
    {
        SCOPED_TRACE(c.layer);
        ::GameObject* wall = NewObject("Wall");
        TransformOf(wall)->set_position(VE::Vector3(0, 0, -9.5f));
        // The wall fills z -9.6 to -9.4, behind the resting camera at z -8 but in front of the
        // zoomed place at about z -10.7.
        AddNative<BoxCollider>(wall)->SetSize(Vector3f(20, 40, 0.2f));
        Script(wall)->set_layer(c.layer);
        Ref<SA::ZoomCamera> zoom = Zoom();
        // Leaves room for -3, so that only the wall can change the target.
        zoom->zoomMin = -5.0f;
        Frame();
        zoom->zoom = -3.0f;
        Frame();
        if (c.blocks)
        {
            VE::RaycastHit hit{};
            const Ref<VE::Transform> t = zoom->get_transform();
            const VE::Vector3 end = Rest() + t->get_forward() * -3.0f;
            ASSERT_TRUE(VE::Physics::Linecast(VE::Vector3(0, 1, 0), end, hit));
            // The hit lies near (0, 4.82, -9.4). One unit forward and measured from the rest
            // place, that gives about 0.63. A length has no sign, so the target is positive
            // although the request was to zoom out.
            const float expected = (hit.get_point() + t->get_forward() - Rest()).get_magnitude();
            EXPECT_NEAR(zoom->targetZoom, std::min(expected, 5.0f), 1e-4f);
            EXPECT_GT(zoom->targetZoom, 0.0f);
        }
        else
            EXPECT_EQ(zoom->targetZoom, -3.0f);
        // Each case builds a new rig, and a wall left over from the first case would block the
        // later ones. Destroying the pivot takes the camera below it along.
        VE::Object::DestroyImmediate(Script(wall));
        VE::Object::DestroyImmediate(zoom->get_transform()->get_parent()->get_gameObject());
    }
}

TEST_F(CameraHelpersTest, ALinecastFromAPointToItselfHitsNothingAndOneThroughABoxHitsIt)
{
    Wall("Box", VE::Vector3(0, 0, 5), Vector3f(2, 2, 2));
    VE::RaycastHit hit{};
    // The point is the box's centre, so even a cast that starts inside the collider reports
    // nothing when it has no length.
    EXPECT_FALSE(VE::Physics::Linecast(VE::Vector3(0, 0, 5), VE::Vector3(0, 0, 5), hit, -1));
    // The box spans z 4 to 6, so this line ends half a unit short of its front face.
    EXPECT_FALSE(VE::Physics::Linecast(VE::Vector3(0, 0, 0), VE::Vector3(0, 0, 3.5f), hit, -1));
    ASSERT_TRUE(VE::Physics::Linecast(VE::Vector3(0, 0, 0), VE::Vector3(0, 0, 10), hit, -1));
    EXPECT_NEAR(hit.get_distance(), 4.0f, 1e-4f);
    EXPECT_NEAR(hit.get_point().z, 4.0f, 1e-4f);
}

TEST_F(CameraHelpersTest, TheConstraintSnapsALocalTurnBackToTheNearerLimit)
{
    ::GameObject* holder = NewObject("Pivot");
    Ref<SA::RotationConstraint> constraint = Add<SA::RotationConstraint>(holder);
    constraint->axis = SA::RotationConstraint::ConstraintAxis::Y;
    constraint->min = -30.0f;
    constraint->max = 30.0f;
    Frame();
    struct Case
    {
        float turned;
        // Angles read back between 0 and 360: the limit -30 appears as 330, and -25, which is
        // within the limits, as 335.
        float kept;
    };
    for (const Case& c : {Case{40.0f, 30.0f}, Case{-45.0f, 330.0f}, Case{20.0f, 20.0f}, Case{-25.0f, 335.0f}})
    {
        SCOPED_TRACE(c.turned);
        TransformOf(holder)->set_localEulerAngles(VE::Vector3(10, c.turned, 0));
        Frame();
        const VE::Vector3 e = TransformOf(holder)->get_localEulerAngles();
        EXPECT_NEAR(e.y, c.kept, 1e-3f);
        // The turn of 10 about x must survive, as only the y axis is constrained.
        EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    }
}

TEST_F(CameraHelpersTest, TheObliqueMatrixChangesOnlyTheThirdRowAndPutsTheNearPlaneOnThePlane)
{
    ::GameObject* holder = NewObject("MapCamera");
    TransformOf(holder)->set_position(VE::Vector3(0, 30, 0));
    // Pitched by 90 degrees, the camera looks straight down from height 30, with the plane 25
    // units ahead.
    TransformOf(holder)->set_rotation(VE::Quaternion::Euler(90, 0, 0));
    Ref<VE::Camera> camera = Script(holder)->AddComponent<VE::Camera>();
    ::GameObject* plane = NewObject("Plane");
    TransformOf(plane)->set_position(VE::Vector3(0, 5, 0));
    Ref<SA::ObliqueNear> oblique = Add<SA::ObliqueNear>(holder);
    oblique->plane = TransformOf(plane);

    const VE::Matrix4x4 p = camera->get_projectionMatrix();
    const VE::Matrix4x4 changed = oblique->CalculateObliqueMatrix(p, VE::Vector4(0.1f, -0.9f, 0.3f, 4.0f));
    // Rows 0, 1 and 3 yield clip x, y and w, so leaving them exactly equal keeps the image and
    // perspective; only depth, from row 2, may move.
    for (int row : {0, 1, 3})
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(changed.get_Item(row, column), p.get_Item(row, column)) << row << "," << column;
    bool third = false;
    for (int column = 0; column < 4; ++column)
        third = third || changed.get_Item(2, column) != p.get_Item(2, column);
    EXPECT_TRUE(third);

    // Before the cull: a point on the plane y 5 lands on the near plane (clip z = −w).
    oblique->OnPreCull();
    const VE::Matrix4x4 set = camera->get_projectionMatrix();
    const VE::Matrix4x4 view = camera->get_worldToCameraMatrix();
    // A point away from the view axis shows that the whole plane, not just its centre, falls on
    // the near plane.
    const VE::Vector3 onPlane = view.MultiplyPoint(VE::Vector3(2, 5, 1));
    const VE::Vector4 clip = set * VE::Vector4(onPlane.x, onPlane.y, onPlane.z, 1.0f);
    EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);
}
} // namespace
} // namespace mobile_test
