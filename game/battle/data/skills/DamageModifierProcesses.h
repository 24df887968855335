#pragma once
// Processes that change how damage lands: damage reduction, reflection, ignoring
// defence or energy fields, and the element weakness bonus.
#include "game/battle/data/skills/RecoveryProcesses.h"

namespace game
{
class DmgReductionProcess : public SkillProcess
{
    OBJRT_CLASS(DmgReductionProcess, SkillProcess)

public:
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
    {
        SkillProcess::ctor(data, skillType, skillLevel);
    }
    virtual void parseData() {}
};

MORVA_PLAIN_PROCESS(ReflectFxProcess)
MORVA_PLAIN_PROCESS(IgnoreDefFxProcess)
MORVA_PLAIN_PROCESS(IgnoreEnergyFieldFxProcess)
MORVA_PLAIN_PROCESS(ElementWeaknessBonusFxProcess)
}
