#pragma once
// VantaEngine.Quaternion: rotations (x, y, z the vector part, w the scalar part),
// laid out as the engine's quaternion. Products, dot product, angle and equality
// are computed here; constructions from angles and directions, interpolation,
// inversion and Euler angles are internal calls into the engine's math.
#include "api/values/Vector.h"

namespace VantaEngine
{
struct Quaternion
{
    float x, y, z, w;

    static constexpr float kEpsilon = 1e-06f;

    Quaternion() = default;
    constexpr Quaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

    static float Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    // Rotation of `angle` degrees about the axis; identity for a (nearly) zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Forward along `forward`, up leaning to Vector3.up.
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion Slerp(Quaternion from, Quaternion to, float t);
    // The conjugate (not divided by the squared length).
    static Quaternion Inverse(Quaternion rotation);
    // Degrees in [0, 180]; q and -q are 0 apart.
    static float Angle(Quaternion a, Quaternion b);
    // Euler angles in degrees, each in [0, 360).
    Vector3 get_eulerAngles() const;
    // Rotation about z, then x, then y, by the angles in degrees.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler);

    objrt::Ref<System::String> ToString() const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const
    {
        return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2) ^ (detail::FloatHash(z) >> 2) ^
               (detail::FloatHash(w) >> 1);
    }

    // rhs applied first, then lhs.
    friend Quaternion operator*(Quaternion lhs, Quaternion rhs)
    {
        return Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
    }
    // The point times the rotation matrix of q (q is not normalised).
    friend Vector3 operator*(Quaternion q, Vector3 p)
    {
        float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return Vector3((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                       (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                       (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
    }
    friend bool operator==(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) > 0.999999f; }
    friend bool operator!=(Quaternion lhs, Quaternion rhs) { return !(lhs == rhs); }

private:
    static void INTERNAL_CALL_AngleAxis(Quaternion* result, float angle, Vector3* axis);
    static void INTERNAL_CALL_LookRotation(Quaternion* result, Vector3* forward, Vector3* upwards);
    static void INTERNAL_CALL_Slerp(Quaternion* result, Quaternion* from, Quaternion* to, float t);
    static void INTERNAL_CALL_Inverse(Quaternion* result, Quaternion* rotation);
    static void INTERNAL_CALL_Internal_ToEulerRad(Vector3* result, Quaternion* rotation);
    static void INTERNAL_CALL_Internal_FromEulerRad(Quaternion* result, Vector3* euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
};

static_assert(sizeof(Quaternion) == 16);
} // namespace VantaEngine
