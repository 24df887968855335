#pragma once
// A process-wide count of changes to the shape of the scene hierarchy: it moves
// whenever a transform's parent or list of children changes (parenting, sibling
// order, removal, the repair after loading, a transform replaced by another) or a game
// object's own active flag is set. Together with ComponentSetVersion it tells a cache
// of "the components of some kind below this object" that it is still valid: neither
// count has moved since the cache was taken. Any thread may raise it; readers compare
// it on the main thread.
#include <atomic>
#include <cstdint>

namespace HierarchyVersion
{
inline std::atomic<uint64_t> g_Count{1};

inline uint64_t Get() { return g_Count.load(std::memory_order_relaxed); }
inline void Bump() { g_Count.fetch_add(1, std::memory_order_relaxed); }
} // namespace HierarchyVersion
