/*
 * Vector routines that stay well defined where plain formulas would divide by a length near zero.
 * Lengths and components are tested against kVectorEpsilon, and degenerate input gets a fixed
 * axis, a perpendicular or a linear blend. PerpendicularUnitVector serves the two cases that leave
 * a direction open: parallel vectors in OrthoNormalizePair and opposite ones in SlerpVectors.
 */
#include "runtime/core/math/Vector.h"

#include "runtime/core/math/Matrix.h"

#include <cmath>

void OrthoNormalizePair(Vector3f& a, Vector3f& b)
{
    float length = Magnitude(a);
    if (length > kVectorEpsilon)
        a = a / length;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    // Subtracting the projection needs a to be unit length already: a = (1, 0, 0), b = (3, 4, 0)
    // leaves (0, 4, 0).
    b = b - a * Dot(a, b);
    length = Magnitude(b);
    if (length < kVectorEpsilon)
        b = PerpendicularUnitVector(a);
    else
        b = b / length;
}

Vector3f PerpendicularUnitVector(const Vector3f& n)
{
    constexpr float kHalfSqrt2 = 0.70710677f; // 0x3F3504F3
    // For a unit n, either branch takes the root of a sum of at least about 0.5, so k stays
    // finite.
    if (std::fabs(n.z) > kHalfSqrt2)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f SlerpVectors(const Vector3f& from, const Vector3f& to, float t)
{
    float lengthFrom = Magnitude(from);
    float lengthTo = Magnitude(to);
    if (lengthFrom < kVectorEpsilon || lengthTo < kVectorEpsilon)
        return Lerp(from, to, t);

    float cosine = Dot(from, to) / (lengthFrom * lengthTo);
    // Nearly parallel vectors have a cross product too short to normalise.
    if (cosine > 0.99999f)
        return Lerp(from, to, t);

    Vector3f n = from / lengthFrom;
    Vector3f axis;
    float angle;
    if (cosine < -0.99999f)
    {
        axis = PerpendicularUnitVector(n);
        angle = t * kPI;
    }
    else
    {
        axis = Normalize(Cross(from, to));
        angle = t * std::acos(cosine);
    }
    Matrix3x3f rotation(axis, angle);
    return rotation.MultiplyVector3(n) * (t * lengthTo + (1.0f - t) * lengthFrom);
}

Vector3f NormalizeWithInverseLength(const Vector3f& v, float& inverseLength)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) < kVectorEpsilon ? 0.0f : v[i];
    if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int largest = 0;
    if (std::fabs(c[1]) > std::fabs(c[largest]))
        largest = 1;
    if (std::fabs(c[2]) > std::fabs(c[largest]))
        largest = 2;
    // Ratios to the largest component stay within [-1, 1], so their squares cannot overflow: (0,
    // 3, -4) gives k = 0.8, result (0, 0.6, -0.8) and inverse length 0.2.
    float a = std::fabs(c[largest]);
    int p = (largest + 1) % 3;
    int q = (largest + 2) % 3;
    float rp = c[p] / a;
    float rq = c[q] / a;
    float k = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(rp) * rp + static_cast<double>(rq) * rq));

    Vector3f result;
    result[largest] = c[largest] < 0.0f ? -k : k;
    result[p] = rp * k;
    result[q] = rq * k;
    inverseLength = k / a;
    return result;
}
