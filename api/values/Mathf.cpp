/*
 * Implements the script math on top of the C++ library, adding fixed answers where the library or
 * the language leaves a gap. The ToInt functions round first and then share one saturating
 * conversion. Angle functions build on one another: Repeat wraps, DeltaAngle picks the shorter way
 * round, and LerpAngle and SmoothDampAngle apply that difference to the starting angle. The
 * SmoothDamp family keeps nothing between calls, so the caller has to hold currentVelocity and
 * pass the same variable each step.
 */
#include "api/values/Mathf.h"

#include "api/services/Time.h"

#include <cmath>
#include <limits>

namespace VantaEngine
{
namespace
{
// Truncation to a 32-bit integer, saturating; NaN gives 0.
int32_t ToInt32Saturating(float f)
{
    // True only for NaN. It has to be tested first, because NaN fails both range tests and would
    // reach the cast, which is undefined for it.
    if (f != f)
        return 0;
    // The limit is 2^31, since 2147483647 has no exact float. The lower test is strict because
    // -2^31 itself converts exactly.
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (f < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}
} // namespace

float Mathf::Sin(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}
float Mathf::Cos(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}
float Mathf::Tan(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}
float Mathf::Asin(float f)
{
    return static_cast<float>(std::asin(static_cast<double>(f)));
}
float Mathf::Acos(float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}
float Mathf::Atan(float f)
{
    return static_cast<float>(std::atan(static_cast<double>(f)));
}
float Mathf::Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Mathf::Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Mathf::Log(float f, float p)
{
    // System.Math.Log(a, newBase).
    double a = f, newBase = p;
    if (std::isnan(a) || std::isnan(newBase))
        return static_cast<float>(a + newBase);
    // Base 1 would divide by log 1, which is 0. Bases 0 and +infinity give NaN too, except for a =
    // 1, where the quotient is a zero.
    if (newBase == 1.0 || (a != 1.0 && (newBase == 0.0 || (std::isinf(newBase) && newBase > 0.0))))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(a) / std::log(newBase));
}
float Mathf::Sqrt(float f)
{
    return std::sqrt(f);
}
float Mathf::Abs(float f)
{
    return std::fabs(f);
}
int32_t Mathf::Abs(int32_t value)
{
    // Negating as unsigned wraps instead of overflowing, which is what carries the most negative
    // value through.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::Min(objrt::Ref<objrt::Array<float>> values)
{
    int32_t length = values->Length();
    if (length == 0)
        return 0.0f;
    // A NaN in first place stays the result, as no comparison with it succeeds; a later NaN is
    // passed over.
    float result = (*values)[0];
    for (int32_t i = 1; i < length; ++i)
        if ((*values)[i] < result)
            result = (*values)[i];
    return result;
}

float Mathf::Max(objrt::Ref<objrt::Array<float>> values)
{
    int32_t length = values->Length();
    if (length == 0)
        return 0.0f;
    float result = (*values)[0];
    for (int32_t i = 1; i < length; ++i)
        if ((*values)[i] > result)
            result = (*values)[i];
    return result;
}

float Mathf::Ceil(float f)
{
    return std::ceil(f);
}
float Mathf::Floor(float f)
{
    return std::floor(f);
}
float Mathf::Round(float f)
{
    return std::round(f);
}
int32_t Mathf::CeilToInt(float f)
{
    return ToInt32Saturating(std::ceil(f));
}
int32_t Mathf::FloorToInt(float f)
{
    return ToInt32Saturating(std::floor(f));
}
int32_t Mathf::RoundToInt(float f)
{
    return ToInt32Saturating(std::round(f));
}

float Mathf::Repeat(float t, float length)
{
    // Floor, unlike truncation, also wraps negative input upwards: Repeat(-30, 360) is -30 + 360 =
    // 330. A length of 0 gives NaN.
    return t - std::floor(t / length) * length;
}

float Mathf::DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    if (from > to)
    {
        if (value < to)
            return 1.0f;
        if (value > from)
            return 0.0f;
        // Reversed range: from 10, to 0 and value 2.5 give 1 - 2.5/10 = 0.75. Equal ends skip both
        // branches, which avoids dividing by 0.
        return 1.0f - (value - to) / (from - to);
    }
    return 0.0f;
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance scales with the larger magnitude; the tiny constant keeps it above 0, so that
    // 0 and 0 pass the strict comparison.
    return Abs(b - a) < Max(1e-06f * Max(Abs(a), Abs(b)), 9.403955e-38f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 0.368.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Saved because target is replaced below by the nearer point that maxSpeed allows.
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    // Uses the old velocity, so it must precede the update. From 0 to 10 at rest, with smoothTime
    // 1, step 0.5 and no speed limit, temp is -10, the velocity becomes about 7.37 and the output
    // about 2.63.
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    // Catches a step past the goal from either side; the result then stops on the goal and, for a
    // nonzero step, the velocity becomes 0.
    if ((goal - current > 0.0f) == (output > goal))
    {
        output = goal;
        currentVelocity = (output - goal) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
                      Time::get_deltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime)
{
    // Aims at the nearest equivalent of target: from 350 towards 10 the spring heads for 370, so
    // results can leave 0 to 360.
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
                           Time::get_deltaTime());
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Mathf, "VantaEngine", "Mathf")
{
    c.Sealed();
}
