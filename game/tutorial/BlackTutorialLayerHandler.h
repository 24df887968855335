#pragma once
// The tutorial's black layer: two lines that fade in and punch to 1.5 times their
// size one after the other, the wake-up line and the guide creature's line.
#include "api/Behaviours.h"

namespace game
{
class BlackTutorialLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlackTutorialLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_wakeupTextObject;
    objrt::Ref<VantaEngine::GameObject> m_snerpoTextObject;
    float m_animationDuration;
    // Openings of the layer.
    int32_t m_inits;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_animationDuration = 1.0f;
    }
    void Awake() { InitLocalizedText(); }
    void InitLocalizedText();
    // The creature's line hidden, the wake-up line animated.
    void InitBlackPopup();
    void DoWakeupAnimation();
    void HideWakeupText();
    void DoSnerpoTextAnimation();
    void HideSnerpoText();

private:
    void Animate(const objrt::Ref<VantaEngine::GameObject>& line);
};
}
