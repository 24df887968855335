/*
 * Runs a consent popup: setup clears two checkboxes and fills nine labels from the text database,
 * and an agree press is weighed against the boxes as they stand at that moment. No consent is
 * stored here; the checkboxes themselves are the only state. When both are ticked, control passes
 * to the tutorial's current sequence, otherwise to the popup service for a message.
 */
#include "game/screens/home/TermsAndConditionPopupHandler.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

bool Ticked(const Ref<UICheckbox>& box)
{
    // A box that fails the object test counts as unticked, so a missing checkbox withholds
    // agreement instead of granting it. The test also has to come first, as it guards the call
    // after it.
    return VantaEngine::Object::op_Implicit(box) && box->get_isChecked();
}

// The address the text database holds for the key, whatever it holds.
void OpenLink(const char* key)
{
    VantaEngine::Application::OpenURL(SqlText::LoadSqlText(Text(key), nullptr));
}
}

void TermsAndConditionPopupHandler::Init()
{
    // The list holds references, so the loop changes the real checkboxes; one that is not there is
    // skipped.
    for (const Ref<UICheckbox>& box : {m_checkboxTerm, m_checkboxPrivacy})
        if (VantaEngine::Object::op_Implicit(box))
            box->set_isChecked(false);
    // Each label is paired with its text key, so a new caption needs one more row here. Both
    // accept labels share one key.
    const std::pair<Ref<UILabel>, const char*> captions[] = {
        {m_labelButtonOk, "OK_TEXT"},
        {m_labelTermTitle, "TERMS_OF_SERVICE_TITLE_TEXT"},
        {m_labelTermDesc, "TERMS_OF_SERVICE_DESCRIPTION_TEXT"},
        {m_labelTermLink, "TERMS_OF_SERVICE_LINK_TEXT"},
        {m_labelTermAccept, "ACCEPT_TEXT"},
        {m_labelPrivacyTitle, "PRIVACY_POLICY_TITLE_TEXT"},
        {m_labelPrivacyDesc, "PRIVACY_POLICY_DESCRIPTION_TEXT"},
        {m_labelPrivacyLink, "PRIVACY_POLICY_LINK_TEXT"},
        {m_labelPrivacyAccept, "ACCEPT_TEXT"},
    };
    for (const auto& [label, key] : captions)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), false, nullptr);
}

void TermsAndConditionPopupHandler::OnTermsClicked()
{
    OpenLink("TERMS_OF_SERVICE_LINK");
}

void TermsAndConditionPopupHandler::OnPrivacyPolicyClicked()
{
    OpenLink("PRIVACY_POLICY_LINK");
}

void TermsAndConditionPopupHandler::OnAgreeClicked()
{
    if (Ticked(m_checkboxTerm) && Ticked(m_checkboxPrivacy))
    {
        // The play button appears only if the current sequence is a StartSceneSeqState. With any
        // other sequence the press ends quietly, because the return below stands outside this test
        // and the agree message is not shown.
        if (Ref<StartSceneSeqState> state = TutorialService::getCurSeqAs<StartSceneSeqState>())
            state->ShowPlayButton();
        return;
    }
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_ERROR_TEXT"), nullptr),
                                     SqlText::LoadSqlText(Text("POPUP_TERMS_CONDITION_AGREE_TEXT"), nullptr),
                                     Text(""), true, nullptr, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TermsAndConditionPopupHandler, "", "TermsAndConditionPopupHandler")
{
    using T = game::TermsAndConditionPopupHandler;
    c.Field("m_labelButtonOk", &T::m_labelButtonOk, Public);
    c.Field("m_labelTermTitle", &T::m_labelTermTitle, Public);
    c.Field("m_labelTermDesc", &T::m_labelTermDesc, Public);
    c.Field("m_labelTermLink", &T::m_labelTermLink, Public);
    c.Field("m_labelTermAccept", &T::m_labelTermAccept, Public);
    c.Field("m_labelPrivacyTitle", &T::m_labelPrivacyTitle, Public);
    c.Field("m_labelPrivacyDesc", &T::m_labelPrivacyDesc, Public);
    c.Field("m_labelPrivacyLink", &T::m_labelPrivacyLink, Public);
    c.Field("m_labelPrivacyAccept", &T::m_labelPrivacyAccept, Public);
    c.Field("m_checkboxTerm", &T::m_checkboxTerm, Public);
    c.Field("m_checkboxPrivacy", &T::m_checkboxPrivacy, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnTermsClicked", &T::OnTermsClicked, Public);
    c.Method("OnPrivacyPolicyClicked", &T::OnPrivacyPolicyClicked, Public);
    c.Method("OnAgreeClicked", &T::OnAgreeClicked, Public);
}
