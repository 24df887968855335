#pragma once
// A unit's move to its attack position or back to its place: a run, a leap, or a
// cast from where it stands. The task list is hosted on the battle service; its
// first flow works out the destination and facing and appends the steps of the
// move (turns, the run or jump with its animation).
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class UnitRunTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(UnitRunTask, UlviBase::LinkListTask)

public:
    objrt::Bool m_isMovingBack;

    // To a single target.
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> target);
    // To a point: between several targets, or back to the unit's place.
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 position, bool isMovingBack);

    bool get_isMovingBack() { return m_isMovingBack; }
    virtual objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner,
                                    objrt::Ref<VantaEngine::GameObject> target);
    virtual objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 position);
    virtual objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 destination,
                                 int32_t movingDirection, int32_t facingDirection);
};

class UnitLeapTask : public UnitRunTask
{
    OBJRT_CLASS(UnitLeapTask, UnitRunTask)

public:
    // A jump along a parabola, as fast back as in.
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 destination,
                         int32_t movingDirection, int32_t facingDirection) override;
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> target)
    {
        UnitRunTask::ctor(owner, target);
    }
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 position, bool isMovingBack)
    {
        UnitRunTask::ctor(owner, position, isMovingBack);
    }
};

class UnitCastTask : public UnitRunTask
{
    OBJRT_CLASS(UnitCastTask, UnitRunTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> target)
    {
        UnitRunTask::ctor(owner, target);
    }
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 position, bool isMovingBack)
    {
        UnitRunTask::ctor(owner, position, isMovingBack);
    }
    using UnitRunTask::onEnterFlow;
    // Turns toward the target's place without moving.
    objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner,
                            objrt::Ref<VantaEngine::GameObject> target) override;
    // A caster stays where it stands.
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 destination,
                         int32_t movingDirection, int32_t facingDirection) override;
};

// Vanishes, slides unseen to the spot at ten times the move speed, and reappears.
// It lands on the lower-x side of an enemy and the higher-x side of a player unit.
class UnitTeleportTask : public UnitRunTask
{
    OBJRT_CLASS(UnitTeleportTask, UnitRunTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> target)
    {
        UnitRunTask::ctor(owner, target);
    }
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 position, bool isMovingBack)
    {
        UnitRunTask::ctor(owner, position, isMovingBack);
    }
    using UnitRunTask::onEnterFlow;
    objrt::Coro onEnterFlow(objrt::Ref<VantaEngine::GameObject> owner,
                            objrt::Ref<VantaEngine::GameObject> target) override;
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 destination,
                         int32_t movingDirection, int32_t facingDirection) override;
};
}
