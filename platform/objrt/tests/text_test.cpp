// Text: composite and numeric formatting, parsing errors, string operations
// and StringBuilder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "System/DateTime.h"
#include "System/Text/StringBuilder.h"
#include "TestClasses.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

using namespace objrt_test;
using objrt::Ref;
namespace fmt = objrt::fmt;
namespace text = objrt::text;

// Each row formats one boxed argument and compares the whole resulting text, so a new format rule
// needs just a new row. The C++ type given to Box is part of the case: -1 under X gives eight
// digits as int32 and sixteen as int64.
TEST(Formatting, CompositeFormatTable)
{
    // The parts are picked so that similar patterns give different text: hour 21 separates HH (21)
    // from hh (09), month 3 separates MM (03) from M (3), and 40 ms separates fff (040) from FF
    // (04).
    const System::DateTime when = System::DateTime::Make(2015, 3, 7, 21, 5, 2, 40);
    struct Case
    {
        const char* format;
        // Null is a valid argument here; its row expects empty text, not an error.
        Ref<System::Object> arg;
        const char* expected;
    };
    // Some rows traced: 2.675 is stored slightly below its decimal value, but at 15 digits it
    // reads 2.675 again, so F2 gives 2.68. The trailing comma in "#,##0," divides by 1000, so
    // 1234567 becomes 1234.567 and prints 1,235. In "0.0;(0.0);zero" the value 0.01 rounds to 0.0,
    // which selects the third section. -0.001 under F2 loses its sign because no nonzero digit is
    // left.
    const Case cases[] = {
        // Zero padding and standard integer formats.
        {"{0:00}", objrt::Box(int32_t(5)), "05"},
        {"{0:00}", objrt::Box(int32_t(123)), "123"},
        {"{0:0000}", objrt::Box(int32_t(42)), "0042"},
        {"{0:00000}", objrt::Box(int32_t(7)), "00007"},
        {"{0:00}", objrt::Box(-5), "-05"},
        {"{0:D2}", objrt::Box(int32_t(3)), "03"},
        {"{0:D2}", objrt::Box(int32_t(-3)), "-03"},
        {"{0:x2}", objrt::Box(int32_t(255)), "ff"},
        {"{0:x2}", objrt::Box(int32_t(10)), "0a"},
        {"{0:X2}", objrt::Box(int32_t(10)), "0A"},
        {"{0:X}", objrt::Box(int32_t(-1)), "FFFFFFFF"},
        {"{0:X2}", objrt::Box(uint8_t(0xAB)), "AB"},
        {"{0:X}", objrt::Box(int64_t(-1)), "FFFFFFFFFFFFFFFF"},
        // Fixed point: 15 (double) or 7 (float) significant digits, then half away from zero.
        {"{0:F1}", objrt::Box(2.45), "2.5"},
        {"{0:F2}", objrt::Box(2.675), "2.68"},
        {"{0:F2}", objrt::Box(1.005), "1.01"},
        {"{0:F2}", objrt::Box(-0.001), "0.00"},
        {"{0:F3}", objrt::Box(1.0f), "1.000"},
        {"{0:F4}", objrt::Box(0.1f), "0.1000"},
        {"{0:F5}", objrt::Box(3.14159265358979), "3.14159"},
        {"{0:F0}", objrt::Box(0.5), "1"},
        {"{0:F2}", objrt::Box(int32_t(7)), "7.00"},
        {"{0:N2}", objrt::Box(1234.5), "1,234.50"},
        {"{0:N0}", objrt::Box(int32_t(-1234567)), "-1,234,567"},
        {"{0:C0}", objrt::Box(1234.5), "$1,235"},
        {"{0:C0}", objrt::Box(-1234.5), "($1,235)"},
        {"{0:C}", objrt::Box(1234.567), "$1,234.57"},
        {"{0:P1}", objrt::Box(0.256), "25.6 %"},
        {"{0:E2}", objrt::Box(12345.678), "1.23E+004"},
        {"{0:e3}", objrt::Box(-0.00012345), "-1.235e-004"},
        {"{0:G3}", objrt::Box(int32_t(12345)), "1.23E+04"},
        // Custom numeric formats.
        {"{0:#,0}", objrt::Box(int32_t(1234567)), "1,234,567"},
        {"{0:#,0}", objrt::Box(int32_t(0)), "0"},
        {"{0:#,0}", objrt::Box(int32_t(-1234)), "-1,234"},
        {"{0:#,0}", objrt::Box(1234.5), "1,235"},
        {"{0:#,0.00}", objrt::Box(1234.5), "1,234.50"},
        {"{0:0.##}", objrt::Box(1.5), "1.5"},
        {"{0:0.##}", objrt::Box(2.0), "2"},
        {"{0:0.##}", objrt::Box(0.125), "0.13"},
        {"{0:#.##}", objrt::Box(0.5), ".5"},
        {"{0:0.0;(0.0)}", objrt::Box(-2.5), "(2.5)"},
        {"{0:0.0;(0.0);zero}", objrt::Box(0.01), "zero"},
        {"{0:0%}", objrt::Box(0.25), "25%"},
        {"{0:00-00}", objrt::Box(int32_t(1234)), "12-34"},
        {"{0:'#'0}", objrt::Box(int32_t(5)), "#5"},
        {"{0:#,##0,}", objrt::Box(int32_t(1234567)), "1,235"},
        {"{0:0.0E+00}", objrt::Box(12345.0), "1.2E+04"},
        // Default text of values.
        {"{0}", objrt::Box(0.1f), "0.1"},
        {"{0}", objrt::Box(1.0 / 3.0), "0.3333333333333333"},
        {"{0}", objrt::Box(1e15), "1E+15"},
        {"{0}", objrt::Box(1.5e-5), "1.5E-05"},
        {"{0}", objrt::Box(100.0), "100"},
        {"{0}", objrt::Box(-0.0), "0"},
        {"{0}", objrt::Box(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"{0}", objrt::Box(-std::numeric_limits<float>::infinity()), "-Infinity"},
        {"{0}", objrt::Box(true), "True"},
        {"{0}", objrt::Box(u'x'), "x"},
        {"{0}", objrt::Box(Color::Green), "Green"},
        {"{0:D}", objrt::Box(Color::Blue), "2"},
        {"{0}", nullptr, ""},
        {"{0}", S("text"), "text"},
        // Alignment and braces.
        {"[{0,5}]", objrt::Box(int32_t(42)), "[   42]"},
        {"[{0,-5}]", objrt::Box(int32_t(42)), "[42   ]"},
        {"{{{0}}}", objrt::Box(int32_t(1)), "{1}"},
        // Dates and time spans.
        {"{0:yyyy-MM-dd HH:mm:ss}", objrt::Box(when), "2015-03-07 21:05:02"},
        {"{0:HH:mm:ss}", objrt::Box(when), "21:05:02"},
        {"{0:ddd dd MMM yyyy}", objrt::Box(when), "Sat 07 Mar 2015"},
        {"{0:dddd, MMMM d}", objrt::Box(when), "Saturday, March 7"},
        {"{0:hh:mm tt}", objrt::Box(when), "09:05 PM"},
        {"{0:ss.fff}", objrt::Box(when), "02.040"},
        {"{0:ss.FF}", objrt::Box(when), "02.04"},
        {"{0:yy/M/d}", objrt::Box(when), "15/3/7"},
        {"{0}", objrt::Box(when), "03/07/2015 21:05:02"},
        {"{0:s}", objrt::Box(when), "2015-03-07T21:05:02"},
        {"{0}", objrt::Box(System::TimeSpan::Make(1, 2, 3, 4, 500)), "1.02:03:04.5000000"},
        {"{0}", objrt::Box(System::TimeSpan::FromSeconds(-90)), "-00:01:30"},
        {"{0:hh\\:mm}", objrt::Box(System::TimeSpan::Make(0, 5, 7, 0)), "05:07"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. Many rows share
    // "{0}", so the expected text is needed as well as the format to find the row.
    for (const Case& tc : cases)
        EXPECT_EQ(U(fmt::Format(S(tc.format), tc.arg)), tc.expected) << tc.format;

    // Several arguments, out of order, repeated.
    EXPECT_EQ(U(fmt::Format("{1:D2}:{0:00} {1}", int32_t(5), int32_t(3))), "03:05 3");
    // Text outside the braces is copied, square brackets included; the date and the literal are
    // passed unboxed.
    EXPECT_EQ(U(fmt::Format("[{0:yyyy-MM-dd HH:mm:ss}][Debug]{1}", when, "msg")), "[2015-03-07 21:05:02][Debug]msg");
    // The direct forms and a box's own text agree.
    EXPECT_EQ(U(fmt::ToString(int32_t(42), "00000")), "00042");
    EXPECT_EQ(U(objrt::Box(int32_t(-7))->ToString()), "-7");
    EXPECT_EQ(U(objrt::Box(2.5f)->ToString()), "2.5");
}

// Arguments given to Format as C++ values are formatted without boxes; the text
// must be what the boxes give, for every kind of value and with alignment.
TEST(Formatting, TypedArgumentsFormatAsTheirBoxes)
{
    const System::DateTime when = System::DateTime::Make(2015, 3, 7, 21, 5, 2, 40);
    // Not all of these suit all the kinds below: a D format raises for a floating-point value, for
    // instance. An error is therefore one of the outcomes to compare.
    const char* formats[] = {"{0}", "[{0,6}]", "[{0,-6}]", "{0:D3}", "{0:00}", "{0:x}", "{0:F2}", "{0:G}", "{0:N1}"};
    // The parameter is taken as auto so that each call instantiates the body for the exact C++
    // type passed, and with it the typed path of Format for that type. The casts in the calls
    // below are what select the case.
    auto agree = [&](auto value, const char* what) {
        for (const char* f : formats)
        {
            // The reference result: the elements of the object array are the format arguments, so
            // the box in element 0 is what {0} refers to.
            auto boxed = objrt::Array<Ref<System::Object>>::New(1);
            (*boxed)[0] = objrt::Box(value);
            // Declared inside the loop so that no text is carried over from the previous format.
            std::string fromBox, fromValue;
            try
            {
                fromBox = U(fmt::Format(S(f), boxed));
            }
            catch (const objrt::Thrown<System::FormatException>&)
            {
                // A marker in place of the text makes "both raise" count as agreement, while "one
                // raises, the other formats" fails with the marker visible in the message. Other
                // exception types are not caught and fail the test.
                fromBox = "<FormatException>";
            }
            try
            {
                fromValue = U(fmt::Format(S(f), value));
            }
            catch (const objrt::Thrown<System::FormatException>&)
            {
                fromValue = "<FormatException>";
            }
            EXPECT_EQ(fromValue, fromBox) << what << " with " << f;
        }
    };
    // Negative values make "{0:x}" depend on the width of the type, so an argument widened on one
    // path but not on the other would show different digits.
    agree(int8_t(-7), "int8");
    agree(uint8_t(200), "uint8");
    agree(int16_t(-300), "int16");
    agree(uint16_t(60000), "uint16");
    agree(char16_t(u'x'), "char");
    agree(int32_t(-42), "int32");
    // This value is above INT32_MAX, and the uint64 one, 2^63, is above INT64_MAX; handling either
    // as signed would print a negative number.
    agree(uint32_t(4000000000u), "uint32");
    agree(int64_t(-1) << 40, "int64");
    agree(uint64_t(1) << 63, "uint64");
    agree(2.675f, "float");
    agree(-1234.5678, "double");
    agree(std::numeric_limits<double>::quiet_NaN(), "NaN");
    agree(true, "bool");
    agree(Color::Blue, "enum");
    agree(when, "DateTime");
    agree(System::TimeSpan::FromSeconds(-90), "TimeSpan");
    agree(Point{1.0f, 2.0f}, "value type without a formatter");

    // References and text as they are; null as nothing.
    EXPECT_EQ(U(fmt::Format("[{0,4}|{1}|{2}]", S("ab"), Ref<System::Object>(), "utf8")), "[  ab||utf8]");
    // Index errors do not depend on how the arguments came.
    EXPECT_THROW(fmt::Format("{1}", int32_t(1)), objrt::Thrown<System::FormatException>);
}

TEST(Formatting, BadFormatStringsRaise)
{
    // The causes differ: a brace that is not closed or not opened, an index that is no number or
    // is negative, an alignment without a width, an unknown specifier, and "{1}" when there is one
    // argument.
    const char* bad[] = {"{0", "{1}", "}", "{a}", "{0:D2", "{0,}", "{0,-}", "x{", "{-1}", "{0:Z}", "{0:D2}"};
    for (const char* f : bad)
    {
        // "{0:D2}" is bad only for a floating-point argument.
        Ref<System::Object> arg = std::string(f) == "{0:D2}" ? objrt::Box(1.5) : objrt::Box(int32_t(1));
        EXPECT_THROW(fmt::Format(S(f), arg), objrt::Thrown<System::FormatException>) << f;
    }
    // A null format is reported as a null argument, not as a malformed format.
    EXPECT_THROW(fmt::Format(StringRef(nullptr), int32_t(1)), objrt::Thrown<System::ArgumentNullException>);
    // A single letter is taken as the name of a standard date format, like "s" in the table above,
    // so an unknown one raises instead of being copied as text.
    EXPECT_THROW(System::DateTime::Make(2015, 1, 1).ToString(u"Q"), objrt::Thrown<System::FormatException>);
}

TEST(Parsing, NumbersBooleansAndTheirErrors)
{
    // Keeps malformed text apart from well-formed numbers that are out of range, since the two
    // raise different exceptions. Both tables below use it.
    enum Kind
    {
        Ok,
        Format,
        Overflow,
    };
    struct IntCase
    {
        const char* text;
        Kind kind;
        int32_t value;
    };
    // Spaces are accepted around the number but not between sign and digits. INT32_MIN has a
    // magnitude one above INT32_MAX, so it must not be rejected as an overflow of the positive
    // range. The long row of nines does not fit 64 bits either, and must still be reported as
    // overflow, not wrap round.
    const IntCase ints[] = {
        {" 42 ", Ok, 42},         {"+7", Ok, 7},      {"-2147483648", Ok, INT32_MIN}, {"2147483647", Ok, INT32_MAX},
        {"2147483648", Overflow, 0}, {"-2147483649", Overflow, 0}, {"99999999999999999999999", Overflow, 0},
        {"", Format, 0},          {"  ", Format, 0},  {"12a", Format, 0},        {"1.0", Format, 0},
        {"- 1", Format, 0},       {"0x10", Format, 0}, {"1,000", Format, 0},     {"+", Format, 0},
    };
    for (const IntCase& tc : ints)
    {
        switch (tc.kind)
        {
        case Ok: EXPECT_EQ(fmt::ParseInt32(S(tc.text)), tc.value) << tc.text; break;
        case Format: EXPECT_THROW(fmt::ParseInt32(S(tc.text)), objrt::Thrown<System::FormatException>) << tc.text; break;
        case Overflow: EXPECT_THROW(fmt::ParseInt32(S(tc.text)), objrt::Thrown<System::OverflowException>) << tc.text; break;
        }
        // Starts at -1 so that the 0 stored on failure can be told from a variable left untouched.
        int32_t v = -1;
        EXPECT_EQ(fmt::TryParseInt32(S(tc.text), v), tc.kind == Ok) << tc.text;
        EXPECT_EQ(v, tc.kind == Ok ? tc.value : 0) << tc.text;
    }
    // Null differs from empty text, which is a format error in the table.
    EXPECT_THROW(fmt::ParseInt32(nullptr), objrt::Thrown<System::ArgumentNullException>);

    struct DoubleCase
    {
        const char* text;
        Kind kind;
        double value;
    };
    // Underflow is no error: 1e-400 is below the smallest double and gives 0, while 1e400 raises.
    // Group commas are accepted after a digit, so "1,234.5" parses and ",5" does not. Digits may
    // be absent on one side of the point, but not before or after the exponent letter.
    const DoubleCase doubles[] = {
        {"1.5", Ok, 1.5},        {" -2.25e2 ", Ok, -225.0}, {"1,234.5", Ok, 1234.5}, {".5", Ok, 0.5},
        {"5.", Ok, 5.0},         {"1e-400", Ok, 0.0},       {"1E3", Ok, 1000.0},     {"-Infinity", Ok, -INFINITY},
        {"1e400", Overflow, 0},  {"abc", Format, 0},        {"1.2.3", Format, 0},    {"e5", Format, 0},
        {"1e", Format, 0},       {",5", Format, 0},         {"", Format, 0},         {"0x1p3", Format, 0},
    };
    for (const DoubleCase& tc : doubles)
    {
        switch (tc.kind)
        {
        // Exact comparison is fine because the expected values are all exactly representable or
        // infinite.
        case Ok: EXPECT_EQ(fmt::ParseDouble(S(tc.text)), tc.value) << tc.text; break;
        case Format: EXPECT_THROW(fmt::ParseDouble(S(tc.text)), objrt::Thrown<System::FormatException>) << tc.text; break;
        case Overflow: EXPECT_THROW(fmt::ParseDouble(S(tc.text)), objrt::Thrown<System::OverflowException>) << tc.text; break;
        }
    }
    // Kept out of the table because NaN does not compare equal to itself.
    EXPECT_TRUE(std::isnan(fmt::ParseDouble(S("NaN"))));
    EXPECT_EQ(fmt::ParseSingle(S("0.1")), 0.1f);
    // Fits a double but exceeds the largest float, about 3.4028e38, so the range must be checked
    // for the float type.
    EXPECT_THROW(fmt::ParseSingle(S("3.5e38")), objrt::Thrown<System::OverflowException>);
    // Round trip of the default text.
    for (double d : {0.1, 1.0 / 3.0, 1e300, 123456.789, -5e-324})
        EXPECT_EQ(fmt::ParseDouble(fmt::ToString(d)), d);
    // 16777216 is 2^24 and needs all eight digits: a seven-digit text such as 1.677722E+07 would
    // read back as a different float.
    for (float f : {0.1f, 1.0f / 3.0f, 3.4e38f, 16777216.0f})
        EXPECT_EQ(fmt::ParseSingle(fmt::ToString(f)), f);

    EXPECT_TRUE(fmt::ParseBoolean(S(" TRUE ")));
    EXPECT_FALSE(fmt::ParseBoolean(S("false")));
    EXPECT_THROW(fmt::ParseBoolean(S("yes")), objrt::Thrown<System::FormatException>);
    EXPECT_EQ(fmt::ParseHexInt32(S("ff")), 255);
    // A valid first digit is not enough; the whole text must be hexadecimal.
    EXPECT_THROW(fmt::ParseHexInt32(S("fg")), objrt::Thrown<System::FormatException>);

    // Convert.ToInt32: half to even; out of range raises.
    EXPECT_EQ(fmt::ToInt32(2.5), 2);
    // Together with 2.5 giving 2, this rules out both truncation and rounding half away from zero.
    EXPECT_EQ(fmt::ToInt32(3.5), 4);
    EXPECT_EQ(fmt::ToInt32(-2.5), -2);
    // The range applies to the rounded value: this input is above INT32_MAX but rounds down to it,
    // while 2147483647.6 would round to 2147483648.
    EXPECT_EQ(fmt::ToInt32(2147483647.4), INT32_MAX);
    EXPECT_THROW(fmt::ToInt32(2147483647.6), objrt::Thrown<System::OverflowException>);
    // NaN makes ordered comparisons false, so a check written just as "greater than the maximum"
    // would let it through.
    EXPECT_THROW(fmt::ToInt32(std::nan("")), objrt::Thrown<System::OverflowException>);
    // Formatting treats ties differently: in the first table 0.125 under "0.##" goes away from
    // zero to 0.13.
    EXPECT_EQ(fmt::Round(1.25, 1), 1.2);   // exactly representable: half to even
    EXPECT_EQ(fmt::Round(-2.5), -2.0);
}

TEST(Strings, OperationsTable)
{
    StringRef s = S("  Hello, World  ");
    EXPECT_EQ(U(text::Trim(s)), "Hello, World");
    EXPECT_EQ(U(text::TrimStart(s)), "Hello, World  ");
    EXPECT_EQ(U(text::Trim(S("xxhixx"), u"x")), "hi");
    // The indices below refer to this trimmed text of 12 units: the comma is at 5, W at 7 and the
    // last o at 8.
    StringRef t = text::Trim(s);
    EXPECT_EQ(text::IndexOf(t, u','), 5);
    EXPECT_EQ(text::IndexOf(t, S("World")), 7);
    // The search is case-sensitive, and a miss is -1.
    EXPECT_EQ(text::IndexOf(t, S("world")), -1);
    EXPECT_EQ(text::LastIndexOf(t, u'o'), 8);
    EXPECT_TRUE(text::Contains(t, S("lo, W")));
    EXPECT_TRUE(text::StartsWith(t, S("Hell")));
    EXPECT_TRUE(text::EndsWith(t, S("ld")));
    EXPECT_EQ(U(text::Substring(t, 7)), "World");
    EXPECT_EQ(U(text::Substring(t, 0, 5)), "Hello");
    // 8 + 10 runs past the length of 12; the count is not clamped to what is left.
    EXPECT_THROW(text::Substring(t, 8, 10), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_EQ(U(text::Replace(t, S("l"), S("L"))), "HeLLo, WorLd");
    // A null replacement deletes the matches, whereas an empty search text is an argument error.
    EXPECT_EQ(U(text::Replace(t, S("o"), nullptr)), "Hell, Wrld");
    EXPECT_THROW(text::Replace(t, S(""), S("x")), objrt::Thrown<System::ArgumentException>);
    // ß stays because its uppercase form is two letters and the mapping keeps one unit for one. ÿ
    // maps to U+0178, outside the Latin-1 range it comes from.
    EXPECT_EQ(U(text::ToUpper(S("straße ÿ"))), "STRAßE Ÿ");   // simple case mapping
    EXPECT_EQ(U(text::ToLower(S("ÀÉÎ Ω"))), "àéî ω");
    EXPECT_EQ(U(text::ToUpper(S("abc"))), "ABC");
    // The number is the total width, not the count of characters to add.
    EXPECT_EQ(U(text::PadLeft(S("7"), 3, u'0')), "007");
    EXPECT_EQ(U(text::PadRight(S("ab"), 4)), "ab  ");
    EXPECT_EQ(U(text::Remove(S("abcdef"), 1, 2)), "adef");
    EXPECT_EQ(U(text::Insert(S("ad"), 1, S("bc"))), "abcd");
    // Null parts join as empty; the units are kept as they are (an unpaired surrogate too).
    EXPECT_EQ(U(text::Concat(S("ab"), nullptr)), "ab");
    EXPECT_EQ(U(text::Concat(S("a"), S(""), S("bc"))), "abc");
    // Even with nothing but nulls the result is an empty string object, not null.
    EXPECT_EQ(text::Concat(nullptr, nullptr, nullptr)->Length(), 0);
    // The unit is read back directly below, since an unpaired surrogate has no valid UTF-8 form to
    // compare as text.
    const char16_t lone[] = {u'x', 0xD800};
    StringRef joined = text::Concat(S("w"), System::String::NewUtf16(lone, 2));
    ASSERT_EQ(joined->Length(), 3);
    EXPECT_EQ(joined->Chars()[2], 0xD800);
    // Element 1 is left unset, so it is null and adds nothing to the joined text.
    auto many = objrt::Array<StringRef>::New(4);
    (*many)[0] = S("1");
    (*many)[2] = S("23");
    (*many)[3] = S("4");
    EXPECT_EQ(U(text::Concat(many)), "1234");
    // The cast selects the array overload. A null array raises, unlike a null element inside one.
    EXPECT_THROW(text::Concat(text::StringArray(nullptr)), objrt::Thrown<System::ArgumentNullException>);

    auto parts = text::Split(S("a,b,,c"), u",");
    // ASSERT, because the next line indexes the array and must not run if it is shorter.
    ASSERT_EQ(parts->Length(), 4);
    EXPECT_EQ(U((*parts)[2]), "");
    EXPECT_EQ(text::Split(S("a,b,,c"), u",", text::SplitOptions::RemoveEmptyEntries)->Length(), 3);
    // An empty separator set means white space: the text splits at both the space and the tab.
    EXPECT_EQ(text::Split(S("a b\tc"), u"")->Length(), 3);
    // A string separator matches as a whole. Taken as a set of characters, "::" would give five
    // parts, two of them empty.
    auto byString = text::Split(S("1::2::3"), S("::"));
    ASSERT_EQ(byString->Length(), 3);
    EXPECT_EQ(U(text::Join(S("-"), byString)), "1-2-3");

    // Culture-aware order: case-insensitive, ordinal tie-break; null first.
    EXPECT_LT(text::CompareCulture(S("apple").Get(), S("Banana").Get()), 0);
    // The two are equal when case is ignored, so the unit values decide: A (65) is before a (97).
    EXPECT_LT(text::CompareCulture(S("Apple").Get(), S("apple").Get()), 0);
    EXPECT_EQ(text::CompareCulture(S("same").Get(), S("same").Get()), 0);
    EXPECT_LT(text::CompareCulture(nullptr, S("").Get()), 0);
    // Ordinal order compares units, a (97) against B (66), the reverse of the culture order of
    // apple and Banana above.
    EXPECT_GT(text::CompareOrdinal(S("a").Get(), S("B").Get()), 0);
    EXPECT_TRUE(text::EqualsIgnoreCase(S("ÉCOLE"), S("école")));
    EXPECT_TRUE(text::IsNullOrWhiteSpace(S(" \t\u00a0")));
    // The string operated on plays the part of the instance, so null raises NullReferenceException
    // and not an argument error.
    EXPECT_THROW(text::Trim(nullptr), objrt::Thrown<System::NullReferenceException>);
}

TEST(Strings, StringBuilder)
{
    auto sb = objrt::New<System::Text::StringBuilder>();
    // Append returns the builder, which allows the chain. The overloads must keep the kinds apart:
    // u';' is added as a character, not as the number 59. AppendLine ends the line with a bare \n.
    sb->Append(S("x="))->Append(int32_t(5))->Append(u';')->Append(2.5)->AppendLine();
    // The lambda is called on the spot to build the argument array within the call.
    sb->AppendFormat(S("{0:00}|{1}"), [] {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(int32_t(7));
        (*args)[1] = S("end");
        return args;
    }());
    EXPECT_EQ(U(sb->ToString()), "x=5;2.5\n07|end");
    sb->Insert(0, S(">>"));
    // Takes out the "x=" that the insertion has moved to index 2.
    sb->Remove(2, 2);
    sb->Replace(S("end"), S("END"));
    EXPECT_EQ(U(sb->ToString()), ">>5;2.5\n07|END");
    // Growth well past the initial capacity.
    for (int i = 0; i < 1000; ++i)
        sb->Append(u'a');
    // 14 units from the text above plus 1000.
    EXPECT_EQ(sb->get_Length(), 1014);
    // Shortening cuts the end off and keeps the first three units.
    sb->set_Length(3);
    EXPECT_EQ(U(sb->ToString()), ">>5");
    // 2 + 5 is past the current length of 3; the text cut off before no longer counts.
    EXPECT_THROW(sb->Remove(2, 5), objrt::Thrown<System::ArgumentOutOfRangeException>);
}
