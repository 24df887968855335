// The unit choice's first form: the saved first squad in its row, and a confirm
// that pays the dungeon's energy and enters the battle scene; the player-state
// fixture merged into a saved state by masterdata_check.
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/records/EventRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "tests/setup/SetupTestSupport.h"
#include "tests/support/RunProgram.h"

#include <filesystem>

namespace
{
using namespace setup_test;
using game::GameConstant;

// The tests below keep one order: Own fills the formation, GetBattleForQuest chooses the battle,
// Open shows the popup on both, and SetEnergy comes right before the confirm, so that the amount
// is exact when it is spent.
class UnitSelectTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the prefabs would be installed on a fixture that is half made.
        if (HasFatalFailure())
            return;
        Prefab("ShopConfirmPopup");
        UseBundlePrefabs({"uilayers/unitselectpopup", "atlases/unitselectatlas", "uilayers/unitthumbnailpopup"});
    }
    void TearDown() override
    {
        // The loading flag is static and a successful confirm leaves it true. Without the reset a
        // later test in the same process, such as the one for short energy, would find it set
        // before it did anything.
        game::GameStatus::set_LoadingScene(false);
        SetupFixture::TearDown();
    }
    // Gives null when no live popup layer is found after the two steps, so callers assert the
    // result before they use it.
    Ref<game::UnitSelectPopupHandler> Open(uint32_t dungeon)
    {
        Popups()->ShowUnitSelectPopup(false, Dungeon(dungeon));
        Step(2);
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "UnitSelectPopup");
        return Alive(layer) ? layer->GetComponentInChildren<game::UnitSelectPopupHandler>() : nullptr;
    }
    // The formation stores the ID that AddUnit gives each new unit, not the unit number passed in.
    // For {3901, 3902, 3903} slots 0 to 2 receive three such IDs, and later slots keep what they
    // held. The list must not be empty, since slot 0 is then made the leader, and must not be
    // longer than the formation.
    void Own(const std::vector<uint32_t>& units)
    {
        Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
        for (size_t i = 0; i < units.size(); ++i)
            formation->set_Item(static_cast<int32_t>(i),
                                static_cast<int32_t>(Player()->AddUnit(units[i], true, false)->get_ID()));
        Player()->curr_leader_unit->set_Item(0, static_cast<uint32_t>(formation->get_Item(0)));
    }
    // The save time is moved to now together with the value, so that no time passed earlier is
    // left to count as refill. The tests compare the energy exactly, and a single refilled point
    // would break them.
    void SetEnergy(int32_t value)
    {
        Energy(value);
        Player()->GetTimeBasedResource(S(GameConstant::KEY_ENERGY))->last_save_time =
            UlviBase::UlviBaseUtilities::GetCurrentTime();
    }
};

TEST_F(UnitSelectTest, TheBundlesPopupShowsTheFirstSquadAndItsConfirmEntersTheBattle)
{
    Own({3901, 3902, 3903});
    Player()->GetBattleForQuest(10001, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(Alive(popup->m_squadData));
    std::vector<uint32_t> shown;
    Ref<game::Squad> squad = popup->m_squadData->get_currentPlayerSquad();
    // Empty slots hold null and are skipped, so three owned units give a list of three although
    // six slots are walked.
    for (int i = 0; i < 6; ++i)
        if (Ref<game::Unit> unit = (*squad->m_units)[i])
            shown.push_back(unit->unit_id);
    EXPECT_EQ(shown, (std::vector<uint32_t>{3901, 3902, 3903}));

    // The energy is set to exactly the cost, the smallest amount that still enters the battle, and
    // paying it leaves 0.
    const int32_t cost = static_cast<int32_t>(Dungeon(10001)->get_Stamina());
    SetEnergy(cost);
    popup->OnPartyCloseClicked();
    EXPECT_EQ(Player()->GetCurrentEnergy(), 0);
    EXPECT_EQ(Player()->battleData->qid, 10001u);
    // The confirm also leaves the quest's number in the player's extra info, filed under the
    // selected level and the battle's temporary data. A missing record stops the test here, before
    // it is read.
    Ref<UlviBase::Dict> record = Player()->GetExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                                        S(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA));
    ASSERT_TRUE(record);
    EXPECT_EQ(objrt::Unbox<uint32_t>(record->get_Item(S(GameConstant::KEY_QUEST_ID))), 10001u);
    EXPECT_TRUE(game::GameStatus::get_LoadingScene());
    const auto views = game_test::ViewsAndShops();
    EXPECT_NE(std::find(views.begin(), views.end(), "trackViewCount BattleScene"), views.end());
}

TEST_F(UnitSelectTest, ShortEnergyOffersTheRefillAndStays)
{
    Own({3901});
    Player()->GetBattleForQuest(10001, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    const int32_t cost = static_cast<int32_t>(Dungeon(10001)->get_Stamina());
    // One point below the cost is the largest amount that must be refused. The refusal has three
    // sides, each checked: nothing is spent, the refill popup is up and no scene is loading.
    SetEnergy(cost - 1);
    popup->OnPartyCloseClicked();
    EXPECT_EQ(Player()->GetCurrentEnergy(), cost - 1);
    EXPECT_TRUE(Popups()->IsExist(S("ShopConfirmPopup")));
    EXPECT_FALSE(game::GameStatus::get_LoadingScene());
}

// An event battle entered from the popup: the running event is reported to analytics
// with its element and difficulty, and the background layer goes before the scene loads.
class EventEntryTest : public UnitSelectTest
{
};

TEST_F(EventEntryTest, AnEventBattleReportsTheRunningEventAndDropsTheBackgroundLayer)
{
    Own({3901});
    Player()->GetBattleForQuest(10001, false);
    Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
    start->event_type = 3;
    start->event_mission_id = 42;
    // The event is attached to the battle data that the call for quest 10001 left in place, so
    // this line has to follow that call and come before the confirm.
    Player()->battleData->event_data = start;
    Ref<game::MEventData> running = objrt::New<game::MEventData>();
    // The FIRE set here and the difficulty 1 stored below are the two parts that the expected
    // analytics text is built from.
    running->de = static_cast<int32_t>(game::ELEMENT_TYPE::FIRE);
    Player()->SetOtherData(S(GameConstant::KEY_MEVENT_DATA), running);
    Player()->SetOtherData(S(GameConstant::KEY_MEVENT_DIFFICULTY), objrt::Box(int32_t{1}));
    Ref<VE::GameObject> background = Make("BackgroundLayer");
    Popups()->m_backgroundLayerObj = background;
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    SetEnergy(static_cast<int32_t>(Dungeon(10001)->get_Stamina()));
    // Cleared after the popup has opened, so that the lines counted below come from the confirm
    // alone.
    plat::ClearRecordedKitCalls();
    popup->OnPartyCloseClicked();
    EXPECT_TRUE(game::GameStatus::get_LoadingScene());
    // The difficulty's name is taken from the enum's own text, so a renamed value changes the
    // expectation with it. For a player of level 1 the text ends in "_Level_1".
    const std::string expected = "Vortex_FIRE_" + objrt::ToUtf8(objrt::Box(game::DIFFICULTY(1))->ToString()) +
                                 "_Level_" + std::to_string(Player()->GetCurrentLevel());
    // Matching lines are counted rather than just looked for, so an event reported twice fails as
    // well.
    int32_t reported = 0;
    for (const std::string& line : game_test::KitLines({"Profile"}))
        reported += line.find(expected) != std::string::npos ? 1 : 0;
    EXPECT_EQ(reported, 1) << expected;
    Step(1);
    EXPECT_FALSE(Alive(background));
}

// The drag list's swap of two slots, as the popup hears it: the squad and both slots change.
TEST_F(UnitSelectTest, ASwapOfTwoSlotsExchangesTheirUnitsInTheSquadAndOnThePage)
{
    Own({3901, 3902, 3903});
    Player()->GetBattleForQuest(10001, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    // The event is invoked directly below, so a popup that did not subscribe has to stop the test
    // here.
    ASSERT_TRUE(game::SquadListDragHandler::S().OnUnitSwapProcessEvent) << "the popup listens to swaps";
    // The event carries the two slot indices, boxed. Swapping 0 and 2 turns 3901, 3902, 3903 into
    // 3903, 3902, 3901, and the unchanged middle shows that no other slot moved.
    auto swap = objrt::Array<Ref<System::Object>>::New(2);
    (*swap)[0] = objrt::Box(0);
    (*swap)[1] = objrt::Box(2);
    game::SquadListDragHandler::S().OnUnitSwapProcessEvent->Invoke(swap);
    Ref<game::Squad> squad = popup->m_squadData->get_currentPlayerSquad();
    EXPECT_EQ((*squad->m_units)[0]->unit_id, 3903u);
    EXPECT_EQ((*squad->m_units)[1]->unit_id, 3902u);
    EXPECT_EQ((*squad->m_units)[2]->unit_id, 3901u);
    // Reads the unit from the slot's own item rather than from the squad, so a swap that changed
    // the data but not the page is caught. An empty slot gives 0, which is none of the units used
    // here.
    auto shown = [&](int32_t slot) {
        Ref<game::BattleConfirmSquadUnitItem> item = popup->m_battleSquadListHandler->GetSquadUnitForIndex(slot)
                                                         ->GetComponent<game::BattleConfirmSquadUnitItem>();
        return item->m_unitData ? item->m_unitData->unit_id : 0u;
    };
    EXPECT_EQ(shown(0), 3903u);
    EXPECT_EQ(shown(2), 3901u);
}

// The slots' sources of a drop: each drag of a squad unit that the touch's release ends.
std::vector<int32_t>& Dropped()
{
    // The list outlives a test, so it is cleared before the listener is added.
    static std::vector<int32_t> s_Dropped;
    return s_Dropped;
}

TEST_F(UnitSelectTest, ASquadUnitDraggedOffItsSlotIsDroppedWhenTheTouchIsReleased)
{
    Own({3901, 3902, 3903});
    Player()->GetBattleForQuest(10001, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(Alive(popup->m_battleSquadListHandler));
    Ref<VE::GameObject> slot = popup->m_battleSquadListHandler->GetSquadUnitForIndex(1);
    ASSERT_TRUE(Alive(slot));
    Dropped().clear();
    // The slot index is expected as the last of four arguments. Any other shape records -1, so the
    // comparison below fails instead of reading past the array.
    Ref<UlviAction> listener = objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
        Dropped().push_back(args && args->Length() == 4 ? objrt::Unbox<int32_t>((*args)[3]) : -1);
    });
    // Only EXPECT checks stand between this line and the removal at the end, so a failed check
    // cannot leave the listener on the shared event. An ASSERT placed between them would.
    objrt::AddHandler(game::BattleConfirmSquadUnitItem::S().OnDropUnitToSwapEvent, listener);
    // The event camera's messages to the slot: a drag, then the release of the touch.
    slot->SendMessage(S("OnDrag"), objrt::Box(VE::Vector2(30, 0)), VE::SendMessageOptions::DontRequireReceiver);
    Step(1);
    EXPECT_TRUE(Popups()->IsExist(S("UnitThumbnailPopup"))) << "the dragged unit follows the finger";
    slot->SendMessage(S("OnPress"), objrt::Box(false), VE::SendMessageOptions::DontRequireReceiver);
    // Checked without a step in between: the drop is raised while the release message is handled,
    // whereas the floating thumbnail is given a step to go.
    EXPECT_EQ(Dropped(), (std::vector<int32_t>{1}));
    Step(1);
    EXPECT_FALSE(Popups()->IsExist(S("UnitThumbnailPopup")));
    objrt::RemoveHandler(game::BattleConfirmSquadUnitItem::S().OnDropUnitToSwapEvent, listener);
}

// A saved state of a fresh player, the quest fixture merged over it by the tool, read back.
TEST_F(UnitSelectTest, TheQuestFixtureMergesIntoASavedStateAndABadOneIsRefused)
{
    const std::string state = (m_Device / "gameState");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool is started on it.
    auto save = [&] { std::ofstream(state, std::ios::binary) << UlviBase::GameStateManager::EncodeState(Player()); };
    auto read = [&] {
        std::ifstream in(state, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return UlviBase::Json::Deserialize(UlviBase::GameStateManager::DecodeState(bytes)).As<UlviBase::Dict>();
    };
    // Runs the tool as its own process on the state file, which it rewrites in place, and gives
    // back its exit code: 0 for a merge, 1 for a refused fixture. Its output goes to merge.log,
    // shown when the good merge fails.
    auto merge = [&](const std::string& fixture) {
        return vanta::test::RunProgram({VANTA_MASTERDATA_CHECK, VANTA_TEST_DEPLOYMENT_SETTINGS, "--merge-state", state,
                                        fixture},
                                       m_Device / "merge.log");
    };
    save();
    const std::string key = objrt::ToUtf8(read()->get_Item(S("gui")).As<String>());
    ASSERT_EQ(merge(VANTA_PLAYER_FIXTURES "/s1.json"), 0) << vanta::test::ReadFile(m_Device / "merge.log");
    Ref<UlviBase::Dict> merged = read();
    ASSERT_TRUE(merged);
    // A new player is filled from the file's content, so the checks below cannot pass on values
    // that the fixture's own player holds in memory.
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->FromDict(objrt::New<UlviBase::DictionaryExtended>(merged));
    EXPECT_TRUE(player->tutorial_complete);
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(objrt::ToUtf8(merged->get_Item(S("gui")).As<String>()), key) << "the account's keys stay";
    std::vector<uint32_t> squad;
    for (int32_t i = 0; i < 6; ++i)
        if (Ref<game::Unit> unit = player->GetUnitByID(player->formations->get_Item(0)->get_Item(i)))
            squad.push_back(unit->unit_id);
    EXPECT_EQ(squad, (std::vector<uint32_t>{3901, 3902, 3903}));
    EXPECT_EQ(player->GetCurrentLeaderUnit()->unit_id, 3901u);
    EXPECT_TRUE(player->GetPlayerHistory(S("level_stats"), 10001)) << "dungeon 1 cleared";

    // Taken after the good merge. Each refused fixture is compared byte for byte with it, so a
    // partial write would show even if the state could still be read.
    const std::string before = vanta::test::ReadFile(state);
    struct Bad
    {
        const char* what;
        const char* text;
    };
    for (const Bad& bad : {Bad{"not an object", "[1, 2]"}, Bad{"an unknown key", R"({"no_such_key": 1})"},
                           Bad{"a key of the wrong kind", R"({"units": "many"})"}, Bad{"not JSON", "{units"}})
    {
        SCOPED_TRACE(bad.what);
        std::ofstream(m_Device / "bad.json") << bad.text;
        EXPECT_EQ(merge(m_Device / "bad.json"), 1);
        EXPECT_EQ(vanta::test::ReadFile(state), before) << "the state is left as it was";
    }
}
}
