#include "game/screens/units/UIEquip.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIEquip, "", "UIEquip")
{
    using T = game::UIEquip;
    c.StaticField("OnEquipmentChangeEvent", &T::Statics::OnEquipmentChangeEvent, Public);
}
