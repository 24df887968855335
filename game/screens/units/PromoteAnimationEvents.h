#pragma once
// The promotion animation's clip events: while the animation object is shown, each
// material icon's arrival enters the hub's `PromoteItemMoveComplete` with the icon, at
// that icon's flight time, and the last arrival enters `PromoteAnimateUpdateStars`.
// Stands in for the clip's own events until the promotion animation is a clip.
#include "api/Behaviours.h"

namespace game
{
class UIUnitSquad;

class PromoteAnimationEvents : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PromoteAnimationEvents, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIUnitSquad> m_hub;
    float m_elapsed;
    int32_t m_arrived;
    bool m_starsSent;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void Update();
};
}
