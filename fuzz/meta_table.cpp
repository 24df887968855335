// Master-data tables from outside: the decrypted text of a table file and the
// tables a game-server answer pushes, through the master-data manager. Any bytes
// fill tables or raise a managed error, never crash; what a table took reads back
// and writes out. The first byte picks the form and the table: below 128 the rest
// is the table's JSON (gzipped and in Base64 first, as the file holds it, or as
// it stands when the byte is odd), else the rest is the pushed "files_data" JSON.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Json.h"
#include "game/base/WireCodec.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/TableFile.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

// The engine's log is not running here.

// Every table of the manager reads back: versions, dictionary forms, lookups.
void ReadBack(const Ref<game::GameMetaManager>& manager)
{
    Ref<UlviBase::StringTable> hash = manager->GetLocalMetaHash();
    vanta::fuzz::Check(hash->get_Count() == game::GameMetaManager::kTableCount);
    for (auto entry : *manager->tables)
    {
        Ref<UlviBase::Dict> dict = entry.value->ToDict();
        vanta::fuzz::Check(dict->ContainsKey(String::NewUtf8("key")));
        (void)UlviBase::Json::Serialize(dict);
        (void)entry.value->getObject(1);
    }
    (void)manager->IsMetaDataLoaded();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    try
    {
        if (data[0] < 128)
        {
            int index = data[0] % game::GameMetaManager::kTableCount;
            Ref<String> name = nullptr;
            for (auto entry : *manager->tables)
                if (index-- == 0)
                    name = entry.key;
            std::string text = (data[0] & 1) ? std::string(rest) : UlviBase::wire::Base64(game::tablefile::Gzip(rest));
            manager->LoadTableText(name, String::NewUtf8(text));
        }
        else
        {
            auto pushed = UlviBase::Json::Deserialize(rest).As<UlviBase::Dict>();
            if (pushed)
                manager->FromDict(objrt::New<UlviBase::DictionaryExtended>(pushed));
        }
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the managed error reaches the caller.
    }
    ReadBack(manager);
    return 0;
}
