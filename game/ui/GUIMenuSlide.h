#pragma once
// A menu part that slides in and out of the screen; the slide itself comes with
// the game's widgets. The popup service slides menus out before an animated close.
#include "api/Behaviours.h"

namespace game
{
class GUIMenuSlide : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GUIMenuSlide, VantaEngine::RiziBehaviour)

public:
    int32_t m_slideOuts;
    int32_t m_slideIns;
    objrt::Bool m_hiding;

    void DoSlideOut(float delay) { (void)delay, ++m_slideOuts, m_hiding = true; }
    void DoSlideIn(float delay) { (void)delay, ++m_slideIns, m_hiding = false; }
    // Off the screen or sliding off.
    bool IsHiding() { return m_hiding; }
};
}
