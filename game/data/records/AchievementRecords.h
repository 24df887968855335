/*
 * Turns the stored dictionary of an achievement into a typed record and back. Field lists written
 * as macros drive the work: the same rows declare the fields, fill them from `info` and put them
 * into `dict`. MAchievementData runs its base class first in both directions, then handles its own
 * plain fields and three reward maps whose entries are MItemRequest objects. The category and type
 * stay plain integers in storage and become enumerations when their getters are called.
 */
#pragma once
// Master records: Achievements ("achievement"): category, type and its two
// parameters, what unlocks it, where it belongs, and its rewards, the units, items
// and materials among them as maps of item requests.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// The fixed int32_t base makes a cast from any stored number well defined, so 0 or 7 passes
// through get_Category without matching one of these names. Code that branches on the category
// needs a path for such values.
enum class AchievementCategory : int32_t
{
    OneTime = 1,
    Repeatable = 2,
    Daily = 3,
};

// What the player must do; the stored number is returned unchecked.
enum class AchievementType : int32_t
{
    // Only the first value is written out and the rest count up from it, so ReachedPlayerLevel is
    // 2 and EliteZoneCompletedWithStars is 43. New entries belong at the end: one inserted in the
    // middle would renumber those after it, change what stored numbers mean and disagree with the
    // registration, which spells the numbers out.
    NumberOfPVPWin = 1,
    ReachedPlayerLevel,
    AnyUnitReachAtLevel,
    ReachedPVPRank,
    NumberOfFriends,
    NumberOfPremiumSummon,
    EnchantUsed,
    GemPurchased,
    GemUsed,
    UnitUsedForEnhancement,
    UnitEvolved,
    QuestCompleted,
    EventCompleted,
    DungeonCleared,
    GiftSent,
    EntryToFrontierWar,
    ZoneCompletedWithStars,
    LevelClearedWithAtLeastYStars,
    FirstTierUnit,
    UpgradeCraftingBuilding,
    UpgradeResourceBuilding,
    UpgradeAllCraftingBuilding,
    UpgradeAllResourceBuilding,
    UpgradeAnyVillageBuilding,
    UpgradeAllVillageBuilding,
    HonorSummon,
    PremiumSummonForElement,
    SquadOfElement,
    ComboTriggered,
    VortexGoldShardQuestCompleted,
    VortexMaterialQuestCompleted,
    QuestCompleteElite,
    AnyUnitSkillLevelTimes,
    AnyUnitSkillReachLevel,
    AnyUnitLevelTimes,
    UnitReachAtLevel,
    NumberPVPDefend,
    TimeUseMidas,
    AmountStaminaUse,
    LevelCleared,
    FacebookLogin,
    NumberReferralReachLevelX,
    EliteZoneCompletedWithStars,
};

// A row gives the type, the field and the dictionary key; F adds a property name, which N rows
// leave out. Declaring, reading and writing all use this list, so a new row reaches all three.
#define MORVA_MITEMREQUEST_FIELDS(F, N)                                                                            \
    F(uint32_t, i, "i", ID)                                                                                        \
    F(int32_t, q, "q", Quantity)

// An id with a quantity, inside reward maps and bundle item lists. The six
// write-only aliases set the id (emid, mid, uid) or the quantity (emq, mq, uq).
class MItemRequest : public System::Object
{
    OBJRT_CLASS(MItemRequest, System::Object)

public:
    MORVA_FIELDS(MORVA_MITEMREQUEST_FIELDS)

    void ctor() { System::Object::ctor(); }
    // The aliases share two fields, so the last call wins: set_emid(9) followed by set_mid(5)
    // leaves i at 5.
    void set_emid(uint32_t value) { i = value; }
    void set_mid(uint32_t value) { i = value; }
    void set_uid(uint32_t value) { i = value; }
    void set_emq(int32_t value) { q = value; }
    void set_mq(int32_t value) { q = value; }
    void set_uq(int32_t value) { q = value; }
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) { MORVA_READ_FIELDS(MORVA_MITEMREQUEST_FIELDS) }
    virtual objrt::Ref<UlviBase::Dict> ToDict()
    {
        // No base class supplies a dictionary here, so the method makes its own. The macro below
        // is given the list alone and finds the target by the local name `dict`.
        objrt::Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        MORVA_PUT_FIELDS(MORVA_MITEMREQUEST_FIELDS)
        return dict;
    }
};

using ItemRequests = UlviBase::form::RecordMap<MItemRequest>;

// The reward maps are read and written only when present.
#define MORVA_MACHIEVEMENTDATA_HEAD(F, N)                                                                          \
    N(int32_t, ct, "ct")                                                                                           \
    F(uint32_t, ub, "ub", UnlockBy)                                                                                \
    N(int32_t, tp, "tp")                                                                                           \
    N(int32_t, rl, "rl")                                                                                           \
    F(uint32_t, tvx, "tvx", ValueX)                                                                                \
    F(uint32_t, tvy, "tvy", ValueY)                                                                                \
    F(int32_t, xp, "xp", Exp)                                                                                      \
    F(int32_t, bc, "bc", BattleCoins)                                                                              \
    F(int32_t, si, "si", ShardsID)                                                                                 \
    F(int32_t, sq, "sq", ShardsQty)                                                                                \
    F(int32_t, cn, "cn", Gold)                                                                                     \
    F(int32_t, dm, "dm", Gems)
// Head and tail are separate so that FromDict can read the three maps between them with its own
// calls. A new plain field belongs in one of these two lists; a row put only into the joined list
// below would be declared and written but not read.
#define MORVA_MACHIEVEMENTDATA_TAIL(F, N)                                                                          \
    F(uint32_t, li, "li", LocationId)                                                                              \
    F(int32_t, ld, "ld", Locked)                                                                                   \
    F(objrt::Ref<System::String>, iid, "iid", AchievementId)                                                       \
    N(objrt::Ref<System::String>, gid, "gid")                                                                      \
    N(objrt::Ref<System::String>, aid, "aid")
#define MORVA_MACHIEVEMENTDATA_FIELDS(F, N)                                                                        \
    MORVA_MACHIEVEMENTDATA_HEAD(F, N)                                                                              \
    N(objrt::Ref<ItemRequests>, unit, "unit")                                                                      \
    N(objrt::Ref<ItemRequests>, item, "item")                                                                      \
    N(objrt::Ref<ItemRequests>, mat, "mat")                                                                        \
    MORVA_MACHIEVEMENTDATA_TAIL(F, N)

class MAchievementData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MAchievementData, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MACHIEVEMENTDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base class makes the dictionary and this class adds its rows to the same object, so
        // the caller gets the fields of both.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MACHIEVEMENTDATA_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MACHIEVEMENTDATA_HEAD)
        // Each reward map is replaced before its first request is read.
        UlviBase::form::ReadRecordMap<MItemRequest>(info, OBJRT_STR("unit"), unit, true);
        // The key must match the one in the joined list, because ToDict writes under that one; if
        // they differed, the map would be lost on a round trip.
        UlviBase::form::ReadRecordMap<MItemRequest>(info, OBJRT_STR("item"), item, true);
        UlviBase::form::ReadRecordMap<MItemRequest>(info, OBJRT_STR("mat"), mat, true);
        MORVA_READ_FIELDS(MORVA_MACHIEVEMENTDATA_TAIL)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("achievement"); }
    AchievementCategory get_Category() { return static_cast<AchievementCategory>(ct); }
    // A stored 12 comes back as QuestCompleted.
    AchievementType get_Type() { return static_cast<AchievementType>(tp); }
};
}
