#pragma once
// The script side of the native utility plugin, as far as the game uses it: the
// country code of the device's current locale.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class PXUtilServiceBinding : public System::Object
{
    OBJRT_CLASS(PXUtilServiceBinding, System::Object)

public:
    // The country code of the device's locale, or null.
    static objrt::Ref<System::String> getCurrentDeviceLocale() { return _getCurrenDeviceLocale(); }
    static objrt::Ref<System::String> _getCurrenDeviceLocale();
};
}
