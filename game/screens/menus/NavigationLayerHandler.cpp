/*
 * Moves the player between the main screens by running fade coroutines on the bar and keeping the
 * button look in step with m_currentTab. A tap handler turns away the tab already in front, asks
 * the tutorial gate where there is one, then goes through SwitchTab, which starts the transition
 * and moves the selection at once. The way home differs: SwitchToHome changes the selection, the
 * tab and the camp event after its transition has ended. Events from the header, achievements, the
 * dial menu and friend requests arrive through delegates built in Awake, added in OnEnable and
 * removed in OnDisable. The hold that Start may put on the scene's loaded event must be given back
 * once, by SwitchToHome, OnDisable or OnDestroy, whichever comes first.
 */
#include "game/screens/menus/NavigationLayerHandler.h"

#include "api/Physics.h"
#include "api/YieldInstructions.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/HomeLookups.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/screens/village/VillageUIHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/FadePopup.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/ui/lists/DialMenuItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> NavText(const char* text)
{
    return String::NewUtf8(text);
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. The openings
// therefore look up the popup service again when they run, in the middle of the transition, and
// not at the tap.
Ref<NavigationLayerHandler::PopupDelegate> NavOpening(void (*open)())
{
    return objrt::NewDelegate<NavigationLayerHandler::PopupDelegate>(open);
}

// The popup service's layer counter with no popup open.
constexpr int32_t kNavNoPopupLayer = 10;
// These two numbers are cast to FEATURE_TYPE to choose the description in the lock popup. Whether
// the gate opens does not depend on them.
constexpr int32_t kNavVillageFeature = 6;
constexpr int32_t kNavSocialFeature = 8;
} // namespace

void NavigationLayerHandler::Awake()
{
    // The bar lives in the home scene: it is the popup service's navigation layer.
    if (Ref<PopupService> popups = Popups())
        popups->m_navigationLayerObj = get_gameObject();
    Ref<NavigationLayerHandler> self(this);
    using Self = NavigationLayerHandler;
    auto make = [&](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(self, handler); };
    // The index of each delegate is a fixed agreement with OnEnable and OnDisable. Another handler
    // needs a larger array here and a matching line in both of those methods.
    m_handlers = objrt::Array<Ref<UlviAction>>::New(5);
    (*m_handlers)[0] = make(&Self::onHeaderBackButtonClicked);
    (*m_handlers)[1] = make(&Self::onHeaderHomeButtonClicked);
    (*m_handlers)[2] = make(&Self::onOngoingAchievementScreen);
    (*m_handlers)[3] = make(&Self::OnShowVillageScreen);
    (*m_handlers)[4] = make(&Self::OnAcceptRejectFriendList);
}

void NavigationLayerHandler::OnEnable()
{
    // The delegates must exist before they can be added, so Awake is run from here if the array is
    // still missing.
    if (!m_handlers)
        Awake();
    auto& h = *m_handlers;
    // These events are statics of other classes and do not belong to this bar. Each delegate added
    // here needs its removal in OnDisable, otherwise the event would go on calling a bar that is
    // switched off.
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, h[0]);
    objrt::AddHandler(HeaderLayerHandler::S().onHomeButtonClicked, h[1]);
    objrt::AddHandler(AchievementListItem::S().onOngoingClicked, h[2]);
    objrt::AddHandler(DialMenuItem::S().OnShowVillageScreen, h[3]);
    objrt::AddHandler(SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest, h[4]);
}

void NavigationLayerHandler::OnDisable()
{
    // A bar switched off mid-transition never finishes it (the transition runs on the bar).
    ReleaseSceneLoad();
    // Without the array nothing was ever added, so there is nothing to remove. The scene hold
    // above is released in either case.
    if (!m_handlers)
        return;
    auto& h = *m_handlers;
    // Removes the same delegate objects that OnEnable added, taken from the same array positions.
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, h[0]);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHomeButtonClicked, h[1]);
    objrt::RemoveHandler(AchievementListItem::S().onOngoingClicked, h[2]);
    objrt::RemoveHandler(DialMenuItem::S().OnShowVillageScreen, h[3]);
    objrt::RemoveHandler(SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest, h[4]);
}

// Prepares captions and look, then acts on the tab the bar starts with. The captions and the reset
// of all buttons come before the switch, because selecting a button does not unselect the others.
void NavigationLayerHandler::Start()
{
    // The collider sits on the bar's own object and is switched on while a transition runs. It is
    // switched off here so that the bar starts with input open, whatever state the collider was
    // set up in.
    m_blockInput = GetComponent<VE::BoxCollider>();
    SetBlockInput(false);
    // Pairs each button with the key of its caption. A button may hold several labels, and each of
    // them gets the same text. The party button carries the settings caption.
    const std::pair<GameObjectRef, const char*> captions[] = {
        {m_campBtnObj, "HOME_TEXT"},     {m_unitBtnObj, "UNIT_TEXT"},     {m_resourceBtnObj, "TOWN_TEXT"},
        {m_shopBtnObj, "SHOP_TEXT"},     {m_summonBtnObj, "SUMMON_TEXT"}, {m_socialBtnObj, "SOCIAL_TEXT"},
        {m_partyBtnObj, "SETTINGS_TEXT"},
    };
    for (const auto& [button, key] : captions)
        if (Alive(button))
            for (Ref<UILabel> label : *button->GetComponentsInChildren<UILabel>())
                VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, NavText(key), false, nullptr);
    SetUnSelectButtonBackgroundColorAll();
    // Camp runs the whole home transition, which selects the camp button at its end. The other
    // tabs just draw their button selected and open no screen.
    switch (m_currentTab)
    {
    case Tab::Camp:
        // The flag keeps holds and releases paired: no second hold is taken while one is open.
        // Without a scene service there is no hold, and the home transition still runs.
        if (Ref<SceneService> scenes = UlviBase::Service::Find<SceneService>(); scenes && !m_holdsSceneLoad)
        {
            scenes->HoldPostSceneLoaded();
            m_holdsSceneLoad = true;
        }
        VantaExtensions::CoroutineExtensions::StartTask(this, SwitchToHome());
        break;
    case Tab::Party: SetSelectButtonBackgroundColor(m_partyBtnObj); break;
    case Tab::Unit: SetSelectButtonBackgroundColor(m_unitBtnObj); break;
    case Tab::Resource: SetSelectButtonBackgroundColor(m_resourceBtnObj); break;
    case Tab::Shop: SetSelectButtonBackgroundColor(m_shopBtnObj); break;
    case Tab::Summon: SetSelectButtonBackgroundColor(m_summonBtnObj); break;
    case Tab::Social: SetSelectButtonBackgroundColor(m_socialBtnObj); break;
    }
    InitSocialRequestCount();
}

// ---- look

void NavigationLayerHandler::SetUnSelectButtonBackgroundColorAll()
{
    // The list is walked twice, so all sprites are back to the normal look before any collider is
    // switched on. Missing buttons are skipped in both passes.
    const GameObjectRef buttons[] = {m_campBtnObj,   m_unitBtnObj,   m_resourceBtnObj, m_shopBtnObj,
                                     m_summonBtnObj, m_socialBtnObj, m_partyBtnObj};
    for (const GameObjectRef& button : buttons)
        if (Alive(button))
            if (Ref<UISlicedSprite> sprite = button->GetComponentInChildren<UISlicedSprite>(); Alive(sprite))
            {
                // The name is set first so that MakePixelPerfect works on the new sprite.
                sprite->set_spriteName(OBJRT_STR("btn_patterned"));
                sprite->MakePixelPerfect();
            }
    // Undoes what SetSelectButtonBackgroundColor did to the previously selected button, whose
    // collider was off.
    for (const GameObjectRef& button : buttons)
        if (Alive(button))
            if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); Alive(collider))
                collider->set_enabled(true);
}

// Marks one button and leaves the rest alone, so callers run SetUnSelectButtonBackgroundColorAll
// first; otherwise two buttons would look selected. The collider goes off with the new look, so
// the selected button takes no touches until the next reset.
void NavigationLayerHandler::SetSelectButtonBackgroundColor(GameObjectRef button)
{
    if (!Alive(button))
        return;
    if (Ref<UISlicedSprite> sprite = button->GetComponentInChildren<UISlicedSprite>(); Alive(sprite))
    {
        sprite->set_spriteName(OBJRT_STR("btn_patterned_active"));
        sprite->MakePixelPerfect();
    }
    if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(false);
}

void NavigationLayerHandler::Hightlight(Tab tab)
{
    // Tabs other than these three give null and return before the reset below, which is why the
    // bar keeps its look for them.
    GameObjectRef button = tab == Tab::Party ? m_partyBtnObj
                           : tab == Tab::Unit ? m_unitBtnObj
                           : tab == Tab::Summon ? m_summonBtnObj
                                                : GameObjectRef(nullptr);
    if (!button)
        return;
    SetUnSelectButtonBackgroundColorAll();
    SetSelectButtonBackgroundColor(button);
}

// Runs at Start and again after each accepted or rejected request, reading the list afresh each
// time. With 3 requests the badge shows "3"; with 0, or without a player, it stays hidden.
void NavigationLayerHandler::InitSocialRequestCount()
{
    // Hiding comes first, so the early return below leaves no old count on the screen.
    if (Alive(m_socialRequestObj))
        m_socialRequestObj->SetActive(false);
    // No player before a login (a level loaded on its own): no requests.
    Ref<GamePlayer> player = home::CurrentPlayer();
    // The social data is checked before the requests are asked for, and a player without it counts
    // as having none.
    Ref<SocialPlayerList> requests = player && player->socialData ? player->getFriendRequests() : nullptr;
    if (!requests || requests->get_Count() < 1)
        return;
    if (Alive(m_socialRequestObj))
        m_socialRequestObj->SetActive(true);
    if (Alive(m_socialRequestLabel))
        m_socialRequestLabel->set_text(String::NewUtf8(std::to_string(requests->get_Count())));
}

// ---- transitions

void NavigationLayerHandler::SetBlockInput(bool enabled)
{
    if (Alive(m_blockInput))
        m_blockInput->set_enabled(enabled);
}

// The common transition: block input, fade out, close all popups, open the new screen, wait, fade
// in, free input. A null open means home, which is what remains once the popups are closed. A
// missing popup service or fade skips its own steps and does not end the coroutine, so the input
// block is still lifted at the end.
Coro NavigationLayerHandler::SwitchLayer(Ref<PopupDelegate> open)
{
    SetBlockInput(true);
    Ref<PopupService> popups = Popups();
    Ref<FadePopup> fade = popups ? popups->get_FadePopup() : nullptr;
    if (Alive(fade))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeOutCoroutine())->get_UntilDone();
    // Closing has to come before the opening, or the new screen would be closed along with the old
    // ones. Both happen after the fade out, so the change is covered.
    if (popups)
        popups->CloseAllPopups();
    if (open)
        open->Invoke();
    // Gives the opened screen half a second before the fade in uncovers it. The wait also runs
    // when there is no fade.
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    if (Alive(fade))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeInCoroutine())->get_UntilDone();
    SetBlockInput(false);
}

// Wraps SwitchLayer with the shop's own opening and ends when that transition has ended.
Coro NavigationLayerHandler::SwitchToShop()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
        this, SwitchLayer(NavOpening([] { Popups()->ShowShopUIPopup(); })))
        ->get_UntilDone();
}

// Until the inner transition is done, m_currentTab still names the screen being left. If the
// coroutine is stopped before that, neither the selection nor the camp event follows.
Coro NavigationLayerHandler::SwitchToHome()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, SwitchLayer(nullptr))->get_UntilDone();
    SetUnSelectButtonBackgroundColorAll();
    SetSelectButtonBackgroundColor(m_campBtnObj);
    m_currentTab = Tab::Camp;
    // Listeners hear that the camp is in front before the scene's loaded event is let go.
    Raise(S().OnCampButtonClick);
    ReleaseSceneLoad();
}

// Can be called any number of times: without a hold it does nothing, so the calls in SwitchToHome,
// OnDisable and OnDestroy cannot release twice.
void NavigationLayerHandler::ReleaseSceneLoad()
{
    if (!m_holdsSceneLoad)
        return;
    // Cleared before the service is called, so a call that comes back here during the release
    // returns at the check above.
    m_holdsSceneLoad = false;
    if (Ref<SceneService> scenes = UlviBase::Service::Find<SceneService>())
        scenes->ReleasePostSceneLoaded();
}

void NavigationLayerHandler::OnDestroy()
{
    ReleaseSceneLoad();
}

// A null event is skipped. Listeners get an empty array and not null, so they can read its length.
void NavigationLayerHandler::Raise(const Ref<UlviAction>& event)
{
    if (event)
        VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

// ---- buttons

bool NavigationLayerHandler::PassesTutorialGate(int32_t feature)
{
    // A completed tutorial passes silently. Otherwise the lock popup is shown as part of the
    // check, so callers ask just when the player really wants to go there.
    if (TutorialService::isTutorialCompleted())
        return true;
    GameObjectRef owner = get_gameObject();
    Popups()->ShowGeneralInfoPopup(LocalizationService::GetLocalizedFeatureLockTitle(owner),
                                   LocalizationService::GetLocalizedTutorialLockDescription(
                                       static_cast<FEATURE_TYPE>(feature), owner),
                                   String::Empty(), false, nullptr, false);
    return false;
}

// Makes no checks itself; the callers have already dealt with the current tab and the gate. With
// shop set, open is not used, which is why OnShopClicked passes null for it.
void NavigationLayerHandler::SwitchTab(Tab tab, GameObjectRef button, Ref<PopupDelegate> open, bool shop)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, shop ? SwitchToShop() : SwitchLayer(open));
    SetUnSelectButtonBackgroundColorAll();
    SetSelectButtonBackgroundColor(button);
    // Set at once and not at the end of the fade, so a second request for the same tab during the
    // transition is turned away by its handler.
    m_currentTab = tab;
    Raise(S().OnNonCampButtonClick);
}

void NavigationLayerHandler::OnCampClicked()
{
    Ref<PopupService> popups = Popups();
    // The header goes even when the camp is already in front and the method returns just below.
    if (GameObjectRef header = popups->GetHeaderLayerObj(); Alive(header))
        VE::Object::Destroy(header);
    // With the camp in front and the layer counter at 10 nothing is open, so there is nothing to
    // do. At 11 or more a popup lies over the camp, and the home transition runs to close it. From
    // any other tab it runs whatever the counter says.
    if (m_currentTab == Tab::Camp && popups->get_currentLayer() < kNavNoPopupLayer + 1)
        return;
    VantaExtensions::CoroutineExtensions::StartTask(this, SwitchToHome());
}

void NavigationLayerHandler::OnUnitClicked()
{
    if (m_currentTab == Tab::Unit)
        return;
    // Unlike in OnCampClicked, the header is removed after the tab check, so asking for the units
    // while they are in front leaves it in place.
    if (GameObjectRef header = Popups()->GetHeaderLayerObj(); Alive(header))
        VE::Object::Destroy(header);
    SwitchTab(Tab::Unit, m_unitBtnObj, NavOpening([] { Popups()->ShowSquadMenu(); }));
}

void NavigationLayerHandler::OpenVillage(uint32_t buildingId)
{
    // The tab is tested first, so a player already in the village never sees the lock popup from
    // here.
    if (m_currentTab == Tab::Resource || !PassesTutorialGate(kNavVillageFeature))
        return;
    // Stored before the transition starts, because the village is opened in the middle of it. A
    // refused request returns above and leaves the earlier value.
    VillageUIHandler::S().m_AchievementBuildingId = buildingId;
    SwitchTab(Tab::Resource, m_resourceBtnObj, NavOpening([] { Popups()->ShowVillageScene(); }));
}

void NavigationLayerHandler::OnResourceClicked()
{
    // Zero replaces a building left by an achievement: after a jump to building 7, opening the
    // village with the button stores 0 again.
    OpenVillage(0);
}

void NavigationLayerHandler::OnGoResourceFromAchievement(uint32_t buildingId)
{
    OpenVillage(buildingId);
}

void NavigationLayerHandler::OnShopClicked()
{
    if (m_currentTab == Tab::Shop)
        return;
    SwitchTab(Tab::Shop, m_shopBtnObj, nullptr, true);
}

void NavigationLayerHandler::OnSummonClicked()
{
    if (m_currentTab == Tab::Summon)
        return;
    SwitchTab(Tab::Summon, m_summonBtnObj, NavOpening([] { Popups()->ShowGachaScreenScene(); }));
}

void NavigationLayerHandler::OnSocialClicked()
{
    if (m_currentTab == Tab::Social || !PassesTutorialGate(kNavSocialFeature))
        return;
    SwitchTab(Tab::Social, m_socialBtnObj, NavOpening([] { Popups()->ShowSocialFriendLayer(); }));
}

// The settings open as a popup over the present screen, without a fade. The selection and the
// current tab stay, yet listeners are told that the camp is no longer in front.
void NavigationLayerHandler::OnSettingsClicked()
{
    Popups()->ShowSettingsMenuPopup();
    Raise(S().OnNonCampButtonClick);
}

// ---- events

void NavigationLayerHandler::onHeaderHomeButtonClicked(Args)
{
    // Brings just the bar into line. No transition is started and no camp event is raised from
    // here.
    SetUnSelectButtonBackgroundColorAll();
    SetSelectButtonBackgroundColor(m_campBtnObj);
    m_currentTab = Tab::Camp;
}

void NavigationLayerHandler::onHeaderBackButtonClicked(Args)
{
    Ref<PopupService> popups = Popups();
    // A counter of 11 means one layer above the base of 10. At 12 another popup still lies on top,
    // so the tab and the header are kept.
    if (popups->get_currentLayer() == kNavNoPopupLayer + 1)
        if (GameObjectRef header = popups->GetHeaderLayerObj(); Alive(header))
        {
            SetUnSelectButtonBackgroundColorAll();
            SetSelectButtonBackgroundColor(m_campBtnObj);
            m_currentTab = Tab::Camp;
            VE::Object::Destroy(header);
        }
    // The shop is asked before the main menu, so its title wins if both are alive. With neither,
    // the header keeps its title.
    const char* title = Alive(popups->get_GetShopMainLayerObj())   ? "SHOP_TEXT"
                        : Alive(popups->get_GetMainMenuLayerObj()) ? "MENU_TEXT"
                                                                   : nullptr;
    if (title)
        popups->ChangeHeaderLayerTitle(SqlText::LoadSqlText(NavText(title), get_gameObject()));
}

void NavigationLayerHandler::onOngoingAchievementScreen(Args args)
{
    // The achievement is expected as the first argument. Empty arguments, or an achievement
    // without its meta data, end the method below with the screen unchanged.
    Ref<AchievementData> achievement =
        args && args->Length() > 0 ? (*args)[0].As<AchievementData>() : Ref<AchievementData>(nullptr);
    Ref<MAchievementData> meta = achievement ? achievement->GetMetaAchievement() : nullptr;
    if (!meta)
        return;
    // The jump reuses the button handlers, so the checks for the current tab and the tutorial
    // apply here as well. Types not listed go nowhere.
    switch (static_cast<AchievementType>(meta->tp))
    {
    case AchievementType::UpgradeCraftingBuilding:
    case AchievementType::UpgradeResourceBuilding:
    case AchievementType::UpgradeAllCraftingBuilding:
    case AchievementType::UpgradeAllResourceBuilding:
    case AchievementType::UpgradeAnyVillageBuilding:
    case AchievementType::UpgradeAllVillageBuilding:
        // For the building types ValueX is passed on as the id of the building to open the village
        // on.
        OnGoResourceFromAchievement(meta->get_ValueX());
        break;
    case AchievementType::NumberOfPremiumSummon:
    case AchievementType::HonorSummon:
    case AchievementType::PremiumSummonForElement:
        OnSummonClicked();
        break;
    case AchievementType::AnyUnitReachAtLevel:
    case AchievementType::EnchantUsed:
    case AchievementType::UnitUsedForEnhancement:
    case AchievementType::UnitEvolved:
    case AchievementType::AnyUnitSkillLevelTimes:
    case AchievementType::AnyUnitSkillReachLevel:
    case AchievementType::AnyUnitLevelTimes:
    case AchievementType::UnitReachAtLevel:
        OnUnitClicked();
        break;
    case AchievementType::GemPurchased:
    case AchievementType::GemUsed:
        OnShopClicked();
        break;
    case AchievementType::NumberOfFriends:
    case AchievementType::GiftSent:
        OnSocialClicked();
        break;
    default:
        break;
    }
}

void NavigationLayerHandler::OnShowVillageScreen(Args)
{
    // The event's arguments are ignored, so the village opens with building 0, as from the bar's
    // button.
    OnResourceClicked();
}

void NavigationLayerHandler::OnAcceptRejectFriendList(Args)
{
    InitSocialRequestCount();
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::NavigationLayerHandler::Tab, "", "Tab")
{
    c.Nested<game::NavigationLayerHandler>();
    // The names and numbers repeat those of the Tab enum in the header, and both lists must be
    // changed together.
    c.Enum({{"Camp", 0}, {"Party", 1}, {"Unit", 2}, {"Resource", 3}, {"Shop", 4}, {"Summon", 5}, {"Social", 6}});
}

OBJRT_REGISTER(game::NavigationLayerHandler::PopupDelegate, "", "PopupDelegate")
{
    c.Nested<game::NavigationLayerHandler>();
    objrt::RegisterDelegateClass(c);
}

// Makes the members known by name to the object runtime. A renamed member needs its line here
// changed too, and the text is what lookups by name would use. Helpers such as SwitchTab and
// ReleaseSceneLoad are not listed and are called directly from C++.
OBJRT_REGISTER(game::NavigationLayerHandler, "", "NavigationLayerHandler")
{
    using T = game::NavigationLayerHandler;
    c.StaticField("OnCampButtonClick", &T::Statics::OnCampButtonClick, Public);
    c.StaticField("OnNonCampButtonClick", &T::Statics::OnNonCampButtonClick, Public);
    c.Field("m_campBtnObj", &T::m_campBtnObj, Public);
    c.Field("m_unitBtnObj", &T::m_unitBtnObj, Public);
    c.Field("m_resourceBtnObj", &T::m_resourceBtnObj, Public);
    c.Field("m_shopBtnObj", &T::m_shopBtnObj, Public);
    c.Field("m_summonBtnObj", &T::m_summonBtnObj, Public);
    c.Field("m_socialBtnObj", &T::m_socialBtnObj, Public);
    c.Field("m_partyBtnObj", &T::m_partyBtnObj, Public);
    c.Field("m_socialRequestObj", &T::m_socialRequestObj, Public);
    c.Field("m_socialRequestLabel", &T::m_socialRequestLabel, Public);
    c.Field("m_blockInput", &T::m_blockInput, Public);
    c.Field("m_currentTab", &T::m_currentTab, Public);
    c.Field("m_handlers", &T::m_handlers, Private);
    c.Field("m_holdsSceneLoad", &T::m_holdsSceneLoad, Private);
    // The null in place of a setter makes these button properties read-only.
    c.Property("getHomeBtn", &T::get_getHomeBtn, nullptr, Public);
    c.Property("getUnitBtn", &T::get_getUnitBtn, nullptr, Public);
    c.Property("getResourceBtn", &T::get_getResourceBtn, nullptr, Public);
    c.Property("getGachaBtn", &T::get_getGachaBtn, nullptr, Public);
    c.Property("getPartyBtn", &T::get_getPartyBtn, nullptr, Public);
    c.Property("getShopBtn", &T::get_getShopBtn, nullptr, Public);
    c.Property("getSocialBtn", &T::get_getSocialBtn, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("Hightlight", &T::Hightlight, Public);
    c.Method("GoToShop", &T::GoToShop, Public);
    c.Method("OnCampClicked", &T::OnCampClicked, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Private);
    c.Method("OnResourceClicked", &T::OnResourceClicked, Private);
    c.Method("OnShopClicked", &T::OnShopClicked, Private);
    c.Method("OnSummonClicked", &T::OnSummonClicked, Private);
    c.Method("OnSocialClicked", &T::OnSocialClicked, Private);
    c.Method("OnSettingsClicked", &T::OnSettingsClicked, Private);
    c.Method("OnGoResourceFromAchievement", &T::OnGoResourceFromAchievement, Private);
    c.Method("onHeaderBackButtonClicked", &T::onHeaderBackButtonClicked, Private);
    c.Method("onHeaderHomeButtonClicked", &T::onHeaderHomeButtonClicked, Private);
    c.Method("onOngoingAchievementScreen", &T::onOngoingAchievementScreen, Private);
    c.Method("OnShowVillageScreen", &T::OnShowVillageScreen, Private);
    c.Method("OnAcceptRejectFriendList", &T::OnAcceptRejectFriendList, Private);
    c.Method("SwitchLayer", &T::SwitchLayer, Private);
    c.Method("SwitchToShop", &T::SwitchToShop, Private);
    c.Method("SwitchToHome", &T::SwitchToHome, Private);
}
