#pragma once
// The tutorial's darkening layer; what it darkens comes with the tutorial's screens.
#include "api/Behaviours.h"

namespace game
{
class BlackTutorialLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlackTutorialLayerHandler, VantaEngine::RiziBehaviour)

public:
    int32_t m_inits;

    void InitBlackPopup() { ++m_inits; }
};
}
