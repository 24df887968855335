#include "game/screens/home/HeaderLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::HeaderLayerHandler, "", "HeaderLayerHandler")
{
    c.Field("headerTitleLabel", &game::HeaderLayerHandler::headerTitleLabel, Public);
}
