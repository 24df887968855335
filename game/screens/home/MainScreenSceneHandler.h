#pragma once
// The home screen's handler on the "MainScreen" level: the hub from which the
// player reaches every feature. It opens the navigation, status and background
// layers, shows the profile, the squad and the chapter's quest map, greys the doors
// the player's level has not opened, turns node taps into the dungeon confirmation,
// reopens a dungeon after a battle, asks before quitting on the back key, and keeps
// the inbox, achievement, news, daily-login, early-offer and peddler notices.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class HttpResponse;
}

namespace game
{
class AchievementManager;
class InboxObject;
class MainScreenUnitListHandler;
class PlayerSquadData;
class Squad;
class UILabel;
class UISlider;
class UISprite;
class UITexture;

class MainScreenSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MainScreenSceneHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    static constexpr float FADE_TIME = 0.7f;

    struct Statics
    {
        // The inbox was fetched in this run.
        objrt::Bool gotInboxData;
        // Made on first use: the quit confirmation and the empty-news OK.
        objrt::Ref<UlviAction> s_quitAction;
        objrt::Ref<UlviAction> s_closeNewsAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MainScreenSceneHandler>(); }

    GameObjectRef m_uiRoot;
    GameObjectRef m_menuBtn;
    GameObjectRef m_rankBtn;
    GameObjectRef m_inboxBtn;
    GameObjectRef m_claimCountObj;
    GameObjectRef m_inboxCountObj;
    objrt::Ref<UILabel> m_claimCountLabel;
    objrt::Ref<UILabel> m_inboxCountLabel;
    GameObjectRef m_shoppeddlerBtn;
    objrt::Ref<UILabel> m_timeleftLabel;
    GameObjectRef m_dailyloginBtn;
    GameObjectRef m_earlyBirdBtn;
    objrt::Ref<UILabel> m_earlyBirdTimeLeft;
    objrt::Ref<UILabel> m_newsLabel;
    objrt::Ref<UILabel> m_newsCountLabel;
    GameObjectRef m_newsCountObject;
    objrt::Ref<UITexture> m_imgPlayerIcon;
    objrt::Ref<UILabel> m_labelPlayerName;
    objrt::Ref<UILabel> m_labelPlayerLevel;
    objrt::Ref<UILabel> m_labelPlayerVIP;
    objrt::Ref<UISlider> m_expSlider;
    objrt::Ref<MainScreenUnitListHandler> m_unitListHandler;
    objrt::Ref<PlayerSquadData> m_squadData;
    float m_minAnimationTime;
    float m_maxAnimationTime;
    GameObjectRef m_worldButton;
    GameObjectRef m_portalButton;
    GameObjectRef m_vortexButton;
    GameObjectRef m_arenaButton;
    GameObjectRef m_shopButton;
    objrt::Ref<UISprite> m_imgMerchantButton;
    objrt::Ref<UISprite> m_imgArenaButton;
    objrt::Ref<UISprite> m_imgVortexButton;
    objrt::Ref<UILabel> m_earlyBirdLabel;
    GameObjectRef m_curMap;
    objrt::Bool m_notInMainScreen;
    // The news badge's count as last set (the badge shows when it is above 0).
    int32_t m_newsCounter;
    // The delegates OnEnable added, removed again by OnDisable.
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;
    objrt::Ref<System::Action<>> m_backKeyAction;

    void ctor();

    GameObjectRef get_GetSummonButton() { return m_portalButton; }
    GameObjectRef get_GetArenaButton() { return m_arenaButton; }
    GameObjectRef get_GetVortexButton() { return m_vortexButton; }
    GameObjectRef get_getMenuButton() { return m_menuBtn; }
    GameObjectRef get_getRankButton() { return m_rankBtn; }
    GameObjectRef get_getInboxButton() { return m_inboxBtn; }
    GameObjectRef get_getEarlyBirdButton() { return m_earlyBirdBtn; }

    // Lifecycle.
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void init();
    void initLocalizedText();
    void InitPlayerProfile();
    void UpdateUnitImage();

    // The map of a chapter, cross-faded from the one shown.
    objrt::Coro LoadMap(int32_t chapter);
    objrt::Coro PlayRandomUnitSpecialAnimation();
    void getFormation();
    static objrt::Ref<Squad> SortSquadLeaderFirst(objrt::Ref<Squad> squad);
    // The dungeon confirmation for a dungeon, with a fresh battle for it on the player.
    static void EnterBattle(uint32_t dungeonId);
    objrt::Coro FadePopup();

    // Doors and buttons.
    void OnQuestClicked();
    void OnSummonClicked();
    void OnArenaClicked();
    // The right column's Rank: the arena's rankings (overall and friends), fetched here.
    void OnRankClicked();
    void OnVortexClicked();
    void OnShopClicked();
    void OnProfileClicked();
    void OnMenuButtonClicked();

    // Event handlers.
    void OnBackButtonClick();
    void backButtonClicked(Args args);
    void onHomeButtonClicked(Args args);
    void onCampButtonClicked(Args args);
    void onNonCampButtonClick(Args args);
    void OnNodeClickEvent(Args args);
    void OnChangeLevelSelect(Args args);
    void OnAchievementOnGoingClick(Args args);
    void OnAvatarChanged(Args args);
    void UpdatePlayerName(Args args);
    void AutoOpenNode(Args args);
    void AutoOpenNextNode(Args args);
    void RefreshMainSceneUI(Args args);
    void OnSceneLoadFinished(Args args) { (void)args; }
    void OnPlayerLevelUp(Args args);
    void OnPlayerVipLevelMightChange(Args args);
    void CheckTutorialTrigger();

    // Notices and counters.
    void OnInboxClicked();
    void OnAchievementClicked();
    void OnNewsButtonCllicked();
    void OnDailyLoginClicked();
    void OnShopPeddlerClicked();
    void OnEarlyBirdClicked();
    void InitDailyLogin() { RefreshDailyLoginButton(); }
    void RefreshDailyLoginButton();
    void InitEarlyBird(bool showPopup);
    // Shows the early-bird offer once the home screen is the top screen (no popup over
    // it), so that it never opens over a screen the player opened before it.
    objrt::Coro ShowEarlyBirdWhenHomeIsTop();
    void OnInboxClaim(Args args);
    void OnInboxView(Args args);
    void OnAchievementClaim(Args args);
    void UpdateInboxCount();
    void UpdateInboxCountLabel();
    void UpdateNewsCount();
    void SetNewsCounterLabel(int32_t count);
    void UpdateAchievementClaimCount();
    void ValidateEarlyBirdButton();
    void UpdateEarlyBirdTimer();
    void UpdatShopPeddler();
    objrt::Coro FetchInboxDataAndUpdateInboxCount();
    objrt::Coro FetchDataAndShowInbox();
    objrt::Coro FetchDataAndShowAchievements();
    // The news badge; with showNews (the first entry of a run) also the news popup
    // when the list is not empty.
    objrt::Coro FetchDataAndUpdateNewsCounter();
    objrt::Coro FetchDataAndShowNews();
    objrt::Coro FetchDataAndShowRankings();
    objrt::Coro OpenDailyLoginPopup();
    objrt::Coro SwitchToShopPeddler();

    // The early-offer countdown for that many seconds left ("[FFFF00]hh:mm:ss", hours
    // unwrapped, or "[FFFF00]mm:ss" under an hour) and the peddler's (hours wrap at a day).
    static objrt::Ref<System::String> EarlyBirdText(double left);
    // The connection popup's retries of the home's inbox and news counts.
    void RetryInboxCount(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void RetryNewsCount(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    static objrt::Ref<System::String> PeddlerText(double left);
    // The news items not in the player's read list, from a decoded answer.
    static int32_t CountNewNews(objrt::Ref<System::String> decoded);
    // Letters neither read nor with their reward claimed.
    static int32_t CountUnreadLetters(objrt::Ref<System::Collections::Generic::List<objrt::Ref<InboxObject>>> letters);
    // Completed, unclaimed achievements of the daily, repeatable and one-time lists.
    static uint32_t CountClaimable(objrt::Ref<AchievementManager> manager);
    // The achievement answer's records kept by the manager.
    static void KeepAchievementAnswer(objrt::Ref<System::String> json, objrt::Ref<AchievementManager> manager);

private:
    void ShowConnectionError();
    void ShowFeatureLock(int32_t feature);
    void SetDoorSprites(bool both);
};
}
