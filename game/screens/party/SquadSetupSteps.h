#pragma once
// Steps the party setup and the battle setup layers share while they show the player's
// squads: loading the units' prefabs and thumbnails, and running a list of tasks at once.
#include "api/Behaviours.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class PlayerSquadData;
class UnitAssetService;

namespace squad_setup
{
using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

// The prefab-and-thumbnail load tasks of every unit of every squad, each unit once,
// leaving out the units whose thumbnail `assets` (not null) already holds.
objrt::Ref<Tasks> UnitThumbLoadTasks(const objrt::Ref<UnitAssetService>& assets,
                                     const objrt::Ref<PlayerSquadData>& squads);
// Runs the tasks in parallel on `host` until all are done.
objrt::Coro RunParallel(objrt::Ref<VantaEngine::RiziBehaviour> host, objrt::Ref<Tasks> tasks);
}
}
