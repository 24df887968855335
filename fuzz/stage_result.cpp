// Bytes from outside read as a stored stage result (units, shards, materials,
// equipment, stars, gold and experience, the finished dungeon's record) and handed
// to the reward screen: its reward rows and the layout it takes from the result.
// Managed errors are answers, never a crash; the rows keep the result's counts.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "objrt/exceptions.h"

namespace
{
using objrt::Ref;
using vanta::fuzz::Try;

int64_t Occurrences(const Ref<game::StageResult>& result)
{
    int64_t n = 0;
    for (const Ref<game::IntList>& list : {result->units, result->material_ids, result->equipments})
        n += list ? list->get_Count() : 0;
    return n;
}

void RunRows(const Ref<game::StageResult>& result)
{
    Ref<game::BattleRewardTable> rows = objrt::New<game::BattleRewardTable>();
    game::BattleRewardSceneNewHandler::AddStandardRewardToDictionary(result, rows);
    const int64_t shards = result->unit_shards ? result->unit_shards->get_Count() : 0;
    vanta::fuzz::Check(rows->get_Count() <= Occurrences(result) + shards);
    int64_t counted = 0;
    for (auto entry : *rows)
    {
        const std::string key = objrt::ToUtf8(entry.key);
        vanta::fuzz::Check(key.size() > 2 && key[1] == '_');
        if (key[0] != 's')
            counted += entry.value->m_itemQty;
    }
    vanta::fuzz::Check(counted == Occurrences(result));
}

void RunScene(const Ref<game::StageResult>& result)
{
    Ref<game::BattleRewardSceneNewHandler> scene = objrt::New<game::BattleRewardSceneNewHandler>();
    scene->m_lastStageResult = result;
    Try([&] { scene->LoadLastStageResultData(); });
    Try([&] { scene->CreateRewardList(); });
    Try([&] { scene->CheckBattleResultTrigger(); });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        return true;
    }();
    (void)started;
    // A loader without its start-up, holding a player whose battle holds the result.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Try([&] {
        if (Ref<game::StageResult> result = UlviBase::Json::Read<game::StageResult>(text))
        {
            player->battleData = objrt::New<game::BattleData>();
            player->battleData->m_lastStageResult = result;
            RunRows(result);
            RunScene(result);
        }
    });
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
