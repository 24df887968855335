#pragma once
// What a camera hands to the shadow code: its matrices, the shadow distance, its
// culling planes with the far plane at the camera's far distance and at the shadow
// distance, and in stable-fit mode the sphere around the shadowed region. Filled once
// per camera render; answers whether a receiver lies within shadow range.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>

class Camera;
class Shader;
struct SceneCullingQuery;

struct ShadowCullingInput
{
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::Identity();
    Matrix4x4f cullViewProjection = Matrix4x4f::Identity();
    Matrix4x4f cameraViewProjection = Matrix4x4f::Identity();
    Vector3f cameraPosition{0, 0, 0};
    // Normalised camera forward; zero when the camera's axis is degenerate.
    Vector3f viewDirection{0, 0, 0};
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    // A plane parallel to the far plane at distance d from the camera has constant
    // d + farPlaneOffset.
    float farPlaneOffset = 0.0f;
    Plane cameraPlanes[6] = {};
    Plane shadowPlanes[6] = {};
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = 1e15f;
    float sphereRadiusSq = 1e30f;
    uint8_t useSphere = 0;
    float shadowDistance = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float farFraction = 0.0f;
    const SceneCullingQuery* sceneCullParameters = nullptr;
    const Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    uint8_t hasReplacementTag = 0;

    // Written by the shadow map of one light.
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Per cascade: centre and squared radius.
    float splitSpheres[4][4] = {};
    int resolutionShift = 0;
    Vector3f lightPosition{0, 0, 0};
    float inverseRange = 0.0f;
};

// The current quality level's shadow distance, shadow projection (0 close fit, 1
// stable fit) and shadow type; 0 for each without quality settings.
float GetQualityShadowDistance();
int GetQualityShadowProjection();
// The current level's shadows (0 none, 1 hard, 2 soft), cascade count and resolution.
int GetQualityShadows();
int GetQualityShadowCascades();
int GetQualityShadowResolution();

// The stable-fit sphere's offset factor: 0.4 × (1 − fov / 180), within [0, 0.4].
float StableSphereOffsetFactor(const Camera& camera);
// The stable-fit sphere around the shadowed part of the view; false (and nothing
// changed) in close-fit mode.
bool GetStableShadowSphere(const Camera& camera, Vector3f& center, float& distance);

// The fade of shadows towards the shadow distance for the camera: lightShadowData =
// (1 - strength, far / D, 1 / (0.2 D), -(R - 0.2 D) / (0.2 D)) with D the shadow
// distance within the far plane and R the fade radius (D, or the stable-fit sphere's),
// so that a shader's distance · z + w runs from 0 at R - 0.2 D to 1 at R; with R <= 0
// (1 - strength, +inf, 0, 1), which never fades. fadeCenterAndType = (the fade centre,
// 1 when the stable-fit sphere was used, else 0). Answers whether it was used.
bool CalculateLightShadowFade(const Camera& camera, float strength, float lightShadowData[4],
                              float fadeCenterAndType[4]);

// Fills the record for the camera.
void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, const Shader* replacementShader,
                         int replacementTag, bool hasReplacementTag, const SceneCullingQuery* sceneCullParameters,
                         ShadowCullingInput& out);

// Whether a box can receive shadows: inside the shadow far plane, or with the stable
// sphere, centre inside it or the box touching it.
bool IsReceiverInShadowRange(const ShadowCullingInput& input, const AABB& bounds);

// "SHADOWS_OFF" on, the other six shadow keywords off.
void SetNoShadowKeywords();
