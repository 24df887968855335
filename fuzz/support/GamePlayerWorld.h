#pragma once
// A running engine for game code in a fuzz target: the player's managers on the
// virtual clock, the script registry of the engine's and the game's images, and
// the game loader's state saver (a live service), which hands each input its own
// new player. Made once per process.
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/gc.h"
#include "runtime/core/files/ConsoleQuiet.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"

namespace vanta::fuzz
{
struct GamePlayerWorld
{
    player_test::PlayerFixture* fixture = nullptr;
    objrt::Handle<UlviBase::GameStateManager> saver;
    objrt::Handle<game::GameMetaManager> tables;

    static GamePlayerWorld& Get()
    {
        static GamePlayerWorld* s_World = [] {
            Thread::SetCurrentThreadAsMainThread();
            SetConsoleQuiet(true);
            InstallScriptingHooks();
            InitScriptingRuntime();
            auto* world = new GamePlayerWorld();
            world->fixture = new player_test::PlayerFixture();
            auto* registry = static_cast<RiziManager*>(
                Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            registry->SetAssemblyNames({"VantaEngine.dll", "Morva.dll"});
            registry->PostLoad(0);
            world->saver = objrt::Handle<UlviBase::GameStateManager>(UlviBase::Service::Get<UlviBase::GameStateManager>());
            world->tables = objrt::Handle<game::GameMetaManager>(objrt::New<game::GameMetaManager>());
            return world;
        }();
        return *s_World;
    }

    // A new player in the starting state, the loader's current one.
    objrt::Ref<game::GamePlayer> NewPlayer()
    {
        objrt::Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        loader->m_gameStateManager = saver.Target();
        loader->m_metaDataManager = tables.Target();
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        // Set directly: the saver's own setter starts a dirty check on it for every input.
        saver.Target()->m_player = player;
        return player;
    }
};
}
