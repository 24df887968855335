#pragma once
// The after-images a unit leaves behind while it moves in a heroic rush. The
// images themselves are drawn by the battle's effects; until then the flows end
// at once.
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class CharactorSilhouette : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CharactorSilhouette, VantaEngine::RiziBehaviour)

public:
    float m_alpha;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_alpha = 0.5f;
    }
    void initSilhouettes(float alpha) { m_alpha = alpha; }
    objrt::Coro startFlow() { co_yield nullptr; }
    objrt::Coro stopFlow() { co_yield nullptr; }
};
}
