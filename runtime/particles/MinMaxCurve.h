#pragma once
// The value types of the particle settings: MinMaxCurve (a constant, a curve over a
// normalized time, or a random value between two constants or two curves) and
// MinMaxGradient (the same for colours), with the polynomial fast form that the
// per-particle loops evaluate, the segmented form of longer curves and the value and
// integral ranges that bounds estimates use.
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Gradient.h"

#include <cstdint>
#include <utility>

// Two cubic segments on [0, 1] split at the middle key's time.
struct SplitCubicCurve
{
    float a0 = 0, b0 = 0, c0 = 0, d0 = 0;
    float a1 = 0, b1 = 0, c1 = 0, d1 = 0;
    float split = 1.0f;
    float integralAtSplit = 0.0f; // only in integrated copies

    float Evaluate(float t) const
    {
        if (t > split)
        {
            const float u = t - split;
            return ((a1 * u + b1) * u + c1) * u + d1;
        }
        return ((a0 * t + b0) * t + c0) * t + d0;
    }
    // The first integral of the original at t, on a copy made by IntegrateOnce.
    float EvaluateIntegral(float t) const;
    // The second integral of the original at t, on a copy made by IntegrateTwice.
    float EvaluateDoubleIntegral(float t) const;
    SplitCubicCurve IntegrateOnce() const;
    SplitCubicCurve IntegrateTwice() const;
};

// Whether a curve has a fast form: at most 3 keys, and with 2 or 3 keys the first at
// time 0 and the last at time 1 within 1e-4.
bool IsPolynomialCurve(const AnimationCurve& curve);
// Builds the fast form of curve × scale; false (the form left as it was) when not eligible.
bool BuildSplitCubic(const AnimationCurve& curve, float scale, SplitCubicCurve& out);

// Up to 8 cubic segments in local time with running integral constants.
struct SegmentedPolynomialCurve
{
    static constexpr int kMaxSegments = 8;
    struct Segment
    {
        float a = 0, b = 0, c = 0, d = 0;
    };
    Segment segments[kMaxSegments];
    float ends[kMaxSegments] = {};
    float integralConstants[kMaxSegments] = {};
    float doubleIntegralConstants[kMaxSegments] = {};
    int count = 0;

    // Built from curve × scale; false when it needs more than 8 segments.
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const;
    // Copies with integrated coefficients and their running constants.
    SegmentedPolynomialCurve IntegrateOnce() const;
    SegmentedPolynomialCurve IntegrateTwice() const;
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    float SegmentStart(int i) const { return i == 0 ? 0.0f : ends[i - 1]; }
};

// Roots of a·x³ + b·x² + c·x + d = 0 in double precision; answers the count (0-3).
int SolveCubic(double a, double b, double c, double d, float roots[3]);

// (scale, offset) mapping [min, max] onto [0, 1].
inline std::pair<float, float> RangeRemap(float min, float max)
{
    const float scale = 1.0f / (max - min);
    return {scale, -min * scale};
}

enum MinMaxState
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoScalars = 3,
};

class MinMaxCurve
{
public:
    MinMaxCurve();

    // t: normalized time; r: the caller's random value in [0, 1].
    float Evaluate(float t, float r);
    // Without touching the keyed curves' caches (needs the fast forms in states 1 and 2).
    float EvaluateFast(float t, float r) const
    {
        if (minMaxState == kMinMaxScalar)
            return scalar;
        if (minMaxState == kMinMaxTwoScalars)
            return (1.0f - r) * (scalar * FirstKeyValue(minCurve)) + r * (scalar * FirstKeyValue(maxCurve));
        return (1.0f - r) * polyMin.Evaluate(t) + r * polyMax.Evaluate(t);
    }
    bool CanEvaluateFast() const
    {
        return polynomialReady || minMaxState == kMinMaxScalar || minMaxState == kMinMaxTwoScalars;
    }

    // Fast forms of both curves × scale; true when both succeeded. Leaves polynomialReady.
    bool BuildPolynomials(float scale, int state);
    // Rebuilds the fast forms after scalar or curves changed (polynomialReady kept).
    void RebuildCaches() { BuildPolynomials(scalar, minMaxState); }

    std::pair<float, float> GetRange() const;
    std::pair<float, float> GetIntegralRange() const;
    std::pair<float, float> GetDoubleIntegralRange() const;
    // Each curve the state uses has at most 8 segments.
    bool CanUseSegmentedForm() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            polynomialReady = BuildPolynomials(scalar, minMaxState);
    }

    static float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }

    SplitCubicCurve polyMax;
    SplitCubicCurve polyMin;
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxScalar;
    bool polynomialReady = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;
};

// The colour table of one gradient for integer blending.
using OptimizedGradient = PackedGradientTable;

class MinMaxGradient
{
public:
    MinMaxGradient();

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    // The tables of the max gradient and, with two gradients, of the min one.
    void PrepareEvaluation(OptimizedGradient tables[2]) const;
    // Both gradients at t, blended per channel by the random byte.
    ColorRGBA32 EvaluateTwoGradients(float t, uint32_t randomByte) const;

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState = 0;
};

// The 16-bit key time of a normalized time: 65535 above 1, else max(t, 0)·65535 + 0.5 truncated.
uint32_t NormalizedTimeToKeyTime(float t);
// The integer evaluation of a gradient at a 16-bit time (colour keys, then alpha keys).
ColorRGBA32 EvaluateGradientInteger(const GradientNEW& gradient, uint32_t t16);
// min + ((max − min) × b >> 8) per channel.
ColorRGBA32 BlendColorsByByte(ColorRGBA32 min, ColorRGBA32 max, uint32_t b);
