#pragma once
// The navigation bar of the home screens: seven buttons (home, summoning, party,
// units, shop, resources, social) set in the prefab.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "api/GameObject.h"

namespace game
{
class NavigationLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NavigationLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the home tab was tapped.
        objrt::Ref<UlviAction> OnCampButtonClick;
        // No arguments: another tab was tapped.
        objrt::Ref<UlviAction> OnNonCampButtonClick;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NavigationLayerHandler>(); }

    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    GameObjectRef m_homeBtn;
    GameObjectRef m_gachaBtn;
    GameObjectRef m_partyBtn;
    GameObjectRef m_unitBtn;
    GameObjectRef m_shopBtn;
    GameObjectRef m_resourceBtn;
    GameObjectRef m_socialBtn;

    GameObjectRef get_getHomeBtn() { return m_homeBtn; }
    GameObjectRef get_getGachaBtn() { return m_gachaBtn; }
    GameObjectRef get_getPartyBtn() { return m_partyBtn; }
    GameObjectRef get_getUnitBtn() { return m_unitBtn; }
    GameObjectRef get_getShopBtn() { return m_shopBtn; }
    GameObjectRef get_getResourceBtn() { return m_resourceBtn; }
    GameObjectRef get_getSocialBtn() { return m_socialBtn; }
};
}
