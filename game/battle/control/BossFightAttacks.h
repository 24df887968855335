#pragma once
// The scripted boss fight's units and attacks. Its unit data takes chance and
// defence out of the damage formula; before each hit either the attacker's ATK
// is set to the damage wanted, or the attacker's ATK is fixed and each target
// gets a damage reduction that cuts the hit down to what leaves it at its
// scripted share of maximum HP.
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class BattleUnitControl;

class BossFightUnitData : public BattleUnitData
{
    OBJRT_CLASS(BossFightUnitData, BattleUnitData)

public:
    using Shares = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::GameObject>, float>;
    // The attack fixed for a hit whose targets carry the reductions.
    static constexpr float kFixedAttack = 50000.0f;

    void ctor() { BattleUnitData::ctor(); }
    // Neutral attributes with a maximum HP drawn from 10000 to 19999.
    void init(objrt::Ref<UnitData> unitData) override;
    void setDefaultAttack(float attack);
    // On the target: a reduction that leaves it at `share` of its maximum HP
    // after a raw hit of attack x multiplier.
    void setDamage(float share, float attack, float multiplier);
    void deductDamage(float share, float damage);
    // On the attacker: ATK becomes the damage that leaves the target at `share`.
    objrt::Coro setDamageFlow(float share, objrt::Ref<VantaEngine::GameObject> target, float critical);
    // On the attacker: ATK fixed, each target reduced to its share.
    objrt::Coro setDamageFlow(objrt::Ref<Shares> shares);
};

class BossFightPlayerUnitData : public BossFightUnitData
{
    OBJRT_CLASS(BossFightPlayerUnitData, BossFightUnitData)

public:
    void ctor() { BossFightUnitData::ctor(); }
    void init(objrt::Ref<UnitData> unitData) override;
};

class BossFightMobUnitData : public BossFightUnitData
{
    OBJRT_CLASS(BossFightMobUnitData, BossFightUnitData)

public:
    void ctor() { BossFightUnitData::ctor(); }
    void init(objrt::Ref<UnitData> unitData) override;
    ELEMENT_TYPE get_elementType() override { return ELEMENT_TYPE::NONE; }
};

// Attacks each target in the map's order, each hit leaving it at its share;
// the attacker moves back after the last.
class BossFightNormalAttackTask : public NormalAttackTask
{
    OBJRT_CLASS(BossFightNormalAttackTask, NormalAttackTask)

public:
    objrt::Ref<BossFightUnitData::Shares> m_targetHPPercentMap;
    objrt::Ref<BattleUnitControl> m_attackerControl;
    objrt::Ref<BossFightUnitData> m_attackerData;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> attacker,
              objrt::Ref<BossFightUnitData::Shares> targetHPPercentMap);
    objrt::Coro onEnterFlow() override;
    objrt::Coro attackOneFlow(float share, objrt::Ref<VantaEngine::GameObject> target,
                              objrt::Ref<UlviBase::LinkListTask> list);
};

class BossFightPlayerCriticalAttackTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(BossFightPlayerCriticalAttackTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_attacker;
    float m_targetHpPercent;
    objrt::Ref<VantaEngine::GameObject> m_target;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> attacker,
              objrt::Ref<VantaEngine::GameObject> target, float share);
    objrt::Coro onEnterFlow();
};

// The scripted combo: its members' ATK fixed, its targets reduced so that the
// combined hit leaves each at its share.
class BossFightComboAttackTask : public OneComboTask
{
    OBJRT_CLASS(BossFightComboAttackTask, OneComboTask)

public:
    static constexpr float kComboRawHit = 1.5f;
    objrt::Ref<BossFightUnitData::Shares> m_targetHPMap;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<Units> attackers, COMBO_BUFF_TYPE buffType,
              objrt::Ref<BossFightUnitData::Shares> targetHPMap);
    objrt::Coro onEnterFlow() override;
};

class BossFightTriggeredSkillTask : public TriggeredSkillTask
{
    OBJRT_CLASS(BossFightTriggeredSkillTask, TriggeredSkillTask)

public:
    objrt::Ref<Units> m_targetList;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<NewSkill> skill, objrt::Ref<Units> targetList);
};
}
