// The developer grants over small master tables: what each adds to the player's
// inventories, how the zone grants open the quest map, and what they leave alone.
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/QuestLevelRecords.h"

#include <map>
#include <type_traits>

namespace
{
using namespace services_test;
using game::GameUtility;

// Reduces an inventory to total amounts by item id, so tests can compare it with a literal map
// whatever its own keys are. Two stacks of one id add up: 2 and 3 become 5. A null inventory gives
// an empty map.
template <class Map> std::map<uint32_t, int32_t> Amounts(const Ref<Map>& inventory)
{
    std::map<uint32_t, int32_t> amounts;
    if (inventory)
        for (auto entry : *inventory)
        {
            // Evolution items expose plain fields where the other kinds have getters, so the
            // choice is made at compile time and only the matching branch has to compile.
            if constexpr (std::is_same_v<std::decay_t<decltype(*entry.value)>, game::EvolutionItem>)
                amounts[entry.value->itemId] += entry.value->amount;
            else
                amounts[entry.value->get_iId()] += entry.value->get_amt();
        }
    return amounts;
}

class DeveloperGrantsTest : public ServicesFixture
{
};

TEST_F(DeveloperGrantsTest, EquipmentAndItemsByKindWithTheirStackCounts)
{
    // In these rows "t" is the kind that the grant filters by and "sc" the stack count it hands
    // out.
    Populate("equipment_data", Rows({{501, R"("t": 1, "sc": 2)"}, {502, R"("t": 2, "sc": 3)"}, {503, R"("t": 3, "sc": 1)"}}));
    Populate("items_data", Rows({{11, R"("t": 1, "sc": 5)"}, {12, R"("t": 2, "sc": 7)"}}));
    // Starting from null shows that the grants create the inventories themselves, and that the
    // amounts below come from them alone.
    Player()->equipment_inventory = nullptr;
    Player()->item_inventory = nullptr;
    Player()->set_IsDirty(false);
    GameUtility::AddAllEquipmentInInventory_DEBUG(game::EquipmentType::Armor);
    // Armor matches only the row with t 2, which is 502 with its stack count of 3.
    EXPECT_EQ(Amounts(Player()->equipment_inventory), (std::map<uint32_t, int32_t>{{502, 3}}));
    EXPECT_TRUE(Player()->get_IsDirty());
    // Emptied again so that the first grant's 502 cannot mix with the next result.
    Player()->equipment_inventory = nullptr;
    // None acts as no filter: all three rows are granted, each with its own count.
    GameUtility::AddAllEquipmentInInventory_DEBUG(game::EquipmentType::None);
    EXPECT_EQ(Amounts(Player()->equipment_inventory), (std::map<uint32_t, int32_t>{{501, 2}, {502, 3}, {503, 1}}));
    GameUtility::AddAllItemsInInventory_DEBUG(game::inventory::ItemType::Potion);
    EXPECT_EQ(Amounts(Player()->item_inventory), (std::map<uint32_t, int32_t>{{11, 5}}));
}

TEST_F(DeveloperGrantsTest, NinetyNineOfEachEvolutionMaterialAndOneOfEachUnit)
{
    Populate("evo_material_list", Rows({{31, ""}, {32, ""}}));
    Player()->evolve_item_inventory = nullptr;
    GameUtility::AddAllEvolutionItemsInInventory_DEBUG();
    EXPECT_EQ(Amounts(Player()->evolve_item_inventory), (std::map<uint32_t, int32_t>{{31, 99}, {32, 99}}));
    InstallUnitTables();
    // The units list may still be null at this point, which counts as zero.
    int32_t before = Player()->units ? Player()->units->get_Count() : 0;
    GameUtility::AddAllUnitsInInventory_DEBUG();
    EXPECT_TRUE(Player()->GetUnitByMetaId(1));
    EXPECT_TRUE(Player()->GetUnitByMetaId(2));
    // Only an upper bound, so a grant that skips a unit the player already has passes as well.
    EXPECT_LE(Player()->units->get_Count(), before + 2);
}

// No table is populated here, so each grant has to cope with finding no rows.
TEST_F(DeveloperGrantsTest, MissingTablesLeaveThePlayerUnmarked)
{
    Player()->set_IsDirty(false);
    GameUtility::AddAllEquipmentInInventory_DEBUG(game::EquipmentType::None);
    GameUtility::AddAllItemsInInventory_DEBUG(game::inventory::ItemType::None);
    GameUtility::AddAllEvolutionItemsInInventory_DEBUG();
    int32_t node = Player()->m_curNormalNode;
    GameUtility::UnlockZonesAndQuests_DEBUG(true);
    EXPECT_FALSE(Player()->get_IsDirty());
    EXPECT_EQ(Player()->m_curNormalNode, node);
    // The small-node switch follows the argument even without dungeon rows, and setting it does
    // not mark the player dirty.
    EXPECT_TRUE(GameUtility::get_IsSmallNodeEnable());
}

TEST_F(DeveloperGrantsTest, EveryNormalNodeWithAndWithoutTheSmallNodes)
{
    Populate("dungeon_stats", Rows({{10001, R"("dt": 1)"}, {10030, R"("dt": 1)"}, {20050, R"("dt": 2)"}, {10002, R"("dt": 1)"}}));
    // The switch has to be off at the start, so a value set by another test must not carry over.
    EXPECT_FALSE(GameUtility::get_IsSmallNodeEnable());
    GameUtility::UnlockZonesAndQuests_DEBUG(false);
    // The highest node with dt 1 wins. 20050 is larger but has dt 2, and 10002 comes last in the
    // table but is smaller than 10030.
    EXPECT_EQ(Player()->m_curNormalNode, 10030);
    EXPECT_FALSE(GameUtility::get_IsSmallNodeEnable());
    GameUtility::UnlockZonesAndQuests_DEBUG(true);
    EXPECT_TRUE(GameUtility::get_IsSmallNodeEnable());
}

class UnlockZoneTest : public ServicesFixture
{
protected:
    // Zone 1's quests: level 3 node 2, level 3 node 5 (unlocking 201 of zone 2)
    // and level 2 node 9. Zone 3 has no quests; zone 4's only quest unlocks a
    // level the table lacks; zone 5's last quest unlocks a level of zone 5.
    void SetUp() override
    {
        ServicesFixture::SetUp();
        Populate("parent_zone", Rows({{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}}));
        // "pzid" is the zone, "lvid" and "nid" order the quests within it, and "ulocid" names the
        // level that a quest unlocks.
        Populate("level_stats", Rows({{101, R"("pzid": 1, "lvid": 3, "nid": 2, "ulocid": 102)"},
                                      {102, R"("pzid": 1, "lvid": 3, "nid": 5, "ulocid": 201)"},
                                      {103, R"("pzid": 1, "lvid": 2, "nid": 9, "ulocid": 101)"},
                                      {201, R"("pzid": 2, "lvid": 1, "nid": 1, "ulocid": 0)"},
                                      {401, R"("pzid": 4, "lvid": 1, "nid": 1, "ulocid": 999)"},
                                      {501, R"("pzid": 5, "lvid": 1, "nid": 1, "ulocid": 502)"},
                                      {502, R"("pzid": 5, "lvid": 1, "nid": 2, "ulocid": 501)"}}));
    }
    int32_t Zones() { return Player()->zones ? Player()->zones->get_Count() : 0; }
};

// Level counts before node: 102 at level 3, node 5 beats 103 at level 2, node 9, and also 101 at
// level 3, node 2. Its unlocked level 201 belongs to zone 2, so that zone opens with 201 as its
// current quest.
TEST_F(UnlockZoneTest, TheLastQuestIsReachedAndItsUnlockedLevelOpensTheNextZone)
{
    GameUtility::UnlockZone_DEBUG(1);
    Ref<game::ParentZone> zone = Player()->GetParentZone(1);
    // An assertion rather than an expectation, because the next lines dereference the zone.
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->reached_quest_id, 102u);
    EXPECT_EQ(zone->curr_quest_id, 102u);
    Ref<game::ParentZone> next = Player()->GetParentZone(2);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->curr_quest_id, 201u);
}

TEST_F(UnlockZoneTest, ALevelOfTheSameZoneOpensNoOtherZone)
{
    int32_t before = Zones();
    GameUtility::UnlockZone_DEBUG(5);
    EXPECT_EQ(Player()->GetParentZone(5)->reached_quest_id, 502u);
    // Quest 502 unlocks 501, again in zone 5, so zone 5 is the only one added.
    EXPECT_EQ(Zones(), before + 1);
}

// Three ways to fail: zone 9 is not in the table, zone 3 has no quest to pick as last, and zone
// 4's quest 401 unlocks the absent level 999. The last one requires the unlocked level to be
// looked up before the player's zones are touched.
TEST_F(UnlockZoneTest, AZoneItCannotFinishRaisesBeforeAnythingChanges)
{
    int32_t before = Zones();
    EXPECT_TRUE(record_test::Raises<System::Collections::Generic::KeyNotFoundException>(
        [] { GameUtility::UnlockZone_DEBUG(9); }));
    EXPECT_TRUE(record_test::Raises<System::InvalidOperationException>([] { GameUtility::UnlockZone_DEBUG(3); }));
    EXPECT_TRUE(record_test::Raises<System::Collections::Generic::KeyNotFoundException>(
        [] { GameUtility::UnlockZone_DEBUG(4); }));
    EXPECT_EQ(Zones(), before);
    EXPECT_FALSE(Player()->GetParentZone(3));
    EXPECT_FALSE(Player()->GetParentZone(4));
}
}
