// Loot records: quantity ranges and boss-only entries of dungeon loot, the
// records a master loot needs present, and the reward a monster drops.
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Installs four tables because the master loot tests follow a row of "master_loot_list" into
// "items_main_group" and "evo_material_list". The two helpers fetch typed rows by id from the
// fixture's manager.
class LootRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"master_loot_list", "loot_data", "items_main_group", "evo_material_list"});
    }
    Ref<game::MMasterLoot> Master(int64_t id) { return Row<game::MMasterLoot>(Manager(), "master_loot_list", id); }
    Ref<game::MItemLoot> Entry(int64_t id) { return Row<game::MItemLoot>(Manager(), "loot_data", id); }
};

TEST_F(LootRecordsTest, QuantityRangesTakeTheFirstTwoPiecesAndBossOnlyIgnoresCase)
{
    // Row 1 holds "5;10" and must give 5 and 10. Row 2 expects 7 and 0, so the maximum can be
    // lower than the minimum. Row 5 has no quantity text and gives 0 for both.
    const struct
    {
        int64_t id;
        int32_t min, max;
        bool boss;
    } cases[] = {{1, 5, 10, true}, {2, 7, 0, true}, {3, 1, 2, true}, {5, 0, 0, false}};
    for (const auto& c : cases)
    {
        Ref<game::MItemLoot> entry = Entry(c.id);
        EXPECT_EQ(entry->GetMinRange(), c.min) << c.id;
        EXPECT_EQ(entry->GetMaxRange(), c.max) << c.id;
        EXPECT_EQ(entry->IsBossOnly(), c.boss) << c.id;
    }
    // An empty piece is no integer; an empty kind is not a boss.
    EXPECT_TRUE(Raises<System::FormatException>([&] { Entry(4)->GetMinRange(); }));
    // Each bound parses its own piece: the minimum of this row throws, yet its maximum still reads
    // 5.
    EXPECT_EQ(Entry(4)->GetMaxRange(), 5);
    EXPECT_FALSE(Entry(4)->IsBossOnly());
    // The text form shows the quantity as stored, not the two parsed bounds.
    EXPECT_EQ(objrt::ToUtf8(Entry(1)->ToString()),
              "[MItemLoot: GroupId=10, ItemType=4, ItemId=1, QuantityRange=5;10, Chance=40, MobType=Boss]");
    EXPECT_EQ(objrt::ToUtf8(Entry(5)->ToString()),
              "[MItemLoot: GroupId=0, ItemType=0, ItemId=0, QuantityRange=, Chance=0, MobType=]");
}

TEST_F(LootRecordsTest, MasterLootNeedsItsRewardRecordsOnce)
{
    using Records = objrt::RootedVector<Ref<UlviBase::MBaseObject>>;
    Ref<UlviBase::MBaseObject> group = Row<game::MItemMainGroup>(Manager(), "items_main_group", 101);
    Ref<UlviBase::MBaseObject> material = Row<game::MEvolutionMaterial>(Manager(), "evo_material_list", 1003);
    // The master loot leads its own list, followed by the record its reward needs.
    EXPECT_EQ(Values(Master(1)->GetAllMetaObjects()), (Records{Master(1), group}));
    EXPECT_EQ(Values(Master(2)->GetAllMetaObjects()), (Records{Master(2), material}));
    // These rows must yield just themselves, with no null added for a reward that needs no record.
    for (int64_t alone : {3, 4, 5, 6, 7})
        EXPECT_EQ(Values(Master(alone)->GetAllMetaObjects()), (Records{Master(alone)})) << alone;
    // Two calls return different lists even though their contents match.
    EXPECT_NE(Master(1)->GetAllMetaObjects(), Master(1)->GetAllMetaObjects());

    EXPECT_TRUE(Master(1)->get_ShouldDisplay());
    EXPECT_FALSE(Master(2)->get_ShouldDisplay());
    EXPECT_TRUE(Master(3)->get_ShouldDisplay());
    EXPECT_EQ(Master(3)->get_MaxShardCount(), 5);
}

TEST_F(LootRecordsTest, RewardsDescribeThemselvesAndSurviveTheirDictionary)
{
    Ref<game::RewardItem> item = objrt::New<game::RewardItem>(4, 12u);
    EXPECT_EQ(objrt::ToUtf8(item->ToString()), "[RewardItem: RewardType=ITEM, Reward=12, Quantity=1]");
    item->set_Quantity(3);
    Ref<game::RewardItem> copy = objrt::New<game::RewardItem>();
    // Type 0 prints as a number, where type 4 printed its name. Quantity starts at 1 from either
    // constructor.
    EXPECT_EQ(objrt::ToUtf8(copy->ToString()), "[RewardItem: RewardType=0, Reward=0, Quantity=1]");
    copy->FromDict(objrt::New<UlviBase::DictionaryExtended>(item->ToDict()));
    EXPECT_EQ(copy->get_RewardType(), game::ItemType::ITEM);
    EXPECT_EQ(copy->get_Reward(), 12u);
    EXPECT_EQ(copy->get_Quantity(), 3);
    // The dictionary stores the type as the number 4, not as the name used by ToString.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(item->ToDict())), R"({"rt":4,"rw":12,"q":3})");

    // Without "q" the quantity becomes 0. It neither keeps the 3 read earlier nor falls back to
    // the constructor's 1.
    copy->FromDict(Info(R"({"rt": 2, "rw": 4294967295})"));
    EXPECT_EQ(copy->get_Quantity(), 0);
    // The largest 32-bit unsigned value must survive, so the reward cannot pass through a signed
    // 32-bit integer.
    EXPECT_EQ(copy->get_Reward(), 4294967295u);
    // A negative reward throws instead of wrapping round to 4294967295.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { copy->FromDict(Info(R"({"rw": -1})")); }));
}
}
