/*
 * Moves bytes between a writer and a reader through one block of storage, with each side keeping
 * its own position, limit and wrap count. A reservation is a plain addition while it stays within
 * the cached limit; past it, the side recomputes the limit from what the other side last
 * published, and in a ring sleeps until the region fits. Regions are not split at the end of a
 * ring: the side restarts at offset 0 and counts a wrap, so both sides must reserve the same
 * lengths and alignments in the same order. Nothing reserved is visible to the other side until
 * SubmitWrites or ReleaseReads publishes it.
 */
#include "runtime/core/threads/ThreadedRingBuffer.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/Mutex.h"

#include "plat/clock.h"

#include <algorithm>
#include <cstring>

namespace
{
// The published words are read by the other side: single aligned 32-bit accesses.
uint32_t LoadPublished(uint32_t& word)
{
    return std::atomic_ref<uint32_t>(word).load(std::memory_order_acquire);
}

void StorePublished(uint32_t& word, uint32_t value)
{
    // Release pairs with the acquire load above: bytes copied before a position is published are
    // visible to whoever reads that position.
    std::atomic_ref<uint32_t>(word).store(value, std::memory_order_release);
}

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    // Also keeps alignment 0 away from the division. Otherwise 13 at 4 gives 16; powers of two are
    // not required.
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

ThreadedRingBuffer::ThreadedRingBuffer() : m_Reader(&m_Records[0]), m_Writer(&m_Records[1]) {}

ThreadedRingBuffer::~ThreadedRingBuffer()
{
    Destroy();
}

void ThreadedRingBuffer::ClearRecords()
{
    *m_Reader = PositionRecord{};
    *m_Writer = PositionRecord{};
}

// Expects the constructed state, since pointers are overwritten without being freed. Size 0 leaves
// the storage null, and a growable buffer then allocates on its first reservation.
void ThreadedRingBuffer::Create(int mode, uint32_t size)
{
    m_Mode = mode;
    m_Reader = &m_Records[0];
    m_Writer = &m_Records[1];
    m_Size = size;
    if (size != 0)
        m_Storage = static_cast<uint8_t*>(AllocateWithLabel(size, 16, kMemUtility, 0, __FILE__, __LINE__));
    ClearRecords();
    // Must follow ClearRecords, which zeroes it. The reader's limit stays 0, so its first read has
    // to ask what was published.
    m_Writer->limit = size;
    if (mode == kModeRing)
    {
        m_Mutex = new Mutex();
        m_WriterWake = new Semaphore();
        m_ReaderWake = new Semaphore();
    }
}

// blockSize must be at least 40, because the subtraction below is unsigned; 1064 leaves 1024 bytes
// of storage. Alignments are offsets from the storage start, not from the block.
void ThreadedRingBuffer::CreateInBlock(int mode, uint32_t blockSize, void* block)
{
    m_Mode = mode;
    m_Reader = static_cast<PositionRecord*>(block);
    m_Writer = m_Reader + 1;
    m_Storage = static_cast<uint8_t*>(block) + 2 * sizeof(PositionRecord);
    m_Size = blockSize - 2 * sizeof(PositionRecord);
    ClearRecords();
    m_Writer->limit = m_Size;
    if (mode == kModeRing)
    {
        m_Mutex = new Mutex();
        m_WriterWake = new Semaphore();
        m_ReaderWake = new Semaphore();
    }
}

void ThreadedRingBuffer::CreateForReading(const void* data, uint32_t size)
{
    m_Mode = kModeFixed;
    m_Reader = &m_Records[0];
    m_Writer = &m_Records[1];
    m_Storage = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Size = size;
    ClearRecords();
    // The whole block counts as already written, so reads up to its end never need to wait.
    m_Reader->limit = size;
}

void ThreadedRingBuffer::Destroy()
{
    // A repeated call ends here. No thread may still be using or waiting on the buffer, as its
    // semaphores are deleted below.
    if (!m_Storage && !m_Mutex)
        return;
    // Storage inside a caller's block (mode 3) or given for reading (mode 1) is not ours.
    bool inBlock = m_Reader != &m_Records[0];
    if (m_Storage && m_Mode != kModeFixed && !inBlock)
        FreeWithLabel(m_Storage, kMemUtility);
    if (!inBlock)
        ClearRecords();
    delete m_Mutex;
    delete m_WriterWake;
    delete m_ReaderWake;
    m_Mutex = nullptr;
    m_WriterWake = nullptr;
    m_ReaderWake = nullptr;
    m_Mode = kModeFixed;
    m_Storage = nullptr;
    m_Size = 0;
    m_GrowStep = kGrowStep;
    m_Reader = &m_Records[0];
    m_Writer = &m_Records[1];
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitSeconds = 0.0;
    m_WriterWaitSeconds = 0.0;
}

// Keeps the storage at its present size, grown or not. Both sides must be idle, because the
// records are rewritten without the lock.
void ThreadedRingBuffer::Reset()
{
    ClearRecords();
    m_Writer->limit = m_Size;
}

uint32_t ThreadedRingBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer->position : m_Size;
}

uint32_t ThreadedRingBuffer::ComputeWriterLimit()
{
    uint32_t readerWrap = LoadPublished(m_Reader->publishedWrapCount);
    uint32_t readerPosition = LoadPublished(m_Reader->publishedPosition);
    // In the same lap the reader is behind the writer, so all up to the end is free. One lap
    // ahead, the writer must stop at the reader's position.
    if (readerWrap == m_Writer->wrapCount)
        return m_Size;
    if (m_Writer->wrapCount == readerWrap + 1)
        return readerPosition;
    // The writer has wrapped again before the reader finished the earlier lap, so no space is free
    // yet.
    return 0;
}

uint32_t ThreadedRingBuffer::ComputeReaderLimit()
{
    uint32_t writerWrap = LoadPublished(m_Writer->publishedWrapCount);
    uint32_t writerPosition = LoadPublished(m_Writer->publishedPosition);
    // In the same lap only bytes up to the writer's position exist. If the writer is a lap ahead,
    // the rest of this lap is complete; if the reader wrapped first, it gets 0 and waits.
    if (writerWrap == m_Reader->wrapCount)
        return writerPosition;
    if (writerWrap == m_Reader->wrapCount + 1)
        return m_Size;
    return 0;
}

void ThreadedRingBuffer::Wake(std::atomic<int>& waiting, Semaphore* semaphore)
{
    // The exchange lets just one caller claim a raised flag, so each wait gets one signal and no
    // surplus count stays in the semaphore.
    int expected = 1;
    if (waiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst) && semaphore)
        semaphore->Signal();
}

void ThreadedRingBuffer::WaitForWriteSpace(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        // At least the region's end, so that a region pushed out by its alignment fits too.
        uint32_t size = std::max(m_Size + std::max(end - start, m_GrowStep), end);
        uint8_t* storage =
            static_cast<uint8_t*>(ReallocateWithLabel(m_Storage, size, 16, kMemUtility, 0, __FILE__, __LINE__));
        if (!storage)
            return;
        m_Storage = storage;
        m_Size = size;
        m_Writer->limit = size;
        return;
    }
    if (!m_Mutex)
        return; // modes 1 and 3 cannot wait
    m_Mutex->Lock();
    // With size 64, a region 60 to 68 becomes 0 to 8 and the tail is skipped. A region longer than
    // the storage could never fit, as no limit exceeds m_Size.
    if (end > m_Size)
    {
        end -= start;
        start = 0;
        m_Writer->position = 0;
        m_Writer->wrapCount += 1;
    }
    uint32_t limit;
    for (;;)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // This snapshot is taken before the limit is computed, so that any later publication shows
        // up as a difference in the check after the unlock.
        uint32_t readerPosition = LoadPublished(m_Reader->publishedPosition);
        uint32_t readerWrap = LoadPublished(m_Reader->publishedWrapCount);
        limit = ComputeWriterLimit();
        if (limit >= end)
            break;
        // The flag is raised before the positions are checked again. A publisher that missed the
        // flag has therefore already changed a position, and this side then signals itself instead
        // of sleeping.
        m_WriterWaiting.store(1, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Mutex->Unlock();
        // The reader published after we looked: make sure this wait does not sleep.
        if (LoadPublished(m_Reader->publishedPosition) != readerPosition ||
            LoadPublished(m_Reader->publishedWrapCount) != readerWrap)
            Wake(m_WriterWaiting, m_WriterWake);
        Wake(m_ReaderWaiting, m_ReaderWake);
        double before = plat::Clock::GetMonotonicSeconds();
        m_WriterWake->WaitForSignal();
        m_WriterWaitSeconds += plat::Clock::GetMonotonicSeconds() - before;
        m_Mutex->Lock();
    }
    m_Writer->limit = limit;
    m_Mutex->Unlock();
}

void ThreadedRingBuffer::WaitForReadData(uint32_t& start, uint32_t& end)
{
    if (!m_Mutex)
        return; // only a ring can wait
    m_Mutex->Lock();
    // Applies the writer's wrap test, so equal reservations wrap at the same place and the skipped
    // tail is never read as data.
    if (end > m_Size)
    {
        end -= start;
        start = 0;
        m_Reader->position = 0;
        m_Reader->wrapCount += 1;
    }
    uint32_t limit;
    for (;;)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        uint32_t writerPosition = LoadPublished(m_Writer->publishedPosition);
        uint32_t writerWrap = LoadPublished(m_Writer->publishedWrapCount);
        limit = ComputeReaderLimit();
        if (limit >= end)
            break;
        m_ReaderWaiting.store(1, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Mutex->Unlock();
        if (LoadPublished(m_Writer->publishedPosition) != writerPosition ||
            LoadPublished(m_Writer->publishedWrapCount) != writerWrap)
            Wake(m_ReaderWaiting, m_ReaderWake);
        Wake(m_WriterWaiting, m_WriterWake);
        double before = plat::Clock::GetMonotonicSeconds();
        m_ReaderWake->WaitForSignal();
        m_ReaderWaitSeconds += plat::Clock::GetMonotonicSeconds() - before;
        m_Mutex->Lock();
    }
    m_Reader->limit = limit;
    m_Mutex->Unlock();
}

void ThreadedRingBuffer::Publish(PositionRecord& record)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Within a lap only the position changes, and one atomic store needs no lock.
    if (LoadPublished(record.publishedWrapCount) == record.wrapCount || !m_Mutex)
    {
        if (!m_Mutex)
            StorePublished(record.publishedWrapCount, record.wrapCount);
        StorePublished(record.publishedPosition, record.position);
    }
    else
    {
        // A new wrap count goes out together with its position.
        m_Mutex->Lock();
        // Waiters derive their limit from both words under this mutex. Pairing new wrap 1 with old
        // position 60, when the new lap holds 8 bytes, would let the reader run into stale data.
        StorePublished(record.publishedPosition, record.position);
        StorePublished(record.publishedWrapCount, record.wrapCount);
        m_Mutex->Unlock();
    }
    // Orders the stores before the flag test in Wake: either the publisher sees the waiting flag
    // or the waiter sees the new position.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void ThreadedRingBuffer::SubmitWrites()
{
    Publish(*m_Writer);
    Wake(m_ReaderWaiting, m_ReaderWake);
}

// Hands the consumed regions back to the writer, which may overwrite them at once, so pointers
// into them must no longer be used.
void ThreadedRingBuffer::ReleaseReads()
{
    Publish(*m_Reader);
    Wake(m_WriterWaiting, m_WriterWake);
}

uint32_t ThreadedRingBuffer::ReserveWrite(uint32_t length, uint32_t alignment)
{
    // Position 13 with alignment 4 and length 4 gives start 16 and end 20. The wait may change
    // both, so the position is set only afterwards.
    uint32_t start = AlignUp(m_Writer->position, alignment);
    uint32_t end = start + length;
    if (end > m_Writer->limit)
        WaitForWriteSpace(start, end);
    m_Writer->position = end;
    return start;
}

uint32_t ThreadedRingBuffer::ReserveRead(uint32_t length, uint32_t alignment)
{
    uint32_t start = AlignUp(m_Reader->position, alignment);
    uint32_t end = start + length;
    if (end > m_Reader->limit)
        WaitForReadData(start, end);
    m_Reader->position = end;
    return start;
}

// chunkSize must not be 0, or the loop would not advance. From position 0, n = 10 with chunks and
// alignment of 4 takes 4 + 3 * (4 + 4) = 28 bytes.
void ThreadedRingBuffer::WriteData(const void* source, uint32_t n, uint32_t alignment, uint32_t chunkSize)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint32_t at = ReserveWrite(4, 4);
    std::memcpy(m_Storage + at, &n, 4);
    for (uint32_t offset = 0; offset < n; offset += chunkSize)
    {
        uint32_t chunk = std::min(chunkSize, n - offset);
        at = ReserveWrite(AlignUp(chunk, alignment), alignment);
        // The storage pointer is read after the reservation, which may have moved a growable
        // block. Only the chunk's real bytes are copied; padding keeps its old content.
        std::memcpy(m_Storage + at, bytes + offset, chunk);
        at = ReserveWrite(4, 4);
        std::memcpy(m_Storage + at, &kChunkMarker, 4);
        SubmitWrites();
    }
    // Needed when n is 0: the loop does not run, and the length word would stay unpublished.
    SubmitWrites();
}

void ThreadedRingBuffer::ReadData(void* destination, uint32_t n, uint32_t alignment, uint32_t chunkSize)
{
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    ReserveRead(4, 4); // the length word: the caller knows n
    for (uint32_t offset = 0; offset < n; offset += chunkSize)
    {
        uint32_t chunk = std::min(chunkSize, n - offset);
        uint32_t at = ReserveRead(AlignUp(chunk, alignment), alignment);
        // With a null destination the positions still advance, which skips the data.
        if (bytes)
            std::memcpy(bytes + offset, m_Storage + at, chunk);
        ReserveRead(4, 4); // the marker
        // Releasing after each chunk lets data larger than the ring pass through, since the writer
        // can reuse the space meanwhile.
        ReleaseReads();
    }
}
