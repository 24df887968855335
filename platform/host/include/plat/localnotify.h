#pragma once
// The platform's local notifications (the OS side): notification objects, and the
// scheduled list the application hands them to. The list persists in the device's
// state folder (scheduled.json); a notification falls due on the wall clock, which
// in a virtual-clock run is the real time at the first reading plus the virtual
// seconds since. Due while the application is active, it reaches the delegate at
// once; otherwise it is recorded as delivered (delivered.json), and with tap on
// delivered ones reach the delegate on the next pass in which the application is
// active (the person opened the application from the notification).
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat
{
struct LocalNotification
{
    double fireDate = 0.0; // seconds since 2001-01-01 00:00:00 UTC
    std::optional<std::string> alertBody;
    std::optional<std::string> soundName;
    std::optional<std::string> alertAction; // the text of the button that opens the application
    // The time zone the fire date is read in (offset from GMT in seconds); none: the
    // fire date is an absolute moment.
    std::optional<int> timeZoneSeconds;
    int applicationIconBadgeNumber = 0; // the badge the icon shows once it fires (0: unchanged)
};

// The platform's default notification sound name.
inline constexpr const char* kDefaultNotificationSoundName = "UILocalNotificationDefaultSoundName";

class NotificationFake
{
public:
    static NotificationFake& Get();

    // Whether the system has the local-notification class: the profile's answer,
    // unless switched off here.
    bool HasLocalNotificationClass() const;
    void SetHasLocalNotificationClass(bool has) { m_HasLocalNotificationClass = has; }

    // Registration for remote notifications: on the next drain of the main queue the
    // application's delegate gets a token (the SHA-256 of the vendor id and the bundle
    // id, 32 bytes) or the profile's registration error.
    void RegisterForRemoteNotifications();
    static std::vector<uint8_t> DeviceToken();
    // Unregistration: no token is asked for until the next registration.
    void UnregisterForRemoteNotifications();
    bool IsRegisteredForRemoteNotifications();
    // The older registration by types (systems before 8.0): recorded, then answered
    // as RegisterForRemoteNotifications is.
    void RegisterForRemoteNotificationTypes(int types);
    std::vector<int> RemoteNotificationTypeRegistrations();

    // User-notification settings (systems 8.0 and later): whether the system offers
    // the call (the profile's version), and the types of each registration made, in
    // order (badge 1, sound 2, alert 4).
    static bool HasUserNotificationSettings();
    void RegisterUserNotificationSettings(int types);
    std::vector<int> UserNotificationSettingsRegistrations();

    void Schedule(const LocalNotification& notification);
    void CancelAll();
    std::vector<LocalNotification> Scheduled();
    std::vector<LocalNotification> Delivered();

    // The folder of scheduled.json and delivered.json (created when needed); reads
    // what an earlier run left there. Entries that are not well-formed are dropped.
    // Empty: nothing persists.
    void SetStateFolder(const std::string& folder);
    // Whether notifications delivered while the application was not active reach it
    // on its next activation (--notification-tap).
    void SetTapDelivered(bool tap) { m_TapDelivered = tap; }

    // The wall clock in seconds since 2001-01-01 00:00:00 UTC.
    static double WallClockNow();
    // One host pass (main thread): fires what is due at the wall clock's time, and
    // hands tapped notifications to an active application.
    void Update();
    // The JSON text the delegate receives for a notification.
    static std::string ToJson(const LocalNotification& notification);

    // Nothing scheduled or delivered, no folder, no tap, the class there (tests).
    void Reset();

private:
    void SaveLocked();

    std::mutex m_Mutex;
    std::vector<LocalNotification> m_Scheduled;
    std::vector<LocalNotification> m_Delivered;
    std::string m_Folder;
    bool m_TapDelivered = false;
    bool m_RemoteRegistered = false;
    bool m_HasLocalNotificationClass = true;
    std::vector<int> m_SettingsRegistrations;
    std::vector<int> m_RemoteTypeRegistrations;
};
} // namespace plat
