#include "game/battle/control/BossSkillControl.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossSkillControl, "", "BossSkillControl")
{
    using T = game::BossSkillControl;
    c.Field("m_passiveRequests", &T::m_passiveRequests, Private | NotSerialized);
    c.Field("m_attackRequests", &T::m_attackRequests, Private | NotSerialized);
    c.Field("m_deathRequests", &T::m_deathRequests, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("addPassiveTask", &T::addPassiveTask, Public);
    c.Method("addAttackTask", &T::addAttackTask, Public);
    c.Method("addDeathTask", &T::addDeathTask, Public);
}
