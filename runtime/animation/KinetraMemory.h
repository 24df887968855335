#pragma once
// The allocators the animation runtime builds its constants and evaluation data with.
// Every create operation of the runtime takes the allocator it must use, and every
// destroy operation is given the same one, which decides whether giving a block back
// frees anything.
#include "runtime/core/memory/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinetra::memory
{
class Allocator
{
public:
    // A block of at least `size` bytes at a multiple of `alignment` (a power of two),
    // or null when the allocator cannot provide it.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    template <class T>
    T* Construct()
    {
        void* memory = Allocate(sizeof(T), alignof(T));
        return memory ? ::new (memory) T() : nullptr;
    }
    template <class T>
    T* ConstructArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        void* memory = Allocate(sizeof(T) * count, alignof(T));
        if (!memory)
            return nullptr;
        T* elements = static_cast<T*>(memory);
        for (size_t i = 0; i < count; ++i)
            ::new (elements + i) T();
        return elements;
    }

protected:
    ~Allocator() = default;
};

// Memory that lives and dies piece by piece, under one label. Running out of memory
// goes to the engine's out-of-memory report; it never answers null.
class KinetraAllocator final : public Allocator
{
public:
    explicit KinetraAllocator(MemoryLabel memoryLabel) : label(memoryLabel) {}
    void* Allocate(size_t size, size_t alignment) override;
    // Null is ignored.
    void Deallocate(void* pointer) override;

    MemoryLabel label;
};

// Large blocks handed out front to back and released only all at once (one per asset).
// Each block starts with its header, then its 16-byte-aligned data.
class ChainedAllocator final : public Allocator
{
public:
    struct Block
    {
        Block* next;
        uint8_t* data;
        size_t capacity;
    };
    static constexpr uint32_t kDefaultBlockSize = 4096;
    static constexpr size_t kMaxAlignment = 16;
    // Bytes a block of `capacity` takes: the header and the slack to align the data.
    static constexpr size_t BlockAllocationSize(size_t capacity) { return capacity + sizeof(Block) + kMaxAlignment - 1; }

    explicit ChainedAllocator(uint32_t blockSize = kDefaultBlockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() { ReleaseAll(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Alignments up to 16. A request that does not fit what is left of the current
    // block (room test: cursor + size + alignment - 1) goes to a new block of
    // max(block size, size); the rest of the old block stays unused. Null when a new
    // block cannot be had.
    void* Allocate(size_t size, size_t alignment) override;
    // Does nothing: memory goes back with ReleaseAll.
    void Deallocate(void*) override {}
    // Makes room for one coming blob of `size` bytes: the first block is made with
    // exactly that capacity, later ones with max(block size, size). 0 does nothing; a
    // failed allocation leaves the allocator as it was. The size is a hint: a blob
    // that needs more (wider pointers in memory than in its stored size) continues in
    // further blocks.
    void Reserve(size_t size);
    // Frees every block.
    void ReleaseAll();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    const Block* GetHead() const { return m_Head; }
    const Block* GetTail() const { return m_Tail; }
    const uint8_t* GetCursor() const { return m_Cursor; }
    size_t GetBlockCount() const;

private:
    Block* NewBlock(size_t capacity);
    void Append(Block* block);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint32_t m_BlockSize;
};
}
