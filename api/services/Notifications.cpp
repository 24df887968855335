/*
 * Carries script notifications to natives looked up by their signature text. The constructor asks
 * for a native half only where the schedule native resolves; Destroy and the alert, date and sound
 * setters then go by m_NativeHandle, while the static calls repeat the lookup themselves. A
 * notification is made, filled in and handed to ScheduleLocalNotification, and its finaliser gives
 * the native half back.
 */
#include "api/services/Notifications.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// A player without the shell's notification natives has no notification center:
// there, notifications are made, scheduled and cleared as nothing.
bool HasNotificationCenter()
{
    // One native answers for the whole group: where scheduling resolves, the clear, cancel, token
    // and wrapper natives are taken to be there too. The text has to stay identical to the
    // signature in ScheduleLocalNotification. The answer is not kept here, so each guarded call
    // looks it up again.
    return objrt::icalls::Resolve("VantaEngine.NotificationServices::ScheduleLocalNotification("
                                  "VantaEngine.LocalNotification)") != nullptr;
}
}

void LocalNotification::Statics::Init(Statics& s)
{
    // Kept as ticks so that set_fireDate can subtract whole numbers and turn only the difference
    // into a double.
    s.m_NSReferenceDateTicks = System::DateTime::Make(2001, 1, 1, 0, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
}

void LocalNotification::ctor()
{
    System::Object::ctor();
    // Leaving here skips the wrapper, and the null tests in the setters and Destroy depend on the
    // handle then being null.
    if (!HasNotificationCenter())
        return;
    InitWrapper();
}

void LocalNotification::InitWrapper()
{
    // The static keeps the resolved native, so the signature is looked up on the first call only.
    // The native gets the script object itself, not the handle.
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.LocalNotification::InitWrapper()");
    call(this);
}

void LocalNotification::Destroy()
{
    // Also lets the finaliser run for an object that never got a native half.
    if (m_NativeHandle == nullptr)
        return;
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.LocalNotification::Destroy()");
    call(this);
}

// Makes no handle test of its own; set_fireDate does that before calling, and any new caller must
// do the same.
void LocalNotification::SetFireDate(double dt)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, double), "VantaEngine.LocalNotification::SetFireDate(System.Double)");
    call(this, dt);
}

void LocalNotification::Finalize()
{
    // The base finaliser runs whatever Destroy does; what Destroy raised goes on after it.
    try
    {
        Destroy();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    // Outside the try, so the base finaliser runs once on either path: here after a normal
    // Destroy, in the handler after a throw.
    System::Object::Finalize();
}

void LocalNotification::set_alertBody(Ref<String> text)
{
    if (m_NativeHandle == nullptr)
        return;
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.LocalNotification::set_alertBody(System.String)");
    call(this, text.Get());
}

void LocalNotification::set_fireDate(System::DateTime date)
{
    if (m_NativeHandle == nullptr)
        return;
    // Both tick counts must be UTC, or the result is off by the zone offset: 14:00 local at UTC+2
    // has to count as 12:00.
    System::DateTime utc = date.get_Kind() == System::DateTimeKind::Utc ? date : date.ToUniversalTime();
    // The subtraction is done in 64-bit integers, the division in double, so parts of a second
    // survive. 2001-01-02 00:00 UTC is 864000000000 ticks past the reference, at 10000000 per
    // second 86400.0; a date before 2001 comes out negative.
    const double seconds = static_cast<double>(utc.get_Ticks() - S().m_NSReferenceDateTicks) /
                           static_cast<double>(System::TimeSpan::TicksPerSecond);
    SetFireDate(seconds);
}

void LocalNotification::set_soundName(Ref<String> name)
{
    if (m_NativeHandle == nullptr)
        return;
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.LocalNotification::set_soundName(System.String)");
    call(this, name.Get());
}

Ref<String> LocalNotification::get_defaultSoundName()
{
    // The null is harmless when assigned to soundName on such a player, since a notification
    // constructed there has no handle and the setter returns first.
    if (!HasNotificationCenter())
        return nullptr;
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.LocalNotification::get_defaultSoundName()");
    return call();
}

void NotificationServices::ScheduleLocalNotification(Ref<LocalNotification> notification)
{
    if (!HasNotificationCenter())
        return;
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.NotificationServices::ScheduleLocalNotification(VantaEngine."
                                   "LocalNotification)");
    call(notification.Raw());
}

void NotificationServices::ClearLocalNotifications()
{
    if (!HasNotificationCenter())
        return;
    static auto call = OBJRT_ICALL(void(), "VantaEngine.NotificationServices::ClearLocalNotifications()");
    call();
}

Ref<objrt::Array<uint8_t>> NotificationServices::get_deviceToken()
{
    // Null therefore has two meanings for the caller: no notification center, or no token yet.
    if (!HasNotificationCenter())
        return nullptr;
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(), "VantaEngine.NotificationServices::get_deviceToken()");
    return Ref<objrt::Array<uint8_t>>::FromRaw(call());
}

void NotificationServices::CancelAllLocalNotifications()
{
    if (!HasNotificationCenter())
        return;
    static auto call = OBJRT_ICALL(void(), "VantaEngine.NotificationServices::CancelAllLocalNotifications()");
    call();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::LocalNotification, "VantaEngine", "LocalNotification")
{
    using T = VantaEngine::LocalNotification;
    c.Field("m_NativeHandle", &T::m_NativeHandle, Private);
    c.StaticField("m_NSReferenceDateTicks", &T::Statics::m_NSReferenceDateTicks, Private);
    c.Ctor<void()>(&T::ctor);
    // The native notification goes with the script object.
    c.Finalizer();
    // A null getter makes the property write-only for scripts; defaultSoundName below is the
    // reverse, read-only.
    c.Property("alertBody", nullptr, &T::set_alertBody, Public);
    c.Property("fireDate", nullptr, &T::set_fireDate, Public);
    c.Property("soundName", nullptr, &T::set_soundName, Public);
    c.Property("defaultSoundName", &T::get_defaultSoundName, nullptr, Public);
    c.Method("InitWrapper", &T::InitWrapper, Private);
    c.Method("Destroy", &T::Destroy, Private);
    c.Method("SetFireDate", &T::SetFireDate, Private);
}

OBJRT_REGISTER(VantaEngine::NotificationServices, "VantaEngine", "NotificationServices")
{
    using T = VantaEngine::NotificationServices;
    c.Method("ScheduleLocalNotification", &T::ScheduleLocalNotification, Public);
    c.Method("ClearLocalNotifications", &T::ClearLocalNotifications, Public);
    c.Method("CancelAllLocalNotifications", &T::CancelAllLocalNotifications, Public);
    c.Property("deviceToken", &T::get_deviceToken, nullptr, Public);
}
