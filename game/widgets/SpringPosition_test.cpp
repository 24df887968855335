// The position spring: its per-millisecond pull, the one-second cap, arrival
// and its reports, scaled versus real time, and the panel's constraint that
// starts it.
#include "api/services/Time.h"
#include "game/widgets/SpringPosition.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace widgets_test
{
using game::SpringPosition;
using game::UIPanel;
using VE::Vector3;

class SpringPositionTest : public WidgetFixture
{
protected:
    void TearDown() override
    {
        // The time scale is engine-wide, so a test that set it to 0 would freeze scaled time in
        // the tests after it.
        VE::Time::set_timeScale(1.0f);
        WidgetFixture::TearDown();
    }
    // One real-time update after `seconds`.
    static void Step(SpringPosition* sp, float seconds)
    {
        // Backdates the clock that UpdateRealTimeDelta reads, so the update sees about the given
        // time as elapsed, and clears mActual so that nothing carries over from an earlier step.
        sp->mTimeStarted = true;
        sp->mTimeStart = VE::Time::get_realtimeSinceStartup() - seconds;
        sp->mActual = 0.0f;
        sp->Update();
    }
};

// Counts the messages sent by name. SendMessage finds Done through the registration at the end of
// the file, so the two names must stay equal.
class Receiver : public VE::RiziBehaviour
{
    OBJRT_CLASS(Receiver, VE::RiziBehaviour)

public:
    int32_t count;
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Done(Ref<System::Object>) { ++count; }
};

TEST_F(SpringPositionTest, PullsAShareOfTheDistancePerMillisecondCappedAtOneSecond)
{
    Ref<VE::GameObject> go = Make("Spring");
    Ref<SpringPosition> sp = SpringPosition::Begin(go, Vector3(1000, 0, 0), 10.0f);
    sp->ignoreTimeScale = true;
    Step(sp.Get(), 0.016f);
    // Strength 10 takes 1% of the gap per millisecond. After 16 ms 0.99^16, about 0.851, is left,
    // so the object has gone about 149 of 1000 units.
    EXPECT_NEAR(go->get_transform()->get_localPosition().x, 1000.0f * (1.0f - std::pow(0.99f, 16.0f)), 0.05f);
    EXPECT_NEAR(go->get_transform()->get_localPosition().x / 1000.0f, 0.149f, 0.001f);
    // A 3 s frame moves as a 1 s frame.
    Ref<VE::GameObject> a = Make("A");
    Ref<VE::GameObject> b = Make("B");
    Ref<SpringPosition> sa = SpringPosition::Begin(a, Vector3(0, 1000, 0), 1.0f);
    Ref<SpringPosition> sb = SpringPosition::Begin(b, Vector3(0, 1000, 0), 1.0f);
    sa->ignoreTimeScale = sb->ignoreTimeScale = true;
    Step(sa.Get(), 3.0f);
    Step(sb.Get(), 1.0f);
    // Both steps reach the cap, so equality is exact. At strength 1 the gap left is 0.999^1000,
    // about 0.368, which puts y near 632.
    EXPECT_EQ(a->get_transform()->get_localPosition().y, b->get_transform()->get_localPosition().y);
    EXPECT_GT(a->get_transform()->get_localPosition().y, 600.0f);
}

TEST_F(SpringPositionTest, ArrivesOnceReportingToTheDelegateAndTheReceiver)
{
    Ref<VE::GameObject> go = Make("Spring");
    Ref<Receiver> rx = Make("Receiver")->AddComponent<Receiver>();
    // At the target: arrives in its first update.
    Ref<SpringPosition> sp = SpringPosition::Begin(go, Vector3(0, 0, 0), 10.0f);
    Frames(1);
    EXPECT_FALSE(sp->get_enabled());
    int finished = 0;
    // The spring is off by now, so this Begin makes it measure afresh: the way is about 53.9 units
    // long and the threshold about 0.054.
    sp = SpringPosition::Begin(go, Vector3(50, -20, 0), 10.0f);
    sp->onFinished = objrt::NewDelegate<SpringPosition::OnFinished>([&finished](Ref<SpringPosition>) { ++finished; });
    sp->eventReceiver = rx->get_gameObject();
    sp->callWhenFinished = System::String::NewUtf8("Done");
    sp->ignoreTimeScale = true;
    // At strength 10 a thousandth of the gap is left after about 690 ms. The frames beyond that
    // show that a finished spring doesn't report again.
    Frames(240);
    EXPECT_EQ(go->get_transform()->get_localPosition(), Vector3(50, -20, 0));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rx->count, 1);
    EXPECT_FALSE(sp->get_enabled());
    // Begin clears the delegate.
    SpringPosition::Begin(go, Vector3(0, 0, 0), 10.0f);
    EXPECT_FALSE(sp->onFinished);
}

TEST_F(SpringPositionTest, ScaledTimeAtZeroHoldsTheSpring)
{
    // The scale applies from the next frame on.
    VE::Time::set_timeScale(0.0f);
    Frames(1);
    Ref<VE::GameObject> go = Make("Spring");
    Ref<SpringPosition> sp = SpringPosition::Begin(go, Vector3(100, 0, 0), 10.0f);
    Frames(10);
    // A zero delta gives Lerp a share of 0, and 100 units is far above the threshold, so the
    // spring neither moves nor finishes.
    EXPECT_EQ(go->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_TRUE(sp->get_enabled());
    // Update reads the flag each frame, so a running spring changes clocks without a new Begin.
    sp->ignoreTimeScale = true;
    Frames(10);
    EXPECT_GT(go->get_transform()->get_localPosition().x, 10.0f);
}

TEST_F(SpringPositionTest, APanelPullsItsTargetBackInsideTheClipArea)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<UIPanel> panel = root->AddComponent<UIPanel>();
    panel->set_clipping(game::UIDrawCall::Clipping::HardClip);
    // The range is centre and size: x from -100 to 100 and y from -50 to 50.
    panel->set_clipRange(VE::Vector4(0, 0, 200, 100));
    Ref<VE::GameObject> content = Make("Content", root);
    // Inside: nothing moves.
    VE::Bounds inside(Vector3(0, 0, 0), Vector3(50, 50, 0));
    EXPECT_FALSE(panel->ConstrainTargetToBounds(content->get_transform(), inside, true));
    // 30 past the right edge: moved at once, bounds with it.
    VE::Bounds out(Vector3(100, 0, 0), Vector3(60, 20, 0));
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), out, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(-30, 0, 0));
    EXPECT_EQ(out.get_center(), Vector3(70, 0, 0));
    EXPECT_FALSE(content->GetComponent<SpringPosition>());
    // Not immediate: a real-time spring of strength 13 towards the same offset.
    VE::Bounds again(Vector3(100, 0, 0), Vector3(60, 20, 0));
    // The bounds span 70 to 130 again, 30 past the edge, and the content already stands at -30, so
    // the spring aims at -60.
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), again, false));
    Ref<SpringPosition> sp = content->GetComponent<SpringPosition>();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->target, Vector3(-60, 0, 0));
    EXPECT_EQ(sp->strength, 13.0f);
    EXPECT_TRUE(sp->ignoreTimeScale);
    EXPECT_FALSE(sp->worldSpace);
    VE::Time::set_timeScale(0.0f);
    Frames(120);
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(-60, 0, 0));
    // A later immediate constraint stops the spring.
    sp->set_enabled(true);
    VE::Bounds left(Vector3(-130, 0, 0), Vector3(60, 20, 0));
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), left, true));
    EXPECT_FALSE(sp->get_enabled());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(widgets_test::Receiver, "WidgetsTests", "SpringTestReceiver")
{
    using T = widgets_test::Receiver;
    c.Field("count", &T::count, Public);
    c.Ctor(&T::ctor);
    c.Method("Done", &T::Done, Public);
}
