#pragma once
#include <atomic>
#include <cstddef>
#include <cstring>

class StackAllocator;

// Statistics word of an allocator. Each allocator changes its counters from one
// writer at a time (under its own lock, or from its owning thread); readers such
// as the memory overview may look at any time and get a recent value.
class AllocatorCounter
{
public:
    size_t Get() const { return m_Value.load(std::memory_order_relaxed); }
    void Set(size_t value) { m_Value.store(value, std::memory_order_relaxed); }
    void Add(size_t value) { Set(Get() + value); }
    void Sub(size_t value) { Set(Get() - value); }

private:
    std::atomic<size_t> m_Value{0};
};

// The interface every allocator of the engine implements. Alignments reaching an
// allocator have already been raised to a multiple of 16 by the allocation manager.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name) : m_Name(name) {}
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, size_t alignment);
    virtual void Deallocate(void* pointer) = 0;
    virtual bool Contains(const void* pointer) = 0;
    // Frees the block when this allocator owns it; false (and nothing done) otherwise.
    // Allocators with a lock-free ownership record answer and free in one step.
    virtual bool TryDeallocate(void* pointer)
    {
        if (!Contains(pointer))
            return false;
        Deallocate(pointer);
        return true;
    }
    // False when the allocator has nothing for the calling thread (per-thread allocators).
    virtual bool ServesCallingThread() { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(void*) { return true; }

    virtual size_t GetAllocatedBytes() { return m_AllocatedBytes.Get(); }
    virtual size_t GetTotalUsedBytes() { return m_AllocatedBytes.Get() + m_BookkeepingBytes.Get(); }
    virtual size_t GetReservedBytes() { return m_ReservedBytes.Get(); }
    virtual size_t GetPeakBytes() { return m_PeakBytes.Get(); }
    // Counts blocks by size: entry min(floor(log2 size), count - 1) of the caller's array.
    virtual void FreeBlockHistogram(size_t*, int) {}
    virtual void UsedBlockHistogram(size_t*, int) {}
    // The size requested for a block of this allocator, 0 when it does not know.
    virtual size_t GetBlockSize(const void*) { return 0; }
    virtual void* GetBlockHeader(void*) { return nullptr; }
    virtual const char* GetName() const { return m_Name; }

    virtual void PrepareThread(StackAllocator*) {}
    virtual void ReleaseThread() {}
    virtual void EndOfFrame(int) {}

    virtual size_t GetBookkeepingBytes() const { return m_BookkeepingBytes.Get(); }
    virtual size_t GetLiveBlockCount() const { return m_LiveBlocks.Get(); }

protected:
    // Statistics of one block taken or given back.
    void RegisterAllocation(size_t size, size_t bookkeeping)
    {
        m_AllocatedBytes.Add(size);
        m_BookkeepingBytes.Add(bookkeeping);
        m_LiveBlocks.Add(1);
        UpdatePeak();
    }
    void RegisterDeallocation(size_t size, size_t bookkeeping)
    {
        m_AllocatedBytes.Sub(size);
        m_BookkeepingBytes.Sub(bookkeeping);
        m_LiveBlocks.Sub(1);
    }
    // Moves a block of oldSize bytes into a new block of this allocator, copying the
    // smaller of the two sizes; when none can be had the old block stays as it was.
    void* MoveToNewBlock(void* pointer, size_t oldSize, size_t size, size_t alignment)
    {
        void* moved = Allocate(size, alignment);
        if (!moved)
            return nullptr;
        std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
        Deallocate(pointer);
        return moved;
    }
    void UpdatePeak()
    {
        if (m_AllocatedBytes.Get() > m_PeakBytes.Get())
            m_PeakBytes.Set(m_AllocatedBytes.Get());
    }

    const char* m_Name;
    AllocatorCounter m_AllocatedBytes;
    AllocatorCounter m_ReservedBytes;
    AllocatorCounter m_BookkeepingBytes;
    AllocatorCounter m_PeakBytes;
    AllocatorCounter m_LiveBlocks;
};

inline void* BaseAllocator::Reallocate(void*, size_t, size_t)
{
    return nullptr;
}

// Rounds value up to a multiple of alignment (a power of two).
inline size_t AlignSize(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

template <class T>
inline T* AlignPointer(T* pointer, size_t alignment)
{
    return reinterpret_cast<T*>(AlignSize(reinterpret_cast<size_t>(pointer), alignment));
}
