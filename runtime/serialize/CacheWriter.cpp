/*
 * Turns a run of sequential writes of any size into fixed-size blocks held in memory.
 * BufferedCacheWriter keeps one block locked and copies into it through raw pointers; when a write
 * reaches the block's end, it unlocks that block and locks the one at the new position. The
 * CacheWriterBase behind it decides where the bytes live: MemoryCacheWriter hands out windows into
 * one growable array, BlockMemoryCacheWriter separately allocated blocks. InitWrite must come
 * first and FinishWriting last, since the final length is what the storage is cut to.
 */
#include "runtime/serialize/CacheWriter.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include <algorithm>

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

// ---------------------------------------------------------------------------
// MemoryCacheWriter

int MemoryCacheWriter::LockBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = kBlockSize * (static_cast<size_t>(block) + 1);
    constexpr size_t kMax = DynamicArray<uint8_t>::kMaxCapacity;
    if (needed > m_Data->Size() && needed <= kMax)
    {
        // With capacity 512 and block 2, needed is 768 and max(1024, 768) reserves 1024. Capping
        // at kMax keeps the doubling from asking for more than the array can hold.
        if (m_Data->Capacity() < needed)
            m_Data->Reserve(static_cast<uint32_t>(std::min(std::max<size_t>(2 * size_t(m_Data->Capacity()), needed), kMax)));
        // Not cleared: the buffered writer only moves forward, so every byte below the
        // final length is written before the stream is finished.
        if (m_Data->Capacity() >= needed)
            m_Data->ResizeUninitialized(static_cast<uint32_t>(needed));
    }
    ++m_LockCount;
    if (m_Data->Size() < needed)
    {
        // The array could not grow (too large, or the allocator failed): write into a
        // scratch block so nothing lands past the array; FinishWriting reports it.
        m_Failed = true;
        *begin = m_Scratch;
        *end = m_Scratch + kBlockSize;
        return m_LockCount;
    }
    *begin = m_Data->Data() + kBlockSize * static_cast<size_t>(block);
    *end = *begin + kBlockSize;
    return m_LockCount;
}

bool MemoryCacheWriter::FinishWriting(size_t length)
{
    // Bytes that went to the scratch block are not in the array, so the incomplete array is
    // emptied instead of being handed on as a finished stream.
    if (m_Failed)
    {
        m_Data->Clear();
        return false;
    }
    uint32_t size = static_cast<uint32_t>(length);
    if (size > m_Data->Size())
        m_Data->Resize(size, 0);
    else
        m_Data->ResizeUninitialized(size);
    if (m_Data->OwnsData() && m_Data->Capacity() != size)
    {
        if (size == 0)
            m_Data->ClearAndFree();
        else
        {
            // Trim the storage to exactly the written length.
            DynamicArray<uint8_t> trimmed(m_Data->GetLabel());
            trimmed.Reserve(size);
            trimmed.ResizeUninitialized(size);
            std::memcpy(trimmed.Data(), m_Data->Data(), size);
            m_Data->Swap(trimmed);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// BlockMemoryCacheWriter

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Blocks(kMemFile)
{
    m_Blocks.Reserve(kReservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

// Adds and frees blocks only at the back, so the remaining blocks keep their index and address
// even when the pointer list itself is reallocated.
void BlockMemoryCacheWriter::ResizeBlocks(uint32_t count)
{
    while (m_Blocks.Size() > count)
    {
        FreeWithLabel(m_Blocks.Back(), m_Label);
        m_Blocks.PopBack();
    }
    if (m_Blocks.Size() == count)
        return;
    if (m_Blocks.Capacity() < count)
        m_Blocks.Reserve(std::max(2 * m_Blocks.Capacity(), count));
    while (m_Blocks.Size() < count)
        m_Blocks.PushBack(static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__)));
}

bool BlockMemoryCacheWriter::FinishWriting(size_t length)
{
    m_FileLength = length;
    // The extra block is the one that holds the end position: length 256 keeps 2 blocks and length
    // 0 keeps 1, the same block SetPosition has locked by then.
    ResizeBlocks(static_cast<uint32_t>(length / kBlockSize) + 1);
    return true;
}

int BlockMemoryCacheWriter::LockBlock(int block, uint8_t** begin, uint8_t** end)
{
    uint32_t needed = static_cast<uint32_t>(block) + 1;
    if (m_Blocks.Size() < needed)
        ResizeBlocks(needed);
    ++m_LockCount;
    *begin = m_Blocks[static_cast<uint32_t>(block)];
    *end = *begin + kBlockSize;
    return m_LockCount;
}

// ---------------------------------------------------------------------------
// BufferedCacheWriter

void BufferedCacheWriter::InitWrite(CacheWriterBase& cache)
{
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_Block = 0;
    m_Cache->LockBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Current = m_BlockBegin;
}

// Releases the old block before locking the new one, so this writer holds one lock at a time. With
// 256-byte blocks, position 600 gives block 2 and offset 88.
void BufferedCacheWriter::SetPosition(size_t position)
{
    int block = static_cast<int>(position / m_BlockSize);
    if (block != m_Block)
    {
        m_Cache->UnlockBlock(m_Block);
        m_Block = block;
        m_Cache->LockBlock(block, &m_BlockBegin, &m_BlockEnd);
    }
    m_Current = m_BlockBegin + (position - static_cast<size_t>(block) * m_BlockSize);
}

// Takes at most one block's worth of bytes: it fills the current block, jumps to the end position
// and copies the remainder to just before it. Writing 10 bytes at position 250 puts 6 in block 0,
// moves to 260 and copies the last 4 to the start of block 1. A larger size could step over a
// whole block, which is why Write cuts its input into pieces.
void BufferedCacheWriter::WriteSlow(const void* source, size_t size)
{
    auto* in = static_cast<const uint8_t*>(source);
    size_t position = GetPosition();
    size_t inBlock = std::min<size_t>(size, static_cast<size_t>(std::max<ptrdiff_t>(m_BlockEnd - m_Current, 0)));
    if (inBlock)
        std::memcpy(m_Current, in, inBlock);
    SetPosition(position + size);
    size_t rest = size - inBlock;
    if (rest)
        std::memcpy(m_Current - rest, in + inBlock, rest);
}

void BufferedCacheWriter::Write(const void* source, size_t size)
{
    auto* in = static_cast<const uint8_t*>(source);
    // The comparison is strict so that a write that exactly fills the block takes the slow path,
    // which locks the next block.
    if (m_BlockEnd - m_Current > static_cast<ptrdiff_t>(size))
    {
        if (size)
            std::memcpy(m_Current, in, size);
        m_Current += size;
        return;
    }
    while (size > 0)
    {
        size_t piece = std::min(size, m_BlockSize);
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void BufferedCacheWriter::Align()
{
    // Negating the offset and keeping the low two bits gives the distance to the next multiple of
    // 4: offset 6 gives 2, offset 8 gives 0.
    size_t padding = static_cast<size_t>(-(m_Current - m_BlockBegin)) & 3u;
    const uint8_t zero = 0;
    for (size_t i = 0; i < padding; ++i)
        WriteByte(&zero);
}

bool BufferedCacheWriter::FinishWriting()
{
    // Read before m_Block becomes -1, because from then on GetPosition answers m_FinalPosition.
    size_t position = GetPosition();
    if (m_Block >= 0)
        m_Cache->UnlockBlock(m_Block);
    m_Block = -1;
    // Keep the position readable after the block is given back.
    m_Current = m_BlockBegin = m_BlockEnd = nullptr;
    m_FinalPosition = position;
    return m_Cache->FinishWriting(position);
}
