#pragma once
// The quest battle's controller: the start of the battle, fresh or resumed from
// the record kept after the last finished wave; the rewards collected so far;
// the combos formed and heroic rushes queued; and the HUD's input passed on to
// the running state.
#include "game/battle/control/BattleControl.h"

namespace game
{
class OneComboTask;
class TriggeredSkillTask;
class RewardItem;
class BattleResumeData;

class PVEControl : public BattleControl
{
    OBJRT_CLASS(PVEControl, BattleControl)

public:
    using Combos = System::Collections::Generic::List<objrt::Ref<OneComboTask>>;
    using Rushes = System::Collections::Generic::List<objrt::Ref<TriggeredSkillTask>>;
    using Rewards = System::Collections::Generic::List<objrt::Ref<RewardItem>>;
    // The most pieces of one resumed reward entered into the stage result.
    static constexpr int32_t kMaxResumedQuantity = 999;

    // The coins and items collected in the battle so far.
    int32_t m_coinReward;
    objrt::Ref<Rewards> m_rewardList;
    // The combos queued and not yet run, and the heroic rushes queued.
    objrt::Ref<Combos> m_formedComboList;
    objrt::Ref<Rushes> m_formedTriggerSkillTaskList;

    void ctor() { BattleControl::ctor(); }

    // The handlers, then the resume state for a stored record ("unit-data" of
    // the event's entry, else the quest's), else the entering state; started.
    void init() override;
    // The rewards of the resumed battle into the stage result and the HUD's counters.
    void ResumeBattleResult(objrt::Ref<BattleResumeData> resumeData);
    void resumeGame(int32_t waveIndex) { (void)waveIndex; }

    int32_t get_coinReward() { return m_coinReward; }
    void set_coinReward(int32_t value) { m_coinReward = value; }
    objrt::Ref<Rewards> get_rewardList() { return m_rewardList; }
    void set_rewardList(objrt::Ref<Rewards> value) { m_rewardList = value; }
    objrt::Ref<Combos> get_formedComboList()
    {
        if (!m_formedComboList)
            m_formedComboList = objrt::New<Combos>();
        return m_formedComboList;
    }
    void set_formedComboList(objrt::Ref<Combos> value) { m_formedComboList = value; }
    objrt::Ref<Rushes> get_formedTriggerSkillTaskList() { return m_formedTriggerSkillTaskList; }
    // The unit acts in one of the queued combos.
    bool isInFromedCombo(objrt::Ref<VantaEngine::GameObject> unit);
    void addFormedTriggerSkillTask(objrt::Ref<TriggeredSkillTask> task)
    {
        if (!m_formedTriggerSkillTaskList)
            m_formedTriggerSkillTaskList = objrt::New<Rushes>();
        m_formedTriggerSkillTaskList->Add(task);
    }
    void removeTriggerSkillTask(objrt::Ref<TriggeredSkillTask> task)
    {
        if (m_formedTriggerSkillTaskList)
            m_formedTriggerSkillTaskList->Remove(task);
    }

    // The HUD's input; dropped while no state runs.
    void onPlayerKO(objrt::Ref<VantaEngine::GameObject> player) override;
    void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task> passiveSkillTask) override;
    void onEpicDeathTriggered(objrt::Ref<UlviBase::Task> epicDeathTask) override;
    void onPlayerAvatarClicked(int32_t formationID) override;
    void onTryHeroicRush(int32_t formationID) override;
    void onAutoAttackButtonClicked() override;
    void onProceedButtonClicked() override;
    void onOpponentClicked(objrt::Ref<VantaEngine::GameObject> enemy) override;
};
}
