#pragma once
// A unit's heroic rush as a queued action: checked when its turn comes (a
// caster gone, knocked out, stunned or silenced, or without opponents or
// targets cancels it), played at normal speed whatever the battle's, in cut-in
// mode on its own layer with the camera zoomed on the caster, and the battle's
// speed given back at its end.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class NewSkill;
class HeroicRushBuilder;
class SkillProcess;

class TriggeredSkillTask : public UnitActionTask
{
    OBJRT_CLASS(TriggeredSkillTask, UnitActionTask)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Layers = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::GameObject>, int32_t>;
    static constexpr int32_t kCutInLayer = 25;

    objrt::Ref<VantaEngine::GameObject> m_dynamicCamera;
    objrt::Ref<Layers> m_originalLayerMap;
    float m_zoomDistance;
    float m_zoomRotation;
    float m_zoomInTime;
    objrt::Ref<NewSkill> m_triggeredSkill;
    int32_t m_originSpeed;

    // The caster's own heroic skill.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit);
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<NewSkill> triggeredSkill);

    objrt::Ref<VantaEngine::GameObject> get_actionUnit() { return m_actionUnit; }
    // Some process of the skill finds a target.
    bool hasTarget(objrt::Ref<VantaEngine::GameObject> actionUnit);
    // Every unit the skill touches, once, in first-seen order.
    objrt::Ref<Units> getAffectedUnit(objrt::Ref<VantaEngine::GameObject> actionUnit);

    virtual objrt::Coro onEnterFLow();
    objrt::Coro artistDefineFlow(objrt::Ref<HeroicRushBuilder> builder);
    objrt::Coro defaultFlow();
    objrt::Coro defaultOneAttackFlow(objrt::Ref<SkillProcess> process, objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro changeCutinSceneLayerFlow();
    objrt::Coro changeBackLayerFlow();
    objrt::Coro onExistFlow();
    static objrt::Coro heroicUnitAnimationFlow(objrt::Ref<VantaEngine::GameObject> actionUnit);

private:
    void Init(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<NewSkill> triggeredSkill);
    void Cancel(const char* warning);
    void ToCutIn(const objrt::Ref<VantaEngine::GameObject>& unit, bool hideBar);
};

// A script component with no fields; it starts and updates without doing anything,
// and nothing in the battle refers to it.
class DefaultTriggeredSkillTask : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DefaultTriggeredSkillTask, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
};
}
