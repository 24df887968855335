#pragma once
// The plugin service manager: the host forwards the back and menu keys to it.
#include "game/base/Service.h"

namespace game
{
class PXUtilServiceManager : public UlviBase::CSingleton
{
    OBJRT_CLASS(PXUtilServiceManager, UlviBase::CSingleton)

public:
    void OnAndroidBackClicked() {}
    void OnAndroidMenuClicked() {}
};
}
