/*
 * Runs the home screen: the chapter map, the player's profile block, the feature doors, the badges
 * and the two offer timers. Awake starts loading the map, OnEnable connects the component to the
 * events of the other layers, Start calls init to fill the screen, and Update keeps the timers
 * going until OnDisable takes the same handlers off again. Node clicks, auto-open requests and
 * some achievement jumps meet in EnterBattle, which opens the confirm layer. Buttons that need
 * server data start a coroutine that blocks input, waits for the answer, unblocks and then shows
 * either the layer or an error popup. The m_notInMainScreen flag is shared by the button and event
 * handlers: while it is set the idle unit animations pause, and the next camp click runs init
 * again.
 */
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/online/IAPService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/ui/ConnectionRetry.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/MorvaCommon.h"

#include "api/Resources.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/YieldInstructions.h"
#include "api/services/Application.h"
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/battle/data/Squad.h"
#include "game/content/BundlerLoader.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/DungeonRecords.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/online/GameServerService.h"
#include "game/online/InboxService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/HomeLookups.h"
#include "game/screens/home/MainScreenUnitListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/home/UIMapHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/FadePopup.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"
#include "game/ui/AnswerFailure.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using home::CurrentPlayer;

Ref<String> Text(const char* s)
{
    return String::NewUtf8(s);
}

// Finds a dungeon record in the "dungeon_stats" table. The result is null when there is no meta
// manager, and the callers here test it, because their ids come from event arguments and player
// data.
Ref<MDungeonData> Dungeon(int64_t id)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager ? manager->GetMetaObject(id, Text("dungeon_stats")).As<MDungeonData>() : nullptr;
}

// The Alive test lets callers pass an object that the scene does not have or that is already
// destroyed, including a null result from ChildOf.
void SetActive(const Ref<VE::GameObject>& o, bool on)
{
    if (Alive(o))
        o->SetActive(on);
}

void SetLabel(const Ref<UILabel>& label, Ref<String> text)
{
    if (Alive(label))
        label->set_text(text);
}

// Returns null for a dead parent as well as for a missing child, so the result can go straight
// into SetActive.
Ref<VE::GameObject> ChildOf(const Ref<VE::GameObject>& o, const char* name)
{
    if (!Alive(o))
        return nullptr;
    Ref<VE::Transform> child = o->get_transform()->Find(Text(name));
    return child ? child->get_gameObject() : nullptr;
}

// The event has to carry a boxed int32 at this index; neither the array nor its length is tested
// here.
int32_t IntArg(const MainScreenSceneHandler::Args& args, int32_t index)
{
    return objrt::Unbox<int32_t>((*args)[index]);
}

// Starts the tween and returns at once. LoadMap waits FADE_TIME itself where its next step depends
// on the fade being over.
void FadePanel(const Ref<VE::GameObject>& panel, float alpha)
{
    if (Alive(panel))
        if (Ref<TweenAlpha> tween = TweenAlpha::Begin(panel, MainScreenSceneHandler::FADE_TIME, alpha))
            tween->method = UITweener::Method::EaseOut;
}

// Sets the alpha in one step, without a tween. LoadMap uses it to hide a new map before its first
// fade.
void SetPanelAlpha(const Ref<VE::GameObject>& panel, float alpha)
{
    if (Alive(panel))
        if (Ref<UIPanel> p = panel->GetComponent<UIPanel>())
            p->set_alpha(alpha);
}
}

void MainScreenSceneHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Default bounds, in seconds, of the random pause between two special animations in
    // PlayRandomUnitSpecialAnimation.
    m_minAnimationTime = 5.0f;
    m_maxAnimationTime = 10.0f;
}

// ---- lifecycle

void MainScreenSceneHandler::Awake()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    // The load runs as a task on this component, so Awake returns before the map is there. Without
    // a player there is no selected chapter, and Awake has already returned.
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadMap(player->m_selectedChapter));
    // The badges start hidden. RefreshDailyLoginButton switches this one on again once login data
    // is present and GetDailyLoginCan is true.
    SetActive(ChildOf(m_dailyloginBtn, "DailyLoginCount"), false);
    SetActive(ChildOf(m_inboxBtn, "InboxCount"), false);
}

// Builds one delegate per slot, keeps them all in m_subscriptions and then adds each to its event.
// Keeping them matters because OnDisable removes these same objects by index, so a new event needs
// a free slot, a larger array and a matching line in both methods.
void MainScreenSceneHandler::OnEnable()
{
    using Self = MainScreenSceneHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    Ref<GamePlayer> player = CurrentPlayer();
    // Both wishes are read once, here. A level of -1 means that no particular node is waiting to
    // be opened.
    const bool autoOpenNode = player && player->get_LevelStatToOpen() != -1;
    const bool autoOpenNext = player && player->get_isAutoOpenDungeon();
    // Index order: the events below, each removed again by OnDisable.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(24);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::backButtonClicked);
    s[1] = make(&Self::onHomeButtonClicked);
    s[2] = make(&Self::OnAchievementClaim);
    s[3] = make(&Self::OnAchievementOnGoingClick);
    s[4] = make(&Self::OnSceneLoadFinished);
    s[5] = make(&Self::OnNodeClickEvent);
    s[6] = make(&Self::OnChangeLevelSelect);
    // Slots 7 and 8 stay null when nothing is to be opened automatically, so the add and remove
    // calls for them test the slot first.
    s[7] = autoOpenNode ? make(&Self::AutoOpenNode) : nullptr;
    s[8] = autoOpenNext ? make(&Self::AutoOpenNextNode) : nullptr;
    // Several slots hold the same handler in separate delegates, one per event, which keeps the
    // rule that an index stands for one connection made below.
    s[9] = make(&Self::RefreshMainSceneUI);
    s[10] = make(&Self::RefreshMainSceneUI);
    s[11] = make(&Self::RefreshMainSceneUI);
    s[12] = make(&Self::OnPlayerLevelUp);
    s[13] = make(&Self::onCampButtonClicked);
    s[14] = make(&Self::onNonCampButtonClick);
    s[15] = make(&Self::UpdatePlayerName);
    s[16] = make(&Self::RefreshMainSceneUI);
    s[17] = make(&Self::OnPlayerLevelUp);
    s[18] = make(&Self::RefreshMainSceneUI);
    s[19] = make(&Self::OnAvatarChanged);
    s[20] = make(&Self::OnInboxClaim);
    s[21] = make(&Self::OnInboxView);
    s[22] = make(&Self::RefreshMainSceneUI);
    s[23] = make(&Self::OnPlayerVipLevelMightChange);
    // The back key has its own delegate type, so it is kept in its own field and not in the array.
    m_backKeyAction = objrt::NewDelegate<System::Action<>>(Ref<Self>(this), &Self::OnBackButtonClick);
    PXUtilServiceManager::add_onAndroidBackClicked(m_backKeyAction);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::AddHandler(HeaderLayerHandler::S().onHomeButtonClicked, s[1]);
    objrt::AddHandler(AchievementLayerHandler::S().OnAchievementClaim, s[2]);
    objrt::AddHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick, s[3]);
    SceneService::add_OnPostSceneLoaded(s[4]);
    objrt::AddHandler(UIMapHandler::S().OnNodeClickEvent, s[5]);
    objrt::AddHandler(WorldLevelSelectionPopupHandler::S().OnChangeLevelSelect, s[6]);
    if (s[7])
        SceneService::add_OnPostSceneLoaded(s[7]);
    if (s[8])
        SceneService::add_OnPostSceneLoaded(s[8]);
    SceneService::add_OnPostSceneLoaded(s[9]);
    objrt::AddHandler(DailyLoginLayerHandler::S().OnDailyLoginCloseEvent, s[10]);
    objrt::AddHandler(AchievementLayerHandler::S().OnCloseAchievementPopupEvent, s[11]);
    MorvaCheatLayerHandler::add_OnplayerMaxLevelEvent(s[12]);
    objrt::AddHandler(NavigationLayerHandler::S().OnCampButtonClick, s[13]);
    objrt::AddHandler(NavigationLayerHandler::S().OnNonCampButtonClick, s[14]);
    objrt::AddHandler(EditPlayerNamePopupHandler::S().OnEditPlayerName, s[15]);
    objrt::AddHandler(CraftBuildingLayerHandler::S().OnBlackSmithLayerCloseEvent, s[16]);
    objrt::AddHandler(LevelupPopupHandler::S().OnLevelUpPopupComplete, s[17]);
    // The unit screen closed over the home screen: its interface back, and the
    // pending tutorial trigger checked as on a scene load.
    objrt::AddHandler(UIUnitSquad::S().OnUnitScreenCloseEvent, s[18]);
    // The avatar layer's choice shows on the profile block at once.
    objrt::AddHandler(PlayerAvatarEditItemHandler::S().OnPlayerAvatarChanged, s[19]);
    // The inbox badge follows a claim and a letter read; the inbox's close brings the
    // home's interface back; a gem purchase can raise the VIP level the profile shows.
    objrt::AddHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked, s[20]);
    objrt::AddHandler(InboxLayerHandler::S().OnInboxView, s[21]);
    objrt::AddHandler(InboxLayerHandler::S().OnInboxClose, s[22]);
    objrt::AddHandler(ShopLayerNewHandler::S().OnInAppPurchaseSuccess, s[23]);
    // A kept purchase credited while the home screen is shown: its VIP rank too.
    IAPService::add_OnPurchaseDone(s[23]);
}

// Mirrors OnEnable slot by slot. A handler left on one of these events would still be called after
// the home screen is disabled.
void MainScreenSceneHandler::OnDisable()
{
    if (m_backKeyAction)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_backKeyAction);
    // Clearing this field, and m_subscriptions at the end, makes a second call harmless: the back
    // key is not removed twice and the array test below returns.
    m_backKeyAction = nullptr;
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHomeButtonClicked, s[1]);
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementClaim, s[2]);
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick, s[3]);
    SceneService::remove_OnPostSceneLoaded(s[4]);
    objrt::RemoveHandler(UIMapHandler::S().OnNodeClickEvent, s[5]);
    objrt::RemoveHandler(WorldLevelSelectionPopupHandler::S().OnChangeLevelSelect, s[6]);
    // The slot is tested and not the player's wish, because AutoOpenNode has usually reset the
    // level to -1 by now while its delegate is still subscribed.
    if (s[7])
        SceneService::remove_OnPostSceneLoaded(s[7]);
    if (s[8])
        SceneService::remove_OnPostSceneLoaded(s[8]);
    SceneService::remove_OnPostSceneLoaded(s[9]);
    objrt::RemoveHandler(DailyLoginLayerHandler::S().OnDailyLoginCloseEvent, s[10]);
    objrt::RemoveHandler(AchievementLayerHandler::S().OnCloseAchievementPopupEvent, s[11]);
    MorvaCheatLayerHandler::remove_OnplayerMaxLevelEvent(s[12]);
    objrt::RemoveHandler(NavigationLayerHandler::S().OnCampButtonClick, s[13]);
    objrt::RemoveHandler(NavigationLayerHandler::S().OnNonCampButtonClick, s[14]);
    objrt::RemoveHandler(EditPlayerNamePopupHandler::S().OnEditPlayerName, s[15]);
    objrt::RemoveHandler(CraftBuildingLayerHandler::S().OnBlackSmithLayerCloseEvent, s[16]);
    objrt::RemoveHandler(LevelupPopupHandler::S().OnLevelUpPopupComplete, s[17]);
    objrt::RemoveHandler(UIUnitSquad::S().OnUnitScreenCloseEvent, s[18]);
    objrt::RemoveHandler(PlayerAvatarEditItemHandler::S().OnPlayerAvatarChanged, s[19]);
    objrt::RemoveHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked, s[20]);
    objrt::RemoveHandler(InboxLayerHandler::S().OnInboxView, s[21]);
    objrt::RemoveHandler(InboxLayerHandler::S().OnInboxClose, s[22]);
    // Slot 23 sits on two events, the shop's purchase and the purchase service's, so it has to
    // come off both.
    objrt::RemoveHandler(ShopLayerNewHandler::S().OnInAppPurchaseSuccess, s[23]);
    IAPService::remove_OnPurchaseDone(s[23]);
    m_subscriptions = nullptr;
    VantaExtensions::MorvaExtensions::ReleaseAttachedSqlText(get_gameObject());
}

// Does its work for two scene names only and returns for a null or different one, so neither init
// nor the animation loop starts there.
void MainScreenSceneHandler::Start()
{
    // Only the home screen the scene service entered (not a level loaded by hand): as
    // itself, or as the dungeon map, which has no level of its own and shows this one
    // (without this its bar, profile and buttons would stay unset and lead nowhere).
    Ref<String> scene = UlviBase::Service::Get<SceneService>()->get_CurrentScene();
    if (!scene || (objrt::ToUtf8(scene) != "MainScreen" && objrt::ToUtf8(scene) != "DungeonSelect"))
        return;
    init();
    VantaExtensions::CoroutineExtensions::StartTask(this, PlayRandomUnitSpecialAnimation());
}

// Both updates recompute the time left on each call and hide their button once the offer is over,
// so no separate event is needed to end it.
void MainScreenSceneHandler::Update()
{
    UpdatShopPeddler();
    UpdateEarlyBirdTimer();
}

// Acts on the return to the game, when paused is false. After one successful inbox fetch the inbox
// badge is recounted from the letters already held, while the news are requested again on every
// return.
void MainScreenSceneHandler::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    UpdateInboxCount();
    StartCoroutine(FetchDataAndUpdateNewsCounter());
    RefreshDailyLoginButton();
}

// Fills the whole screen. It runs from Start and again from the home and camp buttons, so each
// step has to bear repetition.
void MainScreenSceneHandler::init()
{
    Ref<PopupService> popups = Popups();
    popups->ShowNavigationLayer(false);
    // The bar sits on the navigation's layer (camera depth 2), under every popup the
    // home stacks, so that no popup's top or close button is drawn below it.
    popups->ShowStatusLayer(true, true, true, MorvaLayer::Navigation);
    // The background layer is created only when there is none, since a repeated init would
    // otherwise ask for another.
    if (!popups->GetBackgroundLayerObj())
        popups->ShowBackgroundLayer();
    UlviBase::Service::Get<MorvaSoundService>()->playBGM(Text("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    initLocalizedText();
    InitPlayerProfile();
    UpdateInboxCount();
    UpdateAchievementClaimCount();
    // The news badge only: the news themselves open from their button, so that the
    // early-bird offer the tutorial check opens stands alone on the screen.
    StartCoroutine(FetchDataAndUpdateNewsCounter());
    // The offer's button starts hidden at each init. ValidateEarlyBirdButton shows it again when
    // the promotion is running and has time left.
    SetActive(m_earlyBirdBtn, false);
    // With false, only the locked doors are changed, to their grey sprites; the open ones keep the
    // sprite they have.
    SetDoorSprites(false);
}

// Picks the door sprites from the player's level. With both set to false only locked doors are
// touched; with true the open ones are written too, which is needed after a level-up to replace a
// grey sprite set earlier. For an unlock level of 10, a level 9 player gets "btn_arena_grey"; at
// level 10 the sprite becomes "btn_arena" if both is true and is left alone otherwise.
void MainScreenSceneHandler::SetDoorSprites(bool both)
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    const int32_t level = player->GetCurrentLevel();
    struct Door
    {
        Ref<UISprite> sprite;
        const char* name;
        int32_t unlock;
    };
    // The unlock levels come from the same calls that the click handlers test, so a door drawn
    // grey is one whose click opens the lock popup. Keep the two in step when a threshold changes.
    const Door doors[] = {
        {m_imgMerchantButton, "btn_shop", GameUtility::GetUnlockMerchantLevel()},
        {m_imgArenaButton, "btn_arena", GameUtility::GetUnlockArenaLevel()},
        {m_imgVortexButton, "btn_crypt", GameUtility::GetUnlockVortexEvolveLevel(static_cast<VortexType>(0))},
    };
    for (const Door& door : doors)
    {
        if (!Alive(door.sprite))
            continue;
        const bool locked = level < door.unlock;
        if (!locked && !both)
            continue;
        const std::string name = std::string(door.name) + (locked ? "_grey" : "");
        VantaExtensions::GeneralExtensions::SetSprite(door.sprite, String::NewUtf8(name), true, 0);
    }
}

// Besides the listed buttons, this finds the achievements' button as the parent of the claim
// counter. Its caption is accepted only if it is a direct child of that button and not the counter
// object itself, so that the badge's number isn't overwritten with the caption.
void MainScreenSceneHandler::initLocalizedText()
{
    const std::pair<Ref<VE::GameObject>, const char*> buttons[] = {
        {m_menuBtn, "MENU_TEXT"},         {m_rankBtn, "ARENA_RANKINGREWARD_RANK_TEXT"},
        {m_inboxBtn, "INBOX_TEXT"},       {m_worldButton, "WORLD_TEXT"},
        {m_portalButton, "PORTAL_TEXT"},  {m_arenaButton, "ARENA_TEXT"},
        {m_vortexButton, "CRYPT_TEXT"},   {m_dailyloginBtn, "CALENDAR_TEXT"},
        {m_shopButton, "SHOP_TEXT"},
    };
    // Every label under each button gets the button's caption; the inbox and claim counters,
    // which run after this, then write their badge counts or hide the badges.
    for (const auto& [button, key] : buttons)
        if (Alive(button))
        {
            auto labels = button->GetComponentsInChildren<UILabel>(false);
            for (int32_t i = 0; labels && i < labels->Length(); ++i)
                if (Ref<UILabel> caption = (*labels)[i]; Alive(caption))
                    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(caption, Text(key), false, nullptr);
        }
    // The achievements' button is the one that carries the claim count.
    if (Alive(m_claimCountObj))
        if (Ref<VE::Transform> button = m_claimCountObj->get_transform()->get_parent())
            if (Ref<UILabel> caption = button->get_gameObject()->GetComponentInChildren<UILabel>(); Alive(caption))
                if (caption->get_gameObject().Raw() != m_claimCountObj.Raw() &&
                    caption->get_transform()->get_parent().Raw() == button.Raw())
                    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(caption, Text("ACHIEVEMENT_TEXT"), false,
                                                                          nullptr);
    if (Alive(m_newsLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_newsLabel, Text("NEWS_TITLE_TEXT"), false, nullptr);
    if (Alive(m_earlyBirdLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_earlyBirdLabel, Text("EARLYBIRD_TEXT"), false, nullptr);
}

// Rewrites the whole profile block from the current player. It is called by init and again after a
// level-up or a purchase, so it must not depend on what the labels showed before.
void MainScreenSceneHandler::InitPlayerProfile()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    SetLabel(m_labelPlayerName, player->name);
    // "Lv {0}" with the chosen language's "Lv".
    {
        // The label's object is passed along only when the label is alive; the text itself falls
        // back to "Lv". At level 12 the fallback gives "Lv 12".
        Ref<String> lv = LocalizationService::GetLocalizedTextOr(
            LocalizationConstant::LV_TEXT, "Lv", Alive(m_labelPlayerLevel) ? m_labelPlayerLevel->get_gameObject() : nullptr);
        SetLabel(m_labelPlayerLevel, String::NewUtf8(objrt::ToUtf8(lv) + " " + std::to_string(player->GetCurrentLevel())));
    }
    // The rank's name in the chosen language where the texts name it, "VIP {0}" otherwise.
    {
        const std::string key = "VIP_RANK_" + std::to_string(player->vip_rank);
        Ref<String> rank = LocalizationService::GetLocalizedText(String::NewUtf8(key), nullptr);
        // A rank without a name of its own shows up as a null, an empty text or the key echoed
        // back. In each of these cases rank 3, for example, is shown as "VIP 3".
        const bool named = rank && !rank->View().empty() && objrt::ToUtf8(rank) != key;
        SetLabel(m_labelPlayerVIP, named ? rank : objrt::fmt::Format("VIP {0}", objrt::Box(player->vip_rank)));
    }
    UpdateUnitImage();
    // The slider shows the share of the current level: 50 points out of 200 give 0.25. A
    // requirement of 0 would divide by zero, so the slider then keeps its old value.
    const float next = player->GetNextLevelRequiredExpForThisLevel();
    if (Alive(m_expSlider) && next > 0.0f)
        m_expSlider->set_sliderValue(player->GetCurrentExpForThisLevel() / next);
}

// The avatar's icon loads as a task on this component, so the profile shows at once.
void MainScreenSceneHandler::UpdateUnitImage()
{
    Ref<GamePlayer> player = CurrentPlayer();
    // Without a player or a live icon nothing is loaded and the old picture stays.
    if (!player || !Alive(m_imgPlayerIcon))
        return;
    Ref<UlviBase::SeriesTasks> load = objrt::New<UlviBase::SeriesTasks>(Ref<VE::RiziBehaviour>(this));
    load->addTask(Ref<System::Collections::IEnumerator>(
        MorvaCommon::SetUnitIconTextureCoroutine(m_imgPlayerIcon, player->GetShownAvatarID())));
    load->Start();
}

// ---- map and squad

objrt::Coro MainScreenSceneHandler::LoadMap(int32_t chapter)
{
    // A chapter without normal nodes ends the load before anything has been changed, so the map on
    // screen stays as it is.
    Ref<UIMapHandler::DungeonList> nodeList = GameUtility::GetDungeonNodeList(chapter, DUNGEON_TYPE::Normal);
    if (!nodeList || nodeList->get_Count() == 0)
        co_return;
    // The first node stands for the whole chapter: both the bundle's path and the shipped map's
    // name are taken from it.
    Ref<MDungeonData> first = nodeList->get_Item(0);
    Ref<VE::Object> asset;
    // The chapter's map: its bundle when that holds a map, else the shipped prefab of
    // the same name.
    Ref<String> url = UlviBase::Service::Get<ResourceService>()->GetAssetPathForObject(first, Text("db"), Text("k"));
    if (url && url->Length() > 0)
    {
        Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
        // The coroutine is suspended here until the loader is done; get_asset is read only after
        // that.
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, loader->loadMainAssetFlow(url))->get_UntilDone();
        Ref<VE::GameObject> bundled = loader->get_asset().As<VE::GameObject>();
        // A bundle whose object has no UIMapHandler is not accepted as a map, and the shipped
        // prefab is tried instead.
        if (bundled && bundled->GetComponentInChildren<UIMapHandler>())
            asset = bundled;
    }
    if (!asset)
    {
        // Shipped maps are "Maps/<map name>", or "Maps/Chapter<n>" for a chapter whose
        // first node names no map.
        Ref<String> name = first->get_MapName();
        if (!name || name->Length() == 0)
            name = String::NewUtf8("Chapter" + std::to_string(chapter));
        asset = VE::Resources::Load(objrt::text::Concat(Text("Maps/"), name), objrt::TypeOf<VE::Object>());
    }
    // Neither source gave a map. Leaving here keeps the old one, because its fade has not started
    // yet.
    if (!asset)
        co_return;
    Ref<VE::GameObject> instance = VE::Object::Instantiate(asset).As<VE::GameObject>();
    if (!instance)
        co_return;
    if (Alive(m_uiRoot))
    {
        Ref<VE::Transform> t = instance->get_transform();
        // The local position is read before set_parent and written back after it, so the map keeps
        // its own offset under m_uiRoot whatever the change of parent does to it. The scale is set
        // to 1 for the same reason.
        const VE::Vector3 at = t->get_localPosition();
        t->set_parent(m_uiRoot->get_transform());
        t->set_localPosition(at);
        t->set_localScale(VE::Vector3{1, 1, 1});
    }
    Ref<UIMapHandler> nextMap = instance->GetComponentInChildren<UIMapHandler>();
    if (nextMap)
    {
        // The new map is made invisible before Init fills it, since the old one is still on screen
        // at this point.
        SetPanelAlpha(nextMap->GetMainPanel(), 0.0f);
        SetPanelAlpha(nextMap->GetDragPanel(), 0.0f);
        nextMap->Init(nodeList);
    }
    // Cross-fade from the old map. Its drag panel goes first; after FADE_TIME its main panel fades
    // out while both panels of the new map fade in, and a second FADE_TIME covers that. The whole
    // change takes twice FADE_TIME.
    if (Alive(m_curMap))
    {
        Ref<UIMapHandler> curMap = m_curMap->GetComponentInChildren<UIMapHandler>();
        if (curMap)
            FadePanel(curMap->GetDragPanel(), 0.0f);
        co_yield objrt::New<VE::WaitForSeconds>(FADE_TIME);
        if (curMap)
            FadePanel(curMap->GetMainPanel(), 0.0f);
        if (nextMap)
        {
            FadePanel(nextMap->GetMainPanel(), 1.0f);
            FadePanel(nextMap->GetDragPanel(), 1.0f);
        }
        co_yield objrt::New<VE::WaitForSeconds>(FADE_TIME);
        // Destroyed only after the second wait, because the panel being faded out belongs to this
        // object.
        VE::Object::Destroy(m_curMap);
    }
    // For the first map there was nothing to cross-fade with, so this is where it becomes visible.
    // After a cross-fade it only asks again for the alpha the panels were already given.
    if (nextMap)
    {
        FadePanel(nextMap->GetMainPanel(), 1.0f);
        FadePanel(nextMap->GetDragPanel(), 1.0f);
    }
    // Assigned last: until now m_curMap had to name the old map, which the fade and the Destroy
    // above work on. The next load will fade out this instance.
    m_curMap = instance;
    co_yield nullptr;
}

// Loops for as long as the component runs its coroutines. The wait stands first, so every pass
// gives up control, including those that end in continue; a pass without a yield would never let
// the frame finish.
objrt::Coro MainScreenSceneHandler::PlayRandomUnitSpecialAnimation()
{
    for (;;)
    {
        co_yield objrt::New<VE::WaitForSeconds>(VE::Random::Range(m_minAnimationTime, m_maxAnimationTime));
        // While another screen covers the home, the turn is skipped and a fresh random wait
        // begins, so no animation is saved up for the return.
        if (!Alive(m_unitListHandler) || m_notInMainScreen)
            continue;
        // An empty squad has no index to draw, so the size is tested before the random pick.
        const int32_t size = m_unitListHandler->get_CurrentSquadSize();
        if (size <= 0)
            continue;
        const int32_t index = VE::Random::Range(0, size);
        VantaExtensions::CoroutineExtensions::StartTask(this, m_unitListHandler->PlaySpecialAnimation(index));
    }
}

// Passes the current formation's squad on to the squad data and to the units shown on the screen.
// Without a player or formations both keep what they have.
void MainScreenSceneHandler::getFormation()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player || !player->formations || player->formations->get_Count() == 0)
        return;
    Ref<PlayerSquadData::Squads> list = objrt::New<PlayerSquadData::Squads>();
    list->Add(MorvaUtility::GetSquadForFormation(player->curr_formation_id, false, false));
    // The list is handed over before the sort below, which replaces its only entry with the
    // reordered copy.
    if (Alive(m_squadData))
        m_squadData->UpdateSquadList(list);
    list->set_Item(0, SortSquadLeaderFirst(list->get_Item(0)));
    auto squads = objrt::Array<Ref<Squad>>::New(1);
    (*squads)[0] = list->get_Item(0);
    // A unit list found among the children is preferred; the assigned field is used only when
    // there is none.
    if (Ref<MainScreenUnitListHandler> units = GetComponentInChildren<MainScreenUnitListHandler>())
        units->createListWithData(squads);
    else if (Alive(m_unitListHandler))
        m_unitListHandler->createListWithData(squads);
    list->Clear();
}

// Builds a new squad with the leader in front, the empty slots removed and the others in their old
// order; the given squad isn't changed. Slots A, empty, L, B with leader L become L, A, B. If no
// unit has the leader's id the order stays as it was, and a null squad gives an empty one with
// leader 0 and ally position -1.
Ref<Squad> MainScreenSceneHandler::SortSquadLeaderFirst(Ref<Squad> squad)
{
    const int32_t slots = squad && squad->m_units ? squad->m_units->Length() : 0;
    int32_t count = 0, leader = -1;
    for (int32_t i = 0; i < slots; ++i)
        if (Ref<Unit> unit = (*squad->m_units)[i])
        {
            ++count;
            // Only the first match is taken as leader. A second unit with the same id is still
            // copied below, because that loop compares slot indexes and not ids.
            if (leader < 0 && static_cast<int64_t>(unit->get_ID()) == squad->m_leadeId)
                leader = i;
        }
    // Both arrays are sized to the units counted above. The put calls have to add up to exactly
    // this count: one for the leader, if found, and one for each other filled slot.
    auto units = Squad::Units::New(count);
    auto ids = Squad::Ids::New(count);
    int32_t at = 0;
    // Writes a unit and its id at the same index, which keeps the two arrays parallel.
    auto put = [&](const Ref<Unit>& unit) {
        (*units)[at] = unit;
        (*ids)[at] = static_cast<int32_t>(unit->get_ID());
        ++at;
    };
    if (leader >= 0)
        put((*squad->m_units)[leader]);
    for (int32_t i = 0; i < slots; ++i)
        if (Ref<Unit> unit = (*squad->m_units)[i]; unit && i != leader)
            put(unit);
    Ref<Squad> sorted = objrt::New<Squad>(nullptr, squad ? squad->m_leadeId : 0, squad ? squad->m_allyPosIdx : -1,
                                          nullptr);
    sorted->m_units = units;
    sorted->m_unitIDs = ids;
    return sorted;
}

// The common end of every route into a dungeon from this screen. It doesn't start the battle: it
// calls GetBattleForQuest on the player and opens the confirm layer for the dungeon. An id without
// a record is logged and otherwise ignored.
void MainScreenSceneHandler::EnterBattle(uint32_t dungeonId)
{
    Ref<MDungeonData> dungeon = Dungeon(dungeonId);
    if (!dungeon)
    {
        D::Warn(objrt::fmt::Format("[MainScreenSceneHandler] - No dungeon {0}", objrt::Box(dungeonId)), false);
        return;
    }
    if (Ref<GamePlayer> player = CurrentPlayer())
        player->GetBattleForQuest(dungeon->get_ID(), false);
    Popups()->ShowDungeonConfirmLayer(dungeon);
}

// Inside this class the bare name FadePopup means this method, so the popup's type has to be
// written as game::FadePopup.
objrt::Coro MainScreenSceneHandler::FadePopup()
{
    if (Ref<game::FadePopup> fade = Popups()->get_FadePopup())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeInCoroutine())->get_UntilDone();
}

// ---- doors

void MainScreenSceneHandler::ShowFeatureLock(int32_t feature)
{
    // The feature arrives as a plain int and is cast back to FEATURE_TYPE for the description; the
    // title does not depend on it.
    Ref<VE::GameObject> owner = get_gameObject();
    Popups()->ShowGeneralInfoPopup(LocalizationService::GetLocalizedFeatureLockTitle(owner),
                                   LocalizationService::GetLocalizedFeatureLockDescription(
                                       static_cast<FEATURE_TYPE>(feature), owner),
                                   String::Empty(), true, nullptr, false);
}

void MainScreenSceneHandler::OnQuestClicked()
{
    Popups()->ShowWorldLevelSelectionPopup(true);
}

void MainScreenSceneHandler::OnSummonClicked()
{
    UlviBase::Service::Get<SceneService>()->EnterGachaScreen(true);
}

void MainScreenSceneHandler::OnArenaClicked()
{
    // A level equal to the unlock level passes. The achievement list's jumps come through this
    // method too, so they meet the same lock as the button.
    Ref<GamePlayer> player = CurrentPlayer();
    if (player && player->GetCurrentLevel() < GameUtility::GetUnlockArenaLevel())
        return ShowFeatureLock(static_cast<int32_t>(FEATURE_TYPE::ARENA));
    UlviBase::Service::Get<SceneService>()->EnterPVPArenaScene(true);
}

void MainScreenSceneHandler::OnRankClicked()
{
    // The rankings use the arena's unlock level and its lock popup; they have no threshold of
    // their own.
    Ref<GamePlayer> player = CurrentPlayer();
    if (player && player->GetCurrentLevel() < GameUtility::GetUnlockArenaLevel())
        return ShowFeatureLock(static_cast<int32_t>(FEATURE_TYPE::ARENA));
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchDataAndShowRankings());
}

// Fetches the overall and the friends' ranking, stores both with the player and opens the ranking
// popup. It needs both lists: if either is missing, one error popup is shown and the player's data
// stays as it was.
objrt::Coro MainScreenSceneHandler::FetchDataAndShowRankings()
{
    Ref<PopupService> popups = Popups();
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    if (!popups || !server)
        co_return;
    // Input is blocked from here until both requests are over. There is no exit between this line
    // and the one that unblocks, and none should be added without unblocking first.
    SetActive(popups->get_Blocking(), true);
    // Both requests are created before the first wait, so the second isn't held back until the
    // first has been answered.
    Ref<UlviBase::HttpTask> overall = server->GetArenaOverallRanking(0, nullptr);
    Ref<UlviBase::HttpTask> friends = server->GetArenaFriendRanking(0, nullptr);
    if (overall)
        co_yield overall->get_UntilDone();
    if (friends)
        co_yield friends->get_UntilDone();
    SetActive(popups->get_Blocking(), false);
    Ref<UlviBase::HttpResponse> overallAnswer = overall ? overall->get_Response() : nullptr;
    Ref<UlviBase::HttpResponse> friendsAnswer = friends ? friends->get_Response() : nullptr;
    // Each answer read, its names cut; a failed request or an answer that does not read logs
    // what was refused.
    auto read = [](const Ref<UlviBase::HttpResponse>& answer, auto* list, const char* what) {
        using List = std::remove_pointer_t<decltype(list)>;
        // A refused answer is tested before the success check, so that the log tells it apart from
        // a request that failed with a status.
        if (answer && answer->refused)
        {
            VantaEngine::Debug::LogError(String::NewUtf8(std::string("The ") + what +
                                                         " answer came and is refused: it could not be read or was too large"));
            return Ref<List>(nullptr);
        }
        if (!answer || !answer->IsSuccess())
        {
            // No answer, or one without status data, is logged as UNKNOWN.
            const int32_t status = answer && answer->status_data ? static_cast<int32_t>(answer->status_data->status_no)
                                                                 : static_cast<int32_t>(UlviBase::StatusCode::UNKNOWN);
            VantaEngine::Debug::LogError(String::NewUtf8(std::string("The ") + what + " request failed: status " +
                                                         std::to_string(status)));
            return Ref<List>(nullptr);
        }
        Ref<List> read = UlviBase::Json::Read<List>(objrt::ToUtf8(answer->GetDecodedResponse()));
        if (!read)
            VantaEngine::Debug::LogError(String::NewUtf8(std::string("The ") + what + " answer is refused: " +
                                                         UlviBase::Json::LastReadFailure()));
        else
            read->BoundNames();
        return read;
    };
    // The null pointers carry only a type: the lambda deduces the list class from them and never
    // reads through them.
    Ref<ArenaOverallRankingList> overallList =
        read(overallAnswer, static_cast<ArenaOverallRankingList*>(nullptr), "overall arena ranking");
    Ref<ArenaFriendRankingList> friendsList =
        read(friendsAnswer, static_cast<ArenaFriendRankingList*>(nullptr), "friends' arena ranking");
    Ref<GamePlayer> player = CurrentPlayer();
    if (!overallList || !friendsList || !player)
    {
        // One failure is reported. If both lists are missing, the overall ranking's answer decides
        // which message appears.
        Ref<UlviBase::HttpResponse> failed = !overallList ? overallAnswer : friendsAnswer;
        // An answer that came and could not be read is refused; only one that never came (or
        // a refusal the server's status names) goes to the connection popup.
        const bool refused = failed && (failed->refused || failed->IsSuccess());
        // When HandleErrorMessage returns true the coroutine ends here, so the general popup below
        // does not follow.
        if (!refused && failed && PopupService::HandleErrorMessage(failed->status_data))
            co_return;
        popups->ShowGeneralInfoPopup(
            SqlText::LoadSqlText(Text(AnswerFailure::TitleKey(refused)), nullptr),
            SqlText::LoadSqlText(
                Text(AnswerFailure::DescriptionKey(refused)),
                nullptr),
            String::Empty(), false, nullptr, false);
        co_return;
    }
    // ShowPVPRanking takes no arguments, so the lists have to be stored with the player before it
    // is called.
    player->SetPVPData(Text(GameConstant::KEY_ARENA_OVERALL_LIST), overallList);
    player->SetPVPData(Text(GameConstant::KEY_ARENA_FRIEND_LIST), friendsList);
    // The league rewards come with the arena's own answer, when the arena was open this run.
    player->ClearPVPData(Text(GameConstant::KEY_ARENA_RANKING_REWARD_LIST));
    // The old reward list has just been cleared, so when there is no main arena data, or it has no
    // league list, no earlier rewards remain beside the new rankings.
    if (Ref<PVPData> main = player->GetPVPData(Text(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>();
        main && main->league_detail_list)
        player->SetPVPData(Text(GameConstant::KEY_ARENA_RANKING_REWARD_LIST), main->league_detail_list);
    popups->ShowPVPRanking();
}

void MainScreenSceneHandler::OnVortexClicked()
{
    Ref<GamePlayer> player = CurrentPlayer();
    // The same VortexType value is used for the door's sprite in SetDoorSprites, which keeps the
    // grey door and this lock in agreement.
    if (player && player->GetCurrentLevel() < GameUtility::GetUnlockVortexEvolveLevel(static_cast<VortexType>(0)))
        return ShowFeatureLock(static_cast<int32_t>(FEATURE_TYPE::VORTEX_EASY));
    UlviBase::Service::Get<SceneService>()->EnterVortexScene(true);
}

void MainScreenSceneHandler::OnShopClicked()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (player && player->GetCurrentLevel() < GameUtility::GetUnlockMerchantLevel())
        return ShowFeatureLock(static_cast<int32_t>(FEATURE_TYPE::MERCHANT));
    Popups()->ShowNormalShop();
}

void MainScreenSceneHandler::OnProfileClicked()
{
    Popups()->ShowPlayerProfileLayer();
}

void MainScreenSceneHandler::OnMenuButtonClicked()
{
    Popups()->ShowSettingsMenuPopup();
    // Pauses the special animations and makes the next camp click run init again.
    m_notInMainScreen = true;
}

// ---- events

void MainScreenSceneHandler::OnBackButtonClick()
{
    // The back key leads to the quit question only when no popup is open; otherwise this handler
    // leaves the key alone.
    Ref<PopupService> popups = Popups();
    if (popups->HasPopup())
        return;
    // Created on first use and kept in the statics, so all instances share it. The lambda captures
    // nothing and therefore doesn't depend on the component that made it.
    if (!S().s_quitAction)
        S().s_quitAction = objrt::NewDelegate<UlviAction>([](Args) { VE::Application::Quit(); });
    Ref<VE::GameObject> owner = get_gameObject();
    popups->ShowGeneralConfirmPopup(SqlText::LoadSqlText(Text("MAIN_QUIT_TITLE"), owner),
                                    SqlText::LoadSqlText(Text("MAIN_QUIT_MESSAGE"), owner), String::Empty(),
                                    String::Empty(), S().s_quitAction, nullptr, true, false);
}

// Leads home only while the current layer is 11 or lower. The arguments are passed on, though
// onHomeButtonClicked doesn't read them.
void MainScreenSceneHandler::backButtonClicked(Args args)
{
    if (Popups()->get_currentLayer() > 11)
        return;
    onHomeButtonClicked(args);
}

// Brings the home screen back from any layer. The root is activated before init works on the
// objects of the screen, and the navigation object is switched on after init, which itself calls
// ShowNavigationLayer(false).
void MainScreenSceneHandler::onHomeButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    SetActive(m_uiRoot, true);
    init();
    SetActive(popups->GetNavigationLayerObj(), true);
    SetActive(popups->GetShowStatusLayerObj(), true);
    popups->CloseAllPopups();
    m_notInMainScreen = false;
}

// Unlike the home button, this leaves open popups alone and runs init only if the player had left
// the main screen. A camp click while already at home thus doesn't restart the music or ask the
// server for news again.
void MainScreenSceneHandler::onCampButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    SetActive(m_uiRoot, true);
    if (m_notInMainScreen)
    {
        init();
        m_notInMainScreen = false;
    }
    SetActive(popups->GetNavigationLayerObj(), true);
    SetActive(popups->GetShowStatusLayerObj(), true);
}

// Only marks the home screen as left; the refresh happens in onCampButtonClicked when the player
// returns.
void MainScreenSceneHandler::onNonCampButtonClick(Args)
{
    m_notInMainScreen = true;
}

// The node's id has to be a boxed uint32 in the first argument. A click without arguments is
// ignored.
void MainScreenSceneHandler::OnNodeClickEvent(Args args)
{
    if (args && args->Length() > 0)
        EnterBattle(objrt::Unbox<uint32_t>((*args)[0]));
}

// Also called directly for two achievement types, so their arguments need the chapter as an int32
// at index 0, just like the level selection's.
void MainScreenSceneHandler::OnChangeLevelSelect(Args args)
{
    const int32_t chapter = IntArg(args, 0);
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadMap(chapter));
    // LoadMap was given the chapter itself and doesn't wait for this. The stored value is what
    // Awake loads the next time the home screen is created.
    if (Ref<GamePlayer> player = CurrentPlayer())
        player->m_selectedChapter = chapter;
}

// Takes the player to where an achievement can be worked on. The second argument is the
// achievement's type and selects the case; the first is a target read only by some cases, as an
// int32 chapter or, in case 40, as a uint32 node. Types without a case do nothing.
void MainScreenSceneHandler::OnAchievementOnGoingClick(Args args)
{
    const int32_t type = IntArg(args, 1);
    Ref<GamePlayer> player = CurrentPlayer();
    // Stands at -1 without a player, which case 40 treats as locked and which makes the loop in
    // case 32 end before its first pass.
    const int32_t current = player ? player->m_curNormalNode : -1;
    auto levelLocked = [] {
        Popups()->ShowGeneralInfoPopup(Text("POPUP_LEVEL_LOCKED_TITLE"), Text("POPUP_LEVEL_LOCKED_TEXT"), Text("OK_TEXT"),
                                       true, nullptr, true);
    };
    switch (type)
    {
    case 1:
    case 4:
    case 37:
        return OnArenaClicked();
    case 6:
    case 26:
    case 27:
        return OnSummonClicked();
    case 17:
    case 43:
        return OnChangeLevelSelect(args);
    case 2:
    case 12:
        return EnterBattle(static_cast<uint32_t>(current));
    case 30:
    case 31:
        return OnVortexClicked();
    case 32:
        if (!GameUtility::IsChapterComplete(1))
            return levelLocked();
        // Searches downwards from the current normal node for the nearest one whose elite dungeon
        // is unlocked. With node 12 as current, and 12 and 11 still locked, an unlocked 10 opens
        // its elite dungeon. Ids without a record are skipped, and if nothing is found no popup
        // appears.
        for (int32_t node = current; node >= 1; --node)
        {
            Ref<MDungeonData> normal = Dungeon(node);
            if (!normal)
                continue;
            if (GameUtility::IsEliteDungeonUnlocked(normal))
            {
                if (Ref<MDungeonData> elite = GameUtility::GetEliteDungeonData(normal))
                    EnterBattle(elite->get_ID());
                // The search ends at the first unlocked node, even if it turns out to have no
                // elite record.
                return;
            }
        }
        return;
    case 40: {
        const int64_t target = objrt::Unbox<uint32_t>((*args)[0]);
        // With node 7 as current, target 9 shows the locked popup, target 7 opens the dungeon and
        // target 5 does nothing.
        if (current < 0 || target > current)
            return levelLocked();
        if (target == current)
            EnterBattle(static_cast<uint32_t>(target));
        return;
    }
    default:
        return;
    }
}

void MainScreenSceneHandler::OnAvatarChanged(Args)
{
    UpdateUnitImage();
}

void MainScreenSceneHandler::UpdatePlayerName(Args)
{
    if (Ref<GamePlayer> player = CurrentPlayer())
        SetLabel(m_labelPlayerName, player->name);
}

void MainScreenSceneHandler::AutoOpenNode(Args)
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    const int32_t level = player->get_LevelStatToOpen();
    // Reset before the dungeon opens. The handler stays subscribed until OnDisable, so a further
    // scene load would otherwise open the same node again.
    player->set_LevelStatToOpen(-1);
    if (level != -1)
        EnterBattle(static_cast<uint32_t>(level));
}

void MainScreenSceneHandler::AutoOpenNextNode(Args)
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    const int32_t next = player->get_nextAutoOpenDungeon();
    // A value of -1 means that no particular dungeon was asked for, and the player's current
    // normal node is opened.
    if (next == -1)
        EnterBattle(static_cast<uint32_t>(player->m_curNormalNode));
    else
    {
        Ref<MDungeonData> dungeon = Dungeon(next);
        // Only an elite dungeon that is still locked is held back. The popup takes its place, and
        // the stored id is not reset on this path.
        if (dungeon && dungeon->get_DungeonType() == DUNGEON_TYPE::Elite && !GameUtility::IsEliteDungeonUnlocked(dungeon))
            Popups()->ShowGeneralInfoPopup(Text("ELITE_DUNGEON_LOCKED_TITLE"), Text("ELITE_DUNGEON_NOT_UNLOCK_TEXT"),
                                           Text("OK_TEXT"), true, nullptr, true);
        else
        {
            EnterBattle(static_cast<uint32_t>(next));
            player->set_nextAutoOpenDungeon(-1);
        }
    }
    // Cleared whichever branch ran, so the next OnEnable leaves slot 8 empty unless the wish has
    // been set again.
    player->set_isAutoOpenDungeon(false);
}

// The shared answer to a finished scene load and to the closing of the layers that cover the home.
// It brings the status bar and side menu back and then looks for a tutorial step that is now due.
void MainScreenSceneHandler::RefreshMainSceneUI(Args)
{
    Ref<PopupService> popups = Popups();
    SetActive(popups->GetShowStatusLayerObj(), true);
    popups->ShowSideMenu(true);
    CheckTutorialTrigger();
}

void MainScreenSceneHandler::CheckTutorialTrigger()
{
    // The check may start a tutorial step, and its result decides further down whether the
    // early-bird popup may open.
    const bool started = TutorialService::CheckAllTrigger();
    if (TutorialService::isTutorialCompleted())
        RefreshDailyLoginButton();
    // Until trigger point 9 is completed the early-bird offer isn't looked at, so neither its
    // button nor its popup is brought up from here.
    if (!TutorialService::IsTriggerPointCompleted(9))
        return;
    if (started)
    {
        D::Warn(Text("[MainScreenSceneHandler] - Tutorial Trigger"), false);
        // With false the offer's popup stays away from the step that just started, while the
        // button can still appear if the promotion is already running.
        InitEarlyBird(false);
    }
    else
    {
        D::Warn(Text("[MainScreenSceneHandler] - Show earlybird popup"), false);
        InitEarlyBird(true);
    }
}

void MainScreenSceneHandler::OnPlayerLevelUp(Args)
{
    InitPlayerProfile();
    // True makes the doors that have just been unlocked lose the grey sprite that an earlier init
    // gave them.
    SetDoorSprites(true);
}

void MainScreenSceneHandler::OnPlayerVipLevelMightChange(Args)
{
    InitPlayerProfile();
}

// ---- notices and counters

void MainScreenSceneHandler::ShowConnectionError()
{
    Ref<VE::GameObject> owner = get_gameObject();
    Popups()->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), owner),
                                   SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), owner),
                                   String::Empty(), false, nullptr, false);
}

// Hides the badge first and lets the coroutine show it again once the count is known, so a failed
// request leaves no outdated number behind.
void MainScreenSceneHandler::UpdateInboxCount()
{
    SetActive(m_inboxCountObj, false);
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchInboxDataAndUpdateInboxCount());
}

objrt::Coro MainScreenSceneHandler::FetchInboxDataAndUpdateInboxCount()
{
    // The flag is static and so outlasts this component. Once a fetch has succeeded, the badge is
    // counted from the letters the inbox service holds; a fresh request is made when the player
    // opens the inbox.
    if (S().gotInboxData)
    {
        UpdateInboxCountLabel();
        co_return;
    }
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<InboxService>()->GetInboxData(nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task->get_Response();
    if (response && response->IsSuccess())
    {
        // Set on success only, so after a failure the next update asks the server again.
        S().gotInboxData = true;
        UpdateInboxCountLabel();
    }
    else if (ConnectionRetry::IsNoAnswer(response) && !TutorialService::isTutorialCompleted())
        // During the tutorial no screen of its own says the server is gone: the connection
        // popup's Retry asks again.
        ConnectionRetry::Offer("the inbox", objrt::NewDelegate<UlviAction>(Ref<MainScreenSceneHandler>(this),
                                                                           &MainScreenSceneHandler::RetryInboxCount));
    else if (response)
        PopupService::HandleErrorMessage(response->status_data);
}

void MainScreenSceneHandler::RetryInboxCount(Ref<objrt::Array<Ref<System::Object>>>)
{
    // Retry can be pressed after the home screen is gone; a coroutine must not be started on a
    // destroyed component.
    if (Alive(Ref<MainScreenSceneHandler>(this)))
        UpdateInboxCount();
}

void MainScreenSceneHandler::RetryNewsCount(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Alive(Ref<MainScreenSceneHandler>(this)))
        UpdateNewsCount();
}

void MainScreenSceneHandler::UpdateInboxCountLabel()
{
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    if (inbox->IsInboxEmpty())
    {
        SetActive(m_inboxCountObj, false);
        return;
    }
    const int32_t count = CountUnreadLetters(inbox->GetAllInboxObject());
    // An inbox that holds nothing but read or claimed letters counts as 0, and its badge is hidden
    // like that of an empty one.
    if (count >= 1)
    {
        SetLabel(m_inboxCountLabel, objrt::Box(count)->ToString());
        SetActive(m_inboxCountObj, true);
    }
    else
        SetActive(m_inboxCountObj, false);
}

void MainScreenSceneHandler::OnInboxClicked()
{
    // Offline, the click ends here with the top popup still open and m_notInMainScreen unchanged.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        return ShowConnectionError();
    Popups()->CloseTopestPopup(true);
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchDataAndShowInbox());
    m_notInMainScreen = true;
}

// Always asks the server, even when the badge already has its data. The outcomes are tried in
// order: the inbox or its "no mail" popup, a refused answer, the server's own error message and,
// last, the connection error.
objrt::Coro MainScreenSceneHandler::FetchDataAndShowInbox()
{
    Ref<PopupService> popups = Popups();
    SetActive(popups->get_Blocking(), true);
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    Ref<UlviBase::HttpTask> task = inbox->GetInboxData(nullptr);
    if (task)
        co_yield task->get_UntilDone();
    // Unblocked before the answer is looked at, so that none of the exits below can leave the
    // input blocked.
    SetActive(popups->get_Blocking(), false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        if (!inbox->IsInboxEmpty())
        {
            popups->ShowInboxLayer();
            inbox->UpdateServerInboxData();
        }
        else
        {
            Ref<VE::GameObject> owner = get_gameObject();
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_INBOX_TEXT"), owner),
                                         SqlText::LoadSqlText(Text("POPUP_INBOX_NOMAIL_MESSAGE"), owner),
                                         String::Empty(), false, nullptr, false);
        }
        co_return;
    }
    // An answer that came and was refused: the inbox service's own popup says so, alone.
    if (AnswerFailure::IsRefused(response))
        co_return;
    if (response && PopupService::HandleErrorMessage(response->status_data))
        co_return;
    ShowConnectionError();
}

void MainScreenSceneHandler::OnInboxClaim(Args)
{
    UpdateInboxCount();
}

void MainScreenSceneHandler::OnInboxView(Args)
{
    UpdateInboxCount();
}

void MainScreenSceneHandler::OnAchievementClaim(Args)
{
    UpdateAchievementClaimCount();
}

// A letter counts only if it is neither read nor claimed. Of three letters, one read, one claimed
// and one untouched, the result is 1; a null list gives 0.
int32_t MainScreenSceneHandler::CountUnreadLetters(Ref<InboxList> letters)
{
    int32_t count = 0;
    for (int32_t i = 0; letters && i < letters->get_Count(); ++i)
        if (Ref<InboxObject> letter = letters->get_Item(i); letter && !letter->IsRewardClaimed() && !letter->IsRead())
            ++count;
    return count;
}

// Adds up the completed but unclaimed achievements of the three categories named here. A null
// manager, a missing list or an empty entry adds nothing.
uint32_t MainScreenSceneHandler::CountClaimable(Ref<AchievementManager> manager)
{
    uint32_t count = 0;
    for (AchievementCategory category :
         {AchievementCategory::Daily, AchievementCategory::Repeatable, AchievementCategory::OneTime})
    {
        Ref<AchievementManager::List> list = manager ? manager->GetActiveAchievements(category) : nullptr;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            if (Ref<AchievementData> a = list->get_Item(i); a && a->IsCompleted() && !a->get_IsClaimed())
                ++count;
    }
    return count;
}

// An answer that is null or can't be read leaves the manager with the achievements it had.
void MainScreenSceneHandler::KeepAchievementAnswer(Ref<String> json, Ref<AchievementManager> manager)
{
    Ref<ServerAchievementData> data = json ? UlviBase::Json::Read<ServerAchievementData>(objrt::ToUtf8(json)) : nullptr;
    if (manager && data)
        manager->SetServerAchievements(data);
}

void MainScreenSceneHandler::UpdateAchievementClaimCount()
{
    // Counts what the manager holds at this moment; no request is made, so the badge is right at
    // once after a claim.
    const uint32_t count = CountClaimable(GameUtility::GetAchievementManager());
    if (count != 0)
    {
        SetActive(m_claimCountObj, true);
        SetLabel(m_claimCountLabel, objrt::Box(count)->ToString());
    }
    else
        SetActive(m_claimCountObj, false);
}

void MainScreenSceneHandler::OnAchievementClicked()
{
    // The top popup is closed before the network test, so offline it is gone by the time the
    // connection error appears.
    Popups()->CloseTopestPopup(true);
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        return ShowConnectionError();
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchDataAndShowAchievements());
    m_notInMainScreen = true;
}

objrt::Coro MainScreenSceneHandler::FetchDataAndShowAchievements()
{
    Ref<PopupService> popups = Popups();
    SetActive(popups->get_Blocking(), true);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetServerAchievementData(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    SetActive(popups->get_Blocking(), false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        Ref<String> json = response->GetDecodedResponse();
        VE::Debug::LogDetail(objrt::text::Concat(Text("Server response for Achievement is "), json));
        // The answer goes into the manager before the layer opens, because ShowAchievementLayer is
        // given only a list type and no data.
        KeepAchievementAnswer(json, GameUtility::GetAchievementManager());
        popups->ShowAchievementLayer(static_cast<ACHIEVEMENT_LIST_TYPE>(0));
        co_return;
    }
    if (response && PopupService::HandleErrorMessage(response->status_data))
        co_return;
    ShowConnectionError();
}

namespace
{
// Counts the items that report themselves as new. A null answer or a missing list counts as 0.
int32_t CountNew(const Ref<ServerNewsData>& news)
{
    int32_t count = 0;
    for (int32_t i = 0; news && news->news_list && i < news->news_list->get_Count(); ++i)
        if (Ref<NewsData> item = news->news_list->get_Item(i); item && item->IsNew())
            ++count;
    return count;
}
}

int32_t MainScreenSceneHandler::CountNewNews(Ref<String> decoded)
{
    // An answer that can't be read comes back as null and counts as 0, which hides the badge.
    return CountNew(ServerNewsData::Read(decoded));
}

void MainScreenSceneHandler::UpdateNewsCount()
{
    StartCoroutine(FetchDataAndUpdateNewsCounter());
}

// Updates only the badge and never opens the news. If the request fails the badge stays as it was.
objrt::Coro MainScreenSceneHandler::FetchDataAndUpdateNewsCounter()
{
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetServerNewsData(0, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task->get_Response();
    if (!response || !response->IsSuccess())
    {
        // Retry is offered only when no answer came at all and the tutorial isn't finished; every
        // other failure ends here without a popup.
        if (ConnectionRetry::IsNoAnswer(response) && !TutorialService::isTutorialCompleted())
            ConnectionRetry::Offer("the news", objrt::NewDelegate<UlviAction>(Ref<MainScreenSceneHandler>(this),
                                                                              &MainScreenSceneHandler::RetryNewsCount));
        co_return;
    }
    Ref<String> decoded = response->GetDecodedResponse();
    D::Log(String::NewUtf8("Server response for News is " + UlviBase::ServerText::ForLog(decoded)), false);
    SetNewsCounterLabel(CountNewNews(decoded));
}

// The badge tells only that there is something new, for any count above 0; the number itself is
// kept in m_newsCounter.
void MainScreenSceneHandler::SetNewsCounterLabel(int32_t count)
{
    m_newsCounter = count;
    SetActive(m_newsCountObject, count > 0);
}

void MainScreenSceneHandler::OnNewsButtonCllicked()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchDataAndShowNews());
}

// Opens the news and sets the badge from the same answer, so the two can't disagree. An answer
// that can't be read, an empty list and a failed request each have a popup of their own.
objrt::Coro MainScreenSceneHandler::FetchDataAndShowNews()
{
    Ref<PopupService> popups = Popups();
    SetActive(popups->get_Blocking(), true);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetServerNewsData(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    SetActive(popups->get_Blocking(), false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        Ref<String> decoded = response->GetDecodedResponse();
        D::Log(String::NewUtf8("Server response for News is " + UlviBase::ServerText::ForLog(decoded)), false);
        Ref<ServerNewsData> news = ServerNewsData::Read(decoded);
        // An answer that was refused (the reading logged why) is not an empty news list, nor
        // a lost connection: the popup says it was refused.
        if (!news)
        {
            Ref<VE::GameObject> owner = get_gameObject();
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("NEWS_TITLE_TEXT"), owner),
                                         SqlText::LoadSqlText(Text("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"), owner),
                                         String::Empty(), false, nullptr, false);
            co_return;
        }
        if (!news->news_list || news->news_list->get_Count() == 0)
        {
            SetNewsCounterLabel(0);
            // Made once and shared by all instances. It asks for the popup service when it is
            // pressed, so it holds on to nothing from this coroutine.
            if (!S().s_closeNewsAction)
                S().s_closeNewsAction =
                    objrt::NewDelegate<UlviAction>([](Args) { Popups()->CloseTopestAnimatedPopup(true, false); });
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_ERROR_TEXT"), nullptr),
                                         SqlText::LoadSqlText(Text("NEWS_NO_NEWS_TEXT"), nullptr),
                                         SqlText::LoadSqlText(Text("OK_TEXT"), nullptr), false, S().s_closeNewsAction,
                                         false);
            co_return;
        }
        SetNewsCounterLabel(CountNew(news));
        // The popup gets the server's time from the answer's status data, or 0 when the answer
        // carries none.
        popups->ShowNewsPopup(news->news_list, response->status_data ? response->status_data->time : 0.0);
        co_return;
    }
    if (response && PopupService::HandleErrorMessage(response->status_data))
        co_return;
    Ref<VE::GameObject> owner = get_gameObject();
    // Chooses the description by whether an answer came and was refused or none arrived; the title
    // is the same for both.
    const char* reason = AnswerFailure::DescriptionKey(AnswerFailure::IsRefused(response));
    popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("NEWS_TITLE_TEXT"), owner),
                                 SqlText::LoadSqlText(Text(reason), owner), String::Empty(), false, nullptr, false);
}

void MainScreenSceneHandler::RefreshDailyLoginButton()
{
    Ref<GamePlayer> player = CurrentPlayer();
    // Without login data the badge keeps its state, which is hidden after Awake.
    if (!player || !player->HasLoginData())
        return;
    SetActive(ChildOf(m_dailyloginBtn, "DailyLoginCount"), player->GetDailyLoginCan());
}

// Opens the popup at once if the login data has arrived and otherwise leaves the waiting to
// OpenDailyLoginPopup.
void MainScreenSceneHandler::OnDailyLoginClicked()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (player && player->HasLoginData())
        Popups()->ShowDailyLoginPopup();
    else
        VantaExtensions::CoroutineExtensions::StartTask(this, OpenDailyLoginPopup());
}

// Sends no request itself: it looks every 0.1 seconds whether the login data has arrived and gives
// up with a connection error after about five seconds. The first look comes before any wait, and
// both ways out of the loop unblock the input.
objrt::Coro MainScreenSceneHandler::OpenDailyLoginPopup()
{
    Ref<PopupService> popups = Popups();
    SetActive(popups->get_Blocking(), true);
    float waited = 0.0f;
    for (;;)
    {
        Ref<GamePlayer> player = CurrentPlayer();
        if (player && player->HasLoginData())
        {
            SetActive(popups->get_Blocking(), false);
            RefreshDailyLoginButton();
            popups->ShowDailyLoginPopup();
            co_return;
        }
        // Adds up the waits asked for, not the time that really passed, so with slow frames the
        // limit is reached somewhat later.
        waited += 0.1f;
        if (waited > 5.0f)
            break;
        co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    }
    SetActive(popups->get_Blocking(), false);
    ShowConnectionError();
}

// Status 0 leads to the offer's popup, if the caller allows it, and status 1 to the button with
// its countdown. Other values, such as the 2 that marks the end of the offer, need nothing here.
void MainScreenSceneHandler::InitEarlyBird(bool showPopup)
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    const int32_t status = player->GetEarlyBirdPromoStatus();
    D::Warn(String::NewUtf8("[MainScreenSceneHandler] - Early bird promo status : " + std::to_string(status)), false);
    if (status == 1)
        ValidateEarlyBirdButton();
    else if (status == 0 && showPopup)
        VantaExtensions::CoroutineExtensions::StartTask(this, ShowEarlyBirdWhenHomeIsTop());
}

// Holds the offer back until no popup is open, testing again each time the coroutine resumes, so
// it doesn't cover another popup.
objrt::Coro MainScreenSceneHandler::ShowEarlyBirdWhenHomeIsTop()
{
    for (;;)
    {
        Ref<PopupService> popups = Popups();
        if (!popups)
            co_return;
        if (!popups->HasPopup())
            break;
        co_yield nullptr;
    }
    // The offer may have been taken or have ended meanwhile.
    Ref<GamePlayer> player = CurrentPlayer();
    if (player && player->GetEarlyBirdPromoStatus() == 0)
        Popups()->ShowEarlyBirdPopup();
}

void MainScreenSceneHandler::ValidateEarlyBirdButton()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    // GetEarlyBirdDuration is used as an end time, not as a length. With an end at 1000 and a
    // server time of 940, 60 seconds are left and the button appears; at 1000 nothing is left and
    // the status becomes 2.
    const int64_t left = static_cast<int64_t>(player->GetEarlyBirdDuration()) - GameUtility::GetCurrentServerTime();
    if (left <= 0)
        player->SetEarlyBirdPromoStatus(2);
    else
        SetActive(m_earlyBirdBtn, true);
}

void MainScreenSceneHandler::OnEarlyBirdClicked()
{
    Popups()->ShowEarlyBirdPopup();
}

// Formats the seconds left, with the hours only from one hour up. 3725 seconds give 1, 62 % 60 = 2
// and 5, shown as 01:02:05; 125 seconds give 02:05. The hours are not wrapped, so 90000 seconds
// show as 25:00:00. The bracketed prefix is the label's colour code.
Ref<String> MainScreenSceneHandler::EarlyBirdText(double left)
{
    const int32_t hours = static_cast<int32_t>(left / 3600.0);
    const int32_t minutes = static_cast<int32_t>(left / 60.0) % 60;
    const int32_t seconds = static_cast<int32_t>(std::fmod(left, 60.0));
    if (hours >= 1)
        return objrt::fmt::Format("[FFFF00]{0:00}:{1:00}:{2:00}", objrt::Box(hours), objrt::Box(minutes),
                                  objrt::Box(seconds));
    return objrt::fmt::Format("[FFFF00]{0:00}:{1:00}", objrt::Box(minutes), objrt::Box(seconds));
}

// The same layout without a colour code, and with the hours kept between 0 and 23: 7384 seconds
// give 02:03:04 and 2700 give 45:00.
Ref<String> MainScreenSceneHandler::PeddlerText(double left)
{
    const int32_t hours = static_cast<int32_t>(left / 3600.0) % 24;
    const int32_t minutes = static_cast<int32_t>(left / 60.0) % 60;
    const int32_t seconds = static_cast<int32_t>(std::fmod(left, 60.0));
    if (hours >= 1)
        return objrt::fmt::Format("{0:00}:{1:00}:{2:00}", objrt::Box(hours), objrt::Box(minutes), objrt::Box(seconds));
    return objrt::fmt::Format("{0:00}:{1:00}", objrt::Box(minutes), objrt::Box(seconds));
}

void MainScreenSceneHandler::UpdateEarlyBirdTimer()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return;
    // Status 2 may have been set elsewhere, such as in ValidateEarlyBirdButton, so the button is
    // hidden from here on every update.
    if (player->GetEarlyBirdPromoStatus() == 2)
    {
        SetActive(m_earlyBirdBtn, false);
        return;
    }
    // The countdown runs only while the button is shown. A hidden button isn't switched on here;
    // that is left to ValidateEarlyBirdButton.
    if (!Alive(m_earlyBirdBtn) || !Alive(m_earlyBirdTimeLeft) || !m_earlyBirdBtn->get_activeSelf())
        return;
    const double left = static_cast<double>(player->GetEarlyBirdDuration()) -
                        static_cast<double>(GameUtility::GetCurrentServerTime());
    // The offer ends as soon as less than one second is left, so the label goes down to 00:01 and
    // never shows 00:00.
    if (left >= 1.0)
        m_earlyBirdTimeLeft->set_text(EarlyBirdText(left));
    else
    {
        player->SetEarlyBirdPromoStatus(2);
        m_earlyBirdBtn->SetActive(false);
    }
}

void MainScreenSceneHandler::UpdatShopPeddler()
{
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<ShopPeddlerData> peddler = player ? player->shop_peddler : nullptr;
    // No player, no peddler data and an inactive peddler all lead to a hidden button, so the time
    // left is asked for only while the peddler is active.
    if (!peddler || !peddler->IsPeddlerActive())
    {
        SetActive(m_shoppeddlerBtn, false);
        return;
    }
    SetActive(m_shoppeddlerBtn, true);
    SetLabel(m_timeleftLabel, PeddlerText(peddler->GetTimeRemaining()));
}

void MainScreenSceneHandler::OnShopPeddlerClicked()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, SwitchToShopPeddler());
}

objrt::Coro MainScreenSceneHandler::SwitchToShopPeddler()
{
    Ref<PopupService> popups = Popups();
    // The open popups are closed before the peddler's screen is shown; the other way round the
    // call would close that screen too.
    popups->CloseAllPopups();
    popups->ShowShopPeddlerUI();
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    // The fade popup is looked up after the pause and not before it; if there is none, the
    // coroutine simply ends.
    if (Ref<game::FadePopup> fade = popups->get_FadePopup())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeInCoroutine())->get_UntilDone();
}
}

using namespace objrt::attrs;

// Makes the class known to the object runtime by name. The compiler checks the member pointers but
// not the strings beside them, so when a member is renamed its string has to be considered
// separately.
OBJRT_REGISTER(game::MainScreenSceneHandler, "", "MainScreenSceneHandler")
{
    using T = game::MainScreenSceneHandler;
    c.Ctor(&T::ctor);
    c.Field("m_uiRoot", &T::m_uiRoot, Public);
    c.Field("m_menuBtn", &T::m_menuBtn, Public);
    c.Field("m_rankBtn", &T::m_rankBtn, Public);
    c.Field("m_inboxBtn", &T::m_inboxBtn, Public);
    c.Field("m_claimCountObj", &T::m_claimCountObj, Public);
    c.Field("m_inboxCountObj", &T::m_inboxCountObj, Public);
    c.Field("m_claimCountLabel", &T::m_claimCountLabel, Public);
    c.Field("m_inboxCountLabel", &T::m_inboxCountLabel, Public);
    c.Field("m_shoppeddlerBtn", &T::m_shoppeddlerBtn, Public);
    c.Field("m_timeleftLabel", &T::m_timeleftLabel, Public);
    c.Field("m_dailyloginBtn", &T::m_dailyloginBtn, Public);
    c.Field("m_earlyBirdBtn", &T::m_earlyBirdBtn, Public);
    c.Field("m_earlyBirdTimeLeft", &T::m_earlyBirdTimeLeft, Public);
    c.Field("m_newsLabel", &T::m_newsLabel, Public);
    c.Field("m_newsCountLabel", &T::m_newsCountLabel, Public);
    c.Field("m_newsCountObject", &T::m_newsCountObject, Public);
    c.Field("m_imgPlayerIcon", &T::m_imgPlayerIcon, Public);
    c.Field("m_labelPlayerName", &T::m_labelPlayerName, Public);
    c.Field("m_labelPlayerLevel", &T::m_labelPlayerLevel, Public);
    c.Field("m_labelPlayerVIP", &T::m_labelPlayerVIP, Public);
    c.Field("m_expSlider", &T::m_expSlider, Public);
    c.Field("m_unitListHandler", &T::m_unitListHandler, Public);
    // NotSerialized marks the fields that the code fills while running, here and in the group from
    // m_curMap to m_backKeyAction.
    c.Field("m_squadData", &T::m_squadData, Private | NotSerialized);
    c.Field("m_minAnimationTime", &T::m_minAnimationTime, Public);
    c.Field("m_maxAnimationTime", &T::m_maxAnimationTime, Public);
    c.Field("m_worldButton", &T::m_worldButton, Public);
    c.Field("m_portalButton", &T::m_portalButton, Public);
    c.Field("m_vortexButton", &T::m_vortexButton, Public);
    c.Field("m_arenaButton", &T::m_arenaButton, Public);
    c.Field("m_shopButton", &T::m_shopButton, Public);
    c.Field("m_imgMerchantButton", &T::m_imgMerchantButton, Public);
    c.Field("m_imgArenaButton", &T::m_imgArenaButton, Public);
    c.Field("m_imgVortexButton", &T::m_imgVortexButton, Public);
    c.Field("m_earlyBirdLabel", &T::m_earlyBirdLabel, Public);
    c.Field("m_curMap", &T::m_curMap, Private | NotSerialized);
    c.Field("m_notInMainScreen", &T::m_notInMainScreen, Private | NotSerialized);
    c.Field("m_newsCounter", &T::m_newsCounter, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Field("m_backKeyAction", &T::m_backKeyAction, Private | NotSerialized);
    // These live in the class's Statics and not in an instance, so their values carry over from
    // one home screen to the next.
    c.StaticField("gotInboxData", &T::Statics::gotInboxData, Private);
    c.StaticField("s_quitAction", &T::Statics::s_quitAction, Private);
    c.StaticField("s_closeNewsAction", &T::Statics::s_closeNewsAction, Private);
    // The properties are registered with a null setter, so through the runtime they can only be
    // read.
    c.Property("GetSummonButton", &T::get_GetSummonButton, nullptr, Public);
    c.Property("GetArenaButton", &T::get_GetArenaButton, nullptr, Public);
    c.Property("GetVortexButton", &T::get_GetVortexButton, nullptr, Public);
    c.Property("getMenuButton", &T::get_getMenuButton, nullptr, Public);
    c.Property("getRankButton", &T::get_getRankButton, nullptr, Public);
    c.Property("getInboxButton", &T::get_getInboxButton, nullptr, Public);
    c.Property("getEarlyBirdButton", &T::get_getEarlyBirdButton, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("init", &T::init, Private);
    c.Method("LoadMap", &T::LoadMap, Private);
    c.Method("PlayRandomUnitSpecialAnimation", &T::PlayRandomUnitSpecialAnimation, Private);
    c.Method("getFormation", &T::getFormation, Private);
    c.Method("SortSquadLeaderFirst", &T::SortSquadLeaderFirst, Private);
    c.Method("EnterBattle", &T::EnterBattle, Private);
    c.Method("FadePopup", &T::FadePopup, Private);
    c.Method("OnQuestClicked", &T::OnQuestClicked, Public);
    c.Method("OnSummonClicked", &T::OnSummonClicked, Public);
    c.Method("OnArenaClicked", &T::OnArenaClicked, Public);
    c.Method("OnRankClicked", &T::OnRankClicked, Public);
    c.Method("OnVortexClicked", &T::OnVortexClicked, Public);
    c.Method("OnShopClicked", &T::OnShopClicked, Public);
    c.Method("OnProfileClicked", &T::OnProfileClicked, Public);
    c.Method("OnMenuButtonClicked", &T::OnMenuButtonClicked, Public);
    c.Method("OnBackButtonClick", &T::OnBackButtonClick, Private);
    c.Method("backButtonClicked", &T::backButtonClicked, Private);
    c.Method("onHomeButtonClicked", &T::onHomeButtonClicked, Private);
    c.Method("onCampButtonClicked", &T::onCampButtonClicked, Private);
    c.Method("onNonCampButtonClick", &T::onNonCampButtonClick, Private);
    c.Method("OnNodeClickEvent", &T::OnNodeClickEvent, Private);
    c.Method("OnChangeLevelSelect", &T::OnChangeLevelSelect, Public);
    c.Method("OnAchievementOnGoingClick", &T::OnAchievementOnGoingClick, Private);
    c.Method("OnAvatarChanged", &T::OnAvatarChanged, Public);
    c.Method("UpdatePlayerName", &T::UpdatePlayerName, Private);
    c.Method("AutoOpenNode", &T::AutoOpenNode, Private);
    c.Method("AutoOpenNextNode", &T::AutoOpenNextNode, Private);
    c.Method("RefreshMainSceneUI", &T::RefreshMainSceneUI, Private);
    c.Method("OnSceneLoadFinished", &T::OnSceneLoadFinished, Private);
    c.Method("OnPlayerLevelUp", &T::OnPlayerLevelUp, Private);
    c.Method("OnPlayerVipLevelMightChange", &T::OnPlayerVipLevelMightChange, Private);
    c.Method("OnInboxClicked", &T::OnInboxClicked, Public);
    c.Method("OnAchievementClicked", &T::OnAchievementClicked, Private);
    c.Method("OnNewsButtonCllicked", &T::OnNewsButtonCllicked, Private);
    c.Method("OnDailyLoginClicked", &T::OnDailyLoginClicked, Public);
    c.Method("OnShopPeddlerClicked", &T::OnShopPeddlerClicked, Private);
    c.Method("OnEarlyBirdClicked", &T::OnEarlyBirdClicked, Private);
    c.Method("InitDailyLogin", &T::InitDailyLogin, Public);
    c.Method("RefreshDailyLoginButton", &T::RefreshDailyLoginButton, Public);
    c.Method("InitEarlyBird", &T::InitEarlyBird, Public);
    c.Method("OnInboxClaim", &T::OnInboxClaim, Private);
    c.Method("OnInboxView", &T::OnInboxView, Private);
    c.Method("OnAchievementClaim", &T::OnAchievementClaim, Private);
    c.Method("SetNewsCounterLabel", &T::SetNewsCounterLabel, Public);
}
