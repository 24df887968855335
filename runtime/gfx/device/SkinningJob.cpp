/*
 * Deforms mesh vertices on the CPU, by blend shapes, bones or both. Run picks the path from the
 * job's counts: a plain copy, blending into a temporary buffer, or skinning, where the blended
 * buffer stands in for the source when both apply. Skinning tries the vector kernels first and
 * uses the portable loop when the vertex layout does not suit them. The counts must be set before
 * AllocateBlock, and the matrices and weights it provides must be filled before Run reads them.
 */
#include "runtime/gfx/device/SkinningJob.h"

#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

std::string BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= channels.size())
        return std::string();
    return channels[static_cast<size_t>(index)].name.c_str();
}

int BlendShapeData::GetChannelIndex(const std::string& name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (name == channels[i].name.c_str())
            return static_cast<int>(i);
    return -1;
}

int BlendShapeData::GetChannelIndexByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

void SkinningJob::AllocateBlock()
{
    // Negative counts are raised to 0 first, since the cast to size_t would turn them into huge
    // sizes. With 64-byte matrices, 2 bones and 3 weights take 128 + 12 = 140 bytes, and the
    // weights start at byte 128.
    const size_t matrixBytes = static_cast<size_t>(std::max(boneCount, 0)) * sizeof(Matrix4x4f);
    const size_t weightBytes = static_cast<size_t>(std::max(blendShapeCount, 0)) * sizeof(float);
    if (matrixBytes + weightBytes == 0)
        return;
    auto* block = static_cast<uint8_t*>(AllocateWithLabel(matrixBytes + weightBytes, 64, kMemSkinning, 0, __FILE__, __LINE__));
    // The previous pointer is overwritten, so a job that already holds a block must go through
    // FreeOutputBuffer before it allocates again.
    ownedBlock = block;
    skinMatrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(block) : nullptr;
    blendShapeWeights = blendShapeCount > 0 ? reinterpret_cast<float*>(block + matrixBytes) : nullptr;
}

// Releases the block with the matrices and weights; destination is left alone. Clearing the
// pointers makes a second call on the same job do nothing, but copies of a job share the block, so
// only one of them may free it.
void SkinningJob::FreeOutputBuffer(SkinningJob& job)
{
    if (job.ownedBlock)
        FreeWithLabel(job.ownedBlock, kMemSkinning);
    job.ownedBlock = nullptr;
    job.skinMatrices = nullptr;
    job.blendShapeWeights = nullptr;
}

namespace
{
float* At(uint8_t* base, size_t offset)
{
    return reinterpret_cast<float*>(base + offset);
}

void AddScaled(float* target, const Vector3f& delta, float factor)
{
    target[0] += factor * delta.x;
    target[1] += factor * delta.y;
    target[2] += factor * delta.z;
}

// A false result means only that the layout is not packed, and nothing has been written by then,
// so the portable loop can start from the beginning.
void Skin(const SkinningJob& job)
{
    if (!SkinVerticesVector(job))
        SkinVertices(job);
}
} // namespace

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float factor,
                          const SkinningJob& job, uint8_t* destination)
{
    // Written as a negated comparison so that a NaN factor is refused too.
    if (!(factor > kBlendShapeEpsilon))
        return;
    factor = std::min(factor, 1.0f);
    // The mesh's load check keeps ranges inside their arrays; a job is still never let
    // outside them.
    const uint64_t end = uint64_t(frame.firstVertex) + frame.vertexCount;
    // The end is summed in 64 bits: a first vertex of 4294967295 and a count of 2 give 4294967297
    // and fail here, where 32 bits would wrap to 1.
    if (end > data.vertices.Size())
        return;
    const bool normals = job.hasNormals && frame.hasNormals;
    // Tangents move only together with normals, and both the job and the frame must have them.
    const bool tangents = normals && job.hasTangents && frame.hasTangents;
    const size_t stride = static_cast<size_t>(job.sourceStride);
    for (uint32_t i = frame.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& d = data.vertices[i];
        // An index past the job's vertices would write outside the destination; that delta is
        // skipped and the rest of the frame still applies.
        if (d.index >= static_cast<uint32_t>(job.vertexCount))
            continue;
        uint8_t* vertex = destination + stride * d.index;
        AddScaled(At(vertex, 0), d.vertex, factor);
        if (normals)
            AddScaled(At(vertex, static_cast<size_t>(job.normalOffset)), d.normal, factor);
        if (tangents)
            AddScaled(At(vertex, static_cast<size_t>(job.tangentOffset)), d.tangent, factor);
    }
}

void ApplyBlendShapes(const SkinningJob& job, uint8_t* destination)
{
    // The deltas are added in place, so the rest vertices must be there first. The destination
    // takes the source's stride and needs sourceStride * vertexCount bytes, and it is filled even
    // when no shape is active.
    std::memcpy(destination, job.source, static_cast<size_t>(job.sourceStride) * static_cast<size_t>(job.vertexCount));
    const BlendShapeData* data = job.blendShapeData;
    if (!data || !job.blendShapeWeights)
        return;
    const size_t count = std::min(static_cast<size_t>(std::max(job.blendShapeCount, 0)), data->channels.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float w = job.blendShapeWeights[i];
        if (!(w > kBlendShapeEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data->channels[i];
        const int64_t f = channel.frameIndex, c = channel.frameCount;
        // The channel's frames must lie inside both the shapes and the full weights. The sum is
        // done in 64 bits so it cannot overflow, and a channel that fails is skipped without
        // stopping the others.
        if (f < 0 || c <= 0 || f + c > int64_t(data->shapes.Size()) || f + c > int64_t(data->fullWeights.Size()))
            continue;
        const float* fw = &data->fullWeights[static_cast<uint32_t>(f)];
        const MeshBlendShape* frames = &data->shapes[static_cast<uint32_t>(f)];
        // Below the first full weight the frame is scaled up from the rest pose: with a full
        // weight of 50, a weight of 25 gives a factor of 0.5. A single frame takes this path for
        // every weight, and the clamp caps it at 1.
        if (w < fw[0] || c == 1)
        {
            ApplyBlendShapeFrame(frames[0], *data, w / fw[0], job, destination);
            continue;
        }
        int64_t k = 0;
        // Finds the pair of frames around the weight, stopping at the first k whose next full
        // weight reaches it.
        while (k < c - 1 && !(fw[k + 1] >= w))
            ++k;
        if (k == c - 1)
        {
            // Past the last frame's full weight: the last frame, its factor clamped to 1.
            ApplyBlendShapeFrame(frames[c - 1], *data, w / fw[c - 1], job, destination);
            continue;
        }
        // With full weights 50 and 100, a weight of 75 gives t = 0.5 and half of each frame. At
        // exactly 100, t is 1 and the lower frame's factor of 0 falls under the epsilon.
        const float t = (w - fw[k]) / (fw[k + 1] - fw[k]);
        ApplyBlendShapeFrame(frames[k], *data, 1.0f - t, job, destination);
        ApplyBlendShapeFrame(frames[k + 1], *data, t, job, destination);
    }
}

void SkinVertices(const SkinningJob& job)
{
    const int bones = job.bonesPerVertex;
    if ((bones != 1 && bones != 2 && bones != 4) || !job.skinMatrices || !job.influences || !job.source ||
        !job.destination)
        return;
    const bool normals = job.hasNormals;
    const bool tangents = normals && job.hasTangents;
    const Matrix4x4f* s = job.skinMatrices;
    const auto* influence = static_cast<const uint8_t*>(job.influences);
    // One bone is stored as a bare 4-byte index with an implied weight of 1. Otherwise all weights
    // come first and then all indices, which makes 16 bytes for 2 bones and 32 for 4.
    const size_t influenceSize = bones == 1 ? 4 : size_t(bones) * 8;
    for (int32_t v = 0; v < job.vertexCount; ++v, influence += influenceSize)
    {
        float weight[4] = {1, 0, 0, 0};
        int32_t index[4] = {0, 0, 0, 0};
        if (bones == 1)
            std::memcpy(index, influence, 4);
        else
        {
            std::memcpy(weight, influence, 4 * size_t(bones));
            std::memcpy(index, influence + 4 * bones, 4 * size_t(bones));
        }
        float m[16];
        // The bone matrices are blended into one before any transform, so position, normal and
        // tangent share it. Weights are used as stored: if they do not add up to 1, the result is
        // scaled accordingly.
        for (int e = 0; e < 16; ++e)
        {
            float sum = bones == 1 ? s[index[0]].m_Data[e] : s[index[0]].m_Data[e] * weight[0];
            for (int k = 1; k < bones; ++k)
                sum += s[index[k]].m_Data[e] * weight[k];
            m[e] = sum;
        }
        const uint8_t* src = job.source + size_t(job.sourceStride) * size_t(v);
        uint8_t* dst = static_cast<uint8_t*>(job.destination) + size_t(job.destinationStride) * size_t(v);
        float p[3], out[3];
        std::memcpy(p, src, 12);
        // Matrices are stored by columns, so elements 12 to 14 are the translation.
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(dst, out, 12);
        if (!normals)
            continue;
        std::memcpy(p, src + job.normalOffset, 12);
        // Directions leave out the translation, and the result is not normalised again, so a
        // scaling bone changes its length.
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2];
        std::memcpy(dst + job.normalOffset, out, 12);
        if (!tangents)
            continue;
        float t[4];
        std::memcpy(t, src + job.tangentOffset, 16);
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * t[0] + m[4 + r] * t[1] + m[8 + r] * t[2];
        std::memcpy(dst + job.tangentOffset, out, 12);
        // The tangent's fourth component is no part of the direction and is copied unchanged.
        std::memcpy(dst + job.tangentOffset + 12, &t[3], 4);
    }
}

bool SkinVerticesVector(const SkinningJob& job)
{
    if (job.hasTangents && !job.hasNormals)
        return false;
    // The kernels read packed vertices: position, normal at 12, tangent at 24.
    const size_t stride = GetSkinningVertexStride(job.hasNormals, job.hasTangents);
    if (size_t(job.sourceStride) != stride || size_t(job.destinationStride) != stride ||
        (job.hasNormals && job.normalOffset != 12) || (job.hasTangents && job.tangentOffset != 24))
        return false;
    const SkinningKernel kernel = GetSkinningKernel(job.bonesPerVertex, job.hasNormals, job.hasTangents);
    // Returning true here means there is nothing left to do, not that vertices were written; false
    // would send the job to the portable loop.
    if (!kernel || !job.skinMatrices || !job.influences || !job.source || !job.destination || job.vertexCount <= 0)
        return true;
    // Warm the cache over the matrices and the first source vertices before the kernel walks them.
    const size_t matrixBytes = std::min<size_t>(size_t(std::max(job.boneCount, 0)) * sizeof(Matrix4x4f), 4096);
    for (size_t b = 0; b < matrixBytes; b += 32)
        __builtin_prefetch(reinterpret_cast<const uint8_t*>(job.skinMatrices) + b);
    // Prefetching starts at the second vertex, so only vertexCount - 1 vertices remain to be
    // covered. The check above keeps the count at 1 or more, so the subtraction cannot go
    // negative.
    const size_t sourceBytes = std::min<size_t>(stride * static_cast<size_t>(job.vertexCount - 1), 512);
    for (size_t b = 0; b < sourceBytes; b += 32)
        __builtin_prefetch(job.source + stride + b);
    kernel(job.skinMatrices, job.source, job.source + stride * static_cast<size_t>(job.vertexCount), job.influences,
           static_cast<uint8_t*>(job.destination));
    return true;
}

int SkinningJob::Run(void* data)
{
    const SkinningJob& job = *static_cast<const SkinningJob*>(data);
    if (!job.source || !job.destination || job.vertexCount <= 0 || job.sourceStride <= 0)
        return 0;
    const size_t bytes = static_cast<size_t>(job.sourceStride) * static_cast<size_t>(job.vertexCount);
    const bool bones = job.boneCount > 0;
    if (!bones && job.blendShapeCount <= 0)
    {
        // The copy keeps the source's spacing and does not look at destinationStride, so the
        // destination must share the source layout here.
        std::memcpy(job.destination, job.source, bytes);
        return 0;
    }
    if (job.blendShapeCount > 0)
    {
        // Blending needs its own buffer because the source is shared mesh data that other jobs may
        // be reading.
        auto* buffer = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        ApplyBlendShapes(job, buffer);
        if (bones)
        {
            // A shallow copy redirects the source without touching the caller's job. It shares the
            // matrix block, which must not be freed through it.
            SkinningJob blended = job;
            blended.source = buffer;
            Skin(blended);
        }
        else
            std::memcpy(job.destination, buffer, bytes);
        FreeWithLabel(buffer, kMemTempAlloc);
        return 0;
    }
    Skin(job);
    return 0;
}
