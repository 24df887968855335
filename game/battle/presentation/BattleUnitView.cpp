#include "game/battle/presentation/BattleUnitView.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleUnitView, "", "BattleUnitView")
{
    using T = game::BattleUnitView;
    c.Field("m_hpBar", &T::m_hpBar, Private);
    c.Field("m_size", &T::m_size, Public);
    c.Ctor(&T::ctor);
    c.Property("hpBar", &T::get_hpBar, &T::set_hpBar, Public);
    c.Method("getSize", &T::getSize, Public);
    c.Method("updateIconsAvatarStatus", &T::updateIconsAvatarStatus, Public);
}
