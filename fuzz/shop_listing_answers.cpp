// Bytes from outside as the coin shops' listing answers, through what the screens make of
// them: the merchant's and the peddler's listing callbacks (the answer read, kept in the
// player's peddler-shop state and shown in their grids), the peddler's purchase answer (the
// offer granted), and the arena shop's listing shown in the shared grid with every entry
// granted by kind. Managed errors are answers, never a crash. The first byte picks the screen,
// the rest is the decoded answer text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/SceneObjects.h"
#include "fuzz/support/Silence.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopPeddler.h"
#include "game/screens/shop/UINormalShopLayer.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/exceptions.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Child;
using vanta::fuzz::Try;

// One set of screen objects serves every input, so whatever an answer leaves in a layer or grid is
// still there for the next one. The members are handles because the set outlives the call that
// builds it, and each use goes through Target() to get a reference.
struct Shops
{
    objrt::Handle<game::UINormalShopLayer> merchant;
    objrt::Handle<game::ShopPeddlerLayerHandler> peddler;
    objrt::Handle<game::UIPVPShopScrollList> arenaGrid;
    // Handed to InstallAnswerPlayer for every input, so the seeded tables are built once while the
    // player is installed anew.
    objrt::Handle<game::GameMetaManager> tables;
};

// The shared grid with one cell template: icon, cost, count and currency.
Ref<game::UIPVPShopScrollList> Grid()
{
    Ref<VE::GameObject> grid = objrt::New<VE::GameObject>(String::NewUtf8("Grid"));
    Ref<VE::GameObject> cell = Child(grid, "Cell");
    Ref<game::UIPVPShopScrollListItem> item = cell->AddComponent<game::UIPVPShopScrollListItem>();
    item->m_imgIcon = Child(cell, "Icon")->AddComponent<game::UITexture>();
    item->m_labelCost = Child(cell, "Cost")->AddComponent<game::UILabel>();
    item->m_labelCount = Child(cell, "Count")->AddComponent<game::UILabel>();
    item->m_iconCurrency = Child(cell, "Currency")->AddComponent<game::UISprite>();
    // The cell is only a pattern for the list to copy, so it is switched off before the list
    // component is added.
    cell->SetActive(false);
    Ref<game::UIPVPShopScrollList> list = grid->AddComponent<game::UIPVPShopScrollList>();
    list->m_listItemTemplate = cell;
    // Four cells a row and two visible rows give the limit that CheckGrid computes: 4 * 2 = 8
    // created items.
    list->m_numItemPerRow = 4;
    list->m_visibleRow = 2;
    return list;
}

// Builds the screens on the first call and returns the same set afterwards. The set is allocated
// with new and never deleted, so the returned reference stays valid for the whole process.
Shops& TheShops()
{
    static Shops* s_Shops = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        auto* shops = new Shops();
        // The layers lie on inactive objects: their openings never run.
        Ref<VE::GameObject> merchantHost = objrt::New<VE::GameObject>(String::NewUtf8("Merchant"));
        merchantHost->SetActive(false);
        Ref<game::UINormalShopLayer> merchant = merchantHost->AddComponent<game::UINormalShopLayer>();
        // The merchant gets a grid of its own, apart from arenaGrid, so the cells one listing
        // creates never count in the other's check.
        merchant->m_shopScrollList = Grid();
        shops->merchant = objrt::Handle<game::UINormalShopLayer>(merchant);
        Ref<VE::GameObject> peddlerHost = objrt::New<VE::GameObject>(String::NewUtf8("Peddler"));
        peddlerHost->SetActive(false);
        Ref<game::ShopPeddlerLayerHandler> peddler = peddlerHost->AddComponent<game::ShopPeddlerLayerHandler>();
        // The peddler's list hangs on a separate object, reached only through m_bundleListHandler,
        // so switching off the peddler's host does not switch off the list.
        Ref<VE::GameObject> offers = objrt::New<VE::GameObject>(String::NewUtf8("Offers"));
        Ref<VE::GameObject> offer = Child(offers, "Offer");
        Ref<game::ShopPeddlerItemHandler> cell = offer->AddComponent<game::ShopPeddlerItemHandler>();
        cell->m_titleLabel = Child(offer, "Name")->AddComponent<game::UILabel>();
        cell->m_priceLabel = Child(offer, "Price")->AddComponent<game::UILabel>();
        cell->m_quantity = Child(offer, "Quantity")->AddComponent<game::UILabel>();
        cell->m_descriptionLabel = Child(offer, "Description")->AddComponent<game::UILabel>();
        cell->m_iconSprite = Child(offer, "Icon")->AddComponent<game::UITexture>();
        cell->m_costiconSprite = Child(offer, "Cost")->AddComponent<game::UISprite>();
        cell->m_bought = Child(offer, "Bought");
        offer->SetActive(false);
        Ref<game::ShopIAPListHandler> list = offers->AddComponent<game::ShopIAPListHandler>();
        list->m_listItemTemplate = offer;
        list->m_menuItemPerRow = 4;
        list->m_menuWidthGap = 130;
        list->m_menuHeightGap = 150;
        peddler->m_bundleListHandler = list;
        shops->peddler = objrt::Handle<game::ShopPeddlerLayerHandler>(peddler);
        shops->arenaGrid = objrt::Handle<game::UIPVPShopScrollList>(Grid());
        static const char* const kTables[] = {"items_main_group", "items_data", "equipment_data", "unit_data",
                                              "unit_stats"};
        shops->tables = vanta::fuzz::SeededMetaManager(kTables);
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        return shops;
    }();
    return *s_Shops;
}

// Wraps the text the way a listing or purchase callback takes it: an argument array whose single
// element is the response. The status is fixed to SUCCESS, so the input varies the body only.
// Callers build it inside Try, so a managed error from making the string is handled like one from
// the callback.
Ref<objrt::Array<Ref<System::Object>>> Answer(const std::string& text)
{
    Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
    response->status_data = objrt::New<UlviBase::ResponseStatus>();
    response->status_data->status_no = UlviBase::StatusCode::SUCCESS;
    response->call_data = String::NewUtf8(text);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = response;
    return args;
}

// Runs after the Try, so a grid left half filled by a managed error is held to the limit too. A
// list that has created nothing yet may have a null m_createdItems, which passes.
void CheckGrid(const Ref<game::UIPVPShopScrollList>& grid)
{
    // The grid makes at most its cells a screen, however long the listing.
    if (grid->m_createdItems)
        vanta::fuzz::Check(grid->m_createdItems->get_Count() <= grid->m_numItemPerRow * grid->m_visibleRow);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read, and size - 1 below would wrap around at
    // zero. A single byte is accepted and gives an empty answer text.
    if (size < 1)
        return 0;
    Shops& shops = TheShops();
    // Comes after TheShops, which supplies the tables, and before any callback. The reference is
    // kept to clear the player's shop state at the end.
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(shops.tables.Target());
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder picks the screen, so a first byte of 49 gives 49 % 4 = 1, the peddler's
    // listing, and 7 gives 3, the arena shop.
    switch (data[0] % 4)
    {
    case 0:
    {
        Ref<game::UINormalShopLayer> merchant = shops.merchant.Target();
        Try([&] { merchant->GetPeddlerItemsRequestCompleted(Answer(text)); });
        CheckGrid(merchant->m_shopScrollList);
        break;
    }
    case 1:
        Try([&] { shops.peddler.Target()->GetPeddlerItemsRequestCompleted(Answer(text)); });
        break;
    case 2:
        Try([&] { shops.peddler.Target()->BuyPeddlerItemRequestCompleted(Answer(text)); });
        break;
    default:
    {
        Ref<game::UIPVPShopScrollList> grid = shops.arenaGrid.Target();
        // Declared outside the lambda so the result outlives it. It stays null when reading raises
        // a managed error, and the arena steps are then skipped.
        Ref<game::MPVPShopMainData> listing;
        Try([&] { listing = UlviBase::Json::Read<game::MPVPShopMainData>(text); });
        if (!listing)
            break;
        // The grid receives the whole list, even a null one, since only the granting loop below
        // tests for that.
        Try([&] { grid->InitList(listing->item_list); });
        CheckGrid(grid);
        // Granting stops after 16 entries to bound the work per input: of 20 entries, the grid is
        // given all and the first 16 are granted. Each entry has its own Try, so one that raises a
        // managed error does not keep the later ones from being granted.
        if (listing->item_list)
            for (int32_t i = 0; i < listing->item_list->get_Count() && i < 16; ++i)
                Try([&] { game::UIPVPShopLayer::AddItem(listing->item_list->get_Item(i)); });
        break;
    }
    }
    // Reached after every screen, because the cases leave by break and their managed errors end in
    // Try. The listing is dropped while the player is still installed, and a player without
    // peddler-shop state has nothing to drop.
    if (Ref<game::ShopPeddlerData> state = player->GetShopPeddlerData())
        state->set_ShopPeddlerMeta(nullptr);
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
