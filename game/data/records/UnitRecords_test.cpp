// Unit records: display units from asset names, "uc" texts, frame rates, the
// level cap over "unit_xp_data", skill look-ups, the battle base data of a
// playable unit (kept until rebuilt), and the assets each unit record needs with
// their versions for the device's asset set.
#include "api/services/PlayerPrefs.h"
#include "game/base/Wire.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Besides the unit tables, the fixture installs the skill, master skill and AI tables, because
// building a playable unit's base data follows ids into them.
class UnitRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"unit_stats", "unit_data", "unit_xp_data", "unit_skill_data", "unit_master_skills", "monster_ai",
                 "monster_ai_group", "monster_data"});
    }
    void TearDown() override
    {
        // The stored choice and the key derived from it outlive a single test. Both are cleared
        // here, so the next test doesn't inherit this one's asset set.
        VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        RecordFixture::TearDown();
    }
    // Stores the device's asset-set choice and has the device key derived again.
    static void ChooseAssetSet(const char* choice)
    {
        VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8(choice));
        // The reset has to follow the write: the device key is kept once derived, and without the
        // reset the new choice would go unnoticed.
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    }
    Ref<game::MUnit> Unit(int64_t id) { return Row<game::MUnit>(Manager(), "unit_stats", id); }
    Ref<game::MPlayerUnitData> Player(int64_t id) { return Row<game::MPlayerUnitData>(Manager(), "unit_data", id); }
};

std::string Text(const Ref<String>& text)
{
    // Keeps a null text apart from an empty one, which would otherwise look alike in a failed
    // comparison.
    return text ? objrt::ToUtf8(text) : "<null>";
}

// "kind:name=version" per entry, in order; "<null>" for no map.
std::string Resources(const Ref<UlviBase::MBaseObject>& record)
{
    Ref<UlviBase::ResourceVersions> kinds = record->GetResourceListAndVersions();
    // No map and an empty map are different results: the first gives "<null>", the second an empty
    // string.
    if (!kinds)
        return "<null>";
    std::string out;
    for (auto kind : *kinds)
        for (auto asset : *kind.value)
            out += (out.empty() ? "" : " ") + objrt::ToUtf8(kind.key) + ":" + objrt::ToUtf8(asset.key) + "=" +
                   std::to_string(asset.value);
    return out;
}

TEST_F(UnitRecordsTest, UnitStatsReadTheirTextsFlagsAndSkills)
{
    Ref<game::MUnit> full = Unit(1);
    // The number is what follows the first letter of the asset name, so "a215" gives 215. Unit 3
    // is named just "a" and unit 2 has no asset; both fall back to 110.
    EXPECT_EQ(full->get_DisplayUnit(), 215u);
    EXPECT_EQ(Unit(3)->get_DisplayUnit(), 110u);
    EXPECT_EQ(Unit(2)->get_DisplayUnit(), 110u);
    EXPECT_EQ(Text(full->uc->get_Item(String::NewUtf8("x"))), "3");
    EXPECT_EQ(Text(full->uc->get_Item(String::NewUtf8("y"))), "t");
    // The key is present here, and its value reads as an empty text rather than null.
    EXPECT_EQ(Text(Unit(3)->uc->get_Item(String::NewUtf8("n"))), "");
    EXPECT_FALSE(Unit(2)->uc);
    // The values are written back as strings, so the 3 appears in quotes.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(full->ToDict()->get_Item(String::NewUtf8("uc")))),
              R"({"x":"3","y":"t"})");

    EXPECT_EQ(Values(full->GetAttackFrameRates()), (std::vector<int32_t>{12, 15, 20}));
    EXPECT_EQ(Values(Unit(3)->GetAttackFrameRates()), (std::vector<int32_t>{7}));
    EXPECT_TRUE(Values(Unit(2)->GetAttackFrameRates()).empty());
    Ref<game::MUnit> bad = objrt::New<game::MUnit>();
    // The empty piece between the two separators is not skipped, so the whole read fails. A unit
    // without the text, like unit 2, gets an empty list instead.
    bad->FromDict(Info(R"({"afr": "10;;10"})"));
    EXPECT_TRUE(Raises<System::FormatException>([&] { bad->GetAttackFrameRates(); }));

    EXPECT_TRUE(full->get_DisableSquad());
    EXPECT_TRUE(full->IsHero());
    EXPECT_FALSE(Unit(3)->get_DisableSquad());
    EXPECT_FALSE(Unit(3)->IsHero());
    EXPECT_NE(full->get_MinAttack(), full->get_MaxAttack());

    // Compares identity: the skill getter hands out the table's own record, not a copy.
    EXPECT_EQ(full->GetActiveSkill(), Row<game::MUnitMasterSkill>(Manager(), "unit_master_skills", 1));
    EXPECT_EQ(full->GetPassiveSkill2()->get_ID(), 2u);
    EXPECT_FALSE(full->GetPassiveSkill3());
    // Ids below 1 never reach the manager, even without a loader.
    UlviBase::GameLoader::set_Instance(nullptr);
    EXPECT_FALSE(full->GetPassiveSkill4());
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { full->GetActiveSkill(); }));

    Ref<game::MUnit> digits = objrt::New<game::MUnit>();
    // The text after the first letter is "bc", which is no number. Unlike a name with nothing
    // after the letter, this raises instead of falling back.
    digits->FromDict(Info(R"({"_assets": {"du": {"k": "abc"}}})"));
    EXPECT_TRUE(Raises<System::FormatException>([&] { digits->get_DisplayUnit(); }));
}

// The level cap reads the experience table's ids on every call.
class UnitLevelCapTest : public UnitRecordsTest
{
};

TEST_F(UnitLevelCapTest, AnIdChangedInPlaceMovesTheCap)
{
    Ref<game::MPlayerUnitData> unit = Player(3901);
    EXPECT_EQ(unit->get_MaxLevel(), 80);
    // The manager hands out tables by their general type. The cast reaches the typed record map,
    // which the test then edits directly.
    Ref<UlviBase::MetaTable<game::MUnitExp>> table =
        Manager()->GetMetaTable(String::NewUtf8("unit_xp_data")).Cast<UlviBase::MetaTable<game::MUnitExp>>();
    ASSERT_TRUE(table && table->data);
    Ref<game::MUnitExp> top = table->data->get_Item(String::NewUtf8("80"));
    // One record is taken out and put back under another key, so the map object and its size are
    // the same as before. A cap remembered by those two alone would still say 80.
    table->data->Remove(String::NewUtf8("80"));
    table->data->Add(String::NewUtf8("95"), top);
    // The record went back unchanged, so 95 can only come from the key.
    EXPECT_EQ(unit->get_MaxLevel(), 95);
}

TEST_F(UnitRecordsTest, PlayableUnitsReadShardsLevelsAndDisplayUnits)
{
    Ref<game::MPlayerUnitData> unit = Player(3901);
    EXPECT_EQ(unit->get_DisplayUnit(), 215u);
    EXPECT_EQ(Player(3902)->get_DisplayUnit(), 110u);
    EXPECT_EQ(unit->get_ShardLocation(), 12);
    EXPECT_EQ(Player(3903)->get_ShardLocation(), 0);
    EXPECT_EQ(Player(3902)->get_ShardLocation(), 0);
    EXPECT_EQ(Player(3903)->get_MoveSpeed(), 1.5f);
    EXPECT_EQ(Text(unit->get_ResistSlow()), "0;0");
    EXPECT_EQ(Text(unit->get_ResistCripple()), "0;0");

    // Ids 1 to 80 in shuffled order.
    EXPECT_EQ(unit->get_MaxLevel(), 80);
    // Filling the table a second time with the same data must leave the cap at 80: it is the
    // highest id, not a count that could add up.
    Manager()->PopulateTable(String::NewUtf8("unit_xp_data"), game_test::MasterDataFixture("unit_xp_data"));
    EXPECT_EQ(unit->get_MaxLevel(), 80);
    Ref<game::GameMetaManager> empty = objrt::New<game::GameMetaManager>();
    // The unit came from the first manager, but the cap is looked up in whichever manager the
    // loader holds at the time of the call.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(empty);
    EXPECT_EQ(unit->get_MaxLevel(), 0);
    // A table that was filled with no records gives 0, the same as one that was never filled.
    empty->PopulateTable(String::NewUtf8("unit_xp_data"), Info(R"({"data": {}, "key": "1"})")->info);
    EXPECT_EQ(unit->get_MaxLevel(), 0);
}

TEST_F(UnitRecordsTest, BaseDataIsBuiltOnceAndKeptUntilRebuilt)
{
    Ref<game::MPlayerUnitData> unit = Player(3901);
    Ref<game::PlayerBaseData> base = unit->get_baseData();
    ASSERT_TRUE(base);
    EXPECT_EQ(unit->get_baseData(), base);
    // One line after two reads shows that the build ran once. The count grows with each build,
    // which the end of this test relies on.
    EXPECT_EQ(Logged("passive skill 2 data is null"), 1);
    EXPECT_EQ(Logged("trigger skill data is null"), 0);

    Ref<game::UnitBaseData> stats = base->get_unitBaseData();
    EXPECT_EQ(stats->get_elementType(), game::ELEMENT_TYPE::FIRE);
    EXPECT_EQ(stats->get_attackType(), game::Attack_Type::Melee);
    // The same number as the display unit, again taken from the asset name "a215".
    EXPECT_EQ(stats->get_assetID(), 215);
    EXPECT_EQ(stats->HP->get_initialValue(), 500.0f);
    EXPECT_EQ(stats->HP->get_growth(), 0.0f);
    EXPECT_EQ(stats->MP->get_initialValue(), 100.0f);
    EXPECT_EQ(stats->REC->get_initialValue(), 40.0f);
    EXPECT_EQ(stats->HitAccuracy->get_initialValue(), 12.0f);
    EXPECT_EQ(stats->HitAccuracy->get_growth(), 0.5f);
    EXPECT_EQ(stats->CriticalDmg->get_initialValue(), 150.0f);
    ASSERT_EQ(stats->DebuffResists->get_Count(), game::UnitBaseData::kDebuffCount);
    // A stat is a pair of a starting value and a growth. The first resistance has 20 and 0.5,
    // while entry 10 is present with a value of 0, so callers can index the list without a null
    // test.
    EXPECT_EQ(stats->DebuffResists->get_Item(0)->get_initialValue(), 20.0f);
    EXPECT_EQ(stats->DebuffResists->get_Item(0)->get_growth(), 0.5f);
    EXPECT_EQ(stats->DebuffResists->get_Item(10)->get_initialValue(), 0.0f);
    EXPECT_EQ(stats->Speed->get_initialValue(), 2.0f);

    Ref<game::PlayerSpecData> spec = base->get_playerSpecData();
    EXPECT_EQ(spec->get_classType(), game::CLASS_TYPE::FIGHTER);
    EXPECT_EQ(spec->get_triggeredSkillData()->get_id(), 10);
    EXPECT_EQ(spec->get_triggeredSkillData()->get_level(), 0);
    EXPECT_EQ(spec->get_passiveBuffData()->get_id(), 13);
    // The missing second passive skill keeps its place as a null entry, and it is the one named in
    // the log line above. The count of 2 therefore doesn't promise two skills.
    ASSERT_EQ(spec->get_passiveSkillDataList()->get_Count(), 2);
    EXPECT_EQ(spec->get_passiveSkillDataList()->get_Item(0)->get_id(), 11);
    EXPECT_FALSE(spec->get_passiveSkillDataList()->get_Item(1));
    // The skill's definition is the one its record keeps.
    EXPECT_EQ(spec->get_triggeredSkillData()->get_baseData(),
              Row<game::MUnitSkillData>(Manager(), "unit_skill_data", 10)->get_baseData());
    // AI group 1: rules 1 and 2, in order.
    ASSERT_TRUE(spec->get_AIDataList());
    ASSERT_EQ(spec->get_AIDataList()->get_Count(), 2);
    // Rule 1 brings two conditions. Rule 2 has none and still gets a list, an empty one.
    EXPECT_EQ(spec->get_AIDataList()->get_Item(0)->get_castSkillNo(), 2);
    EXPECT_EQ(spec->get_AIDataList()->get_Item(0)->get_conditionList()->get_Count(), 2);
    EXPECT_EQ(spec->get_AIDataList()->get_Item(1)->get_conditionList()->get_Count(), 0);

    // A refill keeps the built data; a rebuild replaces it.
    unit->FromDict(Info(R"({"_id": 3901, "hp": 900, "ha": "1;2"})"));
    EXPECT_EQ(unit->get_baseData(), base);
    unit->buildPlayerBaseData();
    Ref<game::PlayerBaseData> rebuilt = unit->get_baseData();
    EXPECT_NE(rebuilt, base);
    EXPECT_EQ(rebuilt->get_unitBaseData()->HP->get_initialValue(), 900.0f);
    // The asset number is still 215 although the refill held no asset data.
    EXPECT_EQ(rebuilt->get_unitBaseData()->get_assetID(), 215);
    // The trigger skill existed in the first build and is gone in the second, so its line appears
    // for the first time. Passive skill 2 was missing both times, which makes two.
    EXPECT_EQ(Logged("trigger skill data is null"), 1);
    EXPECT_EQ(Logged("passive skill 2 data is null"), 2);
}
}

TEST_F(UnitRecordsTest, ResourceListsNameEachAssetWithItsVersionForTheDeviceAssetSet)
{
    Ref<game::MMobUnitData> slime = Row<game::MMobUnitData>(Manager(), "monster_data", 503);
    ChooseAssetSet("hd");
    EXPECT_EQ(Resources(Unit(1)), "du:a215=3");
    // An asset without a version is still listed, with version 0. Unit 2 names no asset and gives
    // an empty map, not null.
    EXPECT_EQ(Resources(Unit(3)), "du:a=0");
    EXPECT_EQ(Resources(Unit(2)), "");
    // The kinds come in the order ad, td, od. This set has no version for o215, so it reads 0;
    // under "sd" below it is t215 that has none.
    EXPECT_EQ(Resources(Player(3901)), "ad:a215=2 td:t215=1 od:o215=0");
    EXPECT_EQ(Resources(Player(3902)), "");
    // The common unit record lists the model and the icon only; an empty name is no asset.
    EXPECT_EQ(Resources(slime), "ad:a520=7");

    ChooseAssetSet("sd");
    EXPECT_EQ(Resources(Unit(1)), "du:a215=4");
    EXPECT_EQ(Resources(Player(3901)), "ad:a215=6 td:t215=0 od:o215=5");
    // The key is kept until it is reset.
    VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8("hd"));
    // The stored choice is "hd" again, yet the version is still the 4 of "sd" until the reset on
    // the next line, after which it is 3.
    EXPECT_EQ(Resources(Unit(1)), "du:a215=4");
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    EXPECT_EQ(Resources(Unit(1)), "du:a215=3");

    Ref<game::MPlayerUnitData> portrait = objrt::New<game::MPlayerUnitData>();
    // These assets carry their version as a text under "i", and "1" and "2" are read as the
    // numbers 1 and 2.
    portrait->FromDict(Info(R"({"_assets": {"ad": {"k": "a7", "i": "1"}, "od": {"k": "o7", "i": "2"}}})"));
    EXPECT_EQ(Resources(portrait), "ad:a7=1 od:o7=2");
    Ref<game::MUnit> word = objrt::New<game::MUnit>();
    // A version that is present but not a number raises an error. It is not treated like a missing
    // version, which would give 0.
    word->FromDict(Info(R"({"_assets": {"du": {"k": "a7", "i": "new"}}})"));
    EXPECT_TRUE(Raises<System::FormatException>([&] { word->GetResourceListAndVersions(); }));

    // Each unit record stands alone, in a new list on every call.
    for (Ref<UlviBase::MBaseObject> record :
         {Ref<UlviBase::MBaseObject>(Unit(1)), Ref<UlviBase::MBaseObject>(Player(3901)),
          Ref<UlviBase::MBaseObject>(slime)})
    {
        // The first list is held while the second is asked for, so the inequality below compares
        // two lists that exist at the same time.
        Ref<UlviBase::MetaObjectList> all = record->GetAllMetaObjects();
        ASSERT_TRUE(all);
        EXPECT_EQ(Values(all), (objrt::RootedVector<Ref<UlviBase::MBaseObject>>{record}));
        EXPECT_NE(record->GetAllMetaObjects(), all);
    }
}
