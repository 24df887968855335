#pragma once
#include "runtime/core/threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// File streams: the sinks into which the data section of one web stream is fed
// while it downloads. They decode LZMA when the stream is compressed, keep the data
// in memory (or write it to the disk cache, FileStreamDiskCache.h), list the
// contained files and check the integrity value at the end.
//
// The in-memory streams keep the data in blocks of kFileStreamBlockSize bytes,
// allocated as the data arrives (never for the size a stream only declares); a
// contained file becomes listed (and readable through its entry) as soon as its
// last byte has been stored.

constexpr uint32_t kFileStreamBlockSize = 102400;
constexpr uint32_t kLzmaOutputBufferSize = 262144;
// Decoders whose dictionary is exactly this size share one block, one at a time.
constexpr size_t kSharedLzmaDictionarySize = 8388608;

// The largest data section a "VantaWeb" stream may declare in its LZMA header. A few
// kilobytes of LZMA can declare gigabytes, and every web answer that begins with the
// signature is decoded: a larger declaration fails the stream before anything is
// decoded. The default sits well below the memory of the devices the player runs on.
constexpr uint32_t kDefaultMaxDecompressedWebStreamSize = 128u << 20;
void SetMaxDecompressedWebStreamSize(uint32_t bytes);
uint32_t GetMaxDecompressedWebStreamSize();

enum FileStreamKind
{
    kCompressedFileStreamMemory = 0,
    kCompressedFileStreamDiskCache = 1,
    kUncompressedFileStream = 2,
    kUncompressedFileStreamDiskCache = 3,
};

// One contained file: data[start, end) of the data section. blocks points at the
// owning stream's block array (null for the disk-cached streams, whose files are on disk).
struct DirectoryEntry
{
    std::string name;
    uint32_t end = 0;
    uint8_t** blocks = nullptr;
    uint32_t start = 0;

    uint32_t GetSize() const { return end - start; }
};

// Copies bytes [offset, offset + size) of an in-memory file (clamped to the file);
// returns the number of bytes copied, 0 for a disk-cached entry.
size_t ReadDirectoryEntry(const DirectoryEntry& entry, uint32_t offset, void* buffer, size_t size);

class FileStream
{
public:
    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Records a directory entry (the in-memory streams only once the file is complete).
    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;
    // All data has been fed: finish the stream.
    virtual void Complete() = 0;
    // The stream is abandoned.
    virtual void Cancel() = 0;
    // Processes the next bytes of the data section.
    virtual void Feed(const uint8_t* data, uint32_t size) = 0;
    virtual int GetStreamKind() const = 0;
    // Expected size of the data section.
    virtual uint32_t GetTotalSize() const = 0;
    // Data-section bytes processed so far (readable from any thread).
    virtual uint32_t GetProcessedSize() const = 0;

    // Replaces the entries by the directory read from data[0, size).
    bool ReadDirectory(const uint8_t* data, uint32_t size);
    // In-memory streams: reads the directory again from the first block. While
    // streaming, a directory that cannot be read yet is no failure.
    bool RefreshDirectory(bool streaming);
    // Compares the integrity value of the listed files with the expected one (0: no check).
    void CheckCrc();

    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    std::string GetError() const;
    bool HasError() const;

    // Guards the entries; a reader on another thread holds it while it walks them.
    Mutex& GetMutex() const { return m_Mutex; }
    const std::vector<DirectoryEntry>& GetEntries() const { return m_Entries; }

protected:
    void SetError(const std::string& text);
    // The block array of an in-memory stream, null before the first write (and for disk caches).
    virtual uint8_t** GetDataBlocks() const { return nullptr; }

    std::vector<DirectoryEntry> m_Entries;
    mutable Mutex m_Mutex;
    std::string m_Error;
    uint32_t m_ExpectedCrc = 0;
};

struct LzmaDecoderState;

// LZMA decoding of a "VantaWeb" data section. The first piece fed must hold the
// whole 13-byte LZMA header.
class CompressedFileStream : public FileStream
{
public:
    ~CompressedFileStream() override;

    void Cancel() override { ReleaseDecoder(); }
    void Feed(const uint8_t* data, uint32_t size) override;
    uint32_t GetTotalSize() const override { return m_TotalSize.load(std::memory_order_acquire); }
    uint32_t GetProcessedSize() const override { return m_DecompressedSize.load(std::memory_order_acquire); }

protected:
    // The first size bytes of the output buffer are the next decoded bytes, to be
    // stored at data position GetProcessedSize() onward.
    virtual void WriteDecompressed(uint32_t size) = 0;
    // Frees the output buffer and the decoder; safe to call twice.
    void ReleaseDecoder();
    const uint8_t* GetOutputBuffer() const { return m_OutputBuffer; }

private:
    uint8_t m_DecoderReady = 0;
    LzmaDecoderState* m_Decoder = nullptr;
    std::atomic<uint32_t> m_TotalSize{0};
    std::atomic<uint32_t> m_DecompressedSize{0};
    uint8_t* m_OutputBuffer = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    ~CompressedFileStreamMemory() override;

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    int GetStreamKind() const override { return kCompressedFileStreamMemory; }

protected:
    void WriteDecompressed(uint32_t size) override;
    uint8_t** GetDataBlocks() const override { return m_Blocks.load(std::memory_order_acquire); }

private:
    std::atomic<uint8_t**> m_Blocks{nullptr};
    uint32_t m_BlockCount = 0;
};

// A "VantaRaw" data section kept in memory.
class UncompressedFileStream : public FileStream
{
public:
    ~UncompressedFileStream() override;

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void Cancel() override {}
    void Feed(const uint8_t* data, uint32_t size) override;
    int GetStreamKind() const override { return kUncompressedFileStream; }
    uint32_t GetTotalSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return m_ReceivedSize.load(std::memory_order_acquire); }

    // completeFileSize minus headerSize, set by the creator before the first Feed.
    void SetExpectedSize(uint32_t size) { m_ExpectedSize = size; }

protected:
    uint8_t** GetDataBlocks() const override { return m_Blocks.load(std::memory_order_acquire); }
    // Allocates count blocks of blockSize bytes; false (error set) when one is missing.
    bool AllocateBlocks(uint32_t count, uint32_t blockSize);
    // Allocates the table of count block slots, all empty; false (error set) when it is missing.
    bool AllocateBlockSlots(uint32_t count, uint32_t blockSize);

    uint32_t m_ExpectedSize = 0;
    std::atomic<uint32_t> m_ReceivedSize{0};
    uint32_t m_BlockCount = 0;
    std::atomic<uint8_t**> m_Blocks{nullptr};
};

// Frees the shared dictionary block (the clean-up entry of the start-up table).
void ReleaseSharedLzmaDictionary();
// Whether the shared dictionary block exists and is in use (for tests).
bool IsSharedLzmaDictionaryInUse();
