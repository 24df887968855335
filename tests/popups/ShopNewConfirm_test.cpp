// The gem pack confirmation: the icon by the total, the first-time promotion's
// amounts, the VIP bonus of the reached rank cut to a whole number, and Buy handing
// the total on.
#include "game/data/records/ShopRecords.h"
#include "game/online/IAPService.h"
#include "game/screens/popups/ShopNewConfirmPopup.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;

// SetUp builds a popup prefab with six labels and an icon, Open shows it for a given pack and
// returns the handler on top of the stack, and the tests read its labels. What Buy hands to the
// caller's delegate ends up in m_bought.
class ShopNewConfirmTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        InfoPrefab();
        // The VIP bonus is worked out from this table, so it must be installed before a popup
        // opens. The expected amounts below depend on its seed: other ranks or percentages there
        // change the 15, 170 and 210.
        game_test::InstallMasterData({"vip_info"}, VANTA_DEVSERVER_SEEDS "/masterdata");
        Ref<VE::GameObject> root = Prefab("ShopNewConfirmPopup");
        Ref<game::ShopNewConfirmPopup> handler = root->AddComponent<game::ShopNewConfirmPopup>();
        // Walks the label fields through member pointers and gives each its own widget. All six
        // objects are named Label, so only the handler's fields tell them apart.
        for (Ref<game::UILabel> game::ShopNewConfirmPopup::*label :
             {&game::ShopNewConfirmPopup::m_basicValue, &game::ShopNewConfirmPopup::m_bonusValue,
              &game::ShopNewConfirmPopup::m_vipBonusValue, &game::ShopNewConfirmPopup::m_totalValue,
              &game::ShopNewConfirmPopup::m_priceValue, &game::ShopNewConfirmPopup::m_bundleName})
            (*handler).*label = Make("Label", root)->AddComponent<game::UILabel>();
        handler->m_iconSprite = Make("Icon", root)->AddComponent<game::UISprite>();
        // A known starting name makes it visible when the popup leaves the icon alone.
        handler->m_iconSprite->set_spriteName(S("prefab_icon"));
    }
    static Ref<game::MShopPackInfo> Pack(int32_t gems, float price = 4.99f)
    {
        Ref<game::MShopPackInfo> pack = objrt::New<game::MShopPackInfo>();
        pack->da = gems;
        pack->p = price;
        // The pid is the key under which the store's price is looked up, so the price test files
        // its product under the same text.
        pack->pid = S("pack");
        return pack;
    }
    Ref<game::ShopNewConfirmPopup> Open(Ref<game::MShopPackInfo> pack, Ref<game::MShopFirstTimePromo> promo = nullptr)
    {
        Ref<UlviAction> buy = objrt::NewDelegate<UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>> args) {
            // Expects the total as a boxed int32_t in the first argument.
            m_bought = objrt::Unbox<int32_t>((*args)[0]);
        });
        Popups()->ShowShopNewConfirmPopup(pack, promo, nullptr, S("OnBuyClicked"), buy);
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<game::ShopNewConfirmPopup>();
    }
    // Starts at -1, so a Buy that never reached the delegate differs from one that handed over 0.
    int32_t m_bought = -1;
};

TEST_F(ShopNewConfirmTest, TheIconFollowsTheTotal)
{
    // The first number of a row is the pack's own amount, da. 300 just reaches gem2, while 299 is
    // one short and keeps the prefab's sprite.
    for (auto [gems, icon] : {std::pair{14000, "gem11"}, {300, "gem2"}, {299, "prefab_icon"}, {1000, "gem5"}})
    {
        Ref<game::ShopNewConfirmPopup> popup = Open(Pack(gems));
        EXPECT_EQ(objrt::ToUtf8(popup->m_iconSprite->get_spriteName()), icon) << gems;
        Popups()->CloseAllPopups();
    }
}

TEST_F(ShopNewConfirmTest, APromotionAndTheVipBonusMakeTheTotalThatBuyHandsOn)
{
    // Rank 1 (vip_rank 0 + 1) has no bonus; a first purchase of 155 reaches rank 2 (100
    // diamonds required), whose bonus is 10 percent: 15.
    Ref<game::ShopNewConfirmPopup> pack = Open(Pack(155));
    // Ten percent of 155 is 15.5, which is cut to 15; the total is then 155 + 15 = 170.
    EXPECT_EQ(Text(pack->m_vipBonusValue), "15");
    EXPECT_EQ(Text(pack->m_totalValue), "170");
    EXPECT_EQ(Text(pack->m_priceValue), "$4.99");
    Popups()->CloseAllPopups();

    Ref<game::MShopFirstTimePromo> promo = objrt::New<game::MShopFirstTimePromo>();
    promo->cda = 100;
    // The bonus label shows the difference, 200 - 100 = 100. The VIP bonus is taken from 100 and
    // not from 200, so the total is 200 + 10 = 210; taken from 200 it would be 220.
    promo->pda = 200;
    Ref<game::ShopNewConfirmPopup> popup = Open(Pack(100), promo);
    EXPECT_EQ(Text(popup->m_basicValue), "100");
    EXPECT_EQ(Text(popup->m_bonusValue), "100");
    EXPECT_EQ(Text(popup->m_totalValue), "210") << "200 and the VIP bonus of rank 2 (10 of 100)";
    // 330 differs from the 210 on the label, which shows that Buy passes on this field and doesn't
    // work the total out again.
    popup->m_purchaseQuantity = 330;
    popup->OnBuyClicked();
    EXPECT_EQ(m_bought, 330);
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], "330 Gems successfully added.");
}

TEST_F(ShopNewConfirmTest, TheStoresPriceTextReplacesThePacksOwn)
{
    Ref<game::IAPService> store = UlviBase::Service::Get<game::IAPService>();
    Ref<game::AppstoreItem> product = objrt::New<game::AppstoreItem>();
    product->localizedPriceString = S("");
    // The dictionary refers to this product, so the new price text set further down takes effect
    // without storing it again.
    store->m_appStoreItemDict->set_Item(S("pack"), product);
    Ref<game::ShopNewConfirmPopup> popup = Open(Pack(155));
    EXPECT_EQ(Text(popup->m_priceValue), "$4.99") << "an empty store price keeps the pack's";
    Popups()->CloseAllPopups();
    product->localizedPriceString = S("4,99 EUR");
    popup = Open(Pack(155));
    EXPECT_EQ(Text(popup->m_priceValue), "4,99 EUR");
    Popups()->CloseAllPopups();
    Ref<game::MShopPackInfo> other = Pack(155);
    // No product is filed under this pid, so the pack's own price is shown.
    other->pid = S("unknown");
    EXPECT_EQ(Text(Open(other)->m_priceValue), "$4.99");
    // The dictionary belongs to the service and not to the fixture; emptying it keeps this product
    // from changing the price for whoever uses the same service next.
    store->m_appStoreItemDict->Clear();
}
}
