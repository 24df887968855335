#pragma once
#include "runtime/core/memory/BaseAllocator.h"

#include <atomic>
#include <cstddef>

// A stack of short-lived blocks in one block of memory, handed out from the bottom
// up and given back roughly last in first out, without a lock: a stack belongs to
// one thread. Each block is preceded by a header {previous top, size * 2 + freed bit}
// directly before it. A block freed out of order is marked and its space comes back
// when everything above it has been freed. What does not fit goes to the allocator
// of label TempOverflow.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetBlockSize(const void* pointer) override;

    // Frees the top block; false (nothing done) for any other pointer.
    bool PopTop(void* pointer)
    {
        if (pointer != m_Top || !pointer)
            return false;
        UncountBlock(SizeOf(pointer));
        char* top = HeaderOf(pointer)->previousTop;
        while (top && (HeaderOf(top)->sizeAndFreed & 1))
            top = HeaderOf(top)->previousTop;
        m_Top = top;
        m_FreeStart = top ? top + SizeOf(top) : m_Block;
        return true;
    }
    // Allocate without the overflow: null when the block has no room.
    void* AllocateInBlock(size_t size, size_t alignment)
    {
        // The header (16 bytes) takes the space of one alignment step in front of the block.
        static_assert(sizeof(Header) == 16);
        alignment = alignment < 16 ? 16 : alignment;
        char* start = AlignPointer(m_FreeStart, alignment);
        size_t offset = static_cast<size_t>(start - m_Block);
        if (offset < m_BlockSize && size <= m_BlockSize &&
            m_BlockSize - offset >= AlignSize(size + alignment, alignment))
        {
            char* block = start + alignment;
            Header* header = HeaderOf(block);
            header->previousTop = m_Top;
            header->sizeAndFreed = size * 2;
            m_Top = block;
            m_FreeStart = block + size;
            CountBlock(size);
            return block;
        }
        return nullptr;
    }
    // Frees a live block of the stack's own block other than the top (whose space comes
    // back when everything above it is freed); false (nothing done) when the stack is
    // empty or the pointer lies outside its block.
    bool FreeBelowTop(void* pointer)
    {
        if (!m_Top || !InBlock(pointer))
            return false;
        UncountBlock(SizeOf(pointer));
        HeaderOf(pointer)->sizeAndFreed |= 1;
        return true;
    }
    // Deallocate of a block of the stack's own block; false (nothing done) for any other pointer.
    bool DeallocateInBlock(void* pointer) { return PopTop(pointer) || FreeBelowTop(pointer); }

    // Read without writing: any thread may ask.
    size_t GetPeakBytes() override
    {
        size_t peak = m_PeakBytes.Get();
        size_t allocated = m_AllocatedBytes.Get();
        return allocated > peak ? allocated : peak;
    }
    // Each live block counts its header as bookkeeping.
    size_t GetTotalUsedBytes() override { return m_AllocatedBytes.Get() + GetBookkeepingBytes(); }
    size_t GetBookkeepingBytes() const override { return sizeof(Header) * m_LiveBlocks.Get(); }

    // Gives the stack a block of a new size. Only for an empty stack.
    void SetBlockSize(size_t size);

    // True when the pointer is the top or lies inside the stack's block (overflow not asked).
    bool OwnsBlock(const void* pointer) const { return pointer == m_Top || (m_Top && InBlock(pointer)); }
    void* GetTop() const { return m_Top; }
    size_t GetStackBlockSize() const { return m_BlockSize; }

private:
    // The statistics of a block taken or given back; the owning thread is the only writer.
    // The allocated bytes reach each high just before they next go down, so the peak is
    // brought up to date there (and when it is read), not on every allocation.
    void CountBlock(size_t size)
    {
        m_AllocatedBytes.Set(m_AllocatedBytes.Get() + size);
        m_LiveBlocks.Set(m_LiveBlocks.Get() + 1);
    }
    void UncountBlock(size_t size)
    {
        size_t allocated = m_AllocatedBytes.Get();
        if (allocated > m_PeakBytes.Get())
            m_PeakBytes.Set(allocated);
        m_AllocatedBytes.Set(allocated - size);
        m_LiveBlocks.Set(m_LiveBlocks.Get() - 1);
    }

    struct Header
    {
        char* previousTop;
        size_t sizeAndFreed;
    };
    static Header* HeaderOf(const void* block)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block))) - 1;
    }
    static size_t SizeOf(const void* block) { return HeaderOf(block)->sizeAndFreed / 2; }
    bool InBlock(const void* pointer) const
    {
        const char* at = static_cast<const char*>(pointer);
        return at >= m_Block && at < m_Block + m_BlockSize;
    }


    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
    char* m_FreeStart; // the end of the top block, or the block's start when the stack is empty
};

namespace StackAllocatorThread
{
// The calling thread's stack allocator (set by TLSAllocator::PrepareThread). A plain
// pointer: nothing runs at thread exit, and it can be read from any allocation,
// however early or late.
extern constinit thread_local StackAllocator* t_Current;
}

// Forwards every request to the calling thread's stack allocator (T), set with
// PrepareThread. Only one instance is meant to exist (the thread slot is shared).
template <class T>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxRegisteredAllocators = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    bool ServesCallingThread() override { return GetCurrentAllocator() != nullptr; }
    bool CheckIntegrity() override { return true; }
    size_t GetAllocatedBytes() override;
    size_t GetTotalUsedBytes() override;
    size_t GetReservedBytes() override;
    size_t GetBlockSize(const void* pointer) override;
    void* GetBlockHeader(void*) override { return nullptr; }
    void PrepareThread(StackAllocator* allocator) override;
    void ReleaseThread() override;
    void EndOfFrame(int) override {}

    // Frees the block when the calling thread's stack owns it; false otherwise.
    bool TryDeallocate(void* pointer) override;
    T* GetCurrentAllocator() { return StackAllocatorThread::t_Current; }

private:
    bool Owns(T* allocator, const void* pointer);

    std::atomic<T*> m_Registered[kMaxRegisteredAllocators] = {};
    static std::atomic<int> s_NumberOfInstances;
};

extern template class TLSAllocator<StackAllocator>;
