#pragma once

#include <string>

namespace plat
{
// Number of processors the device reports, at least 1. The device profile (or a
// test) may set it; otherwise it is the number of processors this process may run
// on: those of the calling thread's CPU affinity, fewer where a cgroup CPU quota
// allows less (the quota divided by its period, rounded up).
int GetProcessorCount();
// Sets the count GetProcessorCount reports; 0 or less returns to the host's count.
void SetProcessorCountOverride(int count);
// The processors a cgroup CPU quota allows (rounded up), or 0 when no quota is set:
// the smallest quota of the process's cgroup and its ancestors, for the hierarchy
// mounted at `root` (normally "/sys/fs/cgroup"; version 2 "cpu.max" or version 1
// "cpu.cfs_quota_us" and "cpu.cfs_period_us") and the text of /proc/self/cgroup.
int GetCgroupProcessorLimit(const std::string& root, const std::string& selfCgroup);
} // namespace plat
