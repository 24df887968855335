/*
 * Uploads and downloads objects in an S3-style store, using temporary credentials obtained from an
 * identity service. A client call starts a task that renews the credentials if needed, sends the
 * request, polls it once per frame and hands one result to the callback. Uploads go out as a form
 * with a signed policy, built by the sigv4 functions; downloads are plain requests carrying the
 * session token. Requests made with the same credentials object share its tokens and a single
 * renewal at a time. Both service addresses come from the deployment settings.
 */
#include "game/plugins/cloud/AmazonS3.h"
#include "plat/files.h"
#include "plat/json.h"

#include "api/services/Time.h"
#include "api/services/WWW.h"
#include "api/services/WWWForm.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Task.h"
#include "objrt/crypto.h"
#include "objrt/enc.h"
#include "objrt/exceptions.h"
#include "System/DateTime.h"
#include "game/base/ManagedText.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Amazon
{
using objrt::Ref;
using System::String;

namespace
{
// A request that makes no progress for this long (game time) fails.
constexpr float kIdleTimeout = 30.0f;
// 65536 bytes; ParseIdentityAnswer refuses a longer answer before parsing it.
constexpr size_t kMaxAnswerBytes = 1u << 16;

Ref<Bytes> BytesOf(std::string_view text)
{
    Ref<Bytes> bytes = Bytes::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// Null gives an empty string. The length is taken from the array, so zero bytes survive, which
// matters because HMAC digests pass through here.
std::string StringOf(const Ref<Bytes>& bytes)
{
    if (!bytes)
        return {};
    std::string out(static_cast<size_t>(bytes->Length()), '\0');
    for (int32_t i = 0; i < bytes->Length(); ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((*bytes)[i]);
    return out;
}

using game_text::Utf8;

std::string Setting(const char* name)
{
    return Utf8(UlviBase::DeploymentSettings::Get(name));
}

// The setting's address with a trailing "/".
std::string BaseAddress(const char* name)
{
    std::string url = Setting(name);
    // An empty setting stays empty instead of turning into a lone "/".
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url;
}

// Unix seconds, the unit in which the credentials' expiration is compared.
int64_t NowSeconds()
{
    return objrt::time::ToUnixSeconds(System::DateTime::get_UtcNow());
}

Ref<System::Exception> Failure(const std::string& message)
{
    return objrt::New<System::Exception>(String::NewUtf8(message));
}

// Whether a request is still under way: not done and not stalled (no progress
// for kIdleTimeout seconds of game time).
struct Progress
{
    float idle = 0.0f;
    // Starts below any real progress value, so the first poll counts as progress and sets idle to
    // 0.
    float previous = -1.0f;
    // Call it once per frame, because each call without progress adds that frame's time. With
    // frames of 0.5 s and progress stuck at 0.4, the first poll records 0.4, and the sixtieth
    // after it brings idle to 30 and returns false. False therefore means done or stalled, and
    // TakeAnswer tells the two apart.
    bool Waiting(const Ref<VantaEngine::WWW>& www)
    {
        if (www->get_isDone())
            return false;
        float progress = www->get_progress();
        if (progress == previous)
            idle += VantaEngine::Time::get_deltaTime();
        else
            idle = 0.0f, previous = progress;
        return idle < kIdleTimeout;
    }
};

std::string ErrorCode(const std::string& body)
{
    return StoreErrorCode(body);
}

// The store's refusals of the credentials: 403, and the codes naming the session
// token it does not know or that expired, or an access key not of that token (the
// transfer's error may carry the status without the body).
bool RefusedCredentials(const Ref<String>& error, const std::string& code)
{
    // The status counts only when the body gave no code. "403 Forbidden" without a code is a
    // refusal of the credentials, but the same error with the code AccessDenied is not, since new
    // credentials would not change it.
    return code == "InvalidToken" || code == "ExpiredToken" || code == "InvalidAccessKeyId" ||
           (code.empty() && Utf8(error).rfind("403", 0) == 0);
}

// The fallback text serves when no exchange has recorded an error, for instance when the service
// granted credentials that are already too close to expiry.
std::string NoCredentials(const Ref<CognitoAWSCredentials>& credentials)
{
    return credentials->lastError ? Utf8(credentials->lastError) : std::string("No credentials.");
}

// For example "403 Forbidden" with the code AccessDenied becomes "403 Forbidden (AccessDenied)".
std::string Refusal(const Ref<String>& error, const std::string& code)
{
    return Utf8(error) + (code.empty() ? "" : " (" + code + ")");
}

// A caller may pass no callback, and the outcome is then dropped.
void Complete(const Ref<AmazonServiceCallback>& callback, const Ref<AmazonServiceResult>& result)
{
    if (callback)
        callback->Invoke(result);
}

// What a finished or stalled transfer left, which is disposed here: its error (the
// stall text for a transfer that did not finish; null or empty on success) and its body.
Ref<String> TakeAnswer(const Ref<VantaEngine::WWW>& www, const char* stalledText, Ref<Bytes>* body)
{
    Ref<String> error = nullptr;
    *body = nullptr;
    // A stalled transfer is not asked for its error or bytes, so its body stays null. A finished
    // one yields its body even when it failed, because the store's error code is read from there.
    if (!www->get_isDone())
        error = String::NewUtf8(stalledText);
    else
    {
        error = www->get_error();
        *body = www->get_bytes();
    }
    // Disposal comes after the error and body are taken, and the caller must not use the transfer
    // afterwards.
    www->Dispose();
    return error;
}

bool Failed(const Ref<String>& error)
{
    return error && error->Length() > 0;
}
}

// ---- answers

std::string StoreErrorCode(std::string_view body)
{
    // In "<Code>ExpiredToken</Code>" start is 0 and end is 18, so the 12 characters from position
    // 6 are returned.
    size_t start = body.find("<Code>");
    if (start == std::string_view::npos)
        return {};
    size_t end = body.find("</Code>", start);
    // The distance includes the 6 characters of the opening tag, so a code may have at most 64
    // characters.
    if (end == std::string_view::npos || end - start > 70)
        return {};
    std::string code(body.substr(start + 6, end - start - 6));
    // One character that is not a letter or digit rejects the whole code, since the code ends up
    // in error messages and is compared with known names.
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return {};
    return code;
}

// The output is written only after every check has passed, so a false return leaves it untouched.
// The error pointer may be null; out may not.
bool ParseIdentityAnswer(std::string_view body, IdentityAnswer* out, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    rapidjson::Document doc;
    // The size is checked before parsing starts. The iterative flag makes the parser work without
    // recursion, so deeply nested input cannot exhaust the call stack.
    if (body.size() > kMaxAnswerBytes ||
        doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size()).HasParseError() || !doc.IsObject())
        return fail("The identity answer is not a JSON object.");
    // A field that is absent, not a string or empty counts as missing.
    auto text = [](const rapidjson::Value& o, const char* name) -> const rapidjson::Value* {
        if (!o.IsObject())
            return nullptr;
        auto* it = plat::Member(o, name);
        return it && it->IsString() && it->GetStringLength() > 0 ? it : nullptr;
    };
    auto* creds = plat::Member(doc, "Credentials");
    const rapidjson::Value* id = text(doc, "IdentityId");
    if (!creds || id == nullptr || !creds->IsObject())
        return fail("The identity answer holds no credentials.");
    const rapidjson::Value* access = text(*creds, "AccessKeyId");
    const rapidjson::Value* secret = text(*creds, "SecretKey");
    const rapidjson::Value* token = text(*creds, "SessionToken");
    // Expiration has to be a whole number in the JSON; one written as 1.5e9 parses as a double and
    // is refused.
    auto* expires = plat::Member(*creds, "Expiration");
    if (access == nullptr || secret == nullptr || token == nullptr || !expires ||
        !expires->IsInt64())
        return fail("The identity answer holds no credentials.");
    // The strings belong to the parsed document, which is gone after the return, so they are
    // copied out here.
    out->identityId.assign(id->GetString(), id->GetStringLength());
    out->accessKeyId.assign(access->GetString(), access->GetStringLength());
    out->secretKey.assign(secret->GetString(), secret->GetStringLength());
    out->sessionToken.assign(token->GetString(), token->GetStringLength());
    out->expiration = expires->GetInt64();
    return true;
}

// ---- signing

namespace sigv4
{
// Each HMAC result becomes the key of the next, so the order of date, region, service and
// terminator is part of the key. The result is 32 raw bytes, not text, and may contain zeros.
std::string SigningKey(std::string_view secret, std::string_view date, std::string_view region,
                       std::string_view service)
{
    Ref<Bytes> key = BytesOf(std::string("AWS4") + std::string(secret));
    for (std::string_view part : {date, region, service, std::string_view("aws4_request")})
        key = objrt::crypto::HmacSha256(key, BytesOf(part));
    return StringOf(key);
}

// Turns the 32-byte digest into 64 lowercase hexadecimal digits.
std::string Sign(std::string_view signingKey, std::string_view text)
{
    std::string mac = StringOf(objrt::crypto::HmacSha256(BytesOf(signingKey), BytesOf(text)));
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned so that the shift gives an index from 0 to 15: 0xAF becomes
    // "af".
    for (unsigned char c : mac)
    {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// The conditions name the values the upload must carry. StartUpload has to post the same values in
// its form fields, or the store rejects the upload.
std::string Policy(std::string_view expiration, std::string_view bucket, std::string_view key,
                   std::string_view credential, std::string_view amzDate, std::string_view token)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // Writes one single-member object per condition. The length is passed explicitly because a
    // string_view need not end in a zero.
    auto condition = [&](const char* name, std::string_view value) {
        w.StartObject();
        w.Key(name);
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        w.EndObject();
    };
    w.StartObject();
    w.Key("expiration");
    w.String(expiration.data(), static_cast<rapidjson::SizeType>(expiration.size()));
    w.Key("conditions");
    w.StartArray();
    condition("bucket", bucket);
    condition("key", key);
    condition("x-amz-algorithm", "AWS4-HMAC-SHA256");
    condition("x-amz-credential", credential);
    condition("x-amz-date", amzDate);
    condition("x-amz-security-token", token);
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

// Escapes a key for use in a URL path, byte by byte, so a non-ASCII character becomes several
// escapes. Slashes stay as path separators: "my save/1" becomes "my%20save/1".
std::string EscapeKey(std::string_view key)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || c == '/')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}

// ---- regions and credentials

Ref<RegionEndpoint> RegionEndpoint::GetBySystemName(Ref<String> name)
{
    // A null or empty name gives no region, and StartUpload then falls back to us-east-1.
    if (!name || name->Length() == 0)
        return nullptr;
    return objrt::New<RegionEndpoint>(name);
}

Ref<RegionEndpoint> RegionEndpoint::get_USEast1()
{
    return objrt::New<RegionEndpoint>(String::NewUtf8("us-east-1"));
}

// Nothing is requested here; the exchange waits for the first store request that finds the
// credentials not valid.
void CognitoAWSCredentials::ctor(Ref<String> identityPoolId, Ref<RegionEndpoint> region)
{
    System::Object::ctor();
    IdentityPoolId = identityPoolId;
    Region = region;
}

// The 60-second margin keeps a request from starting with credentials about to run out: with
// expiration 1000 they are valid at 939 and no longer at 940.
bool CognitoAWSCredentials::IsValid(int64_t now)
{
    return accessKeyId && accessKeyId->Length() > 0 && sessionToken && sessionToken->Length() > 0 &&
           expiration > now + 60;
}

// Lets several requests share one exchange. It ends without reporting success, so callers have to
// test IsValid afterwards.
objrt::Coro CognitoAWSCredentials::Refresh()
{
    Ref<CognitoAWSCredentials> self(this);
    if (refreshing)
    {
        // A later caller starts no exchange of its own and waits frame by frame until the first
        // one clears the flag.
        while (self->refreshing)
            co_yield nullptr;
        co_return;
    }
    refreshing = true;
    {
        Ref<VantaEngine::Coroutine> until = UlviBase::Task::Create(Exchange())->get_UntilDone();
        co_yield until;
    }
    // Cleared after a failed exchange too; otherwise every later refresh would wait in the loop
    // above.
    self->refreshing = false;
}

// Leaves its outcome in the fields: either a full set of credentials with lastError null, or no
// credentials with lastError set.
objrt::Coro CognitoAWSCredentials::Exchange()
{
    Ref<CognitoAWSCredentials> self(this);
    std::string url = BaseAddress("IdentityServiceUrl");
    rapidjson::StringBuffer buffer;
    {
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("IdentityPoolId");
        std::string pool = Utf8(IdentityPoolId);
        w.String(pool.c_str(), static_cast<rapidjson::SizeType>(pool.size()));
        // The identity from an earlier exchange is sent along, so a renewal asks for credentials
        // of the same identity. The first exchange has none to send.
        if (identityId && identityId->Length() > 0)
        {
            std::string id = Utf8(identityId);
            w.Key("IdentityId");
            w.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        }
        w.EndObject();
    }
    auto headers = objrt::New<VantaEngine::WWW::StringMap>();
    headers->set_Item(String::NewUtf8("Content-Type"), String::NewUtf8("application/x-amz-json-1.1"));
    Ref<VantaEngine::WWW> www =
        objrt::New<VantaEngine::WWW>(String::NewUtf8(url), BytesOf(buffer.GetString()), headers);
    Progress progress;
    while (progress.Waiting(www))
        co_yield nullptr;
    // The old credentials stay in place during the wait and are dropped before the answer is
    // examined, so each failure path below leaves IsValid false. The identityId is kept for the
    // next attempt.
    self->accessKeyId = self->secretKey = self->sessionToken = nullptr;
    self->expiration = 0;
    Ref<Bytes> body;
    Ref<String> error = TakeAnswer(www, "the identity service did not answer", &body);
    if (Failed(error))
    {
        self->lastError = String::NewUtf8("Identity request failed: " + Utf8(error));
        co_return;
    }
    IdentityAnswer answer;
    std::string why;
    if (!ParseIdentityAnswer(StringOf(body), &answer, &why))
    {
        self->lastError = String::NewUtf8(why);
        co_return;
    }
    self->identityId = String::NewUtf8(answer.identityId);
    self->accessKeyId = String::NewUtf8(answer.accessKeyId);
    self->secretKey = String::NewUtf8(answer.secretKey);
    self->sessionToken = String::NewUtf8(answer.sessionToken);
    self->expiration = answer.expiration;
    // Removes the text of an earlier failure, which NoCredentials would otherwise report later.
    self->lastError = nullptr;
}

// ---- objects

namespace
{
void AddField(const Ref<VantaEngine::WWWForm>& form, const char* name, const std::string& value)
{
    form->AddField(String::NewUtf8(name), String::NewUtf8(value));
}

// The signed upload form of a request, posted.
Ref<VantaEngine::WWW> StartUpload(const Ref<PostObjectRequest>& request, const Ref<CognitoAWSCredentials>& credentials,
                                  const Ref<RegionEndpoint>& region)
{
    std::string bucket = Utf8(request->Bucket);
    std::string key = Utf8(request->Key);
    // One reading of the clock feeds the scope date, the timestamp and the expiry, so they cannot
    // disagree around midnight. An upload signed at 23:50 UTC keeps that day in its scope although
    // its policy ends at 00:05 the next day.
    System::DateTime now = System::DateTime::get_UtcNow();
    std::string date = Utf8(now.ToString(u"yyyyMMdd"));
    std::string amzDate = Utf8(now.ToString(u"yyyyMMdd'T'HHmmss'Z'"));
    std::string expiration = Utf8(now.AddMinutes(15).ToString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"));
    std::string regionName = region ? Utf8(region->SystemName) : std::string("us-east-1");
    // The date, region and service here must equal those given to SigningKey, since the store
    // derives its own key from this scope.
    std::string credential = Utf8(credentials->accessKeyId) + "/" + date + "/" + regionName + "/s3/aws4_request";
    std::string token = Utf8(credentials->sessionToken);
    std::string policy =
        Utf8(objrt::enc::ToBase64String(BytesOf(sigv4::Policy(expiration, bucket, key, credential, amzDate, token))));
    // The signature covers the Base64 text of the policy, the same string that is posted, and not
    // the JSON inside it.
    std::string signature =
        sigv4::Sign(sigv4::SigningKey(Utf8(credentials->secretKey), date, regionName, "s3"), policy);

    auto form = objrt::New<VantaEngine::WWWForm>();
    AddField(form, "key", key);
    AddField(form, "x-amz-algorithm", "AWS4-HMAC-SHA256");
    AddField(form, "x-amz-credential", credential);
    AddField(form, "x-amz-date", amzDate);
    AddField(form, "x-amz-security-token", token);
    AddField(form, "policy", policy);
    AddField(form, "x-amz-signature", signature);
    // The file name is the part after the last slash: "saves/a.bin" gives "a.bin", and a key
    // without a slash is used whole. A key ending in a slash leaves nothing, so "object" stands in
    // below.
    std::string fileName = key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1);
    // The file goes last because S3 ignores form fields that follow it. A null InputStream uploads
    // an empty object.
    form->AddBinaryData(String::NewUtf8("file"), request->InputStream ? request->InputStream : Bytes::New(0),
                        String::NewUtf8(fileName.empty() ? "object" : fileName),
                        String::NewUtf8("application/octet-stream"));
    // Only the bucket is in the address; the key travels unescaped in the form field.
    std::string url = BaseAddress("ObjectStoreUrl") + sigv4::EscapeKey(bucket) + "/";
    return objrt::New<VantaEngine::WWW>(String::NewUtf8(url), form);
}

// The GET of an object with the session token.
Ref<VantaEngine::WWW> StartDownload(const Ref<GetObjectRequest>& request, const Ref<CognitoAWSCredentials>& credentials)
{
    // Here the key is part of the address, so it is escaped with its slashes kept.
    std::string url = BaseAddress("ObjectStoreUrl") + sigv4::EscapeKey(Utf8(request->BucketName)) + "/" +
                      sigv4::EscapeKey(Utf8(request->Key));
    auto headers = objrt::New<VantaEngine::WWW::StringMap>();
    headers->set_Item(String::NewUtf8("x-amz-security-token"), credentials->sessionToken);
    return objrt::New<VantaEngine::WWW>(String::NewUtf8(url), nullptr, headers);
}
}


void GetObjectResponse::WriteResponseStreamToFile(Ref<String> filePath)
{
    std::string path = Utf8(filePath);
    // A null ResponseStream counts as no bytes, so an empty file is written.
    std::string bytes = StringOf(ResponseStream);
    std::string failure;
    if (!plat::ReplaceFile(path, bytes, failure, 0666, false, ".part"))
    {
        // The detailed failure is reported first, since the exception names only the path.
        plat::ReportWriteError(failure);
        objrt::ThrowOf<System::IO::IOException>(("Unable to write " + path).c_str());
    }
}

void AmazonS3Client::ctor(Ref<CognitoAWSCredentials> creds, Ref<RegionEndpoint> endpoint)
{
    System::Object::ctor();
    credentials = creds;
    region = endpoint;
}

void AmazonS3Client::PostObjectAsync(Ref<PostObjectRequest> request, Ref<AmazonServiceCallback> callback,
                                     Ref<System::Object> state)
{
    // Checked before the task starts, so the exception reaches the caller directly. Later failures
    // arrive through the callback.
    if (!request)
        objrt::ThrowArgumentNull("request");
    UlviBase::Task::Create(Post(request, callback, state));
}

// Returns at once. The bucket name and key are packed into a request, which the callback also
// receives in the result.
void AmazonS3Client::GetObjectAsync(Ref<String> bucketName, Ref<String> key, Ref<AmazonServiceCallback> callback,
                                    Ref<System::Object> state)
{
    auto request = objrt::New<GetObjectRequest>();
    request->BucketName = bucketName;
    request->Key = key;
    UlviBase::Task::Create(Get(request, callback, state));
}

// Carries the caller's request and state back to the callback. Exchange fills in either Response
// or Exception before it completes.
Ref<AmazonServiceResult> AmazonS3Client::NewResult(Ref<System::Object> request, Ref<System::Object> state)
{
    auto result = objrt::New<AmazonServiceResult>();
    result->Request = request;
    result->state = state;
    return result;
}

// Null means the credentials are still good and there is nothing to wait for. Otherwise the caller
// yields the coroutine and then checks the credentials again, because a refresh can fail.
Ref<VantaEngine::Coroutine> AmazonS3Client::RefreshCredentials()
{
    if (credentials->IsValid(NowSeconds()))
        return nullptr;
    return UlviBase::Task::Create(credentials->Refresh())->get_UntilDone();
}

// When this returns true the callback has already been called, so the caller must stop there or
// the callback would run twice.
bool AmazonS3Client::FailWithoutCredentials(Ref<AmazonServiceResult> result, Ref<AmazonServiceCallback> callback)
{
    if (credentials->IsValid(NowSeconds()))
        return false;
    result->Exception = Failure(NoCredentials(credentials));
    Complete(callback, result);
    return true;
}

// One exchange with the store: fresh credentials, the request `start` sends, and when
// the store refuses the credentials (its identity service restarted or revoked them)
// new ones, once, and the request again; `finish` makes the response of an answer.
// Both are plain functions: a coroutine dropped while it waits (the player quitting
// during an upload) frees its frame without its destructors, so every local kept
// across a wait is managed or trivially destroyed.
template <class Request>
objrt::Coro AmazonS3Client::Exchange(Ref<Request> request, Ref<AmazonServiceCallback> callback,
                                     Ref<System::Object> state, ExchangeStart<Request> start,
                                     ExchangeFinish<Request> finish)
{
    Ref<AmazonS3Client> self(this);
    Ref<AmazonServiceResult> result = NewResult(request, state);
    if (Ref<VantaEngine::Coroutine> until = RefreshCredentials())
        co_yield until;
    if (self->FailWithoutCredentials(result, callback))
        co_return;
    // Remembers the token the first attempt goes out with, because the shared credentials can
    // change while it waits.
    const Ref<String> used = self->credentials->sessionToken;
    Ref<VantaEngine::WWW> www = start(*self, request);
    Progress progress;
    while (progress.Waiting(www))
        co_yield nullptr;
    Ref<Bytes> body;
    Ref<String> error = TakeAnswer(www, "the store did not answer", &body);
    // This is an if and not a loop: a second refusal goes on to the error report below.
    if (Failed(error) && RefusedCredentials(error, ErrorCode(StringOf(body))))
    {
        // Another request may have renewed them meanwhile.
        if (Utf8(self->credentials->sessionToken) == Utf8(used))
            self->credentials->expiration = 0;
        // An expiration of 0 makes IsValid false and so forces an exchange. If two uploads were
        // sent with token A and the first has already renewed it to B, the second finds B, skips
        // the exchange and resends at once.
        if (Ref<VantaEngine::Coroutine> until = self->RefreshCredentials())
            co_yield until;
        if (self->FailWithoutCredentials(result, callback))
            co_return;
        www = start(*self, request);
        // The second attempt gets its own idle count, so a slow first attempt does not shorten its
        // time.
        Progress again;
        while (again.Waiting(www))
            co_yield nullptr;
        body = nullptr;
        error = TakeAnswer(www, "the store did not answer", &body);
    }
    // The error text is joined with the store's code from the body, when there is one.
    if (Failed(error))
        result->Exception = Failure(Refusal(error, ErrorCode(StringOf(body))));
    else
        result->Response = finish(request, body);
    Complete(callback, result);
    (void)self;
}

objrt::Coro AmazonS3Client::Post(Ref<PostObjectRequest> request, Ref<AmazonServiceCallback> callback,
                                 Ref<System::Object> state)
{
    return Exchange<PostObjectRequest>(
        request, callback, state,
        [](AmazonS3Client& client, const Ref<PostObjectRequest>& r) {
            return StartUpload(r, client.credentials, client.region);
        },
        [](const Ref<PostObjectRequest>&, const Ref<Bytes>&) -> Ref<System::Object> {
            auto response = objrt::New<PostObjectResponse>();
            // The status is a constant and is not read from the transfer. 204 is what S3 answers
            // to a form upload that asks for no other success status, and the form asks for none.
            response->HttpStatusCode = 204;
            return response;
        });
}

objrt::Coro AmazonS3Client::Get(Ref<GetObjectRequest> request, Ref<AmazonServiceCallback> callback,
                                Ref<System::Object> state)
{
    return Exchange<GetObjectRequest>(
        request, callback, state,
        [](AmazonS3Client& client, const Ref<GetObjectRequest>& r) { return StartDownload(r, client.credentials); },
        [](const Ref<GetObjectRequest>& r, const Ref<Bytes>& body) -> Ref<System::Object> {
            auto response = objrt::New<GetObjectResponse>();
            response->BucketName = r->BucketName;
            response->Key = r->Key;
            // An empty object gives an empty array, so the callback never finds a null stream in a
            // successful response.
            response->ResponseStream = body ? body : Bytes::New(0);
            return response;
        });
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(Amazon::RegionEndpoint, "Amazon", "RegionEndpoint")
{
    using T = Amazon::RegionEndpoint;
    c.Field("SystemName", &T::SystemName, Private);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    // The null setter makes the property read-only to managed code, while the field behind it is
    // registered as private.
    c.Property("SystemName", &T::get_SystemName, nullptr, Public);
    c.Method("GetBySystemName", &T::GetBySystemName, Public);
    c.Property("USEast1", &T::get_USEast1, nullptr, Public);
}

// Only the fields and the constructor are registered; IsValid, Refresh and Exchange are called
// from C++ alone.
OBJRT_REGISTER(Amazon::CognitoAWSCredentials, "Amazon.CognitoIdentity", "CognitoAWSCredentials")
{
    using T = Amazon::CognitoAWSCredentials;
    c.Field("IdentityPoolId", &T::IdentityPoolId, Private);
    c.Field("Region", &T::Region, Private);
    c.Field("identityId", &T::identityId, Private);
    c.Field("accessKeyId", &T::accessKeyId, Private);
    c.Field("secretKey", &T::secretKey, Private);
    c.Field("sessionToken", &T::sessionToken, Private);
    c.Field("expiration", &T::expiration, Private);
    c.Field("lastError", &T::lastError, Private);
    c.Field("refreshing", &T::refreshing, Private);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<Amazon::RegionEndpoint>)>(&T::ctor);
}

OBJRT_REGISTER(Amazon::AmazonServiceResult, "Amazon.Runtime", "AmazonServiceResult")
{
    using T = Amazon::AmazonServiceResult;
    c.Field("Request", &T::Request, Public);
    c.Field("Response", &T::Response, Public);
    c.Field("Exception", &T::Exception, Public);
    c.Field("state", &T::state, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(Amazon::AmazonServiceCallback, "Amazon.Runtime", "AmazonServiceCallback")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(Amazon::PostObjectRequest, "Amazon.S3.Model", "PostObjectRequest")
{
    using T = Amazon::PostObjectRequest;
    c.Field("Bucket", &T::Bucket, Public);
    c.Field("Key", &T::Key, Public);
    c.Field("InputStream", &T::InputStream, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(Amazon::PostObjectResponse, "Amazon.S3.Model", "PostObjectResponse")
{
    using T = Amazon::PostObjectResponse;
    c.Field("HttpStatusCode", &T::HttpStatusCode, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(Amazon::GetObjectRequest, "Amazon.S3.Model", "GetObjectRequest")
{
    using T = Amazon::GetObjectRequest;
    c.Field("BucketName", &T::BucketName, Public);
    c.Field("Key", &T::Key, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(Amazon::GetObjectResponse, "Amazon.S3.Model", "GetObjectResponse")
{
    using T = Amazon::GetObjectResponse;
    c.Field("BucketName", &T::BucketName, Public);
    c.Field("Key", &T::Key, Public);
    c.Field("ResponseStream", &T::ResponseStream, Public);
    c.Ctor<void()>(&T::ctor);
    c.Method("WriteResponseStreamToFile", &T::WriteResponseStreamToFile, Public);
    c.Method("Dispose", &T::Dispose, Public);
}

// Managed code gets just the constructor and the two starting methods. The coroutines and the
// credential checks behind them are not registered.
OBJRT_REGISTER(Amazon::AmazonS3Client, "Amazon.S3", "AmazonS3Client")
{
    using T = Amazon::AmazonS3Client;
    c.Field("credentials", &T::credentials, Private);
    c.Field("region", &T::region, Private);
    c.Ctor<void(objrt::Ref<Amazon::CognitoAWSCredentials>, objrt::Ref<Amazon::RegionEndpoint>)>(&T::ctor);
    c.Method("PostObjectAsync", &T::PostObjectAsync, Public);
    c.Method("GetObjectAsync", &T::GetObjectAsync, Public);
}
