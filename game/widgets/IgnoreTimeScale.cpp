/*
 * Measures real time between successive calls and registers the component with the runtime.
 * OnEnable sets the starting point; UpdateRealTimeDelta then measures from the previous reading
 * and stores the result for get_realTimeDelta.
 */
#include "game/widgets/IgnoreTimeScale.h"

#include "api/services/Time.h"

#include <cmath>

namespace game
{
namespace VE = VantaEngine;

void IgnoreTimeScale::OnEnable()
{
    mTimeStarted = true;
    mTimeDelta = 0.0f;
    mTimeStart = VE::Time::get_realtimeSinceStartup();
}

float IgnoreTimeScale::UpdateRealTimeDelta()
{
    return UpdateRealTimeDelta(VE::Time::get_realtimeSinceStartup());
}

float IgnoreTimeScale::UpdateRealTimeDelta(float now)
{
    if (!mTimeStarted)
    {
        mTimeStarted = true;
        mTimeStart = now;
        mTimeDelta = 0.0f;
        return 0.0f;
    }
    const float gap = now - mTimeStart;
    // A clock that steps back adds nothing. A gap of 0.0164 s yields 0.016 and carries 0.0004;
    // 0.0166 yields 0.017 and carries -0.0004.
    mActual += gap > 0.0f ? gap : 0.0f;
    mTimeDelta = 0.001f * std::round(mActual * 1000.0f); // halves away from zero
    mActual -= mTimeDelta;
    // The cap follows the subtraction, so time beyond one second is dropped and not carried over.
    if (mTimeDelta > 1.0f)
        mTimeDelta = 1.0f;
    mTimeStart = now;
    return mTimeDelta;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::IgnoreTimeScale, "", "IgnoreTimeScale")
{
    using T = game::IgnoreTimeScale;
    c.Field("mTimeStart", &T::mTimeStart, Private | NotSerialized);
    c.Field("mTimeDelta", &T::mTimeDelta, Private | NotSerialized);
    c.Field("mActual", &T::mActual, Private | NotSerialized);
    c.Field("mTimeStarted", &T::mTimeStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("realTimeDelta", &T::get_realTimeDelta, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
}
