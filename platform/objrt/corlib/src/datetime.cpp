// DateTime, TimeSpan and Guid: arithmetic, formatting and parsing.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <openssl/rand.h>

#include "System/DateTime.h"
#include "System/TimeZoneInfo.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/register.h"
#include "objrt/text.h"
#include "objrt/valueops.h"

namespace
{
using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;
using U16 = std::u16string;

// Days before each month in common and leap years. Entry m - 1 is where month m starts and entry m
// is where it ends, so their difference is its length (March: 90 - 59 = 31). The thirteenth entry
// holds the year's total, which gives December an end and stops the month search in DateParts.
constexpr int32_t kDaysToMonth365[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Indexed by DayOfWeek, so Sunday has to stay first. Formatting and parsing take the first three
// letters as the short name, here and for months.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kBadDate = "String was not recognized as a valid DateTime.";

// A null pointer selects the system clock. Being atomic, it can be replaced by SetClock while
// other threads ask for the time.
std::atomic<objrt::time::ClockFn> g_Clock{nullptr};

// A tick is 100 ns counted from 0001-01-01, hence the division by 100 and the shift by the Unix
// epoch's tick count.
int64_t SystemClockTicks()
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return DateTime::UnixEpochTicks + ns / 100;
}

objrt::Ref<System::String> MakeText(const U16& s)
{
    return System::String::NewUtf16(s.data(), static_cast<int32_t>(s.size()));
}

// Widens byte by byte without decoding, so it is right for plain ASCII text but not for UTF-8
// sequences.
void Ascii(U16& out, const char* s)
{
    while (*s)
        out += static_cast<char16_t>(*s++);
}

// The number with zeros in front up to minDigits characters (a sign counts), as
// "%0*lld" would write it, however long the format's run of letters is.
void Number(U16& out, int64_t v, int minDigits)
{
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude of 2^63 does not
    // fit in int64_t.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // A 64-bit value has at most 20 decimal digits, so 24 characters leave room for the
    // terminator. The padding is written straight to out and puts no load on this buffer.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", magnitude);
    if (negative)
        out += u'-';
    // The zeros go between sign and digits: -5 with minDigits 3 gives "-05". A number that is
    // already long enough is written whole and is not cut.
    for (int length = static_cast<int>(std::strlen(digits)) + (negative ? 1 : 0); length < minDigits; ++length)
        out += u'0';
    Ascii(out, digits);
}

int64_t DateToTicks(int32_t year, int32_t month, int32_t day)
{
    // These tests must come before the table lookup, since month is used as an index into the
    // table. Parsers that must not throw check the same ranges first, in BuildDate.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        objrt::ThrowArgumentOutOfRange("year, month or day");
    const int32_t* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1])
        objrt::ThrowArgumentOutOfRange("day");
    // Counts the days of the whole years before this one, with a leap day every 4 years except
    // centuries not divisible by 400. For 1970-01-01, y is 1969 and the sum is 718685 + 492 - 19 +
    // 4 = 719162 days.
    const int64_t y = year - 1;
    return (y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1) * TimeSpan::TicksPerDay;
}

// Year, month, day and day of year (1-based) of a tick count.
void DateParts(int64_t ticks, int32_t& year, int32_t& month, int32_t& day, int32_t& dayOfYear)
{
    // Peels whole days since 0001-01-01 into cycles of 400, 100, 4 and 1 years, which have 146097,
    // 36524, 1461 and 365 days. Each step leaves in n the days remaining inside the current cycle.
    // The time of day is dropped by the first division.
    int64_t n = ticks / TimeSpan::TicksPerDay;
    const int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    // The last day of a 400-year cycle has n = 146096, and 146096 / 36524 is 4, although the cycle
    // has just centuries 0 to 3. Without the clamp, 31 December of year 400 would land in year
    // 401.
    if (y100 == 4)
        y100 = 3;
    n -= y100 * 36524;
    const int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    // The same correction for the last day of a leap year: 1460 / 365 is 4, but that day still
    // belongs to the fourth year, index 3.
    if (y1 == 4)
        y1 = 3;
    year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    n -= y1 * 365;
    dayOfYear = static_cast<int32_t>(n + 1);
    // The fourth year of each group is leap, except when it closes a century (y4 is 24) that does
    // not also close the 400-year cycle. For 1900, y100 is 2 and the year is common; for 2000,
    // y100 is 3 and it is leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32 gives a first guess that is not too late, because no month is longer than 31
    // days; the loop then moves it forward. On 1 March of a common year n is 59, the guess is m =
    // 2, and since days[2] is 59 the loop steps to m = 3, giving day 1.
    int32_t m = static_cast<int32_t>(n >> 5) + 1;
    while (n >= days[m])
        ++m;
    month = m;
    day = static_cast<int32_t>(n - days[m - 1] + 1);
}

// Offset of local time from UTC at a UTC instant, in ticks.
int64_t LocalOffsetAtUtc(int64_t utcTicks)
{
    time_t t = static_cast<time_t>((utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond);
    struct tm local;
    // If the C library cannot represent the instant, the offset falls back to zero instead of
    // raising an error. On success tm_gmtoff holds seconds east of UTC, daylight saving included.
    if (localtime_r(&t, &local) == nullptr)
        return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Offset of a local wall-clock time from UTC, in ticks (DST resolved by the C library).
int64_t LocalOffsetAtLocal(int64_t localTicks)
{
    int32_t y, m, d, doy;
    DateParts(localTicks, y, m, d, doy);
    struct tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    // Fractions of a second are left out because struct tm has no field for them and the result
    // does not depend on them.
    const int64_t tod = localTicks % TimeSpan::TicksPerDay;
    tm.tm_hour = static_cast<int>(tod / TimeSpan::TicksPerHour);
    tm.tm_min = static_cast<int>((tod / TimeSpan::TicksPerMinute) % 60);
    tm.tm_sec = static_cast<int>((tod / TimeSpan::TicksPerSecond) % 60);
    // A negative value asks mktime to work out whether daylight saving applies. Zero would claim
    // standard time and could shift summer times by the DST amount.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1))
        return 0;
    return static_cast<int64_t>(tm.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Shared by the TimeSpan::From... methods. The value becomes milliseconds and is rounded to a
// whole number of them, halves away from zero: 1.0004 seconds is 1000.4 ms and gives 1000 ms,
// while 1.5 ms gives 2 ms. Finer detail than a millisecond is lost. NaN is refused first because
// it would pass both range comparisons below.
TimeSpan FromUnits(double value, int64_t scale)
{
    if (std::isnan(value))
        objrt::ThrowArgument("TimeSpan does not accept floating point Not-a-Number values.");
    const double ms = value * (static_cast<double>(scale) / TimeSpan::TicksPerMillisecond);
    const double rounded = ms + (ms >= 0 ? 0.5 : -0.5);
    // INT64_MAX ticks is a little over 922337203685477 ms, so inside this limit the multiplication
    // cannot overflow. Infinity is also caught here, before the cast to an integer, which would be
    // undefined for it.
    if (rounded > 922337203685477.0 || rounded < -922337203685477.0)
        objrt::ThrowOverflow("TimeSpan overflowed because the duration is too long.");
    return TimeSpan{static_cast<int64_t>(rounded) * TimeSpan::TicksPerMillisecond};
}

// ---- DateTime formatting ----------------------------------------------------------------------

int RepeatCount(std::u16string_view f, std::size_t i)
{
    // For a valid i the result is at least 1, which the format loops rely on to move forward. The
    // size test is needed because a string view need not end in a null character.
    std::size_t j = i;
    while (j < f.size() && f[j] == f[i])
        ++j;
    return static_cast<int>(j - i);
}

// Copies a quoted literal starting at f[i] (the quote); returns the index after it.
std::size_t QuotedLiteral(std::u16string_view f, std::size_t i, U16& out)
{
    const char16_t q = f[i++];
    while (i < f.size() && f[i] != q)
    {
        // A backslash makes the next character literal, so an escaped quote does not close the
        // text. The size test keeps a backslash at the very end from stepping past the pattern.
        if (f[i] == u'\\' && i + 1 < f.size())
            ++i;
        out += f[i++];
    }
    if (i >= f.size())
        objrt::ThrowFormat("Cannot find a matching quote character for the character '\"'.");
    return i + 1;
}

// The length picks the form: for five and a half hours, 1 gives "+5", 2 gives "+05" and 3 gives
// "+05:30". The two shorter forms drop the minutes. A zero offset gets a plus sign.
void AppendOffset(U16& out, int64_t offsetTicks, int tokenLength)
{
    const bool negative = offsetTicks < 0;
    const int64_t a = negative ? -offsetTicks : offsetTicks;
    const int64_t hours = a / TimeSpan::TicksPerHour, minutes = (a / TimeSpan::TicksPerMinute) % 60;
    out += negative ? u'-' : u'+';
    if (tokenLength == 1)
        Number(out, hours, 1);
    else
    {
        Number(out, hours, 2);
        if (tokenLength >= 3)
        {
            out += u':';
            Number(out, minutes, 2);
        }
    }
}

// Walks the pattern one run of equal letters at a time, the run's length choosing the width or
// form. Each case has to advance i itself, or the loop would not end. A bad pattern throws, and
// out may by then hold part of the text.
void FormatCustom(U16& out, DateTime value, std::u16string_view f)
{
    const int64_t ticks = value.get_Ticks();
    int32_t year, month, day, doy;
    DateParts(ticks, year, month, day, doy);
    const int32_t hour = value.get_Hour(), minute = value.get_Minute(), second = value.get_Second();
    for (std::size_t i = 0; i < f.size();)
    {
        const char16_t c = f[i];
        const int n = RepeatCount(f, i);
        switch (c)
        {
        case u'd':
            // One or two letters print the day number, three the short name, more the full name.
            // The temporary std::string lives until the end of the whole expression, so its
            // c_str() stays valid during the Ascii call.
            if (n <= 2)
                Number(out, day, n);
            else
                Ascii(out, n == 3 ? std::string(kDayNames[static_cast<int>(value.get_DayOfWeek())], 3).c_str()
                                  : kDayNames[static_cast<int>(value.get_DayOfWeek())]);
            i += static_cast<std::size_t>(n);
            break;
        case u'f':
        case u'F':
        {
            // A tick is a ten-millionth of a second, so there are no more than seven fractional
            // digits to show.
            if (n > 7)
                objrt::ThrowFormat("Input string was not in a correct format.");
            int64_t frac = ticks % TimeSpan::TicksPerSecond;
            // Keeps the leading n digits by truncation, without rounding: 1234567 with n = 3
            // becomes 123. Number then restores leading zeros, so 0.05 s with n = 3 prints as 050.
            for (int k = n; k < 7; ++k)
                frac /= 10;
            U16 digits;
            Number(digits, frac, n);
            if (c == u'F')
            {
                // The 'F' form drops trailing zeros. If no digit is left, a '.' just written is
                // dropped too, so "ss.FFF" prints 05 and not "05." on a whole second.
                while (!digits.empty() && digits.back() == u'0')
                    digits.pop_back();
                if (digits.empty() && !out.empty() && out.back() == u'.')
                    out.pop_back();
            }
            out += digits;
            i += static_cast<std::size_t>(n);
            break;
        }
        case u'g':
            Ascii(out, "A.D.");
            i += static_cast<std::size_t>(n);
            break;
        case u'h':
            // The 12-hour clock has no hour 0: 0 and 12 both print as 12, and 13 prints as 1.
            Number(out, hour % 12 == 0 ? 12 : hour % 12, n >= 2 ? 2 : 1);
            i += static_cast<std::size_t>(n);
            break;
        case u'H':
            Number(out, hour, n >= 2 ? 2 : 1);
            i += static_cast<std::size_t>(n);
            break;
        case u'm':
            Number(out, minute, n >= 2 ? 2 : 1);
            i += static_cast<std::size_t>(n);
            break;
        case u's':
            Number(out, second, n >= 2 ? 2 : 1);
            i += static_cast<std::size_t>(n);
            break;
        case u'M':
            if (n <= 2)
                Number(out, month, n);
            else
                Ascii(out, n == 3 ? std::string(kMonthNames[month - 1], 3).c_str() : kMonthNames[month - 1]);
            i += static_cast<std::size_t>(n);
            break;
        case u'y':
            // Up to two letters print the year within its century, so 2005 gives 5 for "y" and 05
            // for "yy". From three letters on the whole year is printed and the count is just a
            // minimum: "yyy" still gives 2005.
            if (n <= 2)
                Number(out, year % 100, n);
            else
                Number(out, year, n);
            i += static_cast<std::size_t>(n);
            break;
        case u't':
            Ascii(out, n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM"));
            i += static_cast<std::size_t>(n);
            break;
        case u'K':
            // Prints Z for UTC and a signed hh:mm offset for local time. An Unspecified value
            // prints nothing, because its offset is not known.
            if (value.get_Kind() == DateTimeKind::Utc)
                out += u'Z';
            else if (value.get_Kind() == DateTimeKind::Local)
                AppendOffset(out, LocalOffsetAtLocal(ticks), 3);
            i += 1;
            break;
        case u'z':
            // Unlike 'K', this treats an Unspecified value as local time and so prints an offset
            // for it. Runs longer than three letters act as three.
            AppendOffset(out, value.get_Kind() == DateTimeKind::Utc ? 0 : LocalOffsetAtLocal(ticks), n > 3 ? 3 : n);
            i += static_cast<std::size_t>(n);
            break;
        case u':':
        case u'/':
            out += c;
            i += 1;
            break;
        case u'\'':
        case u'"':
            i = QuotedLiteral(f, i, out);
            break;
        case u'%':
            // The percent sign is skipped and the next letter is handled as a custom specifier. It
            // lets a single letter be used that way: "%d" prints the day number, while "d" alone
            // selects the standard short date.
            if (i + 1 >= f.size() || f[i + 1] == u'%')
                objrt::ThrowFormat("Input string was not in a correct format.");
            i += 1;
            break;
        case u'\\':
            if (i + 1 >= f.size())
                objrt::ThrowFormat("Input string was not in a correct format.");
            out += f[i + 1];
            i += 2;
            break;
        default:
            out += c;
            i += 1;
            break;
        }
    }
}

// The patterns are fixed text, independent of the user's culture. DateTime::ToString and
// ParseWithFormat both expand from here, so a change affects output and accepted input alike. Null
// marks an unknown letter, which the first turns into an exception and the second into a failed
// parse.
const char* StandardPattern(char16_t c)
{
    switch (c)
    {
    case u'd': return "MM/dd/yyyy";
    case u'D': return "dddd, dd MMMM yyyy";
    case u'f': return "dddd, dd MMMM yyyy HH:mm";
    case u'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case u'g': return "MM/dd/yyyy HH:mm";
    case u'G': return "MM/dd/yyyy HH:mm:ss";
    case u'm': case u'M': return "MMMM dd";
    // The seven fraction digits carry the full tick precision, and 'K' adds the kind as Z, an
    // offset or nothing. The separators are quoted so that they are taken as literals.
    case u'o': case u'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case u'r': case u'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case u's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case u't': return "HH:mm";
    case u'T': return "HH:mm:ss";
    case u'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case u'U': return "dddd, dd MMMM yyyy HH:mm:ss";
    case u'y': case u'Y': return "yyyy MMMM";
    default: return nullptr;
    }
}

U16 Widen(const char* s)
{
    U16 out;
    Ascii(out, s);
    return out;
}

// ---- DateTime parsing -------------------------------------------------------------------------

struct Cursor
{
    // A view into the caller's text, which must outlive the cursor. The index moves forward one
    // existing character at a time in Eat and Digits, so there it does not pass the end of the
    // view.
    std::u16string_view s;
    std::size_t i = 0;
    bool AtEnd() const { return i >= s.size(); }
    bool Eat(char16_t c)
    {
        if (i < s.size() && s[i] == c)
        {
            ++i;
            return true;
        }
        return false;
    }
    // Between min and max digits.
    bool Digits(int minCount, int maxCount, int64_t& value)
    {
        // Stops at maxCount even if more digits follow, which lets adjoining fields such as
        // "yyyyMMdd" be split by width. Digits already read stay consumed on failure, so callers
        // give up then and do not try another reading from the same place.
        value = 0;
        int k = 0;
        while (k < maxCount && i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        {
            value = value * 10 + (s[i] - u'0');
            ++i;
            ++k;
        }
        return k >= minCount;
    }
};

// Compares without regard to case and returns the zero-based table position in index. The cursor
// moves only on a match.
bool MatchName(Cursor& c, const char* const* names, int count, bool abbreviated, int& index)
{
    for (int k = 0; k < count; ++k)
    {
        std::string name = abbreviated ? std::string(names[k], 3) : std::string(names[k]);
        // Skips names longer than the remaining text; without this the comparison would read past
        // the end.
        if (c.s.size() - c.i < name.size())
            continue;
        bool ok = true;
        for (std::size_t j = 0; j < name.size() && ok; ++j)
            ok = objrt::text::ToLower(c.s[c.i + j]) == objrt::text::ToLower(static_cast<char16_t>(name[j]));
        if (ok)
        {
            c.i += name.size();
            index = k;
            return true;
        }
    }
    return false;
}

struct Parsed
{
    // The defaults stand for whatever the text leaves out, so a time parsed with "HH:mm" falls on
    // 1 January of year 1 and a date alone is midnight. The values are held as read, and BuildDate
    // checks their ranges. The fraction is in ticks.
    int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;
    int pm = -1;   // -1 none, 0 AM, 1 PM
    bool hasOffset = false, utc = false;
    int64_t offsetTicks = 0;
};

// Accepts Z or a signed offset such as +5, +05 or -05:30. Hours are limited to 14 and minutes to
// 59. The parsed data changes only when the offset is accepted; without Z or a sign the cursor
// stays where it was.
bool ParseOffset(Cursor& c, Parsed& p)
{
    if (c.Eat(u'Z'))
    {
        p.hasOffset = p.utc = true;
        return true;
    }
    if (c.AtEnd() || (c.s[c.i] != u'+' && c.s[c.i] != u'-'))
        return false;
    const bool negative = c.s[c.i++] == u'-';
    int64_t h = 0, m = 0;
    if (!c.Digits(1, 2, h))
        return false;
    if (c.Eat(u':') && !c.Digits(2, 2, m))
        return false;
    if (h > 14 || m > 59)
        return false;
    p.hasOffset = true;
    // The sign covers hours and minutes together, so -05:30 is five and a half hours behind UTC.
    // BuildDate subtracts this value from the clock reading to get UTC.
    p.offsetTicks = (negative ? -1 : 1) * (h * TimeSpan::TicksPerHour + m * TimeSpan::TicksPerMinute);
    return true;
}

bool BuildDate(const Parsed& p, DateTime& result)
{
    // The order matters: DaysInMonth throws for a bad year or month, so those are tested first and
    // the method can report failure by returning false. Testing the 64-bit values first also keeps
    // the narrowing casts below from changing them.
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DateTime::DaysInMonth(static_cast<int32_t>(p.year), static_cast<int32_t>(p.month)))
        return false;
    int64_t hour = p.hour;
    if (p.pm >= 0)
    {
        // With AM or PM the hour must be 1 to 12. The remainder turns 12 into 0 before 12 is added
        // for PM, so 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (p.pm ? 12 : 0);
    }
    if (hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    int64_t ticks = DateToTicks(static_cast<int32_t>(p.year), static_cast<int32_t>(p.month), static_cast<int32_t>(p.day)) +
                    hour * TimeSpan::TicksPerHour + p.minute * TimeSpan::TicksPerMinute + p.second * TimeSpan::TicksPerSecond +
                    p.fraction;
    if (p.hasOffset)
    {
        // A time with an offset is returned as local time, as the managed parser does.
        const int64_t utc = ticks - p.offsetTicks;
        // Near either end of the calendar an offset can push the instant out of range: midnight on
        // 0001-01-01 with +01:00 lies one hour before tick zero. Returning false here avoids the
        // exception FromTicks would throw. The local result is tested again for the same reason.
        if (utc < 0 || utc > DateTime::MaxTicks)
            return false;
        const int64_t local = utc + LocalOffsetAtUtc(utc);
        if (local < 0 || local > DateTime::MaxTicks)
            return false;
        result = DateTime::FromTicks(local, DateTimeKind::Local);
        return true;
    }
    result = DateTime::FromTicks(ticks, DateTimeKind::Unspecified);
    return true;
}

bool ParseTime(Cursor& c, Parsed& p)
{
    // Hours may have one or two digits and minutes need two. Seconds and their fraction are
    // optional and stay zero when missing.
    if (!c.Digits(1, 2, p.hour) || !c.Eat(u':') || !c.Digits(2, 2, p.minute))
        return false;
    if (c.Eat(u':'))
    {
        if (!c.Digits(2, 2, p.second))
            return false;
        if (c.Eat(u'.'))
        {
            int64_t frac = 0;
            // The start position tells how many digits were read, so that the fraction can be
            // scaled to ticks: ".5" reads one digit and is multiplied by ten six times, giving
            // 5000000 ticks, half a second.
            std::size_t start = c.i;
            if (!c.Digits(1, 7, frac))
                return false;
            for (std::size_t k = c.i - start; k < 7; ++k)
                frac *= 10;
            p.fraction = frac;
            int64_t extra;
            c.Digits(0, 64, extra);   // further digits are ignored
        }
    }
    c.Eat(u' ');
    // Two characters must remain before both are read. The subtraction cannot wrap, since the
    // index does not exceed the size. The single space eaten above may stand before AM or PM or
    // before an offset.
    if (c.s.size() - c.i >= 2)
    {
        char16_t a = objrt::text::ToUpper(c.s[c.i]), b = objrt::text::ToUpper(c.s[c.i + 1]);
        if ((a == u'A' || a == u'P') && b == u'M')
        {
            p.pm = a == u'P';
            c.i += 2;
        }
    }
    // The result is ignored because the offset is optional. Without one, the time ends up with
    // kind Unspecified.
    ParseOffset(c, p);
    return true;
}

bool ParseGeneral(std::u16string_view s, DateTime& result)
{
    Cursor c{s};
    Parsed p;
    int64_t first = 0;
    const std::size_t start = c.i;
    if (!c.Digits(1, 4, first))
        return false;
    // The number of leading digits decides the order of the fields: four mean year, month, day,
    // and fewer mean month, day, year. So "2024-03-05" and "3/5/2024" are both 5 March 2024.
    const bool yearFirst = c.i - start == 4;
    if (yearFirst)
    {
        p.year = first;
        // The separator found here must be used again between the next two fields, so "2024-03/05"
        // fails. At the end of the text it becomes 0, which matches none of the allowed
        // characters.
        char16_t sep = c.AtEnd() ? 0 : c.s[c.i];
        if (sep != u'-' && sep != u'/' && sep != u'.')
            return false;
        ++c.i;
        if (!c.Digits(1, 2, p.month) || !c.Eat(sep) || !c.Digits(1, 2, p.day))
            return false;
    }
    else
    {
        p.month = first;
        char16_t sep = c.AtEnd() ? 0 : c.s[c.i];
        if (sep != u'/' && sep != u'-' && sep != u'.')
            return false;
        ++c.i;
        // The year must have four digits in this order; two-digit years are not guessed.
        if (!c.Digits(1, 2, p.day) || !c.Eat(sep) || !c.Digits(4, 4, p.year))
            return false;
    }
    if (!c.AtEnd())
    {
        if (!c.Eat(u'T') && !c.Eat(u' '))
            return false;
        while (c.Eat(u' '))
        {
        }
        if (!ParseTime(c, p))
            return false;
    }
    // Leftover text makes the parse fail even when a valid date came before it. The result is
    // written just on success, inside BuildDate.
    return c.AtEnd() && BuildDate(p, result);
}

bool ParseWithFormat(std::u16string_view s, std::u16string_view f, DateTime& result)
{
    // A single letter names a standard pattern, which is widened and parsed by a second call.
    // Those patterns are all longer than one character, so the recursion goes one level deep. The
    // widened string is a local that outlives the call using its view.
    if (f.size() == 1)
    {
        const char* pattern = StandardPattern(f[0]);
        if (pattern == nullptr)
            return false;
        U16 wide = Widen(pattern);
        return ParseWithFormat(s, wide, result);
    }
    Cursor c{s};
    Parsed p;
    for (std::size_t i = 0; i < f.size();)
    {
        const char16_t ch = f[i];
        const int n = RepeatCount(f, i);
        int64_t v = 0;
        int index = 0;
        switch (ch)
        {
        case u'y':
            // The digit range follows the run length: "y" takes one or two digits, "yy" two, "yyy"
            // three or four, and longer runs take as many as there are letters.
            if (!c.Digits(n <= 2 ? (n == 1 ? 1 : 2) : n, n <= 2 ? 2 : (n < 4 ? 4 : n), v))
                return false;
            // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950. Longer forms are
            // used as read.
            p.year = n <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
            break;
        case u'M':
            if (n >= 3)
            {
                if (!MatchName(c, kMonthNames, 12, n == 3, index))
                    return false;
                p.month = index + 1;
            }
            else if (!c.Digits(n, 2, p.month))
                return false;
            break;
        case u'd':
            if (n >= 3)
            {
                // The name has to be one of the seven and is stepped over. The date itself is
                // built from the other fields.
                if (!MatchName(c, kDayNames, 7, n == 3, index))
                    return false;
            }
            else if (!c.Digits(n, 2, p.day))
                return false;
            break;
        case u'H':
        case u'h':
            // Both letters store the hour as read. The 12-hour meaning is applied in BuildDate,
            // and then only if an AM or PM mark was parsed.
            if (!c.Digits(n >= 2 ? 2 : 1, 2, p.hour))
                return false;
            break;
        case u'm':
            if (!c.Digits(n >= 2 ? 2 : 1, 2, p.minute))
                return false;
            break;
        case u's':
            if (!c.Digits(n >= 2 ? 2 : 1, 2, p.second))
                return false;
            break;
        case u'f':
        case u'F':
        {
            if (n > 7)
                return false;
            std::size_t start = c.i;
            // 'f' needs n digits, while 'F' also accepts fewer or none. The loop below scales what
            // was read to ticks, so "123" under "fff" becomes 1230000.
            if (!c.Digits(ch == u'f' ? n : 0, n, v))
                return false;
            for (std::size_t k = c.i - start; k < 7; ++k)
                v *= 10;
            p.fraction = v;
            break;
        }
        case u't':
        {
            if (c.AtEnd())
                return false;
            char16_t a = objrt::text::ToUpper(c.s[c.i]);
            // The first letter settles the half of the day. One 't' stops there, and two or more
            // also require an M in either case.
            if (a != u'A' && a != u'P')
                return false;
            p.pm = a == u'P';
            ++c.i;
            if (n >= 2 && !c.Eat(u'M') && !c.Eat(u'm'))
                return false;
            break;
        }
        case u'K':
        case u'z':
            // A missing offset is accepted, which matches 'K' printing nothing for an Unspecified
            // value.
            ParseOffset(c, p);
            break;
        case u'\'':
        case u'"':
        {
            U16 literal;
            std::size_t next = i;
            // An unclosed quote makes QuotedLiteral throw. The exception is turned into a plain
            // failure here so that TryParseExact can answer false for such a format.
            try
            {
                next = QuotedLiteral(f, i, literal);
            }
            catch (const objrt::ManagedException&)
            {
                return false;
            }
            for (char16_t lc : literal)
                if (!c.Eat(lc))
                    return false;
            i = next;
            // The index already points past the closing quote, so the shared advance by n after
            // the switch must be skipped.
            continue;
        }
        case u'\\':
            if (i + 1 >= f.size() || !c.Eat(f[i + 1]))
                return false;
            i += 2;
            continue;
        case u'%':
            i += 1;
            continue;
        default:
            // Other characters must appear in the text exactly as in the format, including spaces
            // and letter case.
            for (int k = 0; k < n; ++k)
                if (!c.Eat(ch))
                    return false;
            break;
        }
        i += static_cast<std::size_t>(n);
    }
    return c.AtEnd() && BuildDate(p, result);
}

// ---- TimeSpan text --------------------------------------------------------------------------

void FormatSpanDefault(U16& out, TimeSpan t, char mode)
{
    int64_t ticks = t._ticks;
    if (ticks < 0)
        out += u'-';
    // Taking the magnitude in unsigned arithmetic lets the smallest TimeSpan, -2^63 ticks, be
    // printed although its positive form does not fit in int64_t.
    const uint64_t a = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    const uint64_t days = a / TimeSpan::TicksPerDay;
    const uint64_t rest = a % TimeSpan::TicksPerDay;
    const uint64_t h = rest / TimeSpan::TicksPerHour, m = (rest / TimeSpan::TicksPerMinute) % 60,
                   s = (rest / TimeSpan::TicksPerSecond) % 60, f = rest % TimeSpan::TicksPerSecond;
    char buf[64];
    // For 1 day, 2 hours, 3 minutes and 4.05 seconds, 'c' gives 1.02:03:04.0500000, 'g' gives
    // 1:2:03:04.05 and the last branch gives 1:02:03:04.0500000. The first two leave out zero days
    // and a zero fraction, while the last one prints both.
    if (mode == 'c')
    {
        if (days)
            std::snprintf(buf, sizeof buf, "%llu.", static_cast<unsigned long long>(days)), Ascii(out, buf);
        std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(h), static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
        Ascii(out, buf);
        if (f)
            std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(f)), Ascii(out, buf);
    }
    else if (mode == 'g')
    {
        if (days)
            std::snprintf(buf, sizeof buf, "%llu:", static_cast<unsigned long long>(days)), Ascii(out, buf);
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h), static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
        Ascii(out, buf);
        if (f)
        {
            std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(f));
            std::size_t len = std::strlen(buf);
            // This runs only for a nonzero fraction, so at least one digit remains after the
            // point.
            while (len > 1 && buf[len - 1] == '0')
                buf[--len] = 0;
            Ascii(out, buf);
        }
    }
    else
    {
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu:%02llu.%07llu", static_cast<unsigned long long>(days),
                      static_cast<unsigned long long>(h), static_cast<unsigned long long>(m), static_cast<unsigned long long>(s),
                      static_cast<unsigned long long>(f));
        Ascii(out, buf);
    }
}

void FormatSpanCustom(U16& out, TimeSpan t, std::u16string_view f)
{
    // Works on the magnitude and writes no sign, so a span and its negation give the same text.
    // Hours are what is left after whole days: 26 hours print as 1 for "d" and 2 for "h".
    const uint64_t a = t._ticks < 0 ? 0 - static_cast<uint64_t>(t._ticks) : static_cast<uint64_t>(t._ticks);
    const int64_t days = static_cast<int64_t>(a / TimeSpan::TicksPerDay);
    const int64_t rest = static_cast<int64_t>(a % TimeSpan::TicksPerDay);
    for (std::size_t i = 0; i < f.size();)
    {
        const char16_t c = f[i];
        const int n = RepeatCount(f, i);
        switch (c)
        {
        case u'd':
            // The longest span has 10675199 whole days, which is eight digits.
            if (n > 8)
                objrt::ThrowFormat("Input string was not in a correct format.");
            Number(out, days, n);
            break;
        case u'h':
            if (n > 2)
                objrt::ThrowFormat("Input string was not in a correct format.");
            Number(out, rest / TimeSpan::TicksPerHour, n);
            break;
        case u'm':
            if (n > 2)
                objrt::ThrowFormat("Input string was not in a correct format.");
            Number(out, (rest / TimeSpan::TicksPerMinute) % 60, n);
            break;
        case u's':
            if (n > 2)
                objrt::ThrowFormat("Input string was not in a correct format.");
            Number(out, (rest / TimeSpan::TicksPerSecond) % 60, n);
            break;
        case u'f':
        case u'F':
        {
            if (n > 7)
                objrt::ThrowFormat("Input string was not in a correct format.");
            int64_t frac = rest % TimeSpan::TicksPerSecond;
            for (int k = n; k < 7; ++k)
                frac /= 10;
            U16 digits;
            Number(digits, frac, n);
            if (c == u'F')
                while (!digits.empty() && digits.back() == u'0')
                    digits.pop_back();
            out += digits;
            break;
        }
        case u'\'':
        case u'"':
            i = QuotedLiteral(f, i, out);
            // QuotedLiteral has set i already, so the common advance below is skipped.
            continue;
        case u'\\':
            if (i + 1 >= f.size())
                objrt::ThrowFormat("Input string was not in a correct format.");
            out += f[i + 1];
            i += 2;
            continue;
        case u'%':
            i += 1;
            continue;
        default:
            // Unlike in DateTime patterns, separators must be quoted or escaped: a bare ':' or '.'
            // ends up here and throws.
            objrt::ThrowFormat("Input string was not in a correct format.");
        }
        i += static_cast<std::size_t>(n);
    }
}

// ---- Guid text -----------------------------------------------------------------------------

int HexValue(char16_t c)
{
    // Accepts both letter cases and returns -1 for anything else, which Guid::TryParse uses to
    // reject the text.
    return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}
}

namespace objrt::time
{
// Passing null brings back the system clock. A replacement must return UTC as DateTime ticks,
// counted from year 1 and not from 1970, because get_UtcNow hands the value straight to FromTicks.
void SetClock(ClockFn clock)
{
    g_Clock.store(clock);
}

int64_t UtcNowTicks()
{
    // The pointer is loaded once, so the one tested is also the one called even if SetClock runs
    // in between.
    ClockFn clock = g_Clock.load();
    return clock ? clock() : SystemClockTicks();
}

System::DateTime FromUnixSeconds(int64_t seconds)
{
    return System::DateTime::FromTicks(System::DateTime::UnixEpochTicks + seconds * System::TimeSpan::TicksPerSecond,
                                       System::DateTimeKind::Utc);
}

int64_t ToUnixSeconds(System::DateTime value)
{
    // Only Local values are converted. An Unspecified value is taken as UTC already, which differs
    // from ToUniversalTime, where it counts as local time.
    const int64_t t = value.get_Kind() == System::DateTimeKind::Local ? value.ToUniversalTime().get_Ticks() : value.get_Ticks();
    // Integer division rounds toward zero, so the negative branch divides the rounded-up magnitude
    // instead. At 1.5 seconds before the epoch, d is -15000000 and the result is -(24999999 /
    // 10000000) = -2, not -1.
    const int64_t d = t - System::DateTime::UnixEpochTicks;
    // Floor division: times before 1970 round down.
    return d >= 0 ? d / System::TimeSpan::TicksPerSecond : -((-d + System::TimeSpan::TicksPerSecond - 1) / System::TimeSpan::TicksPerSecond);
}

double ToUnixSecondsExact(System::DateTime value)
{
    const int64_t t = value.get_Kind() == System::DateTimeKind::Local ? value.ToUniversalTime().get_Ticks() : value.get_Ticks();
    return static_cast<double>(t - System::DateTime::UnixEpochTicks) / System::TimeSpan::TicksPerSecond;
}
}

namespace System
{
using objrt::Ref;

// ---- TimeSpan ------------------------------------------------------------------------------

TimeSpan TimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }

TimeSpan TimeSpan::Make(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds)
{
    // The parts are widened before multiplying because the seconds of about 24856 days already
    // exceed 32 bits. Parts may be negative or larger than their usual range: 25 hours and -30
    // minutes make 24.5 hours.
    const int64_t ms = (static_cast<int64_t>(days) * 3600 * 24 + static_cast<int64_t>(hours) * 3600 +
                        static_cast<int64_t>(minutes) * 60 + seconds) * 1000 + milliseconds;
    if (ms > 922337203685477 || ms < -922337203685477)
        objrt::ThrowArgumentOutOfRange("TimeSpan too long");
    return TimeSpan{ms * TicksPerMillisecond};
}

double TimeSpan::get_TotalMilliseconds() const
{
    return static_cast<double>(_ticks) / TicksPerMillisecond;
}

TimeSpan TimeSpan::Add(TimeSpan other) const
{
    int64_t r;
    // The builtin reports overflow by its return value. Signed overflow in a plain addition would
    // be undefined, so it could not be tested afterwards. Subtract works the same way.
    if (__builtin_add_overflow(_ticks, other._ticks, &r))
        objrt::ThrowOverflow("TimeSpan overflowed because the duration is too long.");
    return TimeSpan{r};
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const
{
    int64_t r;
    if (__builtin_sub_overflow(_ticks, other._ticks, &r))
        objrt::ThrowOverflow("TimeSpan overflowed because the duration is too long.");
    return TimeSpan{r};
}

TimeSpan TimeSpan::Negate() const
{
    // The smallest value has no positive counterpart in 64 bits. Duration goes through here for
    // negative spans, so it throws for that value too.
    if (_ticks == INT64_MIN)
        objrt::ThrowOverflow("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan{-_ticks};
}

TimeSpan TimeSpan::Duration() const
{
    return _ticks < 0 ? Negate() : *this;
}

Ref<String> TimeSpan::ToString() const
{
    U16 out;
    FormatSpanDefault(out, *this, 'c');
    return MakeText(out);
}

Ref<String> TimeSpan::ToString(std::u16string_view format) const
{
    U16 out;
    // An empty format and "t" or "T" mean the same as "c". Any other single character except '%'
    // throws below, so a lone custom letter has to be written like "%d".
    if (format.empty() || format == u"c" || format == u"t" || format == u"T")
        FormatSpanDefault(out, *this, 'c');
    else if (format == u"g")
        FormatSpanDefault(out, *this, 'g');
    else if (format == u"G")
        FormatSpanDefault(out, *this, 'G');
    else if (format.size() == 1 && format[0] != u'%')
        objrt::ThrowFormat("Input string was not in a correct format.");
    else
        FormatSpanCustom(out, *this, format);
    return MakeText(out);
}

bool TimeSpan::TryParse(const Ref<String>& s, TimeSpan& result)
{
    // Cleared first, so a failed parse leaves zero and not the caller's old value.
    result = TimeSpan{0};
    if (!s)
        return false;
    std::u16string_view v = objrt::text::TrimWhiteSpace(s->View());
    Cursor c{v};
    const bool negative = c.Eat(u'-');
    int64_t first = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!c.Digits(1, 8, first))
        return false;
    // What follows the first number decides its meaning: nothing or a '.' makes it days, a ':'
    // makes it hours. So "6" is six days, "6:30" is six and a half hours, and "1.02:03" is one
    // day, two hours and three minutes.
    if (c.AtEnd())
        days = first;
    else
    {
        if (c.Eat(u'.'))
        {
            days = first;
            if (!c.Digits(1, 2, hours))
                return false;
        }
        else
            hours = first;
        if (!c.Eat(u':') || !c.Digits(1, 2, minutes))
            return false;
        if (c.Eat(u':'))
        {
            if (!c.Digits(1, 2, seconds))
                return false;
            if (c.Eat(u'.'))
            {
                std::size_t start = c.i;
                if (!c.Digits(1, 7, fraction))
                    return false;
                for (std::size_t k = c.i - start; k < 7; ++k)
                    fraction *= 10;
            }
        }
        if (!c.AtEnd() || hours > 23 || minutes > 59 || seconds > 59)
            return false;
    }
    const int64_t ticks = days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
    if (days > 10675199)
        return false;
    result = TimeSpan{negative ? -ticks : ticks};
    return true;
}

TimeSpan TimeSpan::Parse(const Ref<String>& s)
{
    if (!s)
        objrt::ThrowArgumentNull("s");
    TimeSpan t{};
    if (!TryParse(s, t))
        objrt::ThrowFormat("String was not recognized as a valid TimeSpan.");
    return t;
}

// ---- DateTime ------------------------------------------------------------------------------

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    // The kind is packed into the top two bits above the ticks. The range check keeps ticks from
    // spilling into them, which a negative number would do.
    if (ticks < 0 || ticks > MaxTicks)
        objrt::ThrowArgumentOutOfRange("ticks");
    return DateTime{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

DateTime DateTime::Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millisecond,
                        DateTimeKind kind)
{
    // Just the time of day is checked here; DateToTicks checks the date. A leap second written as
    // 60 is refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        objrt::ThrowArgumentOutOfRange("hour, minute, second or millisecond");
    return FromTicks(DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                         second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond,
                     kind);
}

DateTime DateTime::get_UtcNow()
{
    return FromTicks(objrt::time::UtcNowTicks(), DateTimeKind::Utc);
}

DateTime DateTime::get_Now()
{
    // Derived from get_UtcNow, so a clock set through SetClock also drives this and get_Today.
    return get_UtcNow().ToLocalTime();
}

DateTime DateTime::get_Today()
{
    return get_Now().get_Date();
}

bool DateTime::IsLeapYear(int32_t year)
{
    // DaysInMonth depends on this test to refuse a bad year, as it checks the month alone.
    if (year < 1 || year > 9999)
        objrt::ThrowArgumentOutOfRange("year");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month)
{
    if (month < 1 || month > 12)
        objrt::ThrowArgumentOutOfRange("month");
    const int32_t* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Each of these getters repeats the whole split by DateParts. Code that needs several parts does
// better to call DateParts once, as FormatCustom and AddMonths do.
int32_t DateTime::get_Year() const
{
    int32_t y, m, d, doy;
    DateParts(get_Ticks(), y, m, d, doy);
    return y;
}

int32_t DateTime::get_Month() const
{
    int32_t y, m, d, doy;
    DateParts(get_Ticks(), y, m, d, doy);
    return m;
}

int32_t DateTime::get_Day() const
{
    int32_t y, m, d, doy;
    DateParts(get_Ticks(), y, m, d, doy);
    return d;
}

int32_t DateTime::get_DayOfYear() const
{
    int32_t y, m, d, doy;
    DateParts(get_Ticks(), y, m, d, doy);
    return doy;
}

DayOfWeek DateTime::get_DayOfWeek() const
{
    // Day 0, 0001-01-01, is a Monday, hence the added 1 with Sunday as 0. For 1970-01-01 the day
    // number is 719162, and 719163 % 7 is 4, a Thursday.
    return static_cast<DayOfWeek>((get_Ticks() / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::get_Date() const
{
    return FromTicks(get_Ticks() - get_Ticks() % TimeSpan::TicksPerDay, get_Kind());
}

DateTime DateTime::AddTicks(int64_t ticks) const
{
    int64_t r;
    // Tests for 64-bit overflow first and then for the calendar's range, so the value passed to
    // FromTicks is valid. The kind is carried over.
    if (__builtin_add_overflow(get_Ticks(), ticks, &r) || r < 0 || r > MaxTicks)
        objrt::ThrowArgumentOutOfRange("value");
    return FromTicks(r, get_Kind());
}

namespace
{
// Shared by AddMilliseconds to AddDays. The amount is rounded to whole milliseconds, halves away
// from zero, so use AddTicks for anything finer.
DateTime AddScaled(const DateTime& d, double value, int64_t scale)
{
    if (std::isnan(value))
        objrt::ThrowArgumentOutOfRange("value");
    const double ms = value * (static_cast<double>(scale) / TimeSpan::TicksPerMillisecond) + (value >= 0 ? 0.5 : -0.5);
    // The limit is 3652059 days in milliseconds, the full length of years 1 to 9999, so no larger
    // step could give a valid date. It also stops infinity before the integer cast.
    if (ms <= -315537897600000.0 || ms >= 315537897600000.0)
        objrt::ThrowArgumentOutOfRange("value");
    return d.AddTicks(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}
}

DateTime DateTime::AddMilliseconds(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddHours(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerHour); }
DateTime DateTime::AddDays(double value) const { return AddScaled(*this, value, TimeSpan::TicksPerDay); }

DateTime DateTime::AddMonths(int32_t months) const
{
    // Besides refusing pointless steps, this limit of 10000 years keeps the sum below from
    // overflowing int32_t.
    if (months < -120000 || months > 120000)
        objrt::ThrowArgumentOutOfRange("months");
    int32_t y, m, d, doy;
    DateParts(get_Ticks(), y, m, d, doy);
    int32_t i = m - 1 + months;
    if (i >= 0)
    {
        // i counts months from January of the starting year. November plus 3 gives i = 13, which
        // is February of the next year.
        m = i % 12 + 1;
        y += i / 12;
    }
    else
    {
        // Division truncates toward zero, so negative counts need their own formulas. January
        // minus 1 gives i = -1, month 12 + 0 = 12 and year change -12 / 12 = -1. For i = -12 the
        // month is 12 - 11 = 1 and the year change is again -1.
        m = 12 + (i + 1) % 12;
        y += (i - 11) / 12;
    }
    if (y < 1 || y > 9999)
        objrt::ThrowArgumentOutOfRange("months");
    const int32_t dim = DaysInMonth(y, m);
    // A day the target month lacks becomes its last day, so 31 January plus one month is 28 or 29
    // February. Adding months and subtracting them again may therefore not return the same date.
    if (d > dim)
        d = dim;
    return FromTicks(DateToTicks(y, m, d) + get_Ticks() % TimeSpan::TicksPerDay, get_Kind());
}

DateTime DateTime::AddYears(int32_t years) const
{
    // Keeps years * 12 within the limit AddMonths accepts. Through its day clamp, 29 February plus
    // one year becomes 28 February.
    if (years < -10000 || years > 10000)
        objrt::ThrowArgumentOutOfRange("years");
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const
{
    // A value of kind Unspecified is treated as local time here, whereas ToLocalTime treats it as
    // UTC.
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    const int64_t t = get_Ticks() - LocalOffsetAtLocal(get_Ticks());
    // Near the ends of the calendar the shifted time is held at the first or last tick, since
    // FromTicks would throw for anything beyond.
    return FromTicks(t < 0 ? 0 : (t > MaxTicks ? MaxTicks : t), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const
{
    if (get_Kind() == DateTimeKind::Local)
        return *this;
    const int64_t t = get_Ticks() + LocalOffsetAtUtc(get_Ticks());
    return FromTicks(t < 0 ? 0 : (t > MaxTicks ? MaxTicks : t), DateTimeKind::Local);
}

Ref<String> DateTime::ToString() const
{
    return ToString(u"G");
}

Ref<String> DateTime::ToString(std::u16string_view format) const
{
    U16 out;
    if (format.empty())
        format = u"G";
    if (format.size() == 1)
    {
        // A one-character format is looked up as a standard pattern; longer ones are used as
        // custom patterns directly. An unknown single letter throws.
        const char* pattern = StandardPattern(format[0]);
        if (pattern == nullptr)
            objrt::ThrowFormat("Input string was not in a correct format.");
        DateTime v = *this;
        // The "r" and "u" patterns end in a fixed GMT or Z, so the value has to be UTC before it
        // is printed. An Unspecified value is shifted as if it were local.
        if (format[0] == u'r' || format[0] == u'R' || format[0] == u'u' || format[0] == u'U')
            v = ToUniversalTime();
        FormatCustom(out, v, Widen(pattern));
    }
    else
        FormatCustom(out, *this, format);
    return MakeText(out);
}

bool DateTime::TryParse(const Ref<String>& s, DateTime& result)
{
    // Zero means the first tick of year 1 with kind Unspecified, which is what the caller sees
    // after a failure.
    result = DateTime{0};
    if (!s)
        return false;
    std::u16string_view v = objrt::text::TrimWhiteSpace(s->View());
    return ParseGeneral(v, result);
}

DateTime DateTime::Parse(const Ref<String>& s)
{
    if (!s)
        objrt::ThrowArgumentNull("s");
    DateTime d{};
    if (!TryParse(s, d))
        objrt::ThrowFormat(kBadDate);
    return d;
}

bool DateTime::TryParseExact(const Ref<String>& s, std::u16string_view format, DateTime& result)
{
    result = DateTime{0};
    if (!s || format.empty())
        return false;
    // The text is not trimmed, unlike in TryParse, so surrounding spaces must be matched by the
    // format.
    return ParseWithFormat(s->View(), format, result);
}

DateTime DateTime::ParseExact(const Ref<String>& s, std::u16string_view format)
{
    if (!s)
        objrt::ThrowArgumentNull("s");
    if (format.empty())
        objrt::ThrowFormat("Format specifier was invalid.");
    DateTime d{};
    if (!ParseWithFormat(s->View(), format, d))
        objrt::ThrowFormat(kBadDate);
    return d;
}

int32_t DateTime::Compare(DateTime a, DateTime b)
{
    // The kind plays no part: a local and a UTC value are compared by clock reading, not by
    // instant. Convert both to the same kind first if the instant matters.
    return a.get_Ticks() < b.get_Ticks() ? -1 : (a.get_Ticks() > b.get_Ticks() ? 1 : 0);
}

// ---- Guid ---------------------------------------------------------------------------------------

Guid Guid::NewGuid()
{
    uint8_t b[16];
    // Without this test a failed call would leave b uninitialised and yield a Guid that may not be
    // unique.
    if (RAND_bytes(b, sizeof b) != 1)
        objrt::ThrowOf<System::Security::Cryptography::CryptographicException>("No random bytes for a new Guid.");
    // Byte 7 is the high byte of the third field, so the third group of the text starts with 4.
    b[7] = static_cast<uint8_t>((b[7] & 0x0F) | 0x40);   // version 4 (in the little-endian third field)
    // Setting the top two bits to 10 makes the fourth group start with 8, 9, a or b.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);   // RFC 4122 variant
    return FromBytes(b);
}

Guid Guid::FromBytes(const uint8_t b[16])
{
    Guid g;
    // The first three fields are little-endian and the last eight bytes keep their order, so bytes
    // 33 22 11 00 print as "00112233". Each byte is widened to unsigned first, because shifting a
    // value of 0x80 or more by 24 would not fit in an int. ToBytes is the exact inverse.
    g._a = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
    g._b = static_cast<int16_t>(b[4] | b[5] << 8);
    g._c = static_cast<int16_t>(b[6] | b[7] << 8);
    g._d = b[8], g._e = b[9], g._f = b[10], g._g = b[11], g._h = b[12], g._i = b[13], g._j = b[14], g._k = b[15];
    return g;
}

Guid Guid::FromByteArray(const Ref<objrt::Array<uint8_t>>& bytes)
{
    if (!bytes)
        objrt::ThrowArgumentNull("b");
    // FromBytes reads 16 bytes through a bare pointer and cannot check the length itself.
    if (bytes->Length() != 16)
        objrt::ThrowArgument("Byte array for GUID must be exactly 16 bytes long.");
    return FromBytes(bytes->Data());
}

void Guid::ToBytes(uint8_t out[16]) const
{
    const uint32_t a = static_cast<uint32_t>(_a);
    out[0] = static_cast<uint8_t>(a), out[1] = static_cast<uint8_t>(a >> 8), out[2] = static_cast<uint8_t>(a >> 16),
    out[3] = static_cast<uint8_t>(a >> 24);
    out[4] = static_cast<uint8_t>(_b), out[5] = static_cast<uint8_t>(static_cast<uint16_t>(_b) >> 8);
    out[6] = static_cast<uint8_t>(_c), out[7] = static_cast<uint8_t>(static_cast<uint16_t>(_c) >> 8);
    out[8] = _d, out[9] = _e, out[10] = _f, out[11] = _g, out[12] = _h, out[13] = _i, out[14] = _j, out[15] = _k;
}

Ref<objrt::Array<uint8_t>> Guid::ToByteArray() const
{
    auto a = objrt::Array<uint8_t>::New(16);
    ToBytes(a->Data());
    return a;
}

Ref<String> Guid::ToString() const
{
    return ToString(u"D");
}

Ref<String> Guid::ToString(std::u16string_view format) const
{
    char hex[33];
    // The signed fields are cast to unsigned types of their own width. Otherwise a negative 16-bit
    // field would be sign-extended and print eight digits, spoiling the fixed positions used by
    // substr below. The 32 digits and the terminator fill hex exactly.
    std::snprintf(hex, sizeof hex, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", static_cast<uint32_t>(_a),
                  static_cast<uint16_t>(_b), static_cast<uint16_t>(_c), _d, _e, _f, _g, _h, _i, _j, _k);
    std::string h(hex);
    std::string d = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
    std::string text;
    if (format.empty() || format == u"D" || format == u"d")
        text = d;
    else if (format == u"N" || format == u"n")
        text = h;
    else if (format == u"B" || format == u"b")
        text = "{" + d + "}";
    else if (format == u"P" || format == u"p")
        text = "(" + d + ")";
    else
        objrt::ThrowFormat("Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\" or \"b\".");
    return String::NewUtf8(text);
}

bool Guid::TryParse(const Ref<String>& s, Guid& result)
{
    result = Guid{};
    if (!s)
        return false;
    std::u16string_view v = objrt::text::TrimWhiteSpace(s->View());
    // Wrapped text is 36 characters plus two, and the opening and closing marks must be of the
    // same sort. Inside them the dashed form is required.
    if (v.size() == 38 && ((v.front() == u'{' && v.back() == u'}') || (v.front() == u'(' && v.back() == u')')))
        v = v.substr(1, 36);
    uint8_t bytes[16];
    std::size_t k = 0;
    if (v.size() == 36)
    {
        // The dashes must stand after digits 8, 12, 16 and 20. An extra dash elsewhere is skipped
        // in the loop below, but then fewer than 32 digits are counted and the parse fails.
        if (v[8] != u'-' || v[13] != u'-' || v[18] != u'-' || v[23] != u'-')
            return false;
    }
    else if (v.size() != 32)
        return false;
    int nibbles[32];
    for (char16_t c : v)
    {
        if (c == u'-' && v.size() == 36)
            continue;
        int x = HexValue(c);
        if (x < 0 || k >= 32)
            return false;
        nibbles[k++] = x;
    }
    if (k != 32)
        return false;
    // Text order: a (4 bytes, big-endian), b, c, then d..k.
    uint8_t text[16];
    for (int i = 0; i < 16; ++i)
        text[i] = static_cast<uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
    // The text shows the first three fields with the high byte first, while FromBytes expects the
    // low byte first, so these bytes are reversed within each field. The last eight are copied in
    // order.
    bytes[0] = text[3], bytes[1] = text[2], bytes[2] = text[1], bytes[3] = text[0];
    bytes[4] = text[5], bytes[5] = text[4], bytes[6] = text[7], bytes[7] = text[6];
    for (int i = 8; i < 16; ++i)
        bytes[i] = text[i];
    result = FromBytes(bytes);
    return true;
}

Guid Guid::Parse(const Ref<String>& s)
{
    if (!s)
        objrt::ThrowArgumentNull("input");
    Guid g{};
    if (!TryParse(s, g))
        objrt::ThrowFormat("Unrecognized Guid format.");
    return g;
}

bool operator==(const Guid& a, const Guid& b)
{
    // Comparing the 16-byte form covers the eleven fields without depending on any padding in the
    // struct.
    uint8_t x[16], y[16];
    a.ToBytes(x);
    b.ToBytes(y);
    return std::memcmp(x, y, 16) == 0;
}
}

// ---- registration --------------------------------------------------------------------------------

namespace
{
template <class T> int32_t HashTicks(const void* p)
{
    int64_t t;
    // Reads the first 8 bytes of the value, so T must hold its tick data there. Copying avoids any
    // need for p to be aligned.
    std::memcpy(&t, p, 8);
    // Masks off the two kind bits, so dates with equal ticks hash alike whatever their kind. The
    // hash then folds the upper half onto the lower, so both affect the result.
    if constexpr (std::is_same_v<T, System::DateTime>)
        t &= 0x3FFFFFFFFFFFFFFF;
    return static_cast<int32_t>(t ^ (t >> 32));
}
template <class T> bool EqualsTicks(const void* a, const void* b)
{
    // Differing hashes settle the answer cheaply; when they agree, the values themselves are
    // compared. This depends on equal values having equal hashes, so change the two functions
    // together.
    return HashTicks<T>(a) == HashTicks<T>(b) && [&] {
        T x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x == y;
    }();
}
template <class T> int32_t CompareTicks(const void* a, const void* b)
{
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (y < x ? 1 : 0);
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::DateTimeKind, "System", "DateTimeKind")
{
    c.Enum({{"Unspecified", 0}, {"Utc", 1}, {"Local", 2}});
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::DayOfWeek, "System", "DayOfWeek")
{
    // These numbers must agree with the result of get_DayOfWeek and with the order of kDayNames.
    c.Enum({{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4}, {"Friday", 5}, {"Saturday", 6}});
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::TimeSpan, "System", "TimeSpan")
{
    c.Field("_ticks", &System::TimeSpan::_ticks, objrt::attrs::Private);
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::DateTime, "System", "DateTime")
{
    c.Field("dateData", &System::DateTime::_dateData, objrt::attrs::Private);
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Guid, "System", "Guid")
{
    using T = System::Guid;
    using objrt::attrs::Private;
    c.Field("_a", &T::_a, Private).Field("_b", &T::_b, Private).Field("_c", &T::_c, Private);
    c.Field("_d", &T::_d, Private).Field("_e", &T::_e, Private).Field("_f", &T::_f, Private).Field("_g", &T::_g, Private);
    c.Field("_h", &T::_h, Private).Field("_i", &T::_i, Private).Field("_j", &T::_j, Private).Field("_k", &T::_k, Private);
}

namespace objrt::detail
{
// DateTime and TimeSpan order by ticks in collections (DateTime ignores its kind).
bool FillTimeValueOps(ClassInfo* k, ValueOps* ops)
{
    // Fills in the three operations for the two tick-based types and returns true. For other
    // classes it returns false and leaves ops untouched.
    if (k == ClassOf<System::DateTime>())
    {
        ops->hash = &HashTicks<System::DateTime>;
        ops->equals = &EqualsTicks<System::DateTime>;
        ops->compare = &CompareTicks<System::DateTime>;
        return true;
    }
    if (k == ClassOf<System::TimeSpan>())
    {
        ops->hash = &HashTicks<System::TimeSpan>;
        ops->equals = &EqualsTicks<System::TimeSpan>;
        ops->compare = &CompareTicks<System::TimeSpan>;
        return true;
    }
    return false;
}
}

// ---- TimeZoneInfo

namespace System
{
Ref<TimeZoneInfo> TimeZoneInfo::get_Utc()
{
    // Created on first use and then shared. ConvertTimeFromUtc recognises UTC by comparing with
    // this very object, so it must remain the single instance.
    if (!S().utc)
    {
        Ref<TimeZoneInfo> zone = objrt::New<TimeZoneInfo>();
        zone->_id = String::NewUtf8("UTC");
        zone->_displayName = String::NewUtf8("UTC");
        S().utc = zone;
    }
    return S().utc;
}

Ref<TimeZoneInfo> TimeZoneInfo::get_Local()
{
    if (!S().local)
    {
        Ref<TimeZoneInfo> zone = objrt::New<TimeZoneInfo>();
        zone->_id = String::NewUtf8("Local");
        zone->_displayName = String::NewUtf8("Local");
        zone->_isLocal = true;
        // This offset is the one in force at the first call. GetUtcOffset does not use it for the
        // local zone but computes the offset for each instant, so daylight saving changes are
        // followed.
        zone->_baseUtcOffset = LocalOffsetAtUtc(objrt::time::UtcNowTicks());
        S().local = zone;
    }
    return S().local;
}

Ref<TimeZoneInfo> TimeZoneInfo::CreateCustomTimeZone(Ref<String> id, TimeSpan baseUtcOffset, Ref<String> displayName,
                                                     Ref<String> standardDisplayName)
{
    (void)standardDisplayName;
    if (!id)
        objrt::ThrowArgumentNull("id");
    const int64_t ticks = baseUtcOffset.get_Ticks();
    // The offset must be in whole minutes and at most 14 hours either way, with exactly 14
    // allowed. The name arguments are not checked apart from the null test on id.
    if (ticks % TimeSpan::TicksPerMinute != 0)
        objrt::ThrowArgument("The TimeSpan parameter cannot be specified more precisely than whole minutes.");
    if (ticks > 14 * TimeSpan::TicksPerHour || ticks < -14 * TimeSpan::TicksPerHour)
        objrt::ThrowArgument("The TimeSpan parameter must be within plus or minus 14.0 hours.");
    Ref<TimeZoneInfo> zone = objrt::New<TimeZoneInfo>();
    zone->_id = id;
    zone->_displayName = displayName;
    zone->_baseUtcOffset = ticks;
    return zone;
}

TimeSpan TimeZoneInfo::GetUtcOffset(DateTime utc)
{
    // The argument's ticks are read as UTC whatever its kind, so convert local values beforehand,
    // as ConvertTimeFromUtc does.
    return TimeSpan::FromTicks(_isLocal ? LocalOffsetAtUtc(utc.get_Ticks()) : _baseUtcOffset);
}

DateTime TimeZoneInfo::ConvertTimeFromUtc(DateTime dateTime, Ref<TimeZoneInfo> destinationTimeZone)
{
    if (!destinationTimeZone)
        objrt::ThrowArgumentNull("destinationTimeZone");
    // A Local value is first converted to UTC; an Unspecified one is taken to be UTC already.
    DateTime utc = dateTime.get_Kind() == DateTimeKind::Local ? dateTime.ToUniversalTime() : dateTime;
    // This is an identity test: a custom zone with offset zero does not match, and its result has
    // kind Unspecified instead of Utc.
    if (destinationTimeZone.Raw() == get_Utc().Raw())
        return DateTime::FromTicks(utc.get_Ticks(), DateTimeKind::Utc);
    const int64_t t = utc.get_Ticks() + destinationTimeZone->GetUtcOffset(utc).get_Ticks();
    // The result is held inside the calendar so that FromTicks does not throw near its ends. Only
    // the local zone's result is marked Local; for custom zones no kind fits, so it stays
    // Unspecified.
    return DateTime::FromTicks(t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t),
                               destinationTimeZone->_isLocal ? DateTimeKind::Local : DateTimeKind::Unspecified);
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::TimeZoneInfo, "System", "TimeZoneInfo")
{
    using T = System::TimeZoneInfo;
    using namespace objrt::attrs;
    c.StaticField("utc", &T::Statics::utc, Private);
    c.StaticField("local", &T::Statics::local, Private);
    c.Field("_id", &T::_id, Private);
    c.Field("_displayName", &T::_displayName, Private);
    c.Field("_baseUtcOffset", &T::_baseUtcOffset, Private);
    c.Field("_isLocal", &T::_isLocal, Private);
    c.Ctor(&T::ctor);
    c.Method("get_Utc", &T::get_Utc, Public | Static);
    c.Method("get_Local", &T::get_Local, Public | Static);
    c.Method("CreateCustomTimeZone", &T::CreateCustomTimeZone, Public | Static);
    c.Method("get_Id", &T::get_Id, Public);
    c.Method("get_DisplayName", &T::get_DisplayName, Public);
    c.Method("GetUtcOffset", &T::GetUtcOffset, Public);
    c.Method("ConvertTimeFromUtc", &T::ConvertTimeFromUtc, Public | Static);
}
