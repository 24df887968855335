// The event camera's notifications turned into game calls, in a running player loop:
// the event listener's delegates, forwarding of chosen notifications to another object,
// and button messages with their half-second guard on game time.
#include "game/widgets/UIEventListener.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include "objrt/string.h"

namespace
{
using namespace widget_events_test;
using game::UIButtonMessage;
using game::UIEventListener;
using game::UIForwardEvents;

// Gives "none" for a null object, so a delegate called without its object leaves a readable line
// and does not read a name through null.
std::string NameOf(const Ref<VE::GameObject>& go)
{
    return go ? objrt::ToUtf8(go->get_name()) : std::string("none");
}

class EventDelegatesTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        EventCamera("camera");
        m_A = Widget("A", 0, 0);
        m_B = Widget("B", 100, 0);
        // The touches of these tests stay on y 0 between x 0 and 60, far from C, so a line from C
        // can come only from a forwarded notification or a button message.
        m_C = Widget("C", -250, 300);
        Frame(60);
        Seen().clear();
    }
    Ref<NotificationProbe> m_A;
    Ref<NotificationProbe> m_B;
    Ref<NotificationProbe> m_C;
};

TEST_F(EventDelegatesTest, TheListenerOfAnObjectIsMadeOnce)
{
    Ref<UIEventListener> listener = UIEventListener::Get(m_A->get_gameObject());
    ASSERT_TRUE(listener);
    EXPECT_EQ(UIEventListener::Get(m_A->get_gameObject()), listener);
    // The count rules out a second listener on the object, which would be notified alongside the
    // first.
    EXPECT_EQ(m_A->get_gameObject()->GetComponents<UIEventListener>()->Length(), 1);
    // Without delegates it ignores every notification; the probe beside it still hears them.
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnSelect true", "A:OnClick"}));
}

TEST_F(EventDelegatesTest, TheListenersDelegatesGetTheirObjectFirstInSubscriptionOrder)
{
    Ref<UIEventListener> a = UIEventListener::Get(m_A->get_gameObject());
    // The delegates write to the same list as the probes, so one comparison checks both what was
    // called and in which order. A's probe was added before its listener, and its line comes first
    // for each notification.
    a->onPress = objrt::NewDelegate<UIEventListener::BoolDelegate>([](Ref<VE::GameObject> go, bool state) {
        Seen().push_back("press " + NameOf(go) + (state ? " true" : " false"));
    });
    a->onClick = objrt::NewDelegate<UIEventListener::VoidDelegate>(
        [](Ref<VE::GameObject> go) { Seen().push_back("click 1 " + NameOf(go)); });
    // Combine keeps the first delegate and appends the second; a plain assignment would replace
    // "click 1" and leave only "click 2".
    a->onClick = objrt::Combine(a->onClick, objrt::NewDelegate<UIEventListener::VoidDelegate>([](Ref<VE::GameObject> go) {
                                    Seen().push_back("click 2 " + NameOf(go));
                                }));
    a->onDrag = objrt::NewDelegate<UIEventListener::VectorDelegate>([](Ref<VE::GameObject> go, VE::Vector2 delta) {
        Seen().push_back("drag " + NameOf(go) + " " + std::to_string(static_cast<int>(delta.x)));
    });
    Ref<UIEventListener> b = UIEventListener::Get(m_B->get_gameObject());
    b->onDrop = objrt::NewDelegate<UIEventListener::ObjectDelegate>([](Ref<VE::GameObject> go, Ref<VE::GameObject> dropped) {
        Seen().push_back("drop " + NameOf(go) + " " + NameOf(dropped));
    });
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "press A true", "A:OnPress false", "press A false",
                                    "A:OnSelect true", "A:OnClick", "click 1 A", "click 2 A"}));
    // A drag from A dropped on B: B's listener hears B, then the dragged A.
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Move(0, At(60, 0));
    Frame();
    // Drops the lines of the press and the drag, so that the comparison below holds the release
    // alone.
    Seen().clear();
    Touch().Up(0, At(60, 0));
    Frame();
    // A hears its release before B hears the drop. There is no select or click for A, because the
    // finger was lifted over B.
    EXPECT_EQ(Seen(), (Lines{"A:OnPress false", "press A false", "B:OnDrop A", "drop B A"}));
}

TEST_F(EventDelegatesTest, ForwardingPassesOnlyTheFlaggedNotifications)
{
    Ref<UIForwardEvents> forward = Add<UIForwardEvents>(Native(m_A->get_gameObject()));
    forward->target = m_C->get_gameObject();
    forward->onClick = true;
    forward->onSelect = true;
    // OnPress is not flagged and so stays with A. Each flagged notification reaches A's own probe
    // first and C right after it, before the next one starts.
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnSelect true", "C:OnSelect true",
                                    "A:OnClick", "C:OnClick"}));
    // Drags stay with A while onDrag is off.
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Move(0, At(45, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnDrag 45,0"}));
    // The flag is read at each notification, so switching it on in the middle of a drag works from
    // the next move: from x 45 back to 40 both objects get -5.
    forward->onDrag = true;
    Touch().Move(0, At(40, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnDrag -5,0", "C:OnDrag -5,0"}));
    Touch().Up(0, At(40, 0));
    Frame();
    // Without a target nothing is passed on.
    forward->target = nullptr;
    // The flags are still on, so only the missing target stops the forwarding. OnSelect is absent
    // because A is still selected from the first tap.
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"A:OnPress true", "A:OnPress false", "A:OnClick"}));
}

TEST_F(EventDelegatesTest, AButtonMessageDropsAClickThatFollowsTheLastOneWithinHalfASecond)
{
    ::GameObject* a = Native(m_A->get_gameObject());
    Ref<UIButtonMessage> message = Add<UIButtonMessage>(a);
    message->target = m_C->get_gameObject();
    message->functionName = System::String::NewUtf8("OnButtonMessage");
    // Counts the messages that C got with A as the sender. Each Tap starts the list afresh, so
    // after a tap the count covers that tap alone.
    auto sent = [&] {
        int n = 0;
        for (const std::string& line : Seen())
            n += line == "C:OnButtonMessage A";
        return n;
    };
    Tap(At(0, 0));
    EXPECT_EQ(sent(), 1);
    // A tap takes two frames, down and up, so at 60 frames a second the releases are 22 + 2 = 24
    // frames apart, inside the half second.
    Frame(22); // the next release comes 0.4 s after the last
    Tap(At(0, 0));
    EXPECT_EQ(sent(), 0);
    // Another 10 + 2 frames make 36 since the message that went out. Had the dropped click
    // restarted the guard, this one, 0.2 s after it, would be dropped too.
    Frame(10); // 0.6 s after the last one sent: the dropped click did not count
    Tap(At(0, 0));
    EXPECT_EQ(sent(), 1);
    // Without the guard every click goes out.
    message->allowDoubleClick = false;
    // Only two frames after the last message, which the guard would have stopped.
    Tap(At(0, 0));
    EXPECT_EQ(sent(), 1);
    // On release: once per tap, at the release.
    message->trigger = UIButtonMessage::Trigger::OnRelease;
    Seen().clear();
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_EQ(sent(), 0);
    Touch().Up(0, At(0, 0));
    Frame();
    // The release and the click arrive in the same frame, yet the count is 1: only the
    // notification chosen by the trigger sends the message.
    EXPECT_EQ(sent(), 1);
}

TEST_F(EventDelegatesTest, AButtonMessageWithChildrenReachesTheTargetFirstThenItsActiveDescendants)
{
    ::GameObject* root = Native(m_C->get_gameObject());
    ::GameObject* child = NewObject("C1", root);
    // The tree is C with the children C1, C3 and C4, and C2 below C1. The expected order is depth
    // first: C2 comes before C3, although C3 is nearer to the root.
    Add<NotificationProbe>(child);
    Add<NotificationProbe>(NewObject("C2", child));
    Add<NotificationProbe>(NewObject("C3", root));
    ::GameObject* inactive = NewObject("C4", root);
    Add<NotificationProbe>(inactive);
    // C4 has a probe like the others, so its absence from the list is due to its being inactive
    // and not to a lack of a receiver.
    inactive->SetActive(0);
    Ref<UIButtonMessage> message = Add<UIButtonMessage>(Native(m_A->get_gameObject()));
    message->target = m_C->get_gameObject();
    message->functionName = System::String::NewUtf8("OnButtonMessage");
    message->includeChildren = true;
    message->trigger = UIButtonMessage::Trigger::OnPress;
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"A:OnPress true", "C:OnButtonMessage A", "C1:OnButtonMessage A",
                                  "C2:OnButtonMessage A", "C3:OnButtonMessage A"}));
    // Lifts the finger after the comparison, so that the test does not end with a touch still
    // held.
    Touch().Up(0, At(0, 0));
    Frame();
}
} // namespace
