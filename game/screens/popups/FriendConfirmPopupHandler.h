#pragma once
// The friend-deletion confirmation: its texts by key, a second message line only when
// given, and yes and no each closing it before their action.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

class FriendConfirmPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FriendConfirmPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelMessage2;
    objrt::Ref<UILabel> m_yesBtnLabel;
    objrt::Ref<UILabel> m_noBtnLabel;
    objrt::Ref<UlviAction> m_yesAction;
    objrt::Ref<UlviAction> m_noAction;

    void Init(objrt::Ref<System::String> title, objrt::Ref<System::String> generalMsg,
              objrt::Ref<System::String> message2, objrt::Ref<System::String> yesButtonText,
              objrt::Ref<System::String> noButtonText, objrt::Ref<UlviAction> yesAction,
              objrt::Ref<UlviAction> noAction);
    void OnYesClicked();
    void OnNoClicked();
};
}
