#include "runtime/core/webstream/WebStreamFormat.h"

#include <cstring>

bool ReadBigEndianU32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out)
{
    if (end - cursor < 4)
        return false;
    out = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) | uint32_t(cursor[3]);
    cursor += 4;
    return true;
}

bool ReadZeroTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string& out)
{
    if (cursor >= end)
        return false;
    const void* zero = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (!zero)
        return false;
    const uint8_t* stop = static_cast<const uint8_t*>(zero);
    out.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = stop + 1;
    return true;
}

HeaderParseResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* cursor = begin;
    std::string signature;
    if (!ReadZeroTerminatedString(cursor, end, signature))
        return HeaderParseResult::NeedMoreData;
    bool compressed = signature == kWebStreamCompressedSignature;
    if (!compressed && signature != kWebStreamRawSignature)
        return HeaderParseResult::Invalid;
    header.compressed = compressed ? 1 : 0;

    if (!ReadBigEndianU32(cursor, end, header.formatVersion) || !ReadZeroTerminatedString(cursor, end, header.text1) ||
        !ReadZeroTerminatedString(cursor, end, header.text2) || !ReadBigEndianU32(cursor, end, header.storedWord) ||
        !ReadBigEndianU32(cursor, end, header.headerSize))
        return HeaderParseResult::NeedMoreData;
    // The header counts as read only when every byte up to headerSize has arrived.
    if (header.headerSize > static_cast<uint64_t>(end - begin))
        return HeaderParseResult::NeedMoreData;

    uint32_t levelCount = 0;
    if (!ReadBigEndianU32(cursor, end, header.levelsBeforeStreaming) || !ReadBigEndianU32(cursor, end, levelCount))
        return HeaderParseResult::NeedMoreData;
    if (header.levelsBeforeStreaming > levelCount)
        return HeaderParseResult::Invalid;
    // Level entries that cannot all be present would fail to read below; deciding
    // that first keeps a bogus count from sizing the array.
    if (static_cast<uint64_t>(levelCount) * 8 > static_cast<uint64_t>(end - cursor))
        return HeaderParseResult::NeedMoreData;
    header.levels.Resize(levelCount, WebStreamLevel{0, 0});
    if (header.levels.Size() != levelCount)
        return HeaderParseResult::NeedMoreData;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!ReadBigEndianU32(cursor, end, header.levels[i].storedSize) ||
            !ReadBigEndianU32(cursor, end, header.levels[i].dataEnd))
            return HeaderParseResult::NeedMoreData;
    }

    if (header.formatVersion < 2)
        header.completeFileSize = 0;
    else
    {
        if (!ReadBigEndianU32(cursor, end, header.completeFileSize))
            return HeaderParseResult::NeedMoreData;
        uint32_t trailing;
        if (header.formatVersion >= 3 && !ReadBigEndianU32(cursor, end, trailing))
            return HeaderParseResult::NeedMoreData;
    }
    header.headerComplete = 1;
    return HeaderParseResult::Complete;
}
