/*
 * Chooses the lights a camera has to consider, then picks from them the lights that reach a given
 * object. CullLights filters the registry, sorts spot and point lights by how far their spheres
 * lie outside the culling planes, drops occluded ones when it has a query, and writes records in
 * five consecutive groups: directional, on-screen spot, on-screen point, off-screen spot,
 * off-screen point. FillVisibleLight gives each spot or point record its bounds, depth flags and
 * shadow range. CollectObjectLights finds the groups again purely from the stored counts, so
 * append order and counts must stay in step.
 */
#include "runtime/render/lighting/LightCulling.h"

#include "platform/occlusion/OcclusionKit.h"

#include <array>

#include "runtime/core/files/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A spot or point light on its way through the culling lists. The sphere is the coarse volume for
// the plane and occlusion tests; for a spot it is centred on the apex, not on the middle of the
// cone.
struct LocalLight
{
    Light* light;
    Sphere sphere;
    float fade;
};

// The plane through the camera with its forward direction as normal, and the clip
// distances FillVisibleLight measures against.
struct CameraPlaneData
{
    Vector3f forward;
    float cameraOffset; // forward · camera position
    float nearClip;
    float farClip;
    bool nearClipInShadow;

    // Signed depth along the view direction, negative behind the camera. It is a length in world
    // units only while forward is a unit vector.
    float Distance(const Vector3f& p) const { return Dot(forward, p) - cameraOffset; }
};

int LightmappingModeOf(const Light& light)
{
    if (light.GetType() == kLightBakedOnly)
        return 2;
    return light.GetActuallyLightmapped() ? light.GetLightmapping() : 0;
}

bool MaskHasLayer(uint32_t mask, int layer)
{
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 or
    // more is undefined; a layer outside 0 to 31 matches no mask.
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

void FillCommon(VisibleLight& record, Light& light)
{
    record.light = &light;
    record.shadowData = nullptr;
    record.lightmappingMode = LightmappingModeOf(light);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.GetCookie() != nullptr;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
}

void InitDirectionalVisibleLight(Light& light, VisibleLight& record)
{
    FillCommon(record, light);
    record.inShadowRange = true;
    record.onScreen = true;
    const float inf = std::numeric_limits<float>::infinity();
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    record.screenRect = Rectf(0, 0, 1, 1);
    record.offScreen = false;
    record.fade = 1.0f;
}

// Expects a spot or point light, since every type other than point takes the spot branch. The
// on-screen state passed in is provisional: a spot beyond the far plane, or a mode 1 light out of
// shadow range, loses it below while offScreen stays as set, so a record can have both flags
// false.
void FillVisibleLight(const CameraPlaneData& plane, const ShadowCullingInput& input, const LocalLight& local,
                      const Rectf& rect, bool onScreen, VisibleLight& record)
{
    Light& light = *local.light;
    FillCommon(record, light);
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    record.fade = local.fade;
    record.screenRect = rect;

    const Vector3f center = local.sphere.center;
    const float r = local.sphere.radius;
    const float centerDistance = plane.Distance(center);
    float nearest;
    if (light.GetType() == kLightPoint)
    {
        record.bounds = AABB(center, Vector3f(r, r, r));
        // The widened radius and the 0.1 percent slack make both flags err towards true. With
        // radius 5 at depth -3 the near test uses -3 - 6.35 = -9.35, while nearest takes the plain
        // radius and gives -8.
        record.intersectsNear = centerDistance - 1.27f * r <= plane.nearClip * 1.001f;
        record.intersectsFar = centerDistance + 1.27f * r >= plane.farClip * 0.999f;
        nearest = centerDistance - r;
    }
    else
    {
        Vector3f points[5];
        GetSpotLightPyramid(light.GetRange(), light.GetCotanHalfSpotAngle(), light.GetLocalToWorldMatrixNoScale(),
                            points);
        float lo = plane.Distance(points[0]);
        float hi = lo;
        MinMaxBox box = EmptyMinMaxBox();
        for (const Vector3f& p : points)
        {
            const float d = plane.Distance(p);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            ExtendMinMaxBox(box, p);
        }
        record.intersectsNear = lo <= plane.nearClip * 1.001f;
        record.intersectsFar = hi >= plane.farClip * 0.999f;
        // Pyramid and sphere both enclose the cone, so the larger of their minimum depths is the
        // tighter bound. With the apex at depth 22, range 5 and a 30 degree cone along the view,
        // lo is 22 and the sphere gives about 16.82, so 22 is used.
        nearest = std::max(lo, centerDistance - r);
        if (nearest > plane.farClip)
        {
            record.onScreen = false;
            record.screenRect = Rectf(0, 0, 0, 0);
        }
        record.bounds = AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f);
    }

    if (nearest < input.shadowDistance)
    {
        // With the near plane at or beyond the shadow distance nothing in view can be in range, so
        // the costlier tests are skipped. IsReceiverInShadowRange reads record.bounds, which both
        // branches above must have set by now.
        bool inRange = plane.nearClipInShadow;
        if (inRange)
        {
            if (input.useSphere)
                inRange = !(Magnitude(center - input.sphereCenter) > r + input.sphereRadius);
            else
                inRange = IsReceiverInShadowRange(input, record.bounds);
        }
        record.inShadowRange = inRange;
    }
    else
        record.inShadowRange = false;

    // Such a light gives up its screen area but keeps its record, so the group counts stay right.
    if (record.lightmappingMode == 1 && !record.inShadowRange)
    {
        record.onScreen = false;
        record.screenRect = Rectf(0, 0, 0, 0);
    }
}

// One type's on-screen pass: appends the near lights that project onto the screen and
// moves the others to the end of the off-screen list. Returns the number appended.
int AppendOnScreen(const CameraPlaneData& plane, const ShadowCullingInput& input, const std::vector<LocalLight>& near,
                   std::vector<LocalLight>& offScreen, VisibleLightList& out)
{
    int appended = 0;
    for (const LocalLight& local : near)
    {
        Rectf rect;
        if (ComputeLightScreenRect(input, *local.light, local.light->GetLocalToWorldMatrixNoScale(), rect))
        {
            // An area this thin in either direction drops the light altogether; it does not join
            // the off-screen list.
            if (rect.width <= 1e-5f || rect.height <= 1e-5f)
                continue;
            VisibleLight& record = *out.lights.EmplaceBack();
            LocalLight onScreen = local;
            onScreen.fade = 1.0f;
            FillVisibleLight(plane, input, onScreen, rect, true, record);
            // Counts membership of the group, not the flag: FillVisibleLight may have cleared
            // onScreen on a record that is still counted.
            ++appended;
        }
        else
        {
            // The sphere is near the view but nothing of the volume projects, for example when it
            // lies wholly behind the near plane. The light keeps full fade, unlike those that
            // CullLights put in this list for their distance.
            LocalLight moved = local;
            moved.fade = 1.0f;
            offScreen.push_back(moved);
        }
    }
    return appended;
}

int AppendOffScreen(const CameraPlaneData& plane, const ShadowCullingInput& input,
                    const std::vector<LocalLight>& offScreen, VisibleLightList& out)
{
    for (const LocalLight& local : offScreen)
    {
        VisibleLight& record = *out.lights.EmplaceBack();
        FillVisibleLight(plane, input, local, Rectf(0, 0, 0, 0), false, record);
    }
    return static_cast<int>(offScreen.size());
}

// A score of 0 rules a light out as main light, because CullLights asks for more than 0. Otherwise
// it is intensity times weighted colour, times 16 with shadows: a white light of intensity 10
// without shadows scores 10 and loses to a white one of intensity 1 with shadows, which scores 16.
float MainLightImportance(const Light& light)
{
    if (light.GetRenderMode() == kLightRenderNotImportant || light.GetType() == kLightBakedOnly ||
        (light.GetActuallyLightmapped() && light.GetLightmapping() == 2))
        return 0.0f;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (light.GetShadowType() != 0)
        importance *= 16.0f;
    return importance;
}
} // namespace

// Builds the volume as polygons, a cube for a point light and a pyramid for any other type, and
// takes the box around their clipped projection. Clipping must come before the perspective divide,
// which would mirror points behind the camera.
bool ComputeLightScreenRect(const ShadowCullingInput& input, const Light& light, const Matrix4x4f& lightToWorld,
                            Rectf& out)
{
    const float range = light.GetRange();
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygonCount = 0;
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = light.GetWorldPosition();
        Vector3f corner[8];
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z, so corner 5 is (+,
        // -, +). The face table depends on this numbering: its first row, 0 2 6 4, is the side at
        // -x.
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? range : -range, i & 2 ? range : -range, i & 4 ? range : -range);
        static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        int v = 0;
        for (const auto& face : kFaces)
        {
            for (int i : face)
                vertices[v++] = corner[i];
            counts[polygonCount++] = 4;
        }
    }
    else
    {
        Vector3f p[5];
        GetSpotLightPyramid(range, light.GetCotanHalfSpotAngle(), lightToWorld, p);
        int v = 0;
        for (int i = 1; i <= 4; ++i)
            vertices[v++] = p[i];
        counts[polygonCount++] = 4;
        // Four side triangles from the apex p[0] to neighbouring base corners; the last one wraps
        // from corner 4 back to 1.
        for (int i = 1; i <= 4; ++i)
        {
            vertices[v++] = p[0];
            vertices[v++] = p[i];
            vertices[v++] = p[i == 4 ? 1 : i + 1];
            counts[polygonCount++] = 3;
        }
    }

    const Vector3f n = input.viewDirection;
    const Vector3f onPlane = input.cameraPosition + n * input.nearDistance;
    const float np = Dot(n, onPlane);
    // Moves the clip plane forward by 0.01 percent of its offset, so an offset of 0.3 becomes
    // 0.30003. The absolute value keeps the shift forward when the offset is negative.
    const Plane clip{n, -np - 0.0001f * std::fabs(np)};
    MinMaxBox bounds = EmptyMinMaxBox();
    ProjectClippedPolygonsBounds(vertices, counts, polygonCount, clip, input.cameraViewProjection, &bounds);
    out = Rectf((bounds.min.x + 1.0f) * 0.5f, (bounds.min.y + 1.0f) * 0.5f, (bounds.max.x - bounds.min.x) * 0.5f,
                (bounds.max.y - bounds.min.y) * 0.5f);
    // Extent along one axis is enough here; AppendOnScreen turns away a box that is too thin along
    // the other.
    return bounds.max.x > bounds.min.x || bounds.max.y > bounds.min.y;
}

void CullLights(const Plane* planes, int planeCount, const ShadowCullingInput& input, VisibleLightList& out,
                const occlusion::Query* occlusionQuery)
{
    // Cleared before the checks below, so a call without a registry or camera leaves an empty list
    // and not the previous result.
    out.Clear();
    LightRegistry* registry = GetLightRegistryPtr();
    if (!registry || !input.camera)
        return;
    const Camera& camera = *input.camera;
    const uint32_t cameraMask = camera.GetCullingMask();

    std::vector<Light*> directional;
    std::vector<LocalLight> spots, points;
    registry->ForEach([&](Light& light) {
        const int type = light.GetType();
        // The intensity test is negated so that NaN fails it too. An unsupported type is reported
        // only when it passes these filters.
        if (type == kLightBakedOnly || (light.GetActuallyLightmapped() && light.GetLightmapping() == 2) ||
            (light.GetCullingMask() & cameraMask) == 0 || !(light.GetIntensity() >= 0.01f) || !light.IsRenderable())
            return;
        switch (type)
        {
        case kLightDirectional:
            directional.push_back(&light);
            break;
        case kLightSpot:
            // The sphere has to reach the rim of the cone's base, at range / cos(half angle) from
            // the apex: range 10 and a 60 degree cone give about 11.55.
            spots.push_back(LocalLight{
                &light, Sphere{light.GetWorldPosition(), light.GetRange() * light.GetInvCosHalfSpotAngle()}, 1.0f});
            break;
        case kLightPoint:
            points.push_back(LocalLight{&light, Sphere{light.GetWorldPosition(), light.GetRange()}, 1.0f});
            break;
        default:
            ErrorStringObject("Unsupported light type", &light);
            break;
        }
    });

    // Near the view, just outside it (kept with a fade) or dropped.
    std::vector<LocalLight> nearSpots, nearPoints, offSpots, offPoints;
    // For radius 10, a centre 4 outside is near, 15 outside is kept with fade 1 - 5/10 = 0.5, and
    // 20 outside is dropped. The division runs only when r <= d < 2r, which implies a radius above
    // 0.
    auto split = [&](const std::vector<LocalLight>& lights, std::vector<LocalLight>& near,
                     std::vector<LocalLight>& off) {
        for (const LocalLight& local : lights)
        {
            const float d = DistanceOutsidePlanes(local.sphere.center, planes, planeCount);
            const float r = local.sphere.radius;
            if (d < r)
                near.push_back(local);
            else if (d < 2.0f * r)
                off.push_back(LocalLight{local.light, local.sphere, 1.0f - (d - r) / r});
        }
    };
    split(spots, nearSpots, offSpots);
    split(points, nearPoints, offPoints);
    // With occlusion culling, a near light whose box (centre +- radius on every axis)
    // the occluders hide lights nothing the camera sees; the rest go with their spheres
    // through the kit's light query, which compacts the list. Only what the two calls
    // answer is relied on.
    if (occlusionQuery)
    {
        auto hidden = [occlusionQuery](const LocalLight& local) {
            const Vector3f& c = local.sphere.center;
            const float r = local.sphere.radius;
            const float lo[3] = {c.x - r, c.y - r, c.z - r};
            const float hi[3] = {c.x + r, c.y + r, c.z + r};
            return !occlusion::IsBoxVisible(occlusionQuery, lo, hi);
        };
        // Hidden lights are erased, not moved to the off-screen lists, and those lists are not
        // tested against the occluders.
        std::erase_if(nearSpots, hidden);
        std::erase_if(nearPoints, hidden);
        const size_t nearCount = nearSpots.size() + nearPoints.size();
        if (nearCount > 0)
        {
            std::vector<LocalLight> nearLights;
            nearLights.reserve(nearCount);
            nearLights.insert(nearLights.end(), nearSpots.begin(), nearSpots.end());
            nearLights.insert(nearLights.end(), nearPoints.begin(), nearPoints.end());
            std::vector<std::array<float, 4>> spheres(nearCount);
            std::vector<int> indices(nearCount);
            for (size_t i = 0; i < nearCount; ++i)
            {
                const Sphere& sphere = nearLights[i].sphere;
                spheres[i] = {sphere.center.x, sphere.center.y, sphere.center.z, sphere.radius};
                indices[i] = static_cast<int>(i);
            }
            const int kept = occlusion::QueryLightVisibility(
                occlusionQuery, indices.data(), static_cast<int>(nearCount),
                reinterpret_cast<const float (*)[4]>(spheres.data()), static_cast<int>(nearCount));
            nearSpots.clear();
            nearPoints.clear();
            // The count is clamped and each index checked, so neither can lead outside nearLights.
            // The lists are rebuilt in the order of the returned indices and split again by type.
            for (int i = 0; i < std::clamp(kept, 0, static_cast<int>(nearCount)); ++i)
            {
                const int index = indices[static_cast<size_t>(i)];
                if (index < 0 || static_cast<size_t>(index) >= nearCount)
                    continue;
                const LocalLight& local = nearLights[static_cast<size_t>(index)];
                (local.light->GetType() == kLightSpot ? nearSpots : nearPoints).push_back(local);
            }
        }
    }

    // An upper bound: each light gets at most one record, and one that AppendOnScreen moves off
    // screen is already counted in its near list.
    out.lights.Reserve(static_cast<uint32_t>(directional.size() + nearSpots.size() + nearPoints.size() +
                                             offSpots.size() + offPoints.size()));

    // The main light: the strictly most important directional light above 0.
    Light* main = nullptr;
    float best = 0.0f;
    for (Light* light : directional)
    {
        const float importance = MainLightImportance(*light);
        // On equal scores the light that the registry gave first stays.
        if (importance > best)
        {
            best = importance;
            main = light;
        }
    }
    out.hasMainLight = main != nullptr;
    if (main)
        InitDirectionalVisibleLight(*main, *out.lights.EmplaceBack());
    for (Light* light : directional)
        if (light != main)
            InitDirectionalVisibleLight(*light, *out.lights.EmplaceBack());
    out.directionalCount = out.Size();

    CameraPlaneData plane;
    plane.forward = input.viewDirection;
    plane.cameraOffset = Dot(input.viewDirection, input.cameraPosition);
    plane.nearClip = camera.GetNear();
    plane.farClip = camera.GetFar();
    plane.nearClipInShadow = camera.GetNear() < input.shadowDistance;

    // These four calls fix the group order that CollectObjectLights reconstructs. The on-screen
    // passes must also run first because they can still add to offSpots and offPoints.
    out.onScreenSpotCount = AppendOnScreen(plane, input, nearSpots, offSpots, out);
    out.onScreenPointCount = AppendOnScreen(plane, input, nearPoints, offPoints, out);
    out.offScreenSpotCount = AppendOffScreen(plane, input, offSpots, out);
    out.offScreenPointCount = AppendOffScreen(plane, input, offPoints, out);
}

namespace
{
// The light's layer mask and lightmapping exclude the object.
bool CulledByMaskOrLightmapping(const VisibleLight& visible, const LitObjectInfo& object, bool lit, bool dualLightmaps)
{
    if (lit && visible.lightmappingMode == 1 && !dualLightmaps)
        return true;
    return !MaskHasLayer(visible.cullingMask, object.layer);
}
} // namespace

bool SpotLightAffectsBounds(const VisibleLight& visible, const LitObjectInfo& object, bool lit, bool dualLightmaps)
{
    if (CulledByMaskOrLightmapping(visible, object, lit, dualLightmaps))
        return true;
    if (!IntersectAABBAABB(visible.bounds, object.worldBounds))
        return true;
    const Light& light = *visible.light;
    const float range = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(range * 1e-5f, 0.0001f), range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // Leads from object space through world and light space to clip space, so the extracted planes
    // lie in the object's own space and can be tested against localBounds directly. The flip turns
    // the light's +z direction into the -z along which the projection looks.
    const Matrix4x4f frustum = projection * (flip * light.GetWorldToLightMatrix()) * object.objectMatrix;
    Plane planes[6];
    ExtractFrustumPlanes(frustum, planes);
    return !IntersectAABBFrustum(object.localBounds, planes);
}

bool PointLightAffectsBounds(const VisibleLight& visible, const LitObjectInfo& object, bool lit, bool dualLightmaps)
{
    if (CulledByMaskOrLightmapping(visible, object, lit, dualLightmaps))
        return true;
    if (!IntersectAABBAABB(visible.bounds, object.worldBounds))
        return true;
    if (object.rendererKind == 4)
        return false;
    const Light& light = *visible.light;
    const Matrix4x4f& m = object.objectMatrix;
    const Vector3f v = light.GetWorldPosition() - m.GetPosition();
    // Dot products with the axes undo the object's rotation without a matrix inverse, provided the
    // axes are perpendicular unit vectors. Centre and range are both multiplied by the scale so
    // that they share the units of localBounds.
    const Vector3f local = Vector3f(Dot(v, m.GetAxis(0)), Dot(v, m.GetAxis(1)), Dot(v, m.GetAxis(2))) * object.scale;
    return !IntersectAABBSphere(object.localBounds, Sphere{local, light.GetRange() * object.scale});
}

void CollectObjectLights(const VisibleLightList& lights, const LitObjectInfo& object, bool lit, bool dualLightmaps,
                         DynamicArray<uint32_t>& out)
{
    const int count = lights.Size();
    // Each start is the previous one plus the size of the group before, capped so that no count
    // leads past the list. Counts of 1, 1, 1, 0, 1 give starts 1, 2, 3, 3 and end 4: the
    // off-screen spot group is empty and index 3 is a point light.
    const int spotBegin = std::min(count, lights.directionalCount);
    const int pointBegin = std::min(count, spotBegin + lights.onScreenSpotCount);
    const int offSpotBegin = std::min(count, pointBegin + lights.onScreenPointCount);
    const int offPointBegin = std::min(count, offSpotBegin + lights.offScreenSpotCount);
    const int end = std::min(count, offPointBegin + lights.offScreenPointCount);

    for (int i = 0; i < end; ++i)
    {
        const VisibleLight& visible = lights[i];
        bool culled;
        // Directional lights fall through to the last branch, which tests only mask and
        // lightmapping because they have no volume that could miss the object.
        if ((i >= spotBegin && i < pointBegin) || (i >= offSpotBegin && i < offPointBegin))
            culled = SpotLightAffectsBounds(visible, object, lit, dualLightmaps);
        else if ((i >= pointBegin && i < offSpotBegin) || i >= offPointBegin)
            culled = PointLightAffectsBounds(visible, object, lit, dualLightmaps);
        else
            culled = CulledByMaskOrLightmapping(visible, object, lit, dualLightmaps);
        if (!culled)
            out.PushBack(static_cast<uint32_t>(i));
    }
}
