#pragma once
// Native memory the collector scans: for holders of managed references that are not
// managed objects themselves (test fixtures, which the test framework makes with new;
// containers of Refs outside managed memory).
#include <cstddef>
#include <new>
#include <vector>

namespace objrt
{
namespace gc
{
// A range of native memory scanned as a root while it is registered; ranges registered
// before Init are scanned from Init on. A range is removed exactly as it was added.
void AddRoots(void* begin, void* end);
void RemoveRoots(void* begin, void* end);
}

// An object of a class derived from Rooted, made with new, is scanned by the collector
// for as long as it lives, so that its Ref members keep their targets. Memory it owns
// apart from itself (a std::vector's elements, a std::function's captures, a unique_ptr's
// target) is not scanned: hold Handles there, or use a RootedVector.
class Rooted
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // One object, one range: arrays of them are not rooted, so they are refused.
    static void* operator new[](std::size_t) = delete;
    static void operator delete[](void*) = delete;
};

// An allocator whose blocks the collector scans while they are allocated, so that a
// container of Refs with it keeps its elements' targets wherever the container lives.
// Each block is a root range, of which the collector keeps about 2,000 in all (more abort
// the program): for a few holders at a time, not for the nodes of a map.
template <class T> class RootedAllocator
{
public:
    using value_type = T;
    RootedAllocator() = default;
    template <class U> RootedAllocator(const RootedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        void* p = ::operator new(n * sizeof(T));
        gc::AddRoots(p, static_cast<char*>(p) + n * sizeof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        gc::RemoveRoots(p, p + n);
        ::operator delete(p);
    }
    template <class U> bool operator==(const RootedAllocator<U>&) const noexcept { return true; }
};
template <class T> using RootedVector = std::vector<T, RootedAllocator<T>>;
}
