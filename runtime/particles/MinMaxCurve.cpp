/*
 * Turns keyed animation curves into cubic polynomials that can be evaluated and integrated in
 * closed form, and evaluates colour gradients in integer arithmetic. A curve of up to three keys
 * spanning 0 to 1 fits the split cubic; others go to the segmented form, up to its segment limit.
 * Integrating returns a copy of the same type with rescaled coefficients, so a copy must be read
 * with the evaluator that matches how often it was integrated. The range functions find the
 * extremes of a curve or its integrals by trying the fast form first and the segmented form
 * second. Scale is multiplied into the coefficients when a form is built.
 */
#include "runtime/particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the first key may lie from 0 and the last from 1 for the split form. A first key at
// 0.00005 passes and is treated as if it stood at 0. The segmented form compares exactly instead.
constexpr float kPolynomialTimeTolerance = 1e-4f;

// The cubic (a, b, c, d) of the keyed segment [lhs, rhs] in time since key lhs.
void KeyedSegment(const AnimationCurve& curve, int lhs, int rhs, float& a, float& b, float& c, float& d)
{
    AnimationCurve::Cache cache;
    curve.BuildSegmentCache(cache, lhs, rhs, 0.0f);
    a = cache.a;
    b = cache.b;
    c = cache.c;
    d = cache.d;
}

// Can only grow the range, so the order of calls does not matter. The starting range counts as a
// value already seen, so callers must seed it with one that belongs there.
void Widen(std::pair<float, float>& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

// The value range of curve × scale over its keys; false for a curve without keys.
bool KeyedCurveRange(const AnimationCurve& curve, float scale, std::pair<float, float>& out)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return false;
    // Seeded from the first key, not from zero, so a curve that stays between 2 and 3 does not
    // report 0. With one key the loop is skipped and this is the whole range.
    std::pair<float, float> range{curve.GetKey(0).value, curve.GetKey(0).value};
    for (int i = 0; i + 1 < count; ++i)
    {
        float a, b, c, d;
        KeyedSegment(curve, i, i + 1, a, b, c, d);
        const float start = curve.GetKey(i).time, end = curve.GetKey(i + 1).time;
        float roots[2];
        int rootCount = 0;
        // Coefficients of the segment's slope, 3a·x² + 2b·x + c, whose roots are the turning
        // points.
        const float qa = 3.0f * a, qb = 2.0f * b;
        // Dividing by a tiny 2·qa would blow up, so the slope is taken as linear. If qb is tiny
        // too, the segment is treated as having no turning point and its keys bound it.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[rootCount++] = -c / qb;
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * c;
            if (disc >= 0.0f)
            {
                const float root = std::sqrt(disc);
                roots[rootCount++] = (-qb + root) / (2.0f * qa);
                roots[rootCount++] = (-qb - root) / (2.0f * qa);
            }
        }
        for (int r = 0; r < rootCount; ++r)
        {
            const float x = roots[r];
            // Roots outside the segment belong to the cubic's continuation, not to the curve. With
            // a = 0, b = -4, c = 4, d = 0 over 0 to 1, the root is -4 / -8 = 0.5 and the value
            // there 0.5 · (4 - 2) = 1, above both ends.
            if (x >= 0.0f && start + x < end)
                Widen(range, d + x * (c + x * (b + x * a)));
        }
        Widen(range, curve.GetKey(i + 1).value);
    }
    const float lo = range.first * scale, hi = range.second * scale;
    // A negative scale swaps the ends: 1 to 3 times -2 gives -2 and -6, stored as -6 to -2.
    out = {std::min(lo, hi), std::max(lo, hi)};
    return true;
}

// Extremes of the first integral over one segment [start, end): the roots of the
// integral's derivative (the segment's own cubic) inside it, and its end.
template <class Integral>
void WidenByFirstIntegral(std::pair<float, float>& range, float a, float b, float c, float d, float start, float end,
                          const Integral& integral)
{
    float roots[3];
    const int count = SolveCubic(a, b, c, d, roots);
    for (int i = 0; i < count; ++i)
    {
        // Roots are in time since the segment's start, while integral expects time on the whole
        // curve.
        const float t = start + roots[i];
        if (t >= start && t < end)
            Widen(range, integral(t));
    }
    Widen(range, integral(end));
}

// Widens the caller's range and does not reset it, so two curves can be gathered into one result.
// If the curve fits neither form, the range stays as it was.
void FirstIntegralRangeOf(const AnimationCurve& curve, float scale, std::pair<float, float>& range)
{
    SplitCubicCurve fast;
    if (BuildSplitCubic(curve, scale, fast))
    {
        const SplitCubicCurve integrated = fast.IntegrateOnce();
        auto integral = [&](float t) { return integrated.EvaluateIntegral(t); };
        // Roots come from the unintegrated coefficients, values from the integrated copy; swapping
        // the two would search for the wrong points.
        WidenByFirstIntegral(range, fast.a0, fast.b0, fast.c0, fast.d0, 0.0f, fast.split, integral);
        // With split at 1 this piece is empty: no root passes the start and end test, and the end
        // repeats the integral at 1.
        WidenByFirstIntegral(range, fast.a1, fast.b1, fast.c1, fast.d1, fast.split, 1.0f, integral);
        return;
    }
    SegmentedPolynomialCurve segmented;
    if (!segmented.Build(curve, scale))
        return;
    const SegmentedPolynomialCurve integrated = segmented.IntegrateOnce();
    auto integral = [&](float t) { return integrated.EvaluateIntegral(t); };
    for (int i = 0; i < segmented.count; ++i)
    {
        const auto& s = segmented.segments[i];
        const float start = segmented.SegmentStart(i);
        // The last stored end is 1.01, so it is cut back to 1 to keep the range within the curve's
        // time.
        const float end = std::min(segmented.ends[i], 1.0f);
        if (start >= 1.0f)
            break;
        WidenByFirstIntegral(range, s.a, s.b, s.c, s.d, start, end, integral);
    }
}

void DoubleIntegralRangeOf(const AnimationCurve& curve, float scale, std::pair<float, float>& range)
{
    SplitCubicCurve fast;
    if (BuildSplitCubic(curve, scale, fast))
    {
        const SplitCubicCurve integrated = fast.IntegrateTwice();
        // Samples the double integral at 0.05, 0.10 and so on up to 1 instead of solving for its
        // turning points, so the result is as fine as the step. Time 0 is left out because the
        // double integral is 0 there, which the callers' starting range already holds.
        for (int i = 1; i <= 20; ++i)
            Widen(range, integrated.EvaluateDoubleIntegral(static_cast<float>(i) * 0.05f));
        return;
    }
    SegmentedPolynomialCurve segmented;
    if (!segmented.Build(curve, scale))
        return;
    const SegmentedPolynomialCurve integrated = segmented.IntegrateTwice();
    for (int i = 1; i <= 20; ++i)
        Widen(range, integrated.EvaluateDoubleIntegral(static_cast<float>(i) * 0.05f));
}

// Must count as Build does, with the same exact comparisons, because Build relies on it to stay
// within its arrays. Keys at 0.2, 0.5 and 0.9 give 2 segments between keys, plus a flat lead-in
// and a flat tail: 4.
int SegmentCountOf(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return 1;
    return count - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(count - 1).time != 1.0f ? 1 : 0);
}
} // namespace

// ---------------------------------------------------------------------------
// Fast form

float SplitCubicCurve::EvaluateIntegral(float t) const
{
    // Expects coefficients from IntegrateOnce. Holding x0 at split freezes the first term at the
    // whole area of the first piece once t has passed it, and the second piece adds its area on
    // top.
    const float x0 = std::min(t, split);
    float value = x0 * (((a0 * x0 + b0) * x0 + c0) * x0 + d0);
    if (t > split)
    {
        const float u = t - split;
        value += u * (((a1 * u + b1) * u + c1) * u + d1);
    }
    return value;
}

// Expects coefficients from IntegrateTwice. Past the split, the area gathered so far keeps adding
// linearly, hence integralAtSplit · u. For a constant 2 split at 0.5, d0 and d1 are 1 and
// integralAtSplit is 1, so t = 1 gives 0.25 + 0.25 + 0.5 = 1.
float SplitCubicCurve::EvaluateDoubleIntegral(float t) const
{
    const float x0 = std::min(t, split);
    float value = x0 * x0 * (((a0 * x0 + b0) * x0 + c0) * x0 + d0);
    const float u = std::max(0.0f, t - split);
    value += u * u * (((a1 * u + b1) * u + c1) * u + d1) + integralAtSplit * u;
    return value;
}

// Divides by the new powers but leaves out the common factor x, which EvaluateIntegral multiplies
// back in. That is why d0 and d1 stay unchanged.
SplitCubicCurve SplitCubicCurve::IntegrateOnce() const
{
    SplitCubicCurve r = *this;
    r.a0 = a0 / 4.0f, r.b0 = b0 / 3.0f, r.c0 = c0 / 2.0f;
    r.a1 = a1 / 4.0f, r.b1 = b1 / 3.0f, r.c1 = c1 / 2.0f;
    return r;
}

// Two integrations turn a·x³ into a·x⁵ / 20, b·x² into b·x⁴ / 12 and so on; the common x² is left
// to EvaluateDoubleIntegral.
SplitCubicCurve SplitCubicCurve::IntegrateTwice() const
{
    SplitCubicCurve r = *this;
    r.a0 = a0 / 20.0f, r.b0 = b0 / 12.0f, r.c0 = c0 / 6.0f, r.d0 = d0 / 2.0f;
    r.a1 = a1 / 20.0f, r.b1 = b1 / 12.0f, r.c1 = c1 / 6.0f, r.d1 = d1 / 2.0f;
    // The single integral of the first piece over its full length, taken from this curve's own
    // coefficients and not from the ones already divided in r.
    r.integralAtSplit = split * (d0 + split * (c0 / 2.0f + split * (b0 / 3.0f + split * a0 / 4.0f)));
    return r;
}

// Three keys make two segments, the most the split form holds. Curves with no key or one key pass
// at any time, since they are constant.
bool IsPolynomialCurve(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    if (count >= 2)
    {
        if (std::fabs(curve.GetKey(0).time) > kPolynomialTimeTolerance)
            return false;
        if (std::fabs(curve.GetKey(count - 1).time - 1.0f) > kPolynomialTimeTolerance)
            return false;
    }
    return true;
}

// Works on a local form and writes out only on success, so a refused curve leaves the caller's
// polynomial alone.
bool BuildSplitCubic(const AnimationCurve& curve, float scale, SplitCubicCurve& out)
{
    if (!IsPolynomialCurve(curve))
        return false;
    SplitCubicCurve form;
    const int count = curve.GetKeyCount();
    if (count == 0)
    {
        out = form;
        return true;
    }
    if (count == 1)
    {
        form.d0 = form.d1 = scale * curve.GetKey(0).value;
        out = form;
        return true;
    }
    KeyedSegment(curve, 0, 1, form.a0, form.b0, form.c0, form.d0);
    if (count == 3)
    {
        KeyedSegment(curve, 1, 2, form.a1, form.b1, form.c1, form.d1);
        form.split = curve.GetKey(1).time;
    }
    else
    {
        // Two keys make one segment, so split at 1 lets the first piece cover the whole of 0 to 1.
        form.a1 = form.a0, form.b1 = form.b0, form.c1 = form.c0, form.d1 = form.d0;
        form.split = 1.0f;
    }
    // Scaling the coefficients scales the value and its later integrals alike. The split is a time
    // and must stay out of this list.
    float* coefficients[8] = {&form.a0, &form.b0, &form.c0, &form.d0, &form.a1, &form.b1, &form.c1, &form.d1};
    for (float* c : coefficients)
        *c *= scale;
    out = form;
    return true;
}

// ---------------------------------------------------------------------------
// Segmented form

bool SegmentedPolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = SegmentedPolynomialCurve();
    count = 1;
    ends[0] = 1.01f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0].d = scale * curve.GetKey(0).value;
        return true;
    }
    // Has to come before the arrays are filled. On false the object has already been reset, so its
    // earlier contents are gone and it must not be used as the curve.
    if (SegmentCountOf(curve) > kMaxSegments)
        return false;
    int n = 0;
    // Before its first key the curve holds that key's value, so the gap from 0 becomes a constant
    // segment. Its d is still unscaled; the loop at the end scales it with the rest.
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[n].d = curve.GetKey(0).value;
        ends[n++] = curve.GetKey(0).time;
    }
    for (int i = 0; i + 1 < keys; ++i)
    {
        Segment& s = segments[n];
        KeyedSegment(curve, i, i + 1, s.a, s.b, s.c, s.d);
        ends[n++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f)
    {
        segments[n].d = curve.GetKey(keys - 1).value;
        ends[n++] = 1.0f;
    }
    // Pushes the last end past 1 so that a t of 1, or a rounding error above it, still finds a
    // segment. Keys at 0.2, 0.5 and 0.9 end up with ends 0.2, 0.5, 0.9 and 1.01.
    ends[n - 1] = 1.01f;
    count = n;
    for (int i = 0; i < count; ++i)
    {
        segments[i].a *= scale;
        segments[i].b *= scale;
        segments[i].c *= scale;
        segments[i].d *= scale;
    }
    return true;
}

float SegmentedPolynomialCurve::Evaluate(float t) const
{
    for (int i = 0; i < count; ++i)
    {
        // Takes the first segment that ends at or after t, so a time exactly on a key is read from
        // the segment before it. Beyond the last end the function returns 1, whereas the integral
        // evaluators go on with the last segment.
        if (ends[i] >= t)
        {
            const float x = t - SegmentStart(i);
            const Segment& s = segments[i];
            return s.d + x * (s.c + x * (s.b + x * s.a));
        }
    }
    return 1.0f;
}

SegmentedPolynomialCurve SegmentedPolynomialCurve::IntegrateOnce() const
{
    SegmentedPolynomialCurve r = *this;
    float constant = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        Segment& s = r.segments[i];
        s.a = segments[i].a / 4.0f;
        s.b = segments[i].b / 3.0f;
        s.c = segments[i].c / 2.0f;
        s.d = segments[i].d;
        // Stores the area of the segments before this one, which makes the integral continuous
        // across keys. The sum that includes the last segment is not stored, so its stretched end
        // of 1.01 does not affect the result.
        r.integralConstants[i] = constant;
        const float length = ends[i] - SegmentStart(i);
        constant += length * (s.d + length * (s.c + length * (s.b + length * s.a)));
    }
    return r;
}

SegmentedPolynomialCurve SegmentedPolynomialCurve::IntegrateTwice() const
{
    // Supplies the single-integral constants, which r keeps by starting as its copy. The
    // coefficients below are divided afresh from this curve's own, not from once.
    const SegmentedPolynomialCurve once = IntegrateOnce();
    SegmentedPolynomialCurve r = once;
    float constant = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        Segment& s = r.segments[i];
        s.a = segments[i].a / 20.0f;
        s.b = segments[i].b / 12.0f;
        s.c = segments[i].c / 6.0f;
        s.d = segments[i].d / 2.0f;
        r.doubleIntegralConstants[i] = constant;
        const float length = ends[i] - SegmentStart(i);
        // The step over a segment is the area already gathered times its length, plus the
        // segment's own double integral. For a constant 2 cut at 0.5, the second segment starts
        // from 0.25 with an area of 1.
        constant += once.integralConstants[i] * length +
                    length * length * (s.d + length * (s.c + length * (s.b + length * s.a)));
    }
    return r;
}

float SegmentedPolynomialCurve::EvaluateIntegral(float t) const
{
    for (int i = 0; i < count; ++i)
    {
        // The last segment also answers for times past its end, so the return below the loop is
        // reached only with a count of zero.
        if (ends[i] >= t || i == count - 1)
        {
            const float x = t - SegmentStart(i);
            const Segment& s = segments[i];
            return integralConstants[i] + x * (s.d + x * (s.c + x * (s.b + x * s.a)));
        }
    }
    return 0.0f;
}

float SegmentedPolynomialCurve::EvaluateDoubleIntegral(float t) const
{
    for (int i = 0; i < count; ++i)
    {
        if (ends[i] >= t || i == count - 1)
        {
            const float x = t - SegmentStart(i);
            const Segment& s = segments[i];
            return doubleIntegralConstants[i] + integralConstants[i] * x +
                   x * x * (s.d + x * (s.c + x * (s.b + x * s.a)));
        }
    }
    return 0.0f;
}

// ---------------------------------------------------------------------------
// Cubic solver

int SolveCubic(double a, double b, double c, double d, float roots[3])
{
    // Below this size the cubic term is dropped and the rest solved as a quadratic or a line,
    // since the formulas divide by a. Roots come back unsorted and unfiltered; the caller checks
    // that they lie in its segment.
    if (std::fabs(a) >= 1e-4)
    {
        // Substituting x = y - f removes the square term and leaves y³ + 3·p3·y + 2·q2 = 0. The
        // sign of disc then tells one real root from three.
        const double f = b / (3.0 * a);
        const double p3 = c / (3.0 * a) - f * f;
        const double q2 = d / (2.0 * a) + f * f * f - c * f / (2.0 * a);
        const double disc = p3 * p3 * p3 + q2 * q2;
        double root0;
        if (disc >= 0.0)
        {
            const double s = std::sqrt(disc) - q2;
            // std::pow gives NaN for a negative base with a fractional exponent, so the cube root
            // is taken of the magnitude and the sign put back.
            const double k = s < 0.0 ? -std::pow(-s, 1.0 / 3.0) : std::pow(s, 1.0 / 3.0);
            root0 = k != 0.0 ? k - f - p3 / k : -f;
        }
        else
        {
            // A negative disc means p3 is negative, so h is above zero and the division is
            // defined. The clamp keeps rounding from pushing the ratio outside what acos accepts.
            const double h = std::sqrt(-p3 * p3 * p3);
            const double theta = std::acos(std::clamp(-q2 / h, -1.0, 1.0));
            const double m = std::pow(h, 1.0 / 3.0);
            root0 = (m - p3 / m) * std::cos(theta / 3.0) - f;
        }
        roots[0] = static_cast<float>(root0);
        // Dividing the cubic by (x - root0) leaves a·x² + r·x + s. For x³ - 6x² + 11x - 6, root0
        // is 3, r is -3 and s is 2, and the quadratic then yields 2 and 1.
        const double r = root0 * a + b;
        const double s = root0 * b + c + root0 * root0 * a;
        if (std::fabs(a) < 1e-5)
        {
            if (std::fabs(r) > 1e-5)
            {
                roots[1] = static_cast<float>(-s / r);
                return 2;
            }
            return 1;
        }
        const double disc2 = r * r - 4.0 * a * s;
        if (disc2 < 0.0)
            return 1;
        const double root = std::sqrt(disc2);
        roots[1] = static_cast<float>((root - r) / (2.0 * a));
        roots[2] = static_cast<float>((-r - root) / (2.0 * a));
        return 3;
    }
    // With a and b both negligible the equation is a line; a negligible c as well gives no root,
    // even when d is zero and every x would do.
    if (std::fabs(b) < 1e-5)
    {
        if (std::fabs(c) > 1e-5)
        {
            roots[0] = static_cast<float>(-d / c);
            return 1;
        }
        return 0;
    }
    const double disc = c * c - 4.0 * b * d;
    if (disc < 0.0)
        return 0;
    const double root = std::sqrt(disc);
    roots[0] = static_cast<float>((-c + root) / (2.0 * b));
    roots[1] = static_cast<float>((-c - root) / (2.0 * b));
    return 2;
}

// ---------------------------------------------------------------------------
// MinMaxCurve

MinMaxCurve::MinMaxCurve()
{
    // The defaults are a flat 1 and a flat 0, so the two-curve states span from 0 to scalar.
    const Keyframe maxKeys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe minKeys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.Assign(maxKeys, maxKeys + 2);
    minCurve.Assign(minKeys, minKeys + 2);
    BuildSplitCubic(maxCurve, 1.0f, polyMax);
    BuildSplitCubic(minCurve, 1.0f, polyMin);
}

float MinMaxCurve::Evaluate(float t, float r)
{
    switch (minMaxState)
    {
    case kMinMaxScalar:
        return scalar;
    case kMinMaxTwoScalars:
        // Each bound is its curve's first key times scalar. With scalar 10, keys 0.2 and 0.6 and r
        // = 0.25: 0.75 · 2 + 0.25 · 6 = 3.
        return (1.0f - r) * (scalar * FirstKeyValue(minCurve)) + r * (scalar * FirstKeyValue(maxCurve));
    default:
        break;
    }
    // Scale is already inside the polynomials, so scalar is not applied here; they must be rebuilt
    // when it or the keys change.
    if (polynomialReady)
        return (1.0f - r) * polyMin.Evaluate(t) + r * polyMax.Evaluate(t);
    if (minMaxState == kMinMaxCurve)
        return maxCurve.Evaluate(t) * scalar;
    return r * maxCurve.Evaluate(t) * scalar + (1.0f - r) * minCurve.Evaluate(t) * scalar;
}

bool MinMaxCurve::BuildPolynomials(float scale, int state)
{
    if (!BuildSplitCubic(maxCurve, scale, polyMax))
        return false;
    const bool two = state == kMinMaxTwoCurves || state == kMinMaxTwoScalars;
    // With a single curve, polyMin is built from maxCurve too, so Evaluate's blend gives the same
    // value for any r. If this second build fails, polyMax has already been replaced.
    return BuildSplitCubic(two ? minCurve : maxCurve, scale, polyMin);
}

std::pair<float, float> MinMaxCurve::GetRange() const
{
    std::pair<float, float> range{0.0f, 0.0f};
    bool any = KeyedCurveRange(maxCurve, scalar, range);
    if (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars)
    {
        std::pair<float, float> other;
        if (KeyedCurveRange(minCurve, scalar, other))
        {
            // When maxCurve has no keys the range is replaced, not widened, so the placeholder
            // zeros do not count as values. With no keys in either curve the result is 0 to 0.
            if (any)
            {
                Widen(range, other.first);
                Widen(range, other.second);
            }
            else
                range = other;
        }
    }
    return range;
}

std::pair<float, float> MinMaxCurve::GetIntegralRange() const
{
    // Zero is a true value here, the integral at time 0, so the result always includes it. A
    // random blend of two curves has an integral between theirs, so covering both curves covers
    // the blends.
    std::pair<float, float> range{0.0f, 0.0f};
    const bool two = minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars;
    FirstIntegralRangeOf(maxCurve, scalar, range);
    FirstIntegralRangeOf(two ? minCurve : maxCurve, scalar, range);
    return range;
}

std::pair<float, float> MinMaxCurve::GetDoubleIntegralRange() const
{
    std::pair<float, float> range{0.0f, 0.0f};
    const bool two = minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars;
    DoubleIntegralRangeOf(maxCurve, scalar, range);
    DoubleIntegralRangeOf(two ? minCurve : maxCurve, scalar, range);
    return range;
}

// Applies Build's segment limit without building anything. minCurve counts only in the states that
// blend two curves.
bool MinMaxCurve::CanUseSegmentedForm() const
{
    if (SegmentCountOf(maxCurve) > SegmentedPolynomialCurve::kMaxSegments)
        return false;
    if (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars)
        return SegmentCountOf(minCurve) <= SegmentedPolynomialCurve::kMaxSegments;
    return true;
}

// ---------------------------------------------------------------------------
// Gradients

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255) {}

// Rounds to the nearest step: 0.5 becomes 32768. Times above 1 are caught first, so the result
// fits 16 bits, and negative times become 0.
uint32_t NormalizedTimeToKeyTime(float t)
{
    if (t > 1.0f)
        return 65535u;
    return static_cast<uint32_t>(std::max(t, 0.0f) * 65535.0f + 0.5f);
}

namespace
{
// f counts in 256ths, so 256 gives exactly to, while 255 falls just short: from 0 to 255 it yields
// 254.
uint8_t BlendByte(uint8_t from, uint8_t to, int32_t f)
{
    return static_cast<uint8_t>(from + (((static_cast<int32_t>(to) - static_cast<int32_t>(from)) * f) >> 8));
}

// The segment of a key list around t16: j and the 8-bit fraction.
template <class TimeOf>
void FindKeySegment(int count, uint32_t t16, TimeOf timeOf, int& j, int32_t& f)
{
    // Needs at least two keys, as j - 1 is read below. The inner max keeps the upper bound from
    // falling under the lower one, which std::clamp does not allow.
    t16 = std::clamp(t16, static_cast<uint32_t>(timeOf(0)), std::max<uint32_t>(timeOf(0), timeOf(count - 1)));
    j = count - 1;
    for (int k = 1; k < count; ++k)
    {
        if (t16 <= timeOf(k))
        {
            j = k;
            break;
        }
    }
    const uint32_t previous = timeOf(j - 1);
    // Two keys at the same time would divide by zero, so the gap counts as at least 1.
    const uint32_t d = timeOf(j) > previous ? timeOf(j) - previous : 1u;
    const uint32_t offset = t16 > previous ? t16 - previous : 0u;
    // The offset is at most 65535, so the shift by 16 still fits 32 bits. With keys at 0 and 32768
    // and t16 = 8192 the quotient is 16384, and f = 64, a quarter of 256.
    f = static_cast<int32_t>(((offset << 16) / d) >> 8);
}
} // namespace

ColorRGBA32 EvaluateGradientInteger(const GradientNEW& gradient, uint32_t t16)
{
    ColorRGBA32 color(255, 255, 255, 255);
    const int colorKeys = std::min(gradient.GetNumColorKeys(), GradientNEW::kMaxKeys);
    if (colorKeys >= 2)
    {
        int j;
        int32_t f;
        FindKeySegment(colorKeys, t16, [&](int k) { return gradient.GetColorTime(k); }, j, f);
        const ColorRGBA32 a = gradient.GetKey(j - 1), b = gradient.GetKey(j);
        color = ColorRGBA32(BlendByte(a.r, b.r, f), BlendByte(a.g, b.g, f), BlendByte(a.b, b.b, f),
                            BlendByte(a.a, b.a, f));
    }
    const int alphaKeys = std::min(gradient.GetNumAlphaKeys(), GradientNEW::kMaxKeys);
    if (alphaKeys >= 2)
    {
        int j;
        int32_t f;
        FindKeySegment(alphaKeys, t16, [&](int k) { return gradient.GetAlphaTime(k); }, j, f);
        // Alpha keys have their own times, so the segment is searched again and the alpha blended
        // from the colour keys is overwritten. With fewer than two alpha keys that blended alpha
        // stays, or 255 if the colour keys are too few as well.
        color.a = BlendByte(gradient.GetKey(j - 1).a, gradient.GetKey(j).a, f);
    }
    return color;
}

ColorRGBA32 BlendColorsByByte(ColorRGBA32 min, ColorRGBA32 max, uint32_t b)
{
    const int32_t f = static_cast<int32_t>(b);
    return ColorRGBA32(BlendByte(min.r, max.r, f), BlendByte(min.g, max.g, f), BlendByte(min.b, max.b, f),
                       BlendByte(min.a, max.a, f));
}

// The max gradient goes into slot 0. Slot 1 is filled only in state 3 and otherwise keeps what the
// caller had there.
void MinMaxGradient::PrepareEvaluation(OptimizedGradient tables[2]) const
{
    tables[0] = maxGradient.BuildPackedTable();
    if (minMaxState == 3)
        tables[1] = minGradient.BuildPackedTable();
}

// Both gradients are read at the same key time and then mixed; a randomByte of 0 gives exactly the
// min gradient's colour.
ColorRGBA32 MinMaxGradient::EvaluateTwoGradients(float t, uint32_t randomByte) const
{
    const uint32_t t16 = NormalizedTimeToKeyTime(t);
    return BlendColorsByByte(EvaluateGradientInteger(minGradient, t16), EvaluateGradientInteger(maxGradient, t16),
                             randomByte);
}
