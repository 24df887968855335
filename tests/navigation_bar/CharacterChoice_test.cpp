// The starting-character choice's detail layer against the development server: the
// chosen unit becomes the only member and leader of every squad and arena squad (its
// owned id and five empty slots), a unit already held is not given twice, and the
// server hears that the player is connected only while there is a network.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/menus/SelCharDetailLayerHandler.h"
#include "game/screens/menus/SelCharLayerHandler.h"
#include "tests/popups/PopupsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace
{
using namespace popups_test;
using game::SelCharDetailLayerHandler;

int g_reachability = 2;

class CharacterChoiceTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        g_reachability = 2;
        static ShellQueryHooks hooks;
        hooks.internetReachability = [] { return g_reachability; };
        SetShellQueryHooks(&hooks);
    }
    Ref<SelCharDetailLayerHandler> Detail(uint32_t unitId)
    {
        Ref<SelCharDetailLayerHandler> detail =
            Make("CharacterSelectDetailLayer")->AddComponent<SelCharDetailLayerHandler>();
        Ref<game::MUnit> unit = objrt::New<game::MUnit>();
        unit->_id = unitId;
        detail->m_curMUnit = unit;
        return detail;
    }
    // Three squads and one arena squad of other units.
    void FourSquads(const Ref<game::GamePlayer>& player)
    {
        auto list = [](std::initializer_list<int32_t> ids) {
            Ref<game::GamePlayer::IntList> l = objrt::New<game::GamePlayer::IntList>();
            for (int32_t id : ids)
                l->Add(id);
            return l;
        };
        player->formations = objrt::New<game::GamePlayer::Formations>();
        player->curr_leader_unit = objrt::New<game::GamePlayer::UIntList>();
        for (int i = 0; i < 3; ++i)
        {
            player->formations->Add(list({7, 8, 9, 0, 0, 0}));
            player->curr_leader_unit->Add(7);
        }
        player->pvp_formations = objrt::New<game::GamePlayer::Formations>();
        player->pvp_curr_leader_unit = objrt::New<game::GamePlayer::UIntList>();
        player->pvp_formations->Add(list({9, 8, 0, 0, 0, 0}));
        player->pvp_curr_leader_unit->Add(9);
    }
    static std::vector<int32_t> Ints(const Ref<game::GamePlayer::IntList>& list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out.push_back(list->get_Item(i));
        return out;
    }
    int Connects()
    {
        const std::vector<std::string> paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), "base/player/connect/"));
    }
};

TEST_F(CharacterChoiceTest, TheChosenUnitLeadsEverySquadAloneAndTheServerHearsOfIt)
{
    Ref<game::GamePlayer> player = Player();
    FourSquads(player);
    const int32_t unitsBefore = player->units ? player->units->get_Count() : 0;
    Ref<SelCharDetailLayerHandler> detail = Detail(5001181);
    detail->onChooseClicked();
    ASSERT_TRUE(player->units);
    EXPECT_EQ(player->units->get_Count(), unitsBefore + 1);
    Ref<game::Unit> chosen = nullptr;
    for (auto entry : *player->units)
        if (entry.value && entry.value->unit_id == 5001181u)
            chosen = entry.value;
    ASSERT_TRUE(chosen);
    const int32_t owned = static_cast<int32_t>(chosen->get_ID());
    const std::vector<int32_t> alone = {owned, 0, 0, 0, 0, 0};
    ASSERT_EQ(player->formations->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Ints(player->formations->get_Item(i)), alone) << i;
        EXPECT_EQ(player->curr_leader_unit->get_Item(i), static_cast<uint32_t>(owned)) << i;
    }
    ASSERT_EQ(player->pvp_formations->get_Count(), 1);
    EXPECT_EQ(Ints(player->pvp_formations->get_Item(0)), alone);
    EXPECT_EQ(player->pvp_curr_leader_unit->get_Item(0), static_cast<uint32_t>(owned));
    EXPECT_TRUE(StepUntil([&] { return Connects() == 1; }));

    // Chosen again (the unit already held): not given twice, still alone everywhere.
    FourSquads(player);
    detail->onChooseClicked();
    EXPECT_EQ(player->units->get_Count(), unitsBefore + 1);
    EXPECT_EQ(Ints(player->formations->get_Item(2)), alone);
    EXPECT_EQ(Ints(player->pvp_formations->get_Item(0)), alone);
    EXPECT_TRUE(StepUntil([&] { return Connects() == 2; }));
}

// The choice's connect is sent and not awaited: a server that gives no answer brings up
// no popup and no retry.
class CharacterChoiceConnectTest : public CharacterChoiceTest
{
};

TEST_F(CharacterChoiceConnectTest, AConnectWithoutAnAnswerIsNotWaitedOn)
{
    Ref<game::GamePlayer> player = Player();
    FourSquads(player);
    m_Server->Stop();
    vanta::test::LogCapture log;
    Ref<SelCharDetailLayerHandler> detail = Detail(5001181);
    detail->onChooseClicked();
    EXPECT_NE(player->curr_leader_unit->get_Item(0), 7u) << "the choice is made at once";
    const int32_t before = Popups()->m_popupStack->get_Count();
    // The request fails (nothing listens on the port) well within these frames.
    StepUntil([] { return false; }, 600);
    EXPECT_EQ(log.Count("No connection to the server"), 0u);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), before);
}

TEST_F(CharacterChoiceTest, WithoutANetworkTheChoiceStaysLocal)
{
    Ref<game::GamePlayer> player = Player();
    FourSquads(player);
    g_reachability = 0;
    Ref<SelCharDetailLayerHandler> detail = Detail(5001181);
    detail->onChooseClicked();
    EXPECT_EQ(player->curr_leader_unit->get_Item(0), player->pvp_curr_leader_unit->get_Item(0));
    EXPECT_NE(player->curr_leader_unit->get_Item(0), 7u);
    Step(30);
    EXPECT_EQ(Connects(), 0);
    // A tap before the model is built plays nothing.
    detail->OnUnitClicked();
    Step(2);
    EXPECT_FALSE(detail->m_isPlayingAnim);
}
} // namespace

namespace
{
int g_detailOpened = 0;

TEST_F(CharacterChoiceTest, TheScreenFillsItsCardWithTheOfferedUnitAndATapOpensItsDetail)
{
    Ref<VE::GameObject> root = Make("CharacterSelect");
    root->SetActive(false);
    Ref<game::SelCharLayerHandler> screen = root->AddComponent<game::SelCharLayerHandler>();
    Ref<game::SelCharUnitItem> card = Make("Card", root)->AddComponent<game::SelCharUnitItem>();
    screen->m_unitItemList = objrt::Array<Ref<game::SelCharUnitItem>>::New(1);
    (*screen->m_unitItemList)[0] = card;
    root->SetActive(true);
    // The shipped list: one unit.
    ASSERT_TRUE(game::GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST);
    ASSERT_EQ(game::GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST->Length(), 1);
    EXPECT_TRUE(StepUntil([&] { return card->m_unitID == 5001181u; }, 600));

    // A tapped card raises its unit; the screen opens the detail layer for it.
    Ref<game::MUnit> unit = objrt::New<game::MUnit>();
    unit->_id = 5001181;
    card->m_unitMeta = unit;
    Ref<UlviAction> seen = objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
        if (args && args->Length() == 1 && (*args)[0].As<game::MUnit>())
            ++g_detailOpened;
    });
    objrt::AddHandler(game::SelCharUnitItem::S().onUnitClicked, seen);
    card->onItemClicked();
    EXPECT_EQ(g_detailOpened, 1);
    objrt::RemoveHandler(game::SelCharUnitItem::S().onUnitClicked, seen);
    // Disabled: the screen no longer listens.
    root->SetActive(false);
    EXPECT_FALSE(game::SelCharUnitItem::S().onUnitClicked);
    EXPECT_FALSE(game::SelCharLayerHandler::S().OnUnitsPrefabLoaded);
}
} // namespace
