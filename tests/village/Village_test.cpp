// The village on the game bundle's prefabs with a local player on the virtual clock: a
// building's upgrade for gold, the resource buildings' two-hour cooldown and drops, the sale
// of a stack, the material house's combination rule and the item house's grid, each change
// read back from the saved state file.
#include "game/base/D.h"
#include "tests/support/LogCapture.h"
#include "api/Gizmos.h"
#include "api/Resources.h"
#include "game/base/GameLoader.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftingInventoryMenuItem.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/screens/village/ItemHouseLayerHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/screens/village/MaterialHouseLayerHandler.h"
#include "game/screens/village/VillageUIHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/UISlider.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace
{
using namespace popups_test;
using game::BuildingUpgradePopupHandler;
using game::ItemHouseLayerHandler;
using game::ItemSellPopupLayerHandler;
using game::MaterialMasterScrollList;
using game::ResourceBuildingHandler;
using game::VillageUIHandler;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Opens the real village prefabs over a local player. Tests choose the balance figures with Table,
// set gold and progress with SetGold and ChapterOneDone, act on the popup that Top returns, and
// use Saved to see what reached the state file.
class VillageTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A server that did not start fails in StartServer, and such a failure returns only from
        // there. The set-up has to stop here as well.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
        UseBundlePrefabs({Key("VillageSceneNew"), Key("CraftBuildingUpgradePopup"), Key("ResourceBuildingUpgradePopup"),
                          Key("itemSellPopup"), Key("ItemSellSuccessPopup"), Key("ItemHouseLayerNew"),
                          Key("MaterialHouseLayer"), Key("EvoCombineItemPopup"), Key("Evo_InsufficientCraft_Popup"),
                          Key("BlackSmithLayerNew"), Key("itemQtyPopupNew"), Key("ResourcePopup"),
                          Key("CraftItemPopup"), Key("Village_Craft_Popup"), Key("ItemDescPopupLayer")});
        // Loads only the tables named here, from the development server's seed data. The handle
        // keeps the manager held for the whole test, because Table and the building look-ups go
        // through it.
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"items_data", "items_main_group", "equipment_data", "buildings", "buildings_data", "resource_buildings",
             "resource_buildings_data", "evo_material_list", "dungeon_stats", "recipe_list_data", "achievement"},
            VANTA_DEVSERVER_SEEDS "/masterdata"));
        // A static field of the handler class, so a value left by an earlier test would still be
        // in it.
        VillageUIHandler::S().m_AchievementBuildingId = 0;
        // Starts without gold, so that every amount a test sees is one it has set.
        SetGold(0);
    }
    void TearDown() override
    {
        // The handle is released before the base fixture takes down what its target lives in.
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    // Gives a master table the test's own rows. They are passed without outer braces, as
    // "1":{...},"2":{...}, and wrapped here in the data and key form that PopulateTable reads.
    void Table(const char* name, const std::string& rows)
    {
        m_Manager.Target()->PopulateTable(
            S(name), UlviBase::Json::Deserialize(std::string_view("{\"data\":{" + rows + "},\"key\":\"1\"}"))
                         .As<UlviBase::Dict>());
    }
    // Sets an exact amount with the only two operations used for gold here: everything held is
    // deducted, then the wanted sum is added.
    void SetGold(uint32_t gold)
    {
        Player()->DeductGold(Player()->GetGold());
        Player()->AddGold(gold);
    }
    // Chapter 1's last node (10015) cleared or not.
    void ChapterOneDone(bool done)
    {
        if (done)
            Player()->SavePlayerHistory(S("level_stats"), 10015u, objrt::New<UlviBase::Dict>());
        else
            Player()->player_history = nullptr;
    }
    // The popup on top of the stack, as its handler. An empty stack fails the test and gives null,
    // so callers check the result with Alive. EXPECT is used because the ASSERT macros cannot
    // stand in a function that returns a value. The handler is looked for below the root too.
    template <class T> Ref<T> Top()
    {
        EXPECT_GT(Popups()->m_popupStack->get_Count(), 0);
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>();
    }
    // Instances carry the prefab's name with "(Clone)" behind it, which is cut off so that tests
    // can compare with the prefab name. A name without the suffix comes back whole, and an empty
    // stack gives an empty string.
    std::string TopName()
    {
        if (Popups()->m_popupStack->get_Count() == 0)
            return "";
        std::string name = objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name());
        return name.substr(0, name.find("(Clone)"));
    }
    // Shows the village and gives it two frames to set itself up. The handler is then searched for
    // in the whole scene, so a test that opens the village repeatedly closes the earlier one first
    // and cannot be handed the old instance.
    Ref<VillageUIHandler> OpenVillage()
    {
        Popups()->ShowVillageScene();
        Frames(2);
        Ref<VillageUIHandler> village = VE::Object::FindObjectOfType<VillageUIHandler>();
        EXPECT_TRUE(Alive(village));
        return village;
    }
    // The state file written now, as its JSON text.
    std::string Saved()
    {
        Ref<UlviBase::GameLoader> loader = m_Loader.Target();
        loader->m_gameStateManager->PersistData();
        std::ifstream in(objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return UlviBase::GameStateManager::DecodeState(bytes.str());
    }
    // A button takes touches through its collider, so the collider's state decides whether the
    // player can press it.
    static bool Enabled(const Ref<game::UIButton>& button)
    {
        Ref<VE::Collider> collider = button->GetComponent<VE::Collider>();
        return Alive(collider) && collider->get_enabled();
    }
    objrt::Handle<game::GameMetaManager> m_Manager;
};

// ---------------------------------------------------------------- upgrades

TEST_F(VillageTest, AnUpgradeTakesTheNextLevelsGoldRaisesTheLevelAndRedrawsTheGoldBar)
{
    // The blacksmith's level 4 costs 12,500 and is the fourth of five rows.
    Table("buildings_data", R"("1":{"_id":1,"bi":1,"l":1,"g":100,"rl":1},"2":{"_id":2,"bi":1,"l":2,"g":200,"rl":1},)"
                            R"("3":{"_id":3,"bi":1,"l":3,"g":300,"rl":1},"4":{"_id":4,"bi":1,"l":4,"g":12500,"rl":1},)"
                            R"("5":{"_id":5,"bi":1,"l":5,"g":20000,"rl":1})");
    Ref<game::CraftingBuilding> smith =
        Player()->GetCraftingBuilding(m_Manager.Target()->GetMetaObject(1, S("buildings")).As<game::MCraftingBuilding>());
    // At level 3 the popup offers the row of level 4. A price of 12500 could not be mistaken for
    // that of any other row in the table.
    smith->buildingLevel = 3;
    // Exactly the price: having just enough must do, and the balance has to end at 0.
    SetGold(12500);
    // Opened before the upgrade, so that the gold label checked later is one that had to be
    // redrawn and not one drawn afterwards with the new amount.
    Ref<VillageUIHandler> village = OpenVillage();
    EXPECT_EQ(Text(village->m_goldbarLabel), "12,500");
    int raised = 0;
    int32_t raisedId = -1;
    // Catches the counters by reference. They are locals of this test, so the handler has to be
    // taken off the static event again before the test returns.
    auto counter = objrt::NewDelegate<UlviAction>([&](Args args) {
        ++raised;
        raisedId = objrt::Unbox<int32_t>((*args)[0]);
    });
    objrt::AddHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, counter);

    Popups()->ShowCraftUpgradePopup(1);
    Ref<BuildingUpgradePopupHandler> popup = Top<BuildingUpgradePopupHandler>();
    ASSERT_TRUE(Alive(popup));
    // The title ends in the level being bought, 4, and not in the present level 3.
    EXPECT_EQ(Text(popup->m_labelTitle).back(), '4');
    EXPECT_EQ(Text(popup->m_valueUpgradeCost), "12,500");
    EXPECT_TRUE(Enabled(popup->m_upgradeBtn));
    popup->OnConfirmClicked();
    Frames(2);
    // Removed before the checks that follow, so that the second and third upgrade attempts do not
    // count.
    objrt::RemoveHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, counter);
    EXPECT_EQ(smith->buildingLevel, 4);
    EXPECT_EQ(Player()->GetGold(), 0u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(raisedId, 1);
    EXPECT_EQ(Text(village->m_goldbarLabel), "0") << "the gold bar hears the upgrade";
    EXPECT_NE(TopName(), "CraftBuildingUpgradePopup") << "the popup closed";
    // The level and the gold are looked for in the same saved text: a file with only one of the
    // two changed would give the player the upgrade or the gold back after a restart.
    const std::string saved = Saved();
    EXPECT_NE(saved.find("\"bLevel\":4"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"resource1\":0"), std::string::npos) << saved;

    // One gold short of the next level (12,499 for 12,500): no confirm, nothing taken.
    smith->buildingLevel = 3;
    SetGold(12499);
    Popups()->ShowCraftUpgradePopup(1);
    popup = Top<BuildingUpgradePopupHandler>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_FALSE(Enabled(popup->m_upgradeBtn));
    Popups()->CloseTopestPopup(true);

    // The top level has no next row: the cost reads 0 and the confirm is off; a confirm
    // forced through changes nothing.
    smith->buildingLevel = 5;
    SetGold(50000);
    Popups()->ShowCraftUpgradePopup(1);
    popup = Top<BuildingUpgradePopupHandler>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(Text(popup->m_valueUpgradeCost), "0");
    EXPECT_FALSE(Enabled(popup->m_upgradeBtn));
    // Calls the handler directly, past the disabled button. The handler must check for itself that
    // there is a level to buy, and must take none of the 50,000 gold.
    popup->OnConfirmClicked();
    EXPECT_EQ(smith->buildingLevel, 5);
    EXPECT_EQ(Player()->GetGold(), 50000u);
}

// The price is read back from its label text. Separators are dropped, so "1,234,567" gives
// 1234567. Text that is no number gives 0, and so does 99999999999, which lies above the 32-bit
// limit of 4294967295 and is not wrapped round.
TEST_F(VillageTest, TheCostTextReadsBackAsItsDigits)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    } cases[] = {{"12,500", 12500u}, {"0", 0u}, {"Invalid", 0u}, {"1,234,567", 1234567u}, {"99999999999", 0u}};
    for (const Case& c : cases)
        EXPECT_EQ(game::BaseBuildingUpgradePopupHandler::ConvertPriceToUint(S(c.text)), c.value) << c.text;
}

TEST_F(VillageTest, ACraftingBuildingBelowItsLevelShowsTheLockAndOpensAtIt)
{
    Ref<game::CraftingBuilding> smith =
        Player()->GetCraftingBuilding(m_Manager.Target()->GetMetaObject(1, S("buildings")).As<game::MCraftingBuilding>());
    // Level 2 of the seed's blacksmith asks for player level 5; the fresh player is level 1.
    smith->buildingLevel = 2;
    Ref<VillageUIHandler> village = OpenVillage();
    village->onBlacksmithLayer();
    // Searched for in the scene and not taken from the popup stack, since this notice is shown
    // above everything else.
    Ref<game::GeneralInfoPopupHandler> info = VE::Object::FindObjectOfType<game::GeneralInfoPopupHandler>();
    ASSERT_TRUE(Alive(info)) << "the lock shows above everything";
    EXPECT_EQ(Text(info->m_labelMessage), "Unlock at level 5");
    // A refused building must not stay marked as selected, or the village would act as though its
    // layer were open.
    EXPECT_EQ(village->m_currentSelected, game::VillageIconType::None);
    // Destroyed at once and not at the end of the frame, so that the notice is gone before the
    // second attempt is made.
    VE::Object::DestroyImmediate(info->get_gameObject());

    // One level lower the requirement is met by the fresh level 1 player, so the same call now
    // opens the layer.
    smith->buildingLevel = 1;
    village->onBlacksmithLayer();
    EXPECT_EQ(village->m_currentSelected, game::VillageIconType::BlackSmith);
    EXPECT_EQ(TopName(), "BlackSmithLayerNew");
}

// ---------------------------------------------------------------- collection

namespace
{
// The clock stands still while it is pinned: a case at the two-hour edge reads the same
// time however long the village takes to open (seconds under a sanitizer).
int64_t s_PinnedTicks = 0;
// A plain function, so that it can be handed over as the clock. It has no captures and reads the
// pinned time from the file's static.
int64_t PinnedClock()
{
    return s_PinnedTicks;
}
// Pins the clock for the length of a scope. The destructor hands it back, also when an ASSERT
// leaves the test early.
struct PinnedClockScope
{
    PinnedClockScope()
    {
        // Read before the clock is exchanged; afterwards the call would go to PinnedClock and
        // return its own old value.
        s_PinnedTicks = objrt::time::UtcNowTicks();
        objrt::time::SetClock(&PinnedClock);
    }
    ~PinnedClockScope() { objrt::time::SetClock(nullptr); }
};
}

TEST_F(VillageTest, AResourceBuildingIsReadyStrictlyAfterTwoHoursAndACollectionStartsTheCooldown)
{
    Ref<game::ResourceBuilding> mine = Player()->GetResourceBuilding(
        m_Manager.Target()->GetMetaObject(1, S("resource_buildings")).As<game::MResourceBuilding>());
    // Comes before the current time is read, so that now and every later reading by the village
    // are the same instant.
    const PinnedClockScope pinned;
    const double now = UlviBase::UlviBaseUtilities::GetCurrentTime();
    // Two hours are 7200 seconds. A tap exactly that long ago is still cooling down and one of
    // 7201 seconds ago is over it, so the limit itself does not count. A time of 0 means never
    // tapped and is ready at once.
    struct Case
    {
        double lastTap;
        bool ready;
    } cases[] = {{0, true}, {now - 7200, false}, {now - 7201, true}, {now, false}};
    for (const Case& c : cases)
    {
        // Set before the village opens, because the check covers the state the handler takes up
        // when it is shown.
        mine->lastTapTime = c.lastTap;
        Ref<VillageUIHandler> village = OpenVillage();
        Ref<ResourceBuildingHandler> handler = village->m_mine->GetComponent<ResourceBuildingHandler>();
        ASSERT_TRUE(Alive(handler));
        EXPECT_EQ(handler->get_isResourceAvailable(), c.ready) << std::fixed << now - c.lastTap;
        // The effect over the building has to agree with the availability, as it is what invites
        // the player to tap.
        EXPECT_EQ(handler->m_resourceCollectionFX->get_activeSelf(), c.ready) << now - c.lastTap;
        // Closed and given a frame before the next case, so that OpenVillage finds the new village
        // and not this one.
        Popups()->CloseTopestPopup(true);
        Frames(1);
    }
}

TEST_F(VillageTest, ACollectionGrantsTheLevelsPoolOnceBeforeItsAnimations)
{
    // The mine's rows: level 1 material 4801, level 2 4802, level 3 4803 (weights 10, 20,
    // 70), level 4 4804 above the building; the level-3 row drops exactly four.
    Table("resource_buildings_data",
          R"("1":{"_id":1,"bi":1,"lv":1,"gtl":10,"mid":1,"mxd":1,"mi":4801,"p":10,"gap":0,"gmi":0,"gmx":0},)"
          R"("2":{"_id":2,"bi":1,"lv":2,"gtl":20,"mid":1,"mxd":1,"mi":4802,"p":20,"gap":0,"gmi":0,"gmx":0},)"
          R"("3":{"_id":3,"bi":1,"lv":3,"gtl":30,"mid":4,"mxd":4,"mi":4803,"p":70,"gap":0,"gmi":0,"gmx":0},)"
          R"("4":{"_id":4,"bi":1,"lv":4,"gtl":40,"mid":9,"mxd":9,"mi":4804,"p":1000,"gap":0,"gmi":0,"gmx":0},)"
          R"("5":{"_id":5,"bi":2,"lv":1,"gtl":40,"mid":0,"mxd":0,"mi":4804,"p":10,"gap":0,"gmi":0,"gmx":0})");
    Ref<game::ResourceBuilding> mine = Player()->GetResourceBuilding(
        m_Manager.Target()->GetMetaObject(1, S("resource_buildings")).As<game::MResourceBuilding>());
    mine->buildingLevel = 3;
    // An item that is not in the inventory has no stack at all, which is counted here as 0.
    auto owned = [&](uint32_t id) {
        Ref<game::Item> stack = Player()->GetItemFromInventory(id);
        return stack ? stack->amount : 0;
    };
    std::map<uint32_t, int> drawn;
    int total = 0;
    // Forty collections of four make 160 draws. With weights of 10, 20 and 70 in 100, about 16, 32
    // and 112 are to be expected, far enough apart for the comparisons after the loop.
    for (int round = 0; round < 40; ++round)
    {
        // A last tap of 0 makes the mine ready again without waiting out the cooldown.
        mine->lastTapTime = 0;
        Ref<VillageUIHandler> village = OpenVillage();
        Ref<ResourceBuildingHandler> handler = village->m_mine->GetComponent<ResourceBuildingHandler>();
        ASSERT_TRUE(handler->get_isResourceAvailable());
        // The amounts held at the start of the round. The stacks keep growing over the rounds, so
        // only the difference tells what this collection gave.
        std::map<uint32_t, int> before;
        for (uint32_t id : {4801u, 4802u, 4803u, 4804u})
            before[id] = owned(id);
        // A double tap: the first turns the building off before any drop flies.
        handler->OnCollectClick();
        // The second tap finds the building already cooling down. If the cooldown began only after
        // the animations, this tap would pay out a second time and the round would gain eight.
        handler->OnCollectClick();
        EXPECT_FALSE(handler->get_isResourceAvailable());
        EXPECT_FALSE(handler->m_resourceCollectionFX->get_activeSelf());
        int gained = 0;
        for (uint32_t id : {4801u, 4802u, 4803u, 4804u})
        {
            drawn[id] += owned(id) - before[id];
            gained += owned(id) - before[id];
        }
        // The number of drops and their kind are settled apart: the count is the building's own
        // level row, with minimum and maximum both 4, while the materials come from the rows of
        // levels 1 to 3. No frame has run since the taps, so the items are not tied to the
        // animation.
        EXPECT_EQ(gained, 4) << "granted at the tap, once, four from the level-3 row";
        total += gained;
        EXPECT_GT(mine->lastTapTime, 0.0);
        Popups()->CloseTopestPopup(true);
        Frames(1);
    }
    EXPECT_EQ(drawn[4804], 0) << "a row above the building's level is not in the pool";
    // With 160 independent draws at a weight of 10 in 100, the chance that a material never comes
    // is about 5 in 100 million, so a failure here points to the pool and not to bad luck.
    for (uint32_t id : {4801u, 4802u, 4803u})
        EXPECT_GT(drawn[id], 0) << id;
    // Weights 10 : 20 : 70 of 160 draws: the heaviest row comes out most.
    EXPECT_GT(drawn[4803], drawn[4802]);
    // Half of the draws is 80, well under the 112 expected for a weight of 70.
    EXPECT_GT(drawn[4803], total / 2);

    // The river's only row drops nothing: the cooldown starts all the same.
    Ref<game::ResourceBuilding> river = Player()->GetResourceBuilding(
        m_Manager.Target()->GetMetaObject(2, S("resource_buildings")).As<game::MResourceBuilding>());
    // The river is made ready in the same way. Its row has a minimum and maximum of 0, so the
    // collection succeeds with nothing to give and must still use up the readiness.
    river->lastTapTime = 0;
    const int before = owned(4804);
    Ref<VillageUIHandler> village = OpenVillage();
    village->m_river->GetComponent<ResourceBuildingHandler>()->OnCollectClick();
    EXPECT_EQ(owned(4804), before);
    EXPECT_GT(river->lastTapTime, 0.0);
    const std::string saved = Saved();
    // The tap time is stored as text. Only the first six digits of its whole seconds are looked
    // for, so the check does not depend on how the rest of the number is written.
    EXPECT_NE(saved.find("\"ltt\":\"" + std::to_string(static_cast<long long>(river->lastTapTime)).substr(0, 6)),
              std::string::npos)
        << saved;
}

// ---------------------------------------------------------------- sale

TEST_F(VillageTest, TheSlidersStepsGiveEveryQuantityFromOneToTheStack)
{
    ChapterOneDone(true);
    // The slider's position runs from 0 to 1. For three items it has three stops, and the middle
    // one gives 2. For a stack of two it has a single step, and the quantity turns from 1 to 2
    // between 0.5 and 0.75. A single item stays at 1 wherever the slider stands.
    struct Case
    {
        int32_t stack;
        int32_t steps;
        std::vector<std::pair<float, int32_t>> positions;
    } cases[] = {{1, 1, {{0.0f, 1}, {1.0f, 1}}},
                 {2, 1, {{0.0f, 1}, {0.5f, 1}, {0.75f, 2}, {1.0f, 2}}},
                 {3, 3, {{0.0f, 1}, {0.5f, 2}, {1.0f, 3}}}};
    for (const Case& c : cases)
    {
        // Removes what the case before left, as AddItem would otherwise add to that stack and give
        // a larger one than the case names.
        if (Ref<game::Item> held = Player()->GetItemFromInventory(4802))
            Player()->DeductItem(4802, held->amount);
        Ref<game::Item> stack = Player()->AddItem(4802, c.stack);
        Popups()->ShowSellItemPopup(stack);
        Ref<ItemSellPopupLayerHandler> popup = Top<ItemSellPopupLayerHandler>();
        ASSERT_TRUE(Alive(popup));
        EXPECT_EQ(popup->m_qtySlider->numberOfSteps, c.steps) << c.stack;
        EXPECT_EQ(popup->m_value, c.stack) << "the whole stack is proposed";
        for (auto [position, quantity] : c.positions)
        {
            popup->m_qtySlider->set_sliderValue(position);
            // Called by hand so that the new position is taken over at once, with no frame needed
            // between the positions.
            popup->Update();
            EXPECT_EQ(popup->m_value, quantity) << c.stack << " at " << position;
            // The total follows the quantity at every position: 3 pieces at 12 gold make 36.
            EXPECT_EQ(popup->m_totalSellPrice, quantity * 12) << "Iron Ore sells for 12";
        }
        Popups()->CloseTopestPopup(true);
    }
}

TEST_F(VillageTest, ASaleOfTheWholeStackPaysItsPriceAndEmptiesIt)
{
    ChapterOneDone(true);
    SetGold(100);
    // Opened before the sale, so its gold label can only show 460 if it is redrawn when the item
    // is sold.
    Ref<VillageUIHandler> village = OpenVillage();
    Ref<game::Item> stack = Player()->AddItem(4802, 30);
    int sold = 0;
    auto counter = objrt::NewDelegate<UlviAction>([&](Args) { ++sold; });
    // The event is static and the handler writes to a local of this test, which is why it is
    // removed again as soon as the sale is through.
    objrt::AddHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, counter);
    Popups()->ShowSellItemPopup(stack);
    Ref<ItemSellPopupLayerHandler> popup = Top<ItemSellPopupLayerHandler>();
    ASSERT_TRUE(Alive(popup));
    Frames(1);
    // The popup proposes the whole stack from the start: 30 pieces at 12 gold are 360, which the
    // 100 gold already held turn into 460.
    EXPECT_EQ(Text(popup->m_labelValueSale), "360");
    popup->OnSellClicked();
    Frames(1);
    objrt::RemoveHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, counter);
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(Player()->GetGold(), 460u);
    EXPECT_FALSE(Player()->GetItemFromInventory(4802)) << "the stack is gone";
    EXPECT_EQ(Text(village->m_goldbarLabel), "460") << "the gold bar hears the sale";
    EXPECT_EQ(TopName(), "ItemSellSuccessPopup");
    const std::string saved = Saved();
    EXPECT_NE(saved.find("\"resource1\":460"), std::string::npos) << saved;
    // An emptied stack must disappear from the file and not stay behind with an amount of 0.
    EXPECT_EQ(saved.find("\"iId\":\"4802\""), std::string::npos) << saved;
}

TEST_F(VillageTest, ASaleBeforeChapterOneIsRefusedAndAHugeTotalIsHeldAtTheGoldCap)
{
    ChapterOneDone(false);
    SetGold(100);
    Ref<game::Item> stack = Player()->AddItem(4802, 5);
    // The popup opens whatever the player's progress is; the refusal comes only with the sell
    // button.
    Popups()->ShowSellItemPopup(stack);
    Ref<ItemSellPopupLayerHandler> popup = Top<ItemSellPopupLayerHandler>();
    ASSERT_TRUE(Alive(popup));
    popup->OnSellClicked();
    EXPECT_EQ(TopName(), "General_InfoPopup");
    const std::vector<std::string> texts = InfoTexts(Popups()->m_popupStack->Peek());
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Locked");
    EXPECT_EQ(Player()->GetGold(), 100u);
    EXPECT_EQ(Player()->GetItemFromInventory(4802)->amount, 5);
    // Two popups are open by now, the "Locked" notice on top of the sale, so closing is done
    // twice.
    Popups()->CloseTopestPopup(true);
    Popups()->CloseTopestPopup(true);

    // 999 units at 2,000,000 gold each pass 32 bits: the sale brings the cap, no wrap.
    ChapterOneDone(true);
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Crown","t":2,"r":5,"sc":999,"sp":2000000})");
    // From 0, so that the gold after the sale is exactly what the sale brought.
    SetGold(0);
    Popups()->ShowSellItemPopup(Player()->AddItem(7001, 999));
    popup = Top<ItemSellPopupLayerHandler>();
    ASSERT_TRUE(Alive(popup));
    // 999 pieces at 2,000,000 come to 1,998,000,000, which is above the cap of 999,999,999. The
    // popup's total is already held at the cap, so the player is shown the amount that will really
    // be paid.
    EXPECT_EQ(popup->m_totalSellPrice, 999999999);
    popup->OnSellClicked();
    EXPECT_EQ(Player()->GetGold(), 999999999u);
}

// ---------------------------------------------------------------- material house

// A cell is placed before it has the list's data: its first fill reports the missing data
// once, then the data fills it.
class MaterialCellOrderTest : public VillageTest
{
};

TEST_F(MaterialCellOrderTest, AFirstFillIsPlacedBeforeItsData)
{
    // Builds the table's rows as text. The comma goes in front of every row but the first, so the
    // list does not end in a comma, which JSON would not allow.
    std::string rows;
    // More materials than cells: no cell stands past the data.
    for (int id = 1; id <= 60; ++id)
        rows += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                ",\"sl\":999,\"emt\":1}";
    Table("evo_material_list", rows);
    // The switch for the game's debug log is static, so its former value is kept. It is put back
    // right after the layer has opened, before any ASSERT can leave the test.
    const bool was = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    // Made after the switch is on and before the layer opens, so that it holds the messages of the
    // cells' very first fill.
    vanta::test::LogCapture log;
    Popups()->ShowMaterialHouseLayer();
    ::D::S().s_enabled = was;
    Ref<MaterialMasterScrollList> grid = Top<MaterialMasterScrollList>();
    ASSERT_TRUE(Alive(grid));
    int missing = 0;
    for (const auto& message : log.Messages())
        missing += message.text.find("No Evolution materials data") != std::string::npos;
    ASSERT_EQ(grid->m_evoMaterialList->get_Count(), 60);
    // Makes sure that the cells are recycled here. With a cell for every material, the count
    // checked below would say nothing about first placings.
    ASSERT_LT(grid->m_createdItems->get_Count(), 60);
    EXPECT_EQ(missing, grid->m_createdItems->get_Count()) << "each cell once, on its first placing";
}

TEST_F(VillageTest, TheMaterialHouseCombinesOnlyBelowAFullRowAndTakesTenAPiece)
{
    // Twelve materials in rows of five, the "emt" value being the row: 1 to 5 have 1, 6 to 10 have
    // 2, and 11 and 12 have 3. The last row is left short on purpose, as the cases below depend on
    // it.
    std::string rows;
    for (int id = 1; id <= 12; ++id)
        rows += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                ",\"sl\":999,\"emt\":" + std::to_string((id - 1) / 5 + 1) + "}";
    Table("evo_material_list", rows);
    Popups()->ShowMaterialHouseLayer();
    Ref<MaterialMasterScrollList> grid = Top<MaterialMasterScrollList>();
    ASSERT_TRUE(Alive(grid));
    ASSERT_EQ(grid->m_numItemPerRow, 5);
    ASSERT_EQ(grid->m_evoMaterialList->get_Count(), 12);
    // Raises the selection event as a tapped cell would, notes which popup answered, and closes it
    // again so that the next selection starts from the bare layer. The index counts from 0, so
    // index 6 is material 7.
    auto select = [&](int32_t index) {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(index);
        VantaExtensions::DelegateExtensions::InvokeEvent(game::MaterialScrollListItem::S().OnEvoMaterialSelected, args);
        std::string top = TopName();
        if (top != "MaterialHouseLayer")
            Popups()->CloseTopestPopup(true);
        return top;
    };
    // Nothing owned: the second row asks for more, the others cannot be combined.
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(select(i), i >= 5 && i <= 9 ? "Evo_InsufficientCraft_Popup" : "General_InfoPopup") << i;

    // 9 of material 2 is one short; 37 makes three of material 7.
    Player()->AddEvolutionItem(2, 9);
    EXPECT_EQ(select(6), "Evo_InsufficientCraft_Popup");
    // 9 and 28 make 37 of material 2. At ten a piece that is enough for three, with 7 left over.
    Player()->AddEvolutionItem(2, 28);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(6);
    // Raised directly and not through select, which would close the popup that is needed here.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MaterialScrollListItem::S().OnEvoMaterialSelected, args);
    ASSERT_EQ(TopName(), "EvoCombineItemPopup");
    Ref<game::EvoMaterialCraftPopupHandler> combine = Top<game::EvoMaterialCraftPopupHandler>();
    EXPECT_EQ(combine->m_maxCraftQuantity, 3);
    Frames(1);
    EXPECT_EQ(Text(combine->m_qtyLabel), "3");
    combine->onConfirmClicked();
    Frames(1);
    // 37 less the 30 used for three pieces.
    EXPECT_EQ(Player()->GetEvolutionItemFromInventory(2)->amount, 7);
    EXPECT_EQ(Player()->GetEvolutionItemFromInventory(7)->amount, 3);
    const std::string saved = Saved();
    EXPECT_NE(saved.find("\"iId\":\"7\",\"amt\":3"), std::string::npos) << saved;
}

// ---------------------------------------------------------------- item house

TEST_F(VillageTest, TheItemHouseSplitsStacksListsItemsFirstAndFiltersByTab)
{
    // A stack holds at most 99 of each of these items. The "t" values 1, 0 and 2 put them under
    // the consumable, shard and material tabs, and the shard is listed among the materials as
    // well.
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Ore","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("4801":{"_id":4801,"_nm":"Potion","t":1,"r":1,"sc":99,"sp":5},)"
                        R"("7005":{"_id":7005,"_nm":"Shard","t":0,"r":1,"sc":99,"sp":1})");
    // 250 pieces need three slots, of 99, 99 and 52. The items and the equipment are added out of
    // id order, so that the order seen below is the grid's own doing.
    Player()->AddItem(7001, 250);
    Player()->AddItem(4801, 3);
    Player()->AddItem(7005, 2);
    Player()->AddEquipment(4902, 1);
    Player()->AddEquipment(4901, 2);
    Player()->AddEquipment(4903, 1);
    Popups()->ShowItemHouseLayer();
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    // Writes the grid's entries as short texts: "i7001x52" is an item slot with its amount and
    // "e4901x1" a piece of equipment. No data at all gives an empty list, which is what an empty
    // tab compares with.
    auto entries = [&] {
        std::vector<std::string> out;
        Ref<game::ItemHouseInvenItemListHandler> list = house->m_itemHouseInvenItemListHandler;
        auto data = list->m_data && list->m_data->Length() > 0
                        ? (*list->m_data)[0].As<game::ItemScrollListItem::Entries>()
                        : nullptr;
        for (int32_t i = 0; data && i < data->get_Count(); ++i)
        {
            Ref<game::ItemHouseInventItemData> e = data->get_Item(i);
            out.push_back(e->isItem ? "i" + std::to_string(e->itemData->itemId) + "x" + std::to_string(e->itemData->amount)
                                    : "e" + std::to_string(e->equipData->equipmentId) + "x" +
                                          std::to_string(e->equipData->amount));
        }
        return out;
    };
    using V = std::vector<std::string>;
    // Equipment does not stack: the two pieces of 4901 take an entry each.
    EXPECT_EQ(entries(), (V{"i4801x3", "i7001x99", "i7001x99", "i7001x52", "i7005x2", "e4901x1", "e4901x1", "e4902x1",
                            "e4903x1"}));
    // The tabs are called through member pointers, so one loop can press each button in turn.
    // Every case must replace the list of the one before, and the last goes back to the full list.
    struct Case
    {
        void (ItemHouseLayerHandler::*tab)();
        V shown;
    } cases[] = {{&ItemHouseLayerHandler::OnWeaponButtonClicked, {"e4901x1", "e4901x1"}},
                 {&ItemHouseLayerHandler::OnArmourButtonClicked, {"e4902x1"}},
                 {&ItemHouseLayerHandler::OnAccessoryButtonClicked, {"e4903x1"}},
                 {&ItemHouseLayerHandler::OnConsumableButtonClicked, {"i4801x3"}},
                 {&ItemHouseLayerHandler::OnShardButtonClicked, {"i7005x2"}},
                 {&ItemHouseLayerHandler::OnMaterialButtonClicked, {"i7001x99", "i7001x99", "i7001x52", "i7005x2"}},
                 {&ItemHouseLayerHandler::OnAllButtonClicked,
                  {"i4801x3", "i7001x99", "i7001x99", "i7001x52", "i7005x2", "e4901x1", "e4901x1", "e4902x1",
                   "e4903x1"}}};
    for (const Case& c : cases)
    {
        (house.Get()->*c.tab)();
        EXPECT_EQ(entries(), c.shown) << Text(house->m_itemCategoryLabel);
    }

    // A refill writes its slots over the last ones: the cells show the new amounts, and an
    // open sale keeps the slot it was opened with.
    ChapterOneDone(true);
    house->OnMaterialButtonClicked();
    Frames(1);
    auto cell = [&](int32_t i) {
        return house->m_itemHouseInvenItemListHandler->m_createdItems->get_Item(i)
            ->GetComponent<game::ItemScrollListItem>();
    };
    EXPECT_EQ(Text(cell(2)->m_itemQtyLabel), "52");
    // The third material cell is the slot with the remaining 52, so the sale opened here is about
    // that slot and not about all 250 pieces.
    cell(2)->onItemisClicked();
    ASSERT_EQ(TopName(), "itemSellPopup");
    Ref<game::Item> selling = Top<ItemSellPopupLayerHandler>()->m_currentItem;
    ASSERT_TRUE(selling);
    // 260 pieces still take three slots, so the third goes from 52 to 62 without moving any other
    // cell.
    Player()->AddItem(7001, 10);
    VantaExtensions::DelegateExtensions::InvokeEvent(ItemHouseLayerHandler::S().OnRefreshInventory, nullptr);
    Frames(1);
    EXPECT_EQ(entries(), (V{"i7001x99", "i7001x99", "i7001x62", "i7005x2"}));
    EXPECT_EQ(Text(cell(2)->m_itemQtyLabel), "62");
    EXPECT_EQ(Text(cell(3)->m_itemQtyLabel), "2");
    EXPECT_EQ(selling->itemId, 7001u);
    // The popup still holds the slot with 52. If refilling changed that object, the amount offered
    // for sale would change under the player's hand.
    EXPECT_EQ(selling->amount, 52);
    Popups()->CloseTopestPopup(true);
    Frames(1);

    // The first cell (the potions) opens their sale; after it the grid shows what is left.
    ChapterOneDone(true);
    house->OnConsumableButtonClicked();
    Frames(1);
    // The cells are reused between the tabs, so the cell at index 0 now stands for the potions.
    Ref<VE::GameObject> first = house->m_itemHouseInvenItemListHandler->m_createdItems->get_Item(0);
    first->GetComponent<game::ItemScrollListItem>()->onItemisClicked();
    ASSERT_EQ(TopName(), "itemSellPopup");
    Top<ItemSellPopupLayerHandler>()->OnSellClicked();
    Frames(1);
    // Had the refresh gone back to the tab for everything, the ore and the equipment would be
    // listed here.
    EXPECT_EQ(entries(), V{}) << "the consumables tab stays, now empty";
}
}

// Stacks come out of the inventory in the order they were added; the grid lists them by
// id whichever bytes of their ids differ, the slots of one stack together.
TEST_F(VillageTest, TheItemHouseOrdersStacksByIdAcrossEveryByteOfTheirIds)
{
    // 65836 is 65536 + 300 and 16777516 is 16777216 + 300, so three of the ids are alike in their
    // lowest two bytes and differ only further up. An ordering that looked at the low bytes alone
    // would mix them.
    Table("items_data", R"("70001":{"_id":70001,"_nm":"A","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("300":{"_id":300,"_nm":"B","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("65836":{"_id":65836,"_nm":"C","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("4801":{"_id":4801,"_nm":"D","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("16777516":{"_id":16777516,"_nm":"E","t":2,"r":1,"sc":99,"sp":1})");
    // 65836 gets 100 pieces, one more than a stack holds, so its two slots of 99 and 1 must also
    // stay side by side.
    for (uint32_t id : {70001u, 300u, 16777516u, 65836u, 4801u})
        Player()->AddItem(id, id == 65836u ? 100 : 1);
    Popups()->ShowItemHouseLayer();
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    auto data = (*house->m_itemHouseInvenItemListHandler->m_data)[0].As<game::ItemScrollListItem::Entries>();
    ASSERT_TRUE(data);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < data->get_Count(); ++i)
        shown.push_back(std::to_string(data->get_Item(i)->itemData->itemId) + "x" +
                        std::to_string(data->get_Item(i)->itemData->amount));
    EXPECT_EQ(shown, (std::vector<std::string>{"300x1", "4801x1", "65836x99", "65836x1", "70001x1", "16777516x1"}));
}

// Ids close together (the usual inventory) come out in the same order.
TEST_F(VillageTest, TheItemHouseOrdersStacksOfNeighbouringIds)
{
    // All four ids lie within five of one another and differ in their lowest byte only, the
    // opposite case to the test above.
    Table("items_data", R"("9001":{"_id":9001,"_nm":"A","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("9002":{"_id":9002,"_nm":"B","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("9003":{"_id":9003,"_nm":"C","t":2,"r":1,"sc":99,"sp":1},)"
                        R"("9005":{"_id":9005,"_nm":"D","t":2,"r":1,"sc":99,"sp":1})");
    // 150 pieces of 9003 fill one slot with 99 and a second with 51.
    for (uint32_t id : {9005u, 9001u, 9003u, 9002u})
        Player()->AddItem(id, id == 9003u ? 150 : 2);
    Popups()->ShowItemHouseLayer();
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    auto data = (*house->m_itemHouseInvenItemListHandler->m_data)[0].As<game::ItemScrollListItem::Entries>();
    ASSERT_TRUE(data);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < data->get_Count(); ++i)
        shown.push_back(std::to_string(data->get_Item(i)->itemData->itemId) + "x" +
                        std::to_string(data->get_Item(i)->itemData->amount));
    EXPECT_EQ(shown, (std::vector<std::string>{"9001x2", "9002x2", "9003x99", "9003x51", "9005x2"}));
}

// Lists handed to the grid in any order are shown by record id, items before equipment,
// a stack's neighbouring slots together and slots of one id in their order.
TEST_F(VillageTest, TheItemGridOrdersListsHandedToItInAnyOrder)
{
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Ore","t":2,"r":1,"sc":99,"sp":1})");
    Player()->AddItem(7001, 1);
    Popups()->ShowItemHouseLayer();
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    // The lists are built by hand and given to InitList directly, so slots of one id can stand
    // apart, which splitting the inventory would not produce.
    auto items = objrt::New<ItemHouseLayerHandler::Items>();
    for (auto [id, amount] : std::vector<std::pair<uint32_t, int32_t>>{
             {70001, 1}, {300, 99}, {300, 4}, {16777516, 2}, {4801, 7}, {300, 5}})
    {
        Ref<game::Item> slot = objrt::New<game::Item>();
        slot->itemId = id;
        slot->amount = amount;
        items->Add(slot);
    }
    auto equipment = objrt::New<ItemHouseLayerHandler::Equipments>();
    for (uint32_t id : {4903u, 4901u})
    {
        Ref<game::Equipment> slot = objrt::New<game::Equipment>();
        slot->equipmentId = id;
        slot->amount = 1;
        equipment->Add(slot);
    }
    Ref<game::ItemHouseInvenItemListHandler> list = house->m_itemHouseInvenItemListHandler;
    list->InitList(items, equipment);
    auto data = (*list->m_data)[0].As<game::ItemScrollListItem::Entries>();
    ASSERT_TRUE(data);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < data->get_Count(); ++i)
    {
        Ref<game::ItemHouseInventItemData> e = data->get_Item(i);
        shown.push_back(e->isItem ? std::to_string(e->itemData->itemId) + "x" + std::to_string(e->itemData->amount)
                                  : "e" + std::to_string(e->equipData->equipmentId));
    }
    // The three slots of id 300 keep the order they were handed in, 99, 4 and 5, although other
    // ids stood between them. The sort has to be stable for that.
    EXPECT_EQ(shown, (std::vector<std::string>{"300x99", "300x4", "300x5", "4801x7", "70001x1", "16777516x2", "e4901",
                                               "e4903"}));
    // Six item slots and two pieces of equipment: the count is of entries in the grid and not of
    // pieces owned.
    EXPECT_EQ(list->m_currentInventoryCount, 8);
}

TEST_F(VillageTest, AHeldItemCellReleasedInPlaceOpensTheItemsDescription)
{
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Ore","t":2,"r":1,"sc":99,"sp":1})");
    Player()->AddItem(7001, 5);
    Player()->AddEquipment(4901, 1);
    Popups()->ShowItemHouseLayer();
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    Frames(1);
    auto cell = [&](int32_t i) { return house->m_itemHouseInvenItemListHandler->m_createdItems->get_Item(i); };
    // Packs a cell as the single argument that the tooltip events carry.
    auto with = [](const Ref<VE::GameObject>& go) {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = go;
        return args;
    };
    using Tip = game::MorvaPopupTooltip;
    // A hold dragged away shows nothing more; a release elsewhere neither.
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipPressEvent, with(cell(0)));
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipDragEvent, with(cell(0)));
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipReleaseEvent, with(cell(0)));
    EXPECT_EQ(TopName(), "ItemHouseLayerNew");
    // The equipment cell has no description popup.
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipPressEvent, with(cell(1)));
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipReleaseEvent, with(cell(1)));
    EXPECT_EQ(TopName(), "ItemHouseLayerNew");

    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipPressEvent, with(cell(0)));
    VantaExtensions::DelegateExtensions::InvokeEvent(Tip::S().OnTooltipReleaseEvent, with(cell(0)));
    ASSERT_EQ(TopName(), "ItemDescPopupLayer");
    Ref<game::ItemDescPopupLayerHandler> description = Top<game::ItemDescPopupLayerHandler>();
    // The description keeps a link to the item house it was opened from.
    EXPECT_EQ(description->m_itemInventoryHandler, house);
    EXPECT_FALSE(Text(description->m_labelName).empty());
    description->OnCloseBtnClicked();
    Frames(1);
    EXPECT_EQ(TopName(), "ItemHouseLayerNew");
}

// The storehouse, the material house and the blacksmith's recipes: a full grid lies in its
// clip, a drag panel on the list with its cells handing their touches to it; the pool holds
// the rows in view and one more, the rows below the clip are not drawn, and a drag down the
// grid recycles the cells until the last entry shows inside the clip.
TEST_F(VillageTest, AFullGridScrollsInsideItsClipToItsLastEntry)
{
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Ore","t":2,"r":1,"sc":99,"sp":1})");
    // Twenty-four rows for each of the other two grids, which is more than their cells can hold at
    // once and so forces them to recycle.
    std::string materials, recipes;
    for (int id = 1; id <= 24; ++id)
    {
        materials += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) + "\":{\"_id\":" +
                     std::to_string(id) + ",\"sl\":999,\"emt\":1}";
        recipes += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) + "\":{\"_id\":" +
                   std::to_string(id) + ",\"ii\":4903,\"mr\":{\"0\":{\"i\":7001,\"v\":1}},\"ig\":0}";
    }
    Table("evo_material_list", materials);
    Table("recipe_list_data", recipes);
    // 30 cells of ore: 29 full stacks and the rest.
    Player()->AddItem(7001, 99 * 29 + 5);
    // The three layers share one base class for their lists, so each case only says how to open
    // the layer, how many entries it has and how many rows fit under the clip.
    struct Case
    {
        const char* layer;
        std::function<Ref<game::MultiDimensionList>()> open;
        int32_t entries;
        int32_t inView;  // rows under the clip
    };
    const Case cases[] = {
        {"ItemHouseLayerNew",
         [&]() -> Ref<game::MultiDimensionList> {
             Popups()->ShowItemHouseLayer();
             Frames(2);
             return Top<ItemHouseLayerHandler>()->m_itemHouseInvenItemListHandler;
         },
         30, 3},
        {"MaterialHouseLayer",
         [&]() -> Ref<game::MultiDimensionList> {
             Popups()->ShowMaterialHouseLayer();
             Frames(2);
             return Top<game::MaterialHouseLayerHandler>()->m_materialMasterScroll;
         },
         24, 3},
        {"BlackSmithLayerNew",
         [&]() -> Ref<game::MultiDimensionList> {
             Popups()->ShowBlackSmithLayer();
             Frames(2);
             Ref<game::CraftBuildingLayerHandler> smith = Top<game::CraftBuildingLayerHandler>();
             // Gives null if the layer did not open, so the loop fails on its Alive check and not
             // on a bad access here.
             return Alive(smith) ? smith->m_craftingListMenuHandler : nullptr;
         },
         24, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layer);
        Ref<game::MultiDimensionList> list = c.open();
        ASSERT_TRUE(Alive(list));
        ASSERT_EQ(TopName(), c.layer);
        Ref<game::UIPanel> clip = list->GetComponent<game::UIPanel>();
        Ref<game::MXDraggablePanel> drag = list->GetComponent<game::MXDraggablePanel>();
        ASSERT_TRUE(Alive(clip));
        ASSERT_TRUE(Alive(drag));
        EXPECT_NE(clip->get_clipping(), game::UIDrawCall::Clipping::None);
        EXPECT_TRUE(objrt::ReferenceEquals(list->m_panel, drag));
        const int32_t perRow = list->m_numItemPerRow;
        // Rounded up, so that a last row that is only partly filled counts too: 24 entries at five
        // a row give five rows.
        const int32_t rows = (c.entries + perRow - 1) / perRow;
        const int32_t pool = list->m_createdItems->get_Count();
        ASSERT_EQ(list->m_dataCount, c.entries);
        // For the storehouse, with six a row and three rows in view, this asks for at least 24
        // cells, and the next check for fewer than its 30 entries.
        EXPECT_GE(pool, (c.inView + 1) * perRow) << "a row in view and one entering while dragged";
        EXPECT_LT(pool, c.entries) << "the cells are recycled";
        auto cell = [&](int32_t i) { return list->m_createdItems->get_Item(i); };
        // Asks the clip about a widget of the cell, so a cell counts as drawn by where it lies and
        // not by whether it is active.
        auto drawn = [&](int32_t i) {
            Ref<game::UIWidget> frame = cell(i)->GetComponentInChildren<game::UIWidget>();
            return Alive(frame) && clip->IsVisible(frame);
        };
        for (int32_t i = 0; i < pool; ++i)
        {
            Ref<game::MXDragPanelContents> contents = cell(i)->GetComponent<game::MXDragPanelContents>();
            ASSERT_TRUE(Alive(contents)) << i;
            EXPECT_TRUE(objrt::ReferenceEquals(contents->draggablePanel, drag)) << i;
            // Before any drag the cells stand in the order of the entries, so the row of a cell is
            // its index divided by the row length.
            EXPECT_EQ(drawn(i), i / perRow < c.inView) << i;
        }
        // Down the grid a few points a frame, as a finger drags it, to its last row.
        const float distance = static_cast<float>(list->m_heightGap * (rows - c.inView));
        // Small moves with a frame after each, as the cells are moved round while the list passes
        // by; one big jump could skip the rows where that happens. The last move is cut to what is
        // left, so the drag ends exactly on the last row.
        for (float moved = 0; moved < distance; moved += 10.0f)
        {
            drag->MoveRelative(VE::Vector3(0, std::min(10.0f, distance - moved), 0));
            Frames(1);
        }
        bool lastShown = false;
        std::set<int32_t> shown;
        for (int32_t i = 0; i < pool; ++i)
        {
            // After the drag a cell's place in the pool no longer says which entry it shows, so
            // the entry is read from its data index.
            Ref<game::MultiDimensionListItem> item = cell(i)->GetComponent<game::MultiDimensionListItem>();
            // Cells outside the clip do not count, and neither do those that have been shrunk to
            // less than half their size.
            if (!drawn(i) || item->get_transform()->get_localScale().x < 0.5f)
                continue;
            shown.insert(item->m_dataIndex);
            lastShown = lastShown || item->m_dataIndex == c.entries - 1;
        }
        EXPECT_TRUE(lastShown) << "the last entry is reachable";
        // For the storehouse 30 entries less the two rows of six scrolled away leaves 18. The set
        // holds each index once, so two cells showing the same entry would make it too small.
        EXPECT_EQ(static_cast<int32_t>(shown.size()), c.entries - (rows - c.inView) * perRow)
            << "the last rows fill the clip";
        // The set is sorted, so its first element is the lowest entry shown. It must be the first
        // one of the top row in view.
        EXPECT_EQ(*shown.begin(), (rows - c.inView) * perRow);
        Popups()->CloseAllPopups();
        Frames(1);
    }
}

// The storehouse's grid flung past its last row springs back with that row wholly inside
// its clip, a gap's width above the clip's lower edge, and its scroll bar's thumb, the share
// of the rows in view, ends at the track's foot.
TEST_F(VillageTest, TheStorehouseGridRestsOnItsLastRowWithItsScrollBarAtTheEnd)
{
    Table("items_data", R"("7001":{"_id":7001,"_nm":"Ore","t":2,"r":1,"sc":99,"sp":1})");
    // 30 cells of ore: five rows of six, three in view.
    Player()->AddItem(7001, 99 * 29 + 5);
    Popups()->ShowItemHouseLayer();
    Frames(2);
    Ref<ItemHouseLayerHandler> house = Top<ItemHouseLayerHandler>();
    ASSERT_TRUE(Alive(house));
    Ref<game::MultiDimensionList> list = house->m_itemHouseInvenItemListHandler;
    ASSERT_TRUE(Alive(list));
    Ref<game::UIPanel> clip = list->GetComponent<game::UIPanel>();
    Ref<game::MXDraggablePanel> drag = list->GetComponent<game::MXDraggablePanel>();
    ASSERT_TRUE(Alive(clip));
    ASSERT_TRUE(Alive(drag));
    ASSERT_TRUE(Alive(drag->verticalScrollBar)) << "the grid shows that it scrolls";
    const int32_t perRow = list->m_numItemPerRow, rows = (30 + perRow - 1) / perRow;
    ASSERT_EQ(rows, 5);
    // Dragged a row past its end a few points a frame, then let go.
    const float distance = static_cast<float>(list->m_heightGap * (rows - 3 + 1));
    for (float moved = 0; moved < distance; moved += 10.0f)
    {
        drag->MoveRelative(VE::Vector3(0, std::min(10.0f, distance - moved), 0));
        Frames(1);
    }
    // Lets go of the panel. The frames after it give the grid time to spring back and come to rest
    // before it is measured.
    drag->Press(false);
    Frames(180);
    // The window the clip shows, in the grid's own units (a drag moves the clip against it).
    const VE::Vector4 range = clip->get_clipRange();
    // The clip range gives its centre in y and its height in w, so the edges lie half the height
    // below and above the centre.
    const float bottom = range.y - range.w / 2.0f, top = range.y + range.w / 2.0f;
    const float half = 29.0f;  // half a cell's frame
    int32_t lastRow = 0;
    for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> cell = list->m_createdItems->get_Item(i);
        Ref<game::MultiDimensionListItem> item = cell->GetComponent<game::MultiDimensionListItem>();
        // Keeps the cells in use whose entry belongs to the last row, which for rows of six are
        // the entries 24 to 29.
        if (!cell->get_activeSelf() || item->m_dataIndex / perRow != rows - 1)
            continue;
        ++lastRow;
        const float y = cell->get_transform()->get_localPosition().y;
        SCOPED_TRACE(item->m_dataIndex);
        EXPECT_GE(y - half, bottom + 4.0f) << "the last row's frame ends above the clip's soft edge";
        EXPECT_LE(y + half, top);
        // The gap below the row is 6 give or take 1. Together with the two checks above it shows
        // that the row came to rest where it belongs and was not left somewhere on the way.
        EXPECT_NEAR(y - half - bottom, 6.0f, 1.0f) << "a gap's width below the last row";
    }
    // Six cells. Without this count the checks inside the loop would also pass if no cell of the
    // last row had been found.
    EXPECT_EQ(lastRow, 30 - 4 * perRow);
    EXPECT_NEAR(drag->verticalScrollBar->get_scrollValue(), 1.0f, 0.02f);
    // The thumb's length is the share of the rows in view, 3 of 5 or 0.6.
    EXPECT_NEAR(drag->verticalScrollBar->get_barSize(), 3.0f / rows, 0.02f);
    Popups()->CloseAllPopups();
    Frames(1);
}

namespace
{
// Every village layer of the bundle reads as it was written: each handler's stored fields
// match the fields its class serializes.
TEST_F(VillageTest, EveryVillageLayerReadsAsStored)
{
    // Set up before the first load, because the layout messages looked for below are logged while
    // a prefab is being read.
    vanta::test::LogCapture log;
    for (const char* name : {"VillageSceneNew", "CraftBuildingUpgradePopup", "ResourceBuildingUpgradePopup",
                             "itemSellPopup", "itemQtyPopupNew", "ItemSellSuccessPopup", "ItemHouseLayerNew",
                             "MaterialHouseLayer", "EvoCombineItemPopup", "ResourcePopup", "CraftItemPopup",
                             "Village_Craft_Popup", "ItemDescPopupLayer", "BlackSmithLayerNew"})
    {
        Ref<VE::GameObject> prefab = VE::Resources::Load<VE::GameObject>(S(std::string("UiLayers/") + name));
        EXPECT_TRUE(Alive(prefab)) << name;
    }
    // A mismatch between stored and declared fields does not stop the load, so a live prefab is
    // not enough and the log has to be searched as well.
    for (const auto& message : log.Messages())
    {
        EXPECT_EQ(message.text.find("different serialization layout"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("is corrupted"), std::string::npos) << message.text;
    }
}
}

#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"

namespace
{
// The counting call is a plain function without captures, so its count is kept in a static that
// the test resets before each drawing.
int& GizmoLines()
{
    static int s_Lines = 0;
    return s_Lines;
}
// The last colour set, as four floats in the order red, green, blue, alpha.
float* GizmoColour()
{
    static float s_Colour[4] = {};
    return s_Colour;
}
void CountGizmoLine(const Vector3f*, const Vector3f*)
{
    ++GizmoLines();
}
// Copies the four values, as the pointer belongs to the caller and need not stay valid after the
// call.
void KeepGizmoColour(const float* rgba)
{
    std::copy(rgba, rgba + 4, GizmoColour());
}

// A resource building's gizmo draws its drop path through the waypoints in red, through
// the engine's gizmo lines; without waypoints it draws nothing.
TEST_F(VillageTest, AResourceBuildingsGizmoDrawsItsDropPathInRed)
{
    constexpr const char* kDrawLine = "VantaEngine.Gizmos::INTERNAL_CALL_DrawLine";
    constexpr const char* kSetColour = "VantaEngine.Gizmos::INTERNAL_set_color";
    // Looked up before the test's own functions are registered under the same names; afterwards
    // the engine's functions could no longer be found to be put back.
    const objrt::icalls::Fn line = objrt::icalls::Resolve(kDrawLine), colour = objrt::icalls::Resolve(kSetColour);
    objrt::icalls::Add(kDrawLine, &CountGizmoLine);
    objrt::icalls::Add(kSetColour, &KeepGizmoColour);
    // The gizmo calls keep what they resolved: the counting calls are looked up anew.
    VE::ResetGizmoInternalCalls();
    GizmoLines() = 0;

    Ref<VE::GameObject> building = Make("Mine");
    building->SetActive(false);
    Ref<ResourceBuildingHandler> handler = building->AddComponent<ResourceBuildingHandler>();
    // The handler has been given no path yet, so this also shows that a null waypoint array is
    // accepted.
    handler->OnDrawGizmos();
    EXPECT_EQ(GizmoLines(), 0) << "no waypoints";
    using Transforms = ResourceBuildingHandler::Transforms;
    // Twenty lines for each waypoint: 2 points give 40 and 4 give 80.
    struct Case
    {
        int points;
        int lines;
    } cases[] = {{2, 40}, {3, 60}, {4, 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        // The waypoints are put at (i, i * i), so the path bends and no two of them share a
        // position.
        Ref<Transforms> path = Transforms::New(c.points);
        for (int i = 0; i < c.points; ++i)
        {
            (*path)[i] = Make("Waypoint", building)->get_transform();
            (*path)[i]->set_position(VE::Vector3(static_cast<float>(i), static_cast<float>(i * i), 0));
        }
        handler->m_dropItem_waypointsPath = path;
        GizmoLines() = 0;
        // Filled with a grey first, so that the red found afterwards was set by this drawing and
        // not left over from the case before.
        std::fill(GizmoColour(), GizmoColour() + 4, 0.5f);
        handler->OnDrawGizmos();
        EXPECT_EQ(GizmoLines(), c.lines);
        EXPECT_EQ(std::vector<float>(GizmoColour(), GizmoColour() + 4), (std::vector<float>{1, 0, 0, 1}));
    }
    using LineFn = void (*)(const Vector3f*, const Vector3f*);
    using ColourFn = void (*)(const float*);
    // Puts the engine's functions back, cast to the signatures they are called with. The checks
    // above are all EXPECT, so a failed one does not leave the test before this is reached.
    objrt::icalls::Add(kDrawLine, reinterpret_cast<LineFn>(line));
    objrt::icalls::Add(kSetColour, reinterpret_cast<ColourFn>(colour));
    // The gizmo calls have by now kept the counting functions. Clearing them makes the next
    // drawing look up the engine's own again.
    VE::ResetGizmoInternalCalls();
}
}
