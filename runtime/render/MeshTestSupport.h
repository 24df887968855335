#pragma once
// Meshes for tests: a unit quad built in code, and its stored form written by hand
// field by field (with variations that make it hostile), as a serialized file holds it.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/render/Mesh.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mesh_test
{
// The quad: four vertices with position, normal and first UV set (stride 32), two
// triangles in one sub-mesh, one bind pose translated by (1, 2, 3), one blend-shape
// frame moving vertex 3, one bone name hash.
inline constexpr uint32_t kQuadChannels = kChannelBitPosition | kChannelBitNormal | kChannelBitTexCoord0;
inline const Vector3f kQuadPositions[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
inline const Vector2f kQuadUVs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
inline const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// What a stored quad may get wrong.
struct QuadForm
{
    std::string name = "Quad";
    uint32_t indexCount = 6;             // of sub-mesh 0
    int32_t topology = kMeshTriangles;   // of sub-mesh 0
    uint16_t lastIndex = 3;              // the sixth index
    uint8_t positionDimension = 3;
    uint8_t positionFormat = kChannelFormatFloat;
    uint32_t dataSize = 128;             // stored block size (the layout needs 128)
    uint32_t channels = kQuadChannels;   // current channels and stream 0's mask
    uint32_t vertexCount = 4;
    uint8_t meshCompression = 0;
    bool readable = true;
};

inline Matrix4x4f QuadBindPose()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m.SetPosition(Vector3f(1, 2, 3));
    return m;
}

// The vertex block: per vertex position, normal (0, 0, -1), UV.
inline std::vector<uint8_t> QuadVertexBytes()
{
    serialized::FieldWriter w;
    for (int v = 0; v < 4; ++v)
    {
        for (float f : {kQuadPositions[v].x, kQuadPositions[v].y, kQuadPositions[v].z, 0.0f, 0.0f, -1.0f,
                        kQuadUVs[v].x, kQuadUVs[v].y})
            w.Float(f);
    }
    return w.Bytes();
}

// The stored form, written field by field.
inline std::vector<uint8_t> QuadBytes(const QuadForm& form = QuadForm())
{
    serialized::FieldWriter w;
    w.String(form.name);
    // m_SubMeshes
    w.UInt32(1);
    w.UInt32(0);
    w.UInt32(form.indexCount);
    w.Int32(form.topology);
    w.UInt32(0);
    w.UInt32(4);
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f})
        w.Float(f);
    // m_Shapes: one vertex, one frame (12 bytes: two padding bytes), no channel, one weight.
    w.UInt32(1);
    for (float f : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f})
        w.Float(f);
    w.UInt32(3);
    w.UInt32(1);
    w.UInt32(0);
    w.UInt32(1);
    w.Bool(true);
    w.Bool(false);
    w.Align();
    w.UInt32(0);
    w.UInt32(1);
    w.Float(100.0f);
    // m_BindPose: row by row.
    w.UInt32(1);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        w.Float(f);
    // m_BoneNameHashes, m_RootBoneNameHash
    w.UInt32(1);
    w.UInt32(0xDEADBEEFu);
    w.UInt32(7);
    // The five one-byte fields, then align.
    w.UInt8(form.meshCompression);
    w.UInt8(0);
    w.Bool(form.readable);
    w.Bool(false);
    w.Bool(false);
    w.Align();
    // m_IndexBuffer
    w.UInt32(12);
    for (int i = 0; i < 5; ++i)
        w.UInt16(kQuadIndices[i]);
    w.UInt16(form.lastIndex);
    w.Align();
    // m_Skin
    w.UInt32(0);
    // m_VertexData
    w.UInt32(form.channels);
    w.UInt32(form.vertexCount);
    w.UInt32(6);
    for (uint8_t b : {uint8_t(0), uint8_t(0), form.positionFormat, form.positionDimension})
        w.UInt8(b);
    for (uint8_t b : {0, 12, 0, 3, 0, 0, 0, 0, 0, 24, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        w.UInt8(b);
    w.UInt32(4);
    w.UInt32(form.channels);
    w.UInt32(0);
    w.UInt8(32);
    w.UInt8(0);
    w.UInt16(0);
    for (int s = 1; s < 4; ++s)
    {
        w.UInt32(0);
        w.UInt32(0);
        w.UInt32(0);
    }
    std::vector<uint8_t> vertices = QuadVertexBytes();
    vertices.resize(form.dataSize, 0);
    w.UInt32(form.dataSize);
    w.Raw(vertices.data(), vertices.size());
    w.Align();
    // m_CompressedMesh, empty: five float forms, then six integer forms.
    for (int i = 0; i < 5; ++i)
    {
        w.UInt32(0);
        w.Float(0);
        w.Float(0);
        w.UInt32(0);
        w.UInt8(0);
        w.Align();
    }
    for (int i = 0; i < 6; ++i)
    {
        w.UInt32(0);
        w.UInt32(0);
        w.UInt8(0);
        w.Align();
    }
    // m_LocalAABB, m_MeshUsageFlags
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f})
        w.Float(f);
    w.Int32(0);
    return w.Bytes();
}

inline Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The quad of QuadBytes built in code (not yet awakened).
inline Mesh* MakeQuad(const char* name = "Quad")
{
    Mesh* mesh = NewMesh();
    mesh->SetName(name);
    mesh->FormatVertices(4, kQuadChannels);
    VertexData& data = mesh->GetVertexDataForWriting();
    auto positions = data.MakeVector3Iterator(0);
    auto normals = data.MakeVector3Iterator(1);
    auto uvs = data.MakeVector2Iterator(3);
    for (int v = 0; v < 4; ++v, ++positions, ++normals, ++uvs)
    {
        *positions = kQuadPositions[v];
        *normals = Vector3f(0, 0, -1);
        *uvs = kQuadUVs[v];
    }
    std::vector<uint8_t>& indices = mesh->GetIndexBufferForWriting();
    indices.resize(sizeof kQuadIndices);
    std::memcpy(indices.data(), kQuadIndices, sizeof kQuadIndices);
    SubMesh& sub = mesh->GetSubMeshesForWriting()[0];
    sub = SubMesh{0, 6, kMeshTriangles, 0, 4, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0))};
    mesh->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)));
    mesh->GetBindPoseForWriting().PushBack(QuadBindPose());
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWriting();
    shapes.vertices.PushBack(BlendShapeVertex{Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3});
    shapes.shapes.PushBack(MeshBlendShape{0, 1, true, false});
    shapes.fullWeights.PushBack(100.0f);
    mesh->GetBoneNameHashesForWriting().PushBack(0xDEADBEEFu);
    mesh->SetRootBoneNameHash(7);
    mesh->MarkDirty(kQuadChannels, true);
    return mesh;
}
} // namespace mesh_test
