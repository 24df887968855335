#pragma once
// Set-up shared by the evaluation tests: an allocator that counts what is live, and
// small builders of value constants and arrays.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdlib>
#include <initializer_list>
#include <set>

namespace animator_eval
{
// Hands out heap blocks, remembers them, and fails the test run's expectations through
// its counters: live blocks, all allocations, and misaligned requests.
class CountingAllocator final : public kinetra::memory::Allocator
{
public:
    ~CountingAllocator() = default;
    void* Allocate(size_t size, size_t alignment) override
    {
        // aligned_alloc takes a size that is a multiple of the alignment.
        const size_t blockAlignment = alignment < 16 ? 16 : alignment;
        const size_t blockSize = size == 0 ? blockAlignment : (size + blockAlignment - 1) / blockAlignment * blockAlignment;
        void* block = std::aligned_alloc(blockAlignment, blockSize);
        live.insert(block);
        ++allocations;
        if (reinterpret_cast<uintptr_t>(block) % alignment)
            ++misaligned;
        return block;
    }
    void Deallocate(void* pointer) override
    {
        if (!pointer)
            return;
        if (!live.erase(pointer))
            ++unknownFrees;
        std::free(pointer);
    }
    std::set<void*> live;
    size_t allocations = 0;
    size_t misaligned = 0;
    size_t unknownFrees = 0;
};

// A constant of one entry per type code, m_ID = 100 + position.
inline kinetra::ValueArrayConstant* MakeConstant(std::initializer_list<uint32_t> types,
                                                 kinetra::memory::Allocator& allocator)
{
    kinetra::ValueArrayConstant* constant =
        kinetra::CreateValueArrayConstant(kinetra::kNoValueType, static_cast<uint32_t>(types.size()), allocator);
    uint32_t counts[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types)
    {
        kinetra::ValueConstant& entry = constant->m_ValueArray[i];
        entry.m_ID = 100 + i;
        entry.m_Type = type;
        const uint32_t list = type == kinetra::kTriggerType ? kinetra::kBoolType : type;
        entry.m_Index = counts[list & 15]++;
        ++i;
    }
    return constant;
}
}
