#pragma once
// The scene service: scene navigation of the game. The host registers it first.
// As far as the base library reaches it: the current and the start scene's names,
// and the restart of the game flow.
#include "game/base/Service.h"

namespace game
{
class SceneService : public UlviBase::CSingleton
{
    OBJRT_CLASS(SceneService, UlviBase::CSingleton)

public:
    objrt::Ref<System::String> m_currentScene;
    int32_t m_restarts;

    // The current scene's name; the start scene until another is entered.
    objrt::Ref<System::String> get_CurrentScene();
    void set_CurrentScene(objrt::Ref<System::String> name) { m_currentScene = name; }
    objrt::Ref<System::String> get_StartScene() { return System::String::NewUtf8("StartScene"); }
    // Goes back to the start scene (a fresh start of the game flow).
    void Restart(objrt::Ref<System::String> language);
};
}
