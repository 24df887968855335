#include "game/base/Utilities.h"

#include "api/Attributes.h"
#include "objrt/exceptions.h"
#include "System/DateTime.h"

#include <string>

namespace UlviBase
{
using objrt::Ref;
using System::String;

RGB Utilities::GetRGB(int32_t colorInHex)
{
    uint32_t bits = static_cast<uint32_t>(colorInHex);
    return RGB{static_cast<int32_t>((bits >> 16) & 0xff), static_cast<int32_t>((bits >> 8) & 0xff),
               static_cast<int32_t>(bits & 0xff)};
}

Ref<Utilities::StringMap> Utilities::GetDictionaryFromQueryString(Ref<String> sParams)
{
    auto map = objrt::New<StringMap>();
    std::string text = sParams ? objrt::ToUtf8(sParams) : std::string();
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        size_t eq = piece.find('=');
        if (eq == std::string::npos)
            objrt::ThrowIndexOutOfRange();
        size_t next = piece.find('=', eq + 1);
        std::string value = piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        map->Add(String::NewUtf8(piece.substr(0, eq)), String::NewUtf8(value));
        start = end + 1;
    }
    return map;
}

bool Utilities::IsFXSupported()
{
    using G = VantaEngine::iPhoneGeneration;
    switch (VantaEngine::iPhone::get_generation())
    {
    case G::iPhone:
    case G::iPhone3G:
    case G::iPhone3GS:
    case G::iPhone4:
    case G::iPodTouch1Gen:
    case G::iPodTouch2Gen:
    case G::iPodTouch3Gen:
    case G::iPodTouch4Gen:
    case G::iPad1Gen:
    case G::iPadUnknown: return false;
    default: return true;
    }
}

Ref<String> Utilities::FormattedTimeSince(int64_t timestamp, bool isExpiredTime)
{
    System::DateTime then = objrt::time::FromUnixSeconds(timestamp);
    int64_t s = System::DateTime::get_UtcNow().Subtract(then).get_Ticks() / System::TimeSpan::TicksPerSecond;
    if (isExpiredTime)
        s = -s;
    const char* suffix = isExpiredTime ? " later" : " ago";
    auto text = [&](int64_t count, const char* unit, bool plural) {
        return String::NewUtf8(std::to_string(count) + unit + (plural ? "s" : "") + suffix);
    };
    if (s == 0)
        return String::NewUtf8("Just now");
    if (s < 60)
        return text(s, " second", s != 1 && s > 0);
    if (s < 3600)
        return text(s / 60, " minute", s >= 120);
    if (s < 86400)
        return text(s / 3600, " hour", s >= 7200);
    if (s < 604800)
        return text(s / 86400, " day", s >= 172800);
    if (s < 2592000)
        return text(s / 604800, " week", s > 1209599);
    if (s < 15552000)
        return text(s / 2592000, " month", s >= 5184000);
    return then.ToString(u"dd/MM/yyyy");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::RGB, "UlviBase", "RGB")
{
    using T = UlviBase::RGB;
    c.Field("R", &T::R, Public);
    c.Field("G", &T::G, Public);
    c.Field("B", &T::B, Public);
}

OBJRT_REGISTER(UlviBase::Utilities, "UlviBase", "Utilities")
{
    using T = UlviBase::Utilities;
    c.Method("GetRGB", &T::GetRGB, Public);
    c.Method("GetDictionaryFromQueryString", &T::GetDictionaryFromQueryString, Public);
    c.Method("IsFXSupported", &T::IsFXSupported, Public);
    c.Method("FormattedTimeSince", &T::FormattedTimeSince, Public);
}
