#include "game/battle/tasks/MobKOTask.h"

#include "game/battle/control/BattleControl.h"

namespace game
{
void MobKOTask::ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> koUnit)
{
    UlviBase::LinkListTask::ctor(Host(battleManager ? battleManager->GetComponent<BattleControl>() : nullptr));
    m_battleManager = battleManager;
    m_koUnit = koUnit;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MobKOTask, "", "MobKOTask")
{
    using T = game::MobKOTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_koUnit", &T::m_koUnit, Private);
    c.Ctor(&T::ctor);
}
