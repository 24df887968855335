#pragma once
// The battle state of one of the player's units: attributes grown from its
// level, class, rarity and rank, its maximum MP from its heroic skill, MP and HP
// gains from the game variables, the skills its rank unlocks and its AI rules;
// at each wave start its passive buff, equipment and formation bonuses.
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/NewSkill.h"

namespace game
{
class PlayerData;

class PlayerUnitData : public BattleUnitData
{
    OBJRT_CLASS(PlayerUnitData, BattleUnitData)

public:
    using Rules = System::Collections::Generic::List<objrt::Ref<UnitAI>>;
    using Skills = System::Collections::Generic::List<objrt::Ref<NewSkill>>;

    objrt::Ref<PlayerData> m_playerData;
    objrt::Ref<Rules> m_AIList;
    objrt::Ref<NewSkill> m_triggeredSkill;
    objrt::Ref<NewSkill> m_passiveBuffSkill;
    // Entry i for passive skill i + 1, none while locked.
    objrt::Ref<Skills> m_passiveSkills;

    void ctor() { BattleUnitData::ctor(); }
    objrt::Ref<Rules> get_AIList() { return m_AIList; }
    objrt::Ref<NewSkill> get_triggeredSkill() { return m_triggeredSkill; }
    objrt::Ref<NewSkill> get_passiveBuff() { return m_passiveBuffSkill; }
    objrt::Ref<Skills> get_passiveSkills() { return m_passiveSkills; }
    objrt::Ref<Unit> get_playerUnit();
    bool get_isLeader() { return false; }

    // A definition of another kind is refused with an error and builds nothing.
    void init(objrt::Ref<UnitData> unitData) override;
    // The passive buff's, the equipment's and the formation's tasks side by
    // side; none below the rank of the passive buff.
    objrt::Ref<UlviBase::Task> generatePassiveBuffTask() override;
};
}
