#pragma once
// Local and remote notifications: the notifications delivered to the application (two
// process-wide lists, oldest first), remote payloads turned into fixed records, the
// device token for remote notifications and the last registration error, and the
// native side of the script's local notifications. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat
{
struct LocalNotification;
}

// The native object behind one script LocalNotification; null notification when the
// platform has no local-notification class.
struct NativeLocalNotification
{
    std::unique_ptr<plat::LocalNotification> notification;
};

struct NativeRemoteNotification
{
    std::string alertBody;
    bool showView = true;
    int32_t badge = 0;
    std::string soundName;
    // Every top-level key other than "aps" with its value (JSON text), in payload order;
    // absent when there is none.
    std::optional<std::vector<std::pair<std::string, std::string>>> userInfo;
};

// Fills a record from a payload (JSON text). Text that is not a JSON object gives the
// defaults.
NativeRemoteNotification ParseRemoteNotification(const std::string& payload);
// Whether a JSON text nests no deeper than payloads may (64 levels); deeper text is
// read as no payload.
bool PayloadNestingWithinLimit(const std::string& text);

// The application controller's entry points (installed as its hooks).
void OnLocalNotificationReceived(const std::string& json);
void OnRemoteNotificationReceived(const std::string& payload);
void OnDeviceTokenReceived(const std::vector<uint8_t>& token);
void OnRemoteRegistrationFailed(const std::string& description);
void InstallNotificationShellHooks();

// What the shell keeps.
const std::vector<std::unique_ptr<NativeLocalNotification>>& GetReceivedLocalNotifications();
const std::vector<std::unique_ptr<NativeRemoteNotification>>& GetReceivedRemoteNotifications();
const std::optional<std::vector<uint8_t>>& GetDeviceToken();
const std::string& GetRemoteRegistrationError();

// The native operations behind the script calls.
NativeLocalNotification* CreateLocalNotification();
void ReleaseLocalNotification(NativeLocalNotification* wrapper);
void SetLocalNotificationFireDate(NativeLocalNotification* wrapper, double secondsSince2001);
void SetLocalNotificationAlertBody(NativeLocalNotification* wrapper, const char* utf8OrNull);
void SetLocalNotificationSoundName(NativeLocalNotification* wrapper, const char* utf8OrNull);
const char* GetDefaultNotificationSoundName();
void ScheduleLocalNotification(NativeLocalNotification* wrapper);
void CancelAllLocalNotifications();
void ClearLocalNotifications();

// Empty lists, no token, no error (tests).
void ResetNotificationsForTests();
