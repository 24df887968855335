/*
 * Holds the lasting effects on a unit in groups and lets each group act at its own point of the
 * battle. Records enter as clones, count down turn by turn and are removed when they run out; a
 * group that has become empty then takes down its looping effect and, for a player unit, may raise
 * an event. A trigger works out an amount from the records and the damage info, changes HP or MP
 * through the unit's control and queues the visuals on the owner's task pool. Damage reductions
 * and the chance groups are asked for an answer instead. The owner has to be set first, since
 * effects, numbers and events are reached through it.
 */
#include "game/battle/data/skills/OverTimeGroup.h"

#include "api/Transform.h"
#include "api/services/Random.h"
#include "api/values/Mathf.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/skills/Debuff.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "game/battle/tasks/JumpingTextTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/MorvaSoundService.h"
#include "game/ui/Extensions.h"
#include "objrt/reflection.h"

#include <algorithm>
#include <vector>

namespace game
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Mathf;

namespace
{
// Null for a missing unit as well as for one without battle data, so callers need a single check.
Ref<BattleUnitData> DataOf(const Ref<GameObject>& unit)
{
    return unit ? unit->GetComponent<BattleUnitData>() : nullptr;
}

// HP and MP changes go through the unit's control; a unit without one changes
// its battle state the same way.
void NonFatalDamage(const Ref<GameObject>& unit, int32_t amount)
{
    if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
        control->updateUnitHPWithNonFatalDamage(amount);
    else if (Ref<BattleUnitData> data = DataOf(unit))
        data->deductHP(amount, true);
}

void Heal(const Ref<GameObject>& unit, int32_t amount)
{
    if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
        control->updateUnitHpWithHeal(amount);
    else if (Ref<BattleUnitData> data = DataOf(unit))
        data->increaseHP(amount);
}

void GainMP(const Ref<GameObject>& unit, int32_t amount)
{
    if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
        control->updateUnitMpWithGain(amount);
    else if (Ref<BattleUnitData> data = DataOf(unit))
        data->increaseMP(amount);
}

void BurnMP(const Ref<GameObject>& unit, int32_t amount)
{
    if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
        control->updateUnitMPWithMPBurn(amount);
    else if (Ref<BattleUnitData> data = DataOf(unit))
        data->deductMP(amount);
}

// A turn's recovery: each record's random amount between its bounds, plus its
// share of `max` for a percentage, rounded down.
template <class Max> int32_t Recovered(const Ref<OverTimeGroup::Records>& records, const Ref<Max>& max)
{
    float sum = 0.0f;
    for (Ref<OverTimeEffectData> record : *records)
    {
        if (!record)
            continue;
        // The share comes on top of the random amount and does not replace it: a draw of 15, a
        // percentage value of 0.05 and a maximum of 1000 give 15 + 50 = 65.
        sum += VantaEngine::Random::Range(record->m_min, record->m_max);
        if (record->m_isPercent)
            sum += record->getValue(nullptr) * max->getValue(nullptr);
    }
    // Rounded once, on the sum, so fractions of several records add up: 0.6 and 0.6 give 1, where
    // rounding each would give 0.
    return Mathf::FloorToInt(sum);
}

// Callers start the task before they queue it, so on an owner without a pool it is merely not
// tracked there.
void Queue(const Ref<GameObject>& owner, const Ref<UlviBase::Task>& task)
{
    if (Ref<TaskPool> pool = owner ? owner->GetComponent<TaskPool>() : nullptr)
        pool->addTask(task);
}

// The effect and a floating number over the unit, side by side on the battle
// service, started and queued on the owner's task pool.
void ShowOver(const Ref<GameObject>& owner, const Ref<GameObject>& unit, const Ref<GameObject>& effect,
              JumpingNumType type, int32_t amount)
{
    Ref<UlviBase::ParallelTasks> tasks =
        objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(UlviBase::Service::Get<BattleService>()));
    // The effect is placed where the unit stands at this moment. `unit` need not be the owner:
    // reflected damage shows over the attacker but is queued on the pool of the unit that
    // reflected it.
    tasks->addTask(Ref<UlviBase::Task>(
        objrt::New<EffectTask>(unit, effect, unit->get_transform()->get_position(), false)));
    tasks->addTask(Ref<UlviBase::Task>(objrt::New<JumpingNumberTask>(unit, type, amount)));
    tasks->Start();
    Queue(owner, tasks);
}

void PlayHealSound()
{
    UlviBase::Service::Get<MorvaSoundService>()->playBattleSound(System::String::NewUtf8("healing_effect"),
                                                                 SoundOpt::None, true, 1.0f, 1.0f, 128);
}

Ref<EffectAssetService> Effects()
{
    return UlviBase::Service::Get<EffectAssetService>();
}

// Drops the records that match, the others keep their order.
template <class Match> void RemoveWhere(const Ref<OverTimeEffectData::Records>& list, Match match)
{
    // Compacts in place and cuts the tail once. With A, B, C, D and B matching, C moves to index 1
    // and D to index 2, and RemoveRange(3, 1) drops the leftover D.
    int32_t kept = 0;
    const int32_t count = list->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<OverTimeEffectData> record = list->get_Item(i);
        if (match(record))
            continue;
        if (kept != i)
            list->set_Item(kept, record);
        ++kept;
    }
    if (kept < count)
        list->RemoveRange(kept, count - kept);
}

// Recognised by the process the record came from, not by anything in the record itself. Reduction
// and reflection use this to pass over energy fields when the attacker ignores them.
bool IsEnergyField(const Ref<OverTimeEffectData>& record)
{
    return record->get_parentProc() && record->get_parentProc().Is<EnergyFieldFxProcess>();
}
}

void OverTimeGroup::ctor()
{
    System::Object::ctor();
    m_dataList = objrt::New<Records>();
    // Derived constructors set their own point after calling this one; set before, it would be
    // overwritten here.
    m_triggerPoint = Trigger_Point::NONE;
    m_fullWarned = false;
}

// Storing a clone gives the group its own turn count, so updateTurn here leaves the record held by
// the skill alone. Admit is asked with the present count first, and a refused record leaves the
// list as it was.
void OverTimeGroup::add(Ref<OverTimeEffectData> data)
{
    if (OverTimeEffectData::Admit(data, m_dataList->get_Count(), m_fullWarned, "OverTimeGroup->add"))
        m_dataList->Add(data->get_clone());
}

// The removal methods call cleanUp every time, even if records remain or nothing was taken out.
// This is why the overrides test for emptiness before they act.
void OverTimeGroup::removeAll()
{
    m_dataList->Clear();
    cleanUp();
}

void OverTimeGroup::removeAllTurnBaseStatus()
{
    // Null entries go together with the turn-based ones; records that do not run by turns stay in
    // their order.
    RemoveWhere(m_dataList, [](const Ref<OverTimeEffectData>& record) { return !record || record->get_isTurnBase(); });
    cleanUp();
}

// Counts all records down before removing any, so a record whose turns fall below 1 leaves in this
// same call and takes no part in a later trigger.
void OverTimeGroup::updateTurn()
{
    for (Ref<OverTimeEffectData> record : *m_dataList)
        if (record)
            record->updateTurn();
    RemoveWhere(m_dataList, [](const Ref<OverTimeEffectData>& record) { return !record || record->get_turn() < 1; });
    cleanUp();
}

// Does nothing for a group without an owner or an owner without a pool. The name must be the one
// the effect was added under.
void OverTimeGroup::removeLoopEffect(const char* name)
{
    if (Ref<LoopStatusEffectPool> pool = m_owner ? m_owner->GetComponent<LoopStatusEffectPool>() : nullptr)
        pool->removeLoopingSkillEffect(name);
}

// Groups on the other side's units raise nothing, and neither does an owner without battle data,
// so handlers can rely on getting a player unit.
void OverTimeGroup::raiseForPlayerUnit(const Ref<UlviAction>& event)
{
    Ref<BattleUnitData> data = DataOf(m_owner);
    if (!data || data->get_unitSide() != UNIT_SIDE::PLAYER)
        return;
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = Ref<System::Object>(data);
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
}

// ---- groups with a clean-up

#define MORVA_CLEANUP_OVERRIDES(Name)                                                                                  \
    void Name::removeAll()                                                                                             \
    {                                                                                                                  \
        OverTimeGroup::removeAll();                                                                                    \
    }                                                                                                                  \
    void Name::removeAllTurnBaseStatus()                                                                               \
    {                                                                                                                  \
        OverTimeGroup::removeAllTurnBaseStatus();                                                                      \
    }                                                                                                                  \
    void Name::updateTurn()                                                                                            \
    {                                                                                                                  \
        OverTimeGroup::updateTurn();                                                                                   \
    }
// These three methods only forward to the base, which ends each of them with cleanUp; what is
// particular to a class sits in its cleanUp below.
MORVA_CLEANUP_OVERRIDES(BurnGroup)
MORVA_CLEANUP_OVERRIDES(PoisonGroup)
MORVA_CLEANUP_OVERRIDES(StunGroup)
MORVA_CLEANUP_OVERRIDES(SilenceGroup)
MORVA_CLEANUP_OVERRIDES(ConfusionGroup)
MORVA_CLEANUP_OVERRIDES(DmgReflectGroup)
#undef MORVA_CLEANUP_OVERRIDES

void BurnGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::END_TURN;
}

void BurnGroup::cleanUp()
{
    // While a single burn remains the effect has to go on playing, so the last one out takes it
    // down.
    if (!get_isEmpty())
        return;
    removeLoopEffect("FXw_BurnFx");
    raiseForPlayerUnit(S().onBurnRemoved);
}

void PoisonGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::END_TURN;
}

void PoisonGroup::cleanUp()
{
    if (!get_isEmpty())
        return;
    // Missing animation costs just the colour reset; the loop is removed and the event raised all
    // the same.
    if (Ref<AnimationPlayer> player = m_owner ? m_owner->GetComponent<AnimationPlayer>() : nullptr)
        player->updateUnitPoisionColor(false);
    removeLoopEffect("FX_Poison_BattleFx");
    raiseForPlayerUnit(S().onPoisonRemoved);
}

namespace
{
// Burn and poison: the strongest record (the most negative value) hurts by its
// share of the owner's maximum HP, at least 1 and never fatally.
void DamageOverTime(OverTimeGroup& group, const Ref<GameObject>& effect)
{
    Ref<GameObject> owner = group.get_owner();
    Ref<BattleUnitData> data = DataOf(owner);
    if (!data)
        return;
    std::vector<std::pair<float, Ref<OverTimeEffectData>>> ordered;
    for (Ref<OverTimeEffectData> record : *group.get_dataList())
        if (record)
            ordered.emplace_back(record->getValue(nullptr), record);
    // The group may hold nothing but null entries, and front() below needs at least one record.
    if (ordered.empty())
        return;
    // Several burns or poisons do not add up, as just the front record hurts. Ascending order
    // brings the most negative value there: -3, -8, -5 puts -8 first. Equal values keep the order
    // in which they were added.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The value is a negative percentage, so dividing by -100 gives a positive share: -5 on a
    // maximum of 250 HP is 0.05 x 250 = 12.5, rounded down to 12.
    const float value = ordered.front().second->m_value;
    const int32_t damage = Mathf::FloorToInt(value / -100.0f * static_cast<float>(data->get_maxHp()));
    NonFatalDamage(owner, std::max(damage, 1));
    ShowOver(owner, owner, effect, JumpingNumType::DAMAGE, damage);
}
}

// Burn has no prefab of its own here and borrows the fire element's reflect effect, while poison
// has a dedicated one.
void BurnGroup::trigger(Trigger_Point point, Ref<DamageInfo>)
{
    if (acts(point))
        DamageOverTime(*this, Effects()->getReflectEffect(ELEMENT_TYPE::FIRE));
}

void PoisonGroup::trigger(Trigger_Point point, Ref<DamageInfo>)
{
    if (acts(point))
        DamageOverTime(*this, Effects()->get_poisonEffectPrefab());
}

// Stun, silence and confusion leave the trigger point at NONE, so in their constructors there is
// nothing to add to the base.
void StunGroup::ctor()
{
    OverTimeGroup::ctor();
}

void StunGroup::cleanUp()
{
    if (!get_isEmpty())
        return;
    removeLoopEffect("FXw_StunFx");
    Ref<BattleUnitData> data = DataOf(m_owner);
    if (Ref<AnimationPlayer> player = m_owner ? m_owner->GetComponent<AnimationPlayer>() : nullptr)
    {
        player->clearEffect();
        // A KOed unit must not go back to idle, or it would look alive again. A unit without
        // battle data is treated as still standing.
        if (!data || !data->get_isKOed())
            player->play(UnitAnimName::IDLE, true);
    }
    raiseForPlayerUnit(S().onStunRemoved);
}

void SilenceGroup::ctor()
{
    OverTimeGroup::ctor();
}

void SilenceGroup::cleanUp()
{
    if (!get_isEmpty())
        return;
    removeLoopEffect("FXw_SilenceFx");
    raiseForPlayerUnit(S().onSilenceRemoved);
}

void ConfusionGroup::ctor()
{
    OverTimeGroup::ctor();
}

void ConfusionGroup::cleanUp()
{
    if (!get_isEmpty())
        return;
    removeLoopEffect("FXw_ConfusionFx");
    raiseForPlayerUnit(S().onConfuseRemoved);
}

// ---- recovery and drains

void RecoverHPGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::END_TURN;
}

void RecoverHPGroup::trigger(Trigger_Point point, Ref<DamageInfo>)
{
    Ref<BattleUnitData> data = DataOf(m_owner);
    // Battle data is required because a percentage record takes its share of the unit's maximum
    // HP.
    if (!acts(point) || !data)
        return;
    const int32_t amount = Recovered(m_dataList, data->MaxHP);
    // An amount that rounds down to 0 ends here, so no empty number, effect or sound is played.
    if (amount < 1)
        return;
    Heal(m_owner, amount);
    ShowOver(m_owner, m_owner, Effects()->get_healEffectPrefab(), JumpingNumType::RECOVER_HP, amount);
    PlayHealSound();
    // Heals over time count in the battle's heal statistic.
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    Ref<VantaEngine::GameObject> manager = service ? service->get_battleManager() : nullptr;
    // Records the computed amount, not the HP the unit really gained. If the service, the manager
    // or its statistics are missing, the heal stands and is simply not counted.
    if (Ref<PlayerStatisticData> statistics = manager ? manager->GetComponent<PlayerStatisticData>() : nullptr)
        statistics->addHealMade(m_owner, amount);
}

void RecoverMPGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::END_TURN;
}

// Follows RecoverHPGroup with MaxMP as the base of the percentages, but plays no sound and feeds
// no statistic.
void RecoverMPGroup::trigger(Trigger_Point point, Ref<DamageInfo>)
{
    Ref<BattleUnitData> data = DataOf(m_owner);
    if (!acts(point) || !data)
        return;
    const int32_t amount = Recovered(m_dataList, data->MaxMP);
    if (amount < 1)
        return;
    GainMP(m_owner, amount);
    ShowOver(m_owner, m_owner, Effects()->get_healEffectPrefab(), JumpingNumType::RECOVER_MP, amount);
}

void LeechHPGroup::ctor()
{
    OverTimeGroup::ctor();
    // The heal is a share of m_damageMade, so the group has to act once the damage is known.
    m_triggerPoint = Trigger_Point::POST_DO_DAMAGE;
}

void LeechHPGroup::trigger(Trigger_Point point, Ref<DamageInfo> info)
{
    if (!acts(point) || !info || !m_owner)
        return;
    float sum = 0.0f;
    // The shares of all records add up before rounding: 0.1 and 0.05 of 230 damage give 23 + 11.5
    // = 34.5, a heal of 34.
    for (Ref<OverTimeEffectData> record : *m_dataList)
        if (record)
            sum += record->getValue(info) * static_cast<float>(info->m_damageMade);
    const int32_t heal = Mathf::FloorToInt(sum);
    if (heal < 1)
        return;
    Heal(m_owner, heal);
    ShowOver(m_owner, m_owner, Effects()->get_healEffectPrefab(), JumpingNumType::RECOVER_HP, heal);
    PlayHealSound();
}

void LeechMPGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::POST_DO_DAMAGE;
}

// Drains the victims one at a time, so with three victims the owner can gain MP, and see a number,
// up to three times.
void LeechMPGroup::trigger(Trigger_Point point, Ref<DamageInfo> info)
{
    if (!acts(point) || !info || !info->m_vitimGroup || !m_owner)
        return;
    Ref<UnitGroup::Units> victims = info->m_vitimGroup->get_unitList();
    for (int32_t v = 0; victims && v < victims->get_Count(); ++v)
    {
        Ref<GameObject> victim = victims->get_Item(v);
        Ref<BattleUnitData> victimData = DataOf(victim);
        if (!victimData)
            continue;
        float burn = 0.0f;
        float gain = 0.0f;
        for (Ref<OverTimeEffectData> record : *m_dataList)
        {
            // Only LeechMPData carries the burn and gain figures; null entries and records of
            // another class are passed over.
            Ref<LeechMPData> leech = record ? record.As<LeechMPData>() : nullptr;
            if (!leech)
                continue;
            // A share of the victim's maximum MP plus a flat part: a maximum of 200, a share of
            // 0.05 and a flat 3 burn 13. With a gain share of 0.5 the owner is due 6.5, which
            // rounds down to 6.
            const float per =
                static_cast<float>(victimData->get_maxMP()) * leech->m_mpBurnPercent + leech->m_mpBurn;
            burn += per;
            gain += per * leech->m_mpGainPercent;
        }
        // Burn and gain are rounded separately. A burn below 1 skips the victim altogether, while
        // a gain below 1 still costs the victim its MP. The gain follows the computed burn and not
        // the MP the victim had left.
        if (Mathf::FloorToInt(burn) < 1)
            continue;
        BurnMP(victim, Mathf::FloorToInt(burn));
        if (Mathf::FloorToInt(gain) < 1)
            continue;
        GainMP(m_owner, Mathf::FloorToInt(gain));
        ShowOver(m_owner, m_owner, Effects()->get_healEffectPrefab(), JumpingNumType::RECOVER_MP,
                 Mathf::FloorToInt(gain));
    }
}

// ---- debuffs on strike

void StatusOnStrikeGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::POST_STRIKE;
}

void StatusOnStrikeGroup::trigger(Trigger_Point point, Ref<DamageInfo> info)
{
    // This group's content is the debuff list and not the base's records, so that is the list
    // tested for emptiness.
    if (point != m_triggerPoint || !m_debuffList || m_debuffList->get_Count() == 0)
        return;
    if (!info || !info->m_vitimGroup || info->m_vitimGroup->get_isEmpty())
        return;
    Ref<BattleUnitControl> control = m_owner ? m_owner->GetComponent<BattleUnitControl>() : nullptr;
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(control));
    // Every debuff goes to the one unit get_unit returns, not to the whole victim group. Chances
    // and resistance are tested later, when the tasks run.
    for (Ref<Debuff> debuff : *m_debuffList)
        if (debuff)
            tasks->addTask(debuff->generateApplyTask(info->m_vitimGroup->get_unit()));
    if (tasks->get_taskCnt() < 1)
        return;
    tasks->Start();
    Queue(m_owner, tasks);
}

// Merges by class, so two poison debuffs end up as one entry holding the records of both, and a
// strike makes one apply task for them. The given debuffs are left unchanged: their records are
// appended, shared, to debuffs this group made itself.
void StatusOnStrikeGroup::addDebuffList(Ref<Debuffs> debuffs)
{
    if (!m_debuffList)
        m_debuffList = objrt::New<Debuffs>();
    if (!debuffs)
        return;
    for (Ref<Debuff> debuff : *debuffs)
        if (debuff)
            getDebuff(m_debuffList, debuff)->addDataList(debuff->get_dataList());
}

// Finds the entry of the sample's class in `list` or makes an empty one; the sample itself is
// never put in. The comparison is exact, so a derived class gets an entry of its own.
Ref<Debuff> StatusOnStrikeGroup::getDebuff(Ref<Debuffs> list, Ref<Debuff> sample)
{
    objrt::ClassInfo* klass = sample->klass();
    for (Ref<Debuff> debuff : *list)
        if (debuff && debuff->klass() == klass)
            return debuff;
    // A new debuff of the sample's class, through its parameterless constructor.
    Ref<Debuff> created = Ref<Debuff>(static_cast<Debuff*>(objrt::NewObject(klass)));
    System::Object* exception = nullptr;
    objrt::reflection::RunDefaultCtor(created.Get(), &exception);
    // Adding the new debuff right away lets the next sample of the same class find it instead of
    // creating a second one.
    list->Add(created);
    return created;
}

// ---- reflection

void DmgReflectGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::POST_DAMAGE_SUFFERED;
    m_updateStartAction = true;
}

void DmgReflectGroup::cleanUp()
{
    if (get_isEmpty())
        removeLoopEffect("FXw_ReflectFx");
}

void DmgReflectGroup::trigger(Trigger_Point point, Ref<DamageInfo> info)
{
    if (!acts(point) || !info || !info->m_attackerGroup)
        return;
    Ref<UnitGroup::Units> attackers = info->m_attackerGroup->get_unitList();
    // The total is worked out anew for each attacker, because attackers can differ in whether they
    // ignore energy fields and the chances are asked again for each of them.
    for (int32_t a = 0; attackers && a < attackers->get_Count(); ++a)
    {
        Ref<GameObject> attacker = attackers->get_Item(a);
        Ref<BattleUnitData> attackerData = DataOf(attacker);
        if (!attackerData)
            continue;
        float total = 0.0f;
        for (Ref<OverTimeEffectData> record : *m_dataList)
        {
            if (!record)
                continue;
            // An ignored energy field drops out before its chance is even asked.
            if (IsEnergyField(record) && attackerData->get_isEnergyFieldIgnored())
                continue;
            if (!record->get_canApply())
                continue;
            // Percentage and flat records mix in one total: a share of 0.2 of 150 damage suffered
            // plus a flat 12 gives 42. The share is of the damage suffered, not of the attacker's
            // HP.
            total += record->m_isPercent ? record->getValue(info) * static_cast<float>(info->m_damageSuffered)
                                         : record->getValue(info);
        }
        const int32_t amount = Mathf::FloorToInt(total);
        if (amount < 1)
            continue;
        NonFatalDamage(attacker, amount);
        ShowOver(m_owner, attacker, Effects()->getReflectEffect(attackerData->get_elementType()),
                 JumpingNumType::REFLECT, amount);
    }
}

// ---- shields

void ShieldGroup::ctor()
{
    OverTimeGroup::ctor();
    m_triggerPoint = Trigger_Point::PRE_DAMAGE_SUFFERED;
    m_updateStartAction = true;
}

void ShieldGroup::removeAll()
{
    OverTimeGroup::removeAll();
    // Has to follow the base call: before it the records would still be in the list and the effect
    // would stay.
    tryRemoveEffect();
}

void ShieldGroup::removeAllTurnBaseStatus()
{
    OverTimeGroup::removeAllTurnBaseStatus();
    tryRemoveEffect();
}

void ShieldGroup::updateTurn()
{
    OverTimeGroup::updateTurn();
    tryRemoveEffect();
}

void ShieldGroup::tryRemoveEffect()
{
    if (get_isEmpty())
        removeLoopEffect("FXw_Generic_ShieldFx");
}

void ShieldGroup::removeBreakedShield()
{
    RemoveWhere(m_dataList, [](const Ref<OverTimeEffectData>& record) {
        // A null entry or a record that is not a shield gives null here and so is kept; a shield
        // goes once its HP is down to 0 or below.
        Ref<ShieldEffectData> shield = record ? record.As<ShieldEffectData>() : nullptr;
        return shield && shield->m_hp <= 0.0f;
    });
    tryRemoveEffect();
}

// Takes the oldest shield, since add appends at the end and removals keep the order, and does so
// however much HP it has left.
void ShieldGroup::removeAShield()
{
    if (!get_isEmpty())
        m_dataList->RemoveAt(0);
    tryRemoveEffect();
}

void ShieldGroup::trigger(Trigger_Point point, Ref<DamageInfo> info)
{
    if (!acts(point) || !info || !info->m_data)
        return;
    Ref<BattleStrategy> formulas = UlviBase::Service::Get<BattleStrategy>();
    // The shields are handed the same info one after another in list order, so whatever one of
    // them changes in it is seen by the next.
    for (Ref<OverTimeEffectData> record : *m_dataList)
        if (Ref<ShieldEffectData> shield = record ? record.As<ShieldEffectData>() : nullptr)
            formulas->calculateShieldDamage(info, shield);
    // Broken shields are taken out after the loop, because removing them inside it would shift the
    // list being walked.
    removeBreakedShield();
    Ref<JumpingTextTask> text = objrt::New<JumpingTextTask>(m_owner, JumpingTextType::ABSORB);
    text->Start();
    Queue(m_owner, text);
}

// ---- taunt, reductions and the chance groups

void TauntGroup::ctor()
{
    OverTimeGroup::ctor();
    m_updateStartAction = true;
}

void TauntGroup::removeAll()
{
    OverTimeGroup::removeAll();
    removeEffectWhenEmpty();
}

void TauntGroup::removeAllTurnBaseStatus()
{
    OverTimeGroup::removeAllTurnBaseStatus();
    removeEffectWhenEmpty();
}

void TauntGroup::removeEffectWhenEmpty()
{
    if (get_isEmpty())
        removeLoopEffect("FXw_TauntFx");
}

// Sets no trigger point, as this group is asked for its sum through getReduction.
void DmgReductionGroup::ctor()
{
    OverTimeGroup::ctor();
    m_updateStartAction = true;
}

// Adds the values up and returns the sum without a limit: 0.6 and 0.5 give 1.1, so keeping it in
// range is up to the caller.
float DmgReductionGroup::getReduction(Ref<DamageInfo> info)
{
    float reduction = 0.0f;
    // Without an info or an attacker group nobody counts as ignoring energy fields, so they reduce
    // the damage as usual. The question is put once to the whole group, whereas reflection asks
    // each attacker.
    const bool ignoresFields = info && info->m_attackerGroup && info->m_attackerGroup->get_isEnergyFieldIgnored();
    for (Ref<OverTimeEffectData> record : *m_dataList)
    {
        if (!record)
            continue;
        if (ignoresFields && IsEnergyField(record))
            continue;
        reduction += record->getValue(info);
    }
    return reduction;
}

namespace
{
// Stops at the first record whose chance holds, so the later ones are not asked. One success is
// enough: two records that each hold half the time succeed in three cases out of four. An empty
// list gives false.
bool AnyChanceHolds(const Ref<OverTimeEffectData::Records>& records)
{
    for (Ref<OverTimeEffectData> record : *records)
        if (record && record->get_canApply())
            return true;
    return false;
}
}

// The damage info plays no part. The answer comes from the records' chances, so two calls for the
// same hit may differ; ask once and keep the result.
bool IgnoreDefGroup::isTriggered(Ref<DamageInfo>)
{
    return AnyChanceHolds(m_dataList);
}

bool IgnoreEnergyFieldGroup::isTriggered(Ref<DamageInfo>)
{
    return AnyChanceHolds(m_dataList);
}

int32_t SortOverTimeDataValue::Compare(Ref<OverTimeEffectData> a, Ref<OverTimeEffectData> b)
{
    return a->getValue(nullptr) > b->getValue(nullptr) ? 1 : -1;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Trigger_Point, "", "Trigger_Point")
{
    // Apart from NONE and ALL each value is a single bit, so points can be combined in a mask, and
    // ALL covers the low sixteen bits. The numbers are written out by hand here and have to agree
    // with the C++ enum.
    c.Enum({{"NONE", 0},
            {"PRE_RECOVER", 1},
            {"PRE_DO_DAMAGE", 2},
            {"POST_DO_DAMAGE", 4},
            {"PRE_HITTED", 8},
            {"PRE_DAMAGE_SUFFERED", 16},
            {"POST_DAMAGE_SUFFERED", 32},
            {"ON_KO", 64},
            {"ON_TARGET_KO", 128},
            {"END_TURN", 256},
            {"ON_TARGET_HITTED", 512},
            {"ON_ENTER_QUEST", 1024},
            {"ON_ENTER_BATTLE", 2048},
            {"ON_GET", 4096},
            {"POST_STRIKE", 8192},
            {"ALL", 65535}});
}

// cleanUp, removeLoopEffect and raiseForPlayerUnit are not registered, so they cannot be reached
// by name through the runtime.
OBJRT_REGISTER(game::OverTimeGroup, "", "OverTimeGroup")
{
    using T = game::OverTimeGroup;
    c.Field("m_dataList", &T::m_dataList, Family);
    c.Field("m_triggerPoint", &T::m_triggerPoint, Family);
    c.Field("m_owner", &T::m_owner, Family);
    c.Field("m_updateStartAction", &T::m_updateStartAction, Family);
    c.Ctor(&T::ctor);
    c.Property("owner", &T::get_owner, &T::set_owner, Public);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Property("updateStartAction", &T::get_updateStartAction, nullptr, Public);
    c.Method("add", &T::add, Public | Virtual);
    c.Method("removeAll", &T::removeAll, Public | Virtual);
    c.Method("removeAllTurnBaseStatus", &T::removeAllTurnBaseStatus, Public | Virtual);
    c.Method("trigger", &T::trigger, Public | Virtual);
    c.Method("isTriggered", &T::isTriggered, Public | Virtual);
    c.Method("updateTurn", &T::updateTurn, Public | Virtual);
}

// Event is used twice, as the text of the registered name and as a member of the class's Statics,
// so a misspelt event fails to compile instead of registering a wrong name.
#define MORVA_REGISTER_EVENT_GROUP(Name, Event)                                                                        \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
        c.StaticField(#Event, &game::Name::Statics::Event, Public);                                                    \
    }
MORVA_REGISTER_EVENT_GROUP(BurnGroup, onBurnRemoved)
MORVA_REGISTER_EVENT_GROUP(PoisonGroup, onPoisonRemoved)
MORVA_REGISTER_EVENT_GROUP(StunGroup, onStunRemoved)
MORVA_REGISTER_EVENT_GROUP(SilenceGroup, onSilenceRemoved)
MORVA_REGISTER_EVENT_GROUP(ConfusionGroup, onConfuseRemoved)
#undef MORVA_REGISTER_EVENT_GROUP

#define MORVA_REGISTER_GROUP(Name)                                                                                     \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
    }
MORVA_REGISTER_GROUP(RecoverHPGroup)
MORVA_REGISTER_GROUP(RecoverMPGroup)
MORVA_REGISTER_GROUP(LeechHPGroup)
MORVA_REGISTER_GROUP(LeechMPGroup)
MORVA_REGISTER_GROUP(DmgReflectGroup)
MORVA_REGISTER_GROUP(TauntGroup)
MORVA_REGISTER_GROUP(IgnoreDefGroup)
MORVA_REGISTER_GROUP(IgnoreEnergyFieldGroup)
#undef MORVA_REGISTER_GROUP

OBJRT_REGISTER(game::StatusOnStrikeGroup, "", "StatusOnStrikeGroup")
{
    using T = game::StatusOnStrikeGroup;
    c.Field("m_debuffList", &T::m_debuffList, Private);
    c.Ctor(&T::ctor);
    c.Method("addDebuffList", &T::addDebuffList, Public);
    c.Method("getDebuff", &T::getDebuff, Public);
}

OBJRT_REGISTER(game::ShieldGroup, "", "ShieldGroup")
{
    using T = game::ShieldGroup;
    c.Ctor(&T::ctor);
    c.Method("removeBreakedShield", &T::removeBreakedShield, Public);
    c.Method("removeAShield", &T::removeAShield, Public);
    c.Method("tryRemoveEffect", &T::tryRemoveEffect, Public);
}

OBJRT_REGISTER(game::DmgReductionGroup, "", "DmgReductionGroup")
{
    using T = game::DmgReductionGroup;
    c.Ctor(&T::ctor);
    c.Method("getReduction", &T::getReduction, Public | Virtual);
}

OBJRT_REGISTER(game::SortOverTimeDataValue, "", "SortOverTimeDataValue")
{
    using T = game::SortOverTimeDataValue;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}
