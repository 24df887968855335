// The store purchase plugin over the store stand-in: catalogue loads, payments and
// their outcomes, and unfinished transactions delivered again in a later run, as
// messages to a script component on "AppstoreManager".
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "api/GameObject.h"
#include "game/tests/GameTestSupport.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/store.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/plugins/PluginTestSupport.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game_test
{
// Static, so the tests can read the replies without holding the component that records them. SetUp
// empties it, as it lives on between tests.
std::vector<std::string>& StoreReplies()
{
    static std::vector<std::string> s_Replies;
    return s_Replies;
}

// Records each reply with the frame it arrived in.
class StoreReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StoreReceiver, VantaEngine::RiziBehaviour)

public:
    void Record(const char* method, objrt::Ref<System::String> text)
    {
        // The space is added even when the text is empty, so a cancelled purchase is stored as
        // "cancelled " with a trailing space. A null text becomes "<null>", which keeps the two
        // cases apart.
        StoreReplies().push_back(std::string(method) + " " + (text ? text->ToUtf8() : "<null>"));
    }
    void OnMarketReadyToUse(objrt::Ref<System::String> t) { Record("ready", t); }
    void OnMarketNotAvailable(objrt::Ref<System::String> t) { Record("unavailable", t); }
    void OnMarketPurchaseDidSucceed(objrt::Ref<System::String> t) { Record("succeeded", t); }
    void OnMarketPurchaseDidFail(objrt::Ref<System::String> t) { Record("failed", t); }
    void OnMarketPurchaseCancelled(objrt::Ref<System::String> t) { Record("cancelled", t); }
};
}

OBJRT_REGISTER(game_test::StoreReceiver, "GameTests", "StoreReceiver")
{
    using T = game_test::StoreReceiver;
    using namespace objrt::attrs;
    c.Method("OnMarketReadyToUse", &T::OnMarketReadyToUse, Public);
    c.Method("OnMarketNotAvailable", &T::OnMarketNotAvailable, Public);
    c.Method("OnMarketPurchaseDidSucceed", &T::OnMarketPurchaseDidSucceed, Public);
    c.Method("OnMarketPurchaseDidFail", &T::OnMarketPurchaseDidFail, Public);
    c.Method("OnMarketPurchaseCancelled", &T::OnMarketPurchaseCancelled, Public);
}

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;

// Each product stands for one outcome: those with no "outcome" succeed by themselves, gems500
// waits for Answer, bundle2 fails with a text and bundle3 is cancelled. With a latency of 2, a
// catalogue answer shows up in the second pass.
constexpr const char* kConfig = R"({
  "latency": 2,
  "products": [
    {"id": "gems100", "title": "100 Gems", "description": "A pouch", "price": "0.99", "locale": "en_US"},
    {"id": "gems500", "title": "500 Gems", "description": "A chest", "price": "120", "locale": "ja_JP", "outcome": "manual"},
    {"id": "bundle1", "title": "Bundle", "description": "Starter", "price": "4.99", "locale": "fr_FR"},
    {"id": "bundle2", "title": "Bundle 2", "description": "Refused", "price": "1", "outcome": "fail 5 \"Card declined\""},
    {"id": "bundle3", "title": "Bundle 3", "description": "Changed mind", "price": "1", "outcome": "cancel"}
  ],
  "invalid": ["retired"]
})";

class StorePluginTest : public GameFixture
{
protected:
    // The state root moves to the temporary directory before NewRun installs the store, because
    // the store keeps its transaction queue under that root.
    void SetUp() override
    {
        GameFixture::SetUp();
        StoreReplies().clear();
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        plat::MainQueue::Get().Clear();
        NewRun();
        // These two hooks join the path of a reply: the frame sends the queued native messages
        // through the first, and the second takes them to the scripts.
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        // The object's name is the address the plugin's messages are sent to, so it must match
        // exactly.
        Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(String::NewUtf8("AppstoreManager"));
        manager->AddComponent<StoreReceiver>();
    }
    void TearDown() override
    {
        // One last pass lets waiting messages arrive while the hooks and the receiver still exist.
        // Only then are the plugin, store, hooks and state root put back, with the base fixture
        // last.
        Passes(1);
        plat::MainQueue::Get().Clear();
        ResetPluginNativesForTesting();
        plat::StoreFake::Install(plat::StoreConfig());
        GetNativeMessageHooks() = NativeMessageHooks();
        plat::SetStateRoot(m_OldStateRoot);
        GameFixture::TearDown();
    }
    // A new process on the same device: the plugin and the store start afresh.
    void NewRun()
    {
        // Only memory is reset. The files under m_Device stay, and that is what makes this a
        // restart and not a fresh device.
        ResetPluginNativesForTesting();
        plat::StoreConfig config;
        std::string error;
        // A failed ASSERT returns from NewRun only. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(plat::ParseStoreConfig(kConfig, config, error)) << error;
        plat::StoreFake::Install(config);
    }
    // Host passes: the store's answers, then a frame that delivers the messages.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The drain comes before the frame so that a reply posted by the store in this pass is
            // delivered in the same pass. In the other order each reply would arrive one pass
            // later.
            plat::MainQueue::Get().Drain();
            Frames(1);
        }
    }
    // Returns the replies since the last call and empties the list, so each check sees only what
    // its own step caused.
    std::vector<std::string> Take()
    {
        std::vector<std::string> replies = StoreReplies();
        StoreReplies().clear();
        return replies;
    }
    // Reads one value from a reply's JSON as text. The key may hold one dot to reach into a nested
    // object, as in "PaymentTransaction.transactionState". Problems come back as marker strings
    // such as "<missing>", so a failed comparison shows what went wrong.
    static std::string Field(const std::string& reply, const char* key)
    {
        rapidjson::Document d;
        // Parsing starts after the first space, past the word Record put in front: for "succeeded
        // {...}" that is index 10. With no space, npos + 1 wraps to 0 and the whole text is
        // parsed.
        d.Parse(reply.c_str() + reply.find(' ') + 1);
        if (d.HasParseError() || !d.IsObject())
            return "<no object>";
        const rapidjson::Value* v = &d;
        std::string path = key;
        size_t dot = path.find('.');
        if (dot != std::string::npos)
        {
            auto outer = d.FindMember(path.substr(0, dot).c_str());
            if (outer == d.MemberEnd())
                return "<missing>";
            // Points into d, so it is valid only as long as d lives. The value must itself be an
            // object, since FindMember below requires one.
            v = &outer->value;
            path = path.substr(dot + 1);
        }
        auto it = v->FindMember(path.c_str());
        if (it == v->MemberEnd())
            return "<missing>";
        if (it->value.IsString())
            return it->value.GetString();
        // Integers are tested before numbers in general, because IsNumber is true for them too. So
        // 3 reads as "3", while a double 4.0 reads as "4.000000".
        if (it->value.IsInt())
            return std::to_string(it->value.GetInt());
        if (it->value.IsNumber())
            return std::to_string(it->value.GetDouble());
        // Reached for booleans, null, arrays and nested objects.
        return "<other>";
    }
    vanta::test::TempDir m_Device;
    std::string m_OldStateRoot;
    vanta::test::LogCapture m_Log;
};

TEST_F(StorePluginTest, ABuyBeforeAnyAnswerFails)
{
    EXPECT_TRUE(plugins::_canMakePurchase());
    EXPECT_FALSE(plugins::_productListLoaded());
    // The store does sell gems100, but the plugin has had no catalogue answer yet, so the purchase
    // is refused just like the null and the unreadable item after it.
    plugins::_buyProduct(R"({"productId":"gems100","itemId":"1","productType":1,"price":0.99,"consumable":1})");
    plugins::_buyProduct(nullptr);
    plugins::_buyProduct("not json");
    EXPECT_TRUE(Take().empty()); // replies come with the frame
    Passes(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"failed product Id is invalid", "failed product Id is invalid",
                                                "failed product Id is invalid"}));
    plugins::_finishTransaction(); // nothing to finish
}

TEST_F(StorePluginTest, EachProductsAnswerIsPostedWhole)
{
    plugins::_loadProductList(R"([{"productId":"gems100","itemId":"1","productType":1,"price":0.99},
                                  {"productId":"retired"}, {"productId":"gems500"}])");
    Passes(1);
    EXPECT_TRUE(Take().empty()); // two passes of latency
    Passes(1);
    std::vector<std::string> replies = Take();
    ASSERT_EQ(replies.size(), 1u);
    // The symbol, currency and country come from each product's locale: en_US gives "$", USD and
    // US. The yen sign is written as its two UTF-8 bytes, and the literal is split after them
    // because a hex escape would otherwise take the digits of "120" as its own.
    EXPECT_EQ(replies[0],
              "ready [{\"productIdentifier\":\"gems100\",\"localizedTitle\":\"100 Gems\",\"localizedDescription\":"
              "\"A pouch\",\"localizedPrice\":\"$0.99\",\"price\":\"0.99\",\"currencyCode\":\"USD\",\"localeCode\":"
              "\"US\"},{\"productIdentifier\":\"gems500\",\"localizedTitle\":\"500 Gems\",\"localizedDescription\":"
              "\"A chest\",\"localizedPrice\":\"\xC2\xA5" "120\",\"price\":\"120\",\"currencyCode\":\"JPY\","
              "\"localeCode\":\"JP\"}]");
    // An unknown product is only logged. The posted array simply leaves it out.
    EXPECT_NE(m_Log.ConsoleText().find("Invalid product id: retired"), std::string::npos);
    EXPECT_TRUE(plugins::_productListLoaded());
    std::string locale;
    ASSERT_TRUE(plugins::StoreLocaleCode(locale));
    // With US and then JP in the answer, the code is that of the later product. The next answer
    // moves it on to FR.
    EXPECT_EQ(locale, "JP");

    plugins::_loadProductList(R"([{"productId":"bundle1","productType":3}])");
    Passes(2);
    ASSERT_EQ(Take().size(), 1u);
    ASSERT_TRUE(plugins::StoreLocaleCode(locale));
    EXPECT_EQ(locale, "FR");
    plugins::_buyProduct(R"({"productId":"retired","itemId":"7"})");
    plugins::_buyProduct(R"({"productId":"bundle1","itemId":"9","productType":3,"price":4.99,"itemPrice":"4.99","consumable":1})");
    Passes(5);
    replies = Take();
    ASSERT_EQ(replies.size(), 2u);
    // The refused product's reply comes first: it was asked for first and needs no answer from the
    // store.
    EXPECT_EQ(replies[0], "failed product Id is invalid");
    EXPECT_EQ(replies[1].substr(0, 10), "succeeded ");
    EXPECT_EQ(Field(replies[1], "productId"), "bundle1");
    EXPECT_EQ(Field(replies[1], "itemId"), "9");
    EXPECT_EQ(Field(replies[1], "productType"), "3");
    EXPECT_EQ(Field(replies[1], "itemPrice"), "4.000000"); // read from "itemPrice", fraction dropped
    EXPECT_EQ(Field(replies[1], "PaymentTransaction.transactionState"), "1");
    EXPECT_NE(Field(replies[1], "PaymentTransaction.transactionIdentifier"), "<missing>");
}

// Two screens ask for their own products (the gem shop, then an offer opened over it):
// a product of the first answer is bought after the second, and one a later answer
// calls invalid is not.
using StoreProductsKeptTest = StorePluginTest;

// The alias runs this test on the same fixture under a suite name of its own.
TEST_F(StoreProductsKeptTest, ProductsOfEarlierAnswersStayBuyable)
{
    plugins::_loadProductList(R"([{"productId":"gems100","itemId":"1","productType":1,"price":0.99},
                                  {"productId":"bundle2"}])");
    Passes(2);
    ASSERT_EQ(Take().size(), 1u);
    plugins::_loadProductList(R"([{"productId":"bundle1","productType":3}, {"productId":"retired"}])");
    Passes(2);
    ASSERT_EQ(Take().size(), 1u);
    // The first and third items come from the first answer, the second from the second answer, and
    // the last was only ever reported invalid.
    const struct
    {
        const char* item;
        const char* reply;
    } cases[] = {
        {R"({"productId":"gems100","itemId":"1","productType":1,"price":0.99,"consumable":1})", "succeeded"},
        {R"({"productId":"bundle1","itemId":"9","productType":3,"consumable":1})", "succeeded"},
        {R"({"productId":"bundle2","itemId":"4"})", "failed Card declined"},
        {R"({"productId":"retired","itemId":"5"})", "failed product Id is invalid"},
    };
    for (const auto& c : cases)
    {
        plugins::_buyProduct(c.item);
        Passes(5);
        std::vector<std::string> replies = Take();
        ASSERT_EQ(replies.size(), 1u) << c.item;
        // Compared as a prefix, because a succeeded reply goes on with JSON that holds a
        // transaction identifier.
        EXPECT_EQ(replies[0].substr(0, std::string(c.reply).size()), c.reply) << c.item << ": " << replies[0];
        // Clears the payment of a case that succeeded, so that it does not stay open during the
        // next one. After a failed case there is nothing to finish.
        plugins::_finishTransaction();
        Passes(1);
    }
    // A later answer that calls a product invalid takes it away.
    plat::StoreConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseStoreConfig(R"({"latency": 1, "products": [{"id": "bundle1", "title": "B", "price": "1"}],
                                          "invalid": ["gems100"]})",
                                       config, error))
        << error;
    // Only the store is replaced. The plugin keeps the products of its earlier answers, which
    // NewRun would have wiped, so the refusal below has to come from the new answer.
    plat::StoreFake::Install(config);
    plugins::_loadProductList(R"([{"productId":"gems100"}])");
    Passes(2);
    Take();
    plugins::_buyProduct(R"({"productId":"gems100","itemId":"1"})");
    Passes(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"failed product Id is invalid"}));
}

TEST_F(StorePluginTest, OutcomesOtherThanSuccess)
{
    plugins::_loadProductList(R"([{"productId":"bundle2"},{"productId":"bundle3"},{"productId":"gems500"}])");
    Passes(2);
    Take();
    plugins::_buyProduct(R"({"productId":"bundle3"})");
    Passes(6);
    // The trailing space is Record's separator before an empty text.
    EXPECT_EQ(Take(), (std::vector<std::string>{"cancelled "}));
    plugins::_buyProduct(R"({"productId":"bundle2"})");
    Passes(6);
    EXPECT_EQ(Take(), (std::vector<std::string>{"failed Card declined"}));

    // A manual outcome waits for the script's answer.
    plugins::_buyProduct(R"({"productId":"gems500","itemId":"5"})");
    Passes(6);
    EXPECT_TRUE(Take().empty());
    // No payment for gems100 is waiting, so the answer is turned down and the one for gems500
    // stays open.
    EXPECT_FALSE(plat::StoreFake::Get().Answer("approve", "gems100"));
    EXPECT_TRUE(plat::StoreFake::Get().Answer("approve", "gems500"));
    Passes(2);
    std::vector<std::string> replies = Take();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Field(replies[0], "itemId"), "5");
    // Nothing but the succeeded payment stays unfinished until the game finishes it.
    ASSERT_EQ(plat::StoreFake::Get().UnfinishedTransactions().size(), 1u);
    plugins::_finishTransaction();
    // The second call finds nothing left and must be harmless.
    plugins::_finishTransaction();
    EXPECT_TRUE(plat::StoreFake::Get().UnfinishedTransactions().empty());
}

TEST_F(StorePluginTest, AnUnfinishedPurchaseIsDeliveredAgainAfterTheNextRunsFirstLoad)
{
    plugins::_loadProductList(R"([{"productId":"gems100"}])");
    Passes(2);
    // The type 1 and consumable 0 sent here differ from what the next run reports, so the checks
    // can tell sent values from defaults.
    plugins::_buyProduct(R"({"productId":"gems100","itemId":"12","productType":1,"consumable":0})");
    Passes(4);
    std::vector<std::string> replies = Take();
    // The catalogue reply was not taken after the load, so it is at index 0 and the purchase at
    // index 1.
    ASSERT_EQ(replies.size(), 2u);
    const std::string id = Field(replies[1], "PaymentTransaction.transactionIdentifier");
    // This file carries the unfinished transaction over to the next run.
    ASSERT_TRUE(std::filesystem::exists(m_Device.Path() + "/store/queue.json"));

    NewRun();
    // One pass more than the latency, so the silence is not just an answer that is still on its
    // way.
    Passes(3);
    EXPECT_TRUE(Take().empty()); // no observer yet
    plugins::_loadProductList(R"([{"productId":"gems100"}])");
    Passes(2);
    replies = Take();
    // The old purchase arrives before "ready", so a script must be able to handle a purchase
    // before it knows the catalogue.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(Field(replies[0], "productId"), "gems100");
    // The item's details were held in the plugin's memory and went with the old run. Only the
    // product and the transaction are known now; the rest are defaults: an empty item id, type 0
    // and consumable 1.
    EXPECT_EQ(Field(replies[0], "itemId"), "");
    EXPECT_EQ(Field(replies[0], "productType"), "0");
    EXPECT_EQ(Field(replies[0], "consumable"), "1");
    EXPECT_EQ(Field(replies[0], "PaymentTransaction.transactionIdentifier"), id);
    EXPECT_EQ(replies[1].substr(0, 6), "ready ");

    // Loading again adds the observer again; the store keeps one, nothing repeats.
    plugins::_loadProductList(R"([{"productId":"gems100"}])");
    Passes(2);
    EXPECT_EQ(Take().size(), 1u);
    // Finishes a transaction that was bought in the earlier run, which must also remove it from
    // the store's saved queue.
    plugins::_finishTransaction();
    NewRun();
    plugins::_loadProductList(R"([{"productId":"gems100"}])");
    Passes(3);
    EXPECT_EQ(Take().size(), 1u); // only the catalogue
}

TEST_F(StorePluginTest, TwoPaymentsAtOnceArePostedEachWithItsOwnItem)
{
    plugins::_loadProductList(R"([{"productId":"gems100"},{"productId":"bundle1"}])");
    Passes(2);
    Take();
    // The second payment starts while the first still waits for the store.
    plugins::_buyProduct(R"({"productId":"gems100","itemId":"1","productType":1})");
    plugins::_buyProduct(R"({"productId":"bundle1","itemId":"2","productType":3,"price":1.99})");
    Passes(6);
    std::vector<std::string> replies = Take();
    ASSERT_EQ(replies.size(), 2u);
    // Keyed by product, so the check does not depend on which payment is answered first.
    std::map<std::string, std::string> items;
    for (const std::string& reply : replies)
        items[Field(reply, "productId")] =
            Field(reply, "itemId") + " " + Field(reply, "productType") + " " + Field(reply, "itemPrice");
    // The game's "price" is not read.
    EXPECT_EQ(items["gems100"], "1 1 0.000000");
    // The parts are itemId, productType and itemPrice. The 1.99 was sent as "price", so itemPrice
    // stays 0.
    EXPECT_EQ(items["bundle1"], "2 3 0.000000");
    // Each is finished by its own identifier, and only one this run announced.
    std::vector<plat::StoreTransaction> unfinished = plat::StoreFake::Get().UnfinishedTransactions();
    ASSERT_EQ(unfinished.size(), 2u);
    // An unknown identifier must leave both payments open and not fall back to finishing one of
    // them.
    plugins::_finishTransactionOf("no-such-transaction");
    EXPECT_EQ(plat::StoreFake::Get().UnfinishedTransactions().size(), 2u);
    // A copy, because the vector is assigned again before the last comparison needs the
    // identifier.
    std::string first = unfinished[0].identifier;
    plugins::_finishTransactionOf(first.c_str());
    unfinished = plat::StoreFake::Get().UnfinishedTransactions();
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_NE(unfinished[0].identifier, first);
}

TEST_F(StorePluginTest, AFailedProductsRequestSaysTheStoreIsUnavailable)
{
    plat::StoreConfig config;
    config.failProductRequests = true;
    plat::StoreFake::Install(config);
    plugins::_loadProductList("[]");
    Passes(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"unavailable "}));
    // A failed answer does not count as a loaded list.
    EXPECT_FALSE(plugins::_productListLoaded());
}

// A plain TEST without the fixture, as the parser needs neither a store nor a running game.
TEST(StoreConfig, BadConfigurationsAreRefusedWithAReason)
{
    // Each reason is a fragment of the error text, so the full wording may change as long as it
    // still names the problem. A latency of 0 is refused, so an answer takes at least one pass,
    // and a price must use a point: "1,5" is turned down.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[]", "must be an object"},
        {"{\"latency\": 0}", "\"latency\" must be"},
        {"{\"products\": [{\"id\": \"a\"}]}", "\"price\" is missing"},
        {"{\"products\": [{\"id\": \"a\", \"price\": \"1,5\"}]}", "decimal text"},
        {"{\"products\": [{\"id\": \"a\", \"price\": \"1\", \"locale\": \"xx_YY\"}]}", "unknown \"locale\""},
        {"{\"products\": [{\"id\": \"a\", \"price\": \"1\", \"outcome\": \"fail 2 x\"}]}", "\"outcome\" must be"},
        {"{\"products\": [{\"id\": \"a\", \"price\": \"1\", \"outcome\": \"maybe\"}]}", "\"outcome\" must be"},
        {"{", "not JSON"},
    };
    for (const auto& c : cases)
    {
        plat::StoreConfig config;
        std::string error;
        EXPECT_FALSE(plat::ParseStoreConfig(c.text, config, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}
}
}
