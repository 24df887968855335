/*
 * Turns notifications that reach a probe into lines of the shared Seen() list, written as
 * name:notification, and registers the handlers by name with the script runtime. OnDrag also
 * writes to the current touch, so a test can steer the click that follows the drag.
 */
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include "objrt/string.h"

#include <cstdio>

namespace widget_events_test
{
void NotificationProbe::Record(const std::string& what)
{
    Seen().push_back(objrt::ToUtf8(get_name()) + ":" + what);
}

void NotificationProbe::OnDrag(VE::Vector2 delta)
{
    // Two %g values take at most 12 characters each, as in -1.17549e-38, so the longest text needs
    // 33 bytes with its terminator.
    char text[64];
    std::snprintf(text, sizeof text, "OnDrag %g,%g", delta.x, delta.y);
    Record(text);
    Ref<game::UICamera::MouseOrTouch> touch = game::UICamera::S().currentTouch;
    // Any other mode leaves the touch's click setting as it was.
    if (dragMode == 1)
        touch->clickNotification = game::UICamera::ClickNotification::BasedOnDelta;
    else if (dragMode == 2)
        touch->clickNotification = game::UICamera::ClickNotification::None;
}

void NotificationProbe::OnDrop(Ref<VE::GameObject> dropped)
{
    Record("OnDrop " + (dropped ? objrt::ToUtf8(dropped->get_name()) : std::string("none")));
}

void NotificationProbe::OnButtonMessage(Ref<VE::GameObject> sender)
{
    Record("OnButtonMessage " + (sender ? objrt::ToUtf8(sender->get_name()) : std::string("none")));
}
} // namespace widget_events_test

using namespace objrt::attrs;

OBJRT_REGISTER(widget_events_test::NotificationProbe, "WidgetEventsTests", "NotificationProbe")
{
    using T = widget_events_test::NotificationProbe;
    c.Field("dragMode", &T::dragMode, Public);
    c.Ctor(&T::ctor);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnDrop", &T::OnDrop, Private);
    c.Method("OnButtonMessage", &T::OnButtonMessage, Private);
}
