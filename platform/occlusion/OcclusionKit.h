#pragma once
// The occlusion-culling kit as the engine sees it: baked occlusion data ("tomes") loaded
// from a memory block, with their status, size and object count. This kit carries no
// occlusion solver: every block loads as a tome whose status says the data cannot be
// used, and the engine then culls without occlusion data.
#include <cstddef>
#include <cstdint>

namespace occlusion
{
struct Tome;

enum TomeStatus : int
{
    kTomeValid = 0,
    kTomeUnsupported = 1, // data of a format this kit cannot use
};

// A tome over a copy of the bytes; null for an empty block. Release it with ReleaseTome.
Tome* LoadTome(const uint8_t* bytes, size_t length);
void ReleaseTome(Tome* tome);
TomeStatus GetTomeStatus(const Tome* tome);
// The size in bytes of the data the tome was loaded from.
size_t GetTomeSize(const Tome* tome);
const uint8_t* GetTomeData(const Tome* tome);
// Baked objects the tome describes (0 for an unusable tome).
int GetTomeObjectCount(const Tome* tome);
} // namespace occlusion
