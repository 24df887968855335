// Bytes from outside as the game server's answer to the revive of a lost battle,
// handed to the retry layer's completion as the request would hand it: the battle
// goes on and the layer closes, or the gem shortage, maintenance or connection
// popup is shown. Managed errors are answers, never a crash; the blocking overlay
// is always taken away. The first byte picks the answer's status (or no response
// at all), the rest is the answer's decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/screens/battle/BattleRetryLayerHandler.h"
#include "game/ui/PopupService.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

using vanta::fuzz::Try;

// The layer's object, made once over an empty resource table (the popups the
// completion opens have no prefab).
objrt::Handle<VE::GameObject>& Layer()
{
    static objrt::Handle<VE::GameObject>* s_Layer = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        Ref<VE::GameObject> layer = objrt::New<VE::GameObject>(String::NewUtf8("BattleRetryLayer"));
        layer->AddComponent<game::BattleRetryLayerHandler>();
        return new objrt::Handle<VE::GameObject>(layer);
    }();
    return *s_Layer;
}

constexpr UlviBase::StatusCode kStatuses[] = {
    UlviBase::StatusCode::SUCCESS,
    UlviBase::StatusCode::NOT_ENOUGH_GEMS,
    UlviBase::StatusCode::MAINTANCE_MODE,
    static_cast<UlviBase::StatusCode>(1),
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Ref<VE::GameObject> layer = Layer().Target();
    vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    Ref<game::BattleRetryLayerHandler> handler = layer->GetComponent<game::BattleRetryLayerHandler>();
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    const uint8_t kind = data[0] % (std::size(kStatuses) + 1);
    if (kind < std::size(kStatuses))
    {
        Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
        response->status_data = objrt::New<UlviBase::ResponseStatus>(kStatuses[kind], String::NewUtf8("fuzz"));
        response->call_data = String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        (*args)[0] = response;
    }
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Try([&] { handler->RetryBattleRequestCompleted(args); });
    Ref<VE::GameObject> blocking = popups->get_Blocking();
    vanta::fuzz::Check(!VE::Object::op_Implicit(blocking) || !blocking->get_activeSelf());
    Try([&] { popups->CloseAllPopups(); });
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    return 0;
}
