#pragma once
// Moves its object along a tween path when started.
#include "api/Behaviours.h"

namespace game
{
class ITweenMoveAlongPath : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ITweenMoveAlongPath, VantaEngine::RiziBehaviour)

public:
    int32_t m_starts;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Starts the move; until the path moves come, only counts the starts.
    void start() { ++m_starts; }
};
}
