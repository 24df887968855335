#pragma once
// Local notifications: on every pause and quit the pending set is replaced by one
// that tells the player that energy is full again (when it is not full now, timed
// for when it will be) and three that invite the player back after one, seven and
// thirty days, with texts chosen at random among localized variants. Nothing is
// scheduled when the player switched notifications off.
#include "System/DateTime.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class ELANNotification;
}

namespace UlviBase
{
enum class NotificationType : int32_t
{
    DEFAULT = 0,
    ENERGY = 1,
    ONE_DAY = 2,
    SEVEN_DAY = 3,
    MONTH = 4,
    MAX = 5,
};

class NotificationHandler : public System::Object
{
    OBJRT_CLASS(NotificationHandler, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    virtual void DebugReusableNotification(objrt::Ref<System::String>, System::DateTime) {}
    // Logs "Scheduling notification {0} at {1} : {2}".
    virtual void ScheduleLocalNotification(NotificationType type, objrt::Ref<System::String> message,
                                           System::DateTime fireDate);
    virtual void ClearAllLocalNotifications() {}
    // Schedules the pending local notifications again (on pause and quit).
    virtual void ReschedAllLocalNotifications();

protected:
    void ReschedNotificationForEnergyFull();
    void ReschedNotificationForComeBackAndPlay();
    // Whether a rule may schedule: a player, notifications on, texts available.
    static bool MayNotify();
};

// The phone's notification center.
class IOSNotification : public NotificationHandler
{
    OBJRT_CLASS(IOSNotification, NotificationHandler)

public:
    void ctor() { NotificationHandler::ctor(); }
    void ScheduleLocalNotification(NotificationType type, objrt::Ref<System::String> message,
                                   System::DateTime fireDate) override;
    void ClearAllLocalNotifications() override;
    void ReschedAllLocalNotifications() override;
};

// The Android variant, over that platform's notification plug-in; this platform
// never creates it. Each kind keeps one plug-in notification and one id for the life
// of the installation (the ids live in the player preferences).
class AndroidNotification : public NotificationHandler
{
    OBJRT_CLASS(AndroidNotification, NotificationHandler)

public:
    static constexpr int32_t kKinds = 5;
    objrt::Ref<objrt::Array<objrt::Ref<game::ELANNotification>>> notifications;
    objrt::Ref<objrt::Array<int32_t>> notificationKeys;

    // Reads the ids of kinds 1 to 4, making and storing those never made.
    void ctor();
    void DebugReusableNotification(objrt::Ref<System::String> message, System::DateTime fireDate) override;
    void ScheduleLocalNotification(NotificationType type, objrt::Ref<System::String> message,
                                   System::DateTime fireDate) override;
    void ClearAllLocalNotifications() override;

private:
    // The kind's plug-in notification filled with the message and sent.
    void Send(int32_t index, objrt::Ref<System::String> message, System::DateTime fireDate);
};
}
