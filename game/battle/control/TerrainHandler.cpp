/*
 * Loads the battle's terrain prefab, puts an instance of it in the scene and answers questions
 * about positions on it. initTerrains comes first: the other methods look up TerrainInfo on the
 * instance and, without one, give null, zero or the unit's own position, or do nothing. Placement
 * combines m_currentStopPointIndex with the formation index held in each unit's BattleUnitData,
 * and finds the units through the BattleUnitHandler on the same game object. Marches are returned
 * as tasks that the caller starts, and the last step of a march to the next stop advances the
 * index.
 */
#include "game/battle/control/TerrainHandler.h"

#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/content/BattleAssetServices.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Reads the prefab's name, so callers check first that the prefab exists.
static void WarnLoaded(const char* from, const Ref<GameObject>& prefab)
{
    D::Warn(String::NewUtf8((std::string(from) + objrt::ToUtf8(prefab->get_name())).c_str()), false);
}

// Tries one source after another and stops at the first that yields a prefab. The instance and the
// start index are set only after that search.
void TerrainHandler::initTerrains(int32_t startStopPointIndex)
{
    Ref<TerrainAssetService> service = UlviBase::Service::Get<TerrainAssetService>();
    // A prefab set beforehand, through the serialized field or set_TerrainPrefab, wins over every
    // source below, for arena battles too.
    if (!m_terrainPrefab)
    {
        if (m_IsPvp)
        {
            // The arena's terrain comes from its downloaded bundle alone.
            m_terrainPrefab = service->GetTerrainPvpPrefab().As<GameObject>();
        }
        else
        {
            Ref<String> name = service->get_TerrainName();
            // A null terrain name adds nothing, so the path is then the bare directory.
            std::string path = objrt::ToUtf8(MorvaConstant::S().MORVA_TERRAIN_RESOURCE_DIRECTORY) +
                               (name ? objrt::ToUtf8(name) : std::string());
            m_terrainPrefab = VantaEngine::Resources::Load(String::NewUtf8(path.c_str()), objrt::TypeOf<GameObject>())
                                  .As<GameObject>();
            // The asset bundle is asked only when the resources hold no such terrain.
            if (m_terrainPrefab)
            {
                WarnLoaded("--- Load terrain from resource: ", m_terrainPrefab);
            }
            else
            {
                m_terrainPrefab = service->GetTerrainPrefab().As<GameObject>();
                if (m_terrainPrefab)
                    WarnLoaded("--- Load terrain from asset bundle: ", m_terrainPrefab);
            }
        }
    }
    // Either branch can arrive here without a prefab, the arena one included, so the default is
    // the last source for both.
    if (!m_terrainPrefab)
    {
        m_terrainPrefab = service->GetTerrainDefaultPrefab().As<GameObject>();
        if (m_terrainPrefab)
            WarnLoaded("--- Load terrain from default: ", m_terrainPrefab);
    }
    if (m_terrainPrefab)
        m_terrainObj = VantaEngine::Object::Instantiate(m_terrainPrefab).As<GameObject>();
    // Leaving here keeps the old stop index and logs nothing. The missing terrain shows up later,
    // when a query goes through Info.
    if (!m_terrainObj)
        return;
    m_terrainObj->get_transform()->set_position(Vector3::get_up() * 100.0f);
    const int32_t count = get_totalStopPoints();
    // With 5 stop points, 0 to 4 are taken as given, while -1 or 5 start at 0. A terrain with no
    // stop points also starts at 0.
    m_currentStopPointIndex = startStopPointIndex >= 0 && startStopPointIndex < count ? startStopPointIndex : 0;
}

// Looks the component up afresh on each call, so it follows m_terrainObj when that is replaced or
// cleared. getStopPoint and get_totalStopPoints do their own lookup and therefore stay silent when
// there is no terrain.
Ref<TerrainInfo> TerrainHandler::Info(const char* query)
{
    Ref<TerrainInfo> info = m_terrainObj ? m_terrainObj->GetComponent<TerrainInfo>() : nullptr;
    if (!info)
        D::Error(String::NewUtf8((std::string("[ERROR]TerrainHandler->") + query + ": no terrain").c_str()), false);
    return info;
}

// May be null when the game object carries no unit handler, so callers test the result.
static Ref<BattleUnitHandler> UnitsOf(TerrainHandler* self)
{
    return self->GetComponent<BattleUnitHandler>();
}

static bool IsOpponent(const Ref<BattleUnitData>& data) { return data->get_unitSide() == UNIT_SIDE::OPPONENT; }

// A unit without BattleUnitData also gets its own position back, and a null unit gets (0, 0, 0).
// Info is asked before the unit is checked, so a missing terrain is logged even for a null unit.
Vector3 TerrainHandler::getCurrentUnitStopPos(Ref<GameObject> unit)
{
    Ref<TerrainInfo> info = Info("getCurrentUnitStopPos");
    Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
    if (!info || !data)
        return unit ? unit->get_transform()->get_position() : Vector3(0, 0, 0);
    // Any side other than OPPONENT is given a player point.
    return IsOpponent(data) ? info->getOpponentStartPos(m_currentStopPointIndex, data->get_formationIndex())
                            : info->getPlayerStartPos(m_currentStopPointIndex, data->get_formationIndex());
}

// Does the work of the five update methods below: the stop index chooses the stop, the unit's
// formation index its point there, and the shift is added on top. The error label depends on the
// side alone, so the resume and PVP variants log under the plain updateOpponentPosition or
// updatePlayerPosition name.
void TerrainHandler::PlaceSide(bool opponents, int32_t stopIndex, Vector3 shift)
{
    Ref<TerrainInfo> info = Info(opponents ? "updateOpponentPosition" : "updatePlayerPosition");
    Ref<BattleUnitHandler> units = UnitsOf(this);
    if (!info || !units)
        return;
    Ref<BattleUnitHandler::Units> list = opponents ? units->get_opponentUnitsList() : units->get_playerUnitsList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<GameObject> unit = list->get_Item(i);
        Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
        // A null unit or one without battle data has no formation index; it stays where it is and
        // the rest are still placed.
        if (!data)
            continue;
        Vector3 at = opponents ? info->getOpponentStartPos(stopIndex, data->get_formationIndex())
                               : info->getPlayerStartPos(stopIndex, data->get_formationIndex());
        unit->get_transform()->set_position(at + shift);
    }
}

void TerrainHandler::updatePlayerPosition() { PlaceSide(false, m_currentStopPointIndex, Vector3(0, 0, 0)); }
// Opponents wait one stop ahead of the squad: with the squad at stop 0 they are put at stop 1,
// where the next march ends.
void TerrainHandler::updateOpponentPosition() { PlaceSide(true, m_currentStopPointIndex + 1, Vector3(0, 0, 0)); }
// On resuming, both sides belong to the current stop, so nothing is added to the index here.
void TerrainHandler::updateOpponentResumePosition() { PlaceSide(true, m_currentStopPointIndex, Vector3(0, 0, 0)); }
// Starts the squad off its points by the move-in distance, leaving the way in to
// generateMoveInTask.
void TerrainHandler::updatePlayerPVPStartPosition()
{
    PlaceSide(false, m_currentStopPointIndex, MorvaConstant::S().PLAYER_MOVE_IN_DISTANCE);
}
// The arena has both sides at one stop, so this uses the current index and only the shift differs
// from the resume placement.
void TerrainHandler::updateOpponentPVPStartPosition()
{
    PlaceSide(true, m_currentStopPointIndex, MorvaConstant::S().ENEMY_MOVE_IN_DISTANCE);
}

// Moves the camera's container, not the camera itself. Only a missing terrain is logged; a missing
// handler or container is passed over quietly.
void TerrainHandler::updateCameraPosition()
{
    Ref<TerrainInfo> info = Info("updateCameraPosition");
    Ref<CameraHandler> camera = GetComponent<CameraHandler>();
    if (!info || !camera || !camera->get_cameraContainer())
        return;
    camera->get_cameraContainer()->get_transform()->set_position(info->getCameraStartPos(m_currentStopPointIndex));
}

// Valid indices run from 0 to the count minus 1; anything else, or no terrain, gives null without
// an error line.
Ref<GameObject> TerrainHandler::getStopPoint(int32_t stopPointIndex)
{
    Ref<TerrainInfo> info = m_terrainObj ? m_terrainObj->GetComponent<TerrainInfo>() : nullptr;
    Ref<GameObjects> stops = info ? info->m_unitStopPoints : nullptr;
    if (!stops || stopPointIndex < 0 || stopPointIndex >= stops->get_Count())
        return nullptr;
    return stops->get_Item(stopPointIndex);
}

// Places a single unit by the mark its TerrainStopPoint returns, where PlaceSide asks TerrainInfo
// for a position. Without a stop, component, unit or mark the unit is left untouched.
void TerrainHandler::initUnitObjectStartPos(Ref<GameObject> unit, int32_t stopPointIndex, Vector3 moveInDistance)
{
    Ref<GameObject> stop = getStopPoint(stopPointIndex);
    Ref<TerrainStopPoint> points = stop ? stop->GetComponent<TerrainStopPoint>() : nullptr;
    // The unit is tested here as well, so a mark that exists also proves the unit is not null for
    // the lines below.
    Ref<GameObject> mark = points && unit ? points->getUnitStopPoint(unit) : nullptr;
    if (!mark)
        return;
    Ref<VantaEngine::Transform> transform = unit->get_transform();
    transform->set_position(mark->get_transform()->get_position());
    Vector3 left(-1, 0, 0);
    // Moves the unit from its mark by half of ACCELERATION_DISTANCE towards negative x, plus the
    // move-in distance; an acceleration distance of 4 would give 2 units. World space keeps this
    // direction the same however the unit is turned.
    transform->Translate(left * (MorvaConstant::S().ACCELERATION_DISTANCE * 0.5f) + moveInDistance,
                         VantaEngine::Space::World);
}

void TerrainHandler::initPlayerBossFightResumeStartPosition(Ref<GameObject> unit)
{
    initUnitObjectStartPos(unit, m_currentStopPointIndex, Vector3(0, 0, 0));
}

// Gives 0 without a terrain or a stop list, so callers can compare against it without checking
// first.
int32_t TerrainHandler::get_totalStopPoints()
{
    Ref<TerrainInfo> info = m_terrainObj ? m_terrainObj->GetComponent<TerrainInfo>() : nullptr;
    return info && info->m_unitStopPoints ? info->m_unitStopPoints->get_Count() : 0;
}

// With 4 stop points this holds at index 3. Without a terrain the total is 0, so index 0 does not
// count as the last stop.
bool TerrainHandler::isLastStopPoint() { return get_totalStopPoints() == m_currentStopPointIndex + 1; }

Vector3 TerrainHandler::get_ShopPeddlerSpawnPos()
{
    Ref<TerrainInfo> info = Info("ShopPeddlerSpawnPos");
    return info ? info->get_ShopPeddlerPosition() : Vector3(0, 0, 0);
}

static Ref<MoveOnTerrainControl> MoverOf(const Ref<GameObject>& object)
{
    return object ? object->GetComponent<MoveOnTerrainControl>() : nullptr;
}

// All units of both sides walk in parallel, and the series goes on to the idle step once they are
// done. The camera gets no task, and the stop index stays the same.
Ref<Task> TerrainHandler::generateMoveInTask()
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    Ref<UlviBase::ParallelTasks> all = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    if (Ref<BattleUnitHandler> units = UnitsOf(this))
    {
        Ref<BattleUnitHandler::Units> list = units->get_allUnitsList();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (Ref<MoveOnTerrainControl> mover = MoverOf(list->get_Item(i)))
                if (Ref<Task> task = mover->generateMoveInTask(m_terrainObj, m_speedX))
                    all->addTask(task);
    }
    series->addTask(all.As<Task>());
    series->addTask(Task::Enumerator(onReachesPVPStopPointFlow()));
    return series;
}

// Each mover receives the stop index as it is now, while the increment waits for the last step of
// the series. Build the next march only after this one has finished, or it starts from the same
// stop again.
Ref<Task> TerrainHandler::generateMoveToNextTask()
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    Ref<UlviBase::ParallelTasks> all = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    if (Ref<BattleUnitHandler> units = UnitsOf(this))
    {
        Ref<BattleUnitHandler::Units> list = units->get_playerUnitsList();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (Ref<MoveOnTerrainControl> mover = MoverOf(list->get_Item(i)))
                if (Ref<Task> task = mover->generateMovementTask(m_terrainObj, m_speedX, m_currentStopPointIndex))
                    all->addTask(task);
    }
    if (Ref<CameraHandler> camera = GetComponent<CameraHandler>())
        if (Ref<MoveOnTerrainControl> mover = MoverOf(camera->get_cameraContainer()))
            if (Ref<Task> task = mover->generateMovementTask(m_terrainObj, m_speedX, m_currentStopPointIndex))
                all->addTask(task);
    // An empty group is left out, but the arrival step is still added, so the index advances even
    // when nobody could move.
    if (all->get_taskCnt() > 0)
        series->addTask(all.As<Task>());
    series->addTask(Task::Enumerator(onReachesNextStopPointFlow()));
    return series;
}

// Knocked-out units keep the animation they have. A unit without a BattleUnitControl counts as
// active and goes idle.
static void IdleActive(const Ref<BattleUnitHandler::Units>& list)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<GameObject> unit = list->get_Item(i);
        Ref<BattleUnitControl> control = unit ? unit->GetComponent<BattleUnitControl>() : nullptr;
        if (control && control->isKO())
            continue;
        if (Ref<AnimationPlayer> player = unit ? unit->GetComponent<AnimationPlayer>() : nullptr)
            player->play(UnitAnimName::IDLE, true);
    }
}

// Apart from initTerrains, this is the one place in the class that changes the stop index, once
// per finished march.
objrt::Coro TerrainHandler::onReachesNextStopPointFlow()
{
    if (Ref<BattleUnitHandler> units = UnitsOf(this))
        IdleActive(units->get_playerUnitsList());
    ++m_currentStopPointIndex;
    co_yield nullptr;
}

// Idles both sides, since both walked, and leaves the index alone because the squad is still at
// the same stop.
objrt::Coro TerrainHandler::onReachesPVPStopPointFlow()
{
    if (Ref<BattleUnitHandler> units = UnitsOf(this))
        IdleActive(units->get_allUnitsList());
    co_yield nullptr;
}

// Afterwards the queries behave as they do before a terrain is loaded.
void TerrainHandler::OnDestroy()
{
    m_terrainPrefab = nullptr;
    m_terrainObj = nullptr;
}
}

using namespace objrt::attrs;

// The quoted names are what lookups by name rely on, so they must be kept in step with any
// renaming. Info, PlaceSide and get_currentStopPointIndex are not registered and can be reached
// from C++ only.
OBJRT_REGISTER(game::TerrainHandler, "", "TerrainHandler")
{
    using T = game::TerrainHandler;
    c.Field("m_terrainPrefab", &T::m_terrainPrefab, Private);
    // Belongs to the field registered just before it, so the two lines stay together. It lets a
    // scene preset the private prefab, which initTerrains then prefers.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_terrainObj", &T::m_terrainObj, Private);
    c.Field("m_currentStopPointIndex", &T::m_currentStopPointIndex, Private);
    c.Field("m_speedX", &T::m_speedX, Private);
    c.Field("m_IsPvp", &T::m_IsPvp, Public);
    c.Ctor(&T::ctor);
    c.Method("initTerrains", &T::initTerrains, Public | Virtual);
    c.Method("initPlayerBossFightResumeStartPosition", &T::initPlayerBossFightResumeStartPosition,
             Public | Virtual);
    c.Method("generateMoveInTask", &T::generateMoveInTask, Public);
    c.Method("generateMoveToNextTask", &T::generateMoveToNextTask, Public);
    c.Method("onReachesNextStopPointFlow", &T::onReachesNextStopPointFlow, Private);
    c.Method("onReachesPVPStopPointFlow", &T::onReachesPVPStopPointFlow, Private);
    c.Method("getCurrentUnitStopPos", &T::getCurrentUnitStopPos, Public);
    c.Method("updatePlayerPosition", &T::updatePlayerPosition, Public);
    c.Method("updateOpponentPosition", &T::updateOpponentPosition, Public);
    c.Method("updateOpponentResumePosition", &T::updateOpponentResumePosition, Public);
    c.Method("updatePlayerPVPStartPosition", &T::updatePlayerPVPStartPosition, Public);
    c.Method("updateOpponentPVPStartPosition", &T::updateOpponentPVPStartPosition, Public);
    c.Method("updateCameraPosition", &T::updateCameraPosition, Public);
    c.Method("getStopPoint", &T::getStopPoint, Public);
    c.Method("initUnitObjectStartPos", &T::initUnitObjectStartPos, Public);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    // The nullptr in the setter's place makes the property read-only.
    c.Property("totalStopPoints", &T::get_totalStopPoints, nullptr, Public);
    c.Method("isLastStopPoint", &T::isLastStopPoint, Public);
    c.Property("ShopPeddlerSpawnPos", &T::get_ShopPeddlerSpawnPos, nullptr, Public);
    c.Property("TerrainPrefab", &T::get_TerrainPrefab, &T::set_TerrainPrefab, Public);
}
