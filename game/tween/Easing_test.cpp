// The easing curves and the spline, at their ends and at the points where
// their pieces meet.
#include "game/tests/GameTestSupport.h"
#include "game/tween/HashTween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using game::HashTween;
using objrt::Ref;
using VantaEngine::Vector3;
using Ease = HashTween::EaseType;

class EasingTest : public game_test::GameFixture
{
protected:
    // The curves are member functions, so a tween is needed to call them on; it is created on
    // first use and kept for the rest of the test. Note the order: the progress value goes last,
    // after start and end.
    float At(Ease type, float start, float end, float value)
    {
        if (!m_Tween)
            m_Tween = objrt::New<HashTween>();
        HashTween::EasingFunction fn = HashTween::EasingFor(type);
        EXPECT_NE(fn, nullptr);
        return ((*m_Tween).*fn)(start, end, value);
    }
    Ref<HashTween> m_Tween = nullptr;
};

TEST_F(EasingTest, EveryCurveStartsAndEndsOnItsValues)
{
    // Exponential curves stop 1/1024 (in-out: 1/2048) of the distance short.
    for (int i = 0; i < 32; ++i)
    {
        // Relies on the enum's numbering: 0 to 31 must each have a function, and punch, which has
        // none, must stay outside that range. A curve inserted into the enum means changing the
        // loop bound.
        const Ease type = static_cast<Ease>(i);
        float atStart = 0.0f, atEnd = 1.0f;
        // An exponential curve of the form 2^(10(t-1)) gives 2^-10 = 1/1024 at t = 0, not 0. The
        // in-out form scales each half by 0.5, hence 1/2048.
        if (type == Ease::easeInExpo)
            atStart = 1.0f / 1024.0f;
        if (type == Ease::easeOutExpo)
            atEnd = 1.0f - 1.0f / 1024.0f;
        if (type == Ease::easeInOutExpo)
        {
            atStart = 1.0f / 2048.0f;
            atEnd = 1.0f - 1.0f / 2048.0f;
        }
        EXPECT_NEAR(At(type, 0.0f, 1.0f, 0.0f), atStart, 1e-6f) << "curve " << i;
        EXPECT_NEAR(At(type, 0.0f, 1.0f, 1.0f), atEnd, 1e-6f) << "curve " << i;
        // Checks that the shortfall scales with the distance: easeOutExpo from 2 to 6 ends on 2 +
        // 4 * 1023/1024 = 5.99609375. The tolerance is four times wider for the same reason.
        EXPECT_NEAR(At(type, 2.0f, 6.0f, 1.0f), 2.0f + 4.0f * atEnd, 4e-6f) << "curve " << i;
    }
    // The elastic curves hit their ends exactly through their special cases.
    for (Ease type : {Ease::easeInElastic, Ease::easeOutElastic, Ease::easeInOutElastic})
    {
        EXPECT_EQ(At(type, 3.0f, 7.0f, 0.0f), 3.0f);
        EXPECT_EQ(At(type, 3.0f, 7.0f, 1.0f), 7.0f);
    }
    EXPECT_EQ(At(Ease::easeOutExpo, 0.0f, 1.0f, 1.0f), 1.0f - 1.0f / 1024.0f);
    EXPECT_EQ(HashTween::EasingFor(Ease::punch), nullptr);
}

TEST_F(EasingTest, PiecesMeetWhereTheTableSays)
{
    // The first bounce piece reaches the end value at 1/2.75; the next dips to 0.75 of the way at
    // 1.5/2.75. From 10 to 20 that dip is 10 + 10 * 0.75 = 17.5.
    EXPECT_NEAR(At(Ease::easeOutBounce, 0.0f, 1.0f, 1.0f / 2.75f), 1.0f, 1e-6f);
    EXPECT_NEAR(At(Ease::easeOutBounce, 0.0f, 1.0f, 1.5f / 2.75f), 0.75f, 1e-6f);
    EXPECT_NEAR(At(Ease::easeOutBounce, 10.0f, 20.0f, 1.5f / 2.75f), 17.5f, 1e-5f);
    // Clamping: linear stops at the end, the quadratic goes on.
    EXPECT_EQ(At(Ease::linear, 0.0f, 10.0f, 1.2f), 10.0f);
    // 10 * 1.2 * 1.2 = 14.4, past the end value of 10.
    EXPECT_NEAR(At(Ease::easeInQuad, 0.0f, 10.0f, 1.2f), 14.4f, 1e-5f);
    EXPECT_NEAR(At(Ease::easeInOutElastic, 0.0f, 1.0f, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(At(Ease::linear, 4.0f, 8.0f, 0.25f), 5.0f, 1e-6f);
    // Back curves leave the range on their way.
    EXPECT_GT(At(Ease::easeOutBack, 0.0f, 1.0f, 0.5f), 1.0f);
    EXPECT_LT(At(Ease::easeInBack, 0.0f, 1.0f, 0.2f), 0.0f);
}

TEST_F(EasingTest, ShortestWayAngles)
{
    m_Tween = objrt::New<HashTween>();
    struct Case
    {
        float start, end, value, expected;
    };
    // From 350 to 10 the short way is 20 degrees forward, so the result is 370 and is not wrapped
    // back to 10; the reverse gives -10. Exactly 180 apart counts as no detour: halfway from 0 is
    // 90.
    for (Case c : {Case{350, 10, 1, 370}, Case{10, 350, 1, -10}, Case{0, 180, 0.5f, 90}, Case{0, 90, 0.5f, 45}})
        EXPECT_FLOAT_EQ(m_Tween->clerp(c.start, c.end, c.value), c.expected) << c.start << " " << c.end;
}

Ref<objrt::Array<Vector3>> Points(std::initializer_list<Vector3> points)
{
    Ref<objrt::Array<Vector3>> a = objrt::Array<Vector3>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Vector3 p : points)
        (*a)[i++] = p;
    return a;
}

TEST_F(EasingTest, SplineRunsThroughItsInnerPoints)
{
    const Vector3 a(0, 0, 0), b(1, 2, 0), c(4, 2, 1), d(6, 0, 3);
    Ref<objrt::Array<Vector3>> four = Points({a, b, c, d});
    Ref<game::CRSpline> spline = objrt::New<game::CRSpline>(four);
    (*four)[1] = Vector3(100, 100, 100);   // the spline keeps its own copy
    // The outer points a and d only shape the curve; it runs from b to c.
    EXPECT_TRUE(spline->Interp(0.0f) == b);
    EXPECT_TRUE(spline->Interp(1.0f) == c);
    // The midpoint weights are -1/16, 9/16, 9/16 and -1/16, which sum to 1. For these points that
    // gives (2.4375, 2.25, 0.375).
    EXPECT_TRUE(spline->Interp(0.5f) == a * -0.0625f + b * 0.5625f + c * 0.5625f + d * -0.0625f);

    Ref<objrt::Array<Vector3>> six =
        Points({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 1, 0), Vector3(3, 0, 2), Vector3(4, 4, 0),
                Vector3(5, 0, 0)});
    // Six points make 6 - 3 = 3 sections, so 1/3 falls on the joint after the first one, which is
    // point 2. Progress 1 ends on point 4, since point 5 is only a control point.
    EXPECT_TRUE(HashTween::Interp(six, 1.0f / 3.0f) == (*six)[2]);
    EXPECT_TRUE(HashTween::Interp(six, 1.0f) == (*six)[4]);
    // Three points leave no section to interpolate.
    EXPECT_THROW(HashTween::Interp(Points({a, b, c}), 0.5f), objrt::ManagedException);
}

TEST_F(EasingTest, ControlPointsAndLength)
{
    // Adds one point at each end, so two become four. On an open path each is the end mirrored
    // away from its neighbour: 0 - (10 - 0) = -10 and 10 + (10 - 0) = 20.
    Ref<objrt::Array<Vector3>> open = HashTween::PathControlPointGenerator(Points({Vector3(0, 0, 0), Vector3(10, 0, 0)}));
    ASSERT_EQ(open->Length(), 4);
    EXPECT_TRUE((*open)[0] == Vector3(-10, 0, 0));
    EXPECT_TRUE((*open)[3] == Vector3(20, 0, 0));
    // A closed path: the ends wrap round to the neighbours of the joint.
    Ref<objrt::Array<Vector3>> closed = HashTween::PathControlPointGenerator(
        Points({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 0, 0)}));
    EXPECT_TRUE((*closed)[0] == Vector3(1, 1, 0));
    EXPECT_TRUE((*closed)[5] == Vector3(1, 0, 0));
    // Two points: a straight line, measured in 40 steps.
    EXPECT_NEAR(HashTween::PathLength(Points({Vector3(0, 0, 0), Vector3(10, 0, 0)})), 10.0f, 1e-4f);
    Ref<objrt::Array<Vector3>> bent = Points({Vector3(0, 0, 0), Vector3(5, 5, 0), Vector3(10, 0, 0)});
    const float length = HashTween::PathLength(bent);
    // The path passes through all three points, so it cannot be shorter than the two chords of
    // sqrt(50) each, about 14.14 together.
    EXPECT_GT(length, 2.0f * std::sqrt(50.0f) - 1e-3f);
    EXPECT_LT(length, 20.0f);
    // Exactly 20 steps a point after the start point.
    Ref<objrt::Array<Vector3>> control = HashTween::PathControlPointGenerator(bent);
    float polyline = 0.0f;
    Vector3 prev = HashTween::Interp(control, 0.0f);
    // Three points times 20 gives the 60 steps. The comparison below is exact, so PathLength must
    // sample at the same fractions and add the distances in the same order.
    for (int i = 1; i <= 60; ++i)
    {
        const Vector3 cur = HashTween::Interp(control, static_cast<float>(i) / 60.0f);
        polyline += Vector3::Distance(prev, cur);
        prev = cur;
    }
    EXPECT_EQ(length, polyline);
    EXPECT_THROW(HashTween::PathLength(objrt::Array<Vector3>::New(0)), objrt::ManagedException);
}
}
