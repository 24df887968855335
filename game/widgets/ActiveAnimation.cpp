/*
 * Runs one Animation per object by moving the times of its states itself. The static Play finds or
 * adds the component on the animation's object, clears the listeners and hands over to the
 * instance Play, which gives the states a signed speed and a start time. Update then moves the
 * times until no state is still under way, switches itself off and reports. The direction kept
 * from the last play decides what the next toggle, the playing query, the reset and the final
 * deactivation do.
 */
#include "game/widgets/ActiveAnimation.h"

#include "api/GameObject.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/string.h"
#include "objrt/text.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{

// The states of the animation, all of them or those of the clip's name.
template <class Visit>
void ForEachState(const Ref<VE::Animation>& anim, const Ref<String>& clipName, Visit visit)
{
    const bool all = objrt::text::IsNullOrEmpty(clipName);
    const int32_t count = anim->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::AnimationState> state = anim->GetStateAtIndex(i);
        if (all || objrt::ToUtf8(state->get_name()) == objrt::ToUtf8(clipName))
            visit(state);
    }
}
}

// Callers attach their listeners to the returned component after this call, since it drops those
// of an earlier play. The result can be null, so check it first.
Ref<ActiveAnimation> ActiveAnimation::Play(Ref<VE::Animation> anim, Ref<String> clipName, Direction playDirection,
                                           EnableCondition enableBeforePlay, DisableCondition disableCondition)
{
    Ref<VE::GameObject> go = anim->get_gameObject();
    if (!WidgetTools::GetActive(go))
    {
        if (enableBeforePlay != EnableCondition::EnableThenPlay)
            return nullptr;
        WidgetTools::SetActive(go, true);
        Ref<objrt::Array<Ref<UIPanel>>> panels = go->GetComponentsInChildren<UIPanel>();
        for (int32_t i = 0; i < panels->Length(); ++i)
            (*panels)[i]->Refresh();
    }
    // A repeated play reuses the component, so two of them never move the same states.
    Ref<ActiveAnimation> aa = go->GetComponent<ActiveAnimation>();
    if (!Alive(aa))
        aa = go->AddComponent<ActiveAnimation>();
    aa->mAnim = anim;
    // The condition's number is kept as a direction, so Update can compare it with the direction
    // played; the one equal to Toggle means the object stays active.
    aa->mDisableDirection = static_cast<Direction>(static_cast<int32_t>(disableCondition));
    aa->onFinished = nullptr;
    aa->eventReceiver = nullptr;
    aa->callWhenFinished = nullptr;
    aa->Play(clipName, playDirection);
    return aa;
}

void ActiveAnimation::Play(Ref<String> clipName, Direction playDirection)
{
    if (!Alive(mAnim))
        return;
    set_enabled(true);
    mAnim->set_enabled(false);
    // From here on the direction is Forward or Reverse: a toggle reverses after a forward play and
    // goes forward in every other case.
    if (playDirection == Direction::Toggle)
        playDirection = mLastDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;
    // Starting the clip is still needed with the component disabled, because Update moves only
    // states that IsPlaying reports.
    if (objrt::text::IsNullOrEmpty(clipName))
    {
        if (!mAnim->get_isPlaying())
            mAnim->Play();
    }
    else if (!mAnim->IsPlaying(clipName))
    {
        mAnim->Play(clipName);
    }
    const float direction = static_cast<float>(static_cast<int32_t>(playDirection));
    ForEachState(mAnim, clipName, [&](const Ref<VE::AnimationState>& state) {
        // The old sign is dropped first, so a state left at -1 by a reverse play counts as 1
        // before the new direction applies. Only a state exactly at the wrong end jumps to the
        // other; one turned round at 0.4 of 1.0 goes on from 0.4.
        state->set_speed(std::fabs(state->get_speed()) * direction);
        if (playDirection == Direction::Reverse && state->get_time() == 0.0f)
            state->set_time(state->get_length());
        else if (playDirection == Direction::Forward && state->get_time() == state->get_length())
            state->set_time(0.0f);
    });
    mLastDirection = playDirection;
    mNotify = true;
    // Shows the starting pose at once instead of at the next Update.
    mAnim->Sample();
}

void ActiveAnimation::Update()
{
    const float delta = UpdateRealTimeDelta();
    if (delta == 0.0f)
        return;
    if (!Alive(mAnim))
    {
        set_enabled(false);
        return;
    }
    bool playing = false;
    ForEachState(mAnim, nullptr, [&](const Ref<VE::AnimationState>& state) {
        if (!mAnim->IsPlaying(state->get_name()))
            return;
        const float movement = state->get_speed() * delta;
        state->set_time(state->get_time() + movement);
        // Times are clamped to the exact end, which the equality tests in Play rely on. With
        // length 1.0 and speed 1, 0.95 plus a delta of 0.1 gives 1.05, is set to 1.0 and no longer
        // counts as playing.
        if (movement < 0.0f)
        {
            if (state->get_time() > 0.0f)
                playing = true;
            else
                state->set_time(0.0f);
        }
        else if (state->get_time() < state->get_length())
            playing = true;
        else
            state->set_time(state->get_length());
    });
    mAnim->Sample();
    if (playing)
        return;
    // Disabling and clearing the flag come before the callbacks, so a listener that starts a new
    // play keeps it enabled and due its own report.
    set_enabled(false);
    if (!mNotify)
        return;
    mNotify = false;
    if (onFinished)
        onFinished->Invoke(Ref<ActiveAnimation>(this));
    if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(callWhenFinished, Ref<System::Object>(this),
                                   VE::SendMessageOptions::DontRequireReceiver);
    // With a disable direction of Reverse, a forward play leaves the object active and a reverse
    // play deactivates it.
    if (mDisableDirection != Direction::Toggle && mDisableDirection == mLastDirection)
        WidgetTools::SetActive(get_gameObject(), false);
}

// IsPlaying alone is not enough, as Update holds a finished state at its end without stopping it;
// the time must also be short of the end in the last direction.
bool ActiveAnimation::get_isPlaying()
{
    if (!Alive(mAnim))
        return false;
    bool found = false;
    ForEachState(mAnim, nullptr, [&](const Ref<VE::AnimationState>& state) {
        if (found || !mAnim->IsPlaying(state->get_name()))
            return;
        if (mLastDirection == Direction::Forward)
            found = state->get_time() < state->get_length();
        else if (mLastDirection == Direction::Reverse)
            found = state->get_time() > 0.0f;
        else
            found = true;
    });
    return found;
}

// Sets times only: the pose follows at the next Sample, and nothing is started or stopped.
void ActiveAnimation::Reset()
{
    if (!Alive(mAnim))
        return;
    ForEachState(mAnim, nullptr, [&](const Ref<VE::AnimationState>& state) {
        if (mLastDirection == Direction::Forward)
            state->set_time(0.0f);
        else if (mLastDirection == Direction::Reverse)
            state->set_time(state->get_length());
    });
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ActiveAnimationOnFinished, "", "OnFinished")
{
    c.Nested<game::ActiveAnimation>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::ActiveAnimation, "", "ActiveAnimation")
{
    using T = game::ActiveAnimation;
    using objrt::Ref;
    c.Field("onFinished", &T::onFinished, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("callWhenFinished", &T::callWhenFinished, Public);
    c.Field("mAnim", &T::mAnim, Private | NotSerialized);
    c.Field("mLastDirection", &T::mLastDirection, Private | NotSerialized);
    c.Field("mDisableDirection", &T::mDisableDirection, Private | NotSerialized);
    c.Field("mNotify", &T::mNotify, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Reset", &T::Reset, Public);
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Method("Update", &T::Update, Private);
    using Dir = game::ActiveAnimation::Direction;
    // The overloads share one name, so each registration spells out its signature to pick the
    // right one.
    c.Method<Ref<T>(Ref<VantaEngine::Animation>, Ref<System::String>, Dir, game::ActiveAnimation::EnableCondition,
                    game::ActiveAnimation::DisableCondition)>("Play", &T::Play, Public);
    c.Method<Ref<T>(Ref<VantaEngine::Animation>, Ref<System::String>, Dir)>("Play", &T::Play, Public);
    c.Method<Ref<T>(Ref<VantaEngine::Animation>, Dir)>("Play", &T::Play, Public);
    c.Method<void(Ref<System::String>, Dir)>("Play", &T::Play, Private);
}
