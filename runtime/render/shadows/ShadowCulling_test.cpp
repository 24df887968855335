/*
 * Checks the culling record, the stable-fit sphere, the shadow keywords and the caster query
 * against values worked out by hand. Each record test sets up a fixture camera, fills a
 * ShadowCullingInput through SetupShadowCullData and then reads its fields or asks
 * IsReceiverInShadowRange. The expected numbers rest on the fixture's shadow distance of 50 and on
 * cameras that look along +z. The last test carries the record one step further, into the culling
 * of a light's casters.
 */
#include "runtime/render/shadows/ShadowCulling.h"

#include "runtime/render/lighting/LightTestSupport.h"
#include "runtime/render/shadows/ShadowCasters.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <cmath>

namespace
{
using light_test::LightFixture;

class ShadowCullingTest : public LightFixture
{
};

TEST_F(ShadowCullingTest, RecordLimitsTheFarPlaneToTheShadowDistance)
{
    Camera* camera = MakeCamera("camera");
    // Moving the camera off the origin makes farPlaneOffset -10, so a plane constant that left out
    // the camera's position would fail here.
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -10));
    ShadowCullingInput input;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    EXPECT_EQ(input.camera, camera);
    EXPECT_EQ(input.shadowDistance, 50.0f);
    // Over the far distance the projection matrix gives (1000 up to rounding).
    EXPECT_FLOAT_EQ(input.farFraction, 50.0f / camera->GetProjectionFar());
    EXPECT_EQ(input.viewDirection, Vector3f(0, 0, 1));
    EXPECT_EQ(input.useSphere, 0);
    EXPECT_EQ(input.pixelWidth, 100.0f);
    // A plane at distance d from the camera has constant d + farPlaneOffset.
    EXPECT_NEAR(input.shadowPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 40)), 0.0f, 1e-4f);
    // The camera's far distance of 1000 from z = -10 ends at 990; the wider tolerance allows for
    // float rounding at that size.
    EXPECT_NEAR(input.cameraPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 990)), 0.0f, 1e-2f);

    // The limit is z = 40 and the boxes reach 0.5 each way. At 40.4 the near face is at 39.9 and
    // still in range; at 41 it is at 40.5 and out.
    const struct
    {
        float z;
        bool inRange;
    } cases[] = {{0, true}, {39, true}, {40.4f, true}, {41, false}, {100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsReceiverInShadowRange(input, AABB(Vector3f(0, 0, c.z), Vector3f(0.5f, 0.5f, 0.5f))), c.inRange)
            << c.z;
}

TEST_F(ShadowCullingTest, StableFitUsesASphereAheadOfTheCamera)
{
    // Must be set before the record is filled, since the projection mode is read at that moment.
    Quality().shadowProjection = 1;
    Camera* camera = MakeCamera("camera");
    EXPECT_NEAR(StableSphereOffsetFactor(*camera), 0.4f * (1.0f - 60.0f / 180.0f), 1e-6f);
    // 1 - 200 / 180 is negative, which exercises the lower clamp; the angle goes back to 60
    // because the sphere below is computed from it.
    camera->SetFov(200);
    EXPECT_EQ(StableSphereOffsetFactor(*camera), 0.0f);
    camera->SetFov(60);

    ShadowCullingInput input;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    // The factor is about 0.267, which gives a centre at z = 13.33 and a radius of 36.67.
    const float f = 0.4f * (2.0f / 3.0f);
    EXPECT_EQ(input.useSphere, 1);
    EXPECT_NEAR(input.sphereCenter.z, 50.0f * f, 1e-4f);
    EXPECT_NEAR(input.sphereRadius, (1.0f - f) * 50.0f, 1e-4f);
    EXPECT_NEAR(input.sphereRadiusSq, input.sphereRadius * input.sphereRadius, 1e-2f);
    // The far side of the sphere, which works out at the shadow distance of 50.
    const float back = input.sphereCenter.z + input.sphereRadius;
    EXPECT_TRUE(IsReceiverInShadowRange(input, AABB(Vector3f(0, 0, back - 1), Vector3f(0.1f, 0.1f, 0.1f))));
    // Centre outside, box touching the sphere.
    EXPECT_TRUE(IsReceiverInShadowRange(input, AABB(Vector3f(0, 0, back + 0.5f), Vector3f(1, 1, 1))));
    // The box spans 51 to 53, wholly past the sphere's end at 50, while the one before spans 49.5
    // to 51.5 and crosses it.
    EXPECT_FALSE(IsReceiverInShadowRange(input, AABB(Vector3f(0, 0, back + 2), Vector3f(1, 1, 1))));

    Quality().shadowProjection = 0;
    // Arbitrary starting values, which must come back unchanged because close fit returns before
    // writing.
    Vector3f center(1, 2, 3);
    float distance = 7;
    EXPECT_FALSE(GetStableShadowSphere(*camera, center, distance));
    EXPECT_EQ(center, Vector3f(1, 2, 3));
    EXPECT_EQ(distance, 7.0f);
}

TEST_F(ShadowCullingTest, NoShadowKeywordsLeaveOnlyShadowsOff)
{
    // Switching all of them on first shows that the call really turns them off. The loops rely on
    // the shadow keywords being numbered without gaps from off to native.
    for (int k = kKeywordShadowsOff; k <= kKeywordShadowsNative; ++k)
        g_GlobalShaderKeywords.Enable(k);
    // A keyword outside the shadow group, there to show that the call leaves it alone.
    g_GlobalShaderKeywords.Enable(kKeywordPoint);
    SetNoShadowKeywords();
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordShadowsOff));
    for (int k = kKeywordShadowsDepth; k <= kKeywordShadowsNative; ++k)
        EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(k)) << k;
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(kKeywordPoint));
}

// The caster test reads the camera's own layer cull distances through the record.
class ShadowLayerCullTest : public LightFixture
{
};

TEST_F(ShadowLayerCullTest, RecordCarriesTheCamerasLayerCullDistances)
{
    Camera* camera = MakeCamera("camera");
    float distances[32] = {};
    // Two different values, one of them in the last slot, catch a copy that stops early or shifts
    // the layers.
    distances[3] = 20.0f;
    distances[31] = 7.5f;
    camera->SetLayerCullDistances(distances);
    camera->SetLayerCullSpherical(true);
    ShadowCullingInput input;
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(input.layerCullDistances[layer], distances[layer]) << layer;
    EXPECT_EQ(input.layerCullSpherical, 1);

    // The same record is filled again, so a flag left over from the first fill would show.
    camera->SetLayerCullSpherical(false);
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    EXPECT_EQ(input.layerCullSpherical, 0);
}

// A directional light's casters are culled with the direction towards the light.
TEST_F(ShadowLayerCullTest, DirectionalCasterQueryPointsTowardsTheLight)
{
    Camera* camera = MakeCamera("camera");
    Light* light = MakeLight(kShadowLightDirectional);
    // A quarter turn about x points the light straight down, and the assertion below confirms that
    // before the comparison relies on it.
    light->GetGameObject().GetTransformComponent()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    const Vector3f forward = light->GetForwardDirection();
    ASSERT_LT(forward.y, -0.99f);
    ShadowCullingInput input;
    // The caster culling reads this record, so it is filled first.
    SetupShadowCullData(*camera, camera->GetPosition(), nullptr, 0, false, nullptr, input);
    ShadowCullLists lists;
    CullShadowCastersForLight(*light, input, false, lists);
    // With the light pointing down, the query's direction should be close to (0, 1, 0).
    EXPECT_NEAR(lists.query.lightDirection.x, -forward.x, 1e-5f);
    EXPECT_NEAR(lists.query.lightDirection.y, -forward.y, 1e-5f);
    EXPECT_NEAR(lists.query.lightDirection.z, -forward.z, 1e-5f);
}
} // namespace
