#pragma once
// Plays a clip of an object's legacy Animation forward or backward in real time (so it
// runs while the time scale is 0): the engine component is disabled and sampled by
// hand each frame; the end of a play is reported once, through the delegate and the
// receiver's message, and may deactivate the object.
#include "api/Animation.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "game/widgets/UITweener.h"
#include "objrt/delegate.h"

namespace game
{
class ActiveAnimation;

class ActiveAnimationOnFinished : public objrt::DelegateOf<void(objrt::Ref<ActiveAnimation>)>
{
    OBJRT_CLASS(ActiveAnimationOnFinished, objrt::DelegateOf<void(objrt::Ref<ActiveAnimation>)>)
};

class ActiveAnimation : public IgnoreTimeScale
{
    OBJRT_CLASS(ActiveAnimation, IgnoreTimeScale)

public:
    using OnFinished = ActiveAnimationOnFinished;
    using Direction = AnimationOrTween::Direction;
    using EnableCondition = AnimationOrTween::EnableCondition;
    using DisableCondition = AnimationOrTween::DisableCondition;

    objrt::Ref<OnFinished> onFinished;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> callWhenFinished;
    objrt::Ref<VantaEngine::Animation> mAnim;
    Direction mLastDirection;
    Direction mDisableDirection;
    bool mNotify;

    void ctor() { IgnoreTimeScale::ctor(); }
    // Null when the animation's object is inactive and enableBeforePlay is DoNothing.
    static objrt::Ref<ActiveAnimation> Play(objrt::Ref<VantaEngine::Animation> anim, objrt::Ref<System::String> clipName,
                                            Direction playDirection, EnableCondition enableBeforePlay,
                                            DisableCondition disableCondition);
    static objrt::Ref<ActiveAnimation> Play(objrt::Ref<VantaEngine::Animation> anim, objrt::Ref<System::String> clipName,
                                            Direction playDirection)
    {
        return Play(anim, clipName, playDirection, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
    }
    static objrt::Ref<ActiveAnimation> Play(objrt::Ref<VantaEngine::Animation> anim, Direction playDirection)
    {
        return Play(anim, nullptr, playDirection, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
    }
    // Every state back to its start in the last direction.
    void Reset();
    bool get_isPlaying();
    void Update();
    // Plays the clip in the direction on this component's animation (registered private:
    // the static forms are the callers).
    void Play(objrt::Ref<System::String> clipName, Direction playDirection);
};
}
