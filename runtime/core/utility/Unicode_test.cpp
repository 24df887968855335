/*
 * Checks the UTF-8 and UTF-16 conversions and, in one small test at the end, the platform identity
 * values. The Decode and Encode helpers run the pointer-based functions on vectors with a chosen
 * amount of room and return the result code, the output written and the input consumed. Most tests
 * walk a table of cases through these helpers, and several compare strict with lenient mode. The
 * buffer functions are called directly, since their contract is a success flag and a count.
 */
#include "runtime/core/utility/Unicode.h"

#include "runtime/core/utility/PlatformIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

// What one decoding call left behind: `units` holds only what was written, and `consumed` is how
// far the source position moved, in bytes.
struct Decoded
{
    UnicodeConversionResult result;
    Units units;
    size_t consumed;
};

// `room` is the number of units the decoder may write; it is independent of the input's length, so
// tests can make the output too small.
Decoded Decode(const Bytes& bytes, bool lenient, size_t room)
{
    Units out(room + 1, 0xEEEE); // one guard unit past the room
    const uint8_t* source = bytes.data();
    uint16_t* target = out.data();
    UnicodeConversionResult result = DecodeUTF8ToUTF16(&source, bytes.data() + bytes.size(), &target,
                                                       out.data() + room, lenient);
    // The guard lies exactly at targetEnd, so a write one unit too far changes it.
    EXPECT_EQ(out[room], 0xEEEE) << "wrote past the output";
    return {result, Units(out.data(), target), static_cast<size_t>(source - bytes.data())};
}

// The counterpart for encoding; here `consumed` counts 16-bit units and not bytes.
struct Encoded
{
    UnicodeConversionResult result;
    Bytes bytes;
    size_t consumed;
};

Encoded Encode(const Units& units, bool lenient, size_t room)
{
    // The extra byte is a guard again, checked after the call.
    Bytes out(room + 1, 0xEE);
    const uint16_t* source = units.data();
    uint8_t* target = out.data();
    UnicodeConversionResult result =
        EncodeUTF16ToUTF8(&source, units.data() + units.size(), &target, out.data() + room, lenient);
    EXPECT_EQ(out[room], 0xEE) << "wrote past the output";
    return {result, Bytes(out.data(), target), static_cast<size_t>(source - units.data())};
}

// Takes the lowest and highest values of the encoded lengths and both edges of the surrogate gap,
// so that an off-by-one in a range check shows up. The empty input must succeed as well.
TEST(Unicode, DecodingAcceptsEveryFormAtItsBoundaries)
{
    struct Case
    {
        Bytes bytes;
        Units units;
    };
    const Case cases[] = {
        {{}, {}},
        {{0x00, 0x7F}, {0x0000, 0x007F}},
        {{0xC2, 0x80}, {0x0080}},
        {{0xDF, 0xBF}, {0x07FF}},
        {{0xE0, 0xA0, 0x80}, {0x0800}},
        {{0xED, 0x9F, 0xBF}, {0xD7FF}}, // last code point below the surrogates
        {{0xEE, 0x80, 0x80}, {0xE000}}, // first one above them
        {{0xEF, 0xBF, 0xBF}, {0xFFFF}},
        {{0xF0, 0x90, 0x80, 0x80}, {0xD800, 0xDC00}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
        {{'a', 0xC3, 0xA9, 'b'}, {'a', 0x00E9, 'b'}},
    };
    // Both modes must give the same units, as decoding has no case that depends on the mode.
    for (bool lenient : {false, true})
        for (const Case& c : cases)
        {
            // One unit of room per input byte is enough for any sequence, so these cases cannot
            // end for lack of room.
            Decoded d = Decode(c.bytes, lenient, c.bytes.size());
            EXPECT_EQ(d.result, kUnicodeConversionOK);
            EXPECT_EQ(d.units, c.units);
            EXPECT_EQ(d.consumed, c.bytes.size());
        }
}

// Each case breaks one rule. The entries named "top" are the highest overlong forms, such as E0 9F
// BF (0x7FF), just below the first legal sequence E0 A0 80.
TEST(Unicode, DecodingRefusesMalformedSequencesInBothModes)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        size_t unitsBefore; // converted ahead of the bad sequence, where the position stops
    };
    const Case cases[] = {
        {"encoded surrogate", {0xED, 0xA0, 0x80}, 0},
        {"encoded low surrogate", {0xED, 0xBF, 0xBF}, 0},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0},
        {"lead F5", {0xF5, 0x80, 0x80, 0x80}, 0},
        {"overlong NUL", {0xC0, 0x80}, 0},
        {"overlong C1", {0xC1, 0xBF}, 0},
        {"overlong three bytes", {0xE0, 0x80, 0x80}, 0},
        {"overlong three bytes, top", {0xE0, 0x9F, 0xBF}, 0},
        {"overlong four bytes", {0xF0, 0x80, 0x80, 0x80}, 0},
        {"overlong four bytes, top", {0xF0, 0x8F, 0xBF, 0xBF}, 0},
        {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, 0},
        {"six-byte form", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0},
        {"lone continuation byte", {'a', 0x80, 'b'}, 1},
        {"continuation missing", {0xC3, 0x28}, 0},
        {"second continuation missing", {0xE2, 0x82, 0x28}, 0},
        {"ASCII after ED", {0xED, 0x41, 0x80}, 0},
        {"ASCII after F4", {0xF4, 0x41, 0x80, 0x80}, 0},
        {"after good text", {'o', 'k', 0xED, 0xA0, 0x80, 'x'}, 2},
    };
    for (bool lenient : {false, true})
        for (const Case& c : cases)
        {
            Decoded d = Decode(c.bytes, lenient, c.bytes.size());
            // The sequences are complete in length, so the decoder has to report them as illegal
            // and not as exhausted.
            EXPECT_EQ(d.result, kUnicodeSourceIllegal) << c.what;
            EXPECT_EQ(d.units.size(), c.unitsBefore) << c.what;
            EXPECT_EQ(d.consumed, c.unitsBefore) << c.what; // all ASCII before the bad sequence
        }
}

// A cut sequence must leave the units before it intact and be reported differently from an illegal
// one. F8 announces five bytes and only four are given, so the length check answers before the
// legality check.
TEST(Unicode, InputCutInsideASequenceConvertsUpToTheCut)
{
    struct Case
    {
        Bytes bytes;
        Units units;
    };
    const Case cases[] = {
        {{0xC3}, {}},
        {{'a', 0xE2, 0x82}, {'a'}},
        {{'a', 'b', 0xE2}, {'a', 'b'}},
        {{0xF0, 0x9F, 0x98}, {}},
        {{0xC3, 0xA9, 0xF0}, {0x00E9}},
        {{0xF8, 0x88, 0x80, 0x80}, {}}, // a form that is never legal, but the input ends first
    };
    for (const Case& c : cases)
    {
        Decoded d = Decode(c.bytes, true, c.bytes.size());
        EXPECT_EQ(d.result, kUnicodeSourceExhausted);
        EXPECT_EQ(d.units, c.units);

        // The buffer conversion drops the unfinished sequence and succeeds.
        Units out(c.bytes.size() + 1);
        // A value that no case produces, so a count left unset would be noticed.
        size_t count = 99;
        EXPECT_TRUE(UTF8ToUTF16(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size(), out.data(), &count));
        EXPECT_EQ(Units(out.data(), out.data() + count), c.units);
    }
}

// When the output fills up, the source must stay at the start of the character that did not fit,
// so that a caller can go on from there with more room.
TEST(Unicode, DecodingStopsBeforeWhatDoesNotFit)
{
    const Bytes smile = {'a', 0xF0, 0x9F, 0x98, 0x80};
    // After 'a' one unit is left while U+1F600 needs two, so neither half is written and one byte
    // counts as consumed.
    Decoded d = Decode(smile, true, 2); // room for 'a' and half of the pair
    EXPECT_EQ(d.result, kUnicodeTargetExhausted);
    EXPECT_EQ(d.units, Units{'a'});
    EXPECT_EQ(d.consumed, 1u);

    // The same for a character of one unit: the room is used up exactly, and the second letter
    // stays in the input.
    d = Decode({'a', 'b'}, true, 1);
    EXPECT_EQ(d.result, kUnicodeTargetExhausted);
    EXPECT_EQ(d.units, Units{'a'});
    EXPECT_EQ(d.consumed, 1u);
}

TEST(Unicode, BufferConversionsAndTheirResults)
{
    // An illegal sequence anywhere empties the whole result.
    const std::string surrogate = "ok\xED\xA0\x80";
    Units out(surrogate.size());
    size_t count = 99;
    // The two good letters ahead of the bad sequence must not be reported either: the count is 0,
    // not 2.
    EXPECT_FALSE(UTF8ToUTF16(surrogate.data(), surrogate.size(), out.data(), &count));
    EXPECT_EQ(count, 0u);

    // The same array serves all three calls, which shows that a later conversion replaces the
    // earlier contents.
    DynamicArray<uint16_t> array;
    // 11 bytes (1 + 2 + 3 + 1 + 4) become 8 units, because the two-byte letter gives one unit and
    // the four-byte character two.
    EXPECT_TRUE(UTF8ToUTF16Array("h\xC3\xA9llo \xF0\x9F\x98\x80", array));
    EXPECT_EQ(Units(array.begin(), array.end()), (Units{'h', 0xE9, 'l', 'l', 'o', ' ', 0xD83D, 0xDE00}));
    EXPECT_GE(array.Capacity(), 11u); // sized to the byte length first
    EXPECT_FALSE(UTF8ToUTF16Array(surrogate, array));
    EXPECT_EQ(array.Size(), 0u);
    // Empty text also leaves an empty array, but returns true; only the return value tells it from
    // a failure.
    EXPECT_TRUE(UTF8ToUTF16Array("", array));
    EXPECT_EQ(array.Size(), 0u);

    // A script string with a lone high surrogate becomes three bytes in the engine string.
    const Units lone = {'x', 0xD800};
    // Room for 4 bytes per unit, 8 here; the string is cut to the 4 bytes written afterwards.
    std::string bytes(4 * lone.size(), '\0');
    EXPECT_TRUE(UTF16ToUTF8(lone.data(), lone.size(), bytes.data(), &count));
    bytes.resize(count);
    EXPECT_EQ(bytes, "x\xED\xA0\x80");
}

// Runs each case in both modes. Lenient mode must consume everything, while strict mode must stop
// at the unit named in the table.
TEST(Unicode, EncodingPairsSurrogatesAndHandlesLoneOnesByMode)
{
    struct Case
    {
        const char* what;
        Units units;
        Bytes lenient;                 // both modes when strictIllegalAt < 0
        // An index into `units`: for {'a', 0xD800, 0xDBFF} it is 1, as 'a' is encoded first. A
        // high surrogate at the very end has -1, since strict mode writes it too.
        int strictIllegalAt;           // unit where strict mode stops, -1 when it succeeds
    };
    const Case cases[] = {
        {"ASCII", {0x00, 0x7F}, {0x00, 0x7F}, -1},
        {"two bytes", {0x80, 0x7FF}, {0xC2, 0x80, 0xDF, 0xBF}, -1},
        {"three bytes", {0x800, 0xFFFF}, {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}, -1},
        {"pair", {0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}, -1},
        {"highest pair", {0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}, -1},
        {"high surrogate last", {'a', 0xD800}, {'a', 0xED, 0xA0, 0x80}, -1},
        {"high surrogate before a letter", {0xD800, 'a'}, {0xED, 0xA0, 0x80, 'a'}, 0},
        {"two high surrogates", {'a', 0xD800, 0xDBFF}, {'a', 0xED, 0xA0, 0x80, 0xED, 0xAF, 0xBF}, 1},
        {"lone low surrogate", {'a', 0xDC00}, {'a', 0xED, 0xB0, 0x80}, 1},
    };
    for (const Case& c : cases)
    {
        Encoded lenient = Encode(c.units, true, 4 * c.units.size());
        EXPECT_EQ(lenient.result, kUnicodeConversionOK) << c.what;
        EXPECT_EQ(lenient.bytes, c.lenient) << c.what;
        EXPECT_EQ(lenient.consumed, c.units.size()) << c.what;

        Encoded strict = Encode(c.units, false, 4 * c.units.size());
        if (c.strictIllegalAt < 0)
        {
            EXPECT_EQ(strict.result, kUnicodeConversionOK) << c.what;
            // Where strict mode succeeds, it must give the same bytes as lenient mode.
            EXPECT_EQ(strict.bytes, c.lenient) << c.what;
        }
        else
        {
            EXPECT_EQ(strict.result, kUnicodeSourceIllegal) << c.what;
            EXPECT_EQ(strict.consumed, static_cast<size_t>(c.strictIllegalAt)) << c.what;
        }
    }
}

// Each case has too little room for its last character. With {'a', 0xD83D, 0xDE00} and 4 bytes,
// 'a' leaves 3 while the pair needs 4, so one unit is consumed and one byte written.
TEST(Unicode, EncodingStopsBeforeTheUnitThatDoesNotFit)
{
    struct Case
    {
        Units units;
        size_t room;
        size_t consumed;
        size_t written;
    };
    const Case cases[] = {
        {{'a', 0xE9}, 2, 1, 1},
        {{0xE9}, 1, 0, 0},
        {{0x20AC}, 2, 0, 0},
        {{'a', 0xD83D, 0xDE00}, 4, 1, 1}, // the pair stays whole
    };
    for (const Case& c : cases)
    {
        Encoded e = Encode(c.units, true, c.room);
        EXPECT_EQ(e.result, kUnicodeTargetExhausted);
        EXPECT_EQ(e.consumed, c.consumed);
        EXPECT_EQ(e.bytes.size(), c.written);
    }
}

// Pins the exact numbers returned; 3 and 5 must count as web player platforms, while this player's
// own value must not.
TEST(PlatformIdentity, ThisPlayerIsAHandheldIPhonePlayer)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_FALSE(IsWebPlayerPlatform(GetRuntimePlatform()));
    EXPECT_TRUE(IsWebPlayerPlatform(3) && IsWebPlayerPlatform(5));
    EXPECT_EQ(GetDeviceType(), 1);
}
}
