#pragma once
// The confirmation before the merchant refreshes its stock: the refresh cost with the
// symbol of its currency; confirming closes it and raises the class's event, which
// the merchant screen listens to.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MShopPeddlerMainData;
class UILabel;

class UINormalShopReplenishConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UINormalShopReplenishConfirm, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnNormalShopReplenishConfirmOK;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UINormalShopReplenishConfirm>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelCostValue;
    objrt::Ref<MShopPeddlerMainData> m_shopPeddlerData;

    void Awake() { Init(); }
    void Init();
    void InitLocalizedText() {}
    void OnConfirmClicked();
    void OnCloseClicked();
};
}
