/*
 * Checks blending, the packed table, the stream layout and the handling of key counts that are too
 * low or too high. The writer and reader below stand in for a serializer: GradientNEW::Transfer
 * drives them field by field, which lets the tests look at single byte offsets and feed in
 * hand-made streams.
 */
#include "runtime/core/math/Gradient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Minimal binary visitors: fields in call order, no tags, 4-byte alignment on request.
struct StreamWriter
{
    // Has to be a constant expression, because GradientNEW::Transfer uses it in an if constexpr to
    // run the key count repair only when reading.
    static constexpr bool IsReading() { return false; }
    std::vector<uint8_t> bytes;
    template <class T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        // Numbers are copied as raw bytes; other types are sent back through their own Transfer,
        // so a ColorRGBA32 arrives here as one 32-bit word.
        if constexpr (std::is_arithmetic_v<T>)
        {
            uint8_t raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            bytes.insert(bytes.end(), raw, raw + sizeof(T));
        }
        else
            value.Transfer(*this);
    }
    void Align()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void SetVersion(int) {}
};

struct StreamReader
{
    static constexpr bool IsReading() { return true; }
    // A reference, so the vector must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
    template <class T>
    void Transfer(T& value, const char*, uint32_t = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            std::memcpy(&value, bytes.data() + position, sizeof(T));
            position += sizeof(T);
        }
        else
            value.Transfer(*this);
    }
    // Rounds up to the next multiple of 4: 66 becomes 68, and 68 stays.
    void Align() { position = (position + 3) & ~size_t(3); }
    void SetVersion(int) {}
};

void ExpectColor(const ColorRGBA32& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}
}

TEST(GradientTest, DefaultIsWhite)
{
    GradientNEW gradient;
    // The times outside 0..1 check that Evaluate holds the end keys.
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        ExpectColor(gradient.Evaluate(t), 255, 255, 255, 255);

    PackedGradientTable table = gradient.BuildPackedTable();
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.times[0], 0u);
    EXPECT_EQ(table.times[1], 65535u);
    // 0x1000000 / 65535 is 256 after truncation, plus 1.
    EXPECT_EQ(table.reciprocals[1], 257u);
    EXPECT_EQ(table.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(table.colors[1], 0xFFFFFFFFu);
}

TEST(GradientTest, BlendsColourAndAlphaKeys)
{
    GradientNEW gradient;
    gradient.GetKey(0) = ColorRGBA32(0, 0, 0, 255);
    gradient.GetKey(1) = ColorRGBA32(255, 255, 255, 255);
    // Time 0.5 gives t = 32768 and weight 128; 255 * 128 >> 8 is 127.
    ExpectColor(gradient.Evaluate(0.5f), 127, 127, 127, 255);
    ExpectColor(gradient.Evaluate(0.0f), 0, 0, 0, 255);
    ExpectColor(gradient.Evaluate(1.0f), 255, 255, 255, 255);

    // Falling channels round towards the lower value too; alpha has its own keys and times.
    gradient.GetKey(0) = ColorRGBA32(255, 0, 100, 0);
    gradient.GetKey(1) = ColorRGBA32(0, 255, 100, 200);
    gradient.GetKey(2) = ColorRGBA32(0, 0, 0, 100);
    gradient.GetAlphaTime(1) = 32768;
    gradient.GetAlphaTime(2) = 65535;
    gradient.SetNumAlphaKeys(3);
    ColorRGBA32 c = gradient.Evaluate(0.5f); // t = 32768: colour weight 128, alpha at key 1
    ExpectColor(c, 127, 127, 100, 200);
    // Here t is 49151, so the weight between 32768 and 65535 is 127; -100 * 127 >> 8 is -50, and
    // 200 - 50 = 150.
    EXPECT_EQ(gradient.Evaluate(0.75f).a, 150);

    // Colour keys at 0 and 65535, alpha keys at 0, 32768 and 65535: three distinct times.
    PackedGradientTable table = gradient.BuildPackedTable();
    // Times 0 and 65535 occur in both lists and are merged.
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.times[1], 32768u);
    EXPECT_EQ(table.colors[1], c.GetUInt32());
    EXPECT_EQ(table.reciprocals[1], 0x1000000u / 32768u + 1u);
    EXPECT_EQ(table.reciprocals[2], 0x1000000u / 32767u + 1u);
}

TEST(GradientTest, StreamLayoutAndKeyCountRepair)
{
    GradientNEW gradient;
    gradient.GetKey(3) = ColorRGBA32(1, 2, 3, 4);
    gradient.GetColorTime(2) = 0x1234;
    gradient.GetAlphaTime(7) = 0xBEEF;
    StreamWriter writer;
    gradient.Transfer(writer);
    // Eight 4-byte keys, two lists of eight 2-byte times, two 1-byte counts and 2 bytes of
    // padding: 32 + 16 + 16 + 2 + 2.
    ASSERT_EQ(writer.bytes.size(), 68u);
    EXPECT_EQ(writer.bytes[12], 1); // key3.r
    EXPECT_EQ(writer.bytes[15], 4); // key3.a
    // Colour times start at byte 32 and alpha times at 48; the low byte comes first, so entry 2 is
    // at 32 + 4 and entry 7 at 48 + 14.
    EXPECT_EQ(writer.bytes[32 + 4], 0x34);
    EXPECT_EQ(writer.bytes[48 + 14], 0xEF);
    EXPECT_EQ(writer.bytes[64], 2); // colour key count
    EXPECT_EQ(writer.bytes[65], 2);
    EXPECT_EQ(writer.bytes[66], 0);

    // A stream with one red colour key at 20000 and no alpha key reads as two keys.
    std::vector<uint8_t> stream(68, 0);
    stream[0] = 255;    // key0 red
    stream[3] = 128;    // key0 alpha
    stream[4 + 0] = 9;  // key1 (to be overwritten)
    stream[4 + 3] = 77; // key1 alpha, to be overwritten by key0's
    uint16_t time = 20000;
    std::memcpy(&stream[32], &time, 2);
    stream[64] = 1;
    stream[65] = 0;
    GradientNEW read;
    StreamReader reader{stream};
    read.Transfer(reader);
    EXPECT_EQ(reader.position, 68u);
    EXPECT_EQ(read.GetNumColorKeys(), 2);
    EXPECT_EQ(read.GetNumAlphaKeys(), 2);
    // The repair moves the single key from 20000 to 0, and its colour fills the whole range.
    EXPECT_EQ(read.GetColorTime(0), 0);
    EXPECT_EQ(read.GetColorTime(1), 65535);
    EXPECT_EQ(read.GetAlphaTime(1), 65535);
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectColor(read.Evaluate(t), 255, 0, 0, 128);
}

TEST(GradientTest, OversizedKeyCountsStayInsideTheKeys)
{
    GradientNEW gradient;
    // Both counts fit their byte but exceed the eight keys, so they reach Evaluate unchanged and
    // are limited there.
    gradient.SetNumColorKeys(200);
    gradient.SetNumAlphaKeys(9);
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        gradient.GetColorTime(i) = static_cast<uint16_t>(i * 9000);
        gradient.GetAlphaTime(i) = static_cast<uint16_t>(i * 9000);
        gradient.GetKey(i) = ColorRGBA32(static_cast<uint8_t>(i * 30), 0, 0, static_cast<uint8_t>(i * 30));
    }
    ColorRGBA32 c = gradient.Evaluate(1.0f);
    // The last key lies at 63000, so time 1 is clamped to it and gives key 7: 7 * 30 = 210.
    EXPECT_EQ(c.r, 210);
    EXPECT_EQ(c.a, 210);
    PackedGradientTable table = gradient.BuildPackedTable();
    // Colour and alpha share the same eight times, which merge into eight entries rather than
    // sixteen.
    EXPECT_EQ(table.count, 8);
}
