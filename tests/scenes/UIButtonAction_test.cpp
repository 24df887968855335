// The scene's button action under a finger through the event camera: a click without
// a method name still raises the static event, the message reaches the target first
// and then every object below it, and a highlighted button that is enabled again
// replays the hover of the current highlight.
#include "game/ui/UIButtonAction.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include <string>
#include <vector>

namespace
{
using namespace widget_events_test;
using game::UIButtonAction;

class UIButtonActionTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        EventCamera("camera");
        m_Button = Widget("Button", 0, 0);
        m_Target = Widget("Target", 300, 300);
        m_Action = Add<UIButtonAction>(Native(m_Button->get_gameObject()));
        int* raised = &m_Raised;
        m_OnClicked = objrt::NewDelegate<UlviAction>([raised](Ref<objrt::Array<Ref<System::Object>>>) { ++*raised; });
        UIButtonAction::add_OnButtonClicked(m_OnClicked);
        // A second past the start, so that the first tap is no double click.
        Frame(60);
    }
    void TearDown() override
    {
        UIButtonAction::remove_OnButtonClicked(m_OnClicked);
        WidgetEventsTest::TearDown();
    }

    Ref<NotificationProbe> m_Button, m_Target;
    Ref<UIButtonAction> m_Action;
    Ref<UlviAction> m_OnClicked;
    int m_Raised = 0;
};

TEST_F(UIButtonActionTest, AClickWithoutAMethodNameStillRaisesTheEvent)
{
    EXPECT_EQ(Tap(At(0, 0)),
              (Lines{"Button:OnPress true", "Button:OnPress false", "Button:OnSelect true", "Button:OnClick"}));
    EXPECT_EQ(m_Raised, 1);
    m_Action->m_functionName = System::String::NewUtf8("");
    Tap(At(0, 0));
    EXPECT_EQ(m_Raised, 2);
}

TEST_F(UIButtonActionTest, WithChildrenTheTargetHearsFirstThenEveryObjectBelowIt)
{
    ::GameObject* target = Native(m_Target->get_gameObject());
    ::GameObject* a = NewObject("A", target);
    Add<NotificationProbe>(a);
    Add<NotificationProbe>(NewObject("A1", a));
    Add<NotificationProbe>(NewObject("B", target));
    m_Action->m_target = m_Target->get_gameObject();
    m_Action->m_functionName = System::String::NewUtf8("OnButtonMessage");
    m_Action->m_includeChildren = true;
    m_Action->m_trigger = UIButtonAction::Trigger::OnRelease;
    EXPECT_EQ(Tap(At(0, 0)),
              (Lines{"Button:OnPress true", "Button:OnPress false", "Target:OnButtonMessage Button",
                     "A:OnButtonMessage Button", "A1:OnButtonMessage Button", "B:OnButtonMessage Button",
                     "Button:OnSelect true", "Button:OnClick"}));
    EXPECT_EQ(m_Raised, 1) << "one event for the send, whatever the receivers";
}

TEST_F(UIButtonActionTest, AHighlightedButtonEnabledAgainReplaysTheHover)
{
    m_Action->m_trigger = UIButtonAction::Trigger::OnMouseOut;
    m_Action->m_highlighted = true;
    Frame();
    // Nothing is highlighted now: enabling the action again sends the hover's end.
    m_Action->set_enabled(false);
    m_Action->set_enabled(true);
    EXPECT_EQ(m_Raised, 1);
    EXPECT_FALSE(m_Action->m_highlighted);
    m_Action->set_enabled(false);
    m_Action->set_enabled(true);
    EXPECT_EQ(m_Raised, 1) << "no longer highlighted, no replay";
}
} // namespace
