// The daily login layer: quantities shown short, the reward doubled from the day's VIP
// rank, a unit day adding one unit, and the claim at the development server: the
// first claim of the day advances the counters, a second one fails and keeps them;
// both raise the claim event.
#include "game/data/meta/GameConstant.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/base/Json.h"
#include "game/screens/home/DailyLoginCalendar.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "tests/popups/PopupsTestSupport.h"
#include "game/base/GameLoader.h"
#include "game/online/GameServerService.h"

#include <fstream>
#include <iterator>

namespace
{
using namespace popups_test;
using game::DailyLoginLayerHandler;
using game::DailyLoginRewardType;

// Amounts under 10,000 are written in full with a comma, from 10,000 in thousands and from
// 10,000,000 in millions. The division drops the remainder and does not round: 99,999 / 1,000
// gives 99K, and 12,500,000 / 1,000,000 gives 12M.
TEST(DailyLoginFormatTest, QuantitiesAreShownShortFromTenThousand)
{
    // The pairs sit on both sides of each change of unit: 9,999 and 10,000, then 9,999,999 and
    // 10,000,000. The shortened number keeps its comma (9,999K), and the last entry is the largest
    // value a uint32_t can hold.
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
    // The base fixture and the server come first, since the rest builds on them. A failed ASSERT
    // inside StartServer ends that helper alone, so HasFatalFailure is asked here before going on.
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        // The confirm popup's prefab carries just its handler, which is enough for a claim to open
        // it; its looks are not under test.
        Ref<VE::GameObject> confirm = Prefab("DailyLoginConfirmPopup");
        confirm->AddComponent<game::DailyLoginConfirmPopupHandler>();
    }
    void TearDown() override
    {
        // The claim event is static and outlives a test. Its delegates hold references to counters
        // local to a test body, so it is emptied before the next test could raise it into a dead
        // variable.
        DailyLoginLayerHandler::S() = {};
        PopupsFixture::TearDown();
    }
    // Builds one day's record by hand. `vb` is the VIP rank from which the quantity doubles; 0
    // means the day has no VIP bonus.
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
        // The calendar is keyed by the day number as text, so the key "5" and the number 5 on the
        // next line have to name the same day for GetReward to find the record.
        layer->m_dailyLoginDict->set_Item(S("5"), dayFive);
        layer->m_daily_loginDay = 5;
        return layer;
    }
    // The master table "daily_login_thirty_day": seven days, day 5 50 gems, day 7 a
    // shard day with a VIP bonus.
    void Table()
    {
        // The rows are keyed by day, "1" to "7", and that range is what the refusal test's log
        // line quotes. Day 6 holds 12,500 so that a cell has to use the short form, and day 3 is a
        // unit day, whose cell shows no quantity.
        const char* json = R"({"data":{)"
                           R"("1":{"_id":1,"rt":1,"rai":0,"rq":500,"vb":0},)"
                           R"("2":{"_id":2,"rt":3,"rai":4801,"rq":2,"vb":0},)"
                           R"("3":{"_id":3,"rt":6,"rai":1001,"rq":3,"vb":0},)"
                           R"("4":{"_id":4,"rt":8,"rai":0,"rq":10,"vb":0},)"
                           R"("5":{"_id":5,"rt":5,"rai":0,"rq":50,"vb":0},)"
                           R"("6":{"_id":6,"rt":1,"rai":0,"rq":12500,"vb":0},)"
                           R"("7":{"_id":7,"rt":41,"rai":1002,"rq":20,"vb":3}},"key":"1"})";
        game::GameUtility::GetMetaManager()->PopulateTable(
            S("daily_login_thirty_day"), UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // The layer as a prefab would carry it: a calendar of one cell template, the day
    // label and the collect button.
    Ref<DailyLoginLayerHandler> Popup()
    {
        // Table and SetCounters are called before this, as the layer reads both while it gets
        // ready. No frame runs in here: the caller steps until "DailyLoginPopup ready" is logged
        // before it looks at any cell.
        Ref<VE::GameObject> root = Make("DailyLoginPopup");
        Ref<VE::GameObject> list = Make("Calendar", root);
        Ref<VE::GameObject> cell = Make("Cell", list);
        Ref<game::DailyLoginItemHandler> item = cell->AddComponent<game::DailyLoginItemHandler>();
        item->m_titleLabel = Make("Title", cell)->AddComponent<game::UILabel>();
        item->m_qtyLabel = Make("Qty", cell)->AddComponent<game::UILabel>();
        item->m_darkOverlay = Make("Dark", cell);
        item->m_tickIconObject = Make("Tick", cell);
        item->m_claimHightlight = Make("Glow", cell);
        item->m_vipBonusObject = Make("Vip", cell);
        // The template's VIP badge starts hidden, so a visible badge on a created cell was
        // switched on for that day's record.
        item->m_vipBonusObject->SetActive(false);
        item->m_vipBonusLabel = Make("VipLabel", item->m_vipBonusObject)->AddComponent<game::UILabel>();
        // A tap on a cell is sent by name to the root object, where the layer is added further
        // down. The component is part of the template, so each created cell has its own to enable
        // or disable.
        Ref<game::UIButtonMessage> message = cell->AddComponent<game::UIButtonMessage>();
        message->target = root;
        message->functionName = S("OnCollectButtonClicked");
        Ref<game::DailyLoginListHandler> calendar = list->AddComponent<game::DailyLoginListHandler>();
        calendar->m_listItemTemplate = cell;
        calendar->m_menuItemPerRow = 6;
        calendar->m_menuWidthGap = 70;
        calendar->m_menuHeightGap = 60;
        // The layer is added last, when the calendar it points to is complete, and its fields are
        // filled before the first frame is stepped.
        Ref<DailyLoginLayerHandler> layer = root->AddComponent<DailyLoginLayerHandler>();
        layer->m_dailyHandler = calendar;
        layer->m_dailyLoginDay = Make("DayLabel", root)->AddComponent<game::UILabel>();
        layer->m_dailyLoginDescription = Make("Today", root)->AddComponent<game::UILabel>();
        layer->m_collectButton = Make("Collect", root);
        layer->m_collectButton->AddComponent<VE::BoxCollider>();
        Make("Sprite", layer->m_collectButton)->AddComponent<game::UISprite>();
        return layer;
    }
    // Finds a day's cell by its object's name, which counts from zero: day 5 is the object named
    // "4". Gives null when the list has not been created or has no such cell.
    static Ref<game::DailyLoginItemHandler> Cell(const Ref<DailyLoginLayerHandler>& layer, int dayNumber)
    {
        Ref<ListItems> items = layer->m_dailyHandler->get_createdItems();
        for (int i = 0; items && i < items->get_Count(); ++i)
            if (Ref<game::DailyLoginItemHandler> cell = items->get_Item(i)->GetComponent<game::DailyLoginItemHandler>();
                cell && objrt::ToUtf8(cell->get_gameObject()->get_name()) == std::to_string(dayNumber - 1))
                return cell;
        return nullptr;
    }
    using ListItems = game::ListRecycling::Items;
    // Writes the local player alone; the server keeps its own record of claims. A test can
    // therefore open a claim here that the server goes on to refuse.
    void SetCounters(int32_t day, bool can)
    {
        Player()->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box(day));
        Player()->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_CAN), objrt::Box(objrt::Bool(can)));
    }
    // Day and Can unbox with the same types SetCounters boxes, int32_t and objrt::Bool. They read
    // the stored counters, which may differ from the day the layer shows.
    int32_t Day() { return objrt::Unbox<int32_t>(Player()->GetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY))); }
    bool Can()
    {
        return objrt::Unbox<objrt::Bool>(Player()->GetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_CAN)));
    }
    // Looks at the object's own flag, not at its parents', and counts a missing object as
    // inactive.
    static bool Active(const Ref<VE::GameObject>& go) { return go && go->get_activeSelf(); }
    // A missing label and a label without text both read as "", so a comparison needs no null
    // check of its own.
    static std::string Text(const Ref<game::UILabel>& label)
    {
        return label && label->get_text() ? objrt::ToUtf8(label->get_text()) : "";
    }
};

TEST_F(DailyLoginTest, TheVipRankDoublesTheQuantityAndAUnitDayAddsOneUnit)
{
    // The day's bonus rank is 3. Ranks 3 and 4 turn 100 diamonds into 200, so the rank itself
    // counts as reached; rank 2 gets the plain 100.
    for (auto [rank, added] : {std::pair{3, 200}, {4, 200}, {2, 100}})
    {
        Player()->vip_rank = rank;
        int32_t before = Player()->premium_currency;
        Layer(Reward(DailyLoginRewardType::Diamonds, 0, 100, 3))->GetReward();
        EXPECT_EQ(Player()->premium_currency - before, added) << rank;
    }
    // The player's unit list may not exist before the first unit is given, so null counts as zero
    // here.
    int32_t units = Player()->units ? Player()->units->get_Count() : 0;
    // The quantity is 4, yet the count below rises by one: for a unit day the quantity is not a
    // number of copies.
    Layer(Reward(DailyLoginRewardType::Unit, 10011, 4, 0))->GetReward();
    EXPECT_EQ(Player()->units->get_Count(), units + 1);
}

TEST_F(DailyLoginTest, DayFiveOpenShowsFourClaimedDaysAndOnlyDayFiveTappable)
{
    vanta::test::LogCapture log;
    Table();
    SetCounters(5, true);
    Ref<DailyLoginLayerHandler> layer = Popup();
    // The cells are built over several frames, and the log line marks the end of that work.
    // Reading them earlier could find no cells at all.
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 1; }));
    EXPECT_EQ(layer->day, 5);
    EXPECT_NE(Text(layer->m_dailyLoginDay).find(" 5"), std::string::npos) << Text(layer->m_dailyLoginDay);
    // Day 5 is the row with `rt` 5 and `rq` 50, so the text is the quantity and then the reward's
    // name on a second line.
    EXPECT_EQ(Text(layer->m_dailyLoginDescription), "x50\nGem");
    EXPECT_TRUE(layer->m_collectButton->GetComponent<VE::BoxCollider>()->get_enabled());
    // Days 1 to 4 are dark and ticked, day 5 glows and takes a tap, and days 6 and 7 have none of
    // these. Comparing with d < 5 and d == 5 checks all three states in one loop.
    for (int d = 1; d <= 7; ++d)
    {
        Ref<game::DailyLoginItemHandler> cell = Cell(layer, d);
        ASSERT_TRUE(cell) << d;
        EXPECT_EQ(Active(cell->m_darkOverlay), d < 5) << d;
        EXPECT_EQ(Active(cell->m_tickIconObject), d < 5) << d;
        EXPECT_EQ(Active(cell->m_claimHightlight), d == 5) << d;
        EXPECT_EQ(cell->GetComponent<game::UIButtonMessage>()->get_enabled(), d == 5) << d;
        EXPECT_EQ(Text(cell->m_titleLabel), "Day " + std::to_string(d));
    }
    EXPECT_EQ(Text(Cell(layer, 3)->m_qtyLabel), "") << "a unit day shows no quantity";
    EXPECT_EQ(Text(Cell(layer, 6)->m_qtyLabel), "12K");
    // A shard day's quantity is followed by the text {S}; the label is compared as stored, before
    // any drawing.
    EXPECT_EQ(Text(Cell(layer, 7)->m_qtyLabel), "20{S}");
    EXPECT_TRUE(Active(Cell(layer, 7)->m_vipBonusObject));
    // The badge is made from the row's `vb` of 3. Day 6 has `vb` 0, so its badge stays as hidden
    // as the template's.
    EXPECT_EQ(Text(Cell(layer, 7)->m_vipBonusLabel), "VIP3x2");
    EXPECT_FALSE(Active(Cell(layer, 6)->m_vipBonusObject));
}

TEST_F(DailyLoginTest, AClaimAdvancesTheDayOnceAndAFailedOneKeepsBothValues)
{
    vanta::test::LogCapture log;
    Table();
    SetCounters(5, true);
    int claims = 0;
    // The delegate ignores its arguments and counts the calls. It is set before the claim, as the
    // waits below rest on this count alone.
    DailyLoginLayerHandler::S().OnDailyLoginClaim =
        objrt::NewDelegate<UlviAction>([&claims](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++claims; });
    Ref<DailyLoginLayerHandler> layer = Popup();
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 1; }));
    EXPECT_TRUE(layer->m_canlogin);
    int32_t gems = Player()->premium_currency;
    // The highlighted cell sends the claim with itself (past the button's
    // double-tap guard).
    Step(40);
    Cell(layer, 5)->GetComponent<game::UIButtonMessage>()->OnClick();
    ASSERT_TRUE(StepUntil([&] { return claims == 1; }));
    // The accepted claim moves the stored day from 5 to 6 and closes the claim, while the reward
    // paid is still day 5's 50 gems, undoubled because its `vb` is 0.
    EXPECT_EQ(Day(), 6);
    EXPECT_FALSE(Can());
    EXPECT_EQ(Player()->premium_currency - gems, 50);
    // The layer builds itself again after the claim and logs the same line a second time, so the
    // wait is for a count of 2.
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 2; }));
    // Rebuilt from the counters: the day claimed last, no claim open, nothing tappable.
    EXPECT_EQ(layer->day, 5);
    EXPECT_FALSE(layer->m_canlogin);
    EXPECT_FALSE(layer->m_collectButton->GetComponent<VE::BoxCollider>()->get_enabled());
    for (int d = 1; d <= 7; ++d)
    {
        // With the stored day at 6 and no claim open, the layer shows day 5 as the last one taken.
        // The dark cells now include it: d <= 5, where the open claim had d < 5.
        EXPECT_EQ(Active(Cell(layer, d)->m_darkOverlay), d <= 5) << d;
        EXPECT_FALSE(Cell(layer, d)->GetComponent<game::UIButtonMessage>()->get_enabled()) << d;
    }
    // A second claim the same day fails at the server: nothing changes, the event
    // still fires.
    SetCounters(6, true);
    gems = Player()->premium_currency;
    // The handler is called directly because the Collect button's collider is off after the first
    // claim. It has to cope with a null sender, since no cell sent this one.
    layer->OnCollectButtonClicked(nullptr);
    ASSERT_TRUE(StepUntil([&] { return claims == 2; }));
    EXPECT_EQ(Day(), 6);
    EXPECT_TRUE(Can());
    EXPECT_EQ(Player()->premium_currency, gems);
    std::vector<std::string> paths = Paths();
    // Two requests went out, so the second claim was turned down by the server and not held back
    // on the device.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/daily_login/main_claim/"), 2);
}

// The empty subclass reuses the fixture and gives the test a suite name of its own.
class DailyLoginDayRefusedTest : public DailyLoginTest
{
};

// A day the reward table has no reward for is refused with one line: no day is drawn, the
// Collect button stays off and a tap on it sends no claim and opens no popup.
TEST_F(DailyLoginDayRefusedTest, ADayOutsideTheTableIsRefusedWithNothingToCollect)
{
    Table();
    // 0 and 8 are the nearest days on either side of the table's 1 to 7; the other two are far
    // outside it, one of them negative.
    for (int32_t day : {1000000000, -5, 0, 8})
    {
        SCOPED_TRACE(day);
        vanta::test::LogCapture log;
        SetCounters(day, true);
        // The server's list of paths grows over the whole test. Remembering its length lets each
        // pass count just the claims sent after this point.
        const size_t sent = Paths().size();
        Ref<DailyLoginLayerHandler> layer = Popup();
        // The layer reports ready for a refused day as well, so the wait is the same as for a good
        // one.
        ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 1; }));
        EXPECT_EQ(Logged(log, "The daily login day " + std::to_string(day) +
                                  " is refused: the reward table has days 1 to 7; nothing can be collected"),
                  1);
        EXPECT_EQ(Text(layer->m_dailyLoginDay), "");
        EXPECT_FALSE(layer->m_canlogin);
        EXPECT_FALSE(layer->m_collectButton->GetComponent<VE::BoxCollider>()->get_enabled());
        const int32_t popups = Popups()->m_popupStack->get_Count();
        layer->OnCollectButtonClicked(nullptr);
        // A claim or popup would need frames to appear. Stepping 30 of them gives the two checks
        // for nothing a real chance to fail.
        Step(30);
        std::vector<std::string> paths = Paths();
        EXPECT_EQ(std::count(paths.begin() + static_cast<std::ptrdiff_t>(sent), paths.end(),
                             "base/daily_login/main_claim/"),
                  0);
        EXPECT_EQ(Popups()->m_popupStack->get_Count(), popups) << "no Collect popup";
        // The refusal leaves the stored day as it was; it is not pulled back into the range 1 to
        // 7.
        EXPECT_EQ(Day(), day);
        Popups()->CloseAllPopups();
        VE::Object::Destroy(layer->get_gameObject());
        Step(3);
    }
}

// A claim whose answer came and could not be read says it was refused; only one that got no
// answer says the server cannot be reached. The log line says which; the day stays.
class DailyLoginClaimRefusedTest : public DailyLoginTest
{
};

TEST_F(DailyLoginClaimRefusedTest, AFailedClaimSaysWhetherItsAnswerCameAndWasRefusedOrNeverCame)
{
    Table();
    // Looks up the expected text by its key, so the test compares which message was chosen and
    // does not depend on its wording.
    auto key = [](const char* k) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(k), nullptr)); };
    // `logged` is the start of the expected line. The "no answer" entry ends in a colon and a
    // space because the reason that follows is left open.
    const struct
    {
        const char* name;
        const char* fault;
        const char* logged;
        bool refused;
    } cases[] = {
        {"too large", R"({"body": "bomb"})",
         "The daily login's claim answer came and is refused: it could not be read or was too large", true},
        {"not readable", R"({"body": "not-zlib"})",
         "The daily login's claim answer came and is refused: it could not be read or was too large", true},
        {"no answer", R"({"http_status": 503})", "The daily login's claim request got no answer: ", false},
    };
    // The counter lives outside the loop because one delegate serves all passes; each pass
    // compares it with the value it had before its own claim.
    int claims = 0;
    DailyLoginLayerHandler::S().OnDailyLoginClaim =
        objrt::NewDelegate<UlviAction>([&claims](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++claims; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vanta::test::LogCapture log;
        SetCounters(5, true);
        ASSERT_TRUE(m_Server->SetFault("base/daily_login/main_claim/", c.fault));
        Ref<DailyLoginLayerHandler> layer = Popup();
        ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 1; }));
        const int before = claims;
        const int32_t gems = Player()->premium_currency;
        layer->OnCollectButtonClicked(nullptr);
        // The claim event is raised for failed claims too, which makes it a usable end mark in all
        // three cases.
        ASSERT_TRUE(StepUntil([&] { return claims == before + 1; }));
        Step(3);
        int lines = 0;
        // rfind with position 0 can match at the start of the message alone, so this counts the
        // lines that begin with the expected text.
        for (const auto& m : log.Messages())
            lines += m.text.rfind(c.logged, 0) == 0;
        EXPECT_EQ(lines, 1);
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "General_InfoPopup");
        ASSERT_TRUE(Alive(top));
        const std::vector<std::string> info = InfoTexts(top);
        ASSERT_GE(info.size(), 2u);
        EXPECT_EQ(info[0], key(c.refused ? "POPUP_ERROR_TEXT" : "POPUP_CONNECTION_ERROR_TEXT"));
        EXPECT_EQ(info[1], key(c.refused ? "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"
                                         : "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
        // Refused or unanswered, the claim changes nothing in memory: the day, the open claim and
        // the gems are those from before the tap.
        EXPECT_EQ(Day(), 5);
        EXPECT_TRUE(Can());
        EXPECT_EQ(Player()->premium_currency, gems);
        // The popup and the layer are removed and a few frames stepped, so that the next pass
        // finds its own info popup and not this one's.
        Popups()->CloseAllPopups();
        VE::Object::Destroy(layer->get_gameObject());
        Step(3);
    }
}

// A claim the server records whose answer is refused (unreadable, or a bomb) gives no reward
// then; the claim kept on the device is settled at the next start's check, which finds the
// claim recorded: the day's 500 gold once, and never again on later checks. A claim that
// never reached the server is dropped at the check and stays open.
class DailyLoginLostAnswerTest : public DailyLoginTest
{
protected:
    // Both lines name day 1, the day the server gives the fresh account in ClaimWithFault.
    static constexpr const char* kGiven =
        "The daily login's claim of day 1 was recorded by the server, its answer not read: its reward is given now";
    static constexpr const char* kDropped =
        "The daily login's claim of day 1 was not recorded by the server: it can be claimed again";

    // The boot's daily-login check, to its answer's end.
    void Check()
    {
        // The flag is cleared first. Left set from an earlier check, it would end the wait below
        // at once, before this check's answer had come.
        Player()->SetOtherData(S("HAS_LOGIN_DATA"), objrt::Box(false));
        Ref<game::GameServerService> server = UlviBase::Service::Get<game::GameServerService>();
        server->StartCoroutine(server->CheckDailyLogin());
        ASSERT_TRUE(StepUntil([&] { return Player()->HasLoginData(); }));
    }
    // The next start: the player read back from the state file on the device, then the
    // boot's daily-login check.
    void Restart()
    {
        // Reads the file the game itself wrote, not the player in memory, so a claim that was
        // never saved cannot pass as kept.
        std::ifstream in(objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << "the claim was kept on the device before it was sent";
        Ref<UlviBase::Dict> state =
            UlviBase::Json::Deserialize(UlviBase::GameStateManager::DecodeState(bytes)).As<UlviBase::Dict>();
        // An ASSERT in a helper returns from that helper alone. The tests therefore ask
        // HasFatalFailure after each call to Restart or ClaimWithFault.
        ASSERT_TRUE(state);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->FromDict(objrt::New<UlviBase::DictionaryExtended>(state));
        // The fixture's handle is moved to the player just read, and the state manager is given
        // the same one, so the check that follows works on the loaded state.
        m_KeepPlayer = objrt::Handle<UlviBase::Player>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        Check();
    }
    // Day 1's claim (500 gold) sent with the claim's answer faulted; the layer gone again.
    void ClaimWithFault(vanta::test::LogCapture& log, const char* fault)
    {
        Table();
        // The counters come from the server's own check here, not from SetCounters, so the day
        // claimed is one the server agrees is open.
        Check();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Day(), 1);
        ASSERT_TRUE(Can());
        // Adding the difference brings the gold to exactly 50,000 whatever the account began with,
        // so the later 50,500 can only mean one reward of 500.
        Player()->AddGold(50000 - Player()->GetGold());
        ASSERT_TRUE(m_Server->SetFault("base/daily_login/main_claim/", fault));
        int claims = 0;
        DailyLoginLayerHandler::S().OnDailyLoginClaim = objrt::NewDelegate<UlviAction>(
            [&claims](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++claims; });
        Ref<DailyLoginLayerHandler> layer = Popup();
        ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 1; }));
        layer->OnCollectButtonClicked(nullptr);
        ASSERT_TRUE(StepUntil([&] { return claims == 1; }));
        EXPECT_EQ(Player()->GetGold(), 50000u) << "no reward from an answer not read";
        // The claim's day stays noted as unsettled after the bad answer; -1 is the value when no
        // claim is waiting.
        EXPECT_EQ(game::GameServerService::UnsettledClaim(), 1);
        m_Server->ClearFaults();
        Popups()->CloseAllPopups();
        VE::Object::Destroy(layer->get_gameObject());
        Step(3);
        // The delegate refers to this function's local counter, so it has to go before the
        // function returns and not just at TearDown.
        DailyLoginLayerHandler::S() = {};
    }
    void RecordedClaimRefused(const char* fault)
    {
        // One capture spans the claim and both restarts, so a count of 1 at the end means the
        // reward line was not logged again.
        vanta::test::LogCapture log;
        ClaimWithFault(log, fault);
        ASSERT_FALSE(HasFatalFailure());
        Restart();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Logged(log, kGiven), 1);
        EXPECT_EQ(Player()->GetGold(), 50500u) << "the day's 500 gold";
        EXPECT_FALSE(Can());
        EXPECT_EQ(game::GameServerService::UnsettledClaim(), -1);
        // Later starts give nothing more.
        Player()->set_IsDirty(true);
        // Saves the settled state to the device, so the second Restart loads 50,500 gold and no
        // waiting claim.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->PersistData();
        Restart();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Player()->GetGold(), 50500u);
        EXPECT_EQ(Logged(log, kGiven), 1);
        EXPECT_EQ(Logged(log, kDropped), 0);
    }
};

TEST_F(DailyLoginLostAnswerTest, ARecordedClaimWhoseAnswerCannotBeReadGivesTheRewardOnceAtTheNextStart)
{
    RecordedClaimRefused(R"({"body": "not-zlib"})");
}

TEST_F(DailyLoginLostAnswerTest, ARecordedClaimWhoseAnswerIsABombGivesTheRewardOnceAtTheNextStart)
{
    RecordedClaimRefused(R"({"body": "bomb"})");
}

TEST_F(DailyLoginLostAnswerTest, AClaimThatNeverReachedTheServerIsDroppedAndStaysOpen)
{
    vanta::test::LogCapture log;
    // With status 503 the claim is not recorded at the server, which is the opposite outcome to
    // the unreadable answers above although the device is left with the same waiting claim.
    ClaimWithFault(log, R"({"http_status": 503})");
    ASSERT_FALSE(HasFatalFailure());
    Restart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Logged(log, kDropped), 1);
    EXPECT_EQ(Logged(log, kGiven), 0);
    EXPECT_EQ(Player()->GetGold(), 50000u);
    // Dropping the waiting claim costs the player nothing: the day can still be claimed, and the
    // gold is still 50,000.
    EXPECT_TRUE(Can());
    EXPECT_EQ(game::GameServerService::UnsettledClaim(), -1);
}

// The server's refusal of a second claim the same day (status 301) reads as such, not as a
// lost connection.
TEST_F(DailyLoginLostAnswerTest, AClaimRefusedAsClaimedTodaySaysSo)
{
    vanta::test::LogCapture log;
    ClaimWithFault(log, R"({"status_no": 301})");
    ASSERT_FALSE(HasFatalFailure());
    // ClaimWithFault closes the popups: the claim again, to read the popup it leaves.
    ASSERT_TRUE(m_Server->SetFault("base/daily_login/main_claim/", R"({"status_no": 301})"));
    int claims = 0;
    DailyLoginLayerHandler::S().OnDailyLoginClaim =
        objrt::NewDelegate<UlviAction>([&claims](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++claims; });
    Ref<DailyLoginLayerHandler> layer = Popup();
    // ClaimWithFault's popup already logged this line once into the same capture, so the second
    // popup's is number 2.
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "DailyLoginPopup ready") == 2; }));
    layer->OnCollectButtonClicked(nullptr);
    ASSERT_TRUE(StepUntil([&] { return claims == 1; }));
    Step(3);
    PopupService::GameObjectRef top = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(Alive(top));
    const std::vector<std::string> info = InfoTexts(top);
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "Already claimed");
    EXPECT_EQ(info[1], "Today's reward has been claimed already. Come back tomorrow.");
    m_Server->ClearFaults();
}
}
