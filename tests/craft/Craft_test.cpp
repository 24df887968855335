// Crafting on the game bundle's prefabs with a local player on the virtual clock: the craft
// counts of recipes, the requirement cells and stat lines, the blacksmith's and the
// apothecary's screens with their filters, sorts and refusals, one craft read back from
// the saved state file, and the short-material popup's links: the chain of materials
// followed, its breadcrumbs, a linked craft and the stage rows of a material without a recipe.
#include "api/Resources.h"
#include "objrt/reflection.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"
#include "game/screens/village/HowToGetList.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/online/GameStatus.h"
#include "game/ui/SceneService.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/widgets/UIButton.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "tests/popups/PopupsTestSupport.h"

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace
{
using namespace popups_test;
using game::CraftBuildingLayerHandler;
using game::CraftingInventoryMenuItem;
using game::FILTER_TYPE;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

class CraftTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
        UseBundlePrefabs({Key("BlackSmithLayerNew"), Key("ApothecaryLayerNew"), Key("HotLinkCraftingPopup"),
                          Key("CraftItemPopup"), Key("CraftBuildingUpgradePopup"), Key("MaterialsLocationPopup"),
                          Key("itemSellPopup"), Key("ItemSellSuccessPopup")});
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"items_data", "equipment_data", "buildings", "buildings_data", "recipe_list_data", "dungeon_stats",
             "loot_data"},
            VANTA_DEVSERVER_SEEDS "/masterdata"));
        SetGold(0);
    }
    void TearDown() override
    {
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    void Table(const char* name, const std::string& rows)
    {
        m_Manager.Target()->PopulateTable(
            S(name), UlviBase::Json::Deserialize(std::string_view("{\"data\":{" + rows + "},\"key\":\"1\"}"))
                         .As<UlviBase::Dict>());
    }
    void SetGold(uint32_t gold)
    {
        Player()->DeductGold(Player()->GetGold());
        Player()->AddGold(gold);
    }
    void Hold(uint32_t id, int32_t amount)
    {
        Ref<game::Item> held = Player()->GetItemFromInventory(id);
        if (held)
            Player()->DeductItem(id, held->amount);
        if (amount > 0)
            Player()->AddItem(id, amount);
    }
    Ref<game::MItemRecipe> Recipe(uint32_t id)
    {
        return m_Manager.Target()->GetMetaObject(id, S("recipe_list_data")).As<game::MItemRecipe>();
    }
    template <class T> Ref<T> Top()
    {
        EXPECT_GT(Popups()->m_popupStack->get_Count(), 0);
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>();
    }
    std::string TopName()
    {
        if (Popups()->m_popupStack->get_Count() == 0)
            return "";
        std::string name = objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name());
        return name.substr(0, name.find("(Clone)"));
    }
    Ref<CraftBuildingLayerHandler> Open(bool smith)
    {
        if (smith)
            Popups()->ShowBlackSmithLayer();
        else
            Popups()->ShowApothecaryLayer();
        Frames(2);
        return Top<CraftBuildingLayerHandler>();
    }
    std::vector<uint32_t> Listed(const Ref<CraftBuildingLayerHandler>& screen)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < screen->m_recipelist->get_Count(); ++i)
            ids.push_back(static_cast<uint32_t>(screen->m_recipelist->get_Item(i)->get_ItemId()));
        return ids;
    }
    Ref<game::GeneralInfoPopupHandler> Info()
    {
        return VE::Object::FindObjectOfType<game::GeneralInfoPopupHandler>();
    }
    std::string Saved()
    {
        Ref<UlviBase::GameLoader> loader = m_Loader.Target();
        loader->m_gameStateManager->PersistData();
        std::ifstream in(objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return UlviBase::GameStateManager::DecodeState(bytes.str());
    }
    objrt::Handle<game::GameMetaManager> m_Manager;
};

TEST_F(CraftTest, ACraftCountIsTheLeastOverTheMaterialsOfOwnedOverRequired)
{
    Table("recipe_list_data", R"("1":{"_id":1,"ii":4903,"mr":{"0":{"i":4802,"v":3},"1":{"i":4803,"v":2}},"ig":0},)"
                              R"("2":{"_id":2,"ii":4903,"ig":0},)"
                              R"("3":{"_id":3,"ii":4903,"mr":{"0":{"i":4802,"v":0}},"ig":0})");
    struct Case
    {
        uint32_t recipe;
        int32_t ore, herb;
        int32_t crafts;
        bool craftable;
    } cases[] = {{1, 7, 3, 1, true}, {1, 9, 8, 3, true}, {1, 0, 8, 0, false}, {2, 9, 9, 99999, false},
                 {3, 9, 9, 0, false}};
    for (const Case& c : cases)
    {
        Hold(4802, c.ore);
        Hold(4803, c.herb);
        vanta::test::LogCapture log;
        const bool logWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        EXPECT_EQ(CraftingInventoryMenuItem::GetCraftQuantityAmount(Recipe(c.recipe)), c.crafts)
            << c.recipe << " " << c.ore << " " << c.herb;
        EXPECT_EQ(Recipe(c.recipe)->isCraftable(), c.craftable) << c.recipe;
        EXPECT_EQ(Logged(log, "The request value is 0 for the material 4802: please inform the game designer."),
                  c.recipe == 3 ? 2 : 0)
            << c.recipe;
        D::S().s_enabled = logWasOn;
    }
}

// A material asked for 0 times is a fault of the master data: the quantity is 0 and the
// log asks for the game designer, naming the material.
class CraftZeroRequestTest : public CraftTest
{
};

TEST_F(CraftZeroRequestTest, AZeroRequestAsksForTheGameDesigner)
{
    Table("recipe_list_data", R"("3":{"_id":3,"ii":4903,"mr":{"0":{"i":4802,"v":0}},"ig":0})");
    Hold(4802, 9);
    Hold(4803, 9);
    vanta::test::LogCapture log;
    const bool logWasOn = D::S().s_enabled;
    D::S().s_enabled = true;
    EXPECT_EQ(CraftingInventoryMenuItem::GetCraftQuantityAmount(Recipe(3)), 0);
    D::S().s_enabled = logWasOn;
    EXPECT_EQ(Logged(log, "The request value is 0 for the material 4802: please inform the game designer."), 1);
}

// A stat line carries the row members of the recipe rows, unset, and the two events that
// no line raises.
TEST_F(CraftZeroRequestTest, AStatLineRegistersItsRowMembers)
{
    const objrt::ClassInfo* line = objrt::ClassOf<game::CraftingAbilityItem>();
    for (const char* name : {"m_currentRecipe", "m_currentItem", "m_currentItemInventoryAmt", "m_currentMaxCraftAmt",
                             "onItemIsSelected", "onItemIsClicked"})
        EXPECT_NE(objrt::reflection::FindFieldInHierarchy(line, name), nullptr) << name;
    for (const char* name : {"Awake", "OnEnable", "OnDisable"})
        EXPECT_NE(objrt::reflection::FindMethod(line, name, 0, objrt::reflection::kDeclaredOnly), nullptr) << name;
}

TEST_F(CraftTest, CountsAreColouredStatLinesSplitTheirRangesAndMaterialsLieInRowsOfThree)
{
    EXPECT_EQ(objrt::ToUtf8(game::ItemRequirementListItem::CountText(0, 3)), "[FF5500]0[FFFFFF]/3");
    EXPECT_EQ(objrt::ToUtf8(game::ItemRequirementListItem::CountText(3, 3)), "[2AFF00]3[FFFFFF]/3");
    EXPECT_EQ(objrt::ToUtf8(CraftBuildingLayerHandler::addtext(S("label"), S("5;10"), false)), "label|5~10");
    EXPECT_EQ(objrt::ToUtf8(CraftBuildingLayerHandler::addtext(S("label"), S("7;7"), false)), "label|7");
    EXPECT_EQ(objrt::ToUtf8(CraftBuildingLayerHandler::addtext(S("label"), S("3"), true)), "label|3%");

    Table("recipe_list_data",
          R"("1":{"_id":1,"ii":4903,"mr":{"0":{"i":4801,"v":1},"1":{"i":4802,"v":1},"2":{"i":4803,"v":1},)"
          R"("3":{"i":4804,"v":2}},"ig":10})");
    Hold(4801, 1);
    SetGold(10);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(screen->m_createdItems->get_Count(), 4);
    const VE::Vector3 at = screen->m_listitem->get_transform()->get_localPosition();
    const float expected[4][2] = {{0, 0}, {100, 0}, {200, 0}, {0, -100}};
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<VE::GameObject> row = screen->m_createdItems->get_Item(i);
        EXPECT_FLOAT_EQ(row->get_transform()->get_localPosition().x - at.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(row->get_transform()->get_localPosition().y - at.y, expected[i][1]) << i;
        Ref<game::ItemRequirementListItem> cell = row->GetComponent<game::ItemRequirementListItem>();
        EXPECT_EQ(Text(cell->m_valueCount), i == 0 ? "[2AFF00]1[FFFFFF]/1" : i == 3 ? "[FF5500]0[FFFFFF]/2"
                                                                                    : "[FF5500]0[FFFFFF]/1")
            << i;
        EXPECT_EQ(cell->get_ID(), 4801u + static_cast<uint32_t>(i));
    }
    // Lucky Charm's stat lines: only the two stats it has (the others are stored empty), both
    // percentages.
    ASSERT_EQ(screen->m_ABList->get_Count(), 2);
    const std::string dodge = objrt::ToUtf8(screen->m_ABList->get_Item(0));
    const std::string resist = objrt::ToUtf8(screen->m_ABList->get_Item(1));
    EXPECT_EQ(dodge.substr(dodge.find('|')), "|3%") << dodge;
    EXPECT_EQ(resist.substr(resist.find('|')), "|5%") << resist;
}

// A recipe short of materials tells so in the information popup (its title, message and
// OK looked up as keys), not in a craft or how-to-get popup, and takes nothing.
class CraftShortMaterialTest : public CraftTest
{
};

TEST_F(CraftShortMaterialTest, TheCraftButtonOpensTheInsufficientMaterialInformation)
{
    SetGold(1000);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(screen->m_maxCraftAmount, 0);
    const int32_t open = Popups()->m_popupStack->get_Count();
    screen->OnCraftItemClicked();
    Frames(2);
    ASSERT_TRUE(Alive(Info()));
    EXPECT_EQ(Text(Info()->m_labelTitle), "Not enough materials");
    EXPECT_EQ(Text(Info()->m_labelMessage), "Tap a material to see how to get it.");
    EXPECT_NE(TopName(), "HotLinkCraftingPopup");
    EXPECT_NE(TopName(), "CraftItemPopup");
    EXPECT_GE(Popups()->m_popupStack->get_Count(), open);
    EXPECT_EQ(Player()->GetGold(), 1000u);
}

// The recipe menus' own rows: a stat line's name is drawn at scale (25, 25, 0) under the
// prefab's holder, and a recipe row leaves its configured name label as the prefab has it.
class CraftRecipeMenusTest : public CraftTest
{
};

TEST_F(CraftRecipeMenusTest, StatNamesAtScale25AndRowNamesLeftAlone)
{
    SetGold(1000);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    auto lines = screen->m_craftingABListHandler->get_createdItems();
    int shown = 0;
    for (int32_t i = 0; lines && i < lines->get_Count(); ++i)
        if (Ref<VE::GameObject> go = lines->get_Item(i); go->get_activeSelf())
        {
            Ref<game::CraftingAbilityItem> line = go->GetComponent<game::CraftingAbilityItem>();
            const VE::Vector3 scale = line->m_labelAB->get_transform()->get_localScale();
            // (25, 25, 0) as set; the toolkit keeps a widget's depth scale at 1 once it updates.
            EXPECT_EQ(scale.x, 25.0f);
            EXPECT_EQ(scale.y, 25.0f);
            EXPECT_FALSE(Text(line->m_labelAB).empty());
            // Drawn at the lines' size: 9 units high for each unit of the label's scale.
            EXPECT_NEAR(line->m_labelAB->get_transform()->get_lossyScale().y /
                            line->m_labelValue->get_transform()->get_lossyScale().y,
                        1.0f, 1e-4f);
            ++shown;
        }
    EXPECT_GT(shown, 0);
    Ref<game::CraftingMenuListHandler> grid = screen->m_craftingListMenuHandler;
    for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> go = grid->m_createdItems->get_Item(i); go->get_activeSelf())
        {
            EXPECT_EQ(Text(go->GetComponent<CraftingInventoryMenuItem>()->m_labelName), "");
        }
}

TEST_F(CraftTest, AnEquipmentAmongTheMaterialsIsNamedAsAnItemIs)
{
    // The recipe's second material is an equipment (Lucky Charm itself, no item record).
    Table("recipe_list_data", R"("1":{"_id":1,"ii":4903,"mr":{"0":{"i":4801,"v":1},"1":{"i":4903,"v":1}},"ig":10})");
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(screen->m_createdItems->get_Count(), 2);
    Ref<game::ItemRequirementListItem> item =
        screen->m_createdItems->get_Item(0)->GetComponent<game::ItemRequirementListItem>();
    Ref<game::ItemRequirementListItem> equipment =
        screen->m_createdItems->get_Item(1)->GetComponent<game::ItemRequirementListItem>();
    EXPECT_NE(Text(item->m_labelName), "");
    EXPECT_NE(Text(equipment->m_labelName), "");
    EXPECT_EQ(Text(equipment->m_labelName), Text(screen->m_itemname)) << "the equipment's own name";
}

TEST_F(CraftTest, TheBlacksmithListsItsRecipesByItemAndFiltersSortsAndRefuses)
{
    SetGold(50000);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    // The seed's blacksmith recipes: the charm (4903) and the ring (4904), both accessories.
    using V = std::vector<uint32_t>;
    EXPECT_EQ(Listed(screen), (V{4903, 4904}));
    EXPECT_EQ(screen->m_recipe->get_ItemId(), 4903);
    EXPECT_EQ(screen->m_craftingListMenuHandler->m_curridx, 0);
    EXPECT_EQ(Text(screen->m_filterTitleLabel), "Owned: 2 / 2");
    EXPECT_FALSE(screen->m_btnAllsort->GetComponent<VE::Collider>()->get_enabled());

    screen->OnSortClicked(screen->m_btnWeaponsort);
    EXPECT_EQ(Listed(screen), V{});
    screen->OnSortClicked(screen->m_btnArmorsort);
    EXPECT_EQ(screen->m_filterType, FILTER_TYPE::ARMOR);
    EXPECT_EQ(Listed(screen), V{});
    EXPECT_EQ(Text(screen->m_filterTitleLabel), "Owned: 0 / 2");
    screen->OnSortClicked(screen->m_btnAccessorysort);
    EXPECT_EQ(Listed(screen), (V{4903, 4904}));
    EXPECT_FALSE(screen->m_btnAccessorysort->GetComponent<VE::Collider>()->get_enabled());
    screen->OnSortClicked(screen->m_btnAllsort);
    EXPECT_EQ(screen->m_filterType, FILTER_TYPE::ALL);

    // Gold one short of the charm's 400: a red cost and the insufficient-gold popup.
    SetGold(399);
    screen->CreateRecipeData();
    EXPECT_EQ(Text(screen->m_cost), "[FF0000]400[FFFFFF]");
    screen->OnCraftItemClicked();
    ASSERT_TRUE(Alive(Info()));
    VE::Object::DestroyImmediate(Info()->get_gameObject());

    // The blacksmith's level 2 asks for player level 5.
    screen->OnUpgradeClicked();
    ASSERT_TRUE(Alive(Info()));
    EXPECT_EQ(Text(Info()->m_labelMessage), "Upgrade will be available at level 5");
    VE::Object::DestroyImmediate(Info()->get_gameObject());

    // An upgrade of the other building starts no animation here.
    auto other = objrt::Array<Ref<System::Object>>::New(1);
    (*other)[0] = objrt::Box(2);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding,
                                                     other);
    Frames(1);
    EXPECT_FALSE(screen->m_EvolveAnimation->get_activeSelf());
    EXPECT_FALSE(Alive(Info()));
}

// The sort buttons are switched as buttons are: the one of the shown sort takes no touch and
// its image button rests, the other three take both, and their sprites keep their names.
class CraftSortButtonsTest : public CraftTest
{
};

TEST_F(CraftSortButtonsTest, TheActiveSortsButtonRestsWithItsImageButton)
{
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    const std::array<Ref<VE::GameObject>, 4> buttons = {screen->m_btnAllsort, screen->m_btnWeaponsort,
                                                         screen->m_btnArmorsort, screen->m_btnAccessorysort};
    std::vector<std::string> sprites;
    for (const Ref<VE::GameObject>& b : buttons)
    {
        b->AddComponent<game::UIImageButton>();
        sprites.push_back(objrt::ToUtf8(b->GetComponentInChildren<game::UISprite>()->get_spriteName()));
    }
    auto check = [&](int active, const char* what) {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(buttons[i]->GetComponent<VE::Collider>()->get_enabled(), i != active) << what << " " << i;
            EXPECT_EQ(buttons[i]->GetComponent<game::UIImageButton>()->get_enabled(), i != active) << what << " " << i;
            EXPECT_EQ(objrt::ToUtf8(buttons[i]->GetComponentInChildren<game::UISprite>()->get_spriteName()), sprites[i])
                << what << " " << i;
        }
    };
    screen->InitData();
    check(0, "opened");
    screen->OnSortClicked(screen->m_btnArmorsort);
    check(2, "armour");
    screen->OnSortClicked(screen->m_btnAllsort);
    check(0, "all");
}

// The recipe grid shows every recipe that fits its view: with seven of the blacksmith's,
// its two lines of three are full and the seventh waits below, reached by the drag; with
// the seed's two, both are shown and nothing is hidden.
TEST_F(CraftTest, TheRecipeGridShowsEveryRecipeThatFitsItsView)
{
    // The grid's recipe rows switched on: how many, and how many of them have their middle
    // inside the grid's clip (the rest lie below it, for the drag).
    auto shown = [&](const Ref<CraftBuildingLayerHandler>& screen) {
        Frames(3);
        Ref<game::UIPanel> clip = screen->m_craftingListMenuHandler->GetComponentInParent<game::UIPanel>();
        EXPECT_TRUE(Alive(clip));
        int rows = 0, inView = 0;
        auto items = screen->GetComponentsInChildren<CraftingInventoryMenuItem>(false);
        for (int32_t i = 0; items && i < items->Length(); ++i)
        {
            Ref<CraftingInventoryMenuItem> row = (*items)[i];
            if (!Alive(row) || !row->get_gameObject()->get_activeInHierarchy())
                continue;
            ++rows;
            inView += Alive(clip) && clip->IsVisible(row->get_transform()->get_position()) ? 1 : 0;
        }
        return std::array<int, 2>{rows, inView};
    };
    {
        Ref<CraftBuildingLayerHandler> screen = Open(true);
        ASSERT_TRUE(Alive(screen));
        ASSERT_EQ(Listed(screen).size(), 2u);
        const auto [rows, inView] = shown(screen);
        EXPECT_EQ(rows, 2) << "the seed's two recipes";
        EXPECT_EQ(inView, 2);
        screen->OnCloseClicked();
        Frames(30);
    }
    std::string gear, recipes;
    for (int i = 0; i < 7; ++i)
    {
        const int item = 4911 + i;
        gear += (i ? "," : "") + std::string("\"") + std::to_string(item) + "\":{\"_id\":" + std::to_string(item) +
                ",\"_nm\":\"Blade " + std::to_string(i) + "\",\"t\":" + std::to_string(1 + i % 3) + "}";
        recipes += (i ? "," : "") + std::string("\"") + std::to_string(6001 + i) + "\":{\"_id\":" +
                   std::to_string(6001 + i) + ",\"ii\":" + std::to_string(item) +
                   ",\"mr\":{\"0\":{\"i\":4803,\"v\":1}},\"ig\":10}";
    }
    Table("equipment_data", gear);
    Table("recipe_list_data", recipes);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(Listed(screen).size(), 7u);
    const auto [rows, inView] = shown(screen);
    EXPECT_GE(rows, 7) << "every recipe has its row";
    EXPECT_EQ(inView, 6) << "two full lines of three in view";
}

TEST_F(CraftTest, TheApothecaryFilterCyclesThroughItsFiveNames)
{
    Ref<CraftBuildingLayerHandler> screen = Open(false);
    ASSERT_TRUE(Alive(screen));
    EXPECT_EQ(Text(screen->m_filterTextLabel), "All Consumables");
    for (const char* name : {"Recover HP", "Recover MP", "Revive", "Status Removal", "All Consumables", "Recover HP"})
    {
        screen->OnFilterClicked();
        EXPECT_EQ(Text(screen->m_filterTextLabel), name);
    }
}

TEST_F(CraftTest, OneConfirmationCraftsOnceAndAShortMaterialIsToldInTheInformationPopup)
{
    SetGold(1000);
    Player()->AddEquipment(4901, 1);
    Hold(4802, 30);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(screen->m_maxCraftAmount, 1);
    screen->OnCraftItemClicked();
    ASSERT_EQ(TopName(), "CraftItemPopup");
    Top<game::CraftItemPopupHandler>()->onConfirmClicked();
    Frames(1);
    EXPECT_EQ(Player()->GetGold(), 600u);
    EXPECT_EQ(Player()->GetItemFromInventory(4802)->amount, 25);
    Ref<game::Equipment> charm = Player()->GetEquipmentFromInventory(4903);
    ASSERT_TRUE(charm);
    EXPECT_EQ(charm->amount, 1);
    EXPECT_FALSE(Player()->GetEquipmentFromInventory(4901) && Player()->GetEquipmentFromInventory(4901)->amount > 0);
    const std::string saved = Saved();
    EXPECT_NE(saved.find("\"4903\""), std::string::npos) << saved;
    // The craft animation runs, then the screen shows the charm again, now not craftable.
    Frames(150);
    EXPECT_FALSE(screen->m_EvolveAnimation->get_activeSelf());
    EXPECT_EQ(screen->m_maxCraftAmount, 0);
    // Short of the ore: the information popup with the material keys looked up, and no craft popup.
    screen->OnCraftItemClicked();
    ASSERT_EQ(TopName(), "General_InfoPopup");
    ASSERT_TRUE(Alive(Info()));
    EXPECT_EQ(Text(Info()->m_labelTitle), "Not enough materials");
    EXPECT_EQ(Text(Info()->m_labelMessage), "Tap a material to see how to get it.");
    EXPECT_EQ(Player()->GetGold(), 600u) << "nothing taken";
    VE::Object::DestroyImmediate(Info()->get_gameObject());
    Frames(1);
    // The how-to-get popup over the screen: its ore cell is a link of the popup, and the
    // screen under it opens nothing for it.
    Popups()->ShowInsufficientCraftPopup(screen->m_recipe, screen->m_selectedBuilding);
    Frames(2);
    ASSERT_EQ(TopName(), "HotLinkCraftingPopup");
    Ref<game::HotLinkCraftPopupLayerHandler> popup = Top<game::HotLinkCraftPopupLayerHandler>();
    const int32_t open = Popups()->m_popupStack->get_Count();
    auto cells = popup->m_requiredResourceHandler->m_createdItems;
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        if (Ref<game::ItemRequirementListItem> cell = cells->get_Item(i)->GetComponent<game::ItemRequirementListItem>();
            cell->get_ID() == 4802)
            cell->OnMaterialClicked();
    Frames(2);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), open);
    EXPECT_EQ(TopName(), "HotLinkCraftingPopup");
    EXPECT_TRUE(popup->m_linksLayer->get_gameObject()->get_activeSelf());
}

// The row of the blacksmith's grid that shows a recipe, refilled from what the player holds now.
Ref<CraftingInventoryMenuItem> RefilledCraftRow(const Ref<CraftBuildingLayerHandler>& screen, uint32_t recipe)
{
    Ref<game::CraftingMenuListHandler> grid = screen->m_craftingListMenuHandler;
    grid->Init();
    for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> go = grid->m_createdItems->get_Item(i); go->get_activeSelf())
            if (Ref<CraftingInventoryMenuItem> row = go->GetComponent<CraftingInventoryMenuItem>();
                row->m_currentRecipe && row->m_currentRecipe->get_ID() == recipe)
                return row;
    return nullptr;
}

TEST_F(CraftTest, EveryWayTheStacksChangeReachesTheCountsTheGridShows)
{
    // The charm takes one 4901 and five ore (4802): with nine 4901 held the ore decides.
    SetGold(5000);
    Player()->AddEquipment(4901, 9);
    Hold(4802, 30);
    Hold(4801, 10);
    auto cleared = objrt::New<UlviBase::Dict>();
    cleared->set_Item(S(game::GameConstant::KEY_LEVEL_STARS_GAINED), objrt::Box(3));
    Player()->SavePlayerHistory(S("level_stats"), 10015u, cleared); // sales open after chapter 1
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    auto reward = [&](int32_t ore) {
        Ref<game::InboxObject> letter = objrt::New<game::InboxObject>();
        letter->gift = objrt::New<game::InboxObject::Gifts>();
        Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
        gift->type = S("craft_material");
        gift->key = 4802;
        gift->quantity = ore;
        letter->gift->Add(gift);
        letter->AddRewardsInGameState();
    };
    auto sell = [&](int32_t ore) {
        Popups()->ShowSellItemPopup(Player()->GetItemFromInventory(4802));
        Ref<game::ItemSellPopupLayerHandler> popup = Top<game::ItemSellPopupLayerHandler>();
        ASSERT_TRUE(Alive(popup));
        popup->ChangeSaleAmount(ore);
        popup->OnSellClicked();
        Frames(1);
        ASSERT_EQ(TopName(), "ItemSellSuccessPopup");
        Popups()->CloseTopestPopup(true);
        Frames(1);
    };
    auto sync = [&](int32_t ore) {
        // The state the server sends back replaces the inventories as a whole.
        Ref<UlviBase::Dict> state =
            UlviBase::Json::Deserialize(objrt::ToUtf8(UlviBase::Json::Serialize(Player()->ToDict()))).As<UlviBase::Dict>();
        state->set_Item(S("item_inventory"),
                        UlviBase::Json::Deserialize(std::string_view(
                            R"({"4801":{"_id":0,"iId":"4801","amt":10},"4802":{"_id":0,"iId":"4802","amt":)" +
                            std::to_string(ore) + "}}")));
        Player()->FromDict(objrt::New<UlviBase::DictionaryExtended>(state));
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int32_t crafts; // of the charm afterwards
    } steps[] = {
        {"an inbox reward", [&] { reward(5); }, 7},
        {"a sale", [&] { sell(10); }, 5},
        {"a craft of another recipe", [&] { ASSERT_TRUE(Player()->CreateEquipmentFromRecipe(Recipe(5002))); }, 4},
        {"a sale of the whole stack", [&] { sell(24); }, 0},
        {"a reward that makes the stack again", [&] { reward(12); }, 2},
        {"a sync from the server", [&] { sync(40); }, 8},
        {"a stack replaced by hand", [&] {
             Ref<game::Item> stack = objrt::New<game::Item>();
             stack->itemId = 4802;
             stack->amount = 15;
             Player()->item_inventory->set_Item(S("4802"), stack);
         }, 3},
        {"a stack removed by hand", [&] { Player()->item_inventory->Remove(S("4802")); }, 0},
        {"no item inventory", [&] { game::GameUtility::ClearItemInventory_DEBUG(); }, 0},
    };
    ASSERT_EQ(CraftingInventoryMenuItem::GetCraftQuantityAmount(Recipe(5003)), 6);
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(CraftingInventoryMenuItem::GetCraftQuantityAmount(Recipe(5003)), step.crafts) << step.what;
        Ref<CraftingInventoryMenuItem> row = RefilledCraftRow(screen, 5003);
        ASSERT_TRUE(Alive(row)) << step.what;
        EXPECT_EQ(row->IsItemCraftable(), step.crafts > 0) << step.what;
        EXPECT_EQ(row->m_currentMaxCraftAmt, step.crafts) << step.what;
        EXPECT_EQ(row->m_Indicator->get_gameObject()->get_activeSelf(), step.crafts > 0) << step.what;
    }
}

TEST_F(CraftTest, APooledRowWhosePartsWereReplacedIsFilledThroughTheNewOnes)
{
    SetGold(5000);
    Player()->AddEquipment(4901, 9);
    Hold(4802, 30);
    Ref<CraftBuildingLayerHandler> screen = Open(true);
    ASSERT_TRUE(Alive(screen));
    Ref<CraftingInventoryMenuItem> row = RefilledCraftRow(screen, 5003);
    ASSERT_TRUE(Alive(row));
    ASSERT_TRUE(row->IsItemCraftable());
    Ref<VE::GameObject> pooled = row->get_gameObject();

    // Another indicator sprite: the refill switches it, not the one the row showed before.
    Ref<game::UISprite> before = row->m_Indicator;
    Ref<VE::GameObject> spare = objrt::New<VE::GameObject>(S("SpareIndicator"));
    spare->get_transform()->set_parent(pooled->get_transform());
    spare->SetActive(false);
    row->m_Indicator = spare->AddComponent<game::UISprite>();
    before->get_gameObject()->SetActive(false);
    ASSERT_EQ(RefilledCraftRow(screen, 5003).Raw(), row.Raw());
    EXPECT_TRUE(spare->get_activeSelf());
    EXPECT_FALSE(before->get_gameObject()->get_activeSelf());

    // The row's component replaced on the same pooled object: the refill fills the new one.
    Ref<CraftingInventoryMenuItem> fresh = pooled->AddComponent<CraftingInventoryMenuItem>();
    fresh->m_Indicator = before;
    fresh->m_highlight = row->m_highlight;
    fresh->m_ImageObj = row->m_ImageObj;
    VE::Object::DestroyImmediate(row);
    ASSERT_FALSE(Alive(row));
    Ref<CraftingInventoryMenuItem> refilled = RefilledCraftRow(screen, 5003);
    ASSERT_TRUE(Alive(refilled));
    EXPECT_EQ(refilled.Raw(), fresh.Raw());
    EXPECT_TRUE(before->get_gameObject()->get_activeSelf());
}

TEST_F(CraftTest, ARecipeSeesItsMaterialsAgainOnceTheMasterDataChanges)
{
    // The charm's ore is an item while "items_data" holds it; loaded again without it, the ore
    // counts as an equipment (none held), and back again once it is there.
    Player()->AddEquipment(4901, 9);
    Hold(4802, 30);
    Ref<game::MItemRecipe> charm = Recipe(5003);
    ASSERT_EQ(charm->GetCraftQuantityAmount(), 6);
    Table("items_data", R"("4801":{"_id":4801,"_nm":"Small Potion","t":1})");
    EXPECT_EQ(charm->GetCraftQuantityAmount(), 0);
    EXPECT_FALSE(charm->materialRequest->get_Item(S("1"))->GetMaterial());
    Table("items_data", R"("4802":{"_id":4802,"_nm":"Iron Ore","t":2})");
    EXPECT_EQ(charm->GetCraftQuantityAmount(), 6);
    ASSERT_TRUE(charm->materialRequest->get_Item(S("1"))->GetMaterial());
    // A recipe read anew takes its new requests.
    Table("recipe_list_data", R"("5003":{"_id":5003,"ii":4903,"mr":{"0":{"i":4802,"v":3}},"ig":400})");
    EXPECT_EQ(Recipe(5003)->GetCraftQuantityAmount(), 10);
    Ref<game::MMaterialRequestData> request = Recipe(5003)->materialRequest->get_Item(S("0"));
    request->mi = 4801;
    EXPECT_FALSE(request->GetMaterial()) << "4801 is not in the items table any more";
}

TEST_F(CraftTest, AMaterialDroppedInManyStagesListsThemAllAndTheListDrags)
{
    // Iron Ore drops in 22 of the seed's stages; the panel shows three rows at a time.
    Player()->AddEquipment(4901, 1);
    Hold(4802, 0);
    Popups()->ShowInsufficientCraftPopup(
        Recipe(5003),
        Player()->GetCraftingBuilding(m_Manager.Target()->GetMetaObject(1, S("buildings")).As<game::MCraftingBuilding>()));
    Frames(2);
    ASSERT_EQ(TopName(), "HotLinkCraftingPopup");
    Ref<game::HotLinkCraftPopupLayerHandler> popup = Top<game::HotLinkCraftPopupLayerHandler>();
    auto cells = popup->m_requiredResourceHandler->m_createdItems;
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        if (Ref<game::ItemRequirementListItem> cell = cells->get_Item(i)->GetComponent<game::ItemRequirementListItem>();
            cells->get_Item(i)->get_activeSelf() && cell->get_ID() == 4802)
            cell->OnMaterialClicked();
    Frames(30);
    Ref<game::HowToGetListMenu> list = popup->m_linksLayer->m_howToGetPanel->m_howToGetList;
    ASSERT_TRUE(list->get_gameObject()->get_activeInHierarchy());
    objrt::RootedVector<Ref<game::HowToGetListItem>> rows;
    for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); row->get_activeSelf())
            rows.push_back(row->GetComponent<game::HowToGetListItem>());
    ASSERT_EQ(rows.size(), 22u);
    std::set<uint32_t> zones;
    for (const Ref<game::HowToGetListItem>& row : rows)
        zones.insert(row->m_ZoneList->get_Item(row->m_currentIndex).zoneID);
    EXPECT_EQ(zones.size(), 22u) << "every stage has its row";

    // The list is the panel its rows drag; what lies in the clip is the rows in view.
    Ref<game::InventoryMenuDraggablePanel> drag = list->GetComponent<game::InventoryMenuDraggablePanel>();
    ASSERT_TRUE(Alive(drag));
    EXPECT_TRUE(objrt::ReferenceEquals(list->m_panel, drag));
    EXPECT_TRUE(objrt::ReferenceEquals(rows.back()->GetComponent<game::MXDragPanelContents>()->draggablePanel, drag));
    drag->UpdateScrollbars(true); // as a press does: the rows' bounds measured anew
    EXPECT_TRUE(drag->get_shouldMove());
    EXPECT_TRUE(drag->get_shouldMoveVertically());
    EXPECT_FALSE(drag->get_shouldMoveHorizontally());
    Ref<game::UIPanel> clip = list->GetComponent<game::UIPanel>();
    auto inView = [&] {
        std::vector<std::size_t> shown;
        const VE::Vector4 r = clip->get_clipRange();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const float y = rows[i]->get_transform()->get_localPosition().y;
            if (y - 15.0f >= r.y - r.w / 2 - 0.5f && y + 15.0f <= r.y + r.w / 2 + 0.5f)
                shown.push_back(i);
        }
        return shown;
    };
    using V = std::vector<std::size_t>;
    EXPECT_EQ(inView(), (V{0, 1, 2}));
    // A drag far past either end stops at it, as a drag held within the rows does.
    auto dragBy = [&](float dy) {
        drag->MoveRelative(VE::Vector3(0.0f, dy, 0.0f));
        drag->RestrictWithinBounds(true);
    };
    dragBy(2000.0f);
    EXPECT_EQ(inView(), (V{19, 20, 21})) << "dragged up to the end, the last rows show";
    dragBy(-2000.0f);
    EXPECT_EQ(inView(), (V{0, 1, 2}));
    dragBy(36.0f * 10);
    EXPECT_EQ(inView(), (V{10, 11, 12}));

    // The herb's list, opened next from the breadcrumbs' start, begins at its first row again.
    popup->m_linksLayer->m_howToGetPanel->InitItemHowToGet(4803, false);
    EXPECT_EQ(inView().front(), 0u);
    drag->UpdateScrollbars(true);
    EXPECT_FALSE(drag->get_shouldMove()) << "three rows fit: no drag";
}

TEST_F(CraftTest, TheCraftingLayersReadAsStored)
{
    vanta::test::LogCapture log;
    for (const char* name : {"BlackSmithLayerNew", "ApothecaryLayerNew", "HotLinkCraftingPopup"})
        EXPECT_TRUE(Alive(VE::Resources::Load<VE::GameObject>(S(std::string("UiLayers/") + name)))) << name;
    for (const auto& message : log.Messages())
    {
        EXPECT_EQ(message.text.find("different serialization layout"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("is corrupted"), std::string::npos) << message.text;
    }
}

// The links of the short-material popup on recipes whose ids are their items' ids: R (7001)
// makes the charm from one A (4850) and one C (4801); A's own recipe (4850) makes it from two
// B (4803), C's (4801) from a charm (an equipment, no material record); B has no recipe. A is
// an item and an equipment alike, so crafting it covers what R asks of it.
class CraftLinksTest : public CraftTest
{
protected:
    using Popup = game::HotLinkCraftPopupLayerHandler;
    static constexpr uint32_t R = 7001, A = 4850, B = 4803, C = 4801;
    void SetUp() override
    {
        CraftTest::SetUp();
        if (HasFatalFailure())
            return;
        Table("items_data", R"("4801":{"_id":4801,"_nm":"Small Potion","t":1},"4803":{"_id":4803,"_nm":"Herb","t":2},)"
                            R"("4850":{"_id":4850,"_nm":"Wire","t":2})");
        Table("equipment_data", R"("4903":{"_id":4903,"_nm":"Lucky Charm","t":3},"4850":{"_id":4850,"t":3})");
        Table("recipe_list_data", R"("7001":{"_id":7001,"ii":4903,"mr":{"0":{"i":4850,"v":1},"1":{"i":4801,"v":1}}},)"
                                  R"("4850":{"_id":4850,"ii":4850,"mr":{"0":{"i":4803,"v":2}}},)"
                                  R"("4801":{"_id":4801,"ii":4850,"mr":{"0":{"i":4903,"v":1}}})");
    }
    Ref<Popup> OpenFor(uint32_t recipe)
    {
        Popups()->ShowInsufficientCraftPopup(
            Recipe(recipe),
            Player()->GetCraftingBuilding(m_Manager.Target()->GetMetaObject(1, S("buildings")).As<game::MCraftingBuilding>()));
        Frames(2);
        return TopName() == "HotLinkCraftingPopup" ? Top<Popup>() : nullptr;
    }
    static std::vector<uint32_t> Chain(const Ref<Popup>& popup)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < popup->m_breadCrumbList->get_Count(); ++i)
            ids.push_back(popup->m_breadCrumbList->get_Item(i)->get_MaterialId());
        return ids;
    }
    // The shown cell of a material row for `id`, tapped as a player would.
    static void TapMaterial(const Ref<game::ItemRequirementListMenu>& row, uint32_t id)
    {
        for (int32_t i = 0; i < row->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> cell = row->m_createdItems->get_Item(i); cell->get_activeSelf())
                if (Ref<game::ItemRequirementListItem> item = cell->GetComponent<game::ItemRequirementListItem>();
                    item->get_ID() == id)
                {
                    item->OnMaterialClicked();
                    return;
                }
        ADD_FAILURE() << "no cell for " << id;
    }
    static objrt::RootedVector<Ref<game::HotLinkBreadCrumbItem>> Crumbs(const Ref<Popup>& popup)
    {
        objrt::RootedVector<Ref<game::HotLinkBreadCrumbItem>> shown;
        auto cells = popup->m_linksLayer->m_BreadCrumbMenu->m_createdItems;
        for (int32_t i = 0; i < cells->get_Count(); ++i)
            if (cells->get_Item(i)->get_activeSelf())
                shown.push_back(cells->get_Item(i)->GetComponent<game::HotLinkBreadCrumbItem>());
        return shown;
    }
    static bool ShownParent(const Ref<game::UILabel>& label)
    {
        return label->get_transform()->get_parent()->get_gameObject()->get_activeSelf();
    }
    static bool Fading(const Ref<Popup>& popup)
    {
        return popup->m_linksLayer->GetComponent<game::TweenAlpha>()->get_enabled();
    }
    // A tap, then the frames of the links layer's fade (0.2 s) and its start.
    void Settle() { Frames(20); }
};

TEST_F(CraftLinksTest, LinksGrowFromEitherRowAndShrinkByBreadcrumbOrBack)
{
    Ref<Popup> popup = OpenFor(R);
    ASSERT_TRUE(Alive(popup));
    using V = std::vector<uint32_t>;
    EXPECT_EQ(Chain(popup), V{R});
    EXPECT_FALSE(popup->m_linksLayer->get_gameObject()->get_activeSelf());

    // The first link slides the layer in without a fade, on A's craft panel.
    TapMaterial(popup->m_requiredResourceHandler, A);
    Frames(1);
    EXPECT_EQ(Chain(popup), (V{R, A}));
    EXPECT_TRUE(popup->m_linksLayer->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(popup->m_positionTweener->get_enabled());
    EXPECT_FALSE(Fading(popup));
    Ref<game::HotLinkCraftLinksLayerHandler> links = popup->m_linksLayer;
    EXPECT_TRUE(links->m_CraftPanel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(links->m_howToGetPanel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(links->m_currentRecipe->get_ID(), A);
    // No B held: A cannot be crafted, and the chain of two offers the way back.
    EXPECT_FALSE(ShownParent(links->m_craftMidButton));
    EXPECT_TRUE(ShownParent(links->m_backMidButton));
    Frames(30);
    EXPECT_FLOAT_EQ(popup->m_positionTweener->get_transform()->get_localPosition().x, -144.0f);

    // A material of the links row extends the chain behind a fade; a tap during it is dropped.
    TapMaterial(links->m_requiredResourceHandler, B);
    Frames(1);
    EXPECT_TRUE(Fading(popup));
    TapMaterial(popup->m_requiredResourceHandler, C);
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, A, B}));
    EXPECT_FALSE(links->m_CraftPanel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(links->m_howToGetPanel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(links->m_howToGetPanel->m_ItemNameLabel), "Healing Herb");
    // Breadcrumbs: one a link, each pointing on but the last.
    auto crumbs = Crumbs(popup);
    ASSERT_EQ(crumbs.size(), 3u);
    for (std::size_t i = 0; i < crumbs.size(); ++i)
        EXPECT_EQ(crumbs[i]->m_ArrowObj->get_gameObject()->get_activeSelf(), i + 1 < crumbs.size()) << i;

    // A main-panel material starts the chain again from the recipe. C's recipe asks for a charm,
    // which has no material record: the links row's cell, B's before, is blank and leads nowhere.
    TapMaterial(popup->m_requiredResourceHandler, C);
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, C}));
    Ref<game::ItemRequirementListItem> blank =
        links->m_requiredResourceHandler->m_createdItems->get_Item(0)->GetComponent<game::ItemRequirementListItem>();
    EXPECT_EQ(blank->get_ID(), 0u);
    EXPECT_EQ(Text(blank->m_valueCount), "");
    EXPECT_EQ(Text(blank->m_labelName), "");
    blank->OnMaterialClicked();
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, C}));
    TapMaterial(popup->m_requiredResourceHandler, A);
    Settle();
    TapMaterial(links->m_requiredResourceHandler, B);
    Settle();
    ASSERT_EQ(Chain(popup), (V{R, A, B}));
    // The breadcrumb of A goes back to it; so does the back button from B.
    Crumbs(popup)[1]->OnReqClicked();
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, A}));
    EXPECT_TRUE(links->m_CraftPanel->get_gameObject()->get_activeSelf());
    TapMaterial(links->m_requiredResourceHandler, B);
    Settle();
    links->OnBackButtonClicked();
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, A}));
    // The first crumb names a recipe, no material: it shows nothing and leads nowhere.
    Crumbs(popup)[0]->OnReqClicked();
    Settle();
    EXPECT_EQ(Chain(popup), (V{R, A}));
    EXPECT_FALSE(Crumbs(popup)[0]->m_ImageObj->get_gameObject()->get_activeSelf());

    // Closing slides both back, and the popup goes once the slide has run.
    popup->OnOkClicked();
    Frames(5);
    EXPECT_EQ(TopName(), "HotLinkCraftingPopup");
    Frames(30);
    EXPECT_NE(TopName(), "HotLinkCraftingPopup");
}

TEST_F(CraftLinksTest, CraftingALinkStepsBackOnceItCoversThePreviousRecipe)
{
    struct Case
    {
        int32_t herbs;     // B held before the craft
        const char* asked; // what R asks of A
        bool back;
    } cases[] = {{2, "1", true}, {4, "2", false}};
    for (const Case& c : cases)
    {
        Table("recipe_list_data", std::string(R"("7001":{"_id":7001,"ii":4903,"mr":{"0":{"i":4850,"v":)") + c.asked +
                                      R"(},"1":{"i":4801,"v":1}}},)"
                                      R"("4850":{"_id":4850,"ii":4850,"mr":{"0":{"i":4803,"v":2}}})");
        Hold(B, c.herbs);
        Ref<Popup> popup = OpenFor(R);
        ASSERT_TRUE(Alive(popup));
        TapMaterial(popup->m_requiredResourceHandler, A);
        Frames(2);
        Ref<game::HotLinkCraftLinksLayerHandler> links = popup->m_linksLayer;
        EXPECT_TRUE(ShownParent(links->m_craftMidButton)) << c.herbs;
        EXPECT_FALSE(ShownParent(links->m_backMidButton)) << c.herbs;
        EXPECT_EQ(links->m_currentMaxCraftAmt, c.herbs / 2);
        links->OnCraftButtonClicked();
        ASSERT_EQ(TopName(), "CraftItemPopup");
        Top<game::CraftItemPopupHandler>()->m_currentSlideCount = 1;
        Top<game::CraftItemPopupHandler>()->onConfirmClicked();
        Settle();
        Ref<game::Equipment> made = Player()->GetEquipmentFromInventory(A);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->amount, 1);
        Ref<game::Item> herbs = Player()->GetItemFromInventory(B);
        EXPECT_EQ(herbs ? herbs->amount : 0, c.herbs - 2);
        using V = std::vector<uint32_t>;
        if (c.back)
        {
            // Back on R itself: not craftable (no C), and no way further back.
            EXPECT_EQ(Chain(popup), V{R});
            EXPECT_EQ(links->m_currentRecipe->get_ID(), R);
            EXPECT_FALSE(ShownParent(links->m_craftMidButton));
            EXPECT_FALSE(ShownParent(links->m_backMidButton));
        }
        else
        {
            EXPECT_EQ(Chain(popup), (V{R, A}));
            auto cells = links->m_requiredResourceHandler->m_createdItems;
            EXPECT_EQ(Text(cells->get_Item(0)->GetComponent<game::ItemRequirementListItem>()->m_valueCount),
                      "[2AFF00]2[FFFFFF]/2");
        }
        // The main panel's own row follows the new inventory too.
        EXPECT_EQ(Text(popup->m_requiredResourceHandler->m_createdItems->get_Item(0)
                           ->GetComponent<game::ItemRequirementListItem>()
                           ->m_valueCount),
                  "[FF5500]0[FFFFFF]/" + std::string(c.asked))
            << "A counts as an item, and none is held";
        Popups()->CloseTopestPopup(true);
        Frames(2);
        Player()->DeductEquipment(A, 1);
    }
}

TEST_F(CraftLinksTest, StageRowsGreyLockedStagesAndAnUnlockedOneLeadsHomeToItsConfirmation)
{
    // The seed's stages whose loot holds the herb: the elite crypt 4502 (chapter 9, which has no
    // normal stages) and 10008, 10015 of chapter 1. Chapter 1 is complete, which lets elite
    // stages open; the crypt has no normal twin to be cleared and stays locked.
    Player()->m_curNormalNode = 10008;
    auto cleared = objrt::New<UlviBase::Dict>();
    cleared->set_Item(S(game::GameConstant::KEY_LEVEL_STARS_GAINED), objrt::Box(3));
    Player()->SavePlayerHistory(S("level_stats"), 10015u, cleared);
    Ref<Popup> popup = OpenFor(R);
    ASSERT_TRUE(Alive(popup));
    TapMaterial(popup->m_requiredResourceHandler, A);
    Frames(2);
    TapMaterial(popup->m_linksLayer->m_requiredResourceHandler, B);
    Settle();
    Ref<game::HowToGetListMenu> list = popup->m_linksLayer->m_howToGetPanel->m_howToGetList;
    std::map<uint32_t, Ref<game::HowToGetListItem>> rows;
    for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); row->get_activeSelf())
        {
            Ref<game::HowToGetListItem> item = row->GetComponent<game::HowToGetListItem>();
            rows[item->m_ZoneList->get_Item(item->m_currentIndex).zoneID] = item;
        }
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(rows.count(4502) && rows.count(10008) && rows.count(10015));
    struct Case
    {
        uint32_t zone;
        const char* title;
        const char* name;
        bool elite, unlocked;
    } cases[] = {{4502, "Chapter 9-2", "Bone Crypt", true, false},
                 {10008, "Chapter 1-8", "Bone Guard's Den", false, true},
                 {10015, "Chapter 1-15", "Warden's Hollow", false, false}};
    for (const Case& c : cases)
    {
        Ref<game::HowToGetListItem> row = rows[c.zone];
        EXPECT_EQ(Text(row->m_dungeonTitleLabel), c.title) << c.zone;
        EXPECT_EQ(Text(row->m_dungeonDescLabel), c.name) << c.zone;
        EXPECT_EQ(row->m_heroicDungeonLabel->get_gameObject()->get_activeSelf(), c.elite) << c.zone;
        EXPECT_EQ(Text(row->m_clearedStarsLabel), "3/3") << "no tries resource: refilled";
        EXPECT_EQ(row->m_button->get_isEnabled(), c.unlocked) << c.zone;
        EXPECT_FLOAT_EQ(row->m_dungeonDescLabel->get_color().r, c.unlocked ? 1.0f : 0.5f) << c.zone;
    }

    // A locked row does nothing; an unlocked one asks for home and its stage's confirmation.
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    ASSERT_TRUE(Alive(scenes));
    game::GameStatus::set_LoadingScene(false);
    scenes->m_sceneLoadingTask = nullptr;
    Player()->set_LevelStatToOpen(-1);
    rows[10015]->OnZoneClicked();
    EXPECT_EQ(Player()->get_LevelStatToOpen(), -1);
    EXPECT_FALSE(scenes->m_sceneLoadingTask);
    rows[10008]->OnZoneClicked();
    EXPECT_EQ(Player()->get_LevelStatToOpen(), 10008);
    EXPECT_EQ(objrt::ToUtf8(Player()->get_CurrentParentZoneID()), "10008");
    EXPECT_TRUE(scenes->m_sceneLoadingTask);
    if (scenes->m_sceneLoadingTask)
        scenes->m_sceneLoadingTask->Kill();
    game::GameStatus::set_LoadingScene(false);
    Player()->set_LevelStatToOpen(-1);
}
}

// The breadcrumb row centres its crumbs in its panel when they do not fill it, as the
// material row does: every crumb moves right by the same half of the free width, and the
// row no longer drags; a row that fills its panel stays.
class CraftBreadcrumbCentreTest : public CraftLinksTest
{
};

TEST_F(CraftBreadcrumbCentreTest, AShortChainIsCentredAndStopsDragging)
{
    Ref<Popup> popup = OpenFor(R);
    ASSERT_TRUE(Alive(popup));
    TapMaterial(popup->m_requiredResourceHandler, A);
    Settle();
    Ref<game::HotLinkBreadCrumbListMenu> row = popup->m_linksLayer->m_BreadCrumbMenu;
    ASSERT_TRUE(Alive(row));
    const int32_t cells = row->m_createdItems->get_Count();
    ASSERT_GE(cells, 2);
    std::vector<float> before;
    for (int32_t i = 0; i < cells; ++i)
        before.push_back(row->m_createdItems->get_Item(i)->get_transform()->get_localPosition().x);
    // The row clipped to a panel 600 units wide.
    Ref<game::UIPanel> panel = row->GetComponent<game::UIPanel>();
    if (!Alive(panel))
        panel = row->get_gameObject()->AddComponent<game::UIPanel>();
    panel->set_clipRange(VE::Vector4(0, 0, 600, 80));
    const float width = static_cast<float>(row->m_displaySize + row->m_gapSize) * static_cast<float>(cells) -
                        static_cast<float>(row->m_gapSize);
    const float free = panel->get_clipRange().z - width;
    ASSERT_GT(free, 0.0f) << "the chain of two does not fill the row";
    Ref<game::InventoryMenuDraggablePanel> drag = row->GetComponent<game::InventoryMenuDraggablePanel>();

    row->CenterList();
    for (int32_t i = 0; i < cells; ++i)
        EXPECT_FLOAT_EQ(row->m_createdItems->get_Item(i)->get_transform()->get_localPosition().x - before[i],
                        free * 0.5f)
            << i;
    if (Alive(drag))
    {
        EXPECT_FALSE(drag->get_enabled());
    }

    // A row wider than its panel is left as it is.
    panel->set_clipRange(VE::Vector4(0, 0, width - 1, 80));
    const float x0 = row->m_createdItems->get_Item(0)->get_transform()->get_localPosition().x;
    row->CenterList();
    EXPECT_FLOAT_EQ(row->m_createdItems->get_Item(0)->get_transform()->get_localPosition().x, x0);
}
