// Bytes from outside as the parameters of a feedback message to the development server,
// from a logged-in account: an answer, never a crash; what is kept lies in the account's
// feedback folder under the server's own names, and no archive kept is larger than the
// bound. Each input starts from an empty feedback folder.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "tests/support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Wire.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;
// One constant serves as SecuritySalt in the settings file and as the salt of the checksum in
// Post, so the server and the requests work from the same value.
const std::string kSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kToken = "A48characterSyncKeyForTheDevServerTests012345678";

struct World
{
    devserver::Server* server = nullptr;
    std::string state;
    std::string key, session;
};

// Base64 has no quotes or backslashes, so the inner text can hold any bytes and the outer JSON
// needs no escaping.
std::string Wrap(const std::string& inner)
{
    return "{\"UB_ZIP_DATA\":\"" + devserver::Base64Encode(devserver::Deflate(inner)) + "\"}";
}

// The checksum covers the wrapped body, so it is taken after Wrap and over the very string that is
// sent. The path must already hold its '?', since the checksum is appended with '&'.
devserver::Answer Post(World& w, const std::string& path, const std::string& inner)
{
    const std::string body = Wrap(inner);
    return w.server->Handle("POST", path + "&UB_CHECKSUM=" + devserver::Checksum(body, kSalt), body, "");
}

World& Instance()
{
    static World* world = [] {
        // Static, because the server goes on using paths below this folder after the lambda has
        // returned.
        static vanta::test::TempDir scratch;
        const std::string& dir = scratch.Path();
        fs::create_directories(dir + "/state/content");
        // The stream is a temporary: the file is closed at the end of this statement, before the
        // server is started.
        std::ofstream(dir + "/settings.txt") << "SecuritySalt=" << kSalt << "\nEncryptionSalt=" << kToken << "\n";
        devserver::Options options;
        options.stateDir = dir + "/state";
        options.settingsFile = dir + "/settings.txt";
        options.recordRequests = false;
        options.accounts = true;
        auto* w = new World();
        w->server = new devserver::Server(options);
        if (!w->server->Start(nullptr))
            __builtin_trap();
        w->state = dir + "/state";
        devserver::Answer login = Post(*w, "/base/player/login/?", R"({"UB_DEFAULT":{"device_type":1}})");
        rapidjson::Document answer, call;
        // A body that fails to inflate becomes the text null, which is no object and so traps:
        // without a login no input would reach the upload as an account.
        answer.Parse(devserver::Inflate(login.body, 1 << 20).value_or("null").c_str());
        if (!answer.IsObject() || !answer.HasMember("call_data") || !answer["call_data"].IsString())
            __builtin_trap();
        call.Parse(devserver::Rc4(kToken, devserver::Base64Decode(answer["call_data"].GetString()).value_or(""))
                       .value_or("null")
                       .c_str());
        if (!call.IsObject() || !call.HasMember("player_key"))
            __builtin_trap();
        w->key = call["player_key"].GetString();
        w->session = call["session_token"].GetString();
        return w;
    }();
    return *world;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = Instance();
    const std::string params(reinterpret_cast<const char*>(data), size);
    // The input stands unquoted as the value of UB_API_PARAMS, so it shapes the JSON itself:
    // {"a":1} makes an object there, while a stray brace can end the message early or spoil it.
    const std::string inner = "{\"UB_DEFAULT\":{\"device_type\":1,\"player_key\":\"" + w.key +
                              "\",\"session_token\":\"" + w.session + "\"},\"UB_API_PARAMS\":" + params + "}";
    devserver::Answer answer = Post(w, "/base/user_feedback/send/?", inner);
    vanta::fuzz::Check(answer.status >= 100 && answer.status <= 599);
    // Only the account's feedback folder gains files, none of them larger than the bound.
    std::error_code ec;
    const fs::path feedback = fs::path(w.state) / "feedback";
    // With ec, a missing folder gives an end iterator instead of an exception, so an input that
    // kept nothing passes without a round of the loop.
    for (const auto& entry : fs::recursive_directory_iterator(feedback, ec))
    {
        if (entry.is_directory())
        {
            vanta::fuzz::Check(entry.path() == feedback / w.key);
            continue;
        }
        vanta::fuzz::Check(entry.path().parent_path() == feedback / w.key);
        const std::string name = entry.path().filename().string();
        vanta::fuzz::Check(name == "1.json" || name == "1.zip");
        vanta::fuzz::Check(entry.file_size() <= (8u << 20));
    }
    fs::remove_all(feedback, ec);
    return 0;
}
