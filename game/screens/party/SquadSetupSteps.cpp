/*
 * Gathers the ids of the squads' units that have no loaded thumbnail, turns them into load tasks,
 * and runs a task list to its end inside a coroutine. The list the first function returns has the
 * type the second one takes, so a caller can hand it straight on.
 */
#include "game/screens/party/SquadSetupSteps.h"

#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"

namespace game::squad_setup
{
using objrt::Ref;

Ref<Tasks> UnitThumbLoadTasks(const Ref<UnitAssetService>& assets, const Ref<PlayerSquadData>& squads)
{
    auto ids = objrt::New<UnitAssetService::Ids>();
    if (Alive(squads) && squads->get_playerSquadList())
        for (Ref<Squad> squad : *squads->get_playerSquadList())
        {
            Ref<Squad::Units> units = squad ? squad->get_units() : nullptr;
            for (int32_t i = 0; units && i < units->Length(); ++i)
            {
                Ref<Unit> unit = (*units)[i];
                // Empty slots are passed over, and a unit_id met in two squads is listed once.
                if (!unit || ids->Contains(unit->unit_id))
                    continue;
                if (!Alive(assets->getAsset(unit->unit_id, UNIT_ASSET_TYPE::THUMB)))
                    ids->Add(unit->unit_id);
            }
        }
    constexpr int32_t kPrefabAndThumb =
        static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB) | static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB);
    return assets->generateListLoadTask(ids, kPrefabAndThumb, false);
}

objrt::Coro RunParallel(Ref<VantaEngine::RiziBehaviour> host, Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(host));
    // A null list adds no task, and the start and the wait below still run.
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        parallel->addTask(tasks->get_Item(i));
    parallel->Start();
    co_yield parallel->get_UntilDone();
}
}
