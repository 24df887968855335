#include "runtime/player/DownloadEstimate.h"

#include "plat/clock.h"

double EstimateDownloadSecondsLeft(int32_t done, int32_t expected, double start)
{
    double elapsed = plat::Clock::GetMonotonicSeconds() - start;
    if (elapsed < 0.1)
        elapsed = 0.1;
    double rate = static_cast<double>(done) / elapsed;
    // As 64-bit values: the difference of two 32-bit counts cannot overflow there.
    int64_t remaining = static_cast<int64_t>(expected) - static_cast<int64_t>(done);
    if (remaining < 0)
        remaining = 0;
    return static_cast<double>(remaining) / rate;
}
