#include "game/battle/data/BattleResumeData.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleResumeData, "", "BattleResumeData")
{
    using T = game::BattleResumeData;
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public);
}
