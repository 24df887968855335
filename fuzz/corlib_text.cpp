// Text that reaches the class library from outside (server answers, saved
// state, content files): number, boolean, date, time-span and Guid parsing,
// Base64 decoding and composite / numeric / date format strings. Input: the
// first line is used as a format string, the whole input as text to parse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "System/DateTime.h"
#include "fuzz/support/Check.h"
#include "objrt/enc.h"
#include "objrt/fmt.h"
#include "objrt/gc.h"

namespace
{
using objrt::Ref;
using StringRef = Ref<System::String>;

using vanta::fuzz::Check;

template <class F> void ExpectOnlyFormatErrors(F&& f)
{
    try
    {
        f();
    }
    catch (const objrt::Thrown<System::FormatException>&)
    {
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        return true;
    }();
    (void)started;
    if (size > 4096)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    StringRef text = System::String::NewUtf8(bytes);
    std::string firstLine = bytes.substr(0, bytes.find('\n'));
    StringRef format = System::String::NewUtf8(firstLine);

    // Parsers report failure without throwing; accepted numbers round-trip.
    int32_t i32 = 0;
    if (objrt::fmt::TryParseInt32(text, i32))
        Check(objrt::fmt::ParseInt32(objrt::fmt::ToString(i32)) == i32);
    int64_t i64 = 0;
    objrt::fmt::TryParseInt64(text, i64);
    double d = 0;
    if (objrt::fmt::TryParseDouble(text, d) && std::isfinite(d))
        Check(objrt::fmt::ParseDouble(objrt::fmt::ToString(d)) == d);
    float f = 0;
    if (objrt::fmt::TryParseSingle(text, f) && std::isfinite(f))
        Check(objrt::fmt::ParseSingle(objrt::fmt::ToString(f)) == f);
    bool b = false;
    objrt::fmt::TryParseBoolean(text, b);

    System::DateTime date{};
    if (System::DateTime::TryParse(text, date))
        Check(date.get_Ticks() >= 0 && date.get_Ticks() <= System::DateTime::MaxTicks);
    System::DateTime exact{};
    if (!format->View().empty() && bytes.size() > firstLine.size())
    {
        StringRef rest = System::String::NewUtf8(bytes.substr(firstLine.size() + 1));
        System::DateTime::TryParseExact(rest, format->View(), exact);
    }
    System::TimeSpan span{};
    if (System::TimeSpan::TryParse(text, span))
        Check(System::TimeSpan::Parse(span.ToString()) == span);
    System::Guid guid{};
    if (System::Guid::TryParse(text, guid))
        Check(System::Guid::Parse(guid.ToString()) == guid);

    // Base64: whatever decodes encodes back to text that decodes the same.
    Ref<objrt::Array<uint8_t>> decoded;
    if (objrt::enc::TryFromBase64(text->View(), decoded))
    {
        Ref<objrt::Array<uint8_t>> again = objrt::enc::FromBase64String(objrt::enc::ToBase64String(decoded));
        Check(again->Length() == decoded->Length() &&
              std::memcmp(again->Data(), decoded->Data(), static_cast<std::size_t>(decoded->Length())) == 0);
    }

    // Format strings: only FormatException may come out.
    ExpectOnlyFormatErrors([&] {
        objrt::fmt::Format(format, int32_t(-1234), 3.25, "s", System::DateTime::Make(2015, 3, 7, 21, 5, 2, 40));
    });
    ExpectOnlyFormatErrors([&] { objrt::fmt::ToString(int32_t(-98765), format->View()); });
    ExpectOnlyFormatErrors([&] { objrt::fmt::ToString(1234.5678, format->View()); });
    ExpectOnlyFormatErrors([&] { objrt::fmt::ToString(-0.000125f, format->View()); });
    ExpectOnlyFormatErrors([&] { objrt::fmt::ToString(uint64_t(18446744073709551615ull), format->View()); });
    ExpectOnlyFormatErrors([&] { System::DateTime::Make(2015, 3, 7, 21, 5, 2, 40).ToString(format->View()); });
    ExpectOnlyFormatErrors([&] { System::TimeSpan::Make(1, 2, 3, 4, 5).ToString(format->View()); });
    return 0;
}
