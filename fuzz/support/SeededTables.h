#pragma once
// The master data of a fuzz target that rewrites one table: every seed table but
// the fuzzed one from its seed text (read once per process), then the fuzzed one
// from the input (a text that does not read ends as the managed error it is), in a
// fresh manager on a fresh loader installed as the game's.
#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/ReplayRun.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "objrt/gc.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vanta::fuzz
{
namespace detail
{
struct SeededTables
{
    objrt::Handle<game::GameMetaManager> manager;
    std::string text; // the shared tables' JSON when they were read
};

// Never destroyed: the handles outlive no runtime they belong to.
inline std::map<std::string, SeededTables>& Seeded()
{
    static auto* s_Seeded = new std::map<std::string, SeededTables>();
    return *s_Seeded;
}

// The JSON text of every table a seeded manager shares, in registration order.
inline std::string SharedText(const objrt::Ref<game::GameMetaManager>& manager, const char* fuzzed)
{
    std::string text;
    for (auto entry : *manager->tables)
        if (entry.value && entry.key->ToUtf8() != fuzzed)
            text += UlviBase::Json::Serialize(entry.value->ToDict())->ToUtf8() + '\n';
    return text;
}
} // namespace detail

// The seed tables read once per process for each table a target rewrites: every
// input's manager shares their records (the targets only read them), so an input
// costs the parse of its own table rather than of every seed table again.
template <std::size_t N>
objrt::Ref<game::GameMetaManager> SeededManager(const char* const (&seedTables)[N], const std::vector<std::string>& seeds,
                                                const char* table)
{
    using UlviBase::Dict;
    detail::SeededTables& seeded = detail::Seeded()[table];
    if (!seeded.manager.Target())
    {
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        for (std::size_t i = 0; i < N; ++i)
            if (std::string(seedTables[i]) != table)
                manager->PopulateTable(System::String::NewUtf8(seedTables[i]),
                                       UlviBase::Json::Deserialize(std::string_view(seeds[i])).As<Dict>());
        seeded.manager = objrt::Handle<game::GameMetaManager>(manager);
        seeded.text = detail::SharedText(manager, table);
    }
    return seeded.manager.Target();
}

namespace detail
{
inline void CheckSeededTablesNow()
{
    for (auto& [table, seeded] : detail::Seeded())
        if (objrt::Ref<game::GameMetaManager> manager = seeded.manager.Target())
            Check(detail::SharedText(manager, table.c_str()) == seeded.text);
}
} // namespace detail

// Stops the fuzzer when an input changed a shared seed record: later inputs would
// read other tables than a replay of them does. Dear (every table written out), so
// run it where the inputs' collection runs. A replay checks once, after its last
// input: the shared records live for the whole process, so a change any input made
// is still there to be seen (replay the files one at a time to find the input).
inline void CheckSeededTablesUnchanged()
{
    if (InReplay())
        CheckAtReplayEnd(&detail::CheckSeededTablesNow);
    else
        detail::CheckSeededTablesNow();
}

template <std::size_t N>
objrt::Ref<game::GameMetaManager> InstallSeededTables(const char* const (&seedTables)[N],
                                                      const std::vector<std::string>& seeds, const char* table,
                                                      std::string_view text)
{
    using UlviBase::Dict;
    const objrt::Ref<game::GameMetaManager> seeded = SeededManager(seedTables, seeds, table);
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    for (std::size_t i = 0; i < N; ++i)
        if (std::string(seedTables[i]) != table)
        {
            objrt::Ref<System::String> name = System::String::NewUtf8(seedTables[i]);
            manager->tables->set_Item(name, seeded->tables->get_Item(name));
        }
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
