// Button reactions driven by the event camera's notifications, sent by message as the
// camera sends them: the transform reactions' tweens from a rest value captured once and
// their snap back when disabled, triggered tween playback, interface sounds asked of the
// sound service, keyboard selection between buttons, and a click that shows an object.
#include "game/base/D.h"
#include "api/services/Time.h"
#include "game/widgets/ActiveAnimation.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/box.h"
#include "objrt/string.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::TweenPosition;
using game::TweenRotation;
using game::TweenScale;
using game::UIButtonActivate;
using game::UIButtonKeys;
using game::UIButtonOffset;
using game::UIButtonPlayAnimation;
using game::UIButtonRotation;
using game::UIButtonScale;
using game::UIButtonSound;
using game::UIButtonTween;
using game::UICamera;
using game::UITweener;
using VE::Quaternion;
using VE::Vector3;
namespace AoT = game::AnimationOrTween;

namespace
{
// Uses EXPECT rather than ASSERT, so one wrong vector reports each differing component and the
// test goes on. The comparison allows a few units in the last place, enough for results such as 2
// * 1.1f.
void ExpectVector(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}
// The interface sounds asked for since the capture began: every request reports its
// missing clip.
std::vector<std::string> Sounds(const vanta::test::LogCapture& log)
{
    static const std::string kPrefix = "[Warning]MorvaSundService->generateUITask: can't find sound ";
    static const std::string kSuffix = " from asset";
    std::vector<std::string> names;
    for (const auto& m : log.Messages())
    {
        // A captured message may run over several lines, so the first one alone is matched.
        // Without a newline, find gives npos and substr keeps the whole text.
        const std::string first = m.text.substr(0, m.text.find('\n'));
        // rfind with position 0 is a starts-with test. The length check keeps the unsigned
        // subtraction below from wrapping round. For the name "ui_click01" the line is the prefix,
        // 10 characters and the 11 of the suffix, so exactly those 10 are cut out.
        if (first.rfind(kPrefix, 0) == 0 && first.size() >= kPrefix.size() + kSuffix.size())
            names.push_back(first.substr(kPrefix.size(), first.size() - kPrefix.size() - kSuffix.size()));
    }
    return names;
}
}

class UIButtonReactionsTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        D::S().s_enabled = true;
    }
};

// The expected targets are the rest scale times a factor for each component: hover is 1.1 (2 to
// 2.2, 1 to 1.1) and pressed is 0.9 (2 to 1.8, 1 to 0.9).
TEST_F(UIButtonReactionsTest, ScaleTweensFromTheRestScaleAndSnapsBackWhenDisabled)
{
    Ref<VE::GameObject> go = Make("Button");
    go->get_transform()->set_localScale(Vector3(2, 2, 1));
    Ref<UIButtonScale> scale = go->AddComponent<UIButtonScale>();
    // Lets Start run with the scale already at (2, 2, 1), which makes that the rest value for the
    // whole test.
    Frames(1);
    const struct
    {
        const char* message;
        bool value;
        Vector3 to;
    } steps[] = {{"OnHover", true, Vector3(2.2f, 2.2f, 1.1f)},
                 {"OnPress", true, Vector3(1.8f, 1.8f, 0.9f)},
                 {"OnPress", false, Vector3(2, 2, 1)}, // nothing highlights it
                 {"OnHover", false, Vector3(2, 2, 1)}};
    // The steps run in order on one object, each starting where the last tween ended. Targets
    // still come out as multiples of (2, 2, 1), so a reaction that measured from the current scale
    // would fail from the second step on.
    for (const auto& step : steps)
    {
        Send(go, step.message, step.value);
        Ref<TweenScale> tween = go->GetComponent<TweenScale>();
        ASSERT_TRUE(tween);
        ExpectVector(tween->to, step.to, step.message);
        EXPECT_EQ(tween->method, UITweener::Method::EaseInOut);
        EXPECT_FLOAT_EQ(tween->duration, 0.1f);
        // Ten frames are roughly 0.17 s, past the 0.1 s duration, so the scale must have arrived
        // at the target.
        Frames(10);
        ExpectVector(go->get_transform()->get_localScale(), tween->to, "at the end");
    }
    // Pressed, then disabled half way: back to the rest scale at once.
    Send(go, "OnPress", true);
    Frames(2);
    // Shows that the press had really begun to shrink the button. Otherwise the snap back checked
    // next would pass without anything having moved.
    EXPECT_LT(go->get_transform()->get_localScale().x, 2.0f);
    scale->set_enabled(false);
    ExpectVector(go->get_transform()->get_localScale(), Vector3(2, 2, 1), "disabled");
    // The tween has to stop as well as the scale being restored, because a tween left running
    // would write its own value over the rest scale on the next frame.
    EXPECT_FALSE(go->GetComponent<TweenScale>()->get_enabled());
    // A disabled reaction ignores presses.
    Send(go, "OnPress", true);
    EXPECT_FALSE(go->GetComponent<TweenScale>()->get_enabled());
}

TEST_F(UIButtonReactionsTest, OffsetAndRotationTweenFromTheirRestValuesAndSnapBack)
{
    Ref<VE::GameObject> go = Make("Button");
    go->get_transform()->set_localPosition(Vector3(10, 20, 0));
    Ref<UIButtonOffset> offset = go->AddComponent<UIButtonOffset>();
    Send(go, "OnPress", true); // before Start: the first message captures the rest value
    Ref<TweenPosition> move = go->GetComponent<TweenPosition>();
    ASSERT_TRUE(move);
    // The pressed offset is added to the rest position: (10, 20, 0) plus (2, -2, 0) gives (12, 18,
    // 0).
    ExpectVector(move->to, Vector3(12, 18, 0), "pressed");
    Frames(3);
    offset->set_enabled(false);
    ExpectVector(go->get_transform()->get_localPosition(), Vector3(10, 20, 0), "disabled");

    Ref<VE::GameObject> knob = Make("Knob");
    Ref<UIButtonRotation> rotation = knob->AddComponent<UIButtonRotation>();
    rotation->pressed = Vector3(0, 0, 90);
    // Set before the first frame so that Start captures 30 degrees as the rest rotation. Turning
    // the knob after that would not change what a release returns to.
    knob->get_transform()->set_localRotation(Quaternion::Euler(0, 0, 30));
    Frames(1);
    Send(knob, "OnPress", true);
    Ref<TweenRotation> turn = knob->GetComponent<TweenRotation>();
    ASSERT_TRUE(turn);
    EXPECT_FLOAT_EQ(turn->duration, 0.2f);
    // The pressed turn is combined with the rest rotation, 30 + 90 = 120 degrees about z. A
    // tolerance is used because the angle passes through a quaternion on its way back to Euler
    // angles.
    EXPECT_NEAR(turn->to.z, 120.0f, 1e-3f);
    Frames(20);
    EXPECT_NEAR(knob->get_transform()->get_localEulerAngles().z, 120.0f, 1e-3f);
    // The release aims at the captured 30 degrees, not at a turn relative to the current 120.
    Send(knob, "OnPress", false);
    Frames(20);
    EXPECT_NEAR(knob->get_transform()->get_localEulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(UIButtonReactionsTest, SoundsAreAskedOfTheSoundServiceOnTheirTrigger)
{
    Ref<VE::GameObject> go = Make("Button");
    Ref<UIButtonSound> sound = go->AddComponent<UIButtonSound>();
    // Sends one full tap in the order hover, press, release, click, hover out, and returns the
    // sounds it caused. Each call has its own capture, so a result never includes requests from an
    // earlier tap. Since all five messages are sent whatever the trigger is, a single name in the
    // result also proves that the other four stayed silent.
    auto tap = [&] {
        vanta::test::LogCapture log;
        Send(go, "OnHover", true);
        Send(go, "OnPress", true);
        Send(go, "OnPress", false);
        Send(go, "OnClick");
        Send(go, "OnHover", false);
        return Sounds(log);
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(tap(), (Names{"ui_click01"}));
    sound->trigger = UIButtonSound::Trigger::OnRelease;
    EXPECT_EQ(tap(), (Names{"ui_release"}));
    sound->trigger = UIButtonSound::Trigger::OnPress;
    EXPECT_EQ(tap(), (Names{"ui_press"}));
    // Hovering always asks for the click sound, whatever the name.
    sound->m_soundName = S("ui_special");
    sound->trigger = UIButtonSound::Trigger::OnMouseOut;
    EXPECT_EQ(tap(), (Names{"ui_click01"}));
    sound->trigger = UIButtonSound::Trigger::OnClick;
    EXPECT_EQ(tap(), (Names{"ui_special"}));
    sound->set_enabled(false);
    EXPECT_EQ(tap(), Names{});
}

TEST_F(UIButtonReactionsTest, AClickShowsOrHidesItsTarget)
{
    Ref<VE::GameObject> go = Make("Button");
    Ref<VE::GameObject> target = Make("Target");
    Ref<VE::GameObject> child = Make("Child", target);
    // Switched off by itself, not just through its parent, to set up the case where showing the
    // target has to turn its children on too.
    child->SetActive(false);
    target->SetActive(false);
    Ref<UIButtonActivate> activate = go->AddComponent<UIButtonActivate>();
    Send(go, "OnClick"); // no target: nothing
    activate->target = target;
    Send(go, "OnClick");
    EXPECT_TRUE(target->get_activeSelf());
    // No child was active by itself, so the children come on too.
    EXPECT_TRUE(child->get_activeSelf());
    activate->state = false;
    Send(go, "OnClick");
    EXPECT_FALSE(target->get_activeSelf());
    // Hiding changes the target's own flag and leaves the child's alone, so the child is still
    // marked active under a hidden parent.
    EXPECT_TRUE(child->get_activeSelf());
}

TEST_F(UIButtonReactionsTest, TweensPlayOnTheirTriggerAndTheTargetHidesAfterAForwardPlay)
{
    Ref<VE::GameObject> go = Make("Button");
    Ref<VE::GameObject> panel = Make("Panel");
    // Begin starts a slide from the panel's current place to x = 100. After the ten frames below
    // it has finished and disabled itself, which leaves a tween at its far end, ready to be played
    // backwards.
    Ref<TweenPosition> slide = TweenPosition::Begin(panel, 0.1f, Vector3(100, 0, 0));
    Ref<TweenPosition> other = Make("Other", panel)->AddComponent<TweenPosition>();
    // A different group from the slide's. This tween sits on a child, so once includeChildren is
    // set the group is what keeps it from being played.
    other->tweenGroup = 1;
    Frames(10);
    ASSERT_FALSE(slide->get_enabled());
    other->set_enabled(false);
    Ref<UIButtonTween> button = go->AddComponent<UIButtonTween>();
    button->tweenTarget = panel;
    button->trigger = AoT::Trigger::OnPress;
    button->playDirection = AoT::Direction::Reverse;
    Frames(1);
    // Reverse: a press plays backwards, a release forwards; only the tween's own group.
    Send(go, "OnPress", true);
    EXPECT_TRUE(slide->get_enabled());
    EXPECT_EQ(slide->get_direction(), AoT::Direction::Reverse);
    Frames(10);
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().x, 0.0f);
    // Set only after the first reverse play, so the release that follows is the first play that
    // can hide the panel.
    button->disableWhenFinished = AoT::DisableCondition::DisableAfterForward;
    button->includeChildren = true;
    Send(go, "OnPress", false);
    EXPECT_EQ(slide->get_direction(), AoT::Direction::Forward);
    EXPECT_FALSE(other->get_enabled());
    // Covers the 0.1 s slide from 0 to 100 with frames to spare for the button to notice the end
    // and hide the panel.
    Frames(12);
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().x, 100.0f);
    EXPECT_FALSE(panel->get_activeSelf());
    // Hidden, it plays nothing unless told to show the target first.
    Send(go, "OnPress", true);
    EXPECT_FALSE(panel->get_activeSelf());
    button->ifDisabledOnPlay = AoT::EnableCondition::EnableThenPlay;
    Send(go, "OnPress", true);
    EXPECT_TRUE(panel->get_activeSelf());
    Frames(12);
    // A reverse play leaves it shown.
    EXPECT_TRUE(panel->get_activeSelf());
    // The list of played tweens is dropped once the play is over, also when the direction means
    // the target stays visible.
    EXPECT_FALSE(button->mTweens);
}

TEST_F(UIButtonReactionsTest, KeysMoveTheSelectionToTheNeighbours)
{
    Ref<VE::GameObject> a = Make("A");
    Ref<VE::GameObject> up = Make("Up");
    Ref<VE::GameObject> right = Make("Right");
    Ref<UIButtonKeys> keys = a->AddComponent<UIButtonKeys>();
    keys->startsSelected = true;
    keys->selectOnUp = up->AddComponent<UIButtonKeys>();
    Frames(1);
    EXPECT_EQ(UICamera::get_selectedObject().Raw(), a.Raw());
    // Puts the selection back on the first button before each key, so every result is a single
    // step from there and does not depend on the key before. The code is boxed because a message
    // carries its argument as an object.
    auto key = [&](int32_t code) {
        UICamera::set_selectedObject(a);
        a->SendMessage(S("OnKey"), objrt::Box(static_cast<VE::KeyCode>(code)),
                       VE::SendMessageOptions::DontRequireReceiver);
        return UICamera::get_selectedObject().Raw();
    };
    // Tab with neither a right nor a down neighbour goes up; then right once there is one.
    EXPECT_EQ(key(9), up.Raw());
    // Added after Start: neighbours are looked up when the key arrives, so links can be changed at
    // run time.
    keys->selectOnRight = right->AddComponent<UIButtonKeys>();
    EXPECT_EQ(key(9), right.Raw());
    EXPECT_EQ(key(273), up.Raw());
    EXPECT_EQ(key(274), a.Raw()); // no neighbour below
    EXPECT_EQ(key(32), a.Raw());
    keys->selectOnClick = keys->selectOnRight;
    Send(a, "OnClick");
    EXPECT_EQ(UICamera::get_selectedObject().Raw(), right.Raw());
    // The selection is static and outlives the test's objects, so it is cleared for the tests that
    // follow.
    UICamera::set_selectedObject(nullptr);
}

TEST_F(UIButtonReactionsTest, WithoutAnAnimationComponentAnimationTriggersPlayNothing)
{
    Ref<VE::GameObject> go = Make("Button");
    Ref<UIButtonPlayAnimation> play = go->AddComponent<UIButtonPlayAnimation>();
    // Clearing the selection is tied to an animation really being played, which this test shows by
    // asking for it where there is none.
    play->clearSelection = true;
    UICamera::set_selectedObject(go);
    Frames(1);
    Send(go, "OnClick");
    Send(go, "OnPress", true);
    Send(go, "OnHover", true);
    EXPECT_TRUE(play->mHighlighted);
    // No animation was found, so the selection stays.
    EXPECT_EQ(UICamera::get_selectedObject().Raw(), go.Raw());
    UICamera::set_selectedObject(nullptr);
}

TEST_F(UIButtonReactionsTest, APlayAnimationButtonPlaysItsClipInRealTimeWhileTheTimeScaleIsZero)
{
    // A clip moving the local x from 0 to 2 over half a second, once.
    auto* clip = static_cast<AnimationClip*>(
        ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Open");
    clip->m_WrapMode = kWrapOnce;
    FloatCurve curve;
    curve.classID = 4;
    curve.attribute = "m_LocalPosition.x";
    // Keys are time and value pairs: x = 0 at 0 s and x = 2 at 0.5 s.
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(0.5f, 2.0f)};
    curve.curve.Assign(keys, keys + 2);
    clip->m_FloatCurves.push_back(curve);
    clip->PostLoad(0);
    Ref<VE::GameObject> go = Make("Button");
    // The button's target is left unset, so the animation has to be found by searching below the
    // button. The panel must therefore be its child.
    Ref<VE::GameObject> panel = Make("Panel", go);
    Ref<VE::Animation> anim = panel->AddComponent<VE::Animation>();
    ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()))->SetClips({clip});
    Ref<UIButtonPlayAnimation> play = go->AddComponent<UIButtonPlayAnimation>();
    play->clipName = S("Open");
    play->disableWhenFinished = AoT::DisableCondition::DisableAfterForward;
    // Stops game time. From here on the clip can advance only if it is driven by real time.
    VE::Time::set_timeScale(0.0f);
    Frames(1);
    Send(go, "OnClick");
    Ref<game::ActiveAnimation> active = panel->GetComponent<game::ActiveAnimation>();
    ASSERT_TRUE(VE::Object::op_Implicit(active));
    EXPECT_FALSE(anim->get_enabled()); // sampled by hand, not by the engine
    EXPECT_TRUE(active->get_isPlaying());
    // About 0.27 s, a little over half of the clip, so x should be near 1. The wide bounds leave
    // room for the curve's shape and for frame timing.
    Frames(16);
    const float midway = panel->get_transform()->get_localPosition().x;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 1.5f);
    Frames(30);
    EXPECT_FALSE(active->get_isPlaying());
    EXPECT_FALSE(active->get_enabled());
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().x, 2.0f);
    EXPECT_FALSE(panel->get_activeSelf()); // deactivated after the forward play
    // The time scale is global, and leaving it at zero would freeze the tweens of later tests.
    VE::Time::set_timeScale(1.0f);
    DestroyObjectNow(clip);
}

TEST_F(UIButtonReactionsTest, ABoundKeyActsAsATapUnlessATextInputHasTheKeyboard)
{
    Ref<VE::GameObject> go = Make("Button");
    Ref<UIButtonSound> sound = go->AddComponent<UIButtonSound>();
    go->AddComponent<game::UIButtonKeyBinding>()->keyCode = static_cast<VE::KeyCode>(32);
    Frames(1);
    // Holds the key for one frame and releases it for another, because the binding polls the key
    // in Update and needs a frame to see each change. Sounds are tagged with the half of the
    // stroke they came from, and the log is cleared in between so that the release does not count
    // the press again.
    auto stroke = [&] {
        vanta::test::LogCapture log;
        std::vector<std::string> heard;
        for (bool down : {true, false})
        {
            GetInputManager()->SetKeyState(32, down);
            Frames(1);
            for (const std::string& name : Sounds(log))
                heard.push_back(std::string(down ? "down " : "up ") + name);
            log.Clear();
        }
        return heard;
    };
    using Names = std::vector<std::string>;
    // The release clicks.
    EXPECT_EQ(stroke(), (Names{"up ui_click01"}));
    sound->trigger = UIButtonSound::Trigger::OnPress;
    EXPECT_EQ(stroke(), (Names{"down ui_press"}));
    sound->trigger = UIButtonSound::Trigger::OnRelease;
    EXPECT_EQ(stroke(), (Names{"up ui_release"}));
    // The flag lives on the shared camera state, so it blocks both halves of the stroke here and
    // has to be reset afterwards.
    UICamera::S().inputHasFocus = true;
    EXPECT_EQ(stroke(), Names{});
    UICamera::S().inputHasFocus = false;
}
}
