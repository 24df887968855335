/*
 * Runs the development server in-process on loopback and checks its object store from the outside,
 * as an S3 client would use it. The fixture writes a settings file and a seed to a temporary
 * folder, starts a server on a clock the test controls, then gets credentials from the identity
 * service. Form turns those credentials and an Upload into a signed POST form, which goes either
 * over HTTP through Post or straight into the server's HandleForm. Reads go through Get with a
 * session token, and the tests then compare status codes, error codes, files on disk and the
 * request record. Files must be written before the server starts, and credentials fetched before a
 * form is signed.
 */
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Store.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <rapidjson/document.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{
using namespace devserver;

const std::string kStoreSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kStoreToken = "A48characterSyncKeyForTheDevServerTests012345678";
// Form spells this moment out as the literals 20251217 and T193320Z, so a change here has to be
// made there as well.
constexpr int64_t kStart = 1766000000;  // 2025-12-17T19:33:20Z

// A signer of the test's own, straight on OpenSSL's HMAC.
std::string Hmac(const std::string& key, const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // SHA-256 sets length to 32. The result is raw bytes that may contain zeros, so the string is
    // built from pointer and length, not as C text.
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned so that a byte of 0x80 or more shifts to an index from 8 to 15
    // and not to a negative one: 0xAF gives "af".
    for (unsigned char c : bytes)
        out += {digits[c >> 4], digits[c & 15]};
    return out;
}

std::string Base64(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // EVP_EncodeBlock writes. 11 bytes need 4 * (13 / 3) + 1 = 17, of which the call reports 16.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string IsoTime(int64_t t)
{
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // UTC, not local time, because the text ends in Z; kStart + 600 becomes
    // 2025-12-17T19:43:20.000Z on any machine.
    gmtime_r(&tt, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return text;
}

// Credentials as the identity service hands them out. One left at its defaults, with an empty
// session token, means that none were issued.
struct Issued
{
    std::string accessKeyId, secretKey, sessionToken;
    int64_t expiration = 0;
};

class DevServerStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the server reads them.
        std::ofstream(dir / "settings.txt") << "SecuritySalt=" << kStoreSalt << "\nEncryptionSalt=" << kStoreToken << "\n";
        std::ofstream(dir / "seed.json") << R"({"identity_pools": ["local:pool-1"]})";
        Options o;
        o.stateDir = dir / "state";
        o.settingsFile = dir / "settings.txt";
        o.seed = dir / "seed.json";
        // The server takes its time from the fixture's variable, so a test makes credentials
        // expire by adding to it, without waiting.
        o.clock = [this] { return now.load(); };
        server = std::make_unique<Server>(o);
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // listening server. The port is asked for only after this.
        ASSERT_TRUE(server->Start(&error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(10, 0);
    }

    // The pool name is put into the JSON without escaping, so it must hold no quotes or
    // backslashes. A refusal returns empty credentials without failing the test by itself; only a
    // missing response does.
    Issued Identity(const std::string& pool = "local:pool-1")
    {
        auto r = client->Post("/identity/", "{\"IdentityPoolId\":\"" + pool + "\"}", "application/json");
        Issued issued;
        EXPECT_TRUE(r);
        if (!r || r->status != 200)
            return issued;
        rapidjson::Document doc;
        doc.Parse(r->body.c_str());
        const rapidjson::Value& c = doc["Credentials"];
        issued = {c["AccessKeyId"].GetString(), c["SecretKey"].GetString(), c["SessionToken"].GetString(),
                  c["Expiration"].GetInt64()};
        return issued;
    }

    // The form of a signed upload of `bytes` to `bucket` as `key`.
    struct Upload
    {
        // Goes into the policy's bucket condition only. The bucket actually addressed is in the
        // request path, so the two can be made to disagree.
        std::string bucket = "saves";
        std::string key = "players/p1/gameState";
        // The inner text of the policy's conditions array: JSON conditions separated by commas,
        // without the enclosing brackets.
        std::string conditions;  // replaces the default conditions when set
        int64_t expires = kStart + 600;
        // 11 bytes, inside the default policy's range of 1 to 1024; the record check in the first
        // test counts on this length.
        std::string bytes = "state bytes";
        // When false, the form carries neither a policy nor a signature, though the credential and
        // token fields stay.
        bool sign = true;
        std::string tokenOverride;
    };

    // Builds the fields of an S3 browser-style POST with a version 4 signature. The policy states
    // what may be uploaded, and the signature proves that the holder of the secret key agreed to
    // it.
    std::vector<FormPart> Form(const Issued& c, const Upload& u)
    {
        std::string date = "20251217";
        // The date, region, service and terminator named here are the same four values the signing
        // key is derived from below; if one differed, the signature would not match.
        std::string credential = c.accessKeyId + "/" + date + "/us-east-1/s3/aws4_request";
        std::string conditions = !u.conditions.empty() ? u.conditions
                                                       : "{\"bucket\":\"" + u.bucket + "\"},[\"starts-with\",\"$key\",\"players/\"],"
                                                         "[\"content-length-range\",1,1024],{\"x-amz-algorithm\":\"AWS4-HMAC-SHA256\"},"
                                                         "{\"x-amz-credential\":\"" + credential + "\"}";
        // The signature covers this Base64 text and not the JSON inside it, so the same string
        // must go into the form and into the final HMAC.
        std::string policy = Base64("{\"expiration\":\"" + IsoTime(u.expires) + "\",\"conditions\":[" + conditions + "]}");
        // Each step's raw 32-byte result is the key of the next one. The secret itself enters only
        // here, behind the "AWS4" prefix.
        std::string key = Hmac("AWS4" + c.secretKey, date);
        key = Hmac(key, "us-east-1");
        key = Hmac(key, "s3");
        key = Hmac(key, "aws4_request");
        std::vector<FormPart> form = {{"key", u.key, ""},
                                      {"x-amz-algorithm", "AWS4-HMAC-SHA256", ""},
                                      {"x-amz-credential", credential, ""},
                                      {"x-amz-date", date + "T193320Z", ""},
                                      {"x-amz-security-token", u.tokenOverride.empty() ? c.sessionToken : u.tokenOverride, ""}};
        if (u.sign)
        {
            form.push_back({"policy", policy, ""});
            form.push_back({"x-amz-signature", Hex(Hmac(key, policy)), ""});
        }
        // The file comes last, as S3 forms require, since fields after it are ignored there. It is
        // the one part with a file name, which Post uses to tell it from plain fields.
        form.push_back({"file", u.bytes, "gameState"});
        return form;
    }

    httplib::Result Post(const std::string& bucket, const std::vector<FormPart>& form)
    {
        httplib::MultipartFormDataItems items;
        for (const FormPart& p : form)
            items.push_back({p.name, p.value, p.filename, p.filename.empty() ? "" : "application/octet-stream"});
        return client->Post(("/store/" + bucket + "/").c_str(), items);
    }

    // An empty token leaves the header out altogether, which is how a test makes a request with no
    // credentials.
    httplib::Result Get(const std::string& path, const std::string& token)
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("x-amz-security-token", token);
        return client->Get(path.c_str(), headers);
    }

    std::string Record()
    {
        return vanta::test::ReadFile(server->RecordPath());
    }

    // Declared first and so destroyed last: the folder outlives the server that writes into it,
    // and the clock variable below likewise outlives the server whose callback reads it.
    vanta::test::TempDir tmp;
    std::filesystem::path dir = tmp.Path();
    // Atomic because the clock callback can run on the server's request threads while the test
    // thread moves the time.
    std::atomic<int64_t> now{kStart};
    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerStoreTest, SignedUploadIsReadBackWithItsToken)
{
    Issued c = Identity();
    ASSERT_FALSE(c.sessionToken.empty());
    // Exact equality is possible because the clock stands still at kStart until a test moves it.
    EXPECT_EQ(c.expiration, kStart + kCredentialLifetimeSeconds);

    auto posted = Post("saves", Form(c, {}));
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 204) << posted->body;
    EXPECT_EQ(vanta::test::ReadFile(dir / "state" / "objects" / "saves" / "players" / "p1" / "gameState"), "state bytes");

    auto got = Get("/store/saves/players/p1/gameState", c.sessionToken);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "state bytes");
    // The token is also taken from the query string, as in a presigned address, in place of the
    // header.
    auto byQuery = client->Get(("/store/saves/players/p1/gameState?X-Amz-Security-Token=" + c.sessionToken).c_str());
    ASSERT_TRUE(byQuery);
    EXPECT_EQ(byQuery->status, 200);

    // A key cannot name a folder of other objects, nor lie below an object.
    for (const char* key : {"players/p1", "players/p1/gameState/inner"})
    {
        // The first key is already the folder that holds gameState, and the second would need
        // gameState to be a folder. Both satisfy the policy's "players/" prefix, so the conflict
        // itself is what gets refused.
        Upload clash;
        clash.key = key;
        auto r = Post("saves", Form(c, clash));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 409) << key;
    }
    EXPECT_EQ(vanta::test::ReadFile(dir / "state" / "objects" / "saves" / "players" / "p1" / "gameState"), "state bytes");

    auto missing = Get("/store/saves/players/p1/other", c.sessionToken);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("<Code>NoSuchKey</Code>"), std::string::npos);

    // A second identity's credentials are distinct, and the record carries no secret.
    Issued other = Identity();
    EXPECT_NE(other.sessionToken, c.sessionToken);
    std::string record = Record();
    for (const std::string& secret : {c.secretKey, c.sessionToken, other.secretKey, other.sessionToken})
        EXPECT_EQ(record.find(secret), std::string::npos);
    // The two masked spellings come from different requests: the lowercase one from a header or
    // form field, the capitalised one from the query string of the read above.
    EXPECT_NE(record.find("\"x-amz-security-token\":\"****\""), std::string::npos) << record;
    EXPECT_NE(record.find("X-Amz-Security-Token=****"), std::string::npos) << record;
    // The uploaded file is recorded by name and size; 11 is the length of "state bytes".
    EXPECT_NE(record.find("\"file\":{\"filename\":\"gameState\",\"size\":11}"), std::string::npos) << record;
}

TEST_F(DevServerStoreTest, UnsignedOrUnknownTokenRequestsAreRefused)
{
    Issued c = Identity();
    Issued forged = c;
    // The access key id and token stay genuine, so the request gets past the token check and fails
    // on the signature.
    forged.secretKey = "not-the-secret";
    // Taken before anything is uploaded, so the comparison after the refused forms shows that none
    // of them stored an object.
    std::string before = vanta::test::ReadFile(dir / "state" / "objects" / "saves" / "players" / "p1" / "gameState");
    struct Case
    {
        const char* what;
        std::vector<FormPart> form;
        int status;
        const char* code;
    };
    Upload unsigned_;
    unsigned_.sign = false;
    Upload unknown;
    unknown.tokenOverride = std::string(64, 'a');
    Upload expiredPolicy;
    // One second before the server's current time, so the policy has just run out while the
    // credentials are still good.
    expiredPolicy.expires = kStart - 1;
    Upload otherBucket;
    otherBucket.bucket = "other";
    Upload outsideKey;
    outsideKey.key = "elsewhere/gameState";
    Upload tooLarge;
    // One byte above the 1024 the policy allows.
    tooLarge.bytes = std::string(1025, 'x');
    Upload dotDot;
    // Starts with "players/" and so satisfies the policy; the key's own check must stop it.
    // Followed literally from objects/saves, it would climb to the state folder and create
    // "escape" there, which is looked for below.
    dotDot.key = "players/../../../escape";
    Upload noKeyCondition;
    // Correctly signed and true of the request, but it says nothing about the key, so it would let
    // the holder write anywhere in the bucket.
    noKeyCondition.conditions = "{\"bucket\":\"saves\"}";
    const Case cases[] = {
        {"unsigned", Form(c, unsigned_), 403, "AccessDenied"},
        {"unknown token", Form(c, unknown), 403, "InvalidToken"},
        {"wrong secret", Form(forged, {}), 403, "SignatureDoesNotMatch"},
        {"expired policy", Form(c, expiredPolicy), 403, "AccessDenied"},
        {"bucket not in the policy", Form(c, otherBucket), 403, "AccessDenied"},
        {"key outside the policy", Form(c, outsideKey), 403, "AccessDenied"},
        {"too large", Form(c, tooLarge), 400, "EntityTooLarge"},
        {"dot-dot key", Form(c, dotDot), 400, "InvalidArgument"},
        {"key not constrained", Form(c, noKeyCondition), 403, "AccessDenied"},
    };
    for (const Case& k : cases)
    {
        // Called directly, without HTTP, so the form reaches the store's checks exactly as built.
        Answer a = server->HandleForm("/store/saves/", k.form);
        EXPECT_EQ(a.status, k.status) << k.what << ": " << a.body;
        EXPECT_NE(a.body.find(std::string("<Code>") + k.code + "</Code>"), std::string::npos) << k.what << ": " << a.body;
    }
    // The policy of one bucket does not open another.
    Answer cross = server->HandleForm("/store/other/", Form(c, {}));
    EXPECT_EQ(cross.status, 403);
    EXPECT_EQ(vanta::test::ReadFile(dir / "state" / "objects" / "saves" / "players" / "p1" / "gameState"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "escape"));
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "objects" / "escape"));

    // Reads need an issued, unexpired token too.
    ASSERT_EQ(Post("saves", Form(c, {}))->status, 204);
    struct Read
    {
        std::string path, token;
        int status;
        const char* code;
    };
    // The object exists by now, so the refusals are not caused by a missing file. In the fourth
    // path %2f is an encoded slash, which makes the decoded key begin like an absolute path.
    for (const Read& r : {Read{"/store/saves/players/p1/gameState", "", 403, "AccessDenied"},
                          Read{"/store/saves/players/p1/gameState", "forged", 403, "InvalidToken"},
                          Read{"/store/saves/players/../../../settings.txt", c.sessionToken, 400, "InvalidArgument"},
                          Read{"/store/saves/%2fetc%2fhostname", c.sessionToken, 400, "InvalidArgument"},
                          Read{"/store/SAVES/players/p1/gameState", c.sessionToken, 400, "InvalidBucketName"}})
    {
        auto got = Get(r.path, r.token);
        ASSERT_TRUE(got) << r.path;
        EXPECT_EQ(got->status, r.status) << r.path;
        EXPECT_NE(got->body.find(std::string("<Code>") + r.code + "</Code>"), std::string::npos) << got->body;
    }

    // Once the credentials expire, neither upload nor read is taken.
    now += kCredentialLifetimeSeconds;
    Upload late;
    // The policy is given a fresh expiry so that the credentials are the only thing out of date.
    late.expires = now + 600;
    Answer expired = server->HandleForm("/store/saves/", Form(c, late));
    EXPECT_EQ(expired.status, 403);
    EXPECT_NE(expired.body.find("<Code>ExpiredToken</Code>"), std::string::npos);
    auto read = Get("/store/saves/players/p1/gameState", c.sessionToken);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 403);
}

TEST_F(DevServerStoreTest, IdentityServiceKnowsOnlySeededPools)
{
    auto unknown = client->Post("/identity/", "{\"IdentityPoolId\":\"local:other\"}", "application/json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 400);
    // No JSON at all, JSON that is not an object, and a pool id of the wrong type: each must be
    // answered as a client error.
    for (const char* body : {"", "[]", "{\"IdentityPoolId\":7}"})
    {
        auto r = client->Post("/identity/", body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << body;
    }
    auto get = client->Get("/identity/");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);

    // An identity keeps its id across renewals; its credentials change.
    auto first = client->Post("/identity/", "{\"IdentityPoolId\":\"local:pool-1\"}", "application/json");
    rapidjson::Document a;
    a.Parse(first->body.c_str());
    std::string id = a["IdentityId"].GetString();
    auto second = client->Post("/identity/", "{\"IdentityPoolId\":\"local:pool-1\",\"IdentityId\":\"" + id + "\"}",
                               "application/json");
    rapidjson::Document b;
    b.Parse(second->body.c_str());
    EXPECT_EQ(id, b["IdentityId"].GetString());
    // Compares the characters; the two pointers belong to different documents and would differ
    // even for equal tokens.
    EXPECT_STRNE(a["Credentials"]["SessionToken"].GetString(), b["Credentials"]["SessionToken"].GetString());
}
}

// Keys are files below the bucket's folder: a segment as long as a file name can be
// is stored (the upload's temporary file is named apart from it), a longer one is
// the client's error.
TEST_F(DevServerStoreTest, KeysTooLongForTheFileSystemAreRefused)
{
    Issued c = Identity();
    struct Case
    {
        size_t segment;
        int status;
    };
    // 255 bytes is the usual limit for one file name on Linux, so 255 and 256 test both sides of
    // it. The limit applies to the segment, and the "players/" before it does not count.
    for (Case k : {Case{255, 204}, Case{256, 400}, Case{600, 400}})
    {
        Upload u;
        u.key = "players/" + std::string(k.segment, 'k');
        Answer a = server->HandleForm("/store/saves/", Form(c, u));
        EXPECT_EQ(a.status, k.status) << k.segment << ": " << a.body;
        if (k.status == 400)
        {
            EXPECT_NE(a.body.find("<Code>KeyTooLongError</Code>"), std::string::npos) << a.body;
        }
        // Reading a key that was refused for its length finds no object and gives 404, not an
        // error about the key.
        auto got = Get("/store/saves/" + u.key, c.sessionToken);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, k.status == 204 ? 200 : 404) << k.segment;
    }
    // The upload sink refuses such a file name too.
    httplib::MultipartFormDataItems items = {{"log", "zipped", std::string(300, 'n') + ".zip", "application/zip"}};
    auto r = client->Post("/upload/", items);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
}

// The store answers from its index in the state database: objects a server of an
// earlier release left in the folder are indexed once, files put there by hand later
// are not objects.
TEST_F(DevServerStoreTest, ObjectsAreThoseOfTheIndex)
{
    // The running server must let go of its state before the folder is deleted and a second server
    // is started on it.
    server->Stop();
    // This also removes the state database SetUp's server made, so the next server starts without
    // an index and has to build it from the folder.
    std::filesystem::remove_all(dir / "state");
    std::filesystem::create_directories(dir / "state" / "objects" / "saves" / "players" / "p9");
    std::ofstream(dir / "state" / "objects" / "saves" / "players" / "p9" / "gameState") << "earlier";
    // Named like an unfinished upload's temporary file, which the indexing has to pass over.
    std::ofstream(dir / "state" / "objects" / "saves" / "players" / "p9" / ".upload-0123456789ab") << "partial";
    Options o;
    o.stateDir = dir / "state";
    o.settingsFile = dir / "settings.txt";
    o.seed = dir / "seed.json";
    o.clock = [this] { return now.load(); };
    server = std::make_unique<Server>(o);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    // The new server may listen on another port, so the old client cannot be reused.
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    Issued c = Identity();

    // Written after Start, when the folder has already been indexed, so the store does not know of
    // it.
    std::ofstream(dir / "state" / "objects" / "saves" / "players" / "p9" / "byHand") << "by hand";
    struct Case
    {
        const char* key;
        int status;
    };
    for (Case k : {Case{"players/p9/gameState", 200}, Case{"players/p9/.upload-0123456789ab", 404},
                   Case{"players/p9/byHand", 404}})
    {
        auto got = Get(std::string("/store/saves/") + k.key, c.sessionToken);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, k.status) << k.key;
    }
    // A proper upload to the same key succeeds despite the file lying there, replaces its content
    // and makes it an object.
    Upload u;
    u.key = "players/p9/byHand";
    ASSERT_EQ(Post("saves", Form(c, u))->status, 204);
    auto got = Get("/store/saves/players/p9/byHand", c.sessionToken);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "state bytes");
}
