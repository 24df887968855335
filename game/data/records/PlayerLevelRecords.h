/*
 * Turns table rows into typed records and back by means of field lists written as macros. One list
 * of entries (type, member, key, getter name) drives the member declarations, the reading in
 * FromDict and the writing in ToDict; the player level record alone uses a second list to give its
 * keys another order. In both directions the base class goes first, because the lists leave out
 * the record id. The getters written by hand compute their answers from the raw members on each
 * call, so they mean something only once FromDict has filled the record.
 */
#pragma once
// Master records: Player levels ("player_xp_data", the one the game reads, and
// "player_xp", kept and saved only), the fixed rewards of quest levels
// ("level_rewards") and of the days of the thirty-day login calendar
// ("daily_login_thirty_day").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// The record id is the level.
#define MORVA_MPLAYEREXP_FIELDS(F, N)                                                                              \
    F(uint32_t, xr, "xr", RequiredExp)                                                                             \
    F(uint32_t, xp, "xp", TotalExp)                                                                                \
    F(int32_t, st, "st", Stamina)                                                                                  \
    F(int32_t, si, "si", StaminaIncrease)

// The experience columns are unsigned, so a negative number in the data raises OverflowException
// from FromDict instead of wrapping to a huge requirement. The stamina columns are signed.
class MPlayerExp : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MPlayerExp, UlviBase::MBaseObject)

public:
    // An F entry also yields a getter named by its last argument, so "xr" is read through
    // get_RequiredExp. An N entry names no getter; a class that wants to expose one writes it by
    // hand, as get_RewardType does for "lt" further down.
    MORVA_FIELDS(MORVA_MPLAYEREXP_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base class starts the dictionary, so "_id" stands before the fields in the written
        // text.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MPLAYEREXP_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        // Needed for get_CurrentLevel: the id is not in the field list, so the macro below would
        // leave it unread.
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MPLAYEREXP_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("player_xp_data"); }
    // The row with id 12 answers 12; there is no separate level column that could disagree with
    // the id.
    uint32_t get_CurrentLevel() { return _id; }
};

// Declared in this order; read and written as "xp", "st", "ar", "cs", "fl".
#define MORVA_MPLAYERLEVEL_FIELDS(F, N)                                                                            \
    F(uint32_t, xp, "xp", XP)                                                                                      \
    F(int32_t, st, "st", Stamina)                                                                                  \
    F(int32_t, fl, "fl", FriendLimit)                                                                              \
    F(int32_t, cs, "cs", LeadershipCost)                                                                           \
    F(int32_t, ar, "ar", Arena)

// Must hold the same entries as the list above, which declares the members. An entry added only
// there would be a member that is neither read nor written; one added only here would name a
// member that does not exist.
#define MORVA_MPLAYERLEVEL_KEYS(F, N)                                                                              \
    F(uint32_t, xp, "xp", XP)                                                                                      \
    F(int32_t, st, "st", Stamina)                                                                                  \
    F(int32_t, ar, "ar", Arena)                                                                                    \
    F(int32_t, cs, "cs", LeadershipCost)                                                                           \
    F(int32_t, fl, "fl", FriendLimit)

class MPlayerLevel : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MPlayerLevel, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MPLAYERLEVEL_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        // Uses the key list, not the declaration list: row 2 is written as xp, st, ar, cs, fl.
        // With the other list "fl" would follow "st", and the written text would change though the
        // values did not.
        MORVA_PUT_FIELDS(MORVA_MPLAYERLEVEL_KEYS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        // The order also settles which bad value raises first when a row holds several: "ar" is
        // converted before "cs" and "fl".
        MORVA_READ_FIELDS(MORVA_MPLAYERLEVEL_KEYS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("player_xp"); }
};

// There is no member for 0, yet a row without "lt" reads as 0, so code that switches on the type
// needs a default branch.
enum class LevelRewardType : int32_t
{
    LevelRewardTypeSimple = 1,
    LevelRewardTypeEntire = 2,
};

// Unit ids below 1 stand for no unit.
#define MORVA_MLEVELREWARD_FIELDS(F, N)                                                                            \
    F(int32_t, coins, "coins", Coins)                                                                              \
    F(int32_t, dia, "dia", Diamonds)                                                                               \
    F(int32_t, un1, "un1", Unit1Id)                                                                                \
    F(int32_t, un2, "un2", Unit2Id)                                                                                \
    F(int32_t, un3, "un3", Unit3Id)                                                                                \
    N(int32_t, lt, "lt")

// Three separate unit slots, each with its own id; a slot may be filled while the others stand for
// no unit.
class MLevelReward : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLevelReward, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MLEVELREWARD_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MLEVELREWARD_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MLEVELREWARD_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("level_rewards"); }
    // The cast checks nothing: an "lt" of 0 or 3 comes out as a value that equals neither
    // enumerator.
    LevelRewardType get_RewardType() { return static_cast<LevelRewardType>(lt); }
    // Whether coins, diamonds or a unit is given; the form plays no part.
    bool IsRewardExist() { return coins > 0 || dia > 0 || un1 > 0 || un2 > 0 || un3 > 0; }
};

// The numbers are the ones stored in "rt", gaps included, so a member may not be renumbered
// without changing the data. The kind also decides how "rai" is understood, as GetRewardID shows.
enum class DailyLoginRewardType : int32_t
{
    None = 0,
    Gold = 1,
    Item = 3,
    Material = 4,
    Diamonds = 5,
    Unit = 6,
    EvolutionMaterial = 7,
    Energy = 8,
    MorvaPass = 26,
    ArenaCoin = 27,
    Shard = 41,
};

// "rt" is kept as read, also off the enumeration; "vb" is the VIP rank from which
// the quantity is doubled.
#define MORVA_MDAILYLOGINREWARD_FIELDS(F, N)                                                                       \
    N(int32_t, rt, "rt")                                                                                           \
    F(uint32_t, rai, "rai", RewardAmount)                                                                          \
    N(int32_t, rq, "rq")                                                                                           \
    F(int32_t, vb, "vb", VIPBonus)

// "rai" has two meanings: for kinds that hand out a particular object it is that object's id, for
// the others it is no id. A shard row with "rai" 500 and "rq" 3 means three of shard 500, while a
// gold row with both at 500 means 500 gold. "vb" is merely carried along: GetQuantity returns the
// quantity before any doubling.
class MDailyLoginReward : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDailyLoginReward, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MDAILYLOGINREWARD_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        // "rq" is written from the signed member, so -1 goes back out as -1 although GetQuantity
        // reports it as 4294967295.
        MORVA_PUT_FIELDS(MORVA_MDAILYLOGINREWARD_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MDAILYLOGINREWARD_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("daily_login_thirty_day"); }
    DailyLoginRewardType get_RewardType() { return static_cast<DailyLoginRewardType>(rt); }
    // The id of the item, material, unit, evolution material or shard rewarded;
    // 0 for the other kinds.
    uint32_t GetRewardID()
    {
        // Works on the raw number, so a kind outside the enumeration simply falls to the default
        // and gives 0.
        switch (rt)
        {
        // Item, Material, Unit, EvolutionMaterial and Shard. A new kind whose "rai" is an id has
        // to be added here as well as to the enumeration, or its id is reported as 0.
        case 3: case 4: case 6: case 7: case 41:
            return rai;
        default:
            return 0;
        }
    }
    // The same 32 bits as "rq", unsigned.
    uint32_t GetQuantity() { return static_cast<uint32_t>(rq); }
};
}
