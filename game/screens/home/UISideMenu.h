#pragma once
// The home screens' drop-down side menu: a menu button unrolling five buttons (Unit,
// Storage, Craft, Daily, Trophy) with notification indicators checked every five
// seconds, and the small home components beside it (the unit navigation button,
// a unit's status bar, the tournament tabs).
#include "api/Behaviours.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UISprite;
class UISlider;
class UITexture;
class UIWidget;
class UIMenuDrop;
class PopupService;
class UITweener;
enum class ACHIEVEMENT_LIST_TYPE : int32_t;

class UISideMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISideMenu, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UIMenuDrop> m_menuDrop;
    objrt::Ref<VantaEngine::GameObject> m_blocker;
    objrt::Ref<VantaEngine::GameObject> m_menuDropArrow;
    objrt::Ref<VantaEngine::GameObject> m_unitButton;
    objrt::Ref<VantaEngine::GameObject> m_storageButton;
    objrt::Ref<VantaEngine::GameObject> m_blacksmithButton;
    objrt::Ref<VantaEngine::GameObject> m_dailyQuestButton;
    objrt::Ref<VantaEngine::GameObject> m_achievementButton;
    objrt::Ref<VantaEngine::GameObject> m_unitNotifIcon;
    objrt::Ref<VantaEngine::GameObject> m_blacksmithNotifIcon;
    objrt::Ref<VantaEngine::GameObject> m_dailyNotifIcon;
    objrt::Ref<VantaEngine::GameObject> m_achivementNotifIcon;
    objrt::Ref<UISprite> m_mainArrowNotifIcon;
    NotifType m_unitNotifType;
    NotifType m_blacksmithNotifType;
    NotifType m_dailyNotifType;
    NotifType m_achivementNotifType;
    objrt::Bool m_isMenuEnable;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    objrt::Ref<VantaEngine::GameObject> get_GetMenuButton();
    objrt::Ref<UIMenuDrop> get_GetUIMenuDropHandler() { return m_menuDrop; }
    objrt::Ref<VantaEngine::GameObject> get_GetUnitButton() { return m_unitButton; }
    objrt::Ref<VantaEngine::GameObject> get_GetStorageButton() { return m_storageButton; }
    objrt::Ref<VantaEngine::GameObject> get_GetBlacksmithButton() { return m_blacksmithButton; }
    objrt::Ref<VantaEngine::GameObject> get_GetDailyQuestButton() { return m_dailyQuestButton; }
    objrt::Ref<VantaEngine::GameObject> get_GetAchievementButton() { return m_achievementButton; }

    // Enables the buttons and shows the menu, or disables and hides it.
    void SetMenuEnable(bool isEnable);

    void OnUnitClicked();
    void OnStorageClicked();
    void OnBlacksmithClicked();
    void OnDailyQuestClicked();
    void OnTrophyClicked();
    void OnCloseMenuClicked();
    void OnOpenMenuEvent(Args args);
    void OnCloseMenuEvent(Args args);
    // An ongoing achievement about units opens the squad menu.
    void OnGoingClick(Args args);

    // Reads the four states and shows the arrow's combined indicator.
    void CheckAndUpdateNotifications();
    // The button indicators from the kept states.
    void ShowAndUpdateIconsAccordingToNotifType();
    NotifType checkBlackSmithForNotifications();
    NotifType checkDailyForNotifications();
    NotifType checkAchievementForNotificaitons();
    static NotifType GetGreaterNotifType(NotifType a, NotifType b);
    objrt::Coro ConstantUpdate();
    objrt::Coro FetchDataAndShowAchievements(ACHIEVEMENT_LIST_TYPE listType);

private:
    // Before a layer opens: every popup closed, the menu drop closed, the status
    // layer hidden.
    void CloseForLayer(const objrt::Ref<PopupService>& popups);
    // The menu drop and the side-menu popup closed, then the achievements of
    // `listType` shown once fetched.
    void ShowAchievements(ACHIEVEMENT_LIST_TYPE listType);
};

class UIMenuDrop : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIMenuDrop, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        float animSpeed;
        objrt::Ref<UlviAction> OnOpenMenuEvent;
        objrt::Ref<UlviAction> OnCloseMenuEvent;
        static void Init(Statics& s) { s.animSpeed = 0.15f; }
    };
    static Statics& S() { return objrt::StaticsOf<UIMenuDrop>(); }

    objrt::Ref<VantaEngine::GameObject> m_dropList;
    objrt::Ref<UISprite> m_imgBackground;
    objrt::Ref<UISprite> m_btnDropArrow;
    objrt::Bool m_bMenuOpen;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<UIWidget>>> m_widgetList;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>> m_buttonList;

    void ctor();
    // Gathers the list's widgets and buttons and starts closed.
    void Awake();
    void OnMenuClicked();
    void OpenMenuDrop();
    void CloseMenuDrop();
    void AnimateColor(objrt::Ref<UIWidget> widget);
    void AnimatePosition(objrt::Ref<VantaEngine::GameObject> go, bool useGivenStart, float startY);
    void AnimateScale(objrt::Ref<UIWidget> widget, bool alsoMove);
    // The unroll has finished: the list's colliders take touches again.
    void OnOpenMenuDone(objrt::Ref<UITweener> tween);
    void SetColliders(bool enabled);
};

class UINavigationLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UINavigationLayer, VantaEngine::RiziBehaviour)

public:
    // The unit button's caption in the chosen language ("UNIT_TEXT").
    void Start();
    void OnUnitButtonPressed(objrt::Ref<VantaEngine::GameObject> button);
};

class UIStatusBar_Unit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIStatusBar_Unit, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITexture> m_imgUnit;
    objrt::Ref<UISlider> m_sliderHP;
    objrt::Ref<UISlider> m_sliderMP;

    void SetUnitIcon(uint32_t unitId);
    void SetHP(float value);
    void SetMP(float value);
};

class UITournament : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UITournament, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_panelTournament;
    objrt::Ref<VantaEngine::GameObject> m_panelReward;
    objrt::Ref<VantaEngine::GameObject> m_panelLeaderboard;
    objrt::Ref<UISprite> m_imgTournamentButton;
    objrt::Ref<UISprite> m_imgRewardButton;
    objrt::Ref<UISprite> m_imgLeaderboardButton;

    void Awake() {}
    void Init() {}
    void OnTournamentButtonClicked();
    void OnRewardButtonClicked();
    void OnLeaderboardButtonClicked();

private:
    void Select(int index);
};
}
