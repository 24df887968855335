#pragma once
// VantaEngine.Random: the engine's shared pseudo-random generator (xorshift over 128
// bits, seeded once at process start; scripts cannot reseed it).
#include "objrt/register.h"

namespace VantaEngine
{
class Random : public System::Object
{
    OBJRT_CLASS(Random, System::Object)

public:
    // Between min and max, both included, whichever is larger.
    static float Range(float min, float max);
    // min ... max - 1 (min < max), max + 1 ... min (min > max), min (equal; nothing drawn).
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    // 0 ... 1, both included.
    static float get_value();

    // Registered as private to scripts.
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};
} // namespace VantaEngine
