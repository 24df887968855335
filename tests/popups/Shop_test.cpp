// The shop's confirmation against the development server: the cost with the gem
// symbol, the gem purchase's message, storage at its maximum sending nothing, the
// refill refusals (675, 602, 800 with the shop behind its OK), an arena refill that
// changed nothing, and the peddler kinds that only run the caller's action.
#include "game/data/meta/GameConstant.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::ShopPopupType;

// SetUp registers the layers a confirmation can lead to, and Open shows one whose Yes action is
// counted. The tests then compare three results of a Yes: the requests the server saw (Paths), the
// notice on top of the stack (TopInfo) and the count in m_actions.
class ShopTest : public PopupsFixture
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
        BlockingPrefab();
        // Needed by the gems notice, whose OK opens this layer.
        Prefab("ShopUiPopupNew");
        Ref<VE::GameObject> root = Prefab("ShopConfirmPopup");
        Ref<game::ShopPopupHandler> handler = root->AddComponent<game::ShopPopupHandler>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_costLabel = Make("Cost", root)->AddComponent<game::UILabel>();
        // The amount label hangs under its own panel, so the panel's active flag tells whether an
        // amount is shown.
        handler->m_panelAmount = Make("Amount", root);
        handler->m_labelAmount = Make("Label", handler->m_panelAmount)->AddComponent<game::UILabel>();
        // 500 covers the costs used here, 10 to 500. The notice about too few gems in the 800 case
        // therefore comes from the server's answer and not from the player's balance.
        Player()->premium_currency = 500;
    }
    Ref<game::ShopPopupHandler> Open(ShopPopupType type, const char* cost, int32_t quantity = 0)
    {
        Ref<UlviAction> action = objrt::NewDelegate<UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_actions; });
        // Only Yes gets an action; No is passed nullptr. The quantity is the amount on offer and
        // stays 0 for the kinds that have none.
        Popups()->ShowShopConfirmPopup(type, S("Title"), S("Message"), S(cost), S("Yes"), action, S("No"), nullptr,
                                       quantity, 0);
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
    }
    // The texts come in the order title, message, button, so index 1 is the message.
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
    // The blocking layer covers the time a request is under way, so its end marks the answer. It
    // is also true when nothing has been sent, and so means something only after a Yes.
    bool Answered() { return !Alive(Popups()->m_blockingObject) || !Popups()->get_IsBlocking(); }
    int m_actions = 0;
};

TEST_F(ShopTest, TheCostCarriesTheGemSymbolAndAGemPurchaseIsReported)
{
    Ref<game::ShopPopupHandler> shop = Open(ShopPopupType::Gem, "300", 300);
    EXPECT_EQ(objrt::ToUtf8(shop->m_costLabel->get_text()), "300{G}");
    EXPECT_TRUE(shop->m_panelAmount->get_activeSelf());
    shop->OnYesClicked();
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Purchase complete", "300 Gems successfully added.", "OK"}));
    EXPECT_EQ(m_actions, 1);
    // A gem purchase confirmed here makes no request of its own; it shows the notice and runs the
    // caller's action.
    EXPECT_TRUE(Paths().empty());
}

TEST_F(ShopTest, StorageAtItsMaximumSendsNothingAndStillRunsTheAction)
{
    // With the purchased capacity already at the limit, Yes has nothing left to buy.
    Player()->unit_inventory_capacity_purchased = game::GameConstant::UNITS_INVENTORY_MAX_LIMIT;
    Ref<game::ShopPopupHandler> shop = Open(ShopPopupType::UnitStorage, "50");
    EXPECT_FALSE(shop->m_panelAmount->get_activeSelf());
    shop->OnYesClicked();
    // Gives a request a few steps to go out, so that the empty Paths below means something.
    Step(3);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(TopInfo()[1], "SHOP_INFO_UNIT_STORAGE_FULL_TEXT");
    EXPECT_EQ(m_actions, 1);
}

TEST_F(ShopTest, TheRefusalsOfTheRefillsAndTheGemsNotice)
{
    // One refused refill: the offer, the fault the server is told to answer with, the path it is
    // set on, and the three texts of the notice expected.
    struct Case
    {
        ShopPopupType type;
        const char* fault;
        const char* path;
        std::vector<std::string> info;
    };
    // The first three rows are refusals by status number, each with its own notice. In the last
    // one erc is text instead of a number, and the answer is reported as a connection error.
    const Case cases[] = {
        {ShopPopupType::Energy, R"({"times": 1, "status_no": 675})", "base/quest/recover_quest_energy_full/",
         {"QUEST_ENERGY_REFILL_LIMIT_REACHED_TITLE", "QUEST_ENERGY_REFILL_LIMIT_REACHED_BODY", "OK"}},
        {ShopPopupType::ArenaEnergy, R"({"times": 1, "status_no": 602})", "base/arena/reover_arena_energy_full/",
         {"ARENA_ENERGY_REFILL_LIMIT_EXCEED_TITLE", "ARENA_ENERGY_REFILL_LIMIT_EXCEED_BODY", "OK"}},
        {ShopPopupType::Energy, R"({"times": 1, "status_no": 800})", "base/quest/recover_quest_energy_full/",
         {"Purchase unsuccessful", "You do not have enough gems.", "OK"}},
        {ShopPopupType::Energy, R"({"times": 1, "call_data": {"erc": "one"}})", "base/quest/recover_quest_energy_full/",
         {"Connection error", "The server cannot be reached. Check your connection and try again.", "OK"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // A fault is set for a single answer ("times": 1), so each round sets its own. It has to
        // be in place before Yes sends the request.
        ASSERT_TRUE(m_Server->SetFault(c.path, c.fault));
        Open(c.type, "30")->OnYesClicked();
        ASSERT_TRUE(StepUntil([&] { return Answered(); }));
        // A count of 1 shows that the notice has taken the confirmation's place and doesn't lie on
        // top of it.
        ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
        EXPECT_EQ(TopInfo(), c.info);
        // Clears the notice and steps once, so that the count of 1 in the next round isn't upset
        // by this one.
        Popups()->CloseAllPopups();
        Step();
    }
    // The gems notice's OK opens the shop through the confirmation's own subscription.
    ASSERT_TRUE(m_Server->SetFault("base/quest/recover_quest_energy_full/", R"({"times": 1, "status_no": 800})"));
    Open(ShopPopupType::Energy, "30")->OnYesClicked();
    ASSERT_TRUE(StepUntil([&] { return Answered(); }));
    Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>()->OnOkClicked();
    // The layer on the stack is a copy of the prefab, hence the (Clone) after its name.
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()), "ShopUiPopupNew(Clone)");
}

// A refill the server answers with nothing filled is "full" and raises no restore; a
// filled one raises the restore. Both are tracked as a gem spend of the cost.
class ArenaRefillAnalyticsTest : public ShopTest
{
};

TEST_F(ArenaRefillAnalyticsTest, AFullAndAFilledArenaRefillAreBothCountedAsASpend)
{
    // Counts the recorded hits that mention the arena stamina; the comparison adds 1 for a match
    // and 0 otherwise. It counts everything since the last clearing, so the second refill is
    // expected to bring it to 2.
    auto stamina = [] {
        int n = 0;
        for (const std::string& hit : game_test::KitLines({"Hit"}))
            n += hit.find("Arena Stamina") != std::string::npos;
        return n;
    };
    // Nothing recovered, and 5 both before and after: the server accepts the request, but the
    // energy was already full.
    ASSERT_TRUE(m_Server->SetFault("base/arena/reover_arena_energy_full/",
                                   R"({"times": 1, "call_data": {"recovered_arena_energy": 0, "before_arena_energy": 5,
                                       "after_arena_energy": 5, "erc": 2}})"));
    int raised = 0;
    int* counter = &raised;
    objrt::AddHandler(game::ShopPopupHandler::S().OnPVPEnergyRestored,
                      objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }));
    // Drops what SetUp and the server start may have recorded; the counts of 1 and 2 below rely on
    // starting from nothing.
    plat::ClearRecordedKitCalls();
    Open(ShopPopupType::ArenaEnergy, "30")->OnYesClicked();
    ASSERT_TRUE(StepUntil([&] { return Answered(); }));
    EXPECT_EQ(TopInfo()[1], "Your arena energy is full.");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(stamina(), 1) << "recorded when full too";
    {
        const std::vector<std::string> hits = game_test::KitLines({"Hit"});
        ASSERT_FALSE(hits.empty());
        // Looking for the text at position 0 only makes this a test of the line's beginning, which
        // leaves the player's level open. Count 2 matches the erc of 2 in the answer, and Amount
        // 30 is the cost given to Open.
        EXPECT_EQ(hits.back().rfind("Hit EventHit Gem|Arena Stamina Count 2|Amount 30 Player Level ", 0), 0u)
            << hits.back();
    }
    Popups()->CloseAllPopups();
    Step();

    // This time 2 are recovered, from 3 to 5, so the restore is raised once. The erc of 3 turns up
    // as Count 3 in the last hit.
    ASSERT_TRUE(m_Server->SetFault("base/arena/reover_arena_energy_full/",
                                   R"({"times": 1, "call_data": {"recovered_arena_energy": 2, "before_arena_energy": 3,
                                       "after_arena_energy": 5, "erc": 3}})"));
    Open(ShopPopupType::ArenaEnergy, "30")->OnYesClicked();
    ASSERT_TRUE(StepUntil([&] { return Answered(); }));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(stamina(), 2);
    const std::vector<std::string> hits = game_test::KitLines({"Hit"});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().rfind("Hit EventHit Gem|Arena Stamina Count 3|Amount 30 Player Level ", 0), 0u) << hits.back();
}

// The price carries the gem symbol whatever the offer, the peddler's coin offer too.
class ShopGemSymbolTest : public ShopTest
{
};

TEST_F(ShopGemSymbolTest, EveryOffersPriceCarriesTheGemSymbol)
{
    const std::pair<ShopPopupType, const char*> rows[] = {
        {ShopPopupType::PeddlerCoin, "500{G}"}, {ShopPopupType::PeddlerGem, "500{G}"}, {ShopPopupType::Energy, "500{G}"}};
    for (const auto& [type, shown] : rows)
    {
        EXPECT_EQ(objrt::ToUtf8(Open(type, "500")->m_costLabel->get_text()), shown) << static_cast<int>(type);
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(ShopTest, ThePeddlerKindsOnlyRunTheAction)
{
    // Each kind must leave exactly one popup on the stack after Yes. The action counter isn't
    // reset between rounds, so four kinds add up to 4.
    for (ShopPopupType type : {ShopPopupType::PeddlerGem, ShopPopupType::PeddlerCoin, ShopPopupType::PeddleRefresh,
                               ShopPopupType::ComingSoon})
    {
        Open(type, "10")->OnYesClicked();
        Step();
        EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << static_cast<int>(type);
        Popups()->CloseAllPopups();
    }
    EXPECT_EQ(m_actions, 4);
    EXPECT_TRUE(Paths().empty());
}
}
