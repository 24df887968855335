#pragma once
// The purchase of one merchant entry: the goods as the arena shop's confirmation shows
// them, the price with its currency's icon; yes closes it and raises the class's event
// with the entry, which the merchant screen listens to.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MPVPShopItem;
class UILabel;
class UISlicedSprite;
class UISprite;
class UITexture;

class UINormalShopConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UINormalShopConfirm, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnNormalShopConfirmOK;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UINormalShopConfirm>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelItemDesc;
    objrt::Ref<UILabel> m_labelCostDesc;
    objrt::Ref<UILabel> m_labelCostValue;
    objrt::Ref<UITexture> m_imgItem;
    objrt::Ref<UISprite> m_iconCost;
    objrt::Ref<UISlicedSprite> m_slicedBackground;
    objrt::Ref<UISlicedSprite> m_frameBackground;
    float m_targetSize;
    objrt::Ref<MPVPShopItem> m_item;

    void ctor();
    void Init(objrt::Ref<MPVPShopItem> item);
    void OnYesClicked();
    void OnNoClicked();
};
}
