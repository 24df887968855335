#pragma once
// System.DateTime, System.TimeSpan and System.Guid: value types with their
// managed layouts (DateTime: ticks since 0001-01-01 in 62 bits and the kind
// in the top two; TimeSpan: ticks; Guid: 16 bytes). Formatting follows the
// invariant culture; the current time comes from objrt::time's clock.
#include <cstdint>
#include <string_view>

#include "objrt/array.h"
#include "objrt/string.h"

namespace System
{
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek : int32_t
{
    Sunday,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
};

struct TimeSpan
{
    int64_t _ticks;

    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMinute = 600000000;
    static constexpr int64_t TicksPerHour = 36000000000;
    static constexpr int64_t TicksPerDay = 864000000000;

    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan{ticks}; }
    // Rounded to the nearest millisecond, as the managed From* methods do;
    // out of range raises OverflowException.
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);
    static TimeSpan Make(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    int64_t get_Ticks() const { return _ticks; }
    int32_t get_Days() const { return static_cast<int32_t>(_ticks / TicksPerDay); }
    int32_t get_Hours() const { return static_cast<int32_t>((_ticks / TicksPerHour) % 24); }
    int32_t get_Minutes() const { return static_cast<int32_t>((_ticks / TicksPerMinute) % 60); }
    int32_t get_Seconds() const { return static_cast<int32_t>((_ticks / TicksPerSecond) % 60); }
    int32_t get_Milliseconds() const { return static_cast<int32_t>((_ticks / TicksPerMillisecond) % 1000); }
    double get_TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    double get_TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double get_TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double get_TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double get_TotalMilliseconds() const;
    TimeSpan Add(TimeSpan other) const;        // OverflowException on overflow
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    // "[-][d.]hh:mm:ss[.fffffff]"; formats "c", "g", "G" and custom ("hh\\:mm\\:ss").
    objrt::Ref<String> ToString() const;
    objrt::Ref<String> ToString(std::u16string_view format) const;
    // "[-][d.]hh:mm[:ss[.fffffff]]" or "[-]d"; FormatException / OverflowException.
    static TimeSpan Parse(const objrt::Ref<String>& s);
    static bool TryParse(const objrt::Ref<String>& s, TimeSpan& result);

    friend bool operator==(TimeSpan a, TimeSpan b) { return a._ticks == b._ticks; }
    friend auto operator<=>(TimeSpan a, TimeSpan b) { return a._ticks <=> b._ticks; }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
};

struct DateTime
{
    uint64_t _dateData;

    static constexpr int64_t MaxTicks = 3155378975999999999;   // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    // Out of range raises ArgumentOutOfRangeException.
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0, int32_t second = 0,
                         int32_t millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return FromTicks(value.get_Ticks(), kind); }
    static DateTime get_UtcNow();
    static DateTime get_Now();
    static DateTime get_Today();
    static DateTime MinValue() { return DateTime{0}; }
    static DateTime MaxValue() { return DateTime{static_cast<uint64_t>(MaxTicks)}; }
    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);

    int64_t get_Ticks() const { return static_cast<int64_t>(_dateData & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(_dateData >> 62); }
    int32_t get_Year() const;
    int32_t get_Month() const;
    int32_t get_Day() const;
    int32_t get_DayOfYear() const;
    DayOfWeek get_DayOfWeek() const;
    int32_t get_Hour() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerHour) % 24); }
    int32_t get_Minute() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerMinute) % 60); }
    int32_t get_Second() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerSecond) % 60); }
    int32_t get_Millisecond() const { return static_cast<int32_t>((get_Ticks() / TimeSpan::TicksPerMillisecond) % 1000); }
    DateTime get_Date() const;
    TimeSpan get_TimeOfDay() const { return TimeSpan{get_Ticks() % TimeSpan::TicksPerDay}; }

    DateTime AddTicks(int64_t ticks) const;
    DateTime Add(TimeSpan value) const { return AddTicks(value._ticks); }
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan{get_Ticks() - other.get_Ticks()}; }
    DateTime Subtract(TimeSpan value) const { return AddTicks(-value._ticks); }
    // Time-zone conversion through the C library (TZ); Utc stays, Local stays.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Invariant "G" ("MM/dd/yyyy HH:mm:ss"), standard formats d D f F g G M
    // o O r R s t T u U y Y, and custom formats (yyyy yy MM M MMM MMMM dd d
    // ddd dddd HH H hh h mm m ss s f..fffffff F..FFFFFFF tt t K z zz zzz,
    // quoted literals, "\" escapes). Bad formats raise FormatException.
    objrt::Ref<String> ToString() const;
    objrt::Ref<String> ToString(std::u16string_view format) const;
    // ISO 8601 ("yyyy-MM-dd[THH:mm[:ss[.fffffff]]][Z|+hh:mm]") and the
    // invariant forms ("MM/dd/yyyy[ HH:mm[:ss]]", "yyyy/MM/dd ..."), with a
    // space or 'T' between date and time. FormatException otherwise.
    static DateTime Parse(const objrt::Ref<String>& s);
    static bool TryParse(const objrt::Ref<String>& s, DateTime& result);
    // The text must match the custom format exactly.
    static DateTime ParseExact(const objrt::Ref<String>& s, std::u16string_view format);
    static bool TryParseExact(const objrt::Ref<String>& s, std::u16string_view format, DateTime& result);

    static int32_t Compare(DateTime a, DateTime b);
    friend bool operator==(DateTime a, DateTime b) { return a.get_Ticks() == b.get_Ticks(); }
    friend auto operator<=>(DateTime a, DateTime b) { return a.get_Ticks() <=> b.get_Ticks(); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
};

struct Guid
{
    int32_t _a;
    int16_t _b;
    int16_t _c;
    uint8_t _d, _e, _f, _g, _h, _i, _j, _k;

    static Guid NewGuid();   // random (version 4)
    static Guid Empty() { return Guid{}; }
    // The 16 bytes in the managed order (first three fields little-endian).
    static Guid FromBytes(const uint8_t bytes[16]);
    static Guid FromByteArray(const objrt::Ref<objrt::Array<uint8_t>>& bytes);   // ArgumentException unless 16 bytes
    void ToBytes(uint8_t out[16]) const;
    objrt::Ref<objrt::Array<uint8_t>> ToByteArray() const;
    // "D" (default, 8-4-4-4-12), "N" (32 digits), "B" ({...}), "P" ((...)), lower case.
    objrt::Ref<String> ToString() const;
    objrt::Ref<String> ToString(std::u16string_view format) const;
    // Any of the four forms, either case; FormatException otherwise.
    static Guid Parse(const objrt::Ref<String>& s);
    static bool TryParse(const objrt::Ref<String>& s, Guid& result);

    friend bool operator==(const Guid& a, const Guid& b);
};
}

namespace objrt::time
{
// The clock DateTime.UtcNow reads: UTC ticks since 0001-01-01. The host
// installs its clock (virtual time in runs and tests); default: the system
// clock. Null restores the default.
using ClockFn = int64_t (*)();
void SetClock(ClockFn clock);
int64_t UtcNowTicks();
System::DateTime FromUnixSeconds(int64_t seconds);
int64_t ToUnixSeconds(System::DateTime value);
double ToUnixSecondsExact(System::DateTime value);
}
