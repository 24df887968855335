// The UI kit's controls on items under injected touches: state buttons, toggles
// and groups, the press tween, the drag item and the progress bar's displays.
#include "game/sprites/ui/sk2dUIButtons.h"
#include "game/sprites/sk2dSlicedSprite.h"
#include "game/sprites/ui/sk2dUIDragItem.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"
#include "game/sprites/ui/sk2dUIToggles.h"
#include "game/sprites/ui/sk2dUITweenItem.h"
#include "objrt/type.h"
#include "tests/uikit/UIKitTestSupport.h"

#include <cmath>
#include <limits>

namespace uikit_test
{
// Receives the controls' messages and records the sender's class.
class ControlProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(ControlProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnControl(Ref<System::Object> sender)
    {
        // The "msg " prefix sets these entries apart from the items' own entries in the same log,
        // such as "H:over", so a test can pick out the messages.
        Seen().push_back("msg " + objrt::ToUtf8(sender->GetType()->get_Name()));
    }
};
} // namespace uikit_test

OBJRT_REGISTER(uikit_test::ControlProbe, "UIKitTests", "ControlProbe")
{
    using T = uikit_test::ControlProbe;
    c.Ctor(&T::ctor);
    // The tests hand this name to the controls as a string, so a rename has to change the entry
    // and those strings together.
    c.Method("OnControl", &T::OnControl, objrt::attrs::Public);
}

namespace
{
using namespace uikit_test;
using game::sk2dUIDragItem;
using game::sk2dUIHoverItem;
using game::sk2dUIMultiStateToggleButton;
using game::sk2dUIToggleButton;
using game::sk2dUIToggleButtonGroup;
using game::sk2dUITweenItem;
using game::sk2dUIUpDownButton;
using game::sk2dUIUpDownHoverButton;

// Gives each test a probe object to use as message target, with short helpers for state objects,
// their active flags and a complete tap.
class UIKitControlsTest : public UIKitInputTest
{
protected:
    void SetUp() override
    {
        UIKitInputTest::SetUp();
        m_Probe = NewObject("Probe");
        Add<ControlProbe>(m_Probe);
    }
    Ref<VE::GameObject> State(const char* name, const Ref<sk2dUIItem>& item)
    {
        // The object is made under the item's own object, for a control to switch on and off.
        return Script(NewObject(name, Native(item)));
    }
    static Ref<System::String> Name(const char* s) { return System::String::NewUtf8(s); }
    static bool On(const Ref<VE::GameObject>& go) { return go->get_activeSelf(); }
    void Tap(float x, float y)
    {
        // Press and release each get a frame of their own, so the controls see two separate
        // changes. Without the first frame both would fall into one update.
        Touch().Down(0, At(x, y));
        Frame();
        Touch().Up(0, At(x, y));
        Frame();
    }
    ::GameObject* m_Probe = nullptr;
};

// Being over means pressed or hovered, and the event marks a change of that combined state. The
// running total in `raised` is followed through the whole test, so a step added in the middle
// shifts the later numbers.
TEST_F(UIKitControlsTest, UpDownHoverButtonWithOneObjectForDownAndHover)
{
    Ref<sk2dUIItem> item = NewItem("B", 0, 0);
    Ref<VE::GameObject> up = State("up", item), over = State("over", item);
    Ref<sk2dUIUpDownHoverButton> b = Add<sk2dUIUpDownHoverButton>(Native(item));
    b->uiItem = item;
    b->upStateGO = up;
    b->downStateGO = over;
    b->hoverOverStateGO = over;
    b->set_SendMessageTarget(Script(m_Probe));
    b->SendMessageOnToggleOverMethodName = Name("OnControl");
    b->set_enabled(false); // subscribe now that the item is set
    b->set_enabled(true);
    int raised = 0;
    b->add_OnToggleOver(objrt::NewDelegate<sk2dUIUpDownHoverButton::OverHandler>(
        [&raised](Ref<sk2dUIUpDownHoverButton>) { ++raised; }));
    Frame();
    EXPECT_TRUE(On(up));
    EXPECT_FALSE(On(over));

    // Hover, press while hovered, release while hovered: one event; hover out: one more.
    item->isHoverEnabled = true;
    // Hover is driven by calling the item directly, with no previous item to name; the injected
    // touches supply just the presses.
    item->HoverOver(nullptr);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(On(up));
    EXPECT_TRUE(On(over));
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_TRUE(On(over));
    Touch().Up(0, At(0, 0));
    Frame();
    // Still 1 after a full press and release: the hover kept the button over all the while, so the
    // combined state never changed.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(On(over));
    item->HoverOut(nullptr);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(On(up));
    EXPECT_FALSE(On(over));

    // A press alone shows the same object; no message from the handlers.
    Seen().clear();
    // This finger is not lifted again in the test. The press is what keeps the button over until
    // IsOver is written below.
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_EQ(raised, 3);
    EXPECT_TRUE(On(over));
    EXPECT_FALSE(On(up));
    // The log also holds the item's own entries, so the check looks for the button's message
    // instead of expecting an empty log. The event itself was raised, as the count of 3 shows.
    for (const std::string& l : Seen())
        EXPECT_EQ(l.find("msg sk2dUIUpDownHoverButton"), std::string::npos) << l;

    // IsOver = false while pressed and hovered clears both: event and message once.
    item->HoverOver(nullptr);
    ASSERT_TRUE(b->get_IsOver());
    Seen().clear();
    b->set_IsOver(false);
    // The hover that joined the press raised nothing, and clearing both at once raises one event,
    // so the total goes from 3 to 4 and not to 5.
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(Seen(), (Lines{"msg sk2dUIUpDownHoverButton"}));
    EXPECT_TRUE(On(up));
    EXPECT_FALSE(On(over));
    // Writing false again changes nothing.
    b->set_IsOver(false);
    EXPECT_EQ(raised, 4);
    // True twice on a hovered, unpressed button: two events and two messages.
    Seen().clear();
    b->set_IsOver(true);
    b->set_IsOver(true);
    // A repeated true is not filtered as a repeated false is: two writes take the total from 4 to
    // 6.
    EXPECT_EQ(raised, 6);
    EXPECT_EQ(Seen(), (Lines{"msg sk2dUIUpDownHoverButton", "msg sk2dUIUpDownHoverButton"}));
}

// Runs the same slide-off gesture in both modes. The modes differ only between the finger leaving
// the item and the finger lifting.
TEST_F(UIKitControlsTest, UpDownButtonEndsItsDownStateOnUpOrOnRelease)
{
    for (bool onRelease : {false, true})
    {
        SCOPED_TRACE(onRelease);
        Ref<sk2dUIItem> item = NewItem("B", 0, 0);
        Ref<VE::GameObject> up = State("up", item), down = State("down", item);
        Ref<sk2dUIUpDownButton> b = Add<sk2dUIUpDownButton>(Native(item));
        // The control is switched off while its fields are filled in, because it subscribes to the
        // item's events on being enabled. Enabling it last hooks it to the right item with the
        // mode already chosen.
        b->set_enabled(false);
        b->uiItem = item;
        b->upStateGO = up;
        b->downStateGO = down;
        b->InternalSetUseOnReleaseInsteadOfOnUp(onRelease);
        b->set_enabled(true);
        Frame();
        EXPECT_TRUE(On(up));
        EXPECT_FALSE(On(down));
        Touch().Down(0, At(0, 0));
        Frame();
        EXPECT_TRUE(On(down));
        EXPECT_FALSE(On(up));
        Touch().Move(0, At(300, 0)); // slide off: up, no release yet
        Frame();
        // With the finger at x = 300, off the item, the up event has already ended the down state
        // in the first mode. In the release mode the state holds until the finger lifts, so the
        // expected value is the mode flag itself.
        EXPECT_EQ(On(down), onRelease);
        Touch().Up(0, At(300, 0));
        Frame();
        EXPECT_TRUE(On(up));
        EXPECT_FALSE(On(down));
        // The next pass puts its item at the same spot, so this one has to go at once or both
        // would lie under the touch.
        DestroyObjectImmediate(Native(item));
    }
}

TEST_F(UIKitControlsTest, HoverItemRaisesOnlyOnChanges)
{
    Ref<sk2dUIItem> item = NewItem("H", 0, 0);
    item->isHoverEnabled = true;
    Ref<VE::GameObject> out = State("out", item), over = State("over", item);
    Ref<sk2dUIHoverItem> h = Add<sk2dUIHoverItem>(Native(item));
    h->set_enabled(false);
    h->uiItem = item;
    h->outStateGO = out;
    h->overStateGO = over;
    h->set_SendMessageTarget(Script(m_Probe));
    h->SendMessageOnToggleHoverMethodName = Name("OnControl");
    h->set_enabled(true);
    Frame();
    EXPECT_TRUE(On(out));
    EXPECT_FALSE(On(over));
    Seen().clear();
    item->HoverOver(nullptr);
    // Called on the control and not on the item, so the item adds no second entry and any extra
    // message would have to come from the control.
    h->HoverOver(); // a repeated hover over changes nothing
    EXPECT_TRUE(On(over));
    EXPECT_FALSE(On(out));
    // The order matters too: the item logs its hover first, then the control it notifies sends its
    // message.
    EXPECT_EQ(Seen(), (Lines{"H:over", "msg sk2dUIHoverItem"}));
    item->HoverOut(nullptr);
    EXPECT_TRUE(On(out));
}

// Three 100 x 100 toggle buttons in a group, a probe for the group's message.
struct Group
{
    // The two lists are filled in step, so onStates[i] is the on object of buttons[i].
    objrt::RootedVector<Ref<sk2dUIToggleButton>> buttons;
    objrt::RootedVector<Ref<VE::GameObject>> onStates;
    Ref<sk2dUIToggleButtonGroup> group;
    // Counted by a handler that holds the struct by reference, so the struct has to live as long
    // as the group can raise events.
    int changes = 0;
};

TEST_F(UIKitControlsTest, AToggleGroupKeepsOneButtonOn)
{
    Group g;
    const char* names[3] = {"T0", "T1", "T2"};
    auto array = sk2dUIToggleButtonGroup::Buttons::New(3);
    for (int i = 0; i < 3; ++i)
    {
        // The centres fall at -150, 0 and 150. At 100 wide the buttons leave gaps of 50, so a tap
        // at x = 150 lands on T2 alone.
        Ref<sk2dUIItem> item = NewItem(names[i], -150.0f + 150.0f * static_cast<float>(i), 0);
        Ref<sk2dUIToggleButton> b = Add<sk2dUIToggleButton>(Native(item));
        b->set_enabled(false);
        b->uiItem = item;
        b->onStateGO = State("on", item);
        b->offStateGO = State("off", item);
        b->set_SendMessageTarget(Script(m_Probe));
        b->SendMessageOnToggleMethodName = Name("OnControl");
        b->set_enabled(true);
        (*array)[i] = b;
        g.buttons.push_back(b);
        g.onStates.push_back(b->onStateGO);
    }
    ::GameObject* holder = NewObject("Group");
    g.group = Add<sk2dUIToggleButtonGroup>(holder); // Awake with no buttons: nothing selected
    EXPECT_EQ(g.group->get_SelectedIndex(), -1);
    g.group->sendMessageTarget = Script(m_Probe);
    g.group->SendMessageOnChangeMethodName = Name("OnControl");
    g.group->add_OnChange(objrt::NewDelegate<sk2dUIToggleButtonGroup::ChangeHandler>(
        [&g](Ref<sk2dUIToggleButtonGroup>) { ++g.changes; }));
    // The field is written directly while the group has no buttons to select. Adding the buttons
    // then applies the index, which turns T0 on and counts as the first change.
    g.group->selectedIndex = 0;
    g.group->AddNewToggleButtons(array);
    EXPECT_EQ(g.changes, 1);
    Frame();
    auto onMask = [&g]() {
        std::string s;
        // One digit for each button with T0 first, so "001" means that only T2 is on.
        for (auto& b : g.buttons)
            s += b->get_IsOn() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(onMask(), "100");
    // The mask reads the buttons' flags; these two lines check that the displayed objects follow
    // them.
    EXPECT_TRUE(g.onStates[0]->get_activeSelf());
    EXPECT_FALSE(g.onStates[1]->get_activeSelf());

    struct Case
    {
        int write, reads;
        const char* mask;
        // A running total since the group was set up, not the changes made by this one case.
        int changes;
    };
    // The cases build on each other. Writing 2 raises the total from 1 to 2 and repeating it adds
    // nothing. 5 lies outside 0 to 2, so it reads back as -1, turns every button off and counts
    // once; -1 is then no change, and 1 makes it 4.
    for (const Case& k : {Case{2, 2, "001", 2}, Case{2, 2, "001", 2}, Case{5, -1, "000", 3}, Case{-1, -1, "000", 3},
                          Case{1, 1, "010", 4}})
    {
        SCOPED_TRACE(k.write);
        g.group->set_SelectedIndex(k.write);
        EXPECT_EQ(g.group->get_SelectedIndex(), k.reads);
        EXPECT_EQ(onMask(), k.mask);
        EXPECT_EQ(g.changes, k.changes);
    }

    // The user's clicks: another button selects it (the group hears its toggle
    // event before the button sends its own message); the selected one ignores clicks.
    Seen().clear();
    // The last case left T1 selected, so this tap moves the selection from 1 to 2 and brings the
    // total to 5.
    Tap(150, 0);
    EXPECT_EQ(onMask(), "001");
    EXPECT_EQ(g.group->get_SelectedIndex(), 2);
    EXPECT_EQ(g.changes, 5);
    Lines msgs;
    // Finding the prefix at position 0 keeps the probe's messages and drops what the items logged
    // about the touch itself.
    for (const std::string& l : Seen())
        if (l.rfind("msg ", 0) == 0)
            msgs.push_back(l);
    // Two buttons change state but one button message arrives: T1 is switched off by the group,
    // which is a write from code and sends none.
    EXPECT_EQ(msgs, (Lines{"msg sk2dUIToggleButtonGroup", "msg sk2dUIToggleButton"}));
    Tap(150, 0);
    EXPECT_EQ(onMask(), "001");
    EXPECT_EQ(g.changes, 5);

    // Code writes send no message; an off button as the selection does nothing.
    Seen().clear();
    // T2 was the selected button, so the group now has no button on, yet it reports no change. T0
    // is off as well, which makes it the off button for the selection write that follows.
    g.buttons[2]->set_IsOn(false);
    EXPECT_EQ(onMask(), "000");
    EXPECT_EQ(g.changes, 5);
    g.group->set_SelectedToggleButton(g.buttons[0]);
    EXPECT_EQ(g.changes, 5);
    EXPECT_EQ(Seen(), Lines{});
}

TEST_F(UIKitControlsTest, AToggleButtonOnPressFlipsOnDownOnly)
{
    Ref<sk2dUIItem> item = NewItem("T", 0, 0);
    Ref<sk2dUIToggleButton> b = Add<sk2dUIToggleButton>(Native(item));
    b->set_enabled(false);
    b->uiItem = item;
    b->activateOnPress = true;
    b->set_enabled(true);
    Frame();
    // The button starts on without being told to, so the one expected flip is from on to off. If
    // this did not hold, the checks below would prove nothing.
    ASSERT_TRUE(b->get_IsOn());
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_FALSE(b->get_IsOn());
    Touch().Up(0, At(0, 0));
    Frame();
    // Still off: a second flip on release would have turned it back on.
    EXPECT_FALSE(b->get_IsOn());
}

// Clicks and writes treat the ends differently: a click past the last state wraps to the first,
// while a written index is clamped to the range.
TEST_F(UIKitControlsTest, AMultiStateButtonCyclesAndClampsItsIndex)
{
    Ref<sk2dUIItem> item = NewItem("M", 0, 0);
    Ref<sk2dUIMultiStateToggleButton> m = Add<sk2dUIMultiStateToggleButton>(Native(item));
    m->set_enabled(false);
    m->uiItem = item;
    m->states = sk2dUIMultiStateToggleButton::States::New(3);
    const char* names[3] = {"s0", "s1", "s2"};
    for (int i = 0; i < 3; ++i)
        (*m->states)[i] = State(names[i], item);
    m->set_SendMessageTarget(Script(m_Probe));
    m->SendMessageOnStateToggleMethodName = Name("OnControl");
    m->set_enabled(true);
    int raised = 0;
    m->add_OnStateToggle(objrt::NewDelegate<sk2dUIMultiStateToggleButton::StateHandler>(
        [&raised](Ref<sk2dUIMultiStateToggleButton>) { ++raised; }));
    Frame();
    auto shown = [&m]() {
        std::string s;
        // One digit for each state object, so the string also shows when two states are active at
        // once or none is.
        for (int i = 0; i < 3; ++i)
            s += (*m->states)[i]->get_activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "100");
    std::vector<int> seen;
    // Four taps on three states go once past the end: from 0 to 1, 2, back to 0, and then 1.
    for (int k = 0; k < 4; ++k)
    {
        Tap(0, 0);
        seen.push_back(m->get_Index());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(raised, 4);
    struct Case
    {
        int write, reads, raised;
    };
    // The index is 1 and the total 4 on entry. 7 is clamped to 2 and raises the fifth event, 2
    // again raises none, and -3 is clamped to 0 for the sixth.
    for (const Case& k : {Case{7, 2, 5}, Case{2, 2, 5}, Case{-3, 0, 6}})
    {
        SCOPED_TRACE(k.write);
        m->set_Index(k.write);
        EXPECT_EQ(m->get_Index(), k.reads);
        EXPECT_EQ(raised, k.raised);
    }
    EXPECT_EQ(shown(), "100");
    // No states: every index is 0 and a click never fails.
    m->states = sk2dUIMultiStateToggleButton::States::New(0);
    // The array is empty but not null, so there is no last index to clamp to and no next state for
    // the click to reach.
    m->set_Index(4);
    EXPECT_EQ(m->get_Index(), 0);
    Tap(0, 0);
    EXPECT_EQ(m->get_Index(), 0);
}

// Adds a tween on a single item and a way to time it by the kit's own clock, so the tests do not
// depend on how many frames a tween takes.
class UIKitTweenTest : public UIKitControlsTest
{
protected:
    Ref<sk2dUITweenItem> NewTween(float duration, bool held)
    {
        // Each call replaces m_Item, which Scale reads. A test that makes a second tween has to
        // destroy the first item before this call.
        m_Item = NewItem("W", 0, 0);
        Ref<sk2dUITweenItem> t = Add<sk2dUITweenItem>(Native(m_Item));
        t->set_enabled(false);
        t->uiItem = m_Item;
        t->tweenDuration = duration;
        t->canButtonBeHeldDown = held;
        t->set_enabled(true);
        Frame();
        return t;
    }
    float Scale() { return m_Item->get_transform()->get_localScale().x; }
    // Frames until the scale reads `want`, at most `limit`, with the kit time they took.
    float KitTimeUntil(float want, int limit = 60)
    {
        float elapsed = 0;
        // The frame limit keeps a stuck tween from hanging the test; the check after the loop then
        // reports the wrong scale. If the scale already fits, no frame runs and the result is 0.
        for (int i = 0; i < limit && std::fabs(Scale() - want) > 1e-6f; ++i)
        {
            Frame();
            // Read after the frame, so the sum holds the time of the frames that ran here and
            // nothing from before the call.
            elapsed += sk2dUITime::get_deltaTime();
        }
        EXPECT_NEAR(Scale(), want, 1e-6f);
        return elapsed;
    }
    Ref<sk2dUIItem> m_Item;
};

TEST_F(UIKitTweenTest, AZeroDurationJumpsBothWays)
{
    // NaN is neither above nor below zero, so ordered comparisons with it are false. It is
    // expected to act like zero and reach the full scale change in one frame.
    for (float duration : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(duration);
        NewTween(duration, true);
        Touch().Down(0, At(0, 0));
        Frame();
        EXPECT_FLOAT_EQ(Scale(), 0.9f);
        Touch().Up(0, At(0, 0));
        Frame();
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        DestroyObjectImmediate(Native(m_Item));
    }
}

TEST_F(UIKitTweenTest, HeldTweenShrinksAndAReleaseHalfWayTurnsBack)
{
    NewTween(0.1f, true);
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 1.0f); // the first frame shows the starting scale
    const float down = KitTimeUntil(0.9f);
    // The small margin below 0.1 allows for rounding in the summed frame times, and the 0.05 above
    // it for the last frame running past the end.
    EXPECT_GE(down, 0.1f - 1e-4f);
    EXPECT_LT(down, 0.1f + 0.05f);
    // Extra frames after the end show that a held tween stays down and does not start back by
    // itself.
    Frame(5);
    EXPECT_FLOAT_EQ(Scale(), 0.9f); // held
    Touch().Up(0, At(0, 0));
    Frame();
    KitTimeUntil(1.0f);

    // A release half-way: the running tween turns toward the rest scale and ends
    // at the old end time.
    Touch().Down(0, At(0, 0));
    Frame();
    float elapsed = 0;
    // Stops at the first frame that reaches half of the 0.1 duration, which leaves the scale
    // strictly between 1.0 and 0.9.
    while (elapsed < 0.05f)
    {
        Frame();
        elapsed += sk2dUITime::get_deltaTime();
    }
    const float halfWay = Scale();
    EXPECT_LT(halfWay, 1.0f);
    EXPECT_GT(halfWay, 0.9f);
    Touch().Up(0, At(0, 0));
    Frame();
    elapsed += sk2dUITime::get_deltaTime();
    // Equality is allowed because the scale may stand still in the frame of the release, but it
    // must not shrink further.
    EXPECT_GE(Scale(), halfWay);
    elapsed += KitTimeUntil(1.0f);
    // This tells a turned tween from a restarted one. A fresh 0.1 begun after at least 0.05 would
    // bring the sum to 0.15 or more and fail.
    EXPECT_LT(elapsed, 0.1f + 0.05f);
}

TEST_F(UIKitTweenTest, AnUnheldTweenDipsAndComesBackWhileTheGameIsPaused)
{
    // With game time stopped, a tween that ran on it would never move and KitTimeUntil would use
    // up its frames. Passing shows that the tween follows the kit's time.
    GetTimeManager()->SetTimeScale(0.0f);
    NewTween(0.1f, false);
    Touch().Down(0, At(0, 0));
    Frame();
    const float down = KitTimeUntil(0.9f);
    EXPECT_GE(down, 0.1f - 1e-4f);
    // Not held: it grows back with the finger still down.
    const float up = KitTimeUntil(1.0f);
    // The way back takes a full duration of its own, so the whole dip lasts about 0.2 and not 0.1.
    EXPECT_GE(up, 0.1f - 1e-4f);
    // The item still counts as pressed, so the growth cannot have come from a release.
    EXPECT_TRUE(m_Item->get_IsPressed());
}

TEST_F(UIKitControlsTest, ADragKeepsTheGrabbedPointAndDepthUntilLiftedOrDisabled)
{
    Ref<sk2dUIItem> item = NewItem("D", 0, 0, 5);
    Ref<sk2dUIDragItem> d = Add<sk2dUIDragItem>(Native(item));
    d->set_enabled(false);
    d->uiItem = item;
    d->set_enabled(true);
    Frame();
    auto pos = [&item]() { return item->get_transform()->get_position(); };
    Touch().Down(0, At(30, -20)); // off-centre
    Frame();
    // The press alone must not pull the item's centre to the finger.
    EXPECT_NEAR(pos().x, 0, 1e-3f);
    Touch().Move(0, At(130, 80));
    Frame();
    // The grab at (30, -20) fixes an offset of (-30, 20) from finger to item, so a finger at (130,
    // 80) puts the item at (100, 100).
    EXPECT_NEAR(pos().x, 100, 1e-3f);
    EXPECT_NEAR(pos().y, 100, 1e-3f);
    EXPECT_FLOAT_EQ(pos().z, 5);
    // Off the collider the drag goes on (the item's up is not listened to).
    Touch().Move(0, At(300, 80));
    Frame();
    // The first offset still holds: 300 - 30 = 270.
    EXPECT_NEAR(pos().x, 270, 1e-3f);
    Touch().Up(0, At(300, 80));
    Frame();
    // A new press takes a new offset. The item stands at (270, 100), so grabbing it at (280, 90)
    // gives (-10, 10), and the move to (200, 0) ends at (190, 10).
    Touch().Down(0, At(280, 90));
    Frame();
    Touch().Move(0, At(200, 0));
    Frame();
    EXPECT_NEAR(pos().x, 190, 1e-3f);
    EXPECT_NEAR(pos().y, 10, 1e-3f);
    d->set_enabled(false); // mid-drag: the frame update stops
    Touch().Move(0, At(0, 0));
    Frame();
    // Had the drag gone on, the finger at x = 0 would have moved the item to -10.
    EXPECT_NEAR(pos().x, 190, 1e-3f);
}
} // namespace

namespace
{
using game::sk2dUIProgressBar;

// A collection of one 32-texel square at 100 texels a unit.
Ref<game::sk2dSpriteCollectionData> SquareCollection(const Ref<VE::GameObject>& holder)
{
    using V3 = VE::Vector3;
    Ref<game::sk2dSpriteCollectionData> c = holder->AddComponent<game::sk2dSpriteCollectionData>();
    Ref<game::sk2dSpriteDefinition> d = objrt::New<game::sk2dSpriteDefinition>();
    d->name = System::String::NewUtf8("square");
    d->positions = objrt::Array<V3>::New(4);
    d->uvs = objrt::Array<VE::Vector2>::New(4);
    // 32 texels at 0.01 make a side of 0.32, so the corners lie 0.16 from the centre. The texture
    // coordinates below use the same corner order, and both lists have to change together.
    const V3 p[4] = {{-0.16f, -0.16f, 0}, {0.16f, -0.16f, 0}, {-0.16f, 0.16f, 0}, {0.16f, 0.16f, 0}};
    const VE::Vector2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k)
    {
        (*d->positions)[k] = p[k];
        (*d->uvs)[k] = uv[k];
    }
    d->boundsData = objrt::Array<V3>::New(2);
    (*d->boundsData)[1] = V3(0.32f, 0.32f, 0);
    d->untrimmedBoundsData = objrt::Array<V3>::New(2);
    (*d->untrimmedBoundsData)[1] = V3(0.32f, 0.32f, 0);
    // The size of one texel in units. The sliced bar's expected widths further down rest on it, as
    // its border width is divided by this value.
    d->texelSize = VE::Vector2(0.01f, 0.01f);
    c->spriteDefinitions = objrt::Array<Ref<game::sk2dSpriteDefinition>>::New(1);
    (*c->spriteDefinitions)[0] = d;
    return c;
}

TEST_F(UIKitControlsTest, TheProgressBarShowsItsValueOnTheFirstBarThatIsSet)
{
    Ref<VE::GameObject> holder = Script(NewObject("Sheet"));
    Ref<game::sk2dSpriteCollectionData> sheet = SquareCollection(holder);

    // A clipped bar and a scaled bar both set: only the clipped one changes.
    Ref<VE::GameObject> clippedObject = Script(NewObject("Clipped"));
    Ref<game::sk2dClippedSprite> clipped =
        game::sk2dBaseSprite::AddComponent<game::sk2dClippedSprite>(clippedObject, sheet, 0);
    Ref<VE::GameObject> scaledObject = Script(NewObject("Scaled"));
    Ref<sk2dUIProgressBar> both = Add<sk2dUIProgressBar>(NewObject("Both"));
    both->clippedSpriteBar = clipped;
    both->scalableBar = scaledObject->get_transform();
    Frame();
    both->set_Value(0.25f);
    EXPECT_FLOAT_EQ(clipped->get_clipTopRight().x, 0.25f);
    // Only the x of the clip follows the value; the y stays at 1, so the bar keeps its full
    // height.
    EXPECT_FLOAT_EQ(clipped->get_clipTopRight().y, 1.0f);
    // The scaled bar is set as well, but its scale stays at 1 because the clipped bar is served
    // first.
    EXPECT_FLOAT_EQ(scaledObject->get_transform()->get_localScale().x, 1.0f);

    // A sliced bar 60 x 20 with borders of 0.2 on each side: at 0 just its two
    // borders (0.32 x 0.4 / 0.01 = 12.8 units), at 1 its first width, midway at 0.5.
    Ref<VE::GameObject> slicedObject = Script(NewObject("Sliced"));
    Ref<game::sk2dSlicedSprite> sliced =
        game::sk2dBaseSprite::AddComponent<game::sk2dSlicedSprite>(slicedObject, sheet, 0);
    // Borders are fractions of the sprite: 0.2 of 0.32 is 0.064, or 6.4 after dividing by the
    // texel size, and the two sides add up to 12.8.
    sliced->borderLeft = sliced->borderRight = 0.2f;
    sliced->set_dimensions(VE::Vector2(60, 20));
    Ref<sk2dUIProgressBar> bar = Add<sk2dUIProgressBar>(NewObject("Bar"));
    bar->slicedSpriteBar = sliced;
    Frame();
    struct Case
    {
        float value, width;
    };
    // 0 comes before 1 on purpose: once the bar has shrunk to 12.8, getting back to 60 shows that
    // it remembers its first width. At 0.5 the width is 12.8 + (60 - 12.8) x 0.5 = 36.4.
    for (const Case& k : {Case{0, 12.8f}, Case{1, 60}, Case{0.5f, 36.4f}})
    {
        SCOPED_TRACE(k.value);
        bar->set_Value(k.value);
        EXPECT_NEAR(sliced->get_dimensions().x, k.width, 1e-3f);
        EXPECT_FLOAT_EQ(sliced->get_dimensions().y, 20);
    }
}
} // namespace

namespace
{
TEST_F(UIKitControlsTest, ADragWithoutACameraForItsObjectLogsAndStays)
{
    // The control's object is on a layer no UI camera draws; its item (a child) is seen.
    ::GameObject* holder = NewObject("Unseen");
    Script(holder)->set_layer(31);
    // Clears bit 31 alone, so the camera skips the holder's layer but still draws the others, and
    // the grip can still be pressed.
    m_UICamera->get_HostCamera()->set_cullingMask(~(1 << 31));
    Ref<sk2dUIItem> item = NewItem("Grip", 0, 0, 0, holder);
    // The control sits on the holder and not on the item. Presses arrive through the item, while
    // the camera is looked up for the holder, whose name is the one in the expected message.
    Ref<sk2dUIDragItem> d = Add<sk2dUIDragItem>(holder);
    d->set_enabled(false);
    d->uiItem = item;
    d->set_enabled(true);
    Frame();
    vanta::test::LogCapture log;
    Touch().Down(0, At(10, 10));
    Frame();
    Touch().Move(0, At(200, 100));
    Frame();
    // The log has to name the object, and the line below makes sure the missing camera is met by a
    // message and not by an exception.
    EXPECT_NE(Logged(log).find("Unable to find UI camera for Unseen"), std::string::npos) << Logged(log);
    EXPECT_EQ(Logged(log).find("Exception"), std::string::npos) << Logged(log);
    const VE::Vector3 at = Script(holder)->get_transform()->get_position();
    // The finger moved by 190 and 90 after the press, so a drag that still ran would show up
    // clearly here.
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.y, 0);
}
} // namespace
