#pragma once
// Which renderers cast into one light's shadow map for one camera: the caster volume
// (the camera frustum limited to the shadow distance and extended towards the light),
// the per-renderer tests, the drawable parts of the survivors and, for a directional
// light with cascades, the cascades each caster is drawn into. Then the drawing of the
// casters with their shadow-caster passes and the receiver shader state.
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/shadows/ShadowCulling.h"

#include <cstdint>
#include <vector>

class Light;
class Shader;
namespace Vanta
{
class Material;
}

// At most 10 planes: construction stops once the tenth is in.
struct ShadowCasterVolume
{
    static constexpr int kMaxPlanes = 10;
    Plane planes[kMaxPlanes] = {};
    int count = 0;
};

struct ShadowCasterInfo
{
    const CullNode* node = nullptr;
    const AABB* bounds = nullptr;
    uint32_t firstPart = 0;
    uint32_t endPart = 0;
    // Bit i: drawn into cascade i.
    uint32_t cascadeMask = 1;
};

struct ShadowCasterPart
{
    int subMeshIndex = 0;
    Shader* shader = nullptr;
    int subShaderIndex = 0;
    Vanta::Material* material = nullptr;
};

// One cascade of a directional light's map (at most four per map).
struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f view = Matrix4x4f::Identity();
    Matrix4x4f projection = Matrix4x4f::Identity();
    Matrix4x4f viewProjection = Matrix4x4f::Identity();
    Matrix4x4f shadowTextureMatrix = Matrix4x4f::Identity();
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = -1e9f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// The five visible-index lists of one shadow cull, with their storage.
struct ShadowCullLists
{
    std::vector<int> indices[kCullListCount];
    CullingOutput output;
    SceneCullingQuery query;
};

enum ShadowLightType
{
    kShadowLightSpot = 0,
    kShadowLightDirectional = 1,
    kShadowLightPoint = 2,
};

// The silhouette plane through the edge shared by frustum planes a and b (limited by
// plane c and the two factors) and the light; false when the edge runs along a
// directional light.
bool BuildSilhouettePlane(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                          int planeA, int planeB, int planeC, int lightType, const Vector3f& lightVector,
                          float nearFactor, float farFactor, Plane& out);
// The caster volume: the frustum planes facing the light (a local light keeps every
// plane it is not far outside of) and the silhouette planes. lightVector is the forward
// direction of a directional light, else the light's position.
void CalculateShadowCasterCullingPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld,
                                        const Vector3f& cameraPosition, float nearFactor, float farFactor,
                                        int lightType, const Vector3f& lightVector, const bool skipPlane[6],
                                        ShadowCasterVolume& out);

// The node tests every caster passes: casts shadows, not lightmapped when those are
// excluded, on a layer of the mask (layers outside 0..31 never), within its layer's
// cull distance.
bool IsShadowCasterCandidate(const ShadowCullingInput& input, bool excludeLightmapped, uint32_t layerMask,
                             const CullNode& node, const AABB& bounds);

// Culls the scene's nodes for the light: `lists` ends with the indices of the casters.
void CullShadowCastersForLight(const Light& light, const ShadowCullingInput& input, bool excludeLightmapped,
                               ShadowCullLists& lists);
// The survivors' parts with a shadow-caster pass; a directional light's casters in view
// grow casterBounds.
void CollectShadowCasterParts(const Light& light, const ShadowCullingInput& input, const ShadowCullLists& lists,
                              MinMaxBox& casterBounds, std::vector<ShadowCasterInfo>& casters,
                              std::vector<ShadowCasterPart>& parts);
// Each caster's cascade mask, for a directional light's valid cascades.
void AssignCastersToCascades(std::vector<ShadowCasterInfo>& casters, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const ShadowCullingInput& input, const Matrix4x4f& lightRotation,
                             const float splitDistances[5]);

// The sort key of one part: materialSortId in the high word; in the low word the depth
// (bits 0-13, the box centre's depth under the culling view-projection), the transform
// type (14-15) and the renderer's batching value (16-31).
uint32_t ShadowCasterDepthKey(const Matrix4x4f& cullViewProjection, const Vector3f& center);
// Draws the casters whose mask has bit cascadeIndex into the current target.
void RenderShadowCasters(int cascadeIndex, const std::vector<ShadowCasterInfo>& casters,
                         const std::vector<ShadowCasterPart>& parts, const ShadowCullingInput& input);

// The receiver keywords for one light's shadows.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
bool DeviceSupportsShadows();
bool SoftShadowsEnabled();
// "_World2Shadow1".."3", the split distances and spheres of the cascades.
void SetCascadeShaderParams(const Matrix4x4f worldToShadow[4], const float splitDistances[5],
                            const float splitSpheres[4][4]);
