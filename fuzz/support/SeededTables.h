#pragma once
// The master data of a fuzz target that rewrites one table: every seed table but
// the fuzzed one from its seed text, then the fuzzed one from the input (a text
// that does not read ends as the managed error it is), on a fresh loader
// installed as the game's.
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vanta::fuzz
{
template <std::size_t N>
objrt::Ref<game::GameMetaManager> InstallSeededTables(const char* const (&seedTables)[N],
                                                      const std::vector<std::string>& seeds, const char* table,
                                                      std::string_view text)
{
    using UlviBase::Dict;
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    for (std::size_t i = 0; i < N; ++i)
        if (std::string(seedTables[i]) != table)
            manager->PopulateTable(System::String::NewUtf8(seedTables[i]),
                                   UlviBase::Json::Deserialize(std::string_view(seeds[i])).As<Dict>());
    objrt::Ref<UlviBase::GameLoader> loader =
        objrt::Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    loader->set_MetaDataManager(manager);
    UlviBase::GameLoader::set_Instance(loader);
    Try([&] {
        objrt::Ref<Dict> dict = UlviBase::Json::Deserialize(text).As<Dict>();
        manager->PopulateTable(System::String::NewUtf8(table), dict);
    });
    return manager;
}
} // namespace vanta::fuzz
