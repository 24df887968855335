#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/memory/MemoryLabels.h"

#include <cstddef>

// A pool of equal-sized blocks carved from larger blocks ("bubbles"). Allocating
// and freeing a block are pointer swaps; memory goes back to the allocator only in
// FreeAll. A pool is used by one thread at a time and takes no lock.
class FixedBlockPool
{
public:
    // A free block holds the link to the next free block in its first bytes, so
    // blocks are at least pointer-sized; smaller requests are raised to this.
    static constexpr int kMinBlockSize = static_cast<int>(sizeof(void*));

    // The flag and the name describe the pool's owner and are not kept.
    FixedBlockPool(bool flag, const char* name, int blockSize, int bubbleSize, MemoryLabel label = kMemPoolAlloc);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block, or null when `size` exceeds the block size (logged) or no bubble can be added.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Puts the block at the head of the free list; null is ignored.
    void Deallocate(void* block);
    // Frees every bubble; blocks still in use become invalid.
    void FreeAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    int GetBubbleCount() const { return static_cast<int>(m_Bubbles.Size()); }
    // Blocks handed out and not given back.
    int GetUsedBlockCount() const { return m_UsedBlocks; }

private:
    void AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    DynamicArray<void*> m_Bubbles;
    void* m_FreeList = nullptr;
    int m_UsedBlocks = 0;
    bool m_Growable = true;
    MemoryLabel m_Label;
};

// Hands the pool to the process-wide pool list, which frees it at clean-up (start-up
// table entry of order 0). The pool must have been made by AllocateForObject under
// PoolAlloc (NewRegisteredFixedBlockPool does both). The int is not used.
void RegisterFixedBlockPool(FixedBlockPool* pool, int unused = 0);
// Makes a pool of `blockSize`-byte blocks on the heap under PoolAlloc and registers it.
FixedBlockPool* NewRegisteredFixedBlockPool(const char* name, int blockSize, int bubbleSize = 32768);
// Number of pools on the list (0 when the list does not exist).
int GetRegisteredFixedBlockPoolCount();
// Start-up and clean-up steps of the pool list. Clean-up frees every listed pool
// (its bubbles and the pool object), then the list; registration afterwards starts a new list.
void CreateFixedBlockPoolList();
void DestroyFixedBlockPoolList();
