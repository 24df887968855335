#pragma once
// The sprite frame animation player in its least form: PlayAnimation starts its
// sprite animation from the first frame and shows it. The delays, the replays at
// random intervals and the hiding between them come with the result screens.
#include "api/Behaviours.h"

namespace game
{
class UISpriteAnimation;

class MorvaSpriteAnimationHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaSpriteAnimationHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISpriteAnimation> m_spriteAnimationFx;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The animation from its first frame, enabled and shown; `hideFXObjectOnInterval`
    // belongs to the replays, which do not run yet.
    void PlayAnimation(bool hideFXObjectOnInterval);
};
}
