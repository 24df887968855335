/*
 * Opens the game's screens, popups and debug windows, and manages some layers that stay up, such
 * as the header, navigation and stamina bars. A typical method has CreateUiLayer build a layer by
 * its name, may keep the object in a member, may count the view under a separate name, and hands
 * data to the layer's handler through ScreenCalls, which takes the handler and its method as text.
 * Callers get at most the created object back. The header and the status bar are linked: showing
 * either one places the header again.
 */
#include "game/ui/PopupService.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/Physics.h"
#include "game/content/LocalizationService.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/base/Alive.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/ScreenCalls.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIRoot.h"

#include <cstdio>
#include <string>
#include <type_traits>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using GameObjectRef = PopupService::GameObjectRef;

namespace
{
// Gives null for a dead layer, so callers can test the result with Alive alone instead of testing
// the layer first.
template <class T> Ref<T> Slide(const GameObjectRef& layer)
{
    return Alive(layer) ? layer->GetComponentInChildren<T>() : nullptr;
}

// The status bar's strip along the top of the view, in the interface's units (a root 320
// high).
constexpr float kStatusBarHeight = 28.0f;

// The header bar lies along the top of the view, or under the status bar while one is
// shown, so that the bar's buttons stay in view and take their taps: its interface root
// moves down by the strip's height (the layer's camera stays, as it also draws the other
// layers made on the header's engine layer).
// Without it the header, on a layer drawn over the status bar's, would lie over the
// status bar's strip and hide the player's stamina, gems and gold and their buttons.
void PlaceHeaderLayer(const GameObjectRef& header, const GameObjectRef& status)
{
    // The header may not exist yet, for instance when the status bar is shown first.
    if (!Alive(header))
        return;
    Ref<VantaEngine::Camera> camera = header->GetComponentInChildren<VantaEngine::Camera>();
    Ref<UIRoot> root = header->GetComponentInChildren<UIRoot>();
    // The active height is the divisor below, so 0 or less must stop here.
    if (!Alive(camera) || !Alive(root) || root->get_activeHeight() <= 0)
        return;
    // A status layer that exists but is inactive leaves the strip free, so it counts as not shown.
    const bool under = Alive(status) && status->get_activeInHierarchy();
    // An orthographic size is half the height of the view, so twice the size over the root's
    // active height is the world length of one interface unit. With a size of 1 and an active
    // height of 320 the shift is 28 * 2 / 320 = 0.175.
    const float lower = under ? kStatusBarHeight * 2.0f * camera->get_orthographicSize() /
                                    static_cast<float>(root->get_activeHeight())
                              : 0.0f;
    Ref<VantaEngine::Transform> at = root->get_transform();
    VantaEngine::Vector3 position = at->get_localPosition();
    // Sets the height outright instead of subtracting from it, so repeated calls don't add up, and
    // the first call after the status bar is gone puts the header back at 0. x and z keep their
    // values.
    position.y = -lower;
    at->set_localPosition(position);
}
}

// Gives its engine layer by number, through the overload that takes a MorvaLayer, and counts no
// view.
void PopupService::ShowMainScreenScene()
{
    CreateUiLayer(String::NewUtf8("MainScreenScene"), static_cast<MorvaLayer>(9), false);
}

// The layer name picks what is built, the view name is what gets counted. They differ here, so
// neither string may be derived from the other.
void PopupService::ShowGachaScreenScene()
{
    CreateUiLayer(String::NewUtf8("GachaScreenScene"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaScene"));
}

// Builds VillageSceneNew but counts it as VillageScene: a layer can be exchanged without changing
// the name its views are counted under.
void PopupService::ShowVillageScene()
{
    CreateUiLayer(String::NewUtf8("VillageSceneNew"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageScene"));
}

// Distinct from ShowBattleConfirmLayer, which builds BattlesetupLayer, remembers it and returns
// it; this method leaves the caller no handle.
void PopupService::ShowBattleConfirmScene()
{
    CreateUiLayer(String::NewUtf8("BattleConfirmScene"), static_cast<MorvaLayer>(9), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleConfirmScene"));
}

// Does no set-up and counts no view: the caller gets the bare layer back.
PopupService::GameObjectRef PopupService::ShowDungeonSelectLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DungeonSelectLayer"), static_cast<MorvaLayer>(9), false);
    return created;
}

void PopupService::ShowAreaSelectScene()
{
    CreateUiLayer(String::NewUtf8("AreaSelectScene"), static_cast<MorvaLayer>(9), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("AreaSelectScene"));
}

// Goes on layer value 8 while the dungeon and area selections use 9, so the background doesn't
// share their engine layer.
void PopupService::ShowDungeonBgLayer()
{
    CreateUiLayer(String::NewUtf8("DungeonBackgroundLayer"), static_cast<MorvaLayer>(8), false);
}

// The order matters: the handler is reached through the created object, so initWithData can't be
// called before the layer exists.
void PopupService::ShowDungeonConfirmLayer(objrt::Ref<MDungeonData> dungeonData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DungeonConfirmLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("DungeonConfirmScene"));
    ScreenCalls::SetUp(created, "DungeonConfirmLayerHandler.initWithData", dungeonData);
}

PopupService::GameObjectRef PopupService::ShowVortexEventsLayer(objrt::Ref<MEventData> eventData, int32_t imageID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexEventLayer"), false);
    // Remembered before the set-up, so code that runs inside InitEventData and reads the member
    // already finds this object.
    m_vortexEventLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("VortexEventWindow"));
    ScreenCalls::SetUp(created, "VortexEventLayerHandler.InitEventData", eventData, imageID);
    return created;
}

// A bare layer without data, view count or remembered reference; the returned object is the one
// handle to it that this method gives. ShowBountyMenu has the same form.
PopupService::GameObjectRef PopupService::ShowVortexMenu()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexMenu"), false);
    return created;
}

PopupService::GameObjectRef PopupService::ShowBountyMenu()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BountyMenu"), false);
    return created;
}

// This overload and the next build the same layer and write the same member, so
// m_vortexDifficultyObj names whichever popup was shown last. Neither of them destroys an earlier
// one.
PopupService::GameObjectRef PopupService::ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexDifficultyPopup"), false);
    m_vortexDifficultyObj = created;
    ScreenCalls::SetUp(created, "VortexDifficultyPopup.Init", eventData);
    return created;
}

PopupService::GameObjectRef PopupService::ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData, objrt::Ref<MEventLocationData> locationData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexDifficultyPopup"), false);
    m_vortexDifficultyObj = created;
    // The handler and method are the same text as in the overload above; the second argument alone
    // tells the two calls apart.
    ScreenCalls::SetUp(created, "VortexDifficultyPopup.Init", eventData, locationData);
    return created;
}

// The closing true is the flag that other methods here take from their callers under the name
// aboveEverything.
PopupService::GameObjectRef PopupService::ShowElementCorrelationPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Element_Correlation_Popup"), true);
    return created;
}

void PopupService::ShowSplashPopup()
{
    CreateUiLayer(String::NewUtf8("SplashPopup"), true);
}

void PopupService::ShowLeaderboard()
{
    CreateUiLayer(String::NewUtf8("Leaderboard_Menu"), false);
}

// The caller picks the engine layer, and the three flags reach the handler in the order left,
// centre, right. They are plain bools, so a swapped pair would still compile.
void PopupService::ShowStatusLayer(bool isTopLeft, bool isTopCenter, bool isTopRight, MorvaLayer layer)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("StatusLayer"), layer, false);
    m_statusLayerObj = created;
    ScreenCalls::SetUp(created, "StatusLayerHandler.init", isTopLeft, isTopCenter, isTopRight);
    // Has to follow the assignment above, because the header is placed according to the status
    // layer the member names now. Without a live header this does nothing.
    PlaceHeaderLayer(m_headerLayerObj, m_statusLayerObj);
}

PopupService::GameObjectRef PopupService::ShowMainMenuUILayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MainMenuLayer"), false);
    m_mainMenuLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("MainMenu"));
    return created;
}

// Lies above everything and gets no set-up call, like the FAQ, language, combo and account popups
// that follow.
PopupService::GameObjectRef PopupService::ShowSettingsMenuPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SettingsMenuPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("SettingsMenu"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowFaqPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FaqPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("FaqMenu"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowLanguageSettingsPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("LanguageSettingsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LanguageSettingWindow"));
    return created;
}

// Passes no combos to the popup. The overload below does the same work for callers that hold a
// combo list, and both count under one view name.
PopupService::GameObjectRef PopupService::ShowComboListPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ComboSettingsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ComboListWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowComboListPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<MComboData>>> metaComboDataList)
{
    // The same popup as without a list: the list is not used.
    (void)metaComboDataList;
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ComboSettingsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ComboListWindow"));
    return created;
}

// InitCreditsPopup is called without arguments, so the credits aren't supplied by the caller.
PopupService::GameObjectRef PopupService::ShowCreditsInfoPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CreditsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("CreditsWindow"));
    ScreenCalls::SetUp(created, "CreditsPopupLayerHandler.InitCreditsPopup");
    return created;
}

// The view is counted before Init is called, so whatever Init does can't change the count.
PopupService::GameObjectRef PopupService::ShowCodeRedemptionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CodeRedemptionPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("CodeRedemptionWindow"));
    ScreenCalls::SetUp(created, "CodeRedemptionPopupHandler.Init");
    return created;
}

PopupService::GameObjectRef PopupService::ShowFacebookAccountPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FacebookAccountPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("FacebookAccountWindow"));
    return created;
}

// Passes false for the last flag, so unlike the settings popups it doesn't ask to lie above
// everything.
PopupService::GameObjectRef PopupService::ShowPlayerProfileLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SettingProfileLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PlayerProfileWindow"));
    return created;
}

// No view is counted for the avatar selection, and the caller receives the object after Init has
// been called on it.
PopupService::GameObjectRef PopupService::ShowAvatarChangeLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AvatarSelectLayer"), false);
    ScreenCalls::SetUp(created, "PlayerAvatarEditLayerHandler.Init");
    return created;
}

// The same layer, member and view name serve whichever list type is asked for; the type is passed
// on for the handler to deal with.
void PopupService::ShowAchievementLayer(ACHIEVEMENT_LIST_TYPE currentDisplayList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AchievementLayer"), true);
    m_achivementPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("AchievementScene"));
    ScreenCalls::SetUp(created, "AchievementLayerHandler.Init", currentDisplayList);
}

// The action is handed to the handler and isn't invoked here. The caller also decides whether the
// popup lies above everything.
void PopupService::ShowAchievementInfoPopup(objrt::Ref<AchievementData> achievementData, bool aboveEverything, objrt::Ref<UlviAction> action)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AchievementInfoPopup"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("AchievementInfoWindow"));
    ScreenCalls::SetUp(created, "AchievementInfoPopupHandler.Init", achievementData, action);
}

// Remembered and returned without data: no reward is handed over at this point, in contrast to the
// confirmation below.
PopupService::GameObjectRef PopupService::ShowDailyLoginPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DailyLoginPopup"), true);
    m_dailyLoginPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("DailyLoginWindow"));
    return created;
}

// Leaves m_dailyLoginPopup alone, so that member goes on naming the popup from ShowDailyLoginPopup
// while the confirmation is open.
PopupService::GameObjectRef PopupService::ShowDailyLoginConfirmPopup(objrt::Ref<MDailyLoginReward> claimReward, objrt::Ref<UlviAction> action, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DailyLoginConfirmPopup"), aboveEverything);
    ScreenCalls::SetUp(created, "DailyLoginConfirmPopupHandler.Init", claimReward, action);
    return created;
}

PopupService::GameObjectRef PopupService::ShowEarlyBirdPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("EarlyBirdPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("EarlyBirdPopup"));
    return created;
}

void PopupService::ShowInboxLayer()
{
    CreateUiLayer(String::NewUtf8("InboxLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("InboxWindow"));
}

// The letter is not a parameter, so the popup goes back to the caller before it has been given any
// content.
PopupService::GameObjectRef PopupService::ShowInboxLetterDetailPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InboxLetterDetailPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("InboxMessageDetailWindow"));
    return created;
}

// Unlike the letter detail, this popup gets its inbox object here, before the caller receives it.
PopupService::GameObjectRef PopupService::ShowInboxRewardPopup(objrt::Ref<InboxObject> inboxObj)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InboxRewardPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("InboxRewardWindow"));
    ScreenCalls::SetUp(created, "InboxRewardPopup.InitPopupWithData", inboxObj);
    return created;
}

// The caller supplies the current time along with the news, so no clock is read here.
void PopupService::ShowNewsPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<NewsData>>> newsDataList, double currentTime)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("NewsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("NewsWindow"));
    ScreenCalls::SetUp(created, "NewsPopupHandler.Init", newsDataList, currentTime);
}

// A separate layer from ShowNewsPopup: it takes no list, calls no handler and counts no view.
PopupService::GameObjectRef PopupService::ShowNewsPopupOld()
{
    return CreateUiLayer(String::NewUtf8("NewsPopupOld"), true);
}

// InitPopupWithData is called without arguments, so the area isn't chosen here; the caller decides
// just the layering.
void PopupService::ShowNewAreaUnlockPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnlockNewAreaPopup"), aboveEverything);
    ScreenCalls::SetUp(created, "UnlockNewAreaPopupHandler.InitPopupWithData");
}

// Init has been called by the time the popup is returned, and no view is counted.
PopupService::GameObjectRef PopupService::ShowWorldLevelSelectionPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("WorldLevelSelectionPopup"), aboveEverything);
    ScreenCalls::SetUp(created, "WorldLevelSelectionPopupHandler.Init");
    return created;
}

void PopupService::ShowVipBenefitLayer()
{
    CreateUiLayer(String::NewUtf8("VipBenefitLayer"), true);
}

// ShowCharacterDetailLayer builds the detail as a layer of its own and doesn't close this one.
void PopupService::ShowCharacterSelectionLayer()
{
    CreateUiLayer(String::NewUtf8("CharacterSelectLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CharacterSelectionWindow"));
}

void PopupService::ShowCharacterDetailLayer(objrt::Ref<MUnit> metaUnit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CharacterSelectDetailLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CharacterSelectionDetailWindow"));
    // The handler is named by text, so it must match the name ScreenCalls knows. That is
    // SelCharDetailLayerHandler, although the layer is CharacterSelectDetailLayer.
    ScreenCalls::SetUp(created, "SelCharDetailLayerHandler.Init", metaUnit);
}

// This and the next three unit popups count no view and keep no reference; they differ in the
// layer and in what the handler is given.
void PopupService::ShowUnitHowToGetLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitHowToGetPopup"), false);
    ScreenCalls::SetUp(created, "UnitHowToGetPopupHandler.InitUnitHowToGet", unit);
}

void PopupService::ShowUnitSummonLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSummonPopup"), false);
    ScreenCalls::SetUp(created, "UnitSummonPopupHandler.InitUnitSummon", unit);
}

void PopupService::ShowUnitPromotionDetailLayer(objrt::Ref<Unit> unit, objrt::Ref<UlviAction> yesAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitPromotionDetailsPopup"), false);
    // The true between the unit and the action is fixed, so callers have no say in that argument.
    ScreenCalls::SetUp(created, "UnitPromotionDetailsHandler.Init", unit, true, yesAction);
}

void PopupService::ShowUnitEvolveDetailLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitEvolveDetailsPopup"), false);
    ScreenCalls::SetUp(created, "UnitEvolvePopupHandler.Init", unit);
}

// An ArrayList holds plain objects, so the compiler doesn't check that the elements suit the sort
// type passed with them.
void PopupService::ShowSortLayer(objrt::Ref<System::Collections::ArrayList> elements, int32_t sortType)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SortPopup"), true);
    ScreenCalls::SetUp(created, "SortHandler.Initialize", elements, sortType);
}

// Five values go on in the order of the parameters. The item id and the count aren't compared with
// evoItem here.
void PopupService::ShowMaterialsLocation(objrt::Ref<Unit> currentUnit, objrt::Ref<MEvolutionMaterial> evoItem, uint32_t itemid, int32_t count, bool isPromo)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MaterialsLocationPopup"), false);
    m_materialsLocationObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("MaterialsLocationPopup"));
    ScreenCalls::SetUp(created, "MaterialsLocationPopupHandler.Init", currentUnit, evoItem, itemid, count, isPromo);
}

// Returns nothing, so m_soulShardsObj is the way to reach the popup afterwards. ShowTeamFormation
// follows the same scheme with its own member.
void PopupService::ShowSoulShards()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SoulShardsPopup"), false);
    m_soulShardsObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("SoulShardsPopup"));
}

void PopupService::ShowTeamFormation()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("TeamFormationPopup"), false);
    m_teamFormationObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("TeamFormationPopup"));
}

// Both ShowUnitDetail overloads and ShowGachaUnitDetailLayer write m_unitDetailObj, so the member
// can name either of two kinds of layer. Code that reads it must not assume a UIUnitDetail.
void PopupService::ShowUnitDetail(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    ScreenCalls::SetUp(created, "UIUnitDetail.Init", unitData);
}

// Hands over the whole list with a position in it. The index isn't tested against the length here,
// so with an empty list or an index past the end Init gets the pair as it is.
void PopupService::ShowUnitDetail(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, int32_t index)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    ScreenCalls::SetUp(created, "UIUnitDetail.Init", unitList, index);
}

// A popup of its own that lies above everything and leaves m_unitDetailObj untouched. It shares
// the view name UnitDetailWindow, so its views are counted together with those of ShowUnitDetail.
void PopupService::ShowUnitDetailPopup(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitDetailPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    ScreenCalls::SetUp(created, "UnitDetailsLayerHandler.InitData", unitData);
}

// fromPos and toPos have no effect: the popup is neither moved nor placed from here.
void PopupService::ShowUnitThumbnailPopup(objrt::Ref<Unit> unitData, bool isUnitInSquad, [[maybe_unused]] VantaEngine::Vector3 fromPos, [[maybe_unused]] VantaEngine::Vector3 toPos)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitThumbnailPopup"), static_cast<MorvaLayer>(13), true);
    m_unitThumbnailLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitThumbnailPopup"));
    ScreenCalls::SetUp(created, "UnitThumbnailPopupHandler.InitUnitData", unitData, isUnitInSquad);
}

// Enhance, evolve and equip have separate layers and handlers but one form: a single unit goes to
// Init, and the layer is neither returned nor remembered.
void PopupService::ShowUnitEnhance(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEnhance"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEnhanceWindow"));
    ScreenCalls::SetUp(created, "UIUnitEnhance.Init", unitData);
}

void PopupService::ShowUnitEvolve(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEvolve"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEvolveWindow"));
    ScreenCalls::SetUp(created, "UIUnitEvolve.Init", unitData);
}

// Layer, handler and view carry three different names here: UIUnitEquip, UIUnitEquipment and
// UnitEquipmentWindow. A rename has to treat each string by itself.
void PopupService::ShowUnitEquip(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEquip"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEquipmentWindow"));
    ScreenCalls::SetUp(created, "UIUnitEquipment.Init", unitData);
}

// Lies above everything, unlike the unit screens before it, and gives the handler the equipment
// type ahead of the unit.
void PopupService::ShowEquipPopup(EquipmentType equipmentType, objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIEquip"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("EquipmentWindow"));
    ScreenCalls::SetUp(created, "UIEquip.Init", equipmentType, unit);
}

// No units are passed and no handler is called; the sell screen starts without data from the
// caller.
void PopupService::ShowSellSquadMenu()
{
    CreateUiLayer(String::NewUtf8("UIUnitSell"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSellWindow"));
}

// Shows the outcome and doesn't enhance anything itself: the unit goes first, the list of units
// second.
void PopupService::ShowUnitEnhanceSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> enhanceUnitList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEnhanceSuccess"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEnhanceSuccessWindow"));
    ScreenCalls::SetUp(created, "UIUnitEnhanceSuccess.Init", unitData, enhanceUnitList);
}

// Takes the materials as a list of plain numbers, where the enhance version takes a list of Unit
// objects.
void PopupService::ShowUnitEvolveSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<int32_t>> materialList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEvolveSuccess"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEvolveSuccessWindow"));
    ScreenCalls::SetUp(created, "UIUnitEvolveSuccess.Init", unitData, materialList);
}

PopupService::GameObjectRef PopupService::ShowSquadSelectionLayer(bool isPvp, bool isClickedOnBatttleConfirm)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SquadSelectionLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SquadSelectionWindow"));
    // Two calls to the same handler in a fixed order: the formation for the chosen mode comes
    // first, then init. Swapped, init would run before the handler has been given isPvp.
    ScreenCalls::SetUp(created, "SquadSelectionHandler.getFormation", isPvp);
    ScreenCalls::SetUp(created, "SquadSelectionHandler.init", isClickedOnBatttleConfirm);
    return created;
}

// Unlike the squad selection, the handler gets no mode flag, and the caller gets no object back.
void PopupService::ShowPartyLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("PartysetupLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SquadSelectionWindow"));
    ScreenCalls::SetUp(created, "PartysetupLayerHandler.InitPartySetup");
}

// Without a dungeon the handler gets one argument. The overload below adds the dungeon as a
// second, on the same layer and under the same view name.
void PopupService::ShowUnitSelectPopup(bool isPvp)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    ScreenCalls::SetUp(created, "UnitSelectPopupHandler.InitPopupwithData", isPvp);
}

void PopupService::ShowUnitSelectPopup(bool isPvp, objrt::Ref<MDungeonData> p_dungeonData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    ScreenCalls::SetUp(created, "UnitSelectPopupHandler.InitPopupwithData", isPvp, p_dungeonData);
}

// Four flags in a row follow the unit id, so a wrong order at the call would compile. They go on
// to init in the order of the parameters.
void PopupService::ShowUnitSelectLayer(int32_t selectedUnitId, bool isLeader, bool isClickedOnBattleConfirm, bool isPvp, bool isMulti)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    ScreenCalls::SetUp(created, "UnitSelectLayerHandler.init", selectedUnitId, isLeader, isClickedOnBattleConfirm, isPvp, isMulti);
}

// Reuses the layer and the init name of ShowUnitSelectLayer with other arguments: a list to choose
// from, the array of chosen units and two fixed flags, false and true. It counts no view, so
// choosing units for an enhancement doesn't add to UnitSelectWindow.
void PopupService::ShowEnhanceUnitSelectLayer(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, objrt::Ref<objrt::Array<objrt::Ref<Unit>>> selectedUnitList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectLayer"), true);
    ScreenCalls::SetUp(created, "UnitSelectLayerHandler.init", unitList, selectedUnitList, false, true);
}

void PopupService::ShowBattleQuitMenuLayer()
{
    CreateUiLayer(String::NewUtf8("BattleQuitLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleQuitMenu"));
}

// The quit, pause and retry menus are built without a set-up call; the item menu gets one through
// Init.
void PopupService::ShowBattleItemMenuLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleItemLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleItemMenu"));
    ScreenCalls::SetUp(created, "BattleItemLayerHandler.Init");
}

// Counts no view, and neither does the retry menu, whereas the quit and item menus are counted.
void PopupService::ShowBattlePauseMenuLayer()
{
    CreateUiLayer(String::NewUtf8("BattlePauseMenuLayer"), true);
}

void PopupService::ShowBattleRetryMenuLayer()
{
    CreateUiLayer(String::NewUtf8("BattleRetryLayer"), true);
}

PopupService::GameObjectRef PopupService::ShowBattleConfirmLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattlesetupLayer"), false);
    m_battleConfirmationLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleConfirmWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowBattleTeamInfoPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleTeamInfoPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleTeamInfoWindow"));
    ScreenCalls::SetUp(created, "TeamInfoPopupHandler.InitPopup");
    return created;
}

// slotIndex isn't range-checked before it reaches the handler. The layer value 19 is given
// together with the above-everything flag.
PopupService::GameObjectRef PopupService::ShowManageItemLayer(int32_t slotIndex)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ManageItemLayerNew"), static_cast<MorvaLayer>(19), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ManageItemWindow"));
    ScreenCalls::SetUp(created, "ManageItemHandler.InitPopupwithData", slotIndex);
    return created;
}

// Takes no result and calls no handler; ShowBattleSummaryPopup, by contrast, hands its ally data
// over.
void PopupService::ShowBattleResultPopup()
{
    CreateUiLayer(String::NewUtf8("BattleRewardSceneNew_2"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleRewardWindow"));
}

void PopupService::ShowBattleSummaryPopup(objrt::Ref<SocialPlayer> allyData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardStatsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleStatisticsWindow"));
    ScreenCalls::SetUp(created, "BattleStatsPopupHandler.InitPopupData", allyData);
}

// Three methods share this layer and the view name LevelupWindow and differ in the handler method
// they call: this one takes a stage result, the next serves the Morva pass, the third
// achievements. A change to the layer affects all three.
void PopupService::ShowLevelupPopup(objrt::Ref<StageResult> stageResult, int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    ScreenCalls::SetUp(created, "LevelupPopupHandler.InitPopupwithData", stageResult, oldPlayerLevel, newPlayerLevel);
}

// Both levels are int32_t, so the order, old before new, is a convention the compiler can't check.
void PopupService::ShowMorvaPassLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    ScreenCalls::SetUp(created, "LevelupPopupHandler.InitMorvaPassPopupwithData", oldPlayerLevel, newPlayerLevel);
}

void PopupService::ShowAchievementLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    ScreenCalls::SetUp(created, "LevelupPopupHandler.InitAchievementLevelupData", oldPlayerLevel, newPlayerLevel);
}

// Passes the peddler's type and nothing else. ShowShopPeddlerUI at the end is separate and doesn't
// lead to this layer.
void PopupService::ShowShopPeddlerUnlockedPopup(SHOP_PEDDLER_TYPE type)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardShopPeddlerPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopPeddlerAquired"));
    ScreenCalls::SetUp(created, "ShopPeddlerUnlockedHandler.InitShopPeddlerType", type);
}

// No player is passed on its own: the handler gets the whole stage result.
void PopupService::ShowAddFriendPopup(objrt::Ref<StageResult> stageResult)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardAddFriendPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("AddFriendWindow"));
    ScreenCalls::SetUp(created, "BattleAddfriendPopupHandler.InitPopupwithData", stageResult);
}

// Takes a list of stage results, where the level-up and add-friend popups take a single one.
void PopupService::ShowMorvaPassBattleResult(objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> stageResults)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MorvaPassBattleResult"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("MorvaPassResult"));
    ScreenCalls::SetUp(created, "MorvaPassBattleResultHandler.Init", stageResults);
}

// The record, rank info, ranking and result screens take no data and call no handler; they are
// just built and counted.
void PopupService::ShowPVPRecord()
{
    CreateUiLayer(String::NewUtf8("UIPVPRecord"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPRecordWindow"));
}

void PopupService::ShowPVPRankInfo()
{
    CreateUiLayer(String::NewUtf8("UIPVPRankInfo"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPRankInfoWindow"));
}

void PopupService::ShowPVPRanking()
{
    CreateUiLayer(String::NewUtf8("UIPVPRanking"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPRankInfoWindow"));
}

void PopupService::ShowPVPResult()
{
    CreateUiLayer(String::NewUtf8("UIPVPResult"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPResultWindow"));
}

// The result arrives as a dictionary from text to plain objects, so the compiler can't check the
// type of its values, and this method doesn't either. No view is counted.
void PopupService::ShowPVPBattleResult(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>> pvpResult)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPBattleResultNew"), true);
    ScreenCalls::SetUp(created, "UIPVPBattleResult.Init", pvpResult);
}

// Gets its data as a typed PVPDefenseData instead of a dictionary, and is likewise not counted.
void PopupService::ShowPVPDefenseResult(objrt::Ref<PVPDefenseData> pvpDefenseData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPDefenseResult"), false);
    ScreenCalls::SetUp(created, "UIPVPDefenseResultLayer.Init", pvpDefenseData);
}

void PopupService::ShowPVPShop()
{
    CreateUiLayer(String::NewUtf8("UIPVPShop"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPShop"));
    // A shop records two things, the view of its window and the entry into a shop. The text Arena
    // separates these entries from the Normal ones of ShowNormalShop.
    AnalyticsManager::TrackShopEnter(String::NewUtf8("Arena"));
}

// The slot travels with the item here; ShowNormalShopConfirm passes an item of the same type
// without a slot.
void PopupService::ShowPVPShopConfirm(objrt::Ref<MPVPShopItem> item, int32_t slotId)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPShopConfirm"), false);
    ScreenCalls::SetUp(created, "UIPVPShopConfirm.Init", item, slotId);
}

// Takes no price and no action: the bare popup goes back to the caller.
PopupService::GameObjectRef PopupService::ShowPVPReplenishConfirm()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPReplenishConfirm"), false);
    return created;
}

void PopupService::ShowPVPConfirmation(objrt::Ref<PVPData> pvpData, objrt::Ref<UIPVPPlayerInfo> pvpPlayerInfo)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPvpConfirmation"), false);
    ScreenCalls::SetUp(created, "UIPVPConfirmation.Init", pvpData, pvpPlayerInfo);
}

// The layer is GachaSelectPopup while its handler is GachaSummonPopup, so a search for one name
// misses the other.
PopupService::GameObjectRef PopupService::ShowGachaSelectPopup(GachaType gachaType, objrt::Ref<GachaToken> gachaToken)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaSelectPopup"), false);
    ScreenCalls::SetUp(created, "GachaSummonPopup.InitPopupwithData", gachaType, gachaToken);
    return created;
}

PopupService::GameObjectRef PopupService::ShowGachaResultLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaResultLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaResultWindow"));
    return created;
}

// For unit 1203 the log line reads GachaUnitPopup 1203. A scripted run relies on that text, so the
// wording and the space before the id have to stay as they are.
void PopupService::ShowGachaUnitPopup(uint32_t unitID, bool isNewUnit)
{
    // Like the tutorial's arrows and stories: a scripted run waits for the card by its unit
    // (nothing else marks the card's showing) before it taps the card.
    VantaEngine::Debug::Log(String::NewUtf8("GachaUnitPopup " + std::to_string(unitID)));
    // The log line comes before the layer is built, so it announces the card and doesn't prove
    // that it is on screen.
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaUnitPopup"), true);
    ScreenCalls::SetUp(created, "GachaUnitPopupHandler.InitPopupwithData", unitID, isNewUnit);
}

// The layer lands in m_unitDetailObj, which ShowUnitDetail uses too, so showing one replaces the
// reference to the other. The two also count under different view names.
void PopupService::ShowGachaUnitDetailLayer(GachaType gachaType, objrt::Ref<Gacha> gachaData, objrt::Ref<System::Collections::Generic::Dictionary<uint32_t, int32_t>> duplicateUnitShardDictionary, objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> gachaItemList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaUnitDetailWindow"));
    ScreenCalls::SetUp(created, "GachaUnitDetailHandler.Init", gachaType, gachaData, duplicateUnitShardDictionary, gachaItemList);
}

// The two buttons arrive as pairs of a text and an action, and the pairs stay together on the way
// to the handler. The final false is an extra argument that callers can't set; the two quantities
// before it are plain integers, so their order matters.
void PopupService::ShowShopConfirmPopup(ShopPopupType popupType, objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> priceAmount, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1, objrt::Ref<System::String> buttonName2, objrt::Ref<UlviAction> buttonAction2, int32_t purchaseQty, int32_t purchaseQty2)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopConfirmPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopConfirmWindow"));
    ScreenCalls::SetUp(created, "ShopPopupHandler.Init", popupType, title, message, priceAmount, buttonName1, buttonAction1, buttonName2, buttonAction2, purchaseQty, purchaseQty2, false);
}

// Has one button instead of two and takes the first-time and sale promotions as separate
// arguments, without choosing between them. Its views are counted together with those of
// ShowShopConfirmPopup.
void PopupService::ShowShopNewConfirmPopup(objrt::Ref<MShopPackInfo> item, objrt::Ref<MShopFirstTimePromo> firstTimePromo, objrt::Ref<MShopSalePromo> salePromo, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopNewConfirmPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopConfirmWindow"));
    ScreenCalls::SetUp(created, "ShopNewConfirmPopup.init", item, firstTimePromo, salePromo, buttonName1, buttonAction1);
}

// The layer and popup forms of the shop write the same member, so m_shopMainLayerObj names the one
// opened last. They are built from different layers, and of the two just the popup asks to lie
// above everything.
PopupService::GameObjectRef PopupService::ShowShopUILayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopUiLayerNew"), false);
    m_shopMainLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowShopUIPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopUiPopupNew"), true);
    m_shopMainLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopWindow"));
    return created;
}

// The handler call receives the item alone, while its description is put together by hand with a 0
// in front: an item described as X gives the text 0, X.
PopupService::GameObjectRef PopupService::ShowShopIAPPopup([[maybe_unused]] ShopPopupType type, objrt::Ref<AppstoreItem> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopIAPPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopInAppWindow"));
    // The shop's table shows the item as a bundle (type 0), whatever type was asked for.
    ScreenCalls::SetUpDescribed(created, "ShopIAPPopupHandler.InitPopupWithData",
                                "0, " + screencalls::Describe(item), item);
    return created;
}

// Lies above everything, where the arena's shop passes false.
void PopupService::ShowNormalShop()
{
    CreateUiLayer(String::NewUtf8("UINormalShop"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("NormalShop"));
    AnalyticsManager::TrackShopEnter(String::NewUtf8("Normal"));
}

// The counterpart of ShowPVPReplenishConfirm, returned just as bare but lying above everything.
PopupService::GameObjectRef PopupService::ShowNormalShopReplenishConfirm()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UINormalShopReplenishConfirm"), true);
    return created;
}

void PopupService::ShowNormalShopConfirm(objrt::Ref<MPVPShopItem> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UINormalShopConfirm"), true);
    ScreenCalls::SetUp(created, "UINormalShopConfirm.Init", item);
}

// Both Japan popups leave the layering to the caller, give their handler no data and count no
// view.
void PopupService::ShowJapanTransactionInfoPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Japan_TransactionInfoPopup"), aboveEverything);
    ScreenCalls::SetUp(created, "JapanTransactionInfoPopupHandler.Init");
}

void PopupService::ShowJapanTransactionChildProtectionPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Japan_TransactionChildProtectionPopup"), aboveEverything);
    ScreenCalls::SetUp(created, "JapanTransactionChildProtectionPopupHandler.Init");
}

// Blacksmith and apothecary call the same handler method on different layers, with no argument to
// tell the buildings apart. Of the two, just the blacksmith's layer is remembered.
PopupService::GameObjectRef PopupService::ShowBlackSmithLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BlackSmithLayerNew"), false);
    m_blacksmithPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("BlackSmithWindow"));
    ScreenCalls::SetUp(created, "CraftBuildingLayerHandler.InitPopup");
    return created;
}

PopupService::GameObjectRef PopupService::ShowApothecaryLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ApothecaryLayerNew"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ApothecaryWindow"));
    ScreenCalls::SetUp(created, "CraftBuildingLayerHandler.InitPopup");
    return created;
}

// quantity and maxCraftAmount are passed side by side and not compared here, so this method
// doesn't keep the amount within the limit.
PopupService::GameObjectRef PopupService::ShowCraftItemRecipePopup(objrt::Ref<MItemRecipe> itemRecipe, objrt::Ref<MItemEquipment> itemGroup, int32_t quantity, int32_t maxCraftAmount)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CraftItemPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CraftItemWindow"));
    ScreenCalls::SetUp(created, "CraftItemPopupHandler.InitItemRecipePopup", itemRecipe, itemGroup, quantity, maxCraftAmount);
    return created;
}

// The two overloads build different layers with different handlers: this one starts from a recipe
// and a building, the next from evolution materials. Both count under one view name. The last
// argument here is fixed at true.
void PopupService::ShowInsufficientCraftPopup(objrt::Ref<MItemRecipe> iteMItemRecipe, objrt::Ref<CraftingBuilding> building)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("HotLinkCraftingPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("InSufficientCraftItemWindow"));
    ScreenCalls::SetUp(created, "HotLinkCraftPopupLayerHandler.InitPopup", iteMItemRecipe, building, true);
}

// The two materials have the same type and so do the two amounts, so a swapped pair would compile.
// The current one comes first in both pairs.
void PopupService::ShowInsufficientCraftPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentEvoItemQty, int32_t requestAmountQty)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Evo_InsufficientCraft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("InSufficientCraftItemWindow"));
    ScreenCalls::SetUp(created, "VillageInsufficientCraftPopup.InitEvoPopup", currentEvoItem, requiredEvoItem, currentEvoItemQty, requestAmountQty);
}

// Remembered in m_itemHousePopup, whereas the material house below is returned without being
// stored.
PopupService::GameObjectRef PopupService::ShowItemHouseLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ItemHouseLayerNew"), false);
    m_itemHousePopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("ItemHouseWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowMaterialHouseLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MaterialHouseLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("MaterialHouseWindow"));
    return created;
}

// No amounts are passed, unlike the popup for insufficient evolution materials.
PopupService::GameObjectRef PopupService::ShowEvoMaterialCombinePopup(objrt::Ref<MEvolutionMaterial> currentMaterial, objrt::Ref<MEvolutionMaterial> requiredMaterial)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("EvoCombineItemPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("EvoCombineItemWindow"));
    ScreenCalls::SetUp(created, "EvoMaterialCraftPopupHandler.InitIteMItemRecipePopup", currentMaterial, requiredMaterial);
    return created;
}

// aboveEverything has no effect: the layer is made with false whatever the caller passes.
// ShowVillageCraftPopup treats it the same way and shares this layer and view name. The handler
// methods differ, as one takes an evolution material and the other an equipment item.
void PopupService::ShowEvoCraftSuccessPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MEvolutionMaterial> evoMaterial, int32_t amountCrafted, [[maybe_unused]] bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Village_Craft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageCraftWindow"));
    ScreenCalls::SetUp(created, "VillageCraftPopupHandler.InitEvolutionData", title, message, evoMaterial, amountCrafted);
}

void PopupService::ShowVillageCraftPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MItemEquipment> itemGroup, int32_t amountCrafted, [[maybe_unused]] bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Village_Craft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageCraftWindow"));
    ScreenCalls::SetUp(created, "VillageCraftPopupHandler.Init", title, message, itemGroup, amountCrafted);
}

// Craft and resource buildings have separate upgrade layers and view names but share one handler
// method, which gets the building id alone.
void PopupService::ShowCraftUpgradePopup(int32_t buildingID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CraftBuildingUpgradePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CraftBuildingUpgradeWindow"));
    ScreenCalls::SetUp(created, "BuildingUpgradePopupHandler.init", buildingID);
}

void PopupService::ShowResourceUpgradePopup(int32_t buildingID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ResourceBuildingUpgradePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ResourceBuildingUpgradeWindow"));
    ScreenCalls::SetUp(created, "BuildingUpgradePopupHandler.init", buildingID);
}

// The handler is called without a building id, unlike in the two upgrade popups.
void PopupService::ShowResourcePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ResourcePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ResourceWindow"));
    ScreenCalls::SetUp(created, "ResourcePopupHandler.InitPopupBuilding");
}

// Items and equipment are sold on the same layer, and the kind of thing decides which handler
// method is called. A change to itemSellPopup therefore touches ShowSellEquipPopup as well.
void PopupService::ShowSellItemPopup(objrt::Ref<Item> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemSellPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SellItemWindow"));
    ScreenCalls::SetUp(created, "ItemSellPopupLayerHandler.initPopupWithData", item);
}

void PopupService::ShowSellEquipPopup(objrt::Ref<Equipment> equip)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemSellPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SellItemWindow"));
    ScreenCalls::SetUp(created, "ItemSellPopupLayerHandler.initPopupWithEquip", equip);
}

// Reports a sale whose figures come from the caller: numberSold and totalPrice go on without any
// calculation, so the total must already be worked out.
PopupService::GameObjectRef PopupService::ShowSellItemSuccessPopup(objrt::Ref<Item> item, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ItemSellSuccessPopup"), false);
    ScreenCalls::SetUp(created, "ItemSellSuccessPopupHandler.Init", item, numberSold, totalPrice, okAction);
    return created;
}

// Uses the same layer and the same Init text as for an item, with an Equipment in first place, so
// Init has to cope with both types.
PopupService::GameObjectRef PopupService::ShowSellEquipmentSuccessPopup(objrt::Ref<Equipment> equipment, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ItemSellSuccessPopup"), false);
    ScreenCalls::SetUp(created, "ItemSellSuccessPopupHandler.Init", equipment, numberSold, totalPrice, okAction);
    return created;
}

// The item and isFill have been handed over by the time the caller gets the popup.
PopupService::GameObjectRef PopupService::ShowItemQtyPopup(objrt::Ref<Item> selectedItem, bool isFill)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemQtyPopupNew"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ItemQuantityWindow"));
    ScreenCalls::SetUp(created, "ItemQtyPopupLayerHandler.setItemMetaData", selectedItem, isFill);
    return created;
}

// The friend selection is remembered and counted; ShowSocialFriendLayer builds another layer and
// does neither.
PopupService::GameObjectRef PopupService::ShowFriendUILayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FriendSelectionLayer"), false);
    m_friendsSelectLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("FriendsWindow"));
    return created;
}

void PopupService::ShowSocialFriendLayer()
{
    CreateUiLayer(String::NewUtf8("SocialFriendLayer"), false);
}

// The tab type goes to the handler ahead of the player, and the layering is the caller's choice.
void PopupService::ShowSocialFriendPopup(SocialTabType tabType, objrt::Ref<SocialPlayer> friendData, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SocialFriendInfoPopup"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("SocialFriendWindow"));
    ScreenCalls::SetUp(created, "SocialFriendPopupHandler.InitPopupWithData", tabType, friendData);
}

void PopupService::ShowInviteFriendPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InviteFriendLayer"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("InviteFriendWindow"));
    ScreenCalls::SetUp(created, "InviteFriendLayerHandler.InitPopupWithData");
}

void PopupService::ShowDeleteConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> yesButtonText, objrt::Ref<System::String> noButtonText, objrt::Ref<System::String> message2, objrt::Ref<UlviAction> yesAction, objrt::Ref<UlviAction> noAction, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FriendConfirmPopup"), aboveEverything);
    // The order changes on the way: message2 is the fifth parameter but goes third, ahead of the
    // button texts. All five are strings, so the compiler wouldn't notice a mix-up when either
    // list is edited.
    ScreenCalls::SetUp(created, "FriendConfirmPopupHandler.Init", title, message, message2, yesButtonText, noButtonText, yesAction, noAction);
}

// This popup, the name entry and the terms popup with the Start_ prefix count no view, call Init
// without data and return the object.
PopupService::GameObjectRef PopupService::ShowFacebookLoginPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_FacebookLoginPopup"), false);
    ScreenCalls::SetUp(created, "FacebookLoginPopupHandler.Init");
    return created;
}

PopupService::GameObjectRef PopupService::ShowEnterPlayernamePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_EnterPlayernamePopup"), false);
    ScreenCalls::SetUp(created, "EnterPlayerNamePopupHandler.Init");
    return created;
}

// Layer and handler are separate from those of ShowEnterPlayernamePopup, so a change made to one
// name popup doesn't reach the other.
PopupService::GameObjectRef PopupService::ShowEditPlayernamePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Profile_EditPlayernamePopup"), false);
    ScreenCalls::SetUp(created, "EditPlayerNamePopupHandler.Init");
    return created;
}

PopupService::GameObjectRef PopupService::ShowTermsConditionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_TermsConditionsPopup"), false);
    ScreenCalls::SetUp(created, "TermsAndConditionPopupHandler.Init");
    return created;
}

// Not the same as ShowTermsConditionPopup: the layer has another name and Init isn't called on it.
PopupService::GameObjectRef PopupService::ShowTermsAndConditionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("TermsAndConditionPopup"), false);
    return created;
}

void PopupService::ShowDebugConsoleLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MorvaCheatLayer"), static_cast<MorvaLayer>(15), true);
    // A null result leaves the reference to an earlier console in place. ShowDebgLogConsoleLayer
    // guards its member in the same way.
    if (created)
        m_morvaCheatLayerObj = created;
}

// Keeps no reference, unlike the two consoles around it.
void PopupService::ShowTutorialDebugLayer()
{
    CreateUiLayer(String::NewUtf8("TutorialDebugLayer"), static_cast<MorvaLayer>(16), true);
}

void PopupService::ShowDebgLogConsoleLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ConsoleLogWindowLayer"), static_cast<MorvaLayer>(20), true);
    if (created)
        m_debugLongConleObject = created;
}

// The popups for adding a unit and for the player's level pass true as the last flag, those for
// the unit's level and social points pass false.
PopupService::GameObjectRef PopupService::ShowSingleUnitAddPopup_DEBUG()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DebugAddUnit"), true);
    return created;
}

PopupService::GameObjectRef PopupService::ShowLevelUpUnitPopup_DEBUG()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DebugLevelUpUnit"), false);
    return created;
}

PopupService::GameObjectRef PopupService::ShowAddSocialPointPopup_DEBUG()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DebugAddSocialPoint"), false);
    return created;
}

void PopupService::ShowUnitTester()
{
    CreateUiLayer(String::NewUtf8("UnitTester"), false);
}

PopupService::GameObjectRef PopupService::ShowSetPlayerLevelPopup_DEBUG()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DebugLevelUpPlayer"), true);
    return created;
}

// Reuses a live header instead of building a second one: it is slid in if hidden, set up again,
// titled and placed. The flag for the camp button has no effect.
void PopupService::ShowHeaderLayer(Ref<String> headerTitle, bool /*showCampButton*/, bool showBanner)
{
    if (Alive(m_headerLayerObj))
    {
        Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
        if (Alive(slide) && slide->IsHiding())
            slide->DoSlideIn(0);
        // Init comes before the title in both branches, so the title given by the caller is the
        // last thing written to the handler.
        ScreenCalls::SetUp(m_headerLayerObj, "HeaderLayerHandler.Init", showBanner);
        ChangeHeaderLayerTitle(headerTitle);
        // The status bar may have appeared or gone since the header was last placed, so a reused
        // header is measured again.
        PlaceHeaderLayer(m_headerLayerObj, m_statusLayerObj);
        return;
    }
    // The member has to be assigned first, since the title and placement steps below work on the
    // header it names.
    m_headerLayerObj = CreateUiLayer(String::NewUtf8("HeaderLayer"), MorvaLayer::Popup6, false);
    ScreenCalls::SetUp(m_headerLayerObj, "HeaderLayerHandler.Init", showBanner);
    ChangeHeaderLayerTitle(headerTitle);
    PlaceHeaderLayer(m_headerLayerObj, m_statusLayerObj);
    // Done last, so a new header already has its title and height when it starts to slide in.
    Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
    if (Alive(slide) && slide->IsHiding())
        slide->DoSlideIn(0);
}

// Can be called by itself: without a live header it does nothing, and the title isn't kept for a
// later one.
void PopupService::ChangeHeaderLayerTitle(Ref<String> headerTitle)
{
    if (!Alive(m_headerLayerObj))
        return;
    ScreenCalls::Update(m_headerLayerObj, "HeaderLayerHandler.SetTitle", headerTitle);
}

// The IsHiding test keeps a second call from starting the slide again. The layer isn't destroyed,
// which is why ShowHeaderLayer can bring the same object back.
void PopupService::HideHeaderLayer()
{
    Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
    if (Alive(slide) && !slide->IsHiding())
        slide->DoSlideOut(0);
}

// The member isn't cleared, so code that uses it has to test it with Alive and not just for null.
void PopupService::DestroyHeaderLayer()
{
    if (Alive(m_headerLayerObj))
        VantaEngine::Object::Destroy(m_headerLayerObj);
}

void PopupService::HideNavigationLayer(bool forceSlideOut)
{
    Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_navigationLayerObj);
    if (!Alive(slide))
        return;
    // When forced, touches are switched off first and the slide starts even if the layer is
    // already hiding. Otherwise it starts just from the shown state, and the touches stay as they
    // are.
    if (forceSlideOut)
    {
        SetNavigationLayerTouches(false);
        slide->DoSlideOut(0);
    }
    else if (!slide->IsHiding())
        slide->DoSlideOut(0);
}

// Without a live navigation layer the value is dropped and not applied to one created later.
void PopupService::SetNavigationLayerTouches(bool value)
{
    if (!Alive(m_navigationLayerObj))
        return;
    ScreenCalls::Update(m_navigationLayerObj, "NavigationLayerHandler.SetTouches", value);
}

void PopupService::ShowSideMenu(bool isEnable)
{
    // Call takes the name first and the target second, the other way round from SetUp and Update.
    ScreenCalls::Call("UISideMenu.SetMenuEnable", m_sideMenuUI, isEnable);
}

void PopupService::ShowStaminaLayer()
{
    // Removes the old bar first, so showing the stamina again doesn't stack two bars.
    if (Alive(m_staminaLayerObj))
        VantaEngine::Object::Destroy(m_staminaLayerObj);
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("StaminaBarLayer"), MorvaLayer::Popup8, false);
    ScreenCalls::SetUp(layer, "StaminaBarLayerHandler.UpdateStamina");
    // Assigned after the set-up, so while UpdateStamina runs the member still holds the previous
    // value. Code reached from there can't rely on it to find the new bar.
    m_staminaLayerObj = layer;
}

void PopupService::ShowSquadMenu()
{
    m_squadMenuObj = CreateUiLayer(String::NewUtf8("UIUnitSquadNew"), false);
    GameObjectRef squad = GameObject::Find(String::NewUtf8("UiUnitSquadNew(Clone)"));
    if (Alive(squad))
        squad->get_transform()->set_localPosition(VantaEngine::Vector3{0, 0, 0});
    AnalyticsManager::trackViewCount(String::NewUtf8("SquadMenu"));
}

void PopupService::ShowMainBattleMenuLayer()
{
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("BattleMainMenuLayer"), true);
    if (Alive(layer))
    {
        Ref<VantaEngine::Transform> transform = layer->get_transform();
        // The shift is relative: a layer created at x = 0 ends at -30. It is applied to the new
        // object, so showing the menu again doesn't move one layer twice.
        transform->set_localPosition(transform->get_localPosition() + VantaEngine::Vector3{-30, 0, 0});
    }
    m_battlemainMenuLayerObj = layer;
}

// Two views are counted, PVPSquadWindow here and SquadSelectionWindow inside
// ShowSquadSelectionLayer. The arguments true and false mean a PvP squad that wasn't opened from
// the battle confirmation.
void PopupService::ShowPVPSquad()
{
    ShowHeaderLayer(String::NewUtf8("Squad Setup"), false, true);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPSquadWindow"));
    ShowSquadSelectionLayer(true, false);
}

void PopupService::ShowGachaTypeSelectLayer(Ref<System::Collections::Generic::List<Ref<Gacha>>> gachaList)
{
    // As with the stamina bar, the layer from an earlier call is destroyed before a new one is
    // built, so the member doesn't lose track of a live one.
    if (Alive(m_goGachaTypeSelectLayer))
        VantaEngine::Object::Destroy(m_goGachaTypeSelectLayer);
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("GachaUILayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaTypeSelectionWindow"));
    ScreenCalls::SetUp(layer, "GachaTypeSelectLayerHandler.initLayerWithGachaList", gachaList);
    m_goGachaTypeSelectLayer = layer;
}

GameObjectRef PopupService::ShowConvertGoldPopup()
{
    // Counted before the level test, so offers that end in the lock notice are included.
    ++m_convertGoldOffers;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t unlockLevel = GameUtility::GetUnlockGoldConverterLevel();
    // Reaching the level is enough: with an unlock level of 10, level 9 gets the notice and level
    // 10 the converter. Without a player the test is passed over and the popup opens.
    if (player && player->GetCurrentLevel() < unlockLevel)
    {
        // The feature-lock notice naming the converter and the level it opens at.
        Ref<String> title = LocalizationService::GetLocalizedFeatureLockTitle(nullptr);
        Ref<String> description =
            LocalizationService::GetLocalizedFeatureLockDescription(FEATURE_TYPE::GOLD_CONVERTER, nullptr);
        ShowGeneralInfoPopup(title, description, String::Empty(), true, nullptr, false);
        // Null tells the caller that no converter was opened, although a notice has been shown;
        // the result has to be tested before use.
        return nullptr;
    }
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("ConvertGoldUi"), true);
    ScreenCalls::SetUp(layer, "ConvertGoldPopupHandler.Init");
    return layer;
}

// Builds no converter layer and keeps no reference: the text goes to the general info popup.
// ShowShopPeddlerUI does the same under its own title.
void PopupService::ShowConvertShardPopup()
{
    ShowGeneralInfoPopup(String::NewUtf8("Shard Converter"), String::NewUtf8("Coming Soon!"), String::NewUtf8("OK"),
                         false, nullptr, false);
}

void PopupService::ShowShopPeddlerUI()
{
    ShowGeneralInfoPopup(String::NewUtf8("Shop Peddler"), String::NewUtf8("Coming Soon!"), String::NewUtf8("OK"), false,
                         nullptr, false);
}
}
