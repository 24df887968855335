/*
 * Checks shadow rendering from the bottom up: the planes that bound the casters, the choice of
 * casters, the map's size, the shader state for receivers, and at the end whole camera frames. The
 * base fixture puts its own quality level in the manager slot and lets tests write into the global
 * graphics caps, which are put back after each test. A second fixture adds a scene of two casting
 * quads and fills the cull lists by hand, so that collecting and drawing casters can be called
 * without a culling pass. Tests that need the temporary texture pool create it only when there is
 * none, and then destroy it again.
 */
#include "runtime/render/shadows/ShadowCasters.h"
#include "runtime/render/shadows/ShadowMaps.h"

#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Projector.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/shadows/ShadowBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Camera-like frustum planes: a 90-degree perspective at the origin looking down -z.
struct Frustum
{
    Matrix4x4f viewProjection;
    Matrix4x4f clipToWorld;
    // The tests rely on this order: 0 is the left plane, 2 the bottom, 4 the near and 5 the far
    // plane.
    Plane planes[6];

    // The order counts: the inverse and the planes are both taken from the finished projection.
    // With 90 degrees and an aspect of 1 the side planes are |x| = -z and |y| = -z, so points on
    // them are easy to write down.
    Frustum()
    {
        viewProjection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
        Matrix4x4f::Invert(viewProjection, clipToWorld);
        ExtractFrustumPlanes(viewProjection, planes);
    }
};

// Compares directions only, to within 1e-4 in length (1e-8 squared). The distance is left out, so
// a plane that was moved along its normal still matches the one it came from.
bool SameNormal(const Plane& a, const Plane& b)
{
    return SqrMagnitude(a.normal - b.normal) < 1e-8f;
}

// Holds one quality level, reachable as m_QualitySettings[0], which tests change in place. What a
// test writes into the caps or that level lasts until its TearDown.
class ShadowsTest : public scene_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterAssetClasses);
        SceneFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneFixture::SetUp();
        LightRegistry::Create();
        // A copy by value, so tests can overwrite single caps and TearDown can put the whole
        // struct back.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedQuality = GetManagerInSlot(kQualitySettingsSlot);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, 0));
        // Shadow type 1, 50 units of shadow distance and close fit (projection 0) are the starting
        // point; the keyword test sets projection 1 to get split spheres.
        QualitySetting level;
        level.shadows = 1;
        level.shadowDistance = 50.0f;
        level.shadowProjection = 0;
        m_Quality->m_QualitySettings = {level};
        m_Quality->m_CurrentQuality = 0;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);
    }
    void TearDown() override
    {
        // The scene goes first, while the light registry and the quality settings that its objects
        // may use still exist.
        SceneFixture::TearDown();
        LightRegistry::Destroy();
        // The slot gets the former manager back before the test's own is destroyed, so it does not
        // point at a dead object in between.
        SetManagerInSlot(kQualitySettingsSlot, m_SavedQuality);
        DestroyObjectImmediate(m_Quality);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Returns the address of x within the device's own value, not of a copy; callers read y, z and
    // w as the next three floats. A name that is not found is reported as a test failure.
    static const float* BuiltinVector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return &CurrentGfxDevice().GetBuiltinParamValues().GetVector(index).x;
    }

    GraphicsCaps m_SavedCaps;
    QualitySettings* m_Quality = nullptr;
    Object* m_SavedQuality = nullptr;
};

TEST_F(ShadowsTest, ADirectionalLightParallelToAPlaneDropsIt)
{
    // An orthographic view down -z: the side planes' normals are the axes, so a light
    // along +z is exactly parallel to all four.
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, 1, 10);
    Matrix4x4f clipToWorld;
    Matrix4x4f::Invert(ortho, clipToWorld);
    Plane planes[6];
    ExtractFrustumPlanes(ortho, planes);
    // No frustum plane is left out on request, so a missing plane in the volume is due to the
    // light alone.
    const bool noSkip[6] = {};
    ShadowCasterVolume volume;
    CalculateShadowCasterCullingPlanes(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kShadowLightDirectional,
                                       Vector3f(0, 0, 1), noSkip, volume);
    // The near plane faces the light; the four silhouette planes follow its edges.
    ASSERT_EQ(volume.count, 5);
    // The near plane comes first because frustum planes enter the volume ahead of the silhouette
    // planes.
    EXPECT_TRUE(SameNormal(volume.planes[0], planes[4]));
    for (int i = 0; i < volume.count; ++i)
        EXPECT_FALSE(SameNormal(volume.planes[i], planes[5])) << "the far plane faces away";
    // Tilted a little towards -y the light meets the bottom plane, which is kept.
    CalculateShadowCasterCullingPlanes(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kShadowLightDirectional,
                                       Normalize(Vector3f(0, -0.01f, 1)), noSkip, volume);
    // The next check reads slots 0 and 1, so a shorter volume has to stop the test here.
    ASSERT_GE(volume.count, 2);
    // The near plane still faces the light as well, so the bottom plane may stand in either of the
    // first two slots.
    EXPECT_TRUE(SameNormal(volume.planes[0], planes[2]) || SameNormal(volume.planes[1], planes[2]))
        << "the bottom plane faces the light";

    // An edge running along the light gives no silhouette plane.
    const Frustum frustum;
    Plane plane;
    // The left and bottom planes (0 and 2) meet where x = y = z, for instance at (-10, -10, -10).
    // That edge runs along (-1, -1, -1), exactly the light's direction, and two parallel
    // directions span no plane.
    EXPECT_FALSE(BuildSilhouettePlane(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 0, 2, 5,
                                      kShadowLightDirectional, Normalize(Vector3f(-1, -1, -1)), 1.0f, 1.0f, plane));
    // The same edge with a light along +y: the two directions differ, so they span a plane.
    EXPECT_TRUE(BuildSilhouettePlane(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 0, 2, 5,
                                     kShadowLightDirectional, Vector3f(0, 1, 0), 1.0f, 1.0f, plane));
}

// Sweeps 200 directions for both light types, as the number of silhouette planes depends on which
// frustum planes face the light. Going over the limit would mean writing past the volume's fixed
// array.
TEST_F(ShadowsTest, AVolumeNeverHoldsMoreThanTenPlanes)
{
    const Frustum frustum;
    const bool noSkip[6] = {};
    int most = 0;
    for (int i = 0; i < 200; ++i)
    {
        const float a = 0.37f * i, b = 0.11f * i;
        // The vector is never zero before Normalize: if sin(b) and sin(a) are both 0, both cosines
        // are 1 or -1 and x is not 0.
        const Vector3f direction = Normalize(Vector3f(std::cos(a) * std::cos(b), std::sin(b), std::sin(a)));
        for (int type : {kShadowLightDirectional, kShadowLightPoint})
        {
            ShadowCasterVolume volume;
            // A directional light is given by its direction, a point light by its position. The
            // positions lie 5 to 204 units from the eye, so near and distant lights are both
            // tried.
            const Vector3f vector = type == kShadowLightDirectional ? direction : direction * (5.0f + i);
            CalculateShadowCasterCullingPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 0.5f,
                                               type, vector, noSkip, volume);
            EXPECT_LE(volume.count, ShadowCasterVolume::kMaxPlanes);
            most = std::max(most, volume.count);
        }
    }
    // The frustum itself has six planes, so a volume with more than six must hold silhouette
    // planes. Without this check the limit above could pass on volumes that never came near it.
    EXPECT_GT(most, 6) << "silhouette planes are added";
}

TEST_F(ShadowsTest, APointLightInsideAPlanesBandKeepsItOnTheLight)
{
    const Frustum frustum;
    const bool noSkip[6] = {};
    const Plane& left = frustum.planes[0];
    // A point on the left plane half way down the view, pushed along its normal.
    const Vector3f onPlane = Vector3f(-10, 0, -10);
    // The left plane is x = z, and (-10, 0, -10) lies on it. The offsets below are true distances
    // only if this holds.
    ASSERT_NEAR(left.GetDistanceToPoint(onPlane), 0.0f, 1e-4f);
    const struct
    {
        // Distance of the light from the left plane, positive on the side the normal points to.
        // The cases show a narrow band behind the plane: at -0.005 the plane is kept, at -0.02 it
        // is dropped.
        float offset;
        bool kept;
    } cases[] = {{0.005f, true}, {-0.005f, true}, {-0.02f, false}, {1.0f, true}};
    for (const auto& c : cases)
    {
        const Vector3f light = onPlane + left.normal * c.offset;
        ShadowCasterVolume volume;
        CalculateShadowCasterCullingPlanes(frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 0.5f,
                                           kShadowLightPoint, light, noSkip, volume);
        ASSERT_GT(volume.count, 0);
        // The left plane is the first one looked at, so when kept it is in slot 0; when dropped,
        // another plane has moved up into that slot.
        EXPECT_EQ(SameNormal(volume.planes[0], left), c.kept) << c.offset;
        if (c.kept && c.offset < 0)
        {
            // Left where it was, the plane would be 0.005 from the light and fail the 1e-4
            // tolerance, so passing shows that it was shifted.
            EXPECT_NEAR(volume.planes[0].GetDistanceToPoint(light), 0.0f, 1e-4f) << "moved onto the light";
        }
        if (c.kept && c.offset > 0)
        {
            // In front of the plane nothing is moved: the distance must equal the frustum's own.
            EXPECT_NEAR(volume.planes[0].distance, left.distance, 1e-6f);
        }
    }
}

TEST_F(ShadowsTest, CasterCandidatesPassByFlagsLayerAndDistance)
{
    MeshRenderer* renderer = MakeRenderer("caster", Vector3f(0, 0, 10), nullptr);
    ShadowCullingInput input;
    input.cameraPosition = Vector3f(0, 0, 0);
    // Measures depth along z from the camera: the box's centre is 10 deep and its nearest face 9.
    input.shadowPlanes[5] = Plane{Vector3f(0, 0, -1), 0.0f};
    const AABB box(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    CullNode node;
    node.renderer = renderer;
    const struct
    {
        int layer;
        // Cull distance of the layer; 0 sets no limit, as the first case passes with the box 10
        // units away. Spherical culling compares the distance from the camera, here 10 to the
        // centre, so 11 passes and 9 fails. Otherwise the depth of the nearest face counts: that
        // is 9, so 9.5 passes although the centre lies beyond it, and 8.5 fails.
        float distance;
        bool spherical;
        bool castShadows;
        bool passes;
    } cases[] = {
        {31, 0.0f, false, true, true},  {40, 0.0f, false, true, false}, {-1, 0.0f, false, true, false},
        {3, 0.0f, false, false, false}, {3, 11.0f, true, true, true},   {3, 9.0f, true, true, false},
        {3, 9.5f, false, true, true},   {3, 8.5f, false, true, false},
    };
    for (const auto& c : cases)
    {
        node.layer = c.layer;
        renderer->SetCastShadows(c.castShadows);
        // Clears the distance of the case before, which would otherwise still apply to layer 3.
        std::fill(std::begin(input.layerCullDistances), std::end(input.layerCullDistances), 0.0f);
        // Layers 40 and -1 are in the cases to be refused; they must not be used as an index into
        // the distances here.
        if (c.layer >= 0 && c.layer < 32)
            input.layerCullDistances[c.layer] = c.distance;
        input.layerCullSpherical = c.spherical ? 1 : 0;
        EXPECT_EQ(IsShadowCasterCandidate(input, false, 0xFFFFFFFFu, node, box), c.passes)
            << "layer " << c.layer << " distance " << c.distance;
    }
    renderer->SetCastShadows(true);
    node.layer = 3;
    EXPECT_FALSE(IsShadowCasterCandidate(input, false, ~(1u << 3), node, box)) << "layer not in the mask";
}

TEST_F(ShadowsTest, OneCloseFitCascadeKeepsEveryMask)
{
    ShadowCullingInput input;
    CullNode node;
    const AABB box(Vector3f(100, 0, 0), Vector3f(1, 1, 1));
    std::vector<ShadowCasterInfo> casters = {ShadowCasterInfo{&node, &box, 0, 1, 1}};
    ShadowCascadeInfo cascade;
    cascade.valid = true;
    // The splits after the first cascade only continue the row, each 1.1 times the one before: 50,
    // 55, 60.5, 66.55.
    const float splits[5] = {0.3f, 50.0f, 55.0f, 60.5f, 66.55f};
    // With a single close-fit cascade there is nothing to choose between, so the caster keeps bit
    // 0 even though its box is 100 units off to the side.
    AssignCastersToCascades(casters, &cascade, 1, input, Matrix4x4f::Identity(), splits);
    EXPECT_EQ(casters[0].cascadeMask, 1u);
}

TEST_F(ShadowsTest, MapSizesFollowTheScreenAndTheBudget)
{
    // 320 x 480: int(480 x 3.8) = 1824, the next power of two 2048.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightDirectional, 320, 480, 1, 1, 0, 256, 4096, 1024), 2048);
    // A resolution shift of 3 divides by eight: 2048 >> 3 = 256.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightDirectional, 320, 480, 1, 1, 3, 256, 4096, 1024), 256);
    // More video memory and a larger texture limit change nothing, because the screen asks for no
    // more than 2048.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightDirectional, 320, 480, 1, 1, 0, 512, 8192, 1024), 2048);
    // The device's largest render texture wins over the 2048 the screen asks for.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightDirectional, 320, 480, 1, 1, 0, 256, 1024, 1024), 1024);
    // The light covers 160 x 120 pixels of the screen, so its map is smaller than one for the full
    // screen.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightSpot, 320, 480, 0.5f, 0.25f, 0, 256, 4096, 1024), 512);
    // A light with no extent on the screen still gets 16 instead of 0, even with a shift of 3.
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightSpot, 320, 480, 0.0f, 0.0f, 3, 256, 4096, 1024), 16);
    // A point light is held by the cube map limit (256), not by the limit for flat textures
    // (4096).
    EXPECT_EQ(CalculateShadowMapSize(kShadowLightPoint, 320, 480, 1, 1, 0, 256, 4096, 256), 256);
    // A type that is none of the three lights gets 128.
    EXPECT_EQ(CalculateShadowMapSize(7, 320, 480, 1, 1, 0, 256, 4096, 256), 128);

    float distances[5] = {}, fractions[5] = {};
    // The range is 30 long and the inner split is at a third: 0.5 + 30 / 3 = 10.5. The entry at
    // index count is the far distance itself.
    CalculateCascadeSplits(0.5f, 30.5f, 2, distances, fractions);
    EXPECT_FLOAT_EQ(distances[1], 10.5f);
    EXPECT_FLOAT_EQ(distances[2], 30.5f);
    // Over 15 units the fractions 1/15, 3/15 and 7/15 give splits at 1, 3 and 7.
    CalculateCascadeSplits(0.0f, 15.0f, 4, distances, fractions);
    EXPECT_FLOAT_EQ(distances[1], 1.0f);
    EXPECT_FLOAT_EQ(distances[3], 7.0f);

    // The budget: 0.3 of the free memory. A 2048 x 2048 colour map with 16-bit depth
    // takes 24 MB; 16 MB free leaves 4.8 MB, so it halves twice.
    GetGraphicsCaps().hasNativeDepthTexture = false;
    GetGraphicsCaps().hasNativeShadowMap = false;
    int width = 2048, height = 2048;
    // Each texel takes 4 bytes of colour and 2 of depth, so the sizes are 24 MB at 2048, 6 MB at
    // 1024 and 1.5 MB at 512. Only the last is below 4.8 MB.
    EXPECT_TRUE(FitShadowMapToBudget(width, height, kRTFormatARGB32, false, 16.0f, 0));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    // A 1 KB budget: 16 x 16 (1.5 KB) halves to 8 x 8.
    width = height = 64;
    // 64 takes 24 KB, 32 takes 6 KB and 16 takes 1.5 KB, all too much. At 8 the map takes 384
    // bytes, so the loop ends on the budget and the extra halving for sides below 10 does not
    // happen.
    EXPECT_TRUE(FitShadowMapToBudget(width, height, kRTFormatARGB32, false, 0.004f, 0));
    EXPECT_EQ(width, 8);
    // No budget (or a negative one): halving goes on to the stop, which halves once more
    // below 10, and the size below 5 is refused.
    for (int64_t used : {int64_t(0), int64_t(1) << 30})
    {
        // Set anew for each round, because the call writes the halved sizes back through its
        // references.
        width = height = 64;
        // The sides go 64, 32, 16, 8 and then once more to 4. They are written back even when the
        // answer is false, so a caller must look at the result before using them.
        EXPECT_FALSE(FitShadowMapToBudget(width, height, kRTFormatARGB32, false, 0.0f, used));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 4);
    }
}

TEST_F(ShadowsTest, EmptyReceiversTakeNoTexture)
{
    // Remembers whether the pool is this test's own; one that already existed must outlive the
    // test.
    const bool ownPool = !GetTempRenderTexturePool();
    if (ownPool)
        CreateTempRenderTexturePool();
    Camera* camera = MakeCamera();
    Light* light = MakeLight("sun", kLightDirectional, Vector3f(0, 0, 0));
    light->SetShadowType(1);
    ShadowCullingInput input;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    VisibleLight visible;
    visible.light = light;
    Matrix4x4f worldToShadow[4];
    // Compared as a difference, since a pool that was already there may have created textures
    // before.
    const int created = GetTempRenderTexturePool()->GetCreatedCount();
    EXPECT_EQ(RenderShadowMap(input, visible, EmptyMinMaxBox(), worldToShadow), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetCreatedCount(), created);
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
    if (ownPool)
        DestroyTempRenderTexturePool();
}

TEST_F(ShadowsTest, CasterDepthKeysClampBehindAndBeyond)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    Matrix4x4f flip;
    // SetPerspective looks down -z; the flip turns the view towards +z, so the points below with
    // positive z are in front of the eye.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f viewProjection = projection * flip;
    // Between the eye and the near plane z / w is negative.
    EXPECT_EQ(ShadowCasterDepthKey(viewProjection, Vector3f(0, 0, 0.5f)), 0u) << "negative depth";
    // The key has 14 bits, so 16383 is the largest. A depth past the far plane has to stop there
    // instead of running over into higher bits.
    EXPECT_EQ(ShadowCasterDepthKey(viewProjection, Vector3f(0, 0, 500)), 16383u) << "beyond the far plane";
    const uint32_t mid = ShadowCasterDepthKey(viewProjection, Vector3f(0, 0, 10));
    EXPECT_GT(mid, 0u);
    EXPECT_LT(mid, 16383u);
    // Keys grow with distance, so sorting by them puts near casters first.
    EXPECT_LT(mid, ShadowCasterDepthKey(viewProjection, Vector3f(0, 0, 20)));
}

TEST_F(ShadowsTest, KeywordsFollowTheLightAndTheDevice)
{
    GetGraphicsCaps().hasNativeShadowMap = true;
    GetGraphicsCaps().hasShadowCollectorPass = false;
    auto on = [](int keyword) { return g_GlobalShaderKeywords.IsEnabled(keyword); };
    // A point light uses the cube keyword and not the native one, although the device has native
    // shadow maps.
    SetShadowKeywords(kShadowLightPoint, 1, false, true);
    EXPECT_TRUE(on(kKeywordShadowsCube));
    EXPECT_FALSE(on(kKeywordShadowsNative));
    EXPECT_FALSE(on(kKeywordShadowsOff));
    // Shadow type 2 adds the soft keyword. The cube keyword from the call before must be gone
    // afterwards: each call also switches off what does not fit its light.
    SetShadowKeywords(kShadowLightSpot, 2, false, true);
    EXPECT_TRUE(on(kKeywordShadowsDepth));
    EXPECT_TRUE(on(kKeywordShadowsNative));
    EXPECT_TRUE(on(kKeywordShadowsSoft));
    EXPECT_FALSE(on(kKeywordShadowsCube));
    // This cap concerns spot lights alone: the spot below loses the native keyword, while the
    // directional light after it still gets it.
    GetGraphicsCaps().noNativeShadowMapsForSpots = true;
    SetShadowKeywords(kShadowLightSpot, 1, false, true);
    EXPECT_FALSE(on(kKeywordShadowsNative));
    EXPECT_FALSE(on(kKeywordShadowsSoft));
    SetShadowKeywords(kShadowLightDirectional, 1, true, false);
    EXPECT_TRUE(on(kKeywordShadowsScreen));
    EXPECT_TRUE(on(kKeywordShadowsNative));
    EXPECT_FALSE(on(kKeywordShadowsDepth));
    EXPECT_FALSE(on(kKeywordShadowsSplitSpheres)) << "close fit";
    // The projection is read from the current quality level at each call, so changing the level is
    // enough to turn on split spheres for the same light.
    m_Quality->m_QualitySettings[0].shadowProjection = 1;
    SetShadowKeywords(kShadowLightDirectional, 1, true, false);
    EXPECT_TRUE(on(kKeywordShadowsSplitSpheres));
}

TEST_F(ShadowsTest, ReceiverParametersDescribeTheMap)
{
    Camera* camera = MakeCamera();
    auto* map = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), map->GetInstanceID());
    // Width and height differ on purpose, so that swapped x and y offsets would show.
    map->SetWidth(512);
    map->SetHeight(256);
    const struct
    {
        int type;
        bool positionRange;
    } cases[] = {{kLightPoint, true}, {kLightSpot, false}, {kLightDirectional, false}};
    for (const auto& c : cases)
    {
        Light* light = MakeLight("light", c.type, Vector3f(1, 2, 3), 4.0f);
        light->GetShadowSettingsForWriting().m_Strength = 0.25f;
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector("_LightPositionRange", index));
        // A marker value, set again for each light because the point light overwrites it. If 9 is
        // still there afterwards, the call did not write this vector.
        CurrentGfxDevice().GetBuiltinParamValues().SetVector(index, 9, 9, 9, 9);
        SetupShadowReceiverParams(*camera, *light, map, Matrix4x4f::Identity(), false);
        const float* range = BuiltinVector("_LightPositionRange");
        if (c.positionRange)
        {
            EXPECT_EQ(range[0], 1.0f);
            EXPECT_EQ(range[2], 3.0f);
            EXPECT_EQ(range[3], 0.25f);
        }
        else
            EXPECT_EQ(range[0], 9.0f) << "left unchanged for type " << c.type;
        // The first component is one minus the strength: 1 - 0.25 = 0.75.
        EXPECT_FLOAT_EQ(BuiltinVector("_LightShadowData")[0], 0.75f);
        const float* offsets0 = BuiltinVector("_ShadowOffsets0");
        const float* offsets3 = BuiltinVector("_ShadowOffsets3");
        // Half a texel each way: 0.5 / 512 and 0.5 / 256. Both are powers of two and exact as
        // floats, so plain equality works. Offsets 0 and 3 are opposite corners.
        EXPECT_EQ(offsets0[0], -0.0009765625f);
        EXPECT_EQ(offsets0[1], -0.001953125f);
        EXPECT_EQ(offsets3[0], 0.0009765625f);
        EXPECT_EQ(offsets3[1], 0.001953125f);
    }
}
} // namespace

namespace
{
TEST_F(ShadowsTest, BlurRadiusFollowsTheScreenArea)
{
    const struct
    {
        int width, height;
        bool rotated;
        // The base radius 4 is scaled by the screen's area over that of 640 x 480, held between 1
        // and 2. 800 x 480 has 1.25 times the area and gives 5; 1280 x 960 has four times but
        // stops at 8; 320 x 240 stays at 4. Rotation multiplies by 0.8: 4000 x 4000 gives 8 x 0.8
        // = 6.4.
        float radius;
    } cases[] = {{640, 480, false, 4.0f}, {640, 480, true, 3.2f}, {1280, 960, false, 8.0f},
                 {320, 240, false, 4.0f}, {800, 480, false, 5.0f}, {4000, 4000, true, 6.4f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ShadowBlurRadius(c.width, c.height, 4.0f, c.rotated), c.radius, 1e-4f)
            << c.width << " x " << c.height << (c.rotated ? " rotated" : "");
}

TEST_F(ShadowsTest, ProjectorsRepairTheirRangesAndHangAtTheirQueue)
{
    GameObject* holder = NewObject("projector", Vector3f(0, 0, 0));
    Projector* projector = Add<Projector>(*holder);
    const struct
    {
        bool orthographic;
        float nearPlane, farPlane;
        // A perspective near plane is at least 0.01, and the far plane keeps at least 0.01 from
        // the near one on whichever side it lies: 5 and 5 become 5 and 5.01, while 4.995 before a
        // near plane of 5 moves to 4.99.
        float expectNear, expectFar;
    } cases[] = {{false, 0, 0, 0.01f, 0.02f}, {true, 5, 5, 5, 5.01f}, {true, 5, 4.995f, 5, 4.99f},
                 {false, 1, 100, 1, 100}};
    for (const auto& c : cases)
    {
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        projector->SetFieldOfView(0.0f);
        // Values too close to zero are moved out to 1e-8 and keep their sign: the aspect ends at
        // -1e-8, the zero field of view at +1e-8.
        projector->SetAspectRatio(-1e-12f);
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(projector->GetNearClipPlane(), c.expectNear);
        EXPECT_FLOAT_EQ(projector->GetFarClipPlane(), c.expectFar);
        EXPECT_EQ(projector->GetFieldOfView(), 1e-8f);
        EXPECT_EQ(projector->GetAspectRatio(), -1e-8f);
    }

    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    EXPECT_EQ(projector->GetHookQueue(), 2501) << "no material";
    const struct
    {
        // Queue 2000 is moved on to 2501, the same place as without a material. It is no plain
        // lower limit, because 1000 stays as it is.
        int queue, hooked;
    } queues[] = {{2000, 2501}, {3000, 3000}, {1000, 1000}};
    for (const auto& q : queues)
    {
        projector->SetMaterial(MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1), q.queue));
        EXPECT_EQ(projector->GetHookQueue(), q.hooked) << q.queue;
    }
}
} // namespace

namespace
{
// The unlit colour shader with a ForwardBase tag and a shadow-caster copy of its pass.
std::string CasterShaderText()
{
    // Cuts the single pass out of the shader text and puts three tagged copies in its place:
    // ForwardBase, ShadowCaster and ShadowCollector. Both search strings must occur in the text;
    // otherwise find returns npos and substr throws.
    std::string text = scene_test::kUnlitColorShader;
    const size_t pass = text.find("        Pass {");
    const size_t end = text.find("\n    }\n    Fallback");
    std::string body = text.substr(pass, end - pass);
    // Each copy is taken before its source gets a tag, so every pass ends up with exactly one Tags
    // block.
    std::string caster = body;
    // 14 is the length of the replaced opening: eight spaces and the six characters of "Pass {".
    body.replace(0, 14, "        Pass {\n            Tags { \"LightMode\" = \"ForwardBase\" }");
    std::string collector = caster;
    caster.replace(0, 14, "        Pass {\n            Tags { \"LightMode\" = \"ShadowCaster\" }");
    collector.replace(0, 14, "        Pass {\n            Tags { \"LightMode\" = \"ShadowCollector\" }");
    return text.substr(0, pass) + body + "\n" + caster + "\n" + collector + text.substr(end);
}

// Two casting quads of one material: the shadow lists hold both nodes of the scene.
class CasterPartsTest : public ShadowsTest
{
protected:
    void SetUp() override
    {
        ShadowsTest::SetUp();
        material = MakeMaterial(MakeShader(CasterShaderText()), ColorRGBAf(1, 1, 1, 1));
        inView = MakeRenderer("in view", Vector3f(0, 0, 10), material);
        outOfView = MakeRenderer("out of view", Vector3f(0, 40, 10), material);
        for (MeshRenderer* renderer : {inView, outOfView})
            renderer->SetCastShadows(true);
        camera = MakeCamera();
        light = MakeLight("sun", kLightDirectional, Vector3f(0, 0, 0));
        // Pending renderer changes have to reach the scene first, then the bounds are brought up
        // to date, and only then are the node lists filled from them.
        FlushRendererUpdates();
        GetCullingScene().UpdateDirtyBounds();
        GetCullingScene().FillNodeLists(lists.query);
        SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, &lists.query, input);
        const CullNodeList& dynamic = lists.query.lists[kCullListDynamic];
        lists.indices[kCullListDynamic].resize(static_cast<size_t>(dynamic.count));
        // Index i stands for node i, so every dynamic node counts as visible and both quads reach
        // the caster code.
        for (int i = 0; i < dynamic.count; ++i)
            lists.indices[kCullListDynamic][static_cast<size_t>(i)] = i;
        // Refers to the index vector's storage, so the vector must have its final size by now and
        // must not be resized afterwards.
        lists.output.visible[kCullListDynamic] = {lists.indices[kCullListDynamic].data(), dynamic.count};
    }

    Vanta::Material* material = nullptr;
    MeshRenderer* inView = nullptr;
    MeshRenderer* outOfView = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    ShadowCullingInput input;
    ShadowCullLists lists;
};

TEST_F(CasterPartsTest, ACasterOutsideTheViewCastsWithoutGrowingTheBounds)
{
    MinMaxBox bounds = EmptyMinMaxBox();
    std::vector<ShadowCasterInfo> casters;
    std::vector<ShadowCasterPart> parts;
    CollectShadowCasterParts(*light, input, lists, bounds, casters, parts);
    ASSERT_EQ(casters.size(), 2u);
    ASSERT_EQ(parts.size(), 2u);
    for (const ShadowCasterInfo& caster : casters)
        EXPECT_EQ(caster.cascadeMask, 1u);
    // Only the quad in view: x and y within one unit of its centre.
    EXPECT_NEAR(bounds.min.y, -1.0f, 1e-4f);
    // The quad at y = 40 reaches up to 41; had it been counted, the maximum would be 41 and not 1.
    EXPECT_NEAR(bounds.max.y, 1.0f, 1e-4f);
    EXPECT_EQ(parts[0].material, material);
}

TEST_F(CasterPartsTest, AnotherPropertyBlockHashChangesThePass)
{
    MinMaxBox bounds = EmptyMinMaxBox();
    std::vector<ShadowCasterInfo> casters;
    std::vector<ShadowCasterPart> parts;
    CollectShadowCasterParts(*light, input, lists, bounds, casters, parts);
    ASSERT_EQ(casters.size(), 2u);
    // Counts the device calls of one pass over the same casters. The counters start at zero each
    // time, and both quads must be drawn in each run, so a difference in calls cannot come from a
    // dropped caster.
    auto drawCalls = [&] {
        device.calls.clear();
        device.GetFrameStats().ResetCounters();
        RenderShadowCasters(0, casters, parts, input);
        EXPECT_EQ(device.GetFrameStats().shadowCasters, 2);
        return device.calls.size();
    };
    const size_t shared = drawCalls();
    PropertyBlock& block = outOfView->GetOrCreatePropertyBlock();
    block.AddFloat(FastPropertyName("_Glow").index, 0.5f);
    // The call is more than a check: it brings the stored hash up to date after the block changed.
    // The next draw compares these hashes to decide whether the two quads can share a pass.
    ASSERT_NE(outOfView->UpdatePropertyBlockHash(), inView->GetPropertyBlockHash());
    const size_t split = drawCalls();
    EXPECT_GT(split, shared) << "the second renderer's pass is set up again";
}
} // namespace

namespace
{
TEST_F(CasterPartsTest, TwoCascadesMakeAMapTwiceAsWideAsHigh)
{
    const bool ownPool = !GetTempRenderTexturePool();
    if (ownPool)
        CreateTempRenderTexturePool();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Formats, texture size and video memory are set generously, so that the map is not refused
    // and its shape depends on the cascades alone.
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    caps.maxRenderTextureSize = 4096;
    caps.videoMemoryMB = 256.0f;
    m_Quality->m_QualitySettings[0].shadowCascades = 2;
    light->SetShadowType(1);
    VisibleLight visible;
    visible.light = light;
    visible.screenRect = Rectf(0, 0, 1, 1);
    // Reaches from the first quad to the top of the second, which is centred at y = 40.
    MinMaxBox receivers{Vector3f(-1, -1, 10), Vector3f(1, 41, 10)};
    const struct
    {
        // Without the collector pass only one cascade is used, although the quality level asks for
        // two.
        bool collects;
        int cascades;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases)
    {
        caps.hasShadowCollectorPass = c.collects;
        // The call writes the cascade count and the splits into its input, so each case works on a
        // fresh copy.
        ShadowCullingInput copy = input;
        Matrix4x4f worldToShadow[4];
        RenderTexture* map = RenderShadowMap(copy, visible, receivers, worldToShadow);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(copy.cascadeCount, c.cascades);
        // Two cascades lie side by side in square tiles, hence 2:1; one cascade gives a square
        // map.
        EXPECT_EQ(map->GetWidth(), c.cascades == 2 ? 2 * map->GetHeight() : map->GetHeight());
        EXPECT_FLOAT_EQ(copy.splitDistances[c.cascades], copy.shadowDistance);
        // The map comes from the pool and belongs to the caller until it is released.
        GetTempRenderTexturePool()->Release(map);
    }
    if (ownPool)
        DestroyTempRenderTexturePool();
}
} // namespace

namespace
{
TEST_F(CasterPartsTest, ADeviceCollectingInScreenSpaceDrawsTheReceiversCollectorPasses)
{
    const bool ownPool = !GetTempRenderTexturePool();
    if (ownPool)
        CreateTempRenderTexturePool();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    caps.maxRenderTextureSize = 4096;
    caps.videoMemoryMB = 256.0f;
    light->SetShadowType(1);
    inView->SetReceiveShadows(true);
    // The draws of the shared quad over one frame, with and without collection.
    auto frameDraws = [&](bool collects) {
        caps.hasShadowCollectorPass = collects;
        // There may be no buffer before the quad is first drawn, so the pointer can be null here
        // and is fetched again after the frame.
        auto* vbo = static_cast<gfx_test::RecordingVBO*>(m_Quad->GetExistingVBO());
        if (vbo)
            vbo->draws.clear();
        const int created = GetTempRenderTexturePool()->GetCreatedCount();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u) << "every map went back";
        const int made = GetTempRenderTexturePool()->GetCreatedCount() - created;
        vbo = static_cast<gfx_test::RecordingVBO*>(m_Quad->GetExistingVBO());
        return std::make_pair(vbo ? vbo->draws.size() : 0u, made);
    };
    // Drawn first, so its textures are back in the pool and can be reused. What the second frame
    // still has to create is due to the collection.
    const auto plain = frameDraws(false);
    const auto collected = frameDraws(true);
    // The quad in view receives: one collector draw more; the collected texture is new.
    EXPECT_EQ(collected.first, plain.first + 1);
    EXPECT_GE(collected.second, 1);
    if (ownPool)
        DestroyTempRenderTexturePool();
}
} // namespace

namespace
{
using ScreenSpaceCollectionTest = CasterPartsTest;

// The collection hands the receivers every cascade's matrix of the light, not the
// first one alone.
TEST_F(ScreenSpaceCollectionTest, TheCollectionSetsEveryCascadeMatrixOfTheLight)
{
    const bool ownPool = !GetTempRenderTexturePool();
    if (ownPool)
        CreateTempRenderTexturePool();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
    caps.maxRenderTextureSize = 4096;
    caps.videoMemoryMB = 256.0f;
    caps.hasShadowCollectorPass = true;
    m_Quality->m_QualitySettings[0].shadowCascades = 2;
    light->SetShadowType(1);
    inView->SetReceiveShadows(true);
    int second = -1;
    // Names count from 0, so this is the matrix of the second cascade.
    ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow1", second));
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    float sentinel[16];
    // Sevens match neither the zero matrix nor the identity, so a matrix that was never written
    // can be told from both.
    std::fill(std::begin(sentinel), std::end(sentinel), 7.0f);
    values.SetMatrix(second, sentinel);
    CameraCullOutput output;
    camera->Cull(output);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
    // The second cascade's matrix as the light's map left it (a cascade without casters
    // has the identity), not zero.
    const float* matrix = values.GetMatrix(second);
    // Each flag survives only if all 16 elements agree. An identity matrix, with its ones and
    // zeros, clears both and is accepted.
    bool untouched = true, zero = true;
    for (int i = 0; i < 16; ++i)
    {
        untouched = untouched && matrix[i] == 7.0f;
        zero = zero && matrix[i] == 0.0f;
    }
    EXPECT_FALSE(untouched) << "the collection set the cascade matrices";
    EXPECT_FALSE(zero) << "the second cascade has the light's matrix";
    if (ownPool)
        DestroyTempRenderTexturePool();
}
} // namespace
