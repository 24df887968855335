#pragma once
// A unit's movement on the terrain: the march from one stop point to the next
// along the terrain's route, and the move-in onto its mark in arena-like battles.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/tasks/TerrainInfo.h"

namespace game
{
class MoveOnTerrainControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MoveOnTerrainControl, VantaEngine::RiziBehaviour)

public:
    float m_gravity;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_gravity = 15.0f;
    }
    float get_gravity() { return m_gravity; }
    // One leg: a parabola for a hop, a straight move for every other kind.
    virtual objrt::Ref<UlviBase::Task> generateSingleMovementTask(float speedX, MovementRoutine routine);
    // Null: the object does not move.
    virtual objrt::Ref<UlviBase::Task> generateMovementTask(objrt::Ref<VantaEngine::GameObject> /*terrainObj*/,
                                                            float /*speedX*/, int32_t /*currentTerrainIndex*/)
    {
        return nullptr;
    }
    virtual objrt::Ref<UlviBase::Task> generateMoveInTask(objrt::Ref<VantaEngine::GameObject> /*terrainObj*/,
                                                          float /*speedX*/)
    {
        return nullptr;
    }

protected:
    // The terrain's info, else null with the warning "<prefix>invalid terrain <object>".
    objrt::Ref<TerrainInfo> TerrainOf(objrt::Ref<VantaEngine::GameObject> terrainObj, const char* prefix);
    bool OwnerKnockedOut();
    objrt::Ref<UlviBase::Task> MoveIn(objrt::Ref<VantaEngine::GameObject> terrainObj, float speed, bool opponent,
                                      const char* prefix);
};

class PlayerMoveOnTerrainControl : public MoveOnTerrainControl
{
    OBJRT_CLASS(PlayerMoveOnTerrainControl, MoveOnTerrainControl)

public:
    void ctor() { MoveOnTerrainControl::ctor(); }
    objrt::Ref<UlviBase::Task> generateMovementTask(objrt::Ref<VantaEngine::GameObject> terrainObj, float speedX,
                                                    int32_t currentTerrainIndex) override;
    objrt::Ref<UlviBase::Task> generateMoveInTask(objrt::Ref<VantaEngine::GameObject> terrainObj,
                                                  float speedX) override;
};

// Enemies never march between stop points; they only move in.
class OpponentMoveOnTerrainControl : public MoveOnTerrainControl
{
    OBJRT_CLASS(OpponentMoveOnTerrainControl, MoveOnTerrainControl)

public:
    void ctor() { MoveOnTerrainControl::ctor(); }
    objrt::Ref<UlviBase::Task> generateMoveInTask(objrt::Ref<VantaEngine::GameObject> terrainObj,
                                                  float speedX) override;
};
}
