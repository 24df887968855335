#pragma once
// Rotation quaternions (x, y, z, w; w is the scalar part). The layout matches the
// script-side Quaternion.
#include "runtime/core/math/Vector.h"

#include <bit>
#include <cstdint>

struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    friend bool operator==(const Quaternionf& a, const Quaternionf& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }
    friend Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
    {
        return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }
    friend Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
    {
        return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    friend Quaternionf operator*(const Quaternionf& a, float s) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
    friend Quaternionf operator/(const Quaternionf& a, float s) { return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    // Hamilton product: in a * b, b is applied first.
    friend Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
    {
        return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                           a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                           a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

static_assert(sizeof(Quaternionf) == 16);

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// Unit length, or identity when the length is below the epsilon (a NaN length gives NaNs).
inline Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (length < kVectorEpsilon)
        return Quaternionf::identity();
    return q / length;
}

// The vector rotated by the unit quaternion: its rotation matrix times v. Unrotated transforms are the common case of the
// interface's hierarchies: the identity as stored (+0 +0 +0 1) multiplies by the
// identity matrix here, inline, with the same operations in the same order, so the
// same bits (infinities and NaNs included).
Vector3f RotateVectorByMatrixOfQuat(const Quaternionf& q, const Vector3f& v);
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    if (std::bit_cast<uint32_t>(q.x) == 0 && std::bit_cast<uint32_t>(q.y) == 0 && std::bit_cast<uint32_t>(q.z) == 0 &&
        std::bit_cast<uint32_t>(q.w) == std::bit_cast<uint32_t>(1.0f))
        return Vector3f(1.0f * v.x + 0.0f * v.y + 0.0f * v.z, 0.0f * v.x + 1.0f * v.y + 0.0f * v.z,
                        0.0f * v.x + 0.0f * v.y + 1.0f * v.z);
    return RotateVectorByMatrixOfQuat(q, v);
}
// Rotation of Euler angles in radians: Ry(y)·Rx(x)·Rz(z).
Quaternionf QuaternionFromEulerRadians(const Vector3f& euler);
// Euler angles in radians, each wrapped into about 0..2π.
Vector3f QuaternionToEulerRadians(const Quaternionf& q);
// Spherical interpolation along the shorter arc.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// The angle in radians between two rotations.
float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2);
// A rotation that looks along `view` with `up` upwards; false (out untouched) when degenerate.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out);
// As LookRotationToQuaternion, but when that fails for a non-zero `view` (parallel to
// `up`) the rotation that turns +Z onto `view`; false (out untouched) only when `view`
// is (nearly) zero.
bool LookRotationOrTurnFromForward(const Vector3f& view, const Vector3f& up, Quaternionf& out);
