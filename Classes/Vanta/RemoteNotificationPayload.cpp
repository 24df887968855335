// Remote-notification payloads read into their fixed records.
#include "Classes/Vanta/LocalNotifications.h"
#include "plat/files.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using Value = rapidjson::Value;

// Payloads nest no deeper than this; deeper text is read as no payload.
constexpr unsigned kMaxPayloadNesting = 64;
} // namespace

bool PayloadNestingWithinLimit(const std::string& text)
{
    return plat::JsonNestingWithin(text, kMaxPayloadNesting);
}

namespace
{
std::string Text(const Value& value)
{
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    if (value.IsNull())
        return std::string();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A number's integer value: a number truncated and held in 32 bits, a text's leading
// digits, 0 otherwise.
int32_t IntegerValue(const Value& value)
{
    double number = 0.0;
    if (value.IsNumber())
        number = value.GetDouble();
    else if (value.IsString())
        number = std::strtod(value.GetString(), nullptr);
    else if (value.IsBool())
        number = value.GetBool() ? 1.0 : 0.0;
    if (!std::isfinite(number))
        return 0;
    number = std::trunc(number);
    if (number > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (number < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(number);
}

// A value's truth: true, a number other than 0, or a text starting with Y, y, T, t or
// a non-zero digit.
bool BoolValue(const Value& value)
{
    if (value.IsBool())
        return value.GetBool();
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    if (value.IsString())
    {
        const char* s = value.GetString();
        while (*s == ' ' || *s == '+' || *s == '-' || *s == '0')
            ++s;
        return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
    }
    return false;
}

const Value* Member(const Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

} // namespace

NativeRemoteNotification ParseRemoteNotification(const std::string& payload)
{
    NativeRemoteNotification record;
    if (!PayloadNestingWithinLimit(payload))
        return record;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(payload.c_str(), payload.size());
    if (document.HasParseError() || !document.IsObject())
        return record;
    for (const auto& member : document.GetObject())
    {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (key != "aps")
        {
            if (!record.userInfo)
                record.userInfo.emplace();
            // A key given twice keeps its last value, as in a dictionary.
            auto same = std::find_if(record.userInfo->begin(), record.userInfo->end(),
                                     [&](const auto& entry) { return entry.first == key; });
            if (same != record.userInfo->end())
                same->second = Text(member.value);
            else
                record.userInfo->emplace_back(std::move(key), Text(member.value));
            continue;
        }
        const Value& aps = member.value;
        if (!aps.IsObject())
            continue;
        if (const Value* alert = Member(aps, "alert"))
        {
            if (alert->IsObject())
            {
                if (const Value* body = Member(*alert, "body"))
                    record.alertBody = Text(*body);
                if (const Value* showView = Member(*alert, "show-view"))
                    record.showView = BoolValue(*showView);
            }
            else
                record.alertBody = Text(*alert);
        }
        if (const Value* badge = Member(aps, "badge"))
            record.badge = IntegerValue(*badge);
        if (const Value* sound = Member(aps, "sound"))
            record.soundName = Text(*sound);
    }
    return record;
}

