#pragma once
// The game's global flags: a scene is loading, the player is idle in play, a popup
// is open.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class GameStatus : public System::Object
{
    OBJRT_CLASS(GameStatus, System::Object)

public:
    struct Statics
    {
        objrt::Bool LoadingScene;
        objrt::Bool IdleInGame;
        objrt::Bool ShowingPopup;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GameStatus>(); }
    static bool get_LoadingScene() { return S().LoadingScene; }
    static void set_LoadingScene(bool value) { S().LoadingScene = value; }
    static bool get_IdleInGame() { return S().IdleInGame; }
    static void set_IdleInGame(bool value) { S().IdleInGame = value; }
    // A popup of the stack is open; cleared when the stack becomes empty.
    static bool get_ShowingPopup() { return S().ShowingPopup; }
    static void set_ShowingPopup(bool value) { S().ShowingPopup = value; }
};
}
