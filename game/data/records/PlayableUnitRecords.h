#pragma once
// Master records: Unit types: the common unit record (display model, level cap)
// and the playable units ("unit_data"), whose battle base data is built on first
// use and kept.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
class PlayerBaseData;

class MUnitData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_data"); }
    // The model ("ad") and icon ("td") with their versions for this device.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override
    {
        return ResourceListFor({"ad", "td"});
    }
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override { return ThisRecordAlone(); }
    // The unit whose model stands for this one: the digits after the first
    // character of the "ad" asset name, or the default unit.
    virtual uint32_t get_DisplayUnit();
    // The level cap of player units: the highest id of "unit_xp_data" (0 while
    // that table was never filled).
    int32_t get_MaxLevel();
};

// "or" is a keyword of C++: the member is `or_`, its key "or".
#define MORVA_MPLAYERUNITDATA_FIELDS(F, N)                                                                         \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                               \
    F(objrt::Ref<System::String>, dl, "dl", InitialDLC)                                                            \
    F(int32_t, el, "el", Element)                                                                                  \
    F(int32_t, br, "br", BaseRarity)                                                                               \
    F(int32_t, ct, "ct", ClassType)                                                                                \
    F(int32_t, ge, "ge", Gender)                                                                                   \
    F(objrt::Ref<System::String>, re, "re", Race)                                                                  \
    F(int32_t, em, "em", ExpMode)                                                                                  \
    F(int32_t, hp, "hp", HP)                                                                                       \
    F(int32_t, at, "at", Atk)                                                                                      \
    F(int32_t, df, "df", Def)                                                                                      \
    F(int32_t, dx, "dx", Dex)                                                                                      \
    F(int32_t, rc, "rc", Rec)                                                                                      \
    MORVA_STAT_FIELDS(F)                                                                                           \
    F(int32_t, tt, "tt", AttackType)                                                                               \
    F(float, ms, "ms", MoveSpeed)                                                                                  \
    F(int32_t, ts, "ts", TriggerSkill)                                                                             \
    F(int32_t, s1, "s1", PassiveSkill1)                                                                            \
    F(int32_t, s2, "s2", PassiveSkill2)                                                                            \
    F(int32_t, pb, "pb", PassiveBuff)                                                                              \
    F(int32_t, ss, "ss", SpecialSkill)                                                                             \
    F(int32_t, sa, "sa", PassiveSkillAI)                                                                           \
    N(objrt::Ref<System::String>, sl, "sl")                                                                        \
    N(objrt::Ref<System::String>, ad, "ad")                                                                        \
    F(objrt::Ref<System::String>, lr, "lr", ResistCripple)

class MPlayerUnitData : public MUnitData
{
    OBJRT_CLASS(MPlayerUnitData, MUnitData)

public:
    MORVA_FIELDS(MORVA_MPLAYERUNITDATA_FIELDS)
    objrt::Ref<PlayerBaseData> m_playerBaseData;

    void ctor() { MUnitData::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // Leaves the battle base data as it was: a refill keeps the one built before.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_data"); }
    // The model, the icon and the portrait ("od").
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override
    {
        return ResourceListFor({"ad", "td", "od"});
    }

    // "sl" as a decimal integer; 0 when absent or no 32-bit integer.
    int32_t get_ShardLocation();
    // Built from this record on first use, then kept.
    objrt::Ref<PlayerBaseData> get_baseData();
    void buildPlayerBaseData();
};
}
