// Quest-level and parent-zone records: converted ids, bonus draws, assets, loot
// rows, the records a download of a level or a zone covers, and a zone's quests
// and next zone.
#include "api/bindings/ApiBindings.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "game/base/Wire.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecordTestSupport.h"

#include <utility>

namespace
{
using namespace record_test;
using game::SpecialBonusType;
using objrt::Ref;
using System::String;

// A record as its table and id.
using Key = std::pair<std::string, int64_t>;

// Gives each test the same small world: six installed tables plus two group tables written out
// here, so the group ids and units the expectations depend on can be read in one place.
class QuestZoneRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install(
            {"level_stats", "parent_zone", "master_loot_list", "items_main_group", "evo_material_list", "unit_stats"});
        // Boss group 9 names unit 2, no monster, and a monster "unit_stats" lacks;
        // normal group 1 names units 2 and 1, group 2 unit 3.
        Manager()->PopulateTable(
            String::NewUtf8("boss_group"),
            Info(R"({"data": {"1": {"_id": 1, "gi": 9, "mob_id": 2}, "2": {"_id": 2, "gi": 9, "mob_id": 0},
                                          "3": {"_id": 3, "gi": 9, "mob_id": 77}}, "key": "1"})")
                ->info);
        // Rows are matched by "gi", not by their own id: rows 1 and 2 both belong to group 1. Unit
        // 2 stands before unit 1 on purpose to show in the results whether table order or id order
        // is followed.
        Manager()->PopulateTable(
            String::NewUtf8("mob_group"),
            Info(R"({"data": {"1": {"_id": 1, "gi": 1, "mob_id": 2}, "2": {"_id": 2, "gi": 1, "mob_id": 1},
                                          "3": {"_id": 3, "gi": 2, "mob_id": 3}}, "key": "1"})")
                ->info);
    }
    void TearDown() override
    {
        // The preference and the device key derived from it are shared state that would outlast
        // the test, so both are cleared before the base fixture is taken down.
        VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        RecordFixture::TearDown();
    }
    Ref<game::MLevelStats> Level(int64_t id) { return Row<game::MLevelStats>(Manager(), "level_stats", id); }
    Ref<game::MParentZone> Zone(int64_t id) { return Row<game::MParentZone>(Manager(), "parent_zone", id); }
};

// The table name is part of the key because ids repeat between tables: level 1 and unit 1 are
// different records. The list order is kept, so comparing keys also checks the order.
template <class T> std::vector<Key> Keys(const Ref<System::Collections::Generic::List<Ref<T>>>& list)
{
    std::vector<Key> keys;
    for (const Ref<T>& record : Values(list))
        keys.emplace_back(objrt::ToUtf8(record->getTableName()), record->get_ID());
    return keys;
}

TEST_F(QuestZoneRecordsTest, LevelFieldsConvertAndWriteBack)
{
    // The unlock id may arrive as a number or as numeric text, and a row without it reads as 0.
    struct Case
    {
        const char* json;
        uint32_t ulocid;
    } cases[] = {{R"({"ulocid": 0})", 0}, {R"({"ulocid": 12})", 12}, {R"({"ulocid": "12"})", 12}, {"{}", 0}};
    for (const Case& c : cases)
    {
        Ref<game::MLevelStats> level = objrt::New<game::MLevelStats>();
        level->FromDict(Info(c.json));
        EXPECT_EQ(level->get_UnlockLocationId(), c.ulocid) << c.json;
        // None of the cases gives a parent zone, so the field must stay at 0.
        EXPECT_EQ(level->get_ParentZoneId(), 0u);
        Ref<UlviBase::Dict> dict = level->ToDict();
        // The written type follows the declared field, not the source: the text "12" and a missing
        // key are both boxed as unsigned integers.
        EXPECT_EQ(dict->get_Item(String::NewUtf8("ulocid"))->klass(), objrt::ClassOf<uint32_t>()) << c.json;
        EXPECT_EQ(dict->get_Item(String::NewUtf8("pzid"))->klass(), objrt::ClassOf<uint32_t>());
    }
    EXPECT_TRUE(
        Raises<System::OverflowException>([] { objrt::New<game::MLevelStats>()->FromDict(Info(R"({"pzid": -1})")); }));

    Ref<game::MLevelStats> first = Level(1);
    // The two flags come from different columns, and levels 1 and 2 have them the opposite way
    // round, so a mix-up of "fb" and "fwbo" would fail here.
    EXPECT_TRUE(first->get_FixedMobs());
    EXPECT_FALSE(first->get_FinalWaveBossOnly());
    EXPECT_TRUE(Level(2)->get_FinalWaveBossOnly());
    EXPECT_FALSE(Level(2)->get_FixedMobs());
    EXPECT_EQ(objrt::ToUtf8(first->get_MobLevelDifficulty()), "easy");
    // A text column the row does not fill reads as null.
    EXPECT_FALSE(Level(5)->get_BossLevelDifficulty());
    // The effect can be asked for by name although the download list below leaves it out.
    EXPECT_EQ(objrt::ToUtf8(first->get_BackgroundEffect()), "effect_rain");
    EXPECT_EQ(objrt::ToUtf8(first->get_BossBattleBackgroundMusic()), "bgm_boss");
    // An asset kind the level does not have gives a null name, not an error.
    EXPECT_FALSE(Level(3)->get_BackgroundTerrainNormal());

    // The preference is set first and the device key reset afterwards, so that the key is worked
    // out again from the new setting.
    VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8("sd"));
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    // Boss terrain first; the background effect never.
    EXPECT_EQ(
        objrt::ToUtf8(UlviBase::Json::Serialize(first->GetResourceListAndVersions())),
        R"({"btb":{"terrain_field_boss":0},"btn":{"terrain_field":2},"nbb":{"bgm_field":0},"bbb":{"bgm_boss":0}})");
    // An empty name is no asset.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Level(2)->GetResourceListAndVersions())),
              R"({"btn":{"terrain_field":0}})");
}

TEST_F(QuestZoneRecordsTest, SpecialBonusFollowsTheSelectorAndTheGenerator)
{
    // No row is loaded: the draw depends on "dlv" alone, which is set directly.
    Ref<game::MLevelStats> level = objrt::New<game::MLevelStats>();
    struct Case
    {
        int32_t dlv;
        SpecialBonusType bonus;
    } fixed[] = {{0, SpecialBonusType::SpecialBonusNone},        {5, SpecialBonusType::SpecialBonusNone},
                 {-1, SpecialBonusType::SpecialBonusNone},       {2, SpecialBonusType::SpecialBonus_X2_DROP_RATE},
                 {3, SpecialBonusType::SpecialBonus_X2_STAMINA}, {4, SpecialBonusType::SpecialBonus_X3_DROP_RATE}};
    // The generator is seeded so that the number drawn after the six fixed cases can be compared
    // with the first number after the same seed. Had one of the cases drawn, the two would come
    // from different places in the sequence.
    ReseedScriptRandomForTests(7);
    for (const Case& c : fixed)
    {
        level->dlv = c.dlv;
        EXPECT_EQ(level->GetSpecialBonusType(), c.bonus) << c.dlv;
    }
    // The fixed selectors draw nothing.
    int32_t next = VantaEngine::Random::Range(0, 1000000);
    // Starting again from the same seed gives the number that comes first when nothing has been
    // drawn before it.
    ReseedScriptRandomForTests(7);
    EXPECT_EQ(VantaEngine::Random::Range(0, 1000000), next);

    // "dlv" 1: a draw of 1 to 100, then, at 25 or less only, a draw of 1 to 4.
    level->dlv = 1;
    // Enough runs for the share checks at the end: about 3000 without a bonus and about 250 of
    // each doubled one.
    constexpr int kRuns = 4000;
    std::vector<SpecialBonusType> drawn;
    ReseedScriptRandomForTests(99);
    // All results are collected before the seed is set again. Drawing the expected values in the
    // same loop would take numbers from the one shared generator and upset both sequences.
    for (int i = 0; i < kRuns; ++i)
        drawn.push_back(level->GetSpecialBonusType());
    ReseedScriptRandomForTests(99);
    // One counter per enumerator, indexed by its value from 0 to 5.
    int counts[6] = {};
    for (int i = 0; i < kRuns; ++i)
    {
        SpecialBonusType expected = SpecialBonusType::SpecialBonusNone;
        // Replays the method's draws with the same bounds in the same order. The second draw has
        // to stay conditional: one number too many would shift all the runs that follow.
        if (VantaEngine::Random::Range(1, 101) <= 25)
            expected = static_cast<SpecialBonusType>(VantaEngine::Random::Range(1, 5));
        // Stops at the first mismatch, since after it the two sequences may be out of step and
        // further failures would say nothing.
        ASSERT_EQ(drawn[i], expected) << i;
        ++counts[static_cast<int>(drawn[i])];
    }
    // 4000 * 0.75 = 3000, with 160 allowed either way.
    EXPECT_NEAR(counts[0], kRuns * 0.75, kRuns * 0.04);
    // A quarter of a quarter of the runs is 4000 * 0.0625 = 250 for each bonus, with 80 allowed
    // either way.
    for (int bonus = 1; bonus <= 4; ++bonus)
        EXPECT_NEAR(counts[bonus], kRuns * 0.0625, kRuns * 0.02) << bonus;
    // The tripled drop rate is out of reach for this selector, because the second draw ends at 4.
    EXPECT_EQ(counts[5], 0);
}

TEST_F(QuestZoneRecordsTest, LevelLootAndDownloadRecords)
{
    // The ids are those of the loot rows, not the loot id they share.
    EXPECT_EQ(Ids(Level(1)->GetLootItems()), (std::vector<int64_t>{2}));
    // No loot id: none, even though its groups exist.
    EXPECT_FALSE(Level(2)->GetLootItems());
    // The answer is null, not a list with the level alone, so a caller has to test it before
    // iterating.
    EXPECT_FALSE(Level(2)->GetAllMetaObjects());

    // Unit 2 is both the boss and a normal monster: once. Monster 0 and the
    // monster "unit_stats" lacks add nothing.
    EXPECT_EQ(Keys(Level(1)->GetAllMetaObjects()), (std::vector<Key>{{"level_stats", 1},
                                                                     {"master_loot_list", 2},
                                                                     {"evo_material_list", 1003},
                                                                     {"unit_stats", 2},
                                                                     {"unit_stats", 1}}));
    // Boss group 9 gives unit 2 and normal group 2 gives unit 3, so nothing is repeated here. The
    // item group follows directly after the loot row that names it and before the units.
    EXPECT_EQ(Keys(Level(3)->GetAllMetaObjects()), (std::vector<Key>{{"level_stats", 3},
                                                                     {"master_loot_list", 1},
                                                                     {"items_main_group", 101},
                                                                     {"unit_stats", 2},
                                                                     {"unit_stats", 3}}));
    // Loot rows but no matching group: the level and its loot records only.
    EXPECT_EQ(Keys(Level(4)->GetAllMetaObjects()), (std::vector<Key>{{"level_stats", 4}, {"master_loot_list", 3}}));
    // A negative group id matches none.
    Ref<game::MLevelStats> negative = objrt::New<game::MLevelStats>();
    // Loot id 3 leads to one row that brings no further record, as level 4 shows above, so two
    // records are expected: the level and that row. A unit in the result would mean a negative
    // group id had matched.
    negative->FromDict(Info(R"({"_id": 9, "loi": 3, "fbgi": -1, "nmgi": -7})"));
    EXPECT_EQ(Values(negative->GetAllMetaObjects()).size(), 2u);

    // Without the loot table, or without a manager: none.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(objrt::New<game::GameMetaManager>());
    // A fresh manager has no filled loot table, and below there is no manager at all. Both end as
    // null in GetLootItems, which makes GetAllMetaObjects null as well.
    EXPECT_FALSE(Level(1)->GetLootItems());
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
    EXPECT_FALSE(Level(1)->GetAllMetaObjects());
}

TEST_F(QuestZoneRecordsTest, ZoneFieldsAndAssets)
{
    // Zone 1 is a normal zone that names elite dungeon 7; zone 2 is itself an elite one and names
    // none.
    Ref<game::MParentZone> plains = Zone(1);
    EXPECT_EQ(objrt::ToUtf8(plains->get_Name()), "Plains");
    EXPECT_EQ(plains->get_Dungeon(), game::zone::DungeonType::Normal);
    EXPECT_EQ(Zone(2)->get_Dungeon(), game::zone::DungeonType::Elite);
    EXPECT_TRUE(plains->get_EliteDungeonAvailable());
    EXPECT_FALSE(Zone(2)->get_EliteDungeonAvailable());
    EXPECT_EQ(plains->get_EliteDungeonID(), 7u);
    EXPECT_FALSE(Zone(4)->get_Name());

    Ref<game::MParentZone> far = objrt::New<game::MParentZone>();
    // Two values at the edges: a dungeon kind of 9 is kept as it is, without a check, and
    // 4000000000 is above the signed 32-bit limit of 2147483647, so the id has to be held
    // unsigned.
    far->FromDict(Info(R"({"ie": 9, "epi": "4000000000"})"));
    EXPECT_EQ(static_cast<int32_t>(far->get_Dungeon()), 9);
    EXPECT_EQ(far->get_EliteDungeonID(), 4000000000u);
    EXPECT_EQ(far->ToDict()->get_Item(String::NewUtf8("epi"))->klass(), objrt::ClassOf<uint32_t>());
    // Comes last for this record, since a FromDict that raises may leave it partly overwritten.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { far->FromDict(Info(R"({"epi": -1})")); }));

    // The high-definition setting this time, again followed by the reset that makes it count.
    VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8("hd"));
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(plains->GetResourceListAndVersions())),
              R"({"bgm":{"bgm_plains":3},"dp":{"map_plains":1}})");
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Zone(2)->GetResourceListAndVersions())),
              R"({"bgm":{"bgm_cave":1}})");
}

TEST_F(QuestZoneRecordsTest, ZoneQuestsInTableOrder)
{
    Ref<game::MParentZone> plains = Zone(1);
    // A limit of 0 or below means no limit, and a positive one keeps the levels up to and
    // including it: 2 gives quests 1 and 2. GetQuestsForLevel takes its argument literally, so 0
    // and -1 match nothing in this zone.
    struct Case
    {
        int32_t zoneLevel;
        std::vector<int64_t> quests;
        std::vector<int64_t> forLevel;
    } cases[] = {{0, {1, 2, 3}, {}}, {-1, {1, 2, 3}, {}}, {2, {1, 2}, {2}}, {3, {1, 2, 3}, {3}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Ids(plains->GetQuests(c.zoneLevel)), c.quests) << c.zoneLevel;
        EXPECT_EQ(Ids(plains->GetQuestsForLevel(c.zoneLevel)), c.forLevel) << c.zoneLevel;
    }
    // Level number 0 is at most any limit and matches exactly 0.
    EXPECT_EQ(Ids(Zone(2)->GetQuests(3)), (std::vector<int64_t>{4}));
    EXPECT_EQ(Ids(Zone(2)->GetQuestsForLevel(0)), (std::vector<int64_t>{4}));
    // The first quest in table order stands for the zone.
    EXPECT_EQ(plains->GetOneQuest()->get_ID(), 1u);
    // A zone without quest levels: empty lists, no first quest.
    EXPECT_TRUE(Zone(4)->GetQuests(0));
    // An empty list here means the level table was read and had no match; without a filled table
    // the same call gives null, as checked at the end of this test.
    EXPECT_TRUE(Values(Zone(4)->GetQuestsForLevel(1)).empty());
    EXPECT_FALSE(Zone(4)->GetOneQuest());

    // Level 2 unlocks zone 3's level before level 3 unlocks zone 2's.
    EXPECT_EQ(plains->GetNextZoneId(), 3u);
    // An unlocked id the table lacks, or a level of the same zone: 0.
    EXPECT_EQ(Zone(2)->GetNextZoneId(), 0u);
    EXPECT_EQ(Zone(3)->GetNextZoneId(), 0u);

    // Without a filled level table: no quests, no next zone, the zone alone.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(objrt::New<game::GameMetaManager>());
    // The zone was fetched before the manager was exchanged and stays usable through its
    // reference, but its methods ask for the manager anew and find no level table.
    EXPECT_FALSE(plains->GetQuests(0));
    EXPECT_FALSE(plains->GetQuestsForLevel(1));
    EXPECT_FALSE(plains->GetOneQuest());
    EXPECT_EQ(plains->GetNextZoneId(), 0u);
    // Unlike a level without loot, a zone never answers null here: it still lists itself.
    EXPECT_EQ(Keys(plains->GetAllMetaObjects()), (std::vector<Key>{{"parent_zone", 1}}));
}

TEST_F(QuestZoneRecordsTest, ZoneDownloadRecordsHoldEachOnce)
{
    // Level 2 has no loot and adds nothing; unit 2 comes once across levels 1 and 3.
    EXPECT_EQ(Keys(Zone(1)->GetAllMetaObjects()), (std::vector<Key>{{"parent_zone", 1},
                                                                    {"level_stats", 1},
                                                                    {"master_loot_list", 2},
                                                                    {"evo_material_list", 1003},
                                                                    {"unit_stats", 2},
                                                                    {"unit_stats", 1},
                                                                    {"level_stats", 3},
                                                                    {"master_loot_list", 1},
                                                                    {"items_main_group", 101},
                                                                    {"unit_stats", 3}}));
    // Level 4 has loot but no matching group, so no unit appears.
    EXPECT_EQ(Keys(Zone(2)->GetAllMetaObjects()),
              (std::vector<Key>{{"parent_zone", 2}, {"level_stats", 4}, {"master_loot_list", 3}}));
    // Quest levels that all lack loot: the zone alone.
    EXPECT_EQ(Keys(Zone(3)->GetAllMetaObjects()), (std::vector<Key>{{"parent_zone", 3}}));
}
} // namespace
