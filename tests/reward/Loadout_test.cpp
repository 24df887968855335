// The battle-item picker of one slot, from the game bundle's prefab: which potions it
// lists and greys, what a choice moves between the main and the battle inventory, and
// the slot widget's announcements.
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "tests/reward/RewardTestSupport.h"

#include <algorithm>

namespace
{
using namespace reward_test;
using game::ManageItemHandler;
using game::ManageItemListItem;

constexpr uint32_t kPotion = 4801;  // a potion of the seed
constexpr uint32_t kOther = 4804;   // made a potion for the greying cases
// Its record is left as the seed has it, so it stands for an owned item that the picker must leave
// out.
constexpr uint32_t kMaterial = 4802;

// Each test starts with two empty inventories, stocks them, opens the real picker with Open, and
// then calls the row or picker handlers directly instead of simulating touches.
class LoadoutTest : public RewardFixture
{
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/manageitemlayernew"});
        D::S().s_enabled = true;
        // The event delegates are static and outlive a test. They are cleared here and again in
        // TearDown, so no test hears another's handlers.
        ResetEvents();
        Player()->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
        Player()->battle_inventory = objrt::New<game::GamePlayer::ItemInventory>();
        // Must follow the base SetUp, since it edits an item record that has to exist already.
        // With this type the picker lists 4804 beside 4801.
        game::GameUtility::GetItemData(static_cast<int32_t>(kOther))->t = 1;
    }
    void TearDown() override
    {
        D::S().s_enabled = false;
        ResetEvents();
        RewardFixture::TearDown();
    }
    static void ResetEvents()
    {
        // Assigning a fresh Statics drops every delegate held there, including those that capture
        // a test's local variables by reference.
        ManageItemHandler::S() = ManageItemHandler::Statics{};
        ManageItemListItem::S() = ManageItemListItem::Statics{};
        game::ManageItemEquipSlot::S() = game::ManageItemEquipSlot::Statics{};
    }
    // Sets the stack size on the shared item record, not on one owned item, so it applies to every
    // later choice of that id.
    static void Stack(uint32_t id, int32_t count) { game::GameUtility::GetItemData(static_cast<int32_t>(id))->sc = count; }
    // Shows the picker for one battle slot and steps once before looking for the handler. The
    // result is null if the layer is not alive by then, so callers assert Alive before using it.
    Ref<ManageItemHandler> Open(int32_t slot)
    {
        PopupService::GameObjectRef layer = Popups()->ShowManageItemLayer(slot);
        Step();
        return Alive(layer) ? layer->GetComponentInChildren<ManageItemHandler>() : nullptr;
    }
    // The rows showing data, by data index.
    static objrt::RootedVector<Ref<ManageItemListItem>> Rows(const Ref<ManageItemHandler>& picker)
    {
        objrt::RootedVector<Ref<ManageItemListItem>> rows;
        // The false argument leaves out rows on inactive objects, so only shown rows are counted.
        for (const Ref<ManageItemListItem>& row : *picker->GetComponentsInChildren<ManageItemListItem>(false))
            rows.push_back(row);
        // Child order need not match data order, and the divider checks depend on position, so the
        // rows are sorted by data index.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->m_dataIndex < b->m_dataIndex; });
        return rows;
    }
    static Ref<ManageItemListItem> RowOf(const Ref<ManageItemHandler>& picker, uint32_t id)
    {
        // A row holds only an index into the potion list, so its item id is looked up there. Null
        // means that the potion is not listed.
        for (const Ref<ManageItemListItem>& row : Rows(picker))
            if (row->m_potionItemList->get_Item(row->m_dataIndex)->get_ID() == id)
                return row;
        return nullptr;
    }
    // Gives 0 both for a missing entry and for an entry with nothing left, so tests need not care
    // which of the two the inventory keeps.
    int32_t Owned(uint32_t id)
    {
        Ref<game::Item> item = Player()->GetItemFromInventory(id);
        return item ? item->amount : 0;
    }
    std::string InSlot(int32_t slot)
    {
        Ref<game::Item> item = Player()->GetItemFromBattleInventoryAtIndex(slot);
        return item ? std::to_string(item->itemId) + " x" + std::to_string(item->amount) : "empty";
    }
    static float Alpha(const Ref<game::UILabel>& label) { return label->get_alpha(); }
};

TEST_F(LoadoutTest, OnlyOwnedPotionsAreListedWithTheirCountsAndDividersOnOddRows)
{
    Player()->AddItem(kPotion, 25);
    Player()->AddItem(kOther, 3);
    Player()->AddItem(kMaterial, 40);
    Ref<ManageItemHandler> picker = Open(0);
    ASSERT_TRUE(Alive(picker));
    EXPECT_FALSE(Text(picker->m_titleLabel).empty());
    EXPECT_EQ(MethodOf(picker->get_gameObject(), "CloseButton"), "OnCancelClicked");
    objrt::RootedVector<Ref<ManageItemListItem>> rows = Rows(picker);
    ASSERT_EQ(rows.size(), 2u) << "the material is no potion";
    EXPECT_EQ(picker->m_potionTable->get_Count(), 2);
    EXPECT_EQ(Text(RowOf(picker, kPotion)->m_valueCount), "25");
    EXPECT_EQ(Text(RowOf(picker, kOther)->m_valueCount), "3");
    // Indices start at zero, so the first row has no divider background and the second one has it.
    EXPECT_FALSE(rows[0]->m_selectedBgObj->get_activeSelf());
    EXPECT_TRUE(rows[1]->m_selectedBgObj->get_activeSelf());
    for (const Ref<ManageItemListItem>& row : rows)
    {
        EXPECT_FALSE(row->get_IsDisabled());
        EXPECT_FALSE(row->m_disabledOverlay->get_activeSelf());
    }
}

TEST_F(LoadoutTest, APotionInAnotherSlotIsGreyedAndCannotBeChosen)
{
    Player()->AddItem(kPotion, 25);
    Player()->AddItem(kOther, 6);
    // Moves 2 of the 6 into slot 1. Some 4804 stays in the main inventory, so the row is greyed
    // because of the other slot and not for lack of stock.
    ASSERT_TRUE(Player()->AddItemInBattleInventory(kOther, 1, 2));
    Ref<ManageItemHandler> picker = Open(0);
    ASSERT_TRUE(Alive(picker));
    Ref<ManageItemListItem> other = RowOf(picker, kOther);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->get_IsDisabled());
    EXPECT_TRUE(other->m_disabledOverlay->get_activeSelf());
    Step(2);
    EXPECT_NEAR(Alpha(other->m_labelName), 0.3f, 1e-4);
    EXPECT_NEAR(Alpha(RowOf(picker, kPotion)->m_labelName), 1.0f, 1e-4);
    // Calling the handler directly skips any input blocking, so the refusal has to come from the
    // selection code itself.
    other->OnThisItemSelected();
    Step();
    EXPECT_TRUE(Popups()->IsExist(S("ManageItemLayerNew"))) << "nothing happens";
    EXPECT_EQ(InSlot(0), "empty");
    EXPECT_EQ(InSlot(1), "4804 x2");
}

TEST_F(LoadoutTest, AChoiceFillsTheSlotUpToItsStackAndClosesThePicker)
{
    struct Case
    {
        const char* what;
        int32_t stack;
        int32_t owned;  // in the main inventory once the slot holds its part
        int32_t held;  // already in slot 0
        std::string slot;
        int32_t left;
        bool greyed;
    };
    // The amount moved is the smaller of the free room and what is owned. In the third case the
    // room is 10 - 4 = 6, so the slot reaches 10 and 25 - 6 = 19 stay. In the fourth only 3 are
    // owned, so the slot stops at 7.
    const Case cases[] = {
        {"an empty slot takes a full stack", 10, 25, 0, "4801 x10", 15, false},
        {"an empty slot takes all when fewer are owned", 10, 4, 0, "4801 x4", 0, false},
        {"a top-up adds what the stack still has room for", 10, 25, 4, "4801 x10", 19, false},
        {"a top-up is limited by what is owned", 10, 3, 4, "4801 x7", 0, false},
        {"a full slot's potion cannot be chosen", 10, 25, 10, "4801 x10", 25, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole loop, so each case needs its own empty inventories.
        Player()->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
        Player()->battle_inventory = objrt::New<game::GamePlayer::ItemInventory>();
        Stack(kPotion, c.stack);
        // Filling the slot takes its part out of the main inventory, so both parts are added
        // first. The third case adds 29, moves 4 and leaves 25.
        Player()->AddItem(kPotion, c.owned + c.held);
        if (c.held > 0)
        {
            ASSERT_TRUE(Player()->AddItemInBattleInventory(kPotion, 0, c.held));
        }
        int updated = 0;
        // The delegate refers to a counter that lives for one pass, so it is removed at the end of
        // the pass. If an assertion returns early, TearDown clears it.
        ManageItemHandler::S().OnManageItemLayerUpdated =
            objrt::NewDelegate<::UlviAction>([&updated](Ref<objrt::Array<Ref<System::Object>>>) { ++updated; });
        Ref<ManageItemHandler> picker = Open(0);
        ASSERT_TRUE(Alive(picker));
        Ref<ManageItemListItem> row = RowOf(picker, kPotion);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->get_IsDisabled(), c.greyed);
        row->OnThisItemSelected();
        Step();
        EXPECT_EQ(InSlot(0), c.slot);
        EXPECT_EQ(Owned(kPotion), c.left);
        EXPECT_EQ(updated, c.greyed ? 0 : 1);
        EXPECT_EQ(Popups()->IsExist(S("ManageItemLayerNew")), c.greyed);
        // A greyed choice leaves the picker open, so it is closed here before the next case opens
        // its own.
        Popups()->CloseAllPopups();
        Step();
        ManageItemHandler::S().OnManageItemLayerUpdated = nullptr;
    }
}

TEST_F(LoadoutTest, ADifferentPotionReplacesTheSlotsAndReturnsItToTheMainInventory)
{
    Stack(kPotion, 10);
    Player()->AddItem(kPotion, 12);
    Player()->AddItem(kOther, 5);
    // All 5 move into the slot, so any 4804 later found in the main inventory must have come back
    // through the swap.
    ASSERT_TRUE(Player()->AddItemInBattleInventory(kOther, 0, 5));
    EXPECT_EQ(Owned(kOther), 0);
    Ref<ManageItemHandler> picker = Open(0);
    ASSERT_TRUE(Alive(picker));
    Ref<ManageItemListItem> row = RowOf(picker, kPotion);
    ASSERT_TRUE(row);
    row->OnThisItemSelected();
    Step();
    EXPECT_EQ(InSlot(0), "4801 x10");
    EXPECT_EQ(Owned(kOther), 5) << "the old potion is back";
    EXPECT_EQ(Owned(kPotion), 2);
    // Searches the whole battle inventory, so the old potion may not have slipped into another
    // slot either.
    EXPECT_FALSE(Player()->GetItemIndexFromBattleInventory(kOther));
}

TEST_F(LoadoutTest, AnEmptyInventoryListsNothingAndThePickerStillCloses)
{
    Ref<ManageItemHandler> picker = Open(2);
    ASSERT_TRUE(Alive(picker));
    EXPECT_TRUE(Rows(picker).empty());
    EXPECT_EQ(picker->m_potionTable->get_Count(), 0);
    picker->OnCancelClicked();
    Step();
    EXPECT_FALSE(Popups()->IsExist(S("ManageItemLayerNew")));
}

TEST_F(LoadoutTest, RefusedChoicesLeaveTheInventoriesAlone)
{
    Player()->AddItem(kPotion, 8);
    Ref<ManageItemHandler> picker = Open(0);
    ASSERT_TRUE(Alive(picker));
    vanta::test::LogCapture log;
    // The first id is a number without an item record and the second does not parse. Both must end
    // in the same logged refusal, hence the count of 2.
    picker->AddItemToSlot(0, S("999999"), 3, true);
    picker->AddItemToSlot(0, S("not a number"), 3, true);
    EXPECT_EQ(Logged(log, "Item Data is  NULL !!"), 2);
    // A choice without an item or a slot closes the picker unchanged.
    Ref<objrt::Array<Ref<System::Object>>> one = objrt::Array<Ref<System::Object>>::New(1);
    (*one)[0] = objrt::Box(0);
    // The one-element call must come first, because the two-element call below closes the picker.
    picker->OnItemSelected(one);
    EXPECT_TRUE(Popups()->IsExist(S("ManageItemLayerNew"))) << "a lone index is no choice";
    Ref<objrt::Array<Ref<System::Object>>> two = objrt::Array<Ref<System::Object>>::New(2);
    (*two)[0] = objrt::Box(0);
    // The second element is left unset, so this choice has a slot index but no item.
    picker->OnItemSelected(two);
    Step();
    EXPECT_FALSE(Popups()->IsExist(S("ManageItemLayerNew")));
    EXPECT_EQ(InSlot(0), "empty");
    EXPECT_EQ(Owned(kPotion), 8);
    // Asking for more than is owned changes nothing either.
    picker->AddItemToSlot(0, S("4801"), 9, true);
    EXPECT_EQ(InSlot(0), "empty");
    EXPECT_EQ(Owned(kPotion), 8);
}

TEST_F(LoadoutTest, TheSlotAnnouncesItsTapsWithItsIndexAndView)
{
    Ref<game::ManageItemEquipSlot> slot = Make("Slot")->AddComponent<game::ManageItemEquipSlot>();
    slot->set_slotIndex(2);
    std::vector<std::string> heard;
    // Builds a listener that notes its name, the boxed slot index in the first argument and
    // whether the second argument is set. The list is captured by reference, and TearDown drops
    // the listeners.
    auto record = [&heard](const char* what) {
        return objrt::NewDelegate<::UlviAction>([&heard, what](Ref<objrt::Array<Ref<System::Object>>> args) {
            heard.push_back(std::string(what) + " " + std::to_string(objrt::Unbox<int32_t>((*args)[0])) +
                            ((*args)[1] ? " view" : " none"));
        });
    };
    game::ManageItemEquipSlot::S().OnManageItemEquipClicked = record("equip");
    game::ManageItemEquipSlot::S().OnManageItemSlotRemoveClicked = record("remove");
    slot->onEquipSlotClicked();
    slot->OnRemoveSlotClicked();
    // Comparing the whole list also proves that each tap raises its own event exactly once and not
    // the other one.
    EXPECT_EQ(heard, (std::vector<std::string>{"equip 2 view", "remove 2 view"}));
}
}
