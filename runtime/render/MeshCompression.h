#pragma once
// Numbers quantised to a chosen bit size and packed without gaps (least significant bit
// first, an item may straddle bytes), and the compressed stored form of a mesh built on
// them: positions, UVs, normals and tangents as quantised floats, signs, colours, skin
// and indices as packed integers.
#include "runtime/core/math/Quaternion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// The integer form (also the 32-bit quaternion form, which stores no bit size).
struct PackedBitVector
{
    uint32_t numItems = 0;
    std::vector<uint8_t> data;
    uint8_t bitSize = 0;

    // Bit size: the number of significant bits of the largest value (0 for none or zeros).
    void PackInts(const uint32_t* values, size_t count);
    void PackInts(const uint16_t* values, size_t count);
    // Every item masked to the bit size; the destination holds numItems values. Only for
    // a vector that IsReadable.
    void UnpackInts(uint32_t* destination) const;
    void UnpackInts(uint16_t* destination) const;

    // 32 bits a quaternion: a 3-bit header (the largest component's index, plus 4 when it
    // is negative) and the other three components in 9, 10 and 10 bits.
    void PackQuaternions(const Quaternionf* values, size_t count);
    // Only for a vector whose stream holds 4 bytes an item.
    void UnpackQuaternions(Quaternionf* destination) const;

    // The bit size is at most 32 and the stream holds every item.
    bool IsReadable() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(data, "m_Data");
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.Align();
    }
};

// The float form: values quantised over [start, start + range].
struct PackedBitVectorFloat
{
    uint32_t numItems = 0;
    float range = 0;
    float start = 0;
    std::vector<uint8_t> data;
    uint8_t bitSize = 0;

    // Packs chunkCount x itemsPerChunk floats, each chunk at chunkStride bytes from the
    // last. With `adjust` the bit size grows by ceil(log2(range)) for a positive range
    // (never below 1 nor above 32).
    void PackFloats(const void* source, int itemsPerChunk, size_t chunkStride, size_t chunkCount, int bits,
                    bool adjust);
    // Writes itemsPerChunk floats a chunk from item `firstItem` on; chunkCount -1 means
    // numItems / itemsPerChunk chunks. Only for a vector that IsReadable, and the caller
    // keeps firstItem + chunks x itemsPerChunk within numItems.
    void UnpackFloats(void* destination, int itemsPerChunk, size_t chunkStride, uint32_t firstItem,
                      int64_t chunkCount) const;

    // Empty, or a bit size of 1..32 with every item in the stream (0 bits cannot be
    // read back).
    bool IsReadable() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(start, "m_Start");
        transfer.Transfer(data, "m_Data");
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.Align();
    }
};

// Bits of positions, UVs (before the range adjustment) and normals/tangents by level.
struct MeshCompressionBits
{
    int vertices;
    int uv;
    int normals;
};
// Levels 1..3; a level above 3 compresses as 3 (0 bits could not be read back).
MeshCompressionBits GetMeshCompressionBits(int level);

// The stored form of a compressed mesh.
struct CompressedMesh
{
    PackedBitVectorFloat vertices, uv, bindPoses, normals, tangents;
    PackedBitVector weights, normalSigns, tangentSigns, boneIndices, triangles, colors;

    // Packs the mesh's vertex channels, skin and indices at the level (1..3).
    void Compress(const Mesh& mesh, int level);
    // Rebuilds the mesh's vertices, index buffer, skin and (when stored) bind poses.
    // Answers why the stored form cannot be expanded (short streams, bit sizes over 32,
    // counts that do not fit the vertex count), or an empty string; on a refusal the
    // mesh is left without vertices, indices and skin.
    std::string Decompress(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(bindPoses, "m_BindPoses");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(normalSigns, "m_NormalSigns");
        transfer.Transfer(tangentSigns, "m_TangentSigns");
        transfer.Transfer(boneIndices, "m_BoneIndices");
        transfer.Transfer(triangles, "m_Triangles");
        transfer.Transfer(colors, "m_Colors");
    }
};
