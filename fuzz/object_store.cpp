// The storage client against outside text: identity answers, the store's error
// documents, and upload forms built for any bucket and key. Answers give fields
// or a refusal; a form the client signs for a bucket and key the store allows
// passes the store's own policy check (tools/devserver), and its policy names
// exactly that key. The first byte picks the part.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/Check.h"
#include "game/plugins/cloud/AmazonS3.h"
#include "objrt/enc.h"
#include "objrt/gc.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/Wire.h"

#include <rapidjson/document.h>

namespace
{
// The store's clock is frozen here, so a run doesn't depend on the real time. The date strings in
// the form case must agree with it: the policy's 12:15 expiry lies 15 minutes after this noon.
constexpr int64_t kNow = 1425729600;  // 2015-03-07T12:00:00Z
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and reused by all later ones; the runtime is initialised before the
    // store exists.
    static devserver::CredentialStore* store = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        auto* s = new devserver::CredentialStore([] { return kNow; });
        s->AddPool("local:pool");
        return s;
    }();
    // Dereferenced without a test, so the pool name must be the one added above.
    static devserver::Credentials issued = *store->Issue("local:pool", "");
    // Must come before the view below: with no bytes, size - 1 would wrap to a huge length.
    if (size == 0)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
    {
        Amazon::IdentityAnswer answer;
        std::string error;
        if (Amazon::ParseIdentityAnswer(rest, &answer, &error))
            vanta::fuzz::Check(!answer.accessKeyId.empty() && !answer.sessionToken.empty());
        else
            vanta::fuzz::Check(!error.empty());
        break;
    }
    case 1:
    {
        std::string code = Amazon::StoreErrorCode(rest);
        vanta::fuzz::Check(code.size() <= 70);
        break;
    }
    default:
    {
        // Only the first newline splits: "a\nb\nc" gives bucket "a" and key "b\nc". With no
        // newline the whole text is the bucket and the key is empty.
        size_t split = rest.find('\n');
        std::string bucket(rest.substr(0, split));
        std::string key(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
        std::string date = "20150307";
        std::string amzDate = "20150307T120000Z";
        std::string credential = issued.accessKeyId + "/" + date + "/us-east-1/s3/aws4_request";
        std::string policyJson =
            Amazon::sigv4::Policy("2015-03-07T12:15:00Z", bucket, key, credential, amzDate, issued.sessionToken);
        rapidjson::Document doc;
        doc.Parse(policyJson.c_str(), policyJson.size());
        vanta::fuzz::Check(!doc.HasParseError() && doc.IsObject());
        // Relies on the key being the second entry of the policy's conditions. Comparing by stored
        // length keeps a key with a zero byte whole.
        const rapidjson::Value& named = doc["conditions"][1]["key"];
        vanta::fuzz::Check(std::string(named.GetString(), named.GetStringLength()) == key);
        // The signature covers this Base64 text, not the JSON, so the form must carry the same
        // string.
        std::string policy = devserver::Base64Encode(policyJson);
        std::string signature = Amazon::sigv4::Sign(
            Amazon::sigv4::SigningKey(issued.secretKey, date, "us-east-1", "s3"), policy);
        std::vector<devserver::FormField> fields = {
            {"key", key, std::nullopt},
            {"x-amz-algorithm", "AWS4-HMAC-SHA256", std::nullopt},
            {"x-amz-credential", credential, std::nullopt},
            {"x-amz-date", amzDate, std::nullopt},
            {"x-amz-security-token", issued.sessionToken, std::nullopt},
            {"policy", policy, std::nullopt},
            {"x-amz-signature", signature, std::nullopt},
            {"file", "bytes", std::string("state")},
        };
        std::string target;
        // Runs for every bucket and key, but acceptance is required only when both are valid and
        // the encoded policy is under 16384 bytes.
        std::optional<devserver::StoreError> refused = devserver::CheckPostPolicy(fields, bucket, *store, &target);
        if (devserver::ValidBucket(bucket) && devserver::ValidObjectKey(key) && policy.size() < 16384)
        {
            vanta::fuzz::Check(!refused.has_value());
            vanta::fuzz::Check(target == key);
        }
        // The escaped key keeps every "/" and only URL-safe characters.
        std::string escaped = Amazon::sigv4::EscapeKey(key);
        // The cast matters where char is signed: byte 0xC3 would be negative and pass the
        // comparison.
        for (char c : escaped)
            vanta::fuzz::Check(c != ' ' && c != '?' && c != '#' && static_cast<unsigned char>(c) < 0x80);
        break;
    }
    }
    objrt::gc::Collect();
    return 0;
}
