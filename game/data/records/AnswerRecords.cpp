// The shop, bundle, peddler, event, purchase-limit, sync, VIP, conversion and story
// records: their operations and managed classes.
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/SyncRecords.h"
#include "game/data/records/VipRecords.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

// ---- conversions

Ref<Dict> MGoldConvLevelData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    dict->Add(OBJRT_STR("gd"), gd);
    return dict;
}

// Reads the base fields, then rebuilds gd from the nested dictionary under "gd". If that
// dictionary is null, an error is logged and the method returns with the base fields already read
// and the former gd still in place, so a reused record keeps its old amounts.
void MGoldConvLevelData::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    Ref<Dict> source = info->Get<Ref<Dict>>(OBJRT_STR("gd"));
    if (!source)
    {
        D::Error(String::NewUtf8("gdDict is null"), false);
        return;
    }
    Ref<UlviBase::AssetVersions> map = objrt::New<UlviBase::AssetVersions>();
    // The new map becomes gd before it is filled. An entry of the wrong type therefore throws with
    // the old map already gone and the entries ahead of it already stored.
    gd = map;
    for (auto entry : *source)
    {
        // The type must be exactly int32_t before the value is unboxed: a null, a 64-bit integer
        // or a text is refused, even if its number would fit. The null test comes first because
        // klass() is asked through the reference.
        if (!entry.value || entry.value->klass() != objrt::ClassOf<int32_t>())
            objrt::ThrowInvalidCast("A gold amount is not a 32-bit integer.");
        map->Add(entry.key, objrt::Unbox<int32_t>(entry.value));
    }
}

// Finds the gold amount for a number of tries. The keys of gd are texts, so 3 is looked up as "3"
// and a key "03" would not match. A missing map and a missing key both give 0, which a caller
// cannot tell apart from a stored amount of 0.
int32_t MGoldConvLevelData::getGoldAmountWithTries(int32_t tries)
{
    if (!gd)
        return 0;
    // The number becomes text once, ahead of the loop, and each key is converted to UTF-8 so that
    // both sides are compared in the same encoding.
    std::string key = std::to_string(tries);
    for (auto entry : *gd)
        if (objrt::ToUtf8(entry.key) == key)
            return entry.value;
    return 0;
}

Ref<Dict> MGemConversionData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    // The keys written here are the four that FromDict reads, so a key has to be changed in both
    // methods together.
    UlviBase::form::PutField(dict, OBJRT_STR("gm"), gm);
    UlviBase::form::PutField(dict, OBJRT_STR("co"), co);
    UlviBase::form::PutField(dict, OBJRT_STR("sh"), sh);
    UlviBase::form::PutField(dict, OBJRT_STR("cv"), cv);
    return dict;
}

void MGemConversionData::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    // The dictionary is asked for a signed 32-bit integer and the field keeps it as unsigned.
    // Values from 0 to 2147483647 are unchanged, while a stored -1 becomes 4294967295.
    gm = static_cast<uint32_t>(info->Get<int32_t>(OBJRT_STR("gm")));
    co = static_cast<uint32_t>(info->Get<int32_t>(OBJRT_STR("co")));
    sh = static_cast<uint32_t>(info->Get<int32_t>(OBJRT_STR("sh")));
    cv = static_cast<uint32_t>(info->Get<int32_t>(OBJRT_STR("cv")));
}

// ---- story

void MStoryTellingData::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    // di is fetched as an untyped object and turned into a number by ToInt32, while the fields
    // below are read by ReadField. GetMTFKey depends on di being a number, since it pads it with
    // zeros.
    di = UlviBase::form::ToInt32(info->Get<Ref<System::Object>>(OBJRT_STR("di")));
    UlviBase::form::ReadField(info, OBJRT_STR("dg"), dg);
    UlviBase::form::ReadField(info, OBJRT_STR("dl"), dl);
    UlviBase::form::ReadField(info, OBJRT_STR("dn"), dn);
    UlviBase::form::ReadField(info, OBJRT_STR("dp"), dp);
}

// Builds the text key of a dialogue line from dl and di: a dl of 3 and a di of 12 give
// STORYDIALOGUE_STAGE_3_0012. Four digits are a minimum width, so a di of 12345 is written in
// full.
Ref<String> MStoryTellingData::GetMTFKey()
{
    return objrt::fmt::Format("STORYDIALOGUE_STAGE_{0}_{1:0000}", dl, di);
}

// ---- VIP

Ref<String> MVIPData::ToString()
{
    // Values reach the numbered holes by position, {0} to {16} for seventeen arguments. A new
    // field has to be added to the text and to the argument list at the same place, or the values
    // after it would be printed under the wrong labels.
    return objrt::fmt::Format(
        "[MVIPData: RequiredDiamond={0}, BonusDiamond={1}, BonusDropRate={2}, EnhanceCost={3}, EvolveCost={4}, "
        "FreeMorvaPass={5}, RefillStamina={6}, RefillArenaEnergy={7}, EliteDungeonReset={8}, "
        "RefillColossuemEnergy={9}, FrontierWarReset={10}, UnlockVIPSummon={11}, IncreaseChanceOfShopPeddler={12}, "
        "IncreaseChanceOfBlackMarket={13}, DailyTaskRewardBonus={14}, GoldConversionLimit={15}, "
        "ShardConversionLimit={16}]",
        rd, bd, bdr, enc, evc, wp, st, ae, edr, ce, fr, uvs, sp, bmp, trb, gcl, scl);
}

Ref<String> MVIPGachaFull::ToString()
{
    return objrt::fmt::Format("[MVIPGachaFull: WeekID={0}, Day={1}, WeeklyFeatureID={2}, DailyFeatureID={3}, "
                              "GachaPoolID={4}]",
                              wi, di, wf, df, pi);
}

Ref<String> MVIPGachaPool::ToString()
{
    // pi comes first here but last in MVIPGachaFull, so the argument lists of the two methods
    // cannot be copied from one to the other.
    return objrt::fmt::Format("[MVIPGachaPool: GachaPoolID={0}, ItemID={1}, ItemType={2}, ItemRate={3}, "
                              "ItemQuantity={4}]",
                              pi, ii, it, ir, iq);
}

// Collects the ii of the rows whose pi equals poolId, each id once, in the order the table yields
// them. With rows (pi 1, ii 7), (2, 8), (1, 7) and (1, 9), pool 1 gives 7 and 9. A pool without
// rows gives an empty list, not null, whereas a table that was never filled throws.
Ref<System::Collections::Generic::List<int32_t>> MVIPGachaPoolTable::GetItemsFromPool(int32_t poolId)
{
    if (!data)
        objrt::ThrowNullReference("The VIP summon pool table was never filled.");
    auto items = objrt::New<System::Collections::Generic::List<int32_t>>();
    for (auto entry : *data)
    {
        // A key without a record is skipped; the null test must stay in front because the
        // comparison reads through the reference.
        if (!entry.value || entry.value->pi != poolId)
            continue;
        // Contains searches the ids gathered so far, which drops duplicates while keeping the
        // order of first appearance.
        if (!items->Contains(entry.value->ii))
            items->Add(entry.value->ii);
    }
    return items;
}

// ---- purchase limits

Ref<Dict> MIAPSpendingLimit::ToDict()
{
    // Starts from an empty dictionary and not from a base class's one, so the result holds just
    // these three keys. Two of them differ from the field names: astart is stored as "as" and aend
    // as "ae".
    Ref<Dict> dict = objrt::New<Dict>();
    UlviBase::form::PutField(dict, OBJRT_STR("as"), astart);
    UlviBase::form::PutField(dict, OBJRT_STR("ae"), aend);
    UlviBase::form::PutField(dict, OBJRT_STR("max"), max);
    return dict;
}

// Reads the same three keys that ToDict writes; a key changed in one method has to change in the
// other, or a written limit would not be read back.
void MIAPSpendingLimit::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::form::ReadField(info, OBJRT_STR("as"), astart);
    UlviBase::form::ReadField(info, OBJRT_STR("ae"), aend);
    UlviBase::form::ReadField(info, OBJRT_STR("max"), max);
}

// ---- bundles

template <class L, class Match> auto FirstOf(const Ref<L>& list, Match match) -> decltype(list->get_Item(0))
{
    // A null list counts as an empty one, so the look-ups below answer null for a part of the shop
    // that was never filled. nullptr has to convert to the return type, which is whatever the
    // list's get_Item gives.
    if (!list)
        return nullptr;
    // The first match ends the search, so of two entries with the same id the earlier one in the
    // list is returned.
    for (auto entry : *list)
        if (match(entry))
            return entry;
    return nullptr;
}

// Searches permanent_bundle only and gives null when no entry has the id. Event bundles are found
// by GetEventBundleInfo, so the caller has to know which of the two lists an id belongs to.
Ref<MShopBundleInfo> MShopBundleData::GetBundleInfo(int32_t id)
{
    return FirstOf(permanent_bundle, [id](const Ref<MShopBundleInfo>& b) { return b->bundle_id == id; });
}

Ref<MShopEventBundleInfo> MShopBundleData::GetEventBundleInfo(int32_t id)
{
    return FirstOf(event_bundle, [id](const Ref<MShopEventBundleInfo>& b) { return b->bundle_id == id; });
}

// The id is compared with the pack's bid, exposed as BundleId, and not with its pid. A caller
// therefore passes a bundle id and gets the first pack that carries it.
Ref<MShopPackInfo> MShopBundleData::GetEventBundlePackInfo(int32_t id)
{
    return FirstOf(packs, [id](const Ref<MShopPackInfo>& pack) { return pack->bid == id; });
}

namespace
{
// The text of the store offer's value under the key; a null value is the empty text.
Ref<String> OfferText(const Ref<Dict>& iap, const char* key)
{
    // A missing offer throws, while a null value inside an existing offer does not. Both getters
    // below come through here, so they need a bundle whose iap is set.
    if (!iap)
        objrt::ThrowNullReference("The bundle has no store offer.");
    Ref<System::Object> value = iap->get_Item(String::NewUtf8(key));
    return UlviBase::form::TextOf(value, String::NewUtf8(""));
}
}

// Takes the price as text from the offer, parses it as a decimal and narrows it to float. A price
// of 4.99 becomes the nearest float, about 4.9899998, so results should not be compared for exact
// equality with decimal amounts.
float MEarlyBundleData::GetIAPPrice()
{
    return static_cast<float>(UlviBase::form::ParseDecimal(OfferText(iap, KEY_IAP_PRICE)));
}

// Takes the same path through OfferText under another key, but parses a whole 32-bit number
// instead of a decimal.
int32_t MEarlyBundleData::GetIAPDiamonds()
{
    return objrt::fmt::ParseInt32(OfferText(iap, KEY_IAP_DIAMOND));
}

// ---- events

namespace
{
// The difference of a time to the clock as a 32-bit number.
int32_t SecondsTo(int64_t time, int64_t clock)
{
    // The subtraction is done in double because the difference of two distant int64_t values could
    // overflow, which is undefined for signed integers. Whole numbers up to 2^53 convert exactly,
    // so ordinary counts of seconds lose nothing.
    double difference = static_cast<double>(time) - static_cast<double>(clock);
    // The range is tested before the cast because casting a double that does not fit int32_t is
    // undefined. The limits allow about 68 years of seconds either way; a time of 1000 against a
    // clock of 400 gives 600, and the reverse gives -600.
    if (!(difference >= -2147483648.0 && difference <= 2147483647.0))
        objrt::ThrowOverflow("The time difference is outside the 32-bit range.");
    return static_cast<int32_t>(difference);
}

// The player's last server time, whole seconds toward zero; 0 without a player.
int64_t LastServerTime()
{
    // With no player the time is 0. An event with a positive sd then counts as locked, unless it
    // is DAILY_SPECIAL, and one with a positive ed counts as not expired.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    double time = player ? player->get_server_time() : 0.0;
    // NaN and infinity give 0. The clamp keeps the value inside int64_t, whose limit is about
    // 9.22e18, because casting a larger double is undefined. Truncation turns 12.9 into 12 and
    // -12.9 into -12.
    return std::isfinite(time) ? static_cast<int64_t>(std::trunc(std::clamp(time, -9.2e18, 9.2e18))) : 0;
}
}

// Numbers the locations by their place each time the list is asked for: three locations get
// difficulties 1, 2 and 3. The getter thus writes into the records it hands out, replaces a
// Difficulty set earlier, and makes the order of the list meaningful. A null list is returned as
// null.
Ref<EventLocations> MEventData::get_LocationIds()
{
    if (!li)
        return nullptr;
    for (int32_t i = 0; i < li->get_Count(); ++i)
        li->get_Item(i)->set_Difficulty(i + 1);
    return li;
}

// Seconds from the current server time to ed, negative once the end has passed. The clock is
// GetCurrentServerTime, whereas the lock and expiry tests use the player's last server time. A gap
// outside the 32-bit range throws.
int32_t MEventData::GetTimeRemaining()
{
    return SecondsTo(ed, GameUtility::GetCurrentServerTime());
}

int32_t MEventData::GetTimeToUnlock()
{
    // -1 means that the event is not locked. IsEventLocked decides this, not the sign of the
    // difference, so a DAILY_SPECIAL event gives -1 even when its sd lies in the future.
    if (!IsEventLocked())
        return -1;
    return SecondsTo(sd, GameUtility::GetCurrentServerTime());
}

bool MEventData::IsEventLocked()
{
    // This type is open whatever its sd says, so the clock is not consulted for it.
    if (t == static_cast<int32_t>(VortexEventType::DAILY_SPECIAL))
        return false;
    // The start itself is open: with an sd of 100 the event is locked at 99 and unlocked at 100.
    return LastServerTime() < sd;
}

// The end itself counts as expired: with an ed of 200 the answer is false at 199 and true at 200.
// Together with IsEventLocked this makes a dated event run from sd up to, but not including, ed.
bool MEventData::IsEventExpired()
{
    return LastServerTime() >= ed;
}

// A location is new when the player's data in ple has no entry for its id. The entries sit in a
// nested dictionary under "li" whose keys are ids as text, so location 41 is looked up as "41". A
// null location is not new.
bool MEventData::IsLocationNew(Ref<MEventLocationData> location)
{
    if (!location)
        return false;
    Ref<System::Object> reached = nullptr;
    // Having no data at all, or no "li" in it, means that nothing was reached yet, so the location
    // is new. The null test in front keeps TryGetValue from being called on a null ple.
    if (!ple || !ple->TryGetValue(OBJRT_STR("li"), reached))
        return true;
    Ref<Dict> ids = reached.As<Dict>();
    // When the value does not come out as a dictionary, it is treated like missing progress and
    // the location is new.
    return !ids || !ids->ContainsKey(objrt::fmt::ToString(location->li));
}

// A location is locked when it is new and is not the player's current one. With 41 in the reached
// ids and a pcl of 42, location 41 is open because it is known, 42 because it is current, and 43
// is locked.
bool MEventData::IsLocationLocked(Ref<MEventLocationData> location)
{
    // This must come before the last line, which reads the location's id. IsLocationNew has a null
    // test of its own, but its false answer alone would not show here why the read is reached only
    // with a location.
    if (!location)
        return false;
    return IsLocationNew(location) && location->li != pcl;
}
}

using objrt::attrs::Public;
using objrt::attrs::Virtual;

// The five look-ups of a shop listing (`T` in scope).
#define MORVA_REGISTER_SHOP_LOOKUPS                                                                                \
    c.Method("GetPackInfo", &T::GetPackInfo, Public);                                                              \
    c.Method("GetFirstTimePromos", &T::GetFirstTimePromos, Public);                                                \
    c.Method("GetSalesPromos", &T::GetSalesPromos, Public);                                                        \
    c.Method("GetFirstTimePromoInfo", &T::GetFirstTimePromoInfo, Public);                                          \
    c.Method("GetSalesPromoInfo", &T::GetSalesPromoInfo, Public);

// An element record of plain values (`c` in scope).
#define MORVA_REGISTER_ELEMENT(Class, LIST)                                                                        \
    using T = Class;                                                                                               \
    MORVA_REGISTER_FIELDS(LIST)                                                                                    \
    c.Ctor(&T::ctor);                                                                                              \
    c.Method("FromDict", &T::FromDict, Public);                                                                    \
    c.Method("ToDict", &T::ToDict, Public);

// Covers the constructor and the table name only. Classes that use it list their fields,
// properties and further methods themselves.
#define MORVA_REGISTER_NO_TABLE(T)                                                                                 \
    c.Ctor(&T::ctor);                                                                                              \
    c.Method("getTableName", &T::getTableName, Public | Virtual);

OBJRT_REGISTER(game::AchievementType, "", "AchievementType")
{
    // Names and numbers are written out here and not derived from the C++ enumeration, so both
    // lists have to be changed together; the compiler does not notice when they differ.
    c.Enum({{"NumberOfPVPWin", 1},
            {"ReachedPlayerLevel", 2},
            {"AnyUnitReachAtLevel", 3},
            {"ReachedPVPRank", 4},
            {"NumberOfFriends", 5},
            {"NumberOfPremiumSummon", 6},
            {"EnchantUsed", 7},
            {"GemPurchased", 8},
            {"GemUsed", 9},
            {"UnitUsedForEnhancement", 10},
            {"UnitEvolved", 11},
            {"QuestCompleted", 12},
            {"EventCompleted", 13},
            {"DungeonCleared", 14},
            {"GiftSent", 15},
            {"EntryToFrontierWar", 16},
            {"ZoneCompletedWithStars", 17},
            {"LevelClearedWithAtLeastYStars", 18},
            {"FirstTierUnit", 19},
            {"UpgradeCraftingBuilding", 20},
            {"UpgradeResourceBuilding", 21},
            {"UpgradeAllCraftingBuilding", 22},
            {"UpgradeAllResourceBuilding", 23},
            {"UpgradeAnyVillageBuilding", 24},
            {"UpgradeAllVillageBuilding", 25},
            {"HonorSummon", 26},
            {"PremiumSummonForElement", 27},
            {"SquadOfElement", 28},
            {"ComboTriggered", 29},
            {"VortexGoldShardQuestCompleted", 30},
            {"VortexMaterialQuestCompleted", 31},
            {"QuestCompleteElite", 32},
            {"AnyUnitSkillLevelTimes", 33},
            {"AnyUnitSkillReachLevel", 34},
            {"AnyUnitLevelTimes", 35},
            {"UnitReachAtLevel", 36},
            {"NumberPVPDefend", 37},
            {"TimeUseMidas", 38},
            {"AmountStaminaUse", 39},
            {"LevelCleared", 40},
            {"FacebookLogin", 41},
            {"NumberReferralReachLevelX", 42},
            {"EliteZoneCompletedWithStars", 43}});
}

OBJRT_REGISTER(game::LoadingScreenType, "", "LoadingScreenType")
{
    c.Enum({{"None", 0}, {"InTutorial", 1}, {"MainGame", 2}, {"FeaturedGacha", 3}});
}

OBJRT_REGISTER(game::NPCPosition, "", "NPCPosition")
{
    c.Enum({{"Left", 0}, {"Right", 1}});
}

OBJRT_REGISTER(game::SyncObjectType, "", "SyncObjectType")
{
    // The numbers have a gap: no name stands for 6. It has to stay, because closing it would shift
    // the later types, and a loop over 0 to 10 would meet a number without a name.
    c.Enum({{"None", 0},
            {"Gold", 1},
            {"PremiumCurrency", 2},
            {"SocialCurrency", 3},
            {"Unit", 4},
            {"Energy", 5},
            {"EvolutionMaterial", 7},
            {"ConsumableItem", 8},
            {"CraftMaterial", 9},
            {"Equipment", 10}});
}

OBJRT_REGISTER(game::MSyncObject, "", "MSyncObject")
{
    // The macro also declares the alias T, which the property line after it uses, so the order of
    // the two matters.
    MORVA_REGISTER_ELEMENT(game::MSyncObject, MORVA_MSYNCOBJECT_FIELDS)
    c.Property("ObjectType", &T::get_ObjectType, nullptr, Public);
}

OBJRT_REGISTER(game::MSyncData, "", "MSyncData")
{
    MORVA_REGISTER_ELEMENT(game::MSyncData, MORVA_MSYNCDATA_FIELDS)
}

OBJRT_REGISTER(game::MIAPSpendingLimit, "", "MIAPSpendingLimit")
{
    using T = game::MIAPSpendingLimit;
    // Fields are registered under their C++ names, while ToDict stores astart and aend under
    // shorter keys. Renaming a field here does not change the stored form, and the reverse holds
    // too.
    c.Field("astart", &T::astart, Public);
    c.Field("aend", &T::aend, Public);
    c.Field("max", &T::max, Public);
    c.Ctor(&T::ctor);
    // Both conversions carry the Virtual flag, unlike those registered by MORVA_REGISTER_ELEMENT,
    // which is one reason this class is written out by hand.
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    // The nullptr stands in the setter's place, so the property can be read but not assigned.
    c.Property("AgeStart", &T::get_AgeStart, nullptr, Public);
    c.Property("AgeEnd", &T::get_AgeEnd, nullptr, Public);
    c.Property("MaxSpending", &T::get_MaxSpending, nullptr, Public);
}

OBJRT_REGISTER(game::MIAPAgeLimit, "", "MIAPAgeLimit")
{
    MORVA_REGISTER_SIMPLE(game::MIAPAgeLimit, MORVA_MIAPAGELIMIT_FIELDS)
}

// ---- gem shop

OBJRT_REGISTER(game::MShopPackInfo, "", "MShopPackInfo")
{
    using T = game::MShopPackInfo;
    c.Field("pid", &T::pid, Public);
    // GetEventBundlePackInfo searches the packs by this field; pid is exposed separately as
    // ProductId.
    c.Field("bid", &T::bid, Public);
    c.Field("prt", &T::prt, Public);
    c.Field("p", &T::p, Public);
    c.Field("da", &T::da, Public);
    c.Field("img", &T::img, Public);
    MORVA_REGISTER_NO_TABLE(T)
    c.Property("ProductId", &T::get_ProductId, nullptr, Public);
    c.Property("BundleId", &T::get_BundleId, nullptr, Public);
    c.Property("Priority", &T::get_Priority, nullptr, Public);
    c.Property("Price", &T::get_Price, nullptr, Public);
    c.Property("DiamondAmount", &T::get_DiamondAmount, nullptr, Public);
    c.Property("ImageName", &T::get_ImageName, nullptr, Public);
    c.Method("IsBundle", &T::IsBundle, Public);
}

OBJRT_REGISTER(game::MShopFirstTimePromo, "", "MShopFirstTimePromo")
{
    using T = game::MShopFirstTimePromo;
    c.Field("dpi", &T::dpi, Public);
    c.Field("cda", &T::cda, Public);
    c.Field("pda", &T::pda, Public);
    c.Field("ip", &T::ip, Public);
    c.Field("d", &T::d, Public);
    c.Field("sd", &T::sd, Public);
    MORVA_REGISTER_NO_TABLE(T)
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    // The two conversions are added by hand because MORVA_REGISTER_NO_TABLE registers just the
    // constructor and getTableName.
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Property("DiamondPackId", &T::get_DiamondPackId, nullptr, Public);
    c.Property("CurrentDiamondAmount", &T::get_CurrentDiamondAmount, nullptr, Public);
    c.Property("PromoDiamondAmount", &T::get_PromoDiamondAmount, nullptr, Public);
    c.Property("IsPromo", &T::get_IsPromo, nullptr, Public);
    c.Property("Duration", &T::get_Duration, nullptr, Public);
    c.Property("StartDate", &T::get_StartDate, nullptr, Public);
}

OBJRT_REGISTER(game::MShopSalePromo, "", "MShopSalePromo")
{
    using T = game::MShopSalePromo;
    c.Field("sd", &T::sd, Public);
    c.Field("ed", &T::ed, Public);
    c.Field("snd", &T::snd, Public);
    c.Field("nodpd", &T::nodpd, Public);
    c.Field("ib", &T::ib, Public);
    c.Field("lcd", &T::lcd, Public);
    c.Field("cc", &T::cc, Public);
    // The constructor is registered directly here, since MORVA_REGISTER_NO_TABLE would also
    // register a getTableName.
    c.Ctor(&T::ctor);
    c.Property("StartDate", &T::get_StartDate, nullptr, Public);
    c.Property("EndDate", &T::get_EndDate, nullptr, Public);
    c.Property("SubscriptionDays", &T::get_SubscriptionDays, nullptr, Public);
    c.Property("NumberOfDiamondsPerDay", &T::get_NumberOfDiamondsPerDay, nullptr, Public);
    c.Property("IsPurchased", &T::get_IsPurchased, nullptr, Public);
    c.Property("LastClaimDate", &T::get_LastClaimDate, nullptr, Public);
    c.Property("ClaimCount", &T::get_ClaimCount, nullptr, Public);
    c.Method("IsSubscription", &T::IsSubscription, Public);
}

OBJRT_REGISTER(game::MShopGemsData, "", "MShopGemsData")
{
    using T = game::MShopGemsData;
    c.Field("packs", &T::packs, Public);
    c.Field("first_time_promos", &T::first_time_promos, Public);
    c.Field("sale_promos", &T::sale_promos, Public);
    c.Field("total_spend_cur_month", &T::total_spend_cur_month, Public);
    c.Ctor(&T::ctor);
    c.Property("TotalSpendingMonth", &T::get_TotalSpendingMonth, nullptr, Public);
    // The macro takes the class from the local alias T and the registration object from `c`, so it
    // works only after the using line. MShopBundleData uses it too, which gives both listings the
    // same five look-up names.
    MORVA_REGISTER_SHOP_LOOKUPS
}

// ---- bundles

OBJRT_REGISTER(game::MShopBundleInfo, "", "MShopBundleInfo")
{
    using T = game::MShopBundleInfo;
    c.Field("_description", &T::_description, Public);
    c.Field("_name", &T::_name, Public);
    c.Field("bundle_id", &T::bundle_id, Public);
    c.Field("item_coins", &T::item_coins, Public);
    c.Field("item_evo_material", &T::item_evo_material, Public);
    c.Field("item_material", &T::item_material, Public);
    c.Field("item_unit", &T::item_unit, Public);
    c.Field("price", &T::price, Public);
    c.Field("purchase_limit", &T::purchase_limit, Public);
    c.Field("type", &T::type, Public);
    MORVA_REGISTER_NO_TABLE(T)
}

OBJRT_REGISTER(game::MShopEventBundleItemInfo, "", "MShopEventBundleItemInfo")
{
    // This registration and the next two differ only in the class and its field list, so a new
    // plain field goes into the list and not here.
    MORVA_REGISTER_ELEMENT(game::MShopEventBundleItemInfo, MORVA_MSHOPEVENTBUNDLEITEMINFO_FIELDS)
}

OBJRT_REGISTER(game::MShopEventBundleTriggerInfo, "", "MShopEventBundleTriggerInfo")
{
    MORVA_REGISTER_ELEMENT(game::MShopEventBundleTriggerInfo, MORVA_MSHOPEVENTBUNDLETRIGGERINFO_FIELDS)
}

OBJRT_REGISTER(game::MShopEventBundleCoinInfo, "", "MShopEventBundleCoinInfo")
{
    MORVA_REGISTER_ELEMENT(game::MShopEventBundleCoinInfo, MORVA_MSHOPEVENTBUNDLECOININFO_FIELDS)
}

OBJRT_REGISTER(game::MShopEventBundleInfo, "", "MShopEventBundleInfo")
{
    using T = game::MShopEventBundleInfo;
    c.Field("end_date", &T::end_date, Public);
    c.Field("trigger_id", &T::trigger_id, Public);
    c.Field("purchase_limit", &T::purchase_limit, Public);
    // GetEventBundleInfo searches by this field; trigger_id is a separate value and does not
    // identify the bundle there.
    c.Field("bundle_id", &T::bundle_id, Public);
    c.Field("type", &T::type, Public);
    c.Field("name", &T::name, Public);
    c.Field("items", &T::items, Public);
    c.Field("equipments", &T::equipments, Public);
    c.Field("units", &T::units, Public);
    c.Field("soulshards", &T::soulshards, Public);
    c.Field("trigger", &T::trigger, Public);
    c.Field("trigger_detail", &T::trigger_detail, Public);
    c.Field("coins", &T::coins, Public);
    MORVA_REGISTER_NO_TABLE(T)
}

OBJRT_REGISTER(game::MShopBundleData, "", "MShopBundleData")
{
    using T = game::MShopBundleData;
    // GetBundleInfo searches permanent_bundle and GetEventBundleInfo searches event_bundle, while
    // GetEventBundlePackInfo goes through packs. Each look-up gives null as long as its list is
    // null.
    c.Field("permanent_bundle", &T::permanent_bundle, Public);
    c.Field("event_bundle", &T::event_bundle, Public);
    c.Field("packs", &T::packs, Public);
    c.Field("first_time_promos", &T::first_time_promos, Public);
    c.Field("sale_promos", &T::sale_promos, Public);
    c.Ctor(&T::ctor);
    MORVA_REGISTER_SHOP_LOOKUPS
    c.Method("GetBundleInfo", &T::GetBundleInfo, Public);
    c.Method("GetEventBundleInfo", &T::GetEventBundleInfo, Public);
    c.Method("GetEventBundlePackInfo", &T::GetEventBundlePackInfo, Public);
}

OBJRT_REGISTER(game::MBundleDetail, "", "MBundleDetail")
{
    using T = game::MBundleDetail;
    MORVA_REGISTER_FIELDS(MORVA_MBUNDLEDETAIL_FIELDS)
    c.Ctor(&T::ctor);
    // The conversions are registered as virtual, so the class uses the field macro on its own and
    // not MORVA_REGISTER_ELEMENT, which registers them without that flag.
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::MEarlyBundleData, "", "MEarlyBundleData")
{
    using T = game::MEarlyBundleData;
    c.Field("em", &T::em, Public);
    c.Field("m", &T::m, Public);
    c.Field("u", &T::u, Public);
    // GetIAPPrice and GetIAPDiamonds take their texts from this dictionary and throw while it is
    // null.
    c.Field("iap", &T::iap, Public);
    c.Field("we", &T::we, Public);
    c.Field("d", &T::d, Public);
    c.Field("ed", &T::ed, Public);
    c.Field("_nm", &T::_nm, Public);
    c.Field("cr", &T::cr, Public);
    MORVA_REGISTER_NO_TABLE(T)
    c.Method("GetIAPPrice", &T::GetIAPPrice, Public);
    c.Method("GetIAPDiamonds", &T::GetIAPDiamonds, Public);
    c.Method("GetCoins", &T::GetCoins, Public);
    c.Method("GetEvoMaterials", &T::GetEvoMaterials, Public);
    c.Method("GetMaterials", &T::GetMaterials, Public);
    c.Method("GetUnits", &T::GetUnits, Public);
}

OBJRT_REGISTER(game::MEarlyBirdBundle, "", "MEarlyBirdBundle")
{
    using T = game::MEarlyBirdBundle;
    c.Field("early_bundle", &T::early_bundle, Public);
    c.Field("is_early_bird", &T::is_early_bird, Public);
    c.Ctor(&T::ctor);
}

// ---- peddler and arena shop

OBJRT_REGISTER(game::MPVPShopItem, "", "MPVPShopItem")
{
    using T = game::MPVPShopItem;
    c.Field("tn", &T::tn, Public);
    c.Field("co", &T::co, Public);
    c.Field("tt", &T::tt, Public);
    c.Field("ir", &T::ir, Public);
    c.Field("ii", &T::ii, Public);
    c.Field("ic", &T::ic, Public);
    c.Field("ct", &T::ct, Public);
    c.Field("ap", &T::ap, Public);
    MORVA_REGISTER_NO_TABLE(T)
    c.Property("TableSlotNumber", &T::get_TableSlotNumber, nullptr, Public);
    c.Property("ShopItemCost", &T::get_ShopItemCost, nullptr, Public);
    c.Property("ItemTableType", &T::get_ItemTableType, nullptr, Public);
    c.Property("ShopItemRate", &T::get_ShopItemRate, nullptr, Public);
    c.Property("ShopItemId", &T::get_ShopItemId, nullptr, Public);
    c.Property("ShopItemCount", &T::get_ShopItemCount, nullptr, Public);
    c.Property("CurrencyToPurchase", &T::get_CurrencyToPurchase, nullptr, Public);
    c.Property("AlreadyPurchased", &T::get_AlreadyPurchased, nullptr, Public);
}

OBJRT_REGISTER(game::MShopPeddlerMainData, "", "MShopPeddlerMainData")
{
    using T = game::MShopPeddlerMainData;
    c.Field("et", &T::et, Public);
    c.Field("rc", &T::rc, Public);
    c.Field("rt", &T::rt, Public);
    c.Field("hb", &T::hb, Public);
    c.Field("its", &T::its, Public);
    c.Ctor(&T::ctor);
    c.Property("ExpirationTime", &T::get_ExpirationTime, nullptr, Public);
    c.Property("RefreshCost", &T::get_RefreshCost, nullptr, Public);
    c.Property("RefreshCostType", &T::get_RefreshCostType, nullptr, Public);
    // The only property of this class with a setter; the other four pass nullptr and are
    // read-only.
    c.Property("HasBought", &T::get_HasBought, &T::set_HasBought, Public);
    c.Property("Items", &T::get_Items, nullptr, Public);
}

OBJRT_REGISTER(game::MPVPShopMainData, "", "MPVPShopMainData")
{
    using T = game::MPVPShopMainData;
    c.Field("replenish_time", &T::replenish_time, Public);
    c.Field("replenish_cost", &T::replenish_cost, Public);
    c.Field("currency_type", &T::currency_type, Public);
    c.Field("item_list", &T::item_list, Public);
    c.Field("rc", &T::rc, Public);
    c.Field("rn", &T::rn, Public);
    c.Ctor(&T::ctor);
    // Only two properties are registered beside the six fields, so values such as item_list are
    // reached by their field names.
    c.Property("ReplenishCost", &T::get_ReplenishCost, nullptr, Public);
    c.Property("ReplenishCount", &T::get_ReplenishCount, nullptr, Public);
}

// ---- events

OBJRT_REGISTER(game::VortexEventType, "", "VortexEventType")
{
    // The numbers start at 1, so a t of 0 has no name. IsEventLocked compares t with DAILY_SPECIAL
    // through the C++ enumeration, and the number here has to agree with it.
    c.Enum({{"DAILY_SPECIAL", 1}, {"DAILY", 2}, {"BIWEEKLY", 3}, {"SPECIAL", 4}, {"CUSTOM", 5}, {"WEEKEND", 6}});
}

OBJRT_REGISTER(game::event::DungeonType, "Events", "DungeonType")
{
    // Registered with "Events" as the middle argument, unlike the other types here. Zero has a
    // name in this enumeration, NONE.
    c.Enum({{"NONE", 0}, {"GOLD", 1}, {"EVOLVE", 2}, {"SHARD", 3}});
}

OBJRT_REGISTER(game::MEventLocationData, "", "MEventLocationData")
{
    using T = game::MEventLocationData;
    c.Field("cs", &T::cs, Public);
    c.Field("li", &T::li, Public);
    c.Field("_nm", &T::_nm, Public);
    c.Field("mbc", &T::mbc, Public);
    c.Field("d", &T::d, Public);
    c.Field("ml", &T::ml, Public);
    c.Ctor(&T::ctor);
    c.Property("Stamina", &T::get_Stamina, nullptr, Public);
    c.Property("LocationId", &T::get_LocationId, nullptr, Public);
    c.Property("Name", &T::get_Name, nullptr, Public);
    c.Property("WaveCount", &T::get_WaveCount, nullptr, Public);
    // The setter is needed because difficulty follows from a location's place in its event:
    // get_LocationIds assigns it. The other properties of the class are read-only.
    c.Property("Difficulty", &T::get_Difficulty, &T::set_Difficulty, Public);
    c.Property("MinLevelToEnter", &T::get_MinLevelToEnter, nullptr, Public);
}

OBJRT_REGISTER(game::MEventData, "", "MEventData")
{
    using T = game::MEventData;
    c.Field("_nm", &T::_nm, Public);
    c.Field("sd", &T::sd, Public);
    c.Field("ed", &T::ed, Public);
    c.Field("bin", &T::bin, Public);
    // Reading this field directly skips the numbering done by the LocationIds property, so the
    // locations then show whatever difficulty was set before.
    c.Field("li", &T::li, Public);
    c.Field("uib", &T::uib, Public);
    c.Field("t", &T::t, Public);
    // ple and pcl describe the player's progress, not the event: IsLocationNew searches ple, and
    // IsLocationLocked also lets the location named by pcl pass.
    c.Field("ple", &T::ple, Public);
    c.Field("pcl", &T::pcl, Public);
    c.Field("dt", &T::dt, Public);
    c.Field("de", &T::de, Public);
    c.Field("tc", &T::tc, Public);
    c.Field("tl", &T::tl, Public);
    MORVA_REGISTER_NO_TABLE(T)
    c.Property("StartDate", &T::get_StartDate, nullptr, Public);
    c.Property("EndDate", &T::get_EndDate, nullptr, Public);
    c.Property("BannerImageName", &T::get_BannerImageName, nullptr, Public);
    c.Property("LocationIds", &T::get_LocationIds, nullptr, Public);
    c.Property("UnitIDBanner", &T::get_UnitIDBanner, nullptr, Public);
    // The property itself is called GetEventType, which is why its getter has the doubled name
    // get_GetEventType.
    c.Property("GetEventType", &T::get_GetEventType, nullptr, Public);
    c.Property("PlayerCurrentLocation", &T::get_PlayerCurrentLocation, nullptr, Public);
    c.Property("EventDungeonType", &T::get_EventDungeonType, nullptr, Public);
    c.Property("DungeonElementType", &T::get_DungeonElementType, nullptr, Public);
    c.Property("TryCount", &T::get_TryCount, nullptr, Public);
    c.Property("TryLimit", &T::get_TryLimit, nullptr, Public);
    // The two time methods and the two state tests below read a clock on each call, so their
    // answers can change while the record stays the same and should not be kept for later use.
    c.Method("GetTimeRemaining", &T::GetTimeRemaining, Public);
    c.Method("GetTimeToUnlock", &T::GetTimeToUnlock, Public);
    c.Method("IsEventLocked", &T::IsEventLocked, Public);
    c.Method("IsEventExpired", &T::IsEventExpired, Public);
    c.Method("IsLocationNew", &T::IsLocationNew, Public);
    c.Method("IsLocationLocked", &T::IsLocationLocked, Public);
}

OBJRT_REGISTER(game::MEventMainData, "", "MEventMainData")
{
    using T = game::MEventMainData;
    c.Field("event_list", &T::event_list, Public);
    c.Field("server_time", &T::server_time, Public);
    // This class and the three after it register fields and a constructor only, so their field
    // names are the whole interface that the registration offers.
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MEventStartData, "", "MEventStartData")
{
    using T = game::MEventStartData;
    c.Field("event_mission_id", &T::event_mission_id, Public);
    c.Field("event_type", &T::event_type, Public);
    c.Field("completed", &T::completed, Public);
    c.Field("current_wave", &T::current_wave, Public);
    c.Field("location_id", &T::location_id, Public);
    c.Field("battle_data", &T::battle_data, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MEventEndData, "", "MEventEndData")
{
    using T = game::MEventEndData;
    // event_mission_id, completed and current_wave also appear in the start and progress records.
    // event_type appears in those two but not here, so code that handles an end record has to know
    // the type from elsewhere.
    c.Field("event_mission_id", &T::event_mission_id, Public);
    c.Field("completed", &T::completed, Public);
    c.Field("current_wave", &T::current_wave, Public);
    c.Field("stars", &T::stars, Public);
    c.Field("exp", &T::exp, Public);
    c.Field("primary_currency", &T::primary_currency, Public);
    c.Field("zone_rewards", &T::zone_rewards, Public);
    c.Field("level_rewards", &T::level_rewards, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MEventProgressData, "", "MEventProgressData")
{
    using T = game::MEventProgressData;
    // All four fields of this record also occur in MEventStartData under the same names, so a
    // rename in one place has to be made in the other to keep them alike.
    c.Field("current_wave", &T::current_wave, Public);
    c.Field("completed", &T::completed, Public);
    c.Field("event_mission_id", &T::event_mission_id, Public);
    c.Field("event_type", &T::event_type, Public);
    c.Ctor(&T::ctor);
}
