#pragma once
// The confirmation of a gem pack or bundle from the shop: the gems it gives (basic,
// promotion bonus, VIP bonus and total), its price, its gem icon by size and a
// purchase summary; Buy hands the total to the shop's purchase action.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MShopFirstTimePromo;
class MShopPackInfo;
class MShopSalePromo;
class MVIPData;
class UILabel;
class UISprite;

class ShopNewConfirmPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopNewConfirmPopup, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr int32_t SMALL_GEM_QTY = 500;
    static constexpr int32_t MEDIUM_GEM_QTY = 1000;
    static constexpr int32_t LARGE_GEM_QTY = 5000;
    // The icon tiers: a total of at least tier i shows "gem" followed by i + 1.
    static constexpr int32_t kGemTiers[11] = {0, 300, 600, 750, 1000, 1500, 2500, 4000, 7000, 9000, 14000};

    objrt::Ref<UILabel> m_basicValue;
    objrt::Ref<UILabel> m_bonusValue;
    objrt::Ref<UILabel> m_vipBonusValue;
    objrt::Ref<UILabel> m_totalValue;
    objrt::Ref<UILabel> m_priceValue;
    objrt::Ref<UILabel> m_bundleName;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_basicLabel;
    objrt::Ref<UILabel> m_bonusLabel;
    objrt::Ref<UILabel> m_vipBonusLabel;
    objrt::Ref<UILabel> m_totalLabel;
    objrt::Ref<UILabel> m_warningLabel;
    objrt::Ref<UILabel> m_purchaseInfoLabel;
    objrt::Ref<UILabel> m_buyBtnLabel;
    objrt::Ref<UILabel> m_cancelBtnLabel;
    objrt::Ref<UISprite> m_iconSprite;
    objrt::Ref<UISprite> m_gemSprite;
    objrt::Ref<UlviAction> m_action1;
    objrt::Ref<UlviAction> m_action2;
    int32_t m_purchaseQuantity;

    void Start();
    void InitLocalizedText();
    void init(objrt::Ref<MShopPackInfo> item, objrt::Ref<MShopFirstTimePromo> firstTimePromo,
              objrt::Ref<MShopSalePromo> salePromo, objrt::Ref<System::String> action1Name,
              objrt::Ref<UlviAction> buttonAction1);
    void OnBuyClicked();
    void OnCloseClicked();
    // A debug operation no screen calls: free gems from the server's test operation.
    void CheatCodeRefillDiamond(int32_t diamondAmount);
    void OnGetFreeDiamondsCompleted(Args param);
};

// Orders VIP ranks by the diamonds they require: -1 when lhs requires fewer, 1 otherwise
// (equal amounts included).
class SortVIPDataDiamond : public System::Object
{
    OBJRT_CLASS(SortVIPDataDiamond, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<MVIPData> lhs, objrt::Ref<MVIPData> rhs);
};
}
