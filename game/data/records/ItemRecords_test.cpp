// Item and item-group records: the group's equipment counts (converted, kept when
// a refill has none, written as null without a map), its group type, and the
// item records read from the fixture tables.
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecordTestSupport.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

class ItemRecordsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({"items_main_group", "items_data"});
    }
    Ref<game::MItemMainGroup> Group(int64_t id) { return Row<game::MItemMainGroup>(Manager(), "items_main_group", id); }
    Ref<game::MItemMaterial> Item(int64_t id) { return Row<game::MItemMaterial>(Manager(), "items_data", id); }
};

std::string Written(const Ref<UlviBase::MBaseObject>& record, const char* key)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(record->ToDict()->get_Item(String::NewUtf8(key))));
}

TEST_F(ItemRecordsTest, GroupsConvertTheirEquipmentCountsAndKeepThemWhenARefillHasNone)
{
    Ref<game::MItemMainGroup> potions = Group(101);
    EXPECT_EQ(potions->GetEquipment(3), 7);
    EXPECT_EQ(potions->GetEquipment(5), 9);
    EXPECT_EQ(potions->GetEquipment(6), 0);
    EXPECT_EQ(potions->GetEquipment(4), 0);
    EXPECT_EQ(Written(potions, "equipments"), R"({"3":7,"5":9,"6":0})");
    EXPECT_EQ(potions->get_GroupType(), game::ItemGroupType::ItemGroupTypePotions);
    EXPECT_EQ(objrt::ToUtf8(potions->get_Description()), "Healing potions");
    EXPECT_EQ(potions->get_StackCount(), 99);
    Ref<game::MItemMainGroup> blades = Group(103);
    EXPECT_EQ(blades->GetEquipment(1), 2);
    EXPECT_EQ(blades->GetEquipment(2), 4);
    EXPECT_EQ(blades->GetEquipment(-1), 0);
    EXPECT_EQ(blades->get_ItemEquipCount(), 2);

    Ref<game::MItemMainGroup> bare = Group(102);
    EXPECT_EQ(bare->GetEquipment(3), 0);
    EXPECT_EQ(Written(bare, "equipments"), "null");

    // A refill without the map keeps it; every other field takes its empty value.
    potions->FromDict(Info(R"({"_id": 101, "r": 4})"));
    EXPECT_EQ(potions->GetEquipment(3), 7);
    EXPECT_EQ(potions->get_Rarity(), 4);
    EXPECT_EQ(potions->get_SellPrice(), 0);
    EXPECT_EQ(potions->get_StackCount(), 0);
    EXPECT_FALSE(potions->get_Description());
    // A value that does not convert ends the fill: the members before it are in
    // the new map, the fields after it keep what they held.
    potions->FromDict(Info(R"({"_id": 101, "isc": 5})"));
    EXPECT_TRUE(Raises<System::FormatException>(
        [&] { potions->FromDict(Info(R"({"_id": 101, "equipments": {"8": 1, "9": "x"}, "isc": 6})")); }));
    EXPECT_EQ(potions->GetEquipment(8), 1);
    EXPECT_EQ(potions->GetEquipment(3), 0);
    EXPECT_EQ(potions->get_StackCount(), 5);
    EXPECT_TRUE(Raises<System::OverflowException>(
        [&] { potions->FromDict(Info(R"({"equipments": {"1": 2147483648}})")); }));

    // The group stands alone, in a new list on every call.
    Ref<UlviBase::MetaObjectList> all = blades->GetAllMetaObjects();
    EXPECT_EQ(Values(all), (objrt::RootedVector<Ref<UlviBase::MBaseObject>>{blades}));
    EXPECT_NE(blades->GetAllMetaObjects(), all);
}

TEST_F(ItemRecordsTest, ItemsReadTheirNamesTypesAndPrices)
{
    Ref<game::MItemMaterial> potion = Item(1);
    EXPECT_EQ(objrt::ToUtf8(potion->get_Name()), "Small Potion");
    EXPECT_EQ(objrt::ToUtf8(potion->get_RefName()), "small_potion");
    EXPECT_EQ(potion->get_Type(), 1);
    EXPECT_EQ(potion->get_StackCount(), 99);
    EXPECT_EQ(potion->get_SellPrice(), 5);
    EXPECT_EQ(Item(3)->get_Type(), 2);
    EXPECT_FALSE(Item(2)->get_Name());
    EXPECT_EQ(Item(2)->get_Rarity(), 0);
    EXPECT_FALSE(Item(2)->GetAllMetaObjects());
}

// An item group declares its fields gt, r, sp, _desc, equipments, isc, iec (its
// dictionary form writes _desc first).
class ItemGroupFieldOrderTest : public ItemRecordsTest
{
};

TEST_F(ItemGroupFieldOrderTest, TheGroupsFieldsAreDeclaredInTheirOrder)
{
    std::vector<std::string> names;
    for (const objrt::FieldInfo* field : objrt::ClassOf<game::MItemMainGroup>()->fields)
        names.push_back(field->name);
    EXPECT_EQ(names, (std::vector<std::string>{"gt", "r", "sp", "_desc", "equipments", "isc", "iec"}));
}
}
