#pragma once
// Server calls: the answer every call hands to its callback (HttpResponse with its
// status part and status numbers), the task of one request (HttpTask: wire
// format, time-out on download progress, minimum duration, answer checks, error
// popups with retry, forced update) and the service that queues the tasks and
// runs them one at a time (HttpService).
#include "api/services/WWW.h"
#include "game/base/Endpoints.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/StackQueue.h"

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

enum class RequestType : int32_t
{
    GET = 0,
    POST = 1,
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

class HttpTask : public System::Object
{
    OBJRT_CLASS(HttpTask, System::Object)

public:
    using Args = objrt::Array<objrt::Ref<System::Object>>;

    objrt::Ref<UlviAction> m_callback;
    objrt::Ref<System::String> m_requestUri;
    objrt::Ref<System::String> m_cookie;
    float m_requestTime;
    RequestType m_requestType;
    int32_t m_tag;
    objrt::Ref<HttpResponse> m_responseObj;
    ServerType m_serverType;
    objrt::Bool m_forceRetry;
    objrt::Bool m_showError;
    objrt::Bool m_WaitMeta;
    float m_mimTime;
    float m_timeOut;
    objrt::Bool m_requesting;
    objrt::Ref<Bytes> m_postBytes;

    struct Statics
    {
        objrt::Ref<System::String> security_salt;  // never logged
        objrt::Ref<System::String> e_token;        // never logged
        objrt::Ref<UlviAction> OnHttpRequestStarted;
        objrt::Ref<UlviAction> OnHttpRequestFailed;
        objrt::Ref<UlviAction> OnHttpRequestSucceed;
        objrt::Ref<UlviAction> OnForceUpdateRequired;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<HttpTask>(); }

    void ctor(objrt::Ref<System::String> url, int32_t tag, ServerType type, objrt::Ref<UlviAction> callback, bool retry,
              bool showError, bool waitMetaUpdated);
    void ctor(objrt::Ref<System::String> url, objrt::Ref<System::String> postData, int32_t tag, ServerType type,
              objrt::Ref<UlviAction> callback, bool retry, bool showError, bool waitMetaUpdated);

    objrt::Ref<Task> StartRequest();
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone();
    objrt::Ref<HttpResponse> get_Response() { return m_responseObj; }
    objrt::Ref<System::String> get_RequestUri() { return m_requestUri; }
    objrt::Ref<System::String> get_Cookie() { return m_cookie; }
    void EndRequest(bool success);
    void OnMetaUpdated();

    objrt::Coro Request(objrt::Ref<System::String> url, objrt::Ref<Bytes> postData);
    objrt::Coro Requesting();
    void HandleTimeout();
    void HandleError();
    // The error popup; `action` is what its button does (see PopupAction).
    void ShowError(const char* title, const char* body, int32_t action);
    void RunPopupAction(int32_t action);
    void RestartRequest();

    // What an error popup's button does.
    static constexpr int32_t kActionEndFailed = 0;
    static constexpr int32_t kActionRetry = 1;
    static constexpr int32_t kActionNoNetwork = 2;  // retry, or fail with the "not available" answer
    static constexpr int32_t kActionSessionInvalid = 3;

    static void add_OnForceUpdateRequired(objrt::Ref<UlviAction> handler);
    static void remove_OnForceUpdateRequired(objrt::Ref<UlviAction> handler);
};

class HttpService : public CSingleton
{
    OBJRT_CLASS(HttpService, CSingleton)

public:
    using TaskQueue = System::Collections::Generic::Queue<objrt::Ref<HttpTask>>;
    using StringMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    using Paths = System::Collections::Generic::List<objrt::Ref<System::String>>;

    objrt::Ref<TaskQueue> m_taskQueue;
    objrt::Bool m_idle;

    void ctor();
    objrt::Ref<HttpTask> GET(objrt::Ref<System::String> url, int32_t tag, ServerType sType,
                             objrt::Ref<UlviAction> callback, bool retry, bool showError, bool waitMeta);
    objrt::Ref<HttpTask> POST(objrt::Ref<System::String> url, objrt::Ref<System::String> postData, int32_t tag,
                              ServerType sType, objrt::Ref<UlviAction> callback, bool retry, bool showError,
                              bool waitMeta);
    void UploadFile(objrt::Ref<System::String> url, objrt::Ref<Paths> filePaths, objrt::Ref<StringMap> postJson);
    objrt::Ref<System::String> ProcessUrl(objrt::Ref<System::String> url) { return url; }
    void Awake() {}

    objrt::Ref<HttpTask> Enqueue(objrt::Ref<HttpTask> task);
    objrt::Coro ProcessHttpTaskQueue();
    objrt::Coro UploadFileCoroutine(objrt::Ref<System::String> url, objrt::Ref<VantaEngine::WWWForm> form);
};
}
