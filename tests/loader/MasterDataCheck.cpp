// Checks the master-data tables that a player run saved in its data folder:
//   masterdata_check SETTINGS DATA_FOLDER
// Every table file decodes (decryption under the deployment's key, Base64, gzip,
// JSON) and fills the game's tables; the unit, playable-unit, monster, skill and
// AI tables, the equipment, dungeon, quest-level, item-group and player-level
// tables, and the VIP, building, summon-pool, story and achievement tables, hold on
// every row every key of their records, in order, also on the rows that were
// seeded with few keys (the achievements' reward maps only where a row has them),
// and "uc" and the process variables as texts; every playable unit of "unit_data" has
// its master unit record in "unit_stats", of the same element, rarity tier and level
// cap. Prints one line per failure and closes with "N passed, M failed".
//   masterdata_check SETTINGS --state STATE_FILE
// prints the JSON text of a saved game state (decrypted, Base64, gzip).
//   masterdata_check SETTINGS --merge-state STATE_FILE FIXTURE
// overlays the top-level keys of a JSON fixture (the keys the player state writes)
// on a saved game state and writes it back encrypted; a fixture that is no object,
// names a key the state does not write or does not read back as a player state is
// refused and the state file is left as it was.
#include "game/base/DeploymentSettings.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/meta/TableFile.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

void DropLogLine(int32_t, String*, System::Object*) {}
// A player state built outside the engine draws no random numbers that matter.
int32_t LowestInRange(int32_t min, int32_t) { return min; }

int g_Passed = 0;
int g_Failed = 0;

void Expect(bool ok, const std::string& what)
{
    if (ok)
    {
        ++g_Passed;
        return;
    }
    ++g_Failed;
    std::printf("FAIL: %s\n", what.c_str());
}

std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

struct Table
{
    const char* name;
    const char* keys;   // the record's own keys, in the order it writes them
    const char* texts;  // maps whose values must all be texts
    const char* sparse; // a row seeded with few keys
    const char* optional = ""; // keys written only when the record holds them
};

const Table kTables[] = {
    {"unit_stats",
     "ne ue ct ml em rt c at afr hm hmx hg am amx ag dm dmx dg rm rmx rg pas1 pas2 pas3 pas4 ls ac smc uc cuc ds us",
     "uc", "1903"},
    {"unit_data",
     "_nm rn dl el br ct ge re em hp at df dx rc ha dg cc cd pr wr nr sr ir cr or kr dr rr tt ms ts s1 s2 pb ss sa sl "
     "ad lr",
     "", "3903"},
    {"monster_data", "_nm rn el br hp at df dx ha dg cc cd pr wr nr sr ir cr or kr dr rr tt ms s1 s2 s3 s4 s5 pb ai ad",
     "", "3603"},
    {"unit_skill_data", "_nm rnm p1tp p1v p2tp p2v p3tp p3v p4tp p4v p1 p2 p3 p4 mp", "p1v p2v p3v p4v", "3507"},
    {"monster_ai", "ri mp mc mv cd cs oc", "", "3703"},
    {"equipment_data",
     "_nm rn t r sc sp hp at df dx rc ha dg cc cd pr wr nr sr ir cr or kr dr rr ct ar pn ws sn se iy cn sw ss bd bn ce "
     "re",
     "", "4904"},
    {"dungeon_stats", "dt rn nd rl ch no st bn mr lr tl pe ue gg sp", "", "4503"},
    {"level_stats",
     "ulocid pzid lvid nid exp money cs mbc mbbl nmgi mld fbgi bld dlv sbsg sbs loi ebd fwbo fb bdr sn", "", "1605"},
    {"items_main_group", "_desc gt r sp equipments isc iec", "", "903"},
    {"player_xp_data", "xr xp st si", "", "30"},
    {"vip_info", "rd bd bdr enc evc wp st ae edr ce fr uvs sp bmp trb gcl scl", "", "1"},
    {"buildings_data", "bi l g rl", "", "511"},
    {"resource_buildings_data", "bi lv gtl mid mxd mi p gap gmi gmx dl", "", "811"},
    {"gacha_vip_pool", "pi ii it ir iq", "", "5805"},
    {"npc_dialog", "di dg dl dn dp", "", "3406"},
    {"achievement", "ct ub tp rl tvx tvy xp bc si sq cn dm unit item mat li ld iid gid aid", "", "3104",
     "unit item mat"},
};

std::string Json(const Ref<System::Object>& value)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(value));
}

void CheckTable(const Ref<String>& folder, const Table& table)
{
    std::string name = table.name;
    std::string json = game::tablefile::Decode(game::tablefile::GetDataFromFile(folder, String::NewUtf8(table.name)));
    Ref<Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>();
    Ref<Dict> rows = dict ? dict->get_Item(String::NewUtf8("data")).As<Dict>() : nullptr;
    Expect(rows && rows->get_Count() >= 2, name + ": the table holds rows");
    if (!rows)
        return;
    std::vector<std::string> optional = Words(table.optional);
    bool sawSparse = false;
    for (auto row : *rows)
    {
        std::string id = objrt::ToUtf8(row.key);
        sawSparse = sawSparse || id == table.sparse;
        Ref<Dict> record = row.value.As<Dict>();
        std::vector<std::string> keys;
        for (auto member : *record)
        {
            std::string key = objrt::ToUtf8(member.key);
            if (key != "_id" && key != "_assets")
                keys.push_back(key);
        }
        // The record's keys, an optional one only where the row holds it.
        std::vector<std::string> own;
        for (const std::string& key : Words(table.keys))
            if (std::find(optional.begin(), optional.end(), key) == optional.end() ||
                std::find(keys.begin(), keys.end(), key) != keys.end())
                own.push_back(key);
        Expect(keys == own, name + "/" + id + ": " + std::to_string(keys.size()) + " keys in the record's order, " +
                                std::to_string(own.size()) + " expected");
        for (const std::string& map : Words(table.texts))
        {
            Ref<Dict> values = record->get_Item(String::NewUtf8(map)).As<Dict>();
            if (!values)
                continue;
            for (auto value : *values)
                Expect(value.value && value.value.Is<String>(),
                       name + "/" + id + "/" + map + ": " + objrt::ToUtf8(value.key) + " is a text, not " +
                           Json(value.value));
        }
    }
    Expect(sawSparse, name + ": the row seeded with few keys (" + table.sparse + ") was pushed");
}
}

// Each playable unit's master unit record agrees with it on what the unit screens show.
void CheckUnitMasterRecords(const Ref<game::GameMetaManager>& manager)
{
    auto units = manager->GetMetaTable<UlviBase::MetaTable<game::MPlayerUnitData>>("unit_data");
    Expect(units && units->data, "unit_data: the table is loaded");
    if (!units || !units->data)
        return;
    // A playable unit's level cap is the highest level of "unit_xp_data".
    int64_t levelCap = 0;
    if (auto levels = manager->GetMetaTable<UlviBase::MetaTable<game::MUnitExp>>("unit_xp_data");
        levels && levels->data)
        for (auto level : *levels->data)
            levelCap = std::max<int64_t>(levelCap, level.value->get_ID());
    for (auto entry : *units->data)
    {
        Ref<game::MPlayerUnitData> unit = entry.value;
        const std::string id = "unit_stats/" + std::to_string(unit->get_ID());
        Ref<game::MUnit> master =
            manager->GetMetaObject(unit->get_ID(), String::NewUtf8("unit_stats")).As<game::MUnit>();
        Expect(bool(master), id + ": the master unit record of playable unit " + std::to_string(unit->get_ID()));
        if (!master)
            continue;
        Expect(master->get_UnitElement() == unit->get_Element(),
               id + ": element " + std::to_string(master->get_UnitElement()) + ", the playable unit's is " +
                   std::to_string(unit->get_Element()));
        Expect(master->get_RarityTier() == unit->get_BaseRarity(),
               id + ": rarity tier " + std::to_string(master->get_RarityTier()) + ", the playable unit's is " +
                   std::to_string(unit->get_BaseRarity()));
        Expect(master->get_MaxLevel() == levelCap, id + ": level cap " + std::to_string(master->get_MaxLevel()) +
                                                       ", the playable units' is " + std::to_string(levelCap));
    }
}

std::string ReadBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture's keys over the saved state, written back encrypted; 0 when merged.
int MergeState(const char* statePath, const char* fixturePath)
{
    // Fixtures are small text files; a larger one is no fixture.
    constexpr size_t kMaxFixtureBytes = 1u << 20;
    const std::string fixtureText = ReadBytes(fixturePath);
    if (fixtureText.empty() || fixtureText.size() > kMaxFixtureBytes)
    {
        std::fprintf(stderr, "merge-state: %s is empty, missing or too large\n", fixturePath);
        return 1;
    }
    try
    {
        Ref<Dict> state = UlviBase::Json::Deserialize(UlviBase::GameStateManager::DecodeState(ReadBytes(statePath))).As<Dict>();
        if (!state)
        {
            std::fprintf(stderr, "merge-state: %s holds no game state\n", statePath);
            return 1;
        }
        Ref<Dict> fixture = UlviBase::Json::Deserialize(fixtureText).As<Dict>();
        if (!fixture)
        {
            std::fprintf(stderr, "merge-state: %s is not a JSON object\n", fixturePath);
            return 1;
        }
        // Keys the state reads but writes only once it holds something.
        const auto optional = [](const std::string& key) {
            return key == "player_history" || key == "equipment_inventory" || key == "player_extra_info" ||
                   key == "item_inventory" || key == "evolve_item_inventory";
        };
        for (auto entry : *fixture)
        {
            if (!state->ContainsKey(entry.key) && !optional(objrt::ToUtf8(entry.key)))
            {
                std::fprintf(stderr, "merge-state: the state writes no key \"%s\"\n", objrt::ToUtf8(entry.key).c_str());
                return 1;
            }
            state->set_Item(entry.key, entry.value);
        }
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->FromDict(objrt::New<UlviBase::DictionaryExtended>(state));
        const std::string bytes = UlviBase::GameStateManager::EncodeState(player);
        std::ofstream out(statePath, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
        {
            std::fprintf(stderr, "merge-state: cannot write %s\n", statePath);
            return 1;
        }
        std::printf("merge-state: %d keys merged\n", fixture->get_Count());
        return 0;
    }
    catch (const objrt::ManagedException& error)
    {
        std::fprintf(stderr, "merge-state: refused: %s\n", error.what());
        return 1;
    }
}

int main(int argc, char** argv)
{
    const bool merge = argc == 5 && std::string(argv[2]) == "--merge-state";
    if (argc != 3 && !(argc == 4 && std::string(argv[2]) == "--state") && !merge)
    {
        std::fprintf(stderr, "usage: masterdata_check SETTINGS DATA_FOLDER | SETTINGS --state STATE_FILE | "
                             "SETTINGS --merge-state STATE_FILE FIXTURE\n");
        return 2;
    }
    objrt::InitOptions options;
    options.domainName = "masterdata-check";
    objrt::Init(options);
    objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)", &DropLogLine);
    objrt::icalls::Add("VantaEngine.Debug::Internal_LogQuiet(System.Int32,System.String,VantaEngine.Object)", &DropLogLine);
    objrt::icalls::Add("VantaEngine.Random::RandomRangeInt(System.Int32,System.Int32)", &LowestInRange);
    UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(argv[1]));
    if (merge)
        return MergeState(argv[3], argv[4]);
    if (argc == 4)
    {
        std::ifstream in(argv[3], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try
        {
            std::printf("%s\n", UlviBase::GameStateManager::DecodeState(bytes).c_str());
            return 0;
        }
        catch (const objrt::ManagedException& error)
        {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    Ref<String> folder = String::NewUtf8(std::string(argv[2]) + "/");
    try
    {
        // Every table file fills the game's tables.
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        for (auto entry : *manager->tables)
        {
            std::string name = objrt::ToUtf8(entry.key);
            try
            {
                manager->LoadTableText(entry.key, game::tablefile::GetDataFromFile(folder, entry.key));
                Expect(entry.value->key && entry.value->key->Length() > 0, name + ": read with a version");
            }
            catch (const objrt::ManagedException& error)
            {
                Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
                Expect(false, name + ": " + (exception ? objrt::ToUtf8(exception->get_Message()) : "error"));
            }
        }
        for (const Table& table : kTables)
            CheckTable(folder, table);
        CheckUnitMasterRecords(manager);
    }
    catch (const objrt::ManagedException& error)
    {
        Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
        Expect(false, exception ? objrt::ToUtf8(exception->get_Message()) : "error");
    }
    std::printf("masterdata: %d passed, %d failed\n", g_Passed, g_Failed);
    return g_Failed == 0 ? 0 : 1;
}
