// Values: DateTime and TimeSpan arithmetic and parsing, time zones, the
// clock hook, Guid text and bytes, text encodings and Base64.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "System/DateTime.h"
#include "TestClasses.h"
#include "objrt/enc.h"
#include "objrt/fmt.h"

using namespace objrt_test;
using objrt::Ref;
using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

namespace
{

// Sets TZ for the scope of a test.
class ZoneScope
{
public:
    // Takes a POSIX TZ string and holds it until the scope ends. TZ belongs to the whole process,
    // so two of these scopes must nest rather than overlap.
    explicit ZoneScope(const char* tz)
    {
        // The pointer from getenv can be invalidated by a later setenv, so the old value is copied
        // into a string before TZ is changed.
        const char* old = std::getenv("TZ");
        m_Had = old != nullptr;
        if (old)
            m_Old = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again, so that the new zone takes effect for local time
        // conversions.
        tzset();
    }
    ~ZoneScope()
    {
        // An unset TZ and an empty one are different states, so m_Had decides between putting the
        // text back and removing the variable.
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Old;
};

// Supplies raw ticks for noon on a leap day. The ticks carry no kind; the trailing Z expected
// below comes from get_UtcNow.
int64_t FixedClock()
{
    return DateTime::Make(2020, 2, 29, 12, 0, 0).get_Ticks();
}
}

TEST(Values, DateTimeArithmeticAndParts)
{
    // One millisecond before the leap day: adding 1 ms lands on 29 February, and adding two days
    // lands on 1 March.
    DateTime d = DateTime::Make(2016, 2, 28, 23, 59, 59, 999);
    EXPECT_EQ(d.AddMilliseconds(1).get_Day(), 29);                 // leap year
    EXPECT_EQ(d.AddDays(2).get_Month(), 3);
    EXPECT_EQ(DateTime::Make(2016, 1, 31).AddMonths(1).get_Day(), 29);   // clamped to the month
    // Goes back over a year boundary and clamps too, since November has no day 31.
    EXPECT_EQ(DateTime::Make(2015, 1, 31).AddMonths(-2).get_Year(), 2014);
    EXPECT_EQ(DateTime::Make(2016, 2, 29).AddYears(1).get_Day(), 28);
    EXPECT_EQ(DateTime::Make(2000, 1, 1).get_DayOfWeek(), System::DayOfWeek::Saturday);
    EXPECT_EQ(DateTime::Make(2016, 12, 31).get_DayOfYear(), 366);
    EXPECT_EQ((DateTime::Make(2016, 3, 1) - DateTime::Make(2016, 2, 1)).get_Days(), 29);
    EXPECT_EQ(DateTime::MaxValue().get_Year(), 9999);
    EXPECT_THROW(DateTime::Make(2015, 2, 29), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(DateTime::Make(1, 1, 1).AddDays(-1), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_EQ(TimeSpan::FromSeconds(1.0005).get_TotalMilliseconds(), 1001.0);   // rounded to whole milliseconds
    // 1e20 days is far more than a 64-bit tick count can hold, so the conversion must throw
    // instead of wrapping.
    EXPECT_THROW(TimeSpan::FromDays(1e20), objrt::Thrown<System::OverflowException>);
    // The four arguments are days, hours, minutes and seconds, so the 2 is the hours.
    EXPECT_EQ(TimeSpan::Make(1, 2, 3, 4).get_Hours(), 2);

    // Unix seconds.
    EXPECT_EQ(objrt::time::ToUnixSeconds(DateTime::Make(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)), 0);
    EXPECT_EQ(objrt::time::ToUnixSeconds(DateTime::Make(2001, 9, 9, 1, 46, 40, 0, DateTimeKind::Utc)), 1000000000);
    EXPECT_EQ(objrt::time::FromUnixSeconds(1234567890).ToString(u"yyyy-MM-dd HH:mm:ss"), S("2009-02-13 23:31:30"));
    // A long run of year letters pads with zeros to its length, however long.
    EXPECT_EQ(U(objrt::time::FromUnixSeconds(1234567890).ToString(std::u16string(40, u'y'))),
              std::string(36, '0') + "2009");
    // Half a second before the epoch is -0.5, which must round down to -1; cutting off the
    // fraction would give 0.
    EXPECT_EQ(objrt::time::ToUnixSeconds(DateTime::Make(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc)), -1);

    // The clock can be replaced (the host's virtual clock).
    objrt::time::SetClock(&FixedClock);
    EXPECT_EQ(U(DateTime::get_UtcNow().ToString(u"o")), "2020-02-29T12:00:00.0000000Z");
    // Null brings back the real clock. Without this, later tests in the same process would still
    // see 2020.
    objrt::time::SetClock(nullptr);
    EXPECT_GT(DateTime::get_UtcNow().get_Year(), 2020);
}

TEST(Values, TimeZoneConversionThroughTheCLibrary)
{
    // POSIX writes the offset as what must be added to local time to reach UTC, so a zone east of
    // Greenwich has a minus sign.
    ZoneScope zone("JST-9");   // UTC+9, no daylight saving
    // 20:30 plus nine hours is 05:30 the next day, so the conversion also carries into a new month
    // and year.
    DateTime utc = DateTime::Make(2015, 12, 31, 20, 30, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(U(local.ToString(u"yyyy-MM-dd HH:mm zzz")), "2016-01-01 05:30 +09:00");
    EXPECT_EQ(local.ToUniversalTime().get_Ticks(), utc.get_Ticks());
    // The "r" text is labelled GMT, so a local value has to be turned back to UTC before it is
    // printed.
    EXPECT_EQ(U(local.ToString(u"r")), "Thu, 31 Dec 2015 20:30:00 GMT");
    // Unspecified times convert as local.
    EXPECT_EQ(DateTime::Make(2015, 6, 1, 9, 0, 0).ToUniversalTime().get_Hour(), 0);
    // A parsed offset comes back as local time.
    DateTime parsed = DateTime::Parse(S("2015-06-01T00:00:00Z"));
    EXPECT_EQ(parsed.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(parsed.get_Hour(), 9);
}

TEST(Values, DateAndTimeSpanParsing)
{
    struct Case
    {
        const char* text;
        const char* expected;   // "yyyy-MM-dd HH:mm:ss.fff", or null for a FormatException
    };
    // Slashed dates are read month first unless they start with the year. Hour 24, 29 February
    // outside a leap year and an unknown AM/PM mark are rejected rather than adjusted.
    const Case cases[] = {
        {"2015-03-07", "2015-03-07 00:00:00.000"},
        {"2015-03-07 21:05:02", "2015-03-07 21:05:02.000"},
        {"2015-03-07T21:05:02.25", "2015-03-07 21:05:02.250"},
        {" 03/07/2015 9:05 PM ", "2015-03-07 21:05:00.000"},
        {"2015/3/7 21:05", "2015-03-07 21:05:00.000"},
        {"2015-13-01", nullptr},
        {"2015-02-29", nullptr},
        {"2015-03-07 24:00", nullptr},
        {"2015-03-07 12:00 XM", nullptr},
        {"07.03.15", nullptr},
        {"", nullptr},
        {"tomorrow", nullptr},
    };
    for (const Case& tc : cases)
    {
        if (tc.expected)
            EXPECT_EQ(U(DateTime::Parse(S(tc.text)).ToString(u"yyyy-MM-dd HH:mm:ss.fff")), tc.expected) << tc.text;
        else
            EXPECT_THROW(DateTime::Parse(S(tc.text)), objrt::Thrown<System::FormatException>) << tc.text;
    }
    // The explicit pattern puts the day first, so 07/03 is 7 March here, while Parse above reads
    // 03/07 as the same day.
    EXPECT_EQ(DateTime::ParseExact(S("07/03/2015 21-05"), u"dd/MM/yyyy HH-mm").get_Month(), 3);
    EXPECT_EQ(DateTime::ParseExact(S("Mar 7, 2015"), u"MMM d, yyyy").get_Day(), 7);
    EXPECT_THROW(DateTime::ParseExact(S("2015-03-07"), u"yyyy/MM/dd"), objrt::Thrown<System::FormatException>);
    // Format and parse agree.
    DateTime when = DateTime::Make(2031, 11, 5, 6, 7, 8, 90);
    // The 90 ms must be written as 090 and read back as 90; losing the zero would turn it into
    // 900.
    EXPECT_EQ(DateTime::ParseExact(when.ToString(u"yyyy-MM-dd HH:mm:ss.fff"), u"yyyy-MM-dd HH:mm:ss.fff"), when);

    EXPECT_EQ(TimeSpan::Parse(S("1.02:03:04.5")).get_Ticks(), TimeSpan::Make(1, 2, 3, 4, 500).get_Ticks());
    // The sign applies to the whole span: -(1 * 60 + 30) is -90 seconds.
    EXPECT_EQ(TimeSpan::Parse(S("-00:01:30")).get_TotalSeconds(), -90.0);
    // A bare number counts days, not seconds or hours.
    EXPECT_EQ(TimeSpan::Parse(S("3")).get_Days(), 3);
    // Hours stop at 23 and do not carry into days. The next case fails because days must be set
    // off by a dot, not a colon.
    EXPECT_THROW(TimeSpan::Parse(S("25:00")), objrt::Thrown<System::FormatException>);
    EXPECT_THROW(TimeSpan::Parse(S("1:2:3:4")), objrt::Thrown<System::FormatException>);
}

TEST(Values, GuidTextAndBytes)
{
    System::Guid g = System::Guid::Parse(S("00112233-4455-6677-8899-aabbccddeeff"));
    uint8_t b[16];
    // The first three groups are stored low byte first, so 00112233 becomes 33 22 11 00, while the
    // last eight bytes keep the order of the text.
    g.ToBytes(b);
    const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(0, std::memcmp(b, expected, 16));
    EXPECT_EQ(U(g.ToString(u"N")), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(U(g.ToString(u"B")), "{00112233-4455-6677-8899-aabbccddeeff}");
    for (const char* form : {"{00112233-4455-6677-8899-AABBCCDDEEFF}", "(00112233-4455-6677-8899-aabbccddeeff)",
                             "00112233445566778899AABBCCDDEEFF"})
        EXPECT_TRUE(System::Guid::Parse(S(form)) == g) << form;
    // The second entry has the right length of 36, but its hyphens are one place off, so a check
    // of length alone would let it through.
    for (const char* bad : {"", "0011223-4455-6677-8899-aabbccddeeff0", "00112233-4455-6677-8899-aabbccddeefg",
                            "{00112233-4455-6677-8899-aabbccddeeff", "00112233_4455_6677_8899_aabbccddeeff"})
        EXPECT_THROW(System::Guid::Parse(S(bad)), objrt::Thrown<System::FormatException>) << bad;
    System::Guid n = System::Guid::NewGuid();
    std::string text = U(n.ToString());
    // Eight digits, a hyphen, four digits and a hyphen fill places 0 to 13, so the version digit
    // is at 14.
    EXPECT_EQ(text[14], '4');   // version 4
    EXPECT_TRUE(System::Guid::Parse(S(text.c_str())) == n);
    EXPECT_FALSE(System::Guid::NewGuid() == n);
}

TEST(Values, EncodingsAndBase64)
{
    using namespace objrt::enc;
    Bytes utf8 = Utf8GetBytes(S("é€😀"));
    const uint8_t expected[] = {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
    // Stops the test on a wrong length, because the memcmp below would otherwise read past a
    // shorter array. The three characters take 2 + 3 + 4 bytes.
    ASSERT_EQ(utf8->Length(), 9);
    EXPECT_EQ(0, std::memcmp(utf8->Data(), expected, 9));
    EXPECT_EQ(U(Utf8GetString(utf8)), "é€😀");
    Bytes invalid = objrt::Array<uint8_t>::New(3);
    (*invalid)[0] = 'a';
    (*invalid)[1] = 0xFF;
    (*invalid)[2] = 'b';
    // 0xFF cannot occur in UTF-8, so it decodes to one replacement character and the bytes around
    // it survive.
    EXPECT_EQ(Utf8GetString(invalid)->View(), std::u16string_view(u"a\uFFFDb"));
    // The ASCII decoder sees the two UTF-8 bytes of the accented letter and gives one question
    // mark for each. The encoder on the next line starts from a single character.
    EXPECT_EQ(U(AsciiGetString(Utf8GetBytes(S("aé")))), "a??");
    EXPECT_EQ(AsciiGetBytes(S("aé"))->Data()[1], '?');
    EXPECT_EQ(Utf16GetString(Utf16GetBytes(S("Ωx")))->View(), std::u16string_view(u"Ωx"));

    // RFC 4648 test vectors.
    const char* vectors[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    // Lengths 0 to 6 cover each remainder modulo 3, and so two, one and no padding characters.
    for (auto& v : vectors)
    {
        Bytes raw = Utf8GetBytes(S(v[0]));
        EXPECT_EQ(U(ToBase64String(raw)), v[1]);
        EXPECT_EQ(U(Utf8GetString(FromBase64String(S(v[1])))), v[0]);
    }
    // White space is skipped at the ends and also between groups.
    EXPECT_EQ(U(Utf8GetString(FromBase64String(S(" Zm9v\r\nYmFy ")))), "foobar");
    // Covers missing, surplus and misplaced padding, a character after padding, and one outside
    // the alphabet.
    for (const char* bad : {"Zm9", "Zm9v=", "Zg=a", "Zg===", "Z===", "Zm9v!", "=Zm9"})
        EXPECT_THROW(FromBase64String(S(bad)), objrt::Thrown<System::FormatException>) << bad;
    EXPECT_THROW(FromBase64String(nullptr), objrt::Thrown<System::ArgumentNullException>);
}
