#pragma once
// The confirmation before the arena shop refreshes its stock: the refresh cost;
// confirming closes it and raises the class's event, which the arena shop listens to.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MPVPShopMainData;
class UILabel;

class UIPVPReplenishConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPReplenishConfirm, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnPVPReplenishConfirmOK;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPVPReplenishConfirm>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelCostValue;
    objrt::Ref<MPVPShopMainData> m_pvpShopData;

    void Awake();
    void InitText();
    void OnConfirmClicked();
    void OnCancelClicked();
};
}
