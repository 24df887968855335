/*
 * Builds the tasks that carry a battle unit across the terrain and hands them back unstarted; null
 * means there is no move to make. The player's march turns the terrain's routine into a series of
 * legs, each pairing a movement with an animation flow. The move-in is shared by both sides: it
 * measures the way from the unit to its start mark and covers it in one straight run. Both refuse
 * a missing terrain info or a knocked-out unit first, then use the unit's formation index to
 * choose its place.
 */
#include "game/battle/tasks/MoveOnTerrainControl.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/MoveTasks.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

static void Warn(const std::string& text) { D::Warn(String::NewUtf8(text.c_str()), false); }

// The x axis is the fixed axis, so speedX is the pace along x whatever the slope: an offset of (4,
// 3, 0) at speed 2 takes 2 s at task speed 1. The minus sign does not turn the move round, since
// both tasks use the size of the speed and take the direction from the offset. A leg without an x
// part is put on its end at once.
Ref<Task> MoveOnTerrainControl::generateSingleMovementTask(float speedX, MovementRoutine routine)
{
    Ref<GameObject> self = get_gameObject();
    if (routine.actionType == TerrainActionType::HOP)
        return objrt::New<ParabolaByTask>(self, -speedX, m_gravity, routine.offset, Vector3(1, 0, 0), false);
    return objrt::New<LinearMoveByTask>(self, -speedX, routine.offset, Vector3(1, 0, 0));
}

Ref<TerrainInfo> MoveOnTerrainControl::TerrainOf(Ref<GameObject> terrainObj, const char* prefix)
{
    Ref<TerrainInfo> info = terrainObj ? terrainObj->GetComponent<TerrainInfo>() : nullptr;
    if (!info)
        Warn(std::string(prefix) + "invalid terrain " +
             (terrainObj ? objrt::ToUtf8(terrainObj->ToString()) : std::string()));
    return info;
}

bool MoveOnTerrainControl::OwnerKnockedOut()
{
    // A unit without a BattleUnitControl counts as not knocked out and can still move.
    Ref<BattleUnitControl> control = GetComponent<BattleUnitControl>();
    return control && control->isKO();
}

Ref<Task> MoveOnTerrainControl::MoveIn(Ref<GameObject> terrainObj, float speed, bool opponent, const char* prefix)
{
    Ref<TerrainInfo> info = TerrainOf(terrainObj, prefix);
    if (!info || OwnerKnockedOut())
        return nullptr;
    // Exactly one stop point is accepted, because the mark is looked up with a constant 0 and not
    // with an index from the caller.
    if (!info->m_unitStopPoints || info->m_unitStopPoints->get_Count() != 1)
    {
        Warn(std::string(prefix) + "arena map only need one stop point ");
        return nullptr;
    }
    Ref<BattleUnitData> data = GetComponent<BattleUnitData>();
    const int32_t slot = data ? data->get_formationIndex() : 0;
    Vector3 mark = opponent ? info->getOpponentStartPos(0, slot) : info->getPlayerStartPos(0, slot);
    // The offset is fixed now, but the move adds it to wherever the unit stands at its first step,
    // so the unit must stay put until then to end on the mark.
    Vector3 offset = mark - get_transform()->get_position();
    Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    both->addTask(objrt::New<LinearMoveByTask>(get_gameObject(), speed, offset, Vector3(1, 0, 0)).As<Task>());
    if (Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>())
        both->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::RUN)));
    return both;
}

Ref<Task> PlayerMoveOnTerrainControl::generateMovementTask(Ref<GameObject> terrainObj, float speedX,
                                                           int32_t currentTerrainIndex)
{
    const char* prefix = "[WARNING]PlayerMoveOnTerrainControl->generateMovementTask: ";
    Ref<TerrainInfo> info = TerrainOf(terrainObj, prefix);
    if (!info || OwnerKnockedOut())
        return nullptr;
    Ref<BattleUnitData> data = GetComponent<BattleUnitData>();
    Ref<MovementRoutines> legs = info->generatePlayerRoutine(currentTerrainIndex, data ? data->get_formationIndex() : 0);
    if (!legs || legs->get_Count() == 0)
    {
        Warn(std::string(prefix) + "no routine ");
        return nullptr;
    }
    Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>();
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    // Offsets are relative and each leg reads its start when it first runs, so the legs chain: (2,
    // 0, 0) and then (3, 1, 0) end (5, 1, 0) away from the start.
    for (int32_t i = 0; i < legs->get_Count(); ++i)
    {
        MovementRoutine leg = legs->get_Item(i);
        Ref<UlviBase::ParallelTasks> step = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
        step->addTask(generateSingleMovementTask(speedX, leg));
        // A fall shows the jump animation although it moves in a straight line; only a hop follows
        // a parabola.
        const bool jump = leg.actionType == TerrainActionType::HOP || leg.actionType == TerrainActionType::FALL;
        if (player)
            step->addTask(Task::Enumerator(player->playAnimationFlow(jump ? UnitAnimName::JUMP : UnitAnimName::RUN)));
        series->addTask(step.As<Task>());
    }
    return series->get_taskCnt() > 0 ? series.As<Task>() : nullptr;
}

Ref<Task> PlayerMoveOnTerrainControl::generateMoveInTask(Ref<GameObject> terrainObj, float speedX)
{
    return MoveIn(terrainObj, -speedX, false, "[WARNING]PlayerMoveOnTerrainControl->generateMoveInTask: ");
}

Ref<Task> OpponentMoveOnTerrainControl::generateMoveInTask(Ref<GameObject> terrainObj, float speedX)
{
    return MoveIn(terrainObj, speedX, true, "[WARNING]OpponentMoveOnTerrainControl->generateMoveInTask: ");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MoveOnTerrainControl, "", "MoveOnTerrainControl")
{
    using T = game::MoveOnTerrainControl;
    c.Field("m_gravity", &T::m_gravity, Private);
    c.Ctor(&T::ctor);
    c.Property("gravity", &T::get_gravity, nullptr, Public);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("generateMoveInTask", &T::generateMoveInTask, Public | Virtual);
}

OBJRT_REGISTER(game::PlayerMoveOnTerrainControl, "", "PlayerMoveOnTerrainControl")
{
    using T = game::PlayerMoveOnTerrainControl;
    c.Ctor(&T::ctor);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
    c.Method("generateMoveInTask", &T::generateMoveInTask, Public | Virtual);
}

// generateMovementTask is not registered here, as this class keeps the base's version, which
// returns null.
OBJRT_REGISTER(game::OpponentMoveOnTerrainControl, "", "OpponentMoveOnTerrainControl")
{
    using T = game::OpponentMoveOnTerrainControl;
    c.Ctor(&T::ctor);
    c.Method("generateMoveInTask", &T::generateMoveInTask, Public | Virtual);
}
