// Bytes from outside as the game server's answer to the end of an event battle,
// handed to the battle state's completion as the request would hand it: the
// event's rewards copied into the last result and granted, the event data
// cleared and the result popup shown, or the retry popup. Managed errors are
// answers, never a crash; the polling indicator is always taken away. The first
// byte picks the answer's status (or no response at all), the rest is the
// answer's decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/tasks/StateTask.h"
#include "game/data/player/BattleData.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/PopupService.h"
#include "objrt/icalls.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

using vanta::fuzz::Try;

// No player secret is stored on the fuzzing machine (the grant saves the state).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

// The battle manager with its controller and handlers, made once.
objrt::Handle<VE::GameObject>& Manager()
{
    static objrt::Handle<VE::GameObject>* s_Manager = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // The saved state is sealed with the deployment's key: a key of the fuzzing run.
        UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse(
            "SecurityKey=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n");
        VantaExtensions::EncryptionExtensions::S().SecurityKey =
            UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        if (objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret") == nullptr)
            objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
        // An empty resource table: the popups the completion opens have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(String::NewUtf8("BattleManager"));
        manager->AddComponent<game::StageHandler>();
        manager->AddComponent<game::BattleUnitHandler>();
        manager->AddComponent<game::TerrainHandler>();
        manager->AddComponent<game::BattleControl>();
        return new objrt::Handle<VE::GameObject>(manager);
    }();
    return *s_Manager;
}

constexpr UlviBase::StatusCode kStatuses[] = {
    UlviBase::StatusCode::SUCCESS,
    UlviBase::StatusCode::MAINTANCE_MODE,
    static_cast<UlviBase::StatusCode>(1),
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Ref<VE::GameObject> manager = Manager().Target();
    vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->event_data = objrt::New<game::MEventStartData>();
    manager->GetComponent<game::StageHandler>()->set_battleSetupData(battle);
    Ref<game::StateTask> state = objrt::New<game::StateTask>(manager);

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
    popups->ShowPolling();
    Try([&] { state->EventEndCompleted(args); });
    vanta::fuzz::Check(!popups->get_IsPolling());
    Try([&] { popups->CloseAllPopups(); });
    // One frame: the requests the grant queued (the state's upload) run and end,
    // and the closed popups go.
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    return 0;
}
