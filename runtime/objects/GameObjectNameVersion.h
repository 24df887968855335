#pragma once
// A process-wide count of changes to game objects' names: it moves whenever a game
// object is given a name other than the one it has, or its state (name included) is
// read in. Together with HierarchyVersion it tells a cache of "the child of this
// transform named so" that it is still valid: neither count has moved since the cache
// was taken. Any thread may raise it; readers compare it on the main thread.
#include <atomic>
#include <cstdint>

namespace GameObjectNameVersion
{
inline std::atomic<uint64_t> g_Count{1};

inline uint64_t Get() { return g_Count.load(std::memory_order_relaxed); }
inline void Bump() { g_Count.fetch_add(1, std::memory_order_relaxed); }
} // namespace GameObjectNameVersion
