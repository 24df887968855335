// The inventory example: item ids across databases, quality and level multipliers,
// merged stats, the storage grid and a drop an equipment slot refuses.
#include "game/widgets/Inventory.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetCreation.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::InvBaseItem;
using game::InvDatabase;
using game::InvGameItem;
using game::InvStat;

// Builds databases and stats for the tests below; the objects come from the base fixture's Make.
class InventoryTest : public WidgetFixture
{
protected:
    // Each item's id16 equals its index in the list, so a test can compare a lookup by id with
    // get_Item at the same number.
    Ref<InvDatabase> Database(int32_t id, int32_t items)
    {
        Ref<InvDatabase> db = Make(("Db" + std::to_string(id)).c_str())->AddComponent<InvDatabase>();
        db->databaseID = id;
        for (int32_t i = 0; i < items; ++i)
        {
            Ref<InvBaseItem> item = objrt::New<InvBaseItem>();
            item->id16 = i;
            item->name = System::String::NewUtf8("Item" + std::to_string(i));
            db->items->Add(item);
        }
        return db;
    }
    // Without a third argument the stat is an added amount; a percent stat has to be asked for.
    static Ref<InvStat> Stat(InvStat::Identifier id, int32_t amount, InvStat::Modifier mod = InvStat::Modifier::Added)
    {
        Ref<InvStat> s = objrt::New<InvStat>();
        s->id = id;
        s->amount = amount;
        s->modifier = mod;
        return s;
    }
};

TEST_F(InventoryTest, AnItemIdNamesItsDatabaseAndItsItem)
{
    // This database ends at item 2, so item 5 and "Item7" below can come only from the second one.
    Database(1, 3);
    Ref<InvDatabase> two = Database(2, 8);
    // The database id sits above the low 16 bits and the item id within them: 2 × 65536 + 5 =
    // 131077.
    Ref<InvBaseItem> found = InvDatabase::FindByID(131077);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.Get(), two->items->get_Item(5).Get());
    EXPECT_EQ(InvDatabase::FindItemID(found), 131077);
    // 3 << 16 asks for item 0 of database 3, which was not made, so the result is empty.
    EXPECT_FALSE(InvDatabase::FindByID(3 << 16));
    // An item that no database lists has no id to give, and -1 says so.
    EXPECT_EQ(InvDatabase::FindItemID(objrt::New<InvBaseItem>()), -1);
    EXPECT_EQ(InvDatabase::FindByName(System::String::NewUtf8("Item7")).Get(), two->items->get_Item(7).Get());
}

TEST_F(InventoryTest, QualityAndLevelScaleMergedStatsInArmourOrder)
{
    Ref<InvBaseItem> base = objrt::New<InvBaseItem>();
    base->name = System::String::NewUtf8("Sword");
    // The stats go in unsorted and with Strength three times, so the result below shows sorting as
    // well as merging.
    base->stats->Add(Stat(InvStat::Identifier::Strength, 10));
    base->stats->Add(Stat(InvStat::Identifier::Damage, 10));
    base->stats->Add(Stat(InvStat::Identifier::Strength, 6));
    base->stats->Add(Stat(InvStat::Identifier::Armor, 1));
    base->stats->Add(Stat(InvStat::Identifier::Strength, 4, InvStat::Modifier::Percent));
    // The base item is handed over directly; this test makes no database in which the id 7 could
    // be looked up.
    Ref<InvGameItem> item = objrt::New<InvGameItem>(7, base);
    item->quality = InvGameItem::Quality::Legendary;
    item->itemLevel = 50;
    EXPECT_FLOAT_EQ(item->get_statMultiplier(), 3.0f);
    item->quality = InvGameItem::Quality::Sturdy;
    item->itemLevel = 25;
    // The multiplier follows the changed quality and level with no refresh call in between.
    EXPECT_FLOAT_EQ(item->get_statMultiplier(), 0.375f);
    EXPECT_EQ(item->get_name()->ToUtf8(), "Sturdy Sword");
    // 0.375 × (10, 10, 6, 1, 4) rounds to (4, 4, 2, 0, 2): the Armor stat drops out, the
    // two added Strength stats merge, and the order is Damage, Strength, Strength %.
    Ref<InvBaseItem::Stats> stats = item->CalculateStats();
    ASSERT_EQ(stats->get_Count(), 3);
    EXPECT_EQ(stats->get_Item(0)->id, InvStat::Identifier::Damage);
    EXPECT_EQ(stats->get_Item(1)->id, InvStat::Identifier::Strength);
    // 10 × 0.375 = 3.75 rounds to 4 and 6 × 0.375 = 2.25 rounds to 2, which add up to 6. The
    // percent stat stays on its own, since stats merge only within one modifier.
    EXPECT_EQ(stats->get_Item(1)->amount, 6);
    EXPECT_EQ(stats->get_Item(2)->modifier, InvStat::Modifier::Percent);
    item->quality = InvGameItem::Quality::Cursed;
    // Cursed makes the multiplier negative while the level is still 25. A negative amount stays in
    // the list; only an amount of zero drops out.
    EXPECT_EQ(item->CalculateStats()->get_Item(0)->amount, -4);
}

TEST_F(InventoryTest, TheStorageBuildsItsCellsUpToTheItemCountAndSizesItsBackground)
{
    Ref<VE::GameObject> slot = Make("Slot");
    slot->AddComponent<game::UIStorageSlot>();
    Ref<VE::GameObject> go = Make("Storage");
    // The object stays inactive until the template and the background are set, so the storage does
    // not wake without them.
    go->SetActive(false);
    Ref<game::UIItemStorage> storage = go->AddComponent<game::UIItemStorage>();
    storage->template_ = slot;
    Ref<VE::GameObject> back = Make("Background", go);
    storage->background = back->AddComponent<game::UISprite>();
    go->SetActive(true);
    Frames(1);
    // One child is the background, the other eight are cells.
    EXPECT_EQ(go->get_transform()->get_childCount(), 1 + 8);
    // Four columns of 128 plus a padding of 10 on both sides give 532; two rows give 2 × 128 + 20
    // = 276.
    EXPECT_EQ(back->get_transform()->get_localScale().x, 532.0f);
    EXPECT_EQ(back->get_transform()->get_localScale().y, 276.0f);
    // The background is child 0, so child 8 is the eighth cell, whose slot number counts from 0.
    Ref<game::UIStorageSlot> last = go->get_transform()->GetChild(8)->GetComponent<game::UIStorageSlot>();
    EXPECT_EQ(last->slot, 7);
    EXPECT_EQ(last->storage.Get(), storage.Get());
    // Slot 7 in rows of four is column 3 of row 1. Its centre lies half a cell further, at x = 10
    // + 448 = 458 and y = -10 - 192 = -202, with rows running downwards.
    EXPECT_EQ(last->get_transform()->get_localPosition(), VE::Vector3(10 + 3.5f * 128, -10 - 1.5f * 128, 0));
}

TEST_F(InventoryTest, AShieldDroppedOnTheWeaponSlotStaysOnTheCursor)
{
    Ref<InvDatabase> db = Database(0, 1);
    Ref<InvBaseItem> shield = db->items->get_Item(0);
    shield->slot = InvBaseItem::Slot::Shield;
    Ref<VE::GameObject> hero = Make("Hero");
    Ref<game::InvEquipment> equipment = hero->AddComponent<game::InvEquipment>();
    Ref<game::UIEquipmentSlot> weapon = Make("Weapon")->AddComponent<game::UIEquipmentSlot>();
    weapon->equipment = equipment;
    weapon->slot = InvBaseItem::Slot::Weapon;
    // Id 0 names item 0 of database 0, so the id and the base item passed here agree on the
    // shield.
    Ref<InvGameItem> carried = objrt::New<InvGameItem>(0, shield);
    // The dragged item is static state shared by the item slots, which is how one slot can take
    // what was picked up elsewhere.
    game::UIItemSlot::S().mDraggedItem = carried;
    // The argument is null in both drops, so the item can only come from the shared dragged item.
    weapon->OnDrop(nullptr);
    EXPECT_EQ(game::UIItemSlot::S().mDraggedItem.Get(), carried.Get());
    // A refused drop must leave the equipment untouched too, or the shield would be both worn and
    // on the cursor.
    EXPECT_FALSE(equipment->GetItem(InvBaseItem::Slot::Weapon));
    // The shield slot takes it and the cursor is empty again.
    Ref<game::UIEquipmentSlot> shieldSlot = Make("Shield")->AddComponent<game::UIEquipmentSlot>();
    shieldSlot->equipment = equipment;
    shieldSlot->slot = InvBaseItem::Slot::Shield;
    shieldSlot->OnDrop(nullptr);
    // An accepted drop has to empty the shared field, otherwise the same item could be dropped a
    // second time.
    EXPECT_FALSE(game::UIItemSlot::S().mDraggedItem);
    // One overload asks for this very item, the other for anything in that slot.
    EXPECT_TRUE(equipment->HasEquipped(carried));
    EXPECT_TRUE(equipment->HasEquipped(InvBaseItem::Slot::Shield));
}
}
