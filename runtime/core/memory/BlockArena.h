#pragma once
// An arena of equal-sized blocks: allocations are carved from the current block in
// order and never freed one by one. A request that does not fit starts a new block (a
// request larger than a block gets a block of its own size). Reset frees every block
// but the first and rewinds it; destruction frees them all. One thread at a time.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/memory/MemoryLabels.h"

#include <cstddef>

class BlockArena
{
public:
    BlockArena(size_t blockSize, MemoryLabel label);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Memory of `size` bytes at `alignment` (a power of two, at most 16) in the current
    // block; null only when the allocator fails.
    void* Allocate(size_t size, size_t alignment);
    // Frees every block but the first (or every block, without keepFirst) and rewinds
    // the first, so the next allocation starts at its beginning again.
    void Reset(bool keepFirst = true);

    size_t GetBlockSize() const { return m_BlockSize; }
    int GetBlockCount() const { return static_cast<int>(m_Blocks.Size()); }
    const void* GetBlock(int index) const { return m_Blocks[static_cast<uint32_t>(index)].memory; }
    // Bytes used in the current block.
    size_t GetUsedInCurrentBlock() const { return m_Used; }

private:
    struct Block
    {
        char* memory;
        size_t size;
    };
    DynamicArray<Block> m_Blocks;
    size_t m_BlockSize;
    size_t m_Used = 0;
    MemoryLabel m_Label;
};
