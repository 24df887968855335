#include "game/ui/SceneService.h"

#include "game/base/D.h"
#include "objrt/delegate.h"

namespace game
{
objrt::Ref<System::String> SceneService::get_CurrentScene()
{
    return m_currentScene ? m_currentScene : get_StartScene();
}

void SceneService::Restart(objrt::Ref<System::String>)
{
    ++m_restarts;
    m_currentScene = get_StartScene();
}

void SceneService::add_OnPostSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnPostSceneLoaded, handler);
}

void SceneService::remove_OnPostSceneLoaded(objrt::Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnPostSceneLoaded, handler);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SceneService, "", "SceneService")
{
    using T = game::SceneService;
    c.StaticField("OnPostSceneLoaded", &T::Statics::OnPostSceneLoaded, Private);
    c.Field("m_currentScene", &T::m_currentScene, Private);
    c.Field("m_restarts", &T::m_restarts, Private);
    c.Property("CurrentScene", &T::get_CurrentScene, &T::set_CurrentScene, Public);
    c.Property("StartScene", &T::get_StartScene, nullptr, Public);
    c.Method("Restart", &T::Restart, Public);
    c.Method("add_OnPostSceneLoaded", &T::add_OnPostSceneLoaded, Public);
    c.Method("remove_OnPostSceneLoaded", &T::remove_OnPostSceneLoaded, Public);
}
