#pragma once
// Master records: Loot definitions ("master_loot_list"), dungeon loot entries
// ("loot_data"), and the concrete reward a defeated monster drops.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// The kind of a reward. A new reward's kind 0 is no member.
enum class ItemType : int32_t
{
    DIAMOND = 1,
    GOLD = 2,
    SHARD = 3,
    ITEM = 4,
    EQUIPMENT = 5,
    NONE = 6,
};

#define MORVA_MMASTERLOOT_FIELDS(F, N)                                                                             \
    F(int32_t, li, "li", LootId)                                                                                   \
    F(int32_t, mi, "mi", MaterialId)                                                                               \
    F(int32_t, emi, "emi", EvolveMaterialId)                                                                       \
    F(int32_t, mc, "mc", MobChance)                                                                                \
    F(int32_t, bc, "bc", BossChance)                                                                               \
    F(int32_t, rt, "rt", RewardType)                                                                               \
    N(int32_t, sd, "sd")                                                                                           \
    F(int32_t, mis, "mis", MinShardCount)                                                                          \
    F(int32_t, mxs, "mxs", MaxShardCount)

class MMasterLoot : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMasterLoot, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MMASTERLOOT_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("master_loot_list"); }
    // This record, then its reward's records: the evolution material (type 2) or
    // the item main group's own list (type 1), each record once; a reward its
    // table does not hold adds nothing.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override;

    bool get_ShouldDisplay() { return sd != 0; }
};

#define MORVA_MITEMLOOT_FIELDS(F, N)                                                                               \
    F(int32_t, ri, "ri", GroupId)                                                                                  \
    F(int32_t, t, "t", ItemType)                                                                                   \
    F(int32_t, li, "li", ItemId)                                                                                   \
    F(objrt::Ref<System::String>, qr, "qr", QuantityRange)                                                         \
    F(int32_t, ch, "ch", Chance)                                                                                   \
    F(objrt::Ref<System::String>, mt, "mt", MobType)

class MItemLoot : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemLoot, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MITEMLOOT_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("loot_data"); }
    objrt::Ref<System::String> ToString() override;

    // The first and second ";" pieces of "qr" as decimal integers (0 when absent);
    // a piece that is no integer raises FormatException.
    int32_t GetMinRange();
    int32_t GetMaxRange();
    // Whether "mt" holds "boss" in any case.
    bool IsBossOnly();
};

// One concrete reward: its kind, the reward id and the quantity.
class RewardItem : public System::Object
{
    OBJRT_CLASS(RewardItem, System::Object)

public:
    ItemType rt;
    uint32_t rw;
    int32_t q;

    void ctor()
    {
        System::Object::ctor();
        q = 1;
    }
    void ctor(int32_t type, uint32_t reward)
    {
        ctor();
        rt = static_cast<ItemType>(type);
        rw = reward;
    }
    ItemType get_RewardType() { return rt; }
    uint32_t get_Reward() { return rw; }
    int32_t get_Quantity() { return q; }
    void set_Quantity(int32_t value) { q = value; }

    // "rt", "rw", "q", in that order.
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    // A missing "q" reads as 0; "rw" out of the unsigned range raises.
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
    objrt::Ref<System::String> ToString() override;
};
}
