#pragma once
// The per-unit control component of a battle unit: its moves in and back, the
// task groups of its skill processes, the flows of one attack and one damage
// process, its hit and idle animations, floating numbers and impact effects, the
// bookkeeping after it dealt damage, and the way damage, healing and MP changes
// reach the unit's battle state. The player and enemy controls decide actions.
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleUnitData;
class BattleUnitView;
class BattleStrategy;
class BattleUnitHandler;
class BattleControl;
class StageHandler;
class OneAttack;
class SkillProcess;
class DamageProcess;
class UnitHittedTask;
class PassiveSkillTask;

class BattleUnitControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitControl, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Attacks = System::Collections::Generic::List<objrt::Ref<OneAttack>>;
    using Processes = System::Collections::Generic::List<objrt::Ref<SkillProcess>>;

    objrt::Ref<UnitHittedTask> m_unitHitTask;
    int32_t m_currentActionIndex;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<BattleUnitView> m_battleUnitView;
    objrt::Ref<BattleUnitData> m_battleUnitData;
    objrt::Ref<BattleStrategy> m_battleStrategy;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    objrt::Ref<BattleControl> m_battleControl;
    objrt::Ref<StageHandler> m_stageHandler;
    objrt::Ref<UlviBase::Task> m_moveBackTask;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() { init(); }

    int32_t get_currentActionIndex() { return m_currentActionIndex; }
    void set_currentActionIndex(int32_t value) { m_currentActionIndex = value; }
    objrt::Ref<VantaEngine::GameObject> get_battleManager() { return m_battleManager; }
    void set_battleManager(objrt::Ref<VantaEngine::GameObject> value) { m_battleManager = value; }
    objrt::Ref<UlviBase::Task> get_moveBackTask() { return m_moveBackTask; }
    void set_moveBackTask(objrt::Ref<UlviBase::Task> value) { m_moveBackTask = value; }

    // Decisions and lists: nothing here; the player and enemy controls decide.
    virtual void doContinue() {}
    virtual objrt::Ref<PassiveSkillTask> generateWaveStartAction() { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateAction() { return nullptr; }
    virtual objrt::Ref<PassiveSkillTask> generateInsertAction(int32_t /*turn*/, AI_CONDITION_TYPE /*type*/,
                                                              objrt::Ref<UlviBase::Task> /*koTask*/,
                                                              objrt::Ref<VantaEngine::GameObject> /*target*/)
    {
        return nullptr;
    }
    // Lowers HP; true when the damage was at least the HP before it.
    virtual bool updateUnitHPWithDamage(int32_t damage);
    // Lowers HP, never below 1.
    virtual void updateUnitHPWithNonFatalDamage(int32_t damage);
    virtual void updateUnitHpWithHeal(int32_t heal);
    virtual void updateUnitMp(int32_t mp);
    virtual void updateUnitMPWithMPBurn(int32_t mpBurn);
    virtual void updateUnitMpWithGain(int32_t mpGain);
    virtual objrt::Ref<Units> getAllFriendUnits(bool) { return nullptr; }
    virtual objrt::Ref<Units> getAllOpponents(bool) { return nullptr; }
    virtual void mpDrain() {}
    virtual void hpDrain() {}
    virtual void gainMPWhenHitted() {}
    // Unless knocked out, heals the unit by its HP gain when hit.
    virtual void gainHPWhenHitted();
    virtual void gainMpOnTargetKO() {}
    virtual objrt::Ref<UlviBase::Task> generateHpGainOnBattleEndTask() { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateMpGainOnBattleEndTask() { return nullptr; }
    // The hit animation with its red tint; back to idle unless knocked out.
    virtual objrt::Coro hitAnimationFlow();
    virtual objrt::Coro idleFlow();
    virtual bool isKO();
    virtual bool isActive() { return !isKO(); }

    // Pause, resume and speed of the unit's animation and free-running tasks.
    void pause();
    void unPause();
    void setSpeed(float targetSpeed);
    void resetUnitActionIndex() { m_currentActionIndex = 1; }

    // Moves: in to the target(s) before an attack, back to the stop point after.
    objrt::Ref<UlviBase::Task> generateMoveInTask(objrt::Ref<Units> targetList);
    objrt::Ref<UlviBase::Task> generateMoveBackTask();
    // Starts the move back of the unit now in this unit's place, free-running,
    // followed by the action's end when given.
    objrt::Coro moveBackFlow(objrt::Ref<UlviBase::Task> actionEndTask);
    objrt::Coro waitForMoveBackFinishFlow();
    objrt::Coro waitForUnitFinishFlow();
    // The end of the unit's action: its end-of-turn statuses fire, its timed
    // statuses count down.
    objrt::Ref<UlviBase::Task> generateActionEndTask();
    objrt::Ref<VantaEngine::GameObject> getNormalAttackTarget();

    // The processes that run before and after a skill's damage.
    objrt::Ref<UlviBase::Task> generatePreDamageSkillTask(objrt::Ref<Processes> processList);
    objrt::Ref<UlviBase::Task> generatePostDamageSkillTask(objrt::Ref<Processes> processList);
    objrt::Coro passiveSkillFlow(objrt::Ref<Processes> processList, objrt::Ref<UlviBase::LinkListTask> parent);
    // One damaging process of a skill: the move in, then the attack by attack
    // type, or the self-explosion beside the knock-out task when one is given.
    objrt::Coro oneAttackFlow(objrt::Ref<DamageProcess> process, objrt::Ref<UlviBase::LinkListTask> parentTask,
                              objrt::Ref<UlviBase::Task> koTask);
    // One damaging process with the impact effect and sound given.
    objrt::Coro oneDamageProcessFlow(objrt::Ref<DamageProcess> process, objrt::Ref<UlviBase::LinkListTask> parentTask,
                                     objrt::Ref<VantaEngine::GameObject> impactEffect,
                                     objrt::Ref<VantaEngine::AudioClip> clip);
    // After every attack of a damage process: statistics, damage-made statuses, drains.
    virtual objrt::Coro postSkillDamageFlow(objrt::Ref<Attacks> attackList);
    // After a normal attack's last hit: the target's answer to a dodge, statistics,
    // damage-made statuses, drains.
    virtual void postNormalDamage(objrt::Ref<OneAttack> attack, int32_t totalDamage);

    // A floating number over the unit, on its task pool.
    virtual void addJumpText(int32_t damage, JumpingNumType damageNumType);
    // The impact effect at the unit's position, on its task pool.
    virtual void addDamageEffect(objrt::Ref<VantaEngine::GameObject> prefab, bool isMultipleDamage);
    // The hit reaction: a running one hears of the new hit, else a new one starts.
    virtual void doHittedAnimation(bool isLastDamage, bool isCritical);

    // Steps of the operations above.
    virtual void init();
    // Adds to this unit's damage made in the battle statistics.
    void addDamageMadeToStatistics(int32_t damage);
    // The unit's battle state, looked up when init has not run yet.
    objrt::Ref<BattleUnitData> Data();
    virtual objrt::Ref<VantaEngine::GameObject> getBullsEyeTarget() { return nullptr; }
};
}
