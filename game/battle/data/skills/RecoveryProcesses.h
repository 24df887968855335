#pragma once
// Processes that restore or drain HP and MP: recovery, healing of statuses,
// HP and MP loss, HP and MP leech, gains on being hit and on attacking, and the
// shortening of the combo cool-down.
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
#define MORVA_PLAIN_PROCESS(Name)                                                                                      \
    class Name : public SkillProcess                                                                                   \
    {                                                                                                                  \
        OBJRT_CLASS(Name, SkillProcess)                                                                                \
                                                                                                                       \
    public:                                                                                                            \
        void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)                              \
        {                                                                                                              \
            SkillProcess::ctor(data, skillType, skillLevel);                                                           \
        }                                                                                                              \
    };
MORVA_PLAIN_PROCESS(RecoverFxProcess)
MORVA_PLAIN_PROCESS(HealStatusFxProcess)
MORVA_PLAIN_PROCESS(ReduceHpMpFxProcess)
MORVA_PLAIN_PROCESS(LeechHpFxProcess)
MORVA_PLAIN_PROCESS(HpMpOnHitFxProcess)
MORVA_PLAIN_PROCESS(HpMpOnAttackFxProcess)
MORVA_PLAIN_PROCESS(LeechMpFxProcess)
MORVA_PLAIN_PROCESS(ReduceComboCooldownFXProcess)
}
