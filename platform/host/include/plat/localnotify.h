#pragma once
// The platform's local notifications (the OS side): notification objects, and the
// scheduled list the application hands them to.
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

    void Schedule(const LocalNotification& notification);
    void CancelAll();
    std::vector<LocalNotification> Scheduled();
    // Nothing scheduled, the class there (tests).
    void Reset();

private:
    std::mutex m_Mutex;
    std::vector<LocalNotification> m_Scheduled;
    bool m_HasLocalNotificationClass = true;
};
} // namespace plat
