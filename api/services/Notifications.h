#pragma once
// VantaEngine.LocalNotification and VantaEngine.NotificationServices: a local
// notification (alert text, fire date, sound) and the device's notification
// center (schedule, clear the delivered ones, cancel the pending ones), over the
// shell's notification natives.
#include "System/DateTime.h"
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
class LocalNotification : public System::Object
{
    OBJRT_CLASS(LocalNotification, System::Object)

public:
    void* m_NativeHandle;  // the native notification, right after the object header

    struct Statics
    {
        // The ticks of 2001-01-01 00:00:00 UTC, the notification centre's date reference.
        int64_t m_NSReferenceDateTicks;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<LocalNotification>(); }

    void ctor();
    void Finalize() override;

    void set_alertBody(objrt::Ref<System::String> text);
    // The fire date; a local or unspecified time is taken as local.
    void set_fireDate(System::DateTime date);
    void set_soundName(objrt::Ref<System::String> name);
    static objrt::Ref<System::String> get_defaultSoundName();

    // The native wrapper's internal calls: made with the notification, released once
    // (nothing when the handle is already null), and the fire date in seconds after
    // the reference date.
    void InitWrapper();
    void Destroy();
    void SetFireDate(double dt);
};

class NotificationServices : public System::Object
{
    OBJRT_CLASS(NotificationServices, System::Object)

public:
    static void ScheduleLocalNotification(objrt::Ref<LocalNotification> notification);
    static void ClearLocalNotifications();
    static void CancelAllLocalNotifications();
    // The device token of the last registration for remote notifications, or null
    // before one succeeded.
    static objrt::Ref<objrt::Array<uint8_t>> get_deviceToken();
};
}
