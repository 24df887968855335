/*
 * Hands out equal-sized blocks from a free list that runs through the free blocks themselves, and
 * carves up another bubble when the list is empty. The bubble addresses are kept in an array,
 * since single blocks cannot be returned to the allocator. A process-wide list owns the registered
 * pools; the start-up step or the first registration makes it, and clean-up destroys the pools and
 * then the list. Neither the pools nor the list take a lock.
 */
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/PoolNodeAllocator.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <new>

namespace
{
// Free blocks are chained through their first bytes, which need not be pointer-aligned.
inline void* NextFree(void* block)
{
    // Copying bytes avoids a misaligned pointer access: with 20-byte blocks the second one starts
    // at offset 20, which is no multiple of 8.
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void SetNextFree(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
}

// Allocates no bubble yet. The block count uses the raised block size, so m_BlockSize must stay
// declared before m_BlocksPerBubble. Bytes left over are not used: 100 / 24 gives 4 blocks.
FixedBlockPool::FixedBlockPool(bool, const char*, int blockSize, int bubbleSize, MemoryLabel label)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize),
      m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize > 0 ? bubbleSize / m_BlockSize : 0),
      m_Bubbles(label),
      m_Label(label)
{
}

FixedBlockPool::~FixedBlockPool()
{
    FreeAll();
}

void* FixedBlockPool::Allocate(size_t size)
{
    // Tested before the free list is touched, so a refused request changes nothing. A smaller
    // request still takes a whole block.
    if (size > static_cast<size_t>(m_BlockSize))
    {
        LogEngineMessage(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                      static_cast<int>(size), m_BlockSize)
                             .c_str(),
                         0, "", 144, kLogError);
        return nullptr;
    }
    if (!m_FreeList)
    {
        AddBubble();
        // AddBubble returns no result; a list that is still empty is the sign that it failed.
        if (!m_FreeList)
            return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = NextFree(block);
    ++m_UsedBlocks;
    return block;
}

// The block must come from this pool and be in use. Its first bytes are overwritten with the link
// at once.
void FixedBlockPool::Deallocate(void* block)
{
    if (!block)
        return;
    SetNextFree(block, m_FreeList);
    m_FreeList = block;
    --m_UsedBlocks;
}

// Runs no destructors for objects in the blocks. The free list has to be reset as well, because
// its links lie inside the freed bubbles.
void FixedBlockPool::FreeAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.ClearAndFree();
    m_FreeList = nullptr;
    m_UsedBlocks = 0;
}

void FixedBlockPool::AddBubble()
{
    // A bubble smaller than one block would hold nothing: adding it on every request only wastes memory.
    if (!m_Growable || m_BlocksPerBubble == 0)
        return;
    // Only the bubble start is sure to be 16-byte aligned; with 24-byte blocks the second one is
    // at offset 24.
    char* bubble = static_cast<char*>(AllocateWithLabel(m_BubbleSize, 16, m_Label, 0, __FILE__, __LINE__));
    if (!bubble)
    {
        LogEngineMessage("out of memory!", 0, "", 125, kLogError);
        return;
    }
    // The slot is taken before the blocks are chained, so on failure the bubble can be freed while
    // nothing points into it.
    void** slot = m_Bubbles.AppendSlot();
    if (!slot)
    {
        FreeWithLabel(bubble, m_Label);
        return;
    }
    *slot = bubble;
    // Chain the whole blocks in address order; the last one leads to the old free list.
    char* last = bubble + static_cast<size_t>(m_BlocksPerBubble - 1) * m_BlockSize;
    // With 4 blocks of 24 bytes, those at 0, 24 and 48 link forward and `last` is at 72.
    for (char* block = bubble; block < last; block += m_BlockSize)
        SetNextFree(block, block + m_BlockSize);
    SetNextFree(last, m_FreeList);
    m_FreeList = bubble;
}

// The pool list: pools of the engine's node containers, freed at clean-up.
namespace
{
DynamicArray<FixedBlockPool*>* g_PoolList = nullptr;

void* const g_PoolListRegistration =
    RegisterInitCleanupPair(nullptr, &CreateFixedBlockPoolList, &DestroyFixedBlockPoolList, 0);
}

void CreateFixedBlockPoolList()
{
    // Keeps an existing list, so pools registered before the start-up step are not lost.
    if (g_PoolList)
        return;
    void* memory = AllocateWithLabel(sizeof(DynamicArray<FixedBlockPool*>), alignof(DynamicArray<FixedBlockPool*>),
                                     kMemPoolAlloc, 0, __FILE__, __LINE__);
    if (memory)
        g_PoolList = ::new (memory) DynamicArray<FixedBlockPool*>(kMemPoolAlloc);
}

void DestroyFixedBlockPoolList()
{
    if (!g_PoolList)
        return;
    for (FixedBlockPool* pool : *g_PoolList)
    {
        pool->FreeAll();
        // The pool was built by placement new in labelled memory, so it is destroyed and freed in
        // two steps instead of with delete.
        pool->~FixedBlockPool();
        FreeForObject(pool, kMemPoolAlloc);
    }
    g_PoolList->~DynamicArray<FixedBlockPool*>();
    FreeWithLabel(g_PoolList, kMemPoolAlloc);
    // Null again, so the count reads 0 and a later registration builds a new list.
    g_PoolList = nullptr;
}

void RegisterFixedBlockPool(FixedBlockPool* pool, int)
{
    // A pool made before the start-up table ran still finds a list.
    CreateFixedBlockPoolList();
    if (g_PoolList && pool)
        g_PoolList->PushBack(pool);
}

FixedBlockPool* NewRegisteredFixedBlockPool(const char* name, int blockSize, int bubbleSize)
{
    void* memory = AllocateForObject(sizeof(FixedBlockPool), kMemPoolAlloc, alignof(FixedBlockPool), __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    FixedBlockPool* pool = ::new (memory) FixedBlockPool(true, name, blockSize, bubbleSize, kMemPoolAlloc);
    RegisterFixedBlockPool(pool);
    return pool;
}

int GetRegisteredFixedBlockPoolCount()
{
    return g_PoolList ? static_cast<int>(g_PoolList->Size()) : 0;
}

// The block size follows the pointer width: a node with a colour, three pointers and an int32_t
// takes 20 bytes with 4-byte pointers and 40 with 8-byte ones.
FixedBlockPool& GetTreeNodePool20()
{
    return GetSharedNodePool<sizeof(std::_Rb_tree_node<int32_t>)>();
}
