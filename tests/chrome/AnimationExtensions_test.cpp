// The shortcuts over the legacy animation component, on a component with real clips
// stepped by the player's frames.
#include "game/ui/AnimationExtensions.h"
#include "tests/chrome/ChromeTestSupport.h"
#include "game/widgets/WidgetTestSupport.h"

#include "api/Animation.h"
#include "game/base/Task.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <vector>

namespace chrome_test
{
namespace
{
using A = VantaExtensions::AnimationExtensions;
using System::Collections::IEnumerator;

// On the toolkit's fixture, whose class registrations (graphics, shaders) must come
// before the first clip is made in the process.
class AnimationExtensionsTest : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Player->time->SetMaximumDeltaTime(1.0f);
        Frames(3, 15); // the player's first frames run on the default step
        // The loop's hooks were cleared: a fresh manager installs its update again.
        DestroyAnimationManager();
        CreateAnimationManager();
    }
    // A clip of that length moving the local x, once.
    AnimationClip* Clip(const char* name, float length)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_WrapMode = kWrapOnce;
        FloatCurve curve;
        curve.classID = 4;
        curve.attribute = "m_LocalPosition.x";
        const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(length, 1.0f)};
        curve.curve.Assign(keys, keys + 2);
        clip->m_FloatCurves.push_back(curve);
        clip->PostLoad(0);
        m_Clips.push_back(clip->GetInstanceID());
        return clip;
    }
    // A component with the clips "A" (1 s, the default) and "B" (2 s).
    Ref<VE::Animation> Component(bool active = true)
    {
        Ref<VE::GameObject> o = Make("animated");
        o->SetActive(active);
        Ref<VE::Animation> anim = o->AddComponent<VE::Animation>();
        ::Animation* native = ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()));
        native->SetClips({Clip("A", 1.0f), Clip("B", 2.0f)});
        anim->set_clip(anim->GetState(S("A"))->get_clip());
        return anim;
    }
    void TearDown() override
    {
        for (InstanceID id : m_Clips)
            if (::Object* clip = ::Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        WidgetFixture::TearDown();
    }
    static Ref<VE::AnimationState> St(const Ref<VE::Animation>& anim, const char* name)
    {
        return anim->GetState(S(name));
    }
    std::vector<InstanceID> m_Clips;
};

TEST_F(AnimationExtensionsTest, ReverseRewindsEveryClipToItsEndAndPlaysOnlyTheNamedOne)
{
    Ref<VE::Animation> anim = Component();
    A::Reverse(anim, S("B"));
    EXPECT_FLOAT_EQ(St(anim, "B")->get_time(), 2.0f);
    EXPECT_FLOAT_EQ(St(anim, "A")->get_speed(), -1.0f);
    EXPECT_FLOAT_EQ(St(anim, "B")->get_speed(), -1.0f);
    EXPECT_TRUE(anim->IsPlaying(S("B")));
    EXPECT_FALSE(anim->IsPlaying(S("A")));

    A::JumpToEnd(anim);
    EXPECT_FLOAT_EQ(St(anim, "B")->get_speed(), -1.0f) << "jumping to the end keeps the speeds";
    A::Reset(anim);
    for (const char* name : {"A", "B"})
    {
        EXPECT_FLOAT_EQ(St(anim, name)->get_time(), 0.0f) << name;
        EXPECT_FLOAT_EQ(St(anim, name)->get_speed(), 1.0f) << name;
    }
}

TEST_F(AnimationExtensionsTest, SpeedupWhilePlayingChangesSpeedsOnlyAndMissingNamesPlayNothing)
{
    Ref<VE::Animation> anim = Component();
    A::PlayWithSpeedup(anim, 2.0f, S(""));
    EXPECT_TRUE(anim->IsPlaying(S("A"))) << "the default clip";
    A::PlayWithSpeedup(anim, 3.0f, S("B"));
    EXPECT_FLOAT_EQ(St(anim, "A")->get_speed(), 3.0f);
    EXPECT_FLOAT_EQ(St(anim, "B")->get_speed(), 3.0f);
    EXPECT_FALSE(anim->IsPlaying(S("B"))) << "nothing starts while something plays";
    anim->Stop();

    A::TryPlayClip(anim, S("missing"));
    A::Loop(anim, S("missing"));
    EXPECT_FALSE(anim->get_isPlaying());
    A::TryPlayClip(anim, S("B"));
    EXPECT_TRUE(anim->IsPlaying(S("B")));
    anim->Stop();
    A::Loop(anim, S("B"));
    EXPECT_TRUE(anim->IsPlaying(S("B")));
    Frames(20, 15); // five seconds: a looping clip of two is still playing
    EXPECT_TRUE(anim->IsPlaying(S("B")));

    // A dead component is a no-op everywhere.
    A::Reset(nullptr);
    A::Reverse(nullptr, S("A"));
    A::Loop(nullptr, S(""));
}

// How many frames a wait took, counted by a task that yields it.
int g_DoneAfter = -1;
objrt::Coro Await(Ref<VE::Coroutine> wait)
{
    co_yield wait;
    g_DoneAfter = 1;
}

TEST_F(AnimationExtensionsTest, WaitingCoroutinesWatchTheWholeComponent)
{
    auto framesUntilDone = [this](Ref<VE::Coroutine> wait) {
        g_DoneAfter = -1;
        UlviBase::Task::Create(nullptr, Await(wait), true);
        for (int frames = 0; frames < 40; ++frames)
        {
            if (g_DoneAfter > 0)
                return frames;
            Frames(1, 15);
        }
        return -1;
    };
    Ref<VE::Animation> inactive = Component(false);
    const int inactiveFrames = framesUntilDone(A::PlayAnimationToEnd(inactive, S("A"), true, nullptr));
    EXPECT_FALSE(inactive->get_isPlaying()) << "an inactive object plays nothing";
    EXPECT_LE(inactiveFrames, 2);
    EXPECT_GE(inactiveFrames, 0);

    Ref<VE::Animation> anim = Component();
    EXPECT_LE(framesUntilDone(A::PlayAnimationToEnd(anim, S(""), false, nullptr)), inactiveFrames)
        << "nothing to start and nothing playing";
    EXPECT_LE(framesUntilDone(A::PlaySpeedUpAnimationToEnd(anim, S("missing"), true, 4.0f, nullptr)), inactiveFrames);
    EXPECT_FALSE(anim->get_isPlaying());
    EXPECT_FLOAT_EQ(St(anim, "A")->get_speed(), 1.0f) << "a missing name changes no speed";

    // Clip B (2 s) at speed 2 lasts one second, four frames of 0.25 s.
    const int spedUp = framesUntilDone(A::PlaySpeedUpAnimationToEnd(anim, S("B"), true, 2.0f, nullptr));
    EXPECT_FLOAT_EQ(St(anim, "B")->get_speed(), 2.0f);
    EXPECT_FLOAT_EQ(St(anim, "A")->get_speed(), 1.0f);
    EXPECT_GE(spedUp, 4);
    EXPECT_LE(spedUp, 6) << "the clip ends, the component stops in the next update, then the waits end";

    // A wait that starts nothing waits for another clip of the component: B at speed 1.
    A::Reset(anim);
    anim->Play(S("B"));
    const int other = framesUntilDone(A::PlayAnimationToEnd(anim, S("A"), false, nullptr));
    EXPECT_GE(other, 8);
    EXPECT_LE(other, 10);

    // Destroying the component ends the wait at its next step.
    anim->Play(S("B"));
    g_DoneAfter = -1;
    UlviBase::Task::Create(nullptr, Await(A::PlayAnimationToEnd(anim, S("B"), false, nullptr)), true);
    Frames(1, 15);
    EXPECT_EQ(g_DoneAfter, -1);
    VE::Object::DestroyImmediate(anim);
    Frames(1 + inactiveFrames, 15);
    EXPECT_EQ(g_DoneAfter, 1);
}
}
}
