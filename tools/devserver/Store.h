#pragma once
// The object store of the development server: an identity service that hands
// out temporary credentials for seeded identity pools, and path-style buckets
// written by browser-form POST uploads signed under a Signature Version 4 policy
// and read by GET. Every request names its session token; only tokens this
// server issued and that have not expired are taken.
#include "tools/devserver/Database.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver
{
// How long issued credentials stay valid.
constexpr int64_t kCredentialLifetimeSeconds = 3600;
// Bound of the credentials and of the identities kept at once (the oldest go first).
constexpr size_t kMaxCredentials = 4096;

struct Credentials
{
    std::string identityId;
    std::string accessKeyId;
    std::string secretKey;
    std::string sessionToken;
    int64_t expiration = 0;  // seconds since 1970
};

// Issued credentials, looked up by their session token.
class CredentialStore
{
public:
    explicit CredentialStore(std::function<int64_t()> clock) : clock_(std::move(clock)) {}

    // Keeps what it issues in the database's table identity_credentials (the session
    // token as its hash), so that a server restarted on the same folder takes them.
    void Persist(Database* db) { db_ = db; }
    void AddPool(const std::string& poolId);
    bool HasPool(const std::string& poolId) const;
    // Fresh credentials for an identity of a seeded pool; null for an unknown pool
    // or when the random generator fails. A known identity id of the same pool is
    // kept; any other gets a new one.
    std::optional<Credentials> Issue(const std::string& poolId, const std::string& identityId);

    enum class TokenState
    {
        Valid,
        Unknown,
        Expired,
    };
    TokenState Check(const std::string& sessionToken, Credentials* out) const;
    int64_t Now() const { return clock_(); }

private:
    // Whether the identity was issued for the pool (the caller holds mutex_).
    bool KnownIdentity(const std::string& identityId, const std::string& poolId) const;

    std::function<int64_t()> clock_;
    Database* db_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> pools_;
    std::map<std::string, std::string> identities_;  // identity id -> pool id
    std::deque<std::string> identityOrder_;
    std::map<std::string, Credentials> byToken_;
    std::deque<std::string> issueOrder_;
};

// One field of a multipart form; `filename` is set for file parts.
struct FormField
{
    std::string name;
    std::string value;
    std::optional<std::string> filename;
};

// The outcome of a store request that is refused: HTTP status, error code and text.
struct StoreError
{
    int status = 403;
    std::string code;
    std::string message;
};

// The error document of a refused store request.
std::string StoreErrorXml(const StoreError& error);

// The signing key of Signature Version 4: the HMAC-SHA256 chain of "AWS4" and the
// secret over the date (yyyymmdd), the region, the service and "aws4_request".
std::string SigningKey(const std::string& secret, const std::string& date, const std::string& region,
                       const std::string& service);

// Bucket names: 3 to 63 of lowercase letters, digits, '.' and '-', starting and
// ending with a letter or digit.
bool ValidBucket(const std::string& bucket);
// Object keys: relative, at most 1024 bytes, no empty, "." or ".." segment, no NUL
// or backslash, so that a key always names a file below its bucket's folder.
bool ValidObjectKey(const std::string& key);

// Checks a POST upload to `bucket` against its policy: the signature over the
// Base64 policy under the credentials of the session token, the policy's expiry,
// and its conditions (bucket and key must be constrained; content-length-range and
// every other condition are checked where given). On success gives the object key.
std::optional<StoreError> CheckPostPolicy(const std::vector<FormField>& fields, const std::string& bucket,
                                          const CredentialStore& credentials, std::string* key);

// Seconds since 1970 of an ISO 8601 UTC time "YYYY-MM-DDTHH:MM:SS[.fff]Z"; null
// for any other text.
std::optional<int64_t> ParseIsoTime(const std::string& text);
}
