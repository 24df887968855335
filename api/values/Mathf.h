#pragma once
// VantaEngine.Mathf: the static single-precision math of the script API. The
// trigonometric, power and logarithm functions use the platform's double-precision
// functions and round to float. Stateless and callable from any thread, except the
// SmoothDamp overloads without a time step, which read Time.deltaTime.
#include "objrt/array.h"
#include "objrt/register.h"

namespace VantaEngine
{
class Mathf : public System::Object
{
    OBJRT_CLASS(Mathf, System::Object)

public:
    // The script API's constants: degrees to radians and back.
    static constexpr float Deg2Rad = 0.0174532924f;
    static constexpr float Rad2Deg = 57.29578f;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    // The logarithm of f to base p.
    static float Log(float f, float p);
    static float Sqrt(float f);
    // The sign bit cleared (-0 gives 0; NaN stays NaN).
    static float Abs(float f);
    // The most negative integer is returned unchanged.
    static int32_t Abs(int32_t value);

    static float Min(float a, float b) { return a >= b ? b : a; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    // 0 for an empty array; the first of equal extremes; a null array raises.
    static float Min(objrt::Ref<objrt::Array<float>> values);
    static float Max(float a, float b) { return a <= b ? b : a; }
    static int32_t Max(int32_t a, int32_t b) { return a < b ? b : a; }
    static float Max(objrt::Ref<objrt::Array<float>> values);

    static float Ceil(float f);
    static float Floor(float f);
    // Halves round away from zero.
    static float Round(float f);
    // Beyond the integer range: the nearest limit; NaN: 0.
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    // 1 for 0, -0 and NaN.
    static float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

    // A NaN value gives min.
    static float Clamp(float value, float min, float max)
    {
        if (value >= min)
            return value <= max ? value : max;
        return min;
    }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        if (value < min)
            return min;
        return value > max ? max : value;
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
    static float LerpAngle(float a, float b, float t);
    static float Repeat(float t, float length);
    // In (-180, 180].
    static float DeltaAngle(float current, float target);
    static float InverseLerp(float from, float to, float value);
    static bool Approximately(float a, float b);
    // Perlin noise on the plane, mapped roughly into [0, 1]; mirrored at both axes.
    static float PerlinNoise(float x, float y);

    // Critically damped spring towards target; velocity is read and written.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                 float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime);
};
} // namespace VantaEngine
