#pragma once
// Timing over a sprite frame animation: a start delay, replays at random intervals in a
// loop (optionally hidden between replays), a play-once coroutine, and the frame prefix
// and rate switched at run time. The replays run as tasks on this component.
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class UISpriteAnimation;

class MorvaSpriteAnimationHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaSpriteAnimationHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISpriteAnimation> m_spriteAnimationFx;
    objrt::Bool m_playAnimationAtStart;
    float m_timeIntervalFrom;
    float m_timeIntervalTo;
    float m_delay;
    objrt::Bool m_loopOnInterval;

    void ctor();
    void Awake();

    float get_Delay() { return m_delay; }
    void set_Delay(float value) { m_delay = value; }
    int32_t get_FramesPerSecond();
    void set_FramesPerSecond(int32_t value);

    // The replay loop as a task; hideFXObjectOnInterval hides the sprite between replays.
    void PlayAnimation(bool hideFXObjectOnInterval);
    // The replay loop as a task, each replay starting on defaultSpriteName.
    void PlayAnimation(objrt::Ref<System::String> defaultSpriteName);
    // One play after the delay; the caller runs or waits on it.
    objrt::Coro PlayAnimationOnce();
    void SetAnimationPrefix(objrt::Ref<System::String> prefix);
    void Reset();
    // The loop ends before its next play; the current play finishes.
    void StopAnimationInterval() { m_loopOnInterval = false; }

    objrt::Coro PlayAnimationAtInterval(bool hideFXObjectOnInterval);
    objrt::Coro PlayAnimationAtInterval(objrt::Ref<System::String> defaultSpriteName);

private:
    bool HasAnimation();
    // Playing, with at least two frames: a shorter frame list never advances and so
    // would never report its end.
    bool IsPlaying();
    void Start(bool show);
};
}
