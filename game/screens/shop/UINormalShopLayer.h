#pragma once
// The merchant shop: the listing the server keeps under the peddler shop operations,
// shown in the arena shop's grid by price, bought for gold or gems after a
// confirmation and refreshed on demand for gems. The listing lives in the player's
// peddler-shop state, which the peddler shares.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"

namespace game
{
class MPVPShopItem;
class MShopPeddlerMainData;
class ShopPeddlerData;
class UILabel;
class UIPanel;
class UIPVPShopScrollList;

class UINormalShopLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UINormalShopLayer, VantaEngine::RiziBehaviour)

public:
    using Params = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnInsufficientGemPurchase;
        objrt::Ref<UlviAction> OnPurchaseSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UINormalShopLayer>(); }

    objrt::Ref<UIPVPShopScrollList> m_shopScrollList;
    objrt::Ref<VantaEngine::GameObject> m_objLoading;
    objrt::Ref<UIPanel> m_panelShopList;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelGemRemain;
    objrt::Ref<UILabel> m_labelShopReplenishTimeInfo;
    objrt::Ref<UILabel> m_labelReplenishButton;
    objrt::Ref<UILabel> m_labelCoinDescption;
    objrt::Ref<ShopPeddlerData> m_shopData;
    objrt::Ref<MShopPeddlerMainData> m_shopPeddlerData;

    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void OnEnable();
    void OnDisable();
    objrt::Coro InitShop();
    objrt::Coro GetShop();
    objrt::Coro CheckResources();
    objrt::Coro DoPurchase(objrt::Ref<MPVPShopItem> item);
    objrt::Coro DoReplenish();
    objrt::Coro RefreshShopData();
    static void AddItem(objrt::Ref<MPVPShopItem> item);
    void GetPeddlerItemsRequestCompleted(Params param);
    void RefreshPeddlerItemRequestCompleted(Params param);
    void OnNormalShopConfirmOK(Params param);
    void OnNormalShopReplenishConfirmOK(Params param);
    void NavigateToGem(Params param);
    void OnReplenishButtonClicked();
    void OnCloseClicked();

private:
    // Sorts the listing by price, highest first, and fills the grid.
    void ShowListing();
    void ShowTime();
    void ShowGems();
    void GemShortage(const char* title, const char* message);
    objrt::Ref<System::Action<>> m_onBackKey;
    objrt::Ref<UlviAction> m_onConfirm, m_onReplenish, m_onGem;
};
}
