// The shared unit selection and its rows: the rare flag, the pool of icons, the
// material row's cost and level-up, the sell row's price and the local sale, the
// listener that numbers and limits the picked cells, and the owned-units counter.
#include "tests/unitscreens/UnitScreensTestSupport.h"

namespace
{
using namespace unitscreens_test;
using game::UnitMaterialList;
using game::UnitSellList;

// Exercises the static selection list together with the rows that draw it. AddUnitToList,
// RemoveUnitFromList and ClearList change the shared list and its rare flag; a row follows when
// DisplaySelectedList is called, reusing a fixed pool of icons. The sale tests build on this with
// a grid whose cells change the same list through a listener, and with a button and a warning
// panel that sell it. As the list is shared, rows and cells in one test see the same selection,
// and the fixture clears it around each test.
class SelectionTest : public UnitScreensFixture
{
protected:
    // A selected-unit visual: the thumbnail and the atlas icon.
    Ref<VE::GameObject> VisualTemplate(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> v = Make("Selected", parent);
        Make("Thumb", v)->AddComponent<game::UITexture>();
        Make("Icon", v)->AddComponent<game::UISprite>();
        return v;
    }
    // Returns the row still inactive. The caller attaches the labels it needs and activates the
    // row afterwards, so that its start-up finds them.
    template <class Row> Ref<Row> MakeRow(const char* name)
    {
        Ref<VE::GameObject> root = Make(name);
        root->SetActive(false);
        Ref<Row> row = root->AddComponent<Row>();
        row->m_unit = VisualTemplate(root);
        row->m_startpos = Make("Start", root)->get_transform();
        // The two gaps are the icon spacing that the position checks rest on: 60 across and 70
        // down.
        row->m_gap = 60.0f;
        row->m_hgap = 70.0f;
        return row;
    }
    // Counts the active icons. The pool keeps its size whatever is selected, so its length alone
    // would say nothing.
    static int Shown(const Ref<UnitSelectedList>& row)
    {
        int n = 0;
        for (int32_t i = 0; i < row->m_pool->get_Count(); ++i)
            n += row->m_pool->get_Item(i)->get_activeSelf() ? 1 : 0;
        return n;
    }
    // Copies the shared list in order, so a test can compare the sequence of picks and not just
    // their number.
    static objrt::RootedVector<Ref<Unit>> Selection()
    {
        objrt::RootedVector<Ref<Unit>> out;
        for (int32_t i = 0; i < UnitSelectedList::S().selectedList->get_Count(); ++i)
            out.push_back(UnitSelectedList::S().selectedList->get_Item(i));
        return out;
    }
};

TEST_F(SelectionTest, TheRareFlagRisesFromTierThreeAndFallsOnlyWhenTheSelectionEmpties)
{
    Ref<Unit> common = OwnAt(3, 2), rare = OwnAt(3, 3);
    UnitSelectedList::RemoveUnitFromList(common);
    EXPECT_FALSE(UnitSelectedList::S().rareUnit) << "removing from nothing changes nothing";
    UnitSelectedList::AddUnitToList(common);
    EXPECT_FALSE(UnitSelectedList::S().rareUnit) << "tier 2";
    UnitSelectedList::AddUnitToList(rare);
    EXPECT_TRUE(UnitSelectedList::S().rareUnit) << "tier 3";
    // The flag is not worked out again from what is left: the tier 2 unit alone would not raise
    // it, yet it stays up until the list is empty.
    UnitSelectedList::RemoveUnitFromList(rare);
    EXPECT_TRUE(UnitSelectedList::S().rareUnit) << "others are still selected";
    UnitSelectedList::RemoveUnitFromList(common);
    EXPECT_FALSE(UnitSelectedList::S().rareUnit);
    // Emptying through ClearList must lower the flag just as removing the last unit does, so the
    // rare unit is put back first.
    UnitSelectedList::AddUnitToList(rare);
    UnitSelectedList::ClearList();
    EXPECT_FALSE(UnitSelectedList::S().rareUnit);
    EXPECT_TRUE(Selection().empty());
}

TEST_F(SelectionTest, ThePoolShowsTheFirstSelectedUnitsAndHidesTheRest)
{
    Ref<UnitMaterialList> row = MakeRow<UnitMaterialList>("MaterialRow");
    row->get_gameObject()->SetActive(true);
    // The pool is read after a step, once the activated row has had its start-up run.
    Step();
    ASSERT_EQ(row->m_pool->get_Count(), 5) << "one row of five";
    // Index 4 is the last icon of the row: 4 x 60 = 240.
    EXPECT_FLOAT_EQ(row->m_pool->get_Item(4)->get_transform()->get_localPosition().x, 240.0f);
    objrt::RootedVector<Ref<Unit>> units;
    for (int i = 0; i < 7; ++i)
        units.push_back(OwnAt(3));
    // The order matters: 0 after 3 shows that icons used before are hidden again, and 7 after 0
    // shows that the pool stops at its five icons without growing.
    struct Case
    {
        int selected;
        int shown;
    } cases[] = {{3, 3}, {0, 0}, {7, 5}};
    for (const Case& c : cases)
    {
        UnitSelectedList::ClearList();
        for (int i = 0; i < c.selected; ++i)
            UnitSelectedList::AddUnitToList(units[i]);
        row->DisplaySelectedList();
        EXPECT_EQ(Shown(row), c.shown) << c.selected << " selected";
    }
    // The atlas icon is named by the padded kind; without an atlas the name stays.
    EXPECT_EQ(objrt::ToUtf8(row->m_pool->get_Item(0)->GetComponentInChildren<game::UISprite>()->get_spriteName()),
              "3901");
    // The width is a minimum: 7 is filled up with zeros to four digits, while 12345 is longer and
    // is not cut.
    EXPECT_EQ(objrt::ToUtf8(UnitSelectedList::ConvertIDToString(7, 4)), "0007");
    EXPECT_EQ(objrt::ToUtf8(UnitSelectedList::ConvertIDToString(12345, 4)), "12345");

    Ref<UnitSelectedList> wide = MakeRow<UnitSelectedList>("WideRow");
    wide->get_gameObject()->SetActive(true);
    Step();
    ASSERT_EQ(wide->m_pool->get_Count(), 10) << "two rows of five";
    // Index 6 falls in the second row, second column (6 / 5 = 1, 6 % 5 = 1), so x is 1 x 60 and y
    // is one gap of 70 downwards.
    const VE::Vector3 p = wide->m_pool->get_Item(6)->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(p.x, 60.0f);
    EXPECT_FLOAT_EQ(p.y, -70.0f);
}

TEST_F(SelectionTest, TheMaterialRowCostsTheViewersLevelUpLessTheVipDiscountAndTakesTheGoldBeforeTheLevel)
{
    Player()->vip_rank = 3; // 15 % off enhancing
    // 999 x 0.85 = 849.15, and the fraction is dropped.
    EXPECT_EQ(game::GameUtility::GetDiscountedAmountForEnhance(999), 849);
    Ref<UnitMaterialList> row = MakeRow<UnitMaterialList>("MaterialRow");
    row->enhanceCost = Label("Cost", row->get_gameObject());
    row->xpGained = Label("Xp", row->get_gameObject());
    row->m_labelTotalSelected = Label("Count", row->get_gameObject());
    row->get_gameObject()->SetActive(true);
    Step();
    Ref<Unit> target = OwnAt(10);
    // The row is not told which unit to level: it takes the one held in the viewer's shared state,
    // so this has to be set before the row is displayed.
    game::UnitSoloDisplay::S().m_unitData = target;
    UnitSelectedList::AddUnitToList(OwnAt(2));
    UnitSelectedList::AddUnitToList(OwnAt(2));
    row->DisplaySelectedList();
    // The target is at level 10, giving 1000 before the discount and 850 after it. At level 11
    // further down, the same selection costs 1100 less 15 %, which is 935.
    EXPECT_EQ(row->get_Cost(), 850) << "1000 less 15 %";
    EXPECT_EQ(objrt::ToUtf8(row->enhanceCost->get_text()), "850");
    EXPECT_EQ(objrt::ToUtf8(row->xpGained->get_text()), "0");
    EXPECT_EQ(objrt::ToUtf8(row->m_labelTotalSelected->get_text()), "2");
    EXPECT_EQ(row->GetExpGain(), 0);
    EXPECT_TRUE(row->IsUnitSelected());

    // 900 covers the 850 and leaves 50, which is too little for the next level, so one amount
    // serves both the accepted and the refused call.
    SetGold(900);
    EXPECT_TRUE(row->AddXpToPlayer());
    EXPECT_EQ(target->GetCurrentLevel(), 11);
    EXPECT_EQ(Player()->GetGold(), 50u);
    // The target and its two materials are all still owned.
    EXPECT_EQ(Player()->units->get_Count(), 3) << "materials are not used up";
    // The row is displayed again after the level-up, so the cost read next belongs to the new
    // level.
    row->DisplaySelectedList();
    EXPECT_EQ(row->get_Cost(), 935);
    // The refusal must come before any change: both the level and the gold are compared with their
    // values after the first level-up.
    EXPECT_FALSE(row->AddXpToPlayer()) << "too little gold: nothing is levelled";
    EXPECT_EQ(target->GetCurrentLevel(), 11);
    EXPECT_EQ(Player()->GetGold(), 50u);
}

// Adds the objects of a whole sale to the selection tests. A pressed cell goes through the
// listener to the shared list and the row; the button then sells directly or opens the warning
// panel, whose confirm component finishes the sale. Tests create their units, and place them in a
// squad, before calling Build, because the grid collects its units when it is activated.
class SaleTest : public SelectionTest
{
protected:
    // The sell layer: the sell grid, its listener, the sell row with its labels, the
    // confirm button and the warning panel.
    void Build()
    {
        m_Layer = Make("SellLayer");
        m_Warning = Make("Warning");
        m_Warning->SetActive(false);
        // The grid is asked for inactive, since the listener and the button still have to be
        // linked to it.
        m_Grid = Grid<game::UnitSellMasterScrollList>(false);
        m_Grid->get_transform()->set_parent(m_Layer->get_transform());
        m_Row = MakeRow<UnitSellList>("SellRow");
        m_Row->get_transform()->set_parent(m_Layer->get_transform());
        m_Row->saleprice = Label("Price", m_Row->get_gameObject());
        m_Row->selected = Label("Selected", m_Row->get_gameObject());
        Ref<VE::GameObject> listenerObj = Make("Listener", m_Layer);
        // The listener is held back until both its grid and its row are set, as its enable hook
        // may need them.
        listenerObj->SetActive(false);
        m_Listener = listenerObj->AddComponent<game::UnitMaterialControlLayer>();
        m_Listener->ums = m_Grid;
        m_Listener->uml = m_Row;
        m_Button = Make("SellButton", m_Layer)->AddComponent<game::UnitClearButton>();
        m_Button->usl = m_Row;
        m_Button->ums = m_Grid;
        m_Button->warningLayer = m_Warning;
        m_Button->currentLayer = m_Layer;
        // The confirm component lives on the warning panel, which is still inactive here and is
        // left so at the end of Build.
        m_Confirm = m_Warning->AddComponent<game::UnitSellConfirm>();
        m_Confirm->m_sellList = m_Row;
        m_Confirm->m_masterScroll = m_Grid;
        m_Confirm->currentlayer = m_Warning;
        m_Confirm->backlayer = m_Layer;
        // The grid and the row come up before the listener that joins them, and the steps then
        // give the grid time to build its cells.
        m_Grid->get_gameObject()->SetActive(true);
        m_Row->get_gameObject()->SetActive(true);
        listenerObj->SetActive(true);
        Step(2);
    }
    // The cell showing the unit.
    Ref<game::UnitSellDragContent> CellOf(const Ref<Unit>& unit)
    {
        // Searches the created cells column by column. A unit that the grid does not list has no
        // cell and gives null, which a test uses to show that a squad unit is not for sale.
        for (int32_t c = 0; c < m_Grid->m_displayList->get_Count(); ++c)
        {
            Ref<game::DList> column = m_Grid->m_displayList->get_Item(c);
            for (int32_t r = 0; r < column->m_createdItems->get_Count(); ++r)
            {
                Ref<VE::GameObject> go = column->m_createdItems->get_Item(r);
                if (go->GetComponent<game::UnitScrollListItem>()->m_Unit == unit)
                    return go->GetComponent<game::UnitSellDragContent>();
            }
        }
        return nullptr;
    }
    // A hidden label counts as "-" whatever text it still holds, so an old number on a deselected
    // cell is not mistaken for a shown one.
    static std::string Number(const Ref<game::UnitSellDragContent>& cell)
    {
        return cell->m_label->get_gameObject()->get_activeSelf() ? objrt::ToUtf8(cell->m_label->get_text()) : "-";
    }
    Ref<VE::GameObject> m_Layer, m_Warning;
    Ref<game::UnitSellMasterScrollList> m_Grid;
    Ref<UnitSellList> m_Row;
    Ref<game::UnitMaterialControlLayer> m_Listener;
    Ref<game::UnitClearButton> m_Button;
    Ref<game::UnitSellConfirm> m_Confirm;
};

TEST_F(SaleTest, TappedCellsAreNumberedInOrderCloseUpOnADeselectionAndASixthIsRefused)
{
    objrt::RootedVector<Ref<Unit>> u;
    for (int i = 0; i < 7; ++i)
        u.push_back(OwnAt(2 + i, 1));
    Build();
    // The cell is looked up for the press and again for the release, so a tap always goes to the
    // cell that shows the unit at that moment.
    auto tap = [&](const Ref<Unit>& unit) { CellOf(unit)->OnPress(true); CellOf(unit)->OnPress(false); };
    tap(u[0]);
    tap(u[1]);
    tap(u[2]);
    EXPECT_EQ(Number(CellOf(u[0])) + Number(CellOf(u[1])) + Number(CellOf(u[2])), "123");
    EXPECT_EQ(CellOf(u[1])->get_Image()->get_color(), VE::Color::get_grey());
    // Taking out the second pick moves the third from 3 to 2, while the first keeps its number.
    tap(u[1]);
    EXPECT_EQ(Selection(), (objrt::RootedVector<Ref<Unit>>{u[0], u[2]}));
    EXPECT_EQ(Number(CellOf(u[0])) + Number(CellOf(u[1])) + Number(CellOf(u[2])), "1-2");
    EXPECT_EQ(CellOf(u[1])->get_Image()->get_color(), VE::Color::get_white());
    // Two units are selected at this point, so taps on 3, 4 and 5 bring the list to five and the
    // tap on 6 is the one refused.
    for (int i = 3; i < 7; ++i)
        tap(u[i]);
    EXPECT_EQ(Selection().size(), 5u) << "five at most";
    EXPECT_FALSE(CellOf(u[6])->get_Flag());
    EXPECT_EQ(Number(CellOf(u[6])), "-");
    EXPECT_EQ(objrt::ToUtf8(m_Row->selected->get_text()), "5");

    // Clearing has to reach the shared list, the marks on the cells and the row's labels, since
    // these are kept apart.
    m_Button->ClearSelection();
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(CellOf(u[0])->get_Flag()) << "the grid's marks are cleared";
    EXPECT_EQ(objrt::ToUtf8(m_Row->saleprice->get_text()), "0");
}

TEST_F(SaleTest, ARareUnitWaitsForTheWarningPanelThenTheSaleRemovesTheUnitsAndPaysLevelTimesTierTimesFifty)
{
    Ref<Unit> strong = OwnAt(30, 4), weak = OwnAt(2, 1), squad = OwnAt(5, 1);
    // The unit joins the squad before the grid is built, so it is already left out when the cells
    // are made.
    PutInSquad(squad);
    Build();
    EXPECT_EQ(CellOf(squad), nullptr) << "a squad unit cannot be sold";
    // The press without a release is enough to select the unit and to update the price.
    CellOf(strong)->OnPress(true);
    CellOf(weak)->OnPress(true);
    EXPECT_EQ(objrt::ToUtf8(m_Row->saleprice->get_text()), "6100") << "30 x 4 x 50 + 2 x 1 x 50 ";
    const uint32_t gold = Player()->GetGold();
    int sold = 0;
    // The handler counts sales by reference to a local, so it is removed at the end of the test.
    auto handler = objrt::NewDelegate<::UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++sold; });
    objrt::AddHandler(UnitSellList::S().OnUnitSellEvent, handler);

    // With a tier 4 unit selected the button just swaps the layers: all three units are still
    // owned and no sale is reported.
    m_Button->ConfirmSelection();
    EXPECT_TRUE(m_Warning->get_activeSelf()) << "tier 4 asks first";
    EXPECT_FALSE(m_Layer->get_activeSelf());
    EXPECT_EQ(Player()->units->get_Count(), 3);
    m_Confirm->Sell();
    Step();
    EXPECT_EQ(sold, 1);
    // Price and payment agree: 6000 for the strong unit and 100 for the weak one. The squad unit
    // is what remains owned.
    EXPECT_EQ(Player()->GetGold(), gold + 6100u);
    EXPECT_EQ(Player()->units->get_Count(), 1);
    EXPECT_FALSE(m_Warning->get_activeSelf());
    EXPECT_TRUE(m_Layer->get_activeSelf());
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(m_Grid->m_objectList->get_Count(), 0) << "the grid lists neither sold unit";

    // An empty sale pays nothing and still reports.
    vanta::test::LogCapture log;
    // Nothing rare is selected now, so the button goes straight to the sale without the panel.
    m_Button->ConfirmSelection();
    EXPECT_EQ(sold, 2);
    EXPECT_EQ(Player()->GetGold(), gold + 6100u);
    EXPECT_EQ(objrt::ToUtf8(m_Row->saleprice->get_text()), "0");
    EXPECT_EQ(objrt::ToUtf8(m_Row->selected->get_text()), "0");
    EXPECT_EQ(Logged(log, "Selling Unit List"), 1);

    // A unit that is no longer owned is reported, fetches nothing, and the rest is still sold.
    Ref<Unit> gone = OwnAt(2, 1), kept = OwnAt(2, 1);
    UnitSelectedList::AddUnitToList(gone);
    UnitSelectedList::AddUnitToList(kept);
    m_Row->DisplaySelectedList();
    // The unit is removed from the player after it was selected and priced, so the selection still
    // holds one that can no longer be sold.
    Player()->RemoveUnit(gone);
    m_Button->ConfirmSelection();
    EXPECT_EQ(Logged(log, "Unable to sell units"), 1);
    // Just the unit still owned is paid for, 2 x 1 x 50 = 100, and the squad unit is again the one
    // left.
    EXPECT_EQ(Player()->GetGold(), gold + 6100u + 100u);
    EXPECT_EQ(Player()->units->get_Count(), 1);
    objrt::RemoveHandler(UnitSellList::S().OnUnitSellEvent, handler);
}

TEST_F(SelectionTest, TheCounterShowsOwnedUnitsOutOfForty)
{
    for (int i = 0; i < 40; ++i)
        OwnAt(2);
    Ref<VE::GameObject> go = Make("Counter");
    go->SetActive(false);
    Ref<game::UnitCountDisplay> counter = go->AddComponent<game::UnitCountDisplay>();
    counter->unitcount = Label("Count", go);
    go->SetActive(true);
    EXPECT_EQ(objrt::ToUtf8(counter->unitcount->get_text()), "40/40");
    OwnAt(2);
    // The text is read after the counter has been disabled and enabled again, which makes it count
    // anew. A number above forty is shown as it is, not cut to the limit.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(objrt::ToUtf8(counter->unitcount->get_text()), "41/40");
}
}
