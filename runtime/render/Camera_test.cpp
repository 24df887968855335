/*
 * Checks the camera from its stored bytes to the pixels it maps points to. The tests build cameras
 * through the shared fixture, change them through setters, then compare the getters, the
 * serialized form or the projected points with values worked out by hand. Graphics caps, window
 * rectangle and display providers are global state, so a test that changes them affects whatever
 * runs afterwards unless the value is put back. The alias fixtures reuse the same class and only
 * give their tests a separate suite name.
 */
#include "runtime/render/Camera.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// Compares by flat element index, so a failure prints a number from 0 to 15 rather than a row and
// column.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// The default tolerance is looser than the matrix one because the points compared here have passed
// through projections, divisions and often an inverse mapping too.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// GetGraphicsCaps returns a reference to shared state, so a test may edit the caps in place and
// the fixture undoes it. The copy is taken after the base SetUp and written back before the base
// TearDown, so the caps change only while the base fixture is set up.
class CameraTest : public render_test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        CameraFixture::TearDown();
    }
    GraphicsCaps m_SavedCaps;
};

// Gives the listed fields distinctive values, so that two fields swapped between writing and
// reading would show up in the getters.
TEST_F(CameraTest, StoredFormRoundTripsWithItsFieldsInOrder)
{
    Camera* camera = MakeCamera("camera", 0, false);
    camera->SetClearFlags(kClearDepthOnly);
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    camera->SetRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    camera->SetNear(0.5f);
    camera->SetFar(250);
    camera->SetFov(45);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(7);
    camera->SetDepth(-2);
    camera->SetCullingMask(0x5u);
    camera->SetRenderingPath(2);
    camera->SetTargetDisplay(1);
    camera->SetHDR(true);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*camera);

    Camera* read = MakeCamera("read", 0, false);
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetClearFlags(), static_cast<uint32_t>(kClearDepthOnly));
    EXPECT_EQ(read->GetBackgroundColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(read->GetNormalizedViewportRect(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(read->GetNear(), 0.5f);
    EXPECT_FLOAT_EQ(read->GetFar(), 250);
    EXPECT_FLOAT_EQ(read->GetFov(), 45);
    EXPECT_TRUE(read->GetOrthographic());
    EXPECT_FLOAT_EQ(read->GetOrthographicSize(), 7);
    EXPECT_FLOAT_EQ(read->GetDepth(), -2);
    EXPECT_EQ(read->GetCullingMask(), 0x5u);
    EXPECT_EQ(read->GetStoredRenderingPath(), 2);
    EXPECT_EQ(read->GetTargetDisplay(), 1u);
    EXPECT_TRUE(read->GetStoredHDR());
    // Writing the read camera again must give identical bytes, which also covers stored fields
    // that have no getter check above.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);

    // The stored form ends with the two aligned bools (HDR, occlusion culling) and the
    // two stereo floats.
    ASSERT_GE(bytes.size(), 12u);
    // Twelve bytes are 4 for the two bools padded to a four-byte boundary, then 4 for each float.
    // Bytes 2 and 3 are that padding and must be zero. Neither float nor the culling bool is set
    // by this test, so their values here are the camera's defaults.
    const uint8_t* tail = bytes.data() + bytes.size() - 12;
    EXPECT_EQ(tail[0], 1); // m_HDR
    EXPECT_EQ(tail[1], 1); // m_OcclusionCulling
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(tail[3], 0);
    float convergence = 0, separation = 0;
    // Copied out with memcpy because the byte buffer gives no alignment guarantee for a float.
    std::memcpy(&convergence, tail + 4, 4);
    std::memcpy(&separation, tail + 8, 4);
    EXPECT_FLOAT_EQ(convergence, 10.0f);
    EXPECT_FLOAT_EQ(separation, 0.022f);
}

// The field names, types and order are part of the stored format. Renaming or moving a field in
// the camera has to fail here.
TEST_F(CameraTest, TypeTreeNamesTheFieldsWithTheirTypesFlagsAndVersion)
{
    Camera* camera = MakeCamera("camera", 0, false);
    TypeTree root;
    TypeTreeTransfer tree(root, 0, camera, static_cast<int>(sizeof(Camera)));
    camera->TransferTypeTree(tree);
    EXPECT_EQ(root.m_Version, 2);
    // The flags column holds just the 0x800 bit; the comparison below masks out the other bits of
    // the child's meta flag.
    struct Row
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    const Row rows[] = {
        {"m_ClearFlags", "unsigned int", 0x800},  {"m_BackGroundColor", "ColorRGBA", 0x800},
        {"m_NormalizedViewPortRect", "Rectf", 0}, {"near clip plane", "float", 0},
        {"far clip plane", "float", 0},           {"field of view", "float", 0x800},
        {"orthographic", "bool", 0},              {"orthographic size", "float", 0},
        {"m_Depth", "float", 0},                  {"m_CullingMask", "BitField", 0},
        {"m_RenderingPath", "int", 0},            {"m_TargetTexture", "PPtr<RenderTexture>", 0},
        {"m_TargetDisplay", "unsigned int", 0},   {"m_HDR", "bool", 0},
        {"m_OcclusionCulling", "bool", 0},        {"m_StereoConvergence", "float", 0},
        {"m_StereoSeparation", "float", 0},
    };
    // The camera's fields follow the behaviour's two.
    const std::vector<const TypeTree*> children = [&root] {
        // Collects pointers so that children can be addressed by index. They point into root and
        // hold only while its child list is unchanged.
        std::vector<const TypeTree*> list;
        for (const TypeTree& child : root.m_Children)
            list.push_back(&child);
        return list;
    }();
    // Has to be an assertion that stops the test, since the loop and the fixed indices below would
    // otherwise read past the end of the list.
    ASSERT_EQ(children.size(), 2 + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const TypeTree& child = *children[2 + i];
        EXPECT_STREQ(child.m_Name.c_str(), rows[i].name);
        EXPECT_STREQ(child.m_Type.c_str(), rows[i].type) << rows[i].name;
        EXPECT_EQ(child.m_MetaFlag & 0x800u, rows[i].flags) << rows[i].name;
    }
    // Index 4 is the two leading fields plus row 2, the viewport rectangle.
    const TypeTree& rect = *children[4];
    EXPECT_EQ(rect.m_Version, 2);
    // Index 11 is the two leading fields plus row 9, the culling mask, which is stored as a
    // structure with a single child.
    const TypeTree& mask = *children[11];
    ASSERT_EQ(mask.m_Children.size(), 1u);
    EXPECT_STREQ(mask.m_Children.front().m_Name.c_str(), "m_Bits");
    EXPECT_EQ(mask.m_Children.front().m_MetaFlag, 0x400001u);
}

TEST_F(CameraTest, ConsistencyCheckClampsThePathAndThePlanes)
{
    // One camera setup with the values expected once the consistency check has run.
    struct Case
    {
        int path;
        bool orthographic;
        float nearPlane, farPlane;
        int expectedPath;
        float expectedNear, expectedFar;
    };
    // The path is clamped to -1 through 2, so 7 becomes 2 and -3 becomes -1. A perspective near
    // plane of 0 rises to 0.01 while an orthographic one may stay 0. A far plane at or before the
    // near one moves to near + 0.01, so near 5 with far 5 or 2 gives 5.01.
    const Case cases[] = {
        {7, false, 0.3f, 1000, 2, 0.3f, 1000},     {-3, false, 0.3f, 1000, -1, 0.3f, 1000},
        {1, false, 0.0f, 1000, 1, 0.01f, 1000},    {1, true, 0.0f, 1000, 1, 0.0f, 1000},
        {1, false, 5.0f, 5.0f, 1, 5.0f, 5.01f},    {1, false, 5.0f, 2.0f, 1, 5.0f, 5.01f},
    };
    for (const Case& c : cases)
    {
        Camera* camera = MakeCamera("camera", 0, false);
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->CheckConsistency();
        EXPECT_EQ(camera->GetStoredRenderingPath(), c.expectedPath) << c.path;
        EXPECT_FLOAT_EQ(camera->GetNear(), c.expectedNear);
        EXPECT_FLOAT_EQ(camera->GetFar(), c.expectedFar);
    }
}

// Bad rectangles can arrive by two routes with different outcomes: the setter ignores them and
// keeps the old value, while the consistency check after a load replaces them with the full
// rectangle.
TEST_F(CameraTest, NonFiniteViewportRectanglesAreRefused)
{
    const Rectf kept(0.25f, 0, 0.5f, 1);
    // Four different values that binary floats hold exactly, which gives a 16-byte pattern that
    // can be found in the serialized camera.
    const Rectf marker(0.125f, 0.25f, 0.375f, 0.5f);
    const Rectf bad[] = {{NAN, 0, 1, 1}, {0, NAN, 1, 1}, {0, 0, NAN, 1}, {0, 0, 1, NAN}, {-INFINITY, 0, INFINITY, 1},
                         {0, 0, 1, INFINITY}};
    for (const Rectf& r : bad)
    {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << "," << r.width << "," << r.height);
        // From scripts: the camera keeps its rectangle.
        Camera* camera = MakeCamera("camera", 0, false);
        camera->SetRect(kept);
        camera->SetRect(r);
        EXPECT_EQ(camera->GetNormalizedViewportRect(), kept);

        // From level data: read as stored, then refused by the load's consistency check.
        camera->SetRect(marker);
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*camera);
        // Finds the rectangle by its content, so the test needs no fixed offset and keeps working
        // when fields before it change.
        const auto* markerBytes = reinterpret_cast<const uint8_t*>(&marker);
        const auto at = std::search(bytes.begin(), bytes.end(), markerBytes, markerBytes + sizeof(Rectf));
        ASSERT_NE(at, bytes.end());
        // Overwrites the stored rectangle in place. The setter can't be used for this, as it would
        // refuse the value.
        std::memcpy(&*at, &r, sizeof(Rectf));
        serialize_test::ReadFromBytes(*camera, bytes);
        // Compares bytes because NaN is unequal to itself, so a comparison by value would fail
        // even after a faithful read.
        ASSERT_EQ(std::memcmp(&camera->GetNormalizedViewportRect(), &r, sizeof(Rectf)), 0);
        camera->CheckConsistency();
        EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    }
    // Finite rectangles stay as they are, however far outside the target.
    Camera* camera = MakeCamera("camera", 0, false);
    camera->SetRect(Rectf(-5, 0, 20, 1e30f));
    camera->CheckConsistency();
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(-5, 0, 20, 1e30f));
}

TEST_F(CameraTest, ValidityAndRenderingPath)
{
    Camera* camera = MakeCamera("camera", 0, false);
    EXPECT_TRUE(camera->IsValidToRender());
    // The viewport needs some area inside the unit square. Zero width has none, and a rectangle
    // starting at x = 1 lies wholly beyond the right edge, but one from -0.5 to 0.5 is still half
    // visible.
    camera->SetRect(Rectf(0, 0, 0, 1));
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetRect(Rectf(1, 0, 1, 1));
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetRect(Rectf(-0.5f, 0, 1, 1));
    EXPECT_TRUE(camera->IsValidToRender());
    camera->SetNear(2000);
    EXPECT_FALSE(camera->IsValidToRender());
    // Near goes back to a usable distance first, so that the next failure can come only from the
    // zero orthographic size.
    camera->SetNear(0.3f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(0);
    EXPECT_FALSE(camera->IsValidToRender());

    // A reference to the live caps: the assignments below take effect at once, and TearDown
    // restores them.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderLevel = 30;
    caps.supportsDeferredLighting = true;
    caps.hasRenderToTexture = true;
    camera->SetOrthographic(false);
    camera->SetRenderingPath(-1); // no player settings: forward
    EXPECT_EQ(camera->GetRenderingPath(), 1);
    camera->SetRenderingPath(2);
    EXPECT_EQ(camera->GetRenderingPath(), 2);
    // The stored path is still 2, but an orthographic camera gets 1 instead.
    camera->SetOrthographic(true);
    EXPECT_EQ(camera->GetRenderingPath(), 1);
    // Lowering the shader level to 19 drops the result to 0, whatever path is stored.
    caps.shaderLevel = 19;
    EXPECT_EQ(camera->GetRenderingPath(), 0);
}

TEST_F(CameraTest, ProjectionsEqualHandComputedMatrices)
{
    Camera* camera = MakeCamera("camera");
    camera->SetAspect(2.0f);
    camera->SetNear(1);
    camera->SetFar(11);
    camera->SetFov(90);
    Matrix4x4f perspective;
    perspective.SetZero();
    perspective.Get(0, 0) = 0.5f; // cot(45°) / aspect
    perspective.Get(1, 1) = 1.0f;
    // With near 1 and far 11 the depth terms are -(far + near) / (far - near) = -12 / 10 and -2 *
    // far * near / (far - near) = -22 / 10.
    perspective.Get(2, 2) = -12.0f / 10.0f;
    perspective.Get(2, 3) = -2.0f * 11.0f / 10.0f;
    perspective.Get(3, 2) = -1.0f;
    ExpectMatrixNear(camera->GetProjectionMatrix(), perspective);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);
    Matrix4x4f ortho;
    ortho.SetZero();
    // The orthographic size is half the view's height: 4 up, and 4 * aspect 2 = 8 sideways, whose
    // reciprocals are the two scales. Depth uses -2 / (far - near) and -(far + near) / (far -
    // near).
    ortho.Get(0, 0) = 1.0f / 8.0f;
    ortho.Get(1, 1) = 1.0f / 4.0f;
    ortho.Get(2, 2) = -2.0f / 10.0f;
    ortho.Get(2, 3) = -12.0f / 10.0f;
    ortho.Get(3, 3) = 1.0f;
    ExpectMatrixNear(camera->GetProjectionMatrix(), ortho);

    // The view looks down -z: a point 5 in front of the camera ends at view z -5.
    Transform* transform = camera->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(1, 2, 3));
    const Vector3f inView = camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 8));
    ExpectNear(inView, Vector3f(0, 0, -5));
    // The combined matrix is projection times view, in that order, so the view applies to a point
    // first.
    ExpectMatrixNear(camera->GetViewProjectionMatrix(), camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix());
}

// Near and far come from a custom matrix as long as it is not oblique, hence 2 and 50 here instead
// of the camera's stored planes.
TEST_F(CameraTest, CustomProjectionsAndTheirNearAndFar)
{
    Camera* camera = MakeCamera("camera");
    Matrix4x4f plain;
    plain.SetPerspective(60, 1, 2, 50);
    camera->SetProjectionMatrix(plain);
    EXPECT_FALSE(camera->IsNonObliqueUnset());
    ExpectMatrixNear(camera->GetNonObliqueProjection(), plain);
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0f, 1e-3f);
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, 1e-2f);
    // An oblique projection keeps the previous plain one and the stored planes.
    Matrix4x4f oblique = plain;
    // A non-zero x term in the depth row tilts the near plane, and that is enough for the matrix
    // to count as oblique.
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    ExpectMatrixNear(camera->GetNonObliqueProjection(), plain);
    // 0.3 is the camera's stored near distance; the 2 of the earlier plain matrix is no longer
    // used, even though that matrix is kept.
    EXPECT_FLOAT_EQ(camera->GetProjectionNear(), 0.3f);
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->IsNonObliqueUnset());
    EXPECT_TRUE(camera->HasImplicitProjection());
}

TEST_F(CameraTest, PixelRectanglesKeepOrDropTheWindowOrigin)
{
    Camera* camera = MakeCamera("camera");
    // The rectangle runs past the window on both axes and is cut to it: 50 pixels remain of the
    // 100 asked for.
    camera->SetRect(Rectf(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(camera->GetPixelRect(true), Rectf(50, 50, 50, 50));
    SetCameraWindowRect(Rectf(10, 20, 100, 100));
    // With false the window's origin is added, 10 + 50 = 60 and 20 + 50 = 70; with true it is left
    // out.
    EXPECT_EQ(camera->GetPixelRect(false), Rectf(60, 70, 50, 50));
    EXPECT_EQ(camera->GetPixelRect(true), Rectf(50, 50, 50, 50));
    EXPECT_EQ(GetCameraOrWindowRect(nullptr), Rectf(0, 0, 100, 100));
    // Covers x from -1 to -0.5, all of it left of the window. The cut width must stop at zero and
    // not turn negative.
    camera->SetRect(Rectf(-1, 0, 0.5f, 1));
    EXPECT_EQ(camera->GetPixelRect(true).width, 0.0f);
}

TEST_F(CameraTest, ScreenConversions)
{
    Camera* camera = MakeCamera("camera");
    camera->SetNear(1);
    camera->SetFar(100);
    // Looking down +z from the origin onto a 100 x 100 window.
    const Vector3f ahead(0, 0, 10);
    // The z of a screen point is the distance in front of the camera in world units, not a depth
    // buffer value, which is what lets ScreenToWorldPoint reverse the conversion.
    const Vector3f screen = camera->WorldToScreenPoint(ahead);
    ExpectNear(screen, Vector3f(50, 50, 10));
    ExpectNear(camera->ScreenToWorldPoint(screen), ahead);
    ExpectNear(camera->WorldToViewportPoint(ahead), Vector3f(0.5f, 0.5f, 10));
    ExpectNear(camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 10)), ahead);
    ExpectNear(camera->ScreenToViewportPoint(Vector3f(25, 75, 3)), Vector3f(0.25f, 0.75f, 3));
    // Behind the camera: a result with negative z.
    EXPECT_LT(camera->WorldToScreenPoint(Vector3f(0, 1, -10)).z, 0.0f);
    // On the camera plane the clip w vanishes.
    bool ok = true;
    ExpectNear(camera->WorldToScreenPoint(Vector3f(3, 0, 0), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok);

    Ray centre = camera->ScreenPointToRay(Vector2f(50, 50));
    // Perspective rays start on the near plane, at z = 1 here, and not at the camera's position.
    ExpectNear(centre.origin, Vector3f(0, 0, 1));
    ExpectNear(centre.direction, Vector3f(0, 0, 1));
    Ray corner = camera->ScreenPointToRay(Vector2f(0, 0));
    EXPECT_LT(corner.direction.x, 0.0f);

    // Orthographic rays are parallel to the forward axis, from the near plane.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    Ray a = camera->ScreenPointToRay(Vector2f(10, 10));
    Ray b = camera->ScreenPointToRay(Vector2f(90, 60));
    ExpectNear(a.direction, Vector3f(0, 0, 1));
    ExpectNear(b.direction, Vector3f(0, 0, 1));
    EXPECT_NEAR(a.origin.z, 1.0f, 1e-3f);
    // Pixel 10 of 100 is 10 / 100 * 2 - 1 = -0.8 across the view, and -0.8 times the half width of
    // 5 is -4.
    EXPECT_NEAR(a.origin.x, -4.0f, 1e-3f);
}

// The conversion keeps its view-projection matrix and viewport between calls; each
// change below, made after a conversion, must show in the next one.
TEST_F(CameraTest, ScreenConversionFollowsChangesAfterItsFirstUse)
{
    Camera* camera = MakeCamera("camera");
    camera->SetNear(1);
    camera->SetFar(100);
    Transform& transform = *camera->GetGameObject().GetTransformComponent();
    Matrix4x4f custom;
    custom.SetPerspective(40.0f, 1.5f, 0.5f, 50.0f);
    // A named mutation; the name goes into the failure trace to tell which change was missed.
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    // The changes pile up on the same camera and window, so each one is checked on top of those
    // before it. The lambdas refer to locals, which therefore have to outlive the loop.
    const Change changes[] = {
        {"window rectangle through the registry", [] { SetCameraWindowRect(Rectf(0, 0, 200, 100)); }},
        {"window rectangle set directly", [] { SetWindowRect(Rectf(0, 0, 64, 48)); }},
        {"camera rectangle", [&] { camera->SetRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f)); }},
        {"transform position", [&] { transform.SetPosition(Vector3f(1, 2, -3)); }},
        {"field of view", [&] { camera->SetFov(35.0f); }},
        {"custom projection", [&] { camera->SetProjectionMatrix(custom); }},
        {"custom view", [&] { camera->SetWorldToCameraMatrix(Matrix4x4f::Identity()); }},
    };
    const Vector3f point(2, -1, 12);
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // The result is dropped on purpose: this call makes the conversion store its matrix and
        // viewport, so that the change below has something to invalidate.
        camera->WorldToScreenPoint(point);
        change.apply();
        // From scratch: the two matrices and the pixel rectangle.
        const Matrix4x4f m = camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix();
        const RectInt viewport = RectfToPixelRect(camera->GetPixelRect(true));
        // One row of the matrix times the point, with the point's w taken as 1.
        auto row = [&](int r)
        { return m.Get(r, 0) * point.x + m.Get(r, 1) * point.y + m.Get(r, 2) * point.z + m.Get(r, 3); };
        const float w = row(3);
        // Clip x and y are divided by w into -1 to 1, then moved into the viewport's pixels. The
        // expected z is measured along the transform's forward axis and doesn't use the matrices,
        // so a custom view or projection leaves it alone.
        const Vector3f expected(
            static_cast<float>(viewport.x) + static_cast<float>(viewport.width) * (row(0) / w + 1.0f) * 0.5f,
            static_cast<float>(viewport.y) + static_cast<float>(viewport.height) * (row(1) / w + 1.0f) * 0.5f,
            Dot(point - camera->GetPosition(), camera->GetForward()));
        ExpectNear(camera->WorldToScreenPoint(point), expected);
    }
}

TEST_F(CameraTest, TargetDisplayBeyondTheDisplaysDisablesTheCamera)
{
    Camera* camera = MakeCamera("camera", 0, false);
    // Set before activation, because it is on becoming active that the camera finds its display
    // absent and ends up disabled and unregistered.
    camera->SetTargetDisplay(1);
    camera->GetGameObject().Activate();
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasCount(), 0);
    SetDisplayCountProvider([] { return 2; });
    // The camera does not come back by itself when the display count grows; it has to be enabled
    // again.
    camera->SetEnabled(true);
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasCount(), 1);
    // The provider is global, so it is removed before the next test runs.
    SetDisplayCountProvider(nullptr);
}

using CameraTargetDisplayTest = CameraTest;

// A camera on another display that the platform has takes that display's size with
// origin 0, 0 (window origin kept or not); without that display, the window.
TEST_F(CameraTargetDisplayTest, ACameraOnAnotherDisplayTakesThatDisplaysSize)
{
    SetCameraWindowRect(Rectf(10, 20, 100, 100));
    SetDisplayCountProvider([] { return 2; });
    // Reports a size for display 1 alone; returning false says that the display has none to offer.
    SetDisplaySizeProvider([](int display, float* width, float* height) {
        if (display != 1)
            return false;
        *width = 640;
        *height = 480;
        return true;
    });
    Camera* camera = MakeCamera("camera");
    camera->SetRect(Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(camera->GetPixelRect(false), Rectf(60, 20, 50, 100));
    camera->SetTargetDisplay(1);
    // The right half of a 640 x 480 display starts at 320 and is 320 wide. The window origin of
    // 10, 20 plays no part, so both forms agree.
    EXPECT_EQ(camera->GetPixelRect(false), Rectf(320, 0, 320, 480));
    EXPECT_EQ(camera->GetPixelRect(true), Rectf(320, 0, 320, 480));
    // The screen conversions follow: the view's centre lands in the middle of its half.
    const Vector3f ahead = camera->GetPosition() + camera->GetForward() * 5.0f;
    const Vector3f screen = camera->WorldToScreenPoint(ahead);
    // The middle of that half is 320 + 320 / 2 = 480 across and 480 / 2 = 240 up.
    EXPECT_NEAR(screen.x, 480.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 240.0f, 1e-3f);
    // A display the platform does not have: the window rectangle.
    camera->SetTargetDisplay(2);
    EXPECT_EQ(camera->GetPixelRect(false), Rectf(60, 20, 50, 100));
    SetDisplaySizeProvider(nullptr);
    SetDisplayCountProvider(nullptr);
}

using CameraProjectionFarTest = CameraTest;

// The far distance comes from the projection matrix even for the camera's own
// projection (the near distance is the stored one then).
TEST_F(CameraProjectionFarTest, TheFarDistanceIsDerivedFromTheMatrix)
{
    Camera* camera = MakeCamera("camera");
    camera->SetFov(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    ASSERT_TRUE(camera->HasImplicitProjection());
    const Matrix4x4f& m = camera->GetProjectionMatrix();
    // The far plane is the matrix's last row minus its depth row, and its offset over the normal's
    // length is the distance. For near 1 and far 11 that gives 2.2 / 0.2 = 11.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    const float derived = (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
    // These planes round: the matrix's far differs from the stored one in its last bits.
    ASSERT_NE(derived, 1000.0f);
    EXPECT_EQ(camera->GetProjectionFar(), derived);
    EXPECT_EQ(camera->GetProjectionNear(), 0.3f);
}

TEST_F(CameraTest, TransformChangesMarkTheViewDirty)
{
    Camera* camera = MakeCamera("camera");
    // Reading the view once before the move matters: a matrix kept from this read would show up as
    // stale in the second one.
    const Matrix4x4f before = camera->GetWorldToCameraMatrix();
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, 5));
    const Matrix4x4f after = camera->GetWorldToCameraMatrix();
    EXPECT_FLOAT_EQ(before.Get(2, 3), 0.0f);
    // The view negates z, so a camera at z = 5 maps world z to 5 - z and the translation element
    // is +5.
    EXPECT_FLOAT_EQ(after.Get(2, 3), 5.0f);
}
} // namespace

namespace
{
// The stereo parameters come from the camera's transform, its stored eye separation and
// convergence and its projection settings.
using CameraStereoParametersTest = CameraTest;
TEST_F(CameraStereoParametersTest, TakeThePoseSeparationConvergenceAndProjection)
{
    Camera* camera = MakeCamera("stereo", 0, false);
    Transform* transform = camera->GetGameObjectPtr()->GetTransformComponent();
    transform->SetPosition(Vector3f(1, 2, 3));
    // A quarter turn about +y: the camera's right axis is world -z.
    const float h = std::sqrt(0.5f);
    transform->SetRotation(Quaternionf(0, h, 0, h));
    camera->SetNear(0.5f);
    camera->SetFar(80);
    camera->SetFov(50);
    camera->SetAspect(2);
    const CameraStereoParameters p = camera->GetStereoParameters();
    EXPECT_NEAR(p.position.x, 1, 1e-5f);
    EXPECT_NEAR(p.position.y, 2, 1e-5f);
    EXPECT_NEAR(p.position.z, 3, 1e-5f);
    // The world x axis seen from the camera: along its forward axis, which the view turns to -z.
    EXPECT_NEAR(p.right.x, 0, 1e-5f);
    EXPECT_NEAR(p.right.y, 0, 1e-5f);
    EXPECT_NEAR(p.right.z, -1, 1e-5f);
    // Separation and convergence are never set here, so these are the camera's defaults, the same
    // two values that end its stored form.
    EXPECT_FLOAT_EQ(p.separation, 0.022f);
    EXPECT_FLOAT_EQ(p.convergence, 10.0f);
    EXPECT_FLOAT_EQ(p.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(p.farClip, 80.0f);
    EXPECT_FLOAT_EQ(p.fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(p.aspect, 2.0f);
}
} // namespace
