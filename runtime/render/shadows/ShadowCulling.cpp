/*
 * Turns the current quality level and a camera into the numbers the shadow passes work from. The
 * quality getters share one bounds-checked lookup, and both the fade and the culling record build
 * on the stable-fit sphere, so the two agree on where shadows end. SetupShadowCullData fills a
 * ShadowCullingInput, and IsReceiverInShadowRange then reads its far plane or sphere, so the
 * record must be filled before the question is asked. Apart from SetNoShadowKeywords, which
 * changes the global keyword state, the functions write just to their output arguments.
 */
#include "runtime/render/shadows/ShadowCulling.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace
{
// Gives null when there are no settings, the list is empty or the index lies outside it; each
// getter below turns that null into its own default.
const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettings();
    if (!quality || quality->m_QualitySettings.empty() || quality->m_CurrentQuality < 0 ||
        static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return nullptr;
    return &quality->GetCurrent();
}
} // namespace

float GetQualityShadowDistance()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadowDistance : 0.0f;
}

int GetQualityShadowProjection()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadowProjection : 0;
}

int GetQualityShadows()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadows : 0;
}

// Falls back to 1 rather than 0, so a caller that divides a map by cascades still has one.
int GetQualityShadowCascades()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadowCascades : 1;
}

int GetQualityShadowResolution()
{
    const QualitySetting* quality = CurrentQuality();
    return quality ? quality->shadowResolution : 0;
}

// A wider view pulls the sphere back towards the camera. At 60 degrees x is 2/3 and the factor
// about 0.267; at 200 degrees x is negative and the factor is 0, which centres the sphere on the
// camera.
float StableSphereOffsetFactor(const Camera& camera)
{
    const float x = 1.0f - camera.GetFov() / 180.0f;
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 0.4f;
    return 0.4f * x;
}

// The centre lies f times the shadow distance ahead and the radius is the remaining (1 - f), so
// the sphere's far side touches the shadow distance exactly. With 50 units and 60 degrees that is
// a centre 13.33 ahead and a radius of 36.67. The early return comes before any write, because
// callers keep their own starting values in close fit.
bool GetStableShadowSphere(const Camera& camera, Vector3f& center, float& distance)
{
    if (GetQualityShadowProjection() == 0)
        return false;
    const float shadowDistance = std::min(camera.GetFar(), GetQualityShadowDistance());
    const float f = StableSphereOffsetFactor(camera);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks along its negative z axis. A degenerate axis yields a zero direction
    // instead of a division by almost zero, and the sphere then sits on the camera.
    Vector3f forward = -cameraToWorld.GetAxis(2);
    if (Magnitude(forward) > 1e-5f)
        forward = Normalize(forward);
    else
        forward = Vector3f(0, 0, 0);
    center = camera.GetPosition() + forward * (shadowDistance * f);
    distance = (1.0f - f) * shadowDistance;
    return true;
}

bool CalculateLightShadowFade(const Camera& camera, float strength, float lightShadowData[4],
                              float fadeCenterAndType[4])
{
    const float farClip = camera.GetFar();
    const float distance = std::min(farClip, GetQualityShadowDistance());
    Vector3f center = camera.GetPosition();
    float radius = distance;
    // Centre and radius already hold the close-fit values, camera position and shadow distance;
    // the call replaces them in stable fit alone.
    const bool sphere = GetStableShadowSphere(camera, center, radius);
    lightShadowData[0] = 1.0f - strength;
    // The radius is at least 0.6 of the distance, so a positive radius also means that the
    // division by distance below is sound.
    if (radius > 0.0f)
    {
        // With a close-fit distance of 50 the fade starts at 40, the scale is 0.1 and the offset
        // -4, so a point 45 away gets 0.5.
        const float fadeStart = radius - 0.2f * distance;
        lightShadowData[1] = farClip / distance;
        lightShadowData[2] = 1.0f / (radius - fadeStart);
        lightShadowData[3] = -fadeStart * lightShadowData[2];
    }
    else
    {
        lightShadowData[1] = std::numeric_limits<float>::infinity();
        lightShadowData[2] = 0.0f;
        lightShadowData[3] = 1.0f;
    }
    fadeCenterAndType[0] = center.x;
    fadeCenterAndType[1] = center.y;
    fadeCenterAndType[2] = center.z;
    fadeCenterAndType[3] = sphere ? 1.0f : 0.0f;
    return sphere;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, const Shader* replacementShader,
                         int replacementTag, bool hasReplacementTag, const SceneCullingQuery* sceneCullParameters,
                         ShadowCullingInput& out)
{
    // The camera, the scene query and the replacement shader are stored as plain pointers, so they
    // must outlive the record.
    out.camera = &camera;
    out.cameraPosition = cameraPosition;
    const Rectf pixels = camera.GetPixelRect(false);
    out.pixelWidth = pixels.width;
    out.pixelHeight = pixels.height;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f column = cameraToWorld.GetAxis(2);
    out.viewDirection = Magnitude(column) > 1e-5f ? -Normalize(column) : Vector3f(0, 0, 0);
    out.shadowDistance = std::min(camera.GetFar(), GetQualityShadowDistance());
    out.nearDistance = camera.GetProjectionNear();
    out.farDistance = camera.GetProjectionFar();
    out.farFraction = out.shadowDistance / out.farDistance;

    out.cameraViewProjection = camera.GetViewProjectionMatrix();
    Matrix4x4f::Invert(out.cameraViewProjection, out.clipToWorld);
    out.cullViewProjection = out.cameraViewProjection;

    // An oblique or otherwise unusual projection is replaced by the camera's own
    // perspective for culling: the far corners must continue the near ones.
    Vector3f corners[8];
    // Corners 0 to 3 lie on the near plane and 4 to 7 on the far plane, in matching order.
    GetFrustumCorners(out.clipToWorld, corners);
    // A near distance of zero cannot be scaled up to the far one, so it goes straight to the
    // replacement projection.
    bool ordinary = out.nearDistance != 0.0f;
    for (int i = 0; i < 4 && ordinary; ++i)
    {
        // In a plain perspective, stretching the line from the camera through a near corner by far
        // / near lands on the far corner. The limit compares squares, so 0.01 allows a miss of a
        // tenth of the edge's length.
        const Vector3f predicted =
            cameraPosition + (corners[i] - cameraPosition) * (out.farDistance / out.nearDistance);
        const float edgeSq = SqrMagnitude(corners[i + 4] - corners[i]);
        if (SqrMagnitude(predicted - corners[i + 4]) > 0.01f * edgeSq)
            ordinary = false;
    }
    if (!ordinary)
    {
        // clipToWorld is inverted again so that it matches the culling matrix;
        // cameraViewProjection keeps the camera's real one.
        out.cullViewProjection =
            camera.GetProjectionForNearFar(out.nearDistance, out.farDistance) * camera.GetWorldToCameraMatrix();
        Matrix4x4f::Invert(out.cullViewProjection, out.clipToWorld);
    }

    // The culling planes, the far plane moved to the shadow distance.
    ExtractFrustumPlanes(out.cullViewProjection, out.shadowPlanes);
    // The normal points back at the camera, so points nearer than the plane have a positive
    // distance. For a camera at z = -10 looking along +z, farPlaneOffset is -10 and a shadow
    // distance of 50 gives the constant 40, which puts the plane at z = 40.
    const Vector3f farNormal = -out.viewDirection;
    out.farPlaneOffset = -Dot(farNormal, cameraPosition);
    out.shadowPlanes[5].normal = farNormal;
    out.shadowPlanes[5].distance = out.shadowDistance + out.farPlaneOffset;
    // Copied after plane 5 is replaced, so both sets share its normal and the next line need
    // change just the constant.
    std::copy(std::begin(out.shadowPlanes), std::end(out.shadowPlanes), out.cameraPlanes);
    out.cameraPlanes[5].distance = camera.GetFar() + out.farPlaneOffset;

    out.sphereCenter = Vector3f(0, 0, 0);
    // This radius survives in close fit; its square, 1e30, still fits a float.
    float radius = 1e15f;
    out.useSphere = GetStableShadowSphere(camera, out.sphereCenter, radius) ? 1 : 0;
    out.sphereRadius = radius;
    out.sphereRadiusSq = radius * radius;

    const float* layerDistances = camera.GetLayerCullDistances();
    std::copy(layerDistances, layerDistances + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
    out.sceneCullParameters = sceneCullParameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.hasReplacementTag = hasReplacementTag ? 1 : 0;
}

// In close fit the far plane alone decides, so a box beside or behind the view still counts as in
// range. In stable fit the centre test comes first because it is cheaper than the box against
// sphere test.
bool IsReceiverInShadowRange(const ShadowCullingInput& input, const AABB& bounds)
{
    if (!input.useSphere)
        return IntersectAABBPlanes(bounds, &input.shadowPlanes[5], 1);
    if (SqrMagnitude(bounds.m_Center - input.sphereCenter) < input.sphereRadiusSq)
        return true;
    return IntersectAABBSphere(bounds, Sphere{input.sphereCenter, input.sphereRadius});
}

// Keywords stay set until changed, so each other shadow mode is switched off explicitly; keywords
// outside this group are left alone.
void SetNoShadowKeywords()
{
    g_GlobalShaderKeywords.Enable(kKeywordShadowsOff);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsDepth);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsScreen);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsCube);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsSoft);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsSplitSpheres);
    g_GlobalShaderKeywords.Disable(kKeywordShadowsNative);
}
