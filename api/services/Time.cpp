#include "api/services/Time.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
float Time::get_time()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_time()");
    return read();
}

float Time::get_deltaTime()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_deltaTime()");
    return read();
}

float Time::get_unscaledTime()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_unscaledTime()");
    return read();
}

float Time::get_unscaledDeltaTime()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_unscaledDeltaTime()");
    return read();
}

float Time::get_fixedDeltaTime()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_fixedDeltaTime()");
    return read();
}

float Time::get_maximumDeltaTime()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_maximumDeltaTime()");
    return read();
}

float Time::get_timeScale()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_timeScale()");
    return read();
}

void Time::set_timeScale(float value)
{
    static auto write = OBJRT_ICALL(void(float), "VantaEngine.Time::set_timeScale(System.Single)");
    write(value);
}

int32_t Time::get_frameCount()
{
    static auto read = OBJRT_ICALL(int32_t(), "VantaEngine.Time::get_frameCount()");
    return read();
}

float Time::get_realtimeSinceStartup()
{
    static auto read = OBJRT_ICALL(float(), "VantaEngine.Time::get_realtimeSinceStartup()");
    return read();
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Time, "VantaEngine", "Time")
{
    using T = VantaEngine::Time;
    c.Sealed();
    c.Property("time", &T::get_time, nullptr);
    c.Property("deltaTime", &T::get_deltaTime, nullptr);
    c.Property("unscaledTime", &T::get_unscaledTime, nullptr);
    c.Property("unscaledDeltaTime", &T::get_unscaledDeltaTime, nullptr);
    c.Property("fixedDeltaTime", &T::get_fixedDeltaTime, nullptr);
    c.Property("maximumDeltaTime", &T::get_maximumDeltaTime, nullptr);
    c.Property("timeScale", &T::get_timeScale, &T::set_timeScale);
    c.Property("frameCount", &T::get_frameCount, nullptr);
    c.Property("realtimeSinceStartup", &T::get_realtimeSinceStartup, nullptr);
}
