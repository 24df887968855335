#pragma once
// The controller of the boss-skill test battle: it shows one boss's skills on demand.
// So far it keeps the requests of the test panel in order; the boss's tasks come
// with the boss fight.
#include "game/battle/control/BattleControl.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BossSkillControl : public BattleControl
{
    OBJRT_CLASS(BossSkillControl, BattleControl)

public:
    using Requests = System::Collections::Generic::List<int32_t>;

    // The passive skill indexes asked for, and the attacks and knock-outs asked for.
    objrt::Ref<Requests> m_passiveRequests;
    int32_t m_attackRequests;
    int32_t m_deathRequests;

    void ctor()
    {
        BattleControl::ctor();
        m_passiveRequests = objrt::New<Requests>();
    }
    void addPassiveTask(int32_t skillIndex) { m_passiveRequests->Add(skillIndex); }
    void addAttackTask() { ++m_attackRequests; }
    void addDeathTask() { ++m_deathRequests; }
};
}
