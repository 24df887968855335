// The version-info file from outside: its bytes decrypted as the game reads the file,
// then the text read into the two versions, and the raw bytes read as a text too. A
// file that does not decrypt is a managed error; a text sets at most the versions it
// reads, and saving what was read reads back the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/online/GameStatus.h"
#include "objrt/crypto.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        // A key of the run's own, as a deployment has one: which key does not matter
        // to the reader.
        Ref<objrt::Array<uint8_t>> random = objrt::crypto::RandomBytes(32);
        std::string key;
        for (uint8_t b : *random)
        {
            key.push_back("0123456789abcdef"[b >> 4]);
            key.push_back("0123456789abcdef"[b & 15]);
        }
        UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse("SecurityKey=" + key + "\n");
        return true;
    }();
    (void)started;
    using game::GameStatus;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = [](std::string_view text) {
        GameStatus::set_DataSheetVersion(-7);
        GameStatus::set_PromoAssetsVersion(-9);
        const int32_t parts = GameStatus::ReadVersions(text);
        const int32_t dataSheet = GameStatus::get_DataSheetVersion();
        const int32_t promo = GameStatus::get_PromoAssetsVersion();
        // What was not read stays as it was.
        vanta::fuzz::Check(parts >= 0 && parts <= 2);
        vanta::fuzz::Check(parts >= 1 || dataSheet == -7);
        vanta::fuzz::Check(parts >= 2 || promo == -9);
        if (parts < 2)
            return;
        // What was read, written in the file's form, reads back the same.
        vanta::fuzz::Check(GameStatus::ReadVersions(std::to_string(dataSheet) + "_" + std::to_string(promo)) == 2);
        vanta::fuzz::Check(GameStatus::get_DataSheetVersion() == dataSheet && GameStatus::get_PromoAssetsVersion() == promo);
    };
    read(bytes);
    try
    {
        Ref<String> plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(std::string(bytes)));
        if (plain)
            read(objrt::ToUtf8(plain));
    }
    catch (const objrt::ManagedException&)
    {
    }
    return 0;
}
