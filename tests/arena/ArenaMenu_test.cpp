// The arena's road against the development server with accounts on 127.0.0.1: the menu's
// opponent cards drawn from the matching list, the refill cost, the season timers, the
// checks before a fight and the battle start (on the menu and on the game bundle's
// confirmation prefab), and the battle result on its bundle prefab (the points line, the
// arena-point bar, the league popup and the way back to the arena).
#include "game/base/server/ServerService.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/online/UpdateService.h"
#include "game/online/GameServerService.h"
#include "game/plugins/UtilityBinding.h"
#include "game/screens/pvp/UIPVPBattleResult.h"
#include "game/battle/presentation/UnitItem.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "objrt/box.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "api/Physics.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/UIPVPUnitStats.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "game/screens/pvp/UIPVPConfirmation.h"
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"
#include "game/screens/pvp/UIPVPMenu.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/base/Json.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISlider.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "tests/arena/ArenaTestSupport.h"
#include "api/services/Time.h"

#include "plat/clock.h"

#include <algorithm>
#include <set>

namespace
{
using namespace popups_test;
using arena_test::VirtualDate;
using game::PVPData;
using game::UIPVPMenu;
using game::UIPVPPlayerInfo;
using Args = Ref<objrt::Array<Ref<System::Object>>>;
using game::shopui::Localized;

// An opponent record as the server sends it, with a squad of one unit unless empty.
std::string Opponent(int i, bool squad = true)
{
    const std::string units = squad ? R"([{"_id": 9001, "unit_id": 3903, "exp": 0, "unit_level": 1, "rarity": 1}])"
                                    : "[]";
    return R"({"name": "Foe )" + std::to_string(i) + R"(", "player_key": "pk-)" + std::to_string(i) +
           R"(", "level": 3, "ap_win": 15, "ap_lose": -12, "arena_point": 10, "leader_id": 0,
               "opponent_formation": {"current_formation": [)" + (squad ? "9001" : "0") +
           R"(, 0, 0, 0, 0, 0], "current_formation_units": )" + units + R"(, "leader_id": 0}})";
}

std::string MainAnswer(int opponents, int energy = 5, int seasonEnd = 604800, int erc = 0)
{
    std::string list;
    for (int i = 0; i < opponents; ++i)
        list += (i ? "," : "") + Opponent(i);
    return R"({"arena_energy": {"max_arena_energy": 5, "current_arena_energy": )" + std::to_string(energy) +
           R"(, "remaining_seconds": 0, "fill_second_per_energy": 1800},
              "season_detail": {"seconds_start": 0, "seconds_end": )" + std::to_string(seasonEnd) + R"(},
              "daily_detail": {"seconds_start": 0, "seconds_end": 86400}, "arena_point": 240,
              "arena_point_max": 999, "erc": )" + std::to_string(erc) + R"(, "matching_list": [)" + list + "]}";
}

class ArenaMenuTest : public arena_test::ArenaServerFixture
{
protected:
    void SetUp() override
    {
        ArenaServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({Key("UIPvpConfirmation"), Key("UIPVPBattleResultNew")});
        // An arena squad of one unit.
        Ref<game::Unit> unit = Player()->AddUnit(3901, true, false);
        ASSERT_TRUE(unit);
        auto ids = objrt::New<System::Collections::Generic::List<int32_t>>();
        ids->Add(static_cast<int32_t>(unit->get_ID()));
        for (int i = 0; i < 5; ++i)
            ids->Add(0);
        Player()->ChangePVPFormation(0, ids);
    }
    void TearDown() override
    {
        if (Alive(m_Menu))
            VE::Object::DestroyImmediate(m_Menu->get_gameObject());
        m_Menu = nullptr;
        ArenaServerFixture::TearDown();
    }
    // The menu as the level holds it: season text, energy timer, points, attack, energy
    // icons, the opponent area with its card template (name, rank, win and loss labels and
    // its fight button); woken once its references are set.
    Ref<UIPVPMenu> MakeMenu(bool squadWidget = false)
    {
        Ref<VE::GameObject> root = Make("PVPArenaMenu");
        root->SetActive(false);
        Ref<UIPVPMenu> menu = root->AddComponent<UIPVPMenu>();
        if (squadWidget)
            menu->m_battleSetupSquadListHandler = SquadWidget(root);
        menu->m_labelSeasonDesc = Make("SeasonDesc", root)->AddComponent<game::UILabel>();
        menu->m_labelTimer = Make("Timer", root)->AddComponent<game::UILabel>();
        menu->m_labelPlayerAPValue = Make("AP", root)->AddComponent<game::UILabel>();
        menu->m_labelPlayerAttackValue = Make("Attack", root)->AddComponent<game::UILabel>();
        menu->m_teamPowerValue = Make("TeamPower", root)->AddComponent<game::UILabel>();
        menu->m_labelLeader = Make("LeaderLabel", root)->AddComponent<game::UILabel>();
        menu->m_squadData = Make("SquadData", root)->AddComponent<game::PlayerSquadData>();
        menu->m_gemList = UIPVPMenu::GOArray::New(5);
        for (int i = 0; i < 5; ++i)
            (*menu->m_gemList)[i] = Make(("Energy" + std::to_string(i)).c_str(), root);
        menu->m_objOpponentList = Make("Opponents", root);
        Ref<VE::GameObject> card = Make("OpponentTemplate", menu->m_objOpponentList);
        card->get_transform()->set_localPosition(VE::Vector3(36, 112.5f, 0));
        Ref<UIPVPPlayerInfo> info = card->AddComponent<UIPVPPlayerInfo>();
        info->m_labelPlayerName = Make("Name", card)->AddComponent<game::UILabel>();
        info->m_labelPlayerRank = Make("Rank", card)->AddComponent<game::UILabel>();
        info->m_labelPlayerWinValue = Make("Win", card)->AddComponent<game::UILabel>();
        info->m_labelPlayerLoseValue = Make("Lose", card)->AddComponent<game::UILabel>();
        Make("FightButton", card);
        menu->m_opponentTemplate = card;
        root->SetActive(true);
        m_Menu = menu;
        return menu;
    }
    // The menu's squad widget: six slots, each a unit part (with its level label), an
    // empty frame and the leader-choice arrow.
    // As in the level, its slots wake (empty) before the menu fills them.
    static Ref<game::BattleSetupSquadListHandler> SquadWidget(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> row = Make("Squad");
        Ref<game::BattleSetupSquadListHandler> widget = row->AddComponent<game::BattleSetupSquadListHandler>();
        for (int i = 0; i < 6; ++i)
        {
            Ref<VE::GameObject> slot = Make(std::to_string(i).c_str(), row);
            slot->SetActive(false);
            slot->AddComponent<VE::BoxCollider>();
            Ref<game::BattleConfirmSquadUnitItem> item = slot->AddComponent<game::BattleConfirmSquadUnitItem>();
            item->m_unitObj = Make("Unit", slot);
            item->m_lvlLabel = Make("Level", item->m_unitObj)->AddComponent<game::UILabel>();
            item->m_emptyFrameObj = Make("Empty", slot);
            item->m_arrowIconObj = Make("Arrow", slot);
            slot->SetActive(true);
            widget->m_squadUnitList->Add(slot);
        }
        row->get_transform()->set_parent(parent->get_transform());
        return widget;
    }
    static Ref<game::BattleConfirmSquadUnitItem> Slot(const Ref<UIPVPMenu>& menu, int i)
    {
        return menu->m_battleSetupSquadListHandler->m_squadUnitList->get_Item(i)
            ->GetComponent<game::BattleConfirmSquadUnitItem>();
    }
    objrt::RootedVector<Ref<UIPVPPlayerInfo>> Cards(const Ref<UIPVPMenu>& menu)
    {
        objrt::RootedVector<Ref<UIPVPPlayerInfo>> cards;
        for (int32_t i = 0; i < menu->m_opponentList->get_Count(); ++i)
            cards.push_back(menu->m_opponentList->get_Item(i)->GetComponent<UIPVPPlayerInfo>());
        return cards;
    }
    static Ref<VE::GameObject> Fight(const Ref<UIPVPPlayerInfo>& card)
    {
        return card->get_transform()->Find(S("FightButton"))->get_gameObject();
    }
    Ref<UIPVPMenu> m_Menu;
};

// Five opponents give three distinct cards 100 units apart, two give two, none gives none;
// each card shows its opponent's name and the points of a victory and a defeat as sent.
TEST_F(ArenaMenuTest, TheMenuDrawsUpToThreeDistinctOpponents)
{
    for (const auto& [listed, shown] : {std::pair{5, 3}, std::pair{2, 2}, std::pair{0, 0}})
    {
        SCOPED_TRACE(listed);
        Keep(MainAnswer(listed));
        Ref<UIPVPMenu> menu = MakeMenu();
        objrt::RootedVector<Ref<UIPVPPlayerInfo>> cards = Cards(menu);
        ASSERT_EQ(static_cast<int>(cards.size()), shown);
        std::set<std::string> keys;
        for (size_t k = 0; k < cards.size(); ++k)
        {
            keys.insert(objrt::ToUtf8(cards[k]->GetPlayerKey()));
            EXPECT_EQ(objrt::ToUtf8(cards[k]->get_gameObject()->get_name()), "opponent_" + std::to_string(k));
            EXPECT_FLOAT_EQ(cards[k]->get_transform()->get_localPosition().y, 112.5f - 100.0f * k);
            EXPECT_EQ(Text(cards[k]->m_labelPlayerName), "Foe " + objrt::ToUtf8(cards[k]->GetPlayerKey()).substr(3));
            EXPECT_EQ(Text(cards[k]->m_labelPlayerWinValue), "+15 AP");
            EXPECT_EQ(Text(cards[k]->m_labelPlayerLoseValue), "-12 AP");
        }
        EXPECT_EQ(static_cast<int>(keys.size()), shown) << "distinct opponents";
        EXPECT_FALSE(menu->m_opponentTemplate->get_activeSelf());
        EXPECT_EQ(Text(menu->m_labelPlayerAPValue), "240");
        VE::Object::DestroyImmediate(menu->get_gameObject());
    }
}

// The menu shows the arena squad's attack and team power from its squad data.
TEST_F(ArenaMenuTest, TheMenuShowsTheArenaSquadsAttackAndTeamPower)
{
    Keep(MainAnswer(1));
    Ref<UIPVPMenu> menu = MakeMenu();
    Ref<game::Unit> unit = Player()->GetPVPFormation(0)->get_Item(0);
    ASSERT_TRUE(unit);
    EXPECT_EQ(Text(menu->m_labelPlayerAttackValue), std::to_string(unit->GetTotalAttack()));
    Ref<game::Squad> squad = menu->m_squadData->m_currentPlayerSquad;
    ASSERT_TRUE(squad);
    EXPECT_EQ((*squad->m_units)[0], unit) << "the squad data holds the arena squad";
    EXPECT_EQ(Text(menu->m_teamPowerValue), std::to_string(unit->GetTotalPower()));
}

// The menu's squad widget shows the arena squad slot by slot; its leader mode puts arrows
// over the squad's units, and the unit tapped there leads the arena formation (kept on
// the server); a squad edit redraws the widget and the squad's attack.
TEST_F(ArenaMenuTest, TheSquadWidgetShowsTheArenaSquadAndPicksItsLeader)
{
    Ref<game::Unit> first = Player()->GetPVPFormation(0)->get_Item(0);
    Ref<game::Unit> second = Player()->AddUnit(3902, true, false);
    ASSERT_TRUE(first && second);
    auto formation = [&](std::initializer_list<uint32_t> units) {
        auto ids = objrt::New<System::Collections::Generic::List<int32_t>>();
        for (uint32_t id : units)
            ids->Add(static_cast<int32_t>(id));
        while (ids->get_Count() < 6)
            ids->Add(0);
        Player()->ChangePVPFormation(0, ids);
    };
    formation({first->get_ID(), second->get_ID()});
    Keep(MainAnswer(1));
    Ref<UIPVPMenu> menu = MakeMenu(true);
    auto shown = [&] {
        std::string out;
        for (int i = 0; i < 6; ++i)
        {
            Ref<game::BattleConfirmSquadUnitItem> slot = Slot(menu, i);
            out += !slot->IsUnit() ? (slot->IsEmpty() ? "-" : "?")
                   : slot->get_GetUnitData() == first  ? "1"
                   : slot->get_GetUnitData() == second ? "2"
                                                       : "u";
            out += slot->IsArrowActive() ? "^" : "";
        }
        return out;
    };
    EXPECT_EQ(shown(), "12----");
    EXPECT_EQ(Text(Slot(menu, 0)->m_lvlLabel), std::to_string(first->GetCurrentLevel()));

    EXPECT_EQ(Text(menu->m_labelLeader), "Leader") << "the leader button's text, localized";
    // Leader mode on and off, then on again and a pick.
    menu->OnSetLeaderClicked();
    EXPECT_TRUE(menu->m_battleSetupSquadListHandler->IsLeaderMode());
    EXPECT_EQ(shown(), "1^2^----");
    menu->OnSetLeaderClicked();
    EXPECT_FALSE(menu->m_battleSetupSquadListHandler->IsLeaderMode());
    EXPECT_EQ(shown(), "12----");
    menu->OnSetLeaderClicked();
    const int sent = Requests("base/arena/update_formation/");
    Slot(menu, 1)->OnUnitClicked();
    EXPECT_EQ(Player()->GetPVPLeaderDBID(), second->get_ID()) << "the tapped unit leads";
    EXPECT_FALSE(menu->m_battleSetupSquadListHandler->IsLeaderMode());
    EXPECT_EQ(shown(), "12----") << "arrows gone, the squad redrawn";
    EXPECT_TRUE(StepUntil([&] { return Requests("base/arena/update_formation/") > sent; }))
        << "the formation with its leader is sent";

    // The squad saved by an edit is drawn again with its attack.
    formation({0, first->get_ID()});
    menu->OnSquadEditComplete(nullptr);
    EXPECT_EQ(shown(), "-1----");
    EXPECT_EQ(Text(menu->m_labelPlayerAttackValue), std::to_string(first->GetTotalAttack()));
}

// The refill costs row erc + 1 of "arena_refresh_cost", at most row 20; durations read in
// the plain form; the season text with days, or a countdown under a day.
TEST_F(ArenaMenuTest, RefillCostsAndTimersReadAsTheirRules)
{
    for (const auto& [erc, cost] : {std::pair{0, 10}, std::pair{19, 200}, std::pair{25, 200}})
    {
        Keep(MainAnswer(1, 5, 604800, erc));
        Ref<UIPVPMenu> menu = MakeMenu();
        EXPECT_EQ(menu->GetRefreshCost(), cost) << erc;
        VE::Object::DestroyImmediate(menu->get_gameObject());
    }
    for (const auto& [seconds, text] : {std::pair<int64_t, const char*>{11045, "03:04:05"}, {86402, "1.00:00:02"},
                                        {-5, "-00:00:05"}, {0, "00:00:00"}})
        EXPECT_EQ(UIPVPMenu::PlainDuration(seconds), text) << seconds;

    Keep(MainAnswer(1, 5, 86400 + 3 * 3600));
    Ref<UIPVPMenu> days = MakeMenu();
    EXPECT_EQ(Text(days->m_labelSeasonDesc), "Season ends in 1 day");
    VE::Object::DestroyImmediate(days->get_gameObject());

    Keep(MainAnswer(1, 5, 86399));
    Ref<UIPVPMenu> menu = MakeMenu();
    EXPECT_EQ(Text(menu->m_labelSeasonDesc), "Season ends in 23:59:59");
    const float start = VE::Time::get_time();
    while (VE::Time::get_time() - start < 2.05f)
        Frames(1);
    EXPECT_EQ(Text(menu->m_labelSeasonDesc), "Season ends in 23:59:57") << "counting down";
}

// Without energy the fight is refused with its message and nothing is sent; an opponent
// without a squad is refused too.
TEST_F(ArenaMenuTest, AFightWithoutEnergyOrAgainstNoSquadIsRefused)
{
    Keep(MainAnswer(1, 0));
    Ref<UIPVPMenu> menu = MakeMenu();
    ASSERT_EQ(Cards(menu).size(), 1u);
    menu->OnBattleButtonClicked(Fight(Cards(menu)[0]));
    menu->OnShowOpponentSquad(Fight(Cards(menu)[0]));
    ASSERT_GT(Popups()->m_popupStack->get_Count(), 0);
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], Localized("INSUFFICIENT_ARENA_ENERGY_TEXT"));
    Frames(30);
    EXPECT_EQ(Requests("base/arena/start_battle/"), 0) << "nothing is sent";
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 2) << "the two refusals, no confirmation";
    EXPECT_FALSE(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::UIPVPConfirmation>());
    VE::Object::DestroyImmediate(menu->get_gameObject());

    Keep("{\"arena_energy\": {\"max_arena_energy\": 5, \"current_arena_energy\": 5}, \"matching_list\": [" +
         Opponent(0, false) + "]}");
    menu = MakeMenu();
    EXPECT_FALSE(menu->IsArenaFightValidated(Fight(Cards(menu)[0])));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], Localized("ARENA_OPPONENT_EMPTYSQUAD_TEXT"));
}

// A start against the seeded opponent sends its key, keeps the battle detail and asks for
// the battle scene; a refused start keeps the menu and stores nothing.
TEST_F(ArenaMenuTest, AStartSendsTheOpponentKeepsTheBattleAndEntersTheBattleScene)
{
    FetchMain();
    Ref<UIPVPMenu> menu = MakeMenu();
    objrt::RootedVector<Ref<UIPVPPlayerInfo>> cards = Cards(menu);
    auto rook = std::find_if(cards.begin(), cards.end(),
                             [](const Ref<UIPVPPlayerInfo>& c) { return objrt::ToUtf8(c->GetPlayerKey()) == "pk-rook"; });
    ASSERT_NE(rook, cards.end());

    ASSERT_TRUE(m_Server->SetFault("base/arena/start_battle/", R"({"status_no": 605, "times": 1})"));
    plat::ClearRecordedKitCalls();
    menu->OnBattleButtonClicked(Fight(*rook));
    ASSERT_TRUE(StepUntil([&] { return !menu->m_isStarting; }));
    EXPECT_FALSE(Player()->GetPVPData(S(game::GameConstant::KEY_PVP_BATTLE_DATA)));
    EXPECT_EQ(Views("PVPScene"), 0) << "a refused start stays on the menu";

    menu->OnBattleButtonClicked(Fight(*rook));
    menu->OnBattleButtonClicked(Fight(*rook));
    ASSERT_TRUE(StepUntil([&] { return Views("PVPScene") > 0; }));
    EXPECT_EQ(Requests("base/arena/start_battle/"), 2) << "the refused one and one more; a second tap waits";
    Ref<game::PVPBattleDetail> detail =
        Player()->GetPVPData(S(game::GameConstant::KEY_PVP_BATTLE_DATA)).As<game::PVPBattleDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(objrt::ToUtf8(detail->opponent_key), "pk-rook");
    bool sentKey = false;
    std::ifstream in(m_Server->RecordPath());
    for (std::string line; std::getline(in, line);)
        sentKey = sentKey || (line.find("base/arena/start_battle/") != std::string::npos &&
                              line.find("\"opponent_key\":\"pk-rook\"") != std::string::npos);
    EXPECT_TRUE(sentKey);
}

// The confirmation shows the card's opponent and its packed squad; a refused start leaves
// it open with the error over it; taps while a start runs are ignored.
TEST_F(ArenaMenuTest, TheConfirmationStaysOpenWhenTheStartIsRefused)
{
    FetchMain();
    Ref<UIPVPMenu> menu = MakeMenu();
    objrt::RootedVector<Ref<UIPVPPlayerInfo>> cards = Cards(menu);
    auto rook = std::find_if(cards.begin(), cards.end(),
                             [](const Ref<UIPVPPlayerInfo>& c) { return objrt::ToUtf8(c->GetPlayerKey()) == "pk-rook"; });
    ASSERT_NE(rook, cards.end());
    menu->OnShowOpponentSquad(Fight(*rook));
    Ref<VE::GameObject> layer = OnlyLayer(Popups(), "UIPvpConfirmation");
    ASSERT_TRUE(layer);
    Ref<game::UIPVPConfirmation> confirm = layer->GetComponentInChildren<game::UIPVPConfirmation>();
    ASSERT_TRUE(Alive(confirm));
    EXPECT_EQ(Text(confirm->m_labelPlayerName), "Rook");
    EXPECT_NE(Text(confirm->m_labelPlayerLose).find(":[CF2D06]-"), std::string::npos) << Text(confirm->m_labelPlayerLose);
    // The squad widget's cell shows the three units packed into its first slots, none of
    // them to be tapped; the attack is theirs.
    ASSERT_TRUE(Alive(confirm->m_unitListHandler)) << "the squad cell's unit row";
    Ref<game::ListRecycling::Items> slots = confirm->m_unitListHandler->get_createdItems();
    ASSERT_TRUE(slots);
    double attack = 0;
    int shown = 0;
    for (int32_t i = 0; i < slots->get_Count(); ++i)
        if (Ref<game::SquadUniItem> slot = slots->get_Item(i)->GetComponent<game::SquadUniItem>(); slot && slot->get_ThisUnit())
        {
            ++shown;
            attack += slot->get_ThisUnit()->GetTotalAttack();
            EXPECT_FALSE(slots->get_Item(i)->GetComponent<VE::Collider>()->get_enabled()) << i;
        }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(Text(confirm->m_labelSquadAttack), "ATK: " + std::to_string(static_cast<int64_t>(attack)));

    ASSERT_TRUE(m_Server->SetFault("base/arena/start_battle/", R"({"status_no": 606, "times": 1})"));
    plat::ClearRecordedKitCalls();
    confirm->OnBattleClicked();
    confirm->OnBattleClicked();
    ASSERT_TRUE(StepUntil([&] { return !confirm->m_isStarting; }));
    EXPECT_EQ(Requests("base/arena/start_battle/"), 1);
    EXPECT_TRUE(Alive(confirm)) << "the popup stays";
    EXPECT_EQ(Views("PVPScene"), 0);
}

// The energy timer counts to the next point, lights its icon and starts the next wait;
// a refill is offered only below full energy (nothing sent until it is bought), and a
// bought refill takes the energy and the day's refill count from the server's answer
// (the kept count is stale: the server's is the one shown after).
TEST_F(ArenaMenuTest, TheEnergyCountsBackAndARefillIsOfferedBelowFull)
{
    Keep(R"({"arena_energy": {"max_arena_energy": 5, "current_arena_energy": 3, "remaining_seconds": 5,
             "fill_second_per_energy": 1800}, "erc": 2, "matching_list": []})");
    Ref<UIPVPMenu> menu = MakeMenu();
    auto lit = [&] {
        int n = 0;
        for (int i = 0; i < menu->m_gemList->Length(); ++i)
            n += (*menu->m_gemList)[i]->get_activeSelf();
        return n;
    };
    EXPECT_EQ(lit(), 3);
    Frames(2);
    EXPECT_EQ(Text(menu->m_labelTimer), "00:05");
    const float start = VE::Time::get_time();
    while (VE::Time::get_time() - start < 5.05f)
        Frames(1);
    EXPECT_EQ(lit(), 4) << "a point back after its wait";
    EXPECT_EQ(Text(menu->m_labelTimer), "30:00") << "the next point's wait";

    // Below full: the purchase offer at the refill's price; nothing sent until it is bought.
    // The account spends a point on the server too (a started battle).
    auto spent = UlviBase::Service::Get<game::GameServerService>()->StartPVPBattle(0, S("pk-rook"), nullptr);
    ASSERT_TRUE(spent);
    ASSERT_TRUE(StepUntil([&] { return spent->get_Response() != nullptr; }));
    Ref<VE::GameObject> root = Prefab("ShopConfirmPopup");
    Ref<game::ShopPopupHandler> handler = root->AddComponent<game::ShopPopupHandler>();
    handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
    handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
    handler->m_costLabel = Make("Cost", root)->AddComponent<game::UILabel>();
    handler->m_panelAmount = Make("Amount", root);
    handler->m_labelAmount = Make("Label", handler->m_panelAmount)->AddComponent<game::UILabel>();
    Player()->premium_currency = 500;
    plat::ClearRecordedKitCalls();
    menu->OnAddPVPEnergyClicked();
    ASSERT_GT(Popups()->m_popupStack->get_Count(), 0);
    Ref<game::ShopPopupHandler> offer = Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
    ASSERT_TRUE(Alive(offer)) << "the refill offer";
    EXPECT_NE(Text(offer->m_costLabel).find(std::to_string(menu->GetRefreshCost())), std::string::npos)
        << Text(offer->m_costLabel);
    Frames(20);
    EXPECT_EQ(Requests("base/arena/reover_arena_energy_full/"), 0) << "nothing sent before the purchase";
    offer->OnYesClicked();
    ASSERT_TRUE(StepUntil([&] { return lit() == 5; }));
    EXPECT_EQ(Requests("base/arena/reover_arena_energy_full/"), 1);
    Ref<PVPData> data = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
    EXPECT_EQ(data->arena_energy->current_arena_energy, 5) << "the count matches the lit icons";
    EXPECT_EQ(data->erc, 1) << "the server's first refill of the day";
    // Full: the countdown has stopped and stays stopped.
    EXPECT_EQ(Text(menu->m_labelTimer), "--:--");
    const float filled = VE::Time::get_time();
    while (VE::Time::get_time() - filled < 1.5f)
        Frames(1);
    EXPECT_EQ(Text(menu->m_labelTimer), "--:--") << "no wait shown at full energy";
    Popups()->CloseAllPopups();
    Frames(2);

    // Full: the energy-full message and no offer.
    menu->OnAddPVPEnergyClicked();
    ASSERT_GT(Popups()->m_popupStack->get_Count(), 0);
    EXPECT_FALSE(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>());
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], Localized("SHOP_INFO_ARENA_ENERGY_FULL_TEXT"));
}

// Two real accounts with arena squads: each one's squad, sent by the client (its unit
// equipped), reaches the other's menu as an opponent it can read, show and fight.
TEST_F(ArenaMenuTest, TwoAccountsWithSquadsFightEachOther)
{
    game_test::InstallMasterData({"arena_refresh_cost", "unit_data", "unit_stats", "equipment_data"},
                                 VANTA_DEVSERVER_SEEDS "/masterdata");
    Ref<game::Unit> equipped = Player()->GetPVPFormation(0)->get_Item(0);
    ASSERT_TRUE(Player()->AddEquipment(4901, 1));
    ASSERT_TRUE(equipped->AddEquipment(4901, 1));
    FetchMain();
    Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
    const std::string first = objrt::ToUtf8(block->player_key);
    block->player_key = nullptr;
    game::UtilityBinding::storePlayerKey(S(""));
    LogIn();
    ASSERT_NE(objrt::ToUtf8(block->player_key), first) << "a second account";
    FetchMain();
    Ref<PVPData> main = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
    Ref<game::PVPOpponent> other;
    for (int32_t i = 0; main->matching_list && i < main->matching_list->get_Count(); ++i)
        if (objrt::ToUtf8(main->matching_list->get_Item(i)->player_key) == first)
            other = main->matching_list->get_Item(i);
    ASSERT_TRUE(other) << "the first account is listed";
    Ref<game::ArenaUnits> units = other->GetFormationUnit();
    ASSERT_TRUE(units);
    int squad = 0;
    for (int32_t i = 0; i < units->get_Count(); ++i)
        squad += units->get_Item(i) && units->get_Item(i)->unit_id == 3901;
    EXPECT_EQ(squad, 1) << "its squad as it sent it";
    Ref<game::Unit> sent = units->get_Count() > 0 ? units->get_Item(0) : nullptr;
    ASSERT_TRUE(sent && sent->equipments);
    ASSERT_EQ(sent->equipments->get_Count(), 1);
    for (auto stack : *sent->equipments)
        EXPECT_EQ(stack.value->equipmentId, 4901u) << "its equipment as it sent it";

    // The menu draws three of the listed opponents: refreshed until the first account is
    // among them (a draw that always left it out is a fault).
    Ref<UIPVPMenu> menu = MakeMenu();
    Ref<UIPVPPlayerInfo> card;
    for (int draw = 0; draw < 200 && !card; ++draw)
    {
        if (draw > 0)
            menu->OnRefreshClicked();
        for (const Ref<UIPVPPlayerInfo>& c : Cards(menu))
            if (objrt::ToUtf8(c->GetPlayerKey()) == first)
                card = c;
    }
    ASSERT_TRUE(card) << "the first account is drawn within 200 refreshes";
    plat::ClearRecordedKitCalls();
    menu->OnBattleButtonClicked(Fight(card));
    ASSERT_TRUE(StepUntil([&] { return Views("PVPScene") > 0; }));
    Ref<game::PVPBattleDetail> detail =
        Player()->GetPVPData(S(game::GameConstant::KEY_PVP_BATTLE_DATA)).As<game::PVPBattleDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(objrt::ToUtf8(detail->opponent_key), first);
}

// The menu opens the defence results when the arena state carries a defence, and not
// when it carries none; a second account's attack reaches the first's next main answer
// once.
TEST_F(ArenaMenuTest, TheMenuOpensTheDefenceResultsOnlyForDefences)
{
    UseBundlePrefabs({Key("UIPVPDefenseResult")});
    auto opened = [&] {
        return Popups()->m_popupStack->get_Count() > 0 &&
               Popups()->m_popupStack->Peek()->GetComponentInChildren<game::UIPVPDefenseResultLayer>();
    };
    // The first account keeps a squad; a second attacks it and wins.
    FetchMain();
    Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
    const std::string first = objrt::ToUtf8(block->player_key);
    const std::string firstSession = game::shopui::Utf8(game::UtilityBinding::getSessionToken(S(first)));
    block->player_key = nullptr;
    game::UtilityBinding::storePlayerKey(S(""));
    LogIn();
    FetchMain();
    Ref<game::GameServerService> server = UlviBase::Service::Get<game::GameServerService>();
    auto started = server->StartPVPBattle(0, S(first), nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(StepUntil([&] { return started->get_Response() != nullptr; }));
    ASSERT_TRUE(started->get_Response()->IsSuccess());
    auto result = objrt::New<UlviBase::Dict>();
    result->Add(S("arena_result"), objrt::Box(int32_t{1}));
    auto ended = server->EndPVPBattle(result, 0, nullptr);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(StepUntil([&] { return ended->get_Response() != nullptr; }));
    ASSERT_TRUE(ended->get_Response()->IsSuccess());

    // Back as the first account: one defence, then none.
    block->player_key = S(first);
    game::UtilityBinding::storePlayerKey(S(first));
    game::UtilityBinding::storeSessionToken(S(first), S(firstSession));
    FetchMain();
    Ref<PVPData> told = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
    ASSERT_TRUE(told->defense_data && told->defense_data->data_list);
    EXPECT_EQ(told->defense_data->data_list->get_Count(), 1);
    Ref<UIPVPMenu> menu = MakeMenu();
    EXPECT_TRUE(opened()) << "one defence";
    Popups()->CloseAllPopups();
    VE::Object::DestroyImmediate(menu->get_gameObject());
    Frames(2);
    FetchMain();
    told = Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
    EXPECT_TRUE(!told->defense_data || !told->defense_data->data_list || told->defense_data->data_list->get_Count() == 0);
    menu = MakeMenu();
    EXPECT_FALSE(opened()) << "no defence, no results";
}

class ArenaResultTest : public ArenaMenuTest
{
protected:
    // The result over a stored arena state of 240 points in league 1 (0-999) and an end answer.
    Ref<game::UIPVPBattleResult> Open(int gain, int leagueGain, int hpLeft)
    {
        Keep(R"({"rank": 1, "attack_win": 4, "attack_lose": 2, "arena_point": 240, "league_detail_list": {
                   "1": {"league_id": 1, "name": "Bronze", "ap_min": 0, "ap_max": 999, "ap_demotion": 0},
                   "2": {"league_id": 2, "name": "Silver", "ap_min": 200, "ap_max": 1999, "ap_demotion": 150}}})");
        Ref<game::PVPEndBattleResponse> end = objrt::New<game::PVPEndBattleResponse>();
        end->arena_point_gain = gain;
        end->arena_point = 240;
        end->league_rank_gain = leagueGain;
        end->league_id = leagueGain > 0 ? 2 : 1;
        Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_END_BATTLE_RESPONSE), end);
        auto result = objrt::New<game::UIPVPBattleResult::Result>();
        result->Add(S("total_player_hp_left"), objrt::Box(int32_t{hpLeft}));
        result->Add(S("total_enemy_hp_left"), objrt::Box(int32_t{50}));
        // A bundle's script registry names the tween component the bars add; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        Popups()->ShowPVPBattleResult(result);
        Ref<VE::GameObject> layer = OnlyLayer(Popups(), "UIPVPBattleResultNew");
        EXPECT_TRUE(layer);
        return layer ? layer->GetComponentInChildren<game::UIPVPBattleResult>() : nullptr;
    }
    static float Bar(const Ref<game::UIPVPBattleResult>& result)
    {
        return result->m_arenaExpSlider->get_sliderValue();
    }
};

// Points won and lost keep their sign; the bar runs from the old points to the new within
// the league; a tap on page 2 asks for the arena scene; equal HP is a defeat.
TEST_F(ArenaResultTest, ThePointsLineAndBarFollowTheEndAnswer)
{
    for (const auto& [gain, text, title] : {std::tuple{12, "12 pts", "ARENA_MATCHRESULT_POINTSAWARDED_TEXT"},
                                            std::tuple{-8, "-8 pts", "ARENA_MATCHRESULT_POINTSREDUCED_TEXT"}})
    {
        SCOPED_TRACE(text);
        Ref<game::UIPVPBattleResult> result = Open(gain, 0, gain > 0 ? 100 : 50);
        ASSERT_TRUE(Alive(result));
        EXPECT_EQ(Text(result->m_pointsAwardedValue), text);
        EXPECT_EQ(Text(result->m_pointsAwardedTitle), Localized(title));
        EXPECT_EQ(result->m_victoryTextureObj->get_activeSelf(), gain > 0) << "equal HP is a defeat";
        EXPECT_EQ(Text(result->m_winValue), "4");
        result->OnTapAnywhereClicked();
        EXPECT_TRUE(result->m_page2ArenaDetails->get_activeSelf());
        for (int i = 0; i < 150; ++i)
            Frames(1);
        // The bar's 200 steps hold the nearest step of 240 / 999.
        EXPECT_NEAR(Bar(result), 240.0f / 999.0f, 1.0f / 199.0f);
        EXPECT_EQ(Text(result->m_pointToNextRankValue), "759");
        plat::ClearRecordedKitCalls();
        result->OnTapAnywhereClicked();
        result->OnTapAnywhereClicked();
        StepUntil([&] { return Views("PVPArenaScene") > 0; }, 200);
        EXPECT_EQ(Views("PVPArenaScene"), 1) << "once";
        Popups()->CloseTopestPopup(true);
        Frames(2);
    }
}

// Each side's damage rows on page 1: a row per unit, its bar counting up to the unit's share
// of the side's best and its label to the damage; a tap jumps both to their ends and they
// stay there, whether it comes part-way through the count or before the count has started
// (the count starts a second after opening).
TEST_F(ArenaResultTest, TheDamageRowsCountUpAndATapCompletesThem)
{
    using Table = game::UIPVPBattleResult::DamageTable;
    auto table = [&](std::initializer_list<int32_t> damages) {
        Ref<Table> t = objrt::New<Table>();
        for (int32_t d : damages)
        {
            Ref<game::UnitData> data = objrt::New<game::UnitData>();
            data->set_unit(Player()->AddUnit(3901, true, false));
            t->Add(data, d);
        }
        return t;
    };
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Keep(R"({"arena_point": 240, "league_detail_list": {
               "1": {"league_id": 1, "name": "Bronze", "ap_min": 0, "ap_max": 999, "ap_demotion": 0}}})");
    Ref<game::PVPEndBattleResponse> end = objrt::New<game::PVPEndBattleResponse>();
    end->arena_point_gain = 12;
    end->arena_point = 240;
    end->league_id = 1;
    Player()->SetPVPData(S(game::GameConstant::KEY_ARENA_END_BATTLE_RESPONSE), end);
    auto rows = [](const Ref<game::UIPVPUnitStatsListHandler>& list) {
        objrt::RootedVector<Ref<game::UIPVPUnitStatsItemHandler>> out;
        Ref<game::ListRecycling::Items> items = list->GetAllMenuItems();
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (items->get_Item(i)->get_activeSelf())
                out.push_back(items->get_Item(i)->GetComponent<game::UIPVPUnitStatsItemHandler>());
        return out;
    };
    for (const float tapAt : {1.2f, 0.3f})
    {
        SCOPED_TRACE(tapAt);
        auto result = objrt::New<game::UIPVPBattleResult::Result>();
        result->Add(S("total_player_hp_left"), objrt::Box(int32_t{100}));
        result->Add(S("total_enemy_hp_left"), objrt::Box(int32_t{0}));
        result->Add(S("player_stats_data"), table({400, 1200, 600}));
        result->Add(S("enemy_stats_data"), table({900}));
        result->Add(S("total_player_damage_data"), objrt::Box(int32_t{2200}));
        result->Add(S("total_enemy_damage_data"), objrt::Box(int32_t{900}));
        Popups()->ShowPVPBattleResult(result);
        Ref<VE::GameObject> layer = OnlyLayer(Popups(), "UIPVPBattleResultNew");
        ASSERT_TRUE(layer);
        Ref<game::UIPVPBattleResult> screen = layer->GetComponentInChildren<game::UIPVPBattleResult>();
        ASSERT_TRUE(Alive(screen));
        const float opened = VE::Time::get_time();
        ASSERT_TRUE(StepUntil([&] { return rows(screen->m_friendlyUnitList).size() == 3; }, 100));
        ASSERT_EQ(rows(screen->m_enemyUnitList).size(), 1u);
        while (VE::Time::get_time() - opened < tapAt)
            Frames(1);
        EXPECT_FALSE(screen->IsDamageAnimationComplete()) << "still counting";
        screen->OnTapAnywhereClicked();
        // The rows read their ends at once and still do after the count's start and length.
        for (const float wait : {0.0f, 2.5f})
        {
            const float from = VE::Time::get_time();
            do
                Frames(1);
            while (VE::Time::get_time() - from < wait);
            std::vector<std::pair<std::string, float>> shown;
            for (const auto& row : rows(screen->m_friendlyUnitList))
                shown.emplace_back(Text(row->get_GetDamageLabel()), row->get_GetSlider()->get_sliderValue());
            std::sort(shown.begin(), shown.end());
            ASSERT_EQ(shown.size(), 3u);
            EXPECT_EQ(shown[0].first, "1,200") << wait;
            EXPECT_NEAR(shown[0].second, 1.0f, 0.01f) << "the best fills its bar; " << wait;
            EXPECT_EQ(shown[1].first, "400") << wait;
            EXPECT_NEAR(shown[1].second, 1.0f / 3.0f, 0.01f) << wait;
            EXPECT_EQ(shown[2].first, "600") << wait;
            EXPECT_NEAR(shown[2].second, 0.5f, 0.01f) << wait;
            EXPECT_EQ(Text(rows(screen->m_enemyUnitList)[0]->get_GetDamageLabel()), "900") << wait;
            EXPECT_TRUE(screen->IsDamageAnimationComplete()) << wait;
        }
        EXPECT_TRUE(screen->m_page1StatsSummary->get_activeSelf()) << "the tap completed, it did not turn the page";
        Popups()->CloseTopestPopup(true);
        Frames(2);
    }
}

// A promotion starts filling the bar, shows the league popup and runs the bar of the new
// league at once under it: the popup need not be closed for the bar to end there.
class ArenaResultLeagueTest : public ArenaResultTest
{
};

TEST_F(ArenaResultLeagueTest, APromotionShowsItsPopupAndRunsTheNewLeaguesBarUnderIt)
{
    Ref<game::UIPVPBattleResult> result = Open(30, 1, 100);
    ASSERT_TRUE(Alive(result));
    result->OnTapAnywhereClicked();
    auto info = [&]() -> Ref<VE::GameObject> {
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
        return top->GetComponentInChildren<game::GeneralInfoPopupHandler>() ? top : nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return info() != nullptr; }, 600));
    EXPECT_EQ(InfoTexts(info())[0], Localized("ARENA_LEAGUE_PROMOTION_TITLE"));
    EXPECT_EQ(Text(result->m_pointToNextRankValue), std::to_string(1999 + 1 - 240));
    for (int i = 0; i < 200; ++i)
        Frames(1);
    ASSERT_TRUE(info() != nullptr) << "the popup is still open";
    EXPECT_NEAR(Bar(result), 40.0f / 1799.0f, 1.0f / 199.0f) << "the new league's bar";
}

// A squad edit that takes the leader out hands the lead to the squad's first unit and
// saves the squad; a leader still in the squad stays.
class ArenaLeaderCheckTest : public ArenaMenuTest
{
};

TEST_F(ArenaLeaderCheckTest, ALeaderThatLeftTheSquadIsReplacedByItsFirstUnit)
{
    Ref<game::Unit> first = Player()->GetPVPFormation(0)->get_Item(0);
    Ref<game::Unit> second = Player()->AddUnit(3902, true, false);
    ASSERT_TRUE(first && second);
    auto formation = [&](std::initializer_list<uint32_t> units) {
        auto ids = objrt::New<System::Collections::Generic::List<int32_t>>();
        for (uint32_t id : units)
            ids->Add(static_cast<int32_t>(id));
        while (ids->get_Count() < 6)
            ids->Add(0);
        Player()->ChangePVPFormation(0, ids);
    };
    formation({first->get_ID(), second->get_ID()});
    Keep(MainAnswer(1));
    Ref<UIPVPMenu> menu = MakeMenu(true);
    Player()->pvp_curr_leader_unit->set_Item(0, second->get_ID());

    // Still in the squad: the leader stays.
    formation({second->get_ID(), first->get_ID()});
    menu->OnSquadEditComplete(nullptr);
    EXPECT_EQ(Player()->GetPVPLeaderDBID(), second->get_ID());
    // Taken out: the first unit of the squad leads, and the squad is saved with it.
    formation({0, first->get_ID()});
    menu->OnSquadEditComplete(nullptr);
    EXPECT_EQ(Player()->GetPVPLeaderDBID(), first->get_ID());
    EXPECT_EQ(Player()->pvp_formations->get_Item(0)->get_Item(1), static_cast<int32_t>(first->get_ID()));
}
}

namespace
{
// A ranking answer that does not read (a "NaN" where a number goes, a rank past 32 bits) is
// logged with what was refused, and the menu shows its connection popup once.
using RefusedRankingTest = ArenaMenuTest;

TEST_F(RefusedRankingTest, ARankingThatDoesNotReadLogsWhyAndShowsThePopup)
{
    const struct
    {
        const char* path;
        const char* fault;
        std::string logged;
    } cases[] = {
        {"base/arena/get_arena_friends_ranking/", R"({"call_data": {"friends_ranking": [{"rank": "NaN"}]}})",
         R"(The ranking answer is refused (pvp_friend_list): "friends_ranking[0].rank" (a text of 3 bytes "NaN"))"},
        {"base/arena/get_arena_overall_ranking/", R"({"call_data": {"top100": [{"rank": 1}, {"rank": 3000000000}]}})",
         R"(The ranking answer is refused (pvp_overall_list): "top100[1].rank" (3000000000))"},
    };
    for (const auto& c : cases)
    {
        vanta::test::LogCapture log;
        m_Server->ClearFaults();
        ASSERT_TRUE(m_Server->SetFault(c.path, c.fault)) << c.path;
        Ref<UIPVPMenu> menu = MakeMenu();
        menu->m_popupShown = false;
        menu->OnRankButtonClicked();
        auto logged = [&] {
            int n = 0;
            for (const auto& m : log.Messages())
                n += m.text.rfind(c.logged, 0) == 0;
            return n;
        };
        ASSERT_TRUE(StepUntil([&] { return logged() > 0; })) << c.path;
        Frames(3);
        EXPECT_EQ(logged(), 1) << c.path;
        EXPECT_TRUE(menu->m_popupShown) << c.path;
        VE::Object::DestroyImmediate(menu->get_gameObject());
        m_Menu = nullptr;
    }
}
}

namespace
{
// The arena menu's rankings: an answer that came and could not be read (a field that does not
// read, one that inflates past the cap) is refused, in the popup and the log; only a request
// that got no answer is a lost connection.
using ArenaRankingRefusedTest = ArenaMenuTest;

TEST_F(ArenaRankingRefusedTest, ThePopupSaysWhetherTheAnswerCame)
{
    const struct
    {
        const char* path;
        const char* fault;
        std::string logged;
        const char* title;
        const char* message;
    } cases[] = {
        {"base/arena/get_arena_friends_ranking/", R"({"call_data": {"friends_ranking": [{"rank": "NaN"}]}})",
         "The ranking answer is refused (pvp_friend_list): ", "POPUP_ERROR_TEXT", "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"},
        {"base/arena/get_arena_overall_ranking/", R"({"body": "bomb"})",
         "The ranking answer (pvp_overall_list) came and is refused: it could not be read or was too large",
         "POPUP_ERROR_TEXT", "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"},
        {"base/arena/get_arena_overall_ranking/", R"({"http_status": 503})",
         "The ranking request (pvp_overall_list) got no answer", "POPUP_CONNECTION_ERROR_TEXT",
         "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"},
    };
    for (const auto& c : cases)
    {
        vanta::test::LogCapture log;
        m_Server->ClearFaults();
        ASSERT_TRUE(m_Server->SetFault(c.path, c.fault)) << c.path;
        Ref<UIPVPMenu> menu = MakeMenu();
        menu->m_popupShown = false;
        menu->OnRankButtonClicked();
        auto logged = [&] {
            int n = 0;
            for (const auto& m : log.Messages())
                n += m.text.rfind(c.logged, 0) == 0;
            return n;
        };
        auto info = [&]() -> Ref<VE::GameObject> {
            if (Popups()->m_popupStack->get_Count() == 0)
                return nullptr;
            Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
            return top->GetComponentInChildren<game::GeneralInfoPopupHandler>() ? top : nullptr;
        };
        ASSERT_TRUE(StepUntil([&] { return logged() > 0 && info() != nullptr; })) << c.logged;
        Frames(3);
        EXPECT_EQ(logged(), 1) << c.logged;
        std::vector<std::string> texts = InfoTexts(info());
        ASSERT_GE(texts.size(), 2u) << c.logged;
        EXPECT_EQ(texts[0], Localized(c.title)) << c.logged;
        EXPECT_EQ(texts[1], Localized(c.message)) << c.logged;
        Popups()->CloseAllPopups();
        VE::Object::DestroyImmediate(menu->get_gameObject());
        m_Menu = nullptr;
        Frames(2);
    }
}
}

// A tap on the arena's squad opens the arena's unit selection: a unit cell of the menu's
// squad widget, and a slot of a squad row raising the unit items' events, except the
// friend's and the ally's slots; the tapped slot and its unit are recorded. While the
// arena's squad selection is open over the menu, that screen answers its own slots.
class ArenaSquadTapTest : public ArenaMenuTest
{
protected:
    void SetUp() override
    {
        ArenaMenuTest::SetUp();
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/unitselectpopup", "atlases/unitselectatlas", "uilayers/unitthumbnailpopup"});
    }
    // The arena's unit selection, when it is open.
    Ref<game::UnitSelectPopupHandler> Selection()
    {
        Step(2);
        Ref<PopupService> popups = Popups();
        if (!popups->IsExist(S("UnitSelectPopup")) || popups->m_popupStack->get_Count() == 0)
            return nullptr;
        return popups->m_popupStack->Peek()->GetComponentInChildren<game::UnitSelectPopupHandler>();
    }
    void CloseAll()
    {
        Popups()->CloseAllPopups();
        Step(2);
        ASSERT_FALSE(Popups()->IsExist(S("UnitSelectPopup")));
    }
    static void Raise(const Ref<UlviAction>& event, std::initializer_list<Ref<System::Object>> values)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const Ref<System::Object>& v : values)
            (*args)[i++] = v;
        VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
    }
};

TEST_F(ArenaSquadTapTest, ATapOnTheArenaSquadOpensTheArenasUnitSelection)
{
    Ref<game::Unit> first = Player()->GetPVPFormation(0)->get_Item(0);
    ASSERT_TRUE(first);
    Keep(MainAnswer(1));
    Ref<UIPVPMenu> menu = MakeMenu(true);
    EXPECT_EQ(menu->m_selectedUnitFormationPos, -1);
    ASSERT_TRUE(Slot(menu, 0)->IsUnit());

    // The unit cell of the menu's own squad widget.
    Slot(menu, 0)->OnUnitClicked();
    Ref<game::UnitSelectPopupHandler> selection = Selection();
    ASSERT_TRUE(Alive(selection)) << "a tap on the squad's unit opens the unit selection";
    EXPECT_TRUE(selection->m_isPVP) << "for the arena";
    EXPECT_EQ(Player()->GetPVPFormation(0)->get_Item(0), first) << "the tap takes no unit out";
    CloseAll();

    // Slots of a squad row: an empty slot, a slot with a unit, the friend's slot and the
    // squad's ally position.
    struct Case
    {
        const char* what;
        bool empty;
        int32_t slot;
        bool isFriend;
        bool opens;
    };
    const Case cases[] = {
        {"an empty slot", true, 3, false, true},
        {"the friend's slot", true, 4, true, false},
        {"a slot with a unit", false, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        menu->m_selectedUnit = first;
        menu->m_isLeaderClicked = true;
        if (c.empty)
            Raise(game::UnitItem::S().OnEmptyUnitClicked, {objrt::Box(c.slot), objrt::Box(c.isFriend)});
        else
            Raise(game::UnitItem::S().OnUnitClicked, {objrt::Box(c.slot)});
        EXPECT_EQ(menu->m_selectedUnitFormationPos, c.slot);
        if (c.empty)
        {
            EXPECT_FALSE(menu->m_selectedUnit) << "an empty slot holds no unit";
            EXPECT_FALSE(menu->m_isLeaderClicked);
        }
        Ref<game::UnitSelectPopupHandler> opened = Selection();
        EXPECT_EQ(Alive(opened), c.opens);
        if (Alive(opened))
        {
            EXPECT_TRUE(opened->m_isPVP);
        }
        CloseAll();
    }
    // A squad whose ally stands at slot 5: that position opens nothing, empty or not.
    menu->m_squadData->get_currentPlayerSquad()->m_allyPosIdx = 5;
    Raise(game::UnitItem::S().OnEmptyUnitClicked, {objrt::Box(5), objrt::Box(false)});
    EXPECT_FALSE(Alive(Selection())) << "the ally's position opens nothing";
    Raise(game::UnitItem::S().OnUnitClicked, {objrt::Box(5)});
    EXPECT_FALSE(Alive(Selection()));
    EXPECT_EQ(menu->m_selectedUnitFormationPos, 5);

    // The recorded unit of a slot, and whether it leads.
    Player()->pvp_curr_leader_unit->set_Item(0, first->get_ID());
    menu->InitPlayerSquad();
    menu->setClickedUnit(0);
    EXPECT_EQ(menu->m_selectedUnitFormationPos, 0);
    EXPECT_EQ(menu->m_selectedUnit, first);
    EXPECT_TRUE(menu->m_isLeaderClicked);
    menu->setClickedUnit(2);
    EXPECT_FALSE(menu->m_selectedUnit);
    EXPECT_FALSE(menu->m_isLeaderClicked);
    menu->setClickedUnit(99);
    EXPECT_EQ(menu->m_selectedUnitFormationPos, 99);
    EXPECT_FALSE(menu->m_selectedUnit);
}

TEST_F(ArenaSquadTapTest, TheSquadSelectionAnswersItsOwnSlotsAndAClosedMenuHearsNothing)
{
    Keep(MainAnswer(1));
    Ref<UIPVPMenu> menu = MakeMenu(true);
    // The arena's squad selection placed over the menu (its slots raise the same events).
    Ref<VE::GameObject> squads = Make("SquadSelectionLayer");
    Popups()->m_layerMap->set_Item(S("SquadSelectionLayer"), squads);
    Raise(game::UnitItem::S().OnEmptyUnitClicked, {objrt::Box(3), objrt::Box(false)});
    EXPECT_EQ(menu->m_selectedUnitFormationPos, 3) << "recorded all the same";
    EXPECT_FALSE(Alive(Selection())) << "no second screen over the squad selection";
    Popups()->m_layerMap->Remove(S("SquadSelectionLayer"));
    VE::Object::DestroyImmediate(squads);

    // A menu that is not enabled takes no taps.
    menu->get_gameObject()->SetActive(false);
    Raise(game::UnitItem::S().OnEmptyUnitClicked, {objrt::Box(2), objrt::Box(false)});
    Raise(game::UnitItem::S().OnUnitClicked, {objrt::Box(2)});
    Raise(game::BattleConfirmSquadUnitItem::S().OnUnitClickedEvent, {objrt::Box(2)});
    EXPECT_EQ(menu->m_selectedUnitFormationPos, 3);
    EXPECT_FALSE(Alive(Selection()));
}
