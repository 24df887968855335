#pragma once
// System.TimeZoneInfo: a zone with a fixed offset from UTC (the UTC zone and custom
// zones), or the device's local zone, whose offset at each instant comes from the
// C library (daylight saving included).
#include "System/DateTime.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace System
{
class TimeZoneInfo : public Object
{
    OBJRT_CLASS(TimeZoneInfo, Object)

public:
    struct Statics
    {
        objrt::Ref<TimeZoneInfo> utc;
        objrt::Ref<TimeZoneInfo> local;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TimeZoneInfo>(); }

    objrt::Ref<String> _id;
    objrt::Ref<String> _displayName;
    int64_t _baseUtcOffset; // ticks
    objrt::Bool _isLocal;

    void ctor() { Object::ctor(); }
    static objrt::Ref<TimeZoneInfo> get_Utc();
    static objrt::Ref<TimeZoneInfo> get_Local();
    // An offset that is not whole minutes or lies beyond ±14 hours raises
    // ArgumentException; a null id ArgumentNullException.
    static objrt::Ref<TimeZoneInfo> CreateCustomTimeZone(objrt::Ref<String> id, TimeSpan baseUtcOffset,
                                                         objrt::Ref<String> displayName,
                                                         objrt::Ref<String> standardDisplayName);
    objrt::Ref<String> get_Id() { return _id; }
    objrt::Ref<String> get_DisplayName() { return _displayName; }
    TimeSpan get_BaseUtcOffset() { return TimeSpan::FromTicks(_baseUtcOffset); }
    // The zone's offset from UTC at the UTC instant.
    TimeSpan GetUtcOffset(DateTime utc);
    // The UTC time (a Local time is taken to UTC first) as the zone's wall clock: of
    // kind Utc for the UTC zone, Local for the local zone, Unspecified otherwise. A
    // result outside the calendar is clamped to its ends. A null zone raises
    // ArgumentNullException.
    static DateTime ConvertTimeFromUtc(DateTime dateTime, objrt::Ref<TimeZoneInfo> destinationTimeZone);
};
}
