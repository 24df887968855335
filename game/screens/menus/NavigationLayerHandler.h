#pragma once
// The navigation bar of the home screens: seven buttons along the bottom (home,
// units, village, shop, summoning, the friend hub and settings). It keeps the
// current main screen, shows its button selected, switches screens behind a fade,
// keeps the village and the friend hub locked until the tutorial is completed, shows
// the pending friend requests and tells the home screen whether the camp is in front.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"

#include <cstdint>

namespace VantaEngine
{
class BoxCollider;
}

namespace game
{
class UILabel;

class NavigationLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NavigationLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;

    // The main screens.
    enum class Tab : int32_t
    {
        Camp = 0,
        Party = 1,
        Unit = 2,
        Resource = 3,
        Shop = 4,
        Summon = 5,
        Social = 6,
    };

    // The opening of one main screen, called by a transition at its middle.
    class PopupDelegate : public objrt::DelegateOf<void()>
    {
        OBJRT_CLASS(PopupDelegate, objrt::DelegateOf<void()>)
    };

    struct Statics
    {
        // No arguments: the home transition ended with the camp in front.
        objrt::Ref<UlviAction> OnCampButtonClick;
        // No arguments: another main screen (or the settings menu) was opened.
        objrt::Ref<UlviAction> OnNonCampButtonClick;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NavigationLayerHandler>(); }

    GameObjectRef m_campBtnObj;
    GameObjectRef m_unitBtnObj;
    GameObjectRef m_resourceBtnObj;
    GameObjectRef m_shopBtnObj;
    GameObjectRef m_summonBtnObj;
    GameObjectRef m_socialBtnObj;
    GameObjectRef m_partyBtnObj;
    GameObjectRef m_socialRequestObj;
    objrt::Ref<UILabel> m_socialRequestLabel;
    objrt::Ref<VantaEngine::BoxCollider> m_blockInput;
    Tab m_currentTab;

    GameObjectRef get_getHomeBtn() { return m_campBtnObj; }
    GameObjectRef get_getUnitBtn() { return m_unitBtnObj; }
    GameObjectRef get_getResourceBtn() { return m_resourceBtnObj; }
    GameObjectRef get_getGachaBtn() { return m_summonBtnObj; }
    GameObjectRef get_getPartyBtn() { return m_partyBtnObj; }
    GameObjectRef get_getShopBtn() { return m_shopBtnObj; }
    GameObjectRef get_getSocialBtn() { return m_socialBtnObj; }

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    // A bar gone before its first home transition ended lets the scene's loaded event go.
    void OnDestroy();

    // Selects the party, unit or summon button (the tutorial's pointer); any other tab
    // changes nothing. The current tab stays.
    void Hightlight(Tab tab);
    void GoToShop() { OnShopClicked(); }

    void OnCampClicked();
    void OnUnitClicked();
    void OnResourceClicked();
    void OnShopClicked();
    void OnSummonClicked();
    void OnSocialClicked();
    void OnSettingsClicked();
    // The village button's behaviour, opening the village on that building.
    void OnGoResourceFromAchievement(uint32_t buildingId);

    void onHeaderBackButtonClicked(Args args);
    void onHeaderHomeButtonClicked(Args args);
    void onOngoingAchievementScreen(Args args);
    void OnShowVillageScreen(Args args);
    void OnAcceptRejectFriendList(Args args);

    // Every button unselected (sprites first, then colliders), or one selected.
    void SetUnSelectButtonBackgroundColorAll();
    void SetSelectButtonBackgroundColor(GameObjectRef button);
    void InitSocialRequestCount();

    objrt::Coro SwitchLayer(objrt::Ref<PopupDelegate> open);
    objrt::Coro SwitchToShop();
    objrt::Coro SwitchToHome();

private:
    // A tab button: nothing for the current tab; a failed gate shows the lock popup;
    // otherwise the transition starts and the selection moves at once.
    void SwitchTab(Tab tab, GameObjectRef button, objrt::Ref<PopupDelegate> open, bool shop = false);
    bool PassesTutorialGate(int32_t feature);
    void OpenVillage(uint32_t buildingId);
    void Raise(const objrt::Ref<UlviAction>& event);
    void SetBlockInput(bool enabled);
    void ReleaseSceneLoad();

public:
    // The five event handlers, made once.
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_handlers;
    // The first home transition holds the scene's loaded event back: what the home
    // opens at its entry (offers, news, the tutorial's layers) comes after it, so the
    // transition's closing of all popups does not take it away.
    objrt::Bool m_holdsSceneLoad;
};
} // namespace game
