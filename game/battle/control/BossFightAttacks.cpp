/*
 * Runs the scripted boss fight, in which a hit is worked out backwards: the script names the share
 * of maximum HP a target should be left with, and the unit data turns that into an attack value
 * for the attacker or a damage reduction on the target. The unit data classes fill in neutral
 * attributes to match these sums. The attack tasks queue the steps around a strike, such as waits,
 * movement, animation and effects. Shares are fractions, so 0.4 means 40 percent.
 */
#include "game/battle/control/BossFightAttacks.h"

#include "api/VantaObject.h"
#include "api/values/Quaternion.h"
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/UnitAttributes.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/player/WaveData.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/MorvaSoundService.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// Null when there is no battle service, so callers test the result before using the HUD.
Ref<BattleMenuHandler> BossHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// std::to_string writes six decimals, and the trailing zeros are cut for the log: 2500 starts as
// 2500.000000 and ends as 2500, while 0.5 ends as 0.5. The decimal point stops the loop, so zeros
// of the whole part are kept.
std::string Number(float value)
{
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Empties the whole group, whatever put the reductions there, so a new scripted value does not mix
// with an old one.
void ClearReductions(const Ref<BattleUnitData>& data)
{
    data->getStatusOverTimeGroup<DmgReductionGroup>()->removeAll();
}

// The value is the part of a hit that is taken away: 0.8 lets a fifth through. There is no skill
// behind it, hence the null process, and it is given the permanent turn so that it does not depend
// on a turn count.
void AddReduction(const Ref<BattleUnitData>& data, float value)
{
    Ref<DmgReductionData> reduction = objrt::New<DmgReductionData>(Ref<SkillProcess>(nullptr));
    reduction->set_effectValue(value);
    reduction->set_turn(OverTimeEffectData::kPermanentTurn);
    data->addStatusOverTime<DmgReductionGroup>(reduction);
}
}

void BossFightUnitData::init(Ref<UnitData> unitData)
{
    Ref<UnitBaseData> b = unitData ? unitData->get_unitBaseData() : nullptr;
    // Checked before any field is written here, so a bad definition changes nothing. The count
    // matters because the loop below reads kDebuffCount entries by index.
    if (!b || !b->DebuffResists || b->DebuffResists->get_Count() < UnitBaseData::kDebuffCount)
        objrt::ThrowArgument("BossFightUnitData.init: the unit definition has no base data with 11 resistances");
    m_unitData = unitData;
    Ref<Unit> owner = unitData->get_unit();
    m_unitID = owner ? static_cast<int32_t>(owner->get_ID()) : 0;
    // The maximum is drawn at random, so two units of one definition can differ, and a share such
    // as 0.5 stands for a different number of points on each.
    MaxHP = objrt::New<MaxHPAttribute>(static_cast<float>(VantaEngine::Random::Range(10000, 20000)),
                                       Ref<BattleUnitData>(this));
    MaxMP = objrt::New<PrimaryAttribute>(100.0f);
    ATK = objrt::New<AtkAttribute>(b->ATK);
    // DEF and Dodge are 0, HitAccuracy and CriticalDmg 1. setDamage and setDamageFlow have no term
    // for these, so other values here could make a hit miss the HP it aims for.
    DEF = objrt::New<DefAttribute>(0.0f);
    DEX = objrt::New<DexAttribute>(b->DEX);
    REC = objrt::New<RecAttribute>(b->REC);
    HitAccuracy = objrt::New<UnitAttribute>(1.0f);
    Dodge = objrt::New<UnitAttribute>(0.0f);
    CriticalChance = objrt::New<UnitAttribute>(0.0f);
    CriticalDmg = objrt::New<UnitAttribute>(1.0f);
    DebuffResists = objrt::New<Attributes>(UnitBaseData::kDebuffCount);
    for (int32_t i = 0; i < UnitBaseData::kDebuffCount; ++i)
        DebuffResists->Add(objrt::New<UnitAttribute>(b->DebuffResists->get_Item(i)));
    Speed = objrt::New<PrimaryAttribute>(10.0f);
    // The drain and gain attributes below are built on MaxMP or MaxHP, so those two have to be
    // created first.
    Ref<UnitAttribute> mp = MaxMP;
    Ref<UnitAttribute> hp = MaxHP;
    MPDrain = objrt::New<DependAttribute>(mp, 0.0f);
    MPGainOnBattleEnd = objrt::New<DependAttribute>(mp, 0.0f);
    MPGainWhenHitted = objrt::New<DependAttribute>(mp, 0.0f);
    MPGainOnTargetKO = objrt::New<DependAttribute>(mp, 0.0f);
    HPDrain = objrt::New<DependAttribute>(hp, 0.0f);
    HPGainOnBattleEnd = objrt::New<DependAttribute>(hp, 0.0f);
    HPGainWhenHitted = objrt::New<DependAttribute>(hp, 0.0f);
    ElementWeaknessBonus = objrt::New<UnitAttribute>(0.0f);
    ComboCoolDownReduction = objrt::New<UnitAttribute>(0.0f);
    m_baseRandomDamageFloor = 0.0f;
    m_baseRandomDamageCelin = 0.0f;
    m_baseMinDamagePercent = 0.0f;
    m_statusGroupList = objrt::New<Groups>();
}

void BossFightPlayerUnitData::init(Ref<UnitData> unitData)
{
    // The shared init makes the attributes and the status group list before the dynamic state is
    // set up and reset; if it throws, those steps do not run.
    BossFightUnitData::init(unitData);
    set_isMob(false);
    initDynamicStates();
    resetUnitStatus();
}

// Differs from the player version in the mob flag alone.
void BossFightMobUnitData::init(Ref<UnitData> unitData)
{
    BossFightUnitData::init(unitData);
    set_isMob(true);
    initDynamicStates();
    resetUnitStatus();
}

// Puts a new attribute in place instead of changing the old one, so a reference taken to ATK
// earlier keeps the old value.
void BossFightUnitData::setDefaultAttack(float attack)
{
    ATK = objrt::New<AtkAttribute>(attack);
}

// Sizes this unit's damage reduction so that a raw hit of attack times multiplier leaves the given
// share of maximum HP. With 10000 maximum, 9000 HP, share 0.5 and a raw hit of 20000, the target
// is 5000, 4000 has to go, and the reduction is 1 - 4000 / 20000 = 0.8. The raw hit must not be
// zero, and one smaller than the HP to lose gives a negative reduction.
void BossFightUnitData::setDamage(float share, float attack, float multiplier)
{
    ClearReductions(Ref<BattleUnitData>(this));
    const float targetHP = share * static_cast<float>(get_maxHp());
    const float wanted = static_cast<float>(get_HP()) - targetHP;
    // Equal HP passes and gives a reduction of 1, which cancels the hit. A target above the
    // current HP cannot be reached by damage; it is logged, and the unit is left without
    // reductions, as they were cleared above.
    if (wanted >= 0.0f)
    {
        AddReduction(Ref<BattleUnitData>(this), 1.0f - wanted / (attack * multiplier));
        return;
    }
    D::Error(System::String::NewUtf8("[ERROR]BossFightUnitData->setDamage: target HP percent " + Number(targetHP) +
                                     " is greater than current HP " + std::to_string(get_HP())),
             false);
}

// Works on current HP, not the maximum, and keeps reductions already present. With 8000 HP, share
// 0.25 and damage 10000, 2000 may go through, so the value is 1 - 0.2 = 0.8.
void BossFightUnitData::deductDamage(float share, float damage)
{
    AddReduction(Ref<BattleUnitData>(this), 1.0f - share * static_cast<float>(get_HP()) / damage);
}

// The other way round from setDamage: the target loses its reductions and this unit's ATK is set
// to fit. Going from 9000 HP to 6000 takes 3000; with critical 1.5 the ATK is 2000, which the
// critical raises back to 3000.
Coro BossFightUnitData::setDamageFlow(float share, Ref<GameObject> target, float critical)
{
    Ref<BattleUnitData> data = target->GetComponent<BattleUnitData>();
    ClearReductions(data);
    const float targetHP = share * static_cast<float>(data->get_maxHp());
    const float wanted = static_cast<float>(data->get_HP()) - targetHP;
    if (wanted < 0.0f)
    {
        D::Error(System::String::NewUtf8("[ERROR]BossFightUnitData->setDamageFlow: target HP percent " +
                                         Number(targetHP) + " is greater than current HP " +
                                         std::to_string(data->get_HP())),
                 false);
        // ATK keeps its former value here, while the target's reductions are already gone.
        co_return;
    }
    ATK = objrt::New<AtkAttribute>(wanted / critical);
    co_yield nullptr;
}

// One attack value cannot suit several targets with different HP, so ATK gets the fixed value and
// the difference goes into each target's own reduction, worked out with the same number. Null keys
// and units without BossFightUnitData are passed over; a null map leaves just the attack set.
Coro BossFightUnitData::setDamageFlow(Ref<Shares> shares)
{
    setDefaultAttack(kFixedAttack);
    if (shares)
        for (auto entry : *shares)
            if (Ref<BossFightUnitData> target = entry.key ? entry.key->GetComponent<BossFightUnitData>() : nullptr)
                target->setDamage(entry.value, kFixedAttack, 1.0f);
    co_yield nullptr;
}

void BossFightNormalAttackTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> attacker,
                                     Ref<BossFightUnitData::Shares> targetHPPercentMap)
{
    NormalAttackTask::ctor(battleManager, attacker);
    m_targetHPPercentMap = targetHPPercentMap;
    m_attackerControl = attacker->GetComponent<BattleUnitControl>();
    // Has to be found, since attackOneFlow calls setDamageFlow on it without a check.
    m_attackerData = attacker->GetComponent<BossFightUnitData>();
}

// Two targets make a queue of list, list, move back. Each target gets its own list, which
// attackOneFlow fills while being its first step, so a target's steps stay together ahead of the
// next target's. A null map leaves the move back alone.
Coro BossFightNormalAttackTask::onEnterFlow()
{
    if (m_targetHPPercentMap)
        for (auto entry : *m_targetHPPercentMap)
        {
            Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(get_riziClass());
            list->addTask(Task::Enumerator(attackOneFlow(entry.value, entry.key, list)));
            addTask(list.As<Task>());
        }
    addTask(Task::Enumerator(m_attackerControl->moveBackFlow(nullptr)));
    co_yield nullptr;
}

Coro BossFightNormalAttackTask::attackOneFlow(float share, Ref<GameObject> target, Ref<UlviBase::LinkListTask> list)
{
    list->addTask(Task::Enumerator(m_attackerData->setDamageFlow(share, target, 1.0f)));
    Ref<BattleUnitControl::Units> targets = objrt::New<BattleUnitControl::Units>();
    targets->Add(target);
    Ref<OneAttack> attack = objrt::New<OneAttack>(m_actionUnit, target);
    attack->calculateBossFightDamage(false);
    // The move-in task can be null and is then left out. Attack types other than Caster strike as
    // melee.
    if (Ref<Task> moveIn = m_attackerControl->generateMoveInTask(targets))
        list->addTask(moveIn);
    if (m_attackerData->get_attackType() == Attack_Type::Caster)
        list->addTask(objrt::New<NormalRangeTask>(attack).As<Task>());
    else
        list->addTask(objrt::New<NormalMeleeTask>(attack).As<Task>());
    co_yield nullptr;
}

void BossFightPlayerCriticalAttackTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> attacker,
                                             Ref<GameObject> target, float share)
{
    UlviBase::LinkListTask::ctor(Task::Host(battleManager->GetComponent<BattleControl>()));
    m_battleManager = battleManager;
    m_attacker = attacker;
    m_target = target;
    m_targetHpPercent = share;
    // Queued after the fields are set, because the flow reads them.
    addTask(Task::Enumerator(onEnterFlow()));
}

Coro BossFightPlayerCriticalAttackTask::onEnterFlow()
{
    addTask(Task::Enumerator(m_attacker->GetComponent<BattleUnitControl>()->waitForMoveBackFinishFlow()));
    // ATK is divided by 1.5 beforehand, so the hit has to be raised by that same factor.
    // NormalAttackTask is built without a target, so the sum fits when its attack goes to
    // m_target.
    addTask(Task::Enumerator(
        m_attacker->GetComponent<BossFightUnitData>()->setDamageFlow(m_targetHpPercent, m_target, 1.5f)));
    addTask(objrt::New<NormalAttackTask>(m_battleManager, m_attacker).As<Task>());
    co_yield nullptr;
}

void BossFightComboAttackTask::ctor(Ref<GameObject> battleManager, Ref<Units> attackers, COMBO_BUFF_TYPE buffType,
                                    Ref<BossFightUnitData::Shares> targetHPMap)
{
    OneComboTask::ctor(battleManager, attackers, buffType);
    m_targetHPMap = targetHPMap;
}

Coro BossFightComboAttackTask::onEnterFlow()
{
    // The same value feeds the targets' reductions and the attackers' ATK; change one without the
    // other and the hits no longer leave the wanted share.
    const float total = BossFightUnitData::kFixedAttack;
    Ref<BattleMenuHandler> hud = BossHud();
    if (hud)
        hud->clearComboIndicator();
    Ref<Units> targets = objrt::New<Units>();
    if (m_targetHPMap)
        for (auto entry : *m_targetHPMap)
        {
            // Keys are used without a check, so the map must hold units with BossFightUnitData.
            // The reductions are set here, while the queue is being built, and not in a queued
            // step.
            targets->Add(entry.key);
            entry.key->GetComponent<BossFightUnitData>()->setDamage(entry.value, total, kComboRawHit);
        }
    Ref<BattleControl> battleControl = m_battleManager->GetComponent<BattleControl>();
    const Task::Host host(battleControl);

    Ref<UlviBase::ParallelTasks> still = objrt::New<UlviBase::ParallelTasks>(host);
    for (Ref<GameObject> member : *m_attackerList)
    {
        still->addTask(Task::Enumerator(member->GetComponent<BattleUnitControl>()->waitForMoveBackFinishFlow()));
        member->GetComponent<BossFightUnitData>()->setDefaultAttack(total);
    }
    addTask(still.As<Task>());

    Ref<UlviBase::ParallelTasks> cooldowns = objrt::New<UlviBase::ParallelTasks>(host);
    if (hud)
        for (Ref<GameObject> member : *m_attackerList)
            cooldowns->addTask(Task::Enumerator(hud->startAvatarCoolDownFlow(member, cooldownOf(member))));
    addTask(cooldowns.As<Task>());

    Ref<BattlePrefabPool> pool = m_battleManager->GetComponent<BattlePrefabPool>();
    // The offset is added to the point worked out for the attackers: (1, 0, 0) puts the orb at
    // (1.26, 2.8, -2.6).
    const Vector3 orbAt = MorvaUtility::calculateAOEActionPos(m_attackerList) + Vector3(0.26f, 2.8f, -2.6f);
    // A level without the buff type's orb plays the combo without its flight and hits.
    const int32_t orbIndex = static_cast<int32_t>(m_buffType);
    Ref<GameObject> orbPrefab = pool && pool->m_comboProjectilePrefabList && orbIndex >= 0 &&
                                        orbIndex < pool->m_comboProjectilePrefabList->get_Count()
                                    ? pool->getComboProjectilePrefab(orbIndex)
                                    : nullptr;
    // No prefab means no orb, and no orb means no MagicOrb. The flight and damage steps below test
    // for that, while maskFlow and unmaskFlow are given the null orb.
    Ref<GameObject> orb = orbPrefab ? VantaEngine::Object::Instantiate(orbPrefab, orbAt,
                                                                       VantaEngine::Quaternion::get_identity())
                                          .As<GameObject>()
                                    : nullptr;
    Ref<MagicOrb> magicOrb = orb ? orb->GetComponent<MagicOrb>() : nullptr;
    addTask(Task::Enumerator(maskFlow(targets, orb)));

    Ref<TerrainHandler> terrain = m_battleManager->GetComponent<TerrainHandler>();
    // Animations, charge effects and the orb's gathering run side by side, so the combo goes on
    // when the longest is done.
    Ref<UlviBase::ParallelTasks> charge = objrt::New<UlviBase::ParallelTasks>(host);
    for (Ref<GameObject> member : *m_attackerList)
    {
        charge->addTask(objrt::New<UnitAnimationTask>(host, member->GetComponent<AnimationPlayer>(),
                                                      Task::Enumerator(unitSpecialAnimationFlow(member)))
                            .As<Task>());
        Ref<GameObject> chargePrefab =
            pool ? pool->getComboChargeEffectPrefab(member->GetComponent<BattleUnitData>()->get_elementType()) : nullptr;
        const Vector3 stopAt = terrain ? terrain->getCurrentUnitStopPos(member) : member->get_transform()->get_position();
        charge->addTask(objrt::New<EffectTask>(member, chargePrefab, stopAt, false).As<Task>());
    }
    // The orb is handed the attack before it is asked for its movement and damage tasks.
    if (magicOrb)
        magicOrb->initFactory(objrt::New<OneComboAttack>(m_attackerList, targets));
    Ref<UlviBase::SeriesTasks> gather = objrt::New<UlviBase::SeriesTasks>(host);
    gather->addTask(objrt::New<DelayTask>(host, 0.2f).As<Task>());
    if (magicOrb)
        gather->addTask(magicOrb->generateComboPreMovementTask());
    charge->addTask(gather.As<Task>());
    addTask(charge.As<Task>());

    Ref<BossFightAssetLoadingService> assets = UlviBase::Service::Get<BossFightAssetLoadingService>();
    Ref<BossFightAssetLoadingService::ComboMap> buffs = assets ? assets->get_comboBuffMap() : nullptr;
    addBuffAndIdleSteps(host, buffs);
    // Flight comes before damage, so the hits wait for the orb's movement. Both steps drop out
    // without an orb, yet the effect wait and the unmask after them are still queued.
    if (magicOrb)
    {
        addTask(magicOrb->generateComboMovementTask());
        // The scripted combo's hits play no impact clip and show no impact effect.
        addTask(magicOrb->generateComboDamageTask(nullptr, nullptr));
    }
    addTask(Task::Enumerator(battleControl->waitForComboEffectFlow()));
    // Pairs with maskFlow above and stays last, after the wait for the combo effect.
    addTask(Task::Enumerator(unmaskFlow(orb)));
    co_yield nullptr;
}

void BossFightTriggeredSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit,
                                       Ref<NewSkill> skill, Ref<Units> targetList)
{
    TriggeredSkillTask::ctor(battleManager, actionUnit, skill);
    m_targetList = targetList;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossFightUnitData, "", "BossFightUnitData")
{
    using T = game::BossFightUnitData;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("setDefaultAttack", &T::setDefaultAttack, Public);
    c.Method("setDamage", &T::setDamage, Public);
    c.Method("deductDamage", &T::deductDamage, Public);
    // setDamageFlow has two overloads, and the casts pick the one meant for each entry.
    c.Method("setDamageFlow", static_cast<objrt::Coro (T::*)(float, objrt::Ref<VantaEngine::GameObject>, float)>(
                                  &T::setDamageFlow),
             Public);
    c.Method("setDamageFlow",
             static_cast<objrt::Coro (T::*)(objrt::Ref<T::Shares>)>(&T::setDamageFlow), Public);
}

OBJRT_REGISTER(game::BossFightPlayerUnitData, "", "BossFightPlayerUnitData")
{
    using T = game::BossFightPlayerUnitData;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
}

OBJRT_REGISTER(game::BossFightMobUnitData, "", "BossFightMobUnitData")
{
    using T = game::BossFightMobUnitData;
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    // Registered for the mob class and not for the player class.
    c.Property("elementType", &T::get_elementType, nullptr, Public | Virtual);
}

OBJRT_REGISTER(game::BossFightNormalAttackTask, "", "BossFightNormalAttackTask")
{
    using T = game::BossFightNormalAttackTask;
    c.Field("m_targetHPPercentMap", &T::m_targetHPPercentMap, Private);
    c.Field("m_attackerControl", &T::m_attackerControl, Private);
    c.Field("m_attackerData", &T::m_attackerData, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public | Virtual);
}

OBJRT_REGISTER(game::BossFightPlayerCriticalAttackTask, "", "BossFightPlayerCriticalAttackTask")
{
    using T = game::BossFightPlayerCriticalAttackTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_attacker", &T::m_attacker, Private);
    c.Field("m_targetHpPercent", &T::m_targetHpPercent, Private);
    c.Field("m_target", &T::m_target, Private);
    c.Ctor(&T::ctor);
    // Not marked Virtual, unlike onEnterFlow of the normal and combo tasks; this class queues the
    // flow from its own constructor.
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
}

OBJRT_REGISTER(game::BossFightComboAttackTask, "", "BossFightComboAttackTask")
{
    using T = game::BossFightComboAttackTask;
    c.Field("m_targetHPMap", &T::m_targetHPMap, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public | Virtual);
}

OBJRT_REGISTER(game::BossFightTriggeredSkillTask, "", "BossFightTriggeredSkillTask")
{
    using T = game::BossFightTriggeredSkillTask;
    c.Field("m_targetList", &T::m_targetList, Private);
    c.Ctor(&T::ctor);
}
