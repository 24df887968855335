#pragma once
// 3x3 and 4x4 float matrices. Both are column-major: element (row r, column c)
// is stored at r + 3c (3x3) or r + 4c (4x4). Vectors are columns (p' = M·p) and
// the translation of a 4x4 matrix is elements (0,3), (1,3), (2,3).
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstddef>

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m);
    // Rotation of `angle` radians about the unit axis.
    Matrix3x3f(const Vector3f& axis, float angle) { SetAxisAngle(axis, angle); }

    float& Get(int row, int column) { return m_Data[row + 3 * column]; }
    float Get(int row, int column) const { return m_Data[row + 3 * column]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& s);
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    Matrix3x3f& operator*=(const Matrix3x3f& rhs);
    Matrix3x3f& Transpose();
    // Inverse through the 4x4 inverse; zeros and false when singular.
    bool Invert();
    // Inverse transposed (for normals); the same result as Invert.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f GetColumn(int c) const { return Vector3f(m_Data[3 * c], m_Data[3 * c + 1], m_Data[3 * c + 2]); }

    friend Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
    {
        Matrix3x3f r = a;
        r *= b;
        return r;
    }
};

class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    // The sixteen values in storage (column-major) order.
    explicit Matrix4x4f(const float data[16]);
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }

    float& Get(int row, int column) { return m_Data[row + 4 * column]; }
    float Get(int row, int column) const { return m_Data[row + 4 * column]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    const float* GetPtr() const { return m_Data; }
    float* GetPtr() { return m_Data; }

    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetRotationRows(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    // this = this · S
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this · T
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& operator*=(const Matrix4x4f& rhs);
    Matrix4x4f& Transpose();

    // General inverse by Gauss-Jordan elimination with partial pivoting; only an exact
    // zero pivot counts as singular. The zero matrix and false when singular.
    static bool Invert(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of a matrix whose last row is 0 0 0 1; the zero matrix and false when
    // the determinant squared is below 1e-25.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);
    double GetDeterminant() const;
    bool IsIdentity(float tolerance) const;

    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }
    Vector3f GetAxis(int column) const
    {
        return Vector3f(m_Data[4 * column], m_Data[4 * column + 1], m_Data[4 * column + 2]);
    }
    // (M·(p, 1)).xyz without the division by w.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The upper-left 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // out[i] = (M·(p[i], 1)).xyz; nothing for count <= 0.
    static void TransformPoints(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
    static void TransformPoints(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                                size_t outStride, int count);
    // out[i] = upper-left 3x3 · v[i].
    static void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
    static void TransformDirections(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                                    size_t outStride, int count);

    friend Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Serialized row by row: e00, e01, e02, e03, e10, ... e33.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};

static_assert(sizeof(Matrix3x3f) == 36 && sizeof(Matrix4x4f) == 64);

// out = a · b for column-major matrices: output column j is the sum over k of
// column k of a times element (k, j) of b. `out` may not alias a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
void CopyMatrix4x4(const float* source, float* destination);
// out = a · b for rows 0..2, taking b's last row as 0 0 0 1; out's last row is 0 0 0 1.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// True when all 16 element pairs differ by less than the tolerance.
bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);
// 0 no scale, 1 uniform scale (written to `scale`), 2 non-uniform.
int ClassifyMatrixScale(const Matrix4x4f& m, float& scale, float tolerance);

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q);
// The normalised rotation of a rotation matrix.
Quaternionf QuaternionFromRotationMatrix(const Matrix3x3f& m);
// Euler angles in radians of a rotation matrix; false (angles still written) at the two poles.
bool MatrixToEulerRadians(const Matrix3x3f& m, Vector3f& euler);
// Orthonormal basis with forward along `view`; false and identity for a zero view or an
// up parallel to it, false with `out` untouched when the basis is not orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
