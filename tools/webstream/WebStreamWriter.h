#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writer of "VantaWeb" (LZMA-compressed) and "VantaRaw" (stored) web streams for
// tests and demo content. It is a build tool: it shares no code with the engine's
// reader, so the two are checked against each other.
namespace vanta::tools
{
struct WebStreamFile
{
    std::string name;
    std::string bytes;
};

struct WebStreamOptions
{
    bool compressed = true;
    // 2 adds completeFileSize, 3 and above the trailing word.
    uint32_t formatVersion = 3;
    std::string text1 = "1.0";
    std::string text2 = "vanta-webstream";
    uint32_t storedWord = 0;
    // Bytes between the last header field and the data section (headerSize covers them).
    uint32_t headerPadding = 0;
    // Files per level, in order; empty: one level holding every file. Files a level
    // list leaves out belong to the last level.
    std::vector<uint32_t> levelFileCounts;
    // A header without level entries (a stream that never reports itself ready).
    bool noLevels = false;
    // Negative: 1 (or 0 when there are no levels).
    int levelsBeforeStreaming = -1;
    // Files start at multiples of this (1 packs them tightly).
    uint32_t fileAlignment = 4;
    // LZMA encoder settings.
    int compressionLevel = 5;
    uint32_t dictionarySize = 1u << 23;
    // Lets the encoder shrink the dictionary to the data's size (the stream then names the smaller size).
    bool fitDictionaryToData = true;
};

// The uncompressed data section: the directory followed by the files.
std::string BuildWebStreamData(const std::vector<WebStreamFile>& files, const WebStreamOptions& options);
// The whole stream. Empty when the LZMA encoder fails.
std::string WriteWebStream(const std::vector<WebStreamFile>& files, const WebStreamOptions& options = {});
// The LZMA-compressed form of data: 5 property bytes, the size as 8 bytes little-endian, then
// the compressed bytes (no end mark). Empty on failure.
std::string CompressLzma(const std::string& data, const WebStreamOptions& options = {});
// The stream's integrity value: CRC-32 over every file's bytes in directory order.
uint32_t WebStreamCrc(const std::vector<WebStreamFile>& files);
} // namespace vanta::tools
