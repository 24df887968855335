/*
 * Works out a unit attribute as a base value plus the shares of the statuses lying on it. A
 * constructor sets the base value directly or stores base data, from which initBaseValue must
 * derive it before getValue means anything. The subclasses change one step each: primary
 * attributes take the initial value undivided, maximum HP reports status changes to its unit, and
 * a dependent attribute scales its parent's value. Statuses are stored as clones, and updateTurn
 * drops those whose turns have run out.
 */
#include "game/battle/data/UnitAttributes.h"

#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "objrt/exceptions.h"

namespace game
{
using objrt::Ref;

namespace
{
// The statuses' sum, those of triggered skills averaged with each other: one pass
// in single floats; `contribution` turns a status's value into its share.
template <class Contribution>
[[gnu::noinline]] float SumListedStatuses(const Ref<UnitAttribute::Records>& statuses, const Ref<DamageInfo>& info,
                                          Contribution contribution)
{
    // Plain statuses add up, while triggered ones count as their average: a plain 10 with
    // triggered 4 and 8 gives 10 + 12 / 2 = 16.
    float sum = 0.0f;
    float triggered = 0.0f;
    int32_t count = 0;
    // By index: no enumerator for these short lists read many times per hit.
    const int32_t size = statuses->get_Count();
    // The size was read once, so `contribution` and getValue must not shorten the list during the
    // loop.
    for (int32_t i = 0; i < size; ++i)
    {
        Ref<OverTimeEffectData> status = statuses->get_Item(i);
        if (!status)
            continue;
        const float value = contribution(*status, status->getValue(info));
        if (status->get_isFromTriggerdProc())
        {
            triggered += value;
            ++count;
        }
        else
            sum += value;
    }
    // Without a triggered status the average would divide by zero, so the plain sum is returned
    // alone.
    return count == 0 ? sum : sum + triggered / static_cast<float>(count);
}

// Most attributes carry no status: that answer (0) comes before the loop's set-up.
template <class Contribution>
inline float SumStatuses(const Ref<UnitAttribute::Records>& statuses, const Ref<DamageInfo>& info,
                         Contribution contribution)
{
    // A missing list answers 0 like an empty one.
    if (!statuses || statuses->get_Count() == 0)
        return 0.0f;
    return SumListedStatuses(statuses, info, contribution);
}

// Walks from the end so that RemoveAt shifts just the entries already visited; going forward, the
// entry after a removed one would be skipped. Null entries are dropped whatever `keep` says.
template <class Keep> void KeepOnly(const Ref<UnitAttribute::Records>& statuses, Keep keep)
{
    for (int32_t i = statuses->get_Count() - 1; i >= 0; --i)
    {
        Ref<OverTimeEffectData> status = statuses->get_Item(i);
        if (!status || !keep(*status))
            statuses->RemoveAt(i);
    }
}
}

// The other two constructors run this first. It sets no base value.
void UnitAttribute::ctor()
{
    System::Object::ctor();
    m_statusList = objrt::New<Records>();
    m_statusFullWarned = false;
}

// The base value is not ready yet: it waits for one of the initBaseValue calls.
void UnitAttribute::ctor(Ref<UnitBaseAttribute> baseData)
{
    ctor();
    m_baseData = baseData;
}

// Leaves m_baseData unset, so an initBaseValue call on such an attribute throws in BaseData.
void UnitAttribute::ctor(float baseValue)
{
    ctor();
    m_baseValue = baseValue;
}

// Statuses that are not turn based are passed over, so an attribute can be raised by one and still
// report no buff.
bool UnitAttribute::get_hasBuff()
{
    for (Ref<OverTimeEffectData> status : *m_statusList)
        if (status && status->get_isTurnBase() && status->get_isBuff())
            return true;
    return false;
}

// The mirror of get_hasBuff: a lasting, not turn-based reduction does not count as a debuff here,
// though removeAllDebuffs would remove it.
bool UnitAttribute::get_hasDebuff()
{
    for (Ref<OverTimeEffectData> status : *m_statusList)
        if (status && status->get_isTurnBase() && !status->get_isBuff())
            return true;
    return false;
}

UnitBaseAttribute& UnitAttribute::BaseData()
{
    if (!m_baseData)
        objrt::ThrowNullReference("UnitAttribute: no base data to take the base value from");
    return *m_baseData;
}

// Rarity and rank modifiers are added together before they scale the growth: initial 100, level
// 10, growth 2 and modifiers 1 and 0.5 give 100 + 10 * 2 * 1.5 = 130.
float UnitAttribute::Grown(PlayerData& data, float growth)
{
    const float modifier = data.getRarityModifier() + data.getRankModifier();
    return BaseData().m_initialValue + static_cast<float>(data.level) * growth * modifier;
}

void UnitAttribute::initBaseValue(Ref<PlayerData> data)
{
    UnitBaseAttribute& base = BaseData();
    const float modifier = data->getRarityModifier() + data->getRankModifier();
    // Just the initial value is divided by 100; the growth is used as it stands. Initial 50, level
    // 10, growth 0.01 and modifier 1.5 give 0.5 + 0.15 = 0.65.
    m_baseValue = base.m_initialValue / 100.0f + static_cast<float>(data->level) * base.m_growth * modifier;
}

// Without player data there is no level to grow by, so the initial share is the whole base.
void UnitAttribute::initBaseValue()
{
    m_baseValue = BaseData().m_initialValue / 100.0f;
}

// Here the initial value is not divided by 100, and rarity and rank play no part: initial 100,
// growth 5 and level 3 give 115.
void UnitAttribute::initBaseValue(int32_t level)
{
    UnitBaseAttribute& base = BaseData();
    m_baseValue = base.m_initialValue + static_cast<float>(level) * base.m_growth;
}

// Percent statuses are taken from the base value and not from a running total, so they do not
// compound and their order does not matter. Base 200 with shares 0.1 and 0.2 and a flat 5 gives 20
// + 40 + 5 = 65.
float UnitAttribute::getStatusOffset(Ref<DamageInfo> info)
{
    const float base = m_baseValue;
    return SumStatuses(m_statusList, info,
                       [base](OverTimeEffectData& status, float value) { return status.m_isPercent ? value * base : value; });
}

float UnitAttribute::getValue(Ref<DamageInfo> info)
{
    // getStatusOffset is virtual, so a subclass can change the offset and keep this sum.
    return m_baseValue + getStatusOffset(info);
}

void UnitAttribute::removeAllStatus()
{
    m_statusList->Clear();
}

// Goes by the buff flag alone, so debuffs that are not turn based leave as well.
void UnitAttribute::removeAllDebuffs()
{
    KeepOnly(m_statusList, [](OverTimeEffectData& status) { return status.get_isBuff(); });
}

// The list holds a clone, so the caller keeps its own record. When HasRoom refuses, the status is
// dropped and the caller is not told.
void UnitAttribute::addStatus(Ref<OverTimeEffectData> status)
{
    // Any record is kept, a 0-turn one too (it goes at the next updateTurn); turns are
    // checked where a skill's process reads them from data.
    if (status && OverTimeEffectData::HasRoom(m_statusList->get_Count(), m_statusFullWarned, "UnitAttribute->addStatus"))
        m_statusList->Add(status->get_clone());
}

void UnitAttribute::addStatusList(Ref<Records> statusList)
{
    if (!statusList)
        return;
    // Room is asked for again before each addition because the count grows, so a long list may be
    // taken in part, its first entries winning.
    for (Ref<OverTimeEffectData> status : *statusList)
        if (status && OverTimeEffectData::HasRoom(m_statusList->get_Count(), m_statusFullWarned,
                                                  "UnitAttribute->addStatusList"))
            m_statusList->Add(status->get_clone());
}

void UnitAttribute::removeAllTurnBaseStatus()
{
    KeepOnly(m_statusList, [](OverTimeEffectData& status) { return !status.get_isTurnBase(); });
}

// Two passes, because removing entries while the list is being enumerated is not allowed. After
// the countdown a record with 1 turn left stays and one with 0 goes.
void UnitAttribute::updateTurn()
{
    for (Ref<OverTimeEffectData> status : *m_statusList)
        if (status)
            status->updateTurn();
    KeepOnly(m_statusList, [](OverTimeEffectData& status) { return status.m_turn >= 1; });
}

// The player data is ignored and the initial value is taken as points, without the division by 100
// of the general rule.
void PrimaryAttribute::initBaseValue(Ref<PlayerData>)
{
    m_baseValue = BaseData().m_initialValue;
}

void PrimaryAttribute::initBaseValue()
{
    m_baseValue = BaseData().m_initialValue;
}

// The growth comes from the player's data and not from m_growth in the base data; the other
// primary attributes below do the same with their own growth.
void AtkAttribute::initBaseValue(Ref<PlayerData> data)
{
    m_baseValue = Grown(*data, data->getAtkGrowth());
}

void DefAttribute::initBaseValue(Ref<PlayerData> data)
{
    m_baseValue = Grown(*data, data->getDefGrowth());
}

void DexAttribute::initBaseValue(Ref<PlayerData> data)
{
    m_baseValue = Grown(*data, data->getDexGrowth());
}

void RecAttribute::initBaseValue(Ref<PlayerData> data)
{
    m_baseValue = Grown(*data, data->getRecGrowth());
}

void MaxHPAttribute::ctor(Ref<UnitBaseAttribute> baseData, Ref<BattleUnitData> owner)
{
    PrimaryAttribute::ctor(baseData);
    m_unitData = owner;
}

// The owner may be null: status changes then happen without a report.
void MaxHPAttribute::ctor(float baseValue, Ref<BattleUnitData> owner)
{
    PrimaryAttribute::ctor(baseValue);
    m_unitData = owner;
}

void MaxHPAttribute::initBaseValue(Ref<PlayerData> data)
{
    m_baseValue = Grown(*data, data->getHPGrowth());
}

float MaxHPAttribute::PercentOffset()
{
    return SumStatuses(m_statusList, nullptr, [](OverTimeEffectData&, float value) { return value; });
}

// Measures the offset on both sides of `change` and hands both to the unit, so the order of these
// steps matters. A first status of 0.2 reports 0 and 0.2; a change without effect still reports,
// with two equal numbers.
template <class Change> void MaxHPAttribute::Rescaling(Change change)
{
    const float before = PercentOffset();
    change();
    const float after = PercentOffset();
    if (m_unitData)
        m_unitData->OnMaxHpChanged(before, after);
}

void MaxHPAttribute::removeAllStatus()
{
    // The qualified call reaches the base version directly. Unqualified, it would dispatch back to
    // this override and never end; the other wrappers below follow the same pattern.
    Rescaling([this] { PrimaryAttribute::removeAllStatus(); });
}

void MaxHPAttribute::removeAllDebuffs()
{
    Rescaling([this] { PrimaryAttribute::removeAllDebuffs(); });
}

void MaxHPAttribute::addStatus(Ref<OverTimeEffectData> status)
{
    Rescaling([this, status] { PrimaryAttribute::addStatus(status); });
}

void MaxHPAttribute::addStatusList(Ref<Records> statusList)
{
    // The whole list is one change, so the unit gets one report and not one per status.
    Rescaling([this, statusList] { PrimaryAttribute::addStatusList(statusList); });
}

void MaxHPAttribute::removeAllTurnBaseStatus()
{
    Rescaling([this] { PrimaryAttribute::removeAllTurnBaseStatus(); });
}

void DependAttribute::ctor(Ref<UnitAttribute> parent, Ref<UnitBaseAttribute> baseData)
{
    UnitAttribute::ctor(baseData);
    m_parentAttribute = parent;
}

// `baseValue` is a factor on the parent's value here, not an amount: 0.5 means half the parent.
void DependAttribute::ctor(Ref<UnitAttribute> parent, float baseValue)
{
    UnitAttribute::ctor(baseValue);
    m_parentAttribute = parent;
}

float DependAttribute::getStatusOffset(Ref<DamageInfo> info)
{
    Ref<UnitAttribute> parent = m_parentAttribute;
    return SumStatuses(m_statusList, info, [&parent, &info](OverTimeEffectData& status, float value) {
        // A percent status is a share of the parent's full value, the parent's own statuses
        // included, and not of m_baseValue, which is a mere factor here.
        return status.m_isPercent ? value * parent->getValue(info) : value;
    });
}

// Needs a parent. With a parent value of 200, a factor of 0.5 and one status of 0.1 the result is
// 100 + 20 = 120, and a change on the parent shows at the next call because nothing is cached.
float DependAttribute::getValue(Ref<DamageInfo> info)
{
    return m_parentAttribute->getValue(info) * m_baseValue + getStatusOffset(info);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitAttribute, "", "UnitAttribute")
{
    using T = game::UnitAttribute;
    c.Field("m_baseData", &T::m_baseData, Family);
    c.Field("m_statusList", &T::m_statusList, Family);
    c.Field("m_baseValue", &T::m_baseValue, Family);
    // The signature in angle brackets picks one of the overloaded constructors; the initBaseValue
    // entries need it for the same reason.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::UnitBaseAttribute>)>(&T::ctor);
    c.Ctor<void(float)>(&T::ctor);
    c.Property("noStatus", &T::get_noStatus, nullptr, Public | Virtual);
    c.Property("hasBuff", &T::get_hasBuff, nullptr, Public);
    c.Property("hasDebuff", &T::get_hasDebuff, nullptr, Public);
    c.Method<void(objrt::Ref<game::PlayerData>)>("initBaseValue", &T::initBaseValue, Public | Virtual);
    c.Method<void()>("initBaseValue", &T::initBaseValue, Public | Virtual);
    c.Method<void(int32_t)>("initBaseValue", &T::initBaseValue, Public | Virtual);
    c.Method("getStatusOffset", &T::getStatusOffset, Public | Virtual);
    c.Method("getValue", &T::getValue, Public | Virtual);
    c.Method("removeAllStatus", &T::removeAllStatus, Public | Virtual);
    c.Method("removeAllDebuffs", &T::removeAllDebuffs, Public | Virtual);
    c.Method("addStatus", &T::addStatus, Public | Virtual);
    c.Method("addStatusList", &T::addStatusList, Public | Virtual);
    c.Method("removeAllTurnBaseStatus", &T::removeAllTurnBaseStatus, Public | Virtual);
    c.Method("updateTurn", &T::updateTurn, Public | Virtual);
}

// Registers a primary attribute with its three constructors. The type's name is also its
// registered name, so renaming the class changes what the runtime finds.
#define MORVA_REGISTER_PRIMARY(Name)                                                                                   \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        using T = game::Name;                                                                                          \
        c.Ctor<void()>(&T::ctor);                                                                                      \
        c.Ctor<void(objrt::Ref<game::UnitBaseAttribute>)>(&T::ctor);                                                   \
        c.Ctor<void(float)>(&T::ctor);                                                                                 \
    }
MORVA_REGISTER_PRIMARY(PrimaryAttribute)
MORVA_REGISTER_PRIMARY(AtkAttribute)
MORVA_REGISTER_PRIMARY(DefAttribute)
MORVA_REGISTER_PRIMARY(DexAttribute)
MORVA_REGISTER_PRIMARY(RecAttribute)
#undef MORVA_REGISTER_PRIMARY

OBJRT_REGISTER(game::MaxHPAttribute, "", "MaxHPAttribute")
{
    using T = game::MaxHPAttribute;
    c.Field("m_unitData", &T::m_unitData, Private);
    // Both registered forms take the owning unit; there is no form without arguments here.
    c.Ctor<void(objrt::Ref<game::UnitBaseAttribute>, objrt::Ref<game::BattleUnitData>)>(&T::ctor);
    c.Ctor<void(float, objrt::Ref<game::BattleUnitData>)>(&T::ctor);
}

OBJRT_REGISTER(game::DependAttribute, "", "DependAttribute")
{
    using T = game::DependAttribute;
    c.Field("m_parentAttribute", &T::m_parentAttribute, Private);
    // An object made this way has no parent until m_parentAttribute is set, and getValue needs
    // one.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::UnitAttribute>, objrt::Ref<game::UnitBaseAttribute>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::UnitAttribute>, float)>(&T::ctor);
}
