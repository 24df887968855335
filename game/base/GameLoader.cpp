#include "game/base/GameLoader.h"

namespace UlviBase
{
void GameStateManager::Awake()
{
    get_UBDefault();
}

objrt::Ref<game::UB_DEFAULT> GameStateManager::get_UBDefault()
{
    if (!m_UB_DEFAULT)
        m_UB_DEFAULT = objrt::New<game::UB_DEFAULT>();
    return m_UB_DEFAULT;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::GameStateManager, "UlviBase", "GameStateManager")
{
    using T = UlviBase::GameStateManager;
    c.Field("m_UB_DEFAULT", &T::m_UB_DEFAULT, Public);
    c.Field("m_player", &T::m_player, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Property("GamePlayer", &T::get_GamePlayer, &T::set_GamePlayer, Public);
}

OBJRT_REGISTER(UlviBase::GameLoader, "UlviBase", "GameLoader")
{
    using T = UlviBase::GameLoader;
    c.StaticField("s_instance", &T::Statics::s_instance, Private);
    c.Field("m_gameStateManager", &T::m_gameStateManager, Private);
    c.Field("m_metaDataManager", &T::m_metaDataManager, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("Instance", &T::get_Instance, nullptr, Public);
    c.Property("GameStateManager", &T::get_GameStateManager, nullptr, Public);
    c.Property("MetaDataManager", &T::get_MetaDataManager, nullptr, Public);
}
