/*
 * Plays out strikes in battle, from settling whether a hit is dodged, normal or critical to
 * lowering the target's HP and setting off texts, sounds, animations and status triggers.
 * OneAttack sends one or more hits from one attacker to one target; OneComboAttack has a list of
 * units strike each target once together. In both, playFlow fills a DamageInfo that singleDamage
 * and the status triggers share, so the attack value and the damage travel in it. A normal
 * OneAttack needs its hits rolled before playFlow, while skill and combo hits are rolled inside
 * it.
 */
#include "game/battle/data/OneAttack.h"

#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/tasks/JumpingTextTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/MorvaSoundService.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;

namespace
{
constexpr int32_t kBattleSoundPriority = 12;

// Gives an empty string for a null unit or a null name, so building a log line never depends on
// either.
std::string NameOf(const Ref<VantaEngine::GameObject>& unit)
{
    Ref<String> name = unit ? unit->get_name() : nullptr;
    return name ? objrt::ToUtf8(name) : std::string();
}

// A hit's sound; a null clip is the sound service's to report (its warning).
void PlayBattleSound(const Ref<VantaEngine::AudioClip>& clip, float volume)
{
    UlviBase::Service::Get<MorvaSoundService>()->playBattleSound(clip, SoundOpt::None, volume, 1.0f,
                                                                 kBattleSoundPriority);
}

// The hit's damage rule: a hit that is not the last lands only while the whole
// starting attack is left, the last one while anything of it is.
bool DealsDamage(const DamageInfo& info, float totalAttack, bool isLastDamage)
{
    // With a starting attack of 100 and 80 left, a hit in the middle does nothing but the last one
    // lands; with 0 left neither does.
    return isLastDamage ? info.m_totalAttack > 0.0f : info.m_totalAttack >= totalAttack;
}
}

// Common start of the three constructors. It must run before they touch m_attackerData or
// m_targetData, and it adds no hit itself: each constructor appends its own afterwards.
void OneAttack::Init(const Ref<VantaEngine::GameObject>& attacker, const Ref<VantaEngine::GameObject>& target,
                     int32_t hits)
{
    System::Object::ctor();
    m_attacker = attacker;
    m_target = target;
    // A unit's control keeps its battle state: one component lookup a side.
    m_attackerControl = attacker->GetComponent<BattleUnitControl>();
    // Without a control the data component is looked up directly. That is enough to build the
    // attack and roll its hits, but playFlow also calls the target's control, and the attacker's
    // for a normal attack.
    m_attackerData = m_attackerControl ? m_attackerControl->Data() : attacker->GetComponent<BattleUnitData>();
    m_targetControl = target->GetComponent<BattleUnitControl>();
    m_targetData = m_targetControl ? m_targetControl->Data() : target->GetComponent<BattleUnitData>();
    m_damageList = objrt::New<Hits>(hits);
    m_totalDamage = 0;
}

// Adds one hit at full strength (1.0 = 100%). The damage type is not chosen here; calculateDamage
// or calculateBossFightDamage does that before the attack is played.
void OneAttack::AddSingleHit(ELEMENT_TYPE element)
{
    Ref<DamageData> hit = objrt::New<DamageData>();
    hit->m_Percent = 1.0f;
    hit->m_elementType = element;
    m_damageList->Add(hit);
}

void OneAttack::ctor(Ref<VantaEngine::GameObject> attacker, Ref<VantaEngine::GameObject> target)
{
    Init(attacker, target, 1);
    // Without an explicit element the hit takes the attacker's own, which is readable only after
    // Init has found the data.
    AddSingleHit(m_attackerData->get_elementType());
}

void OneAttack::ctor(Ref<VantaEngine::GameObject> attacker, Ref<VantaEngine::GameObject> target, ELEMENT_TYPE element)
{
    Init(attacker, target, 1);
    AddSingleHit(element);
}

// Builds the hit list from the skill: each of its hits is copied, scaled by the share for the
// target's row and given the skill's element.
void OneAttack::ctor(Ref<VantaEngine::GameObject> attacker, Ref<VantaEngine::GameObject> target,
                     Ref<DamageProcess> skill)
{
    Ref<DamageProcess::Hits> hits = skill->get_damageDataList();
    Init(attacker, target, hits ? hits->get_Count() : 0);
    m_skill = skill;
    m_isSkill = true;
    // Two formation places make a row: indexes 0 and 1 are row 0, 4 and 5 are row 2.
    const int32_t row = m_targetData->get_formationIndex() / 2;
    Ref<DamageProcess::Shares> spread = skill->get_damageSpreadRatio();
    float factor = 1.0f;
    // A multi-target skill takes the share of the target's row, others take the first entry. With
    // shares 1.0, 0.5 and 0.25, a target at index 5 gets 0.25, so a hit of 0.8 becomes 0.2. A
    // missing list, or a row beyond its end, leaves the factor at 1.0.
    if (spread && row >= 0 && row < spread->get_Count())
        factor = spread->get_Item(skill->get_isMultiTarget() ? row : 0);
    // A process left without hits (its variables were malformed) strikes nothing.
    if (!hits)
        return;
    for (Ref<DamageData> hit : *hits)
    {
        // The copy keeps the scaling away from the skill's own list. Scaling in place would shrink
        // the hits again for every further target or cast.
        Ref<DamageData> copy = hit->clone();
        copy->m_Percent *= factor;
        copy->m_elementType = skill->get_elementType();
        m_damageList->Add(copy);
    }
}

// Reflects the types as they are now. Skill hits are rolled again in playFlow, so for a skill the
// answer can change while the flow runs. An empty list gives false.
bool OneAttack::get_hasCritical()
{
    for (Ref<DamageData> hit : *m_damageList)
        if (hit->m_damageType == DamageType::CRITICAL)
            return true;
    return false;
}

bool OneAttack::get_hasDamage()
{
    // Anything but a dodge counts, so a hit whose type is still undecided also makes this true.
    for (Ref<DamageData> hit : *m_damageList)
        if (hit->m_damageType != DamageType::DODGE)
            return true;
    return false;
}

void OneAttack::calculateDamage()
{
    for (Ref<DamageData> hit : *m_damageList)
        initDamageData(hit);
}

// Rolls dodge first and critical only for a hit that was not dodged, then overwrites the type
// stored in the hit. Calling it again is therefore a fresh roll, not a correction of the old one.
void OneAttack::initDamageData(Ref<DamageData> data)
{
    const float accuracy = m_attackerData->HitAccuracy->getValue(nullptr);
    const float dodge = m_targetData->Dodge->getValue(nullptr);
    // The miss chance is the lack of accuracy plus the target's dodge: accuracy 0.9 and dodge 0.15
    // give 0.1 + 0.15 = 0.25. Accuracy 1.2 with dodge 0.1 gives -0.1, which is raised to 0 below.
    // Multi-target skills ignore both values.
    float miss = (1.0f - accuracy) + dodge;
    if (m_skill && m_skill->get_isMultiTarget())
        miss = 0.0f;
    const float critical = m_attackerData->getCriticalChance(nullptr);
    if (miss < 0.0f)
        miss = 0.0f;
    if (MorvaUtility::isChanceHit(miss))
        data->m_damageType = DamageType::DODGE;
    else
        data->m_damageType = MorvaUtility::isChanceHit(critical) ? DamageType::CRITICAL : DamageType::NORMAL_DAMAGE;
}

// Gives every hit the same outcome, decided by the caller, with no roll and no dodge. It lasts for
// normal attacks only, as playFlow rolls skill hits anew.
void OneAttack::calculateBossFightDamage(bool isCritical)
{
    for (Ref<DamageData> hit : *m_damageList)
        initBossFightDamageData(hit, isCritical);
}

void OneAttack::initBossFightDamageData(Ref<DamageData> data, bool isCritical)
{
    data->m_damageType = isCritical ? DamageType::CRITICAL : DamageType::NORMAL_DAMAGE;
}

// Applies one hit and returns whether it counts as struck. True does not mean damage was dealt: a
// hit refused by DealsDamage still returns true with 0 damage, so its effects and animation play.
// False means a dodge or an undecided type, and then neither HP nor the info is touched.
bool OneAttack::singleDamage(Ref<DamageData> data, Ref<DamageInfo> info, float totalAttack, bool isLastDamage)
{
    JumpingNumType style = JumpingNumType::DAMAGE;
    if (data->m_damageType == DamageType::DODGE)
    {
        // An earlier hit of the same attack may already have brought the target to 0 HP, so this
        // is checked at each hit and not once for the whole attack.
        if (m_targetData->get_HP() > 0)
        {
            D::Log(String::NewUtf8("[INFO]OneAttack->singleDamage: " + NameOf(m_attacker) +
                                   "'s attack is dodged by " + NameOf(m_target)),
                   false);
            Ref<JumpingTextTask> text = objrt::New<JumpingTextTask>(m_target, JumpingTextType::DODGE);
            text->Start();
            if (Ref<TaskPool> pool = m_target->GetComponent<TaskPool>())
                pool->addTask(text);
            m_targetData->set_dodgedAnAttack(true);
            return false;
        }
        // A dodge against a unit already down is dealt after all.
        data->m_damageType = MorvaUtility::isChanceHit(m_attackerData->getCriticalChance(nullptr))
                                 ? DamageType::CRITICAL
                                 : DamageType::NORMAL_DAMAGE;
        style = JumpingNumType::CRITICAL_DAMAGE;
    }
    else if (data->m_damageType == DamageType::TO_BE_DETERMINE)
    {
        D::Error(String::NewUtf8("[ERROR]OneAttack->singleDamage: damage Type not decided."), false);
        return false;
    }
    else
        style = data->m_damageType == DamageType::CRITICAL ? JumpingNumType::CRITICAL_DAMAGE : JumpingNumType::DAMAGE;

    // The trigger has to come before DealsDamage: statuses receive the info here, and whatever
    // m_totalAttack holds afterwards decides whether the hit lands and is what the damage formula
    // reads.
    m_targetData->triggerStatusOverTime(Trigger_Point::PRE_DAMAGE_SUFFERED, info);
    if (DealsDamage(*info, totalAttack, isLastDamage))
    {
        const int32_t damage = UlviBase::Service::Get<BattleStrategy>()->calculateDamage(info, 1.0f);
        // Adds up over the hits; playFlow reports this sum once they are all done.
        m_totalDamage += damage;
        info->m_damageSuffered = damage;
        m_targetControl->addJumpText(damage, style);
    }
    else
        info->m_damageSuffered = 0;
    // Also called with 0 when the hit did not land. The info is shared by all hits, so without the
    // reset above the previous hit's damage would be applied again.
    m_targetControl->updateUnitHPWithDamage(info->m_damageSuffered);
    return true;
}

// Plays the hits one after another with a pause between them, then fires the closing triggers
// once. The parameters are taken by value so that the coroutine frame keeps its own references
// across the pauses.
Coro OneAttack::playFlow(Ref<VantaEngine::AudioClip> clip, Ref<VantaEngine::GameObject> impactEffect)
{
    // A clip or effect given by the caller wins; the attacker's collections only fill in what is
    // null, and if they are missing too it stays null.
    if (!clip)
        if (Ref<UnitSoundCollection> sounds = m_attacker->GetComponent<UnitSoundCollection>())
            clip = sounds->get_impactClip();
    if (!impactEffect)
        if (Ref<UnitEffectCollection> effects = m_attacker->GetComponent<UnitEffectCollection>())
            impactEffect = m_isSkill ? effects->get_heroicImpactFXPrefab() : effects->get_normalImpactFXPrefab();
    Ref<UnitSoundCollection> targetSounds = m_target->GetComponent<UnitSoundCollection>();
    m_targetData->set_dodgedAnAttack(false);

    Ref<DamageInfo> victimInfo = objrt::New<DamageInfo>();
    victimInfo->m_attackerGroup = objrt::New<UnitGroup>(m_attacker);
    victimInfo->m_vitimGroup = objrt::New<UnitGroup>(m_target);
    // The random attack is drawn once for all hits. The local copy keeps the starting value for
    // DealsDamage, while victimInfo's value may drop on the way and stays lowered for later hits.
    const float totalAttack = m_attackerData->getAtkWithRandom(nullptr);
    victimInfo->m_totalAttack = totalAttack;

    for (int32_t i = 0; i < m_damageList->get_Count(); ++i)
    {
        const bool isLastDamage = i == m_damageList->get_Count() - 1;
        Ref<DamageData> damageData = m_damageList->get_Item(i);
        // Skill hits are rolled just before they land, with the stats both units have at that
        // moment, so a status set off by one hit can affect the next roll.
        if (m_isSkill)
            initDamageData(damageData);
        victimInfo->m_data = damageData;
        if (singleDamage(damageData, victimInfo, totalAttack, isLastDamage))
        {
            m_attackerData->triggerStatusOverTime(Trigger_Point::PRE_DO_DAMAGE, victimInfo);
            m_targetControl->addDamageEffect(impactEffect, m_damageList->get_Count() > 1);
            PlayBattleSound(clip, 1.0f);
            if (targetSounds && targetSounds->get_hitClip())
                PlayBattleSound(targetSounds->get_hitClip(), 0.4f);
            m_targetControl->doHittedAnimation(isLastDamage, damageData->m_damageType == DamageType::CRITICAL);
        }
        if (!isLastDamage)
        {
            float time = 0.0f;
            // Waits by frame time, counting the current frame first: with an interval of 0.1 and
            // frames of 0.04 it yields three times (0.04, 0.08, 0.12). The last hit has no pause
            // after it.
            while (time < MorvaConstant::S().DAMAGE_EFFECT_INTERVAL)
            {
                time += VantaEngine::Time::get_deltaTime();
                co_yield nullptr;
            }
        }
    }
    // Until here the field held a single hit's damage. The closing triggers get the sum instead,
    // for example 30 + 0 + 45 = 75, and they run even if every hit was dodged.
    victimInfo->m_damageSuffered = m_totalDamage;
    m_targetData->triggerStatusOverTime(Trigger_Point::POST_DAMAGE_SUFFERED, victimInfo);
    m_attackerData->triggerStatusOverTime(Trigger_Point::POST_STRIKE, victimInfo);
    m_targetControl->gainMPWhenHitted();
    m_targetControl->gainHPWhenHitted();
    if (!m_isSkill)
        m_attackerControl->postNormalDamage(Ref<OneAttack>(this), m_totalDamage);
    co_yield nullptr;
}

void OneComboAttack::ctor(Ref<Units> actionUnitList, Ref<Units> targetList)
{
    System::Object::ctor();
    m_actionUnitList = actionUnitList;
    m_targetList = targetList;
}

// Makes the one hit a combo lands on a target. Its type is always normal or critical, never a
// dodge, which is why the combo's singleDamage has no dodge branch.
Ref<DamageData> OneComboAttack::createDamageData()
{
    Ref<DamageData> hit = objrt::New<DamageData>();
    hit->m_Percent = 1.0f;
    hit->m_criticalModifier = 1.0f;
    float chance = 0.0f;
    float damage = 0.0f;
    for (Ref<VantaEngine::GameObject> unit : *m_actionUnitList)
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        // Each unit adds a third of its values. Chances of 0.2, 0.3 and 0.4 give 0.3, and critical
        // damages of 1.5, 2.0 and 2.5 give 2.0; two units would reach only two thirds of their
        // average.
        chance += data->getCriticalChance(nullptr) / 3.0f;
        damage += data->getCritcalDamage(nullptr) / 3.0f;
    }
    if (MorvaUtility::isChanceHit(chance))
    {
        hit->m_damageType = DamageType::CRITICAL;
        // The joined modifier is used only on a critical; otherwise it stays at 1.0.
        hit->m_criticalModifier = damage;
    }
    else
        hit->m_damageType = DamageType::NORMAL_DAMAGE;
    return hit;
}

// Works on the target named in the info, so one combo object can serve several targets. It keeps
// no sum of its own: the damage goes back to playFlow in m_damageSuffered, 0 if the hit did not
// land.
bool OneComboAttack::singleDamage(Ref<DamageData> data, Ref<DamageInfo> info, float totalAttack, bool isLastDamage)
{
    Ref<VantaEngine::GameObject> target = info->m_vitimGroup->get_unit();
    Ref<BattleUnitData> targetData = target->GetComponent<BattleUnitData>();
    Ref<BattleUnitControl> targetControl = target->GetComponent<BattleUnitControl>();
    if (data->m_damageType == DamageType::TO_BE_DETERMINE)
    {
        D::Error(String::NewUtf8("[ERROR]OneComboAttack->singleDamage: damage Type not decided."), false);
        return false;
    }
    const JumpingNumType style =
        data->m_damageType == DamageType::CRITICAL ? JumpingNumType::CRITICAL_DAMAGE : JumpingNumType::DAMAGE;
    targetData->triggerStatusOverTime(Trigger_Point::PRE_DAMAGE_SUFFERED, info);
    if (DealsDamage(*info, totalAttack, isLastDamage))
    {
        const int32_t damage = UlviBase::Service::Get<BattleStrategy>()->calculateComboDamage(
            m_actionUnitList, info->m_totalAttack, target, data->m_criticalModifier);
        info->m_damageSuffered = damage;
        targetControl->addJumpText(damage, style);
    }
    else
        info->m_damageSuffered = 0;
    targetControl->updateUnitHPWithDamage(info->m_damageSuffered);
    return true;
}

// Strikes all targets within one step, without a pause between them, and then settles the
// attackers. Their triggers and drains come last because they need the damage summed over every
// target.
Coro OneComboAttack::playFlow(Ref<VantaEngine::AudioClip> clip)
{
    float totalDamage = 0.0f;
    for (int32_t i = 0; i < m_targetList->get_Count(); ++i)
    {
        Ref<VantaEngine::GameObject> target = m_targetList->get_Item(i);
        Ref<BattleUnitControl> control = target->GetComponent<BattleUnitControl>();
        Ref<BattleUnitData> data = target->GetComponent<BattleUnitData>();
        Ref<UnitSoundCollection> sounds = target->GetComponent<UnitSoundCollection>();
        Ref<DamageInfo> victimInfo = objrt::New<DamageInfo>();
        victimInfo->m_vitimGroup = objrt::New<UnitGroup>(target);
        victimInfo->m_attackerGroup = objrt::New<UnitGroup>(m_actionUnitList);
        // The joint attack is read anew for each target, so what a trigger on one target changes
        // in the attackers' stats can count for the next.
        victimInfo->m_totalAttack = victimInfo->m_attackerGroup->get_atk();
        Ref<DamageData> damageData = createDamageData();
        victimInfo->m_data = damageData;
        // Each target takes a single hit, passed as the last one, so any attack above 0 is enough
        // for it to land.
        if (singleDamage(damageData, victimInfo, victimInfo->m_totalAttack, true))
        {
            PlayBattleSound(clip, 1.0f);
            if (sounds && sounds->get_hitClip())
                PlayBattleSound(sounds->get_hitClip(), 0.4f);
            control->doHittedAnimation(true, damageData->m_damageType == DamageType::CRITICAL);
        }
        totalDamage += static_cast<float>(victimInfo->m_damageSuffered);
        data->triggerStatusOverTime(Trigger_Point::POST_DAMAGE_SUFFERED, victimInfo);
        control->gainMPWhenHitted();
        control->gainHPWhenHitted();
    }
    for (Ref<VantaEngine::GameObject> unit : *m_actionUnitList)
    {
        Ref<DamageInfo> attackerInfo = objrt::New<DamageInfo>();
        attackerInfo->m_attackerGroup = objrt::New<UnitGroup>(unit);
        // Every attacker is told the full total, not its share: 40 and 60 on two targets give 100
        // for each unit. The sum is made of whole numbers, so the floor only turns it back into an
        // int.
        attackerInfo->m_damageMade = VantaEngine::Mathf::FloorToInt(totalDamage);
        unit->GetComponent<BattleUnitData>()->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, attackerInfo);
        Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
        control->mpDrain();
        control->hpDrain();
    }
    // The only suspension point of this flow. It also makes the function a coroutine, so it cannot
    // simply be dropped.
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::OneAttack, "", "OneAttack")
{
    using T = game::OneAttack;
    using Unit = objrt::Ref<VantaEngine::GameObject>;
    // The strings are separate from the C++ members: renaming a member leaves the registered name
    // as it was, and the two have to be kept in step by hand.
    c.Field("m_damageList", &T::m_damageList, Private);
    c.Field("m_attacker", &T::m_attacker, Private);
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_elementType", &T::m_elementType, Private);
    c.Field("m_isSkill", &T::m_isSkill, Private);
    c.Field("m_attackerData", &T::m_attackerData, Private);
    c.Field("m_targetData", &T::m_targetData, Private);
    c.Field("m_attackerControl", &T::m_attackerControl, Private);
    c.Field("m_targetControl", &T::m_targetControl, Private);
    c.Field("m_totalDamage", &T::m_totalDamage, Private);
    c.Field("m_skill", &T::m_skill, Private);
    // ctor is overloaded, so each entry spells out its signature; &T::ctor alone would not say
    // which one is meant.
    c.Ctor<void(Unit, Unit)>(&T::ctor);
    c.Ctor<void(Unit, Unit, game::ELEMENT_TYPE)>(&T::ctor);
    c.Ctor<void(Unit, Unit, objrt::Ref<game::DamageProcess>)>(&T::ctor);
    c.Property("damageList", &T::get_damageList, nullptr, Public);
    c.Property("attacker", &T::get_attacker, nullptr, Public);
    c.Property("target", &T::get_target, nullptr, Public);
    c.Property("totalDamage", &T::get_totalDamage, nullptr, Public);
    c.Property("hasCritical", &T::get_hasCritical, nullptr, Public);
    c.Property("hasDamage", &T::get_hasDamage, nullptr, Public);
    c.Method("calculateDamage", &T::calculateDamage, Public);
    c.Method("initDamageData", &T::initDamageData, Public);
    c.Method("calculateBossFightDamage", &T::calculateBossFightDamage, Public);
    c.Method("initBossFightDamageData", &T::initBossFightDamageData, Public);
    c.Method("singleDamage", &T::singleDamage, Public);
    c.Method("playFlow", &T::playFlow, Public);
}

OBJRT_REGISTER(game::OneComboAttack, "", "OneComboAttack")
{
    using T = game::OneComboAttack;
    c.Field("m_actionUnitList", &T::m_actionUnitList, Private);
    c.Field("m_targetList", &T::m_targetList, Private);
    // With a single ctor the signature can be deduced. A second overload would need explicit
    // signatures, as for OneAttack.
    c.Ctor(&T::ctor);
    c.Property("actionUnitList", &T::get_actionUnitList, nullptr, Public);
    c.Property("targetList", &T::get_targetList, nullptr, Public);
    c.Method("createDamageData", &T::createDamageData, Public);
    c.Method("singleDamage", &T::singleDamage, Public);
    c.Method("playFlow", &T::playFlow, Public);
}
