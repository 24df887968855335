// The master data: the disk load of 59 table files of 200 rows each through the
// master-data manager (frames included) beside the same files decoded by hand
// (Base64, Triple DES CFB-8 with OpenSSL's EVP, Base64, zlib's gzip reader and a
// RapidJSON document).
// The master records: 1,000 parsed playable-unit rows filled into their table's
// records beside the same 39 values read into plain structs (a look-up per key with
// keys made once, then the unboxing).
// The dungeon lists: each of 100 dungeons' battle groups, monsters (each once) and
// loot rows, through its records over tables of 2,000 battle groups, 4,000 mob
// groups and 3,000 loot rows, beside plain loops over the same records comparing
// the same fields into std::vectors.
// The answer reader: a bundle listing of 200 packs, 50 bundles and 20 event bundles
// read into its record beside Json::Deserialize of the same text into dictionaries.
// The state saver: one write of a 20 KB player record to the state file (its JSON,
// gzip, Base64, the string encryption, a temporary file and a rename) beside the same
// JSON through zlib's gzip, OpenSSL's Base64 and Triple DES CFB-8, written and
// renamed by hand.
// The content check: the files of 2,000 unit records checked against the local
// versions table and the device's folders (three kinds each, batches of 15 on the
// player's frames) beside a plain loop making the same file tests and version
// look-ups into std::vectors.
// The player state: a player of 300 units, 300 stacks and 100 achievements to its
// dictionary, its JSON text and back through a new player, beside the JSON text of
// the same dictionary written and parsed alone.
#include "bench/support/GameBenchSupport.h"

#include <algorithm>
#include <rapidjson/document.h>

#include <string>
#include <vector>

// ---- master data

constexpr int kMetaTables = 59;
// Must stay at 1000 or less: MetaTableJson gives each table a block of 1000 ids, and more rows
// would run into the next table's.
constexpr int kMetaRows = 200;

// Writes one table's text in the shape the loader reads, a "data" object keyed by id and a "key".
// Row 7 of table 3 has the id 3007.
std::string MetaTableJson(int table)
{
    std::string json = "{\"data\":{";
    for (int row = 0; row < kMetaRows; ++row)
    {
        int id = table * 1000 + row;
        json += (row ? "," : "") + ("\"" + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                                    ",\"_assets\":{\"ad\":{\"k\":\"unit_" + std::to_string(id) + "\",\"i\":\"3\"}}}");
    }
    return json + "},\"key\":\"v1\"}";
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 59 table files in the data folder of the database's sandbox, the bundle
// version they were made for, and the same tables encrypted by hand for the
// baseline.
struct MetaFiles
{
    // Full paths in the order the tables were written; BM_Baseline_MetaLoad reads them in that
    // order.
    std::vector<std::string> baselineFiles;
    // Triple DES takes 24 bytes of key and an initial vector of one 8-byte block. The constructor
    // encrypts with this pair and the baseline decrypts with it, so a change needs the files
    // written again.
    unsigned char key[24] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4};
    unsigned char iv[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    MetaFiles()
    {
        // The player and the database are set up before the data path is asked for, since the
        // files have to land in the folder that BM_MetaLoad's manager reads later.
        ThePlayer();
        TheDatabase();
        objrt::icalls::Add("UtilityBinding::_getBundleVersion()", &bench_game::PlayerBundleVersion);
        VantaEngine::PlayerPrefs::SetString(System::String::NewUtf8("CurrentVersion"), System::String::NewUtf8("1.0"));
        // File names are appended to this path with no separator between, so it has to end in one.
        std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath());
        std::filesystem::create_directories(folder);
        int table = 0;
        // The names come from a fresh manager's own table list, so the files written are the ones
        // a manager looks for. The dictionary's order only decides which block of ids a table
        // gets.
        for (auto entry : *objrt::New<game::GameMetaManager>()->tables)
        {
            std::string json = MetaTableJson(table++);
            // The counter moves on here, so the first table has ids from 0 while its baseline file
            // further down is named baseline_1. Both files are made from this one encoded text, so
            // both loads unpack the same content.
            objrt::Ref<System::String> inner = game::tablefile::Encode(json);
            std::ofstream(folder + objrt::ToUtf8(entry.key), std::ios::binary)
                << objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(inner));
            std::string plain = objrt::ToUtf8(inner);
            std::vector<unsigned char> in(plain.begin(), plain.end());
            // The 16 spare bytes give the cipher call room beyond the input. CFB-8 adds no
            // padding, so the result is as long as the input and the resize below cuts the spare
            // off.
            std::vector<unsigned char> cipher(in.size() + 16);
            Evp(true, key, iv, in, cipher);
            cipher.resize(in.size());
            std::string cipherText(cipher.begin(), cipher.end());
            std::string path = folder + "baseline_" + std::to_string(table);
            // The stream is a temporary and closes at the end of the statement, so the file is
            // complete before its path is recorded.
            std::ofstream(path, std::ios::binary) << UlviBase::wire::Base64(cipherText);
            baselineFiles.push_back(path);
        }
    }
};

MetaFiles& TheMetaFiles()
{
    // Made on the first call and never deleted, so the files are written once however often the
    // library calls the benchmark functions.
    static MetaFiles* s_Files = new MetaFiles();
    return *s_Files;
}

void BM_MetaLoad(benchmark::State& state)
{
    // Called for its effect alone: the files must exist before the loop, and writing them must not
    // be timed.
    TheMetaFiles();
    Player& player = ThePlayer();
    int64_t rows = 0;
    for (auto _ : state)
    {
        // A new manager each pass starts with nothing loaded, so each pass reads the files again.
        // Its construction is part of the time.
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        objrt::Ref<UlviBase::Task> task = manager->LoadFromDisk();
        // The load runs as a task that advances with the player's frames; without them this loop
        // would not end. A task that stops without loading is caught by the check after it.
        while (task->get_Running())
            player.fixture->Frame(1);
        if (!manager->IsMetaDataLoaded())
            state.SkipWithError("the master data did not load");
        // Rows are counted from the constants and not from the manager, so kMetaTables has to
        // equal the number of tables the manager lists.
        rows += kMetaTables * kMetaRows;
    }
    state.SetItemsProcessed(rows);
}

// Undoes the constructor's steps in reverse: outer Base64, cipher, inner Base64, gzip, then the
// JSON parse. Reading the file is timed too, as it is in the manager's load.
void BM_Baseline_MetaLoad(benchmark::State& state)
{
    MetaFiles& files = TheMetaFiles();
    int64_t rows = 0;
    for (auto _ : state)
    {
        for (const std::string& path : files.baselineFiles)
        {
            std::optional<std::string> cipher = UlviBase::wire::FromBase64(ReadWhole(path));
            std::vector<unsigned char> in(cipher->begin(), cipher->end());
            std::vector<unsigned char> plain(in.size() + 16);
            Evp(false, files.key, files.iv, in, plain);
            // Only the first in.size() bytes are text; the 16 after them are spare room and would
            // spoil the Base64 if they were passed on.
            std::optional<std::string> gzip =
                UlviBase::wire::FromBase64(std::string_view(reinterpret_cast<const char*>(plain.data()), in.size()));
            // 4 << 20 is 4,194,304 bytes, while a table of 200 rows is under 15 KB of text. The
            // output therefore fits in one inflate call and needs no loop.
            std::string json(4 << 20, '\0');
            z_stream stream{};
            // Adding 16 to the window size of 15 tells zlib to expect a gzip header and trailer
            // instead of its own.
            inflateInit2(&stream, 15 + 16);
            stream.next_in = reinterpret_cast<Bytef*>(gzip->data());
            stream.avail_in = static_cast<uInt>(gzip->size());
            stream.next_out = reinterpret_cast<Bytef*>(json.data());
            stream.avail_out = static_cast<uInt>(json.size());
            inflate(&stream, Z_FINISH);
            // total_out is the number of bytes written, so this drops the unused rest of the
            // buffer.
            json.resize(stream.total_out);
            inflateEnd(&stream);
            rapidjson::Document doc;
            doc.Parse(json.c_str());
            // Reading the member count makes the parsed document matter, so the compiler can't
            // discard the work.
            benchmark::DoNotOptimize(doc["data"].MemberCount());
            rows += kMetaRows;
        }
    }
    state.SetItemsProcessed(rows);
}

// A player record whose JSON is about 20 KB: resources by name.
objrt::Ref<UlviBase::Player> StatePlayer()
{
    auto player = objrt::New<UlviBase::Player>();
    player->game_user_id = System::String::NewUtf8("pk-bench");
    player->name = System::String::NewUtf8("Bench");
    // 700 distinct names give 700 entries, with values from 0 to 4893. Changing the count changes
    // the size the benchmark's name states.
    for (int i = 0; i < 700; ++i)
        player->AddResource(System::String::NewUtf8("resource_" + std::to_string(i)), static_cast<uint32_t>(i * 7), false);
    return player;
}

void BM_StateSave(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::GameStateManager> saver = UlviBase::Service::Get<UlviBase::GameStateManager>();
    objrt::Ref<UlviBase::Player> player = StatePlayer();
    // The saver is shared with the loader the other rows read their player through:
    // the one it held is put back afterwards.
    objrt::Ref<UlviBase::Player> previous = saver->m_player;
    saver->m_player = player;  // no dirty-check loop: the benchmark writes
    // Measured once before the loop, only to report the record's size as a counter beside the
    // time.
    size_t bytes = objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict())).size();
    // The player does not change between passes, so each call is given the same record to write.
    for (auto _ : state)
        saver->PersistData();
    state.SetItemsProcessed(state.iterations());
    state.counters["json_bytes"] = static_cast<double>(bytes);
    saver->m_player = previous;
}

void BM_Baseline_StateSave(benchmark::State& state)
{
    ThePlayer();
    // The text is made before the loop. The passes therefore time compressing, encoding,
    // encrypting and file work, not the making of the JSON.
    std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(StatePlayer()->ToDict()));
    unsigned char key[24] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4};
    unsigned char iv[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    // The suffix gives the baseline a file of its own beside the saver's, so neither overwrites
    // the other's state.
    std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()) + "baseline_state";
    // An output stream creates a file but not its folder, so the folder has to be there before the
    // first pass.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto base64 = [](const std::string& in) {
        // Base64 writes 4 characters for each 3 bytes begun, and EVP_EncodeBlock adds a closing
        // zero byte. For 10 bytes that is 4 * 4 + 1 = 17; the call returns 16, and the resize
        // drops the zero.
        std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
        out.resize(static_cast<size_t>(n));
        return out;
    };
    for (auto _ : state)
    {
        // compressBound gives the worst case for zlib's own wrapper; the 64 extra bytes cover the
        // larger gzip header and trailer. With that room one deflate call under Z_FINISH completes
        // the stream.
        std::string gzip(compressBound(static_cast<uLong>(json.size())) + 64, '\0');
        z_stream stream{};
        // As in reading, 15 + 16 asks for a gzip wrapper around a full-size window. The 8 is
        // zlib's default memory level.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(json.data());
        stream.avail_in = static_cast<uInt>(json.size());
        stream.next_out = reinterpret_cast<Bytef*>(gzip.data());
        stream.avail_out = static_cast<uInt>(gzip.size());
        deflate(&stream, Z_FINISH);
        gzip.resize(stream.total_out);
        deflateEnd(&stream);
        std::string inner = base64(gzip);
        std::vector<unsigned char> in(inner.begin(), inner.end());
        // Room for the cipher call as in MetaFiles; the resize after it returns to the input's
        // length.
        std::vector<unsigned char> cipher(in.size() + 16);
        Evp(true, key, iv, in, cipher);
        cipher.resize(in.size());
        std::string sealed = base64(std::string(cipher.begin(), cipher.end()));
        {
            // The block ends the stream's life before the rename, so its buffer is flushed and the
            // file closed before it takes the final name.
            std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
            out.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
        }
        // Replaces the file left by the pass before. The data goes to the temporary name first, so
        // the final name never stands for a half-written file.
        std::filesystem::rename(path + ".tmp", path);
    }
    state.SetItemsProcessed(state.iterations());
}

// The loads are shown in milliseconds, the saves in the library's default unit.
BENCHMARK(BM_MetaLoad)->Name("MetaLoad/59_tables_of_200_rows_from_disk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_MetaLoad)->Name("Baseline/MetaLoad/by_hand_evp_base64_gunzip_rapidjson")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateSave)->Name("StateSave/PersistData_20KB_player");
BENCHMARK(BM_Baseline_StateSave)->Name("Baseline/StateSave/zlib_gzip_evp_base64_3des_cfb8_write_rename");

// ---- master records

constexpr int kRecordRows = 1000;
// The keys of a playable-unit row after "_id", in its order; "ms" is the float.
const char* const kUnitKeys[] = {"_nm", "rn", "dl", "el", "br", "ct", "ge", "re", "em", "hp", "at", "df", "dx",
                                 "rc",  "ha", "dg", "cc", "cd", "pr", "wr", "nr", "sr", "ir", "cr", "or", "kr",
                                 "dr",  "rr", "tt", "ms", "ts", "s1", "s2", "pb", "ss", "sa", "sl", "ad", "lr"};

// Rows have the ids 3900 to 4899, and each carries "_id" and the 39 keys in the order of
// kUnitKeys. Both record benchmarks parse this same text.
std::string UnitTableJson()
{
    std::string json = "{\"data\":{";
    for (int row = 0; row < kRecordRows; ++row)
    {
        std::string id = std::to_string(3900 + row);
        json += (row ? "," : "") + ("\"" + id + "\":{\"_id\":" + id);
        for (const char* key : kUnitKeys)
        {
            // The list and the searched key are both padded with spaces, so only whole keys match:
            // "s1" can't be found inside another word. 21 of the 39 keys are listed here, which is
            // the length of PlainUnit::texts.
            static const std::string texts = " _nm rn dl re ha dg cc cd pr wr nr sr ir cr or kr dr rr sl ad lr ";
            bool text = texts.find(" " + std::string(key) + " ") != std::string::npos;
            json += ",\"" + std::string(key) + "\":";
            // The kind of value decides how the baseline files it: 1.5 parses as a double, the
            // quoted text as a string and row % 97 as an integer. Row 100 gets 3 in each integer
            // field.
            json += std::string(key) == "ms" ? "1.5" : text ? "\"12;0.5\"" : std::to_string(row % 97);
        }
        json += "}";
    }
    return json + "},\"key\":\"1\"}";
}

void BM_RecordFill(benchmark::State& state)
{
    ThePlayer();
    // The text is parsed once, before the loop, so the time holds only the filling of records from
    // a ready dictionary.
    objrt::Ref<UlviBase::DictionaryExtended> info = objrt::New<UlviBase::DictionaryExtended>(
        UlviBase::Json::Deserialize(std::string_view(UnitTableJson())).As<UlviBase::Dict>());
    for (auto _ : state)
    {
        // A new table each pass, so no pass finds records left by the one before.
        auto table = objrt::New<UlviBase::MetaTable<game::MPlayerUnitData>>();
        table->FromDict(info);
        benchmark::DoNotOptimize(table->data->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * kRecordRows);
}

// A row's values as plain fields: texts by reference, numbers unboxed.
struct PlainUnit
{
    uint32_t id = 0;
    // Bare pointers, which keep nothing alive. They hold as long as the parsed rows do, and the
    // baseline keeps its reference to those for the whole function.
    System::String* texts[21] = {};
    // 17 is what remains of the 39 values after the 21 texts and the one float.
    int32_t numbers[17] = {};
    float moveSpeed = 0;
};

void BM_Baseline_RecordFill(benchmark::State& state)
{
    ThePlayer();
    // The baseline walks the rows straight from "data", whereas FromDict above is given the whole
    // answer with its "key".
    objrt::Ref<UlviBase::Dict> rows = UlviBase::Json::Deserialize(std::string_view(UnitTableJson()))
                                          .As<UlviBase::Dict>()
                                          ->get_Item(System::String::NewUtf8("data"))
                                          .As<UlviBase::Dict>();
    // One slot more than kUnitKeys: "_id" goes first, so in the loop k == 0 means the id and key k
    // of the array sits at k + 1.
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> keys =
        objrt::Array<objrt::Ref<System::String>>::New(static_cast<int32_t>(std::size(kUnitKeys)) + 1);
    (*keys)[0] = System::String::NewUtf8("_id");
    for (std::size_t k = 0; k < std::size(kUnitKeys); ++k)
        (*keys)[static_cast<int32_t>(k) + 1] = System::String::NewUtf8(kUnitKeys[k]);
    // Allocated once and overwritten on each pass. The index below can't run past it, as
    // UnitTableJson writes kRecordRows rows.
    std::vector<PlainUnit> units(kRecordRows);
    for (auto _ : state)
    {
        std::size_t index = 0;
        for (auto entry : *rows)
        {
            objrt::Ref<UlviBase::Dict> row = entry.value.As<UlviBase::Dict>();
            PlainUnit& unit = units[index++];
            // The two counters give out slots in key order, so a slot means the same key in each
            // row. The remainders at their use keep the index inside the arrays; with 21 texts and
            // 17 numbers they never wrap.
            int texts = 0;
            int numbers = 0;
            for (int32_t k = 0; k < keys->Length(); ++k)
            {
                objrt::Ref<System::Object> value = nullptr;
                // A missing or null value is passed over: it uses up no slot and leaves the field
                // as it was.
                if (!row->TryGetValue((*keys)[k], value) || !value)
                    continue;
                // The boxed value's class picks the branch: integer, double, or else a string.
                // This matches what UnitTableJson writes, which has no other kind.
                if (value->klass() == objrt::ClassOf<int32_t>())
                {
                    int32_t number = objrt::Unbox<int32_t>(value);
                    if (k == 0)
                        unit.id = static_cast<uint32_t>(number);
                    else
                        unit.numbers[numbers++ % 17] = number;
                }
                else if (value->klass() == objrt::ClassOf<double>())
                    unit.moveSpeed = static_cast<float>(objrt::Unbox<double>(value));
                else
                    unit.texts[texts++ % 21] = value.As<System::String>().Get();
            }
        }
        // Handing over the array's address makes the writes count as used, so they are not
        // optimized away.
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecordRows);
}

BENCHMARK(BM_RecordFill)->Name("RecordFill/MetaTable_MPlayerUnitData_FromDict_1000_rows");
BENCHMARK(BM_Baseline_RecordFill)->Name("Baseline/RecordFill/try_get_value_unbox_39_values_1000_rows");

// ---- dungeon lists

constexpr int kDungeons = 100;
// DungeonTables spells these ratios out as divisors (20, 2 and 30), so a changed count needs its
// divisor changed as well.
constexpr int kBattleGroups = 2000; // 20 per dungeon
constexpr int kMobGroups = 4000;    // 2 per battle group
constexpr int kLootRows = 3000;     // 30 per dungeon

// The four tables, with monsters repeating across a dungeon's groups, installed
// in the loader's manager once.
objrt::Ref<game::GameMetaManager> DungeonTables()
{
    // Kept for the whole run, as the player is.
    static objrt::Handle<game::GameMetaManager>* s_Manager = nullptr;
    // Later calls return the manager made first and skip the set-up, so both dungeon benchmarks
    // read the same records.
    if (s_Manager)
        return s_Manager->Target();
    ThePlayer();
    // Builds a table whose ids start at 1. The row function returns only the further fields and
    // must begin with a comma, since its text follows directly after the id.
    auto table = [](int rows, const std::function<std::string(int)>& row) {
        std::string json = "{\"data\":{";
        for (int i = 0; i < rows; ++i)
            json += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\":{\"_id\":" + std::to_string(i + 1) + row(i) + "}";
        return UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>();
    };
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    // Dungeon i + 1 points at battle groups and loot through the same number: the third dungeon
    // has 3 in both "mr" and "lr".
    manager->PopulateTable(System::String::NewUtf8("dungeon_stats"), table(kDungeons, [](int i) {
        return ",\"dt\":1,\"mr\":" + std::to_string(i + 1) + ",\"lr\":" + std::to_string(i + 1);
    }));
    // Rows 0 to 19 get group 1, rows 20 to 39 group 2, and so on. "rl" is the row's own id, and
    // the mob groups use it as their "gi".
    manager->PopulateTable(System::String::NewUtf8("dungeon_battle_group"), table(kBattleGroups, [](int i) {
        return ",\"gi\":" + std::to_string(i / 20 + 1) + ",\"rl\":" + std::to_string(i + 1);
    }));
    // A dungeon covers 40 of these rows but only 23 monster ids, so repeats are certain: rows 1
    // and 24 both give 3607. Each 41st row has the id 0, which the baseline leaves out of its
    // lists.
    manager->PopulateTable(System::String::NewUtf8("mob_group_data"), table(kMobGroups, [](int i) {
        return ",\"gi\":" + std::to_string(i / 2 + 1) + ",\"mp\":" + std::to_string(i % 2 + 1) +
               ",\"mi\":" + std::to_string(i % 41 == 0 ? 0 : 3600 + (i * 7) % 23);
    }));
    // 30 rows to a dungeon over nine item ids, 4800 to 4808, so loot repeats inside a dungeon as
    // well.
    manager->PopulateTable(System::String::NewUtf8("loot_data"), table(kLootRows, [](int i) {
        return ",\"ri\":" + std::to_string(i / 30 + 1) + ",\"t\":4,\"li\":" + std::to_string(4800 + i % 9);
    }));
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
    // The handle is allocated and never deleted, so the records stay reachable for the bare
    // pointers the benchmarks take from them.
    s_Manager = new objrt::Handle<game::GameMetaManager>(manager);
    return manager;
}

// What the dungeon screen does with the lists: each dungeon's three lists read and
// every row of them visited (its battle reward, monster and loot ids summed).
void BM_DungeonLists(benchmark::State& state)
{
    // The rows are collected before the loop; the passes time only the three getters and the walk
    // over what they return.
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(DungeonTables(), "dungeon_stats");
    for (auto _ : state)
    {
        // The sum exists so that each row is really read. It is neither checked nor compared with
        // the baseline's.
        int64_t sum = 0;
        for (game::MDungeonData* dungeon : dungeons)
        {
            for (const auto& battle : *dungeon->GetBattleGroupList())
                sum += battle->rl;
            for (const auto& slot : *dungeon->GetMobList())
                sum += slot->mi;
            for (const auto& row : *dungeon->GetLootList())
                sum += row->li;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDungeons);
}

// The same lists made once into plain vectors (the records keep theirs once made); each
// getter hands its caller a vector of its own, as the records' getters hand a new list,
// and the same rows are visited each time.
void BM_Baseline_DungeonLists(benchmark::State& state)
{
    objrt::Ref<game::GameMetaManager> manager = DungeonTables();
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(manager, "dungeon_stats");
    std::vector<game::MDungeonBattleGroup*> battles = RowsOf<game::MDungeonBattleGroup>(manager, "dungeon_battle_group");
    std::vector<game::MDungeonMobGroup*> slots = RowsOf<game::MDungeonMobGroup>(manager, "mob_group_data");
    std::vector<game::MItemLoot*> loot = RowsOf<game::MItemLoot>(manager, "loot_data");
    struct Lists
    {
        std::vector<game::MDungeonBattleGroup*> battles;
        std::vector<game::MDungeonMobGroup*> monsters;
        std::vector<game::MItemLoot*> loot;
        // The three getters return by value, so each call copies its vector. Returning a reference
        // would take that copy out of the comparison.
        std::vector<game::MDungeonBattleGroup*> GetBattleGroupList() const { return battles; }
        std::vector<game::MDungeonMobGroup*> GetMobList() const { return monsters; }
        std::vector<game::MItemLoot*> GetLootList() const { return loot; }
    };
    std::vector<Lists> lists;
    // The matching is done here, outside the time: for each dungeon it scans the full battle, mob
    // and loot tables.
    for (game::MDungeonData* dungeon : dungeons)
    {
        Lists own;
        for (game::MDungeonBattleGroup* battle : battles)
            if (battle->gi == dungeon->mr)
                own.battles.push_back(battle);
        // Goes battle group by battle group and keeps the first slot of each monster id from 1 up.
        // In the first dungeon the slot of row 24 is dropped, because row 1 has already brought in
        // 3607.
        for (game::MDungeonBattleGroup* battle : own.battles)
            for (game::MDungeonMobGroup* slot : slots)
                if (slot->gi == battle->rl && slot->mi >= 1 &&
                    std::none_of(own.monsters.begin(), own.monsters.end(),
                                 [&](const game::MDungeonMobGroup* kept) { return kept->mi == slot->mi; }))
                    own.monsters.push_back(slot);
        // Loot is taken whole, repeats included, so each dungeon keeps 30 rows.
        for (game::MItemLoot* row : loot)
            if (row->ri == dungeon->lr)
                own.loot.push_back(row);
        lists.push_back(std::move(own));
    }
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const Lists& own : lists)
        {
            for (const game::MDungeonBattleGroup* battle : own.GetBattleGroupList())
                sum += battle->rl;
            for (const game::MDungeonMobGroup* slot : own.GetMobList())
                sum += slot->mi;
            for (const game::MItemLoot* row : own.GetLootList())
                sum += row->li;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDungeons);
}

BENCHMARK(BM_DungeonLists)->Name("DungeonLists/GetBattleGroupList_GetMobList_GetLootList_100_dungeons");
BENCHMARK(BM_Baseline_DungeonLists)->Name("Baseline/DungeonLists/vectors_made_once_copied_per_call_rows_visited_100_dungeons");

// ---- answer reader

// Packs, bundles and event bundles of the listing: the items counted.
constexpr int kListingEntries = 270;

// The text has the listing's five parts. Two of them, the promotions at the end, hold one entry
// each and are not counted in kListingEntries.
std::string BundleListingJson()
{
    std::string json = "{\"packs\":[";
    // Each fourth pack names a bundle: pack 8 gets the "bid" 2, pack 9 gets 0. Pack 0 also gets 0,
    // so 49 packs carry a number that is the id of a bundle below.
    for (int i = 0; i < 200; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(100 + i) + ",\"pid\":\"com.morva.pack." +
                std::to_string(i) + "\",\"bid\":" + std::to_string(i % 4 == 0 ? i / 4 : 0) + ",\"prt\":" +
                std::to_string(i) + ",\"p\":4.99,\"da\":" + std::to_string(60 * i) + ",\"img\":\"pack_" +
                std::to_string(i) + "\"}";
    json += "],\"permanent_bundle\":[";
    // Each bundle holds three small arrays of objects, so a reader has to build nested lists and
    // not only plain fields.
    for (int i = 0; i < 50; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(i + 1) +
                ",\"_description\":\"A bundle of gold and units\",\"_name\":\"Bundle " + std::to_string(i) +
                "\",\"bundle_id\":" + std::to_string(i + 1) +
                ",\"item_coins\":5000,\"item_evo_material\":[{\"i\":4001,\"q\":2}],"
                "\"item_material\":[{\"i\":3001,\"q\":5},{\"i\":3002,\"q\":1}],\"item_unit\":[{\"i\":1001,"
                "\"q\":1}],\"price\":9.99,\"purchase_limit\":1,\"type\":1}";
    json += "],\"event_bundle\":[";
    // Event bundles name their parts differently from the bundles above ("id" and "qty" for "i"
    // and "q") and add an empty array and nested objects, so the reader meets both forms.
    for (int i = 0; i < 20; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(i + 1) +
                ",\"end_date\":1767484800,\"trigger_id\":3,\"purchase_limit\":1,\"bundle_id\":" +
                std::to_string(i + 1) +
                ",\"type\":2,\"name\":\"Event\",\"items\":[{\"id\":2001,\"qty\":3}],\"equipments\":[],"
                "\"units\":[{\"id\":1001,\"qty\":1}],\"soulshards\":[{\"id\":1002,\"qty\":10}],"
                "\"trigger\":{\"dur\":72,\"tt\":1,\"tv\":5},\"trigger_detail\":{\"dur\":72,\"tt\":1,\"tv\":5},"
                "\"coins\":{\"g\":500,\"ac\":20}}";
    // Here the entries are objects keyed by id, not arrays. "sd" is a number in the first and a
    // date text in the second, so one key comes with two types.
    json += "],\"first_time_promos\":{\"1\":{\"_id\":1,\"dpi\":100,\"cda\":60,\"pda\":120,\"ip\":1,"
            "\"d\":48,\"sd\":1767225600}},\"sale_promos\":{\"2\":{\"_id\":2,\"dpi\":101,\"sd\":\"2026-12-01\","
            "\"snd\":30,\"nodpd\":10}}}";
    return json;
}

void BM_AnswerRead(benchmark::State& state)
{
    ThePlayer();
    const std::string json = BundleListingJson();
    for (auto _ : state)
    {
        // Reads the text straight into a new record each pass. The pack count stands in for the
        // whole: a null record or another number of packs marks the run as failed.
        objrt::Ref<game::MShopBundleData> shop = UlviBase::Json::Read<game::MShopBundleData>(json);
        if (!shop || shop->packs->get_Count() != 200)
            state.SkipWithError("the listing did not read");
        benchmark::DoNotOptimize(shop.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kListingEntries);
}

// Ends at generic dictionaries, so the gap between the two rows shows what building the typed
// record costs or saves against them.
void BM_Baseline_AnswerRead(benchmark::State& state)
{
    ThePlayer();
    const std::string json = BundleListingJson();
    for (auto _ : state)
    {
        objrt::Ref<System::Object> value = UlviBase::Json::Deserialize(std::string_view(json));
        if (!value)
            state.SkipWithError("the listing did not parse");
        benchmark::DoNotOptimize(value.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kListingEntries);
}

// A player of 300 units, 300 item stacks and 100 achievements; the rates count
// those records.
constexpr int64_t kRoundTripRecords = 700;
objrt::Ref<game::GamePlayer> RoundTripPlayer()
{
    objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    // The default state comes first, so that the units, items and achievements are added on top of
    // it and not replaced by it.
    player->RunDefaultStateScript();
    for (uint32_t i = 1; i <= 300; ++i)
    {
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>();
        // The id comes from the player's own source and its decimal text becomes the unit's key,
        // so the entry and the unit inside it agree.
        unit->set_ID(player->get_GetUniqueID());
        unit->unit_id = 100 + i;
        unit->exp = static_cast<int32_t>(i * 37);
        // Odd values of i give a half, so the JSON has to carry real fractions and not just whole
        // numbers.
        unit->hp_gained = i * 0.5;
        unit->is_aquired = true;
        player->units->Add(System::String::NewUtf8(std::to_string(unit->get_ID())), unit);
        // Items 1 to 300, one stack each. The amount runs from 1 to 40 and is never 0: item 39
        // gets 40, item 40 gets 1.
        player->AddItem(i, static_cast<int32_t>(i % 40 + 1));
    }
    objrt::Ref<game::AchievementManager> achievements = player->achievementMGR;
    // A fresh dictionary replaces whatever the manager held, so there are exactly 100
    // achievements.
    achievements->m_achievements = objrt::New<game::AchievementManager::Achievements>();
    for (uint32_t i = 1; i <= 100; ++i)
    {
        objrt::Ref<game::AchievementData> data = objrt::New<game::AchievementData>();
        data->achievementId = i;
        data->currentCount = static_cast<int32_t>(i % 7);
        // An eighth is a fraction a double holds exactly, added to a time in whole seconds.
        data->createdTime = 1767225600.125 + i;
        achievements->m_achievements->Add(System::String::NewUtf8(std::to_string(i)), data);
    }
    return player;
}

void BM_GameStateRoundTrip(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<game::GamePlayer> player = RoundTripPlayer();
    size_t bytes = 0;
    for (auto _ : state)
    {
        // One pass is the whole circle: player to dictionary, to text, to dictionary, to a second
        // player. The first player is built before the loop and serves each pass.
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict()));
        objrt::Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        objrt::Ref<game::GamePlayer> read = objrt::New<game::GamePlayer>();
        read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        // The unit count is the only thing compared; a loss in items or achievements would not
        // stop the run.
        if (!read->units || read->units->get_Count() != 300)
            state.SkipWithError("the state did not read back");
        bytes = json.size();
        // The records read subscribe to the master-data reload; the game makes one
        // player per start, the loop one per pass.
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripRecords);
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

void BM_Baseline_GameStateRoundTrip(benchmark::State& state)
{
    ThePlayer();
    // The dictionary is made once and its player let go, so neither ToDict nor FromDict is in the
    // baseline's time.
    objrt::Ref<UlviBase::Dict> dict = RoundTripPlayer()->ToDict();
    // Building that player may have left subscribers on the reload event. One clearing is enough
    // here, because the loop makes no more players.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    for (auto _ : state)
    {
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
        objrt::Ref<System::Object> value = UlviBase::Json::Deserialize(std::string_view(json));
        if (!value)
            state.SkipWithError("the state did not parse");
        benchmark::DoNotOptimize(value.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripRecords);
}

BENCHMARK(BM_GameStateRoundTrip)->Name("GameStateRoundTrip/ToDict_serialize_deserialize_FromDict_300_units_300_stacks_100_achievements");
BENCHMARK(BM_Baseline_GameStateRoundTrip)->Name("Baseline/GameStateRoundTrip/serialize_deserialize_its_dictionary");

BENCHMARK(BM_AnswerRead)->Name("AnswerRead/MShopBundleData_200_packs_50_bundles_20_event_bundles");
BENCHMARK(BM_Baseline_AnswerRead)->Name("Baseline/AnswerRead/json_deserialize_same_text");

// ---- the content check

constexpr int kCheckRecords = 2000;

struct CheckFiles
{
    // The paths below are kept as plain text, so the baseline can build its file names from them
    // without a call into the game.
    objrt::Handle<UlviBase::MetaObjectList> records;
    std::string dlc, shipped;
};

// Records u0..u1999 naming a model, an icon and a portrait at version 2; every
// fourth model is on the device, every other one recorded at version 2.
CheckFiles& TheCheckFiles()
{
    // The function runs once and its result is kept, so the files and versions are the same for
    // both benchmarks and are never written while timed.
    static CheckFiles* s_Files = [] {
        ThePlayer();
        auto* files = new CheckFiles();
        objrt::Ref<UlviBase::MetaObjectList> records = objrt::New<UlviBase::MetaObjectList>();
        files->records = objrt::Handle<UlviBase::MetaObjectList>(records);
        // Set before any path is used: the folder "/units/i" created below and the baseline's
        // remote folders contain this same letter.
        UlviBase::UlviBaseUtilities::S()._deviceTypeKey = System::String::NewUtf8("i");
        files->dlc = objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath());
        files->shipped = objrt::ToUtf8(VantaEngine::Application::get_streamingAssetsPath());
        std::filesystem::create_directories(files->dlc + "/units/i");
        objrt::Ref<game::ResourceService> service = UlviBase::Service::Get<game::ResourceService>();
        for (int i = 0; i < kCheckRecords; ++i)
        {
            const std::string n = std::to_string(i);
            // Record 5 names u5, t5 and o5, each at version "2". The first letters keep the three
            // kinds apart in the versions table, which goes by name alone.
            std::string json = R"({"_id": )" + n + R"(, "_assets": {"ad": {"k": "u)" + n + R"(", "i": "2"}, "td": {"k": "t)" +
                               n + R"(", "i": "2"}, "od": {"k": "o)" + n + R"(", "i": "2"}}})";
            objrt::Ref<game::MPlayerUnitData> record = objrt::New<game::MPlayerUnitData>();
            record->FromDict(objrt::New<UlviBase::DictionaryExtended>(
                UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>()));
            records->Add(record);
            // One byte is enough, as the baseline tests only whether the file exists. Just the
            // "ad" kind gets files, none is written here for "td" or "od".
            if (i % 4 == 0)
                std::ofstream(files->dlc + "/units/i/u" + n) << "x";
            // Together with the files this gives three cases: u0 has a file and a version, u2 a
            // version without a file, u1 neither.
            if (i % 2 == 0)
                service->SaveAssetVersionLocally(System::String::NewUtf8("u" + n), 2);
        }
        return files;
    }();
    return *s_Files;
}

void BM_ResourceCheck(benchmark::State& state)
{
    Player& player = ThePlayer();
    CheckFiles& files = TheCheckFiles();
    objrt::Ref<game::ResourceService> service = UlviBase::Service::Get<game::ResourceService>();
    int64_t found = 0;
    // Done here and in the baseline before timing starts, so neither is measured inside a scene
    // another benchmark entered.
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // A new list each pass, so the count added below is that of this pass alone.
        objrt::Ref<game::ResourceService::DownloadList> downloads = objrt::New<game::ResourceService::DownloadList>();
        objrt::Ref<UlviBase::Task> task = UlviBase::Task::Create(
            objrt::Ref<VantaEngine::RiziBehaviour>(service),
            objrt::Ref<System::Collections::IEnumerator>(service->GetMissingResources(files.records.Target(), downloads, true)),
            true);
        // The check is a coroutine that goes on with the frames, so the frames' own cost is part
        // of the result.
        while (task->get_Running())
            player.fixture->Frame();
        found += downloads->get_Count();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kCheckRecords);
}

void BM_Baseline_ResourceCheck(benchmark::State& state)
{
    CheckFiles& files = TheCheckFiles();
    struct Plain
    {
        std::string kind, name;
        int latest;
    };
    // Three entries to a record, 6,000 in all, made before the loop. It starts from names already
    // sorted by kind, not from records.
    std::vector<Plain> plain;
    // Versions are kept as text, so each look-up in the loop also pays for turning one back into a
    // number.
    std::unordered_map<std::string, std::string> versions;
    for (int i = 0; i < kCheckRecords; ++i)
    {
        const std::string n = std::to_string(i);
        for (const char* kind : {"ad", "td", "od"})
            plain.push_back({kind, std::string(kind[0] == 'a' ? "u" : kind[0] == 't' ? "t" : "o") + n, 2});
        if (i % 2 == 0)
            versions["u" + n] = "2";
    }
    // For each kind, the folder for downloaded files and the one for shipped files. The first
    // contains the device letter set in TheCheckFiles.
    const std::unordered_map<std::string, std::pair<std::string, std::string>> folders = {
        {"ad", {"/units/i/", "/Units/"}}, {"td", {"/uniticon/i/", "/UnitIcon/"}}, {"od", {"/unitportrait/i/", "/UnitPortrait/"}}};
    int64_t found = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        std::vector<std::array<std::string, 4>> downloads;
        for (const Plain& file : plain)
        {
            auto version = versions.find(file.name);
            // A name without a recorded version counts as 0, which is below any latest version
            // used here.
            const int current = version == versions.end() ? 0 : std::stoi(version->second);
            const auto& [remote, local] = folders.at(file.kind);
            // With an error code the file test does not throw: a folder that doesn't exist simply
            // counts as no file.
            std::error_code error;
            // Fetching is the default, so a file found in neither folder is listed whatever
            // version is recorded. u2 has version 2 but no downloaded file, so only a shipped copy
            // would spare it.
            bool fetch = true;
            // The downloaded file is looked for first, the shipped one only if that is absent. u0
            // is found with version 2 against a latest of 2, so it is not fetched.
            if (std::filesystem::is_regular_file(files.dlc + remote + file.name, error))
                fetch = current < file.latest;
            else if (std::filesystem::is_regular_file(files.shipped + local + file.name, error))
                fetch = current < file.latest;
            // The four texts for u1 are the remote path "/units/i/u1.2", the name, the target
            // folder and the version "2".
            if (fetch)
                downloads.push_back({remote + file.name + "." + std::to_string(file.latest), file.name,
                                     files.dlc + remote, std::to_string(file.latest)});
        }
        found += static_cast<int64_t>(downloads.size());
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kCheckRecords);
}

BENCHMARK(BM_ResourceCheck)->Name("ResourceCheck/2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ResourceCheck)->Name("Baseline/ResourceCheck/2000_plain_file_tests_and_lookups")
    ->Unit(benchmark::kMillisecond);
// The inbox answer of 200 messages (100 broadcast, 100 personal, each with a gift)
// read into the inbox service's two lists, beside parsing the same text alone.
constexpr int kInboxMessages = 200;
std::string InboxAnswerJson()
{
    std::string json = "{";
    for (const char* list : {"broadcast_inbox", "player_inbox"})
    {
        // The comma is decided by length: before the first list the text is only the opening
        // brace, so its size is 1.
        json += std::string(json.size() > 1 ? "," : "") + "\"" + list + "\":[";
        // Both lists number their messages from 1 to 100, so an id is unique only inside its own
        // list.
        for (int i = 0; i < kInboxMessages / 2; ++i)
            json += std::string(i ? "," : "") + "{\"message_id\":" + std::to_string(i + 1) +
                    ",\"title\":\"Message " + std::to_string(i) + "\",\"message\":\"A gift for the squad.\"," +
                    "\"expire_time\":1767312000,\"image\":\"http://cdn/banner/b" + std::to_string(i) +
                    ".png\",\"weight\":" + std::to_string(i % 7) + ",\"type\":1,\"time\":1767225600," +
                    "\"sender\":\"Morva\",\"gift\":[{\"type\":\"gold\",\"quantity\":100,\"key\":0,\"level\":0}]}";
        json += "]";
    }
    return json + "}";
}

// The two target lists are shared by both sizes of inbox benchmark, which is why the large one
// empties its list when it ends.
struct InboxBench
{
    objrt::Handle<game::InboxList> broadcast;
    objrt::Handle<game::InboxList> personal;
};

InboxBench& TheInboxBench()
{
    static InboxBench* s_Bench = [] {
        // The player is set up on this path, so calling TheInboxBench before InboxPlayerScope
        // gives the scope a loader to work with.
        ThePlayer();
        auto* bench = new InboxBench();
        bench->broadcast = objrt::Handle<game::InboxList>(objrt::New<game::InboxList>());
        bench->personal = objrt::Handle<game::InboxList>(objrt::New<game::InboxList>());
        return bench;
    }();
    return *s_Bench;
}

// A player whose server clock reads the messages' expiry, the earlier one put back
// afterwards.
struct InboxPlayerScope
{
    InboxPlayerScope()
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        // Taken before the new player is set, since the destructor can only restore what was saved
        // here.
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        // The small answer's messages expire at 1767312000, which is 86,400 seconds or one day
        // after this clock, so they are still valid when read.
        player->set_server_time(1767225600.0);
        loader->get_GameStateManager()->set_GamePlayer(player);
    }
    ~InboxPlayerScope()
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
        // Drops the subscribers gathered while this player was in place, so they do not pile up
        // over repeated runs.
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    objrt::Handle<UlviBase::Player> previousPlayer;
};

void BM_InboxRead(benchmark::State& state)
{
    objrt::Ref<game::InboxList> broadcast = TheInboxBench().broadcast.Target();
    objrt::Ref<game::InboxList> personal = TheInboxBench().personal.Target();
    // The scope lasts to the end of the function, so the loop reads under its clock and the
    // earlier player returns on the way out.
    InboxPlayerScope scope;
    const std::string json = InboxAnswerJson();
    for (auto _ : state)
    {
        // The same two lists are passed each time and must hold exactly 200 after each pass. A
        // reading that added to them would fail the check on the second pass.
        game::InboxService::ReadInboxAnswer(json, broadcast, personal);
        if (broadcast->get_Count() + personal->get_Count() != kInboxMessages)
            state.SkipWithError("the inbox did not read");
    }
    state.SetItemsProcessed(state.iterations() * kInboxMessages);
}

void BM_Baseline_InboxRead(benchmark::State& state)
{
    // Called only for the set-up inside it; the lists are not used, and no player clock is needed
    // to parse text.
    TheInboxBench();
    const std::string json = InboxAnswerJson();
    for (auto _ : state)
    {
        objrt::Ref<System::Object> value = UlviBase::Json::Deserialize(std::string_view(json));
        if (!value)
            state.SkipWithError("the inbox answer did not parse");
        benchmark::DoNotOptimize(value.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kInboxMessages);
}

// An inbox answer of 10^5 broadcast letters (as a hostile or broken server may send),
// read into the inbox service's lists, beside a plain reading of the same text: a DOM
// parse and each letter's fields copied into a vector of structs.
constexpr int kManyLetters = 100000;
const std::string& ManyLettersJson()
{
    // Built on the first call and returned by reference, so this large text is made once and not
    // copied by its two users.
    static const std::string json = [] {
        std::string text = R"({"broadcast_inbox": [)";
        // The expiry of 4,000,000,000 lies beyond a signed 32-bit number, so a reader needs a
        // wider type for it. The letters have no gift, image or weight, unlike those of the small
        // answer.
        for (int i = 0; i < kManyLetters; ++i)
            text += std::string(i ? "," : "") + R"({"message_id": )" + std::to_string(i + 1) + R"(, "title": "Letter )" +
                    std::to_string(i + 1) + R"(", "sender": "S", "expire_time": 4000000000, "message": "Hello"})";
        return text + R"(], "player_inbox": []})";
    }();
    return json;
}

void BM_InboxReadMany(benchmark::State& state)
{
    objrt::Ref<game::InboxList> broadcast = TheInboxBench().broadcast.Target();
    objrt::Ref<game::InboxList> personal = TheInboxBench().personal.Target();
    InboxPlayerScope scope;
    const std::string& json = ManyLettersJson();
    for (auto _ : state)
    {
        game::InboxService::ReadInboxAnswer(json, broadcast, personal);
        // The reading keeps the first letters up to the most (and says so).
        if (broadcast->get_Count() != std::min(kManyLetters, static_cast<int>(game::InboxService::kMostLetters)))
            state.SkipWithError("the inbox did not keep its most letters");
    }
    // The list outlives this function through its handle, so without this the letters would stay
    // in memory for the rest of the run.
    broadcast->Clear();
    // The rate counts the letters in the text, not those kept, since the whole answer is what each
    // pass is given.
    state.SetItemsProcessed(state.iterations() * kManyLetters);
}

void BM_Baseline_InboxReadMany(benchmark::State& state)
{
    TheInboxBench();
    const std::string& json = ManyLettersJson();
    struct Letter
    {
        // 64 bits, because the expiry in the text doesn't fit in 32 signed ones.
        int64_t id = 0, expires = 0;
        std::string title, sender, message;
    };
    // Declared outside the loop: clearing keeps the capacity, so after the first pass the vector
    // no longer grows.
    std::vector<Letter> letters;
    for (auto _ : state)
    {
        rapidjson::Document doc;
        doc.Parse(json.data(), json.size());
        letters.clear();
        // The type and the member are tested before they are used, because RapidJSON asserts on a
        // missing member or a wrong type. On failure the loop is left at once.
        if (!doc.IsObject() || !doc.HasMember("broadcast_inbox") || !doc["broadcast_inbox"].IsArray())
        {
            state.SkipWithError("the answer did not parse");
            break;
        }
        for (const auto& entry : doc["broadcast_inbox"].GetArray())
        {
            // The texts are copied out because the document, which owns them, ends with the pass.
            // Moving the finished letter into the vector spares a second copy.
            Letter letter;
            letter.id = entry["message_id"].GetInt64();
            letter.expires = entry["expire_time"].GetInt64();
            letter.title = entry["title"].GetString();
            letter.sender = entry["sender"].GetString();
            letter.message = entry["message"].GetString();
            letters.push_back(std::move(letter));
        }
        benchmark::DoNotOptimize(letters.data());
    }
    state.SetItemsProcessed(state.iterations() * kManyLetters);
}

BENCHMARK(BM_InboxRead)->Name("InboxRead/200_messages");
BENCHMARK(BM_Baseline_InboxRead)->Name("Baseline/InboxRead/json_deserialize_same_text");
BENCHMARK(BM_InboxReadMany)->Name("InboxRead/100000_letters")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_InboxReadMany)->Name("Baseline/InboxRead/100000_letters_rapidjson_dom_into_structs")
    ->Unit(benchmark::kMillisecond);

// The boot's download lists: the game state's list of a player with 300 units of 100
// kinds (each kind's record once) and the full list of 100 unit, 200 monster and 100
// dungeon records, beside a plain loop collecting the same records' pointers into a
// std::unordered_set and the tables' into a vector.
constexpr int kListUnits = 300;
// Also the size of the tables: ListTables makes 100 unit, 200 monster and 100 dungeon rows from
// it, the 4 * kListKinds in the rates.
constexpr int kListKinds = 100;

objrt::Ref<game::GameMetaManager> ListTables()
{
    static objrt::Handle<game::GameMetaManager> s_manager;
    // Later calls return the manager made first, so both benchmarks and the baseline's second call
    // get the same records.
    if (s_manager.Target())
        return s_manager.Target();
    ThePlayer();
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    auto put = [&](const char* name, int rows) {
        manager->PopulateTable(System::String::NewUtf8(name),
                               UlviBase::Json::Deserialize(std::string_view(SetUpTables::Table(rows, [](int) {
                                   return std::string();
                               }))).As<UlviBase::Dict>());
    };
    put("unit_data", kListKinds);
    put("monster_data", 2 * kListKinds);
    put("dungeon_stats", kListKinds);
    s_manager = objrt::Handle<game::GameMetaManager>(manager);
    return manager;
}

// Unit u gets the kind 1 + u % 100, so units 0, 100 and 200 are all of kind 1. They go to the
// current player, so callers must open their TablesScope first.
void ListUnits()
{
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    for (int u = 0; u < kListUnits; ++u)
        player->AddUnit(static_cast<uint32_t>(1 + u % kListKinds), true, false);
}

void BM_DownloadLists(benchmark::State& state)
{
    TablesScope scope(ListTables());
    ListUnits();
    for (auto _ : state)
    {
        // Both lists are made anew each pass, and their counts are used so that neither call can
        // be dropped.
        objrt::Ref<UlviBase::MetaObjectList> game = game::GameUtility::GetAllObjectsFromGameState(nullptr);
        objrt::Ref<UlviBase::MetaObjectList> full = game::GameUtility::GetFullDLCData();
        benchmark::DoNotOptimize(game->get_Count() + full->get_Count());
    }
    // 300 units and 400 table rows, so 700 items a pass. The baseline uses the same sum, which
    // keeps the rates comparable.
    state.SetItemsProcessed(state.iterations() * (kListUnits + 4 * kListKinds));
}

void BM_Baseline_DownloadLists(benchmark::State& state)
{
    TablesScope scope(ListTables());
    ListUnits();
    objrt::Ref<game::GameMetaManager> manager = ListTables();
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    for (auto _ : state)
    {
        // The set is keyed by pointer, so a record shared by several units of one kind is kept
        // once. It starts empty on each pass.
        std::unordered_set<UlviBase::MBaseObject*> seen;
        // A unit whose list of records is null is skipped by the condition itself.
        for (auto entry : *player->GetAllUnits())
            if (objrt::Ref<UlviBase::MetaObjectList> records = entry.value->GetAllMetaObjects())
                for (objrt::Ref<UlviBase::MBaseObject> record : *records)
                    seen.insert(record.Get());
        // The table rows need no set: each comes from its own table once.
        std::vector<UlviBase::MBaseObject*> full;
        for (game::MPlayerUnitData* row : RowsOf<game::MPlayerUnitData>(manager, "unit_data"))
            full.push_back(row);
        for (game::MMobUnitData* row : RowsOf<game::MMobUnitData>(manager, "monster_data"))
            full.push_back(row);
        for (game::MDungeonData* row : RowsOf<game::MDungeonData>(manager, "dungeon_stats"))
            full.push_back(row);
        benchmark::DoNotOptimize(seen.size() + full.size());
    }
    state.SetItemsProcessed(state.iterations() * (kListUnits + 4 * kListKinds));
}

BENCHMARK(BM_DownloadLists)->Name("DownloadLists/GameState_300_units_and_full_dlc");
BENCHMARK(BM_Baseline_DownloadLists)->Name("Baseline/DownloadLists/unordered_set_of_the_same_pointers");

// ---- dungeon unlock queries

constexpr int kChapters = 15;

// Fifteen chapters of fifteen normal nodes, each with its elite twin after it; the
// player has cleared the first chapter and up to node 7 of the second.
objrt::Ref<game::GameMetaManager> ChapterTables()
{
    std::string json = "{\"data\":{";
    // A flag instead of a test on the index, since three loops together decide which entry is the
    // first and goes without a comma.
    bool first = true;
    for (int chapter = 1; chapter <= kChapters; ++chapter)
        for (int node = 1; node <= 15; ++node)
            for (int type : {1, 2})
            {
                // The id packs type, chapter and node: chapter 2, node 8 is 100208 as a normal
                // node and 200208 as its elite twin. Nodes stay below 100, so ids never collide.
                int id = type * 100000 + chapter * 100 + node;
                json += std::string(first ? "\"" : ",\"") + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                        ",\"dt\":" + std::to_string(type) + ",\"ch\":" + std::to_string(chapter) +
                        ",\"no\":" + std::to_string(node) + "}";
                first = false;
            }
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    manager->PopulateTable(System::String::NewUtf8("dungeon_stats"),
                           UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>());
    return manager;
}

// Gives 22 ids, 100101 to 100115 and 100201 to 100207, all of type 1. Both unlock benchmarks take
// their history from here.
std::vector<int> ClearedNodes()
{
    std::vector<int> ids;
    for (int node = 1; node <= 15; ++node)
        ids.push_back(100000 + 100 + node);
    for (int node = 1; node <= 7; ++node)
        ids.push_back(100000 + 200 + node);
    return ids;
}

void BM_DungeonUnlock(benchmark::State& state)
{
    ThePlayer();
    // Held in a local for the whole function, as the bare dungeon pointers collected below point
    // into its records.
    objrt::Ref<game::GameMetaManager> tables = ChapterTables();
    TablesScope scope(tables);
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // The history is written after the scope is opened, so it goes to the player that scope
    // provides.
    for (int id : ClearedNodes())
        player->SavePlayerHistory(System::String::NewUtf8("level_stats"), id, objrt::New<UlviBase::Dict>());
    // Node 8 of chapter 2, the one after the last cleared. It must move together with ClearedNodes
    // and with the baseline's furthest.
    player->m_curNormalNode = 100000 + 208;
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(tables, "dungeon_stats");
    for (auto _ : state)
    {
        int32_t open = 0;
        for (game::MDungeonData* dungeon : dungeons)
            open += game::GameUtility::IsDungeonUnlock(objrt::Ref<game::MDungeonData>(dungeon)) ? 1 : 0;
        benchmark::DoNotOptimize(open);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dungeons.size()));
}

void BM_Baseline_DungeonUnlock(benchmark::State& state)
{
    struct Dungeon
    {
        int id, type, chapter, node;
    };
    // Filled in the order ChapterTables writes its rows, so a walk from the front meets the same
    // dungeons in the same order.
    std::vector<Dungeon> dungeons;
    for (int chapter = 1; chapter <= kChapters; ++chapter)
        for (int node = 1; node <= 15; ++node)
            for (int type : {1, 2})
                dungeons.push_back({type * 100000 + chapter * 100 + node, type, chapter, node});
    // The history as a map keyed by decimal text, as the player's is.
    std::unordered_map<std::string, int> cleared;
    for (int id : ClearedNodes())
        cleared[std::to_string(id)] = 1;
    const int furthest = 100000 + 208;
    // Walks from the front and returns the first match, or null if there is none. The pointers
    // stay valid because the vector no longer grows.
    auto find = [&](auto match) -> const Dungeon* {
        for (const Dungeon& d : dungeons)
            if (match(d))
                return &d;
        return nullptr;
    };
    // A null dungeon counts as not complete. The id is turned into text on each call, because the
    // map is keyed by text.
    auto complete = [&](const Dungeon* d) { return d && cleared.count(std::to_string(d->id)) != 0; };
    for (auto _ : state)
    {
        int32_t open = 0;
        for (const Dungeon& dungeon : dungeons)
        {
            bool unlocked;
            // Elite nodes depend on the history, normal ones only on the furthest node: 100208 is
            // open and 100209 is not.
            if (dungeon.type == 2)
            {
                // The same node for each elite, yet searched for again every time, so that this
                // walk is part of the timed work.
                const Dungeon* last = find([](const Dungeon& d) { return d.chapter == 1 && d.type == 1 && d.node == 15; });
                const Dungeon* twin = find([&](const Dungeon& d) {
                    return d.type != 2 && d.chapter == dungeon.chapter && d.node == dungeon.node;
                });
                // Needs both the end of chapter 1 and the normal twin. 200207 is open, since
                // 100115 and 100207 are cleared; 200208 is not, since 100208 is not cleared.
                unlocked = complete(last) && complete(twin);
            }
            else
                unlocked = furthest >= dungeon.id;
            // With this history 23 normal and 22 elite nodes are open, 45 of the 450.
            open += unlocked ? 1 : 0;
        }
        benchmark::DoNotOptimize(open);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dungeons.size()));
}

BENCHMARK(BM_DungeonUnlock)->Name("DungeonQueries/IsDungeonUnlock_every_dungeon_of_15_chapters");
BENCHMARK(BM_Baseline_DungeonUnlock)->Name("Baseline/DungeonQueries/plain_vectors_of_structs_same_walks");
