#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/MonsterDefinitions.h"

namespace game
{
using objrt::Ref;

// The unit handler's choice rules belong to the battle's unit creation; until it
// places units, no unit is chosen.
Ref<BattleUnitHandler::Units> BattleUnitHandler::getTarget(Ref<VantaEngine::GameObject>, int32_t, bool, bool)
{
    return objrt::New<Units>();
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::getTauntingTarget(Ref<VantaEngine::GameObject>, bool)
{
    return objrt::New<Units>();
}

Ref<BattleUnitHandler::UnitMap> BattleUnitHandler::getUnitMap(UNIT_SIDE)
{
    return objrt::New<UnitMap>();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleUnitHandler, "", "BattleUnitHandler")
{
    using T = game::BattleUnitHandler;
    c.Ctor(&T::ctor);
    c.Method("getTarget", &T::getTarget, Public | Virtual);
    c.Method("getTauntingTarget", &T::getTauntingTarget, Public | Virtual);
    c.Method("getUnitMap", &T::getUnitMap, Public | Virtual);
    c.Method("initOpponent", &T::initOpponent, Public | Virtual);
}
