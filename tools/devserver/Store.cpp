/*
 * Issues short-lived credentials for identity pools and decides whether a signed form upload is
 * accepted. A pool must be added before Issue works; Issue files its result under the session
 * token, in memory and, once a database is set, in a table as well. CheckPostPolicy turns the
 * token back into its secret through Check, derives the signing key, compares signatures, and only
 * then reads the policy and tests its conditions. The store's state is guarded by mutex_, and the
 * database lock is always taken after it, never before. The functions outside CredentialStore keep
 * no state.
 */
#include "tools/devserver/Store.h"

#include "tools/devserver/Json.h"
#include "tools/devserver/Wire.h"

#include <openssl/crypto.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <sstream>

namespace devserver
{
namespace
{
// Bounds the Base64 text of a policy, not the decoded JSON: 65536 bytes pass, 65537 do not.
constexpr size_t kMaxPolicyBytes = 64u << 10;

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char, which any byte above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    // Works on the input one character at a time, so the ampersands of the entities it adds are
    // not escaped again.
    for (char c : text)
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

bool AllDigits(const std::string& text, size_t from, size_t count)
{
    // The bound comes first so that the loop never reads past the end. A count of 0 within the
    // text gives true, so callers that need a digit must rule out the empty run themselves.
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

StoreError Denied(std::string code, std::string message)
{
    // Refusals about identity, signature or policy conditions share status 403; malformed requests
    // build their StoreError with 400 instead.
    return StoreError{403, std::move(code), std::move(message)};
}

// The form field of a name (names compare without case, as the store does).
const FormField* Field(const std::vector<FormField>& fields, const std::string& name)
{
    // Only the form's name is lowercased, so callers must pass `name` in lowercase. File parts are
    // passed over, so an upload part called "key" does not count as the key, and of repeated
    // fields the first one wins.
    for (const FormField& f : fields)
        if (!f.filename && Lower(f.name) == name)
            return &f;
    return nullptr;
}

bool ConstantTimeEqual(const std::string& a, const std::string& b)
{
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of a signature matched. It reads a.size() bytes of both, hence the size test
    // before it.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
}

void CredentialStore::AddPool(const std::string& poolId)
{
    // Adding a pool twice changes nothing. Pools live in memory only, so each run of the server
    // has to add them again, even with a database.
    std::lock_guard lock(mutex_);
    if (std::find(pools_.begin(), pools_.end(), poolId) == pools_.end())
        pools_.push_back(poolId);
}

bool CredentialStore::HasPool(const std::string& poolId) const
{
    std::lock_guard lock(mutex_);
    return std::find(pools_.begin(), pools_.end(), poolId) != pools_.end();
}

std::optional<Credentials> CredentialStore::Issue(const std::string& poolId, const std::string& identityId)
{
    std::lock_guard lock(mutex_);
    // Searches here rather than through HasPool, which would lock mutex_ a second time; std::mutex
    // is not recursive.
    if (std::find(pools_.begin(), pools_.end(), poolId) == pools_.end())
        return std::nullopt;
    Credentials c;
    // A client keeps its identity only if it was issued for this same pool; an id from another
    // pool or an invented one is silently replaced by a new one.
    if (!identityId.empty() && KnownIdentity(identityId, poolId))
        c.identityId = identityId;
    else
    {
        std::string id = RandomHex(16);
        if (id.empty())
            return std::nullopt;
        // Groups the hex digits by 8, 4, 4, 4 and the rest, as in a UUID.
        c.identityId = "local:" + id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                       id.substr(16, 4) + "-" + id.substr(20);
        // Makes room before adding, so the map never exceeds kMaxCredentials. The deque holds the
        // ids in order of creation, and reusing an identity does not renew its place. Map and
        // deque must change together, or the wrong entry is dropped.
        if (identityOrder_.size() >= kMaxCredentials)
        {
            identities_.erase(identityOrder_.front());
            identityOrder_.pop_front();
        }
        identities_[c.identityId] = poolId;
        identityOrder_.push_back(c.identityId);
    }
    std::string akid = RandomHex(8), secret = RandomHex(20), token = RandomHex(32);
    if (akid.empty() || secret.empty() || token.empty())
        return std::nullopt;
    c.accessKeyId = "ASIA" + akid;
    // CheckPostPolicy compares the access key id with case, so clients must send it back in this
    // uppercase form.
    for (char& ch : c.accessKeyId)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.secretKey = secret;
    c.sessionToken = token;
    c.expiration = clock_() + kCredentialLifetimeSeconds;
    // Same scheme as for identities: the oldest token leaves memory first. With a database, Check
    // can still find it there while its row remains.
    if (issueOrder_.size() >= kMaxCredentials)
    {
        byToken_.erase(issueOrder_.front());
        issueOrder_.pop_front();
    }
    byToken_[c.sessionToken] = c;
    issueOrder_.push_back(c.sessionToken);
    if (db_ != nullptr)
    {
        std::lock_guard dbLock(db_->Mutex());
        // The insert and both deletes are chained with &&, so the first failure skips the rest and
        // the commit. The new row survives the cleanup: it expires an hour from now, and rowid
        // breaks ties between rows issued in the same second.
        Database::Transaction t(*db_);
        // The expired go, and the oldest beyond the bound.
        const bool kept =
            t.Began() &&
            db_->Prepare("INSERT INTO identity_credentials(token_hash, identity_id, pool_id, access_key_id, secret_key, "
                         "expiration, issued) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                ->Bind(1, TokenHash(c.sessionToken))
                .Bind(2, c.identityId)
                .Bind(3, poolId)
                .Bind(4, c.accessKeyId)
                .Bind(5, c.secretKey)
                .Bind(6, c.expiration)
                .Bind(7, clock_())
                .Run() &&
            db_->Prepare("DELETE FROM identity_credentials WHERE expiration <= ?1")->Bind(1, clock_()).Run() &&
            db_->Prepare("DELETE FROM identity_credentials WHERE token_hash NOT IN (SELECT token_hash FROM "
                         "identity_credentials ORDER BY issued DESC, rowid DESC LIMIT ?1)")
                ->Bind(1, static_cast<int64_t>(kMaxCredentials))
                .Run() &&
            t.Commit();
        // Credentials that could not be stored are not handed out, since a restarted server would
        // not know them.
        if (!kept)
            return std::nullopt;
    }
    return c;
}

bool CredentialStore::KnownIdentity(const std::string& identityId, const std::string& poolId) const
{
    // An identity found in memory is decided there, even when its pool differs; the table is asked
    // only about ids memory does not hold, such as those from an earlier run or dropped by the
    // bound.
    auto known = identities_.find(identityId);
    if (known != identities_.end())
        return known->second == poolId;
    if (db_ == nullptr)
        return false;
    // This lock ends with the function, before Issue takes the same one to store the new
    // credentials.
    std::lock_guard dbLock(db_->Mutex());
    Query q = db_->Prepare("SELECT 1 FROM identity_credentials WHERE identity_id = ?1 AND pool_id = ?2 LIMIT 1");
    q->Bind(1, identityId).Bind(2, poolId);
    return q->Step();
}

CredentialStore::TokenState CredentialStore::Check(const std::string& sessionToken, Credentials* out) const
{
    // Memory is searched first, then the table. `out` is written only for Valid, so callers must
    // not use it after another result.
    std::lock_guard lock(mutex_);
    if (sessionToken.empty())
        return TokenState::Unknown;
    Credentials found;
    if (auto it = byToken_.find(sessionToken); it != byToken_.end())
        found = it->second;
    else if (db_ != nullptr)
    {
        // Issued by an earlier run of the server on this folder.
        std::lock_guard dbLock(db_->Mutex());
        Query q = db_->Prepare("SELECT identity_id, access_key_id, secret_key, expiration FROM identity_credentials "
                               "WHERE token_hash = ?1");
        // The table holds only the token's hash, so the presented token is hashed the same way to
        // find its row.
        q->Bind(1, TokenHash(sessionToken));
        if (!q->Step())
            return TokenState::Unknown;
        // The values follow the member order of Credentials, with the token itself put in fourth
        // place because the table does not hold it. Reordering the struct or the SELECT would mix
        // up the fields.
        found = {q->Text(0), q->Text(1), q->Text(2), sessionToken, q->Int(3)};
    }
    else
        return TokenState::Unknown;
    // The expiry second itself no longer counts: credentials issued at 1000 expire at 4600, so
    // they work at 4599 and not at 4600. An expired row is deleted by the next Issue, after which
    // a token found only in the table turns from Expired to Unknown.
    if (clock_() >= found.expiration)
        return TokenState::Expired;
    if (out != nullptr)
        *out = found;
    return TokenState::Valid;
}

std::string StoreErrorXml(const StoreError& error)
{
    // Messages can quote names and values from the client's policy, so both texts are escaped to
    // keep the document well formed.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + XmlEscape(error.code) + "</Code><Message>" +
           XmlEscape(error.message) + "</Message></Error>";
}

std::string SigningKey(const std::string& secret, const std::string& date, const std::string& region,
                       const std::string& service)
{
    // Each HMAC result is the key of the next step, so the order is fixed. The key is bound to one
    // day, region and service, and differs from what the client derived if any of them differs.
    std::string key = HmacSha256("AWS4" + secret, date);
    key = HmacSha256(key, region);
    key = HmacSha256(key, service);
    return HmacSha256(key, "aws4_request");
}

bool ValidBucket(const std::string& bucket)
{
    if (bucket.size() < 3 || bucket.size() > 63)
        return false;
    for (char c : bucket)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
              c == '-'))
            return false;
    // The loop above admits '.' and '-' anywhere; this keeps them from the ends, and the last test
    // refuses two dots in a row. "a.b-c" passes, "-abc" and "a..b" do not.
    auto alnum = [](char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); };
    return alnum(bucket.front()) && alnum(bucket.back()) && bucket.find("..") == std::string::npos;
}

bool ValidObjectKey(const std::string& key)
{
    // The trailing slash has to be refused here, because getline yields no empty segment after a
    // final '/' and the loop below would miss it.
    if (key.empty() || key.size() > 1024 || key.front() == '/' || key.back() == '/')
        return false;
    if (key.find('\0') != std::string::npos || key.find('\\') != std::string::npos)
        return false;
    std::string segment;
    std::istringstream in(key);
    // Segments are compared whole, so "a/../b" and "a//b" are refused while "a/..b" passes.
    while (std::getline(in, segment, '/'))
        if (segment.empty() || segment == "." || segment == "..")
            return false;
    return true;
}

std::optional<int64_t> ParseIsoTime(const std::string& text)
{
    // YYYY-MM-DDTHH:MM:SS, then an optional fraction, then Z.
    if (text.size() < 20 || !AllDigits(text, 0, 4) || text[4] != '-' || !AllDigits(text, 5, 2) || text[7] != '-' ||
        !AllDigits(text, 8, 2) || text[10] != 'T' || !AllDigits(text, 11, 2) || text[13] != ':' ||
        !AllDigits(text, 14, 2) || text[16] != ':' || !AllDigits(text, 17, 2) || text.back() != 'Z')
        return std::nullopt;
    // With a fraction, the digits run from position 20 to just before the Z: a 24-character text
    // ending in ".123Z" has 24 - 21 = 3 of them. Size 21 is refused apart, since ".Z" leaves an
    // empty run that AllDigits accepts. The fraction is checked but not counted.
    if (text.size() > 20 && (text[19] != '.' || text.size() == 21 || !AllDigits(text, 20, text.size() - 21)))
        return std::nullopt;
    std::tm tm{};
    // stoi cannot throw here, as every piece was found to be digits above. struct tm counts years
    // from 1900 and months from 0.
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    tm.tm_hour = std::stoi(text.substr(11, 2));
    tm.tm_min = std::stoi(text.substr(14, 2));
    tm.tm_sec = std::stoi(text.substr(17, 2));
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply the server's time zone.
    // "1970-01-02T00:00:00Z" gives 86400.
    return static_cast<int64_t>(timegm(&tm));
}

std::optional<StoreError> CheckPostPolicy(const std::vector<FormField>& fields, const std::string& bucket,
                                          const CredentialStore& credentials, std::string* key)
{
    // Counts every file part, so that the size limit below applies to the one and only file.
    const FormField* file = nullptr;
    size_t files = 0;
    for (const FormField& f : fields)
        if (f.filename)
            file = &f, ++files;
    if (files != 1)
        return StoreError{400, "InvalidArgument", "POST requires exactly one file upload per request."};

    const FormField* policy = Field(fields, "policy");
    const FormField* signature = Field(fields, "x-amz-signature");
    const FormField* algorithm = Field(fields, "x-amz-algorithm");
    const FormField* credential = Field(fields, "x-amz-credential");
    const FormField* date = Field(fields, "x-amz-date");
    const FormField* token = Field(fields, "x-amz-security-token");
    const FormField* keyField = Field(fields, "key");
    if (policy == nullptr || signature == nullptr || credential == nullptr || date == nullptr)
        return Denied("AccessDenied", "The request is not signed.");
    if (algorithm == nullptr || algorithm->value != "AWS4-HMAC-SHA256")
        return StoreError{400, "InvalidArgument", "The algorithm must be AWS4-HMAC-SHA256."};
    if (token == nullptr)
        return Denied("AccessDenied", "The request names no session token.");
    if (keyField == nullptr)
        return StoreError{400, "InvalidArgument", "Bucket POST must contain a field named 'key'."};

    // Filled only when the token is valid; the other two states return, so everything below can
    // rely on the access key id and secret.
    Credentials c;
    switch (credentials.Check(token->value, &c))
    {
    case CredentialStore::TokenState::Unknown:
        return Denied("InvalidToken", "The provided token is malformed or otherwise invalid.");
    case CredentialStore::TokenState::Expired:
        return Denied("ExpiredToken", "The provided token has expired.");
    case CredentialStore::TokenState::Valid: break;
    }

    // <access key id>/<yyyymmdd>/<region>/s3/aws4_request
    std::vector<std::string> scope;
    {
        std::string part;
        std::istringstream in(credential->value);
        while (std::getline(in, part, '/'))
            scope.push_back(part);
    }
    // Any region that is not empty is accepted: it only feeds the signing key, so the client must
    // have signed with the same one.
    if (scope.size() != 5 || scope[1].size() != 8 || !AllDigits(scope[1], 0, 8) || scope[2].empty() ||
        scope[3] != "s3" || scope[4] != "aws4_request")
        return StoreError{400, "AuthorizationQueryParametersError", "The credential scope is malformed."};
    // The secret used below is the token's, so the key id named in the scope must belong to that
    // token too.
    if (scope[0] != c.accessKeyId)
        return Denied("InvalidAccessKeyId", "The access key id does not belong to the session token.");
    // The date field repeats the scope's day: with scope day 20240102, "20240102T030405Z" fits and
    // "20240103T030405Z" does not.
    if (date->value.size() != 16 || date->value.compare(0, 8, scope[1]) != 0 || date->value[8] != 'T' ||
        date->value[15] != 'Z')
        return StoreError{400, "AuthorizationQueryParametersError", "x-amz-date does not match the credential scope."};

    // Signs the Base64 text exactly as received, not the decoded JSON, so nothing may trim or
    // re-encode it beforehand. The client's hex is lowercased and may come in either case.
    std::string expected = HexOf(HmacSha256(SigningKey(c.secretKey, scope[1], scope[2], scope[3]), policy->value));
    if (!ConstantTimeEqual(expected, Lower(signature->value)))
        return Denied("SignatureDoesNotMatch",
                      "The request signature we calculated does not match the signature you provided.");

    // The policy document.
    std::optional<std::string> text = policy->value.size() <= kMaxPolicyBytes ? Base64Decode(policy->value) : std::nullopt;
    rapidjson::Document doc;
    // Depth is checked before parsing. Where the text is missing or nests too deeply, doc stays
    // null and the IsObject test below refuses it like broken JSON. The iterative flag keeps the
    // parser from recursing on nested input.
    if (text && NestingWithin(*text, 8))
        doc.Parse<rapidjson::kParseIterativeFlag>(text->data(), text->size());
    if (!text || doc.HasParseError() || !doc.IsObject())
        return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: the policy is not a JSON object."};
    auto* expiration = Member(doc, "expiration");
    auto* conditions = Member(doc, "conditions");
    if (!expiration || !expiration->IsString() || !conditions ||
        !conditions->IsArray())
        return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: expiration and conditions are required."};
    std::optional<int64_t> expires = ParseIsoTime(expiration->GetString());
    if (!expires)
        return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: the expiration is not a time."};
    // Uses the credential store's clock, so token and policy expire by the same time; a policy
    // expiring this very second is refused.
    if (*expires <= credentials.Now())
        return Denied("AccessDenied", "Invalid according to Policy: Policy expired.");

    // Gives the actual value a condition is tested against. The bucket is the one the request
    // addresses, so a form field named "bucket" has no say. An absent field gives null, which
    // fails its condition.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "bucket")
            return bucket;
        if (const FormField* f = Field(fields, name))
            return f->value;
        return std::nullopt;
    };
    auto failed = [](const std::string& what) {
        return Denied("AccessDenied", "Invalid according to Policy: Policy Condition failed: " + what);
    };
    bool bucketCovered = false, keyCovered = false;
    for (const rapidjson::Value& cond : conditions->GetArray())
    {
        // The short form, such as {"key": "a/b.png"}, demands exact equality. Names ignore case,
        // values do not.
        if (cond.IsObject() && cond.MemberCount() == 1 && cond.MemberBegin()->value.IsString())
        {
            std::string name = Lower(cond.MemberBegin()->name.GetString());
            std::string want = cond.MemberBegin()->value.GetString();
            std::optional<std::string> have = value(name);
            if (!have || *have != want)
                return failed("[\"eq\", \"$" + name + "\", \"" + want + "\"]");
            // Reached only once the condition held, so a bucket or key counts as covered only by a
            // condition that passed.
            bucketCovered |= name == "bucket";
            keyCovered |= name == "key";
        }
        else if (cond.IsArray() && cond.Size() == 3 && cond[0].IsString() && cond[0].GetString() == std::string("content-length-range"))
        {
            // This branch stands before the general one, which wants three strings, while a range
            // carries two numbers. Both limits are inclusive: for 10 and 20, files of 10 and 20
            // bytes pass, 9 is too small and 21 too large.
            if (!cond[1].IsUint64() || !cond[2].IsUint64())
                return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: content-length-range needs two numbers."};
            uint64_t size = file->value.size();
            if (size < cond[1].GetUint64())
                return StoreError{400, "EntityTooSmall", "Your proposed upload is smaller than the minimum allowed size."};
            if (size > cond[2].GetUint64())
                return StoreError{400, "EntityTooLarge", "Your proposed upload exceeds the maximum allowed size."};
        }
        else if (cond.IsArray() && cond.Size() == 3 && cond[0].IsString() && cond[1].IsString() && cond[2].IsString() &&
                 cond[1].GetStringLength() > 1 && cond[1].GetString()[0] == '$')
        {
            std::string op = Lower(cond[0].GetString());
            // Skips the '$', so "$Key" becomes "key"; the length test above guarantees that a name
            // remains.
            std::string name = Lower(cond[1].GetString() + 1);
            std::string want = cond[2].GetString();
            std::optional<std::string> have = value(name);
            if (op == "eq")
            {
                if (!have || *have != want)
                    return failed("[\"eq\", \"$" + name + "\", \"" + want + "\"]");
            }
            else if (op == "starts-with")
            {
                // A prefix of "user/" accepts "user/a.png" and refuses "users/a.png".
                if (!have || have->compare(0, want.size(), want) != 0 || have->size() < want.size())
                    return failed("[\"starts-with\", \"$" + name + "\", \"" + want + "\"]");
            }
            else
                return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: unknown condition " + op + "."};
            bucketCovered |= name == "bucket";
            keyCovered |= name == "key";
        }
        else
            return StoreError{400, "InvalidPolicyDocument", "Invalid Policy: a condition is malformed."};
    }
    // The conditions are optional one by one, so a signed policy that leaves out the bucket or the
    // key would otherwise pass for any bucket or key.
    if (!bucketCovered)
        return failed("the policy does not name the bucket");
    if (!keyCovered)
        return failed("the policy does not constrain the key");
    // A signed policy does not make a key acceptable as a path, so its form is checked as well.
    // `*key` is written only after this last test, and a refused request leaves it untouched.
    if (!ValidObjectKey(keyField->value))
        return StoreError{400, "InvalidArgument", "The object key is not allowed."};
    *key = keyField->value;
    return std::nullopt;
}
}
