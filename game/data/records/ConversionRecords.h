#pragma once
// Master records: Gold conversion levels ("gold_conversion_level": the gold of each
// conversion of the day at one player level) and draws ("gold_conversion_draw": the
// gems one conversion costs); the gem conversion offer; the server's answers to
// energy refills; the server's state of one achievement.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
class MGoldConvLevelData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGoldConvLevelData, UlviBase::MBaseObject)

public:
    // The gold of each conversion under its number's decimal text.
    objrt::Ref<UlviBase::AssetVersions> gd;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // Without "gd" logs "gdDict is null" and keeps the map; each value must be a
    // 32-bit integer (InvalidCastException otherwise, the entries before it kept).
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("gold_conversion_level"); }
    // The gold under the exact decimal text of `tries` ("02" is not 2); 0 without one.
    int32_t getGoldAmountWithTries(int32_t tries);
};

#define MORVA_MGOLDCONVDRAWDATA_FIELDS(F, N) F(int32_t, gm, "gm", GemNeeded)
MORVA_SIMPLE_RECORD(MGoldConvDrawData, MORVA_MGOLDCONVDRAWDATA_FIELDS, "gold_conversion_draw")

// A gem conversion offer; no table is registered for it. The four numbers are read
// as 32-bit integers and kept bit for bit (-1 is 4294967295).
class MGemConversionData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGemConversionData, UlviBase::MBaseObject)

public:
    uint32_t gm;
    uint32_t co;
    uint32_t sh;
    uint32_t cv;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("shop_peddler_items"); }
    uint32_t get_Gem() { return gm; }
    uint32_t get_Gold() { return co; }
    uint32_t get_Shard() { return sh; }
    uint32_t get_MaxNumberOfConversionForTheDay() { return cv; }
};

// The server's answer to a quest-energy refill, filled by the answer reader.
class MStaminaRefillData : public System::Object
{
    OBJRT_CLASS(MStaminaRefillData, System::Object)

public:
    int32_t erc;
    int32_t erl;
    double nrt;
    int32_t recovered_energy;

    void ctor() { System::Object::ctor(); }
    int32_t get_EnergyRefillCount() { return erc; }
    int32_t get_EnergyRefillLimit() { return erl; }
    double get_NextRefillTime() { return nrt; }
};

// The server's answer to an arena-energy refill, filled by the answer reader.
class MArenaEnergyRefillData : public System::Object
{
    OBJRT_CLASS(MArenaEnergyRefillData, System::Object)

public:
    int32_t recovered_arena_energy;
    int32_t before_arena_energy;
    int32_t after_arena_energy;
    int32_t erc;

    void ctor() { System::Object::ctor(); }
    int32_t get_EnergyRefillCount() { return erc; }
};

enum class AchievementStatus : int32_t
{
    None = 0,
    InProgress = 1,
    Completed = 2,
    Claimed = 3,
};

// The server's state of one achievement, filled only by the answer reader: the
// record form reads nothing and writes no dictionary.
class MServerAchievement : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MServerAchievement, UlviBase::MBaseObject)

public:
    AchievementStatus st;
    double ts;
    int32_t cc;
    int32_t ss;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override { return nullptr; }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended>) override {}
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
    AchievementStatus get_Status() { return st; }
    double get_CreatedTime() { return ts; }
    int32_t get_CurrentCount() { return cc; }
    int32_t get_ServerSpecific() { return ss; }
    void SetClaimed() { st = AchievementStatus::Claimed; }
};
}
