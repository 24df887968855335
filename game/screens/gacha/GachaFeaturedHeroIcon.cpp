#include "game/screens/gacha/GachaFeaturedHeroIcon.h"

#include "game/data/records/GachaRecords.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaFeaturedHeroIcon, "", "GachaFeaturedHeroIcon")
{
    using T = game::GachaFeaturedHeroIcon;
    c.StaticField("gachaData", &T::Statics::gachaData, Public);
}
