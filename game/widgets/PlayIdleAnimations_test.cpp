// Idle breaks on a real legacy animation over a minute of frames on the virtual clock:
// the clip "idle" loops on layer 0, the other "idle..." clips cross-fade in on layer 1 a
// clip length plus 2 to 8 seconds apart, the second break first, the third only right after
// the second and never one twice in a row; without breaks, or without an animation, the
// component removes itself.
#include "api/Animation.h"
#include "api/services/Time.h"
#include "game/widgets/ExampleBehaviours.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/string.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace widgets_test
{
using game::PlayIdleAnimations;

class PlayIdleAnimationsTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The fixture's player cleared the loop's hooks: a fresh manager installs its update.
        DestroyAnimationManager();
        CreateAnimationManager();
    }
    void TearDown() override
    {
        for (InstanceID id : m_Clips)
            if (::Object* clip = ::Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        m_Clips.clear();
        WidgetFixture::TearDown();
    }
    // A clip of the given length moving the local x, looping or once.
    AnimationClip* Clip(const char* name, float length, bool loop)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_WrapMode = loop ? kWrapLoop : kWrapOnce;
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
    // A figure whose animation sits on a child (the component looks through the hierarchy).
    ::Animation* Figure(const std::vector<AnimationClip*>& clips, Ref<PlayIdleAnimations>& idle)
    {
        // As a loaded figure: its clips are in place when it wakes.
        Ref<VE::GameObject> root = Make("Figure");
        root->SetActive(false);
        Ref<VE::Animation> anim = Make("Model", root)->AddComponent<VE::Animation>();
        auto* engine = ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()));
        engine->SetClips(clips);
        idle = root->AddComponent<PlayIdleAnimations>();
        root->SetActive(true);
        return engine;
    }
    std::vector<InstanceID> m_Clips;
};

TEST_F(PlayIdleAnimationsTest, BreaksComeBetweenIdleLoopsNeverTheSameTwiceInARow)
{
    const float kBreak = 0.5f;
    Ref<PlayIdleAnimations> idle;
    ::Animation* anim = Figure({Clip("idle", 1.0f, true), Clip("idle_a", kBreak, false), Clip("walk", 1.0f, true),
                                Clip("idle_b", kBreak, false), Clip("idle_c", kBreak, false)},
                               idle);
    Frames(1);
    ASSERT_TRUE(VE::Object::op_Implicit(idle));
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_EQ(anim->GetState("idle")->GetLayer(), 0);
    for (const char* name : {"idle_a", "idle_b", "idle_c"})
        EXPECT_EQ(anim->GetState(name)->GetLayer(), 1) << name;
    EXPECT_EQ(anim->GetState("walk")->GetLayer(), 0) << "not an idle clip";

    // A minute of frames: every start of a break, with its time.
    struct Start
    {
        std::string name;
        float time;
        float weight; // on its first frame: a cross-fade starts below full weight
    };
    std::vector<Start> starts;
    std::map<std::string, bool> was;
    bool idleAlways = true, walked = false;
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        Frames(1);
        for (const char* name : {"idle_a", "idle_b", "idle_c"})
        {
            const bool on = anim->GetState(name)->IsEnabled();
            if (on && !was[name])
                starts.push_back({name, VE::Time::get_time(), anim->GetState(name)->GetWeight()});
            was[name] = on;
        }
        idleAlways = idleAlways && anim->IsPlaying("idle");
        walked = walked || anim->IsPlaying("walk");
    }
    EXPECT_TRUE(idleAlways) << "the idle loop goes on under the breaks";
    EXPECT_FALSE(walked);
    // A break every 2.5 to 8.5 seconds: at least seven in a minute.
    ASSERT_GE(starts.size(), 7u);
    EXPECT_EQ(starts[0].name, "idle_b") << "the first draw never takes the first break";
    EXPECT_LT(starts[0].time, 0.1f) << "the first break comes at once";
    for (size_t i = 1; i < starts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(starts[i].weight, 1.0f) << "cross-faded in";
        EXPECT_NE(starts[i].name, starts[i - 1].name);
        if (starts[i].name == "idle_c")
        {
            EXPECT_EQ(starts[i - 1].name, "idle_b") << "the third break only after the second";
        }
        const float gap = starts[i].time - starts[i - 1].time;
        EXPECT_GE(gap, kBreak + 2.0f - 1e-3f);
        EXPECT_LE(gap, kBreak + 8.0f + 1.0f / 30.0f);
    }
}

TEST_F(PlayIdleAnimationsTest, OneBreakWaitsFiveToFifteenSecondsAfterItself)
{
    Ref<PlayIdleAnimations> idle;
    ::Animation* anim = Figure({Clip("idle", 1.0f, true), Clip("idle_yawn", 1.0f, false)}, idle);
    std::vector<float> starts;
    bool was = false;
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        Frames(1);
        const bool on = anim->GetState("idle_yawn")->IsEnabled();
        if (on && !was)
            starts.push_back(VE::Time::get_time());
        was = on;
    }
    ASSERT_GE(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i)
    {
        EXPECT_GE(starts[i] - starts[i - 1], 6.0f - 1e-3f) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 16.0f + 1.0f / 30.0f) << i;
    }
}

TEST_F(PlayIdleAnimationsTest, WithoutBreaksOrAnimationTheComponentRemovesItself)
{
    Ref<PlayIdleAnimations> idle;
    ::Animation* anim = Figure({Clip("idle", 1.0f, true), Clip("walk", 1.0f, true)}, idle);
    Frames(2);
    EXPECT_FALSE(VE::Object::op_Implicit(idle)) << "no break to play";
    EXPECT_TRUE(anim->IsPlaying("idle")) << "the idle clip was started before";

    vanta::test::LogCapture log;
    Ref<VE::GameObject> bare = Make("Bare");
    Ref<PlayIdleAnimations> alone = bare->AddComponent<PlayIdleAnimations>();
    Frames(2);
    EXPECT_FALSE(VE::Object::op_Implicit(alone));
    EXPECT_EQ(FirstLines(log, "\"Bare\" has no Animation component"), 1);
}
}
