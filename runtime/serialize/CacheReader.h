#pragma once
// Block caches that the binary read visitor reads through, the buffered reader
// that keeps one block locked and reads values inline, and the resource images
// beside serialized files.
#include "runtime/core/files/File.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// A stream read in fixed-size blocks. Block i covers the absolute positions
// [i * block size, (i + 1) * block size); a locked block is given as a begin and an
// end pointer, the end shortened for the last block of the stream.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies `size` bytes at an absolute position, bypassing the block cache.
    virtual void ReadUncached(void* destination, size_t position, size_t size) = 0;
    virtual void LockBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(int block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPath() const = 0;
    virtual size_t GetLength() const = 0;
    // The stream's memory when it is held whole; this version logs an error and answers null.
    virtual void* GetAddressOfMemory();
};

// A file read in blocks, keeping at most a given number of unlocked blocks and
// reusing the least recently used one.
class FileCacherRead : public CacheReaderBase
{
public:
    // Serialized files on disk are read with these.
    static constexpr size_t kDefaultBlockSize = 7168;
    static constexpr int kDefaultMaxCachedBlocks = 2;

    // A relative path is resolved against the engine's current directory. A file that
    // cannot be opened is logged and reads as empty (every request fails its bounds check).
    FileCacherRead(const std::string& path, size_t blockSize, int maxCachedBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadUncached(void* destination, size_t position, size_t size) override;
    void LockBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int block) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPath() const override { return m_Path; }
    size_t GetLength() const override { return m_FileLength; }

    int GetCachedBlockCount() const { return static_cast<int>(m_Blocks.size()); }
    bool IsBlockCached(int block) const { return m_Blocks.count(block) != 0; }

private:
    struct CachedBlock
    {
        uint8_t* data;
        int lockCount;
        uint32_t lastUse;
    };

    size_t BlockEndOffset(int block) const;
    void EvictOldestBlock();

    std::map<int, CachedBlock> m_Blocks;
    size_t m_BlockSize;
    int m_MaxCachedBlocks;
    size_t m_FileLength = 0;
    uint32_t m_UseCounter = 0;
    std::string m_Path;
    File m_File;
};

// A stream held in memory as equal-sized blocks owned by the caller (serialized
// files read from a downloaded stream).
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    static constexpr size_t kDefaultBlockSize = 102400;

    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize);

    void ReadUncached(void* destination, size_t position, size_t size) override;
    // A block at or beyond the end of the stream is given as null.
    void LockBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPath() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks ? m_Blocks[0] : nullptr; }

private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// A byte array owned by the caller, read in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit MemoryCacheReader(DynamicArray<uint8_t>& data) : m_Data(&data) {}

    void ReadUncached(void* destination, size_t position, size_t size) override;
    // A block at or beyond the end of the array is given as null.
    void LockBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data->Size(); }
    void* GetAddressOfMemory() override { return m_Data->Data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    DynamicArray<uint8_t>* m_Data;
    int m_LockCount = 0;
};

// A side file of a serialized file holding bulk data that objects refer to by
// offset. A loaded image holds the whole file; a streamed one only its path.
class ResourceImage
{
public:
    // Reading a file that is shorter than its length or unreadable is logged; the
    // image keeps what was read.
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    // Empty for a loaded image.
    const std::string& GetPath() const { return m_Path; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    std::string m_Path;
};

// The resource images of one serialized file, named after its path plus "." and
// "resG", "res" (loaded whole) and "resS" (streamed). Missing files leave null entries.
struct ResourceImageGroup
{
    enum Entry
    {
        kGPUData = 0,
        kResource = 1,
        kStreamed = 2,
        kEntryCount = 3,
    };
    static const char* const kExtensions[kEntryCount];

    std::unique_ptr<ResourceImage> images[kEntryCount];

    // Loads the images found beside the serialized file at `path`.
    void LoadForFile(const std::string& path);
    ResourceImage* Get(int entry) const { return images[entry].get(); }
};

// Where streamed resource data lies: byte offset and size inside the file at path.
struct StreamedResourceInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path;
};

// Reads one object's bytes out of a block cache. One block is locked from InitRead
// to EndRead; values that fit in it are read inline. Requests outside the readable
// range [start, start + count) or past the stream's end are reported once per reader
// ("The file '...' is corrupted! ..."), after which every slow-path read yields zeros.
class BufferedCacheReader
{
public:
    BufferedCacheReader() = default;

    void InitRead(CacheReaderBase& cache, size_t start, size_t count);
    void SetResourceImages(const ResourceImageGroup* group);
    // Unlocks the block; answers the final absolute position (bounds-checked once more).
    size_t EndRead();

    template <class T>
    void Read(T& value)
    {
        if (m_BlockEnd - m_Current >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&value, m_Current, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T));
    }
    void Read(void* destination, size_t size);
    void ReadSlow(void* destination, size_t size);
    void ReadByte(void* destination) { Read(*static_cast<uint8_t*>(destination)); }
    void Skip(size_t size)
    {
        if (m_BlockEnd - m_Current >= static_cast<ptrdiff_t>(size))
            m_Current += size;
        else
            SkipSlow(size);
    }
    void SkipSlow(size_t size);
    // The next `size` bytes where they lie in the locked block, read in place (the
    // cursor does not move; Skip moves it past them); null when they do not.
    const uint8_t* Peek(size_t size) const
    {
        return m_BlockEnd - m_Current >= static_cast<ptrdiff_t>(size) ? m_Current : nullptr;
    }
    void Align()
    {
        ptrdiff_t offset = m_Current - m_BlockBegin;
        m_Current = m_BlockBegin + ((offset + 3) & ~ptrdiff_t(3));
    }
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Block) * m_BlockSize + static_cast<size_t>(m_Current - m_BlockBegin);
    }
    // Reports (once) and answers false when [position, position + size) is not readable.
    bool CheckBounds(size_t position, size_t size);
    // Whether `size` more bytes lie inside the readable range; reports like CheckBounds when not.
    bool CanRead(uint64_t size)
    {
        // Bytes of the locked block inside the range are settled without a call.
        const ptrdiff_t left = m_ReadableEnd - m_Current;
        if (left >= 0 && size <= static_cast<uint64_t>(left) && !m_Error)
            return true;
        return CanReadSlow(size);
    }

    bool HasError() const { return m_Error; }
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    CacheReaderBase* GetCacheReader() const { return m_Cache; }

    // The image the next array (or streamed block) is taken from; cleared after one use.
    void SetActiveResourceImage(int entry) { m_ActiveImage = m_Images[entry]; }
    void ClearActiveResourceImage() { m_ActiveImage = nullptr; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveImage; }
    // Pointer to the active image's data at the offset; without an active image the
    // error "Resource image for '<path>' couldn't be loaded!" is logged and null answered.
    const uint8_t* FetchResourceImageData(uint32_t offset);
    void GetStreamedResourceInfo(uint32_t offset, uint32_t size, StreamedResourceInfo& info) const;

private:
    void LockCurrentBlock(int block);
    bool CanReadSlow(uint64_t size);

    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    // Where the locked block's bytes leave the readable range (its start and count, and
    // the stream's length).
    uint8_t* m_ReadableEnd = nullptr;
    CacheReaderBase* m_Cache = nullptr;
    int m_Block = -1;
    size_t m_BlockSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_Error = false;
    ResourceImage* m_ActiveImage = nullptr;
    ResourceImage* m_Images[ResourceImageGroup::kEntryCount] = {};
};

// Copies the bytes from the cursor up to the first NUL or `end` into `out` and moves the
// cursor one past where it stopped (past the NUL, or one past `end` when there was none).
bool ReadNulTerminatedString(std::string& out, const uint8_t*& cursor, const uint8_t* end);

// Platform ticks to nanoseconds through the timebase fetched on first use.
uint64_t TicksToNanoseconds(uint64_t ticks);
