/*
 * Transforms packed vertex bytes and matrices through a small four-lane layer, V4, which has an
 * SSE2 form and a plain scalar form with the same function names. Everything below that layer is
 * written once: matrices are loaded as four columns, and points, directions and matrix products
 * are sums of columns times splatted scalars. Templates turn the vertex layout into compile-time
 * constants, so the loops carry no per-vertex layout tests. Named wrappers and tables then expose
 * the instantiations as function pointers, which the two Get functions select from the layout a
 * caller asks for.
 */
#include "runtime/core/math/VectorKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Four single-precision lanes; lane i of a matrix column is row i. Every operation is
// lane-wise, so each lane computes exactly what the scalar code computes for its row.
#if defined(__SSE2__)
using V4 = __m128;
// The unaligned load lets matrix data sit at any float address; an aligned load would fault on one
// that is not a multiple of 16.
inline V4 Load4(const float* p)
{
    return _mm_loadu_ps(p);
}
inline V4 Splat(float v)
{
    return _mm_set1_ps(v);
}
inline V4 Mul(V4 a, V4 b)
{
    return _mm_mul_ps(a, b);
}
inline V4 Add(V4 a, V4 b)
{
    return _mm_add_ps(a, b);
}
inline void Store4(float* p, V4 v)
{
    _mm_storeu_ps(p, v);
}
// Writes lanes 0-2 only (12 bytes).
inline void Store3(void* p, V4 v)
{
    // Lanes 0 and 1 go out as 8 bytes; movehl then brings lane 2 down to lane 0 for the last 4. A
    // full 16-byte store would run into whatever follows the three floats.
    _mm_storel_pi(static_cast<__m64*>(p), v);
    _mm_store_ss(static_cast<float*>(p) + 2, _mm_movehl_ps(v, v));
}
// Reads 16 bytes whatever the caller needs, so it is used where the vertex or weight array is
// known to extend that far.
inline V4 LoadU(const void* p)
{
    return _mm_loadu_ps(static_cast<const float*>(p));
}
inline void StoreU(void* p, V4 v)
{
    _mm_storeu_ps(static_cast<float*>(p), v);
}
// The lane is a template parameter because the shuffle instruction takes its selector as a
// compile-time constant.
template <int Lane>
inline V4 SplatLane(V4 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}
#else
struct V4
{
    float v[4];
};
inline V4 Load4(const float* p)
{
    return {{p[0], p[1], p[2], p[3]}};
}
inline V4 Splat(float s)
{
    return {{s, s, s, s}};
}
inline V4 Mul(V4 a, V4 b)
{
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline V4 Add(V4 a, V4 b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline void Store4(float* p, V4 v)
{
    std::memcpy(p, v.v, 16);
}
inline void Store3(void* p, V4 v)
{
    std::memcpy(p, v.v, 12);
}
inline V4 LoadU(const void* p)
{
    V4 v;
    std::memcpy(v.v, p, 16);
    return v;
}
inline void StoreU(void* p, V4 v)
{
    std::memcpy(p, v.v, 16);
}
template <int Lane>
inline V4 SplatLane(V4 v)
{
    return Splat(v.v[Lane]);
}
#endif

// A matrix held by value as four columns. Once it is loaded, writing to the memory it came from no
// longer affects the calculation.
struct Columns
{
    V4 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return {Load4(m), Load4(m + 4), Load4(m + 8), Load4(m + 12)};
}

// Copying the bytes avoids any alignment or aliasing assumption about a float that lies inside a
// byte buffer.
inline float ReadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reads exactly 12 bytes, so it also suits a position at the very end of a buffer. Lane 3 holds
// the fourth-row result, which is not used for a perspective divide; the callers store three
// lanes. With a pure translation of (10, 0, 0), the point (1, 2, 3) becomes (11, 2, 3).
inline V4 TransformPoint(const Columns& m, const uint8_t* p)
{
    V4 r = Mul(m.c0, Splat(ReadFloat(p)));
    r = Add(r, Mul(m.c1, Splat(ReadFloat(p + 4))));
    r = Add(r, Mul(m.c2, Splat(ReadFloat(p + 8))));
    return Add(r, m.c3);
}

// Column 3 is left out because a translation must not change a direction.
inline V4 TransformDirection(const Columns& m, const uint8_t* p)
{
    V4 r = Mul(m.c0, Splat(ReadFloat(p)));
    r = Add(r, Mul(m.c1, Splat(ReadFloat(p + 4))));
    return Add(r, Mul(m.c2, Splat(ReadFloat(p + 8))));
}

// The same with x, y, z in lanes First .. First + 2 of a loaded vector.
template <int First>
inline V4 TransformPointLanes(const Columns& m, V4 v)
{
    // First can be 0 or 1 only, as the three components have to fit into four lanes.
    V4 r = Mul(m.c0, SplatLane<First>(v));
    r = Add(r, Mul(m.c1, SplatLane<First + 1>(v)));
    r = Add(r, Mul(m.c2, SplatLane<First + 2>(v)));
    return Add(r, m.c3);
}

// First = 1 serves a load that begins one float before the direction.
template <int First>
inline V4 TransformDirectionLanes(const Columns& m, V4 v)
{
    V4 r = Mul(m.c0, SplatLane<First>(v));
    r = Add(r, Mul(m.c1, SplatLane<First + 1>(v)));
    return Add(r, Mul(m.c2, SplatLane<First + 2>(v)));
}

// out column j = a c0 * b(0, j) + a c1 * b(1, j) + a c2 * b(2, j) + a c3 * b(3, j).
inline void Multiply(const Columns& a, const float* b, float* out)
{
    // Each column of b is read completely before the same column of out is written, and a is
    // already held by value, so out may be the very matrix that b or a came from.
    for (int j = 0; j < 4; ++j)
    {
        V4 sum = Mul(a.c0, Splat(b[4 * j + 0]));
        sum = Add(sum, Mul(a.c1, Splat(b[4 * j + 1])));
        sum = Add(sum, Mul(a.c2, Splat(b[4 * j + 2])));
        sum = Add(sum, Mul(a.c3, Splat(b[4 * j + 3])));
        Store4(out + 4 * j, sum);
    }
}

// ---- vertex transform ----

template <int Group, int Extra>
void TransformVerticesImpl(const uint8_t* source, const uint8_t* sourceEnd, const uint8_t* sourceExtra,
                           const Matrix4x4f& matrix, uint8_t* destination, size_t stride,
                           const uint8_t* sourceTangent)
{
    // The vertex count below divides by the stride, and an integer division by zero is undefined.
    if (stride == 0)
        return;
    const Columns m = LoadColumns(matrix.m_Data);
    // The division drops a trailing partial vertex: 100 bytes at a stride of 32 give 3 vertices.
    const size_t count = static_cast<size_t>(sourceEnd - source) / stride;
    for (size_t i = 0; i < count; ++i)
    {
        Store3(destination, TransformPoint(m, source));
        destination += 12;
        if constexpr (Group >= 1)
        {
            Store3(destination, TransformDirection(m, source + 12));
            destination += 12;
        }
        if constexpr (Extra > 0)
        {
            // sourceExtra is read and advanced only when Extra is above 0, and sourceTangent only
            // in group 2, so the other layouts never touch those pointers. The output grows by the
            // sum of the parts: group 2 with 12 extra bytes writes 12 + 12 + 12 + 16 = 52 bytes
            // per vertex.
            std::memcpy(destination, sourceExtra, Extra);
            destination += Extra;
            sourceExtra += stride;
        }
        if constexpr (Group == 2)
        {
            Store3(destination, TransformDirection(m, sourceTangent));
            // The tangent's w is not a direction component, so it bypasses the matrix and is
            // copied as bytes.
            std::memcpy(destination + 12, sourceTangent + 12, 4);
            destination += 16;
            sourceTangent += stride;
        }
        source += stride;
    }
}

// ---- sprites ----

template <int Variant>
void TransformSpriteImpl(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                         uint8_t* destination, uint32_t color)
{
    const Columns m = LoadColumns(matrix.m_Data);
    const float* c = matrix.m_Data;
    // Normal and tangent are the same for the whole sprite, so they are taken from the matrix
    // once: the images of (0, 0, -1) and (1, 0, 0). They keep the matrix's scale. The identity
    // gives the normal (0, 0, -1) and the tangent (1, 0, 0, -1).
    const float normal[3] = {-c[8], -c[9], -c[10]};
    const float tangent[4] = {c[0], c[1], c[2], -1.0f};
    const size_t count = static_cast<size_t>(sourceEnd - source) / kSpriteSourceStride;
    for (size_t i = 0; i < count; ++i)
    {
        Store3(destination, TransformPoint(m, source));
        destination += 12;
        // The parts written per vertex must add up to GetSpriteOutputStride: 12 + 12 = 24 for
        // variant 1, 12 more for the normal, and 16 more for the tangent, giving 52.
        if constexpr (Variant >= 2)
        {
            std::memcpy(destination, normal, 12);
            destination += 12;
        }
        std::memcpy(destination, &color, 4);
        std::memcpy(destination + 4, source + 12, 8);
        destination += 12;
        if constexpr (Variant == 3)
        {
            std::memcpy(destination, tangent, 16);
            destination += 16;
        }
        source += kSpriteSourceStride;
    }
}

// ---- skinning ----

inline Columns BlendBones(const Matrix4x4f* bones, const BoneInfluence1& influence)
{
    // One influence has no weight, so the bone's matrix is used unchanged.
    return LoadColumns(bones[influence.index].m_Data);
}

// Blending the matrices first means the position, normal and tangent of a vertex share one blended
// matrix. With weights 0.75 and 0.25 and bones that translate x by 4 and 8, the blend translates
// by 3 + 2 = 5. Weights that do not sum to 1 scale the result.
inline Columns BlendBones(const Matrix4x4f* bones, const BoneInfluence2& influence)
{
    const float* a = bones[influence.index[0]].m_Data;
    const float* b = bones[influence.index[1]].m_Data;
    const V4 w0 = Splat(influence.weight[0]);
    const V4 w1 = Splat(influence.weight[1]);
    Columns s;
    s.c0 = Add(Mul(Load4(a + 0), w0), Mul(Load4(b + 0), w1));
    s.c1 = Add(Mul(Load4(a + 4), w0), Mul(Load4(b + 4), w1));
    s.c2 = Add(Mul(Load4(a + 8), w0), Mul(Load4(b + 8), w1));
    s.c3 = Add(Mul(Load4(a + 12), w0), Mul(Load4(b + 12), w1));
    return s;
}

inline Columns BlendBones(const Matrix4x4f* bones, const BoneInfluence4& influence)
{
    // All four matrices are read even where a weight is 0, so unused influence slots still need an
    // index inside the bone array.
    const float* m[4] = {bones[influence.index[0]].m_Data, bones[influence.index[1]].m_Data,
                         bones[influence.index[2]].m_Data, bones[influence.index[3]].m_Data};
    const V4 weights = LoadU(influence.weight);
    const V4 w[4] = {SplatLane<0>(weights), SplatLane<1>(weights), SplatLane<2>(weights), SplatLane<3>(weights)};
    V4 col[4];
    for (int c = 0; c < 4; ++c)
    {
        // The terms are added in influence order. Floating-point addition is not associative, so
        // another grouping could change the last bits of the result.
        V4 sum = Mul(Load4(m[0] + 4 * c), w[0]);
        sum = Add(sum, Mul(Load4(m[1] + 4 * c), w[1]));
        sum = Add(sum, Mul(Load4(m[2] + 4 * c), w[2]));
        sum = Add(sum, Mul(Load4(m[3] + 4 * c), w[3]));
        col[c] = sum;
    }
    return {col[0], col[1], col[2], col[3]};
}

// Influence i belongs to vertex i, so the influence array needs at least as many entries as there
// are vertices, each of the type Influence. The two flags fix both the stride and the branch taken
// below.
template <class Influence, bool Normals, bool Tangents>
void SkinImpl(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
              uint8_t* destination)
{
    constexpr size_t stride = GetSkinningVertexStride(Normals, Tangents);
    const auto* influence = static_cast<const Influence*>(influences);
    const size_t count = static_cast<size_t>(sourceEnd - source) / stride;
    for (size_t i = 0; i < count; ++i)
    {
        const Columns s = BlendBones(bones, influence[i]);
        if constexpr (Tangents)
        {
            // 40-byte vertices: every 16-byte load and store stays inside the vertex;
            // each store's fourth lane is overwritten by the next, the tangent's by its w.
            const V4 p = LoadU(source), n = LoadU(source + 12), t = LoadU(source + 24);
            StoreU(destination, TransformPointLanes<0>(s, p));
            StoreU(destination + 12, TransformDirectionLanes<0>(s, n));
            StoreU(destination + 24, TransformDirectionLanes<0>(s, t));
            // This copy has to follow the tangent store, which also covers bytes 36 to 39. The
            // destination must therefore be a separate buffer: in place, that store would replace
            // the source's w before it is read.
            std::memcpy(destination + 36, source + 36, 4);
        }
        else if constexpr (Normals)
        {
            // 24-byte vertices: the normal is read from lanes 1-3 of the load at 8.
            const V4 p = LoadU(source), n = LoadU(source + 8);
            // A load at 12 would reach byte 28, past the end of the last vertex; the one at 8 ends
            // at 24, and its lane 0 is the position's z. The position's store spills into bytes 12
            // to 15, so the normal has to be stored after it.
            StoreU(destination, TransformPointLanes<0>(s, p));
            Store3(destination + 12, TransformDirectionLanes<1>(s, n));
        }
        else
            Store3(destination, TransformPoint(s, source));
        source += stride;
        destination += stride;
    }
}
} // namespace

// The two matrices must be distinct because elements are copied one way, not swapped: in place,
// d[4] = s[1] would overwrite s[4] before it is copied to d[1].
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    const float* s = source->m_Data;
    float* d = destination->m_Data;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d[c * 4 + r] = s[r * 4 + c];
}

// Each product is finished before the next begins, so out may be the same array as a or b. Arrays
// that overlap at an offset would overwrite inputs still to be read.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Multiply(LoadColumns(a[i].m_Data), b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    const Columns baseColumns = LoadColumns(base->m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        // The intermediate product stays in a local array; writing it to out[i] would destroy b[i]
        // when out and b are the same array.
        alignas(16) float product[16];
        Multiply(baseColumns, a[i].m_Data, product);
        Multiply(LoadColumns(product), b[i].m_Data, out[i].m_Data);
    }
}

// The order is part of the lookup: six extra sizes in steps of 4 bytes for each group, with the
// groups one after another.
const TransformVerticesKernel kTransformVerticesKernels[kTransformVerticesKernelCount] = {
    &TransformVerticesImpl<0, 0>,  &TransformVerticesImpl<0, 4>,  &TransformVerticesImpl<0, 8>,
    &TransformVerticesImpl<0, 12>, &TransformVerticesImpl<0, 16>, &TransformVerticesImpl<0, 20>,
    &TransformVerticesImpl<1, 0>,  &TransformVerticesImpl<1, 4>,  &TransformVerticesImpl<1, 8>,
    &TransformVerticesImpl<1, 12>, &TransformVerticesImpl<1, 16>, &TransformVerticesImpl<1, 20>,
    &TransformVerticesImpl<2, 0>,  &TransformVerticesImpl<2, 4>,  &TransformVerticesImpl<2, 8>,
    &TransformVerticesImpl<2, 12>, &TransformVerticesImpl<2, 16>, &TransformVerticesImpl<2, 20>,
};

TransformVerticesKernel GetTransformVerticesKernel(int group, int extraBytes)
{
    // These tests keep the index within 0 to 17. Without the multiple-of-4 test, 6 extra bytes
    // would round down and select the kernel that copies 4.
    if (group < 0 || group > 2 || extraBytes < 0 || extraBytes > kMaxTransformExtraBytes || extraBytes % 4 != 0)
        return nullptr;
    // Group 1 with 12 extra bytes gives 1 * 6 + 3 = 9, the entry TransformVerticesImpl<1, 12>.
    return kTransformVerticesKernels[group * 6 + extraBytes / 4];
}

// The three sprite functions give the template's variants ordinary names whose signature matches
// TransformSpriteKernel.
void TransformSpriteVertices1(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color)
{
    TransformSpriteImpl<1>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVertices2(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color)
{
    TransformSpriteImpl<2>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVertices3(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color)
{
    TransformSpriteImpl<3>(source, sourceEnd, matrix, destination, color);
}

// Each of these wrappers fixes the influence type behind the untyped pointer i, so the bone count
// in the name must match the array passed in; nothing checks it at run time.
void SkinPositions1Bone(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence1, false, false>(b, s, e, i, d);
}
void SkinPositionsNormals1Bone(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence1, true, false>(b, s, e, i, d);
}
void SkinPositionsNormalsTangents1Bone(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i,
                                       uint8_t* d)
{
    SkinImpl<BoneInfluence1, true, true>(b, s, e, i, d);
}
void SkinPositions2Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence2, false, false>(b, s, e, i, d);
}
void SkinPositionsNormals2Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence2, true, false>(b, s, e, i, d);
}
void SkinPositionsNormalsTangents2Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i,
                                        uint8_t* d)
{
    SkinImpl<BoneInfluence2, true, true>(b, s, e, i, d);
}
void SkinPositions4Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence4, false, false>(b, s, e, i, d);
}
void SkinPositionsNormals4Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)
{
    SkinImpl<BoneInfluence4, true, false>(b, s, e, i, d);
}
void SkinPositionsNormalsTangents4Bones(const Matrix4x4f* b, const uint8_t* s, const uint8_t* e, const void* i,
                                        uint8_t* d)
{
    SkinImpl<BoneInfluence4, true, true>(b, s, e, i, d);
}

SkinningKernel GetSkinningKernel(int bonesPerVertex, bool normals, bool tangents)
{
    // A vertex with tangents but no normals has no layout here: GetSkinningVertexStride would give
    // it 12 bytes, the size of a position alone.
    if (tangents && !normals)
        return nullptr;
    const int column = normals ? (tangents ? 2 : 1) : 0;
    static const SkinningKernel kTable[3][3] = {
        {&SkinPositions1Bone, &SkinPositionsNormals1Bone, &SkinPositionsNormalsTangents1Bone},
        {&SkinPositions2Bones, &SkinPositionsNormals2Bones, &SkinPositionsNormalsTangents2Bones},
        {&SkinPositions4Bones, &SkinPositionsNormals4Bones, &SkinPositionsNormalsTangents4Bones},
    };
    // Counts 1, 2 and 4 map to rows 0, 1 and 2, so the count itself cannot serve as the index.
    // Four bones with normals and no tangents give kTable[2][1], SkinPositionsNormals4Bones. A
    // count of 3 yields null, which callers have to test for.
    switch (bonesPerVertex)
    {
    case 1:
        return kTable[0][column];
    case 2:
        return kTable[1][column];
    case 4:
        return kTable[2][column];
    default:
        return nullptr;
    }
}
