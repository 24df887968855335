/*
 * Scales the object between two sizes in answer to its item's press events. ButtonDown and
 * ButtonUp write the target and starting scale into fields, and ScaleTween reads them afresh each
 * frame, so a release during a tween redirects the running coroutine instead of starting a second
 * one. Awake must run before OnEnable, because it captures the resting scale that OnEnable
 * restores.
 */
#include "game/sprites/ui/sk2dUITweenItem.h"

#include "api/Transform.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

void sk2dUITweenItem::ctor()
{
    sk2dUIBaseItemControl::ctor();
    onDownScale = Vector3(0.9f, 0.9f, 0.9f);
    tweenDuration = 0.1f;
    canButtonBeHeldDown = true;
    tweenTargetScale = Vector3(1, 1, 1);
    tweenStartingScale = Vector3(1, 1, 1);
}

void sk2dUITweenItem::Subscribe(bool add)
{
    if (!uiItem)
        return;
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &sk2dUITweenItem::ButtonDown));
    // Both flags must have the same value when the handler is added and when it is removed, or the
    // removal would miss the event that holds it.
    if (canButtonBeHeldDown)
        objrt::SetHandler(add, useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp,
                          objrt::NewDelegate<Plain>(this, &sk2dUITweenItem::ButtonUp));
}

void sk2dUITweenItem::Awake()
{
    onUpScale = get_transform()->get_localScale();
}

void sk2dUITweenItem::OnEnable()
{
    Subscribe(true);
    // A coroutine stopped during a tween never reaches the line that clears this flag, and
    // StartTween would then refuse later presses.
    internalTweenInProgress = false;
    tweenTimeElapsed = 0;
    get_transform()->set_localScale(onUpScale);
}

void sk2dUITweenItem::StartTween()
{
    if (internalTweenInProgress)
        return;
    StartCoroutine(Ref<System::Collections::IEnumerator>(ScaleTween()));
    internalTweenInProgress = true;
}

// A NaN duration fails both "at most 0" and "time left", so it snaps like 0.
void sk2dUITweenItem::ButtonDown()
{
    Ref<VE::Transform> t = get_transform();
    if (!(tweenDuration > 0))
    {
        t->set_localScale(onDownScale);
        return;
    }
    // A press starts from the full up scale, even if an earlier tween left the object part way.
    t->set_localScale(onUpScale);
    tweenTargetScale = onDownScale;
    tweenStartingScale = t->get_localScale();
    StartTween();
}

void sk2dUITweenItem::ButtonUp()
{
    Ref<VE::Transform> t = get_transform();
    if (!(tweenDuration > 0))
    {
        t->set_localScale(onUpScale);
        return;
    }
    tweenTargetScale = onUpScale;
    // Unlike a press, a release takes the current scale as its start, so a partly shrunk object is
    // not first set to either end.
    tweenStartingScale = t->get_localScale();
    StartTween();
}

objrt::Coro sk2dUITweenItem::ScaleTween()
{
    tweenTimeElapsed = 0;
    while (tweenTimeElapsed < tweenDuration)
    {
        // With a duration of 0.1, a start of 1 and a target of 0.9, 0.05 elapsed gives a factor of
        // 0.5 and a scale of 0.95.
        get_transform()->set_localScale(
            Vector3::Lerp(tweenStartingScale, tweenTargetScale, tweenTimeElapsed / tweenDuration));
        co_yield nullptr;
        tweenTimeElapsed += sk2dUITime::get_deltaTime();
    }
    // The loop ends without applying a factor of 1, so the exact target is set here.
    get_transform()->set_localScale(tweenTargetScale);
    // Must be cleared before the StartTween call below, which returns at once while it is set.
    internalTweenInProgress = false;
    if (!canButtonBeHeldDown)
    {
        if (tweenDuration > 0)
        {
            tweenTargetScale = onUpScale;
            tweenStartingScale = get_transform()->get_localScale();
            StartTween();
        }
        else
            get_transform()->set_localScale(onUpScale);
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUITweenItem, "", "sk2dUITweenItem")
{
    using T = game::sk2dUITweenItem;
    // Not stored, since Awake reads it from the transform.
    c.Field("onUpScale", &T::onUpScale, Private | NotSerialized);
    c.Field("onDownScale", &T::onDownScale, Public);
    c.Field("tweenDuration", &T::tweenDuration, Public);
    c.Field("canButtonBeHeldDown", &T::canButtonBeHeldDown, Public);
    c.Field("useOnReleaseInsteadOfOnUp", &T::useOnReleaseInsteadOfOnUp, Private);
    c.Field("internalTweenInProgress", &T::internalTweenInProgress, Private | NotSerialized);
    c.Field("tweenTargetScale", &T::tweenTargetScale, Private | NotSerialized);
    c.Field("tweenStartingScale", &T::tweenStartingScale, Private | NotSerialized);
    c.Field("tweenTimeElapsed", &T::tweenTimeElapsed, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_UseOnReleaseInsteadOfOnUp", &T::get_UseOnReleaseInsteadOfOnUp);
    c.Method("InternalSetUseOnReleaseInsteadOfOnUp", &T::InternalSetUseOnReleaseInsteadOfOnUp);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
    c.Method("ButtonUp", &T::ButtonUp, Private);
    c.Method("ScaleTween", &T::ScaleTween, Public);
}
