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
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetBlockSize(const void* pointer) override;

    // Gives the stack a block of a new size. Only for an empty stack.
    void SetBlockSize(size_t size);

    // True when the pointer is the top or lies inside the stack's block (overflow not asked).
    bool OwnsBlock(const void* pointer) const;
    void* GetTop() const { return m_Top; }
    size_t GetStackBlockSize() const { return m_BlockSize; }

private:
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
    char* FreeStart() const { return m_Top ? m_Top + SizeOf(m_Top) : m_Block; }

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
};

// Forwards every request to the calling thread's stack allocator (T), set with
// PrepareThread. Only one instance is meant to exist (the thread slot is shared).
template <class T>
class TLSAllocator : public BaseAllocator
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
    T* GetCurrentAllocator();

private:
    bool Owns(T* allocator, const void* pointer);

    std::atomic<T*> m_Registered[kMaxRegisteredAllocators] = {};
    static std::atomic<int> s_NumberOfInstances;
};

extern template class TLSAllocator<StackAllocator>;
