/*
 * Receives a web stream in chunks, stores its data in fixed-size blocks and lists the files inside
 * it. Feed stores bytes, for compressed streams by way of the LZMA decoder, and only then advances
 * the processed count; RefreshDirectory rereads the directory at the start of the data and lists
 * files whose end has been reached. Complete does a last refresh and then checks the CRC over the
 * listed files. Entries and the error text are shared under m_Mutex, which nested calls lock again
 * on the same thread, while sizes and the block array are atomics. Once an error is set, Feed
 * stores nothing more.
 */
#include "runtime/core/webstream/FileStream.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/webstream/WebStreamFormat.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace
{
// ---------------------------------------------------------------------------------------------
// The decoder's allocator pair. Dictionaries of exactly kSharedLzmaDictionarySize bytes come
// from one process-wide block while it is free; everything else from label File.

Mutex& DictionaryMutex()
{
    // A function-local static, so the mutex is constructed before its first use whatever the order
    // of static initialisation.
    static Mutex s_Mutex;
    return s_Mutex;
}
// The lock exists from static initialisation on.
[[maybe_unused]] Mutex& g_DictionaryMutexAtStartup = DictionaryMutex();

// Both variables are guarded by DictionaryMutex. The block is allocated on first demand and kept
// for later decoders; the flag says whether one holds it now.
void* g_SharedDictionary = nullptr;
bool g_SharedDictionaryInUse = false;

void* const g_SharedDictionaryRegistration = RegisterInitCleanupPair(nullptr, nullptr, &ReleaseSharedLzmaDictionary, 0);

void* DictionaryAlloc(void*, size_t size)
{
    // Only an exact match may take the shared block. If another decoder holds it, or it cannot be
    // allocated, the request falls through to an allocation of its own.
    if (size == kSharedLzmaDictionarySize)
    {
        MutexLock lock(DictionaryMutex());
        if (!g_SharedDictionaryInUse)
        {
            if (!g_SharedDictionary)
                g_SharedDictionary = AllocateWithLabel(size, 16, kMemFile, kAllocateOptionMayFail, __FILE__, __LINE__);
            if (g_SharedDictionary)
            {
                g_SharedDictionaryInUse = true;
                return g_SharedDictionary;
            }
        }
    }
    // Sizes come from the stream's properties: a size the heap cannot give is a decoder
    // error, not an out-of-memory report.
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionMayFail, __FILE__, __LINE__);
}

void DictionaryFree(void*, void* address)
{
    if (!address)
        return;
    {
        MutexLock lock(DictionaryMutex());
        // The shared block is only marked as free and stays allocated for the next decoder. The
        // address alone tells the two kinds apart, so callers need not remember where their memory
        // came from.
        if (address == g_SharedDictionary)
        {
            g_SharedDictionaryInUse = false;
            return;
        }
    }
    FreeWithLabel(address, kMemFile);
}

ISzAlloc g_DictionaryAllocator = {&DictionaryAlloc, &DictionaryFree};

// Copies bytes into the block array at data position `position` onward.
void CopyIntoBlocks(uint8_t** blocks, uint32_t position, const uint8_t* data, uint32_t size)
{
    while (size > 0)
    {
        // Each round copies up to the end of one block at most: 10 bytes that start 4 before a
        // block's end are copied as 4 and then 6. The blocks touched must exist already, which
        // EnsureBlocks sees to.
        uint32_t block = position / kFileStreamBlockSize;
        uint32_t inBlock = position % kFileStreamBlockSize;
        uint32_t step = std::min(size, kFileStreamBlockSize - inBlock);
        std::memcpy(blocks[block] + inBlock, data, step);
        position += step;
        data += step;
        size -= step;
    }
}

// A plain limit that publishes no other data, so relaxed access is enough. Feed reads it when a
// stream's header arrives; a later change does not affect a stream already being decoded.
std::atomic<uint32_t> g_MaxDecompressedSize{kDefaultMaxDecompressedWebStreamSize};

// A dictionary never needs to be larger than the data it decodes: a larger one named by
// the properties is cut to the declared size (dictionaries up to the shared block's size
// stay as they are, so that they can still share it). The properties are rewritten for
// the decoder only.
void FitDictionaryToData(uint8_t* properties, uint32_t declaredSize)
{
    // Bytes 1 to 4 of the LZMA properties hold the dictionary size, lowest byte first; byte 0
    // holds other parameters and stays untouched.
    const uint32_t named = uint32_t(properties[1]) | (uint32_t(properties[2]) << 8) | (uint32_t(properties[3]) << 16) |
                           (uint32_t(properties[4]) << 24);
    // The size can only shrink: the declared size is first raised to at least the shared block's
    // size, then the smaller of that and the named size is taken. A 64 MiB dictionary for 10 MiB
    // of data becomes 10 MiB, provided the shared size is not above that.
    const uint32_t fitted =
        std::min<uint32_t>(named, std::max<uint32_t>(declaredSize, static_cast<uint32_t>(kSharedLzmaDictionarySize)));
    for (int i = 0; i < 4; ++i)
        properties[1 + i] = static_cast<uint8_t>(fitted >> (8 * i));
}

const char* const kBlockAllocationMessage = "Could not allocate small decompress buffer block (size %d)\n";

// The block slots an in-memory stream needs for its declared size. Only the slots are
// taken at once (a pointer per block, at most 335,552 bytes for a 4 GiB declaration); the
// blocks themselves come as data arrives, so a stream cannot make the player reserve the
// memory its header claims before the bytes are there.
uint32_t BlockSlotCount(uint32_t declaredSize)
{
    // The extra slot covers a partly filled last block and gives a declared size of 0 one slot, so
    // the array is never empty.
    return declaredSize / kFileStreamBlockSize + 1;
}

// Makes sure the blocks holding data[position, position + size) exist, allocating the
// missing ones with `allocate` (null on failure). False when one cannot be had.
template <class Allocate>
bool EnsureBlocks(uint8_t** blocks, uint32_t slotCount, uint32_t position, uint32_t size, Allocate allocate)
{
    // Has to come first: with a size of 0 at position 0, the calculation of `last` would wrap
    // below zero.
    if (size == 0)
        return true;
    uint32_t first = position / kFileStreamBlockSize;
    // Added in 64 bits, as position + size can pass 4 GiB. The -1 keeps data that ends exactly at
    // a block's end from asking for the next block.
    uint32_t last = static_cast<uint32_t>((uint64_t(position) + size - 1) / kFileStreamBlockSize);
    if (last >= slotCount)
        return false;
    // Blocks that exist already are kept. After a failure those allocated so far stay in the
    // array, where the stream's destructor frees them.
    for (uint32_t i = first; i <= last; ++i)
        if (!blocks[i] && !(blocks[i] = allocate()))
            return false;
    return true;
}
} // namespace

struct LzmaDecoderState
{
    CLzmaDec decoder;
};

// Frees the block without regard to the in-use flag, so it may run only when no decoder holds the
// dictionary. Afterwards the next matching request allocates a new one.
void ReleaseSharedLzmaDictionary()
{
    MutexLock lock(DictionaryMutex());
    if (g_SharedDictionary)
        FreeWithLabel(g_SharedDictionary, kMemFile);
    g_SharedDictionary = nullptr;
    g_SharedDictionaryInUse = false;
}

void SetMaxDecompressedWebStreamSize(uint32_t bytes)
{
    g_MaxDecompressedSize.store(bytes, std::memory_order_relaxed);
}

uint32_t GetMaxDecompressedWebStreamSize()
{
    return g_MaxDecompressedSize.load(std::memory_order_relaxed);
}

bool IsSharedLzmaDictionaryInUse()
{
    MutexLock lock(DictionaryMutex());
    return g_SharedDictionary && g_SharedDictionaryInUse;
}

// Copies from a file's data, which may span several blocks, and returns the bytes copied. A read
// past the end is shortened: where GetSize() is 100, offset 90 with size 50 copies 10. An empty
// file, missing block array or offset at the end gives 0. The blocks under the copied range must
// be allocated.
size_t ReadDirectoryEntry(const DirectoryEntry& entry, uint32_t offset, void* buffer, size_t size)
{
    if (!entry.blocks || entry.end <= entry.start || offset >= entry.GetSize())
        return 0;
    size_t copied = std::min<size_t>(size, entry.GetSize() - offset);
    // File offsets become positions in the whole data section here, because the blocks are indexed
    // by the latter.
    uint32_t position = entry.start + offset;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t left = copied;
    while (left > 0)
    {
        uint32_t inBlock = position % kFileStreamBlockSize;
        uint32_t step = static_cast<uint32_t>(std::min<size_t>(left, kFileStreamBlockSize - inBlock));
        std::memcpy(out, entry.blocks[position / kFileStreamBlockSize] + inBlock, step);
        out += step;
        position += step;
        left -= step;
    }
    return copied;
}

// -------------------------------------------------------------------------------------------------
// FileStream

std::string FileStream::GetError() const
{
    // The text is copied while the lock is held; a reference would let callers read it during a
    // SetError.
    MutexLock lock(m_Mutex);
    return m_Error;
}

bool FileStream::HasError() const
{
    MutexLock lock(m_Mutex);
    return !m_Error.empty();
}

void FileStream::SetError(const std::string& text)
{
    MutexLock lock(m_Mutex);
    m_Error = text;
}

bool FileStream::ReadDirectory(const uint8_t* data, uint32_t size)
{
    MutexLock lock(m_Mutex);
    // Each reading builds the list afresh, so repeated refreshes do not list a file twice.
    m_Entries.clear();
    const uint8_t* cursor = data;
    const uint8_t* end = data + size;
    uint32_t fileCount = 0;
    if (!ReadBigEndianU32(cursor, end, fileCount))
    {
        m_Error = kWebStreamErrorDirectory;
        return false;
    }
    std::string name;
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        uint32_t offset = 0;
        uint32_t fileSize = 0;
        // The order of the calls is the order of the fields in a record: name, offset, size.
        // Evaluation stops at the first one that is cut short, and files added before it stay
        // listed.
        if (!ReadZeroTerminatedString(cursor, end, name) || !ReadBigEndianU32(cursor, end, offset) ||
            !ReadBigEndianU32(cursor, end, fileSize))
        {
            m_Error = kWebStreamErrorDirectory;
            return false;
        }
        // A file reaching past 4 GiB cannot lie in the data section: the directory is corrupt.
        if (offset + fileSize < offset)
        {
            m_Error = kWebStreamErrorDirectory;
            return false;
        }
        // Passes the half-open range [offset, offset + size). AddFile leaves out a file whose end
        // has not been processed yet, so a later refresh picks it up.
        AddFile(name, offset, offset + fileSize);
    }
    return true;
}

bool FileStream::RefreshDirectory(bool streaming)
{
    uint8_t** blocks = GetDataBlocks();
    // Nothing has been stored yet, which is no error.
    if (!blocks)
        return true;
    // Held throughout, so that the worker's own errors are never cleared by a refresh.
    MutexLock lock(m_Mutex);
    // Must be taken before ReadDirectory, which sets m_Error itself when the directory is cut
    // short.
    bool hadError = !m_Error.empty();
    // Blocks are allocated as data arrives: the first exists once a byte has been stored.
    // Data refused as more than expected still counts as processed but was never stored.
    const uint8_t* first = blocks[0];
    // ReadDirectory needs contiguous bytes and only a single block is contiguous, so the directory
    // has to end within the first block.
    uint32_t processed = first ? std::min(GetProcessedSize(), kFileStreamBlockSize) : 0;
    bool result = ReadDirectory(first, processed);
    // While data still arrives, an unfinished directory is expected and its error is taken back.
    // In the final refresh from Complete the error stays and fails the stream.
    if (streaming && !hadError)
        m_Error.clear();
    return result;
}

void FileStream::CheckCrc()
{
    // An expected value of 0 means that no check is wanted.
    if (m_ExpectedCrc == 0)
        return;
    MutexLock lock(m_Mutex);
    uint32_t crc = Crc32Begin();
    // One register runs over the files in list order, so the order of the directory is part of the
    // result; bytes outside listed files do not count. The directory must therefore be refreshed
    // first.
    for (const DirectoryEntry& entry : m_Entries)
    {
        if (!entry.blocks || entry.start >= entry.end)
            continue;
        uint32_t position = entry.start;
        while (position < entry.end)
        {
            uint32_t inBlock = position % kFileStreamBlockSize;
            // Stops at whichever comes first, the file's end or the block's end, since
            // neighbouring blocks are not adjacent in memory.
            uint32_t step = std::min(entry.end - position, kFileStreamBlockSize - inBlock);
            crc = Crc32Update(crc, entry.blocks[position / kFileStreamBlockSize] + inBlock, step);
            position += step;
        }
    }
    crc = Crc32End(crc);
    if (crc != m_ExpectedCrc)
        m_Error = FormatString(kWebStreamErrorCrc, m_ExpectedCrc, crc);
}

// -------------------------------------------------------------------------------------------------
// CompressedFileStream

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// Runs from Complete and again from the destructor; the pointers and the flag are reset so that
// the second run finds nothing to free.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_OutputBuffer)
        FreeWithLabel(m_OutputBuffer, kMemFile);
    m_OutputBuffer = nullptr;
    if (m_DecoderReady)
    {
        // Comes before m_Decoder is freed, because the decoder's own pointers lie inside that
        // memory. It must get the same allocator pair that LzmaDec_Allocate was given, so that the
        // shared dictionary is handed back.
        LzmaDec_Free(&m_Decoder->decoder, &g_DictionaryAllocator);
        m_DecoderReady = 0;
    }
    if (m_Decoder)
        FreeWithLabel(m_Decoder, kMemFile);
    m_Decoder = nullptr;
}

// Sets the decoder up from the header at the start of the first chunk, then decodes whatever input
// is left. Any failure is recorded through SetError, and later calls return at once.
void CompressedFileStream::Feed(const uint8_t* data, uint32_t size)
{
    if (HasError())
        return;
    if (!m_DecoderReady)
    {
        // The header is not collected across calls, so the first chunk has to hold all of it.
        if (size < kLzmaHeaderSize)
        {
            SetError(FormatString(kWebStreamErrorLzmaHeaderShort, static_cast<int>(size),
                                  static_cast<int>(kLzmaHeaderSize)));
            return;
        }
        // The declared size, lowest byte first: 00 00 10 00 is 0x100000, or 1 MiB.
        const uint32_t total =
            uint32_t(data[5]) | (uint32_t(data[6]) << 8) | (uint32_t(data[7]) << 16) | (uint32_t(data[8]) << 24);
        const uint32_t limit = GetMaxDecompressedWebStreamSize();
        // Checked before anything is allocated; a size equal to the limit is accepted.
        if (total > limit)
        {
            SetError(FormatString(kWebStreamErrorTooLarge, total, limit));
            return;
        }
        if (!m_Decoder)
        {
            void* memory =
                AllocateWithLabel(sizeof(LzmaDecoderState), alignof(LzmaDecoderState), kMemFile, 0, __FILE__, __LINE__);
            if (!memory)
            {
                SetError(
                    FormatString(kWebStreamErrorLzmaProps, SZ_ERROR_MEM, data[0], data[1], data[2], data[3], data[4]));
                return;
            }
            m_Decoder = new (memory) LzmaDecoderState();
            LzmaDec_Construct(&m_Decoder->decoder);
        }
        // A copy, because the dictionary size is rewritten. The error message below still shows
        // the bytes as they came in the stream.
        uint8_t properties[kLzmaPropertiesSize];
        std::memcpy(properties, data, kLzmaPropertiesSize);
        FitDictionaryToData(properties, total);
        SRes result = LzmaDec_Allocate(&m_Decoder->decoder, properties, kLzmaPropertiesSize, &g_DictionaryAllocator);
        if (result != SZ_OK)
        {
            SetError(FormatString(kWebStreamErrorLzmaProps, static_cast<int>(result), data[0], data[1], data[2],
                                  data[3], data[4]));
            return;
        }
        LzmaDec_Init(&m_Decoder->decoder);
        // Stored before the first WriteDecompressed, which takes the number of block slots from
        // it.
        m_TotalSize.store(total, std::memory_order_release);
        m_OutputBuffer =
            static_cast<uint8_t*>(AllocateWithLabel(kLzmaOutputBufferSize, 16, kMemFile, 0, __FILE__, __LINE__));
        if (!m_OutputBuffer)
        {
            // The decoder is released with the stream.
            LzmaDec_Free(&m_Decoder->decoder, &g_DictionaryAllocator);
            SetError(kWebStreamErrorDecompression);
            return;
        }
        // Set last, when the decoder and the output buffer both exist. On the earlier exits it
        // stays 0, so ReleaseDecoder does not call LzmaDec_Free for a decoder that was never set
        // up or is freed already.
        m_DecoderReady = 1;
        data += kLzmaHeaderSize;
        size -= kLzmaHeaderSize;
    }
    if (!m_OutputBuffer)
        return;

    uint32_t total = m_TotalSize.load(std::memory_order_relaxed);
    // One chunk can expand to far more than the output buffer holds, so decoding repeats with the
    // remaining input until a round produces nothing.
    for (;;)
    {
        uint32_t decompressed = m_DecompressedSize.load(std::memory_order_relaxed);
        SizeT outSize = kLzmaOutputBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // Near the end the request shrinks to what is still due, so the declared size is never
        // exceeded: with a total of 1000 and 900 done, a larger buffer is cut to 100.
        // LZMA_FINISH_END tells the decoder that the data should end there. The sum is made in 64
        // bits so that it cannot wrap.
        if (uint64_t(decompressed) + kLzmaOutputBufferSize > total)
        {
            outSize = total - decompressed;
            finish = LZMA_FINISH_END;
        }
        // inSize and outSize go both ways: the space available on entry, the bytes really used or
        // produced on return.
        SizeT inSize = size;
        ELzmaStatus status;
        SRes result =
            LzmaDec_DecodeToBuf(&m_Decoder->decoder, m_OutputBuffer, &outSize, data, &inSize, finish, &status);
        if (result != SZ_OK)
        {
            SetError(kWebStreamErrorDecompression);
            return;
        }
        if (outSize == 0)
            return;
        WriteDecompressed(static_cast<uint32_t>(outSize));
        // Storing failed: the bytes do not count as processed and nothing more is decoded.
        if (HasError())
            return;
        // Advanced after the write, since WriteDecompressed stores at the old count; the release
        // order lets a thread that acquires the new count see the stored bytes.
        m_DecompressedSize.store(decompressed + static_cast<uint32_t>(outSize), std::memory_order_release);
        data += inSize;
        size -= static_cast<uint32_t>(inSize);
    }
}

// -------------------------------------------------------------------------------------------------
// CompressedFileStreamMemory

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (!blocks)
        return;
    // Slots whose data never arrived are still null. The array itself goes last, as it holds the
    // pointers.
    for (uint32_t i = 0; i < m_BlockCount; ++i)
        if (blocks[i])
            FreeWithLabel(blocks[i], kMemFile);
    FreeWithLabel(blocks, kMemFile);
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // A file is listed only once its last byte has been decompressed; until then each refresh
    // passes over it.
    if (GetProcessedSize() < end)
        return;
    MutexLock lock(m_Mutex);
    m_Entries.push_back(DirectoryEntry{name, end, m_Blocks.load(std::memory_order_relaxed), start});
}

void CompressedFileStreamMemory::Complete()
{
    // The order matters: the last refresh lists the files that CheckCrc sums up. The decoder is
    // not needed by either and goes last.
    RefreshDirectory(false);
    CheckCrc();
    ReleaseDecoder();
}

void CompressedFileStreamMemory::WriteDecompressed(uint32_t size)
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (!blocks)
    {
        // Possible only here, at the first output, because the declared size is known by then.
        uint32_t count = BlockSlotCount(GetTotalSize());
        blocks = static_cast<uint8_t**>(AllocateWithLabel(sizeof(uint8_t*) * count, alignof(uint8_t*), kMemFile,
                                                          kAllocateOptionMayFail, __FILE__, __LINE__));
        if (!blocks)
        {
            PrintConsole(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize));
            SetError(FormatString(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize)));
            return;
        }
        // Null marks a block not yet allocated, which EnsureBlocks and the destructor rely on. The
        // array is published only after this, so no reader meets an uninitialised slot.
        std::fill(blocks, blocks + count, nullptr);
        m_BlockCount = count;
        m_Blocks.store(blocks, std::memory_order_release);
    }
    if (HasError())
        return;
    // Still the count from before this piece, hence the position where it belongs.
    uint32_t position = GetProcessedSize();
    bool stored = EnsureBlocks(blocks, m_BlockCount, position, size, [] {
        return static_cast<uint8_t*>(
            AllocateWithLabel(kFileStreamBlockSize, 16, kMemFile, kAllocateOptionMayFail, __FILE__, __LINE__));
    });
    if (!stored)
    {
        // Nothing is stored into a missing block: the stream fails instead.
        PrintConsole(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize));
        SetError(FormatString(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize)));
        return;
    }
    CopyIntoBlocks(blocks, position, GetOutputBuffer(), size);
}

// -------------------------------------------------------------------------------------------------
// UncompressedFileStream

UncompressedFileStream::~UncompressedFileStream()
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (!blocks)
        return;
    // These blocks come from new[], so they go back through delete[], which accepts the null
    // slots.
    for (uint32_t i = 0; i < m_BlockCount; ++i)
        delete[] blocks[i];
    delete[] blocks;
}

// Takes all blocks at once, whereas Feed on its own takes them as data arrives. After a failure it
// still tries the remaining blocks, leaves the missing slots null and sets the error once at the
// end.
bool UncompressedFileStream::AllocateBlocks(uint32_t count, uint32_t blockSize)
{
    if (!AllocateBlockSlots(count, blockSize))
        return false;
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        blocks[i] = new (std::nothrow) uint8_t[blockSize];
        if (!blocks[i])
        {
            PrintConsole(kBlockAllocationMessage, static_cast<int>(blockSize));
            complete = false;
        }
    }
    if (!complete)
        SetError(FormatString(kBlockAllocationMessage, static_cast<int>(blockSize)));
    return complete;
}

bool UncompressedFileStream::AllocateBlockSlots(uint32_t count, uint32_t blockSize)
{
    // The trailing () sets all slots to null, as EnsureBlocks and the destructor expect.
    uint8_t** blocks = new (std::nothrow) uint8_t*[count]();
    if (!blocks)
    {
        PrintConsole(kBlockAllocationMessage, static_cast<int>(blockSize));
        SetError(FormatString(kBlockAllocationMessage, static_cast<int>(blockSize)));
        return false;
    }
    m_BlockCount = count;
    m_Blocks.store(blocks, std::memory_order_release);
    return true;
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // Bytes beyond the expected size were never stored.
    if (GetProcessedSize() < end || end > m_ExpectedSize)
        return;
    MutexLock lock(m_Mutex);
    m_Entries.push_back(DirectoryEntry{name, end, m_Blocks.load(std::memory_order_relaxed), start});
}

void UncompressedFileStream::Complete()
{
    RefreshDirectory(false);
    CheckCrc();
}

void UncompressedFileStream::Feed(const uint8_t* data, uint32_t size)
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    // Skipped when AllocateBlocks or AllocateBlockSlots has already set up the array; blocks
    // present by then are used as they are.
    if (!blocks)
    {
        if (!AllocateBlockSlots(BlockSlotCount(m_ExpectedSize), kFileStreamBlockSize))
            return;
        blocks = m_Blocks.load(std::memory_order_relaxed);
    }
    if (HasError())
        return;
    // The total including this chunk, so received - size is where the chunk starts: after 100
    // bytes, a chunk of 50 gives 150 and is stored from 100 on.
    uint32_t received = m_ReceivedSize.load(std::memory_order_relaxed) + size;
    if (received > m_ExpectedSize)
    {
        m_ReceivedSize.store(received, std::memory_order_release);
        ErrorString(FormatString("Processing more than expected, %d < %d", static_cast<int>(m_ExpectedSize),
                                 static_cast<int>(received))
                        .c_str());
        return;
    }
    bool stored = EnsureBlocks(blocks, m_BlockCount, received - size, size,
                               [] { return new (std::nothrow) uint8_t[kFileStreamBlockSize]; });
    if (!stored)
    {
        // Nothing is stored into a missing block: the stream fails instead.
        PrintConsole(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize));
        SetError(FormatString(kBlockAllocationMessage, static_cast<int>(kFileStreamBlockSize)));
        return;
    }
    CopyIntoBlocks(blocks, received - size, data, size);
    // Published after the copy, so a thread that acquires the new count finds this chunk in the
    // blocks.
    m_ReceivedSize.store(received, std::memory_order_release);
}
