#pragma once
// A battle unit's animation player: plays the unit's sprite clips by animation
// name with their attack sounds, keeps the unit's facing, shadow, aura and run
// trail in step with the clip, tints and re-shades the sprite (poison, selection,
// hit flash, stun), fades the unit out and in, and builds the tasks of a death,
// an epic death, a vanish and a reappearance.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class Animator;
class Shader;
}

namespace UlviBase
{
class Task;
class ParallelTasks;
}

namespace game
{
class changealpha_morva;
class sk2dSpriteAnimator;
class sk2dSpriteAnimationClip;
class sk2dBaseSprite;

class AnimationPlayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimationPlayer, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;

    // Set on the prefab.
    GO m_2dParts;
    GO m_animatorObject;
    objrt::Bool playAutomatically;
    VantaEngine::Vector3 m_size;
    objrt::Ref<VantaEngine::Transform> m_projectileTransfrom;
    objrt::Ref<VantaEngine::Transform> m_hpBarTransform;
    VantaEngine::Vector3 m_bossScale;
    GO m_shadow;
    // Bound at wake-up.
    objrt::Ref<VantaEngine::Animator> m_vantaAnimator;
    objrt::Ref<changealpha_morva> m_alphaHandler;
    GO m_deathEffect;
    GO m_vanishEffect;
    objrt::Ref<VantaEngine::Shader> m_normalShader;
    objrt::Ref<VantaEngine::Shader> m_selectedShader;
    objrt::Ref<VantaEngine::Shader> m_stunShader;
    objrt::Ref<UlviBase::Task> m_selectedTask;
    GO m_auraEffect;

    void ctor();

    // Binds the engine animator and the alpha follower (on the animator object
    // when it carries an animator, else on the 2D parts) and looks the three
    // shaders up by name.
    void Awake();
    void Start() {}
    void Update() {}

    // Starts the named clip (with its attack sound when asked) and answers its
    // length in seconds: frames over rate, 0 for a still or a missing clip,
    // 0.75 for the vanish.
    virtual float play(UnitAnimName name, bool playSound);
    float playRunningAnimation() { return play(UnitAnimName::RUN, true); }
    float playJumpAnimation() { return play(UnitAnimName::JUMP, true); }
    float playComboAnimation();
    float playHeroicAnimation();
    // The length of the name's clip (the vanish takes the jump clip's).
    float getDuration(UnitAnimName name);
    // Frames over rate of the attack clip, a one-frame clip included.
    float getAttackAnimationDuration();

    // Pauses (resumes) the sprite animator, or freezes (runs) the engine animator
    // when the current clip is a still. A stunned unit is not resumed.
    void pause();
    void unPause();
    // Puts the normal shader back and resumes, stunned or not.
    virtual void clearEffect();
    void setColor(VantaEngine::Color color);
    // Green (white) on every sprite under the 2D parts, each keeping its alpha.
    virtual void updateUnitPoisionColor(bool isPoisoned);

    // The selection pulse: the additive shader and a colour pulse that runs until
    // unselected; a running pulse is not started twice.
    void selected();
    objrt::Ref<UlviBase::Task> unSelected();
    objrt::Coro unSelectedFlow();
    objrt::Coro setColorFlow(VantaEngine::Color startColor, VantaEngine::Color endColor, float duration);
    // The hit flash (additive shader, white) and the grey stunned look (paused).
    void onNormalHit();
    virtual void stunned();
    // A unit knocked out before the battle: invisible, its HP bar hidden.
    void initWithKO();

    // Fades the sprite to alpha 0 (dying first when asked) or up to 1 over the
    // duration; each ends at its exact alpha.
    objrt::Coro fadeInFlow(float duration, bool isDeath, bool isBoss);
    objrt::Coro fadeOutFlow(float duration);
    objrt::Coro playAnimationFlow(UnitAnimName name);
    objrt::Coro playAttackAnimationFlow(bool isNormalAttack);
    objrt::Coro playAttackAnimation2Flow(bool isNormalAttack);
    objrt::Coro playHitAnimatinoFlow();
    objrt::Coro heroicUnitAnimationFlow();
    // Starts the special clip looping as a task on this component, then waits
    // one frame; the loop runs until its task is killed.
    objrt::Coro startLoopSpecialAnimationFlow();
    objrt::Coro loopSpecialAnimationFlow();

    // Unstarted tasks: death (fade and death particles), epic death (the unit's
    // builder's, or the boss death), vanish and reappearance.
    objrt::Ref<UlviBase::ParallelTasks> generateDeathTask(bool isBoss);
    objrt::Ref<UlviBase::Task> generateEpicDeathTask();
    objrt::Ref<UlviBase::ParallelTasks> generateVanishTask();
    objrt::Ref<UlviBase::ParallelTasks> generateReappearTask();

    bool isRunning();
    bool isJumping();
    bool isHitted();
    // -1 when the sprite object's x scale is negative, else 1.
    float animationDirection();
    // The size of the sprite's bounds.
    VantaEngine::Vector3 getSize();

    objrt::Ref<VantaEngine::Transform> get_projectileTransform() { return m_projectileTransfrom; }
    void set_projectileTransform(objrt::Ref<VantaEngine::Transform> value) { m_projectileTransfrom = value; }
    objrt::Ref<VantaEngine::Transform> get_hpBarTransform() { return m_hpBarTransform; }
    void set_hpBarTransform(objrt::Ref<VantaEngine::Transform> value) { m_hpBarTransform = value; }
    VantaEngine::Vector3 get_bossScale() { return m_bossScale; }
    void set_bossScale(VantaEngine::Vector3 value) { m_bossScale = value; }
    GO get_shadow() { return m_shadow; }
    void set_shadow(GO value) { m_shadow = value; }
    GO get_deathEffect() { return m_deathEffect; }
    void set_deathEffect(GO value) { m_deathEffect = value; }
    GO get_vanishEffect() { return m_vanishEffect; }
    void set_vanishEffect(GO value) { m_vanishEffect = value; }
    GO get_auraEffect() { return m_auraEffect; }
    void set_auraEffect(GO value) { m_auraEffect = value; }
    GO get_2dParts() { return m_2dParts; }
    void set_2dParts(GO value) { m_2dParts = value; }
    GO get_animatorObject() { return m_animatorObject; }
    void set_animatorObject(GO value) { m_animatorObject = value; }

private:
    objrt::Ref<sk2dSpriteAnimator> SpriteAnimator();
    objrt::Ref<sk2dBaseSprite> BaseSprite();
    objrt::Ref<sk2dSpriteAnimationClip> Clip(UnitAnimName name);
    bool ShaderIs(const objrt::Ref<VantaEngine::Shader>& shader);
    void SetShader(const objrt::Ref<VantaEngine::Shader>& shader);
    void Resume();
    static float ClipDuration(const objrt::Ref<sk2dSpriteAnimationClip>& clip, bool stillIsZero);
};
}
