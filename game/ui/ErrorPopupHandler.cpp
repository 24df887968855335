/*
 * Fills a one-button error popup and handles its button. Init sets the texts and icon and keeps
 * the callback, which OnButtonAction1Clicked later invokes, so Init should run before the button
 * can be pressed.
 */
#include "game/ui/ErrorPopupHandler.h"

#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The title must not be null, since its length is read without a check.
void ErrorPopupHandler::Init(Ref<UlviAction> buttonAction, Ref<String> title, Ref<String> message,
                             Ref<String> buttonName, GameErrorType errorType)
{
    m_labelTitle->set_text(objrt::text::ToUpper(title));
    m_labelMessage->set_text(message);
    VantaExtensions::GeneralExtensions::SetSprite(
        m_titlIcon,
        String::NewUtf8(errorType == GameErrorType::NotEnoughCoins ? m_coinsErrorSprite : m_connectionErrorSprite),
        true, 0);
    // A title of 15 characters at height 100 moves down to 70, while one of 14 stays at 100.
    if (title->Length() >= kLongTitle)
    {
        Ref<VE::Transform> t = m_labelTitle->get_transform();
        VE::Vector3 at = t->get_localPosition();
        t->set_localPosition(VE::Vector3(at.x, at.y - kLongTitleDrop, at.z));
    }
    m_buttonName->set_text(objrt::text::ToUpper(buttonName));
    if (buttonAction)
        m_closeAction = buttonAction;
    // The labels are fitted last because their size depends on the texts set above.
    VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTitle, 0, 0);
    VantaExtensions::GeneralExtensions::ConstraintSize(m_buttonName, 0, 0);
}

void ErrorPopupHandler::OnButtonAction1Clicked()
{
    // The popup closes before the callback runs: if the callback opened another popup first, that
    // one would be the top-most and would be closed instead.
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(m_closeAction, objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ErrorPopupHandler, "", "ErrorPopupHandler")
{
    using T = game::ErrorPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_buttonName", &T::m_buttonName, Public);
    c.Field("m_titlIcon", &T::m_titlIcon, Public);
    c.Field("m_closeAction", &T::m_closeAction, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("OnButtonAction1Clicked", &T::OnButtonAction1Clicked, Public);
}
