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

// One value of a payload as it arrived: null, a boolean, a number (a whole number kept
// as a signed or, above the signed range, an unsigned 64-bit integer; any other as a
// double), a text, an array or a dictionary. A dictionary holds each key once, in the
// order of first appearance, with the last value given for it.
struct PayloadValue
{
    enum class Kind
    {
        Null,
        Bool,
        Integer,
        Unsigned,
        Real,
        Text,
        Array,
        Dictionary,
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0.0;
    std::string text;
    std::vector<PayloadValue> items;
    std::vector<std::pair<std::string, PayloadValue>> members;

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Real; }
    // A dictionary's value for the key, or null.
    const PayloadValue* Find(const std::string& key) const;
    bool operator==(const PayloadValue&) const = default;
};

struct NativeRemoteNotification
{
    std::string alertBody;
    bool showView = true;
    int32_t badge = 0;
    std::string soundName;
    // Every top-level key other than "aps" with the payload's value, in payload order;
    // absent when there is none.
    std::optional<std::vector<std::pair<std::string, PayloadValue>>> userInfo;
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
