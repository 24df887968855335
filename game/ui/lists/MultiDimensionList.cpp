#include "game/ui/lists/MultiDimensionList.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ListType, "", "ListType")
{
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}

OBJRT_REGISTER(game::MultiDimensionList, "", "MultiDimensionList")
{
    using T = game::MultiDimensionList;
    c.Field("startPos", &T::startPos, Public);
    c.Field("maxOnScreen", &T::maxOnScreen, Public);
    c.Ctor(&T::ctor);
    c.Method("GetEndPos", &T::GetEndPos, Public);
    c.Method("GetRowCount", &T::GetRowCount, Public);
}
