// The arena menu's opponent cards: three distinct opponents drawn from a 50-entry matching
// list and their cards made from the template and filled (name, level, points, rank,
// attack), beside a plain loop that draws with a standard engine, copies the template and
// writes the same labels directly. The rankings' overall list: its pooled rows filled from
// a stored top 100, beside a plain loop writing the same labels into the same rows.
#include "bench/support/GameBenchSupport.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/pvp/UIPVPMenu.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/screens/pvp/UIPVPRanking.h"
#include "game/content/LocalizationService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// Size of the matching list and also the range the baseline draws from. It must be at least 3, or
// the baseline could never find three distinct opponents. The row names repeat the 50.
constexpr int kMatches = 50;

// The menu, its card template and its matching list, shared by the menu row and its baseline so
// that both copy the same template and read the same opponents.
struct MenuScene
{
    // Held as handles: the scene outlives every collection.
    objrt::Handle<game::UIPVPMenu> menuHandle;
    // The same object the menu holds in m_pvpData, which lets the baseline read the list without
    // going through the menu.
    objrt::Handle<game::PVPData> dataHandle;
    // The cards look their leaders up in "unit_stats" (none listed here).
    objrt::Handle<game::GameMetaManager> tables = SetUpTables::Manager({{"unit_stats", "{\"data\":{},\"key\":\"1\"}"}});
    objrt::Ref<game::UIPVPMenu> menu() const { return menuHandle.Target(); }
    objrt::Ref<game::PVPData> data() const { return dataHandle.Target(); }
    // The tables member has an initializer, so the table manager is already made when this body
    // starts.
    MenuScene()
    {
        TheListScene();
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Menu"));
        // The host goes inactive before the menu component is added and stays that way. The fields
        // are filled in below, and the benchmark calls InitPVPOpponent itself.
        host->SetActive(false);
        objrt::Ref<game::UIPVPMenu> menu = host->AddComponent<game::UIPVPMenu>();
        objrt::Ref<VantaEngine::GameObject> area = child(host, "Opponents");
        objrt::Ref<VantaEngine::GameObject> card = child(area, "OpponentTemplate");
        // The labels sit under the card itself, so a copy of the card brings labels of its own to
        // write to.
        objrt::Ref<game::UIPVPPlayerInfo> info = card->AddComponent<game::UIPVPPlayerInfo>();
        info->m_labelPlayerName = child(card, "Name")->AddComponent<game::UILabel>();
        info->m_labelPlayerLevel = child(card, "Level")->AddComponent<game::UILabel>();
        info->m_labelPlayerRank = child(card, "Rank")->AddComponent<game::UILabel>();
        info->m_labelPlayerAttackValue = child(card, "Attack")->AddComponent<game::UILabel>();
        info->m_labelPlayerWinValue = child(card, "Win")->AddComponent<game::UILabel>();
        info->m_labelPlayerLoseValue = child(card, "Lose")->AddComponent<game::UILabel>();
        menu->m_objOpponentList = area;
        menu->m_opponentTemplate = card;
        menuHandle = objrt::Handle<game::UIPVPMenu>(menu);
        objrt::Ref<game::PVPData> data = objrt::New<game::PVPData>();
        data->matching_list = objrt::New<game::ArenaList<game::PVPOpponent>>();
        for (int i = 0; i < kMatches; ++i)
        {
            objrt::Ref<game::PVPOpponent> o = objrt::New<game::PVPOpponent>();
            o->name = System::String::NewUtf8("Opponent " + std::to_string(i));
            o->player_key = System::String::NewUtf8("pk-" + std::to_string(i));
            o->arena_ranking_name = System::String::NewUtf8("Bronze");
            // The values vary with i but repeat: level runs from 1 to 30, ap_win from 20 to 26 and
            // ap_lose from -12 to -8. Entry 31, for example, gets level 2, ap_win 23 and ap_lose
            // -9.
            o->level = 1 + i % 30;
            o->ap_win = 20 + i % 7;
            o->ap_lose = -(8 + i % 5);
            data->matching_list->Add(o);
        }
        dataHandle = objrt::Handle<game::PVPData>(data);
        // Set directly, so InitPVPOpponent has its opponents at hand when the row calls it.
        menu->m_pvpData = data;
        ThePlayer().fixture->Frame();
    }
};

MenuScene& TheMenuScene()
{
    // Starts null and is handed to EnterKeptScene, which gives back the scene to use; the static
    // keeps it between runs of the rows.
    static MenuScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_ArenaMenuInit(benchmark::State& state)
{
    MenuScene& scene = TheMenuScene();
    // Lives until the function returns, so it covers the loop as well as the check after it.
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPMenu> menu = scene.menu();
    int64_t n = 0;
    for (auto _ : state)
    {
        // Each call draws anew and replaces the cards of the call before, which is why the count
        // checked after the loop is still 3 however many iterations ran.
        menu->InitPVPOpponent();
        // The destroyed cards go at the end of a frame.
        if (++n % 64 == 0)
            ThePlayer().fixture->Frame();
    }
    // Checked once, outside the timing. A wrong count turns the row into an error instead of a
    // figure for a different amount of work.
    if (menu->m_opponentList->get_Count() != 3)
        state.SkipWithError("the menu makes another number of cards");
    // An item is one card, in this row and in its baseline.
    state.SetItemsProcessed(state.iterations() * 3);
}

// Does by hand what the menu row asks of InitPVPOpponent: drop the old cards, draw three distinct
// opponents, copy the template and write the labels. It runs a frame every 64 passes inside the
// timing, as the menu row does, so both pay for clearing destroyed cards.
void BM_Baseline_ArenaMenuInit(benchmark::State& state)
{
    MenuScene& scene = TheMenuScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPMenu> menu = scene.menu();
    objrt::Ref<game::PVPData> data = scene.data();
    // A fixed seed, so every run of this function draws the same sequence of opponents.
    std::mt19937 random(7);
    std::vector<objrt::Ref<VantaEngine::GameObject>> cards;
    int64_t n = 0;
    auto text = [](const objrt::Ref<game::UILabel>& label, const std::string& s) {
        label->set_text(System::String::NewUtf8(s));
    };
    for (auto _ : state)
    {
        // Removes the cards of the previous pass; on the first pass there are none. Up to 64
        // passes of three cards, 192 in all, wait for the frame that clears them.
        for (const auto& card : cards)
            VantaEngine::Object::Destroy(card);
        cards.clear();
        int drawn[3];
        for (int k = 0; k < 3; ++k)
        {
            int index;
            // Draws again while the index is among the k already taken. With 12 and 40 drawn and k
            // = 2, another 12 is rejected and 5 is accepted. For k = 0 the searched range is
            // empty, so the first draw stands and the uninitialized array is never read.
            do
                index = static_cast<int>(random() % kMatches);
            while (std::find(drawn, drawn + k, index) != drawn + k);
            drawn[k] = index;
            objrt::Ref<VantaEngine::GameObject> card =
                VantaEngine::Object::Instantiate(menu->m_opponentTemplate).As<VantaEngine::GameObject>();
            card->get_transform()->set_parent(menu->m_objOpponentList->get_transform());
            card->SetActive(true);
            // Taken from the copy, not from the template: writing through the template's component
            // would alter the source of all later cards.
            objrt::Ref<game::UIPVPPlayerInfo> info = card->GetComponent<game::UIPVPPlayerInfo>();
            objrt::Ref<game::PVPOpponent> o = data->matching_list->get_Item(index);
            info->m_labelPlayerName->set_text(o->name);
            text(info->m_labelPlayerLevel, std::to_string(o->level));
            // A gain needs its plus sign added, while the loss is stored negative and brings its
            // own minus: 20 becomes "+20 AP" and -8 becomes "-8 AP".
            text(info->m_labelPlayerWinValue, "+" + std::to_string(o->ap_win) + " AP");
            text(info->m_labelPlayerLoseValue, std::to_string(o->ap_lose) + " AP");
            info->m_labelPlayerRank->set_text(o->arena_ranking_name);
            cards.push_back(card);
        }
        if (++n % 64 == 0)
            ThePlayer().fixture->Frame();
    }
    // The last pass leaves three cards under the list object of the shared scene, so they are
    // destroyed here, after the timing.
    for (const auto& card : cards)
        VantaEngine::Object::Destroy(card);
    state.SetItemsProcessed(state.iterations() * 3);
}
}

namespace
{
// Number of stored entries, repeated as 100 in the row names. The item counts below come from the
// rows the list really created, not from this constant.
constexpr int kRankingRows = 100;

// The ranking screen with its list, one template row and the stored top 100. The row and its
// baseline fill the same pooled rows from the same entries.
struct RankingScene
{
    objrt::Handle<game::UIPVPRanking> rankingHandle;
    // Each of the two benchmarks stores this list with the player before calling InitOverallRank.
    objrt::Handle<game::ArenaOverallRankingList> listHandle;
    objrt::Handle<game::GameMetaManager> tables = SetUpTables::Manager({{"unit_stats", "{\"data\":{},\"key\":\"1\"}"}});
    objrt::Ref<game::UIPVPRanking> ranking() const { return rankingHandle.Target(); }
    RankingScene()
    {
        TheListScene();
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Ranking"));
        // Only the screen's own object is inactive; the list lives outside it, on the separate
        // object made below.
        host->SetActive(false);
        objrt::Ref<game::UIPVPRanking> ranking = host->AddComponent<game::UIPVPRanking>();
        // The list on an active object: it fills only rows it finds active.
        objrt::Ref<VantaEngine::GameObject> shelf = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Lists"));
        objrt::Ref<VantaEngine::GameObject> listObject = child(shelf, "List");
        objrt::Ref<game::UIPVPRankingListHandler> list = listObject->AddComponent<game::UIPVPRankingListHandler>();
        objrt::Ref<VantaEngine::GameObject> row = child(listObject, "Row");
        objrt::Ref<game::UIPVPRankingItemHandler> item = row->AddComponent<game::UIPVPRankingItemHandler>();
        item->m_labelNumber = child(row, "Number")->AddComponent<game::UILabel>();
        item->m_labelName = child(row, "Name")->AddComponent<game::UILabel>();
        item->m_labelPlayerLevel = child(row, "Level")->AddComponent<game::UILabel>();
        item->m_labelLeagueInfo = child(row, "League")->AddComponent<game::UILabel>();
        item->m_labelAPPoint = child(row, "Points")->AddComponent<game::UILabel>();
        item->m_imgBackground = child(row, "Background")->AddComponent<game::UISprite>();
        // The link back from a row to its list is set on the template, before the template is
        // given to the list.
        item->m_rankingListHandler = list;
        list->m_listItemTemplate = row;
        ranking->m_overallRankListHandler = list;
        rankingHandle = objrt::Handle<game::UIPVPRanking>(ranking);
        objrt::Ref<game::ArenaOverallRankingList> top = objrt::New<game::ArenaOverallRankingList>();
        top->top100 = objrt::New<game::ArenaList<game::PVPArenaPlayerData>>();
        for (int i = 0; i < kRankingRows; ++i)
        {
            objrt::Ref<game::PVPArenaPlayerData> r = objrt::New<game::PVPArenaPlayerData>();
            // Entries are stored in rank order, and the points fall as the rank number rises: 3000
            // for the first and 3000 - 17 * 99 = 1317 for the last.
            r->rank = i + 1;
            r->name = System::String::NewUtf8("Player " + std::to_string(i));
            r->level = 1 + i % 40;
            // Cycles through 1, 2 and 3, and so through the three text keys ARENA_RANK_1 to
            // ARENA_RANK_3 that the baseline looks up.
            r->league_id = 1 + i % 3;
            r->arena_point = 3000 - 17 * i;
            top->top100->Add(r);
        }
        listHandle = objrt::Handle<game::ArenaOverallRankingList>(top);
        ThePlayer().fixture->Frame();
    }
};

RankingScene& TheRankingScene()
{
    static RankingScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

// The rows the list shows, in the order it made them; false unless each shows its player.
bool RowsShowTheirPlayers(const objrt::Ref<game::UIPVPRankingListHandler>& list)
{
    // A missing or empty list counts as a failure; otherwise the loop would have nothing to
    // compare and the check would pass without a single row shown.
    objrt::Ref<game::ListRecycling::Items> items = list->get_createdItems();
    if (!items || items->get_Count() == 0)
        return false;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        objrt::Ref<game::UIPVPRankingItemHandler> row = items->get_Item(i)->GetComponent<game::UIPVPRankingItemHandler>();
        // The tests run left to right, so a row without its component or its data fails before
        // either is used. The names are compared by content, as UTF-8, not by string identity.
        if (!row || !row->rankData || objrt::ToUtf8(row->m_labelName->get_text()) != objrt::ToUtf8(row->rankData->name))
            return false;
    }
    return true;
}

void BM_ArenaRanking(benchmark::State& state)
{
    RankingScene& scene = TheRankingScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPRanking> ranking = scene.ranking();
    // Stored once before the loop, so the timing covers filling the rows and not handing over the
    // data.
    game::GameUtility::GetGamePlayer()->SetPVPData(System::String::NewUtf8(game::GameConstant::KEY_ARENA_OVERALL_LIST),
                                                   scene.listHandle.Target());
    int64_t n = 0;
    for (auto _ : state)
    {
        // Repeated calls fill the rows of the list again; a frame follows every 64 calls and is
        // part of the measured time.
        ranking->InitOverallRank();
        if (++n % 64 == 0)
            ThePlayer().fixture->Frame();
    }
    if (!RowsShowTheirPlayers(ranking->m_overallRankListHandler))
        state.SkipWithError("the rows do not show their players");
    // Counts the rows the list created per call. The baseline counts the same way, so the two
    // rates compare per row.
    state.SetItemsProcessed(state.iterations() * ranking->m_overallRankListHandler->get_createdItems()->get_Count());
}

void BM_Baseline_ArenaRanking(benchmark::State& state)
{
    RankingScene& scene = TheRankingScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPRanking> ranking = scene.ranking();
    objrt::Ref<game::UIPVPRankingListHandler> list = ranking->m_overallRankListHandler;
    objrt::Ref<game::ArenaList<game::PVPArenaPlayerData>> rows = scene.listHandle.Target()->top100;
    game::GameUtility::GetGamePlayer()->SetPVPData(System::String::NewUtf8(game::GameConstant::KEY_ARENA_OVERALL_LIST),
                                                   scene.listHandle.Target());
    // One untimed call makes the rows. The loop below then only writes into them, which leaves
    // creation out of the baseline.
    ranking->InitOverallRank();
    objrt::Ref<game::ListRecycling::Items> items = list->get_createdItems();
    auto text = [](const objrt::Ref<game::UILabel>& label, const std::string& s) {
        label->set_text(System::String::NewUtf8(s));
    };
    for (auto _ : state)
        for (int32_t i = 0; i < items->get_Count(); ++i)
        {
            objrt::Ref<game::UIPVPRankingItemHandler> row = items->get_Item(i)->GetComponent<game::UIPVPRankingItemHandler>();
            // Row i shows entry i, so the list must not have created more rows than top100 has
            // entries.
            objrt::Ref<game::PVPArenaPlayerData> r = rows->get_Item(i);
            // The closing check compares each name label with this field, so it has to be written
            // along with the labels.
            row->rankData = r;
            text(row->m_labelNumber, std::to_string(r->rank));
            row->m_labelName->set_text(r->name);
            text(row->m_labelPlayerLevel, std::to_string(r->level));
            // The key is built and looked up again for every row, as in "ARENA_RANK_2" for league
            // 2; the text is not kept between rows.
            row->m_labelLeagueInfo->set_text(game::LocalizationService::GetLocalizedText(
                System::String::NewUtf8("ARENA_RANK_" + std::to_string(r->league_id)), nullptr));
            text(row->m_labelAPPoint, std::to_string(r->arena_point) + " AP");
            // Stripes the list: the background shows on rows 0, 2, 4 and is off on the odd ones.
            row->m_imgBackground->set_enabled(i % 2 == 0);
        }
    // The same check as in the measured row, so both are held to the same visible result.
    if (!RowsShowTheirPlayers(list))
        state.SkipWithError("the rows do not show their players");
    state.SetItemsProcessed(state.iterations() * items->get_Count());
}
}

// The names must match the entries in the baseline table of bench/game.cpp exactly, since that
// table pairs rows by these strings. Registration builds no scene; that waits for the first
// benchmark that asks for one.
BENCHMARK(BM_ArenaMenuInit)->Name("ArenaMenuInit/50_matches");
BENCHMARK(BM_ArenaRanking)->Name("ArenaRanking/100_rows");
BENCHMARK(BM_Baseline_ArenaRanking)->Name("Baseline/ArenaRanking/100_rows_plain_loop");
BENCHMARK(BM_Baseline_ArenaMenuInit)->Name("Baseline/ArenaMenuInit/50_matches_direct_writes");
