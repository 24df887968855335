/*
 * Drives how a battle unit looks and sounds: sprite clips, tint, shader swaps, shadow, aura and
 * trail. Callers ask play for a named animation and get its length in seconds back, and the
 * coroutine flows count that length down so that a sequence can wait for it. Awake picks the
 * engine animator, the alpha handler and the three shaders that later calls rely on. Selection,
 * hit and stun share the single material of the animator object, so each swap first checks which
 * shader is in place. The generate methods bundle a fade with particles, and in some cases a
 * sound, into tasks that run side by side.
 */
#include "game/battle/presentation/AnimationPlayer.h"

#include "api/Animator.h"
#include "api/Material.h"
#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/Resources.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/ChangeAlpha.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/EffectBuilder.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/MorvaSoundService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/ui/Extensions.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::ParallelTasks;
using UlviBase::Task;
using VantaEngine::Color;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
constexpr int32_t kBattlePriority = 12;
constexpr int32_t kUIPriority = 128;
// Seconds that play reports for VANISH in place of the borrowed jump clip's own length.
constexpr float kVanishDuration = 0.75f;

Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

void Show(const Ref<GameObject>& object, bool show)
{
    if (object)
        object->SetActive(show);
}

void PlayBattleClip(const Ref<VantaEngine::AudioClip>& clip, float volume)
{
    if (clip)
        UlviBase::Service::Get<MorvaSoundService>()->playBattleSound(clip, SoundOpt::None, volume, 1.0f,
                                                                     kBattlePriority);
}

Ref<VantaEngine::ParticleSystem> ParticlesUnder(const Ref<GameObject>& object)
{
    return object ? object->GetComponentInChildren<VantaEngine::ParticleSystem>() : nullptr;
}

Ref<VantaEngine::Material> MaterialOf(const Ref<GameObject>& object)
{
    Ref<VantaEngine::Renderer> renderer = object ? object->GetComponent<VantaEngine::Renderer>() : nullptr;
    return renderer ? renderer->get_material() : nullptr;
}
}

void AnimationPlayer::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // A neutral scale, so a unit whose boss scale is not set keeps its size.
    m_bossScale = Vector3(1.0f, 1.0f, 1.0f);
}

// Takes the engine animator from the sprite object when it has one there, otherwise from
// m_2dParts. The alpha handler comes from the same object as the animator, because play switches
// the two on and off together.
void AnimationPlayer::Awake()
{
    Ref<VantaEngine::Animator> onAnimatorObject =
        m_animatorObject ? m_animatorObject->GetComponent<VantaEngine::Animator>() : nullptr;
    if (onAnimatorObject)
    {
        m_vantaAnimator = onAnimatorObject;
        m_alphaHandler = m_animatorObject->GetComponent<changealpha_morva>();
    }
    else if (m_2dParts)
    {
        m_vantaAnimator = m_2dParts->GetComponent<VantaEngine::Animator>();
        m_alphaHandler = m_2dParts->GetComponent<changealpha_morva>();
    }
    // The shaders are looked up by name once. One that is not found stays null, and SetShader then
    // leaves the material unchanged.
    m_normalShader = VantaEngine::Shader::Find(Text("sk2d/BlendVertexColor"));
    m_selectedShader = VantaEngine::Shader::Find(Text("Custom/CharacterAdditive"));
    m_stunShader = VantaEngine::Shader::Find(Text("Unlit/GreyScale"));
}

Ref<sk2dSpriteAnimator> AnimationPlayer::SpriteAnimator()
{
    // A unit without a separate sprite object carries its animator itself.
    Ref<GameObject> object = m_animatorObject ? m_animatorObject : get_gameObject();
    return object ? object->GetComponent<sk2dSpriteAnimator>() : nullptr;
}

Ref<sk2dBaseSprite> AnimationPlayer::BaseSprite()
{
    return m_animatorObject ? m_animatorObject->GetComponent<sk2dBaseSprite>() : nullptr;
}

// Turns an animation name into the unit's clip through the shared name map. The result is null
// when the unit has no sprite animator or the map has no entry for the name.
Ref<sk2dSpriteAnimationClip> AnimationPlayer::Clip(UnitAnimName name)
{
    // VANISH has no clip of its own here and borrows the jump clip. Just this local copy of the
    // name changes, so play still sees VANISH and takes its own branch for it.
    if (name == UnitAnimName::VANISH)
        name = UnitAnimName::JUMP;
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    Ref<String> clipName = nullptr;
    if (!animator || !MorvaConstant::S().ANIMATION_MAP ||
        !MorvaConstant::S().ANIMATION_MAP->TryGetValue(name, clipName))
        return nullptr;
    return animator->GetClipByName(clipName);
}

// Length is frames divided by fps: 12 frames at 24 fps last 0.5 seconds. With stillIsZero a clip
// of one frame counts as 0, without it one frame at 10 fps counts as 0.1. A missing clip or an fps
// of zero or less gives 0 and avoids the division.
float AnimationPlayer::ClipDuration(const Ref<sk2dSpriteAnimationClip>& clip, bool stillIsZero)
{
    if (!clip || !clip->frames || clip->fps <= 0.0f)
        return 0.0f;
    const int32_t frames = clip->frames->Length();
    if (stillIsZero && frames < 2)
        return 0.0f;
    return static_cast<float>(frames) / clip->fps;
}

// Compares shaders by name, not by reference. When the material's shader and the argument are both
// missing they count as equal; when one is missing they do not.
bool AnimationPlayer::ShaderIs(const Ref<VantaEngine::Shader>& shader)
{
    Ref<VantaEngine::Material> material = MaterialOf(m_animatorObject);
    Ref<VantaEngine::Shader> current = material ? material->get_shader() : nullptr;
    if (!current || !shader)
        return !current && !shader;
    Ref<String> a = current->get_name();
    Ref<String> b = shader->get_name();
    return a && b ? a->View() == b->View() : !a && !b;
}

// Does nothing without a material or a shader, so a failed lookup in Awake keeps the current look.
void AnimationPlayer::SetShader(const Ref<VantaEngine::Shader>& shader)
{
    if (Ref<VantaEngine::Material> material = MaterialOf(m_animatorObject); material && shader)
        material->set_shader(shader);
}

// Starts the named animation and returns its length in seconds. The order matters: sound comes
// first, then the clip lookup that may end the call, then the tint, the clip and the extras. A
// return of 0 means a missing clip or a still picture, and flows that count it down end at once.
float AnimationPlayer::play(UnitAnimName name, bool playSound)
{
    // Done before the clip lookup, so a unit without a death clip still loses its shadow and aura.
    if (name == UnitAnimName::DEATH)
    {
        Show(m_shadow, false);
        Show(m_auraEffect, false);
    }
    Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>();
    // Just the two attack names have a sound here; for any other name playSound makes no
    // difference.
    if (sounds && playSound)
    {
        if (name == UnitAnimName::ATTACK2)
            PlayBattleClip(sounds->get_attack2Clip(), 1.0f);
        else if (name == UnitAnimName::ATTACK)
            PlayBattleClip(sounds->get_attackClip(), 1.0f);
    }
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    Ref<sk2dSpriteAnimationClip> clip = Clip(name);
    // Without a clip the call stops here: tint, scale, trail and the running clip stay as they
    // were.
    if (!clip)
        return 0.0f;

    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    Ref<sk2dSprite> sprite = m_animatorObject ? m_animatorObject->GetComponent<sk2dSprite>() : nullptr;
    if (sprite)
    {
        // Poison wins over everything and turns the sprite green. HIT leaves the present colour
        // alone, so a tint set by the caller survives it; other names go back to white.
        if (data && data->get_isPoisoned())
            sprite->set_color(Color::get_green());
        else if (name != UnitAnimName::HIT)
            sprite->set_color(Color::get_white());
    }
    // The animator needs no null test, because Clip returns a clip only when the same lookup found
    // an animator.
    animator->StopAndResetFrame();
    float duration = ClipDuration(clip, true);
    if (name == UnitAnimName::IDLE)
    {
        const int32_t frames = clip->frames ? clip->frames->Length() : 0;
        // Idle starts at a random frame, so units that go idle together do not move in step.
        animator->PlayFromFrame(clip, VantaEngine::Random::Range(0, frames));
    }
    else
    {
        animator->Play(clip);
    }
    if (m_2dParts)
        m_2dParts->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    // Resets the size but keeps the facing: an x scale of -1.3 becomes -1, and 1.3 becomes 1. The
    // sign is read before the new scale is written.
    if (m_animatorObject)
        m_animatorObject->get_transform()->set_localScale(Vector3(animationDirection(), 1.0f, 1.0f));

    // Puts the unit back to its plain state first; the branches below then take away what the name
    // does not want. Switching the animator and alpha handler off also ends the hold of an earlier
    // vanish on the unit.
    Show(m_shadow, true);
    Show(m_auraEffect, true);
    if (m_vantaAnimator)
        m_vantaAnimator->set_enabled(false);
    if (m_alphaHandler)
        m_alphaHandler->set_enabled(false);

    // Hidden a second time because the lines above have just shown both again. A jump loses only
    // the shadow, while a vanish keeps shadow and aura.
    if (name == UnitAnimName::DEATH)
    {
        Show(m_shadow, false);
        Show(m_auraEffect, false);
    }
    else if (name == UnitAnimName::JUMP)
    {
        Show(m_shadow, false);
    }
    else if (name == UnitAnimName::VANISH)
    {
        Ref<VantaEngine::Object> controller =
            VantaEngine::Resources::Load(Text("Animation/vanish"), objrt::TypeOf<VantaEngine::RuntimeAnimatorController>());
        if (m_vantaAnimator)
        {
            // The unit gets its own instance of the loaded controller, and the animator is enabled
            // after the controller is in place.
            m_vantaAnimator->set_runtimeAnimatorController(
                VantaEngine::Object::Instantiate(controller).As<VantaEngine::RuntimeAnimatorController>());
            m_vantaAnimator->set_enabled(true);
        }
        if (m_alphaHandler)
            m_alphaHandler->set_enabled(true);
        Show(m_shadow, true);
        // Set whether or not an engine animator was found, so callers wait 0.75 seconds either
        // way.
        duration = kVanishDuration;
    }

    Ref<BattleUnitView> view = get_gameObject()->GetComponent<BattleUnitView>();
    if (Ref<VantaEngine::ParticleSystem> trail = view ? ParticlesUnder(view->m_trail) : nullptr)
    {
        const bool moving = name == UnitAnimName::JUMP || name == UnitAnimName::RUN;
        // The system is started for every animation and emission alone decides whether the trail
        // grows. A unit that stops running emits nothing new, without the system being stopped.
        trail->Play();
        trail->set_enableEmission(moving);
    }
    return duration;
}

// Plays the combo sound itself; play has no sound for SPECIAL, so the flag passed on changes
// nothing.
float AnimationPlayer::playComboAnimation()
{
    if (Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>())
        PlayBattleClip(sounds->get_comboClip(), 1.0f);
    return play(UnitAnimName::SPECIAL, true);
}

float AnimationPlayer::playHeroicAnimation()
{
    if (Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>())
        PlayBattleClip(sounds->get_heroicClip(), 1.0f);
    return play(UnitAnimName::SPECIAL, false);
}

// Gives the length without starting anything. For VANISH this is the jump clip's length, not the
// 0.75 seconds play returns.
float AnimationPlayer::getDuration(UnitAnimName name)
{
    return ClipDuration(Clip(name), true);
}

// Unlike getDuration, an attack drawn as a single frame still has a length here, one divided by
// its fps.
float AnimationPlayer::getAttackAnimationDuration()
{
    return ClipDuration(Clip(UnitAnimName::ATTACK), false);
}

// Stops whichever animator is moving the unit. A current clip of two or more frames is paused in
// the sprite animator; with a still or missing clip the engine animator's speed goes to 0. A unit
// without an engine animator uses the sprite animator whatever the clip.
void AnimationPlayer::pause()
{
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    Ref<sk2dSpriteAnimationClip> current = animator ? animator->get_CurrentClip() : nullptr;
    if (animator && (!m_vantaAnimator || (current && current->frames && current->frames->Length() >= 2)))
        animator->Pause();
    else if (m_vantaAnimator)
        m_vantaAnimator->set_speed(0.0f);
}

// Chooses by the same test as pause, so that the animator that was held is the one released. A
// change to one test has to be made in the other.
void AnimationPlayer::Resume()
{
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    Ref<sk2dSpriteAnimationClip> current = animator ? animator->get_CurrentClip() : nullptr;
    if (animator && (!m_vantaAnimator || (current && current->frames && current->frames->Length() >= 2)))
        animator->Resume();
    else if (m_vantaAnimator)
        m_vantaAnimator->set_speed(1.0f);
}

// A stunned unit stays still: this call returns before Resume. clearEffect does not ask and
// resumes in any case.
void AnimationPlayer::unPause()
{
    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    if (data && data->get_isStunned())
        return;
    Resume();
}

// Ends a stun or selection look by putting the normal shader back, and sets the animation going
// again.
void AnimationPlayer::clearEffect()
{
    if (!ShaderIs(m_normalShader))
        SetShader(m_normalShader);
    Resume();
}

void AnimationPlayer::setColor(Color color)
{
    if (Ref<sk2dSprite> sprite = m_animatorObject ? m_animatorObject->GetComponent<sk2dSprite>() : nullptr)
        sprite->set_color(color);
}

// Tints the first sprite found under each direct child of m_2dParts; further sprites in the same
// child are not reached.
void AnimationPlayer::updateUnitPoisionColor(bool isPoisoned)
{
    if (!m_2dParts)
        return;
    Ref<VantaEngine::Transform> parts = m_2dParts->get_transform();
    const int32_t count = parts->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<sk2dSprite> sprite = parts->GetChild(i)->get_gameObject()->GetComponentInChildren<sk2dSprite>();
        if (!sprite)
            continue;
        // The new colour would overwrite the alpha too, so it is saved and put back: a part at
        // alpha 0.4 stays at 0.4 in green or white.
        const float alpha = sprite->get_color().a;
        sprite->set_color(isPoisoned ? Color::get_green() : Color::get_white());
        VantaExtensions::GeneralExtensions::setAlpha(sprite, alpha);
    }
}

void AnimationPlayer::selected()
{
    // Swapped only from the normal shader, so a stunned unit keeps its grey look.
    if (ShaderIs(m_normalShader))
        SetShader(m_selectedShader);

    // setColorFlow has no end of its own, so a second call while it runs must not start another;
    // two loops would both write the same colour.
    if (m_selectedTask && m_selectedTask->get_Running())
        return;
    // Pulses between half grey and white, 0.7 seconds each way. The task is kept so that
    // unSelectedFlow can stop it.
    m_selectedTask = VantaExtensions::CoroutineExtensions::StartTask(
        this, setColorFlow(Color(0.5f, 0.5f, 0.5f, 1.0f), Color::get_white(), 0.7f));
}

// Starts the flow on this object and hands back the task, so the caller may wait for the unit to
// look normal again.
Ref<Task> AnimationPlayer::unSelected()
{
    return VantaExtensions::CoroutineExtensions::StartTask(this, unSelectedFlow());
}

Coro AnimationPlayer::unSelectedFlow()
{
    if (m_selectedTask && m_selectedTask->get_Running())
    {
        // The pulse is stopped and a frame passes before the shader goes back, so the selected
        // shader is not removed while the pulse is still at work.
        m_selectedTask->Kill();
        co_yield nullptr;
    }
    // Only the selected shader is replaced; a stun that set its own in the meantime stays.
    if (ShaderIs(m_selectedShader))
        SetShader(m_normalShader);
}

Coro AnimationPlayer::setColorFlow(Color startColor, Color endColor, float duration)
{
    Ref<String> colorName = Text("_Color");
    const float step = (endColor.r - startColor.r) / duration;
    for (;;)
    {
        Ref<VantaEngine::Material> material = MaterialOf(m_animatorObject);
        // Each round starts from the exact start colour, so small errors from the frame steps do
        // not build up.
        if (material)
            material->SetColor(colorName, startColor);
        for (float time = 0.0f; time < duration; time += VantaEngine::Time::get_deltaTime())
        {
            // The material is fetched again every frame, so a frame in which the object has none
            // is skipped and the timing goes on.
            if ((material = MaterialOf(m_animatorObject)))
            {
                Color c = material->GetColor(colorName);
                const float d = step * VantaEngine::Time::get_deltaTime();
                material->SetColor(colorName, Color(c.r + d, c.g + d, c.b + d, 1.0f));
            }
            co_yield nullptr;
        }
        // Lands on the exact end colour, as the last frame's step can fall short of it or go past
        // it.
        if ((material = MaterialOf(m_animatorObject)))
            material->SetColor(colorName, endColor);
        // The way back uses the same step with its sign turned.
        for (float time = 0.0f; time < duration; time += VantaEngine::Time::get_deltaTime())
        {
            if ((material = MaterialOf(m_animatorObject)))
            {
                Color c = material->GetColor(colorName);
                const float d = step * VantaEngine::Time::get_deltaTime();
                material->SetColor(colorName, Color(c.r - d, c.g - d, c.b - d, 1.0f));
            }
            co_yield nullptr;
        }
    }
}

// Gives the hit look through the selected shader, unless another shader is in place. Nothing here
// puts the normal one back; clearEffect or unSelectedFlow does.
void AnimationPlayer::onNormalHit()
{
    if (ShaderIs(m_normalShader))
        SetShader(m_selectedShader);
    setColor(Color::get_white());
}

// Greys the unit and holds its animation. clearEffect undoes both, while unPause keeps the hold
// for as long as the unit data says it is stunned.
void AnimationPlayer::stunned()
{
    if (!ShaderIs(m_stunShader))
        SetShader(m_stunShader);
    pause();
}

// Makes a unit that starts out beaten invisible at once, without a fade: its alpha goes to 0, its
// colour is kept and its health bar is hidden.
void AnimationPlayer::initWithKO()
{
    if (Ref<sk2dBaseSprite> sprite = BaseSprite())
    {
        Color c = sprite->get_color();
        sprite->set_color(Color(c.r, c.g, c.b, 0.0f));
    }
    if (Ref<BattleUnitView> view = get_gameObject()->GetComponent<BattleUnitView>())
        Show(view->m_hpBar, false);
}

// Takes the sprite's alpha down to 0, so the unit disappears; fadeOutFlow is the one that brings
// it back. With isDeath it also starts the death clip and a sound. Without a sprite it ends at
// once, and no clip or sound is played.
Coro AnimationPlayer::fadeInFlow(float duration, bool isDeath, bool isBoss)
{
    Ref<sk2dBaseSprite> sprite = BaseSprite();
    if (!sprite)
        co_return;
    if (isDeath)
    {
        // Runs before the death clip, so a stunned unit loses its grey shader and its animator is
        // no longer held when the clip starts.
        clearEffect();
        play(UnitAnimName::DEATH, true);
        // A boss has a death sound of its own; another unit plays its hit sound at volume 0.4.
        if (isBoss)
        {
            UlviBase::Service::Get<MorvaSoundService>()->playUISound(Text("DEATH_BOSS01"), SoundOpt::None, false,
                                                                     1.0f, 1.0f, kUIPriority);
            Show(m_auraEffect, false);
        }
        else if (Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>())
        {
            PlayBattleClip(sounds->get_hitClip(), 0.4f);
        }
    }
    // Read after play, which may have changed the sprite's colour. From alpha 1 over 0.3 seconds
    // the step is about 3.33 a second, or 0.067 in a frame of 0.02. A duration of 0 skips the
    // loop, so the step is not used.
    const float step = sprite->get_color().a / duration;
    for (float time = 0.0f; time < duration;)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        time += dt;
        Color c = sprite->get_color();
        sprite->set_color(Color(c.r, c.g, c.b, c.a - step * dt));
        co_yield nullptr;
    }
    // The frame steps do not add up to the exact duration, so the end value is written outright;
    // with a duration of 0 this line does the whole change.
    Color c = sprite->get_color();
    sprite->set_color(Color(c.r, c.g, c.b, 0.0f));
    co_yield nullptr;
}

Coro AnimationPlayer::fadeOutFlow(float duration)
{
    Ref<sk2dBaseSprite> sprite = BaseSprite();
    if (!sprite)
        co_return;
    const float step = (1.0f - sprite->get_color().a) / duration;
    for (float time = 0.0f; time < duration;)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        time += dt;
        Color c = sprite->get_color();
        sprite->set_color(Color(c.r, c.g, c.b, c.a + step * dt));
        co_yield nullptr;
    }
    Color c = sprite->get_color();
    sprite->set_color(Color(c.r, c.g, c.b, 1.0f));
    co_yield nullptr;
}

// Starts the animation and ends a frame later; it does not wait for the clip to finish.
Coro AnimationPlayer::playAnimationFlow(UnitAnimName name)
{
    play(name, true);
    co_yield nullptr;
}

// Plays the attack and lasts as long as its clip: 0.5 seconds is about 25 frames of 0.02. A
// missing or single-frame clip gives 0, so the sound plays and the flow ends without a wait.
Coro AnimationPlayer::playAttackAnimationFlow(bool isNormalAttack)
{
    Ref<AnimationPlayer> player = get_gameObject()->GetComponent<AnimationPlayer>();
    // play is told to be silent because the sound depends on isNormalAttack, which it does not
    // know; letting it play too would double the sound.
    float remaining = player->play(UnitAnimName::ATTACK, false);
    if (Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>())
        PlayBattleClip(isNormalAttack ? sounds->get_attackClip() : sounds->get_heroicAttackClip(), 1.0f);
    while (remaining > 0.0f)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

Coro AnimationPlayer::playAttackAnimation2Flow(bool isNormalAttack)
{
    float remaining = play(UnitAnimName::ATTACK2, false);
    // A length of 0 covers a missing clip and one of a single frame. Both are logged and end the
    // flow before any sound.
    if (remaining <= 0.0f)
    {
        D::Error(Text("[WARNING]AnimationPlayer->playAttackAnimation2Flow: can't find the attack2 clip."), false);
        co_return;
    }
    if (Ref<UnitSoundCollection> sounds = get_gameObject()->GetComponent<UnitSoundCollection>())
        PlayBattleClip(isNormalAttack ? sounds->get_attack2Clip() : sounds->get_heroicAttackClip(), 1.0f);
    while (remaining > 0.0f)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Waits out the hit clip without a sound; the tint stays as the caller left it, since play does
// not reset it for HIT.
Coro AnimationPlayer::playHitAnimatinoFlow()
{
    float remaining = play(UnitAnimName::HIT, false);
    while (remaining > 0.0f)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

Coro AnimationPlayer::heroicUnitAnimationFlow()
{
    float remaining = playHeroicAnimation();
    while (remaining > 0.0f)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Starts the endless loop as a task of its own and ends after a frame, so a sequence that waits
// for this flow can go on while the loop keeps playing.
Coro AnimationPlayer::startLoopSpecialAnimationFlow()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, loopSpecialAnimationFlow());
    co_yield nullptr;
}

Coro AnimationPlayer::loopSpecialAnimationFlow()
{
    for (;;)
    {
        const float duration = play(UnitAnimName::SPECIAL, true);
        // Waits out the clip before it is started again. The loop has no exit, so whoever runs it
        // has to stop it from outside.
        co_yield objrt::New<VantaEngine::WaitForSeconds>(duration);
    }
}

// Runs a fade of 0.3 seconds, with the death clip and sound inside it, beside the death particles.
Ref<ParallelTasks> AnimationPlayer::generateDeathTask(bool isBoss)
{
    Ref<ParallelTasks> tasks = objrt::New<ParallelTasks>(Task::Host(this));
    tasks->addTask(objrt::New<UnitAnimationTask>(Task::Host(this), Ref<AnimationPlayer>(this),
                                                 Task::Enumerator(fadeInFlow(0.3f, true, isBoss))));
    tasks->addTask(objrt::New<ParticleTask>(Task::Host(this), ParticlesUnder(m_deathEffect), Task::Enumerator(nullptr)));
    return tasks;
}

Ref<Task> AnimationPlayer::generateEpicDeathTask()
{
    // An EpicDeathBuilder on the unit takes over the whole death; without one the unit gets the
    // ordinary boss death.
    if (Ref<EpicDeathBuilder> builder = get_gameObject()->GetComponent<EpicDeathBuilder>())
        return builder->buildTask(get_gameObject());
    return generateDeathTask(true);
}

// Runs the fade to invisible, the particles and the teleport sound together. No clip is started,
// as isDeath is false.
Ref<ParallelTasks> AnimationPlayer::generateVanishTask()
{
    Ref<VantaEngine::ParticleSystem> particles = ParticlesUnder(m_vanishEffect);
    // The fade lasts as long as the particle effect. Without an effect it is 0, and the unit turns
    // invisible in one step.
    const float duration = particles ? particles->get_duration() : 0.0f;
    Ref<ParallelTasks> tasks = objrt::New<ParallelTasks>(Task::Host(this));
    tasks->addTask(objrt::New<UnitAnimationTask>(Task::Host(this), Ref<AnimationPlayer>(this),
                                                 Task::Enumerator(fadeInFlow(duration, false, false))));
    tasks->addTask(objrt::New<ParticleTask>(Task::Host(this), particles, Task::Enumerator(nullptr)));
    tasks->addTask(Task::Enumerator(UlviBase::Service::Get<MorvaSoundService>()->playBattleSoundFlow(
        Text("Teleport"), SoundOpt::None, true, 1.0f, 1.0f, kUIPriority)));
    return tasks;
}

// The counterpart of generateVanishTask: the same particles and sound, but the fade goes up to
// full alpha.
Ref<ParallelTasks> AnimationPlayer::generateReappearTask()
{
    Ref<VantaEngine::ParticleSystem> particles = ParticlesUnder(m_vanishEffect);
    const float duration = particles ? particles->get_duration() : 0.0f;
    Ref<ParallelTasks> tasks = objrt::New<ParallelTasks>(Task::Host(this));
    tasks->addTask(objrt::New<ParticleTask>(Task::Host(this), particles, Task::Enumerator(nullptr)));
    tasks->addTask(objrt::New<UnitAnimationTask>(Task::Host(this), Ref<AnimationPlayer>(this),
                                                 Task::Enumerator(fadeOutFlow(duration))));
    tasks->addTask(Task::Enumerator(UlviBase::Service::Get<MorvaSoundService>()->playBattleSoundFlow(
        Text("Teleport"), SoundOpt::None, true, 1.0f, 1.0f, kUIPriority)));
    return tasks;
}

// Compares the current clip with the run clip by identity. The current clip is tested for null
// first, otherwise a unit with neither clip would count as running.
bool AnimationPlayer::isRunning()
{
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    return animator && animator->get_CurrentClip() && animator->get_CurrentClip().Raw() == Clip(UnitAnimName::RUN).Raw();
}

// Also true during a vanish, which plays the jump clip.
bool AnimationPlayer::isJumping()
{
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    return animator && animator->get_CurrentClip() &&
           animator->get_CurrentClip().Raw() == Clip(UnitAnimName::JUMP).Raw();
}

bool AnimationPlayer::isHitted()
{
    Ref<sk2dSpriteAnimator> animator = SpriteAnimator();
    return animator && animator->get_CurrentClip() && animator->get_CurrentClip().Raw() == Clip(UnitAnimName::HIT).Raw();
}

// Gives the facing as 1 or -1 from the sign of the x scale. A scale of 0 or a missing sprite
// object counts as 1, so play does not flatten the unit.
float AnimationPlayer::animationDirection()
{
    if (!m_animatorObject)
        return 1.0f;
    return m_animatorObject->get_transform()->get_localScale().x < 0.0f ? -1.0f : 1.0f;
}

// The size of the sprite's bounds, or zero when there is no sprite, which a caller that divides by
// it has to allow for.
Vector3 AnimationPlayer::getSize()
{
    Ref<sk2dSprite> sprite = m_animatorObject ? m_animatorObject->GetComponent<sk2dSprite>() : nullptr;
    return sprite ? sprite->GetBounds().get_size() : Vector3::get_zero();
}
}

using namespace objrt::attrs;

// play, clearEffect, updateUnitPoisionColor and stunned are registered as virtual, so a derived
// player may replace them; other methods here that call them, such as the flows, then run the
// replacement.
OBJRT_REGISTER(game::AnimationPlayer, "", "AnimationPlayer")
{
    using T = game::AnimationPlayer;
    c.Field("m_2dParts", &T::m_2dParts, Public);
    c.Field("m_animatorObject", &T::m_animatorObject, Public);
    c.Field("playAutomatically", &T::playAutomatically, Public);
    c.Field("m_size", &T::m_size, Public);
    c.Field("m_projectileTransfrom", &T::m_projectileTransfrom, Public);
    c.Field("m_hpBarTransform", &T::m_hpBarTransform, Public);
    c.Field("m_bossScale", &T::m_bossScale, Public);
    c.Field("m_shadow", &T::m_shadow, Public);
    c.Field("m_vantaAnimator", &T::m_vantaAnimator, Private);
    c.Field("m_alphaHandler", &T::m_alphaHandler, Private);
    c.Field("m_deathEffect", &T::m_deathEffect, Public);
    c.Field("m_vanishEffect", &T::m_vanishEffect, Public);
    c.Field("m_normalShader", &T::m_normalShader, Private);
    c.Field("m_selectedShader", &T::m_selectedShader, Private);
    c.Field("m_stunShader", &T::m_stunShader, Private);
    c.Field("m_selectedTask", &T::m_selectedTask, Private);
    c.Field("m_auraEffect", &T::m_auraEffect, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("play", &T::play, Public | Virtual);
    c.Method("playRunningAnimation", &T::playRunningAnimation, Public);
    c.Method("playJumpAnimation", &T::playJumpAnimation, Public);
    c.Method("playComboAnimation", &T::playComboAnimation, Public);
    c.Method("playHeroicAnimation", &T::playHeroicAnimation, Public);
    c.Method("getDuration", &T::getDuration, Public);
    c.Method("getAttackAnimationDuration", &T::getAttackAnimationDuration, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("clearEffect", &T::clearEffect, Public | Virtual);
    c.Method("setColor", &T::setColor, Public);
    c.Method("updateUnitPoisionColor", &T::updateUnitPoisionColor, Public | Virtual);
    c.Method("selected", &T::selected, Public);
    c.Method("unSelected", &T::unSelected, Public);
    c.Method("unSelectedFlow", &T::unSelectedFlow, Public);
    c.Method("setColorFlow", &T::setColorFlow, Public);
    c.Method("onNormalHit", &T::onNormalHit, Public);
    c.Method("stunned", &T::stunned, Public | Virtual);
    c.Method("initWithKO", &T::initWithKO, Public);
    c.Method("fadeInFlow", &T::fadeInFlow, Public);
    c.Method("fadeOutFlow", &T::fadeOutFlow, Public);
    c.Method("playAnimationFlow", &T::playAnimationFlow, Public);
    c.Method("playAttackAnimationFlow", &T::playAttackAnimationFlow, Public);
    c.Method("playAttackAnimation2Flow", &T::playAttackAnimation2Flow, Public);
    c.Method("playHitAnimatinoFlow", &T::playHitAnimatinoFlow, Public);
    c.Method("heroicUnitAnimationFlow", &T::heroicUnitAnimationFlow, Public);
    c.Method("startLoopSpecialAnimationFlow", &T::startLoopSpecialAnimationFlow, Public);
    c.Method("loopSpecialAnimationFlow", &T::loopSpecialAnimationFlow, Public);
    c.Method("generateDeathTask", &T::generateDeathTask, Public);
    c.Method("generateEpicDeathTask", &T::generateEpicDeathTask, Public);
    c.Method("generateVanishTask", &T::generateVanishTask, Public);
    c.Method("generateReappearTask", &T::generateReappearTask, Public);
    c.Method("isRunning", &T::isRunning, Public);
    c.Method("isJumping", &T::isJumping, Public);
    c.Method("isHitted", &T::isHitted, Public);
    c.Method("animationDirection", &T::animationDirection, Public);
    c.Method("getSize", &T::getSize, Public);
    c.Property("projectileTransform", &T::get_projectileTransform, &T::set_projectileTransform, Public);
    c.Property("hpBarTransform", &T::get_hpBarTransform, &T::set_hpBarTransform, Public);
    c.Property("bossScale", &T::get_bossScale, &T::set_bossScale, Public);
    c.Property("shadow", &T::get_shadow, &T::set_shadow, Public);
    c.Property("deathEffect", &T::get_deathEffect, &T::set_deathEffect, Public);
    c.Property("vanishEffect", &T::get_vanishEffect, &T::set_vanishEffect, Public);
    c.Property("auraEffect", &T::get_auraEffect, &T::set_auraEffect, Public);
}
