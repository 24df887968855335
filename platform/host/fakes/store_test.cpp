#include "plat/alert.h"
#include "plat/input.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/store.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
class Recorder : public plat::StoreObserver
{
public:
    void UpdatedTransactions(const std::vector<plat::StoreTransaction>& transactions) override
    {
        for (const plat::StoreTransaction& t : transactions)
            seen.push_back(t.productId + " " + std::to_string(t.state) + " " + t.identifier);
    }
    std::vector<std::string> seen;
};

TEST(StoreFake, TransactionIdsAndUnfinishedTransactionsOutliveTheRun)
{
    vanta::test::TempDir dir;
    const std::string oldRoot = plat::GetStateRoot();
    plat::SetStateRoot(dir.Path());
    plat::MainQueue::Get().Clear();
    plat::StoreConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseStoreConfig(R"({"products":[{"id":"a","price":"1"}]})", config, error)) << error;
    plat::StoreFake::Install(config);
    Recorder first;
    plat::StoreFake::Get().AddObserver(&first);
    plat::StoreFake::Get().AddPayment("a");
    plat::StoreFake::Get().AddPayment("a");
    for (int i = 0; i < 3; ++i)
        plat::MainQueue::Get().Drain();
    EXPECT_EQ(first.seen, (std::vector<std::string>{"a 0 1000000001", "a 0 1000000002", "a 1 1000000001",
                                                    "a 1 1000000002"}));
    plat::StoreFake::Get().FinishTransaction("1000000001");

    // The next run: the counter goes on and the unfinished one comes to the first observer.
    plat::StoreFake::Install(config);
    Recorder second;
    plat::StoreFake::Get().AddObserver(&second);
    plat::StoreFake::Get().AddObserver(&second);
    plat::StoreFake::Get().AddPayment("a");
    for (int i = 0; i < 3; ++i)
        plat::MainQueue::Get().Drain();
    EXPECT_EQ(second.seen, (std::vector<std::string>{"a 1 1000000002", "a 0 1000000003", "a 1 1000000003"}));
    // The ledger a game server checks holds each completed payment once, a line each.
    std::ifstream ledger(plat::StoreFake::LedgerPath());
    std::vector<std::string> ids;
    for (std::string line; std::getline(ledger, line);)
        ids.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(ids, (std::vector<std::string>{R"({"id":"1000000001")", R"({"id":"1000000002")", R"({"id":"1000000003")"}));
    plat::StoreFake::Install(plat::StoreConfig());
    plat::MainQueue::Get().Clear();
    plat::SetStateRoot(oldRoot);
}

TEST(StoreFake, PricesFollowTheProductsLocale)
{
    const struct
    {
        const char* locale;
        const char* price;
        const char* text;
    } cases[] = {{"en_US", "0.99", "$0.99"}, {"ja_JP", "120", "\xC2\xA5" "120"}, {"fr_FR", "0.99", "0,99 \xE2\x82\xAC"},
                 {"en_GB", "2.5", "\xC2\xA3" "2.50"}};
    for (const auto& c : cases)
    {
        plat::StoreProduct product;
        product.locale = c.locale;
        product.price = c.price;
        EXPECT_EQ(plat::StoreFake::LocalizedPrice(product), c.text);
    }
}

TEST(ScriptedInput, StoreAndAlertCommands)
{
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(plat::ParseInputScript("5 store approve gems100\n6 store cancel b\n7 alert 2\n", "s.txt", commands,
                                       error))
        << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].args, (std::vector<std::string>{"approve", "gems100"}));
    EXPECT_EQ(commands[2].amount, 2u);
    for (const char* bad : {"1 store buy a\n", "1 store approve\n", "1 alert\n", "1 alert x\n", "1 alert -1\n"})
    {
        commands.clear();
        EXPECT_FALSE(plat::ParseInputScript(bad, "s.txt", commands, error)) << bad;
    }
}

TEST(AlertStandIn, TheScriptPressesAButtonOfTheAlertOnTop)
{
    plat::Alert::ResetForTesting();
    int pressed = -1;
    EXPECT_FALSE(plat::Alert::Answer(0));
    plat::Alert::Show("Rate", "Please", {"Yes", "Later", "No"}, [&](int index) { pressed = index; });
    EXPECT_TRUE(plat::Alert::IsShowing());
    EXPECT_EQ(plat::Alert::Current().buttons.size(), 3u);
    EXPECT_FALSE(plat::Alert::Answer(3));
    EXPECT_TRUE(plat::Alert::Answer(2));
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(plat::Alert::IsShowing());
}
} // namespace
