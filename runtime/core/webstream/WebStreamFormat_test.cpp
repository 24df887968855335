#include "runtime/core/webstream/WebStreamFormat.h"

#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/webstream/FileStream.h"
#include "runtime/core/webstream/WebStreamTestSupport.h"
#include "tools/webstream/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <lzma/LzmaDec.h>

#include <string>
#include <vector>

using namespace wstest;

namespace
{
std::string StreamU32(uint32_t value)
{
    std::string out(4, '\0');
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
    return out;
}

std::string Z(const std::string& text)
{
    return text + std::string(1, '\0');
}

// A header from its fields, written here field by field.
struct HeaderFields
{
    std::string signature = "VantaWeb";
    uint32_t version = 3;
    std::string text1 = "a";
    std::string text2 = "b";
    uint32_t stored = 0;
    int headerSize = -1; // -1: the bytes written
    uint32_t ready = 1;
    std::vector<uint32_t> levelEnds = {100};
    uint32_t levelCountOverride = 0xFFFFFFFF; // unless set, the number of level ends
    std::string tail;                         // words after the levels, as given
};

std::string BuildHeader(const HeaderFields& f)
{
    std::string before = Z(f.signature) + StreamU32(f.version) + Z(f.text1) + Z(f.text2) + StreamU32(f.stored);
    uint32_t levelCount =
        f.levelCountOverride != 0xFFFFFFFF ? f.levelCountOverride : static_cast<uint32_t>(f.levelEnds.size());
    std::string after = StreamU32(f.ready) + StreamU32(levelCount);
    for (uint32_t end : f.levelEnds)
        after += StreamU32(7) + StreamU32(end);
    after += f.tail;
    uint32_t size = f.headerSize >= 0 ? static_cast<uint32_t>(f.headerSize)
                                      : static_cast<uint32_t>(before.size() + 4 + after.size());
    return before + StreamU32(size) + after;
}

// Parses from a heap copy of exactly the given bytes, so that a read past the end is caught.
HeaderParseResult Parse(const std::string& bytes, WebStreamHeader& header)
{
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    const uint8_t* begin = copy.empty() ? nullptr : copy.data();
    return ParseWebStreamHeader(header, begin, begin + copy.size());
}

HeaderParseResult Parse(const std::string& bytes)
{
    WebStreamHeader header;
    return Parse(bytes, header);
}
} // namespace

TEST(WebStreamFormat, ReadersLeaveTheCursorWhenTooFewBytesRemain)
{
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 'h', 'i', 0, 'x'};
    const uint8_t* cursor = bytes;
    uint32_t value = 0;
    EXPECT_FALSE(ReadBigEndianU32(cursor, bytes + 3, value));
    EXPECT_EQ(cursor, bytes);
    ASSERT_TRUE(ReadBigEndianU32(cursor, bytes + 8, value));
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(cursor, bytes + 4);

    std::string text = "unchanged";
    EXPECT_FALSE(ReadZeroTerminatedString(cursor, bytes + 6, text));
    EXPECT_EQ(cursor, bytes + 4);
    ASSERT_TRUE(ReadZeroTerminatedString(cursor, bytes + 8, text));
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(cursor, bytes + 7);
    const uint8_t* empty = bytes + 6;
    ASSERT_TRUE(ReadZeroTerminatedString(empty, bytes + 8, text));
    EXPECT_EQ(text, "");
}

TEST(WebStreamFormat, HeaderCasesParseAsTheFormatSays)
{
    HeaderFields v1;
    v1.version = 1;
    HeaderFields v2;
    v2.version = 2;
    v2.tail = StreamU32(500);
    HeaderFields v7;
    v7.version = 7;
    v7.tail = StreamU32(500) + StreamU32(0);
    HeaderFields v7Short = v7;
    v7Short.tail = StreamU32(500);
    v7Short.headerSize = static_cast<int>(BuildHeader(v7Short).size());
    HeaderFields tooManyReady;
    tooManyReady.ready = 3;
    tooManyReady.levelEnds = {10, 20};
    HeaderFields allReady;
    allReady.ready = 2;
    allReady.levelEnds = {10, 20};
    allReady.tail = StreamU32(500) + StreamU32(0);
    HeaderFields emptyTexts;
    emptyTexts.text1 = "";
    emptyTexts.text2 = "";
    emptyTexts.tail = StreamU32(500) + StreamU32(0);
    HeaderFields sizeBeyondBytes = emptyTexts;
    sizeBeyondBytes.headerSize = 4096;
    HeaderFields hugeLevelCount = emptyTexts;
    hugeLevelCount.levelCountOverride = 0xFFFFFFF0u;
    hugeLevelCount.ready = 0;
    HeaderFields raw = emptyTexts;
    raw.signature = "VantaRaw";

    struct Case
    {
        const char* name;
        std::string bytes;
        HeaderParseResult expected;
    };
    const Case cases[] = {
        {"nothing", "", HeaderParseResult::NeedMoreData},
        {"signature without its zero", "VantaWe", HeaderParseResult::NeedMoreData},
        {"short signature", Z("VantaWe") + StreamU32(3), HeaderParseResult::Invalid},
        {"longer signature", Z("VantaWebX"), HeaderParseResult::Invalid},
        {"other data", Z("<html>"), HeaderParseResult::Invalid},
        {"version 1 ends after the levels", BuildHeader(v1), HeaderParseResult::Complete},
        {"version 2 reads the file size", BuildHeader(v2), HeaderParseResult::Complete},
        {"version 7 reads two more words", BuildHeader(v7), HeaderParseResult::Complete},
        {"version 7 with one word", BuildHeader(v7Short), HeaderParseResult::NeedMoreData},
        {"more levels ready than exist", BuildHeader(tooManyReady), HeaderParseResult::Invalid},
        {"every level before streaming", BuildHeader(allReady), HeaderParseResult::Complete},
        {"empty texts", BuildHeader(emptyTexts), HeaderParseResult::Complete},
        {"headerSize beyond the bytes", BuildHeader(sizeBeyondBytes), HeaderParseResult::NeedMoreData},
        {"level count beyond the bytes", BuildHeader(hugeLevelCount), HeaderParseResult::NeedMoreData},
        {"raw stream", BuildHeader(raw), HeaderParseResult::Complete},
    };
    for (const Case& c : cases)
    {
        WebStreamHeader header;
        EXPECT_EQ(Parse(c.bytes, header), c.expected) << c.name;
        EXPECT_EQ(header.headerComplete, c.expected == HeaderParseResult::Complete ? 1 : 0) << c.name;
    }
}

TEST(WebStreamFormat, ParsedFieldsAndEveryShorterPrefixNeedingMore)
{
    HeaderFields f;
    f.version = 3;
    f.text1 = "first";
    f.text2 = "second";
    f.stored = 0xA1B2C3D4;
    f.ready = 1;
    f.levelEnds = {300, 9000};
    f.tail = StreamU32(12345) + StreamU32(0xFFFFFFFF) + std::string(6, 'p'); // file size, skipped word, padding
    std::string bytes = BuildHeader(f);

    WebStreamHeader header;
    ASSERT_EQ(Parse(bytes, header), HeaderParseResult::Complete);
    EXPECT_EQ(header.formatVersion, 3u);
    EXPECT_EQ(header.text1, "first");
    EXPECT_EQ(header.text2, "second");
    EXPECT_EQ(header.storedWord, 0xA1B2C3D4u);
    EXPECT_EQ(header.headerSize, bytes.size());
    EXPECT_EQ(header.levelsBeforeStreaming, 1u);
    ASSERT_EQ(header.levels.Size(), 2u);
    EXPECT_EQ(header.levels[0].storedSize, 7u);
    EXPECT_EQ(header.levels[0].dataEnd, 300u);
    EXPECT_EQ(header.levels[1].dataEnd, 9000u);
    EXPECT_EQ(header.completeFileSize, 12345u);
    EXPECT_EQ(header.compressed, 1);

    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(Parse(bytes.substr(0, length)), HeaderParseResult::NeedMoreData) << length;
    // Bytes after the header (the data section) change nothing.
    EXPECT_EQ(Parse(bytes + "data"), HeaderParseResult::Complete);

    f.version = 1;
    f.tail.clear();
    WebStreamHeader old;
    old.completeFileSize = 99;
    ASSERT_EQ(Parse(BuildHeader(f), old), HeaderParseResult::Complete);
    EXPECT_EQ(old.completeFileSize, 0u);
}

TEST(WebStreamFormat, HandWrittenRawStreamMatchesTheWriterAndReadsBack)
{
    // "VantaRaw", format 2, two files packed without gaps, written from the format's tables.
    std::string data = StreamU32(2) + Z("a") + StreamU32(25) + StreamU32(3) + Z("bc") + StreamU32(28) + StreamU32(2) + "xyz" + "hi";
    ASSERT_EQ(data.size(), 30u);
    std::string header =
        Z("VantaRaw") + StreamU32(2) + Z("t1") + Z("") + StreamU32(7) + StreamU32(45) + StreamU32(1) + StreamU32(1) + StreamU32(75) + StreamU32(30) + StreamU32(75);
    ASSERT_EQ(header.size(), 45u);
    std::string fixture = header + data;

    vanta::tools::WebStreamOptions options;
    options.compressed = false;
    options.formatVersion = 2;
    options.text1 = "t1";
    options.text2 = "";
    options.storedWord = 7;
    options.fileAlignment = 1;
    std::vector<vanta::tools::WebStreamFile> files = {{"a", "xyz"}, {"bc", "hi"}};
    EXPECT_EQ(vanta::tools::WriteWebStream(files, options), fixture);

    WebStreamHeader parsed;
    ASSERT_EQ(Parse(fixture, parsed), HeaderParseResult::Complete);
    EXPECT_EQ(parsed.compressed, 0);
    EXPECT_EQ(parsed.completeFileSize, 75u);

    UncompressedFileStream stream;
    stream.SetExpectedSize(parsed.completeFileSize - parsed.headerSize);
    stream.SetExpectedCrc(Crc32End(Crc32Update(Crc32Begin(), "xyzhi", 5)));
    stream.Feed(Bytes(fixture) + parsed.headerSize, 30);
    stream.Complete();
    EXPECT_EQ(stream.GetError(), "");
    std::map<std::string, std::string> expected = {{"a", "xyz"}, {"bc", "hi"}};
    EXPECT_EQ(ReadListedFiles(stream), expected);
    EXPECT_EQ(stream.GetExpectedCrc(), vanta::tools::WebStreamCrc(files));
}

TEST(WebStreamFormat, CompressedStreamHeaderAndLzmaHeaderAreLaidOutAsSpecified)
{
    vanta::tools::WebStreamOptions options;
    options.text1 = "x";
    options.text2 = "y";
    options.fitDictionaryToData = false;
    options.dictionarySize = 1 << 16;
    std::vector<vanta::tools::WebStreamFile> files = {{"f", std::string(1000, 'q')}};
    std::string stream = vanta::tools::WriteWebStream(files, options);
    std::string data = vanta::tools::BuildWebStreamData(files, options);

    // signature, version 3, texts, stored word, headerSize, ready 1, one level, file size, trailing word
    uint32_t headerSize = 9 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 4 + 4;
    std::string expectedHeader = Z("VantaWeb") + StreamU32(3) + Z("x") + Z("y") + StreamU32(0) + StreamU32(headerSize) + StreamU32(1) + StreamU32(1) +
                                 StreamU32(static_cast<uint32_t>(stream.size())) + StreamU32(static_cast<uint32_t>(data.size())) +
                                 StreamU32(static_cast<uint32_t>(stream.size())) + StreamU32(0);
    ASSERT_GT(stream.size(), headerSize + kLzmaHeaderSize);
    EXPECT_EQ(stream.substr(0, headerSize), expectedHeader);

    const uint8_t* lzma = Bytes(stream) + headerSize;
    EXPECT_EQ(lzma[0], 0x5D); // lc 3, lp 0, pb 2
    EXPECT_EQ(lzma[1] | lzma[2] << 8 | lzma[3] << 16 | uint32_t(lzma[4]) << 24, 1u << 16);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= uint64_t(lzma[5 + i]) << (8 * i);
    EXPECT_EQ(size, data.size());

    // The directory at the start of the decoded data, as the format's table gives it.
    EXPECT_EQ(data.substr(0, 4 + 2 + 8), StreamU32(1) + Z("f") + StreamU32(16) + StreamU32(1000));
}

TEST(Checksums, Crc32AndSha1MatchTheirReferenceValues)
{
    EXPECT_EQ(Crc32End(Crc32Begin()), 0u);
    const char* digits = "123456789";
    EXPECT_EQ(Crc32End(Crc32Update(Crc32Begin(), digits, 9)), 0xCBF43926u);
    uint32_t split = Crc32Update(Crc32Update(Crc32Begin(), digits, 4), digits + 4, 5);
    EXPECT_EQ(Crc32End(split), 0xCBF43926u);

    std::string hex;
    Sha1Hex(hex, "abc", 3);
    EXPECT_EQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
    Sha1Hex(hex, "", 0);
    EXPECT_EQ(hex, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
