#include "game/online/GameStatus.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GameStatus, "", "GameStatus")
{
    using T = game::GameStatus;
    c.StaticField("LoadingScene", &T::Statics::LoadingScene, Public);
    c.StaticField("IdleInGame", &T::Statics::IdleInGame, Public);
    c.StaticField("ShowingPopup", &T::Statics::ShowingPopup, Public);
    c.StaticField("RatingApp", &T::Statics::RatingApp, Public);
    c.StaticField("InAppPurchasing", &T::Statics::InAppPurchasing, Public);
}
