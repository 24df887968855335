// The home's Rank against hostile ranking answers: each refused answer logs what was
// refused and shows the popup saying so (a request lost on the way the connection popup); rankings and league rewards of 10^5 rows with
// overlong names open with rows only for what the lists show (the rows built are
// counted), the names cut where read.
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/pvp/UIPVPRanking.h"
#include "tests/support/GcStress.h"
#include "tests/home/HomeTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <sstream>

namespace
{
using namespace home_test;

using vanta::test::GcStressed;

class HostileRankingTest : public LoggedHomeFixture
{
protected:
    // Rows of rank 1 upwards, each named by `name` followed by its rank.
    static std::string Rows(int32_t count, const std::string& name)
    {
        std::ostringstream out;
        out << "[";
        for (int32_t i = 0; i < count; ++i)
            out << (i ? "," : "") << R"({"rank": )" << i + 1 << R"(, "name": ")" << name << i + 1 << R"(", "player_key": "k)"
                << i << R"("})";
        out << "]";
        return out.str();
    }
};

TEST_F(HostileRankingTest, ARefusedRankingLogsWhatWasRefusedAndSaysSo)
{
    SetLevel(game::GameUtility::GetUnlockArenaLevel());
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Prefab("UIPVPRanking");
    auto text = [](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    const std::string connection = text("POPUP_CONNECTION_ERROR_TEXT");
    const std::string error = text("POPUP_ERROR_TEXT");
    const std::string refused = text("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
    const std::string lost = text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
    // An answer that came and could not be read (a field that does not read, or one that
    // inflates past the cap) is refused; only one that failed on the way is a lost connection.
    const struct
    {
        const char* path;
        const char* fault;
        const char* logged;
        std::string title;
        std::string message;
    } cases[] = {
        {"base/arena/get_arena_friends_ranking/", R"({"call_data": {"friends_ranking": [{"rank": "NaN"}]}})",
         R"(The friends' arena ranking answer is refused: "friends_ranking[0].rank" (a text of 3 bytes "NaN"))", error,
         refused},
        {"base/arena/get_arena_overall_ranking/", R"({"call_data": {"top100": [{"rank": 1}, {"rank": 3000000000}]}})",
         R"(The overall arena ranking answer is refused: "top100[1].rank" (3000000000))", error, refused},
        {"base/arena/get_arena_overall_ranking/", R"({"body": "bomb"})",
         "The overall arena ranking answer came and is refused: it could not be read or was too large", error, refused},
        {"base/arena/get_arena_friends_ranking/", R"({"status_no": 1})",
         "The friends' arena ranking request failed: status 1", connection, lost},
    };
    for (const auto& c : cases)
    {
        m_Server->ClearFaults();
        ASSERT_TRUE(m_Server->SetFault(c.path, c.fault)) << c.path;
        Player()->ClearPVPData(S("pvp_overall_list"));
        Player()->ClearPVPData(S("pvp_friend_list"));
        home->OnRankClicked();
        ASSERT_TRUE(StepUntil([&] { return Logged(c.logged) > 0; })) << c.logged;
        ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); })) << c.logged;
        EXPECT_EQ(Logged(c.logged), 1) << c.logged;
        ASSERT_EQ(TopTexts().size(), 2u) << c.logged;
        EXPECT_EQ(TopTexts()[0], c.title) << c.logged;
        EXPECT_EQ(TopTexts()[1], c.message) << c.logged;
        EXPECT_NE(Stack().back(), "UIPVPRanking(Clone)") << c.logged;
        Popups()->CloseAllPopups();
        Step(3);
    }
}

// Both rankings of 10^5 rows named with 80 characters each: the rankings open within a
// second of the answers with the lists' own few rows, every name cut to a row's length.
TEST_F(HostileRankingTest, RankingsOfAHundredThousandRowsOpenWithRowsOnlyForWhatIsShown)
{
    SetLevel(game::GameUtility::GetUnlockArenaLevel());
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    UseBundlePrefabs({Key("UIPVPRanking")});
    const int32_t count = GcStressed() ? 1000 : 100000;
    const std::string name(80, 'n');
    ASSERT_TRUE(m_Server->SetFault("base/arena/get_arena_overall_ranking/",
                                   R"({"call_data": {"around_player_ranking": [], "top100": )" + Rows(count, name) + "}}"));
    ASSERT_TRUE(m_Server->SetFault("base/arena/get_arena_friends_ranking/",
                                   R"({"call_data": {"friends_ranking": )" + Rows(count, name) + "}}"));
    // The arena's own answer brought as many league rewards, each named at length.
    Ref<game::PVPData> main = objrt::New<game::PVPData>();
    main->league_detail_list = objrt::New<game::PVPData::Leagues>();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<game::ArenaRankingReward> league = objrt::New<game::ArenaRankingReward>();
        league->league_id = i + 1;
        league->name = S("League " + name + std::to_string(i));
        league->rewards = objrt::New<game::ArenaRankingReward::RewardSets>();
        main->league_detail_list->Add(S("l" + std::to_string(i)), league);
    }
    Player()->SetPVPData(S("pvp_main"), main);
    home->OnRankClicked();
    // The server writes two answers of 10^5 rows: on a loaded machine that takes seconds.
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }, 4000, 25));
    ASSERT_EQ(Stack().back(), "UIPVPRanking(Clone)") << TopTexts().back() << " / " << m_Log.ConsoleText().substr(0, 3000);
    Step(3);
    Ref<game::UIPVPRanking> ranking = Popups()->m_popupStack->Peek()->GetComponentInChildren<game::UIPVPRanking>();
    ASSERT_TRUE(Alive(ranking));
    Ref<game::ArenaOverallRankingList> overall = Player()->GetPVPData(S("pvp_overall_list")).As<game::ArenaOverallRankingList>();
    Ref<game::ArenaFriendRankingList> friends = Player()->GetPVPData(S("pvp_friend_list")).As<game::ArenaFriendRankingList>();
    ASSERT_TRUE(overall && overall->top100 && friends && friends->friends_ranking);
    // Each list keeps the rows the popup shows, and says so once.
    const int32_t kept = std::min(count, game::kMostRankingRows);
    ASSERT_EQ(overall->top100->get_Count(), kept);
    ASSERT_EQ(friends->friends_ranking->get_Count(), kept);
    for (const auto& rows : {overall->top100, friends->friends_ranking})
    {
        EXPECT_EQ(rows->get_Item(0)->name->Length(), UlviBase::ServerText::kNameLength);
        EXPECT_EQ(rows->get_Item(kept - 1)->name->Length(), UlviBase::ServerText::kNameLength);
    }
    const std::string cut = " players; the first " + std::to_string(game::kMostRankingRows) + " are kept";
    EXPECT_EQ(Logged("The overall arena ranking's top hundred lists " + std::to_string(count) + cut), 1);
    EXPECT_EQ(Logged("The friends' arena ranking lists " + std::to_string(count) + cut), 1);
    EXPECT_EQ(Logged("the overall arena ranking: the field \"name\""), 1) << "one warning a field";
    for (const auto& list : {ranking->m_overallRankListHandler, ranking->m_friendRankListHandler})
        if (Alive(list))
        {
            ASSERT_TRUE(list->m_createdItems);
            EXPECT_LE(list->m_createdItems->get_Count(), list->m_displayItemCnt + 1);
        }
    // The league rewards' tab: its rows, and its log line naming the first leagues only.
    ranking->InitLeagueReward();
    ASSERT_TRUE(Alive(ranking->m_rewardListHandler));
    EXPECT_EQ(ranking->m_rewardListHandler->m_dataCount, count);
    EXPECT_LE(ranking->m_rewardListHandler->m_createdItems->get_Count(), ranking->m_rewardListHandler->m_displayItemCnt + 1);
    size_t longest = 0;
    for (const auto& m : m_Log.Messages())
        if (m.text.rfind("League rewards:", 0) == 0)
            longest = std::max(longest, m.text.find('\n') == std::string::npos ? m.text.size() : m.text.find('\n'));
    EXPECT_GT(longest, 0u);
    EXPECT_LT(longest, 16u * 1024u) << "the league rewards' line";
    std::printf("rankings: 2 x %d rows, league rewards of %d leagues\n", count, count);
}
}
