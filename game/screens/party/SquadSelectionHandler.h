#pragma once
// The squad selection layer: the squads of the quest or arena mode on a carousel, one
// at a time, with arrows, tabs, the squad's caption and its leader's skill, and a
// description window for the unit in the picked slot. The player picks a slot, swaps
// or clears its unit through the unit selection layer, moves a squad unit to another
// slot, or makes the picked unit the leader; every squad change is saved.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class PlayerSquadData;
class Squad;
class SquadListHandler;
class SquadTabListHandler;
class SquadUniItem;
class UILabel;
class UITexture;
class Unit;
class UnitRarityControlNew;

class SquadSelectionHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SquadSelectionHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Label = objrt::Ref<UILabel>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // The layer works on the arena squads; the last getFormation sets it.
        objrt::Bool m_isPvp;
        // Raised with an empty payload when the player leaves the layer.
        objrt::Ref<UlviAction> OnSquadMenuClosed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SquadSelectionHandler>(); }

    GO m_mainLayerRoot;
    GO m_leftWindow;
    GO m_unitDescWindow;
    Label m_labelParty;
    GO m_squadRootObj;
    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<SquadListHandler> m_squadListHandelr;
    GO m_btnLeftArrow;
    GO m_btnRightArrow;
    Label m_labelLeaderCost;
    Label m_labelLeaderSkill;
    Label m_labelSquadLeaderSkillName;
    Label m_labelSquadLeaderDesc;
    Label m_labelSpecial;
    Label m_valueSpecial;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    Label m_labelUnitName;
    Label m_labelUnitSkillName;
    Label m_labelUnitSkillDesc;
    Label m_valueHp;
    Label m_labelHp;
    Label m_valueAtk;
    Label m_labelAtk;
    Label m_valueDef;
    Label m_labelDef;
    Label m_valueRec;
    Label m_labelRec;
    Label m_valueUnitCost;
    Label m_labelUnitClass;
    objrt::Ref<UITexture> m_textureUnitIcon;
    GO m_btnSwapUnit;
    GO m_btnSetLeader;
    objrt::Ref<SquadTabListHandler> m_squadTabListHandler;
    int32_t m_yOffsetOnBattleConfirm;

    int32_t m_selectedSquadIndex;
    int32_t m_selectedUnitFormationPos;
    objrt::Ref<Unit> m_selectedUnit;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Bool m_isLeaderClicked;
    objrt::Bool m_isClickedOnBatttleConfirm;
    objrt::Ref<UlviBase::Task> m_descWinSlideTask;
    objrt::Ref<UlviAction> m_onHome, m_onTopestClosed, m_onBack, m_onUnitClicked, m_onEmptyUnitClicked,
        m_onUnitSelected, m_onSquadTab;
    objrt::Ref<System::Object> m_onSquadDataUpdated, m_onSquadLeaderUpdated;

    void ctor();
    void OnEnable() { Wire(true); }
    void OnDisable() { Wire(false); }

    void getFormation(bool isPvp);
    void init(bool isClickedOnBatttleConfirm);
    void InitLocalizedText();
    objrt::Coro createSquadTabProcess();
    objrt::Ref<PlayerSquadData> get_getSquadData() { return m_squadData; }

    // Navigation.
    void OnBackButtonClicked(Args);
    void OnTopestPopupClosed(Args);
    void onHomeButtonClicked(Args);

    // The squad model's answers.
    void onSquadDataUpdated();
    void OnSquadLeaderUpdated();
    void onSquadTabClicked(Args param);

    // Slot editing.
    void setDefaultClickedUnit();
    void setClickedUnit(int32_t selectPosIndex);
    void onUnitClicked(Args param);
    void onEmptyUnitClicked(Args param);
    void onSwapUnitClicked();
    void onUnitSelected(Args param);
    void onSetLeaderButtonClicekd();
    void onSwapUnitPressed() { ButtonLook(m_btnSwapUnit, true); }
    void onSwapUnitReleased() { ButtonLook(m_btnSwapUnit, false); }
    void onSetLeaderButtonPressed() { ButtonLook(m_btnSetLeader, true); }
    void onSetLeaderButtonReleased() { ButtonLook(m_btnSetLeader, false); }

    // The description window.
    void populateUnitDescWindow();
    objrt::Ref<System::String> GetPassiveSkillText(int32_t passiveSkill2, int32_t passiveSkill3, int32_t passiveSkill4);
    objrt::Coro ShowUnitDescWindow();
    objrt::Coro UnitDescWindowSlideOutIn();
    void DoSlideIn();
    objrt::Coro LeftWindowSlideIn();
    void onUnitDetailClicked();

    // The unit slot items of the carousel cell showing the current squad.
    objrt::Ref<objrt::Array<objrt::Ref<SquadUniItem>>> CurrentSlots();
    objrt::Ref<Squad> CurrentSquad();

private:
    // The squad caption and the arrows for squad i, which becomes m_selectedSquadIndex.
    void CaptionAndArrows(int32_t i);
    void Wire(bool add);
    void LeaderSkillLines();
    void ButtonLook(const GO& button, bool pressed);
    bool DescSliding();
    void Reload();
    void StartDescRefresh();
};
}
