#pragma once
#include <cstdint>

// Seconds a running download still needs at its average rate since the start:
// `done` bytes received of `expected` (0 when no length was announced), `start`
// the host clock's monotonic seconds when the request started. Elapsed times
// below 0.1 s count as 0.1 s. With no byte received yet the rate is 0, so the
// result is +infinity while bytes remain (not-a-number when nothing is expected).
double EstimateDownloadSecondsLeft(int32_t done, int32_t expected, double start);
