#pragma once
// A heroic rush or skill sequence authored on a unit's prefab: groups run one
// after another, the steps of a group start together. Each step names one kind of
// action (animation, move, camera, background effect, aura, speed lines,
// projectile phase, sound, or the skill's buffs and damage), may wait a delay, and
// may run detached in the caster's task pool. `buildTask` turns the whole
// sequence into one unstarted task on the battle service, built at once from the
// positions and targets of that moment.
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class NewSkill;
class SkillProcess;
class DamageProcess;

class HeroicTaskFactory : public System::Object
{
    OBJRT_CLASS(HeroicTaskFactory, System::Object)

public:
    enum class TASK_TYPE : int32_t
    {
        ATTACK_ANIMATION = 0,
        SPECIAL_ANIMATION = 1,
        IDLE_ANIMATION = 2,
        BUFF = 3,
        DAMAGE_FLOW = 4,
        MELEE_BACKGROUND_EFFECT = 5,
        RANGE_BACKGROUN_EFFECT = 6,
        MOVE_IN_RUN = 7,
        MOVE_IN_JUMP = 8,
        MOVE_IN_TELEPORT = 9,
        MOVE_BACK_RUN = 10,
        MOVE_BACK_JUMP = 11,
        MOVE_BACK_TELEPORT = 12,
        CAMERA_ZOOM_IN = 13,
        CAMERA_ZOOM_OUT = 14,
        START_MELEE_CAMERA_FOLLOW = 15,
        START_RANGE_CAMERA_FOLLOW = 16,
        STOP_CAMERA_FOLLOW = 17,
        SAYAN_EFFECT = 18,
        PROJECTILE_CHARGE = 19,
        PROJECTILE_MOVE = 20,
        PROJECTILE_DAMAGE = 21,
        START_SPEEDLINE = 22,
        STOP_SPEEDLINE = 23,
        TARGET_BACKGROUND_EFFECT = 24,
        CAMERA_MOVE_BACKWARD = 25,
        CAMERA_MOVE_FORWARD = 26,
        START_CAMERA_SHAKE = 27,
        STOP_CAMERA_SHAKE = 28,
        ONE_CAMERA_SHAKE = 29,
        START_CAMERA_SHAKE_X2 = 30,
        START_CAMERA_SHAKE_X3 = 31,
        START_CAMERA_SHAKE_X4 = 32,
        START_CAMERA_SHAKE_X5 = 33,
        HEROIC_EFFECT_SOUND_1 = 34,
        HEROIC_EFFECT_SOUND_2 = 35,
        HEROIC_EFFECT_SOUND_3 = 36,
        ATTAK_ANIMATION_2 = 37,
    };
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Units = System::Collections::Generic::List<GO>;
    using Processes = System::Collections::Generic::List<objrt::Ref<SkillProcess>>;

    TASK_TYPE m_type;
    float m_delay;
    objrt::Bool m_waitUntilFinish;
    GO m_effect;
    objrt::Ref<VantaEngine::AudioClip> m_clip;
    GO m_owner;
    objrt::Ref<Units> m_targetList;
    float m_zoomDistance;
    float m_zoomDuration;
    objrt::Ref<Processes> m_processList;
    objrt::Ref<DamageProcess> m_damageProcess;

    void ctor();
    TASK_TYPE get_type() { return m_type; }
    float get_delay() { return m_delay; }
    bool get_waitUntilFinish() { return m_waitUntilFinish; }

    void init(GO owner, objrt::Ref<Processes> processList, float zoomDistance, float zoomDuration);
    // The step's unstarted task; none for an unknown kind or a step that cannot run.
    objrt::Ref<UlviBase::Task> createTask();

    virtual objrt::Ref<UlviBase::Task> generateAttackAnimationTask();
    virtual objrt::Ref<UlviBase::Task> generateAttackAnimation2Task();
    virtual objrt::Ref<UlviBase::Task> generateSpecialAnimationTask();
    virtual objrt::Ref<UlviBase::Task> generateIdleAnimationTask();
    virtual objrt::Ref<UlviBase::Task> generateBuffTask();
    virtual objrt::Ref<UlviBase::Task> generateDebuffTask();
    virtual objrt::Ref<UlviBase::Task> generateDamageTask();
    virtual objrt::Ref<UlviBase::Task> generateMeleeBackgroundEffectTask();
    objrt::Ref<UlviBase::Task> generateRangeBackgroundEffectTask();
    objrt::Ref<UlviBase::Task> generateRunInTask();
    objrt::Ref<UlviBase::Task> generateJumpInTask();
    objrt::Ref<UlviBase::Task> generateTeleportInTask();
    objrt::Ref<UlviBase::Task> generateRunBackTask();
    objrt::Ref<UlviBase::Task> generateJumpBackTask();
    objrt::Ref<UlviBase::Task> generateTeleportBackTask();
    objrt::Ref<UlviBase::Task> generateZoomInTask();
    objrt::Ref<UlviBase::Task> generateZoomBackTask();
    objrt::Ref<UlviBase::Task> generateStartMeleeCameraFollowTask();
    objrt::Ref<UlviBase::Task> generateStartRangeMeleeCameraFollowTask();
    objrt::Ref<UlviBase::Task> generateStopCameraFollowTask();
    objrt::Ref<UlviBase::Task> generateSayanTask();
    objrt::Ref<UlviBase::Task> generateProjectileChargeTask();
    objrt::Ref<UlviBase::Task> generateProjectileMoveTask();
    objrt::Ref<UlviBase::Task> generateProjectileDamageTask();
    objrt::Ref<UlviBase::Task> generateStartSpeedLineTask();
    objrt::Ref<UlviBase::Task> generateStopSpeedLineTask();
    objrt::Ref<UlviBase::Task> generateTargetBackgroundEffectTask();
    objrt::Ref<UlviBase::Task> generateCameraMoveBackwardTask();
    objrt::Ref<UlviBase::Task> generateCameraMoveForwardTask();
    objrt::Ref<UlviBase::Task> generateStartCameraShakeTask(float scale);
    objrt::Ref<UlviBase::Task> generateStopCameraShakeTask();
    objrt::Ref<UlviBase::Task> generateOneCameraShakeTask();
    objrt::Ref<UlviBase::Task> generateHeroicEffectSound1Task();
    objrt::Ref<UlviBase::Task> generateHeroicEffectSound2Task();
    objrt::Ref<UlviBase::Task> generateHeroicEffectSound3Task();

    objrt::Coro preDamageFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro postDamageFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro setLoalPosFlow(GO target, VantaEngine::Vector3 pos);

private:
    // Kinds 7 to 12: the move task of the kind (0 run, 1 leap, 2 teleport).
    objrt::Ref<UlviBase::Task> MoveIn(int32_t kind);
    objrt::Ref<UlviBase::Task> MoveBack(int32_t kind);
    objrt::Ref<UlviBase::Task> HeroicSound(int32_t index);
};

// One group: its steps start together.
class ParallelHeroicFactories : public System::Object
{
    OBJRT_CLASS(ParallelHeroicFactories, System::Object)

public:
    using Factories = System::Collections::Generic::List<objrt::Ref<HeroicTaskFactory>>;
    objrt::Ref<Factories> m_factoryList;
    objrt::Ref<VantaEngine::GameObject> m_owner;

    void ctor() { System::Object::ctor(); }
    void init(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<HeroicTaskFactory::Processes> processList,
              float zoomDistance, float zoomDuration);
    // The group as an unstarted parallel task; none when it holds no step.
    objrt::Ref<UlviBase::Task> createTask();
    // A detached step: started and handed to the caster's task pool; costs one frame.
    objrt::Coro startTaskFlow(objrt::Ref<UlviBase::Task> task);
};

class HeroicRushBuilder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeroicRushBuilder, VantaEngine::RiziBehaviour)

public:
    using Groups = System::Collections::Generic::List<objrt::Ref<ParallelHeroicFactories>>;
    objrt::Ref<Groups> m_parallelHeroicFactories;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The whole sequence as one series; unless inserted, framed by the caster's
    // start-of-action status update and its action-end task.
    objrt::Ref<UlviBase::Task> buildTask(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<NewSkill> skill,
                                         float zoomDistance, float zoomDuration, bool isInsert);
};

// The same sequence for one of the unit's skills, by its index among them.
class PassiveSkillBuilder : public HeroicRushBuilder
{
    OBJRT_CLASS(PassiveSkillBuilder, HeroicRushBuilder)

public:
    int32_t m_passiveSkillID;

    void ctor() { HeroicRushBuilder::ctor(); }
    int32_t get_skillID() { return m_passiveSkillID; }
};
}
