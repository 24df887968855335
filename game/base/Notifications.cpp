#include "game/base/Notifications.h"

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::NotificationHandler, "UlviBase", "NotificationHandler")
{
    using T = UlviBase::NotificationHandler;
    c.Abstract();
    c.Ctor(&T::ctor);
    c.Method("ReschedAllLocalNotifications", &T::ReschedAllLocalNotifications, Public | Virtual);
}

OBJRT_REGISTER(UlviBase::IOSNotification, "UlviBase", "IOSNotification")
{
    using T = UlviBase::IOSNotification;
    c.Ctor(&T::ctor);
    c.Method("ReschedAllLocalNotifications", &T::ReschedAllLocalNotifications, Public | Virtual);
}
