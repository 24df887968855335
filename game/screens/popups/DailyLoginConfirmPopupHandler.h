#pragma once
// The daily-login reward confirmation: the reward's name and quantity (doubled from
// its VIP rank); OK closes it and runs the caller's action, and does nothing without one.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MDailyLoginReward;
class UILabel;
class UITexture;

class DailyLoginConfirmPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DailyLoginConfirmPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UITexture> m_textureReward;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelQuantity;
    objrt::Ref<VantaEngine::GameObject> m_okButton;
    objrt::Ref<UlviAction> m_okAction;

    void Init(objrt::Ref<MDailyLoginReward> claimReward, objrt::Ref<UlviAction> okAction);
    void OnOkClicked();
    objrt::Ref<VantaEngine::GameObject> GetOkButton() { return m_okButton; }
};
}
