#pragma once
// Master data for tests: tables read from the hand-written dictionary forms of
// game/tests/masterdata/<table>.json into a GameMetaManager, filled through
// PopulateTable and installed as the game loader's manager.
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/PurchaseLimitRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace game_test
{
inline std::string ReadMasterDataFixture(const std::string& table, const char* folder = nullptr)
{
#ifdef VANTA_MASTERDATA_FIXTURES
    std::ifstream in(std::string(folder ? folder : VANTA_MASTERDATA_FIXTURES) + "/" + table + ".json",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
#else
    (void)table;
    (void)folder;
    return {};
#endif
}

// The table's dictionary form ({"data": {id: record}, "key": version}); a
// missing or unreadable fixture fails the test and gives null.
inline objrt::Ref<UlviBase::Dict> MasterDataFixture(const std::string& table, const char* folder = nullptr)
{
    std::string json = ReadMasterDataFixture(table, folder);
    EXPECT_FALSE(json.empty()) << "no fixture for " << table;
    objrt::Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
    EXPECT_TRUE(dict) << "the fixture for " << table << " is no JSON object";
    return dict;
}

// A manager holding the named fixture tables (the others empty), installed in
// the game loader.
// `folder` holds the tables instead of the fixtures' folder when it is given.
inline objrt::Ref<game::GameMetaManager> InstallMasterData(std::initializer_list<const char*> tables,
                                                           const char* folder = nullptr)
{
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    for (const char* table : tables)
    {
        // The shop's age brackets are a table the manager does not register: a test that
        // names it stands in for whatever gives the manager that table.
        if (std::string(table) == "iap_age_limit")
            manager->tables->Add(System::String::NewUtf8(table),
                                 objrt::New<UlviBase::MetaTable<game::MIAPAgeLimit>>());
        manager->PopulateTable(System::String::NewUtf8(table), MasterDataFixture(table, folder));
    }
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
    return manager;
}
}
