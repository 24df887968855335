// The battle setup layer: the squad and helper placement, the checks of "Battle" in
// their order, the energy deduction, the start record and the battle items.
#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/records/EventRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/battle/BattleSetupLayerHandler.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/UIButtonAction.h"
#include "game/ui/lists/ItemSlot.h"
#include "tests/setup/SetupTestSupport.h"

#include <map>

namespace
{
using namespace setup_test;
using game::GameConstant;

// The layer's prefab is assembled by hand here and shown through the popup service. Tests take the
// handler from the layer that Open() finds, not from the object built in SetUp().
class BattleSetupTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is asked for
        // here; without the check the lines below would go on to use a player that may not be
        // there.
        if (HasFatalFailure())
            return;
        // The energy case looks for ShopConfirmPopup, so that popup needs a prefab as well as the
        // layer itself.
        Prefab("ShopConfirmPopup");
        Prefab("ComboListPopup");
        Ref<VE::GameObject> root = Prefab("BattlesetupLayer");
        Ref<game::BattleSetupLayerHandler> h = root->AddComponent<game::BattleSetupLayerHandler>();
        h->m_squadData = root->AddComponent<game::PlayerSquadData>();
        h->m_battleSetupSquadListHandler = Row(root);
        h->m_battleButtonObj = Button(root, "Battle");
        h->m_editBtnObj = Button(root, "Edit");
        h->m_backBtnObj = Button(root, "Back");
        // The slot indices 0 and 1 match the text keys "0" and "1" under which the item tests
        // store entries in battle_inventory.
        for (int i = 0; i < 2; ++i)
        {
            Ref<game::ManageItemEquipSlot> slot = Make("ItemSlot", root)->AddComponent<game::ManageItemEquipSlot>();
            slot->slotIndex = i;
            h->m_itemSlotlist->Add(slot);
        }
        // Quest 10001 is the one the start record must hold, and the energy cases read their cost
        // from the dungeon with the same id.
        Player()->battleData = objrt::New<game::BattleData>();
        Player()->battleData->qid = 10001;
    }
    void TearDown() override
    {
        // The loading flag is static and entering a battle sets it, so it is cleared here lest the
        // next test begin as if a battle were loading.
        game::GameStatus::set_LoadingScene(false);
        SetupFixture::TearDown();
    }
    // The player's first formation: these units (0 for an empty slot, -1 for the
    // ally's), its leader and ally slot.
    std::vector<uint32_t> Formation(const std::vector<int32_t>& slots, int32_t leaderSlot)
    {
        // Kinds go in and database ids come out. With {3901, -1, 3902} and leader slot 0, the
        // formation becomes the id of 3901, -1, the id of 3902 and three zeros, the ally position
        // becomes 1 and the leader becomes ids[0]. In the returned list the -1 reads as the
        // largest uint32_t, so callers should not use that entry as an id.
        std::vector<uint32_t> ids;
        Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
        int32_t ally = -1;
        // Six slots are written whatever the length of the list, so a second call in the same test
        // leaves nothing behind from the first.
        for (size_t i = 0; i < 6; ++i)
        {
            int32_t value = i < slots.size() ? slots[i] : 0;
            // Every positive entry is added to the player as a unit of its own, also when a kind
            // is repeated, as in the full formation of the helper test.
            if (value > 0)
                value = static_cast<int32_t>(Player()->AddUnit(static_cast<uint32_t>(value), true, false)->get_ID());
            if (value == -1)
                ally = static_cast<int32_t>(i);
            formation->set_Item(static_cast<int32_t>(i), value);
            ids.push_back(static_cast<uint32_t>(value));
        }
        // A negative leaderSlot stores 0, which the battle check treats as no leader. Otherwise it
        // indexes the six ids directly, so it must be below 6, and it should point at a slot with
        // a unit.
        Player()->curr_leader_unit->set_Item(0, leaderSlot >= 0 ? ids[leaderSlot] : 0u);
        Player()->allies_positions->set_Item(0, ally);
        Player()->curr_formation_id = 0;
        return ids;
    }
    // The helper goes into the player's other data under the selected ally key, and the tests set
    // it before Open(). Its own key, helper-7, is what the start record is later expected to name.
    void Helper(uint32_t leaderUnit)
    {
        Ref<game::SocialPlayer> helper = objrt::New<game::SocialPlayer>(S("helper-7"));
        helper->leaderCard = objrt::New<game::Unit>(leaderUnit);
        Player()->SetOtherData(S(GameConstant::KEY_SELECTED_ALLY), helper);
    }
    // Goes through the popup service as the game does and lets three frames pass before looking
    // for the layer. The result is null when no live layer is found, so callers assert Alive()
    // before using it.
    Ref<game::BattleSetupLayerHandler> Open()
    {
        Popups()->ShowBattleConfirmLayer();
        Step(3);
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattlesetupLayer");
        return Alive(layer) ? layer->GetComponentInChildren<game::BattleSetupLayerHandler>() : nullptr;
    }
    // Quest and event entries sit under the same main key and differ by subKey, which is why one
    // can be written while the other stays.
    Ref<UlviBase::Dict> StartRecord(const char* subKey)
    {
        return Player()->GetExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL), S(subKey));
    }
    // The prefix with its space is 15 characters long, so substr(15) leaves the view's name. Later
    // lines replace earlier ones, and the result is empty when no view was tracked.
    static std::string LastView()
    {
        std::string last;
        for (const std::string& line : game_test::ViewsAndShops())
            if (line.rfind("trackViewCount ", 0) == 0)
                last = line.substr(15);
        return last;
    }
};

TEST_F(BattleSetupTest, TheRowShowsTheSavedSquadWithTheHelperInTheAllySlot)
{
    Formation({3901, -1, 3902}, 0);
    Helper(3903);
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // The formation marks slot 1 for the ally. The helper is placed first and the row drawn
    // afterwards, so that the drawing can include it.
    layer->AddFriendToSquad();
    layer->InitSquadUnitUI();
    Ref<game::BattleSetupSquadListHandler> row = layer->m_battleSetupSquadListHandler;
    // Units appear in the row over several frames, so the test waits, within a bound, until the
    // helper's slot is filled before it reads the others.
    ASSERT_TRUE(StepUntil([&] { return SlotOf(row, 1)->IsUnit(); }, 400));
    EXPECT_EQ(SlotOf(row, 0)->m_unitData->unit_id, 3901u);
    EXPECT_EQ(SlotOf(row, 1)->m_unitData->unit_id, 3903u) << "the helper's leader";
    EXPECT_EQ(SlotOf(row, 2)->m_unitData->unit_id, 3902u);
    EXPECT_TRUE(SlotOf(row, 3)->IsEmpty());
}

// The squad selection menu opened from the team information changes the squads; leaving
// it draws the row again from the player's current formation.
TEST_F(BattleSetupTest, LeavingTheSquadMenuDrawsTheRowFromTheSquadsAsEdited)
{
    Formation({3901, 3902}, 0);
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->InitSquadUnitUI();
    Ref<game::BattleSetupSquadListHandler> row = layer->m_battleSetupSquadListHandler;
    ASSERT_TRUE(StepUntil([&] { return SlotOf(row, 1)->IsUnit(); }, 400));
    // In the menu: the two units swapped and a third added.
    Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
    // The first id is kept aside because the next line overwrites slot 0.
    const int32_t first = formation->get_Item(0);
    formation->set_Item(0, formation->get_Item(1));
    formation->set_Item(1, first);
    formation->set_Item(2, static_cast<int32_t>(Player()->AddUnit(3903, true, false)->get_ID()));
    // Raising the static event with no arguments plays the closing of the menu without building
    // one. The test itself does not call InitSquadUnitUI() again, so a new drawing has to come
    // from the layer's reaction to the event.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SquadSelectionHandler::S().OnSquadMenuClosed,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    // Slot 2 is the one to wait for, since it was empty before the event. Slots 0 and 1 already
    // held units, so waiting on them would succeed at once with the old drawing.
    ASSERT_TRUE(StepUntil([&] { return SlotOf(row, 2)->IsUnit(); }, 400));
    EXPECT_EQ(SlotOf(row, 0)->m_unitData->unit_id, 3902u);
    EXPECT_EQ(SlotOf(row, 1)->m_unitData->unit_id, 3901u);
    EXPECT_EQ(SlotOf(row, 2)->m_unitData->unit_id, 3903u);
}

TEST_F(BattleSetupTest, TheHelperTakesTheFirstEmptySlotWithoutAnAllySlotAndNoneInAFullFormation)
{
    // Without a -1 entry the saved ally position is -1. Slots 1, 3, 4 and 5 are empty, and the
    // lowest of them, 1, is expected.
    Formation({3901, 0, 3902}, 0);
    Helper(3903);
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->AddFriendToSquad();
    EXPECT_EQ(Player()->GetAllyLocation(0), 1);

    // Six units leave no room, and this call also puts the ally position back to -1. The final
    // check can therefore tell a refused helper from the position 1 left by the first half.
    Formation({3901, 3902, 3903, 3901, 3902, 3903}, 0);
    vanta::test::LogCapture log;
    // The logging switch is shared by the whole program, so its former value is kept and put back
    // right after the call whose line is wanted.
    const bool enabled = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    layer->AddFriendToSquad();
    ::D::S().s_enabled = enabled;
    EXPECT_EQ(Logged(log, "[BattleSetupLayerHandler] No available slot for friend!"), 1);
    EXPECT_EQ(Player()->GetAllyLocation(0), -1) << "the squad is kept";
}

// Leader mode: the tapped unit leads, saved by its database id as the formation holds it.
TEST_F(BattleSetupTest, ATappedUnitInLeaderModeBecomesTheFormationsLeaderByItsDatabaseId)
{
    const std::vector<uint32_t> ids = Formation({3901, 3902}, 0);
    ASSERT_NE(ids[1], 3902u) << "the database id must differ from the kind for the test to tell them apart";
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->InitSquadUnitUI();
    Ref<game::BattleSetupSquadListHandler> row = layer->m_battleSetupSquadListHandler;
    // The tap needs a unit in slot 1, so the row must be drawn before leader mode is turned on.
    ASSERT_TRUE(StepUntil([&] { return SlotOf(row, 1)->IsUnit(); }, 400));
    layer->OnSetLeaderClicked();
    // The arrow over the slot confirms leader mode before the tap, so a failure here is not
    // mistaken for a tap that was ignored.
    ASSERT_TRUE(SlotOf(row, 1)->IsArrowActive());
    SlotOf(row, 1)->OnUnitClicked();
    // The new leader has to reach two places: the player's saved formation and the squad data the
    // layer works with. The squad data holds the id as a signed number, hence the cast.
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), ids[1]);
    EXPECT_EQ(layer->m_squadData->get_currentPlayerSquad()->get_leaderId(), static_cast<int32_t>(ids[1]));
}

TEST_F(BattleSetupTest, BattleChecksTheAllyThenTheLeaderThenTheEnergy)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> slots;
        int32_t leaderSlot;
        // Besides -1, the value -2 means one less than the cost: a cost of 5 would give 5 for -1
        // and 4 for -2. The cost comes from the dungeon's record, so the table holds no number of
        // its own.
        int32_t energy;  // -1: the dungeon's cost
        const char* message;  // the error popup's, or null
        bool shop;
        bool enters;
    };
    // The row with neither ally nor leader would fail both checks, so its expected message is what
    // fixes their order. The three rows refused for the squad have exactly enough energy, so
    // energy cannot be the reason for the refusal.
    const Case cases[] = {
        {"no ally", {3901, 3902}, 0, -1, "SELECT_AN_ALLY_TEXT", false, false},
        {"an ally but no leader", {3901, -1}, -1, -1, "ASSIGN_LEADER_UNIT_TEXT", false, false},
        {"no ally nor leader: the ally first", {3901}, -1, -1, "SELECT_AN_ALLY_TEXT", false, false},
        {"one energy short", {3901, -1}, 0, -2, nullptr, true, false},
        {"exactly the cost", {3901, -1}, 0, -1, nullptr, false, true},
    };
    Ref<game::MDungeonData> dungeon = Dungeon(10001);
    ASSERT_TRUE(dungeon);
    const int32_t cost = static_cast<int32_t>(dungeon->get_Stamina());
    // With a cost of zero, one energy short would be negative and the deduction could not be seen.
    ASSERT_GT(cost, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rows share one player, one popup service and one loading flag. A popup or flag left
        // from the row before would satisfy or spoil the checks of the next.
        Popups()->CloseAllPopups();
        Step();
        game::GameStatus::set_LoadingScene(false);
        Formation(c.slots, c.leaderSlot);
        Helper(3903);
        Ref<game::BattleSetupLayerHandler> layer = Open();
        ASSERT_TRUE(Alive(layer));
        Energy(c.energy == -1 ? cost : c.energy == -2 ? cost - 1 : c.energy);
        // Refilled from now on, not since the epoch.
        Player()->GetTimeBasedResource(S(GameConstant::KEY_ENERGY))->last_save_time =
            UlviBase::UlviBaseUtilities::GetCurrentTime();
        // The amount is read back just before the click and serves as the base for the comparison,
        // rather than the number that was asked for.
        const int32_t energy = Player()->GetCurrentEnergy();
        layer->OnBattleConfirmClicked();
        // Read before a frame passes: the energy refills over time.
        EXPECT_EQ(Player()->GetCurrentEnergy(), c.enters ? energy - cost : energy) << "energy is taken only to enter";
        Step();
        if (c.message)
        {
            ASSERT_TRUE(Popups()->IsExist(S("General_InfoPopup")));
            // The texts come as title, message and button, so the middle one tells which check
            // refused.
            EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek()), (std::vector<std::string>{"Error", c.message, "OK"}));
        }
        EXPECT_EQ(Popups()->IsExist(S("ShopConfirmPopup")), c.shop);
        EXPECT_EQ(game::GameStatus::get_LoadingScene(), c.enters);
        if (c.enters)
        {
            EXPECT_EQ(LastView(), "BattleScene");
        }
    }
}

TEST_F(BattleSetupTest, TheStartRecordHoldsTheQuestIdAsANumberAndTheEventsKeysAsText)
{
    Formation({3901, -1}, 0);
    Helper(3903);
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->AddFriendToSquad();
    // EnterBattle() is called directly, past the checks behind the battle button, so this test
    // sets no energy.
    layer->EnterBattle();
    Ref<UlviBase::Dict> quest = StartRecord(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA);
    ASSERT_TRUE(quest);
    EXPECT_EQ(objrt::Unbox<uint32_t>(quest->get_Item(S(GameConstant::KEY_QUEST_ID))), 10001u);
    EXPECT_EQ(objrt::ToUtf8(quest->get_Item(S(GameConstant::KEY_SELECTED_ALLY)).As<String>()), "helper-7");
    EXPECT_TRUE(Player()->get_IsDirty());

    // The first entry set the loading flag; it is cleared so that the second entry begins from the
    // same state.
    game::GameStatus::set_LoadingScene(false);
    Ref<game::MEventStartData> event = objrt::New<game::MEventStartData>();
    event->event_type = 3;
    event->event_mission_id = 42;
    // The quest id stays at 10001; setting event_data is what makes the next entry write an event
    // record.
    Player()->battleData->event_data = event;
    layer->EnterBattle();
    Ref<UlviBase::Dict> record = StartRecord(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA);
    ASSERT_TRUE(record);
    EXPECT_EQ(objrt::ToUtf8(record->get_Item(S(GameConstant::KEY_EVENT_TYPE)).As<String>()), "3");
    EXPECT_EQ(objrt::ToUtf8(record->get_Item(S(GameConstant::KEY_EVENT_MISSION_ID)).As<String>()), "42");
    EXPECT_TRUE(StartRecord(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA)) << "the other entry stays";
}

TEST_F(BattleSetupTest, BattleItemAmountsAreShownWithinZeroAndTheStackCount)
{
    Formation({3901, -1}, 0);
    // The slot's index as text is the entry's key. The amount is written straight into the item,
    // so values outside the normal range can be stored.
    auto put = [&](int32_t index, uint32_t id, int32_t amount) {
        Ref<game::Item> item = objrt::New<game::Item>();
        item->itemId = id;
        item->amount = amount;
        Player()->battle_inventory->Add(S(std::to_string(index)), item);
    };
    // A player may have no battle inventory yet, so one is made before entries are added.
    if (!Player()->battle_inventory)
        Player()->battle_inventory = objrt::New<game::GamePlayer::RecordMap<game::Item>>();
    put(0, 4801, 150);  // stacks of 99
    put(1, 4804, -3);
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<game::ItemSlot> first = layer->m_itemSlotlist->get_Item(0)->m_itemSlot;
    Ref<game::ItemSlot> second = layer->m_itemSlotlist->get_Item(1)->m_itemSlot;
    EXPECT_EQ(objrt::ToUtf8(first->get_getItemID()), "4801");
    // Opening the layer is enough to fill the slots. The stored 150 is shown as 99, the size of
    // one stack.
    EXPECT_EQ(first->get_getItemSlotCount(), 99);
    EXPECT_EQ(objrt::ToUtf8(second->get_getItemID()), "4804");
    // The stored -3 is shown as 0, yet the slot keeps its item id: an amount of zero does not make
    // the slot empty.
    EXPECT_EQ(second->get_getItemSlotCount(), 0);

    Player()->battle_inventory->Clear();
    // Clearing the inventory changes the player's data only, so the slots are filled again to take
    // it over. The fill must also reset slots that have no entry, or the old item would stay
    // visible.
    layer->AutoFillAllSlotItem();
    EXPECT_EQ(objrt::ToUtf8(first->get_getItemID()), "") << "an empty entry empties its slot";
    EXPECT_FALSE(first->m_isItemSlotActive);
}

// The item loadout opened from the layer refills the layer's slots when it closes, and
// entering the battle takes the popups' background layer away.
class BattleSetupItemsTest : public BattleSetupTest
{
};

TEST_F(BattleSetupItemsTest, TheLoadoutClosingRefillsTheSlotsAndTheBattleDropsTheBackground)
{
    Formation({3901, -1}, 0);
    Helper(3903);
    if (!Player()->battle_inventory)
        Player()->battle_inventory = objrt::New<game::GamePlayer::RecordMap<game::Item>>();
    Ref<game::BattleSetupLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<game::ItemSlot> first = layer->m_itemSlotlist->get_Item(0)->m_itemSlot;
    // The slot starts empty, so the item found later must have arrived through the loadout's
    // closing.
    EXPECT_EQ(objrt::ToUtf8(first->get_getItemID()), "");
    Ref<game::Item> item = objrt::New<game::Item>();
    item->itemId = 4801;
    item->amount = 5;
    Player()->battle_inventory->Add(S("0"), item);
    // The loadout is a bare handler with no widgets set, and the test never calls the layer's fill
    // itself. Cancelling is the only thing here that can bring the item into the slot.
    Ref<game::ManageItemHandler> loadout = Make("ManageItemLayerNew")->AddComponent<game::ManageItemHandler>();
    loadout->OnCancelClicked();
    EXPECT_EQ(objrt::ToUtf8(first->get_getItemID()), "4801");
    EXPECT_EQ(first->get_getItemSlotCount(), 5);

    Ref<VE::GameObject> background = Make("BackgroundLayer");
    Popups()->m_backgroundLayerObj = background;
    layer->AddFriendToSquad();
    layer->EnterBattle();
    // One frame passes before the check, to let the removal of the background take effect.
    Step(1);
    EXPECT_FALSE(Alive(background));
}
}

namespace
{
using namespace setup_test;

// Derives from the base fixture and not from BattleSetupTest, so no hand-made prefab is set up and
// the handler's fields must be filled by the bundle's layer.
class BattleSetupBundleTest : public SetupFixture
{
};

// The bundle's layer fills its row from the saved squad and wires its buttons by name.
TEST_F(BattleSetupBundleTest, TheBundlesLayerShowsTheSavedSquadAndWiresItsButtons)
{
    // The bundle prefabs have to be in place before the layer is shown below.
    UseBundlePrefabs({"uilayers/battlesetuplayer"});
    Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
    formation->set_Item(0, static_cast<int32_t>(Player()->AddUnit(3902, true, false)->get_ID()));
    Player()->curr_formation_id = 0;
    Popups()->ShowBattleConfirmLayer();
    Step(3);
    PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattlesetupLayer");
    ASSERT_TRUE(Alive(layer));
    Ref<game::BattleSetupLayerHandler> handler = layer->GetComponentInChildren<game::BattleSetupLayerHandler>();
    ASSERT_TRUE(Alive(handler));
    ASSERT_TRUE(Alive(handler->m_squadData));
    ASSERT_TRUE(Alive(handler->m_battleSetupSquadListHandler));
    Ref<game::BattleSetupSquadListHandler> row = handler->m_battleSetupSquadListHandler;
    ASSERT_TRUE(StepUntil([&] { return SlotOf(row, 0)->IsUnit(); }, 400));
    EXPECT_EQ(SlotOf(row, 0)->m_unitData->unit_id, 3902u);
    EXPECT_TRUE(SlotOf(row, 1)->IsEmpty());
    std::map<std::string, std::string> methods;
    // Passing true takes in inactive children too, so buttons hidden at the start are also found.
    // The map is keyed by object name, so with equal names the last one found counts.
    for (const Ref<game::UIButtonAction>& action : *layer->GetComponentsInChildren<game::UIButtonAction>(true))
        methods[objrt::ToUtf8(action->get_gameObject()->get_name())] = objrt::ToUtf8(action->m_functionName);
    // Looking up a name that is not there yields an empty string, so a missing button fails as a
    // mismatch instead of stopping the test.
    EXPECT_EQ(methods["BattleButton"], "OnBattleConfirmClicked");
    EXPECT_EQ(methods["EditButton"], "OnEditSquadClicked");
    EXPECT_EQ(methods["LeaderButton"], "OnSetLeaderClicked");
    EXPECT_EQ(methods["ComboButton"], "OnComboClicked");
    EXPECT_EQ(methods["BackButton"], "OnBackButtonClicked");
    EXPECT_EQ(methods["0"], "OnUnitClicked");
    EXPECT_EQ(objrt::ToUtf8(handler->m_battleButtonObj->get_name()), "BattleButton");
}
}
