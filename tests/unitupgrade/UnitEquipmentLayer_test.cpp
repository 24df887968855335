// The detail pager's equipment layer: a worn piece taken off by touching its slot, an
// empty slot touched, unequip pressed after the piece is already off, the count of held
// pieces by type, and a grid cell's equip button.
#include "game/content/SqlText.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitEquipment.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;
using game::UIEquipmentDragListHandler;
using game::UIEquipmentDragListItem;
using game::UIUnitEquipment;

// Builds the equipment layer from in-memory widgets and calls its click handlers directly, then
// checks the unit's slots, the player's stock and the number of change events. SetUp stocks the
// player first. A test then makes a unit, puts a piece on it if a slot should start out worn, and
// calls Layer, which binds the widgets and runs Init before a handler may be called. A piece moves
// between inventory and unit, so Held drops by one when it is put on and rises by one when it
// comes off.
class UnitEquipmentLayerTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        UnitUpgradeFixture::SetUp();
        // Five kinds held: a weapon, an armor, an accessory and two of other types.
        EquipmentRows({{9001, 1, ""}, {9010, 2, ""}, {9020, 3, ""}, {9030, 4, ""}, {9040, 5, ""}});
        // Two copies of each kind, so that one can be worn while its kind stays in the inventory:
        // wearing 9010 leaves Held(9010) at 1, not 0.
        for (uint32_t id : {9001u, 9010u, 9020u, 9030u, 9040u})
            Player()->AddEquipment(id, 2);
        // The event is reached through S() and not through a layer, so it can be hooked before one
        // exists. The counter shows whether a click really changed something.
        UIUnitEquipment::S().OnEquipmentChangeEvent = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Changes; });
    }
    void TearDown() override
    {
        // The delegate holds this fixture's pointer, so it must be gone before the fixture is; a
        // later raise would otherwise write into a dead object.
        UIUnitEquipment::S().OnEquipmentChangeEvent = nullptr;
        UnitUpgradeFixture::TearDown();
    }
    Ref<UIUnitEquipment> Layer(const Ref<Unit>& unit)
    {
        Ref<VE::GameObject> root = Make("UIUnitEquip");
        // Kept inactive while components are added and fields bound, so that nothing that runs on
        // activation meets a half-bound layer. The root is activated once all references are set,
        // and Init comes last.
        root->SetActive(false);
        Ref<UIUnitEquipment> layer = root->AddComponent<UIUnitEquipment>();
        layer->m_unitSoloDisplay = Make("Preview", root)->AddComponent<game::UnitSoloDisplay>();
        layer->m_equipSlot1 = Make("Eq1", root)->AddComponent<game::UITexture>();
        layer->m_equipSlot2 = Make("Eq2", root)->AddComponent<game::UITexture>();
        layer->m_equipSlot3 = Make("Eq3", root)->AddComponent<game::UITexture>();
        layer->m_selectedEquip = Make("Selected", root);
        layer->m_imgSelectedEquippedItem = Make("SelectedIcon", layer->m_selectedEquip)->AddComponent<game::UITexture>();
        layer->m_labelSelectedEquippedItemTitle = Label("SelectedTitle", layer->m_selectedEquip);
        layer->m_labelSelectedEquippedItemDesc = Label("SelectedDesc", layer->m_selectedEquip);
        layer->m_labelTotalItem = Label("Total", root);
        layer->m_equipmentBtnLabel = Label("EquipCaption", root);
        layer->m_noEquipmentLabel = Label("NoEquipment", root);
        Ref<VE::GameObject> grid = Make("EquipGrid", root);
        Ref<game::UIPanel> panel = grid->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        panel->set_clipRange(VE::Vector4(0, -150, 550, 436));
        grid->AddComponent<game::MXDraggablePanel>();
        Ref<UIEquipmentDragListHandler> list = grid->AddComponent<UIEquipmentDragListHandler>();
        Ref<VE::GameObject> cell = Make("EquipCell", grid);
        Ref<UIEquipmentDragListItem> item = cell->AddComponent<UIEquipmentDragListItem>();
        item->m_imgIcon = Make("Icon", cell)->AddComponent<game::UITexture>();
        item->m_labelTitle = Label("Name", cell);
        item->m_labelDesc = Label("Description", cell);
        item->m_imgRemove = Make("Remove", cell);
        item->m_equipButton = Button("BtnEquip", cell);
        list->m_listItemTemplate = cell;
        list->m_labelSort = Label("Sort", root);
        layer->m_dragItemList = grid;
        root->SetActive(true);
        layer->Init(unit);
        return layer;
    }
    int Held(uint32_t id)
    {
        // Counts copies in the inventory only, not the one a unit wears. An id that is not held
        // gives null and counts as 0.
        Ref<game::Equipment> piece = Player()->GetEquipmentFromInventory(id);
        return piece ? piece->amount : 0;
    }
    int m_Changes = 0;
};

TEST_F(UnitEquipmentLayerTest, TouchingAWornSlotTakesItsPieceOffAndAnEmptySlotChangesNothing)
{
    Ref<Unit> unit = Own(3901);
    ASSERT_TRUE(unit->AddEquipment(9010u, 1));
    Ref<UIUnitEquipment> layer = Layer(unit);
    EXPECT_TRUE(layer->m_equipSlot2->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(layer->m_equipSlot1->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(layer->m_selectedEquip->get_activeSelf());
    const std::string items = objrt::ToUtf8(game::SqlText::LoadSqlText(S("VILLAGE_ITEMS_TEXT"), nullptr));
    // Five ids were given in two copies each and one copy of 9010 is worn. The text has to read 3
    // / 5, in line with the three ids of types 1 to 3 and the five ids in all, not with the nine
    // copies left.
    EXPECT_EQ(Text(layer->m_labelTotalItem), items + " 3 / 5") << "amounts do not count";
    EXPECT_FALSE(layer->m_noEquipmentLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(layer->m_equipDragListHandler->ListItem->get_Count(), 3) << "the grid holds the slot types";

    // A touch on an empty slot still selects it: the current slot becomes Weapon although no piece
    // moves and no event is raised.
    layer->OnEquippedItemClicked(layer->m_equipSlot1->get_gameObject());
    EXPECT_EQ(layer->m_curSelectedSlot, game::EquipSlot::Weapon);
    EXPECT_EQ(m_Changes, 0) << "an empty slot";

    EXPECT_EQ(Held(9010), 1);
    // One touch does it all: the copy goes back (1 to 2), the unit's armor becomes null, the
    // slot's icon hides and the event is raised once.
    layer->OnEquippedItemClicked(layer->m_equipSlot2->get_gameObject());
    EXPECT_EQ(Held(9010), 2);
    EXPECT_FALSE(unit->GetArmor());
    EXPECT_FALSE(layer->m_equipSlot2->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Changes, 1);

    // Unequip after the piece already came off: nothing.
    layer->OnUnequipButtonClicked();
    // Returning the piece a second time would show here as 3, more copies than the player was
    // given.
    EXPECT_EQ(Held(9010), 2);
    EXPECT_EQ(m_Changes, 1);
}

TEST_F(UnitEquipmentLayerTest, ACellsEquipButtonPutsItsPieceOnAndUnequipTakesItOff)
{
    Ref<Unit> unit = Own(3901);
    Ref<UIUnitEquipment> layer = Layer(unit);
    Ref<UIEquipmentDragListHandler> grid = layer->m_equipDragListHandler;
    Ref<VE::GameObject> weaponButton;
    // Looks the weapon's cell up by item id, so the test does not depend on how the grid sorts its
    // cells.
    for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
        if (Ref<UIEquipmentDragListItem> cell = grid->m_createdItems->get_Item(i)->GetComponent<UIEquipmentDragListItem>();
            cell->GetItemID() == 9001u)
            weaponButton = cell->get_getEquipButton();
    ASSERT_TRUE(weaponButton);
    layer->OnEquipButtonClicked(weaponButton);
    ASSERT_TRUE(unit->GetWeapon());
    EXPECT_EQ(Held(9001), 1);
    EXPECT_TRUE(layer->m_equipSlot1->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Changes, 1);
    // One copy of 9001 is still held at this point, so the refusal comes from the piece being worn
    // and not from an empty stock.
    layer->OnEquipButtonClicked(weaponButton);
    EXPECT_EQ(m_Changes, 1) << "the worn piece again is refused";

    // The slot is chosen and its panel shown by hand, because touching a worn slot takes the piece
    // off at once and would leave nothing for the unequip button to do.
    layer->m_curSelectedSlot = game::EquipSlot::Weapon;
    layer->UpdateSelectedEquip();
    layer->m_selectedEquip->SetActive(true);
    layer->OnUnequipButtonClicked();
    EXPECT_FALSE(unit->GetWeapon());
    EXPECT_EQ(Held(9001), 2);
    EXPECT_FALSE(layer->m_selectedEquip->get_activeSelf());
    EXPECT_EQ(m_Changes, 2);
}

TEST_F(UnitEquipmentLayerTest, WithoutEquipmentTheNoEquipmentTextShows)
{
    // The inventory itself is null here, not just empty, and it is cleared before Layer because
    // Init already reads the stock for the grid and the labels.
    Player()->equipment_inventory = nullptr;
    Ref<UIUnitEquipment> layer = Layer(Own(3901));
    EXPECT_TRUE(layer->m_noEquipmentLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(layer->m_noEquipmentLabel), "No equipment of this kind is held.");
}
}
