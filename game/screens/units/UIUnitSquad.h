#pragma once
// The unit hub: the screen where the player looks at every unit and makes it
// stronger. Two layers slide over each other: the unit grid, and the main layer
// with the selected unit's preview, its previous and next buttons, three tab pages
// (detail, skills, stats), the equipment slots and the action buttons (level-up
// with gold, promotion, evolution with shards, the level-up page). Everything it
// changes is the player's local state; it sends no server request.
//
// Sources: UIUnitSquad.cpp (structure, selection, stepping, layers, refreshes),
// UIUnitSquadSkills.cpp (skills tab), UIUnitSquadLevelUp.cpp (level-up with gold),
// UIUnitSquadPromotion.cpp (promotion), UIUnitSquadStats.cpp (stats tab),
// UIUnitSquadEquip.cpp (equipment slots), UIUnitSquadEvolve.cpp (star evolution).
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UILabel;
class UITexture;
class UIUnitDragListHandler;
class UIUnitSkillListHandler;
class MXDraggablePanel;
class UnitSoloDisplay;
class UnitEvolutionMaterialList;
enum class EquipmentType : int32_t;

// The result of the promotion requirement check.
enum class promoteCondition : int32_t
{
    failLevel = 0,
    failGold = 1,
    failMat = 2,
    failRank = 3,
    success = 4,
};

// Which detail page of the main layer is current.
enum class unitDetailPanel : int32_t
{
    statsPanel = 0,
    skillsPanel = 1,
};

class UIUnitSquad : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitSquad, VantaEngine::RiziBehaviour)

public:
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Texts = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using GameObjects = objrt::Array<GameObjectRef>;
    using Transforms = objrt::Array<objrt::Ref<VantaEngine::Transform>>;
    using Positions = objrt::Array<VantaEngine::Vector3>;

    struct Statics
    {
        objrt::Ref<UlviAction> OnRefreshUnitStorage;
        objrt::Ref<UlviAction> OnEvolveUnitComplete;
        objrt::Ref<UlviAction> OnUnitScreenCloseEvent;
        objrt::Ref<UlviAction> OnUnitSkillLevelUp;
        objrt::Ref<UlviAction> OnUnitPromoted;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitSquad>(); }

    // Layers and pages.
    GameObjectRef m_layerUnitList;
    GameObjectRef m_layerUnitMain;
    GameObjectRef m_unitpreview;
    GameObjectRef m_layerUnitDetail;
    GameObjectRef m_layerUnitSkill;
    GameObjectRef m_layerUnitStats;
    GameObjectRef m_layerLevelUpPage;
    GameObjectRef m_layerUnitListBackButton;
    GameObjectRef m_layerDetailBackButton;
    // Buttons (disabled by disabling their colliders).
    GameObjectRef m_btnDetailTab;
    GameObjectRef m_btnSkillTab;
    GameObjectRef m_btnStatsTab;
    GameObjectRef m_btnNextUnit;
    GameObjectRef m_btnPreviousUnit;
    GameObjectRef m_btnClose;
    GameObjectRef m_btnEnhanceTab;
    GameObjectRef m_btnEvolveTab;
    GameObjectRef m_btnShardlvlup;
    GameObjectRef m_btnExplvlup;
    GameObjectRef m_btnWeapon;
    GameObjectRef m_btnArmor;
    GameObjectRef m_btnAcces;
    // List and display.
    GameObjectRef m_templateListUnit;
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    // Labels.
    objrt::Ref<UILabel> m_panelAllUnitsLabel;
    objrt::Ref<UILabel> m_inSquadLabel;
    objrt::Ref<UILabel> m_notAcquiredLabel;
    objrt::Ref<UILabel> m_labelMaxEvolve;
    // Skills tab.
    objrt::Ref<UIUnitSkillListHandler> m_unitSkillListHandler;
    objrt::Ref<UILabel> m_skillUnitDetails;
    objrt::Ref<UILabel> m_unitSkillLabel;
    objrt::Ref<UILabel> m_skillGemDisplay;
    objrt::Ref<UILabel> m_skillGoldDisplay;
    // Selection state.
    objrt::Ref<Unit> m_currentUnit;
    int32_t m_currentUnitIndex;
    GameObjectRef m_curSelUnit;
    GameObjectRef m_prevSelUnit;
    unitDetailPanel currentUnitDetailPanel;
    objrt::Bool m_bDragging;
    // Animation objects of the level-up, promotion, evolution and equip animations.
    GameObjectRef m_PromoteAnimation;
    GameObjectRef m_EvolveAnimation;
    GameObjectRef m_EvolveStar;
    GameObjectRef m_EvolveGlowFx;
    GameObjectRef m_EvolveSuccessFx;
    GameObjectRef m_EquipAnimation;
    objrt::Ref<UITexture> m_EquipAnimTexture;
    GameObjectRef m_levelUpAnimationObject;
    GameObjectRef m_fxLevelUp;
    GameObjectRef m_promotePopMessageClone;
    objrt::Ref<GameObjects> m_mats;
    objrt::Ref<Positions> m_initPos;
    objrt::Ref<objrt::Array<objrt::Ref<UITexture>>> m_evolveItem;
    objrt::Ref<objrt::Array<float>> m_moveAnimateDuration;
    objrt::Ref<GameObjects> m_objStar;
    objrt::Ref<Transforms> m_wayPoints1;
    objrt::Ref<Transforms> m_wayPoints2;
    objrt::Ref<Transforms> m_wayPoints3;
    objrt::Ref<Transforms> m_wayPoints4;
    float starUpdateDuration;
    float levelUpDelay;
    objrt::Bool isLevelUpPress;
    float m_holdtime;
    objrt::Ref<Texts> m_promoteStatValues;
    objrt::Ref<UnitEvolutionMaterialList> m_materialList;
    GameObjectRef m_EvolveMaterial;
    GameObjectRef m_divider;
    // Stats tab.
    objrt::Ref<UILabel> m_statUnitDetails;
    objrt::Ref<UILabel> m_unitStatisticsLabel;
    objrt::Ref<UILabel> m_statTotalPowerLabel;
    objrt::Ref<UILabel> m_statRankLabel;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    // The scene editor's guides: the four way-point paths, each drawn through its points.
    void OnDrawGizmos();

    objrt::Ref<Unit> get_getCurrentUnit() { return m_currentUnit; }
    objrt::Ref<Unit> get_setCurrenUnit() { return m_currentUnit; }
    void set_setCurrenUnit(objrt::Ref<Unit> unit) { m_currentUnit = unit; }
    objrt::Ref<UIUnitDragListHandler> get_UnitDragListHandler() { return m_unitDragListHandler; }
    GameObjectRef GetUnitListBackButton() { return m_layerUnitListBackButton; }
    GameObjectRef GetUnitDetailBackButton() { return m_layerDetailBackButton; }
    GameObjectRef GetUnitEvolveButton() { return m_btnShardlvlup; }
    GameObjectRef GetUnitSkillTabObject() { return m_btnSkillTab; }
    GameObjectRef GetEnhanceButton() { return m_btnEnhanceTab; }
    GameObjectRef GetPromoteButton() { return m_btnEvolveTab; }
    GameObjectRef GetWeaponEquipButton() { return m_btnWeapon; }
    GameObjectRef GetArmorEquipButton() { return m_btnArmor; }
    GameObjectRef GetAccessoryEquipButton() { return m_btnAcces; }

    // Structure, selection and stepping.
    void Init();
    void PopulateUnitList();
    bool ProcessUnitClicked(GameObjectRef cell, bool quiet);
    bool ProcessUnitClicked(objrt::Ref<Unit> unit, int32_t index, bool quiet);
    void OnUnitClicked(GameObjectRef cell);
    void OnUnitHoldEvent(Args values);
    void SelectUnit(uint32_t unitId);
    void SelectDefaultUnit();
    void RefreshUnitDisplay(int32_t index);
    void RefreshUnitDisplay(GameObjectRef cell);
    objrt::Ref<Unit> getnextunit();
    objrt::Ref<Unit> getprevunit();
    void UpdateNextandPreviousButton();
    void OnNextUnitClick();
    void OnPreviousUnitClick();
    void OnUnitDetailButtonClicked();
    void OnCloseBtnClicked() { OnUnitDetailButtonClicked(); }
    void OnDetailButtonClicked();
    void OnSortClicked();
    void SortByParameters(Args values);
    void OnBackButtonClicked();
    void OnBackButtonClicked(Args values);
    void OnMSBtnClicked();
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    void OnRefreshUnitStorageEvent(Args values);
    void OnRefreshUnitAfterSummon(Args values);
    void OnUnitEvolveEvent(Args values);
    void OnUnitExpGain(Args values);
    void OnEvolveAnimFin(Args values);
    objrt::Coro LoadUnitThumb(uint32_t unitId);
    void OnGachaUnitClosed(Args values);
    void OnLevelUpPageClicked();
    void OnClickedGoldConverter();
    void CheckUnitMaxed();
    void DisableButton(bool withMaterials, bool enabled);
    void UpdateUnitEvolveLevel();
    void OnReleaseEvent(Args values);
    objrt::Coro ShowStatDiplays(objrt::Ref<Texts> texts, float delay, float duration);
    GameObjectRef CreateStatDisplay(objrt::Ref<System::String> text);
    void SetEnableFxType(GameObjectRef go);
    void SetEnableFxGlow(GameObjectRef go);
    objrt::Coro OnShowToolTip();

    // Skills tab.
    void PopulateUnitSkillData();
    void OnSkillButtonClicked();
    void OnLevelUpTriggerSkillButtonClicked(Args values);
    void OnLevelUpSpecialSkillButtonClicked(Args values);
    void OnLevelUpPassive1SkillButtonClicked(Args values);
    void OnLevelUpPassive2SkillButtonClicked(Args values);
    void OnLevelUpPassiveBuffSkillButtonClicked(Args values);

    // Level-up with gold.
    void OnLevelUpWithGoldPress();
    void OnLevelUpWithGoldRelease();
    objrt::Coro OnIncreaseLevelWithGold();
    void LevelUpWithGoldRoutine();

    // Promotion.
    int32_t CheckUnitPromoteRequirements();
    void GetPromoteStatsValue();
    void OnPromoteButtonClicked();
    // The promotion details popup's confirm action: the animation, then the materials.
    void OnPromoteConfirmed(Args values);
    void OnRequiredItemClicked(Args values);
    objrt::Coro PromoteAnimateTask();
    objrt::Coro PromoteAnimateIconMove();
    objrt::Coro PromoteAnimateSuccess();
    objrt::Coro PromoteAnimateUpdateStars();
    objrt::Coro PromoteItemMoveComplete(objrt::Ref<VantaEngine::Object> icon);

    // Stats tab.
    void OnStatButtonClicked();
    void RefreshUnitStatTab();
    void RefreshUnitStatTabAction(Args values);

    // Equipment slots.
    void OnWeaponButtonClicked();
    void OnArmorButtonClicked();
    void OnAccesoryButtonClicked();
    void showtooltip(Args values);
    void onequiptooltip(EquipmentType type);
    void hidetooltip(Args values);
    void OnEquipmentChangeEvent(Args values);
    objrt::Coro EquipAnimateTask(uint32_t equipmentId, EquipmentType type);

    // Star evolution with shards and the tutorial's shortcuts.
    void OnEvolveShardClicked();
    void OnEvolvePopupClicked(Args values);
    objrt::Coro EvolveAnimateTask(objrt::Ref<Unit> unit);
    void AddGoldToEvolveForTutorial();
    void AddUnitToMaxLevelForTutorial();
    void AddMaterialsToEvolveForTutorial();

private:
    void NextButtonRule();
    void PreviousButtonRule();
    void SetPromoteButton(bool full);
};
}
