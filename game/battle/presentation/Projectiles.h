#pragma once
// The objects a ranged attack launches (Projectile): an arrow on an arc (Arrow),
// a magic orb flying straight with its casting, moving and damage effects
// (MagicOrb), an effect placed at the target (Meteor) and a volley of arrows
// landing one after another (MultiArrows). Each turns its attack records into
// a pre-movement, a movement and a damage task; the hits play on arrival.
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/ParticleSystem.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/hud/EffectPosition.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class SpriteRenderer;
}

namespace game
{
class OneAttack;
class OneComboAttack;
class FloatRange;

class Projectile : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Projectile, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Attacks = System::Collections::Generic::List<objrt::Ref<OneAttack>>;

    objrt::Ref<VantaEngine::GameObject> m_owner;
    objrt::Ref<Units> m_targetList;
    objrt::Ref<Attacks> m_attackList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    virtual objrt::Ref<UlviBase::Task> generatePreMovementTask() { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateDamageTask(objrt::Ref<VantaEngine::AudioClip>,
                                                          objrt::Ref<VantaEngine::GameObject>)
    {
        return nullptr;
    }
    virtual objrt::Ref<UlviBase::Task> generateMovementTask() { return nullptr; }
    // Seconds before the end of the attack animation at which the projectile
    // is released.
    virtual float getAnimationOffset() { return 0.0f; }

    void initFactory(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<Attacks> attacks);
    void initFactory(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<OneAttack> attack);
    // Every record's hits, side by side, on the owner's control.
    objrt::Ref<UlviBase::Task> generateAttackTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                  objrt::Ref<VantaEngine::GameObject> impactEffect);

protected:
    // The mean stop point of two or more targets, else the first target's stop
    // point (or its transform position when `ownPosition`).
    VantaEngine::Vector3 AimPoint(bool ownPosition);
};

class Arrow : public Projectile
{
    OBJRT_CLASS(Arrow, Projectile)

public:
    float m_jumpOffset;
    float m_speed;
    float m_fadeDuration;
    float m_offsetDuration;
    objrt::Ref<VantaEngine::SpriteRenderer> m_sprite;
    objrt::Ref<UlviBase::Task> m_fadeTask;

    void ctor();
    float get_jumpOffset() { return m_jumpOffset; }
    void set_jumpOffset(float value) { m_jumpOffset = value; }
    float get_speed() { return m_speed; }
    void set_speed(float value) { m_speed = value; }

    objrt::Ref<UlviBase::Task> generatePreMovementTask() override;
    objrt::Ref<UlviBase::Task> generateMovementTask() override;
    objrt::Ref<UlviBase::Task> generateDamageTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                  objrt::Ref<VantaEngine::GameObject> impactEffect) override;
    float getAnimationOffset() override { return m_offsetDuration; }
    // The arc to the aim point, the arrow shown once it flies.
    objrt::Ref<UlviBase::ParallelTasks> generateMoveTask(VantaEngine::Vector3 aim);
    objrt::Coro preMovementFlow(objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Coro enableFlow();
    // Starts the arrow's fade on the owner's task pool; goes on after this step.
    objrt::Coro fadeFlow(objrt::Ref<VantaEngine::GameObject> owner);
};

class MagicOrb : public Projectile
{
    OBJRT_CLASS(MagicOrb, Projectile)

public:
    using Clips = System::Collections::Generic::List<objrt::Ref<VantaEngine::AudioClip>>;

    objrt::Ref<VantaEngine::ParticleSystem> m_castingEffect;
    objrt::Ref<VantaEngine::ParticleSystem> m_movingEffect;
    objrt::Ref<VantaEngine::ParticleSystem> m_damageEffect;
    objrt::Ref<Clips> m_castingClipList;
    objrt::Ref<Clips> m_flyingClipList;
    float m_speed;
    objrt::Ref<OneComboAttack> m_comboAttack;

    void ctor();
    using Projectile::initFactory;
    // The combo variant: the orb of a combo record, its first acting unit the owner.
    void initFactory(objrt::Ref<OneComboAttack> combo) { m_comboAttack = combo; }
    // The boss-fight variant: only the owner is kept.
    void initFactory(objrt::Ref<VantaEngine::GameObject> owner) { m_owner = owner; }
    objrt::Ref<VantaEngine::ParticleSystem> get_castingEffect() { return m_castingEffect; }
    objrt::Ref<VantaEngine::ParticleSystem> get_movingEffect() { return m_movingEffect; }
    objrt::Ref<VantaEngine::ParticleSystem> get_damageEffect() { return m_damageEffect; }
    objrt::Ref<VantaEngine::AudioClip> get_castingClip() { return PickClip(m_castingClipList); }
    objrt::Ref<VantaEngine::AudioClip> get_flyingClip() { return PickClip(m_flyingClipList); }

    objrt::Ref<UlviBase::Task> generatePreMovementTask() override;
    objrt::Ref<UlviBase::Task> generateMovementTask() override;
    objrt::Ref<UlviBase::Task> generateDamageTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                  objrt::Ref<VantaEngine::GameObject> impactEffect) override;
    objrt::Ref<UlviBase::ParallelTasks> generateMoveTask(objrt::Ref<VantaEngine::GameObject> owner,
                                                         VantaEngine::Vector3 target);
    // Aimed at the mean of the given units' stop points (the list's own when empty).
    objrt::Ref<UlviBase::Task> generateMovementTask(objrt::Ref<Units> targets);
    // The flight to one unit: the end point from the unit's stop point, camera and
    // height; no flying sound.
    objrt::Ref<UlviBase::ParallelTasks> generateMoveTask(objrt::Ref<VantaEngine::GameObject> owner,
                                                         objrt::Ref<VantaEngine::GameObject> target);
    objrt::Ref<UlviBase::Task> generateDamageEffectTask();
    // The scripted boss's volley: each target's list holds one damage value per hit.
    using HitValues = System::Collections::Generic::List<float>;
    using DamageMap = System::Collections::Generic::Dictionary<objrt::Ref<VantaEngine::GameObject>, objrt::Ref<HitValues>>;
    objrt::Ref<UlviBase::Task> generateBossDamageTask(objrt::Ref<DamageMap> damageMap, int32_t hitCount,
                                                      objrt::Ref<VantaEngine::AudioClip> clip,
                                                      objrt::Ref<VantaEngine::GameObject> impactEffect);
    objrt::Ref<UlviBase::Task> generateBossAttackTask(objrt::Ref<DamageMap> damageMap, int32_t hitCount,
                                                      objrt::Ref<VantaEngine::AudioClip> clip,
                                                      objrt::Ref<VantaEngine::GameObject> impactEffect);
    objrt::Coro preMovementFlow(objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Coro movingEffectFlow(objrt::Ref<UlviBase::Task> move);
    // The combo's orb keeps where it is, plays its casting effect without
    // stopping it, flies from the first acting unit to the targets (a single
    // target's own position) and plays the combo's hit with the damage effect.
    objrt::Ref<UlviBase::Task> generateComboPreMovementTask();
    objrt::Ref<UlviBase::Task> generateComboMovementTask();
    objrt::Ref<UlviBase::Task> generateComboDamageTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                       objrt::Ref<VantaEngine::GameObject> impactEffect);
    objrt::Coro comboPreMovementFlow();
    // At the owner's side, half its height up.
    VantaEngine::Vector3 calculateStartPos(objrt::Ref<VantaEngine::GameObject> owner);
    // Half the owner's height above the point, facing the camera; without a
    // camera the plain point above it.
    VantaEngine::Vector3 calculateEndPos(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 target);

private:
    static objrt::Ref<VantaEngine::AudioClip> PickClip(const objrt::Ref<Clips>& clips);
};

class Meteor : public Projectile
{
    OBJRT_CLASS(Meteor, Projectile)

public:
    objrt::Ref<VantaEngine::ParticleSystem> m_damageEffect;
    Unit_Relate_Pos_Type m_positionType;

    void ctor() { Projectile::ctor(); }
    objrt::Ref<UlviBase::Task> generatePreMovementTask() override;
    objrt::Ref<UlviBase::Task> generateMovementTask() override;
    objrt::Ref<UlviBase::Task> generateDamageTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                  objrt::Ref<VantaEngine::GameObject> impactEffect) override;
    // The height on the unit (the owner when none is given) by the position type.
    VantaEngine::Vector3 getOffset(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro preMoveFlow();
    objrt::Coro moveFlow(VantaEngine::Vector3 target);
    // Placed on the unit itself at the unit's own height for the position type.
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> target);
    objrt::Coro damageFlow();
};

class MultiArrows : public Projectile
{
    OBJRT_CLASS(MultiArrows, Projectile)

public:
    objrt::Ref<VantaEngine::GameObject> m_arrowPrefab;
    objrt::Ref<FloatRange> m_jumpOffsetRange;
    objrt::Ref<FloatRange> m_targetPosRange;
    float m_offsetDuration;
    objrt::Ref<Units> m_arrows;

    void ctor();
    objrt::Ref<UlviBase::Task> generatePreMovementTask() override;
    objrt::Ref<UlviBase::Task> generateMovementTask() override;
    objrt::Ref<UlviBase::Task> generateDamageTask(objrt::Ref<VantaEngine::AudioClip> clip,
                                                  objrt::Ref<VantaEngine::GameObject> impactEffect) override
    {
        return generateAttackTask(clip, impactEffect);
    }
    float getAnimationOffset() override { return m_offsetDuration; }
    objrt::Coro preMovementFlow(int32_t count, objrt::Ref<VantaEngine::GameObject> owner,
                                objrt::Ref<UlviBase::LinkListTask> list);
    objrt::Coro moveFlow(objrt::Ref<UlviBase::LinkListTask> list);
};
}
