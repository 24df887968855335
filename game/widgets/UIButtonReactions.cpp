#include "game/widgets/UIButtonReactions.h"

#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/text.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Quaternion;
using VE::Vector3;

namespace
{
bool Exists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Whether a trigger plays for a message: its plain trigger, or the one for the
// message's state.
bool Fires(AnimationOrTween::Trigger trigger, AnimationOrTween::Trigger any, AnimationOrTween::Trigger whenTrue,
           AnimationOrTween::Trigger whenFalse, bool state)
{
    return trigger == any || (state && trigger == whenTrue) || (!state && trigger == whenFalse);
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
    if (mStarted)
        return;
    mStarted = true;
    if (!Exists(tweenTarget))
        tweenTarget = get_transform();
    mPos = tweenTarget->get_localPosition();
}

void UIButtonOffset::OnEnable()
{
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonOffset::OnDisable()
{
    if (!Exists(tweenTarget))
        return;
    Ref<TweenPosition> tween = tweenTarget->GetComponent<TweenPosition>();
    if (Exists(tween))
    {
        tween->set_position(mPos);
        tween->set_enabled(false);
    }
}

void UIButtonOffset::TweenTo(Vector3 offset)
{
    TweenPosition::Begin(tweenTarget->get_gameObject(), duration, mPos + offset)->method = UITweener::Method::EaseInOut;
}

void UIButtonOffset::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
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
    if (mStarted)
        return;
    mStarted = true;
    if (!Exists(tweenTarget))
        tweenTarget = get_transform();
    mScale = tweenTarget->get_localScale();
}

void UIButtonScale::OnEnable()
{
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonScale::OnDisable()
{
    if (!Exists(tweenTarget))
        return;
    Ref<TweenScale> tween = tweenTarget->GetComponent<TweenScale>();
    if (Exists(tween))
    {
        tween->set_scale(mScale);
        tween->set_enabled(false);
    }
}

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
    mRot = Quaternion(0, 0, 0, 1);
}

void UIButtonRotation::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (!Exists(tweenTarget))
        tweenTarget = get_transform();
    mRot = tweenTarget->get_localRotation();
}

void UIButtonRotation::OnEnable()
{
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonRotation::OnDisable()
{
    if (!Exists(tweenTarget))
        return;
    Ref<TweenRotation> tween = tweenTarget->GetComponent<TweenRotation>();
    if (Exists(tween))
    {
        tween->set_rotation(mRot);
        tween->set_enabled(false);
    }
}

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
    mStarted = true;
    if (!Exists(tweenTarget))
        tweenTarget = get_gameObject();
}

void UIButtonTween::OnEnable()
{
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonTween::Update()
{
    if (disableWhenFinished == DisableCondition::DoNotDisable || !mTweens)
        return;
    bool allMatch = true;
    for (int32_t i = 0; i < mTweens->Length(); ++i)
    {
        Ref<UITweener> tween = (*mTweens)[i];
        if (Exists(tween) && tween->get_enabled())
            return;
        if (Exists(tween) && static_cast<int32_t>(tween->get_direction()) != static_cast<int32_t>(disableWhenFinished))
            allMatch = false;
    }
    if (allMatch && Exists(tweenTarget))
        WidgetTools::SetActive(tweenTarget, false);
    mTweens = nullptr;
}

void UIButtonTween::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (Fires(trigger, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, isOver))
        Play(isOver);
    mHighlighted = isOver;
}

void UIButtonTween::OnPress(bool isPressed)
{
    if (get_enabled() && Fires(trigger, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed))
        Play(isPressed);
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
    if (get_enabled() && Fires(trigger, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected))
        Play(true);
}

void UIButtonTween::OnActivate(bool isActive)
{
    if (get_enabled() && Fires(trigger, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, isActive))
        Play(isActive);
}

void UIButtonTween::Play(bool forward)
{
    Ref<VE::GameObject> go = Exists(tweenTarget) ? tweenTarget : get_gameObject();
    if (!WidgetTools::GetActive(go))
    {
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        WidgetTools::SetActive(go, true);
    }
    mTweens = includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    if (mTweens->Length() == 0)
    {
        if (disableWhenFinished != DisableCondition::DoNotDisable && Exists(tweenTarget))
            WidgetTools::SetActive(tweenTarget, false);
        return;
    }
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
        tween->onFinished = onFinished;
        if (Exists(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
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
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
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
    if (get_enabled() && Fires(trigger, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed))
        Play(isPressed);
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
    if (get_enabled() && Fires(trigger, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected))
        Play(true);
}

void UIButtonPlayAnimation::OnActivate(bool isActive)
{
    if (get_enabled() && Fires(trigger, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, isActive))
        Play(isActive);
}

void UIButtonPlayAnimation::Play(bool)
{
    // The target is the first legacy animation on the object or below it; there is no
    // such component, so there is nothing to play.
    if (!Exists(target))
        return;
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
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyDown = 274;
constexpr int32_t kKeyRight = 275;
constexpr int32_t kKeyLeft = 276;
constexpr int32_t kKeyRightShift = 303;
constexpr int32_t kKeyLeftShift = 304;

bool Select(const Ref<UIButtonKeys>& keys)
{
    if (!Exists(keys))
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
    if (!Exists(selected) || !WidgetTools::GetActive(selected))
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
    if (UICamera::S().inputHasFocus || keyCode == VE::KeyCode::None)
        return;
    Ref<VE::GameObject> self = get_gameObject();
    if (VE::Input::GetKeyDown(keyCode))
        self->SendMessage(String::NewUtf8("OnPress"), objrt::Box(true), VE::SendMessageOptions::DontRequireReceiver);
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
    if (Exists(target))
        WidgetTools::SetActive(target, state);
}
}

using namespace objrt::attrs;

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
