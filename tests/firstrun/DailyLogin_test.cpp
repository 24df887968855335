// The daily login layer: quantities shown short, the reward doubled from the day's VIP
// rank, a unit day adding one unit, and the claim at the development server: the
// first claim of the day advances the counters, a second one fails and keeps them;
// both raise the claim event.
#include "game/data/meta/GameConstant.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "objrt/box.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::DailyLoginLayerHandler;
using game::DailyLoginRewardType;

TEST(DailyLoginFormatTest, QuantitiesAreShownShortFromTenThousand)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0"}, {1500, "1,500"}, {9999, "9,999"}, {10000, "10K"}, {12500, "12K"}, {99999, "99K"},
        {100000, "100K"}, {250000, "250K"}, {9999999, "9,999K"}, {10000000, "10M"}, {12500000, "12M"},
        {100000000, "100M"}, {150000000, "150M"}, {4294967295u, "4,294M"},
    };
    for (const auto& [quantity, shown] : cases)
        EXPECT_EQ(objrt::ToUtf8(DailyLoginLayerHandler::DailyAmountFormat(quantity)), shown) << quantity;
}

class DailyLoginTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        Ref<VE::GameObject> confirm = Prefab("DailyLoginConfirmPopup");
        confirm->AddComponent<game::DailyLoginConfirmPopupHandler>();
    }
    void TearDown() override
    {
        DailyLoginLayerHandler::S() = {};
        PopupsFixture::TearDown();
    }
    static Ref<game::MDailyLoginReward> Reward(DailyLoginRewardType type, uint32_t id, int32_t quantity, int32_t vip)
    {
        Ref<game::MDailyLoginReward> record = objrt::New<game::MDailyLoginReward>();
        record->rt = static_cast<int32_t>(type);
        record->rai = id;
        record->rq = quantity;
        record->vb = vip;
        return record;
    }
    // A layer on its own object, its calendar the given record on day 5.
    Ref<DailyLoginLayerHandler> Layer(const Ref<game::MDailyLoginReward>& dayFive)
    {
        Ref<DailyLoginLayerHandler> layer = Make("DailyLogin")->AddComponent<DailyLoginLayerHandler>();
        layer->m_dailyLoginDict = objrt::New<DailyLoginLayerHandler::RewardMap>();
        layer->m_dailyLoginDict->set_Item(S("5"), dayFive);
        layer->m_daily_loginDay = 5;
        return layer;
    }
    void SetCounters(int32_t day, bool can)
    {
        Player()->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box(day));
        Player()->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_CAN), objrt::Box(objrt::Bool(can)));
    }
    int32_t Day() { return objrt::Unbox<int32_t>(Player()->GetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY))); }
    bool Can()
    {
        return objrt::Unbox<objrt::Bool>(Player()->GetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_CAN)));
    }
};

TEST_F(DailyLoginTest, TheVipRankDoublesTheQuantityAndAUnitDayAddsOneUnit)
{
    for (auto [rank, added] : {std::pair{3, 200}, {4, 200}, {2, 100}})
    {
        Player()->vip_rank = rank;
        int32_t before = Player()->premium_currency;
        Layer(Reward(DailyLoginRewardType::Diamonds, 0, 100, 3))->GetReward();
        EXPECT_EQ(Player()->premium_currency - before, added) << rank;
    }
    int32_t units = Player()->units ? Player()->units->get_Count() : 0;
    Layer(Reward(DailyLoginRewardType::Unit, 10011, 4, 0))->GetReward();
    EXPECT_EQ(Player()->units->get_Count(), units + 1);
}

TEST_F(DailyLoginTest, AClaimAdvancesTheDayOnceAndAFailedOneKeepsBothValues)
{
    vanta::test::LogCapture log;
    SetCounters(5, true);
    int claims = 0;
    DailyLoginLayerHandler::S().OnDailyLoginClaim =
        objrt::NewDelegate<UlviAction>([&claims](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++claims; });
    Ref<DailyLoginLayerHandler> layer = Layer(Reward(DailyLoginRewardType::Diamonds, 0, 50, 0));
    layer->m_dailyLoginDay = Make("DayLabel")->AddComponent<game::UILabel>();
    Ref<game::MDailyLoginReward> dayFive = layer->m_dailyLoginDict->get_Item(S("5"));
    layer->InitDailyLoginList();
    EXPECT_EQ(Logged(log, "DailyLoginPopup ready"), 1);
    EXPECT_EQ(layer->day, 5);
    EXPECT_TRUE(layer->m_canlogin);
    // The calendar comes from the master data; keep the test's day 5.
    layer->m_dailyLoginDict = objrt::New<DailyLoginLayerHandler::RewardMap>();
    layer->m_dailyLoginDict->set_Item(S("5"), dayFive);
    int32_t gems = Player()->premium_currency;
    layer->OnCollectButtonClicked(nullptr);
    ASSERT_TRUE(StepUntil([&] { return claims == 1; }));
    EXPECT_EQ(Day(), 6);
    EXPECT_FALSE(Can());
    EXPECT_EQ(Player()->premium_currency - gems, 50);
    // Rebuilt from the counters: the day claimed last, no claim open.
    EXPECT_EQ(layer->day, 5);
    EXPECT_FALSE(layer->m_canlogin);
    // A second claim the same day fails at the server: nothing changes, the event
    // still fires.
    SetCounters(6, true);
    layer->InitDailyLoginList();
    gems = Player()->premium_currency;
    layer->OnCollectButtonClicked(nullptr);
    ASSERT_TRUE(StepUntil([&] { return claims == 2; }));
    EXPECT_EQ(Day(), 6);
    EXPECT_TRUE(Can());
    EXPECT_EQ(Player()->premium_currency, gems);
    std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/daily_login/main_claim/"), 2);
}
}
