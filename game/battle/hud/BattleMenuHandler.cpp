#include "game/battle/hud/BattleMenuHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleMenuHandler, "", "BattleMenuHandler")
{
    c.Ctor(&game::BattleMenuHandler::ctor);
    c.Method("showUI", &game::BattleMenuHandler::showUI, Public | Virtual);
    c.Method("hideUI", &game::BattleMenuHandler::hideUI, Public | Virtual);
}
