// The merchant and the peddler against hostile listings: a listing of a hundred thousand
// goods opens with cards only for what the grid shows, a listing the merchant is refused
// logs why and shows its popup while the peddler's stays silent and empty, a negative price
// shows as it is and can be confirmed, a purchase the server refuses shows the connection
// popup, and a refresh whose answer does not read keeps the listing shown.
#include "game/base/server/ServerService.h"
#include "game/content/SqlText.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/ui/Extensions.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopPeddler.h"
#include "game/screens/shop/UINormalShopLayer.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/plugins/UtilityBinding.h"
#include "tests/support/GcStress.h"
#include "tests/coinshops/CoinShopsTestSupport.h"
#include "tests/support/PeakMemory.h"

#include <cstdlib>
#include <sstream>

namespace
{
using namespace coinshops_test;
using game::MPVPShopItem;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Under the collector's stress mode every eighth allocation collects: the listings are
// smaller there and only their cards are counted; time and memory are measured in the
// plain run.
using vanta::test::GcStressed;

class HostileListingTest : public CoinShopsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        SetUpShops({Key("UINormalShop"), Key("UINormalShopConfirm"), Key("ShopUiPopupNew"), Key("ShopPeddlerLayer"),
                    Key("ShopConfirmPopup")});
    }
    // A peddler of the first kind staying an hour more.
    void PeddlerStays()
    {
        Ref<game::ShopPeddlerData> state = Player()->GetShopPeddlerData();
        state->m_currentType = 1;
        state->m_floatPeddlerAcquiredTime = static_cast<double>(game::GameUtility::GetCurrentServerTime()) + 3600;
    }
    // A listing of `count` goods of item group 901 for gold, priced 1 upwards.
    static Ref<game::MShopPeddlerMainData> Listing(int32_t count)
    {
        Ref<game::MShopPeddlerMainData> listing = objrt::New<game::MShopPeddlerMainData>();
        listing->et = static_cast<double>(game::GameUtility::GetCurrentServerTime()) + 3600;
        listing->its = objrt::New<game::ShopItems>();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<MPVPShopItem> offer = objrt::New<MPVPShopItem>();
            offer->_id = static_cast<uint32_t>(5000 + i);
            offer->tn = 901;
            offer->co = 1 + i;
            offer->ct = 3;
            offer->ic = 1;
            listing->its->Add(offer);
        }
        return listing;
    }
    // The JSON text of the same listing, as the server's answer carries it.
    static std::string ListingText(int32_t count)
    {
        std::ostringstream out;
        out << R"({"et": 4000000000, "rc": 10, "its": [)";
        for (int32_t i = 0; i < count; ++i)
            out << (i ? "," : "") << R"({"_id": )" << 5000 + i << R"(, "tn": 901, "ic": 1, "ct": 3, "co": )" << 1 + i
                << "}";
        out << "]}";
        return out.str();
    }
    template <class Item> static int ActiveCells(const Ref<game::UIObjectList>& list)
    {
        int n = 0;
        if (Alive(list) && list->m_createdItems)
            for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
                if (Ref<VE::GameObject> cell = list->m_createdItems->get_Item(i); Alive(cell) && cell->get_activeSelf())
                    n += Alive(cell->GetComponent<Item>());
        return n;
    }
    static int Created(const Ref<game::UIObjectList>& list)
    {
        return Alive(list) && list->m_createdItems ? list->m_createdItems->get_Count() : 0;
    }
    // The shown screen's list: the peddler's offers or the merchant's goods.
    Ref<game::UIObjectList> ShownList(bool peddler)
    {
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        if (!Alive(top))
            return nullptr;
        if (peddler)
        {
            Ref<game::ShopPeddlerLayerHandler> layer = top->GetComponentInChildren<game::ShopPeddlerLayerHandler>();
            return Alive(layer) ? Ref<game::UIObjectList>(layer->m_bundleListHandler) : nullptr;
        }
        Ref<game::UINormalShopLayer> shop = top->GetComponentInChildren<game::UINormalShopLayer>();
        return Alive(shop) ? Ref<game::UIObjectList>(shop->m_shopScrollList) : nullptr;
    }
    void Open(bool peddler)
    {
        if (peddler)
        {
            PeddlerStays();
            // The peddler's layer, shown on top of the screen that offers the peddler.
            Popups()->CreateUiLayer(S("ShopPeddlerLayer"), false);
        }
        else
            Popups()->ShowNormalShop();
    }
    // The texts of the topmost information popup (none: empty).
    std::vector<std::string> ShownInfo()
    {
        std::vector<std::string> info;
        for (Ref<VE::GameObject> layer : *Popups()->m_popupStack->ToArray())
            if (std::vector<std::string> texts = InfoTexts(layer); !texts.empty())
                info = texts;
        PopupService::GameObjectRef placed;
        if (info.empty() && Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed) &&
            placed->get_activeInHierarchy())
            info = InfoTexts(placed);
        return info;
    }
    int Logged(const std::string& start)
    {
        int n = 0;
        for (const auto& m : m_Log.Messages())
            n += m.text.compare(0, start.size(), start) == 0;
        return n;
    }
    std::string Localized(const char* key)
    {
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr));
    }
    vanta::test::LogCapture m_Log;
};

// Each shop over a stored listing of 10^5 goods: it opens with cards only
// for the grid's shown rows, and building them costs a few MB.
TEST_F(HostileListingTest, AHundredThousandGoodsOpenWithCardsOnlyForWhatIsShown)
{
    const int32_t count = GcStressed() ? 2000 : 100000;
    const struct
    {
        const char* screen;
        bool peddler;
        int most; // the cards the screen's grid shows
    } cases[] = {{"peddler", true, 4}, {"merchant", false, 8}};
    for (const auto& c : cases)
    {
        // Opened once over a short listing first, so that the screen's prefab and art are
        // loaded before the listing's cost is measured.
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(Listing(4));
        Open(c.peddler);
        Frames(3);
        Popups()->CloseAllPopups();
        Frames(3);
        Ref<game::MShopPeddlerMainData> listing = Listing(count);
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(listing);
        Frames(1);
        ASSERT_TRUE(vanta::test::ResetPeakResident());
        const long before = vanta::test::ResidentKilobytes();
        Open(c.peddler);
        Ref<game::UIObjectList> list;
        ASSERT_TRUE(StepUntil([&] {
            list = ShownList(c.peddler);
            return Created(list) > 0;
        }, 200)) << c.screen;
        const long grown = vanta::test::PeakResidentKilobytes() - before;
        EXPECT_LE(Created(list), c.most) << c.screen;
        if (c.peddler)
            EXPECT_EQ(ActiveCells<game::ShopPeddlerItemHandler>(list), 4) << c.screen;
        else
            EXPECT_GT(ActiveCells<game::UIPVPShopScrollListItem>(list), 0) << c.screen;
        if (!GcStressed())
        {
            EXPECT_LT(grown, 8 * 1024) << c.screen << ": peak resident growth in kB";
        }
        std::printf("%s: %d goods opened with %d cards, peak resident +%ld kB\n", c.screen, count, Created(list),
                    grown);
        Popups()->CloseAllPopups();
        Frames(3);
    }
}

// The same listing as the server's answer (about 6 MB of text): the peddler's request to
// its cards, every good read and four cards made.
TEST_F(HostileListingTest, AHundredThousandGoodsFromTheServerOpenThePeddler)
{
    const int32_t count = GcStressed() ? 2000 : 100000;
    ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/main/", R"({"call_data": )" + ListingText(count) + "}"));
    Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(nullptr);
    Open(true);
    Ref<game::UIObjectList> list;
    ASSERT_TRUE(StepUntil([&] {
        list = ShownList(true);
        return Created(list) > 0;
    }));
    ASSERT_TRUE(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta());
    EXPECT_EQ(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta()->its->get_Count(), count);
    EXPECT_EQ(Created(list), 4);
    std::printf("peddler: %d goods from the server opened with %d cards\n", count, Created(list));
}

// A listing the transport refuses (an answer that inflates past the cap) or the server
// refuses: the merchant logs what failed and shows its popup instead of an empty shop.
TEST_F(HostileListingTest, ARefusedListingLogsWhyAndShowsThePopup)
{
    const std::string error = Localized("POPUP_ERROR_TEXT");
    const std::string refused = Localized("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
    const struct
    {
        const char* screen;
        bool peddler;
        const char* fault;
        const char* logged;
        std::string title;
        std::string message; // empty: not checked
    } cases[] = {
        // An answer that came and could not be read is refused, not a lost connection.
        {"merchant, too large", false, R"({"body": "bomb"})",
         "The merchant's listing answer came and is refused: it could not be read or was too large", error, refused},
        {"merchant, unreadable", false, R"({"call_data": {"its": "seven"}})",
         "The merchant's listing answer is refused: ", error, refused},
        {"merchant, refused", false, R"({"status_no": 810, "status_message": "No such shop"})",
         "The merchant's listing request failed: status 810 \"No such shop\"", error, "No such shop"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/main/", c.fault));
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(nullptr);
        const int before = Logged(c.logged);
        Open(c.peddler);
        ASSERT_TRUE(StepUntil([&] { return Logged(c.logged) > before; })) << c.screen;
        Frames(3);
        std::vector<std::string> info = ShownInfo();
        ASSERT_FALSE(info.empty()) << c.screen << ": no popup";
        EXPECT_EQ(info[0], c.title) << c.screen;
        if (!c.message.empty())
        {
            ASSERT_GT(info.size(), 1u) << c.screen;
            EXPECT_EQ(info[1], c.message) << c.screen;
        }
        EXPECT_FALSE(Popups()->get_IsBlocking()) << c.screen;
        Popups()->CloseAllPopups();
        Frames(3);
    }
}

// The peddler shows its prices as they are, and a purchase the server refuses with a status
// the common error handling does not take shows the connection popup.
TEST_F(HostileListingTest, ThePeddlerShowsAnInvalidPriceAndTheServersRefusal)
{
    const struct
    {
        int32_t price;
        const char* shown;
    } prices[] = {{0, "0"}, {120, "120"}};
    for (const auto& p : prices)
    {
        Ref<game::MShopPeddlerMainData> listing = Listing(1);
        listing->its->get_Item(0)->co = p.price;
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(listing);
        Open(true);
        Frames(3);
        Ref<game::ShopIAPListHandler> list = ShownList(true).As<game::ShopIAPListHandler>();
        ASSERT_TRUE(Alive(list)) << p.price;
        Ref<game::ShopPeddlerItemHandler> cell =
            list->m_createdItems->get_Item(0)->GetComponent<game::ShopPeddlerItemHandler>();
        EXPECT_EQ(Text(cell->m_priceLabel), p.shown) << p.price;
        cell->OnPeddlerItemClicked();
        Frames(2);
        Ref<game::ShopPopupHandler> confirm =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
        ASSERT_TRUE(Alive(confirm)) << p.price;
        EXPECT_NE(Text(confirm->m_costLabel).find(p.shown), std::string::npos)
            << p.price << ": " << Text(confirm->m_costLabel);
        Popups()->CloseAllPopups();
        Frames(3);
    }

    // The server refuses the purchase (no such goods): the connection popup, the server's
    // own message not shown.
    Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(Listing(1));
    ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/buy/", R"({"status_no": 810, "status_message": "No such goods"})"));
    Open(true);
    Frames(3);
    Ref<game::ShopIAPListHandler> list = ShownList(true).As<game::ShopIAPListHandler>();
    ASSERT_TRUE(Alive(list));
    list->m_createdItems->get_Item(0)->GetComponent<game::ShopPeddlerItemHandler>()->OnPeddlerItemClicked();
    Frames(2);
    auto one = objrt::Array<Ref<System::Object>>::New(1);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::ShopPeddlerLayerHandler::S().OnYesButtonClicked, one);
    ASSERT_TRUE(StepUntil([&] { return !ShownInfo().empty() && !Popups()->get_IsBlocking(); }));
    Frames(3);
    std::vector<std::string> info = ShownInfo();
    ASSERT_GT(info.size(), 1u);
    EXPECT_EQ(info[0], Localized("POPUP_CONNECTION_ERROR_TEXT"));
    EXPECT_EQ(info[1], Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
    for (const std::string& text : info)
        EXPECT_EQ(text.find("No such goods"), std::string::npos) << text;
    EXPECT_EQ(Logged("The peddler's purchase"), 0) << "no warning of its own";
}

// A negative price from the server is shown as it is, on the card and in the confirmation,
// and the confirmation's Yes runs the balance tests, which any balance passes: the purchase
// is sent.
class PeddlerInvalidPriceTest : public HostileListingTest
{
};

TEST_F(PeddlerInvalidPriceTest, ANegativePriceIsShownAsItIsAndItsConfirmationSendsThePurchase)
{
    const struct
    {
        int32_t price;
        int32_t currency; // 3 gold, 4 gems
        game::ShopPopupType confirmation;
    } cases[] = {
        {-1, 3, game::ShopPopupType::PeddlerCoin},
        {-50, 4, game::ShopPopupType::PeddlerGem},
        {-2147483647 - 1, 3, game::ShopPopupType::PeddlerCoin},
    };
    int sent = 0;
    for (const auto& c : cases)
    {
        const std::string shown = std::to_string(c.price);
        Ref<game::MShopPeddlerMainData> listing = Listing(1);
        listing->its->get_Item(0)->co = c.price;
        listing->its->get_Item(0)->ct = c.currency;
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(listing);
        Open(true);
        Frames(3);
        Ref<game::ShopIAPListHandler> list = ShownList(true).As<game::ShopIAPListHandler>();
        ASSERT_TRUE(Alive(list)) << c.price;
        Ref<game::ShopPeddlerItemHandler> cell =
            list->m_createdItems->get_Item(0)->GetComponent<game::ShopPeddlerItemHandler>();
        EXPECT_EQ(Text(cell->m_priceLabel), shown) << c.price;
        cell->OnPeddlerItemClicked();
        Frames(2);
        Ref<game::ShopPopupHandler> confirm =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
        ASSERT_TRUE(Alive(confirm)) << c.price << ": no confirmation";
        EXPECT_EQ(confirm->m_popupType, c.confirmation) << c.price;
        EXPECT_NE(Text(confirm->m_costLabel).find(shown), std::string::npos) << c.price << ": " << Text(confirm->m_costLabel);
        EXPECT_EQ(Text(confirm->m_costLabel).find("Invalid"), std::string::npos) << c.price;

        // Yes: the balance tests pass and the purchase goes to the server.
        confirm->OnYesClicked();
        ++sent;
        ASSERT_TRUE(StepUntil([&] {
            int n = 0;
            for (const std::string& path : Paths())
                n += path == "base/shop_peddler/buy/";
            return n == sent && !Popups()->get_IsBlocking();
        })) << c.price;
        Popups()->CloseAllPopups();
        Frames(3);
    }
}

// The peddler's failures as its screen shows them: a listing that fails in any way leaves
// the layer without offers and shows nothing; a refresh whose answer does not read keeps the
// listing shown and offered for another refresh, with only the connection popup.
class PeddlerFailuresTest : public HostileListingTest
{
protected:
    Ref<game::ShopPeddlerLayerHandler> ShownPeddler()
    {
        for (Ref<VE::GameObject> layer : *Popups()->m_popupStack->ToArray())
            if (Ref<game::ShopPeddlerLayerHandler> peddler = layer->GetComponentInChildren<game::ShopPeddlerLayerHandler>();
                Alive(peddler))
                return peddler;
        return nullptr;
    }
    // Every information popup's texts, the stacked ones and the one placed above them.
    std::vector<std::string> AllInfoTexts()
    {
        std::vector<std::string> all;
        for (Ref<VE::GameObject> layer : *Popups()->m_popupStack->ToArray())
            for (const std::string& text : InfoTexts(layer))
                all.push_back(text);
        PopupService::GameObjectRef placed;
        if (Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed) &&
            placed->get_activeInHierarchy())
            for (const std::string& text : InfoTexts(placed))
                all.push_back(text);
        return all;
    }
};

TEST_F(PeddlerFailuresTest, ARefreshWhoseAnswerCannotBeReadKeepsTheListingAndShowsOnlyTheError)
{
    Ref<game::MShopPeddlerMainData> listing = Listing(2);
    listing->hb = 1; // something was bought: the refresh is offered
    Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(listing);
    ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/refresh/", R"({"call_data": {"its": "seven"}})"));
    Open(true);
    Frames(3);
    Ref<game::ShopPeddlerLayerHandler> layer = ShownPeddler();
    ASSERT_TRUE(Alive(layer));
    ASSERT_EQ(layer->m_shopPeddlerData.Get(), listing.Get());

    // The player taps refresh and confirms it.
    layer->OnRefreshClicked();
    Frames(2);
    Ref<game::ShopPopupHandler> confirm =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
    ASSERT_TRUE(Alive(confirm)) << "no refresh confirmation";
    confirm->OnYesClicked();
    ASSERT_TRUE(StepUntil([&] { return Logged("The peddler's refreshed listing answer is refused: ") > 0; }));
    Frames(3);
    EXPECT_FALSE(Popups()->get_IsBlocking());

    // The listing shown and kept is the one from before, its offers still on the layer.
    EXPECT_EQ(layer->m_shopPeddlerData.Get(), listing.Get());
    EXPECT_EQ(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta().Get(), listing.Get());
    EXPECT_EQ(ActiveCells<game::ShopPeddlerItemHandler>(layer->m_bundleListHandler), 2);
    // Only the error: no popup tells of a purchase.
    const std::vector<std::string> info = AllInfoTexts();
    ASSERT_GT(info.size(), 1u);
    EXPECT_EQ(info[0], Localized("POPUP_CONNECTION_ERROR_TEXT"));
    for (const std::string& text : info)
    {
        EXPECT_EQ(text.find("Purchase Successful"), std::string::npos) << text;
        EXPECT_NE(text, Localized("POPUP_PURCHASE_COMPLETE_TEXT")) << text;
    }
    Popups()->CloseTopestPopup(true);
    Frames(3);

    // The kept listing still has its purchase: another refresh is offered, not "Nothing to Refresh".
    layer->OnRefreshClicked();
    Frames(2);
    Ref<game::ShopPopupHandler> again =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopPopupHandler>();
    EXPECT_TRUE(Alive(again)) << "the refresh is no longer offered";
    for (const std::string& text : AllInfoTexts())
        EXPECT_NE(text, "Nothing to Refresh");
}

TEST_F(PeddlerFailuresTest, AFailedListingShowsNoOffersAndNoPopup)
{
    const struct
    {
        const char* what;
        const char* fault;
    } cases[] = {
        {"too large", R"({"body": "bomb"})"},
        {"unreadable", R"({"call_data": {"its": "seven"}})"},
        {"refused by the server", R"({"status_no": 810, "status_message": "No such shop"})"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_Server->SetFault("base/shop_peddler/main/", c.fault));
        Player()->GetShopPeddlerData()->set_ShopPeddlerMeta(nullptr);
        const size_t asked = Paths().size();
        Open(true);
        ASSERT_TRUE(StepUntil([&] { return Paths().size() > asked && !Popups()->get_IsBlocking(); })) << c.what;
        Frames(30);
        Ref<game::ShopPeddlerLayerHandler> layer = ShownPeddler();
        ASSERT_TRUE(Alive(layer)) << c.what;
        EXPECT_FALSE(layer->m_shopPeddlerData) << c.what;
        EXPECT_EQ(ActiveCells<game::ShopPeddlerItemHandler>(layer->m_bundleListHandler), 0) << c.what;
        EXPECT_FALSE(Player()->GetShopPeddlerData()->get_ShopPeddlerMeta()) << c.what;
        EXPECT_TRUE(AllInfoTexts().empty()) << c.what << ": " << (AllInfoTexts().empty() ? "" : AllInfoTexts()[0]);
        EXPECT_EQ(Logged("The peddler's listing was refused"), 0) << c.what;
        EXPECT_EQ(Logged("The peddler's listing answer came"), 0) << c.what;
        Popups()->CloseAllPopups();
        Frames(3);
    }
}
}
