// The screen and popup catalogue: every member opens its prefab with its placement
// and camera depth, keeps its field, records its view and initialises its handler
// (recorded by the service instead of made); the bars' further steps.
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/popups/PopupsTestSupport.h"

#include "game/screens/battle/BattleAddfriendPopupHandler.h"
#include "game/screens/battle/BattleItemLayerHandler.h"
#include "game/screens/battle/BattleStatsPopupHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/battle/TeamInfoPopupHandler.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/EnterPlayerNamePopupHandler.h"
#include "game/screens/home/FacebookLoginPopupHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/home/TermsAndConditionPopupHandler.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/CreditsPopupLayerHandler.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/InboxRewardPopup.h"
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"
#include "game/screens/menus/SelCharDetailLayerHandler.h"
#include "game/screens/party/PartysetupLayerHandler.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitHowToGetPopupHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/popups/AchievementInfoPopupHandler.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/popups/FriendConfirmPopupHandler.h"
#include "game/screens/popups/ItemSellSuccessPopupHandler.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/screens/popups/NewsPopupHandler.h"
#include "game/screens/popups/ShopNewConfirmPopup.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/screens/popups/VillageCraftPopupHandler.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"
#include "game/screens/pvp/UIPVPBattleResult.h"
#include "game/screens/pvp/UIPVPConfirmation.h"
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"
#include "game/screens/pvp/UIPVPShopConfirm.h"
#include "game/screens/shop/JapanTransactionChildProtectionPopupHandler.h"
#include "game/screens/shop/JapanTransactionInfoPopupHandler.h"
#include "game/screens/shop/ShopIAPPopupHandler.h"
#include "game/screens/shop/UINormalShopConfirm.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitDetail.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/screens/units/UIUnitEquipment.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"
#include "game/screens/village/ItemQtyPopupLayerHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/screens/village/ResourcePopupHandler.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/GeneralPopups.h"
#include "game/widgets/UILabel.h"
#include "game/tests/AnalyticsTestSupport.h"

namespace
{
using namespace popups_test;
using Layer = PopupService::GameObjectRef;

// Checks the popup service's Show methods against a table: Members holds one row per method or
// overload, with the prefab it opens and what should follow, and the first test walks through the
// rows. For each row it makes the prefab and a new service, calls the method, then compares layer,
// camera depth, stack, field, return value, recorded view and handler calls. The handler calls are
// collected as text in the service's handlerCalls list, which must be set before the call and
// reset afterwards. The other tests cover replacing, sliding, the overlay and the menus.
struct Member
{
    // The method's name with the number of arguments the row passes in brackets. The number keeps
    // overloads apart: ShowVortexDifficultyPopup(1) passes one null and expects Init(null),
    // ShowVortexDifficultyPopup(2) passes two and expects Init(null, null). The text isn't used to
    // find the method; it is what a failing check prints, so a mistake here misleads without
    // failing.
    const char* name;
    // Used twice: the test makes a prefab of this name before the call and looks for the layer of
    // this name after it, so the spelling has to match the service's exactly, capitals included
    // (itemSellPopup, but ItemSellSuccessPopup). Names may occur in several rows:
    // BattleRewardLevelupPopup serves three of them, with the same handler but a different Init
    // method.
    const char* prefab;
    // S means the popup stack: layer 11, camera depth 3. Pn means layer n without a stack entry,
    // with the depth n - 8. A plus sign lifts the camera to 92 on the stack and to 91 outside it,
    // while the layer number stays. So P9 is layer 9 at depth 1, P14 is layer 14 at depth 6, and
    // P19+ is layer 19 at depth 91.
    const char* placement;  // S, S+, Pn or Pn+
    // The view the service reports when the layer opens, or null when the row expects no report.
    // It isn't derived from the prefab: PartysetupLayer reports SquadSelectionWindow, UIPVPRanking
    // and UIPVPRankInfo both report PVPRankInfoWindow, and UnitSelectLayer reports
    // UnitSelectWindow through ShowUnitSelectLayer but nothing through ShowEnhanceUnitSelectLayer.
    const char* view;
    // The shop named in an entry report, set in two rows, Arena and Normal. Other shop rows, such
    // as ShowShopUILayer, name a view and leave this null.
    const char* shop;
    // The handler calls in the order they are made, in the form Class.Method(arguments), with
    // strings in quotes. They show what the service does with its arguments on the way:
    // ShowDeleteConfirmPopup gets a, b, c, d, e and hands on a, b, e, c, d;
    // ShowUnitPromotionDetailLayer adds true between its two nulls; ShowShopIAPPopup gets type 1
    // and hands on 0. ShowSquadSelectionLayer is the one row with two calls. An empty list demands
    // that no call is recorded.
    std::vector<std::string> calls;
    // The service's field that must hold the new layer, or null when the row checks none. Being a
    // pointer to member, it is applied to the fresh service of each round. Two methods may share a
    // field: ShowUnitDetail and ShowGachaUnitDetailLayer both fill m_unitDetailObj,
    // ShowShopUILayer and ShowShopUIPopup both fill m_shopMainLayerObj.
    Layer PopupService::*field;
    // False for rows whose lambda returns an empty Layer, which the test expects not to be alive.
    // A row that says false while its lambda hands on a real layer fails, and so does the reverse.
    bool returnsLayer;
    // Adds the handler component to the prefab, since the service looks for it on the opened copy.
    // Null in rows without handler calls. A method whose layer lacks its handler logs a content
    // error, as a later test shows for NewsPopup, so a row that expects calls needs this function.
    void (*addHandler)(const Ref<VE::GameObject>&);
    // Calls the method with marker arguments, such as 7 and 8 for numbers, letters for texts and
    // null for objects. Different values in neighbouring places make a swap visible in the
    // recorded call. Null objects are enough because the handlers' methods are recorded, not run.
    // The lambdas capture nothing, so they convert to plain function pointers.
    Layer (*open)(const Ref<PopupService>&);
};

// Built on the first call and then shared, so the reference stays valid between tests. Rows don't
// depend on one another, because the test gives each a service and a prefab of its own, so a new
// row can go anywhere.
const std::vector<Member>& Members()
{
    // A boolean among the arguments doesn't tell the placement by itself.
    // ShowInviteFriendPopup(true) and ShowNewAreaUnlockPopup(true) expect S+, and the flag is not
    // passed on to the handler, whereas ShowVillageCraftPopup and ShowEvoCraftSuccessPopup get
    // true as well and stay at S. For ShowStatusLayer the first three flags reach the handler and
    // the fourth argument, Popup4, decides the layer, so the row reads P14. A row whose method
    // gains a parameter needs its lambda, its name and perhaps its calls changed together.
    static const std::vector<Member> members = {
    {"ShowMainScreenScene(0)", "MainScreenScene", "P9", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowMainScreenScene(); return Layer{}; }},
    {"ShowVillageScene(0)", "VillageSceneNew", "S", "VillageScene", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowVillageScene(); return Layer{}; }},
    {"ShowBattleConfirmScene(0)", "BattleConfirmScene", "P9", "BattleConfirmScene", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowBattleConfirmScene(); return Layer{}; }},
    {"ShowDungeonSelectLayer(0)", "DungeonSelectLayer", "P9", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowDungeonSelectLayer(); }},
    {"ShowAreaSelectScene(0)", "AreaSelectScene", "P9", "AreaSelectScene", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowAreaSelectScene(); return Layer{}; }},
    {"ShowDungeonBgLayer(0)", "DungeonBackgroundLayer", "P8", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowDungeonBgLayer(); return Layer{}; }},
    {"ShowDungeonConfirmLayer(1)", "DungeonConfirmLayer", "S+", "DungeonConfirmScene", nullptr, {"DungeonConfirmLayerHandler.initWithData(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::DungeonConfirmLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowDungeonConfirmLayer(nullptr); return Layer{}; }},
    {"ShowVortexEventsLayer(2)", "VortexEventLayer", "S", "VortexEventWindow", nullptr, {"VortexEventLayerHandler.InitEventData(null, 7)"}, &PopupService::m_vortexEventLayerObj, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VortexEventLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowVortexEventsLayer(nullptr, 7); }},
    {"ShowVortexMenu(0)", "VortexMenu", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowVortexMenu(); }},
    {"ShowBountyMenu(0)", "BountyMenu", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowBountyMenu(); }},
    {"ShowVortexDifficultyPopup(1)", "VortexDifficultyPopup", "S", nullptr, nullptr, {"VortexDifficultyPopup.Init(null)"}, &PopupService::m_vortexDifficultyObj, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VortexDifficultyPopup>(); },
     [](const Ref<PopupService>& p) { return p->ShowVortexDifficultyPopup(nullptr); }},
    {"ShowVortexDifficultyPopup(2)", "VortexDifficultyPopup", "S", nullptr, nullptr, {"VortexDifficultyPopup.Init(null, null)"}, &PopupService::m_vortexDifficultyObj, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VortexDifficultyPopup>(); },
     [](const Ref<PopupService>& p) { return p->ShowVortexDifficultyPopup(nullptr, nullptr); }},
    {"ShowElementCorrelationPopup(0)", "Element_Correlation_Popup", "S+", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowElementCorrelationPopup(); }},
    {"ShowSplashPopup(0)", "SplashPopup", "S+", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowSplashPopup(); return Layer{}; }},
    {"ShowLeaderboard(0)", "Leaderboard_Menu", "S", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowLeaderboard(); return Layer{}; }},
    {"ShowStatusLayer(4)", "StatusLayer", "P14", nullptr, nullptr, {"StatusLayerHandler.init(true, false, true)"}, &PopupService::m_statusLayerObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::StatusLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowStatusLayer(true, false, true, MorvaLayer::Popup4); return Layer{}; }},
    {"ShowMainMenuUILayer(0)", "MainMenuLayer", "S", "MainMenu", nullptr, {}, &PopupService::m_mainMenuLayerObj, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowMainMenuUILayer(); }},
    {"ShowSettingsMenuPopup(0)", "SettingsMenuPopup", "S+", "SettingsMenu", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowSettingsMenuPopup(); }},
    {"ShowFaqPopup(0)", "FaqPopup", "S+", "FaqMenu", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowFaqPopup(); }},
    {"ShowLanguageSettingsPopup(0)", "LanguageSettingsPopup", "S+", "LanguageSettingWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowLanguageSettingsPopup(); }},
    {"ShowComboListPopup(0)", "ComboSettingsPopup", "S+", "ComboListWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowComboListPopup(); }},
    {"ShowComboListPopup(1)", "ComboSettingsPopup", "S+", "ComboListWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowComboListPopup(nullptr); }},
    {"ShowCreditsInfoPopup(0)", "CreditsPopup", "S+", "CreditsWindow", nullptr, {"CreditsPopupLayerHandler.InitCreditsPopup()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::CreditsPopupLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowCreditsInfoPopup(); }},
    {"ShowFacebookAccountPopup(0)", "FacebookAccountPopup", "S+", "FacebookAccountWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowFacebookAccountPopup(); }},
    {"ShowPlayerProfileLayer(0)", "SettingProfileLayer", "S", "PlayerProfileWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowPlayerProfileLayer(); }},
    {"ShowAvatarChangeLayer(0)", "AvatarSelectLayer", "S", nullptr, nullptr, {"PlayerAvatarEditLayerHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::PlayerAvatarEditLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowAvatarChangeLayer(); }},
    {"ShowAchievementLayer(1)", "AchievementLayer", "S+", "AchievementScene", nullptr, {"AchievementLayerHandler.Init(1)"}, &PopupService::m_achivementPopup, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::AchievementLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowAchievementLayer(static_cast<game::ACHIEVEMENT_LIST_TYPE>(1)); return Layer{}; }},
    {"ShowAchievementInfoPopup(3)", "AchievementInfoPopup", "S+", "AchievementInfoWindow", nullptr, {"AchievementInfoPopupHandler.Init(null, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::AchievementInfoPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowAchievementInfoPopup(nullptr, true, nullptr); return Layer{}; }},
    {"ShowDailyLoginPopup(0)", "DailyLoginPopup", "S+", "DailyLoginWindow", nullptr, {}, &PopupService::m_dailyLoginPopup, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowDailyLoginPopup(); }},
    {"ShowDailyLoginConfirmPopup(3)", "DailyLoginConfirmPopup", "S+", nullptr, nullptr, {"DailyLoginConfirmPopupHandler.Init(null, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::DailyLoginConfirmPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowDailyLoginConfirmPopup(nullptr, nullptr, true); }},
    {"ShowEarlyBirdPopup(0)", "EarlyBirdPopup", "S+", "EarlyBirdPopup", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowEarlyBirdPopup(); }},
    {"ShowInboxLayer(0)", "InboxLayer", "S+", "InboxWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowInboxLayer(); return Layer{}; }},
    {"ShowInboxLetterDetailPopup(0)", "InboxLetterDetailPopup", "S+", "InboxMessageDetailWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowInboxLetterDetailPopup(); }},
    {"ShowInboxRewardPopup(1)", "InboxRewardPopup", "S+", "InboxRewardWindow", nullptr, {"InboxRewardPopup.InitPopupWithData(null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::InboxRewardPopup>(); },
     [](const Ref<PopupService>& p) { return p->ShowInboxRewardPopup(nullptr); }},
    {"ShowNewsPopup(2)", "NewsPopup", "S+", "NewsWindow", nullptr, {"NewsPopupHandler.Init(null, 12.5)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::NewsPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowNewsPopup(nullptr, 12.5); return Layer{}; }},
    {"ShowNewAreaUnlockPopup(1)", "UnlockNewAreaPopup", "S+", nullptr, nullptr, {"UnlockNewAreaPopupHandler.InitPopupWithData()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnlockNewAreaPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowNewAreaUnlockPopup(true); return Layer{}; }},
    {"ShowWorldLevelSelectionPopup(1)", "WorldLevelSelectionPopup", "S+", nullptr, nullptr, {"WorldLevelSelectionPopupHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::WorldLevelSelectionPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowWorldLevelSelectionPopup(true); }},
    {"ShowVipBenefitLayer(0)", "VipBenefitLayer", "S+", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowVipBenefitLayer(); return Layer{}; }},
    {"ShowCharacterSelectionLayer(0)", "CharacterSelectLayer", "S", "CharacterSelectionWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowCharacterSelectionLayer(); return Layer{}; }},
    {"ShowCharacterDetailLayer(1)", "CharacterSelectDetailLayer", "S", "CharacterSelectionDetailWindow", nullptr, {"SelCharDetailLayerHandler.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::SelCharDetailLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowCharacterDetailLayer(nullptr); return Layer{}; }},
    {"ShowUnitHowToGetLayer(1)", "UnitHowToGetPopup", "S", nullptr, nullptr, {"UnitHowToGetPopupHandler.InitUnitHowToGet(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitHowToGetPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitHowToGetLayer(nullptr); return Layer{}; }},
    {"ShowUnitSummonLayer(1)", "UnitSummonPopup", "S", nullptr, nullptr, {"UnitSummonPopupHandler.InitUnitSummon(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitSummonPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitSummonLayer(nullptr); return Layer{}; }},
    {"ShowUnitPromotionDetailLayer(2)", "UnitPromotionDetailsPopup", "S", nullptr, nullptr, {"UnitPromotionDetailsHandler.Init(null, true, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitPromotionDetailsHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitPromotionDetailLayer(nullptr, nullptr); return Layer{}; }},
    {"ShowUnitEvolveDetailLayer(1)", "UnitEvolveDetailsPopup", "S", nullptr, nullptr, {"UnitEvolvePopupHandler.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitEvolvePopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEvolveDetailLayer(nullptr); return Layer{}; }},
    {"ShowSortLayer(2)", "SortPopup", "S+", nullptr, nullptr, {"SortHandler.Initialize(null, 7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::SortHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowSortLayer(nullptr, 7); return Layer{}; }},
    {"ShowMaterialsLocation(5)", "MaterialsLocationPopup", "S", "MaterialsLocationPopup", nullptr, {"MaterialsLocationPopupHandler.Init(null, null, 7, 8, true)"}, &PopupService::m_materialsLocationObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::MaterialsLocationPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowMaterialsLocation(nullptr, nullptr, 7, 8, true); return Layer{}; }},
    {"ShowSoulShards(0)", "SoulShardsPopup", "S", "SoulShardsPopup", nullptr, {}, &PopupService::m_soulShardsObj, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowSoulShards(); return Layer{}; }},
    {"ShowTeamFormation(0)", "TeamFormationPopup", "S", "TeamFormationPopup", nullptr, {}, &PopupService::m_teamFormationObj, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowTeamFormation(); return Layer{}; }},
    {"ShowUnitDetail(1)", "UIUnitDetail", "S", "UnitDetailWindow", nullptr, {"UIUnitDetail.Init(null)"}, &PopupService::m_unitDetailObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitDetail>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitDetail(nullptr); return Layer{}; }},
    {"ShowUnitDetail(2)", "UIUnitDetail", "S", "UnitDetailWindow", nullptr, {"UIUnitDetail.Init(null, 7)"}, &PopupService::m_unitDetailObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitDetail>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitDetail(nullptr, 7); return Layer{}; }},
    {"ShowUnitDetailPopup(1)", "UnitDetailPopup", "S+", "UnitDetailWindow", nullptr, {"UnitDetailsLayerHandler.InitData(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitDetailsLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitDetailPopup(nullptr); return Layer{}; }},
    {"ShowUnitThumbnailPopup(4)", "UnitThumbnailPopup", "P13+", "UnitThumbnailPopup", nullptr, {"UnitThumbnailPopupHandler.InitUnitData(null, true)"}, &PopupService::m_unitThumbnailLayerObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitThumbnailPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitThumbnailPopup(nullptr, true, VE::Vector3{}, VE::Vector3{}); return Layer{}; }},
    {"ShowUnitEnhance(1)", "UIUnitEnhance", "S", "UnitEnhanceWindow", nullptr, {"UIUnitEnhance.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitEnhance>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEnhance(nullptr); return Layer{}; }},
    {"ShowUnitEvolve(1)", "UIUnitEvolve", "S", "UnitEvolveWindow", nullptr, {"UIUnitEvolve.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitEvolve>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEvolve(nullptr); return Layer{}; }},
    {"ShowUnitEquip(1)", "UIUnitEquip", "S", "UnitEquipmentWindow", nullptr, {"UIUnitEquipment.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitEquipment>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEquip(nullptr); return Layer{}; }},
    {"ShowEquipPopup(2)", "UIEquip", "S+", "EquipmentWindow", nullptr, {"UIEquip.Init(1, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIEquip>(); },
     [](const Ref<PopupService>& p) { p->ShowEquipPopup(static_cast<game::EquipmentType>(1), nullptr); return Layer{}; }},
    {"ShowSellSquadMenu(0)", "UIUnitSell", "S", "UnitSellWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowSellSquadMenu(); return Layer{}; }},
    {"ShowUnitEnhanceSuccess(2)", "UIUnitEnhanceSuccess", "S", "UnitEnhanceSuccessWindow", nullptr, {"UIUnitEnhanceSuccess.Init(null, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitEnhanceSuccess>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEnhanceSuccess(nullptr, nullptr); return Layer{}; }},
    {"ShowUnitEvolveSuccess(2)", "UIUnitEvolveSuccess", "S", "UnitEvolveSuccessWindow", nullptr, {"UIUnitEvolveSuccess.Init(null, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIUnitEvolveSuccess>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitEvolveSuccess(nullptr, nullptr); return Layer{}; }},
    {"ShowSquadSelectionLayer(2)", "SquadSelectionLayer", "S", "SquadSelectionWindow", nullptr, {"SquadSelectionHandler.getFormation(true)", "SquadSelectionHandler.init(false)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::SquadSelectionHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowSquadSelectionLayer(true, false); }},
    {"ShowPartyLayer(0)", "PartysetupLayer", "S", "SquadSelectionWindow", nullptr, {"PartysetupLayerHandler.InitPartySetup()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::PartysetupLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowPartyLayer(); return Layer{}; }},
    {"ShowUnitSelectPopup(1)", "UnitSelectPopup", "S+", "UnitSelectWindow", nullptr, {"UnitSelectPopupHandler.InitPopupwithData(true)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitSelectPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitSelectPopup(true); return Layer{}; }},
    {"ShowUnitSelectPopup(2)", "UnitSelectPopup", "S+", "UnitSelectWindow", nullptr, {"UnitSelectPopupHandler.InitPopupwithData(true, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitSelectPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitSelectPopup(true, nullptr); return Layer{}; }},
    {"ShowUnitSelectLayer(5)", "UnitSelectLayer", "S+", "UnitSelectWindow", nullptr, {"UnitSelectLayerHandler.init(7, true, false, true, false)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitSelectLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowUnitSelectLayer(7, true, false, true, false); return Layer{}; }},
    {"ShowEnhanceUnitSelectLayer(2)", "UnitSelectLayer", "S+", nullptr, nullptr, {"UnitSelectLayerHandler.init(null, null, false, true)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UnitSelectLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowEnhanceUnitSelectLayer(nullptr, nullptr); return Layer{}; }},
    {"ShowBattleQuitMenuLayer(0)", "BattleQuitLayer", "S+", "BattleQuitMenu", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowBattleQuitMenuLayer(); return Layer{}; }},
    {"ShowBattleItemMenuLayer(0)", "BattleItemLayer", "S+", "BattleItemMenu", nullptr, {"BattleItemLayerHandler.Init()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::BattleItemLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowBattleItemMenuLayer(); return Layer{}; }},
    {"ShowBattlePauseMenuLayer(0)", "BattlePauseMenuLayer", "S+", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowBattlePauseMenuLayer(); return Layer{}; }},
    {"ShowBattleRetryMenuLayer(0)", "BattleRetryLayer", "S+", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowBattleRetryMenuLayer(); return Layer{}; }},
    {"ShowBattleConfirmLayer(0)", "BattlesetupLayer", "S", "BattleConfirmWindow", nullptr, {}, &PopupService::m_battleConfirmationLayerObj, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowBattleConfirmLayer(); }},
    {"ShowBattleTeamInfoPopup(0)", "BattleTeamInfoPopup", "S", "BattleTeamInfoWindow", nullptr, {"TeamInfoPopupHandler.InitPopup()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::TeamInfoPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowBattleTeamInfoPopup(); }},
    {"ShowManageItemLayer(1)", "ManageItemLayerNew", "P19+", "ManageItemWindow", nullptr, {"ManageItemHandler.InitPopupwithData(7)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ManageItemHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowManageItemLayer(7); }},
    {"ShowBattleResultPopup(0)", "BattleRewardSceneNew_2", "S+", "BattleRewardWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowBattleResultPopup(); return Layer{}; }},
    {"ShowBattleSummaryPopup(1)", "BattleRewardStatsPopup", "S+", "BattleStatisticsWindow", nullptr, {"BattleStatsPopupHandler.InitPopupData(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::BattleStatsPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowBattleSummaryPopup(nullptr); return Layer{}; }},
    {"ShowLevelupPopup(3)", "BattleRewardLevelupPopup", "S+", "LevelupWindow", nullptr, {"LevelupPopupHandler.InitPopupwithData(null, 7, 8)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::LevelupPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowLevelupPopup(nullptr, 7, 8); return Layer{}; }},
    {"ShowMorvaPassLevelupPopup(2)", "BattleRewardLevelupPopup", "S+", "LevelupWindow", nullptr, {"LevelupPopupHandler.InitMorvaPassPopupwithData(7, 8)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::LevelupPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowMorvaPassLevelupPopup(7, 8); return Layer{}; }},
    {"ShowAchievementLevelupPopup(2)", "BattleRewardLevelupPopup", "S+", "LevelupWindow", nullptr, {"LevelupPopupHandler.InitAchievementLevelupData(7, 8)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::LevelupPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowAchievementLevelupPopup(7, 8); return Layer{}; }},
    {"ShowShopPeddlerUnlockedPopup(1)", "BattleRewardShopPeddlerPopup", "S+", "ShopPeddlerAquired", nullptr, {"ShopPeddlerUnlockedHandler.InitShopPeddlerType(1)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ShopPeddlerUnlockedHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowShopPeddlerUnlockedPopup(static_cast<game::SHOP_PEDDLER_TYPE>(1)); return Layer{}; }},
    {"ShowAddFriendPopup(1)", "BattleRewardAddFriendPopup", "S+", "AddFriendWindow", nullptr, {"BattleAddfriendPopupHandler.InitPopupwithData(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::BattleAddfriendPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowAddFriendPopup(nullptr); return Layer{}; }},
    {"ShowMorvaPassBattleResult(1)", "MorvaPassBattleResult", "S+", "MorvaPassResult", nullptr, {"MorvaPassBattleResultHandler.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::MorvaPassBattleResultHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowMorvaPassBattleResult(nullptr); return Layer{}; }},
    {"ShowPVPRecord(0)", "UIPVPRecord", "S", "PVPRecordWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowPVPRecord(); return Layer{}; }},
    {"ShowPVPRankInfo(0)", "UIPVPRankInfo", "S", "PVPRankInfoWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowPVPRankInfo(); return Layer{}; }},
    {"ShowPVPRanking(0)", "UIPVPRanking", "S", "PVPRankInfoWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowPVPRanking(); return Layer{}; }},
    {"ShowPVPResult(0)", "UIPVPResult", "S", "PVPResultWindow", nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowPVPResult(); return Layer{}; }},
    {"ShowPVPBattleResult(1)", "UIPVPBattleResultNew", "S+", nullptr, nullptr, {"UIPVPBattleResult.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIPVPBattleResult>(); },
     [](const Ref<PopupService>& p) { p->ShowPVPBattleResult(nullptr); return Layer{}; }},
    {"ShowPVPDefenseResult(1)", "UIPVPDefenseResult", "S", nullptr, nullptr, {"UIPVPDefenseResultLayer.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIPVPDefenseResultLayer>(); },
     [](const Ref<PopupService>& p) { p->ShowPVPDefenseResult(nullptr); return Layer{}; }},
    {"ShowPVPShop(0)", "UIPVPShop", "S", "PVPShop", "Arena", {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowPVPShop(); return Layer{}; }},
    {"ShowPVPShopConfirm(2)", "UIPVPShopConfirm", "S", nullptr, nullptr, {"UIPVPShopConfirm.Init(null, 7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIPVPShopConfirm>(); },
     [](const Ref<PopupService>& p) { p->ShowPVPShopConfirm(nullptr, 7); return Layer{}; }},
    {"ShowPVPReplenishConfirm(0)", "UIPVPReplenishConfirm", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowPVPReplenishConfirm(); }},
    {"ShowPVPConfirmation(2)", "UIPvpConfirmation", "S", nullptr, nullptr, {"UIPVPConfirmation.Init(null, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UIPVPConfirmation>(); },
     [](const Ref<PopupService>& p) { p->ShowPVPConfirmation(nullptr, nullptr); return Layer{}; }},
    {"ShowGachaSelectPopup(2)", "GachaSelectPopup", "S", nullptr, nullptr, {"GachaSummonPopup.InitPopupwithData(1, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::GachaSummonPopup>(); },
     [](const Ref<PopupService>& p) { return p->ShowGachaSelectPopup(static_cast<game::GachaType>(1), nullptr); }},
    {"ShowGachaResultLayer(0)", "GachaResultLayer", "S", "GachaResultWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowGachaResultLayer(); }},
    {"ShowGachaUnitPopup(2)", "GachaUnitPopup", "S+", nullptr, nullptr, {"GachaUnitPopupHandler.InitPopupwithData(7, true)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::GachaUnitPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowGachaUnitPopup(7, true); return Layer{}; }},
    {"ShowGachaUnitDetailLayer(4)", "GachaUnitDetail", "S", "GachaUnitDetailWindow", nullptr, {"GachaUnitDetailHandler.Init(1, null, null, null)"}, &PopupService::m_unitDetailObj, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::GachaUnitDetailHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowGachaUnitDetailLayer(static_cast<game::GachaType>(1), nullptr, nullptr, nullptr); return Layer{}; }},
    {"ShowShopConfirmPopup(10)", "ShopConfirmPopup", "S+", "ShopConfirmWindow", nullptr, {"ShopPopupHandler.Init(1, \"a\", \"b\", \"c\", \"d\", null, \"e\", null, 7, 8, false)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ShopPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowShopConfirmPopup(static_cast<game::ShopPopupType>(1), S("a"), S("b"), S("c"), S("d"), nullptr, S("e"), nullptr, 7, 8); return Layer{}; }},
    {"ShowShopNewConfirmPopup(5)", "ShopNewConfirmPopup", "S+", "ShopConfirmWindow", nullptr, {"ShopNewConfirmPopup.init(null, null, null, \"a\", null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ShopNewConfirmPopup>(); },
     [](const Ref<PopupService>& p) { p->ShowShopNewConfirmPopup(nullptr, nullptr, nullptr, S("a"), nullptr); return Layer{}; }},
    {"ShowShopUILayer(0)", "ShopUiLayerNew", "S", "ShopWindow", nullptr, {}, &PopupService::m_shopMainLayerObj, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowShopUILayer(); }},
    {"ShowShopUIPopup(0)", "ShopUiPopupNew", "S+", "ShopWindow", nullptr, {}, &PopupService::m_shopMainLayerObj, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowShopUIPopup(); }},
    {"ShowShopIAPPopup(2)", "ShopIAPPopup", "S", "ShopInAppWindow", nullptr, {"ShopIAPPopupHandler.InitPopupWithData(0, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ShopIAPPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowShopIAPPopup(static_cast<game::ShopPopupType>(1), nullptr); }},
    {"ShowNormalShop(0)", "UINormalShop", "S+", "NormalShop", "Normal", {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowNormalShop(); return Layer{}; }},
    {"ShowNormalShopReplenishConfirm(0)", "UINormalShopReplenishConfirm", "S+", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowNormalShopReplenishConfirm(); }},
    {"ShowNormalShopConfirm(1)", "UINormalShopConfirm", "S+", nullptr, nullptr, {"UINormalShopConfirm.Init(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::UINormalShopConfirm>(); },
     [](const Ref<PopupService>& p) { p->ShowNormalShopConfirm(nullptr); return Layer{}; }},
    {"ShowJapanTransactionInfoPopup(1)", "Japan_TransactionInfoPopup", "S+", nullptr, nullptr, {"JapanTransactionInfoPopupHandler.Init()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::JapanTransactionInfoPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowJapanTransactionInfoPopup(true); return Layer{}; }},
    {"ShowJapanTransactionChildProtectionPopup(1)", "Japan_TransactionChildProtectionPopup", "S+", nullptr, nullptr, {"JapanTransactionChildProtectionPopupHandler.Init()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::JapanTransactionChildProtectionPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowJapanTransactionChildProtectionPopup(true); return Layer{}; }},
    {"ShowBlackSmithLayer(0)", "BlackSmithLayerNew", "S", "BlackSmithWindow", nullptr, {"CraftBuildingLayerHandler.InitPopup()"}, &PopupService::m_blacksmithPopup, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::CraftBuildingLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowBlackSmithLayer(); }},
    {"ShowApothecaryLayer(0)", "ApothecaryLayerNew", "S", "ApothecaryWindow", nullptr, {"CraftBuildingLayerHandler.InitPopup()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::CraftBuildingLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowApothecaryLayer(); }},
    {"ShowCraftItemRecipePopup(4)", "CraftItemPopup", "S", "CraftItemWindow", nullptr, {"CraftItemPopupHandler.InitItemRecipePopup(null, null, 7, 8)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::CraftItemPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowCraftItemRecipePopup(nullptr, nullptr, 7, 8); }},
    {"ShowInsufficientCraftPopup(2)", "HotLinkCraftingPopup", "S", "InSufficientCraftItemWindow", nullptr, {"HotLinkCraftPopupLayerHandler.InitPopup(null, null, true)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::HotLinkCraftPopupLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowInsufficientCraftPopup(nullptr, nullptr); return Layer{}; }},
    {"ShowInsufficientCraftPopup(4)", "Evo_InsufficientCraft_Popup", "S", "InSufficientCraftItemWindow", nullptr, {"VillageInsufficientCraftPopup.InitEvoPopup(null, null, 7, 8)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VillageInsufficientCraftPopup>(); },
     [](const Ref<PopupService>& p) { p->ShowInsufficientCraftPopup(nullptr, nullptr, 7, 8); return Layer{}; }},
    {"ShowItemHouseLayer(0)", "ItemHouseLayerNew", "S", "ItemHouseWindow", nullptr, {}, &PopupService::m_itemHousePopup, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowItemHouseLayer(); }},
    {"ShowMaterialHouseLayer(0)", "MaterialHouseLayer", "S", "MaterialHouseWindow", nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowMaterialHouseLayer(); }},
    {"ShowEvoMaterialCombinePopup(2)", "EvoCombineItemPopup", "S", "EvoCombineItemWindow", nullptr, {"EvoMaterialCraftPopupHandler.InitIteMItemRecipePopup(null, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::EvoMaterialCraftPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowEvoMaterialCombinePopup(nullptr, nullptr); }},
    {"ShowEvoCraftSuccessPopup(5)", "Village_Craft_Popup", "S", "VillageCraftWindow", nullptr, {"VillageCraftPopupHandler.InitEvolutionData(\"a\", \"b\", null, 7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VillageCraftPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowEvoCraftSuccessPopup(S("a"), S("b"), nullptr, 7, true); return Layer{}; }},
    {"ShowVillageCraftPopup(5)", "Village_Craft_Popup", "S", "VillageCraftWindow", nullptr, {"VillageCraftPopupHandler.Init(\"a\", \"b\", null, 7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::VillageCraftPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowVillageCraftPopup(S("a"), S("b"), nullptr, 7, true); return Layer{}; }},
    {"ShowCraftUpgradePopup(1)", "CraftBuildingUpgradePopup", "S", "CraftBuildingUpgradeWindow", nullptr, {"BuildingUpgradePopupHandler.init(7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::BuildingUpgradePopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowCraftUpgradePopup(7); return Layer{}; }},
    {"ShowResourceUpgradePopup(1)", "ResourceBuildingUpgradePopup", "S", "ResourceBuildingUpgradeWindow", nullptr, {"BuildingUpgradePopupHandler.init(7)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::BuildingUpgradePopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowResourceUpgradePopup(7); return Layer{}; }},
    {"ShowResourcePopup(0)", "ResourcePopup", "S", "ResourceWindow", nullptr, {"ResourcePopupHandler.InitPopupBuilding()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ResourcePopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowResourcePopup(); return Layer{}; }},
    {"ShowSellItemPopup(1)", "itemSellPopup", "S", "SellItemWindow", nullptr, {"ItemSellPopupLayerHandler.initPopupWithData(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ItemSellPopupLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowSellItemPopup(nullptr); return Layer{}; }},
    {"ShowSellEquipPopup(1)", "itemSellPopup", "S", "SellItemWindow", nullptr, {"ItemSellPopupLayerHandler.initPopupWithEquip(null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ItemSellPopupLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowSellEquipPopup(nullptr); return Layer{}; }},
    {"ShowSellItemSuccessPopup(4)", "ItemSellSuccessPopup", "S", nullptr, nullptr, {"ItemSellSuccessPopupHandler.Init(null, 7, 8, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ItemSellSuccessPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowSellItemSuccessPopup(nullptr, 7, 8, nullptr); }},
    {"ShowSellEquipmentSuccessPopup(4)", "ItemSellSuccessPopup", "S", nullptr, nullptr, {"ItemSellSuccessPopupHandler.Init(null, 7, 8, null)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ItemSellSuccessPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowSellEquipmentSuccessPopup(nullptr, 7, 8, nullptr); }},
    {"ShowItemQtyPopup(2)", "itemQtyPopupNew", "S+", "ItemQuantityWindow", nullptr, {"ItemQtyPopupLayerHandler.setItemMetaData(null, true)"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::ItemQtyPopupLayerHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowItemQtyPopup(nullptr, true); }},
    {"ShowFriendUILayer(0)", "FriendSelectionLayer", "S", "FriendsWindow", nullptr, {}, &PopupService::m_friendsSelectLayerObj, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowFriendUILayer(); }},
    {"ShowSocialFriendLayer(0)", "SocialFriendLayer", "S", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowSocialFriendLayer(); return Layer{}; }},
    {"ShowSocialFriendPopup(3)", "SocialFriendInfoPopup", "S+", "SocialFriendWindow", nullptr, {"SocialFriendPopupHandler.InitPopupWithData(1, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::SocialFriendPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowSocialFriendPopup(static_cast<game::SocialTabType>(1), nullptr, true); return Layer{}; }},
    {"ShowInviteFriendPopup(1)", "InviteFriendLayer", "S+", "InviteFriendWindow", nullptr, {"InviteFriendLayerHandler.InitPopupWithData()"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::InviteFriendLayerHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowInviteFriendPopup(true); return Layer{}; }},
    {"ShowDeleteConfirmPopup(8)", "FriendConfirmPopup", "S+", nullptr, nullptr, {"FriendConfirmPopupHandler.Init(\"a\", \"b\", \"e\", \"c\", \"d\", null, null)"}, nullptr, false, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::FriendConfirmPopupHandler>(); },
     [](const Ref<PopupService>& p) { p->ShowDeleteConfirmPopup(S("a"), S("b"), S("c"), S("d"), S("e"), nullptr, nullptr, true); return Layer{}; }},
    {"ShowFacebookLoginPopup(0)", "Start_FacebookLoginPopup", "S", nullptr, nullptr, {"FacebookLoginPopupHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::FacebookLoginPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowFacebookLoginPopup(); }},
    {"ShowEnterPlayernamePopup(0)", "Start_EnterPlayernamePopup", "S", nullptr, nullptr, {"EnterPlayerNamePopupHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::EnterPlayerNamePopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowEnterPlayernamePopup(); }},
    {"ShowEditPlayernamePopup(0)", "Profile_EditPlayernamePopup", "S", nullptr, nullptr, {"EditPlayerNamePopupHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::EditPlayerNamePopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowEditPlayernamePopup(); }},
    {"ShowTermsConditionPopup(0)", "Start_TermsConditionsPopup", "S", nullptr, nullptr, {"TermsAndConditionPopupHandler.Init()"}, nullptr, true, [](const Ref<VE::GameObject>& root) { root->AddComponent<game::TermsAndConditionPopupHandler>(); },
     [](const Ref<PopupService>& p) { return p->ShowTermsConditionPopup(); }},
    {"ShowTermsAndConditionPopup(0)", "TermsAndConditionPopup", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowTermsAndConditionPopup(); }},
    {"ShowDebugConsoleLayer(0)", "MorvaCheatLayer", "P15+", nullptr, nullptr, {}, &PopupService::m_morvaCheatLayerObj, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowDebugConsoleLayer(); return Layer{}; }},
    {"ShowTutorialDebugLayer(0)", "TutorialDebugLayer", "P16+", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowTutorialDebugLayer(); return Layer{}; }},
    {"ShowDebgLogConsoleLayer(0)", "ConsoleLogWindowLayer", "P20+", nullptr, nullptr, {}, &PopupService::m_debugLongConleObject, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowDebgLogConsoleLayer(); return Layer{}; }},
    {"ShowSingleUnitAddPopup_DEBUG(0)", "DebugAddUnit", "S+", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowSingleUnitAddPopup_DEBUG(); }},
    {"ShowLevelUpUnitPopup_DEBUG(0)", "DebugLevelUpUnit", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowLevelUpUnitPopup_DEBUG(); }},
    {"ShowAddSocialPointPopup_DEBUG(0)", "DebugAddSocialPoint", "S", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowAddSocialPointPopup_DEBUG(); }},
    {"ShowUnitTester(0)", "UnitTester", "S", nullptr, nullptr, {}, nullptr, false, nullptr,
     [](const Ref<PopupService>& p) { p->ShowUnitTester(); return Layer{}; }},
    {"ShowSetPlayerLevelPopup_DEBUG(0)", "DebugLevelUpPlayer", "S+", nullptr, nullptr, {}, nullptr, true, nullptr,
     [](const Ref<PopupService>& p) { return p->ShowSetPlayerLevelPopup_DEBUG(); }},
    };
    return members;
}

class CatalogueTest : public PopupsFixture
{
};

// A failed ASSERT ends the whole test and leaves the remaining rows unchecked; the EXPECT lines
// let the round go on. The clean-up at the end of each round matters as much as the checks, since
// prefab names repeat from row to row.
TEST_F(CatalogueTest, EveryMemberOpensItsLayerAndInitialisesItsHandler)
{
    for (const Member& member : Members())
    {
        // Adds the row's name to the failures of this round, which otherwise look the same for all
        // rows.
        SCOPED_TRACE(member.name);
        // The prefab has to exist, with its handler on it, before the method runs: the service
        // opens a copy, and a component added later to the prefab would not be on that copy.
        Ref<VE::GameObject> prefab = Prefab(member.prefab);
        if (member.addHandler)
            member.addHandler(prefab);
        // Popups() then makes a new service, with an empty stack and empty fields. Left in place,
        // the service of the previous row could still hold that row's layer in a shared field such
        // as m_unitDetailObj.
        UlviBase::Service::Remove<PopupService>();
        Ref<PopupService> popups = Popups();
        // A list in this place switches the service from calling the handlers to writing the calls
        // down. The handlers sit on bare prefabs without labels or buttons and mostly get null
        // data, so this is what lets the rows run at all. A new list each time keeps the rows'
        // calls apart.
        PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
        // The report log belongs to the platform layer and not to the service, so it has to be
        // emptied separately. It comes after Popups(), so anything reported while the service is
        // made is not counted for the row.
        plat::ClearRecordedKitCalls();

        Layer returned = member.open(popups);

        // Looks the layer up by the prefab's name and not through the returned value or the field,
        // because many rows have neither.
        Layer layer = OnlyLayer(popups, member.prefab);
        ASSERT_TRUE(Alive(layer));
        std::string placement = member.placement;
        // The placement is read by its first and last characters: S is both at once and so not
        // above, while in S+ and P13+ the last one is the sign.
        const bool above = placement.back() == '+';
        if (placement[0] == 'S')
        {
            // One entry, as the service is new. A stacked popup is on layer 11 with or without the
            // sign; just the camera depth tells the two kinds apart, 92 against 3.
            EXPECT_EQ(popups->m_popupStack->get_Count(), 1);
            EXPECT_EQ(layer->get_layer(), 11);
            EXPECT_EQ(CameraDepth(layer), above ? 92.0f : 3.0f);
        }
        else
        {
            // Drops the P and reads the number; stoi stops at the first character that isn't a
            // digit, so 13+ gives 13.
            const int32_t target = std::stoi(placement.substr(1));
            // Layers placed by number stay off the stack; one that lands there by mistake would be
            // caught here even if its layer and depth were right.
            EXPECT_EQ(popups->m_popupStack->get_Count(), 0);
            EXPECT_EQ(layer->get_layer(), target);
            // 91 is one less than the 92 of a raised popup, so both kinds keep an order between
            // them. Without the sign the depth follows from the layer: 8 gives 0, 9 gives 1, 14
            // gives 6.
            EXPECT_EQ(CameraDepth(layer), above ? 91.0f : static_cast<float>(target - 8));
        }
        // A null pointer to member can't be applied to an object, so rows without a field have to
        // skip the comparison.
        if (member.field)
        {
            EXPECT_EQ((*popups).*(member.field), layer);
        }
        EXPECT_EQ(Alive(returned), member.returnsLayer);
        if (member.returnsLayer)
        {
            // Alive alone would accept another live layer; the method must return the very one it
            // opened.
            EXPECT_EQ(returned, layer);
        }
        // Both lists are compared whole, so a second report of the same view fails too, and so
        // does a report from a row that names no view. The view comes before the shop.
        const std::vector<std::string> recorded = game_test::ViewsAndShops();
        std::vector<std::string> expected;
        if (member.view)
            expected.push_back(std::string("trackViewCount ") + member.view);
        // A shop's entry is reported with the player's level: before the game has loaded
        // (no game loader, as here) the report sends nothing.
        if (member.shop && UlviBase::GameLoader::S().s_instance)
            expected.push_back(std::string("TrackShopEnter ") + member.shop);
        EXPECT_EQ(recorded, expected);
        // Compares number, order, method and arguments in one go. For rows without a handler the
        // expected list is empty, so a handler call that the table doesn't know of is an error as
        // well.
        EXPECT_EQ(Texts(PopupService::S().handlerCalls), member.calls);
        // Recording stops here; left set, the list would make later tests record where they expect
        // the real handlers to run, such as the status bar test that reads the flags its handler
        // was given.
        PopupService::S().handlerCalls = nullptr;
        // Recording is off by now, so nothing the closing does gets into the list just compared.
        // The service itself is dropped at the start of the next round.
        popups->CloseAllPopups();
        // No frame runs between the rows, so the prefab is destroyed without waiting for one. The
        // next round may use the same name: itemSellPopup and BattleRewardLevelupPopup stand in
        // consecutive rows. Forget then drops the name, and the next Prefab call begins afresh.
        VE::Object::DestroyImmediate(prefab);
        Forget(member.prefab);
    }
}

// The rows of the table don't reach this case, because they give the prefab its handler. The
// prefab here has none: the copy is still made, and the missing component shows as a log line, not
// as an exception.
TEST_F(CatalogueTest, AMemberWhoseLayerLacksItsHandlerReportsAContentError)
{
    Prefab("NewsPopup");
    vanta::test::LogCapture log;
    Popups()->ShowNewsPopup(nullptr, 0);
    // The name with (Clone) is that of the opened copy, and the rest names the call that couldn't
    // be made. One line is expected, so a report repeated on the way would fail.
    EXPECT_EQ(Logged(log, "The layer NewsPopup(Clone) has no handler for NewsPopupHandler.Init."), 1);
}

TEST_F(CatalogueTest, WithoutTheOverlayPrefabThereIsNoOverlayAndEachAskSaysSo)
{
    // The screens show and hide the overlay around their requests; a bundle without
    // it (the benchmarks' bare world) gets none and a line, never an exception.
    Ref<PopupService> popups = Popups();
    // Made after the service, so the count below covers the three calls and nothing logged while
    // the service started.
    vanta::test::LogCapture log;
    // Without an overlay the getter gives a reference that isn't alive, and the question whether
    // it blocks is answered with false, so a caller gets an answer in either case.
    EXPECT_FALSE(Alive(popups->get_Blocking()));
    EXPECT_FALSE(popups->get_IsBlocking());
    popups->SetBlockingText(S("Loading"));
    // An exact count over the three calls above. A change in how often one of them looks the
    // overlay up changes this number even when the visible result stays the same.
    EXPECT_EQ(Logged(log, "The prefab Persistent/Blocking does not exist."), 2);
    // The failed tries are not remembered: as soon as the prefab exists, the same service finds it
    // with the next ask. A new overlay starts out not blocking.
    BlockingPrefab();
    ASSERT_TRUE(Alive(popups->get_Blocking()));
    EXPECT_FALSE(popups->get_IsBlocking());
}

TEST_F(CatalogueTest, TheStatusBarOnPopup4HasDepth6AndASecondReplacesIt)
{
    // With no list in handlerCalls the handler's init really runs in this test, so the flags can
    // be read from the component itself.
    Prefab("StatusLayer")->AddComponent<game::StatusLayerHandler>();
    Ref<PopupService> popups = Popups();
    popups->ShowStatusLayer(true, true, false, MorvaLayer::Popup4);
    // Kept because the second call puts another object into the field, and the test has to ask
    // after the first one.
    Layer first = popups->m_statusLayerObj;
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(first->get_layer(), 14);
    // Layer 14 less 8, the same rule as for the P rows of the table.
    EXPECT_EQ(CameraDepth(first), 6.0f);
    // Taken from the opened copy, since that is the one the service initialises. The three flags
    // of the call are top left, top centre and top right in that order: true, true, false.
    Ref<game::StatusLayerHandler> bar = first->GetComponentInChildren<game::StatusLayerHandler>();
    EXPECT_TRUE(bar->m_isTopLeft && bar->m_isTopCenter && !bar->m_isTopRight);

    popups->ShowStatusLayer(false, false, true, MorvaLayer::Popup4);
    // The old bar is checked after a frame, because an object given up by the service needn't be
    // gone inside the call itself.
    Step();
    EXPECT_FALSE(Alive(first));
    // The replaced bar must also leave the layer map; two entries here would mean that the dead
    // one is still listed.
    EXPECT_EQ(popups->m_layerMap->get_Count(), 1);
    // The getter must follow the replacement as the field does, and not keep the first bar.
    EXPECT_TRUE(Alive(popups->GetShowStatusLayerObj()));
}

TEST_F(CatalogueTest, TheHeaderOpensOnceAndASecondCallSlidesItInAndRetitlesIt)
{
    // A bundle's script registry names the tween component the slides add; here it is made.
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Ref<VE::GameObject> prefab = Prefab("HeaderLayer");
    Ref<game::HeaderLayerHandler> handler = prefab->AddComponent<game::HeaderLayerHandler>();
    Ref<game::UILabel> title = Make("Title", prefab)->AddComponent<game::UILabel>();
    // Set on the prefab, so that the copy's handler points at the copy's own label. The title
    // checks below read that label, not this one.
    handler->m_headerTitleLabel = title;
    prefab->AddComponent<game::GUIMenuSlide>();
    Ref<PopupService> popups = Popups();

    // First call: the layer is made, on layer 16 with depth 16 - 8 = 8, and titled. The handler is
    // taken from the copy and kept, since the second call must change the same one.
    popups->ShowHeaderLayer(S("Units"), false, true);
    Layer header = popups->m_headerLayerObj;
    ASSERT_TRUE(Alive(header));
    EXPECT_EQ(header->get_layer(), 16);
    EXPECT_EQ(CameraDepth(header), 8.0f);
    Ref<game::HeaderLayerHandler> shown = header->GetComponentInChildren<game::HeaderLayerHandler>();
    EXPECT_EQ(objrt::ToUtf8(shown->get_headerTitleLabel()->get_text()), "Units");

    // The header slides up to 500 and back (its slide starts with the layer's first frame).
    Ref<game::GUIMenuSlide> slide = header->GetComponentInChildren<game::GUIMenuSlide>();
    // These values go on the opened copy and have to be in place before the step below. With
    // m_useWidgetBound off, the distance is the offset given here, 500 upwards.
    slide->m_useWidgetBound = false;
    slide->m_offset = VE::Vector3(0, 500, 0);
    slide->m_playSound = false;
    Step();
    popups->HideHeaderLayer();
    // Hiding sets the state at once, but the movement needs frames. The test therefore checks the
    // state right after the call and IsHiding 30 frames later.
    EXPECT_EQ(slide->m_slideState, game::GUIMenuSlide::SlideType::SLIDE_OUT);
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_TRUE(slide->IsHiding());
    // Second call with the header hidden: it has to reuse the object. The same reference in the
    // field and a map count of 1 rule out a second header, unlike the status bar and the stamina
    // bar, which are replaced.
    popups->ShowHeaderLayer(S("Shop"), false, false);
    EXPECT_EQ(popups->m_headerLayerObj, header);
    EXPECT_EQ(popups->m_layerMap->get_Count(), 1);
    EXPECT_EQ(slide->m_slideState, game::GUIMenuSlide::SlideType::SLIDE_IN);
    // Enough frames for the whole way back. IsHiding going false shows that the header is in view
    // again, and the text shows that the new title went to the handler kept from the first call.
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_FALSE(slide->IsHiding());
    EXPECT_EQ(objrt::ToUtf8(shown->get_headerTitleLabel()->get_text()), "Shop");

    // Hiding keeps the object for the next call; this one gives it up. The step lets a frame pass
    // before the field is checked.
    popups->DestroyHeaderLayer();
    Step();
    EXPECT_FALSE(Alive(popups->m_headerLayerObj));
}

TEST_F(CatalogueTest, TheStaminaBarIsMadeAgainOnPopup8)
{
    Prefab("StaminaBarLayer")->AddComponent<game::StaminaBarLayerHandler>();
    Ref<PopupService> popups = Popups();
    popups->ShowStaminaLayer();
    // Remembered before the second call overwrites the field. The stamina bar is not reused like
    // the header: the old object must be dead after a frame and the field must hold a live one.
    Layer first = popups->m_staminaLayerObj;
    popups->ShowStaminaLayer();
    Step();
    EXPECT_FALSE(Alive(first));
    ASSERT_TRUE(Alive(popups->m_staminaLayerObj));
    // Popup8 is layer 18, so the depth is 18 - 8 = 10, above the header's 8 and the status bar's
    // 6.
    EXPECT_EQ(popups->m_staminaLayerObj->get_layer(), 18);
    EXPECT_EQ(CameraDepth(popups->m_staminaLayerObj), 10.0f);
}

TEST_F(CatalogueTest, TheBattleMenuMovesLeftAndTheSquadMenuSitsAtTheOrigin)
{
    Prefab("BattleMainMenuLayer");
    Prefab("UIUnitSquadNew");
    Ref<PopupService> popups = Popups();
    popups->ShowMainBattleMenuLayer();
    ASSERT_TRUE(Alive(popups->m_battlemainMenuLayerObj));
    // The prefab is given no position here, so the -30 comes from the service. The value is exact
    // in a float, which allows a plain comparison.
    EXPECT_EQ(popups->m_battlemainMenuLayerObj->get_transform()->get_localPosition().x, -30.0f);
    popups->ShowSquadMenu();
    EXPECT_TRUE(Alive(popups->m_squadMenuObj));
    // back() on an empty list is undefined, so the test stops here if nothing was reported. Just
    // the last entry is compared, because this test doesn't clear the log and the battle menu
    // opened before may have reported as well.
    ASSERT_FALSE(game_test::ViewsAndShops().empty());
    EXPECT_EQ(game_test::ViewsAndShops().back(), "trackViewCount SquadMenu");
}

TEST_F(CatalogueTest, ThePvpSquadOpensTheHeaderAndTheSquadSelection)
{
    // Both prefabs carry their handlers, because one call opens both layers and a missing handler
    // would log an error in place of a recorded call.
    Prefab("HeaderLayer")->AddComponent<game::HeaderLayerHandler>();
    Prefab("SquadSelectionLayer")->AddComponent<game::SquadSelectionHandler>();
    Ref<PopupService> popups = Popups();
    PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    popups->ShowPVPSquad();
    // The header comes first, then the squad selection with the same two calls and flags as the
    // ShowSquadSelectionLayer(true, false) row of the table. The order is part of the check.
    EXPECT_EQ(Texts(PopupService::S().handlerCalls),
              (std::vector<std::string>{"HeaderLayerHandler.Init(true)", "SquadSelectionHandler.getFormation(true)",
                                        "SquadSelectionHandler.init(false)"}));
    // The recorded calls alone wouldn't show that the header was also kept in its field.
    EXPECT_TRUE(Alive(popups->m_headerLayerObj));
}

TEST_F(CatalogueTest, TheSummoningKindsReplaceTheirLayer)
{
    Prefab("GachaUILayer")->AddComponent<game::GachaTypeSelectLayerHandler>();
    Ref<PopupService> popups = Popups();
    popups->ShowGachaTypeSelectLayer(nullptr);
    Layer first = popups->m_goGachaTypeSelectLayer;
    // The second call replaces the layer instead of adding another. The first object is held in a
    // local, as the field then points at the new one, and its end shows after a frame.
    popups->ShowGachaTypeSelectLayer(nullptr);
    Step();
    EXPECT_FALSE(Alive(first));
    EXPECT_TRUE(Alive(popups->m_goGachaTypeSelectLayer));
}

TEST_F(CatalogueTest, TheShardConverterAndThePeddlerAreComingSoon)
{
    // The information popup comes from the bundle's prefabs here, as its texts are read back from
    // the opened popup.
    UseBundlePopups();
    Ref<PopupService> popups = Popups();
    popups->ShowConvertShardPopup();
    popups->ShowShopPeddlerUI();
    // Both calls end in an information popup of their own, so the stack holds two. Peek gives the
    // later one, which is the peddler's: title, message and button text in that order. The
    // converter's text isn't compared.
    EXPECT_EQ(popups->m_popupStack->get_Count(), 2);
    EXPECT_EQ(InfoTexts(popups->m_popupStack->Peek()), (std::vector<std::string>{"Shop Peddler", "Coming Soon!", "OK"}));
}

TEST_F(CatalogueTest, TheVillageCraftPopupIsNeverAboveEverything)
{
    Prefab("Village_Craft_Popup")->AddComponent<game::VillageCraftPopupHandler>();
    Ref<PopupService> popups = Popups();
    // The list keeps the handler's Init from running on a prefab that has just the handler and no
    // children.
    PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    // The last argument is true, which in other methods goes with the S+ rows and their depth of
    // 92. This popup must ignore it and stay at 3, so a caller can't lift it by passing true.
    popups->ShowVillageCraftPopup(S("t"), S("m"), nullptr, 3, true);
    EXPECT_EQ(CameraDepth(popups->m_popupStack->Peek()), 3.0f);
}

TEST_F(CatalogueTest, TheNavigationTouchesAndTheSideMenu)
{
    // Built by hand and not opened through the service, which is why the object is put into
    // m_navigationLayerObj further down.
    Ref<VE::GameObject> bar = Make("NavigationLayer");
    Ref<game::NavigationLayerHandler> handler = bar->AddComponent<game::NavigationLayerHandler>();
    objrt::RootedVector<Ref<VE::BoxCollider>> colliders;
    // The seven buttons as pointers to member, so one loop can make, assign and remember them. The
    // colliders are stored in the same order: index 6 used below belongs to m_socialBtnObj.
    Layer game::NavigationLayerHandler::*buttons[] = {
        &game::NavigationLayerHandler::m_campBtnObj,   &game::NavigationLayerHandler::m_summonBtnObj,
        &game::NavigationLayerHandler::m_partyBtnObj,  &game::NavigationLayerHandler::m_unitBtnObj,
        &game::NavigationLayerHandler::m_shopBtnObj,   &game::NavigationLayerHandler::m_resourceBtnObj,
        &game::NavigationLayerHandler::m_socialBtnObj};
    for (auto button : buttons)
    {
        (*handler).*button = Make("Button", bar);
        // Touches are switched by the collider's enabled flag, so the buttons get their colliders
        // before the service is asked.
        colliders.push_back(((*handler).*button)->AddComponent<VE::BoxCollider>());
    }
    Ref<PopupService> popups = Popups();
    // SetNavigationLayerTouches and HideNavigationLayer are to work on the bar held in this field,
    // so it has to be set before either is called.
    popups->m_navigationLayerObj = bar;
    // At this point the bar has no slide component yet; switching touches must work without it.
    popups->SetNavigationLayerTouches(false);
    for (const auto& collider : colliders)
        EXPECT_FALSE(collider->get_enabled());
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    // HideNavigationLayer moves the bar through this component. The three settings below have to
    // be made before the first step, in which the slide starts.
    Ref<game::GUIMenuSlide> slide = bar->AddComponent<game::GUIMenuSlide>();
    slide->m_useWidgetBound = false;
    slide->m_offset = VE::Vector3(0, 500, 0);
    slide->m_playSound = false;
    Step(); // the slide starts
    // Switched on again first; otherwise the colliders would still be off from the earlier call
    // and the check after hiding would prove nothing.
    popups->SetNavigationLayerTouches(true);
    popups->HideNavigationLayer(true);
    // Hiding also takes the touches away at once, not when the bar has left the screen. One
    // button, the last of the seven, is checked here.
    EXPECT_FALSE(colliders[6]->get_enabled());
    EXPECT_EQ(slide->m_slideState, game::GUIMenuSlide::SlideType::SLIDE_OUT);
    // The movement has to be over before the state is overwritten below, or the first slide would
    // still be running when the second call is tested.
    Step(30);
    ASSERT_TRUE(slide->IsHiding());
    // The first hide left its own state behind. With NONE written in by hand, a second slide would
    // be visible as a change of state, so its absence can be checked.
    slide->m_slideState = game::GUIMenuSlide::SlideType::NONE;
    popups->HideNavigationLayer(false);
    EXPECT_EQ(slide->m_slideState, game::GUIMenuSlide::SlideType::NONE) << "already hidden: not slid again";

    Ref<game::UISideMenu> side = Make("SideMenu")->AddComponent<game::UISideMenu>();
    // The test doesn't assign this field: making the side menu component is enough for the
    // existing service to know it.
    EXPECT_EQ(popups->m_sideMenuUI, side);
    popups->ShowSideMenu(true);
    // The service passes the flag on to the component, so the result is read there and not from
    // the service.
    EXPECT_TRUE(side->m_isMenuEnable);
}
}
