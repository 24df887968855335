/*
 * Gives new particles a start position and direction on or inside an emitter shape, and estimates
 * the box they can reach. PostLoad registers with the mesh, copies its first sub-mesh into vertex
 * and triangle caches and seeds the random stream. Emit then draws a local point and direction per
 * particle from that stream, and PlaceParticle carries them through the emitter's matrix.
 * CalculateBounds repeats the shapes' extents by hand, so a change to where Emit puts points needs
 * a matching change there. The number and order of random draws decide what a given seed produces,
 * so reordering them changes existing effects.
 */
#include "runtime/particles/modules/ShapeModule.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/objects/Component.h"
#include "runtime/particles/ParticleStorage.h"
#include "runtime/player/TriangleStrips.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Vectors of length 1e-5 or less come back as zero, which avoids dividing by almost nothing. A NaN
// length fails the comparison and gives zero too.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v * (1.0f / length) : Vector3f(0, 0, 0);
}

// Works through the fraction of a full turn: 90 degrees is 0.25 of a turn, about 1.5708.
float ConeAngleRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPi;
}

// Maps 0..1 to a byte with rounding, so 0.5 becomes 128. Both ends are cut before the cast because
// converting an out-of-range float is undefined, and the negated test sends NaN to 0.
uint8_t ToColorByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}
} // namespace

ShapeModule::~ShapeModule()
{
    // PostLoad put meshUser on the mesh's receiver list, so it has to leave before this object's
    // memory goes.
    meshUser.Unlink();
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, 9);
    placementMode = std::clamp(placementMode, 0, 2);
    // The argument order matters for NaN: std::min returns its first argument when the comparison
    // fails, so a NaN angle becomes 90.
    angle = angle < 0.0f ? 0.0f : std::min(90.0f, angle);
    // Written as "greater than, else the floor" so that NaN lands on the floor as well. The
    // lengths and box sides below work the same way with 0.
    radius = radius > 0.01f ? radius : 0.01f;
    length = length > 0.0f ? length : 0.0f;
    boxX = boxX > 0.0f ? boxX : 0.0f;
    boxY = boxY > 0.0f ? boxY : 0.0f;
    boxZ = boxZ > 0.0f ? boxZ : 0.0f;
}

// Can be called again: the old registration is dropped before the new mesh is looked up, so
// meshUser isn't left on a previous mesh's list. The cache is built after cachedMesh is set,
// because it reads that pointer and may clear it.
void ShapeModule::PostLoad(Component* owner, const ParticleSystemSettings& settings)
{
    meshUser.Unlink();
    meshUser.SetOwner(owner);
    cachedMesh = mesh.Get();
    if (cachedMesh)
        cachedMesh->AddMessageReceiver(meshUser);
    BuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A stored seed of 0 asks for a fresh one on each reset; any other value replays the same
    // sequence of draws.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

// The vertex and triangle caches keep their contents, but Emit tests cachedMesh before using them,
// so mesh emission stops from here on.
void ShapeModule::OnMeshDestroyed()
{
    cachedMesh = nullptr;
}

void ShapeModule::BuildMeshCache()
{
    // Emptying everything first means that each early return below leaves at least one cache
    // empty, which Emit takes as a mesh with nothing to place on.
    vertexCache.Clear();
    triangleCache.Clear();
    totalArea = 0.0f;
    if (!cachedMesh)
        return;
    Mesh& source = *cachedMesh;
    if (source.GetSubMeshCount() < 1)
        return;
    const SubMesh& subMesh = source.GetSubMesh(0);
    // Sub-mesh 0 as a triangle list; any other topology drops the mesh.
    std::vector<uint16_t> triangles;
    const uint16_t* indices = source.GetSubMeshIndexData(0);
    // Counts the 16-bit indices that really lie behind firstByte. The size test comes first
    // because the unsigned subtraction would wrap. A 100-byte buffer with firstByte 40 holds 30
    // indices, even if the sub-mesh claims 36.
    const size_t available =
        source.GetIndexBuffer().size() > subMesh.firstByte ? (source.GetIndexBuffer().size() - subMesh.firstByte) / 2 : 0;
    const uint32_t indexCount = indices ? static_cast<uint32_t>(std::min<size_t>(subMesh.indexCount, available)) : 0;
    // Leftover indices that don't fill a triangle are dropped: 32 becomes 30. With null index data
    // the count is 0 and the list stays empty.
    if (subMesh.topology == kMeshTriangles)
        triangles.assign(indices, indices + (indexCount / 3) * 3);
    else if (subMesh.topology == kMeshTriangleStrip)
    {
        if (indexCount > 0)
        {
            // The list is sized by a counting pass first, since the conversion writes through a
            // bare pointer.
            triangles.resize(3 * static_cast<size_t>(CountStripTriangles(indices, static_cast<int>(indexCount))));
            StripToTriangleList(indices, static_cast<int>(indexCount), triangles.data());
        }
    }
    else
    {
        // Clearing the pointer also makes CalculateBounds treat the shape as a single point.
        cachedMesh = nullptr;
        return;
    }

    const VertexData& vertexData = source.GetVertexData();
    const uint32_t vertexCount = source.GetVertexCount();
    VertexStrideIterator<Vector3f> positions = vertexData.MakeVector3Iterator(0);
    if (positions.IsNull() || vertexCount == 0)
        return;
    VertexStrideIterator<Vector3f> normals = vertexData.MakeVector3Iterator(1);
    VertexStrideIterator<ColorRGBA32> colors = vertexData.MakeColor32Iterator();
    vertexCache.Reserve(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        MeshVertexCacheEntry entry;
        entry.position = *positions;
        entry.normal = normals.IsNull() ? Vector3f(0, 0, 0) : *normals;
        entry.color = colors.IsNull() ? ColorRGBA32(255, 255, 255, 255) : *colors;
        vertexCache.PushBack(entry);
        ++positions;
        if (!normals.IsNull())
            ++normals;
        if (!colors.IsNull())
            ++colors;
    }
    // Adding 2 to t, not subtracting it from the size, keeps the unsigned comparison right for an
    // empty list.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint16_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Indices past the vertices name no triangle.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        MeshTriangleCacheEntry entry;
        entry.area = TriangleArea(vertexCache[a].position, vertexCache[b].position, vertexCache[c].position);
        entry.indices[0] = a;
        entry.indices[1] = b;
        entry.indices[2] = c;
        // Only accepted triangles count, so the total matches the entries that SampleMeshTriangle
        // walks.
        totalArea += entry.area;
        triangleCache.PushBack(entry);
    }
    // Largest first lets the linear search in SampleMeshTriangle end early for most draws on
    // uneven meshes. The order doesn't alter the odds, but it does alter which triangle a given
    // draw picks.
    std::sort(triangleCache.begin(), triangleCache.end(),
              [](const MeshTriangleCacheEntry& x, const MeshTriangleCacheEntry& y) { return x.area > y.area; });
}

// Picks a triangle with odds proportional to its area, then a point in it, and blends the three
// vertices' data there. The triangle cache must not be empty, which Emit checks. The normal comes
// back unnormalized; PlaceParticle sees to that.
void ShapeModule::SampleMeshTriangle(bool edge, Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    // With areas 6, 3 and 1 and a draw of 0.25 the target is 7.5. The running sum reaches 6, then
    // 9, so the second triangle is chosen.
    const float target = totalArea * (1.0f - NextUnit());
    // The total was summed before sorting, so rounding can leave the running sum just short of the
    // target. The largest triangle then serves as the fallback.
    const MeshTriangleCacheEntry* chosen = &triangleCache[0];
    float sum = 0.0f;
    for (const MeshTriangleCacheEntry& entry : triangleCache)
    {
        sum += entry.area;
        if (sum >= target)
        {
            chosen = &entry;
            break;
        }
    }
    float b = NextUnit();
    float a = NextUnit();
    // Two free draws fill a parallelogram. Folding its far half back keeps the points even over
    // the triangle and the third weight from going negative: 0.7 and 0.6 become 0.3 and 0.4,
    // leaving 0.3.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    float w[3] = {b, a, c};
    if (edge)
    {
        // Moves the point onto one of the three edges by zeroing a corner's weight and giving half
        // of it to each of the others, so the sum stays 1. Weights 0.4, 0.3, 0.3 become 0, 0.5,
        // 0.5 in the first case.
        switch (random.Get() % 3u)
        {
        case 0:
            w[0] = 0.0f, w[1] = a + b / 2.0f, w[2] = c + b / 2.0f;
            break;
        case 1:
            w[0] = b + a / 2.0f, w[1] = 0.0f, w[2] = c + a / 2.0f;
            break;
        default:
            w[0] = b + c / 2.0f, w[1] = a + c / 2.0f, w[2] = 0.0f;
            break;
        }
    }
    position = Vector3f(0, 0, 0);
    normal = Vector3f(0, 0, 0);
    float rgba[4] = {0, 0, 0, 0};
    for (int k = 0; k < 3; ++k)
    {
        const MeshVertexCacheEntry& vertex = vertexCache[chosen->indices[k]];
        position += vertex.position * w[k];
        normal += vertex.normal * w[k];
        rgba[0] += w[k] * (vertex.color.r / 255.0f);
        rgba[1] += w[k] * (vertex.color.g / 255.0f);
        rgba[2] += w[k] * (vertex.color.b / 255.0f);
        rgba[3] += w[k] * (vertex.color.a / 255.0f);
    }
    color = ColorRGBA32(ToColorByte(rgba[0]), ToColorByte(rgba[1]), ToColorByte(rgba[2]), ToColorByte(rgba[3]));
}

// Takes a point and direction in the shape's space and applies them to particle i. The particle
// must already carry its position and speed: the offset is added to the one, and the other is kept
// while its direction is replaced.
void ShapeModule::PlaceParticle(const ParticleSystemRunState& state, ParticleStorage& particles,
                                const Matrix4x4f& matrix, uint32_t i, Vector3f p, Vector3f d, bool randomize)
{
    if (randomize)
    {
        // Even z and even angle together give directions spread evenly over the sphere. A draw of
        // 0.25 gives z = 0.5 and a ring radius of about 0.866.
        const float z = 1.0f - 2.0f * NextUnit();
        const float phi = kTwoPi * (1.0f - NextUnit());
        const float r = std::sqrt(1.0f - z * z);
        d = Vector3f(r * std::cos(phi), r * std::sin(phi), z);
    }
    d = NormalizeOrZero(d);
    p = Scale(p, state.emitterScale);
    // Subtracting the matrix's position leaves the turned and scaled offset alone, so the
    // emitter's translation isn't added to the stored position here.
    const Vector3f offset = matrix.MultiplyPoint3(p) - matrix.GetPosition();
    particles.positions[i] += offset;
    // Read before the velocity is overwritten. A zero direction results in a zero velocity, and
    // any scale in the matrix also scales the speed.
    const float speed = Magnitude(particles.velocities[i]);
    particles.velocities[i] = matrix.MultiplyVector3(d * speed);
    if (particles.usesAxisOfRotation)
    {
        auto sqr = [](const Vector3f& v) {
            return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z;
        };
        // The axis is perpendicular to z and the direction of travel. For a unit direction the
        // squared length is the squared sine of the angle to z, so within about 5.7 degrees of z
        // the offset is tried instead, and then plain y. The thresholds also keep the final
        // division away from zero.
        Vector3f axis = Cross(Vector3f(0, 0, 1), d);
        if (sqr(axis) <= 0.01)
            axis = Cross(Vector3f(0, 0, 1), offset);
        if (sqr(axis) <= 0.01)
            axis = Vector3f(0, 1, 0);
        particles.axesOfRotation[i] = axis * (1.0f / Magnitude(axis));
    }
}

// Handles the particles from first to the end of the storage; earlier ones stay untouched. Cases
// that break out of the switch share the PlaceParticle call at the bottom, while those that
// continue skip it.
void ShapeModule::Emit(const ParticleSystemRunState& state, ParticleStorage& particles, const Matrix4x4f& matrix,
                       uint32_t first)
{
    const uint32_t count = particles.GetParticleCount();
    const float coneAngle = ConeAngleRadians(angle);
    const float sinA = std::sin(coneAngle), cosA = std::cos(coneAngle);
    for (uint32_t i = first; i < count; ++i)
    {
        Vector3f p(0, 0, 0), d(0, 0, 0);
        bool randomize = randomDirection;
        switch (type)
        {
        case kSphere:
        case kHemisphere:
        {
            const float z = 1.0f - 2.0f * NextUnit();
            const float phi = kTwoPi * (1.0f - NextUnit());
            // The exponent is the float nearest one third. A ball of half the radius holds an
            // eighth of the volume, so a draw of 0.125 must map to 0.5 for the points to fill the
            // ball evenly.
            const float s = std::pow(NextUnit(), std::bit_cast<float>(0x3EAAAAABu));
            const float r = std::sqrt(1.0f - z * z);
            p = Vector3f(r * std::cos(phi), r * std::sin(phi), z) * (radius * s);
            // Mirroring the lower half upwards, not drawing again, keeps the number of draws the
            // same as for the sphere.
            if (type == kHemisphere)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kSphereShell:
        case kHemisphereShell:
        {
            // The same as the solid sphere without the radius draw, so a shell uses two numbers
            // per particle where the solid shape uses three.
            const float z = 1.0f - 2.0f * NextUnit();
            const float phi = kTwoPi * (1.0f - NextUnit());
            const float r = std::sqrt(1.0f - z * z);
            p = Vector3f(r * std::cos(phi), r * std::sin(phi), z) * radius;
            if (type == kHemisphereShell)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kCone:
        {
            float phi = kTwoPi * (1.0f - NextUnit());
            // The square root spreads points evenly over the disc: a draw of 0.75 gives half the
            // radius, which encloses a quarter of the area.
            float rho = std::sqrt(1.0f - NextUnit());
            p = Vector3f(radius * rho * std::cos(phi), radius * rho * std::sin(phi), 0.0f);
            if (randomDirection)
            {
                phi = kTwoPi * (1.0f - NextUnit());
                rho = std::sqrt(1.0f - NextUnit());
            }
            // Sharing phi and rho with the position makes the centre shoot straight up and the rim
            // lean by the full angle. Random direction draws a separate pair, so the lean no
            // longer follows the position but stays inside the cone. Clearing randomize stops
            // PlaceParticle from replacing it with a direction from the whole sphere.
            d = Vector3f(sinA * rho * std::cos(phi), sinA * rho * std::sin(phi), cosA);
            randomize = false;
            break;
        }
        case kBox:
        {
            const float hx = boxX / 2.0f, hy = boxY / 2.0f, hz = boxZ / 2.0f;
            // Named locals fix the draw order as x, y, z; calls inside the constructor's arguments
            // could run in any order. Each side maps to half * (1 - 2u), so a width of 4 and a
            // draw of 0.25 give 1.
            const float ux = NextUnit();
            const float uy = NextUnit();
            const float uz = NextUnit();
            p = Vector3f(hx * (1.0f - ux) - hx * ux, hy * (1.0f - uy) - hy * uy, hz * (1.0f - uz) - hz * uz);
            d = Vector3f(0, 0, 1);
            break;
        }
        case kConeShell:
        {
            const float phi = kTwoPi * (1.0f - NextUnit());
            float cx = std::cos(phi), cy = std::sin(phi);
            const float l = std::sqrt(cx * cx + cy * cy);
            if (l > 1e-5f)
                cx /= l, cy /= l;
            else
                cx = cy = 0.0f;
            p = Vector3f(radius * cx, radius * cy, 0.0f);
            float x = cx, y = cy;
            if (randomDirection)
            {
                // The base point stays on the rim, but a random direction is drawn from the filled
                // disc, so it can lean by anything up to the cone's angle.
                const float phi2 = kTwoPi * (1.0f - NextUnit());
                const float rho2 = std::sqrt(1.0f - NextUnit());
                x = rho2 * std::cos(phi2);
                y = rho2 * std::sin(phi2);
            }
            d = Vector3f(sinA * x, sinA * y, cosA);
            randomize = false;
            break;
        }
        case kConeVolume:
        {
            const float phi = kTwoPi * (1.0f - NextUnit());
            const float rho = std::sqrt(1.0f - NextUnit());
            const float l = length * NextUnit();
            d = Vector3f(sinA * rho * std::cos(phi), sinA * rho * std::sin(phi), cosA);
            // Starts on the base disc and slides along that point's own direction. d is shorter
            // than 1 away from the rim, so it has to be normalized for l to be a true distance.
            // randomize stays set here, so a random direction changes the travel but not the
            // position.
            p = Vector3f(radius * rho * std::cos(phi), radius * rho * std::sin(phi), 0.0f) + NormalizeOrZero(d) * l;
            break;
        }
        case kConeVolumeShell:
        {
            const float phi = kTwoPi * (1.0f - NextUnit());
            float cx = std::cos(phi), cy = std::sin(phi);
            const float len2 = std::sqrt(cx * cx + cy * cy);
            if (len2 > 1e-5f)
                cx /= len2, cy /= len2;
            else
                cx = cy = 0.0f;
            d = Vector3f(sinA * cx, sinA * cy, cosA);
            const float l = length * NextUnit();
            p = Vector3f(radius * cx, radius * cy, 0.0f) + NormalizeOrZero(d) * l;
            break;
        }
        case kMesh:
        {
            // Skipping leaves the particle with the position, velocity and colour it came in with,
            // and uses up no random numbers.
            if (!cachedMesh || vertexCache.Empty() || triangleCache.Empty())
                continue;
            ColorRGBA32 c;
            if (placementMode == kVertex)
            {
                const MeshVertexCacheEntry& vertex = vertexCache[random.Get() % vertexCache.Size()];
                p = vertex.position;
                d = vertex.normal;
                c = vertex.color;
            }
            else if (placementMode == kEdge || placementMode == kTriangle)
                SampleMeshTriangle(placementMode == kEdge, p, d, c);
            else
                continue;
            // Called here, not through the shared call below, because the mesh case goes on to
            // tint the particle.
            PlaceParticle(state, particles, matrix, i, p, d, randomize);
            ColorRGBA32& color = particles.colors[i];
            // Multiplies two bytes without a division. Adding 1 makes 255 an exact identity, 256 *
            // c >> 8 = c, while a vertex value of 127 turns 200 into 128 * 200 >> 8 = 100.
            color.r = static_cast<uint8_t>(((c.r + 1u) * color.r) >> 8);
            color.g = static_cast<uint8_t>(((c.g + 1u) * color.g) >> 8);
            color.b = static_cast<uint8_t>(((c.b + 1u) * color.b) >> 8);
            color.a = static_cast<uint8_t>(((c.a + 1u) * color.a) >> 8);
            continue;
        }
        default:
            continue;
        }
        PlaceParticle(state, particles, matrix, i, p, d, randomize);
    }
}

// Builds the box of start points, then widens it by how far particles can travel in the directions
// the shape allows. boxMin and boxMax are also inputs: a type outside the switch starts from the
// box passed in.
void ShapeModule::CalculateBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& scale, float nearDistance,
                                  float farDistance) const
{
    const float r = radius;
    const float coneAngle = ConeAngleRadians(angle);
    const float sinA = std::sin(coneAngle);
    Vector3f lo, hi;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
        lo = Vector3f(-r, -r, -r), hi = Vector3f(r, r, r);
        break;
    case kHemisphere:
    case kHemisphereShell:
        lo = Vector3f(-r, -r, 0), hi = Vector3f(r, r, r);
        break;
    case kCone:
    case kConeShell:
        lo = Vector3f(-r, -r, 0), hi = Vector3f(r, r, 0);
        break;
    case kBox:
        lo = Vector3f(-boxX / 2, -boxY / 2, -boxZ / 2), hi = Vector3f(boxX / 2, boxY / 2, boxZ / 2);
        break;
    case kMesh:
        if (cachedMesh && cachedMesh->GetSubMeshCount() > 0)
        {
            // Uses the sub-mesh's stored box, not the vertex cache, so the result doesn't depend
            // on the cache being filled.
            const AABB& box = cachedMesh->GetSubMesh(0).localAABB;
            lo = box.m_Center - box.m_Extent, hi = box.m_Center + box.m_Extent;
        }
        else
            lo = hi = Vector3f(0, 0, 0);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // Points lie up to `length` along unit directions, so up to `length` high.
        const float r2 = radius + length * sinA;
        lo = Vector3f(-r2, -r2, 0), hi = Vector3f(r2, r2, length);
        break;
    }
    default:
        lo = boxMin, hi = boxMax;
        break;
    }
    // Just the start points are scaled, as in PlaceParticle, where the emitter's scale is applied
    // to the point and not to the direction.
    lo = Scale(lo, scale);
    hi = Scale(hi, scale);

    Vector3f dirMin, dirMax;
    const bool cone = type == kCone || type == kConeShell || type == kConeVolume || type == kConeVolumeShell;
    if (randomDirection)
    {
        // These two keep a random direction within their angle, as Emit does. The cone volumes
        // don't: there PlaceParticle picks from the whole sphere, so they take the full range in
        // the other branch.
        if (type == kCone || type == kConeShell)
            dirMin = Vector3f(-sinA, -sinA, 0), dirMax = Vector3f(sinA, sinA, 1);
        else
        {
            dirMin = Vector3f(-1, -1, -1), dirMax = Vector3f(1, 1, 1);
            // Directions cover both signs here, so just the size of each distance matters.
            nearDistance = std::fabs(nearDistance);
            farDistance = std::fabs(farDistance);
        }
    }
    else if (type == kHemisphere || type == kHemisphereShell)
        dirMin = Vector3f(-1, -1, 0), dirMax = Vector3f(1, 1, 1);
    else if (cone)
        dirMin = Vector3f(-sinA, -sinA, 0), dirMax = Vector3f(sinA, sinA, 1);
    else if (type == kBox)
        dirMin = Vector3f(0, 0, 0), dirMax = Vector3f(0, 0, 1);
    else
        dirMin = Vector3f(-1, -1, -1), dirMax = Vector3f(1, 1, 1);

    // The loop below reads x, y and z through a pointer to x, so Vector3f has to keep them
    // adjacent as plain floats.
    float* outMin = &boxMin.x;
    float* outMax = &boxMax.x;
    const float* bl = &lo.x;
    const float* bh = &hi.x;
    const float* dl = &dirMin.x;
    const float* dh = &dirMax.x;
    for (int k = 0; k < 3; ++k)
    {
        // The far distance is added to the shape's own edge, while the near distance is measured
        // from the origin. For a sphere of radius 1 with near 0 and far 10 each axis runs from -11
        // to 11. For a box 2 deep, whose directions point along +z, z runs from -1 to 11.
        outMin[k] = std::min({bl[k], bl[k] + farDistance * dl[k], nearDistance * dl[k], nearDistance * dh[k]});
        outMax[k] = std::max({bh[k], bh[k] + farDistance * dh[k], nearDistance * dl[k], nearDistance * dh[k]});
    }
}
