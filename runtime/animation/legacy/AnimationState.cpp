/*
 * Advances one clip's playback: an update moves the unwrapped time by the speed, maps it into the
 * clip's range, fires the events passed on the way and then moves the weight fade, which may stop
 * the state. The unwrapped time, the wrapped time and the event cursor depend on each other, so a
 * jump in time or a reversal marks the cursor for resync and FireEvents finds it again from the
 * wrapped time. Event handlers can change the state in the middle of an update, and their changes
 * take precedence over the rest of the step.
 */
#include "runtime/animation/legacy/AnimationState.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/core/files/Log.h"
#include "runtime/player/TimeManager.h"

#include <cmath>
#include <limits>

namespace
{
AnimationState::WrapperReleaser g_WrapperReleaser = nullptr;

double CurrentGameTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetCurTime() : 0.0;
}

int SignOf(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
}

// A time inside the range comes back unchanged. The clamping modes can return end itself, and
// kWrapDefault or an unknown mode returns t even when it lies outside the range.
float WrapAnimationTime(float t, float start, float end, int mode)
{
    if (t >= start && t < end)
        return t;
    const float length = end - start;
    switch (mode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return t >= end ? end : start;
    case kWrapLoop:
    {
        // An empty range would divide by zero below; the negated test catches a NaN length as
        // well.
        if (!(length > 0))
            return start;
        const float a = t - start;
        // floor rounds towards minus infinity, so negative times wrap too: for the range 0 to 2, t
        // = -0.5 gives floor(-0.25) = -1 and the result 1.5.
        return start + (a - length * std::floor(a / length));
    }
    case kWrapPingPong:
    {
        if (!(length > 0))
            return start;
        const float a = t - start;
        // A triangle wave with a period of twice the length: for the range 0 to 2, t = 3 gives 2 -
        // |3 - 0 - 2| = 1, on the way back.
        return start + (length - std::fabs(a - 2 * length * std::floor(a / (2 * length)) - length));
    }
    default:
        return t;
    }
}

void AnimationState::SetWrapperReleaser(WrapperReleaser releaser)
{
    g_WrapperReleaser = releaser;
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_Name.clear();
    m_ParentName.clear();
    FreeCurveTable();
    // The node is a member of this object, so it must leave the clip's user list before the memory
    // goes away.
    m_ClipUser.Unlink();
    ReleaseScriptWrapper();
}

void AnimationState::ReleaseScriptWrapper()
{
    if (m_ScriptHandle == 0)
        return;
    if (g_WrapperReleaser)
        g_WrapperReleaser(m_ScriptHandle);
    else
        ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptHandle = 0;
}

void AnimationState::FreeCurveTable()
{
    // Only the pointer array is deleted, not the curves it points to, so an owned table must come
    // from new[].
    if (m_Curves && (m_Flags & kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    m_Flags &= ~kOwnsCurves;
}

// The old table is freed before the new one is stored, so the argument must not be the table this
// state already owns.
void AnimationState::SetCurveTable(void** table, bool owned)
{
    FreeCurveTable();
    m_Curves = table;
    SetFlag(kOwnsCurves, owned);
}

void AnimationState::ReadClipRange()
{
    const std::pair<float, float> range = m_Clip->TimeRange();
    m_ClipStart = range.first;
    m_ClipEnd = range.second;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode,
                          bool isClone)
{
    m_ClipUser.owner = this;
    m_Clip = clip;
    SetFlag(kIsClone, isClone);
    m_Flags &= ~kHasEvents;
    if (clip)
    {
        ReadClipRange();
        clip->GetUsers().PushBack(m_ClipUser);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kHasEvents;
    }
    m_Weight = 0;
    m_WrappedTime = 0;
    m_EndFadeLength = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastUpdateTime = currentTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    // Clears what an earlier run left, such as kEnabled and the fade flags. kOwnsCurves must
    // survive, or FreeCurveTable would no longer delete an owned table.
    m_Flags &= (kOwnsCurves | kHasEvents | kIsClone);
    RequestResync();
    // Comes after the speed and the clip range are set, because the stop time is derived from
    // both.
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapAnimationTime(0, m_ClipStart, m_ClipEnd, m_WrapMode);
    RequestResync();
    m_Dirty = kDirtyRebind | kDirtyResort;
}

void AnimationState::SetEnabled(bool on)
{
    if (on && !IsEnabled())
        m_LastUpdateTime = CurrentGameTime();
    SetFlag(kEnabled, on);
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // From weight 0.25 to target 1 over 0.5 seconds the speed is 1.5 per second. Lengths up to
    // 0.001 use a large factor instead of a division by almost zero.
    const float speed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A repeated request for the same target keeps the running fade if that is faster. Otherwise a
    // caller asking every frame would restart the full length over a shrinking gap: a one-second
    // fade from 0 to 1 would drop from speed 1 to 0.7 once the weight is 0.3.
    const bool sameRunningFade = (m_Flags & kFading) && std::fabs(m_TargetWeight - target) < 0.0001f &&
                                 std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!sameRunningFade)
        m_FadeSpeed = speed;
    // A weight already at its target gives speed 0, which would never pass the target; the large
    // speed ends the fade on the next positive time step, so kStopWhenFaded still takes effect.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Flags |= kFading;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~kEndFadeStarted;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kEndFadeStarted);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

// This is a jump: events between the old and the new time do not fire, and the next event is
// looked up from the new position.
void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapAnimationTime(t, m_ClipStart, m_ClipEnd, m_WrapMode);
    RequestResync();
}

void AnimationState::SetSpeed(float s)
{
    // A parked cursor still points at the event whose handler set the speed to zero. Moving it one
    // step in the new direction keeps that event from firing twice.
    if ((m_Flags & kCursorMask) == kCursorParked && s != 0)
    {
        int direction = s > 0 ? 1 : -1;
        const float length = m_ClipEnd - m_ClipStart;
        if (m_WrapMode == kWrapPingPong && length > 0)
        {
            const double lap = std::floor((m_Time - m_ClipStart) / length);
            // Odd ping-pong laps run through the clip backwards, so the step is flipped: in the
            // range 0 to 2, time 3 is lap 1 and a positive speed moves the cursor down.
            if (std::fmod(std::fabs(lap), 2.0) == 1.0)
                direction = -direction;
        }
        m_Flags &= ~kCursorMask;
        m_EventCursor += direction;
    }
    else if (SignOf(s) != SignOf(m_Speed))
    {
        // The cursor names the next event in the old direction, which no longer holds once the
        // sign of the speed changes.
        RequestResync();
    }
    m_Speed = s;
    // Only the default and once modes run out, at the clip edge that lies in the direction of
    // play; the others get an infinity.
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0 ? m_ClipEnd : m_ClipStart;
    else
        m_StopTime = m_Speed >= 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapAnimationTime(static_cast<float>(m_Time), m_ClipStart, m_ClipEnd, mode);
    if (mode == kWrapDefault || mode == kWrapOnce)
        m_StopTime = m_Speed >= 0 ? m_ClipEnd : m_ClipStart;
    else
        m_StopTime = m_Speed >= 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::Stop()
{
    // Removal is requested only if the state was playing, so this test must come before kEnabled
    // is cleared.
    if (IsEnabled() && (m_Flags & kRemoveWhenStopped))
        m_Flags |= kRemoveNow;
    m_Flags &= ~kEnabled;
    m_Time = 0;
    m_WrappedTime = WrapAnimationTime(0, m_ClipStart, m_ClipEnd, m_WrapMode);
    m_Flags &= ~(kFading | kStopWhenFaded | kCursorMask);
    RequestResync();
}

int AnimationState::UpdateFading(float dt, bool forceEnd)
{
    m_Weight += m_FadeSpeed * dt;
    // The weight must pass the target, in the direction of the fade, before the fade ends; it is
    // then set exactly: 0.9 + 1.5 * 0.1 = 1.05 passes 1 and becomes 1.
    const bool ended = forceEnd || (m_FadeSpeed > 0 && m_Weight > m_TargetWeight) ||
                       (m_FadeSpeed <= 0 && m_Weight < m_TargetWeight);
    if (!ended)
        return 0;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kEndFadeStarted);
    if (m_Flags & kStopWhenFaded)
    {
        // Saved first, because Stop resets the wrapped time.
        m_StopWrappedTime = m_WrappedTime;
        Stop();
        return 1;
    }
    return 0;
}

// When the clip goes away the last clip range is kept, so times can still be wrapped without a
// clip.
void AnimationState::OnClipChanged(bool present)
{
    if (present && m_Clip)
    {
        ReadClipRange();
        SetFlag(kHasEvents, m_Clip->HasEvents());
    }
    else
    {
        m_Clip = nullptr;
        m_Flags &= ~kHasEvents;
    }
    m_Dirty |= kDirtyRebind;
}

int AnimationState::UpdateAnimationState(double gameTime, Animation& owner)
{
    // Subtracted in double and narrowed afterwards, so that the step stays precise at large game
    // times.
    const float dt = static_cast<float>(gameTime - m_LastUpdateTime);
    m_LastUpdateTime = gameTime;
    const float delta = m_Speed * dt;
    int stopped = 0;
    // At speed 0 neither time nor events move, but a running fade below still advances by dt.
    if (delta != 0)
    {
        const double oldTime = m_Time;
        m_Time += delta;
        const float w = m_WrappedTime;
        const float length = m_ClipEnd - m_ClipStart;
        float next = w;
        bool valid = true;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            next = w + delta;
            break;
        case kWrapOnce:
        case kWrapClampForever:
            next = static_cast<float>(std::min<double>(std::max<double>(m_Time, m_ClipStart), m_ClipEnd));
            break;
        case kWrapLoop:
            next = w + delta;
            if (!(next >= m_ClipStart && next < m_ClipEnd))
            {
                if (length > 0)
                {
                    // Recomputed from the double m_Time when the lap is left, which drops the
                    // rounding error that adding delta to a float has gathered.
                    const double a = m_Time - m_ClipStart;
                    next = static_cast<float>(m_ClipStart + (a - length * std::floor(a / length)));
                }
                else
                {
                    next = m_ClipStart;
                }
            }
            break;
        case kWrapPingPong:
            next = WrapAnimationTime(static_cast<float>(m_Time), m_ClipStart, m_ClipEnd, kWrapPingPong);
            break;
        default:
            LogEngineMessage("Unknown wrapMode", 0, "", __LINE__, kLogError, nullptr, 0);
            next = w + delta;
            valid = false;
            break;
        }

        if ((m_Flags & kHasEvents) && valid && m_Clip && !m_Clip->m_Events.empty())
        {
            const bool fwd = m_Speed >= 0;
            const double t = m_Time;
            const float start = m_ClipStart;
            const float end = m_ClipEnd;
            switch (m_WrapMode)
            {
            case kWrapDefault:
                FireEvents(w + delta, fwd, owner, start, start, false);
                break;
            case kWrapOnce:
            case kWrapClampForever:
                FireEvents(static_cast<float>(t), fwd, owner, start, start, false);
                break;
            case kWrapLoop:
            {
                const float moved = w + delta;
                if (moved >= start && moved < end)
                {
                    // The lap start passed here turns an event's clip time back into unwrapped
                    // time: in the range 0 to 2, t = 4.7 and next = 0.7 give 4, so an event at 0.5
                    // lies at 4.5.
                    FireEvents(next, fwd, owner, start, t - (next - start), false);
                }
                else if (moved >= end)
                {
                    // Crossing the end takes two passes: the rest of the old lap, then the new lap
                    // from event 0. If a handler interrupts the first pass, the second must not
                    // run.
                    if (FireEvents(end, fwd, owner, start, t - (next - start) - length, false) == 1)
                    {
                        m_EventCursor = 0;
                        m_Flags &= ~kCursorMask;
                        FireEvents(next, fwd, owner, start, t - (next - start), false);
                    }
                }
                else
                {
                    // The same crossing in reverse: in the range 0 to 2, t = -0.5 wraps to 1.5, so
                    // the lap being left starts at 0 and the one entered at -2.
                    if (FireEvents(start, fwd, owner, start, t + (end - next), false) == 1)
                    {
                        m_EventCursor = static_cast<int>(m_Clip->m_Events.size()) - 1;
                        m_Flags &= ~kCursorMask;
                        FireEvents(next, fwd, owner, start, t + (end - next) - length, false);
                    }
                }
                break;
            }
            case kWrapPingPong:
            {
                if (!(length > 0))
                    break;
                const double oldLap = std::floor((oldTime - start) / length);
                const double newLap = std::floor((t - start) / length);
                // The clip plays forwards when the speed is positive on an even lap or negative on
                // an odd one; the absolute value keeps the parity test valid for negative laps.
                const bool newLapOdd = std::fmod(std::fabs(newLap), 2.0) == 1.0;
                if (oldLap == newLap)
                {
                    FireEvents(next, fwd != newLapOdd, owner, start, t - (next - start), false);
                    break;
                }
                const bool forwardInClip = fwd != newLapOdd;
                const int count = static_cast<int>(m_Clip->m_Events.size());
                if (forwardInClip)
                {
                    const double c = m_Speed < 0 ? t + (next - start) : t - (next - start);
                    if (FireEvents(start, false, owner, start, c, fwd) == 1)
                    {
                        // An event exactly on the turning point was already fired by the first
                        // pass, so the way back starts one event further on.
                        m_EventCursor = m_Clip->m_Events.front().time == start ? 1 : 0;
                        m_Flags &= ~kCursorMask;
                        FireEvents(next, true, owner, end, c, !fwd);
                    }
                }
                else
                {
                    const double c = m_Speed < 0 ? t + (end - next) : t - (end - next);
                    if (FireEvents(end, true, owner, end, c, !fwd) == 1)
                    {
                        // With a single event at the end this gives -1, and FireEvents then
                        // returns at once.
                        m_EventCursor = m_Clip->m_Events.back().time == end ? count - 2 : count - 1;
                        m_Flags &= ~kCursorMask;
                        FireEvents(next, false, owner, start, c, fwd);
                    }
                }
                break;
            }
            default:
                break;
            }
        }
        // A time set by an event handler wins.
        if (m_WrappedTime == w)
            m_WrappedTime = next;
    }

    if (!(m_Flags & kEndFadeStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far the time has run into the closing fade: stop time 2, fade length 0.3 and time
        // 1.8 give 0.1.
        const double over = m_Speed >= 0 ? m_Time - (m_StopTime - m_EndFadeLength)
                                         : (m_StopTime + m_EndFadeLength) - m_Time;
        if (over > 0)
        {
            SetWeightTarget(0, m_EndFadeLength, true);
            // Set after SetWeightTarget, which clears this flag, and before UpdateFading, which
            // clears it again if the fade ends here. While it is set, the closing fade is not
            // started again on each update.
            m_Flags |= kEndFadeStarted;
            stopped |= UpdateFading(static_cast<float>(over), m_EndFadeLength == 0);
        }
    }
    if (m_Flags & kFading)
        stopped |= UpdateFading(dt, false);
    return stopped;
}

int AnimationState::FireEvents(float limit, bool forward, Animation& owner, float lapBase, double lapStart,
                               bool reversed)
{
    AnimationClip* clip = m_Clip;
    if (!clip)
        return 1;
    const int count = static_cast<int>(clip->m_Events.size());
    // The lookup relies on events sorted by time and includes one at the current position: with
    // events at 0.2, 0.5 and 0.9 and wrapped time 0.5, both directions pick index 1.
    if ((m_Flags & kCursorMask) == kCursorResync)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count; ++i)
                if (clip->m_Events[static_cast<size_t>(i)].time >= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (clip->m_Events[static_cast<size_t>(i)].time <= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        m_Flags &= ~kCursorMask;
        if (found >= 0)
        {
            m_EventCursor = found;
        }
        else
        {
            // Nothing lies ahead: the cursor waits past the end in the direction of play,
            // so that no event behind the current position fires again.
            m_Flags |= kCursorNotFound;
            m_EventCursor = forward ? count : -1;
        }
    }
    if (m_EventCursor < 0)
        return 1;
    while (m_EventCursor < count)
    {
        // The handler may change the clip's list: read the event by index every time.
        AnimationEvent& event = clip->m_Events[static_cast<size_t>(m_EventCursor)];
        const float eventTime = event.time;
        // An event exactly at the limit still fires; the cursor then moves past it, so the next
        // step does not repeat it.
        if (forward ? eventTime > limit : eventTime < limit)
            return 1;
        const int speedSign = SignOf(m_Speed);
        const float wrappedBefore = m_WrappedTime;
        FireAnimationEvent(event, this, owner);
        // The handler replaced or dropped the clip, so the cursor and the count no longer belong
        // to it.
        if (m_Clip != clip)
            return 0;
        if ((m_Flags & kCursorMask) == kCursorResync)
        {
            // An unchanged speed sign or a moved wrapped time means that the handler repositioned
            // the state, and that position must stand.
            if (SignOf(m_Speed) == speedSign || m_WrappedTime != wrappedBefore)
                return 0;
            // The handler only reversed the direction: continue from the event backwards.
            const double offset = eventTime - lapBase;
            // m_Time was already advanced by the whole step, so both times are taken back to the
            // event where the direction changed.
            m_Time = reversed ? lapStart - offset : lapStart + offset;
            m_WrappedTime = eventTime;
            m_Flags &= ~kCursorMask;
            // Steps off the event just fired, or parks on it at speed 0 until SetSpeed supplies a
            // direction.
            if (m_Speed != 0)
                m_EventCursor += forward ? -1 : 1;
            else
                m_Flags |= kCursorParked;
            return 0;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor < 0)
            return 1;
    }
    return 1;
}
