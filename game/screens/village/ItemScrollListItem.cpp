#include "game/screens/village/ItemScrollListItem.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemScrollListItem, "", "ItemScrollListItem")
{
    using T = game::ItemScrollListItem;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemHouseItemClicked", &T::Statics::OnItemHouseItemClicked, Public);
    c.Method("SetData", &T::SetData, Public | Virtual);
}
