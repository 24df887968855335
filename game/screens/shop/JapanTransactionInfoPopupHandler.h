#pragma once
// The legal purchase information of Japanese devices: two panels of text and OK.
#include "api/Behaviours.h"

namespace game
{
class UILabel;

class JapanTransactionInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JapanTransactionInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelButtonOk;
    objrt::Ref<UILabel> m_labelLeftPanelTitle;
    objrt::Ref<UILabel> m_labelLeftPanelTextfield;
    objrt::Ref<UILabel> m_labelRightPanelTitle;
    objrt::Ref<UILabel> m_labelRightPanelTextfield;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init() { InitLocalizedText(); }
    void InitLocalizedText();
    void OnConfirmClicked();
};
}
