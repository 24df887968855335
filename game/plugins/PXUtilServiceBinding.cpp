#include "game/plugins/PXUtilServiceBinding.h"

#include "objrt/icalls.h"

namespace game
{
objrt::Ref<System::String> PXUtilServiceBinding::_getCurrenDeviceLocale()
{
    static auto call = OBJRT_ICALL(System::String*(), "PXUtilServiceBinding::_getCurrenDeviceLocale()");
    return call();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PXUtilServiceBinding, "", "PXUtilServiceBinding")
{
    using T = game::PXUtilServiceBinding;
    c.Method("getCurrentDeviceLocale", &T::getCurrentDeviceLocale, Public);
    c.Method("_getCurrenDeviceLocale", &T::_getCurrenDeviceLocale, Private);
}
