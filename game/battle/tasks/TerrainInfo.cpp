/*
 * Works out where player units, opponent units and the camera stand at each stop of a battle
 * terrain, and splits the way to the next stop into displacement legs. Both rest on the ordered
 * list m_unitStopPoints: one index picks the stop, a formation index picks the slot in it, and a
 * route from stop i ends at stop i + 1. Lookups pass null along for gaps in the authored data, and
 * the outer methods turn it into a zero vector or a null route. The terrain's effects follow the
 * player's environment setting through two events and after each camera route. A separate
 * component writes tiling and offset to a material.
 */
#include "game/battle/tasks/TerrainInfo.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/menus/SettingsPopupHandler.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// Turns a missing list, a negative index or one past the end into null: with 3 entries, 0 to 2 are
// looked up and 3 gives null. An entry within range can itself be null.
Ref<GameObject> EntryOf(const Ref<GameObjects>& list, int32_t index)
{
    if (!list || index < 0 || index >= list->get_Count())
        return nullptr;
    return list->get_Item(index);
}

std::string NameOf(const Ref<GameObject>& object)
{
    return object ? objrt::ToUtf8(object->get_name()) : std::string();
}
}

Ref<GameObject> TerrainStopPoint::getPlayerStopPoint(int32_t formationIndex)
{
    return EntryOf(m_playerActionPoints, formationIndex);
}

Ref<GameObject> TerrainStopPoint::getOpponentStopPoint(int32_t formationIndex)
{
    return EntryOf(m_opponentActionPoints, formationIndex);
}

// A null unit, or one without BattleUnitData, gives null. A side other than OPPONENT is looked up
// in the player's list.
Ref<GameObject> TerrainStopPoint::getUnitStopPoint(Ref<GameObject> unit)
{
    Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
    if (!data)
        return nullptr;
    int32_t slot = data->get_formationIndex();
    return data->get_unitSide() == UNIT_SIDE::OPPONENT ? getOpponentStopPoint(slot) : getPlayerStopPoint(slot);
}

int32_t TerrainInfo::StopCount() { return m_unitStopPoints ? m_unitStopPoints->get_Count() : 0; }

// Null has three causes: the index is out of range, the entry is empty, or its object has no
// TerrainStopPoint. A caller that has checked only the index must still test the result.
Ref<TerrainStopPoint> TerrainInfo::StopAt(int32_t index)
{
    Ref<GameObject> stop = EntryOf(m_unitStopPoints, index);
    return stop ? stop->GetComponent<TerrainStopPoint>() : nullptr;
}

// Passes only an index whose stop really resolves, not just one in range, which is why the
// position getters can dereference StopAt straight afterwards.
bool TerrainInfo::CheckPositionIndex(int32_t index, const char* what)
{
    if (index >= 0 && index < StopCount() && StopAt(index))
        return true;
    D::Error(String::NewUtf8((std::string("[ERROR]TerrainUnitStopPointsInfo->") + what + ": invalid index " +
                              std::to_string(index) + " on terrain " + NameOf(get_gameObject()))
                                 .c_str()),
             false);
    return false;
}

// A slot without a point gives the zero vector too, but with no log line, so the result alone does
// not tell such a gap from a point at the origin.
static Vector3 PositionOf(const Ref<GameObject>& point)
{
    return point ? point->get_transform()->get_position() : Vector3(0, 0, 0);
}

Vector3 TerrainInfo::getPlayerStartPos(int32_t terrainStopIndex, int32_t formationID)
{
    if (!CheckPositionIndex(terrainStopIndex, "getPlayerStartPos"))
        return Vector3(0, 0, 0);
    return PositionOf(StopAt(terrainStopIndex)->getPlayerStopPoint(formationID));
}

Vector3 TerrainInfo::getOpponentStartPos(int32_t terrainStopIndex, int32_t formationID)
{
    if (!CheckPositionIndex(terrainStopIndex, "getOpponentStartPos"))
        return Vector3(0, 0, 0);
    return PositionOf(StopAt(terrainStopIndex)->getOpponentStopPoint(formationID));
}

Vector3 TerrainInfo::getCameraStartPos(int32_t terrainStopIndex)
{
    if (!CheckPositionIndex(terrainStopIndex, "getCameraStartPos"))
        return Vector3(0, 0, 0);
    return PositionOf(StopAt(terrainStopIndex)->m_cameraActionPoints);
}

// Walks from start over the waypoints on its UnitStopPoint to end, so n present waypoints give n +
// 1 legs whose offsets add up to end minus start. Start at x 0, a HOP waypoint at x 2 and end at x
// 5 give a leg of 2 with RUN, then one of 3 with HOP.
Ref<MovementRoutines> TerrainInfo::BuildRoutine(const char* what, int32_t index, Ref<GameObject> start,
                                                Ref<GameObject> end)
{
    // A downloaded terrain may lack a point: no route rather than a fault.
    if (!start || !end)
    {
        D::Warn(String::NewUtf8((std::string("[WARINIG]TerrainUnitStopPointsInfo->") + what +
                                 ": missing action point at terrain index " + std::to_string(index) +
                                 " on terrain " + NameOf(get_gameObject()))
                                    .c_str()),
                false);
        return nullptr;
    }
    // The waypoint list lives on the start object; without this component there is no route, and
    // no warning from here.
    Ref<UnitStopPoint> point = start->GetComponent<UnitStopPoint>();
    if (!point)
        return nullptr;
    Ref<MovementRoutines> legs = objrt::New<MovementRoutines>();
    Vector3 previous = start->get_transform()->get_position();
    // An ActionPointInfo on the start object is not read, so the first leg is a RUN.
    TerrainActionType type = TerrainActionType::RUN;
    if (Ref<GameObjects> waypoints = point->m_actionPointList)
    {
        for (int32_t i = 0; i < waypoints->get_Count(); ++i)
        {
            Ref<GameObject> waypoint = waypoints->get_Item(i);
            // Skipping leaves previous and type untouched, so the next leg spans the gap and the
            // offsets still add up.
            if (!waypoint)
                continue;
            Vector3 at = waypoint->get_transform()->get_position();
            legs->Add(MovementRoutine{at - previous, type});
            previous = at;
            // Read after the leg to this waypoint is added, because the type applies to the leg
            // that leaves it. A waypoint without ActionPointInfo goes back to RUN instead of
            // keeping the earlier type.
            Ref<ActionPointInfo> info = waypoint->GetComponent<ActionPointInfo>();
            type = info ? info->m_terrainActionType : TerrainActionType::RUN;
        }
    }
    legs->Add(MovementRoutine{end->get_transform()->get_position() - previous, type});
    return legs;
}

// The last stop leads nowhere, so it is refused along with negative indexes: with 3 stops, 0 and 1
// pass and 2 logs the warning. With no stops the bound is -1 and nothing passes.
static bool HasNext(TerrainInfo* self, int32_t index, int32_t count, const char* what)
{
    if (index >= 0 && index < count - 1)
        return true;
    D::Warn(String::NewUtf8((std::string("[WARINIG]TerrainUnitStopPointsInfo->") + what +
                             ": no more space to move from terrain index " + std::to_string(index) +
                             " on terrain " + NameOf(self->get_gameObject()))
                                .c_str()),
            false);
    return false;
}

Ref<MovementRoutines> TerrainInfo::generatePlayerRoutine(int32_t terrainStopIndex, int32_t formationID)
{
    if (!HasNext(this, terrainStopIndex, StopCount(), "generatePlayerRoutine"))
        return nullptr;
    // HasNext looks at the index alone, so either stop can still be null; the null point handed on
    // makes BuildRoutine warn and return null.
    Ref<TerrainStopPoint> from = StopAt(terrainStopIndex);
    Ref<TerrainStopPoint> to = StopAt(terrainStopIndex + 1);
    return BuildRoutine("generatePlayerRoutine", terrainStopIndex,
                        from ? from->getPlayerStopPoint(formationID) : nullptr,
                        to ? to->getPlayerStopPoint(formationID) : nullptr);
}

Ref<MovementRoutines> TerrainInfo::generateOpponentRoutine(int32_t terrainStopIndex, int32_t formationID)
{
    if (!HasNext(this, terrainStopIndex, StopCount(), "generateOpponentRoutine"))
        return nullptr;
    Ref<TerrainStopPoint> from = StopAt(terrainStopIndex);
    Ref<TerrainStopPoint> to = StopAt(terrainStopIndex + 1);
    return BuildRoutine("generateOpponentRoutine", terrainStopIndex,
                        from ? from->getOpponentStopPoint(formationID) : nullptr,
                        to ? to->getOpponentStopPoint(formationID) : nullptr);
}

Ref<MovementRoutines> TerrainInfo::generateCameraRoutine(int32_t terrainStopIndex)
{
    if (!HasNext(this, terrainStopIndex, StopCount(), "generateCameraRoutine"))
        return nullptr;
    Ref<TerrainStopPoint> from = StopAt(terrainStopIndex);
    Ref<TerrainStopPoint> to = StopAt(terrainStopIndex + 1);
    Ref<GameObject> start = from ? from->m_cameraActionPoints : nullptr;
    // Tested here so that a camera point without waypoint data is logged; a missing start is let
    // through because BuildRoutine reports it.
    if (start && !start->GetComponent<UnitStopPoint>())
    {
        D::Warn(String::NewUtf8(("======current stop poin index is " + std::to_string(terrainStopIndex)).c_str()),
                false);
        return nullptr;
    }
    Ref<MovementRoutines> legs =
        BuildRoutine("generateCameraRoutine", terrainStopIndex, start, to ? to->m_cameraActionPoints : nullptr);
    // The effects setting is reapplied only when a route was built.
    if (legs)
        UpdateTerrainFx();
    return legs;
}

Vector3 TerrainInfo::get_ShopPeddlerPosition()
{
    return m_shopPeddlerWaypoint ? m_shopPeddlerWaypoint->get_position() : Vector3(0, 0, 0);
}

// If the loader, the state manager or the player is missing, the effects object keeps its present
// state.
void TerrainInfo::UpdateTerrainFx()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    Ref<GamePlayer> player = saver ? saver->get_GamePlayer().As<GamePlayer>() : nullptr;
    if (!player)
        return;
    int32_t value = player->GetSetting(String::NewUtf8(GameConstant::KEY_ENVIRONMENT_SETTING));
    if (!m_FxParent)
        return;
    // A setting outside -1, 0 and 1 changes nothing.
    if (value == -1 || value == 1)
        m_FxParent->SetActive(true);
    else if (value == 0)
        m_FxParent->SetActive(false);
}

// The argument is ignored and the setting read afresh, so a new value must be stored before the
// event is raised.
void TerrainInfo::HandleOnToogleTerrainFxEvent(Ref<objrt::Array<Ref<System::Object>>>) { UpdateTerrainFx(); }

void TerrainInfo::OnEnable()
{
    // Built once and kept, so OnDisable removes the very delegate that was added, also after
    // several enable and disable rounds.
    if (!m_fxHandler)
        m_fxHandler = objrt::NewDelegate<UlviAction>(Ref<TerrainInfo>(this), &TerrainInfo::HandleOnToogleTerrainFxEvent);
    MorvaCheatLayerHandler::add_OnToggleTerrainFxEvent(m_fxHandler);
    SettingsPopupHandler::add_OnEnvironmentalEffectsChanged(m_fxHandler);
}

void TerrainInfo::OnDisable()
{
    if (!m_fxHandler)
        return;
    MorvaCheatLayerHandler::remove_OnToggleTerrainFxEvent(m_fxHandler);
    SettingsPopupHandler::remove_OnEnvironmentalEffectsChanged(m_fxHandler);
}

// Swaps in a new list instead of clearing the old one, so code still holding the former list keeps
// its entries.
void TerrainInfo::init() { m_unitStopPoints = objrt::New<GameObjects>(); }

// The order of calls sets the stop indexes. A null, or an object without a TerrainStopPoint, is
// added as well and takes up an index.
void TerrainInfo::addUnitStopPoints(Ref<GameObject> unitStopPoint)
{
    if (!m_unitStopPoints)
        init();
    m_unitStopPoints->Add(unitStopPoint);
}

// Stops behind the removed one move down, so indexes held elsewhere then name the following stop:
// removing A from A, B, C leaves B at 0.
void TerrainInfo::removeUnitStopPoint(Ref<GameObject> unitStopPoint)
{
    if (m_unitStopPoints)
        m_unitStopPoints->Remove(unitStopPoint);
}

// The offset is recorded before the renderer test, so m_offset follows UVoffset even with no
// renderer. Scale and offset are written on each call, which overrides values set on this material
// elsewhere.
void TexturePlacementoffset::Update()
{
    m_offset = UVoffset;
    m_renderer = GetComponent<VantaEngine::MeshRenderer>();
    if (!VantaEngine::Object::op_Implicit(m_renderer))
        return;
    Ref<VantaEngine::Material> material = m_renderer->get_material();
    if (!VantaEngine::Object::op_Implicit(material))
        return;
    Ref<String> property = String::NewUtf8("_Texture");
    material->SetTextureScale(property, UVtiling);
    material->SetTextureOffset(property, m_offset);
}
}

using namespace objrt::attrs;

// The numbers must stay equal to those of the enum in the header.
OBJRT_REGISTER(game::TerrainActionType, "", "TerrainActionType")
{
    c.Enum({{"HOP", 0}, {"RUN", 1}, {"FALL", 2}, {"STOP", 3}});
}

OBJRT_REGISTER(game::MovementRoutine, "", "MovementRoutine")
{
    using T = game::MovementRoutine;
    c.Field("offset", &T::offset);
    c.Field("actionType", &T::actionType);
}

OBJRT_REGISTER(game::ActionPointInfo, "", "ActionPointInfo")
{
    using T = game::ActionPointInfo;
    c.Field("m_terrainStopPoint", &T::m_terrainStopPoint, Public);
    c.Field("m_terrainActionType", &T::m_terrainActionType, Public);
    c.Ctor(&T::ctor);
    c.Property("getTerrainStopPoint", &T::get_getTerrainStopPoint, nullptr, Public);
    c.Property("terrainActionType", &T::get_terrainActionType, &T::set_terrainActionType, Public);
}

OBJRT_REGISTER(game::UnitStopPoint, "", "UnitStopPoint")
{
    using T = game::UnitStopPoint;
    c.Field("m_actionPointList", &T::m_actionPointList, Public);
    c.Ctor(&T::ctor);
    c.Property("actionPoints", &T::get_actionPoints, &T::set_actionPoints, Public);
}

OBJRT_REGISTER(game::StopPointsInfo, "", "StopPointsInfo")
{
    using T = game::StopPointsInfo;
    c.Field("m_actionPoints", &T::m_actionPoints, Public);
    c.Ctor(&T::ctor);
    c.Property("actionPoints", &T::get_actionPoints, &T::set_actionPoints, Public);
}

OBJRT_REGISTER(game::TerrainStopPoint, "", "TerrainStopPoint")
{
    using T = game::TerrainStopPoint;
    c.Field("m_cameraActionPoints", &T::m_cameraActionPoints, Public);
    c.Field("m_nextTerrainStopPoint", &T::m_nextTerrainStopPoint, Public);
    c.Field("m_playerActionPoints", &T::m_playerActionPoints, Public);
    c.Field("m_opponentActionPoints", &T::m_opponentActionPoints, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Property("cameraActionPoint", &T::get_cameraActionPoint, nullptr, Public);
    c.Property("getNextStopPoint", &T::get_getNextStopPoint, nullptr, Public);
    c.Property("playerStopPoints", &T::get_playerStopPoints, nullptr, Public);
    c.Property("opponentStopPoints", &T::get_opponentStopPoints, nullptr, Public);
    c.Method("getPlayerStopPoint", &T::getPlayerStopPoint, Public);
    c.Method("getOpponentStopPoint", &T::getOpponentStopPoint, Public);
    c.Method("getUnitStopPoint", &T::getUnitStopPoint, Public);
}

// Helpers such as StopAt and BuildRoutine are private in C++ and get no registered name.
OBJRT_REGISTER(game::TerrainInfo, "", "TerrainInfo")
{
    using T = game::TerrainInfo;
    c.Field("m_unitStopPoints", &T::m_unitStopPoints, Public);
    c.Field("m_FxParent", &T::m_FxParent, Public);
    c.Field("m_shopPeddlerWaypoint", &T::m_shopPeddlerWaypoint, Public);
    c.Field("m_fxHandler", &T::m_fxHandler, Private);
    c.Ctor(&T::ctor);
    c.Property("unitStopPoints", &T::get_unitStopPoints, &T::set_unitStopPoints, Public);
    c.Property("ShopPeddlerPosition", &T::get_ShopPeddlerPosition, nullptr, Public);
    c.Method("getPlayerStartPos", &T::getPlayerStartPos, Public);
    c.Method("getOpponentStartPos", &T::getOpponentStartPos, Public);
    c.Method("getCameraStartPos", &T::getCameraStartPos, Public);
    c.Method("generatePlayerRoutine", &T::generatePlayerRoutine, Public);
    c.Method("generateOpponentRoutine", &T::generateOpponentRoutine, Public);
    c.Method("generateCameraRoutine", &T::generateCameraRoutine, Public);
    c.Method("UpdateTerrainFx", &T::UpdateTerrainFx, Public);
    c.Method("HandleOnToogleTerrainFxEvent", &T::HandleOnToogleTerrainFxEvent, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("init", &T::init, Public);
    c.Method("addUnitStopPoints", &T::addUnitStopPoints, Public);
    c.Method("removeUnitStopPoint", &T::removeUnitStopPoint, Public);
}

OBJRT_REGISTER(game::TexturePlacementoffset, "", "TexturePlacementoffset")
{
    using T = game::TexturePlacementoffset;
    c.Field("UVoffset", &T::UVoffset, Public);
    c.Field("UVtiling", &T::UVtiling, Public);
    c.Field("m_color", &T::m_color, Public);
    // Private applies to the registration alone; in C++ these members are public.
    c.Field("m_renderer", &T::m_renderer, Private);
    c.Field("m_offset", &T::m_offset, Private);
    c.Field("m_speedX", &T::m_speedX, Private);
    c.Field("m_speedY", &T::m_speedY, Private);
    c.Field("m_scroll", &T::m_scroll, Private);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
