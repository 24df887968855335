#pragma once
// VantaEngine.Matrix4x4: a 4x4 float matrix stored column by column (mRC is row R,
// column C, at flat index R + 4C), the layout of the engine's matrices. Column
// vectors: a point transforms as M·p. Element access, products and transforms are
// computed here; inversion, transposition, the identity test, TRS and the
// projections are internal calls into the engine's math.
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/object.h"

namespace VantaEngine
{
struct Matrix4x4
{
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;

    // Flat index 0..15 (row + 4·column); other indices raise IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Only the combined index row + 4·column is checked.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }

    Vector4 GetColumn(int32_t i) const;
    Vector4 GetRow(int32_t i) const;
    void SetColumn(int32_t i, Vector4 v);
    void SetRow(int32_t i, Vector4 v);

    Vector3 MultiplyPoint(Vector3 v) const;
    Vector3 MultiplyPoint3x4(Vector3 v) const;
    Vector3 MultiplyVector(Vector3 v) const;

    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 get_zero();
    static Matrix4x4 get_identity();

    // The zero matrix when m is singular.
    static Matrix4x4 Inverse(Matrix4x4 m);
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    static Matrix4x4 Transpose(Matrix4x4 m);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    // For the engine's script library: false and the zero matrix when singular.
    static bool Invert(Matrix4x4 inMatrix, Matrix4x4& dest);
    bool get_isIdentity() const;
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
    void SetTRS(Vector3 pos, Quaternion q, Vector3 s) { *this = TRS(pos, q, s); }
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    objrt::Ref<System::String> ToString() const;
    objrt::Ref<System::String> ToString(objrt::Ref<System::String> format) const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const;

    friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
    friend Vector4 operator*(const Matrix4x4& lhs, Vector4 v);
    friend bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
    friend bool operator!=(const Matrix4x4& lhs, const Matrix4x4& rhs) { return !(lhs == rhs); }

private:
    static void INTERNAL_CALL_Inverse(Matrix4x4* result, Matrix4x4* m);
    static void INTERNAL_CALL_Transpose(Matrix4x4* result, Matrix4x4* m);
    static bool INTERNAL_CALL_Invert(Matrix4x4* inMatrix, Matrix4x4* dest);
    static void INTERNAL_CALL_TRS(Matrix4x4* result, Vector3* pos, Quaternion* q, Vector3* s);
};

static_assert(sizeof(Matrix4x4) == 64);
} // namespace VantaEngine
