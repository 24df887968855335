// The summon and arena-league answers read into their records by the answer
// reader: the short names as keys, members left out keeping their zero values, the
// choice of a league's reward set and the order of leagues by league id.
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/ArenaRewardRecords.h"
#include "game/data/records/GachaRecords.h"

#include <fstream>
#include <sstream>

namespace
{
using namespace units_test;
using game::ArenaRankingReward;
using game::ArenaRewardType;

// Gives the whole text of a fixture, named without its ".json" ending.
std::string AnswerFixture(const std::string& name)
{
    // Binary mode keeps the bytes as they stand in the file, with no change of line endings on any
    // platform.
    std::ifstream in(std::string(VANTA_ANSWER_FIXTURES) + "/" + name + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that can't be opened also ends up as empty text, so this one check covers both cases.
    // It has to be an EXPECT: the ASSERT macros return without a value and can't be used in a
    // function that returns a string.
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// A null string becomes "(null)", so a comparison can tell a member that was left out from one
// that holds empty text, and a failure prints something readable.
std::string Text(const Ref<String>& text)
{
    return text ? objrt::ToUtf8(text) : "(null)";
}

class ServerRecordsTest : public record_test::RecordFixture
{
protected:
    using LeagueList = System::Collections::Generic::List<Ref<ArenaRankingReward>>;
    // The leagues of the fixture in document order (a read that fails is null).
    static Ref<LeagueList> Leagues()
    {
        // Json::Read takes text, so each league of the parsed map is written back to JSON and read
        // again as a record. A league that fails to read still takes its place in the list as
        // null, so the count alone doesn't prove that the reads worked.
        Ref<LeagueList> leagues = objrt::New<LeagueList>();
        Ref<UlviBase::Dict> map = Table(AnswerFixture("arena_leagues"));
        for (auto entry : *map)
            leagues->Add(
                UlviBase::Json::Read<ArenaRankingReward>(objrt::ToUtf8(UlviBase::Json::Serialize(entry.value))));
        return leagues;
    }
};

TEST_F(ServerRecordsTest, TheSummonCatalogueIsReadByItsShortNames)
{
    Ref<game::GachaData> data = UlviBase::Json::Read<game::GachaData>(AnswerFixture("gacha_list"));
    ASSERT_TRUE(data);
    // The configs and the rates within them are checked in order before use, since the lines below
    // go through both pointers.
    ASSERT_TRUE(data->gacha_configs && data->gacha_configs->elemental_rates);
    EXPECT_EQ(data->gacha_configs->active_vip_gacha_id, 9);
    EXPECT_EQ(data->gacha_configs->elemental_rates->element_id, 3);
    EXPECT_EQ(Text(data->gacha_configs->elemental_rates->name), "Fire week");
    EXPECT_EQ(data->gacha_configs->elemental_rates->rate_up_amount, 20);
    ASSERT_EQ(data->gacha_list->get_Count(), 2);

    // The offers are keyed by their id written as text, so the look-up takes the string "2" while
    // the record's own id is the number 2.
    Ref<game::Gacha> premium = data->gacha_list->get_Item(String::NewUtf8("2"));
    EXPECT_EQ(premium->get_ID(), 2u);
    EXPECT_EQ(Text(premium->get_Name()), "Premium summon");
    EXPECT_EQ(premium->get_CardAmount(), 10);
    EXPECT_EQ(premium->get_PremiumCurrencyCost(), 250);
    EXPECT_EQ(premium->get_GachaDataID(), 102);
    EXPECT_EQ(premium->get_SocialCurrencyReward(), 10);
    EXPECT_EQ(premium->get_CoinsReward(), 500);
    // The promotion dates stay text exactly as sent, while the free dates below are read as
    // numbers.
    EXPECT_EQ(Text(premium->get_PromoStartDate()), "2026-12-24 00:00:00");
    EXPECT_EQ(Text(premium->get_PromoEndData()), "2027-01-07 00:00:00");
    EXPECT_TRUE(premium->get_IsEnabled());
    EXPECT_TRUE(premium->get_IsFreeAvailable());
    EXPECT_EQ(premium->get_FreeStartDate(), 1767225600.0);
    // The half second shows that the date is held as a floating-point number; a whole-number
    // member would lose it.
    EXPECT_EQ(premium->get_FreeEndDate(), 1767312000.5);
    EXPECT_EQ(Text(premium->getTableName()), " ");

    // Members the answer leaves out keep their zero values.
    Ref<game::Gacha> friendly = data->gacha_list->get_Item(String::NewUtf8("1"));
    EXPECT_EQ(friendly->get_SocialCurrencyCost(), 200);
    EXPECT_EQ(Text(friendly->get_PromoStartDate()), "(null)");
    EXPECT_EQ(friendly->get_FreeEndDate(), 0.0);
    EXPECT_FALSE(friendly->get_IsFreeAvailable());
    // The setters write the short-named members that the reader fills, so a value set in code and
    // a value read from an answer share one place.
    friendly->set_SocialCurrencyCost(150);
    friendly->set_GachaDataID(7);
    EXPECT_EQ(friendly->sp, 150);
    EXPECT_EQ(friendly->gi, 7);

    // A member of the wrong kind fails the whole read.
    EXPECT_FALSE(UlviBase::Json::Read<game::GachaData>(R"({"gacha_list": {"1": {"ca": "ten"}}})"));
}

TEST_F(ServerRecordsTest, ASummonsAnswerHoldsItsUnitsItemsAndOffer)
{
    Ref<game::GachaResponse> answer = UlviBase::Json::Read<game::GachaResponse>(AnswerFixture("do_gacha"));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->units->get_Count(), 3);
    // The last of the three units is checked, which also shows that the list keeps the numbers as
    // unsigned ids.
    EXPECT_EQ(answer->units->get_Item(2), 3101u);
    ASSERT_EQ(answer->gacha_items->get_Count(), 2);
    Ref<game::GachaItem> item = answer->gacha_items->get_Item(0);
    EXPECT_EQ(item->get_ID(), 4801);
    EXPECT_EQ(item->get_Type(), 4);
    EXPECT_EQ(item->get_Quantity(), 2);
    EXPECT_FALSE(item->get_IsNewItem());
    // The flag is changed through its setter and then read from the member itself, to show that
    // the two are the same.
    item->set_IsNewItem(true);
    EXPECT_TRUE(item->m_isNew);
    Ref<game::GachaUnits> offer = answer->gacha_type;
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->get_CardAmount(), 3);
    ASSERT_TRUE(offer->get_Units());
    // The units are a map within a map, both keyed by text: "5" picks the inner map, and "3205" in
    // it gives the number 5.
    EXPECT_EQ(offer->get_Units()->get_Item(String::NewUtf8("5"))->get_Item(String::NewUtf8("3205")), 5u);
    EXPECT_EQ(offer->get_Units()->get_Item(String::NewUtf8("6"))->get_Count(), 1);
    // A unit count that is no unsigned number fails the read.
    EXPECT_FALSE(UlviBase::Json::Read<game::GachaResponse>(R"({"gacha_type": {"u": {"5": {"3101": -1}}}})"));
}

TEST_F(ServerRecordsTest, ALeagueGivesItsFirstDailyAndSeasonSets)
{
    Ref<LeagueList> leagues = Leagues();
    ASSERT_EQ(leagues->get_Count(), 3);
    // The list keeps the document's order, so index 0 is the fixture's first league, which the
    // name check below confirms.
    Ref<ArenaRankingReward> bronze = leagues->get_Item(0);
    ASSERT_TRUE(bronze);
    EXPECT_EQ(Text(bronze->name), "Bronze");
    EXPECT_EQ(bronze->ap_max, 999);
    // Two daily sets: the first.
    Ref<game::ArenaRewardItem> daily = bronze->GetDailyReward();
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->get_RewardType(), ArenaRewardType::Daily);
    // The value 100 tells the first daily set from the second, since both have the same reward
    // type.
    EXPECT_EQ(daily->mx, 100);
    ASSERT_EQ(daily->GetRewardList()->get_Count(), 2);
    // The first reward is known by its type and quantity, the second by its item id, so the order
    // within the set is checked too.
    EXPECT_EQ(daily->GetRewardList()->get_Item(0)->get_Quantity(), 300);
    EXPECT_EQ(daily->GetRewardList()->get_Item(0)->get_RewardType(), 1);
    EXPECT_EQ(daily->GetRewardList()->get_Item(1)->get_ItemId(), 4801);
    // The season set is picked from the same list by its type, and its first reward of 5000 can't
    // be confused with the daily 300.
    EXPECT_EQ(bronze->GetSeasonReward()->GetRewardList()->get_Item(0)->get_Quantity(), 5000);
    // The set's own totals are never given.
    EXPECT_EQ(daily->GetGoldReward() + daily->GetGemsReward() + daily->GetArenaCoinsReward() +
                  daily->GetBountyCoinsReward() + daily->GetShardsReward(),
              0);
    // Every league of the seed pays both sets.
    for (int32_t i : {1, 2})
    {
        EXPECT_TRUE(leagues->get_Item(i)->GetDailyReward()) << i;
        EXPECT_TRUE(leagues->get_Item(i)->GetSeasonReward()) << i;
    }
    // An empty list and no list give neither.
    const struct
    {
        // The text of each record is also the failure message, which names the case that broke.
        const char* record;
        bool hasList;
    } bare[] = {
        {R"({"name": "Gold", "league_id": 3, "ap_min": 2000, "ap_max": 2999, "rewards": []})", true},
        {R"({"name": "Silver", "league_id": 2, "ap_min": 1000, "ap_max": 1999})", false},
    };
    for (const auto& c : bare)
    {
        Ref<ArenaRankingReward> league = UlviBase::Json::Read<ArenaRankingReward>(c.record);
        ASSERT_TRUE(league) << c.record;
        EXPECT_FALSE(league->GetDailyReward()) << c.record;
        EXPECT_FALSE(league->GetSeasonReward()) << c.record;
        // An empty list is kept as a list and a missing one stays null, so the two cases take
        // different ways to the same answer.
        EXPECT_EQ(static_cast<bool>(league->rewards), c.hasList) << c.record;
    }
    EXPECT_EQ(Text(bronze->getTableName()), " ");
    EXPECT_EQ(Text(daily->getTableName()), "");
}

TEST_F(ServerRecordsTest, LeaguesSortByLeagueIdWithEqualIdsAlwaysAfter)
{
    Ref<game::SortArenaRankByLeagueId> order = objrt::New<game::SortArenaRankByLeagueId>();
    // The tag goes into `_id`, which makes leagues with equal league ids distinguishable.
    auto league = [](int32_t id, uint32_t tag)
    {
        Ref<ArenaRankingReward> made = objrt::New<ArenaRankingReward>();
        made->league_id = id;
        made->_id = tag;
        return made;
    };
    EXPECT_EQ(order->Compare(league(1, 0), league(2, 0)), -1);
    EXPECT_EQ(order->Compare(league(2, 0), league(1, 0)), 1);
    // The comparer answers 1 for equal ids in either order and not 0. Code that uses it can't take
    // 0 as the sign of equality, nor expect swapped arguments to change the sign.
    EXPECT_EQ(order->Compare(league(4, 0), league(4, 1)), 1);
    EXPECT_EQ(order->Compare(league(4, 1), league(4, 0)), 1);
    // A null league is an error, not a value sorted to one end, so a list has to be free of nulls
    // before it is sorted with this comparer.
    EXPECT_THROW(order->Compare(nullptr, league(1, 0)), objrt::ManagedException);

    // Fifty equal leagues and the fixture's: the sort ends, keeps every league and
    // orders by id; the arena screen reverses it.
    Ref<LeagueList> list = objrt::New<LeagueList>();
    // The tags 0 to 49 let the check after the sort find each equal league by itself.
    for (uint32_t i = 0; i < 50; ++i)
        list->Add(league(7, i));
    list->AddRange(Leagues());
    list->SortWith([&](const Ref<ArenaRankingReward>& x, const Ref<ArenaRankingReward>& y)
                   { return order->Compare(x, y); });
    // Fifty made here and three from the fixture.
    ASSERT_EQ(list->get_Count(), 53);
    std::vector<int32_t> ids;
    std::vector<bool> seen(50, false);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        ids.push_back(list->get_Item(i)->league_id);
        // Only the leagues made here have league id 7. The test keeps the fixture's own `_id`
        // values out of `seen`, which has room for 0 to 49 alone.
        if (list->get_Item(i)->league_id == 7)
            seen[list->get_Item(i)->_id] = true;
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(ids.front(), 1);
    // The three fixture leagues come first with ids from 1 to 3, and the fifty sevens follow.
    EXPECT_EQ(ids[2], 3);
    // With the count still 53, fifty different tags mean that the sort neither dropped a league
    // nor put one in twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 50);
    // After the reversal the highest league id stands first.
    list->Reverse();
    EXPECT_EQ(list->get_Item(0)->league_id, 7);
}
} // namespace
