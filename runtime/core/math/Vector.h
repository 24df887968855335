#pragma once
// Float vectors shared by the whole engine. Layouts match the script-side value
// types (Vector2, Vector3, Vector4) and must not change.
#include <cmath>

// The shared vector epsilon (0x3727C5AC): normalisation and inverse-scale tests.
constexpr float kVectorEpsilon = 0.00001f;
constexpr float kPI = 3.14159265358979323846f;

struct Vector2f
{
    float x, y;

    Vector2f() = default;
    constexpr Vector2f(float ax, float ay) : x(ax), y(ay) {}

    friend bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
    friend Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
    friend Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
    friend Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }

    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct Vector3f
{
    float x, y, z;

    Vector3f() = default;
    constexpr Vector3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    friend bool operator==(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }
    friend Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
    friend Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
    friend Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

    static constexpr Vector3f zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
    static constexpr Vector3f one() { return Vector3f(1.0f, 1.0f, 1.0f); }

    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct Vector4f
{
    float x, y, z, w;

    Vector4f() = default;
    constexpr Vector4f(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    friend bool operator==(const Vector4f& a, const Vector4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16);

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(Dot(v, v));
}
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t)
{
    return from * (1.0f - t) + to * t;
}

// a becomes unit length ((1, 0, 0) when shorter than the epsilon); b is made
// orthogonal to a and unit length (a perpendicular of a when it degenerates).
void OrthoNormalizePair(Vector3f& a, Vector3f& b);
// A unit vector orthogonal to the unit vector n.
Vector3f PerpendicularUnitVector(const Vector3f& n);
// The direction rotated from `from` towards `to`, its length interpolated linearly.
Vector3f SlerpVectors(const Vector3f& from, const Vector3f& to, float t);
// Unit vector computed through the largest component; (0, 1, 0) and inverse length 0
// for a vector whose components are all below the epsilon.
Vector3f NormalizeWithInverseLength(const Vector3f& v, float& inverseLength);
