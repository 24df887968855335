/*
 * Supplies a process-wide clock and the number of processors to use. In virtual mode time is a
 * refresh counter that moves only through AdvanceRefreshes; in real mode it is the monotonic
 * system clock, measured from the first reading after SetMode. Both calls end in NotifyListeners,
 * which runs the callbacks on the calling thread while it holds neither of the two mutexes. The
 * processor count is the override if one is set, otherwise the calling thread's affinity capped by
 * the cgroup quotas.
 */
#include "plat/clock.h"
#include "plat/system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace plat
{
namespace
{
std::atomic<Clock::Mode> g_Mode{Clock::Mode::Virtual};
std::atomic<uint64_t> g_Refreshes{0};

// Guards the two variables below as a pair: g_RealOrigin has a meaning only while g_HasRealOrigin
// is true.
std::mutex g_RealOriginMutex;
bool g_HasRealOrigin = false;
double g_RealOrigin = 0.0;

double ReadMonotonic()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::atomic<int> g_ProcessorOverride{0};

struct Listener
{
    Clock::ChangeListener fn;
    void* userData;
};
std::mutex g_ListenersMutex;
std::vector<Listener> g_Listeners;

void NotifyListeners()
{
    // Callbacks run from a copy, outside the lock, so a callback may add or remove listeners
    // without deadlocking on the mutex. Such changes count from the next round.
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(g_ListenersMutex);
        listeners = g_Listeners;
    }
    for (const Listener& l : listeners)
        l.fn(l.userData);
}
} // namespace

void Clock::SetMode(Mode mode)
{
    // Time restarts at zero on each call, even when the mode stays the same.
    g_Mode.store(mode, std::memory_order_relaxed);
    g_Refreshes.store(0, std::memory_order_relaxed);
    {
        // The lock ends with this block because a listener may ask for the time, which in real
        // mode takes the same mutex: notifying under it would deadlock.
        std::lock_guard<std::mutex> lock(g_RealOriginMutex);
        g_HasRealOrigin = false;
    }
    NotifyListeners();
}

namespace
{
std::atomic<bool> g_WaitsForWorkers{false};
}

void Clock::SetWaitsForWorkers(bool wait)
{
    g_WaitsForWorkers.store(wait, std::memory_order_relaxed);
}

bool Clock::WaitsForWorkers()
{
    return g_WaitsForWorkers.load(std::memory_order_relaxed);
}

Clock::Mode Clock::GetMode()
{
    return g_Mode.load(std::memory_order_relaxed);
}

double Clock::GetMonotonicSeconds()
{
    if (GetMode() == Mode::Virtual)
        return static_cast<double>(g_Refreshes.load(std::memory_order_relaxed)) / kRefreshesPerSecond;
    double now = ReadMonotonic();
    std::lock_guard<std::mutex> lock(g_RealOriginMutex);
    // The reading that finds no origin becomes the origin, so it returns exactly 0.
    if (!g_HasRealOrigin)
    {
        g_HasRealOrigin = true;
        g_RealOrigin = now;
    }
    return now - g_RealOrigin;
}

void Clock::AdvanceRefreshes(uint64_t count)
{
    if (GetMode() != Mode::Virtual || count == 0)
        return;
    // The counter moves before the listeners are called, so they read the new time. A count of
    // zero has returned above and calls nobody.
    g_Refreshes.fetch_add(count, std::memory_order_relaxed);
    NotifyListeners();
}

void Clock::AddChangeListener(ChangeListener listener, void* userData)
{
    std::lock_guard<std::mutex> lock(g_ListenersMutex);
    g_Listeners.push_back({listener, userData});
}

void Clock::RemoveChangeListener(ChangeListener listener, void* userData)
{
    std::lock_guard<std::mutex> lock(g_ListenersMutex);
    // Function and user data must both match, and every matching entry goes: a pair added twice is
    // called twice per round, but one removal clears both.
    std::erase_if(g_Listeners, [&](const Listener& l) { return l.fn == listener && l.userData == userData; });
}

uint64_t Clock::GetRefreshCount()
{
    return g_Refreshes.load(std::memory_order_relaxed);
}

namespace
{
// A file that cannot be opened reads as empty text; the number parsing below then finds nothing,
// which counts as no limit.
std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::string();
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Processors of quota / period rounded up; 0 for no quota or numbers that make no sense.
int ProcessorsOfQuota(double quota, double period)
{
    // The comparisons are negated so that NaN is refused too. A quota of -1 also ends here.
    if (!(quota > 0) || !(period > 0))
        return 0;
    // 150000 / 100000 is 1.5 and becomes 2. The upper bound on the next line keeps the conversion
    // to int in range.
    double processors = std::ceil(quota / period);
    return processors >= 1 && processors < 1e6 ? static_cast<int>(processors) : 0;
}

// The smallest limit over `directory` and its parents up to `top` (both without a
// trailing slash), as `limitIn` reads it from one directory (0 = none there).
template <class LimitIn> int SmallestLimitUpTo(const std::string& top, std::string directory, LimitIn limitIn)
{
    int smallest = 0;
    for (;;)
    {
        int limit = limitIn(directory);
        if (limit > 0 && (smallest == 0 || limit < smallest))
            smallest = limit;
        if (directory.size() <= top.size())
            return smallest;
        // The directory is `top` plus parts that begin with a slash, so cutting at the last slash
        // ends exactly at `top`: from "/r/a/b" the walk reads "/r/a/b", "/r/a" and "/r".
        directory.resize(directory.rfind('/'));
    }
}

// The processors of the calling thread's CPU affinity (0 when it cannot be read).
int AffinityProcessorCount()
{
    // sched_getaffinity fails with EINVAL when the mask is smaller than the kernel's, so the mask
    // doubles from 1024 up to 65536 processors; another error ends the search.
    for (int cpus = 1024; cpus <= 1 << 16; cpus *= 2)
    {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            return 0;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read)
            return count;
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}
} // namespace

int GetCgroupProcessorLimit(const std::string& root, const std::string& selfCgroup)
{
    int smallest = 0;
    auto take = [&smallest](int limit) {
        if (limit > 0 && (smallest == 0 || limit < smallest))
            smallest = limit;
    };
    std::istringstream lines(selfCgroup);
    std::string line;
    while (std::getline(lines, line))
    {
        // "hierarchy-id:controllers:path"; the path never holds the separators before it.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        // Paths that are relative or have a part starting with two dots are skipped, because
        // joined to `root` they could lead outside it.
        if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos)
            continue;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        // The root group becomes an empty path, so that `root + path` has no trailing slash, as
        // SmallestLimitUpTo requires.
        if (path == "/")
            path.clear();
        if (line.compare(0, first, "0") == 0 && controllers.empty())
        {
            // Version 2: "cpu.max" holds "max <period>" or "<quota> <period>".
            take(SmallestLimitUpTo(root, root + path, [](const std::string& directory) {
                std::istringstream max(ReadSmallFile(directory + "/cpu.max"));
                std::string quota;
                double period = 0;
                if (!(max >> quota >> period) || quota == "max")
                    return 0;
                return ProcessorsOfQuota(std::atof(quota.c_str()), period);
            }));
            continue;
        }
        std::istringstream names(controllers);
        std::string name;
        bool hasCpu = false;
        // Whole names are compared: "cpuacct" alone is not "cpu".
        while (std::getline(names, name, ','))
            hasCpu = hasCpu || name == "cpu";
        if (!hasCpu)
            continue;
        // Version 1: the controller is mounted under its own name or its joint name.
        for (const std::string& mount : {root + "/" + controllers, root + "/cpu"})
            take(SmallestLimitUpTo(mount, mount + path, [](const std::string& directory) {
                // A missing file leaves its number at 0, which ProcessorsOfQuota turns into no
                // limit.
                double quota = 0, period = 0;
                std::istringstream(ReadSmallFile(directory + "/cpu.cfs_quota_us")) >> quota;
                std::istringstream(ReadSmallFile(directory + "/cpu.cfs_period_us")) >> period;
                return ProcessorsOfQuota(quota, period);
            }));
    }
    return smallest;
}

int GetProcessorCount()
{
    int count = g_ProcessorOverride.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = AffinityProcessorCount();
    if (count < 1)
    {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<int>(online) : 1;
    }
    const int quota = GetCgroupProcessorLimit("/sys/fs/cgroup", ReadSmallFile("/proc/self/cgroup"));
    // The quota can only lower the count. Both numbers are at least 1 here, so the result is too.
    return quota > 0 ? std::min(count, quota) : count;
}

void SetProcessorCountOverride(int count)
{
    g_ProcessorOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
} // namespace plat
