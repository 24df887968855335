/*
 * Reads, writes, multiplies, compares and formats a 4x4 matrix, and forwards the heavier
 * operations to the engine. All flat access rests on the rule index = row + 4 * column: the public
 * accessors check the index and then use Element, while the loops in this file use the unchecked
 * At and Element with indices they bound themselves. Operations that return a matrix from the
 * engine create a zeroed result, pass its address as the first argument and return it by value.
 * Equality has two separate definitions, operator== through Vector4 and Equals through
 * detail::FloatEquals.
 */
#include "api/values/Matrix4x4.h"

#include "api/values/ValueText.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/register.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
float& Element(Matrix4x4& m, int32_t index)
{
    // Treats the struct as an array of 16 floats, which holds only while the fields stay declared
    // column by column without padding. The index is not checked here, so callers must keep it
    // within 0 to 15.
    return reinterpret_cast<float*>(&m)[index];
}
float Element(const Matrix4x4& m, int32_t index)
{
    return reinterpret_cast<const float*>(&m)[index];
}
float At(const Matrix4x4& m, int row, int column)
{
    return Element(m, row + 4 * column);
}
} // namespace

float Matrix4x4::get_Item(int32_t index) const
{
    if (index < 0 || index > 15)
        objrt::ThrowIndexOutOfRange("Invalid matrix index!");
    return Element(*this, index);
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    // Checked before the write, so a bad index leaves the matrix unchanged.
    if (index < 0 || index > 15)
        objrt::ThrowIndexOutOfRange("Invalid matrix index!");
    Element(*this, index) = value;
}

Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    // A column is four neighbouring floats: column 2 is indices 8 to 11. Column 4 starts at 16 and
    // raises on this first read.
    float x = get_Item(4 * i);
    float y = get_Item(4 * i + 1);
    float z = get_Item(4 * i + 2);
    float w = get_Item(4 * i + 3);
    return Vector4(x, y, z, w);
}

Vector4 Matrix4x4::GetRow(int32_t i) const
{
    // Row elements lie four apart: row 1 is indices 1, 5, 9 and 13. Row 4 passes the first three
    // checks and raises at index 16.
    float x = get_Item(i);
    float y = get_Item(i + 4);
    float z = get_Item(i + 8);
    float w = get_Item(i + 12);
    return Vector4(x, y, z, w);
}

void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    // Each element goes through the checked setter; column 4 would start at index 16 and raises
    // before anything is written.
    set_Item(4 * i, v.x);
    set_Item(4 * i + 1, v.y);
    set_Item(4 * i + 2, v.z);
    set_Item(4 * i + 3, v.w);
}

void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, v.x);
    set_Item(i + 4, v.y);
    set_Item(i + 8, v.z);
    set_Item(i + 12, v.w);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
{
    // The perspective divide: the bottom row gives the homogeneous w, and its reciprocal scales
    // the other three sums. A bottom row of (0,0,-1,0) and z = -2 give a factor of 0.5. With
    // (0,0,0,1) the factor is 1 and MultiplyPoint3x4 gives the same point for less work. A sum of
    // 0 leads to infinite or NaN components.
    float w = 1.0f / (m30 * v.x + m31 * v.y + m32 * v.z + m33);
    return Vector3((m00 * v.x + m01 * v.y + m02 * v.z + m03) * w, (m10 * v.x + m11 * v.y + m12 * v.z + m13) * w,
                   (m20 * v.x + m21 * v.y + m22 * v.z + m23) * w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v) const
{
    // Ignores the bottom row, so it matches MultiplyPoint only for matrices whose bottom row is
    // (0,0,0,1).
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
                   m20 * v.x + m21 * v.y + m22 * v.z + m23);
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    // Leaves out the fourth column, so directions are rotated and scaled but not moved. The result
    // is not normalised.
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z);
}

Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m = get_zero();
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // Needed to keep w at 1; with 0 here, MultiplyPoint would divide by zero for every point.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::get_zero()
{
    // The empty braces zero all 16 floats; a declaration without them would leave the values
    // indeterminate.
    return Matrix4x4{};
}

Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    // Left uninitialised because the two loops write all 16 elements. Being separate from both
    // operands, it also lets a = a * b read the old values throughout.
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            Element(result, r + 4 * c) = At(lhs, r, 0) * At(rhs, 0, c) + At(lhs, r, 1) * At(rhs, 1, c) +
                                         At(lhs, r, 2) * At(rhs, 2, c) + At(lhs, r, 3) * At(rhs, 3, c);
    return result;
}

Vector4 operator*(const Matrix4x4& lhs, Vector4 v)
{
    return Vector4(lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w,
                   lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w,
                   lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w,
                   lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w);
}

bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    for (int c = 0; c < 4; ++c)
        if (!(lhs.GetColumn(c) == rhs.GetColumn(c)))
            return false;
    return true;
}

bool Matrix4x4::Equals(Ref<System::Object> other) const
{
    if (!other.Is<Matrix4x4>())
        return false;
    // Reached only after the type test; works on an unboxed copy.
    Matrix4x4 m = objrt::Unbox<Matrix4x4>(other);
    for (int c = 0; c < 4; ++c)
    {
        Vector4 a = GetColumn(c);
        Vector4 b = m.GetColumn(c);
        if (!(detail::FloatEquals(a.x, b.x) && detail::FloatEquals(a.y, b.y) && detail::FloatEquals(a.z, b.z) &&
              detail::FloatEquals(a.w, b.w)))
            return false;
    }
    return true;
}

int32_t Matrix4x4::GetHashCode() const
{
    // Each column is shifted differently, so the same columns in another order usually give
    // another hash.
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

Ref<String> Matrix4x4::ToString() const
{
    // The arguments run row by row, although storage runs column by column, so that the text reads
    // as a matrix is written. The last row also ends in a newline.
    return objrt::fmt::Format(OBJRT_STR("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                        "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n"),
                              m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}

Ref<String> Matrix4x4::ToString(Ref<String> format) const
{
    // Filled in reading order, not storage order: row 1, column 2 is text 6 but flat index 9. Each
    // number is formatted first, because the pattern below holds only plain placeholders.
    Ref<System::Object> texts[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            texts[row * 4 + column] = detail::FloatText(At(*this, row, column), format);
    return objrt::fmt::Format(u"{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
                              texts, 16);
}

void Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4* result, Matrix4x4* m)
{
    // The name string lists only the source matrix; the result pointer is an extra leading
    // argument of the native function that stands for the return value. The other calls that
    // return a matrix follow the same pattern.
    static auto inverse = OBJRT_ICALL(void(Matrix4x4*, Matrix4x4*),
                                      "VantaEngine.Matrix4x4::INTERNAL_CALL_Inverse(VantaEngine.Matrix4x4&)");
    inverse(result, m);
}

void Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4* result, Matrix4x4* m)
{
    static auto transpose = OBJRT_ICALL(void(Matrix4x4*, Matrix4x4*),
                                        "VantaEngine.Matrix4x4::INTERNAL_CALL_Transpose(VantaEngine.Matrix4x4&)");
    transpose(result, m);
}

bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4* inMatrix, Matrix4x4* dest)
{
    // Here both matrices appear in the name string, since dest is a real by-reference parameter
    // and the return value is the bool.
    static auto invert =
        OBJRT_ICALL(bool(Matrix4x4*, Matrix4x4*), "VantaEngine.Matrix4x4::INTERNAL_CALL_Invert(VantaEngine.Matrix4x4&,"
                                                  "VantaEngine.Matrix4x4&)");
    return invert(inMatrix, dest);
}

void Matrix4x4::INTERNAL_CALL_TRS(Matrix4x4* result, Vector3* pos, Quaternion* q, Vector3* s)
{
    static auto trs = OBJRT_ICALL(void(Matrix4x4*, Vector3*, Quaternion*, Vector3*),
                                  "VantaEngine.Matrix4x4::INTERNAL_CALL_TRS(VantaEngine.Vector3&,"
                                  "VantaEngine.Quaternion&,VantaEngine.Vector3&)");
    trs(result, pos, q, s);
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
{
    // Result and m are separate locals, so the engine never reads and writes the same matrix, even
    // in m = Inverse(m).
    Matrix4x4 result{};
    INTERNAL_CALL_Inverse(&result, &m);
    return result;
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
{
    Matrix4x4 result{};
    INTERNAL_CALL_Transpose(&result, &m);
    return result;
}

bool Matrix4x4::Invert(Matrix4x4 inMatrix, Matrix4x4& dest)
{
    // Only the input is copied. The caller may pass one matrix for both parameters, because the
    // engine reads the copy while writing to dest.
    return INTERNAL_CALL_Invert(&inMatrix, &dest);
}

bool Matrix4x4::get_isIdentity() const
{
    static auto isIdentity = OBJRT_ICALL(bool(const Matrix4x4*), "VantaEngine.Matrix4x4::get_isIdentity()");
    return isIdentity(this);
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    Matrix4x4 result{};
    INTERNAL_CALL_TRS(&result, &pos, &q, &s);
    return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // Called directly, without an INTERNAL_CALL_ step: the inputs are plain floats passed by
    // value, so only the result needs an address.
    static auto ortho = OBJRT_ICALL(void(Matrix4x4*, float, float, float, float, float, float),
                                    "VantaEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,"
                                    "System.Single,System.Single,System.Single)");
    Matrix4x4 result{};
    ortho(&result, left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    static auto perspective = OBJRT_ICALL(void(Matrix4x4*, float, float, float, float),
                                          "VantaEngine.Matrix4x4::Perspective(System.Single,System.Single,"
                                          "System.Single,System.Single)");
    Matrix4x4 result{};
    perspective(&result, fov, aspect, zNear, zFar);
    return result;
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Matrix4x4, "VantaEngine", "Matrix4x4")
{
    using T = VantaEngine::Matrix4x4;
    // Registered in declaration order, column by column. Each name has to stay paired with its own
    // member, as a swapped pair would still compile, all fields being floats.
    c.Field("m00", &T::m00);
    c.Field("m10", &T::m10);
    c.Field("m20", &T::m20);
    c.Field("m30", &T::m30);
    c.Field("m01", &T::m01);
    c.Field("m11", &T::m11);
    c.Field("m21", &T::m21);
    c.Field("m31", &T::m31);
    c.Field("m02", &T::m02);
    c.Field("m12", &T::m12);
    c.Field("m22", &T::m22);
    c.Field("m32", &T::m32);
    c.Field("m03", &T::m03);
    c.Field("m13", &T::m13);
    c.Field("m23", &T::m23);
    c.Field("m33", &T::m33);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
