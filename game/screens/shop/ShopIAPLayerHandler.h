#pragma once
// The older store layer kept beside the gem shop: a product window (the card grid)
// and a VIP benefit window switched by two buttons, with arrows paging the ranks.
// Its card path expects a store product where the cards hand a shop pack, so a tap
// only logs; the gem shop is the purchase path.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AppstoreItem;
class ShopIAPListHandler;
class UILabel;
class VipBenefitListHandler;
enum class ShopPopupType : int32_t;

class ShopIAPLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopIAPLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<ShopIAPListHandler> m_bundleListHandler;
    objrt::Ref<VipBenefitListHandler> m_vipBenefitListHandler;
    objrt::Ref<UILabel> m_title;
    objrt::Ref<VantaEngine::GameObject> m_shopListWindow;
    objrt::Ref<VantaEngine::GameObject> m_vipBenefitListWindow;
    objrt::Ref<VantaEngine::GameObject> m_rightButton;
    objrt::Ref<VantaEngine::GameObject> m_leftButton;
    objrt::Ref<UILabel> m_gemBoughtLabel;
    objrt::Ref<UILabel> m_gemRequireLabel;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<AppstoreItem>>> m_appStoreItemList;
    ShopPopupType m_currentPopupType;

    void ctor();
    void OnEnable();
    void OnDisable();
    void Start();
    void InitPopupWithData(ShopPopupType popupType);
    void LeftButtonActive(bool active);
    void RightButtonActive(bool active);
    void PopulateBundleItem() {}
    void PopulateGemItem() {}
    void OnCloseClicked();
    void OnBenefitClicked();
    void OnBuyClicked();
    void OnLeftClicked();
    void OnRightClicked();
    void OnAppstoreItemClicked(Args args);
    void OnTransactionCompleted(Args args);
};
}
