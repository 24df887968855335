// The arena's standings on the game bundle's prefabs against the development server with
// an account on 127.0.0.1: the rankings' tabs and rows with the league rewards, the defence
// results with their total and league popup, the battle records with their ages and a
// refused log request, and the standing's summary.
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"
#include "game/screens/pvp/UIPVPRanking.h"
#include "game/screens/pvp/UIPVPRecord.h"
#include "game/screens/pvp/UIPVPResult.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "api/Resources.h"
#include "game/base/Json.h"
#include "game/online/GameServerService.h"
#include "objrt/box.h"
#include "tests/arena/ArenaTestSupport.h"
#include "tests/support/LogCapture.h"

#include <map>

namespace
{
using namespace arena_test;
using game::shopui::Localized;

// The fixture does the login, texts and master tables through its base and adds the four standings
// prefabs. The other fixtures here derive from it without adding members, so a change to its setup
// or helpers reaches their tests too.
class ArenaStandingsTest : public ArenaServerFixture
{
protected:
    void SetUp() override
    {
        ArenaServerFixture::SetUp();
        // A failed ASSERT inside the base's SetUp leaves just that function, so control comes back
        // here even without a server or login. The check keeps the prefabs from being set up on a
        // half-built fixture.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({Key("UIPVPRanking"), Key("UIPVPRecord"), Key("UIPVPResult"), Key("UIPVPDefenseResult")});
    }
    // For a window expected to be the popups' sole layer. A null root is passed on as null, so
    // callers check the result with Alive before using it; a layer with a popup over it is looked
    // up with Open instead.
    template <class C> Ref<C> Opened(const char* layer)
    {
        Ref<VE::GameObject> root = OnlyLayer(Popups(), layer);
        return root ? root->GetComponentInChildren<C>() : nullptr;
    }
    // The list's row components by the data index each shows.
    template <class Row> static std::map<int32_t, Ref<Row>> Rows(const Ref<game::UIObjectList>& list)
    {
        // Keyed by data index, so a test can name a row whatever order the list created its items
        // in. Looking up a missing index with [] would insert a null row, which is why the tests
        // assert the size before they read rows.
        std::map<int32_t, Ref<Row>> rows;
        Ref<game::ListRecycling::Items> items = list->get_createdItems();
        // A null item list ends the loop at once and yields an empty map. Inactive items are
        // passed over, so the size counts shown rows; if two active items had the same index, the
        // later one would stand.
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<Row> row = items->get_Item(i)->GetComponent<Row>(); Alive(row) && items->get_Item(i)->get_activeSelf())
                rows[row->m_currentIndex] = row;
        return rows;
    }
    // The open layer's component (the layer may lie under a popup of its own).
    template <class C> static Ref<C> Open()
    {
        auto all = VE::Resources::FindObjectsOfTypeAll<C>();
        // Objects that are dead or inactive, themselves or through a parent, are passed over and
        // the first active one is returned. A test that opens the same layer repeatedly must
        // therefore remove the earlier one first, or it may be handed that one.
        for (int32_t i = 0; all && i < all->Length(); ++i)
            if (Alive((*all)[i]) && (*all)[i]->get_gameObject()->get_activeInHierarchy())
                return (*all)[i];
        return nullptr;
    }
    // Reads the label's own active flag and not its parents', so a label inside a hidden panel can
    // still count as shown. The tests check the panels separately for that reason.
    static bool Shown(const Ref<game::UILabel>& label) { return Alive(label) && label->get_gameObject()->get_activeSelf(); }
};

// A league table of three leagues (stored in id order 1, 3, 2) with daily and season rewards.
constexpr const char* kLeagues = R"({
    "1": {"league_id": 1, "name": "Bronze", "ap_min": 0, "ap_max": 999, "rewards": [
          {"rt": 1, "rw": [{"i": 0, "t": 1, "qty": 500}, {"i": 0, "t": 5, "qty": 10}]}]},
    "3": {"league_id": 3, "name": "Gold", "ap_min": 2000, "ap_max": 0, "rewards": [
          {"rt": 2, "rw": [{"i": 3901, "t": 41, "qty": 3}, {"i": 0, "t": 5, "qty": 7}]}]},
    "2": {"league_id": 2, "name": "Silver", "ap_min": 1000, "ap_max": 1499}})";

// Builds one ranking entry as JSON; the level and leader are the same for every entry. The name
// goes in unescaped, so it must hold no quote or backslash. Row(2, "Bo", 2, 1500) gives rank 2,
// league_id 2 and arena_point 1500.
std::string Row(int rank, const char* name, int league, int points)
{
    return R"({"rank": )" + std::to_string(rank) + R"(, "name": ")" + name + R"(", "level": 9, "league_id": )" +
           std::to_string(league) + R"(, "arena_point": )" + std::to_string(points) + R"(, "leader_id": 3901})";
}

// The overall tab first with the stored top rows; the friends tab shows its empty message;
// the rewards tab lists the leagues highest first with their bands and reward slots.
TEST_F(ArenaStandingsTest, TheRankingsShowTheStoredListsInTheirTabs)
{
    Keep(std::string(R"({"rank": 7, "league_detail_list": )") + kLeagues + "}");
    Ref<game::PVPData> main = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<game::PVPData>();
    // The reward list is taken from the main data just parsed, so the league names and the rewards
    // tab come from one JSON text. This and the two lists below are stored before the window
    // opens.
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_RANKING_REWARD_LIST), main->league_detail_list);
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_OVERALL_LIST),
                         UlviBase::Json::Read<game::ArenaOverallRankingList>(
                             "{\"top100\": [" + Row(1, "Ada", 3, 2100) + "," + Row(2, "Bo", 2, 1500) + "," +
                             Row(3, "Cy", 1, 40) + "], \"around_player_ranking\": []}"));
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_FRIEND_LIST),
                         UlviBase::Json::Read<game::ArenaFriendRankingList>(R"({"friends_ranking": []})"));
    Popups()->ShowPVPRanking();
    Ref<game::UIPVPRanking> ranking = Opened<game::UIPVPRanking>("UIPVPRanking");
    ASSERT_TRUE(Alive(ranking));
    Frames(2);
    EXPECT_EQ(Text(ranking->m_labelPlayerRank), "7");
    EXPECT_TRUE(ranking->m_panelOverallRank->get_activeSelf());
    EXPECT_FALSE(ranking->m_panelFriendRank->get_activeSelf());
    EXPECT_FALSE(ranking->m_panelLeagueRewards->get_activeSelf());
    EXPECT_TRUE(Shown(ranking->m_labelOverallRankActive));
    EXPECT_FALSE(Shown(ranking->m_labelFriendRankActive));

    auto overall = Rows<game::UIPVPRankingItemHandler>(ranking->m_overallRankListHandler);
    ASSERT_EQ(overall.size(), 3u);
    EXPECT_EQ(Text(overall[0]->m_labelNumber), "1");
    EXPECT_EQ(Text(overall[0]->m_labelName), "Ada");
    // The row's index is zero-based while the rank in its data starts at 1, so index 1 is Bo. The
    // entry carries just league_id 2; the name Silver has to come from the league table.
    EXPECT_EQ(Text(overall[1]->m_labelAPPoint), "1500 AP");
    EXPECT_EQ(Text(overall[1]->m_labelLeagueInfo), "Silver");
    // The stripe follows the data index: rows 0 and 2 have their background enabled and row 1 does
    // not.
    for (const auto& [i, row] : overall)
        EXPECT_EQ(row->m_imgBackground->get_enabled(), i % 2 == 0) << "striped: " << i;

    // The tab handlers are called directly, without a simulated touch. Each switch is checked both
    // ways: the new panel is on and the one before it is off.
    ranking->OnFriendRankButtonClicked();
    EXPECT_TRUE(ranking->m_panelFriendRank->get_activeSelf());
    EXPECT_FALSE(ranking->m_panelOverallRank->get_activeSelf());
    EXPECT_TRUE(Shown(ranking->m_labelNoFriend)) << "no friends";
    EXPECT_TRUE(Rows<game::UIPVPRankingItemHandler>(ranking->m_friendRankListHandler).empty());

    ranking->OnLeagueRewardsButtonClicked();
    EXPECT_TRUE(ranking->m_panelLeagueRewards->get_activeSelf());
    EXPECT_FALSE(ranking->m_panelFriendRank->get_activeSelf());
    // The table is written in the order 1, 3, 2 and must be shown as 3, 2, 1. Neither the written
    // order nor its reverse (2, 3, 1) gives that, so the check passes only with a real sort.
    auto leagues = Rows<game::UIPVPRankingRewardItemHandler>(ranking->m_rewardListHandler);
    ASSERT_EQ(leagues.size(), 3u);
    EXPECT_EQ(leagues[0]->m_leagueReward->league_id, 3) << "highest first";
    EXPECT_EQ(leagues[2]->m_leagueReward->league_id, 1);
    // Gold's ap_max of 0 stands for no upper bound, so its band reads as a minimum with a plus,
    // while Silver's 1000 and 1499 read as a range.
    EXPECT_EQ(Text(leagues[0]->m_labelAP), "2000 AP+");
    EXPECT_EQ(Text(leagues[1]->m_labelAP), "1000 - 1499 AP");
    EXPECT_EQ(Text(leagues[2]->m_labelLeagueInfo), "Bronze");
    // Gives the text of reward slot i in the season or daily set, or "hidden" for an inactive
    // slot. An active slot without a living label gives an empty string, so the two cases stay
    // apart in a failure message.
    auto slot = [](const Ref<game::UIPVPRankingRewardItemHandler>& row, bool season, int i) {
        Ref<VE::GameObject> go = (*(season ? row->m_seasonRewardItems : row->m_dailyRewardItems))[i];
        return go->get_activeSelf() ? Text(go->GetComponentInChildren<game::UILabel>()) : std::string("hidden");
    };
    // Bronze has two daily rewards (rt 1), of 500 and 10, so slots 0 and 1 are filled and slot 2
    // has to be switched off. Gold's rewards are of the season kind (rt 2) and are read from the
    // other set of slots.
    EXPECT_EQ(slot(leagues[2], false, 0), "500x");
    EXPECT_EQ(slot(leagues[2], false, 1), "10x");
    EXPECT_EQ(slot(leagues[2], false, 2), "hidden");
    EXPECT_EQ(slot(leagues[0], true, 0), "3x{S}") << "a season's shards";
    EXPECT_EQ(slot(leagues[0], true, 1), "7x") << "a kind the season does not draw keeps its slot";
}

// The league rewards' icons are pixel-perfect: each drawn icon is as large as its texture,
// under its slot's holder, and so fits its row.
class ArenaRewardIconsTest : public ArenaStandingsTest
{
};

TEST_F(ArenaRewardIconsTest, DrawnRewardIconsTakeTheirTexturesSize)
{
    // The gold icon, 50 x 40 (a picture cut to its content).
    Ref<VE::Texture2D> gold = objrt::New<VE::Texture2D>(50, 40);
    gold->set_name(S("gold"));
    // The texture is registered under the icon's resource key before the window opens, so that the
    // reward row finds it when it loads its icon. The unequal sides, 50 and 40, would show up a
    // swapped or squared size.
    m_Resources->m_Container.emplace(Key("gold", "itemicons/"),
                                     PPtr<Object>(Object::FindByInstanceID(gold->GetInstanceID())));
    Keep(std::string(R"({"rank": 7, "league_detail_list": )") + kLeagues + "}");
    Ref<game::PVPData> main = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<game::PVPData>();
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_RANKING_REWARD_LIST), main->league_detail_list);
    // The two player lists are stored empty, as this test reads nothing but the rewards tab.
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_OVERALL_LIST),
                         UlviBase::Json::Read<game::ArenaOverallRankingList>(R"({"top100": [], "around_player_ranking": []})"));
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_FRIEND_LIST),
                         UlviBase::Json::Read<game::ArenaFriendRankingList>(R"({"friends_ranking": []})"));
    Popups()->ShowPVPRanking();
    Ref<game::UIPVPRanking> ranking = Opened<game::UIPVPRanking>("UIPVPRanking");
    ASSERT_TRUE(Alive(ranking));
    Frames(2);
    ranking->OnLeagueRewardsButtonClicked();
    Frames(2);
    auto leagues = Rows<game::UIPVPRankingRewardItemHandler>(ranking->m_rewardListHandler);
    ASSERT_EQ(leagues.size(), 3u);
    // Bronze's daily gold.
    int checked = 0;
    // Covers slot 0 alone, the one whose texture was registered above; the count after the loop
    // proves that the body ran.
    for (int i = 0; i < 1; ++i)
    {
        SCOPED_TRACE(i);
        Ref<VE::GameObject> go = (*leagues[2]->m_dailyRewardItems)[i];
        Ref<game::UITexture> icon = go->GetComponentInChildren<game::UITexture>();
        ASSERT_TRUE(Alive(icon));
        Ref<VE::Texture> texture = icon->get_mainTexture();
        ASSERT_TRUE(Alive(texture));
        // The icon's size is carried by its transform's local scale, so a 50 x 40 texture must
        // give exactly 50 and 40. The width check before it shows that the registered texture is
        // the one drawn.
        const VE::Vector3 scale = icon->get_transform()->get_localScale();
        EXPECT_EQ(texture->get_width(), 50);
        EXPECT_EQ(scale.x, 50.0f);
        EXPECT_EQ(scale.y, 40.0f);
        // Drawn within the row's 40 units.
        const VE::Vector3 world = icon->get_transform()->get_lossyScale();
        // World scales include those of the parents, so the row's 40 units are turned into world
        // units by the row's own scale. With a row scale of 0.01 the limit is 0.4, which a 40-high
        // icon meets if nothing between them enlarges it.
        const VE::Vector3 row = leagues[2]->get_transform()->get_lossyScale();
        EXPECT_LE(world.y, 40.0f * row.y);
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

// Two defences: numbered rows with their outcome and points, the total with its sign and,
// for a league change, the league popup over the results.
TEST_F(ArenaStandingsTest, DefenceResultsListTheBattlesTheirTotalAndALeagueChange)
{
    struct Case
    {
        // The pairs are a rise (1 to 2), a drop (3 to 2) and no change (2 to 2). The new league is
        // 2 each time, so the popup's text must name Silver for both the rise and the drop.
        int oldLeague, newLeague;
        const char* title;  // of the popup over the results; "" for none
    };
    for (const Case& c : {Case{1, 2, "ARENA_LEAGUE_PROMOTION_TITLE"}, Case{3, 2, "ARENA_LEAGUE_DEMOTED_TITLE"},
                          Case{2, 2, ""}})
    {
        SCOPED_TRACE(c.newLeague - c.oldLeague);
        Ref<game::PVPDefenseData> data = UlviBase::Json::Read<game::PVPDefenseData>(
            R"({"old_league_id": )" + std::to_string(c.oldLeague) + R"(, "new_league_id": )" +
            std::to_string(c.newLeague) + R"(, "total_ap": 12, "data_list": [
                {"name": "Ada", "league_id": 2, "arena_point": 12, "leader_id": 3901, "time": 0},
                {"name": "Bo", "league_id": 1, "arena_point": 0, "leader_id": 3901, "time": 0}]})");
        ASSERT_TRUE(data);
        Popups()->ShowPVPDefenseResult(data);
        // Peek is called only when the stack holds something. Without a league change the top may
        // be the results themselves, so the test looks for the info popup's component and not for
        // an empty stack.
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        if (*c.title)
        {
            ASSERT_TRUE(top && top->GetComponentInChildren<game::GeneralInfoPopupHandler>());
            EXPECT_EQ(InfoTexts(top)[0], Localized(c.title));
            EXPECT_NE(InfoTexts(top)[1].find("Silver"), std::string::npos) << InfoTexts(top)[1];
        }
        else
            EXPECT_FALSE(top && top->GetComponentInChildren<game::GeneralInfoPopupHandler>()) << "no league popup";
        Ref<game::UIPVPDefenseResultLayer> layer = Open<game::UIPVPDefenseResultLayer>();
        ASSERT_TRUE(Alive(layer));
        EXPECT_EQ(Text(layer->m_labelTotalAPGainLostValue), "+12 AP");
        auto rows = Rows<game::UIPVPDefenseResultItemHandler>(layer->m_pvpDefenseResultListHandler);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(Text(rows[0]->m_labelNumber), "1");
        EXPECT_EQ(Text(rows[0]->m_labelAPGainLose), "+12 AP");
        // The data has no field for the outcome: it follows from the points, 12 being a win and 0
        // a loss.
        EXPECT_EQ(Text(rows[0]->m_labelBattleResult), Localized("ARENA_WIN"));
        EXPECT_EQ(Text(rows[1]->m_labelAPGainLose), "0 AP") << "no points is a lost defence";
        EXPECT_EQ(Text(rows[1]->m_labelBattleResult), Localized("ARENA_LOSE"));
        EXPECT_EQ(Text(rows[1]->m_labelLeagueInfo), "Bronze");
        Popups()->CloseAllPopups();
        // The layer is destroyed at once, not left to the closing, because Open in the next case
        // returns the first active layer it meets and could otherwise return this one with the old
        // rows.
        VE::Object::DestroyImmediate(layer->get_gameObject());
        Frames(2);
    }
    // The plus sign is added just above zero: 15 reads "+15 AP" and 0 has no sign, while -15
    // brings its own minus.
    for (const auto& [points, text] : {std::pair{0, "0 AP"}, {15, "+15 AP"}, {-15, "-15 AP"}})
        EXPECT_EQ(game::UIPVPDefenseResultLayer::PointsText(points), text);
}

// Ages by their largest whole unit; a log from after the server time reads negative seconds.
TEST_F(ArenaStandingsTest, RecordAgesTakeTheirLargestWholeUnit)
{
    constexpr double kDay = 86400;
    // Remainders are dropped: 59 * 60 + 5 = 3545 seconds are 59 minutes, and 800 days are 2 years.
    // The change to years comes after day 365, so 365 days still read as days and 366 as 1 year. A
    // negative age falls through to seconds and keeps its sign.
    const std::pair<double, std::pair<int64_t, std::string>> cases[] = {
        {30, {30, "SECONDS_TEXT"}},       {59 * 60 + 5, {59, "MINUTES_TEXT"}}, {3 * 3600, {3, "HOURS_TEXT"}},
        {kDay, {1, "DAYS_TEXT"}},         {365 * kDay, {365, "DAYS_TEXT"}},   {366 * kDay, {1, "YEARS_TEXT"}},
        {800 * kDay, {2, "YEARS_TEXT"}},  {-20, {-20, "SECONDS_TEXT"}},
    };
    for (const auto& [elapsed, expected] : cases)
    {
        const auto age = game::UIPVPRecordItemHandler::AgeOf(elapsed);
        EXPECT_EQ(age.count, expected.first) << elapsed;
        EXPECT_EQ(age.unitKey, expected.second) << elapsed;
    }
}

// The window asks for the log type 0, shows the attacks first and switches to the
// defences; a refused request shows the connection error whose button closes the window.
// The log is the development server's: the account wins and then loses a battle.
TEST_F(ArenaStandingsTest, TheRecordsShowBothLogsAndCloseOnARefusedRequest)
{
    FetchMain();
    Ref<game::GameServerService> server = UlviBase::Service::Get<game::GameServerService>();
    // Outcome 1 is the win and 2 the loss, in that order, so the loss is the newer entry and must
    // come out in row 0 below.
    for (int32_t outcome : {1, 2})
    {
        auto started = server->StartPVPBattle(0, S("pk-rook"), nullptr);
        ASSERT_TRUE(started);
        // Each request is waited for before the next is sent, so a battle has been started on the
        // server before it is ended and the two battles are logged in a known order. Having a
        // response and its being a success are checked apart.
        ASSERT_TRUE(StepUntil([&] { return started->get_Response() != nullptr; }));
        ASSERT_TRUE(started->get_Response()->IsSuccess());
        auto result = objrt::New<UlviBase::Dict>();
        result->Add(S("arena_result"), objrt::Box(outcome));
        auto ended = server->EndPVPBattle(result, 0, nullptr);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(StepUntil([&] { return ended->get_Response() != nullptr; }));
        ASSERT_TRUE(ended->get_Response()->IsSuccess()) << outcome;
    }
    // The server's list of paths keeps growing over the test, so the count is taken before the
    // window opens and compared as a difference: one opening makes exactly one log request.
    const int before = Requests("base/arena/battle_log/");
    Popups()->ShowPVPRecord();
    Ref<game::UIPVPRecord> record = Opened<game::UIPVPRecord>("UIPVPRecord");
    ASSERT_TRUE(Alive(record));
    // The rows are filled from m_data, which is null until the answer has been read. Reading them
    // before this wait would find an empty list.
    ASSERT_TRUE(StepUntil([&] { return record->m_data != nullptr; }));
    Frames(2);
    EXPECT_EQ(Requests("base/arena/battle_log/"), before + 1);
    EXPECT_TRUE(record->m_panelAttackRecord->get_activeSelf());
    EXPECT_FALSE(record->m_panelDefenseRecord->get_activeSelf());
    EXPECT_FALSE(Shown(record->m_labelAttackNoHistory));
    auto rows = Rows<game::UIPVPRecordItemHandler>(record->m_attackListHandler);
    ASSERT_EQ(rows.size(), 2u);
    // The newest first: the loss, then the win.
    EXPECT_EQ(Text(rows[0]->m_labelName), "Rook");
    EXPECT_EQ(Text(rows[1]->m_labelName), "Rook");
    EXPECT_EQ(Text(rows[0]->m_labelBattleResult), Localized("ARENA_LOSE"));
    EXPECT_EQ(Text(rows[1]->m_labelBattleResult), Localized("ARENA_WIN"));
    // Only the sign is compared, since the number of points is for the server to decide.
    EXPECT_EQ(Text(rows[0]->m_labelAPPoint).front(), '-') << Text(rows[0]->m_labelAPPoint);
    EXPECT_EQ(Text(rows[1]->m_labelAPPoint).front(), '+') << Text(rows[1]->m_labelAPPoint);
    // Entry 1 of the log is the win, the same battle as row 1. The expected text is built with
    // AgeOf from that entry's time and the server time, so the test need not know when the battle
    // was fought.
    const double fought = record->m_data->attack_log->get_Item(1)->time;
    const auto age = game::UIPVPRecordItemHandler::AgeOf(Player()->get_server_time() - fought);
    EXPECT_EQ(Text(rows[1]->m_labelTimeAgo),
              std::to_string(age.count) + " " + Localized(age.unitKey) + " " + Localized("ARENA_AGO"));
    EXPECT_TRUE(rows[0]->m_imgBackground->get_enabled());
    EXPECT_FALSE(rows[1]->m_imgBackground->get_enabled());

    record->OnDefenseButtonClicked();
    EXPECT_TRUE(record->m_panelDefenseRecord->get_activeSelf());
    EXPECT_FALSE(record->m_panelAttackRecord->get_activeSelf());
    // Both battles were started by this account, so its defence log is empty and the message must
    // show.
    EXPECT_TRUE(Shown(record->m_labelDefenseNoHistory)) << "no defences";
    record->OnCloseButtonClicked();
    // The window does not go at once on closing. It has to be gone before the next one opens, so
    // that the lookup there finds the new window.
    ASSERT_TRUE(StepUntil([&] { return !Alive(record); }, 200));

    // The fault is set after the first window has had its answer, so it meets the request of the
    // second.
    ASSERT_TRUE(m_Server->SetFault("base/arena/battle_log/", R"({"times": 1, "status_no": 3})"));
    Popups()->ShowPVPRecord();
    record = Opened<game::UIPVPRecord>("UIPVPRecord");
    ASSERT_TRUE(Alive(record));
    Ref<game::GeneralInfoPopupHandler> error;
    // The condition also stores the popup in error for use after the wait. While the record window
    // itself is on top it has no such component, so error stays null and the stepping goes on.
    ASSERT_TRUE(StepUntil([&] {
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        error = top ? top->GetComponentInChildren<game::GeneralInfoPopupHandler>() : nullptr;
        return error != nullptr;
    }));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], Localized("POPUP_CONNECTION_ERROR_TEXT"));
    EXPECT_FALSE(record->m_panelAttackRecord->get_activeSelf());
    error->OnOkClicked();
    ASSERT_TRUE(StepUntil([&] { return !Alive(record); }, 200)) << "the window closes";
}

// The summary: points against the league's maximum with its bar and what is left, and the
// matches to the next chest; a league without a maximum, or points past it, read full.
TEST_F(ArenaStandingsTest, TheSummaryShowsPointsBarAndChestProgress)
{
    // The 450 of 1000 points leave 550 and fill the bar to 0.45. The bonus of 8 gives the 4
    // matches to the next chest.
    Keep(R"({"attack_win": 3, "attack_lose": 0, "arena_point": 450, "arena_point_max": 1000, "bonus_point": 8,
             "arena_ranking_name": "Silver"})");
    Popups()->ShowPVPResult();
    Ref<game::UIPVPResult> result = Opened<game::UIPVPResult>("UIPVPResult");
    ASSERT_TRUE(Alive(result));
    EXPECT_EQ(Text(result->m_labelPlayerABPProgress), "450/1000");
    EXPECT_EQ(Text(result->m_labelRemainPoint), "550 pts");
    EXPECT_NEAR(result->m_sliderABP->get_sliderValue(), 0.45f, 1e-4f);
    EXPECT_EQ(Text(result->m_labelRank), "Silver");
    // The label's text keeps its colour codes, so they are part of the expected string.
    EXPECT_EQ(Text(result->m_labelRecord), "Win: [00FF00]3[-]   Loss: [00FF00]0[-]");
    EXPECT_EQ(Text(result->m_labelChestReward), "[00FF00]4[-] More Arena Match to ");
    EXPECT_EQ(Text(result->m_labelPoint), "926 pts");

    // The values put chests at 7, 12 and 20: a bonus of 8 leaves 12 - 8 = 4 and 15 leaves 20 - 15
    // = 5. A bonus exactly on a chest, or past the last one, leaves 0.
    for (const auto& [bonus, left] : {std::pair{0, 7}, {7, 0}, {8, 4}, {12, 0}, {15, 5}, {20, 0}, {21, 0}})
        EXPECT_EQ(game::UIPVPResult::MatchesToChest(bonus), left) << bonus;
    struct Bar
    {
        uint32_t points, max;
        float fill;
        uint32_t left;
    };
    // A maximum of 0 must give a full bar without a division by it. The values are unsigned, so
    // 1200 of 1000 has to be held at 0 left: a plain 1000 - 1200 would wrap to 4294967096.
    for (const Bar& b : {Bar{450, 1000, 0.45f, 550}, Bar{10, 0, 1.0f, 0}, Bar{1200, 1000, 1.0f, 0}})
    {
        EXPECT_NEAR(game::UIPVPResult::BarFill(b.points, b.max), b.fill, 1e-4f) << b.points << "/" << b.max;
        EXPECT_EQ(game::UIPVPResult::PointsLeft(b.points, b.max), b.left) << b.points << "/" << b.max;
    }
}
}

namespace
{
// The battle records' window over an answer that came and could not be read (or is no battle
// log) says it was refused; only a request that got no answer says the server cannot be
// reached. The log line says which, and the popup's button closes the window either way.
class BattleLogRefusedTest : public ArenaStandingsTest
{
};

TEST_F(BattleLogRefusedTest, TheRecordsSayWhetherTheAnswerCameAndWasRefusedOrNeverCame)
{
    const struct
    {
        const char* name;
        const char* fault;
        // The start of the expected line, not the whole of it: the last case ends in a colon and a
        // space, and whatever detail follows is left open.
        const char* logged;
        bool refused;
    } cases[] = {
        {"too large", R"({"body": "bomb"})",
         "The battle log answer came and is refused: it could not be read or was too large", true},
        {"not readable", R"({"body": "not-zlib"})",
         "The battle log answer came and is refused: it could not be read or was too large", true},
        {"no battle log", R"({"call_data": {"attack_log": 7}})",
         "The battle log answer came and is refused: it is no battle log", true},
        {"no answer", R"({"http_status": 503})", "The battle log request got no answer: ", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count below does not take in lines of the case before.
        vanta::test::LogCapture log;
        ASSERT_TRUE(m_Server->SetFault("base/arena/battle_log/", c.fault));
        Popups()->ShowPVPRecord();
        Ref<game::UIPVPRecord> record = Opened<game::UIPVPRecord>("UIPVPRecord");
        ASSERT_TRUE(Alive(record));
        Ref<game::GeneralInfoPopupHandler> error;
        ASSERT_TRUE(StepUntil([&] {
            Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
            error = top ? top->GetComponentInChildren<game::GeneralInfoPopupHandler>() : nullptr;
            return error != nullptr;
        }));
        const std::vector<std::string> info = InfoTexts(Popups()->m_popupStack->Peek());
        // Both the title and the description are read next, so a popup with fewer texts stops the
        // test here and is not indexed past its end.
        ASSERT_GE(info.size(), 2u);
        EXPECT_EQ(info[0], Localized(c.refused ? "POPUP_ERROR_TEXT" : "POPUP_CONNECTION_ERROR_TEXT"));
        EXPECT_EQ(info[1], Localized(c.refused ? "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"
                                               : "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
        int lines = 0;
        // rfind from position 0 matches only at the beginning of a message, and the true or false
        // result is added as 1 or 0. Exactly one is expected, so a line logged twice fails as
        // well.
        for (const auto& m : log.Messages())
            lines += m.text.rfind(c.logged, 0) == 0;
        EXPECT_EQ(lines, 1);
        error->OnOkClicked();
        // The loop opens the same window again, so this one must be gone before the next case
        // looks for its own.
        ASSERT_TRUE(StepUntil([&] { return !Alive(record); }, 200)) << "the window closes";
        Frames(2);
    }
}

// A battle log of 2 x 10^5 attacks is kept to the most a list shows, with one line; a short
// log is kept whole and says nothing.
class BattleLogBoundTest : public ArenaStandingsTest
{
};

TEST_F(BattleLogBoundTest, ALongLogKeepsItsMostRowsWithOneLine)
{
    vanta::test::LogCapture log;
    std::string text = R"({"attack_log": [)";
    // The first entry goes without a comma and the others bring theirs in front, which keeps the
    // array valid JSON.
    for (int i = 0; i < 200000; ++i)
        text += i ? R"(,{"win": 1})" : R"({"win": 1})";
    text += R"(], "defense_log": [{"win": 0}, {"win": 1}]})";
    // ReadLogs is called on the text directly, so neither a window nor a request takes part and
    // the captured lines come from the reading alone.
    Ref<game::PVPBattleLogs> logs = game::UIPVPRecord::ReadLogs(S(text));
    ASSERT_TRUE(logs && logs->attack_log && logs->defense_log);
    EXPECT_EQ(logs->attack_log->get_Count(), game::UIPVPRecord::kMostBattleLogRows);
    EXPECT_EQ(logs->defense_log->get_Count(), 2);
    int lines = 0, others = 0;
    for (const auto& m : log.Messages())
    {
        lines += m.text.rfind("The battle log answer lists 200000 attacks; the first 100 are kept", 0) == 0;
        // This counts each line about a list's length, the one for the attacks included. With both
        // counts at 1 there can be no second line for the two defences.
        others += m.text.rfind("The battle log answer lists", 0) == 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(others, 1) << "nothing said of the short log";
}
}
