// Requests to the development server: any method, target, header and body give an
// answer, never a crash, a read out of bounds or a file outside the state folder;
// the server keeps accounts in its state database. The request record's line of
// any target and JSON body is one valid UTF-8 JSON object of bounded size.
// Input: the first byte picks the method and path family, then the target's tail
// up to the first newline, then the body. With the top bit set the body is a form
// upload to the object store instead: lines "name=value", the last one the file,
// signed with credentials of the seeded pool when the line "sign" appears (so
// the policy document and the key reach the checks behind the signature).
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "tests/support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Record.h"
#include "tools/devserver/Wire.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "tools/devserver/Store.h"

namespace
{
const std::string kSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kToken = "A48characterSyncKeyForTheDevServerTests012345678";

devserver::Server& Instance()
{
    static devserver::Server* server = [] {
        // The server's scratch folder, removed with the process's other statics at exit.
        static vanta::test::TempDir scratch;
        const std::string& dir = scratch.Path();
        std::filesystem::create_directories(dir + "/state/content");
        std::ofstream(dir + "/settings.txt") << "SecuritySalt=" << kSalt << "\nEncryptionSalt=" << kToken << "\n";
        std::ofstream(dir + "/state/content/a.txt") << "content";
        std::filesystem::create_directories(dir + "/seed/masterdata");
        std::ofstream(dir + "/seed/demo.json") << R"({"identity_pools": ["pool"]})";
        std::ofstream(dir + "/seed/masterdata/units.json") << R"({"data": {"1": {"_id": 1}}, "key": "2"})";
        devserver::Options options;
        options.stateDir = dir + "/state";
        options.settingsFile = dir + "/settings.txt";
        options.seed = dir + "/seed";
        // The record's lines are checked one by one below rather than appended for ever.
        options.recordRequests = false;
        options.accounts = true;
        options.devEndpoints = true;  // inputs set and clear faults through /_dev/
        auto* s = new devserver::Server(options);
        if (!s->Start(nullptr))
            __builtin_trap();
        return s;
    }();
    return *server;
}

// Credentials of the seeded pool, issued once.
const devserver::Credentials& Issued()
{
    static devserver::Credentials c = [] {
        devserver::Answer a = Instance().Handle("POST", "/identity/", R"({"IdentityPoolId":"pool"})", "");
        devserver::Credentials out;
        size_t at = 0;
        auto take = [&](const std::string& name) {
            at = a.body.find("\"" + name + "\":\"");
            size_t from = at + name.size() + 4;
            return a.body.substr(from, a.body.find('"', from) - from);
        };
        out.accessKeyId = take("AccessKeyId");
        out.secretKey = take("SecretKey");
        out.sessionToken = take("SessionToken");
        if (out.sessionToken.empty())
            __builtin_trap();
        return out;
    }();
    return c;
}

int Upload(const std::string& bucket, const std::string& body)
{
    std::vector<devserver::FormPart> parts;
    bool sign = false;
    std::string policy;
    size_t start = 0;
    while (start <= body.size() && parts.size() < 32)
    {
        size_t end = body.find('\n', start);
        std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? body.size() + 1 : end + 1;
        if (line == "sign")
        {
            sign = true;
            continue;
        }
        size_t eq = line.find('=');
        devserver::FormPart p{line.substr(0, eq), eq == std::string::npos ? std::string() : line.substr(eq + 1), ""};
        if (p.name == "policy")
            policy = p.value;
        parts.push_back(std::move(p));
    }
    if (!parts.empty())
        parts.back().filename = "file";
    if (sign)
    {
        const devserver::Credentials& c = Issued();
        parts.push_back({"x-amz-security-token", c.sessionToken, ""});
        parts.push_back({"x-amz-credential", c.accessKeyId + "/20250101/r/s3/aws4_request", ""});
        parts.push_back({"x-amz-signature",
                         devserver::HexOf(devserver::HmacSha256(devserver::SigningKey(c.secretKey, "20250101", "r", "s3"), policy)),
                         ""});
    }
    devserver::Answer answer = Instance().HandleForm("/store/" + bucket + "/", parts);
    vanta::fuzz::Check(answer.status >= 200 && answer.status <= 599);
    return 0;
}

// The newer families, under the top bit of the first byte: bits 5 and 6 pick a
// store upload, an identity request, a game request that reports master-data
// versions, or a store request (bit 2: with the issued session token).
int Extended(uint8_t first, const std::string& tail, const std::string& body)
{
    static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    devserver::Answer answer;
    switch ((first >> 5) & 3)
    {
    case 0: return Upload(tail, body);
    case 1: answer = Instance().Handle("POST", "/identity/" + tail, body, ""); break;
    case 2:
    {
        std::string target = "/base/player/session/?" + tail + "&UB_CHECKSUM=" + devserver::Checksum(body, kSalt);
        answer = Instance().Handle("POST", target, body, "");
        break;
    }
    default:
    {
        std::string target = "/store/" + tail;
        if ((first & 4) != 0)
            target += (target.find('?') == std::string::npos ? "?" : "&") +
                      std::string("X-Amz-Security-Token=") + Issued().sessionToken;
        answer = Instance().Handle(kMethods[first & 3], target, body, "");
    }
    }
    vanta::fuzz::Check(answer.status >= 100 && answer.status <= 599);
    if (answer.status == 200 && answer.checksum.size() == 40)
        vanta::fuzz::Check(answer.checksum == devserver::Checksum(answer.body, kSalt));
    return 0;
}
}

// The record line of the tail as the path and the body, parsed as JSON where it is.
void CheckRecordLine(const std::string& tail, const std::string& body)
{
    rapidjson::Document doc;
    bool parsed = false;
    if (devserver::NestingWithin(body, devserver::kMaxJsonDepth))
    {
        doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
        parsed = !doc.HasParseError();
    }
    std::string line = devserver::RecordLine("POST", tail, 0, parsed ? &doc : nullptr);
    vanta::fuzz::Check(line.size() <= 2 * devserver::kRecordBodyBytes + 128);
    rapidjson::Document check;
    check.Parse<rapidjson::kParseValidateEncodingFlag>(line.data(), line.size());
    vanta::fuzz::Check(!check.HasParseError() && check.IsObject() && check.HasMember("body"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    static const char* const kPrefixes[] = {"/base/player/login/?", "//base/", "/accounts/login/guest/?",
                                            "/content/", "/upload/", "/_dev/fault", "/_dev/clear", "/"};
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t newline = input.find('\n');
    std::string tail = input.substr(0, newline);
    std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    CheckRecordLine(tail, body);
    if ((data[0] & 0x80) != 0)
        return Extended(data[0], tail, body);
    std::string target = std::string(kPrefixes[(data[0] >> 2) % 8]) + tail;
    bool withChecksum = (data[0] & 0x20) != 0;
    if (withChecksum)
        target += "&UB_CHECKSUM=" + devserver::Checksum(body, kSalt);
    bool clientId = (data[0] & 0x40) != 0;
    devserver::Answer answer = Instance().Handle(kMethods[data[0] & 3], target, body, clientId ? "client-1" : "");
    vanta::fuzz::Check(answer.status >= 100 && answer.status <= 599);
    if (answer.status == 200 && answer.checksum.size() == 40)
        vanta::fuzz::Check(answer.checksum == devserver::Checksum(answer.body, kSalt));
    // Faults set through /_dev/ are cleared so that inputs stay independent.
    Instance().ClearFaults();
    return 0;
}
