#pragma once
// The base of the toolkit's components that animate in real time, so that they
// keep running while the game's time scale is 0: each frame's real time in
// whole milliseconds, the rounding remainder carried into the next frame, one
// frame at most one second.
#include "api/Behaviours.h"
#include "objrt/register.h"

namespace game
{
class IgnoreTimeScale : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(IgnoreTimeScale, VantaEngine::RiziBehaviour)

public:
    float mTimeStart;
    float mTimeDelta;
    float mActual;
    objrt::Bool mTimeStarted;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    float get_realTimeDelta() { return mTimeDelta; }
    // Restarts the measurement: the next delta counts from now.
    virtual void OnEnable();
    // One frame's real-time delta, measured on the engine's real-time clock.
    float UpdateRealTimeDelta();
    // The same against the given clock reading (seconds since start-up).
    float UpdateRealTimeDelta(float now);
};
}
