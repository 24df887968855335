// The early-bird offer: the bundle list from the development server (event bundle 1
// ending a week after the account was made), its price and countdown, the expiry, the
// purchase results and the inbox button.
#include "game/data/player/GamePlayer.h"
#include "game/online/IAPService.h"
#include "game/screens/events/UIEarlyBirdPromoList.h"
#include "game/screens/home/EarlyBirdLayerHandler.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::EarlyBirdLayerHandler;

// The popup's countdown gives hours, minutes and seconds to the end, the hours whole (a
// week's offer shows 167:59:51, not the hours of the day), also in its last hour, where the
// home screen's tile gives minutes and seconds alone.
TEST(EarlyBirdCountdownTest, ShowsTheWholeHoursAndKeepsThemInTheLastHour)
{
    // One row holds a time left in seconds and the two texts made from it, so the popup and the
    // home tile are compared on the same input.
    struct Case
    {
        int64_t left;
        const char* popup;
        const char* tile;
    };
    // The offer's first seconds are 604,791 left: 167 hours take 601,200, and the 3,591 over are
    // 59 minutes and 51 seconds. The entries 3600 and 3599 are the border where the tile drops its
    // hours and the popup does not.
    const Case cases[] = {
        {2 * 3600 + 5 * 60 + 9, "[FFFF00]02:05:09", "[FFFF00]02:05:09"},
        {26 * 3600, "[FFFF00]26:00:00", "[FFFF00]26:00:00"},
        {7 * 24 * 3600 - 9, "[FFFF00]167:59:51", "[FFFF00]167:59:51"},
        {23 * 3600 + 59 * 60 + 59, "[FFFF00]23:59:59", "[FFFF00]23:59:59"},
        {3600, "[FFFF00]01:00:00", "[FFFF00]01:00:00"},
        {3599, "[FFFF00]00:59:59", "[FFFF00]59:59"},
        {59, "[FFFF00]00:00:59", "[FFFF00]00:59"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(objrt::ToUtf8(EarlyBirdLayerHandler::CountdownText(c.left)), c.popup) << c.left;
        EXPECT_EQ(objrt::ToUtf8(game::MainScreenSceneHandler::EarlyBirdText(static_cast<double>(c.left))), c.tile)
            << c.left;
    }
}

class EarlyBirdTest : public PopupsFixture
{
protected:
    // As the layer asks the server for its bundles when it opens, the server has to run before any
    // test makes one. The texts and popup prefabs are needed for the results it reports.
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
    }
    void TearDown() override
    {
        // The purchase events are static, so handlers of a layer still open at the end of a test
        // are dropped before the fixture is taken down.
        game::IAPService::S() = {};
        PopupsFixture::TearDown();
    }
    // The layer as its prefab carries it; `wired` false leaves its labels out.
    Ref<EarlyBirdLayerHandler> Layer(bool wired = true)
    {
        Ref<VE::GameObject> root = Make("EarlyBirdPopup");
        // The object is kept inactive while it is put together, so the layer does not start with
        // half its fields set. Activating it at the end starts it, and the missing-label check has
        // run by the time this returns.
        root->SetActive(false);
        Ref<EarlyBirdLayerHandler> layer = root->AddComponent<EarlyBirdLayerHandler>();
        layer->m_panel = Make("Offer", root);
        if (wired)
        {
            layer->m_root = root;
            layer->m_popupTitleLbl = Label(root, "Title");
            layer->m_expireInLbl = Label(root, "ExpireIn");
            layer->m_earlybirdPromo = Label(root, "Promo");
            layer->m_buyButtonLbl = Label(root, "Buy");
            layer->m_priceLbl = Label(root, "Price");
            layer->m_timeLbl = Label(root, "Time");
        }
        root->SetActive(true);
        return layer;
    }
    // Bundle 2 is listed first and has an end long past, so the offer must be found by its id 1
    // and not by its place. The pack is tied to it through `bid`, and the price goes in unquoted,
    // as a JSON number.
    static std::string Bundle(const char* price, int64_t end)
    {
        return std::string(R"({"event_bundle":[{"bundle_id":2,"end_date":1},{"bundle_id":1,"end_date":)") +
               std::to_string(end) + R"(}],"packs":[{"pid":"com.morva.bundle.earlybird","bid":1,"prt":3,"p":)" + price +
               "}]}";
    }
    // Gives the top popup's texts in the order title, description, button, or an empty list when
    // no popup is open. Callers that index the result rely on a popup being there.
    std::vector<std::string> TopInfo()
    {
        return Popups()->m_popupStack->get_Count() ? InfoTexts(Popups()->m_popupStack->Peek())
                                                   : std::vector<std::string>{};
    }
    // The arguments of a purchase result: success first, then the error text or null. The third
    // slot is left unset.
    static Ref<objrt::Array<Ref<System::Object>>> Result(bool success, const char* error)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = objrt::Box(objrt::Bool(success));
        (*args)[1] = error ? Ref<System::Object>(S(error)) : nullptr;
        return args;
    }
};

TEST_F(EarlyBirdTest, TheServersBundleOneEndsAWeekAfterTheAccountAndShowsItsPrice)
{
    vanta::test::LogCapture log;
    // Taken before the layer is made. The end counts from the account's creation, a little earlier
    // than this, so the check below allows 120 seconds around the 604,800 of a week.
    const int64_t before = game::GameUtility::GetCurrentServerTime();
    Ref<EarlyBirdLayerHandler> layer = Layer();
    EXPECT_FALSE(layer->m_panel->get_activeSelf()) << "hidden while the list loads";
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "EarlyBirdPopup shown") == 1; }));
    EXPECT_TRUE(layer->m_panel->get_activeSelf());
    EXPECT_EQ(Text(layer->m_priceLbl), "$4.99");
    EXPECT_EQ(Text(layer->m_popupTitleLbl), "Early bird offer");
    EXPECT_NEAR(static_cast<double>(layer->m_endDuration), static_cast<double>(before + 7 * 86400), 120.0);
    // Status 1 stands for an offer that is running; it becomes 2 once the offer has expired or
    // been bought. The end time is copied to the player as well.
    EXPECT_EQ(Player()->GetEarlyBirdPromoStatus(), 1);
    EXPECT_EQ(Player()->GetEarlyBirdDuration(), layer->m_endDuration);
    // The countdown label is written as frames pass, so one is stepped before it is read.
    Step();
    EXPECT_EQ(Text(layer->m_timeLbl).rfind("[FFFF00]", 0), 0u) << Text(layer->m_timeLbl);
    std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/shop/bundle/"), 1);
}

TEST_F(EarlyBirdTest, PricesCountdownAndExpiry)
{
    vanta::test::LogCapture log;
    Ref<EarlyBirdLayerHandler> layer = Layer();
    const int64_t now = game::GameUtility::GetCurrentServerTime();
    // The number is shown as it reads, without filling up to two decimals: 10 becomes $10 and 0.5
    // becomes $0.5.
    for (const auto& [price, shown] : {std::pair{"4.99", "$4.99"}, {"10", "$10"}, {"0.5", "$0.5"}})
    {
        // The answer is handed in directly, without the server. Calling it again on the same layer
        // replaces the price and the end, which the loop uses to try three prices on one layer.
        layer->BundleLoadCompleted(S(Bundle(price, now + 2 * 3600 + 5 * 60 + 9)));
        EXPECT_EQ(Text(layer->m_priceLbl), shown);
    }
    layer->StartTimerCountdown();
    // The server clock is the real one: a slow run (collections before every allocation on
    // a busy machine) may have crossed a second since the bundles were read.
    const std::string countdown = Text(layer->m_timeLbl);
    EXPECT_TRUE(countdown == "[FFFF00]02:05:09" || countdown == "[FFFF00]02:05:08") << countdown;
    // No bundle 1: the panel shows without price or countdown.
    Ref<EarlyBirdLayerHandler> bare = Layer();
    bare->BundleLoadCompleted(S(R"({"event_bundle":[{"bundle_id":2}],"packs":[]})"));
    EXPECT_EQ(Logged(log, "Early bundle is null"), 1);
    // -1 marks a layer with no end time. Such an offer neither counts down nor expires.
    EXPECT_EQ(bare->m_endDuration, -1);
    // Past the end in the same frame: expired and closed.
    layer->m_endDuration = static_cast<int32_t>(game::GameUtility::GetCurrentServerTime());
    // The root is held separately because the next step closes the offer, and the check after it
    // needs the object to ask whether it is still alive.
    Ref<VE::GameObject> root = layer->m_root;
    Step();
    EXPECT_FALSE(Alive(root));
    EXPECT_EQ(Player()->GetEarlyBirdPromoStatus(), 2);
    // Without its labels the layer does nothing.
    Ref<EarlyBirdLayerHandler> broken = Layer(false);
    EXPECT_EQ(Logged(log, "Component is not setup!"), 1);
    Step(5);
    // The unwired layer never took an end time, even after five frames in which a working one
    // could have loaded its bundles.
    EXPECT_EQ(broken->m_endDuration, -1);
}

// In its last minute the open offer still counts down in hours, minutes and seconds.
class EarlyBirdLastHourTest : public EarlyBirdTest
{
};

TEST_F(EarlyBirdLastHourTest, TheLastMinuteKeepsItsHours)
{
    Ref<EarlyBirdLayerHandler> layer = Layer();
    // 59 seconds is well inside the range where the home tile would show 00:59; the popup has to
    // show 00:00:59. One second less is accepted, as the real clock may tick between this line and
    // the read.
    layer->BundleLoadCompleted(S(Bundle("4.99", game::GameUtility::GetCurrentServerTime() + 59)));
    Step();
    const std::string countdown = Text(layer->m_timeLbl);
    EXPECT_TRUE(countdown == "[FFFF00]00:00:59" || countdown == "[FFFF00]00:00:58") << countdown;
}

TEST_F(EarlyBirdTest, PurchaseSuccessClosesThroughItsPopupFailureAndCancelKeepTheOffer)
{
    vanta::test::LogCapture log;
    Ref<EarlyBirdLayerHandler> layer = Layer();
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "EarlyBirdPopup shown") == 1; }));
    Ref<VE::GameObject> root = layer->m_root;
    // The event must have a listener before it is invoked, which also proves that the open layer
    // subscribed to it. A failed ASSERT leaves just the lambda.
    auto raise = [](const Ref<UlviAction>& event, const Ref<objrt::Array<Ref<System::Object>>>& args) {
        ASSERT_TRUE(event);
        event->Invoke(args);
    };
    // A cancelled purchase carries no arguments, so the handler has to accept null.
    raise(game::IAPService::S().OnPurchaseCancelled, nullptr);
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Error", "The purchase was cancelled.", "OK"}));
    // The failure's own text goes to the log, while the player sees a general message. The offer
    // stays open with status 1 and can be tried again.
    raise(game::IAPService::S().OnPurchaseDone, Result(false, "declined"));
    EXPECT_EQ(Logged(log, "IAP Purchase Error: declined"), 1);
    EXPECT_EQ(TopInfo()[1], "Purchase unsuccessful");
    EXPECT_TRUE(Alive(root));
    EXPECT_EQ(Player()->GetEarlyBirdPromoStatus(), 1);
    raise(game::IAPService::S().OnPurchaseDone, Result(true, nullptr));
    EXPECT_EQ(Player()->GetEarlyBirdPromoStatus(), 2);
    std::vector<std::string> info = TopInfo();
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "Thank you!");
    EXPECT_EQ(info[2], "Go to inbox");
    // Success marks the offer as used at once but leaves the layer open behind the thank-you
    // popup. Closing is tied to that popup's button, pressed below.
    EXPECT_TRUE(Alive(root));
    Ref<game::GeneralInfoPopupHandler> popup =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    popup->OnOkClicked();
    Step(2);
    EXPECT_FALSE(Alive(root));
    // An event without listeners is null. The layer was its one subscriber here, so null shows
    // that it removed its handler when it closed.
    EXPECT_EQ(game::IAPService::S().OnPurchaseDone, nullptr) << "the closed layer stopped listening";
}

TEST_F(EarlyBirdTest, TheInboxButtonWithAnEmptyInboxSaysSo)
{
    vanta::test::LogCapture log;
    Ref<EarlyBirdLayerHandler> layer = Layer();
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "EarlyBirdPopup shown") == 1; }));
    // The server answers once with both inbox lists empty, whatever the fresh account would have
    // had in them.
    ASSERT_TRUE(m_Server->SetFault("base/inbox/main/",
                                   R"({"times": 1, "call_data": {"broadcast_inbox": [], "player_inbox": []}})"));
    layer->OnInboxClicked();
    // An info popup has three texts, so the size tells that it is open and filled; before that
    // TopInfo gives an empty list.
    ASSERT_TRUE(StepUntil([&] { return TopInfo().size() == 3; }));
    EXPECT_EQ(TopInfo()[0], "Inbox");
    EXPECT_EQ(TopInfo()[1], "Your inbox is empty.");
    std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/inbox/main/"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "base/inbox/update/"), 0) << "nothing to apply";
}

// The offer lists what its bundle holds, gold first, one row each; a shard row keeps
// what it showed.
TEST_F(EarlyBirdTest, TheBundlesContentsFillTheListOneRowEach)
{
    Ref<EarlyBirdLayerHandler> layer = Layer();
    Ref<VE::GameObject> contents = Make("Contents", layer->m_panel);
    Ref<game::UIEarlyBirdPromoListHandler> list = contents->AddComponent<game::UIEarlyBirdPromoListHandler>();
    Ref<VE::GameObject> row = Make("Row", contents);
    Ref<game::UIEarlyBirdPromoItem> item = row->AddComponent<game::UIEarlyBirdPromoItem>();
    item->m_desc = Label(row, "Text");
    // The template's text is a marker. A row that is created but never given a text still reads
    // "before", which is how the shard row is recognised below.
    item->m_desc->set_text(S("before"));
    item->m_texture = Make("Icon", row)->AddComponent<game::UITexture>();
    row->SetActive(false);
    list->m_listItemTemplate = row;
    list->m_itemHeight = 22;
    list->m_itemGap = 2;
    list->m_displayItemCnt = 5;
    layer->m_earlyBirdPromoListHandler = list;
    // The item name comes from this table: id 4801 in the bundle becomes "Small Potion" in its
    // row.
    game::GameUtility::GetMetaManager()->PopulateTable(
        S("items_data"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {"4801": {"_id": 4801, "_nm": "Small Potion"}}})"))
            .As<UlviBase::Dict>());
    const int64_t now = game::GameUtility::GetCurrentServerTime();
    // The bundle holds 1,500 gold, three of item 4801 and five shards. The zero under `ac` adds no
    // entry, so the list has three and not four.
    layer->BundleLoadCompleted(S(R"({"event_bundle":[{"bundle_id":1,"end_date":)" + std::to_string(now + 3600) +
                                 R"(,"coins":{"g":1500,"ac":0},"items":[{"id":4801,"qty":3}],)"
                                 R"("soulshards":[{"id":3901,"qty":5}]}],"packs":[]})"));
    ASSERT_EQ(layer->m_promoItems->get_Count(), 3);
    // The first and last entries fix the order: gold, then items, then shards.
    EXPECT_EQ(layer->m_promoItems->get_Item(0)->get_ItemType(), game::Item_Type::Gold);
    EXPECT_EQ(layer->m_promoItems->get_Item(2)->get_ItemType(), game::Item_Type::SoulShard);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list->get_createdItems()->get_Count(); ++i)
        texts.push_back(Text(list->get_createdItems()->get_Item(i)->GetComponent<game::UIEarlyBirdPromoItem>()->m_desc));
    EXPECT_EQ(texts, (std::vector<std::string>{"1500 Coins", "3 Small Potion", "before"}));
    // An empty bundle leaves no row with data.
    layer->BundleLoadCompleted(S(R"({"event_bundle":[{"bundle_id":1,"end_date":1}],"packs":[]})"));
    // Created rows may outlive the bundle they were made for. The data is gone, and the rows still
    // in the list must be inactive, or old contents would show for an empty bundle.
    EXPECT_EQ(layer->m_promoItems->get_Count(), 0);
    for (int32_t i = 0; i < list->get_createdItems()->get_Count(); ++i)
        EXPECT_FALSE(list->get_createdItems()->get_Item(i)->get_activeSelf()) << i;
}

// The offer over a bundle answer that came and could not be read says it was refused; only
// one that got no answer says the server cannot be reached. The log line says which.
class EarlyBirdRefusedTest : public EarlyBirdTest
{
};

TEST_F(EarlyBirdRefusedTest, TheOfferSaysWhetherItsAnswerCameAndWasRefusedOrNeverCame)
{
    auto key = [](const char* k) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(k), nullptr)); };
    const struct
    {
        const char* name;
        const char* fault;
        const char* logged;
        bool refused;
    } cases[] = {
        {"too large", R"({"body": "bomb"})",
         "The early-bird offer answer came and is refused: it could not be read or was too large", true},
        {"no answer", R"({"http_status": 503})", "The early-bird offer request got no answer: ", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vanta::test::LogCapture log;
        // The fault is set before the layer is made, because making it sends the request.
        ASSERT_TRUE(m_Server->SetFault("base/shop/bundle/", c.fault));
        Ref<EarlyBirdLayerHandler> layer = Layer();
        auto lines = [&] {
            int n = 0;
            for (const auto& m : log.Messages())
                n += m.text.rfind(c.logged, 0) == 0;
            return n;
        };
        // Waits for the first matching line, then steps a few frames more before asking for
        // exactly one, so that a second report of the same failure would be caught.
        ASSERT_TRUE(StepUntil([&] { return lines() > 0; }));
        Step(3);
        EXPECT_EQ(lines(), 1);
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "General_InfoPopup");
        ASSERT_TRUE(Alive(top));
        const std::vector<std::string> info = InfoTexts(top);
        ASSERT_GE(info.size(), 2u);
        EXPECT_EQ(info[0], key(c.refused ? "POPUP_ERROR_TEXT" : "POPUP_CONNECTION_ERROR_TEXT"));
        EXPECT_EQ(info[1], key(c.refused ? "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"
                                         : "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
        // Each pass must start without the last one's popup and layer, as OnlyLayer looks for a
        // single info popup.
        Popups()->CloseAllPopups();
        VE::Object::Destroy(layer->get_gameObject());
        Step(3);
    }
}
}
