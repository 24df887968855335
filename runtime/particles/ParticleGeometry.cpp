/*
 * Turns one particle system, with its renderer-less descendants, into vertices for the current
 * camera. BuildParticleGeometry drives the work: it either uses the system's own storage in place
 * or gathers several systems into one temporary storage in world space. It then sorts, fills a
 * ParticleRenderContext and hands over to GenerateQuads or DrawMeshParticles. Sorting and
 * computing the displayed values happen in a different order on the two paths, because gathered
 * values belong to separate systems until they are mixed by the sort. Temporary arrays live in
 * scope-bound owners, so an early return releases them.
 */
#include "runtime/particles/ParticleGeometry.h"

#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Random.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kMeshSeedOffset = 0xBC524E5Fu;
constexpr uint32_t kMaxChunkVertices = 65536;
constexpr uint32_t kMaxChunkIndices = 32000;
// Up to 248 pairs of 8 bytes (1,984 bytes) are sorted on the stack; a larger count takes a
// temporary block instead.
constexpr uint32_t kStackSortPairs = 248;

// A block of per-build memory under the temporary label, freed on every path.
class TempBlock
{
public:
    // Copying is deleted because two owners would free the same block.
    TempBlock() = default;
    explicit TempBlock(size_t bytes) { Allocate(bytes); }
    ~TempBlock() { FreeWithLabel(m_Data, kMemTempAlloc); }
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    // The old block is freed first, so its contents are lost and pointers from an earlier Get()
    // become stale. Zero bytes leaves the block null, and callers must test the result before
    // writing.
    void* Allocate(size_t bytes)
    {
        FreeWithLabel(m_Data, kMemTempAlloc);
        m_Data = bytes ? AllocateWithLabel(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__) : nullptr;
        return m_Data;
    }
    void* Get() const { return m_Data; }

private:
    void* m_Data = nullptr;
};

// The render values' own arrays, and the sheet-frame array the modules may add.
struct OwnedRenderData
{
    // All arrays are sized for the particle count known at the start; the count may shrink later
    // but must not grow past this capacity. Either block can be null after construction, so colors
    // and sizes are checked before use.
    explicit OwnedRenderData(uint32_t capacity)
        : colorBlock(size_t(capacity) * sizeof(ColorRGBA32)), sizeBlock(size_t(capacity) * sizeof(float))
    {
        data.colors = static_cast<ColorRGBA32*>(colorBlock.Get());
        data.sizes = static_cast<float*>(sizeBlock.Get());
        data.capacity = capacity;
    }
    // The sheet-frame array is not allocated here, yet it is released here, so whoever sets
    // data.sheetFrames must allocate it under kMemTempAlloc and give up ownership.
    ~OwnedRenderData() { FreeWithLabel(data.sheetFrames, kMemTempAlloc); }
    OwnedRenderData(const OwnedRenderData&) = delete;
    OwnedRenderData& operator=(const OwnedRenderData&) = delete;
    TempBlock colorBlock, sizeBlock;
    ParticleRenderData data;
};

Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Vectors of length 0.00001 or less give zero instead of a division by almost nothing, so callers
// must accept a zero direction.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v * (1.0f / length) : Vector3f(0, 0, 0);
}

struct SheetUV
{
    float u0, u1, vTop, vBottom;
};

// Tiles are numbered row by row from the top left, while v grows upwards. On a 4 by 2 sheet, tile
// 5 is column 1, row 1: u runs from 0.25 to 0.5, vTop is 0.5 and vBottom is 0. The tile is not
// limited to the sheet: tile 8 gives row 2, with v from 0 down to -0.5. tilesX must be at least 1
// for the remainder and the division.
SheetUV TileUV(const ParticleRenderContext& context, uint32_t tile)
{
    const uint32_t tilesX = static_cast<uint32_t>(context.tilesX);
    const float column = static_cast<float>(tile % tilesX);
    const float row = static_cast<float>(tile / tilesX);
    SheetUV uv;
    uv.u0 = column * context.inverseTilesX;
    uv.u1 = uv.u0 + context.inverseTilesX;
    uv.vTop = 1.0f - row * context.inverseTilesY;
    uv.vBottom = uv.vTop - context.inverseTilesY;
    return uv;
}

// Texture coordinates of the four corners: this tile in uv, the next one in the tangent.
void WriteSheetCoordinates(const ParticleRenderContext& context, const ParticleRenderData& values, uint32_t i,
                           ParticleQuadVertex* q)
{
    // Without frames the whole texture covers the quad, and the tangent repeats the same corner
    // with a blend of 0. The corner order is top left, top right, bottom right, bottom left, and
    // must match the order in which GenerateQuads passes positions.
    if (!context.hasSheetFrames)
    {
        static const Vector2f kCorners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
        {
            q[k].uv = kCorners[k];
            q[k].tangent = Vector4f(kCorners[k].x, kCorners[k].y, 0, 0);
        }
        return;
    }
    // With 8 tiles and a frame of 0.7, f is 5.6: tile 5 goes into uv, tile 6 into the tangent, and
    // the blend between them is 0.6.
    const float f = context.tileCount * values.sheetFrames[i];
    // The frame lies in [0, 1); a damaged value must not wrap the conversion.
    const float clamped = f > 0.0f ? std::min(f, 4294967040.0f) : 0.0f;
    // The clamp's upper bound is the largest float below 2^32, so the conversion stays defined; a
    // NaN fails the f > 0 test and becomes tile 0.
    const uint32_t k = static_cast<uint32_t>(clamped);
    const float blend = f - static_cast<float>(k);
    const SheetUV a = TileUV(context, k);
    const SheetUV b = TileUV(context, k + 1);
    q[0].uv = Vector2f(a.u0, a.vTop);
    q[1].uv = Vector2f(a.u1, a.vTop);
    q[2].uv = Vector2f(a.u1, a.vBottom);
    q[3].uv = Vector2f(a.u0, a.vBottom);
    q[0].tangent = Vector4f(b.u0, b.vTop, blend, 0);
    q[1].tangent = Vector4f(b.u1, b.vTop, blend, 0);
    q[2].tangent = Vector4f(b.u1, b.vBottom, blend, 0);
    q[3].tangent = Vector4f(b.u0, b.vBottom, blend, 0);
}

void WriteCorners(ParticleQuadVertex* q, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2,
                  const Vector3f& p3, const Vector3f& n0, const Vector3f& n1, const Vector3f& n2, const Vector3f& n3,
                  ColorRGBA32 color)
{
    q[0].position = p0;
    q[1].position = p1;
    q[2].position = p2;
    q[3].position = p3;
    q[0].normal = n0;
    q[1].normal = n1;
    q[2].normal = n2;
    q[3].normal = n3;
    q[0].color = q[1].color = q[2].color = q[3].color = color;
}

// The key has two lives in SortParticles: first the sort key, then, once sorting is done, the
// destination slot of the particle whose number is the pair's position in the array.
struct SortPair
{
    int32_t index;
    int32_t key;
};

// Integer keys also keep the comparison a valid ordering for std::sort, which NaN floats would
// break. The bounds are the largest floats that still fit in 32 signed bits. With the factor of
// 40000 used by the caller, that covers depths or ages up to about 53,687.
int32_t TruncateKey(float value)
{
    // Out-of-range and NaN keys (from damaged data) sort as 0 rather than being undefined.
    if (!(value > -2147483520.0f && value < 2147483520.0f))
        return 0;
    return static_cast<int32_t>(value);
}

// One usable mesh of the renderer for this build.
struct MeshSource
{
    uint32_t vertexCount = 0;
    VertexStrideIterator<Vector3f> positions, normals;
    VertexStrideIterator<Vector4f> tangents;
    VertexStrideIterator<ColorRGBA32> colors;
    VertexStrideIterator<Vector2f> uvs;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
};

// A channel read as floats only when it is stored as floats of at least that dimension.
template <class T>
VertexStrideIterator<T> FloatChannel(const VertexData& data, const ChannelFormatTable& formats, int channel,
                                     int dimension)
{
    // A mismatch in format or too few components yields a null iterator, which callers either
    // reject (positions) or replace through OrShared.
    const ChannelFormatTable::Entry& entry = formats.channels[channel];
    if (entry.format != kChannelFormatFloat || entry.dimension < dimension)
        return VertexStrideIterator<T>();
    return data.MakeIterator<T>(channel);
}

Vector3f g_ZeroVector3(0, 0, 0);
Vector4f g_ZeroVector4(0, 0, 0, 0);
ColorRGBA32 g_White(255, 255, 255, 255);
Vector2f g_ZeroVector2(0, 0);

template <class T>
VertexStrideIterator<T> OrShared(VertexStrideIterator<T> it, T& shared)
{
    if (it.IsNull())
    {
        // With a stride of 0 the iterator stays on the one shared value however often it is
        // advanced, so the vertex loop needs no test for absent channels.
        it.pointer = reinterpret_cast<uint8_t*>(&shared);
        it.stride = 0;
    }
    return it;
}

// Collection stops at the first unusable slot rather than skipping it, so a bad mesh in slot 1
// also hides a good one in slot 2. The returned count is therefore the length of a leading run of
// slots. A source left half filled by a break lies beyond that count and must not be read.
int CollectMeshSources(const ParticleSystemRenderer& renderer, MeshSource sources[ParticleSystemRenderer::kMaxMeshes])
{
    int n = 0;
    for (int slot = 0; slot < ParticleSystemRenderer::kMaxMeshes; ++slot)
    {
        const Mesh* mesh = renderer.GetCachedMesh(slot);
        const DynamicArray<uint16_t>& indices = renderer.GetCachedMeshIndices(slot);
        if (!mesh || indices.Empty())
            break;
        const VertexData& data = mesh->GetVertexData();
        const ChannelFormatTable formats = data.GetChannelsLayout();
        MeshSource& s = sources[n];
        s.vertexCount = mesh->GetVertexCount();
        s.positions = FloatChannel<Vector3f>(data, formats, kShaderChannelVertex, 3);
        if (s.positions.IsNull() || s.vertexCount == 0)
            break;
        // Indices come from files: one naming no vertex stops the sources here.
        bool valid = true;
        for (uint16_t index : indices)
            valid = valid && index < s.vertexCount;
        if (!valid)
            break;
        s.normals = OrShared(FloatChannel<Vector3f>(data, formats, kShaderChannelNormal, 3), g_ZeroVector3);
        s.tangents = OrShared(FloatChannel<Vector4f>(data, formats, kShaderChannelTangent, 4), g_ZeroVector4);
        // Colours are accepted only in the packed 32-bit format. Any other format falls back to
        // white, which leaves the particle's own colour unchanged when the two are multiplied.
        const ChannelFormatTable::Entry& color = formats.channels[kShaderChannelColor];
        s.colors = color.format == kChannelFormatColor32 ? data.MakeColor32Iterator() : VertexStrideIterator<ColorRGBA32>();
        s.colors = OrShared(s.colors, g_White);
        s.uvs = OrShared(FloatChannel<Vector2f>(data, formats, kShaderChannelTexCoord0, 2), g_ZeroVector2);
        s.indices = indices.Data();
        s.indexCount = indices.Size();
        ++n;
    }
    return n;
}

// Copies bytes rather than storing through a float pointer, and returns the position after the
// written values so that calls can be chained in channel order.
uint8_t* WriteFloats(uint8_t* out, const float* values, int count)
{
    std::memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
    return out + sizeof(float) * static_cast<size_t>(count);
}

// Mesh particles: every particle a copy of one of the meshes, in chunks of at most
// 65,536 vertices (16-bit indices) and about 32,000 indices.
void DrawMeshParticles(const ParticleSystemRenderer& renderer, const ParticleStorage& particles,
                       const ParticleRenderData& values, const Matrix4x4f& viewMatrix,
                       const Matrix4x4f& particleToWorld, const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    MeshSource sources[ParticleSystemRenderer::kMaxMeshes];
    const int sourceCount = CollectMeshSources(renderer, sources);
    if (sourceCount == 0)
        return;
    // 0x02 is the normal bit and 0x20 the tangent bit. Tangents bring normals with them, so only
    // three layouts remain: 13 (position, colour, uv; 24 bytes), 15 (with normal; 36 bytes) and 47
    // (with tangent too; 52 bytes). The writes in the vertex loop must follow the chosen layout
    // exactly, or every later vertex in the chunk shifts.
    uint32_t normalTangentMask = channels.GetSourceMask() & 0x22;
    if (normalTangentMask & 0x20)
        normalTangentMask |= 0x02;
    const uint32_t chunkMask = normalTangentMask == 0 ? 13u : normalTangentMask == 2 ? 15u : 47u;
    const bool writeNormal = normalTangentMask != 0;
    const bool writeTangent = normalTangentMask == 34;

    const uint32_t count = particles.GetParticleCount();
    DynamicVBO& vbo = device->GetDynamicVBO();
    uint32_t first = 0;
    while (first < count)
    {
        // A first pass counts what fits, and a second writes it. The index limit is tested before
        // a mesh is added, so a chunk holding 31,990 indices still accepts a mesh of 600. With
        // meshes of 500 vertices and few indices, 131 particles (65,500 vertices) fill a chunk.
        // Each round consumes at least one particle, because an empty chunk accepts any mesh that
        // is not oversized and steps over those that are.
        uint32_t vertices = 0, indices = 0, end = first;
        while (end < count && vertices < kMaxChunkVertices && indices < kMaxChunkIndices)
        {
            const MeshSource& s = sources[ChooseParticleMesh(particles.randomSeeds[end], sourceCount)];
            // A mesh that would pass the 16-bit reach closes the chunk; one that passes it
            // alone is never drawn.
            if (s.vertexCount <= kMaxChunkVertices && vertices + s.vertexCount > kMaxChunkVertices)
                break;
            if (s.vertexCount <= kMaxChunkVertices)
            {
                vertices += s.vertexCount;
                indices += s.indexCount;
            }
            ++end;
        }
        // Nothing but oversized meshes was found in this range, so there is no chunk to request
        // and the next range starts after them.
        if (vertices == 0 || indices == 0)
        {
            first = end;
            continue;
        }
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(chunkMask, vertices, indices, kDynamicTriangles, &vertexMemory, &indexMemory))
            return;
        auto* out = static_cast<uint8_t*>(vertexMemory);
        auto* indexOut = static_cast<uint16_t*>(indexMemory);
        uint32_t baseVertex = 0;
        for (uint32_t i = first; i < end; ++i)
        {
            // The choice must match the counting pass for every particle, and the same oversized
            // meshes must be skipped; otherwise the writes would run past the memory requested for
            // the chunk.
            const MeshSource& s = sources[ChooseParticleMesh(particles.randomSeeds[i], sourceCount)];
            if (s.vertexCount > kMaxChunkVertices)
                continue;
            // The axis is brought to unit length because the quaternion below needs it; a particle
            // without a usable axis turns around the y axis.
            Vector3f axis = particles.usesAxisOfRotation ? particles.axesOfRotation[i] : Vector3f(0, 1, 0);
            const float length = Magnitude(axis);
            axis = length > 0.00001f ? axis * (1.0f / length) : Vector3f(0, 1, 0);
            // A rotation by an angle in radians around a unit axis is the quaternion (axis ×
            // sin(angle/2), cos(angle/2)).
            const float half = particles.rotations[i] * 0.5f;
            const float sine = std::sin(half);
            const Quaternionf q(axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half));
            Matrix4x4f tr;
            tr.SetTR(particles.positions[i], q);
            // Two matrices are kept: mp has its 3 by 3 part scaled by the particle's size and
            // places positions, while tr stays unscaled so that normals and tangents keep their
            // length. The translation column is left out of the scaling, or the particle would
            // move as it grew.
            Matrix4x4f mp = tr;
            const float size = values.sizes[i];
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    mp.Get(r, c) *= size;
            const ColorRGBA32 pc = values.colors[i];
            VertexStrideIterator<Vector3f> positions = s.positions, normals = s.normals;
            VertexStrideIterator<Vector4f> tangents = s.tangents;
            VertexStrideIterator<ColorRGBA32> colors = s.colors;
            VertexStrideIterator<Vector2f> uvs = s.uvs;
            for (uint32_t v = 0; v < s.vertexCount; ++v)
            {
                const Vector3f p = mp.MultiplyPoint3(*positions);
                out = WriteFloats(out, &p.x, 3);
                if (writeNormal)
                {
                    const Vector3f n = tr.MultiplyVector3(*normals);
                    out = WriteFloats(out, &n.x, 3);
                }
                const ColorRGBA32 mc = *colors;
                // Multiplies two 0 to 255 values without a division. Adding 1 makes 255 neutral:
                // 200 × 256 >> 8 is 200 again. A mesh value of 128 turns 255 into 255 × 129 >> 8 =
                // 128, and 0 gives 0.
                const ColorRGBA32 c(static_cast<uint8_t>((pc.r * (mc.r + 1u)) >> 8),
                                    static_cast<uint8_t>((pc.g * (mc.g + 1u)) >> 8),
                                    static_cast<uint8_t>((pc.b * (mc.b + 1u)) >> 8),
                                    static_cast<uint8_t>((pc.a * (mc.a + 1u)) >> 8));
                std::memcpy(out, &c, 4);
                out += 4;
                const Vector2f uv = *uvs;
                out = WriteFloats(out, &uv.x, 2);
                if (writeTangent)
                {
                    const Vector4f t = *tangents;
                    const Vector3f tt = tr.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    // Only x, y and z are a direction; w is passed through unrotated.
                    const float tw[4] = {tt.x, tt.y, tt.z, t.w};
                    out = WriteFloats(out, tw, 4);
                }
                ++positions;
                ++normals;
                ++tangents;
                ++colors;
                ++uvs;
            }
            for (uint32_t k = 0; k + 3 <= s.indexCount; k += 3)
            {
                // Mesh indices count from the mesh's own first vertex, so the number of vertices
                // already written to this chunk is added. The sum fits 16 bits because each index
                // is below its mesh's vertex count and the chunk holds at most 65,536 vertices.
                indexOut[k] = static_cast<uint16_t>(s.indices[k] + baseVertex);
                indexOut[k + 1] = static_cast<uint16_t>(s.indices[k + 1] + baseVertex);
                indexOut[k + 2] = static_cast<uint16_t>(s.indices[k + 2] + baseVertex);
            }
            indexOut += s.indexCount;
            baseVertex += s.vertexCount;
        }
        vbo.ReleaseChunk(vertices, indices);
        // Mesh vertices were written in particle space, so the world matrix carries them the rest
        // of the way; it is the identity when the particles were gathered in world space.
        device->SetViewMatrix(viewMatrix.GetPtr());
        device->SetWorldMatrix(particleToWorld.GetPtr());
        vbo.DrawChunk(channels);
        first = end;
    }
}

// Copies one system's particles (and its renderer-less descendants') into the gathered
// storage in world space, with their render values.
void GatherHierarchyParticles(uint32_t& written, ParticleStorage& storage, ParticleRenderData& values,
                              ParticleSystem& system, bool isRoot, bool includeAxes)
{
    // A descendant with its own renderer draws itself, so it and its whole subtree are left out.
    // The root is exempt from the test, since it is the system being drawn.
    if (!isRoot && FindParticleSystemRenderer(system))
        return;
    ParticleStorage& own = system.GetParticles();
    // A system is copied whole or not at all. With room for 100 particles, a root of 60 and a
    // child of 50, the child is left out, but a later system of 10 still fits. written stays at or
    // below the storage's count, so the subtraction cannot wrap.
    const uint32_t c = std::min(own.GetParticleCount(), storage.GetParticleCount() - written);
    if (c > 0 && c == own.GetParticleCount())
    {
        storage.CopyFrom(own, written, includeAxes, false);
        // Such particles are stored relative to their transform and must be brought to world
        // space, because the gathered storage is drawn with a single matrix. Velocities and axes
        // are directions, so they are rotated without the translation.
        if (system.GetSettings().moveWithTransform)
        {
            Matrix4x4f m = Matrix4x4f::Identity();
            if (Transform* transform = system.GetGameObject().GetTransformComponent())
                m = transform->GetLocalToWorldMatrixNoScale();
            for (uint32_t i = written; i < written + c; ++i)
            {
                storage.positions[i] = m.MultiplyPoint3(storage.positions[i]);
                storage.velocities[i] = m.MultiplyVector3(storage.velocities[i]);
                storage.animatedVelocities[i] = m.MultiplyVector3(storage.animatedVelocities[i]);
                if (storage.usesAxisOfRotation)
                    storage.axesOfRotation[i] = m.MultiplyVector3(storage.axesOfRotation[i]);
            }
        }
        // Values are computed now, by the system that owns this range; after the sort the ranges
        // of different systems are interleaved.
        system.ComputeRenderValues(storage, values, written, written + c);
        written += c;
    }
    Transform* transform = system.GetGameObject().GetTransformComponent();
    if (!transform)
        return;
    for (int k = 0; k < transform->GetChildrenCount(); ++k)
    {
        Transform* child = transform->GetChild(k);
        if (!child)
            continue;
        GameObject* gameObject = child->GetGameObjectPtr();
        if (!gameObject)
            continue;
        // The walk goes on only through children that have a particle system, so a system below a
        // plain object is not reached.
        if (auto* childSystem =
                static_cast<ParticleSystem*>(gameObject->FindComponentDerivedFrom(ParticleSystem::kClassID)))
            GatherHierarchyParticles(written, storage, values, *childSystem, false, includeAxes);
    }
}
} // namespace

uint32_t ChooseParticleMesh(uint32_t randomSeed, uint32_t sourceCount)
{
    if (sourceCount <= 1)
        return 0;
    return ChooseMeshForRandom(RandomFloatForSeed(randomSeed, kMeshSeedOffset), sourceCount);
}

// The ranges share their borders, and the lower one wins: with four sources, 0.5 satisfies both k
// = 1 and k = 2 and gives 1. A value outside 0 to 1, or NaN, matches no range and gives the last
// source.
uint32_t ChooseMeshForRandom(float rnd, uint32_t sourceCount)
{
    if (sourceCount <= 1)
        return 0;
    const float n = static_cast<float>(sourceCount);
    for (uint32_t k = 0; k < sourceCount; ++k)
        if (static_cast<float>(k) / n <= rnd && rnd <= static_cast<float>(k + 1) / n)
            return k;
    return sourceCount - 1;
}

// View space looks along negative z, hence the minus sign that makes the limit positive in front
// of the camera. With a far width of 2000, a far distance of 1000 and a maximum of 0.5, perDepth
// is -1: at z = -10 the view is 20 wide and the limit is 10. An orthographic view has the same
// width at every depth, so its limit is constant.
void ComputeParticleSizeLimits(float farPlaneWorldWidth, float farClip, bool orthographic, float maxParticleSize,
                               float& constant, float& perDepth)
{
    if (orthographic)
    {
        constant = farPlaneWorldWidth * maxParticleSize;
        perDepth = 0.0f;
    }
    else
    {
        constant = 0.0f;
        perDepth = -(farPlaneWorldWidth * maxParticleSize) / farClip;
    }
}

// The storage is reordered in place, including the system's own when nothing was gathered. The
// order is left as it is if the temporary block cannot be had.
void SortParticles(const Matrix4x4f& matrix, ParticleStorage& storage, int sortMode, ParticleRenderData* values)
{
    if (sortMode < kParticleSortByDistance || sortMode > kParticleSortOldestFirst)
        return;
    const uint32_t count = storage.GetParticleCount();
    if (count < 2)
        return;
    SortPair stackPairs[kStackSortPairs];
    TempBlock heap;
    SortPair* pairs = count <= kStackSortPairs
                          ? stackPairs
                          : static_cast<SortPair*>(heap.Allocate(sizeof(SortPair) * static_cast<size_t>(count)));
    if (!pairs)
        return;
    // Only the rotation part of the matrix's third row is needed: the translation would add the
    // same amount to every key. The result is view depth, more negative when farther away, so
    // ascending order puts the farthest particle first and blending runs back to front.
    const float m2 = matrix.Get(2, 0), m6 = matrix.Get(2, 1), m10 = matrix.Get(2, 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        float key;
        if (sortMode == kParticleSortByDistance)
        {
            const Vector3f& p = storage.positions[i];
            key = 40000.0f * (m2 * p.x + m6 * p.y + m10 * p.z);
        }
        else
        {
            // Lifetimes count down, so start minus remaining is the age. Ascending keys put the
            // smallest age first; the negative factor reverses this for the oldest-first mode.
            const float age = storage.startLifetimes[i] - storage.lifetimes[i];
            key = (sortMode == kParticleSortYoungestFirst ? 40000.0f : -40000.0f) * age;
        }
        pairs[i] = SortPair{static_cast<int32_t>(i), TruncateKey(key)};
    }
    // Particles with equal keys come out in no defined order, since std::sort is not stable.
    std::sort(pairs, pairs + count, [](const SortPair& a, const SortPair& b) { return a.key < b.key; });
    // Where each particle goes, then the permutation applied along its cycles.
    for (uint32_t r = 0; r < count; ++r)
        pairs[pairs[r].index].key = static_cast<int32_t>(r);
    // Each swap puts one particle in its final slot, so fewer than count swaps are needed and no
    // second storage. Keys 30, 10, 20 sort to particles 1, 2, 0, giving destinations 2, 0, 1. Slot
    // 0 swaps with slot 2, then with slot 1, and the order is complete. The pairs must be swapped
    // along with the particles, or the destinations would no longer describe what lies in each
    // slot.
    for (uint32_t i = 0; i < count; ++i)
        while (static_cast<uint32_t>(pairs[i].key) != i)
        {
            const uint32_t j = static_cast<uint32_t>(pairs[i].key);
            std::swap(pairs[i], pairs[j]);
            storage.SwapParticles(i, j);
            if (values)
                values->Swap(i, j);
        }
}

// The destination must have room for count quads, and its first quad belongs to particle first,
// not to particle 0.
void GenerateQuads(const ParticleRenderContext& context, const Matrix4x4f& viewFromParticle,
                   const Matrix4x4f& worldFromView, const ParticleStorage& particles, const ParticleRenderData& values,
                   uint8_t* destination, uint32_t first, uint32_t count, int renderMode)
{
    if (renderMode < kParticleRenderBillboard || renderMode > kParticleRenderVerticalBillboard)
        return;
    const float nc = context.normalCornerWeight;
    const Vector3f nf = context.normalFacing;
    const ParticleSystemRenderer& renderer = *context.renderer;
    const float cameraVelocityScale = renderer.GetCameraVelocityScale();
    const float velocityScale = renderer.GetVelocityScale();
    const float lengthScale = renderer.GetLengthScale();
    auto* q = reinterpret_cast<ParticleQuadVertex*>(destination);
    for (uint32_t i = first; i < first + count; ++i, q += 4)
    {
        const Vector3f p = viewFromParticle.MultiplyPoint3(particles.positions[i]);
        const float size = values.sizes[i];
        // The cap depends on the particle's own view depth, so p must already be in view space.
        const float s = std::min(size, context.sizeLimitConstant + context.sizeLimitPerDepth * p.z);
        const float h = s * 0.5f;
        const float r = particles.rotations[i];
        const ColorRGBA32 color = values.colors[i];
        if (renderMode == kParticleRenderBillboard)
        {
            // With no rotation, a is (-1, 1) and b is (1, 1), the top left and top right corners;
            // their negatives are the opposite two. A positive rotation turns the quad clockwise
            // on screen. Both vectors have length √2, so scaling by half the size gives sides of
            // length s, and normalCornerWeight carries a factor of 0.7071 to bring the normals
            // back to unit length.
            const float c = std::cos(r), n = std::sin(r);
            const Vector3f a(n - c, n + c, 0), b(n + c, c - n, 0);
            const Vector3f ra = Rotate(worldFromView, a) * nc, rb = Rotate(worldFromView, b) * nc;
            WriteCorners(q, p + a * h, p + b * h, p - a * h, p - b * h, nf + ra, nf + rb, nf - ra, nf - rb, color);
        }
        else if (renderMode == kParticleRenderStretch)
        {
            const Vector3f d = viewFromParticle.MultiplyVector3(particles.velocities[i] + particles.animatedVelocities[i]) -
                               context.cameraVelocityView * cameraVelocityScale;
            // A particle with almost no relative speed has no direction to stretch along: e stays
            // at p and the quad has no area.
            const float d2 = SqrMagnitude(d);
            Vector3f e = p, w(1, 0, 0);
            if (d2 > 0.00001f)
            {
                const float length = std::sqrt(d2);
                // The tail lies behind the particle by velocityScale × speed + lengthScale × size.
                // A speed of 4, scales of 0.5 and 2 and a size of 1 give 2 + 2 = 4 units. The
                // length uses the uncapped size; only the width follows the capped one.
                e = p - d * (velocityScale + lengthScale * size / length);
                // These are the x and y parts of the cross product of e and p. Since the camera
                // sits at the view-space origin, w is perpendicular to the streak as seen on
                // screen. If the streak points straight along the line of sight the product
                // vanishes, and a zero w collapses the quad instead of dividing by zero.
                const float wx = p.z * e.y - p.y * e.z, wy = p.x * e.z - p.z * e.x;
                const float wl = std::sqrt(wx * wx + wy * wy);
                w = wl > 0.0f ? Vector3f(wx / wl, wy / wl, 0) : Vector3f(0, 0, 0);
            }
            const Vector3f rw = Rotate(worldFromView, w) * nc;
            WriteCorners(q, p + w * h, e + w * h, e - w * h, p - w * h, nf + rw, nf + rw, nf - rw, nf - rw, color);
        }
        else
        {
            // The eighth of a turn moves from the axes to the corners. With unit axes c1 and c2
            // have length 1, so the corners lie s/2 from the centre and s measures the diagonal
            // here, not the side as for billboards.
            const float phi = r + 0.7853982f;
            const float c = std::cos(phi), n = std::sin(phi);
            const Vector3f c1 = context.axisA * c + context.axisB * n;
            const Vector3f c2 = context.axisB * c - context.axisA * n;
            const Vector3f r1 = Rotate(worldFromView, c1) * nc, r2 = Rotate(worldFromView, c2) * nc;
            WriteCorners(q, p + c1 * h, p + c2 * h, p - c1 * h, p - c2 * h, nf + r1, nf + r2, nf - r1, nf - r2, color);
        }
        WriteSheetCoordinates(context, values, i, q);
    }
}

void BuildParticleGeometry(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelMap& channels,
                           uint8_t* destination, uint32_t total)
{
    // The caller's chunk is drawn whole: whatever this build does not write is made
    // degenerate (zero-area quads), never left as it was.
    struct ZeroRest
    {
        uint8_t* destination;
        uint32_t total;
        // Set only after quads have been written to the destination, so every earlier return
        // zeroes the whole block. total is a copy taken at entry, which keeps the tail covered
        // even when the function's own total shrinks later.
        uint32_t done = 0;
        ~ZeroRest()
        {
            if (destination && done < total)
                std::memset(destination + size_t(done) * kParticleBytesPerQuad, 0,
                            size_t(total - done) * kParticleBytesPerQuad);
        }
    } zeroRest{destination, total};
    GfxDevice* device = CurrentGfxDevicePtr();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (!device || !camera || total == 0)
        return;
    const int renderMode = renderer.GetRenderMode();
    const int sortMode = renderer.GetSortMode();
    // Modes beyond the defined ones draw nothing.
    if (renderMode < kParticleRenderBillboard || renderMode > kParticleRenderMesh)
        return;
    Matrix4x4f viewMatrix;
    // A copy is taken because the view matrix on the device is replaced while quads are drawn and
    // has to be restored from here.
    std::memcpy(viewMatrix.GetPtr(), device->GetViewMatrix(), sizeof(float) * 16);

    // Done before any storage is read or gathered, since the mesh path takes each particle's
    // rotation axis from it.
    if (renderMode == kParticleRenderMesh)
        ParticleSystemRenderer::EnableRotationAxesInHierarchy(system, true);
    // Fewer own particles than total means descendants contribute and a gathered copy is needed.
    // Equal counts use the system's storage directly. More particles than total would not fit what
    // the caller reserved, so nothing is built.
    const bool gathering = system.GetParticleCount() < total;
    ParticleStorage gathered;
    TempBlock gatheredBlock;
    ParticleStorage* particles = &system.GetParticles();
    if (gathering)
    {
        if (renderMode == kParticleRenderMesh)
            gathered.EnableAxisOfRotation();
        if (!gatheredBlock.Allocate(size_t(total) * ParticleStorage::GetMaxBytesPerParticle()))
            return;
        gathered.ViewContiguous(gatheredBlock.Get(), total);
        particles = &gathered;
    }
    else if (particles->GetParticleCount() > total)
        return;

    // Gathered particles are already in world space; applying a transform again would move them
    // twice.
    Matrix4x4f particleToWorld = Matrix4x4f::Identity();
    if (!gathering && system.GetSettings().moveWithTransform)
        if (Transform* transform = system.GetGameObject().GetTransformComponent())
            particleToWorld = transform->GetLocalToWorldMatrixNoScale();

    OwnedRenderData owned(total);
    ParticleRenderData& values = owned.data;
    if (!values.colors || !values.sizes)
        return;
    if (gathering)
    {
        uint32_t written = 0;
        GatherHierarchyParticles(written, *particles, values, system, true, renderMode == kParticleRenderMesh);
        // Systems that changed since they were counted leave the rest unwritten: not drawn.
        if (written < total)
        {
            total = written;
            // The storage has to shrink with total, because sorting and mesh drawing take their
            // count from it.
            particles->Resize(written);
        }
        if (total == 0)
            return;
        // The values already exist at this point and must travel with their particles, so they are
        // passed to be swapped too.
        SortParticles(viewMatrix, *particles, sortMode, &values);
    }
    else
    {
        // The particles may still be relative to the transform, so the sort needs the combined
        // matrix to obtain view depth. The values are computed after the sort and come out in the
        // right order without swapping.
        Matrix4x4f sortMatrix;
        MultiplyMatrices4x4(&viewMatrix, &particleToWorld, &sortMatrix);
        SortParticles(sortMatrix, *particles, sortMode, nullptr);
        system.ComputeRenderValues(*particles, values, 0, total);
    }

    ParticleRenderContext context;
    context.viewMatrix = viewMatrix;
    context.renderer = &renderer;
    context.cameraVelocityView = viewMatrix.MultiplyVector3(camera->GetVelocity());
    system.GetTextureSheetTiles(context.tilesX, context.tilesY);
    // Zero or negative counts would break the division and remainder in TileUV.
    context.tilesX = std::max(context.tilesX, 1);
    context.tilesY = std::max(context.tilesY, 1);
    // Tile counts come from files: a product beyond 32 bits is clamped.
    const uint64_t tiles = uint64_t(context.tilesX) * uint64_t(context.tilesY);
    context.tileCount = static_cast<float>(std::min<uint64_t>(tiles, 0xFFFFFFFFu));
    context.inverseTilesX = 1.0f / static_cast<float>(context.tilesX);
    context.inverseTilesY = 1.0f / static_cast<float>(context.tilesY);
    // Must follow the computation of the render values, which is when the frame array can appear.
    context.hasSheetFrames = values.sheetFrames != nullptr;
    ComputeParticleSizeLimits(camera->GetFarPlaneWorldWidth(), camera->GetFar(), camera->GetOrthographic(),
                              renderer.GetMaxParticleSize(), context.sizeLimitConstant, context.sizeLimitPerDepth);

    if (renderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f z = viewMatrix.MultiplyVector3(Vector3f(0, 0, 1));
        const Vector3f a0 = NormalizeOrZero(Vector3f(z.z, 0, -z.x));
        context.axisA = viewMatrix.MultiplyVector3(a0);
        context.axisB = viewMatrix.MultiplyVector3(Vector3f(0, 1, 0));
    }
    else
    {
        context.axisA = viewMatrix.MultiplyVector3(Vector3f(-1, 0, 0));
        context.axisB = viewMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    }
    Matrix4x4f worldFromView;
    Matrix4x4f::InvertAffine(viewMatrix, worldFromView);
    // Maps a normal direction of 0 to 1 onto 0 to 90 degrees. At 0 the normals point outwards to
    // the corners (cosine 1, sine 0), at 1 they all take the facing direction, and values between
    // bend the quad's lighting like a rounded surface.
    const float alpha = renderer.GetNormalDirection() * 90.0f * 0.017453292f;
    context.normalCornerWeight = (renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f) * std::cos(alpha);
    Vector3f facing;
    if (renderMode == kParticleRenderBillboard || renderMode == kParticleRenderStretch)
        facing = worldFromView.MultiplyVector3(Vector3f(0, 0, 1));
    else
        facing = NormalizeOrZero(Cross(context.axisA, context.axisB));
    context.normalFacing = facing * std::sin(alpha);

    if (renderMode == kParticleRenderMesh)
    {
        DrawMeshParticles(renderer, *particles, values, viewMatrix, particleToWorld, channels);
        return;
    }
    Matrix4x4f viewFromParticle;
    MultiplyMatrices4x4(&viewMatrix, &particleToWorld, &viewFromParticle);
    if (destination)
    {
        // The caller's block takes all quads in one go, without the chunk limit. The positions are
        // in view space, so the caller has to draw them without applying the view matrix again.
        GenerateQuads(context, viewFromParticle, worldFromView, *particles, values, destination, 0, total, renderMode);
        zeroRest.done = total;
        return;
    }
    DynamicVBO& vbo = device->GetDynamicVBO();
    const Matrix4x4f identity = Matrix4x4f::Identity();
    for (uint32_t first = 0; first < total;)
    {
        // With pieces of at most 5,333 particles, 12,000 particles are drawn as 5,333, 5,333 and
        // 1,334. Pieces follow the sorted order, so blending stays right across them.
        const uint32_t piece = std::min(total - first, ParticleSystemRenderer::kMaxParticlesPerChunk);
        void* vertices = nullptr;
        void* indices = nullptr;
        // A refused chunk ends this build's drawing for the frame.
        if (!vbo.GetChunk(kParticleQuadChannels, 4 * piece, 0, kDynamicQuads, &vertices, &indices))
            return;
        GenerateQuads(context, viewFromParticle, worldFromView, *particles, values, static_cast<uint8_t*>(vertices),
                      first, piece, renderMode);
        vbo.ReleaseChunk(4 * piece, 0);
        // The vertices are already in view space, so the view matrix must not be applied a second
        // time. The camera's matrix is put back after each piece, so a return from a refused chunk
        // leaves the device with the right one.
        device->SetViewMatrix(identity.GetPtr());
        vbo.DrawChunk(channels);
        device->SetViewMatrix(viewMatrix.GetPtr());
        first += piece;
    }
}
