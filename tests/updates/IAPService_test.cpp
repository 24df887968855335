// The store catalogue over the store plugin and its scripted stand-in: the gem and
// bundle catalogues filled once from the store's price list, the look-ups, and the
// purchase events, through the store manager on "AppstoreManager".
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "game/data/player/GamePlayer.h"
#include "game/base/Http.h"
#include "game/online/IAPService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/store.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/support/LogCapture.h"

#include <map>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using game::AppstoreItem;
using game::IAPService;
using game::ShopState;

// Three products the scripted store sells. Install parses this text. Because of the latency, a
// load does not finish inside the call that starts it, which is why the tests can see the loading
// flag set and must run Passes before they read the catalogue.
constexpr const char* kConfig = R"({
  "latency": 1,
  "products": [
    {"id": "gems100", "title": "100 Gems", "description": "A pouch", "price": "0.99", "locale": "en_US"},
    {"id": "gems500", "title": "500 Gems", "description": "A chest", "price": "4.99", "locale": "en_US"},
    {"id": "bundle1", "title": "Bundle", "description": "Starter", "price": "9.99", "locale": "en_US"}
  ]
})";

// Counts events by name for the handlers SetUp adds. The map is a function-local static, so the
// counts outlive a test and SetUp has to zero them. A name asked for the first time is created at
// 0, and the returned reference serves both ++ and assignment.
int& Events(const char* name)
{
    static std::map<std::string, int> s_Counts;
    return s_Counts[name];
}

// Joins the scripted store to the catalogue service and turns the service's events into counts. A
// test loads a list through Store(), lets the answer arrive with Passes, then reads the look-ups,
// Events and LastDone.
class IAPServiceTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Kept so that TearDown can point the process-wide state root back at its former place.
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        // Drops work that an earlier test may have left on the shared queue; otherwise the first
        // Passes here would run it.
        plat::MainQueue::Get().Clear();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        ResetPluginNativesForTesting();
        Install(kConfig);
        // The route a native message takes to the scripts: this service lets the player loop send
        // the queued messages, and the hook set next hands each one to its game object. Without
        // the pair, an answer of the store would not reach the manager.
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        game::AppstoreManager::MakeAlive();
        // Done before the handlers are added, so that each test counts from 0 and can compare with
        // exact numbers.
        for (const char* name : {"done", "cancelled", "completed", "failed"})
            Events(name) = 0;
        IAPService::add_OnProductListLoadCompleted(Counter("completed"));
        IAPService::add_OnProductListLoadFailed(Counter("failed"));
        IAPService::add_OnPurchaseCancelled(Counter("cancelled"));
        // Success and failure of a purchase both arrive through this one event. The arguments are
        // kept as well as counted, because slot 0 tells which of the two it was and slot 1 changes
        // its type with it.
        IAPService::add_OnPurchaseDone(objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
            ++Events("done");
            LastDone() = args;
        }));
    }
    void TearDown() override
    {
        // One last pass while the hooks and the store are still in place, so that work already
        // queued ends here and not in the next test. Only then is the queue cleared.
        Passes(1);
        // The static reference would otherwise keep the event's managed objects held after the
        // base fixture has torn down.
        LastDone() = nullptr;
        plat::MainQueue::Get().Clear();
        ResetPluginNativesForTesting();
        // An empty configuration takes the three products away again, since the scripted store is
        // shared by the whole process.
        plat::StoreFake::Install(plat::StoreConfig());
        GetNativeMessageHooks() = NativeMessageHooks();
        // The root leaves the temporary directory while m_Device still exists: members are
        // destroyed only after TearDown has returned.
        plat::SetStateRoot(m_OldStateRoot);
        GameFixture::TearDown();
    }
    // Parses the text and hands it to the scripted store. A text that does not parse fails the
    // test with the parser's message and returns before the store is touched.
    static void Install(const char* json)
    {
        plat::StoreConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseStoreConfig(json, config, error)) << error;
        plat::StoreFake::Install(config);
    }
    // Makes a handler that only counts. The lambda keeps the pointer and not a copy of the text,
    // so the name must outlive the delegate; the string literals passed here do.
    static Ref<UlviAction> Counter(const char* name)
    {
        return objrt::NewDelegate<UlviAction>([name](Ref<objrt::Array<Ref<System::Object>>>) { ++Events(name); });
    }
    // Arguments of the latest purchase event, null until one has come. It is a function-local
    // static returned by reference, so the handler can assign through it and TearDown can clear
    // it.
    static Ref<objrt::Array<Ref<System::Object>>>& LastDone()
    {
        static Ref<objrt::Array<Ref<System::Object>>> s_Args = nullptr;
        return s_Args;
    }
    // One pass drains the main queue and then runs a frame, in that order, so that whatever the
    // drained work posts for the scripts can be picked up by the frame of the same pass. The tests
    // give six passes to a load.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            plat::MainQueue::Get().Drain();
            Frames(1);
        }
    }
    Ref<IAPService> Store() { return UlviBase::Service::Get<IAPService>(); }
    // The shop's pack list as store items: the game's pack id in ID and itemId.
    static Ref<IAPService::Items> Packs(std::initializer_list<std::pair<int32_t, const char*>> packs, ShopState kind)
    {
        auto items = objrt::New<IAPService::Items>();
        // The pair {7, "gems100"} becomes an item with ID 7, product id "gems100" and the text "7"
        // as its item id. The kind goes into the product type, which the first test reads back as
        // 1 for ShopStateIAP.
        for (auto [id, product] : packs)
            items->Add(objrt::New<AppstoreItem>(id, static_cast<int32_t>(kind), String::NewUtf8(product),
                                                String::NewUtf8(std::to_string(id)), String::NewUtf8("1"), 1,
                                                Ref<game::PaymentTransaction>(), String::Empty(), String::Empty()));
        return items;
    }
    // Counts messages and not occurrences: each comparison adds 0 or 1, so a text found twice in
    // one message still counts once.
    int Logged(const std::string& text)
    {
        int n = 0;
        for (const auto& m : m_Log.Messages())
            n += m.text.find(text) != std::string::npos;
        return n;
    }
    vanta::test::TempDir m_Device;
    std::string m_OldStateRoot;
    // Records from construction on, which is before SetUp runs, so messages logged during set-up
    // are counted by Logged too.
    vanta::test::LogCapture m_Log;
};

TEST_F(IAPServiceTest, TheGemCatalogueIsFilledOnceAndAnUnlistedProductIsStillFiled)
{
    // "gems500" was not handed in: filed with the defaults of ID and type.
    Store()->LoadProductList(Packs({{7, "gems100"}}, ShopState::ShopStateIAP));
    // The request is out and its answer not yet in, so this is the one moment at which the loading
    // flag can be seen set.
    EXPECT_TRUE(Store()->get_LocalizedPriceLoading());
    Passes(6);
    ASSERT_TRUE(Store()->get_LocalizedPriceLoaded());
    EXPECT_FALSE(Store()->get_LocalizedPriceLoading());
    // The event is raised once for the whole answer and not once for each of its products.
    EXPECT_EQ(Events("completed"), 1);
    Ref<AppstoreItem> gems = Store()->getItemWithProductID(String::NewUtf8("gems100"), ShopState::ShopStateIAP);
    ASSERT_TRUE(gems);
    EXPECT_EQ(gems->ID, 7);
    EXPECT_EQ(gems->productType, 1);
    EXPECT_EQ(objrt::ToUtf8(gems->localizedTitle), "100 Gems");
    // The store gives the price as the text "0.99". It is read into a float, hence the comparison
    // with a tolerance.
    EXPECT_FLOAT_EQ(gems->price, 0.99f);
    // An answered product that was not handed in is filed with ID and type unset.
    Store()->OnProductPriceListLoaded(String::NewUtf8(
        R"([{"productIdentifier": "zzz", "localizedTitle": "Z", "localizedDescription": "d", "localizedPrice": "$1",
             "localeCode": "en_US", "currencyCode": "USD", "price": "1"}])"));
    // The answer was handed straight to the service, so no passes are needed before the look-up
    // and the completed count has already gone up to 2.
    Ref<AppstoreItem> unlisted = Store()->getItemWithProductID(String::NewUtf8("zzz"), ShopState::ShopStateIAP);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->ID, 0);
    EXPECT_EQ(unlisted->productType, 0);
    EXPECT_EQ(Events("completed"), 2);
    // The look-up is split by shop state: a gem product is found under ShopStateIAP alone, and
    // these other states give null for the same id.
    for (ShopState other : {ShopState::ShopStateMain, ShopState::ShopStateIAPOnly, ShopState::ShopStateBundle})
        EXPECT_FALSE(Store()->getItemWithProductID(String::NewUtf8("gems100"), other));

    // A second load asks the store for nothing.
    Store()->LoadProductList(Packs({{8, "gems500"}}, ShopState::ShopStateIAP));
    // Time enough for an answer, had a request been sent. The completed count staying at 2 below
    // shows that none was.
    Passes(6);
    EXPECT_EQ(Logged("Localized product list already exists for Gems. Breaking from function"), 1);
    EXPECT_EQ(Events("completed"), 2);
    // The refused load still takes in the list it was handed: ID 8 comes from that second list
    // alone, so purchases of "gems500" can be matched even though the prices were not asked for
    // again.
    EXPECT_EQ(Store()->getActualItemDetail(String::NewUtf8("gems500"))->ID, 8);
}

// Follows a purchase from the item the store reports to the entry the event hands out. The
// reported item knows only what the store knows; the game's pack id has to come from the list
// given to LoadProductList.
TEST_F(IAPServiceTest, APurchaseCarriesTheHandedInCatalogueEntry)
{
    Store()->LoadProductList(Packs({{7, "gems100"}}, ShopState::ShopStateIAP));
    Passes(6);
    Ref<AppstoreItem> reported = objrt::New<AppstoreItem>();
    reported->productId = String::NewUtf8("gems100");
    reported->currency = String::NewUtf8("USD");
    reported->price = 0.99f;
    Ref<UlviBase::Dict> data = objrt::New<UlviBase::Dict>();
    Store()->OnPurchaseSucceed(reported, data);
    ASSERT_EQ(Events("done"), 1);
    ASSERT_TRUE(LastDone());
    EXPECT_TRUE(objrt::Unbox<bool>((*LastDone())[0]));
    Ref<AppstoreItem> entry = (*LastDone())[1].As<AppstoreItem>();
    // Raw pointers are compared, so the event must carry the very entry of the catalogue. An equal
    // copy, or the reported item itself with its ID unset, would not pass.
    EXPECT_EQ(entry.Raw(), Store()->getActualItemDetail(String::NewUtf8("gems100")).Raw());
    EXPECT_EQ(entry->ID, 7);
    // The data dictionary goes through to the listeners as the same object.
    EXPECT_EQ((*LastDone())[2].Raw(), data.Raw());
    // A product not handed in raises, with no event.
    Ref<AppstoreItem> stranger = objrt::New<AppstoreItem>();
    stranger->productId = String::NewUtf8("bundle9");
    bool raised = false;
    // The type and the text are both checked: an exception of another type leaves the test as an
    // error, and an IAPException with another message leaves raised false.
    try
    {
        Store()->OnPurchaseSucceed(stranger, data);
    }
    catch (const objrt::Thrown<game::IAPException>& e)
    {
        raised = std::string(e.what()).find("Invalid Item") != std::string::npos;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Events("done"), 1);
    // A failed purchase uses the done event as well: slot 0 is false and slot 1 holds the message
    // as a String where a success holds the item. Listeners must look at slot 0 before they cast
    // slot 1.
    Store()->OnPurchaseFail(String::NewUtf8("Card declined"));
    EXPECT_FALSE(objrt::Unbox<bool>((*LastDone())[0]));
    EXPECT_EQ(objrt::ToUtf8((*LastDone())[1].As<String>()), "Card declined");
    // Cancelling has an event of its own, counted apart from the done event.
    Store()->OnPurchaseCancel();
    EXPECT_EQ(Events("cancelled"), 1);
}

TEST_F(IAPServiceTest, NotAvailableEndsTheRequestInFlightSoThatANewOneIsSent)
{
    // A bundle request answered "not available".
    Store()->LoadProductListForBundles(Packs({{3, "bundle1"}}, ShopState::ShopStateBundle));
    EXPECT_TRUE(Store()->get_LocalizedPriceLoadingForBundle());
    // Called by hand between the request and the store's own answer, which is still on its way. It
    // must clear the loading flag, or the next load would be taken for a repeat of one in flight.
    Store()->OnProductPriceListNotLoaded();
    EXPECT_FALSE(Store()->get_LocalizedPriceLoadingForBundle());
    EXPECT_EQ(Events("failed"), 1);
    // Lets the answer still owed to the first request arrive before the second load is made.
    Passes(6);
    // The answer of the first request files the bundles; a new request is sent and answered too.
    Store()->LoadProductListForBundles(Packs({{3, "bundle1"}}, ShopState::ShopStateBundle));
    Passes(6);
    EXPECT_TRUE(Store()->get_LocalizedPriceLoadedForBunlde());
    EXPECT_FALSE(Store()->get_LocalizedPriceLoadingForBundle());
    // The ID 3 comes from the handed-in pack, so the answer was matched with the bundle list and
    // not just filed with unset fields.
    EXPECT_EQ(Store()->getItemWithProductID(String::NewUtf8("bundle1"), ShopState::ShopStateBundle)->ID, 3);
}

// Calls the parser directly, with no store or loading state involved, to pin down which keys an
// entry must have and how bad input is reported.
TEST_F(IAPServiceTest, PriceListEntriesAreReadByTheirKeys)
{
    auto items = IAPService::ReadPriceList(String::NewUtf8(
        R"([{"productIdentifier": "a", "localizedTitle": "A", "localizedDescription": "d", "localizedPrice": "$1",
             "localeCode": "en_US", "currencyCode": "USD", "price": "1.5"},
            {"productIdentifier": "b", "localizedTitle": "B", "localizedDescription": "d", "localizedPrice": "$2",
             "localeCode": "en_US", "currencyCode": "USD", "price": "2", "consumable": "1"}])"));
    ASSERT_EQ(items->get_Count(), 2);
    // "consumable" is the one optional key among those used here: entry "a" leaves it out and
    // reads 0, entry "b" gives the text "1" and reads 1.
    EXPECT_EQ(items->get_Item(0)->consumable, 0);
    EXPECT_EQ(items->get_Item(1)->consumable, 1);
    EXPECT_FLOAT_EQ(items->get_Item(0)->price, 1.5f);
    // Four ways to be wrong: an object where the array should be, an entry without its required
    // keys, an element that is no object, and text that is not JSON. Each must raise the same
    // FormatException, so a caller needs one catch for them.
    for (const char* broken : {R"({"a": 1})", R"([{"productIdentifier": "a"}])", "[1]", "not json"})
    {
        bool raised = false;
        try
        {
            IAPService::ReadPriceList(String::NewUtf8(broken));
        }
        catch (const objrt::Thrown<System::FormatException>&)
        {
            raised = true;
        }
        EXPECT_TRUE(raised) << broken;
    }
}
}
}

namespace game_test
{
namespace
{
// A credited purchase of a product the catalogue was never handed: the catalogue
// raises "Invalid Item", the store manager logs it and keeps the transaction
// unconfirmed, and the error goes no further.
TEST_F(IAPServiceTest, ACreditedPurchaseTheCatalogueRefusesIsLoggedAndKeptUnconfirmed)
{
    // Gives the catalogue a filled list first, so that the refusal below is about the product
    // "bundle9" and not about a catalogue that was never loaded.
    Store()->LoadProductList(Packs({{7, "gems100"}}, ShopState::ShopStateIAP));
    Passes(6);
    Ref<AppstoreItem> item = objrt::New<AppstoreItem>();
    item->productId = String::NewUtf8("bundle9");
    item->paymentTransaction = objrt::New<game::PaymentTransaction>();
    item->paymentTransaction->transactionIdentifier = String::NewUtf8("t-1");
    // The manager takes the purchase being reported from this static field; the response itself
    // does not name the product.
    game::AppstoreManager::S().s_savedItem = item;
    Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
    response->status_data = objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::SUCCESS, Ref<String>());
    response->call_data = String::NewUtf8(R"({"topup_amount": 5})");
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = response;
    (*args)[1] = objrt::Box(int32_t{0});
    // Called with no try around it: an exception that got out of the manager would end the test
    // here as an error.
    game::AppstoreManager::OnPurchaseReportResponse(args);
    EXPECT_EQ(Events("done"), 0);
    EXPECT_EQ(Logged("The purchase of bundle9 was credited but not taken: Invalid Item"), 1);
    // The saved item is let go even though the catalogue refused it, so a later report does not
    // find this purchase again.
    EXPECT_FALSE(game::AppstoreManager::S().s_savedItem);
}
}
}
