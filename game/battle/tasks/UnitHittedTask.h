#pragma once
// The hit reaction of one unit, hosted on the battle service; further hits while
// it runs are recorded on it instead of starting another.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class UnitHittedTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(UnitHittedTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_owner;
    objrt::Bool m_isHitted;
    objrt::Bool m_isLastDamage;
    objrt::Bool m_isCritical;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, bool isLastDamage, bool isCritical);
    void onHitted(bool isLastDamage, bool isCritical);
    objrt::Coro onEnterFlow();
};
}
