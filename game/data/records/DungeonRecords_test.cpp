// Dungeon records: kinds, assets with their versions, and the battle groups,
// distinct monsters and loot rows a dungeon draws from its tables.
#include "api/services/PlayerPrefs.h"
#include "game/base/Wire.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/RecordTestSupport.h"

#include <functional>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

class DungeonRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"dungeon_stats", "loot_data"});
        // Two battle groups of group 5 that both hold monster 7; one of group 6.
        Manager()->PopulateTable(String::NewUtf8("dungeon_battle_group"),
                                 Info(R"({"data": {"1": {"_id": 1, "gi": 5, "rl": 10}, "2": {"_id": 2, "gi": 5, "rl": 11},
                                          "3": {"_id": 3, "gi": 6, "rl": 12}}, "key": "1"})")->info);
        Manager()->PopulateTable(String::NewUtf8("mob_group_data"),
                                 Info(R"({"data": {"1": {"_id": 1, "gi": 10, "mi": 7}, "2": {"_id": 2, "gi": 10, "mi": 0},
                                          "3": {"_id": 3, "gi": 11, "mi": 8}, "4": {"_id": 4, "gi": 11, "mi": 7},
                                          "5": {"_id": 5, "gi": 12, "mi": 9}}, "key": "1"})")->info);
    }
    void TearDown() override
    {
        VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        RecordFixture::TearDown();
    }
    Ref<game::MDungeonData> Dungeon(int64_t id) { return Row<game::MDungeonData>(Manager(), "dungeon_stats", id); }
};

TEST_F(DungeonRecordsTest, KindsWavesAndAssets)
{
    for (int32_t kind = 0; kind <= 7; ++kind)
    {
        Ref<game::MDungeonData> dungeon = objrt::New<game::MDungeonData>();
        dungeon->FromDict(Info(("{\"dt\": " + std::to_string(kind) + "}").c_str()));
        EXPECT_EQ(dungeon->IsElite(), kind == 2) << kind;
        EXPECT_EQ(dungeon->IsNormal(), kind == 1) << kind;
        EXPECT_EQ(static_cast<int32_t>(dungeon->get_DungeonType()), kind);
        EXPECT_EQ(dungeon->get_TotalWave(), 3);
    }
    Ref<game::MDungeonData> cave = Dungeon(1);
    EXPECT_EQ(objrt::ToUtf8(cave->get_BackgroundTerrainNormal()), "terrain_cave");
    EXPECT_EQ(objrt::ToUtf8(cave->get_MapName()), "");
    EXPECT_FALSE(cave->get_BgmBoss());
    EXPECT_FALSE(Dungeon(2)->get_BgmNormal());
    VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8("sd"));
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    // The empty map name is no asset.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(cave->GetResourceListAndVersions())),
              R"({"bt":{"terrain_cave":3},"nb":{"bgm_cave":0}})");
    EXPECT_EQ(Dungeon(2)->GetResourceListAndVersions()->get_Count(), 0);
}

TEST_F(DungeonRecordsTest, BattleGroupsMonstersAndLootComeFromTheirTables)
{
    Ref<game::MDungeonData> cave = Dungeon(1);
    EXPECT_EQ(Ids(cave->GetBattleGroupList()), (std::vector<int64_t>{1, 2}));
    // Monster 7 once, from the first battle group; monster id 0 never.
    EXPECT_EQ(Ids(cave->GetMobList()), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(Ids(Dungeon(3)->GetMobList()), (std::vector<int64_t>{5}));
    EXPECT_TRUE(Values(Dungeon(2)->GetBattleGroupList()).empty());
    EXPECT_EQ(Ids(cave->GetLootList()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(Ids(cave->GetTicketLootList()), (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(Ids(Dungeon(3)->GetTicketLootList()), Ids(Dungeon(3)->GetLootList()));

    // No manager: empty lists.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
    EXPECT_TRUE(Values(cave->GetMobList()).empty());
    EXPECT_TRUE(Values(cave->GetLootList()).empty());
    // A manager whose tables were never filled: empty lists too.
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(objrt::New<game::GameMetaManager>());
    EXPECT_TRUE(Values(cave->GetBattleGroupList()).empty());
    EXPECT_TRUE(Values(cave->GetTicketLootList()).empty());
}

// The lists are kept between calls: a caller's changes to its list stay its own, and
// a table filled again, a row added to it or a new group id of the record is followed.
TEST_F(DungeonRecordsTest, KeptListsFollowTheirTablesAndTheRecord)
{
    Ref<game::MDungeonData> cave = Dungeon(1);
    Ref<game::MDungeonData::BattleGroups> mine = cave->GetBattleGroupList();
    mine->Clear();
    cave->GetMobList()->Clear();
    EXPECT_EQ(Ids(cave->GetBattleGroupList()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(Ids(cave->GetMobList()), (std::vector<int64_t>{1, 3}));

    Manager()->PopulateTable(String::NewUtf8("mob_group_data"),
                             Info(R"({"data": {"6": {"_id": 6, "gi": 11, "mi": 4}}, "key": "2"})")->info);
    EXPECT_EQ(Ids(cave->GetMobList()), (std::vector<int64_t>{6}));

    auto battles = Manager()->GetMetaTable<UlviBase::MetaTable<game::MDungeonBattleGroup>>("dungeon_battle_group");
    Ref<game::MDungeonBattleGroup> added = objrt::New<game::MDungeonBattleGroup>();
    added->FromDict(Info(R"({"_id": 4, "gi": 5, "rl": 12})"));
    battles->data->set_Item(String::NewUtf8("4"), added);
    EXPECT_EQ(Ids(cave->GetBattleGroupList()), (std::vector<int64_t>{1, 2, 4}));

    const int32_t loot = cave->lr;
    cave->mr = 6;
    cave->lr = cave->tl;
    EXPECT_EQ(Ids(cave->GetBattleGroupList()), (std::vector<int64_t>{3}));
    EXPECT_EQ(Ids(cave->GetLootList()), Ids(cave->GetTicketLootList()));
    cave->lr = loot;
    EXPECT_EQ(Ids(cave->GetLootList()), (std::vector<int64_t>{1, 2}));
}

// Every call gives a list of the caller's own: the one that changes its list keeps it
// as changed, and every later caller gets the table's rows again.
TEST_F(DungeonRecordsTest, EachCallerGetsAListOfItsOwnAndKeepsWhatItChanges)
{
    Ref<game::MDungeonData> cave = Dungeon(1);
    Ref<game::MDungeonData::BattleGroups> battles = cave->GetBattleGroupList();
    Ref<game::MDungeonData::MobGroups> monsters = cave->GetMobList();
    Ref<game::MDungeonData::LootRows> loot = cave->GetLootList();
    Ref<game::MDungeonData::LootRows> ticket = cave->GetTicketLootList();
    EXPECT_NE(cave->GetBattleGroupList().Raw(), battles.Raw());
    EXPECT_NE(cave->GetMobList().Raw(), monsters.Raw());
    EXPECT_NE(cave->GetLootList().Raw(), loot.Raw());
    EXPECT_NE(cave->GetTicketLootList().Raw(), ticket.Raw());

    // Each kind of change, to each list: the changed list stays as its caller made it.
    struct Case
    {
        const char* what;
        std::function<void(const Ref<game::MDungeonData::LootRows>&)> change;
    };
    const std::vector<Case> cases = {
        {"added", [](const auto& rows) { rows->Add(nullptr); }},
        {"removed", [](const auto& rows) { rows->RemoveAt(0); }},
        {"replaced", [](const auto& rows) { rows->set_Item(0, rows->get_Item(1)); }},
        {"reversed", [](const auto& rows) { rows->Reverse(); }},
        {"cleared", [](const auto& rows) { rows->Clear(); }},
    };
    auto raw = [](const Ref<game::MDungeonData::LootRows>& rows) {
        std::vector<const void*> records;
        for (const Ref<game::MItemLoot>& row : Values(rows))
            records.push_back(row.Raw());
        return records;
    };
    for (const Case& c : cases)
    {
        Ref<game::MDungeonData::LootRows> mine = cave->GetLootList();
        c.change(mine);
        const std::vector<const void*> changed = raw(mine);
        Ref<game::MDungeonData::LootRows> next = cave->GetLootList();
        EXPECT_NE(next.Raw(), mine.Raw()) << c.what;
        EXPECT_EQ(Ids(next), (std::vector<int64_t>{1, 2})) << c.what;
        EXPECT_EQ(raw(mine), changed) << c.what;
        EXPECT_EQ(Ids(cave->GetTicketLootList()), (std::vector<int64_t>{3, 4})) << c.what;
    }
    Ref<game::MDungeonData::MobGroups> mineMonsters = cave->GetMobList();
    mineMonsters->RemoveAt(1);
    EXPECT_EQ(Ids(cave->GetMobList()), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(Ids(mineMonsters), (std::vector<int64_t>{1}));
    Ref<game::MDungeonData::BattleGroups> mineBattles = cave->GetBattleGroupList();
    mineBattles->Add(nullptr);
    EXPECT_EQ(Ids(cave->GetBattleGroupList()), (std::vector<int64_t>{1, 2}));

    // An empty list is a caller's own too: what one caller adds, the next does not get.
    Ref<game::MDungeonData> empty = Dungeon(2);
    Ref<game::MDungeonData::BattleGroups> none = empty->GetBattleGroupList();
    ASSERT_EQ(none->get_Count(), 0);
    none->Add(mineBattles->get_Item(0));
    EXPECT_TRUE(Values(empty->GetBattleGroupList()).empty());
    EXPECT_EQ(Ids(none), (std::vector<int64_t>{1}));
}
}
