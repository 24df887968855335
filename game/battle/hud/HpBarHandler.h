#pragma once
// A unit's HP bar: shows the share of HP left.
#include "api/Behaviours.h"

namespace game
{
class HpBarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HpBarHandler, VantaEngine::RiziBehaviour)

public:
    float m_fraction;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The share of HP left, stored HP over maximum HP.
    void updateHP(float fraction) { m_fraction = fraction; }
};
}
