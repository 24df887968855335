/*
 * Selects the renderers that cast into a light's shadow map, draws them and sets the shader state
 * of the receivers. CullShadowCastersForLight builds a volume stretched towards the light and
 * filters the scene's nodes, CollectShadowCasterParts turns the survivors into casters and
 * drawable parts, and AssignCastersToCascades narrows their cascade masks before
 * RenderShadowCasters sorts and draws one cascade. Casters point at the scene's nodes and bounds
 * and refer to their parts by index range, so those arrays must stay alive and in order until the
 * drawing is done. Keywords and built-in parameters are global state.
 */
#include "runtime/render/shadows/ShadowCasters.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
// Plane order: left, right, bottom, top, near, far. The side planes in cyclic order, so
// that neighbours share a frustum edge, and each plane's outward clip-space direction.
constexpr int kSides[4] = {0, 2, 1, 3};
constexpr int kNearPlane = 4;
constexpr int kFarPlane = 5;
// Adding the directions of three planes that meet gives a clip-space corner: left, bottom and far
// give (-1, -1, 1).
const Vector3f kClipDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                     Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

// Transforms the point as (x, y, z, 1) and divides by w, as a projection's inverse needs.
Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    const float x = clipToWorld.Get(0, 0) * p.x + clipToWorld.Get(0, 1) * p.y + clipToWorld.Get(0, 2) * p.z +
                    clipToWorld.Get(0, 3);
    const float y = clipToWorld.Get(1, 0) * p.x + clipToWorld.Get(1, 1) * p.y + clipToWorld.Get(1, 2) * p.z +
                    clipToWorld.Get(1, 3);
    const float z = clipToWorld.Get(2, 0) * p.x + clipToWorld.Get(2, 1) * p.y + clipToWorld.Get(2, 2) * p.z +
                    clipToWorld.Get(2, 3);
    const float w = clipToWorld.Get(3, 0) * p.x + clipToWorld.Get(3, 1) * p.y + clipToWorld.Get(3, 2) * p.z +
                    clipToWorld.Get(3, 3);
    // A w of zero, nearly zero or below gives the origin instead of a huge or mirrored point.
    if (w > 1e-7f)
        return Vector3f(x / w, y / w, z / w);
    return Vector3f(0, 0, 0);
}

Vector3f BoxMin(const AABB& box) { return box.m_Center - box.m_Extent; }
Vector3f BoxMax(const AABB& box) { return box.m_Center + box.m_Extent; }

// The spot light's frustum: view = scale(1, 1, -1) x world-to-light, a perspective of
// the cone's cotangent from 0.0001 to the range.
Matrix4x4f SpotViewProjection(const Light& light)
{
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
    // The flip comes between the light matrix and the projection: a point at light-space z 5
    // enters the projection at z -5.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    return projection * (flip * light.GetWorldToLightMatrix());
}

// One part to draw. The first two fields order it; the two indices lead back to its caster and
// part after sorting.
struct ShadowCasterSortEntry
{
    uint32_t key;
    uint32_t materialSortId;
    uint32_t casterIndex;
    uint32_t partIndex;

    // Puts the material above everything in the key, so parts sharing a material end up next to
    // each other: material 2 with key 5 gives 0x0000000200000005. Negative ids become large
    // unsigned values and sort last.
    uint64_t Value() const { return static_cast<uint64_t>(materialSortId) << 32 | key; }
};
static_assert(sizeof(ShadowCasterSortEntry) == 16);

void SetKeyword(int keyword, bool on)
{
    if (on)
        g_GlobalShaderKeywords.Enable(keyword);
    else
        g_GlobalShaderKeywords.Disable(keyword);
}

// Reads four floats from v. A name that is not a built-in vector is silently ignored.
void SetVector(const char* name, const float v[4])
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        CurrentGfxDevice().GetBuiltinParamValues().SetVector(index, v[0], v[1], v[2], v[3]);
}

void SetMatrix(const char* name, const Matrix4x4f& m)
{
    int index = -1;
    if (FindBuiltinMatrixParam(name, index))
        CurrentGfxDevice().GetBuiltinParamValues().SetMatrix(index, m.GetPtr());
}
} // namespace

// Finds the two ends of the shared edge in clip space, moves them to world space, scales them away
// from the camera and lays a plane through them and the light. planeC must be perpendicular in
// clip space to both other planes, as it only tells where the edge ends. A local light always gets
// a plane.
bool BuildSilhouettePlane(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                          int planeA, int planeB, int planeC, int lightType, const Vector3f& lightVector,
                          float nearFactor, float farFactor, Plane& out)
{
    const Vector3f edge = kClipDirections[planeA] + kClipDirections[planeB];
    // For left, bottom and far the edge is (-1, -1, 0) and its ends are (-1, -1, -1) and (-1, -1,
    // 1).
    const Vector3f ends[2] = {edge - kClipDirections[planeC], edge + kClipDirections[planeC]};
    Vector3f points[2];
    for (int i = 0; i < 2; ++i)
    {
        const Vector3f corner = ClipToWorld(clipToWorld, ends[i]);
        // Clip z below 0 lies on the near side.
        const float factor = ends[i].z < 0.0f ? nearFactor : farFactor;
        // Slides the corner along its ray from the camera: with a factor of 0.1 a corner 200 units
        // away ends up 20 units away. This limits the edge without a new projection matrix.
        points[i] = cameraPosition + (corner - cameraPosition) * factor;
    }
    Vector3f normal;
    if (lightType == kShadowLightDirectional)
    {
        Vector3f direction = points[1] - points[0];
        const float length = Magnitude(direction);
        direction = length > 0.0f ? direction / length : Vector3f(0, 0, 0);
        // The edge direction has length 1, so for a unit light direction the length of this
        // product is the sine of the angle between them. Near zero the two are parallel and span
        // no plane.
        normal = Cross(direction, lightVector);
        const float normalLength = Magnitude(normal);
        if (normalLength < 0.001f)
            return false;
        normal = normal / normalLength;
    }
    else
        normal = Normalize(Cross(points[1] - points[0], lightVector - points[0]));
    // Chosen so that the plane passes through points[0]: Dot(normal, points[0]) + d is 0.
    float d = -Dot(normal, points[0]);
    // The order of the edge's ends does not fix which way the normal points. It is turned to agree
    // with the two frustum normals, which point into the frustum, and d changes sign with it so
    // the plane stays where it is.
    if (Dot(normal, frustumPlanes[planeA].normal + frustumPlanes[planeB].normal) < 0.0f)
    {
        normal = -normal;
        d = -d;
    }
    out.normal = normal;
    out.distance = d;
    return true;
}

// Works in two stages: first each frustum plane is classed and perhaps kept, then the edges
// between a facing and a non-facing plane get silhouette planes. The second stage relies on the
// flags of all six planes, also of the skipped ones.
void CalculateShadowCasterCullingPlanes(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld,
                                        const Vector3f& cameraPosition, float nearFactor, float farFactor,
                                        int lightType, const Vector3f& lightVector, const bool skipPlane[6],
                                        ShadowCasterVolume& out)
{
    out.count = 0;
    bool facing[6] = {};
    bool usable[6] = {};
    // Returns true once the volume is full, which makes the callers stop. Leaving planes out only
    // makes the volume larger.
    auto append = [&out](const Plane& plane) {
        if (out.count < ShadowCasterVolume::kMaxPlanes)
            out.planes[out.count++] = plane;
        return out.count >= ShadowCasterVolume::kMaxPlanes;
    };
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustumPlanes[i];
        bool keep;
        if (lightType == kShadowLightDirectional)
        {
            // Normals point inwards, so a negative value means the light leaves the frustum
            // through this plane. For light going down (0, -1, 0), a plane with normal (0, 1, 0)
            // gives -1 and stays, while one with (0, -1, 0) gives 1 and is dropped, which keeps
            // casters above the view.
            const float dist = Dot(plane.normal, lightVector);
            usable[i] = true;
            facing[i] = dist < 0.0f;
            keep = dist < 0.0f;
        }
        else
        {
            // A local light keeps the planes it is inside of, with a tolerance of 0.01 outside.
            const float dist = plane.GetDistanceToPoint(lightVector);
            usable[i] = true;
            facing[i] = false;
            keep = dist > -0.01f;
            if (keep)
            {
                facing[i] = true;
                // With the light practically in the plane, an edge of that plane and the light
                // hardly span a stable silhouette plane, so its edges are left out.
                if (dist < 0.01f)
                    usable[i] = false;
                // A light just outside the plane: moved so that the light lies on it.
                if (dist < 0.0f)
                    plane.distance -= dist;
            }
        }
        // skipPlane only keeps the plane out of the result; its facing and usable flags are
        // already set for the edge tests below.
        if (keep && !skipPlane[i] && append(plane))
            return;
    }
    Plane plane;
    // The four edges running from near to far, each between neighbouring sides; the modulo closes
    // the ring from top back to left.
    for (int j = 0; j < 4; ++j)
    {
        const int a = kSides[j], b = kSides[(j + 1) % 4];
        // An edge is on the silhouette only if exactly one of its planes faces the light.
        if (skipPlane[a] || facing[a] == facing[b] || !usable[a] || !usable[b])
            continue;
        if (BuildSilhouettePlane(frustumPlanes, clipToWorld, cameraPosition, a, b, kFarPlane, lightType, lightVector,
                                 nearFactor, farFactor, plane) &&
            append(plane))
            return;
    }
    // The edges around the near and far planes. Only the near or far plane itself is checked for
    // skipping, so a skipped side plane still helps to form silhouettes here.
    for (int a : {kNearPlane, kFarPlane})
    {
        if (skipPlane[a])
            continue;
        for (int l = 0; l < 4; ++l)
        {
            // The next side in the ring is perpendicular to b in clip space and so marks both ends
            // of the edge: near, left and bottom give the ends (-1, 1, -1) and (-1, -1, -1).
            const int b = kSides[l], c = kSides[(l + 1) % 4];
            if (facing[a] == facing[b] || !usable[a] || !usable[b])
                continue;
            if (BuildSilhouettePlane(frustumPlanes, clipToWorld, cameraPosition, a, b, c, lightType, lightVector,
                                     nearFactor, farFactor, plane) &&
                append(plane))
                return;
        }
    }
}

bool IsShadowCasterCandidate(const ShadowCullingInput& input, bool excludeLightmapped, uint32_t layerMask,
                             const CullNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (!renderer || !renderer->GetCastShadows())
        return false;
    if (excludeLightmapped && renderer->GetLightmapIndexByte() != BaseRenderer::kNoLightmap)
        return false;
    // The range check must come before the shift, which is undefined for a negative count or one
    // of 32 and more.
    if (node.layer < 0 || node.layer >= 32 || !(layerMask & (1u << node.layer)))
        return false;
    // A distance of 0 means the layer has no limit of its own.
    const float distance = input.layerCullDistances[node.layer];
    if (distance == 0.0f)
        return true;
    // Measures to the box centre with squared lengths: with a limit of 50, a centre 51 away fails
    // (2601 > 2500) even if part of the box is nearer.
    if (input.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - input.cameraPosition) <= distance * distance;
    // The flat variant reuses the far plane's normal at the layer's distance. Here the whole box
    // is tested, so one reaching across the plane still passes.
    const Plane plane{input.shadowPlanes[5].normal, distance + input.farPlaneOffset};
    return IntersectAABBPlanes(bounds, &plane, 1);
}

// Culls in two steps: the scene query finds nodes touching the caster volume, then each found node
// is tested on its own and the index lists are shrunk in place.
void CullShadowCastersForLight(const Light& light, const ShadowCullingInput& input, bool excludeLightmapped,
                               ShadowCullLists& lists)
{
    const int type = light.GetType();
    const Vector3f lightVector = type == kShadowLightDirectional ? light.GetForwardDirection() : light.GetWorldPosition();
    const bool noSkip[6] = {};
    ShadowCasterVolume volume;
    // No plane is skipped; near corners stay where they are and far corners are scaled by
    // farFraction.
    CalculateShadowCasterCullingPlanes(input.shadowPlanes, input.clipToWorld, input.cameraPosition, 1.0f,
                                       input.farFraction, type, lightVector, noSkip, volume);

    // The camera's parameters are copied, so the planes and light direction set below do not
    // change them. Without parameters the query already in lists is used as it stands.
    SceneCullingQuery& query = lists.query;
    if (input.sceneCullParameters)
        query = *input.sceneCullParameters;
    for (int i = 0; i < volume.count; ++i)
        query.planes[i] = volume.planes[i];
    query.planeCount = volume.count;
    // The occlusion query takes the direction towards a directional light.
    if (type == kShadowLightDirectional)
        query.lightDirection = -lightVector;
    for (int kind = 0; kind < kCullListCount; ++kind)
    {
        // Room for every node of the list, so the cull can write indices without growing it. The
        // pointer is taken after assign, which may move the storage; a negative count becomes 0.
        lists.indices[kind].assign(static_cast<size_t>(std::max(query.lists[kind].count, 0)), 0);
        lists.output.visible[kind].indices = lists.indices[kind].data();
        lists.output.visible[kind].size = 0;
    }
    // A directional light of an occlusion-culling camera keeps the casters that can
    // shade what the camera sees; every other light culls by its planes.
    if (type == kShadowLightDirectional && query.useOcclusionCulling)
        CullShadowCastersWithOcclusion(query, lists.output);
    else
        CullNodeLists(query, lists.output);

    // A layer must be in both the light's mask and the camera's.
    const uint32_t layerMask = light.GetCullingMask() & query.cullingMask;
    Plane spotPlanes[6];
    Matrix4x4f spotViewProjection;
    if (type == kShadowLightSpot)
    {
        spotViewProjection = SpotViewProjection(light);
        ExtractFrustumPlanes(spotViewProjection, spotPlanes);
    }
    const Sphere pointSphere{light.GetWorldPosition(), light.GetRange()};
    for (int kind = 0; kind < kCullListCount; ++kind)
    {
        CullVisibleList& visible = lists.output.visible[kind];
        const CullNodeList& nodes = query.lists[kind];
        int kept = 0;
        // Survivors move to the front. kept never passes i, so no unread entry is overwritten: 4,
        // 7, 9 with 7 rejected becomes 4, 9 and size 2.
        for (int i = 0; i < visible.size; ++i)
        {
            const int index = visible.indices[i];
            if (index < 0 || index >= nodes.count)
                continue;
            const CullNode& node = nodes.nodes[index];
            const AABB& bounds = nodes.bounds[index];
            if (!IsShadowCasterCandidate(input, excludeLightmapped, layerMask, node, bounds))
                continue;
            if (type == kShadowLightPoint && !IntersectAABBSphere(bounds, pointSphere))
                continue;
            if (type == kShadowLightSpot)
            {
                // The world box is tested first, as it needs no transform update or new planes.
                if (!IntersectAABBFrustum(bounds, spotPlanes))
                    continue;
                BaseRenderer& renderer = *node.renderer;
                // The matrix and local box read next may be stale until this update.
                if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
                    renderer.UpdateTransformInfo();
                const TransformInfo& info = renderer.GetTransformInfo();
                Plane localPlanes[6];
                // Planes taken from view-projection times world matrix are in the renderer's own
                // space. There its local box can be tested directly, which is tighter than the
                // world box around a rotated object.
                ExtractFrustumPlanes(spotViewProjection * info.worldMatrix, localPlanes);
                if (!IntersectAABBFrustum(info.localAABB, localPlanes))
                    continue;
            }
            visible.indices[kept++] = index;
        }
        visible.size = kept;
    }
}

// Appends to both vectors without clearing them. A caster owns the parts from firstPart up to, but
// not including, endPart.
void CollectShadowCasterParts(const Light& light, const ShadowCullingInput& input, const ShadowCullLists& lists,
                              MinMaxBox& casterBounds, std::vector<ShadowCasterInfo>& casters,
                              std::vector<ShadowCasterPart>& parts)
{
    Shader* replacement = const_cast<Shader*>(input.replacementShader);
    const bool directional = light.GetType() == kShadowLightDirectional;
    for (int kind = 0; kind < kCullListCount; ++kind)
    {
        const CullVisibleList& visible = lists.output.visible[kind];
        const CullNodeList& nodes = lists.query.lists[kind];
        for (int i = 0; i < visible.size; ++i)
        {
            const int index = visible.indices[i];
            const CullNode& node = nodes.nodes[index];
            const AABB& bounds = nodes.bounds[index];
            BaseRenderer* renderer = node.renderer;
            if (!renderer)
                continue;
            const uint32_t first = static_cast<uint32_t>(parts.size());
            const int count = renderer->GetMaterialCount();
            for (int slot = 0; slot < count; ++slot)
            {
                Vanta::Material* material = renderer->GetMaterial(slot);
                if (!material)
                    continue;
                Shader* shader = nullptr;
                int subShader = 0;
                // Three cases: without a replacement the material's own shader and active
                // subshader count; a replacement without a tag serves every material with
                // subshader 0; with a tag, the replacement needs a subshader whose value matches
                // that of the material's shader.
                if (!replacement)
                {
                    shader = material->GetShader();
                    subShader = shader ? shader->GetActiveSubShaderIndex() : 0;
                }
                else if (!input.hasReplacementTag)
                    shader = replacement;
                else
                {
                    Shader* own = material->GetShader();
                    ShaderLangShader* runtime = own ? own->GetRuntime() : nullptr;
                    const int value = runtime ? runtime->GetTag(input.replacementTag, true) : -1;
                    // No shader, no runtime or no such tag leaves the value negative, and the slot
                    // casts nothing.
                    if (value < 0)
                        continue;
                    subShader = replacement->FindSubShaderWithTag(input.replacementTag, value);
                    if (subShader < 0)
                        continue;
                    shader = replacement;
                }
                if (!shader || !shader->GetShadowCasterPass(subShader))
                    continue;
                // Stores the shader and subshader chosen above, which under a replacement differ
                // from the material's own.
                parts.push_back(ShadowCasterPart{renderer->GetSubsetIndex(slot), shader, subShader, material});
            }
            // With 10 parts present and two of three slots accepted, the range is 10 to 12. If no
            // slot was accepted, no caster is added.
            const uint32_t end = static_cast<uint32_t>(parts.size());
            if (end == first)
                continue;
            // The mask starts as 1, cascade 0 only, which is what a map without cascades needs.
            casters.push_back(ShadowCasterInfo{&node, &bounds, first, end, 1});
            // Tested against the camera's planes, not the caster volume: casters outside the view
            // still cast but do not enlarge the bounds.
            if (directional && IntersectAABBFrustum(bounds, input.cameraPlanes))
            {
                ExtendMinMaxBox(casterBounds, BoxMin(bounds));
                ExtendMinMaxBox(casterBounds, BoxMax(bounds));
            }
        }
    }
}

void AssignCastersToCascades(std::vector<ShadowCasterInfo>& casters, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const ShadowCullingInput& input, const Matrix4x4f& lightRotation,
                             const float splitDistances[5])
{
    // A nonzero projection setting also tests the casters against the cascades' spheres. With a
    // single cascade and no such test the masks are left unchanged.
    const bool stable = GetQualityShadowProjection() != 0;
    if (!stable && cascadeCount == 1)
        return;
    // The local arrays below hold four cascades.
    cascadeCount = std::clamp(cascadeCount, 1, 4);
    const Vector3f axisX = lightRotation.GetAxis(0);
    const Vector3f axisY = lightRotation.GetAxis(1);
    float centers[4][2] = {};
    for (int i = 0; i < cascadeCount; ++i)
        if (cascades[i].valid && stable)
        {
            // Centres are compared only along the light's x and y axes. Depth along the light is
            // left out, as a caster far towards the light can still shade the sphere.
            centers[i][0] = Dot(cascades[i].sphereCenter, axisX);
            centers[i][1] = Dot(cascades[i].sphereCenter, axisY);
        }
    ShadowCasterVolume volumes[4];
    if (cascadeCount > 1)
        for (int i = 0; i < cascadeCount; ++i)
        {
            if (!cascades[i].valid)
                continue;
            Plane planes[6];
            // A copy per cascade, as the shared input planes must not move.
            std::copy(std::begin(input.shadowPlanes), std::end(input.shadowPlanes), planes);
            planes[kNearPlane].distance += splitDistances[i] - input.nearDistance;
            // With a shadow distance of 100 and a cascade ending at 30, the distance drops by 70
            // and the inward-facing far plane comes closer to the camera.
            planes[kFarPlane].distance += splitDistances[i + 1] - input.shadowDistance;
            // The side planes, the first cascade's near plane and the last one's far plane would
            // repeat what the cull for the light already tested.
            const bool skip[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
            // The factors move the corners of the camera frustum to the split: a near distance of
            // 0.5 and a split start of 10 give 20. The near and far distances must not be 0.
            CalculateShadowCasterCullingPlanes(planes, input.clipToWorld, input.cameraPosition,
                                               splitDistances[i] / input.nearDistance,
                                               splitDistances[i + 1] / input.farDistance, kShadowLightDirectional,
                                               lightRotation.GetAxis(2), skip, volumes[i]);
        }
    for (ShadowCasterInfo& caster : casters)
    {
        // Starts with every cascade set, 0b1111 for four, and the tests below only clear bits. An
        // invalid cascade is not tested, so its bit stays set.
        caster.cascadeMask = (1u << cascadeCount) - 1u;
        const AABB& box = *caster.bounds;
        for (int i = 0; i < cascadeCount; ++i)
        {
            if (!cascades[i].valid)
                continue;
            if (stable)
            {
                const float dx = Dot(box.m_Center, axisX) - centers[i][0];
                const float dy = Dot(box.m_Center, axisY) - centers[i][1];
                // The box counts as a sphere around its centre. With dx 6, dy 8, a box radius of 2
                // and a cascade radius of 7, 100 is above 9 x 9 = 81 and the bit is cleared.
                const float reach = Magnitude(box.m_Extent) + cascades[i].sphereRadius;
                if (dx * dx + dy * dy > reach * reach)
                    caster.cascadeMask &= ~(1u << i);
            }
            // Tested only for bits that survived the sphere test.
            if (cascadeCount > 1 && (caster.cascadeMask & (1u << i)) &&
                !IntersectAABBPlanes(box, volumes[i].planes, volumes[i].count))
                caster.cascadeMask &= ~(1u << i);
        }
    }
}

// Projects the point and maps its depth from 0..1 to 0..16383, the 14 bits the sort key has for
// it.
uint32_t ShadowCasterDepthKey(const Matrix4x4f& m, const Vector3f& p)
{
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    float depth = w != 0.0f ? z / w : 0.0f;
    if (!(depth > 0.0f)) // negative and NaN
        depth = 0.0f;
    if (depth > 1.0f)
        return 16383u;
    // A depth of 0.5 gives 8191.5, cut to 8191.
    return static_cast<uint32_t>(depth * 16383.0f) & 0x3FFFu;
}

// Gathers a sort entry for each part of the cascade, sorts them so that equal state is adjacent,
// and draws them in batches that end where the state changes.
void RenderShadowCasters(int cascadeIndex, const std::vector<ShadowCasterInfo>& casters,
                         const std::vector<ShadowCasterPart>& parts, const ShadowCullingInput& input)
{
    GfxDevice& device = CurrentGfxDevice();
    float savedWorld[16], savedView[16];
    // Copied out, because the drawing below may change the device's matrices; both are put back at
    // the end.
    std::memcpy(savedWorld, device.GetWorldMatrix(), sizeof(savedWorld));
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));
    device.SetBuiltinScale(1.0f);

    // The sort entries stay on the stack for small maps.
    constexpr size_t kStackEntries = 125;
    // At 16 bytes each, 125 entries take 2000 bytes.
    std::array<ShadowCasterSortEntry, kStackEntries> stackEntries;
    std::vector<ShadowCasterSortEntry> heapEntries;
    ShadowCasterSortEntry* entries = stackEntries.data();
    // Part ranges do not overlap, so the number of parts is enough room for all entries. The
    // vector gets its full size at once and the pointer into it stays valid.
    if (parts.size() >= kStackEntries)
    {
        heapEntries.resize(parts.size());
        entries = heapEntries.data();
    }
    size_t count = 0;
    const uint32_t bit = 1u << cascadeIndex;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterInfo& caster = casters[c];
        if (!(caster.cascadeMask & bit))
            continue;
        BaseRenderer& renderer = *caster.node->renderer;
        for (uint32_t p = caster.firstPart; p < caster.endPart && p < parts.size(); ++p)
        {
            if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
                renderer.UpdateTransformInfo();
            const TransformInfo& info = renderer.GetTransformInfo();
            const uint32_t depth = ShadowCasterDepthKey(input.cullViewProjection, caster.bounds->m_Center);
            const uint32_t batching = static_cast<uint32_t>(renderer.GetMeshSortKey()) & 0xFFFFu;
            // Depth 0x1FFF, transform type 1 and batching value 3 give 0x35FFF. Depth has the
            // lowest bits, so it only orders parts that agree in everything above it.
            const uint32_t key = depth | (static_cast<uint32_t>(info.transformType) & 3u) << 14 | batching << 16;
            Vanta::Material* material = parts[p].material;
            if (!material->GetPropertiesIfBuilt())
                material->BuildPropertySheet();
            entries[count++] = ShadowCasterSortEntry{key, static_cast<uint32_t>(material->GetInstanceID()), static_cast<uint32_t>(c),
                                         p};
        }
    }
    if (count > 0)
    {
        // Ties may come out in any order, as std::sort is not stable.
        std::sort(entries, entries + count,
                  [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.Value() < b.Value(); });
        // Counts parts, not renderers: a caster with three drawn materials adds 3.
        device.GetFrameStats().shadowCasters += static_cast<int32_t>(count);
    }

    BatchRenderer batch;
    const VertexChannelMap* channels = nullptr;
    const ShadowCasterSortEntry* previous = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const ShadowCasterSortEntry& entry = entries[i];
        const ShadowCasterPart& part = parts[entry.partIndex];
        BaseRenderer& renderer = *casters[entry.casterIndex].node->renderer;
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
            renderer.UpdateTransformInfo();
        // The mask drops the 14 depth bits, so a different depth alone does not break a batch. The
        // property block is not part of the key and is therefore compared separately.
        const bool changed = !previous || entry.materialSortId != previous->materialSortId ||
                             (entry.key & 0xFFFFC000u) != (previous->key & 0xFFFFC000u) ||
                             renderer.GetPropertyBlockHash() !=
                                 casters[previous->casterIndex].node->renderer->GetPropertyBlockHash();
        if (changed)
        {
            // What is already collected must be drawn with the old pass before a new one is set.
            batch.Flush();
            // The renderer's property block is put on the shared material only while the pass is
            // being set, then undone so that other users of the material do not see it.
            MaterialPropertyRestore restore;
            ApplyPropertyBlockToMaterial(renderer, *part.material, part.shader, part.subShaderIndex, restore);
            channels = part.material->SetShadowCasterPass(part.shader, part.subShaderIndex);
            restore.Restore();
        }
        previous = &entry;
        // A null result from the pass holds for all following entries with the same state; they
        // are skipped until the next change.
        if (channels)
        {
            const TransformInfo& info = renderer.GetTransformInfo();
            batch.Add(&renderer, part.subMeshIndex, channels, info.worldMatrix.GetPtr(), info.transformType);
        }
    }
    // Draws the last batch, which no state change has flushed, while its matrices are still free
    // to change.
    batch.Flush();
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
}

// Exactly one of the screen, cube and depth keywords is on afterwards. Keywords outlast the call,
// so the others are switched off explicitly.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    SetKeyword(kKeywordShadowsOff, false);
    // Cleared first because the point light branch does not set it; the other two branches decide
    // it again.
    SetKeyword(kKeywordShadowsNative, false);
    SetKeyword(kKeywordShadowsSoft, shadowType == 2 && softAllowed);
    SetKeyword(kKeywordShadowsSplitSpheres,
               lightType == kShadowLightDirectional && shadowType != 0 && GetQualityShadowProjection() == 1);
    if (screenSpace)
    {
        SetKeyword(kKeywordShadowsScreen, true);
        SetKeyword(kKeywordShadowsDepth, false);
        SetKeyword(kKeywordShadowsCube, false);
        // In screen space the native keyword is only for devices that lack a shadow collector
        // pass.
        SetKeyword(kKeywordShadowsNative, caps.hasNativeShadowMap && !caps.hasShadowCollectorPass);
    }
    else if (lightType == kShadowLightPoint)
    {
        SetKeyword(kKeywordShadowsCube, true);
        SetKeyword(kKeywordShadowsDepth, false);
        SetKeyword(kKeywordShadowsScreen, false);
    }
    else
    {
        SetKeyword(kKeywordShadowsDepth, true);
        SetKeyword(kKeywordShadowsCube, false);
        SetKeyword(kKeywordShadowsScreen, false);
        // Spot lights can be excluded from native maps by a capability of their own.
        SetKeyword(kKeywordShadowsNative, caps.hasNativeShadowMap &&
                                              !(lightType == kShadowLightSpot && caps.noNativeShadowMapsForSpots));
    }
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Each of these is required; a single missing one turns shadows off for the device.
    return caps.shaderLevel >= 20 && caps.hasRenderToTexture && caps.hasRenderToCubemap &&
           caps.hasNativeDepthTexture && caps.npotRenderTextureSupport != 0;
}

bool SoftShadowsEnabled()
{
    // Needs the device, a shadow quality of at least 2 and a shadow distance above 0.
    return !GetGraphicsCaps().noSoftShadows && GetQualityShadows() >= 2 && GetQualityShadowDistance() > 0.0f;
}

void SetCascadeShaderParams(const Matrix4x4f worldToShadow[4], const float splitDistances[5],
                            const float splitSpheres[4][4])
{
    // Matrix 0 is not set here; only elements 1 to 3 are read.
    SetMatrix("_World2Shadow1", worldToShadow[1]);
    SetMatrix("_World2Shadow2", worldToShadow[2]);
    SetMatrix("_World2Shadow3", worldToShadow[3]);
    SetVector("_LightSplitsNear", splitDistances);
    // The same five distances shifted by one: 0.3, 10, 20, 50, 100 gives near values 0.3, 10, 20,
    // 50 and far values 10, 20, 50, 100, so each cascade ends where the next begins.
    SetVector("_LightSplitsFar", splitDistances + 1);
    static const char* const kSpheres[4] = {"vanta_ShadowSplitSpheres0", "vanta_ShadowSplitSpheres1",
                                            "vanta_ShadowSplitSpheres2", "vanta_ShadowSplitSpheres3"};
    float radii[4];
    for (int i = 0; i < 4; ++i)
    {
        SetVector(kSpheres[i], splitSpheres[i]);
        // The fourth component of each sphere is copied as it comes, with no squaring here, so
        // that a shader can compare all four cascades with one vector.
        radii[i] = splitSpheres[i][3];
    }
    SetVector("vanta_ShadowSplitSqRadii", radii);
}
