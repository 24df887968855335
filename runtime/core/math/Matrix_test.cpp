/*
 * Unit tests that pin down the numerical behaviour of the matrix, quaternion, vector, colour,
 * bounds and half-float code. Small helpers build matrices and compare them, and a recording
 * writer captures what a Transfer call emits. Exact comparisons are used where the arithmetic
 * leaves no rounding, or where the order of operations is part of what is tested; other results
 * get a tolerance. Output variables are often preloaded with a wrong value, so that a function
 * which forgets to write its result is caught.
 */
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Half.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// The empty braces zero the matrix first, so the off-diagonal elements stay 0.
Matrix4x4f Diagonal(float a, float b, float c, float d)
{
    Matrix4x4f m{};
    m.Get(0, 0) = a;
    m.Get(1, 1) = b;
    m.Get(2, 2) = c;
    m.Get(3, 3) = d;
    return m;
}

// Elements are stored column by column, so index i is row i % 4 and column i / 4: a mismatch at i
// = 6 is reported as "2,1". A tolerance of 0 demands equal values, though +0 and -0 still match.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i % 4 << "," << i / 4;
}

void ExpectMatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i % 3 << "," << i / 3;
}

// Negative zero counts as zero here, while a NaN element makes the result false.
bool IsZero(const Matrix4x4f& m)
{
    for (float f : m.m_Data)
        if (f != 0.0f)
            return false;
    return true;
}

// Takes 0, 1 or 2 for X, Y or Z and an angle in radians. The unit axis goes through the axis-angle
// constructor, so tests that use this helper depend on that constructor as well.
Matrix3x3f AxisRotation(int axis, float angle)
{
    Vector3f v(0.0f, 0.0f, 0.0f);
    v[axis] = 1.0f;
    return Matrix3x3f(v, angle);
}

// Writes every field that reaches it as raw bytes, in call order, and records the names.
struct RecordingWriter
{
    // A compile-time constant, so transfer code that asks can choose its writing path without a
    // run-time test.
    static constexpr bool IsReading() { return false; }
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;

    template <class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        // The name goes in before any recursion, so a nested value lists its own name ahead of its
        // members, as in "m_Center", "x", "y", "z".
        names.push_back(name);
        if constexpr (std::is_arithmetic_v<T>)
        {
            // Arithmetic values are copied in the byte order of the machine, which lets tests
            // compare the bytes directly with memory.
            uint8_t raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            bytes.insert(bytes.end(), raw, raw + sizeof(T));
        }
        else
            value.Transfer(*this);
    }
    // Pads with zero bytes up to the next multiple of 4: 5 bytes become 8, and 8 stay 8.
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void SetVersion(int) {}
};
}

TEST(MatrixTest, GeneralInverse)
{
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(Diagonal(2, 4, 8, 1), inverse));
    Matrix4x4f expected = Diagonal(0.5f, 0.25f, 0.125f, 1.0f);
    // The diagonal holds powers of two, whose reciprocals are exact in binary, so no tolerance is
    // needed.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse[i], expected[i]) << i;

    // Singular: zero matrix, two equal rows, a zero pivot found late.
    Matrix4x4f equalRows{};
    // Rows 0 and 1 both become 1 2 3 4, row 2 becomes 0 1 4 9 and row 3 becomes 0 0 0 1. These
    // small integers are exact as floats, so the two equal rows cancel to exactly zero.
    for (int c = 0; c < 4; ++c)
    {
        equalRows.Get(0, c) = static_cast<float>(c + 1);
        equalRows.Get(1, c) = static_cast<float>(c + 1);
        equalRows.Get(2, c) = static_cast<float>(c * c);
        equalRows.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    // The first three pivots are fine and only the fourth is 0.
    Matrix4x4f lastPivotZero = Diagonal(1, 1, 1, 0);
    for (const Matrix4x4f& singular : {Matrix4x4f{}, equalRows, lastPivotZero})
    {
        // Starting from identity shows that a failed inversion overwrites the output with zeros
        // and does not just leave it alone.
        Matrix4x4f out = Matrix4x4f::Identity();
        EXPECT_FALSE(Matrix4x4f::Invert(singular, out));
        EXPECT_TRUE(IsZero(out));
    }

    // A general matrix (needs row exchanges): M · M⁻¹ = I.
    const float data[16] = {0, 2, 1, 0, 3, 0, 1, 0, 1, 1, 0, 0, 4, -2, 5, 1};
    // The top-left element is 0, so elimination cannot use the first row as it stands.
    Matrix4x4f m(data);
    ASSERT_TRUE(Matrix4x4f::Invert(m, inverse));
    ExpectMatrixNear(m * inverse, Matrix4x4f::Identity(), 1e-6f);
    // Expanding along 0 0 0 1 leaves a 3x3 block with determinant 3 + 2 = 5. The tolerance is far
    // smaller than the gap between neighbouring floats near 5, about 4.8e-7.
    EXPECT_NEAR(m.GetDeterminant(), 5.0, 1e-9);

    // The 3x3 inverse goes the same way and keeps the exact-zero rule.
    Matrix3x3f rs = AxisRotation(1, 0.3f);
    Matrix3x3f scale;
    scale.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    rs *= scale;
    // The 3x3 Invert works in place, so a copy is inverted and rs is kept for the product below.
    Matrix3x3f rsInverse = rs;
    ASSERT_TRUE(rsInverse.Invert());
    Matrix3x3f identity;
    identity.SetIdentity();
    ExpectMatrixNear(rs * rsInverse, identity, 1e-6f);
    Matrix3x3f flat;
    // A zero Y scale makes the matrix exactly singular. As the inversion is in place, failure
    // replaces the matrix itself with zeros.
    flat.SetScale(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(flat.Invert());
    for (float f : flat.m_Data)
        EXPECT_EQ(f, 0.0f);
}

TEST(MatrixTest, AffineInverse)
{
    Matrix4x4f tiny;
    // The determinant is about 1e-15, small but not zero, and a float can hold it. The affine
    // inverse must still reject it, unlike the exact-zero rule of the general inverse.
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out = Matrix4x4f::Identity();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    EXPECT_TRUE(IsZero(out));

    Matrix4x4f m;
    m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    // Scale multiplies on the right, so m maps p to 2p + (1, 2, 3). Its inverse is p / 2 - (0.5,
    // 1, 1.5), which gives the expected position below, exactly.
    m.Scale(Vector3f(2.0f, 2.0f, 2.0f));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, out));
    Matrix4x4f expected = Diagonal(0.5f, 0.5f, 0.5f, 1.0f);
    expected.SetPosition(Vector3f(-0.5f, -1.0f, -1.5f));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // A rotated, translated, non-uniformly scaled matrix agrees with the general inverse.
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(3, -1, 2), QuaternionFromEulerRadians(Vector3f(0.4f, 1.1f, -0.7f)), Vector3f(1.5f, 0.5f, 2.0f));
    Matrix4x4f general;
    // ASSERT stops the test on failure, so the comparison below never runs on a failed inverse.
    ASSERT_TRUE(Matrix4x4f::InvertAffine(trs, out));
    ASSERT_TRUE(Matrix4x4f::Invert(trs, general));
    ExpectMatrixNear(out, general, 1e-5f);
}

TEST(MatrixTest, ScaleClassification)
{
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        // Expected class: 0 for no scale, 1 for uniform scale, 2 for anything else, including a
        // column of length zero.
        int kind;
        // Carries the factor only for uniform scale; the other classes report 1.
        float scale;
    };
    Matrix4x4f rotation = QuaternionToMatrix4x4(QuaternionFromEulerRadians(Vector3f(0.3f, 0.2f, 0.1f)));
    Matrix4x4f uniform;
    uniform.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(1, 2, 1));
    Matrix4x4f zeroColumn;
    zeroColumn.SetScale(Vector3f(1, 0, 1));
    const Case cases[] = {{"rotation", rotation, 0, 1.0f},
                          {"uniform", uniform, 1, 2.0f},
                          {"non-uniform", stretched, 2, 1.0f},
                          {"zero column", zeroColumn, 2, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An impossible starting value, so the test fails if the function leaves scale unwritten
        // for some class.
        float scale = -1.0f;
        EXPECT_EQ(ClassifyMatrixScale(c.matrix, scale, kVectorEpsilon), c.kind);
        // Compared exactly, so rounding left in the columns of the rotation must not show up as a
        // scale such as 0.9999999.
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(MatrixTest, ProductsAndBuilders)
{
    // The product sums column k of a times element (k, j) of b, k = 0..3 in order.
    Matrix4x4f a, b;
    for (int i = 0; i < 16; ++i)
    {
        // Steps of 0.1 are mostly not exact in binary, so a product summed in another order is
        // likely to differ in its last bits.
        a[i] = 0.1f * static_cast<float>(i) - 0.7f;
        // The integer part is evaluated first: i = 3 gives 9 % 7 = 2, hence 1.3 - 0.34 = 0.96.
        b[i] = 1.3f - 0.17f * static_cast<float>(i * i % 7);
    }
    Matrix4x4f product;
    MultiplyMatrices4x4(&a, &b, &product);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Float addition is not associative, so these terms must stay in this order for the
            // exact comparison to hold.
            float expected = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c) +
                             a.Get(r, 3) * b.Get(3, c);
            EXPECT_EQ(product.Get(r, c), expected) << r << "," << c;
        }
    Matrix4x4f inPlace = a;
    // Here the left operand is also the destination, so elements must not be overwritten while
    // they are still needed. The byte comparison demands the same bits as the separate product.
    inPlace *= b;
    EXPECT_EQ(std::memcmp(inPlace.m_Data, product.m_Data, sizeof(product.m_Data)), 0);

    // TRS written directly equals T · R · S.
    Vector3f position(1, 2, 3), scaleValue(2, -1, 0.5f);
    Quaternionf rotation = QuaternionFromEulerRadians(Vector3f(0.5f, -0.25f, 1.0f));
    Matrix4x4f trs, t, r, s;
    trs.SetTRS(position, rotation, scaleValue);
    t.SetTranslate(position);
    r = QuaternionToMatrix4x4(rotation);
    s.SetScale(scaleValue);
    ExpectMatrixNear(trs, t * r * s, 1e-6f);

    // TR⁻¹ undoes TR; Scale and Translate multiply on the right.
    Matrix4x4f tr, trInverse;
    tr.SetTR(position, rotation);
    trInverse.SetTRInverse(position, rotation);
    ExpectMatrixNear(trInverse * tr, Matrix4x4f::Identity(), 1e-6f);
    Matrix4x4f scaled = tr;
    scaled.Scale(scaleValue);
    // Tolerance 0 is reachable because each element of tr * s is one product plus terms multiplied
    // by zero.
    ExpectMatrixNear(scaled, tr * s, 0.0f);
    Matrix4x4f moved = tr;
    moved.Translate(Vector3f(4, 5, 6));
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(4, 5, 6));
    ExpectMatrixNear(moved, tr * translate, 1e-6f);

    // The affine product ignores b's last row.
    Matrix4x4f affine;
    MultiplyAffineMatrices(trs, tr, affine);
    ExpectMatrixNear(affine, trs * tr, 1e-5f);

    // Batch transforms, also through interleaved data.
    Vector3f points[3] = {{1, 0, 0}, {0, 1, 0}, {2, -3, 4}};
    Vector3f out[3];
    // The batch version must match the single-point call exactly, not just closely.
    Matrix4x4f::TransformPoints(trs, points, out, 3);
    for (int i = 0; i < 3; ++i)
    {
        Vector3f expected = trs.MultiplyPoint3(points[i]);
        EXPECT_EQ(out[i], expected);
    }
    struct Vertex
    {
        Vector3f position;
        float pad;
    };
    Vertex vertices[3] = {{points[0], 7}, {points[1], 7}, {points[2], 7}};
    // Input and output are the same memory, and the stride steps over pad from one position to the
    // next. Directions ignore the translation of trs.
    Matrix4x4f::TransformDirections(trs, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex),
                                    3);
    for (int i = 0; i < 3; ++i)
    {
        // The expected value comes from points, because the positions in vertices have already
        // been overwritten.
        EXPECT_EQ(vertices[i].position, trs.MultiplyVector3(points[i]));
        // An unchanged pad shows that only the three vector components of each vertex were
        // written.
        EXPECT_EQ(vertices[i].pad, 7.0f);
    }
}

TEST(MatrixTest, Projections)
{
    Matrix4x4f m;
    // The vertical scale is 1 / tan(60° / 2) = 1.7320508, and with aspect 1 the horizontal scale
    // is the same. The -1 in row 3 makes clip w equal to -z.
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 1.7320508f);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 1.7320508f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);

    // With near 1 and far 10, element (2,2) is -(10 + 1) / (10 - 1) and (2,3) is -2 * 10 * 1 / (10
    // - 1). The larger vertical bound comes first here, the reverse of the SetOrtho call below.
    m.SetFrustum(-1, 1, 1, -1, 1, 10);
    EXPECT_EQ(m.Get(1, 1), 1.0f);
    EXPECT_EQ(m.Get(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), -11.0f / 9.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -20.0f / 9.0f);

    // Near and far planes land on clip z = -w and +w.
    m.SetOrtho(-2, 2, -1, 1, 0.5f, 10);
    // The view looks along -Z, so the near plane at distance 0.5 lies at z = -0.5: (1 - 10.5) /
    // 9.5 = -1. For the far plane it is (20 - 10.5) / 9.5 = 1.
    Vector3f nearPoint = m.MultiplyPoint3(Vector3f(0, 0, -0.5f));
    Vector3f farPoint = m.MultiplyPoint3(Vector3f(0, 0, -10.0f));
    EXPECT_FLOAT_EQ(nearPoint.z, -1.0f);
    EXPECT_FLOAT_EQ(farPoint.z, 1.0f);
    // The width is 2 - (-2) = 4, and 2 / 4 = 0.5.
    EXPECT_EQ(m.Get(0, 0), 0.5f);
}

TEST(MatrixTest, SerializedRowByRow)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i); // storage index r + 4c
    RecordingWriter writer;
    m.Transfer(writer);
    // Must be an ASSERT, as the lines below index up to names[15] and copy 16 floats out of the
    // byte buffer.
    ASSERT_EQ(writer.names.size(), 16u);
    EXPECT_EQ(writer.names[0], "e00");
    EXPECT_EQ(writer.names[1], "e01");
    EXPECT_EQ(writer.names[4], "e10");
    EXPECT_EQ(writer.names[15], "e33");
    float values[16];
    std::memcpy(values, writer.bytes.data(), sizeof(values));
    // Memory is column by column but the stream is row by row, so the second value written, e01,
    // comes from storage index 4.
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;

    // The other value types: field names and storage order.
    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    RecordingWriter boxWriter;
    box.Transfer(boxWriter);
    EXPECT_EQ(boxWriter.names, (std::vector<std::string>{"m_Center", "x", "y", "z", "m_Extent", "x", "y", "z"}));
    // Checked before the memcmp, which reads sizeof(AABB) bytes from the buffer. Equal bytes also
    // mean that the stream order is the memory order, without padding.
    ASSERT_EQ(boxWriter.bytes.size(), sizeof(AABB));
    EXPECT_EQ(std::memcmp(boxWriter.bytes.data(), &box, sizeof(AABB)), 0);

    // One name and four bytes mean that the colour is written as a single 4-byte value; distinct
    // components reveal any swapped channel.
    ColorRGBA32 color(0x11, 0x22, 0x33, 0x44);
    RecordingWriter colorWriter;
    color.Transfer(colorWriter);
    EXPECT_EQ(colorWriter.names, std::vector<std::string>{"rgba"});
    EXPECT_EQ(colorWriter.bytes, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST(QuaternionTest, EulerConversions)
{
    // A quaternion holds half the angle: for 90° both sin 45° and cos 45° are 0.7071068.
    Quaternionf q = QuaternionFromEulerRadians(Vector3f(0.0f, kPI / 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 0.7071068f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(q.w, 0.7071068f);

    // −90° about Y comes back as 270°; identity as zeros.
    Vector3f euler = QuaternionToEulerRadians(QuaternionFromEulerRadians(Vector3f(0.0f, -kPI / 2.0f, 0.0f)));
    EXPECT_NEAR(euler.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(euler.y, 4.712389f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-6f);
    EXPECT_EQ(QuaternionToEulerRadians(Quaternionf::identity()), Vector3f(0, 0, 0));

    // The angles compose as Ry(y)·Rx(x)·Rz(z) and survive a round trip (away from the poles).
    const Vector3f angles[] = {{0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.2f}, {0.4f, 1.1f, -0.7f}, {-1.2f, 2.9f, 3.5f}};
    for (const Vector3f& a : angles)
    {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        Matrix3x3f expected = AxisRotation(1, a.y) * AxisRotation(0, a.x) * AxisRotation(2, a.z);
        Quaternionf rotation = QuaternionFromEulerRadians(a);
        ExpectMatrixNear(QuaternionToMatrix3x3(rotation), expected, 1e-5f);

        // The angles are wrapped, so -0.7 may come back as about 5.583. For that reason only their
        // range is checked here, and the rotation itself is compared as a matrix below.
        Vector3f back = QuaternionToEulerRadians(rotation);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(back[i], -0.0001f);
            EXPECT_LE(back[i], 6.2831855f);
        }
        ExpectMatrixNear(QuaternionToMatrix3x3(QuaternionFromEulerRadians(back)), expected, 1e-5f);
    }

    // At the poles the flag is false and z is folded into y.
    Vector3f pole;
    // With X at ±90° the Y and Z turns share one axis, so only their combination is defined. The
    // function returns false but still fills in the angles.
    EXPECT_FALSE(MatrixToEulerRadians(AxisRotation(0, -kPI / 2.0f), pole));
    EXPECT_EQ(pole.x, 4.712389f);
    EXPECT_EQ(pole.z, 0.0f);
    EXPECT_FALSE(MatrixToEulerRadians(AxisRotation(0, kPI / 2.0f), pole));
    EXPECT_EQ(pole.x, 1.5707964f);
}

TEST(QuaternionTest, RotationMatrixRoundTrip)
{
    // Both branches: positive trace and each largest diagonal element (half turns).
    const Quaternionf rotations[] = {
        QuaternionFromEulerRadians(Vector3f(0.2f, 0.3f, 0.4f)), Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0),
        Quaternionf(0, 0, 1, 0), Normalize(Quaternionf(0.6f, 0.7f, 0.1f, 0.05f))};
    // A half turn about X has the diagonal 1, -1, -1 and trace -1, which leads to the branch for
    // the largest element. The last quaternion has a small w, so its trace is negative too,
    // without being an exact half turn.
    for (const Quaternionf& q : rotations)
    {
        Quaternionf back = QuaternionFromRotationMatrix(QuaternionToMatrix3x3(q));
        // q and -q are the same rotation, so the sign of the dot product is ignored.
        EXPECT_NEAR(std::fabs(Dot(back, q)), 1.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }

    // Look rotations: degenerate input leaves identity and fails.
    Matrix3x3f m;
    Matrix3x3f identity;
    identity.SetIdentity();
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), m));
    ExpectMatrixNear(m, identity, 0.0f);
    // With the view parallel to up there is no sideways direction to build the matrix from.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 1, 0), Vector3f(0, 1, 0), m));
    ExpectMatrixNear(m, identity, 0.0f);
    // A recognisable value that is no unit quaternion: unlike the matrix version, which writes
    // identity on failure, this one must leave the output as it was.
    Quaternionf untouched(1, 2, 3, 4);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), untouched));
    EXPECT_EQ(untouched, Quaternionf(1, 2, 3, 4));

    Quaternionf look;
    // look is uninitialised until this call succeeds, so a failure has to end the test here.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), look));
    Vector3f forward = RotateVectorByQuat(look, Vector3f(0, 0, 1));
    Vector3f up = RotateVectorByQuat(look, Vector3f(0, 1, 0));
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
}

TEST(QuaternionTest, Slerp)
{
    Quaternionf q = QuaternionFromEulerRadians(Vector3f(0.3f, -0.8f, 1.4f));
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        // q and -q are the same rotation, so the result must be q for any t. Their dot product is
        // -1; without the sign flip in Slerp the spherical formula would divide by sin(π), which
        // is almost 0.
        Quaternionf r = Slerp(q, -q, t);
        EXPECT_NEAR(r.x, q.x, 1e-6f);
        EXPECT_NEAR(r.y, q.y, 1e-6f);
        EXPECT_NEAR(r.z, q.z, 1e-6f);
        EXPECT_NEAR(r.w, q.w, 1e-6f);
    }

    Quaternionf half = Slerp(Quaternionf::identity(), Quaternionf(0, 0, 0.7071068f, 0.7071068f), 0.5f);
    // Halfway to a 90° turn is 45°, and the quaternion stores half of that, π/8.
    EXPECT_NEAR(half.z, std::sin(kPI / 8.0f), 1e-6f);
    EXPECT_NEAR(half.w, std::cos(kPI / 8.0f), 1e-6f);
    EXPECT_EQ(half.x, 0.0f);

    // Close rotations (dot 0.96) take the normalised linear path.
    Quaternionf a = Quaternionf::identity();
    Quaternionf b(0.0f, 0.0f, std::sqrt(1.0f - 0.96f * 0.96f), 0.96f);
    // Repeats the operations of Slerp in the same order because the result is compared exactly. An
    // equivalent form such as a * 0.7f + b * 0.3f could round differently.
    Quaternionf linear = a + (b - a) * 0.3f;
    linear = linear / Magnitude(linear);
    Quaternionf r = Slerp(a, b, 0.3f);
    EXPECT_EQ(r, linear);

    EXPECT_NEAR(QuaternionAngle(a, Quaternionf(0, 0, 0.7071068f, 0.7071068f)), kPI / 2.0f, 1e-5f);
}

TEST(MatrixTest, FromToAndAxisRotations)
{
    struct Case
    {
        Vector3f from, to;
        Vector3f diagonal;
    };
    // Opposite vectors do not determine a turning axis, so these cases fix the choice: Z to -Z is
    // a half turn about X, and X to -X a half turn about Y.
    const Case opposite[] = {{{0, 0, 1}, {0, 0, -1}, {1, -1, -1}}, {{1, 0, 0}, {-1, 0, 0}, {-1, 1, -1}}};
    for (const Case& c : opposite)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        Matrix3x3f expected;
        expected.SetScale(c.diagonal);
        ExpectMatrixNear(m, expected, 0.0f);
    }

    Vector3f from = Normalize(Vector3f(1, 2, 3));
    Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    Vector3f mapped = m.MultiplyVector3(from);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mapped[i], to[i], 1e-6f);
    Matrix3x3f identity;
    identity.SetIdentity();
    // m still holds the previous rotation, so this also checks that the identity case rewrites the
    // whole matrix.
    ExpectMatrixNear(m.SetFromToRotation(from, from), identity, 0.0f);

    // The axis-angle matrix equals the quaternion of the same rotation.
    Vector3f axis = Normalize(Vector3f(1, -1, 2));
    // The quaternion needs the half angle, 0.7 / 2 = 0.35.
    float s = std::sin(0.35f);
    ExpectMatrixNear(Matrix3x3f(axis, 0.7f),
                     QuaternionToMatrix3x3(Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(0.35f))), 1e-6f);
}

TEST(VectorTest, Helpers)
{
    float inverseLength = -1.0f;
    Vector3f n = NormalizeWithInverseLength(Vector3f(0, 3, 4), inverseLength);
    EXPECT_EQ(n, Vector3f(0.0f, 0.6f, 0.8f));
    EXPECT_EQ(inverseLength, 0.2f);
    // A vector this short counts as zero: the direction falls back to +Y, and the inverse length
    // of 0 signals it.
    n = NormalizeWithInverseLength(Vector3f(0.000001f, 0, 0), inverseLength);
    EXPECT_EQ(n, Vector3f(0, 1, 0));
    EXPECT_EQ(inverseLength, 0.0f);
    n = NormalizeWithInverseLength(Vector3f(-8, 0, 6), inverseLength);
    EXPECT_EQ(n, Vector3f(-0.8f, 0.0f, 0.6f));
    EXPECT_FLOAT_EQ(inverseLength, 0.1f);

    // Orthonormal pairs, with the fallbacks for degenerate input.
    Vector3f a(0, 0, 0), b(0, 2, 0);
    // The zero vector a is replaced by +X, while b is already perpendicular to that and is only
    // normalised.
    OrthoNormalizePair(a, b);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    EXPECT_EQ(b, Vector3f(0, 1, 0));
    a = Vector3f(0, 0, 5);
    b = Vector3f(0, 0, 3);
    // Both vectors point along Z, so b must be replaced by some perpendicular. The checks accept
    // any unit vector at right angles to a.
    OrthoNormalizePair(a, b);
    EXPECT_EQ(a, Vector3f(0, 0, 1));
    EXPECT_NEAR(Dot(a, b), 0.0f, 1e-7f);
    EXPECT_NEAR(Magnitude(b), 1.0f, 1e-6f);

    // Vector slerp: length and direction interpolate; opposite vectors turn about a perpendicular.
    Vector3f mid = SlerpVectors(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5f);
    EXPECT_NEAR(Magnitude(mid), 3.0f, 1e-5f);
    EXPECT_NEAR(mid.x, mid.y, 1e-5f);
    Vector3f turned = SlerpVectors(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f);
    EXPECT_NEAR(Dot(turned, Vector3f(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(turned), 1.0f, 1e-6f);
    // A zero vector has no direction to turn from, so the expected result is the plain linear
    // blend, 0.25 * 4 = 1.
    EXPECT_EQ(SlerpVectors(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0));
}

TEST(HalfTest, Conversion)
{
    struct Case
    {
        uint32_t floatBits;
        uint16_t half;
    };
    // For 1.0 the exponent field 127 is rebiased to 127 - 127 + 15 = 15, and 15 << 10 is 0x3C00.
    // The low 13 mantissa bits are dropped without rounding, so 65520 gives the same half as 65504
    // and does not become infinity.
    const Case cases[] = {
        {0x3F800000, 0x3C00}, // 1.0
        {0xC0000000, 0xC000}, // -2.0
        {0x477FE000, 0x7BFF}, // 65504
        {0x477FF000, 0x7BFF}, // 65520, truncated
        {0x47800000, 0x7C00}, // 65536
        {0x7F800000, 0x7C00}, // +infinity
        {0x7FC00000, 0x7E00}, // quiet NaN
        {0x33800000, 0x0001}, // 2^-24
        {0x33000000, 0x0000}, // 2^-25
        {0x00000000, 0x0000},
        {0x80000000, 0x8000},
    };
    for (const Case& c : cases)
    {
        float value;
        // Copying the bits keeps patterns such as -0 and the NaN exactly as listed.
        std::memcpy(&value, &c.floatBits, sizeof(value));
        EXPECT_EQ(FloatToHalf(value), c.half) << std::hex << c.floatBits;
    }
    EXPECT_TRUE(GetHalfConversionTables().built.load());
}
