/*
 * Takes the typed code from the popup, sends it to the server and reports the outcome in a further
 * popup. The Enter handler filters out repeated and empty input, SendCodeOnServer starts the
 * request with CodeRedemptionCompleted as its callback, and that callback ends the wait and picks
 * the message. m_sending spans the time between request and answer, and the polling display is
 * shown and hidden around the same span.
 */
#include "game/screens/menus/CodeRedemptionPopupHandler.h"

#include "game/base/Alive.h"
#include "game/base/Http.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<PopupService> CodePopups()
{
    return UlviBase::Service::Get<PopupService>();
}

Ref<String> CodeText(const char* text)
{
    return String::NewUtf8(text);
}
}

// Falls back to the label only when there is no live text box, and gives null when neither exists,
// so callers have to test the result before using it.
Ref<String> CodeRedemptionPopupHandler::TypedCode()
{
    // While the box is selected its label also shows the caret: the box's own text is
    // the code.
    if (Alive(m_serialCodeTextbox))
        return m_serialCodeTextbox->get_text();
    return Alive(m_serialCodeLabel) ? m_serialCodeLabel->get_text() : Ref<String>(nullptr);
}

void CodeRedemptionPopupHandler::Init()
{
    if (Alive(m_serialCodeTextbox))
        m_serialCodeTextbox->set_selected(true);
}

void CodeRedemptionPopupHandler::OnEnterButtonClicked()
{
    // Must come first: a second press during a request would otherwise send the same code twice.
    if (m_sending)
        return;
    Ref<String> code = TypedCode();
    if (!code || code->Length() == 0)
    {
        if (Ref<PopupService> popups = CodePopups())
            popups->ShowGeneralInfoPopup(CodeText("Error"), CodeText("Please fill in the serial code"), String::Empty(), false,
                                         nullptr, false);
        return;
    }
    SendCodeOnServer();
}

// Reads the code afresh but tests neither m_sending nor an empty string; OnEnterButtonClicked does
// both before calling, and any other caller has to do the same.
void CodeRedemptionPopupHandler::SendCodeOnServer()
{
    Ref<String> code = TypedCode();
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<PopupService> popups = CodePopups();
    // Leaving before the flag is set keeps the popup usable: with a service missing, the player
    // can press Enter again.
    if (!server || !popups || !code)
        return;
    // Set ahead of the request, so that a completion running inside the RedeemCode call would
    // still leave the flag false at the end.
    m_sending = true;
    server->RedeemCode(code, 0,
                       objrt::NewDelegate<UlviAction>(Ref<CodeRedemptionPopupHandler>(this),
                                                      &CodeRedemptionPopupHandler::CodeRedemptionCompleted));
    popups->ShowPolling();
}

void CodeRedemptionPopupHandler::LogFailure(Args)
{
    VantaEngine::Debug::Log(CodeText("Code Redemption call failed."));
}

void CodeRedemptionPopupHandler::CodeRedemptionCompleted(Args args)
{
    // Cleared before the popup service is looked up, because the early return below would
    // otherwise leave the Enter button blocked for good.
    m_sending = false;
    Ref<PopupService> popups = CodePopups();
    if (!popups)
        return;
    // A missing or empty argument array gives a null response, which is handled below as a
    // failure.
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : Ref<UlviBase::HttpResponse>(nullptr);
    // Closed before a result is shown; in the other order the result popup would be the topmost
    // one and be closed instead.
    popups->CloseTopestPopup(true);
    if (response && response->IsSuccess())
        popups->ShowGeneralInfoPopup(CodeText("Success"), CodeText("Your reward has been added into inbox."), String::Empty(),
                                     false, nullptr, false);
    else if (!response || !PopupService::HandleErrorMessage(response->status_data))
        popups->ShowGeneralInfoPopup(CodeText("OOPS"), CodeText("Code verification failed. Please rety again later."),
                                     CodeText("OK"), false,
                                     objrt::NewDelegate<UlviAction>(&CodeRedemptionPopupHandler::LogFailure), false);
    popups->HidePolling();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CodeRedemptionPopupHandler, "", "CodeRedemptionPopupHandler")
{
    using T = game::CodeRedemptionPopupHandler;
    c.Field("m_serialCodeLabel", &T::m_serialCodeLabel, Public);
    c.Field("m_serialCodeTextbox", &T::m_serialCodeTextbox, Public);
    c.Field("m_sending", &T::m_sending, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnterButtonClicked", &T::OnEnterButtonClicked, Public);
    c.Method("SendCodeOnServer", &T::SendCodeOnServer, Public);
    c.Method("CodeRedemptionCompleted", &T::CodeRedemptionCompleted, Private);
    c.Method("LogFailure", &T::LogFailure, Private);
}
