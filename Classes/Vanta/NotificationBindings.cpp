/*
 * Connects script calls on notifications to the shell's native functions. Each script object
 * carries a pointer to its native record, which InitWrapper stores, the setters and scheduling
 * read, and Destroy releases and clears. Texts cross as UTF-8 and the device token as a byte
 * array, with null kept distinct from empty in both. Nothing is reachable from scripts until
 * RegisterNotificationBindings has run.
 */
#include "Classes/Vanta/NotificationBindings.h"

#include "Classes/Vanta/LocalNotifications.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <cstring>
#include <string>

namespace
{
// The script object's native pointer, right after the object header.
NativeLocalNotification*& HolderOf(ScriptingObject* self)
{
    // Returns a reference to the slot itself, so callers can store into it as well as read it. The
    // script class must keep its native pointer as its first field, or this reads other data.
    return *reinterpret_cast<NativeLocalNotification**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The reading form of HolderOf: it accepts a null object, and gives null after Destroy has cleared
// the slot.
NativeLocalNotification* Holder(ScriptingObject* self)
{
    return self ? HolderOf(self) : nullptr;
}

void LocalNotification_InitWrapper(ScriptingObject* self)
{
    if (self)
        HolderOf(self) = CreateLocalNotification();
}

void LocalNotification_Destroy(ScriptingObject* self)
{
    if (NativeLocalNotification* holder = Holder(self))
    {
        ReleaseLocalNotification(holder);
        // Clearing the slot makes a second Destroy do nothing and keeps later setters from
        // reaching the released record.
        HolderOf(self) = nullptr;
    }
}

void LocalNotification_SetFireDate(ScriptingObject* self, double seconds)
{
    SetLocalNotificationFireDate(Holder(self), seconds);
}

void LocalNotification_set_alertBody(ScriptingObject* self, ScriptingString* text)
{
    std::string utf8 = text ? ScriptingStringToUTF8(text) : std::string();
    // Null and empty stay different: a null script string passes nullptr, an empty one passes "".
    // The converted text lives in a local, so the pointer is good only during this call.
    SetLocalNotificationAlertBody(Holder(self), text ? utf8.c_str() : nullptr);
}

void LocalNotification_set_soundName(ScriptingObject* self, ScriptingString* name)
{
    std::string utf8 = name ? ScriptingStringToUTF8(name) : std::string();
    // Follows the same null rule as the alert body.
    SetLocalNotificationSoundName(Holder(self), name ? utf8.c_str() : nullptr);
}

ScriptingString* LocalNotification_get_defaultSoundName()
{
    const char* name = GetDefaultNotificationSoundName();
    return name ? ScriptingStringNew(name) : nullptr;
}

void NotificationServices_ScheduleLocalNotification(ScriptingObject* notification)
{
    // Must come before Holder, which would quietly turn a null object into a null record.
    ScriptingNotNull(notification);
    ScheduleLocalNotification(Holder(notification));
}

void NotificationServices_CancelAllLocalNotifications()
{
    CancelAllLocalNotifications();
}

void NotificationServices_ClearLocalNotifications()
{
    ClearLocalNotifications();
}

ScriptingArray* NotificationServices_get_deviceToken()
{
    const std::optional<std::vector<uint8_t>>& token = GetDeviceToken();
    // No token gives scripts a null array, whereas a token of zero bytes gives an array of length
    // 0.
    if (!token)
        return nullptr;
    ScriptingArray* bytes = objrt::ArrayObject::New(objrt::ClassOf<uint8_t>(), static_cast<int32_t>(token->size()));
    // Skipped for an empty token, since there is no element 0 to address and the vector's data may
    // be null. The 1 is the element size in bytes, so a 32-byte token copies 32 bytes.
    if (!token->empty())
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), token->data(), token->size());
    return bytes;
}
} // namespace

void RegisterNotificationBindings()
{
    // The string is the key for the script side's method, with properties under their set_ and
    // get_ names, so renaming a C++ function here leaves scripts unaffected.
    RegisterInternalCall("VantaEngine.LocalNotification::InitWrapper", &LocalNotification_InitWrapper);
    RegisterInternalCall("VantaEngine.LocalNotification::Destroy", &LocalNotification_Destroy);
    RegisterInternalCall("VantaEngine.LocalNotification::SetFireDate", &LocalNotification_SetFireDate);
    RegisterInternalCall("VantaEngine.LocalNotification::set_alertBody", &LocalNotification_set_alertBody);
    RegisterInternalCall("VantaEngine.LocalNotification::set_soundName", &LocalNotification_set_soundName);
    RegisterInternalCall("VantaEngine.LocalNotification::get_defaultSoundName", &LocalNotification_get_defaultSoundName);
    RegisterInternalCall("VantaEngine.NotificationServices::ScheduleLocalNotification",
                         &NotificationServices_ScheduleLocalNotification);
    RegisterInternalCall("VantaEngine.NotificationServices::CancelAllLocalNotifications",
                         &NotificationServices_CancelAllLocalNotifications);
    RegisterInternalCall("VantaEngine.NotificationServices::ClearLocalNotifications",
                         &NotificationServices_ClearLocalNotifications);
    RegisterInternalCall("VantaEngine.NotificationServices::get_deviceToken", &NotificationServices_get_deviceToken);
}
