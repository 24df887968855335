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
    c.Field("m_skillsCastedWithinOneTurn", &T::m_skillsCastedWithinOneTurn, Private);
    c.Field("m_comboCastedCount", &T::m_comboCastedCount, Private);
    c.Ctor(&T::ctor);
    c.Property("skillsCastedWithinOneTurn", &T::get_skillsCastedWithinOneTurn, nullptr, Public);
    c.Property("comboCastedCount", &T::get_comboCastedCount, &T::set_comboCastedCount, Public);
    c.Method("calculateAOEActionPos", &T::calculateAOEActionPos, Public);
}
