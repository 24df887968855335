#pragma once
// Quaternion and xform arithmetic of the clip, pose and skeleton stages. Quaternions are
// (x, y, z, w); the Hamilton product a * b applies b first. Normalisation and
// reciprocals go through the estimate-and-refine helpers of Float4Math.h.
#include "runtime/animation/kinetra/Float4Math.h"

#include <cfloat>
#include <emmintrin.h>

namespace kinetra::math
{
inline float4 ToFloat4(__m128 v)
{
    float4 out;
    Store(out, v);
    return out;
}

// Lane by lane the scalar sums in the same order, w a + x a (...) + y a (...) + z a (...),
// with the subtracted products negated (x - y is x + -y), so the result is the same bits.
inline __m128 QuatMul(__m128 va, __m128 vb)
{
    const __m128 minusYW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u), 0));
    const __m128 minusZW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), 0, 0));
    const __m128 minusXW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, static_cast<int>(0x80000000u)));
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 3, 3, 3)), vb);
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(0, 1, 2, 3)));
    const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(1, 1, 1, 1)), _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(va, va, _MM_SHUFFLE(2, 2, 2, 2)), _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(t1, _mm_xor_ps(t2, minusYW)), _mm_xor_ps(t3, minusZW)),
                      _mm_xor_ps(t4, minusXW));
}
inline float4 QuatMul(const float4& a, const float4& b)
{
    return ToFloat4(QuatMul(Load(a), Load(b)));
}
inline __m128 QuatConj(__m128 q)
{
    return _mm_xor_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u),
                                                        static_cast<int>(0x80000000u))));
}
inline float4 QuatConj(const float4& q)
{
    return float4(-q.x, -q.y, -q.z, q.w);
}
inline float4 QuatNormalize(const float4& q)
{
    return ToFloat4(NormalizeQuaternion(Load(q)));
}
// QuatNormalize of four quaternions at once, each the same bits as alone: the four
// squared lengths summed in its order ((x x + y y) + (z z + w w)) in one register, so one
// square root and one division serve all four.
inline void QuatNormalize4(__m128& a, __m128& b, __m128& c, __m128& d)
{
    __m128 x = _mm_mul_ps(a, a), y = _mm_mul_ps(b, b), z = _mm_mul_ps(c, c), w = _mm_mul_ps(d, d);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 length2 = _mm_add_ps(_mm_add_ps(x, y), _mm_add_ps(z, w));
    const __m128 small = _mm_cmple_ps(length2, _mm_set1_ps(1e-30f));
    const __m128 r = ReciprocalSqrt(length2);
    const __m128 identity = _mm_set_ps(1, 0, 0, 0);
    auto scaled = [&](__m128 q, __m128 lane, __m128 tiny) {
        return _mm_or_ps(_mm_and_ps(tiny, identity), _mm_andnot_ps(tiny, _mm_mul_ps(q, lane)));
    };
    a = scaled(a, _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(small, small, _MM_SHUFFLE(0, 0, 0, 0)));
    b = scaled(b, _mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1)), _mm_shuffle_ps(small, small, _MM_SHUFFLE(1, 1, 1, 1)));
    c = scaled(c, _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2)), _mm_shuffle_ps(small, small, _MM_SHUFFLE(2, 2, 2, 2)));
    d = scaled(d, _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3)), _mm_shuffle_ps(small, small, _MM_SHUFFLE(3, 3, 3, 3)));
}
// normalize(x w, y w, z w, w of q): the rotation scaled toward the identity (not a slerp).
inline float4 QuatWeight(const float4& q, float w)
{
    return QuatNormalize(float4(q.x * w, q.y * w, q.z * w, q.w));
}

inline float4 Add(const float4& a, const float4& b)
{
    return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline float4 Sub(const float4& a, const float4& b)
{
    return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline float4 Mul(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
inline float4 Scale(const float4& a, float s)
{
    return float4(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x, 0).
inline __m128 Cross(__m128 a, __m128 b)
{
    const __m128 yzx = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2)));
    const __m128 zxy = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1)));
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(_mm_sub_ps(yzx, zxy), xyz);
}
inline float4 Cross(const float4& a, const float4& b)
{
    return ToFloat4(Cross(Load(a), Load(b)));
}

// The vector part of q * (v, 0) * conj(q) for a unit q; w is 0.
inline float4 Rotate(const float4& q, const float4& v)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 vq = Load(q), u = _mm_and_ps(vq, xyz), vv = Load(v);
    const __m128 t = _mm_mul_ps(Cross(u, vv), Splat(2.0f));
    const __m128 r = _mm_add_ps(_mm_add_ps(vv, _mm_mul_ps(t, _mm_shuffle_ps(vq, vq, _MM_SHUFFLE(3, 3, 3, 3)))), Cross(u, t));
    return ToFloat4(_mm_and_ps(r, xyz));
}

// 1 / v per lane, correctly rounded (1 / 0 is infinity): the hardware estimate differs
// between processors, and poses must come out the same on every machine.
inline float4 ReciprocalClamped(const float4& value)
{
    return ToFloat4(Reciprocal(Load(value)));
}

// v with w = 0, cleared by a mask: a store into the w lane would stall the next full load.
inline float4 WithoutW(const float4& v)
{
    return ToFloat4(_mm_and_ps(Load(v), _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))));
}

// a after b: t = a.t + rotate(a.q, a.s * b.t), q = normalize(a.q * b.q), s = a.s * b.s.
inline xform Compose(const xform& a, const xform& b)
{
    xform out;
    out.t = WithoutW(Add(a.t, Rotate(a.q, Mul(a.s, b.t))));
    out.q = QuatNormalize(QuatMul(a.q, b.q));
    out.s = Mul(a.s, b.s);
    return out;
}
// Four quaternions with one component per register (x, y, z, w rows, a bone a lane).
struct QuatRows
{
    __m128 x, y, z, w;
};

[[gnu::always_inline]] inline QuatRows Rows(__m128 a, __m128 b, __m128 c, __m128 d)
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
    return {a, b, c, d};
}

// QuatMul lane by lane, each sum in its order, so each lane has the bits QuatMul gives.
[[gnu::always_inline]] inline QuatRows RowsMul(const QuatRows& a, const QuatRows& b)
{
    auto m = [](__m128 u, __m128 v) { return _mm_mul_ps(u, v); };
    return {
        _mm_sub_ps(_mm_add_ps(_mm_add_ps(m(a.w, b.x), m(a.x, b.w)), m(a.y, b.z)), m(a.z, b.y)),
        _mm_add_ps(_mm_add_ps(_mm_sub_ps(m(a.w, b.y), m(a.x, b.z)), m(a.y, b.w)), m(a.z, b.x)),
        _mm_add_ps(_mm_sub_ps(_mm_add_ps(m(a.w, b.z), m(a.x, b.y)), m(a.y, b.x)), m(a.z, b.w)),
        _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(m(a.w, b.w), m(a.x, b.x)), m(a.y, b.y)), m(a.z, b.z)),
    };
}

// NormalizeQuaternion lane by lane (the squared length summed in Dot4's order).
[[gnu::always_inline]] inline QuatRows RowsNormalize(const QuatRows& q)
{
    const __m128 length2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.x, q.x), _mm_mul_ps(q.y, q.y)),
                                      _mm_add_ps(_mm_mul_ps(q.z, q.z), _mm_mul_ps(q.w, q.w)));
    const __m128 small = _mm_cmple_ps(length2, Splat(1e-30f));
    const __m128 r = ReciprocalSqrt(length2);
    auto pick = [&small](__m128 v, __m128 tiny) { return _mm_or_ps(_mm_and_ps(small, tiny), _mm_andnot_ps(small, v)); };
    return {pick(_mm_mul_ps(q.x, r), Zero()), pick(_mm_mul_ps(q.y, r), Zero()), pick(_mm_mul_ps(q.z, r), Zero()),
            pick(_mm_mul_ps(q.w, r), Splat(1.0f))};
}

// a after b without normalising the rotation product: from unit local rotations a chain's
// rotations stay within a few float steps of unit length over a skeleton's depth (their
// readers normalise what they keep).
[[gnu::always_inline]] inline xform ComposeUnnormalised(const xform& a, const xform& b)
{
    xform out;
    out.t = WithoutW(Add(a.t, Rotate(a.q, Mul(a.s, b.t))));
    out.q = QuatMul(a.q, b.q);
    out.s = Mul(a.s, b.s);
    return out;
}
// The child that composed after `parent` gives `global`.
inline xform Relative(const xform& parent, const xform& global)
{
    const float4 r = ReciprocalClamped(parent.s);
    xform out;
    out.t = WithoutW(Mul(Rotate(QuatConj(parent.q), Sub(global.t, parent.t)), r));
    out.q = QuatNormalize(QuatMul(QuatConj(parent.q), global.q));
    out.s = Mul(global.s, r);
    return out;
}
// The full inverse, with scale: {r * rotate(conj q, -t), conj q, r}, r = 1 / s.
inline xform Inverse(const xform& a)
{
    const float4 r = ReciprocalClamped(a.s);
    xform out;
    out.t = WithoutW(Mul(r, Rotate(QuatConj(a.q), Scale(a.t, -1.0f))));
    out.q = QuatConj(a.q);
    out.s = r;
    out.s.w = 1;
    return out;
}

// Rotation and translation only (unit scales): a after b, and the inverse.
inline xform ComposeRT(const xform& a, const xform& b)
{
    xform out;
    out.t = WithoutW(Add(a.t, Rotate(a.q, b.t)));
    out.q = QuatNormalize(QuatMul(a.q, b.q));
    return out;
}
inline xform InverseRT(const xform& a)
{
    xform out;
    out.t = Rotate(QuatConj(a.q), Scale(a.t, -1.0f));
    out.q = QuatConj(a.q);
    return out;
}
// inverse(a) after b, rotation and translation only.
inline xform RelativeRT(const xform& a, const xform& b)
{
    xform out;
    out.t = Rotate(QuatConj(a.q), Sub(b.t, a.t));
    out.q = QuatNormalize(QuatMul(QuatConj(a.q), b.q));
    return out;
}

// The reflection across the YZ plane.
inline xform Mirror(const xform& a)
{
    xform out = a;
    out.t.x = -a.t.x;
    out.q = float4(a.q.x, -a.q.y, -a.q.z, a.q.w);
    return out;
}

// {t w, normalize(q.xyz w, q.w), unit scale}.
inline xform WeightedXform(const xform& x, float w)
{
    xform out;
    out.t = Scale(x.t, w);
    out.q = QuatWeight(x.q, w);
    return out;
}
}
