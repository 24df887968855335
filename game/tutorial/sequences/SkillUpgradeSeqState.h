#pragma once
// The skill upgrade lesson: on the home screen (after a story unless the battle
// reward ran just before) the arrow leads through the side menu's unit button to an
// owned unit, its skill tab and the plus button of the first skill that can be
// raised; a closing story ends it. Its end completes the checkpoint, which saves
// the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UIUnitSkillListHandler;
class UIUnitSkillItem;

class SkillUpgradeSeqState : public TutorialSeqState
{
    OBJRT_CLASS(SkillUpgradeSeqState, TutorialSeqState)

public:
    enum class ActionID : int32_t
    {
        DoIndicateMenuButton = 0,
        DoIndicateUnitButton = 1,
        IndicateSkillUpgradeUnit = 2,
        IndicateSkillTab = 3,
        IndicateSkillPlusButton = 4,
        ExplainSkillCompleteNPC = 5,
        ExplainSkillLevelupBattleReward = 6,
        DoNothing = 7,
    };

    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onIndicateUnitButton;
    objrt::Ref<UlviAction> m_onMainSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void OnMainSceneLoadFinished(Args args);
    void ExplainSkillLevelupBattleReward();
    void DoIndicateMenuButton();
    void DoUIMenuDrop();
    void DoIndicateUnitButton(Args args);
    void IndicateSkillUpgradeUnit();
    void IndicateSkillTab();
    void IndicateSkillPlusButton();
    void ExplainSkillCompleteNPC();
    void CleanUpPreviousAction();

    // The first live skill row whose plus button takes taps; null when there is none.
    static objrt::Ref<UIUnitSkillItem> RaisableSkill(const objrt::Ref<UIUnitSkillListHandler>& list);

private:
    void EnsureHandlers();
    void Set(ActionID id) { setAction(static_cast<int32_t>(id)); }
};
}
