// The ordered update service: order within a list, one entry per callback,
// real time for the coroutine list while the game is paused, delayed
// destruction, the manager's own end of life and duplicate managers.
#include "api/services/Time.h"
#include "game/widgets/UpdateManager.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::UpdateManager;

class UpdateManagerTest : public WidgetFixture
{
protected:
    void TearDown() override
    {
        VE::Time::set_timeScale(1.0f);
        WidgetFixture::TearDown();
    }
    template <class F> static Ref<UpdateManager::OnUpdate> Fn(F f)
    {
        return objrt::NewDelegate<UpdateManager::OnUpdate>(std::move(f));
    }
    static Ref<VE::GameObject> Manager() { return VE::GameObject::Find(Str("_UpdateManager")); }
    static Ref<System::String> Str(const char* s) { return System::String::NewUtf8(s); }
    static bool Alive(const Ref<VE::Object>& o) { return VE::Object::op_Implicit(o); }
};

TEST_F(UpdateManagerTest, ListsRunInAscendingOrderAndKeepTheFirstRegistration)
{
    Ref<VE::RiziBehaviour> owner = Make("Owner")->AddComponent<game::IgnoreTimeScale>();
    std::vector<std::string> calls;
    Ref<UpdateManager::OnUpdate> five = Fn([&calls](float) { calls.push_back("5"); });
    Ref<UpdateManager::OnUpdate> minus = Fn([&calls](float) { calls.push_back("-3"); });
    Ref<UpdateManager::OnUpdate> zero = Fn([&calls](float) { calls.push_back("0"); });
    for (auto add : {&UpdateManager::AddUpdate, &UpdateManager::AddLateUpdate, &UpdateManager::AddCoroutine})
    {
        add(owner, 5, five);
        add(owner, -3, minus);
        // The same callback again, with another order and no owner: ignored.
        add(nullptr, 100, five);
        add(owner, -50, minus);
        // A new manager starts with the next frame.
        Frames(1);
        calls.clear();
        Frames(2);
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0], "-3");
        EXPECT_EQ(calls[1], "5");
        EXPECT_EQ(calls[2], "-3");
        EXPECT_EQ(calls[3], "5");
        UpdateManager::S().mInst->mOnUpdate->Clear();
        UpdateManager::S().mInst->mOnLate->Clear();
        UpdateManager::S().mInst->mOnCoro->Clear();
    }
    // An order-0 entry is appended unsorted: it runs first until the next sort.
    calls.clear();
    UpdateManager::AddUpdate(owner, 5, five);
    UpdateManager::AddUpdate(owner, 0, zero);
    Frames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "0");
    // A disabled owner is skipped and kept; a destroyed one is dropped.
    calls.clear();
    owner->set_enabled(false);
    Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(UpdateManager::S().mInst->mOnUpdate->get_Count(), 2);
    VE::Object::Destroy(owner);
    Frames(2);
    EXPECT_EQ(UpdateManager::S().mInst->mOnUpdate->get_Count(), 0);
}

TEST_F(UpdateManagerTest, ThePausedGameStillGivesTheCoroutineListRealTime)
{
    Ref<VE::RiziBehaviour> owner = Make("Owner")->AddComponent<game::IgnoreTimeScale>();
    float upd = -1, late = -1, coro = 0;
    UpdateManager::AddUpdate(owner, 1, Fn([&upd](float d) { upd = d; }));
    UpdateManager::AddLateUpdate(owner, 1, Fn([&late](float d) { late = d; }));
    UpdateManager::AddCoroutine(owner, 1, Fn([&coro](float d) { coro += d; }));
    Frames(2);
    VE::Time::set_timeScale(0.0f);
    coro = 0;
    Frames(60);
    EXPECT_EQ(upd, 0.0f);
    EXPECT_EQ(late, 0.0f);
    EXPECT_NEAR(coro, 1.0f, 0.02f);
}

TEST_F(UpdateManagerTest, DelayedDestructionAndTheManagersOwnEnd)
{
    Ref<VE::GameObject> victim = Make("Victim");
    const float start = VE::Time::get_realtimeSinceStartup();
    UpdateManager::AddDestroy(victim, 0.5f);
    ASSERT_TRUE(Alive(Manager()));
    float gone = -1;
    for (int i = 0; i < 60 && gone < 0; ++i)
    {
        Frames(1);
        if (!Alive(victim))
            gone = VE::Time::get_realtimeSinceStartup() - start;
    }
    // Destroyed by the first step that starts more than 0.5 s after the call
    // (the object leaves at the end of that frame).
    EXPECT_GT(gone, 0.5f);
    EXPECT_LT(gone, 0.5f + 2.5f / 60.0f);
    // Nothing left: the manager's object is gone a frame later.
    Frames(2);
    EXPECT_FALSE(Alive(Manager()));
    // A new registration brings it back.
    Ref<VE::RiziBehaviour> owner = Make("Owner")->AddComponent<game::IgnoreTimeScale>();
    int runs = 0;
    UpdateManager::AddUpdate(owner, 0, Fn([&runs](float) { ++runs; }));
    EXPECT_TRUE(Alive(Manager()));
    Frames(1);
    EXPECT_EQ(runs, 1);
    // Its owner destroyed, the entry goes and so does the manager.
    VE::Object::Destroy(owner);
    Frames(3);
    EXPECT_FALSE(Alive(Manager()));
    // No delay: destroyed at once, no manager made.
    Ref<VE::GameObject> now = Make("Now");
    UpdateManager::AddDestroy(now, 0.0f);
    Frames(1);
    EXPECT_FALSE(Alive(now));
    EXPECT_FALSE(Alive(Manager()));
}

TEST_F(UpdateManagerTest, AnObjectDestroyedBeforeItsTimeEndsItsEntryAndTheManagerAtTheNextStep)
{
    // A list faded out for half a second whose parent goes at once: the manager does not
    // wait out the delay for an object that is already gone.
    Ref<VE::GameObject> parent = Make("Parent");
    Ref<VE::GameObject> faded = Make("Faded");
    faded->get_transform()->set_parent(parent->get_transform());
    Ref<VE::GameObject> later = Make("Later");
    UpdateManager::AddDestroy(faded, 0.5f);
    UpdateManager::AddDestroy(later, 0.5f);
    Frames(1);
    VE::Object::DestroyImmediate(parent);
    Frames(1);
    ASSERT_EQ(UpdateManager::S().mInst->mDest->size(), 1);
    EXPECT_TRUE(Alive(later));
    // The other entry keeps its time.
    const float start = VE::Time::get_realtimeSinceStartup();
    while (Alive(later) && VE::Time::get_realtimeSinceStartup() - start < 2.0f)
        Frames(1);
    EXPECT_FALSE(Alive(later));
    Frames(2);
    EXPECT_FALSE(Alive(Manager()));
    // With only a gone object's entry left, the manager ends within two frames of it going.
    Ref<VE::GameObject> gone = Make("Gone");
    UpdateManager::AddDestroy(gone, 10.0f);
    Frames(1);
    ASSERT_TRUE(Alive(Manager()));
    VE::Object::DestroyImmediate(gone);
    Frames(2);
    EXPECT_FALSE(Alive(Manager()));
}

TEST_F(UpdateManagerTest, ASecondManagerDestroysItself)
{
    Ref<VE::RiziBehaviour> owner = Make("Owner")->AddComponent<game::IgnoreTimeScale>();
    UpdateManager::AddUpdate(owner, 0, Fn([](float) {}));
    Ref<VE::GameObject> second = Make("Second");
    second->AddComponent<UpdateManager>();
    Frames(2);
    EXPECT_FALSE(Alive(second));
    EXPECT_TRUE(Alive(Manager()));
}

// Without a delay the object goes through the engine's deferred destroy: it stays under
// its parent for the rest of the frame.
class UpdateManagerNoDelayTest : public UpdateManagerTest
{
};

TEST_F(UpdateManagerNoDelayTest, NoDelayIsTheEnginesDeferredDestroy)
{
    Ref<VE::GameObject> parent = Make("Parent");
    Ref<VE::GameObject> child = Make("Child");
    child->get_transform()->set_parent(parent->get_transform());
    UpdateManager::AddDestroy(child, 0.0f);
    EXPECT_EQ(parent->get_transform()->get_childCount(), 1);
    EXPECT_EQ(child->get_transform()->get_parent().Raw(), parent->get_transform().Raw());
    Frames(1);
    EXPECT_FALSE(Alive(child));
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);
}
}
