/*
 * Small components that answer a button's hover, press, click, select and key messages with a
 * movement, a tween, an animation, a sound or a change of selection. The offset, scale and
 * rotation reactions share the helpers below: they capture the target's rest value once, tween
 * relative to it, and return to it on disable. UIButtonTween and UIButtonPlayAnimation compare
 * each message with one configured trigger and then call their own Play. UIButtonKeys moves the
 * camera's selected object from neighbour to neighbour, and UIButtonKeyBinding turns a key into
 * the same press and click messages that the other components handle.
 */
#include "game/widgets/UIButtonReactions.h"

#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Quaternion;
using VE::Vector3;

namespace
{

// Whether a trigger plays for a message: its plain trigger, or the one for the
// message's state.
bool Fires(AnimationOrTween::Trigger trigger, AnimationOrTween::Trigger any, AnimationOrTween::Trigger whenTrue,
           AnimationOrTween::Trigger whenFalse, bool state)
{
    // With trigger OnHoverFalse, a hover message plays only when state is false; with plain
    // OnHover it plays on both entering and leaving.
    return trigger == any || (state && trigger == whenTrue) || (!state && trigger == whenFalse);
}

// The transform reactions capture their target's rest value once, on first use.
template <class R, class Rest>
void CaptureRest(R& r, Rest& rest, Rest (VE::Transform::*get)())
{
    // The capture must happen before the first tween and only once: a later read could catch the
    // target in the middle of a tween and take that value for rest. Start, OnHover and OnPress all
    // come through here, so whichever runs first does the work.
    if (r.mStarted)
        return;
    r.mStarted = true;
    if (!Alive(r.tweenTarget))
        r.tweenTarget = r.get_transform();
    rest = (r.tweenTarget.Get()->*get)();
}

// A reaction that was highlighted when it was disabled looks again on enable.
template <class R>
void HoverAgainOnEnable(R& r)
{
    // OnHover gets the present highlight, so if it was lost in the meantime the reaction goes back
    // to rest and clears mHighlighted.
    if (r.mStarted && r.mHighlighted)
        r.OnHover(UICamera::IsHighlighted(r.get_gameObject()));
}

// On disable a transform reaction stops its tween with the target back at rest.
template <class Tween, class Value>
void StopAtRest(const Ref<VE::Transform>& target, void (Tween::*set)(Value), Value rest)
{
    if (!Alive(target))
        return;
    // There may be no tween of this type on the target, and then there is nothing to undo.
    // Otherwise the value is set first and the tween stopped after, so it cannot move the target
    // away from rest again.
    Ref<Tween> tween = target->GetComponent<Tween>();
    if (Alive(tween))
    {
        (tween.Get()->*set)(rest);
        tween->set_enabled(false);
    }
}

// The trigger-driven reactions play when a message matches their trigger.
template <class R>
void PlayOnTrigger(R& r, AnimationOrTween::Trigger any, AnimationOrTween::Trigger whenTrue,
                   AnimationOrTween::Trigger whenFalse, bool state, bool forward)
{
    // State decides whether the trigger matches, forward decides which way to play; they are
    // separate because OnSelect plays forward for both states. The hover handlers do not use this
    // helper, since they must record mHighlighted even when the trigger does not match.
    if (r.get_enabled() && Fires(r.trigger, any, whenTrue, whenFalse, state))
        r.Play(forward);
}
}

// ---------------------------------------------------------------------------
// Transform reactions

void UIButtonOffset::ctor()
{
    VE::RiziBehaviour::ctor();
    pressed = Vector3(2.0f, -2.0f, 0.0f);
    duration = 0.1f;
}

void UIButtonOffset::Start()
{
    CaptureRest(*this, mPos, &VE::Transform::get_localPosition);
}

void UIButtonOffset::OnEnable()
{
    HoverAgainOnEnable(*this);
}

void UIButtonOffset::OnDisable()
{
    StopAtRest(tweenTarget, &TweenPosition::set_position, mPos);
}

// Takes an offset from rest, not from the present position, so repeated presses do not add up.
// With mPos at (10, 20, 0) the default press aims at (12, 18, 0), and a zero offset leads back to
// mPos.
void UIButtonOffset::TweenTo(Vector3 offset)
{
    TweenPosition::Begin(tweenTarget->get_gameObject(), duration, mPos + offset)->method = UITweener::Method::EaseInOut;
}

void UIButtonOffset::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    // Makes sure tweenTarget and mPos are set before TweenTo uses them; after the first call it
    // returns at once.
    Start();
    TweenTo(isOver ? hover : Vector3(0, 0, 0));
    mHighlighted = isOver;
}

void UIButtonOffset::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isPressed ? pressed : UICamera::IsHighlighted(get_gameObject()) ? hover : Vector3(0, 0, 0));
}

void UIButtonScale::ctor()
{
    VE::RiziBehaviour::ctor();
    hover = Vector3(1.1f, 1.1f, 1.1f);
    pressed = Vector3(0.9f, 0.9f, 0.9f);
    duration = 0.1f;
}

void UIButtonScale::Start()
{
    CaptureRest(*this, mScale, &VE::Transform::get_localScale);
}

void UIButtonScale::OnEnable()
{
    HoverAgainOnEnable(*this);
}

void UIButtonScale::OnDisable()
{
    StopAtRest(tweenTarget, &TweenScale::set_scale, mScale);
}

// Takes factors on the rest scale, so the neutral value is (1, 1, 1) and not zero. With mScale at
// (2, 2, 2) the default hover aims at 2.2 on each axis and the default press at 1.8.
void UIButtonScale::TweenTo(Vector3 factors)
{
    TweenScale::Begin(tweenTarget->get_gameObject(), duration, Vector3::Scale(mScale, factors))->method =
        UITweener::Method::EaseInOut;
}

void UIButtonScale::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? hover : Vector3(1, 1, 1));
    mHighlighted = isOver;
}

void UIButtonScale::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isPressed ? pressed : UICamera::IsHighlighted(get_gameObject()) ? hover : Vector3(1, 1, 1));
}

void UIButtonRotation::ctor()
{
    VE::RiziBehaviour::ctor();
    duration = 0.2f;
    // The identity rotation stands in until the first capture; an all-zero quaternion would not be
    // a valid rotation.
    mRot = Quaternion(0, 0, 0, 1);
}

void UIButtonRotation::Start()
{
    CaptureRest(*this, mRot, &VE::Transform::get_localRotation);
}

void UIButtonRotation::OnEnable()
{
    HoverAgainOnEnable(*this);
}

void UIButtonRotation::OnDisable()
{
    StopAtRest(tweenTarget, &TweenRotation::set_rotation, mRot);
}

// Takes the final rotation, unlike the offset and scale versions, so the callers combine mRot with
// the Euler angles themselves and pass plain mRot for rest.
void UIButtonRotation::TweenTo(Quaternion rotation)
{
    TweenRotation::Begin(tweenTarget->get_gameObject(), duration, rotation)->method = UITweener::Method::EaseInOut;
}

void UIButtonRotation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? mRot * Quaternion::Euler(hover) : mRot);
    mHighlighted = isOver;
}

void UIButtonRotation::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    if (isPressed)
        TweenTo(mRot * Quaternion::Euler(pressed));
    else if (UICamera::IsHighlighted(get_gameObject()))
        TweenTo(mRot * Quaternion::Euler(hover));
    else
        TweenTo(mRot);
}

// ---------------------------------------------------------------------------
// UIButtonTween

void UIButtonTween::ctor()
{
    VE::RiziBehaviour::ctor();
    trigger = Trigger::OnClick;
    playDirection = Direction::Forward;
}

void UIButtonTween::Start()
{
    // Lets OnEnable repeat the hover check from now on.
    mStarted = true;
    if (!Alive(tweenTarget))
        tweenTarget = get_gameObject();
}

void UIButtonTween::OnEnable()
{
    HoverAgainOnEnable(*this);
}

// Waits for the tweens of the last Play to end, then may deactivate the target. While any live
// tween in the list is enabled it returns and looks again on the next update. The list holds all
// the tweens Play found, including those of other groups, so a running one from another group also
// delays the result.
void UIButtonTween::Update()
{
    if (disableWhenFinished == DisableCondition::DoNotDisable || !mTweens)
        return;
    bool allMatch = true;
    for (int32_t i = 0; i < mTweens->Length(); ++i)
    {
        Ref<UITweener> tween = (*mTweens)[i];
        if (Alive(tween) && tween->get_enabled())
            return;
        // Compares two different enums by number, so DisableCondition's values must stay equal to
        // those of the tween direction they stand for. One finished tween with another direction
        // keeps the target active.
        if (Alive(tween) && static_cast<int32_t>(tween->get_direction()) != static_cast<int32_t>(disableWhenFinished))
            allMatch = false;
    }
    if (allMatch && Alive(tweenTarget))
        WidgetTools::SetActive(tweenTarget, false);
    // Dropping the list ends the watch, so the target is checked once for each Play.
    mTweens = nullptr;
}

void UIButtonTween::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (Fires(trigger, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, isOver))
        Play(isOver);
    // Recorded even when the trigger does not match, because OnEnable relies on it for the hover
    // check.
    mHighlighted = isOver;
}

// With the plain OnPress trigger a press plays forward and the release plays backward, unless
// playDirection changes that.
void UIButtonTween::OnPress(bool isPressed)
{
    PlayOnTrigger(*this, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed, isPressed);
}

void UIButtonTween::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Play(true);
}

void UIButtonTween::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Play(true);
}

void UIButtonTween::OnSelect(bool isSelected)
{
    PlayOnTrigger(*this, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected, true);
}

void UIButtonTween::OnActivate(bool isActive)
{
    PlayOnTrigger(*this, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, isActive, isActive);
}

// Starts the tweens of tweenGroup on the target, or on this object when no target is set. An
// inactive object is first activated if ifDisabledOnPlay is EnableThenPlay; with any other setting
// the call ends there, before mTweens is touched.
void UIButtonTween::Play(bool forward)
{
    Ref<VE::GameObject> go = Alive(tweenTarget) ? tweenTarget : get_gameObject();
    if (!WidgetTools::GetActive(go))
    {
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        WidgetTools::SetActive(go, true);
    }
    mTweens = includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    // With no tweens there is no end to wait for, so a requested deactivation happens immediately.
    if (mTweens->Length() == 0)
    {
        if (disableWhenFinished != DisableCondition::DoNotDisable && Alive(tweenTarget))
            WidgetTools::SetActive(tweenTarget, false);
        return;
    }
    // Reverse swaps the request: a release, which asks for backward, then plays forward. Toggle
    // ignores forward altogether.
    if (playDirection == Direction::Reverse)
        forward = !forward;
    bool activated = false;
    for (int32_t i = 0; i < mTweens->Length(); ++i)
    {
        Ref<UITweener> tween = (*mTweens)[i];
        if (tween->tweenGroup != tweenGroup)
            continue;
        if (!activated)
        {
            activated = true;
            if (!WidgetTools::GetActive(go))
                WidgetTools::SetActive(go, true);
        }
        if (playDirection == Direction::Toggle)
            tween->Toggle();
        else
            tween->Play(forward);
        if (resetOnPlay)
            tween->Reset();
        // Overwrites the tween's callback even when this component has none.
        tween->onFinished = onFinished;
        // The receiver and method name are replaced only as a pair; if either is missing the tween
        // keeps the ones it had.
        if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
        {
            tween->eventReceiver = eventReceiver;
            tween->callWhenFinished = callWhenFinished;
        }
    }
}

// ---------------------------------------------------------------------------
// UIButtonPlayAnimation

void UIButtonPlayAnimation::ctor()
{
    VE::RiziBehaviour::ctor();
    trigger = Trigger::OnClick;
    playDirection = Direction::Forward;
}

void UIButtonPlayAnimation::OnEnable()
{
    HoverAgainOnEnable(*this);
}

void UIButtonPlayAnimation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (Fires(trigger, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, isOver))
        Play(isOver);
    mHighlighted = isOver;
}

void UIButtonPlayAnimation::OnPress(bool isPressed)
{
    PlayOnTrigger(*this, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed, isPressed);
}

void UIButtonPlayAnimation::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Play(true);
}

void UIButtonPlayAnimation::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Play(true);
}

void UIButtonPlayAnimation::OnSelect(bool isSelected)
{
    PlayOnTrigger(*this, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected, true);
}

void UIButtonPlayAnimation::OnActivate(bool isActive)
{
    PlayOnTrigger(*this, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, isActive, isActive);
}

void UIButtonPlayAnimation::Play(bool forward)
{
    // Looked up on first need and kept, so later plays reuse the same Animation.
    if (!Alive(target))
        target = get_gameObject()->GetComponentInChildren<VE::Animation>();
    if (!Alive(target))
        return;
    // Compares raw pointers for identity, so the selection is cleared only when this very object
    // holds it.
    if (clearSelection && UICamera::get_selectedObject().Raw() == get_gameObject().Raw())
        UICamera::set_selectedObject(nullptr);
    // Playing backward negates the enum value. This works only while Forward and Reverse are
    // opposite numbers, such as 1 and -1, and Toggle is 0, which negation leaves alone.
    const Direction direction =
        forward ? playDirection : static_cast<Direction>(-static_cast<int32_t>(playDirection));
    Ref<ActiveAnimation> anim = ActiveAnimation::Play(target, clipName, direction, ifDisabledOnPlay, disableWhenFinished);
    // With no live ActiveAnimation there is nothing to reset or attach callbacks to.
    if (!Alive(anim))
        return;
    if (resetOnPlay)
        anim->Reset();
    anim->onFinished = onFinished;
    if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
    {
        anim->eventReceiver = eventReceiver;
        anim->callWhenFinished = callWhenFinished;
    }
    else
    {
        // Clears a receiver left by an earlier play, so it is not notified about this one.
        // UIButtonTween, by contrast, leaves an old receiver in place.
        anim->eventReceiver = nullptr;
    }
}

// ---------------------------------------------------------------------------
// UIButtonSound

void UIButtonSound::ctor()
{
    VE::RiziBehaviour::ctor();
    m_soundName = String::NewUtf8("");
    trigger = Trigger::OnClick;
    volume = 1.0f;
    pitch = 1.0f;
}

// Gives the configured sound name, or the stock one when that name is null or empty.
Ref<String> UIButtonSound::NameOr(const Ref<String>& stock)
{
    return objrt::text::IsNullOrEmpty(m_soundName) ? stock : m_soundName;
}

void UIButtonSound::Play(Ref<String> name)
{
    UlviBase::Service::Get<MorvaSoundService>()->playUISound(name, SoundOpt::None, true, 1.0f, 1.0f, 128);
}

void UIButtonSound::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))
        Play(Sound::S().ButtonClick);
}

void UIButtonSound::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    // A component holds one trigger, so sounds on both press and release take two components on
    // the button.
    if (isPressed && trigger == Trigger::OnPress)
        Play(NameOr(Sound::S().ButtonPress));
    else if (!isPressed && trigger == Trigger::OnRelease)
        Play(NameOr(Sound::S().ButtonRelease));
}

void UIButtonSound::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Play(NameOr(Sound::S().ButtonClick));
}

// ---------------------------------------------------------------------------
// UIButtonKeys

namespace
{
// OnKey compares these with VE::KeyCode cast to an integer, and GetKeyInt takes the shift values
// directly, so they must match the engine's key numbers.
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyDown = 274;
constexpr int32_t kKeyRight = 275;
constexpr int32_t kKeyLeft = 276;
constexpr int32_t kKeyRightShift = 303;
constexpr int32_t kKeyLeftShift = 304;

// Returns whether the selection moved, which lets the Tab handling chain calls with || and stop at
// the first neighbour that exists. A missing neighbour leaves the selection as it was.
bool Select(const Ref<UIButtonKeys>& keys)
{
    if (!Alive(keys))
        return false;
    UICamera::set_selectedObject(keys->get_gameObject());
    return true;
}
}

void UIButtonKeys::Start()
{
    if (!startsSelected)
        return;
    Ref<VE::GameObject> selected = UICamera::get_selectedObject();
    // A live, active selection made earlier is kept; an inactive one is replaced.
    if (!Alive(selected) || !WidgetTools::GetActive(selected))
        UICamera::set_selectedObject(get_gameObject());
}

void UIButtonKeys::OnClick()
{
    if (get_enabled())
        Select(selectOnClick);
}

void UIButtonKeys::OnKey(VE::KeyCode key)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    switch (static_cast<int32_t>(key))
    {
    case kKeyLeft:
        Select(selectOnLeft);
        return;
    case kKeyRight:
        Select(selectOnRight);
        return;
    case kKeyUp:
        Select(selectOnUp);
        return;
    case kKeyDown:
        Select(selectOnDown);
        return;
    case kKeyTab:
        // The || chain tries the neighbours in order and selects the first that exists. With only
        // up and down set, Tab goes down and Shift with Tab goes up. If none is set, nothing
        // changes.
        if (VE::Input::GetKeyInt(kKeyLeftShift) || VE::Input::GetKeyInt(kKeyRightShift))
            Select(selectOnLeft) || Select(selectOnUp) || Select(selectOnDown) || Select(selectOnRight);
        else
            Select(selectOnRight) || Select(selectOnDown) || Select(selectOnUp) || Select(selectOnLeft);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// UIButtonKeyBinding

void UIButtonKeyBinding::Update()
{
    // While an input has focus its keystrokes must not also press buttons.
    if (UICamera::S().inputHasFocus || keyCode == VE::KeyCode::None)
        return;
    Ref<VE::GameObject> self = get_gameObject();
    // The messages go to this object by name, so its other components react as they would to a
    // pointer press. With DontRequireReceiver it is no error if none of them handles one.
    if (VE::Input::GetKeyDown(keyCode))
        self->SendMessage(String::NewUtf8("OnPress"), objrt::Box(true), VE::SendMessageOptions::DontRequireReceiver);
    // A separate test, not an else: a key pressed and released within one frame still gives press,
    // release and click in that order.
    if (VE::Input::GetKeyUp(keyCode))
    {
        self->SendMessage(String::NewUtf8("OnPress"), objrt::Box(false), VE::SendMessageOptions::DontRequireReceiver);
        self->SendMessage(String::NewUtf8("OnClick"), VE::SendMessageOptions::DontRequireReceiver);
    }
}

// ---------------------------------------------------------------------------
// UIButtonActivate

void UIButtonActivate::OnClick()
{
    // Sets a fixed state and does not toggle, so further clicks have the same effect. Unlike the
    // other click handlers it does not look at its own enabled flag.
    if (Alive(target))
        WidgetTools::SetActive(target, state);
}
}

using namespace objrt::attrs;

// The three transform reactions have the same members apart from the rest value, so that field is
// the second parameter: #Rest makes its registered name and T::Rest its address. A member added to
// just one of the classes needs a registration of its own.
#define VANTA_TRANSFORM_REACTION(Class, Rest)                                                                       \
    OBJRT_REGISTER(game::Class, "", #Class)                                                                         \
    {                                                                                                               \
        using T = game::Class;                                                                                      \
        c.Field("tweenTarget", &T::tweenTarget, Public);                                                            \
        c.Field("hover", &T::hover, Public);                                                                        \
        c.Field("pressed", &T::pressed, Public);                                                                    \
        c.Field("duration", &T::duration, Public);                                                                  \
        c.Field(#Rest, &T::Rest, Private | NotSerialized);                                                          \
        c.Field("mStarted", &T::mStarted, Private | NotSerialized);                                                 \
        c.Field("mHighlighted", &T::mHighlighted, Private | NotSerialized);                                         \
        c.Ctor(&T::ctor);                                                                                           \
        c.Method("Start", &T::Start, Private);                                                                      \
        c.Method("OnEnable", &T::OnEnable, Private);                                                                \
        c.Method("OnDisable", &T::OnDisable, Private);                                                              \
        c.Method("OnHover", &T::OnHover, Private);                                                                  \
        c.Method("OnPress", &T::OnPress, Private);                                                                  \
    }
VANTA_TRANSFORM_REACTION(UIButtonOffset, mPos)
VANTA_TRANSFORM_REACTION(UIButtonScale, mScale)
VANTA_TRANSFORM_REACTION(UIButtonRotation, mRot)
#undef VANTA_TRANSFORM_REACTION

OBJRT_REGISTER(game::UIButtonTween, "", "UIButtonTween")
{
    using T = game::UIButtonTween;
    c.Field("tweenTarget", &T::tweenTarget, Public);
    c.Field("tweenGroup", &T::tweenGroup, Public);
    c.Field("trigger", &T::trigger, Public);
    c.Field("playDirection", &T::playDirection, Public);
    c.Field("resetOnPlay", &T::resetOnPlay, Public);
    c.Field("ifDisabledOnPlay", &T::ifDisabledOnPlay, Public);
    c.Field("disableWhenFinished", &T::disableWhenFinished, Public);
    c.Field("includeChildren", &T::includeChildren, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("callWhenFinished", &T::callWhenFinished, Public);
    c.Field("onFinished", &T::onFinished, Public);
    // The list, like the two flags below, belongs to the running component and is not serialized.
    c.Field("mTweens", &T::mTweens, Private | NotSerialized);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Field("mHighlighted", &T::mHighlighted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnActivate", &T::OnActivate, Private);
    c.Method("Play", &T::Play, Public);
}

OBJRT_REGISTER(game::UIButtonPlayAnimation, "", "UIButtonPlayAnimation")
{
    using T = game::UIButtonPlayAnimation;
    c.Field("target", &T::target, Public);
    c.Field("clipName", &T::clipName, Public);
    c.Field("trigger", &T::trigger, Public);
    c.Field("playDirection", &T::playDirection, Public);
    c.Field("resetOnPlay", &T::resetOnPlay, Public);
    c.Field("clearSelection", &T::clearSelection, Public);
    c.Field("ifDisabledOnPlay", &T::ifDisabledOnPlay, Public);
    c.Field("disableWhenFinished", &T::disableWhenFinished, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("callWhenFinished", &T::callWhenFinished, Public);
    c.Field("onFinished", &T::onFinished, Public);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Field("mHighlighted", &T::mHighlighted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnActivate", &T::OnActivate, Private);
    c.Method("Play", &T::Play, Private);
}

OBJRT_REGISTER(game::UIButtonSound::Trigger, "", "Trigger")
{
    // Nested in UIButtonSound, which keeps it apart from the AnimationOrTween::Trigger used by the
    // tween and animation components.
    c.Nested<game::UIButtonSound>();
    c.Enum({{"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3}, {"OnRelease", 4}});
}

OBJRT_REGISTER(game::UIButtonSound, "", "UIButtonSound")
{
    using T = game::UIButtonSound;
    c.Field("m_soundName", &T::m_soundName, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("trigger", &T::trigger, Public);
    c.Field("volume", &T::volume, Public);
    c.Field("pitch", &T::pitch, Public);
    c.Ctor(&T::ctor);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
}

OBJRT_REGISTER(game::UIButtonKeys, "", "UIButtonKeys")
{
    using T = game::UIButtonKeys;
    c.Field("startsSelected", &T::startsSelected, Public);
    c.Field("selectOnClick", &T::selectOnClick, Public);
    c.Field("selectOnUp", &T::selectOnUp, Public);
    c.Field("selectOnDown", &T::selectOnDown, Public);
    c.Field("selectOnLeft", &T::selectOnLeft, Public);
    c.Field("selectOnRight", &T::selectOnRight, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnKey", &T::OnKey, Private);
    c.Method("OnClick", &T::OnClick, Private);
}

OBJRT_REGISTER(game::UIButtonKeyBinding, "", "UIButtonKeyBinding")
{
    using T = game::UIButtonKeyBinding;
    c.Field("keyCode", &T::keyCode, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UIButtonActivate, "", "UIButtonActivate")
{
    using T = game::UIButtonActivate;
    c.Field("target", &T::target, Public);
    c.Field("state", &T::state, Public);
    c.Ctor(&T::ctor);
    c.Method("OnClick", &T::OnClick, Private);
}
