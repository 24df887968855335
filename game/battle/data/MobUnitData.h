#pragma once
// The battle state of a monster: its record's statistics as they stand, its
// passive skills, passive buff and AI rules; at each wave start its passive buff.
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/NewSkill.h"

namespace game
{
class MobData;
class MobUnit;

class MobUnitData : public BattleUnitData
{
    OBJRT_CLASS(MobUnitData, BattleUnitData)

public:
    using Rules = System::Collections::Generic::List<objrt::Ref<UnitAI>>;
    using Skills = System::Collections::Generic::List<objrt::Ref<NewSkill>>;

    objrt::Ref<MobData> m_mobData;
    objrt::Ref<Rules> m_AIList;
    objrt::Ref<NewSkill> m_passiveBuffSkill;
    objrt::Ref<Skills> m_passiveSkills;

    void ctor() { BattleUnitData::ctor(); }
    objrt::Ref<Rules> get_AIList() { return m_AIList; }
    objrt::Ref<NewSkill> get_passiveBuffSkill() { return m_passiveBuffSkill; }
    objrt::Ref<Skills> get_passiveSkills() { return m_passiveSkills; }
    // The owned unit when the definition is a quest stage's monster entry.
    objrt::Ref<MobUnit> get_mobUnit();

    // A definition of another kind is refused with an error and builds nothing.
    void init(objrt::Ref<UnitData> unitData) override;
    // The passive buff's process tasks side by side, or none.
    objrt::Ref<UlviBase::Task> generatePassiveBuffTask() override;
};
}
