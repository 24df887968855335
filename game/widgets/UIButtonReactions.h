#pragma once
// Small reactions that make any object with a collider behave as a button, each on its
// own: UIButtonOffset, UIButtonScale and UIButtonRotation move, scale or turn a target
// on hover and press and snap it back when disabled; UIButtonTween plays the target's
// tweens and UIButtonPlayAnimation an animation on a chosen trigger; UIButtonSound asks
// the sound service for an interface sound; UIButtonKeys moves the selection between
// buttons with the arrow and tab keys; UIButtonKeyBinding makes a key act as a tap;
// UIButtonActivate shows or hides an object on a click.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "game/widgets/ActiveAnimation.h"
#include "game/widgets/UITweener.h"

namespace game
{
// The three transform reactions: each captures its target's rest value once and tweens
// it by the hover or pressed value on those messages.
class UIButtonOffset : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonOffset, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Transform> tweenTarget;
    Vector3 hover;
    Vector3 pressed;
    float duration;
    Vector3 mPos;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);

private:
    void TweenTo(Vector3 offset);
};

class UIButtonScale : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonScale, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Transform> tweenTarget;
    Vector3 hover;
    Vector3 pressed;
    float duration;
    Vector3 mScale;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);

private:
    void TweenTo(Vector3 factors);
};

class UIButtonRotation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonRotation, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Transform> tweenTarget;
    Vector3 hover;
    Vector3 pressed;
    float duration;
    VantaEngine::Quaternion mRot;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);

private:
    void TweenTo(VantaEngine::Quaternion rotation);
};

class UIButtonTween : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonTween, VantaEngine::RiziBehaviour)

public:
    using Trigger = AnimationOrTween::Trigger;
    using Direction = AnimationOrTween::Direction;
    using EnableCondition = AnimationOrTween::EnableCondition;
    using DisableCondition = AnimationOrTween::DisableCondition;

    objrt::Ref<VantaEngine::GameObject> tweenTarget;
    int32_t tweenGroup;
    Trigger trigger;
    Direction playDirection;
    bool resetOnPlay;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    bool includeChildren;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> callWhenFinished;
    objrt::Ref<UITweener::OnFinished> onFinished;
    objrt::Ref<objrt::Array<objrt::Ref<UITweener>>> mTweens;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    void Start();
    void OnEnable();
    void Update();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnActivate(bool isActive);
    void Play(bool forward);
};

// Plays a legacy animation on a trigger through ActiveAnimation (in real time, the
// target's or the first Animation on the object or below it).
class UIButtonPlayAnimation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonPlayAnimation, VantaEngine::RiziBehaviour)

public:
    using Trigger = AnimationOrTween::Trigger;
    using Direction = AnimationOrTween::Direction;
    using EnableCondition = AnimationOrTween::EnableCondition;
    using DisableCondition = AnimationOrTween::DisableCondition;

    objrt::Ref<VantaEngine::Animation> target;
    objrt::Ref<System::String> clipName;
    Trigger trigger;
    Direction playDirection;
    bool resetOnPlay;
    bool clearSelection;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> callWhenFinished;
    objrt::Ref<ActiveAnimation::OnFinished> onFinished;
    bool mStarted;
    bool mHighlighted;

    void ctor();
    void Start() { mStarted = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnActivate(bool isActive);
    void Play(bool forward);
};

class UIButtonSound : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonSound, VantaEngine::RiziBehaviour)

public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
    };

    objrt::Ref<System::String> m_soundName;
    Trigger trigger;
    float volume;
    float pitch;

    void ctor();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();

private:
    // m_soundName, or the stock name when it is empty.
    objrt::Ref<System::String> NameOr(const objrt::Ref<System::String>& stock);
    static void Play(objrt::Ref<System::String> name);
};

class UIButtonKeys : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonKeys, VantaEngine::RiziBehaviour)

public:
    bool startsSelected;
    objrt::Ref<UIButtonKeys> selectOnClick;
    objrt::Ref<UIButtonKeys> selectOnUp;
    objrt::Ref<UIButtonKeys> selectOnDown;
    objrt::Ref<UIButtonKeys> selectOnLeft;
    objrt::Ref<UIButtonKeys> selectOnRight;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnKey(VantaEngine::KeyCode key);
    void OnClick();
};

class UIButtonKeyBinding : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonKeyBinding, VantaEngine::RiziBehaviour)

public:
    VantaEngine::KeyCode keyCode;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};

class UIButtonActivate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIButtonActivate, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> target;
    bool state;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        state = true;
    }
    void OnClick();
};
}
