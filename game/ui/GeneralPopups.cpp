#include "game/ui/GeneralPopups.h"

#include "game/base/Service.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
void Show(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (VantaEngine::Object::op_Implicit(label))
        label->set_text(text ? text : String::Empty());
}
}

void GeneralInfoPopupHandler::Init(Ref<String> title, Ref<String> generalMsg, Ref<String> buttonLabel,
                                   Ref<UlviAction> okAction, bool, bool isPersistenceLayer)
{
    m_isPersistenceLayer = isPersistenceLayer;
    Show(m_labelTitle, title);
    Show(m_labelMessage, generalMsg);
    if (buttonLabel && buttonLabel->Length() > 0)
        Show(m_okBtnLabel, buttonLabel);
    m_okAction = okAction;
}

void GeneralInfoPopupHandler::OnOkClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<String> name = String::NewUtf8("General_InfoPopup");
    if (!m_okAction)
    {
        if (m_isPersistenceLayer)
            popups->CloseLayer(name);
        else
            popups->CloseTopestAnimatedPopup(true, false);
        return;
    }
    Ref<UlviAction> action = m_okAction;
    if (m_isPersistenceLayer)
        popups->CloseLayer(name);
    else
        popups->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(action, objrt::Array<Ref<System::Object>>::New(0));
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
    c.Property("GetOkButton", &T::get_GetOkButton, nullptr, Public);
}
