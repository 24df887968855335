// The merchant and the arena shop on the game bundle's prefabs, against the development
// server with accounts on 127.0.0.1: the server's listings in the shared grid, the balance
// checks before a purchase, what a purchase sends and grants, and the refresh rules.
#include "game/content/SqlText.h"
#include "api/Resources.h"
#include "game/base/server/ServerService.h"
#include "game/content/BattleAssetServices.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/plugins/UtilityBinding.h"
#include "game/screens/popups/UINormalShopReplenishConfirm.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/pvp/UIPVPShopConfirm.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopPeddler.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/screens/shop/UINormalShopConfirm.h"
#include "game/screens/shop/UINormalShopLayer.h"
#include "game/tests/MasterDataTestSupport.h"
#include <algorithm>
#include "game/ui/Extensions.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UIPanel.h"
#include "tests/coinshops/CoinShopsTestSupport.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
using namespace coinshops_test;
using game::MPVPShopItem;
using game::UINormalShopLayer;
using game::UIPVPShopLayer;
using game::UIPVPShopScrollListItem;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Reads a stack's amount widened to 64 bits. A null stack counts as 0, so a gain can be measured
// for goods the account did not own before.
template <class T> int64_t Amount(const Ref<T>& stack)
{
    return stack ? int64_t{stack->amount} : 0;
}

// Opens the two shops through the popup service and reads back what they show, what they sent and
// what was logged. The starting balances are 20000 gold, 500 gems and 500 arena coins, and the
// numbers expected in the tests follow from them.
class CoinShopsTest : public CoinShopsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The arena coins are given only when the set-up went through. After a fatal failure
        // SetUpShops returns false and the player is not touched here.
        if (SetUpShops({Key("UINormalShop"), Key("UINormalShopConfirm"), Key("UIPVPShop"), Key("UIPVPShopConfirm"),
                        Key("ShopUiPopupNew"), Key("ShopPeddlerLayer"), Key("ShopConfirmPopup")}))
            Player()->arena_coin = 500;
    }
    // Opens the merchant and returns once it has a listing and at least one visible cell. A
    // listing kept from an earlier opening satisfies the wait as well, so the helper also serves
    // for reopening.
    Ref<UINormalShopLayer> OpenMerchant()
    {
        Popups()->ShowNormalShop();
        Ref<UINormalShopLayer> shop = Popups()->m_popupStack->Peek()->GetComponentInChildren<UINormalShopLayer>();
        EXPECT_TRUE(Alive(shop));
        // The answer arrives in later frames and the cells are filled from it, so both have to be
        // there before a test reads prices or taps an item.
        EXPECT_TRUE(StepUntil([&] { return shop->m_shopPeddlerData && !Cells(shop->m_shopScrollList).empty(); }));
        Frames(2);
        return shop;
    }
    // The arena shop's counterpart of OpenMerchant: it waits for this shop's own data,
    // m_pvpShopData, and for the cells of the same kind of grid.
    Ref<UIPVPShopLayer> OpenArenaShop()
    {
        Popups()->ShowPVPShop();
        Ref<UIPVPShopLayer> shop = Popups()->m_popupStack->Peek()->GetComponentInChildren<UIPVPShopLayer>();
        EXPECT_TRUE(Alive(shop));
        EXPECT_TRUE(StepUntil([&] { return shop->m_pvpShopData && !Cells(shop->m_shopScrollList).empty(); }));
        Frames(2);
        return shop;
    }
    // Collects the cells in the order the list created them, which the tests use as the order of
    // display. Cells that are switched off are left out, so the size is the number of goods shown.
    static objrt::RootedVector<Ref<UIPVPShopScrollListItem>> Cells(const Ref<game::UIPVPShopScrollList>& list)
    {
        objrt::RootedVector<Ref<UIPVPShopScrollListItem>> cells;
        // A list that has not created its items yet gives an empty result instead of failing; the
        // waits in the two Open helpers poll on exactly that.
        if (!Alive(list) || !list->m_createdItems)
            return cells;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> cell = list->m_createdItems->get_Item(i); Alive(cell) && cell->get_activeSelf())
                cells.push_back(cell->GetComponent<UIPVPShopScrollListItem>());
        return cells;
    }
    // Counts the exact matches of the path. Nothing here resets the count, so a later expectation
    // in a test includes the earlier requests: 1 after a refused second purchase means that the
    // second one was not sent.
    int Requests(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
    // Reads the record file anew on each call, so it holds what was written up to then. A text
    // found in it may come from any earlier request of the test.
    std::string Record()
    {
        std::ifstream in(m_Server->RecordPath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The texts of the popup on top, title first and message second. The tests look at the size
    // before they read the message, as another layer may be on top.
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
    // Taps yes on the confirmation on top.
    template <class C> void Confirm()
    {
        Ref<C> confirm = Popups()->m_popupStack->Peek()->template GetComponentInChildren<C>();
        // A fatal assertion returns from this helper only and needs a void function, so the
        // calling test goes on to its own next line.
        ASSERT_TRUE(Alive(confirm));
        confirm->OnYesClicked();
    }
    // Packs one value the way the shops' handlers and events take their arguments. One(nullptr) is
    // an array of length 1 holding a null, not an empty array.
    static Args One(const Ref<System::Object>& value)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = value;
        return args;
    }
    // A member rather than a local, so it exists before SetUp runs and lasts until after TearDown.
    vanta::test::LogCapture m_Log;
};

TEST_F(CoinShopsTest, TheMerchantShowsTheListingByPriceAndItsReplenishTime)
{
    Ref<UINormalShopLayer> shop = OpenMerchant();
    std::vector<std::string> costs;
    for (const Ref<UIPVPShopScrollListItem>& cell : Cells(shop->m_shopScrollList))
        costs.push_back(Text(cell->m_labelCost));
    // The order follows the bare number, whatever the currency: the 50 at the end is a price in
    // gems and is not converted before it is compared with the gold prices.
    EXPECT_EQ(costs, (std::vector<std::string>{"1,200", "800", "500", "50"}));
    EXPECT_EQ(Requests("base/shop_peddler/main/"), 1);
    EXPECT_NE(Record().find("\"shop_type\":3"), std::string::npos);
    // The first opening shows the time once the answer arrived: the next UTC midnight.
    EXPECT_NE(Text(shop->m_labelShopReplenishTimeInfo).find("daily"), std::string::npos)
        << Text(shop->m_labelShopReplenishTimeInfo);
    EXPECT_FALSE(Popups()->get_IsBlocking());
    // The device's back button closes it; reopened, the kept listing is shown without a request.
    const int32_t open = Popups()->m_popupStack->get_Count();
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PXUtilServiceManager::S().onAndroidBackClicked);
    Frames(30);
    // Exactly one layer is gone, so the back button closed the merchant and nothing below it.
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), open - 1);
    OpenMerchant();
    // Still 1 from the first opening, although OpenMerchant waited for a listing again: the kept
    // one satisfied it.
    EXPECT_EQ(Requests("base/shop_peddler/main/"), 1);
}

TEST_F(CoinShopsTest, ARefilledCellAsksForItsIconOnlyWhenItsGoodsChange)
{
    // The refills below reuse the list object that the cells already show, so a cell cannot tell a
    // change by the list being another one.
    Ref<UINormalShopLayer> shop = OpenMerchant();
    objrt::RootedVector<Ref<UIPVPShopScrollListItem>> cells = Cells(shop->m_shopScrollList);
    ASSERT_EQ(cells.size(), 4u);
    Ref<game::UIPVPShopScrollList::Items> items = cells[0]->m_itemList;
    ASSERT_TRUE(items);
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    // Nothing pooled and nothing queued: any request the refill makes shows in the queue.
    auto refill = [&] {
        // Both the loaded textures and the persistent pool are emptied. A texture found in either
        // could otherwise serve the cell and hide that it asked.
        textures->UnloadAll();
        textures->m_dictTexturePersistPool->Clear();
        shop->m_shopScrollList->InitList(items);
        objrt::RootedVector<Ref<game::UITexture>> asked;
        // The queue is read straight after InitList, with no frame in between. Each entry names
        // the widget that waits for the texture, which tells the cell that asked.
        for (const Ref<game::TextureLoadInfo>& info : *textures->m_loadingQueue->ToArray())
            asked.push_back(info->m_uiTexture);
        return asked;
    };
    // The same goods ask for nothing even with the pool empty, so it is the cell that remembers
    // its icon and not the texture cache that saves the request.
    EXPECT_TRUE(refill().empty());
    // Other goods in the first entry: only its cell asks, for the new icon.
    const uint32_t before = items->get_Item(0)->ii;
    // The id is changed in place, so the entry stays the same object and only its value differs.
    // The choice makes sure of a real change: 901 becomes 10014, and any other id becomes 901.
    items->get_Item(0)->ii = before == 901 ? 10014 : 901;
    objrt::RootedVector<Ref<game::UITexture>> asked = refill();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Get(), cells[0]->m_imgIcon.Get());
    // One refill is enough for the cell to remember the new id. The next one asks for nothing,
    // although the queue and the pool were emptied again.
    EXPECT_TRUE(refill().empty());
    // Another widget in the cell is given the icon anew.
    Ref<game::UITexture> previous = cells[1]->m_imgIcon;
    // Cell 1 borrows the widget of cell 2 while its goods stay the same. The one request that
    // follows shows that the widget is compared too, and it is aimed at the borrowed one.
    cells[1]->m_imgIcon = cells[2]->m_imgIcon;
    asked = refill();
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // cell would keep the borrowed widget.
    cells[1]->m_imgIcon = previous;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Get(), cells[2]->m_imgIcon.Get());
}

TEST_F(CoinShopsTest, GoldIsComparedWithThePriceAndSpentOnTheDevice)
{
    Ref<UINormalShopLayer> shop = OpenMerchant();
    Ref<MPVPShopItem> dearest = Cells(shop->m_shopScrollList)[0]->m_item;
    // Pins the price, so that the balance set next is exactly the limit and not merely near it.
    ASSERT_EQ(dearest->get_ShopItemCost(), 1200);
    // The boundary case: a balance equal to the price must pass, and 1200 - 1200 leaves 0 gold.
    SetGold(1200);
    Cells(shop->m_shopScrollList)[0]->OnNormalShopItemClicked();
    Confirm<game::UINormalShopConfirm>();
    // The request being counted does not mean that the answer was handled; the overlay going away
    // does, so both are awaited.
    ASSERT_TRUE(StepUntil([&] { return Requests("base/shop_peddler/buy/") == 1 && !Popups()->get_IsBlocking(); }));
    ASSERT_TRUE(StepUntil([&] { return Player()->GetGold() == 0u; })) << "exactly the price leaves 0";
    EXPECT_NE(Record().find("\"shop_data_id\":" + std::to_string(dearest->get_ID())), std::string::npos);
    // 2 is the request of the opening plus the one that follows the purchase.
    EXPECT_TRUE(StepUntil([&] { return Requests("base/shop_peddler/main/") == 2; })) << "the listing reloaded";

    // One gold short: the merchant's shortage popup, nothing sent.
    SetGold(799);
    // The second cell costs 800, so 799 misses it by one. The handler is called directly with the
    // goods as its only argument, without going through the confirmation.
    shop->OnNormalShopConfirmOK(One(Cells(shop->m_shopScrollList)[1]->m_item));
    Frames(2);
    EXPECT_EQ(TopInfo().size() > 1 ? TopInfo()[1] : "", "You do not have enough gold for this.");
    // The 1 is the purchase above; the refused one added no request.
    EXPECT_EQ(Requests("base/shop_peddler/buy/"), 1);
}

TEST_F(CoinShopsTest, GemsShortOpenTheGemShopAndOtherCurrenciesAreSentUnchecked)
{
    Ref<UINormalShopLayer> shop = OpenMerchant();
    // 10 gems against the price of 50 in the last cell. The account has gold in plenty, so only
    // the gems can cause the refusal.
    Player()->premium_currency = 10;
    Ref<MPVPShopItem> gems = Cells(shop->m_shopScrollList)[3]->m_item;
    // Makes sure that the cell really holds the gem offer; with a gold price the handler would
    // take another path and the test would prove nothing.
    ASSERT_EQ(gems->get_CurrencyToPurchase(), 4);
    shop->OnNormalShopConfirmOK(One(gems));
    Frames(2);
    ASSERT_GT(TopInfo().size(), 1u);
    EXPECT_EQ(TopInfo()[1], "You do not have enough gems for this. Buy more gems?");
    // Raises the event for the shortage directly instead of tapping the popup's button. The gem
    // shop opens as the merchant's reaction to it.
    VantaExtensions::DelegateExtensions::InvokeEvent(UINormalShopLayer::S().OnInsufficientGemPurchase, One(nullptr));
    Frames(2);
    EXPECT_TRUE(Alive(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopLayerNewHandler>()))
        << "the gem shop opens";
    // Neither the refusal nor the way to the gem shop sent a purchase, which also makes the count
    // of 1 below belong to the arena-coin offer alone.
    EXPECT_EQ(Requests("base/shop_peddler/buy/"), 0);

    // An arena-coin price at the merchant goes to the server without a balance test.
    Ref<MPVPShopItem> coins = objrt::New<MPVPShopItem>();
    coins->_id = 3003;
    // Far above the 500 arena coins from SetUp, so a balance test on the device would have to stop
    // this purchase.
    coins->co = 1000000;
    coins->ct = 1;
    coins->tt = 3;
    shop->OnNormalShopConfirmOK(One(coins));
    // Only the sending is expected here; what the server answers is not part of this test.
    EXPECT_TRUE(StepUntil([&] { return Requests("base/shop_peddler/buy/") == 1; }));
}

TEST_F(CoinShopsTest, TheMerchantsRefreshIsComparedWithTheGemsWhateverItsCurrency)
{
    Ref<UINormalShopLayer> shop = OpenMerchant();
    Ref<game::MShopPeddlerMainData> listing = Player()->GetShopPeddlerData()->get_ShopPeddlerMeta();
    ASSERT_TRUE(listing);
    listing->rt = 3; // priced in gold
    // The cost of 20 is what both attempts below are measured against: 19 gems are refused and 20
    // are enough.
    listing->rc = 20;
    // A million gold would cover a cost of 20 many times, so the refusal can only come from
    // comparing the 19 gems, although the listing names gold.
    SetGold(1000000);
    Player()->premium_currency = 19;
    shop->OnNormalShopReplenishConfirmOK(One(nullptr));
    Frames(2);
    EXPECT_EQ(TopInfo().size() > 1 ? TopInfo()[1] : "", "You do not have enough gems for this. Buy more gems?");
    EXPECT_EQ(Requests("base/shop_peddler/refresh/"), 0);
    // Equal to the cost, which is enough. This changes the device's number only; the server still
    // counts 500.
    Player()->premium_currency = 20;
    shop->OnNormalShopReplenishConfirmOK(One(nullptr));
    EXPECT_TRUE(StepUntil([&] { return Requests("base/shop_peddler/refresh/") == 1 && !Popups()->get_IsBlocking(); }));
    // Spending on the device alone would leave 20 - 20 = 0. The expected 480 shows that the
    // server's balance replaces the local one.
    EXPECT_TRUE(StepUntil([&] { return Player()->premium_currency == 480; })) << "the server's 500 less 20, by sync";
}

// After a purchase the merchant reloads its listing and opens again over it; after a
// refresh its callback keeps the new listing and the coroutine confirms it and opens the
// layer again; a refused refresh is told by both: the coroutine's fail popup and the
// callback's status handling.
class MerchantAnswersTest : public CoinShopsTest
{
};

// Each part waits for its answer, lets 30 more frames pass and checks again, so that a second
// popup or a late change by the other of the two handlers would show.
TEST_F(MerchantAnswersTest, EachAnswerEndsInTheSameListingAndARefusedRefreshIsToldByBoth)
{
    Ref<UINormalShopLayer> shop = OpenMerchant();
    // Counts the information popups in the whole scene, not just the one on top, so a duplicate
    // lying under another is found too.
    auto infoPopups = [] { return VE::Object::FindObjectsOfType<game::GeneralInfoPopupHandler>()->Length(); };
    // Fetched anew on each call, because an answer puts another listing object in place of the old
    // one.
    auto listing = [&] { return Player()->GetShopPeddlerData()->get_ShopPeddlerMeta(); };
    // A purchase: one popup tells of it, the listing is reloaded and the grid shown again.
    Ref<game::MShopPeddlerMainData> first = listing();
    // The reference held in first keeps the old listing alive, so a different address later really
    // means a new listing.
    Cells(shop->m_shopScrollList)[0]->OnNormalShopItemClicked();
    Confirm<game::UINormalShopConfirm>();
    ASSERT_TRUE(StepUntil([&] {
        // All of this has to hold in the same frame: a new listing is stored, the layer shows that
        // very object, a popup is up, the grid is fully visible and the overlay is gone.
        return listing().Get() != first.Get() && shop->m_shopPeddlerData.Get() == listing().Get() && infoPopups() > 0 &&
               shop->m_panelShopList->get_alpha() == 1.0f && !Popups()->get_IsBlocking();
    }));
    // The wait ends at the first frame that fits. These frames give a second popup or another
    // reload the time to appear before the state is checked again.
    Frames(30);
    EXPECT_EQ(shop->m_panelShopList->get_alpha(), 1.0f);
    EXPECT_EQ(shop->m_shopPeddlerData.Get(), listing().Get());
    EXPECT_EQ(infoPopups(), 1);
    EXPECT_EQ(TopInfo().size() > 1 ? TopInfo()[1] : "", "Thank you! The goods are yours.");
    // The goods bought cost gold, so the gems stay at 500.
    EXPECT_EQ(Text(shop->m_labelGemRemain), "500{G}");
    // The popup has to go before the next part, whose wait takes any information popup as the sign
    // of its own answer.
    Popups()->CloseTopestPopup(true);
    Frames(2);

    // A refresh: the new listing kept and shown, one popup.
    Ref<game::MShopPeddlerMainData> before = listing();
    // The 500 gems cover the refresh, so the request goes out. The confirmation is skipped by
    // calling its handler.
    shop->OnNormalShopReplenishConfirmOK(One(nullptr));
    ASSERT_TRUE(StepUntil([&] {
        return listing().Get() != before.Get() && shop->m_shopPeddlerData.Get() == listing().Get() && infoPopups() > 0;
    }));
    Frames(30);
    // One request serves both the callback and the coroutine; the two share the answer and do not
    // ask twice.
    EXPECT_EQ(Requests("base/shop_peddler/refresh/"), 1);
    EXPECT_EQ(shop->m_shopPeddlerData.Get(), listing().Get());
    EXPECT_EQ(shop->m_panelShopList->get_alpha(), 1.0f);
    EXPECT_EQ(infoPopups(), 1);
    Popups()->CloseTopestPopup(true);
    Frames(2);

    // A refresh that reaches no server: the coroutine's refusal and the callback's.
    m_Server->Stop();
    shop->OnNormalShopReplenishConfirmOK(One(nullptr));
    // Waits for more than one popup, since the coroutine and the callback each bring their own and
    // either may be first.
    ASSERT_TRUE(StepUntil([&] { return infoPopups() > 1 && !Popups()->get_IsBlocking(); }));
    Frames(30);
    // Exactly two after the extra frames: one from each, and none repeated.
    EXPECT_EQ(infoPopups(), 2);
    std::vector<std::string> messages;
    auto infos = VE::Object::FindObjectsOfType<game::GeneralInfoPopupHandler>();
    // The order in which the scene search returns the popups is not relied on: all the messages
    // are collected and the expected one is looked for among them.
    for (int32_t i = 0; i < infos->Length(); ++i)
        if (Ref<game::GeneralInfoPopupHandler> info = (*infos)[i].As<game::GeneralInfoPopupHandler>(); Alive(info))
            messages.push_back(objrt::ToUtf8(info->m_labelMessage->get_text()));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "The goods could not be refreshed."), messages.end());
}

TEST_F(CoinShopsTest, TheArenaShopSendsTheSlotGrantsTheGoodsAndRefusesWithoutCoins)
{
    Ref<UIPVPShopLayer> shop = OpenArenaShop();
    objrt::RootedVector<Ref<UIPVPShopScrollListItem>> cells = Cells(shop->m_shopScrollList);
    // The cells are read by position below, so the number is checked first and a shorter listing
    // stops the test here.
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(Text(cells[0]->m_labelCost), "100");
    EXPECT_EQ(Text(cells[3]->m_labelCount), "") << "a unit shows no quantity";
    EXPECT_EQ(Text(cells[4]->m_labelCount), "10{S}") << "a shard its quantity and glyph";
    EXPECT_NE(Text(shop->m_labelShopReplenishTimeInfo).find("daily"), std::string::npos);

    // Gold, the first entry: its slot is 1.
    const uint32_t gold = Player()->GetGold();
    // The slot counts from 1 while the cells are indexed from 0, so cell 0 is expected to send
    // slot 1.
    cells[0]->OnItemClicked();
    Confirm<game::UIPVPShopConfirm>();
    ASSERT_TRUE(StepUntil([&] { return Requests("base/arena/shop_purchase/") == 1 && !Popups()->get_IsBlocking(); }));
    EXPECT_NE(Record().find("\"shop_slot_id\":1"), std::string::npos);
    EXPECT_NE(Record().find("\"shop_data_id\":" + std::to_string(cells[0]->m_item->get_ID())), std::string::npos);
    // The goods are 1000 gold and the price is in coins, so the gold only rises.
    EXPECT_TRUE(StepUntil([&] { return Player()->GetGold() == gold + 1000; }));
    // 500 coins from SetUp less the price of 100.
    EXPECT_TRUE(StepUntil([&] { return Player()->arena_coin == 400; })) << "the coins by the server's sync";
    ASSERT_TRUE(StepUntil([&] {
        // The cells are collected again on each try, because the reloaded listing fills the grid
        // anew and the items held from before may be the old ones.
        objrt::RootedVector<Ref<UIPVPShopScrollListItem>> now = Cells(shop->m_shopScrollList);
        return !now.empty() && now[0]->m_item->get_AlreadyPurchased();
    })) << "the reloaded listing marks it bought";
    // Being marked as bought also switches the cell's button off, so the same slot cannot be
    // tapped again.
    EXPECT_FALSE(Cells(shop->m_shopScrollList)[0]->m_btnItem->get_enabled());

    // Too few coins: the popup, nothing sent.
    Player()->arena_coin = 10;
    // The tap opens the confirmation even with too few coins; the balance is compared only once
    // yes is tapped, so the popup is expected after Confirm and not before.
    Cells(shop->m_shopScrollList)[2]->OnItemClicked();
    Confirm<game::UIPVPShopConfirm>();
    Frames(2);
    EXPECT_EQ(TopInfo().size() > 1 ? TopInfo()[1] : "", "You have insufficient coins. Earn more coins by competing in Arena!");
    // Still the one purchase from above.
    EXPECT_EQ(Requests("base/arena/shop_purchase/"), 1);
}

class ArenaShopPassPictureTest : public CoinShopsTest
{
};

TEST_F(ArenaShopPassPictureTest, ThePassGoodShowsThePassPicture)
{
    // The pass has no icon of its own to load: its cell keeps the cell's own picture, the pass's.
    Ref<UIPVPShopLayer> shop = OpenArenaShop();
    objrt::RootedVector<Ref<UIPVPShopScrollListItem>> cells = Cells(shop->m_shopScrollList);
    ASSERT_EQ(cells.size(), 6u);
    // Ties the position to the kind of goods. If the listing's order changed, the test would stop
    // here instead of judging another item's picture.
    ASSERT_EQ(static_cast<game::ShopItemType>(cells[5]->m_item->get_ItemTableType()), game::ShopItemType::MorvaPass);
    Ref<VE::Texture> picture = cells[5]->m_imgIcon->get_mainTexture();
    ASSERT_TRUE(Alive(picture)) << "the pass good shows no picture";
    // The name is compared and not just the presence of a texture, as a wrong or leftover picture
    // would also be alive.
    EXPECT_EQ(objrt::ToUtf8(picture->get_name()), "ItemIcons/morva_pass");
}

TEST_F(CoinShopsTest, AUnitOrShardConfirmationShowsTheUnitsUltimateSkill)
{
    Ref<UIPVPShopLayer> shop = OpenArenaShop();
    objrt::RootedVector<Ref<UIPVPShopScrollListItem>> cells = Cells(shop->m_shopScrollList);
    ASSERT_EQ(cells.size(), 6u);
    // The seed's unit 3905 and shard of 3902 both have the trigger skill 3501.
    const std::string described = "ULTIMATE_SKILL_TEXT:\nRaises the squad's attack.";
    // Opens the arena shop's confirmation for the item, reads its description and closes it with
    // no, so nothing is bought and the next call starts from the shop again. A missing
    // confirmation gives a text that matches no expectation.
    auto arenaText = [&](const Ref<MPVPShopItem>& item) {
        Popups()->ShowPVPShopConfirm(item, 1);
        Ref<game::UIPVPShopConfirm> confirm =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::UIPVPShopConfirm>();
        std::string text = Alive(confirm) ? Text(confirm->m_labelItemDesc) : "no confirmation";
        if (Alive(confirm))
            confirm->OnNoClicked();
        // Lets the closing finish, so that the next Peek finds the newly opened confirmation and
        // not this one.
        Frames(30);
        return text;
    };
    EXPECT_EQ(arenaText(cells[3]->m_item), described) << "a unit";
    // The shard is described by the unit it belongs to, 3902. The text is the same as for unit
    // 3905 because both have the same skill.
    EXPECT_EQ(arenaText(cells[4]->m_item), described) << "a shard";
    // The merchant's confirmation describes a unit the same way.
    Popups()->ShowNormalShopConfirm(cells[3]->m_item);
    Ref<game::UINormalShopConfirm> merchant =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::UINormalShopConfirm>();
    ASSERT_TRUE(Alive(merchant));
    // The item comes from the arena shop's cell, so the same goods are described by both
    // confirmations and the texts can be compared directly.
    EXPECT_EQ(Text(merchant->m_labelItemDesc), described);
    merchant->OnNoClicked();
    Frames(30);
    // A unit the master data does not know: the caption alone.
    Ref<MPVPShopItem> unknown = objrt::New<MPVPShopItem>();
    // Kind 6 is a unit, as in the table of granted goods below, so the unknown id goes through the
    // lookup of a unit.
    unknown->tt = 6;
    unknown->ii = 99999;
    // With no skill found, the colon and the line after it are left out as well, and no error text
    // takes their place.
    EXPECT_EQ(arenaText(unknown), "ULTIMATE_SKILL_TEXT");
}

TEST_F(CoinShopsTest, EveryKindOfGoodsIsGrantedAndAnUnknownOneLogs)
{
    // One kind of goods to grant, with a reader for what it should change and the change expected.
    // Adding a kind means adding a row.
    struct Case
    {
        const char* what;
        int32_t kind;
        // The id in the listing is not always the one in the inventory: the pass is sold as 1 and
        // read back as item 70001.
        uint32_t id;
        int32_t count;
        // Called once before and once after the grant, so it has to look the player's record up
        // afresh and cope with goods that are not there yet.
        std::function<int64_t()> read;
        // The difference, not the final amount: 250 gold on top of 20000 is a gain of 250. It is 0
        // for the gem pack and for the unknown kind, which must leave the balance alone.
        int64_t gain;
    } cases[] = {
        {"gold", 1, 1, 250, [&] { return int64_t{Player()->GetGold()}; }, 250},
        {"an item", 3, 4801, 4, [&] { return Amount(Player()->GetItemFromInventory(4801)); }, 4},
        {"the pass", 26, 1, 2, [&] { return Amount(Player()->GetItemFromInventory(70001)); }, 2},
        {"equipment", 4, 4901, 1, [&] { return Amount(Player()->GetEquipmentFromInventory(4901)); }, 1},
        {"a unit", 6, 3905, 1, [&] { return int64_t{Player()->IsUnitExist(3905, game::UnitType::FULL_UNIT)}; }, 1},
        {"shards", 41, 3902, 10,
         [&] {
             // The unit may not be in the account before its first shards, so a missing one counts
             // as 0 and the gain is still 10.
             Ref<game::Unit> unit = Player()->GetUnitByMetaId(3902);
             return unit ? int64_t{unit->shard_count} : int64_t{0};
         },
         10},
        {"a gem pack changes nothing", 5, 1, 100, [&] { return int64_t{Player()->premium_currency}; }, 0},
        {"an unknown kind", 99, 1, 5, [&] { return int64_t{Player()->GetGold()}; }, 0},
    };
    // The rows run on the same account one after another; measuring each from its own starting
    // value keeps them independent.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<MPVPShopItem> item = objrt::New<MPVPShopItem>();
        item->tt = c.kind;
        item->ii = c.id;
        item->ic = c.count;
        const int64_t before = c.read();
        // Called without any shop open: the grant needs only the item and the logged-in player.
        UIPVPShopLayer::AddItem(item);
        EXPECT_EQ(c.read() - before, c.gain);
    }
    // The unknown kind changes nothing the player could see, so the log line is the only sign that
    // goods were dropped.
    EXPECT_NE(m_Log.ConsoleText().find("Shop goods of kind 99 are not granted"), std::string::npos);
}

// A peddler of the first kind staying an hour more, with the server's offers of shop type 3.
// The peddler's answer takes the blocking overlay away, whether it brought an offer or not.
class PeddlerAnswerBlockingTest : public CoinShopsTest
{
};

TEST_F(PeddlerAnswerBlockingTest, TheAnswerHidesTheBlockingOverlay)
{
    // The overlay is switched on by hand, and the check after it makes sure that there is
    // something to hide.
    Popups()->get_Blocking()->SetActive(true);
    ASSERT_TRUE(Popups()->get_IsBlocking());
    // An array of length 0 stands for an answer that brought nothing, not even a response object.
    // The callback has to hide the overlay in this case too.
    Player()->GetShopPeddlerData()->GetPeddlerItemsRequestCompleted(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_FALSE(Popups()->get_IsBlocking());
}

// Puts a peddler in place by writing the player's state directly, then reads its offers and
// confirmations.
class PeddlerTest : public CoinShopsTest
{
protected:
    // Opens the peddler's layer with the given number of seconds left. The listing comes from the
    // state shared with the merchant, so the merchant is opened and closed first when none is
    // stored.
    Ref<game::ShopPeddlerLayerHandler> OpenPeddler(double stay = 3600)
    {
        Ref<game::ShopPeddlerData> state = Player()->GetShopPeddlerData();
        state->m_currentType = 1;
        if (!state->get_ShopPeddlerMeta())
        {
            Popups()->ShowNormalShop();
            EXPECT_TRUE(StepUntil([&] { return state->get_ShopPeddlerMeta() != nullptr; }));
            Popups()->CloseTopestPopup(true);
            Frames(2);
        }
        // Despite its name the field is used as the end of the stay: the server's time plus 3600
        // leaves an hour.
        state->m_floatPeddlerAcquiredTime = static_cast<double>(game::GameUtility::GetCurrentServerTime()) + stay;
        // The peddler's layer, shown on top of the screen that offers the peddler.
        Popups()->CreateUiLayer(S("ShopPeddlerLayer"), false);
        Ref<game::ShopPeddlerLayerHandler> layer =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPeddlerLayerHandler>();
        EXPECT_TRUE(Alive(layer));
        Frames(2);
        return layer;
    }
    // Does for the peddler's list what Cells does for the shops' grid: the visible entries in
    // order, and an empty result while the list is not built.
    static objrt::RootedVector<Ref<game::ShopPeddlerItemHandler>> Offers(const Ref<game::ShopPeddlerLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<game::ShopPeddlerItemHandler>> out;
        Ref<game::ShopIAPListHandler> list = layer->m_bundleListHandler;
        if (list && list->m_createdItems)
            for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
                if (Ref<VE::GameObject> cell = list->m_createdItems->get_Item(i); Alive(cell) && cell->get_activeSelf())
                    out.push_back(cell->GetComponent<game::ShopPeddlerItemHandler>());
        return out;
    }
    // Tells which shop confirmation is on top. With none there it gives -1, which equals neither
    // of the peddler's types the tests compare with.
    game::ShopPopupType TopConfirmType()
    {
        Ref<game::ShopPopupHandler> popup = Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
        return Alive(popup) ? popup->m_popupType : static_cast<game::ShopPopupType>(-1);
    }
};

// The popup service's peddler member shows its notice whether or not a peddler stays: it
// opens no peddler's layer.
class PeddlerNoticeTest : public PeddlerTest
{
};

TEST_F(PeddlerNoticeTest, ThePeddlersMemberShowsTheNoticeWhileAPeddlerStays)
{
    // Both states go through the same expectations, which is how the test shows that the peddler's
    // presence makes no difference to the notice.
    for (bool stays : {true, false})
    {
        SCOPED_TRACE(stays);
        Ref<game::ShopPeddlerData> state = Player()->GetShopPeddlerData();
        state->m_currentType = 1;
        // An hour ahead of the server's time for a staying peddler, an hour behind it for one that
        // is gone.
        state->m_floatPeddlerAcquiredTime =
            static_cast<double>(game::GameUtility::GetCurrentServerTime()) + (stays ? 3600 : -3600);
        // Checks the set-up itself; if both passes had the same state, the test would pass without
        // comparing anything.
        ASSERT_EQ(state->IsPeddlerActive(), stays);
        const int32_t before = Popups()->m_popupStack->get_Count();
        Popups()->ShowShopPeddlerUI();
        Frames(2);
        ASSERT_EQ(Popups()->m_popupStack->get_Count(), before + 1);
        // The whole list is compared, so an additional text or button in the notice would fail as
        // well.
        EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek()), (std::vector<std::string>{"Shop Peddler", "Coming Soon!", "OK"}));
        EXPECT_FALSE(Alive(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPeddlerLayerHandler>()));
        // Clears the notice, so the second pass measures its stack from a clean start and cannot
        // mistake the first notice for its own.
        Popups()->CloseAllPopups();
        Frames(2);
    }
}

TEST_F(PeddlerTest, OffersOpenTheirConfirmationByCurrencyAndABoughtOneIgnoresTaps)
{
    Ref<game::ShopPeddlerLayerHandler> layer = OpenPeddler();
    objrt::RootedVector<Ref<game::ShopPeddlerItemHandler>> offers = Offers(layer);
    ASSERT_EQ(offers.size(), 4u) << "the merchant's stored listing (by price): the two share the state";
    EXPECT_EQ(Text(offers[0]->m_quantity), "x 3");
    // The peddler writes the price without a thousands separator; the merchant shows the same
    // price as 1,200.
    EXPECT_EQ(Text(offers[0]->m_priceLabel), "1200");
    // Item group 901 has its icon; 902 has none and shows 10014's.
    EXPECT_NE(m_Log.ConsoleText().find("system force it to load unit object 10014"), std::string::npos);
    // Offer 0 is the 1200 gold one and offer 3 the 50 gem one, by the price order of the listing.
    // The currency decides the type of the confirmation.
    struct Case
    {
        size_t offer;
        game::ShopPopupType type;
    } cases[] = {{0, game::ShopPopupType::PeddlerCoin}, {3, game::ShopPopupType::PeddlerGem}};
    for (const Case& c : cases)
    {
        offers[c.offer]->OnPeddlerItemClicked();
        Frames(2);
        EXPECT_EQ(TopConfirmType(), c.type) << c.offer;
        Popups()->CloseTopestPopup(true);
        Frames(2);
    }
    // Nothing bought yet: no refresh.
    layer->OnRefreshClicked();
    Frames(2);
    EXPECT_EQ(TopInfo().size() > 1 ? TopInfo()[1] : "", "Nothing to Refresh");
    Popups()->CloseTopestPopup(true);
    Frames(2);

    // Buy the gold offer: the server marks it, the device spends the gold.
    const uint32_t gold = Player()->GetGold();
    // The tap selects the offer. The event raised next carries no goods, so it is this tap that
    // decides what is bought.
    offers[0]->OnPeddlerItemClicked();
    Frames(2);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::ShopPeddlerLayerHandler::S().OnYesButtonClicked, One(nullptr));
    ASSERT_TRUE(StepUntil([&] { return Requests("base/shop_peddler/buy/") == 1 && !Popups()->get_IsBlocking(); }));
    // The 1200 gold is the price of offer 0.
    EXPECT_TRUE(StepUntil([&] { return Player()->GetGold() == gold - 1200; }));
    // The entry that the cell already holds is marked, so the cells collected at the start of the
    // test stay usable after the purchase.
    ASSERT_TRUE(offers[0]->m_currSelectedItem->get_AlreadyPurchased());
    EXPECT_TRUE(offers[0]->m_bought->get_activeSelf());
    // The purchase's popup: its title localized, its message as it stands.
    ASSERT_GT(TopInfo().size(), 1u);
    EXPECT_EQ(TopInfo()[0], "Purchase complete");
    EXPECT_EQ(TopInfo()[1], "Purchase Successful");
    Popups()->CloseTopestPopup(true);
    Frames(2);
    offers[0]->OnPeddlerItemClicked();
    Frames(2);
    // The offer is still priced in gold, so a tap that was not ignored would put the coin
    // confirmation on top.
    EXPECT_NE(TopConfirmType(), game::ShopPopupType::PeddlerCoin) << "a bought offer ignores the tap";
    // Bought once, the refresh opens its confirmation, always priced in gems.
    layer->OnRefreshClicked();
    Frames(2);
    EXPECT_EQ(TopConfirmType(), game::ShopPopupType::PeddlerGem);
}

TEST_F(PeddlerTest, AnExpiredPeddlerRefusesAndTheServersGemShortageOpensTheShop)
{
    Ref<game::ShopPeddlerLayerHandler> layer = OpenPeddler();
    // Expiry equal to now is expired: active needs time left.
    Player()->GetShopPeddlerData()->m_floatPeddlerAcquiredTime =
        static_cast<double>(game::GameUtility::GetCurrentServerTime());
    // The layer was opened with an hour left and the stay ended while it was open, so it is the
    // tap that has to check the time again.
    Offers(layer)[0]->OnPeddlerItemClicked();
    Frames(2);
    ASSERT_GT(TopInfo().size(), 1u);
    EXPECT_EQ(TopInfo()[0], "Shop Peddler Expired");
    EXPECT_EQ(TopInfo()[1], "Shop peddler is already expired.");
    Popups()->CloseTopestPopup(true);
    Frames(2);

    Ref<UlviBase::HttpResponse> refused = objrt::New<UlviBase::HttpResponse>();
    refused->status_data = objrt::New<UlviBase::ResponseStatus>();
    refused->status_data->status_no = static_cast<UlviBase::StatusCode>(800);
    // The refusal is built by hand and given to the callback directly, so no purchase is sent and
    // the server's balance does not matter.
    layer->BuyPeddlerItemRequestCompleted(One(refused));
    Frames(2);
    ASSERT_GT(TopInfo().size(), 1u);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::ShopPeddlerLayerHandler::S().OnInsufficientGemPurchase,
                                                     One(nullptr));
    Frames(2);
    EXPECT_TRUE(Alive(Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopLayerNewHandler>()));
}

// The peddler listens to its offers, its two confirmations and the gem shortage only: the
// device's back button leaves it open, and its close button closes it.
TEST_F(PeddlerTest, TheBackButtonLeavesThePeddlerToItsCloseButton)
{
    // Taken before OpenPeddler. The merchant it may open to fetch a listing is closed again, so
    // one layer more is the peddler alone.
    const int32_t below = Popups()->m_popupStack->get_Count();
    Ref<game::ShopPeddlerLayerHandler> layer = OpenPeddler();
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), below + 1);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PXUtilServiceManager::S().onAndroidBackClicked);
    Frames(30);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), below + 1);
    // The stack's count would not tell if the layer were hidden or destroyed but left in the
    // stack, so the object itself is checked too.
    EXPECT_TRUE(Alive(layer) && layer->get_gameObject()->get_activeInHierarchy());
    layer->OnCloseClicked();
    Frames(30);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), below);
}

TEST_F(PeddlerTest, TheMerchantAndThePeddlerShowWhicheverListingWasStoredLast)
{
    // Opened and closed only to get the merchant's four offers into the shared state, so that
    // there is something for the next listing to replace.
    OpenPeddler();
    Popups()->CloseTopestPopup(true);
    Frames(2);
    // The peddler's own listing arrives and is kept; the merchant then shows it.
    Ref<game::MShopPeddlerMainData> own = objrt::New<game::MShopPeddlerMainData>();
    own->et = static_cast<double>(game::GameUtility::GetCurrentServerTime()) + 3600;
    own->its = objrt::New<game::ShopItems>();
    Ref<MPVPShopItem> offer = objrt::New<MPVPShopItem>();
    offer->tn = 903;
    offer->co = 7;
    offer->ct = 3;
    own->its->Add(offer);
    Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(own);
    Ref<UINormalShopLayer> merchant = OpenMerchant();
    // One cell instead of four. OpenMerchant found a stored listing, so it shows the peddler's and
    // does not fetch its own again.
    ASSERT_EQ(Cells(merchant->m_shopScrollList).size(), 1u);
    EXPECT_EQ(Text(Cells(merchant->m_shopScrollList)[0]->m_labelCost), "7");
}
}

namespace
{
// A listing with one field that does not read (a price past 32 bits) is refused: the
// merchant logs which member was refused and shows its popup, not an empty shop; the
// peddler logs it and stays without offers, as after any failed listing.
class RefusedListingTest : public PeddlerTest
{
protected:
    // Messages whose first line is the text (an error line carries its trace after it).
    int Logged(const std::string& text)
    {
        int n = 0;
        // The text has to equal the first line, not just occur in it. For a message of one line
        // find gives npos, and substr then takes the whole text.
        for (const auto& m : m_Log.Messages())
            n += m.text.substr(0, m.text.find('\n')) == text;
        return n;
    }
};

TEST_F(RefusedListingTest, AListingWithAnUnreadableFieldLogsWhatWasRefusedAndShowsThePopup)
{
    // The answer came and could not be read: the popup says it was refused, not that the server
    // cannot be reached.
    const std::string title = objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_ERROR_TEXT"), nullptr));
    // Both texts are loaded by their keys, so a change of wording in the bundle does not break the
    // test, while showing the wrong text still does.
    const std::string refused =
        objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"), nullptr));
    const struct
    {
        const char* screen;
        // The JSON the server is made to send. In the first, 3000000000 is past the 32-bit maximum
        // of 2147483647, while et holds 4000000000 without harm because it is a double. In the
        // second, a text stands where a number is read.
        const char* listing;
        // The line names the path of the refused member, counted from 0: its[1] is the second
        // entry, so the readable first one is not blamed.
        const char* logged;
    } cases[] = {
        {"merchant", R"({"et": 4000000000, "its": [{"_id": 1, "co": 10, "ct": 1}, {"_id": 2, "co": 3000000000, "ct": 1}]})",
         R"(The merchant's listing answer is refused: "its[1].co" (3000000000))"},
        {"peddler", R"({"et": 4000000000, "rc": "NaN", "its": []})",
         R"(The peddler's listing answer is refused: "rc" (a text of 3 bytes "NaN"))"},
    };
    // The one difference between the screens: the merchant tells the player in a popup, the
    // peddler only logs.
    const auto popupShown = [&](const char* screen) { return std::string(screen) == "merchant"; };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/main/", std::string(R"({"call_data": )") + c.listing + "}"));
        // A kept listing would be shown without a request, and the faulty answer would never be
        // fetched.
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(nullptr);
        // The wait below needs the count to rise above this, so an equal line logged earlier
        // cannot end it.
        const int before = Logged(c.logged);
        if (std::string(c.screen) == "merchant")
            Popups()->ShowNormalShop();
        else
        {
            Ref<game::ShopPeddlerData> state = Player()->GetShopPeddlerData();
            // The peddler is given an hour's stay, as in OpenPeddler. That helper is not used
            // because it waits for a good listing first, which this answer never gives.
            state->m_currentType = 1;
            state->m_floatPeddlerAcquiredTime = static_cast<double>(game::GameUtility::GetCurrentServerTime()) + 3600;
            // The peddler's layer, shown on top of the screen that offers the peddler.
            Popups()->CreateUiLayer(S("ShopPeddlerLayer"), false);
        }
        ASSERT_TRUE(StepUntil([&] { return Logged(c.logged) > before; })) << c.screen;
        Frames(3);
        std::vector<std::string> info;
        // The popup need not be on top of the stack, so each layer is searched for texts.
        for (Ref<VE::GameObject> layer : *Popups()->m_popupStack->ToArray())
            if (std::vector<std::string> texts = InfoTexts(layer); !texts.empty())
                info = texts;
        PopupService::GameObjectRef placed;
        // The popup may also be placed as a layer without being on the stack. It counts only while
        // active, as a hidden one may still carry old texts.
        if (info.empty() && Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed) &&
            placed->get_activeInHierarchy())
            info = InfoTexts(placed);
        if (!popupShown(c.screen))
        {
            EXPECT_TRUE(info.empty()) << c.screen << ": " << (info.empty() ? "" : info[0]);
            // None of the refused answer is kept, not even the entries that could be read.
            EXPECT_FALSE(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta()) << c.screen;
            EXPECT_FALSE(Popups()->get_IsBlocking()) << c.screen;
            // Clears the screen for the next case, since the continue skips the closing at the end
            // of the loop.
            Popups()->CloseAllPopups();
            Frames(3);
            continue;
        }
        // Stops before the texts are read, because info[0] does not exist when no popup was found.
        ASSERT_FALSE(info.empty()) << c.screen << ": no popup";
        EXPECT_EQ(info[0], title) << c.screen;
        ASSERT_GT(info.size(), 1u) << c.screen;
        EXPECT_EQ(info[1], refused) << c.screen;
        EXPECT_FALSE(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta()) << c.screen;
        // A refusal has to take the overlay away just as a good answer does; otherwise the popup
        // could not be tapped.
        EXPECT_FALSE(Popups()->get_IsBlocking()) << c.screen;
        Popups()->CloseAllPopups();
        Frames(3);
    }
}
}
