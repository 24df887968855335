/*
 * Lets game code ask for a server call and keep hold of it: GET and POST on the service return an
 * HttpTask, which carries its own address, cookie, callback and answer. The task's getters hand
 * out those fields as they stand, without waiting for the request. The handlers for start,
 * success, failure and forced update are static, so all tasks share them, while the callback
 * belongs to one task. File upload has its own coroutine and gives the caller no task.
 */
#pragma once
// Server calls: the answer every call hands to its callback (HttpResponse with its
// status part and status numbers), the task of one request (HttpTask: wire
// format, time-out on download progress, minimum duration, answer checks, error
// popups with retry, forced update) and the service that queues the tasks and
// runs them one at a time (HttpService).
#include "api/services/WWW.h"
#include "game/base/Endpoints.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/StackQueue.h"

namespace UlviBase
{
enum class RequestType : int32_t
{
    GET = 0,
    POST = 1,
};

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
    // The body as bytes, the form Request takes; the constructor receives it as text, so it has to
    // be converted before sending.
    objrt::Ref<Bytes> m_postBytes;

    // One set for the whole class, reached through S(). Init assigns nothing, so no handler or
    // text can be counted on until other code has set it.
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

    // Has no body parameter. The three trailing flags are plain bools, so swapping two of them at
    // a call still compiles; keep to the order retry, showError, waitMetaUpdated.
    void ctor(objrt::Ref<System::String> url, int32_t tag, ServerType type, objrt::Ref<UlviAction> callback, bool retry,
              bool showError, bool waitMetaUpdated);
    void ctor(objrt::Ref<System::String> url, objrt::Ref<System::String> postData, int32_t tag, ServerType type,
              objrt::Ref<UlviAction> callback, bool retry, bool showError, bool waitMetaUpdated);

    objrt::Ref<Task> StartRequest();
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone();
    // Returns the field at once, whether or not the request has finished; read it after the wait
    // on get_UntilDone or from the callback.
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
    // Receives the button's meaning as one of the kAction numbers, so a new constant must be
    // handled here too.
    void RunPopupAction(int32_t action);
    void RestartRequest();

    // What an error popup's button does.
    static constexpr int32_t kActionEndFailed = 0;
    static constexpr int32_t kActionRetry = 1;
    static constexpr int32_t kActionNoNetwork = 2;  // retry, or fail with the "not available" answer
    static constexpr int32_t kActionSessionInvalid = 3;

    // The handler goes into static state, so it is not tied to one task's life and stays until it
    // is removed.
    static void add_OnForceUpdateRequired(objrt::Ref<UlviAction> handler);
    static void remove_OnForceUpdateRequired(objrt::Ref<UlviAction> handler);
};

class HttpService : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HttpService, VantaEngine::RiziBehaviour)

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
    // Returns nothing and takes no callback, so the caller cannot learn the outcome from this
    // call.
    void UploadFile(objrt::Ref<System::String> url, objrt::Ref<Paths> filePaths, objrt::Ref<StringMap> postJson);
    // Hands back the same reference, null included.
    objrt::Ref<System::String> ProcessUrl(objrt::Ref<System::String> url) { return url; }
    void Awake() {}

    objrt::Ref<HttpTask> Enqueue(objrt::Ref<HttpTask> task);
    objrt::Coro ProcessHttpTaskQueue();
    // Takes a finished form, so the file paths and text fields given to UploadFile must be put
    // into it before this starts.
    objrt::Coro UploadFileCoroutine(objrt::Ref<System::String> url, objrt::Ref<VantaEngine::WWWForm> form);
};
}
