/*
 * Checks the transform, sprite, skinning and matrix kernels against plain scalar loops. The
 * randomised vertex tests fill heap blocks of the exact size, run a kernel, rebuild the expected
 * output with the Ref functions and compare the two with memcmp. Rounding depends on the order of
 * the additions, so a kernel has to sum its products in the references' order to pass. Two further
 * tests use values worked out by hand for blend weights and translation. The generators have fixed
 * seeds, which makes a failure repeatable.
 */
#include "runtime/core/math/VectorKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// ---- scalar reference: the plain loops, summing column 0 first ----

void RefPoint(const float* m, const float* p, float* out)
{
    // Matrices are column-major: m[4 + r] is row r of column 1, and elements 12 to 14 hold the
    // translation. The fourth row is not read and nothing is divided by w. `out` must not overlap
    // `p`, which is read again for each row.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// Leaves out the translation column, so a direction turns and scales but does not move. The result
// is not brought back to unit length.
void RefDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

// Column j of the product is `a` applied to column j of `b`, so for column vectors `b` acts first.
// `out` must not overlap either input.
void RefMultiply(const float* a, const float* b, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[4 * j + i] = a[i] * b[4 * j + 0] + a[4 + i] * b[4 * j + 1] + a[8 + i] * b[4 * j + 2] +
                             a[12 + i] * b[4 * j + 3];
}

void RefBlend(const Matrix4x4f* bones, int boneCount, const float* weights, const int32_t* indices, float* s)
{
    // A single bone is copied bit for bit and its weight is never read.
    if (boneCount == 1)
    {
        std::memcpy(s, bones[indices[0]].m_Data, 64);
        return;
    }
    for (int e = 0; e < 16; ++e)
    {
        // Starts from the first product rather than from 0, because 0 + -0 gives +0 and the byte
        // comparison would see the lost sign. The sum is not divided by the total weight.
        float sum = bones[indices[0]].m_Data[e] * weights[0];
        for (int k = 1; k < boneCount; ++k)
            sum = sum + bones[indices[k]].m_Data[e] * weights[k];
        s[e] = sum;
    }
}

// Values are finite and lie between -scale and scale. Each draw advances the caller's generator,
// so adding or reordering draws changes the data of the cases after it.
std::vector<float> RandomFloats(size_t count, std::mt19937& random, float scale = 4.0f)
{
    std::uniform_real_distribution<float> dist(-scale, scale);
    std::vector<float> v(count);
    for (auto& f : v)
        f = dist(random);
    return v;
}

// All 16 elements are random, the fourth row included, so a vertex kernel that let that row into
// its result would differ from the reference.
Matrix4x4f RandomMatrix(std::mt19937& random)
{
    Matrix4x4f m;
    std::vector<float> v = RandomFloats(16, random, 3.0f);
    std::memcpy(m.m_Data, v.data(), 64);
    return m;
}

// A heap block of exactly `size` bytes (so that AddressSanitizer sees any access past it).
std::unique_ptr<uint8_t[]> Exact(size_t size)
{
    // The bytes start uninitialised, so the caller has to fill an input block before a kernel
    // reads it.
    return std::unique_ptr<uint8_t[]>(new uint8_t[size == 0 ? 1 : size]);
}

const int kCounts[] = {1, 2, 7};

// Group 0 transforms a position, group 1 adds a normal and group 2 a normal and a tangent. Each is
// run with every extra size that is a multiple of 4 up to the maximum.
TEST(VectorKernels, TransformKernelsEqualTheScalarReference)
{
    std::mt19937 random(7);
    for (int group = 0; group < 3; ++group)
        for (int extra = 0; extra <= kMaxTransformExtraBytes; extra += 4)
            for (int count : kCounts)
            {
                SCOPED_TRACE(testing::Message() << "group " << group << " extra " << extra << " count " << count);
                // Source: position, normal (groups 1, 2), 4 unrelated bytes, the extra run, the tangent.
                const size_t normalBytes = group >= 1 ? 12 : 0;
                // For group 2 with 8 extra bytes, the extra run starts at 12 + 12 + 4 = 28, the
                // tangent at 36, and the stride is 52. Every part is a multiple of 4, so the
                // stride is a whole number of floats.
                const size_t extraOffset = 12 + normalBytes + 4;
                const size_t tangentOffset = extraOffset + extra;
                const size_t stride = tangentOffset + (group == 2 ? 16 : 0);
                std::vector<float> floats = RandomFloats(stride / 4 * count, random);
                auto source = Exact(stride * count);
                std::memcpy(source.get(), floats.data(), stride * count);
                // The extra run holds arbitrary bytes (it is copied, not computed).
                for (int v = 0; v < count; ++v)
                    for (int b = 0; b < extra; ++b)
                        source[v * stride + extraOffset + b] = static_cast<uint8_t>(random());
                const Matrix4x4f m = RandomMatrix(random);

                // The 4 unrelated bytes are dropped on output: the 52-byte vertex of group 2 with
                // 8 extra bytes becomes 12 + 12 + 8 + 16 = 48.
                const size_t outStride = 12 + normalBytes + extra + (group == 2 ? 16 : 0);
                auto out = Exact(outStride * count);
                // The extra and tangent pointers address the first vertex. Without a tangent,
                // tangentOffset equals the stride, so for a count of 1 that pointer is the end of
                // the block and must not be read through.
                GetTransformVerticesKernel(group, extra)(source.get(), source.get() + stride * count,
                                                         source.get() + extraOffset, m, out.get(), stride,
                                                         source.get() + tangentOffset);

                std::vector<uint8_t> expected(outStride * count);
                for (int v = 0; v < count; ++v)
                {
                    const uint8_t* s = source.get() + v * stride;
                    uint8_t* o = expected.data() + v * outStride;
                    // in[3] is filled only by the 16-byte tangent copy; the 12-byte copies leave
                    // it unset, and the reference functions do not read it.
                    float in[4], result[3];
                    std::memcpy(in, s, 12);
                    RefPoint(m.m_Data, in, result);
                    std::memcpy(o, result, 12);
                    o += 12;
                    if (group >= 1)
                    {
                        std::memcpy(in, s + 12, 12);
                        RefDirection(m.m_Data, in, result);
                        std::memcpy(o, result, 12);
                        o += 12;
                    }
                    std::memcpy(o, s + extraOffset, extra);
                    o += extra;
                    if (group == 2)
                    {
                        std::memcpy(in, s + tangentOffset, 16);
                        RefDirection(m.m_Data, in, result);
                        std::memcpy(o, result, 12);
                        // The tangent's w passes through untransformed.
                        std::memcpy(o + 12, &in[3], 4);
                    }
                }
                // A byte comparison is stricter than float equality: it tells 0 from -0 and also
                // covers the copied extra bytes.
                EXPECT_EQ(0, std::memcmp(expected.data(), out.get(), expected.size()));
            }
    // Combinations without a kernel give null: 24 extra bytes, a group past the last one, and an
    // extra size that is not a multiple of 4.
    EXPECT_EQ(GetTransformVerticesKernel(0, 24), nullptr);
    EXPECT_EQ(GetTransformVerticesKernel(3, 0), nullptr);
    EXPECT_EQ(GetTransformVerticesKernel(1, 6), nullptr);
}

// A source vertex is 20 bytes: three position floats and two more that are copied. Variant 1 adds
// the colour, variant 2 also a normal, and variant 3 also a tangent.
TEST(VectorKernels, SpriteKernelsEqualTheScalarReference)
{
    const TransformSpriteKernel kernels[3] = {&TransformSpriteVertices1, &TransformSpriteVertices2,
                                              &TransformSpriteVertices3};
    std::mt19937 random(11);
    for (int variant = 1; variant <= 3; ++variant)
        for (int count : kCounts)
        {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " count " << count);
            std::vector<float> floats = RandomFloats(5 * count, random);
            auto source = Exact(20 * count);
            std::memcpy(source.get(), floats.data(), 20 * count);
            const Matrix4x4f m = RandomMatrix(random);
            // Four different bytes, so a kernel that reordered them would fail the comparison.
            const uint32_t color = 0x80402010u;
            const size_t outStride = GetSpriteOutputStride(variant);
            auto out = Exact(outStride * count);
            kernels[variant - 1](source.get(), source.get() + 20 * count, m, out.get(), color);

            // The reference fills 24, 36 or 52 bytes per vertex for variants 1, 2 and 3, and the
            // output stride has to agree with that.
            std::vector<uint8_t> expected(outStride * count);
            for (int v = 0; v < count; ++v)
            {
                const float* s = floats.data() + 5 * v;
                uint8_t* o = expected.data() + v * outStride;
                float p[3];
                RefPoint(m.m_Data, s, p);
                std::memcpy(o, p, 12);
                o += 12;
                if (variant >= 2)
                {
                    // The normal is the negated third column, which is where the matrix takes the
                    // direction (0, 0, -1). It is the same for each vertex and keeps the matrix's
                    // scale.
                    const float n[3] = {-m.m_Data[8], -m.m_Data[9], -m.m_Data[10]};
                    std::memcpy(o, n, 12);
                    o += 12;
                }
                std::memcpy(o, &color, 4);
                std::memcpy(o + 4, s + 3, 8);
                o += 12;
                if (variant == 3)
                {
                    // The tangent is the first column, the image of (1, 0, 0), with a fixed w of
                    // -1.
                    const float t[4] = {m.m_Data[0], m.m_Data[1], m.m_Data[2], -1.0f};
                    std::memcpy(o, t, 16);
                }
            }
            EXPECT_EQ(0, std::memcmp(expected.data(), out.get(), expected.size()));
        }
}

// Tangents require normals, since ReferenceSkin reads the tangent at the fixed offset 24, behind
// the position and the normal.
struct SkinCase
{
    int bones;
    bool normals;
    bool tangents;
};

// Blends the bone matrices first and then applies the one blended matrix to each channel.
// Transforming by each bone and blending the results would round differently. Input and output
// vertices share one layout.
void ReferenceSkin(const Matrix4x4f* bones, const SkinCase& c, const uint8_t* source, const uint8_t* influences,
                   int count, uint8_t* out)
{
    const size_t stride = GetSkinningVertexStride(c.normals, c.tangents);
    // One bone is a bare 4-byte index. Two or four bones store all the weights, then all the
    // indices: 2 * 4 + 2 * 4 = 16 bytes, or 32 for four.
    const size_t influenceSize = c.bones == 1 ? 4 : c.bones == 2 ? 16 : 32;
    for (int v = 0; v < count; ++v)
    {
        float weights[4] = {1, 0, 0, 0};
        int32_t indices[4] = {};
        const uint8_t* inf = influences + v * influenceSize;
        if (c.bones == 1)
            std::memcpy(indices, inf, 4);
        else
        {
            std::memcpy(weights, inf, 4 * c.bones);
            std::memcpy(indices, inf + 4 * c.bones, 4 * c.bones);
        }
        float s[16];
        RefBlend(bones, c.bones, weights, indices, s);
        float in[4], result[3];
        const uint8_t* src = source + v * stride;
        uint8_t* dst = out + v * stride;
        std::memcpy(in, src, 12);
        RefPoint(s, in, result);
        std::memcpy(dst, result, 12);
        if (c.normals)
        {
            std::memcpy(in, src + 12, 12);
            RefDirection(s, in, result);
            std::memcpy(dst + 12, result, 12);
        }
        if (c.tangents)
        {
            std::memcpy(in, src + 24, 16);
            RefDirection(s, in, result);
            std::memcpy(dst + 24, result, 12);
            std::memcpy(dst + 36, &in[3], 4);
        }
    }
}

// Writes the influence layout that ReferenceSkin reads. Weights are drawn independently and do not
// add up to 1, and a vertex may name the same bone twice; indices stay below boneCount.
std::vector<uint8_t> RandomInfluences(int bones, int count, int boneCount, std::mt19937& random)
{
    std::vector<uint8_t> bytes;
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (int v = 0; v < count; ++v)
    {
        float w[4];
        int32_t idx[4];
        for (int k = 0; k < bones; ++k)
        {
            w[k] = weight(random);
            idx[k] = static_cast<int32_t>(random() % boneCount);
        }
        if (bones > 1)
            bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(w), reinterpret_cast<uint8_t*>(w + bones));
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(idx), reinterpret_cast<uint8_t*>(idx + bones));
    }
    return bytes;
}

TEST(VectorKernels, SkinningKernelsEqualTheScalarReference)
{
    std::mt19937 random(3);
    alignas(16) Matrix4x4f bones[5];
    for (auto& b : bones)
        b = RandomMatrix(random);
    for (int bonesPerVertex : {1, 2, 4})
        for (int channels = 0; channels < 3; ++channels)
            for (int count : kCounts)
            {
                // Channels 0, 1 and 2 mean positions, then normals added, then tangents added, so
                // tangents without normals are not asked for in this loop.
                const SkinCase c{bonesPerVertex, channels >= 1, channels == 2};
                SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, channels " << channels << ", count "
                                                << count);
                const size_t stride = GetSkinningVertexStride(c.normals, c.tangents);
                std::vector<float> floats = RandomFloats(stride / 4 * count, random);
                auto source = Exact(stride * count);
                std::memcpy(source.get(), floats.data(), stride * count);
                std::vector<uint8_t> influenceBytes = RandomInfluences(bonesPerVertex, count, 5, random);
                auto influences = Exact(influenceBytes.size());
                std::memcpy(influences.get(), influenceBytes.data(), influenceBytes.size());
                auto out = Exact(stride * count);
                SkinningKernel kernel = GetSkinningKernel(bonesPerVertex, c.normals, c.tangents);
                // Ends the test here rather than calling through a null pointer.
                ASSERT_NE(kernel, nullptr);
                kernel(bones, source.get(), source.get() + stride * count, influences.get(), out.get());
                std::vector<uint8_t> expected(stride * count);
                ReferenceSkin(bones, c, source.get(), influences.get(), count, expected.data());
                EXPECT_EQ(0, std::memcmp(expected.data(), out.get(), expected.size()));
            }
    // There is no kernel for three bones, nor for tangents without normals.
    EXPECT_EQ(GetSkinningKernel(3, true, false), nullptr);
    EXPECT_EQ(GetSkinningKernel(2, false, true), nullptr);
}

TEST(VectorKernels, TwoBoneWeightsBlendElementWiseWithoutNormalising)
{
    alignas(16) Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(4, 0, 0));
    bones[1].SetTranslate(Vector3f(0, 8, 0));
    const float position[3] = {0, 0, 0};
    struct
    {
        // The first case gives x = 4 * 0.25 = 1 and y = 8 * 0.75 = 6. In the second the weights
        // add up to 1.5 and x = 4 * 0.75 = 3 is not divided by that. These values are exact in
        // binary, so the results can be compared with ==.
        float w0, w1;
        float x, y, wScale;
    } cases[] = {{0.25f, 0.75f, 1.0f, 6.0f, 1.0f}, {0.75f, 0.75f, 3.0f, 6.0f, 1.5f}};
    for (const auto& c : cases)
    {
        BoneInfluence2 influence{{c.w0, c.w1}, {0, 1}};
        float out[3];
        SkinPositions2Bones(bones, reinterpret_cast<const uint8_t*>(position),
                            reinterpret_cast<const uint8_t*>(position) + 12, &influence,
                            reinterpret_cast<uint8_t*>(out));
        EXPECT_EQ(out[0], c.x);
        EXPECT_EQ(out[1], c.y);
        EXPECT_EQ(out[2], 0.0f);
        // Weights summing to 1.5 scale the linear part too.
        const float one[3] = {1, 0, 0};
        SkinPositions2Bones(bones, reinterpret_cast<const uint8_t*>(one), reinterpret_cast<const uint8_t*>(one) + 12,
                            &influence, reinterpret_cast<uint8_t*>(out));
        // In the second case x is 3 + 1 * 1.5 = 4.5.
        EXPECT_EQ(out[0], c.x + c.wScale);
    }
}

TEST(VectorKernels, TranslationMovesPositionsButNotNormalsOrTangents)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 20, 30));
    const float vertex[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    float out[10];
    // With no extra bytes the extra pointer may be null. The stride is 40 bytes, and the tangent
    // starts at float 6, which is byte 24.
    GetTransformVerticesKernel(kTransformPositionsNormalsTangents, 0)(
        reinterpret_cast<const uint8_t*>(vertex), reinterpret_cast<const uint8_t*>(vertex) + 40, nullptr, m,
        reinterpret_cast<uint8_t*>(out), 40, reinterpret_cast<const uint8_t*>(vertex + 6));
    // Only the position moves: 1 + 10, 2 + 20, 3 + 30.
    const float expected[10] = {11, 22, 33, 0, 1, 0, 1, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // The same in skinning: the tangent's w (-1 here) is copied.
    alignas(16) Matrix4x4f bone = m;
    BoneInfluence1 influence{0};
    SkinPositionsNormalsTangents1Bone(&bone, reinterpret_cast<const uint8_t*>(vertex),
                                      reinterpret_cast<const uint8_t*>(vertex) + 40, &influence,
                                      reinterpret_cast<uint8_t*>(out));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(VectorKernels, MatrixKernels)
{
    std::mt19937 random(5);
    constexpr int kCount = 7;
    Matrix4x4f a[kCount], b[kCount], out[kCount], withBase[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        a[i] = RandomMatrix(random);
        b[i] = RandomMatrix(random);
    }
    MultiplyMatrixArray4x4(a, b, out, kCount);
    for (int i = 0; i < kCount; ++i)
    {
        float expected[16];
        RefMultiply(a[i].m_Data, b[i].m_Data, expected);
        EXPECT_EQ(0, std::memcmp(expected, out[i].m_Data, 64)) << i;
        Matrix4x4f single;
        // The single product must match the array version bit for bit, not just closely.
        MultiplyMatrices4x4(&a[i], &b[i], &single);
        EXPECT_EQ(0, std::memcmp(single.m_Data, out[i].m_Data, 64)) << i;
    }
    // With the identity as base the result is the plain array's.
    const Matrix4x4f identity = Matrix4x4f::Identity();
    // Multiplying by 1 and adding zero products does not round, so even the byte comparison holds.
    MultiplyMatrixArrayWithBase4x4(&identity, a, b, withBase, kCount);
    EXPECT_EQ(0, std::memcmp(out, withBase, sizeof(out)));
    // With another base: (base * a) * b.
    const Matrix4x4f base = RandomMatrix(random);
    // The grouping matters: base * (a * b) is equal in exact arithmetic but rounds differently.
    MultiplyMatrixArrayWithBase4x4(&base, a, b, withBase, kCount);
    for (int i = 0; i < kCount; ++i)
    {
        float ba[16], expected[16];
        RefMultiply(base.m_Data, a[i].m_Data, ba);
        RefMultiply(ba, b[i].m_Data, expected);
        EXPECT_EQ(0, std::memcmp(expected, withBase[i].m_Data, 64)) << i;
    }
    // Count 0 writes nothing.
    Matrix4x4f untouched = base;
    // `untouched` starts as a copy of `base`, so any write to it would show in the comparison.
    MultiplyMatrixArray4x4(a, b, &untouched, 0);
    MultiplyMatrixArrayWithBase4x4(&base, a, b, &untouched, 0);
    EXPECT_EQ(0, std::memcmp(untouched.m_Data, base.m_Data, 64));

    Matrix4x4f transposed;
    TransposeMatrix4x4(&a[0], &transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed.Get(r, c), a[0].Get(c, r));
}
} // namespace
