// The summon popup: what a button press reports, the balance checks, and the
// free-summon timer's texts, tick and refresh through the scene.
#include "tests/summon/SummonTestSupport.h"

#include <ctime>

namespace summon_test
{
namespace
{
// What the summon event carried (plain values: the test's own memory is not scanned).
struct Summoned
{
    // 0 is expected for a single summon and 1 for a multiple one.
    int animation;
    bool free;
    uint32_t selected, next;
};
std::vector<Summoned> g_Summoned;
int g_Refreshes = 0;

// Each test starts with 15000 gold, 500 gems and empty records. Two delegates listen to the
// popup's static events and write into the file's globals, so SetUp clears those first: an entry
// left by an earlier test would end a wait for the next summon at once.
class PopupTest : public SummonFixture
{
protected:
    void SetUp() override
    {
        SummonFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        g_Summoned.clear();
        g_Refreshes = 0;
        // A null record is written as ID 0, so a summon sent without one shows up as a failed
        // comparison and not as a crash in the handler.
        auto id = [](const Ref<Gacha>& g) { return g ? g->get_ID() : 0u; };
        m_Listener = objrt::Handle<::UlviAction>(objrt::NewDelegate<::UlviAction>([id](Args args) {
            g_Summoned.push_back({objrt::Unbox<int32_t>((*args)[0]), objrt::Unbox<bool>((*args)[1]),
                                  id((*args)[2].As<Gacha>()), id((*args)[3].As<Gacha>())});
        }));
        m_Refresh = objrt::Handle<::UlviAction>(objrt::NewDelegate<::UlviAction>([](Args) { ++g_Refreshes; }));
        objrt::AddHandler(GachaSummonPopup::S().OnGachaSummonClickedEvent, m_Listener.Target());
        objrt::AddHandler(GachaSummonPopup::S().OnRefreshGachaTimerEvent, m_Refresh.Target());
        Player()->AddGold(15000 - Player()->GetGold());
        Player()->set_premium_currency(500);
    }
    void TearDown() override
    {
        m_Listener.Reset();
        m_Refresh.Reset();
        SummonFixture::TearDown();
    }
    // A gacha record with a free window relative to the clock.
    static Ref<Gacha> Free(int id, int kind, bool open, double startIn, double endIn)
    {
        Ref<Gacha> g = MakeGacha(id, kind, 1, 0, 0);
        g->ef = open;
        // startIn and endIn count seconds from g_Now, negative for the past: -60 and 3600 make a
        // window that began a minute ago and ends in an hour. A start of 0 is stored as 0 only for
        // a closed record; an open one gets g_Now itself.
        g->fsd = startIn == 0 && !open ? 0 : g_Now + startIn;
        // 0 stands for no end, so a window ending at this very moment cannot be passed as 0; the
        // timer test uses 0.0000001 for it.
        g->fed = endIn == 0 ? 0 : g_Now + endIn;
        return g;
    }
    Ref<GachaSummonPopup> Show(GachaType type, Ref<GachaToken> token)
    {
        Popups()->ShowGachaSelectPopup(type, token);
        Step();
        return OpenPopup();
    }
    Ref<GachaToken> Regular(Ref<Gacha> free)
    {
        // The token takes the single, the ten and the free record in this order, and the free one
        // may be null. The tests recognise a sent record by its ID: 17 is the single at 1000 gold,
        // 18 the ten at 9000.
        return objrt::New<GachaToken>(MakeGacha(17, 1, 1, 1000, 0), MakeGacha(18, 1, 10, 9000, 0), free);
    }
    Ref<GachaToken> Premium(Ref<Gacha> free)
    {
        // The premium prices are in gems and go in the last argument, 100 for record 11 and 900
        // for record 13; the gold argument before it stays 0.
        return objrt::New<GachaToken>(MakeGacha(11, 2, 1, 0, 100), MakeGacha(13, 2, 10, 0, 900), free);
    }
    // Expected captions are looked up by key and not spelled out, so rewording a text does not
    // break the tests.
    static std::string Loaded(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }

    objrt::Handle<::UlviAction> m_Listener;
    objrt::Handle<::UlviAction> m_Refresh;
};

TEST_F(PopupTest, AFreeSingleSendsTheFreeRecordWithTheSingleAsNextAndPaidButtonsTheirOwn)
{
    Ref<GachaSummonPopup> p = Show(GachaType::GachaTypeHonor, Regular(Free(19, 1, true, -60, 3600)));
    ASSERT_TRUE(Alive(p));
    EXPECT_TRUE(Shown(p->m_honorFreeButton));
    EXPECT_FALSE(Shown(p->m_honorSingleButton));
    p->OnSingleClicked(p->m_honorFreeButton);
    // 29 steps end just short of the half second between the press and the event; one that came at
    // once would already be in the list.
    Step(29);
    EXPECT_TRUE(g_Summoned.empty()) << "half a second first";
    ASSERT_TRUE(StepUntil([&] { return !g_Summoned.empty(); }));
    EXPECT_EQ(g_Summoned[0].animation, 0);
    EXPECT_TRUE(g_Summoned[0].free);
    EXPECT_EQ(g_Summoned[0].selected, 19u);
    EXPECT_EQ(g_Summoned[0].next, 17u);
    Step();
    EXPECT_TRUE(Stack().empty()) << "the popup closes";

    p = Show(GachaType::GachaTypePremium, Premium(nullptr));
    EXPECT_EQ(Text(p->m_premiumSingleCurrencyValue), "100 {G}");
    EXPECT_EQ(Text(p->m_premiumMultipleCurrencyValue), "900 {G}");
    EXPECT_EQ(Text(p->m_premiumMultipleSummonLabel), Loaded("SUMMON_PURCHASE_TEXT") + " 10");
    EXPECT_TRUE(Shown(p->m_premiumSummonButtonsRoot));
    EXPECT_FALSE(Shown(p->m_honorSummonButtonsRoot));
    p->OnSingleClicked(p->m_premiumSingleButton);
    // The first press is still recorded, so the second summon is awaited as size 2. With no free
    // record in the token, the selected and the next gacha are both the paid single, 11.
    ASSERT_TRUE(StepUntil([&] { return g_Summoned.size() == 2; }));
    EXPECT_EQ(g_Summoned[1].selected, 11u);
    EXPECT_EQ(g_Summoned[1].next, 11u);
    EXPECT_FALSE(g_Summoned[1].free);
    EXPECT_EQ(Player()->get_premium_currency(), 500) << "the popup charges nothing";
}

TEST_F(PopupTest, AShortBalanceShowsItsPopupAndSendsNothing)
{
    struct Case
    {
        const char* what;
        GachaType type;
        bool multiple;
        uint32_t gold;
        int gems;
        const char* popup;
    };
    // Each balance is one short of its price: 999 of 1000, 8999 of 9000, 899 of 900 and 99 of 100.
    // The other currency keeps its starting amount, and the popup's name tells a gold shortage
    // from a gem shortage.
    const Case cases[] = {
        {"gold for a single", GachaType::GachaTypeHonor, false, 999, 500, "General_InfoPopup"},
        {"gold for ten", GachaType::GachaTypeHonor, true, 8999, 500, "General_InfoPopup"},
        {"gems for ten", GachaType::GachaTypePremium, true, 15000, 899, "General_ConfirmPopup"},
        {"gems for one", GachaType::GachaTypePremium, false, 15000, 99, "General_ConfirmPopup"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Popups()->CloseAllPopups();
        Step();
        Player()->AddGold(15000 - Player()->GetGold());
        // The line above restores 15000 because the case before may have lowered it. The deduction
        // then leaves exactly c.gold, for example 15000 - 14001 = 999.
        Player()->DeductGold(15000 - c.gold);
        Player()->set_premium_currency(c.gems);
        Ref<GachaSummonPopup> p =
            Show(c.type, c.type == GachaType::GachaTypeHonor ? Regular(nullptr) : Premium(nullptr));
        // The multiple button is reached as the parent of its price label; that object also
        // carries the collider checked below.
        Ref<VE::GameObject> multi = (c.type == GachaType::GachaTypeHonor ? p->m_honorMultipleCurrencyValue
                                                                         : p->m_premiumMultipleCurrencyValue)
                                        ->get_transform()
                                        ->get_parent()
                                        ->get_gameObject();
        // The single press passes the honor button even in the premium case, where the gem popup
        // is still expected, so the balance check must not go by the object passed.
        if (c.multiple)
            p->OnMultipleClicked(multi);
        else
            p->OnSingleClicked(p->m_honorSingleButton);
        // 60 steps outlast the half-second delay of an accepted press, so an empty list means that
        // nothing was sent and not that it is still on its way.
        Step(60);
        EXPECT_TRUE(g_Summoned.empty());
        EXPECT_EQ(Top(), c.popup);
        EXPECT_EQ(Stack().front(), "GachaSelectPopup") << "the summon popup stays";
        EXPECT_TRUE(multi->GetComponent<VE::Collider>()->get_enabled()) << "still pressable";
    }
    // The exact balance passes, and an accepted multiple press disables its button.
    Popups()->CloseAllPopups();
    Step();
    Player()->set_premium_currency(900);
    Ref<GachaSummonPopup> p = Show(GachaType::GachaTypePremium, Premium(nullptr));
    Ref<VE::GameObject> multi = p->m_premiumMultipleCurrencyValue->get_transform()->get_parent()->get_gameObject();
    p->OnMultipleClicked(multi);
    EXPECT_FALSE(multi->GetComponent<VE::Collider>()->get_enabled());
    ASSERT_TRUE(StepUntil([&] { return !g_Summoned.empty(); }));
    EXPECT_EQ(g_Summoned[0].animation, 1);
    EXPECT_EQ(g_Summoned[0].selected, 13u);
    EXPECT_EQ(g_Summoned[0].next, 13u);
}

TEST_F(PopupTest, TheTimerShowsEveryHourDigitTicksAndAsksForARefreshWhenItRunsOut)
{
    struct Case
    {
        const char* what;
        Ref<Gacha> free;
        const char* caption;
        std::string value;
        bool freeButton;
    };
    // This is 90184 seconds. Hours are not folded into days, so the text has to read 25:03:04, and
    // the 100-hour case needs three digits.
    const double h25 = 25 * 3600 + 3 * 60 + 4;
    const Case cases[] = {
        {"ends in 25:03:04", Free(19, 1, true, -60, h25), "FREE_EXPIRES_IN_TEXT", "[FFFF00]25:03:04", true},
        {"ends in 100 hours", Free(19, 1, true, -60, 100 * 3600), "FREE_EXPIRES_IN_TEXT", "[FFFF00]100:00:00", true},
        {"ends now", Free(19, 1, true, -60, 0.0000001), "FREE_EXPIRES_IN_TEXT", "[FFFF00]00:00:00", true},
        {"opens in an hour", Free(19, 1, false, 3600, 7200), "FREE_IN_TEXT", "01:00:00", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Popups()->CloseAllPopups();
        Step();
        g_Refreshes = 0;
        Ref<GachaSummonPopup> p = Show(GachaType::GachaTypeHonor, Regular(c.free));
        EXPECT_EQ(Text(p->m_labelFreeTimer), Loaded(c.caption));
        EXPECT_EQ(Text(p->m_valueFreeTimer), c.value);
        EXPECT_TRUE(Shown(p->m_valueFreeTimer));
        EXPECT_FALSE(Shown(p->m_labelFreeSummonNow));
        EXPECT_EQ(Shown(p->m_honorFreeButton), c.freeButton);
        EXPECT_EQ(Shown(p->m_honorSingleButton), !c.freeButton);
        if (!c.freeButton)
        {
            // Priced plainly when the popup opens, grouped when the timer is recomputed.
            EXPECT_EQ(Text(p->m_honorSingleCurrencyValue), "1000 {C}");
            // The price text shows whether a recompute ran: it stays 1000 after focus is lost and
            // turns into 1,000 only when focus comes back.
            p->OnApplicationFocus(false);
            EXPECT_EQ(Text(p->m_honorSingleCurrencyValue), "1000 {C}") << "losing focus does nothing";
            p->OnApplicationFocus(true);
            EXPECT_EQ(Text(p->m_honorSingleCurrencyValue), "1,000 {C}");
        }
        EXPECT_EQ(g_Refreshes, 0);
    }
    // A tick of the last one counts down without the colour code.
    Ref<GachaSummonPopup> last = OpenPopup();
    EXPECT_TRUE(StepUntil([&] { return Text(last->m_valueFreeTimer) == "00:59:59"; }, 70))
        << Text(last->m_valueFreeTimer);

    // The window ending now: the first tick goes below zero and asks for a fresh list.
    Popups()->CloseAllPopups();
    Step();
    [[maybe_unused]] Ref<GachaSummonPopup> p = Show(GachaType::GachaTypeHonor, Regular(Free(19, 1, true, -60, 0.0000001)));
    // Half a second in, the first tick is not due yet. It must come within the next 90 steps, and
    // the 120 steps after it would show a second refresh if the tick kept running.
    Step(30);
    EXPECT_EQ(g_Refreshes, 0);
    ASSERT_TRUE(StepUntil([&] { return g_Refreshes == 1; }, 90));
    Step(120);
    EXPECT_EQ(g_Refreshes, 1) << "the tick is cancelled";
}

TEST_F(PopupTest, AnOpenWindowWithoutEndShowsFreeNowAndAPastWindowRefreshesAtOnce)
{
    Ref<GachaSummonPopup> p = Show(GachaType::GachaTypeHonor, Regular(Free(19, 1, true, -60, 0)));
    EXPECT_TRUE(Shown(p->m_labelFreeSummonNow));
    EXPECT_EQ(Text(p->m_labelFreeSummonNow), Loaded("FREE_NOW_TEXT"));
    EXPECT_FALSE(Shown(p->m_labelFreeTimer));
    EXPECT_FALSE(Shown(p->m_valueFreeTimer));
    EXPECT_TRUE(Shown(p->m_honorFreeButton));
    Step(120);
    EXPECT_EQ(g_Refreshes, 0) << "no tick";

    struct Case
    {
        const char* what;
        Ref<Gacha> free;
        bool singleShown;
    };
    // g_Refreshes is zeroed before Show, so the one refresh expected comes from opening the popup,
    // without a tick. The single button follows the record's open flag and not the clock: it stays
    // hidden for the window that is flagged open though it ended a minute ago.
    const Case cases[] = {
        {"ended while open", Free(19, 1, true, -7200, -60), false},
        {"closed, start passed", Free(19, 1, false, -60, 3600), true},
    };
    for (const Case& c : cases)
    {
        Popups()->CloseAllPopups();
        Step();
        g_Refreshes = 0;
        p = Show(GachaType::GachaTypeHonor, Regular(c.free));
        EXPECT_EQ(g_Refreshes, 1) << c.what;
        EXPECT_EQ(Shown(p->m_honorSingleButton), c.singleShown) << c.what;
    }
}

TEST_F(PopupTest, TheScenesRefreshGivesThePopupTheServersToken)
{
    // The server in-process keeps the wall clock; the device's follows it here.
    g_Now = static_cast<double>(std::time(nullptr));
    [[maybe_unused]] Ref<GachaScreenSceneHandler> h = OpenScene();
    ChooseRow(0);
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaSelectPopup"; })) << Top();
    Ref<GachaSummonPopup> p = OpenPopup();
    const size_t lists = Bodies("base/gacha/main/").size();
    // A token without its free record: the refresh brings the server's.
    p->m_selectedGachaToken = Regular(nullptr);
    Raise(GachaSummonPopup::S().OnRefreshGachaTimerEvent);
    ASSERT_TRUE(StepUntil([&] { return Bodies("base/gacha/main/").size() == lists + 1; }));
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(p->m_selectedGachaToken->get_getFreeGacha()); }));
    EXPECT_EQ(p->m_selectedGachaToken->get_getFreeGacha()->get_ID(), 19u);
    EXPECT_EQ(Text(p->m_labelFreeTimer), Loaded("FREE_IN_TEXT")) << "the regular free summon opens in an hour";
    // Wall time passes between the server's answer and this check, so 01:00:00 may already read
    // 00:59:59; only the hour part is compared.
    const std::string hours = Text(p->m_valueFreeTimer).substr(0, 3);
    EXPECT_TRUE(hours == "00:" || hours == "01:") << Text(p->m_valueFreeTimer);
    // A refresh answer without token changes nothing.
    Ref<GachaToken> kept = p->m_selectedGachaToken;
    p->OnGachaReponseFetched(ArgsOf({nullptr, objrt::Box(1)}));
    EXPECT_EQ(p->m_selectedGachaToken.Raw(), kept.Raw());
}
}
}
