#pragma once
// The unit controls of the two sides: a player's unit (quest and arena) and an
// enemy of a quest. Each chooses its actions from its AI rules and passive
// skills and names its friends and opponents from the unit handler's maps; the
// player's units also drain and gain MP and HP.
#include "game/battle/control/BattleUnitControl.h"

namespace game
{
class PlayerUnitControl : public BattleUnitControl
{
    OBJRT_CLASS(PlayerUnitControl, BattleUnitControl)

public:
    void ctor() { BattleUnitControl::ctor(); }
    // One of the passing ordinary rules' skills, drawn evenly; a normal attack
    // when none passes, the unit has no rules or skills, or it is silenced.
    objrt::Ref<UlviBase::Task> generateAction() override;
    // Every passing ordinary rule's skill at turn 0 in one task, or none.
    objrt::Ref<PassiveSkillTask> generateWaveStartAction() override;
    // Every passing out-of-turn rule's skill in one task, or none.
    objrt::Ref<PassiveSkillTask> generateInsertAction(int32_t turn, AI_CONDITION_TYPE type,
                                                      objrt::Ref<UlviBase::Task> koTask,
                                                      objrt::Ref<VantaEngine::GameObject> target) override;
    // New lists in map order; only the units not knocked out when asked.
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;
    void mpDrain() override;
    void hpDrain() override;
    void gainMPWhenHitted() override;
    void gainMpOnTargetKO() override;
    objrt::Ref<UlviBase::Task> generateHpGainOnBattleEndTask() override;
    objrt::Ref<UlviBase::Task> generateMpGainOnBattleEndTask() override;
    objrt::Coro hpGainOnBattleEndFlow();
    objrt::Coro mpGainOnBattleEndFlow();
};

class PVEPlayerUnitControl : public PlayerUnitControl
{
    OBJRT_CLASS(PVEPlayerUnitControl, PlayerUnitControl)

public:
    void ctor() { PlayerUnitControl::ctor(); }
    // Back to full HP and MP with the HP bar shown, standing idle.
    void doContinue() override;
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;
};

// In the arena both teams are player units: the side is read on every call.
class PVPUnitControl : public PlayerUnitControl
{
    OBJRT_CLASS(PVPUnitControl, PlayerUnitControl)

public:
    void ctor() { PlayerUnitControl::ctor(); }
    bool updateUnitHPWithDamage(int32_t damage) override { return BattleUnitControl::updateUnitHPWithDamage(damage); }
    void updateUnitHPWithNonFatalDamage(int32_t damage) override
    {
        BattleUnitControl::updateUnitHPWithNonFatalDamage(damage);
    }
    void updateUnitHpWithHeal(int32_t heal) override { BattleUnitControl::updateUnitHpWithHeal(heal); }
    void updateUnitMp(int32_t mp) override { BattleUnitControl::updateUnitMp(mp); }
    void updateUnitMPWithMPBurn(int32_t mpBurn) override { BattleUnitControl::updateUnitMPWithMPBurn(mpBurn); }
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;
};

// An enemy: the same rule choices on its own data, no drains or gains.
class PVEMobUnitControl : public BattleUnitControl
{
    OBJRT_CLASS(PVEMobUnitControl, BattleUnitControl)

public:
    int32_t m_turnCnt;

    void ctor()
    {
        BattleUnitControl::ctor();
        m_turnCnt = 1;
    }
    int32_t get_turnCnt() { return m_turnCnt; }
    void set_turnCnt(int32_t value) { m_turnCnt = value; }
    void init() override { BattleUnitControl::init(); }
    objrt::Ref<UlviBase::Task> generateAction() override;
    objrt::Ref<PassiveSkillTask> generateWaveStartAction() override;
    objrt::Ref<PassiveSkillTask> generateInsertAction(int32_t turn, AI_CONDITION_TYPE type,
                                                      objrt::Ref<UlviBase::Task> koTask,
                                                      objrt::Ref<VantaEngine::GameObject> target) override;
    objrt::Ref<Units> getAllFriendUnits(bool onlyAliveUnit) override;
    objrt::Ref<Units> getAllOpponents(bool onlyAliveUnit) override;
};
}
