#pragma once
// The set-up of a fuzz target that feeds one server answer to game code: master
// tables read once from their seed text, then for each input a fresh loader
// installed as the game's with a new player in the starting state, cleared again
// after the input.
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vanta::fuzz
{
// A manager holding each named table that has seed text.
template <std::size_t N> objrt::Handle<game::GameMetaManager> SeededMetaManager(const char* const (&tables)[N])
{
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    std::vector<std::string> texts = ReadSeedTables(tables);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            manager->PopulateTable(System::String::NewUtf8(tables[i]),
                                   UlviBase::Json::Deserialize(std::string_view(texts[i])).As<UlviBase::Dict>());
    return objrt::Handle<game::GameMetaManager>(manager);
}

// A new loader with `manager` as its master data and a new player in the starting
// state, installed as the game's; answers the player.
inline objrt::Ref<game::GamePlayer> InstallAnswerPlayer(const objrt::Ref<game::GameMetaManager>& manager)
{
    objrt::Ref<UlviBase::GameLoader> loader =
        objrt::Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager = objrt::Ref<UlviBase::GameStateManager>::FromRaw(
        objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    loader->m_metaDataManager = manager;
    UlviBase::GameLoader::set_Instance(loader);
    return player;
}

// Undoes InstallAnswerPlayer. State objects made while reading an answer subscribe
// to the master-data reload event, so that is cleared too. Their weak handles are
// freed when their refresher is finalised: the inputs' collections (batched, see
// CollectAfterInput) run the finalisers, else the handle table fills over a long run.
inline void ClearAnswerPlayer()
{
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    CollectAfterInput();
}
} // namespace vanta::fuzz
