#pragma once
// The plugin service manager: the host forwards the back and menu keys to it.
#include "game/base/Service.h"

namespace game
{
class PXUtilServiceManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PXUtilServiceManager, VantaEngine::RiziBehaviour)

public:
    void OnAndroidBackClicked() {}
    void OnAndroidMenuClicked() {}
};
}
