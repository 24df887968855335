// The battle confirmation layer built in memory over the player's squads: stepping
// between squads, the art preload, the squad label, the item slots, the energy spent
// through the game bundle's stamina bar, and the record of the battle it enters.
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/battle/BattleConfirmLayerNewHandler.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/screens/party/SquadTabListHandler.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/content/SqlText.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/ItemSlot.h"
#include "api/Resources.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UIPanel.h"
#include "tests/reward/RewardTestSupport.h"
#include "tests/setup/SetupTestSupport.h"

namespace
{
using namespace reward_test;
using game::BattleConfirmLayerNewHandler;
using game::SquadItemHandler;
using game::SquadListDragHandler;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Offers a confirmation layer wired by hand over three known squads. It is handed out inactive, so
// a test calls the handler directly or activates the layer itself when it needs the normal start.
class ConfirmTest : public setup_test::SetupFixture
{
protected:
    // Goes through the recorded views and keeps the last one. The prefix with its space is 15
    // characters long, so what follows it is the scene's name. Without such a line the result is
    // empty.
    static std::string LastScene()
    {
        std::string last;
        for (const std::string& line : game_test::ViewsAndShops())
            if (line.rfind("trackViewCount ", 0) == 0)
                last = line.substr(15);
        return last;
    }
    void SetUp() override
    {
        SetupFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked before its results are used.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/staminabarlayer", "uilayers/battleconfirmlayernew", "uilayers/manageitemlayernew"});
        D::S().s_enabled = true;
        Reset();
        // Each test starts with an empty battle inventory, so filled slots come from the test
        // itself.
        Player()->battle_inventory = objrt::New<game::GamePlayer::ItemInventory>();
    }
    void TearDown() override
    {
        D::S().s_enabled = false;
        Reset();
        // The flag is global and would carry over to the next test. The tests that enter a battle
        // clear it right before they do.
        game::GameStatus::set_LoadingScene(false);
        SetupFixture::TearDown();
    }
    // Replaces the handlers' static state with fresh values, event subscribers included. Run
    // before and after each test, it keeps a layer from an earlier test from reacting to an event
    // raised in a later one.
    static void Reset()
    {
        SquadListDragHandler::S() = SquadListDragHandler::Statics{};
        game::StaminaBarLayerHandler::S() = game::StaminaBarLayerHandler::Statics{};
        game::ManageItemEquipSlot::S() = game::ManageItemEquipSlot::Statics{};
        game::ManageItemHandler::S() = game::ManageItemHandler::Statics{};
        game::PartyFriendMenuItemHandler::S() = game::PartyFriendMenuItemHandler::Statics{};
        game::SquadSelectionHandler::S() = game::SquadSelectionHandler::Statics{};
    }
    // A squad page of six slots.
    Ref<VE::GameObject> PageTemplate(const Ref<VE::GameObject>& list)
    {
        Ref<VE::GameObject> root = Make("Page", list);
        Ref<SquadItemHandler> page = root->AddComponent<SquadItemHandler>();
        for (int i = 0; i < 6; ++i)
            page->m_squadUnitList->Add(Slot(root, i));
        // The page serves as the list's template, so it is itself hidden, and the pages shown are
        // made from it.
        root->SetActive(false);
        return root;
    }
    // The layer with its squad data, squad list, label and two item slots.
    Ref<BattleConfirmLayerNewHandler> Layer(const Ref<game::PlayerSquadData>& squads)
    {
        Ref<VE::GameObject> root = Make("BattleConfirmLayerNew");
        // The layer is returned still inactive. Its own start has not run, so the fields set below
        // are not replaced before the test uses them.
        root->SetActive(false);
        Ref<BattleConfirmLayerNewHandler> h = root->AddComponent<BattleConfirmLayerNewHandler>();
        h->m_squadData = squads;
        Ref<VE::GameObject> listRoot = Make("SquadList", root);
        Ref<SquadListDragHandler> list = listRoot->AddComponent<SquadListDragHandler>();
        list->m_listItemTemplate = PageTemplate(listRoot);
        list->m_leftArrowBtn = Make("Left", listRoot);
        list->m_rightArrowBtn = Make("Right", listRoot);
        h->m_battleConfirmSquadListHandler = list;
        h->m_squadLabel = Label(root, "SquadLabel");
        h->m_attackStaminaLabel = Label(root, "Cost");
        h->m_labelAtkBtn = Label(root, "Attack");
        for (int i = 0; i < 2; ++i)
        {
            Ref<game::ManageItemEquipSlot> slot = Make(("Item" + std::to_string(i)).c_str(), root)->AddComponent<game::ManageItemEquipSlot>();
            // The slot's index must match its place in the list: slot i shows entry i of the
            // battle inventory.
            slot->set_slotIndex(i);
            h->m_itemSlotlist->Add(slot);
        }
        return h;
    }
    // Three squads: 3901 and 3902; 3902 and 3903 with an empty slot between; 3904.
    Ref<game::PlayerSquadData> ThreeSquads()
    {
        Ref<game::Unit> a = NewUnit(3901), b = NewUnit(3902), c = NewUnit(3903), d = NewUnit(3904);
        Ref<game::PlayerSquadData> data = Squads({a, b});
        // Appends one squad of six slots. A null entry leaves its slot null with id 0, so {b,
        // nullptr, c} fills slots 0 and 2. At most six units fit. The ids here are the units'
        // kinds, and -1 means no friend slot.
        auto add = [&data](objrt::RootedVector<Ref<game::Unit>> units) {
            auto slots = game::Squad::Units::New(6);
            auto ids = game::Squad::Ids::New(6);
            for (size_t i = 0; i < units.size(); ++i)
                if (units[i])
                {
                    (*slots)[i] = units[i];
                    (*ids)[i] = static_cast<int32_t>(units[i]->unit_id);
                }
            data->get_playerSquadList()->Add(objrt::New<game::Squad>(ids, 0, -1, slots));
        };
        add({b, nullptr, c});
        add({d});
        return data;
    }
    void ShowPages(const Ref<BattleConfirmLayerNewHandler>& h)
    {
        // The single data element is the whole squad data. The page count is given as 3, so this
        // fits the layers made from ThreeSquads.
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = h->m_squadData;
        h->m_battleConfirmSquadListHandler->SetData(data);
        h->m_battleConfirmSquadListHandler->CreateList(3, 3, game::ListType::Horizontal, false);
    }
    Ref<game::SocialPlayer> Stranger(const char* key)
    {
        // The player does not count as a friend until a test passes the result to AddFriend,
        // whatever the key says.
        Ref<game::SocialPlayer> ally = objrt::New<game::SocialPlayer>(S(key));
        ally->leaderCard = NewUnit(3905);
        return ally;
    }
};

TEST_F(ConfirmTest, TheArrowsStepThroughTheSquadsAndWrapAtBothEnds)
{
    Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
    ShowPages(h);
    // The starting page is set explicitly, so that the step back goes from 0 to 2, over the front
    // end.
    h->m_battleConfirmSquadListHandler->ChangeSquadUI(0, false, false);
    h->OnPrevSquadClicked(false);
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex(), 2) << "before the first: the last";
    // The list's index and the squad data's index must move together: the list decides what is
    // seen, the squad data what the layer works with.
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 2);
    h->MoveNextSquad();
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex(), 0) << "after the last: the first";
    h->MoveNextSquad();
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 1);
    // A squad tab naming the current squad changes nothing; another one switches.
    Ref<objrt::Array<Ref<System::Object>>> tab = objrt::Array<Ref<System::Object>>::New(1);
    (*tab)[0] = objrt::Box(1);
    h->onSquadTabClicked(tab);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 1);
    (*tab)[0] = objrt::Box(2);
    h->onSquadTabClicked(tab);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 2);
    // Without its list an arrow only logs.
    vanta::test::LogCapture log;
    // The label, squad data and slots are still there, so the single log line comes from the
    // missing list alone.
    h->m_battleConfirmSquadListHandler = nullptr;
    h->OnNextSquadClicked(true);
    EXPECT_EQ(Logged(log, "Battle Confirm Squad List is null"), 1);
}

TEST_F(ConfirmTest, ASwipeEndingOnAnotherSquadSwitchesToItAndOneOnTheCurrentSquadChangesNothing)
{
    Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
    Ref<VE::GameObject> listObject = h->m_battleConfirmSquadListHandler->get_gameObject();
    // Awake looks for the draggable panel on the list's object, so the panels have to be added
    // before it is called.
    Ref<game::UIPanel> clip = listObject->AddComponent<game::UIPanel>();
    listObject->AddComponent<game::MXDraggablePanel>();
    // Page width 100 and gap 0 put page i at x = 100 * i, so a clipping centre of 100 falls on
    // page 1.
    h->m_battleConfirmSquadListHandler->m_displayWidthSize = 100;
    h->m_battleConfirmSquadListHandler->m_displayWidthGap = 0;
    h->Awake();
    ASSERT_TRUE(Alive(h->m_dragPanel));
    h->m_dragPanel->Awake();  // the layer is not active yet
    ShowPages(h);
    // The panel's clipping centre lies on the second page.
    clip->set_clipRange(VE::Vector4(100, 0, 300, 100));
    // The list and the squad data are put on the same squad by hand, so that the end of the drag
    // finds nothing to switch.
    h->m_battleConfirmSquadListHandler->ChangeSquadUI(1, false, false);
    h->m_squadData->setCurrentPlayerSquad(1);
    // A marker text: if the layer showed the squad again, it would write its own label over it.
    h->m_squadLabel->set_text(S("unchanged"));
    h->OnDragEnded();
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex(), 1);
    EXPECT_EQ(Text(h->m_squadLabel), "unchanged") << "the current squad is not shown again";
    // The panel still lies on page 1, but the current squad is now 0, so the same call has to
    // switch.
    h->m_battleConfirmSquadListHandler->ChangeSquadUI(0, false, false);
    h->m_squadData->setCurrentPlayerSquad(0);
    h->OnDragEnded();
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex(), 1);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 1);
}

TEST_F(ConfirmTest, EveryUnitOfEverySquadIsPreloadedOnceAndTheLabelNamesTheCurrentSquad)
{
    Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
    Player()->curr_formation_id = 2;
    Ref<game::PlayerSquadData> squads = h->m_squadData;
    // The preload's first step lists the ids and asks for their loads.
    Ref<System::Collections::IEnumerator> preload(h->LoadUnitPrefabData());
    preload->MoveNext();
    std::vector<uint32_t> ids;
    for (uint32_t id : *h->m_preloadedUnitIds)
        ids.push_back(id);
    // 3902 is in two squads but listed once, and the empty slot adds no id.
    EXPECT_EQ(ids, (std::vector<uint32_t>{3901, 3902, 3903, 3904}));
    squads->setCurrentPlayerSquad(2);
    h->PopulateUI();
    const std::string word = objrt::ToUtf8(game::SqlText::LoadSqlText(S("SQUAD_TEXT_NO"), nullptr));
    // The label counts from 1, so squad index 2 reads 3. The word comes from the same lookup the
    // game uses, which keeps the test independent of the wording.
    EXPECT_EQ(Text(h->m_squadLabel), word + " 3");
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->get_GetCurrentSquadIndex(), 2);
    EXPECT_EQ(h->m_battleConfirmSquadListHandler->m_createdItems->get_Count(), 3);
}

TEST_F(ConfirmTest, ItemSlotsShowTheBattleInventoryWithinTheStackAndEmptyIntoTheMainInventory)
{
    // The stack size is set on the item's record, so that the 12 items added below exceed it by
    // two.
    game::GameUtility::GetItemData(4801)->sc = 10;
    Player()->AddItem(4801, 12);
    // The arguments are the item, the slot and the amount: all 12 go into slot 0 of the battle
    // inventory.
    ASSERT_TRUE(Player()->AddItemInBattleInventory(4801, 0, 12));
    Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
    h->AutoFillAllSlotItem();
    Ref<game::ItemSlot> first = h->m_itemSlotlist->get_Item(0)->get_ItemSlot();
    EXPECT_EQ(objrt::ToUtf8(first->get_getItemID()), "4801");
    EXPECT_EQ(first->get_getItemSlotCount(), 10) << "a count above the stack shows the stack";
    EXPECT_TRUE(h->m_itemSlotlist->get_Item(1)->get_ItemSlot()->IsEmpty());
    // The slot's remove button empties it back into the main inventory.
    h->get_gameObject()->SetActive(true);
    h->m_itemSlotlist->get_Item(0)->OnRemoveSlotClicked();
    EXPECT_FALSE(Player()->GetItemFromBattleInventoryAtIndex(0));
    // All 12 come back, not the 10 shown: the stack limits the number on the slot and leaves the
    // stored amount alone.
    EXPECT_EQ(Player()->GetItemFromInventory(4801)->amount, 12);
    EXPECT_TRUE(first->IsEmpty());
}

TEST_F(ConfirmTest, EnteringABattleRecordsItUnderItsOwnSubKeyAndStampsOnlyAFriend)
{
    // One row per kind of entry. The first has a friend, the second an ally who is not on the
    // friend list, and the third clears the ally that the second left selected.
    struct Case
    {
        const char* what;
        bool event;
        bool friendAlly;
        bool ally;
    };
    const Case cases[] = {
        {"a quest with a friend", false, true, true},
        {"an event with a stranger", true, false, true},
        {"a quest without an ally", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game::GameStatus::set_LoadingScene(false);
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        // The quest id is set for events too, so the record's sub key must be chosen by the event
        // data and not by the id.
        battle->qid = 10002;
        if (c.event)
        {
            battle->event_data = objrt::New<game::MEventStartData>();
            battle->event_data->event_type = 3;
            battle->event_data->event_mission_id = 77;
        }
        Player()->battleData = battle;
        // What the other kind of battle left stays.
        Ref<UlviBase::Dict> other = objrt::New<UlviBase::Dict>();
        other->set_Item(S("kept"), objrt::Box(1));
        Player()->SaveExtraInfo(S("curr-level"), S(c.event ? "quest-temp-data" : "event-temp-data"), other);
        Ref<game::SocialPlayer> ally = Stranger(c.friendAlly ? "friend-7" : "stranger-7");
        // -1 marks an ally not used yet, so any other value afterwards is the stamp.
        ally->lastUsedTime = -1;
        // Makes room on the friend list, so that AddFriend is not turned down for lack of space.
        Player()->friend_capacity_purchased = 10;
        if (c.friendAlly)
        {
            ASSERT_TRUE(Player()->AddFriend(ally));
        }
        if (c.ally)
            Player()->SetOtherData(S("SelectedAlly"), ally);
        else
            Player()->ClearOtherData(S("SelectedAlly"));
        Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
        // Called directly, so the energy cost plays no part here. The attack button's test covers
        // that path.
        h->OnEnterBattle(nullptr);
        Ref<UlviBase::Dict> record = Player()->GetExtraInfo(S("curr-level"), S(c.event ? "event-temp-data" : "quest-temp-data"));
        ASSERT_TRUE(record);
        // Without an ally the entry reads as null, which the comparison turns into (none).
        Ref<System::Object> allyKey = record->get_Item(S("SelectedAlly"));
        EXPECT_EQ(allyKey ? objrt::ToUtf8(allyKey.As<String>()) : std::string("(none)"),
                  c.ally ? objrt::ToUtf8(ally->playerKey) : "(none)");
        if (c.event)
        {
            // The event's values are stored as text while the quest id below is a boxed number, so
            // a reader has to convert each kind differently.
            EXPECT_EQ(objrt::ToUtf8(record->get_Item(S("event-type")).As<String>()), "3");
            EXPECT_EQ(objrt::ToUtf8(record->get_Item(S("mission_id")).As<String>()), "77");
        }
        else
            EXPECT_EQ(objrt::Unbox<uint32_t>(record->get_Item(S("quest-id"))), 10002u) << "a number, not text";
        EXPECT_TRUE(Player()->GetExtraInfo(S("curr-level"), S(c.event ? "quest-temp-data" : "event-temp-data"))
                        ->ContainsKey(S("kept")));
        // True only in the first case: the second has an ally who is no friend, the third no ally.
        EXPECT_EQ(ally->lastUsedTime != -1, c.friendAlly && c.ally) << "only a friend is stamped";
        EXPECT_EQ(LastScene(), "BattleScene");
        Step();
    }
}

TEST_F(ConfirmTest, AttackSpendsTheDungeonsEnergyThroughTheStaminaBarAndEntersTheBattle)
{
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->qid = 10002;
    Player()->battleData = battle;
    Energy(20);
    Ref<BattleConfirmLayerNewHandler> h = Layer(ThreeSquads());
    vanta::test::LogCapture log;
    // Without a stamina bar there is nothing to pay through, so the attack must stop with a log
    // line before it takes energy or enters the battle.
    Popups()->m_staminaLayerObj = nullptr;
    h->OnBattleConfirmClicked();
    EXPECT_EQ(Logged(log, "Stamina Layer Object is null!"), 1);
    EXPECT_EQ(Player()->GetCurrentEnergy(), 20) << "no energy spent";
    // Activation runs the layer's start, which shows the cost and brings up the stamina bar
    // missing until now.
    h->get_gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(Text(h->m_attackStaminaLabel), "5") << "the dungeon record's cost";
    ASSERT_TRUE(Alive(Popups()->m_staminaLayerObj));
    game::GameStatus::set_LoadingScene(false);
    h->OnBattleConfirmClicked();
    // The cost shown above is taken once: 20 - 5 = 15.
    EXPECT_EQ(Player()->GetCurrentEnergy(), 15);
    EXPECT_TRUE(Player()->GetExtraInfo(S("curr-level"), S("quest-temp-data")));
    EXPECT_EQ(LastScene(), "BattleScene");
}

// The bundle's layer over the player's own squads: what its start builds, and what each
// of its buttons reaches when tapped.
class ConfirmPrefabTest : public ConfirmTest
{
protected:
    // The layer's buttons by object name, the first of a name.
    static Ref<game::UIButtonAction> ButtonOf(const Ref<VE::GameObject>& layer, const char* name)
    {
        // The search includes inactive children, so a hidden button is found too. Where a name
        // occurs more than once, the first in hierarchy order is taken, and an unknown name gives
        // null.
        for (const Ref<game::UIButtonAction>& action : *layer->GetComponentsInChildren<game::UIButtonAction>(true))
            if (objrt::ToUtf8(action->get_gameObject()->get_name()) == name)
                return action;
        return nullptr;
    }
    static void Tap(const Ref<VE::GameObject>& layer, const char* name)
    {
        Ref<game::UIButtonAction> action = ButtonOf(layer, name);
        // A missing button fails with its name, but the ASSERT leaves only this helper, and the
        // test continues without the click.
        ASSERT_TRUE(action) << name;
        action->OnClick();
    }
    // The player's formations 0 and 1: 3901 and 3902; 3903 alone.
    void GiveSquads()
    {
        // The formations store the ids that AddUnit gives the player's new units, not the kinds
        // listed here.
        const std::vector<std::vector<uint32_t>> squads = {{3901, 3902}, {3903}};
        for (size_t f = 0; f < squads.size(); ++f)
            for (size_t i = 0; i < squads[f].size(); ++i)
                Player()->formations->get_Item(static_cast<int32_t>(f))->set_Item(
                    static_cast<int32_t>(i), static_cast<int32_t>(Player()->AddUnit(squads[f][i], true, false)->get_ID()));
        // The second formation is made current, so a layer that simply began at index 0 would be
        // noticed.
        Player()->curr_formation_id = 1;
    }
    Ref<VE::GameObject> Open()
    {
        Ref<VE::Object> prefab = VE::Resources::Load(S("UiLayers/BattleConfirmLayerNew"), objrt::TypeOf<VE::Object>());
        // A function that returns a value cannot use ASSERT, so the failure is recorded here, null
        // is returned, and each caller checks the result.
        EXPECT_TRUE(Alive(prefab));
        if (!Alive(prefab))
            return nullptr;
        Ref<VE::GameObject> layer = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        // The squads appear once the art of their units is loaded.
        Ref<SquadListDragHandler> list = layer->GetComponent<BattleConfirmLayerNewHandler>()->m_battleConfirmSquadListHandler;
        // Until the list has pages, its current index and the squad label mean nothing, so no test
        // gets the layer earlier.
        EXPECT_TRUE(StepUntil([&] { return list->m_createdItems->get_Count() > 0; }));
        return layer;
    }
};

TEST_F(ConfirmPrefabTest, TheLayerShowsThePlayersSquadsCostAndSlotsAndItsButtonsStepSwapEmptyAndAttack)
{
    GiveSquads();
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->qid = 10002;
    // The battle, energy and items are set before Open, because the layer shows the cost and the
    // slots as part of its start.
    Player()->battleData = battle;
    Energy(20);
    game::GameUtility::GetItemData(4801)->sc = 10;
    Player()->AddItem(4801, 3);
    ASSERT_TRUE(Player()->AddItemInBattleInventory(4801, 2, 3));
    Ref<VE::GameObject> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<BattleConfirmLayerNewHandler> h = layer->GetComponent<BattleConfirmLayerNewHandler>();
    Ref<SquadListDragHandler> list = h->m_battleConfirmSquadListHandler;
    ASSERT_TRUE(Alive(h->m_dragPanel)) << "the squad row's draggable panel";
    // Read from the layer and not fixed at 2, since the player can have more formations than the
    // two that were filled.
    const int32_t squads = h->m_squadData->get_playerSquadList()->get_Count();
    EXPECT_EQ(list->m_createdItems->get_Count(), squads) << "a page per squad";
    EXPECT_EQ(list->get_GetCurrentSquadIndex(), 1) << "the player's current formation";
    // Each page shows its squad's units in their places: 3901 and 3902, then 3903 alone.
    for (const Ref<VE::GameObject>& pageObject : *list->m_createdItems)
    {
        Ref<SquadItemHandler> page = pageObject->GetComponent<SquadItemHandler>();
        // Pages past the second belong to formations GiveSquads left alone, so nothing is expected
        // of them.
        if (page->m_currentSquadIndex > 1)
            continue;
        SCOPED_TRACE(page->m_currentSquadIndex);
        const int filled = page->m_currentSquadIndex == 0 ? 2 : 1;
        for (int i = 0; i < 3; ++i)
        {
            Ref<game::BattleConfirmSquadUnitItem> place =
                page->m_squadUnitList->get_Item(i)->GetComponent<game::BattleConfirmSquadUnitItem>();
            ASSERT_TRUE(Alive(place)) << i;
            // Each place shows either the unit or the empty frame. On the second page only place 0
            // has a unit, so places 1 and 2 show the frame.
            EXPECT_EQ(place->m_unitObj->get_activeSelf(), i < filled) << i;
            EXPECT_EQ(place->m_emptyFrameObj->get_activeSelf(), i >= filled) << i;
        }
    }
    const std::string word = objrt::ToUtf8(game::SqlText::LoadSqlText(S("SQUAD_TEXT_NO"), nullptr));
    EXPECT_EQ(Text(h->m_squadLabel), word + " 2");
    EXPECT_EQ(Text(h->m_attackStaminaLabel), "5") << "the dungeon's energy";
    EXPECT_EQ(Text(h->m_labelAtkBtn), objrt::ToUtf8(game::SqlText::LoadSqlText(S("BATTLE_TEXT"), nullptr)));
    std::vector<uint32_t> preloaded;
    for (uint32_t id : *h->m_preloadedUnitIds)
        preloaded.push_back(id);
    EXPECT_EQ(preloaded, (std::vector<uint32_t>{3901, 3902, 3903}));
    // The bundle's layer has four item slots, unlike the two built by hand in Layer.
    ASSERT_EQ(h->m_itemSlotlist->get_Count(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(h->m_itemSlotlist->get_Item(i)->slotIndex, i) << "list index = slot number";
        EXPECT_EQ(h->m_itemSlotlist->get_Item(i)->get_ItemSlot()->IsEmpty(), i != 2) << i;
    }
    EXPECT_EQ(h->m_itemSlotlist->get_Item(2)->get_ItemSlot()->get_getItemSlotCount(), 3);
    EXPECT_EQ(h->get_getManageItemBtnObj(), h->m_itemSlotlist->get_Item(0)->get_gameObject());

    // The arrows step and wrap.
    Tap(layer, "NextButton");
    // The start is index 1. With more than two squads the step leads to 2, with exactly two it
    // wraps to 0.
    EXPECT_EQ(list->get_GetCurrentSquadIndex(), squads > 2 ? 2 : 0);
    Tap(layer, "PrevButton");
    Tap(layer, "PrevButton");
    // Two steps back reach 0 either way: 2, 1, 0 with more squads, or 0, 1, 0 with two.
    EXPECT_EQ(list->get_GetCurrentSquadIndex(), 0);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 0);
    // A slot's corner button empties it into the main inventory; a tap on a slot opens
    // the item picker for that slot.
    Ref<game::UIButtonAction> remove =
        h->m_itemSlotlist->get_Item(2)->get_transform()->Find(S("Remove"))->GetComponent<game::UIButtonAction>();
    remove->OnClick();
    EXPECT_TRUE(h->m_itemSlotlist->get_Item(2)->get_ItemSlot()->IsEmpty());
    EXPECT_FALSE(Player()->GetItemFromBattleInventoryAtIndex(2));
    ASSERT_TRUE(Player()->GetItemFromInventory(4801));
    EXPECT_EQ(Player()->GetItemFromInventory(4801)->amount, 3);
    Tap(layer, "ItemSlot1");
    Step();
    Ref<game::ManageItemHandler> picker = VE::Object::FindObjectOfType<game::ManageItemHandler>();
    ASSERT_TRUE(Alive(picker));
    // The picker must know the tapped slot. Slot 1 differs from the default 0 and from slot 2,
    // which was just emptied.
    EXPECT_EQ(picker->m_selectedSlotIndex, 1);
    // The picker is removed and a frame run, so that it is gone before the attack is tapped.
    VE::Object::Destroy(picker->get_gameObject());
    Step();
    // The attack pays the dungeon's energy and enters the battle with its record.
    game::GameStatus::set_LoadingScene(false);
    Tap(layer, "AttackButton");
    EXPECT_EQ(Player()->GetCurrentEnergy(), 15);
    Ref<UlviBase::Dict> record = Player()->GetExtraInfo(S("curr-level"), S("quest-temp-data"));
    ASSERT_TRUE(record);
    EXPECT_EQ(objrt::Unbox<uint32_t>(record->get_Item(S("quest-id"))), 10002u);
    EXPECT_EQ(LastScene(), "BattleScene");
    VE::Object::Destroy(layer);
    Step();
}

TEST_F(ConfirmPrefabTest, AHelperChosenInTheHelperListBecomesTheAllyWhileTheLayerIsOpen)
{
    GiveSquads();
    Ref<VE::GameObject> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // Raises the helper list's own event with an index and the helper. The test never calls the
    // layer, so a changed ally proves that the layer had subscribed.
    auto choose = [](const Ref<game::SocialPlayer>& helper) {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(0);
        (*args)[1] = helper;
        VantaExtensions::DelegateExtensions::InvokeEvent(game::PartyFriendMenuItemHandler::S().OnItemIsSelected, args);
    };
    Ref<game::SocialPlayer> first = Stranger("stranger-1");
    choose(first);
    EXPECT_EQ(Player()->GetOtherData(S("SelectedAlly")).As<game::SocialPlayer>(), first);
    vanta::test::LogCapture log;
    // A choice without a helper must not clear the ally. It is logged, and the one chosen before
    // stays.
    choose(nullptr);
    EXPECT_EQ(Logged(log, "Social player is null!"), 1);
    EXPECT_EQ(Player()->GetOtherData(S("SelectedAlly")).As<game::SocialPlayer>(), first) << "kept";
    // A closed layer hears no more choices.
    layer->SetActive(false);
    choose(Stranger("stranger-2"));
    EXPECT_EQ(Player()->GetOtherData(S("SelectedAlly")).As<game::SocialPlayer>(), first);
    VE::Object::Destroy(layer);
    Step();
}
}

namespace
{
// The squad menu opened over the layer changes the player's squads; leaving it rebuilds
// the layer from them, and a layer no longer enabled no longer listens.
TEST_F(ConfirmPrefabTest, LeavingTheSquadMenuRebuildsTheLayersSquadsFromThePlayers)
{
    GiveSquads();
    Ref<VE::GameObject> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<BattleConfirmLayerNewHandler> h = layer->GetComponent<BattleConfirmLayerNewHandler>();
    Ref<SquadListDragHandler> list = h->m_battleConfirmSquadListHandler;
    ASSERT_EQ(list->get_GetCurrentSquadIndex(), 1);
    // Changes the player's formation behind the layer's back: unit 3904 goes into slot 2 of
    // formation 0, which held two units.
    Player()->formations->get_Item(0)->set_Item(
        2, static_cast<int32_t>(Player()->AddUnit(3904, true, false)->get_ID()));
    Player()->curr_formation_id = 0;
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SquadSelectionHandler::S().OnSquadMenuClosed,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    // The rebuild takes some frames, so the test waits for the index to move from 1 to 0 before it
    // reads the squads.
    ASSERT_TRUE(StepUntil([&] { return list->get_GetCurrentSquadIndex() == 0; })) << "the player's current squad";
    Ref<game::Squad> first = h->m_squadData->get_playerSquadList()->get_Item(0);
    // The slot is checked for existence first, so a squad that was not rebuilt fails here and is
    // not read past its end.
    ASSERT_TRUE(first && first->m_units->Length() > 2);
    ASSERT_TRUE((*first->m_units)[2]);
    EXPECT_EQ((*first->m_units)[2]->unit_id, 3904u) << "the unit added in the menu";

    layer->SetActive(false);
    // The current formation differs from the shown index again, so a rebuild would be seen as a
    // move to 1.
    Player()->curr_formation_id = 1;
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SquadSelectionHandler::S().OnSquadMenuClosed,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    // A rebuild would need several frames, so half a second is allowed to pass before its absence
    // is accepted.
    Step(30);
    EXPECT_EQ(list->get_GetCurrentSquadIndex(), 0) << "a disabled layer is not rebuilt";
}
}

namespace
{
// The squad tabs and the friend list reach the open layer through their own events.
class ConfirmEventsTest : public ConfirmPrefabTest
{
};

TEST_F(ConfirmEventsTest, ASquadTabAndAFriendChosenInTheFriendListReachTheOpenLayer)
{
    GiveSquads();
    Ref<VE::GameObject> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<BattleConfirmLayerNewHandler> h = layer->GetComponent<BattleConfirmLayerNewHandler>();
    ASSERT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 1);
    Ref<objrt::Array<Ref<System::Object>>> tab = objrt::Array<Ref<System::Object>>::New(1);
    (*tab)[0] = objrt::Box(0);
    // Raised through the tab list's event, in contrast to the direct call to onSquadTabClicked, so
    // the layer's subscription is covered too.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SquadTabListItem::S().OnItemIsSelected, tab);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 0);

    // The friend list has its own event, apart from the helper list's, but both carry an index and
    // a player and end in the same SelectedAlly entry.
    Ref<game::SocialPlayer> chosen = Stranger("friend-list-1");
    Ref<objrt::Array<Ref<System::Object>>> pick = objrt::Array<Ref<System::Object>>::New(2);
    (*pick)[0] = objrt::Box(0);
    (*pick)[1] = chosen;
    VantaExtensions::DelegateExtensions::InvokeEvent(game::FriendMenuItemHandler::S().OnItemIsSelected, pick);
    EXPECT_EQ(Player()->GetOtherData(S("SelectedAlly")).As<game::SocialPlayer>(), chosen);
    // The squads' change event reaches the layer, which has nothing to do on it.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PlayerSquadData::S().onSquadDataUpdate);
    // The layer must survive the event with its current squad unchanged.
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 0);

    // A closed layer hears neither.
    layer->SetActive(false);
    (*tab)[0] = objrt::Box(1);
    // The tab names squad 1 while 0 is current, so a handler still subscribed would show as a
    // switch.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SquadTabListItem::S().OnItemIsSelected, tab);
    EXPECT_EQ(h->m_squadData->get_currentPlayerSquadIdx(), 0);
    VE::Object::Destroy(layer);
    Step();
}
}
