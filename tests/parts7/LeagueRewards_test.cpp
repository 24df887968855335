// The arena league's reward list, which no screen opens: its rows over a list of league
// rewards, each "<quantity>x" with the icon of its kind (the row's own for the arena coin
// and unknown kinds), rows reused while the list scrolls. Built in code in a running player.
#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/pvp/UIPVPLeagueReward.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::LeagueReward;
using game::UIPVPLeagueRewardItemHandler;
using game::UIPVPLeagueRewardListHandler;

// Builds a reward list from scratch, with a template row, its icon and its count label, so that
// each test only chooses how many rows are displayed.
class LeagueRewardsTest : public PopupsFixture
{
protected:
    Ref<UIPVPLeagueRewardListHandler> MakeList(int32_t rows)
    {
        Ref<VE::GameObject> root = Make("LeagueRewards");
        Ref<UIPVPLeagueRewardListHandler> list = root->AddComponent<UIPVPLeagueRewardListHandler>();
        Ref<VE::GameObject> row = Make("Row", root);
        Ref<UIPVPLeagueRewardItemHandler> item = row->AddComponent<UIPVPLeagueRewardItemHandler>();
        item->m_rewardTexture = Make("Icon", row)->AddComponent<game::UITexture>();
        // The template row carries this icon from the start, so a kind without an icon of its own
        // can be recognised by it.
        VantaExtensions::GeneralExtensions::SetTexture(item->m_rewardTexture, m_prefabIcon, false);
        item->m_rewardCount = Label(row, "Count");
        // The row is linked back to its list, whose rewards it shows by index.
        item->m_leagueRewardListHandler = list;
        list->m_listItemTemplate = row;
        // Height and gap together make the step from one row to the next: 40 + 4 = 44, which the
        // first test measures.
        list->m_itemHeight = 40;
        list->m_itemGap = 4;
        list->m_displayItemCnt = rows;
        return list;
    }
    // The index counts the created rows, not the rewards. Once a row has been reused, the two no
    // longer agree.
    static Ref<UIPVPLeagueRewardItemHandler> Row(const Ref<UIPVPLeagueRewardListHandler>& list, int32_t i)
    {
        return list->get_createdItems()->get_Item(i)->GetComponent<UIPVPLeagueRewardItemHandler>();
    }
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The icon the row's prefab holds, kept by the fixture.
        m_prefabIcon = Builtin("Prefab/prefab");
    }
    Ref<VE::Texture2D> m_prefabIcon;
};

TEST_F(LeagueRewardsTest, EachRowShowsItsQuantityAndTheIconOfItsKind)
{
    // The folders come from the game's own constants, so the icons are put under the paths in use
    // there and not under copies of them.
    const std::string items = objrt::ToUtf8(game::MorvaConstant::S().MORVA_ITEM_ICON_TEXTURE_DIRECTORY);
    const std::string rewards = objrt::ToUtf8(game::MorvaConstant::S().MORVA_REWARD_ICON_TEXTURE_DIRECTORY);
    Builtin(items + "gold");
    Builtin(items + "gem");
    // Shards differ from gold and gems in two ways: the icon lies in the reward folder, and its
    // name has "icon_" before the kind.
    Builtin(rewards + "icon_shard");
    struct Case
    {
        const char* kind;
        int32_t quantity;
        const char* count;
        const char* icon;
    };
    // Zero is still written out as "0x". The last two kinds have no icon installed and are
    // expected to keep the template's "prefab".
    const Case cases[] = {
        {"gold", 5, "5x", "gold"},          {"gem", 120, "120x", "gem"},   {"shard", 0, "0x", "icon_shard"},
        {"arena_coin", 30, "30x", "prefab"}, {"badge", 1, "1x", "prefab"},
    };
    auto list = objrt::New<UIPVPLeagueRewardListHandler::Rewards>();
    for (const Case& c : cases)
        list->Add(objrt::New<LeagueReward>(S(c.kind), c.quantity));
    // As many rows as rewards, so row i shows reward i and can be compared with cases[i] directly.
    Ref<UIPVPLeagueRewardListHandler> handler = MakeList(5);
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = list;
    handler->SetData(data);
    handler->InitList(list->get_Count(), game::ListType::Vertical, false);
    ASSERT_EQ(handler->get_createdItems()->get_Count(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Text(Row(handler, i)->m_rewardCount), cases[i].count) << cases[i].kind;
        EXPECT_EQ(TextureName(Row(handler, i)->m_rewardTexture), cases[i].icon) << cases[i].kind;
        // Compares the pointers: the row must hold the very object from the list, not an equal
        // copy.
        EXPECT_EQ(Row(handler, i)->m_leagueReward.Get(), list->get_Item(i).Get());
    }
    EXPECT_EQ(handler->get_LeagueRewardList().Get(), list.Get());
    EXPECT_FLOAT_EQ(handler->get_createdItems()->get_Item(0)->get_transform()->get_localPosition().y -
                        handler->get_createdItems()->get_Item(1)->get_transform()->get_localPosition().y,
                    44.0f);
}

TEST_F(LeagueRewardsTest, FewerRowsThanRewardsAreReusedForTheIndexTheyShow)
{
    auto list = objrt::New<UIPVPLeagueRewardListHandler::Rewards>();
    // The quantities run 10, 20, up to 60, so each count tells which index a row is showing.
    for (int32_t i = 0; i < 6; ++i)
        list->Add(objrt::New<LeagueReward>(S("arena_coin"), 10 * (i + 1)));
    // Three rows for six rewards, which leaves the last three without a row until one is reused.
    Ref<UIPVPLeagueRewardListHandler> handler = MakeList(3);
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = list;
    handler->SetData(data);
    handler->InitList(list->get_Count(), game::ListType::Vertical, false);
    ASSERT_EQ(handler->get_createdItems()->get_Count(), 3);
    EXPECT_EQ(Text(Row(handler, 2)->m_rewardCount), "30x");
    // Scrolled on: the first row now shows the fifth reward.
    Row(handler, 0)->UpdateItem(4);
    // Index 4 holds 10 * (4 + 1) = 50.
    EXPECT_EQ(Text(Row(handler, 0)->m_rewardCount), "50x");
    EXPECT_EQ(Row(handler, 0)->m_leagueReward.Get(), list->get_Item(4).Get());
    // Past the list, or with no data, the row stays as it was.
    Row(handler, 0)->UpdateItem(6);
    EXPECT_EQ(Text(Row(handler, 0)->m_rewardCount), "50x");
    vanta::test::LogCapture log;
    // This fixture leaves the log settings alone, so the test saves them, opens the log for the
    // one call that should write to it, and restores them straight after.
    const LogLevel level = ::D::S().s_logLevel;
    const bool enabled = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    ::D::S().s_logLevel = LogLevel::Info;
    // An array of length zero stands for missing data: there is no first slot to take a reward
    // list from.
    Row(handler, 1)->SetData(game::ListRecycling::Data::New(0));
    ::D::S().s_logLevel = level;
    ::D::S().s_enabled = enabled;
    EXPECT_EQ(Logged(log, "--ArenaRankingLeagueRewardItem is null"), 1);
    // Row 1 still shows its first reward, 10 * (1 + 1) = 20, so the refused data has not cleared
    // it.
    EXPECT_EQ(Text(Row(handler, 1)->m_rewardCount), "20x");
}
}
