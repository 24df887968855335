#pragma once
// What a server call hands to its callback: the answer (HttpResponse) with its
// status part and the status numbers, the server configuration of connect answers,
// and the reading of a game-server answer's bytes into it.
#include "game/base/Endpoints.h"
#include "game/base/WireCodec.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

#include <optional>
#include <string>
#include <string_view>

namespace game
{
// The server configuration of connect and session answers.
class ConfigData : public System::Object
{
    OBJRT_CLASS(ConfigData, System::Object)

public:
    int32_t _id;
    objrt::Ref<System::String> localization_file_name;
    objrt::Ref<System::String> dlc_base_url;
    int32_t game_state_upload_delta;
    int32_t logs_upload_delta;
    objrt::Ref<System::String> live_version;
    objrt::Ref<System::String> cognito_pool_id;
    objrt::Ref<System::String> languages;
    void ctor() { System::Object::ctor(); }
};

}

namespace UlviBase
{
enum class StatusCode : int32_t
{
    UNKNOWN = -1,
    SUCCESS = 0,
    MAINTANCE_MODE = 5,
    ARENA_MAINTENANCE_MODE = 6,
    BAD_PARAMETER = 10,
    BAD_INPUT = 11,
    MISSING_OR_WRONG_DEFAULT_DATA = 12,
    MISSING_CHECKSUM = 13,
    MISSING_OR_WRONG_FILES_VERSIONS = 14,
    CHECKSUM_MISSMATCH = 15,
    WRONG_BODY = 16,
    MISSING_TOKEN = 20,
    MISSING_PLAYER_KEY = 21,
    MISSING_CLIENT_VERSION = 22,
    MISSING_DEVICE_TYPE = 23,
    MISSING_CLIENT_TIME = 24,
    MISSING_SERVER_IDENTIFIER = 25,
    MISSING_PUBLISHER_ID = 26,
    MISSING_SESSION_TOKEN = 27,
    INVALID_SESSION_TOKEN = 28,
    REDIS_CONNECTION_ERROR = 50,
    INVALID_GAME_USER = 100,
    ULVI_LIVE_NOT_AVAILABLE = 101,
    LOGIN_FAIL = 102,
    PLAYER_NOT_FOUND = 103,
    MISSING_PLAYER_EXP = 104,
    MISSING_PLAYER_LEVEL = 105,
    MISSING_PLAYER_PRIMARY_CURRENCY = 106,
    MISSING_PLAYER_RESOURCES = 107,
    INVALID_PLAYER_KEY = 108,
    MISSING_PLAYER_SOCIAL_TYPE = 109,
    MISSING_PLAYER_SOCIAL_ID = 110,
    MISSING_NAME = 111,
    ACHIEVEMENT_ALREADY_CLAIMED = 121,
    PLAYING_FROM_OTHER_DEVICE = 150,
    SOCIAL_MAPPING_NOT_FOUND = 151,
    SOCIAL_ALREADY_BOUND = 152,
    PLAYER_IS_BLOCKED = 153,
    FRIEND_NOT_EXIST = 200,
    Forbidden = 403,
    INVALID_FORMATION = 500,
    NO_MASTER_DATA_FOUND = 501,
    INVALID_ARENA_ENERGY = 600,
    INVALID_ARENA_BATTLE = 601,
    ARENA_ENERGY_REFILL_LIMIT_REACHED = 602,
    QUEST_ENERGY_REFILL_LIMIT_REACHED = 675,
    EVENT_EXPIRED = 700,
    EVENT_RETRY_LIMIT_REACHED = 702,
    NOT_ENOUGH_GEMS = 800,
    INBOX_MSG_ALREADY_CLAIMED = 904,
    GAME_LOADER_NOT_CONFIGURED = 9100,
    GAME_STATE_NOT_LOADED = 9101,
    META_DATA_NOT_LOADED = 9102,
    FORCE_UPDATE = 9103,
    PROMPT_UPDATE = 9104,
    CONNECTION_PROBLEM = 9105,
    GAME_STATE_PLAYER_KEY_MISMATCH = 9106,
    GAME_STATE_RESET = 9107,
    UNKNOW_ERROR = 9999,
};

class ResponseStatus : public System::Object
{
    OBJRT_CLASS(ResponseStatus, System::Object)

public:
    StatusCode status_no;
    objrt::Ref<System::String> status_message;
    double time;

    void ctor();
    void ctor(StatusCode code, objrt::Ref<System::String> message);
};

class HttpResponse : public System::Object
{
    OBJRT_CLASS(HttpResponse, System::Object)

public:
    objrt::Ref<ResponseStatus> status_data;
    objrt::Ref<System::String> raw_data;
    objrt::Ref<System::String> call_data;
    objrt::Ref<game::ConfigData> config_data;
    ServerType server_type;
    objrt::Ref<System::String> post_data;
    objrt::Ref<System::String> url;
    objrt::Ref<System::String> sync_data;
    // An answer that arrived and was refused for what it holds (unreadable, or inflating
    // past the cap), as against one that never came: its screens say it was refused.
    bool refused = false;

    void ctor() { System::Object::ctor(); }
    void ctor(StatusCode errorCode, objrt::Ref<System::String> msg);

    StatusCode get_Status();
    void set_Status(StatusCode value);
    objrt::Ref<System::String> get_Message();
    void set_Message(objrt::Ref<System::String> value);
    objrt::Ref<System::String> get_ResponseData() { return raw_data; }
    void set_ResponseData(objrt::Ref<System::String> value) { raw_data = value; }
    ServerType get_ServerType() { return server_type; }
    void set_ServerType(ServerType value) { server_type = value; }
    bool IsSuccess() { return status_data && status_data->status_no == StatusCode::SUCCESS; }
    virtual objrt::Ref<System::String> GetDecodedResponse() { return call_data; }
    virtual objrt::Ref<game::ConfigData> GetConfigData() { return config_data; }
    // The decoded data block as UTF-8 text (as GetDecodedResponse gives it): an answer's
    // readers parse this without a second, UTF-16 copy of a long block.
    virtual std::string GetDecodedText() { return objrt::ToUtf8(GetDecodedResponse()); }
    objrt::Ref<System::String> GetSyncData() { return sync_data; }
    // The server time in whole seconds: a fraction is dropped, NaN and
    // infinities give 0, values beyond 64 bits saturate.
    int64_t Time();
    void print() {}
};

// A whole number of seconds from a server time (the conversion of Time).
int64_t WholeSeconds(double time);
// -1, 0 or 1 comparing dotted versions ("major.minor[.build[.revision]]", a missing
// component below any present one); null when either text is not such a version.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

// The game-server answer of raw (still compressed) bytes: inflated (capped) and read
// into a new HttpResponse whose raw_data is the whole text; null when the bytes are not
// zlib, inflate beyond the cap or are not an answer object.
// `klass` is the answer class to read into (an HttpResponse or a subclass).
objrt::Ref<HttpResponse> ReadGameAnswer(std::string_view raw, objrt::ClassInfo* klass = nullptr);
// Whether the checksum header of an answer verifies its raw bytes under the key
// (exact, lowercase text).
bool AnswerChecksumMatches(std::string_view raw, std::string_view header, std::string_view salt);
}
