// Checkboxes alone and in a radio group, the components they switch, and the saved
// option that keeps their state in the preferences across a fresh player.
#include "api/services/PlayerPrefs.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/ActiveAnimation.h"
#include "game/widgets/UICheckbox.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "game/widgets/UIPopupList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace widgets_test
{
using game::UICheckbox;
using game::UICheckboxControlledComponent;
using game::UISavedOption;

// Counts the OnActivate messages it gets and ignores their argument, so a message carrying false
// counts as well. A second instance serves as the target whose enabled flag the controlled
// component switches.
class CheckProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(CheckProbe, VE::RiziBehaviour)

public:
    int32_t count;
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnActivate(bool) { ++count; }
};

class UICheckboxTest : public WidgetFixture
{
protected:
    // The object is inactive while the component is added and set up, so startsChecked and the
    // group are in place before activation lets the checkbox wake. Without a parent no group is
    // assigned and the checkbox stands alone.
    Ref<UICheckbox> Box(const char* name, bool checked, const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = Make(name, parent);
        go->SetActive(false);
        Ref<UICheckbox> cb = go->AddComponent<UICheckbox>();
        cb->startsChecked = checked;
        if (parent)
            cb->radioButtonPanelGroup = parent->get_transform();
        go->SetActive(true);
        return cb;
    }
    std::vector<std::string> m_Heard;
    // The delegate keeps the fixture and the bare name pointer, not a copy of the text, so pass a
    // string literal or something that outlives the checkbox.
    void Listen(const Ref<UICheckbox>& cb, const char* name)
    {
        cb->onStateChange = objrt::NewDelegate<UICheckbox::OnStateChange>([this, name](bool state) {
            m_Heard.push_back(std::string(name) + (state ? " true" : " false"));
        });
    }
};

TEST_F(UICheckboxTest, AGroupOfThreeKeepsOneCheckedUnlessItMayBeEmpty)
{
    Ref<VE::GameObject> group = Make("Group");
    Ref<UICheckbox> a = Box("A", false, group), b = Box("B", true, group), c = Box("C", false, group);
    // One frame lets the checkboxes start before the listeners are attached, so their first
    // announcements do not end up in m_Heard.
    Frames(1);
    Listen(b, "B");
    Listen(c, "C");
    c->OnClick();
    // The order matters: the member that loses the check reports before the new one does, so a
    // listener does not hear of two checked members at once.
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"B false", "C true"}));
    EXPECT_FALSE(a->get_isChecked());
    EXPECT_FALSE(b->get_isChecked());
    EXPECT_TRUE(c->get_isChecked());
    // The checked member cannot be unchecked by a click...
    c->OnClick();
    EXPECT_TRUE(c->get_isChecked());
    // ...unless the group may be empty.
    c->optionCanBeNone = true;
    // The flag was set on C alone, the member being clicked, and that is enough to let the group
    // become empty.
    c->OnClick();
    EXPECT_FALSE(c->get_isChecked());
    EXPECT_FALSE(a->get_isChecked() || b->get_isChecked());
}

TEST_F(UICheckboxTest, TheCheckAnimationPlaysForwardOnCheckAndBackwardOnUncheck)
{
    auto* clip = static_cast<AnimationClip*>(
        ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Tick");
    clip->m_WrapMode = kWrapOnce;
    FloatCurve curve;
    curve.classID = 4;
    curve.attribute = "m_LocalScale.x";
    // Scale x runs from 0 to 1 over 0.2 seconds, so forward play must end at 1 and backward play
    // at 0.
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f)};
    curve.curve.Assign(keys, keys + 2);
    clip->m_FloatCurves.push_back(curve);
    clip->PostLoad(0);
    Ref<VE::GameObject> mark = Make("Mark");
    Ref<VE::Animation> anim = mark->AddComponent<VE::Animation>();
    // The checkbox plays the default clip.
    ::Animation* engine = ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()));
    engine->SetClips({clip});
    engine->SetClip(clip);
    // 0.5 is neither end of the curve, so the values read later must come from the clip and not
    // from the starting pose.
    mark->get_transform()->set_localScale(VE::Vector3(0.5f, 1, 1));
    Ref<UICheckbox> cb = Box("Option", false);
    cb->checkAnimation = anim;
    Frames(1);
    cb->OnClick();
    Ref<game::ActiveAnimation> active = mark->GetComponent<game::ActiveAnimation>();
    ASSERT_TRUE(VE::Object::op_Implicit(active));
    EXPECT_EQ(active->mLastDirection, game::AnimationOrTween::Direction::Forward);
    Frames(20);
    EXPECT_FLOAT_EQ(mark->get_transform()->get_localScale().x, 1.0f);
    cb->OnClick();
    EXPECT_EQ(active->mLastDirection, game::AnimationOrTween::Direction::Reverse);
    Frames(20);
    EXPECT_FLOAT_EQ(mark->get_transform()->get_localScale().x, 0.0f);
    // The clip was produced directly and not through the fixture's Make, so the test destroys it
    // itself.
    DestroyObjectNow(clip);
}

TEST_F(UICheckboxTest, StartAnnouncesTheStateOnceAndTheControlledComponentHearsItOnce)
{
    Ref<VE::GameObject> go = Make("Box");
    go->SetActive(false);
    Ref<UICheckbox> cb = go->AddComponent<UICheckbox>();
    cb->startsChecked = false;
    Ref<CheckProbe> probe = go->AddComponent<CheckProbe>();
    Ref<CheckProbe> target = Make("Target")->AddComponent<CheckProbe>();
    Ref<UICheckboxControlledComponent> controlled = go->AddComponent<UICheckboxControlledComponent>();
    controlled->target = target;
    // Activation waits until the probe and the controlled component are on the object, so both are
    // there when Start announces the state.
    go->SetActive(true);
    Frames(1);
    // Start sends the message even though the state is unchecked; the click below brings the count
    // to 2.
    EXPECT_EQ(probe->count, 1);
    EXPECT_FALSE(cb->get_isChecked());
    EXPECT_FALSE(target->get_enabled());
    cb->OnClick();
    EXPECT_EQ(probe->count, 2);
    EXPECT_TRUE(target->get_enabled());
    // Both the message and the delegate reached the controlled component: only the
    // delegate acts, so a disabled target by hand stays as the delegate left it.
    target->set_enabled(false);
    controlled->OnActivate(true);
    EXPECT_FALSE(target->get_enabled());
}

TEST_F(UICheckboxTest, ASavedOptionKeysByObjectNameDefaultsToCheckedAndSurvivesAFreshPlayer)
{
    const Ref<System::String> key = Str("Widget State: Music");
    // Clears what an earlier run may have left, because the checked default applies just when
    // nothing is stored.
    VE::PlayerPrefs::DeleteKey(key);
    {
        Ref<VE::GameObject> go = Make("Music");
        go->SetActive(false);
        Ref<UICheckbox> cb = go->AddComponent<UICheckbox>();
        Ref<UISavedOption> saved = go->AddComponent<UISavedOption>();
        EXPECT_EQ(U8(saved->get_key()), "Widget State: Music");
        // Set to the opposite of the expected result, so a checked box can come from the saved
        // option alone.
        cb->startsChecked = false;
        go->SetActive(true);
        // Nothing stored: restored as checked.
        EXPECT_TRUE(cb->get_isChecked());
        Frames(1);
        cb->OnClick();
        // 7 is the fallback for a missing key; reading 0 therefore proves that the click stored
        // the unchecked state.
        EXPECT_EQ(VE::PlayerPrefs::GetInt(key, 7), 0);
    }
    VE::PlayerPrefs::Save();
    // A fresh player in the same home reads the preference back.
    TearDown();
    // The fixture is rebuilt by hand in mid-test, and the framework's own TearDown later closes
    // this second player. The references of the first one went out of scope with the block above.
    SetUp();
    Ref<VE::GameObject> go = Make("Music");
    go->SetActive(false);
    Ref<UICheckbox> cb = go->AddComponent<UICheckbox>();
    go->AddComponent<UISavedOption>();
    go->SetActive(true);
    Frames(1);
    EXPECT_FALSE(cb->get_isChecked());
    VE::PlayerPrefs::DeleteKey(key);
}

TEST_F(UICheckboxTest, ASavedGroupStoresTheCheckedMembersNameOnDisable)
{
    Ref<VE::GameObject> group = Make("Quality");
    Ref<UICheckbox> low = Box("Low", true, group), high = Box("High", false, group);
    Ref<UISavedOption> saved = group->AddComponent<UISavedOption>();
    Frames(1);
    high->OnClick();
    saved->set_enabled(false);
    EXPECT_EQ(U8(VE::PlayerPrefs::GetString(Str("Widget State: Quality"))), "High");
    // Low is clicked while the option is disabled, so the stored name stays High. Enabling the
    // option restores High, and the group then unchecks Low.
    low->OnClick();
    EXPECT_TRUE(low->get_isChecked());
    saved->set_enabled(true);
    EXPECT_TRUE(high->get_isChecked());
    EXPECT_FALSE(low->get_isChecked());
    // Removes the key so that the stored name does not leak into other tests or a later run.
    VE::PlayerPrefs::DeleteKey(Str("Widget State: Quality"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(widgets_test::CheckProbe, "WidgetsTests", "CheckProbe")
{
    using T = widgets_test::CheckProbe;
    c.Field("count", &T::count, Public);
    c.Ctor(&T::ctor);
    c.Method("OnActivate", &T::OnActivate, Public);
}
