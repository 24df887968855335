#pragma once
// A store product's detail: title, description and price; Buy reports the product
// as completed to the older store layer without a store purchase.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class AppstoreItem;
class UILabel;
enum class ShopPopupType : int32_t;

class ShopIAPPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopIAPPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnAppItemTransactionCompleted;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopIAPPopupHandler>(); }

    objrt::Ref<UILabel> m_title;
    objrt::Ref<UILabel> m_description;
    objrt::Ref<UILabel> m_price;
    objrt::Ref<AppstoreItem> m_currentTransactionItem;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitPopupWithData(ShopPopupType popupType, objrt::Ref<AppstoreItem> appItem);
    void OnCloseClicked();
    void OnBuyClicked();
};
}
