#pragma once
// The generic information popup (prefab "General_InfoPopup"): a title, a message
// and one OK button whose press closes the popup and then runs the caller's action.
// Its labels show the texts they are given; looking them up as text keys comes
// with the localized texts.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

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

    // An empty button label keeps the prefab's own caption.
    void Init(objrt::Ref<System::String> title, objrt::Ref<System::String> generalMsg,
              objrt::Ref<System::String> buttonLabel, objrt::Ref<UlviAction> okAction, bool useLabelAsKey,
              bool isPersistenceLayer);
    // Without an action a stacked popup closes with its animation; with one it closes
    // at once, then the action runs, so that it may open the next popup on a clean stack.
    void OnOkClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetOkButton() { return m_okButton; }
};
}
