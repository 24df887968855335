#pragma once
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>
#include <string>

// The web stream container: a big-endian header, then a data section that is
// LZMA-compressed ("VantaWeb") or stored ("VantaRaw"). Decompressed, the data
// section starts with a directory of the contained files:
//   fileCount (u32 BE), then per file: name (zero-terminated), offset (u32 BE), size (u32 BE)
// with offsets counted from the start of the data section.

constexpr const char* kWebStreamCompressedSignature = "VantaWeb";
constexpr const char* kWebStreamRawSignature = "VantaRaw";

// A compressed data section starts with 5 LZMA property bytes and the uncompressed
// size as 8 bytes little-endian (only the low 4 are used).
constexpr uint32_t kLzmaPropertiesSize = 5;
constexpr uint32_t kLzmaHeaderSize = 13;
// The whole directory lies within this many bytes of the data section.
constexpr uint32_t kWebStreamDirectoryLimit = 102400;

// Error texts of the format's guards.
constexpr const char* kWebStreamErrorHeader = "Invalid Vanta Web File (Can't parse header).";
constexpr const char* kWebStreamErrorDirectory = "Invalid Vanta Web File (Can't read Directory).";
constexpr const char* kWebStreamErrorLzmaHeaderShort =
    "Invalid Vanta Web File (LZMA header to short, got %d, needed %d).";
constexpr const char* kWebStreamErrorLzmaProps =
    "Invalid Vanta Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)";
constexpr const char* kWebStreamErrorDecompression = "Invalid Vanta Web File (Decompression Failure).";
constexpr const char* kWebStreamErrorCrc =
    "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle";
constexpr const char* kWebStreamErrorLength = "Bad file length.";
constexpr const char* kWebStreamErrorTooLarge =
    "Invalid Vanta Web File (Uncompressed size %u is larger than the limit of %u bytes).";

struct WebStreamLevel
{
    uint32_t storedSize; // not interpreted
    uint32_t dataEnd;    // data-section bytes (decompressed) this level and all before it need
};

struct WebStreamHeader
{
    uint32_t formatVersion = 0;
    std::string text1;
    std::string text2;
    uint32_t storedWord = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0; // 0 below format version 2
    uint32_t levelsBeforeStreaming = 0;
    DynamicArray<WebStreamLevel> levels{kMemFile};
    uint8_t headerComplete = 0;
    uint8_t compressed = 0; // the signature is "VantaWeb"
};

enum class HeaderParseResult
{
    Complete = 0,
    NeedMoreData = 1,
    Invalid = 2,
};

// True and the cursor moved past the value when 4 bytes lie before end; otherwise nothing changes.
bool ReadBigEndianU32(const uint8_t*& cursor, const uint8_t* end, uint32_t& out);
// True when a zero byte lies in [cursor, end): out gets the bytes before it and the
// cursor moves past it. Otherwise false and the cursor stays.
bool ReadZeroTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string& out);

// Parses the header from the bytes received so far. Never reads at or beyond end.
// Only Complete sets header.headerComplete; the data section starts at begin + headerSize.
HeaderParseResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
