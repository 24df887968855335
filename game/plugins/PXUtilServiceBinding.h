#pragma once
// The script side of the native utility plugin, as far as the game uses it: the
// country code of the device's current locale, the user's preferred language and
// the registration for remote notifications.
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

class PXUtilServiceBinding : public System::Object
{
    OBJRT_CLASS(PXUtilServiceBinding, System::Object)

public:
    // The country code of the device's locale, or null.
    static objrt::Ref<System::String> getCurrentDeviceLocale() { return _getCurrenDeviceLocale(); }
    static objrt::Ref<System::String> _getCurrenDeviceLocale();
    // The first of the user's preferred languages (a code such as en or fr), or null.
    static objrt::Ref<System::String> getCurrentLanguage() { return _getCurrentLanguage(); }
    static objrt::Ref<System::String> _getCurrentLanguage();
    // Asks the platform to register the application for remote notifications.
    static void registerForRemoteNotifcations(PXRemoteNotificationType types)
    {
        _registerForRemoteNotifications(static_cast<int32_t>(types));
    }
    static void _registerForRemoteNotifications(int32_t types);
};
}
