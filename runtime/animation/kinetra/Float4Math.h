#pragma once
// Four-lane arithmetic of the evaluation stages on float4 (SSE registers). Reciprocals
// and reciprocal square roots start from the hardware estimate and are refined by two
// Newton-Raphson steps, which brings them to within a few ulps of the exact value.
#include "runtime/animation/BlobTransfer.h"

#include <cstdint>
#include <xmmintrin.h>

namespace kinetra::math
{
// N values left unset (float4 and the records made of it zero themselves, which costs a
// block clear per call in the per-frame stages): scratch that is written before it is read.
template <class T, uint32_t N>
struct Scratch
{
    union
    {
        T items[N];
    };
    Scratch() {}
    T& operator[](uint32_t i) { return items[i]; }
    const T& operator[](uint32_t i) const { return items[i]; }
    T* data() { return items; }
};

inline __m128 Load(const float4& v)
{
    return _mm_load_ps(&v.x);
}
inline void Store(float4& out, __m128 v)
{
    _mm_store_ps(&out.x, v);
}
inline __m128 Splat(float f)
{
    return _mm_set1_ps(f);
}
inline __m128 Zero()
{
    return _mm_setzero_ps();
}
// a + b * c, lane by lane.
inline __m128 MultiplyAdd(__m128 a, __m128 b, __m128 c)
{
    return _mm_add_ps(a, _mm_mul_ps(b, c));
}
// a + w * (b - a), lane by lane.
inline __m128 Lerp(__m128 a, __m128 b, __m128 w)
{
    return _mm_add_ps(a, _mm_mul_ps(w, _mm_sub_ps(b, a)));
}
// The four-lane dot product in every lane.
inline __m128 Dot4(__m128 a, __m128 b)
{
    __m128 m = _mm_mul_ps(a, b);
    __m128 s = _mm_add_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 3, 2)));
}
inline float First(__m128 v)
{
    return _mm_cvtss_f32(v);
}
// 1 / v, correctly rounded: the hardware estimates differ between processors, and the
// evaluation must give the same values on every machine (an identity stays exact).
inline __m128 Reciprocal(__m128 v)
{
    return _mm_div_ps(_mm_set1_ps(1.0f), v);
}
// 1 / sqrt(v), correctly rounded for the same reason.
inline __m128 ReciprocalSqrt(__m128 v)
{
    return _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(v));
}
inline float Reciprocal(float v)
{
    return First(Reciprocal(_mm_set_ss(v)));
}
// atan(v) lane by lane: the argument reduced to |v| <= tan(pi / 8) (through pi / 4 or
// pi / 2), then a degree-9 odd polynomial; within 2e-7 of the exact value. One division
// for the four lanes instead of four calls.
inline __m128 Atan(__m128 v)
{
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 sign = _mm_and_ps(v, signBit);
    const __m128 x = _mm_andnot_ps(signBit, v);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 far = _mm_cmpgt_ps(x, _mm_set1_ps(2.414213562373095f));
    const __m128 near = _mm_andnot_ps(far, _mm_cmpgt_ps(x, _mm_set1_ps(0.4142135623730950f)));
    // far: -1 / x about pi / 2; near: (x - 1) / (x + 1) about pi / 4; else x itself.
    const __m128 numerator = _mm_or_ps(_mm_and_ps(far, _mm_set1_ps(-1.0f)),
                                       _mm_or_ps(_mm_and_ps(near, _mm_sub_ps(x, one)),
                                                 _mm_andnot_ps(_mm_or_ps(far, near), x)));
    const __m128 denominator = _mm_or_ps(_mm_and_ps(far, x), _mm_or_ps(_mm_and_ps(near, _mm_add_ps(x, one)),
                                                                       _mm_andnot_ps(_mm_or_ps(far, near), one)));
    const __m128 r = _mm_div_ps(numerator, denominator);
    const __m128 base = _mm_or_ps(_mm_and_ps(far, _mm_set1_ps(1.5707963267948966f)),
                                  _mm_and_ps(near, _mm_set1_ps(0.7853981633974483f)));
    const __m128 z = _mm_mul_ps(r, r);
    __m128 poly = _mm_set1_ps(8.05374449538e-2f);
    poly = _mm_sub_ps(_mm_mul_ps(poly, z), _mm_set1_ps(1.38776856032e-1f));
    poly = _mm_add_ps(_mm_mul_ps(poly, z), _mm_set1_ps(1.99777106478e-1f));
    poly = _mm_sub_ps(_mm_mul_ps(poly, z), _mm_set1_ps(3.33329491539e-1f));
    const __m128 y = _mm_add_ps(base, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(poly, z), r), r));
    return _mm_or_ps(y, sign);
}
// tan(a / 2) lane by lane by a rational approximation of the clamped half angle (the
// muscles' TanHalfApprox, inlined where a stage works in registers).
[[gnu::always_inline]] inline __m128 TanHalfLanes(__m128 a)
{
    const __m128 zero = Zero(), one = Splat(1.0f), halfPi = Splat(1.5707964f);
    const __m128 sign = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(a, zero), one),
                                  _mm_and_ps(_mm_cmplt_ps(a, zero), Splat(-1.0f)));
    const __m128 magnitude = _mm_andnot_ps(Splat(-0.0f), a);
    // Adding and taking away pi/2 rounds |a| / 2 to the float spacing near pi/2.
    const __m128 sum = _mm_add_ps(_mm_mul_ps(magnitude, Splat(0.5f)), halfPi);
    __m128 h = _mm_mul_ps(sign, _mm_sub_ps(sum, halfPi));
    // max_ps gives its second operand for a NaN lane, as fmax gives the number.
    h = _mm_min_ps(_mm_max_ps(h, Splat(-1.57079542f)), Splat(1.57079732f));
    const __m128 h2 = _mm_mul_ps(h, h);
    const __m128 numerator = _mm_mul_ps(h, _mm_sub_ps(one, _mm_mul_ps(Splat(0.095782302f), h2)));
    const __m128 denominator = _mm_add_ps(_mm_sub_ps(one, _mm_mul_ps(Splat(0.42911619f), h2)),
                                          _mm_mul_ps(_mm_mul_ps(Splat(0.0097099366f), h2), h2));
    return _mm_mul_ps(numerator, Reciprocal(denominator));
}
// v / |v|; a zero vector gives the identity rotation (0, 0, 0, 1).
inline __m128 NormalizeQuaternion(__m128 q)
{
    const __m128 length2 = Dot4(q, q);
    if (First(length2) <= 1e-30f)
        return _mm_set_ps(1, 0, 0, 0);
    return _mm_mul_ps(q, ReciprocalSqrt(length2));
}
// The Hamilton product a * b (b applied first).
inline __m128 QuaternionMultiply(__m128 a, __m128 b)
{
    alignas(16) float x[4];
    alignas(16) float y[4];
    _mm_store_ps(x, a);
    _mm_store_ps(y, b);
    return _mm_set_ps(x[3] * y[3] - x[0] * y[0] - x[1] * y[1] - x[2] * y[2],
                      x[3] * y[2] + x[0] * y[1] - x[1] * y[0] + x[2] * y[3],
                      x[3] * y[1] - x[0] * y[2] + x[1] * y[3] + x[2] * y[0],
                      x[3] * y[0] + x[0] * y[3] + x[1] * y[2] - x[2] * y[1]);
}
}
