#pragma once
// The scale animation of a popup's or a battle panel's opening and closing; the
// animation itself comes with the battle's interface, until then the closing one
// ends at once.
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class AnimationScale : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimationScale, VantaEngine::RiziBehaviour)

public:
    int32_t m_closings;

    objrt::Coro PlayCloseAnimation()
    {
        ++m_closings;
        co_return;
    }
};
}
