/*
 * Changes the states of an animation component, starts its clips and waits for it to stop. The
 * operations check that the component is alive, adjust the states directly or through EachState,
 * and then play the named or the default clip where they play at all. State changes come before
 * the play call and stay in force afterwards, until another call such as Reset alters them. The
 * two waiting coroutines look at the component once per step, and the PlayAnimationToEnd pair runs
 * them as tasks.
 */
#include "game/ui/AnimationExtensions.h"

#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/base/Alive.h"

using game::Alive;

namespace VantaExtensions
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::Animation;
using VantaEngine::AnimationState;

namespace
{
// A null name does not count as empty, so it takes the path of a named clip.
bool IsEmpty(const Ref<String>& name)
{
    return name && name->Length() == 0;
}

// The named clip, or the component's default clip for an empty name.
void PlayNamed(const Ref<Animation>& animation, const Ref<String>& name)
{
    if (IsEmpty(name))
        animation->Play();
    else
        animation->Play(name);
}

// Every state of the component in its own order.
template <class F> void EachState(const Ref<Animation>& animation, F&& f)
{
    // The count is read once, so f must not add or remove states. Missing states are skipped.
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
        if (Ref<AnimationState> state = animation->GetStateAtIndex(i))
            f(state);
}

// Waits while the component is alive and plays anything.
bool StillPlaying(const Ref<Animation>& animation)
{
    // The order matters: the component may have been destroyed since the last step, and it must
    // not be asked whether it plays then.
    return Alive(animation) && animation->get_isPlaying();
}
}

void AnimationExtensions::Reverse(Ref<Animation> animation, Ref<String> name)
{
    if (!Alive(animation))
        return;
    // At speed -1 a state runs towards 0, so it has to be put at its end first; from time 0 there
    // would be nothing to play.
    EachState(animation, [](const Ref<AnimationState>& state) {
        state->set_time(state->get_length());
        state->set_speed(-1.0f);
    });
    PlayNamed(animation, name);
}

void AnimationExtensions::PlayWithSpeedup(Ref<Animation> animation, float speedMul, Ref<String> name)
{
    if (!Alive(animation))
        return;
    // This also reaches a clip that is already playing: it goes on from where it is at the new
    // speed, and is not restarted.
    EachState(animation, [speedMul](const Ref<AnimationState>& state) { state->set_speed(speedMul); });
    if (!animation->get_isPlaying())
        PlayNamed(animation, name);
}

void AnimationExtensions::Reset(Ref<Animation> animation)
{
    if (!Alive(animation))
        return;
    // Playback is neither started nor stopped here.
    EachState(animation, [](const Ref<AnimationState>& state) {
        state->set_time(0.0f);
        state->set_speed(1.0f);
    });
}

void AnimationExtensions::JumpToEnd(Ref<Animation> animation)
{
    if (!Alive(animation))
        return;
    EachState(animation, [](const Ref<AnimationState>& state) { state->set_time(state->get_length()); });
}

void AnimationExtensions::TryPlayClip(Ref<Animation> animation, Ref<String> clipName)
{
    if (!Alive(animation))
        return;
    // The default clip is played without a lookup; only a named clip is checked first.
    if (IsEmpty(clipName))
        animation->Play();
    else if (animation->GetState(clipName))
        animation->Play(clipName);
}

void AnimationExtensions::Loop(Ref<Animation> animation, Ref<String> clipName)
{
    if (!Alive(animation))
        return;
    // For a named clip the loop mode is set on the component's state, for the default clip on the
    // clip itself.
    if (!IsEmpty(clipName))
    {
        if (Ref<AnimationState> state = animation->GetState(clipName))
        {
            state->set_wrapMode(VantaEngine::WrapMode::Loop);
            animation->Play(clipName);
        }
        // A name that is not found ends here and does not fall back to the default clip.
        return;
    }
    Ref<VantaEngine::AnimationClip> clip = animation->get_clip();
    // Two checks: the reference may be null, or it may be set while the engine's object behind it
    // is gone.
    if (!clip || !VantaEngine::Object::op_Implicit(Ref<VantaEngine::Object>(clip)))
        return;
    clip->set_wrapMode(VantaEngine::WrapMode::Loop);
    animation->Play();
}

Coro AnimationExtensions::PlayTillEnd(Ref<Animation> animation, Ref<String> clipName, bool starNow)
{
    // Only the object's own active flag is read, so an inactive parent does not stop this.
    if (!Alive(animation) || !animation->get_gameObject()->get_activeSelf())
        co_return;
    // Without starNow nothing is started, and the name is not used: the coroutine just waits for
    // whatever plays already.
    if (starNow)
    {
        if (!IsEmpty(clipName))
        {
            Ref<AnimationState> animState = animation->GetState(clipName);
            // An unknown clip ends the coroutine at once, so the caller does not wait for some
            // other clip.
            if (!animState)
                co_return;
            animation->Play(clipName);
        }
        else
            animation->Play();
    }
    // The wait is for the whole component, not for the clip named above. A looping clip therefore
    // keeps it waiting until playback is stopped or the component dies.
    while (StillPlaying(animation))
        co_yield nullptr;
}

Coro AnimationExtensions::PlaySpeedupTillEnd(Ref<Animation> animation, Ref<String> clipName, bool starNow,
                                             float speedUp)
{
    if (!Alive(animation) || !animation->get_gameObject()->get_activeSelf())
        co_return;
    if (starNow)
    {
        if (!IsEmpty(clipName))
        {
            Ref<AnimationState> animState = animation->GetState(clipName);
            if (!animState)
                co_return;
            // A named clip changes the speed of its own state only; without a name every state
            // gets it. When starNow is false, speedUp has no effect.
            animState->set_speed(speedUp);
            animation->Play(clipName);
        }
        else
        {
            EachState(animation, [speedUp](const Ref<AnimationState>& state) { state->set_speed(speedUp); });
            animation->Play();
        }
    }
    while (StillPlaying(animation))
        co_yield nullptr;
}

Ref<VantaEngine::Coroutine> AnimationExtensions::PlayAnimationToEnd(Ref<Animation> animation, Ref<String> clipName,
                                                                    bool startNow,
                                                                    Ref<VantaEngine::RiziBehaviour> riziClass)
{
    // Two coroutines are involved: the task runs PlayTillEnd, and the caller gets the one that
    // ends when the task is done.
    return UlviBase::Task::Create(riziClass, PlayTillEnd(animation, clipName, startNow), true)->get_UntilDone();
}

Ref<VantaEngine::Coroutine> AnimationExtensions::PlaySpeedUpAnimationToEnd(Ref<Animation> animation,
                                                                           Ref<String> clipName, bool startNow,
                                                                           float speedUp,
                                                                           Ref<VantaEngine::RiziBehaviour> riziClass)
{
    return UlviBase::Task::Create(riziClass, PlaySpeedupTillEnd(animation, clipName, startNow, speedUp), true)
        ->get_UntilDone();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaExtensions::AnimationExtensions, "VantaExtensions", "AnimationExtensions")
{
    using T = VantaExtensions::AnimationExtensions;
    c.Sealed();
    c.Method("Reverse", &T::Reverse, Public);
    c.Method("PlayWithSpeedup", &T::PlayWithSpeedup, Public);
    c.Method("Reset", &T::Reset, Public);
    c.Method("JumpToEnd", &T::JumpToEnd, Public);
    c.Method("TryPlayClip", &T::TryPlayClip, Public);
    c.Method("Loop", &T::Loop, Public);
    c.Method("PlayAnimationToEnd", &T::PlayAnimationToEnd, Public);
    c.Method("PlaySpeedUpAnimationToEnd", &T::PlaySpeedUpAnimationToEnd, Public);
    // The two coroutines are public in C++ but registered as private, so managed code sees only
    // the task versions as public.
    c.Method("PlayTillEnd", &T::PlayTillEnd, Private);
    c.Method("PlaySpeedupTillEnd", &T::PlaySpeedupTillEnd, Private);
}
