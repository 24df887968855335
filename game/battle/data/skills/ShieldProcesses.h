#pragma once
// Shields, the breaking of shields and the revival of knocked-out allies; a
// revival acts after the damage of the attack.
#include "game/battle/data/skills/RecoveryProcesses.h"

namespace game
{
MORVA_PLAIN_PROCESS(ShieldFxProcess)
MORVA_PLAIN_PROCESS(ShieldBreakFxProcess)

class ReviveFxProcess : public SkillProcess
{
    OBJRT_CLASS(ReviveFxProcess, SkillProcess)

public:
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
    {
        SkillProcess::ctor(data, skillType, skillLevel);
        m_castPoint = SkillCastPoint::POST_ATTACK;
    }
};
}
