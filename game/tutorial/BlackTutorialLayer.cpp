/*
 * Sets the text of the tutorial's two lines and animates them one at a time. The texts are filled
 * in when the component awakes. Each opening then hides the second line and starts the first, and
 * a separate call later shows and starts the second. Both go through the same fade-and-punch
 * helper, and a line object that is no longer alive is skipped at every step.
 */
#include "game/tutorial/BlackTutorialLayerHandler.h"

#include "game/content/LocalizationService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UILabel.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;

namespace
{
void Localize(const Ref<VantaEngine::GameObject>& line, const char* key)
{
    if (!Alive(line))
        return;
    Ref<UILabel> label = line->GetComponentInChildren<UILabel>();
    if (!VantaEngine::Object::op_Implicit(label))
        return;
    label->set_text(LocalizationService::GetLocalizedText(System::String::NewUtf8(key), nullptr));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}
}

void BlackTutorialLayerHandler::InitLocalizedText()
{
    Localize(m_wakeupTextObject, "WAKEUP_TUTORIAL_TEXT_01");
    Localize(m_snerpoTextObject, "WAKEUP_TUTORIAL_TEXT_02");
}

void BlackTutorialLayerHandler::InitBlackPopup()
{
    ++m_inits;
    HideSnerpoText();
    DoWakeupAnimation();
}

void BlackTutorialLayerHandler::Animate(const Ref<VantaEngine::GameObject>& line)
{
    if (!Alive(line))
        return;
    HashTween::FadeFrom(line, 0.0f, 0.0f);
    HashTween::FadeTo(line, 1.0f, m_animationDuration);
    HashTween::PunchScale(line, HashTween::HashOf("amount", VantaEngine::Vector3(1.5f, 1.5f, 1.5f), "time",
                                                  m_animationDuration, "easetype", "linear"));
}

void BlackTutorialLayerHandler::DoWakeupAnimation()
{
    Animate(m_wakeupTextObject);
}

void BlackTutorialLayerHandler::DoSnerpoTextAnimation()
{
    // InitBlackPopup left this object inactive, so it is switched on before the tweens are started
    // on it.
    if (Alive(m_snerpoTextObject))
        m_snerpoTextObject->SetActive(true);
    Animate(m_snerpoTextObject);
}

void BlackTutorialLayerHandler::HideWakeupText()
{
    if (Alive(m_wakeupTextObject))
        m_wakeupTextObject->SetActive(false);
}

void BlackTutorialLayerHandler::HideSnerpoText()
{
    if (Alive(m_snerpoTextObject))
        m_snerpoTextObject->SetActive(false);
}
}
