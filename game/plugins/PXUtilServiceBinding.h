#pragma once
// The script side of the native utility plugin: locale, language and time zone,
// remote and local notifications, the badge, the status bar's orientation, the
// rating prompt, the log archive and the analytics client's user data and
// purchases. Each method calls the plugin's entry point of the same meaning.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
// The kinds of remote notification an application registers for (a mask).
enum class PXRemoteNotificationType : int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};

enum class PXUIInterfaceOrientation : int32_t
{
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

class PXUtilServiceBinding : public System::Object
{
    OBJRT_CLASS(PXUtilServiceBinding, System::Object)

public:
    using Str = objrt::Ref<System::String>;

    static void CreateMIOptimizer() { _createMIOptimizer(); }
    // The country code of the store's price locale, or null before a product list.
    static Str getCurrentLocale() { return _getCurrentLocale(); }
    // The first of the user's preferred languages (a code such as en or fr), or null.
    static Str getCurrentLanguage() { return _getCurrentLanguage(); }
    // The country code of the device's locale, or null.
    static Str getCurrentDeviceLocale() { return _getCurrenDeviceLocale(); }
    // Whole hours from GMT, truncated toward zero.
    static int32_t getCurrentTimeZone() { return _getCurrentTimeZone(); }
    // Asks the platform to register the application for remote notifications.
    static void registerForRemoteNotifcations(PXRemoteNotificationType types)
    {
        _registerForRemoteNotifications(static_cast<int32_t>(types));
    }
    static void unregisterForRemoteNotifcations() { _unregisterForRemoteNotifications(); }
    static void registerForLocalNotifications(Str content, int32_t afterSeconds)
    {
        _registerForLocalNotifications(content, afterSeconds);
    }
    static void unregisterForLocalNotifications() { _unregisterForLocalNotifications(); }
    static PXRemoteNotificationType getEnabledRemoteNotificationTypes()
    {
        return static_cast<PXRemoteNotificationType>(_getEnabledRemoteNotificationTypes());
    }
    static int32_t getBadgeCount() { return _getBadgeCount(); }
    static void setBadgeCount(int32_t badgeCount) { _setBadgeCount(badgeCount); }
    static PXUIInterfaceOrientation getStatusBarOrientation()
    {
        return static_cast<PXUIInterfaceOrientation>(_getStatusBarOrientation());
    }
    static void askForReview(Str url, Str title, Str body, Str button1, Str button2, Str button3)
    {
        _askForReview(url, title, body, button1, button2, button3);
    }
    static bool needToShowReview() { return _needToShowReview(); }
    static void zipLogFile() { _zipLogFile(); }
    static void setUserData(Str userId, int32_t level, int32_t friendCount) { _setUserData(userId, level, friendCount); }
    static void trackPurchase(Str productId, Str currency, double price) { _trackPurchase(productId, currency, price); }
    // The platform has no way to send the application to the background.
    static void MinimizeApp() {}

    // The native entry points.
    static void _createMIOptimizer();
    static Str _getCurrentLocale();
    static Str _getCurrentLanguage();
    static Str _getCurrenDeviceLocale();
    static int32_t _getCurrentTimeZone();
    static void _registerForRemoteNotifications(int32_t types);
    static void _unregisterForRemoteNotifications();
    static void _registerForLocalNotifications(Str content, int32_t afterSeconds);
    static void _unregisterForLocalNotifications();
    static int32_t _getEnabledRemoteNotificationTypes();
    static int32_t _getBadgeCount();
    static void _setBadgeCount(int32_t badgeCount);
    static int32_t _getStatusBarOrientation();
    static bool _needToShowReview();
    static void _askForReview(Str url, Str title, Str body, Str button1, Str button2, Str button3);
    static void _zipLogFile();
    static void _setUserData(Str userId, int32_t level, int32_t friendCount);
    static void _trackPurchase(Str productId, Str currency, double price);
};
}
