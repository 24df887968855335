#pragma once
// VantaEngine.Color (four float channels, not clamped) and VantaEngine.Color32 (one
// byte per channel, r in the lowest byte). Color converts to Vector4 and both ways
// to Color32; == is approximate, Equals exact.
#include "api/values/Vector.h"

namespace VantaEngine
{
struct Color32;

struct Color
{
    float r, g, b, a;

    Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr Color(float ar, float ag, float ab) : r(ar), g(ag), b(ab), a(1.0f) {}

    static Color Lerp(Color from, Color to, float t)
    {
        t = Mathf::Clamp01(t);
        return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t);
    }

    static Color get_red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color get_green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color get_blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    // Green and blue are 235/255 and 4/255.
    static Color get_yellow() { return Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
    static Color get_cyan() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_magenta() { return Color(1.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_gray() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_grey() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }

    // The implicit conversion to Vector4.
    operator Vector4() const { return Vector4(r, g, b, a); }

    objrt::Ref<System::String> ToString() const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const { return static_cast<Vector4>(*this).GetHashCode(); }

    friend Color operator*(Color c, float d) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
    friend Color operator*(float d, Color c) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
    friend bool operator==(Color lhs, Color rhs) { return static_cast<Vector4>(lhs) == static_cast<Vector4>(rhs); }
    friend bool operator!=(Color lhs, Color rhs) { return !(lhs == rhs); }
};

struct Color32
{
    uint8_t r, g, b, a;

    Color32() = default;
    constexpr Color32(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    // The implicit conversion from Color: below 0 or NaN gives 0, above 1 gives 255,
    // otherwise the channel times 255 truncated.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // The implicit conversion to Color: each byte divided by 255.
    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    objrt::Ref<System::String> ToString() const;

private:
    static uint8_t ToByte(float c)
    {
        if (!(c >= 0.0f))
            return 0;
        if (c > 1.0f)
            return 255;
        return static_cast<uint8_t>(c * 255.0f);
    }
};

static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4);
} // namespace VantaEngine
