#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

class Mutex;
class Semaphore;

// Carries a byte stream from one writer thread to one reader thread (mode 0), or
// records (mode 2, growable) and replays (mode 1, reading a block filled
// beforehand) on one thread. Each side advances its own position freely and
// publishes it to the other side from time to time; a side that runs out of room
// or data waits on its semaphore until the other side publishes.
//
// Users write and read in place: to take the region [start, end) a side raises its
// position to the needed alignment, and when end is beyond its limit calls its
// wait operation (which may move the region to offset 0); then it sets its position
// to end and uses storage + start. Words are 4-byte aligned and 4 bytes long.
class ThreadedRingBuffer
{
public:
    enum Mode
    {
        kModeRing = 0,     // two threads, with a mutex and semaphores
        kModeFixed = 1,    // reading a block filled beforehand
        kModeGrowable = 2, // one thread; the storage grows
        kModeExternal = 3, // records and storage in a caller's block; no waiting objects
    };

    // One side's position record (20 bytes).
    struct PositionRecord
    {
        uint32_t position;  // where this side continues
        uint32_t limit;     // how far it may go without asking
        uint32_t wrapCount; // times it restarted at offset 0
        uint32_t publishedPosition;
        uint32_t publishedWrapCount;
    };
    static_assert(sizeof(PositionRecord) == 20, "the records are five 32-bit words");

    static constexpr uint32_t kGrowStep = 8192;
    static constexpr uint32_t kChunkMarker = 1234;

    ThreadedRingBuffer();
    ~ThreadedRingBuffer();
    ThreadedRingBuffer(const ThreadedRingBuffer&) = delete;
    ThreadedRingBuffer& operator=(const ThreadedRingBuffer&) = delete;

    void Create(int mode, uint32_t size);
    // The reader's record is the block's first 20 bytes, the writer's the next 20, the storage the rest.
    void CreateInBlock(int mode, uint32_t blockSize, void* block);
    // Mode 1 over caller data (not owned); the reader may read all of it.
    void CreateForReading(const void* data, uint32_t size);
    // Frees what the buffer owns and returns it to the constructed state.
    void Destroy();
    void Reset();

    // Mode 2: bytes written; otherwise the storage size.
    uint32_t GetCurrentSize() const;
    uint8_t* GetStorage() const { return m_Storage; }
    int GetMode() const { return m_Mode; }

    PositionRecord& GetReader() { return *m_Reader; }
    PositionRecord& GetWriter() { return *m_Writer; }

    // Writer side.
    void WaitForWriteSpace(uint32_t& start, uint32_t& end);
    void SubmitWrites();
    // Writes n as a word, then the bytes in chunks of at most chunkSize at the alignment,
    // each followed by the marker word, publishing after every chunk.
    void WriteData(const void* source, uint32_t n, uint32_t alignment, uint32_t chunkSize);

    // Reader side.
    void WaitForReadData(uint32_t& start, uint32_t& end);
    void ReleaseReads();
    // Reads what WriteData wrote with the same n, alignment and chunk size (destination may be null).
    void ReadData(void* destination, uint32_t n, uint32_t alignment, uint32_t chunkSize);

    // Time spent waiting, in seconds (the users reset and read them per frame).
    double m_ReaderWaitSeconds = 0.0;
    double m_WriterWaitSeconds = 0.0;

private:
    // Reserves [start, end) for the writer or reader at the alignment; returns start.
    uint32_t ReserveWrite(uint32_t length, uint32_t alignment);
    uint32_t ReserveRead(uint32_t length, uint32_t alignment);
    uint32_t ComputeWriterLimit();
    uint32_t ComputeReaderLimit();
    void Publish(PositionRecord& record);
    void Wake(std::atomic<int>& waiting, Semaphore* semaphore);
    void ClearRecords();

    int m_Mode = kModeFixed;
    uint8_t* m_Storage = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_GrowStep = kGrowStep;
    PositionRecord* m_Reader;
    PositionRecord* m_Writer;
    PositionRecord m_Records[2] = {};
    Mutex* m_Mutex = nullptr;
    Semaphore* m_WriterWake = nullptr;
    Semaphore* m_ReaderWake = nullptr;
    std::atomic<int> m_WriterWaiting{0};
    std::atomic<int> m_ReaderWaiting{0};
};
