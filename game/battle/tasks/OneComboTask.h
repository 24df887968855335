#pragma once
// A combo of player units as a queued action: checks its members, picks the
// targets of the first, starts the members' cool-downs, plays the members'
// combo animations under the combo mask while a magic orb gathers above them,
// grants the combo's buff and fires the orb at the targets.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{

class OneComboTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(OneComboTask, UlviBase::LinkListTask)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using LayerMap = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::GameObject>, int32_t>;

    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<Units> m_attackerList;
    objrt::Ref<LayerMap> m_originalLayerMap;
    float m_baseCooldownTime;
    COMBO_BUFF_TYPE m_buffType;

    // Copies the members (an absent list stays absent) and reads the base cool-down.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<Units> units, COMBO_BUFF_TYPE buffType);
    objrt::Ref<Units> get_actionUnitList() { return m_attackerList; }
    void set_actionUnitList(objrt::Ref<Units> value) { m_attackerList = value; }
    COMBO_BUFF_TYPE get_buffType() { return m_buffType; }

    // Grants the combo's buff (its value in `buffs`, none without one) to every member in
    // parallel, then returns the members to idle in parallel.
    void addBuffAndIdleSteps(const objrt::Ref<VantaEngine::RiziBehaviour>& host,
                             const objrt::Ref<BattleAssetLoadingService::ComboMap>& buffs);
    virtual objrt::Coro onEnterFlow();
    objrt::Coro maskFlow(objrt::Ref<Units> targetList, objrt::Ref<VantaEngine::GameObject> orb);
    objrt::Coro unitSpecialAnimationFlow(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro unmaskFlow(objrt::Ref<VantaEngine::GameObject> orb);
    objrt::Coro clearFromComboListFlow();
    void clearFormedComboList();

    // The member's cool-down after a combo: the base less REC / 10 x 0.0009,
    // times the member's combo cool-down reduction.
    float cooldownOf(objrt::Ref<VantaEngine::GameObject> member);
    // The combo's impact sound name for its buff type; none outside the four.
    static const char* ImpactSoundName(COMBO_BUFF_TYPE type);

private:
    void cancel(const char* message);
    void recordLayer(objrt::Ref<VantaEngine::GameObject> object);
};
}
