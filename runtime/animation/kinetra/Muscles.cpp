#include "runtime/animation/kinetra/Muscles.h"

#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kinetra
{
using namespace math;

namespace
{
float Lane(const float4& v, int i)
{
    return (&v.x)[i];
}
float& Lane(float4& v, int i)
{
    return (&v.x)[i];
}

// w, or 1e-6 when w is exactly 0.
float Guard(float w)
{
    return w == 0.0f ? 1e-6f : w;
}

bool SignedType(uint32_t type)
{
    return type != 3;
}
}

const int32_t kBodyMuscleTable[kHumanBoneCount][3] = {
    {-1, -1, -1}, // Hips
    {18, 19, 20}, // LeftUpperLeg
    {26, 27, 28}, // RightUpperLeg
    {21, -1, 22}, // LeftLowerLeg
    {29, -1, 30}, // RightLowerLeg
    {23, 24, -1}, // LeftFoot
    {31, 32, -1}, // RightFoot
    {0, 1, 2},    // Spine
    {3, 4, 5},    // Chest
    {6, 7, 8},    // Neck
    {9, 10, 11},  // Head
    {34, 35, -1}, // LeftShoulder
    {43, 44, -1}, // RightShoulder
    {36, 37, 38}, // LeftUpperArm
    {45, 46, 47}, // RightUpperArm
    {39, -1, 40}, // LeftLowerArm
    {48, -1, 49}, // RightLowerArm
    {41, 42, -1}, // LeftHand
    {50, 51, -1}, // RightHand
    {25, -1, -1}, // LeftToes
    {33, -1, -1}, // RightToes
    {12, 13, -1}, // LeftEye
    {14, 15, -1}, // RightEye
    {16, 17, -1}, // Jaw
};

const int32_t kFingerMuscleTable[3][3] = {
    {0, 1, -1},  // Proximal: "1 Stretched", "Spread"
    {2, -1, -1}, // Intermediate: "2 Stretched"
    {3, -1, -1}, // Distal: "3 Stretched"
};

float4 AngleToMuscle(const Limit& limit, const float4& angle)
{
    const float4 minimum = ReciprocalClamped(Scale(limit.m_Min, -1.0f));
    const float4 maximum = ReciprocalClamped(limit.m_Max);
    float4 out;
    for (int i = 0; i < 4; ++i)
    {
        const float a = Lane(angle, i);
        const float low = Lane(limit.m_Min, i), high = Lane(limit.m_Max, i);
        if (a < 0)
            Lane(out, i) = low < 0 ? a * Lane(minimum, i) : low > 0 ? a : 0.0f;
        else
            Lane(out, i) = high > 0 ? a * Lane(maximum, i) : high < 0 ? a : 0.0f;
    }
    return out;
}

namespace
{
// Lane by lane: m < 0 scales by -min (min < 0), passes m (min > 0) or gives 0; m >= 0 the
// same with max. Selected with masks so the four lanes go through one pass.
[[gnu::always_inline]] inline __m128 MuscleToAngleLanes(__m128 low, __m128 high, __m128 m)
{
    const __m128 zero = Zero();
    const __m128 negative = _mm_cmplt_ps(m, zero);
    const __m128 bound = _mm_or_ps(_mm_and_ps(negative, low), _mm_andnot_ps(negative, high));
    const __m128 scale = _mm_or_ps(_mm_and_ps(negative, _mm_sub_ps(zero, low)), _mm_andnot_ps(negative, high));
    // Scaled where the bound is on the muscle's side, m itself where it is on the other side.
    const __m128 scaled = _mm_and_ps(_mm_or_ps(_mm_and_ps(negative, _mm_cmplt_ps(bound, zero)),
                                               _mm_andnot_ps(negative, _mm_cmpgt_ps(bound, zero))),
                                     _mm_mul_ps(m, scale));
    const __m128 passed = _mm_and_ps(_mm_or_ps(_mm_and_ps(negative, _mm_cmpgt_ps(bound, zero)),
                                               _mm_andnot_ps(negative, _mm_cmplt_ps(bound, zero))),
                                     m);
    return _mm_or_ps(scaled, passed);
}

__m128 MuscleToAngleLanes(const Limit& limit, __m128 m)
{
    return MuscleToAngleLanes(Load(limit.m_Min), Load(limit.m_Max), m);
}

[[gnu::always_inline]] inline __m128 TanHalfApproxLanes(__m128 a)
{
    return TanHalfLanes(a);
}
}

float4 MuscleToAngle(const Limit& limit, const float4& muscle)
{
    return ToFloat4(MuscleToAngleLanes(limit, Load(muscle)));
}

float4 TanHalfApprox(const float4& angle)
{
    return ToFloat4(TanHalfApproxLanes(Load(angle)));
}

namespace
{
// The conversions in stages, so that the batch forms can run one stage for several bones
// before the next (independent bones then overlap in the processor). The single forms
// run the same stages in a row, so both give the same bits.

// The rotation in the joint frame: conj(pre) q post, normalised for Euler axes; the other
// types read only ratios of its parts (and normalise the twist), so need no unit length.
__m128 JointRotation(const Axes& axes, const float4& q)
{
    const float4 p = QuatMul(QuatMul(QuatConj(axes.m_PreQ), q), axes.m_PostQ);
    return Load(axes.m_Type == 3 ? QuatNormalize(p) : p);
}

float4 JointAngles(const Axes& axes, const float4& p)
{
    float4 a;
    switch (axes.m_Type)
    {
    case 1:
    case 2:
    {
        // (p.x, 0, 0, p.w) by a mask: lane stores would stall the normalisation's load.
        const float4 twist = ToFloat4(NormalizeQuaternion(
            _mm_and_ps(Load(p), _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, -1)))));
        const float4 swing = axes.m_Type == 1 ? QuatMul(p, QuatConj(twist)) : QuatMul(QuatConj(twist), p);
        // 2 atan(twist.x / twist.w), 2 atan(swing.y / swing.w), 2 atan(swing.z / swing.w) in lanes.
        const __m128 numerator = _mm_setr_ps(twist.x, swing.y, swing.z, 0);
        const __m128 denominator = _mm_setr_ps(Guard(twist.w), Guard(swing.w), Guard(swing.w), 1);
        a = ToFloat4(_mm_mul_ps(Atan(_mm_div_ps(numerator, denominator)), Splat(2.0f)));
        break;
    }
    case 3:
    {
        constexpr float K = 0.4999989867f;
        constexpr float kHalfPi = 1.57079632679f;
        const float k = p.x * p.z - p.w * p.y;
        if (k >= K)
            a = float4(std::atan2(p.w * p.x - p.z * p.y, -(p.z * p.x + p.w * p.y)), -kHalfPi, 0, 0);
        else if (k <= -K)
            a = float4(std::atan2(p.w * p.x - p.z * p.y, p.z * p.x + p.w * p.y), kHalfPi, 0, 0);
        else
            a = float4(std::atan2(p.w * p.x + p.y * p.z, 0.5f - (p.x * p.x + p.y * p.y)),
                       static_cast<float>(-std::asin(2.0 * static_cast<double>(k))),
                       std::atan2(p.w * p.z + p.x * p.y, 0.5f - (p.y * p.y + p.z * p.z)), 0);
        break;
    }
    default:
        a = ToFloat4(_mm_mul_ps(Atan(_mm_div_ps(_mm_setr_ps(p.x, p.y, p.z, 0), Splat(Guard(p.w)))), Splat(2.0f)));
        break;
    }
    return a;
}

float4 AnglesToMuscles(const Axes& axes, float4 a)
{
    if (SignedType(axes.m_Type))
        a = Mul(a, axes.m_Sgn);
    return AngleToMuscle(axes.m_Limit, a);
}

// Euler axes: the product of the three turns. Other types: the half-angle tangents with
// the twist products, still to be normalised.
__m128 JointFromMuscles(const Axes& axes, const float4& muscles)
{
    __m128 a = MuscleToAngleLanes(axes.m_Limit, Load(muscles));
    if (SignedType(axes.m_Type))
        a = _mm_mul_ps(a, Load(axes.m_Sgn));
    if (axes.m_Type == 3)
    {
        const float4 angle = ToFloat4(a);
        const float4 qx(std::sin(angle.x * 0.5f), 0, 0, std::cos(angle.x * 0.5f));
        const float4 qy(0, std::sin(angle.y * 0.5f), 0, std::cos(angle.y * 0.5f));
        const float4 qz(0, 0, std::sin(angle.z * 0.5f), std::cos(angle.z * 0.5f));
        return Load(QuatMul(QuatMul(qz, qy), qx));
    }
    // (t.x, t.y +- t.x t.z, t.z -+ t.x t.y, 1): the products only in the y and z lanes.
    const __m128 t = TanHalfApproxLanes(a);
    const __m128 one = Splat(1.0f);
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 base = _mm_or_ps(_mm_and_ps(xyz, t), _mm_andnot_ps(xyz, one));
    if (axes.m_Type == 1 || axes.m_Type == 2)
    {
        const __m128 sign = axes.m_Type == 1 ? _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0))
                                             : _mm_castsi128_ps(_mm_set_epi32(0, 0, static_cast<int>(0x80000000u), 0));
        const __m128 product = _mm_xor_ps(
            _mm_mul_ps(_mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 1, 2, 0))),
            sign);
        const __m128 yz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, 0));
        base = _mm_or_ps(_mm_and_ps(yz, _mm_add_ps(base, product)), _mm_andnot_ps(yz, base));
    }
    return base;
}

// pre c conj(post), normalised (pre and post are unit, so c need not be first).
__m128 BoneFromJoint(const Axes& axes, __m128 c)
{
    return NormalizeQuaternion(QuatMul(QuatMul(Load(axes.m_PreQ), c), QuatConj(Load(axes.m_PostQ))));
}

const Axes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[static_cast<uint32_t>(axes)];
}

float4 RawRotationToMuscles(const float4& q)
{
    const float r = Reciprocal(Guard(q.w));
    return float4(q.x * r, q.y * r, q.z * r, 0);
}

constexpr uint32_t kBatch = 8;

// The constants of four bones' muscle-to-rotation step in rows (a bone a lane): angle =
// (keep & (muscle * scale)) * sign with the scale and the mask of the muscle's side, which
// is MuscleToAngleLanes lane by lane (scale -min or max where that bound is on the
// muscle's side, 1 where it is on the other side, the lane cleared where it is zero),
// the twist products' sign, pre and conj(post).
struct AxesRows
{
    __m128 negativeScale[3], positiveScale[3], negativeKeep[3], positiveKeep[3], sign[3], turn;
    QuatRows pre, postConjugate;
};

[[gnu::always_inline]] inline AxesRows MakeAxesRows(const Axes* const* a)
{
    AxesRows r;
    const QuatRows low =
        Rows(Load(a[0]->m_Limit.m_Min), Load(a[1]->m_Limit.m_Min), Load(a[2]->m_Limit.m_Min), Load(a[3]->m_Limit.m_Min));
    const QuatRows high =
        Rows(Load(a[0]->m_Limit.m_Max), Load(a[1]->m_Limit.m_Max), Load(a[2]->m_Limit.m_Max), Load(a[3]->m_Limit.m_Max));
    const QuatRows sgn = Rows(Load(a[0]->m_Sgn), Load(a[1]->m_Sgn), Load(a[2]->m_Sgn), Load(a[3]->m_Sgn));
    const __m128 lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z}, signs[3] = {sgn.x, sgn.y, sgn.z};
    const __m128 zero = Zero(), one = Splat(1.0f);
    for (int i = 0; i < 3; ++i)
    {
        const __m128 below = _mm_cmplt_ps(lows[i], zero), over = _mm_cmpgt_ps(highs[i], zero);
        r.negativeScale[i] = _mm_or_ps(_mm_and_ps(below, _mm_sub_ps(zero, lows[i])), _mm_andnot_ps(below, one));
        r.positiveScale[i] = _mm_or_ps(_mm_and_ps(over, highs[i]), _mm_andnot_ps(over, one));
        r.negativeKeep[i] = _mm_or_ps(below, _mm_cmpgt_ps(lows[i], zero));
        r.positiveKeep[i] = _mm_or_ps(over, _mm_cmplt_ps(highs[i], zero));
        r.sign[i] = signs[i];
    }
    // The twist products: + tx tz on y and - tx ty on z for swing after twist, the other
    // signs for twist after swing, none for full rotations.
    auto turn = [](const Axes* axes) { return axes->m_Type == 1 ? 1.0f : axes->m_Type == 2 ? -1.0f : 0.0f; };
    r.turn = _mm_setr_ps(turn(a[0]), turn(a[1]), turn(a[2]), turn(a[3]));
    r.pre = Rows(Load(a[0]->m_PreQ), Load(a[1]->m_PreQ), Load(a[2]->m_PreQ), Load(a[3]->m_PreQ));
    const QuatRows post = Rows(Load(a[0]->m_PostQ), Load(a[1]->m_PostQ), Load(a[2]->m_PostQ), Load(a[3]->m_PostQ));
    const __m128 minus = Splat(-0.0f);
    r.postConjugate = {_mm_xor_ps(post.x, minus), _mm_xor_ps(post.y, minus), _mm_xor_ps(post.z, minus), post.w};
    return r;
}

// MusclesToRotation for 4 G bones whose axes are not Euler, a bone a lane, from their
// constants in rows and their muscles in rows (x, y, z): the same stages and the same bits,
// each stage for every group before the next (the groups' chains then overlap).
template <uint32_t G>
[[gnu::always_inline]] inline void MusclesToRotationsFromRows(const AxesRows* const* rows, const __m128 (*m)[3],
                                                              __m128* out)
{
    __m128 t[G][3];
    const __m128 zero = Zero();
    for (uint32_t g = 0; g < G; ++g)
        for (int i = 0; i < 3; ++i)
        {
            const AxesRows& r = *rows[g];
            const __m128 negative = _mm_cmplt_ps(m[g][i], zero);
            const __m128 scale =
                _mm_or_ps(_mm_and_ps(negative, r.negativeScale[i]), _mm_andnot_ps(negative, r.positiveScale[i]));
            const __m128 keep =
                _mm_or_ps(_mm_and_ps(negative, r.negativeKeep[i]), _mm_andnot_ps(negative, r.positiveKeep[i]));
            t[g][i] = _mm_mul_ps(_mm_and_ps(keep, _mm_mul_ps(m[g][i], scale)), r.sign[i]);
        }
    for (uint32_t g = 0; g < G; ++g)
        for (__m128& angle : t[g])
            angle = TanHalfApproxLanes(angle);
    QuatRows bone[G];
    for (uint32_t g = 0; g < G; ++g)
    {
        const AxesRows& r = *rows[g];
        const __m128 tx = t[g][0], ty = t[g][1], tz = t[g][2];
        const __m128 products = _mm_cmpneq_ps(r.turn, zero);
        auto twisted = [&products](__m128 base, __m128 product) {
            return _mm_or_ps(_mm_and_ps(products, _mm_add_ps(base, product)), _mm_andnot_ps(products, base));
        };
        const QuatRows joint{tx, twisted(ty, _mm_mul_ps(_mm_mul_ps(tx, tz), r.turn)),
                             twisted(tz, _mm_mul_ps(_mm_mul_ps(tx, ty), _mm_sub_ps(zero, r.turn))), Splat(1.0f)};
        bone[g] = RowsMul(RowsMul(r.pre, joint), r.postConjugate);
    }
    for (uint32_t g = 0; g < G; ++g)
    {
        QuatRows q = RowsNormalize(bone[g]);
        _MM_TRANSPOSE4_PS(q.x, q.y, q.z, q.w);
        __m128* o = out + 4 * g;
        o[0] = q.x, o[1] = q.y, o[2] = q.z, o[3] = q.w;
    }
}

// The same from the bones' axes and muscles (their rows made on the way).
template <uint32_t G>
void MusclesToRotationsInLanes(const Axes* const* axes, const float4* muscles, __m128* out)
{
    AxesRows rows[G];
    const AxesRows* pointers[G];
    __m128 m[G][3];
    for (uint32_t g = 0; g < G; ++g)
    {
        rows[g] = MakeAxesRows(axes + 4 * g);
        pointers[g] = &rows[g];
        const float4* mu = muscles + 4 * g;
        const QuatRows r = Rows(Load(mu[0]), Load(mu[1]), Load(mu[2]), Load(mu[3]));
        m[g][0] = r.x, m[g][1] = r.y, m[g][2] = r.z;
    }
    MusclesToRotationsFromRows<G>(pointers, m, out);
}

// RotationToMuscles for four bones whose axes are not Euler, a bone a lane, from their
// constants in rows and their rotations in rows: the muscles on x, y and z with the bits
// of JointRotation, JointAngles and AnglesToMuscles lane by lane.
[[gnu::always_inline]] inline void RotationsToMusclesFromRows(const AxesRows& r, const QuatRows& q, __m128* m)
{
    const __m128 minus = Splat(-0.0f), zero = Zero(), one = Splat(1.0f);
    const QuatRows preConjugate{_mm_xor_ps(r.pre.x, minus), _mm_xor_ps(r.pre.y, minus), _mm_xor_ps(r.pre.z, minus),
                                r.pre.w};
    const QuatRows post{_mm_xor_ps(r.postConjugate.x, minus), _mm_xor_ps(r.postConjugate.y, minus),
                        _mm_xor_ps(r.postConjugate.z, minus), r.postConjugate.w};
    const QuatRows p = RowsMul(RowsMul(preConjugate, q), post);
    // The twist (p.x, 0, 0, p.w) normalised as NormalizeQuaternion does it (its squared
    // length is p.x p.x + p.w p.w: the zero lanes add nothing), its conjugate kept.
    const __m128 length2 = _mm_add_ps(_mm_mul_ps(p.x, p.x), _mm_mul_ps(p.w, p.w));
    const __m128 small = _mm_cmple_ps(length2, Splat(1e-30f));
    const __m128 scale = ReciprocalSqrt(length2);
    auto pick = [&small](__m128 v, __m128 tiny) { return _mm_or_ps(_mm_and_ps(small, tiny), _mm_andnot_ps(small, v)); };
    const __m128 zeroLane = pick(_mm_mul_ps(zero, scale), zero);
    const QuatRows twistConjugate{_mm_xor_ps(pick(_mm_mul_ps(p.x, scale), zero), minus), _mm_xor_ps(zeroLane, minus),
                                  _mm_xor_ps(zeroLane, minus), pick(_mm_mul_ps(p.w, scale), one)};
    const QuatRows after = RowsMul(p, twistConjugate), before = RowsMul(twistConjugate, p);
    const __m128 swingAfter = _mm_cmpgt_ps(r.turn, zero), swingBefore = _mm_cmplt_ps(r.turn, zero);
    auto swing = [&](__m128 a, __m128 b, __m128 otherwise) {
        return _mm_or_ps(_mm_or_ps(_mm_and_ps(swingAfter, a), _mm_and_ps(swingBefore, b)),
                         _mm_andnot_ps(_mm_or_ps(swingAfter, swingBefore), otherwise));
    };
    // Swing and twist axes: (twist.x, swing.y, swing.z) over (twist.w, swing.w, swing.w);
    // full rotations: p.xyz over p.w; a zero w taken as 1e-6.
    const __m128 twisted = _mm_or_ps(swingAfter, swingBefore);
    auto either = [&twisted](__m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(twisted, a), _mm_andnot_ps(twisted, b));
    };
    auto guard = [](__m128 w) {
        const __m128 zeroW = _mm_cmpeq_ps(w, Zero());
        return _mm_or_ps(_mm_and_ps(zeroW, Splat(1e-6f)), _mm_andnot_ps(zeroW, w));
    };
    const __m128 swingW = guard(swing(after.w, before.w, p.w));
    const __m128 numerators[3] = {either(_mm_xor_ps(twistConjugate.x, minus), p.x), swing(after.y, before.y, p.y),
                                  swing(after.z, before.z, p.z)};
    const __m128 denominators[3] = {guard(either(twistConjugate.w, p.w)), swingW, swingW};
    for (int i = 0; i < 3; ++i)
    {
        const __m128 angle = _mm_mul_ps(Atan(_mm_div_ps(numerators[i], denominators[i])), Splat(2.0f));
        const __m128 a = _mm_mul_ps(angle, r.sign[i]);
        // AngleToMuscle: a over the range on its side, a itself where the bound is on the
        // other side, 0 where it is zero (the rows' scale is 1 there).
        // (The reciprocals of both sides' ranges depend only on the rows: worked out before
        // the side is known, they are off the angle's path.)
        const __m128 negative = _mm_cmplt_ps(a, zero);
        const __m128 reciprocal = _mm_or_ps(_mm_and_ps(negative, Reciprocal(r.negativeScale[i])),
                                            _mm_andnot_ps(negative, Reciprocal(r.positiveScale[i])));
        const __m128 keep =
            _mm_or_ps(_mm_and_ps(negative, r.negativeKeep[i]), _mm_andnot_ps(negative, r.positiveKeep[i]));
        m[i] = _mm_and_ps(keep, _mm_mul_ps(a, reciprocal));
    }
}
}

float4 BoneRestRotation(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    return axes ? QuatNormalize(QuatMul(axes->m_PreQ, QuatConj(axes->m_PostQ))) : float4(0, 0, 0, 1);
}

float4 RotationToMuscles(const Axes& axes, const float4& q)
{
    return AnglesToMuscles(axes, JointAngles(axes, ToFloat4(JointRotation(axes, q))));
}

float4 MusclesToRotation(const Axes& axes, const float4& muscles)
{
    return ToFloat4(BoneFromJoint(axes, JointFromMuscles(axes, muscles)));
}

void BoneRotationToMuscles(float4& out, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X[static_cast<uint32_t>(node)].q;
    const Axes* axes = AxesOf(skeleton, node);
    out = axes ? RotationToMuscles(*axes, q) : RawRotationToMuscles(q);
}

void MusclesToBoneRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    float4& q = pose.m_X[static_cast<uint32_t>(node)].q;
    if (!axes)
        q = QuatNormalize(float4(muscles.x, muscles.y, muscles.z, 1));
    else
        q = MusclesToRotation(*axes, muscles);
}

void BoneRotationsToMuscles(float4* out, const Skeleton& skeleton, const SkeletonPose& pose, const int32_t* nodes,
                            uint32_t count)
{
    for (uint32_t first = 0; first < count; first += kBatch)
    {
        const uint32_t n = std::min(kBatch, count - first);
        const Axes* axes[kBatch];
        Scratch<float4, kBatch> p;
        for (uint32_t k = 0; k < n; ++k)
        {
            axes[k] = AxesOf(skeleton, nodes[first + k]);
            const float4& q = pose.m_X[static_cast<uint32_t>(nodes[first + k])].q;
            p[k] = axes[k] ? ToFloat4(JointRotation(*axes[k], q)) : q;
        }
        for (uint32_t k = 0; k < n; ++k)
            if (axes[k])
                p[k] = JointAngles(*axes[k], p[k]);
        for (uint32_t k = 0; k < n; ++k)
            out[first + k] = axes[k] ? AnglesToMuscles(*axes[k], p[k]) : RawRotationToMuscles(p[k]);
    }
}

namespace
{
// Bone by bone, each stage for the batch before the next.
void MusclesToBoneRotationsStaged(const Skeleton& skeleton, SkeletonPose& pose, const float4* muscles,
                                  const int32_t* nodes, uint32_t count)
{
    for (uint32_t first = 0; first < count; first += kBatch)
    {
        const uint32_t n = std::min(kBatch, count - first);
        const Axes* axes[kBatch];
        for (uint32_t k = 0; k < n; ++k)
            axes[k] = AxesOf(skeleton, nodes[first + k]);
        __m128 c[kBatch];
        for (uint32_t k = 0; k < n; ++k)
        {
            const float4& m = muscles[first + k];
            c[k] = axes[k] ? JointFromMuscles(*axes[k], m) : Load(float4(m.x, m.y, m.z, 1));
        }
        // The normalisations four at a time (the bits of one at a time).
        __m128 u[kBatch];
        for (uint32_t k = 0; k < kBatch; ++k)
            u[k] = k >= n ? _mm_set_ps(1, 0, 0, 0)
                   : axes[k] ? QuatMul(QuatMul(Load(axes[k]->m_PreQ), c[k]), QuatConj(Load(axes[k]->m_PostQ)))
                             : c[k];
        QuatNormalize4(u[0], u[1], u[2], u[3]);
        if (n > 4)
            QuatNormalize4(u[4], u[5], u[6], u[7]);
        for (uint32_t k = 0; k < n; ++k)
            Store(pose.m_X[static_cast<uint32_t>(nodes[first + k])].q, u[k]);
    }
}
}

void MusclesToBoneRotations(const Skeleton& skeleton, SkeletonPose& pose, const float4* muscles,
                            const int32_t* nodes, uint32_t count)
{
    // Eight bones at a time in lanes while none has Euler axes or none (a short last batch
    // fills its lanes with its first bone); others stage by stage.
    for (uint32_t first = 0; first < count; first += kBatch)
    {
        const uint32_t n = std::min(kBatch, count - first);
        const Axes* axes[kBatch];
        Scratch<float4, kBatch> m;
        bool lanes = true;
        for (uint32_t k = 0; k < n; ++k)
        {
            axes[k] = AxesOf(skeleton, nodes[first + k]);
            m[k] = muscles[first + k];
            lanes = lanes && axes[k] && axes[k]->m_Type != 3;
        }
        if (!lanes)
        {
            MusclesToBoneRotationsStaged(skeleton, pose, muscles + first, nodes + first, n);
            continue;
        }
        for (uint32_t k = n; k < kBatch; ++k)
            axes[k] = axes[0], m[k] = m[0];
        __m128 q[kBatch];
        if (n > 4)
            MusclesToRotationsInLanes<2>(axes, m.data(), q);
        else
            MusclesToRotationsInLanes<1>(axes, m.data(), q);
        for (uint32_t k = 0; k < n; ++k)
            Store(pose.m_X[static_cast<uint32_t>(nodes[first + k])].q, q[k]);
    }
}

namespace
{
// The rows' rotations remade from their muscles times `scale`; lanes whose bit is set in
// `written` are stored to nodes[lane].
void ScaleMusclesInRows(const AxesRows& rows, xform* x, const int32_t* nodes, uint32_t written, const float4& scale)
{
    // Lanes not written read the first written lane's bone.
    const int32_t any = nodes[static_cast<uint32_t>(__builtin_ctz(written))];
    auto node = [&](uint32_t k) { return static_cast<uint32_t>((written >> k) & 1 ? nodes[k] : any); };
    const QuatRows q = Rows(Load(x[node(0)].q), Load(x[node(1)].q), Load(x[node(2)].q), Load(x[node(3)].q));
    __m128 m[1][3];
    RotationsToMusclesFromRows(rows, q, m[0]);
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i)
        m[0][i] = factors[i] == 0 ? Zero() : _mm_mul_ps(m[0][i], Splat(factors[i]));
    const AxesRows* pointers[1] = {&rows};
    __m128 out[4];
    MusclesToRotationsFromRows<1>(pointers, m, out);
    for (uint32_t k = 0; k < 4; ++k)
        if ((written >> k) & 1)
            Store(x[static_cast<uint32_t>(nodes[k])].q, out[k]);
}
}

bool ScaleBoneMuscles(const Skeleton& skeleton, SkeletonPose& pose, const int32_t* nodes, uint32_t count,
                      const float4& scale)
{
    if (count == 0 || count > 4)
        return false;
    const Axes* axes[4];
    int32_t lanes[4];
    for (uint32_t k = 0; k < 4; ++k)
    {
        // Lanes past the count repeat the first bone and are not written.
        const uint32_t i = k < count ? k : 0;
        axes[k] = AxesOf(skeleton, nodes[i]);
        if (!axes[k] || axes[k]->m_Type == 3)
            return false;
        lanes[k] = nodes[i];
    }
    ScaleMusclesInRows(MakeAxesRows(axes), pose.m_X.begin(), lanes, (1u << count) - 1, scale);
    return true;
}

void ScaleLimbMidMuscles(const BodyMuscleLanes& lanes, SkeletonPose& pose, uint32_t limbs, const float4& scale)
{
    if ((limbs & 15) == 0)
        return;
    ScaleMusclesInRows(*std::launder(reinterpret_cast<const AxesRows*>(lanes.limbMidRows)), pose.m_X.begin(),
                       lanes.limbMidNodes, limbs & 15, scale);
}

namespace
{
const AxesRows* GroupRows(const BodyMuscleLanes& lanes, uint32_t group)
{
    return std::launder(reinterpret_cast<const AxesRows*>(lanes.rows[group]));
}
}

void MakeBodyMuscleLanes(const Human& human, BodyMuscleLanes& lanes)
{
    static_assert(sizeof(AxesRows) <= BodyMuscleLanes::kRowBytes && alignof(AxesRows) <= 16);
    lanes.count = 0;
    lanes.limbMids = lanes.limbRest = lanes.limbRoll = false;
    const Skeleton& skeleton = *human.m_Skeleton;
    auto usableAxes = [&skeleton](int32_t node) -> const Axes* {
        if (node < 0 || static_cast<uint32_t>(node) >= skeleton.m_Node.count)
            return nullptr;
        const int32_t id = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
        if (id < 0 || static_cast<uint32_t>(id) >= skeleton.m_AxesArray.count)
            return nullptr;
        const Axes& a = skeleton.m_AxesArray[static_cast<uint32_t>(id)];
        return a.m_Type == 3 ? nullptr : &a;
    };
    const uint32_t mids[4] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm, kRightLowerArm};
    const Axes* midAxes[4];
    bool limbMids = true;
    for (uint32_t k = 0; k < 4; ++k)
    {
        lanes.limbMidNodes[k] = human.m_HumanBoneIndex[mids[k]];
        midAxes[k] = usableAxes(lanes.limbMidNodes[k]);
        limbMids = limbMids && midAxes[k];
    }
    if (limbMids)
    {
        ::new (lanes.limbMidRows) AxesRows(MakeAxesRows(midAxes));
        lanes.limbMids = true;
    }
    const uint32_t ends[4] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    lanes.limbRest = true;
    for (uint32_t k = 0; k < 4; ++k)
    {
        const int32_t mid = human.m_HumanBoneIndex[mids[k]], end = human.m_HumanBoneIndex[ends[k]];
        const uint32_t nodeCount = skeleton.m_Node.count;
        if (mid < 0 || end < 0 || static_cast<uint32_t>(mid) >= nodeCount || static_cast<uint32_t>(end) >= nodeCount ||
            skeleton.m_Node[static_cast<uint32_t>(end)].m_ParentId != mid)
        {
            lanes.limbRest = false;
            break;
        }
        float4* rest = lanes.limbRestRotations[k];
        rest[0] = BoneRestRotation(skeleton, mid);
        rest[1] = BoneRestRotation(skeleton, end);
        // The end's rotation at rest from an identity above the mid (or from the mid alone
        // when it is the root).
        rest[2] = skeleton.m_Node[static_cast<uint32_t>(mid)].m_ParentId >= 0
                      ? QuatMul(QuatMul(float4(0, 0, 0, 1), rest[0]), rest[1])
                      : QuatMul(rest[0], rest[1]);
        lanes.limbMidParents[k] = skeleton.m_Node[static_cast<uint32_t>(mid)].m_ParentId;
        lanes.limbEndNodes[k] = end;
    }
    lanes.limbRoll = lanes.limbMids && lanes.limbRest;
    for (uint32_t k = 0; lanes.limbRoll && k < 4; ++k)
    {
        const int32_t parent = lanes.limbMidParents[k];
        lanes.limbRoll = parent >= 0 && static_cast<uint32_t>(parent) < skeleton.m_Node.count;
        lanes.limbMidPost[k] = midAxes[k]->m_PostQ;
    }
    const Axes* axes[kHumanBoneCount];
    uint32_t bones[kHumanBoneCount];
    int32_t nodes[kHumanBoneCount];
    uint32_t count = 0;
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
    {
        const int32_t node = human.m_HumanBoneIndex[b];
        if (node < 0)
            continue;
        if (static_cast<uint32_t>(node) >= skeleton.m_Node.count)
            return;
        const int32_t id = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
        if (id < 0 || static_cast<uint32_t>(id) >= skeleton.m_AxesArray.count)
            return;
        const Axes& a = skeleton.m_AxesArray[static_cast<uint32_t>(id)];
        if (a.m_Type == 3)
            return;
        axes[count] = &a, bones[count] = b, nodes[count] = node;
        ++count;
    }
    if (count == 0)
        return;
    for (uint32_t g = 0; g * 4 < count; ++g)
    {
        const Axes* group[4];
        for (uint32_t k = 0; k < 4; ++k)
        {
            // A short last group repeats its first bone in the lanes it does not write.
            const uint32_t i = 4 * g + k < count ? 4 * g + k : 4 * g;
            group[k] = axes[i];
            lanes.nodes[g][k] = 4 * g + k < count ? nodes[i] : -1;
            const int32_t* entry = kBodyMuscleTable[bones[i]];
            for (uint32_t axis = 0; axis < 3; ++axis)
                lanes.muscles[g][axis][k] = entry[2 - axis] < 0 ? static_cast<int32_t>(HumanPose::kDoFCount) : entry[2 - axis];
        }
        ::new (lanes.rows[g]) AxesRows(MakeAxesRows(group));
    }
    lanes.count = count;
}

void BodyMusclesToRotations(const BodyMuscleLanes& lanes, const HumanPose& pose, SkeletonPose& local)
{
    // The muscles with a zero after them for the axes that have none.
    alignas(16) float dof[HumanPose::kDoFCount + 1];
    std::copy(pose.m_DoFArray.begin(), pose.m_DoFArray.end(), dof);
    dof[HumanPose::kDoFCount] = 0;
    const uint32_t groups = (lanes.count + 3) / 4;
    for (uint32_t first = 0; first < groups; first += 2)
    {
        const uint32_t n = std::min(2u, groups - first);
        const AxesRows* rows[2];
        __m128 m[2][3];
        for (uint32_t g = 0; g < n; ++g)
        {
            rows[g] = GroupRows(lanes, first + g);
            for (uint32_t axis = 0; axis < 3; ++axis)
            {
                const int32_t* i = lanes.muscles[first + g][axis];
                m[g][axis] = _mm_setr_ps(dof[i[0]], dof[i[1]], dof[i[2]], dof[i[3]]);
            }
        }
        __m128 q[8];
        if (n == 2)
            MusclesToRotationsFromRows<2>(rows, m, q);
        else
            MusclesToRotationsFromRows<1>(rows, m, q);
        xform* x = local.m_X.begin();
        for (uint32_t g = 0; g < n; ++g)
            for (uint32_t k = 0; k < 4; ++k)
                if (const int32_t node = lanes.nodes[first + g][k]; node >= 0)
                    Store(x[static_cast<uint32_t>(node)].q, q[4 * g + k]);
    }
}

float4 BodyBoneMuscles(const HumanPose& pose, uint32_t bone)
{
    const int32_t* entry = kBodyMuscleTable[bone];
    auto value = [&pose](int32_t muscle) { return muscle < 0 ? 0.0f : pose.m_DoFArray[static_cast<uint32_t>(muscle)]; };
    return float4(value(entry[2]), value(entry[1]), value(entry[0]), 0);
}

void ApplyBodyBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose, uint32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    MusclesToBoneRotation(*human.m_Skeleton, pose, BodyBoneMuscles(humanPose, bone), node);
}

void ApplyHandMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose)
{
    for (uint32_t finger = 0; finger < 5; ++finger)
        for (uint32_t phalanx = 0; phalanx < 3; ++phalanx)
        {
            const int32_t node = hand.m_HandBoneIndex[3 * finger + phalanx];
            if (node < 0)
                continue;
            const int32_t* entry = kFingerMuscleTable[phalanx];
            auto value = [&](int32_t offset) {
                return offset < 0 ? 0.0f : handPose.m_DoFArray[4 * finger + static_cast<uint32_t>(offset)];
            };
            MusclesToBoneRotation(skeleton, pose, float4(0, value(entry[1]), value(entry[0]), 0), node);
        }
}
}
