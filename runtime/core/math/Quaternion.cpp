/*
 * Converts rotations between Euler angles, matrices and quaternions, and interpolates and compares
 * them. Several conversions go through a temporary Matrix3x3f. The look functions write their
 * output only on success, and the fallback first tries the ordinary look rotation.
 */
#include "runtime/core/math/Quaternion.h"

#include "runtime/core/math/Matrix.h"

#include <algorithm>
#include <cmath>

Vector3f RotateVectorByMatrixOfQuat(const Quaternionf& q, const Vector3f& v)
{
    return QuaternionToMatrix3x3(q).MultiplyVector3(v);
}

Quaternionf QuaternionFromEulerRadians(const Vector3f& euler)
{
    float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return (qy * qx) * qz;
}

Vector3f QuaternionToEulerRadians(const Quaternionf& q)
{
    Vector3f euler(0.0f, 0.0f, 0.0f);
    // The returned pole flag is ignored, since the angles are filled in at the poles too.
    MatrixToEulerRadians(QuaternionToMatrix3x3(q), euler);
    return euler;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float d = Dot(q1, q2);
    if (d < 0.0f)
    {
        q2 = -q2;
        d = -d;
    }
    // As d nears 1, sin(angle) nears 0, so close rotations skip this division and use the
    // normalised linear blend below.
    if (d < 0.95f)
    {
        float angle = std::acos(d);
        return (q2 * std::sin(t * angle) + q1 * std::sin((1.0f - t) * angle)) / std::sin(angle);
    }
    Quaternionf r = q1 + (q2 - q1) * t;
    return r / Magnitude(r);
}

float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2)
{
    // Rounding can push the dot product just above 1, where acos returns NaN.
    return 2.0f * std::acos(std::min(std::fabs(Dot(q1, q2)), 1.0f));
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    out = QuaternionFromRotationMatrix(m);
    return true;
}

bool LookRotationOrTurnFromForward(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    if (LookRotationToQuaternion(view, up, out))
        return true;
    float length = Magnitude(view);
    // The negated comparison also rejects a NaN length.
    if (!(length > kVectorEpsilon))
        return false;
    Matrix3x3f turn;
    turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), view / length);
    out = QuaternionFromRotationMatrix(turn);
    return true;
}
