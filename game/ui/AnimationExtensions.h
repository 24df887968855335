#pragma once
// Shortcuts over the legacy animation component: play a clip if it exists, loop
// it, play every clip backwards from its end, change every clip's speed, rewind
// or jump to the end, and wait until the component has stopped playing, as a
// coroutine or a task. A dead component makes every operation a no-op.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace VantaExtensions
{
class AnimationExtensions : public System::Object
{
    OBJRT_CLASS(AnimationExtensions, System::Object)

public:
    // Every state to its end at speed −1, then the named clip (the default one for "").
    static void Reverse(objrt::Ref<VantaEngine::Animation> animation, objrt::Ref<System::String> name);
    // Every state's speed; plays the clip only when nothing plays.
    static void PlayWithSpeedup(objrt::Ref<VantaEngine::Animation> animation, float speedMul,
                                objrt::Ref<System::String> name);
    // Every state to time 0 at speed 1.
    static void Reset(objrt::Ref<VantaEngine::Animation> animation);
    // Every state to its end; speeds stay.
    static void JumpToEnd(objrt::Ref<VantaEngine::Animation> animation);
    // Plays the clip only when the component has a state of that name.
    static void TryPlayClip(objrt::Ref<VantaEngine::Animation> animation, objrt::Ref<System::String> clipName);
    // Loops and plays the clip when it exists.
    static void Loop(objrt::Ref<VantaEngine::Animation> animation, objrt::Ref<System::String> clipName);
    // A task on the host (the task manager without one) that plays and waits; the
    // coroutine that waits for the task.
    static objrt::Ref<VantaEngine::Coroutine> PlayAnimationToEnd(objrt::Ref<VantaEngine::Animation> animation,
                                                                 objrt::Ref<System::String> clipName, bool startNow,
                                                                 objrt::Ref<VantaEngine::RiziBehaviour> riziClass);
    static objrt::Ref<VantaEngine::Coroutine> PlaySpeedUpAnimationToEnd(objrt::Ref<VantaEngine::Animation> animation,
                                                                        objrt::Ref<System::String> clipName,
                                                                        bool startNow, float speedUp,
                                                                        objrt::Ref<VantaEngine::RiziBehaviour> riziClass);

    // Plays the clip when asked to, then waits while anything of the component plays
    // (private to the class in the managed view).
    static objrt::Coro PlayTillEnd(objrt::Ref<VantaEngine::Animation> animation, objrt::Ref<System::String> clipName,
                                   bool starNow);
    static objrt::Coro PlaySpeedupTillEnd(objrt::Ref<VantaEngine::Animation> animation,
                                          objrt::Ref<System::String> clipName, bool starNow, float speedUp);
};
}
