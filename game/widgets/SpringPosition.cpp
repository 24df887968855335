/*
 * Runs one spring move from Begin to arrival. Begin stores the target and switches the component
 * on; Update then closes the gap frame by frame and switches it off again on arrival. mThreshold
 * links the two: zero means that the next Update has to measure the distance.
 */
#include "game/widgets/SpringPosition.h"

#include "api/services/Time.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/text.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

void SpringPosition::ctor()
{
    IgnoreTimeScale::ctor();
    strength = 10.0f;
}

void SpringPosition::Start()
{
    mTrans = get_transform();
}

void SpringPosition::Update()
{
    const float delta = ignoreTimeScale ? UpdateRealTimeDelta() : VE::Time::get_deltaTime();
    // Update can run before Start has cached the transform, so it fetches it here as well.
    if (!VE::Object::op_Implicit(mTrans))
        mTrans = get_transform();
    Vector3 p = worldSpace ? mTrans->get_position() : mTrans->get_localPosition();
    // A thousandth of the starting distance counts as arrival: a move of 1000 units ends within 1
    // unit of the target.
    if (mThreshold == 0.0f)
        mThreshold = (target - p).get_magnitude() * 0.001f;
    p = Vector3::Lerp(p, target, WidgetMath::SpringLerp(strength, delta));
    if (worldSpace)
        mTrans->set_position(p);
    else
        mTrans->set_localPosition(p);
    // The comparison includes equality, because a spring that begins on its target has threshold 0
    // and distance 0 and must still arrive.
    if (mThreshold >= (target - p).get_magnitude())
    {
        if (worldSpace)
            mTrans->set_position(target);
        else
            mTrans->set_localPosition(target);
        if (onFinished)
            onFinished->Invoke(Ref<SpringPosition>(this));
        if (VE::Object::op_Implicit(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
            eventReceiver->SendMessage(callWhenFinished, Ref<System::Object>(this),
                                       VE::SendMessageOptions::DontRequireReceiver);
        set_enabled(false);
    }
}

Ref<SpringPosition> SpringPosition::Begin(Ref<VE::GameObject> go, Vector3 pos, float strength)
{
    Ref<SpringPosition> sp = go->GetComponent<SpringPosition>();
    if (!VE::Object::op_Implicit(sp))
        sp = go->AddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = strength;
    // A listener belongs to one move, so callers attach theirs after Begin returns; eventReceiver
    // and callWhenFinished carry over.
    sp->onFinished = nullptr;
    if (!sp->get_enabled())
    {
        sp->mThreshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SpringPositionOnFinished, "", "OnFinished")
{
    c.Nested<game::SpringPosition>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::SpringPosition, "", "SpringPosition")
{
    using T = game::SpringPosition;
    c.Field("target", &T::target, Public);
    c.Field("strength", &T::strength, Public);
    c.Field("worldSpace", &T::worldSpace, Public);
    c.Field("ignoreTimeScale", &T::ignoreTimeScale, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("callWhenFinished", &T::callWhenFinished, Public);
    c.Field("onFinished", &T::onFinished, Public | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mThreshold", &T::mThreshold, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
