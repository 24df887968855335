// Downloaded web streams: the header parser, the directory reader and the LZMA
// decoding of the in-memory file streams, fed the way a download arrives.
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/FileStream.h"
#include "runtime/core/webstream/WebStreamFormat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Data blocks are taken as the data arrives, whatever size a stream declares: beyond the
// bytes stored, a stream holds at most its decoder (a dictionary no larger than the
// declared size or the shared 8 MiB block, and the output buffer), its block table and
// one partly filled block.
constexpr size_t kMaxMemoryBeyondData = 32u << 20;

// The most the allocators serving stream data have held, in bytes.
size_t PeakStreamMemory()
{
    BaseAllocator* file = GetAllocationManager().AllocatorForLabel(kMemFile);
    BaseAllocator* newDelete = GetAllocationManager().AllocatorForLabel(kMemNewDelete);
    size_t peak = file ? file->GetPeakBytes() : 0;
    if (newDelete && newDelete != file)
        peak += newDelete->GetPeakBytes();
    return peak;
}

// Reads every listed file completely, so that an entry pointing outside the stored data is caught.
void ReadListed(const FileStream& stream)
{
    MutexLock lock(stream.GetMutex());
    std::vector<uint8_t> buffer;
    for (const DirectoryEntry& entry : stream.GetEntries())
    {
        buffer.resize(entry.GetSize() > 1u << 20 ? 1u << 20 : entry.GetSize());
        if (ReadDirectoryEntry(entry, 0, buffer.data(), buffer.size()) > buffer.size())
            __builtin_trap();
        if (entry.start > entry.end)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every prefix the download object might hold parses without reading past its end.
    for (size_t length : {size / 3, size / 2, size})
    {
        WebStreamHeader partial;
        ParseWebStreamHeader(partial, data, data + length);
    }
    WebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != HeaderParseResult::Complete)
        return 0;
    if (header.headerSize > size || header.levelsBeforeStreaming > header.levels.Size())
        __builtin_trap();

    const uint8_t* section = data + header.headerSize;
    uint32_t sectionSize = static_cast<uint32_t>(size - header.headerSize);
    size_t peakBefore = PeakStreamMemory();
    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
    {
        if (header.formatVersion < 2 || header.completeFileSize < header.headerSize)
            return 0; // the stream worker refuses these
        uint32_t expected = header.completeFileSize - header.headerSize;
        auto raw = std::make_unique<UncompressedFileStream>();
        raw->SetExpectedSize(expected);
        stream = std::move(raw);
    }
    stream->SetExpectedCrc(header.storedWord);

    // Pieces of a size taken from the header, so that the fuzzer varies where they split.
    uint32_t piece = std::max<uint32_t>(kLzmaHeaderSize, header.formatVersion % 9000 + 1);
    for (uint32_t at = 0; at < sectionSize && !stream->HasError(); at += piece)
    {
        stream->Feed(section + at, std::min(piece, sectionSize - at));
        if (stream->GetProcessedSize() > stream->GetTotalSize() && header.compressed)
            __builtin_trap();
        stream->RefreshDirectory(true);
        ReadListed(*stream);
        // No declaration past the limit is decoded, and nothing is held for one.
        if (stream->GetTotalSize() > GetMaxDecompressedWebStreamSize() && header.compressed)
            __builtin_trap();
        const size_t dictionary = header.compressed ? size_t(stream->GetTotalSize()) : 0;
        if (PeakStreamMemory() - peakBefore > size_t(stream->GetProcessedSize()) + dictionary + kMaxMemoryBeyondData)
            __builtin_trap();
    }
    if (!stream->HasError() && stream->GetProcessedSize() == stream->GetTotalSize())
        stream->Complete();
    else
        stream->Cancel();
    ReadListed(*stream);
    return 0;
}
