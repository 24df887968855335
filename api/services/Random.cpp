/*
 * Forwards draws to the engine's generator, with a separate native for float and integer ranges.
 */
#include "api/services/Random.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
// The drawn value v weighs min, as v·min + (1 − v)·max: for 2 and 5, a v near 1 lands near 2.
float Random::Range(float min, float max)
{
    static auto range = OBJRT_ICALL(float(float, float), "VantaEngine.Random::Range(System.Single,System.Single)");
    return range(min, max);
}

// Range(5, 2) gives 5, 4 or 3, never 2.
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static auto range =
        OBJRT_ICALL(int32_t(int32_t, int32_t), "VantaEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return range(min, max);
}

float Random::get_value()
{
    static auto value = OBJRT_ICALL(float(), "VantaEngine.Random::get_value()");
    return value();
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Random, "VantaEngine", "Random")
{
    using T = VantaEngine::Random;
    using namespace objrt::attrs;
    c.Sealed();
    // Both overloads share one script name, told apart by argument types.
    c.Method<float(float, float)>("Range", &T::Range);
    c.Method<int32_t(int32_t, int32_t)>("Range", &T::Range);
    c.Property("value", &T::get_value, nullptr);
    c.Method("RandomRangeInt", &T::RandomRangeInt, objrt::attrs::Private | objrt::attrs::Static);
}
