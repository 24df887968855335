#include "game/base/Http.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/services/WWWForm.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/content/Text.h"
#include "game/online/PlayerStatus.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"
#include "objrt/enc.h"
#include "System/Collections/Generic/List.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace UlviBase
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::WWW;

namespace
{
const char* const kNotAvailable = "Server not available!\nPlease try again";

Ref<String> Text(std::string_view utf8)
{
    return String::NewUtf8(utf8);
}

Ref<HttpTask::Args> NoArgs()
{
    return HttpTask::Args::New(0);
}

// A header of the answer; names are kept in upper case by the transport.
Ref<String> Header(const Ref<WWW>& www, const char* name)
{
    Ref<WWW::StringMap> headers = www->get_responseHeaders();
    Ref<String> key = Text(name);
    if (!headers || !headers->ContainsKey(key))
        return nullptr;
    return headers->get_Item(key);
}

bool IsEmpty(const Ref<String>& s)
{
    return !s || s->View().empty();
}
}

// ---- responses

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

void HttpResponse::ctor(StatusCode errorCode, Ref<String> msg)
{
    System::Object::ctor();
    status_data = objrt::New<ResponseStatus>(errorCode, msg);
}

StatusCode HttpResponse::get_Status()
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    return status_data->status_no;
}

void HttpResponse::set_Status(StatusCode value)
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    status_data->status_no = value;
}

Ref<String> HttpResponse::get_Message()
{
    return status_data ? status_data->status_message : nullptr;
}

void HttpResponse::set_Message(Ref<String> value)
{
    if (!status_data)
        status_data = objrt::New<ResponseStatus>();
    status_data->status_message = value;
}

int64_t WholeSeconds(double time)
{
    if (std::isnan(time) || std::isinf(time))
        return 0;
    double whole = std::trunc(time);
    if (whole >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (whole < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

int64_t HttpResponse::Time()
{
    return status_data ? WholeSeconds(status_data->time) : 0;
}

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
            if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0)
                return false;
            parts[count++] = value;
            if (dot == std::string_view::npos)
                return count >= 2;
            at = dot + 1;
        }
        return false;
    };
    int64_t x[4], y[4];
    if (!parse(a, x) || !parse(b, y))
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

// ---- the task

void HttpTask::ctor(Ref<String> url, int32_t tag, ServerType type, Ref<UlviAction> callback, bool retry,
                    bool showError, bool waitMetaUpdated)
{
    System::Object::ctor();
    m_requestUri = url;
    m_tag = tag;
    m_serverType = type;
    m_callback = callback;
    m_forceRetry = retry;
    m_showError = showError;
    m_WaitMeta = waitMetaUpdated;
    m_requestType = RequestType::GET;
    m_requesting = true;
    m_mimTime = 0.4f;
    m_timeOut = 15.0f;
}

void HttpTask::ctor(Ref<String> url, Ref<String> postData, int32_t tag, ServerType type, Ref<UlviAction> callback,
                    bool retry, bool showError, bool waitMetaUpdated)
{
    ctor(url, tag, type, callback, retry, showError, waitMetaUpdated);
    m_requestType = RequestType::POST;
    m_postBytes = objrt::enc::Utf8GetBytes(postData ? postData : String::Empty());
}

void HttpTask::add_OnForceUpdateRequired(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnForceUpdateRequired, handler);
}

void HttpTask::remove_OnForceUpdateRequired(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnForceUpdateRequired, handler);
}

Ref<Task> HttpTask::StartRequest()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnHttpRequestStarted, NoArgs());
    return Task::Create(Request(m_requestUri, m_postBytes));
}

Coro HttpTask::Requesting()
{
    while (m_requesting)
        co_yield nullptr;
}

Ref<VantaEngine::Coroutine> HttpTask::get_UntilDone()
{
    return Task::Create(Requesting())->get_UntilDone();
}

void HttpTask::EndRequest(bool success)
{
    m_requesting = false;
    auto args = Args::New(3);
    (*args)[0] = m_responseObj;
    (*args)[1] = objrt::Box(m_tag);
    (*args)[2] = Ref<System::Object>(this);
    VantaExtensions::DelegateExtensions::InvokeEvent(m_callback, args);
    VantaExtensions::DelegateExtensions::InvokeEvent(success ? S().OnHttpRequestSucceed : S().OnHttpRequestFailed,
                                                     NoArgs());
}

void HttpTask::OnMetaUpdated()
{
    EndRequest(true);
}

Coro HttpTask::Request(Ref<String> url, Ref<Bytes> postData)
{
    auto headers = objrt::New<WWW::StringMap>();
    headers->set_Item(Text("Content-Type"), Text("application/json"));
    if (postData)
        postData = wire::Wrap(postData);
    Ref<String> salt = S().security_salt;
    if (m_serverType == ServerType::UlviBase)
    {
        if (postData && !IsEmpty(salt))
            url = String::NewUtf8(objrt::ToUtf8(url) + "&UB_CHECKSUM=" +
                                  wire::Checksum(wire::View(postData), objrt::ToUtf8(salt)));
    }
    else if (m_serverType == ServerType::UlviLive)
    {
        Ref<String> clientId = UlviBaseConstants::get_GameServerClientId();
        headers->set_Item(Text("UCLIENTID"), clientId ? clientId : String::Empty());
    }

    Ref<WWW> www = m_requestType == RequestType::POST ? objrt::New<WWW>(url, postData, headers) : objrt::New<WWW>(url);
    float start = VantaEngine::Time::get_time();
    float idle = 0.0f;
    float previous = 0.0f;
    while (!www->get_isDone() && idle < m_timeOut)
    {
        float progress = www->get_progress();
        if (progress == previous)
            idle += VantaEngine::Time::get_deltaTime();
        else
        {
            idle = 0.0f;
            previous = progress;
        }
        co_yield nullptr;
    }
    m_requestTime = VantaEngine::Time::get_time() - start;
    if (m_requestTime < m_mimTime)
        co_yield objrt::New<VantaEngine::WaitForSeconds>(m_mimTime - m_requestTime);

    if (idle >= m_timeOut)
    {
        m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text("{\"status\":\"Time out\"}"));
        www->Dispose();
        HandleTimeout();
        co_return;
    }
    if (Ref<String> cookie = Header(www, "SET-COOKIE"))
        m_cookie = cookie;

    Ref<String> error = www->get_error();
    bool valid = IsEmpty(error);
    Ref<Bytes> raw = valid ? www->get_bytes() : nullptr;
    if (valid && m_serverType == ServerType::UlviBase)
    {
        Ref<String> sum = Header(www, "UB_CHECKSUM");
        valid = !IsEmpty(salt) && sum &&
                sum->View() == String::NewUtf8(wire::Checksum(wire::View(raw), objrt::ToUtf8(salt)))->View();
    }
    if (!valid)
    {
        VantaEngine::Debug::Log(String::NewUtf8("Request Failed For URL " + objrt::ToUtf8(url)));
        VantaEngine::Debug::Log(String::NewUtf8("Error is " + (error ? objrt::ToUtf8(error) : std::string())));
        m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
        if (Ref<String> code = Header(www, "HTTP_CODE"))
        {
            // A code that is not a decimal integer leaves the status at -1.
            std::string digits = objrt::ToUtf8(code);
            int32_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size())
                m_responseObj->set_Status(static_cast<StatusCode>(value));
        }
        if (Ref<String> status = Header(www, "STATUS"))
            m_responseObj->set_Message(status);
        www->Dispose();
        HandleError();
        co_return;
    }

    if (m_serverType == ServerType::UlviBase)
    {
        // The answer is untrusted: a damaged stream, a compression bomb, text that is
        // not an answer or an unreadable version all end as an unreadable answer.
        std::optional<std::string> text = wire::Inflate(wire::View(raw));
        Ref<HttpResponse> answer = text ? Json::Read<HttpResponse>(*text) : nullptr;
        std::optional<int> order;
        bool readable = answer != nullptr;
        if (readable)
        {
            answer->raw_data = String::NewUtf8(*text);
            answer->server_type = m_serverType;
            Ref<game::ConfigData> config = answer->config_data;
            if (config && !IsEmpty(config->live_version))
            {
                Ref<String> bundle = game::UtilityBinding::getBundleVersion();
                order = CompareVersions(bundle ? objrt::ToUtf8(bundle) : std::string(),
                                        objrt::ToUtf8(config->live_version));
                readable = order.has_value();
            }
        }
        if (readable)
        {
            m_responseObj = answer;
            if (order && *order < 0)
            {
                // A newer client is required: the task never ends, so the queue stops here.
                www->Dispose();
                VantaExtensions::DelegateExtensions::InvokeEvent(S().OnForceUpdateRequired, NoArgs());
                co_return;
            }
        }
        else
        {
            std::string body(wire::View(raw));
            VantaEngine::Debug::Log(
                String::NewUtf8("Error deserializing " + objrt::ToUtf8(url) + " response: " + body));
            m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
        }
    }
    else
    {
        std::optional<std::string> text;
        if (m_serverType == ServerType::GameServer)
            text = wire::Inflate(wire::View(raw));
        else
            text = std::string(wire::View(raw));
        m_responseObj = objrt::New<HttpResponse>();
        if (text)
        {
            m_responseObj->raw_data = String::NewUtf8(*text);
            m_responseObj->set_Status(StatusCode::SUCCESS);
        }
        else
        {
            // A time answer that is not zlib: unreadable, as for the game server.
            m_responseObj->set_Status(StatusCode::UNKNOWN);
            m_responseObj->set_Message(Text(kNotAvailable));
        }
        m_responseObj->server_type = m_serverType;
    }
    m_responseObj->url = url;
    if (postData)
        m_responseObj->post_data = objrt::enc::Utf8GetString(postData);
    www->Dispose();
    EndRequest(true);
}

void HttpTask::HandleTimeout()
{
    if (!m_forceRetry && !m_showError)
    {
        EndRequest(false);
        return;
    }
    ShowError("ERRORMSG_CONNECTIONTITLE_01", "ERRORMSG_CONNECTIONBODY_01", m_forceRetry ? kActionRetry : kActionEndFailed);
}

void HttpTask::HandleError()
{
    if (UlviBaseUtilities::IsNetworkNotAvailable() && m_showError)
    {
        ShowError("ERRORMSG_CONNECTIONTITLE_02", "ERRORMSG_CONNECTIONBODY_02", kActionNoNetwork);
        return;
    }
    if (m_responseObj->get_Status() == StatusCode::Forbidden)
    {
        Ref<game::SceneService> scenes = Service::Get<game::SceneService>();
        Ref<String> current = scenes->get_CurrentScene();
        bool onStart = current && current->View() == scenes->get_StartScene()->View();
        if (onStart || game::PlayerStatus::get_SessionInvalid())
        {
            EndRequest(false);
            return;
        }
        VantaEngine::Debug::Log(Text("Error and session is not valid. show a popup"));
        ShowError("ERRORMSG_LOGINTITLE_01", "ERRORMSG_LOGINBODY_01", kActionSessionInvalid);
        return;
    }
    if (!m_forceRetry && !m_showError)
    {
        EndRequest(false);
        return;
    }
    ShowError("ERRORMSG_CONNECTIONTITLE_01", "ERRORMSG_CONNECTIONBODY_01", m_forceRetry ? kActionRetry : kActionEndFailed);
}

void HttpTask::ShowError(const char* title, const char* body, int32_t action)
{
    const char* button = m_forceRetry && action != kActionSessionInvalid ? "BUTTON_RETRY" : "BUTTON_OK";
    Ref<HttpTask> self(this);
    Ref<UlviAction> onPress =
        objrt::NewDelegate<UlviAction>([self, action](Ref<Args>) { self->RunPopupAction(action); });
    Service::Get<game::PopupService>()->ShowErrorPopup(game::Text::Get(Text(title)), game::Text::Get(Text(body)),
                                                       game::GameErrorType::OtherErrors,
                                                       game::Text::Get(Text(button)), onPress, true);
}

void HttpTask::RunPopupAction(int32_t action)
{
    switch (action)
    {
    case kActionRetry:
        RestartRequest();
        break;
    case kActionNoNetwork:
        if (m_forceRetry)
            RestartRequest();
        else
        {
            m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
            EndRequest(false);
        }
        break;
    case kActionSessionInvalid:
        EndRequest(false);
        game::PlayerStatus::set_SessionInvalid(true);
        Service::Get<game::SceneService>()->Restart(String::Empty());
        break;
    default:
        EndRequest(false);
        break;
    }
}

void HttpTask::RestartRequest()
{
    Task::Create(Request(m_requestUri, m_postBytes));
}

// ---- the service

void HttpService::ctor()
{
    CSingleton::ctor();
    m_taskQueue = objrt::New<TaskQueue>();
    m_idle = true;
}

Ref<HttpTask> HttpService::GET(Ref<String> url, int32_t tag, ServerType sType, Ref<UlviAction> callback, bool retry,
                               bool showError, bool waitMeta)
{
    if (UlviBaseUtilities::IsNetworkNotAvailable())
        return nullptr;
    return Enqueue(objrt::New<HttpTask>(url, tag, sType, callback, retry, showError, waitMeta));
}

Ref<HttpTask> HttpService::POST(Ref<String> url, Ref<String> postData, int32_t tag, ServerType sType,
                                Ref<UlviAction> callback, bool retry, bool showError, bool waitMeta)
{
    if (UlviBaseUtilities::IsNetworkNotAvailable())
        return nullptr;
    return Enqueue(objrt::New<HttpTask>(url, postData, tag, sType, callback, retry, showError, waitMeta));
}

Ref<HttpTask> HttpService::Enqueue(Ref<HttpTask> task)
{
    m_taskQueue->Enqueue(task);
    ::D::Warn(String::NewUtf8(std::to_string(m_taskQueue->get_Count()) + " server calls in the queue"), false);
    if (m_idle)
    {
        m_idle = false;
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), ProcessHttpTaskQueue());
    }
    return task;
}

Coro HttpService::ProcessHttpTaskQueue()
{
    for (;;)
    {
        if (m_taskQueue->get_Count() == 0)
        {
            m_idle = true;
            co_return;
        }
        if (m_idle)
            co_return;
        Ref<HttpTask> head = m_taskQueue->Peek();
        head->StartRequest();
        co_yield head->get_UntilDone();
        m_taskQueue->Dequeue();
    }
}

void HttpService::UploadFile(Ref<String> url, Ref<Paths> filePaths, Ref<StringMap> postJson)
{
    auto form = objrt::New<VantaEngine::WWWForm>();
    if (postJson)
        for (auto entry : *postJson)
            form->AddField(entry.key, entry.value);
    if (filePaths)
        for (int32_t i = 0; i < filePaths->get_Count(); ++i)
        {
            Ref<String> path = filePaths->get_Item(i);
            if (!path)
                continue;
            std::filesystem::path file(objrt::ToUtf8(path));
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Ref<String> name = String::NewUtf8(file.filename().string());
            form->AddBinaryData(name, wire::ToBytes(bytes), name, Text("application/zip"));
        }
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), UploadFileCoroutine(url, form));
}

Coro HttpService::UploadFileCoroutine(Ref<String> url, Ref<VantaEngine::WWWForm> form)
{
    Ref<WWW> www = objrt::New<WWW>(url, form);
    while (!www->get_isDone())
        co_yield nullptr;
    if (IsEmpty(www->get_error()))
        ::D::Log(Text("File uploaded"), false);
    else
        ::D::Log(Text("File upload failed"), false);
    www->Dispose();
}
}

using namespace objrt::attrs;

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

OBJRT_REGISTER(UlviBase::RequestType, "", "RequestType")
{
    c.Enum({{"GET", 0}, {"POST", 1}});
}

OBJRT_REGISTER(UlviBase::ResponseStatus, "UlviBase", "ResponseStatus")
{
    using T = UlviBase::ResponseStatus;
    c.Field("status_no", &T::status_no, Public);
    c.Field("status_message", &T::status_message, Public);
    c.Field("time", &T::time, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(UlviBase::StatusCode, objrt::Ref<System::String>)>(&T::ctor);
}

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

OBJRT_REGISTER(UlviBase::HttpTask, "UlviBase", "HttpTask")
{
    using T = UlviBase::HttpTask;
    c.Field("m_callback", &T::m_callback, Private);
    c.Field("m_requestUri", &T::m_requestUri, Private);
    c.Field("m_cookie", &T::m_cookie, Private);
    c.Field("m_requestTime", &T::m_requestTime, Private);
    c.Field("m_requestType", &T::m_requestType, Private);
    c.Field("m_tag", &T::m_tag, Private);
    c.Field("m_responseObj", &T::m_responseObj, Private);
    c.Field("m_serverType", &T::m_serverType, Private);
    c.Field("m_forceRetry", &T::m_forceRetry, Private);
    c.Field("m_showError", &T::m_showError, Private);
    c.Field("m_WaitMeta", &T::m_WaitMeta, Private);
    c.Field("m_mimTime", &T::m_mimTime, Private);
    c.Field("m_timeOut", &T::m_timeOut, Private);
    c.Field("m_requesting", &T::m_requesting, Private);
    c.Field("m_postBytes", &T::m_postBytes, Private);
    c.StaticField("security_salt", &T::Statics::security_salt, Public);
    c.StaticField("e_token", &T::Statics::e_token, Public);
    c.StaticField("OnHttpRequestStarted", &T::Statics::OnHttpRequestStarted, Private);
    c.StaticField("OnHttpRequestFailed", &T::Statics::OnHttpRequestFailed, Private);
    c.StaticField("OnHttpRequestSucceed", &T::Statics::OnHttpRequestSucceed, Private);
    c.StaticField("OnForceUpdateRequired", &T::Statics::OnForceUpdateRequired, Private);
    c.Ctor<void(objrt::Ref<System::String>, int32_t, UlviBase::ServerType, objrt::Ref<UlviAction>, bool, bool, bool)>(
        &T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::String>, int32_t, UlviBase::ServerType,
                objrt::Ref<UlviAction>, bool, bool, bool)>(&T::ctor);
    c.Method("StartRequest", &T::StartRequest, Public);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public);
    c.Property("Response", &T::get_Response, nullptr, Public);
    c.Property("RequestUri", &T::get_RequestUri, nullptr, Public);
    c.Property("Cookie", &T::get_Cookie, nullptr, Public);
    c.Method("EndRequest", &T::EndRequest, Public);
    c.Method("OnMetaUpdated", &T::OnMetaUpdated, Private);
    c.Method("Request", &T::Request, Private);
    c.Method("Requesting", &T::Requesting, Private);
    c.Method("HandleTimeout", &T::HandleTimeout, Private);
    c.Method("HandleError", &T::HandleError, Private);
    c.Method("add_OnForceUpdateRequired", &T::add_OnForceUpdateRequired, Public);
    c.Method("remove_OnForceUpdateRequired", &T::remove_OnForceUpdateRequired, Public);
}

OBJRT_REGISTER(UlviBase::HttpService, "UlviBase", "HttpService")
{
    using T = UlviBase::HttpService;
    c.Field("m_taskQueue", &T::m_taskQueue, Private);
    c.Field("m_idle", &T::m_idle, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("GET", &T::GET, Public);
    c.Method("POST", &T::POST, Public);
    c.Method("UploadFile", &T::UploadFile, Public);
    c.Method("ProcessUrl", &T::ProcessUrl, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("ProcessHttpTaskQueue", &T::ProcessHttpTaskQueue, Private);
    c.Method("UploadFileCoroutine", &T::UploadFileCoroutine, Private);
}
