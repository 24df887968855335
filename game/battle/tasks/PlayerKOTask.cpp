#include "game/battle/tasks/PlayerKOTask.h"

#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/data/BattleService.h"

namespace game
{
void PlayerKOTask::ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> koUnit)
{
    Host host(battleManager ? battleManager->GetComponent<BattleControl>() : nullptr);
    UlviBase::LinkListTask::ctor(host ? host : Host(UlviBase::Service::Get<BattleService>()));
    m_battleManager = battleManager;
    m_koUnit = koUnit;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerKOTask, "", "PlayerKOTask")
{
    using T = game::PlayerKOTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_koUnit", &T::m_koUnit, Private);
    c.Ctor(&T::ctor);
}
