/*
 * Serves bytes from files, block lists and memory in fixed-size blocks, and lays a buffered,
 * range-checked reader over them. BufferedCacheReader keeps one block locked at a time: short
 * reads copy from it, while long ones fetch whole blocks straight from the source. A session is
 * InitRead, then reads and position changes, then EndRead, which gives the lock back. The first
 * bounds failure is reported and sets m_Error; until the next InitRead, reads that need a bounds
 * check then give zeros.
 */
#include "runtime/serialize/CacheReader.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include <algorithm>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

// ---------------------------------------------------------------------------
// FileCacherRead

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, int maxCachedBlocks)
    : m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks), m_Path(PathToAbsolutePath(path))
{
    // A negative size counts as 0; cast directly, it would become a huge length.
    m_FileLength = static_cast<size_t>(std::max<int64_t>(FileSizeAtPath(m_Path), 0));
    if (!m_File.Open(m_Path, FileOpenMode::Read, FileOpenFlags::Silent))
    {
        ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()).c_str());
        // With length 0 each block is empty, so nothing later depends on the file being open.
        m_FileLength = 0;
    }
}

FileCacherRead::~FileCacherRead()
{
    // Frees locked blocks too, so pointers from LockBlock must not outlive this object.
    for (auto& entry : m_Blocks)
        FreeWithLabel(entry.second.data, kMemFile);
    m_Blocks.clear();
    if (m_File.IsOpen())
        m_File.Close();
}

// Answers how many bytes of the block the file fills, not an offset in the file. With 4096-byte
// blocks and a file of 10000 bytes, block 2 starts at 8192 and gives 1808; block 3 gives 0.
size_t FileCacherRead::BlockEndOffset(int block) const
{
    size_t start = static_cast<size_t>(block) * m_BlockSize;
    if (start >= m_FileLength)
        return 0;
    return std::min(m_BlockSize, m_FileLength - start);
}

// Each lock needs its own UnlockBlock. The pointers hold while the block is locked; once unlocked,
// it may be evicted by the next block loaded.
void FileCacherRead::LockBlock(int block, uint8_t** begin, uint8_t** end)
{
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end())
    {
        // Makes room before loading, which keeps the cache at its limit unless all its blocks are
        // locked.
        if (static_cast<int>(m_Blocks.size()) >= m_MaxCachedBlocks)
            EvictOldestBlock();
        auto* data = static_cast<uint8_t*>(AllocateWithLabel(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
        size_t size = BlockEndOffset(block);
        size_t read = 0;
        if (size > 0 && m_File.IsOpen())
            read = m_File.ReadAt(static_cast<int64_t>(block) * static_cast<int64_t>(m_BlockSize), data, size);
        // Bytes the file did not deliver read as zeros rather than stale memory.
        std::memset(data + read, 0, m_BlockSize - read);
        it = m_Blocks.emplace(block, CachedBlock{data, 0, 0}).first;
    }
    CachedBlock& cached = it->second;
    // The counter only rises, so the smallest lastUse belongs to the block locked longest ago.
    cached.lastUse = ++m_UseCounter;
    ++cached.lockCount;
    *begin = cached.data;
    *end = cached.data + BlockEndOffset(block);
}

void FileCacherRead::UnlockBlock(int block)
{
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end())
        return;
    // A block whose last lock is gone stays cached for reuse unless the cache has outgrown its
    // limit. With a limit of 2 and three blocks locked, the first one released is freed here.
    if (--it->second.lockCount == 0 && static_cast<int>(m_Blocks.size()) > m_MaxCachedBlocks)
        EvictOldestBlock();
}

void FileCacherRead::EvictOldestBlock()
{
    auto oldest = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
        if (it->second.lockCount == 0 && (oldest == m_Blocks.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    if (oldest == m_Blocks.end())
        return; // every block is locked: the cache grows for now
    FreeWithLabel(oldest->second.data, kMemFile);
    m_Blocks.erase(oldest);
}

void FileCacherRead::ReadUncached(void* destination, size_t position, size_t size)
{
    // Only reports; the read below still delivers the bytes that exist and zeros for the rest.
    if (m_FileLength < position || m_FileLength - position < size)
        ErrorString("m_FileSize - position < size");
    size_t read = 0;
    if (m_File.IsOpen() && size > 0)
        read = m_File.ReadAt(static_cast<int64_t>(position), destination, size);
    if (read < size)
        std::memset(static_cast<uint8_t*>(destination) + read, 0, size - read);
}

// ---------------------------------------------------------------------------
// MemoryCacherReadBlocks

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockBlock(int block, uint8_t** begin, uint8_t** end)
{
    size_t start = static_cast<size_t>(block) * m_BlockSize;
    if (!m_Blocks || start >= m_Length)
    {
        // There is no such block in the list; nothing can be read from it.
        *begin = nullptr;
        *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - start);
}

void MemoryCacherReadBlocks::ReadUncached(void* destination, size_t position, size_t size)
{
    // Needed before the arithmetic below: at position 0, position + size - 1 would wrap and give a
    // huge last block.
    if (size == 0)
        return;
    auto* out = static_cast<uint8_t*>(destination);
    size_t first = position / m_BlockSize;
    size_t last = (position + size - 1) / m_BlockSize;
    // Copies the overlap of the request with each block. With 4-byte blocks, position 6 and size 7
    // touch blocks 1 to 3 and copy 2, 4 and 1 bytes. The caller must keep the request inside
    // m_Length.
    for (size_t block = first; block <= last; ++block)
    {
        size_t blockStart = block * m_BlockSize;
        size_t from = std::max(position, blockStart);
        size_t to = std::min(position + size, blockStart + m_BlockSize);
        std::memcpy(out + (from - position), m_Blocks[block] + (from - blockStart), to - from);
    }
}

// ---------------------------------------------------------------------------
// MemoryCacheReader

void MemoryCacheReader::LockBlock(int block, uint8_t** begin, uint8_t** end)
{
    size_t start = static_cast<size_t>(block) * kBlockSize;
    // Counted before the range test, so a lock that yields no bytes counts like any other.
    ++m_LockCount;
    if (start >= m_Data->Size())
    {
        *begin = nullptr;
        *end = nullptr;
        return;
    }
    *begin = m_Data->Data() + start;
    *end = *begin + std::min<size_t>(m_Data->Size() - start, kBlockSize);
}

void MemoryCacheReader::ReadUncached(void* destination, size_t position, size_t size)
{
    if (size)
        std::memcpy(destination, m_Data->Data() + position, size);
}

// ---------------------------------------------------------------------------
// Resource images

const char* const ResourceImageGroup::kExtensions[kEntryCount] = {"resG", "res", "resS"};

ResourceImage::ResourceImage(const std::string& path, bool streamed)
{
    // A streamed image keeps just its path; its contents are not loaded, and
    // GetStreamedResourceInfo hands the path on.
    if (streamed)
    {
        m_Path = path;
        return;
    }
    int64_t length = FileSizeAtPath(path);
    m_Size = static_cast<uint32_t>(std::clamp<int64_t>(length, 0, UINT32_MAX));
    // An empty or unmeasurable file still gets one byte, so the allocation is never of size 0.
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(m_Size ? m_Size : 1, 16, kMemResource, 0, __FILE__, __LINE__));
    File file;
    bool opened = file.Open(path, FileOpenMode::Read, FileOpenFlags::Silent);
    size_t read = 0;
    if (opened)
    {
        if (m_Size)
            read = file.ReadAt(0, m_Data, m_Size);
        file.Close();
    }
    // The image keeps its full size after a short read, with zeros in the part that did not
    // arrive, so offsets checked against the size still point into the buffer.
    if (!opened || read < m_Size)
    {
        ErrorString("Resource image couldn't be loaded completely");
        std::memset(m_Data + read, 0, m_Size - read);
    }
}

ResourceImage::~ResourceImage()
{
    if (m_Data)
        FreeWithLabel(m_Data, kMemResource);
}

void ResourceImageGroup::LoadForFile(const std::string& path)
{
    // Slots without a file are reset, so a group loaded for another path keeps no image of the
    // previous one. Earlier images are destroyed here, so no reader may still be using them.
    for (int i = 0; i < kEntryCount; ++i)
    {
        std::string imagePath = path + "." + kExtensions[i];
        if (FileExists(imagePath))
            images[i] = std::make_unique<ResourceImage>(imagePath, i == kStreamed);
        else
            images[i].reset();
    }
}

// ---------------------------------------------------------------------------
// BufferedCacheReader

void BufferedCacheReader::LockCurrentBlock(int block)
{
    // Does not release the block held before; callers unlock that one first.
    m_Block = block;
    m_Cache->LockBlock(block, &m_BlockBegin, &m_BlockEnd);
    if (m_BlockEnd < m_BlockBegin)
        m_BlockEnd = m_BlockBegin;
    const size_t blockStart = static_cast<size_t>(block) * m_BlockSize;
    // m_ReadableEnd stops at the range end or the stream's end, whichever comes first, while
    // m_BlockEnd marks what the block holds. With 100-byte blocks, block 2 and a limit of 250, 50
    // bytes are readable; a block starting at or after the limit has none.
    const size_t limit = std::min(m_RangeEnd, m_Cache->GetLength());
    const size_t held = static_cast<size_t>(m_BlockEnd - m_BlockBegin);
    m_ReadableEnd = m_BlockBegin + (limit <= blockStart ? 0 : std::min(held, limit - blockStart));
}

// Takes a lock that EndRead gives back, so a session must be ended before the next one starts. The
// cache is kept by address and must outlive the session.
void BufferedCacheReader::InitRead(CacheReaderBase& cache, size_t start, size_t count)
{
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_RangeStart = start;
    m_RangeEnd = start + count;
    m_Error = false;
    m_ActiveImage = nullptr;
    int block = static_cast<int>(start / m_BlockSize);
    LockCurrentBlock(block);
    // SetPosition leaves m_Current alone when the start is out of bounds, so it needs a valid
    // place first.
    m_Current = m_BlockBegin;
    // Inside the first block, inline reads stop at the end of the range.
    size_t blockStart = static_cast<size_t>(block) * m_BlockSize;
    // With start 10 and count 20 in block 0, m_BlockEnd moves to 30 bytes in; a read beyond that
    // leaves the quick path and meets CheckBounds.
    if (m_BlockBegin && m_RangeEnd - blockStart < static_cast<size_t>(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_RangeEnd - blockStart);
    SetPosition(start);
}

void BufferedCacheReader::SetResourceImages(const ResourceImageGroup* group)
{
    for (int i = 0; i < ResourceImageGroup::kEntryCount; ++i)
        m_Images[i] = group ? group->Get(i) : nullptr;
}

// Tests the stream's length, then the range's end, then its start, and reports the first limit
// broken. Once m_Error is set it fails silently, so damaged data gives one message instead of one
// per field.
bool BufferedCacheReader::CheckBounds(size_t position, size_t size)
{
    if (m_Error)
        return false;
    size_t end = position + size;
    size_t length = m_Cache->GetLength();
    const char* relation = nullptr;
    size_t limit = 0;
    // The second test catches a sum that wrapped: position 10 with size SIZE_MAX ends at 9.
    if (length < end || end < position)
    {
        relation = ">";
        limit = length;
    }
    else if (m_RangeEnd < end)
    {
        relation = ">";
        limit = m_RangeEnd;
    }
    else if (position < m_RangeStart)
    {
        relation = "<";
        limit = m_RangeStart;
    }
    if (!relation)
        return true;
    std::string path = m_Cache->GetPath();
    ErrorString(FormatString("The file '%s' is corrupted! Remove it and launch vanta again!\n[Position out of bounds! "
                             "%zu %s %zu]",
                             path.c_str(), end, relation, limit)
                    .c_str());
    m_Error = true;
    return false;
}

bool BufferedCacheReader::CanReadSlow(uint64_t size)
{
    size_t position = GetPosition();
    size_t limit = std::min(m_RangeEnd, m_Cache->GetLength());
    if (!m_Error && position >= m_RangeStart && position <= limit && size <= limit - position)
        return true;
    // Reached only on failure, to let CheckBounds report it and set m_Error. Clipping keeps a
    // 64-bit size from wrapping when it is added to the position.
    size_t clipped = size > SIZE_MAX - position ? SIZE_MAX - position : static_cast<size_t>(size);
    CheckBounds(position, clipped);
    return false;
}

void BufferedCacheReader::SetPosition(size_t position)
{
    // An invalid target leaves the position unchanged. The end of the range itself is valid, since
    // size 0 is checked.
    if (!CheckBounds(position, 0))
        return;
    int block = static_cast<int>(position / m_BlockSize);
    if (block != m_Block)
    {
        // Releases the old block before locking the next, so the cache is free to evict it;
        // pointers into the old block end here.
        m_Cache->UnlockBlock(m_Block);
        LockCurrentBlock(block);
    }
    m_Current = m_BlockBegin + (position - static_cast<size_t>(m_Block) * m_BlockSize);
}

void BufferedCacheReader::ReadSlow(void* destination, size_t size)
{
    auto* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    // A read that does not fit gives only zeros, not the part that would fit, and does not
    // advance.
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    // m_Current may lie beyond the locked block after a whole-block read; this locks the block
    // that really holds the position.
    SetPosition(position);
    // The part inside the locked block, then the rest from the block(s) holding it.
    while (true)
    {
        // A position past m_BlockEnd counts as 0 bytes left; without the clamp the negative
        // difference would turn into a huge size.
        size_t inBlock = std::min<size_t>(size, static_cast<size_t>(std::max<ptrdiff_t>(m_BlockEnd - m_Current, 0)));
        if (inBlock)
            std::memcpy(out, m_Current, inBlock);
        m_Current += inBlock;
        out += inBlock;
        size -= inBlock;
        position += inBlock;
        if (size == 0)
            return;
        SetPosition(position);
        // A block with no bytes at this position would never reduce size, so the loop would not
        // end without this exit.
        if (m_Error || m_BlockEnd <= m_Current)
        {
            std::memset(out, 0, size); // nothing more can be read here
            return;
        }
    }
}

// Serves a read from the locked block if it fits, otherwise in three parts. With 100-byte blocks,
// position 250 and size 400, the head takes 50 bytes up to 300, 300 bytes come uncached, and the
// tail takes the last 50 from block 6.
void BufferedCacheReader::Read(void* destination, size_t size)
{
    auto* out = static_cast<uint8_t*>(destination);
    // The comparison is signed because m_Current can be past m_BlockEnd; an unsigned difference
    // would look like ample room.
    if (m_BlockEnd - m_Current >= static_cast<ptrdiff_t>(size))
    {
        if (size)
            std::memcpy(out, m_Current, size);
        m_Current += size;
        return;
    }
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    // Head: up to the next block boundary.
    if (position % m_BlockSize != 0)
    {
        size_t head = std::min(size, m_BlockSize * (position / m_BlockSize + 1) - position);
        ReadSlow(out, head);
        out += head;
        position += head;
        size -= head;
    }
    // Whole blocks straight from the stream.
    size_t end = std::min(position + size, m_Cache->GetLength());
    // Rounds down to full blocks, so the uncached read starts and ends on block boundaries.
    size_t whole = end > position ? (end - position) / m_BlockSize * m_BlockSize : 0;
    if (whole)
    {
        m_Cache->ReadUncached(out, position, whole);
        m_Current += whole; // past the locked block: the next read takes the slow path
        out += whole;
        size -= whole;
    }
    // Tail in block-sized pieces.
    while (size > 0)
    {
        size_t piece = std::min(size, m_BlockSize);
        ReadSlow(out, piece);
        out += piece;
        size -= piece;
    }
}

void BufferedCacheReader::SkipSlow(size_t size)
{
    // A skip out of bounds is reported and leaves the position where it was.
    SetPosition(GetPosition() + size);
}

size_t BufferedCacheReader::EndRead()
{
    size_t position = GetPosition();
    // Catches a position that quick reads, which do not call CheckBounds, carried out of the
    // range.
    CheckBounds(position, 0);
    if (m_Cache && m_Block >= 0)
        m_Cache->UnlockBlock(m_Block);
    // Marks that no lock is held, so the block is not unlocked twice.
    m_Block = -1;
    m_ReadableEnd = nullptr;
    m_ActiveImage = nullptr;
    return position;
}

const uint8_t* BufferedCacheReader::FetchResourceImageData(uint32_t offset)
{
    if (!m_ActiveImage)
    {
        std::string path = m_Cache ? m_Cache->GetPath() : std::string();
        ErrorString(("Resource image for '" + path + "' couldn't be loaded!").c_str());
        return nullptr;
    }
    return m_ActiveImage->GetData() + offset;
}

// Describes where the bytes lie instead of fetching them; the path is empty when no image is
// active.
void BufferedCacheReader::GetStreamedResourceInfo(uint32_t offset, uint32_t size, StreamedResourceInfo& info) const
{
    info.offset = offset;
    info.size = size;
    info.path = m_ActiveImage ? m_ActiveImage->GetPath() : std::string();
}

// ---------------------------------------------------------------------------
// Helpers

bool ReadNulTerminatedString(std::string& out, const uint8_t*& cursor, const uint8_t* end)
{
    const uint8_t* stop = cursor;
    // Tests the bound before the byte, so the byte at end is not read. For "ab", NUL, "c" the
    // result is "ab" and the cursor moves on to "c".
    while (stop < end && *stop != 0)
        ++stop;
    out.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = stop + 1;
    return true;
}

namespace
{
// Platform ticks are nanoseconds here: the timebase is 1/1.
struct Timebase
{
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};
Timebase g_Timebase;
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    // A denominator of 0 means the timebase is not set yet; the first call fills it in before the
    // division. At 1/1 the ticks come back unchanged.
    if (g_Timebase.denominator == 0)
    {
        g_Timebase.numerator = 1;
        g_Timebase.denominator = 1;
    }
    return ticks * g_Timebase.numerator / g_Timebase.denominator;
}
