#pragma once
// This process's resident memory from /proc: the current and the peak resident set
// size, and a reset of the peak (Linux 4.0 on), so that a test can measure what one
// step of its own took at most.
#include <fstream>
#include <string>

namespace vanta::test
{
// A "VmRSS"-style field of /proc/self/status in kilobytes; -1 when it cannot be read.
inline long ProcStatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Sets the peak to the current resident size; false when the kernel refuses.
inline bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good() && ProcStatusKilobytes("VmHWM") >= 0;
}

// The resident size now and at most since the last reset, in kilobytes.
inline long ResidentKilobytes()
{
    return ProcStatusKilobytes("VmRSS");
}
inline long PeakResidentKilobytes()
{
    return ProcStatusKilobytes("VmHWM");
}
} // namespace vanta::test
