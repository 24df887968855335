// Buttons and toggles in a running loop: clicks from touches through the event system,
// the submit flash on unscaled time, and toggle groups' exclusivity and their refusal
// to switch the last toggle off.
#include "api/ui/Button.h"
#include "api/ui/Slider.h"
#include "api/ui/Toggle.h"
#include "tests/ui_controls/UIControlsTestSupport.h"
#include "objrt/reflection.h"

namespace ui_test
{
namespace
{
using VE::UI::Button;
using VE::UI::Toggle;
using VE::UI::ToggleGroup;

const VE::Color kWhite{1, 1, 1, 1};
const VE::Color kPressed{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};

class ButtonToggleTest : public UIControlsTest
{
protected:
    // A toggle at (x, 0) with a check mark, in the group, recording "name:value" on change.
    Ref<Toggle> NewToggle(const char* name, float x, Ref<ToggleGroup> group, bool on)
    {
        Ref<Toggle> toggle = Control<Toggle>(name, x, 0);
        toggle->graphic = Graphic<VE::UI::Image>("check", Native(toggle), 50, 50);
        toggle->set_isOn(on);
        toggle->set_group(group);
        toggle->onValueChanged->AddListener(objrt::NewDelegate<VE::Events::VantaActionOf<bool>>(
            [name](bool value) { Seen().push_back(std::string(name) + ":" + (value ? "true" : "false")); }));
        return toggle;
    }
    Ref<ToggleGroup> Group(bool allowSwitchOff)
    {
        Ref<ToggleGroup> group = Add<ToggleGroup>(NewObject("group"));
        group->set_allowSwitchOff(allowSwitchOff);
        return group;
    }
};

TEST_F(ButtonToggleTest, ALeftClickCallsBackOnceAndOtherButtonsNever)
{
    Ref<Button> button = Control<Button>("button");
    int clicks = 0;
    button->get_onClick()->AddListener(objrt::NewDelegate<VE::Events::VantaAction>([&clicks] { ++clicks; }));
    Frame();
    Tap(0, 0);
    EXPECT_EQ(clicks, 1);
    Tap(200, 0); // beside it
    EXPECT_EQ(clicks, 1);

    Ref<ES::PointerEventData> right = objrt::New<ES::PointerEventData>(m_System);
    right->set_button(ES::InputButton::Right);
    button->OnPointerClick(right);
    button->OnPointerDown(right);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->get_isPointerDown());

    // Not interactable: clicks are ignored.
    button->set_interactable(false);
    Tap(0, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonToggleTest, ASubmitCallsBackBeforeThePressedLookWhichHoldsForTheFadeOfUnscaledTime)
{
    Ref<Button> button = Control<Button>("button");
    Ref<VE::UI::Graphic> target = button->get_targetGraphic();
    // The fade in flight when the callback runs: still the one from before the submit.
    std::vector<System::Object*> fadeAtCallback;
    button->get_onClick()->AddListener(objrt::NewDelegate<VE::Events::VantaAction>(
        [&] { fadeAtCallback.push_back(target->m_ColorTweenRunner->m_Tween.Raw()); }));
    Frame();
    VE::Time::set_timeScale(0.0f);
    System::Object* before = target->m_ColorTweenRunner->m_Tween.Raw();
    button->OnSubmit(objrt::New<ES::BaseEventData>(m_System));
    EXPECT_EQ(fadeAtCallback, std::vector<System::Object*>{before});
    EXPECT_NE(target->m_ColorTweenRunner->m_Tween.Raw(), before) << "the fade to the pressed look has begun";
    Frame(5);
    EXPECT_TRUE(ColorNear(Shown(target), kPressed));
    // The stored state (normal) comes back after 0.1 seconds, then fades in.
    Frame(14);
    EXPECT_TRUE(ColorNear(Shown(target), kWhite));
}

TEST_F(ButtonToggleTest, TurningOneToggleOnTurnsTheOthersOffFirst)
{
    Ref<ToggleGroup> group = Group(false);
    Ref<Toggle> a = NewToggle("A", -150, group, true);
    Ref<Toggle> b = NewToggle("B", 150, group, false);
    Frame();
    Seen().clear();
    Tap(150, 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:false", "B:true"}));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(b->get_isOn());
    // The check marks fade over 0.1 seconds of unscaled time.
    VE::Time::set_timeScale(0.0f);
    Frame(8);
    EXPECT_NEAR(Shown(a->graphic).a, 0.0f, 1e-3f);
    EXPECT_NEAR(Shown(b->graphic).a, 1.0f, 1e-3f);

    // The last one on stays on and still calls back with true.
    Seen().clear();
    Tap(150, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{"B:true"});
    EXPECT_TRUE(b->get_isOn());

    // Setting the current value sends nothing.
    Seen().clear();
    b->set_isOn(true);
    EXPECT_TRUE(Seen().empty());

    // The active toggles are read when iterated, not when asked for.
    auto actives = [](const Ref<System::Collections::IEnumerable>& sequence) {
        std::vector<std::string> names;
        for (Ref<System::Collections::IEnumerator> e = sequence->GetEnumerator(); e->MoveNext();)
            names.push_back(objrt::ToUtf8(e->get_Current().Cast<Toggle>()->get_name()));
        return names;
    };
    Ref<System::Collections::IEnumerable> on = group->ActiveToggles();
    EXPECT_EQ(actives(on), std::vector<std::string>{"B"});
    a->set_isOn(true);
    EXPECT_EQ(actives(on), std::vector<std::string>{"A"});
    b->set_isOn(true);

    // All off even though switching off is not allowed, which it still is not afterwards.
    group->SetAllTogglesOff();
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(actives(on).empty());

    // With switching off allowed a click turns the only toggle off.
    group->set_allowSwitchOff(true);
    b->set_isOn(true);
    Seen().clear();
    Tap(150, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{"B:false"});
}

TEST_F(ButtonToggleTest, MovingAToggleToAnotherGroupLeavesTheOldOneAndTurnsTheNewOnesOff)
{
    Ref<ToggleGroup> first = Group(false);
    Ref<ToggleGroup> second = Group(true);
    Ref<Toggle> a = NewToggle("A", -150, first, true);
    Ref<Toggle> c = NewToggle("C", 150, second, true);
    Frame();
    Seen().clear();
    a->set_group(second);
    EXPECT_EQ(first->m_Toggles->get_Count(), 0);
    EXPECT_EQ(second->m_Toggles->get_Count(), 2);
    EXPECT_EQ(Seen(), std::vector<std::string>{"C:false"});
    EXPECT_TRUE(a->get_isOn());

    // A disabled toggle leaves its group's list but keeps its group.
    c->set_enabled(false);
    EXPECT_EQ(second->m_Toggles->get_Count(), 1);
    EXPECT_EQ(c->get_group(), second);
}

TEST_F(ButtonToggleTest, AToggleOutsideTheGroupIsRefusedWithTheTogglesText)
{
    Ref<ToggleGroup> group = Group(false);
    Ref<Toggle> member = NewToggle("member", -150, group, true);
    Ref<Toggle> stranger = NewToggle("stranger", 150, nullptr, false);
    Frame();
    Seen().clear();
    try
    {
        group->NotifyToggleOn(stranger);
        ADD_FAILURE() << "no error";
    }
    catch (const objrt::ManagedException& e)
    {
        EXPECT_STREQ(e.Object()->klass()->name.c_str(), "ArgumentException");
        EXPECT_EQ(e.Object()->_message->ToUtf8(),
                  "Toggle stranger (VantaEngine.UI.Toggle) is not part of ToggleGroup group (VantaEngine.UI.ToggleGroup)");
    }
    EXPECT_TRUE(member->get_isOn()) << "the others are left as they were";
    EXPECT_TRUE(Seen().empty());
    EXPECT_THROW(group->NotifyToggleOn(nullptr), objrt::ManagedException);
}
// The public one-argument setters and the public four-argument colour fade are found by
// script code through reflection.
TEST(UIControlMembersTest, PublicShortFormsAreRegistered)
{
    struct Method
    {
        const objrt::ClassInfo* klass;
        const char* name;
        int params;
    };
    const Method methods[] = {
        {objrt::ClassOf<Toggle>(), "Set", 1},
        {objrt::ClassOf<VE::UI::Slider>(), "Set", 1},
        {objrt::ClassOf<VE::UI::Graphic>(), "CrossFadeColor", 4},
    };
    for (const Method& m : methods)
    {
        SCOPED_TRACE(m.klass->name + "." + m.name + "/" + std::to_string(m.params));
        EXPECT_NE(objrt::reflection::FindMethod(m.klass, m.name, m.params), nullptr);
    }
}
} // namespace
} // namespace ui_test
