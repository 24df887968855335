#pragma once
// Marks a map node or unit card with the object that carries its stars and lock.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class StarLockContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StarLockContainer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_starLockObj;

    objrt::Ref<VantaEngine::GameObject> get_starLockObj() { return m_starLockObj; }
};
}
