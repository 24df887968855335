/*
 * Holds a unit's state during battle: current HP and MP, one attribute object per stat and the
 * list of status groups, from which it derives the numbers that combat asks for. init creates the
 * attributes, so it must run before the getters and the turn flows. Methods that change HP or MP
 * store the value, then raise a shared event with this unit as its argument; for HP the bar
 * follows. The start and end turn flows divide the groups and attributes between them, and the
 * removal methods walk the same objects to clear statuses.
 */
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/StatFields.h"

#include "api/services/Random.h"
#include "api/values/Mathf.h"
#include "game/base/Task.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/ui/Extensions.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using VantaEngine::Mathf;

namespace
{
// A recovery share from the game variables: the default without the variable,
// 0 for a text that is no number ("." the decimal point on any locale).
float RecoveryShare(uint32_t id, float fallback)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MCustomVariable> variable =
        manager ? manager->GetMetaObject(id, OBJRT_STR("game_variables")).As<MCustomVariable>() : nullptr;
    // The fallback covers a missing manager as well as a missing variable. A variable that exists
    // but cannot be parsed gives 0 instead.
    if (!variable)
        return fallback;
    float value = 0.0f;
    if (!objrt::fmt::TryParseSingle(variable->get_Value(), value))
        return 0.0f;
    return value;
}

}

// Written out in each change's raise (see InvokeEventHere).
[[gnu::always_inline]] inline void BattleUnitData::Raise(const Ref<UlviAction>& event)
{
    // Without subscribers the event only warns: no arguments to build.
    if (!event)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(event, nullptr);
        return;
    }
    // The array (only ever made here, one long) is made anew when a subscriber put
    // something else in it (or it came with a copy of another unit).
    if (!m_raiseArgs || m_raiseArgs->Data()[0].Raw() != static_cast<System::Object*>(this)) [[unlikely]]
        MakeRaiseArgs();
    // The one array is reused from raise to raise, so frequent HP and MP changes do not allocate.
    VantaExtensions::DelegateExtensions::InvokeEventHere(event, m_raiseArgs);
}

void BattleUnitData::MakeRaiseArgs()
{
    // A new array is made instead of overwriting the old slot, so another unit that shares the old
    // array is not affected.
    m_raiseArgs = objrt::Array<Ref<System::Object>>::New(1);
    (*m_raiseArgs)[0] = Ref<System::Object>(this);
}

// Sets the defaults for the formulas below. The two per-10-REC shares serve as fallbacks: init
// passes them to RecoveryShare and stores what comes back.
void BattleUnitData::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_baseRecoverMultiplier = 0.0001f;
    m_baseDefenseModifier = 3.0f;
    m_baseCriticalModifier = 1.5f;
    m_baseHPRecoverModifier = 100.0f;
    m_baseMPRecvoerModifier = 100.0f;
    m_baseRandomDamageFloor = -0.2f;
    m_baseRandomDamageCelin = 0.2f;
    m_baseMinDamagePercent = 0.33f;
    m_MpHpGainPer10Rec = 0.035f;
    m_ComboCooldownPer10Rec = 0.09f;
    m_unitSide = UNIT_SIDE::PLAYER;
}

// Builds the attributes from the base data and drops the status groups of an earlier init. HP and
// MP are not set here; initDynamicStates does that.
void BattleUnitData::init(Ref<UnitData> unitData)
{
    Ref<UnitBaseData> b = unitData ? unitData->get_unitBaseData() : nullptr;
    // Checked before a field is changed, so a refused definition leaves the unit as it was. The
    // count test also covers the indexed reads in the resistance loop.
    if (!b || !b->DebuffResists || b->DebuffResists->get_Count() < UnitBaseData::kDebuffCount)
        objrt::ThrowArgument("BattleUnitData.init: the unit definition has no base data with 11 resistances");
    m_unitData = unitData;
    Ref<Unit> owner = unitData->get_unit();
    m_unitID = owner ? static_cast<int32_t>(owner->get_ID()) : 0;
    m_statusGroupList = objrt::New<Groups>();
    MaxHP = objrt::New<MaxHPAttribute>(b->HP, Ref<BattleUnitData>(this));
    MaxMP = objrt::New<PrimaryAttribute>(b->MP);
    ATK = objrt::New<AtkAttribute>(b->ATK);
    DEF = objrt::New<DefAttribute>(b->DEF);
    DEX = objrt::New<DexAttribute>(b->DEX);
    REC = objrt::New<RecAttribute>(b->REC);
    HitAccuracy = objrt::New<UnitAttribute>(b->HitAccuracy);
    Dodge = objrt::New<UnitAttribute>(b->Dodge);
    CriticalChance = objrt::New<UnitAttribute>(b->CriticalChance);
    CriticalDmg = objrt::New<UnitAttribute>(b->CriticalDmg);
    DebuffResists = objrt::New<Attributes>(UnitBaseData::kDebuffCount);
    // The index is the numeric Debuff_Type, as isDebuffResisted looks resistances up by it; the
    // order must follow the enum.
    for (int32_t i = 0; i < UnitBaseData::kDebuffCount; ++i)
        DebuffResists->Add(objrt::New<UnitAttribute>(b->DebuffResists->get_Item(i)));
    Speed = objrt::New<PrimaryAttribute>(b->Speed);
    // The dependent attributes below are built on these two, so MaxMP and MaxHP must already
    // exist. Both are held as the base type UnitAttribute.
    Ref<UnitAttribute> mp = MaxMP;
    Ref<UnitAttribute> hp = MaxHP;
    MPDrain = objrt::New<DependAttribute>(mp, b->MPDrain);
    HPDrain = objrt::New<DependAttribute>(hp, b->HPDrain);
    MPGainOnBattleEnd = objrt::New<DependAttribute>(mp, b->MPGainOnBattleEnd);
    HPGainOnBattleEnd = objrt::New<DependAttribute>(hp, b->HPGainOnBattleEnd);
    MPGainWhenHitted = objrt::New<DependAttribute>(mp, b->MPGainWhenHitted);
    MPGainOnTargetKO = objrt::New<DependAttribute>(mp, b->MPGainOnTargetKO);
    HPGainWhenHitted = objrt::New<DependAttribute>(hp, b->HPGainWhenHitted);
    ElementWeaknessBonus = objrt::New<UnitAttribute>(b->ElementWeaknessBonus);
    ComboCoolDownReduction = objrt::New<UnitAttribute>(b->ComboCoolDownReduction);
    // The current value is the fallback, so without the game variable the constructor's default
    // stays in force.
    m_MpHpGainPer10Rec = RecoveryShare(GameConstant::MP_HP_GAIN_PER_10_REC, m_MpHpGainPer10Rec);
    m_ComboCooldownPer10Rec = RecoveryShare(GameConstant::COMBO_COOLDOWN_PER_10_REC, m_ComboCooldownPer10Rec);
}

// Starts with full HP and no MP. The fields are written directly, so no event is raised and the HP
// bar is not updated.
void BattleUnitData::initDynamicStates()
{
    m_HP = get_maxHp();
    m_MP = 0;
}

// Subscribers run before the bar is updated, so the bar shows the HP as they leave it. A missing
// view, bar or handler skips the bar after the event has gone out.
void BattleUnitData::HPChanged()
{
    Raise(S().OnHPChanged);
    Ref<BattleUnitView> view = m_keptView.On(this);
    Ref<VantaEngine::GameObject> bar = view ? view->get_hpBar() : nullptr;
    Ref<HpBarHandler> handler = bar ? m_keptBarHandler.On(bar) : nullptr;
    // Both sides are cast to float, since integer division would give 0 for a wounded unit: 30 of
    // 120 HP gives 0.25.
    if (handler)
        handler->updateHP(static_cast<float>(m_HP) / static_cast<float>(get_maxHp()));
}

void BattleUnitData::MPChanged()
{
    Raise(S().OnMPChanged);
}

// Caps at the maximum: 90 HP plus 30 with a maximum of 100 gives 100. There is no lower bound
// here, so a loss belongs in deductHP.
void BattleUnitData::increaseHP(int32_t amount)
{
    m_HP += amount;
    if (m_HP > get_maxHp())
        m_HP = get_maxHp();
    HPChanged();
}

// Overkill is cut off: 20 HP minus 50 is -30 and becomes 0, or 1 with keepAlive.
void BattleUnitData::deductHP(int32_t amount, bool keepAlive)
{
    m_HP -= amount;
    if (m_HP <= 0)
        m_HP = keepAlive ? 1 : 0;
    HPChanged();
}

// Takes a share of the maximum: 0.25 of 200 gives 50. The share is not limited to the range 0 to
// 1.
void BattleUnitData::setHP(float fraction)
{
    m_HP = MorvaUtility::morvaFloor(static_cast<float>(get_maxHp()) * fraction);
    HPChanged();
}

// Takes an absolute value and stores it unchecked. The argument type picks the overload: setHP(1)
// means one HP, setHP(1.0f) means full HP.
void BattleUnitData::setHP(int32_t value)
{
    m_HP = value;
    HPChanged();
}

// Keeps the HP ratio when the maximum changes. The arguments are relative changes: going from 0 to
// 0.5 turns 100 HP into 150, and going back from 0.5 to 0 turns 150 into 100.
void BattleUnitData::OnMaxHpChanged(float before, float after)
{
    // A maximum-HP change of -100 % leaves nothing to scale by: HP stays as it is.
    if (before + 1.0f != 0.0f)
        m_HP = Mathf::FloorToInt((static_cast<float>(m_HP) * (after + 1.0f)) / (before + 1.0f));
    HPChanged();
}

// Limited at the top only, as increaseHP is; deductMP holds the lower limit of 0.
void BattleUnitData::increaseMP(int32_t amount)
{
    m_MP += amount;
    if (m_MP > get_maxMP())
        m_MP = get_maxMP();
    MPChanged();
}

void BattleUnitData::deductMP(int32_t amount)
{
    m_MP -= amount;
    if (m_MP < 0)
        m_MP = 0;
    MPChanged();
}

// A share of the maximum MP. As with setHP, a float argument means a share and an integer an
// absolute amount.
void BattleUnitData::setMP(float fraction)
{
    m_MP = MorvaUtility::morvaFloor(static_cast<float>(get_maxMP()) * fraction);
    MPChanged();
}

void BattleUnitData::setMP(int32_t value)
{
    m_MP = value;
    MPChanged();
}

// Has the same effect as setMP(0), including the event.
void BattleUnitData::resetMP()
{
    m_MP = 0;
    MPChanged();
}

// The cap is applied on reading because the stored value can lie above the maximum, for instance
// after setHP(int32_t). The stored value itself is not corrected.
int32_t BattleUnitData::get_HP()
{
    return std::min(m_HP, get_maxHp());
}

int32_t BattleUnitData::get_MP()
{
    return std::min(m_MP, get_maxMP());
}

float BattleUnitData::getAtk()
{
    return ATK->getValue(nullptr);
}

// The spread is drawn anew on each call. With the default limits of -0.2 and 0.2, an attack of 100
// gives 80 to 120; a negative result becomes 0.
float BattleUnitData::getAtkWithRandom(Ref<DamageInfo> info)
{
    const float attack = ATK->getValue(info);
    const float spread = VantaEngine::Random::Range(m_baseRandomDamageFloor, m_baseRandomDamageCelin);
    return std::max(0.0f, attack * (1.0f + spread));
}

// Divides by the constructor's modifier of 3, so a DEF value of 90 gives 30.
float BattleUnitData::getDefDamageReduction(Ref<DamageInfo> info)
{
    return DEF->getValue(info) / m_baseDefenseModifier;
}

// The argument is ignored: REC is read without damage info, so formulas that pass theirs on still
// get the general value.
float BattleUnitData::getRecover(Ref<DamageInfo>)
{
    return REC->getValue(nullptr);
}

// Rounds down, not towards zero: 12.7 gives 12 and -0.5 gives -1. The same holds for accuracy and
// dodge below.
int32_t BattleUnitData::getDex(Ref<DamageInfo> info)
{
    return Mathf::FloorToInt(DEX->getValue(info));
}

int32_t BattleUnitData::getAccuracy(Ref<DamageInfo> info)
{
    return Mathf::FloorToInt(HitAccuracy->getValue(info));
}

int32_t BattleUnitData::getDodge(Ref<DamageInfo> info)
{
    return Mathf::FloorToInt(Dodge->getValue(info));
}

// Raised to 0 when negative. There is no upper limit, so a value above 1 reaches the caller as it
// is.
float BattleUnitData::getCriticalChance(Ref<DamageInfo> info)
{
    return std::max(0.0f, CriticalChance->getValue(info));
}

// Not below 1, whatever lowers the attribute. get_criticalModifier reads the same attribute
// without this limit and without damage info.
float BattleUnitData::getCritcalDamage(Ref<DamageInfo> info)
{
    return std::max(1.0f, CriticalDmg->getValue(info));
}

float BattleUnitData::get_criticalModifier()
{
    return CriticalDmg->getValue(nullptr);
}

float BattleUnitData::getAttackMoveInSpeed(Ref<DamageInfo> info)
{
    return Speed->getValue(info);
}

float BattleUnitData::getElementWeaknessBonus(Ref<DamageInfo> info)
{
    return ElementWeaknessBonus->getValue(info);
}

// Returns the share of damage that is left, not the share removed: a reduction of 0.3 gives 0.7,
// and one of 1.2 gives 0.
float BattleUnitData::getDmgReduction(Ref<DamageInfo> info)
{
    return std::max(0.0f, 1.0f - getStatusOverTimeGroup<DmgReductionGroup>()->getReduction(info));
}

// The type is used directly as a list index, so it must lie between POISON and CRIPPLE. NONE is -1
// and must not be passed.
bool BattleUnitData::isDebuffResisted(Debuff_Type type, Ref<DamageInfo> info)
{
    return MorvaUtility::isChanceHit(DebuffResists->get_Item(static_cast<int32_t>(type))->getValue(info));
}

// Returns the share of the cooldown that is left. A reduction of 0.1 with REC 1000 and the default
// 0.09 gives 0.9 - 0.09 = 0.81. Dividing by -1000 is what makes REC shorten it.
float BattleUnitData::getComboCoolDownReduction(Ref<DamageInfo> info)
{
    const float reduction =
        (1.0f - ComboCoolDownReduction->getValue(info)) + (m_ComboCooldownPer10Rec * getRecover(info)) / -1000.0f;
    return std::max(0.0f, reduction);
}

// Adds a part of the pool that grows with REC to the attribute's own value. With a value of 5, REC
// 1000, the default share 0.035 and a pool of 210, it is 5 + 35 * 210 / 1000 = 12.35, rounded down
// to 12.
int32_t BattleUnitData::GainWithRecovery(const Ref<DependAttribute>& attribute, const Ref<UnitAttribute>& pool,
                                         Ref<DamageInfo> info)
{
    const float value = attribute->getValue(info);
    const float share = m_MpHpGainPer10Rec * getRecover(info);
    return Mathf::FloorToInt(value + share * pool->getValue(info) / 1000.0f);
}

int32_t BattleUnitData::getMPDrainPerAttack(Ref<DamageInfo> info)
{
    return GainWithRecovery(MPDrain, MaxMP, info);
}

int32_t BattleUnitData::getMPGainOnTargetKO(Ref<DamageInfo> info)
{
    return GainWithRecovery(MPGainOnTargetKO, MaxMP, info);
}

int32_t BattleUnitData::getMPGainWhenHitted(Ref<DamageInfo> info)
{
    return GainWithRecovery(MPGainWhenHitted, MaxMP, info);
}

int32_t BattleUnitData::getMPGainOnBattleEnd(Ref<DamageInfo> info)
{
    return GainWithRecovery(MPGainOnBattleEnd, MaxMP, info);
}

// Uses the maximum HP as the pool but the same REC share as the MP gains.
int32_t BattleUnitData::getHPGainOnBattleEnd(Ref<DamageInfo> info)
{
    return GainWithRecovery(HPGainOnBattleEnd, MaxHP, info);
}

// REC does not enter here, nor in getHPGainWhenHitted: both are the attribute value rounded down.
int32_t BattleUnitData::getHPdrainPerAttack(Ref<DamageInfo> info)
{
    return Mathf::FloorToInt(HPDrain->getValue(info));
}

int32_t BattleUnitData::getHPGainWhenHitted(Ref<DamageInfo> info)
{
    return Mathf::FloorToInt(HPGainWhenHitted->getValue(info));
}

// Varies the base by up to a tenth of itself, so 0.33 gives about 0.297 to 0.363. Each read draws
// again; a caller that needs one value for a whole calculation must keep it.
float BattleUnitData::get_minDamagePercent()
{
    return m_baseMinDamagePercent + VantaEngine::Random::Range(-0.1f, 0.1f) * m_baseMinDamagePercent;
}

// This and the next five flags report whether the matching status group holds something. They use
// the returned group unchecked, so getStatusOverTimeGroup must deliver one even when no such
// status was applied.
bool BattleUnitData::get_isTaunting()
{
    return !getStatusOverTimeGroup<TauntGroup>()->get_isEmpty();
}

bool BattleUnitData::get_isBurn()
{
    return !getStatusOverTimeGroup<BurnGroup>()->get_isEmpty();
}

bool BattleUnitData::get_isConfused()
{
    return !getStatusOverTimeGroup<ConfusionGroup>()->get_isEmpty();
}

bool BattleUnitData::get_isPoisoned()
{
    return !getStatusOverTimeGroup<PoisonGroup>()->get_isEmpty();
}

bool BattleUnitData::get_isSilenced()
{
    return !getStatusOverTimeGroup<SilenceGroup>()->get_isEmpty();
}

bool BattleUnitData::get_isStunned()
{
    return !getStatusOverTimeGroup<StunGroup>()->get_isEmpty();
}

// Asks the group whether it triggers instead of testing whether it is empty, so the group decides.
// The energy field flag works the same way.
bool BattleUnitData::get_isDefenceIgnored()
{
    return getStatusOverTimeGroup<IgnoreDefGroup>()->isTriggered(nullptr);
}

bool BattleUnitData::get_isEnergyFieldIgnored()
{
    return getStatusOverTimeGroup<IgnoreEnergyFieldGroup>()->isTriggered(nullptr);
}

// Passes the trigger point to the groups in list order. The count is read again on each step, so a
// group appended by a reaction is triggered in this same pass.
void BattleUnitData::triggerStatusOverTime(Trigger_Point point, Ref<DamageInfo> info)
{
    if (!m_statusGroupList)
        return;
    // A group's reaction may add a group (a debuff on its own owner): the list
    // is read by index so that the addition is safe.
    for (int32_t i = 0; i < m_statusGroupList->get_Count(); ++i)
        if (Ref<OverTimeGroup> group = m_statusGroupList->get_Item(i))
            group->trigger(point, info);
}

// Gives the trigger in coroutine form, for sequences made of flows. The work is complete before
// the one yield.
objrt::Coro BattleUnitData::triggerStatusOverTimeFlow(Trigger_Point point, Ref<DamageInfo> info)
{
    triggerStatusOverTime(point, info);
    co_yield nullptr;
}

// A unit without a view has no icons to refresh and is passed over.
void BattleUnitData::RefreshStatusIcons()
{
    if (Ref<BattleUnitView> view = GetComponent<BattleUnitView>())
        view->updateIconsAvatarStatus();
}

// Advances the statuses that count at the start of a turn. A unit that is knocked out is left
// alone: its statuses do not advance and its icons stay as they are.
objrt::Coro BattleUnitData::updateUnitStatusOverTimesStartTurnFlow()
{
    if (get_isKOed())
        co_return;
    if (m_statusGroupList)
        for (int32_t i = 0; i < m_statusGroupList->get_Count(); ++i)
        {
            Ref<OverTimeGroup> group = m_statusGroupList->get_Item(i);
            // The group's own flag assigns it to this flow or, when false, to the end-of-turn
            // flow.
            if (group && group->get_updateStartAction())
                group->updateTurn();
        }
    // These attributes advance here and not in the end flow. One listed in both would advance
    // twice per turn. The casts give the list a single element type.
    for (Ref<UnitAttribute> attribute : {Ref<UnitAttribute>(MaxHP), Ref<UnitAttribute>(DEF), Ref<UnitAttribute>(DEX),
                                         Ref<UnitAttribute>(REC), Dodge})
        attribute->updateTurn();
    for (Ref<UnitAttribute> resist : *DebuffResists)
        resist->updateTurn();
    for (Ref<UnitAttribute> attribute :
         {Ref<UnitAttribute>(Speed), Ref<UnitAttribute>(MPGainOnBattleEnd), Ref<UnitAttribute>(HPGainOnBattleEnd),
          Ref<UnitAttribute>(MPGainWhenHitted), Ref<UnitAttribute>(MPGainOnTargetKO),
          Ref<UnitAttribute>(HPGainWhenHitted)})
        attribute->updateTurn();
    // Comes after the updates, so the icons reflect what they left.
    RefreshStatusIcons();
    co_yield nullptr;
}

// Counterpart of the start flow, with the same exit for a knocked-out unit, for the groups and
// attributes that count at the end of a turn.
objrt::Coro BattleUnitData::updateUnitStatusOverTimesEndTurnFlow()
{
    if (get_isKOed())
        co_return;
    if (m_statusGroupList)
        for (int32_t i = 0; i < m_statusGroupList->get_Count(); ++i)
        {
            Ref<OverTimeGroup> group = m_statusGroupList->get_Item(i);
            if (group && !group->get_updateStartAction())
                group->updateTurn();
        }
    // The offensive stats and the drains advance at the end of the turn, together with the element
    // bonus and the cooldown reduction. A new attribute with turn-based statuses needs a place in
    // one of the two flows.
    for (Ref<UnitAttribute> attribute :
         {Ref<UnitAttribute>(ATK), HitAccuracy, CriticalChance, CriticalDmg, Ref<UnitAttribute>(MPDrain),
          Ref<UnitAttribute>(HPDrain), ElementWeaknessBonus, ComboCoolDownReduction})
        attribute->updateTurn();
    RefreshStatusIcons();
    co_yield nullptr;
}

// Shared walk of both removal methods, so they reach the same attributes. It reads DebuffResists
// unchecked, so init must have run.
template <class Each> void BattleUnitData::ForRemovableAttributes(Each each)
{
    for (Ref<UnitAttribute> attribute :
         {Ref<UnitAttribute>(MaxHP), Ref<UnitAttribute>(ATK), Ref<UnitAttribute>(DEF), Ref<UnitAttribute>(DEX),
          Ref<UnitAttribute>(REC), HitAccuracy, Dodge, CriticalChance, CriticalDmg})
        each(attribute);
    for (Ref<UnitAttribute> resist : *DebuffResists)
        each(resist);
    for (Ref<UnitAttribute> attribute :
         {Ref<UnitAttribute>(Speed), Ref<UnitAttribute>(MPDrain), Ref<UnitAttribute>(HPDrain),
          Ref<UnitAttribute>(MPGainOnBattleEnd), Ref<UnitAttribute>(HPGainOnBattleEnd),
          Ref<UnitAttribute>(MPGainWhenHitted), Ref<UnitAttribute>(MPGainOnTargetKO), ElementWeaknessBonus,
          ComboCoolDownReduction})
        each(attribute);
}

// Clears the turn-based statuses from the groups first, then from the attributes, and refreshes
// the icons once at the end.
void BattleUnitData::removeTurnBaseStatus()
{
    if (m_statusGroupList)
        for (int32_t i = 0; i < m_statusGroupList->get_Count(); ++i)
            if (Ref<OverTimeGroup> group = m_statusGroupList->get_Item(i))
                group->removeAllTurnBaseStatus();
    ForRemovableAttributes([](const Ref<UnitAttribute>& attribute) { attribute->removeAllTurnBaseStatus(); });
    RefreshStatusIcons();
}

// Coroutine form of the removal; by the time it yields, the statuses are gone and the icons
// refreshed.
objrt::Coro BattleUnitData::removeTurnBaseStatusFlow()
{
    removeTurnBaseStatus();
    co_yield nullptr;
}

// Calls the broader removals, removeAll on the groups and removeAllStatus on the attributes. It
// does not refresh the status icons.
void BattleUnitData::removeAllStatus()
{
    if (m_statusGroupList)
        for (int32_t i = 0; i < m_statusGroupList->get_Count(); ++i)
            if (Ref<OverTimeGroup> group = m_statusGroupList->get_Item(i))
                group->removeAll();
    ForRemovableAttributes([](const Ref<UnitAttribute>& attribute) { attribute->removeAllStatus(); });
}

objrt::Coro BattleUnitData::removeAllStatusFlow()
{
    removeAllStatus();
    co_yield nullptr;
}

// Created on first request, so callers get a list without testing for null. Later calls return the
// same one, and what was added to it stays.
Ref<BattleUnitData::Units> BattleUnitData::get_myKillerList()
{
    if (!m_myKillerList)
        m_myKillerList = objrt::New<Units>();
    return m_myKillerList;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UNIT_SIDE, "", "UNIT_SIDE")
{
    c.Enum({{"PLAYER", 0}, {"OPPONENT", 1}});
}

// 0 to 10 double as indexes into DebuffResists. COUNT is the number of real types, and NONE lies
// outside the list.
OBJRT_REGISTER(game::Debuff_Type, "", "Debuff_Type")
{
    c.Enum({{"NONE", -1},
            {"POISON", 0},
            {"WEAKNESS", 1},
            {"STUN", 2},
            {"SILENCE", 3},
            {"INJURY", 4},
            {"CONFUSION", 5},
            {"SLOW", 6},
            {"SICKNESS", 7},
            {"BLIND", 8},
            {"BURN", 9},
            {"CRIPPLE", 10},
            {"COUNT", 11}});
}

// Binds the members to the names under which the runtime knows them. A renamed member keeps its
// registered name unless the string changes too.
OBJRT_REGISTER(game::BattleUnitData, "", "BattleUnitData")
{
    using T = game::BattleUnitData;
    c.Field("m_unitData", &T::m_unitData, Family);
    c.Field("m_formationID", &T::m_formationID, Family);
    c.Field("m_currentHP", &T::m_currentHP, Family);
    c.Field("m_unitID", &T::m_unitID, Family);
    c.Field("m_baseRecoverMultiplier", &T::m_baseRecoverMultiplier, Family);
    c.Field("m_baseDefenseModifier", &T::m_baseDefenseModifier, Family);
    c.Field("m_baseCriticalModifier", &T::m_baseCriticalModifier, Family);
    c.Field("m_baseHPRecoverModifier", &T::m_baseHPRecoverModifier, Family);
    c.Field("m_baseMPRecvoerModifier", &T::m_baseMPRecvoerModifier, Family);
    c.Field("m_baseRandomDamageFloor", &T::m_baseRandomDamageFloor, Family);
    c.Field("m_baseRandomDamageCelin", &T::m_baseRandomDamageCelin, Family);
    c.Field("m_baseMinDamagePercent", &T::m_baseMinDamagePercent, Family);
    c.Field("m_attackAnimationDuration", &T::m_attackAnimationDuration, Family);
    c.Field("m_isHeroicRushTriggered", &T::m_isHeroicRushTriggered, Family);
    c.Field("m_statusGroupList", &T::m_statusGroupList, Family);
    c.Field("MaxHP", &T::MaxHP, Public);
    c.Field("MaxMP", &T::MaxMP, Public);
    // The remaining stat fields come from a helper templated on the class, which is why they are
    // not listed here one by one.
    game::RegisterStatFields<T>(c);
    c.Field("ElementDamageReductions", &T::ElementDamageReductions, Public);
    // The events are static, one for all units together. That is why Raise passes the unit along:
    // a subscriber has to see whose value changed.
    c.StaticField("OnHPChanged", &T::Statics::OnHPChanged, Public);
    c.StaticField("OnMPChanged", &T::Statics::OnMPChanged, Public);
    c.Field("m_HP", &T::m_HP, Family);
    c.Field("m_MP", &T::m_MP, Family);
    c.Field("m_MpHpGainPer10Rec", &T::m_MpHpGainPer10Rec, Family);
    c.Field("m_ComboCooldownPer10Rec", &T::m_ComboCooldownPer10Rec, Family);
    c.Field("m_unitSide", &T::m_unitSide, Family);
    c.Field("m_isMob", &T::m_isMob, Family);
    c.Field("m_battleManager", &T::m_battleManager, Family);
    c.Field("m_myKillerList", &T::m_myKillerList, Family);
    c.Field("m_dodgedAttack", &T::m_dodgedAttack, Family);
    c.Field("m_hitCounter", &T::m_hitCounter, Family);
    c.Field("m_overKillHitCounter", &T::m_overKillHitCounter, Family);
    c.Field("m_activatedComboSkillID", &T::m_activatedComboSkillID, Family);
    c.Field("m_normalProjectile", &T::m_normalProjectile, Family);
    c.Field("m_heroicProjectile", &T::m_heroicProjectile, Family);
    c.Ctor(&T::ctor);
    c.Property("elementType", &T::get_elementType, nullptr, Public | Virtual);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("generatePassiveBuffTask", &T::generatePassiveBuffTask, Public | Virtual);
    c.Property("unitData", &T::get_unitData, &T::set_unitData, Public);
    c.Property("UnitID", &T::get_UnitID, nullptr, Public);
    c.Property("formationIndex", &T::get_formationIndex, &T::set_formationIndex, Public);
    c.Property("unitSide", &T::get_unitSide, &T::set_unitSide, Public);
    c.Property("isMob", &T::get_isMob, &T::set_isMob, Public);
    c.Property("attackType", &T::get_attackType, nullptr, Public);
    c.Method("initDynamicStates", &T::initDynamicStates, Public);
    c.Method("resetUnitStatus", &T::resetUnitStatus, Public);
    c.Method("increaseHP", &T::increaseHP, Public);
    c.Method("deductHP", &T::deductHP, Public);
    // The signature in the template argument chooses between the share and the absolute overload,
    // which have the same name.
    c.Method<void(float)>("setHP", &T::setHP, Public);
    c.Method<void(int32_t)>("setHP", &T::setHP, Public);
    c.Method("OnMaxHpChanged", &T::OnMaxHpChanged, Public);
    c.Method("increaseMP", &T::increaseMP, Public);
    c.Method("deductMP", &T::deductMP, Public);
    c.Method<void(float)>("setMP", &T::setMP, Public);
    c.Method<void(int32_t)>("setMP", &T::setMP, Public);
    c.Method("resetMP", &T::resetMP, Public);
    // HP and MP have no setter: changes go through the methods above, which also raise the events.
    c.Property("HP", &T::get_HP, nullptr, Public);
    c.Property("MP", &T::get_MP, nullptr, Public);
    c.Property("maxHp", &T::get_maxHp, nullptr, Public);
    c.Property("maxMP", &T::get_maxMP, nullptr, Public);
    c.Property("HPPercent", &T::get_HPPercent, nullptr, Public);
    c.Property("MPPercent", &T::get_MPPercent, nullptr, Public);
    c.Property("isKOed", &T::get_isKOed, nullptr, Public);
    c.Method("getAtk", &T::getAtk, Public);
    c.Method("getAtkWithRandom", &T::getAtkWithRandom, Public);
    c.Method("getDefDamageReduction", &T::getDefDamageReduction, Public);
    c.Method("getRecover", &T::getRecover, Public);
    c.Method("getDex", &T::getDex, Public);
    c.Method("getAccuracy", &T::getAccuracy, Public);
    c.Method("getDodge", &T::getDodge, Public);
    c.Method("getCriticalChance", &T::getCriticalChance, Public);
    c.Method("getCritcalDamage", &T::getCritcalDamage, Public);
    c.Property("criticalModifier", &T::get_criticalModifier, nullptr, Public);
    c.Method("getAttackMoveInSpeed", &T::getAttackMoveInSpeed, Public);
    c.Method("getElementWeaknessBonus", &T::getElementWeaknessBonus, Public);
    c.Method("getDmgReduction", &T::getDmgReduction, Public);
    c.Method("isDebuffResisted", &T::isDebuffResisted, Public);
    c.Method("getComboCoolDownReduction", &T::getComboCoolDownReduction, Public);
    c.Method("getMPDrainPerAttack", &T::getMPDrainPerAttack, Public);
    c.Method("getMPGainOnTargetKO", &T::getMPGainOnTargetKO, Public);
    c.Method("getMPGainWhenHitted", &T::getMPGainWhenHitted, Public);
    c.Method("getMPGainOnBattleEnd", &T::getMPGainOnBattleEnd, Public);
    c.Method("getHPGainOnBattleEnd", &T::getHPGainOnBattleEnd, Public);
    c.Method("getHPdrainPerAttack", &T::getHPdrainPerAttack, Public);
    c.Method("getHPGainWhenHitted", &T::getHPGainWhenHitted, Public);
    // Reading this property draws a random number, so two reads in a row can differ.
    c.Property("minDamagePercent", &T::get_minDamagePercent, nullptr, Public);
    c.Property("HPRecoverBonus", &T::get_HPRecoverBonus, nullptr, Public);
    c.Property("MPRecoverBonus", &T::get_MPRecoverBonus, nullptr, Public);
    c.Method("triggerStatusOverTime", &T::triggerStatusOverTime, Public);
    c.Method("triggerStatusOverTimeFlow", &T::triggerStatusOverTimeFlow, Public);
    c.Method("updateUnitStatusOverTimesStartTurnFlow", &T::updateUnitStatusOverTimesStartTurnFlow, Public);
    c.Method("updateUnitStatusOverTimesEndTurnFlow", &T::updateUnitStatusOverTimesEndTurnFlow, Public);
    c.Method("removeTurnBaseStatus", &T::removeTurnBaseStatus, Public);
    c.Method("removeTurnBaseStatusFlow", &T::removeTurnBaseStatusFlow, Public);
    c.Method("removeAllStatus", &T::removeAllStatus, Public);
    c.Method("removeAllStatusFlow", &T::removeAllStatusFlow, Public);
    c.Property("isTaunting", &T::get_isTaunting, nullptr, Public);
    c.Property("isBurn", &T::get_isBurn, nullptr, Public);
    c.Property("isConfused", &T::get_isConfused, nullptr, Public);
    c.Property("isPoisoned", &T::get_isPoisoned, nullptr, Public);
    c.Property("isSilenced", &T::get_isSilenced, nullptr, Public);
    c.Property("isStunned", &T::get_isStunned, nullptr, Public);
    c.Property("isDefenceIgnored", &T::get_isDefenceIgnored, nullptr, Public);
    c.Property("isEnergyFieldIgnored", &T::get_isEnergyFieldIgnored, nullptr, Public);
    c.Property("attackAnimationDuration", &T::get_attackAnimationDuration, &T::set_attackAnimationDuration, Public);
    c.Property("isHeroicRushTriggered", &T::get_isHeroicRushTriggered, &T::set_isHeroicRushTriggered, Public);
    c.Property("myKillerList", &T::get_myKillerList, &T::set_myKillerList, Public);
    c.Property("dodgedAnAttack", &T::get_dodgedAnAttack, &T::set_dodgedAnAttack, Public);
    c.Property("hitCounter", &T::get_hitCounter, &T::set_hitCounter, Public);
    c.Property("overKillHitCounter", &T::get_overKillHitCounter, &T::set_overKillHitCounter, Public);
    c.Property("activatedComboSkillID", &T::get_activatedComboSkillID, &T::set_activatedComboSkillID, Public);
    c.Property("normalProjectile", &T::get_normalProjectile, &T::set_normalProjectile, Public);
    c.Property("heroicProjectile", &T::get_heroicProjectile, &T::set_heroicProjectile, Public);
}
