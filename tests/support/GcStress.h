// Whether the test program runs under the collector's stress mode (OBJRT_GC_STRESS set and
// not "0": a collection every few allocations). Tests that measure time or memory, or walk
// very long tables, make them shorter there and leave the figures to the plain run.
#pragma once

#include <cstdlib>
#include <string>

namespace vanta::test
{
inline bool GcStressed()
{
    const char* every = std::getenv("OBJRT_GC_STRESS");
    return every && *every && std::string(every) != "0";
}
} // namespace vanta::test
