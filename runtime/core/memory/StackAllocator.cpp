/*
 * Gives out short-lived memory from one block per thread and sends what does not fit to the
 * allocator of the kMemTempOverflow label. A stack looks in its own block first and falls back
 * when the block has no room or the pointer lies outside it. The thread layer keeps the calling
 * thread's stack in t_Current, so requests reach it without a lock, and lists stacks in
 * m_Registered so that totals can be summed from any thread. PrepareThread must give a thread its
 * stack before this layer can hand it memory, and ReleaseThread destroys that stack.
 */
#include "runtime/core/memory/StackAllocator.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/core/memory/MemoryManager.h"

#include <cstdint>
#include <cstring>

namespace
{
// The overflow allocator is looked up at each use: it changes when the standard allocators come and go.
BaseAllocator* OverflowAllocator()
{
    return GetAllocationManager().AllocatorForLabel(kMemTempOverflow);
}

// The manager's rule: alignments reaching an allocator are multiples of 16.
size_t OverflowAlignment(size_t alignment)
{
    // Setting the low four bits and adding one rounds up to a multiple of 16: 1 gives (0 | 15) + 1
    // = 16, 16 stays 16 and 17 gives 32.
    return ((alignment - 1) | 15) + 1;
}

// The stack keeps at least pointer alignment for its headers.
size_t StackAlignment(size_t alignment)
{
    // Sixteen is also the size of a Header, so the one alignment step in front of a block has room
    // for it.
    return alignment < 16 ? 16 : alignment;
}

}

constinit thread_local StackAllocator* StackAllocatorThread::t_Current = nullptr;

// ---------------------------------------------------------------------------------------------
// StackAllocator

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0), m_FreeStart(m_Block)
{
    // A failed Malloc leaves the size at 0, so no request passes the room check in AllocateInBlock
    // and all of them go to the overflow allocator.
    m_ReservedBytes.Set(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}


void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (void* block = AllocateInBlock(size, alignment))
        return block;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->Allocate(size, OverflowAlignment(StackAlignment(alignment))) : nullptr;
}

void StackAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    if (DeallocateInBlock(pointer))
        return;
    // From the overflow allocator; the manager finds its owner even if the
    // TempOverflow allocator changed since it was taken.
    FreeWithLabel(pointer, kMemTempOverflow);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    if (!InBlock(pointer))
        return GetAllocationManager().Reallocate(pointer, size, OverflowAlignment(alignment), kMemTempOverflow,
                                                 kAllocateOptionMayFail, "", 0);
    alignment = StackAlignment(alignment);
    size_t oldSize = SizeOf(pointer);
    // Counted from the aligned end of the top block, the room may fall short of the true rest by
    // some padding but never exceeds it. If aligning runs past the block, the room is 0 and not a
    // wrapped difference.
    char* freeStart = AlignPointer(m_FreeStart, alignment);
    size_t used = static_cast<size_t>(freeStart - m_Block);
    size_t room = used < m_BlockSize ? m_BlockSize - used : 0;
    bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    // Only the top can grow in place; a block below it can only shrink. In a 4096-byte block, a
    // 64-byte top at offset 96 ends at 160, so the room is 3936, and 3936 + 64 > 1000 lets it grow
    // to 1000.
    if ((pointer == m_Top || oldSize >= size) && aligned && room + oldSize > size)
    {
        Header* header = HeaderOf(pointer);
        // Bit 0 is the freed mark, so the size is stored doubled and the mark carried over.
        header->sizeAndFreed = size * 2 + (header->sizeAndFreed & 1);
        if (pointer == m_Top)
            m_FreeStart = static_cast<char*>(pointer) + size;
        UpdatePeak(); // the bytes may go down
        m_AllocatedBytes.Set(m_AllocatedBytes.Get() + size - oldSize);
        return pointer;
    }
    return MoveToNewBlock(pointer, oldSize, size, alignment);
}

// Any block of the overflow allocator counts as the stack's, whoever took it; OwnsBlock asks the
// narrower question.
bool StackAllocator::Contains(const void* pointer)
{
    if (OwnsBlock(pointer))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow && overflow->Contains(pointer);
}

size_t StackAllocator::GetBlockSize(const void* pointer)
{
    // The size comes from the header directly before the pointer, so the pointer must be a block's
    // start and not an address within it.
    if (InBlock(pointer))
        return SizeOf(pointer);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->GetBlockSize(pointer) : 0;
}

void StackAllocator::SetBlockSize(size_t size)
{
    // Realloc may move the block, and the top is forgotten below, so pointers handed out earlier
    // would no longer belong to the stack.
    char* block = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size));
    if (!block)
        return; // keeps the block it has
    m_Block = block;
    m_BlockSize = size;
    m_Top = nullptr;
    m_FreeStart = m_Block;
    m_ReservedBytes.Set(size);
}

// ---------------------------------------------------------------------------------------------
// TLSAllocator

template <class T>
std::atomic<int> TLSAllocator<T>::s_NumberOfInstances{0};

template <class T>
TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before this instance, so the first sees 0. A second one is
    // reported but still built.
    if (s_NumberOfInstances.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class T>
TLSAllocator<T>::~TLSAllocator()
{
    s_NumberOfInstances.fetch_sub(1);
}


template <class T>
bool TLSAllocator<T>::Owns(T* allocator, const void* pointer)
{
    return allocator->Contains(pointer);
}

// Takes over the stack: ReleaseThread frees its memory under kMemManager, so it must come from
// that label. When all 128 entries are in use, the stack still serves its thread but is missing
// from the totals.
template <class T>
void TLSAllocator<T>::PrepareThread(StackAllocator* allocator)
{
    StackAllocatorThread::t_Current = allocator;
    for (auto& entry : m_Registered)
    {
        // Set anew for each entry, because a failed exchange overwrites it with the pointer found
        // there.
        T* expected = nullptr;
        if (entry.compare_exchange_strong(expected, allocator))
            return;
    }
}

template <class T>
void TLSAllocator<T>::ReleaseThread()
{
    T* allocator = StackAllocatorThread::t_Current;
    if (!allocator)
        return;
    // Cleared first, so that whatever asks for this thread's stack during the teardown finds none
    // instead of a destroyed one.
    StackAllocatorThread::t_Current = nullptr;
    for (auto& entry : m_Registered)
    {
        T* expected = allocator;
        if (entry.compare_exchange_strong(expected, nullptr))
            break;
    }
    allocator->~T();
    FreeWithLabel(allocator, kMemManager);
}

template <class T>
void* TLSAllocator<T>::Allocate(size_t size, size_t alignment)
{
    T* allocator = StackAllocatorThread::t_Current;
    return allocator ? allocator->Allocate(size, alignment) : nullptr;
}

template <class T>
void* TLSAllocator<T>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    T* allocator = StackAllocatorThread::t_Current;
    if (!allocator || !Owns(allocator, pointer))
        return nullptr;
    return allocator->Reallocate(pointer, size, alignment);
}

template <class T>
void TLSAllocator<T>::Deallocate(void* pointer)
{
    if (T* allocator = StackAllocatorThread::t_Current)
        allocator->Deallocate(pointer);
}

template <class T>
bool TLSAllocator<T>::TryDeallocate(void* pointer)
{
    T* allocator = StackAllocatorThread::t_Current;
    if (!allocator || !Owns(allocator, pointer))
        return false;
    allocator->Deallocate(pointer);
    return true;
}

template <class T>
bool TLSAllocator<T>::Contains(const void* pointer)
{
    T* allocator = StackAllocatorThread::t_Current;
    return allocator && Owns(allocator, pointer);
}

template <class T>
size_t TLSAllocator<T>::GetAllocatedBytes()
{
    size_t total = 0;
    // The acquire load pairs with the exchange in PrepareThread, so the stack's construction is
    // visible here. Owners may go on allocating during the loop, so the sum is not a snapshot of
    // one moment.
    for (auto& entry : m_Registered)
        if (T* allocator = entry.load(std::memory_order_acquire))
            total += allocator->GetAllocatedBytes();
    return total;
}

template <class T>
size_t TLSAllocator<T>::GetTotalUsedBytes()
{
    size_t total = 0;
    for (auto& entry : m_Registered)
        if (T* allocator = entry.load(std::memory_order_acquire))
            total += allocator->GetTotalUsedBytes();
    return total;
}

template <class T>
size_t TLSAllocator<T>::GetReservedBytes()
{
    size_t total = 0;
    for (auto& entry : m_Registered)
        if (T* allocator = entry.load(std::memory_order_acquire))
            total += allocator->GetReservedBytes();
    return total;
}

template <class T>
size_t TLSAllocator<T>::GetBlockSize(const void* pointer)
{
    T* allocator = StackAllocatorThread::t_Current;
    return allocator ? allocator->GetBlockSize(pointer) : 0;
}

// The header declares this instantiation extern, so the members' code is emitted here; another T
// would need its own line.
template class TLSAllocator<StackAllocator>;
