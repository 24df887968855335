#pragma once
// The network bundle's cube: on the server it moves along +x at 2 units a second and
// goes back to x -3 once past 3; its scene NetworkView sends the transform to clients,
// which leave it where the server's states put it.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class NetworkMover : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NetworkMover, VantaEngine::RiziBehaviour)

public:
    void Update();
};
}
