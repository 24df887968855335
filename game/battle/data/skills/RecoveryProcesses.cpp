// Recovery, status healing, HP and MP loss, leeches, gains on hit and on attack,
// and the combo cool-down cut.
#include "game/battle/data/skills/RecoveryProcesses.h"

#include "api/Transform.h"
#include "api/services/Random.h"
#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/MorvaSoundService.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using ProcessParams::ControlOf;
using ProcessParams::HasVariables;

namespace
{
// Starts the task group that most processes here return. The empty flow goes in first, so the
// group holds a task even when no target qualifies or a chance roll fails, and callers get a group
// instead of null.
Ref<UlviBase::ParallelTasks> WithEmptyFlow(SkillProcess* process, const Ref<GameObject>& owner)
{
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    tasks->addTask(UlviBase::Task::Enumerator(process->emptyFlow()));
    return tasks;
}

// Null for a null target as well as for one without unit data, so a single check on the result
// covers both. A non-null result also proves that the target itself is not null.
Ref<BattleUnitData> UnitOf(const Ref<GameObject>& target)
{
    return target ? target->GetComponent<BattleUnitData>() : nullptr;
}

// The battle service hosts the gain tasks, since hpGainTask and mpGainTask are given the target
// but not the owner whose control hosts the outer group.
UlviBase::Task::Host Service()
{
    return Ref<VantaEngine::RiziBehaviour>(UlviBase::Service::Get<BattleService>());
}

// HP and MP gains share this one prefab; the jumping number is what tells them apart on screen.
Ref<GameObject> HealEffect()
{
    Ref<EffectAssetService> effects = UlviBase::Service::Get<EffectAssetService>();
    return effects ? effects->get_healEffectPrefab() : nullptr;
}
}

// ---- RecoverFxProcess

void RecoverFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    // The base constructor is handed the data and the level that parseData goes on to read, so it
    // has to run before parseData.
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void RecoverFxProcess::parseData()
{
    // The variables are laid out as minimum HP, maximum HP, HP percentage, minimum MP, maximum MP,
    // MP percentage and turns, at indices 0 to 6. The turn count is read first because a negative
    // one ends the parsing before any amount is taken.
    m_turn = parseTurnData(m_skillLevel, 6);
    if (m_turn < 0)
        return;
    // A readable minimum without a readable maximum means a fixed amount: "50;10" at level 3 gives
    // 50 + 30 = 80 for both ends. If the minimum cannot be read, the && stops there and the
    // maximum is not looked at.
    if (ProcessParams::Flat(Variable(0), "RecoverFxProcess", m_skillLevel, m_minHP) &&
        !ProcessParams::Flat(Variable(1), "RecoverFxProcess", m_skillLevel, m_maxHP))
        m_maxHP = m_minHP;
    // Kept as a fraction: "5;1" at level 5 becomes 0.05 + 0.05 = 0.1, a tenth of the unit's
    // maximum.
    ProcessParams::Percent(Variable(2), "RecoverFxProcess", m_skillLevel, m_hpPercent);
    if (ProcessParams::Flat(Variable(3), "RecoverFxProcess", m_skillLevel, m_minMP) &&
        !ProcessParams::Flat(Variable(4), "RecoverFxProcess", m_skillLevel, m_maxMP))
        m_maxMP = m_minMP;
    ProcessParams::Percent(Variable(5), "RecoverFxProcess", m_skillLevel, m_mpPercent);
}

// Each target can get up to four gains: a ranged and a percentage gain for HP, and the same for
// MP. With a turn count below 1 they become tasks that pay out at once. Otherwise they are put
// into the unit's recovery groups as over-time records while this method runs, and the returned
// group holds no task for them.
Ref<UlviBase::Task> RecoverFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    if (!targets)
        return tasks;
    for (Ref<GameObject> target : *targets)
    {
        Ref<BattleUnitData> unit = UnitOf(target);
        if (!unit)
            continue;
        // HP and MP differ in their numbers and in where the gain goes, so both run through one
        // loop and `hp` picks the destination.
        struct Range
        {
            float min, max;
            bool hp;
        } ranges[] = {{m_minHP, m_maxHP, true}, {m_minMP, m_maxMP, false}};
        for (const Range& range : ranges)
        {
            // A maximum of zero or less switches this gain off, whatever the minimum is.
            if (range.max <= 0.0f)
                continue;
            if (m_turn < 1)
            {
                // Rolled anew for each target, so two targets of one cast can get different
                // amounts. The roll is rounded down, and a result such as 0.7 becomes 0 and is
                // dropped by the check below.
                const int32_t amount = VantaEngine::Mathf::FloorToInt(VantaEngine::Random::Range(range.min, range.max));
                if (amount >= 1)
                    tasks->addTask(Ref<UlviBase::Task>(range.hp ? hpGainTask(target, amount) : mpGainTask(target, amount)));
                continue;
            }
            Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), range.min, range.max, m_turn);
            // This form of the constructor takes a range but no chance, so the chance is set by
            // hand. The percentage form further down passes 1.0f as an argument.
            record->m_applyChance = 1.0f;
            if (range.hp)
                unit->getStatusOverTimeGroup<RecoverHPGroup>()->add(record);
            else
                unit->getStatusOverTimeGroup<RecoverMPGroup>()->add(record);
        }
        struct Share
        {
            float percent;
            bool hp;
        } shares[] = {{m_hpPercent, true}, {m_mpPercent, false}};
        for (const Share& share : shares)
        {
            if (share.percent <= 0.0f)
                continue;
            if (m_turn < 1)
            {
                const float maximum = share.hp ? unit->MaxHP->getValue(nullptr) : unit->MaxMP->getValue(nullptr);
                // The share is taken from the maximum, not from what the unit has left: 0.25 of
                // 1010 is 252.5, which gives 252.
                const int32_t amount = VantaEngine::Mathf::FloorToInt(share.percent * maximum);
                if (amount >= 1)
                    tasks->addTask(Ref<UlviBase::Task>(share.hp ? hpGainTask(target, amount) : mpGainTask(target, amount)));
                continue;
            }
            // The fraction itself goes into the record, not an amount worked out from the present
            // maximum.
            Ref<OverTimeEffectData> record =
                objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), share.percent, m_turn, true, 1.0f);
            if (share.hp)
                unit->getStatusOverTimeGroup<RecoverHPGroup>()->add(record);
            else
                unit->getStatusOverTimeGroup<RecoverMPGroup>()->add(record);
        }
    }
    return tasks;
}

// Bundles the effect, the number and the actual HP change so that they run side by side. `target`
// must not be null, because its position is read here; genereateTask ensures that by skipping
// targets without unit data.
Ref<UlviBase::ParallelTasks> RecoverFxProcess::hpGainTask(Ref<GameObject> target, int32_t amount)
{
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(Service());
    tasks->addTask(Ref<UlviBase::Task>(
        objrt::New<EffectTask>(target, HealEffect(), target->get_transform()->get_position(), false)));
    tasks->addTask(Ref<UlviBase::Task>(objrt::New<JumpingNumberTask>(target, JumpingNumType::RECOVER_HP, amount)));
    tasks->addTask(UlviBase::Task::Enumerator(hpGainFlow(target, amount)));
    // The sound is started while the task is being built, not when the task runs, so building a
    // gain task without running it would still be heard.
    if (amount >= 1)
        if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
            sound->playBattleSound(String::NewUtf8("healing_effect"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    return tasks;
}

// The MP counterpart of hpGainTask, with the same demand on `target` but without a sound.
Ref<UlviBase::ParallelTasks> RecoverFxProcess::mpGainTask(Ref<GameObject> target, int32_t amount)
{
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(Service());
    tasks->addTask(Ref<UlviBase::Task>(
        objrt::New<EffectTask>(target, HealEffect(), target->get_transform()->get_position(), false)));
    tasks->addTask(Ref<UlviBase::Task>(objrt::New<JumpingNumberTask>(target, JumpingNumType::RECOVER_MP, amount)));
    tasks->addTask(UlviBase::Task::Enumerator(mpGainFlow(target, amount)));
    return tasks;
}

// This is where the HP really changes; the effect and number tasks beside it are for show. A
// target without a unit control gains nothing, and the flow still yields once and ends normally.
Coro RecoverFxProcess::hpGainFlow(Ref<GameObject> target, int32_t amount)
{
    if (Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr)
        control->updateUnitHpWithHeal(amount);
    co_yield nullptr;
}

Coro RecoverFxProcess::mpGainFlow(Ref<GameObject> target, int32_t amount)
{
    if (Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr)
        control->updateUnitMpWithGain(amount);
    co_yield nullptr;
}

// ---- HealStatusFxProcess

void HealStatusFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    // Nothing is parsed here: the variables are status names, not numbers, and removeDebuffFlow
    // reads them each time it runs.
    m_castPoint = SkillCastPoint::PRE_ATTACK;
}

Ref<UlviBase::Task> HealStatusFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    if (targets)
        for (Ref<GameObject> target : *targets)
            tasks->addTask(UlviBase::Task::Enumerator(removeDebuffFlow(target)));
    // This process adds no empty flow, so an empty target list gives null instead of a group, and
    // the caller has to be ready for that.
    return tasks->get_taskCnt() > 0 ? Ref<UlviBase::Task>(tasks) : nullptr;
}

// Removes from one target the statuses named in the variables. Without variables or unit data it
// ends before touching anything.
Coro HealStatusFxProcess::removeDebuffFlow(Ref<GameObject> target)
{
    const int32_t count = VariableCount();
    Ref<BattleUnitData> unit = UnitOf(target);
    if (count == 0 || !unit)
        co_return;
    // The table is built on first use and then shared by all processes of this class through the
    // static storage.
    if (!S().s_statusKeys)
    {
        S().s_statusKeys = objrt::New<System::Collections::Generic::Dictionary<Ref<String>, int32_t>>();
        // The position of a name is its case number in the switch below, so the order of the two
        // must stay in step, and the 11 in the loop must match the list. The names are lookup
        // keys: skill data has to spell them exactly as here, "injuray" included.
        const char* names[] = {"injuray", "weakness", "slow",  "sickness", "blind",    "cripple",
                               "poison",  "stun",     "silence", "burn",   "confusion"};
        for (int32_t i = 0; i < 11; ++i)
            S().s_statusKeys->Add(String::NewUtf8(names[i]), i);
    }
    // At most the first ten variables are looked at, or fewer when the process has fewer.
    for (int32_t i = 0; i < 10 && i < count; ++i)
    {
        Ref<String> name = Variable(i);
        int32_t kind = -1;
        // Unknown or missing names are skipped, so one bad entry does not stop the rest and the -1
        // does not reach the switch.
        if (!name || !S().s_statusKeys->TryGetValue(name, kind))
            continue;
        // Cases 0 to 5 clear the debuffs on a single stat, and from 6 on a whole over-time group
        // is emptied. `default` stands for 10, "confusion", so a name added to the table without a
        // case of its own would clear confusion.
        switch (kind)
        {
        case 0: unit->ATK->removeAllDebuffs(); break;
        case 1: unit->DEF->removeAllDebuffs(); break;
        case 2: unit->DEX->removeAllDebuffs(); break;
        case 3: unit->REC->removeAllDebuffs(); break;
        case 4: unit->HitAccuracy->removeAllDebuffs(); break;
        case 5: unit->Dodge->removeAllDebuffs(); break;
        case 6: unit->getStatusOverTimeGroup<PoisonGroup>()->removeAll(); break;
        case 7: unit->getStatusOverTimeGroup<StunGroup>()->removeAll(); break;
        case 8: unit->getStatusOverTimeGroup<SilenceGroup>()->removeAll(); break;
        case 9: unit->getStatusOverTimeGroup<BurnGroup>()->removeAll(); break;
        default: unit->getStatusOverTimeGroup<ConfusionGroup>()->removeAll(); break;
        }
    }
    // The icons are refreshed once, after the loop, so they show the state left by all the
    // removals together.
    if (Ref<BattleUnitView> view = target->GetComponent<BattleUnitView>())
        view->updateIconsAvatarStatus();
    co_yield nullptr;
}

// ---- ReduceHpMpFxProcess

void ReduceHpMpFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void ReduceHpMpFxProcess::parseData()
{
    // For HP and then for MP the percentage comes before the flat amount, and the chance is last,
    // at index 4. An entry that cannot be read leaves its field as it was.
    ProcessParams::Percent(Variable(0), "ReduceHpMpFxProcess", m_skillLevel, m_hpPercent);
    ProcessParams::Flat(Variable(1), "ReduceHpMpFxProcess", m_skillLevel, m_hpAmount);
    ProcessParams::Percent(Variable(2), "ReduceHpMpFxProcess", m_skillLevel, m_mpPercent);
    ProcessParams::Flat(Variable(3), "ReduceHpMpFxProcess", m_skillLevel, m_mpAmount);
    ProcessParams::Percent(Variable(4), "ReduceHpMpFxProcess", m_skillLevel, m_chance);
}

Ref<UlviBase::Task> ReduceHpMpFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    // One roll decides for the whole cast, not one per target. It comes before the target list is
    // fetched, so a miss returns with just the empty flow.
    if (!MorvaUtility::isChanceHit(m_chance))
        return tasks;
    Ref<Targets> targets = getTargetList(owner);
    if (!targets)
        return tasks;
    for (Ref<GameObject> target : *targets)
    {
        Ref<BattleUnitData> unit = UnitOf(target);
        if (!unit)
            continue;
        // Flat part and share are added before rounding down: 10.5 plus 0.25 of 1010 is 263, where
        // rounding each part first would give 262.
        const int32_t hp = VantaEngine::Mathf::FloorToInt(m_hpAmount + m_hpPercent * unit->MaxHP->getValue(nullptr));
        const int32_t mp = VantaEngine::Mathf::FloorToInt(m_mpAmount + m_mpPercent * unit->MaxMP->getValue(nullptr));
        // The amounts are taken as they are shown, through the control's damage
        // and MP-burn operations.
        if (hp >= 1)
        {
            tasks->addTask(hpReduceTask(target, hp));
            tasks->addTask(UlviBase::Task::Enumerator(hpReduceFlow(target, hp)));
        }
        if (mp >= 1)
        {
            tasks->addTask(mpReduceTask(target, mp));
            tasks->addTask(UlviBase::Task::Enumerator(mpReduceFlow(target, mp)));
        }
    }
    return tasks;
}

// Only shows the number. The loss itself is in hpReduceFlow, so the two have to be added together
// and with the same amount.
Ref<UlviBase::Task> ReduceHpMpFxProcess::hpReduceTask(Ref<GameObject> target, int32_t amount)
{
    return objrt::New<JumpingNumberTask>(target, JumpingNumType::DAMAGE, amount);
}

Ref<UlviBase::Task> ReduceHpMpFxProcess::mpReduceTask(Ref<GameObject> target, int32_t amount)
{
    return objrt::New<JumpingNumberTask>(target, JumpingNumType::MP_BURN, amount);
}

Coro ReduceHpMpFxProcess::hpReduceFlow(Ref<GameObject> target, int32_t amount)
{
    if (Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr)
        control->updateUnitHPWithDamage(amount);
    co_yield nullptr;
}

// Takes the MP through the control; a target without one loses nothing, though its number is still
// shown.
Coro ReduceHpMpFxProcess::mpReduceFlow(Ref<GameObject> target, int32_t amount)
{
    if (Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr)
        control->updateUnitMPWithMPBurn(amount);
    co_yield nullptr;
}

// ---- LeechHpFxProcess

void LeechHpFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void LeechHpFxProcess::parseData()
{
    ProcessParams::Percent(Variable(0), "LeechHpFxProcess", m_skillLevel, m_hpPercent);
    ProcessParams::Percent(Variable(1), "LeechHpFxProcess", m_skillLevel, m_chance);
    // The turn count follows the percentage and the chance, at index 2.
    m_turn = parseTurnData(m_skillLevel, 2);
}

Ref<UlviBase::Task> LeechHpFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    // The targets are fetched now, while the task is built, and the flow works through that list
    // when it runs.
    tasks->addTask(UlviBase::Task::Enumerator(applyLeechFlow(getTargetList(owner))));
    return tasks;
}

// Gives each target a new record of its own, holding the leech as a fraction.
Coro LeechHpFxProcess::applyLeechFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = UnitOf(target))
                // The record carries the parsed chance as its apply chance, as the mana drain and the
                // on-attack and on-hit gains do with theirs: the skill data's chance would do nothing else.
                unit->addStatusOverTime<LeechHPGroup>(
                    objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), m_hpPercent, m_turn, true, m_chance));
    co_yield nullptr;
}

// ---- HpMpOnHitFxProcess, HpMpOnAttackFxProcess

namespace
{
// Shared by the on-hit and on-attack processes, with `onHit` choosing which pair of stats receives
// the records. It adds them directly instead of building tasks, so the gains are in place as soon
// as genereateTask returns.
void GiveGains(SkillProcess* process, const Ref<SkillProcess::Targets>& targets, float hp, float mp, float chance,
               int32_t turn, bool onHit)
{
    // A turn count the process refused when it read it (below 1) hands out nothing.
    if (!targets || turn < 1)
        return;
    for (Ref<GameObject> target : *targets)
    {
        Ref<BattleUnitData> unit = UnitOf(target);
        if (!unit)
            continue;
        // HP and MP are tested separately and get separate records, so a skill with an amount for
        // just one of them leaves the other stat alone.
        if (hp > 0.0f)
            (onHit ? unit->HPGainWhenHitted : unit->HPDrain)
                ->addStatus(objrt::New<OverTimeEffectData>(Ref<SkillProcess>(process), hp, turn, false, chance));
        if (mp > 0.0f)
            (onHit ? unit->MPGainWhenHitted : unit->MPDrain)
                ->addStatus(objrt::New<OverTimeEffectData>(Ref<SkillProcess>(process), mp, turn, false, chance));
    }
}
}

void HpMpOnHitFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void HpMpOnHitFxProcess::parseData()
{
    // The amounts are flat and the chance is a fraction: "20;5" at level 4 means 40 HP as an
    // amount but 0.4 as a chance.
    ProcessParams::Flat(Variable(0), "HpMpOnHitFxProcess", m_skillLevel, m_hpAmoumt);
    ProcessParams::Flat(Variable(1), "HpMpOnHitFxProcess", m_skillLevel, m_mpAmount);
    ProcessParams::Percent(Variable(2), "HpMpOnHitFxProcess", m_skillLevel, m_chance);
    m_turn = parseTurnData(m_skillLevel, 3);
}

Ref<UlviBase::Task> HpMpOnHitFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    // The records are handed out here and not by a task; the returned group holds just the empty
    // flow.
    GiveGains(this, getTargetList(owner), m_hpAmoumt, m_mpAmount, m_chance, m_turn, true);
    return tasks;
}

void HpMpOnAttackFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

// The same layout as in HpMpOnHitFxProcess: HP, MP, chance, turns.
void HpMpOnAttackFxProcess::parseData()
{
    ProcessParams::Flat(Variable(0), "HpMpOnAttackFxProcess", m_skillLevel, m_hpAmoumt);
    ProcessParams::Flat(Variable(1), "HpMpOnAttackFxProcess", m_skillLevel, m_mpAmount);
    ProcessParams::Percent(Variable(2), "HpMpOnAttackFxProcess", m_skillLevel, m_chance);
    m_turn = parseTurnData(m_skillLevel, 3);
}

Ref<UlviBase::Task> HpMpOnAttackFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    // The false sends the gains to HPDrain and MPDrain, the one difference from the on-hit
    // process.
    GiveGains(this, getTargetList(owner), m_hpAmoumt, m_mpAmount, m_chance, m_turn, false);
    return tasks;
}

// ---- LeechMpFxProcess

void LeechMpFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void LeechMpFxProcess::parseData()
{
    // The values are parsed straight into a LeechMPData, which exists only if the process has
    // variables.
    m_data = objrt::New<LeechMPData>(Ref<SkillProcess>(this));
    // Set before the variables are read, so that a missing or unreadable chance entry leaves the
    // leech certain to apply.
    m_data->m_applyChance = 1.0f;
    ProcessParams::Percent(Variable(0), "LeechMpFxProcess", m_skillLevel, m_data->m_mpBurnPercent);
    ProcessParams::Flat(Variable(1), "LeechMpFxProcess", m_skillLevel, m_data->m_mpBurn);
    ProcessParams::Percent(Variable(2), "LeechMpFxProcess", m_skillLevel, m_data->m_mpGainPercent);
    ProcessParams::Percent(Variable(3), "LeechMpFxProcess", m_skillLevel, m_data->m_applyChance);
    m_turn = parseTurnData(m_skillLevel, 4);
    // The count is stored twice, as the current turn and as the initial one, and both start out
    // equal.
    m_data->m_turn = m_turn;
    m_data->m_initTurn = m_turn;
}

Ref<UlviBase::Task> LeechMpFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<UlviBase::ParallelTasks> tasks = WithEmptyFlow(this, owner);
    tasks->addTask(UlviBase::Task::Enumerator(applyLeechFlow(getTargetList(owner))));
    return tasks;
}

Coro LeechMpFxProcess::applyLeechFlow(Ref<Targets> targetList)
{
    // m_data is null when the constructor found no variables, and then nobody gets the leech.
    // Otherwise the same object is passed for each target, where LeechHpFxProcess creates a record
    // per target.
    if (targetList && m_data)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = UnitOf(target))
                unit->addStatusOverTime<LeechMPGroup>(m_data);
    co_yield nullptr;
}

// ---- ReduceComboCooldownFXProcess

void ReduceComboCooldownFXProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    parseData();
}

void ReduceComboCooldownFXProcess::parseData()
{
    // Stored as a fraction: "20;2" at level 5 gives 0.2 + 0.1 = 0.3.
    ProcessParams::Percent(Variable(0), "ReduceComboCooldownFXProcess", m_skillLevel, m_value);
}

Ref<UlviBase::Task> ReduceComboCooldownFXProcess::genereateTask(Ref<GameObject> owner)
{
    // A single task around the one flow, without the group and empty flow that the other processes
    // start from.
    return objrt::New<UlviBase::Task>(ControlOf(owner), UlviBase::Task::Enumerator(applyFlow(getTargetList(owner))),
                                      false);
}

Coro ReduceComboCooldownFXProcess::applyFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = UnitOf(target))
                unit->ComboCoolDownReduction->addStatus(objrt::New<OverTimeEffectData>(
                    Ref<SkillProcess>(this), m_value, OverTimeEffectData::kPermanentTurn, false, 1.0f));
    co_yield nullptr;
}
}
