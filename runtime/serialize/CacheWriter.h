#pragma once
// Block caches that the binary write visitor writes through, and the buffered
// writer that keeps one block locked and writes values inline.
#include "runtime/core/memory/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A stream written in fixed-size blocks; block i covers [i * block size, (i + 1) * block size).
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    // The stream is complete at `length` bytes; false when it could not be finished.
    virtual bool FinishWriting(size_t length) = 0;
    // The interface's yes/no query: the memory writers answer false, and nothing in the
    // engine asks for more.
    virtual bool QueryFlag() const { return false; }
    // The block's bytes; answers the writer's lock count after the call.
    virtual int LockBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(int block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPath() const = 0;
    virtual size_t GetLength() const = 0;
    // This version logs an error and answers null.
    virtual void* GetAddressOfMemory();
};

// Writes into a growable byte array owned by the caller, in 256-byte blocks. The
// array grows at least by doubling and is trimmed to the final length at the end.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheWriter(DynamicArray<uint8_t>& data) : m_Data(&data) {}

    bool FinishWriting(size_t length) override;
    bool QueryFlag() const override { return false; }
    int LockBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data->Size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    DynamicArray<uint8_t>* m_Data;
    int m_LockCount = 0;
    bool m_Failed = false;
    uint8_t m_Scratch[kBlockSize];
};

// Writes into a list of 256-byte blocks that never move once allocated; the blocks
// are then read back without a copy through MemoryCacherReadBlocks.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;
    static constexpr uint32_t kReservedBlocks = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the length and keeps exactly (length / 256) + 1 blocks.
    bool FinishWriting(size_t length) override;
    bool QueryFlag() const override { return false; }
    // Creates blocks up to the index when missing.
    int LockBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    // The length recorded by FinishWriting; 0 before.
    size_t GetLength() const override { return m_FileLength; }

    uint8_t* const* GetBlocks() const { return m_Blocks.Data(); }
    uint32_t GetBlockCount() const { return m_Blocks.Size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(uint32_t count);

    size_t m_FileLength = 0;
    int m_LockCount = 0;
    MemoryLabel m_Label;
    DynamicArray<uint8_t*> m_Blocks;
};

// Writes one object's bytes into a block cache. One block is locked from InitWrite to
// FinishWriting; values that fit before its end are written inline.
class BufferedCacheWriter
{
public:
    BufferedCacheWriter() = default;

    void InitWrite(CacheWriterBase& cache);
    // Unlocks the block and completes the stream at the current position.
    bool FinishWriting();

    template <class T>
    void Write(const T& value)
    {
        if (m_BlockEnd - m_Current > static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_Current, &value, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            WriteSlow(&value, sizeof(T));
    }
    void Write(const void* source, size_t size);
    void WriteSlow(const void* source, size_t size);
    void WriteByte(const void* source) { Write(*static_cast<const uint8_t*>(source)); }
    // Zero bytes up to the next multiple of 4 of the stream position.
    void Align();
    void SetPosition(size_t position);
    // After FinishWriting: the position the stream was completed at.
    size_t GetPosition() const
    {
        if (m_Block < 0)
            return m_FinalPosition;
        return static_cast<size_t>(m_Block) * m_BlockSize + static_cast<size_t>(m_Current - m_BlockBegin);
    }
    CacheWriterBase* GetCacheWriter() const { return m_Cache; }

private:
    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int m_Block = -1;
    size_t m_BlockSize = 0;
    CacheWriterBase* m_Cache = nullptr;
    size_t m_FinalPosition = 0;
};
