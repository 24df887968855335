/*
 * A plain record that is filled once by its constructor and then read through its public fields.
 */
#include "game/ui/UnitSkillObject.h"

#include "game/data/player/WaveData.h"

namespace game
{
// Stores the arguments as given, without checking the ids or whether the kind flags agree with one
// another. The flags are split around the unit, two before it and three after, so callers must
// watch the order: swapped bools still compile.
void UnitSkillObject::ctor(int32_t skillId, int32_t level, int32_t cost, bool isTriggerSkill, bool isPassiveSkill,
                           objrt::Ref<Unit> unit, bool isPassive1Skill, bool isPassive2Skill, bool isPassiveBuffSkill)
{
    System::Object::ctor();
    m_skillId = skillId;
    m_skillLevel = level;
    m_skillCost = cost;
    m_isTriggerSkill = isTriggerSkill;
    m_isPassiveSkill = isPassiveSkill;
    m_unit = unit;
    m_isPassive1Skill = isPassive1Skill;
    m_isPassive2Skill = isPassive2Skill;
    m_isPassiveBuffSkill = isPassiveBuffSkill;
}
}

using namespace objrt::attrs;

// Registers the fields and the constructor by name; a new field needs its own line here as well as
// an assignment in the constructor.
OBJRT_REGISTER(game::UnitSkillObject, "", "UnitSkillObject")
{
    using T = game::UnitSkillObject;
    c.Field("m_skillId", &T::m_skillId, Public);
    c.Field("m_skillLevel", &T::m_skillLevel, Public);
    c.Field("m_skillCost", &T::m_skillCost, Public);
    c.Field("m_isTriggerSkill", &T::m_isTriggerSkill, Public);
    c.Field("m_isPassiveSkill", &T::m_isPassiveSkill, Public);
    c.Field("m_isPassive1Skill", &T::m_isPassive1Skill, Public);
    c.Field("m_isPassive2Skill", &T::m_isPassive2Skill, Public);
    c.Field("m_isPassiveBuffSkill", &T::m_isPassiveBuffSkill, Public);
    c.Field("m_unit", &T::m_unit, Public);
    c.Ctor(&T::ctor);
}
