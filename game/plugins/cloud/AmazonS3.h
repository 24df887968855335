#pragma once
// The cloud-storage client: temporary credentials of an identity pool from the
// identity service, browser-form POST uploads signed under a Signature Version 4
// policy, and GETs of objects, over WWW and WWWForm. Objects live at the setting
// ObjectStoreUrl + bucket + "/" + key; the identity service at the setting
// IdentityServiceUrl. Every request names the session token; completions run on
// the main thread (the requests are coroutines of the service host's task
// manager). No key, token or signature reaches a log line.
#include "objrt/coro.h"
#include "objrt/delegate.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace VantaEngine
{
class Coroutine;
class WWW;
}

namespace Amazon
{
using Bytes = objrt::Array<uint8_t>;

class RegionEndpoint : public System::Object
{
    OBJRT_CLASS(RegionEndpoint, System::Object)

public:
    objrt::Ref<System::String> SystemName;

    void ctor(objrt::Ref<System::String> name)
    {
        System::Object::ctor();
        SystemName = name;
    }
    objrt::Ref<System::String> get_SystemName() { return SystemName; }
    // Any region name the store may use; null for an empty one.
    static objrt::Ref<RegionEndpoint> GetBySystemName(objrt::Ref<System::String> name);
    static objrt::Ref<RegionEndpoint> get_USEast1();
};

// Credentials of an identity of a pool, fetched when first needed and again when
// they are about to expire.
class CognitoAWSCredentials : public System::Object
{
    OBJRT_CLASS(CognitoAWSCredentials, System::Object)

public:
    objrt::Ref<System::String> IdentityPoolId;
    objrt::Ref<RegionEndpoint> Region;
    objrt::Ref<System::String> identityId;
    objrt::Ref<System::String> accessKeyId;   // never logged
    objrt::Ref<System::String> secretKey;     // never logged
    objrt::Ref<System::String> sessionToken;  // never logged
    int64_t expiration;                       // seconds since 1970
    objrt::Ref<System::String> lastError;
    objrt::Bool refreshing;

    void ctor(objrt::Ref<System::String> identityPoolId, objrt::Ref<RegionEndpoint> region);
    // Whether the credentials hold for another minute at `now` (seconds since 1970).
    bool IsValid(int64_t now);
    // Fetches fresh credentials; on failure they are cleared and lastError says why.
    // Requests made meanwhile wait for the one exchange.
    objrt::Coro Refresh();
    objrt::Coro Exchange();
};

class AmazonServiceResult : public System::Object
{
    OBJRT_CLASS(AmazonServiceResult, System::Object)

public:
    objrt::Ref<System::Object> Request;
    objrt::Ref<System::Object> Response;
    objrt::Ref<System::Exception> Exception;
    objrt::Ref<System::Object> state;
    void ctor() { System::Object::ctor(); }
};

class AmazonServiceCallback : public objrt::DelegateOf<void(objrt::Ref<AmazonServiceResult>)>
{
    OBJRT_CLASS(AmazonServiceCallback, objrt::DelegateOf<void(objrt::Ref<AmazonServiceResult>)>)
};

class PostObjectRequest : public System::Object
{
    OBJRT_CLASS(PostObjectRequest, System::Object)

public:
    objrt::Ref<System::String> Bucket;
    objrt::Ref<System::String> Key;
    // The object's bytes, read whole when the request is made.
    objrt::Ref<Bytes> InputStream;
    void ctor() { System::Object::ctor(); }
};

class PostObjectResponse : public System::Object
{
    OBJRT_CLASS(PostObjectResponse, System::Object)

public:
    int32_t HttpStatusCode;
    void ctor() { System::Object::ctor(); }
};

class GetObjectRequest : public System::Object
{
    OBJRT_CLASS(GetObjectRequest, System::Object)

public:
    objrt::Ref<System::String> BucketName;
    objrt::Ref<System::String> Key;
    void ctor() { System::Object::ctor(); }
};

class GetObjectResponse : public System::Object
{
    OBJRT_CLASS(GetObjectResponse, System::Object)

public:
    objrt::Ref<System::String> BucketName;
    objrt::Ref<System::String> Key;
    objrt::Ref<Bytes> ResponseStream;
    void ctor() { System::Object::ctor(); }
    // Writes the body as the whole file (a temporary file, then a rename); raises
    // IOException when it cannot.
    void WriteResponseStreamToFile(objrt::Ref<System::String> filePath);
    void Dispose() { ResponseStream = nullptr; }
};

class AmazonS3Client : public System::Object
{
    OBJRT_CLASS(AmazonS3Client, System::Object)

public:
    objrt::Ref<CognitoAWSCredentials> credentials;
    objrt::Ref<RegionEndpoint> region;

    void ctor(objrt::Ref<CognitoAWSCredentials> creds, objrt::Ref<RegionEndpoint> endpoint);
    // Starts the upload; the callback runs once with the result (on the main thread).
    void PostObjectAsync(objrt::Ref<PostObjectRequest> request, objrt::Ref<AmazonServiceCallback> callback,
                         objrt::Ref<System::Object> state);
    void GetObjectAsync(objrt::Ref<System::String> bucketName, objrt::Ref<System::String> key,
                        objrt::Ref<AmazonServiceCallback> callback, objrt::Ref<System::Object> state);

    objrt::Coro Post(objrt::Ref<PostObjectRequest> request, objrt::Ref<AmazonServiceCallback> callback,
                     objrt::Ref<System::Object> state);
    objrt::Coro Get(objrt::Ref<GetObjectRequest> request, objrt::Ref<AmazonServiceCallback> callback,
                    objrt::Ref<System::Object> state);

private:
    // The steps both requests begin with: the result record; the wait for a refresh
    // of the credentials when they are not valid (null when they are); and, when
    // they are still not valid, the failure handed to the callback (then true).
    static objrt::Ref<AmazonServiceResult> NewResult(objrt::Ref<System::Object> request,
                                                     objrt::Ref<System::Object> state);
    objrt::Ref<VantaEngine::Coroutine> RefreshCredentials();
    bool FailWithoutCredentials(objrt::Ref<AmazonServiceResult> result, objrt::Ref<AmazonServiceCallback> callback);

    // The request both operations send and the response each makes of an answer.
    template <class Request>
    using ExchangeStart = objrt::Ref<VantaEngine::WWW> (*)(AmazonS3Client&, const objrt::Ref<Request>&);
    template <class Request>
    using ExchangeFinish = objrt::Ref<System::Object> (*)(const objrt::Ref<Request>&, const objrt::Ref<Bytes>&);
    template <class Request>
    objrt::Coro Exchange(objrt::Ref<Request> request, objrt::Ref<AmazonServiceCallback> callback,
                         objrt::Ref<System::Object> state, ExchangeStart<Request> start,
                         ExchangeFinish<Request> finish);
};

// The members of an identity answer; false (with the reason) unless every member is
// there with its type and the text is at most 64 KB.
struct IdentityAnswer
{
    std::string identityId, accessKeyId, secretKey, sessionToken;
    int64_t expiration = 0;
};
bool ParseIdentityAnswer(std::string_view body, IdentityAnswer* out, std::string* error);
// The store's error code of a refusal ("<Code>AccessDenied</Code>"); empty when none.
std::string StoreErrorCode(std::string_view body);

// The pieces of Signature Version 4 the uploads use.
namespace sigv4
{
// The signing key: HMAC-SHA256 of "AWS4" + secret over the date (yyyymmdd), then
// the region, the service and "aws4_request".
std::string SigningKey(std::string_view secret, std::string_view date, std::string_view region,
                       std::string_view service);
// Lowercase hex of HMAC-SHA256 (signing key, text).
std::string Sign(std::string_view signingKey, std::string_view text);
// The policy document of one upload (JSON): expiry, and the bucket, key and
// signing fields as exact conditions.
std::string Policy(std::string_view expiration, std::string_view bucket, std::string_view key,
                   std::string_view credential, std::string_view amzDate, std::string_view token);
// Each segment of an object key escaped for a URL path ("/" kept).
std::string EscapeKey(std::string_view key);
}
}
