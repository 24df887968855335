#pragma once
// The scene service: scene navigation of the game. The host registers it first.
// As far as the base library reaches it: the current and the start scene's names,
// and the restart of the game flow.
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class SceneService : public UlviBase::CSingleton
{
    OBJRT_CLASS(SceneService, UlviBase::CSingleton)

public:
    struct Statics
    {
        // Raised once a new scene has loaded.
        objrt::Ref<UlviAction> OnPostSceneLoaded;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SceneService>(); }

    objrt::Ref<System::String> m_currentScene;
    int32_t m_restarts;

    // The current scene's name; the start scene until another is entered.
    objrt::Ref<System::String> get_CurrentScene();
    void set_CurrentScene(objrt::Ref<System::String> name) { m_currentScene = name; }
    objrt::Ref<System::String> get_StartScene() { return System::String::NewUtf8("StartScene"); }
    // Goes back to the start scene (a fresh start of the game flow).
    void Restart(objrt::Ref<System::String> language);
    static void add_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
    static void remove_OnPostSceneLoaded(objrt::Ref<UlviAction> handler);
};
}
