#pragma once
// The game loader and the game-state saver as far as the request format reaches
// them: the saver's default request block and player, and the loader that holds
// the saver and the live master-data manager.
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"

namespace UlviBase
{
class GameStateManager : public CSingleton
{
    OBJRT_CLASS(GameStateManager, CSingleton)

public:
    objrt::Ref<game::UB_DEFAULT> m_UB_DEFAULT;
    objrt::Ref<Player> m_player;

    // Makes the default request block the first time it is needed.
    void Awake();
    objrt::Ref<game::UB_DEFAULT> get_UBDefault();
    objrt::Ref<Player> get_GamePlayer() { return m_player; }
    void set_GamePlayer(objrt::Ref<Player> player) { m_player = player; }
};

class GameLoader : public System::Object
{
    OBJRT_CLASS(GameLoader, System::Object)

public:
    struct Statics
    {
        objrt::Ref<GameLoader> s_instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GameLoader>(); }

    objrt::Ref<GameStateManager> m_gameStateManager;
    objrt::Ref<MetaManager> m_metaDataManager;

    void ctor() { System::Object::ctor(); }
    // Null before a loader exists.
    static objrt::Ref<GameLoader> get_Instance() { return S().s_instance; }
    static void set_Instance(objrt::Ref<GameLoader> loader) { S().s_instance = loader; }
    objrt::Ref<GameStateManager> get_GameStateManager() { return m_gameStateManager; }
    objrt::Ref<MetaManager> get_MetaDataManager() { return m_metaDataManager; }
};
}
