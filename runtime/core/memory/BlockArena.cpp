/*
 * Carves allocations out of the last block in m_Blocks by advancing m_Used, and appends a new
 * block when the request does not fit. m_Used describes that last block only; space left in
 * earlier ones is not used again. Reset shortens the list and rewinds the offset, so pointers
 * handed out before it must no longer be used.
 */
#include "runtime/core/memory/BlockArena.h"

#include "runtime/core/memory/MemoryManager.h"

namespace
{
constexpr size_t kBlockAlignment = 16;
}

BlockArena::BlockArena(size_t blockSize, MemoryLabel label)
    : m_Blocks(label), m_BlockSize(blockSize < kBlockAlignment ? kBlockAlignment : blockSize), m_Label(label)
{
}

BlockArena::~BlockArena()
{
    Reset(false);
    m_Blocks.ClearAndFree();
}

void* BlockArena::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kBlockAlignment)
        alignment = kBlockAlignment;
    if (!m_Blocks.Empty())
    {
        Block& current = m_Blocks.Back();
        const size_t start = (m_Used + alignment - 1) & ~(alignment - 1);
        // Testing start first keeps the subtraction from wrapping, and start + size is never
        // computed for a size that does not fit.
        if (start <= current.size && size <= current.size - start)
        {
            m_Used = start + size;
            return current.memory + start;
        }
    }
    const size_t blockSize = size > m_BlockSize ? size : m_BlockSize;
    char* memory = static_cast<char*>(AllocateWithLabel(blockSize, kBlockAlignment, m_Label, 0, __FILE__, __LINE__));
    if (!memory)
        return nullptr;
    Block* slot = m_Blocks.AppendSlot();
    if (!slot)
    {
        // Without a slot nothing would remember this block, so it is freed here; m_Used and the
        // current block stay as they were.
        FreeWithLabel(memory, m_Label);
        return nullptr;
    }
    *slot = Block{memory, blockSize};
    m_Used = size;
    return memory;
}

void BlockArena::Reset(bool keepFirst)
{
    const uint32_t keep = keepFirst && !m_Blocks.Empty() ? 1u : 0u;
    for (uint32_t i = keep; i < m_Blocks.Size(); ++i)
        FreeWithLabel(m_Blocks[i].memory, m_Label);
    m_Blocks.Resize(keep);
    m_Used = 0;
}
