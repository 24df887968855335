/*
 * Stores a terrain's raw height samples and derives the rest from them: scaled heights and
 * normals, a pyramid of patches with an error and a height range each, vertex and index data, and
 * a physics heightfield. Resize sizes the arrays and marks each patch error as infinity;
 * RecomputeInvalidPatches looks for that mark and fills in the error and range that GetPatchError
 * and GetPatchBounds read. Physics is reached through globally installed hooks, and colliders sit
 * in an intrusive list so that RefreshHeightFieldAndColliders can notify them. After samples
 * change, patch data and heightfield are brought up to date by separate calls.
 */
#include "runtime/terrain/Heightmap.h"

#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/vbo/VBO.h"
#include "runtime/terrain/HeightFieldHooks.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Both hooks are shared by all heightmaps. Until they are installed, material indices are 0 and no
// heightfield is made.
PhysicMaterialIndexHook g_MaterialIndexHook = nullptr;
HeightFieldHooks g_HeightFieldHooks;

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The exponent must not be negative, so callers have to keep level within 0 to m_Levels.
int Pow2(int exponent)
{
    return 1 << exponent;
}

// The heightmap of the neighbour's terrain data, or null when it does not resolve.
const Heightmap* NeighborHeightmap(const TerrainRenderer* neighbor)
{
    if (!neighbor)
        return nullptr;
    TerrainData* data = neighbor->GetTerrainData();
    return data ? &data->GetHeightmap() : nullptr;
}
} // namespace

void SetPhysicMaterialIndexHook(PhysicMaterialIndexHook hook)
{
    g_MaterialIndexHook = hook;
}

void SetHeightFieldHooks(const HeightFieldHooks& hooks)
{
    g_HeightFieldHooks = hooks;
}

const HeightFieldHooks& GetHeightFieldHooks()
{
    return g_HeightFieldHooks;
}

Heightmap::~Heightmap()
{
    ReleaseHeightField();
    // Unlinking the head moves m_FirstCollider on, which ends the loop. Colliders that outlive the
    // map are left with a null m_LinkedHeightmap instead of a dangling one.
    while (m_FirstCollider)
        UnlinkCollider(*m_FirstCollider);
}

// Samples with the same x lie together, z running fastest: in a map 33 high, sample (2, 5) is at 2
// * 33 + 5 = 71. There is no range check, so callers clamp first.
int16_t Heightmap::RawSample(int x, int z) const
{
    return m_Heights[static_cast<size_t>(x) * static_cast<size_t>(m_Height) + static_cast<size_t>(z)];
}

float Heightmap::GetHeight(int x, int z) const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Heights.empty())
        return 0.0f;
    // Reads beyond the grid repeat the edge sample, which lets the normal and interpolation code
    // ask for x - 1 or x + 1 at the border.
    x = Clamp(x, 0, m_Width - 1);
    z = Clamp(z, 0, m_Height - 1);
    // A raw value of kMaxHeight maps to m_Scale.y.
    const float scale = m_Scale.y / static_cast<float>(kMaxHeight);
    return scale * static_cast<float>(RawSample(x, z));
}

// Each grid cell is treated as two flat triangles that share the diagonal from h00 to h11, and the
// height is read from the plane of the one containing the point.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fz = v * static_cast<float>(m_Height - 1);
    // A point far outside (or not a number) clamps like the samples do.
    const float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    // The limit keeps the cast defined and leaves room for the ix + 1 below without overflow.
    const int ix = std::isfinite(fx) ? static_cast<int>(std::clamp(fx, -limit, limit)) : 0;
    const int iz = std::isfinite(fz) ? static_cast<int>(std::clamp(fz, -limit, limit)) : 0;
    // A coordinate that is not a finite number reads the first sample's row or column.
    const float tx = std::isfinite(fx) ? fx - static_cast<float>(ix) : 0.0f;
    const float tz = std::isfinite(fz) ? fz - static_cast<float>(iz) : 0.0f;
    const float h00 = GetHeight(ix, iz);
    const float h10 = GetHeight(ix + 1, iz);
    const float h01 = GetHeight(ix, iz + 1);
    const float h11 = GetHeight(ix + 1, iz + 1);
    // With corners h00 = 0, h10 = 4, h01 = 2, h11 = 8 and the point at tx 0.75, tz 0.25, this
    // gives 0 + 0.75 * 4 + 0.25 * 4 = 4. On the diagonal both formulas agree, so the surface has
    // no step there.
    if (tx > tz)
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    return h00 + tz * (h01 - h00) + tx * (h11 - h01);
}

// A Sobel filter over the eight surrounding samples. The weights add up to 4 on each side and the
// sides are two samples apart, so dx and dz are 8 times the slope; that is why y is 8 and 64
// stands under the root. A slope of 1 along x gives dx = 8 and the normal (-0.707, 0.707, 0). The
// 64 also keeps the root from being zero.
Vector3f Heightmap::GetNormal(int x, int z) const
{
    const float dx = ((GetHeight(x + 1, z - 1) + 2.0f * GetHeight(x + 1, z) + GetHeight(x + 1, z + 1)) -
                      (GetHeight(x - 1, z - 1) + 2.0f * GetHeight(x - 1, z) + GetHeight(x - 1, z + 1))) /
                     m_Scale.x;
    const float dz = ((GetHeight(x - 1, z + 1) + 2.0f * GetHeight(x, z + 1) + GetHeight(x + 1, z + 1)) -
                      (GetHeight(x - 1, z - 1) + 2.0f * GetHeight(x, z - 1) + GetHeight(x + 1, z - 1))) /
                     m_Scale.z;
    const float inverse = 1.0f / std::sqrt(dx * dx + dz * dz + 64.0f);
    return Vector3f(-dx * inverse, 8.0f * inverse, -dz * inverse);
}

// Blends the four corner normals bilinearly over the whole cell, unlike the height, which is split
// into triangles.
Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fz = v * static_cast<float>(m_Height - 1);
    const float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    const int ix = std::isfinite(fx) ? static_cast<int>(std::clamp(fx, -limit, limit)) : 0;
    const int iz = std::isfinite(fz) ? static_cast<int>(std::clamp(fz, -limit, limit)) : 0;
    const float tx = std::isfinite(fx) ? fx - static_cast<float>(ix) : 0.0f;
    const float tz = std::isfinite(fz) ? fz - static_cast<float>(iz) : 0.0f;
    const Vector3f n00 = GetNormal(ix, iz);
    const Vector3f n10 = GetNormal(ix + 1, iz);
    const Vector3f n01 = GetNormal(ix, iz + 1);
    const Vector3f n11 = GetNormal(ix + 1, iz + 1);
    const Vector3f near = n00 + (n10 - n00) * tx;
    const Vector3f far = n01 + (n11 - n01) * tx;
    const Vector3f n = near + (far - near) * tz;
    // A blend of unit vectors is generally shorter than one, so it is normalised again; a zero sum
    // is returned unchanged rather than divided.
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0.0f)
        return n;
    return n / length;
}

// Moves a coordinate outside this map onto the adjoining terrain, first along x and then along z.
// Because current moves along too, a diagonal sample is found through the side neighbour's own
// neighbour. At most one terrain is crossed in each direction.
float Heightmap::GetHeightWithNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    const Heightmap* map = this;
    const TerrainRenderer* current = renderer;
    if (current)
    {
        if (x < 0)
            if (const Heightmap* left = NeighborHeightmap(current->GetLeftNeighbor()))
            {
                // Adjoining maps share their border column, hence the 1: with a width of 33, x =
                // -1 becomes column 31 of the left map, whose column 32 is this map's column 0.
                x += left->m_Width - 1;
                map = left;
                current = current->GetLeftNeighbor();
            }
        if (x >= map->m_Width)
            if (const Heightmap* right = NeighborHeightmap(current->GetRightNeighbor()))
            {
                // The same shared border the other way: with a width of 33, x = 33 becomes column
                // 1 of the right map.
                x += 1 - map->m_Width;
                map = right;
                current = current->GetRightNeighbor();
            }
        if (z < 0)
            if (const Heightmap* bottom = NeighborHeightmap(current->GetBottomNeighbor()))
            {
                z += bottom->m_Height - 1;
                map = bottom;
                current = current->GetBottomNeighbor();
            }
        if (z >= map->m_Height)
            if (const Heightmap* top = NeighborHeightmap(current->GetTopNeighbor()))
            {
                z += 1 - map->m_Height;
                map = top;
            }
    }
    // Where no neighbour was found the coordinate is still out of range, and GetHeight clamps it
    // to the edge. The height is scaled by the map it was found in.
    return map->GetHeight(x, z);
}

// The same filter as GetNormal, but fed with samples from across the border, so that adjoining
// terrains can agree on the normals along their shared edge. With a null renderer the result
// equals GetNormal.
Vector3f Heightmap::GetNormalWithNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    auto h = [&](int sx, int sz) { return GetHeightWithNeighbors(sx, sz, renderer); };
    const float dx =
        ((h(x + 1, z - 1) + 2.0f * h(x + 1, z) + h(x + 1, z + 1)) - (h(x - 1, z - 1) + 2.0f * h(x - 1, z) + h(x - 1, z + 1))) /
        m_Scale.x;
    const float dz =
        ((h(x - 1, z + 1) + 2.0f * h(x, z + 1) + h(x + 1, z + 1)) - (h(x - 1, z - 1) + 2.0f * h(x, z - 1) + h(x + 1, z - 1))) /
        m_Scale.z;
    const float inverse = 1.0f / std::sqrt(dx * dx + dz * dz + 64.0f);
    return Vector3f(-dx * inverse, 8.0f * inverse, -dz * inverse);
}

// The extent counts the gaps between samples: 33 samples spaced 2 apart span 64. The y part is the
// full height range, not the highest sample present.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * static_cast<float>(m_Width - 1), m_Scale.y, m_Scale.z * static_cast<float>(m_Height - 1));
}

// Patches are numbered level by level, finest first, and row by row within a level. With m_Levels
// = 2 the levels hold 16, 4 and 1 patches, so patch (1, 0) of level 1 has index 1 + 0 + 16 = 17.
int Heightmap::GetPatchIndex(int x, int z, int level) const
{
    int offset = 0;
    for (int k = 0; k < level; ++k)
        offset += Pow2(2 * (m_Levels - k));
    return x + z * Pow2(m_Levels - level) + offset;
}

// For m_Levels = 2 this is 16 + 4 + 1 = 21. m_PrecomputedError has one element per patch and
// m_MinMaxPatchHeights two, the minimum first.
int Heightmap::GetPatchCount() const
{
    int count = 0;
    for (int level = 0; level <= m_Levels; ++level)
        count += Pow2(2 * (m_Levels - level));
    return count;
}

// The value is infinity while the patch is waiting for RecomputeInvalidPatches.
float Heightmap::GetPatchError(int x, int z, int level) const
{
    return m_PrecomputedError[static_cast<size_t>(GetPatchIndex(x, z, level))];
}

AABB Heightmap::GetPatchBounds(int x, int z, int level) const
{
    // A patch spans 16 sample gaps of its own level, so at level 2 it covers 64 full-resolution
    // gaps.
    const float step = static_cast<float>(16 * Pow2(level));
    const float x0 = m_Scale.x * step * static_cast<float>(x);
    const float x1 = m_Scale.x * step * static_cast<float>(x + 1);
    const float z0 = m_Scale.z * step * static_cast<float>(z);
    const float z1 = m_Scale.z * step * static_cast<float>(z + 1);
    const size_t index = static_cast<size_t>(GetPatchIndex(x, z, level));
    const float lo = m_Scale.y * m_MinMaxPatchHeights[2 * index];
    const float hi = m_Scale.y * m_MinMaxPatchHeights[2 * index + 1];
    // AABB takes a centre and half sizes, hence the halving in both vectors.
    return AABB(Vector3f((x0 + x1) / 2.0f, (lo + hi) / 2.0f, (z0 + z1) / 2.0f),
                Vector3f((x1 - x0) / 2.0f, (hi - lo) / 2.0f, (z1 - z0) / 2.0f));
}

// Picks out each 2^level-th sample along both axes; the buffer must hold kPatchSize squared
// floats. Neighbouring patches start 16 samples apart and share their border row.
void Heightmap::GetPatchSamples(int x, int z, int level, float* samples) const
{
    const float scale = m_Scale.y / static_cast<float>(kMaxHeight);
    const size_t step = static_cast<size_t>(Pow2(level));
    for (int i = 0; i < kPatchSize; ++i)
        for (int j = 0; j < kPatchSize; ++j)
        {
            // Multiplying the whole index by step scales x and z together: at level 1, with x = 1
            // and i = 3, the row read is 19 * 2 = 38.
            const size_t index =
                (static_cast<size_t>(16 * x + i) * static_cast<size_t>(m_Height) + static_cast<size_t>(16 * z + j)) *
                step;
            samples[i * kPatchSize + j] = scale * static_cast<float>(m_Heights[index]);
        }
}

// The largest vertical gap between the patch as drawn at this level and the full-resolution
// samples beneath it. The result is in scaled height units, so it depends on m_Scale.y. Level 0 is
// the full resolution and has no error.
float Heightmap::ComputeMaximumHeightError(int x, int z, int level) const
{
    if (level == 0)
        return 0.0f;
    std::unique_ptr<float[]> samples(new float[kPatchSize * kPatchSize]);
    GetPatchSamples(x, z, level, samples.get());
    const int scale = Pow2(level);
    const int n = 16 * scale + 1;
    const float step = 1.0f / static_cast<float>(17 * scale);
    float error = 0.0f;
    auto S = [&](int r, int c) { return samples[r * kPatchSize + c]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            // The factors of 17 cancel, leaving a = i / scale: at scale 4, i = 6 gives 1.5,
            // halfway between coarse rows 1 and 2.
            const float a = (static_cast<float>(i) * step) * 17.0f;
            const float b = (static_cast<float>(j) * step) * 17.0f;
            const int r = static_cast<int>(a);
            const int c = static_cast<int>(b);
            const float ta = a - static_cast<float>(r);
            const float tb = b - static_cast<float>(c);
            // On the last row there is no next coarse sample, so the index stays at 16 instead of
            // running past the buffer.
            const int r1 = r > 15 ? 16 : r + 1;
            const int c1 = std::min(c + 1, 16);
            const float coarse = (1.0f - tb) * ((1.0f - ta) * S(r, c) + ta * S(r1, c)) +
                                 tb * ((1.0f - ta) * S(r, c1) + ta * S(r1, c1));
            const float fine = GetHeight(16 * x * scale + i, 16 * z * scale + j);
            error = std::max(error, std::fabs(coarse - fine));
        }
    return error;
}

// The range covers the samples this level draws, the same ones FillPatchVertices places.
void Heightmap::RecomputeMinMax(int x, int z, int level)
{
    std::unique_ptr<float[]> samples(new float[kPatchSize * kPatchSize]);
    GetPatchSamples(x, z, level, samples.get());
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kPatchSize * kPatchSize; ++i)
    {
        low = std::min(low, samples[i]);
        high = std::max(high, samples[i]);
    }
    const size_t index = static_cast<size_t>(GetPatchIndex(x, z, level));
    // Stored as a fraction of m_Scale.y, which GetPatchBounds multiplies back in, so the bounds
    // follow a later change of the height scale.
    m_MinMaxPatchHeights[2 * index] = low / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = high / m_Scale.y;
}

// Returns in patches the indices it refreshed, in ascending order, after discarding what the
// vector held.
void Heightmap::RecomputeInvalidPatches(std::vector<int>& patches)
{
    patches.clear();
    // The consistency check is what makes the unchecked indexing below valid. An empty map also
    // counts as consistent, so it is tested for separately.
    if (!IsConsistent() || m_Heights.empty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = Pow2(m_Levels - level);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                const int index = GetPatchIndex(x, z, level);
                // Infinity is the mark for an invalid patch. The computed error replaces it, so a
                // second call finds nothing to do.
                if (m_PrecomputedError[static_cast<size_t>(index)] != std::numeric_limits<float>::infinity())
                    continue;
                m_PrecomputedError[static_cast<size_t>(index)] = ComputeMaximumHeightError(x, z, level);
                RecomputeMinMax(x, z, level);
                patches.push_back(index);
            }
    }
}

// Only the errors are marked; the stored height ranges keep their old values until the patches are
// recomputed.
void Heightmap::InvalidateAllPatches()
{
    std::fill(m_PrecomputedError.begin(), m_PrecomputedError.end(), std::numeric_limits<float>::infinity());
}

void Heightmap::PrecomputeAllPatches()
{
    InvalidateAllPatches();
    std::vector<int> patches;
    RecomputeInvalidPatches(patches);
}

// Each of the three outputs may be null and is then skipped. Strides are in bytes, so the arrays
// can be separate or interleaved in one buffer.
void Heightmap::FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride,
                                  Vector2f* uvs, size_t uvStride, int x, int z, int level,
                                  const TerrainRenderer* renderer) const
{
    const int scale = Pow2(level);
    const float fscale = static_cast<float>(scale);
    const float heightScale = m_Scale.y / static_cast<float>(kMaxHeight);
    // Texture coordinates run from 0 to 1 over the whole terrain, not over a patch: with a width
    // of 33, level 1 advances by 2 / 32 = 0.0625 per vertex.
    const float du = fscale / static_cast<float>(m_Width - 1);
    const float dv = fscale / static_cast<float>(m_Height - 1);
    auto advance = [](auto* pointer, size_t stride, int index) {
        using T = std::remove_pointer_t<decltype(pointer)>;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(pointer) + stride * static_cast<size_t>(index));
    };
    for (int i = 0; i < kPatchSize; ++i)
        for (int j = 0; j < kPatchSize; ++j)
        {
            // Vertices are laid out with i, the x direction, as the outer loop; the index strips
            // have to count them in the same order.
            const int vertex = i * kPatchSize + j;
            const int X = 16 * x + i;
            const int Z = 16 * z + j;
            const size_t index =
                (static_cast<size_t>(X) * static_cast<size_t>(m_Height) + static_cast<size_t>(Z)) * static_cast<size_t>(scale);
            if (positions)
                *advance(positions, positionStride, vertex) =
                    Vector3f(fscale * (m_Scale.x * static_cast<float>(X)), heightScale * static_cast<float>(m_Heights[index]),
                             fscale * (m_Scale.z * static_cast<float>(Z)));
            if (uvs)
                *advance(uvs, uvStride, vertex) =
                    Vector2f(static_cast<float>(16 * x) * du + static_cast<float>(i) * du,
                             static_cast<float>(16 * z) * dv + static_cast<float>(j) * dv);
            // Taken at the full-resolution position, so a vertex has the same normal at whichever
            // level it is drawn.
            if (normals)
                *advance(normals, normalStride, vertex) = GetNormalWithNeighbors(X * scale, Z * scale, renderer);
        }
}

void Heightmap::BuildPatchVertexBuffer(VBO& vbo, PatchDrawParameters& draw, int x, int z, int level, int,
                                       const TerrainRenderer* renderer) const
{
    constexpr int kVertices = kPatchSize * kPatchSize;
    constexpr size_t kStride = 12 + 12 + 8;
    // Rounded up to a multiple of 16 bytes. The array is on the stack, so the buffer must be
    // finished with it when UpdateVertexData returns.
    alignas(32) uint8_t data[(kStride * kVertices + 15) / 16 * 16];
    auto* base = reinterpret_cast<Vector3f*>(data);
    FillPatchVertices(base, kStride, reinterpret_cast<Vector3f*>(data + 12), kStride,
                      reinterpret_cast<Vector2f*>(data + 24), kStride, x, z, level, renderer);
    VertexBufferData vertices;
    vertices.channels[0] = ChannelInfo{0, 0, 0, 3};
    vertices.channels[1] = ChannelInfo{0, 12, 0, 3};
    // Channels 3 and 4 both point at offset 24, so two sets of texture coordinates read the same
    // data. The mask below has the bits for channels 0, 1, 3 and 4.
    vertices.channels[3] = ChannelInfo{0, 24, 0, 2};
    vertices.channels[4] = ChannelInfo{0, 24, 0, 2};
    vertices.streams[0].channelMask = 1u | 2u | 8u | 16u;
    vertices.streams[0].offset = 0;
    vertices.streams[0].stride = static_cast<uint8_t>(kStride);
    vertices.data = data;
    vertices.dataSize = static_cast<int32_t>(kStride * kVertices);
    vertices.vertexCount = kVertices;
    vbo.UpdateVertexData(vertices);
    draw.firstVertex = 0;
    draw.vertexCount = kVertices;
}

// The indices depend on edgeMask alone, so patches with equal masks get the same strip wherever
// they lie and at whatever level.
void Heightmap::BuildPatchIndexBuffer(VBO& vbo, PatchDrawParameters& draw, int, int, int, int edgeMask) const
{
    int count = 0;
    const uint16_t* strip = GetPatchIndexStrip(edgeMask, count);
    vbo.UpdateIndexData(IndexBufferData{strip, count, 1u << kPrimitiveTriangleStrip});
    draw.firstIndex = 0;
    draw.indexCount = count;
    draw.primitiveType = kPrimitiveTriangleStrip;
}

// Packs the height into the low 16 bits, the material into bits 16 to 22 and again into 24 to 30,
// and sets bit 23. Height 1 with material 2 gives 0x02820001. Going through uint16_t stops a
// negative height from spreading its sign into the material bits, and a material index keeps only
// its low seven bits.
uint32_t Heightmap::HeightFieldSample(int16_t height, int materialIndex)
{
    const uint32_t m = static_cast<uint32_t>(materialIndex) & 0x7Fu;
    return static_cast<uint32_t>(static_cast<uint16_t>(height)) | (m << 16) | (1u << 23) | (m << 24);
}

// The samples keep the order of m_Heights, so x becomes the row, which is why UpdateHeightField
// passes m_Width as the row count.
void Heightmap::BuildHeightFieldSamples(std::vector<uint32_t>& samples) const
{
    const int material = GetMaterialIndex();
    samples.resize(m_Heights.size());
    for (size_t i = 0; i < m_Heights.size(); ++i)
        samples[i] = HeightFieldSample(m_Heights[i], material);
}

int Heightmap::GetMaterialIndex() const
{
    if (!g_MaterialIndexHook || m_DefaultPhysicMaterial.instanceID == 0)
        return 0;
    return g_MaterialIndexHook(m_DefaultPhysicMaterial.instanceID);
}

// Made on first request. The result is still null when there is no create hook, the grid is too
// small or creation fails.
kit::HeightField* Heightmap::GetHeightField()
{
    if (!m_HeightField)
        UpdateHeightField();
    return m_HeightField;
}

void Heightmap::UpdateHeightField()
{
    const HeightFieldHooks& hooks = g_HeightFieldHooks;
    // The kit refuses grids of fewer than two rows or columns.
    if (!hooks.create || m_Width < 2 || m_Height < 2 || m_Heights.empty())
        return;
    std::vector<uint32_t> samples;
    BuildHeightFieldSamples(samples);
    // An existing field is reloaded in place, so m_HeightField and the pointers handed out by
    // GetHeightField do not change.
    if (!m_HeightField)
        m_HeightField = hooks.create(m_Width, m_Height, samples.data());
    else
        hooks.reload(*m_HeightField, m_Width, m_Height, samples.data());
}

void Heightmap::RefreshHeightFieldAndColliders()
{
    UpdateHeightField();
    for (HeightmapCollider* collider = m_FirstCollider; collider;)
    {
        // Read before the call because a collider may relink itself while refreshing; that moves
        // it to the head of the list, and following its new link would walk the list again.
        HeightmapCollider* next = collider->m_NextCollider;
        collider->HeightFieldRefreshed();
        collider = next;
    }
}

void Heightmap::ReleaseHeightField()
{
    if (!m_HeightField)
        return;
    if (g_HeightFieldHooks.release)
        g_HeightFieldHooks.release(*m_HeightField);
    // Cleared even without a release hook, so the next GetHeightField starts afresh.
    m_HeightField = nullptr;
}

void Heightmap::LinkCollider(HeightmapCollider& collider)
{
    // The links are stored in the collider itself, so it can be in one list at a time and must
    // leave the old one first.
    UnlinkCollider(collider);
    collider.m_NextCollider = m_FirstCollider;
    collider.m_PreviousCollider = nullptr;
    if (m_FirstCollider)
        m_FirstCollider->m_PreviousCollider = &collider;
    m_FirstCollider = &collider;
    collider.m_LinkedHeightmap = this;
}

void Heightmap::UnlinkCollider(HeightmapCollider& collider)
{
    // Works on the map the collider is linked to, which need not be this one. An unlinked collider
    // is left alone, so calling this twice is harmless.
    Heightmap* map = collider.m_LinkedHeightmap;
    if (!map)
        return;
    if (collider.m_PreviousCollider)
        collider.m_PreviousCollider->m_NextCollider = collider.m_NextCollider;
    else
        map->m_FirstCollider = collider.m_NextCollider;
    if (collider.m_NextCollider)
        collider.m_NextCollider->m_PreviousCollider = collider.m_PreviousCollider;
    collider.m_NextCollider = nullptr;
    collider.m_PreviousCollider = nullptr;
    collider.m_LinkedHeightmap = nullptr;
}

bool Heightmap::IsConsistent() const
{
    if (m_Width == 0 && m_Height == 0 && m_Heights.empty() && m_PrecomputedError.empty() &&
        m_MinMaxPatchHeights.empty())
        return true;
    // Checked before the level is used as a shift count, where a negative or too large value would
    // be undefined.
    if (m_Levels < 0 || m_Levels > kMaxLevels)
        return false;
    // The grid must be square with 16 * 2^levels + 1 samples a side, for example 65 for two
    // levels.
    const int side = 16 * Pow2(m_Levels) + 1;
    if (m_Width != side || m_Height != side)
        return false;
    if (m_Heights.size() != static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height))
        return false;
    const size_t patches = static_cast<size_t>(GetPatchCount());
    if (m_PrecomputedError.size() != patches || m_MinMaxPatchHeights.size() != 2 * patches)
        return false;
    auto finite = [](float v) { return std::isfinite(v); };
    return finite(m_Scale.x) && finite(m_Scale.y) && finite(m_Scale.z);
}

// Leaves the empty state that IsConsistent accepts. The scale, the heightfield and the linked
// colliders are not touched.
void Heightmap::Clear()
{
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = 0;
    m_Height = 0;
    m_Levels = 0;
}

// Discards the old samples and starts flat: three levels give 129 by 129 zero heights. A level
// count out of range is clamped, not refused.
void Heightmap::Resize(int levels)
{
    levels = Clamp(levels, 0, kMaxLevels);
    m_Levels = levels;
    m_Width = m_Height = 16 * Pow2(levels) + 1;
    m_Heights.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
    const size_t patches = static_cast<size_t>(GetPatchCount());
    // Infinity marks every patch as invalid, so the next RecomputeInvalidPatches computes them
    // all; the zero ranges are placeholders until then.
    m_PrecomputedError.assign(patches, std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.assign(2 * patches, 0.0f);
}
