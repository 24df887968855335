#pragma once
// The travelling peddler's layer: its offers from the server (the player's peddler-shop
// state, which the merchant shares) as cells of the gem shop's grid, each bought once for
// gold or gems after a confirmation, and a paid refresh once something was bought.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/delegate.h"
#include "System/Collections/Generic/List.h"

namespace UlviBase
{
class HttpResponse;
}

namespace game
{
class MPVPShopItem;
class MShopPeddlerMainData;
class ShopIAPListHandler;
class UILabel;
class UISprite;
class UITexture;

class ShopPeddlerLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPeddlerLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Params = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnYesButtonClicked;
        objrt::Ref<UlviAction> OnInAppPurchaseSuccess;
        objrt::Ref<UlviAction> OnYesButtonClickedRefresh;
        objrt::Ref<UlviAction> OnInsufficientGemPurchase;
        // The no-network popup's button (back to the main screen), made once.
        objrt::Ref<UlviAction> s_noNetworkReturnHome;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopPeddlerLayerHandler>(); }

    objrt::Ref<ShopIAPListHandler> m_bundleListHandler;
    objrt::Ref<VantaEngine::GameObject> m_btnRefresh;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<MPVPShopItem> m_selectedItem;
    objrt::Ref<MShopPeddlerMainData> m_shopPeddlerData;

    void Awake();
    void OnEnable();
    void OnDisable();
    void InitLocalizedText() {}
    void InitBundleList();
    void OnShopPeddlerItemClicked(Params param);
    void OnYesButton(Params param);
    void OnRefreshClicked();
    void OnYesButtonRefresh(Params param);
    void OnCloseClicked();
    void GetPeddlerItemsRequestCompleted(Params param);
    void BuyPeddlerItemRequestCompleted(Params param);
    void RefreshPeddlerItemRequestCompleted(Params param);
    void NavigateToGem(Params param);

private:
    // A refused purchase or refresh: 800 opens the gem shortage popup; other statuses go
    // to the common error handling, else the connection-error popup.
    void Refused(const objrt::Ref<UlviBase::HttpResponse>& response);
    objrt::Ref<UlviAction> m_onItem, m_onYes, m_onRefresh, m_onGem;
};

class ShopPeddlerItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(ShopPeddlerItemHandler, MultiDimensionListItem)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<MPVPShopItem>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnPeddlerItemSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopPeddlerItemHandler>(); }

    objrt::Ref<Items> m_itemList;
    objrt::Ref<MPVPShopItem> m_currSelectedItem;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_priceLabel;
    objrt::Ref<VantaEngine::GameObject> m_bought;
    objrt::Ref<UITexture> m_iconSprite;
    objrt::Ref<UISprite> m_costiconSprite;
    objrt::Ref<UILabel> m_descriptionLabel;
    objrt::Ref<UILabel> m_quantity;

    void ctor() { MultiDimensionListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void HideItem();
    void PopulateData(int32_t itemIndex);
    void OnPeddlerItemClicked();
};
}
