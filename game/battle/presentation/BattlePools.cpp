#include "game/battle/presentation/BattlePools.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattlePrefabPool, "", "BattlePrefabPool")
{
    c.Ctor(&game::BattlePrefabPool::ctor);
}

OBJRT_REGISTER(game::NonLoopResourcePool, "", "NonLoopResourcePool")
{
    c.Ctor(&game::NonLoopResourcePool::ctor);
}
