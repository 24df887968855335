#include "game/screens/menus/NavigationLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::NavigationLayerHandler, "", "NavigationLayerHandler")
{
    using T = game::NavigationLayerHandler;
    c.StaticField("OnCampButtonClick", &T::Statics::OnCampButtonClick, Public);
    c.StaticField("OnNonCampButtonClick", &T::Statics::OnNonCampButtonClick, Public);
    c.Field("m_homeBtn", &T::m_homeBtn, Public);
    c.Field("m_gachaBtn", &T::m_gachaBtn, Public);
    c.Field("m_partyBtn", &T::m_partyBtn, Public);
    c.Field("m_unitBtn", &T::m_unitBtn, Public);
    c.Field("m_shopBtn", &T::m_shopBtn, Public);
    c.Field("m_resourceBtn", &T::m_resourceBtn, Public);
    c.Field("m_socialBtn", &T::m_socialBtn, Public);
}
