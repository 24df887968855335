// The village's rows: the item house's ALL grid built from 500 item stacks (split into
// slots of the record's stack size, sorted by record id, handed to the grid of cells)
// beside a plain sort and split of the same stacks over a vector.
#include "bench/support/GameBenchSupport.h"

#include "game/data/player/PlayerRecords.h"
#include "game/screens/village/ItemHouseLayerHandler.h"
#include "game/screens/village/ItemScrollListItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <vector>

namespace
{
// Also the number of distinct ids: the table gets one record for each of 9001 to 9500, and ItemId
// wraps at this count.
constexpr int kHouseStacks = 500;
constexpr int kStackSize = 99;

// Stack i holds 1 + (37 i mod 250) units of item 9001 + (7 i mod 500), so that the ids
// come unordered and a third of the stacks span more than one slot.
int32_t Amount(int i)
{
    // 37 and 250 share no factor, so over 500 stacks each amount from 1 to 250 comes up exactly
    // twice. Stack 6 gives 222 + 1 = 223 units.
    return 1 + (37 * i) % 250;
}

uint32_t ItemId(int i)
{
    // 7 and 500 share no factor, so each id comes up exactly once and no two stacks fall on the
    // same item. Stack 72 gives 504 mod 500 = 4, hence id 9005.
    return static_cast<uint32_t>(9001 + (7 * i) % kHouseStacks);
}

struct HouseScene
{
    objrt::Handle<game::GameMetaManager> tables;
    objrt::Handle<VantaEngine::GameObject> host;
    objrt::Handle<game::ItemHouseLayerHandler> houseHandle;
    objrt::Handle<game::GamePlayer> player;
    objrt::Ref<game::ItemHouseLayerHandler> house() const { return houseHandle.Target(); }
    HouseScene()
    {
        TheListScene();
        // The lambda is called on the spot and yields the table's JSON text, with kStackSize
        // written into each record so that the grid and Slots() split by the same size.
        tables = SetUpTables::Manager({{"items_data", [] {
            std::string json = "{\"data\":{";
            for (int i = 0; i < kHouseStacks; ++i)
                json += std::string(i ? "," : "") + "\"" + std::to_string(9001 + i) + "\":{\"_id\":" +
                        std::to_string(9001 + i) + ",\"t\":2,\"r\":1,\"sc\":" + std::to_string(kStackSize) +
                        ",\"sp\":1}";
            return json + "},\"key\":\"1\"}";
        }()}});
        player = objrt::Handle<game::GamePlayer>(TablesScope::DefaultPlayer());
        // Covers the rest of the constructor, so the items are added and the first frame runs
        // under these tables and this player. It ends with the constructor, which is why the
        // benchmark opens its own.
        TablesScope scope(tables.Target(), player.Target());
        for (int i = 0; i < kHouseStacks; ++i)
            player.Target()->AddItem(ItemId(i), Amount(i));
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("House"));
        host = objrt::Handle<VantaEngine::GameObject>(root);
        // Inactive until the components below are added and their fields linked.
        root->SetActive(false);
        objrt::Ref<VantaEngine::GameObject> grid = child(root, "Grid");
        objrt::Ref<VantaEngine::GameObject> cell = child(grid, "Cell");
        objrt::Ref<game::ItemScrollListItem> item = cell->AddComponent<game::ItemScrollListItem>();
        item->m_ImageObj = child(cell, "Icon")->AddComponent<game::UITexture>();
        item->m_itemQtyLabel = child(cell, "Quantity")->AddComponent<game::UILabel>();
        item->m_itemTitleLabel = child(cell, "Title")->AddComponent<game::UILabel>();
        // The template keeps its own inactive flag when the root is switched on.
        cell->SetActive(false);
        objrt::Ref<game::ItemHouseInvenItemListHandler> list = grid->AddComponent<game::ItemHouseInvenItemListHandler>();
        list->m_listItemTemplate = cell;
        list->m_numItemPerRow = 6;
        list->m_visibleRow = 3;
        objrt::Ref<game::ItemHouseLayerHandler> handler = root->AddComponent<game::ItemHouseLayerHandler>();
        handler->m_itemHouseInvenItemListHandler = list;
        houseHandle = objrt::Handle<game::ItemHouseLayerHandler>(handler);
        root->SetActive(true);
        // One frame is run here, outside the timed loop.
        ThePlayer().fixture->Frame();
    }
};

HouseScene& TheHouseScene()
{
    static HouseScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

int Slots()
{
    int slots = 0;
    // Rounds up: 223 units give (223 + 98) / 99 = 3 slots, and exactly 99 give 1. The sum over all
    // stacks is 906.
    for (int i = 0; i < kHouseStacks; ++i)
        slots += (Amount(i) + kStackSize - 1) / kStackSize;
    return slots;
}

void BM_ItemHouseGrid(benchmark::State& state)
{
    HouseScene& scene = TheHouseScene();
    TablesScope scope(scene.tables.Target(), scene.player.Target());
    for (auto _ : state)
        scene.house()->Init(game::STORAGE_FILTER::ALL);
    // Checks the count left by the last Init against slots, not stacks.
    if (scene.house()->m_itemHouseInvenItemListHandler->m_currentInventoryCount != Slots())
        state.SkipWithError("the grid holds another number of slots");
    // Counts stacks in both rows, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kHouseStacks);
}

void BM_Baseline_ItemHouseGrid(benchmark::State& state)
{
    TheHouseScene();
    struct Slot
    {
        uint32_t id;
        int32_t amount;
    };
    // Declared outside the loop because clear() keeps the capacity, so later passes refill it
    // without growing it.
    std::vector<Slot> slots;
    for (auto _ : state)
    {
        slots.clear();
        for (int i = 0; i < kHouseStacks; ++i)
        {
            int32_t left = Amount(i);
            // Strictly greater, so a remainder of 1 to 99 is left for the push below: 198 splits
            // into 99 and 99 with no empty slot, 223 into 99, 99 and 25.
            for (; left > kStackSize; left -= kStackSize)
                slots.push_back({ItemId(i), kStackSize});
            slots.push_back({ItemId(i), left});
        }
        // Stability keeps an item's full slots ahead of its remainder, since they share an id.
        std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.id < b.id; });
        benchmark::DoNotOptimize(slots.data());
    }
    if (static_cast<int>(slots.size()) != Slots())
        state.SkipWithError("the split holds another number of slots");
    state.SetItemsProcessed(state.iterations() * kHouseStacks);
}
}

BENCHMARK(BM_ItemHouseGrid)->Name("ItemHouseGrid/500_stacks");
BENCHMARK(BM_Baseline_ItemHouseGrid)->Name("Baseline/ItemHouseGrid/500_stacks_plain_sort");
