// Bytes from outside as the game server's answer to the end of an arena battle,
// read by the arena's combat state as its end request hands it over (the answer
// logged, read and stored in the player's arena data, or the server's own error
// popup or the connection-error popup with its retry), then the arena result
// record built for the result popup. Managed errors are answers, never a crash.
// The first byte picks the answer's status (or no response at all), the rest is
// the answer's decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/Silence.h"
#include "fuzz/support/Silence.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/ui/PopupService.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/Log.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

using vanta::fuzz::Try;

// The arena's battle manager with its controller (not started), made once.
objrt::Handle<VE::GameObject>& Manager()
{
    static objrt::Handle<VE::GameObject>* s_Manager = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // Damaged answers make the popups log their missing prefabs on every input.
        vanta::fuzz::SilenceConsole();
        // An empty resource table: the popups have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(String::NewUtf8("ArenaManager"));
        manager->AddComponent<game::TaskPool>();
        manager->AddComponent<game::BattleUnitHandler>();
        manager->AddComponent<game::PlayerStatisticData>();
        Ref<game::PVPControl> control = manager->AddComponent<game::PVPControl>();
        control->set_enabled(false);
        control->m_unitHandler = manager->GetComponent<game::BattleUnitHandler>();
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        manager->GetComponent<game::PlayerStatisticData>()->init();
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
    // One player for every input, its arena data emptied before each: a new player
    // per input would cost memory that the run never gets back.
    static objrt::Handle<game::GamePlayer> s_Player(vanta::fuzz::GamePlayerWorld::Get().NewPlayer());
    s_Player.Target()->ClearPVPData(nullptr);
    Ref<game::PVPCombatFlowStateTask> state = objrt::New<game::PVPCombatFlowStateTask>(manager);
    Ref<UlviBase::HttpResponse> response{};
    const uint8_t kind = data[0] % (std::size(kStatuses) + 1);
    if (kind < std::size(kStatuses))
    {
        response = objrt::New<UlviBase::HttpResponse>();
        response->status_data = objrt::New<UlviBase::ResponseStatus>(kStatuses[kind], String::NewUtf8("fuzz"));
        response->call_data = String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    }
    Ref<game::PVPEndBattleResponse> answer{};
    Try([&] { answer = state->readEndBattleAnswer(response); });
    // Only a successful answer is read.
    vanta::fuzz::Check(!answer || kind == 0);
    Try([&] { manager->GetComponent<game::PVPControl>()->CreatePVPResult(); });
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Try([&] { popups->CloseAllPopups(); });
    game::PopupService::S().m_isErrorShowing = false;
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    return 0;
}
