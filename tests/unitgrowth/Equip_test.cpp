// The equip popup from the game bundle's layer: the pieces of the slot (the worn one first
// with its remove overlay, the rest by ascending id, the worn id not offered twice), the
// sort toggle, the empty slot's text, a tap equipping, replacing or unequipping (the popup
// closes, the hub plays its animation over the slot), and which tooltip a long press shows.
#include "game/content/MorvaExtensions.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/units/UIEquip.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "tests/unithub/UnitHubTestSupport.h"

#include <algorithm>

namespace
{
using namespace unithub_test;
using game::EquipmentType;
using game::UIEquip;
using game::UIEquipmentDragListItem;

// Each test follows one path: stock the inventory with Hold or dress the unit with Wear, show the
// popup with Open, call its handlers directly, step some frames, then read the result back. Order
// reads the list's data and Cells reads the cell objects built from it, so the two can disagree
// until a frame has passed. m_Unit is the unit passed to every popup opened here.
class EquipTest : public UnitHubFixture
{
protected:
    void SetUp() override
    {
        UnitHubFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/uiequip", "persistent/uiequiptooltip"});
        // Three weapons, an armor and an accessory.
        EquipmentRows({{9001, 1, R"(,"r":2)"}, {9002, 1, R"(,"r":3)"}, {9003, 1, R"(,"r":1)"}, {9010, 2, ""},
                       {9020, 3, ""}});
        m_Unit = Own(3905, true, ExpOfLevel(25));
        m_Unit->equipments = objrt::New<Unit::Equipments>();
        // The event hangs on state shared by the whole class, not on one popup. A handler left
        // over from another test could otherwise fire here after its captured locals are gone.
        UIEquip::S().OnEquipmentChangeEvent = nullptr;
    }
    void Hold(uint32_t id, int32_t amount) { Player()->AddEquipment(id, amount); }
    // The piece enters the inventory before the unit puts it on. The ASSERT ends this helper and
    // not the calling test.
    void Wear(uint32_t id)
    {
        Hold(id, 1);
        ASSERT_TRUE(m_Unit->AddEquipment(id, 1));
    }
    // A missing entry and an entry with amount 0 both give 0. A test that must tell them apart has
    // to ask the inventory for the key.
    int32_t Held(uint32_t id)
    {
        Ref<game::Equipment> piece = Player()->GetEquipmentFromInventory(id);
        return piece ? piece->amount : 0;
    }
    // A function that returns a value can't use ASSERT, so a failure here is recorded and the call
    // still returns. Tests that must stop at that point assert Alive on the result themselves.
    Ref<UIEquip> Open(EquipmentType type)
    {
        Popups()->ShowEquipPopup(type, m_Unit);
        Step(2);
        Ref<UIEquip> popup = Popup();
        EXPECT_TRUE(Alive(popup)) << "the layer \"UIEquip\" with its popup";
        return popup;
    }
    // The search is by type, so it needs no stored reference and can be repeated after a tap to
    // see whether the popup is gone.
    Ref<UIEquip> Popup()
    {
        return VE::Object::FindObjectOfType<UIEquip>();
    }
    // This is the order of the data, read without regard to which cells exist or are active.
    static std::vector<uint32_t> Order(const Ref<UIEquip>& popup)
    {
        std::vector<uint32_t> ids;
        auto list = popup->m_equipDragListHandler->ListItem;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            ids.push_back(list->get_Item(i)->equipmentId);
        return ids;
    }
    // The active cells: (piece id, whether the remove overlay shows), by data index.
    static std::vector<std::pair<uint32_t, bool>> Cells(const Ref<UIEquip>& popup)
    {
        // The data index comes first in each pair, so the plain sort below puts cells in list
        // order whatever order they were created in.
        std::vector<std::pair<int32_t, std::pair<uint32_t, bool>>> cells;
        auto items = popup->m_equipDragListHandler->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
        {
            Ref<UIEquipmentDragListItem> cell = items->get_Item(i)->GetComponent<UIEquipmentDragListItem>();
            // A created cell may be switched off, and such a cell is not on show, so it is left
            // out.
            if (cell->get_gameObject()->get_activeSelf())
                cells.push_back({cell->m_dataIndex, {cell->GetItemID(), cell->m_imgRemove->get_activeSelf()}});
        }
        std::sort(cells.begin(), cells.end());
        std::vector<std::pair<uint32_t, bool>> out;
        for (const auto& c : cells)
            out.push_back(c.second);
        return out;
    }
    // Unlike Cells, this takes the first created cell with the id without asking whether it is
    // active, and gives null when none matches.
    static Ref<VE::GameObject> CellOf(const Ref<UIEquip>& popup, uint32_t id)
    {
        auto items = popup->m_equipDragListHandler->m_createdItems;
        for (int32_t i = 0; i < items->get_Count(); ++i)
            if (items->get_Item(i)->GetComponent<UIEquipmentDragListItem>()->GetItemID() == id)
                return items->get_Item(i);
        return nullptr;
    }
    // The long-press handlers take their target as the first element of an argument array.
    static Args Pressed(const Ref<VE::GameObject>& go)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = go;
        return args;
    }
    Ref<Unit> m_Unit;
};

TEST_F(EquipTest, TheWornPieceLeadsTheOthersFollowByIdAndEachSortPressReversesThem)
{
    Wear(9002);
    Hold(9001, 1);
    Hold(9003, 2);
    Hold(9002, 1); // the worn id held as well: offered once, as the worn cell
    Hold(9010, 1); // armor: not a weapon
    Ref<UIEquip> popup = Open(EquipmentType::Weapon);
    ASSERT_TRUE(Alive(popup));
    using Cell = std::pair<uint32_t, bool>;
    // The worn 9002 leads although its id lies between the other two, and the extra 9002 in the
    // inventory adds no second cell.
    EXPECT_EQ(Cells(popup), (std::vector<Cell>{{9002, true}, {9001, false}, {9003, false}}));
    EXPECT_EQ(Text(popup->m_labelTitle), objrt::ToUtf8(VantaExtensions::MorvaExtensions::LoadSqlText(S("WEAPON_TEXT"), nullptr)));
    EXPECT_FALSE(popup->m_noEquipmentLabel->get_gameObject()->get_activeSelf());
    popup->OnSortBtnClicked();
    Step(1);
    // The press turns 9001, 9003 into 9003, 9001 while 9002 keeps index 0. The second press
    // restores the ascending order.
    EXPECT_EQ(Order(popup), (std::vector<uint32_t>{9002, 9003, 9001}));
    EXPECT_EQ(Cells(popup), (std::vector<Cell>{{9002, true}, {9003, false}, {9001, false}}));
    popup->OnSortBtnClicked();
    Step(1);
    EXPECT_EQ(Order(popup), (std::vector<uint32_t>{9002, 9001, 9003}));
}

TEST_F(EquipTest, AnEmptySlotShowsTheNoEquipmentTextAndHidesTheSortCaption)
{
    // A weapon is held so that the inventory is not empty: the text must depend on the slot's
    // type, not on the whole inventory.
    Hold(9001, 1);
    Ref<UIEquip> popup = Open(EquipmentType::Armor);
    ASSERT_TRUE(Alive(popup));
    EXPECT_TRUE(popup->m_noEquipmentLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(popup->m_noEquipmentLabel),
              objrt::ToUtf8(VantaExtensions::MorvaExtensions::LoadSqlText(S("UNIT_EQUIP_NOEQUIPMENT_TEXT"), nullptr)));
    EXPECT_FALSE(popup->m_equipDragListHandler->m_labelSort->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Cells(popup).empty());
}

TEST_F(EquipTest, TapsEquipReplaceAndUnequipAndTheHubShowsTheNewPieceOverItsSlot)
{
    Ref<UIUnitSquad> hub = Hub();
    Ref<VE::GameObject> animation = Make("EquipAnimation", hub->get_gameObject());
    // A start position away from zero separates an offset from an absolute position: x must become
    // 10 - 86.6 = -76.6 while y stays 20.
    animation->get_transform()->set_localPosition(VE::Vector3(10, 20, 0));
    animation->SetActive(false);
    hub->m_EquipAnimation = animation;
    hub->m_EquipAnimTexture = Make("Icon", animation)->AddComponent<game::UITexture>();
    Step(30);
    ASSERT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
    std::vector<std::tuple<bool, uint32_t, int32_t>> events;
    // Each event is kept as (equipped, piece id, amount). The lambda holds events by reference, so
    // it must be removed before this test returns.
    auto record = objrt::NewDelegate<UlviAction>([&events](Args values) {
        events.emplace_back(objrt::Unbox<bool>((*values)[0]), objrt::Unbox<uint32_t>((*values)[1]),
                            objrt::Unbox<int32_t>((*values)[2]));
    });
    objrt::AddHandler(UIEquip::S().OnEquipmentChangeEvent, record);
    Hold(9001, 1);
    Hold(9003, 1);

    // Nothing worn: the tap equips, the popup closes, the icon shows over the weapon slot.
    Ref<UIEquip> popup = Open(EquipmentType::Weapon);
    ASSERT_TRUE(Alive(popup));
    popup->OnThisItemSelected(CellOf(popup, 9001));
    Step(2);
    EXPECT_FALSE(Alive(Popup())) << "every change closes the popup";
    ASSERT_TRUE(m_Unit->GetWeapon());
    EXPECT_EQ(m_Unit->GetWeapon()->equipmentId, 9001u);
    EXPECT_EQ(Held(9001), 0) << "the emptied stack leaves the inventory";
    // Held would also read 0 for an entry left at amount 0; the key check shows that the entry
    // itself is gone.
    EXPECT_FALSE(Player()->equipment_inventory->ContainsKey(S("9001")));
    EXPECT_TRUE(animation->get_activeSelf());
    EXPECT_NEAR(animation->get_transform()->get_localPosition().x, 10.0f - 86.6f, 1e-3);
    EXPECT_FLOAT_EQ(animation->get_transform()->get_localPosition().y, 20.0f);
    // At 60 steps a second this is about 0.67 s, enough for the icon to hide and return to its
    // start position.
    Step(40); // past half a second
    EXPECT_FALSE(animation->get_activeSelf());
    EXPECT_FLOAT_EQ(animation->get_transform()->get_localPosition().x, 10.0f);

    // Another cell replaces the worn piece: it goes back, the new one leaves the inventory.
    popup = Open(EquipmentType::Weapon);
    popup->OnThisItemSelected(CellOf(popup, 9003));
    Step(2);
    EXPECT_EQ(m_Unit->GetWeapon()->equipmentId, 9003u);
    EXPECT_EQ(Held(9001), 1);
    EXPECT_EQ(Held(9003), 0);
    // The replacement's own animation has to finish first, or the inactive check after the unequip
    // could not show that unequipping starts none.
    Step(40);

    // The worn cell unequips: no animation, the piece back in the inventory.
    popup = Open(EquipmentType::Weapon);
    popup->OnThisItemSelected(CellOf(popup, 9003));
    Step(2);
    EXPECT_FALSE(m_Unit->GetWeapon());
    EXPECT_EQ(Held(9003), 1);
    EXPECT_FALSE(animation->get_activeSelf());
    // A replacement raises a single event, for the new piece: there is no (false, 9001, 1) between
    // the first two.
    EXPECT_EQ(events, (std::vector<std::tuple<bool, uint32_t, int32_t>>{{true, 9001, 1}, {true, 9003, 1}, {false, 9003, 1}}));

    // Equipping the worn id again is refused by the player state; the popup still reports and closes.
    Wear(9020);
    popup = Open(EquipmentType::Accessory);
    // The equip handler is called directly because a tap on the worn cell would take the unequip
    // path.
    popup->OnEquipButtonClicked(9020);
    Step(2);
    EXPECT_FALSE(Alive(Popup()));
    EXPECT_EQ(std::get<1>(events.back()), 9020u);
    EXPECT_EQ(m_Unit->GetAccessory()->equipmentId, 9020u);
    objrt::RemoveHandler(UIEquip::S().OnEquipmentChangeEvent, record);
}

TEST_F(EquipTest, ALongPressShowsNoTooltipOnTheWornCellAComparisonOnAnotherAndAPlainOneWithNothingWorn)
{
    Hold(9001, 1);
    Hold(9003, 1);
    Ref<UIEquip> popup = Open(EquipmentType::Weapon);
    popup->showtooltip(Pressed(CellOf(popup, 9001)));
    Ref<game::UIEquipTooltipHandler> tooltip = Popups()->m_UIEquiptooltipPopup;
    ASSERT_TRUE(Alive(tooltip)) << "a plain tooltip with nothing worn";
    EXPECT_FALSE(tooltip->m_compareobj->get_activeSelf());
    popup->hidetooltip(Pressed(CellOf(popup, 9001)));
    Step(1);
    EXPECT_FALSE(Alive(Popups()->m_UIEquiptooltipPopup)) << "release destroys the tooltip";
    // The popup is closed before the unit is dressed, so the next one is opened with 9002 already
    // worn.
    popup->OnCloseBtnClicked();
    Step(2);

    Wear(9002);
    popup = Open(EquipmentType::Weapon);
    popup->showtooltip(Pressed(CellOf(popup, 9002)));
    EXPECT_FALSE(Alive(Popups()->m_UIEquiptooltipPopup)) << "the worn cell shows none";
    popup->showtooltip(Pressed(CellOf(popup, 9003)));
    tooltip = Popups()->m_UIEquiptooltipPopup;
    ASSERT_TRUE(Alive(tooltip));
    EXPECT_TRUE(tooltip->m_compareobj->get_activeSelf()) << "compared with the worn piece";
    // The popup's root object carries no piece, so the tooltip from the press on 9003 has to
    // survive this call.
    popup->showtooltip(Pressed(popup->get_gameObject()));
    EXPECT_TRUE(Alive(tooltip)) << "not a cell: nothing changes";
}
}
