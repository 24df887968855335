#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class ConvertGoldPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ConvertGoldPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
