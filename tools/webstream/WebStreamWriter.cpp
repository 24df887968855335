/*
 * Packs named files into one block, a big-endian directory followed by the file contents,
 * optionally compresses it with LZMA, and puts a header in front that records sizes and level
 * ends. WriteWebStream drives this: it builds the block, compresses or copies it, then works out
 * the level ends from the same layout the block was built with. Level ends count bytes of the
 * uncompressed block, even when the stored section is compressed. Failure is reported as an empty
 * string. The checksum function stands apart and reads only the file contents.
 */
#include "tools/webstream/WebStreamWriter.h"

#include <lzma/LzmaEnc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace vanta::tools
{
namespace
{
// Most significant byte first, whatever the host's byte order: 258 becomes 00 00 01 02.
void PutU32BE(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

void PutText(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
}

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    // Zero also means no alignment, which keeps the division below from dividing by zero. The
    // alignment need not be a power of two.
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}

void* SdkAlloc(void*, size_t size)
{
    return std::malloc(size);
}
// The SDK may pass a null address here, which free accepts.
void SdkFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_SdkAllocator = {&SdkAlloc, &SdkFree};

// Offsets of the files in the data section.
std::vector<uint32_t> LayOutFiles(const std::vector<WebStreamFile>& files, uint32_t alignment, uint32_t& directorySize)
{
    // The directory is a 4-byte count, then per file the name, its terminator and two 4-byte
    // numbers. This sum must match what BuildWebStreamData writes. Files "a" and "b" give 4 + 10 +
    // 10 = 24; with alignment 16 the first starts at 32, and if it holds 5 bytes it ends at 37 and
    // the second starts at 48.
    directorySize = 4;
    for (const WebStreamFile& file : files)
        directorySize += static_cast<uint32_t>(file.name.size()) + 1 + 8;
    std::vector<uint32_t> offsets;
    uint32_t position = directorySize;
    for (const WebStreamFile& file : files)
    {
        position = AlignUp(position, alignment);
        offsets.push_back(position);
        position += static_cast<uint32_t>(file.bytes.size());
    }
    return offsets;
}
} // namespace

std::string BuildWebStreamData(const std::vector<WebStreamFile>& files, const WebStreamOptions& options)
{
    uint32_t directorySize = 0;
    std::vector<uint32_t> offsets = LayOutFiles(files, options.fileAlignment, directorySize);
    std::string data;
    PutU32BE(data, static_cast<uint32_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
    {
        PutText(data, files[i].name);
        PutU32BE(data, offsets[i]);
        PutU32BE(data, static_cast<uint32_t>(files[i].bytes.size()));
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Fills the alignment gap with zeros. Offsets never fall below the current size as long as
        // the directory has its computed length; a shorter offset would cut data off.
        data.resize(offsets[i], '\0');
        data += files[i].bytes;
    }
    return data;
}

std::string CompressLzma(const std::string& data, const WebStreamOptions& options)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = options.compressionLevel;
    props.dictSize = options.dictionarySize;
    if (options.fitDictionaryToData)
        props.reduceSize = static_cast<UInt32>(data.size());
    props.numThreads = 1;
    // Without an end mark the decoder depends on the size stored in the header below.
    props.writeEndMark = 0;

    size_t capacity = data.size() + data.size() / 2 + 4096;
    for (;;)
    {
        // 13 bytes are kept in front of the stream: 5 of coder properties and 8 of uncompressed
        // size.
        std::string out(13 + capacity, '\0');
        // Set anew on each pass, since the encoder overwrites it with the length it produced.
        SizeT destLength = capacity;
        SizeT propsLength = 5;
        unsigned char* dest = reinterpret_cast<unsigned char*>(out.data());
        SRes result = LzmaEncode(dest + 13, &destLength, reinterpret_cast<const Byte*>(data.data()), data.size(),
                                 &props, dest, &propsLength, 0, nullptr, &g_SdkAllocator, &g_SdkAllocator);
        if (result == SZ_ERROR_OUTPUT_EOF)
        {
            capacity *= 2;
            continue;
        }
        if (result != SZ_OK || propsLength != 5)
            return {};
        uint64_t size = data.size();
        // The size is little-endian here, unlike the big-endian numbers elsewhere in the output.
        for (int i = 0; i < 8; ++i)
            dest[5 + i] = static_cast<unsigned char>(size >> (8 * i));
        out.resize(13 + destLength);
        return out;
    }
}

std::string WriteWebStream(const std::vector<WebStreamFile>& files, const WebStreamOptions& options)
{
    std::string data = BuildWebStreamData(files, options);
    std::string section = options.compressed ? CompressLzma(data, options) : data;
    // Uncompressed data holds at least the 4-byte count, so an empty section means compression
    // failed.
    if (section.empty())
        return {};

    uint32_t directorySize = 0;
    std::vector<uint32_t> offsets = LayOutFiles(files, options.fileAlignment, directorySize);

    // Level ends: the end of the level's last file in the uncompressed data.
    std::vector<uint32_t> levelEnds;
    if (options.noLevels)
    {
    }
    else if (options.levelFileCounts.empty())
        levelEnds.push_back(static_cast<uint32_t>(data.size()));
    else
    {
        size_t next = 0;
        for (uint32_t count : options.levelFileCounts)
        {
            // Counts add up across levels and stop at the number of files, so an excessive count
            // cannot index past the end.
            next = std::min(files.size(), next + count);
            // A level reached before any file still ends after the directory.
            uint32_t end = directorySize;
            for (size_t i = 0; i < next; ++i)
                end = std::max(end, offsets[i] + static_cast<uint32_t>(files[i].bytes.size()));
            levelEnds.push_back(end);
        }
        // The last level takes in whatever the counts left over: three files with counts 1 and 1
        // put the third file in the second level.
        levelEnds.back() = static_cast<uint32_t>(data.size());
    }
    uint32_t levelCount = static_cast<uint32_t>(levelEnds.size());
    // A negative setting means one level, or zero when there are none; other values are written
    // unchanged.
    uint32_t beforeStreaming = options.levelsBeforeStreaming < 0 ? std::min<uint32_t>(1, levelCount)
                                                                 : static_cast<uint32_t>(options.levelsBeforeStreaming);

    std::string fixedPart; // signature up to storedWord
    PutText(fixedPart, options.compressed ? "VantaWeb" : "VantaRaw");
    PutU32BE(fixedPart, options.formatVersion);
    PutText(fixedPart, options.text1);
    PutText(fixedPart, options.text2);
    PutU32BE(fixedPart, options.storedWord);

    // The header contains its own size, so it is summed before writing and must follow the writes
    // below, version conditions included. Compressed, with both texts empty, version 3 and one
    // level: 19 + 12 + 8 + 4 + 4 = 47, before padding.
    uint32_t headerSize = static_cast<uint32_t>(fixedPart.size()) + 4 + 4 + 4 + 8 * levelCount;
    if (options.formatVersion >= 2)
        headerSize += 4;
    if (options.formatVersion >= 3)
        headerSize += 4;
    headerSize += options.headerPadding;
    uint32_t completeFileSize = headerSize + static_cast<uint32_t>(section.size());

    std::string out = fixedPart;
    PutU32BE(out, headerSize);
    PutU32BE(out, beforeStreaming);
    PutU32BE(out, levelCount);
    for (uint32_t end : levelEnds)
    {
        // The stored size is not read by the engine; the raw form gives the file position.
        PutU32BE(out, options.compressed ? completeFileSize : headerSize + end);
        PutU32BE(out, end);
    }
    if (options.formatVersion >= 2)
        PutU32BE(out, completeFileSize);
    if (options.formatVersion >= 3)
        PutU32BE(out, 0);
    // Padding is counted in the header size, so the section starts exactly at that offset.
    out.append(options.headerPadding, '\0');
    out += section;
    return out;
}

// Chains one CRC-32 through the contents in list order, so reordering files can change it, while
// names, directory and alignment gaps do not count. An empty list gives 0.
uint32_t WebStreamCrc(const std::vector<WebStreamFile>& files)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const WebStreamFile& file : files)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(file.bytes.data()), static_cast<uInt>(file.bytes.size()));
    return static_cast<uint32_t>(crc);
}
} // namespace vanta::tools
