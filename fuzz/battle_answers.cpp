// An event-start answer from outside, read by the answer reader and made into an
// event battle, whose display wave, wave steps and event parameters then run:
// managed errors are answers, never a crash.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EventRecords.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

void DropLogLine(int32_t, String*, System::Object*) {}

void Try(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const objrt::ManagedException&)
    {
    }
}

void RunBattle(const Ref<game::MEventStartData>& start)
{
    // The event form needs master data for its cleared flag; without it the same
    // battle is assembled by hand.
    Ref<game::BattleData> battle = nullptr;
    Try([&] { battle = objrt::New<game::BattleData>(start, nullptr, nullptr); });
    if (!battle)
    {
        battle = objrt::New<game::BattleData>();
        battle->qid = start->location_id;
        battle->curr_wave = static_cast<int32_t>(static_cast<uint32_t>(start->current_wave) + 1u);
        battle->waves = start->battle_data;
        battle->event_data = start;
    }
    vanta::fuzz::Check(battle->waves.Raw() == start->battle_data.Raw());
    Try([&] {
        Ref<game::WaveData> shown = battle->GetUnitsToDisplay();
        vanta::fuzz::Check(!shown == !battle->waves);
    });
    Try([&] {
        Ref<UlviBase::Dict> parameters = battle->GetEventParameters();
        vanta::fuzz::Check(parameters->get_Count() == 4);
    });
    for (int32_t wave : {0, 1, start->current_wave, 2147483647})
        Try([&] {
            battle->WaveCompleted(wave, nullptr);
            vanta::fuzz::Check(battle->curr_wave == static_cast<int32_t>(static_cast<uint32_t>(wave) + 1u));
        });
    Try([&] { battle->AddWaveReward(objrt::New<game::RewardItem>(2, 1u)); });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)",
                           &DropLogLine);
        return true;
    }();
    (void)started;
    // A loader without its start-up, holding a player.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        if (Ref<game::MEventStartData> start = UlviBase::Json::Read<game::MEventStartData>(text))
            RunBattle(start);
    }
    catch (const objrt::ManagedException&)
    {
    }
    // State objects made by the read subscribe to the master-data reload event.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
