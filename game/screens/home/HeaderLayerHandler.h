#pragma once
// The header bar with its title, with or without its banner.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class UILabel;

class HeaderLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeaderLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> headerTitleLabel;
    void Init(bool /*showBanner*/) {}
};
}
