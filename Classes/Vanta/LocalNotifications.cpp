#include "Classes/Vanta/LocalNotifications.h"

#include "Classes/PlayerEntry.h"
#include "plat/localnotify.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using Value = rapidjson::Value;

std::vector<std::unique_ptr<NativeLocalNotification>> g_ReceivedLocal;
std::vector<std::unique_ptr<NativeRemoteNotification>> g_ReceivedRemote;
std::optional<std::vector<uint8_t>> g_DeviceToken;
std::string g_RemoteRegistrationError;

// Payloads nest no deeper than this; deeper text is read as no payload.
constexpr unsigned kMaxPayloadNesting = 64;

bool NestingWithin(const std::string& text, unsigned limit)
{
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return false;
        }
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return true;
}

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

plat::LocalNotification ParseLocalNotification(const std::string& json)
{
    plat::LocalNotification notification;
    if (!NestingWithin(json, kMaxPayloadNesting))
        return notification;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return notification;
    if (const Value* body = Member(document, "alertBody"); body && body->IsString())
        notification.alertBody = Text(*body);
    if (const Value* sound = Member(document, "soundName"); sound && sound->IsString())
        notification.soundName = Text(*sound);
    if (const Value* date = Member(document, "fireDate"); date && date->IsNumber())
        notification.fireDate = date->GetDouble();
    return notification;
}
} // namespace

NativeRemoteNotification ParseRemoteNotification(const std::string& payload)
{
    NativeRemoteNotification record;
    if (!NestingWithin(payload, kMaxPayloadNesting))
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

void OnLocalNotificationReceived(const std::string& json)
{
    auto wrapper = std::make_unique<NativeLocalNotification>();
    wrapper->notification = std::make_unique<plat::LocalNotification>(ParseLocalNotification(json));
    g_ReceivedLocal.push_back(std::move(wrapper));
}

void OnRemoteNotificationReceived(const std::string& payload)
{
    g_ReceivedRemote.push_back(std::make_unique<NativeRemoteNotification>(ParseRemoteNotification(payload)));
}

void OnDeviceTokenReceived(const std::vector<uint8_t>& token)
{
    g_DeviceToken = token;
}

void OnRemoteRegistrationFailed(const std::string& description)
{
    g_RemoteRegistrationError = description.empty() ? "unknown error" : description;
}

void InstallNotificationShellHooks()
{
    ShellHooks& hooks = GetShellHooks();
    hooks.onLocalNotification = &OnLocalNotificationReceived;
    hooks.onRemoteNotification = &OnRemoteNotificationReceived;
    hooks.onRemoteNotificationDeviceToken = &OnDeviceTokenReceived;
    hooks.onRemoteNotificationRegistrationError = &OnRemoteRegistrationFailed;
}

const std::vector<std::unique_ptr<NativeLocalNotification>>& GetReceivedLocalNotifications()
{
    return g_ReceivedLocal;
}

const std::vector<std::unique_ptr<NativeRemoteNotification>>& GetReceivedRemoteNotifications()
{
    return g_ReceivedRemote;
}

const std::optional<std::vector<uint8_t>>& GetDeviceToken()
{
    return g_DeviceToken;
}

const std::string& GetRemoteRegistrationError()
{
    return g_RemoteRegistrationError;
}

NativeLocalNotification* CreateLocalNotification()
{
    auto* wrapper = new NativeLocalNotification();
    if (plat::NotificationFake::Get().HasLocalNotificationClass())
        wrapper->notification = std::make_unique<plat::LocalNotification>();
    return wrapper;
}

void ReleaseLocalNotification(NativeLocalNotification* wrapper)
{
    delete wrapper;
}

void SetLocalNotificationFireDate(NativeLocalNotification* wrapper, double secondsSince2001)
{
    if (wrapper && wrapper->notification)
        wrapper->notification->fireDate = secondsSince2001;
}

void SetLocalNotificationAlertBody(NativeLocalNotification* wrapper, const char* utf8OrNull)
{
    if (wrapper && wrapper->notification)
        wrapper->notification->alertBody = utf8OrNull ? std::optional<std::string>(utf8OrNull) : std::nullopt;
}

void SetLocalNotificationSoundName(NativeLocalNotification* wrapper, const char* utf8OrNull)
{
    if (wrapper && wrapper->notification)
        wrapper->notification->soundName = utf8OrNull ? std::optional<std::string>(utf8OrNull) : std::nullopt;
}

const char* GetDefaultNotificationSoundName()
{
    return plat::kDefaultNotificationSoundName;
}

void ScheduleLocalNotification(NativeLocalNotification* wrapper)
{
    if (wrapper && wrapper->notification)
        plat::NotificationFake::Get().Schedule(*wrapper->notification);
}

void CancelAllLocalNotifications()
{
    plat::NotificationFake::Get().CancelAll();
}

void ClearLocalNotifications()
{
    g_ReceivedLocal.clear();
}

void ResetNotificationsForTests()
{
    g_ReceivedLocal.clear();
    g_ReceivedRemote.clear();
    g_DeviceToken.reset();
    g_RemoteRegistrationError.clear();
}
