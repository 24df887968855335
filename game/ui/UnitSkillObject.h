#pragma once
// One skill of a unit as the unit screens list it: the skill, its level and
// upgrade cost, what kind of skill it is and the unit it belongs to.
#include "objrt/prelude.h"

namespace game
{
class Unit;

class UnitSkillObject : public System::Object
{
    OBJRT_CLASS(UnitSkillObject, System::Object)

public:
    int32_t m_skillId;
    int32_t m_skillLevel;
    int32_t m_skillCost;
    bool m_isTriggerSkill;
    bool m_isPassiveSkill;
    bool m_isPassive1Skill;
    bool m_isPassive2Skill;
    bool m_isPassiveBuffSkill;
    objrt::Ref<Unit> m_unit;

    void ctor(int32_t skillId, int32_t level, int32_t cost, bool isTriggerSkill, bool isPassiveSkill,
              objrt::Ref<Unit> unit, bool isPassive1Skill, bool isPassive2Skill, bool isPassiveBuffSkill);
};
}
