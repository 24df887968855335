// The summon popup of a unit known by its shards (free below base rarity 2, gold from
// there, refused when short of shards or gold) and the star slots of a map node.
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/menus/NodeStarHandler.h"
#include "game/screens/units/StarHandler.h"
#include "game/screens/units/StarLockContainer.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

#include <fstream>
#include <iterator>

namespace
{
using namespace unitupgrade_test;
using game::UnitSummonPopupHandler;

// Builds both popups by hand and counts the summon popup's two events, so a test can tell a
// refusal from a success without a real unit list. Both refusals tested here, too few shards and
// too little gold, arrive through OnInsufficientGoldEvent and so raise m_Refused.
class SummonTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        UnitUpgradeFixture::SetUp();
        // Evolution up to rarity 6, so the next rarity's record prices a summon.
        std::ifstream seed(VANTA_DEVSERVER_SEEDS "/masterdata/game_variables.json");
        std::string json((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
        // The entry goes in right after the opening brace of the "data" object. Its trailing comma
        // means that object must already hold at least one entry, or the text stops being valid
        // JSON.
        json.insert(json.find('{', json.find("\"data\"")) + 1, "\"53\":{\"_id\":53,\"v\":\"6\"},");
        m_Manager.Target()->PopulateTable(S("game_variables"),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
        // The names given to Prefab here and for GachaUnitPopup are the ones the tests later pass
        // to IsExist, so they must stay the same.
        Ref<VE::GameObject> root = Prefab("UnitSummonPopup");
        Ref<UnitSummonPopupHandler> handler = root->AddComponent<UnitSummonPopupHandler>();
        handler->m_UnitNameLabel = Label("Name", root);
        handler->m_SummonConfirmLabel = Label("Confirm", root);
        handler->m_levelLabel = Label("Level", root);
        handler->m_title = Label("Title", root);
        handler->m_yesButtonLabel = Label("Yes", root);
        handler->m_noButtonLabel = Label("No", root);
        handler->m_UnitTexture = Make("Icon", root)->AddComponent<game::UITexture>();
        handler->m_summonYesButton = Button("BtnYes", root);
        Prefab("GachaUnitPopup")->AddComponent<game::GachaUnitPopupHandler>();
        // The delegates capture this fixture but are stored outside it, through S(). TearDown has
        // to clear them, or a later summon would call into a destroyed fixture.
        UnitSummonPopupHandler::S().OnInsufficientGoldEvent =
            objrt::NewDelegate<UlviAction>([this](Args) { ++m_Refused; });
        UnitSummonPopupHandler::S().RefreshListAction = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Refreshed; });
    }
    void TearDown() override
    {
        UnitSummonPopupHandler::S().OnInsufficientGoldEvent = nullptr;
        UnitSummonPopupHandler::S().RefreshListAction = nullptr;
        UnitUpgradeFixture::TearDown();
    }
    // Shows the popup, gives it two frames, then looks it up by type. The result can be null, so
    // callers assert it before use. An earlier popup must be closed first, since the lookup does
    // not say which instance it returns.
    Ref<UnitSummonPopupHandler> Open(const Ref<Unit>& unit)
    {
        Popups()->ShowUnitSummonLayer(unit);
        Step(2);
        Ref<UnitSummonPopupHandler> handler = VE::Object::FindObjectOfType<UnitSummonPopupHandler>();
        return handler;
    }
    int m_Refused = 0, m_Refreshed = 0;
};

TEST_F(SummonTest, ABaseRarityOneUnitWithExactlyItsShardsIsSummonedForNoGold)
{
    // Holding exactly the ten shards needed tests the boundary: the summon must accept an equal
    // count and leave 0.
    Ref<Unit> unit = Own(3904, false, 0, 10); // base rarity 1: ten shards
    Ref<UnitSummonPopupHandler> popup = Open(unit);
    ASSERT_TRUE(popup);
    EXPECT_EQ(Text(popup->m_SummonConfirmLabel), "Summon this unit with its shards?");
    EXPECT_EQ(Text(popup->m_title), "Summon");
    EXPECT_EQ(Text(popup->m_yesButtonLabel), "Yes");
    EXPECT_EQ(Text(popup->m_levelLabel), "Lv. 1");
    EXPECT_EQ(popup->get_GetYesButton(), popup->m_summonYesButton);
    popup->OnYesButtonCliked();
    Step(60);
    EXPECT_TRUE(unit->is_aquired);
    EXPECT_EQ(unit->shard_count, 0);
    EXPECT_EQ(Player()->GetGold(), 50000u);
    EXPECT_EQ(m_Refreshed, 1);
    EXPECT_EQ(m_Refused, 0);
    EXPECT_FALSE(Popups()->IsExist(S("UnitSummonPopup")));
    EXPECT_TRUE(Popups()->IsExist(S("GachaUnitPopup")));
}

TEST_F(SummonTest, ARefusedSummonKeepsTheShardsAndThePopup)
{
    // Each case falls short in one respect. Kind 3911 has its 20 shards but no gold, so one
    // conversion offer is expected; kind 3904 has 9 of 10 shards, so gold plays no part and no
    // offer may appear.
    struct Case
    {
        uint32_t kind;
        int shards;
        uint32_t gold;
        int offers;
    } cases[] = {
        {3911, 20, 0, 1},     // base rarity 2, its gold short: the conversion offer
        {3904, 9, 50000, 0},  // one shard short
    };
    for (const Case& c : cases)
    {
        SetGold(c.gold);
        Ref<Unit> unit = Own(c.kind, false, 0, c.shards);
        Ref<UnitSummonPopupHandler> popup = Open(unit);
        ASSERT_TRUE(popup);
        // Both counters run on across the cases, so each case compares with the value before its
        // own click. For the second case m_Refused goes from 1 to 2.
        const int offers = Popups()->m_convertGoldOffers;
        const int refused = m_Refused;
        popup->OnYesButtonCliked();
        Step(2);
        EXPECT_EQ(m_Refused, refused + 1) << c.kind;
        EXPECT_EQ(Popups()->m_convertGoldOffers - offers, c.offers) << c.kind;
        EXPECT_FALSE(unit->is_aquired) << c.kind;
        EXPECT_EQ(unit->shard_count, c.shards) << c.kind;
        EXPECT_EQ(Player()->GetGold(), c.gold) << c.kind;
        EXPECT_TRUE(Popups()->IsExist(S("UnitSummonPopup"))) << c.kind;
        EXPECT_EQ(m_Refreshed, 0);
        // Refusal leaves the popup open, so it is closed here, with time to go away, before the
        // next case opens its own.
        popup->OnNoButtonCliked();
        Step(60);
        EXPECT_FALSE(Popups()->IsExist(S("UnitSummonPopup"))) << c.kind;
    }
}

TEST_F(SummonTest, ABaseRarityTwoUnitCostsItsGoldAndShowsThePrice)
{
    Ref<Unit> unit = Own(3911, false, 0, 20);
    // Read before the summon, so the text and the gold spent are both checked against the price of
    // the still unowned unit.
    const int32_t price = unit->get_GoldNeededForNextEvolve();
    // With a price of 0 the gold check below would pass even if nothing were charged.
    ASSERT_GT(price, 0);
    Ref<UnitSummonPopupHandler> popup = Open(unit);
    EXPECT_EQ(Text(popup->m_SummonConfirmLabel), "Summon this unit for " + std::to_string(price) + " gold?");
    popup->OnYesButtonCliked();
    Step(2);
    EXPECT_TRUE(unit->is_aquired);
    EXPECT_EQ(unit->shard_count, 0);
    EXPECT_EQ(Player()->GetGold(), 50000u - static_cast<uint32_t>(price));
}

TEST_F(SummonTest, ANodesStarRowShowsNormalAndEliteStarsPerSlot)
{
    Ref<VE::GameObject> node = Make("Node");
    Ref<VE::GameObject> row = Make("Stars", node);
    Ref<game::NodeStarHandler> stars = row->AddComponent<game::NodeStarHandler>();
    stars->m_starList = objrt::New<System::Collections::Generic::List<Ref<game::StarHandler>>>();
    objrt::RootedVector<Ref<game::StarHandler>> slots;
    for (int i = 0; i < 3; ++i)
    {
        Ref<VE::GameObject> slot = Make(("Slot" + std::to_string(i)).c_str(), row);
        Ref<game::StarHandler> star = slot->AddComponent<game::StarHandler>();
        star->m_normalStar = Make("Normal", slot);
        star->m_eliteStar = Make("Elite", slot);
        // The order of adding sets the slot index that setStar fills from.
        stars->m_starList->Add(star);
        slots.push_back(star);
    }
    Ref<game::StarLockContainer> container = node->AddComponent<game::StarLockContainer>();
    container->m_starLockObj = row;
    ASSERT_EQ(container->get_starLockObj()->GetComponent<game::NodeStarHandler>(), stars);
    // Two normal stars and one elite star: slot 0 shows both, slot 1 only the normal one, slot 2
    // neither. The two counts fill separately from the first slot, as the table below lists in
    // normal, elite order.
    stars->setStar(2, 1);
    const bool expected[3][2] = {{true, true}, {true, false}, {false, false}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(slots[i]->m_normalStar->get_activeSelf(), expected[i][0]) << i;
        EXPECT_EQ(slots[i]->m_eliteStar->get_activeSelf(), expected[i][1]) << i;
    }
}
}
