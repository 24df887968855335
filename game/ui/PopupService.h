#pragma once
// The popup service: every layer of the interface is a prefab of the built-in
// resources folder "UiLayers", instantiated on a render layer of its own whose
// camera draws only that layer at a camera depth that orders it against the other
// layers. Stacked popups take the next layer and depth and close from the top;
// placed layers sit on a fixed named layer, one per name, and close by name. The
// tutorial's arrows and layers are placed above everything. Beside the layers the
// service keeps single overlays of the folder "Persistent" (the loading screen, the
// fade, the blocking and the "connecting" overlays, tooltips, debug displays),
// made on first request and again once destroyed. Also the error popup, an
// information popup above everything whose button runs the caller's action, and the
// handler of a forced client update.
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/widgets/UIAnchor.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"
#include "System/Collections/Generic/StackQueue.h"

namespace UlviBase
{
class ResponseStatus;
}

namespace game
{
enum class ArrowDirection : int32_t;
class TooltipPopupHandler;
class UIEquipTooltipHandler;
class GemTooltipHandler;
class RefillToolTipHandler;
class FadePopup;
class UIWidget;
class UISideMenu;
class AchievementData;
class AppstoreItem;
class CraftingBuilding;
class Equipment;
class Gacha;
class GachaItem;
class GachaToken;
class InboxObject;
class Item;
class MComboData;
class MDailyLoginReward;
class MDungeonData;
class MEventData;
class MEventLocationData;
class MEvolutionMaterial;
class MItemEquipment;
class MItemRecipe;
class MPVPShopItem;
class MShopFirstTimePromo;
class MShopPackInfo;
class MShopSalePromo;
class MUnit;
class NewsData;
class PVPData;
class PVPDefenseData;
class SocialPlayer;
class StageResult;
class UIPVPPlayerInfo;
class Unit;
enum class ACHIEVEMENT_LIST_TYPE : int32_t;
enum class EquipmentType : int32_t;
enum class GachaType : int32_t;
enum class SHOP_PEDDLER_TYPE : int32_t;
enum class ShopPopupType : int32_t;
enum class SocialTabType : int32_t;

enum class GameErrorType : int32_t
{
    NotEnoughCoins = 0,
    OtherErrors = 1,
};

// The engine render layers of the interface.
enum class MorvaLayer : int32_t
{
    Background = 8,
    Scene = 9,
    Navigation = 10,
    Popup1 = 11,
    Popup2 = 12,
    Popup3 = 13,
    Popup4 = 14,
    Popup5 = 15,
    Popup6 = 16,
    Popup7 = 17,
    Popup8 = 18,
    Popup9 = 19,
    Navigation2 = 20,
    Tutorial = 21,
    TutorialUI = 22,
    Splash = 23,
    ReferenceCam = 24,
    CutInScene = 25,
    BattleScene = 28,
    BattleFX = 29,
    Numbers = 30,
    SkillEffectIcon = 31,
};

class PopupService : public UlviBase::CSingleton
{
    OBJRT_CLASS(PopupService, UlviBase::CSingleton)

public:
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using PopupStack = System::Collections::Generic::Stack<GameObjectRef>;
    using LayerMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, GameObjectRef>;
    using GameObjects = System::Collections::Generic::List<GameObjectRef>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    // The class-wide flags of the update and maintenance popups.
    struct Statics
    {
        objrt::Bool forceUpdateShown;  // the forced-update popup is up
        objrt::Bool m_isErrorShowing;  // the maintenance popup has been shown in this run
        objrt::Bool betaUpdateShown;   // the beta-update popup is up
        // When set (by tests), the catalogue's members record each handler call here,
        // as "Class.Method(arguments)", instead of making it.
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> handlerCalls;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PopupService>(); }
    // The highest engine render layer.
    static constexpr int32_t kLastRenderLayer = 31;
    // The object under a stacked popup's interface root whose collider takes the touches
    // over the popup that none of its widgets takes.
    static constexpr const char* kTouchBlockerName = "PopupTouchBlocker";
    // The smallest surface (square points of the interface root) that takes the touches over it.
    static constexpr float kBlockedArea = 3000.0f;

    objrt::Ref<PopupStack> m_popupStack;
    objrt::Ref<LayerMap> m_layerMap;
    int32_t m_currentAboveEverythingDepth;
    int32_t m_currentLayer;
    int32_t m_currentDepth;
    GameObjectRef m_tutorialBox;
    GameObjectRef m_storyTellingObj;
    GameObjectRef m_guideTellingObj;
    objrt::Ref<GameObjects> m_tutorialArrowList;
    GameObjectRef m_framerateObject;
    GameObjectRef m_debugInfo;
    GameObjectRef m_tooltipObject;
    objrt::Ref<TooltipPopupHandler> m_tooltipPopup;
    GameObjectRef m_UIEquiptooltipObject;
    objrt::Ref<UIEquipTooltipHandler> m_UIEquiptooltipPopup;
    GameObjectRef m_gemTooltipObject;
    objrt::Ref<GemTooltipHandler> m_gemTooltipPopup;
    GameObjectRef m_refillTooltipObject;
    objrt::Ref<RefillToolTipHandler> m_refillTooltipPopup;
    // Kept for the layers that once used them; nothing fills or reads them.
    GameObjectRef m_hackObject;
    GameObjectRef m_wowWidget;
    GameObjectRef m_sliderMenuObject;
    VantaEngine::Vector3 m_headerLayerPanelStartPos;
    GameObjectRef m_AchievementPopupObject;
    objrt::Ref<System::String> m_errorTitle;
    objrt::Ref<System::String> m_errorMessage;
    objrt::Ref<System::String> m_errorButton;
    objrt::Ref<UlviAction> m_errorAction;
    objrt::Ref<UlviAction> m_forceUpdateHandler;
    GameObjectRef m_fadeObject;
    objrt::Ref<FadePopup> m_fadePopup;
    GameObjectRef m_pollingObject;
    GameObjectRef m_blockingObject;
    int32_t m_showPollingCount;
    GameObjectRef m_achivementPopup;
    GameObjectRef m_dailyLoginPopup;
    GameObjectRef m_errorPopup;
    int32_t m_convertGoldOffers;
    // The layers the catalogue keeps.
    GameObjectRef m_vortexEventLayerObj;
    GameObjectRef m_vortexDifficultyObj;
    GameObjectRef m_headerLayerObj;
    GameObjectRef m_statusLayerObj;
    GameObjectRef m_staminaLayerObj;
    GameObjectRef m_navigationLayerObj;
    GameObjectRef m_backgroundLayerObj;
    GameObjectRef m_squadMenuObj;
    GameObjectRef m_mainMenuLayerObj;
    GameObjectRef m_materialsLocationObj;
    GameObjectRef m_soulShardsObj;
    GameObjectRef m_teamFormationObj;
    GameObjectRef m_unitDetailObj;
    GameObjectRef m_unitThumbnailLayerObj;
    GameObjectRef m_battlemainMenuLayerObj;
    GameObjectRef m_battleConfirmationLayerObj;
    GameObjectRef m_goGachaTypeSelectLayer;
    GameObjectRef m_shopMainLayerObj;
    GameObjectRef m_blacksmithPopup;
    GameObjectRef m_itemHousePopup;
    GameObjectRef m_friendsSelectLayerObj;
    GameObjectRef m_morvaCheatLayerObj;
    GameObjectRef m_debugLongConleObject;
    objrt::Ref<UISideMenu> m_sideMenuUI;
    // Kept for the accessors below; no operation of the service fills them.
    GameObjectRef m_shopConfirmPopupLayerObj;
    GameObjectRef m_shopInfoPopupLayerObj;
    GameObjectRef m_manageItemLayerObj;
    GameObjectRef m_squadMenuPopupObject;
    GameObjectRef m_tutorialBlockerLayer;
    GameObjectRef m_playerInfo;

    void ctor();
    // Makes the fade overlay when missing and subscribes the forced-update handler.
    void Awake();

    // A stacked popup: the next render layer and camera depth (the next depth above
    // everything when asked). Null, with an error and nothing changed, for a missing
    // prefab, a camera without event camera, or past render layer 31.
    GameObjectRef CreateUiLayer(objrt::Ref<System::String> uilayerName, bool aboveEverthing);
    // A placed layer on the target layer, at depth target - 8 (or the depth above
    // everything); it replaces the placed layer of the same name.
    GameObjectRef CreateUiLayer(objrt::Ref<System::String> uilayerName, MorvaLayer targetLayer, bool aboveEverthing);
    void CloseTopestPopup(bool unloadResource);
    void CloseTopestAnimatedPopup(bool unloadResource, bool doGUISliding);
    objrt::Coro CloseTopestPopupCoroutine(bool unloadResource, bool doGUISliding);
    void CloseLayer(objrt::Ref<System::String> layerName);
    void CleanLayerMap();
    void CloseAllPopups();
    // Closes the top popup, with its animation, when it is the achievements or the
    // daily-login popup.
    void CloseSideMenuPopup();
    bool HasPopup() { return m_popupStack->get_Count() > 0; }
    bool IsTopMost(GameObjectRef popup);
    bool IsExist(objrt::Ref<System::String> popupName);
    void SetLayerVisible(objrt::Ref<System::String> layerName, bool isVisible);
    int32_t get_currentLayer();
    void SetCameraDepth(GameObjectRef popup, int32_t depth);
    void ApplyBlurEffect();
    void removeBlurEffect();

    // The tutorial's layers, placed above everything without changing a counter.
    GameObjectRef CreateTutorialArrow(MorvaLayer targetLayer);
    GameObjectRef CreateTutorialUILayer(objrt::Ref<System::String> name, MorvaLayer targetLayer);
    // An arrow on the tutorial's interface layer, pointing at the object.
    GameObjectRef ShowTutorialArrowLayer(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg);
    GameObjectRef ShowTutorialArrowOffsetLayer(GameObjectRef targetObj, VantaEngine::Vector3 offset,
                                               ArrowDirection arrowDirect, bool isSendingMsg);
    GameObjectRef ShowTutorialArrowOffsetLayer(GameObjectRef targetObj, objrt::Ref<VantaEngine::Camera> targetCamera,
                                               VantaEngine::Vector3 offset, VantaEngine::Vector2 colliderSize,
                                               ArrowDirection arrowDirect, bool isSendingMsg);
    GameObjectRef ShowTutorialArrowLayer(GameObjectRef targetObj, objrt::Ref<VantaEngine::Camera> targetCamera,
                                         VantaEngine::Vector2 colliderSize, ArrowDirection arrowDirect,
                                         bool isSendingMsg);
    GameObjectRef ShowTutorialSwipeArrowLayer(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg,
                                              bool isTrevask);
    void HideAllTutorialArrow();
    void ShowAllTutorialArrow();
    void DestroyTutorialArrowLayer(bool destroyBox);
    objrt::Ref<GameObjects> get_GetTutorialArrowList() { return m_tutorialArrowList; }
    // The debug cheat layer while it is open; null otherwise.
    GameObjectRef get_GetMorvaCheaLayerObj();
    // The instruction box, reused unless a new one is asked for, initialised with the key.
    GameObjectRef ShowTutorialInstructionBox(objrt::Ref<System::String> enumKey, bool isNew);
    GameObjectRef ShowTutorialBlackLayer();
    GameObjectRef ShowStoryTellingLayer(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey,
                                        bool isLeft);
    GameObjectRef ShowStoryTellingLayerWithNPCName(objrt::Ref<System::String> titleKey,
                                                   objrt::Ref<System::String> npcImageName,
                                                   objrt::Ref<System::String> contentKey, bool isLeft);
    GameObjectRef ShowStageDialogueLayer(
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<MStoryTellingData>>> stageDialogueData);
    void DestroyStoryTellingLayer();
    GameObjectRef ShowGuideTellingLayer(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey,
                                        UIAnchor::Side anchorSide, bool isLeft);

    // The overlays of the folder "Persistent", made when gone.
    GameObjectRef get_Fade();
    objrt::Ref<FadePopup> get_FadePopup();
    GameObjectRef get_Blocking();
    // The blocking overlay exists and is active by itself.
    bool get_IsBlocking();
    void SetBlockingText(objrt::Ref<System::String> text);
    // The "connecting" overlay: every show counts, the first hide takes it away.
    void ShowPolling();
    void HidePolling();
    GameObjectRef get_Polling() { return m_pollingObject; }
    bool get_IsPolling() { return m_showPollingCount > 0; }

    // The tooltips of the folder "Persistent", made on first request and reused while
    // alive. The item and the skill tooltip share one object and handler.
    objrt::Ref<TooltipPopupHandler> get_TooltipPopup();
    objrt::Ref<TooltipPopupHandler> get_SkillTooltipPopup();
    GameObjectRef get_TooltipObject();
    GameObjectRef get_TooltipPopupObject() { return get_TooltipObject(); }
    objrt::Ref<UIEquipTooltipHandler> get_UIEquipTooltipPopup();
    GameObjectRef get_UIEquipTooltipObject();
    objrt::Ref<GemTooltipHandler> get_GemTooltipPopup();
    GameObjectRef get_GemToolTtipObject();
    objrt::Ref<RefillToolTipHandler> get_RefillTooltipPopup();
    GameObjectRef get_RefillTooltipObject();
    // The frame-rate and debug displays of the folder "Persistent", made when gone.
    void ShowFrameRate();
    void ShowDebugInfo();
    void DestroyDebugInfo();
    void DestroyTooltipPopup();
    // The press-and-hold tooltip shown now hidden and its object destroyed.
    void HideTooltip();
    void DestroyRefillTooltipPopup();
    // An instance of the prefab of the folder "Persistent"; null (with an error unless
    // quiet) when missing.
    GameObjectRef CreatePersistent(const char* prefab, bool quiet = false);
    // The object in the slot, made from its "Persistent" prefab when gone.
    GameObjectRef PersistentIn(GameObjectRef& slot, const char* prefab);
    GameObjectRef get_GetStoryTellingObj() { return m_storyTellingObj; }
    GameObjectRef get_GetGuideTellingObj() { return m_guideTellingObj; }

    // Instantiates the prefab of the folder and places it on render layer L with
    // camera depth D and clear mode F; null (with an error) when it cannot.
    GameObjectRef PlaceInstance(const char* folder, objrt::Ref<System::String> name, int32_t layer,
                                int32_t depth, VantaEngine::CameraClearFlags clear, bool stacked, bool aboveEverthing);
    void RegisterPlaced(objrt::Ref<System::String> name, GameObjectRef instance);
    void Unstack(GameObjectRef entry, bool unloadResource);
    void OnDestroy();
    // Logs "Error popup: <title> / <message>" and opens the information popup
    // (without its prefab in the bundle, that line is all a player sees) as a
    // stacked popup with the default OK caption (the button name and the error type
    // are not shown). Title, message, button and action are kept until the button
    // is pressed, also when the popup could not be made.
    GameObjectRef ShowErrorPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                 GameErrorType errorType, objrt::Ref<System::String> buttonName,
                                 objrt::Ref<UlviAction> action, bool aboveEverything);
    // The recorded information popup of ShowErrorPopup, its labels as the information
    // popup's Init takes them.
    GameObjectRef ShowRecordedPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                    objrt::Ref<System::String> buttonName, objrt::Ref<System::String> buttonLabel,
                                    objrt::Ref<UlviAction> action, bool aboveEverything, bool useLabelTextAsKey);
    bool get_IsErrorShown();
    // The player presses the error popup's button: the popup closes, then its action runs.
    void PressErrorButton();
    // A popup's button ran its action; the record goes when it was that popup's.
    void ErrorButtonPressed(objrt::Ref<UlviAction> action);
    // The forced-update popup, once while it is up: its button opens the store page
    // ("AppUrl") and shows the popup again, so the player cannot go on.
    static void ForceUpdateRequired(Args param);
    // The same for a beta update.
    static void BetaUpdate(Args param);
    static bool IsForceUpdateShown() { return S().forceUpdateShown; }
    static bool IsMaintenanceErrorShown() { return S().m_isErrorShowing; }
    // The information popup "General_InfoPopup" (stacked); its texts shown as given or,
    // with useLabelTextAsKey, looked up as keys; an empty button label shows "OK_TEXT".
    GameObjectRef ShowGeneralInfoPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                       objrt::Ref<System::String> buttonLabelName, bool aboveEverything,
                                       objrt::Ref<UlviAction> action, bool useLabelTextAsKey);
    // The same placed on Popup9: a second one replaces the first; its OK closes it by name.
    GameObjectRef ShowGeneralInfoTopestPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                             objrt::Ref<System::String> buttonLabelName, bool aboveEverything,
                                             objrt::Ref<UlviAction> action, bool useLabelTextAsKey);
    // The confirmation popup "General_ConfirmPopup" (confirm and cancel).
    GameObjectRef ShowGeneralConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                          objrt::Ref<System::String> buttonLabel1_Name,
                                          objrt::Ref<System::String> buttonLabel2_Name, objrt::Ref<UlviAction> yesAction,
                                          objrt::Ref<UlviAction> noAction, bool aboveEverything, bool useLabelTextAsKey);
    // The same with the prefab "CharacterSelectConfirmPopup", texts shown as given.
    GameObjectRef ShowCharacterSelectConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message,
                                                  objrt::Ref<System::String> buttonLabel1_Name,
                                                  objrt::Ref<System::String> buttonLabel2_Name,
                                                  objrt::Ref<UlviAction> yesAction, objrt::Ref<UlviAction> noAction,
                                                  bool aboveEverything);
    // How often the gold converter was asked for.
    int32_t get_ConvertGoldOffers() { return m_convertGoldOffers; }
    // The widget's alpha from one value to another over the seconds.
    objrt::Coro FadeFlow(objrt::Ref<UIWidget> widget, float from, float to, float duration);
    // The catalogue: one member per screen, bar and popup. Each creates its layer
    // (stacked, placed, or above everything), keeps it where named, records its
    // analytics view and initialises the layer's handler; a layer without the
    // handler is a content error (logged, nothing initialised).
    void ShowMainScreenScene();
    void ShowGachaScreenScene();
    void ShowVillageScene();
    void ShowBattleConfirmScene();
    GameObjectRef ShowDungeonSelectLayer();
    void ShowAreaSelectScene();
    void ShowDungeonBgLayer();
    void ShowDungeonConfirmLayer(objrt::Ref<MDungeonData> dungeonData);
    GameObjectRef ShowVortexEventsLayer(objrt::Ref<MEventData> eventData, int32_t imageID);
    GameObjectRef ShowVortexMenu();
    GameObjectRef ShowBountyMenu();
    GameObjectRef ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData);
    GameObjectRef ShowVortexDifficultyPopup(objrt::Ref<MEventData> eventData, objrt::Ref<MEventLocationData> locationData);
    GameObjectRef ShowElementCorrelationPopup();
    void ShowSplashPopup();
    void ShowLeaderboard();
    void ShowHeaderLayer(objrt::Ref<System::String> headerTitle, bool showCampButton, bool showBanner);
    void ShowStatusLayer(bool isTopLeft, bool isTopCenter, bool isTopRight, MorvaLayer layer);
    void ShowStaminaLayer();
    void ShowSquadMenu();
    GameObjectRef ShowMainMenuUILayer();
    GameObjectRef ShowSettingsMenuPopup();
    GameObjectRef ShowFaqPopup();
    GameObjectRef ShowLanguageSettingsPopup();
    GameObjectRef ShowComboListPopup();
    GameObjectRef ShowComboListPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<MComboData>>> metaComboDataList);
    GameObjectRef ShowCreditsInfoPopup();
    // The code popup (no screen of the game opens it; the development level does).
    GameObjectRef ShowCodeRedemptionPopup();
    GameObjectRef ShowFacebookAccountPopup();
    GameObjectRef ShowPlayerProfileLayer();
    GameObjectRef ShowAvatarChangeLayer();
    void ShowAchievementLayer(ACHIEVEMENT_LIST_TYPE currentDisplayList);
    void ShowAchievementInfoPopup(objrt::Ref<AchievementData> achievementData, bool aboveEverything, objrt::Ref<UlviAction> action);
    GameObjectRef ShowDailyLoginPopup();
    GameObjectRef ShowDailyLoginConfirmPopup(objrt::Ref<MDailyLoginReward> claimReward, objrt::Ref<UlviAction> action, bool aboveEverything);
    GameObjectRef ShowEarlyBirdPopup();
    void ShowInboxLayer();
    GameObjectRef ShowInboxLetterDetailPopup();
    GameObjectRef ShowInboxRewardPopup(objrt::Ref<InboxObject> inboxObj);
    void ShowNewsPopup(objrt::Ref<System::Collections::Generic::List<objrt::Ref<NewsData>>> newsDataList, double currentTime);
    // The older news popup over the inbox's broadcast letters (the development level opens it).
    GameObjectRef ShowNewsPopupOld();
    void ShowNewAreaUnlockPopup(bool aboveEverything);
    GameObjectRef ShowWorldLevelSelectionPopup(bool aboveEverything);
    void ShowVipBenefitLayer();
    void ShowCharacterSelectionLayer();
    void ShowCharacterDetailLayer(objrt::Ref<MUnit> metaUnit);
    void ShowUnitHowToGetLayer(objrt::Ref<Unit> unit);
    void ShowUnitSummonLayer(objrt::Ref<Unit> unit);
    void ShowUnitPromotionDetailLayer(objrt::Ref<Unit> unit, objrt::Ref<UlviAction> yesAction);
    void ShowUnitEvolveDetailLayer(objrt::Ref<Unit> unit);
    void ShowSortLayer(objrt::Ref<System::Collections::ArrayList> elements, int32_t sortType);
    void ShowMaterialsLocation(objrt::Ref<Unit> currentUnit, objrt::Ref<MEvolutionMaterial> evoItem, uint32_t itemid, int32_t count, bool isPromo);
    void ShowSoulShards();
    void ShowTeamFormation();
    void ShowUnitDetail(objrt::Ref<Unit> unitData);
    void ShowUnitDetail(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, int32_t index);
    void ShowUnitDetailPopup(objrt::Ref<Unit> unitData);
    void ShowUnitThumbnailPopup(objrt::Ref<Unit> unitData, bool isUnitInSquad, VantaEngine::Vector3 fromPos, VantaEngine::Vector3 toPos);
    void ShowUnitEnhance(objrt::Ref<Unit> unitData);
    void ShowUnitEvolve(objrt::Ref<Unit> unitData);
    void ShowUnitEquip(objrt::Ref<Unit> unitData);
    void ShowEquipPopup(EquipmentType equipmentType, objrt::Ref<Unit> unit);
    void ShowSellSquadMenu();
    void ShowUnitEnhanceSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> enhanceUnitList);
    void ShowUnitEvolveSuccess(objrt::Ref<Unit> unitData, objrt::Ref<System::Collections::Generic::List<int32_t>> materialList);
    GameObjectRef ShowSquadSelectionLayer(bool isPvp, bool isClickedOnBatttleConfirm);
    void ShowPartyLayer();
    void ShowUnitSelectPopup(bool isPvp);
    void ShowUnitSelectPopup(bool isPvp, objrt::Ref<MDungeonData> p_dungeonData);
    void ShowUnitSelectLayer(int32_t selectedUnitId, bool isLeader, bool isClickedOnBattleConfirm, bool isPvp, bool isMulti);
    void ShowEnhanceUnitSelectLayer(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> unitList, objrt::Ref<objrt::Array<objrt::Ref<Unit>>> selectedUnitList);
    void ShowMainBattleMenuLayer();
    void ShowBattleQuitMenuLayer();
    void ShowBattleItemMenuLayer();
    void ShowBattlePauseMenuLayer();
    void ShowBattleRetryMenuLayer();
    GameObjectRef ShowBattleConfirmLayer();
    GameObjectRef ShowBattleTeamInfoPopup();
    GameObjectRef ShowManageItemLayer(int32_t slotIndex);
    void ShowBattleResultPopup();
    void ShowBattleSummaryPopup(objrt::Ref<SocialPlayer> allyData);
    void ShowLevelupPopup(objrt::Ref<StageResult> stageResult, int32_t oldPlayerLevel, int32_t newPlayerLevel);
    void ShowMorvaPassLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel);
    void ShowAchievementLevelupPopup(int32_t oldPlayerLevel, int32_t newPlayerLevel);
    void ShowShopPeddlerUnlockedPopup(SHOP_PEDDLER_TYPE type);
    void ShowAddFriendPopup(objrt::Ref<StageResult> stageResult);
    void ShowMorvaPassBattleResult(objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> stageResults);
    void ShowPVPSquad();
    void ShowPVPRecord();
    void ShowPVPRankInfo();
    void ShowPVPRanking();
    void ShowPVPResult();
    void ShowPVPBattleResult(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>> pvpResult);
    void ShowPVPDefenseResult(objrt::Ref<PVPDefenseData> pvpDefenseData);
    void ShowPVPShop();
    void ShowPVPShopConfirm(objrt::Ref<MPVPShopItem> item, int32_t slotId);
    GameObjectRef ShowPVPReplenishConfirm();
    void ShowPVPConfirmation(objrt::Ref<PVPData> pvpData, objrt::Ref<UIPVPPlayerInfo> pvpPlayerInfo);
    GameObjectRef ShowGachaSelectPopup(GachaType gachaType, objrt::Ref<GachaToken> gachaToken);
    void ShowGachaTypeSelectLayer(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Gacha>>> gachaList);
    GameObjectRef ShowGachaResultLayer();
    void ShowGachaUnitPopup(uint32_t unitID, bool isNewUnit);
    void ShowGachaUnitDetailLayer(GachaType gachaType, objrt::Ref<Gacha> gachaData, objrt::Ref<System::Collections::Generic::Dictionary<uint32_t, int32_t>> duplicateUnitShardDictionary, objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> gachaItemList);
    void ShowShopConfirmPopup(ShopPopupType popupType, objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> priceAmount, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1, objrt::Ref<System::String> buttonName2, objrt::Ref<UlviAction> buttonAction2, int32_t purchaseQty, int32_t purchaseQty2);
    void ShowShopNewConfirmPopup(objrt::Ref<MShopPackInfo> item, objrt::Ref<MShopFirstTimePromo> firstTimePromo, objrt::Ref<MShopSalePromo> salePromo, objrt::Ref<System::String> buttonName1, objrt::Ref<UlviAction> buttonAction1);
    GameObjectRef ShowShopUILayer();
    GameObjectRef ShowShopUIPopup();
    GameObjectRef ShowShopIAPPopup(ShopPopupType type, objrt::Ref<AppstoreItem> item);
    void ShowNormalShop();
    GameObjectRef ShowNormalShopReplenishConfirm();
    void ShowNormalShopConfirm(objrt::Ref<MPVPShopItem> item);
    void ShowJapanTransactionInfoPopup(bool aboveEverything);
    void ShowJapanTransactionChildProtectionPopup(bool aboveEverything);
    GameObjectRef ShowConvertGoldPopup();
    void ShowConvertShardPopup();
    void ShowShopPeddlerUI();
    GameObjectRef ShowBlackSmithLayer();
    GameObjectRef ShowApothecaryLayer();
    GameObjectRef ShowCraftItemRecipePopup(objrt::Ref<MItemRecipe> itemRecipe, objrt::Ref<MItemEquipment> itemGroup, int32_t quantity, int32_t maxCraftAmount);
    void ShowInsufficientCraftPopup(objrt::Ref<MItemRecipe> iteMItemRecipe, objrt::Ref<CraftingBuilding> building);
    void ShowInsufficientCraftPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentEvoItemQty, int32_t requestAmountQty);
    GameObjectRef ShowItemHouseLayer();
    GameObjectRef ShowMaterialHouseLayer();
    GameObjectRef ShowEvoMaterialCombinePopup(objrt::Ref<MEvolutionMaterial> currentMaterial, objrt::Ref<MEvolutionMaterial> requiredMaterial);
    void ShowEvoCraftSuccessPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MEvolutionMaterial> evoMaterial, int32_t amountCrafted, bool aboveEverything);
    void ShowVillageCraftPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<MItemEquipment> itemGroup, int32_t amountCrafted, bool aboveEverything);
    void ShowCraftUpgradePopup(int32_t buildingID);
    void ShowResourceUpgradePopup(int32_t buildingID);
    void ShowResourcePopup();
    void ShowSellItemPopup(objrt::Ref<Item> item);
    void ShowSellEquipPopup(objrt::Ref<Equipment> equip);
    GameObjectRef ShowSellItemSuccessPopup(objrt::Ref<Item> item, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction);
    GameObjectRef ShowSellEquipmentSuccessPopup(objrt::Ref<Equipment> equipment, int32_t numberSold, int32_t totalPrice, objrt::Ref<UlviAction> okAction);
    GameObjectRef ShowItemQtyPopup(objrt::Ref<Item> selectedItem, bool isFill);
    GameObjectRef ShowFriendUILayer();
    void ShowSocialFriendLayer();
    void ShowSocialFriendPopup(SocialTabType tabType, objrt::Ref<SocialPlayer> friendData, bool aboveEverything);
    void ShowInviteFriendPopup(bool aboveEverything);
    void ShowDeleteConfirmPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, objrt::Ref<System::String> yesButtonText, objrt::Ref<System::String> noButtonText, objrt::Ref<System::String> message2, objrt::Ref<UlviAction> yesAction, objrt::Ref<UlviAction> noAction, bool aboveEverything);
    GameObjectRef ShowFacebookLoginPopup();
    GameObjectRef ShowEnterPlayernamePopup();
    GameObjectRef ShowEditPlayernamePopup();
    GameObjectRef ShowTermsConditionPopup();
    GameObjectRef ShowTermsAndConditionPopup();
    void ShowDebugConsoleLayer();
    void ShowTutorialDebugLayer();
    void ShowDebgLogConsoleLayer();
    GameObjectRef ShowSingleUnitAddPopup_DEBUG();
    GameObjectRef ShowLevelUpUnitPopup_DEBUG();
    GameObjectRef ShowAddSocialPointPopup_DEBUG();
    void ShowUnitTester();
    GameObjectRef ShowSetPlayerLevelPopup_DEBUG();

    // The bars' operations that create nothing.
    void ChangeHeaderLayerTitle(objrt::Ref<System::String> headerTitle);
    void HideHeaderLayer();
    void DestroyHeaderLayer();
    void ShowNavigationLayer(bool /*forceSlideIn*/) {}
    void ShowBackgroundLayer() {}
    void HideNavigationLayer(bool forceSlideOut);
    void SetNavigationLayerTouches(bool value);
    void ShowSideMenu(bool isEnable);
    void set_UISideMenu(objrt::Ref<UISideMenu> value) { m_sideMenuUI = value; }

    // The layers the service keeps, read by the screens (no side effect).
    GameObjectRef GetShowStatusLayerObj() { return m_statusLayerObj; }
    GameObjectRef GetBackgroundLayerObj() { return m_backgroundLayerObj; }
    GameObjectRef get_GetBattleConfirmationLayer() { return m_battleConfirmationLayerObj; }
    GameObjectRef GetHeaderLayerObj() { return m_headerLayerObj; }
    GameObjectRef get_GetStaminaLayerObj() { return m_staminaLayerObj; }
    GameObjectRef GetNavigationLayerObj() { return m_navigationLayerObj; }
    // The squad menu popup's slot, which nothing fills (the squad menu itself is
    // m_squadMenuObj, see IsSquadMenuOpened).
    GameObjectRef GetSquadMenuObj() { return m_squadMenuPopupObject; }
    GameObjectRef GetBattleMainMenuLayerObj() { return m_battlemainMenuLayerObj; }
    GameObjectRef get_GetShopConfirmPopupObj() { return m_shopConfirmPopupLayerObj; }
    GameObjectRef get_GetShopInfoPopupObj() { return m_shopInfoPopupLayerObj; }
    GameObjectRef get_GetVortexEventLayerObj() { return m_vortexEventLayerObj; }
    GameObjectRef get_GetVortexDifficultyObj() { return m_vortexDifficultyObj; }
    GameObjectRef get_GetUnitDetailPopup() { return m_unitDetailObj; }
    GameObjectRef get_GetManageItemLayerObj() { return m_manageItemLayerObj; }
    GameObjectRef get_GetSelectFriendsLayerObj() { return m_friendsSelectLayerObj; }
    GameObjectRef get_GetDebugLogConsole() { return m_debugLongConleObject; }
    GameObjectRef get_GetShopMainLayerObj() { return m_shopMainLayerObj; }
    GameObjectRef get_GetMainMenuLayerObj() { return m_mainMenuLayerObj; }
    GameObjectRef get_GetTutorialBlockerLayer() { return m_tutorialBlockerLayer; }
    GameObjectRef get_UnitThumbnailPopup() { return m_unitThumbnailLayerObj; }
    objrt::Ref<UISideMenu> get_UISideMenu() { return m_sideMenuUI; }
    GameObjectRef get_PlayerInfo() { return m_playerInfo; }
    void set_PlayerInfo(GameObjectRef value) { m_playerInfo = value; }
    // The squad menu layer is open.
    bool IsSquadMenuOpened();

    // The shared handling of a server's error status: the first maintenance status
    // (5) of the run opens the maintenance popup, whose button quits; later ones are
    // logged. True for maintenance, false for any other status.
    static bool HandleErrorMessage(objrt::Ref<UlviBase::ResponseStatus> status);
};

// The popup service of the running game.
inline objrt::Ref<PopupService> Popups()
{
    return UlviBase::Service::Get<PopupService>();
}
}
