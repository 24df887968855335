#pragma once
// VantaEngine.Time: the clock values of the current frame, read from the engine's
// time manager, and the time scale.
#include "objrt/register.h"

namespace VantaEngine
{
class Time : public System::Object
{
    OBJRT_CLASS(Time, System::Object)

public:
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_maximumDeltaTime();
    static float get_timeScale();
    // Accepted in 0 ... 100; otherwise the engine logs an error and keeps the old scale.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    // Independent of the time scale.
    static float get_realtimeSinceStartup();
};
} // namespace VantaEngine
