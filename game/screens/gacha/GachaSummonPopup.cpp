#include "game/screens/gacha/GachaSummonPopup.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaType, "", "GachaType")
{
    c.Enum({{"GachaTypeHonor", 1}, {"GachaTypePremium", 2}, {"GachaTypeEpic", 3}});
}

OBJRT_REGISTER(game::GachaSummonPopup, "", "GachaSummonPopup") {}
