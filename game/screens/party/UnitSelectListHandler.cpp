#include "game/screens/party/UnitSelectListHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectListHandler, "", "UnitSelectListHandler")
{
    using T = game::UnitSelectListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_isTweening", &T::m_isTweening, Private | NotSerialized);
    c.Property("IsTweening", &T::get_IsTweening, &T::set_IsTweening, Public);
}

OBJRT_REGISTER(game::UnitSelectListItem, "", "UnitSelectListItem")
{
    using T = game::UnitSelectListItem;
    c.Ctor(&T::ctor);
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.StaticField("OnDropUnitSelected", &T::Statics::OnDropUnitSelected, Public);
}
