/*
 * Implements a labelled heap allocator and a chained one that hands out memory by moving a cursor
 * through linked blocks. In the chained one, only the tail block serves requests; appending a
 * block moves the cursor there for good. A new block is obtained before the chain is touched, so a
 * failure leaves the existing blocks and cursor usable.
 */
#include "runtime/animation/KinetraMemory.h"

#include "runtime/core/memory/MemoryManager.h"

#include <algorithm>

namespace kinetra::memory
{
void* KinetraAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void KinetraAllocator::Deallocate(void* pointer)
{
    if (pointer)
        FreeWithLabel(pointer, label);
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
{
    void* memory = AllocateWithLabel(BlockAllocationSize(capacity), kMaxAlignment, kMemAnimation,
                                     kAllocateOptionMayFail, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(block + 1);
    block->next = nullptr;
    // Rounds up to a multiple of 16: with a 24-byte header in a block at 0x1000, the data starts
    // at 0x1020 instead of 0x1018. The slack in the allocation size covers this shift.
    block->data = reinterpret_cast<uint8_t*>((afterHeader + kMaxAlignment - 1) & ~uintptr_t(kMaxAlignment - 1));
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Tail)
        m_Tail->next = block;
    else
        m_Head = block;
    m_Tail = block;
    m_Cursor = block->data;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (!m_Head)
    {
        Block* first = NewBlock(m_BlockSize);
        if (!first)
            return nullptr;
        Append(first);
    }
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Tail->data) + m_Tail->capacity;
    // Comparing by subtraction keeps a huge size from overflowing the sum; the first test must
    // pass before the second may subtract. A size of 0 can return the same address as the next
    // request.
    if (size > end - cursor || end - cursor - size < alignment - 1)
    {
        // No second room test is needed: fresh data is 16-byte aligned, so aligning the cursor
        // there skips nothing.
        Block* block = NewBlock(std::max<size_t>(m_BlockSize, size));
        if (!block)
            return nullptr;
        Append(block);
    }
    const uintptr_t result = (reinterpret_cast<uintptr_t>(m_Cursor) + alignment - 1) & ~uintptr_t(alignment - 1);
    m_Cursor = reinterpret_cast<uint8_t*>(result + size);
    return reinterpret_cast<void*>(result);
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    Block* block = NewBlock(m_Head ? std::max<size_t>(m_BlockSize, size) : size);
    if (block)
        Append(block);
}

void ChainedAllocator::ReleaseAll()
{
    for (Block* block = m_Head; block;)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    // With the head null, the allocator can be used again and starts a new chain.
    m_Head = m_Tail = nullptr;
    m_Cursor = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Head; block; block = block->next)
        ++count;
    return count;
}
}
