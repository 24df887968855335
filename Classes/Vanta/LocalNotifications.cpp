/*
 * Keeps what the application controller delivers and carries out the script's operations on local
 * notifications. Delivered JSON enters through the installed hooks, is parsed into records and is
 * appended to process-wide lists that the getters expose by reference. Script-side wrappers take a
 * separate path: they are created, filled in, scheduled through plat::NotificationFake and
 * released by their holder, and they never enter the received lists.
 */
#include "Classes/Vanta/LocalNotifications.h"

#include "Classes/PlayerEntry.h"
#include "plat/localnotify.h"

#include <rapidjson/document.h>

namespace
{
using Value = rapidjson::Value;

std::vector<std::unique_ptr<NativeLocalNotification>> g_ReceivedLocal;
std::vector<std::unique_ptr<NativeRemoteNotification>> g_ReceivedRemote;
std::optional<std::vector<uint8_t>> g_DeviceToken;
std::string g_RemoteRegistrationError;

// The value must be an object, as FindMember requires. The result points into the document and
// lives no longer than it.
const Value* Member(const Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Takes the length from the value, so a text with an embedded zero character is not cut there.
std::string Text(const Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// Does not fail: unreadable text gives a default notification, and a member of the wrong type is
// skipped while the others are still read.
plat::LocalNotification ParseLocalNotification(const std::string& json)
{
    plat::LocalNotification notification;
    // The nesting check comes before the parse, so deeply nested text never gets a document built
    // from it.
    if (!PayloadNestingWithinLimit(json))
        return notification;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return notification;
    if (const Value* body = Member(document, "alertBody"); body && body->IsString())
        notification.alertBody = Text(*body);
    if (const Value* sound = Member(document, "soundName"); sound && sound->IsString())
        notification.soundName = Text(*sound);
    // A whole number is accepted too: 120 becomes 120.0.
    if (const Value* date = Member(document, "fireDate"); date && date->IsNumber())
        notification.fireDate = date->GetDouble();
    return notification;
}
} // namespace

void OnLocalNotificationReceived(const std::string& json)
{
    // The inner notification is always made here, without the platform class check that
    // CreateLocalNotification does.
    auto wrapper = std::make_unique<NativeLocalNotification>();
    wrapper->notification = std::make_unique<plat::LocalNotification>(ParseLocalNotification(json));
    g_ReceivedLocal.push_back(std::move(wrapper));
}

void OnRemoteNotificationReceived(const std::string& payload)
{
    g_ReceivedRemote.push_back(std::make_unique<NativeRemoteNotification>(ParseRemoteNotification(payload)));
}

void OnDeviceTokenReceived(const std::vector<uint8_t>& token)
{
    g_DeviceToken = token;
}

void OnRemoteRegistrationFailed(const std::string& description)
{
    g_RemoteRegistrationError = description.empty() ? "unknown error" : description;
}

void InstallNotificationShellHooks()
{
    ShellHooks& hooks = GetShellHooks();
    hooks.onLocalNotification = &OnLocalNotificationReceived;
    hooks.onRemoteNotification = &OnRemoteNotificationReceived;
    hooks.onRemoteNotificationDeviceToken = &OnDeviceTokenReceived;
    hooks.onRemoteNotificationRegistrationError = &OnRemoteRegistrationFailed;
}

const std::vector<std::unique_ptr<NativeLocalNotification>>& GetReceivedLocalNotifications()
{
    // This is the live list, not a copy: ClearLocalNotifications destroys the records it refers
    // to.
    return g_ReceivedLocal;
}

const std::vector<std::unique_ptr<NativeRemoteNotification>>& GetReceivedRemoteNotifications()
{
    return g_ReceivedRemote;
}

const std::optional<std::vector<uint8_t>>& GetDeviceToken()
{
    return g_DeviceToken;
}

const std::string& GetRemoteRegistrationError()
{
    return g_RemoteRegistrationError;
}

NativeLocalNotification* CreateLocalNotification()
{
    // The caller owns the wrapper and hands it back to ReleaseLocalNotification. It is non-null
    // even without the platform class; only its notification is then null, and the setters and
    // scheduling do nothing.
    auto* wrapper = new NativeLocalNotification();
    if (plat::NotificationFake::Get().HasLocalNotificationClass())
        wrapper->notification = std::make_unique<plat::LocalNotification>();
    return wrapper;
}

void ReleaseLocalNotification(NativeLocalNotification* wrapper)
{
    delete wrapper;
}

void SetLocalNotificationFireDate(NativeLocalNotification* wrapper, double secondsSince2001)
{
    if (wrapper && wrapper->notification)
        wrapper->notification->fireDate = secondsSince2001;
}

void SetLocalNotificationAlertBody(NativeLocalNotification* wrapper, const char* utf8OrNull)
{
    // Null removes the text, while an empty string sets a text that is present but empty.
    if (wrapper && wrapper->notification)
        wrapper->notification->alertBody = utf8OrNull ? std::optional<std::string>(utf8OrNull) : std::nullopt;
}

void SetLocalNotificationSoundName(NativeLocalNotification* wrapper, const char* utf8OrNull)
{
    if (wrapper && wrapper->notification)
        wrapper->notification->soundName = utf8OrNull ? std::optional<std::string>(utf8OrNull) : std::nullopt;
}

const char* GetDefaultNotificationSoundName()
{
    return plat::kDefaultNotificationSoundName;
}

void ScheduleLocalNotification(NativeLocalNotification* wrapper)
{
    if (wrapper && wrapper->notification)
        plat::NotificationFake::Get().Schedule(*wrapper->notification);
}

void CancelAllLocalNotifications()
{
    plat::NotificationFake::Get().CancelAll();
}

void ClearLocalNotifications()
{
    // Empties only the delivered local list; remote records, scheduled notifications and script
    // wrappers stay.
    g_ReceivedLocal.clear();
}

void ResetNotificationsForTests()
{
    // The installed shell hooks are left in place.
    g_ReceivedLocal.clear();
    g_ReceivedRemote.clear();
    g_DeviceToken.reset();
    g_RemoteRegistrationError.clear();
}
