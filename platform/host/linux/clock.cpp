#include "plat/clock.h"
#include "plat/system.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace plat
{
namespace
{
std::atomic<Clock::Mode> g_Mode{Clock::Mode::Virtual};
std::atomic<uint64_t> g_Refreshes{0};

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
    g_Mode.store(mode, std::memory_order_relaxed);
    g_Refreshes.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(g_RealOriginMutex);
        g_HasRealOrigin = false;
    }
    NotifyListeners();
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
    std::erase_if(g_Listeners, [&](const Listener& l) { return l.fn == listener && l.userData == userData; });
}

uint64_t Clock::GetRefreshCount()
{
    return g_Refreshes.load(std::memory_order_relaxed);
}

int GetProcessorCount()
{
    int count = g_ProcessorOverride.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

void SetProcessorCountOverride(int count)
{
    g_ProcessorOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
} // namespace plat
