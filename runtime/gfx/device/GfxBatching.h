#pragma once
// The batch vertex transformer and the renderer batch list of the
// device base. The device's own Begin/End batching operations are in GfxDevice.h.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/SkinningJob.h"
#include "runtime/gfx/vbo/VBO.h"

#include <cstddef>
#include <cstdint>

class VertexChannelMap;

// Frees the static batch index scratch; the device destructor calls it.
void ReleaseBatchingScratch();

// ---- Batch vertex transformer ----

// One channel of strided source vertices; a null pointer means the channel is absent.
struct StrideIterator
{
    const uint8_t* pointer = nullptr;
    size_t stride = 0;
};

// Writes `count` vertices tightly packed in channel order (only the channels whose
// iterator has a pointer): position' = M (x, y, z, 1); normal' = N n and
// tangent' = (N t.xyz, t.w) with N the upper 3x3 of M divided by the length of M's
// first column (unchanged when that length is at most 1e-6); colour, uv0 and uv1
// copied. The specialised kernels are used when every channel lies in one
// interleaved stream in the layout they need (multiStream false); they leave normals
// unscaled, for the device to renormalise.
void TransformVerticesStrided(StrideIterator position, StrideIterator normal, StrideIterator color,
                              StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* destination,
                              const Matrix4x4f& matrix, int count, bool multiStream);

// ---- Renderer batches ----

enum BatchRendererType
{
    kBatchNone = 0,
    kBatchMeshRenderer = 1,
    kBatchSpriteRenderer = 4,
    kBatchParticleRenderer = 8,
};

// What the batch list needs of a renderer.
class BatchableRenderer
{
public:
    virtual ~BatchableRenderer() = default;
    virtual BatchRendererType GetBatchRendererType() const = 0;
    // The particle render mode (4 is never batched); 0 for other renderers.
    virtual int GetParticleRenderMode() const { return 0; }
    // Draws one sub-mesh with the world matrix already set.
    virtual void RenderSubMesh(int subMeshIndex, const VertexChannelMap& channels) = 0;
};

struct BatchInstance
{
    float matrix[16];
    BatchableRenderer* renderer;
    int32_t subMeshIndex;
    int32_t transformType;
};

// The batch routines of the renderer kinds, installed by their subsystems. A run of
// several entries goes to the routine of its type; without one each entry is drawn
// on its own.
using BatchRoutine = void (*)(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);
struct BatchRoutineHooks
{
    BatchRoutine meshRenderers = nullptr;
    BatchRoutine spriteRenderers = nullptr;
    BatchRoutine particleRenderers = nullptr;
};
BatchRoutineHooks& GetBatchRoutineHooks();

// Collects consecutive renderers of one type and one channel map (compared by
// address) and hands them to their batch routine.
class BatchRenderer
{
public:
    BatchRenderer();
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    void Add(BatchableRenderer* renderer, int subMeshIndex, const VertexChannelMap* channels,
             const float matrix[16], int transformType);
    // The same for a caller that has the renderer's batch kind already (what its
    // GetBatchRendererType answers): a render loop takes it once per object.
    void Add(BatchableRenderer* renderer, BatchRendererType type, int subMeshIndex, const VertexChannelMap* channels,
             const float matrix[16], int transformType);
    void Flush();

    size_t GetPendingCount() const { return m_Instances.Size(); }

private:
    void AppendInstance(BatchableRenderer* renderer, int subMeshIndex, const float matrix[16], int transformType);

    DynamicArray<BatchInstance> m_Instances{kMemTempAlloc};
    const VertexChannelMap* m_Channels = nullptr;
    BatchRendererType m_Type = kBatchNone;
};
