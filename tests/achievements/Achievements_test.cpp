// The achievements screen: its rows in order (claimable, in progress, claimed, each group by
// master id) with their texts, rewards and button states; a claim answered by the development
// server, its reward applied once and the list rebuilt; the answers the claim handles; the
// button of an unfinished achievement; the download retry. On the game bundle's prefabs in a
// running player on the virtual clock against the development server on 127.0.0.1 with the
// shipped seed's master data.
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/online/GameServerService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/popups/AchievementInfoPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "api/Physics.h"
#include "objrt/box.h"
#include "tests/achievements/AchievementsTestSupport.h"

namespace
{
using namespace achievements_test;
using game::ACHIEVEMENT_LIST_TYPE;
using game::AchievementData;
using game::AchievementLayerHandler;
using game::AchievementListItem;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Daily achievements beside the seed's: a count of 5 wanted, ten gold each; 3204 clears a
// level (7), 3205 and 3207 complete a zone (99 is locked, 9 the player's chapter).
constexpr const char* kExtraAchievements = R"({
  "3201": {"_id": 3201, "ct": 3, "ub": 0, "tp": 1, "tvx": 0, "tvy": 5, "cn": 10},
  "3202": {"_id": 3202, "ct": 3, "ub": 0, "tp": 1, "tvx": 0, "tvy": 5, "cn": 10},
  "3203": {"_id": 3203, "ct": 3, "ub": 0, "tp": 1, "tvx": 0, "tvy": 5, "cn": 10},
  "3204": {"_id": 3204, "ct": 3, "ub": 0, "tp": 40, "tvx": 7, "tvy": 5, "cn": 10},
  "3205": {"_id": 3205, "ct": 3, "ub": 0, "tp": 17, "tvx": 99, "tvy": 5, "cn": 10},
  "3206": {"_id": 3206, "ct": 3, "ub": 0, "tp": 1, "tvx": 0, "tvy": 5, "cn": 10},
  "3207": {"_id": 3207, "ct": 3, "ub": 0, "tp": 17, "tvx": 9, "tvy": 5, "cn": 10}
})";

// The tests prepare the player's side with Record and FetchStates, then call Open, which returns
// once the list is drawn. Afterwards Listed gives the whole list in order, while Rows and RowOf
// see only the row objects that are active, fewer than the list when it is long.
class AchievementsTest : public AchievementsFixture
{
protected:
    // Runs inside the fixture's SetUp, after the other master tables are in and before the prefabs
    // load. The seed's own achievements stay in the table, so the tests see 3101 to 3106 beside
    // the extra ones.
    void AddTables() override
    {
        Ref<UlviBase::Dict> table = game_test::MasterDataFixture("achievement", VANTA_DEVSERVER_SEEDS "/masterdata");
        Ref<UlviBase::Dict> data = table->get_Item(S("data")).As<UlviBase::Dict>();
        Ref<UlviBase::Dict> extra = UlviBase::Json::Deserialize(std::string_view(kExtraAchievements)).As<UlviBase::Dict>();
        // data is the dictionary inside table, so what is added here reaches PopulateTable through
        // table.
        for (auto entry : *extra)
            data->set_Item(entry.key, entry.value);
        m_Meta->PopulateTable(S("achievement"), table);
    }
    Ref<game::AchievementManager> Manager() { return Player()->achievementMGR; }
    // The player's record of an achievement at that count.
    Ref<AchievementData> Record(uint32_t id, int32_t count, bool claimed = false)
    {
        Ref<AchievementData> record = objrt::New<AchievementData>(id);
        record->currentCount = count;
        record->isClaimed = claimed;
        // The key is the id's decimal text, "3201" for 3201, not the number itself.
        Manager()->m_achievements->set_Item(objrt::Box(id)->ToString(), record);
        return record;
    }
    // The server's achievement states, kept as the home screen keeps them before it opens
    // the screen.
    Ref<game::ServerAchievementData> FetchStates(bool keep)
    {
        // Gives null when the response is missing or unsuccessful. Without keep the manager is
        // left as it was, so a test can ask what the server holds without changing the device's
        // view.
        bool fetched = false;
        Ref<UlviBase::HttpTask> list = UlviBase::Service::Get<game::GameServerService>()->GetServerAchievementData(
            0, objrt::NewDelegate<UlviAction>([&fetched](Args) { fetched = true; }));
        EXPECT_TRUE(StepUntil([&] { return fetched; }, 600));
        Ref<UlviBase::HttpResponse> response = list->get_Response();
        Ref<game::ServerAchievementData> states =
            response && response->IsSuccess()
                ? UlviBase::Json::Read<game::ServerAchievementData>(objrt::ToUtf8(response->GetDecodedResponse()))
                : nullptr;
        if (keep && states)
            Manager()->SetServerAchievements(states);
        return states;
    }
    // Returns null unless the list reports itself drawn within the wait and the layer is still
    // alive, so callers assert on the result before using it.
    Ref<AchievementLayerHandler> Open(ACHIEVEMENT_LIST_TYPE type = ACHIEVEMENT_LIST_TYPE::DAILY)
    {
        bool drawn = false;
        // Set before the layer is shown, or a list drawn early would go unnoticed.
        AchievementLayerHandler::S().OnAchievementListInitComplete =
            objrt::NewDelegate<UlviAction>([&drawn](Args) { drawn = true; });
        Popups()->ShowAchievementLayer(type);
        StepUntil([&] { return drawn; }, 600);
        // The delegate refers to the local flag above, so it must not outlive this call. Clearing
        // it also leaves the event free for a test that waits for a later redraw.
        AchievementLayerHandler::S().OnAchievementListInitComplete = nullptr;
        PopupService::GameObjectRef placed = OnlyLayer(Popups(), "AchievementLayer");
        return drawn && Alive(placed) ? placed->GetComponentInChildren<AchievementLayerHandler>() : nullptr;
    }
    // Destroyed and inactive row objects are skipped, and a handler that has created no rows
    // yields an empty vector.
    static objrt::RootedVector<Ref<AchievementListItem>> Rows(const Ref<AchievementLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<AchievementListItem>> rows;
        auto items = layer->m_achievementListHandler->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<VE::GameObject> row = items->get_Item(i); Alive(row) && row->get_activeSelf())
                rows.push_back(row->GetComponent<AchievementListItem>());
        return rows;
    }
    // The master ids of the layer's list, in row order.
    static std::vector<uint32_t> Listed(const Ref<AchievementLayerHandler>& layer)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; layer->m_achievementList && i < layer->m_achievementList->get_Count(); ++i)
            ids.push_back(layer->m_achievementList->get_Item(i)->get_AchievementID());
        return ids;
    }
    // Finds drawn rows only. An achievement further down the list than the row objects reach gives
    // null although Listed contains its id.
    static Ref<AchievementListItem> RowOf(const Ref<AchievementLayerHandler>& layer, uint32_t id)
    {
        for (const Ref<AchievementListItem>& row : Rows(layer))
            if (row->m_achievementData && row->m_achievementData->get_AchievementID() == id)
                return row;
        return nullptr;
    }
    // Reads the collider, which decides whether the button can be tapped. This differs from
    // get_IsClaimButtonAvailable: a row in progress has a live button but nothing to claim.
    static bool ButtonLive(const Ref<AchievementListItem>& row)
    {
        return row->m_claimButton->GetComponent<VE::Collider>()->get_enabled();
    }
    // Inactive slots are left out, so an achievement that pays only gold gives one entry, such as
    // "x10" for 3201.
    static std::vector<std::string> Rewards(const Ref<AchievementListItem>& row)
    {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < row->m_rewardItems->Length(); ++i)
            if (Ref<VE::GameObject> slot = (*row->m_rewardItems)[i]; slot->get_activeSelf())
                shown.push_back(Text(slot->GetComponentInChildren<game::UILabel>()));
        return shown;
    }
    // Counts requests whose whole path equals the given one; each comparison adds 0 or 1.
    int Sent(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
    // A popup object alone is not enough: it must also have been given an achievement.
    bool InfoPopupShown()
    {
        Ref<game::AchievementInfoPopupHandler> info = VE::Object::FindObjectOfType<game::AchievementInfoPopupHandler>();
        return Alive(info) && info->m_achievementData;
    }
};

TEST_F(AchievementsTest, TheDailyRowsAreClaimableThenInProgressThenClaimedEachByMasterId)
{
    // The target is 5, so counts of 5 and 7 are claimable and 1 is in progress, while the claimed
    // flag outweighs a full count for 3205. The records go in out of id order, so insertion order
    // cannot pass for the sorted one.
    Record(3203, 5);
    Record(3201, 7);
    Record(3202, 1);
    Record(3205, 5, true);
    Ref<AchievementLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // The seed's daily 3103 wants no count: it is claimable from the start.
    EXPECT_EQ(Listed(layer), (std::vector<uint32_t>{3103, 3201, 3203, 3105, 3106, 3202, 3204, 3206, 3207, 3205}));
    EXPECT_EQ(Text(layer->m_LabelTitle), "Daily Quests");
    // Five pooled rows for ten achievements: the first five are drawn.
    objrt::RootedVector<Ref<AchievementListItem>> rows = Rows(layer);
    // Ten achievements are listed but only the first five get a row, so the checks below look up
    // 3103, 3201 and 3105, which stand first, second and fourth.
    ASSERT_EQ(rows.size(), 5u);
    Ref<AchievementListItem> daily = RowOf(layer, 3103);
    ASSERT_TRUE(daily);
    EXPECT_EQ(Text(daily->m_labelTitle), "Daily Hunt");
    EXPECT_EQ(Text(daily->m_labelDescription), "Defeat monsters today.");
    EXPECT_EQ(Text(daily->m_rewardLabel), "Reward");
    EXPECT_EQ(Text(daily->m_claimBtnLabel), "CLAIM");
    EXPECT_EQ(Text(daily->m_labelProgress), "") << "nothing to count: no \"0/0\"";
    EXPECT_TRUE(daily->m_doneImage->get_activeSelf());
    EXPECT_TRUE(daily->get_IsClaimButtonAvailable());
    EXPECT_TRUE(ButtonLive(daily));
    EXPECT_FALSE(daily->m_labelTimeLeft->get_gameObject()->get_activeSelf());
    // 500 gold, item 4802 and material 1003: the three slots in that order.
    EXPECT_EQ(Rewards(daily), (std::vector<std::string>{"x500", "x1", "x1"}));
    Ref<AchievementListItem> counted = RowOf(layer, 3201);
    ASSERT_TRUE(counted);
    EXPECT_EQ(Text(counted->m_labelProgress), "5/5") << "the count shown no higher than the target";
    EXPECT_EQ(Rewards(counted), (std::vector<std::string>{"x10"}));
    // The seed's daily 3105 wants 3 and has none yet.
    Ref<AchievementListItem> ongoing = RowOf(layer, 3105);
    ASSERT_TRUE(ongoing);
    EXPECT_EQ(Text(ongoing->m_labelProgress), "0/3");
    EXPECT_EQ(Text(ongoing->m_labelTitle), "Spell Weaver");
    EXPECT_EQ(Text(ongoing->m_claimBtnLabel), "GO");
    EXPECT_FALSE(ongoing->m_doneImage->get_activeSelf());
    EXPECT_FALSE(ongoing->get_IsClaimButtonAvailable());
    EXPECT_TRUE(ButtonLive(ongoing)) << "an unfinished achievement's button leads on";
    EXPECT_EQ(layer->m_achievementListHandler->GetAchievementListItemByIndex(0), rows[0]->get_gameObject());
    // Index 5 is one past the last row object. It yields nothing, even though the list has a sixth
    // achievement.
    EXPECT_FALSE(Alive(layer->m_achievementListHandler->GetAchievementListItemByIndex(5)));
    EXPECT_FALSE(layer->m_achievementListHandler->IsListEmpty());
    // The blocking overlay is gone once the rows are drawn.
    EXPECT_FALSE(Alive(Popups()->m_blockingObject) && Popups()->m_blockingObject->get_activeSelf());
}

TEST_F(AchievementsTest, TheTrophiesAndAnEmptyListHaveTheirTitle)
{
    struct Case
    {
        ACHIEVEMENT_LIST_TYPE type;
        const char* title;
        std::vector<uint32_t> listed;
    };
    const Case cases[] = {
        {ACHIEVEMENT_LIST_TYPE::TROPHIES, "Trophies", {3101, 3104}},
        // The repeatable list shows nothing and keeps the prefab's title, yet reports it is drawn.
        {ACHIEVEMENT_LIST_TYPE::REPEATABLE, "", {}},
    };
    for (const Case& c : cases)
    {
        Ref<AchievementLayerHandler> layer = Open(c.type);
        ASSERT_TRUE(Alive(layer)) << static_cast<int>(c.type);
        EXPECT_EQ(Text(layer->m_LabelTitle), c.title);
        EXPECT_EQ(Listed(layer), c.listed);
        // Emptiness is checked against the same expected ids, so the repeatable case also shows
        // that an empty list still lets Open return.
        EXPECT_EQ(layer->m_achievementListHandler->IsListEmpty(), c.listed.empty());
        // Each case opens its own layer, and Open looks for a single one, so the old layer has to
        // be gone before the next round.
        layer->OnCloseBtnClicked();
        StepUntil([&] { return !Alive(layer); }, 120);
    }
}

TEST_F(AchievementsTest, AClaimIsAnsweredByTheServerItsRewardAppliedAndTheListRebuilt)
{
    // The manager holds the server's states before the layer opens, so the list is built with them
    // in place.
    FetchStates(true);
    Ref<AchievementLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<AchievementListItem> row = RowOf(layer, 3103);
    ASSERT_TRUE(row);
    // Held apart from the row, because the rebuild after a claim can give the row object another
    // achievement.
    Ref<AchievementData> achievement = row->m_achievementData;
    Ref<game::GamePlayer> player = Player();
    const uint32_t gold = player->GetGold();
    objrt::RootedVector<Ref<System::Object>> claims;
    AchievementLayerHandler::S().OnAchievementClaim =
        objrt::NewDelegate<UlviAction>([&claims](Args args) { claims.push_back(args->Length() ? (*args)[0] : nullptr); });
    // Open has cleared this event, so the flag can only be raised by a redraw that comes after the
    // click.
    bool redrawn = false;
    AchievementLayerHandler::S().OnAchievementListInitComplete =
        objrt::NewDelegate<UlviAction>([&redrawn](Args) { redrawn = true; });
    row->OnAchievementButtonClicked();
    // Checked before any step is run: the click itself disables the button and does not wait for
    // the answer.
    EXPECT_FALSE(ButtonLive(row)) << "no second tap while the claim is under way";
    ASSERT_TRUE(StepUntil([&] { return redrawn; }, 600));
    EXPECT_EQ(Sent("base/achievement/update/"), 1);
    EXPECT_TRUE(achievement->get_IsClaimed());
    // The seed's 3103 pays 500 gold, and the gold was read before the click. An exact sum shows
    // that the reward was added once.
    EXPECT_EQ(player->GetGold(), gold + 500);
    Ref<game::EvolutionItem> material = player->GetEvolutionItemFromInventory(1003);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->amount, 1);
    EXPECT_TRUE(InfoPopupShown());
    ASSERT_EQ(claims.size(), 1u);
    // Compares the object itself and not just its id: the event carries the very record the row
    // showed.
    EXPECT_EQ(claims[0].Get(), achievement.Get());
    // The server holds it now: claimed, at the end of the rows, its button dead.
    EXPECT_FALSE(Manager()->IsLocalAchievement(achievement));
    std::vector<uint32_t> listed = Listed(layer);
    // 3103 led the list as its first claimable row. As the only claimed one it now comes last,
    // which shows that the list was sorted anew.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), 3103u);
    // The server lists it claimed from now on.
    Ref<game::ServerAchievementData> states = FetchStates(false);
    ASSERT_TRUE(states && states->achievement);
    EXPECT_EQ(states->achievement->get_Item(S("3103"))->get_Status(), game::AchievementStatus::Claimed);
}

TEST_F(AchievementsTest, AClaimTheServerHoldsAlreadyIsShownClaimedWithoutASecondReward)
{
    FetchStates(true);
    Ref<AchievementLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<AchievementListItem> row = RowOf(layer, 3103);
    ASSERT_TRUE(row);
    Ref<AchievementData> achievement = row->m_achievementData;
    bool redrawn = false;
    AchievementLayerHandler::S().OnAchievementListInitComplete =
        objrt::NewDelegate<UlviAction>([&redrawn](Args) { redrawn = true; });
    row->OnAchievementButtonClicked();
    ASSERT_TRUE(StepUntil([&] { return redrawn; }, 600));
    // Read after the first claim has paid out, so the comparison at the end covers the second
    // claim alone.
    const uint32_t gold = Player()->GetGold();
    // The same instance claimed again (the device lost its claim): the server answers 121.
    achievement->isClaimed = false;
    // The claimed 3103 has moved to the end of the list, past the five drawn rows, so a bare row
    // of its own makes the second claim.
    Ref<AchievementListItem> again = objrt::New<VE::GameObject>(S("Row"))->AddComponent<AchievementListItem>();
    again->m_achievementData = achievement;
    int claimed = 0;
    // Assigned and not added, so this counter takes the place of the listeners set before it, and
    // the count of 1 comes from the second claim.
    AchievementListItem::S().onClaimClicked = objrt::NewDelegate<UlviAction>([&claimed](Args) { ++claimed; });
    again->OnAchievementButtonClicked();
    ASSERT_TRUE(StepUntil([&] { return claimed == 1; }, 600));
    // Both claims went out: the device could not know that the server already held the first.
    EXPECT_EQ(Sent("base/achievement/update/"), 2);
    EXPECT_TRUE(achievement->get_IsClaimed());
    EXPECT_EQ(Player()->GetGold(), gold) << "no reward for a claim the server had";
    // This row hangs under no layer, so closing the screen would not remove it.
    VE::Object::DestroyImmediate(again->get_gameObject());
}

TEST_F(AchievementsTest, AnAchievementTheServerDoesNotFollowIsRewardedOnceOnTheDevice)
{
    // A count equal to the target is enough to make the achievement claimable.
    Record(3201, 5);
    Ref<AchievementLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    Ref<AchievementListItem> row = RowOf(layer, 3201);
    ASSERT_TRUE(row);
    Ref<AchievementData> achievement = row->m_achievementData;
    const uint32_t gold = Player()->GetGold();
    int claimed = 0;
    AchievementLayerHandler::S().OnAchievementClaim = objrt::NewDelegate<UlviAction>([&claimed](Args) { ++claimed; });
    // The server's seed has no 3201: it refuses the claim, the device keeps it.
    row->OnAchievementButtonClicked();
    ASSERT_TRUE(StepUntil([&] { return claimed == 1; }, 600));
    EXPECT_TRUE(achievement->get_IsClaimed());
    // The full ten gold arrives although the server refused, unlike a claim the server already
    // holds, which pays nothing.
    EXPECT_EQ(Player()->GetGold(), gold + 10);
    EXPECT_TRUE(Manager()->CheckRewardClaimedLocally(achievement));
    // No server state records this claim, so the player's own data has to be marked as changed.
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_TRUE(InfoPopupShown());
    // Tapped again (its claimed row recycled): it leads on instead, nothing is sent.
    const int sent = Sent("base/achievement/update/");
    int ongoing = 0;
    // Replaces the listeners set before it, so the click below reaches the counter without closing
    // the layer.
    AchievementListItem::S().onOngoingClicked = objrt::NewDelegate<UlviAction>([&ongoing](Args) { ++ongoing; });
    // The rebuilt list may have put another achievement in this row, so the claimed one is set
    // back by hand.
    row->m_achievementData = achievement;
    row->OnAchievementButtonClicked();
    // Gives a request time to go out, so that an unchanged count means none was made.
    Step(5);
    // A claimed achievement is no longer claimable, so its click takes the same path as one still
    // in progress.
    EXPECT_EQ(ongoing, 1);
    EXPECT_EQ(Sent("base/achievement/update/"), sent);
    EXPECT_EQ(Player()->GetGold(), gold + 10);
}

TEST_F(AchievementsTest, AnUnfinishedAchievementsButtonLeadsTheHomeScreenToIt)
{
    struct Case
    {
        uint32_t id;
        bool stays;         // the layer stays open
        bool raised;        // OnAchievementOnGoingClick raised
        int64_t target;     // its first argument
        bool unsignedTarget;
    };
    const Case cases[] = {
        {3204, true, true, 7, true},     // a level: the layer stays, the level's id as uint
        {3207, false, true, 9, false},   // a zone of the unlocked chapter: closed, the zone as int
        {3205, false, false, 0, false},  // a zone past the unlocked chapter: closed, nothing raised
        {3202, false, true, 0, false},   // any other type: closed, 0
    };
    // The player's furthest node is of chapter 9.
    Player()->m_curNormalNode = 4501;
    // Each round opens a new layer, since three of the four cases end with it closed.
    for (const Case& c : cases)
    {
        Ref<AchievementLayerHandler> layer = Open();
        ASSERT_TRUE(Alive(layer)) << c.id;
        // The first row in progress shows the case's achievement.
        Ref<AchievementListItem> row = RowOf(layer, 3201);
        ASSERT_TRUE(row) << c.id;
        // With no records kept, 3204, 3205 and 3207 come after the five drawn rows, so the row of
        // 3201 is pointed at the case's achievement from the layer's own list.
        for (int32_t i = 0; i < layer->m_achievementList->get_Count(); ++i)
            if (layer->m_achievementList->get_Item(i)->get_AchievementID() == c.id)
                row->m_achievementData = layer->m_achievementList->get_Item(i);
        ASSERT_EQ(row->m_achievementData->get_AchievementID(), c.id);
        // Collects the arguments of every raise in one sequence, so its size tells both how often
        // and with how much the event came: 2 is one raise with two arguments, 0 is none.
        objrt::RootedVector<Ref<System::Object>> raised;
        AchievementLayerHandler::S().OnAchievementOnGoingClick = objrt::NewDelegate<UlviAction>([&raised](Args args) {
            for (int32_t i = 0; i < args->Length(); ++i)
                raised.push_back((*args)[i]);
        });
        // The navigation bar and the home screen's dial hear the row's event too.
        int heard = 0;
        // Counts only calls with exactly one argument, so a raise of another shape would leave it
        // at 0.
        Ref<UlviAction> spy = objrt::NewDelegate<UlviAction>([&heard](Args args) { heard += args->Length() == 1; });
        // Added beside the layer's own listener, which has to stay because it closes the layer and
        // raises the event under test.
        AchievementListItem::add_onOngoingClicked(spy);
        row->OnAchievementButtonClicked();
        Step(30);
        // The row raises its event in all four cases, 3205 included. Whether anything is passed on
        // from there is the layer's decision.
        EXPECT_EQ(heard, 1) << c.id;
        // The spy refers to a local of this round, so it must be gone before the next.
        AchievementListItem::remove_onOngoingClicked(spy);
        EXPECT_EQ(Alive(layer), c.stays) << c.id;
        ASSERT_EQ(raised.size(), c.raised ? 2u : 0u) << c.id;
        if (c.raised)
        {
            // The boxed type is part of what listeners rely on: 3204 passes its 7 as an unsigned
            // value, 3207 its 9 as a signed one, and unboxing needs the matching type.
            if (c.unsignedTarget)
                EXPECT_EQ(objrt::Unbox<uint32_t>(raised[0]), static_cast<uint32_t>(c.target)) << c.id;
            else
                EXPECT_EQ(objrt::Unbox<int32_t>(raised[0]), static_cast<int32_t>(c.target)) << c.id;
        }
        // This delegate too refers to a local of the round.
        AchievementLayerHandler::S().OnAchievementOnGoingClick = nullptr;
        // Only the level case leaves the layer open, so it is closed here to let the next round
        // start without one.
        if (Alive(layer))
        {
            layer->OnCloseBtnClicked();
            StepUntil([&] { return !Alive(layer); }, 120);
        }
        EXPECT_EQ(Sent("base/achievement/update/"), 0) << c.id;
    }
}

TEST_F(AchievementsTest, TheOrderComparesMasterIdsAsUnsignedWithinOneSortKey)
{
    Ref<game::SortAchievementByAchievementID> order = objrt::New<game::SortAchievementByAchievementID>();
    // Builds an achievement with its master record attached by hand, so the comparison runs
    // without the tables. tvy is the target: with 5, a count of 5 is claimable and 0 is in
    // progress.
    auto make = [](uint32_t tvy, uint32_t id, int32_t count, bool claimed) {
        Ref<game::MAchievementData> record = objrt::New<game::MAchievementData>();
        record->_id = id;
        record->tvy = tvy;
        Ref<AchievementData> a = objrt::New<AchievementData>();
        a->achievementId = id;
        a->_ref = record;
        a->currentCount = count;
        a->isClaimed = claimed;
        return a;
    };
    struct Case
    {
        uint32_t a, b;
        int32_t countA, countB;
        bool claimedA, claimedB;
        int32_t expected;
    };
    // 0x80000000 against 1 must give 1; read as signed it would be negative and sort first. The
    // last case differs in counts, 0 and 5, yet is still decided by id because both are claimed.
    const Case cases[] = {
        {1, 2, 5, 5, false, false, -1},           {2, 1, 5, 5, false, false, 1},
        {7, 7, 0, 0, false, false, 0},            {0x80000000u, 1, 0, 0, false, false, 1},
        {1, 2, 5, 0, false, false, 0},            // claimable against in progress: equal
        {1, 2, 5, 5, true, false, 0},             // claimed against claimable: equal
        {3, 2, 0, 5, true, true, 1},              // two claimed ones by id
    };
    // A result of 0 across states means that this comparison does not order the groups themselves.
    // The list needs its grouping by state as well as this order.
    for (const Case& c : cases)
        EXPECT_EQ(order->Compare(make(5, c.a, c.countA, c.claimedA), make(5, c.b, c.countB, c.claimedB)), c.expected)
            << c.a << " " << c.b;
}

TEST_F(AchievementsTest, AFailedDownloadOffersARetryUntilTheLimitThenItsButtonClosesTheScreen)
{
    Ref<AchievementLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    // 100 is the last count that still offers a retry and 101 the first past the limit. The order
    // matters: 101 comes last, so its popup is the one left on screen for the click below.
    for (int32_t retries : {0, 100, 101})
    {
        // Set directly, so the limit is reached without failing a hundred downloads.
        layer->m_retryCount = retries;
        layer->AllDownloadComplete(1);
        Step();
        PopupService::GameObjectRef placed;
        // The lookup fills placed before Alive reads it, and a missing popup stops the test before
        // its texts are read.
        ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed));
        EXPECT_EQ(InfoTexts(placed)[1], retries > 100 ? "Too many downloads failed. Please try again later."
                                                      : "The game data could not be downloaded.")
            << retries;
    }
    bool closed = false;
    // Set only after the three failures, so the flag answers for the button alone.
    AchievementLayerHandler::S().OnCloseAchievementPopupEvent =
        objrt::NewDelegate<UlviAction>([&closed](Args) { closed = true; });
    PopupService::GameObjectRef placed;
    ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed));
    Ref<game::GeneralInfoPopupHandler> info = placed->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    ASSERT_TRUE(Alive(info));
    // The same button belongs to each of the three popups. After the message for too many failures
    // it closes the screen and does not start another download.
    info->OnOkClicked();
    Step(30);
    EXPECT_TRUE(closed);
    // The count of 101 is cleared on the way out, so the spent limit does not linger.
    EXPECT_EQ(layer->m_retryCount, 0);
}
}
