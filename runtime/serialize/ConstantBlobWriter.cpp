/*
 * Appends the blocks of a structure tree to one zero-filled byte array and fills them through a
 * stack of write positions. Push opens a block at the aligned end, stores go to the top block, and
 * PopBlock returns to the parent, whose write offset is still where it stopped. WriteOffsetPtr
 * computes its target from the current end of the output, so the Push that follows must use the
 * same alignment, with no growth in between.
 */
#include "runtime/serialize/ConstantBlobWriter.h"

#include "runtime/serialize/SerializeTraits.h"

namespace
{
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    // Relies on a power-of-two alignment: 40 aligned to 16 is 55 with the low four bits cleared,
    // 48.
    return (value + alignment - 1) & ~(alignment - 1);
}

uint32_t ByteReverse(uint32_t word)
{
    return __builtin_bswap32(word);
}
}

ConstantBlobWriter::ConstantBlobWriter(DynamicArray<uint8_t>& output, uint32_t flags, int target)
    : m_Flags(flags), m_Output(&output), m_Target(target), m_WideOffsets(IsTarget64Bit(target)),
      m_Swap((flags & kTransferSwapByteOrder) != 0)
{
}

void ConstantBlobWriter::Push(uint32_t size, const void* source, uint32_t alignment)
{
    uint32_t position = AlignUp(m_Output->Size(), alignment);
    m_Blocks.push_back(BlobBlockRecord{position, 0, source, size});
    uint32_t end = position + size;
    if (end > m_Output->Size())
    {
        m_Output->Reserve(end);
        m_Output->Resize(end, 0);
    }
    // Disarmed here so that a structure nested by value is written into this block, until a
    // non-null offset pointer arms the next push.
    m_PushNext = false;
}

void ConstantBlobWriter::PopBlock()
{
    if (!m_Blocks.empty())
        m_Blocks.pop_back();
}

uint32_t ConstantBlobWriter::GetWritePosition() const
{
    const BlobBlockRecord& top = m_Blocks.back();
    return top.blockPosition + top.writeOffset;
}

void ConstantBlobWriter::AlignWriteOffset(uint32_t alignment)
{
    BlobBlockRecord& top = m_Blocks.back();
    uint32_t absolute = top.blockPosition + top.writeOffset;
    // Pads by the absolute position, not the offset within the block: absolute 6 with alignment 4
    // adds 2.
    top.writeOffset += (0u - absolute) & (alignment - 1);
}

void ConstantBlobWriter::StoreAtWritePosition(const uint8_t* bytes, uint32_t size)
{
    BlobBlockRecord& top = m_Blocks.back();
    uint32_t position = top.blockPosition + top.writeOffset;
    if (position + size > m_Output->Size())
        m_Output->Resize(position + size, 0); // a routine that overruns its block still stays inside the array
    std::memcpy(m_Output->Data() + position, bytes, size);
    top.writeOffset += size;
}

void ConstantBlobWriter::StoreWord(uint32_t position, uint32_t word)
{
    if (m_Swap)
        word = ByteReverse(word);
    if (position + 4 > m_Output->Size())
        m_Output->Resize(position + 4, 0);
    std::memcpy(m_Output->Data() + position, &word, 4);
}

void ConstantBlobWriter::WriteOffsetValue(uint32_t position, uint32_t low, uint32_t high)
{
    if (m_WideOffsets)
    {
        // Little-endian: low word first; byte-reversed: the whole 64-bit value big-endian.
        StoreWord(position, m_Swap ? high : low);
        StoreWord(position + 4, m_Swap ? low : high);
    }
    else
        StoreWord(position, low);
}

void ConstantBlobWriter::WriteOffsetPtr(bool nonNull, OffsetPtrInfo* info, uint32_t alignment)
{
    m_PushNext = nonNull;
    uint32_t target = AlignUp(m_Output->Size(), alignment);
    BlobBlockRecord& top = m_Blocks.back();
    uint32_t field = top.blockPosition + top.writeOffset;
    // The offset counts from the field itself: a field at 4 with its target at 24 stores 20.
    WriteOffsetValue(field, nonNull ? target - field : 0, 0);
    if (info)
    {
        if (nonNull)
            *info = OffsetPtrInfo{field, target, m_Output->Size()};
        else
            *info = OffsetPtrInfo{};
    }
    // Advances by the field's width, not by the bytes just stored. For target -2 only the low word
    // was written, and the other 4 bytes of the field keep the zeros from Push.
    top.writeOffset += OffsetPtrFieldSize();
}

void ConstantBlobWriter::FindEqualBlock(const OffsetPtrInfo&, uint32_t)
{
    // Equal blocks would only be shared with block sharing on, which no writer here uses.
    (void)m_ShareBlocks;
}
