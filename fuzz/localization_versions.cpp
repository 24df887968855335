// The language service's localization-version file as it reads it back: decryption
// and the JSON object of language names and versions. Any bytes give a table or a
// managed error, never a crash; a table that was read writes (encrypted JSON) a file
// that reads back to the same table. The first byte picks whether the rest is the
// file's bytes as they stand or a JSON text encrypted as the service writes it.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/content/LocalizationService.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace
{
using game::LocalizationService;
using objrt::Ref;
using System::String;

std::map<std::string, std::string> Entries(const Ref<LocalizationService::VersionMap>& versions)
{
    std::map<std::string, std::string> out;
    for (auto entry : *versions)
        out[objrt::ToUtf8(entry.key)] = objrt::ToUtf8(entry.value);
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    if (size == 0)
        return 0;
    try
    {
        std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
        std::string bytes =
            (data[0] & 1) != 0
                ? objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(String::NewUtf8(rest)))
                : rest;
        Ref<LocalizationService::VersionMap> versions = LocalizationService::ReadVersions(bytes);
        std::map<std::string, std::string> read = Entries(versions);
        Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        for (auto entry : *versions)
            dict->set_Item(entry.key, entry.value.As<System::Object>());
        std::string written = objrt::ToUtf8(
            VantaExtensions::EncryptionExtensions::Encrypt(UlviBase::Json::Serialize(dict.As<System::Object>())));
        vanta::fuzz::Check(Entries(LocalizationService::ReadVersions(written)) == read);
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the service keeps its table.
    }
    objrt::gc::Collect();
    return 0;
}
