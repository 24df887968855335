#pragma once
// Allocators that take the nodes of a node container (list, set, map) from fixed-block
// pools, one node a block.
//
// FixedBlockPoolAllocator<T> takes them from a pool its owner gives it (and keeps);
// SharedNodePoolAllocator<T> from a process-wide pool for the node's size, named
// "mempoolalloc" with 32768-byte bubbles, made on first use under a one-time
// initialisation and entered in the list of pools. A pool takes no lock: the
// containers using one pool are used by one thread at a time.
#include "runtime/core/files/FixedBlockPool.h"

#include <cstddef>
#include <mutex>
#include <new>

template <class T>
struct FixedBlockPoolAllocator
{
    using value_type = T;
    FixedBlockPool* pool = nullptr;

    explicit FixedBlockPoolAllocator(FixedBlockPool* p) : pool(p) {}
    template <class U>
    FixedBlockPoolAllocator(const FixedBlockPoolAllocator<U>& other) : pool(other.pool)
    {
    }
    T* allocate(size_t count)
    {
        // Containers ask for one node at a time; anything else is not a node.
        if (count != 1 || sizeof(T) > static_cast<size_t>(pool->GetBlockSize()))
            return static_cast<T*>(::operator new(count * sizeof(T)));
        void* block = pool->Allocate(sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count != 1 || sizeof(T) > static_cast<size_t>(pool->GetBlockSize()))
            ::operator delete(pointer);
        else
            pool->Deallocate(pointer);
    }
    template <class U>
    bool operator==(const FixedBlockPoolAllocator<U>& other) const
    {
        return pool == other.pool;
    }
};

inline constexpr int kSharedNodePoolBubbleSize = 32768;

// The process-wide pool of blocks of Size bytes.
template <size_t Size>
FixedBlockPool& GetSharedNodePool()
{
    static std::once_flag once;
    static FixedBlockPool* pool = nullptr;
    std::call_once(once, [] {
        pool = NewRegisteredFixedBlockPool("mempoolalloc", static_cast<int>(Size), kSharedNodePoolBubbleSize);
        if (!pool)
            throw std::bad_alloc();
    });
    return *pool;
}

// The shared pool of the tree nodes of ordered sets of 32-bit ints (20 bytes with 4-byte
// pointers): made and entered in the list of pools on first use.
FixedBlockPool& GetTreeNodePool20();

template <class T>
struct SharedNodePoolAllocator
{
    using value_type = T;
    SharedNodePoolAllocator() = default;
    template <class U>
    SharedNodePoolAllocator(const SharedNodePoolAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        void* block = GetSharedNodePool<sizeof(T)>().Allocate(sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count != 1)
            ::operator delete(pointer);
        else
            GetSharedNodePool<sizeof(T)>().Deallocate(pointer);
    }
    template <class U>
    bool operator==(const SharedNodePoolAllocator<U>&) const
    {
        return true;
    }
};
