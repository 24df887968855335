/*
 * Checks light culling from registry to per-object lists with real lights and a camera at the
 * origin. The fixture's Cull rebuilds the shadow input, the frustum planes and the visible-light
 * list, and the tests then read the records and group counts. A change to a light or the camera
 * therefore shows only after another Cull. No occlusion query is passed, so the occlusion step
 * does not run here. The last tests build small boxes by hand and compare which lights reach them.
 */
#include "runtime/render/lighting/LightCulling.h"

#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/lighting/LightTestSupport.h"

#include <cmath>

namespace
{
using light_test::LightFixture;

class LightCullingTest : public LightFixture
{
protected:
    void SetUp() override
    {
        LightFixture::SetUp();
        // A camera at the origin looking along +z, 60° field of view, aspect 1.
        m_Camera = MakeCamera("camera");
    }

    // The shadow input must be filled first, as CullLights takes the camera from it and returns an
    // empty list without one. The planes are extracted anew each time because a test may have
    // changed the camera, such as its far distance.
    void Cull()
    {
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, 0, false, nullptr, m_Input);
        ExtractFrustumPlanes(m_Camera->GetViewProjectionMatrix(), m_Planes);
        CullLights(m_Planes, 6, m_Input, m_List);
    }

    // A point on the left plane at depth 50, moved `outside` units out through it.
    Vector3f OutsideLeftPlane(float outside)
    {
        // Tests call this before their first Cull, so it cannot count on m_Planes being filled.
        ExtractFrustumPlanes(m_Camera->GetViewProjectionMatrix(), m_Planes);
        const Plane& left = m_Planes[0];
        // Half the view width at depth 50 is 50 * tan(30°), about 28.87. The plane distance is
        // then subtracted to remove rounding error, so that `outside` is exact enough for the fade
        // checks.
        const float halfWidth = 50.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        Vector3f onPlane(-halfWidth, 0, 50);
        onPlane = onPlane - left.normal * left.GetDistanceToPoint(onPlane);
        // The plane normals point into the view, so going against the normal leads outside.
        return onPlane - left.normal * outside;
    }

    Camera* m_Camera = nullptr;
    ShadowCullingInput m_Input;
    Plane m_Planes[6];
    VisibleLightList m_List;
};

TEST_F(LightCullingTest, LightsJustOutsideTheViewAreKeptOffScreenWithAFade)
{
    // With range 5, a centre 3 outside still overlaps the view, 7 outside gives a fade of 1 - (7 -
    // 5) / 5 = 0.6, and 10 outside is twice the range, where lights are no longer kept.
    const struct
    {
        float outside;
        bool kept;
        bool onScreen;
        float fade;
    } cases[] = {{3.0f, true, true, 1.0f}, {7.0f, true, false, 0.6f}, {10.0f, false, false, 0.0f}};
    for (const auto& c : cases)
    {
        Light* light = MakeLight(kLightPoint, OutsideLeftPlane(c.outside));
        light->SetRange(5);
        Cull();
        ASSERT_EQ(m_List.Size(), c.kept ? 1 : 0) << c.outside;
        if (c.kept)
        {
            EXPECT_EQ(m_List[0].offScreen, !c.onScreen) << c.outside;
            EXPECT_EQ(m_List.onScreenPointCount, c.onScreen ? 1 : 0);
            EXPECT_EQ(m_List.offScreenPointCount, c.onScreen ? 0 : 1);
            EXPECT_NEAR(m_List[0].fade, c.fade, 1e-4f) << c.outside;
            if (!c.onScreen)
            {
                EXPECT_EQ(m_List[0].screenRect, Rectf(0, 0, 0, 0));
            }
        }
        // Without this the next round would find two lights and the size check would fail.
        DestroyObjectImmediate(&light->GetGameObject());
    }
}

TEST_F(LightCullingTest, ALightBehindTheCameraThatReachesIntoTheViewIsOnScreen)
{
    Light* light = MakeLight(kLightPoint, Vector3f(0, 0, -3));
    light->SetRange(5);
    Cull();
    ASSERT_EQ(m_List.Size(), 1);
    EXPECT_TRUE(m_List[0].onScreen);
    EXPECT_FALSE(m_List[0].offScreen);
    // The light reaches from depth -8 to 2, so it crosses the near plane but stays far short of
    // the far plane.
    EXPECT_TRUE(m_List[0].intersectsNear);
    EXPECT_FALSE(m_List[0].intersectsFar);
    // The clipped cube covers the whole view.
    EXPECT_NEAR(m_List[0].screenRect.width, 1.0f, 1e-4f);
    EXPECT_NEAR(m_List[0].screenRect.height, 1.0f, 1e-4f);
    EXPECT_EQ(m_List[0].bounds, AABB(Vector3f(0, 0, -3), Vector3f(5, 5, 5)));
}

TEST_F(LightCullingTest, SkipsDimBakedCulledAndUnrenderableLights)
{
    // Every light stands at depth 10 in the middle of the view, so only the listed property can
    // make it disappear. The two intensity rows pin the threshold: 0.01 itself is kept. A NaN
    // range would also fail both distance comparisons in CullLights.
    const struct
    {
        const char* what;
        int type;
        float intensity;
        float range;
        uint32_t mask;
        bool lightmappedBakedOnly;
        bool kept;
    } cases[] = {
        {"intensity 0.005", kLightPoint, 0.005f, 5, ~0u, false, false},
        {"intensity 0.01", kLightPoint, 0.01f, 5, ~0u, false, true},
        {"baked only", kLightBakedOnly, 1, 5, ~0u, false, false},
        {"lightmapped mode 2", kLightPoint, 1, 5, ~0u, true, false},
        {"other layers", kLightPoint, 1, 5, 0, false, false},
        {"range 0", kLightPoint, 1, 0, ~0u, false, false},
        {"NaN range", kLightSpot, 1, std::nanf(""), ~0u, false, false},
    };
    for (const auto& c : cases)
    {
        Light* light = MakeLight(c.type, Vector3f(0, 0, 10));
        light->SetIntensity(c.intensity);
        light->SetRange(c.range);
        light->SetCullingMask(c.mask);
        if (c.lightmappedBakedOnly)
        {
            light->SetActuallyLightmapped(true);
            light->SetLightmapping(2);
        }
        Cull();
        EXPECT_EQ(m_List.Size(), c.kept ? 1 : 0) << c.what;
        DestroyObjectImmediate(&light->GetGameObject());
    }
}

TEST_F(LightCullingTest, UnsupportedTypesAreReportedAndSkipped)
{
    Light* light = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    light->SetType(-4);
    // The capture has to exist before Cull, which writes the message. Exactly one message is
    // expected, with the light itself as its context.
    objects_test::LogCapture log;
    Cull();
    EXPECT_EQ(m_List.Size(), 0);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Unsupported light type");
    EXPECT_EQ(log.Messages()[0].context, light);
}

TEST_F(LightCullingTest, MainLightIsTheFirstOfTheMostImportantDirectionalLights)
{
    Light* first = MakeLight(kLightDirectional, Vector3f(0, 0, 0), true, "first");
    Light* second = MakeLight(kLightDirectional, Vector3f(0, 0, 0), true, "second");
    Cull();
    ASSERT_EQ(m_List.Size(), 2);
    EXPECT_TRUE(m_List.hasMainLight);
    // Both lights score the same here, and the strict comparison in CullLights leaves the first
    // one in place.
    EXPECT_EQ(m_List[0].light, first);
    EXPECT_EQ(m_List[1].light, second);
    EXPECT_EQ(m_List.directionalCount, 2);
    EXPECT_EQ(m_List[0].screenRect, Rectf(0, 0, 1, 1));
    EXPECT_TRUE(std::isinf(m_List[0].bounds.m_Extent.x));

    // Shadows make the second one sixteen times as important.
    second->SetShadowType(1);
    Cull();
    EXPECT_EQ(m_List[0].light, second);
    // A not-important light is never the main light.
    first->SetRenderMode(kLightRenderNotImportant);
    second->SetRenderMode(kLightRenderNotImportant);
    // Both now score 0, the second in spite of its shadows, because the render mode is checked
    // before the factor of 16 is applied. Losing the main light does not remove them from the
    // list.
    Cull();
    EXPECT_FALSE(m_List.hasMainLight);
    EXPECT_EQ(m_List.Size(), 2);
}

TEST_F(LightCullingTest, GroupsComeInOrderDirectionalSpotPointThenOffScreen)
{
    // The lights are created in the reverse of the expected order, so the result cannot come from
    // creation order.
    Light* offPoint = MakeLight(kLightPoint, OutsideLeftPlane(7));
    offPoint->SetRange(5);
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 20));
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5));
    Light* sun = MakeLight(kLightDirectional);
    Cull();
    ASSERT_EQ(m_List.Size(), 4);
    EXPECT_EQ(m_List[0].light, sun);
    EXPECT_EQ(m_List[1].light, spot);
    EXPECT_EQ(m_List[2].light, point);
    EXPECT_EQ(m_List[3].light, offPoint);
    EXPECT_EQ(m_List.onScreenSpotCount, 1);
    EXPECT_EQ(m_List.onScreenPointCount, 1);
    EXPECT_EQ(m_List.offScreenPointCount, 1);
    EXPECT_EQ(m_List.offScreenSpotCount, 0);
}

TEST_F(LightCullingTest, LightmappedLightsBeyondTheShadowDistanceServeOnlyVertexLighting)
{
    Quality().shadowDistance = 20.0f;
    // The nearest depth is 60 - 5 = 55, beyond the shadow distance of 20, so the record stays but
    // loses its screen area. Moved to depth 10 the nearest depth is 5 and both flags return.
    Light* light = MakeLight(kLightPoint, Vector3f(0, 0, 60));
    light->SetRange(5);
    light->SetActuallyLightmapped(true);
    light->SetLightmapping(1);
    Cull();
    ASSERT_EQ(m_List.Size(), 1);
    EXPECT_FALSE(m_List[0].inShadowRange);
    EXPECT_FALSE(m_List[0].onScreen);
    EXPECT_EQ(m_List[0].screenRect, Rectf(0, 0, 0, 0));
    EXPECT_EQ(m_List[0].lightmappingMode, 1);

    light->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, 10));
    Cull();
    EXPECT_TRUE(m_List[0].inShadowRange);
    EXPECT_TRUE(m_List[0].onScreen);
}

TEST_F(LightCullingTest, ObjectsCollectTheLightsThatReachThem)
{
    Light* sun = MakeLight(kLightDirectional);
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    point->SetRange(3);
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5));
    spot->SetRange(10);
    spot->SetSpotAngle(20);
    Cull();
    ASSERT_EQ(m_List.Size(), 3);

    // Collects for a unit cube at `center` and turns the indices back into lights, so the expected
    // vectors also check the list order: sun, spot, point. Local bounds stay at the origin and the
    // matrix carries the position, as the cone and sphere tests work in object space.
    auto collect = [&](const Vector3f& center, int layer, int kind, bool lit) {
        LitObjectInfo object;
        object.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        object.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        object.objectMatrix.SetTranslate(center);
        object.layer = layer;
        object.rendererKind = kind;
        DynamicArray<uint32_t> out;
        CollectObjectLights(m_List, object, lit, false, out);
        std::vector<Light*> lights;
        for (uint32_t index : out)
            lights.push_back(m_List[static_cast<int>(index)].light);
        return lights;
    };
    // In the spot's cone and the point's sphere.
    EXPECT_EQ(collect(Vector3f(0, 0, 11), 0, 1, false), (std::vector<Light*>{sun, spot, point}));
    // Inside the spot's box but outside its cone, outside the point's reach.
    EXPECT_EQ(collect(Vector3f(1.6f, 0, 6), 0, 1, false), (std::vector<Light*>{sun}));
    // Inside the point light's box but outside its sphere: a sprite renderer skips the
    // sphere test.
    EXPECT_EQ(collect(Vector3f(2.4f, 2.4f, 12.4f), 0, 1, false), (std::vector<Light*>{sun}));
    EXPECT_EQ(collect(Vector3f(2.4f, 2.4f, 12.4f), 0, 4, false), (std::vector<Light*>{sun, point}));

    // The culling mask leaves out layer 5.
    sun->SetCullingMask(~(1u << 5));
    // The record holds a copy of the culling mask, so the new mask takes effect only after culling
    // again.
    Cull();
    EXPECT_EQ(collect(Vector3f(0, 0, 11), 5, 1, false), (std::vector<Light*>{spot, point}));
    // A lit object loses the lights of lightmapping mode 1 outside dual-lightmap mode.
    point->SetActuallyLightmapped(true);
    point->SetLightmapping(1);
    Cull();
    EXPECT_EQ(collect(Vector3f(0, 0, 11), 0, 1, true), (std::vector<Light*>{sun, spot}));
}

TEST_F(LightCullingTest, ASpotLightBeyondTheFarPlaneIsKeptButNotOnScreen)
{
    m_Camera->SetFar(20);
    // The apex is 2 beyond the far plane at 20, less than the sphere radius of about 5.18, so the
    // light passes the plane test and lands in the on-screen group. Its nearest depth of 22 then
    // clears onScreen, while offScreen keeps the false it was given.
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 22));
    spot->SetRange(5);
    spot->SetSpotAngle(30);
    Cull();
    ASSERT_EQ(m_List.Size(), 1);
    EXPECT_EQ(m_List.onScreenSpotCount, 1);
    EXPECT_FALSE(m_List[0].onScreen);
    EXPECT_FALSE(m_List[0].offScreen);
    EXPECT_EQ(m_List[0].screenRect, Rectf(0, 0, 0, 0));
    EXPECT_TRUE(m_List[0].intersectsFar);
    EXPECT_FALSE(m_List[0].intersectsNear);
    // The bounds hold the apex and the base corners.
    EXPECT_NEAR(m_List[0].bounds.GetMin().z, 22.0f, 1e-4f);
    EXPECT_NEAR(m_List[0].bounds.GetMax().z, 27.0f, 1e-4f);
    // The base's half width is range * tan(half angle), which is the range divided by the
    // cotangent: about 1.34 here.
    EXPECT_NEAR(m_List[0].bounds.m_Extent.x, 5.0f / spot->GetCotanHalfSpotAngle(), 1e-4f);
}
} // namespace

namespace
{
// The two per-object tests answer whether the light is culled for the object.
using LightAffectsBoundsTest = LightCullingTest;
TEST_F(LightAffectsBoundsTest, SpotAndPointTestsAnswerCulled)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    point->SetRange(3);
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5));
    spot->SetRange(10);
    spot->SetSpotAngle(20);
    Cull();
    const VisibleLight* spotLight = nullptr;
    const VisibleLight* pointLight = nullptr;
    // Finds each record by its light. The pointers lead into m_List and are good only until the
    // next Cull, which is why the end of this test searches the list again.
    for (int i = 0; i < m_List.Size(); ++i)
        (m_List[i].light == spot ? spotLight : pointLight) = &m_List[i];
    ASSERT_NE(spotLight, nullptr);
    ASSERT_NE(pointLight, nullptr);
    auto object = [](const Vector3f& center, int kind) {
        LitObjectInfo o;
        o.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        o.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        o.objectMatrix.SetTranslate(center);
        o.rendererKind = kind;
        return o;
    };
    const struct
    {
        Vector3f center;
        int kind;
        bool spotCulled, pointCulled;
    } cases[] = {
        {Vector3f(0, 0, 11), 1, false, false},        // in the cone and the sphere
        {Vector3f(1.6f, 0, 6), 1, true, true},        // in the spot's box, outside its cone
        {Vector3f(2.4f, 2.4f, 12.4f), 1, true, true}, // in the point's box, outside its sphere
        {Vector3f(2.4f, 2.4f, 12.4f), 4, true, false}, // a sprite skips the sphere test
        {Vector3f(0, 0, 40), 1, true, true},          // beyond both boxes
    };
    // In the second case the spot's box is about 1.76 wide to each side and the cube starts at x =
    // 1.1, so the boxes overlap; yet the cone is only about 0.26 wide at the cube's far side. In
    // the third the cube's nearest corner is 1.9 away on each axis, about 3.29 in all, beyond the
    // range of 3.
    for (const auto& c : cases)
    {
        const LitObjectInfo o = object(c.center, c.kind);
        EXPECT_EQ(SpotLightAffectsBounds(*spotLight, o, false, false), c.spotCulled) << c.center.x << "," << c.center.z;
        EXPECT_EQ(PointLightAffectsBounds(*pointLight, o, false, false), c.pointCulled) << c.center.x << "," << c.center.z;
    }
    // A lightmapped object loses a baked point light outside dual lightmaps only.
    point->SetActuallyLightmapped(true);
    point->SetLightmapping(1);
    Cull();
    for (int i = 0; i < m_List.Size(); ++i)
        if (m_List[i].light == point)
        {
            EXPECT_TRUE(PointLightAffectsBounds(m_List[i], object(Vector3f(0, 0, 11), 1), true, false));
            // With dual lightmaps the baked light gets as far as the geometric tests, and the cube
            // at depth 11 lies within its sphere.
            EXPECT_FALSE(PointLightAffectsBounds(m_List[i], object(Vector3f(0, 0, 11), 1), true, true));
        }
}
} // namespace
