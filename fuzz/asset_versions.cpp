// The local asset-versions file as the game reads it back: decryption, Base64,
// gzip and the JSON object of file names and versions. Any bytes give a table or a
// managed error, never a crash; a table that was read writes a file that reads back
// to the same table, whose versions look up as numbers. The first byte picks
// whether the rest is the file's bytes as they stand or a JSON text sealed as the
// service seals its table.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/TableFile.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using game::ResourceService;
using objrt::Ref;
using System::String;

std::map<std::string, std::string> Entries(const Ref<ResourceService::Versions>& versions)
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
        const std::string bytes = vanta::fuzz::SealedOrRawFile(data, size);
        Ref<ResourceService::Versions> versions = ResourceService::ReadVersions(bytes);
        std::map<std::string, std::string> read = Entries(versions);
        for (const auto& [name, version] : read)
            (void)ResourceService::VersionOf(String::NewUtf8(version));
        versions->set_Item(String::NewUtf8("recorded.bundle"), String::NewUtf8("7"));
        read["recorded.bundle"] = "7";
        vanta::fuzz::Check(Entries(ResourceService::ReadVersions(ResourceService::WriteVersions(versions))) == read);
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the service starts with an empty table.
    }
    objrt::gc::Collect();
    return 0;
}
