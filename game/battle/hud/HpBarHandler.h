#pragma once
// A unit's HP bar: shows the share of HP left, the status icons of a mask, and
// the silence and taunt icons.
#include "api/Behaviours.h"

namespace game
{
class HpBarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HpBarHandler, VantaEngine::RiziBehaviour)

public:
    float m_fraction;
    int32_t m_iconMask;
    objrt::Bool m_barShown;
    objrt::Bool m_silenceShown;
    objrt::Bool m_tauntShown;
    int32_t m_lastIconEffect;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The share of HP left, stored HP over maximum HP.
    void updateHP(float fraction) { m_fraction = fraction; }
    // The icons shown become exactly those of the mask (bit n for icon type n).
    void updateBuffIcons(int32_t mask) { m_iconMask = mask; }
    int32_t getCurrentMask() { return m_iconMask; }
    // Plays the appearance effect of one icon.
    void playBuffIconEffect(int32_t iconType) { m_lastIconEffect = iconType; }
    void enableHPBar(bool enable) { m_barShown = enable; }
    void showSilenceIcon(bool show) { m_silenceShown = show; }
    void showTauntIcon(bool show) { m_tauntShown = show; }
};
}
