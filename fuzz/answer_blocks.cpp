// The encrypted blocks of game-server answers as the answer decodes them: the
// data block (Base64, RC4, UTF-8; as text and as the UTF-8 form readers parse, which
// agree) and the sync block (the same, then the typed read
// into the sync record, then the player's update). Any text gives a result or a
// managed error, never a crash. The first byte picks the block and whether the
// rest is the block's text as it is or its plaintext, encrypted first.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/Encryption.h"
#include "game/base/Http.h"
#include "game/base/Records.h"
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
    objrt::Ref<System::String> block = nullptr;
    if (data[0] & 1)
    {
        auto bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(rest.size()));
        for (size_t i = 0; i < rest.size(); ++i)
            (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(rest[i]);
        auto rc4 = objrt::New<VantaExtensions::RC4>(System::String::NewUtf8(kKey));
        block = objrt::enc::ToBase64String(rc4->Encrypt(bytes));
    }
    else
        block = System::String::NewUtf8(rest);
    try
    {
        if (data[0] & 2)
        {
            objrt::Ref<UlviBase::PlayerSyncInfo> sync = UlviBase::answer::ReadSyncBlock(block);
            vanta::fuzz::Check(sync.Raw() != nullptr);
            auto player = objrt::New<UlviBase::Player>();
            player->processSyncData(sync);
            vanta::fuzz::Check(player->get_arena_coin() == sync->arena_coin);
        }
        else
        {
            auto answer = objrt::New<UlviBase::GameAnswer>();
            answer->call_data = block;
            objrt::Ref<System::String> decoded = answer->GetDecodedResponse();
            vanta::fuzz::Check(decoded.Raw() != nullptr);
            // The UTF-8 form the readers parse is the decoded text's.
            vanta::fuzz::Check(answer->GetDecodedText() == objrt::ToUtf8(decoded));
        }
    }
    catch (const objrt::ManagedException&)
    {
    }
    return 0;
}
