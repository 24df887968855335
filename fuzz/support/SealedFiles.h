#pragma once
// What the game's sealed-file targets share: the object runtime started once with the
// engine's log lines dropped and a security key for the string encryption, and the
// input taken either as a file's bytes as they stand or as a text sealed as the game
// seals its state and table files (gzip, Base64, encryption).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/data/meta/TableFile.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/prelude.h"

namespace vanta::fuzz
{
inline void DropGameLogLine(int32_t, System::String*, System::Object*) {}

inline void StartGameRuntimeOnce()
{
    static const bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)",
                           &DropGameLogLine);
        UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse(
            "SecurityKey=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n");
        return true;
    }();
    (void)started;
}

// The bytes after the first: as they stand, or sealed when the first byte is odd.
// Empty input has no bytes to give.
inline std::string SealedOrRawFile(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        return objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(game::tablefile::Encode(rest)));
    return std::string(rest);
}
} // namespace vanta::fuzz
