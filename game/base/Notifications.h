#pragma once
// The local-notification scheduler of the platform, as the service host holds it.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
class NotificationHandler : public System::Object
{
    OBJRT_CLASS(NotificationHandler, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    // Schedules the pending local notifications again (on pause and quit).
    virtual void ReschedAllLocalNotifications() {}
};

// The phone's scheduler. It has no notifications to schedule yet.
class IOSNotification : public NotificationHandler
{
    OBJRT_CLASS(IOSNotification, NotificationHandler)

public:
    void ctor() { NotificationHandler::ctor(); }
    void ReschedAllLocalNotifications() override {}
};
}
