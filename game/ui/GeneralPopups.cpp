/*
 * Fills three kinds of generic popup and handles their button presses. An Init call puts the texts
 * into the labels and stores the caller's actions; a later click reads those stored actions, so
 * Init has to come before the popup can be used. Closing goes through PopupService, and where a
 * click handler closes the popup it does so before it fires the action. The information and
 * confirmation popups share the text helpers that can treat a text as a localization key, while
 * the two-button popup shows its texts as given.
 */
#include "game/ui/GeneralPopups.h"

#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/text.h"

#include <cctype>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;

namespace
{
// Null and zero length count alike, so callers may pass either to ask for a default button
// caption.
bool IsEmpty(const Ref<String>& text)
{
    return !text || text->Length() == 0;
}

// The label shows the key's text, or the text itself fitted to it.
void Put(const Ref<UILabel>& label, const Ref<String>& text, bool asKey)
{
    if (!Alive(label))
        return;
    // The key path leaves before the fitting below, which applies only to literal text.
    if (asKey)
    {
        MorvaExtensions::SetLocalizedSqlText(label, text, true, nullptr);
        return;
    }
    label->set_text(text ? text : String::Empty());
    GeneralExtensions::ConstraintSize(label, 0, 0);
}

// A button label: the default key when empty, else as the other texts.
void PutButton(const Ref<UILabel>& label, const Ref<String>& text, bool asKey, const char* defaultKey)
{
    // The default is looked up as a key even when asKey is false. An information popup given
    // literal texts and an empty button label thus still shows the localized OK_TEXT.
    if (IsEmpty(text))
        Put(label, String::NewUtf8(defaultKey), true);
    else
        Put(label, text, asKey);
}

// Invokes the action with an empty argument array, so it suits only actions that take no
// arguments.
void Fire(const Ref<UlviAction>& action)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(action, objrt::Array<Ref<System::Object>>::New(0));
}

Ref<UILabel> FirstLabel(const Ref<VantaEngine::GameObject>& object)
{
    if (!Alive(object))
        return nullptr;
    // Inactive children are included, so a caption is found even while its button is hidden.
    auto labels = object->GetComponentsInChildren<UILabel>(true);
    return labels && labels->Length() > 0 ? (*labels)[0] : nullptr;
}

// A two-button popup's button: its action and caption, or hidden without an action.
void SetButton(const Ref<VantaEngine::GameObject>& button, Ref<UlviAction>& slot, const Ref<String>& name,
               const Ref<UlviAction>& action)
{
    // A missing action hides the button and returns before the slot or the caption is touched.
    if (!action)
    {
        if (Alive(button))
            button->SetActive(false);
        return;
    }
    slot = action;
    if (Ref<UILabel> label = FirstLabel(button))
    {
        label->set_text(name ? name : String::Empty());
        GeneralExtensions::ConstraintSize(label, 0, 0);
    }
}
}

void GeneralInfoPopupHandler::Init(Ref<String> title, Ref<String> generalMsg, Ref<String> buttonLabel,
                                   Ref<UlviAction> okAction, bool useLabelAsKey, bool isPersistenceLayer)
{
    m_isPersistenceLayer = isPersistenceLayer;
    Put(m_labelTitle, title, useLabelAsKey);
    Put(m_labelMessage, generalMsg, useLabelAsKey);
    PutButton(m_okBtnLabel, buttonLabel, useLabelAsKey, LocalizationConstant::OK_TEXT);
    m_okAction = okAction;
}

// Chooses the way of closing from two facts: whether there is an action to run and whether the
// popup is a persistence layer.
void GeneralInfoPopupHandler::OnOkClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<String> name = String::NewUtf8("General_InfoPopup");
    if (!m_okAction)
    {
        // A persistence layer is closed by its name, which does not depend on what is on top of
        // the popup stack; any other popup is closed as the topmost one.
        if (m_isPersistenceLayer)
            popups->CloseLayer(name);
        else
            popups->CloseTopestAnimatedPopup(true, false);
        return;
    }
    // The local reference keeps the action alive through the close, whatever that does to this
    // handler and its field.
    Ref<UlviAction> action = m_okAction;
    if (m_isPersistenceLayer)
        popups->CloseLayer(name);
    else
        popups->CloseTopestPopup(true);
    Fire(action);
}

// Each button falls back to its own default key, and either action may be null: Answer then only
// closes the popup.
void GeneralConfirmPopupHandler::InitConfirmPopup(Ref<String> title, Ref<String> generalMsg,
                                                  Ref<String> confirmBtnLabel, Ref<String> cancelBtnLabel,
                                                  Ref<UlviAction> confirmAction, Ref<UlviAction> cancelAction,
                                                  bool useLabelTextAsKey)
{
    Put(m_labelTitle, title, useLabelTextAsKey);
    Put(m_labelMessage, generalMsg, useLabelTextAsKey);
    PutButton(m_confirmBtnLabel, confirmBtnLabel, useLabelTextAsKey, LocalizationConstant::CONFIRM_TEXT);
    PutButton(m_cancelBtnLabel, cancelBtnLabel, useLabelTextAsKey, LocalizationConstant::VILLAGE_CANCEL_TEXT);
    m_confirmAction = confirmAction;
    m_cancelAction = cancelAction;
}

namespace
{
// Shared by both buttons. Without an action the popup closes with its animation and nothing is
// fired; with one it closes by the plain call first, so that a popup opened by the action is not
// the one taken off the top.
void Answer(const Ref<UlviAction>& action)
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!action)
    {
        popups->CloseTopestAnimatedPopup(true, false);
        return;
    }
    popups->CloseTopestPopup(true);
    Fire(action);
}
}

void GeneralConfirmPopupHandler::OnConfirmClicked()
{
    Answer(m_confirmAction);
}

void GeneralConfirmPopupHandler::OnCancelClicked()
{
    Answer(m_cancelAction);
}

void GeneralPopupHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Set here because Init reads this sprite name for the coins error.
    m_coinsErrorSprite = String::NewUtf8("not_enough_coins_icon");
}

// Sets up the title, message, icon and both buttons. The second button must be settled before the
// layout step at the end, which checks whether it is showing.
void GeneralPopupHandler::Init(Ref<String> title, Ref<String> message, GameErrorType errorType,
                               Ref<String> action1Name, Ref<UlviAction> buttonAction1, Ref<String> action2Name,
                               Ref<UlviAction> buttonAction2, bool autoClose)
{
    if (Alive(m_labelTitle))
    {
        // Every letter upper-cased, not only the ASCII ones.
        m_labelTitle->set_text(title ? objrt::text::ToUpper(title) : String::Empty());
        GeneralExtensions::ConstraintSize(m_labelTitle, 0, 0);
    }
    // Unlike the title, the message is neither upper-cased nor fitted to its label.
    if (Alive(m_labelMessage))
        m_labelMessage->set_text(message ? message : String::Empty());
    m_autoClose = autoClose;
    SetButton(m_buttonAction1, m_action1, action1Name, buttonAction1);
    if (Alive(m_titleIcon))
    {
        // Only NotEnoughCoins keeps the icon, with the coin sprite put on the first sprite below
        // it; every other error type hides it.
        if (errorType == GameErrorType::NotEnoughCoins)
        {
            auto sprites = m_titleIcon->GetComponentsInChildren<UISprite>(true);
            if (sprites && sprites->Length() > 0)
                GeneralExtensions::SetSprite((*sprites)[0], m_coinsErrorSprite, true, 0);
        }
        else
            m_titleIcon->SetActive(false);
    }
    SetButton(m_buttonAction2, m_action2, action2Name, buttonAction2);
    // True when the first button exists and the second is either absent or inactive, as SetButton
    // leaves it without an action.
    if (Alive(m_buttonAction1) && !(Alive(m_buttonAction2) && m_buttonAction2->get_activeSelf()))
    {
        Ref<VantaEngine::Transform> transform = m_buttonAction1->get_transform();
        VantaEngine::Vector3 at = transform->get_localPosition();
        // Shifts relative to where the button stands: a local y of -100 becomes -130, with x and z
        // unchanged.
        transform->set_localPosition(VantaEngine::Vector3(at.x, at.y - 30.0f, at.z));
    }
}

// With m_autoClose the popup goes first, because closing after the action could take down a popup
// the action had just opened. Without it the popup stays up, and closing is left to the action.
void GeneralPopupHandler::OnButtonAction1Clicked()
{
    if (m_autoClose)
        UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    Fire(m_action1);
}

// Keeps the same order as the first button, close and then fire.
void GeneralPopupHandler::OnButtonAction2Clicked()
{
    if (m_autoClose)
        UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    Fire(m_action2);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GeneralInfoPopupHandler, "", "GeneralInfoPopupHandler")
{
    using T = game::GeneralInfoPopupHandler;
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_okButton", &T::m_okButton, Public);
    c.Field("m_okAction", &T::m_okAction, Private);
    c.Field("m_isPersistenceLayer", &T::m_isPersistenceLayer, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    // The null in the setter's place makes the property read-only.
    c.Property("GetOkButton", &T::get_GetOkButton, nullptr, Public);
}

OBJRT_REGISTER(game::GeneralConfirmPopupHandler, "", "GeneralConfirmPopupHandler")
{
    using T = game::GeneralConfirmPopupHandler;
    c.Field("m_confirmBtnLabel", &T::m_confirmBtnLabel, Public);
    c.Field("m_cancelBtnLabel", &T::m_cancelBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_btnConfirm", &T::m_btnConfirm, Public);
    c.Field("m_btnCancel", &T::m_btnCancel, Public);
    c.Field("m_confirmAction", &T::m_confirmAction, Private);
    c.Field("m_cancelAction", &T::m_cancelAction, Private);
    c.Method("InitConfirmPopup", &T::InitConfirmPopup, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
    c.Property("GetConfirmBtn", &T::get_GetConfirmBtn, nullptr, Public);
    c.Property("GetCancelBtn", &T::get_GetCancelBtn, nullptr, Public);
}

// The constructor is registered here, unlike for the other two handlers, since this type has a
// ctor of its own that sets the coin sprite's name.
OBJRT_REGISTER(game::GeneralPopupHandler, "", "GeneralPopupHandler")
{
    using T = game::GeneralPopupHandler;
    c.Field("m_buttonAction1", &T::m_buttonAction1, Public);
    c.Field("m_buttonAction2", &T::m_buttonAction2, Public);
    c.Field("button1_sprite", &T::button1_sprite, Public);
    c.Field("button2_sprite", &T::button2_sprite, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_titleIcon", &T::m_titleIcon, Public);
    c.Field("m_action1", &T::m_action1, Private);
    c.Field("m_action2", &T::m_action2, Private);
    c.Field("m_autoClose", &T::m_autoClose, Private);
    c.Field("m_coinsErrorSprite", &T::m_coinsErrorSprite, Private);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnButtonAction1Clicked", &T::OnButtonAction1Clicked, Public);
    c.Method("OnButtonAction2Clicked", &T::OnButtonAction2Clicked, Public);
}
