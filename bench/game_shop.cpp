// The gem shop's rows: a listing of 40 gem packs read (as the shop reads the server's
// answer, the same answer again giving its last reading), filtered by the store's
// catalogue (every fifth pack unknown), ordered by priority and shown as cards
// through the shop layer and its card grid, beside a plain loop that filters the same
// packs, sorts them and writes the same title and price texts into the same labels, after
// parsing the same answer text into the same packs with rapidjson as a plain reader would.
#include "bench/support/GameBenchSupport.h"

#include "game/battle/data/MorvaCommon.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/ShopRecords.h"
#include "game/online/IAPService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kShopPacks = 40;

std::string Listing()
{
    std::string json = "{\"packs\":[";
    for (int i = 0; i < kShopPacks; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(100 + i) + ",\"pid\":\"pack" +
                std::to_string(i) + "\",\"prt\":" + std::to_string(i % 7) + ",\"p\":" + std::to_string(i) +
                ".99,\"da\":" + std::to_string(100 * (i + 1)) + "}";
    return json + "],\"first_time_promos\":{},\"sale_promos\":{},\"total_spend_cur_month\":0}";
}

struct ShopScene
{
    // Held as handles: the scene outlives every collection; the card grid and its
    // template hang from the layer's and the grid's objects.
    objrt::Handle<VantaEngine::GameObject> host;
    objrt::Handle<VantaEngine::GameObject> grid;
    objrt::Handle<game::ShopLayerNewHandler> layerHandle;
    objrt::Handle<game::ShopIAPListHandler> listHandle;
    objrt::Handle<game::GameMetaManager> tables;
    objrt::Handle<System::String> answer{System::String::NewUtf8(Listing())};
    objrt::Ref<game::ShopLayerNewHandler> layer() const { return layerHandle.Target(); }
    objrt::Ref<game::ShopIAPListHandler> list() const { return listHandle.Target(); }
    ShopScene()
    {
        TheListScene();
        tables = SetUpTables::Manager({{"vip_info",
            "{\"data\":{\"1\":{\"_id\":1,\"rd\":0},\"2\":{\"_id\":2,\"rd\":100,\"bd\":10},\"3\":{\"_id\":3,\"rd\":500,\"bd\":20}},"
            "\"key\":\"1\"}"}});
        objrt::Ref<game::IAPService> store = UlviBase::Service::Get<game::IAPService>();
        for (int i = 0; i < kShopPacks; ++i)
            if (i % 5 != 4)
            {
                objrt::Ref<game::AppstoreItem> item = objrt::New<game::AppstoreItem>();
                item->productId = System::String::NewUtf8("pack" + std::to_string(i));
                item->localizedPriceString = System::String::NewUtf8("$" + std::to_string(i) + ".99");
                store->m_appStoreItemDict->set_Item(item->productId, item);
            }
        // The layer's object stays inactive (its opening would ask the server); the grid
        // and its card template are live.
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("ShopBench"));
        host = objrt::Handle<VantaEngine::GameObject>(root);
        root->SetActive(false);
        objrt::Ref<game::ShopLayerNewHandler> shop = root->AddComponent<game::ShopLayerNewHandler>();
        layerHandle = objrt::Handle<game::ShopLayerNewHandler>(shop);
        objrt::Ref<VantaEngine::GameObject> cards = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Grid"));
        grid = objrt::Handle<VantaEngine::GameObject>(cards);
        objrt::Ref<VantaEngine::GameObject> card = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Card"));
        card->get_transform()->set_parent(cards->get_transform());
        objrt::Ref<game::ShopIAPItemHandler> item = card->AddComponent<game::ShopIAPItemHandler>();
        for (objrt::Ref<game::UILabel> game::ShopIAPItemHandler::*label :
             {&game::ShopIAPItemHandler::m_titleLabel, &game::ShopIAPItemHandler::m_priceLabel,
              &game::ShopIAPItemHandler::m_infoLabel})
        {
            objrt::Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Label"));
            text->get_transform()->set_parent(card->get_transform());
            (*item).*label = text->AddComponent<game::UILabel>();
        }
        objrt::Ref<VantaEngine::GameObject> icon = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Icon"));
        icon->get_transform()->set_parent(card->get_transform());
        item->m_iconSprite = icon->AddComponent<game::UISprite>();
        card->SetActive(false);
        objrt::Ref<game::ShopIAPListHandler> cardList = cards->AddComponent<game::ShopIAPListHandler>();
        listHandle = objrt::Handle<game::ShopIAPListHandler>(cardList);
        cardList->m_listItemTemplate = card;
        cardList->m_menuItemPerRow = 4;
        cardList->m_menuVisibleRow = 1;
        cardList->m_menuWidthGap = 130;
        cardList->m_menuHeightGap = 150;
        shop->m_bundleListHandler = cardList;
        ThePlayer().fixture->Frame();
    }
    // One opening of the list: the answer read and kept, the store check, the cards.
    // Runs inside a `TablesScope` of `tables` (the player it reads and the VIP table).
    void Open()
    {
        objrt::Ref<game::ShopLayerNewHandler> shop = layer();
        // The panel hides the overlay once the listing is read and the list destroys it:
        // each opening finds one, as the game's opening would make it.
        UseOverlayStandIn();
        shop->m_bundleItemList->Clear();
        // The server's answer, as the opening's request hands it over, read and kept as
        // the game keeps it.
        game::ShopLayerNewHandler::KeepGemListing(answer.Target());
        shop->m_currentShopState = game::ShopState::ShopStateIAP;
        shop->SetupIAPPanel(true);
        shop->InitBundleList();
    }
};

ShopScene& TheShopScene()
{
    static ShopScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_ShopCards(benchmark::State& state)
{
    ShopScene& scene = TheShopScene();
    // Other rows install players and tables of their own (or none): this row puts its
    // own in place while it runs.
    TablesScope scope(scene.tables.Target());
    for (auto _ : state)
        scene.Open();
    // The grid clones cards only for what it shows (its rows of cards, as the game's layer
    // sets them), whatever the listing's length: the store knows four packs in five.
    const int32_t known = kShopPacks - kShopPacks / 5;
    const int32_t shown = std::min<int32_t>(
        known, std::max(1, scene.list()->m_menuItemPerRow) * std::max(1, scene.list()->m_menuVisibleRow));
    if (scene.list()->m_createdItems->get_Count() != shown)
        state.SkipWithError("the grid shows another number of cards");
    state.SetItemsProcessed(state.iterations() * kShopPacks);
}

void BM_Baseline_ShopCards(benchmark::State& state)
{
    ShopScene& scene = TheShopScene();
    TablesScope scope(scene.tables.Target());
    scene.Open();
    struct Pack
    {
        std::string pid;
        int prt, gems;
        float price;
    };
    std::vector<game::UILabel*> titles, prices;
    for (int i = 0; i < scene.list()->m_createdItems->get_Count(); ++i)
    {
        objrt::Ref<game::ShopIAPItemHandler> card =
            scene.list()->m_createdItems->get_Item(i)->GetComponent<game::ShopIAPItemHandler>();
        titles.push_back(card->m_titleLabel.Get());
        prices.push_back(card->m_priceLabel.Get());
    }
    objrt::Ref<game::IAPService> store = UlviBase::Service::Get<game::IAPService>();
    const std::string listing = Listing();
    for (auto _ : state)
    {
        // The same answer text the shop reads, parsed into the same packs as a plain
        // reader would: a DOM of the text, each pack's fields taken by name.
        rapidjson::Document document;
        document.Parse(listing.data(), listing.size());
        std::vector<Pack> packs;
        if (!document.HasParseError() && document.IsObject())
            if (auto found = document.FindMember("packs"); found != document.MemberEnd() && found->value.IsArray())
                for (const rapidjson::Value& entry : found->value.GetArray())
                {
                    if (!entry.IsObject())
                        continue;
                    auto pid = entry.FindMember("pid"), prt = entry.FindMember("prt"), p = entry.FindMember("p"),
                         da = entry.FindMember("da");
                    if (pid == entry.MemberEnd() || !pid->value.IsString() || prt == entry.MemberEnd() ||
                        !prt->value.IsInt() || p == entry.MemberEnd() || !p->value.IsNumber() ||
                        da == entry.MemberEnd() || !da->value.IsInt())
                        continue;
                    packs.push_back({std::string(pid->value.GetString(), pid->value.GetStringLength()),
                                     prt->value.GetInt(), da->value.GetInt(), static_cast<float>(p->value.GetDouble())});
                }
        if (packs.size() != static_cast<size_t>(kShopPacks))
        {
            state.SkipWithError("the baseline read another number of packs");
            break;
        }
        std::vector<Pack> known;
        for (const Pack& p : packs)
            if (store->m_appStoreItemDict->ContainsKey(System::String::NewUtf8(p.pid)))
                known.push_back(p);
        std::sort(known.begin(), known.end(), [](const Pack& a, const Pack& b) { return a.prt > b.prt; });
        for (size_t i = 0; i < known.size() && i < titles.size(); ++i)
        {
            char price[32];
            std::snprintf(price, sizeof price, "$%.2f", static_cast<double>(known[i].price));
            objrt::Ref<game::UILabel>(titles[i])->set_text(System::String::NewUtf8(std::to_string(known[i].gems) + " Gems"));
            objrt::Ref<game::UILabel>(prices[i])->set_text(System::String::NewUtf8(price));
        }
    }
    state.SetItemsProcessed(state.iterations() * kShopPacks);
}
}

BENCHMARK(BM_ShopCards)->Name("ShopCards/40_packs");
BENCHMARK(BM_Baseline_ShopCards)->Name("Baseline/ShopCards/40_packs_plain_parse_and_loop");

// The coin shops' grid: a listing of 60 entries handed to the shared grid (its cells, four a
// row over two rows, fill from the first eight, each showing its goods' icon), beside a plain
// loop writing the same cost and count texts, icon tints and currency sprites into the same
// widgets and asking for an icon where a cell's goods changed. Both count the cells filled.
namespace
{
constexpr int kGridEntries = 60;
constexpr int kGridCells = 8;

struct GridScene
{
    objrt::Ref<game::UIPVPShopScrollList> list;
    objrt::Ref<game::UIPVPShopScrollList::Items> items = objrt::New<game::UIPVPShopScrollList::Items>();
    // The scene lives in native memory the collector does not scan: the handles keep the
    // list and its entries alive (the heap never moves, so the refs stay valid).
    objrt::Handle<game::UIPVPShopScrollList> keepList;
    objrt::Handle<game::UIPVPShopScrollList::Items> keepItems{items};
    GridScene()
    {
        TheListScene();
        auto child = [](const objrt::Ref<VantaEngine::GameObject>& parent, const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> grid = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Grid"));
        objrt::Ref<VantaEngine::GameObject> cell = child(grid, "Cell");
        objrt::Ref<game::UIPVPShopScrollListItem> item = cell->AddComponent<game::UIPVPShopScrollListItem>();
        item->m_imgIcon = child(cell, "Icon")->AddComponent<game::UITexture>();
        item->m_labelCost = child(cell, "Cost")->AddComponent<game::UILabel>();
        item->m_labelCount = child(cell, "Count")->AddComponent<game::UILabel>();
        item->m_iconCurrency = child(cell, "Currency")->AddComponent<game::UISprite>();
        cell->SetActive(false);
        list = grid->AddComponent<game::UIPVPShopScrollList>();
        keepList = objrt::Handle<game::UIPVPShopScrollList>(list);
        list->m_listItemTemplate = cell;
        list->m_numItemPerRow = 4;
        list->m_visibleRow = 2;
        for (int i = 0; i < kGridEntries; ++i)
        {
            objrt::Ref<game::MPVPShopItem> entry = objrt::New<game::MPVPShopItem>();
            entry->_id = static_cast<uint32_t>(3001 + i);
            entry->co = 100 * (i + 1);
            entry->tt = 3;
            entry->ii = 4801;
            entry->ic = 1 + i % 5;
            entry->ct = i % 2 ? 3 : 4;
            items->Add(entry);
        }
        ThePlayer().fixture->Frame();
    }
};

GridScene& TheGridScene()
{
    static GridScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

void BM_ShopGrid(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    for (auto _ : state)
        scene.list->InitList(scene.items);
    if (!scene.list->m_createdItems || scene.list->m_createdItems->get_Count() != kGridCells)
        state.SkipWithError("the grid makes another number of cells");
    state.SetItemsProcessed(state.iterations() * kGridCells);
}

void BM_Baseline_ShopGrid(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    scene.list->InitList(scene.items);
    std::vector<game::UIPVPShopScrollListItem*> cells;
    for (int i = 0; i < scene.list->m_createdItems->get_Count(); ++i)
        cells.push_back(scene.list->m_createdItems->get_Item(i)->GetComponent<game::UIPVPShopScrollListItem>().Get());
    // The goods whose icon each cell shows: asked for once, as a plain loop would remember.
    std::vector<uint32_t> shownIcon(cells.size(), 0);
    for (auto _ : state)
        for (size_t i = 0; i < cells.size(); ++i)
        {
            objrt::Ref<game::MPVPShopItem> entry = scene.items->get_Item(static_cast<int32_t>(i));
            objrt::Ref<game::UIPVPShopScrollListItem> cell(cells[i]);
            if (shownIcon[i] != entry->ii)
            {
                game::MorvaCommon::SetItemIconTexture(cell->m_imgIcon, entry->ii, false);
                shownIcon[i] = entry->ii;
            }
            cell->m_imgIcon->set_color(entry->ap ? VantaEngine::Color(0.5f, 0.5f, 0.5f, 1) : VantaEngine::Color(1, 1, 1, 1));
            cell->m_labelCost->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(entry->co)));
            cell->m_labelCount->set_text(System::String::NewUtf8(std::to_string(entry->ic)));
            VantaExtensions::GeneralExtensions::SetSprite(cell->m_iconCurrency,
                                                          System::String::NewUtf8(entry->ct == 4 ? "gem" : "icon_coin"),
                                                          false, 0);
        }
    state.SetItemsProcessed(state.iterations() * kGridCells);
}
}

BENCHMARK(BM_ShopGrid)->Name("ShopGrid/60_entries");
BENCHMARK(BM_Baseline_ShopGrid)->Name("Baseline/ShopGrid/60_entries_plain_loop");
