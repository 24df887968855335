/*
 * Builds and reads the answer object of a server call, and registers its types with the object
 * runtime. ReadGameAnswer inflates raw bytes, keeps the text and lets the Json reader fill an
 * HttpResponse; the accessors then go through status_data, which may be null. Some of them create
 * a missing status and others only report its absence, so calling one can change the object.
 * AnswerChecksumMatches is a separate step for the caller and works on the same bytes while they
 * are still compressed.
 */
#include "game/base/Response.h"

#include "game/base/Json.h"
#include "game/base/ServerText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace UlviBase
{
using objrt::Ref;
using System::String;

// Starts at UNKNOWN (-1) because SUCCESS is 0: a status left at zero would pass IsSuccess.
void ResponseStatus::ctor()
{
    System::Object::ctor();
    status_no = StatusCode::UNKNOWN;
}

void ResponseStatus::ctor(StatusCode code, Ref<String> message)
{
    System::Object::ctor();
    status_no = code;
    status_message = message;
}

// Creates the status at once, so an answer built this way has one from the start; the constructor
// without arguments leaves status_data alone.
void HttpResponse::ctor(StatusCode errorCode, Ref<String> msg)
{
    System::Object::ctor();
    status_data = objrt::New<ResponseStatus>(errorCode, msg);
}

// Reading has a side effect: an answer without a status gets one here, at UNKNOWN, and keeps it.
// IsSuccess creates nothing and is false both before and after.
StatusCode HttpResponse::get_Status()
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    return status_data->status_no;
}

// Changes the code alone; a message or time already held by the status stays.
void HttpResponse::set_Status(StatusCode value)
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    status_data->status_no = value;
}

// Null stands for two cases, no status at all and a status without a message. Unlike get_Status,
// this leaves status_data as it was.
Ref<String> HttpResponse::get_Message()
{
    return status_data ? status_data->status_message : nullptr;
}

// Setting a message on an answer without a status creates one at UNKNOWN, so IsSuccess stays false
// until set_Status is called.
void HttpResponse::set_Message(Ref<String> value)
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    status_data->status_message = value;
}

// Truncation goes toward zero: 1.9 gives 1 and -1.9 gives -1. The range checks must come before
// the cast, since converting a double outside the int64_t range is undefined behaviour.
int64_t WholeSeconds(double time)
{
    if (std::isnan(time) || std::isinf(time))
        return 0;
    double whole = std::trunc(time);
    // The bound is 2^63 with >=, because the largest int64_t, 2^63 - 1, has no exact double and
    // would round up to 2^63.
    if (whole >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    // Strictly less here: -2^63 is an exact double and also the smallest int64_t, so it can be
    // cast as it is.
    if (whole < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

// A result of 0 can also mean that there is no status, or that its time was NaN or infinite.
int64_t HttpResponse::Time()
{
    return status_data ? WholeSeconds(status_data->time) : 0;
}

// Components compare as numbers, so "1.10" is above "1.9". An absent one is -1, which puts "1.2"
// below "1.2.0". Texts such as "1", "1.2." and "1.2.3.4.5" give nullopt, which callers must keep
// apart from 0, the result for equal versions.
std::optional<int> CompareVersions(std::string_view a, std::string_view b)
{
    // Two to four non-negative decimal components; absent ones count as -1.
    auto parse = [](std::string_view text, int64_t (&parts)[4]) {
        int count = 0;
        size_t at = 0;
        for (int64_t& p : parts)
            p = -1;
        while (count < 4)
        {
            size_t dot = text.find('.', at);
            std::string_view part = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
            int32_t value = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
            // from_chars stops at the first character it can't use, so the end check is what
            // refuses "2a". The error code catches numbers beyond int32_t, and the sign check
            // refuses "-1".
            if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0)
                return false;
            parts[count++] = value;
            if (dot == std::string_view::npos)
                return count >= 2;
            // After a trailing dot this equals the text's size, which substr accepts; the next
            // round then finds an empty part and refuses the text.
            at = dot + 1;
        }
        // Reached when a dot still follows the fourth component.
        return false;
    };
    int64_t x[4], y[4];
    if (!parse(a, x) || !parse(b, y))
        return std::nullopt;
    // The first difference decides, from the major number down: "2.0" is above "1.9.9" whatever
    // follows.
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Null covers each failure alike: a class that isn't an HttpResponse, bytes that don't inflate,
// and text that doesn't read as the class. The class is checked first, before any work on the
// bytes.
Ref<HttpResponse> ReadGameAnswer(std::string_view raw, objrt::ClassInfo* klass)
{
    if (klass == nullptr)
        klass = objrt::ClassOf<HttpResponse>();
    else if (!klass->IsSubclassOf(objrt::ClassOf<HttpResponse>()))
        return nullptr;
    std::optional<std::string> text = wire::Inflate(raw);
    if (!text)
        return nullptr;
    // The whole text is kept beside the blocks the readers take (the sign-in's and the
    // time's are read from it); the inflate cap bounds both copies.
    Ref<String> kept = String::NewUtf8(*text);
    // The text is moved into the reader, so the kept copy has to be made before this call.
    Ref<HttpResponse> answer = Json::ReadInPlace(klass, std::move(*text)).As<HttpResponse>();
    // Moving from the string leaves the optional engaged; the reset ends the moved-from string
    // here instead of at the return.
    text.reset();
    if (answer)
        answer->raw_data = kept;
    return answer;
}

// An empty salt fails before a checksum is computed, so a missing key can't verify an answer. The
// bytes must be the ones passed to ReadGameAnswer, not the inflated text.
bool AnswerChecksumMatches(std::string_view raw, std::string_view header, std::string_view salt)
{
    return !salt.empty() && header == wire::Checksum(raw, salt);
}
}

using namespace objrt::attrs;

// Registered with an empty namespace, although the C++ type lives in game. Each quoted name is
// separate from its member pointer, so renaming a C++ member leaves the registered name unchanged.
OBJRT_REGISTER(game::ConfigData, "", "ConfigData")
{
    using T = game::ConfigData;
    c.Field("_id", &T::_id, Public);
    c.Field("localization_file_name", &T::localization_file_name, Public);
    c.Field("dlc_base_url", &T::dlc_base_url, Public);
    c.Field("game_state_upload_delta", &T::game_state_upload_delta, Public);
    c.Field("logs_upload_delta", &T::logs_upload_delta, Public);
    c.Field("live_version", &T::live_version, Public);
    c.Field("cognito_pool_id", &T::cognito_pool_id, Public);
    c.Field("languages", &T::languages, Public);
    c.Ctor<void()>(&T::ctor);
}

// Repeats the enum of Response.h by hand, names and values. A code added or renumbered there must
// be changed here too, or the runtime's table disagrees with the C++ one.
OBJRT_REGISTER(UlviBase::StatusCode, "UlviBase", "StatusCode")
{
    c.Enum({{"UNKNOWN", -1},
            {"SUCCESS", 0},
            {"MAINTANCE_MODE", 5},
            {"ARENA_MAINTENANCE_MODE", 6},
            {"BAD_PARAMETER", 10},
            {"BAD_INPUT", 11},
            {"MISSING_OR_WRONG_DEFAULT_DATA", 12},
            {"MISSING_CHECKSUM", 13},
            {"MISSING_OR_WRONG_FILES_VERSIONS", 14},
            {"CHECKSUM_MISSMATCH", 15},
            {"WRONG_BODY", 16},
            {"MISSING_TOKEN", 20},
            {"MISSING_PLAYER_KEY", 21},
            {"MISSING_CLIENT_VERSION", 22},
            {"MISSING_DEVICE_TYPE", 23},
            {"MISSING_CLIENT_TIME", 24},
            {"MISSING_SERVER_IDENTIFIER", 25},
            {"MISSING_PUBLISHER_ID", 26},
            {"MISSING_SESSION_TOKEN", 27},
            {"INVALID_SESSION_TOKEN", 28},
            {"REDIS_CONNECTION_ERROR", 50},
            {"INVALID_GAME_USER", 100},
            {"ULVI_LIVE_NOT_AVAILABLE", 101},
            {"LOGIN_FAIL", 102},
            {"PLAYER_NOT_FOUND", 103},
            {"MISSING_PLAYER_EXP", 104},
            {"MISSING_PLAYER_LEVEL", 105},
            {"MISSING_PLAYER_PRIMARY_CURRENCY", 106},
            {"MISSING_PLAYER_RESOURCES", 107},
            {"INVALID_PLAYER_KEY", 108},
            {"MISSING_PLAYER_SOCIAL_TYPE", 109},
            {"MISSING_PLAYER_SOCIAL_ID", 110},
            {"MISSING_NAME", 111},
            {"ACHIEVEMENT_ALREADY_CLAIMED", 121},
            {"PLAYING_FROM_OTHER_DEVICE", 150},
            {"SOCIAL_MAPPING_NOT_FOUND", 151},
            {"SOCIAL_ALREADY_BOUND", 152},
            {"PLAYER_IS_BLOCKED", 153},
            {"FRIEND_NOT_EXIST", 200},
            {"Forbidden", 403},
            {"INVALID_FORMATION", 500},
            {"NO_MASTER_DATA_FOUND", 501},
            {"INVALID_ARENA_ENERGY", 600},
            {"INVALID_ARENA_BATTLE", 601},
            {"ARENA_ENERGY_REFILL_LIMIT_REACHED", 602},
            {"QUEST_ENERGY_REFILL_LIMIT_REACHED", 675},
            {"EVENT_EXPIRED", 700},
            {"EVENT_RETRY_LIMIT_REACHED", 702},
            {"NOT_ENOUGH_GEMS", 800},
            {"INBOX_MSG_ALREADY_CLAIMED", 904},
            {"GAME_LOADER_NOT_CONFIGURED", 9100},
            {"GAME_STATE_NOT_LOADED", 9101},
            {"META_DATA_NOT_LOADED", 9102},
            {"FORCE_UPDATE", 9103},
            {"PROMPT_UPDATE", 9104},
            {"CONNECTION_PROBLEM", 9105},
            {"GAME_STATE_PLAYER_KEY_MISMATCH", 9106},
            {"GAME_STATE_RESET", 9107},
            {"UNKNOW_ERROR", 9999}});
}

// ctor is overloaded, so the signature given to each Ctor entry selects the overload.
OBJRT_REGISTER(UlviBase::ResponseStatus, "UlviBase", "ResponseStatus")
{
    using T = UlviBase::ResponseStatus;
    c.Field("status_no", &T::status_no, Public);
    c.Field("status_message", &T::status_message, Public);
    c.Field("time", &T::time, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(UlviBase::StatusCode, objrt::Ref<System::String>)>(&T::ctor);
}

// The flags are stated by hand: server_type is Private here while public in C++, and is reached
// through the ServerType property. ResponseData has no field of its own; its accessors work on
// raw_data. The Virtual flags follow the virtual methods in the header.
OBJRT_REGISTER(UlviBase::HttpResponse, "UlviBase", "HttpResponse")
{
    using T = UlviBase::HttpResponse;
    c.Field("status_data", &T::status_data, Public);
    c.Field("raw_data", &T::raw_data, Public);
    c.Field("call_data", &T::call_data, Public);
    c.Field("config_data", &T::config_data, Public);
    c.Field("server_type", &T::server_type, Private);
    c.Field("post_data", &T::post_data, Public);
    c.Field("url", &T::url, Public);
    c.Field("sync_data", &T::sync_data, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(UlviBase::StatusCode, objrt::Ref<System::String>)>(&T::ctor);
    c.Property("Status", &T::get_Status, &T::set_Status, Public);
    c.Property("Message", &T::get_Message, &T::set_Message, Public);
    c.Property("ResponseData", &T::get_ResponseData, &T::set_ResponseData, Public);
    c.Property("ServerType", &T::get_ServerType, &T::set_ServerType, Public);
    c.Method("IsSuccess", &T::IsSuccess, Public);
    c.Method("GetDecodedResponse", &T::GetDecodedResponse, Public | Virtual);
    c.Method("GetConfigData", &T::GetConfigData, Public | Virtual);
    c.Method("GetSyncData", &T::GetSyncData, Public);
    c.Method("Time", &T::Time, Public);
    c.Method("print", &T::print, Public);
}

