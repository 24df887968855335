/*
 * Builds, multiplies, inverts and takes apart the float matrices used for transforms and
 * projections. Setters overwrite the object and mostly return it so that calls can be chained;
 * Scale, Translate and the multiply operators compose on the right, so the newest factor acts on a
 * vector first. Quaternion input goes through one template that writes only the nine rotation
 * elements, and its 4x4 callers fill in the rest. The 3x3 inverse borrows the 4x4 elimination,
 * while InvertAffine takes a shorter route with a tolerance of its own. Singular input gives a
 * zero matrix and false. Nothing is shared between calls except constant tables.
 */
#include "runtime/core/math/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// ---------------------------------------------------------------------------
// Products

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    const float* l = a->m_Data;
    const float* r = b->m_Data;
    float* o = out->m_Data;
#if defined(__SSE__)
    // One lane per row; every lane sums the same four products in the same order as the scalar form.
    const __m128 c0 = _mm_loadu_ps(l + 0);
    const __m128 c1 = _mm_loadu_ps(l + 4);
    const __m128 c2 = _mm_loadu_ps(l + 8);
    const __m128 c3 = _mm_loadu_ps(l + 12);
    for (int j = 0; j < 4; ++j)
    {
        // Each broadcast element of b's column j weights one whole column of a, so four output
        // rows are formed at once.
        __m128 sum = _mm_mul_ps(c0, _mm_set1_ps(r[4 * j + 0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(c1, _mm_set1_ps(r[4 * j + 1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(c2, _mm_set1_ps(r[4 * j + 2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(c3, _mm_set1_ps(r[4 * j + 3])));
        // Unaligned loads and stores are needed because the matrix is a plain float array with no
        // alignment beyond that of float.
        _mm_storeu_ps(o + 4 * j, sum);
    }
#else
    // All four rows of output column j read the same column j of b, and later columns read a
    // again. Writing into either input would therefore change values that are still needed.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            o[4 * j + i] = l[i] * r[4 * j + 0] + l[4 + i] * r[4 * j + 1] + l[8 + i] * r[4 * j + 2] +
                           l[12 + i] * r[4 * j + 3];
#endif
}

// Takes raw storage pointers to sixteen floats each; memcpy requires that the two ranges do not
// overlap.
void CopyMatrix4x4(const float* source, float* destination)
{
    std::memcpy(destination, source, sizeof(float) * 16);
}

// Skips the products with the last row, so a projection matrix must go through MultiplyMatrices4x4
// instead. Elements of `out` are written while a and b are still being read, so it must be a
// separate object.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out.Get(i, j) = a.Get(i, 0) * b.Get(0, j) + a.Get(i, 1) * b.Get(1, j) + a.Get(i, 2) * b.Get(2, j);
        // b's translation is rotated and scaled by a, then a's own translation is added. The final
        // term stands for a(i,3) times the implied 1 in b's corner.
        out.Get(i, 3) = a.Get(i, 0) * b.Get(0, 3) + a.Get(i, 1) * b.Get(1, 3) + a.Get(i, 2) * b.Get(2, 3) + a.Get(i, 3);
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(&a, &b, &result);
    return result;
}

// The comparison is strict and negated: a NaN element fails it and makes the matrices unequal, and
// a tolerance of 0 rejects even identical ones.
bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < tolerance))
            return false;
    return true;
}

// Measures the lengths of the three axis columns. With tolerance 0.0001, lengths 2, 2, 2 give 1
// and scale 2, while 2, 2, 3 have the ratio 1.5 and give 2. Lengths carry no sign, so diag(-1, 1,
// 1) counts as no scale.
int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float tolerance)
{
    // The output is set first, so results 0 and 2 leave it at 1.
    scale = 1.0f;
    float lengths[3];
    for (int c = 0; c < 3; ++c)
        lengths[c] = Magnitude(m.GetAxis(c));
    float minimum = std::min(lengths[0], std::min(lengths[1], lengths[2]));
    float maximum = std::max(lengths[0], std::max(lengths[1], lengths[2]));
    double eps = tolerance;
    if (static_cast<double>(minimum) >= 1.0 - eps && static_cast<double>(maximum) <= 1.0 + eps)
        return 0;
    // A collapsed axis has to be caught before the ratio below divides by the minimum.
    if (minimum == 0.0f)
        return 2;
    if (maximum / minimum < 1.0f + tolerance)
    {
        scale = minimum;
        return 1;
    }
    return 2;
}

// ---------------------------------------------------------------------------
// Matrix3x3f

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    // Drops the fourth row and column, so translation and any projective part are lost.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m_Data, kIdentity, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

// The arguments become rows although storage runs by column; multiplying the result by v gives
// (a·v, b·v, c·v).
Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int col = 0; col < 3; ++col)
    {
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

// The product is gathered in a local because every element of a row is needed until the row is
// done; this also makes `m *= m` work.
Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& rhs)
{
    Matrix3x3f result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.Get(i, j) = Get(i, 0) * rhs.Get(0, j) + Get(i, 1) * rhs.Get(1, j) + Get(i, 2) * rhs.Get(2, j);
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// Padding with a unit fourth row and column leaves the 3x3 block independent, so the upper-left
// block of the 4x4 inverse is the wanted inverse. A singular matrix is overwritten as well, so
// callers who need the old value must keep a copy.
bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    Matrix4x4f inverse;
    bool result = Matrix4x4f::Invert(m, inverse);
    *this = Matrix3x3f(inverse);
    return result;
}

// For a pure rotation this gives the rotation back. For diag(2, 1, 1) it gives diag(0.5, 1, 1),
// which keeps normals perpendicular to a stretched surface.
bool Matrix3x3f::InvertTranspose()
{
    bool result = Invert();
    Transpose();
    return result;
}

// Rodrigues' formula: the products with t form the symmetric part and the products with s the
// antisymmetric part. The axis must have unit length, or the result is no rotation. About (0, 0,
// 1) by a quarter turn, (1,0) becomes 1 and (0,1) becomes -1, so X turns to Y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    float t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(1, 1) = c + t * y * y;
    Get(2, 2) = c + t * z * z;
    float txy = t * x * y, txz = t * x * z, tyz = t * y * z;
    Get(1, 0) = txy + s * z;
    Get(0, 1) = txy - s * z;
    Get(2, 0) = txz - s * y;
    Get(0, 2) = txz + s * y;
    Get(2, 1) = tyz + s * x;
    Get(1, 2) = tyz - s * x;
    return *this;
}

// Builds the rotation from dot and cross product without trigonometry. Both vectors must have unit
// length, since the dot product is used directly as the cosine. The two near-parallel cases leave
// early because the cross product vanishes there and h would divide by almost zero.
Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);
    double ed = e;
    if (ed > 0.999999)
        return SetIdentity();

    if (ed < -0.999999)
    {
        // Nearly opposite: a half turn about an axis perpendicular to `from`.
        Vector3f u(0.0f, from.z, -from.y); // from × X
        // When `from` lies almost along X its cross product with X is too short to normalise, so Y
        // is used.
        if (from.y * from.y + from.z * from.z < 1e-6f)
            u = Vector3f(-from.z, 0.0f, from.x); // from × Y
        u = Normalize(u);
        Vector3f a = Cross(u, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = 2.0f * a[r] * a[c] - (r == c ? 1.0f : 0.0f);
        return *this;
    }

    Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) is 1 - e², so h equals 1 / (1 + e). From X to Y, e is 0, v is (0,
    // 0, 1) and h is 1, which gives a quarter turn about Z.
    float h = (1.0f - e) / Dot(v, v);
    float hvx = h * v.x, hvz = h * v.z;
    float hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    Get(0, 0) = e + hvx * v.x;
    Get(0, 1) = hvxy - v.z;
    Get(0, 2) = hvxz + v.y;
    Get(1, 0) = hvxy + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = hvyz - v.x;
    Get(2, 0) = hvxz - v.y;
    Get(2, 1) = hvyz + v.x;
    Get(2, 2) = e + hvz * v.z;
    return *this;
}

// Reads the angles of R = Ry · Rx · Rz, in which element (1,2) is -sin(x). The other elements used
// in the regular case are sines and cosines of y and z multiplied by cos(x), a factor that cancels
// inside atan2 while it is positive.
bool MatrixToEulerRadians(const Matrix3x3f& m, Vector3f& euler)
{
    constexpr float kTwoPI = 6.2831855f;
    constexpr float kWrapHigh = 6.2830853f; // 2π − 0.0001
    auto wrap = [](float angle) {
        // Moves negative angles up by a full turn, so -0.5236 becomes about 5.7596. The small
        // margin keeps rounding noise just below zero from jumping to nearly 2π.
        if (angle < -0.0001f)
            return angle + kTwoPI;
        if (angle > kWrapHigh)
            return angle - kTwoPI;
        return angle;
    };

    float e = m.Get(1, 2);
    // Beyond a sine of 0.999, about 87.4 degrees of pitch, cos(x) is so small that the separate y
    // and z angles become unreliable.
    if (e > -0.999f && e < 0.999f)
    {
        euler.x = wrap(std::asin(-e));
        euler.y = wrap(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = wrap(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (e <= -0.999f)
    {
        // Pitch is fixed at π/2. Here y and z turn about the same axis and only y - z can be
        // recovered, so all of it goes to y and z is 0.
        euler.x = 1.5707964f;
        euler.y = wrap(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        euler.z = 0.0f;
        return false;
    }
    // The opposite pole: 3π/2 is -π/2 after wrapping. The matrix now holds only y + z, which again
    // goes entirely to y.
    euler.x = 4.712389f;
    euler.y = wrap(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    euler.z = 0.0f;
    return false;
}

// Columns are right, up and forward. For view (3, 0, 0) and up (0, 1, 0), z is (1, 0, 0), x is (0,
// 0, -1) and y is (0, 1, 0). `up` only has to be roughly upward, because y is recomputed
// perpendicular to the other two.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    float length = Magnitude(view);
    if (length < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f z = view / length;
    Vector3f x = Cross(up, z);
    length = Magnitude(x);
    if (length < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    x = x / length;
    Vector3f y = Cross(z, x);
    // NaN input slips past the two length tests, since comparisons with NaN are false, but this
    // negated test rejects it before `out` is written.
    if (!(std::fabs(Dot(y, y) - 1.0f) < 1e-6f))
        return false;
    for (int r = 0; r < 3; ++r)
    {
        out.Get(r, 0) = x[r];
        out.Get(r, 1) = y[r];
        out.Get(r, 2) = z[r];
    }
    return true;
}

// ---------------------------------------------------------------------------
// Quaternions and rotation matrices

namespace
{
// The rotation matrix of a unit quaternion into `m`, element (r, c) at r + stride·c.
template <int Stride>
inline void WriteRotation(const Quaternionf& q, float* m)
{
    // Expects a unit quaternion; the diagonal 1 - (...) holds only then. For (0, 0, 0.7071,
    // 0.7071), zz and wz are both 1, so m[0] is 0 and m[1] is 1: X turns to Y.
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    m[0] = 1.0f - (yy + zz);
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[Stride + 0] = xy - wz;
    m[Stride + 1] = 1.0f - (xx + zz);
    m[Stride + 2] = yz + wx;
    m[2 * Stride + 0] = xz + wy;
    m[2 * Stride + 1] = yz - wx;
    m[2 * Stride + 2] = 1.0f - (xx + yy);
}
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    Matrix3x3f m;
    WriteRotation<3>(q, m.m_Data);
    return m;
}

Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    WriteRotation<4>(q, m.m_Data);
    // The template writes elements 0-2, 4-6 and 8-10 only, and the default constructor leaves the
    // storage uninitialised, so the last row and column must be filled here.
    m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
    m.m_Data[12] = m.m_Data[13] = m.m_Data[14] = 0.0f;
    m.m_Data[15] = 1.0f;
    return m;
}

// Picks a component that is surely not small, takes it from the diagonal by a square root, and
// derives the others by dividing by it.
Quaternionf QuaternionFromRotationMatrix(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation, trace + 1 is 4w², so root is 2w and s is 1 / (4w). The differences of
        // opposite elements are 4wx, 4wy and 4wz.
        float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        float s = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // With w small, the largest diagonal element marks the largest of x, y and z. A half turn
        // about Y, diag(-1, 1, -1), selects i = 1; root is 2, q.y is 1 and the rest are 0.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k must stay in cyclic order; swapping j and k would flip the sign of w.
        int j = kNext[i];
        int k = kNext[j];
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        float s = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Removes the length error left by a matrix that is only approximately a rotation.
    return Normalize(q);
}

// ---------------------------------------------------------------------------
// Matrix4x4f

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    Get(0, 3) = 0.0f;
    Get(1, 3) = 0.0f;
    Get(2, 3) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m_Data, kIdentity, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& f : m_Data)
        f = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

// The axes become rows, so for an orthonormal basis this is the inverse of the rotation that
// SetAxesAndPosition builds from the same axes: it takes a vector to its coordinates along them.
Matrix4x4f& Matrix4x4f::SetRotationRows(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = x[c];
        Get(1, c) = y[c];
        Get(2, c) = z[c];
        Get(3, c) = 0.0f;
    }
    Get(0, 3) = 0.0f;
    Get(1, 3) = 0.0f;
    Get(2, 3) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

// The axes are copied as given, without normalising, so their lengths act as scale. Local (1, 0,
// 0) lands on position + x.
Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z)
{
    const Vector3f* axes[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = (*axes[c])[r];
        Get(3, c) = 0.0f;
    }
    SetPosition(position);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    WriteRotation<4>(rotation, m_Data);
    m_Data[3] = m_Data[7] = m_Data[11] = 0.0f;
    SetPosition(position);
    m_Data[15] = 1.0f;
    return *this;
}

// Composes T · R · S, so scale acts first, along the local axes. With no rotation, scale (2, 1, 1)
// and position (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    WriteRotation<4>(rotation, m_Data);
    for (int c = 0; c < 3; ++c)
    {
        // Scaling whole columns multiplies by S on the right; scaling rows would apply it after
        // the rotation.
        for (int row = 0; row < 3; ++row)
            Get(row, c) *= scale[c];
        Get(3, c) = 0.0f;
    }
    SetPosition(position);
    Get(3, 3) = 1.0f;
    return *this;
}

// The inverse of T · R is R⁻¹ · T⁻¹. The conjugate is the inverse rotation for a unit quaternion,
// and Translate multiplies on the right, so the offset is removed before rotating and `position`
// maps to the origin.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    *this = QuaternionToMatrix4x4(Conjugate(rotation));
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Row 3 is included so that the result is also right for projection matrices.
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Only column 3 is written and only columns 0-2 feed the sum, so this works in place without a
    // temporary.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) = Get(r, 3) + (Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z);
    return *this;
}

// MultiplyMatrices4x4 needs a separate output, hence the local; `rhs` may then be this same
// matrix.
Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& rhs)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(this, &rhs, &result);
    CopyMatrix4x4(result.m_Data, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Starting at r + 1 visits each off-diagonal pair once; a second visit would swap it back.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

// Reduces [M | I] until the right half holds the inverse. The input is copied first, so `in` and
// `out` may be the same matrix. For a known affine matrix InvertAffine does less work.
bool Matrix4x4f::Invert(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Rows of [M | I].
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    // Row swaps exchange these pointers, not the floats. The right half travels with its row, so
    // the reordering needs no undoing at the end.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];
    auto fail = [&out] {
        out.SetZero();
        return false;
    };

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    // The swaps run from the bottom upward, carrying the largest entry of the column to the pivot
    // row. Dividing by it keeps the multipliers at or below 1 in size and limits rounding error.
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // The largest entry is zero only if the whole column is, so no pivot exists.
    if (r0[0] == 0.0f)
        return fail();
    float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
    // Starts at column 1: the entries below the pivot count as zero from here on and are never
    // read again, so they are not cleared.
    for (int c = 1; c < 4; ++c)
    {
        float s = r0[c];
        r1[c] -= m1 * s;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }
    for (int c = 4; c < 8; ++c)
    {
        float s = r0[c];
        // The right half starts as the identity and is still mostly zero, so this saves pointless
        // subtractions.
        if (s != 0.0f)
        {
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    // Column 1 is zero in all three remaining rows, so it depends on column 0.
    if (r1[1] == 0.0f)
        return fail();
    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    for (int c = 2; c < 4; ++c)
    {
        r2[c] -= m2 * r1[c];
        r3[c] -= m3 * r1[c];
    }
    for (int c = 4; c < 8; ++c)
    {
        float s = r1[c];
        if (s != 0.0f)
        {
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    m3 = r3[2] / r2[2];
    for (int c = 3; c < 8; ++c)
        r3[c] -= m3 * r2[c];

    // The last pivot has no rows left to swap with, and it must be tested before the reciprocal
    // below.
    if (r3[3] == 0.0f)
        return fail();

    // Back substitution.
    float s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    // Only the right half is updated from here. The left entries above the diagonal serve as
    // multipliers, and each row must be finished before it is subtracted from those above: r3,
    // then r2, r1 and r0.
    float m0;
    m2 = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * m2);
    m1 = r1[3];
    for (int c = 4; c < 8; ++c)
        r1[c] -= r3[c] * m1;
    m0 = r0[3];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r3[c] * m0;

    m1 = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * m1);
    m0 = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m0;

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m0);

    // The pointers are in pivot order, so r0 holds row 0 of the inverse whichever input row it
    // began as.
    const float* result[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = result[r][4 + c];
    return true;
}

// Inverts the 3x3 block by cofactors and takes the translation back through it. The last row of
// `in` is never read. All inputs reach locals before the first write, so `in` and `out` may be the
// same matrix.
bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);

    // Positive and negative triple products summed apart.
    float positive = 0.0f, negative = 0.0f;
    // Collecting by sign leaves a single subtraction of large, nearly equal numbers, in the final
    // sum, instead of one at several steps.
    auto add = [&](float t) {
        if (t >= 0.0f)
            positive += t;
        else
            negative += t;
    };
    add(m00 * m11 * m22);
    add(m10 * m21 * m02);
    add(m20 * m01 * m12);
    add(-m20 * m11 * m02);
    add(-m10 * m01 * m22);
    add(-m00 * m21 * m12);
    float det = positive + negative;

    // The determinant grows with the cube of uniform scale: 0.0001 gives 1e-12, whose square 1e-24
    // passes, while 0.00005 gives 1.25e-13 and is refused. Squaring makes the test ignore
    // mirroring.
    if (static_cast<double>(det) * static_cast<double>(det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    // Cofactors over the determinant, already transposed: element (0,1) comes from the minor of
    // (1,0).
    float i00 = (m11 * m22 - m21 * m12) / det;
    float i01 = -(m01 * m22 - m21 * m02) / det;
    float i02 = (m01 * m12 - m11 * m02) / det;
    float i10 = -(m10 * m22 - m20 * m12) / det;
    float i11 = (m00 * m22 - m20 * m02) / det;
    float i12 = -(m00 * m12 - m10 * m02) / det;
    float i20 = (m10 * m21 - m20 * m11) / det;
    float i21 = -(m00 * m21 - m20 * m01) / det;
    float i22 = (m00 * m11 - m10 * m01) / det;

    const float tx = in.Get(0, 3), ty = in.Get(1, 3), tz = in.Get(2, 3);
    out.Get(0, 0) = i00;
    out.Get(0, 1) = i01;
    out.Get(0, 2) = i02;
    out.Get(1, 0) = i10;
    out.Get(1, 1) = i11;
    out.Get(1, 2) = i12;
    out.Get(2, 0) = i20;
    out.Get(2, 1) = i21;
    out.Get(2, 2) = i22;
    // The new translation is -A⁻¹ · t. With scale 2 and translation (4, 0, 0), i00 is 0.5 and the
    // result is -2.
    out.Get(0, 3) = -(i00 * tx + i01 * ty + i02 * tz);
    out.Get(1, 3) = -(i10 * tx + i11 * ty + i12 * tz);
    out.Get(2, 3) = -(i20 * tx + i21 * ty + i22 * tz);
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

// Widens to double before multiplying, so the products keep digits that float would lose; all
// sixteen elements count, including the last row.
double Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    // Expansion along row 0 with 3x3 minors.
    auto minor3 = [&m](int skipColumn) {
        // Lists the three columns that remain, in ascending order: skipping 1 gives 0, 2, 3. The
        // alternating signs in the final sum rely on that order.
        int cols[3];
        for (int c = 0, k = 0; c < 4; ++c)
            if (c != skipColumn)
                cols[k++] = c;
        return m[1][cols[0]] * (m[2][cols[1]] * m[3][cols[2]] - m[2][cols[2]] * m[3][cols[1]]) -
               m[1][cols[1]] * (m[2][cols[0]] * m[3][cols[2]] - m[2][cols[2]] * m[3][cols[0]]) +
               m[1][cols[2]] * (m[2][cols[0]] * m[3][cols[1]] - m[2][cols[1]] * m[3][cols[0]]);
    };
    return m[0][0] * minor3(0) - m[0][1] * minor3(1) + m[0][2] * minor3(2) - m[0][3] * minor3(3);
}

// As in MatricesNearlyEqual, the negated test makes any NaN element fail.
bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(Get(r, c) - (r == c ? 1.0f : 0.0f)) < tolerance))
                return false;
    return true;
}

// `top` comes before `bottom` here, the reverse of SetOrtho. The view looks down -Z and depth maps
// to -1 at the near plane and 1 at the far plane. The planes must differ, as must left and right,
// top and bottom.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f * nearPlane / (right - left);
    // The off-centre shift sits in column 2 because it must grow with depth to survive the
    // division by w; it is zero for a symmetric frustum.
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * nearPlane / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(2, 3) = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    // Makes w equal to -z, the distance in front of the camera.
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane)
{
    // Half the vertical angle in radians: 90 degrees gives π/4 and a cotangent of 1. An angle of 0
    // would divide by a zero sine.
    float angle = ((fieldOfViewDegrees * 0.5f) / 360.0f * 2.0f) * kPI;
    float cotangent = std::cos(angle) / std::sin(angle);
    SetZero();
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    // With near 1 and far 3 the depth terms are -2 and -3. At z = -1 that gives -1 over w = 1, and
    // at z = -3 it gives 3 over w = 3, so depth ends at -1 and 1.
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

// The same depth mapping as SetPerspective, but one cotangent serves both axes, so the aspect is 1
// and no angle is converted.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

// Maps the box to -1..1 on each axis, with z = -nearPlane going to -1. w stays 1, so size does not
// change with distance, and the shifts therefore sit in column 3.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}

// Each result is complete before it is stored, so `in` and `out` may be the same array.
void Matrix4x4f::TransformPoints(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

// Strides are in bytes and may exceed the vector size: with 24 it steps through LineVertex
// positions and leaves the colour and uv bytes between them alone.
void Matrix4x4f::TransformPoints(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                                 size_t outStride, int count)
{
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        Vector3f p;
        // Copying through a local lets elements lie at addresses not aligned for float.
        std::memcpy(&p, source, sizeof(p));
        p = m.MultiplyPoint3(p);
        std::memcpy(destination, &p, sizeof(p));
    }
}

void Matrix4x4f::TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // The 3x3 copy leaves out the translation. Scale stays in, so unit directions come out longer
    // or shorter under a scaling matrix.
    Matrix3x3f rotation(m);
    for (int i = 0; i < count; ++i)
        out[i] = rotation.MultiplyVector3(in[i]);
}

void Matrix4x4f::TransformDirections(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                                     size_t outStride, int count)
{
    // The strided form follows the same byte-step and copy scheme as for points.
    Matrix3x3f rotation(m);
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        Vector3f v;
        std::memcpy(&v, source, sizeof(v));
        v = rotation.MultiplyVector3(v);
        std::memcpy(destination, &v, sizeof(v));
    }
}
