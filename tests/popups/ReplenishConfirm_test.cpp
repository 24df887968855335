// The stock-refresh confirmations of the merchant and the arena shop: the cost with
// its currency's symbol, and the event raised only on confirming.
#include "game/data/meta/GameConstant.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/popups/UINormalShopReplenishConfirm.h"
#include "game/screens/popups/UIPVPReplenishConfirm.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

// One counter serves both popups: SetUp points their OK events at the same delegate, and the tests
// compare m_Confirmed after each click. SetUp registers no layer, so a test calls LayerPrefab for
// its popup before showing it.
class ReplenishConfirmTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion inside StartServer only leaves StartServer, so the failure has to be
        // asked for here. Returning stops the rest of SetUp; googletest then skips the test body
        // but still runs TearDown.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        m_Confirmed = 0;
        auto count = objrt::NewDelegate<UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_Confirmed; });
        game::UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK = count;
        game::UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK = count;
    }
    void TearDown() override
    {
        // The delegate captures this, while the events are reached through S() and not held by the
        // fixture. Left in place, a later confirmation would count into a fixture that no longer
        // exists.
        game::UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK = nullptr;
        game::UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK = nullptr;
        PopupsFixture::TearDown();
    }
    // The layer prefab with its three labels; the handler's Awake runs when it opens.
    template <class T> void LayerPrefab(const char* name)
    {
        Ref<VE::GameObject> root = Prefab(name);
        Ref<T> handler = root->AddComponent<T>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_labelCostValue = Make("Cost", root)->AddComponent<game::UILabel>();
    }
    // Reads the top of the stack, so it needs a popup to have been shown first.
    template <class T> Ref<T> Top() { return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>(); }
    int m_Confirmed = 0;
};

TEST_F(ReplenishConfirmTest, TheMerchantsCostCarriesItsCurrencySymbol)
{
    LayerPrefab<game::UINormalShopReplenishConfirm>("UINormalShopReplenishConfirm");
    Ref<game::MShopPeddlerMainData> offer = objrt::New<game::MShopPeddlerMainData>();
    offer->rc = 1500;
    Player()->shop_peddler = objrt::New<game::ShopPeddlerData>();
    Player()->shop_peddler->m_shopPeddlerData = offer;
    // The number stays 1500 and only the currency changes: 4, 3 and 1 each add their own symbol,
    // while 2 shows the grouped number alone.
    const std::pair<int32_t, const char*> rows[] = {{4, "1,500{G}"}, {3, "1,500{C}"}, {1, "1,500{A}"}, {2, "1,500"}};
    for (const auto& [currency, shown] : rows)
    {
        // The player's data refers to this same offer, so changing rt before the next Show is
        // enough for the popup to see it.
        offer->rt = currency;
        Popups()->ShowNormalShopReplenishConfirm();
        Ref<game::UINormalShopReplenishConfirm> popup = Top<game::UINormalShopReplenishConfirm>();
        EXPECT_EQ(objrt::ToUtf8(popup->m_labelCostValue->get_text()), shown) << currency;
        EXPECT_EQ(objrt::ToUtf8(popup->m_labelTitle->get_text()), "Refresh the goods");
        Popups()->CloseAllPopups();
    }
    // Closing comes first, while the counter is still 0, so the later 1 can only come from the
    // confirming click. The 30 steps before each check also let an event raised during closing be
    // counted.
    Popups()->ShowNormalShopReplenishConfirm();
    Top<game::UINormalShopReplenishConfirm>()->OnCloseClicked();
    Step(30);
    EXPECT_EQ(m_Confirmed, 0);
    Popups()->ShowNormalShopReplenishConfirm();
    Top<game::UINormalShopReplenishConfirm>()->OnConfirmClicked();
    Step(30);
    EXPECT_EQ(m_Confirmed, 1);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);

    // Without the merchant's offer the cost stays empty.
    Player()->shop_peddler = nullptr;
    Popups()->ShowNormalShopReplenishConfirm();
    EXPECT_EQ(objrt::ToUtf8(Top<game::UINormalShopReplenishConfirm>()->m_labelCostValue->get_text()), "");
}

TEST_F(ReplenishConfirmTest, TheArenaShopsCostHasNoSymbol)
{
    LayerPrefab<game::UIPVPReplenishConfirm>("UIPVPReplenishConfirm");
    Ref<game::MPVPShopMainData> shop = objrt::New<game::MPVPShopMainData>();
    // The two fields hold different numbers so that the label tells them apart: 2,500 comes from
    // replenish_cost, and a popup reading rc would show 7.
    shop->replenish_cost = 2500;
    shop->rc = 7;
    // The shop has to be stored under this key before the popup opens, because the cost is looked
    // up in the player's data.
    Player()->SetPVPData(S(game::GameConstant::KEY_PVP_SHOP), shop);
    PopupService::GameObjectRef layer = Popups()->ShowPVPReplenishConfirm();
    Ref<game::UIPVPReplenishConfirm> popup = layer->GetComponentInChildren<game::UIPVPReplenishConfirm>();
    EXPECT_EQ(objrt::ToUtf8(popup->m_labelCostValue->get_text()), "2,500");
    EXPECT_EQ(objrt::ToUtf8(popup->m_labelTitle->get_text()), "Refresh the arena shop");
    popup->OnCancelClicked();
    Step(30);
    EXPECT_EQ(m_Confirmed, 0);
    // The cancelled layer is done with, so confirming is tried on a newly shown one.
    layer = Popups()->ShowPVPReplenishConfirm();
    layer->GetComponentInChildren<game::UIPVPReplenishConfirm>()->OnConfirmClicked();
    Step(30);
    EXPECT_EQ(m_Confirmed, 1);
}
}
