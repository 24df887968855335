// The local state file as the game reads it back: decryption, Base64, gzip, the
// JSON of the player record, the record built from it. Any bytes give a player or
// a managed error, never a crash; a player that was read writes a file that reads
// back to the same JSON. The first byte picks whether the rest is the file's bytes
// as they stand or a JSON text that is sealed as the saver seals it first.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/base/WireCodec.h"
#include "game/data/meta/TableFile.h"
#include "game/base/Encryption.h"
#include "objrt/crypto.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    if (size == 0)
        return 0;
    try
    {
        const std::string bytes = vanta::fuzz::SealedOrRawFile(data, size);
        std::string json = UlviBase::GameStateManager::DecodeState(bytes);
        Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        if (!dict)
            return 0;
        auto player = objrt::New<UlviBase::Player>(dict);
        std::string written = objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict()));
        std::string sealed = UlviBase::GameStateManager::EncodeState(player);
        vanta::fuzz::Check(UlviBase::GameStateManager::DecodeState(sealed) == written);
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the managed error reaches the caller.
    }
    objrt::gc::Collect();
    return 0;
}
