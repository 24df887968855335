// The store purchase manager over the store plugin and the store stand-in, logged in
// at the development server with accounts: a purchase reported once and credited,
// the history of answered and unanswered reports across runs, refusals and
// cancellations, and a damaged history file.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "game/base/D.h"
#include "game/online/GameStatus.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/reflection.h"
#include "plat/queue.h"
#include "plat/store.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/loader/LoaderTestSupport.h"
#include "tests/plugins/PluginTestSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

OBJRT_REGISTER(game_test::ReadyMetaManager, "GameTests", "ReadyMetaManager")
{
    using T = game_test::ReadyMetaManager;
    c.Field("notLoaded", &T::notLoaded);
    c.Ctor<void()>(&T::ctor);
    c.Method("IsMetaDataLoaded", &T::IsMetaDataLoaded, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(game_test::RecordingGame, "GameTests", "RecordingGame")
{
    using T = game_test::RecordingGame;
    using namespace objrt::attrs;
    c.Implements<UlviBase::IGameLoader>();
    c.Implements<UlviBase::IGameState>();
    c.Field("player", &T::player);
    c.Field("noHandler", &T::noHandler);
    c.Field("baseUrl", &T::baseUrl);
    c.Ctor<void()>(&T::ctor);
    c.Method("CurrentProgress", &T::CurrentProgress, Public | Virtual);
    c.Method("LoadingFailed", &T::LoadingFailed, Public | Virtual);
    c.Method("GetGamePlayerHandler", &T::GetGamePlayerHandler, Public | Virtual);
    c.Method("GetPlayer", &T::GetPlayer, Public | Virtual);
    c.Method("GetClientAppKey", &T::GetClientAppKey, Public | Virtual);
    c.Method("GetGameServerClientId", &T::GetGameServerClientId, Public | Virtual);
    c.Method("GetLogType", &T::GetLogType, Public | Virtual);
    c.Method("GetGameServerBaseUrl", &T::GetGameServerBaseUrl, Public | Virtual);
    c.Method("GetGameMetaManager", &T::GetGameMetaManager, Public | Virtual);
    c.Method("StartGame", &T::StartGame, Public | Virtual);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Virtual);
    c.Method("ShowPopup", &T::ShowPopup, Public | Virtual);
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual);
}

namespace game_test
{
namespace
{
using game::AppstoreItem;
using game::AppstoreManager;

constexpr const char* kStore = R"({
  "latency": 1,
  "products": [
    {"id": "gems100", "title": "100 Gems", "description": "A pouch", "price": "0.99", "locale": "en_US"},
    {"id": "gems500", "title": "500 Gems", "description": "Refused", "price": "4.99", "outcome": "fail 5 \"Card declined\""},
    {"id": "gems900", "title": "900 Gems", "description": "Changed mind", "price": "9.99", "outcome": "cancel"}
  ]
})";

std::vector<std::string>& Events5()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

class StoreManagerTest : public LoaderFixture
{
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        if (HasFatalFailure())
            return;
        Events5().clear();
        // The server again, with the shop's packs: pack 7 credits 100 gems, paid as "gems100".
        StartServer(R"({"data": {"7": {"da": 100, "pid": "gems100"}}, "key": "1"})");
        if (HasFatalFailure())
            return;
        LogIn();
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        NewStore();
        AppstoreManager::Init();
        AppstoreManager::set_Catalogue(objrt::NewDelegate<AppstoreManager::CatalogueLookup>(
            [](Ref<String> productId, int32_t) -> Ref<AppstoreItem> {
                if (objrt::ToUtf8(productId) != "gems100" && objrt::ToUtf8(productId) != "gems900")
                    return nullptr;
                Ref<AppstoreItem> entry = objrt::New<AppstoreItem>(7, 1, productId, String::NewUtf8("7"),
                                                                   String::NewUtf8("$0.99"), 1, nullptr,
                                                                   String::Empty(), String::Empty());
                entry->currency = String::NewUtf8("USD");
                return entry;
            }));
        Listen();
    }
    void TearDown() override
    {
        plat::MainQueue::Get().Clear();
        ResetPluginNativesForTesting();
        plat::StoreFake::Install(plat::StoreConfig());
        GetNativeMessageHooks() = NativeMessageHooks();
        LoaderFixture::TearDown();
    }
    // (Re)starts the development server over the same state with these shop packs,
    // on `port` (0: a free one), and points the game at it.
    void StartServer(const std::string& packs, int port = 0)
    {
        m_Server->Stop();
        std::filesystem::path seed = m_Seed.Path();
        std::filesystem::create_directories(seed / "masterdata");
        std::ofstream(seed / "masterdata" / "shop_pack.json") << packs;
        devserver::Options options;
        options.port = port;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = m_Seed.Path();
        options.accounts = true;
        options.clock = [] { return ServerClock().load(); };
        // The store stand-in's ledger: top-ups are credited for its completed payments only.
        options.storeLedger = plat::StoreFake::LedgerPath();
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        m_Game->baseUrl = S(Url(""));
        m_Loader->Configure(m_Game);
    }
    void NewStore(const char* store = kStore)
    {
        ResetPluginNativesForTesting();
        plat::StoreConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseStoreConfig(store, config, error)) << error;
        plat::StoreFake::Install(config);
    }
    static void Listen()
    {
        AppstoreManager::add_marketPurchaseReadyToUse(objrt::NewDelegate<AppstoreManager::TextEvent>(
            [](Ref<String>) { Events5().push_back("ready"); }));
        AppstoreManager::add_marketNotAvailable(
            objrt::NewDelegate<System::Action<>>([] { Events5().push_back("unavailable"); }));
        AppstoreManager::add_marketPurchaseDidSucceed(objrt::NewDelegate<AppstoreManager::SucceedEvent>(
            [](Ref<AppstoreItem> item, Ref<UlviBase::Dict> answer) {
                Ref<System::Object> amount;
                answer->TryGetValue(String::NewUtf8("topup_amount"), amount);
                Events5().push_back("succeeded " + std::to_string(item->ID) + " " +
                                    (amount ? objrt::ToUtf8(amount->ToString()) : "-"));
            }));
        AppstoreManager::add_marketPurchaseDidFail(objrt::NewDelegate<AppstoreManager::TextEvent>(
            [](Ref<String> text) { Events5().push_back("failed " + (text ? objrt::ToUtf8(text) : "<null>")); }));
        AppstoreManager::add_marketPurchaseCancelled(
            objrt::NewDelegate<System::Action<>>([] { Events5().push_back("cancelled"); }));
        AppstoreManager::add_marketPurchaseKept(objrt::NewDelegate<AppstoreManager::TextEvent>(
            [](Ref<String> text) { Events5().push_back("kept " + (text ? objrt::ToUtf8(text) : "<null>")); }));
    }
    static Ref<AppstoreItem> Entry(const char* product)
    {
        Ref<AppstoreItem> entry = objrt::New<AppstoreItem>(7, 1, String::NewUtf8(product), String::NewUtf8("7"),
                                                           String::NewUtf8("0.99"), 1, nullptr, String::Empty(),
                                                           String::Empty());
        entry->currency = String::NewUtf8("USD");
        return entry;
    }
    void LoadCatalogue()
    {
        auto items = objrt::New<game::AppstoreBinding::Items>();
        for (const char* id : {"gems100", "gems500", "gems900"})
            items->Add(Entry(id));
        AppstoreManager::LoadProductList(items);
        ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 200, 1));
        ASSERT_EQ(Events5(), std::vector<std::string>{"ready"});
        Events5().clear();
    }
    size_t Topups()
    {
        size_t n = 0;
        for (const std::string& line : Records())
            n += line.find("base/shop/topup/") != std::string::npos;
        return n;
    }
    static std::vector<std::string> Ids(game::STATUS status)
    {
        std::vector<std::string> ids;
        auto keys = (*AppstoreManager::S().s_transactionHistory)[static_cast<int32_t>(status)]->get_Keys();
        for (int32_t i = 0; i < keys->get_Count(); ++i)
            ids.push_back(objrt::ToUtf8(keys->get_Item(i)));
        return ids;
    }
    // A new run: the manager's statics start again and read the history file.
    void Restart()
    {
        AppstoreManager::S().transactionLoaded = false;
        AppstoreManager::S().s_savedItem = nullptr;
        AppstoreManager::S().inFlight = objrt::New<AppstoreManager::History>();
        AppstoreManager::S().retryAt = 0.0f;
        AppstoreManager::loadTransactionHistory();
    }
    std::string HistoryFile() { return objrt::ToUtf8(AppstoreManager::HistoryPath()); }
};

TEST_F(StoreManagerTest, APurchaseIsReportedOnceAndCredited)
{
    AppstoreManager::loadTransactionHistory();
    LoadCatalogue();
    AppstoreManager::BuyProduct(Entry("gems100"));
    EXPECT_TRUE(game::GameStatus::get_InAppPurchasing());
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 7 100"});
    EXPECT_FALSE(game::GameStatus::get_InAppPurchasing());
    ASSERT_EQ(Ids(game::STATUS::SENT).size(), 1u);
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
    EXPECT_EQ(Topups(), 1u);

    // The same transaction announced again: answered already, so no report and no word
    // to the player (neither a failure nor a second success), and the purchasing flag
    // is clear.
    Events5().clear();
    game::GameStatus::set_InAppPurchasing(true);
    std::string again = R"({"productId":"gems100","itemId":"7","productType":1,"consumable":1,)"
                        R"("PaymentTransaction":{"transactionIdentifier":")" +
                        Ids(game::STATUS::SENT)[0] + R"(","transactionState":1,"transactionDate":"now"}})";
    PostNativeMessage("AppstoreManager", "OnMarketPurchaseDidSucceed", again.c_str());
    Frames(3);
    EXPECT_EQ(Events5(), std::vector<std::string>{});
    EXPECT_FALSE(game::GameStatus::get_InAppPurchasing());
    EXPECT_EQ(Topups(), 1u);

    // After a restart the history holds exactly what was saved.
    std::vector<std::string> sent = Ids(game::STATUS::SENT);
    Restart();
    EXPECT_EQ(Ids(game::STATUS::SENT), sent);
}

TEST_F(StoreManagerTest, AnUnansweredReportIsSentAgainAfterARestart)
{
    // A run that ended before the answer: one entry left unsent.
    auto history = objrt::Array<Ref<AppstoreManager::History>>::New(2);
    (*history)[0] = objrt::New<AppstoreManager::History>();
    (*history)[1] = objrt::New<AppstoreManager::History>();
    Ref<AppstoreItem> item = Entry("gems100");
    item->paymentTransaction = objrt::New<game::PaymentTransaction>();
    item->paymentTransaction->transactionIdentifier = String::NewUtf8("T-unsent-1");
    item->paymentTransaction->transactionState = 1;
    (*history)[1]->Add(String::NewUtf8("T-unsent-1"), item);
    // The store completed the payment before that run ended.
    std::filesystem::create_directories(std::filesystem::path(plat::StoreFake::LedgerPath()).parent_path());
    std::ofstream(plat::StoreFake::LedgerPath(), std::ios::app)
        << R"({"id":"T-unsent-1","productId":"gems100","date":"2015-01-01 00:00:05 +0000"})" << "\n";
    std::filesystem::create_directories(std::filesystem::path(HistoryFile()).parent_path());
    std::ofstream(HistoryFile(), std::ios::binary) << AppstoreManager::EncodeHistory(history);

    Restart();
    EXPECT_TRUE(AppstoreManager::hasUnsentItems());
    AppstoreManager::sendNextInUnsent();
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 7 100"});
    EXPECT_EQ(Ids(game::STATUS::SENT), std::vector<std::string>{"T-unsent-1"});
    EXPECT_FALSE(AppstoreManager::hasUnsentItems());

    // Reported once more (its answer lost again): the server credits nothing, the
    // purchase fails and stays answered.
    Events5().clear();
    (*AppstoreManager::S().s_transactionHistory)[0]->Remove(String::NewUtf8("T-unsent-1"));
    (*AppstoreManager::S().s_transactionHistory)[1]->Add(String::NewUtf8("T-unsent-1"), item);
    AppstoreManager::sendNextInUnsent();
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"failed The purchase was not credited."});
    EXPECT_EQ(Ids(game::STATUS::SENT), std::vector<std::string>{"T-unsent-1"});
    EXPECT_EQ(Topups(), 2u);
    Restart();
    EXPECT_EQ(Ids(game::STATUS::SENT), std::vector<std::string>{"T-unsent-1"});
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
}

TEST_F(StoreManagerTest, RefusedAndCancelledPaymentsClearTheFlagAndReportNothing)
{
    AppstoreManager::loadTransactionHistory();
    LoadCatalogue();
    AppstoreManager::BuyProduct(Entry("gems500"));
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    AppstoreManager::BuyProduct(Entry("gems900"));
    ASSERT_TRUE(StepUntil([] { return Events5().size() >= 2; }, 400, 1));
    EXPECT_EQ(Events5(), (std::vector<std::string>{"failed Card declined", "cancelled"}));
    EXPECT_FALSE(game::GameStatus::get_InAppPurchasing());
    EXPECT_EQ(Topups(), 0u);
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
}

TEST_F(StoreManagerTest, ADamagedHistoryRaisesAndTheNextSaveRewritesIt)
{
    std::filesystem::create_directories(std::filesystem::path(HistoryFile()).parent_path());
    std::ofstream(HistoryFile(), std::ios::binary) << "not a gzip stream";
    AppstoreManager::S().transactionLoaded = false;
    try
    {
        AppstoreManager::loadTransactionHistory();
        ADD_FAILURE() << "no error";
    }
    catch (const objrt::ManagedException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Invalid Data compression: "), std::string::npos) << e.what();
    }
    EXPECT_FALSE(AppstoreManager::S().transactionLoaded);
    // A purchase saves the history whole again, and it reads back.
    LoadCatalogue();
    AppstoreManager::S().transactionLoaded = true;
    AppstoreManager::BuyProduct(Entry("gems100"));
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 7 100"});
    Restart();
    EXPECT_EQ(Ids(game::STATUS::SENT).size(), 1u);
}

TEST_F(StoreManagerTest, TheCatalogueListIsOneJsonArray)
{
    vanta::test::LogCapture log;
    auto none = objrt::New<game::AppstoreBinding::Items>();
    game::AppstoreBinding::LoadProductList(none);
    auto two = objrt::New<game::AppstoreBinding::Items>();
    two->Add(Entry("gems100"));
    two->Add(Entry("gems500"));
    game::AppstoreBinding::LoadProductList(two);
    std::vector<std::string> lines = LoggedLines(log);
    std::string one = objrt::ToUtf8(UlviBase::Json::Serialize(Entry("gems100")->ToDict()));
    std::string other = objrt::ToUtf8(UlviBase::Json::Serialize(Entry("gems500")->ToDict()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Serialized item string: []"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Serialized item string: [" + one + "," + other + "]"), lines.end());
}

// Reports that get no answer, payments that overlap and payments the store hands
// over again: each paid purchase is credited once, whatever happens to its report.
constexpr const char* kTwoPackStore = R"({
  "latency": 1,
  "products": [
    {"id": "gems100", "title": "100 Gems", "description": "A pouch", "price": "0.99", "locale": "en_US"},
    {"id": "gems200", "title": "200 Gems", "description": "A bag", "price": "1.99", "locale": "en_US"}
  ]
})";
constexpr const char* kTwoPacks = R"({"data": {"7": {"da": 100, "pid": "gems100"}, "8": {"da": 200, "pid": "gems200"}}, "key": "1"})";

class StorePurchaseFaultsTest : public StoreManagerTest
{
protected:
    void SetUp() override
    {
        StoreManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        StartServer(kTwoPacks);
        if (HasFatalFailure())
            return;
        NewStore(kTwoPackStore);
        // The gem packs under their own type (1) only, as the shop's catalogue keeps them.
        AppstoreManager::set_Catalogue(objrt::NewDelegate<AppstoreManager::CatalogueLookup>(
            [](Ref<String> productId, int32_t type) -> Ref<AppstoreItem> {
                std::string id = objrt::ToUtf8(productId);
                if (type != 1 || (id != "gems100" && id != "gems200"))
                    return nullptr;
                Ref<AppstoreItem> entry = Entry(id.c_str());
                entry->ID = id == "gems100" ? 7 : 8;
                return entry;
            }));
    }
    void LoadPacks()
    {
        auto items = objrt::New<game::AppstoreBinding::Items>();
        for (const char* id : {"gems100", "gems200"})
            items->Add(Entry(id));
        AppstoreManager::LoadProductList(items);
        ASSERT_TRUE(StepUntil([] { return std::find(Events5().begin(), Events5().end(), "ready") != Events5().end(); }, 200, 1));
        Events5().erase(std::remove(Events5().begin(), Events5().end(), "ready"), Events5().end());
    }
    // The account's gems as the server keeps them.
    int64_t ServerGems()
    {
        sqlite3* db = nullptr;
        int64_t gems = -1;
        if (sqlite3_open_v2((m_State.Path() + "/state.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* q = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT primary_currency FROM player_states WHERE player_key = ?1", -1, &q,
                                   nullptr) == SQLITE_OK)
            {
                std::string key = objrt::ToUtf8(m_Game->player->game_user_id);
                sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(q) == SQLITE_ROW)
                    gems = sqlite3_column_int64(q, 0);
            }
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return gems;
    }
    size_t Succeeded()
    {
        return static_cast<size_t>(std::count_if(Events5().begin(), Events5().end(),
                                                 [](const std::string& e) { return e.rfind("succeeded", 0) == 0; }));
    }
    // A new run of the game and of the store: the manager reads its history again,
    // the plugin starts empty and the store hands over what it still holds after the
    // first catalogue load.
    void NewRun()
    {
        Restart();
        NewStore(kTwoPackStore);
        LoadPacks();
    }
};

// The top-up report meets a 503, no server at all (stopped when the store said the
// payment went through), and a server killed and started again: in each case the
// purchase stays unsent, the store keeps the transaction, and a later try (the wait
// after the failure, or the next run) credits it once.
TEST_F(StorePurchaseFaultsTest, AReportWithoutAnAnswerIsSentAgainAndCreditedOnce)
{
    AppstoreManager::loadTransactionHistory();
    LoadPacks();
    const int64_t before = ServerGems();
    ASSERT_GE(before, 0);

    // One 503.
    ASSERT_TRUE(m_Server->SetFault("base/shop/topup/", R"({"http_status": 503, "times": 1})"));
    AppstoreManager::BuyProduct(Entry("gems100"));
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 600, 1));
    EXPECT_EQ(Events5()[0], "kept The purchase is kept and will be credited once the server answers.")
        << "kept, not failed";
    EXPECT_EQ(Ids(game::STATUS::UNSENT).size(), 1u);
    EXPECT_TRUE(Ids(game::STATUS::SENT).empty());
    EXPECT_EQ(plat::StoreFake::Get().UnfinishedTransactions().size(), 1u);
    EXPECT_EQ(ServerGems(), before);
    // Sent again after its wait (15 s of frames), without anyone asking.
    ASSERT_TRUE(StepUntil([this] { return Succeeded() == 1; }, 3000, 1));
    EXPECT_EQ(Topups(), 2u);
    EXPECT_EQ(Ids(game::STATUS::SENT).size(), 1u);
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
    EXPECT_TRUE(plat::StoreFake::Get().UnfinishedTransactions().empty());
    EXPECT_EQ(ServerGems(), before + 100);

    // No server when the payment completes; the next run, with the server back on
    // its port, reports it (the store hands the payment over again, without its type).
    Events5().clear();
    const int port = m_Server->Port();
    AppstoreManager::BuyProduct(Entry("gems200"));
    m_Server->Stop();
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 600, 1));
    EXPECT_EQ(Ids(game::STATUS::UNSENT).size(), 1u);
    EXPECT_EQ(plat::StoreFake::Get().UnfinishedTransactions().size(), 1u);
    StartServer(kTwoPacks, port);
    ASSERT_FALSE(HasFatalFailure());
    Events5().clear();
    NewRun();
    ASSERT_TRUE(StepUntil([this] { return Succeeded() == 1; }, 600, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 8 200"}) << "one report, with its own pack";
    EXPECT_EQ(ServerGems(), before + 300);
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
    EXPECT_TRUE(plat::StoreFake::Get().UnfinishedTransactions().empty());

    // The server killed while the report waits for its answer (it stalls), then
    // started again: the next run credits it, once.
    Events5().clear();
    ASSERT_TRUE(m_Server->SetFault("base/shop/topup/", R"({"stall": true, "times": 1})"));
    const size_t sent = Topups();
    AppstoreManager::BuyProduct(Entry("gems100"));
    // The stalled request is recorded when the server stops; until then it is waited
    // for by the frames' count.
    ASSERT_TRUE(StepUntil([] { return AppstoreManager::S().inFlight->get_Count() == 1; }, 600, 1));
    Frames(30);
    m_Server->Stop();
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 3000, 1));
    EXPECT_EQ(Events5()[0].rfind("kept ", 0), 0u) << Events5()[0];
    EXPECT_EQ(Ids(game::STATUS::UNSENT).size(), 1u);
    EXPECT_EQ(ServerGems(), before + 300);
    StartServer(kTwoPacks, port);
    ASSERT_FALSE(HasFatalFailure());
    Events5().clear();
    NewRun();
    ASSERT_TRUE(StepUntil([this] { return Succeeded() == 1; }, 600, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 7 100"});
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
    EXPECT_TRUE(plat::StoreFake::Get().UnfinishedTransactions().empty());
    EXPECT_EQ(ServerGems(), before + 400);
    EXPECT_GE(Topups(), sent + 1);
    // And across one more run nothing is left to report.
    Restart();
    EXPECT_FALSE(AppstoreManager::hasUnsentItems());
}

// Two payments confirmed one after the other, the second while the first waits for
// the store: each is matched to its own product and credited.
TEST_F(StorePurchaseFaultsTest, TwoPaymentsConfirmedOneAfterTheOtherAreEachCredited)
{
    AppstoreManager::loadTransactionHistory();
    LoadPacks();
    const int64_t before = ServerGems();
    AppstoreManager::BuyProduct(Entry("gems100"));
    AppstoreManager::BuyProduct(Entry("gems200"));
    ASSERT_TRUE(StepUntil([] { return Events5().size() >= 2; }, 600, 1));
    std::vector<std::string> events = Events5();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"succeeded 7 100", "succeeded 8 200"}));
    EXPECT_EQ(ServerGems(), before + 300);
    EXPECT_EQ(Ids(game::STATUS::SENT).size(), 2u);
    EXPECT_TRUE(plat::StoreFake::Get().UnfinishedTransactions().empty());
}

// A payment the store hands over again in a later run comes without its type (0):
// it is reported with its own pack, from the gem packs, never as pack 0.
TEST_F(StorePurchaseFaultsTest, APaymentHandedOverAgainIsReportedWithItsOwnPack)
{
    AppstoreManager::loadTransactionHistory();
    LoadPacks();
    std::filesystem::create_directories(std::filesystem::path(plat::StoreFake::LedgerPath()).parent_path());
    std::ofstream(plat::StoreFake::LedgerPath(), std::ios::app)
        << R"({"id":"T-again-1","productId":"gems200","date":"2015-01-01 00:00:05 +0000"})" << "\n";
    const int64_t before = ServerGems();
    PostNativeMessage("AppstoreManager", "OnMarketPurchaseDidSucceed",
                      R"({"productId":"gems200","itemId":"","productType":0,"consumable":1,"itemPrice":0,)"
                      R"("PaymentTransaction":{"transactionIdentifier":"T-again-1","transactionState":1,"transactionDate":""}})");
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 600, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"succeeded 8 200"});
    EXPECT_EQ(ServerGems(), before + 200);
    // One whose product no catalogue knows is not reported (the server would refuse
    // pack 0): nothing recorded, left to the store.
    Events5().clear();
    PostNativeMessage("AppstoreManager", "OnMarketPurchaseDidSucceed",
                      R"({"productId":"gems999","itemId":"","productType":0,"consumable":1,)"
                      R"("PaymentTransaction":{"transactionIdentifier":"T-again-2","transactionState":1,"transactionDate":""}})");
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 600, 1));
    EXPECT_EQ(Events5(), std::vector<std::string>{"failed <null>"});
    EXPECT_EQ(Topups(), 1u);
    EXPECT_TRUE(Ids(game::STATUS::UNSENT).empty());
}
}

// The purchase records and the history's writing, as the purchase manager declares them.
class StorePurchaseRecordsTest : public StoreManagerTest
{
};

TEST_F(StorePurchaseRecordsTest, EveryRecordFieldHasAGetSetPropertyOfItsName)
{
    struct Case
    {
        const objrt::ClassInfo* klass;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {AppstoreItem::StaticClass(),
         {"ID", "localizedTitle", "localizedDescription", "localizedPriceString", "currency", "locale", "price", "itemId",
          "productId", "productType", "consumable", "PaymentTransaction", "token", "userId"}},
        {game::PaymentTransaction::StaticClass(), {"transactionIdentifier", "transactionDate", "transactionState"}},
    };
    for (const Case& c : cases)
        for (const char* name : c.names)
        {
            const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(c.klass, name);
            ASSERT_NE(property, nullptr) << name;
            EXPECT_NE(property->getter, nullptr) << name;
            EXPECT_NE(property->setter, nullptr) << name;
        }
    // The getters read the fields.
    Ref<AppstoreItem> item = Entry("gems100");
    item->paymentTransaction = objrt::New<game::PaymentTransaction>();
    item->paymentTransaction->transactionIdentifier = String::NewUtf8("T-1");
    System::Object* exception = nullptr;
    const objrt::PropertyInfo* product = objrt::reflection::FindPropertyInHierarchy(AppstoreItem::StaticClass(), "productId");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getter->Invoke(item.Get(), nullptr, &exception), item->productId.Get());
    const objrt::PropertyInfo* transaction =
        objrt::reflection::FindPropertyInHierarchy(AppstoreItem::StaticClass(), "PaymentTransaction");
    ASSERT_NE(transaction, nullptr);
    EXPECT_EQ(transaction->getter->Invoke(item.Get(), nullptr, &exception), item->paymentTransaction.Get());
    EXPECT_EQ(exception, nullptr);
}

TEST_F(StorePurchaseRecordsTest, AHistoryThatCannotBeWrittenLogsTheErrorsMessage)
{
    AppstoreManager::loadTransactionHistory();
    LoadCatalogue();
    // The history's temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directories(HistoryFile() + ".tmp");
    vanta::test::LogCapture log;
    AppstoreManager::BuyProduct(Entry("gems100"));
    ASSERT_TRUE(StepUntil([] { return !Events5().empty(); }, 400, 1));
    std::vector<std::string> lines = LoggedLines(log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Exception occoured while writingIs a directory"), lines.end())
        << ::testing::PrintToString(lines);
    // What was kept in memory is unaffected, and the next save writes the whole history.
    EXPECT_EQ(Ids(game::STATUS::SENT).size(), 1u);
    std::filesystem::remove_all(HistoryFile() + ".tmp");
    std::vector<std::string> sent = Ids(game::STATUS::SENT);
    AppstoreManager::BuyProduct(Entry("gems100"));
    ASSERT_TRUE(StepUntil([] { return Ids(game::STATUS::SENT).size() == 2u; }, 400, 1));
    Restart();
    EXPECT_EQ(Ids(game::STATUS::SENT).size(), 2u);
}
}
