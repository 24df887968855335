#pragma once
// The battle's terrain: loads and places it, knows the stop point where the
// player's squad stands, puts units and the camera on their points and builds
// the marches between stop points.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class Camera;
}

namespace game
{
class TerrainInfo;

class TerrainHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TerrainHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_terrainPrefab;
    objrt::Ref<VantaEngine::GameObject> m_terrainObj;
    int32_t m_currentStopPointIndex;
    float m_speedX;
    objrt::Bool m_IsPvp;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_speedX = 8.0f;
    }
    // Loads the terrain (preset, built-in resource, downloaded bundle, default;
    // the arena's own bundle), places it at (0, 100, 0) and starts at the stop point
    // given (0 when out of range).
    virtual void initTerrains(int32_t startStopPointIndex);
    virtual void initPlayerBossFightResumeStartPosition(objrt::Ref<VantaEngine::GameObject> unit);

    // Both sides move in at the start of arena-like battles.
    objrt::Ref<UlviBase::Task> generateMoveInTask();
    // The squad and the camera march to the next stop point.
    objrt::Ref<UlviBase::Task> generateMoveToNextTask();
    objrt::Coro onReachesNextStopPointFlow();
    objrt::Coro onReachesPVPStopPointFlow();

    // The unit's home at the current stop point. Without a terrain the query is
    // refused with an error line and the unit's own position answers.
    VantaEngine::Vector3 getCurrentUnitStopPos(objrt::Ref<VantaEngine::GameObject> unit);
    void updatePlayerPosition();
    void updateOpponentPosition();
    void updateOpponentResumePosition();
    void updatePlayerPVPStartPosition();
    void updateOpponentPVPStartPosition();
    void updateCameraPosition();
    objrt::Ref<VantaEngine::GameObject> getStopPoint(int32_t stopPointIndex);
    void initUnitObjectStartPos(objrt::Ref<VantaEngine::GameObject> unit, int32_t stopPointIndex,
                                VantaEngine::Vector3 moveInDistance);
    int32_t get_totalStopPoints();
    bool isLastStopPoint();
    VantaEngine::Vector3 get_ShopPeddlerSpawnPos();
    objrt::Ref<VantaEngine::GameObject> get_TerrainPrefab() { return m_terrainPrefab; }
    void set_TerrainPrefab(objrt::Ref<VantaEngine::GameObject> value) { m_terrainPrefab = value; }
    int32_t get_currentStopPointIndex() { return m_currentStopPointIndex; }
    void OnDestroy();

private:
    // The terrain's root info; null (with an error line naming the query) without one.
    objrt::Ref<TerrainInfo> Info(const char* query);
    void PlaceSide(bool opponents, int32_t stopIndex, VantaEngine::Vector3 shift);
};
}
