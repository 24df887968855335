// Crafting on the game bundle's prefabs with a local player on the virtual clock: the craft
// counts of recipes, the requirement cells and stat lines, the blacksmith's and the
// apothecary's screens with their filters, sorts and refusals, and one craft read back from
// the saved state file.
#include "api/Resources.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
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
                          Key("CraftItemPopup"), Key("CraftBuildingUpgradePopup")});
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"items_data", "equipment_data", "buildings", "buildings_data", "recipe_list_data"},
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
        EXPECT_EQ(Logged(log, "The request value is 0 for the material 4802."), c.recipe == 3 ? 2 : 0) << c.recipe;
        D::S().s_enabled = logWasOn;
    }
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
    // Lucky Charm's stat lines: every stored stat, a percentage ending in "%".
    bool percent = false;
    for (int32_t i = 0; i < screen->m_ABList->get_Count(); ++i)
        percent = percent || objrt::ToUtf8(screen->m_ABList->get_Item(i)).back() == '%';
    EXPECT_TRUE(percent);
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

TEST_F(CraftTest, OneConfirmationCraftsOnceAndAShortMaterialLeadsToTheMissingOnes)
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
    screen->OnCraftItemClicked();
    EXPECT_EQ(TopName(), "HotLinkCraftingPopup");
    EXPECT_EQ(Player()->GetGold(), 600u) << "nothing taken";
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
}
