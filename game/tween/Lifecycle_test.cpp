// A tween's life in a running player: delay, progress, completion, loops,
// callbacks, conflicts and time scale.
#include "game/tween/TweenTestSupport.h"

#include "objrt/box.h"

namespace tween_test
{
// Appends one entry of the form name@x to the shared call list, with =value added when a value
// came along. The tests compare these strings exactly, so a change of format here breaks them.
void TweenProbe::Record(const char* what, Ref<System::Object> value)
{
    std::string line = std::string(what) + "@" + std::to_string(get_transform()->get_position().x);
    if (value)
        line += "=" + value->ToString()->ToUtf8();
    Calls().push_back(line);
}

namespace
{
using System::Collections::Hashtable;

class LifecycleTest : public TweenFixture
{
};

TEST_F(LifecycleTest, DelayedLinearMoveEndsExactlyOnTarget)
{
    // The callback goes to a second object that never moves. That is why the entry expected below
    // reads x = 0 although the mover has reached 2.
    Ref<VE::GameObject> go = Make("mover");
    Ref<VE::GameObject> receiver = Make("receiver");
    receiver->AddComponent<TweenProbe>();
    HashTween::MoveTo(go, HashTween::HashOf("position", Vector3(2, 0, 0), "time", 1, "delay", 0.5, "easetype",
                                            "linear", "oncomplete", "Ended", "oncompleteparams", 7,
                                            "oncompletetarget", receiver));
    // The delay is only just over at 0.5, so the object must still be at its origin. The move then
    // takes 1 s and ends at about 1.5.
    RunUntil(0.5f);
    EXPECT_TRUE(Pos(go) == Vector3(0, 0, 0));
    RunUntil(1.0f);
    // Halfway through the second, a linear move of 2 units stands at 1. The tolerance of 0.07
    // allows for 0.035 s of movement, since frames do not fall exactly on the asked time.
    EXPECT_NEAR(Pos(go).x, 1.0f, 0.07f);
    EXPECT_TRUE(TweenProbe::Calls().empty());
    RunUntil(1.6f);
    // Exact comparison on purpose: the last step must land on the target itself, not on the
    // nearest value the frame times happened to give.
    EXPECT_EQ(Pos(go).x, 2.0f);
    EXPECT_EQ(Pos(go).y, 0.0f);
    ASSERT_EQ(TweenProbe::Calls().size(), 1u);
    EXPECT_EQ(TweenProbe::Calls()[0], "complete@0.000000=7");
    // Disposed: the registry entry is gone and the component with it.
    EXPECT_EQ(Registry()->get_Count(), 0);
    Frames(1);
    EXPECT_EQ(TweenCount(go), 0);
    EXPECT_TRUE(m_Log->Messages().empty());
}

TEST_F(LifecycleTest, LoopBoundaryOrderOfCallbacks)
{
    // Without a delay the next cycle has begun (applied at its start and
    // called "onstart") when "oncomplete" of the finished one comes.
    Ref<VE::GameObject> go = Make("looper");
    go->AddComponent<TweenProbe>();
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 0.5, "easetype", "linear", "looptype", "loop",
                                            "onstart", "Began", "oncomplete", "Finished"));
    // One cycle lasts 0.5 s, so 0.75 s covers the first boundary and stops in the middle of the
    // second cycle.
    RunUntil(0.75f);
    // "Began" is recorded as start and "Finished" as complete. The complete entry shows x = 0 and
    // not 4, because the object is already back at the start of the new cycle when it is called.
    const std::vector<std::string> expected = {"start@0.000000", "start@0.000000", "complete@0.000000"};
    ASSERT_GE(TweenProbe::Calls().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(TweenProbe::Calls().begin(), TweenProbe::Calls().begin() + 3), expected);

    // With a delay "oncomplete" comes first and "onstart" after the delay.
    TweenProbe::Calls().clear();
    Ref<VE::GameObject> late = Make("late");
    late->AddComponent<TweenProbe>();
    // The clock carries on from the first half of the test and RunUntil takes a point in time, not
    // a duration, so the end has to be counted from here.
    const float begin = VE::Time::get_time();
    HashTween::MoveTo(late, HashTween::HashOf("x", 4, "time", 0.5, "delay", 0.25, "easetype", "linear", "looptype",
                                              "loop", "onstart", "Began", "oncomplete", "Finished"));
    RunUntil(begin + 1.2f);
    std::vector<std::string> mine;
    for (const std::string& call : TweenProbe::Calls())
        mine.push_back(call.substr(0, call.find('@')));
    ASSERT_GE(mine.size(), 3u);
    EXPECT_EQ(mine[0], "start");
    EXPECT_EQ(mine[1], "complete");
    EXPECT_EQ(mine[2], "start");
}

TEST_F(LifecycleTest, PingPongSnapsToEachEnd)
{
    Ref<VE::GameObject> go = Make("pong");
    HashTween::MoveTo(go, HashTween::HashOf("x", 1, "time", 0.25, "easetype", "easeInOutQuad", "looptype", "pingPong"));
    Ref<HashTween> t = FirstTween(go);
    std::vector<float> turns;
    bool wasReverse = false;
    // Three turns of 0.25 s need 0.75 s, so 70 frames are enough as long as a frame lasts about
    // 0.011 s or more.
    for (int i = 0; i < 70; ++i)
    {
        Frames(1);
        // The flag is polled after every single frame, so percentage and position are read in the
        // very frame of the turn, before the way back has moved the object.
        if (t->reverse != wasReverse)
        {
            wasReverse = t->reverse;
            turns.push_back(t->percentage);
            // Turning to reverse must leave the object exactly on 1, turning forward again exactly
            // on 0. An overshoot or a rest from the easing would fail here.
            EXPECT_EQ(Pos(go).x, wasReverse ? 1.0f : 0.0f);
        }
    }
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], 1.0f);
    EXPECT_EQ(turns[1], 0.0f);
    EXPECT_EQ(turns[2], 1.0f);
}

TEST_F(LifecycleTest, ConflictsBetweenTweensOfOneObject)
{
    Ref<VE::GameObject> go = Make("busy");
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 2, "easetype", "linear"));
    Frames(10);
    const float x = Pos(go).x;
    ASSERT_GT(x, 0.0f);
    // The same tween again gives way to the running one.
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 2, "easetype", "linear"));
    // A new tween sits beside the old one until its start has run, so the counts are checked only
    // after a few frames.
    Frames(3);
    EXPECT_EQ(TweenCount(go), 1);
    EXPECT_EQ(Registry()->get_Count(), 1);
    EXPECT_GT(Pos(go).x, x);
    // A move elsewhere replaces it, starting where the object is.
    HashTween::MoveTo(go, HashTween::HashOf("x", -1, "time", 0.5, "easetype", "linear"));
    Frames(3);
    ASSERT_EQ(TweenCount(go), 1);
    EXPECT_EQ(FirstTween(go)->vector3s->Data()[1].x, -1.0f);
    // Slot 0 holds the start and slot 1 the target. The start lies beyond the x read earlier,
    // which shows it was taken when the new tween started and not from the first move's origin.
    EXPECT_GT(FirstTween(go)->vector3s->Data()[0].x, x);
    // Shakes of position and scale run side by side.
    Ref<VE::GameObject> shaken = Make("shaken");
    HashTween::ShakePosition(shaken, Vector3(1, 0, 0), 1.0f);
    HashTween::ShakeScale(shaken, Vector3(1, 0, 0), 1.0f);
    Frames(3);
    // Both tweens have the type "shake" and differ only in their method, so an equal type alone
    // must not make one replace the other.
    ASSERT_EQ(TweenCount(shaken), 2);
    EXPECT_TRUE(shaken->GetComponents<HashTween>()->Data()[0]->isRunning);
    EXPECT_TRUE(shaken->GetComponents<HashTween>()->Data()[1]->isRunning);
}

// A tween that gives way to an identical running one at its start.
class SupersededStartTest : public TweenFixture
{
};

TEST_F(SupersededStartTest, TheStartRunsToItsEndAndTheComponentGoesWithTheFrame)
{
    Ref<VE::GameObject> go = Make("busy");
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 2, "easetype", "linear"));
    Frames(10);
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 2, "easetype", "linear"));
    // No frame has passed since the second launch, so both components are still there. This is the
    // last moment at which the later one can be fetched from the object.
    ASSERT_EQ(TweenCount(go), 2);
    Ref<HashTween> later = go->GetComponents<HashTween>()->Data()[1];
    const float x = Pos(go).x;
    Frames(2);
    // The reference taken above keeps the tween readable after its component has left the object.
    // Its running flag and its filled targets show that the start went on to the end after giving
    // way.
    EXPECT_TRUE(later->isRunning);
    ASSERT_TRUE(later->vector3s);
    EXPECT_EQ(later->vector3s->Data()[1].x, 4.0f);
    EXPECT_EQ(TweenCount(go), 1);
    EXPECT_EQ(Registry()->get_Count(), 1);
    // The running one carries on as before.
    EXPECT_GT(Pos(go).x, x);
    EXPECT_LT(Pos(go).x, 4.0f);
}

TEST_F(LifecycleTest, ArgumentsAddedOrRemovedWhileRunningCountFromTheNextFrame)
{
    Ref<VE::GameObject> go = Make("late");
    go->AddComponent<TweenProbe>();
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 10, "easetype", "linear"));
    Ref<HashTween> t = FirstTween(go);
    Frames(3);
    EXPECT_TRUE(TweenProbe::Calls().empty());
    t->tweenArguments->set_Item(Str("onupdate"), Str("Began"));
    Frames(3);
    // Three frames give exactly three calls: the added callback is heard in the first frame after
    // it was set, and once per frame. No target is named, so the probe on the moving object
    // receives it.
    EXPECT_EQ(TweenProbe::Calls().size(), 3u);
    t->tweenArguments->Remove(Str("onupdate"));
    Frames(3);
    EXPECT_EQ(TweenProbe::Calls().size(), 3u);

    // A look target turns the moving object after each frame's move.
    EXPECT_EQ(go->get_transform()->get_eulerAngles().y, 0.0f);
    // Seen from near the origin this point lies at a yaw of about 45 degrees. The check below asks
    // for more than 1 degree only, so it does not depend on how fast the turn goes.
    t->tweenArguments->set_Item(Str("looktarget"), objrt::Box(Vector3(10, 0, 10)));
    Frames(3);
    const float turned = go->get_transform()->get_eulerAngles().y;
    EXPECT_GT(turned, 1.0f);
    t->tweenArguments->Remove(Str("looktarget"));
    Frames(3);
    // Removing the target stops the turning but does not undo it: the angle stays exactly as it
    // was.
    EXPECT_EQ(go->get_transform()->get_eulerAngles().y, turned);
}

TEST_F(LifecycleTest, IgnoringTheTimeScale)
{
    Frames(2);
    VE::Time::set_timeScale(0.0f);
    Frames(1);
    Ref<VE::GameObject> real = Make("real");
    Ref<VE::GameObject> scaled = Make("scaled");
    Ref<VE::GameObject> delayed = Make("delayed");
    HashTween::MoveTo(real, HashTween::HashOf("x", 1, "time", 0.5, "easetype", "linear", "ignoretimescale", true));
    HashTween::MoveTo(scaled, HashTween::HashOf("x", 1, "time", 0.5, "easetype", "linear"));
    HashTween::MoveTo(delayed, HashTween::HashOf("x", 1, "time", 0.5, "delay", 0.1, "easetype", "linear",
                                                 "ignoretimescale", true));
    // Scaled time stands still during these frames, so only a tween that runs on real time can
    // finish its 0.5 s.
    Frames(60);
    EXPECT_EQ(Pos(real).x, 1.0f);
    EXPECT_EQ(Pos(scaled).x, 0.0f);
    EXPECT_EQ(Pos(delayed).x, 0.0f);   // the delay waits on scaled time
    // The time scale is static state and not part of the objects made here, so the test puts it
    // back itself.
    VE::Time::set_timeScale(1.0f);
}

// A callback that is not a method's name destroys the tween's component; its registry
// entry stays.
using NonStringCallbackTest = LifecycleTest;

TEST_F(NonStringCallbackTest, TheComponentIsDestroyedAndItsEntryStays)
{
    Ref<VE::GameObject> go = Make("bad");
    HashTween::MoveTo(go, HashTween::HashOf("x", 1, "onstart", 5));
    Frames(2);
    EXPECT_EQ(Logged("HashTween Error: Callback method references must be passed as a String!"), 1);
    EXPECT_EQ(Registry()->get_Count(), 1);
    EXPECT_EQ(TweenCount(go), 0);
}

TEST_F(LifecycleTest, PunchEaseLeavesEaseEmptyAndMovesFallBack)
{
    Ref<VE::GameObject> punched = Make("punched");
    HashTween::PunchScale(punched, Vector3(1, 1, 1), 1.0f);
    Ref<HashTween> p = FirstTween(punched);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->easeType, HashTween::EaseType::punch);
    // Punch has no curve function of its own. Code that calls ease must therefore deal with null
    // for this ease type.
    EXPECT_EQ(p->ease, nullptr);
    EXPECT_EQ(objrt::Unbox<HashTween::EaseType>(Entry(0)->get_Item(Str("easetype"))), HashTween::EaseType::punch);

    // A move given the punch ease runs on the default curve, with the warning.
    Ref<VE::GameObject> go = Make("moved");
    HashTween::MoveTo(go, HashTween::HashOf("x", 1, "easetype", HashTween::EaseType::punch, "time", 0.2));
    RunUntil(VE::Time::get_time() + 0.5f);
    EXPECT_EQ(Logged("HashTween: Unsupported easeType supplied! Default will be used."), 1);
    EXPECT_EQ(Pos(go).x, 1.0f);
}
}
}

using namespace objrt::attrs;

// The tests name their callbacks as text, so the names given here must match the strings passed to
// HashOf, such as "Began" or "Finished".
OBJRT_REGISTER(tween_test::TweenProbe, "", "TweenProbe")
{
    using T = tween_test::TweenProbe;
    c.Ctor(&T::ctor);
    c.Method("Began", &T::Began, Public);
    c.Method("Ended", &T::Ended, Public);
    c.Method("Finished", &T::Finished, Public);
    c.Method("Stepped", &T::Stepped, Public);
}
