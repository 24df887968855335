#include "game/battle/control/BattleControl.h"

#include "api/Transform.h"

namespace game
{
VantaEngine::Vector3 BattleControl::calculateAOEActionPos(objrt::Ref<Units> targetList)
{
    VantaEngine::Vector3 sum = VantaEngine::Vector3::get_zero();
    int32_t count = targetList->get_Count();
    for (int32_t i = 0; i < count; ++i)
        sum = sum + targetList->get_Item(i)->get_transform()->get_localPosition();
    return sum / static_cast<float>(count);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleControl, "", "BattleControl")
{
    using T = game::BattleControl;
    c.Ctor(&T::ctor);
    c.Method("calculateAOEActionPos", &T::calculateAOEActionPos, Public);
}
