/*
 * Drives the in-memory file streams the way a download does: Feed in pieces, RefreshDirectory to
 * list the files that have arrived, then Complete for the final checks. Inputs come from the web
 * stream writer or are spelled out byte by byte, and results are compared as maps from file name
 * to contents, with errors compared as exact texts. The shared LZMA dictionary and the limit on
 * the decompressed size are process-wide, so the tests that touch them put them back before they
 * end.
 */
#include "runtime/core/webstream/FileStream.h"

#include "runtime/core/webstream/WebStreamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace wstest;
using vanta::tools::WebStreamFile;
using vanta::tools::WebStreamOptions;

namespace
{
// 520,001 bytes of contents in all. The empty file and the odd length of the last one cover ends
// that do not fall on a round boundary.
std::vector<WebStreamFile> SampleFiles()
{
    // Large enough to span several 102400-byte blocks and several decoder steps.
    return {{"mainData", MakeBytes(70000, 1)},
            {"sharedassets0.assets", MakeBytes(300000, 2)},
            {"empty", ""},
            {"level0", MakeBytes(150001, 3)}};
}

// The LZMA section (13-byte header and compressed data) of a writer stream.
std::string CompressedSection(const std::vector<WebStreamFile>& files, WebStreamOptions options = {})
{
    // Overrides whatever the caller passed, since the section is cut on the assumption that it is
    // compressed.
    options.compressed = true;
    return DataSection(vanta::tools::WriteWebStream(files, options));
}

// The last piece is just as long as what remains, and an empty section feeds nothing at all.
void FeedInPieces(FileStream& stream, const std::string& section, size_t piece)
{
    for (size_t at = 0; at < section.size(); at += piece)
        stream.Feed(Bytes(section) + at, static_cast<uint32_t>(std::min(piece, section.size() - at)));
}
} // namespace

TEST(FileStream, CompressedStreamListsEachFileOnceItsLastByteIsStored)
{
    std::vector<WebStreamFile> files = SampleFiles();
    std::string section = CompressedSection(files);
    // Built uncompressed for its length alone, to check the total and processed sizes.
    std::string data = vanta::tools::BuildWebStreamData(files, {});

    CompressedFileStreamMemory stream;
    // Set before any data, so that the final Complete also compares the checksum.
    stream.SetExpectedCrc(vanta::tools::WebStreamCrc(files));
    EXPECT_EQ(stream.GetStreamKind(), kCompressedFileStreamMemory);
    std::vector<std::string> listedAt;
    size_t listed = 0;
    for (size_t at = 0; at < section.size(); at += 4096)
    {
        stream.Feed(Bytes(section) + at, static_cast<uint32_t>(std::min<size_t>(4096, section.size() - at)));
        // The directory of these four files takes 79 bytes (a count of 4, names with their zeros
        // 43, numbers 32), so once 200 bytes are decoded it must be readable.
        ASSERT_TRUE(stream.RefreshDirectory(true) || stream.GetProcessedSize() < 200);
        ASSERT_EQ(stream.GetError(), "");
        // Every listed file is complete and readable while the rest still arrives.
        std::map<std::string, std::string> now = ReadListedFiles(stream);
        for (const auto& [name, bytes] : now)
            EXPECT_EQ(bytes, AsMap(files)[name]) << name;
        // Notes the decoded size at each growth of the list, which shows that files appear one
        // after another and not all at the end.
        if (now.size() != listed)
        {
            listed = now.size();
            listedAt.push_back(std::to_string(stream.GetProcessedSize()));
        }
    }
    EXPECT_EQ(stream.GetTotalSize(), data.size());
    EXPECT_EQ(stream.GetProcessedSize(), data.size());
    // Three files have contents and end at different places. The empty one may appear together
    // with a neighbour, so a fourth step is not demanded.
    EXPECT_GE(listedAt.size(), 3u);
    stream.Complete();
    EXPECT_EQ(stream.GetError(), "");
    EXPECT_EQ(ReadListedFiles(stream), AsMap(files));
    // Completing again (and cancelling) after the decoder is gone is harmless.
    stream.Cancel();
}

TEST(FileStream, FileEndingAtTheProcessedSizeIsListedOneByteLessIsNot)
{
    std::vector<WebStreamFile> files = {{"a", "0123456789"}, {"b", "abcdef"}};
    WebStreamOptions options;
    options.compressed = false;
    options.fileAlignment = 1;
    std::string data = vanta::tools::BuildWebStreamData(files, options);
    // With an alignment of 1 no padding follows a, so the place where b's bytes begin is also the
    // end of a.
    uint32_t endOfA = static_cast<uint32_t>(data.find("abcdef"));

    UncompressedFileStream stream;
    stream.SetExpectedSize(static_cast<uint32_t>(data.size()));
    stream.Feed(Bytes(data), endOfA - 1);
    // True means that the directory could be read, not that a file is ready: a still lacks its
    // last byte and stays off the list.
    EXPECT_TRUE(stream.RefreshDirectory(true));
    EXPECT_TRUE(ReadListedFiles(stream).empty());
    // Delivers the one missing byte. Nothing of b has arrived, so b is still not listed.
    stream.Feed(Bytes(data) + endOfA - 1, 1);
    EXPECT_TRUE(stream.RefreshDirectory(true));
    EXPECT_EQ(ReadListedFiles(stream), (std::map<std::string, std::string>{{"a", "0123456789"}}));
}

TEST(FileStream, LzmaHeaderErrors)
{
    std::string section = CompressedSection(SampleFiles());
    {
        CompressedFileStreamMemory stream;
        // The 13 bytes are 5 of properties and 8 of size, and they must come whole in the first
        // Feed; a short first piece is an error, not something to be topped up later.
        stream.Feed(Bytes(section), 12);
        EXPECT_EQ(stream.GetError(), "Invalid Vanta Web File (LZMA header to short, got 12, needed 13).");
        stream.Feed(Bytes(section), static_cast<uint32_t>(section.size()));
        EXPECT_EQ(stream.GetProcessedSize(), 0u); // nothing is decoded after an error
    }
    {
        // Exactly the header: the decoder is ready, nothing is decoded yet, the rest follows.
        CompressedFileStreamMemory stream;
        stream.Feed(Bytes(section), 13);
        EXPECT_EQ(stream.GetError(), "");
        EXPECT_EQ(stream.GetProcessedSize(), 0u);
        // The total comes from the header, so it is known before the first byte is decoded.
        EXPECT_GT(stream.GetTotalSize(), 0u);
        stream.Feed(Bytes(section) + 13, static_cast<uint32_t>(section.size() - 13));
        EXPECT_EQ(stream.GetProcessedSize(), stream.GetTotalSize());
    }
    {
        std::string bad = section;
        // The byte packs (pb * 5 + lp) * 9 + lc, whose largest valid value is (4 * 5 + 4) * 9 + 8
        // = 224; 0xE1 is 225, the first one out of range.
        bad[0] = static_cast<char>(0xE1); // lc/lp/pb out of range
        CompressedFileStreamMemory stream;
        stream.Feed(Bytes(bad), static_cast<uint32_t>(bad.size()));
        EXPECT_EQ(stream.GetError(), FormatString("Invalid Vanta Web File (Couldn't Decode LZMA Header, Error 4, "
                                                  "props: e1%02x%02x%02x%02x)",
                                                  Bytes(bad)[1], Bytes(bad)[2], Bytes(bad)[3], Bytes(bad)[4]));
    }
    {
        // Only the low 4 bytes of the 8-byte size count: 2^32 + 16 gives 16.
        std::string odd = section;
        // The size is stored low byte first in bytes 5 to 12, so byte 9 is the lowest of the upper
        // half.
        odd[5] = 16;
        odd[6] = odd[7] = odd[8] = 0;
        odd[9] = 1;
        odd[10] = odd[11] = odd[12] = 0;
        CompressedFileStreamMemory stream;
        // Just the header is fed, because the compressed data does not match the altered size.
        stream.Feed(Bytes(odd), 13);
        EXPECT_EQ(stream.GetTotalSize(), 16u);
    }
}

// The 13-byte header is left intact, so it is accepted and the failure has to come from decoding.
TEST(FileStream, CorruptCompressedDataFailsToDecode)
{
    std::vector<WebStreamFile> files = SampleFiles();
    std::string section = CompressedSection(files);
    // The first byte of the range coder's data must be 0; any other makes the decoder refuse.
    section[13] = 0x55;
    CompressedFileStreamMemory stream;
    FeedInPieces(stream, section, 131072);
    EXPECT_EQ(stream.GetError(), "Invalid Vanta Web File (Decompression Failure).");
}

TEST(FileStream, IntegrityCheck)
{
    std::vector<WebStreamFile> files = SampleFiles();
    std::string section = CompressedSection(files);
    uint32_t crc = vanta::tools::WebStreamCrc(files);
    struct Case
    {
        uint32_t expected;
        std::string error;
    };
    // The wrong value differs from the real one in a single bit, so a comparison of only part of
    // the checksum would let it through on some inputs.
    const Case cases[] = {
        {crc, ""},
        {0, ""}, // no check
        {crc ^ 1, FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load "
                               "AssetBundle",
                               crc ^ 1, crc)},
    };
    for (const Case& c : cases)
    {
        CompressedFileStreamMemory stream;
        stream.SetExpectedCrc(c.expected);
        FeedInPieces(stream, section, 131072);
        // The error is read after Complete, because the checksum covers all the files and is
        // settled only at the end.
        stream.Complete();
        EXPECT_EQ(stream.GetError(), c.error) << c.expected;
    }

    // No files: the CRC of nothing is 0, which fails any other expected value.
    std::string empty = CompressedSection({});
    CompressedFileStreamMemory none;
    none.SetExpectedCrc(0x1234);
    FeedInPieces(none, empty, 131072);
    none.Complete();
    EXPECT_EQ(none.GetError(),
              "CRC Mismatch. Provided 1234, calculated 0 from downloaded data. Will not load AssetBundle");
    EXPECT_TRUE(ReadListedFiles(none).empty());
}

TEST(FileStream, DirectoryErrors)
{
    struct Case
    {
        const char* name;
        std::string data;
    };
    // Given with its length, since the text would otherwise end at its first zero byte.
    std::string count1 = std::string("\0\0\0\1", 4);
    // An entry is a name, a zero, four bytes of offset and four of size. The third case stops two
    // bytes into the offset, the fourth two bytes into the size. In the last, 0xfffffff0 + 0x20
    // would wrap to 0x10 in 32 bits and look like a small valid file, so the sum must be checked
    // for overflow.
    const Case cases[] = {
        {"count cut short", std::string("\0\0", 2)},
        {"name without zero", count1 + "name"},
        {"offset cut short", count1 + std::string("n\0\0\0", 4)},
        {"size cut short", count1 + std::string("n\0\0\0\0\x10\0\0", 8)},
        {"file reaching past 4 GiB", count1 + std::string("n\0\xff\xff\xff\xf0\0\0\0\x20", 10)},
    };
    for (const Case& c : cases)
    {
        UncompressedFileStream stream;
        stream.SetExpectedSize(static_cast<uint32_t>(c.data.size()));
        stream.Feed(Bytes(c.data), static_cast<uint32_t>(c.data.size()));
        // While data still arrives an unreadable directory is no failure.
        EXPECT_FALSE(stream.RefreshDirectory(true)) << c.name;
        EXPECT_EQ(stream.GetError(), "") << c.name;
        // No more data can come after this, so the same unreadable directory now becomes an error.
        stream.Complete();
        EXPECT_EQ(stream.GetError(), "Invalid Vanta Web File (Can't read Directory).") << c.name;
    }

    UncompressedFileStream empty;
    // A count of zero is a complete directory: a stream without files is valid.
    std::string zero("\0\0\0\0", 4);
    empty.SetExpectedSize(4);
    empty.Feed(Bytes(zero), 4);
    empty.Complete();
    EXPECT_EQ(empty.GetError(), "");
    EXPECT_TRUE(ReadListedFiles(empty).empty());
}

TEST(FileStream, UncompressedOverrunIsLoggedAndKeepsWhatFitted)
{
    LogCapture log;
    UncompressedFileStream stream;
    stream.SetExpectedSize(100);
    std::string first = MakeBytes(60, 1);
    std::string second = MakeBytes(50, 2);
    stream.Feed(Bytes(first), 60);
    stream.Feed(Bytes(second), 50);
    // The processed size counts everything fed, 60 + 50, even though the second piece did not fit
    // into the expected 100.
    EXPECT_EQ(stream.GetProcessedSize(), 110u);
    EXPECT_EQ(stream.GetTotalSize(), 100u);
    EXPECT_EQ(log.Texts(kLogError), std::vector<std::string>{"Processing more than expected, 100 < 110"});

    // The first 60 bytes are kept: a file inside them is readable, one reaching past the
    // expected size is never listed.
    std::string directory = std::string("\0\0\0\2", 4) + std::string("a\0\0\0\0\x20\0\0\0\x08", 10) +
                            std::string("b\0\0\0\0\x60\0\0\0\x08", 10);
    // The directory takes 24 bytes. File a covers 32 to 40 and lies in the first piece. File b
    // covers 96 to 104: the processed size of 110 is past its end, but the expected size of 100 is
    // not, so it must stay unlisted.
    UncompressedFileStream listed;
    listed.SetExpectedSize(100);
    // Fills the first piece up to 60 bytes, so the second one overruns just as above.
    std::string bytes = directory + MakeBytes(60 - directory.size(), 3);
    listed.Feed(Bytes(bytes), 60);
    listed.Feed(Bytes(second), 50);
    EXPECT_TRUE(listed.RefreshDirectory(true));
    std::map<std::string, std::string> files = ReadListedFiles(listed);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files["a"], bytes.substr(0x20, 8));
}

TEST(FileStream, EightMegabyteDictionariesShareOneBlockOneStreamAtATime)
{
    WebStreamOptions options;
    // Keeps the writer from shrinking the dictionary to the 5,000 bytes of data, so the header
    // names exactly the shared size.
    options.fitDictionaryToData = false;
    options.dictionarySize = kSharedLzmaDictionarySize;
    std::vector<WebStreamFile> files = {{"x", MakeBytes(5000, 9)}};
    std::string section = CompressedSection(files, options);

    EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
    {
        CompressedFileStreamMemory first;
        CompressedFileStreamMemory second;
        // 20 bytes cover the 13-byte header and a little data, enough to set up the decoder and
        // take the block while the stream is still unfinished.
        first.Feed(Bytes(section), 20);
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
        // The block is taken, so this stream has to decode with a dictionary of its own, and doing
        // so must not disturb the first one's history.
        second.Feed(Bytes(section), static_cast<uint32_t>(section.size()));
        first.Feed(Bytes(section) + 20, static_cast<uint32_t>(section.size() - 20));
        first.Complete();
        // Completing the first stream gives the block back. The second is not completed yet, which
        // shows that it does not hold the block.
        EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
        second.Complete();
        EXPECT_EQ(first.GetError(), "");
        EXPECT_EQ(second.GetError(), "");
        EXPECT_EQ(ReadListedFiles(first), AsMap(files));
        EXPECT_EQ(ReadListedFiles(second), AsMap(files));
    }
    {
        // The block is kept for the next stream.
        CompressedFileStreamMemory third;
        third.Feed(Bytes(section), static_cast<uint32_t>(section.size()));
        // This stream is not completed, so it is its destruction that has to return the block.
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
    }
    EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
    ReleaseSharedLzmaDictionary();
}

TEST(FileStream, DeclaredSizesPastTheLimitFailBeforeAnythingIsDecoded)
{
    std::vector<WebStreamFile> files = SampleFiles();
    const std::string section = CompressedSection(files);
    const uint32_t declared = static_cast<uint32_t>(vanta::tools::BuildWebStreamData(files, {}).size());
    // The limit is process-wide; a destructor restores it however the test is left.
    struct RestoreLimit
    {
        ~RestoreLimit() { SetMaxDecompressedWebStreamSize(kDefaultMaxDecompressedWebStreamSize); }
    } restore;
    // The limit is inclusive: a section of exactly that size still decodes, one byte more is
    // refused.
    for (uint32_t limit : {declared - 1, declared})
    {
        SCOPED_TRACE(limit);
        SetMaxDecompressedWebStreamSize(limit);
        CompressedFileStreamMemory stream;
        // The first piece already holds the header, so the error arises there and the later pieces
        // must change nothing.
        FeedInPieces(stream, section, 4096);
        if (limit < declared)
        {
            EXPECT_EQ(stream.GetError(),
                      FormatString("Invalid Vanta Web File (Uncompressed size %u is larger than the limit of %u bytes).",
                                   declared, limit));
            EXPECT_EQ(stream.GetProcessedSize(), 0u);
            // The declared size is not taken over when it is refused.
            EXPECT_EQ(stream.GetTotalSize(), 0u);
        }
        else
        {
            stream.Complete();
            EXPECT_EQ(stream.GetError(), "");
            EXPECT_EQ(ReadListedFiles(stream), AsMap(files));
        }
    }
}

TEST(FileStream, ADictionaryLargerThanTheDataIsCutToIt)
{
    // The properties name 1 GiB for 5000 bytes: the decoder takes the shared 8 MiB block
    // instead, and the data decodes as before.
    std::vector<WebStreamFile> files = {{"x", MakeBytes(5000, 4)}};
    std::string section = CompressedSection(files);
    // Bytes 1 to 4 hold the dictionary size, low byte first: 0x40000000 is 1 GiB. The properties
    // byte in front and the data size behind them stay as written.
    section[1] = 0;
    section[2] = 0;
    section[3] = 0;
    section[4] = 0x40;
    {
        CompressedFileStreamMemory stream;
        stream.Feed(Bytes(section), 20);
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
        stream.Feed(Bytes(section) + 20, static_cast<uint32_t>(section.size() - 20));
        stream.Complete();
        EXPECT_EQ(stream.GetError(), "");
        EXPECT_EQ(ReadListedFiles(stream), AsMap(files));
    }
    ReleaseSharedLzmaDictionary();
}
