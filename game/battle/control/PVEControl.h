#pragma once
// The quest battle's controller: its first flow state, and the HUD's input passed
// on to the running state.
#include "game/battle/control/BattleControl.h"

namespace game
{
class OneComboTask;
class TriggeredSkillTask;

class PVEControl : public BattleControl
{
    OBJRT_CLASS(PVEControl, BattleControl)

public:
    using Combos = System::Collections::Generic::List<objrt::Ref<OneComboTask>>;
    using Rushes = System::Collections::Generic::List<objrt::Ref<TriggeredSkillTask>>;

    // The combos queued and not yet run, and the heroic rushes queued.
    objrt::Ref<Combos> m_formedComboList;
    objrt::Ref<Rushes> m_formedTriggerSkillList;

    void ctor() { BattleControl::ctor(); }

    objrt::Ref<Combos> get_formedComboList()
    {
        if (!m_formedComboList)
            m_formedComboList = objrt::New<Combos>();
        return m_formedComboList;
    }
    // The unit acts in one of the queued combos.
    bool isInFromedCombo(objrt::Ref<VantaEngine::GameObject> unit);
    void addFormedTriggerSkillTask(objrt::Ref<TriggeredSkillTask> task)
    {
        if (!m_formedTriggerSkillList)
            m_formedTriggerSkillList = objrt::New<Rushes>();
        m_formedTriggerSkillList->Add(task);
    }
};
}
