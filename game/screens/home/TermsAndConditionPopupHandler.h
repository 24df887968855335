#pragma once
// The first run's terms of service and privacy policy: both boxes must be ticked
// before play; each link opens its address from the text database.
#include "api/Behaviours.h"

namespace game
{
class UILabel;
class UICheckbox;

class TermsAndConditionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TermsAndConditionPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelButtonOk;
    objrt::Ref<UILabel> m_labelTermTitle;
    objrt::Ref<UILabel> m_labelTermDesc;
    objrt::Ref<UILabel> m_labelTermLink;
    objrt::Ref<UILabel> m_labelTermAccept;
    objrt::Ref<UILabel> m_labelPrivacyTitle;
    objrt::Ref<UILabel> m_labelPrivacyDesc;
    objrt::Ref<UILabel> m_labelPrivacyLink;
    objrt::Ref<UILabel> m_labelPrivacyAccept;
    objrt::Ref<UICheckbox> m_checkboxTerm;
    objrt::Ref<UICheckbox> m_checkboxPrivacy;

    // Unticks both boxes and sets the captions.
    void Init();
    void OnTermsClicked();
    void OnPrivacyPolicyClicked();
    // Both ticked: the sequence's play step; else the agree message. The popup
    // stays open either way (the sequence closes it).
    void OnAgreeClicked();
};
}
