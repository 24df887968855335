// The arena menu's opponent cards: three distinct opponents drawn from a 50-entry matching
// list and their cards made from the template and filled (name, level, points, rank,
// attack), beside a plain loop that draws with a standard engine, copies the template and
// writes the same labels directly.
#include "bench/support/GameBenchSupport.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/pvp/UIPVPMenu.h"
#include "game/screens/pvp/UIPVPPlayerInfo.h"
#include "game/widgets/UILabel.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int kMatches = 50;

struct MenuScene
{
    // Held as handles: the scene outlives every collection.
    objrt::Handle<game::UIPVPMenu> menuHandle;
    objrt::Handle<game::PVPData> dataHandle;
    // The cards look their leaders up in "unit_stats" (none listed here).
    objrt::Handle<game::GameMetaManager> tables = SetUpTables::Manager({{"unit_stats", "{\"data\":{},\"key\":\"1\"}"}});
    objrt::Ref<game::UIPVPMenu> menu() const { return menuHandle.Target(); }
    objrt::Ref<game::PVPData> data() const { return dataHandle.Target(); }
    MenuScene()
    {
        TheListScene();
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Menu"));
        host->SetActive(false);
        objrt::Ref<game::UIPVPMenu> menu = host->AddComponent<game::UIPVPMenu>();
        objrt::Ref<VantaEngine::GameObject> area = child(host, "Opponents");
        objrt::Ref<VantaEngine::GameObject> card = child(area, "OpponentTemplate");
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
            o->level = 1 + i % 30;
            o->ap_win = 20 + i % 7;
            o->ap_lose = -(8 + i % 5);
            data->matching_list->Add(o);
        }
        dataHandle = objrt::Handle<game::PVPData>(data);
        menu->m_pvpData = data;
        ThePlayer().fixture->Frame();
    }
};

MenuScene& TheMenuScene()
{
    static MenuScene* s_Scene = new MenuScene();
    return *s_Scene;
}

void BM_ArenaMenuInit(benchmark::State& state)
{
    MenuScene& scene = TheMenuScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPMenu> menu = scene.menu();
    int64_t n = 0;
    for (auto _ : state)
    {
        menu->InitPVPOpponent();
        // The destroyed cards go at the end of a frame.
        if (++n % 64 == 0)
            ThePlayer().fixture->Frame();
    }
    if (menu->m_opponentList->get_Count() != 3)
        state.SkipWithError("the menu makes another number of cards");
    state.SetItemsProcessed(state.iterations() * 3);
}

void BM_Baseline_ArenaMenuInit(benchmark::State& state)
{
    MenuScene& scene = TheMenuScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::UIPVPMenu> menu = scene.menu();
    objrt::Ref<game::PVPData> data = scene.data();
    std::mt19937 random(7);
    std::vector<objrt::Ref<VantaEngine::GameObject>> cards;
    int64_t n = 0;
    auto text = [](const objrt::Ref<game::UILabel>& label, const std::string& s) {
        label->set_text(System::String::NewUtf8(s));
    };
    for (auto _ : state)
    {
        for (const auto& card : cards)
            VantaEngine::Object::Destroy(card);
        cards.clear();
        int drawn[3];
        for (int k = 0; k < 3; ++k)
        {
            int index;
            do
                index = static_cast<int>(random() % kMatches);
            while (std::find(drawn, drawn + k, index) != drawn + k);
            drawn[k] = index;
            objrt::Ref<VantaEngine::GameObject> card =
                VantaEngine::Object::Instantiate(menu->m_opponentTemplate).As<VantaEngine::GameObject>();
            card->get_transform()->set_parent(menu->m_objOpponentList->get_transform());
            card->SetActive(true);
            objrt::Ref<game::UIPVPPlayerInfo> info = card->GetComponent<game::UIPVPPlayerInfo>();
            objrt::Ref<game::PVPOpponent> o = data->matching_list->get_Item(index);
            info->m_labelPlayerName->set_text(o->name);
            text(info->m_labelPlayerLevel, std::to_string(o->level));
            text(info->m_labelPlayerWinValue, "+" + std::to_string(o->ap_win) + " AP");
            text(info->m_labelPlayerLoseValue, std::to_string(o->ap_lose) + " AP");
            info->m_labelPlayerRank->set_text(o->arena_ranking_name);
            cards.push_back(card);
        }
        if (++n % 64 == 0)
            ThePlayer().fixture->Frame();
    }
    for (const auto& card : cards)
        VantaEngine::Object::Destroy(card);
    state.SetItemsProcessed(state.iterations() * 3);
}
}

BENCHMARK(BM_ArenaMenuInit)->Name("ArenaMenuInit/50_matches");
BENCHMARK(BM_Baseline_ArenaMenuInit)->Name("Baseline/ArenaMenuInit/50_matches_direct_writes");
