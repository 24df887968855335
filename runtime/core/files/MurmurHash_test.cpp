/*
 * Compares the three hash functions with fixed expected values, for inputs from empty up to 259
 * bytes and with different seeds. Every input is hashed twice, once in place and once from a copy
 * moved by one byte, and both must give the same value.
 */
#include "runtime/core/files/MurmurHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Expected values come from an independent implementation of the published algorithms.
struct HashCase
{
    // Kept as a string with its own length, since the data may contain zero bytes.
    std::string data;
    uint32_t seed32;
    uint32_t hash2A;
    uint64_t seed64;
    uint64_t hash64A;
};

std::string AllBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    // 256 + 3 = 259 bytes leave a tail of three for both word sizes. The tail bytes 0xff and 0x80
    // would change the hash if they were read as signed.
    return s + "\xff\x80\x01";
}
}

TEST(MurmurHash, PublishedAlgorithmsKnownAnswers)
{
    // The lengths choose the paths: "abcdefg" is one word and three tail bytes for the 32-bit hash
    // but tail only for the 64-bit one, "abcdefgh" is whole words for both, and "abcdefghi" adds
    // one byte.
    const HashCase cases[] = {
        {"", 0x00000000u, 0x00000000u, 0x0000000000000000ull, 0x0000000000000000ull},
        {"", 0x9747b28cu, 0xe37c4f59u, 0x1234567890abcdefull, 0xeb8f71ba4fd01d8dull},
        {"a", 0x00000000u, 0x0803888bu, 0x0000000000000000ull, 0x071717d2d36b6b11ull},
        {"ab", 0x00000000u, 0x618515afu, 0x0000000000000000ull, 0x62be85b2fe53d1f8ull},
        {"abc", 0x00000000u, 0x11589f67u, 0x0000000000000000ull, 0x9cc9c33498a95efbull},
        {"abcd", 0x00000000u, 0x5c193c47u, 0x0000000000000000ull, 0xec1044c45cc5097aull},
        {"abcdefg", 0x00000000u, 0x362d0a55u, 0x0000000000000000ull, 0x241aa52b0a62005dull},
        {"abcdefgh", 0x00000000u, 0x70a13d30u, 0x0000000000000000ull, 0xafdb0257ff41aa98ull},
        {"abcdefghi", 0x00000000u, 0xc6578446u, 0x0000000000000000ull, 0xc9b9d84356146ac2ull},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0xe5809c92u, 0x000000009747b28cull,
         0x029a7747a564bd84ull},
        {"_MainTex", 0x00000000u, 0x13b51c76u, 0x0000000000000000ull, 0x2861930d7877a125ull},
        {AllBytes(), 0xffffffffu, 0xd7143030u, 0xffffffffffffffffull, 0xd1f9d09edd629ffaull},
    };
    for (const HashCase& c : cases)
    {
        // Hash from an odd address too: words are read without alignment.
        std::vector<char> shifted(c.data.size() + 1);
        // The extra byte makes room for the shift and keeps the buffer from being empty when the
        // input is.
        std::memcpy(shifted.data() + 1, c.data.data(), c.data.size());
        int length = static_cast<int>(c.data.size());
        EXPECT_EQ(MurmurHash2A(c.data.data(), length, c.seed32), c.hash2A) << c.data.size() << " bytes";
        EXPECT_EQ(MurmurHash2A(shifted.data() + 1, length, c.seed32), c.hash2A);
        EXPECT_EQ(MurmurHash64A(c.data.data(), length, c.seed64), c.hash64A) << c.data.size() << " bytes";
        EXPECT_EQ(MurmurHash64A(shifted.data() + 1, length, c.seed64), c.hash64A);
    }
}

// Apart from the empty input with seed 0, the values differ from those of MurmurHash2A for the
// same input, so mixing up the two functions would be noticed: "a" gives 0x92685f5e here and
// 0x0803888b there.
TEST(MurmurHash, Published32BitAlgorithmKnownAnswers)
{
    // From an independent implementation of the published 32-bit MurmurHash2.
    const struct
    {
        std::string data;
        uint32_t seed;
        uint32_t hash;
    } cases[] = {
        {"", 0x00000000u, 0x00000000u},
        {"", 0x9747b28cu, 0x106e08d9u},
        {"a", 0x00000000u, 0x92685f5eu},
        {"ab", 0x00000000u, 0x1aa14063u},
        {"abc", 0x00000000u, 0x13577c9bu},
        {"abcd", 0x00000000u, 0x26873021u},
        {"abcdefg", 0x00000000u, 0xf9a1cef3u},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0x1d84d036u},
        {"_MainTex", 0x00000000u, 0x569bcae6u},
        {AllBytes(), 0xffffffffu, 0x9a210b17u},
    };
    for (const auto& c : cases)
    {
        std::vector<char> shifted(c.data.size() + 1);
        std::memcpy(shifted.data() + 1, c.data.data(), c.data.size());
        const int length = static_cast<int>(c.data.size());
        EXPECT_EQ(MurmurHash2(c.data.data(), length, c.seed), c.hash) << c.data.size() << " bytes";
        EXPECT_EQ(MurmurHash2(shifted.data() + 1, length, c.seed), c.hash);
    }
}
