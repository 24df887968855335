#pragma once
// A process-wide count of changes to what game objects are made of: it moves whenever a
// component is added to or removed from a game object, a game object's component list
// is loaded, checked or written by cloning, or a script behaviour's class changes. A
// cache of "which components of this object have some trait" that recorded the count
// stays valid while the count has not moved. Any thread may raise it (loading runs on
// its own thread); readers compare it on the main thread.
#include <atomic>
#include <cstdint>

namespace ComponentSetVersion
{
inline std::atomic<uint64_t> g_Count{1};

inline uint64_t Get() { return g_Count.load(std::memory_order_relaxed); }
inline void Bump() { g_Count.fetch_add(1, std::memory_order_relaxed); }
} // namespace ComponentSetVersion
