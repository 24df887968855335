#pragma once
// A battle terrain's authored points: the unit stop points in march order, each
// with one camera point and one point per formation slot and side, and the
// waypoints between a point and its counterpart at the next stop point. The root
// answers where a unit or the camera stands and which legs lead on.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"

namespace game
{
enum class TerrainActionType : int32_t
{
    HOP = 0,
    RUN = 1,
    FALL = 2,
    STOP = 3,
};

// One leg of a route: its displacement and how it is moved.
struct MovementRoutine
{
    VantaEngine::Vector3 offset;
    TerrainActionType actionType;
};

using GameObjects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
using MovementRoutines = System::Collections::Generic::List<MovementRoutine>;

class TerrainStopPoint;

class ActionPointInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ActionPointInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<TerrainStopPoint> m_terrainStopPoint;
    TerrainActionType m_terrainActionType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<TerrainStopPoint> get_getTerrainStopPoint() { return m_terrainStopPoint; }
    TerrainActionType get_terrainActionType() { return m_terrainActionType; }
    void set_terrainActionType(TerrainActionType value) { m_terrainActionType = value; }
};

class UnitStopPoint : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitStopPoint, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<GameObjects> m_actionPointList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<GameObjects> get_actionPoints() { return m_actionPointList; }
    void set_actionPoints(objrt::Ref<GameObjects> value) { m_actionPointList = value; }
};

class StopPointsInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StopPointsInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<GameObjects> m_actionPoints;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<GameObjects> get_actionPoints() { return m_actionPoints; }
    void set_actionPoints(objrt::Ref<GameObjects> value) { m_actionPoints = value; }
};

class TerrainStopPoint : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TerrainStopPoint, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_cameraActionPoints;
    objrt::Ref<TerrainStopPoint> m_nextTerrainStopPoint;
    objrt::Ref<GameObjects> m_playerActionPoints;
    objrt::Ref<GameObjects> m_opponentActionPoints;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
    objrt::Ref<VantaEngine::GameObject> get_cameraActionPoint() { return m_cameraActionPoints; }
    objrt::Ref<TerrainStopPoint> get_getNextStopPoint() { return m_nextTerrainStopPoint; }
    objrt::Ref<GameObjects> get_playerStopPoints() { return m_playerActionPoints; }
    objrt::Ref<GameObjects> get_opponentStopPoints() { return m_opponentActionPoints; }
    // Null for a slot past the authored points (or a missing list).
    objrt::Ref<VantaEngine::GameObject> getPlayerStopPoint(int32_t formationIndex);
    objrt::Ref<VantaEngine::GameObject> getOpponentStopPoint(int32_t formationIndex);
    // The point of the unit's side and slot; null where the slot is not authored.
    objrt::Ref<VantaEngine::GameObject> getUnitStopPoint(objrt::Ref<VantaEngine::GameObject> unit);
};

class TerrainInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TerrainInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<GameObjects> m_unitStopPoints;
    objrt::Ref<VantaEngine::GameObject> m_FxParent;
    objrt::Ref<VantaEngine::Transform> m_shopPeddlerWaypoint;
    objrt::Ref<UlviAction> m_fxHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<GameObjects> get_unitStopPoints() { return m_unitStopPoints; }
    void set_unitStopPoints(objrt::Ref<GameObjects> value) { m_unitStopPoints = value; }
    VantaEngine::Vector3 get_ShopPeddlerPosition();

    // Positions at a stop point; an index past the last stop point logs an error
    // and answers the zero vector.
    VantaEngine::Vector3 getPlayerStartPos(int32_t terrainStopIndex, int32_t formationID);
    VantaEngine::Vector3 getOpponentStartPos(int32_t terrainStopIndex, int32_t formationID);
    VantaEngine::Vector3 getCameraStartPos(int32_t terrainStopIndex);
    // The legs from the point at the stop to its counterpart at the next stop;
    // null (with a warning) when there is no next stop or a point is missing.
    objrt::Ref<MovementRoutines> generatePlayerRoutine(int32_t terrainStopIndex, int32_t formationID);
    objrt::Ref<MovementRoutines> generateOpponentRoutine(int32_t terrainStopIndex, int32_t formationID);
    objrt::Ref<MovementRoutines> generateCameraRoutine(int32_t terrainStopIndex);

    // Shows or hides the environmental effects from the player's setting.
    void UpdateTerrainFx();
    void HandleOnToogleTerrainFxEvent(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    void OnEnable();
    void OnDisable();

    void init();
    void addUnitStopPoints(objrt::Ref<VantaEngine::GameObject> unitStopPoint);
    void removeUnitStopPoint(objrt::Ref<VantaEngine::GameObject> unitStopPoint);

private:
    int32_t StopCount();
    objrt::Ref<TerrainStopPoint> StopAt(int32_t index);
    bool CheckPositionIndex(int32_t index, const char* what);
    objrt::Ref<MovementRoutines> BuildRoutine(const char* what, int32_t index,
                                              objrt::Ref<VantaEngine::GameObject> start,
                                              objrt::Ref<VantaEngine::GameObject> end);
};

class TexturePlacementoffset : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TexturePlacementoffset, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector2 UVoffset;
    VantaEngine::Vector2 UVtiling;
    VantaEngine::Color m_color;
    objrt::Ref<VantaEngine::MeshRenderer> m_renderer;
    VantaEngine::Vector2 m_offset;
    float m_speedX;
    float m_speedY;
    objrt::Bool m_scroll;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        UVoffset = VantaEngine::Vector2(1, 0);
        UVtiling = VantaEngine::Vector2(1, 0);
    }
    // Every frame: the tiling and offset onto the texture "_Texture" of the mesh
    // renderer's own material (its per-renderer copy).
    void Update();
};
}
