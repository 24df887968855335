#pragma once

namespace plat
{
// Number of processors the device reports, at least 1. The device profile (or a
// test) may set it; otherwise it is the host's count of online processors.
int GetProcessorCount();
// Sets the count GetProcessorCount reports; 0 or less returns to the host's count.
void SetProcessorCountOverride(int count);
} // namespace plat
