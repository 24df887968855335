#pragma once
// The combat attributes of a unit in battle: a base value computed once from the
// unit's definition plus the timed statuses acting on it. Values are summed on
// every read (a status's chance is rolled at each read), statuses of triggered
// skills averaged with each other; primary statistics grow by the player's class
// growth, depending attributes are shares of a parent, and maximum HP keeps the
// current HP in proportion when its statuses are added or removed.
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class BattleUnitData;
class DamageInfo;

class UnitAttribute : public System::Object
{
    OBJRT_CLASS(UnitAttribute, System::Object)

public:
    using Records = OverTimeEffectData::Records;

    objrt::Ref<UnitBaseAttribute> m_baseData;
    objrt::Ref<Records> m_statusList;
    float m_baseValue;
    // The list was full at the last refusal (its warning given).
    bool m_statusFullWarned;

    void ctor();
    void ctor(objrt::Ref<UnitBaseAttribute> baseData);
    // No base data: such an attribute is never initialised from it.
    void ctor(float baseValue);

    float get_baseValue() { return m_baseValue; }
    bool get_hasBuff();
    bool get_hasDebuff();

    virtual bool get_noStatus() { return !m_statusList || m_statusList->get_Count() == 0; }
    // Base values from the base data; without base data a NullReferenceException.
    virtual void initBaseValue(objrt::Ref<PlayerData> data);
    virtual void initBaseValue();
    virtual void initBaseValue(int32_t level);
    virtual float getStatusOffset(objrt::Ref<DamageInfo> info);
    virtual float getValue(objrt::Ref<DamageInfo> info);
    // getValue(nullptr) of an attribute declared as C, read inline where it is the base
    // value alone: the attribute is exactly a C (a class keeping this class's getValue and
    // getStatusOffset, checked here) and lists no status. The maximum HP and MP are read
    // on every change.
    template <class C> static float ValueWithoutContext(C& attribute)
    {
        static_assert(std::is_same_v<decltype(&C::getValue), decltype(&UnitAttribute::getValue)> &&
                          std::is_same_v<decltype(&C::getStatusOffset), decltype(&UnitAttribute::getStatusOffset)>,
                      "the class has a getValue or getStatusOffset of its own");
        Records* const statuses = attribute.m_statusList.Get();
        if (attribute.klass() == objrt::ClassOf<C>() && (!statuses || statuses->get_Count() == 0)) [[likely]]
            return attribute.m_baseValue + 0.0f; // as the empty sum is added
        return attribute.getValue(nullptr);
    }
    virtual void removeAllStatus();
    virtual void removeAllDebuffs();
    virtual void addStatus(objrt::Ref<OverTimeEffectData> status);
    virtual void addStatusList(objrt::Ref<Records> statusList);
    virtual void removeAllTurnBaseStatus();
    virtual void updateTurn();

protected:
    // The base data, or a NullReferenceException naming the attribute.
    UnitBaseAttribute& BaseData();
    // i + (level x growth) x (rarity modifier + rank modifier), in single floats.
    float Grown(PlayerData& data, float growth);
};

class PrimaryAttribute : public UnitAttribute
{
    OBJRT_CLASS(PrimaryAttribute, UnitAttribute)

public:
    using UnitAttribute::ctor;
    using UnitAttribute::initBaseValue;
    void initBaseValue(objrt::Ref<PlayerData> data) override;
    void initBaseValue() override;
};

#define MORVA_GROWN_ATTRIBUTE(Name)                                                                                    \
    class Name : public PrimaryAttribute                                                                               \
    {                                                                                                                  \
        OBJRT_CLASS(Name, PrimaryAttribute)                                                                            \
                                                                                                                       \
    public:                                                                                                            \
        using PrimaryAttribute::ctor;                                                                                  \
        using PrimaryAttribute::initBaseValue;                                                                         \
        void initBaseValue(objrt::Ref<PlayerData> data) override;                                                      \
    };
MORVA_GROWN_ATTRIBUTE(AtkAttribute)
MORVA_GROWN_ATTRIBUTE(DefAttribute)
MORVA_GROWN_ATTRIBUTE(DexAttribute)
MORVA_GROWN_ATTRIBUTE(RecAttribute)
#undef MORVA_GROWN_ATTRIBUTE

class MaxHPAttribute : public PrimaryAttribute
{
    OBJRT_CLASS(MaxHPAttribute, PrimaryAttribute)

public:
    objrt::Ref<BattleUnitData> m_unitData;

    void ctor(objrt::Ref<UnitBaseAttribute> baseData, objrt::Ref<BattleUnitData> owner);
    void ctor(float baseValue, objrt::Ref<BattleUnitData> owner);

    using PrimaryAttribute::initBaseValue;
    void initBaseValue(objrt::Ref<PlayerData> data) override;
    // The owner's HP is rescaled around each of these; counting down is not.
    void removeAllStatus() override;
    void removeAllDebuffs() override;
    void addStatus(objrt::Ref<OverTimeEffectData> status) override;
    void addStatusList(objrt::Ref<Records> statusList) override;
    void removeAllTurnBaseStatus() override;

private:
    // The statuses' raw values, triggered ones averaged, for no damage context.
    float PercentOffset();
    template <class Change> void Rescaling(Change change);
};

class DependAttribute : public UnitAttribute
{
    OBJRT_CLASS(DependAttribute, UnitAttribute)

public:
    objrt::Ref<UnitAttribute> m_parentAttribute;

    void ctor() { UnitAttribute::ctor(); }
    void ctor(objrt::Ref<UnitAttribute> parent, objrt::Ref<UnitBaseAttribute> baseData);
    void ctor(objrt::Ref<UnitAttribute> parent, float baseValue);

    // The parent's value times the own base value, plus the statuses; a percent
    // status is a share of the parent's value.
    float getStatusOffset(objrt::Ref<DamageInfo> info) override;
    float getValue(objrt::Ref<DamageInfo> info) override;
};
}
