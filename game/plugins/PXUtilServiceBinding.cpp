#include "game/plugins/PXUtilServiceBinding.h"

#include "objrt/icalls.h"

namespace game
{
objrt::Ref<System::String> PXUtilServiceBinding::_getCurrenDeviceLocale()
{
    static auto call = OBJRT_ICALL(System::String*(), "PXUtilServiceBinding::_getCurrenDeviceLocale()");
    return call();
}

objrt::Ref<System::String> PXUtilServiceBinding::_getCurrentLanguage()
{
    static auto call = OBJRT_ICALL(System::String*(), "PXUtilServiceBinding::_getCurrentLanguage()");
    return call();
}

void PXUtilServiceBinding::_registerForRemoteNotifications(int32_t types)
{
    static auto call = OBJRT_ICALL(void(int32_t), "PXUtilServiceBinding::_registerForRemoteNotifications(System.Int32)");
    call(types);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PXUtilServiceBinding, "", "PXUtilServiceBinding")
{
    using T = game::PXUtilServiceBinding;
    c.Method("getCurrentDeviceLocale", &T::getCurrentDeviceLocale, Public);
    c.Method("_getCurrenDeviceLocale", &T::_getCurrenDeviceLocale, Private);
    c.Method("getCurrentLanguage", &T::getCurrentLanguage, Public);
    c.Method("_getCurrentLanguage", &T::_getCurrentLanguage, Private);
    c.Method("registerForRemoteNotifcations", &T::registerForRemoteNotifcations, Public);
    c.Method("_registerForRemoteNotifications", &T::_registerForRemoteNotifications, Private);
}

OBJRT_REGISTER(game::PXRemoteNotificationType, "", "PXRemoteNotificationType")
{
    c.Enum({{"None", 0}, {"Badge", 1}, {"Sound", 2}, {"Alert", 4}});
}
