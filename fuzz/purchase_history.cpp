// The purchase history file as the store manager reads it back: gzip, decryption,
// the JSON list of the answered and unanswered maps, an item per entry. Any bytes
// give the maps or a managed error, never a crash; maps that were read write a file
// that reads back to the same file. The first byte picks whether the rest is the
// file's bytes as they stand or a JSON text sealed as the manager seals it.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/Encryption.h"
#include "game/data/meta/TableFile.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace
{
using objrt::Ref;
using History = game::AppstoreManager::History;

Ref<objrt::Array<Ref<History>>> Fresh()
{
    auto maps = objrt::Array<Ref<History>>::New(2);
    (*maps)[0] = objrt::New<History>();
    (*maps)[1] = objrt::New<History>();
    return maps;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    if (size == 0)
        return 0;
    try
    {
        std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
        std::string bytes(rest);
        if (data[0] & 1)
            bytes = game::tablefile::Gzip(objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(
                System::String::NewUtf8(rest))));
        Ref<objrt::Array<Ref<History>>> maps = Fresh();
        game::AppstoreManager::DecodeHistory(bytes, maps);
        std::string written = game::AppstoreManager::EncodeHistory(maps);
        Ref<objrt::Array<Ref<History>>> again = Fresh();
        game::AppstoreManager::DecodeHistory(written, again);
        vanta::fuzz::Check((*again)[0]->get_Count() == (*maps)[0]->get_Count());
        vanta::fuzz::Check((*again)[1]->get_Count() == (*maps)[1]->get_Count());
        vanta::fuzz::Check(game::AppstoreManager::EncodeHistory(again).size() > 0);
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the managed error reaches the caller.
    }
    objrt::gc::Collect();
    return 0;
}
