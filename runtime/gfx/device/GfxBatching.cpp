#include "runtime/gfx/device/GfxBatching.h"

#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/sprites/SpriteVertexFill.h"

#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/DynamicVBO.h"


#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kStaticBatchIndexCapacity = 0x18000 / 2; // 49152 16-bit indices

// ---- CPU skinning ----

struct SkinningRecord
{
    SkinningJob job;
    VBO* target;
};

struct SkinningState
{
    DynamicArray<SkinningRecord> records{kMemGfxDevice};
    uint32_t capacity = 0; // records reserved by BeginSkinning; the list never grows past it
    int group = -1;
};
SkinningState g_Skinning;

// ---- static batching ----

struct StaticBatchState
{
    VertexChannelMap channels;
    uint16_t* indices = nullptr; // allocated on first use, freed with the device
    uint32_t indexCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t meshCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstVertex = UINT_MAX;
    uint32_t endVertex = 0;
    int64_t startTicks = 0;
    bool active = false;
};
StaticBatchState g_Static;

// ---- dynamic batching ----

struct DynamicBatchState
{
    VertexChannelMap channels;
    uint32_t availableChannels = 0;
    uint32_t maxVertices = 0;
    uint32_t indexCapacity = 0;
    uint32_t stride = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    DynamicPrimitiveType mode = kDynamicTriangles;
    uint8_t* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t verticesWritten = 0;
    uint32_t indicesWritten = 0;
    uint32_t meshCount = 0;
    int64_t startTicks = 0;
    bool haveChunk = false;
    bool active = false;

    // The last source range checked in this batch (instances of one mesh follow each
    // other): its channels and how its vertices are transformed.
    struct CheckedSource
    {
        const uint8_t* data = nullptr;
        int32_t dataSize = 0;
        int32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        StrideIterator channels[kShaderChannelCount];
        bool multiStream = false;
        TransformVerticesKernel kernel = nullptr;
        const uint8_t* extraStart = nullptr;
        // The index run last found inside the range.
        const uint16_t* checkedIndices = nullptr;
        uint32_t checkedIndexCount = 0;
    } checked;
};
DynamicBatchState g_Dynamic;

TransformVerticesKernel ChooseTransformKernel(StrideIterator position, StrideIterator normal, StrideIterator color,
                                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent,
                                              bool multiStream, const uint8_t*& extraStart);
void TransformVerticesGeneric(StrideIterator position, StrideIterator normal, StrideIterator color,
                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* destination,
                              const Matrix4x4f& matrix, int count);

// The dynamic buffer's primitive kind for a topology. Quads are turned into triangles
// before they reach the buffer, so they use the triangle kind.
DynamicPrimitiveType DynamicModeFor(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return kDynamicIndexedTriangleStrip;
    case kPrimitiveLines:
        return kDynamicLines;
    case kPrimitivePoints:
        return kDynamicPoints;
    default: // Triangles, Quads, LineStrip
        return kDynamicTriangles;
    }
}

// The indices of a mesh inside its index data, or null when the range lies outside it.
const uint16_t* IndexRange(const IndexBufferData& data, int firstIndexByte, int indexCount)
{
    if (!data.indices || firstIndexByte < 0 || (firstIndexByte & 1) || indexCount < 0 || data.count < 0)
        return nullptr;
    const int64_t first = firstIndexByte / 2;
    if (first + indexCount > data.count)
        return nullptr;
    return data.indices + first;
}

// Indices a strip of `count` adds after `gathered` indices: joins and the odd repeat.
uint32_t StripIndexCount(uint32_t gathered, uint32_t count)
{
    return count + (gathered > 0 ? 2 : 0) + (count & 1);
}

// Writes the strip's indices plus base after the gathered ones (at out[-1] when any).
uint16_t* WriteStripIndices(uint16_t* out, bool joined, const uint16_t* src, uint32_t count, uint32_t base)
{
    if (joined)
    {
        out[0] = out[-1];
        out[1] = static_cast<uint16_t>(src[0] + base);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint16_t>(src[i] + base);
    out += count;
    if (count & 1)
    {
        out[0] = out[-1];
        ++out;
    }
    return out;
}

// Each index plus the base, modulo 2^16.
void CopyIndicesWithBase(uint16_t* out, const uint16_t* src, uint32_t count, uint32_t base)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint16_t>(src[i] + base);
}
} // namespace

// ---------------------------------------------------------------------------
// Skinning jobs

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    SkinningState& s = g_Skinning;
    s.records.Clear();
    s.capacity = maxSkinCount > 0 ? static_cast<uint32_t>(maxSkinCount) : 0;
    s.records.Reserve(s.capacity);
    JobScheduler* scheduler = GetJobScheduler();
    s.group = scheduler && maxSkinCount > 0 ? scheduler->ReserveGroup(maxSkinCount) : -1;
}

bool GfxDevice::SkinOnCPU(const SkinningJob& info, VBO* vbo)
{
    SkinningState& s = g_Skinning;
    SkinningJob job = info;
    const size_t bytes = static_cast<size_t>(std::max(job.destinationStride, 0)) * static_cast<size_t>(std::max(job.vertexCount, 0));
    VertexStreamData mapped;
    if (vbo)
    {
        if (!vbo->MapVertexStream(mapped, 0))
        {
            SkinningJob::FreeOutputBuffer(job);
            return false;
        }
        // The stream must hold every skinned vertex in the job's layout.
        if (!mapped.buffer || mapped.stride != static_cast<uint32_t>(job.destinationStride) ||
            static_cast<size_t>(mapped.stride) * mapped.vertexCount < bytes)
        {
            vbo->UnmapVertexStream(0);
            SkinningJob::FreeOutputBuffer(job);
            return false;
        }
        job.destination = mapped.buffer;
    }
    // The records are the jobs' data: the list must not move while jobs run, so it takes
    // no more than BeginSkinning reserved.
    if (s.records.Size() >= s.capacity)
    {
        if (vbo)
            vbo->UnmapVertexStream(0);
        SkinningJob::FreeOutputBuffer(job);
        return false;
    }
    SkinningRecord* record = s.records.EmplaceBack(SkinningRecord{job, vbo});
    JobScheduler* scheduler = GetJobScheduler();
    if (s.group < 0 || !scheduler || !scheduler->AddJob(s.group, &SkinningJob::Run, &record->job))
        SkinningJob::Run(&record->job);
    return true;
}

void GfxDevice::EndSkinning()
{
    SkinningState& s = g_Skinning;
    if (s.group >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->CompleteGroup(s.group);
    s.group = -1;
    for (SkinningRecord& record : s.records)
    {
        if (record.target)
            record.target->UnmapVertexStream(0);
        SkinningJob::FreeOutputBuffer(record.job);
    }
    s.records.Clear();
    s.capacity = 0;
}

// ---------------------------------------------------------------------------
// Static batching

int GfxDevice::GetStaticBatchIndexCapacity()
{
    return static_cast<int>(kStaticBatchIndexCapacity);
}

void ReleaseBatchingScratch()
{
    if (g_Static.indices)
        FreeWithLabel(g_Static.indices, kMemGfxDevice);
    g_Static.indices = nullptr;
    g_Static.active = false;
    g_Dynamic.active = false;
}

void GfxDevice::BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology)
{
    StaticBatchState& s = g_Static;
    if (!s.indices)
        s.indices = static_cast<uint16_t*>(AllocateWithLabel(kStaticBatchIndexCapacity * 2, 32, kMemGfxDevice));
    s.channels = channels;
    s.topology = topology;
    s.indexCount = 0;
    s.vertexTotal = 0;
    s.meshCount = 0;
    s.firstVertex = UINT_MAX;
    s.endVertex = 0;
    s.startTicks = GetMonotonicTicks();
    s.active = true;
}

void GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indexData,
                                int firstIndexByte, int indexCount)
{
    StaticBatchState& s = g_Static;
    if (!s.active || firstVertex < 0 || vertexCount < 0 || indexCount <= 0)
        return;
    const uint16_t* src = IndexRange(indexData, firstIndexByte, indexCount);
    if (!src)
        return;
    const bool strip = s.topology == kPrimitiveTriangleStrip;
    const uint32_t count = static_cast<uint32_t>(indexCount);
    const uint32_t needed = strip ? StripIndexCount(s.indexCount, count) : count;
    // A mesh that would overflow the scratch is left out.
    if (needed > kStaticBatchIndexCapacity - s.indexCount)
        return;

    s.vertexTotal += static_cast<uint32_t>(vertexCount);
    s.firstVertex = std::min(s.firstVertex, static_cast<uint32_t>(firstVertex));
    s.endVertex = std::max(s.endVertex, static_cast<uint32_t>(firstVertex) + static_cast<uint32_t>(vertexCount));
    uint16_t* out = s.indices + s.indexCount;
    if (strip)
        out = WriteStripIndices(out, s.indexCount > 0, src, count, 0);
    else
    {
        std::memcpy(out, src, count * 2);
        out += count;
    }
    s.indexCount = static_cast<uint32_t>(out - s.indices);
    s.meshCount += 1;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int)
{
    StaticBatchState& s = g_Static;
    if (!s.active)
        return;
    s.active = false;
    // A batch left without meshes is drawn (the buffers draw nothing for no indices)
    // and counted like any other.
    SetWorldMatrixAndType(matrix, transformType);
    vbo.DrawCustomIndexed(s.channels, s.indices, s.indexCount, s.topology, s.firstVertex, s.endVertex,
                          s.vertexTotal);
    m_Stats.AddBatch(static_cast<int>(s.meshCount), GetPrimitiveCount(static_cast<int>(s.indexCount), s.topology),
                     static_cast<int>(s.vertexTotal), GetMonotonicTicks() - s.startTicks);
}

// ---------------------------------------------------------------------------
// Dynamic batching

void GfxDevice::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels, int maxVertices,
                                     int maxIndices, GfxPrimitiveType topology)
{
    DynamicBatchState& s = g_Dynamic;
    s.startTicks = GetMonotonicTicks();
    s.channels = channels;
    s.availableChannels = availableChannels & ((1u << kShaderChannelCount) - 1);
    s.maxVertices = maxVertices > 0 ? static_cast<uint32_t>(maxVertices) : 0;
    const uint32_t indices = maxIndices > 0 ? static_cast<uint32_t>(maxIndices) : 0;
    s.indexCapacity = topology == kPrimitiveQuads ? indices / 4 * 6 : indices;
    s.stride = GetDefaultVertexStride(s.availableChannels);
    s.topology = topology;
    s.mode = DynamicModeFor(topology);
    s.verticesWritten = 0;
    s.indicesWritten = 0;
    s.meshCount = 0;
    s.checked.data = nullptr;
    s.checked.checkedIndices = nullptr;
    s.active = true;
    void* vertices = nullptr;
    void* indexMemory = nullptr;
    s.haveChunk = GetDynamicVBO().GetChunk(s.availableChannels, s.maxVertices, s.indexCapacity, s.mode, &vertices,
                                           &indexMemory);
    s.vertices = static_cast<uint8_t*>(vertices);
    s.indices = static_cast<uint16_t*>(indexMemory);
    if (s.haveChunk && (!s.vertices || (s.indexCapacity > 0 && !s.indices)))
    {
        GetDynamicVBO().ReleaseChunk(0, 0);
        s.haveChunk = false;
    }
}

void GfxDevice::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertexData, int firstVertex,
                                 int vertexCount, const IndexBufferData& indexData, int firstIndexByte,
                                 int indexCount)
{
    DynamicBatchState& s = g_Dynamic;
    if (!s.active || !s.haveChunk || firstVertex < 0 || vertexCount <= 0 || indexCount <= 0 || !vertexData.data)
        return;
    const uint16_t* src = IndexRange(indexData, firstIndexByte, indexCount);
    if (!src || static_cast<int64_t>(firstVertex) + vertexCount > vertexData.vertexCount)
        return;
    const uint32_t vcount = static_cast<uint32_t>(vertexCount);
    if (vcount > s.maxVertices - s.verticesWritten)
        return;

    // Source channels: each channel of the batch must be present in the default layout
    // and lie wholly inside the vertex data.
    DynamicBatchState::CheckedSource& source = s.checked;
    if (source.data != vertexData.data || source.dataSize != vertexData.dataSize ||
        source.firstVertex != firstVertex || source.vertexCount != vcount)
    {
        source.data = nullptr;
        source.checkedIndices = nullptr;
        StrideIterator* channels = source.channels;
        bool multiStream = false;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            channels[c] = StrideIterator{};
            if (!(s.availableChannels & (1u << c)))
                continue;
            const ChannelInfo& info = vertexData.channels[c];
            if (info.dimension != GetDefaultChannelDimension(c) || info.format != GetDefaultChannelFormat(c) ||
                info.stream >= kMaxVertexStreams)
                return;
            const StreamInfo& stream = vertexData.streams[info.stream];
            const size_t size = static_cast<size_t>(GetDefaultChannelByteSize(c));
            const size_t begin = static_cast<size_t>(stream.offset) + info.offset + size_t(firstVertex) * stream.stride;
            const size_t last = begin + size_t(vcount - 1) * stream.stride + size;
            if (stream.stride < size || vertexData.dataSize < 0 || last > static_cast<size_t>(vertexData.dataSize))
                return;
            channels[c] = StrideIterator{vertexData.data + begin, stream.stride};
            multiStream |= info.stream != 0;
        }
        source.multiStream = multiStream;
        source.kernel = channels[kShaderChannelVertex].pointer
                            ? ChooseTransformKernel(channels[kShaderChannelVertex], channels[kShaderChannelNormal],
                                                    channels[kShaderChannelColor], channels[kShaderChannelTexCoord0],
                                                    channels[kShaderChannelTexCoord1], channels[kShaderChannelTangent],
                                                    multiStream, source.extraStart)
                            : nullptr;
        source.data = vertexData.data;
        source.dataSize = vertexData.dataSize;
        source.firstVertex = firstVertex;
        source.vertexCount = vcount;
    }
    const StrideIterator* channels = source.channels;

    // Indices: every one must name a vertex of the mesh's range.
    const bool quads = s.topology == kPrimitiveQuads;
    const bool strip = s.topology == kPrimitiveTriangleStrip;
    const uint32_t count = static_cast<uint32_t>(indexCount);
    const uint32_t quadCount = count / 4;
    const uint32_t needed = quads ? quadCount * 6 : strip ? StripIndexCount(s.indicesWritten, count) : count;
    if (needed > s.indexCapacity - s.indicesWritten || s.verticesWritten + vcount > 65536u)
        return;
    if (source.checkedIndices != src || source.checkedIndexCount != count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (static_cast<uint32_t>(src[i] - firstVertex) >= vcount || src[i] < firstVertex)
                return;
        source.checkedIndices = src;
        source.checkedIndexCount = count;
    }

    const uint32_t base = s.verticesWritten - static_cast<uint32_t>(firstVertex);
    uint16_t* out = s.indices + s.indicesWritten;
    if (quads)
    {
        uint16_t* end = ExpandQuadIndicesToTriangles(out, size_t(needed) * 2, src, quadCount);
        for (uint16_t* p = out; p != end; ++p)
            *p = static_cast<uint16_t>(*p + base);
        out = end;
    }
    else if (strip)
        out = WriteStripIndices(out, s.indicesWritten > 0, src, count, base);
    else
    {
        CopyIndicesWithBase(out, src, count, base);
        out += count;
    }

    const Matrix4x4f m(matrix);
    uint8_t* destination = s.vertices + size_t(s.verticesWritten) * s.stride;
    const StrideIterator& position = channels[kShaderChannelVertex];
    if (source.kernel)
        source.kernel(position.pointer, position.pointer + position.stride * size_t(vcount), source.extraStart, m,
                      destination, position.stride, channels[kShaderChannelTangent].pointer);
    else if (position.pointer)
        TransformVerticesGeneric(position, channels[kShaderChannelNormal], channels[kShaderChannelColor],
                                 channels[kShaderChannelTexCoord0], channels[kShaderChannelTexCoord1],
                                 channels[kShaderChannelTangent], destination, m, vertexCount);
    s.verticesWritten += vcount;
    s.indicesWritten = static_cast<uint32_t>(out - s.indices);
    s.meshCount += 1;
}

// The sprite's vertices go through the sprite vertex writer; its indices are copied
// plus the vertices written so far. An index that names no vertex of the sprite leaves
// the sprite out of the batch.
void GfxDevice::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                   const uint16_t* indices, int indexCount, uint32_t color)
{
    DynamicBatchState& s = g_Dynamic;
    if (!s.active || !s.haveChunk || !sprite || !indices || vertexCount <= 0 || indexCount <= 0 ||
        static_cast<size_t>(vertexCount) > sprite->vertices.size())
        return;
    const uint32_t vcount = static_cast<uint32_t>(vertexCount);
    const uint32_t count = static_cast<uint32_t>(indexCount);
    if (vcount > s.maxVertices - s.verticesWritten || count > s.indexCapacity - s.indicesWritten ||
        s.verticesWritten + vcount > 65536u)
        return;
    const bool normal = (s.availableChannels & (1u << kShaderChannelNormal)) != 0;
    const bool tangent = (s.availableChannels & (1u << kShaderChannelTangent)) != 0;
    if (s.stride != static_cast<uint32_t>(GetSpriteVertexStride(normal, tangent)))
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] >= vcount)
            return;
    FillSpriteVertices(s.vertices + size_t(s.verticesWritten) * s.stride, Matrix4x4f(matrix), *sprite, vertexCount,
                       color, normal, tangent);
    CopyIndicesWithBase(s.indices + s.indicesWritten, indices, count, s.verticesWritten);
    s.verticesWritten += vcount;
    s.indicesWritten += count;
    s.meshCount += 1;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatchState& s = g_Dynamic;
    if (!s.active)
        return;
    s.active = false;
    // Without a chunk there is nothing to hand back or draw.
    if (!s.haveChunk)
        return;
    s.haveChunk = false;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(s.verticesWritten, s.indicesWritten);
    // A chunk left without meshes is drawn (empty) and counted like any other.
    const Matrix4x4f identity = Matrix4x4f::Identity();
    SetWorldMatrixAndType(identity.m_Data, transformType);
    vbo.DrawChunk(s.channels);
    const GfxPrimitiveType drawn = s.topology == kPrimitiveQuads ? kPrimitiveTriangles : s.topology;
    m_Stats.AddBatch(static_cast<int>(s.meshCount), GetPrimitiveCount(static_cast<int>(s.indicesWritten), drawn),
                     static_cast<int>(s.verticesWritten), GetMonotonicTicks() - s.startTicks);
}

// ---------------------------------------------------------------------------
// Batch vertex transformer

namespace
{
// The kernel that transforms a source range's vertices, when the range's layout suits
// one (one interleaved stream, the position first, the normal right after it, the
// copied channels one contiguous run, and no tangent without a normal); null otherwise.
TransformVerticesKernel ChooseTransformKernel(StrideIterator position, StrideIterator normal, StrideIterator color,
                                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent,
                                              bool multiStream, const uint8_t*& extraStart)
{
    const bool tangentOnly = tangent.pointer && !normal.pointer;
    const bool gap = color.pointer && uv1.pointer && !uv0.pointer;
    bool kernelLayout = !multiStream && !tangentOnly && !gap;
    const size_t stride = position.stride;
    const StrideIterator* extras[3] = {&color, &uv0, &uv1};
    const size_t extraSizes[3] = {4, 8, 8};
    extraStart = nullptr;
    const uint8_t* extraNext = nullptr;
    int extraBytes = 0;
    for (const StrideIterator* it : {&normal, &color, &uv0, &uv1, &tangent})
        if (it->pointer && it->stride != stride)
            kernelLayout = false;
    if (normal.pointer && normal.pointer != position.pointer + 12)
        kernelLayout = false;
    for (int e = 0; e < 3 && kernelLayout; ++e)
    {
        if (!extras[e]->pointer)
            continue;
        if (!extraStart)
            extraStart = extras[e]->pointer;
        else if (extras[e]->pointer != extraNext)
            kernelLayout = false;
        extraNext = extras[e]->pointer + extraSizes[e];
        extraBytes += static_cast<int>(extraSizes[e]);
    }
    if (!kernelLayout)
        return nullptr;
    return GetTransformVerticesKernel(normal.pointer ? (tangent.pointer ? 2 : 1) : 0, extraBytes);
}

// The generic form: normals and tangents by the upper 3x3 divided by the length of the
// first column; the other channels copied.
void TransformVerticesGeneric(StrideIterator position, StrideIterator normal, StrideIterator color,
                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* destination,
                              const Matrix4x4f& matrix, int count)
{
    const StrideIterator* extras[3] = {&color, &uv0, &uv1};
    const size_t extraSizes[3] = {4, 8, 8};
    const float* m = matrix.m_Data;
    const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float scale = length > 1e-6f ? 1.0f / length : 1.0f;
    float n[9];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            n[c * 3 + r] = length > 1e-6f ? m[c * 4 + r] * scale : m[c * 4 + r];
    auto rotate = [&](const uint8_t* p, uint8_t* out) {
        float v[3];
        std::memcpy(v, p, 12);
        const float r[3] = {n[0] * v[0] + n[3] * v[1] + n[6] * v[2], n[1] * v[0] + n[4] * v[1] + n[7] * v[2],
                            n[2] * v[0] + n[5] * v[1] + n[8] * v[2]};
        std::memcpy(out, r, 12);
    };
    for (int i = 0; i < count; ++i)
    {
        float p[3];
        std::memcpy(p, position.pointer, 12);
        const Vector3f moved = matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        std::memcpy(destination, &moved, 12);
        destination += 12;
        position.pointer += position.stride;
        if (normal.pointer)
        {
            rotate(normal.pointer, destination);
            destination += 12;
            normal.pointer += normal.stride;
        }
        for (int e = 0; e < 3; ++e)
            if (extras[e]->pointer)
            {
                std::memcpy(destination, extras[e]->pointer, extraSizes[e]);
                destination += extraSizes[e];
            }
        color.pointer = color.pointer ? color.pointer + color.stride : nullptr;
        uv0.pointer = uv0.pointer ? uv0.pointer + uv0.stride : nullptr;
        uv1.pointer = uv1.pointer ? uv1.pointer + uv1.stride : nullptr;
        if (tangent.pointer)
        {
            rotate(tangent.pointer, destination);
            std::memcpy(destination + 12, tangent.pointer + 12, 4);
            destination += 16;
            tangent.pointer += tangent.stride;
        }
    }
}
} // namespace

void TransformVerticesStrided(StrideIterator position, StrideIterator normal, StrideIterator color,
                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* destination,
                              const Matrix4x4f& matrix, int count, bool multiStream)
{
    if (count <= 0 || !position.pointer)
        return;
    const uint8_t* extraStart = nullptr;
    if (TransformVerticesKernel kernel =
            ChooseTransformKernel(position, normal, color, uv0, uv1, tangent, multiStream, extraStart))
        kernel(position.pointer, position.pointer + position.stride * size_t(count), extraStart, matrix, destination,
               position.stride, tangent.pointer);
    else
        TransformVerticesGeneric(position, normal, color, uv0, uv1, tangent, destination, matrix, count);
}

// ---------------------------------------------------------------------------
// Renderer batches

BatchRoutineHooks& GetBatchRoutineHooks()
{
    static BatchRoutineHooks hooks;
    return hooks;
}

BatchRenderer::BatchRenderer()
{
    m_Instances.Reserve(128);
}

BatchRenderer::~BatchRenderer()
{
    Flush();
}

void BatchRenderer::Add(BatchableRenderer* renderer, int subMeshIndex, const VertexChannelMap* channels,
                        const float matrix[16], int transformType)
{
    if (!renderer || !channels)
        return;
    Add(renderer, renderer->GetBatchRendererType(), subMeshIndex, channels, matrix, transformType);
}

void BatchRenderer::Add(BatchableRenderer* renderer, BatchRendererType type, int subMeshIndex,
                        const VertexChannelMap* channels, const float matrix[16], int transformType)
{
    if (!renderer || !channels)
        return;
    if (channels != m_Channels || type != m_Type)
        Flush();
    // Every entry is tested: the pass set up for it may generate texture coordinates
    // where the run's earlier entries did not.
    m_Channels = channels;
    m_Type = type;

    GfxDevice* device = CurrentGfxDevicePtr();
    const bool texGenFree = device && !device->AnyTexGenUsesPosition() && !device->AnyTexGenUsesNormal();
    const bool bindsPosition = (channels->GetSourceMask() & (1u << kShaderChannelVertex)) != 0;
    const bool batchableType = type == kBatchMeshRenderer || type == kBatchSpriteRenderer ||
                               (type == kBatchParticleRenderer && renderer->GetParticleRenderMode() != 4);
    if (texGenFree && bindsPosition && batchableType)
    {
        AppendInstance(renderer, subMeshIndex, matrix, transformType);
        return;
    }
    if (device)
        device->SetWorldMatrixAndType(matrix, transformType);
    renderer->RenderSubMesh(subMeshIndex, *channels);
}

void BatchRenderer::AppendInstance(BatchableRenderer* renderer, int subMeshIndex, const float matrix[16],
                                   int transformType)
{
    BatchInstance* instance = m_Instances.EmplaceBack();
    if (!instance)
        return;
    std::memcpy(instance->matrix, matrix, sizeof(instance->matrix));
    instance->renderer = renderer;
    instance->subMeshIndex = subMeshIndex;
    instance->transformType = transformType;
}

void BatchRenderer::Flush()
{
    const size_t count = m_Instances.Size();
    if (count > 0 && m_Channels)
    {
        const BatchRoutineHooks& hooks = GetBatchRoutineHooks();
        BatchRoutine routine = m_Type == kBatchMeshRenderer     ? hooks.meshRenderers
                               : m_Type == kBatchSpriteRenderer ? hooks.spriteRenderers
                               : m_Type == kBatchParticleRenderer ? hooks.particleRenderers
                                                                  : nullptr;
        if (count > 1 && routine)
            routine(m_Instances.Data(), count, *m_Channels);
        else
            for (const BatchInstance& instance : m_Instances)
            {
                if (GfxDevice* device = CurrentGfxDevicePtr())
                    device->SetWorldMatrixAndType(instance.matrix, instance.transformType);
                instance.renderer->RenderSubMesh(instance.subMeshIndex, *m_Channels);
            }
    }
    m_Instances.Clear();
    m_Channels = nullptr;
    m_Type = kBatchNone;
}
