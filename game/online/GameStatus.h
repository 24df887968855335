#pragma once
// The game's global flags: a scene is loading, the player is idle in play, a popup
// is open, the rating prompt was asked for, a store purchase is in flight.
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
        objrt::Bool RatingApp;
        objrt::Bool InAppPurchasing;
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
    static bool get_RatingApp() { return S().RatingApp; }
    static void set_RatingApp(bool value) { S().RatingApp = value; }
    static bool get_InAppPurchasing() { return S().InAppPurchasing; }
    static void set_InAppPurchasing(bool value) { S().InAppPurchasing = value; }
};
}
