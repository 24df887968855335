#include "game/battle/formulas/BattleStrategy.h"

namespace game
{
float BattleStrategy::calculateElementCorrelation(ELEMENT_TYPE, ELEMENT_TYPE)
{
    return 1.0f;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleStrategy, "", "BattleStrategy")
{
    using T = game::BattleStrategy;
    c.Ctor(&T::ctor);
    c.Method("calculateElementCorrelation", &T::calculateElementCorrelation, Public);
}
