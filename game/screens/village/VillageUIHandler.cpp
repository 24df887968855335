#include "game/screens/village/VillageUIHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResourceBuildingHandler, "", "ResourceBuildingHandler")
{
    using T = game::ResourceBuildingHandler;
    c.Field("m_isTappable", &T::m_isTappable, Private);
    c.Property("isResourceAvailable", &T::get_isResourceAvailable, nullptr, Public);
}

OBJRT_REGISTER(game::VillageUIHandler, "", "VillageUIHandler")
{
    using T = game::VillageUIHandler;
    c.Field("m_apothecary", &T::m_apothecary, Public);
    c.Field("m_blackSmith", &T::m_blackSmith, Public);
    c.Field("m_river", &T::m_river, Public);
    c.Field("m_mine", &T::m_mine, Public);
    c.Field("m_forest", &T::m_forest, Public);
    c.Field("m_farm", &T::m_farm, Public);
    c.Method("get_GetApothecaryButton", &T::get_GetApothecaryButton, Public);
    c.Method("get_GetBlacksmithButton", &T::get_GetBlacksmithButton, Public);
    c.Method("get_GetResourceRiverButton", &T::get_GetResourceRiverButton, Public);
    c.Method("get_GetResourceMineButton", &T::get_GetResourceMineButton, Public);
    c.Method("get_GetResourceForestButton", &T::get_GetResourceForestButton, Public);
    c.Method("get_GetResourceFarmButton", &T::get_GetResourceFarmButton, Public);
}
