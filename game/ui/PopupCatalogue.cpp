#include "game/ui/PopupService.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/Physics.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/battle/BattleAddfriendPopupHandler.h"
#include "game/screens/battle/BattleItemLayerHandler.h"
#include "game/screens/battle/BattleStatsPopupHandler.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/ManageItemHandler.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/battle/TeamInfoPopupHandler.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/EnterPlayerNamePopupHandler.h"
#include "game/screens/home/FacebookLoginPopupHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/TermsAndConditionPopupHandler.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/menus/ComboListHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/screens/menus/CodeRedemptionPopupHandler.h"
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
#include "game/screens/popups/ConvertGoldPopupHandler.h"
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
#include "game/base/Alive.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/screens/village/CraftItemPopupHandler.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"
#include "game/screens/village/ItemQtyPopupLayerHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/screens/village/ResourcePopupHandler.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/widgets/UILabel.h"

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
template <class T> Ref<T> FindHandler(const GameObjectRef& layer)
{
    auto found = layer->GetComponentsInChildren<T>(true);
    return found && found->Length() > 0 ? (*found)[0] : nullptr;
}

// An argument as the recorded handler calls show it.
template <class T> std::string Describe(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int64_t>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_same_v<T, Ref<String>>)
        return value ? "\"" + objrt::ToUtf8(value) + "\"" : "null";
    else
        return value ? "object" : "null";
}

template <class... Args> std::string DescribeAll(const Args&... args)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + Describe(args)), ...);
    return text;
}

// The handler of the layer initialised by the call, or the call recorded when the
// service records them. No layer: nothing; a layer without the handler: an error.
template <class T, class F, class... Args>
void InitHandler(const GameObjectRef& layer, const char* call, F&& init, const Args&... args)
{
    if (!Alive(layer))
        return;
    Ref<T> handler = FindHandler<T>(layer);
    if (!Alive(handler))
    {
        VantaEngine::Debug::LogError(String::NewUtf8("The layer " + objrt::ToUtf8(layer->get_name()) +
                                                     " has no handler for " + call + "."));
        return;
    }
    if (Ref<System::Collections::Generic::List<Ref<String>>> calls = PopupService::S().handlerCalls)
    {
        calls->Add(String::NewUtf8(std::string(call) + "(" + DescribeAll(args...) + ")"));
        return;
    }
    init(handler);
}

template <class T> Ref<T> Slide(const GameObjectRef& layer)
{
    return Alive(layer) ? layer->GetComponentInChildren<T>() : nullptr;
}
}

void PopupService::ShowMainScreenScene()
{
    CreateUiLayer(String::NewUtf8("MainScreenScene"), static_cast<MorvaLayer>(9), false);
}

void PopupService::ShowGachaScreenScene()
{
    CreateUiLayer(String::NewUtf8("GachaScreenScene"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaScene"));
}

void PopupService::ShowVillageScene()
{
    CreateUiLayer(String::NewUtf8("VillageSceneNew"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageScene"));
}

void PopupService::ShowBattleConfirmScene()
{
    CreateUiLayer(String::NewUtf8("BattleConfirmScene"), static_cast<MorvaLayer>(9), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleConfirmScene"));
}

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

void PopupService::ShowDungeonBgLayer()
{
    CreateUiLayer(String::NewUtf8("DungeonBackgroundLayer"), static_cast<MorvaLayer>(8), false);
}

void PopupService::ShowDungeonConfirmLayer(objrt::Ref<MDungeonData> dungeonData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DungeonConfirmLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("DungeonConfirmScene"));
    InitHandler<DungeonConfirmLayerHandler>(created, "DungeonConfirmLayerHandler.initWithData", [&](const Ref<DungeonConfirmLayerHandler>& handler) { handler->initWithData(dungeonData); }, dungeonData);
}

PopupService::GameObjectRef PopupService::ShowVortexEventsLayer(objrt::Ref<MEventData> eventData, int32_t imageID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexEventLayer"), false);
    m_vortexEventLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("VortexEventWindow"));
    InitHandler<VortexEventLayerHandler>(created, "VortexEventLayerHandler.InitEventData", [&](const Ref<VortexEventLayerHandler>& handler) { handler->InitEventData(eventData, imageID); }, eventData, imageID);
    return created;
}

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

PopupService::GameObjectRef PopupService::ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexDifficultyPopup"), false);
    m_vortexDifficultyObj = created;
    InitHandler<VortexDifficultyPopup>(created, "VortexDifficultyPopup.Init", [&](const Ref<VortexDifficultyPopup>& handler) { handler->Init(eventData); }, eventData);
    return created;
}

PopupService::GameObjectRef PopupService::ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData, objrt::Ref<MEventLocationData> locationData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("VortexDifficultyPopup"), false);
    m_vortexDifficultyObj = created;
    InitHandler<VortexDifficultyPopup>(created, "VortexDifficultyPopup.Init", [&](const Ref<VortexDifficultyPopup>& handler) { handler->Init(eventData, locationData); }, eventData, locationData);
    return created;
}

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

void PopupService::ShowStatusLayer(bool isTopLeft, bool isTopCenter, bool isTopRight, MorvaLayer layer)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("StatusLayer"), layer, false);
    m_statusLayerObj = created;
    InitHandler<StatusLayerHandler>(created, "StatusLayerHandler.init", [&](const Ref<StatusLayerHandler>& handler) { handler->init(isTopLeft, isTopCenter, isTopRight); }, isTopLeft, isTopCenter, isTopRight);
}

PopupService::GameObjectRef PopupService::ShowMainMenuUILayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MainMenuLayer"), false);
    m_mainMenuLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("MainMenu"));
    return created;
}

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

PopupService::GameObjectRef PopupService::ShowComboListPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ComboSettingsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ComboListWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowComboListPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<MComboData>>> metaComboDataList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ComboSettingsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ComboListWindow"));
    // The squad's possible combos become the popup's rows.
    if (metaComboDataList)
        InitHandler<ComboSettingsPopupHandler>(created, "ComboSettingsPopupHandler.ShowCombos",
                                               [&](const Ref<ComboSettingsPopupHandler>& handler) {
                                                   if (Alive(handler->m_comboListHandler))
                                                       handler->m_comboListHandler->ShowCombos(metaComboDataList);
                                               },
                                               metaComboDataList->get_Count());
    return created;
}

PopupService::GameObjectRef PopupService::ShowCreditsInfoPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CreditsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("CreditsWindow"));
    InitHandler<CreditsPopupLayerHandler>(created, "CreditsPopupLayerHandler.InitCreditsPopup", [&](const Ref<CreditsPopupLayerHandler>& handler) { handler->InitCreditsPopup(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowCodeRedemptionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CodeRedemptionPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("CodeRedemptionWindow"));
    InitHandler<CodeRedemptionPopupHandler>(created, "CodeRedemptionPopupHandler.Init", [&](const Ref<CodeRedemptionPopupHandler>& handler) { handler->Init(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowFacebookAccountPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FacebookAccountPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("FacebookAccountWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowPlayerProfileLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SettingProfileLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PlayerProfileWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowAvatarChangeLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AvatarSelectLayer"), false);
    InitHandler<PlayerAvatarEditLayerHandler>(created, "PlayerAvatarEditLayerHandler.Init", [&](const Ref<PlayerAvatarEditLayerHandler>& handler) { handler->Init(); });
    return created;
}

void PopupService::ShowAchievementLayer(ACHIEVEMENT_LIST_TYPE currentDisplayList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AchievementLayer"), true);
    m_achivementPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("AchievementScene"));
    InitHandler<AchievementLayerHandler>(created, "AchievementLayerHandler.Init", [&](const Ref<AchievementLayerHandler>& handler) { handler->Init(currentDisplayList); }, currentDisplayList);
}

void PopupService::ShowAchievementInfoPopup(objrt::Ref<AchievementData> achievementData, bool aboveEverything, objrt::Ref<UlviAction> action)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("AchievementInfoPopup"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("AchievementInfoWindow"));
    InitHandler<AchievementInfoPopupHandler>(created, "AchievementInfoPopupHandler.Init", [&](const Ref<AchievementInfoPopupHandler>& handler) { handler->Init(achievementData, action); }, achievementData, action);
}

PopupService::GameObjectRef PopupService::ShowDailyLoginPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DailyLoginPopup"), true);
    m_dailyLoginPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("DailyLoginWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowDailyLoginConfirmPopup(objrt::Ref<MDailyLoginReward> claimReward, objrt::Ref<UlviAction> action, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("DailyLoginConfirmPopup"), aboveEverything);
    InitHandler<DailyLoginConfirmPopupHandler>(created, "DailyLoginConfirmPopupHandler.Init", [&](const Ref<DailyLoginConfirmPopupHandler>& handler) { handler->Init(claimReward, action); }, claimReward, action);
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

PopupService::GameObjectRef PopupService::ShowInboxLetterDetailPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InboxLetterDetailPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("InboxMessageDetailWindow"));
    return created;
}

PopupService::GameObjectRef PopupService::ShowInboxRewardPopup(objrt::Ref<InboxObject> inboxObj)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InboxRewardPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("InboxRewardWindow"));
    InitHandler<InboxRewardPopup>(created, "InboxRewardPopup.InitPopupWithData", [&](const Ref<InboxRewardPopup>& handler) { handler->InitPopupWithData(inboxObj); }, inboxObj);
    return created;
}

void PopupService::ShowNewsPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<NewsData>>> newsDataList, double currentTime)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("NewsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("NewsWindow"));
    InitHandler<NewsPopupHandler>(created, "NewsPopupHandler.Init", [&](const Ref<NewsPopupHandler>& handler) { handler->Init(newsDataList, currentTime); }, newsDataList, currentTime);
}

void PopupService::ShowNewAreaUnlockPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnlockNewAreaPopup"), aboveEverything);
    InitHandler<UnlockNewAreaPopupHandler>(created, "UnlockNewAreaPopupHandler.InitPopupWithData", [&](const Ref<UnlockNewAreaPopupHandler>& handler) { handler->InitPopupWithData(); });
}

PopupService::GameObjectRef PopupService::ShowWorldLevelSelectionPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("WorldLevelSelectionPopup"), aboveEverything);
    InitHandler<WorldLevelSelectionPopupHandler>(created, "WorldLevelSelectionPopupHandler.Init", [&](const Ref<WorldLevelSelectionPopupHandler>& handler) { handler->Init(); });
    return created;
}

void PopupService::ShowVipBenefitLayer()
{
    CreateUiLayer(String::NewUtf8("VipBenefitLayer"), true);
}

void PopupService::ShowCharacterSelectionLayer()
{
    CreateUiLayer(String::NewUtf8("CharacterSelectLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CharacterSelectionWindow"));
}

void PopupService::ShowCharacterDetailLayer(objrt::Ref<MUnit> metaUnit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CharacterSelectDetailLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CharacterSelectionDetailWindow"));
    InitHandler<SelCharDetailLayerHandler>(created, "SelCharDetailLayerHandler.Init", [&](const Ref<SelCharDetailLayerHandler>& handler) { handler->Init(metaUnit); }, metaUnit);
}

void PopupService::ShowUnitHowToGetLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitHowToGetPopup"), false);
    InitHandler<UnitHowToGetPopupHandler>(created, "UnitHowToGetPopupHandler.InitUnitHowToGet", [&](const Ref<UnitHowToGetPopupHandler>& handler) { handler->InitUnitHowToGet(unit); }, unit);
}

void PopupService::ShowUnitSummonLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSummonPopup"), false);
    InitHandler<UnitSummonPopupHandler>(created, "UnitSummonPopupHandler.InitUnitSummon", [&](const Ref<UnitSummonPopupHandler>& handler) { handler->InitUnitSummon(unit); }, unit);
}

void PopupService::ShowUnitPromotionDetailLayer(objrt::Ref<Unit> unit, objrt::Ref<UlviAction> yesAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitPromotionDetailsPopup"), false);
    InitHandler<UnitPromotionDetailsHandler>(created, "UnitPromotionDetailsHandler.Init", [&](const Ref<UnitPromotionDetailsHandler>& handler) { handler->Init(unit, true, yesAction); }, unit, true, yesAction);
}

void PopupService::ShowUnitEvolveDetailLayer(objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitEvolveDetailsPopup"), false);
    InitHandler<UnitEvolvePopupHandler>(created, "UnitEvolvePopupHandler.Init", [&](const Ref<UnitEvolvePopupHandler>& handler) { handler->Init(unit); }, unit);
}

void PopupService::ShowSortLayer(objrt::Ref<System::Collections::ArrayList> elements, int32_t sortType)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SortPopup"), true);
    InitHandler<SortHandler>(created, "SortHandler.Initialize", [&](const Ref<SortHandler>& handler) { handler->Initialize(elements, sortType); }, elements, sortType);
}

void PopupService::ShowMaterialsLocation(objrt::Ref<Unit> currentUnit, objrt::Ref<MEvolutionMaterial> evoItem, uint32_t itemid, int32_t count, bool isPromo)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MaterialsLocationPopup"), false);
    m_materialsLocationObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("MaterialsLocationPopup"));
    InitHandler<MaterialsLocationPopupHandler>(created, "MaterialsLocationPopupHandler.Init", [&](const Ref<MaterialsLocationPopupHandler>& handler) { handler->Init(currentUnit, evoItem, itemid, count, isPromo); }, currentUnit, evoItem, itemid, count, isPromo);
}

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

void PopupService::ShowUnitDetail(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    InitHandler<UIUnitDetail>(created, "UIUnitDetail.Init", [&](const Ref<UIUnitDetail>& handler) { handler->Init(unitData); }, unitData);
}

void PopupService::ShowUnitDetail(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, int32_t index)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    InitHandler<UIUnitDetail>(created, "UIUnitDetail.Init", [&](const Ref<UIUnitDetail>& handler) { handler->Init(unitList, index); }, unitList, index);
}

void PopupService::ShowUnitDetailPopup(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitDetailPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitDetailWindow"));
    InitHandler<UnitDetailsLayerHandler>(created, "UnitDetailsLayerHandler.InitData", [&](const Ref<UnitDetailsLayerHandler>& handler) { handler->InitData(unitData); }, unitData);
}

void PopupService::ShowUnitThumbnailPopup(objrt::Ref<Unit> unitData, bool isUnitInSquad, [[maybe_unused]] VantaEngine::Vector3 fromPos, [[maybe_unused]] VantaEngine::Vector3 toPos)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitThumbnailPopup"), static_cast<MorvaLayer>(13), true);
    m_unitThumbnailLayerObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitThumbnailPopup"));
    InitHandler<UnitThumbnailPopupHandler>(created, "UnitThumbnailPopupHandler.InitUnitData", [&](const Ref<UnitThumbnailPopupHandler>& handler) { handler->InitUnitData(unitData, isUnitInSquad); }, unitData, isUnitInSquad);
}

void PopupService::ShowUnitEnhance(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEnhance"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEnhanceWindow"));
    InitHandler<UIUnitEnhance>(created, "UIUnitEnhance.Init", [&](const Ref<UIUnitEnhance>& handler) { handler->Init(unitData); }, unitData);
}

void PopupService::ShowUnitEvolve(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEvolve"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEvolveWindow"));
    InitHandler<UIUnitEvolve>(created, "UIUnitEvolve.Init", [&](const Ref<UIUnitEvolve>& handler) { handler->Init(unitData); }, unitData);
}

void PopupService::ShowUnitEquip(objrt::Ref<Unit> unitData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEquip"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEquipmentWindow"));
    InitHandler<UIUnitEquipment>(created, "UIUnitEquipment.Init", [&](const Ref<UIUnitEquipment>& handler) { handler->Init(unitData); }, unitData);
}

void PopupService::ShowEquipPopup(EquipmentType equipmentType, objrt::Ref<Unit> unit)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIEquip"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("EquipmentWindow"));
    InitHandler<UIEquip>(created, "UIEquip.Init", [&](const Ref<UIEquip>& handler) { handler->Init(equipmentType, unit); }, equipmentType, unit);
}

void PopupService::ShowSellSquadMenu()
{
    CreateUiLayer(String::NewUtf8("UIUnitSell"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSellWindow"));
}

void PopupService::ShowUnitEnhanceSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> enhanceUnitList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEnhanceSuccess"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEnhanceSuccessWindow"));
    InitHandler<UIUnitEnhanceSuccess>(created, "UIUnitEnhanceSuccess.Init", [&](const Ref<UIUnitEnhanceSuccess>& handler) { handler->Init(unitData, enhanceUnitList); }, unitData, enhanceUnitList);
}

void PopupService::ShowUnitEvolveSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<int32_t>> materialList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIUnitEvolveSuccess"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitEvolveSuccessWindow"));
    InitHandler<UIUnitEvolveSuccess>(created, "UIUnitEvolveSuccess.Init", [&](const Ref<UIUnitEvolveSuccess>& handler) { handler->Init(unitData, materialList); }, unitData, materialList);
}

PopupService::GameObjectRef PopupService::ShowSquadSelectionLayer(bool isPvp, bool isClickedOnBatttleConfirm)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SquadSelectionLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SquadSelectionWindow"));
    InitHandler<SquadSelectionHandler>(created, "SquadSelectionHandler.getFormation", [&](const Ref<SquadSelectionHandler>& handler) { handler->getFormation(isPvp); }, isPvp);
    InitHandler<SquadSelectionHandler>(created, "SquadSelectionHandler.init", [&](const Ref<SquadSelectionHandler>& handler) { handler->init(isClickedOnBatttleConfirm); }, isClickedOnBatttleConfirm);
    return created;
}

void PopupService::ShowPartyLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("PartysetupLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SquadSelectionWindow"));
    InitHandler<PartysetupLayerHandler>(created, "PartysetupLayerHandler.InitPartySetup", [&](const Ref<PartysetupLayerHandler>& handler) { handler->InitPartySetup(); });
}

void PopupService::ShowUnitSelectPopup(bool isPvp)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    InitHandler<UnitSelectPopupHandler>(created, "UnitSelectPopupHandler.InitPopupwithData", [&](const Ref<UnitSelectPopupHandler>& handler) { handler->InitPopupwithData(isPvp); }, isPvp);
}

void PopupService::ShowUnitSelectPopup(bool isPvp, objrt::Ref<MDungeonData> p_dungeonData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    InitHandler<UnitSelectPopupHandler>(created, "UnitSelectPopupHandler.InitPopupwithData", [&](const Ref<UnitSelectPopupHandler>& handler) { handler->InitPopupwithData(isPvp, p_dungeonData); }, isPvp, p_dungeonData);
}

void PopupService::ShowUnitSelectLayer(int32_t selectedUnitId, bool isLeader, bool isClickedOnBattleConfirm, bool isPvp, bool isMulti)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("UnitSelectWindow"));
    InitHandler<UnitSelectLayerHandler>(created, "UnitSelectLayerHandler.init", [&](const Ref<UnitSelectLayerHandler>& handler) { handler->init(selectedUnitId, isLeader, isClickedOnBattleConfirm, isPvp, isMulti); }, selectedUnitId, isLeader, isClickedOnBattleConfirm, isPvp, isMulti);
}

void PopupService::ShowEnhanceUnitSelectLayer(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, objrt::Ref<objrt::Array<objrt::Ref<Unit>>> selectedUnitList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UnitSelectLayer"), true);
    InitHandler<UnitSelectLayerHandler>(created, "UnitSelectLayerHandler.init", [&](const Ref<UnitSelectLayerHandler>& handler) { handler->init(unitList, selectedUnitList, false, true); }, unitList, selectedUnitList, false, true);
}

void PopupService::ShowBattleQuitMenuLayer()
{
    CreateUiLayer(String::NewUtf8("BattleQuitLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleQuitMenu"));
}

void PopupService::ShowBattleItemMenuLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleItemLayer"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleItemMenu"));
    InitHandler<BattleItemLayerHandler>(created, "BattleItemLayerHandler.Init", [&](const Ref<BattleItemLayerHandler>& handler) { handler->Init(); });
}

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
    InitHandler<TeamInfoPopupHandler>(created, "TeamInfoPopupHandler.InitPopup", [&](const Ref<TeamInfoPopupHandler>& handler) { handler->InitPopup(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowManageItemLayer(int32_t slotIndex)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ManageItemLayerNew"), static_cast<MorvaLayer>(19), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ManageItemWindow"));
    InitHandler<ManageItemHandler>(created, "ManageItemHandler.InitPopupwithData", [&](const Ref<ManageItemHandler>& handler) { handler->InitPopupwithData(slotIndex); }, slotIndex);
    return created;
}

void PopupService::ShowBattleResultPopup()
{
    CreateUiLayer(String::NewUtf8("BattleRewardSceneNew_2"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleRewardWindow"));
}

void PopupService::ShowBattleSummaryPopup(objrt::Ref<SocialPlayer> allyData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardStatsPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("BattleStatisticsWindow"));
    InitHandler<BattleStatsPopupHandler>(created, "BattleStatsPopupHandler.InitPopupData", [&](const Ref<BattleStatsPopupHandler>& handler) { handler->InitPopupData(allyData); }, allyData);
}

void PopupService::ShowLevelupPopup(objrt::Ref<StageResult> stageResult, int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    InitHandler<LevelupPopupHandler>(created, "LevelupPopupHandler.InitPopupwithData", [&](const Ref<LevelupPopupHandler>& handler) { handler->InitPopupwithData(stageResult, oldPlayerLevel, newPlayerLevel); }, stageResult, oldPlayerLevel, newPlayerLevel);
}

void PopupService::ShowMorvaPassLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    InitHandler<LevelupPopupHandler>(created, "LevelupPopupHandler.InitMorvaPassPopupwithData", [&](const Ref<LevelupPopupHandler>& handler) { handler->InitMorvaPassPopupwithData(oldPlayerLevel, newPlayerLevel); }, oldPlayerLevel, newPlayerLevel);
}

void PopupService::ShowAchievementLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardLevelupPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("LevelupWindow"));
    InitHandler<LevelupPopupHandler>(created, "LevelupPopupHandler.InitAchievementLevelupData", [&](const Ref<LevelupPopupHandler>& handler) { handler->InitAchievementLevelupData(oldPlayerLevel, newPlayerLevel); }, oldPlayerLevel, newPlayerLevel);
}

void PopupService::ShowShopPeddlerUnlockedPopup(SHOP_PEDDLER_TYPE type)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardShopPeddlerPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopPeddlerAquired"));
    InitHandler<ShopPeddlerUnlockedHandler>(created, "ShopPeddlerUnlockedHandler.InitShopPeddlerType", [&](const Ref<ShopPeddlerUnlockedHandler>& handler) { handler->InitShopPeddlerType(type); }, type);
}

void PopupService::ShowAddFriendPopup(objrt::Ref<StageResult> stageResult)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BattleRewardAddFriendPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("AddFriendWindow"));
    InitHandler<BattleAddfriendPopupHandler>(created, "BattleAddfriendPopupHandler.InitPopupwithData", [&](const Ref<BattleAddfriendPopupHandler>& handler) { handler->InitPopupwithData(stageResult); }, stageResult);
}

void PopupService::ShowMorvaPassBattleResult(objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> stageResults)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MorvaPassBattleResult"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("MorvaPassResult"));
    InitHandler<MorvaPassBattleResultHandler>(created, "MorvaPassBattleResultHandler.Init", [&](const Ref<MorvaPassBattleResultHandler>& handler) { handler->Init(stageResults); }, stageResults);
}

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

void PopupService::ShowPVPBattleResult(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>> pvpResult)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPBattleResultNew"), true);
    InitHandler<UIPVPBattleResult>(created, "UIPVPBattleResult.Init", [&](const Ref<UIPVPBattleResult>& handler) { handler->Init(pvpResult); }, pvpResult);
}

void PopupService::ShowPVPDefenseResult(objrt::Ref<PVPDefenseData> pvpDefenseData)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPDefenseResult"), false);
    InitHandler<UIPVPDefenseResultLayer>(created, "UIPVPDefenseResultLayer.Init", [&](const Ref<UIPVPDefenseResultLayer>& handler) { handler->Init(pvpDefenseData); }, pvpDefenseData);
}

void PopupService::ShowPVPShop()
{
    CreateUiLayer(String::NewUtf8("UIPVPShop"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPShop"));
    AnalyticsManager::TrackShopEnter(String::NewUtf8("Arena"));
}

void PopupService::ShowPVPShopConfirm(objrt::Ref<MPVPShopItem> item, int32_t slotId)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPShopConfirm"), false);
    InitHandler<UIPVPShopConfirm>(created, "UIPVPShopConfirm.Init", [&](const Ref<UIPVPShopConfirm>& handler) { handler->Init(item, slotId); }, item, slotId);
}

PopupService::GameObjectRef PopupService::ShowPVPReplenishConfirm()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPVPReplenishConfirm"), false);
    return created;
}

void PopupService::ShowPVPConfirmation(objrt::Ref<PVPData> pvpData, objrt::Ref<UIPVPPlayerInfo> pvpPlayerInfo)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UIPvpConfirmation"), false);
    InitHandler<UIPVPConfirmation>(created, "UIPVPConfirmation.Init", [&](const Ref<UIPVPConfirmation>& handler) { handler->Init(pvpData, pvpPlayerInfo); }, pvpData, pvpPlayerInfo);
}

PopupService::GameObjectRef PopupService::ShowGachaSelectPopup(GachaType gachaType, objrt::Ref<GachaToken> gachaToken)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaSelectPopup"), false);
    InitHandler<GachaSummonPopup>(created, "GachaSummonPopup.InitPopupwithData", [&](const Ref<GachaSummonPopup>& handler) { handler->InitPopupwithData(gachaType, gachaToken); }, gachaType, gachaToken);
    return created;
}

PopupService::GameObjectRef PopupService::ShowGachaResultLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaResultLayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaResultWindow"));
    return created;
}

void PopupService::ShowGachaUnitPopup(uint32_t unitID, bool isNewUnit)
{
    // Like the tutorial's arrows and stories: a scripted run waits for the card by its unit.
    VantaEngine::Debug::Log(String::NewUtf8("GachaUnitPopup " + std::to_string(unitID)));
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaUnitPopup"), true);
    InitHandler<GachaUnitPopupHandler>(created, "GachaUnitPopupHandler.InitPopupwithData", [&](const Ref<GachaUnitPopupHandler>& handler) { handler->InitPopupwithData(unitID, isNewUnit); }, unitID, isNewUnit);
}

void PopupService::ShowGachaUnitDetailLayer(GachaType gachaType, objrt::Ref<Gacha> gachaData, objrt::Ref<System::Collections::Generic::Dictionary<uint32_t, int32_t>> duplicateUnitShardDictionary, objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> gachaItemList)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("GachaUnitDetail"), false);
    m_unitDetailObj = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaUnitDetailWindow"));
    InitHandler<GachaUnitDetailHandler>(created, "GachaUnitDetailHandler.Init", [&](const Ref<GachaUnitDetailHandler>& handler) { handler->Init(gachaType, gachaData, duplicateUnitShardDictionary, gachaItemList); }, gachaType, gachaData, duplicateUnitShardDictionary, gachaItemList);
}

void PopupService::ShowShopConfirmPopup(ShopPopupType popupType, objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> priceAmount, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1, objrt::Ref<System::String> buttonName2, objrt::Ref<UlviAction> buttonAction2, int32_t purchaseQty, int32_t purchaseQty2)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopConfirmPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopConfirmWindow"));
    InitHandler<ShopPopupHandler>(created, "ShopPopupHandler.Init", [&](const Ref<ShopPopupHandler>& handler) { handler->Init(popupType, title, message, priceAmount, buttonName1, buttonAction1, buttonName2, buttonAction2, purchaseQty, purchaseQty2, false); }, popupType, title, message, priceAmount, buttonName1, buttonAction1, buttonName2, buttonAction2, purchaseQty, purchaseQty2, false);
}

void PopupService::ShowShopNewConfirmPopup(objrt::Ref<MShopPackInfo> item, objrt::Ref<MShopFirstTimePromo> firstTimePromo, objrt::Ref<MShopSalePromo> salePromo, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopNewConfirmPopup"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopConfirmWindow"));
    InitHandler<ShopNewConfirmPopup>(created, "ShopNewConfirmPopup.init", [&](const Ref<ShopNewConfirmPopup>& handler) { handler->init(item, firstTimePromo, salePromo, buttonName1, buttonAction1); }, item, firstTimePromo, salePromo, buttonName1, buttonAction1);
}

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

PopupService::GameObjectRef PopupService::ShowShopIAPPopup([[maybe_unused]] ShopPopupType type, objrt::Ref<AppstoreItem> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ShopIAPPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ShopInAppWindow"));
    InitHandler<ShopIAPPopupHandler>(created, "ShopIAPPopupHandler.InitPopupWithData", [&](const Ref<ShopIAPPopupHandler>& handler) { handler->InitPopupWithData(ShopPopupType::Bundle, item); }, ShopPopupType::Bundle, item);
    return created;
}

void PopupService::ShowNormalShop()
{
    CreateUiLayer(String::NewUtf8("UINormalShop"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("NormalShop"));
    AnalyticsManager::TrackShopEnter(String::NewUtf8("Normal"));
}

PopupService::GameObjectRef PopupService::ShowNormalShopReplenishConfirm()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UINormalShopReplenishConfirm"), true);
    return created;
}

void PopupService::ShowNormalShopConfirm(objrt::Ref<MPVPShopItem> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("UINormalShopConfirm"), true);
    InitHandler<UINormalShopConfirm>(created, "UINormalShopConfirm.Init", [&](const Ref<UINormalShopConfirm>& handler) { handler->Init(item); }, item);
}

void PopupService::ShowJapanTransactionInfoPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Japan_TransactionInfoPopup"), aboveEverything);
    InitHandler<JapanTransactionInfoPopupHandler>(created, "JapanTransactionInfoPopupHandler.Init", [&](const Ref<JapanTransactionInfoPopupHandler>& handler) { handler->Init(); });
}

void PopupService::ShowJapanTransactionChildProtectionPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Japan_TransactionChildProtectionPopup"), aboveEverything);
    InitHandler<JapanTransactionChildProtectionPopupHandler>(created, "JapanTransactionChildProtectionPopupHandler.Init", [&](const Ref<JapanTransactionChildProtectionPopupHandler>& handler) { handler->Init(); });
}

PopupService::GameObjectRef PopupService::ShowBlackSmithLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("BlackSmithLayerNew"), false);
    m_blacksmithPopup = created;
    AnalyticsManager::trackViewCount(String::NewUtf8("BlackSmithWindow"));
    InitHandler<CraftBuildingLayerHandler>(created, "CraftBuildingLayerHandler.InitPopup", [&](const Ref<CraftBuildingLayerHandler>& handler) { handler->InitPopup(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowApothecaryLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ApothecaryLayerNew"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ApothecaryWindow"));
    InitHandler<CraftBuildingLayerHandler>(created, "CraftBuildingLayerHandler.InitPopup", [&](const Ref<CraftBuildingLayerHandler>& handler) { handler->InitPopup(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowCraftItemRecipePopup(objrt::Ref<MItemRecipe> itemRecipe, objrt::Ref<MItemEquipment> itemGroup, int32_t quantity, int32_t maxCraftAmount)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CraftItemPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CraftItemWindow"));
    InitHandler<CraftItemPopupHandler>(created, "CraftItemPopupHandler.InitItemRecipePopup", [&](const Ref<CraftItemPopupHandler>& handler) { handler->InitItemRecipePopup(itemRecipe, itemGroup, quantity, maxCraftAmount); }, itemRecipe, itemGroup, quantity, maxCraftAmount);
    return created;
}

void PopupService::ShowInsufficientCraftPopup(objrt::Ref<MItemRecipe> iteMItemRecipe, objrt::Ref<CraftingBuilding> building)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("HotLinkCraftingPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("InSufficientCraftItemWindow"));
    InitHandler<HotLinkCraftPopupLayerHandler>(created, "HotLinkCraftPopupLayerHandler.InitPopup", [&](const Ref<HotLinkCraftPopupLayerHandler>& handler) { handler->InitPopup(iteMItemRecipe, building, true); }, iteMItemRecipe, building, true);
}

void PopupService::ShowInsufficientCraftPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentEvoItemQty, int32_t requestAmountQty)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Evo_InsufficientCraft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("InSufficientCraftItemWindow"));
    InitHandler<VillageInsufficientCraftPopup>(created, "VillageInsufficientCraftPopup.InitEvoPopup", [&](const Ref<VillageInsufficientCraftPopup>& handler) { handler->InitEvoPopup(currentEvoItem, requiredEvoItem, currentEvoItemQty, requestAmountQty); }, currentEvoItem, requiredEvoItem, currentEvoItemQty, requestAmountQty);
}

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

PopupService::GameObjectRef PopupService::ShowEvoMaterialCombinePopup(objrt::Ref<MEvolutionMaterial> currentMaterial, objrt::Ref<MEvolutionMaterial> requiredMaterial)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("EvoCombineItemPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("EvoCombineItemWindow"));
    InitHandler<EvoMaterialCraftPopupHandler>(created, "EvoMaterialCraftPopupHandler.InitIteMItemRecipePopup", [&](const Ref<EvoMaterialCraftPopupHandler>& handler) { handler->InitIteMItemRecipePopup(currentMaterial, requiredMaterial); }, currentMaterial, requiredMaterial);
    return created;
}

void PopupService::ShowEvoCraftSuccessPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MEvolutionMaterial> evoMaterial, int32_t amountCrafted, [[maybe_unused]] bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Village_Craft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageCraftWindow"));
    InitHandler<VillageCraftPopupHandler>(created, "VillageCraftPopupHandler.InitEvolutionData", [&](const Ref<VillageCraftPopupHandler>& handler) { handler->InitEvolutionData(title, message, evoMaterial, amountCrafted); }, title, message, evoMaterial, amountCrafted);
}

void PopupService::ShowVillageCraftPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MItemEquipment> itemGroup, int32_t amountCrafted, [[maybe_unused]] bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Village_Craft_Popup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("VillageCraftWindow"));
    InitHandler<VillageCraftPopupHandler>(created, "VillageCraftPopupHandler.Init", [&](const Ref<VillageCraftPopupHandler>& handler) { handler->Init(title, message, itemGroup, amountCrafted); }, title, message, itemGroup, amountCrafted);
}

void PopupService::ShowCraftUpgradePopup(int32_t buildingID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("CraftBuildingUpgradePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("CraftBuildingUpgradeWindow"));
    InitHandler<BuildingUpgradePopupHandler>(created, "BuildingUpgradePopupHandler.init", [&](const Ref<BuildingUpgradePopupHandler>& handler) { handler->init(buildingID); }, buildingID);
}

void PopupService::ShowResourceUpgradePopup(int32_t buildingID)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ResourceBuildingUpgradePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ResourceBuildingUpgradeWindow"));
    InitHandler<BuildingUpgradePopupHandler>(created, "BuildingUpgradePopupHandler.init", [&](const Ref<BuildingUpgradePopupHandler>& handler) { handler->init(buildingID); }, buildingID);
}

void PopupService::ShowResourcePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ResourcePopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("ResourceWindow"));
    InitHandler<ResourcePopupHandler>(created, "ResourcePopupHandler.InitPopupBuilding", [&](const Ref<ResourcePopupHandler>& handler) { handler->InitPopupBuilding(); });
}

void PopupService::ShowSellItemPopup(objrt::Ref<Item> item)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemSellPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SellItemWindow"));
    InitHandler<ItemSellPopupLayerHandler>(created, "ItemSellPopupLayerHandler.initPopupWithData", [&](const Ref<ItemSellPopupLayerHandler>& handler) { handler->initPopupWithData(item); }, item);
}

void PopupService::ShowSellEquipPopup(objrt::Ref<Equipment> equip)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemSellPopup"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("SellItemWindow"));
    InitHandler<ItemSellPopupLayerHandler>(created, "ItemSellPopupLayerHandler.initPopupWithEquip", [&](const Ref<ItemSellPopupLayerHandler>& handler) { handler->initPopupWithEquip(equip); }, equip);
}

PopupService::GameObjectRef PopupService::ShowSellItemSuccessPopup(objrt::Ref<Item> item, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ItemSellSuccessPopup"), false);
    InitHandler<ItemSellSuccessPopupHandler>(created, "ItemSellSuccessPopupHandler.Init", [&](const Ref<ItemSellSuccessPopupHandler>& handler) { handler->Init(item, numberSold, totalPrice, okAction); }, item, numberSold, totalPrice, okAction);
    return created;
}

PopupService::GameObjectRef PopupService::ShowSellEquipmentSuccessPopup(objrt::Ref<Equipment> equipment, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("ItemSellSuccessPopup"), false);
    InitHandler<ItemSellSuccessPopupHandler>(created, "ItemSellSuccessPopupHandler.Init", [&](const Ref<ItemSellSuccessPopupHandler>& handler) { handler->Init(equipment, numberSold, totalPrice, okAction); }, equipment, numberSold, totalPrice, okAction);
    return created;
}

PopupService::GameObjectRef PopupService::ShowItemQtyPopup(objrt::Ref<Item> selectedItem, bool isFill)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("itemQtyPopupNew"), true);
    AnalyticsManager::trackViewCount(String::NewUtf8("ItemQuantityWindow"));
    InitHandler<ItemQtyPopupLayerHandler>(created, "ItemQtyPopupLayerHandler.setItemMetaData", [&](const Ref<ItemQtyPopupLayerHandler>& handler) { handler->setItemMetaData(selectedItem, isFill); }, selectedItem, isFill);
    return created;
}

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

void PopupService::ShowSocialFriendPopup(SocialTabType tabType, objrt::Ref<SocialPlayer> friendData, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("SocialFriendInfoPopup"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("SocialFriendWindow"));
    InitHandler<SocialFriendPopupHandler>(created, "SocialFriendPopupHandler.InitPopupWithData", [&](const Ref<SocialFriendPopupHandler>& handler) { handler->InitPopupWithData(tabType, friendData); }, tabType, friendData);
}

void PopupService::ShowInviteFriendPopup(bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("InviteFriendLayer"), aboveEverything);
    AnalyticsManager::trackViewCount(String::NewUtf8("InviteFriendWindow"));
    InitHandler<InviteFriendLayerHandler>(created, "InviteFriendLayerHandler.InitPopupWithData", [&](const Ref<InviteFriendLayerHandler>& handler) { handler->InitPopupWithData(); });
}

void PopupService::ShowDeleteConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> yesButtonText, objrt::Ref<System::String> noButtonText, objrt::Ref<System::String> message2, objrt::Ref<UlviAction> yesAction, objrt::Ref<UlviAction> noAction, bool aboveEverything)
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("FriendConfirmPopup"), aboveEverything);
    InitHandler<FriendConfirmPopupHandler>(created, "FriendConfirmPopupHandler.Init", [&](const Ref<FriendConfirmPopupHandler>& handler) { handler->Init(title, message, message2, yesButtonText, noButtonText, yesAction, noAction); }, title, message, message2, yesButtonText, noButtonText, yesAction, noAction);
}

PopupService::GameObjectRef PopupService::ShowFacebookLoginPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_FacebookLoginPopup"), false);
    InitHandler<FacebookLoginPopupHandler>(created, "FacebookLoginPopupHandler.Init", [&](const Ref<FacebookLoginPopupHandler>& handler) { handler->Init(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowEnterPlayernamePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_EnterPlayernamePopup"), false);
    InitHandler<EnterPlayerNamePopupHandler>(created, "EnterPlayerNamePopupHandler.Init", [&](const Ref<EnterPlayerNamePopupHandler>& handler) { handler->Init(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowEditPlayernamePopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Profile_EditPlayernamePopup"), false);
    InitHandler<EditPlayerNamePopupHandler>(created, "EditPlayerNamePopupHandler.Init", [&](const Ref<EditPlayerNamePopupHandler>& handler) { handler->Init(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowTermsConditionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("Start_TermsConditionsPopup"), false);
    InitHandler<TermsAndConditionPopupHandler>(created, "TermsAndConditionPopupHandler.Init", [&](const Ref<TermsAndConditionPopupHandler>& handler) { handler->Init(); });
    return created;
}

PopupService::GameObjectRef PopupService::ShowTermsAndConditionPopup()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("TermsAndConditionPopup"), false);
    return created;
}

void PopupService::ShowDebugConsoleLayer()
{
    GameObjectRef created = CreateUiLayer(String::NewUtf8("MorvaCheatLayer"), static_cast<MorvaLayer>(15), true);
    if (created)
        m_morvaCheatLayerObj = created;
}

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

void PopupService::ShowHeaderLayer(Ref<String> headerTitle, bool /*showCampButton*/, bool showBanner)
{
    if (Alive(m_headerLayerObj))
    {
        Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
        if (Alive(slide) && slide->IsHiding())
            slide->DoSlideIn(0);
        InitHandler<HeaderLayerHandler>(m_headerLayerObj, "HeaderLayerHandler.Init",
                                        [&](const Ref<HeaderLayerHandler>& handler) { handler->Init(showBanner); },
                                        showBanner);
        ChangeHeaderLayerTitle(headerTitle);
        return;
    }
    m_headerLayerObj = CreateUiLayer(String::NewUtf8("HeaderLayer"), MorvaLayer::Popup6, false);
    InitHandler<HeaderLayerHandler>(m_headerLayerObj, "HeaderLayerHandler.Init",
                                    [&](const Ref<HeaderLayerHandler>& handler) { handler->Init(showBanner); },
                                    showBanner);
    ChangeHeaderLayerTitle(headerTitle);
    Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
    if (Alive(slide) && slide->IsHiding())
        slide->DoSlideIn(0);
}

void PopupService::ChangeHeaderLayerTitle(Ref<String> headerTitle)
{
    if (!Alive(m_headerLayerObj))
        return;
    Ref<HeaderLayerHandler> handler = FindHandler<HeaderLayerHandler>(m_headerLayerObj);
    if (!Alive(handler) || !Alive(handler->m_headerTitleLabel))
        return;
    handler->m_headerTitleLabel->set_text(headerTitle ? headerTitle : String::Empty());
    VantaExtensions::GeneralExtensions::ConstraintSize(handler->m_headerTitleLabel, 0, 0);
}

void PopupService::HideHeaderLayer()
{
    Ref<GUIMenuSlide> slide = Slide<GUIMenuSlide>(m_headerLayerObj);
    if (Alive(slide) && !slide->IsHiding())
        slide->DoSlideOut(0);
}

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
    if (forceSlideOut)
    {
        SetNavigationLayerTouches(false);
        slide->DoSlideOut(0);
    }
    else if (!slide->IsHiding())
        slide->DoSlideOut(0);
}

void PopupService::SetNavigationLayerTouches(bool value)
{
    if (!Alive(m_navigationLayerObj))
        return;
    Ref<NavigationLayerHandler> bar = FindHandler<NavigationLayerHandler>(m_navigationLayerObj);
    if (!Alive(bar))
        return;
    for (const GameObjectRef& button : {bar->get_getHomeBtn(), bar->get_getGachaBtn(), bar->get_getPartyBtn(),
                                        bar->get_getUnitBtn(), bar->get_getShopBtn(), bar->get_getResourceBtn(),
                                        bar->get_getSocialBtn()})
        if (Alive(button))
            if (Ref<VantaEngine::Collider> collider = button->GetComponent<VantaEngine::Collider>(); Alive(collider))
                collider->set_enabled(value);
}

void PopupService::ShowSideMenu(bool isEnable)
{
    if (Alive(m_sideMenuUI))
        m_sideMenuUI->SetMenuEnable(isEnable);
}

void PopupService::ShowStaminaLayer()
{
    if (Alive(m_staminaLayerObj))
        VantaEngine::Object::Destroy(m_staminaLayerObj);
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("StaminaBarLayer"), MorvaLayer::Popup8, false);
    InitHandler<StaminaBarLayerHandler>(layer, "StaminaBarLayerHandler.UpdateStamina",
                                        [](const Ref<StaminaBarLayerHandler>& handler) { handler->UpdateStamina(); });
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
        transform->set_localPosition(transform->get_localPosition() + VantaEngine::Vector3{-30, 0, 0});
    }
    m_battlemainMenuLayerObj = layer;
}

void PopupService::ShowPVPSquad()
{
    ShowHeaderLayer(String::NewUtf8("Squad Setup"), false, true);
    AnalyticsManager::trackViewCount(String::NewUtf8("PVPSquadWindow"));
    ShowSquadSelectionLayer(true, false);
}

void PopupService::ShowGachaTypeSelectLayer(Ref<System::Collections::Generic::List<Ref<Gacha>>> gachaList)
{
    if (Alive(m_goGachaTypeSelectLayer))
        VantaEngine::Object::Destroy(m_goGachaTypeSelectLayer);
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("GachaUILayer"), false);
    AnalyticsManager::trackViewCount(String::NewUtf8("GachaTypeSelectionWindow"));
    InitHandler<GachaTypeSelectLayerHandler>(
        layer, "GachaTypeSelectLayerHandler.initLayerWithGachaList",
        [&](const Ref<GachaTypeSelectLayerHandler>& handler) { handler->initLayerWithGachaList(gachaList); }, gachaList);
    m_goGachaTypeSelectLayer = layer;
}

GameObjectRef PopupService::ShowConvertGoldPopup()
{
    ++m_convertGoldOffers;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t unlockLevel = GameUtility::GetUnlockGoldConverterLevel();
    if (player && player->GetCurrentLevel() < unlockLevel)
    {
        // The feature-lock notice naming the converter and the level it opens at.
        Ref<String> title = LocalizationService::GetLocalizedFeatureLockTitle(nullptr);
        Ref<String> description =
            LocalizationService::GetLocalizedFeatureLockDescription(FEATURE_TYPE::GOLD_CONVERTER, nullptr);
        ShowGeneralInfoPopup(title, description, String::Empty(), true, nullptr, false);
        return nullptr;
    }
    GameObjectRef layer = CreateUiLayer(String::NewUtf8("ConvertGoldUi"), true);
    InitHandler<ConvertGoldPopupHandler>(layer, "ConvertGoldPopupHandler.Init",
                                         [](const Ref<ConvertGoldPopupHandler>& handler) { handler->Init(); });
    return layer;
}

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
