#include "game/screens/home/EarlyBirdLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::EarlyBirdLayerHandler, "", "EarlyBirdLayerHandler")
{
    using T = game::EarlyBirdLayerHandler;
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
