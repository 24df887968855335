#pragma once
// Press feedback: the object shrinks to a down scale while its item is pressed
// and grows back when the press ends, advancing by the kit's own frame time so
// that it also runs while the game is paused.
#include "game/sprites/ui/sk2dUIItem.h"
#include "objrt/coro.h"

namespace game
{
class sk2dUITweenItem : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUITweenItem, sk2dUIBaseItemControl)

public:
    using Vector3 = VantaEngine::Vector3;

    Vector3 onUpScale;
    Vector3 onDownScale;
    float tweenDuration;
    objrt::Bool canButtonBeHeldDown;
    objrt::Bool useOnReleaseInsteadOfOnUp;
    objrt::Bool internalTweenInProgress;
    Vector3 tweenTargetScale;
    Vector3 tweenStartingScale;
    float tweenTimeElapsed;

    void ctor();
    bool get_UseOnReleaseInsteadOfOnUp() { return useOnReleaseInsteadOfOnUp; }
    void InternalSetUseOnReleaseInsteadOfOnUp(bool v) { useOnReleaseInsteadOfOnUp = v; }
    void Awake();
    void OnEnable();
    void OnDisable() { Subscribe(false); }
    void ButtonDown();
    void ButtonUp();
    objrt::Coro ScaleTween();

private:
    void Subscribe(bool add);
    void StartTween();
};
} // namespace game
