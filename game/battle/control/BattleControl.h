#pragma once
// The battle's controller on the battle manager object.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleControl, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using SkillIds = System::Collections::Generic::List<int32_t>;

    // The ids of the skills cast within the current turn, and the combos cast in
    // the battle: what the units' AI rules look at.
    objrt::Ref<SkillIds> m_skillsCastedWithinOneTurn;
    int32_t m_comboCastedCount;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<SkillIds> get_skillsCastedWithinOneTurn()
    {
        if (!m_skillsCastedWithinOneTurn)
            m_skillsCastedWithinOneTurn = objrt::New<SkillIds>();
        return m_skillsCastedWithinOneTurn;
    }
    int32_t get_comboCastedCount() { return m_comboCastedCount; }
    void set_comboCastedCount(int32_t value) { m_comboCastedCount = value; }
    // The mean of the targets' local positions; the list must not be empty.
    VantaEngine::Vector3 calculateAOEActionPos(objrt::Ref<Units> targetList);
};
}
