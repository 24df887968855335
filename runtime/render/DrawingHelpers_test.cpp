/*
 * Exercises the drawing helpers, the lightmap index, bounds and property-block hash of a renderer,
 * and the saved shader list of the graphics settings. The drawing tests call a helper on a
 * recording device and then read back the rectangle, matrices, viewport or built-in vectors it
 * left there, so the order of calls on that device matters. Expected values are mostly written out
 * by hand; where the device may adapt a matrix, they are computed from what the device reports.
 * Shader keywords are global state shared between tests, so the test that changes them resets them
 * before it ends.
 */
#include "runtime/render/DrawingHelpers.h"

#include "runtime/core/files/MurmurHash.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/GraphicsSettings.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
TEST(DrawingHelpersTest, FloatRectanglesRoundToPixels)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // Size depends on position, because both edges are rounded and then subtracted. In the first
    // row both sides are 10.2: in x the edges are floor(0.9) = 0 and 11.1 cut to 11, giving 11; in
    // y they are floor(1.1) = 1 and 11.3 cut to 11, giving 10. In the row with -INFINITY the far
    // edge is -inf + inf = NaN, which becomes 0, so the width is 0 - (-2^29) = 2^29.
    const Case cases[] = {
        {{0.4f, 0.6f, 10.2f, 10.2f}, {0, 1, 11, 10}},
        {{-0.6f, 0, 1, 1}, {-1, 0, 1, 1}},
        {{-5, -5, 2, 2}, {-5, -5, 5, 5}}, // far edges below zero count as 0
        {{10, 20, 30.5f, 40.49f}, {10, 20, 31, 40}},
        // Values no int holds: NaN is 0, magnitudes are held to 2^29.
        {{NAN, NAN, NAN, NAN}, {0, 0, 0, 0}},
        {{-INFINITY, 0, INFINITY, 1e30f}, {-(1 << 29), 0, 1 << 29, 1 << 29}},
        {{3e9f, -3e9f, 1, 1}, {1 << 29, -(1 << 29), 0, 1 << 29}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectfToPixelRect(c.in), c.out) << c.in.x << "," << c.in.y;
}

TEST(DrawingHelpersTest, ScreenRectanglesFlipOnlyWhereTheDeviceNeedsIt)
{
    // A device with top-left window coordinates flips against its target's height (100).
    gfx_test::RecordingGfxDevice flipping(static_cast<GfxDeviceRenderer>(2), false);
    flipping.targetSize[1] = 100;
    RectInt rect{0, 10, 50, 20};
    // The flipped y is target height minus the rectangle's far edge: 100 - (10 + 20) = 70.
    FlipScreenRectY(flipping, rect);
    EXPECT_EQ(rect, (RectInt{0, 70, 50, 20}));
    // Reaches past the target: 100 - (90 + 30) = -20. The expected result starts at 0 and loses
    // those 20 rows, leaving a height of 30 - 20 = 10.
    RectInt aboveTop{5, 90, 10, 30};
    FlipScreenRectY(flipping, aboveTop);
    EXPECT_EQ(aboveTop, (RectInt{5, 0, 10, 10}));

    // The OpenGL ES devices keep bottom-left coordinates.
    gfx_test::RecordingGfxDevice gles(kGfxRendererOpenGLES30, true);
    RectInt same{0, 10, 50, 20};
    FlipScreenRectY(gles, same);
    EXPECT_EQ(same, (RectInt{0, 10, 50, 20}));
}

TEST(DrawingHelpersTest, FrustumPlanesOfTheIdentityAreTheUnitCubeFacingInwards)
{
    Plane planes[6];
    ExtractFrustumPlanes(Matrix4x4f::Identity(), planes);
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(planes[i].normal, normals[i]) << i;
        EXPECT_FLOAT_EQ(planes[i].distance, 1.0f) << i;
        // An inside point must lie on the positive side of all six planes. For (0.5, -0.5, 0.9)
        // the distances are 1.5, 0.5, 0.5, 1.5, 1.9 and 0.1, so a plane with its sign reversed
        // would fail.
        EXPECT_GE(planes[i].GetDistanceToPoint(Vector3f(0.5f, -0.5f, 0.9f)), 0.0f);
    }
}

TEST(DrawingHelpersTest, CameraClipPlanesGoIntoTheBuiltinVectors)
{
    gfx_test::RecordingGfxDevice device;
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -1, 1, 0, 10);
    device.SetProjectionMatrix(projection.GetPtr());
    SetupCameraClipPlanes(device);
    int first = -1;
    ASSERT_TRUE(FindBuiltinVector("vanta_CameraWorldClipPlanes0", first));
    Plane expected[6];
    // Built from the projection the device reports as applied, not from the local matrix, since a
    // device may adapt the projection it is given.
    ExtractFrustumPlanes(Matrix4x4f(device.GetDeviceProjectionMatrix()) * Matrix4x4f(device.GetViewMatrix()),
                         expected);
    for (int i = 0; i < 6; ++i)
    {
        // Only the first vector is looked up by name; the other five are read at the indices after
        // it, so the six built-in vectors must stay consecutive and in plane order.
        const auto& v = device.GetBuiltinParamValues().GetVector(first + i);
        EXPECT_FLOAT_EQ(v.x, expected[i].normal.x) << i;
        EXPECT_FLOAT_EQ(v.w, expected[i].distance) << i;
    }
    // The left plane of x in [-2, 2] passes through x = -2.
    EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().GetVector(first).w, 2.0f);
}

TEST(DrawingHelpersPixelTest, HalfTexelOffsetFollowsTheDeviceAndTheTarget)
{
    gfx_test::RecordingGfxDevice device;
    EXPECT_EQ(GetHalfTexelOffset(device), Vector2f(0, 0));
    device.SetHalfTexelOffset(true);
    EXPECT_EQ(GetHalfTexelOffset(device), Vector2f(-0.5f, -0.5f));
    // The helper needs just a non-null active texture. This address belongs to the device and not
    // to a RenderTexture, so nothing may read through it while it is set.
    device.SetActiveRenderTexture(reinterpret_cast<RenderTexture*>(&device));
    EXPECT_EQ(GetHalfTexelOffset(device), Vector2f(0.5f, 0.5f));

    // The ortho projection maps the rectangle onto -1..1; the offset shifts it by half a
    // texel in projected units (m00 * x), y negated when flipped.
    const Matrix4x4f ortho = OrthoMatrixForPixelRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(ortho.MultiplyPoint3(Vector3f(200, 100, 0)).x, 1.0f);
    EXPECT_FLOAT_EQ(ortho.MultiplyPoint3(Vector3f(0, 0, 0)).y, -1.0f);
    Matrix4x4f shifted = ortho;
    ApplyHalfTexelOffset(device, false, shifted);
    // With a 200 x 100 rectangle m00 is 2 / 200 = 0.01, so the x translation goes from -1 to
    // -1.005. In y m11 is 0.02: the translation becomes -1.01, or -0.99 when flipped.
    EXPECT_FLOAT_EQ(shifted.Get(0, 3), ortho.Get(0, 3) - ortho.Get(0, 0) * 0.5f);
    EXPECT_FLOAT_EQ(shifted.Get(1, 3), ortho.Get(1, 3) - ortho.Get(1, 1) * 0.5f);
    Matrix4x4f flipped = ortho;
    ApplyHalfTexelOffset(device, true, flipped);
    EXPECT_FLOAT_EQ(flipped.Get(1, 3), ortho.Get(1, 3) + ortho.Get(1, 1) * 0.5f);

    // The pixel matrix is the shifted ortho projection.
    LoadPixelMatrix(Rectf(0, 0, 200, 100), device, false);
    EXPECT_FLOAT_EQ(Matrix4x4f(device.GetProjectionMatrix()).Get(0, 3), shifted.Get(0, 3));
    device.SetActiveRenderTexture(nullptr);
}

TEST(DrawingHelpersPixelTest, ViewportOfAFloatRectangleRoundsItsSize)
{
    gfx_test::RecordingGfxDevice gles(kGfxRendererOpenGLES30, true);
    struct Case
    {
        Rectf in;
        int x, y, width, height;
    };
    // The size is rounded on its own, not through the far edge: 10.4 + 30.2 would give 31.
    const Case cases[] = {
        {{10.4f, 20.6f, 30.2f, 40.5f}, 10, 21, 30, 41},
        {{0, 0, -3, 2.49f}, 0, 0, 0, 2},
    };
    // The second row covers the size limits: a width of -3 must end as 0, not negative, and 2.49 +
    // 0.5 = 2.99 is cut to 2.
    for (const Case& c : cases)
    {
        SetViewportFromRect(gles, c.in);
        EXPECT_EQ(gles.viewport[0], c.x);
        EXPECT_EQ(gles.viewport[1], c.y);
        EXPECT_EQ(gles.viewport[2], c.width);
        EXPECT_EQ(gles.viewport[3], c.height);
    }
    // A device with top-left window coordinates flips against its target (height 100).
    gfx_test::RecordingGfxDevice flipping(static_cast<GfxDeviceRenderer>(2), false);
    flipping.targetSize[1] = 100;
    SetViewportFromRect(flipping, Rectf(0, 10, 50, 20));
    EXPECT_EQ(flipping.viewport[1], 70);
}

TEST(DrawingHelpersPixelTest, ViewProjectionScopeRestoresViewAndProjectionOnly)
{
    gfx_test::RecordingGfxDevice device;
    Matrix4x4f view = Matrix4x4f::Identity(), projection, world = Matrix4x4f::Identity();
    // A shifted view differs from the identity that LoadPixelMatrix sets below, so a view that was
    // not restored shows up as 0 instead of 3.
    view.Get(0, 3) = 3.0f;
    projection.SetOrtho(-2, 2, -1, 1, 0, 10);
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    {
        DeviceViewProjectionScope scope(device);
        LoadPixelMatrix(Rectf(0, 0, 10, 10), device, true);
        world.Get(1, 3) = 5.0f;
        device.SetWorldMatrix(world.GetPtr());
        // Confirms that the view really was replaced inside the scope; without this the checks
        // after it could pass with nothing restored.
        EXPECT_FLOAT_EQ(Matrix4x4f(device.GetViewMatrix()).Get(0, 3), 0.0f);
    }
    EXPECT_FLOAT_EQ(Matrix4x4f(device.GetViewMatrix()).Get(0, 3), 3.0f);
    EXPECT_FLOAT_EQ(Matrix4x4f(device.GetProjectionMatrix()).Get(0, 0), projection.Get(0, 0));
    int first = -1;
    ASSERT_TRUE(FindBuiltinVector("vanta_CameraWorldClipPlanes0", first));
    // The clip planes are the restored view-projection again: x + 3 >= -2.
    EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().GetVector(first).w, 5.0f);
}

TEST(DrawingHelpersPixelTest, PassOptionsAgainstTheQualityLevel)
{
    struct Case
    {
        uint32_t required;
        bool softVegetation, allowed;
    };
    // A pass is refused when one of its low 16 bits is not offered. For 3 with soft vegetation on,
    // bit 0 is offered but bit 1 is left over, so the pass may not draw; 0x10000 has no low bits
    // and passes even with nothing offered.
    const Case cases[] = {
        {0, false, true}, {0, true, true},   {1, false, false},
        {1, true, true},  {2, true, false},  {3, true, false}, // any other feature bit is never offered
        {0x10000, false, true}, // only the low 16 bits are option bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassOptionsAllowedByQuality(c.required, c.softVegetation), c.allowed) << c.required;
    // Without quality settings soft vegetation is off.
    EXPECT_FALSE(GetSoftVegetationEnabled());
}

TEST(DrawingHelpersTest, WithoutLightmapDataEveryLightmapKeywordTakesItsOffForm)
{
    // Both ON keywords are set first, so the call has to switch them off and cannot pass merely
    // because they were never enabled.
    g_GlobalShaderKeywords.Enable(kKeywordLightmapOn);
    g_GlobalShaderKeywords.Enable(kKeywordDirLightmapOn);
    EXPECT_FALSE(SetupObjectLightmap(nullptr, 255, Vector4f(1, 1, 0, 0), false));
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordLightmapOff));
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordDirLightmapOff));
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(kKeywordLightmapOn));
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(kKeywordDirLightmapOn));
    // The keyword set outlives this test; left alone, the OFF keywords would carry over into
    // whichever test runs next.
    g_GlobalShaderKeywords.Reset();
}

// A renderer whose transform info counts its refreshes.
class CountingRenderer : public BaseRenderer
{
public:
    CountingRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Render(int, const VertexChannelMap&) override {}
    // Fills the bounds that GetWorldAABB hands out, but clears no dirty flag itself: the test
    // below relies on the base class doing that after the refresh.
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo.worldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(); }
    int updates = 0;
};

TEST(BaseRendererTest, LightmapIndicesAndTheLazyTransformInfo)
{
    CountingRenderer renderer;
    struct Case
    {
        int set;
        int read;
        bool hasIndex, lightmapped;
        bool logs;
    };
    // Both -1 and 255 mean "no index" and are accepted silently, while 256 and -7 also read back
    // as -1 but log a message. 254 is the boundary case: it counts as an index yet not as
    // lightmapped, which leaves 253 as the highest lightmapped one.
    const Case cases[] = {
        {-1, -1, false, false, false}, {255, -1, false, false, false}, {256, -1, false, false, true},
        {-7, -1, false, false, true},  {254, 254, true, false, false}, {253, 253, true, true, false},
        {0, 0, true, true, false},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the message logged for 256 or -7 from being found
        // again in the cases that follow.
        vanta::test::LogCapture log;
        renderer.SetLightmapIndex(c.set);
        EXPECT_EQ(renderer.GetLightmapIndex(), c.read) << c.set;
        EXPECT_EQ(renderer.HasLightmapIndex(), c.hasIndex) << c.set;
        EXPECT_EQ(renderer.IsLightmapped(), c.lightmapped) << c.set;
        EXPECT_EQ(log.ConsoleText().find("Lightmap index must be less than 256") != std::string::npos, c.logs)
            << c.set;
    }

    AABB bounds;
    renderer.GetWorldAABB(bounds);
    // The second read finds the bounds up to date, so the count stays at 1 until SetBoundsDirty
    // forces another refresh.
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(renderer.updates, 1);
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 2, 3));
    renderer.SetBoundsDirty();
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(renderer.updates, 2);
}

TEST(BaseRendererTest, PropertyBlockHashCoversTheValuesOnly)
{
    CountingRenderer a, b;
    EXPECT_EQ(a.UpdatePropertyBlockHash(), 0u);
    MaterialPropertyBlock first, second;
    for (float v : {1.0f, 0.5f, -2.0f})
    {
        first.values.PushBack(v);
        second.values.PushBack(v);
    }
    // The two descriptions differ in their first field, 1 against 99, while the values are the
    // same; equal hashes therefore show that the descriptions are left out.
    first.properties.PushBack({1, 1, 3, 1, 0, 0});
    second.properties.PushBack({99, 1, 3, 1, 0, 0});
    a.SetPropertyBlockPointer(&first);
    b.SetPropertyBlockPointer(&second);
    EXPECT_EQ(a.UpdatePropertyBlockHash(), b.UpdatePropertyBlockHash());
    // 12 is the byte length of the three floats, so the count must follow if values are added
    // above.
    EXPECT_EQ(a.GetPropertyBlockHash(), MurmurHash2A(first.values.Data(), 12, kPropertyBlockHashSeed));
    // The renderer was given the block's address, so this edit is expected to reach its hash at
    // the next update without setting the pointer again.
    second.values[1] = 0.25f;
    EXPECT_NE(b.UpdatePropertyBlockHash(), a.GetPropertyBlockHash());
}

class GraphicsSettingsTest : public render_test::CameraFixture
{
};

TEST_F(GraphicsSettingsTest, ReadingAListReplacesALongerOne)
{
    auto* written = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, 0));
    auto* read = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, 0));
    EXPECT_TRUE(written->m_AlwaysIncludedShaders.empty());
    const std::vector<uint8_t> empty = serialize_test::WriteToBytes(*written);
    // Needed before the index below: with fewer than 4 bytes the unsigned subtraction would wrap
    // to a huge position.
    ASSERT_GE(empty.size(), 4u);
    EXPECT_EQ(empty[empty.size() - 4], 0); // a count of 0
    for (InstanceID id : {20, 40, 60})
        written->m_AlwaysIncludedShaders.push_back(PPtr<Shader>::FromInstanceID(id));
    // Five entries against the three written: a read that merely overwrote the front or appended
    // would end with 5 or 8 instead of 3.
    for (int i = 0; i < 5; ++i)
        read->m_AlwaysIncludedShaders.push_back(PPtr<Shader>::FromInstanceID(2));
    serialize_test::ReadFromBytes(*read, serialize_test::WriteToBytes(*written));
    // Stops the test on a wrong size, because the next check reads element 2.
    ASSERT_EQ(read->m_AlwaysIncludedShaders.size(), 3u);
    EXPECT_EQ(read->m_AlwaysIncludedShaders[2].GetInstanceID(), 60);
    read->Reset();
    EXPECT_EQ(read->m_AlwaysIncludedShaders.size(), 3u); // Reset keeps the list
    DestroyObjectImmediate(written);
    DestroyObjectImmediate(read);
}
} // namespace
