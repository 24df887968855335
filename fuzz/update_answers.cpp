// Bytes from outside as the arena, arena-shop, gacha and event answers that the
// update coroutines' second steps read into the player state, then the arena
// formation the next request would send: managed errors are answers, never a
// crash. The first byte picks the answer, the rest is its text.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/UpdateService.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    UlviBase::GameLoader::set_Instance(loader);
    Ref<String> text = String::NewUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    using U = game::UpdateService;
    bool (*const keep[])(Ref<String>) = {&U::KeepArenaMain, &U::KeepBattleDetail, &U::KeepArenaShop, &U::KeepGachaList,
                                         &U::KeepEventList};
    try
    {
        keep[data[0] % 5](text);
        U::ArenaFormation(player);
    }
    catch (const objrt::ManagedException&)
    {
    }
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
