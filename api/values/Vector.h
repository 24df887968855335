/*
 * Defines the three value structs with their arithmetic, constants, hashes and tolerant comparison
 * inline, and declares the members that need the runtime or a square root. Vector2 and Vector3
 * convert to each other implicitly and Vector4 accepts either, so a value changes size without a
 * cast. The tolerant comparison runs from operator- through SqrMagnitude to detail::kSqrEpsilon,
 * while the hashes mix the raw bits that detail::FloatHash returns, so two vectors that compare
 * equal with == can still hash differently.
 */
#pragma once
// VantaEngine.Vector2, Vector3 and Vector4: float vectors of the script API, laid
// out as the engine's own vectors (consecutive floats in field order), so internal
// calls read and write them by address. All arithmetic is single precision; ==
// is approximate, Equals exact. Index errors raise IndexOutOfRangeException.
#include "api/values/Mathf.h"
#include "objrt/object.h"

#include <cstdint>
#include <cstring>

namespace System
{
class String;
}

namespace VantaEngine
{
// Vector2 names Vector3 in its conversions before that struct is defined, which a declaration is
// enough for.
struct Vector3;
struct Vector4;

namespace detail
{
// A float's raw bit pattern as a signed 32-bit integer (the components' hash).
inline int32_t FloatHash(float f)
{
    int32_t bits;
    // Copying the bytes reads the bits without breaking the aliasing rules, as a pointer cast
    // would. 1.0f gives 0x3F800000.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
// The class library's float equality: NaN equals NaN, 0 equals -0.
inline bool FloatEquals(float a, float b)
{
    // Only a NaN differs from itself, so the second half is true just when both sides are NaN.
    return a == b || (a != a && b != b);
}
// The squared length below which two vectors compare equal (kEpsilon squared).
constexpr float kSqrEpsilon = 9.99999944e-11f;
} // namespace detail

struct Vector2
{
    float x, y;

    // A length bound, used by Normalize; operator== compares squared lengths and so uses
    // detail::kSqrEpsilon instead.
    static constexpr float kEpsilon = 1e-05f;

    // Defaulted, so a plain "Vector2 v;" leaves the components unset, while "Vector2 v{};" zeroes
    // them.
    Vector2() = default;
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}
    // The implicit conversion from Vector3 (z dropped).
    Vector2(const Vector3& v);
    // The implicit conversion to Vector3 (z = 0).
    operator Vector3() const;

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }

    static Vector2 Lerp(Vector2 from, Vector2 to, float t)
    {
        // Clamping rules out extrapolation: a t of 1.5 acts as 1. From (0, 0) to (10, 20), a t of
        // 0.25 gives (2.5, 5).
        t = Mathf::Clamp01(t);
        return Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
    static float Dot(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
    static float SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }

    void Normalize();
    Vector2 get_normalized() const
    {
        // Works on a copy because Normalize changes the vector it is called on.
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }
    float get_magnitude() const;
    float get_sqrMagnitude() const { return x * x + y * y; }

    static Vector2 get_zero() { return Vector2(0.0f, 0.0f); }
    static Vector2 get_one() { return Vector2(1.0f, 1.0f); }
    static Vector2 get_up() { return Vector2(0.0f, 1.0f); }

    objrt::Ref<System::String> ToString() const;
    bool Equals(objrt::Ref<System::Object> other) const;
    // The shift makes the hash depend on component order; a plain XOR would give (1, 2) and (2, 1)
    // the same value. For (1, 1) it is 0x3F800000 ^ 0xFE000000 = 0xC1800000.
    int32_t GetHashCode() const { return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2); }

    friend Vector2 operator+(Vector2 a, Vector2 b) { return Vector2(a.x + b.x, a.y + b.y); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y); }
    friend Vector2 operator-(Vector2 a) { return Vector2(-a.x, -a.y); }
    friend Vector2 operator*(Vector2 a, float d) { return Vector2(a.x * d, a.y * d); }
    // The divisor is not checked: dividing by zero follows IEEE rules and yields infinities, or
    // NaN for a zero component.
    friend Vector2 operator/(Vector2 a, float d) { return Vector2(a.x / d, a.y / d); }
    // Comparing squares saves the root: a gap of 5e-6 in x squares to 2.5e-11 and counts as equal,
    // a gap of 2e-5 squares to 4e-10 and does not. The relation is not transitive, since small
    // gaps add up, and a vector holding a NaN is not even equal to itself.
    friend bool operator==(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(lhs - rhs) < detail::kSqrEpsilon; }
    friend bool operator!=(Vector2 lhs, Vector2 rhs) { return !(lhs == rhs); }
};

struct Vector3
{
    float x, y, z;

    static constexpr float kEpsilon = 1e-05f;

    Vector3() = default;
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    constexpr Vector3(float ax, float ay) : x(ax), y(ay), z(0.0f) {}

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }

    static Vector3 Lerp(Vector3 from, Vector3 to, float t)
    {
        t = Mathf::Clamp01(t);
        return Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    }
    // Spherical interpolation (native).
    static Vector3 Slerp(Vector3 from, Vector3 to, float t);
    static Vector3 Scale(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    // Changes this vector in place, unlike the static overload, which returns a new one.
    void Scale(Vector3 scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    static Vector3 Cross(Vector3 lhs, Vector3 rhs)
    {
        // Argument order matters, as swapping the two negates the result. (1, 0, 0) with (0, 1, 0)
        // gives (0, 0, 1), that is, right cross up is forward; parallel vectors give zero.
        return Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
    }
    // The parentheses spell out the order of the additions. Float addition is not associative, so
    // regrouping could change the last bits of the lengths and angles built on such sums.
    static float Dot(Vector3 lhs, Vector3 rhs) { return (lhs.x * rhs.x + lhs.y * rhs.y) + lhs.z * rhs.z; }
    // A copy of unit length; the zero vector when the length is at most kEpsilon.
    static Vector3 Normalize(Vector3 value);
    // Overload resolution picks the static Normalize here because an argument is passed, so both
    // forms share its zero-length rule.
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }
    static float Magnitude(Vector3 a);
    float get_magnitude() const { return Magnitude(*this); }
    static float SqrMagnitude(Vector3 a) { return (a.x * a.x + a.y * a.y) + a.z * a.z; }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    static float Distance(Vector3 a, Vector3 b);
    // Degrees, in [0, 180]; 90 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Component-wise; a NaN on either side picks lhs's component.
    static Vector3 Min(Vector3 lhs, Vector3 rhs)
    {
        // Min of (1, 5, 3) and (2, 4, 3) is (1, 4, 3), which need not be either input. The
        // comparison has to stay in this direction for the NaN rule to hold, because a comparison
        // with NaN is false and falls through to lhs.
        return Vector3(lhs.x >= rhs.x ? rhs.x : lhs.x, lhs.y >= rhs.y ? rhs.y : lhs.y, lhs.z >= rhs.z ? rhs.z : lhs.z);
    }
    static Vector3 Max(Vector3 lhs, Vector3 rhs)
    {
        return Vector3(lhs.x <= rhs.x ? rhs.x : lhs.x, lhs.y <= rhs.y ? rhs.y : lhs.y, lhs.z <= rhs.z ? rhs.z : lhs.z);
    }

    static Vector3 get_zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 get_one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 get_up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 get_down() { return Vector3(0.0f, -1.0f, 0.0f); }
    static Vector3 get_left() { return Vector3(-1.0f, 0.0f, 0.0f); }
    static Vector3 get_right() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 get_forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 get_back() { return Vector3(0.0f, 0.0f, -1.0f); }

    objrt::Ref<System::String> ToString() const;
    // Each component formatted with `format` (null: the default float text).
    objrt::Ref<System::String> ToString(objrt::Ref<System::String> format) const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const
    {
        // FloatHash returns a signed value, so the right shift copies the sign bit of a negative z
        // downwards; an unsigned type here would change the hash of such vectors.
        return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2) ^ (detail::FloatHash(z) >> 2);
    }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend Vector3 operator-(Vector3 a) { return Vector3(-a.x, -a.y, -a.z); }
    friend Vector3 operator*(Vector3 a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator*(float d, Vector3 a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator/(Vector3 a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    friend bool operator==(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(lhs - rhs) < detail::kSqrEpsilon; }
    friend bool operator!=(Vector3 lhs, Vector3 rhs) { return !(lhs == rhs); }

private:
    // Private, so outside callers go through Slerp, which supplies the addresses and the storage
    // for the result.
    static void INTERNAL_CALL_Slerp(Vector3* result, Vector3* from, Vector3* to, float t);
};

// These two bodies stand after Vector3 because they need its complete type.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline Vector2::operator Vector3() const
{
    // A round trip loses z: (1, 2, 3) becomes (1, 2) and comes back as (1, 2, 0).
    return Vector3(x, y, 0.0f);
}

struct Vector4
{
    float x, y, z, w;

    static constexpr float kEpsilon = 1e-05f;

    Vector4() = default;
    constexpr Vector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr Vector4(float ax, float ay) : x(ax), y(ay), z(0.0f), w(0.0f) {}
    // The implicit conversions from Vector3 and Vector2 (missing components 0).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // Needed beside the Vector3 overload: C++ does not chain two user-defined conversions
    // implicitly, so a Vector2 would not reach Vector4 by way of Vector3.
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void Set(float newX, float newY, float newZ, float newW)
    {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    static float Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    // w counts like the other components: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25.
    static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
    float get_sqrMagnitude() const { return Dot(*this, *this); }

    static Vector4 get_zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 get_one() { return Vector4(1.0f, 1.0f, 1.0f, 1.0f); }

    objrt::Ref<System::String> ToString() const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const
    {
        // Each component after x gets a different shift, so exchanging two components generally
        // changes the hash.
        return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2) ^ (detail::FloatHash(z) >> 2) ^
               (detail::FloatHash(w) >> 1);
    }

    friend Vector4 operator+(Vector4 a, Vector4 b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    friend Vector4 operator*(Vector4 a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    friend Vector4 operator*(float d, Vector4 a) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    friend Vector4 operator/(Vector4 a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    friend bool operator==(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) < detail::kSqrEpsilon; }
    friend bool operator!=(Vector4 lhs, Vector4 rhs) { return !(lhs == rhs); }
};

// Guards the layout shared with the internal calls: an extra field, a virtual function or padding
// would stop the build instead of silently moving components.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
} // namespace VantaEngine
