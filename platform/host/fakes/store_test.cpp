#include "plat/alert.h"
#include "plat/input.h"
#include "plat/keychain.h"
#include "plat/queue.h"
#include "plat/store.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// Keeps each update as one text, such as "a 1 " followed by the id, so order, state and id can be
// compared at once. The store holds a plain pointer to it, so an Install must drop that pointer
// before the recorder goes away.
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

// The id of each "product state id" entry.
std::vector<std::string> IdsOf(const std::vector<std::string>& seen)
{
    std::vector<std::string> ids;
    // The id comes last and has no spaces, so the part after the last space is the id even if the
    // product's name contained one.
    for (const std::string& entry : seen)
        ids.push_back(entry.substr(entry.rfind(' ') + 1));
    return ids;
}

// The first digit must not be 0, so the id keeps its length when it is read as a number.
bool SixteenDigits(const std::string& id)
{
    return id.size() == 16 && id[0] != '0' && id.find_first_not_of("0123456789") == std::string::npos;
}

// Plays two runs on one state folder: the first finishes one of two purchases, and the second must
// receive the other one exactly once.
TEST(StoreFake, TransactionIdsAndUnfinishedTransactionsOutliveTheRun)
{
    vanta::test::TempDir dir;
    const std::string oldRoot = plat::GetStateRoot();
    plat::SetStateRoot(dir.Path());
    // Tasks left over from an earlier test would otherwise run in the drains below.
    plat::MainQueue::Get().Clear();
    plat::StoreConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseStoreConfig(R"({"products":[{"id":"a","price":"1"}]})", config, error)) << error;
    plat::StoreFake::Install(config);
    Recorder first;
    plat::StoreFake::Get().AddObserver(&first);
    plat::StoreFake::Get().AddPayment("a");
    plat::StoreFake::Get().AddPayment("a");
    // A payment takes two rounds of latency, purchasing and then the result, so three drains leave
    // one to spare at a latency of one pass.
    for (int i = 0; i < 3; ++i)
        plat::MainQueue::Get().Drain();
    ASSERT_EQ(first.seen.size(), 4u);
    // The first two entries are the purchasing updates, which already carry the ids that the
    // purchased ones repeat.
    const std::vector<std::string> ids = IdsOf(first.seen);
    const std::string x = ids[0], y = ids[1];
    EXPECT_TRUE(SixteenDigits(x)) << x;
    EXPECT_TRUE(SixteenDigits(y)) << y;
    EXPECT_NE(x, y);
    EXPECT_EQ(first.seen, (std::vector<std::string>{"a 0 " + x, "a 0 " + y, "a 1 " + x, "a 1 " + y}));
    // Only x leaves queue.json; y stays in it and is what the second run has to find.
    plat::StoreFake::Get().FinishTransaction(x);

    // The next run: the unfinished one comes to the first observer; a new payment has an id of its own.
    plat::StoreFake::Install(config);
    Recorder second;
    plat::StoreFake::Get().AddObserver(&second);
    // The repeated call must not queue y a second time; the count of three entries below would
    // show it.
    plat::StoreFake::Get().AddObserver(&second);
    plat::StoreFake::Get().AddPayment("a");
    for (int i = 0; i < 3; ++i)
        plat::MainQueue::Get().Drain();
    ASSERT_EQ(second.seen.size(), 3u);
    // Entry 0 is the y redelivered from the first run, so the new payment's purchasing update is
    // entry 1.
    const std::string z = IdsOf(second.seen)[1];
    EXPECT_TRUE(SixteenDigits(z)) << z;
    EXPECT_NE(z, x);
    EXPECT_NE(z, y);
    EXPECT_EQ(second.seen, (std::vector<std::string>{"a 1 " + y, "a 0 " + z, "a 1 " + z}));
    // The ledger a game server checks holds each completed payment once, a line each.
    std::ifstream ledger(plat::StoreFake::LedgerPath());
    std::vector<std::string> lines;
    // The id is the first key of a ledger line, so cutting at the first comma leaves just the id
    // part and keeps the date out of the comparison.
    for (std::string line; std::getline(ledger, line);)
        lines.push_back(line.substr(0, line.find(',')));
    // x is still listed although it was finished, and y is there once although it was delivered in
    // both runs.
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"id":")" + x + "\"", R"({"id":")" + y + "\"",
                                               R"({"id":")" + z + "\""}));
    // Makes the store forget second before it goes out of scope.
    plat::StoreFake::Install(plat::StoreConfig());
    plat::MainQueue::Get().Clear();
    plat::SetStateRoot(oldRoot);
}

// Two devices (two state folders) paying on one game server: a server credits a transaction
// id once across all accounts, so the devices' ids must differ, first payment or not.
TEST(StoreTransactionIds, TwoDevicesPayUnderDifferentIds)
{
    vanta::test::TempDir dir;
    const std::string oldRoot = plat::GetStateRoot();
    plat::StoreConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseStoreConfig(R"({"products":[{"id":"a","price":"1"}]})", config, error)) << error;
    std::vector<std::string> all;
    for (const char* device : {"one", "two"})
    {
        const std::string root = (std::filesystem::path(dir.Path()) / device).string();
        std::filesystem::create_directories(root);
        // Has to come before AddObserver, which loads the queue from the folder that is current at
        // that moment.
        plat::SetStateRoot(root);
        plat::MainQueue::Get().Clear();
        plat::StoreFake::Install(config);
        Recorder recorder;
        plat::StoreFake::Get().AddObserver(&recorder);
        for (int i = 0; i < 3; ++i)
            plat::StoreFake::Get().AddPayment("a");
        for (int i = 0; i < 3; ++i)
            plat::MainQueue::Get().Drain();
        // Three payments with two updates each make six entries.
        ASSERT_EQ(recorder.seen.size(), 6u) << device;
        std::ifstream ledger(plat::StoreFake::LedgerPath());
        for (std::string line; std::getline(ledger, line);)
            all.push_back(line.substr(0, line.find(',')));
        // The recorder ends with this pass of the loop, so the store must let go of it first.
        plat::StoreFake::Install(plat::StoreConfig());
    }
    ASSERT_EQ(all.size(), 6u);
    std::set<std::string> distinct(all.begin(), all.end());
    // A set drops repeats, so equal sizes mean that no two of the six payments share an id.
    EXPECT_EQ(distinct.size(), all.size()) << "every payment of both devices under an id of its own";
    plat::MainQueue::Get().Clear();
    plat::SetStateRoot(oldRoot);
}

TEST(StoreFake, PricesFollowTheProductsLocale)
{
    // The split literals are needed: written together, the digits after \xA5 or \xA3 would be read
    // as part of the hex escape.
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

// The verdict and product arrive in args without the word store, while the button number of alert
// arrives in amount. An unknown verdict, a missing argument, a text for a number and a negative
// number are each refused.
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

// Buttons count from 0, so with three of them 3 is the first index refused. That refusal leaves
// the alert on screen, and the valid answer that follows closes it.
TEST(AlertStandIn, TheScriptPressesAButtonOfTheAlertOnTop)
{
    plat::Alert::ResetForTesting();
    // No button has the index -1, so the value shows whether the callback ran.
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
