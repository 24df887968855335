// The script value types and Mathf: layouts shared with the engine, the members
// computed on the script side, and the math internal calls reached through them.
#include "api/CommonClasses.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Mathf.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "runtime/scripting/ScriptingApi.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using namespace VantaEngine;
using objrt::Ref;

// NaN fails every ordered comparison, so these inputs pin down which branch a clamp or minimum
// falls into.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Converts to UTF-8 so that script strings can be compared with plain literals.
std::string Text(const Ref<System::String>& s)
{
    return objrt::ToUtf8(s);
}

// For results that pass through trigonometry or square roots; the tolerance applies to each
// component separately, not to the distance.
void ExpectVector(Vector3 actual, Vector3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Compares with float ==, so 0 matches -0 and a NaN component would fail even against NaN.
void ExpectExactVector(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

// Runs f and returns the message of the index exception it raises. The fallback text makes a
// missing exception show up as a readable mismatch; an exception of another type passes through
// and fails the test.
template <class F> std::string IndexError(F f)
{
    try
    {
        f();
    }
    catch (const objrt::Thrown<System::IndexOutOfRangeException>& e)
    {
        return Text(Ref<System::Exception>::FromRaw(e.Object())->get_Message());
    }
    return "(nothing raised)";
}

// The engine's math types and the script's values are the same bytes: the boxed
// value's fields sit where the internal calls read them.
TEST(ValueTypesTest, LayoutsMatchTheEngineTypes)
{
    static_assert(sizeof(Vector3) == 12 && sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64 &&
                  sizeof(Color32) == 4 && sizeof(Bounds) == 24);
    struct Case
    {
        ScriptingClass* klass;
        const char* field;
        // Counted from the start of the value itself, without the object header.
        size_t offset;
        int valueSize;
    };
    const Case cases[] = {
        {objrt::ClassOf<Vector3>(), "z", offsetof(Vector3, z), 12},
        {objrt::ClassOf<Quaternion>(), "w", offsetof(Quaternion, w), 16},
        {objrt::ClassOf<Matrix4x4>(), "m01", offsetof(Matrix4x4, m01), 64},
        {objrt::ClassOf<Matrix4x4>(), "m33", offsetof(Matrix4x4, m33), 64},
        {objrt::ClassOf<Color32>(), "a", offsetof(Color32, a), 4},
        {objrt::ClassOf<Bounds>(), "m_Extents", offsetof(Bounds, m_Extents), 24},
        {objrt::ClassOf<Ray>(), "m_Direction", offsetof(Ray, m_Direction), 24},
        {objrt::ClassOf<Plane>(), "m_Distance", offsetof(Plane, m_Distance), 16},
        {objrt::ClassOf<Rect>(), "m_Height", offsetof(Rect, m_Height), 16},
    };
    for (const Case& c : cases)
    {
        const ScriptingField* field = ScriptingClassGetField(c.klass, c.field);
        // Must be an ASSERT: the next check uses the field, so the test has to stop here if the
        // lookup found nothing.
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(ScriptingFieldGetOffset(field), static_cast<int>(objrt::kObjectHeaderSize + c.offset)) << c.field;
        EXPECT_EQ(c.klass->valueSize, c.valueSize) << c.field;
    }
}

TEST(VectorTest, ArithmeticAndNamedValues)
{
    ExpectExactVector(Vector3(1.0f, 2.0f), Vector3(1.0f, 2.0f, 0.0f), "two-argument constructor");
    ExpectExactVector(Vector2(3.0f, 4.0f), Vector3(3.0f, 4.0f, 0.0f), "Vector2 to Vector3");
    // The implicit conversion drops z without complaint.
    Vector2 dropped = Vector3(3.0f, 4.0f, 5.0f);
    EXPECT_EQ(dropped.x, 3.0f);
    EXPECT_EQ(dropped.y, 4.0f);
    // Widening fills the components that are not given with zero.
    Vector4 fromVector2 = Vector2(1.0f, 2.0f);
    EXPECT_EQ(fromVector2.z, 0.0f);
    EXPECT_EQ(fromVector2.w, 0.0f);

    Vector3 from(1.0f, 2.0f, 3.0f), to(5.0f, 6.0f, 7.0f);
    // Lerp clamps t to [0, 1], so these give the exact end points. A NaN t acts as 0 and yields
    // the start.
    ExpectExactVector(Vector3::Lerp(from, to, 2.0f), to, "Lerp above 1");
    ExpectExactVector(Vector3::Lerp(from, to, -1.0f), from, "Lerp below 0");
    ExpectExactVector(Vector3::Lerp(from, to, kNaN), from, "Lerp with NaN");

    struct NormaliseCase
    {
        Vector3 in, out;
    };
    // The middle case is not zero but is still too short to normalise: length 1e-06 gives the zero
    // vector, while 2e-05 is long enough to become a unit vector.
    for (const NormaliseCase& c : {NormaliseCase{{0, 0, 0}, {0, 0, 0}}, NormaliseCase{{1e-06f, 0, 0}, {0, 0, 0}},
                                   NormaliseCase{{2e-05f, 0, 0}, {1, 0, 0}}})
        ExpectExactVector(Vector3::Normalize(c.in), c.out, "Normalize");
    // The y component went in as 0 and comes out as NaN, because a NaN length does not take the
    // zero-vector path and spoils every component.
    EXPECT_TRUE(std::isnan(Vector3(kNaN, 0, 0).get_normalized().y));
    EXPECT_TRUE(std::isnan(Vector2(0, kNaN).get_normalized().x));

    Vector3 unit = Vector3::get_right();
    // A zero vector has no direction; its dot product is 0, and acos(0) is 90 degrees.
    EXPECT_NEAR(Vector3::Angle(Vector3::get_zero(), unit), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(unit, Vector3::get_left()), 180.0f, 1e-4f);
    // Length does not matter, and parallel vectors must give exactly 0, not a small rounding
    // residue.
    EXPECT_EQ(Vector3::Angle(unit, Vector3(2, 0, 0)), 0.0f);
    ExpectExactVector(Vector3::Cross(Vector3::get_right(), Vector3::get_up()), Vector3::get_forward(), "Cross");
    // The argument order matters with NaN: when the comparison fails the first operand is kept. So
    // x stays NaN, y is the plain minimum 1, and z keeps 5 although the other side is NaN.
    Vector3 min = Vector3::Min(Vector3(kNaN, 1, 5), Vector3(0, 2, kNaN));
    EXPECT_TRUE(std::isnan(min.x));
    EXPECT_EQ(min.y, 1.0f);
    EXPECT_EQ(min.z, 5.0f);
}

TEST(VectorTest, ApproximateAndExactEquality)
{
    // The squared distance is 3 * (3e-06)^2, about 2.7e-11, close enough for == but not for
    // Equals, which wants matching components.
    Vector3 zero(0, 0, 0), near(3e-06f, 3e-06f, 3e-06f);
    EXPECT_TRUE(zero == near);
    EXPECT_FALSE(zero.Equals(objrt::Box(near)));
    Vector3 nan(kNaN, 0, 0);
    // The two notions of equality part ways on NaN: the operators follow float rules, while Equals
    // treats a NaN as equal to a NaN so that a value equals its own box.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(nan.Equals(objrt::Box(nan)));
    // Equals compares numbers and not bits, so -0 and 0 match.
    EXPECT_TRUE(Vector3(0, 0, 0).Equals(objrt::Box(Vector3(-0.0f, 0, 0))));
    // Another boxed type gives false even when its components agree, and so does null; neither
    // raises.
    EXPECT_FALSE(zero.Equals(objrt::Box(Vector2(0, 0))));
    EXPECT_FALSE(zero.Equals(nullptr));
}

TEST(VectorTest, HashesTextsAndIndexErrors)
{
    // 1.0f has the bits 0x3F800000. The hash takes x as it is, y shifted left by 2, z right by 2
    // and w right by 1, so a single component of 1 shows each shift alone.
    EXPECT_EQ(Vector3(1, 0, 0).GetHashCode(), 0x3F800000);
    // The left shift sets the top bit, which makes the signed hash negative, hence the cast before
    // comparing.
    EXPECT_EQ(static_cast<uint32_t>(Vector3(0, 1, 0).GetHashCode()), 0xFE000000u);
    EXPECT_EQ(Vector3(0, 0, 1).GetHashCode(), 0x0FE00000);
    EXPECT_EQ(Vector4(0, 0, 0, 1).GetHashCode(), 0x1FC00000);
    EXPECT_NE(Vector3(0, 0, 0).GetHashCode(), Vector3(-0.0f, 0, 0).GetHashCode());

    EXPECT_EQ(Text(Vector2(1.0f, 2.5f).ToString()), "(1.0, 2.5)");
    // A given format applies to each component and replaces the default single decimal.
    EXPECT_EQ(Text(Vector3(1, 2, 3).ToString(OBJRT_STR("F0"))), "(1, 2, 3)");
    EXPECT_EQ(Text(Vector4(1, 2, 3, 4).ToString()), "(1.0, 2.0, 3.0, 4.0)");
    // A boxed value shows its own text in composite formatting.
    EXPECT_EQ(Text(objrt::fmt::Format("at {0}", Vector3(1, 2, 3))), "at (1.0, 2.0, 3.0)");

    Vector3 v(1, 2, 3);
    // The index is checked before anything is written, which the next line confirms: 9 must not
    // have reached any component.
    EXPECT_EQ(IndexError([&] { v.set_Item(3, 9.0f); }), "Invalid Vector3 index!");
    ExpectExactVector(v, Vector3(1, 2, 3), "unchanged after a failed set");
    EXPECT_EQ(IndexError([] { Vector2(1, 2).get_Item(2); }), "Invalid Vector2 index!");
    EXPECT_EQ(IndexError([] { Vector4(1, 2).get_Item(4); }), "Invalid Vector4 index!");
    // Negative indices are rejected just like those past the end.
    EXPECT_EQ(IndexError([] { Vector3(1, 2, 3).get_Item(-1); }), "Invalid Vector3 index!");
    EXPECT_EQ(v.get_Item(2), 3.0f);
}

TEST(VectorTest, SlerpThroughTheEngine)
{
    Vector3 x(1, 0, 0);
    // Beyond 1, t is clamped, so the result must equal the one at t = 1 exactly.
    ExpectExactVector(Vector3::Slerp(x, Vector3(0, 1, 0), 2.0f), Vector3::Slerp(x, Vector3(0, 1, 0), 1.0f),
                      "t above 1");
    // Direction and length are interpolated apart. Halfway the direction is at 45 degrees, 0.7071
    // on both axes, and the length is 1.5, midway between 1 and 2, so both components are about
    // 1.0607.
    ExpectVector(Vector3::Slerp(x, Vector3(0, 2, 0), 0.5f),
                 Vector3(0.75f * 0.70710678f * 2.0f, 0.75f * 0.70710678f * 2.0f, 0), 1e-5f,
                 "quarter turn with the length interpolated");
    // Opposite vectors define no unique plane of rotation. The result must still be a unit vector
    // at right angles to both, so only its length and x are checked.
    Vector3 half = Vector3::Slerp(x, Vector3(-1, 0, 0), 0.5f);
    EXPECT_NEAR(half.get_magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    // A zero vector has no direction to rotate from, so the components are interpolated: 0.25 * 4
    // = 1.
    ExpectExactVector(Vector3::Slerp(Vector3::get_zero(), Vector3(0, 4, 0), 0.25f), Vector3(0, 1, 0),
                      "zero input lerps");
}

TEST(QuaternionTest, EulerAnglesAndRotations)
{
    // A positive quarter turn about y carries +z onto +x, which fixes the handedness of the
    // rotation.
    Vector3 rotated = Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1);
    ExpectVector(rotated, Vector3(1, 0, 0), 1e-6f, "Euler(0, 90, 0) * forward");

    struct EulerCase
    {
        Vector3 in, out;
    };
    // Angles return in [0, 360), so -30 comes back as 330. A pitch of 90 is the gimbal-lock case,
    // where y and z turn about the same axis.
    for (const EulerCase& c : {EulerCase{{30, 0, 0}, {30, 0, 0}}, EulerCase{{-30, 0, 0}, {330, 0, 0}},
                               EulerCase{{90, 0, 0}, {90, 0, 0}}, EulerCase{{0, 0, 0}, {0, 0, 0}}})
        ExpectVector(Quaternion::Euler(c.in).get_eulerAngles(), c.out, 1e-4f, "eulerAngles round trip");
    // There is no rotation to extract here, and the answer must be exact zeros rather than NaN.
    ExpectExactVector(Quaternion(0, 0, 0, 0).get_eulerAngles(), Vector3(0, 0, 0), "zero quaternion");
    Quaternion identity = Quaternion::Euler(0, 0, 0);
    EXPECT_TRUE(identity == Quaternion::get_identity());
    Vector3 p(1, 2, 3);
    ExpectExactVector(Quaternion::get_identity() * p, p, "identity rotation");
    // Each product in the rotation matrix is 0, so the diagonal is 1 - 0 = 1 and the matrix is the
    // identity.
    ExpectExactVector(Quaternion(0, 0, 0, 0) * p, p, "the zero quaternion leaves points alone");
}

TEST(QuaternionTest, NativeConstructions)
{
    Quaternion none = Quaternion::AngleAxis(90, Vector3(0, 0, 0));
    Quaternion identity = Quaternion::get_identity();
    // Compares bytes, so even a -0 in place of 0 would fail.
    EXPECT_EQ(std::memcmp(&none, &identity, sizeof none), 0);
    // The axis has length 2 and must be normalised first. The half angle is 90 degrees, so y is
    // sin 90 = 1 and w is cos 90 = 0; an unscaled axis would give y = 2.
    Quaternion half = Quaternion::AngleAxis(180, Vector3(0, 2, 0));
    EXPECT_NEAR(half.y, 1.0f, 1e-6f);
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_EQ(half.x, 0.0f);

    // The input's squared length is 1 + 4 + 9 + 4 = 18, so an implementation that divided by it
    // would give w = 2/18 instead of 2.
    Quaternion inverse = Quaternion::Inverse(Quaternion(1, 2, 3, 2));
    EXPECT_EQ(inverse.x, -1.0f);
    EXPECT_EQ(inverse.z, -3.0f);
    EXPECT_EQ(inverse.w, 2.0f);

    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    // q and its negation are the same rotation, but their dot product is about -1, and == looks
    // for one near +1.
    EXPECT_FALSE(q == negated);
    // The tolerance is wide because acos is steep near 1: a dot product one float step below 1,
    // about 6e-8 less, already reads as roughly 0.04 degrees.
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0.0f, 0.05f);
    // Slerp clamps t as well, so 2 and 1 must give the same bytes.
    Quaternion s1 = Quaternion::Slerp(q, Quaternion::get_identity(), 2.0f);
    Quaternion s2 = Quaternion::Slerp(q, Quaternion::get_identity(), 1.0f);
    EXPECT_EQ(std::memcmp(&s1, &s2, sizeof s1), 0);

    // Has to exist before the call below, whose message it is meant to catch.
    vanta::test::LogCapture log;
    // A zero direction gives identity and a logged message instead of an exception.
    Quaternion zero = Quaternion::LookRotation(Vector3(0, 0, 0));
    EXPECT_TRUE(zero == Quaternion::get_identity());
    EXPECT_NE(log.Find("Look rotation viewing vector is zero"), nullptr);
    // Looking straight up makes the direction parallel to the up hint, which then cannot settle
    // the roll. Only where forward ends up is checked.
    ExpectVector(Quaternion::LookRotation(Vector3(0, 1, 0)) * Vector3(0, 0, 1), Vector3(0, 1, 0), 1e-6f,
                 "looking along up");
    ExpectVector(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-6f,
                 "looking right");
}

TEST(Matrix4x4Test, ElementsRowsAndColumns)
{
    Matrix4x4 m{};
    for (int i = 0; i < 16; ++i)
        m.set_Item(i, static_cast<float>(i));
    // Storage is by column: row 1, column 2 is index 1 + 2 * 4 = 9.
    EXPECT_EQ(m.get_Item(1, 2), m.m12);
    EXPECT_EQ(m.get_Item(1, 2), 9.0f);
    // The two indices are combined before the range check, so row 4 of column 0 is index 4, which
    // is the first element of column 1.
    EXPECT_EQ(m.get_Item(4, 0), m.m01);
    EXPECT_EQ(IndexError([&] { m.get_Item(16); }), "Invalid matrix index!");
    EXPECT_EQ(IndexError([&] { m.SetRow(4, Vector4(1, 1, 1, 1)); }), "Invalid matrix index!");

    // Scale applies first, then rotation, then translation. The point (0, 0, 1) becomes (0, 0, 2),
    // turns to (2, 0, 0) and moves to (3, 2, 3).
    Matrix4x4 trs = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    Vector4 row1 = trs.GetRow(1);
    EXPECT_EQ(row1.x, trs.m10);
    EXPECT_EQ(row1.w, trs.m13);
    // The last column holds the translation, with 1 in its bottom element.
    Vector4 column3 = trs.GetColumn(3);
    EXPECT_EQ(column3.x, 1.0f);
    EXPECT_EQ(column3.z, 3.0f);
    EXPECT_EQ(column3.w, 1.0f);
    ExpectVector(trs.MultiplyPoint(Vector3(0, 0, 1)), Vector3(3, 2, 3), 1e-5f, "TRS point");
    // A direction is scaled and turned but not moved, so the translation is absent from the
    // result.
    ExpectVector(trs.MultiplyVector(Vector3(0, 0, 1)), Vector3(2, 0, 0), 1e-5f, "TRS direction");

    Matrix4x4 identity = Matrix4x4::get_identity();
    Matrix4x4 product = identity * trs;
    // Multiplying by the identity must not change a single component, as Equals allows no
    // tolerance.
    EXPECT_TRUE(product.Equals(objrt::Box(trs)));
    // 32 characters are one whole row: four numbers of 7 characters, three tabs and the newline.
    EXPECT_EQ(Text(identity.ToString()).substr(0, 32), "1.00000\t0.00000\t0.00000\t0.00000\n");
}

TEST(Matrix4x4Test, InversionTranspositionAndIdentity)
{
    Matrix4x4 singular = Matrix4x4::get_zero();
    singular.m00 = 1.0f;
    singular.m11 = 1.0f; // rank 2
    Matrix4x4 inverse = Matrix4x4::Inverse(singular);
    EXPECT_TRUE(inverse.Equals(objrt::Box(Matrix4x4::get_zero())));
    // Starts as the identity so that the zero matrix found after the failed call proves Invert
    // writes its output even when it returns false.
    Matrix4x4 dest = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(singular, dest));
    EXPECT_TRUE(dest.Equals(objrt::Box(Matrix4x4::get_zero())));

    // The scales are powers of two, whose reciprocals are exact floats, so exact comparison works.
    Matrix4x4 scaled = Matrix4x4::Inverse(Matrix4x4::Scale(Vector3(2, 4, 8)));
    EXPECT_TRUE(scaled.Equals(objrt::Box(Matrix4x4::Scale(Vector3(0.5f, 0.25f, 0.125f)))));
    EXPECT_TRUE(Matrix4x4::Invert(Matrix4x4::Scale(Vector3(2, 4, 8)), dest));

    Matrix4x4 m{};
    m.m12 = 5.0f;
    // The element moves across the diagonal, and m itself is unchanged, as the second call still
    // starts from the same matrix.
    EXPECT_EQ(m.get_transpose().m21, 5.0f);
    EXPECT_EQ(m.get_transpose().m12, 0.0f);

    Matrix4x4 nearly = Matrix4x4::get_identity();
    EXPECT_TRUE(nearly.get_isIdentity());
    // An error of 1e-05 in one element is already too much for isIdentity, while 1e-06 still
    // passes == below. Equals rejects even that.
    nearly.m23 = 1e-05f;
    EXPECT_FALSE(nearly.get_isIdentity());
    nearly.m23 = 1e-06f;
    EXPECT_TRUE(nearly == Matrix4x4::get_identity());
    EXPECT_FALSE(nearly.Equals(objrt::Box(Matrix4x4::get_identity())));
}

TEST(Matrix4x4Test, Projections)
{
    // The box is 4 wide, 2 high and 10 deep, giving 2/4 = 0.5, 2/2 = 1 and -2/10 = -0.2. The depth
    // offset is -(10.5 + 0.5)/10 = -1.1.
    Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
    EXPECT_EQ(ortho.m00, 0.5f);
    EXPECT_EQ(ortho.m11, 1.0f);
    EXPECT_EQ(ortho.m22, -0.2f);
    EXPECT_EQ(ortho.m23, -1.1f);
    EXPECT_EQ(ortho.m33, 1.0f);
    // A 90 degree vertical field of view gives 1/tan(45) = 1 for m11, and aspect 2 halves that for
    // m00. With near 1 and far 3, m22 is -(3 + 1)/(3 - 1) = -2 and m23 is -2 * 3 * 1/(3 - 1) = -3.
    Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 3);
    EXPECT_NEAR(perspective.m11, 1.0f, 1e-6f);
    EXPECT_NEAR(perspective.m00, 0.5f, 1e-6f);
    EXPECT_EQ(perspective.m22, -2.0f);
    EXPECT_EQ(perspective.m23, -3.0f);
    EXPECT_EQ(perspective.m32, -1.0f);
    EXPECT_EQ(perspective.m33, 0.0f);
    // A perspective matrix divides by -z; MultiplyPoint3x4 ignores the bottom row.
    Vector3 p = perspective.MultiplyPoint(Vector3(0, 1, -2));
    // At z = -2 the divisor is 2, so y = 1 * 1/2. Without the divide, y stays 1, the value of m11.
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_EQ(perspective.MultiplyPoint3x4(Vector3(0, 1, -2)).y, perspective.m11);
}

TEST(ColorTest, ConversionsAndText)
{
    struct ToBytes
    {
        Color in;
        Color32 out;
    };
    // Channels are clamped to [0, 1], with NaN counted as 0, then scaled by 255 and truncated: 0.5
    // gives 127.5 and becomes 127, and 0.999 gives 254.7 and becomes 254.
    for (const ToBytes& c :
         {ToBytes{{1.2f, -0.3f, kNaN, 1.0f}, {255, 0, 0, 255}}, ToBytes{{0.5f, 0.5f, 0.5f, 1.0f}, {127, 127, 127, 255}},
          ToBytes{{0.999f, 1.0f, 0.0f, 0.0f}, {254, 255, 0, 0}}})
    {
        Color32 bytes = c.in;
        EXPECT_EQ(std::memcmp(&bytes, &c.out, sizeof bytes), 0)
            << int(bytes.r) << " " << int(bytes.g) << " " << int(bytes.b) << " " << int(bytes.a);
    }
    // Going back divides by 255, so 128 gives about 0.50196 and not 0.5.
    Color back = Color32(255, 0, 128, 64);
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.0f);
    EXPECT_EQ(back.b, 0.501960814f);
    EXPECT_EQ(back.a, 0.250980407f);
    // Truncation loses a little on the round trip: 0.5 becomes 127, and 127/255 is about 0.49804.
    Color roundTrip = Color32(Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(roundTrip.r, 0.498039216f);

    Color lerped = Color::Lerp(Color::get_black(), Color::get_white(), 0.25f);
    // Alpha is interpolated too, but both ends are opaque, so it stays 1.
    EXPECT_TRUE(lerped.Equals(objrt::Box(Color(0.25f, 0.25f, 0.25f, 1.0f))));
    Color half = Color::get_white() * 0.5f;
    // The scalar product scales alpha along with the colour channels.
    EXPECT_EQ(half.a, 0.5f);
    // As with vectors, == tolerates a tiny difference that Equals does not.
    EXPECT_TRUE(Color(0, 0, 0, 1) == Color(1e-06f, 0, 0, 1));
    EXPECT_FALSE(Color(0, 0, 0, 1).Equals(objrt::Box(Color(1e-06f, 0, 0, 1))));
    EXPECT_EQ(Text(Color(1, 0, 0, 1).ToString()), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ(Text(Color32(255, 0, 0, 255).ToString()), "RGBA(255, 0, 0, 255)");
}

TEST(RectTest, EdgesAndExactEquality)
{
    Rect r(0, 0, 10, 10);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles side
    // by side never both contain a point on their shared edge.
    for (const Case& c : {Case{{0, 0}, true}, Case{{9.99f, 5}, true}, Case{{10, 5}, false}, Case{{5, 10}, false},
                          Case{{-0.01f, 5}, false}})
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    // Moving xMin keeps the right edge at 10, so the width shrinks from 10 to 8. Moving xMax then
    // keeps x = 2 and leaves a width of 2.
    r.set_xMin(2);
    EXPECT_TRUE(r == Rect(2, 0, 8, 10));
    r.set_xMax(4);
    EXPECT_TRUE(r == Rect(2, 0, 2, 10));
    // Swapped corners are kept as a negative size, 1 - 5 = -4, not reordered. No x is both at
    // least 5 and below 1, so such a rectangle contains nothing.
    Rect inverted = Rect::MinMaxRect(5, 5, 1, 1);
    EXPECT_TRUE(inverted == Rect(5, 5, -4, -4));
    EXPECT_FALSE(inverted.Contains(Vector2(3, 3)));
    // Unlike the vector and colour operators, == on Rect has no tolerance.
    EXPECT_FALSE(Rect(0, 0, 1, 1) == Rect(0, 0, 1, 1.000001f));
    EXPECT_EQ(Text(Rect(1, 2, 3, 4).ToString()), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST(BoundsTest, QueriesAndGrowth)
{
    // The constructor takes the full size, so size 2 means extents of 1 and faces at -1 and 1.
    Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // The corner itself counts as inside, unlike the maximum edge of a Rect.
    EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(box.Contains(Vector3(1.01f, 0, 0)));
    // Squared distance to the nearest face: (3 - 1)^2 = 4. Points inside give 0.
    EXPECT_EQ(box.SqrDistance(Vector3(3, 0, 0)), 4.0f);
    EXPECT_EQ(box.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
    // This box spans 1 to 3 in x and only touches the first at x = 1, which counts. The next spans
    // 1.5 to 3.5 and leaves a gap.
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(2.5f, 0, 0), Vector3(2, 2, 2))));

    Bounds grown = box;
    // The minimum stays at -1 and the maximum x moves to 5, so the centre shifts to (-1 + 5)/2 = 2
    // and the x extent grows to 3.
    grown.Encapsulate(Vector3(5, 0, 0));
    ExpectExactVector(grown.get_min(), Vector3(-1, -1, -1), "min");
    ExpectExactVector(grown.get_max(), Vector3(5, 1, 1), "max");
    ExpectExactVector(grown.get_center(), Vector3(2, 0, 0), "centre");
    ExpectExactVector(grown.get_extents(), Vector3(3, 1, 1), "extents");

    struct RayCase
    {
        Ray ray;
        bool hit;
        float distance;
    };
    const RayCase rays[] = {
        {Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0)), true, 4.0f},
        {Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), true, -1.0f},   // from inside
        {Ray(Vector3(-5, 0, 0), Vector3(-1, 0, 0)), false, 0.0f}, // box behind the origin
        {Ray(Vector3(-5, 3, 0), Vector3(1, 0, 0)), false, 0.0f},
    };
    for (const RayCase& c : rays)
    {
        // A marker value: on a miss the caller's distance must be left untouched, so 123 has to
        // survive. From inside, the entry face lies behind the origin, so the distance is negative
        // though it is a hit.
        float distance = 123.0f;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        EXPECT_EQ(distance, c.hit ? c.distance : 123.0f);
        EXPECT_EQ(box.IntersectRay(c.ray), c.hit);
    }
    EXPECT_EQ(Text(box.ToString()), "Center: (0.0, 0.0, 0.0), Extents: (1.0, 1.0, 1.0)");
}

TEST(RayAndPlaneTest, NormalisedDirectionsAndRaycasts)
{
    ExpectExactVector(Ray(Vector3(0, 0, 0), Vector3(0, 0, 5)).get_direction(), Vector3(0, 0, 1), "direction");
    // A zero direction stays zero after normalising, so every distance along the ray is its
    // origin.
    ExpectExactVector(Ray(Vector3(1, 2, 3), Vector3(0, 0, 0)).GetPoint(10), Vector3(1, 2, 3), "zero direction");
    // The first vector is the normal, shortened to unit length, and the second a point on the
    // plane. The distance is minus their dot product, -(1 * 3) = -3.
    Plane plane(Vector3(0, 2, 0), Vector3(0, 3, 0));
    ExpectExactVector(plane.get_normal(), Vector3(0, 1, 0), "normal");
    EXPECT_EQ(plane.get_distance(), -3.0f);
    float enter = -1.0f;
    EXPECT_TRUE(plane.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0)), enter));
    // From y = 10 down to the plane at y = 3 is 7 units.
    EXPECT_EQ(enter, 7.0f);
    // A ray parallel to the plane returns false and sets enter to 0. One pointing away also
    // returns false but leaves a negative distance, so the two misses can be told apart.
    EXPECT_FALSE(plane.Raycast(Ray(Vector3(0, 10, 0), Vector3(1, 0, 0)), enter));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(plane.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, 1, 0)), enter));
    EXPECT_LT(enter, 0.0f);
}

TEST(MathfTest, RoundingClampingAndAngles)
{
    struct FloatCase
    {
        const char* what;
        float actual, expected;
    };
    // Halves round away from zero, where rounding to even would give 2. DeltaAngle keeps to (-180,
    // 180]: 350 - 10 = 340 becomes -20, and -180 becomes 180. LerpAngle adds half of the 20 degree
    // difference to 350 and does not wrap, hence 360. InverseLerp returns 0 for equal ends,
    // avoiding a division by zero.
    const FloatCase floats[] = {
        {"Round(2.5)", Mathf::Round(2.5f), 3.0f},
        {"Round(-2.5)", Mathf::Round(-2.5f), -3.0f},
        {"Clamp01(NaN)", Mathf::Clamp01(kNaN), 0.0f},
        {"Clamp(NaN, 2, 5)", Mathf::Clamp(kNaN, 2.0f, 5.0f), 2.0f},
        {"Sign(0)", Mathf::Sign(0.0f), 1.0f},
        {"Sign(-0)", Mathf::Sign(-0.0f), 1.0f},
        {"Sign(-3)", Mathf::Sign(-3.0f), -1.0f},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10, 350), -20.0f},
        {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0, 180), 180.0f},
        {"DeltaAngle(0, -180)", Mathf::DeltaAngle(0, -180), 180.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350, 10, 0.5f), 360.0f},
        {"InverseLerp(5, 5, 7)", Mathf::InverseLerp(5, 5, 7), 0.0f},
        {"InverseLerp(10, 0, 2.5)", Mathf::InverseLerp(10, 0, 2.5f), 0.75f},
        {"InverseLerp(0, 10, 12)", Mathf::InverseLerp(0, 10, 12), 1.0f},
        {"Lerp(0, 10, NaN)", Mathf::Lerp(0, 10, kNaN), 0.0f},
        {"Repeat(-1, 360)", Mathf::Repeat(-1, 360), 359.0f},
        {"Abs(-0)", Mathf::Abs(-0.0f), 0.0f},
        {"Max(1, NaN)", Mathf::Max(1.0f, kNaN), 1.0f},
        {"Log(8, 2)", Mathf::Log(8, 2), 3.0f},
        {"Pow(2, 10)", Mathf::Pow(2, 10), 1024.0f},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // 0 == -0 holds for floats, so the table cannot see the sign; signbit can.
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));

    struct IntCase
    {
        const char* what;
        int32_t actual, expected;
    };
    // Out-of-range floats saturate at the int32 limits and NaN becomes 0. The absolute value of
    // the smallest int stays as it is, because 2147483648 does not fit in an int32.
    const IntCase ints[] = {
        {"RoundToInt(0.5)", Mathf::RoundToInt(0.5f), 1},
        {"FloorToInt(-0.5)", Mathf::FloorToInt(-0.5f), -1},
        {"CeilToInt(3e9)", Mathf::CeilToInt(3e9f), 2147483647},
        {"FloorToInt(-3e9)", Mathf::FloorToInt(-3e9f), std::numeric_limits<int32_t>::min()},
        {"RoundToInt(NaN)", Mathf::RoundToInt(kNaN), 0},
        {"CeilToInt(inf)", Mathf::CeilToInt(kInf), 2147483647},
        {"Clamp(7, 0, 5)", Mathf::Clamp(7, 0, 5), 5},
        {"Abs(int min)", Mathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min()},
        {"Max(3, 4)", Mathf::Max(3, 4), 4},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    struct ApproxCase
    {
        float a, b;
        bool expected;
    };
    // Away from zero the tolerance is relative: at 1 a gap of 5e-07 passes and 1e-05 does not. At
    // zero a tiny absolute limit takes over, lying between 1e-38 and 1e-37.
    for (const ApproxCase& c : {ApproxCase{1, 1.0000005f, true}, ApproxCase{0, 0, true}, ApproxCase{0, 1e-38f, true},
                                ApproxCase{0, 1e-37f, false}, ApproxCase{1, 1.00001f, false}})
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(MathfTest, ArraysAndSmoothDamp)
{
    // An empty array has no extreme value and yields 0 instead of raising; a null array, tested
    // below, does raise.
    auto values = objrt::Array<float>::New(0);
    EXPECT_EQ(Mathf::Min(values), 0.0f);
    EXPECT_EQ(Mathf::Max(values), 0.0f);
    values = objrt::Array<float>::New(4);
    float data[] = {3, -1, 7, -1};
    // Copies raw floats into the array, so its length of 4 must match the source.
    std::memcpy(values->Data(), data, sizeof data);
    EXPECT_EQ(Mathf::Min(values), -1.0f);
    EXPECT_EQ(Mathf::Max(values), 7.0f);
    EXPECT_THROW(Mathf::Min(objrt::Ref<objrt::Array<float>>(nullptr)), objrt::Thrown<System::NullReferenceException>);

    float velocity = 2.0f;
    // A zero time step must move nothing and keep the velocity, with no division by the step
    // showing up as NaN.
    EXPECT_NEAR(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, kInf, 0.0f), 1.0f, 1e-6f);
    EXPECT_EQ(velocity, 2.0f);
    // A step that would pass the target stops on it.
    velocity = 100.0f;
    // At speed 100 a 0.1 step would fly far past the 0.1 left to cover, so the position lands on
    // the target and the velocity resets to 0.
    EXPECT_EQ(Mathf::SmoothDamp(4.9f, 5.0f, velocity, 0.3f, kInf, 0.1f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    // A normal step moves part of the way and keeps a positive velocity.
    velocity = 0.0f;
    float step = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.5f, kInf, 0.1f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);
    // The angle form goes the short way round.
    velocity = 0.0f;
    // From 350 the near way to 10 is up through 360, as if the target were 370, so the angle must
    // rise.
    EXPECT_GT(Mathf::SmoothDampAngle(350.0f, 10.0f, velocity, 0.5f, kInf, 0.1f), 350.0f);
}
} // namespace
