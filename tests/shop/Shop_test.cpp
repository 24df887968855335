// The gem shop on the game bundle's prefabs, against the development server with
// accounts on 127.0.0.1 and the store stand-in: the listing filtered by the store and
// shown by priority, the cards, the purchase-age rule and the date of birth, a
// purchase credited once and shown, and the VIP pages.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "game/base/server/ServerService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/online/IAPService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/plugins/UtilityBinding.h"
#include "game/screens/popups/ShopNewConfirmPopup.h"
#include "game/screens/shop/JapanTransactionChildProtectionPopupHandler.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/shop/VipBenefit.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "tests/support/ScreenLayoutCheck.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UISprite.h"
#include "plat/profile.h"
#include "plat/store.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
#include <sstream>

namespace
{
using namespace popups_test;
using game::MShopPackInfo;
using game::ShopIAPItemHandler;
using game::ShopLayerNewHandler;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// A null text becomes an empty one, so a missing string shows up as a failed comparison and not as
// a crash.
std::string Utf8(const Ref<String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string();
}

// A file that cannot be opened gives an empty text without an error, so a missing file shows only
// in what the caller then makes of the content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The counter is static and keeps its value from test to test. The set-up puts it back to 0 before
// it adds the handler that raises it.
int& Successes()
{
    static int s_Count = 0;
    return s_Count;
}

// Each test gets a restarted server, a logged-in account and a store filled from a configuration.
// The tests then change one of these, such as the locale, the store's answer or the installed
// tables, and TearDown puts the shared parts back.
class ShopTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        // Saved before a test can change the country, and given back in TearDown.
        m_OldProfile = plat::CurrentProfile();
        // The server again, with accounts and the store stand-in's ledger.
        m_Server->Stop();
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = VANTA_DEVSERVER_SEEDS;
        options.accounts = true;
        options.storeLedger = plat::StoreFake::LedgerPath();
        // The assignment builds the new server first and destroys the old one afterwards. The old
        // one is therefore stopped above, so that two running servers do not share the state
        // directory.
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        // The port is known only once the server has started and need not be the earlier one, so
        // both base addresses are written again before the login sends its first request.
        std::string base = "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/";
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(base));
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(base);
        LogIn();
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
        UseBundlePrefabs({Key("ShopUiPopupNew"), Key("ShopNewConfirmPopup"), Key("VipBenefitLayer"),
                          Key("Japan_TransactionChildProtectionPopup")});
        // Only the two tables the shop tests rely on. Some tests install just one of them later to
        // see what the code does without the other.
        game_test::InstallMasterData({"vip_info", "iap_age_limit"}, VANTA_DEVSERVER_SEEDS "/masterdata");
        InstallStore(ReadFile(VANTA_SHOP_STORE_CONFIG));
        // Store answers travel as native messages. These two hooks carry them to the scripts, and
        // the AppstoreManager made below is the object they are addressed to, so all three have to
        // be in place before a purchase.
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        game::AppstoreManager::MakeAlive();
        // The result is dropped: the call is made for its effect, so that the purchase service is
        // there before the shop asks for it.
        UlviBase::Service::Get<game::IAPService>();
        Successes() = 0;
        objrt::AddHandler(ShopLayerNewHandler::S().OnInAppPurchaseSuccess,
                          objrt::NewDelegate<UlviAction>([](Args) { ++Successes(); }));
    }
    void TearDown() override
    {
        // Null drops every handler on the shared event at once, including one that a test added
        // and did not remove.
        ShopLayerNewHandler::S().OnInAppPurchaseSuccess = nullptr;
        plat::SetCurrentProfile(m_OldProfile);
        plat::MainQueue::Get().Clear();
        // An empty configuration replaces the test's products, and the native message hooks return
        // to their defaults, so neither reaches the next test.
        plat::StoreFake::Install(plat::StoreConfig());
        GetNativeMessageHooks() = NativeMessageHooks();
        PopupsFixture::TearDown();
    }
    // Replaces the whole store configuration. A test that wants another store calls it before the
    // shop opens, since the opening checks the packs against it. The assertion returns from this
    // function only, not from the calling test.
    static void InstallStore(const std::string& json)
    {
        plat::StoreConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseStoreConfig(json, config, error)) << error;
        plat::StoreFake::Install(config);
    }
    // A new account at the server: its key in the default block, its session in the keychain.
    void LogIn()
    {
        // The callback writes into this local, so the function waits for the answer here before it
        // reads or leaves it.
        Ref<UlviBase::HttpResponse> answer = nullptr;
        UlviBase::Service::Get<UlviBase::ServerService>()->Login(
            0, 1798761600, objrt::NewDelegate<UlviAction>([&answer](Args args) {
                answer = (*args)[0].As<UlviBase::HttpResponse>();
            }));
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(answer->IsSuccess());
        Ref<UlviBase::Dict> login = UlviBase::Json::Deserialize(answer->GetDecodedResponse()).As<UlviBase::Dict>();
        ASSERT_TRUE(login);
        auto text = [&](const char* key) { return login->get_Item(S(key)).As<String>(); };
        Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
        block->player_key = text("player_key");
        block->server_identifier = text("server_identifier");
        game::UtilityBinding::storePlayerKey(text("player_key"));
        // The token is filed under the player key, so the block, the stored key and the token must
        // all come from the same login answer.
        game::UtilityBinding::storeSessionToken(text("player_key"), text("session_token"));
    }
    // Copies the current profile and changes the country alone, so the rest of the device stays as
    // it was. TearDown restores the saved profile.
    void SetLocale(const char* country)
    {
        plat::DeviceProfile profile = plat::CurrentProfile();
        profile.country = country;
        plat::SetCurrentProfile(profile);
    }
    // The opening ends in one of two log lines, the panel being set up or no packs being left, and
    // the wait accepts either. It searches all the captured text, so only the first opening in a
    // test is really waited for.
    Ref<ShopLayerNewHandler> OpenShop()
    {
        Popups()->ShowShopUIPopup();
        Ref<ShopLayerNewHandler> shop = Popups()->m_popupStack->Peek()->GetComponentInChildren<ShopLayerNewHandler>();
        EXPECT_TRUE(Alive(shop));
        EXPECT_TRUE(StepUntil([&] { return m_Log.ConsoleText().find("SetupIAPPanel Function called") != std::string::npos ||
                                           m_Log.ConsoleText().find("No bundle data available") != std::string::npos; }));
        Frames(3);
        return shop;
    }
    // The cards the grid shows, in place order.
    static objrt::RootedVector<Ref<ShopIAPItemHandler>> Cards(const Ref<ShopLayerNewHandler>& shop)
    {
        // A list that was never created gives an empty result, which is what the tests for missing
        // packs check. Cells that exist but are inactive are left out, since the grid can hold
        // more cells than it shows.
        objrt::RootedVector<Ref<ShopIAPItemHandler>> cards;
        Ref<game::ShopIAPListHandler> list = shop->m_bundleListHandler;
        if (!list->m_createdItems)
            return cards;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> cell = list->m_createdItems->get_Item(i); Alive(cell) && cell->get_activeSelf())
                cards.push_back(cell->GetComponent<ShopIAPItemHandler>());
        return cards;
    }
    // Counts over everything logged since the fixture was made, not since the last action. The
    // search moves on by one character, so overlapping matches count too: "aa" is found twice in
    // "aaa".
    int Count(const std::string& needle)
    {
        const std::string text = m_Log.ConsoleText();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
    // Index 0 of the texts is the title and index 1 the message. Fewer than two texts give an
    // empty string, so this can be polled while another popup is still on top.
    std::string TopInfoMessage()
    {
        std::vector<std::string> texts = InfoTexts(Popups()->m_popupStack->Peek());
        return texts.size() > 1 ? texts[1] : std::string();
    }
    // The path must match exactly. The tests use the count to show that a request was sent once,
    // sent again or not sent at all.
    int Requests(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
    // A member, so it is made with the fixture and already listens while SetUp runs.
    vanta::test::LogCapture m_Log;
    plat::DeviceProfile m_OldProfile;
};

TEST_F(ShopTest, TheStoresPacksAreShownByPriorityAndTheVipPanelShowsTheNextRank)
{
    Ref<ShopLayerNewHandler> shop = OpenShop();
    objrt::RootedVector<Ref<ShopIAPItemHandler>> cards = Cards(shop);
    ASSERT_EQ(cards.size(), 2u) << "the store does not know the large pack";
    EXPECT_EQ(Utf8(cards[0]->m_currentAppStoreItem->pid), "com.morva.gems.medium") << "priority 2 first";
    EXPECT_EQ(Utf8(cards[1]->m_currentAppStoreItem->pid), "com.morva.gems.small");
    // A pack the store does not verify is dropped with a log line, and the other packs are still
    // shown.
    EXPECT_EQ(Count("Gem Product ID com.morva.gems.large Don't exist in verified list"), 1);
    EXPECT_EQ(Text(cards[1]->m_priceLabel), "$4.99") << "the store's price text";
    // The bonus is that of the rank this purchase would reach, not of the player's present rank 0:
    // 300 + 300 * 10 / 100 = 330.
    EXPECT_EQ(Text(cards[1]->m_titleLabel), "330 Gems") << "300 gems reach rank 2: a bonus of 10 percent";
    EXPECT_EQ(Requests("base/shop/diamond/"), 1);
    EXPECT_FALSE(Popups()->get_IsBlocking());
    // Rank 0 with nothing bought: the next rank needs 100.
    EXPECT_TRUE(shop->m_bottomVipContent->get_activeSelf());
    EXPECT_EQ(Text(shop->m_vipProgressLabel), "0 / 100");
    EXPECT_EQ(Text(shop->m_gemRequiredValue), "100");
    EXPECT_EQ(Text(shop->m_nextVipLabel), "VIP 1");
    EXPECT_FALSE(shop->m_progressBarThumb->get_activeSelf());
    EXPECT_FALSE(shop->m_infoButton->get_activeSelf()) << "not a Japanese device";
}

TEST_F(ShopTest, WithoutKnownPacksNoListIsMadeTheOverlayGoesAndTheVipPanelStays)
{
    struct Case
    {
        const char* what;
        const char* store;
    };
    // The table has one row, and the log count checked below runs over the whole test. A second
    // row would find the earlier message as well, so its expected count could not stay 1.
    const Case cases[] = {
        {"a store that knows none of the packs", R"({"latency": 1, "products": []})"},
    };
    for (const Case& c : cases)
    {
        InstallStore(c.store);
        Ref<ShopLayerNewHandler> shop = OpenShop();
        EXPECT_EQ(Count("No bundle data available for shop!"), 1) << c.what;
        EXPECT_TRUE(Cards(shop).empty()) << c.what;
        // The blocking overlay has to go on this path too, or the player could not leave the empty
        // shop.
        EXPECT_FALSE(Popups()->get_IsBlocking()) << c.what;
        EXPECT_EQ(Text(shop->m_vipProgressLabel), "0 / 100") << c.what;
    }
}

TEST_F(ShopTest, AnEmptyListingMakesNoListAndTheVipPanelHidesAtTheTopOrWithoutItsTable)
{
    Ref<ShopLayerNewHandler> shop = OpenShop();
    ASSERT_EQ(Cards(shop).size(), 2u);
    // The empty listing replaces the stored one and the shop's own list is cleared, so the calls
    // below have nothing of the first opening left to show.
    Ref<game::MShopGemsData> empty = objrt::New<game::MShopGemsData>();
    empty->packs = objrt::New<game::ShopPacks>();
    Player()->SetOtherData(S(game::GameConstant::KEY_SHOP_GEMS_DATA), empty);
    shop->m_bundleItemList->Clear();
    shop->SetupIAPPanel(true);
    shop->InitBundleList();
    EXPECT_EQ(Count("No bundle data available for shop!"), 1);
    EXPECT_EQ(shop->m_bundleItemList->get_Count(), 0);

    // Seven records number the ranks 0 to 6, so rank 6 has no next one and the panel hides.
    Player()->vip_rank = 6;
    shop->UpdateVIPinfo();
    EXPECT_FALSE(shop->m_bottomVipContent->get_activeSelf()) << "the top rank of seven records";
    // Showing the panel again in between proves that the last hiding comes from the missing table
    // and is not left over from the top rank.
    Player()->vip_rank = 0;
    shop->UpdateVIPinfo();
    EXPECT_TRUE(shop->m_bottomVipContent->get_activeSelf());
    // Installing the age table alone leaves vip_info out. The panel then hides and the gap is
    // logged once.
    game_test::InstallMasterData({"iap_age_limit"}, VANTA_DEVSERVER_SEEDS "/masterdata");
    shop->UpdateVIPinfo();
    EXPECT_FALSE(shop->m_bottomVipContent->get_activeSelf());
    EXPECT_EQ(Count("vip_info is not loaded"), 1);
}

TEST_F(ShopTest, AStoreWithoutItsProductListSaysTheStoreIsNotAvailable)
{
    InstallStore(R"({"latency": 1, "failProductRequests": true, "products": []})");
    Popups()->ShowShopUIPopup();
    // The shop itself is on top at first, so the wait runs until the info popup with this message
    // has replaced it there.
    ASSERT_TRUE(StepUntil([&] { return TopInfoMessage() == "The store is not available."; }));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], "Store error");
}

// A card filled from list data in memory.
class ShopCardTest : public ShopTest
{
protected:
    // The card is put together by hand, without opening the shop, so a test decides exactly which
    // pack and promotion it reads. The base set-up still runs first, since the card's bonus
    // depends on the VIP table installed there.
    void SetUp() override
    {
        ShopTest::SetUp();
        if (HasFatalFailure())
            return;
        Ref<ShopIAPItemHandler> card = Make("Card")->AddComponent<ShopIAPItemHandler>();
        m_Card = objrt::Handle<ShopIAPItemHandler>(card);
        Ref<VE::GameObject> go = card->get_gameObject();
        Card()->m_titleLabel = Label(go, "Title");
        Card()->m_priceLabel = Label(go, "Price");
        Card()->m_infoLabel = Label(go, "Info");
        Card()->m_iconSprite = Make("Icon", go)->AddComponent<game::UISprite>();
        // A known name to start from, so a card that leaves its icon alone can be told from one
        // that set it.
        Card()->m_iconSprite->set_spriteName(S("prefab_icon"));
        Card()->m_oneTimeSprite = Make("One", go)->AddComponent<game::UISprite>();
        Card()->m_hotSprite = Make("Hot", go)->AddComponent<game::UISprite>();
        m_Message = objrt::Handle<game::UIButtonMessage>(go->AddComponent<game::UIButtonMessage>());
        Ref<game::MShopGemsData> gems = objrt::New<game::MShopGemsData>();
        gems->packs = objrt::New<game::ShopPacks>();
        gems->first_time_promos = objrt::New<game::FirstTimePromos>();
        gems->sale_promos = objrt::New<game::SalePromos>();
        m_Gems = objrt::Handle<game::MShopGemsData>(gems);
    }
    // Adds the pack to the listing at once, so its index is the number of packs made before it.
    // The promotions are keyed by the same id written as text, "1" for id 1.
    Ref<MShopPackInfo> Pack(uint32_t id, int32_t gems)
    {
        Ref<MShopPackInfo> pack = objrt::New<MShopPackInfo>();
        pack->_id = id;
        pack->da = gems;
        pack->p = 1.99f;
        pack->pid = S("pack" + std::to_string(id));
        Gems()->packs->Add(pack);
        return pack;
    }
    // The data has to be set before the fill, which reads the pack at the index from it. The third
    // element stays null. The index is passed on unchecked, and one test uses that to go past the
    // end.
    void Show(int32_t index)
    {
        auto data = objrt::Array<Ref<System::Object>>::New(3);
        (*data)[0] = Gems()->packs;
        (*data)[1] = Gems();
        Card()->SetData(data);
        Card()->PopulateData(index);
    }
    Ref<game::MShopGemsData> Gems() { return m_Gems.Target(); }
    // The card's components live in the scene; the listing is held for the collector.
    Ref<ShopIAPItemHandler> Card() { return m_Card.Target(); }
    Ref<game::UIButtonMessage> Message() { return m_Message.Target(); }
    objrt::Handle<ShopIAPItemHandler> m_Card;
    objrt::Handle<game::UIButtonMessage> m_Message;
    objrt::Handle<game::MShopGemsData> m_Gems;
};

TEST_F(ShopCardTest, TheIconFollowsTheAmountAndTheBonusIsCutTowardZero)
{
    // Amounts on both sides of a bound: 299 keeps the prefab's icon, 300 is the first to get gem2
    // and 599 still has it.
    for (auto [gems, icon] : {std::pair{299, "prefab_icon"}, {300, "gem2"}, {599, "gem2"}, {14000, "gem11"}})
    {
        Gems()->packs->Clear();
        // The same card serves all four rows, so its icon is put back each time. Otherwise a row
        // that sets none would show the icon of the row before.
        Card()->m_iconSprite->set_spriteName(S("prefab_icon"));
        Pack(1, gems);
        Show(0);
        EXPECT_EQ(Utf8(Card()->m_iconSprite->get_spriteName()), icon) << gems;
    }
    EXPECT_EQ(ShopIAPItemHandler::VipBonus(300, 15), 45);
    // 333 * 15 / 100 is 49.95, and the fraction is dropped, not rounded up to 50.
    EXPECT_EQ(ShopIAPItemHandler::VipBonus(333, 15), 49);
    // Whole days fall out of the text: 25 hours, 30 minutes and 10 seconds leave 01:30:10. A
    // negative time keeps the sign in each part, as the next line shows.
    EXPECT_EQ(Utf8(ShopIAPItemHandler::CountdownText(25 * 3600 + 30 * 60 + 10)), "[FFFF00]01:30:10");
    EXPECT_EQ(Utf8(ShopIAPItemHandler::CountdownText(-(3600 + 2 * 60 + 3))), "[FFFF00]-01:-02:-03");
    // The listing holds one pack here, so index 5 is past its end. The fill logs that and does not
    // raise.
    Show(5);
    EXPECT_EQ(Count("Index out of bounds while generating ItemList!"), 1);
}

TEST_F(ShopCardTest, PromotionsFillTheCardAndABoughtSubscriptionTakesNoTaps)
{
    Ref<MShopPackInfo> promoted = Pack(1, 600);
    Ref<game::MShopFirstTimePromo> first = objrt::New<game::MShopFirstTimePromo>();
    first->dpi = 1;
    first->cda = 600;
    first->pda = 900;
    // The key is the pack's id as text, which is how the card finds the promotion of the pack it
    // shows.
    Gems()->first_time_promos->set_Item(S("1"), first);
    // A card whose prefab left its taps off takes them at its first fill.
    Message()->set_enabled(false);
    Show(0);
    EXPECT_TRUE(Message()->get_enabled());
    // 600 + 0 bought reaches rank 3 (500 required): a bonus of 20 percent of 600.
    EXPECT_EQ(Text(Card()->m_titleLabel), "1020 Gems");
    // The promotion's 900 replaces the pack's 600, while the bonus is still worked out from the
    // 600: 600 * 20 / 100 = 120. The title shows 900 + 120 = 1020, and this line shows what that
    // is above 600.
    EXPECT_EQ(Text(Card()->m_infoLabel), "+420 extra gems") << "900 + 120 - 600";
    EXPECT_TRUE(Card()->m_oneTimeSprite->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Card()->m_hotSprite->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Card()->m_shopSalePromo);

    Ref<MShopPackInfo> subscribed = Pack(2, 100);
    Ref<game::MShopSalePromo> sale = objrt::New<game::MShopSalePromo>();
    sale->dpi = 2;
    sale->cda = 100;
    sale->snd = 30;
    sale->nodpd = 10;
    sale->ib = 1;
    sale->cc = 4;
    Gems()->sale_promos->set_Item(S("2"), sale);
    Show(1);
    EXPECT_EQ(Utf8(Card()->m_iconSprite->get_spriteName()), "gem_subscription");
    EXPECT_EQ(Text(Card()->m_titleLabel), "30-day pass");
    // 30 - 4 = 26, from the two numbers set on the sale promotion above.
    EXPECT_EQ(Text(Card()->m_infoLabel), "26 days left");
    EXPECT_FALSE(Message()->get_enabled()) << "a bought subscription takes no taps";
    // The card recycled for the promoted pack: no sale promotion, taps again.
    Show(0);
    EXPECT_FALSE(Card()->m_shopSalePromo);
    // Filling the same card again must undo what the subscription left on it. A card that kept the
    // old promotion or the disabled taps would block a pack that can be bought.
    EXPECT_TRUE(Card()->m_shopFirstTimePromo);
    EXPECT_TRUE(Message()->get_enabled());
    (void)promoted;
    (void)subscribed;
}

TEST_F(ShopTest, ThePurchaseRuleFollowsTheLocaleTheAgeBracketAndTheMonthsSpending)
{
    Ref<MShopPackInfo> pack = objrt::New<MShopPackInfo>();
    pack->p = 10.0f;
    Ref<game::MShopGemsData> gems = objrt::New<game::MShopGemsData>();
    Player()->SetOtherData(S(game::GameConstant::KEY_SHOP_GEMS_DATA), gems);
    // The code is compared whole: "ja" and "JP" count as Japanese, while "JAPAN" does not,
    // although it begins with the same letters.
    for (auto [locale, japanese] : {std::pair{"ja", true}, {"JP", true}, {"JAPAN", false}, {"US", false}})
    {
        SetLocale(locale);
        EXPECT_EQ(ShopLayerNewHandler::IsJapaneseLocale(), japanese) << locale;
    }
    struct Case
    {
        const char* locale;
        int32_t age;
        float spent;
        bool allowed;
        const char* what;
    };
    // With 10 on the pack, 4990 + 10 = 5000 meets the first limit and is allowed, and 5000.5 is
    // refused. Age 17 falls under the second limit, where 19990.5 + 10 = 20000.5 is too much. Age
    // 16 lies between the brackets and is not limited at all.
    const Case cases[] = {
        {"JA", 15, 4990.0f, true, "spent + price at the bracket's limit"},
        {"JA", 15, 4990.5f, false, "above the limit"},
        {"JA", 16, 100000.0f, true, "an age at a bound is in neither bracket"},
        {"JA", 17, 19990.5f, false, "the second bracket's limit"},
        {"ja", 15, 100000.0f, true, "the record's country differs in case"},
    };
    for (const Case& c : cases)
    {
        SetLocale(c.locale);
        Player()->age = c.age;
        gems->total_spend_cur_month = c.spent;
        // Closed before each check, so a message read afterwards belongs to this row and not to an
        // earlier refusal.
        Popups()->CloseAllPopups();
        EXPECT_EQ(ShopLayerNewHandler::AgeAndSpendingAllow(pack), c.allowed) << c.what;
        if (!c.allowed)
        {
            EXPECT_EQ(TopInfoMessage(), "This purchase is above your monthly spending limit.") << c.what;
        }
    }
    Popups()->CloseAllPopups();
    // Age 0 stands for an age not yet given. The purchase is held back and the popup asking for
    // the date of birth opens instead of a limit message.
    Player()->age = 0;
    EXPECT_FALSE(ShopLayerNewHandler::AgeAndSpendingAllow(pack));
    EXPECT_TRUE(Alive(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::JapanTransactionChildProtectionPopupHandler>()))
        << "no age yet: the date of birth is asked";
    Player()->age = 15;
    // Leaves the age table out. Without it no limit can be applied, so the purchase is allowed and
    // the gap is logged.
    game_test::InstallMasterData({"vip_info"}, VANTA_DEVSERVER_SEEDS "/masterdata");
    EXPECT_TRUE(ShopLayerNewHandler::AgeAndSpendingAllow(pack));
    EXPECT_EQ(Count("iapAgeLimit is NULL"), 1);
}

TEST_F(ShopTest, ADateOfBirthIsCheckedBeforeItIsSentAndSetsTheAge)
{
    SetLocale("JP");
    Player()->age = 0;
    Popups()->ShowJapanTransactionChildProtectionPopup(true);
    Ref<game::JapanTransactionChildProtectionPopupHandler> dob =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::JapanTransactionChildProtectionPopupHandler>();
    ASSERT_TRUE(Alive(dob));
    // The first confirm only turns to the page with the date fields. From the second page on, a
    // confirm checks the date.
    dob->OnConfirmClicked();
    EXPECT_EQ(dob->m_currentPage, 2);
    EXPECT_TRUE(dob->m_page2panel->get_activeSelf());
    // A month above 12, a day that April does not have, the years 1799 and 2201, and a year with a
    // letter after it. The last shows that the whole field has to be a number, not just its
    // beginning.
    const std::vector<std::tuple<const char*, const char*, const char*>> refused = {
        {"1990", "13", "1"}, {"1990", "4", "31"}, {"1799", "1", "1"}, {"2201", "1", "1"}, {"1990x", "1", "1"}};
    for (const auto& [year, month, day] : refused)
    {
        dob->m_inputYear->set_text(S(year));
        dob->m_inputMonth->set_text(S(month));
        dob->m_inputDay->set_text(S(day));
        dob->OnConfirmClicked();
        EXPECT_EQ(TopInfoMessage(), "Please enter a valid date of birth.") << year << "-" << month << "-" << day;
        // Closes the error alone, so the date popup is on top again and the next row cannot pass
        // on the old message.
        Popups()->CloseTopestPopup(true);
    }
    // Gives a request that was started by mistake the time to reach the server before the count is
    // read.
    Frames(2);
    EXPECT_EQ(Requests("base/shop/diamond/"), 0) << "nothing is sent";
    dob->m_inputYear->set_text(S("1990"));
    dob->m_inputMonth->set_text(S("5"));
    dob->m_inputDay->set_text(S("7"));
    dob->OnConfirmClicked();
    // The accepted date is written back with two digits, the same form the server's record shows:
    // 5 and 7 become 05 and 07.
    EXPECT_EQ(Text(dob->m_inputMonth), "05");
    EXPECT_EQ(Text(dob->m_inputDay), "07");
    ASSERT_TRUE(StepUntil([&] { return Player()->age > 0; }));
    // The age is the difference of the years alone, whatever the month. In 2030 a birth in 1990
    // gives 40, even before the birthday.
    EXPECT_EQ(Player()->age, System::DateTime::get_Now().get_Year() - 1990);
    const std::string record = ReadFile(m_Server->RecordPath());
    EXPECT_NE(record.find("1990-05-07"), std::string::npos);
    EXPECT_NE(record.find("\"country\":\"JA\""), std::string::npos) << "JP is sent as JA";
    Frames(2);
    EXPECT_FALSE(Alive(dob)) << "the popup closes after the answer";
}

TEST_F(ShopTest, ABoughtPackIsCreditedOnceShownAndTheListReloads)
{
    Ref<ShopLayerNewHandler> shop = OpenShop();
    objrt::RootedVector<Ref<ShopIAPItemHandler>> cards = Cards(shop);
    ASSERT_EQ(cards.size(), 2u);
    const int32_t gemsBefore = Player()->premium_currency;
    // The first card is the medium pack of 600 gems, since the cards stand in priority order. The
    // click only opens the confirmation, and the purchase starts with its Buy button.
    cards[0]->OnAppItemClicked();
    Ref<game::ShopNewConfirmPopup> confirm =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopNewConfirmPopup>();
    ASSERT_TRUE(Alive(confirm));
    confirm->OnBuyClicked();
    EXPECT_EQ(Count("AttemptToPurchaseIAP"), 1);
    // Read straight after the click, before a frame has passed. The balance may change only with
    // the server's answer.
    EXPECT_EQ(Player()->premium_currency, gemsBefore) << "the device does not credit gems itself";
    ASSERT_TRUE(StepUntil([&] { return Successes() == 1; }));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], "Purchase complete");
    EXPECT_EQ(TopInfoMessage(), "1020 gems were added to your account.")
        << "the first purchase under the promotion and the VIP bonus its confirmation showed";
    ASSERT_TRUE(StepUntil([&] { return Requests("base/shop/diamond/") == 2 && Player()->premium_currency == 1520; }))
        << Requests("base/shop/diamond/") << " listings, " << Player()->premium_currency << " gems"
        << ": the account's 500 and the 1020 credited, from the answer's sync block";
    // The pack's own 600 gems count as bought and reach VIP 2; the reloaded panel shows the next rank's way.
    EXPECT_EQ(Player()->vip_rank, 2);
    EXPECT_EQ(Player()->premium_currency_purchased, 600);
    EXPECT_EQ(Player()->primary_currency_purchased, 600);
    // The two balances add up to 1520: 600 bought, and 920 free from the account's 500 and the 420
    // gems of promotion and bonus.
    EXPECT_EQ(Player()->primary_currency_free, 920);
    ASSERT_TRUE(StepUntil([&] { return Text(shop->m_vipProgressLabel) == "600 / 1500"; })) << Text(shop->m_vipProgressLabel);
    EXPECT_EQ(Requests("base/shop/topup/"), 1);
    // Ten more frames give a second credit of the same payment the chance to show up in the
    // counter.
    Frames(10);
    EXPECT_EQ(Successes(), 1);
}

TEST_F(ShopTest, PurchaseFailuresAndTheMissingNetworkEachSayWhy)
{
    Ref<ShopLayerNewHandler> shop = OpenShop();
    // The shop's handlers are called directly in this test, so each failure is produced without a
    // store.
    shop->IAPPurchaseCancelled(nullptr);
    EXPECT_EQ(TopInfoMessage(), "The purchase was cancelled.");
    // The arguments are the result flag and the store's reason, and the third stays null. The
    // player sees a general message, while the reason goes to the log.
    auto failed = objrt::Array<Ref<System::Object>>::New(3);
    (*failed)[0] = objrt::Box(objrt::Bool(false));
    (*failed)[1] = S("Card declined");
    shop->IAPPurchaseDone(failed);
    EXPECT_EQ(TopInfoMessage(), "Purchase unsuccessful");
    EXPECT_EQ(Count("IAP Purchase Error: Card declined"), 1);
    EXPECT_EQ(Successes(), 0);

    // A bundle pack is bought from the bundle catalogue.
    Ref<MShopPackInfo> bundle = objrt::New<MShopPackInfo>();
    // The bundle number sends the lookup to the bundle catalogue. The product named here was
    // listed for gems, so nothing is found there and no purchase is attempted.
    bundle->bid = 4;
    bundle->pid = S("com.morva.gems.small");
    shop->m_selectedItem = bundle;
    shop->OnYesButton(nullptr);
    EXPECT_EQ(Count("AttemptToPurchaseIAP"), 0) << "the gem catalogue's product is not the bundle's";

    // The hooks are handed over by address, so static storage keeps them valid after the test's
    // body has returned.
    static ShellQueryHooks offline;
    offline.internetReachability = [] { return 0; };
    SetShellQueryHooks(&offline);
    // The same selected pack as before, but now the player is told that the network is missing.
    shop->OnYesButton(nullptr);
    EXPECT_EQ(TopInfoMessage(), "No Network available");
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], "No Network");
}

TEST_F(ShopTest, TheVipPagesStartAboveThePlayersRankAndStopAtTheEnds)
{
    Popups()->ShowVipBenefitLayer();
    Ref<game::VipBenefitLayerHandler> vip =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::VipBenefitLayerHandler>();
    ASSERT_TRUE(Alive(vip));
    Frames(2);
    // The player has rank 0, so the first page is rank 1. It is also the lower end here, which is
    // why the left button is hidden.
    EXPECT_EQ(vip->m_nextVipRank, 1);
    EXPECT_FALSE(vip->m_leftButton->get_activeSelf());
    EXPECT_TRUE(vip->m_rightButton->get_activeSelf());
    EXPECT_EQ(Text(vip->m_vipTitleLabel), "VIP 1");
    // Five clicks go from page 1 to page 6, and the other three have to change nothing.
    for (int i = 0; i < 8; ++i)
        vip->OnRightClicked();
    EXPECT_EQ(vip->m_nextVipRank, 6) << "the last of seven records";
    EXPECT_FALSE(vip->m_rightButton->get_activeSelf());
    vip->OnLeftClicked();
    EXPECT_EQ(vip->m_nextVipRank, 5);
    EXPECT_TRUE(vip->m_leftButton->get_activeSelf());

    // Benefits of 0 are not listed; the rest keep the table's order.
    Ref<game::MVIPData> none = objrt::New<game::MVIPData>();
    EXPECT_EQ(game::VipBenefitItemHandler::BenefitLines(none)->get_Count(), 0);
    Ref<game::MVIPData> some = objrt::New<game::MVIPData>();
    // The two values are set in the opposite order to the lines expected below, so the order of
    // assignment plays no part in the result.
    some->gcl = 3;
    some->bd = 10;
    Ref<game::VipBenefitLines> lines = game::VipBenefitItemHandler::BenefitLines(some);
    ASSERT_EQ(lines->get_Count(), 2);
    EXPECT_EQ(Utf8(lines->get_Item(0)->m_string), "+10% bonus gems");
    EXPECT_EQ(Utf8(lines->get_Item(1)->m_string), "3 gold conversions");
}

// The first page is the rank above the player's, bounded by the last rank only: a rank of
// -1 (as an answer may carry) shows rank 0, a rank below that shows no page.
class VipFirstPageTest : public ShopTest
{
};

TEST_F(VipFirstPageTest, TheFirstPageIsTheRankAboveThePlayersBoundedByTheLastOnly)
{
    // The page is the rank plus one, capped at 6: 2 gives 3 and 40 gives 6, not 41. There is no
    // lower bound, so -5 gives -4, for which no record exists.
    const struct
    {
        int32_t rank;
        int32_t shown;
        const char* title; // empty: no page was filled
    } cases[] = {{-1, 0, "VIP 0"}, {2, 3, "VIP 3"}, {40, 6, "VIP 6"}, {-5, -4, ""}};
    for (const auto& c : cases)
    {
        Player()->vip_rank = c.rank;
        Popups()->ShowVipBenefitLayer();
        Ref<game::VipBenefitLayerHandler> vip =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::VipBenefitLayerHandler>();
        ASSERT_TRUE(Alive(vip)) << c.rank;
        Frames(2);
        EXPECT_EQ(vip->m_nextVipRank, c.shown) << c.rank;
        // With no page filled there is no title to compare, so only the number is checked for that
        // row.
        if (*c.title)
        {
            EXPECT_EQ(Text(vip->m_vipTitleLabel), c.title) << c.rank;
        }
        // The layer has to be gone before the next turn, which takes whatever is on top of the
        // stack as its own popup.
        Popups()->CloseAllPopups();
        Frames(2);
    }
}

TEST_F(ShopTest, UpdatingRankFourRefillsTheSecondCreatedCell)
{
    Ref<VE::GameObject> page = Make("Page");
    Ref<game::VipBenefitListHandler> list = page->AddComponent<game::VipBenefitListHandler>();
    Ref<VE::GameObject> cell = Make("Cell", page);
    Ref<game::VipBenefitItemHandler> item = cell->AddComponent<game::VipBenefitItemHandler>();
    item->m_titleLabel = Label(cell, "Title");
    item->m_gemRequirementLabel = Label(cell, "Requirement");
    item->m_ListHandler = list;
    // The template stays inactive, so only the cells copied from it can be shown.
    cell->SetActive(false);
    list->m_listItemTemplate = cell;
    // Three cells serve six ranks, so cells are filled again with other ranks rather than made
    // anew.
    list->m_displayCount = 3;
    auto ranks = objrt::New<game::VipRanks>();
    // The ids run from 1, so index i holds id i + 1. Index 4 is therefore id 5, and its title
    // below reads "VIP 4".
    for (uint32_t id = 1; id <= 6; ++id)
    {
        Ref<game::MVIPData> rank = objrt::New<game::MVIPData>();
        rank->_id = id;
        rank->rd = 100 * static_cast<int32_t>(id);
        ranks->Add(rank);
    }
    auto data = objrt::Array<Ref<System::Object>>::New(1);
    (*data)[0] = ranks;
    list->SetData(data);
    list->CreateList(6, game::ListType::Horizontal, false);
    ASSERT_EQ(list->m_createdItems->get_Count(), 3);
    // The update moves the list to index 4 and refills the cell in second place with that record,
    // so the check reads cell 1 and not a cell numbered 4.
    list->UpdateVipInfo(4);
    EXPECT_EQ(list->get_CurrentIndex(), 4);
    Ref<game::VipBenefitItemHandler> second =
        list->m_createdItems->get_Item(1)->GetComponent<game::VipBenefitItemHandler>();
    EXPECT_EQ(second->m_vipBenefitData->_id, 5u);
    EXPECT_EQ(Text(second->m_titleLabel), "VIP 4");
}
}

// Each reading of an answer is its own: the store check cuts one opening's list of packs
// in place and the purchase flow keeps its records, so neither reaches a later opening
// that reads the same answer; any other answer gives its own listing.
TEST(ShopListing, EachReadingOfAnAnswerIsItsOwn)
{
    // Builds the listing's text anew on each call, with only the first pack's id and the month's
    // spending changing. Two calls with the same arguments give equal texts in separate strings.
    auto answer = [](const char* pid, int spent) {
        return S(std::string(R"({"packs":[{"_id":1,"pid":")") + pid +
                 R"(","prt":1,"p":0.99,"da":100},{"_id":2,"pid":"second","prt":2,"p":4.99,"da":500}],)" +
                 R"("total_spend_cur_month":)" + std::to_string(spent) + "}");
    };
    // A null listing, one without packs and an empty one all read as "(none)", so the broken
    // answer can stand in the same table as the good ones.
    auto first = [](const Ref<game::MShopGemsData>& listing) {
        return listing && listing->packs && listing->packs->get_Count() > 0 ? Utf8(listing->packs->get_Item(0)->pid)
                                                                            : std::string("(none)");
    };
    Ref<game::MShopGemsData> opened = ShopLayerNewHandler::ReadGemListing(answer("listing.one", 7));
    ASSERT_TRUE(opened);
    // Both kinds of change are made to the first reading: a record is altered and a pack is
    // removed from its list. A later reading of the same text must show neither.
    Ref<game::MShopPackInfo> kept = opened->packs->get_Item(1);
    kept->pid = S("changed.by.an.opening");
    opened->packs->RemoveAt(0);
    struct Case
    {
        const char* what;
        Ref<String> answer;
        const char* firstPack;
        float spent;
    };
    // The order matters, since each row is read right after the one above. The first listing comes
    // back after another listing, and again after a text that could not be read.
    const Case cases[] = {
        {"the same answer again", answer("listing.one", 7), "listing.one", 7},
        {"another pack", answer("listing.two", 7), "listing.two", 7},
        {"the first answer after another", answer("listing.one", 7), "listing.one", 7},
        {"another month's spending", answer("listing.one", 9), "listing.one", 9},
        {"not a listing", S("{\"packs\":"), "(none)", 0},
        {"a listing after one that was not", answer("listing.one", 9), "listing.one", 9},
    };
    for (const Case& c : cases)
    {
        Ref<game::MShopGemsData> listing = ShopLayerNewHandler::ReadGemListing(c.answer);
        EXPECT_EQ(first(listing), c.firstPack) << c.what;
        if (!listing)
            continue;
        EXPECT_EQ(listing->packs->get_Count(), 2) << c.what;
        // The objects themselves are compared, not just their content, so two readings that shared
        // a list would fail even while they looked the same.
        EXPECT_NE(listing->packs.Get(), opened->packs.Get()) << c.what;
        EXPECT_NE(listing->packs->get_Item(1).Get(), kept.Get()) << c.what;
        EXPECT_EQ(Utf8(listing->packs->get_Item(1)->pid), "second") << c.what;
        EXPECT_EQ(listing->total_spend_cur_month, c.spent) << c.what;
        // Empties this reading as well. If the next row shared the list, it would come back
        // without packs.
        listing->packs->Clear();
    }
    EXPECT_EQ(opened->packs->get_Count(), 1) << "an opening's cut list stays its own";
    // No answer at all gives no listing and raises nothing.
    EXPECT_FALSE(ShopLayerNewHandler::ReadGemListing(nullptr));
}

namespace
{
// The card grid's highlight hook reads the selected index and leaves every card as it
// was; a missing, empty or non-integer argument raises as its read does.
TEST_F(ShopTest, TheHighlightHookReadsTheIndexAndChangesNoCard)
{
    Ref<ShopLayerNewHandler> shop = OpenShop();
    Ref<game::ShopIAPListHandler> list = shop->m_bundleListHandler;
    objrt::RootedVector<Ref<ShopIAPItemHandler>> before = Cards(shop);
    ASSERT_EQ(before.size(), 2u);
    const std::string price = Text(before[1]->m_priceLabel), title = Text(before[1]->m_titleLabel);
    using Args = objrt::Array<Ref<System::Object>>;
    // 0 and 1 are the two cards and 7 is past them. An index without a card is accepted just as
    // quietly.
    for (int32_t index : {0, 1, 7})
    {
        Ref<Args> args = Args::New(1);
        (*args)[0] = objrt::Box(index);
        list->highlightSelectedItem(args);
    }
    objrt::RootedVector<Ref<ShopIAPItemHandler>> after = Cards(shop);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "card " << i;
    EXPECT_EQ(Text(after[1]->m_priceLabel), price);
    EXPECT_EQ(Text(after[1]->m_titleLabel), title);

    struct Case
    {
        const char* name;
        Ref<Args> args;
        const char* exception;
    };
    // The text "1" is not turned into a number: the index has to be a boxed integer, and anything
    // else fails the cast.
    Ref<Args> text = Args::New(1);
    (*text)[0] = System::String::NewUtf8("1");
    const Case cases[] = {
        {"no arguments", nullptr, "System.NullReferenceException"},
        {"an empty array", Args::New(0), "System.IndexOutOfRangeException"},
        {"a text", text, "System.InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            list->highlightSelectedItem(c.args);
            ADD_FAILURE() << "no exception";
        }
        catch (const objrt::ManagedException& e)
        {
            // rfind from position 0 finds the name only at the very start, so the test fixes the
            // kind of exception and leaves the rest of its message free.
            EXPECT_EQ(std::string(e.what()).rfind(c.exception, 0), 0u) << e.what();
        }
    }
}
}

namespace
{
// The VIP benefits as a player sees them on every rank: the benefit lines (fourteen and more on
// VIP 5 and 6) fit their page, over no button and on the screen (a longer list is clipped).
class VipBenefitLayoutTest : public ShopTest
{
};

TEST_F(VipBenefitLayoutTest, EveryRanksLinesFitThePageOverNoButtonAndOnTheScreen)
{
    Popups()->ShowVipBenefitLayer();
    Ref<VE::GameObject> layer = Popups()->m_popupStack->Peek();
    Ref<game::VipBenefitLayerHandler> vip = layer->GetComponentInChildren<game::VipBenefitLayerHandler>();
    ASSERT_TRUE(Alive(vip));
    // Taken from the layer while the first page is shown. The same frame serves for all the ranks
    // checked below.
    const screen_check::Frame frame = screen_check::FrameOf(layer);
    Frames(2);
    int longest = 0;
    // The pages open at rank 1, and each turn ends with a click to the right, so the loop's number
    // and the page stay in step. The click after rank 6 does nothing.
    for (int rank = 1; rank <= 6; ++rank)
    {
        SCOPED_TRACE("VIP " + std::to_string(rank));
        Frames(3);
        ASSERT_EQ(vip->m_nextVipRank, rank);
        std::vector<std::string> faults = screen_check::Faults(layer);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults.front());
        Ref<game::VipBenefitInfoListHandler> lines;
        auto lists = layer->GetComponentsInChildren<game::VipBenefitInfoListHandler>();
        // Several pages can hold such a list at the same time. A list counts when it is active,
        // has lines and its visible part starts to the right of 0, and the last one that fits is
        // taken.
        for (int32_t i = 0; lists && i < lists->Length(); ++i)
            if (Alive((*lists)[i]) && (*lists)[i]->get_gameObject()->get_activeInHierarchy() &&
                (*lists)[i]->get_BenefitInfoList() && (*lists)[i]->get_BenefitInfoList()->get_Count() > 0 &&
                screen_check::ClipOf(frame, (*lists)[i]->get_transform()).left > 0)
                lines = (*lists)[i];
        ASSERT_TRUE(Alive(lines));
        longest = std::max(longest, lines->get_BenefitInfoList()->get_Count());
        vip->OnRightClicked();
    }
    // Guards the test itself: with only short lists in the data, every page would fit and the
    // layout checks would say nothing about the long ones.
    EXPECT_GE(longest, 14) << "the data has the long ranks this checks";
}

// A purchase whose report meets a 503 is kept: the shop says it is pending and will be
// credited, not that it failed. Sent again after its wait while the player is on the home
// screen's status bar (the shop closed), its credit shows there at once; the store handing
// the credited payment over again says nothing more.
class ShopKeptPurchaseTest : public ShopTest
{
};

TEST_F(ShopKeptPurchaseTest, AKeptPaymentSaysPendingItsLateCreditShowsOnHomeAndItsRedeliveryIsQuiet)
{
    UseBundlePrefabs({"uilayers/statuslayer"});
    Ref<ShopLayerNewHandler> shop = OpenShop();
    objrt::RootedVector<Ref<ShopIAPItemHandler>> cards = Cards(shop);
    ASSERT_EQ(cards.size(), 2u);
    const int32_t gemsBefore = Player()->premium_currency;
    // Set before the purchase and used up by its first report. The second report, sent after the
    // wait, gets the server's normal answer.
    ASSERT_TRUE(m_Server->SetFault("base/shop/topup/", R"({"http_status": 503, "times": 1})"));
    cards[0]->OnAppItemClicked();
    Ref<game::ShopNewConfirmPopup> confirm =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopNewConfirmPopup>();
    ASSERT_TRUE(Alive(confirm));
    confirm->OnBuyClicked();
    // Waits for the log line that marks the payment as kept, and then looks at the popup two
    // frames later.
    ASSERT_TRUE(StepUntil([&] { return Count("IAP Purchase pending: ") == 1; }, 1000));
    Frames(2);
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], "Purchase pending");
    EXPECT_EQ(TopInfoMessage(), "Your payment is kept: its gems will be added once the server answers.");
    EXPECT_EQ(Count("Purchase unsuccessful"), 0);
    // Pending means that nothing is credited yet, so the balance must still be the one from before
    // the purchase.
    EXPECT_EQ(Player()->premium_currency, gemsBefore);

    // Home: the shop closed, the status bar shown with the balance before the credit.
    Popups()->CloseAllPopups();
    Frames(3);
    Popups()->ShowStatusLayer(true, true, true, game::MorvaLayer::Navigation);
    Frames(3);
    Ref<VE::GameObject> status = Popups()->GetShowStatusLayerObj();
    ASSERT_TRUE(Alive(status));
    Ref<game::StatusLayerHandler> bar = status->GetComponent<game::StatusLayerHandler>();
    ASSERT_TRUE(Alive(bar));
    // Looks the label up on every call, so the text is the one shown at that moment. A missing
    // label gives an empty string.
    auto shownGems = [&] {
        Ref<game::UILabel> label = bar->m_diamondBarObj->GetComponentInChildren<game::UILabel>();
        return Alive(label) ? Text(label) : std::string();
    };
    // The plain number matches only while the balance is below a thousand. The bar groups larger
    // ones, as "1,520" shows below.
    EXPECT_EQ(shownGems(), std::to_string(gemsBefore));
    // Counted once the status bar is up, so any popup opened by the credit or by the repeated
    // payment changes the number.
    const size_t popups = Popups()->m_popupStack->get_Count();
    // The report again after its wait: credited, and the bar shows the new balance.
    ASSERT_TRUE(StepUntil([&] { return Requests("base/shop/topup/") == 2 && Player()->premium_currency > gemsBefore; },
                          4000));
    Frames(3);
    EXPECT_EQ(Player()->premium_currency, 1520) << "the account's 500 and the 1020 credited";
    EXPECT_EQ(Player()->vip_rank, 2);
    EXPECT_EQ(shownGems(), "1,520");
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), popups) << "no failure popup on home";
    EXPECT_EQ(Count("Purchase unsuccessful"), 0);

    // The store hands the credited payment over again (a later run): no report, no word.
    auto history = (*game::AppstoreManager::S().s_transactionHistory)[static_cast<int32_t>(game::STATUS::SENT)];
    // The history of sent payments is keyed by transaction id. With one entry, its first key is
    // the payment just credited, and the message below repeats that id.
    ASSERT_EQ(history->get_Count(), 1);
    const std::string id = objrt::ToUtf8(history->get_Keys()->get_Item(0));
    const std::string again = R"({"productId":"com.morva.gems.medium","itemId":"","productType":0,"consumable":1,)"
                              R"("PaymentTransaction":{"transactionIdentifier":")" +
                              id + R"(","transactionState":1,"transactionDate":""}})";
    static int failures;
    // The counter is static, so it starts from 0 here each time the test runs.
    failures = 0;
    Ref<UlviAction> failed = objrt::NewDelegate<UlviAction>([](Args args) {
        Ref<System::Object> first = args && args->Length() > 0 ? (*args)[0] : nullptr;
        // Everything but a boxed true counts as a failure: no arguments, an empty array, a null or
        // a value of another type.
        failures += !(first && first->klass() == objrt::ClassOf<objrt::Bool>() && objrt::Unbox<objrt::Bool>(first));
    });
    game::IAPService::add_OnPurchaseDone(failed);
    // The message goes the same way as the store's own and is handled in the frames that follow,
    // so the listener is removed only after them.
    PostNativeMessage("AppstoreManager", "OnMarketPurchaseDidSucceed", again.c_str());
    Frames(10);
    game::IAPService::remove_OnPurchaseDone(failed);
    EXPECT_EQ(failures, 0) << "no failure told to a shop or offer that listens";
    // The count stays at the two reports from before. The repeated payment is recognised on the
    // device by its id, without asking the server.
    EXPECT_EQ(Requests("base/shop/topup/"), 2);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), popups);
    EXPECT_EQ(Count("answered by the server already; the store lets it go"), 1);
    EXPECT_EQ(Player()->premium_currency, 1520) << "the account's 500 and the 1020 credited";
}
}
