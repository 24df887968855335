#pragma once
// The generic popups. The information popup (prefab "General_InfoPopup"): a title,
// a message and one OK button whose press closes the popup and then runs the
// caller's action. The confirmation popup ("General_ConfirmPopup",
// "CharacterSelectConfirmPopup"): confirm and cancel, each with its action. The
// two-button popup: two optional buttons and a title icon. Texts are shown as given
// and fitted to their labels, or looked up as text keys.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class UISlicedSprite;
enum class GameErrorType : int32_t;

class GeneralInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GeneralInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<VantaEngine::GameObject> m_okButton;
    objrt::Ref<UlviAction> m_okAction;
    objrt::Bool m_isPersistenceLayer;

    // An empty button label shows the text of "OK_TEXT".
    void Init(objrt::Ref<System::String> title, objrt::Ref<System::String> generalMsg,
              objrt::Ref<System::String> buttonLabel, objrt::Ref<UlviAction> okAction, bool useLabelAsKey,
              bool isPersistenceLayer);
    // Without an action a stacked popup closes with its animation; with one it closes
    // at once, then the action runs, so that it may open the next popup on a clean stack.
    void OnOkClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetOkButton() { return m_okButton; }
};

class GeneralConfirmPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GeneralConfirmPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_confirmBtnLabel;
    objrt::Ref<UILabel> m_cancelBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<VantaEngine::GameObject> m_btnConfirm;
    objrt::Ref<VantaEngine::GameObject> m_btnCancel;
    objrt::Ref<UlviAction> m_confirmAction;
    objrt::Ref<UlviAction> m_cancelAction;

    // Empty button labels show "CONFIRM_TEXT" and "VILLAGE_CANCEL_TEXT".
    void InitConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> generalMsg,
                          objrt::Ref<System::String> confirmBtnLabel, objrt::Ref<System::String> cancelBtnLabel,
                          objrt::Ref<UlviAction> confirmAction, objrt::Ref<UlviAction> cancelAction,
                          bool useLabelTextAsKey);
    void OnConfirmClicked();
    void OnCancelClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetConfirmBtn() { return m_btnConfirm; }
    objrt::Ref<VantaEngine::GameObject> get_GetCancelBtn() { return m_btnCancel; }
};

class GeneralPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GeneralPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_buttonAction1;
    objrt::Ref<VantaEngine::GameObject> m_buttonAction2;
    objrt::Ref<UISlicedSprite> button1_sprite;
    objrt::Ref<UISlicedSprite> button2_sprite;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<VantaEngine::GameObject> m_titleIcon;
    objrt::Ref<UlviAction> m_action1;
    objrt::Ref<UlviAction> m_action2;
    objrt::Bool m_autoClose;
    objrt::Ref<System::String> m_coinsErrorSprite;

    void ctor();
    // A button without an action is hidden; without the second one the first
    // moves down by 30 units.
    void Init(objrt::Ref<System::String> title, objrt::Ref<System::String> message, GameErrorType errorType,
              objrt::Ref<System::String> action1Name, objrt::Ref<UlviAction> buttonAction1,
              objrt::Ref<System::String> action2Name, objrt::Ref<UlviAction> buttonAction2, bool autoClose);
    void OnButtonAction1Clicked();
    void OnButtonAction2Clicked();
};
}
