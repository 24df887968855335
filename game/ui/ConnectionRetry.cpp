#include "game/ui/ConnectionRetry.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/online/GameStatus.h"
#include "game/ui/Fade.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/coro.h"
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
    bool watching = false;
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

namespace
{
// Whether a scene change runs or its loading screen still covers the screen: a popup
// opened now would go with the old scene or stay under the loading screen.
bool SceneChanging()
{
    if (GameStatus::get_LoadingScene())
        return true;
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (!scenes)
        return false;
    if (scenes->IsPostSceneLoadedHeld())
        return true;
    Ref<Fade> fade = scenes->get_Fade();
    return Alive(fade) && fade->get_isCovering();
}

// A side longer than any screen in the interface root's units.
constexpr float kWholeScreen = 100000.0f;

// False when no popup could be made (no popup service or prefab).
bool Open()
{
    State& state = Current();
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return false;
    Ref<VantaEngine::GameObject> popup = popups->ShowGeneralInfoPopup(
        String::NewUtf8("POPUP_CONNECTION_ERROR_TEXT"), String::NewUtf8("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
        String::NewUtf8("POPUP_RETRY_TEXT"), true, objrt::NewDelegate<UlviAction>(&RunRetries), true);
    if (!Alive(popup))
        return false;
    // Drawn and touched above every other layer, the tutorial's dialogue, pointer, cards
    // and blocker included (they take the above-everything depths too): what waits under
    // it waits for the popup's button.
    popups->SetCameraDepth(popup, ConnectionRetry::kCameraDepth);
    // Its touch blocker covers the whole screen, not only its panel: the tutorial under it
    // takes no tap until the server answers again.
    auto boxes = popup->GetComponentsInChildren<VantaEngine::BoxCollider>(true);
    for (int32_t i = 0; boxes && i < boxes->Length(); ++i)
    {
        Ref<VantaEngine::BoxCollider> box = (*boxes)[i];
        if (Alive(box) && objrt::ToUtf8(box->get_gameObject()->get_name()) == PopupService::kTouchBlockerName)
        {
            const VantaEngine::Vector3 center = box->get_center();
            box->set_center(VantaEngine::Vector3{0.0f, 0.0f, center.z});
            box->set_size(VantaEngine::Vector3{kWholeScreen, kWholeScreen, 0.0f});
        }
    }
    state.popup = objrt::Handle<VantaEngine::GameObject>(popup);
    return true;
}

// Opens the popup once no scene change covers the screen, and again when a scene
// change took it away before its button was pressed, while retries wait.
objrt::Coro Watch()
{
    for (;;)
    {
        State& state = Current();
        Ref<Retries> retries = state.pending.Target();
        if (!retries || retries->get_Count() == 0)
        {
            state.watching = false;
            co_return;
        }
        if (!PopupOpen() && !SceneChanging() && !Open())
        {
            state.watching = false;
            co_return;
        }
        co_yield nullptr;
    }
}
}

void ConnectionRetry::Offer(const char* what, Ref<UlviAction> retry)
{
    VantaEngine::Debug::LogWarning(
        String::NewUtf8(std::string("No connection to the server: ") + what + " failed; the connection popup offers a retry"));
    State& state = Current();
    if (!state.pending.Target())
        state.pending = objrt::Handle<Retries>(objrt::New<Retries>());
    if (retry)
        state.pending.Target()->Add(retry);
    if (!PopupOpen() && !SceneChanging())
        Open();
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!state.watching && popups)
    {
        state.watching = true;
        popups->StartCoroutine(Watch());
    }
}

int32_t ConnectionRetry::Pending()
{
    Ref<Retries> retries = Current().pending.Target();
    return retries ? retries->get_Count() : 0;
}

void ConnectionRetry::Reset()
{
    Current().pending.Reset();
    Current().popup.Reset();
    Current().watching = false;
}
}
