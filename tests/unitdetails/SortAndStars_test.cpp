// The sort popup's choice and broadcast, the grid's re-sort on it, and the star rows'
#include "game/plugins/GeneralExtensions.h"
// layouts.
#include "tests/unitdetails/UnitDetailsTestSupport.h"

#include "api/Transform.h"
#include "game/screens/battle/SelectSortHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

namespace
{
using namespace unitdetails_test;

// The helpers turn scripting lists into plain vectors, so that one comparison checks length, order
// and values together.
class SortAndStarsTest : public UnitDetailsFixture
{
protected:
    // Positions come in list order, not from left to right, so expectations also fix the order in
    // which stars are placed.
    static std::vector<float> Xs(const Ref<game::UnitRarityControlNew::Stars>& stars)
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < stars->get_Count(); ++i)
            xs.push_back(stars->get_Item(i)->get_transform()->get_localPosition().x);
        return xs;
    }
    // A null list reads as empty, so this cannot tell the two apart. Elements must be boxed int32
    // values.
    static std::vector<int32_t> Values(const Ref<System::Collections::ArrayList>& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            out.push_back(objrt::Unbox<int32_t>(list->get_Item(i)));
        return out;
    }
};

TEST_F(SortAndStarsTest, StarRowsSitSideBySideOrSpreadBothWays)
{
    Ref<VE::GameObject> row = Make("Stars");
    Ref<game::UnitRarityControlNew> stars = row->AddComponent<game::UnitRarityControlNew>();
    stars->m_starListRoot = Make("Root", row);
    stars->m_starobj = Make("Star", stars->m_starListRoot);
    stars->m_starobj->AddComponent<game::UISprite>();
    stars->m_gap = 4;
    stars->m_starW = 20;
    // Each star starts one width plus one gap after the last: 20 + 4 = 24, hence 0, 24, 48, with
    // the root left at 0.
    stars->SetRarity(3, false);
    EXPECT_EQ(Xs(stars->m_stars), (std::vector<float>{0, 24, 48}));
    EXPECT_EQ(stars->m_starListRoot->get_transform()->get_localPosition().x, 0.0f);
    stars->SetRarity(5, true);
    // Five stars are laid out first so that three must both shrink the list and replace the root's
    // earlier offset.
    stars->SetRarity(3, true);
    EXPECT_EQ(stars->m_stars->get_Count(), 3);
    EXPECT_EQ(stars->m_starListRoot->get_transform()->get_localPosition().x, -26.0f) << "no offset carried over";
    stars->DarkenStars(true);
    EXPECT_EQ(stars->m_stars->get_Item(0)->GetComponent<game::UISprite>()->get_color().r, 0.5f);
    stars->DarkenStars(false);
    EXPECT_EQ(stars->m_stars->get_Item(0)->GetComponent<game::UISprite>()->get_color().r, 1.0f);
    // Zero is a valid rarity here: the list empties and the star object assigned above is left
    // inactive.
    stars->SetRarity(0, true);
    EXPECT_EQ(stars->m_stars->get_Count(), 0);
    EXPECT_FALSE(stars->m_starobj->get_activeSelf());

    Ref<game::UnitRarityControl> older = Make("Older")->AddComponent<game::UnitRarityControl>();
    older->starobj = Make("Star", older->get_gameObject());
    older->gap = 4;
    older->starW = 20;
    struct Case
    {
        int32_t count;
        std::vector<float> xs;
    };
    // Stars alternate right and left from the middle. An odd row starts with one at 0, and its
    // outer pair lies one pitch beyond the inner: 34 + 24 = 58. An even row has no middle star and
    // steps by 30. A count of 0 still gives a pair, unlike the newer control's empty row. One
    // control runs all cases, so each call must also replace the row before it.
    for (const Case& c : {Case{4, {15, -15, 45, -45}}, Case{5, {0, 34, -34, 58, -58}}, Case{0, {15, -15}}})
    {
        SCOPED_TRACE(c.count);
        older->SetRarity(c.count);
        EXPECT_EQ(Xs(older->starlist), c.xs);
    }
}

TEST_F(SortAndStarsTest, TheSortPopupEditsTheCallersFilterAndTheGridReSortsOnItsChoice)
{
    Own({3901, 3902, 3903});
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    popup->OnSortClicked();
    Step(2);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SortPopup");
    // Fatal checks are used where the next line dereferences the result; value checks let the test
    // go on.
    ASSERT_TRUE(Alive(layer));
    Ref<game::SortHandler> sort = layer->GetComponentInChildren<game::SortHandler>();
    ASSERT_TRUE(Alive(sort));
    EXPECT_EQ(sort->currentSort, 1);
    EXPECT_EQ(sort->elemArrayList->get_Count(), 0) << "all six: no toggle lit";

    // One element given: the popup edits that very list and keeps the switch-on order.
    auto given = objrt::New<System::Collections::ArrayList>();
    given->Add(objrt::Box(3));
    sort->Initialize(given, 1);
    // Buttons are addressed by position, not by element value: index 2 toggles element 5 and index
    // 0 toggles element 3, matching the order of the six-element list expected below.
    sort->OnElementClick(sort->m_SortElemButtons->get_Item(2)->get_gameObject());
    EXPECT_EQ(Values(given), (std::vector<int32_t>{3, 5}));
    sort->OnElementClick(sort->m_SortElemButtons->get_Item(2)->get_gameObject());
    sort->OnElementClick(sort->m_SortElemButtons->get_Item(0)->get_gameObject());
    // The second click on index 2 takes 5 out again and the click on index 0 takes out the 3 that
    // was given, so the caller's own list ends empty.
    EXPECT_EQ(given->get_Count(), 0);

    sort->OnSortClick(sort->m_SortTypeButtons->get_Item(2)->get_gameObject());
    // Button 1 was the current sort, so it must fall back to the normal sprite when button 2 takes
    // the active one.
    EXPECT_EQ(objrt::ToUtf8(sort->m_SortTypeButtons->get_Item(1)->m_MainButtonBG->get_spriteName()),
              "btn_common_green_small_3Parts");
    EXPECT_EQ(objrt::ToUtf8(sort->m_SortTypeButtons->get_Item(2)->m_MainButtonBG->get_spriteName()),
              "btn_common_green_small_active_3Parts");
    // Going back is what hands the choice over: the grid is checked only after it, with the new
    // sort and the emptied filter.
    sort->OnBackButtonClick();
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    EXPECT_EQ(grid->m_currentSort, 2) << "the grid sorts by HP";
    EXPECT_EQ(Values(grid->m_currentElem), (std::vector<int32_t>{3, 6, 5, 8, 7, 4})) << "an empty filter: all six";
    Ref<game::UnitSelectListHandler::Units> shown = grid->GetDisplayUnit();
    // Neighbours are compared across the three owned units; equal HP is allowed, since ties have
    // no set order here.
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_GE(shown->get_Item(i - 1)->GetTotalHP(), shown->get_Item(i)->GetTotalHP());
    objrt::RootedVector<Ref<game::UnitSelectListItem>> cells = Cells(popup);
    ASSERT_FALSE(cells.empty());
    // The expected text goes through the game's own formatter, so the check does not depend on how
    // numbers are written out.
    EXPECT_EQ(objrt::ToUtf8(cells[0]->m_labelBottom->get_text()),
              objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(shown->get_Item(0)->GetTotalHP()))));
    EXPECT_NE(objrt::ToUtf8(grid->m_labelSort->get_text()).find("Hp"), std::string::npos);
}
}
namespace
{
// The small sort panel over the popup: buttons named as the layout names them.
struct Panel
{
    Ref<game::SelectSortHandler> handler;
    // Filled in step with the handler's sortObjects, so one index names the same button in both.
    objrt::RootedVector<Ref<VE::GameObject>> buttons;  // Level, Rarity, HP, Atk, Def, Rec, New
    Ref<VE::GameObject> fire;
};

TEST_F(SortAndStarsTest, TheSmallSortPanelEditsThePopupsChoiceAndItsBackRestoresTheSnapshot)
{
    Ref<game::UnitSelectPopupHandler> popup = Make("Popup")->AddComponent<game::UnitSelectPopupHandler>();
    // Set before the panel is activated, because the panel takes its highlighted button and its
    // snapshot from the popup's state at opening.
    popup->set_CurrentSort(static_cast<int32_t>(game::SortType::HP));
    Panel p;
    Ref<VE::GameObject> root = Make("SortPanel");
    // The root stays inactive while the handler is wired, so the handler first runs with its
    // popup, labels, sprites and fonts all assigned.
    root->SetActive(false);
    p.handler = root->AddComponent<game::SelectSortHandler>();
    p.handler->sortObject = popup;
    p.handler->labelElements = objrt::Array<Ref<game::UILabel>>::New(game::SelectSortHandler::kLabels);
    for (int i = 0; i < game::SelectSortHandler::kLabels; ++i)
        (*p.handler->labelElements)[i] = Label(root, ("Label" + std::to_string(i)).c_str());
    p.handler->sortObjects = objrt::Array<Ref<game::UISlicedSprite>>::New(game::SelectSortHandler::kSortButtons);
    int i = 0;
    for (const char* name : {"Level", "Rarity", "HP", "Atk", "Def", "Rec", "New"})
    {
        Ref<VE::GameObject> button = Make(name, root);
        (*p.handler->sortObjects)[i++] = Make("Background", button)->AddComponent<game::UISlicedSprite>();
        p.buttons.push_back(button);
    }
    p.handler->fonts = objrt::Array<Ref<game::UIFont>>::New(1);
    p.fire = Make("Fire", root);
    root->SetActive(true);
    Step(1);
    auto sprite = [&](int b) { return objrt::ToUtf8((*p.handler->sortObjects)[b]->get_spriteName()); };
    EXPECT_EQ(sprite(2), "btn_common_green_press_3Parts") << "HP shows as chosen";
    EXPECT_EQ(sprite(0), "btn_common_green_3Parts");
    // Captions and buttons are indexed differently: HP is button 2 but label 4.
    EXPECT_EQ((*p.handler->labelElements)[4]->get_color().r, 1.0f) << "the HP caption in the chosen look";

    // Fire twice: the filter as it was; once: added.
    p.handler->OnElementClick(p.fire);
    p.handler->OnElementClick(p.fire);
    EXPECT_EQ(Values(popup->get_ElementArrayList()), std::vector<int32_t>{});
    p.handler->OnElementClick(p.fire);
    EXPECT_EQ(Values(popup->get_ElementArrayList()), std::vector<int32_t>{5});

    // Back restores the key and the filter of the opening.
    p.handler->SortBy(p.buttons[3]);
    EXPECT_EQ(popup->get_CurrentSort(), static_cast<int32_t>(game::SortType::Attack));
    p.handler->OnBackClick();
    EXPECT_EQ(popup->get_CurrentSort(), static_cast<int32_t>(game::SortType::HP));
    EXPECT_EQ(Values(popup->get_ElementArrayList()), std::vector<int32_t>{});
    // Back hides the panel with no Step in between, unlike a sort button.
    EXPECT_FALSE(root->get_activeSelf());

    // A sort button closes the panel a tenth of a second later; an unknown name is New.
    root->SetActive(true);
    Ref<VE::GameObject> odd = Make("Sparkle", root);
    // The odd button gets a Background child with a sprite, built like the seven known ones, so
    // that only its name differs.
    Make("Background", odd)->AddComponent<game::UISlicedSprite>();
    p.handler->OnSortClick(odd);
    EXPECT_EQ(popup->get_CurrentSort(), static_cast<int32_t>(game::SortType::New));
    // The new key is already set while the panel is still showing; only the closing waits, and
    // Step(12) runs past that delay.
    EXPECT_TRUE(root->get_activeSelf());
    Step(12);
    EXPECT_FALSE(root->get_activeSelf()) << "closed after the button delay";
}
}
