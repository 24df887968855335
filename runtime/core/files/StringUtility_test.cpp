/*
 * Pins the exact results of the text routines, mostly through tables of inputs with expected
 * values. Comparisons are checked for the returned difference and not just its sign, and packed
 * versions for their full bit pattern as well as their order. GUIDs are converted in both
 * directions, with fixed values and with generated ones.
 */
#include "runtime/core/files/StringUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

TEST(StringUtility, Comparisons)
{
    struct Case
    {
        const char* a;
        const char* b;
        int ignoreCase;
        int exact;
    };
    // Folding can reverse an order: "a" comes before "B" when case is ignored (-1) but after it by
    // bytes (31).
    const Case cases[] = {
        {"Abc", "aBC", 0, 'A' - 'a'},
        {"a", "B", -1, 'a' - 'B'},
        {"B", "a", 1, 'B' - 'a'},
        {"abc", "ab", 'c', 'c'},
        {"", "", 0, 0},
        {"[", "a", '[' - 'a', '[' - 'a'},    // [ lies between Z and a: not folded
        {"\xC3\x89", "\xC3\xA9", -32, -32},  // letters beyond ASCII are compared as they are
        {"\xE9", "a", -23 - 'a', -23 - 'a'}, // bytes above 0x7F are negative signed chars
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareIgnoreCaseASCII(c.a, c.b), c.ignoreCase) << c.a << " / " << c.b;
        EXPECT_EQ(CompareCStrings(c.a, c.b), c.exact) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("Abc", "ab"));
}

TEST(StringUtility, NumbersAndHex)
{
    EXPECT_EQ(FormatInt(INT_MIN), "-2147483648");
    EXPECT_EQ(FormatInt(42), "42");

    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // Parsing stops at the first character that does not fit: "1e5" gives 1 with one character
    // consumed, because exponents are not read, and "x1" consumes nothing.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {".5", 0.5f, 2},  {"7.", 7.0f, 2},     {"+3", 3.0f, 2}, {"-", 0.0f, 1},
        {"", 0.0f, 0},         {"1e5", 1.0f, 1}, {"0.25;", 0.25f, 4}, {"x1", 0.0f, 0}, {"16777217", 16777216.0f, 8},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no parse returns, so a count that was never stored would show up.
        int consumed = -1;
        EXPECT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(ParseSimpleFloat("2.5", nullptr), 2.5f);

    uint8_t bytes[3] = {};
    // Mixed case on input, while the way back below yields lowercase only.
    HexToBytes("0aFf7C", 3, bytes);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x7C);
    EXPECT_EQ(BytesToHexString(bytes, 3), "0aff7c");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");

    EXPECT_EQ(ConcatCStrings("ab", "cd"), "abcd");
    // The lengths are given explicitly because the zero byte inside the text would end a plain
    // literal.
    EXPECT_EQ(ConcatStringAndCString(std::string("a\0b", 3), "c"), std::string("a\0bc", 4));
}

TEST(StringUtility, VersionNumbersPackAndOrder)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // Read the packed value by nibbles: "4.6.4p4" is 04, 6, 4, then A for the stage and 004 for
    // the build. A missing stage gives 8, as in "4.6", and the unknown letter x gives 0.
    const Case cases[] = {
        {"4.6.4p4", 0x0464A004},  {"4.6", 0x04608000},        {"4", 0x04008000},       {"19.1", 0x19108000},
        {"4.6.4b12", 0x04646012}, {"4.6.4f1234", 0x04648123}, {"2.6.1f3", 0x02618003}, {"", 0},
        {"4.", 0x04008000},       {"4.6.", 0x04608000},       {"5.0.0a1", 0x05004001}, {"4.6.4x1", 0x04640001},
        {"4.6.4", 0x04648000},    {"4.6.4d", 0x04642000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionNumber(c.text), c.packed) << c.text;

    // Within 4.6.4 the stages must rise as d, a, b, f, p whatever the build number, so b12 stays
    // below f1. The next revision then outranks even a p build.
    const char* ascending[] = {"2.6.1f3", "4.6.4d1", "4.6.4a1", "4.6.4b12", "4.6.4f1", "4.6.4p4", "4.6.5", "5.0.0f4"};
    for (size_t i = 1; i < sizeof ascending / sizeof ascending[0]; ++i)
        EXPECT_LT(ParseVersionNumber(ascending[i - 1]), ParseVersionNumber(ascending[i])) << ascending[i];
    EXPECT_EQ(ParseVersionNumber(std::string("4.6.4r2")), ParseVersionNumber("4.6.4f2"));
}

TEST(StringUtility, GUIDTextForm)
{
    // The first word has eight different digits, so a wrong nibble order would be visible in the
    // text.
    const VantaGUID known{{0x12345678u, 0u, 0u, 0xFFFFFFFFu}};
    const std::string text = GUIDToString(known);
    EXPECT_EQ(text, "87654321"
                    "00000000"
                    "00000000"
                    "ffffffff");

    VantaGUID parsed;
    ASSERT_TRUE(StringToGUID(text, parsed));
    EXPECT_EQ(parsed, known);
    ASSERT_TRUE(StringToGUID("87654321000000000000000FFFFFFFFF", parsed)); // upper case is accepted
    // The F at index 23 is the last digit of word 2 and therefore its highest nibble.
    EXPECT_EQ(parsed.data[2], 0xF0000000u);

    // Non-zero words make any write during a failed parse detectable.
    VantaGUID untouched{{1, 2, 3, 4}};
    // The first three fail on their length, the last on a character that is not a hexadecimal
    // digit.
    for (const char* bad : {"", "8765432100000000000000000ffffffff", "876543210000000000000000fffffff",
                            "g7654321000000000000000000000000"})
    {
        EXPECT_FALSE(StringToGUID(bad, untouched)) << bad;
        EXPECT_EQ(untouched, (VantaGUID{{1, 2, 3, 4}}));
    }

    std::set<std::string> seen;
    // Generated values must survive the round trip through text, and the set shows that all 50
    // differ.
    for (int i = 0; i < 50; ++i)
    {
        VantaGUID guid;
        CreateGUID(guid);
        std::string form = GUIDToString(guid);
        ASSERT_EQ(form.size(), 32u);
        ASSERT_EQ(form.find_first_not_of("0123456789abcdef"), std::string::npos) << form;
        ASSERT_TRUE(StringToGUID(form, parsed));
        EXPECT_EQ(parsed, guid);
        seen.insert(form);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(StringUtility, CopyBuffer)
{
    // Expects an empty buffer at the start, so any other test in the same process that sets the
    // text has to clear it, as this one does.
    EXPECT_EQ(GetCopyBufferText(), "");
    SetCopyBufferText("copied");
    EXPECT_EQ(GetCopyBufferText(), "copied");
    SetCopyBufferText("");
    EXPECT_EQ(GetCopyBufferText(), "");
}
