// The dictionary form of the unit, skill, class, level, monster, AI, group, item,
// evolution-material, loot, dungeon, quest-level, zone, equipment, recipe,
// evolution and promotion, combo, player-level, reward, game-variable, achievement,
// VIP, building, battle-rule, story, conversion, refresh-cost, purchase-limit,
// bundle-part and sync records:
// what an empty row reads as, the keys each writes and their order, a
// JSON round trip of every fixture table, and the conversions of the values that
// are converted rather than read strictly.
#include "game/base/Json.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BattleRuleRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/SyncRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
using record_test::Info;
using record_test::Raises;

// Keys come back in the dictionary's own enumeration order and are not sorted. The key-order test
// compares them position by position, so sorting them here would hide a record that writes its
// keys in the wrong order.
std::vector<std::string> DictKeys(const Ref<Dict>& dict)
{
    std::vector<std::string> keys;
    for (auto entry : *dict)
        keys.push_back(objrt::ToUtf8(entry.key));
    return keys;
}

// Splits at whitespace, with a run of blanks counting as one separator, so no empty word comes
// out: "_id hp atk" gives three words. That is why the expected keys can be adjacent string
// literals joined across lines, as long as a blank stays at each join.
std::vector<std::string> Split(const std::string& words)
{
    std::vector<std::string> out;
    std::istringstream in(words);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// An empty value: null, a number that is 0, or an empty map.
bool IsEmptyValue(const Ref<System::Object>& value)
{
    // Null has to be accepted before the comparison below, as its JSON text is not among the
    // accepted ones.
    if (!value)
        return true;
    // Comparing the JSON text avoids asking for the boxed type, so a signed, unsigned or floating
    // zero passes alike. The check is narrow: an empty string, an empty list or false is not
    // counted as empty, and a record that wrote one for an absent key would fail the test.
    std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(value));
    return json == "0" || json == "0.0" || json == "{}";
}

// GoogleTest builds a new fixture object for each test, so no captured messages carry over from
// one test to the next. The capture is a member and therefore already exists when SetUp runs and
// still exists during TearDown.
class RecordShapesTest : public game_test::GameFixture
{
protected:
    vanta::test::LogCapture m_Log;
};

// Fills a fresh record of the class from the dictionary and writes it back.
using Fill = std::function<Ref<Dict>(Ref<DictionaryExtended>)>;
// Hides the record type behind one function signature, so that classes with nothing but their
// conversions in common can stand in a single table and go through the same loop. T needs a
// FromDict that takes the extended dictionary and a ToDict whose result converts to a Dict
// reference.
template <class T> Fill FillWith()
{
    // The lambda captures nothing and makes its record on each call, so what it writes depends on
    // the given dictionary and the class's own starting values, not on an earlier call.
    return [](Ref<DictionaryExtended> info) {
        Ref<T> record = objrt::New<T>();
        record->FromDict(info);
        return record->ToDict();
    };
}

// One row per record class. A key that is added, dropped or moved in a class's ToDict needs the
// same change in its row here. Some classes, such as MSkillData with "b i", write no "_id" even
// though the input holds one, so the id must not be assumed for a new row.
TEST_F(RecordShapesTest, OnlyAnIdReadsAsZerosAndNullsAndWritesTheKeysInOrder)
{
    const struct
    {
        // Used only to label failures, since the fill function does not tell which class it was
        // made for.
        const char* name;
        Fill fill;
        // The keys written for an empty row, which can be fewer than those of a filled one.
        // MUnitLevel lists "_id slc" here, yet with its maps filled it writes "mod_xps" and
        // "mod_cost" between the two, as the conversion test below shows.
        const char* keys;
    } classes[] = {
        {"MUnit", FillWith<game::MUnit>(),
         "_id ne ue ct ml em rt c at afr hm hmx hg am amx ag dm dmx dg rm rmx rg pas1 pas2 pas3 pas4 ls ac smc uc "
         "cuc ds us"},
        {"MUnitData", FillWith<game::MUnitData>(), "_id"},
        {"MPlayerUnitData", FillWith<game::MPlayerUnitData>(),
         "_id _nm rn dl el br ct ge re em hp at df dx rc ha dg cc cd pr wr nr sr ir cr or kr dr rr tt ms ts s1 s2 pb "
         "ss sa sl ad lr"},
        {"MUnitExp", FillWith<game::MUnitExp>(), "_id exp"},
        {"MUnitLevel", FillWith<game::MUnitLevel>(), "_id slc"},
        {"MSpecialUnit", FillWith<game::MSpecialUnit>(), "_id mt mx gv"},
        {"MUnitGrowth", FillWith<game::MUnitGrowth>(), "_id _nm"},
        {"MUnitClass", FillWith<game::MUnitClass>(), "_id _nm rn hg ag dg rg xg"},
        {"MClassType", FillWith<game::MClassType>(), "_id hp atk def rec"},
        {"MElementMods", FillWith<game::MElementMods>(), "_id _nm hp atk def rec"},
        {"MFusionStats", FillWith<game::MFusionStats>(), "_id hpf atkf deff recf"},
        {"MUnitSkillData", FillWith<game::MUnitSkillData>(),
         "_id _nm rnm p1tp p1v p2tp p2v p3tp p3v p4tp p4v p1 p2 p3 p4 mp"},
        {"MUnitMasterSkill", FillWith<game::MUnitMasterSkill>(), "_id _desc sk1 sk2 sk3 sk4 sk5"},
        {"MSkillData", FillWith<game::MSkillData>(), "b i"},
        {"MSkillSubGroup", FillWith<game::MSkillSubGroup>(),
         "_id tti afi sti ap dfc rec cr hp mp skc tr ot ld cat cac catr rat rac ratr"},
        {"MMobAI", FillWith<game::MMobAI>(), "_id ri mp mc mv cd cs oc"},
        {"MAIGroup", FillWith<game::MAIGroup>(), "_id li"},
        {"MMobSpecialSkill", FillWith<game::MMobSpecialSkill>(), "dbo msi noc tsd"},
        {"MMobSpecialComparison", FillWith<game::MMobSpecialComparison>(),
         "_id sec sbd ar c aid mah md ns sp nor rh st dt"},
        {"MMobUnitData", FillWith<game::MMobUnitData>(),
         "_id _nm rn el br hp at df dx ha dg cc cd pr wr nr sr ir cr or kr dr rr tt ms s1 s2 s3 s4 s5 pb ai ad"},
        {"MMobGroup", FillWith<game::MMobGroup>(), "_id mob_id gi rate mdd prw prl prp dui ico elm"},
        {"MBossGroup", FillWith<game::MBossGroup>(), "_id mob_id gi rate mdd prw prl prp dui ico elm"},
        {"MDungeonBattleGroup", FillWith<game::MDungeonBattleGroup>(), "_id gi mq ch rl"},
        {"MDungeonMobGroup", FillWith<game::MDungeonMobGroup>(), "_id gi mp mt mi"},
        {"MItemMainGroup", FillWith<game::MItemMainGroup>(), "_id _desc gt r sp equipments isc iec"},
        {"MItemMaterial", FillWith<game::MItemMaterial>(), "_id _nm rn t r sc sp"},
        {"MEvolutionMaterial", FillWith<game::MEvolutionMaterial>(), "_id sl emt"},
        {"MEvolutionMaterialElementMapping", FillWith<game::MEvolutionMaterialElementMapping>(), "_id"},
        {"MEvolutionMaterialRequirement", FillWith<game::MEvolutionMaterialRequirement>(), "_id element_levels"},
        {"MMasterLoot", FillWith<game::MMasterLoot>(), "_id li mi emi mc bc rt sd mis mxs"},
        {"MItemLoot", FillWith<game::MItemLoot>(), "_id ri t li qr ch mt"},
        {"MDungeonData", FillWith<game::MDungeonData>(), "_id dt rn nd rl ch no st bn mr lr tl pe ue gg sp"},
        {"MLevelStats", FillWith<game::MLevelStats>(),
         "_id ulocid pzid lvid nid exp money cs mbc mbbl nmgi mld fbgi bld dlv sbsg sbs loi ebd fwbo fb bdr sn"},
        {"MParentZone", FillWith<game::MParentZone>(), "_id _nm ie epi zf zp"},
        {"MItemEquipment", FillWith<game::MItemEquipment>(),
         "_id _nm rn t r sc sp hp at df dx rc ha dg cc cd pr wr nr sr ir cr or kr dr rr ct ar pn ws sn se iy cn sw ss bd bn "
         "ce re"},
        {"RewardItem", FillWith<game::RewardItem>(), "rt rw q"},
        {"MItemRecipe", FillWith<game::MItemRecipe>(), "_id ii ig"},
        {"MMaterialRequestData", FillWith<game::MMaterialRequestData>(), "i v"},
        {"MRecipe", FillWith<game::MRecipe>(), "_id it iq rbl g ct"},
        {"MMaterialRequest", FillWith<game::MMaterialRequest>(), "mi rv"},
        {"MUnitEvo", FillWith<game::MUnitEvo>(), "_id sh gl sm"},
        {"MUnitPromoGrowth", FillWith<game::MUnitPromoGrowth>(), "_id gm gl"},
        {"MUnitPromoMaterial", FillWith<game::MUnitPromoMaterial>(), "_id _nm rk s2 q2 s3 q3 s4 q4 s5 q5 s6 q6"},
        {"MUnitPromoEvoMaterial", FillWith<game::MUnitPromoEvoMaterial>(), "_id es fe eh wr ar dk lt qy"},
        {"MComboData", FillWith<game::MComboData>(), "_id atk def rec dex ce1 ce2 ce3 bsi esi esl cd fxe dm pl"},
        {"MComboDamange", FillWith<game::MComboDamange>(), "_id na xa cl sm dsm clc"},
        {"MPlayerExp", FillWith<game::MPlayerExp>(), "_id xr xp st si"},
        {"MPlayerLevel", FillWith<game::MPlayerLevel>(), "_id xp st ar cs fl"},
        {"MLevelReward", FillWith<game::MLevelReward>(), "_id coins dia un1 un2 un3 lt"},
        {"MDailyLoginReward", FillWith<game::MDailyLoginReward>(), "_id rt rai rq vb"},
        {"MCustomVariable", FillWith<game::MCustomVariable>(), "_id v"},
        {"MGlobal", FillWith<game::MGlobal>(), "_id"},
        {"MAchievementData", FillWith<game::MAchievementData>(),
         "_id ct ub tp rl tvx tvy xp bc si sq cn dm li ld iid gid aid"},
        {"MItemRequest", FillWith<game::MItemRequest>(), "i q"},
        {"MVIPData", FillWith<game::MVIPData>(), "_id rd bd bdr enc evc wp st ae edr ce fr uvs sp bmp trb gcl scl"},
        {"MVIPGachaFull", FillWith<game::MVIPGachaFull>(), "_id wi di wf df pi"},
        {"MVIPGachaPool", FillWith<game::MVIPGachaPool>(), "_id pi ii it ir iq"},
        {"MCraftingBuilding", FillWith<game::MCraftingBuilding>(), "_id"},
        {"MResourceBuilding", FillWith<game::MResourceBuilding>(), "_id"},
        {"MCraftingBuildingData", FillWith<game::MCraftingBuildingData>(), "_id bi l g rl"},
        {"MResourceBuildingsData", FillWith<game::MResourceBuildingsData>(), "_id bi lv gtl mid mxd mi p gap gmi gmx dl"},
        {"MBattlePlacementBonus", FillWith<game::MBattlePlacementBonus>(), "_id atk def rec"},
        {"MBattleConfig", FillWith<game::MBattleConfig>(), "_id mdgm arpr cr dic haphg uaphg"},
        {"MAttackType", FillWith<game::MAttackType>(), "_id _nm _desc"},
        {"MBattleHiddenBonus", FillWith<game::MBattleHiddenBonus>(), "_id _nm atk def rec hp"},
        {"MLoadingScreenData", FillWith<game::MLoadingScreenData>(), "_id lp lt ui"},
        {"MStoryTellingData", FillWith<game::MStoryTellingData>(), "_id di dg dl dn dp"},
        {"MGoldConvLevelData", FillWith<game::MGoldConvLevelData>(), "_id gd"},
        {"MGoldConvDrawData", FillWith<game::MGoldConvDrawData>(), "_id gm"},
        {"MGemConversionData", FillWith<game::MGemConversionData>(), "_id gm co sh cv"},
        {"MRefreshCostData", FillWith<game::MRefreshCostData>(), "_id rc"},
        {"MIAPAgeLimit", FillWith<game::MIAPAgeLimit>(), "_id country currency"},
        {"MIAPSpendingLimit", FillWith<game::MIAPSpendingLimit>(), "as ae max"},
        {"MBundleDetail", FillWith<game::MBundleDetail>(), "sd ed gm sp cn mi mq ei eq ui uq"},
        {"MShopEventBundleItemInfo", FillWith<game::MShopEventBundleItemInfo>(), "id qty"},
        {"MShopEventBundleTriggerInfo", FillWith<game::MShopEventBundleTriggerInfo>(), "dur tt tv"},
        {"MShopEventBundleCoinInfo", FillWith<game::MShopEventBundleCoinInfo>(), "g ac"},
        {"MSyncObject", FillWith<game::MSyncObject>(), "i q t"},
        {"MSyncData", FillWith<game::MSyncData>(), "v"},
    };
    for (const auto& c : classes)
    {
        // The id is 0 and not some other number because the loop below demands an empty value
        // under each written key, "_id" included. All other fields are absent from the input and
        // so show what the class makes of a missing key.
        Ref<Dict> written = c.fill(Info(R"({"_id": 0})"));
        // Vector equality covers length and position, so a missing, extra or swapped key fails.
        EXPECT_EQ(DictKeys(written), Split(c.keys)) << c.name;
        // EXPECT lets the loop go on after a mismatch, so one run names each offending key as
        // class.key.
        for (auto entry : *written)
            EXPECT_TRUE(IsEmptyValue(entry.value)) << c.name << "." << objrt::ToUtf8(entry.key);
    }
}

// Each table's fixture, written out, read into a fresh manager and written again,
// gives the same JSON; every row keeps the keys of its class.
TEST_F(RecordShapesTest, EveryFixtureTableSurvivesAJsonRoundTrip)
{
    // Each name is used twice, to pick the fixture and to pick the table the manager fills, so an
    // entry needs both under the same spelling.
    const char* tables[] = {"unit_stats",       "unit_data",        "unit_xp_data",          "unit_xp",
                            "special_unit_xp",  "class_type_data",  "class_type",            "unit_skill_data",
                            "unit_master_skills", "skill_sub_group", "monster_ai",            "monster_ai_group",
                            "mob_special_comparison", "monster_data", "mob_group",            "boss_group",
                            "dungeon_battle_group", "mob_group_data", "items_main_group", "items_data",
                            "evo_material_list", "evo_material_element_mapping", "evo_material_requirements",
                            "master_loot_list", "loot_data", "dungeon_stats", "level_stats", "parent_zone",
                            "equipment_data", "recipe_list_data", "recipe_list", "evolution_data",
                            "promotion_growth", "promotion_materials", "promotion_evo_materials", "combo_data",
                            "combo_mix_damage", "combo_pure_damage", "player_xp_data", "player_xp", "level_rewards",
                            "daily_login_thirty_day", "game_variables", "dlc_global_assets", "achievement",
                            "vip_info", "gacha_vip_full", "gacha_vip_pool", "buildings", "buildings_data",
                            "resource_buildings", "resource_buildings_data", "npc_dialog", "loading_screen_data",
                            "gold_conversion_level", "gold_conversion_draw", "elite_refresh_cost",
                            "arena_refresh_cost", "battle_placement_bonus"};
    for (const char* table : tables)
    {
        Ref<String> name = String::NewUtf8(table);
        // Both managers are made anew for each table, so a failure can't come from rows that an
        // earlier table left behind.
        Ref<game::GameMetaManager> first = objrt::New<game::GameMetaManager>();
        first->PopulateTable(name, game_test::MasterDataFixture(table));
        // The reference is the first manager's own output, not the fixture's text. Values
        // normalised by the first reading, such as the text "150" becoming the number 150,
        // therefore don't count as differences; what is checked is that a written form reads back
        // to itself.
        Ref<String> json = UlviBase::Json::Serialize(first->GetMetaTable(name)->ToDict());
        Ref<game::GameMetaManager> second = objrt::New<game::GameMetaManager>();
        // The second manager is filled from the JSON text alone, so a value must survive being
        // turned into text and parsed again, not just being handed over as a boxed object.
        second->PopulateTable(name, UlviBase::Json::Deserialize(json).As<Dict>());
        EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(second->GetMetaTable(name)->ToDict())), objrt::ToUtf8(json))
            << table;
    }
}

TEST_F(RecordShapesTest, ConvertedValuesRoundHalfToEvenAndRefuseWhatDoesNotFit)
{
    // The two halves are chosen together: 2.5 goes down to 2 and 3.5 goes up to 4, both to the
    // even neighbour. Rounding halves up would give 3 for the first, and truncating would give 3
    // for the second. The empty row shows that a missing key reads as 0 and does not throw.
    const struct
    {
        const char* json;
        uint32_t ne;
    } taken[] = {{R"({"ne": 2.5})", 2}, {R"({"ne": 3.5})", 4}, {R"({"ne": "12"})", 12}, {R"({"ne": 7})", 7}, {"{}", 0}};
    for (const auto& c : taken)
    {
        // A new unit per case keeps the 7 of one case from being mistaken for the result of the
        // next, where the key is missing.
        Ref<game::MUnit> unit = objrt::New<game::MUnit>();
        unit->FromDict(Info(c.json));
        EXPECT_EQ(unit->get_NextEvolve(), c.ne) << c.json;
    }
    // The values just outside the unsigned 32-bit range, 0 to 4294967295. Wrapping would turn them
    // into 4294967295 and 0, both plausible ids, so the conversion must throw instead.
    for (const char* json : {R"({"ne": -1})", R"({"ne": 4294967296})"})
    {
        Ref<game::MUnit> unit = objrt::New<game::MUnit>();
        EXPECT_TRUE(Raises<System::OverflowException>([&] { unit->FromDict(Info(json)); })) << json;
    }
    Ref<game::MUnit> unit = objrt::New<game::MUnit>();
    // Text that is no number fails as a format error, distinct from the overflow of a number that
    // is too large. The unit's values are not looked at after this, so a partly filled record does
    // no harm here.
    EXPECT_TRUE(Raises<System::FormatException>([&] { unit->FromDict(Info(R"({"ne": "twelve"})")); }));
    // A strictly read field takes no fraction.
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { unit->FromDict(Info(R"({"ue": 3.0})")); }));

    // "ms" 2 is 2.0, written as a float.
    Ref<game::MPlayerUnitData> player = objrt::New<game::MPlayerUnitData>();
    player->FromDict(Info(R"({"ms": 2})"));
    EXPECT_EQ(player->get_MoveSpeed(), 2.0f);
    // The boxed object is examined, not its JSON, because the text of a whole number need not tell
    // a float from an integer.
    Ref<System::Object> ms = player->ToDict()->get_Item(String::NewUtf8("ms"));
    // ASSERT stops the test on a wrong type, since unboxing as float below makes sense only when
    // the box holds one.
    ASSERT_EQ(ms->klass(), objrt::ClassOf<float>());
    EXPECT_EQ(objrt::Unbox<float>(ms), 2.0f);

    // A cost of 4294967295 is the same 32 bits as -1; numbers in text are numbers.
    Ref<game::MUnitLevel> level = objrt::New<game::MUnitLevel>();
    // Both maps go from level to number, with the levels as text keys. The cost 4294967295 is
    // 0xFFFFFFFF, which read as a signed 32-bit number is -1.
    level->FromDict(Info(R"({"mod_xps": {"1": 100, "2": "150"}, "mod_cost": {"1": 4294967295, "2": "20"}})"));
    EXPECT_EQ(level->GetUnitLevelUpCost(1), -1);
    EXPECT_EQ(level->GetUnitLevelUpCost(2), 20);
    EXPECT_EQ(level->GetXP(2), 150u);
    // A level that is not in the map gives 0 and does not throw.
    EXPECT_EQ(level->GetXP(3), 0u);
    // The cost returns as 4294967295 and not as -1, so the written row can be read again
    // unchanged, while "150" and "20" lose their quotes. The id is written as 0 although the input
    // had none.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(level->ToDict())),
              R"({"_id":0,"mod_xps":{"1":100,"2":150},"mod_cost":{"1":4294967295,"2":20},"slc":0})");
    // Experience has no signed reading: -5 is refused, not stored as its 32-bit pattern.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { level->FromDict(Info(R"({"mod_xps": {"1": -5}})")); }));

    // Fractions dropped toward zero; far out of range the value stays at the bound,
    // NaN-free data never reaches an undefined conversion.
    const struct
    {
        const char* json;
        int32_t base;
        int32_t increment;
    } values[] = {{R"({"b": 2.9, "i": -2.9})", 2, -2},
                  {R"({"b": 1e30, "i": -1e30})", std::numeric_limits<int32_t>::max(),
                   std::numeric_limits<int32_t>::min()},
                  {R"({"b": "4.5", "i": 7})", 4, 7}};
    // This is a different rule from that of "ne": 2.9 becomes 2 here, where rounding would give 3,
    // and -2.9 becomes -2, where rounding down would give -3. Text is parsed first and then cut
    // the same way, so "4.5" gives 4.
    for (const auto& c : values)
    {
        Ref<game::MSkillData> data = objrt::New<game::MSkillData>();
        data->FromDict(Info(c.json));
        EXPECT_EQ(data->get_BaseValue(), c.base) << c.json;
        EXPECT_EQ(data->get_IncreamentValue(), c.increment) << c.json;
    }
    // Called directly because JSON has no way to write NaN. A plain C++ cast of NaN or of an
    // out-of-range double to an integer is undefined behaviour, so the helpers must settle these
    // cases before casting.
    EXPECT_EQ(UlviBase::form::TruncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    // For the unsigned helper the lower bound is 0, so -3.5 gives 0 and neither -3 nor a wrapped
    // large number.
    EXPECT_EQ(UlviBase::form::TruncateToUInt32(-3.5), 0u);
    EXPECT_EQ(UlviBase::form::TruncateToUInt32(1e12), std::numeric_limits<uint32_t>::max());

    // Growth factors: integers and numeric text read as floats, in declaration
    // order; fusion bonuses write "deff" before "recf".
    Ref<game::MUnitClass> unitClass = objrt::New<game::MUnitClass>();
    unitClass->FromDict(Info(R"({"hg": 1, "ag": "1.5"})"));
    // Exact comparison of floats is sound here, as 1 and 1.5 both have an exact binary form.
    EXPECT_EQ(unitClass->get_HpGrowth(), 1.0f);
    EXPECT_EQ(unitClass->get_AtkGrowth(), 1.5f);
    Ref<game::MFusionStats> fusion = objrt::New<game::MFusionStats>();
    // The input names "recf" first on purpose: the output below still has "deff" first, so the
    // order comes from the class and not from the dictionary it was read from. It also differs
    // from the order of the registered fields, where "recf" precedes "deff".
    fusion->FromDict(Info(R"({"recf": 3, "deff": 4})"));
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(fusion->ToDict())),
              R"({"_id":0,"hpf":0,"atkf":0,"deff":4,"recf":3})");
}
}
