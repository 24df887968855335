/*
 * Runs the client's server calls one at a time and hands their outcome to the caller's callback as
 * an HttpResponse. HttpService queues HttpTask objects and starts the next one only when the
 * head's m_requesting flag has dropped. A task wraps and signs its body, watches the transfer for
 * stalls, then checks and decodes the answer according to its ServerType. Failures pass through a
 * popup or end the task directly. EndRequest is the one place that clears the flag, so a path that
 * does not reach it holds the whole queue. File uploads run beside the queue.
 */
#include "game/base/Http.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/services/WWWForm.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/server/GameAnswer.h"
#include "game/base/server/LogMask.h"
#include "game/content/Text.h"
#include "game/online/PlayerStatus.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"
#include "objrt/enc.h"
#include "System/Collections/Generic/List.h"
#include "game/base/ManagedText.h"

#include <algorithm>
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

// Handlers of the static events get an empty array instead of null, so they can look at its length
// without a null check.
Ref<HttpTask::Args> NoArgs()
{
    return HttpTask::Args::New(0);
}

// A header of the answer; names are kept in upper case by the transport.
Ref<String> Header(const Ref<WWW>& www, const char* name)
{
    Ref<WWW::StringMap> headers = www->get_responseHeaders();
    Ref<String> key = Text(name);
    // Both a missing header table and a missing name give null, so callers can test the result
    // alone.
    if (!headers || !headers->ContainsKey(key))
        return nullptr;
    return headers->get_Item(key);
}

using game_text::IsEmpty;


// What a log line may show of an answer that did not read: its text once
// inflated (or as received), at most a few kilobytes, or its size when it is
// not printable UTF-8, so binary bytes never reach the log.
std::string AnswerForLog(std::string_view raw)
{
    constexpr size_t kShown = 2048;
    // The optional must outlive the view taken from it below; it stays a named local for that
    // reason.
    std::optional<std::string> inflated = wire::Inflate(raw);
    std::string_view text = inflated ? std::string_view(*inflated) : raw;
    // The cut moves back while the first dropped byte is a continuation byte (10xxxxxx). For a
    // 3000-byte text with a three-byte character starting at offset 2047, shown goes from 2048 to
    // 2047, so the character is left out whole and the head stays valid UTF-8.
    size_t shown = std::min(text.size(), kShown);
    // Keep whole UTF-8 sequences at the cut.
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
        --shown;
    std::string_view head = text.substr(0, shown);
    bool printable = wire::IsUtf8(head) &&
                     std::none_of(head.begin(), head.end(), [](char c) {
                         unsigned char u = static_cast<unsigned char>(c);
                         return u == 0x7F || (u < 0x20 && c != '\n' && c != '\r' && c != '\t');
                     });
    // The size reported here is that of the bytes as received, whereas the size after a cut text
    // below is that of the inflated text.
    if (!printable)
        return "<" + std::to_string(raw.size()) + " bytes that are not text>";
    std::string out(head);
    if (shown < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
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
    // The flag is up from construction, not from StartRequest, so waiting on UntilDone works
    // whichever of the two comes first.
    m_requesting = true;
    // Both limits are in seconds: the shortest time a request may appear to take, and the longest
    // time the transfer may stand still.
    m_mimTime = 0.4f;
    m_timeOut = 15.0f;
}

void HttpTask::ctor(Ref<String> url, Ref<String> postData, int32_t tag, ServerType type, Ref<UlviAction> callback,
                    bool retry, bool showError, bool waitMetaUpdated)
{
    // The shared constructor sets the type to GET, so the POST settings have to come after this
    // call.
    ctor(url, tag, type, callback, retry, showError, waitMetaUpdated);
    m_requestType = RequestType::POST;
    // A null body becomes empty bytes, not null. Request tells a body from no body by the null
    // test, so an empty POST is still wrapped and, with a salt, signed.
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

// Announces the start and launches the first attempt. Later attempts go through RestartRequest,
// which does not raise OnHttpRequestStarted again.
Ref<Task> HttpTask::StartRequest()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnHttpRequestStarted, NoArgs());
    return Task::Create(Request(m_requestUri, m_postBytes));
}

// Polls the flag once a frame. It knows nothing of attempts, so a waiter stays suspended through
// popups and retries until EndRequest runs.
Coro HttpTask::Requesting()
{
    while (m_requesting)
        co_yield nullptr;
}

Ref<VantaEngine::Coroutine> HttpTask::get_UntilDone()
{
    return Task::Create(Requesting())->get_UntilDone();
}

// Ends the task for good. The flag drops before the callback runs, and the callback runs before
// the static events. The callback's arguments are, by position, the response, the boxed tag and
// this task. A true success means that an exchange was completed, not that the answer was
// accepted: an unreadable answer also arrives with true, so callbacks must look at the response's
// status.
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

// Second half of a request that waited for pushed tables. The delegate built here names the same
// task and method as the one added in Request, which is how the subscription is found and removed.
void HttpTask::OnMetaUpdated()
{
    EndRequest(true);
    objrt::RemoveHandler(MetaManager::S().OnMetaUpdated,
                         objrt::NewDelegate<MetaUpdated>(Ref<HttpTask>(this), &HttpTask::OnMetaUpdated));
}

// One attempt, from building the request to the decoded response. The parameters url and postData
// are local copies that get the checksum and the wrapping, while m_requestUri and m_postBytes stay
// as given. A retry therefore starts from clean input and never wraps or signs twice.
Coro HttpTask::Request(Ref<String> url, Ref<Bytes> postData)
{
    auto headers = objrt::New<WWW::StringMap>();
    headers->set_Item(Text("Content-Type"), Text("application/json"));
    if (postData)
        postData = wire::Wrap(postData);
    Ref<String> salt = S().security_salt;
    if (m_serverType == ServerType::UlviBase)
    {
        // The checksum covers the wrapped bytes, exactly what is sent, so wrapping has to come
        // first. It is appended with an ampersand, which presumes that the URL already has a
        // query.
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
    // Only standstill counts towards the limit: each frame without progress adds its duration, and
    // any movement resets the sum. A 40-second transfer that keeps advancing goes through, while
    // one stuck at the same progress for 15 seconds is given up.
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
    // Pads very short calls: one that took 0.1 seconds waits another 0.3 to reach the 0.4-second
    // minimum.
    if (m_requestTime < m_mimTime)
        co_yield objrt::New<VantaEngine::WaitForSeconds>(m_mimTime - m_requestTime);

    if (idle >= m_timeOut)
    {
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "Request timed out for URL " + logmask::MaskEntries(objrt::ToUtf8(url), {"ak", "token"}) + ": no answer for " +
            std::to_string(static_cast<int>(m_timeOut)) + " seconds"));
        // The response must be in place before HandleTimeout, because EndRequest passes
        // m_responseObj to the callback as it stands.
        m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text("{\"status\":\"Time out\"}"));
        www->Dispose();
        HandleTimeout();
        co_return;
    }
    // Read before the error check, so a cookie on a failed answer is kept too. An answer without
    // the header leaves the earlier cookie alone.
    if (Ref<String> cookie = Header(www, "SET-COOKIE"))
        m_cookie = cookie;

    Ref<String> error = www->get_error();
    bool valid = IsEmpty(error);
    Ref<Bytes> raw = valid ? www->get_bytes() : nullptr;
    // The sum is checked over the raw bytes, before anything is inflated or parsed. A missing
    // header or an empty salt makes the answer invalid, so no game-server answer passes until
    // security_salt is set, although a POST without a salt is still sent.
    if (valid && m_serverType == ServerType::UlviBase)
    {
        Ref<String> sum = Header(www, "UB_CHECKSUM");
        valid = !IsEmpty(salt) && sum &&
                AnswerChecksumMatches(wire::View(raw), objrt::ToUtf8(sum), objrt::ToUtf8(salt));
    }
    if (!valid)
    {
        // The device registration carries the app key and the account token in its query.
        VantaEngine::Debug::Log(String::NewUtf8("Request Failed For URL " +
                                                logmask::MaskEntries(objrt::ToUtf8(url), {"ak", "token"})));
        VantaEngine::Debug::Log(String::NewUtf8("Error is " + (error ? objrt::ToUtf8(error) : std::string())));
        m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
        if (Ref<String> code = Header(www, "HTTP_CODE"))
        {
            // A code that is not a decimal integer leaves the status at -1.
            std::string digits = objrt::ToUtf8(code);
            int32_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The whole text has to be digits with an optional minus sign: "403" is taken, "403
            // Forbidden" is not. HandleError branches on this status, so it must be set before
            // that call.
            if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size())
                m_responseObj->set_Status(static_cast<StatusCode>(value));
        }
        if (Ref<String> status = Header(www, "STATUS"))
            m_responseObj->set_Message(status);
        www->Dispose();
        HandleError();
        co_return;
    }

    bool waitForMeta = false;
    if (m_serverType == ServerType::UlviBase)
    {
        // The answer is untrusted: a damaged stream, a compression bomb, text that is
        // not an answer, an unreadable version or blocks that do not decode all end
        // as an unreadable answer.
        bool readable = false;
        std::string reason = "not a game-server answer";
        std::string bundleVersion, liveVersion;
        try
        {
            Ref<GameAnswer> answer = ReadGameAnswer(wire::View(raw), objrt::ClassOf<GameAnswer>()).As<GameAnswer>();
            std::optional<int> order;
            readable = answer != nullptr;
            if (readable)
            {
                answer->server_type = m_serverType;
                Ref<game::ConfigData> config = answer->config_data;
                if (config && !IsEmpty(config->live_version))
                {
                    Ref<String> bundle = game::UtilityBinding::getBundleVersion();
                    bundleVersion = bundle ? objrt::ToUtf8(bundle) : std::string();
                    liveVersion = objrt::ToUtf8(config->live_version);
                    order = CompareVersions(bundleVersion, liveVersion);
                    // Versions that cannot be compared make the answer unreadable, so its blocks
                    // are not applied. An answer without a live version skips the comparison.
                    readable = order.has_value();
                    if (!readable)
                        reason = "the versions " + bundleVersion + " and " + liveVersion + " do not compare";
                }
            }
            if (readable)
            {
                m_responseObj = answer;
                if (order && *order < 0)
                {
                    // A newer client is required: the task never ends, so the queue stops here.
                    VantaEngine::Debug::LogWarning(String::NewUtf8(
                        "The game server requires version " + liveVersion + " of the game; this is version " +
                        bundleVersion + ". No further request is sent until the game is updated."));
                    www->Dispose();
                    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnForceUpdateRequired, NoArgs());
                    co_return;
                }
                // Blocks are applied only after the version test, so a client that is too old
                // takes in none of them. The result says whether pushed tables are still to be
                // awaited.
                waitForMeta = answer->CheckMetaFiles();
                answer->CheckSyncData();
            }
        }
        catch (const objrt::ManagedException& error)
        {
            // A failure of the reading or of applying the blocks: its message
            // names the table, record or key.
            readable = false;
            System::Exception* exception = error.Object();
            Ref<String> message = exception ? exception->get_Message() : nullptr;
            reason = exception ? exception->klass()->FullName() : std::string("error");
            if (message)
                reason += ": " + objrt::ToUtf8(message);
        }
        if (!readable)
        {
            VantaEngine::Debug::Log(String::NewUtf8("Error deserializing " + objrt::ToUtf8(url) +
                                                    " response: " + AnswerForLog(wire::View(raw)) + " (" + reason +
                                                    ")"));
            // Replaces the answer that may already have been stored above before its blocks
            // raised. Clearing waitForMeta as well lets the task end now instead of waiting for
            // tables from a refused answer.
            m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
            m_responseObj->refused = true;
            waitForMeta = false;
        }
    }
    else
    {
        std::optional<std::string> text;
        // GameServer answers have to inflate; those of the remaining type are taken as plain text.
        // Neither is parsed here: the text goes to the callback in raw_data.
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
    // These are the values as sent: the URL includes any appended checksum, and the body is the
    // wrapped form.
    m_responseObj->url = url;
    if (postData)
        m_responseObj->post_data = objrt::enc::Utf8GetString(postData);
    www->Dispose();
    // Without m_WaitMeta the task ends at once, even when tables were pushed.
    if (m_WaitMeta && waitForMeta)
    {
        // The request ends when the pushed tables have been saved.
        objrt::AddHandler(MetaManager::S().OnMetaUpdated,
                          objrt::NewDelegate<MetaUpdated>(Ref<HttpTask>(this), &HttpTask::OnMetaUpdated));
        co_return;
    }
    EndRequest(true);
}

// A forced retry brings up the popup even when m_showError is off. Only a task with neither flag
// fails silently.
void HttpTask::HandleTimeout()
{
    if (!m_forceRetry && !m_showError)
    {
        EndRequest(false);
        return;
    }
    ShowError("ERRORMSG_CONNECTIONTITLE_01", "ERRORMSG_CONNECTIONBODY_01", m_forceRetry ? kActionRetry : kActionEndFailed);
}

// The order of the tests matters. Being offline is reported first, when errors may be shown.
// Forbidden comes next and is never offered a retry, even with m_forceRetry, since it leads to the
// session path. The general connection error is last.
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
        // On the start scene, or once the session is already marked invalid, the task just fails,
        // so several refused calls do not each bring up a login popup and a restart.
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

// The task stays unfinished while the popup is open, so the queue waits for the player. The
// lambda's own reference keeps the task alive until the button is pressed.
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
            // The placeholder replaces whatever status the failed answer carried, so the callback
            // sees UNKNOWN.
            m_responseObj = objrt::New<HttpResponse>(StatusCode::UNKNOWN, Text(kNotAvailable));
            EndRequest(false);
        }
        break;
    case kActionSessionInvalid:
        // The callback hears of the failure before the session is marked invalid and the game
        // restarts.
        EndRequest(false);
        game::PlayerStatus::set_SessionInvalid(true);
        Service::Get<game::SceneService>()->Restart(String::Empty());
        break;
    // kActionEndFailed lands here: the press only closes the task as failed.
    default:
        EndRequest(false);
        break;
    }
}

// Starts another attempt of the same task outside the queue's loop. The task is still the queue's
// head and m_requesting is still true, so no other queued call overtakes it.
void HttpTask::RestartRequest()
{
    Task::Create(Request(m_requestUri, m_postBytes));
}

// ---- the service

void HttpService::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_taskQueue = objrt::New<TaskQueue>();
    m_idle = true;
}

// Offline, the result is null and nothing is queued: the callback is not run, so callers have to
// handle null themselves. POST does the same.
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
        // Must be cleared before the loop starts, because the loop leaves when it finds m_idle
        // set. It also keeps a second call from starting a second loop.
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
        // The head leaves the queue only after it has ended, so the count includes the running
        // call. A call queued from its callback finds m_idle false and is simply picked up on the
        // next round.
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
            // The error-code overload reports an unreadable path as "not a file" instead of
            // throwing, so such entries are skipped and the rest are still uploaded.
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Ref<String> name = String::NewUtf8(file.filename().string());
            // The bare file name serves as both field name and file name, and every file is
            // labelled as a zip whatever it holds.
            form->AddBinaryData(name, wire::ToBytes(bytes), name, Text("application/zip"));
        }
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), UploadFileCoroutine(url, form));
}

// Has no stall limit and no callback; the outcome shows only in the log.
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

// Registered with an empty namespace although the C++ type lives in UlviBase, so a lookup by name
// must leave the namespace out.
OBJRT_REGISTER(UlviBase::RequestType, "", "RequestType")
{
    c.Enum({{"GET", 0}, {"POST", 1}});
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
    // The two constructors share one C++ name, and the signature written here selects the
    // overload. A changed parameter list in the class has to be repeated here.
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
