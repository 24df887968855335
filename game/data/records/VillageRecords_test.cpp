// Achievement, VIP, building, story, conversion, refresh-cost, battle-rule,
// purchase-limit and sync records on the fixture tables: their look-ups and sorts,
// the values they convert and refuse, and their dictionary forms.
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BattleRuleRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/SyncRecords.h"
#include "game/data/records/VipRecords.h"

#include <algorithm>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// The tests compare this text rather than walk a dictionary, so they also fix the order of the
// keys and the form of numbers, such as 5000.0 for a float and 5000 for an integer.
std::string Json(const Ref<System::Object>& value)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(value));
}

class VillageRecordsTest : public RecordFixture
{
protected:
    // Installing the tables already fills their rows, so what a fill logs is counted from here on;
    // the conversion test relies on that when it expects one message before it reads a row.
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"achievement", "vip_info", "gacha_vip_full", "gacha_vip_pool", "buildings", "buildings_data",
                 "resource_buildings", "resource_buildings_data", "npc_dialog", "loading_screen_data",
                 "gold_conversion_level", "gold_conversion_draw", "elite_refresh_cost", "arena_refresh_cost",
                 "battle_placement_bonus"});
    }
};

TEST_F(VillageRecordsTest, AchievementRewardMapsRoundTripAndAreWrittenOnlyWhenPresent)
{
    Ref<game::MAchievementData> level = Row<game::MAchievementData>(Manager(), "achievement", 1);
    EXPECT_EQ(level->get_Category(), game::AchievementCategory::OneTime);
    EXPECT_EQ(level->get_Type(), game::AchievementType::ReachedPlayerLevel);
    EXPECT_EQ(level->item->get_Item(String::NewUtf8("1"))->get_ID(), 2001u);
    EXPECT_EQ(level->item->get_Item(String::NewUtf8("1"))->get_Quantity(), 3);
    // A map that was not given stays null, and ToDict then leaves its key out instead of writing
    // null, as the two checks on "unit" and "mat" show.
    EXPECT_FALSE(level->unit);
    EXPECT_EQ(objrt::ToUtf8(level->get_AchievementId()), "ACH_LEVEL_10");
    Ref<UlviBase::Dict> written = level->ToDict();
    EXPECT_FALSE(written->ContainsKey(String::NewUtf8("unit")));
    EXPECT_FALSE(written->ContainsKey(String::NewUtf8("mat")));
    EXPECT_EQ(Json(written->get_Item(String::NewUtf8("item"))), R"({"1":{"i":2001,"q":3}})");

    // Unsigned values given as text are numbers.
    Ref<game::MAchievementData> daily = Row<game::MAchievementData>(Manager(), "achievement", 2);
    EXPECT_EQ(daily->get_UnlockBy(), 1u);
    EXPECT_EQ(daily->get_ValueX(), 5u);
    EXPECT_EQ(daily->get_ValueY(), 3u);
    EXPECT_EQ(daily->get_LocationId(), 1203u);
    EXPECT_EQ(daily->mat->get_Count(), 2);
    // All twenty fields and the three maps survive their JSON.
    for (int64_t id : {1, 2, 3})
    {
        Ref<game::MAchievementData> row = Row<game::MAchievementData>(Manager(), "achievement", id);
        // The text of the installed row is the measure. A fresh record filled from that text must
        // produce it again, which fails if a field is read under another key or in another form
        // than it is written.
        std::string first = Json(row->ToDict());
        Ref<game::MAchievementData> copy = objrt::New<game::MAchievementData>();
        copy->FromDict(Info(first.c_str()));
        EXPECT_EQ(Json(copy->ToDict()), first) << id;
    }
    // A type past the enumeration is kept as read.
    EXPECT_EQ(static_cast<int32_t>(Row<game::MAchievementData>(Manager(), "achievement", 3)->get_Type()), 43);

    // A negative number in an unsigned column is refused, not wrapped to 4294967295. The last case
    // shows that the same rule holds for the id inside a reward entry. Each case gets a new
    // record, so one failed fill cannot affect the next.
    for (const char* json : {R"({"ub": -1})", R"({"tvx": -1})", R"({"tvy": -2})", R"({"li": -1})",
                             R"({"unit": {"1": {"i": -1, "q": 1}}})"})
    {
        Ref<game::MAchievementData> row = objrt::New<game::MAchievementData>();
        EXPECT_TRUE(Raises<System::OverflowException>([&] { row->FromDict(Info(json)); })) << json;
    }
    // A reward entry that is no dictionary is a request of zeros; an absent map
    // keeps the one already read.
    Ref<game::MAchievementData> row = objrt::New<game::MAchievementData>();
    row->FromDict(Info(R"({"unit": {"7": 5}})"));
    EXPECT_EQ(Json(row->ToDict()->get_Item(String::NewUtf8("unit"))), R"({"7":{"i":0,"q":0}})");
    row->FromDict(Info("{}"));
    EXPECT_TRUE(row->unit);

    // The write-only aliases set the id and the quantity.
    Ref<game::MItemRequest> request = objrt::New<game::MItemRequest>();
    const struct
    {
        void (game::MItemRequest::*setId)(uint32_t);
        void (game::MItemRequest::*setQuantity)(int32_t);
    } aliases[] = {{&game::MItemRequest::set_uid, &game::MItemRequest::set_uq},
                   {&game::MItemRequest::set_mid, &game::MItemRequest::set_mq},
                   {&game::MItemRequest::set_emid, &game::MItemRequest::set_emq}};
    // The id rises with each pair, giving 11 and 22, then 12 and 24, then 13 and 26. All pairs
    // write to one request, so an alias that set nothing would leave the values of the pair before
    // it and fail the check.
    uint32_t id = 10;
    for (const auto& alias : aliases)
    {
        ((*request).*alias.setId)(++id);
        ((*request).*alias.setQuantity)(static_cast<int32_t>(id) * 2);
        EXPECT_EQ(request->get_ID(), id);
        EXPECT_EQ(request->get_Quantity(), static_cast<int32_t>(id) * 2);
    }
}

TEST_F(VillageRecordsTest, VipRanksAndSummonPools)
{
    Ref<game::MVIPData> rank = Row<game::MVIPData>(Manager(), "vip_info", 2);
    EXPECT_EQ(rank->get_RequiredDiamond(), 10);
    EXPECT_EQ(rank->get_ShardConversionLimit(), 26);
    // The fields hold 10 to 26 in a row, one number each, so two columns exchanged in reading or
    // in the text would show up here.
    EXPECT_EQ(objrt::ToUtf8(rank->ToString()),
              "[MVIPData: RequiredDiamond=10, BonusDiamond=11, BonusDropRate=12, EnhanceCost=13, EvolveCost=14, "
              "FreeMorvaPass=15, RefillStamina=16, RefillArenaEnergy=17, EliteDungeonReset=18, "
              "RefillColossuemEnergy=19, FrontierWarReset=20, UnlockVIPSummon=21, IncreaseChanceOfShopPeddler=22, "
              "IncreaseChanceOfBlackMarket=23, DailyTaskRewardBonus=24, GoldConversionLimit=25, "
              "ShardConversionLimit=26]");
    // A rank of only an id: seventeen zeros, all written back.
    Ref<game::MVIPData> sparse = Row<game::MVIPData>(Manager(), "vip_info", 5);
    EXPECT_EQ(Json(sparse->ToDict()), R"({"_id":5,"rd":0,"bd":0,"bdr":0,"enc":0,"evc":0,"wp":0,"st":0,"ae":0,)"
                                      R"("edr":0,"ce":0,"fr":0,"uvs":0,"sp":0,"bmp":0,"trb":0,"gcl":0,"scl":0})");
    EXPECT_EQ(objrt::ToUtf8(sparse->getTableName()), "");

    Ref<game::MVIPGachaPoolTable> pools =
        Manager()->GetMetaTable(String::NewUtf8("gacha_vip_pool")).Cast<game::MVIPGachaPoolTable>();
    // Pool 5 holds 5, 7, 5, 9 in table order, pool 9 between them.
    EXPECT_EQ(Values(pools->GetItemsFromPool(5)), (std::vector<int32_t>{5, 7, 9}));
    // The row of pool 9 lies between rows of pool 5, so the whole table has to be searched;
    // stopping at the first row of another pool would lose items. For pool 5 the repeated item 5
    // is listed once, at its first place.
    EXPECT_EQ(Values(pools->GetItemsFromPool(9)), (std::vector<int32_t>{11}));
    EXPECT_EQ(Values(pools->GetItemsFromPool(0)), (std::vector<int32_t>{13}));
    // A pool without rows gives an empty list, not null, so callers can loop over the result. That
    // differs from a table without data, which raises at the end of this test.
    EXPECT_EQ(pools->GetItemsFromPool(4)->get_Count(), 0);
    Ref<game::MVIPGachaFull> week = Row<game::MVIPGachaFull>(Manager(), "gacha_vip_full", 2);
    // The weekly feature id of a day's row is itself a pool number: row 2 holds 5, so this is the
    // same list as for pool 5 above.
    EXPECT_EQ(Values(pools->GetItemsFromPool(week->get_WeeklyFeatureID())), (std::vector<int32_t>{5, 7, 9}));
    EXPECT_EQ(objrt::ToUtf8(week->ToString()),
              "[MVIPGachaFull: WeekID=1, Day=2, WeeklyFeatureID=5, DailyFeatureID=9, GachaPoolID=5]");
    EXPECT_EQ(objrt::ToUtf8(Row<game::MVIPGachaPool>(Manager(), "gacha_vip_pool", 2)->ToString()),
              "[MVIPGachaPool: GachaPoolID=5, ItemID=7, ItemType=1, ItemRate=20, ItemQuantity=1]");
    // A table never filled is an error.
    Ref<game::MVIPGachaPoolTable> empty = objrt::New<game::MVIPGachaPoolTable>();
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { empty->GetItemsFromPool(5); }));
}

TEST_F(VillageRecordsTest, BuildingLevelsSortAndResourceRowsConvertTheirMaterial)
{
    auto rows = Manager()->GetMetaTable<UlviBase::MetaTable<game::MCraftingBuildingData>>("buildings_data")->data;
    objrt::RootedVector<Ref<game::MCraftingBuildingData>> forge;
    for (auto entry : *rows)
        if (entry.value->get_building_id() == 1)
            forge.push_back(entry.value);
    // The comparer returns a negative, zero or positive number, while std::sort wants to know
    // whether a comes before b, hence the test for less than 0. Equal rows must compare as 0, or
    // the ordering would be invalid for std::sort.
    std::sort(forge.begin(), forge.end(), [](const auto& a, const auto& b) {
        return game::MCraftingBuildingData::CompareBuildings(a, b) < 0;
    });
    std::vector<int32_t> levels;
    for (const auto& row : forge)
        levels.push_back(row->get_level());
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 3}));
    // After the sort, index i holds level i + 1, so this compares level 2 with level 1. The result
    // is a sign and not a difference: levels 1 and 3 below give -1, not -2.
    EXPECT_EQ(game::MCraftingBuildingData::CompareBuildings(forge[1], forge[0]), 1);
    EXPECT_EQ(game::MCraftingBuildingData::CompareBuildings(forge[0], forge[2]), -1);
    EXPECT_EQ(game::MCraftingBuildingData::CompareBuildings(forge[1], forge[1]), 0);
    EXPECT_EQ(forge[2]->get_PlayerLevelRequired(), 12);

    Ref<game::MResourceBuildingsData> mine = Row<game::MResourceBuildingsData>(Manager(), "resource_buildings_data", 12);
    EXPECT_EQ(mine->get_material_id(), 1204u);
    EXPECT_EQ(game::MResourceBuildingsData::CompareBuildings(
                  mine, Row<game::MResourceBuildingsData>(Manager(), "resource_buildings_data", 11)),
              1);
    // The JSON text of 1204 is the same for a signed and an unsigned number, so the class of the
    // boxed value is checked to make sure "mi" stays unsigned.
    EXPECT_EQ(mine->ToDict()->get_Item(String::NewUtf8("mi"))->klass(), objrt::ClassOf<uint32_t>());
    Ref<game::MResourceBuildingsData> sparse =
        Row<game::MResourceBuildingsData>(Manager(), "resource_buildings_data", 21);
    EXPECT_FALSE(sparse->get_desc_levelup());
    // Columns missing from the row are written back too: numbers as 0 and the text "dl" as null.
    // The plain building records below differ, since they leave out what they do not have.
    EXPECT_EQ(Json(sparse->ToDict()),
              R"({"_id":21,"bi":2,"lv":1,"gtl":0,"mid":0,"mxd":0,"mi":0,"p":0,"gap":0,"gmi":0,"gmx":0,"dl":null})");
    Ref<game::MResourceBuildingsData> bad = objrt::New<game::MResourceBuildingsData>();
    EXPECT_TRUE(Raises<System::OverflowException>([&] { bad->FromDict(Info(R"({"bi": 4, "mi": -1})")); }));
    // Columns are read one after another and a failure undoes nothing: "bi" was stored before "mi"
    // raised, so the record is left partly filled.
    EXPECT_EQ(bad->get_building_id(), 4);
    // A building of an id and assets writes back exactly those.
    EXPECT_EQ(Json(Row<game::MCraftingBuilding>(Manager(), "buildings", 1)->ToDict()),
              R"({"_id":1,"_assets":{"model":{"k":"building_forge","i":"2"}}})");
    // Row 2 has no assets, and the "_assets" key is then missing altogether, not written as null
    // or as an empty dictionary.
    EXPECT_EQ(Json(Row<game::MResourceBuilding>(Manager(), "resource_buildings", 2)->ToDict()), R"({"_id":2})");
}

TEST_F(VillageRecordsTest, StoryLinesAndLoadingScreens)
{
    // The key is built from the "dl" number as it stands and the "di" number padded to four
    // digits, so 12 and 1 give "12_0001". The third line has a position of 2, which is kept as
    // read and not turned into left or right.
    const struct
    {
        int64_t id;
        const char* key;
        game::NPCPosition position;
    } lines[] = {{1, "STORYDIALOGUE_STAGE_12_0001", game::NPCPosition::Left},
                 {2, "STORYDIALOGUE_STAGE_12_0002", game::NPCPosition::Right},
                 {3, "STORYDIALOGUE_STAGE_12_0003", static_cast<game::NPCPosition>(2)},
                 {4, "STORYDIALOGUE_STAGE_0_0000", game::NPCPosition::Left}};
    for (const auto& line : lines)
    {
        Ref<game::MStoryTellingData> row = Row<game::MStoryTellingData>(Manager(), "npc_dialog", line.id);
        EXPECT_EQ(objrt::ToUtf8(row->GetMTFKey()), line.key);
        EXPECT_EQ(row->get_Position(), line.position);
    }
    // These cases cover the edges of the padding. 12345 is longer than four digits and is not cut,
    // and the sign of -3 does not count as a digit, giving "-0003". A missing "dl" reads as 0, and
    // "di" accepts 7.0 and "7" as 7.
    const struct
    {
        const char* json;
        const char* key;
    } keys[] = {{R"({"dl": 5, "di": 12345})", "STORYDIALOGUE_STAGE_5_12345"},
                {R"({"di": 7.0})", "STORYDIALOGUE_STAGE_0_0007"},
                {R"({"di": "7"})", "STORYDIALOGUE_STAGE_0_0007"},
                {R"({"dl": 1, "di": -3})", "STORYDIALOGUE_STAGE_1_-0003"}};
    for (const auto& k : keys)
    {
        Ref<game::MStoryTellingData> row = objrt::New<game::MStoryTellingData>();
        row->FromDict(Info(k.json));
        EXPECT_EQ(objrt::ToUtf8(row->GetMTFKey()), k.key) << k.json;
    }
    EXPECT_EQ(Json(Row<game::MStoryTellingData>(Manager(), "npc_dialog", 4)->ToDict()),
              R"({"_id":4,"di":0,"dg":0,"dl":0,"dn":null,"dp":0})");
    Ref<game::MStoryTellingData> line = objrt::New<game::MStoryTellingData>();
    // The kind of exception tells how a column is read. A negative "dl" is a number out of range
    // for an unsigned column, while a fraction in "dg" is a value of the wrong type and is not
    // rounded.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { line->FromDict(Info(R"({"dl": -1})")); }));
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { line->FromDict(Info(R"({"dg": 1.5})")); }));

    Ref<game::MLoadingScreenData> screen = Row<game::MLoadingScreenData>(Manager(), "loading_screen_data", 2);
    EXPECT_EQ(screen->get_LoadingTrigger(), game::LoadingScreenType::MainGame);
    EXPECT_EQ(screen->get_UnitId(), 1002u);
    Ref<UlviBase::Dict> written = screen->ToDict();
    // An unsigned id stays unsigned in the dictionary, and the enumeration is stored as a plain
    // signed integer, so code that unboxes these values must ask for exactly those types.
    EXPECT_EQ(written->get_Item(String::NewUtf8("ui"))->klass(), objrt::ClassOf<uint32_t>());
    EXPECT_EQ(written->get_Item(String::NewUtf8("lt"))->klass(), objrt::ClassOf<int32_t>());
}

TEST_F(VillageRecordsTest, ConversionsRefreshCostsAndBattleRules)
{
    Ref<game::MGoldConvLevelData> level = Row<game::MGoldConvLevelData>(Manager(), "gold_conversion_level", 1);
    // The number of tries is turned into text and looked up as a key of "gd". A count without an
    // entry, such as 4 here, gives 0 and raises nothing.
    EXPECT_EQ(level->getGoldAmountWithTries(2), 150);
    EXPECT_EQ(level->getGoldAmountWithTries(4), 0);
    // "02" is not the text of 2.
    Ref<game::MGoldConvLevelData> padded = Row<game::MGoldConvLevelData>(Manager(), "gold_conversion_level", 2);
    EXPECT_EQ(padded->getGoldAmountWithTries(2), 0);
    EXPECT_EQ(padded->getGoldAmountWithTries(1), 120);
    // The row without "gd" was logged once when the table was installed.
    EXPECT_EQ(Logged("gdDict is null"), 1);
    Ref<game::MGoldConvLevelData> bare = Row<game::MGoldConvLevelData>(Manager(), "gold_conversion_level", 3);
    EXPECT_FALSE(bare->gd);
    // A null map is treated like a map without the entry, so callers need no check of their own.
    EXPECT_EQ(bare->getGoldAmountWithTries(1), 0);
    EXPECT_EQ(Json(bare->ToDict()), R"({"_id":3,"gd":null})");
    // A filled map survives a fill without "gd"; a value that is no 32-bit integer
    // stops the copy with the entries before it kept.
    level->FromDict(Info(R"({"_id": 1})"));
    EXPECT_EQ(level->getGoldAmountWithTries(3), 200);
    // The count runs from the installation of the tables: one message came from row 3, and the
    // fill just above, which had no "gd" either, adds the second although the old map was kept.
    EXPECT_EQ(Logged("gdDict is null"), 2);
    // Each list puts a good entry before a bad one: a fraction, a text, 4294967296, which is one
    // more than 32 bits can hold, and null. Nothing is converted here, so even the too large
    // number is a wrong type and not an overflow.
    for (const char* json : {R"({"gd": {"1": 5, "2": 2.5}})", R"({"gd": {"1": 5, "2": "7"}})",
                             R"({"gd": {"1": 5, "2": 4294967296}})", R"({"gd": {"1": 5, "2": null}})"})
    {
        Ref<game::MGoldConvLevelData> row = objrt::New<game::MGoldConvLevelData>();
        EXPECT_TRUE(Raises<System::InvalidCastException>([&] { row->FromDict(Info(json)); })) << json;
        EXPECT_EQ(Json(row->gd), R"({"1":5})") << json;
    }
    EXPECT_EQ(Row<game::MGoldConvDrawData>(Manager(), "gold_conversion_draw", 2)->get_GemNeeded(), 20);

    Ref<game::MGemConversionData> offer = objrt::New<game::MGemConversionData>();
    offer->FromDict(Info(R"({"gm": 10, "co": 5000, "cv": -1})"));
    // Unlike the achievement columns, "cv" takes a negative number by its bits: -1 has all 32 bits
    // set, which reads as 4294967295 when unsigned, and it is written back in that form.
    EXPECT_EQ(offer->get_MaxNumberOfConversionForTheDay(), 4294967295u);
    EXPECT_EQ(offer->get_Gold(), 5000u);
    EXPECT_EQ(Json(offer->ToDict()), R"({"_id":0,"gm":10,"co":5000,"sh":0,"cv":4294967295})");
    // "gm" wants a number and does not parse text, so "10" is refused even though it spells a
    // valid one.
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { offer->FromDict(Info(R"({"gm": "10"})")); }));

    // One record class for both refresh tables, with one table name.
    Ref<game::MRefreshCostData> elite = Row<game::MRefreshCostData>(Manager(), "elite_refresh_cost", 2);
    Ref<game::MRefreshCostData> arena = Row<game::MRefreshCostData>(Manager(), "arena_refresh_cost", 2);
    EXPECT_EQ(elite->get_GemNeeded(), 20);
    EXPECT_EQ(arena->get_GemNeeded(), 15);
    // As the names are equal, getTableName cannot tell which of the two tables a record came from;
    // code that needs to know must remember the name it used for the look-up.
    EXPECT_EQ(objrt::ToUtf8(arena->getTableName()), objrt::ToUtf8(elite->getTableName()));
    EXPECT_EQ(Json(Row<game::MRefreshCostData>(Manager(), "arena_refresh_cost", 3)->ToDict()), R"({"_id":3,"rc":0})");

    Ref<game::MBattlePlacementBonus> bonus =
        Row<game::MBattlePlacementBonus>(Manager(), "battle_placement_bonus", 1);
    // The three bonuses are exact in binary, so comparing floats for equality is sound here; a
    // value such as 1.1 would need a float literal of the same rounding.
    EXPECT_EQ(bonus->get_Attack(), 1.25f);
    EXPECT_EQ(bonus->get_Defence(), 1.0f);
    EXPECT_EQ(bonus->get_Recovery(), 1.5f);
    Ref<game::MBattleConfig> config = objrt::New<game::MBattleConfig>();
    config->FromDict(Info(R"({"cr": 5})"));
    // An integer in the source is accepted for a float column, and a missing column such as the
    // minimum damage reads as 0.
    EXPECT_EQ(config->get_CriticalRate(), 5.0f);
    EXPECT_EQ(config->get_MinDamage(), 0.0f);
    // Text in a float column is parsed, so "high" fails as a badly formed number and not as a
    // wrong type.
    EXPECT_TRUE(Raises<System::FormatException>([&] { config->FromDict(Info(R"({"dic": "high"})")); }));
    Ref<game::MAttackType> attack = objrt::New<game::MAttackType>();
    attack->FromDict(Info(R"({"_id": 2, "_nm": "Slash"})"));
    EXPECT_EQ(Json(attack->ToDict()), R"({"_id":2,"_nm":"Slash","_desc":null})");
}

TEST_F(VillageRecordsTest, AgeBracketsAndSyncLists)
{
    Ref<game::MIAPAgeLimit> limit = objrt::New<game::MIAPAgeLimit>();
    limit->FromDict(Info(R"({"_id": 1, "country": "JP", "currency": "JPY"})"));
    // Without "age_list" the map stays null, and its key is left out of the dictionary. A missing
    // currency, in contrast, is written as null further down.
    EXPECT_FALSE(limit->get_SpendingLimit());
    EXPECT_FALSE(limit->ToDict()->ContainsKey(String::NewUtf8("age_list")));
    // The brackets differ on purpose: "teen" is complete, "child" is no dictionary and becomes a
    // bracket of zeros, and "adult" lacks "ae", which reads as 0, and gives its maximum as text,
    // which is parsed to 2500.5.
    limit->FromDict(Info(
        R"({"_id": 1, "country": "JP", "age_list": {"teen": {"as": 13, "ae": 17, "max": 5000}, "child": 7, "adult": {"as": 20, "max": "2500.5"}}})"));
    Ref<game::SpendingLimits> brackets = limit->get_SpendingLimit();
    Ref<game::MIAPSpendingLimit> teen = brackets->get_Item(String::NewUtf8("teen"));
    EXPECT_EQ(teen->get_AgeStart(), 13);
    EXPECT_EQ(teen->get_AgeEnd(), 17);
    EXPECT_EQ(teen->get_MaxSpending(), 5000.0f);
    EXPECT_EQ(Json(brackets->get_Item(String::NewUtf8("child"))->ToDict()), R"({"as":0,"ae":0,"max":0.0})");
    EXPECT_EQ(brackets->get_Item(String::NewUtf8("adult"))->get_MaxSpending(), 2500.5f);
    EXPECT_EQ(Json(limit->ToDict()),
              R"({"_id":1,"country":"JP","currency":null,"age_list":{"teen":{"as":13,"ae":17,"max":5000.0},)"
              R"("child":{"as":0,"ae":0,"max":0.0},"adult":{"as":20,"ae":0,"max":2500.5}}})");
    // A fill without "age_list" keeps the brackets.
    limit->FromDict(Info(R"({"_id": 1})"));
    // The reference taken before the fill is compared with the one held now, so the record must
    // still hold that map and not a newly built one.
    EXPECT_EQ(limit->get_SpendingLimit(), brackets);
    EXPECT_TRUE(Raises<System::FormatException>(
        [&] { limit->FromDict(Info(R"({"age_list": {"x": {"max": "lots"}}})")); }));

    Ref<game::MSyncData> sync = objrt::New<game::MSyncData>();
    sync->FromDict(Info(R"({"v": 3, "d": {"0": {"i": 10, "q": 2, "t": 1}, "1": {"i": 11, "q": 5, "t": 4}}})"));
    EXPECT_EQ(sync->get_Version(), 3u);
    ASSERT_EQ(sync->get_SyncObjects()->get_Count(), 2);
    // Type 1 is gold and type 4 is a unit, and the list keeps the order of the entries in "d".
    EXPECT_EQ(sync->get_SyncObjects()->get_Item(0)->get_ObjectType(), game::SyncObjectType::Gold);
    EXPECT_EQ(sync->get_SyncObjects()->get_Item(1)->get_ObjectType(), game::SyncObjectType::Unit);
    EXPECT_EQ(sync->get_SyncObjects()->get_Item(1)->get_Quantity(), 5);
    EXPECT_EQ(Json(sync->ToDict()), R"({"v":3,"d":{"0":{"i":10,"q":2,"t":1},"1":{"i":11,"q":5,"t":4}}})");
    // Names "7" and "9" are read in order and written back by position; an entry
    // that is no dictionary reads as zeros.
    sync->FromDict(Info(R"({"d": {"7": {"i": 1, "q": 1, "t": 6}, "9": 3}})"));
    // This fill has no "v", so the version falls from 3 back to 0 and is not kept. The new entries
    // replace the two read before: the result has two entries and not four.
    EXPECT_EQ(Json(sync->ToDict()), R"({"v":0,"d":{"0":{"i":1,"q":1,"t":6},"1":{"i":0,"q":0,"t":0}}})");
    sync->FromDict(Info(R"({"d": {}})"));
    // An empty "d" gives an empty list, which is written as an empty dictionary. The fresh record
    // below has no list at all, and its "d" is left out.
    EXPECT_EQ(Json(sync->ToDict()), R"({"v":0,"d":{}})");
    Ref<game::MSyncData> fresh = objrt::New<game::MSyncData>();
    EXPECT_EQ(Json(fresh->ToDict()), R"({"v":0})");
    // The rule against converting reaches into the entries: a quantity of 4294967296 does not fit
    // 32 bits and 1.5 is a fraction, and both are refused as the wrong type.
    for (const char* json : {R"({"d": {"0": {"q": 4294967296}}})", R"({"d": {"0": {"q": 1.5}}})"})
        EXPECT_TRUE(Raises<System::InvalidCastException>([&] { fresh->FromDict(Info(json)); })) << json;
}

// A reward or bracket map read anew replaces the record's map before its first
// element is read: an element that does not convert leaves the ones before it in
// the new map, not the old map.
class RewardMapReplaceTest : public VillageRecordsTest
{
};

TEST_F(RewardMapReplaceTest, AFailingElementLeavesTheNewMapWithTheElementsBeforeIt)
{
    // The first fill gives the record a map with the entry "1". The second offers "2", which
    // converts, and then "3", whose id of -1 does not, so the three possible outcomes can be told
    // apart: old map kept, new map kept in part, or both mixed.
    Ref<game::MAchievementData> achievement = objrt::New<game::MAchievementData>();
    achievement->FromDict(Info(R"({"_id": 1, "item": {"1": {"i": 5, "q": 1}}})"));
    ASSERT_TRUE(achievement->item->ContainsKey(String::NewUtf8("1")));
    // The base exception type is enough here, because this test is about the state left behind and
    // not about the kind of failure.
    EXPECT_TRUE(Raises<System::Exception>([&] {
        achievement->FromDict(Info(R"({"_id": 1, "item": {"2": {"i": 7, "q": 2}, "3": {"i": -1}}})"));
    }));
    // The ASSERT forms end the test at once, so a missing map or entry is reported as a failed
    // check before the following lines use it.
    ASSERT_TRUE(achievement->item);
    EXPECT_FALSE(achievement->item->ContainsKey(String::NewUtf8("1")));
    ASSERT_TRUE(achievement->item->ContainsKey(String::NewUtf8("2")));
    EXPECT_EQ(achievement->item->get_Item(String::NewUtf8("2"))->get_ID(), 7u);
    // The entry "3" is not in the map even as zeros: an element is added after it has been read,
    // so the count stays at 1.
    EXPECT_EQ(achievement->item->get_Count(), 1);

    // The same holds for the age brackets: "teen" belongs to the old map and is gone, "child" was
    // read before the failure and stays, and "adult" fails on a maximum that is no number.
    Ref<game::MIAPAgeLimit> limit = objrt::New<game::MIAPAgeLimit>();
    limit->FromDict(Info(R"({"_id": 1, "age_list": {"teen": {"as": 13}}})"));
    EXPECT_TRUE(Raises<System::Exception>([&] {
        limit->FromDict(Info(R"({"_id": 1, "age_list": {"child": {"as": 6}, "adult": {"max": "lots"}}})"));
    }));
    // The map must be fetched after the failed fill; a reference taken before it would still point
    // to the old map with "teen".
    Ref<game::SpendingLimits> brackets = limit->get_SpendingLimit();
    ASSERT_TRUE(brackets);
    EXPECT_FALSE(brackets->ContainsKey(String::NewUtf8("teen")));
    ASSERT_TRUE(brackets->ContainsKey(String::NewUtf8("child")));
    EXPECT_EQ(brackets->get_Item(String::NewUtf8("child"))->get_AgeStart(), 6);
}
}
