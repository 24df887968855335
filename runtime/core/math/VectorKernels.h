#pragma once
// Vector kernels of the hot paths: small 4x4 matrix operations, the product chain that
// builds skinning matrices, vertex transformation for dynamic batching and sprites, and
// CPU skinning with one, two or four bone influences per vertex.
//
// They are leaf routines: no allocation, no locks. Matrices are column-major
// (element (row r, column c) at c * 4 + r); a point is transformed as M * (x, y, z, 1),
// a direction by the upper 3x3 part, without renormalisation. Every result is the one
// of the plain scalar loop that sums in this order: column 0 * x + column 1 * y +
// column 2 * z (+ column 3), and a blended skinning matrix as weight 0 first. No kernel
// reads past the end of its source or writes past the end of its destination, and a
// count of 0 does nothing.
#include "runtime/core/math/Matrix.h"

#include <cstddef>
#include <cstdint>

// ---- Matrix kernels ----

// destination = transpose of source; the two may not overlap.
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
// out[i] = a[i] * b[i] for i < count.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = (base * a[i]) * b[i] for i < count.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);

// ---- Vertex transform kernels (batching) ----
//
// Source: the position (3 floats) at the start of each vertex, the normal (3 floats)
// right after it in groups 1 and 2; the extra run (colour 4 bytes, uv0 8 bytes, uv1 8
// bytes, whichever are present, in that order) is one contiguous run starting at
// `sourceExtra`; the tangent (4 floats, group 2) starts at `sourceTangent`. All of them
// advance by `stride`. The vertex count is (sourceEnd - source) / stride.
// Output, tightly packed: position, normal (groups 1, 2), the extra run copied byte for
// byte, tangent (group 2: xyz as a direction, w copied).
using TransformVerticesKernel = void (*)(const uint8_t* source, const uint8_t* sourceEnd, const uint8_t* sourceExtra,
                                         const Matrix4x4f& matrix, uint8_t* destination, size_t stride,
                                         const uint8_t* sourceTangent);

enum TransformVerticesGroup
{
    kTransformPositions = 0,
    kTransformPositionsNormals = 1,
    kTransformPositionsNormalsTangents = 2,
};
inline constexpr int kTransformVerticesKernelCount = 18;
inline constexpr int kMaxTransformExtraBytes = 20;

// The table of eighteen kernels, indexed by group * 6 + extra bytes / 4.
extern const TransformVerticesKernel kTransformVerticesKernels[kTransformVerticesKernelCount];
// The kernel of a group and an extra-run size (0, 4, ..., 20); null for other values.
TransformVerticesKernel GetTransformVerticesKernel(int group, int extraBytes);

// ---- Sprite kernels ----
//
// Source: 20 bytes per vertex, position (3 floats) then uv (2 floats). Output: position
// (12 bytes); variants 2 and 3 the normal = -(third column of the matrix); the colour
// (4 bytes); uv (8 bytes); variant 3 the tangent = (first column xyz, -1).
using TransformSpriteKernel = void (*)(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                       uint8_t* destination, uint32_t color);
inline constexpr size_t kSpriteSourceStride = 20;
void TransformSpriteVertices1(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color);
void TransformSpriteVertices2(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color);
void TransformSpriteVertices3(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color);
// Bytes of one output vertex of a variant (1, 2 or 3): 24, 36 or 52.
constexpr size_t GetSpriteOutputStride(int variant)
{
    return variant == 3 ? 52 : variant == 2 ? 36 : 24;
}

// ---- Skinning kernels ----
//
// Source vertices are tightly packed: position (3 floats), then with normals the normal
// (3 floats), then with tangents the tangent (4 floats): 12, 24 or 40 bytes. The output
// has the source's layout. The vertex count is (sourceEnd - source) / stride. Weights
// are used as they are (not normalised); the tangent's w is copied. Bone indices must
// lie inside the bone array: the kernels do not check them.
struct BoneInfluence1
{
    int32_t index;
};
struct BoneInfluence2
{
    float weight[2];
    int32_t index[2];
};
struct BoneInfluence4
{
    float weight[4];
    int32_t index[4];
};
static_assert(sizeof(BoneInfluence1) == 4 && sizeof(BoneInfluence2) == 16 && sizeof(BoneInfluence4) == 32);

using SkinningKernel = void (*)(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd,
                                const void* influences, uint8_t* destination);

void SkinPositions1Bone(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormals1Bone(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormalsTangents1Bone(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositions2Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormals2Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormalsTangents2Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositions4Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormals4Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinPositionsNormalsTangents4Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);

// The kernel for a bones-per-vertex count (1, 2 or 4) and the channels present; null for
// other bone counts and for tangents without normals.
SkinningKernel GetSkinningKernel(int bonesPerVertex, bool normals, bool tangents);
// Bytes of one skinning vertex: 12, 24 or 40.
constexpr size_t GetSkinningVertexStride(bool normals, bool tangents)
{
    return normals ? (tangents ? 40 : 24) : 12;
}
