// The battle's menu layer built in memory (its pages, back rules and the ways out) and
// the battle-item picker from the game bundle's prefab over the battle inventory.
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/battle/BattleItemLayerHandler.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/content/SqlText.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "tests/reward/RewardTestSupport.h"

namespace
{
using namespace reward_test;
using game::BattleItemLayerHandler;
using game::BattleItemSlotListItem;
using game::BattleMainMenuLayer;
using game::BattleMainMenuLayerHandler;

// The menu is assembled in memory by BuildMenu, while the item picker is opened from its prefab by
// OpenItems. The handlers keep their events in statics that outlive a single test, so both SetUp
// and TearDown clear them. Tests that need filled slots call Carry before OpenItems, and those
// that count closings call CountCloses.
class MenusTest : public RewardFixture
{
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the flag is
        // checked here before the player is touched.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/battleitemlayer"});
        ResetEvents();
        Player()->battleData = objrt::New<game::BattleData>();
        // A fresh inventory for each test means that one which calls no Carry opens the picker
        // over empty slots.
        Player()->battle_inventory = objrt::New<game::GamePlayer::ItemInventory>();
    }
    void TearDown() override
    {
        // The delegates set by the tests capture the fixture or local counters by reference, so
        // they are dropped before the base takes the rest down. One left in the statics would
        // point to memory that no longer exists.
        ResetEvents();
        game::GameStatus::set_LoadingScene(false);
        RewardFixture::TearDown();
    }
    static void ResetEvents()
    {
        // Assigning new Statics clears every event of these three handlers at once. Of the
        // header's statics only the button event is cleared, and the rest keeps its values.
        BattleMainMenuLayerHandler::S() = BattleMainMenuLayerHandler::Statics{};
        BattleItemLayerHandler::S() = BattleItemLayerHandler::Statics{};
        BattleItemSlotListItem::S() = BattleItemSlotListItem::Statics{};
        game::HeaderLayerHandler::S().onHeaderbuttonClicked = nullptr;
    }
    struct Menu
    {
        Ref<BattleMainMenuLayerHandler> h;
        // Maps a menu state to the object that shows it, so a table of cases can check pages by
        // state. The main state has no case of its own and falls to the default, as would a state
        // not listed here.
        Ref<VE::GameObject> page(BattleMainMenuLayer state) const
        {
            switch (state)
            {
            case BattleMainMenuLayer::BATTLEMAINMENU_QUIT: return h->m_layerQuitMenu;
            case BattleMainMenuLayer::BATTLEMAINMENU_SURRENDER: return h->m_layerSurrenderMenu;
            case BattleMainMenuLayer::BATTLEMAINMENU_UNIT: return h->m_layerAcquiredUnit;
            case BattleMainMenuLayer::BATTLEMAINMENU_ITEM: return h->m_layerAcquiredItem;
            case BattleMainMenuLayer::BATTLEMAINMENU_ELEMENTINFO: return h->m_layerElementInfo;
            case BattleMainMenuLayer::BATTLEMAINMENU_TEAMINFO: return h->m_layerTeamInfo;
            default: return h->m_layerMainMenu;
            }
        }
    };
    // The menu with every page, the pages' components where given.
    Menu BuildMenu(bool withPageComponents = true)
    {
        Ref<VE::GameObject> root = Make("BattlePauseMenuLayer");
        // The root stays inactive while the component is added and its fields are filled. The menu
        // then wakes at SetActive(true) further down, when its pages and labels are already
        // assigned; waking earlier would find them null.
        root->SetActive(false);
        Ref<BattleMainMenuLayerHandler> h = root->AddComponent<BattleMainMenuLayerHandler>();
        h->m_layerMainMenu = Make("Main", root);
        h->m_layerQuitMenu = Make("Quit", root);
        h->m_layerSurrenderMenu = Make("Surrender", root);
        h->m_layerAcquiredUnit = Make("Units", root);
        h->m_layerAcquiredItem = Make("Materials", root);
        h->m_layerElementInfo = Make("Elements", root);
        h->m_layerTeamInfo = Make("Team", root);
        // With false, the quit, unit and item pages exist as plain objects without their
        // components. The other pages get no component in either case.
        if (withPageComponents)
        {
            h->m_layerQuitMenu->AddComponent<game::UIBattleMenu_QuitMenu>();
            h->m_layerAcquiredUnit->AddComponent<game::UIBattleMenu_Unit>();
            h->m_layerAcquiredItem->AddComponent<game::UIBattleMenu_Item>();
        }
        h->m_labelTitle = Label(root, "Title");
        h->m_labelArea = Label(root, "Area");
        h->m_labelDungeon = Label(root, "Dungeon");
        h->m_yesBtnLabel = Label(root, "Yes");
        h->m_btnQuitBattleLabel = Label(root, "QuitLabel");
        root->SetActive(true);
        return Menu{h};
    }
    int Closes()
    {
        return m_closes;
    }
    void CountCloses()
    {
        // The assignment replaces whatever was on the event. The delegate captures this fixture,
        // so it has to be gone before the fixture is, which TearDown sees to.
        BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose =
            objrt::NewDelegate<::UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_closes; });
    }
    static std::string TitleKeyText(const char* key)
    {
        // The expected title is looked up by key in the text table, so the checks do not depend on
        // a wording.
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr));
    }
    void Carry(int32_t slot, uint32_t id, int32_t amount)
    {
        Ref<game::Item> item = objrt::New<game::Item>();
        item->itemId = id;
        item->amount = amount;
        // The inventory is keyed by the slot number written as text: Carry(3, 4804, 2) stores the
        // item under "3", and the picker shows it in its fourth slot, slots[3].
        Player()->battle_inventory->set_Item(S(std::to_string(slot)), item);
    }
    Ref<BattleItemLayerHandler> OpenItems()
    {
        Popups()->ShowBattleItemMenuLayer();
        // One frame passes before the layer is looked up. If no living layer is found the result
        // is null, which is why callers assert Alive before they use it.
        Step();
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleItemLayer");
        return Alive(layer) ? layer->GetComponentInChildren<BattleItemLayerHandler>() : nullptr;
    }
    static objrt::RootedVector<Ref<BattleItemSlotListItem>> Slots(const Ref<BattleItemLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<BattleItemSlotListItem>> slots;
        // The slots come in the order the list created them, so index i is the slot with inventory
        // key i.
        for (const Ref<VE::GameObject>& object : *layer->get_GetItemSlotList()->get_getCreatedItems())
            slots.push_back(object->GetComponent<BattleItemSlotListItem>());
        return slots;
    }
    static std::vector<bool> Framed(const Ref<BattleItemLayerHandler>& layer)
    {
        std::vector<bool> framed;
        // Gives one flag per slot, true where the selection frame is active: {false, true, false,
        // false} means that slot 1 alone is framed.
        for (const Ref<BattleItemSlotListItem>& slot : Slots(layer))
            framed.push_back(slot->get_getSelectedIndicator()->get_activeSelf());
        return framed;
    }

    // The test framework builds a new fixture for each test, so the count starts at zero every
    // time.
    int m_closes = 0;
};

TEST_F(MenusTest, TheMenuWakesOnItsMainPageAndBackStepsToItFromEveryPage)
{
    CountCloses();
    Menu menu = BuildMenu();
    Ref<BattleMainMenuLayerHandler> h = menu.h;
    EXPECT_EQ(h->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
    EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
    EXPECT_FALSE(h->m_layerQuitMenu->get_activeSelf());
    EXPECT_FALSE(h->m_layerSurrenderMenu->get_activeSelf());
    EXPECT_EQ(Text(h->m_labelTitle), TitleKeyText("BATTLE_MENU_TEXT"));
    EXPECT_EQ(Text(h->m_labelArea), "") << "no level record: the labels stay as they are";
    struct Case
    {
        void (BattleMainMenuLayerHandler::*open)();
        BattleMainMenuLayer state;
        const char* title;  // null: unchanged
    };
    // Each row pairs a button handler with the state it must lead to and the title key it must
    // set. Quit has a null title because its page keeps the menu's own title.
    const Case cases[] = {
        {&BattleMainMenuLayerHandler::OnQuitBattleButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_QUIT, nullptr},
        {&BattleMainMenuLayerHandler::OnAcquiredUnitButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_UNIT,
         "UNITS_ACQUIRED_TEXT"},
        {&BattleMainMenuLayerHandler::OnAcquiredItemButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_ITEM,
         "MATERIALS_ACQUIRED_TEXT"},
        {&BattleMainMenuLayerHandler::OnTeamInfoButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_TEAMINFO,
         "TEAM_INFO_TEXT"},
        {&BattleMainMenuLayerHandler::OnElementInfoButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_ELEMENTINFO,
         "ELEMENT_INFO_TEXT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.state));
        ((*h).*c.open)();
        EXPECT_EQ(h->m_curSelectedLayer, c.state);
        EXPECT_TRUE(menu.page(c.state)->get_activeSelf());
        EXPECT_FALSE(h->m_layerMainMenu->get_activeSelf());
        // For a null title the expected text is the menu title, which the back step of the
        // previous round restored or the wake-up set.
        EXPECT_EQ(Text(h->m_labelTitle), TitleKeyText(c.title ? c.title : "BATTLE_MENU_TEXT"));
        // The header's back button reaches the menu through its event.
        VantaExtensions::DelegateExtensions::InvokeEvent(game::HeaderLayerHandler::S().onHeaderbuttonClicked,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        EXPECT_FALSE(menu.page(c.state)->get_activeSelf());
        EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
        EXPECT_EQ(h->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
        EXPECT_EQ(Text(h->m_labelTitle), TitleKeyText("BATTLE_MENU_TEXT"));
    }
    EXPECT_EQ(Closes(), 0) << "back from a page keeps the menu open";
    // Settings switch no page; back only resets the title.
    h->OnSettingButtonClicked();
    EXPECT_EQ(Text(h->m_labelTitle), TitleKeyText("SETTINGS_TEXT"));
    EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
    // Called directly with a null argument array, where the event above passes an empty one. The
    // current state is still the main page here, but the first back after the settings only
    // restores the title and raises no close.
    h->OnBackButtonClicked(nullptr);
    EXPECT_EQ(Text(h->m_labelTitle), TitleKeyText("BATTLE_MENU_TEXT"));
    EXPECT_EQ(Closes(), 0);
    // Back on the main page closes the menu and leaves the main page for the next opening.
    h->OnBackButtonClicked(nullptr);
    EXPECT_EQ(Closes(), 1);
    EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
    // Cancelling the quit closes the whole menu too.
    h->OnQuitBattleButtonClicked();
    h->OnCancelQuitButtonClicked();
    // The count goes from 1 to 2: cancelling raises the close event once more, whereas the
    // header's back on the quit page returned to the main page without closing.
    EXPECT_EQ(Closes(), 2);
    EXPECT_FALSE(h->m_layerQuitMenu->get_activeSelf());
    EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
}

TEST_F(MenusTest, APageWithoutItsComponentMakesItsButtonDoNothing)
{
    // Passing false leaves out the components of exactly the three pages whose buttons are pressed
    // below.
    Menu menu = BuildMenu(false);
    Ref<BattleMainMenuLayerHandler> h = menu.h;
    h->OnQuitBattleButtonClicked();
    h->OnAcquiredUnitButtonClicked();
    h->OnAcquiredItemButtonClicked();
    // The state and the active page are both checked, since a handler that changed one before
    // noticing the absent component would leave the menu half switched.
    EXPECT_EQ(h->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
    EXPECT_TRUE(h->m_layerMainMenu->get_activeSelf());
    EXPECT_FALSE(h->m_layerQuitMenu->get_activeSelf());
}

TEST_F(MenusTest, SurrenderAndConfirmedQuitBothDropTheResultAndGoToTheDungeonSelection)
{
    for (bool surrender : {false, true})
    {
        SCOPED_TRACE(surrender);
        // The round before left the flag true, so it is cleared here. Otherwise the check for true
        // below would pass in the second round even if nothing started loading.
        game::GameStatus::set_LoadingScene(false);
        // Stored anew in each round because the way out taken in the previous one dropped it.
        StoreResult(10002);
        Menu menu = BuildMenu();
        if (surrender)
            menu.h->OnSurrenderButtonClicked();
        else
            menu.h->OnConfirmQuitButtonClicked();
        // Dropping empties the result but does not remove it: GetLastStageResult still returns an
        // object, and only its dungeon record is gone.
        EXPECT_FALSE(Player()->battleData->GetLastStageResult()->m_dungeonData) << "the result is dropped";
        EXPECT_EQ(LastScene(), "DungeonSelect");
        EXPECT_TRUE(game::GameStatus::get_LoadingScene());
        Step();
    }
}

TEST_F(MenusTest, TheItemLayerOverAnEmptyInventoryShowsNoSelection)
{
    Ref<BattleItemLayerHandler> layer = OpenItems();
    ASSERT_TRUE(Alive(layer));
    EXPECT_EQ(Text(layer->m_labelItemName), "");
    EXPECT_EQ(Text(layer->m_labelItemDesc), "");
    // Four slots are created even when nothing is carried, and none of them gets the frame.
    EXPECT_EQ(Framed(layer), (std::vector<bool>{false, false, false, false}));
    int chosen = 0;
    // Set after the layer has opened, so a selection made while opening would not be counted. The
    // clicks below are the only source left.
    BattleItemSlotListItem::S().OnBattleItemSlotSelected =
        objrt::NewDelegate<::UlviAction>([&chosen](Ref<objrt::Array<Ref<System::Object>>>) { ++chosen; });
    for (const Ref<BattleItemSlotListItem>& slot : Slots(layer))
        slot->onEquipSlotClicked();
    EXPECT_EQ(chosen, 0) << "an empty slot cannot be chosen";
}

TEST_F(MenusTest, TheItemLayerSelectsTheFirstFilledSlotAndFollowsTheChoice)
{
    // The record is changed before the layer opens and holds the limit for what a slot shows: 25
    // carried against 10 in the record is displayed as 10.
    game::GameUtility::GetItemData(4801)->sc = 10;
    Carry(1, 4801, 25);
    Carry(3, 4804, 2);
    Ref<BattleItemLayerHandler> layer = OpenItems();
    ASSERT_TRUE(Alive(layer));
    objrt::RootedVector<Ref<BattleItemSlotListItem>> slots = Slots(layer);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(objrt::ToUtf8(slots[1]->get_ItemSlot()->get_getItemID()), "4801");
    EXPECT_EQ(slots[1]->get_ItemSlot()->get_getItemSlotCount(), 10) << "a stack above the record's shows the record's";
    EXPECT_TRUE(slots[0]->get_ItemSlot()->IsEmpty());
    // Slots 1 and 3 are filled, and the lower one wins; slot 0 is passed over because it is empty.
    EXPECT_EQ(Framed(layer), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(objrt::ToUtf8(layer->m_selectedItemMetaID), "4801");
    EXPECT_FALSE(Text(layer->m_labelItemName).empty());
    // Kept to prove later that the name changed with the choice, without fixing either wording.
    const std::string firstName = Text(layer->m_labelItemName);
    std::vector<std::string> heard;
    // AddHandler joins this delegate to what is already on the event. An assignment would throw
    // the other handlers out, and the checks below also look at how the layer follows the choice.
    objrt::AddHandler(BattleItemSlotListItem::S().OnBattleItemSlotSelected,
                      objrt::NewDelegate<::UlviAction>([&heard](Ref<objrt::Array<Ref<System::Object>>> args) {
                          // The event carries the boxed slot number first and the item id as text
                          // second, so slot 3 with item 4804 is heard as "3:4804".
                          heard.push_back(std::to_string(objrt::Unbox<int32_t>((*args)[0])) + ":" +
                                          objrt::ToUtf8((*args)[1].As<String>()));
                      }));
    slots[3]->onEquipSlotClicked();
    // A single entry also shows that one click raises the event once.
    EXPECT_EQ(heard, (std::vector<std::string>{"3:4804"}));
    EXPECT_EQ(Framed(layer), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(objrt::ToUtf8(layer->m_selectedItemMetaID), "4804");
    EXPECT_TRUE(slots[3]->get_isSelected());
    EXPECT_FALSE(slots[1]->get_isSelected());
    EXPECT_NE(Text(layer->m_labelItemName), firstName);
    // Closing closes the top popup and says so.
    int closed = 0;
    BattleItemLayerHandler::S().OnBattleItemLayerClosed =
        objrt::NewDelegate<::UlviAction>([&closed](Ref<objrt::Array<Ref<System::Object>>>) { ++closed; });
    layer->onCloseBtnClicked();
    // The popup gets 30 frames to leave before the service is asked whether it still exists.
    Step(30);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Popups()->IsExist(S("BattleItemLayer")));
}
}
