#include "game/ui/ConnectionRetry.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/ui/PopupService.h"
#include "objrt/gc.h"
#include "System/Collections/Generic/List.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using Retries = System::Collections::Generic::List<Ref<UlviAction>>;

namespace
{
struct State
{
    objrt::Handle<Retries> pending;
    objrt::Handle<VantaEngine::GameObject> popup;
};

State& Current()
{
    static State* s_State = new State(); // lives as long as the process
    return *s_State;
}

bool PopupOpen()
{
    Ref<VantaEngine::GameObject> popup = Current().popup.Target();
    return Alive(popup) && popup->get_activeInHierarchy();
}

void RunRetries(Ref<objrt::Array<Ref<System::Object>>>)
{
    State& state = Current();
    Ref<Retries> retries = state.pending.Target();
    state.pending.Reset();
    state.popup.Reset();
    for (int32_t i = 0; retries && i < retries->get_Count(); ++i)
        if (Ref<UlviAction> retry = retries->get_Item(i))
            retry->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}

bool ConnectionRetry::IsNoAnswer(const Ref<UlviBase::HttpResponse>& response)
{
    if (!response || !response->status_data)
        return true;
    const int32_t code = static_cast<int32_t>(response->status_data->status_no);
    return response->status_data->status_no == UlviBase::StatusCode::UNKNOWN || (code >= 100 && code <= 599);
}

void ConnectionRetry::Offer(const char* what, Ref<UlviAction> retry)
{
    VantaEngine::Debug::LogWarning(
        String::NewUtf8(std::string("No connection to the server: ") + what + " failed; the connection popup offers a retry"));
    State& state = Current();
    if (!PopupOpen())
    {
        // Retries of a popup closed without its button are dropped with it.
        state.pending.Reset();
        state.popup.Reset();
    }
    if (!state.pending.Target())
        state.pending = objrt::Handle<Retries>(objrt::New<Retries>());
    if (retry)
        state.pending.Target()->Add(retry);
    if (PopupOpen())
        return;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    Ref<VantaEngine::GameObject> popup = popups->ShowGeneralInfoPopup(
        String::NewUtf8("POPUP_CONNECTION_ERROR_TEXT"), String::NewUtf8("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
        String::NewUtf8("POPUP_RETRY_TEXT"), true, objrt::NewDelegate<UlviAction>(&RunRetries), true);
    if (Alive(popup))
        state.popup = objrt::Handle<VantaEngine::GameObject>(popup);
}

int32_t ConnectionRetry::Pending()
{
    Ref<Retries> retries = PopupOpen() ? Current().pending.Target() : nullptr;
    return retries ? retries->get_Count() : 0;
}

void ConnectionRetry::Reset()
{
    Current().pending.Reset();
    Current().popup.Reset();
}
}
