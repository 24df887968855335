// The village's pieces that nothing calls: the older recipe row, the how-to-get links'
// small operations and their evolution-material panels, the storehouse column's
// constraint and its restriction, the insufficient-craft notice for a recipe and the
// count an evolution asks of a material. Built in code over the seed's master data in a
// running player against the development server on 127.0.0.1.
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/screens/village/BlackSmithMenuItem.h"
#include "game/screens/village/HotLinkCraftLinks.h"
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"
#include "game/screens/village/ItemScrollDraggableMenu.h"
#include "game/screens/village/MaterialHouseLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Every test here builds its objects by hand, so the fixture supplies only the master data, the
// texts and a server. It also changes logging settings and leaves callbacks in static storage,
// both of which outlive a test, and TearDown puts them back.
class VillagePiecesTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion inside StartServer returns only from StartServer, so SetUp has to ask
        // for it here or it would go on to install data without a server.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        // The handle lets the tests look up records themselves through m_meta.Target() and compare
        // them with what the screens show.
        m_meta = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"items_data", "unit_stats", "unit_data", "evo_material_list", "evo_material_requirements",
             "evo_material_element_mapping", "items_main_group", "recipe_list_data", "equipment_data"},
            VANTA_DEVSERVER_SEEDS "/masterdata"));
        // The old values are read before they are overwritten, because TearDown writes them back.
        // Logging is turned on since the storehouse test counts a logged line.
        m_level = ::D::S().s_logLevel;
        m_enabled = ::D::S().s_enabled;
        ::D::S().s_enabled = true;
        ::D::S().s_logLevel = LogLevel::Info;
    }
    void TearDown() override
    {
        ::D::S().s_logLevel = m_level;
        ::D::S().s_enabled = m_enabled;
        // Fresh statics drop the delegates registered during the test. The click delegate holds a
        // reference to a local vector of its test, so calling it after that test has ended would
        // touch a dead object.
        game::BlackSmithMenuItem::S() = game::BlackSmithMenuItem::Statics{};
        game::MaterialScrollListItem::S() = game::MaterialScrollListItem::Statics{};
        m_meta.Reset();
        PopupsFixture::TearDown();
    }
    objrt::Handle<game::GameMetaManager> m_meta;
    // GoogleTest runs TearDown even when SetUp returned early, so both saved settings need a
    // defined value from the start.
    LogLevel m_level = LogLevel::Nothing;
    bool m_enabled = false;
};

// One row object is driven through two table positions, index 1 and then index 0, to show that its
// recipe, stripe and click arguments all follow the index.
TEST_F(VillagePiecesTest, TheOlderRecipeRowShowsItsItemAndReportsATap)
{
    Player()->AddItem(4801, 3);
    // Recipes by key; the second one's item is the seed's item 4801.
    auto table = objrt::New<game::BlackSmithMenuItem::Recipes>();
    // This recipe goes in first under "a" and answers to index 0; the one with item 4801 goes in
    // second under "b" and answers to index 1.
    Ref<game::MItemRecipe> other = objrt::New<game::MItemRecipe>();
    other->_id = 4802;
    Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
    recipe->_id = 4801;
    table->Add(S("a"), other);
    table->Add(S("b"), recipe);
    Ref<VE::GameObject> row = Make("Row");
    Ref<game::BlackSmithMenuItem> item = row->AddComponent<game::BlackSmithMenuItem>();
    item->m_labelName = Label(row, "Name");
    item->m_labelDesc = Label(row, "Desc");
    item->m_valueItemCount = Label(row, "Count");
    item->m_ImageObj = Make("Icon", row)->AddComponent<game::UITexture>();
    item->m_selectedBgObj = Make("Stripe", row);
    Ref<game::UISprite> stripe = item->m_selectedBgObj->AddComponent<game::UISprite>();
    // The data array has a single slot that holds the whole table. The row index therefore picks
    // an entry inside the table, not a slot of this array.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = table;
    item->SetData(data);
    // The first number is the row's index: 1 selects the recipe stored under "b", and m_currID
    // must repeat it.
    item->InitItem(VE::Vector3(0, 0, 0), 1, 2, 2, 60, game::ListType::Vertical, false);
    EXPECT_EQ(item->m_currID, 1);
    EXPECT_EQ(item->currentRecipe.Get(), recipe.Get());
    ASSERT_TRUE(item->currentItem);
    EXPECT_EQ(item->currentItem->get_ID(), 4801u);
    EXPECT_EQ(item->currentItemInventoryAmt, 3);
    // The recipe was given nothing but an id, and the row still reports 99999. The links test
    // below counts that same value as not craftable.
    EXPECT_EQ(item->currentMaxCraftAmt, 99999);
    // rfind with a start of 0 can match only at the beginning, so a result of 0 means that the
    // text starts with the colour code.
    EXPECT_EQ(Text(item->m_labelName).rfind("[FF5500]", 0), 0u) << Text(item->m_labelName);
    EXPECT_EQ(Text(item->m_valueItemCount), "3");
    EXPECT_EQ(objrt::ToUtf8(stripe->get_spriteName()), "division2") << "an odd row";
    // The same row is reused for index 0, so both the recipe and the stripe must change; a stripe
    // left from index 1 would still read division2.
    item->UpdateItem(0);
    EXPECT_EQ(item->currentRecipe.Get(), other.Get());
    EXPECT_EQ(objrt::ToUtf8(stripe->get_spriteName()), "division1");
    std::vector<std::string> clicked;
    // The recorded string is made of the argument count, the first argument and the fifth. After
    // the move to index 0 a tap gives "5 0 99999".
    game::BlackSmithMenuItem::S().onItemIsClicked = objrt::NewDelegate<UlviAction>([&clicked](Args args) {
        clicked.push_back(std::to_string(args->Length()) + " " + objrt::ToUtf8((*args)[0]->ToString()) + " " +
                          objrt::ToUtf8((*args)[4]->ToString()));
    });
    item->OnThisItemClicked();
    EXPECT_EQ(clicked, (std::vector<std::string>{"5 0 99999"}));
    // Past the table: nothing changes.
    item->populateDataToItem(2);
    // The table holds two recipes, so 2 is the first index out of range, and the row must keep the
    // recipe it got from index 0.
    EXPECT_EQ(item->currentRecipe.Get(), other.Get());
}

// The same two seed records go through InitEvoPopup on both the links layer and the main popup,
// with different counts, so the quantity text can be compared between them.
TEST_F(VillagePiecesTest, TheLinksLayersSmallOperationsAndTheEvolutionMaterialPanels)
{
    Ref<game::MEvolutionMaterial> current = m_meta.Target()->GetMetaObject(1001, S("evo_material_list")).As<game::MEvolutionMaterial>();
    Ref<game::MEvolutionMaterial> required = m_meta.Target()->GetMetaObject(1002, S("evo_material_list")).As<game::MEvolutionMaterial>();
    ASSERT_TRUE(current && required);
    Ref<VE::GameObject> root = Make("Links");
    Ref<game::HotLinkCraftLinksLayerHandler> links = root->AddComponent<game::HotLinkCraftLinksLayerHandler>();
    links->m_labelItemName = Label(root, "Name");
    links->m_itemTexture = Make("Icon", root)->AddComponent<game::UITexture>();
    links->m_requiredItemTexture = Make("Required", root)->AddComponent<game::UITexture>();
    links->m_requiredLabelName = Label(root, "RequiredName");
    links->m_requiredLabelQty = Label(root, "RequiredQty");
    links->InitEvoPopup(current, required, 3, 5);
    // The two numbers passed are the amount held and the amount needed. Holding 3 of 5 is short,
    // so the 3 is coloured and [FFFFFF] turns the rest white again.
    EXPECT_EQ(Text(links->m_requiredLabelQty), "[FF5500]3[FFFFFF]/5");
    EXPECT_EQ(Text(links->m_requiredLabelName).rfind("[FF5500]", 0), 0u);
    EXPECT_FALSE(Text(links->m_labelItemName).empty());
    links->SetCraftingBuilding(nullptr);
    EXPECT_FALSE(links->m_craftingBuilding);
    // No building is set at this point and nothing is expected afterwards: the check is that the
    // call returns.
    links->OnHowToGetButtonClicked();
    // A recipe the player has nothing for cannot be crafted.
    Ref<game::MItemRecipe> recipe = m_meta.Target()->GetMetaObject(5001, S("recipe_list_data")).As<game::MItemRecipe>();
    ASSERT_TRUE(recipe);
    const bool craftable = links->IsItemCraftable(recipe);
    // The amount is read after the call, and the two must agree: 0 or 99999 means not craftable,
    // while 4, for example, would mean craftable.
    EXPECT_EQ(craftable, links->m_currentMaxCraftAmt != 99999 && links->m_currentMaxCraftAmt >= 1);
    EXPECT_FALSE(craftable) << links->m_currentMaxCraftAmt;
    // The main panel: its title and message besides the same panel.
    Ref<VE::GameObject> main = Make("Main");
    Ref<game::HotLinkCraftPopupLayerHandler> popup = main->AddComponent<game::HotLinkCraftPopupLayerHandler>();
    popup->m_labelTitle = Label(main, "Title");
    popup->m_labelMessage = Label(main, "Message");
    // The popup's item name, required name and textures are left unset, so InitEvoPopup has to
    // manage with the three labels given here.
    popup->m_requiredLabelQty = Label(main, "RequiredQty");
    popup->InitEvoPopup(current, required, 0, 2);
    EXPECT_FALSE(Text(popup->m_labelTitle).empty());
    EXPECT_EQ(Text(popup->m_requiredLabelQty), "[FF5500]0[FFFFFF]/2");
}

TEST_F(VillagePiecesTest, TheStorehouseColumnTakesAChosenCellsHeightAndRestrictsToIt)
{
    Ref<VE::GameObject> column = Make("Column");
    column->AddComponent<game::UIPanel>();
    Ref<game::ItemScrollDraggableMenu> menu = column->AddComponent<game::ItemScrollDraggableMenu>();
    // The test never subscribes to the cells' delegate itself. It relies on the menu having done
    // so by the time a frame has run.
    Step();
    // The capture must exist before the delegate is invoked, because the line it looks for is
    // logged during that call.
    vanta::test::LogCapture log;
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = column;
    (*args)[1] = objrt::Box(12.5f);
    game::MaterialScrollListItem::S().OnItemScrollMenuSelected->Invoke(args);
    // The x value is compared with itself, so this pins only the other two: y takes the height of
    // 12.5 and z becomes -1.
    EXPECT_EQ(menu->m_constraint, VE::Vector3(menu->m_constraint.x, 12.5f, -1.0f));
    int logged = 0;
    for (const auto& message : log.Messages())
        logged += message.text.rfind("Constraint Pos: ", 0) == 0;
    EXPECT_EQ(logged, 1) << "the constraint before the change";
    // A constraint of almost nothing leaves the panel alone.
    menu->m_constraint = VE::Vector3(0.0005f, 0, 0);
    EXPECT_FALSE(menu->RestrictWithinBounds(true));
    // Instantly: moved by the constraint and stopped.
    menu->m_constraint = VE::Vector3(0, 30, 0);
    // The momentum starts away from zero so that the check for zero below shows that the call
    // stopped it.
    menu->m_Momentum = VE::Vector3(1, 1, 0);
    const VE::Vector3 before = column->get_transform()->get_localPosition();
    EXPECT_TRUE(menu->RestrictWithinBounds(true));
    EXPECT_EQ(menu->m_Momentum, VE::Vector3::get_zero());
    EXPECT_FLOAT_EQ(column->get_transform()->get_localPosition().y - before.y, 30.0f);
    // With momentum and spring, not instant: a spring takes it there.
    menu->dragEffect = game::MXDraggablePanel::DragEffect::MomentumAndSpring;
    // The constraint of 30 is not assigned again. With false the panel is not moved at once; a
    // SpringPanel component is put on the column instead.
    EXPECT_TRUE(menu->RestrictWithinBounds(false));
    EXPECT_TRUE(Alive(column->GetComponent<game::SpringPanel>()));
    // Disabled, it no longer hears the cells.
    column->SetActive(false);
    (*args)[1] = objrt::Box(99.0f);
    // The delegate can be null once its last listener has gone, so it is tested before it is
    // invoked.
    if (game::MaterialScrollListItem::S().OnItemScrollMenuSelected)
        game::MaterialScrollListItem::S().OnItemScrollMenuSelected->Invoke(args);
    // A menu that was still listening would have taken the 99 from the reused argument array.
    EXPECT_NE(menu->m_constraint.y, 99.0f);
}

TEST_F(VillagePiecesTest, TheRecipeNoticeAndTheCountAnEvolutionAsksOfAMaterial)
{
    Ref<VE::GameObject> root = Make("Notice");
    Ref<game::VillageInsufficientCraftPopup> notice = root->AddComponent<game::VillageInsufficientCraftPopup>();
    notice->m_labelTitle = Label(root, "Title");
    notice->m_labelMessage = Label(root, "Message");
    notice->m_labelItemName = Label(root, "Name");
    notice->m_itemTexture = Make("Icon", root)->AddComponent<game::UITexture>();
    Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
    recipe->_id = 901;
    notice->InitPopup(recipe);
    EXPECT_FALSE(Text(notice->m_labelTitle).empty());
    EXPECT_FALSE(Text(notice->m_labelItemName).empty()) << "the main group 901's name";
    // Unit 1901 (rarity tier 3, element 5): its requirement record's materials.
    Ref<game::Unit> unit = objrt::New<game::Unit>();
    unit->unit_id = 1901;
    // The handler is given only the unit, so the expected amounts are read here by hand: record 3
    // for the rarity tier, then its entry for element 5.
    Ref<game::MEvolutionMaterialRequirement> requirement =
        m_meta.Target()->GetMetaObject(3, S("evo_material_requirements")).As<game::MEvolutionMaterialRequirement>();
    ASSERT_TRUE(requirement);
    auto needs = requirement->GetEvolutionMaterialRequirement(5);
    // An empty list would let the loop below pass without checking a single material.
    ASSERT_TRUE(needs && needs->get_Count() > 0);
    for (auto need : *needs)
    {
        Ref<game::MEvolutionMaterial> material =
            m_meta.Target()->GetMetaObject(need.key, S("evo_material_list")).As<game::MEvolutionMaterial>();
        // A required id may have no record in the material list. A new record with just the id set
        // is then used, and the comma keeps both steps under the one if.
        if (!material)
            material = objrt::New<game::MEvolutionMaterial>(), material->_id = need.key;
        EXPECT_EQ(game::MaterialsLocationPopupHandler::GetEvoMaterialRequiredAmount(unit, material), need.value);
    }
    Ref<game::MEvolutionMaterial> unlisted = objrt::New<game::MEvolutionMaterial>();
    unlisted->_id = 999999;
    // The unit is known here but its requirement does not name this material. The answer is -1
    // rather than 0, and the same value comes back for an unknown unit and for a null one.
    EXPECT_EQ(game::MaterialsLocationPopupHandler::GetEvoMaterialRequiredAmount(unit, unlisted), -1);
    Ref<game::Unit> unknown = objrt::New<game::Unit>();
    unknown->unit_id = 7;
    EXPECT_EQ(game::MaterialsLocationPopupHandler::GetEvoMaterialRequiredAmount(unknown, unlisted), -1);
    EXPECT_EQ(game::MaterialsLocationPopupHandler::GetEvoMaterialRequiredAmount(nullptr, unlisted), -1);
}
}
