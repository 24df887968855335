#pragma once
// Lays a tree of plain structures that refer to each other through offset pointers
// (an offset from the pointer field to its target) into one contiguous byte array:
// the root first, and the target of every non-null offset pointer appended at the
// aligned end of the array when the pointer is written, so targets follow in
// depth-first order. Offsets are 4 or 8 bytes wide and can be written byte-reversed.
//
// A structure's routine drives it field by field:
//     bool pushed = writer.BeginStructure(sizeOfStructureInBlob, &structure, alignment);
//     writer.WriteValue(structure.count);
//     OffsetPtrInfo info;
//     writer.WriteOffsetPtr(structure.items != nullptr, &info, 4);
//     if (structure.items) { ...routine of the target...; writer.FindEqualBlock(info, 4); }
//     writer.EndStructure(pushed);
#include "runtime/core/memory/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

// An offset-pointer field as it lies in memory, the form the writer lays out for the
// in-memory target: the signed distance from the field's own address to its target
// (0 = null), as a 64-bit value in two 32-bit words, low word first, so that the field
// needs only 4-byte alignment. The writer's targets lie after their fields, within
// 2^31 bytes: the high word is 0 there. A tree linked this way stays valid wherever its
// bytes are copied.
struct OffsetField
{
    uint32_t low = 0;
    int32_t high = 0;

    int64_t Offset() const { return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low); }
    bool IsNull() const { return low == 0 && high == 0; }
    void* Target() const
    {
        if (IsNull())
            return nullptr;
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(this) + static_cast<uint64_t>(Offset()));
    }
    void SetTarget(const void* target)
    {
        const uint64_t distance =
            target ? reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(this) : 0;
        low = static_cast<uint32_t>(distance);
        high = static_cast<int32_t>(static_cast<uint32_t>(distance >> 32));
    }
};
static_assert(sizeof(OffsetField) == 8 && alignof(OffsetField) == 4);

struct BlobBlockRecord
{
    uint32_t blockPosition; // start of the block in the output
    uint32_t writeOffset;   // next write position relative to the block start
    const void* source;     // the structure being copied
    uint32_t blockSize;
};

struct OffsetPtrInfo
{
    static constexpr uint32_t kNull = 0xfffff;
    uint32_t fieldPosition = kNull;  // where the offset field lies in the output
    uint32_t targetPosition = kNull; // where the target starts
    uint32_t lengthBefore = kNull;   // output length before the target was appended
};

class ConstantBlobWriter
{
public:
    static constexpr int kNoTarget = -2;

    // Bit kTransferSwapByteOrder (0x200) of the flags stores every value byte-reversed.
    ConstantBlobWriter(DynamicArray<uint8_t>& output, uint32_t flags, int target);

    // 8-byte offsets on these targets.
    static bool IsTarget64Bit(int target) { return target == 19 || target == 22 || target == 24 || target == 25; }
    bool IsTargetMinusTwo() const { return m_Target == kNoTarget; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    bool SwapsByteOrder() const { return m_Swap; }
    uint32_t GetFlags() const { return m_Flags; }
    // Bytes one offset-pointer field takes in the blob.
    uint32_t OffsetPtrFieldSize() const { return IsTargetMinusTwo() ? sizeof(OffsetField) : m_WideOffsets ? 8 : 4; }

    // Starts a block for one structure of `size` bytes at the output's end rounded up
    // to `alignment` (a power of two); the gap and the block are zero-filled.
    void Push(uint32_t size, const void* source, uint32_t alignment);
    void PopBlock();
    // A structure's frame: pushes when the previous offset pointer armed it.
    bool BeginStructure(uint32_t size, const void* source, uint32_t alignment)
    {
        if (!m_PushNext)
            return false;
        Push(size, source, alignment);
        return true;
    }
    void EndStructure(bool pushed)
    {
        if (pushed)
            PopBlock();
    }

    // Writes an offset pointer at the current field; a non-null one arms the next
    // structure transfer to start a block at the aligned end of the output.
    void WriteOffsetPtr(bool nonNull, OffsetPtrInfo* info, uint32_t alignment);
    // Writes an offset at an output position: 8 bytes (low, high) with wide offsets, else 4.
    void WriteOffsetValue(uint32_t position, uint32_t low, uint32_t high);
    // With block sharing off (always, here) the blob stays as it is.
    void FindEqualBlock(const OffsetPtrInfo& info, uint32_t alignment);

    // Moves the write offset so that the absolute position is a multiple of `alignment`.
    void AlignWriteOffset(uint32_t alignment);
    // Stores a value at the aligned write position and advances past it; values of 2,
    // 4 and 8 bytes are byte-reversed when swapping.
    template <class T>
    void WriteValue(const T& value, uint32_t alignment = alignof(T) < 4 ? alignof(T) : 4)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        AlignWriteOffset(alignment);
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_Swap)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        StoreAtWritePosition(bytes, sizeof(T));
    }
    uint32_t GetWritePosition() const;
    size_t GetBlockDepth() const { return m_Blocks.size(); }

private:
    void StoreAtWritePosition(const uint8_t* bytes, uint32_t size);
    void StoreWord(uint32_t position, uint32_t word);

    uint32_t m_Flags;
    DynamicArray<uint8_t>* m_Output;
    int m_Target;
    bool m_PushNext = true;
    bool m_ShareBlocks = false;
    bool m_WideOffsets;
    bool m_Swap;
    std::deque<BlobBlockRecord> m_Blocks;
};

// Copies a constant laid out by `writeRoot` (which runs the root's routine after the
// root block was pushed) into new memory of `label`, 16-byte aligned; returns it
// (null for an empty blob) and its length.
template <class WriteRoot>
void* CopyConstantBlob(uint32_t rootSize, const void* root, WriteRoot writeRoot, MemoryLabel label, size_t& length)
{
    DynamicArray<uint8_t> output(kMemDynamicArray);
    ConstantBlobWriter writer(output, 0, ConstantBlobWriter::kNoTarget);
    writer.Push(rootSize, root, 16);
    writer.AlignWriteOffset(16);
    writeRoot(writer);
    writer.PopBlock();
    length = output.Size();
    if (length == 0)
        return nullptr;
    void* memory = AllocateWithLabel(length, 16, label, 0, __FILE__, __LINE__);
    if (memory)
        std::memcpy(memory, output.Data(), length);
    return memory;
}
