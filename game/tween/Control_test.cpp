// Pausing, resuming, stopping and counting tweens in a running player: which
// tweens each filter reaches, what a stop leaves until the end of the frame, and
// how a pause during the delay keeps the time that was left.
#include "game/tween/TweenTestSupport.h"

namespace tween_test
{
namespace
{
class ControlTest : public TweenFixture
{
protected:
    static void Move(const Ref<VE::GameObject>& go, const char* name = nullptr)
    {
        Ref<System::Collections::Hashtable> args = HashTween::HashOf("x", 5, "time", 10);
        if (name)
            args->set_Item(Str("name"), Str(name));
        HashTween::MoveBy(go, args);
    }
    static int32_t Count(const Ref<VE::GameObject>& go, const char* type) { return HashTween::Count(go, Str(type)); }
};

TEST_F(ControlTest, KindFiltersArePrefixesOfTypeAndMethod)
{
    Ref<VE::GameObject> go = Make("busy");
    Move(go);
    HashTween::ShakePosition(go, HashTween::HashOf("x", 1, "time", 10));
    HashTween::ShakeScale(go, HashTween::HashOf("x", 1, "time", 10));
    HashTween::ScaleTo(go, HashTween::HashOf("x", 2, "time", 10));
    Frames(1);
    struct Case
    {
        const char* filter;
        int32_t count;
    };
    for (Case c : {Case{"shake", 2}, Case{"shakescale", 1}, Case{"ShakeScale", 1}, Case{"move", 1}, Case{"moveby", 1},
                   Case{"moveto", 0}, Case{"s", 3}, Case{"", 4},
                   // Longer than any type and method together: no match rather than an error.
                   Case{"shakepositionandmore", 0}})
    {
        EXPECT_EQ(Count(go, c.filter), c.count) << c.filter;
        EXPECT_EQ(HashTween::Count(Str(c.filter)), c.count) << c.filter;
    }

    // Stopping the shakes keeps the move; "shakescale" stops only the scale shake.
    HashTween::Stop(go, Str("shakescale"));
    EXPECT_EQ(HashTween::Count(Str("shake")), 1);
    HashTween::Stop(go, Str("shake"));
    EXPECT_EQ(HashTween::Count(), 2);
    Frames(1);
    EXPECT_EQ(TweenCount(go), 2);
    EXPECT_EQ(Count(go, "move"), 1);
    EXPECT_TRUE(FirstTween(go)->isRunning);
}

TEST_F(ControlTest, StopLeavesTheComponentsUntilTheEndOfTheFrame)
{
    Ref<VE::GameObject> go = Make("stopped");
    Move(go);
    HashTween::ScaleTo(go, HashTween::HashOf("x", 2, "time", 10));
    Frames(1);
    HashTween::Stop(go);
    EXPECT_EQ(HashTween::Count(go), 2) << "destroyed at the end of the frame";
    EXPECT_EQ(HashTween::Count(), 0);
    Frames(1);
    EXPECT_EQ(HashTween::Count(go), 0);

    // Stop () takes every object's tweens and empties the registry.
    Ref<VE::GameObject> a = Make("a"), b = Make("b"), c = Make("c");
    for (const auto& go2 : {a, b, c})
        Move(go2);
    Frames(1);
    // An object destroyed while its tween ran leaves its entry behind.
    Ref<VE::GameObject> gone = Make("gone");
    Move(gone);
    Frames(1);
    VE::Object::DestroyImmediate(gone);
    EXPECT_EQ(HashTween::Count(), 4);
    HashTween::Stop();
    EXPECT_EQ(HashTween::Count(), 0);
    Frames(1);
    for (const auto& go2 : {a, b, c})
        EXPECT_EQ(TweenCount(go2), 0);
}

TEST_F(ControlTest, StopByNameMatchesTheNameExactly)
{
    Ref<VE::GameObject> go = Make("named");
    Move(go, "bounce");
    // Another kind: two moves on one object would give way to each other.
    HashTween::ScaleTo(go, HashTween::HashOf("x", 2, "time", 10, "name", "Other"));
    Frames(1);
    HashTween::StopByName(go, Str("Bounce"));
    EXPECT_EQ(HashTween::Count(), 2);
    HashTween::StopByName(go, Str("bounce"));
    EXPECT_EQ(HashTween::Count(), 1);
    HashTween::StopByName(Str("Other"));
    EXPECT_EQ(HashTween::Count(), 0);

    // Through the children, the whole subtree.
    Ref<VE::GameObject> parent = Make("parent"), child = Make("child"), grandchild = Make("grandchild");
    child->get_transform()->set_parent(parent->get_transform());
    grandchild->get_transform()->set_parent(child->get_transform());
    Move(grandchild, "deep");
    Frames(1);
    HashTween::StopByName(parent, Str("deep"));
    EXPECT_EQ(HashTween::Count(), 1);
    HashTween::StopByName(parent, Str("deep"), true);
    EXPECT_EQ(HashTween::Count(), 0);
}

TEST_F(ControlTest, PauseReachesTheSubtreeOnlyWhenAsked)
{
    Ref<VE::GameObject> parent = Make("parent"), child = Make("child"), grandchild = Make("grandchild", Vector3(0, 0, 0));
    child->get_transform()->set_parent(parent->get_transform());
    grandchild->get_transform()->set_parent(child->get_transform());
    Move(grandchild);
    Frames(2);
    Ref<HashTween> t = FirstTween(grandchild);
    ASSERT_TRUE(t && t->isRunning);

    HashTween::Pause(parent, false);
    EXPECT_TRUE(t->get_enabled());
    HashTween::Pause(parent, true);
    EXPECT_FALSE(t->get_enabled());
    EXPECT_TRUE(t->isPaused);
    const float x = Pos(grandchild).x;
    Frames(5);
    EXPECT_EQ(Pos(grandchild).x, x) << "a paused tween does not move";

    HashTween::Resume(parent, true);
    EXPECT_TRUE(t->get_enabled());
    EXPECT_FALSE(t->isPaused);
    Frames(2);
    EXPECT_GT(Pos(grandchild).x, x);

    // By kind, registry-wide: the move pauses, the scale goes on.
    HashTween::ScaleTo(grandchild, HashTween::HashOf("x", 3, "time", 10));
    Frames(1);
    HashTween::Pause(Str("move"));
    EXPECT_EQ(Count(grandchild, "move"), 1);
    for (int32_t i = 0; i < TweenCount(grandchild); ++i)
    {
        Ref<HashTween> each = (*grandchild->GetComponents<HashTween>())[i];
        EXPECT_EQ(each->get_enabled(), !SameText(each->type, u"move")) << each->type->ToUtf8();
    }
    HashTween::Resume();
    for (int32_t i = 0; i < TweenCount(grandchild); ++i)
        EXPECT_TRUE((*grandchild->GetComponents<HashTween>())[i]->get_enabled());
}

TEST_F(ControlTest, APauseDuringTheDelayKeepsWhatIsLeft)
{
    Ref<VE::GameObject> go = Make("waiting");
    HashTween::MoveTo(go, HashTween::HashOf("x", 4, "time", 0.5, "delay", 1, "easetype", "linear"));
    RunUntil(0.3f);
    const float pausedAt = VE::Time::get_time();
    Ref<HashTween> t = FirstTween(go);
    ASSERT_TRUE(t);
    // Pausing twice (the registry-wide form visits an object once per tween) takes
    // the time waited off only once.
    HashTween::Pause(go);
    HashTween::Pause();
    EXPECT_NEAR(t->delay, 1.0f - pausedAt, 1e-5f);
    EXPECT_NEAR(t->delay, 0.7f, 1.0f / 60.0f);

    // Paused for a second: nothing starts.
    RunUntil(pausedAt + 1.0f);
    EXPECT_FALSE(t->isRunning);
    const float resumedAt = VE::Time::get_time();
    HashTween::Resume(go);
    const float left = t->delay;
    while (!t->isRunning && VE::Time::get_time() < resumedAt + 2.0f)
        Frames(1);
    EXPECT_TRUE(t->isRunning);
    EXPECT_NEAR(VE::Time::get_time() - resumedAt, left, 2.0f / 60.0f);
    EXPECT_EQ(Pos(go).x, 0.0f) << "it starts from where it was";
    RunUntil(VE::Time::get_time() + 1.0f);
    EXPECT_EQ(Pos(go).x, 4.0f);
}
}
}
