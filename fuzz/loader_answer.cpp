// The answers the game loader reads: the time answer's text, the login record of
// a decoded data block (login, session, social and migration answers), the
// storage credentials record and the live-version check. Any text gives a value or
// a refusal, never a crash or a managed error. The first byte picks the part.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/server/GameAnswer.h"
#include "objrt/enc.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace
{
const char* const kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    UlviBase::HttpTask::S().e_token = System::String::NewUtf8(kKey);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4)
    {
    case 0:
    {
        int64_t seconds = 0;
        (void)UlviBase::GameLoader::ReadServerTime(rest, &seconds);
        break;
    }
    case 1:
    {
        // The data block as the server seals it: RC4 under the answer key, Base64.
        auto bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(rest.size()));
        for (size_t i = 0; i < rest.size(); ++i)
            (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(rest[i]);
        auto rc4 = objrt::New<VantaExtensions::RC4>(System::String::NewUtf8(kKey));
        auto answer = objrt::New<UlviBase::GameAnswer>();
        answer->call_data = (data[0] & 4) ? objrt::enc::ToBase64String(rc4->Encrypt(bytes))
                                          : System::String::NewUtf8(rest);
        objrt::Ref<UlviBase::LoginResponse> r = UlviBase::GameLoader::ReadLoginRecord(answer);
        if (r)
            vanta::fuzz::Check(r->player_key && r->player_key->Length() > 0);
        break;
    }
    case 2:
    {
        auto credentials = UlviBase::Json::Read<UlviBase::S3CredentialsResponse>(rest);
        (void)credentials;
        break;
    }
    default:
    {
        size_t split = rest.find('|');
        std::string_view bundle = rest.substr(0, split);
        std::string_view live = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
        UlviBase::StatusCode code = UlviBase::GameLoader::VersionCheck(bundle, live);
        vanta::fuzz::Check(code == UlviBase::StatusCode::SUCCESS || code == UlviBase::StatusCode::FORCE_UPDATE ||
                           code == UlviBase::StatusCode::PROMPT_UPDATE);
        // A version never asks its own kind to update.
        vanta::fuzz::Check(UlviBase::GameLoader::VersionCheck(bundle, bundle) == UlviBase::StatusCode::SUCCESS);
        break;
    }
    }
    objrt::gc::Collect();
    return 0;
}
