#pragma once
// CPU skinning: the mesh's per-vertex bone influences and blend-shape records, and the
// job that applies a mesh's active blend shapes to its rest vertices and then deforms
// them by 1, 2 or 4 bones per vertex (linear blend skinning). The skinned-mesh renderer
// fills one job per renderer and frame; the device runs them on the job scheduler's
// workers. A job reads shared mesh data and writes only its destination.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/NameTransfer.h"
#include "runtime/objects/SharedNameString.h"

#include <cstdint>
#include <string>
#include <vector>

struct GPUSkinningInfo;

// Four bones per vertex; a slot without a bone has weight 0.
struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    friend bool operator==(const BoneInfluence&, const BoneInfluence&) = default;
    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

// The flag the stored vectors of a mesh carry in the type tree.
inline constexpr uint32_t kMeshMetaVector = 0x200000;

// One moved vertex of a blend-shape frame: deltas and the mesh vertex they move.
struct BlendShapeVertex
{
    Vector3f vertex{0, 0, 0};
    Vector3f normal{0, 0, 0};
    Vector3f tangent{0, 0, 0};
    uint32_t index = 0;

    friend bool operator==(const BlendShapeVertex&, const BlendShapeVertex&) = default;
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex", kMeshMetaVector);
        transfer.Transfer(normal, "normal", kMeshMetaVector);
        transfer.Transfer(tangent, "tangent", kMeshMetaVector);
        transfer.Transfer(index, "index");
    }
};

// One blend-shape frame: a range of the blend-shape vertices.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    friend bool operator==(const MeshBlendShape&, const MeshBlendShape&) = default;
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

// A named run of frames.
struct MeshBlendShapeChannel
{
    SharedNameString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SharedNameField field{name, kMemDynamicArray};
        transfer.Transfer(field, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    DynamicArray<BlendShapeVertex> vertices{kMemDynamicArray};
    DynamicArray<MeshBlendShape> shapes{kMemDynamicArray};
    std::vector<MeshBlendShapeChannel> channels;
    DynamicArray<float> fullWeights{kMemDynamicArray}; // one per frame

    void Clear()
    {
        vertices.ClearAndFree();
        shapes.ClearAndFree();
        channels.clear();
        fullWeights.ClearAndFree();
    }
    // The channel's name; empty for an index outside the channels.
    std::string GetChannelName(int index) const;
    // The first channel with exactly this name, or -1.
    int GetChannelIndex(const std::string& name) const;
    // The first channel with this name hash, or -1.
    int GetChannelIndexByHash(uint32_t hash) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

// A blend-shape weight or frame factor at or below this moves nothing.
inline constexpr float kBlendShapeEpsilon = 0.0001f;

// One skinning job: filled by the skinned-mesh renderer, copied by the device.
struct SkinningJob
{
    int32_t bonesPerVertex = 0;       // 1, 2 or 4; other counts skin nothing
    const void* influences = nullptr; // BoneInfluence1, 2 or 4 records, one per vertex
    int32_t boneCount = 0;            // skin matrices; 0 for blend shapes only
    const uint8_t* source = nullptr;  // position at offset 0 of each vertex
    void* destination = nullptr;      // the renderer's buffer, or the mapped vertex stream
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;
    void* ownedBlock = nullptr;              // skin matrices then weights, 64-byte aligned
    Matrix4x4f* skinMatrices = nullptr;      // boneCount matrices inside the block
    float* blendShapeWeights = nullptr;      // blendShapeCount weights inside the block
    int32_t blendShapeCount = 0;             // leading channels applied
    const BlendShapeData* blendShapeData = nullptr;
    bool gpu = false;
    GPUSkinningInfo* gpuSkinningInfo = nullptr;

    // Allocates the block for boneCount matrices and blendShapeCount weights ("Skinning"
    // memory; nothing when both are 0) and points the matrices and weights into it.
    void AllocateBlock();
    static void FreeOutputBuffer(SkinningJob& job);
    // The worker routine: blend shapes first, then skinning; always 0.
    static int Run(void* job);
};

// Copies the job's source into destination and adds the active blend-shape frames.
void ApplyBlendShapes(const SkinningJob& job, uint8_t* destination);
// Adds `factor` (clamped to 1) of one frame's deltas; nothing at or below the epsilon.
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float factor,
                          const SkinningJob& job, uint8_t* destination);
// The portable kernels: any strides and offsets.
void SkinVertices(const SkinningJob& job);
// The vector kernels for packed vertices (12, 24 or 40 bytes); false when the job's
// layout is not theirs and the portable kernels must run.
bool SkinVerticesVector(const SkinningJob& job);
