/*
 * Renders the shadow map of one light and works out the matrices that look it up. RenderShadowMap
 * drives the work: it settles the cascades, picks a size and format, shrinks the map to a memory
 * budget, takes a temporary texture, gathers the casters and hands over to the directional, point
 * or spot renderer. Results leave by three ways: the returned texture, the worldToShadow matrices
 * and the cascade and light fields of the ShadowCullingInput. The renderers also change device
 * state and global shader values, which later draws see. The input must already have been filled
 * for the camera.
 */
#include "runtime/render/shadows/ShadowMaps.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/render/Camera.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/shadows/ShadowCasters.h"
#include "runtime/shaders/PropertySheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Rounds up: 1000 gives 1024, 1024 stays, and anything below 2 gives 1. The second condition stops
// at 2 to the power of 30, since one more doubling would overflow an int.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Transforms a point and divides by w, as undoing a perspective needs. A w close to zero has no
// finite answer, so the origin is returned.
Vector3f Unproject(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) > 1e-7f)
        return Vector3f(x / w, y / w, z / w);
    return Vector3f(0, 0, 0);
}

// World to a view that looks along `forward` from `eye` (view z is minus the distance
// ahead, as a camera's).
Matrix4x4f LookView(const Vector3f& eye, const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    Matrix4x4f view;
    view.SetIdentity();
    const Vector3f rows[3] = {right, up, -forward};
    for (int r = 0; r < 3; ++r)
    {
        view.Get(r, 0) = rows[r].x;
        view.Get(r, 1) = rows[r].y;
        view.Get(r, 2) = rows[r].z;
        // Moves the eye to the origin. With the eye at z = 5 looking along +z, the third row is
        // (0, 0, -1) with constant 5, so a point at z = 8 gets view z -3.
        view.Get(r, 3) = -Dot(rows[r], eye);
    }
    return view;
}

// Maps clip coordinates from -1..1 to texture coordinates in 0..1: -1 becomes 0 and 1 becomes 1.
// It has to be the leftmost factor, applied after the projection.
Matrix4x4f TextureBias()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

// A name that is not a built-in vector is skipped without any report.
void SetVector(GfxDevice& device, const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

void SetProjectionParams(float nearPlane, float farPlane)
{
    const FastPropertyName kName("_ShadowProjectionParams"); // a fresh registry gives other ids
    if (ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties())
        global->SetVectorComponents(kName, 0.0f, nearPlane, farPlane, 0.0f);
}

// The clip planes come last, once the device holds both new matrices.
void SetLightMatrices(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    SetupCameraClipPlanes(device);
}

// Works on the active target, so SetActive must come first. White and depth 1 both stand for the
// far end, so texels that no caster covers cast no shadow.
void ClearMap()
{
    static const float kWhite[4] = {1, 1, 1, 1};
    ClearRenderTarget(kClearAll, kWhite, 1.0f, 0);
}

// The eight corners of a min/max box.
void BoxCorners(const MinMaxBox& box, Vector3f out[8])
{
    // The bits of i choose min or max per axis: i = 5 takes max x, min y and max z.
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z);
}

// Works in two passes, because casters can be assigned to cascades only when all cascades have
// been fitted. The first pass fits an orthographic box around each slice of the view, and the
// second draws each valid cascade into its own tile of the texture.
void RenderDirectional(ShadowCullingInput& input, const Light& light, RenderTexture& texture,
                       const MinMaxBox& receiverBounds, const MinMaxBox& casterBounds,
                       std::vector<ShadowCasterInfo>& casters, const std::vector<ShadowCasterPart>& parts,
                       Matrix4x4f worldToShadow[4])
{
    GfxDevice& device = CurrentGfxDevice();
    const Camera& camera = *input.camera;
    RenderTexture::SetActive(&texture);
    ClearMap();

    const int count = std::clamp(input.cascadeCount, 1, 4);
    // Indexed by cascade count: two cascades sit side by side and four form a 2 by 2 grid.
    static const int kColumns[5] = {1, 1, 2, 1, 2};
    static const int kRows[5] = {1, 1, 1, 1, 2};
    const int columns = kColumns[count], rows = kRows[count];
    const int tileWidth = texture.GetWidth() / columns;
    const int tileHeight = texture.GetHeight() / rows;

    // The axes come without scale, so that dot products with them further down measure world
    // units.
    const Matrix4x4f lightMatrix = light.GetLocalToWorldMatrixNoScale();
    const Vector3f right = lightMatrix.GetAxis(0);
    const Vector3f up = lightMatrix.GetAxis(1);
    const Vector3f forward = lightMatrix.GetAxis(2);
    const bool stable = GetQualityShadowProjection() != 0;
    const float nearDistance = input.nearDistance, farDistance = input.farDistance;

    // The shadowed fraction of the camera's depth range.
    float k = 1.0f;
    Matrix4x4f inverseProjection = Matrix4x4f::Identity();
    Matrix4x4f cameraToWorld = Matrix4x4f::Identity();
    if (stable)
    {
        Matrix4x4f::Invert(camera.GetProjectionForNearFar(nearDistance, farDistance), inverseProjection);
        Matrix4x4f::Invert(camera.GetWorldToCameraMatrix(), cameraToWorld);
        // The length of the line to a far corner per unit of depth; for a square 60 degree view it
        // is about 1.29.
        const float g = Magnitude(Unproject(inverseProjection, Vector3f(1, 1, 1))) / farDistance;
        const float s = StableSphereOffsetFactor(camera);
        // Finds the depth, as a share k of the shadow distance, at which the view's corner edges
        // leave the stable sphere: the larger root of g²k² - 2sk + s² - (1 - s)² = 0. With g² =
        // 1.667 and s = 0.267, k is about 0.713, so a shadow distance of 50 puts the end of the
        // last slice at a depth of about 35.6.
        if (g > 0.0f)
            k = (s + std::sqrt(std::max(0.0f, s * s + g * g * (1 - s) * (1 - s) - g * g * s * s))) / (g * g);
    }
    // Converts that depth to a share of the near to far range: near 0.3, far 1000, shadow distance
    // 50 and k = 1 give about 0.05.
    const float f = (input.shadowDistance * k - nearDistance) / (farDistance - nearDistance);

    Vector3f corners[8];
    // In stable fit the corners stay in the camera's view space, so the slice spheres do not
    // change size through rounding as the camera moves or turns. In close fit they are in world
    // space, where the receiver bounds are.
    GetFrustumCorners(stable ? inverseProjection : input.clipToWorld, corners);
    // Depth covers casters and receivers alike, so a caster far outside the slice towards the
    // light is not cut off.
    MinMaxBox depthBox = UnionMinMaxBoxes(casterBounds, receiverBounds);
    Vector3f boxCorners[8];
    BoxCorners(depthBox, boxCorners);

    ShadowCascadeInfo cascades[4];
    for (int i = 0; i < count; ++i)
    {
        ShadowCascadeInfo& cascade = cascades[i];
        // Written as a negated comparison so that NaN is skipped too. A shadow distance that ends
        // at or before the near plane also lands here, and the cascade is not marked valid.
        if (!(f > 1e-5f))
            continue;
        cascade.splitNear = nearDistance + (farDistance - nearDistance) * f * input.splitFractions[i];
        cascade.splitFar = nearDistance + (farDistance - nearDistance) * f * input.splitFractions[i + 1];
        Vector3f slice[8];
        GetFrustumSlice(corners, f * input.splitFractions[i], f * input.splitFractions[i + 1], slice);

        std::vector<Vector3f> points;
        if (!stable)
        {
            CalculateShadowCasterPoints(slice, forward, receiverBounds, &points);
            // No points means nothing in this slice can receive a shadow. The cascade gets a
            // placeholder projection and is left out of the drawing.
            if (points.empty())
            {
                cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
                continue;
            }
        }
        const Vector3f casterCenter = (casterBounds.min + casterBounds.max) * 0.5f;
        // Half the diagonal would just reach the box's farthest corner, so 0.6 puts the eye
        // outside it. This view serves for measuring; the final one is placed again around the
        // fitted box.
        const Vector3f eye = casterCenter - forward * (0.6f * Magnitude(casterBounds.max - casterBounds.min));
        Matrix4x4f view = LookView(eye, right, up, forward);

        float zmin = std::numeric_limits<float>::infinity(), zmax = -zmin;
        for (const Vector3f& corner : boxCorners)
        {
            const float z = view.MultiplyPoint3(corner).z;
            zmin = std::min(zmin, z);
            zmax = std::max(zmax, z);
        }
        // Half the depth of the box, from which the final eye distance and both clip planes are
        // derived.
        const float D = (zmax - zmin) * 0.5f;
        const float zmid = (zmin + zmax) * 0.5f;

        float xmin, xmax, ymin, ymax;
        if (!stable)
        {
            xmin = ymin = std::numeric_limits<float>::infinity();
            xmax = ymax = -xmin;
            for (const Vector3f& p : points)
            {
                const Vector3f v = view.MultiplyPoint3(p);
                xmin = std::min(xmin, v.x);
                xmax = std::max(xmax, v.x);
                ymin = std::min(ymin, v.y);
                ymax = std::max(ymax, v.y);
            }
        }
        else
        {
            Vector3f center;
            float radius = 0.0f;
            CalculateSliceBoundingSphere(slice, &center, &radius);
            // View z is negative ahead of the camera, hence the absolute value. The sphere bulges
            // past the end of its slice, so the split moves out to the sphere's far side, though
            // not beyond the shadow distance.
            cascade.splitFar = std::min(std::fabs(center.z) + radius, input.shadowDistance);
            cascade.sphereCenter = cameraToWorld.MultiplyPoint3(center);
            cascade.sphereRadius = radius;
            const Vector3f lightCenter = view.MultiplyPoint3(cascade.sphereCenter);
            // A square of side 2 × radius has the same size whichever way the camera faces. That
            // keeps the texel size constant, which the snapping below depends on.
            xmin = lightCenter.x - radius;
            xmax = lightCenter.x + radius;
            ymin = lightCenter.y - radius;
            ymax = lightCenter.y + radius;
        }
        const float xExtent = xmax - xmin, yExtent = ymax - ymin;

        // The box centre snapped to whole texels along the light's x and y axes.
        Matrix4x4f viewToWorld;
        Matrix4x4f::InvertAffine(view, viewToWorld);
        Vector3f center = viewToWorld.MultiplyPoint3(Vector3f((xmin + xmax) * 0.5f, (ymin + ymax) * 0.5f, zmid));
        // World units per texel, in double to keep the remainders precise: an extent of 20 over
        // 1024 texels is about 0.0195. The lower bound of 1 prevents a division by zero for a tiny
        // tile.
        const double texelX = double(xExtent) / std::max(tileWidth, 1);
        const double texelY = double(yExtent) / std::max(tileHeight, 1);
        // A box with no width or height would make fmod return NaN, so it is left unsnapped.
        if (texelX > 0.0 && texelY > 0.0)
        {
            // Takes off the part beyond a whole texel: with a texel of 0.5, a position of 3.7
            // along the axis becomes 3.5. The map then moves in whole texel steps, and shadow
            // edges do not shimmer as the camera moves.
            const double rx = std::fmod(double(Dot(center, right)), texelX);
            const double ry = std::fmod(double(Dot(center, up)), texelY);
            center = center - right * static_cast<float>(rx) - up * static_cast<float>(ry);
        }

        // The eye stands 1.1 D before the centre, so the box fills depths 0.1 D to 2.1 D, inside
        // clip planes at 0.1 D and 2.2 D. With D = 10 the box spans 1 to 21 and the planes lie at
        // 1 and 22.
        cascade.view = LookView(center - forward * (1.1f * D), right, up, forward);
        cascade.nearPlane = 0.1f * D;
        cascade.farPlane = 2.2f * D;
        cascade.projection.SetOrtho(-xExtent * 0.5f, xExtent * 0.5f, -yExtent * 0.5f, yExtent * 0.5f,
                                    cascade.nearPlane, cascade.farPlane);
        cascade.viewProjection = cascade.projection * cascade.view;
        // Covers the full 0..1 square for now; the second pass adds the tile's scale and offset.
        cascade.shadowTextureMatrix = TextureBias() * cascade.viewProjection;
        cascade.valid = true;
        worldToShadow[i] = cascade.shadowTextureMatrix;
        input.splitSpheres[i][0] = cascade.sphereCenter.x;
        input.splitSpheres[i][1] = cascade.sphereCenter.y;
        input.splitSpheres[i][2] = cascade.sphereCenter.z;
        // Stored squared, so that a point can be tested against the sphere without a square root.
        input.splitSpheres[i][3] = cascade.sphereRadius * cascade.sphereRadius;
    }

    // Has to stand between the two passes: it needs the fitted cascades, and the draws below need
    // its assignment.
    AssignCastersToCascades(casters, cascades, count, input, lightMatrix, input.splitDistances);

    const float bias = light.GetShadowSettings().m_Bias;
    for (int i = 0; i < count; ++i)
    {
        const ShadowCascadeInfo& cascade = cascades[i];
        if (!cascade.valid)
        {
            // A skipped cascade gets the identity, and its tile keeps the cleared far value.
            worldToShadow[i] = Matrix4x4f::Identity();
            continue;
        }
        SetLightMatrices(device, cascade.projection, cascade.view);
        // Read after SetLightMatrices, so that it belongs to this cascade.
        const float* deviceProjection = device.GetDeviceProjectionMatrix();
        // Element 10 is the projection's depth scale. Multiplying by it turns a bias in world
        // units into this cascade's depth units, so a deeper box gets a smaller number.
        SetVector(device, "vanta_LightShadowBias", -bias * deviceProjection[10], 1.0f, 0.0f, 0.0f);
        SetProjectionParams(cascade.nearPlane, cascade.farPlane);
        // Tiles fill row by row: with four cascades, i = 3 lands in column 1, row 1, with scale
        // 0.5 and offset 0.5 on both axes.
        const int column = i % columns, row = i / columns;
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / columns;
        tile.Get(1, 1) = 1.0f / rows;
        tile.Get(0, 3) = float(column) / columns;
        tile.Get(1, 3) = float(row) / rows;
        // The tile factor stands on the left, because it acts on coordinates that are already in
        // 0..1.
        worldToShadow[i] = tile * cascade.shadowTextureMatrix;
        const int x = column * tileWidth, y = row * tileHeight;
        // A single map leaves a rim of one texel undrawn, so its border keeps the cleared far
        // value and casters at the edge do not smear outwards. A 1024 tile is drawn from 1 with a
        // size of 1022.
        if (count == 1)
            device.SetViewport(x + 1, y + 1, tileWidth - 2, tileHeight - 2);
        else
            device.SetViewport(x, y, tileWidth, tileHeight);
        RenderShadowCasters(i, casters, parts, input);
    }
}

// Draws the casters once per cube face. It takes no worldToShadow, so those matrices stay zero for
// point lights.
void RenderPoint(ShadowCullingInput& input, const Light& light, RenderTexture& texture,
                 std::vector<ShadowCasterInfo>& casters, const std::vector<ShadowCasterPart>& parts)
{
    GfxDevice& device = CurrentGfxDevice();
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    input.lightPosition = position;
    // A light without range gets 0 instead of a division by zero.
    input.inverseRange = range != 0.0f ? 1.0f / range : 0.0f;
    // The casters write their distance from the light over its range into the faces.
    SetVector(device, "_LightPositionRange", position.x, position.y, position.z, input.inverseRange);
    // Rows right, up, back of each face: +X, -X, +Y, -Y, +Z, -Z.
    static const float kFaces[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    // The near plane shrinks along with small lights: range 10 gives 0.01 and range 0.5 gives
    // 0.005.
    const float nearPlane = std::min(0.01f, 0.01f * range);
    // Slightly beyond the range, so that a caster right at the limit is not clipped.
    const float farPlane = 1.01f * range;
    Matrix4x4f projection;
    // 90 degrees with a square aspect makes the six faces meet edge to edge around the light.
    projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face)
    {
        // Each face is a target of its own, so it is made active and cleared separately.
        RenderTexture::SetActive(&texture, 0, face);
        ClearMap();
        Matrix4x4f rotation;
        rotation.SetIdentity();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rotation.Get(r, c) = kFaces[face][r][c];
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        // The translation applies first, bringing the light to the origin before the axes turn.
        const Matrix4x4f view = rotation * translation;
        SetLightMatrices(device, projection, view);
        SetProjectionParams(nearPlane, farPlane);
        Plane planes[6];
        ExtractFrustumPlanes(projection * view, planes);
        // The mask is rewritten for each face just before its draw, and a caster that crosses an
        // edge is drawn into several faces. The first four planes are the sides; the near and far
        // planes are not tested.
        for (ShadowCasterInfo& caster : casters)
            caster.cascadeMask = IntersectAABBPlanes(*caster.bounds, planes, 4) ? 1u : 0u;
        RenderShadowCasters(0, casters, parts, input);
    }
}

// One perspective map over the light's cone, so worldToShadow[0] is the single matrix written.
void RenderSpot(ShadowCullingInput& input, const Light& light, RenderTexture& texture,
                const std::vector<ShadowCasterInfo>& casters, const std::vector<ShadowCasterPart>& parts,
                Matrix4x4f worldToShadow[4])
{
    GfxDevice& device = CurrentGfxDevice();
    RenderTexture::SetActive(&texture);
    ClearMap();
    Matrix4x4f flip;
    // The light looks along its positive z axis while the projection expects the view ahead on
    // negative z, so z is mirrored.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = flip * light.GetWorldToLightMatrix();
    const float range = light.GetRange();
    // Both planes scale with the range: a range of 10 gives 0.4 and 10.
    const float nearPlane = 0.04f * range, farPlane = range;
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), nearPlane, farPlane);
    SetLightMatrices(device, projection, view);
    // The bias goes in unscaled here, unlike the directional case, where it is converted by the
    // projection's depth scale.
    SetVector(device, "vanta_LightShadowBias", light.GetShadowSettings().m_Bias, 0.0f, 0.0f, 0.0f);
    worldToShadow[0] = TextureBias() * (projection * view);
    SetProjectionParams(nearPlane, farPlane);
    RenderShadowCasters(0, casters, parts, input);
}
} // namespace

// Splits the range into slices that grow with distance, so near shadows get more texels. Four
// cascades take 1, 2, 4 and 8 fifteenths: from 0 to 150 the splits fall at 10, 30, 70 and 150. Two
// cascades split at a third, here 50.
void CalculateCascadeSplits(float nearDistance, float farDistance, int count, float distances[5], float fractions[5])
{
    distances[0] = nearDistance;
    fractions[0] = 0.0f;
    // Keeps the index below within the five entries; a count out of range writes just the first
    // entry.
    if (count < 1 || count > 4)
        return;
    distances[count] = farDistance;
    fractions[count] = 1.0f;
    if (count == 2)
        fractions[1] = 1.0f / 3.0f;
    else if (count == 4)
    {
        fractions[1] = 1.0f / 15.0f;
        fractions[2] = 3.0f / 15.0f;
        fractions[3] = 7.0f / 15.0f;
    }
    else
        return;
    for (int i = 1; i < count; ++i)
        distances[i] = nearDistance + (farDistance - nearDistance) * fractions[i];
}

// Picks the side of the map from the light's size on screen, rounded up to a power of two. A
// directional light uses the whole screen: 1920 pixels × 3.8 is 7296, rounded up to 8192, which a
// shift of 2 turns into 2048.
int CalculateShadowMapSize(int lightType, float pixelWidth, float pixelHeight, float lightWidth, float lightHeight,
                           int resolutionShift, float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize)
{
    const float lw = pixelWidth * lightWidth, lh = pixelHeight * lightHeight;
    // Cards with at least 480 MB get twice the upper limit for each light type.
    const bool large = videoMemoryMB >= 480.0f;
    const int shift = std::clamp(resolutionShift, 0, 30);
    // The shift applies before the limits, so a lower resolution setting may make no difference
    // while the size is still above the limit. The upper limit is applied last and wins over the
    // lowest size.
    auto fit = [shift](int n, int lowest, int limit) {
        const int size = NextPowerOfTwo(std::max(n, 1)) >> shift;
        return std::min(std::max(size, lowest), limit);
    };
    switch (lightType)
    {
    // A light covering 480 by 540 pixels asks for 1080, which becomes 2048, or 1024 after a shift
    // of 1.
    case kShadowLightSpot:
        return fit(static_cast<int>(2.0f * std::max(lw, lh)), 16,
                   std::min(large ? 2048 : 1024, maxRenderTextureSize));
    case kShadowLightDirectional:
        return fit(static_cast<int>(float(static_cast<int>(std::max(pixelWidth, pixelHeight))) * 3.8f), 32,
                   std::min(large ? 4096 : 2048, maxRenderTextureSize));
    case kShadowLightPoint:
        return fit(static_cast<int>(std::max(lw, lh)), 16, std::min(large ? 1024 : 512, maxCubeMapSize));
    default:
        return 128;
    }
}

// Halves the caller's width and height in place until the map costs less than 30 percent of the
// free video memory, and answers false if it has become too small to use.
bool FitShadowMapToBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                          int64_t usedBytes)
{
    // Counted in KB: 512 MB with 112 MB in use leaves 409600 KB and a budget of 122880. With more
    // in use than the card holds the budget is negative, and the stop test is what ends the loop.
    const int64_t budgetKB =
        static_cast<int64_t>(0.3 * double(static_cast<int64_t>(videoMemoryMB * 1024.0f) - usedBytes / 1024));
    while (GetRenderTextureMemorySize(width, height, 1, colorFormat, kDepthFormat16, cube ? kTexDimCube : kTexDim2D,
                                      false) /
               1024 >=
           budgetKB)
    {
        // The stop test reads the size before halving; the halved size is kept.
        const bool stop = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (stop)
            break;
    }
    return width >= 5 && height >= 5;
}

// Returns null when there is nothing to draw or no texture to be had; the matrices are then zero,
// but the cascade fields of the input may already have changed. On success the texture is still
// checked out of the temporary pool, and the caller has to give it back.
RenderTexture* RenderShadowMap(ShadowCullingInput& input, const VisibleLight& visibleLight,
                               const MinMaxBox& receiverBounds, Matrix4x4f worldToShadow[4])
{
    for (int i = 0; i < 4; ++i)
        worldToShadow[i].SetZero();
    if (IsEmpty(receiverBounds) || !visibleLight.light || !input.camera)
        return nullptr;
    const Light& light = *visibleLight.light;
    const Camera& camera = *input.camera;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int type = light.GetType();

    // Cascades need shadows collected in screen space.
    if (type == kShadowLightDirectional && !camera.GetOrthographic() && caps.hasShadowCollectorPass)
    {
        input.cascadeCount = std::clamp(GetQualityShadowCascades(), 1, 4);
        CalculateCascadeSplits(input.nearDistance, input.shadowDistance, input.cascadeCount, input.splitDistances,
                               input.splitFractions);
    }
    else
    {
        // One slice over the whole shadowed range.
        input.cascadeCount = 1;
        input.splitDistances[0] = input.nearDistance;
        input.splitDistances[1] = input.shadowDistance;
        input.splitFractions[0] = 0.0f;
        input.splitFractions[1] = 1.0f;
    }
    // Fills the unused entries with values past the last real split: one cascade ending at 50 is
    // followed by 55, 60.5 and 66.55.
    for (int i = input.cascadeCount + 1; i < 5; ++i)
    {
        input.splitDistances[i] = input.splitDistances[i - 1] * 1.1f;
        input.splitFractions[i] = input.splitFractions[i - 1] * 1.1f;
    }
    // The light's highest setting, 3, means no reduction, and 0 divides the size by eight.
    input.resolutionShift = 3 - std::clamp(light.GetShadowResolution(), 0, 3);
    for (auto& sphere : input.splitSpheres)
    {
        sphere[0] = sphere[1] = sphere[2] = 0.0f;
        // No squared distance is below minus infinity, so an unused sphere contains no point.
        // Fitted cascades overwrite their entry later.
        sphere[3] = -std::numeric_limits<float>::infinity();
    }

    const int size = CalculateShadowMapSize(type, input.pixelWidth, input.pixelHeight, visibleLight.screenRect.width,
                                            visibleLight.screenRect.height, input.resolutionShift, caps.videoMemoryMB,
                                            caps.maxRenderTextureSize, caps.maxCubeMapSize);
    // Two cascades lie side by side, so half the height keeps their tiles square: 2048 by 1024
    // holds two of 1024.
    int width = size, height = input.cascadeCount == 2 ? size / 2 : size;

    int format = kRTFormatDepth;
    const bool cube = type == kShadowLightPoint;
    if (cube)
    {
        if (!caps.hasCubeShadowMaps)
            return nullptr;
        // The casters write their distance into the faces as colour, so a colour format takes the
        // place of a depth one.
        format = kRTFormatARGB32;
    }
    else if (caps.hasNativeShadowMap && !(type == kShadowLightSpot && caps.noNativeShadowMapsForSpots))
        format = kRTFormatShadowMap;

    GfxDevice& device = CurrentGfxDevice();
    // Runs before the texture is requested, because it may reduce both dimensions.
    if (!FitShadowMapToBudget(width, height, format, cube, caps.videoMemoryMB, device.GetRenderTextureMemory()))
        return nullptr;

    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture =
        pool ? pool->GetTemporary(width, height, kDepthFormat16, format, cube ? kTempRTCubemap : 0, kRTReadWriteDefault, 1)
             : nullptr;
    if (!texture)
        return nullptr;
    // Filtering needs a native shadow map that the hardware can filter, and then either the
    // collector pass or a soft shadow type.
    const bool filtered = !caps.noNativeShadowMapFiltering && format == kRTFormatShadowMap &&
                          (caps.hasShadowCollectorPass || light.GetShadowType() > 1);
    // A pooled texture may not have its device surface yet. If creating it fails, it goes back to
    // the pool before returning.
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->Release(texture);
        return nullptr;
    }
    texture->SetFilterMode(filtered ? 1 : 0);
    texture->ApplySettings();

    // The casters.
    MinMaxBox casterBounds = EmptyMinMaxBox();
    std::vector<ShadowCasterInfo> casters;
    std::vector<ShadowCasterPart> parts;
    casters.reserve(64);
    parts.reserve(64);
    {
        ShadowCullLists lists;
        CullShadowCastersForLight(light, input, false, lists);
        // Marks the casters as visible in the scene, including those outside the camera's own
        // view, since their shadows may still be seen.
        if (CullingScene* scene = GetCullingScenePtr())
        {
            const CullVisibleList& statics = lists.output.visible[kCullListStatic];
            const CullVisibleList& dynamics = lists.output.visible[kCullListDynamic];
            scene->MarkVisible(statics.indices, statics.size, dynamics.indices, dynamics.size);
        }
        CollectShadowCasterParts(light, input, lists, casterBounds, casters, parts);
    }
    // Without parts a map would show no shadow, so the texture is returned to the pool and the
    // caller gets null.
    if (parts.empty())
    {
        pool->Release(texture);
        return nullptr;
    }

    // Wireframe would leave holes in the shadows, so it is off while the map is drawn and restored
    // afterwards.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // The directional fit takes the centre and diagonal of this box, which an empty box cannot
    // supply.
    if (IsEmpty(casterBounds))
        casterBounds = receiverBounds;
    if (type == kShadowLightDirectional)
        RenderDirectional(input, light, *texture, receiverBounds, casterBounds, casters, parts, worldToShadow);
    else if (type == kShadowLightPoint)
        RenderPoint(input, light, *texture, casters, parts);
    else
        RenderSpot(input, light, *texture, casters, parts, worldToShadow);
    device.SetWireframe(wireframe);
    return texture;
}
