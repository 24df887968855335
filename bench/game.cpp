// The game's base library: one frame of 1,000 running tasks on one host beside
// 1,000 bare coroutines on a host (the task's own step over the scheduler's), and
// the encryption of local secrets of 64 KB, encrypted and decrypted, beside two
// Triple DES CFB-8 passes of OpenSSL's EVP over the same bytes; and one key looked
// up in the localized-text database through the SQLite wrapper (open, prepare, bind,
// step, the row as a table, close) beside the same calls made on SQLite directly.
// The server wire: a request body built, wrapped and checksummed beside zlib level 9,
// Base64 and two SHA-1 of the same text; an answer checked, inflated and read into
// its record beside two SHA-1, inflation and a RapidJSON document of the same bytes.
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
// The battle set-up: a quest battle built for each of 100 dungeons beside plain
// C++ doing the same table walks, weighted choices and draws over vectors.
// The player state: a player of 300 units, 300 stacks and 100 achievements to its
// dictionary, its JSON text and back through a new player, beside the JSON text of
// the same dictionary written and parsed alone.
// The draggable panel: a drag frame of the game's panel over 200 widgets beside the
// same transform and clip offset moved directly before the same frame.
// The grid list: a frame of a grid of 3 cells a row over 600 entries dragged one row,
// beside a plain loop moving the same row and setting its three labels.
// The unit grid: the hub's grid started on 300 units (sort, display list, 20 cards)
// beside a plain sort of 300 structs, reversed, with the 20 captions set directly.
// The battle units: the 31 attribute readers of a unit carrying three statuses on
// each attribute, beside plain C++ summing the same floats from vectors of
// structs, with the same chance draw of the engine's generator per status.
#include "game/base/DeploymentSettings.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/base/Encryption.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/D.h"
#include "api/services/Application.h"
#include "game/content/ResourceService.h"
#include "api/VantaObject.h"
#include "api/services/Random.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/meta/TableFile.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "api/services/PlayerPrefs.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/text.h"
#include "game/plugins/SqliteDatabase.h"
#include "game/content/SqlText.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/ListSamples.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/ui/lists/UIObjectList.h"
#include "game/widgets/UILabel.h"
#include "game/ui/PopupService.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/menus/NewsHeaderObject.h"
#include "game/screens/popups/NewsPopupHandler.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/UIPanel.h"
#include "game/screens/home/UIMapHandler.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/tutorial/sequences/BattleConfirmSeqState.h"
#include "game/screens/menus/NodeStarHandler.h"
#include "game/screens/units/StarHandler.h"
#include "game/screens/units/UIUnitStatsTabHandler.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/widgets/UIGrid.h"
#include "game/screens/units/StarLockContainer.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIPotionListHandler.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/widgets/UIDraggablePanel.h"
#include "api/Physics.h"
#include "game/widgets/UISprite.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/render/CameraRegistry.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/BMFont.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "objrt/coro.h"
#include "objrt/crypto.h"
#include "objrt/fmt.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/UnitAssetService.h"
#include "game/demo/FlowDemo.h"
#include <filesystem>
#include "plat/sandbox.h"
#include "runtime/core/files/ConsoleQuiet.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "api/bindings/ApiBindings.h"
#include "runtime/core/math/Random.h"

#include "bench/support/RatioReporter.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "runtime/scripting/RiziScript.h"
#include <cstdio>
#include "game/screens/home/VortexMenus.h"
#include "game/data/records/EventRecords.h"
#include "game/online/InboxService.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/ui/MovementExtensions.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/player/BattleData.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/screens/units/UnitSkillObject.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/party/UnitRarityControlNew.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/widgets/UITexture.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include <memory>
#include "game/demo/FlowDemo.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/widgets/UISlider.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/data/meta/GameMetaManager.h"

#include <string>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"

namespace bench_battle
{
// A unit control that shows nothing: the bench measures the hits alone.
class QuietControl : public game::BattleUnitControl
{
    OBJRT_CLASS(QuietControl, game::BattleUnitControl)

public:
    void ctor() { game::BattleUnitControl::ctor(); }
    void addJumpText(int32_t, game::JumpingNumType) override {}
};

// A drop of a fixed size, as its sprite would measure.
class SizedDrop : public game::DropItem
{
    OBJRT_CLASS(SizedDrop, game::DropItem)

public:
    void ctor() { game::DropItem::ctor(); }
    VantaEngine::Vector3 getSize() override { return VantaEngine::Vector3(0.5f, 0.5f, 0.0f); }
};
}

namespace
{
constexpr int kTasks = 1000;
constexpr int kPlainBytes = 64 * 1024;

objrt::Coro Endless()
{
    for (;;)
        co_yield nullptr;
}

// The screen's size belongs to the application shell: every row finds the same
// 720 x 1280 stand-in, whichever row runs first in the interleaved order.
int32_t PlayerScreenWidth()
{
    return 720;
}
int32_t PlayerScreenHeight()
{
    return 1280;
}

struct Player
{
    std::unique_ptr<player_test::PlayerFixture> fixture;
    Player()
    {
        fixture = std::make_unique<player_test::PlayerFixture>();
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &PlayerScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &PlayerScreenHeight);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        registry->PostLoad(0);
        // A random key for this run.
        std::string key;
        objrt::Ref<objrt::Array<uint8_t>> random = objrt::crypto::RandomBytes(32);
        for (uint8_t b : *random)
        {
            key.push_back("0123456789abcdef"[b >> 4]);
            key.push_back("0123456789abcdef"[b & 15]);
        }
        UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse("SecurityKey=" + key + "\n");
    }
};

Player& ThePlayer()
{
    static Player* s_Player = new Player();
    return *s_Player;
}

void BM_TaskStep(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    for (int i = 0; i < kTasks; ++i)
        UlviBase::Task::Create(Endless());
    for (auto _ : state)
        player.fixture->Frame();
    host->StopAllCoroutines();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_Baseline_BareCoroutines(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    for (int i = 0; i < kTasks; ++i)
        host->StartCoroutine(Endless());
    for (auto _ : state)
        player.fixture->Frame();
    host->StopAllCoroutines();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

std::string PlainText()
{
    std::string text(kPlainBytes - 1, 'x');
    for (int i = 0; i < kPlainBytes - 1; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void BM_StringEncryption(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<System::String> plain = System::String::NewUtf8(PlainText());
    for (auto _ : state)
    {
        objrt::Ref<System::String> encrypted = VantaExtensions::EncryptionExtensions::Encrypt(plain);
        objrt::Ref<System::String> decrypted = VantaExtensions::EncryptionExtensions::Decrypt(encrypted);
        benchmark::DoNotOptimize(decrypted.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kPlainBytes); // bytes of plain text
}

void Evp(bool encrypt, const unsigned char* key, const unsigned char* iv, const std::vector<unsigned char>& in,
         std::vector<unsigned char>& out)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_des_ede3_cfb8(), nullptr, key, iv, encrypt ? 1 : 0);
    int length = 0;
    int final = 0;
    EVP_CipherUpdate(ctx, out.data(), &length, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + length, &final);
    EVP_CIPHER_CTX_free(ctx);
}

void BM_Baseline_EvpTripleDesTwoPasses(benchmark::State& state)
{
    unsigned char key[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string text = PlainText();
    std::vector<unsigned char> plain(text.begin(), text.end());
    plain.resize(kPlainBytes, 1);
    std::vector<unsigned char> cipher(plain.size() + 16);
    std::vector<unsigned char> back(plain.size() + 16);
    for (auto _ : state)
    {
        Evp(true, key, iv, plain, cipher);
        cipher.resize(plain.size());
        Evp(false, key, iv, cipher, back);
        cipher.resize(plain.size() + 16);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * kPlainBytes); // bytes of plain text
}

// The localized-text database: 2,000 keys with their English texts, in a sandbox of
// its own.
struct TextDatabase
{
    std::string home;
    std::string path;
    TextDatabase()
    {
        char folder[] = "/tmp/vanta-bench-sqlite-XXXXXX";
        home = mkdtemp(folder);
        std::filesystem::create_directories(home + "/Documents");
        plat::SetHomeDirectory(home);
        path = home + "/Documents/localized.sq";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string script = "create table localized_texts (TOKEN text, en text, ja text); begin;";
        for (int i = 0; i < 2000; ++i)
            script += "insert into localized_texts values ('KEY_" + std::to_string(i) + "', 'English text " +
                      std::to_string(i) + "', 'text');";
        script += "commit; create index token_index on localized_texts (TOKEN);";
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~TextDatabase() { std::filesystem::remove_all(home); }
};

TextDatabase& TheDatabase()
{
    static TextDatabase s_Database;
    return s_Database;
}

constexpr const char* kLookup = "select en from localized_texts where TOKEN = ?";

void BM_SqliteLookup(benchmark::State& state)
{
    ThePlayer();
    TheDatabase();
    objrt::Ref<game::SqliteDatabase> db = objrt::New<game::SqliteDatabase>(System::String::NewUtf8("localized.sq"));
    objrt::Ref<System::String> query = System::String::NewUtf8(kLookup);
    objrt::Ref<game::SqliteDatabase::Values> values = game::SqliteDatabase::Values::New(1);
    (*values)[0] = System::String::NewUtf8("KEY_1234");
    for (auto _ : state)
    {
        objrt::Ref<game::DataTable> table = db->ExecuteQuery(query, values);
        benchmark::DoNotOptimize(table->get_Item(0)->get_Item(System::String::NewUtf8("en")).Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

// The text service's first lookups of 1,000 keys: each key asked once after the
// database was configured afresh (the cache empty), held by no object.
void BM_SqlTextLookup(benchmark::State& state)
{
    ThePlayer();
    TheDatabase();
    // A managed list: a collection does not see references kept in a std::vector.
    using Keys = System::Collections::Generic::List<objrt::Ref<System::String>>;
    objrt::Handle<Keys> keys(objrt::New<Keys>());
    for (int i = 0; i < 1000; ++i)
        keys.Target()->Add(System::String::NewUtf8("KEY_" + std::to_string(i * 2)));
    objrt::Ref<System::String> name = System::String::NewUtf8("localized.sq");
    for (auto _ : state)
    {
        game::SqlText::ConfigureDb(name);
        objrt::Ref<Keys> list = keys.Target();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            benchmark::DoNotOptimize(game::SqlText::LoadSqlText(list->get_Item(i), nullptr).Raw());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The same 1,000 queries in plain SQLite: open, prepare, bind, step, close each.
void BM_Baseline_SqlTextLookup(benchmark::State& state)
{
    const std::string path = TheDatabase().path;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back("KEY_" + std::to_string(i * 2));
    for (auto _ : state)
        for (const std::string& key : keys)
        {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT EN FROM localized_texts WHERE TOKEN = ?", -1, &statement, nullptr);
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
            sqlite3_close(db);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Baseline_SqliteLookupRaw(benchmark::State& state)
{
    const std::string path = TheDatabase().path;
    const std::string key = "KEY_1234";
    for (auto _ : state)
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, kLookup, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations());
}
}

// ---- the server wire

// The request's parameters: a battle result of a few dozen values.
objrt::Ref<UlviBase::Dict> WireParams()
{
    auto params = objrt::New<UlviBase::Dict>();
    for (int i = 0; i < 40; ++i)
        params->set_Item(System::String::NewUtf8("unit_" + std::to_string(i)), objrt::Box(int32_t{i * 37}));
    params->set_Item(System::String::NewUtf8("result"), System::String::NewUtf8("win"));
    return params;
}

const std::string kWireSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";

void PrepareWire()
{
    ThePlayer();
    // The default block as after login, without the device plugin's calls.
    auto saver = UlviBase::Service::Get<UlviBase::GameStateManager>();
    if (!saver->m_UB_DEFAULT)
    {
        auto block = objrt::Ref<game::UB_DEFAULT>::FromRaw(game::UB_DEFAULT::StaticClass()->NewRaw());
        block->device_token = System::String::NewUtf8("0f8fad5b-d9cb-469f-a165-70867728950e");
        block->device_type = 1;
        block->client_version = System::String::NewUtf8("1.1.9");
        saver->m_UB_DEFAULT = block;
    }
}

void BM_WireRequest(benchmark::State& state)
{
    PrepareWire();
    objrt::Ref<UlviBase::Dict> params = WireParams();
    for (auto _ : state)
    {
        objrt::Ref<System::String> text = UlviBase::UlviBaseUtilities::GetPostData(params, false, false, true);
        objrt::Ref<UlviBase::Bytes> body = UlviBase::wire::Wrap(UlviBase::wire::ToBytes(objrt::ToUtf8(text)));
        std::string sum = UlviBase::wire::Checksum(UlviBase::wire::View(body), kWireSalt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations()); // requests
}

std::string Sha1Hex(std::string_view data)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    std::string hex;
    for (unsigned char b : digest)
    {
        hex.push_back("0123456789abcdef"[b >> 4]);
        hex.push_back("0123456789abcdef"[b & 15]);
    }
    return hex;
}

void BM_Baseline_WireRequest(benchmark::State& state)
{
    PrepareWire();
    std::string text = objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetPostData(WireParams(), false, false, true));
    for (auto _ : state)
    {
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        std::string z(size, '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 9);
        std::string b64(4 * ((size + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), reinterpret_cast<const unsigned char*>(z.data()),
                                static_cast<int>(size));
        b64.resize(static_cast<size_t>(n));
        std::string sum = Sha1Hex(Sha1Hex(b64) + kWireSalt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations()); // requests
}

std::string WireAnswerBytes()
{
    std::string json = R"({"status_data":{"status_no":0,"status_message":"","time":1797557584},"call_data":")";
    json += std::string(600, 'Q');
    json += R"(","config_data":{"_id":3,"live_version":"1.1.9","dlc_base_url":"http://127.0.0.1/","languages":"en,ja"}})";
    return UlviBase::wire::Deflate(json, 9);
}

void BM_WireAnswer(benchmark::State& state)
{
    ThePlayer();
    std::string raw = WireAnswerBytes();
    std::string sum = UlviBase::wire::Checksum(raw, kWireSalt);
    for (auto _ : state)
    {
        bool ok = UlviBase::AnswerChecksumMatches(raw, sum, kWireSalt);
        objrt::Ref<UlviBase::HttpResponse> answer = UlviBase::ReadGameAnswer(raw);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(answer.Raw());
    }
    state.SetItemsProcessed(state.iterations()); // answers
}

void BM_Baseline_WireAnswer(benchmark::State& state)
{
    std::string raw = WireAnswerBytes();
    std::string sum = Sha1Hex(Sha1Hex(raw) + kWireSalt);
    // A client reading answers one after another keeps its inflation buffer.
    std::vector<char> text(64 * 1024);
    for (auto _ : state)
    {
        bool ok = Sha1Hex(Sha1Hex(raw) + kWireSalt) == sum;
        uLongf size = static_cast<uLongf>(text.size());
        uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                   static_cast<uLong>(raw.size()));
        rapidjson::Document doc;
        doc.Parse(text.data(), size);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetItemsProcessed(state.iterations()); // answers
}

// ---- master data

constexpr int kMetaTables = 59;
constexpr int kMetaRows = 200;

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

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

System::String* MetaBundleVersion()
{
    return System::String::NewUtf8("1.0").Get();
}

// The 59 table files in the data folder of the database's sandbox, the bundle
// version they were made for, and the same tables encrypted by hand for the
// baseline.
struct MetaFiles
{
    std::vector<std::string> baselineFiles;
    unsigned char key[24] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4};
    unsigned char iv[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    MetaFiles()
    {
        ThePlayer();
        TheDatabase();
        objrt::icalls::Add("UtilityBinding::_getBundleVersion()", &MetaBundleVersion);
        VantaEngine::PlayerPrefs::SetString(System::String::NewUtf8("CurrentVersion"), System::String::NewUtf8("1.0"));
        std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath());
        std::filesystem::create_directories(folder);
        int table = 0;
        for (auto entry : *objrt::New<game::GameMetaManager>()->tables)
        {
            std::string json = MetaTableJson(table++);
            objrt::Ref<System::String> inner = game::tablefile::Encode(json);
            std::ofstream(folder + objrt::ToUtf8(entry.key), std::ios::binary)
                << objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(inner));
            std::string plain = objrt::ToUtf8(inner);
            std::vector<unsigned char> in(plain.begin(), plain.end());
            std::vector<unsigned char> cipher(in.size() + 16);
            Evp(true, key, iv, in, cipher);
            cipher.resize(in.size());
            std::string cipherText(cipher.begin(), cipher.end());
            std::string path = folder + "baseline_" + std::to_string(table);
            std::ofstream(path, std::ios::binary) << UlviBase::wire::Base64(cipherText);
            baselineFiles.push_back(path);
        }
    }
};

MetaFiles& TheMetaFiles()
{
    static MetaFiles* s_Files = new MetaFiles();
    return *s_Files;
}

void BM_MetaLoad(benchmark::State& state)
{
    TheMetaFiles();
    Player& player = ThePlayer();
    int64_t rows = 0;
    for (auto _ : state)
    {
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        objrt::Ref<UlviBase::Task> task = manager->LoadFromDisk();
        while (task->get_Running())
            player.fixture->Frame(1);
        if (!manager->IsMetaDataLoaded())
            state.SkipWithError("the master data did not load");
        rows += kMetaTables * kMetaRows;
    }
    state.SetItemsProcessed(rows);
}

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
            std::optional<std::string> gzip =
                UlviBase::wire::FromBase64(std::string_view(reinterpret_cast<const char*>(plain.data()), in.size()));
            std::string json(4 << 20, '\0');
            z_stream stream{};
            inflateInit2(&stream, 15 + 16);
            stream.next_in = reinterpret_cast<Bytef*>(gzip->data());
            stream.avail_in = static_cast<uInt>(gzip->size());
            stream.next_out = reinterpret_cast<Bytef*>(json.data());
            stream.avail_out = static_cast<uInt>(json.size());
            inflate(&stream, Z_FINISH);
            json.resize(stream.total_out);
            inflateEnd(&stream);
            rapidjson::Document doc;
            doc.Parse(json.c_str());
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
    for (int i = 0; i < 700; ++i)
        player->AddResource(System::String::NewUtf8("resource_" + std::to_string(i)), static_cast<uint32_t>(i * 7), false);
    return player;
}

void BM_StateSave(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::GameStateManager> saver = UlviBase::Service::Get<UlviBase::GameStateManager>();
    objrt::Ref<UlviBase::Player> player = StatePlayer();
    saver->m_player = player;  // no dirty-check loop: the benchmark writes
    size_t bytes = objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict())).size();
    for (auto _ : state)
        saver->PersistData();
    state.SetItemsProcessed(state.iterations());
    state.counters["json_bytes"] = static_cast<double>(bytes);
    saver->m_player = nullptr;
}

void BM_Baseline_StateSave(benchmark::State& state)
{
    ThePlayer();
    std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(StatePlayer()->ToDict()));
    unsigned char key[24] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4};
    unsigned char iv[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()) + "baseline_state";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto base64 = [](const std::string& in) {
        std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
        out.resize(static_cast<size_t>(n));
        return out;
    };
    for (auto _ : state)
    {
        std::string gzip(compressBound(static_cast<uLong>(json.size())) + 64, '\0');
        z_stream stream{};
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
        std::vector<unsigned char> cipher(in.size() + 16);
        Evp(true, key, iv, in, cipher);
        cipher.resize(in.size());
        std::string sealed = base64(std::string(cipher.begin(), cipher.end()));
        {
            std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
            out.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
        }
        std::filesystem::rename(path + ".tmp", path);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_WireRequest)->Name("WireRequest/post_data_wrap_checksum");
BENCHMARK(BM_Baseline_WireRequest)->Name("Baseline/WireRequest/zlib9_base64_two_sha1");
BENCHMARK(BM_WireAnswer)->Name("WireAnswer/check_inflate_typed_read");
BENCHMARK(BM_Baseline_WireAnswer)->Name("Baseline/WireAnswer/two_sha1_inflate_rapidjson_dom");

BENCHMARK(BM_TaskStep)->Name("TaskStep/1000_running_tasks");
BENCHMARK(BM_Baseline_BareCoroutines)->Name("Baseline/TaskStep/1000_bare_coroutines");
BENCHMARK(BM_StringEncryption)->Name("StringEncryption/64KB_encrypt_decrypt");
BENCHMARK(BM_Baseline_EvpTripleDesTwoPasses)->Name("Baseline/StringEncryption/evp_3des_cfb8_two_passes");
BENCHMARK(BM_SqliteLookup)->Name("SqliteLookup/one_key_through_the_wrapper");
BENCHMARK(BM_MetaLoad)->Name("MetaLoad/59_tables_of_200_rows_from_disk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_MetaLoad)->Name("Baseline/MetaLoad/by_hand_evp_base64_gunzip_rapidjson")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SqliteLookupRaw)->Name("Baseline/SqliteLookup/one_key_raw_sqlite3");
BENCHMARK(BM_SqlTextLookup)->Name("SqlTextLookup/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SqlTextLookup)->Name("Baseline/SqlTextLookup/1000_open_prepare_bind_step_close")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateSave)->Name("StateSave/PersistData_20KB_player");
BENCHMARK(BM_Baseline_StateSave)->Name("Baseline/StateSave/zlib_gzip_evp_base64_3des_cfb8_write_rename");

// ---- master records

constexpr int kRecordRows = 1000;
// The keys of a playable-unit row after "_id", in its order; "ms" is the float.
const char* const kUnitKeys[] = {"_nm", "rn", "dl", "el", "br", "ct", "ge", "re", "em", "hp", "at", "df", "dx",
                                 "rc",  "ha", "dg", "cc", "cd", "pr", "wr", "nr", "sr", "ir", "cr", "or", "kr",
                                 "dr",  "rr", "tt", "ms", "ts", "s1", "s2", "pb", "ss", "sa", "sl", "ad", "lr"};

std::string UnitTableJson()
{
    std::string json = "{\"data\":{";
    for (int row = 0; row < kRecordRows; ++row)
    {
        std::string id = std::to_string(3900 + row);
        json += (row ? "," : "") + ("\"" + id + "\":{\"_id\":" + id);
        for (const char* key : kUnitKeys)
        {
            static const std::string texts = " _nm rn dl re ha dg cc cd pr wr nr sr ir cr or kr dr rr sl ad lr ";
            bool text = texts.find(" " + std::string(key) + " ") != std::string::npos;
            json += ",\"" + std::string(key) + "\":";
            json += std::string(key) == "ms" ? "1.5" : text ? "\"12;0.5\"" : std::to_string(row % 97);
        }
        json += "}";
    }
    return json + "},\"key\":\"1\"}";
}

void BM_RecordFill(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::DictionaryExtended> info = objrt::New<UlviBase::DictionaryExtended>(
        UlviBase::Json::Deserialize(std::string_view(UnitTableJson())).As<UlviBase::Dict>());
    for (auto _ : state)
    {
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
    System::String* texts[21] = {};
    int32_t numbers[17] = {};
    float moveSpeed = 0;
};

void BM_Baseline_RecordFill(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::Dict> rows = UlviBase::Json::Deserialize(std::string_view(UnitTableJson()))
                                          .As<UlviBase::Dict>()
                                          ->get_Item(System::String::NewUtf8("data"))
                                          .As<UlviBase::Dict>();
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> keys =
        objrt::Array<objrt::Ref<System::String>>::New(static_cast<int32_t>(std::size(kUnitKeys)) + 1);
    (*keys)[0] = System::String::NewUtf8("_id");
    for (std::size_t k = 0; k < std::size(kUnitKeys); ++k)
        (*keys)[static_cast<int32_t>(k) + 1] = System::String::NewUtf8(kUnitKeys[k]);
    std::vector<PlainUnit> units(kRecordRows);
    for (auto _ : state)
    {
        std::size_t index = 0;
        for (auto entry : *rows)
        {
            objrt::Ref<UlviBase::Dict> row = entry.value.As<UlviBase::Dict>();
            PlainUnit& unit = units[index++];
            int texts = 0;
            int numbers = 0;
            for (int32_t k = 0; k < keys->Length(); ++k)
            {
                objrt::Ref<System::Object> value = nullptr;
                if (!row->TryGetValue((*keys)[k], value) || !value)
                    continue;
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
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecordRows);
}

BENCHMARK(BM_RecordFill)->Name("RecordFill/MetaTable_MPlayerUnitData_FromDict_1000_rows");
BENCHMARK(BM_Baseline_RecordFill)->Name("Baseline/RecordFill/try_get_value_unbox_39_values_1000_rows");

// ---- dungeon lists

constexpr int kDungeons = 100;
constexpr int kBattleGroups = 2000; // 20 per dungeon
constexpr int kMobGroups = 4000;    // 2 per battle group
constexpr int kLootRows = 3000;     // 30 per dungeon

// The four tables, with monsters repeating across a dungeon's groups, installed
// in the loader's manager once.
objrt::Ref<game::GameMetaManager> DungeonTables()
{
    // Kept for the whole run, as the player is.
    static objrt::Handle<game::GameMetaManager>* s_Manager = nullptr;
    if (s_Manager)
        return s_Manager->Target();
    ThePlayer();
    auto table = [](int rows, const std::function<std::string(int)>& row) {
        std::string json = "{\"data\":{";
        for (int i = 0; i < rows; ++i)
            json += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\":{\"_id\":" + std::to_string(i + 1) + row(i) + "}";
        return UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>();
    };
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    manager->PopulateTable(System::String::NewUtf8("dungeon_stats"), table(kDungeons, [](int i) {
        return ",\"dt\":1,\"mr\":" + std::to_string(i + 1) + ",\"lr\":" + std::to_string(i + 1);
    }));
    manager->PopulateTable(System::String::NewUtf8("dungeon_battle_group"), table(kBattleGroups, [](int i) {
        return ",\"gi\":" + std::to_string(i / 20 + 1) + ",\"rl\":" + std::to_string(i + 1);
    }));
    manager->PopulateTable(System::String::NewUtf8("mob_group_data"), table(kMobGroups, [](int i) {
        return ",\"gi\":" + std::to_string(i / 2 + 1) + ",\"mp\":" + std::to_string(i % 2 + 1) +
               ",\"mi\":" + std::to_string(i % 41 == 0 ? 0 : 3600 + (i * 7) % 23);
    }));
    manager->PopulateTable(System::String::NewUtf8("loot_data"), table(kLootRows, [](int i) {
        return ",\"ri\":" + std::to_string(i / 30 + 1) + ",\"t\":4,\"li\":" + std::to_string(4800 + i % 9);
    }));
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
    s_Manager = new objrt::Handle<game::GameMetaManager>(manager);
    return manager;
}

template <class T> std::vector<T*> RowsOf(const objrt::Ref<game::GameMetaManager>& manager, const char* name)
{
    std::vector<T*> rows;
    for (auto entry : *manager->GetMetaTable<UlviBase::MetaTable<T>>(name)->data)
        rows.push_back(entry.value.Get());
    return rows;
}

// What the dungeon screen does with the lists: each dungeon's three lists read and
// every row of them visited (its battle reward, monster and loot ids summed).
void BM_DungeonLists(benchmark::State& state)
{
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(DungeonTables(), "dungeon_stats");
    for (auto _ : state)
    {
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

// The same lists made once into plain vectors (the records keep theirs once made), then
// the same rows visited each time.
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
    };
    std::vector<Lists> lists;
    for (game::MDungeonData* dungeon : dungeons)
    {
        Lists own;
        for (game::MDungeonBattleGroup* battle : battles)
            if (battle->gi == dungeon->mr)
                own.battles.push_back(battle);
        for (game::MDungeonBattleGroup* battle : own.battles)
            for (game::MDungeonMobGroup* slot : slots)
                if (slot->gi == battle->rl && slot->mi >= 1 &&
                    std::none_of(own.monsters.begin(), own.monsters.end(),
                                 [&](const game::MDungeonMobGroup* kept) { return kept->mi == slot->mi; }))
                    own.monsters.push_back(slot);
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
            for (const game::MDungeonBattleGroup* battle : own.battles)
                sum += battle->rl;
            for (const game::MDungeonMobGroup* slot : own.monsters)
                sum += slot->mi;
            for (const game::MItemLoot* row : own.loot)
                sum += row->li;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDungeons);
}

BENCHMARK(BM_DungeonLists)->Name("DungeonLists/GetBattleGroupList_GetMobList_GetLootList_100_dungeons");
BENCHMARK(BM_Baseline_DungeonLists)->Name("Baseline/DungeonLists/vectors_made_once_rows_visited_100_dungeons");

// ---- answer reader

// Packs, bundles and event bundles of the listing: the items counted.
constexpr int kListingEntries = 270;

std::string BundleListingJson()
{
    std::string json = "{\"packs\":[";
    for (int i = 0; i < 200; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(100 + i) + ",\"pid\":\"com.morva.pack." +
                std::to_string(i) + "\",\"bid\":" + std::to_string(i % 4 == 0 ? i / 4 : 0) + ",\"prt\":" +
                std::to_string(i) + ",\"p\":4.99,\"da\":" + std::to_string(60 * i) + ",\"img\":\"pack_" +
                std::to_string(i) + "\"}";
    json += "],\"permanent_bundle\":[";
    for (int i = 0; i < 50; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(i + 1) +
                ",\"_description\":\"A bundle of gold and units\",\"_name\":\"Bundle " + std::to_string(i) +
                "\",\"bundle_id\":" + std::to_string(i + 1) +
                ",\"item_coins\":5000,\"item_evo_material\":[{\"i\":4001,\"q\":2}],"
                "\"item_material\":[{\"i\":3001,\"q\":5},{\"i\":3002,\"q\":1}],\"item_unit\":[{\"i\":1001,"
                "\"q\":1}],\"price\":9.99,\"purchase_limit\":1,\"type\":1}";
    json += "],\"event_bundle\":[";
    for (int i = 0; i < 20; ++i)
        json += std::string(i ? "," : "") + "{\"_id\":" + std::to_string(i + 1) +
                ",\"end_date\":1767484800,\"trigger_id\":3,\"purchase_limit\":1,\"bundle_id\":" +
                std::to_string(i + 1) +
                ",\"type\":2,\"name\":\"Event\",\"items\":[{\"id\":2001,\"qty\":3}],\"equipments\":[],"
                "\"units\":[{\"id\":1001,\"qty\":1}],\"soulshards\":[{\"id\":1002,\"qty\":10}],"
                "\"trigger\":{\"dur\":72,\"tt\":1,\"tv\":5},\"trigger_detail\":{\"dur\":72,\"tt\":1,\"tv\":5},"
                "\"coins\":{\"g\":500,\"ac\":20}}";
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
        objrt::Ref<game::MShopBundleData> shop = UlviBase::Json::Read<game::MShopBundleData>(json);
        if (!shop || shop->packs->get_Count() != 200)
            state.SkipWithError("the listing did not read");
        benchmark::DoNotOptimize(shop.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kListingEntries);
}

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
    player->RunDefaultStateScript();
    for (uint32_t i = 1; i <= 300; ++i)
    {
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>();
        unit->set_ID(player->get_GetUniqueID());
        unit->unit_id = 100 + i;
        unit->exp = static_cast<int32_t>(i * 37);
        unit->hp_gained = i * 0.5;
        unit->is_aquired = true;
        player->units->Add(System::String::NewUtf8(std::to_string(unit->get_ID())), unit);
        player->AddItem(i, static_cast<int32_t>(i % 40 + 1));
    }
    objrt::Ref<game::AchievementManager> achievements = player->achievementMGR;
    achievements->m_achievements = objrt::New<game::AchievementManager::Achievements>();
    for (uint32_t i = 1; i <= 100; ++i)
    {
        objrt::Ref<game::AchievementData> data = objrt::New<game::AchievementData>();
        data->achievementId = i;
        data->currentCount = static_cast<int32_t>(i % 7);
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
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(player->ToDict()));
        objrt::Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        objrt::Ref<game::GamePlayer> read = objrt::New<game::GamePlayer>();
        read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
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
    objrt::Ref<UlviBase::Dict> dict = RoundTripPlayer()->ToDict();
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

// The popup stack: a stacked popup of a 200-widget layer prefab opened and closed
// (load from the resources, instantiate, the layers, masks, depth and renewed event
// camera, then the close) beside the same prefab instantiated and destroyed alone.
const bool kPopupLayerClasses = [] {
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();
constexpr int kPopupWidgets = 200;

struct PopupLayerPrefab
{
    objrt::Ref<VantaEngine::GameObject> prefab;
    PopupLayerPrefab()
    {
        ThePlayer();
        // The layer's event camera is a widget toolkit class.
        GetRiziManagerPtr()->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        GetRiziManagerPtr()->PostLoad(0);
        auto* resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, resources);
        prefab = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchPopup"));
        objrt::Ref<VantaEngine::GameObject> camera = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Camera"));
        camera->get_transform()->set_parent(prefab->get_transform());
        camera->AddComponent<VantaEngine::Camera>();
        camera->AddComponent<game::UICamera>();
        for (int i = 0; i < kPopupWidgets; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> widget =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Widget" + std::to_string(i)));
            widget->get_transform()->set_parent(prefab->get_transform());
        }
        prefab->SetActive(false);
        resources->m_Container.emplace("uilayers/benchpopup",
                                       PPtr<Object>(Object::FindByInstanceID(prefab->GetInstanceID())));
    }
};

PopupLayerPrefab& ThePopupLayerPrefab()
{
    static PopupLayerPrefab* s_Prefab = new PopupLayerPrefab();
    return *s_Prefab;
}

void BM_PopupLayer(benchmark::State& state)
{
    ThePopupLayerPrefab();
    objrt::Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    objrt::Ref<System::String> name = System::String::NewUtf8("BenchPopup");
    for (auto _ : state)
    {
        if (!popups->CreateUiLayer(name, false))
            state.SkipWithError("the popup was not created");
        popups->CloseTopestPopup(false);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_PopupLayer(benchmark::State& state)
{
    objrt::Ref<VantaEngine::GameObject> prefab = ThePopupLayerPrefab().prefab;
    for (auto _ : state)
    {
        objrt::Ref<VantaEngine::Object> copy = VantaEngine::Object::Instantiate(prefab);
        VantaEngine::Object::Destroy(copy);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PopupLayer)->Name("PopupLayer/200_widget_prefab_CreateUiLayer_CloseTopestPopup");
BENCHMARK(BM_Baseline_PopupLayer)->Name("Baseline/PopupLayer/200_widget_prefab_Instantiate_Destroy");
// ---- Draggable panel: one drag frame of the game's draggable panel over a column of
// 200 widgets (the touch's ray on the drag plane, the momentum, the content and clip
// moved, then the player's frame) beside the same transform and clip offset moved
// directly before the same frame.
constexpr int kPanelWidgets = 200;

// The screen's size belongs to the application shell: a 720 x 1280 stand-in.
int32_t DragScreenWidth()
{
    return 720;
}
int32_t DragScreenHeight()
{
    return 1280;
}

struct DragScene
{
    objrt::Ref<VantaEngine::GameObject> panelObject;
    objrt::Ref<game::UIPanel> panel;
    objrt::Ref<game::MXDraggablePanel> drag;
    objrt::Ref<VantaEngine::Camera> camera;
    DragScene()
    {
        ThePopupLayerPrefab();
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(std::make_unique<ScreenManager>());
            GetScreenManager().SetScreenSize(720, 1280);
        }
        // The cameras' window: the whole 720 x 1280 screen.
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        objrt::Ref<VantaEngine::GameObject> eye = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragEye"));
        eye->get_transform()->set_position(VantaEngine::Vector3(0, 0, -100));
        camera = eye->AddComponent<VantaEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(640.0f);
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragRoot"));
        panelObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("DragPanel"));
        panelObject->get_transform()->set_parent(root->get_transform());
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(0, 0, 300, 600));
        for (int i = 0; i < kPanelWidgets; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> row =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Row" + std::to_string(i)));
            row->get_transform()->set_parent(panelObject->get_transform());
            row->get_transform()->set_localPosition(VantaEngine::Vector3(0, 290.0f - 20.0f * i, 0));
            row->get_transform()->set_localScale(VantaEngine::Vector3(300, 20, 1));
            row->AddComponent<game::UISprite>();
        }
        drag = panelObject->AddComponent<game::MXDraggablePanel>();
        drag->smoothDragStart = false;
        panelObject->SetActive(true);
        ThePlayer().fixture->Frame();
        game::UICamera::S().currentTouch = objrt::New<game::UICamera::MouseOrTouch>();
        game::UICamera::S().currentCamera = camera;
        game::UICamera::S().currentTouchID = 0;
        drag->Press(true);
    }
};

DragScene& TheDragScene()
{
    static DragScene* s_Scene = new DragScene();
    return *s_Scene;
}

void BM_DraggablePanelDrag(benchmark::State& state)
{
    DragScene& scene = TheDragScene();
    game::UICamera::S().currentTouch->pos = VantaEngine::Vector2(360, 640);
    game::UICamera::S().currentCamera = scene.camera;
    int step = 0;
    for (auto _ : state)
    {
        // Up and down by 4 pixels in turn, inside the content.
        game::UICamera::S().currentTouch->pos = VantaEngine::Vector2(360, (step++ & 1) ? 640 : 644);
        scene.drag->Drag(VantaEngine::Vector2(0, 4));
        ThePlayer().fixture->Frame();
    }
    if (scene.drag->get_currentMomentum().get_magnitude() == 0.0f)
        state.SkipWithError("the drag moved nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_DraggablePanelDrag(benchmark::State& state)
{
    DragScene& scene = TheDragScene();
    objrt::Ref<VantaEngine::Transform> t = scene.panelObject->get_transform();
    int step = 0;
    for (auto _ : state)
    {
        const float dy = (step++ & 1) ? -4.0f : 4.0f;
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        ThePlayer().fixture->Frame();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DraggablePanelDrag)->Name("DraggablePanelDrag/200");
BENCHMARK(BM_Baseline_DraggablePanelDrag)->Name("Baseline/DraggablePanelDrag/200_transform_and_clip_offset_set");

// ---- List scroll: a frame of a vertical object list of 12 pooled rows over 1000
// entries moved by one row (the rows' position checks, the one row that leaves the
// window jumping to the other end with its new entry's text in its label, then the
// player's frame), beside the same list moved and the same row jumped and relabelled
// by a plain loop before the same frame. The list runs to its end and back.
constexpr int kListRows = 12;
constexpr int kListEntries = 1000;
constexpr float kListPitch = 100.0f;

struct ListScene
{
    objrt::Ref<VantaEngine::GameObject> listObject;
    objrt::Ref<game::UIPanel> panel;
    objrt::Ref<game::MXDraggablePanel> drag;
    objrt::Ref<game::UIObjectList> list;
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> entries;
    ListScene()
    {
        ThePlayer();
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("ListBench"));
        listObject->SetActive(false);
        panel = listObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(0, -500, 300, 1000));
        objrt::Ref<VantaEngine::GameObject> row = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Row"));
        row->get_transform()->set_parent(listObject->get_transform());
        objrt::Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Text"));
        text->get_transform()->set_parent(row->get_transform());
        objrt::Ref<game::SampleObjectListItem> item = row->AddComponent<game::SampleObjectListItem>();
        item->m_label = text->AddComponent<game::UILabel>();
        drag = listObject->AddComponent<game::MXDraggablePanel>();
        list = listObject->AddComponent<game::UIObjectList>();
        list->m_listItemTemplate = row;
        listObject->get_transform()->set_localPosition(VantaEngine::Vector3(0, 500, 0));
        listObject->SetActive(true);
        entries = objrt::Array<objrt::Ref<System::Object>>::New(kListEntries);
        for (int i = 0; i < kListEntries; ++i)
            (*entries)[i] = System::String::NewUtf8("Entry " + std::to_string(i));
        list->SetData(entries);
        list->CreateList(kListRows, kListEntries, static_cast<int32_t>(kListPitch), game::ListType::Vertical, false);
        ThePlayer().fixture->Frame();
    }
    // Rows moved since the start; the direction turns at either end.
    int offset = 0;
    int direction = 1;
    float Step()
    {
        if (offset + direction > kListEntries - kListRows || offset + direction < 0)
            direction = -direction;
        offset += direction;
        return kListPitch * static_cast<float>(direction);
    }
};

ListScene& TheListScene()
{
    static ListScene* s_Scene = new ListScene();
    return *s_Scene;
}

void BM_ListScroll(benchmark::State& state)
{
    ListScene& scene = TheListScene();
    for (auto _ : state)
    {
        scene.drag->MoveRelative(VantaEngine::Vector3(0, scene.Step(), 0));
        ThePlayer().fixture->Frame();
    }
    // The head row shows the entry the list has reached.
    objrt::Ref<game::SampleObjectListItem> head = nullptr;
    for (int i = 0; i < kListRows; ++i)
    {
        objrt::Ref<game::SampleObjectListItem> item =
            scene.list->get_createdItems()->get_Item(i)->GetComponent<game::SampleObjectListItem>();
        if (!head || item->m_currentIndex < head->m_currentIndex)
            head = item;
    }
    if (scene.offset > 1 && head->m_currentIndex == 0)
        state.SkipWithError("the list recycled nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_ListScroll(benchmark::State& state)
{
    ListScene& scene = TheListScene();
    // The rows and labels by hand (the scene keeps them alive), the rows' own checks
    // off meanwhile: pool position k shows the entry of the window that is k modulo 12.
    std::vector<VantaEngine::Transform*> rows;
    std::vector<game::UILabel*> labels;
    std::vector<int> shown(kListRows);
    const auto entryAt = [&](int k) { return scene.offset + ((k - scene.offset) % kListRows + kListRows) % kListRows; };
    for (int k = 0; k < kListRows; ++k)
    {
        objrt::Ref<VantaEngine::GameObject> go = scene.list->get_createdItems()->get_Item(k);
        objrt::Ref<game::SampleObjectListItem> item = go->GetComponent<game::SampleObjectListItem>();
        item->set_enabled(false);
        rows.push_back(go->get_transform().Get());
        labels.push_back(item->m_label.Get());
        shown[k] = entryAt(k);
        go->get_transform()->set_localPosition(VantaEngine::Vector3(0, -kListPitch * shown[k], 0));
        item->m_label->set_text((*scene.entries)[shown[k]]->ToString());
    }
    objrt::Ref<VantaEngine::Transform> t = scene.listObject->get_transform();
    for (auto _ : state)
    {
        const int before = scene.offset;
        const float dy = scene.Step();
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        // The row that left one end takes the entry entering at the other.
        const int entering = dy > 0 ? before + kListRows : scene.offset;
        const int k = entering % kListRows;
        shown[k] = entering;
        objrt::Ref<VantaEngine::Transform> row(rows[k]);
        row->set_localPosition(VantaEngine::Vector3(0, -kListPitch * entering, 0));
        objrt::Ref<game::UILabel>(labels[k])->set_text((*scene.entries)[entering]->ToString());
        ThePlayer().fixture->Frame();
    }
    // Handed back to the list as the loop left them.
    for (int k = 0; k < kListRows; ++k)
    {
        objrt::Ref<game::SampleObjectListItem> item =
            scene.list->get_createdItems()->get_Item(k)->GetComponent<game::SampleObjectListItem>();
        item->m_currentIndex = shown[k];
        item->set_enabled(true);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ListScroll)->Name("ListScroll/1000");
BENCHMARK(BM_Baseline_ListScroll)->Name("Baseline/ListScroll/1000_plain_loop_moving_rows_and_labels");

// ---- Grid scroll: a frame of a grid list of 3 cells a row over 600 entries through 5
// pooled rows, moved by one row (the cells' position checks, the row that left the
// window jumping by the pool's rows with its three new entries' texts in their labels,
// then the player's frame), beside the same list moved and the same row jumped and
// relabelled by a plain loop before the same frame. The grid runs to its end and back.
constexpr int kGridPerRow = 3;
constexpr int kGridPoolRows = 5;
constexpr int kGridEntries = 600;
constexpr int kGridRows = kGridEntries / kGridPerRow;
constexpr float kGridPitch = 150.0f;

struct GridScene
{
    objrt::Ref<VantaEngine::GameObject> listObject;
    objrt::Ref<game::UIPanel> panel;
    objrt::Ref<game::MXDraggablePanel> drag;
    objrt::Ref<game::MultiDimensionList> list;
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> entries;
    GridScene()
    {
        TheListScene();
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("GridBench"));
        listObject->SetActive(false);
        panel = listObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(120, -300, 360, 600));
        objrt::Ref<VantaEngine::GameObject> cell = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Cell"));
        cell->get_transform()->set_parent(listObject->get_transform());
        objrt::Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Text"));
        text->get_transform()->set_parent(cell->get_transform());
        objrt::Ref<game::SampleGridListItem> item = cell->AddComponent<game::SampleGridListItem>();
        item->m_label = text->AddComponent<game::UILabel>();
        drag = listObject->AddComponent<game::MXDraggablePanel>();
        list = listObject->AddComponent<game::MultiDimensionList>();
        list->m_listItemTemplate = cell;
        list->m_numItemPerRow = kGridPerRow;
        list->m_visibleRow = kGridPoolRows;
        listObject->get_transform()->set_localPosition(VantaEngine::Vector3(-120, 300, 0));
        listObject->SetActive(true);
        entries = objrt::Array<objrt::Ref<System::Object>>::New(kGridEntries);
        for (int i = 0; i < kGridEntries; ++i)
            (*entries)[i] = System::String::NewUtf8("Item " + std::to_string(i));
        list->SetData(entries);
        list->CreateList(kGridPerRow * kGridPoolRows, kGridEntries, kGridPerRow, 120, static_cast<int32_t>(kGridPitch),
                         game::ListType::Vertical, false);
        ThePlayer().fixture->Frame();
    }
    int offset = 0;
    int direction = 1;
    float Step()
    {
        if (offset + direction > kGridRows - kGridPoolRows - 1 || offset + direction < 0)
            direction = -direction;
        offset += direction;
        return kGridPitch * static_cast<float>(direction);
    }
};

GridScene& TheGridScene()
{
    static GridScene* s_Scene = new GridScene();
    return *s_Scene;
}

void BM_GridScroll(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    for (auto _ : state)
    {
        scene.drag->MoveRelative(VantaEngine::Vector3(0, scene.Step(), 0));
        ThePlayer().fixture->Frame();
    }
    int lowest = kGridEntries;
    for (int i = 0; i < kGridPerRow * kGridPoolRows; ++i)
        lowest = std::min(lowest, scene.list->get_createdItems()->get_Item(i)->GetComponent<game::SampleGridListItem>()
                                      ->m_currentIndex);
    if (scene.offset > 2 && lowest == 0)
        state.SkipWithError("the grid recycled nothing");
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_GridScroll(benchmark::State& state)
{
    GridScene& scene = TheGridScene();
    // The cells and labels by hand, the cells' own checks off meanwhile: pool row k
    // shows the data row of the window that is k modulo the pool's rows.
    constexpr int kCells = kGridPerRow * kGridPoolRows;
    std::vector<VantaEngine::Transform*> cells;
    std::vector<game::UILabel*> labels;
    std::vector<int> shown(kCells);
    const auto rowAt = [&](int k) {
        return scene.offset + ((k - scene.offset) % kGridPoolRows + kGridPoolRows) % kGridPoolRows;
    };
    for (int c = 0; c < kCells; ++c)
    {
        objrt::Ref<VantaEngine::GameObject> go = scene.list->get_createdItems()->get_Item(c);
        objrt::Ref<game::SampleGridListItem> item = go->GetComponent<game::SampleGridListItem>();
        item->set_enabled(false);
        cells.push_back(go->get_transform().Get());
        labels.push_back(item->m_label.Get());
        const int row = rowAt(c / kGridPerRow);
        shown[c] = row * kGridPerRow + c % kGridPerRow;
        go->get_transform()->set_localPosition(
            VantaEngine::Vector3(120.0f * static_cast<float>(c % kGridPerRow), -kGridPitch * row, 0));
        item->m_label->set_text((*scene.entries)[shown[c]]->ToString());
    }
    objrt::Ref<VantaEngine::Transform> t = scene.listObject->get_transform();
    for (auto _ : state)
    {
        const int before = scene.offset;
        const float dy = scene.Step();
        t->set_localPosition(t->get_localPosition() + VantaEngine::Vector3(0, dy, 0));
        VantaEngine::Vector4 clip = scene.panel->get_clipRange();
        clip.y -= dy;
        scene.panel->set_clipRange(clip);
        const int entering = dy > 0 ? before + kGridPoolRows : scene.offset;
        const int k = entering % kGridPoolRows;
        for (int col = 0; col < kGridPerRow; ++col)
        {
            const int c = k * kGridPerRow + col;
            shown[c] = entering * kGridPerRow + col;
            objrt::Ref<VantaEngine::Transform>(cells[c])->set_localPosition(
                VantaEngine::Vector3(120.0f * static_cast<float>(col), -kGridPitch * entering, 0));
            objrt::Ref<game::UILabel>(labels[c])->set_text((*scene.entries)[shown[c]]->ToString());
        }
        ThePlayer().fixture->Frame();
    }
    for (int c = 0; c < kCells; ++c)
    {
        objrt::Ref<game::SampleGridListItem> item =
            scene.list->get_createdItems()->get_Item(c)->GetComponent<game::SampleGridListItem>();
        item->m_currentIndex = shown[c];
        item->m_currentRow = shown[c] / kGridPerRow;
        item->set_enabled(true);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GridScroll)->Name("GridScroll/600");
BENCHMARK(BM_Baseline_GridScroll)->Name("Baseline/GridScroll/600_plain_loop_moving_a_row_and_its_three_labels");

// ---- Battle set-up: a quest battle built for each of 100 dungeons (each
// wave's battle group chosen by weight, its mob groups ordered by position, the
// loot rolled and handed to the mobs) beside plain C++ doing the same table walks,
// weighted choices and draws over vectors of structs.

constexpr int kSetUpDungeons = 100;

struct SetUpTables
{
    objrt::Handle<game::GameMetaManager> manager;
    // Dungeon i: battle groups for waves 1 to 3 (two each), four mob groups each
    // (one without a monster), eight loot rows.
    static std::string Table(int rows, const std::function<std::string(int)>& row)
    {
        std::string json = "{\"data\":{";
        for (int i = 0; i < rows; ++i)
            json += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\":{\"_id\":" + std::to_string(i + 1) + row(i) + "}";
        return json + "},\"key\":\"1\"}";
    }
    // A manager holding the tables (name, dictionary text), for the benchmark's lifetime.
    static objrt::Handle<game::GameMetaManager> Manager(const std::vector<std::pair<const char*, std::string>>& tables)
    {
        ThePlayer();
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        for (const auto& [name, json] : tables)
            manager->PopulateTable(System::String::NewUtf8(name),
                                   UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
        return objrt::Handle<game::GameMetaManager>(manager);
    }
    static SetUpTables& Get()
    {
        static SetUpTables* const s_Tables = new SetUpTables{SetUpTables::Manager({
            {"dungeon_stats", Table(kSetUpDungeons, [](int i) {
                    return ",\"dt\":1,\"mr\":" + std::to_string(i + 1) + ",\"lr\":" + std::to_string(i + 1);
                })},
            {"dungeon_battle_group", Table(kSetUpDungeons * 6, [](int i) {
                    return ",\"gi\":" + std::to_string(i / 6 + 1) + ",\"mq\":" + std::to_string(i % 6 / 2 + 1) +
                           ",\"ch\":" + std::to_string(1 + i % 4) + ",\"rl\":" + std::to_string(i + 1);
                })},
            {"mob_group_data", Table(kSetUpDungeons * 24, [](int i) {
                    return ",\"gi\":" + std::to_string(i / 4 + 1) + ",\"mp\":" + std::to_string(4 - i % 4) +
                           ",\"mt\":" + std::to_string(i % 4 == 1 ? 3 : 1) + ",\"mi\":" + std::to_string(i % 4 == 3 ? 0 : 3600 + i % 23);
                })},
            {"loot_data", Table(kSetUpDungeons * 8, [](int i) {
                    return ",\"ri\":" + std::to_string(i / 8 + 1) + ",\"t\":4,\"li\":" + std::to_string(4800 + i % 9) +
                           ",\"qr\":\"1;3\",\"ch\":" + std::to_string(i % 8 * 15) + (i % 5 == 0 ? ",\"mt\":\"boss\"" : "");
                })},
            {"game_variables", "{\"data\":{\"31\":{\"_id\":31,\"v\":\"40\"}},\"key\":\"1\"}"},
        })};
        return *s_Tables;
    }
};

// The loader's manager (the given tables) and a new player for a bench, the
// earlier ones put back afterwards.
struct TablesScope
{
    explicit TablesScope(objrt::Ref<game::GameMetaManager> tables)
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        previous = objrt::Handle<UlviBase::MetaManager>(loader->get_MetaDataManager());
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        loader->set_MetaDataManager(tables);
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        loader->get_GameStateManager()->set_GamePlayer(player);
    }
    ~TablesScope()
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        loader->set_MetaDataManager(previous.Target());
        loader->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    objrt::Handle<UlviBase::MetaManager> previous;
    objrt::Handle<UlviBase::Player> previousPlayer;
};

void BM_BattleSetUp(benchmark::State& state)
{
    // The tables first: they start the engine that the loader's services need.
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    ::ReseedScriptRandomForTests(77);
    for (auto _ : state)
    {
        int32_t mobs = 0;
        for (uint32_t qid = 1; qid <= kSetUpDungeons; ++qid)
            mobs += player->GetBattleForQuest(qid, false)->m_waveMobList->get_Count();
        benchmark::DoNotOptimize(mobs);
        // Every battle made subscribes to the master-data reload.
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

void BM_Baseline_BattleSetUp(benchmark::State& state)
{
    // The tables first: they start the engine that the loader's services need.
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GameMetaManager> manager = SetUpTables::Get().manager.Target();
    struct Dungeon { int32_t id, mr, lr; };
    struct Group { int32_t gi, mq, ch, rl; };
    struct Slot { int32_t gi, mp, mt, mi; };
    struct Loot { int32_t ri, t, li, min, max, ch; bool bossOnly; };
    struct Drop { int32_t t, li, q; };
    struct Mob { int32_t id, type, pos; std::vector<Drop> drops; };
    std::vector<Dungeon> dungeons;
    for (game::MDungeonData* d : RowsOf<game::MDungeonData>(manager, "dungeon_stats"))
        dungeons.push_back({static_cast<int32_t>(d->get_ID()), d->mr, d->lr});
    std::vector<Group> groups;
    for (game::MDungeonBattleGroup* g : RowsOf<game::MDungeonBattleGroup>(manager, "dungeon_battle_group"))
        groups.push_back({g->gi, g->mq, g->ch, g->rl});
    std::vector<Slot> slots;
    for (game::MDungeonMobGroup* m : RowsOf<game::MDungeonMobGroup>(manager, "mob_group_data"))
        slots.push_back({m->gi, m->mp, m->mt, m->mi});
    std::vector<Loot> loot;
    for (game::MItemLoot* l : RowsOf<game::MItemLoot>(manager, "loot_data"))
        loot.push_back({l->ri, l->t, l->li, l->GetMinRange(), l->GetMaxRange(), l->ch, l->IsBossOnly()});
    RandomGenerator random(77);
    auto range = [&](int32_t min, int32_t max) {
        return min < max ? static_cast<int32_t>(static_cast<uint32_t>(min) +
                                                random.Get() % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)))
                         : min;
    };
    const float share = 0.4f;
    for (auto _ : state)
    {
        int32_t count = 0;
        for (const Dungeon& dungeon : dungeons)
        {
            std::vector<Group> own;
            for (const Group& g : groups)
                if (g.gi == dungeon.mr)
                    own.push_back(g);
            std::vector<Mob> all;
            std::vector<std::vector<Mob>> waves;
            for (int32_t wave = 1; wave <= 3; ++wave)
            {
                std::vector<const Group*> ofWave;
                int32_t total = 0;
                for (const Group& g : own)
                    if (g.mq == wave)
                        ofWave.push_back(&g), total += g.ch;
                int32_t r = range(0, total);
                const Group* chosen = nullptr;
                for (const Group* g : ofWave)
                {
                    if (g->ch > r) { chosen = g; break; }
                    r -= g->ch;
                }
                std::vector<Slot> picked;
                for (const Slot& s : slots)
                    if (s.gi == chosen->rl && s.mi >= 1)
                        picked.push_back(s);
                std::stable_sort(picked.begin(), picked.end(), [](const Slot& a, const Slot& b) { return a.mp < b.mp; });
                std::vector<Mob> mobs;
                for (const Slot& s : picked)
                    mobs.push_back({s.mi, s.mt, s.mp, {}});
                all.insert(all.end(), mobs.begin(), mobs.end());
                waves.push_back(std::move(mobs));
            }
            std::vector<const Loot*> dropped;
            for (const Loot& l : loot)
                if (l.ri == dungeon.lr && random.GetFloat() <= static_cast<float>(l.ch) / 100.0f)
                    dropped.push_back(&l);
            std::vector<Mob*> bosses;
            for (Mob& m : all)
                if (m.type == 3)
                    bosses.push_back(&m);
            for (const Loot* l : dropped)
            {
                bool toBoss = !bosses.empty() && (random.GetFloat() <= share || l->bossOnly);
                Mob* receiver = toBoss ? bosses[range(0, static_cast<int32_t>(bosses.size()))]
                                       : &all[range(0, static_cast<int32_t>(all.size()))];
                receiver->drops.push_back({l->t, l->li, range(l->min, l->max + 1)});
            }
            count += static_cast<int32_t>(all.size());
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

BENCHMARK(BM_BattleSetUp)->Name("BattleSetUp/GetBattleForQuest_100_dungeons");
BENCHMARK(BM_Baseline_BattleSetUp)->Name("Baseline/BattleSetUp/plain_walks_draws_vectors_100_dungeons");

// ---- Unit stats: the five totals and the power of 300 units (30 kinds, levels
// 1 to 60, rarities and ranks mixed, a third with three pieces) beside plain C++
// computing the same formulas, with the same caps, level walk and table scans,
// from records held in std::unordered_map keyed by the id's decimal text.

constexpr int kStatUnits = 300;
constexpr int kStatKinds = 30;
constexpr int kStatLevels = 60;

struct StatTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static StatTables& Get()
    {
        static StatTables* const s_Tables = new StatTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kStatKinds, [](int i) {
                    return ",\"hp\":" + std::to_string(300 + i) + ",\"at\":" + std::to_string(80 + i) + ",\"df\":" +
                           std::to_string(60 + i) + ",\"dx\":" + std::to_string(40 + i) + ",\"rc\":" + std::to_string(30 + i) +
                           ",\"ct\":" + std::to_string(1 + i % 4) + ",\"br\":" + std::to_string(1 + i % 3);
                })},
            {"class_type_data", SetUpTables::Table(4, [](int i) {
                    return ",\"hg\":" + std::to_string(2.5 + i) + ",\"ag\":1.25,\"dg\":0.75,\"rg\":0.5,\"xg\":" +
                           std::to_string(0.25 * (i + 1));
                })},
            {"evolution_data", SetUpTables::Table(6, [](int i) { return ",\"sm\":" + std::to_string(1.0 + 0.25 * i); })},
            {"promotion_growth", SetUpTables::Table(10, [](int i) { return ",\"gm\":" + std::to_string(0.1 * i); })},
            {"unit_xp_data", SetUpTables::Table(kStatLevels, [](int i) { return ",\"exp\":" + std::to_string(100 * (i + 1) * (i + 2) / 2); })},
            {"equipment_data", SetUpTables::Table(9, [](int i) {
                    return ",\"t\":" + std::to_string(1 + i % 3) + ",\"at\":\"" + std::to_string(1.5 + i) +
                           "\",\"df\":\"" + std::to_string(0.5 * i) + "\",\"dx\":\"2.25\",\"rc\":\"0.1\"";
                })},
            {"game_variables", "{\"data\":{\"53\":{\"_id\":53,\"v\":\"5\"}},\"key\":\"1\"}"},
        })};
        return *s_Tables;
    }
    // Unit u: its kind, experience, rarity, rank and whether it carries pieces.
    static uint32_t Kind(int u) { return static_cast<uint32_t>(1 + u % kStatKinds); }
    static int32_t Exp(int u) { return (u * 7919) % 190000; }
    static int32_t Rarity(int u) { return 1 + u % 6; }
    static int32_t Rank(int u) { return 1 + u % 11; }
    static bool Equipped(int u) { return u % 3 == 0; }
};

void BM_UnitStats(benchmark::State& state)
{
    TablesScope scope(StatTables::Get().manager.Target());
    using Units = System::Collections::Generic::List<objrt::Ref<game::Unit>>;
    objrt::Ref<Units> units = objrt::New<Units>();
    for (int u = 0; u < kStatUnits; ++u)
    {
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(StatTables::Kind(u));
        unit->exp = StatTables::Exp(u);
        unit->rarity = StatTables::Rarity(u);
        unit->rank = StatTables::Rank(u);
        if (StatTables::Equipped(u))
        {
            unit->equipments = objrt::New<game::Unit::Equipments>();
            for (uint32_t id : {1u + u % 3 * 3, 2u + u % 3 * 3, 3u + u % 3 * 3})
            {
                objrt::Ref<game::Equipment> piece = objrt::New<game::Equipment>();
                piece->equipmentId = id;
                piece->amount = 1;
                unit->equipments->Add(objrt::fmt::ToString(id), piece);
            }
        }
        units->Add(unit);
    }
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t u = 0; u < units->get_Count(); ++u)
        {
            objrt::Ref<game::Unit> unit = units->get_Item(u);
            sum += unit->GetTotalHP() + unit->GetTotalAttack() + unit->GetTotalDefense() + unit->GetTotalRecovery() +
                   unit->GetTotalDex() + unit->GetTotalPower();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStatUnits);
}

void BM_Baseline_UnitStats(benchmark::State& state)
{
    TablesScope scope(StatTables::Get().manager.Target());
    objrt::Ref<game::GameMetaManager> manager = StatTables::Get().manager.Target();
    struct Kind { int32_t hp, at, df, dx, rc, ct, br; };
    struct Growth { float hg, ag, dg, rg, xg; };
    struct Piece { int32_t t; std::string at, df, dx, rc; };
    std::unordered_map<std::string, Kind> kinds;
    for (game::MPlayerUnitData* k : RowsOf<game::MPlayerUnitData>(manager, "unit_data"))
        kinds[std::to_string(k->get_ID())] = {k->hp, k->at, k->df, k->dx, k->rc, k->ct, k->br};
    std::unordered_map<std::string, Growth> classes;
    for (game::MUnitClass* c : RowsOf<game::MUnitClass>(manager, "class_type_data"))
        classes[std::to_string(c->get_ID())] = {c->hg, c->ag, c->dg, c->rg, c->xg};
    std::unordered_map<std::string, float> evolution, promotion;
    for (game::MUnitEvo* e : RowsOf<game::MUnitEvo>(manager, "evolution_data"))
        evolution[std::to_string(e->get_ID())] = e->sm;
    for (game::MUnitPromoGrowth* g : RowsOf<game::MUnitPromoGrowth>(manager, "promotion_growth"))
        promotion[std::to_string(g->get_ID())] = g->gm;
    std::unordered_map<std::string, uint32_t> levels;
    for (game::MUnitExp* x : RowsOf<game::MUnitExp>(manager, "unit_xp_data"))
        levels[std::to_string(x->get_ID())] = x->get_Exp();
    std::unordered_map<std::string, Piece> pieces;
    for (game::MItemEquipment* e : RowsOf<game::MItemEquipment>(manager, "equipment_data"))
        pieces[std::to_string(e->get_ID())] = {e->t, objrt::ToUtf8(e->at), objrt::ToUtf8(e->df), objrt::ToUtf8(e->dx),
                                               objrt::ToUtf8(e->rc)};
    std::unordered_map<std::string, std::string> variables = {{"53", "5"}};
    struct Owned { std::string kind; int32_t exp, rarity, rank; std::vector<std::string> pieces; };
    std::vector<Owned> owned;
    for (int u = 0; u < kStatUnits; ++u)
    {
        Owned o{std::to_string(StatTables::Kind(u)), StatTables::Exp(u), StatTables::Rarity(u), StatTables::Rank(u), {}};
        if (StatTables::Equipped(u))
            for (uint32_t id : {1u + u % 3 * 3, 2u + u % 3 * 3, 3u + u % 3 * 3})
                o.pieces.push_back(std::to_string(id));
        owned.push_back(std::move(o));
    }
    auto largest = [](const auto& map) {
        int32_t top = 0;
        for (const auto& entry : map)
            top = std::max(top, static_cast<int32_t>(std::stol(entry.first)));
        return top;
    };
    auto modifier = [](const std::unordered_map<std::string, float>& map, int32_t id) {
        auto it = map.find(std::to_string(id));
        return it == map.end() ? 0.0f : it->second;
    };
    auto level = [&](int32_t exp) {
        int32_t top = largest(levels);
        for (int32_t l = 1; l <= top; ++l)
            if (auto it = levels.find(std::to_string(l)); it != levels.end() && int64_t{exp} < int64_t{it->second})
                return l;
        return top;
    };
    auto stat = [&](const Owned& o, int32_t base, float growth) {
        int32_t lv = std::min(level(o.exp), largest(levels));
        int32_t rarity = std::min(o.rarity, static_cast<int32_t>(std::stol(variables.at("53"))));
        int32_t rank = std::min(o.rank, largest(promotion));
        float m = modifier(evolution, rarity) + modifier(promotion, rank);
        return static_cast<int32_t>(static_cast<float>(base) + static_cast<float>(lv) * growth * m);
    };
    auto totals = [&](const Owned& o, int32_t out[5]) {
        const Kind& k = kinds.at(o.kind);
        const Growth& g = classes.at(std::to_string(k.ct));
        out[0] = stat(o, k.hp, g.hg);
        out[1] = stat(o, k.at, g.ag);
        out[2] = stat(o, k.df, g.dg);
        out[3] = stat(o, k.rc, g.rg);
        out[4] = stat(o, k.dx, g.xg);
    };
    auto slot = [&](const Owned& o, int32_t type) -> const Piece* {
        for (const std::string& id : o.pieces)
            if (auto it = pieces.find(id); it != pieces.end() && it->second.t == type)
                return &it->second;
        return nullptr;
    };
    auto number = [](const std::string* text) { return text ? std::strtof(text->c_str(), nullptr) : 0.0f; };
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const Owned& o : owned)
        {
            int32_t t[5];
            totals(o, t);
            sum += t[0] + t[1] + t[2] + t[3] + t[4];
            int32_t p[5];
            totals(o, p);
            const Piece* w = slot(o, 1);
            const Piece* a = slot(o, 2);
            const Piece* c = slot(o, 3);
            auto bonus = [&](std::string Piece::*field) {
                float v = number(w ? &(w->*field) : nullptr) + number(a ? &(a->*field) : nullptr);
                return static_cast<int32_t>(v + number(c ? &(c->*field) : nullptr));
            };
            sum += p[1] + p[0] / 3 + p[2] + p[4] + p[3] + bonus(&Piece::at) + bonus(&Piece::df) + bonus(&Piece::dx) +
                   bonus(&Piece::rc);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStatUnits);
}

BENCHMARK(BM_UnitStats)->Name("UnitStats/300_units_totals_and_power");
BENCHMARK(BM_Baseline_UnitStats)->Name("Baseline/UnitStats/unordered_map_records_same_formulas");
// ---- Label constraint: ConstraintSize of 1000 labels whose text overflows their
// line (each put back to its font size first) beside printing the same texts'
// sizes alone, the measurement that the constraint adds to.
constexpr int kConstrainedLabels = 1000;

struct ConstrainedLabels
{
    objrt::Handle<game::UIFont> font;
    std::vector<objrt::Handle<game::UILabel>> labels;
    ConstrainedLabels()
    {
        ThePlayer();
        auto glyphs = objrt::New<game::BMFont>();
        glyphs->set_charSize(20);
        glyphs->set_texWidth(256);
        glyphs->set_texHeight(128);
        for (int32_t c = 32; c <= 126; ++c)
        {
            objrt::Ref<game::BMGlyph> g = glyphs->GetGlyph(c, true);
            g->width = 8;
            g->height = 16;
            g->advance = c == ' ' ? 5 : 10;
        }
        auto fontObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchFont"));
        objrt::Ref<game::UIFont> made = fontObject->AddComponent<game::UIFont>();
        made->mFont = glyphs;
        font = objrt::Handle<game::UIFont>(made);
        for (int i = 0; i < kConstrainedLabels; ++i)
        {
            auto go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Label" + std::to_string(i)));
            objrt::Ref<game::UILabel> label = go->AddComponent<game::UILabel>();
            label->set_font(made);
            label->set_lineWidth(300);
            label->set_text(System::String::NewUtf8("Reward " + std::to_string(i) + ": a long line of translated text"));
            labels.emplace_back(label);
        }
    }
};

ConstrainedLabels& TheConstrainedLabels()
{
    static ConstrainedLabels* s_Labels = new ConstrainedLabels();
    return *s_Labels;
}

void BM_ConstraintSize(benchmark::State& state)
{
    ConstrainedLabels& set = TheConstrainedLabels();
    for (auto _ : state)
        for (auto& handle : set.labels)
        {
            objrt::Ref<game::UILabel> label = handle.Target();
            label->get_transform()->set_localScale(VantaEngine::Vector3(24, 24, 1));
            VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
        }
    state.SetItemsProcessed(state.iterations() * kConstrainedLabels);
}

void BM_Baseline_ConstraintSize(benchmark::State& state)
{
    ConstrainedLabels& set = TheConstrainedLabels();
    float sum = 0;
    for (auto _ : state)
        for (auto& handle : set.labels)
        {
            objrt::Ref<game::UILabel> label = handle.Target();
            label->get_transform()->set_localScale(VantaEngine::Vector3(24, 24, 1));
            sum += set.font.Target()->CalculatePrintedSize(label->get_text(), true, game::UIFont::SymbolStyle::None).x;
        }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kConstrainedLabels);
}

BENCHMARK(BM_ConstraintSize)->Name("ConstraintSize/1000");
BENCHMARK(BM_Baseline_ConstraintSize)->Name("Baseline/ConstraintSize/1000_printed_sizes_alone");

// ---- the content check

constexpr int kCheckRecords = 2000;

struct CheckFiles
{
    objrt::Handle<UlviBase::MetaObjectList> records;
    std::string dlc, shipped;
};

// Records u0..u1999 naming a model, an icon and a portrait at version 2; every
// fourth model is on the device, every other one recorded at version 2.
CheckFiles& TheCheckFiles()
{
    static CheckFiles* s_Files = [] {
        ThePlayer();
        auto* files = new CheckFiles();
        objrt::Ref<UlviBase::MetaObjectList> records = objrt::New<UlviBase::MetaObjectList>();
        files->records = objrt::Handle<UlviBase::MetaObjectList>(records);
        UlviBase::UlviBaseUtilities::S()._deviceTypeKey = System::String::NewUtf8("i");
        files->dlc = objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath());
        files->shipped = objrt::ToUtf8(VantaEngine::Application::get_streamingAssetsPath());
        std::filesystem::create_directories(files->dlc + "/units/i");
        objrt::Ref<game::ResourceService> service = UlviBase::Service::Get<game::ResourceService>();
        for (int i = 0; i < kCheckRecords; ++i)
        {
            const std::string n = std::to_string(i);
            std::string json = R"({"_id": )" + n + R"(, "_assets": {"ad": {"k": "u)" + n + R"(", "i": "2"}, "td": {"k": "t)" +
                               n + R"(", "i": "2"}, "od": {"k": "o)" + n + R"(", "i": "2"}}})";
            objrt::Ref<game::MPlayerUnitData> record = objrt::New<game::MPlayerUnitData>();
            record->FromDict(objrt::New<UlviBase::DictionaryExtended>(
                UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>()));
            records->Add(record);
            if (i % 4 == 0)
                std::ofstream(files->dlc + "/units/i/u" + n) << "x";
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
    for (auto _ : state)
    {
        objrt::Ref<game::ResourceService::DownloadList> downloads = objrt::New<game::ResourceService::DownloadList>();
        objrt::Ref<UlviBase::Task> task = UlviBase::Task::Create(
            objrt::Ref<VantaEngine::RiziBehaviour>(service),
            objrt::Ref<System::Collections::IEnumerator>(service->GetMissingResources(files.records.Target(), downloads, true)),
            true);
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
    std::vector<Plain> plain;
    std::unordered_map<std::string, std::string> versions;
    for (int i = 0; i < kCheckRecords; ++i)
    {
        const std::string n = std::to_string(i);
        for (const char* kind : {"ad", "td", "od"})
            plain.push_back({kind, std::string(kind[0] == 'a' ? "u" : kind[0] == 't' ? "t" : "o") + n, 2});
        if (i % 2 == 0)
            versions["u" + n] = "2";
    }
    const std::unordered_map<std::string, std::pair<std::string, std::string>> folders = {
        {"ad", {"/units/i/", "/Units/"}}, {"td", {"/uniticon/i/", "/UnitIcon/"}}, {"od", {"/unitportrait/i/", "/UnitPortrait/"}}};
    int64_t found = 0;
    for (auto _ : state)
    {
        std::vector<std::array<std::string, 4>> downloads;
        for (const Plain& file : plain)
        {
            auto version = versions.find(file.name);
            const int current = version == versions.end() ? 0 : std::stoi(version->second);
            const auto& [remote, local] = folders.at(file.kind);
            std::error_code error;
            bool fetch = true;
            if (std::filesystem::is_regular_file(files.dlc + remote + file.name, error))
                fetch = current < file.latest;
            else if (std::filesystem::is_regular_file(files.shipped + local + file.name, error))
                fetch = current < file.latest;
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
        json += std::string(json.size() > 1 ? "," : "") + "\"" + list + "\":[";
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

struct InboxBench
{
    objrt::Handle<game::InboxList> broadcast;
    objrt::Handle<game::InboxList> personal;
};

InboxBench& TheInboxBench()
{
    static InboxBench* s_Bench = [] {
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
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        player->set_server_time(1767225600.0);
        loader->get_GameStateManager()->set_GamePlayer(player);
    }
    ~InboxPlayerScope()
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    objrt::Handle<UlviBase::Player> previousPlayer;
};

void BM_InboxRead(benchmark::State& state)
{
    objrt::Ref<game::InboxList> broadcast = TheInboxBench().broadcast.Target();
    objrt::Ref<game::InboxList> personal = TheInboxBench().personal.Target();
    InboxPlayerScope scope;
    const std::string json = InboxAnswerJson();
    for (auto _ : state)
    {
        game::InboxService::ReadInboxAnswer(json, broadcast, personal);
        if (broadcast->get_Count() + personal->get_Count() != kInboxMessages)
            state.SkipWithError("the inbox did not read");
    }
    state.SetItemsProcessed(state.iterations() * kInboxMessages);
}

void BM_Baseline_InboxRead(benchmark::State& state)
{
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

BENCHMARK(BM_InboxRead)->Name("InboxRead/200_messages");
BENCHMARK(BM_Baseline_InboxRead)->Name("Baseline/InboxRead/json_deserialize_same_text");

// The battle units' attribute reads (see the top of this file).
constexpr int kAttributes = 31;

std::vector<objrt::Ref<game::UnitAttribute>> Attributes(const objrt::Ref<game::BattleUnitData>& unit)
{
    std::vector<objrt::Ref<game::UnitAttribute>> all = {
        unit->MaxHP, unit->MaxMP, unit->ATK, unit->DEF, unit->DEX, unit->REC, unit->HitAccuracy, unit->Dodge,
        unit->CriticalChance, unit->CriticalDmg};
    for (objrt::Ref<game::UnitAttribute> resist : *unit->DebuffResists)
        all.push_back(resist);
    for (objrt::Ref<game::UnitAttribute> more :
         {objrt::Ref<game::UnitAttribute>(unit->Speed), objrt::Ref<game::UnitAttribute>(unit->MPDrain),
          objrt::Ref<game::UnitAttribute>(unit->HPDrain), objrt::Ref<game::UnitAttribute>(unit->MPGainOnBattleEnd),
          objrt::Ref<game::UnitAttribute>(unit->HPGainOnBattleEnd),
          objrt::Ref<game::UnitAttribute>(unit->MPGainWhenHitted),
          objrt::Ref<game::UnitAttribute>(unit->MPGainOnTargetKO),
          objrt::Ref<game::UnitAttribute>(unit->HPGainWhenHitted), unit->ElementWeaknessBonus,
          unit->ComboCoolDownReduction})
        all.push_back(more);
    return all;
}

objrt::Ref<game::BattleUnitData> StatusedUnit()
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
    base->HP = pair(1000);
    base->MP = pair(100);
    base->ATK = pair(300);
    base->DEF = pair(90);
    base->DEX = pair(30);
    base->REC = pair(40);
    base->HitAccuracy = pair(95);
    base->Dodge = pair(10);
    base->CriticalChance = pair(10);
    base->CriticalDmg = pair(150);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(static_cast<float>(i)));
    base->Speed = pair(2);
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = pair(1);
    objrt::Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Unit"));
    objrt::Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(data);
    objrt::Ref<game::SkillProcess> triggered =
        objrt::New<game::SkillProcess>(objrt::Ref<game::ProcessData>(nullptr), game::Skill_Type::TRIGGERED, 0);
    objrt::Ref<game::SkillProcess> passive =
        objrt::New<game::SkillProcess>(objrt::Ref<game::ProcessData>(nullptr), game::Skill_Type::PASSIVE, 0);
    for (objrt::Ref<game::UnitAttribute> attribute : Attributes(unit))
    {
        attribute->m_baseValue = 50.0f;
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(triggered, 0.2f, 3, true, false));
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(passive, 5.0f, 99, false, false));
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(passive, 0.1f, 3, true, 1.0f));
    }
    return unit;
}


void BM_AttributeReads(benchmark::State& state)
{
    ThePlayer();
    // No game variables: the recovery shares keep their defaults.
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleUnitData> unit = StatusedUnit();
    float sum = 0;
    for (auto _ : state)
    {
        // Through the unit's readers where it has one, else the attribute's value.
        sum += unit->getAtk() + unit->getDefDamageReduction(nullptr) + unit->getRecover(nullptr);
        sum += static_cast<float>(unit->get_maxHp() + unit->get_maxMP() + unit->getDex(nullptr) +
                                  unit->getAccuracy(nullptr) + unit->getDodge(nullptr));
        sum += unit->getCriticalChance(nullptr) + unit->getCritcalDamage(nullptr) +
               unit->getAttackMoveInSpeed(nullptr) + unit->getElementWeaknessBonus(nullptr) +
               unit->getComboCoolDownReduction(nullptr);
        for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
            sum += unit->DebuffResists->get_Item(i)->getValue(nullptr);
        sum += unit->MPDrain->getValue(nullptr) + unit->HPDrain->getValue(nullptr) +
               unit->MPGainOnBattleEnd->getValue(nullptr) + unit->HPGainOnBattleEnd->getValue(nullptr) +
               unit->MPGainWhenHitted->getValue(nullptr) + unit->MPGainOnTargetKO->getValue(nullptr) +
               unit->HPGainWhenHitted->getValue(nullptr);
        benchmark::DoNotOptimize(sum);
    }
    VantaEngine::Object::DestroyImmediate(unit->get_gameObject());
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

void BM_Baseline_AttributeReads(benchmark::State& state)
{
    ThePlayer();
    struct Status
    {
        float value;
        bool percent;
        bool triggered;
        float chance;
        bool rolled;
    };
    struct Attribute
    {
        float base;
        int parent;
        std::vector<Status> statuses;
    };
    std::vector<Attribute> attributes(kAttributes);
    for (int a = 0; a < kAttributes; ++a)
        attributes[a] = {50.0f, a >= 22 && a < 29 ? (a == 23 || a == 25 || a == 28 ? 0 : 1) : -1,
                         {{0.2f, true, true, 1.0f, true}, {5.0f, false, false, 1.0f, true},
                          {0.1f, true, false, 1.0f, true}}};
    auto value = [&](int a, auto& self) -> float {
        const Attribute& attribute = attributes[a];
        const float parent = attribute.parent >= 0 ? self(attribute.parent, self) : 0.0f;
        float sum = 0, triggered = 0;
        int count = 0;
        for (const Status& status : attribute.statuses)
        {
            const float v = !status.rolled || VantaEngine::Random::Range(0.0f, 1.0f) <= status.chance ? status.value : 0;
            const float c = status.percent ? v * (attribute.parent >= 0 ? parent : attribute.base) : v;
            if (status.triggered)
            {
                triggered += c;
                ++count;
            }
            else
                sum += c;
        }
        const float offset = count == 0 ? sum : sum + triggered / static_cast<float>(count);
        return attribute.parent >= 0 ? parent * attribute.base + offset : attribute.base + offset;
    };
    float sum = 0;
    for (auto _ : state)
    {
        for (int a = 0; a < kAttributes; ++a)
            sum += value(a, value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

// One frame of 1000 movement coroutines moving 1000 objects by an offset over a
// long time (hosted on the task manager), beside a plain loop writing the same 1000
// local positions through the same transform calls.
constexpr int kMovers = 1000;

std::vector<objrt::Ref<VantaEngine::GameObject>> Movers()
{
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers;
    for (int i = 0; i < kMovers; ++i)
        movers.push_back(objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Mover")));
    return movers;
}

void BM_MovementCoroutines(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers = Movers();
    for (const auto& mover : movers)
        host->StartCoroutine(
            VantaExtensions::UlviMovementExtensions::MoveBy(mover, VantaEngine::Vector3(1000, 500, 0), 1.0e6f));
    for (auto _ : state)
        player.fixture->Frame();
    host->StopAllCoroutines();
    player.fixture->Frame();
    for (const auto& mover : movers)
        VantaEngine::Object::DestroyImmediate(mover);
    state.SetItemsProcessed(state.iterations() * kMovers);
}

void BM_Baseline_MovementCoroutines(benchmark::State& state)
{
    ThePlayer();
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers = Movers();
    const VantaEngine::Vector3 speed = VantaEngine::Vector3(1000, 500, 0) / 1.0e6f;
    for (auto _ : state)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        for (const auto& mover : movers)
        {
            objrt::Ref<VantaEngine::Transform> t = mover->get_transform();
            t->set_localPosition(t->get_localPosition() + speed * dt);
        }
    }
    for (const auto& mover : movers)
        VantaEngine::Object::DestroyImmediate(mover);
    state.SetItemsProcessed(state.iterations() * kMovers);
}

// 1000 started delay tasks parked in one pool: paused, resumed, ended and
// dropped by one check pass of the pool, beside the same on a plain loop over
// 1000 flag records.
void BM_TaskPool(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<VantaEngine::GameObject> holder = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Pool"));
    objrt::Ref<game::TaskPool> pool = holder->AddComponent<game::TaskPool>();
    std::vector<objrt::Ref<UlviBase::Task>> started;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The killed tasks of the previous round end their coroutines.
        ThePlayer().fixture->Frame();
        objrt::Ref<game::TaskPool::TaskList> list = objrt::New<game::TaskPool::TaskList>();
        for (int i = 0; i < kTasks; ++i)
        {
            objrt::Ref<UlviBase::Task> task = objrt::New<game::DelayTask>(10.0f);
            task->Start();
            list->Add(task);
        }
        pool->m_taskList = list;
        objrt::Ref<System::Collections::IEnumerator> check = pool->checkFlow();
        state.ResumeTiming();
        pool->pause();
        pool->unPause();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            list->get_Item(i)->Kill();
        check->MoveNext();
        benchmark::DoNotOptimize(pool->isEmpty());
    }
    pool->m_taskList = nullptr;
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    ThePlayer().fixture->Frame();
    VantaEngine::Object::DestroyImmediate(holder);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_Baseline_TaskPool(benchmark::State& state)
{
    struct Flags
    {
        bool running;
        bool paused;
    };
    std::vector<Flags> flags;
    for (auto _ : state)
    {
        state.PauseTiming();
        flags.assign(kTasks, Flags{true, false});
        state.ResumeTiming();
        for (Flags& f : flags)
            f.paused = true;
        for (Flags& f : flags)
            f.paused = false;
        for (Flags& f : flags)
            f.running = false;
        std::erase_if(flags, [](const Flags& f) { return !f.running; });
        benchmark::DoNotOptimize(flags.data());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// One hit through the attack record and the formula service: the record is made
// and decided, its hit landed on the target through a control that shows
// nothing (the presentation tasks are the battle's, not the hit's).
constexpr int kHits = 10000;

objrt::Ref<game::BattleUnitData> HitUnit(const char* name, float atk, float def, game::ELEMENT_TYPE element)
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
    base->m_elementType = element;
    base->HP = pair(1000000);
    base->MP = pair(100);
    base->ATK = pair(atk);
    base->DEF = pair(def);
    base->DEX = pair(30);
    base->REC = pair(40);
    base->HitAccuracy = pair(100);
    base->Dodge = pair(0);
    base->CriticalChance = pair(10);
    base->CriticalDmg = pair(150);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(0));
    base->Speed = pair(2);
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = pair(0);
    objrt::Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
    object->AddComponent<bench_battle::QuietControl>();
    objrt::Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(data);
    for (objrt::Ref<game::UnitAttribute> attribute :
         {objrt::Ref<game::UnitAttribute>(unit->MaxHP), objrt::Ref<game::UnitAttribute>(unit->MaxMP),
          objrt::Ref<game::UnitAttribute>(unit->ATK), objrt::Ref<game::UnitAttribute>(unit->DEF),
          objrt::Ref<game::UnitAttribute>(unit->DEX), objrt::Ref<game::UnitAttribute>(unit->REC),
          objrt::Ref<game::UnitAttribute>(unit->Speed)})
        attribute->initBaseValue();
    for (objrt::Ref<game::UnitAttribute> share : {unit->HitAccuracy, unit->Dodge, unit->CriticalChance,
                                                  unit->CriticalDmg, unit->ElementWeaknessBonus,
                                                  unit->ComboCoolDownReduction})
        share->initBaseValue();
    unit->initDynamicStates();
    // A damage reduction on the target, and the groups its questions create.
    objrt::Ref<game::DmgReductionData> reduction =
        objrt::New<game::DmgReductionData>(objrt::Ref<game::SkillProcess>(nullptr));
    reduction->m_value = 0.1f;
    reduction->m_turn = 99;
    unit->addStatusOverTime<game::DmgReductionGroup>(reduction);
    (void)unit->get_isDefenceIgnored();
    (void)unit->get_isEnergyFieldIgnored();
    return unit;
}

void BM_BattleHit(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleStrategy> formulas = UlviBase::Service::Get<game::BattleStrategy>();
    formulas->m_elementBonus = 25.0f;
    objrt::Ref<game::BattleUnitData> attacker = HitUnit("Attacker", 300, 50, game::ELEMENT_TYPE::FIRE);
    objrt::Ref<game::BattleUnitData> target = HitUnit("Target", 200, 90, game::ELEMENT_TYPE::EARTH);
    int64_t dealt = 0;
    for (auto _ : state)
    {
        target->setHP(target->get_maxHp());
        for (int i = 0; i < kHits; ++i)
        {
            objrt::Ref<game::OneAttack> attack =
                objrt::New<game::OneAttack>(attacker->get_gameObject(), target->get_gameObject());
            attack->calculateDamage();
            objrt::Ref<game::DamageInfo> info = objrt::New<game::DamageInfo>();
            info->m_attackerGroup = objrt::New<game::UnitGroup>(attacker->get_gameObject());
            info->m_vitimGroup = objrt::New<game::UnitGroup>(target->get_gameObject());
            const float total = attacker->getAtkWithRandom(nullptr);
            info->m_totalAttack = total;
            objrt::Ref<game::DamageData> hit = attack->get_damageList()->get_Item(0);
            info->m_data = hit;
            attack->singleDamage(hit, info, total, true);
            dealt += attack->get_totalDamage();
        }
        benchmark::DoNotOptimize(dealt);
    }
    VantaEngine::Object::DestroyImmediate(attacker->get_gameObject());
    VantaEngine::Object::DestroyImmediate(target->get_gameObject());
    state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_Baseline_BattleHit(benchmark::State& state)
{
    ThePlayer();
    // The same units as plain structs: attributes with their status lists, a
    // unit's groups as kinds with their records, the same draws and formula.
    struct Status
    {
        float value;
        float chance;
    };
    struct Attribute
    {
        float base;
        std::vector<Status> statuses;
        float value() const
        {
            float sum = base;
            for (const Status& status : statuses)
                sum += status.value;
            return sum;
        }
    };
    struct Group
    {
        int kind;
        int point;
        std::vector<Status> records;
    };
    struct UnitStruct
    {
        int element;
        int hp, maxHp;
        Attribute atk, def, accuracy, dodge, crit, weakness;
        std::vector<Group> groups;
        const Group* find(int kind) const
        {
            for (const Group& group : groups)
                if (group.kind == kind)
                    return &group;
            return nullptr;
        }
    };
    struct Hit
    {
        float percent;
        int element;
        int type;
    };
    auto draw = [](float chance) { return VantaEngine::Random::Range(0.0f, 1.0f) <= chance; };
    auto anyChance = [&](const Group* group) {
        if (group)
            for (const Status& record : group->records)
                if (draw(record.chance))
                    return true;
        return false;
    };
    UnitStruct attacker{5, 1000000, 1000000, {300, {}}, {50, {}}, {1.0f, {}}, {0, {}}, {0.1f, {}}, {0, {}}, {}};
    UnitStruct target{3, 1000000, 1000000, {200, {}}, {90, {}}, {1.0f, {}}, {0, {}}, {0.1f, {}}, {0, {}}, {}};
    for (UnitStruct* unit : {&attacker, &target})
    {
        unit->groups.push_back({0, 0, {{0.1f, 1.0f}}}); // damage reduction
        unit->groups.push_back({1, 0, {}});             // ignore defence
        unit->groups.push_back({2, 0, {}});             // ignore energy field
    }
    const float bonus = 0.25f;
    auto correlation = [&](int a, int d) {
        if (a == 0 || d == 0 || a == d)
            return 1.0f;
        auto cycle = [](int e) { return e == 5 ? 6 : e == 6 ? 5 : e; };
        const int x = cycle(a), y = cycle(d);
        if (x >= 7 && y >= 7)
            return 1.0f - bonus;
        if (x >= 7 || y >= 7)
            return 1.0f;
        const int distance = std::abs(x - y);
        if (distance == 1)
            return x < y ? 1.0f + bonus : 1.0f - bonus;
        if (distance == 3)
            return x > y ? 1.0f + bonus : 1.0f - bonus;
        return 1.0f;
    };
    int64_t dealt = 0;
    for (auto _ : state)
    {
        target.hp = target.maxHp;
        for (int i = 0; i < kHits; ++i)
        {
            // The records of one attack, as plain C++ would make them: the
            // attack with its hit list, and the hit's sides.
            struct Attack
            {
                std::vector<Hit> hits;
                int totalDamage = 0;
            };
            struct Info
            {
                std::vector<UnitStruct*> attackers, victims;
                float totalAttack = 0;
                int suffered = 0;
            };
            auto attack = std::make_unique<Attack>();
            attack->hits.push_back(Hit{1.0f, attacker.element, 0});
            Hit* hit = &attack->hits[0];
            auto info = std::make_unique<Info>();
            info->attackers.push_back(&attacker);
            info->victims.push_back(&target);
            float miss = std::max(0.0f, (1.0f - attacker.accuracy.value()) + target.dodge.value());
            hit->type = draw(miss) ? 3 : draw(std::max(0.0f, attacker.crit.value())) ? 2 : 1;
            const float total = std::max(0.0f, attacker.atk.value() * (1.0f + VantaEngine::Random::Range(-0.2f, 0.2f)));
            if (hit->type == 3)
                continue;
            for (const Group& group : target.groups)
                if (group.point == 16 && !group.records.empty())
                    benchmark::DoNotOptimize(group);
            const float reduction = anyChance(attacker.find(1)) ? 0.0f : target.def.value() / 3.0f;
            float factor = correlation(hit->element, target.element);
            if (factor > 1.0f)
                factor += attacker.weakness.value();
            float damage = (total - reduction) * std::max(factor, 0.0f);
            damage = std::max(damage, attacker.atk.value() / 3.0f);
            (void)anyChance(attacker.find(2));
            float removed = 0;
            if (const Group* group = target.find(0))
                for (const Status& record : group->records)
                    removed += draw(record.chance) ? record.value : 0.0f;
            const int amount = std::max(1, static_cast<int>(std::floor(damage * hit->percent * std::max(0.0f, 1.0f - removed))));
            info->suffered = amount;
            attack->totalDamage += amount;
            target.hp = std::max(0, target.hp - amount);
            dealt += attack->totalDamage;
            benchmark::DoNotOptimize(info.get());
        }
        benchmark::DoNotOptimize(dealt);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}

BENCHMARK(BM_BattleHit)->Name("BattleHit/OneAttack_10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BattleHit)->Name("Baseline/BattleHit/plain_structs_same_formula_and_draws_10000")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TaskPool)->Name("TaskPool/1000")->Iterations(100);
BENCHMARK(BM_MovementCoroutines)->Name("MovementCoroutines/1000");
BENCHMARK(BM_Baseline_MovementCoroutines)->Name("Baseline/MovementCoroutines/1000_plain_loop_writing_positions");
BENCHMARK(BM_Baseline_TaskPool)->Name("Baseline/TaskPool/1000_flags_plain_loop")->Iterations(100);
BENCHMARK(BM_AttributeReads)->Name("BattleUnit/attribute_reads");
BENCHMARK(BM_Baseline_AttributeReads)->Name("Baseline/BattleUnit/plain_structs_same_sums");

// The boot's download lists: the game state's list of a player with 300 units of 100
// kinds (each kind's record once) and the full list of 100 unit, 200 monster and 100
// dungeon records, beside a plain loop collecting the same records' pointers into a
// std::unordered_set and the tables' into a vector.
constexpr int kListUnits = 300;
constexpr int kListKinds = 100;

objrt::Ref<game::GameMetaManager> ListTables()
{
    static objrt::Handle<game::GameMetaManager> s_manager;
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
        objrt::Ref<UlviBase::MetaObjectList> game = game::GameUtility::GetAllObjectsFromGameState(nullptr);
        objrt::Ref<UlviBase::MetaObjectList> full = game::GameUtility::GetFullDLCData();
        benchmark::DoNotOptimize(game->get_Count() + full->get_Count());
    }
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
        std::unordered_set<UlviBase::MBaseObject*> seen;
        for (auto entry : *player->GetAllUnits())
            if (objrt::Ref<UlviBase::MetaObjectList> records = entry.value->GetAllMetaObjects())
                for (objrt::Ref<UlviBase::MBaseObject> record : *records)
                    seen.insert(record.Get());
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
// ---- News popup: Init of 100 news rows (sorted, instantiated from the template
// row, placed by their measured height and filled) beside instantiating, placing and
// measuring the same 100 rows directly.
constexpr int kNewsRows = 100;

struct NewsPopupWorld
{
    // Held as handles: the world outlives every collection.
    objrt::Handle<game::NewsPopupHandler> popupHandle;
    objrt::Handle<game::NewsPopupHandler::NewsList> itemsHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<UlviBase::GameLoader> loaderHandle;
    objrt::Ref<game::NewsPopupHandler> popup() { return popupHandle.Target(); }
    // Other rows install loaders of their own: the popup reads this world's player.
    void Install()
    {
        objrt::Ref<UlviBase::GameLoader> loader = loaderHandle.Target();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_gameStateManager->m_player = playerHandle.Target();
        UlviBase::GameLoader::set_Instance(loader);
    }
    objrt::Ref<game::NewsPopupHandler::NewsList> items() { return itemsHandle.Target(); }
    NewsPopupWorld()
    {
        ThePopupLayerPrefab();
        loaderHandle = objrt::Handle<UlviBase::GameLoader>(objrt::New<UlviBase::GameLoader>());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        Install();
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("News"));
        objrt::Ref<game::NewsPopupHandler> popup = root->AddComponent<game::NewsPopupHandler>();
        popupHandle = objrt::Handle<game::NewsPopupHandler>(popup);
        popup->m_newsListPanel = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("NewsList"));
        objrt::Ref<VantaEngine::GameObject> row = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Row"));
        row->get_transform()->set_parent(popup->m_newsListPanel->get_transform());
        objrt::Ref<game::NewsHeaderObject> header = row->AddComponent<game::NewsHeaderObject>();
        auto child = [&](const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(row->get_transform());
            return go;
        };
        child("Strip")->AddComponent<game::UISprite>()->get_transform()->set_localScale(VantaEngine::Vector3{228, 36, 1});
        header->m_titleLabel = child("Title")->AddComponent<game::UILabel>();
        header->m_timeLabel = child("Time")->AddComponent<game::UILabel>();
        header->m_newLabel = child("New")->AddComponent<game::UILabel>();
        header->m_selectedFrame = child("Frame");
        popup->m_templateObject = row;
        objrt::Ref<game::NewsPopupHandler::NewsList> items = objrt::New<game::NewsPopupHandler::NewsList>();
        itemsHandle = objrt::Handle<game::NewsPopupHandler::NewsList>(items);
        for (int i = 0; i < kNewsRows; ++i)
        {
            objrt::Ref<game::NewsData> item = objrt::New<game::NewsData>();
            item->news_id = 1000 + i;
            item->weight = (i * 37) % kNewsRows;
            item->title = System::String::NewUtf8("News " + std::to_string(i));
            item->expire_time = 1798675200.0 + 3600.0 * i;
            items->Add(item);
        }
    }
    // Every row but the template goes.
    void Clear()
    {
        objrt::Ref<VantaEngine::Transform> list = popup()->m_newsListPanel->get_transform();
        while (list->get_childCount() > 1)
            VantaEngine::Object::DestroyImmediate(list->GetChild(1)->get_gameObject());
    }
};

NewsPopupWorld& TheNewsPopupWorld()
{
    static NewsPopupWorld* s_World = new NewsPopupWorld();
    return *s_World;
}

void BM_NewsPopupInit(benchmark::State& state)
{
    NewsPopupWorld& world = TheNewsPopupWorld();
    world.Install();
    for (auto _ : state)
    {
        world.popup()->StopAllCoroutines();
        world.popup()->Init(world.items(), 1798675200.0);
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    world.popup()->StopAllCoroutines();
    state.SetItemsProcessed(state.iterations() * kNewsRows);
}

void BM_Baseline_NewsPopupInit(benchmark::State& state)
{
    NewsPopupWorld& world = TheNewsPopupWorld();
    objrt::Ref<game::NewsPopupHandler> popup = world.popup();
    objrt::Ref<VantaEngine::Transform> list = popup->m_newsListPanel->get_transform();
    for (auto _ : state)
    {
        float y = 0;
        for (int i = 0; i < kNewsRows; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> row =
                VantaEngine::Object::Instantiate(popup->m_templateObject).As<VantaEngine::GameObject>();
            objrt::Ref<VantaEngine::Transform> transform = row->get_transform();
            transform->set_parent(list);
            transform->set_localPosition(VantaEngine::Vector3{0, y, -1});
            transform->set_localScale(VantaEngine::Vector3{1, 1, 1});
            y -= game::WidgetMath::CalculateRelativeWidgetBounds(transform).get_size().y;
        }
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNewsRows);
}

BENCHMARK(BM_NewsPopupInit)->Name("NewsPopupInit/100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_NewsPopupInit)->Name("Baseline/NewsPopupInit/100_instantiate_place_measure")
    ->Unit(benchmark::kMillisecond);
// ---- dungeon unlock queries

constexpr int kChapters = 15;

// Fifteen chapters of fifteen normal nodes, each with its elite twin after it; the
// player has cleared the first chapter and up to node 7 of the second.
objrt::Ref<game::GameMetaManager> ChapterTables()
{
    std::string json = "{\"data\":{";
    bool first = true;
    for (int chapter = 1; chapter <= kChapters; ++chapter)
        for (int node = 1; node <= 15; ++node)
            for (int type : {1, 2})
            {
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
    objrt::Ref<game::GameMetaManager> tables = ChapterTables();
    TablesScope scope(tables);
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    for (int id : ClearedNodes())
        player->SavePlayerHistory(System::String::NewUtf8("level_stats"), id, objrt::New<UlviBase::Dict>());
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
    auto find = [&](auto match) -> const Dungeon* {
        for (const Dungeon& d : dungeons)
            if (match(d))
                return &d;
        return nullptr;
    };
    auto complete = [&](const Dungeon* d) { return d && cleared.count(std::to_string(d->id)) != 0; };
    for (auto _ : state)
    {
        int32_t open = 0;
        for (const Dungeon& dungeon : dungeons)
        {
            bool unlocked;
            if (dungeon.type == 2)
            {
                const Dungeon* last = find([](const Dungeon& d) { return d.chapter == 1 && d.type == 1 && d.node == 15; });
                const Dungeon* twin = find([&](const Dungeon& d) {
                    return d.type != 2 && d.chapter == dungeon.chapter && d.node == dungeon.node;
                });
                unlocked = complete(last) && complete(twin);
            }
            else
                unlocked = furthest >= dungeon.id;
            open += unlocked ? 1 : 0;
        }
        benchmark::DoNotOptimize(open);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dungeons.size()));
}

BENCHMARK(BM_DungeonUnlock)->Name("DungeonQueries/IsDungeonUnlock_every_dungeon_of_15_chapters");
BENCHMARK(BM_Baseline_DungeonUnlock)->Name("Baseline/DungeonQueries/plain_vectors_of_structs_same_walks");

// A player unit entering battle: `PlayerUnitData.init` of 300 units built in
// code, each with a heroic skill, two passive skills and a passive buff (one
// damage, buff, shield and recovery process), at level 10 and rank 7, beside
// plain C++ parsing the same variable texts and summing the same statistics
// into structs.
namespace bench_skills
{
constexpr int kSkillUnits = 300;
constexpr int32_t kSkillLevel = 3;
constexpr int32_t kUnitLevel = 10;

struct SkillTexts
{
    game::PROC_TYPE type;
    std::vector<const char*> variables;
};

const SkillTexts kSkills[4] = {
    {game::PROC_TYPE::DAMAGE_FX, {"one", "150;10", "30;30;40", "100;80", "fire"}},
    {game::PROC_TYPE::BUFF_FX, {"atk", "20;2", "def", "10;1", "", "", "", "", "3;0"}},
    {game::PROC_TYPE::SHIELD_FX, {"500;50", "10;0", "fire", "2", "3;0"}},
    {game::PROC_TYPE::RECOVER_FX, {"100;10", "", "10;0", "", "", "", "3;0"}},
};

// Initial value and growth of HP, MP, ATK, DEF, DEX, REC, accuracy, dodge,
// critical chance, critical damage, the eleven resistances and speed.
constexpr float kBase[][2] = {{500, 50}, {100, 0}, {120, 16}, {80, 11}, {30, 1}, {40, 5}, {95, 0.1f}, {5, 0.05f},
                              {10, 0.1f}, {150, 0.5f}, {20, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                              {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 0}};

objrt::Ref<game::SkillData> Skill(const SkillTexts& texts, int32_t id)
{
    objrt::Ref<game::ProcessData> record = objrt::New<game::ProcessData>();
    record->set_type(texts.type);
    record->set_TargetType(texts.type == game::PROC_TYPE::DAMAGE_FX ? 32 : game::SkillProcess::kSelfTarget);
    objrt::Ref<game::ProcessData::Texts> list = objrt::New<game::ProcessData::Texts>();
    for (const char* variable : texts.variables)
        list->Add(System::String::NewUtf8(variable));
    record->set_varList(list);
    objrt::Ref<game::SkillBaseData::Processes> processes = objrt::New<game::SkillBaseData::Processes>();
    processes->Add(record);
    objrt::Ref<game::SkillData> skill =
        objrt::New<game::SkillData>(objrt::New<game::SkillBaseData>(processes, id, System::String::NewUtf8("100;5")));
    skill->set_level(kSkillLevel);
    return skill;
}

objrt::Ref<game::PlayerData> Definition(int32_t index)
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    auto pair = [](const float (&v)[2]) { return objrt::New<game::UnitBaseAttribute>(v[0], v[1]); };
    base->m_elementType = game::ELEMENT_TYPE::FIRE;
    base->HP = pair(kBase[0]);
    base->MP = pair(kBase[1]);
    base->ATK = pair(kBase[2]);
    base->DEF = pair(kBase[3]);
    base->DEX = pair(kBase[4]);
    base->REC = pair(kBase[5]);
    base->HitAccuracy = pair(kBase[6]);
    base->Dodge = pair(kBase[7]);
    base->CriticalChance = pair(kBase[8]);
    base->CriticalDmg = pair(kBase[9]);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(kBase[10 + i]));
    base->Speed = pair(kBase[21]);
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = objrt::New<game::UnitBaseAttribute>(0.0f, 0.0f);
    objrt::Ref<game::PlayerSpecData> spec = objrt::New<game::PlayerSpecData>();
    spec->set_triggeredSkillData(Skill(kSkills[0], index * 4));
    objrt::Ref<game::PlayerSpecData::Skills> passives = objrt::New<game::PlayerSpecData::Skills>();
    passives->Add(Skill(kSkills[1], index * 4 + 1));
    passives->Add(Skill(kSkills[2], index * 4 + 2));
    spec->set_passiveSkillDataList(passives);
    spec->set_passiveBuffData(Skill(kSkills[3], index * 4 + 3));
    objrt::Ref<game::PlayerData> data = objrt::New<game::PlayerData>();
    data->set_unitBaseData(base);
    data->set_playerSpecData(spec);
    data->level = kUnitLevel;
    data->rarity = 3;
    data->promotionRank = 7;
    return data;
}

// The plain form: a pair "a;b" read with strtof, a list "a;b;c" into floats.
std::vector<float> Split(const std::string& text)
{
    std::vector<float> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(std::strtof(text.substr(start, end - start).c_str(), nullptr));
        start = end + 1;
    }
    return parts;
}

struct PlainProcess
{
    std::vector<std::string> keys;
    std::vector<float> values;
    int32_t turns = 0;
};

struct PlainSkillUnit
{
    float stats[22];
    float maxMP;
    PlainProcess processes[4];
};
}

void BM_SkillBuild(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    using Units = System::Collections::Generic::List<objrt::Ref<game::PlayerUnitData>>;
    using Definitions = System::Collections::Generic::List<objrt::Ref<game::PlayerData>>;
    objrt::Handle<Units> units(objrt::New<Units>());
    objrt::Handle<Definitions> definitions(objrt::New<Definitions>());
    for (int i = 0; i < bench_skills::kSkillUnits; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object =
            objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Unit"));
        units.Target()->Add(object->AddComponent<game::PlayerUnitData>());
        definitions.Target()->Add(bench_skills::Definition(i));
    }
    int64_t mp = 0;
    for (auto _ : state)
    {
        Units& list = *units.Target();
        Definitions& data = *definitions.Target();
        for (int32_t i = 0; i < list.get_Count(); ++i)
        {
            objrt::Ref<game::PlayerUnitData> unit = list.get_Item(i);
            unit->init(data.get_Item(i));
            mp += unit->get_maxMP();
        }
        benchmark::DoNotOptimize(mp);
    }
    for (objrt::Ref<game::PlayerUnitData> unit : *units.Target())
        VantaEngine::Object::DestroyImmediate(unit->get_gameObject());
    state.SetItemsProcessed(state.iterations() * bench_skills::kSkillUnits);
}

void BM_Baseline_SkillBuild(benchmark::State& state)
{
    using namespace bench_skills;
    // The same texts per unit, as each unit's records hold their own.
    std::vector<std::vector<std::vector<std::string>>> texts(kSkillUnits);
    for (auto& unit : texts)
        for (const SkillTexts& skill : kSkills)
            unit.emplace_back(skill.variables.begin(), skill.variables.end());
    // The tables the unit reads (game variables, rarity and rank growth), looked
    // up by name and id as the game looks them up; all empty, as in the run.
    std::unordered_map<std::string, std::unordered_map<int64_t, float>> tables = {
        {"game_variables", {}}, {"evolution_data", {}}, {"promotion_growth", {}}, {"class_type_data", {}}};
    auto lookUp = [&tables](const char* table, int64_t id, float missing) {
        const auto& rows = tables.at(std::string(table));
        auto row = rows.find(id);
        return row == rows.end() ? missing : row->second;
    };
    std::vector<PlainSkillUnit> units(kSkillUnits);
    int64_t mp = 0;
    for (auto _ : state)
    {
        for (int u = 0; u < kSkillUnits; ++u)
        {
            PlainSkillUnit& unit = units[u];
            for (int k = 0; k < 22; ++k)
            {
                const bool share = k >= 6 && k < 21;
                const bool grows = k >= 2 && k < 6;
                const float modifier = lookUp("evolution_data", 3, 1.0f) + lookUp("promotion_growth", 7, 1.0f);
                const float growth = grows ? lookUp("class_type_data", 0, 1.0f) : 1.0f;
                unit.stats[k] =
                    (share ? kBase[k][0] / 100.0f : kBase[k][0]) + kUnitLevel * kBase[k][1] * growth * modifier;
            }
            float gains = 0.0f;
            for (int64_t id = 11; id <= 15; ++id)
                gains += lookUp("game_variables", id, 0.0f) / 100.0f;
            const std::vector<float> cost = Split("100;5");
            unit.maxMP = cost[0] + kSkillLevel * cost[1] + gains;
            for (int p = 0; p < 4; ++p)
            {
                PlainProcess& process = unit.processes[p];
                process.keys.clear();
                process.values.clear();
                const std::vector<std::string>& vars = texts[u][p];
                for (size_t v = 0; v < vars.size(); ++v)
                {
                    const std::string& text = vars[v];
                    if (text.empty())
                        continue;
                    if (text.find(';') == std::string::npos && !std::isdigit(static_cast<unsigned char>(text[0])))
                    {
                        process.keys.push_back(text);
                        continue;
                    }
                    const std::vector<float> parts = Split(text);
                    if (parts.size() == 2)
                        process.values.push_back((parts[0] + kSkillLevel * parts[1]) / 100.0f);
                    else
                        for (float part : parts)
                            process.values.push_back(part / 100.0f);
                }
                process.turns = static_cast<int32_t>(Split(vars.back().empty() ? "0" : vars.back())[0]);
            }
            mp += static_cast<int64_t>(unit.maxMP);
        }
        benchmark::DoNotOptimize(mp);
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * kSkillUnits);
}

BENCHMARK(BM_SkillBuild)->Name("SkillBuild/300_units")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SkillBuild)->Name("Baseline/SkillBuild/plain_parse_and_struct_sums_300_units")
    ->Unit(benchmark::kMillisecond);

// A fallen enemy's drops: `generateTask` of 100 drops with four bounce heights
// each (times, gravity, landing points and the bounce tasks), beside plain C++
// computing the same bounce times and landing points into vectors.
namespace bench_drops
{
constexpr int kDrops = 100;
constexpr float kHeights[4] = {1.5f, 0.8f, 0.4f, 0.15f};
constexpr float kDropTime = 1.0f;

VantaEngine::Vector3 EndOf(int i)
{
    return VantaEngine::Vector3(0.05f * static_cast<float>(i % 10) - 0.25f, 0.0f, 0.03f * static_cast<float>(i / 10));
}
}

void BM_DropBounce(benchmark::State& state)
{
    using namespace bench_drops;
    ThePlayer();
    objrt::Ref<VantaEngine::GameObject> owner = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Owner"));
    using Drops = System::Collections::Generic::List<objrt::Ref<game::DropItem>>;
    objrt::Handle<Drops> drops(objrt::New<Drops>());
    for (int i = 0; i < kDrops; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Drop"));
        objrt::Ref<game::DropItem> drop = object->AddComponent<bench_battle::SizedDrop>();
        objrt::Ref<game::DropItem::Heights> heights = objrt::Array<float>::New(4);
        for (int32_t k = 0; k < 4; ++k)
            (*heights)[k] = kHeights[k];
        drop->set_jumpHeights(heights);
        drop->set_dropDuration(kDropTime);
        drop->init(owner, nullptr);
        drop->set_endPos(EndOf(i));
        drops.Target()->Add(drop);
    }
    int64_t bounces = 0;
    for (auto _ : state)
    {
        for (objrt::Ref<game::DropItem> drop : *drops.Target())
            bounces += drop->generateTask(kDrops)->get_taskCnt();
        benchmark::DoNotOptimize(bounces);
    }
    for (objrt::Ref<game::DropItem> drop : *drops.Target())
        VantaEngine::Object::DestroyImmediate(drop->get_gameObject());
    VantaEngine::Object::DestroyImmediate(owner);
    state.SetItemsProcessed(state.iterations() * kDrops);
}

void BM_Baseline_DropBounce(benchmark::State& state)
{
    using namespace bench_drops;
    // The same series of bounce groups as plain heap objects: each group a sound
    // step and an arc step with its target, gravity and speed.
    struct Step
    {
        virtual ~Step() = default;
    };
    struct SoundStep : Step
    {
        explicit SoundStep(float v) : volume(v) {}
        float volume;
    };
    struct ArcStep : Step
    {
        ArcStep(float px, float py, float pz, float g, float v) : x(px), y(py), z(pz), gravity(g), speed(v) {}
        float x, y, z, gravity, speed;
    };
    struct Group
    {
        std::vector<std::unique_ptr<Step>> steps;
    };
    struct Series
    {
        std::vector<std::unique_ptr<Group>> groups;
    };
    // Each drop's series stays until the drop's next one, as the game's tasks do.
    std::vector<std::unique_ptr<Series>> made(kDrops);
    int64_t bounces = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kDrops; ++i)
        {
            // Start at the owner (0, 0, 0); land half the drop's height above the
            // landing point.
            const VantaEngine::Vector3 end = EndOf(i);
            const float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            const float lx = end.x, ly = end.y + 0.25f, lz = end.z;
            const float vx = (lx - sx) / kDropTime, vz = (lz - sz) / kDropTime;
            float times[4];
            float total = 0.0f;
            float y0 = sy;
            for (int k = 0; k < 4; ++k)
            {
                times[k] = std::sqrt(2.0f * kHeights[k]) + std::sqrt(2.0f * (y0 + kHeights[k] - ly));
                total += times[k];
                y0 = ly;
            }
            const float gravity = (total / kDropTime) * (total / kDropTime);
            const float speed = std::sqrt(vx * vx + vz * vz);
            auto series = std::make_unique<Series>();
            float px = sx, pz = sz;
            for (int k = 0; k < 4; ++k)
            {
                const float share = times[k] / total * kDropTime;
                px += vx * share;
                pz += vz * share;
                auto group = std::make_unique<Group>();
                group->steps.push_back(std::make_unique<SoundStep>(1.0f / kDrops));
                group->steps.push_back(std::make_unique<ArcStep>(px, ly, pz, gravity, speed));
                series->groups.push_back(std::move(group));
            }
            bounces += static_cast<int64_t>(series->groups.size());
            benchmark::DoNotOptimize(series.get());
            made[i] = std::move(series);
        }
        benchmark::DoNotOptimize(bounces);
    }
    state.SetItemsProcessed(state.iterations() * kDrops);
}

BENCHMARK(BM_DropBounce)->Name("DropBounce/100_drops");
BENCHMARK(BM_Baseline_DropBounce)->Name("Baseline/DropBounce/plain_times_and_landing_points_100_drops");
// ---- Dungeon confirmation: initWithData of each of 100 dungeons (one chapter; the
// last wave's monsters sorted bosses first, the loot filtered, sorted by id and made
// unique, the stars from the history, the arrows over the chapter's dungeons and
// the labels written) beside plain C++ doing the same look-ups in vectors of
// structs, the same sorts and the same label writes. The player's battle is an
// event's, so the layer makes no quest battle, and the layer has no rows to
// instantiate: both sides measure the screen's own work.

struct ConfirmWidgets
{
    objrt::Handle<VantaEngine::GameObject> root;
    std::vector<objrt::Handle<game::UILabel>> labels;
};

objrt::Ref<game::DungeonConfirmLayerHandler> ConfirmLayer(ConfirmWidgets& keep)
{
    objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Layer"));
    keep.root = objrt::Handle<VantaEngine::GameObject>(root);
    objrt::Ref<game::DungeonConfirmLayerHandler> h = root->AddComponent<game::DungeonConfirmLayerHandler>();
    auto child = [&](const char* name) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        object->get_transform()->set_parent(root->get_transform());
        return object;
    };
    for (objrt::Ref<game::UILabel>* label : {&h->m_labelDungeonTitle, &h->m_headerTitle, &h->m_labelDugeonDesc,
                                             &h->m_labelWaveValue, &h->m_labelEnergyValue, &h->m_labelPassTicketLeft,
                                             &h->m_labelRetries, &h->m_nextLabel, &h->m_enemiesLabel, &h->m_mayDropLabel})
    {
        *label = child("Label")->AddComponent<game::UILabel>();
        keep.labels.emplace_back(*label);
    }
    for (objrt::Ref<VantaEngine::GameObject>* button :
         {&h->m_passTicketBtn, &h->m_passTenTicketBtn, &h->m_normalBtn, &h->m_eliteBtn, &h->m_raidBtn,
          &h->m_rightArrowBtn, &h->m_leftArrowBtn, &h->m_refreshBtn, &h->m_dungeonConfirmNextButton})
        *button = child("Button");
    return h;
}

void EventBattle(const objrt::Ref<game::GamePlayer>& player)
{
    objrt::Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->event_data = objrt::New<game::MEventStartData>();
    player->battleData = battle;
    for (uint32_t id = 1; id <= kSetUpDungeons; id += 3)
    {
        objrt::Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
        record->set_Item(System::String::NewUtf8("stars"), objrt::Box(static_cast<int32_t>(id % 4)));
        player->SavePlayerHistory(System::String::NewUtf8("level_stats"), id, record);
    }
}

void BM_DungeonConfirmInit(benchmark::State& state)
{
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    EventBattle(player);
    ConfirmWidgets keep;
    objrt::Ref<game::DungeonConfirmLayerHandler> layer = ConfirmLayer(keep);
    std::vector<game::MDungeonData*> dungeons = RowsOf<game::MDungeonData>(SetUpTables::Get().manager.Target(), "dungeon_stats");
    for (auto _ : state)
    {
        for (game::MDungeonData* dungeon : dungeons)
            layer->initWithData(objrt::Ref<game::MDungeonData>(dungeon));
        benchmark::DoNotOptimize(layer->m_totalMonsterIds->get_Count());
    }
    VantaEngine::Object::DestroyImmediate(keep.root.Target());
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

void BM_Baseline_DungeonConfirmInit(benchmark::State& state)
{
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    EventBattle(player);
    ConfirmWidgets keep;
    objrt::Ref<game::DungeonConfirmLayerHandler> layer = ConfirmLayer(keep);
    objrt::Ref<game::GameMetaManager> manager = SetUpTables::Get().manager.Target();
    struct Dungeon { uint32_t id; int32_t type, chapter, node, big, stamina, mr, lr; };
    struct Group { int32_t gi, mq, rl; };
    struct Slot { int32_t gi, mt, mi; };
    struct Loot { int32_t ri, t, li; };
    std::vector<Dungeon> dungeons;
    for (game::MDungeonData* d : RowsOf<game::MDungeonData>(manager, "dungeon_stats"))
        dungeons.push_back({d->get_ID(), d->dt, d->ch, d->no, d->bn, d->st, d->mr, d->lr});
    std::vector<Group> groups;
    for (game::MDungeonBattleGroup* g : RowsOf<game::MDungeonBattleGroup>(manager, "dungeon_battle_group"))
        groups.push_back({g->gi, g->mq, g->rl});
    std::vector<Slot> slots;
    for (game::MDungeonMobGroup* m : RowsOf<game::MDungeonMobGroup>(manager, "mob_group_data"))
        slots.push_back({m->gi, m->mt, m->mi});
    std::vector<Loot> loot;
    for (game::MItemLoot* l : RowsOf<game::MItemLoot>(manager, "loot_data"))
        loot.push_back({l->ri, l->t, l->li});
    std::unordered_map<uint32_t, int32_t> stars;
    for (uint32_t id = 1; id <= kSetUpDungeons; id += 3)
        stars[id] = static_cast<int32_t>(id % 4);
    const int64_t furthest = player->m_curNormalNode;
    auto write = [](const objrt::Ref<game::UILabel>& label, const std::string& text) {
        label->set_text(System::String::NewUtf8(text));
    };
    for (auto _ : state)
    {
        std::size_t shown = 0;
        for (const Dungeon& d : dungeons)
        {
            // Tabs and arrows over the chapter's dungeons of the same kind.
            std::vector<const Dungeon*> chapter;
            for (const Dungeon& c : dungeons)
                if ((c.type == 1 || c.type == 2) && c.chapter == d.chapter)
                    chapter.push_back(&c);
            const Dungeon* next = nullptr;
            const Dungeon* prev = nullptr;
            for (const Dungeon* c : chapter)
            {
                if (c->type != d.type)
                    continue;
                if (c->node > d.node && ((!next && c->big) || (next && c->node < next->node && (c->big || c->id == furthest))))
                    next = c;
                if (c->node < d.node && c->big && (!prev || c->node > prev->node))
                    prev = c;
            }
            const std::string id = std::to_string(d.id);
            write(layer->m_labelDugeonDesc, "STAGE_DESCRIPTION_" + id);
            write(layer->m_labelWaveValue, "3");
            write(layer->m_labelEnergyValue, std::to_string(d.stamina));
            write(layer->m_labelPassTicketLeft, "0");
            auto found = stars.find(d.id);
            const int32_t rating = found == stars.end() ? 0 : found->second;
            // The last wave's monsters, bosses first.
            std::vector<uint32_t> monsters;
            for (const Group& g : groups)
            {
                if (g.gi != d.mr || g.mq != 3)
                    continue;
                std::vector<const Slot*> own;
                for (const Slot& s : slots)
                    if (s.gi == g.rl && s.mi >= 1)
                        own.push_back(&s);
                std::stable_sort(own.begin(), own.end(), [](const Slot* a, const Slot* b) { return a->mt < b->mt; });
                for (const Slot* s : own)
                    if (s->mt == 3)
                        monsters.push_back(static_cast<uint32_t>(s->mi));
                for (const Slot* s : own)
                    if (s->mt != 0 && s->mt != 3)
                        monsters.push_back(static_cast<uint32_t>(s->mi));
            }
            // The drops: no gold outside gold dungeons, by id, one per id.
            std::vector<const Loot*> rows;
            for (const Loot& l : loot)
                if (l.ri == d.lr && (d.type == 5 || l.t != 2))
                    rows.push_back(&l);
            std::stable_sort(rows.begin(), rows.end(), [](const Loot* a, const Loot* b) { return a->li < b->li; });
            std::vector<const Loot*> drops;
            uint32_t previous = 4294967295u;
            for (const Loot* l : rows)
                if (static_cast<uint32_t>(l->li) != previous)
                {
                    previous = static_cast<uint32_t>(l->li);
                    drops.push_back(l);
                }
            write(layer->m_headerTitle, "AREA_" + std::to_string(d.chapter) + " " + std::to_string(d.chapter) + "-" +
                                            std::to_string(d.node));
            write(layer->m_labelDungeonTitle, "STAGE_NAME_" + id);
            shown += monsters.size() + drops.size() + static_cast<std::size_t>(rating) + (next ? 1 : 0) + (prev ? 1 : 0);
        }
        benchmark::DoNotOptimize(shown);
    }
    VantaEngine::Object::DestroyImmediate(keep.root.Target());
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

BENCHMARK(BM_DungeonConfirmInit)->Name("DungeonConfirmInit/100_dungeons");
BENCHMARK(BM_Baseline_DungeonConfirmInit)->Name("Baseline/DungeonConfirmInit/100_plain_struct_walks_sorts_and_label_writes");
// A battle resume record of six units, two battle items and 50 rewards.
objrt::Ref<game::BattleResumeData> FullResumeRecord()
{
    objrt::Ref<game::BattleResumeData> record = objrt::New<game::BattleResumeData>();
    record->m_unitResumeDataList = objrt::New<game::BattleResumeData::Units>();
    for (uint32_t slot = 0; slot < 6; ++slot)
        record->m_unitResumeDataList->Add(objrt::New<game::UnitResumeData>(1000 + slot, 300 + slot, 20, slot == 2));
    record->m_itemResumeDataList = objrt::New<game::BattleResumeData::Items>();
    record->m_itemResumeDataList->Add(objrt::New<game::ItemResumeData>(61u, 5));
    record->m_itemResumeDataList->Add(objrt::New<game::ItemResumeData>());
    record->m_rewardList = objrt::New<game::BattleResumeData::Rewards>();
    for (uint32_t i = 0; i < 50; ++i)
        record->m_rewardList->Add(objrt::New<game::RewardItem>(static_cast<int32_t>(i % 5), 9000 + i));
    record->m_currentWave = 3;
    record->m_coinReward = 1250;
    return record;
}

void BM_ResumeRecordRoundTrip(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<game::BattleResumeData> record = FullResumeRecord();
    for (auto _ : state)
    {
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(record->ToDict()));
        objrt::Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        objrt::Ref<game::BattleResumeData> read = objrt::New<game::BattleResumeData>();
        read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        if (!read->m_rewardList || read->m_rewardList->get_Count() != 50)
            state.SkipWithError("the record did not read back");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Baseline_ResumeRecordRoundTrip(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::Dict> dict = FullResumeRecord()->ToDict();
    for (auto _ : state)
    {
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
        objrt::Ref<System::Object> value = UlviBase::Json::Deserialize(std::string_view(json));
        if (!value)
            state.SkipWithError("the record did not parse");
        benchmark::DoNotOptimize(value.Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ResumeRecordRoundTrip)->Name("ResumeRecord/RoundTrip");
BENCHMARK(BM_Baseline_ResumeRecordRoundTrip)->Name("Baseline/ResumeRecord/serialize_deserialize_its_dictionary");

// The descriptions of 300 skills: each a damage process (one number) and a status
// process of two pairs (two numbers) at a level of 1 to 10, into a template of three
// placeholders; the templates come from a localized-text database of their own.
namespace bench_skill_text
{
constexpr int kSkills = 300;

std::string Entry(int i, int k)
{
    return std::to_string(100 + i) + "." + std::to_string(k) + ";" + std::to_string(k + 1) + ".25";
}

std::string Template(int i)
{
    return "Deals {0} damage to foe " + std::to_string(i) + ", then {1} and {2} for three turns.";
}

// The skills' templates under their keys, in the benchmark's sandbox.
void Database()
{
    static bool made = [] {
        const std::string path = TheDatabase().home + "/Documents/skills.sq";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string script = "create table localized_texts (TOKEN text, en text, ja text); begin;";
        for (int i = 0; i < kSkills; ++i)
        {
            char key[16];
            std::snprintf(key, sizeof key, "SKD_%05d", i + 1);
            script += std::string("insert into localized_texts values ('") + key + "', '" + Template(i) + "', '');";
        }
        script += "commit; create index token_index on localized_texts (TOKEN);";
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return true;
    }();
    (void)made;
}

objrt::Ref<game::GameMetaManager> Tables()
{
    std::string json = "{\"data\": {";
    for (int i = 0; i < kSkills; ++i)
    {
        const std::string id = std::to_string(i + 1);
        json += (i ? ", \"" : "\"") + id + "\": {\"_id\": " + id + ", \"p1\": 23, \"p1tp\": \"1\", \"p1v\": {\"2\": \"" +
                Entry(i, 0) + "\"}, \"p2\": 1, \"p2tp\": \"1\", \"p2v\": {\"1\": \"poison\", \"2\": \"" + Entry(i, 1) +
                "\", \"3\": \"stun\", \"4\": \"" + Entry(i, 2) + "\"}}";
    }
    json += "}, \"key\": \"1\"}";
    objrt::Ref<game::GameMetaManager> tables = objrt::New<game::GameMetaManager>();
    tables->PopulateTable(System::String::NewUtf8("unit_skill_data"),
                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    return tables;
}
}

void BM_SkillDescriptions(benchmark::State& state)
{
    using namespace bench_skill_text;
    ThePlayer();
    Database();
    game::SqlText::ConfigureDb(System::String::NewUtf8("skills.sq"));
    TablesScope scope(Tables());
    using Skills = System::Collections::Generic::List<objrt::Ref<game::UnitSkillObject>>;
    objrt::Handle<Skills> skills(objrt::New<Skills>());
    for (int i = 0; i < kSkills; ++i)
        skills.Target()->Add(
            objrt::New<game::UnitSkillObject>(i + 1, 1 + i % 10, 0, true, false, nullptr, false, false, false));
    const std::string first =
        objrt::ToUtf8(objrt::New<game::SkillDataParser>(skills.Target()->get_Item(0), nullptr)->GetProcessedValue());
    if (first != "Deals 101.25 damage to foe 0, then 102.35 and 103.45 for three turns.")
        state.SkipWithError(("the description did not fill: " + first).c_str());
    int64_t length = 0;
    for (auto _ : state)
    {
        Skills& list = *skills.Target();
        for (int32_t i = 0; i < list.get_Count(); ++i)
            length += objrt::New<game::SkillDataParser>(list.get_Item(i), nullptr)->GetProcessedValue()->Length();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kSkills);
}

// The same entries split at their semicolons and read with std::from_chars, the
// numbers written with snprintf (two decimals, trailing zeros dropped) into the
// same templates.
void BM_Baseline_SkillDescriptions(benchmark::State& state)
{
    using namespace bench_skill_text;
    std::vector<std::vector<std::string>> entries(kSkills);
    std::vector<std::string> templates(kSkills);
    for (int i = 0; i < kSkills; ++i)
    {
        entries[i] = {Entry(i, 0), Entry(i, 1), Entry(i, 2)};
        templates[i] = Template(i);
    }
    const auto number = [](std::string_view text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSkills; ++i)
        {
            const int level = 1 + i % 10;
            std::string text = templates[i];
            for (int k = 0; k < 3; ++k)
            {
                const std::string& entry = entries[i][k];
                const std::size_t semi = entry.find(';');
                const double value = number(std::string_view(entry).substr(0, semi)) +
                                     number(std::string_view(entry).substr(semi + 1)) * level;
                char printed[64];
                int n = std::snprintf(printed, sizeof printed, "%.2f", value);
                while (n > 0 && printed[n - 1] == '0')
                    --n;
                if (n > 0 && printed[n - 1] == '.')
                    --n;
                const std::string token = "{" + std::to_string(k) + "}";
                const std::size_t at = text.find(token);
                if (at != std::string::npos)
                    text.replace(at, token.size(), printed, static_cast<std::size_t>(n));
            }
            length += static_cast<int64_t>(text.size());
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kSkills);
}

BENCHMARK(BM_SkillDescriptions)->Name("SkillDescriptions/300_skills");
BENCHMARK(BM_Baseline_SkillDescriptions)->Name("Baseline/SkillDescriptions/from_chars_snprintf_300_skills");

// The action order: 10000 picks of the next unit over six units a side, two of them
// knocked out, through the controller's rebuild, filter and dexterity sort of the
// handler's unit lists; beside a plain loop doing the same rebuild, filter and sort
// over a vector of structs.
constexpr int kOrderPicks = 10000;
constexpr float kOrderDex[12] = {42, 35, 30, 27, 20, 14, 40, 33, 25, 22, 18, 11};
constexpr bool kOrderKnockedOut[12] = {false, false, false, true, false, false,
                                       false, true, false, false, false, false};

void BM_ActionOrder(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleUnitHandler> handler = objrt::New<game::BattleUnitHandler>();
    handler->Start();
    std::vector<objrt::Handle<VantaEngine::GameObject>> objects;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        unit->DEX = objrt::New<game::DexAttribute>(objrt::New<game::UnitBaseAttribute>(kOrderDex[i], 0.0f));
        unit->DEX->initBaseValue();
        if (kOrderKnockedOut[i])
            unit->setHP(int32_t{0});
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        objects.emplace_back(unit->get_gameObject());
    }
    objrt::Ref<game::BattleControl> control = objrt::New<game::BattleControl>();
    control->m_unitHandler = handler;
    int64_t picked = 0;
    for (auto _ : state)
    {
        control->resetGenerateNextUnit();
        for (int i = 0; i < kOrderPicks; ++i)
            picked += control->generateNextUnit() ? 1 : 0;
        benchmark::DoNotOptimize(picked);
    }
    for (const objrt::Handle<VantaEngine::GameObject>& object : objects)
        VantaEngine::Object::DestroyImmediate(object.Target());
    state.SetItemsProcessed(state.iterations() * kOrderPicks);
}

void BM_Baseline_ActionOrder(benchmark::State& state)
{
    struct Unit
    {
        int dex;
        bool knockedOut;
    };
    std::vector<Unit> units;
    for (int i = 0; i < 12; ++i)
        units.push_back({static_cast<int>(kOrderDex[i]), kOrderKnockedOut[i]});
    std::vector<const Unit*> available;
    bool turnOpen = false;
    int iteration = 0, minDex = 0;
    auto filterSort = [](std::vector<const Unit*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Unit* u) { return u->knockedOut; }), list.end());
        std::stable_sort(list.begin(), list.end(), [](const Unit* a, const Unit* b) { return a->dex > b->dex; });
    };
    auto rebuild = [&] {
        available.clear();
        for (const Unit& unit : units)
            available.push_back(&unit);
        filterSort(available);
    };
    auto take = [&] {
        const Unit* first = available.front();
        available.erase(available.begin());
        return first;
    };
    auto newTurn = [&]() -> const Unit* {
        rebuild();
        turnOpen = true;
        if (available.empty())
            return nullptr;
        iteration = 0;
        minDex = available.back()->dex;
        return take();
    };
    auto next = [&]() -> const Unit* {
        if (!turnOpen)
            return newTurn();
        filterSort(available);
        if (!available.empty() && available.front()->dex >= iteration * minDex)
            return take();
        rebuild();
        if (available.empty())
            return nullptr;
        ++iteration;
        if (available.front()->dex < iteration * minDex)
            return newTurn();
        return take();
    };
    int64_t picked = 0;
    for (auto _ : state)
    {
        turnOpen = false;
        for (int i = 0; i < kOrderPicks; ++i)
            picked += next() ? 1 : 0;
        benchmark::DoNotOptimize(picked);
    }
    state.SetItemsProcessed(state.iterations() * kOrderPicks);
}

BENCHMARK(BM_ActionOrder)->Name("ActionOrder/6v6")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ActionOrder)->Name("Baseline/ActionOrder/6v6_plain_structs_rebuild_filter_sort")
    ->Unit(benchmark::kMillisecond);
// The home screen's quest map: 15 chapter maps of 40 nodes (every fifth a big one
// with three star slots and a lock, elite twins in the tables, half the chapters
// cleared), UIMapHandler.Init on each beside a plain loop setting the same node
// sprites, colours, colliders, indicators, stars and locks through kept references.
constexpr int kMapChapters = 15;
constexpr int kMapNodes = 40;

objrt::Ref<game::GameMetaManager> QuestMapTables()
{
    std::string json = "{\"data\":{";
    bool first = true;
    for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        for (int node = 1; node <= kMapNodes; ++node)
            for (int type : {1, 2})
            {
                int id = type * 100000 + chapter * 100 + node;
                json += std::string(first ? "\"" : ",\"") + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                        ",\"dt\":" + std::to_string(type) + ",\"ch\":" + std::to_string(chapter) +
                        ",\"no\":" + std::to_string(node) + ",\"bn\":" + (node % 5 == 0 ? "1" : "0") + "}";
                first = false;
            }
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    manager->PopulateTable(System::String::NewUtf8("dungeon_stats"),
                           UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>());
    return manager;
}

struct QuestMapNode
{
    objrt::Handle<VantaEngine::GameObject> color, indicator, lock;
    objrt::Handle<game::UISprite> colorSprite;
    objrt::Handle<VantaEngine::BoxCollider> collider;
    std::vector<objrt::Handle<VantaEngine::GameObject>> normal, elite;
};

struct QuestMapScene
{
    std::vector<objrt::Handle<game::UIMapHandler>> maps;
    std::vector<objrt::Handle<game::UIMapHandler::DungeonList>> lists;
    std::vector<QuestMapNode> nodes;
    objrt::Handle<game::GameMetaManager> tables;
    QuestMapScene()
    {
        using VantaEngine::GameObject;
        auto make = [](const std::string& name, const objrt::Ref<GameObject>& parent) {
            objrt::Ref<GameObject> go = objrt::New<GameObject>(System::String::NewUtf8(name));
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(std::make_unique<ScreenManager>());
            GetScreenManager().SetScreenSize(720, 1280);
        }
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        tables = objrt::Handle<game::GameMetaManager>(QuestMapTables());
        for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        {
            objrt::Ref<GameObject> root = make("Map" + std::to_string(chapter), nullptr);
            root->SetActive(false);
            root->AddComponent<game::UIPanel>();
            objrt::Ref<GameObject> drag = make("DragPanel", root);
            drag->AddComponent<game::UIPanel>()->set_clipRange(VantaEngine::Vector4(0, 0, 100000, 1000));
            drag->AddComponent<game::UIDraggablePanel>();
            objrt::Ref<GameObject> parent = make("Nodes", drag);
            for (int n = 1; n <= kMapNodes; ++n)
            {
                QuestMapNode kept;
                objrt::Ref<GameObject> node = make(std::to_string(n), parent);
                node->get_transform()->set_localPosition(VantaEngine::Vector3(60.0f * n, 0, 0));
                kept.collider = objrt::Handle<VantaEngine::BoxCollider>(node->AddComponent<VantaEngine::BoxCollider>());
                make("node", node)->AddComponent<game::UISprite>();
                objrt::Ref<GameObject> color = make("node_color", node);
                kept.color = objrt::Handle<GameObject>(color);
                kept.colorSprite = objrt::Handle<game::UISprite>(color->AddComponent<game::UISprite>());
                kept.indicator = objrt::Handle<GameObject>(make("Indicator", node));
                objrt::Ref<GameObject> holder = make("Stars", node);
                objrt::Ref<game::NodeStarHandler> stars = holder->AddComponent<game::NodeStarHandler>();
                stars->m_starList = objrt::New<game::NodeStarHandler::StarList>();
                for (int k = 0; k < 3; ++k)
                {
                    objrt::Ref<GameObject> slot = make("Star", holder);
                    objrt::Ref<game::StarHandler> star = slot->AddComponent<game::StarHandler>();
                    star->m_normalStar = make("Normal", slot);
                    star->m_eliteStar = make("Elite", slot);
                    kept.normal.emplace_back(star->m_normalStar);
                    kept.elite.emplace_back(star->m_eliteStar);
                    stars->m_starList->Add(star);
                }
                stars->m_lock = make("Lock", holder);
                kept.lock = objrt::Handle<GameObject>(stars->m_lock);
                node->AddComponent<game::StarLockContainer>()->m_starLockObj = holder;
                nodes.push_back(std::move(kept));
            }
            objrt::Ref<game::UIMapHandler> map = root->AddComponent<game::UIMapHandler>();
            map->m_parentNode = parent;
            root->SetActive(true);
            maps.emplace_back(map);
        }
    }
};

QuestMapScene& TheQuestMapScene()
{
    static QuestMapScene* s_Scene = new QuestMapScene();
    return *s_Scene;
}

void BM_QuestMapInit(benchmark::State& state)
{
    ThePlayer();
    QuestMapScene& scene = TheQuestMapScene();
    TablesScope scope(scene.tables.Target());
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    player->m_curNormalNode = 100000 + 8 * 100 + 13;
    for (int chapter = 1; chapter <= 8; ++chapter)
        for (int node = 5; node <= kMapNodes; node += 5)
        {
            objrt::Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
            record->Add(System::String::NewUtf8("stars"), objrt::Box(node % 3 + 1));
            player->SavePlayerHistory(System::String::NewUtf8("level_stats"), 100000 + chapter * 100 + node, record);
        }
    scene.lists.clear();
    for (int chapter = 1; chapter <= kMapChapters; ++chapter)
        scene.lists.emplace_back(game::GameUtility::GetDungeonNodeList(chapter, game::DUNGEON_TYPE::Normal));
    for (auto _ : state)
        for (int chapter = 0; chapter < kMapChapters; ++chapter)
            scene.maps[chapter].Target()->Init(scene.lists[chapter].Target());
    if (!scene.maps[7].Target()->m_currentNode)
        state.SkipWithError("no current node");
    state.SetItemsProcessed(state.iterations() * kMapChapters * kMapNodes);
}

void BM_Baseline_QuestMapInit(benchmark::State& state)
{
    ThePlayer();
    QuestMapScene& scene = TheQuestMapScene();
    const VantaEngine::Color green(0, 1, 0, 1);
    objrt::Ref<System::String> colorName = System::String::NewUtf8("node_color");
    objrt::Ref<System::String> indicatorName = System::String::NewUtf8("Indicator");
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i)
        {
            // The node's parts found as a plain loop finds them: the children by
            // name, the collider and sprite as components; the star slots kept.
            QuestMapNode& node = scene.nodes[i];
            objrt::Ref<VantaEngine::Transform> t = node.collider.Target()->get_transform();
            objrt::Ref<VantaEngine::GameObject> color = t->Find(colorName)->get_gameObject();
            objrt::Ref<VantaEngine::GameObject> indicator = t->Find(indicatorName)->get_gameObject();
            const int chapter = static_cast<int>(i) / kMapNodes + 1, n = static_cast<int>(i) % kMapNodes + 1;
            const bool cleared = chapter < 8 || (chapter == 8 && n < 13), current = chapter == 8 && n == 13;
            const bool big = n % 5 == 0;
            const int stars = cleared && big && chapter <= 8 ? n % 3 + 1 : 0;
            color->SetActive(big || current || !cleared);
            t->get_gameObject()->GetComponent<VantaEngine::BoxCollider>()->set_enabled(cleared ? big : current);
            indicator->SetActive(current);
            if (current)
                color->GetComponent<game::UISprite>()->set_color(green);
            if (big)
            {
                node.lock.Target()->SetActive(!cleared && !current);
                for (int k = 0; k < 3; ++k)
                {
                    node.normal[k].Target()->SetActive(k < stars);
                    node.elite[k].Target()->SetActive(false);
                }
            }
        }
    state.SetItemsProcessed(state.iterations() * kMapChapters * kMapNodes);
}

BENCHMARK(BM_QuestMapInit)->Name("QuestMapInit/15_chapters_of_40_nodes");
BENCHMARK(BM_Baseline_QuestMapInit)->Name("Baseline/QuestMapInit/15_chapters_of_40_nodes_plain_loop_finding_by_name");

// The target rules: every one of the 17 target flags asked for each of the 12
// units of a 6v6 battle (two of them knocked out) through the unit handler and
// the unit controls' friend and opponent lists, beside plain C++ selecting the
// same units from arrays of structs.
constexpr int kTargetHP[12] = {80, 35, 60, 0, 90, 20, 70, 55, 0, 30, 45, 65};
constexpr int kTargetFlagCount = 17;

void BM_TargetSelection(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Bench"));
    objrt::Ref<game::BattleUnitHandler> handler = manager->AddComponent<game::BattleUnitHandler>();
    handler->Start();
    std::vector<objrt::Handle<VantaEngine::GameObject>> objects;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        unit->setHP(int32_t{kTargetHP[i]});
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        objrt::Ref<game::BattleUnitControl> control =
            i < 6 ? objrt::Ref<game::BattleUnitControl>(unit->get_gameObject()->AddComponent<game::PVEPlayerUnitControl>())
                  : objrt::Ref<game::BattleUnitControl>(unit->get_gameObject()->AddComponent<game::PVEMobUnitControl>());
        control->m_unitHandler = handler;
        control->m_battleManager = manager;
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        objects.emplace_back(unit->get_gameObject());
    }
    int64_t chosen = 0;
    for (auto _ : state)
    {
        for (const objrt::Handle<VantaEngine::GameObject>& owner : objects)
            for (int flag = 0; flag < kTargetFlagCount; ++flag)
                chosen += handler->getTarget(owner.Target(), 1 << flag, false, false)->get_Count();
        benchmark::DoNotOptimize(chosen);
    }
    for (const objrt::Handle<VantaEngine::GameObject>& object : objects)
        VantaEngine::Object::DestroyImmediate(object.Target());
    VantaEngine::Object::DestroyImmediate(manager);
    state.SetItemsProcessed(state.iterations() * 12 * kTargetFlagCount);
}

void BM_Baseline_TargetSelection(benchmark::State& state)
{
    struct Unit
    {
        int side, slot, hp, mp;
    };
    std::vector<Unit> units;
    for (int i = 0; i < 12; ++i)
        units.push_back({i < 6 ? 0 : 1, i % 6, kTargetHP[i], 0});
    uint32_t seed = 165;
    auto draw = [&seed](int count) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(count));
    };
    auto column = [&](const Unit& owner, bool ally, const int* columns, int count, std::vector<const Unit*>& out) {
        const int side = ally ? owner.side : 1 - owner.side;
        for (int c = 0; c < count && out.empty(); ++c)
            for (const Unit& u : units)
                if (u.side == side && (u.slot == columns[c] || u.slot == columns[c] + 1) && u.hp > 0)
                    out.push_back(&u);
        if (out.size() == 2)
        {
            if (ally)
                out.erase(out.begin() + draw(2));
            else
                out.erase(out[0]->slot % 2 == owner.slot % 2 ? out.begin() + 1 : out.begin());
        }
    };
    auto extreme = [&](const Unit& owner, bool ally, bool highest, bool hp, std::vector<const Unit*>& out) {
        const Unit* best = nullptr;
        const int side = ally ? owner.side : 1 - owner.side;
        for (const Unit& u : units)
        {
            if (u.side != side || u.hp <= 0)
                continue;
            const int v = hp ? u.hp : u.mp;
            const int b = best ? (hp ? best->hp : best->mp) : 0;
            if (!best || (highest ? v > b : v < b) || (v == b && u.slot < best->slot))
                best = &u;
        }
        if (best)
            out.push_back(best);
    };
    static constexpr int kFrontCols[] = {0, 2, 4}, kMidCols[] = {2, 4}, kBackCols[] = {4, 2, 0};
    std::vector<const Unit*> out;
    int64_t chosen = 0;
    for (auto _ : state)
    {
        for (const Unit& owner : units)
            for (int flag = 0; flag < kTargetFlagCount; ++flag)
            {
                out.clear();
                switch (flag)
                {
                case 0: { // counter element: all of one element, a random opponent
                    std::vector<const Unit*> opponents;
                    for (const Unit& u : units)
                        if (u.side != owner.side && u.hp > 0)
                            opponents.push_back(&u);
                    if (!opponents.empty())
                        out.push_back(opponents[static_cast<size_t>(draw(static_cast<int>(opponents.size())))]);
                    break;
                }
                case 1: extreme(owner, false, true, true, out); break;
                case 2: extreme(owner, false, false, true, out); break;
                case 3: extreme(owner, false, true, false, out); break;
                case 4: extreme(owner, false, false, false, out); break;
                case 5: column(owner, false, kFrontCols, 3, out); break;
                case 6: column(owner, false, kMidCols, 2, out); break;
                case 7: column(owner, false, kBackCols, 3, out); break;
                case 8: {
                    std::vector<const Unit*> even, odd;
                    for (const Unit& u : units)
                        if (u.side != owner.side && u.hp > 0)
                            (u.slot % 2 ? odd : even).push_back(&u);
                    out = owner.slot % 2 ? (odd.empty() ? even : odd) : (even.empty() ? odd : even);
                    break;
                }
                case 9: extreme(owner, true, true, true, out); break;
                case 10: extreme(owner, true, false, true, out); break;
                case 11: extreme(owner, true, true, false, out); break;
                case 12: extreme(owner, true, false, false, out); break;
                case 13: column(owner, true, kFrontCols, 3, out); break;
                case 14: column(owner, true, kMidCols, 2, out); break;
                case 15: column(owner, true, kBackCols, 3, out); break;
                default: out.push_back(&owner); break;
                }
                chosen += static_cast<int64_t>(out.size());
            }
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * 12 * kTargetFlagCount);
}

BENCHMARK(BM_TargetSelection)->Name("TargetSelection/6v6");
BENCHMARK(BM_Baseline_TargetSelection)->Name("Baseline/TargetSelection/6v6_plain_structs_same_rules");
// ---- Summon result: the summoning scene's result step (payment, sequence number,
// ten items: owned units become shards, shard and material items, the record's
// rewards, the reports and the upload hook) on a player of 300 units, beside the same
// additions through the player's own operations.
namespace bench_summon
{
constexpr int kSummonUnits = 300;

// No player secret is stored on the benchmarking machine (the reports ask for the key).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

struct SummonWorld
{
    objrt::Handle<game::GameMetaManager> managerHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<game::GachaScreenSceneHandler> sceneHandle;
    objrt::Handle<game::GachaResponse> answerHandle;
    objrt::Handle<UlviBase::MetaManager> previous;
    objrt::Handle<UlviBase::Player> previousPlayer;
    SummonWorld()
    {
        ThePlayer();
        if (objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret") == nullptr)
            objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
        std::string json = "{\"data\":{";
        for (int i = 0; i < kSummonUnits + 10; ++i)
            json += (i ? ",\"" : "\"") + std::to_string(5000 + i) + "\":{\"_id\":" + std::to_string(5000 + i) +
                    ",\"br\":" + std::to_string(1 + i % 3) + "}";
        objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(System::String::NewUtf8("unit_data"),
                               UlviBase::Json::Deserialize(std::string_view(json + "},\"key\":\"1\"}")).As<UlviBase::Dict>());
        managerHandle = objrt::Handle<game::GameMetaManager>(manager);
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        Install();
        for (int i = 0; i < kSummonUnits; ++i)
            player->AddUnit(static_cast<uint32_t>(5000 + i), true, false);
        player->AddGold(2000000000u);
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Summon"));
        sceneHandle = objrt::Handle<game::GachaScreenSceneHandler>(root->AddComponent<game::GachaScreenSceneHandler>());
        objrt::Ref<game::GachaResponse> answer = objrt::New<game::GachaResponse>();
        answer->gacha_items = objrt::New<System::Collections::Generic::List<objrt::Ref<game::GachaItem>>>();
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = 5000 + i * 29;
            item->t = i < 7 ? 1 : i < 9 ? 2 : 3;
            item->q = i < 9 ? 1 : 2;
            answer->gacha_items->Add(item);
        }
        answer->gacha_type = objrt::New<game::GachaUnits>();
        answer->gacha_type->_nm = System::String::NewUtf8("Regular summon x10");
        answer->gacha_type->gi = 1;
        answer->gacha_type->gc = 9000;
        answer->gacha_type->cr = 50;
        answerHandle = objrt::Handle<game::GachaResponse>(answer);
        Restore();
    }
    // Other rows install players and tables of their own: the step reads this world's.
    void Install()
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        previous = objrt::Handle<UlviBase::MetaManager>(loader->get_MetaDataManager());
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        loader->set_MetaDataManager(managerHandle.Target());
        loader->get_GameStateManager()->set_GamePlayer(playerHandle.Target());
        // The upload is the hook's, not the network's.
        loader->get_GameStateManager()->postingToS3RestrictionCheck =
            objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>([] {});
    }
    void Restore()
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        loader->get_GameStateManager()->postingToS3RestrictionCheck = nullptr;
        loader->set_MetaDataManager(previous.Target());
        loader->get_GameStateManager()->set_GamePlayer(previousPlayer.Target());
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
};

SummonWorld& TheSummonWorld()
{
    static SummonWorld* s_World = new SummonWorld();
    return *s_World;
}

void BM_SummonApply(benchmark::State& state)
{
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaScreenSceneHandler> scene = world.sceneHandle.Target();
    scene->m_multipleGachaType = game::GachaAnimationType::MULTIPLE;
    objrt::Ref<game::GachaResponse> answer = world.answerHandle.Target();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->ApplyGachaResult(answer).Raw());
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

void BM_Baseline_SummonApply(benchmark::State& state)
{
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GamePlayer> player = world.playerHandle.Target();
    objrt::Ref<game::GachaResponse> answer = world.answerHandle.Target();
    for (auto _ : state)
    {
        // The same state changes, straight through the player.
        player->DeductGold(9000);
        player->set_gacha_seq(player->get_gacha_seq() + 1);
        for (int32_t i = 0; i < answer->gacha_items->get_Count(); ++i)
        {
            objrt::Ref<game::GachaItem> item = answer->gacha_items->get_Item(i);
            const uint32_t id = static_cast<uint32_t>(item->i);
            if (item->t == 1 || item->t == 2)
            {
                const bool fresh = !player->IsUnitExist(id, game::UnitType::SHARD);
                player->AddUnitShard(id, item->t == 1 ? game::GameUtility::GetShardAmount(id) : item->q);
                item->set_IsNewItem(fresh);
            }
            else
                player->AddItem(id, item->q);
        }
        player->AddGold(50);
        player->set_IsDirty(true);
        benchmark::DoNotOptimize(player.Raw());
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

// The result layer of a ten-item summon: Init (the price panel, the ten cards'
// SetData, the reveal's start), against setting the same labels, stars and icons of
// ten card widgets directly.
struct RevealWorld
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::GachaUnitDetailHandler> layer;
    objrt::Handle<game::GachaUnitDetailHandler::Items> items;
    objrt::Handle<game::GachaUnitDetailHandler::ShardMap> shards;
    objrt::Handle<game::Gacha> gacha;

    static objrt::Ref<VantaEngine::GameObject> Make(const char* name, const objrt::Ref<VantaEngine::GameObject>& parent)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    }
    static objrt::Ref<game::GachaChestItem> Card(const objrt::Ref<VantaEngine::GameObject>& parent)
    {
        objrt::Ref<VantaEngine::GameObject> slot = Make("Card", parent);
        objrt::Ref<game::GachaChestItem> card = slot->AddComponent<game::GachaChestItem>();
        card->m_gachaTexture = Make("Icon", slot)->AddComponent<game::UITexture>();
        card->m_quantityLabel = Make("Quantity", slot)->AddComponent<game::UILabel>();
        card->m_gachaItemNameLabel = Make("Name", slot)->AddComponent<game::UILabel>();
        card->m_sunburstObject = Make("Sunburst", slot);
        card->m_newItemIconObject = Make("New", slot);
        objrt::Ref<VantaEngine::GameObject> stars = Make("Stars", slot);
        card->m_gachaItemRarity = stars->AddComponent<game::UnitRarityControlNew>();
        card->m_gachaItemRarity->m_starTemplate = Make("Star", stars);
        return card;
    }
    RevealWorld()
    {
        TheSummonWorld();
        objrt::Ref<VantaEngine::GameObject> r = Make("GachaUnitDetail", nullptr);
        root = objrt::Handle<VantaEngine::GameObject>(r);
        objrt::Ref<game::GachaUnitDetailHandler> h = r->AddComponent<game::GachaUnitDetailHandler>();
        layer = objrt::Handle<game::GachaUnitDetailHandler>(h);
        h->m_gachaCompleteButtonsPanel = Make("EndPanel", r);
        h->m_honorButtonPanel = Make("HonorPanel", h->m_gachaCompleteButtonsPanel);
        h->m_honorCurrencyValue = Make("Price", h->m_honorButtonPanel)->AddComponent<game::UILabel>();
        h->m_multipleChestAnimationObject = objrt::New<game::GachaUnitDetailHandler::Objects>();
        h->m_multipleGachaChestItemList = objrt::New<game::GachaUnitDetailHandler::Cards>();
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> chest = Make("Chest", r);
            h->m_multipleChestAnimationObject->Add(chest);
            h->m_multipleGachaChestItemList->Add(Card(chest));
        }
        objrt::Ref<game::GachaUnitDetailHandler::Items> list = objrt::New<game::GachaUnitDetailHandler::Items>();
        objrt::Ref<game::GachaUnitDetailHandler::ShardMap> map = objrt::New<game::GachaUnitDetailHandler::ShardMap>();
        for (int i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = 5000 + i * 29;
            item->t = i < 8 ? 1 : 2;
            item->q = i < 8 ? 1 : 5;
            list->Add(item);
            if (i % 3 == 0)
                map->set_Item(static_cast<uint32_t>(item->i), 30);
        }
        items = objrt::Handle<game::GachaUnitDetailHandler::Items>(list);
        shards = objrt::Handle<game::GachaUnitDetailHandler::ShardMap>(map);
        objrt::Ref<game::Gacha> g = objrt::New<game::Gacha>();
        g->gc = 9000;
        g->ca = 10;
        gacha = objrt::Handle<game::Gacha>(g);
    }
};

RevealWorld& TheRevealWorld()
{
    static RevealWorld* s_World = new RevealWorld();
    return *s_World;
}

void BM_SummonReveal(benchmark::State& state)
{
    RevealWorld& reveal = TheRevealWorld();
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaUnitDetailHandler> layer = reveal.layer.Target();
    int n = 0;
    for (auto _ : state)
    {
        layer->Init(game::GachaType::GachaTypeHonor, reveal.gacha.Target(), reveal.shards.Target(),
                    reveal.items.Target());
        // The reveal this starts is stopped: the row measures the set-up. A frame every
        // eight rounds (not timed) ends the stopped tasks and the icons' loads.
        layer->m_chestAnimationTask->Kill();
        layer->StopAllCoroutines();
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

void BM_Baseline_SummonReveal(benchmark::State& state)
{
    RevealWorld& reveal = TheRevealWorld();
    SummonWorld& world = TheSummonWorld();
    world.Install();
    objrt::Ref<game::GachaUnitDetailHandler> layer = reveal.layer.Target();
    objrt::Ref<game::GachaUnitDetailHandler::Items> items = reveal.items.Target();
    objrt::Ref<game::GachaUnitDetailHandler::ShardMap> map = reveal.shards.Target();
    objrt::Ref<game::GameMetaManager> manager = world.managerHandle.Target();
    int n = 0;
    for (auto _ : state)
    {
        // The same widgets set straight from the items and their records.
        for (int32_t i = 0; i < 10; ++i)
        {
            objrt::Ref<game::GachaChestItem> card = layer->m_multipleGachaChestItemList->get_Item(i);
            objrt::Ref<game::GachaItem> item = items->get_Item(i);
            const uint32_t id = static_cast<uint32_t>(item->i);
            objrt::Ref<game::MPlayerUnitData> record =
                manager->GetMetaObject(id, System::String::NewUtf8("unit_data")).As<game::MPlayerUnitData>();
            int32_t shards = 0;
            const bool duplicate = item->t == 1 && map->TryGetValue(id, shards);
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(card->m_gachaItemNameLabel, id, true);
            card->m_gachaItemRarity->SetRarity(item->t == 1 && !duplicate ? record->get_BaseRarity() : 0, true);
            card->m_quantityLabel->set_text(System::String::NewUtf8(
                std::to_string(duplicate ? shards : item->q) + (item->t == 1 && !duplicate ? "" : "{S}")));
            card->m_sunburstObject->SetActive(item->t == 1 && !duplicate);
            game::MorvaCommon::SetUnitIconTexture(card->m_gachaTexture, id, false);
        }
        benchmark::DoNotOptimize(layer.Raw());
        // The same frames between iterations as the layer's row.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    world.Restore();
    state.SetItemsProcessed(state.iterations() * 10);
}

BENCHMARK(BM_SummonReveal)->Name("SummonReveal/10_cards");
BENCHMARK(BM_Baseline_SummonReveal)->Name("Baseline/SummonReveal/10_cards_labels_stars_and_icons_set_directly");
BENCHMARK(BM_SummonApply)->Name("SummonApply/10_items_on_300_units");
BENCHMARK(BM_Baseline_SummonApply)->Name("Baseline/SummonApply/the_same_additions_through_the_player");
}

// Five squad pages of six slots, one unit unit apart: every slot of every page
// dragged onto its neighbour, judged by the nearest slot and swapped in the squad.
namespace bench_squads
{
constexpr int kPages = 5;
constexpr int kSlots = 6;

struct SwapTarget
{
    objrt::Handle<objrt::Array<int32_t>> ids;
    int32_t swaps = 0;
};
SwapTarget g_Target;

void Swap(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args)
{
    const int32_t a = objrt::Unbox<int32_t>((*args)[0]);
    const int32_t b = objrt::Unbox<int32_t>((*args)[1]);
    objrt::Ref<objrt::Array<int32_t>> ids = g_Target.ids.Target();
    std::swap((*ids)[a], (*ids)[b]);
    ++g_Target.swaps;
}
}

void BM_SquadDragDrop(benchmark::State& state)
{
    using namespace bench_squads;
    ThePlayer();
    auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    };
    objrt::Ref<VantaEngine::GameObject> root = make("SquadList", nullptr);
    objrt::Handle<VantaEngine::GameObject> keep(root);
    objrt::Ref<game::SquadListDragHandler> list = root->AddComponent<game::SquadListDragHandler>();
    for (int p = 0; p < kPages; ++p)
    {
        objrt::Ref<VantaEngine::GameObject> page = make("Page", root);
        objrt::Ref<game::SquadItemHandler> item = page->AddComponent<game::SquadItemHandler>();
        for (int i = 0; i < kSlots; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> slot = make("Slot", page);
            slot->AddComponent<game::BattleConfirmSquadUnitItem>();
            slot->get_transform()->set_position(VantaEngine::Vector3(static_cast<float>(i), static_cast<float>(p), 0));
            item->m_squadUnitList->Add(slot);
        }
        list->m_createdItems->Add(page);
    }
    objrt::Ref<objrt::Array<int32_t>> ids = objrt::Array<int32_t>::New(kSlots);
    g_Target.ids = objrt::Handle<objrt::Array<int32_t>>(ids);
    objrt::Ref<UlviAction> swap = objrt::NewDelegate<UlviAction>(&Swap);
    objrt::Handle<UlviAction> keepSwap(swap);
    game::SquadListDragHandler::S().OnUnitSwapProcessEvent = swap;
    auto args = objrt::Array<objrt::Ref<System::Object>>::New(4);
    (*args)[2] = objrt::Box(true);
    for (auto _ : state)
        for (int p = 0; p < kPages; ++p)
        {
            list->m_currentSelectedSquadIndex = p;
            for (int i = 0; i < kSlots; ++i)
            {
                (*args)[0] = objrt::Box(VantaEngine::Vector3(static_cast<float>((i + 1) % kSlots) + 0.2f,
                                                             static_cast<float>(p), 0));
                (*args)[3] = objrt::Box(i);
                list->OnDropUnitToSwap(args);
            }
        }
    benchmark::DoNotOptimize(g_Target.swaps);
    game::SquadListDragHandler::S().OnUnitSwapProcessEvent = nullptr;
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kPages * kSlots);
}

void BM_Baseline_SquadDragDrop(benchmark::State& state)
{
    using namespace bench_squads;
    struct Point { float x, y, z; };
    std::vector<std::vector<Point>> pages(kPages);
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kSlots; ++i)
            pages[p].push_back({static_cast<float>(i), static_cast<float>(p), 0});
    std::vector<int32_t> ids(kSlots);
    int32_t swaps = 0;
    for (auto _ : state)
        for (int p = 0; p < kPages; ++p)
            for (int i = 0; i < kSlots; ++i)
            {
                const Point at{static_cast<float>((i + 1) % kSlots) + 0.2f, static_cast<float>(p), 0};
                int best = -1;
                float distance = -1;
                for (int s = 0; s < kSlots; ++s)
                {
                    const Point& slot = pages[p][s];
                    const float dx = at.x - slot.x, dy = at.y - slot.y, dz = at.z - slot.z;
                    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (best == -1 || d < distance)
                    {
                        best = s;
                        distance = d;
                    }
                }
                if (best != -1 && distance <= 0.65f)
                {
                    std::swap(ids[i], ids[best]);
                    ++swaps;
                }
            }
    benchmark::DoNotOptimize(swaps);
    state.SetItemsProcessed(state.iterations() * kPages * kSlots);
}

BENCHMARK(BM_SquadDragDrop)->Name("SquadDragDrop/5_squads_of_6");
BENCHMARK(BM_Baseline_SquadDragDrop)->Name("Baseline/SquadDragDrop/5_squads_of_6_plain_vectors_nearest_and_swap");
// ---- Unit selection grid: InitList of 300 owned units (30 kinds of the six elements,
// every tenth unit not acquired) sorted by rarity, reversed, filtered and laid out in the
// grid's 12 pooled cells (level and stat labels), beside std::sort of 300 plain structs,
// the same reverse, filter and fillers, and the 12 cells' texts set directly.

constexpr int kGridUnits = 300;
constexpr int kGridKinds = 30;
constexpr int kGridCells = 12;

struct GridTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static GridTables& Get()
    {
        static GridTables* const s_Tables = new GridTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kGridKinds, [](int i) {
                    return ",\"hp\":" + std::to_string(300 + i) + ",\"el\":" + std::to_string(3 + i % 6) + ",\"br\":" +
                           std::to_string(1 + i % 3);
                })},
            {"unit_xp_data", SetUpTables::Table(60, [](int i) { return ",\"exp\":" + std::to_string(100 * (i + 1)); })},
        })};
        return *s_Tables;
    }
    static uint32_t Kind(int u) { return static_cast<uint32_t>(1 + u % kGridKinds); }
    static int32_t Rarity(int u) { return 1 + (u * 7) % 6; }
    static bool Acquired(int u) { return u % 10 != 9; }
};

void BM_UnitSelectGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        if (parent)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    };
    objrt::Ref<VantaEngine::GameObject> root = make("Grid", nullptr);
    objrt::Handle<VantaEngine::GameObject> keep(root);
    objrt::Ref<game::UnitSelectListHandler> grid = root->AddComponent<game::UnitSelectListHandler>();
    grid->m_labelSort = make("Sort", root)->AddComponent<game::UILabel>();
    grid->m_labelUnitCount = make("Count", root)->AddComponent<game::UILabel>();
    objrt::Ref<VantaEngine::GameObject> cell = make("Cell", root);
    objrt::Ref<game::UnitSelectListItem> item = cell->AddComponent<game::UnitSelectListItem>();
    item->m_labelLevel = make("Level", cell)->AddComponent<game::UILabel>();
    item->m_labelBottom = make("Bottom", cell)->AddComponent<game::UILabel>();
    item->m_unitSelectListHandler = grid;
    grid->m_listItemTemplate = cell;
    cell->SetActive(false);
    using Units = game::UnitSelectListHandler::Units;
    objrt::Ref<Units> owned = objrt::New<Units>();
    for (int u = 0; u < kGridUnits; ++u)
    {
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(GridTables::Kind(u));
        unit->set_ID(static_cast<uint32_t>(1000 + u));
        unit->rarity = GridTables::Rarity(u);
        unit->is_aquired = GridTables::Acquired(u);
        owned->Add(unit);
    }
    auto elements = objrt::New<System::Collections::ArrayList>();
    for (int32_t e : {3, 6, 5, 8, 7, 4})
        elements->Add(objrt::Box(e));
    grid->SortBy(elements, static_cast<int32_t>(game::SortType::Rare));
    objrt::Ref<Units> units = objrt::New<Units>();
    for (auto _ : state)
    {
        units->Clear();
        for (int32_t u = 0; u < owned->get_Count(); ++u)
            units->Add(owned->get_Item(u));
        grid->InitList(units, false, true);
    }
    benchmark::DoNotOptimize(grid->m_excessToFillList);
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

void BM_Baseline_UnitSelectGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    struct Row
    {
        uint32_t id;
        int32_t rarity;
        int32_t element;
        bool acquired;
        int32_t level;
    };
    std::vector<Row> owned;
    for (int u = 0; u < kGridUnits; ++u)
        owned.push_back({static_cast<uint32_t>(1000 + u), GridTables::Rarity(u),
                         3 + static_cast<int32_t>(GridTables::Kind(u) - 1) % 6, GridTables::Acquired(u), 1});
    objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Cells"));
    objrt::Handle<VantaEngine::GameObject> keep(root);
    std::vector<objrt::Ref<game::UILabel>> labels;
    for (int i = 0; i < kGridCells; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> label = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Level"));
        label->get_transform()->set_parent(root->get_transform());
        labels.push_back(label->AddComponent<game::UILabel>());
    }
    const std::vector<int32_t> filter{3, 6, 5, 8, 7, 4};
    std::vector<Row> rows;
    std::vector<const Row*> shown;
    for (auto _ : state)
    {
        rows = owned;
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rarity < b.rarity; });
        std::reverse(rows.begin(), rows.end());
        shown.clear();
        for (const Row& row : rows)
            if (row.acquired && std::find(filter.begin(), filter.end(), row.element) != filter.end())
                shown.push_back(&row);
        while (shown.size() % 6 != 0)
            shown.push_back(nullptr);
        for (int i = 0; i < kGridCells; ++i)
            labels[static_cast<size_t>(i)]->set_text(
                shown[static_cast<size_t>(i)] ? System::String::NewUtf8(std::to_string(shown[static_cast<size_t>(i)]->level))
                                              : System::String::Empty());
    }
    benchmark::DoNotOptimize(shown.size());
    VantaEngine::Object::DestroyImmediate(root);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

BENCHMARK(BM_UnitSelectGrid)->Name("UnitSelectGrid/300_units");
BENCHMARK(BM_Baseline_UnitSelectGrid)->Name("Baseline/UnitSelectGrid/300_units_std_sort_reverse_filter_12_labels");

// ---- BattleConfirm pick: the squad confirmation's tutorial picks 1-3, each the n-th
// item of a 300-item unit list that holds a unit (every third item empty), beside a
// plain loop finding the n-th set flag of an array of 300 flags.
constexpr int kPickItems = 300;

struct PickScene
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Ref<game::UnitSelectListHandler> list;
    PickScene()
    {
        TablesScope scope(GridTables::Get().manager.Target());
        objrt::Ref<VantaEngine::GameObject> top = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Picks"));
        root = objrt::Handle<VantaEngine::GameObject>(top);
        list = top->AddComponent<game::UnitSelectListHandler>();
        for (int i = 0; i < kPickItems; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> cell =
                objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(std::to_string(i)));
            cell->get_transform()->set_parent(top->get_transform());
            objrt::Ref<game::UnitSelectListItem> item = cell->AddComponent<game::UnitSelectListItem>();
            if (i % 3 != 0)
                item->m_unitData = objrt::New<game::Unit>(GridTables::Kind(i));
        }
    }
};

PickScene& ThePickScene()
{
    static PickScene* s_Scene = new PickScene();
    return *s_Scene;
}

void BM_BattleConfirmPick(benchmark::State& state)
{
    PickScene& scene = ThePickScene();
    for (auto _ : state)
        for (int32_t n = 1; n <= 3; ++n)
            benchmark::DoNotOptimize(game::BattleConfirmSeqState::NthUnitItem(scene.list, n).Raw());
    if (!game::BattleConfirmSeqState::NthUnitItem(scene.list, 3))
        state.SkipWithError("no third unit item");
    state.SetItemsProcessed(state.iterations() * 3);
}

void BM_Baseline_BattleConfirmPick(benchmark::State& state)
{
    std::vector<char> flags(kPickItems);
    for (int i = 0; i < kPickItems; ++i)
        flags[static_cast<size_t>(i)] = i % 3 != 0;
    for (auto _ : state)
        for (int32_t n = 1; n <= 3; ++n)
        {
            int found = -1;
            for (int i = 0, count = 0; i < kPickItems; ++i)
                if (flags[static_cast<size_t>(i)] && ++count == n)
                {
                    found = i;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * 3);
}

BENCHMARK(BM_BattleConfirmPick)->Name("BattleConfirm/pick_300");
BENCHMARK(BM_Baseline_BattleConfirmPick)->Name("Baseline/BattleConfirm/pick_300_plain_loop_over_flags");
// Story paging: 200 dialogue texts of 60 to 400 characters cut into the guide's
// 70-character pages by the guide handler, managed strings in, a managed page list
// out.
std::vector<std::string> StoryTexts()
{
    std::vector<std::string> texts;
    uint32_t seed = 177;
    for (int i = 0; i < 200; ++i)
    {
        std::string text;
        size_t length = 60 + (i * 37) % 341;
        while (text.size() < length)
        {
            seed = seed * 1103515245u + 12345u;
            text.append(1 + (seed >> 16) % 11, static_cast<char>('a' + (seed >> 8) % 26));
            text += ' ';
        }
        text.resize(length);
        texts.push_back(text);
    }
    return texts;
}

void BM_StoryPaging(benchmark::State& state)
{
    ThePlayer();
    using Texts = System::Collections::Generic::List<objrt::Ref<System::String>>;
    objrt::Handle<Texts> texts(objrt::New<Texts>());
    for (const std::string& text : StoryTexts())
        texts.Target()->Add(System::String::NewUtf8(text));
    objrt::Handle<VantaEngine::GameObject> holder(
        objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("BenchGuide")));
    objrt::Handle<game::GuideTellingHandler> guide(holder.Target()->AddComponent<game::GuideTellingHandler>());
    int64_t pages = 0;
    for (auto _ : state)
    {
        objrt::Ref<Texts> list = texts.Target();
        objrt::Ref<game::GuideTellingHandler> handler = guide.Target();
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            handler->ProcessText(list->get_Item(i));
            pages += handler->m_animatedContentLists->get_Count();
        }
    }
    benchmark::DoNotOptimize(pages);
    state.SetItemsProcessed(state.iterations() * 200);
}

// The same texts as std::string, each page cut at the last blank before 70.
void BM_Baseline_StoryPaging(benchmark::State& state)
{
    const std::vector<std::string> texts = StoryTexts();
    size_t pages = 0;
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            std::vector<std::string> out;
            std::string_view rest = text;
            while (rest.size() > 70)
            {
                size_t cut = rest.rfind(' ', 69);
                if (cut == std::string_view::npos || cut == 0)
                    cut = 70;
                out.emplace_back(rest.substr(0, cut));
                rest.remove_prefix(cut);
            }
            out.emplace_back(rest);
            pages += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    benchmark::DoNotOptimize(pages);
    state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(BM_StoryPaging)->Name("StoryPaging/200_texts");
BENCHMARK(BM_Baseline_StoryPaging)->Name("Baseline/StoryPaging/200_texts_std_string_split_at_last_blank_before_70");
// ---- the event menus' timers: 50 cards, bounty rows and fixed entries ----

constexpr int kTimerItems = 50;

struct TimerScene
{
    std::vector<objrt::Ref<game::VortexMenuItem>> cards;
    std::vector<objrt::Ref<game::BountyMenuItem>> rows;
    std::vector<objrt::Ref<game::VortexEventItem>> entries;
    std::vector<objrt::Ref<game::MEventData>> events;
    objrt::Ref<VantaEngine::GameObject> root;
    // Held as handles: the world outlives every collection; the objects hang from the root.
    objrt::Handle<VantaEngine::GameObject> rootHandle;
    objrt::Handle<game::GamePlayer> playerHandle;
    objrt::Handle<UlviBase::GameLoader> loaderHandle;
    // Other rows install loaders of their own: the timers read this world's player.
    void Install()
    {
        objrt::Ref<UlviBase::GameLoader> loader = loaderHandle.Target();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_gameStateManager->m_player = playerHandle.Target();
        UlviBase::GameLoader::set_Instance(loader);
    }
    TimerScene()
    {
        ThePlayer();
        loaderHandle = objrt::Handle<UlviBase::GameLoader>(objrt::New<UlviBase::GameLoader>());
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        playerHandle = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        Install();
        player->set_server_time(static_cast<double>(game::GameUtility::GetCurrentServerTime()));
        root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("TimerBench"));
        rootHandle = objrt::Handle<VantaEngine::GameObject>(root);
        auto list = objrt::New<game::vortex::Events>();
        const int64_t now = game::GameUtility::GetCurrentServerTime();
        auto child = [&](const char* name) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            go->get_transform()->set_parent(root->get_transform());
            return go;
        };
        auto label = [&](const objrt::Ref<VantaEngine::GameObject>& parent) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Label"));
            go->get_transform()->set_parent(parent->get_transform());
            return go->AddComponent<game::UILabel>();
        };
        for (int i = 0; i < kTimerItems; ++i)
        {
            objrt::Ref<game::MEventData> e = objrt::New<game::MEventData>();
            e->t = 3;
            // Every other event opens later: locked ones count to their start.
            e->sd = i % 2 ? now + 3600 + i : now - 60;
            e->ed = now + 5400 + 37 * i;
            events.push_back(e);
            list->Add(e);
        }
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = list;
        for (int i = 0; i < kTimerItems; ++i)
        {
            objrt::Ref<VantaEngine::GameObject> c = child("Card");
            objrt::Ref<game::VortexMenuItem> card = c->AddComponent<game::VortexMenuItem>();
            card->m_lockItemsPanel = child("Lock");
            card->m_timeLeftLabel = label(c);
            card->m_lockTimeLeftLabel = label(c);
            card->m_eventNameLabel = label(c);
            card->SetData(data);
            card->InitItem(VantaEngine::Vector3(0, 0, 0), i, kTimerItems, kTimerItems, 402, game::ListType::Horizontal,
                           false);
            cards.push_back(card);
            objrt::Ref<VantaEngine::GameObject> r = child("Row");
            objrt::Ref<game::BountyMenuItem> row = r->AddComponent<game::BountyMenuItem>();
            row->m_labelTimeValue = label(r);
            row->m_eventData = events[i];
            rows.push_back(row);
            objrt::Ref<VantaEngine::GameObject> f = child("Entry");
            objrt::Ref<game::VortexEventItem> entry = f->AddComponent<game::VortexEventItem>();
            entry->m_timeValueLabel = label(f);
            entry->SetData(events[i]);
            entries.push_back(entry);
        }
        // Their own frame updates stay off: the loops below run them.
        root->SetActive(false);
    }
};

TimerScene& TheTimerScene()
{
    static TimerScene* s_Scene = new TimerScene();
    return *s_Scene;
}

void BM_VortexTimers(benchmark::State& state)
{
    TimerScene& scene = TheTimerScene();
    scene.Install();
    for (auto _ : state)
        for (int i = 0; i < kTimerItems; ++i)
        {
            scene.cards[i]->Update();
            scene.rows[i]->Update();
            scene.entries[i]->Update();
        }
    if (objrt::ToUtf8(scene.rows[0]->m_labelTimeValue->get_text()).size() != 8)
        state.SkipWithError("the timers wrote nothing");
    state.SetItemsProcessed(state.iterations() * kTimerItems * 3);
}

void BM_Baseline_VortexTimers(benchmark::State& state)
{
    TimerScene& scene = TheTimerScene();
    scene.Install();
    char text[32];
    for (auto _ : state)
    {
        const int64_t now = game::GameUtility::GetCurrentServerTime();
        for (int i = 0; i < kTimerItems; ++i)
        {
            const game::MEventData& e = *scene.events[i];
            const int64_t left = now < e.sd ? e.sd - now : e.ed - now;
            const int64_t h = left / 3600 % 24, m = left / 60 % 60, sec = left % 60;
            std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(h),
                          static_cast<long long>(m), static_cast<long long>(sec));
            objrt::Ref<System::String> shown = System::String::NewUtf8(text);
            (now < e.sd ? scene.cards[i]->m_lockTimeLeftLabel : scene.cards[i]->m_timeLeftLabel)->set_text(shown);
            scene.rows[i]->m_labelTimeValue->set_text(shown);
            scene.entries[i]->m_timeValueLabel->set_text(shown);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTimerItems * 3);
}

BENCHMARK(BM_VortexTimers)->Name("VortexTimers/50_items");
BENCHMARK(BM_Baseline_VortexTimers)->Name("Baseline/VortexTimers/50_spans_formatted_and_labels_set");


// A frame of 100 live damage numbers (each punching, staying, fading and flying
// to its landing point, a new one started when one ends), beside a frame in which
// 100 labels are moved, scaled and faded along the same time line by plain writes.
namespace bench_numbers
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
constexpr int kSigns = 100;
constexpr float kFrame = 1.0f / 60.0f;
using Labels = System::Collections::Generic::List<Ref<game::UILabel>>;
using Signs = System::Collections::Generic::List<Ref<game::DamageNumAnime>>;
using Tasks = System::Collections::Generic::List<Ref<UlviBase::Task>>;

Ref<GameObject> Manager()
{
    ThePlayer();
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("NumbersManager"));
    manager->AddComponent<game::BattlePrefabPool>();
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
    return manager;
}

Vector3 TargetOf(int i) { return Vector3(0.1f * static_cast<float>(i % 10), 0.0f, 0.1f * static_cast<float>(i / 10)); }
}

void BM_FloatingNumbers(benchmark::State& state)
{
    using bench_numbers::kSigns;
    using bench_numbers::TargetOf;
    using bench_numbers::Manager;
    using objrt::Ref;
    using VantaEngine::Vector3;
    using Signs = bench_numbers::Signs;
    using Tasks = bench_numbers::Tasks;
    objrt::Ref<VantaEngine::GameObject> manager = Manager();
    objrt::Ref<VantaEngine::GameObject> target = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Target"));
    objrt::Handle<Signs> signs(objrt::New<Signs>());
    objrt::Handle<Tasks> tasks(objrt::New<Tasks>());
    for (int i = 0; i < kSigns; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Damage"));
        Ref<game::DamageNumAnime> sign = object->AddComponent<game::DamageNumAnime>();
        sign->m_uiLabel = object->AddComponent<game::UILabel>();
        signs.Target()->Add(sign);
        tasks.Target()->Add(nullptr);
    }
    int64_t started = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSigns; ++i)
        {
            Ref<UlviBase::Task> task = tasks.Target()->get_Item(i);
            if (task && task->get_Running())
                continue;
            target->get_transform()->set_position(TargetOf(i));
            task = signs.Target()->get_Item(i)->generateTask(game::JumpingNumType::DAMAGE, 1.0f, 100 + i, target,
                                                             Vector3(0.0f, 1.5f, 0.0f));
            task->Start();
            tasks.Target()->set_Item(i, task);
            ++started;
        }
        ThePlayer().fixture->Frame();
    }
    for (Ref<UlviBase::Task> task : *tasks.Target())
        if (task)
            task->Kill();
    ThePlayer().fixture->Frame();
    for (Ref<game::DamageNumAnime> sign : *signs.Target())
        VantaEngine::Object::DestroyImmediate(sign->get_gameObject());
    VantaEngine::Object::DestroyImmediate(target);
    VantaEngine::Object::DestroyImmediate(manager);
    state.counters["started"] = static_cast<double>(started);
    state.SetItemsProcessed(state.iterations() * kSigns);
}

void BM_Baseline_FloatingNumbers(benchmark::State& state)
{
    using bench_numbers::kSigns;
    using bench_numbers::TargetOf;
    using bench_numbers::Manager;
    using objrt::Ref;
    using VantaEngine::Vector3;
    using Labels = bench_numbers::Labels;
    constexpr float kFrame = bench_numbers::kFrame;
    objrt::Ref<VantaEngine::GameObject> manager = Manager();
    objrt::Handle<Labels> labels(objrt::New<Labels>());
    for (int i = 0; i < kSigns; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Plain"));
        labels.Target()->Add(object->AddComponent<game::UILabel>());
    }
    // The default time line: punch 0.3 s, stay 0.5 s, fade 0.1 s, an arc of 1.5 up
    // to a point 0.5 aside over the 0.9 s.
    std::vector<float> clock(kSigns, 0.9f);
    for (auto _ : state)
    {
        for (int i = 0; i < kSigns; ++i)
        {
            Ref<game::UILabel> label = labels.Target()->get_Item(i);
            Ref<VantaEngine::Transform> transform = label->get_transform();
            if (clock[i] >= 0.9f)
            {
                clock[i] = 0.0f;
                label->set_text(System::String::NewUtf8(std::to_string(100 + i).c_str()));
                label->set_alpha(1.0f);
            }
            const float t = clock[i];
            const Vector3 start = TargetOf(i) + Vector3(0.0f, 1.5f, 0.0f);
            const float u = t / 0.9f;
            transform->set_position(start + Vector3(0.5f * u, 6.0f * u * (1.0f - u) - 0.75f * u, 0.0f));
            const float s = t < 0.3f ? 1.5f - 0.7f * std::sin(3.14159265f * t / 0.3f) : 1.5f;
            transform->set_localScale(Vector3(-s, s, 1.0f));
            label->set_alpha(t < 0.8f ? 1.0f : 1.0f - (t - 0.8f) / 0.1f);
            clock[i] += kFrame;
        }
        ThePlayer().fixture->Frame();
    }
    for (Ref<game::UILabel> label : *labels.Target())
        VantaEngine::Object::DestroyImmediate(label->get_gameObject());
    VantaEngine::Object::DestroyImmediate(manager);
    state.SetItemsProcessed(state.iterations() * kSigns);
}

BENCHMARK(BM_FloatingNumbers)->Name("FloatingNumbers/100");
BENCHMARK(BM_Baseline_FloatingNumbers)->Name("Baseline/FloatingNumbers/100_labels_moved_scaled_faded_by_plain_writes");
// ---- reward rows

namespace bench_reward
{
// A won stage's 200 reward entries: units with repeats, materials, equipment and shards.
objrt::Ref<game::StageResult> Result200()
{
    objrt::Ref<game::StageResult> result = objrt::New<game::StageResult>();
    for (int i = 0; i < 80; ++i)
        result->units->Add(3900 + i % 40);
    for (int i = 0; i < 60; ++i)
        result->material_ids->Add(10000 + i % 30);
    for (int i = 0; i < 30; ++i)
        result->equipments->Add(7 + i % 15);
    for (int i = 0; i < 30; ++i)
        result->AddUnitShard(static_cast<uint32_t>(3950 + i), 1 + i % 5);
    return result;
}
}

void BM_RewardRows(benchmark::State& state)
{
    objrt::Ref<game::StageResult> result = bench_reward::Result200();
    for (auto _ : state)
    {
        objrt::Ref<game::BattleRewardTable> rows = objrt::New<game::BattleRewardTable>();
        game::BattleRewardSceneNewHandler::AddStandardRewardToDictionary(result, rows);
        benchmark::DoNotOptimize(rows->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void BM_Baseline_RewardRows(benchmark::State& state)
{
    struct Row
    {
        int id;
        int type;
        int qty;
    };
    std::vector<int> units, materials, equipments;
    std::vector<std::pair<uint32_t, int>> shards;
    for (int i = 0; i < 80; ++i)
        units.push_back(3900 + i % 40);
    for (int i = 0; i < 60; ++i)
        materials.push_back(10000 + i % 30);
    for (int i = 0; i < 30; ++i)
        equipments.push_back(7 + i % 15);
    for (int i = 0; i < 30; ++i)
        shards.emplace_back(static_cast<uint32_t>(3950 + i), 1 + i % 5);
    for (auto _ : state)
    {
        std::map<std::string, Row> rows;
        auto add = [&rows](const char* prefix, int id, int type) {
            auto [at, fresh] = rows.try_emplace(prefix + std::to_string(id), Row{id, type, 1});
            if (!fresh)
                ++at->second.qty;
        };
        for (int id : units)
            add("u_", id, 3);
        for (int id : materials)
            add("i_", id, 4);
        for (int id : equipments)
            add("w_", id, 5);
        for (const auto& [id, count] : shards)
            rows.try_emplace("s_" + std::to_string(id), Row{static_cast<int>(id), 3, count});
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(BM_RewardRows)->Name("RewardRows/200_entries");
BENCHMARK(BM_Baseline_RewardRows)->Name("Baseline/RewardRows/200_entries_keyed_merge_into_std_map");

namespace bench_flow
{
using objrt::Ref;
using VantaEngine::GameObject;

// One wave of 9 player units against 9 opponents, built in code.
// The benchmarks run interleaved in one process, the tutorial's among them: a quest here
// is an ordinary player's, past the tutorial, so its boss fight never takes it over.
void PastTutorial()
{
    if (Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer())
        player->SaveSetting(System::String::NewUtf8("tutorial_trigger_point_50"), 1);
}

Ref<GameObject> WaveOf18(uint32_t seed)
{
    ThePlayer();
    // The loader first: run alone, no other row has made it yet.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    PastTutorial();
    if (!loader->m_metaDataManager)
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
    Ref<game::FlowDemoUnitHandler::Counts> waves = objrt::New<game::FlowDemoUnitHandler::Counts>();
    waves->Add(9);
    Ref<GameObject> manager = game::FlowDemo::BuildQuest(seed, 9, waves);
    // Actions as long as the demo's (a step forward held for 12 frames).
    manager->GetComponent<game::FlowDemoUnitHandler>()->m_actionFrames = 12;
    ThePlayer().fixture->Frame(); // the components start
    return manager;
}

bool SideDown(const Ref<GameObject>& manager)
{
    Ref<game::BattleUnitHandler> units = manager->GetComponent<game::BattleUnitHandler>();
    return units->get_playerUnitsList()->get_Count() > 0 && units->get_opponentUnitsList()->get_Count() > 0 &&
           (units->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER) ||
            units->areAllUnitsInKOState(game::UNIT_SIDE::OPPONENT));
}

void Finish(const Ref<GameObject>& manager)
{
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    manager->GetComponent<game::BattleControl>()->StopAllCoroutines();
    for (Ref<GameObject> unit : *manager->GetComponent<game::BattleUnitHandler>()->get_allUnitsList())
        VantaEngine::Object::DestroyImmediate(unit);
    VantaEngine::Object::DestroyImmediate(manager);
    ThePlayer().fixture->Frame();
}

// The wave fought by the quest's flow states, from the entry state to the
// moment a side is wiped out.
void BM_QuestWave(benchmark::State& state)
{
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<GameObject> manager = WaveOf18(18);
        state.ResumeTiming();
        game::FlowDemo::StartQuest(manager);
        // A wave that ends in no side down within a minute of frames is a fault, not a figure.
        bool ended = true;
        for (int64_t waited = 0; !SideDown(manager); ++waited)
        {
            if (waited == 3600)
            {
                ended = false;
                break;
            }
            ThePlayer().fixture->Frame();
            ++frames;
        }
        state.PauseTiming();
        Finish(manager);
        state.ResumeTiming();
        // The timer must be running when the error ends the loop.
        if (!ended)
        {
            state.SkipWithError("the wave did not end");
            break;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // One item a wave: the ratio is waves per second against the plain action lists'.
    state.SetItemsProcessed(state.iterations());
}

// The same units' actions as plain task lists: each unit of the action order in
// turn, its action run to its end, until a side is wiped out.
objrt::Coro PlainActions(Ref<GameObject> manager)
{
    Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
    while (!SideDown(manager))
    {
        Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(control));
        if (Ref<GameObject> unit = control->generateNextUnit())
            if (Ref<UlviBase::Task> action = unit->GetComponent<game::BattleUnitControl>()->generateAction())
                list->addTask(action);
        list->Start();
        co_yield nullptr;
        while (list->get_Running())
            co_yield nullptr;
    }
}

void BM_Baseline_QuestWave(benchmark::State& state)
{
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<GameObject> manager = WaveOf18(18);
        state.ResumeTiming();
        Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
        control->m_unitHandler = manager->GetComponent<game::BattleUnitHandler>();
        control->m_stageHandler = manager->GetComponent<game::StageHandler>();
        Ref<game::FlowDemoUnitHandler> units = manager->GetComponent<game::FlowDemoUnitHandler>();
        UlviBase::Task::Enumerator(units->loadPlayerFlow())->MoveNext();
        UlviBase::Task::Enumerator(units->loadOpponentFlow(0))->MoveNext();
        control->StartCoroutine(UlviBase::Task::Enumerator(PlainActions(manager)));
        while (!SideDown(manager))
        {
            ThePlayer().fixture->Frame();
            ++frames;
        }
        state.PauseTiming();
        Finish(manager);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // One item a wave: the ratio is waves per second against the plain action lists'.
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(bench_flow::BM_QuestWave)->Name("QuestWave/18")->Unit(benchmark::kMillisecond);
BENCHMARK(bench_flow::BM_Baseline_QuestWave)->Name("Baseline/QuestWave/18_plain_action_lists")
    ->Unit(benchmark::kMillisecond);

// ---- The fixture quest: three waves of the seed's mobs, a boss in the third,
// fought on auto by the new player's three units from the quest controller's
// start to its end, headless. The baseline is the same battle's clock time as the
// phone lives it (reported as manual time): the ratio is clock seconds per wall
// second.

namespace bench_quest
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

constexpr uint32_t kQuest = 4504;

struct QuestTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static QuestTables& Get()
    {
        static QuestTables* s_Tables = [] {
            auto* tables = new QuestTables();
            Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
            for (const auto& entry : std::filesystem::directory_iterator(VANTA_DEVSERVER_SEEDS "/masterdata"))
            {
                if (entry.path().extension() != ".json")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                manager->PopulateTable(System::String::NewUtf8(entry.path().stem().string()),
                                       UlviBase::Json::Deserialize(std::string_view(text)).As<UlviBase::Dict>());
            }
            tables->manager = objrt::Handle<game::GameMetaManager>(manager);
            return tables;
        }();
        return *s_Tables;
    }
};

// A unit look: collider, view and an animation player whose parts face the camera.
Ref<GameObject> Look(const std::string& name)
{
    Ref<GameObject> root = objrt::New<GameObject>(System::String::NewUtf8(name));
    root->SetActive(false);
    root->AddComponent<VantaEngine::BoxCollider>();
    Ref<GameObject> parts = objrt::New<GameObject>(System::String::NewUtf8("2dParts"));
    parts->get_transform()->SetParent(root->get_transform(), false);
    parts->AddComponent<game::alwaysFacingCamera>();
    Ref<game::AnimationPlayer> player = root->AddComponent<game::AnimationPlayer>();
    player->m_2dParts = parts;
    player->set_bossScale(Vector3::get_one());
    root->AddComponent<game::BattleUnitView>();
    return root;
}

struct Fight
{
    std::vector<Ref<GameObject>> made;
    Ref<GameObject> manager;
};

// The player, the quest's battle and its unit looks, and the manager whose
// controller starts the battle with its components.
Fight SetUp(uint32_t seed)
{
    Fight fight;
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // An ordinary player's quest, past the tutorial (the benchmarks run interleaved).
    player->SaveSetting(System::String::NewUtf8("tutorial_trigger_point_50"), 1);
    player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>(5);
    const uint32_t kinds[] = {3901, 3902, 3913};
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>(kinds[i]);
        unit->set_ID(static_cast<uint32_t>(i + 1));
        unit->is_aquired = true;
        player->units->Add(System::String::NewUtf8(std::to_string(i + 1)), unit);
    }
    for (int32_t slot = 0; slot < 6; ++slot)
        player->formations->get_Item(player->curr_formation_id)->set_Item(slot, slot < 3 ? slot + 1 : 0);
    player->isSaveDisable = true;
    ::ReseedScriptRandomForTests(seed);
    player->GetBattleForQuest(kQuest, false);
    Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    loading->generateLoadingTask();
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    assets->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
    auto look = [&](const Ref<game::UnitData>& data) {
        Ref<GameObject> prefab = Look("p" + std::to_string(data->get_assetID()));
        fight.made.push_back(prefab);
        assets->m_battleUnitAssets->setAsset(static_cast<uint32_t>(data->get_assetID()), game::UNIT_ASSET_TYPE::PREFAB,
                                             prefab);
    };
    for (Ref<game::UnitData> data : *loading->get_playerUnits())
        look(data);
    for (Ref<game::BattleAssetLoadingService::UnitDataList> wave : *loading->get_mobUnits())
        for (Ref<game::UnitData> data : *wave)
            look(data);
    // The flow demo's terrain: a stop per wave and the start.
    Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
    for (int32_t i = 0; i < 3; ++i)
        sizes->Add(6);
    Ref<GameObject> demo = game::FlowDemo::BuildQuest(1, 6, sizes);
    Ref<GameObject> terrain = demo->GetComponent<game::TerrainHandler>()->get_TerrainPrefab();
    VantaEngine::Object::DestroyImmediate(demo);
    fight.made.push_back(terrain);
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("BattleManager"));
    manager->AddComponent<game::TaskPool>();
    manager->AddComponent<game::StageHandler>();
    manager->AddComponent<game::TerrainHandler>()->set_TerrainPrefab(terrain);
    manager->AddComponent<game::PVEUnitHandler>();
    manager->AddComponent<game::TreasureBoxHandler>();
    manager->AddComponent<game::CoinHandler>();
    manager->AddComponent<game::CameraHandler>();
    manager->AddComponent<game::ShopPeddlerHandler>();
    manager->AddComponent<game::PlayerStatisticData>();
    manager->AddComponent<game::BattlePrefabPool>();
    manager->AddComponent<game::NonLoopResourcePool>();
    manager->AddComponent<game::PVEAutoBattleHandler>()->set_enabled(true);
    manager->AddComponent<game::PVEControl>();
    fight.manager = manager;
    return fight;
}

bool Over(const Ref<GameObject>& manager)
{
    Ref<UlviBase::LinkListTask> battle = manager->GetComponent<game::BattleControl>()->get_battleTask();
    return battle && !battle->get_Running();
}

// The battle fought to its end; its frames.
int64_t FightOut(const Fight& fight)
{
    int64_t frames = 0;
    // A bound of ten minutes of clock time: a battle that never ends fails the run.
    while (!Over(fight.manager) && frames < 36000)
    {
        ThePlayer().fixture->Frame();
        ++frames;
    }
    if (!Over(fight.manager))
        std::abort();
    return frames;
}

void TearDown(Fight& fight)
{
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    fight.manager->GetComponent<game::BattleControl>()->StopAllCoroutines();
    for (Ref<GameObject> unit : *fight.manager->GetComponent<game::BattleUnitHandler>()->get_allUnitsList())
        if (VantaEngine::Object::op_Implicit(unit))
            VantaEngine::Object::DestroyImmediate(unit);
    VantaEngine::Object::DestroyImmediate(fight.manager);
    for (const Ref<GameObject>& object : fight.made)
        if (VantaEngine::Object::op_Implicit(object))
            VantaEngine::Object::DestroyImmediate(object);
    game::GameUtility::GetGamePlayer()->battleData = nullptr;
    ThePlayer().fixture->Frame();
}

void KeepAcrossLoads(System::Object*) {}

// Registered before any benchmark runs: the engine resolves an internal call once.
const bool kKeepAcrossLoadsRegistered = [] {
    objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
    return true;
}();

// The services the battle makes would stay across level loads: there are none to
// load headless.
void QuestBindings()
{
    static bool s_installed = [] {
        objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        return true;
    }();
    (void)s_installed;
}

void BM_QuestBattle(benchmark::State& state)
{
    ThePlayer();
    QuestBindings();
    TablesScope scope(QuestTables::Get().manager.Target());
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Fight fight = SetUp(2026);
        state.ResumeTiming();
        frames += FightOut(fight);
        state.PauseTiming();
        TearDown(fight);
        state.ResumeTiming();
    }
    state.counters["clock_s"] = static_cast<double>(frames) / 60.0 / static_cast<double>(state.iterations());
    // Battles a second: against the baseline's, clock seconds per wall second.
    state.SetItemsProcessed(state.iterations());
}

// The same battle's length on the phone's clock: its frames at 60 a second.
void BM_Baseline_QuestBattle(benchmark::State& state)
{
    ThePlayer();
    QuestBindings();
    TablesScope scope(QuestTables::Get().manager.Target());
    for (auto _ : state)
    {
        Fight fight = SetUp(2026);
        const int64_t frames = FightOut(fight);
        TearDown(fight);
        state.SetIterationTime(static_cast<double>(frames) / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(bench_quest::BM_QuestBattle)->Name("QuestBattle/three_waves")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bench_quest::BM_Baseline_QuestBattle)->Name("Baseline/QuestBattle/three_waves_clock_time")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

namespace bench_hud
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

constexpr int kButtons = 6;

// Six units with their avatar buttons in the HUD's row, built in code.
struct HudRow
{
    objrt::Handle<GameObject> manager;
    objrt::Handle<game::BattleMenuHandler> hud;
    std::vector<objrt::Handle<game::BattleUnitData>> units;
    std::vector<objrt::Handle<game::PlayerAvatarPushButtonHandler>> buttons;
    bool built = false;

    void Build()
    {
        if (built)
            return;
        built = true;
        ThePlayer();
        Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        if (!loader->m_metaDataManager)
            loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        Ref<game::FlowDemoUnitHandler::Counts> waves = objrt::New<game::FlowDemoUnitHandler::Counts>();
        waves->Add(1);
        Ref<GameObject> quest = game::FlowDemo::BuildQuest(3, 0, waves);
        manager = objrt::Handle<GameObject>(quest);
        ThePlayer().fixture->Frame(); // the components start
        Ref<GameObject> root = objrt::New<GameObject>(System::String::NewUtf8("BattleHUD"));
        Ref<game::BattleMenuHandler> handler = root->AddComponent<game::BattleMenuHandler>();
        hud = objrt::Handle<game::BattleMenuHandler>(handler);
        handler->m_buttons = objrt::New<game::BattleMenuHandler::Buttons>();
        game::AvatarScaleInfo scale{Vector3(1.2f, 1.2f, 1.0f), Vector3(1.0f, 1.0f, 1.0f), 0.2f};
        for (int32_t slot = 0; slot < kButtons; ++slot)
        {
            Ref<GameObject> unit = quest->GetComponent<game::FlowDemoUnitHandler>()->MakeUnit(
                game::UNIT_SIDE::PLAYER, slot, 1000, 100, 10, 10, 5);
            Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(std::to_string(slot).c_str()));
            object->get_transform()->set_parent(root->get_transform());
            Ref<game::PlayerAvatarPushButtonHandler> button = object->AddComponent<game::PlayerAvatarPushButtonHandler>();
            auto child = [&](const char* name) {
                Ref<GameObject> c = objrt::New<GameObject>(System::String::NewUtf8(name));
                c->get_transform()->set_parent(object->get_transform());
                return c;
            };
            button->m_hpSlider = child("HP")->AddComponent<game::UISlider>();
            button->m_mpSlider = child("MP")->AddComponent<game::UISlider>();
            button->m_maxMpBar = child("MaxMP");
            Ref<GameObject> swipe = child("Swipe");
            swipe->AddComponent<game::UISlicedSprite>();
            button->m_swipIndicator = swipe;
            button->initPVE(unit->GetComponent<game::BattleUnitData>(), scale, game::HashTween::EaseType::easeOutElastic);
            handler->m_buttons->Add(slot, object);
            units.emplace_back(unit->GetComponent<game::BattleUnitData>());
            buttons.emplace_back(button);
        }
        ThePlayer().fixture->Frame();
    }
};

HudRow& TheHudRow()
{
    static HudRow row;
    row.Build();
    return row;
}

// Every button takes an HP and an MP change a frame through the units' events
// and the HUD's handlers.
void BM_HudUnitEvents(benchmark::State& state)
{
    HudRow& row = TheHudRow();
    int32_t step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kButtons; ++i)
        {
            Ref<game::BattleUnitData> unit = row.units[i].Target();
            unit->setHP(static_cast<int32_t>(1 + (step + i) % 1000));
            unit->setMP(static_cast<int32_t>((step * 7 + i) % 101));
        }
    }
    if (row.buttons[0].Target()->m_hpSlider->get_sliderValue() <= 0.0f)
        state.SkipWithError("the gauges did not move");
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

// The same values written into the units and the same widgets set directly, as a
// hand-written HUD would: the widgets found once, the full-gauge bar and swipe sign
// touched only when the gauge becomes full or stops being full.
void BM_Baseline_HudUnitEvents(benchmark::State& state)
{
    HudRow& row = TheHudRow();
    struct Widgets
    {
        Ref<game::BattleUnitData> unit;
        Ref<game::UISlider> hp, mp;
        Ref<GameObject> maxMp;
        Ref<game::UISlicedSprite> swipe;
        bool full;
    };
    std::vector<Widgets> widgets;
    for (int i = 0; i < kButtons; ++i)
    {
        Ref<game::PlayerAvatarPushButtonHandler> button = row.buttons[i].Target();
        widgets.push_back({row.units[i].Target(), button->m_hpSlider, button->m_mpSlider, button->m_maxMpBar,
                           button->m_swipIndicator->GetComponent<game::UISlicedSprite>(),
                           button->m_mpSlider->get_sliderValue() >= 1.0f});
    }
    int32_t step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kButtons; ++i)
        {
            Widgets& w = widgets[static_cast<size_t>(i)];
            w.unit->m_HP = 1 + (step + i) % 1000;
            w.unit->m_MP = (step * 7 + i) % 101;
            w.hp->set_sliderValue(static_cast<float>(w.unit->m_HP) / 1000.0f);
            w.mp->set_sliderValue(static_cast<float>(w.unit->m_MP) / 100.0f);
            const bool full = w.unit->m_MP >= 100;
            if (full != w.full)
            {
                w.full = full;
                w.maxMp->SetActive(full);
                w.swipe->set_enabled(full);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}
}

BENCHMARK(bench_hud::BM_HudUnitEvents)->Name("BattleHud/unit_events");
BENCHMARK(bench_hud::BM_Baseline_HudUnitEvents)->Name("Baseline/BattleHud/unit_events_widgets_set_directly");

// ---- Unit grid: the hub's grid started on 300 units (10 kinds per element of the six,
// levels mixed: the level sort, the display list with the units not owned, the 20
// pooled cards filled), beside a plain sort of 300 structs by level, reversed, and the
// same 20 cards' captions set directly.
namespace bench_unit_grid
{
using objrt::Ref;
using Units = game::UIUnitDragListHandler::Units;
constexpr int kGridUnits = 300;
constexpr int kGridKinds = 60;

struct GridTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static GridTables& Get()
    {
        static GridTables* const s_Tables = new GridTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kGridKinds, [](int i) {
                    return ",\"el\":" + std::to_string(3 + i % 6) + ",\"br\":" + std::to_string(1 + i % 5) +
                           ",\"hp\":" + std::to_string(300 + i) + ",\"at\":" + std::to_string(80 + i);
                })},
            {"unit_xp_data", SetUpTables::Table(60, [](int i) { return ",\"exp\":" + std::to_string(100 * i * i); })},
        })};
        return *s_Tables;
    }
};

struct GridScene
{
    Ref<VantaEngine::GameObject> listObject;
    Ref<game::UIUnitDragListHandler> grid;
    Ref<Units> units;
    GridScene()
    {
        TheListScene(); // the screen the widgets measure against
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("UnitGridBench"));
        listObject->SetActive(false);
        Ref<game::UIPanel> panel = listObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::AlphaClip);
        panel->set_clipRange(VantaEngine::Vector4(250, -225, 625, 600));
        listObject->AddComponent<game::MXDraggablePanel>();
        Ref<VantaEngine::GameObject> card = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Card"));
        card->get_transform()->set_parent(listObject->get_transform());
        Ref<VantaEngine::GameObject> text = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Level"));
        text->get_transform()->set_parent(card->get_transform());
        Ref<game::UIUnitDragListItem> item = card->AddComponent<game::UIUnitDragListItem>();
        item->m_labelLevel = text->AddComponent<game::UILabel>();
        grid = listObject->AddComponent<game::UIUnitDragListHandler>();
        grid->m_listItemTemplate = card;
        listObject->SetActive(true);
        units = objrt::New<Units>();
        for (int u = 0; u < kGridUnits; ++u)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(1 + u % kGridKinds));
            unit->is_aquired = true;
            unit->exp = (u * 7919) % 300000;
            units->Add(unit);
        }
        ThePlayer().fixture->Frame();
    }
};

void BM_UnitGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    GridScene scene;
    for (auto _ : state)
        scene.grid->InitList(scene.units);
    if (scene.grid->m_createdItems->get_Count() != 20 || scene.grid->GetDisplayUnitList()->get_Count() < kGridUnits)
        state.SkipWithError("the grid did not show the units");
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}

void BM_Baseline_UnitGrid(benchmark::State& state)
{
    TablesScope scope(GridTables::Get().manager.Target());
    GridScene scene;
    scene.grid->InitList(scene.units);
    struct Row
    {
        uint32_t id;
        int32_t level;
        int32_t element;
    };
    std::vector<Row> rows;
    for (int u = 0; u < kGridUnits; ++u)
    {
        Ref<game::Unit> unit = scene.units->get_Item(u);
        rows.push_back({unit->unit_id, unit->GetCurrentLevel(), 3 + static_cast<int32_t>((unit->unit_id - 1) % 6)});
    }
    std::vector<Ref<game::UILabel>> labels;
    for (int i = 0; i < 20; ++i)
        labels.push_back(scene.grid->m_createdItems->get_Item(i)->GetComponent<game::UIUnitDragListItem>()->m_labelLevel);
    for (auto _ : state)
    {
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.level < b.level; });
        std::reverse(sorted.begin(), sorted.end());
        for (int i = 0; i < 20; ++i)
            labels[i]->set_text(System::String::NewUtf8(std::to_string(sorted[i].level)));
        benchmark::DoNotOptimize(sorted.data());
    }
    VantaEngine::Object::DestroyImmediate(scene.listObject);
    state.SetItemsProcessed(state.iterations() * kGridUnits);
}
}

BENCHMARK(bench_unit_grid::BM_UnitGrid)->Name("UnitGrid/300_units");
BENCHMARK(bench_unit_grid::BM_Baseline_UnitGrid)->Name("Baseline/UnitGrid/300_structs_sorted_reversed_20_captions_set");

// The unit hub's stats tab: AddStats builds the 35 rows of a unit (each a copy of the row
// template with its three labels, the table repositioned after each) beside instantiating
// 35 copies of the same template, setting their labels and repositioning once.
namespace bench_stats_tab
{
using objrt::Ref;
namespace VE = VantaEngine;
constexpr int kRows = 35;

struct StatsScene
{
    Ref<VE::GameObject> root;
    Ref<game::UIUnitStatsTabHandler> tab;
    Ref<VE::GameObject> table;
    Ref<VE::GameObject> row;
    StatsScene()
    {
        TheListScene();
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("StatsBench"));
        root->SetActive(false);
        table = objrt::New<VE::GameObject>(System::String::NewUtf8("StatsTable"));
        table->get_transform()->set_parent(root->get_transform());
        table->AddComponent<game::UITable>();
        auto templ = [&](const char* name) {
            Ref<VE::GameObject> t = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
            t->get_transform()->set_parent(table->get_transform());
            Ref<game::UIUnitStatsTableItem> item = t->AddComponent<game::UIUnitStatsTableItem>();
            auto child = [&](const char* n) {
                Ref<VE::GameObject> c = objrt::New<VE::GameObject>(System::String::NewUtf8(n));
                c->get_transform()->set_parent(t->get_transform());
                return c;
            };
            item->Background = child("Background")->AddComponent<game::UISprite>();
            item->Name = child("Name")->AddComponent<game::UILabel>();
            item->Value = child("Value")->AddComponent<game::UILabel>();
            item->Multiplier = child("Multiplier")->AddComponent<game::UILabel>();
            return t;
        };
        row = templ("StatRow");
        tab = root->AddComponent<game::UIUnitStatsTabHandler>();
        tab->m_statsTable = table;
        tab->m_statsClone = row;
        tab->m_subtitleClone = templ("Subtitle");
        tab->m_dividerClone = templ("Divider");
        root->SetActive(true);
        Ref<game::Unit> unit = objrt::New<game::Unit>(3u);
        unit->is_aquired = true;
        game::UnitSoloDisplay::S().m_unitData = unit;
    }
    ~StatsScene() { VE::Object::DestroyImmediate(root); }
    static void Clear(const Ref<System::Collections::Generic::List<Ref<VE::GameObject>>>& rows)
    {
        for (int32_t i = 0; rows && i < rows->get_Count(); ++i)
            if (VE::Object::op_Implicit(rows->get_Item(i)))
                VE::Object::DestroyImmediate(rows->get_Item(i));
    }
};

void BM_StatsTab(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    StatsScene scene;
    for (auto _ : state)
    {
        scene.tab->AddStats();
        StatsScene::Clear(scene.tab->m_stats);
    }
    scene.tab->AddStats();
    if (scene.tab->m_stats->get_Count() != kRows)
        state.SkipWithError("the tab did not build its 35 rows");
    StatsScene::Clear(scene.tab->m_stats);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Baseline_StatsTab(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    StatsScene scene;
    auto rows = objrt::New<System::Collections::Generic::List<Ref<VE::GameObject>>>();
    const Ref<System::String> name = System::String::NewUtf8("HP:");
    const Ref<System::String> value = System::String::NewUtf8("1135");
    const Ref<System::String> bonus = System::String::NewUtf8("(+12)");
    Ref<game::UITable> layout = scene.table->GetComponent<game::UITable>();
    for (auto _ : state)
    {
        scene.row->SetActive(true);
        for (int i = 0; i < kRows; ++i)
        {
            Ref<VE::GameObject> copy = VE::Object::Instantiate(scene.row).As<VE::GameObject>();
            copy->get_transform()->set_parent(scene.table->get_transform());
            Ref<game::UIUnitStatsTableItem> item = copy->GetComponent<game::UIUnitStatsTableItem>();
            item->Name->set_text(name);
            item->Value->set_text(value);
            item->Multiplier->set_text(bonus);
            rows->Add(copy);
        }
        scene.row->SetActive(false);
        layout->Reposition();
        StatsScene::Clear(rows);
        rows->Clear();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
}

BENCHMARK(bench_stats_tab::BM_StatsTab)->Name("StatsTab/35_rows");
BENCHMARK(bench_stats_tab::BM_Baseline_StatsTab)->Name("Baseline/StatsTab/35_copies_labelled_one_reposition");
// ---- The unit master scroll list: 300 units dealt into a five-column table.
namespace bench_unit_master_scroll
{
using objrt::Ref;
constexpr int kScrollUnits = 300;

struct ScrollScene
{
    Ref<VantaEngine::GameObject> root;
    Ref<game::UnitMasterScrollList> grid;
    Ref<game::GamePlayer::RecordMap<game::Unit>> units;
    ScrollScene()
    {
        TheListScene();
        auto make = [](const char* name, const Ref<VantaEngine::GameObject>& parent) {
            Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        Ref<VantaEngine::GameObject> templates = make("ScrollTemplates", nullptr);
        templates->SetActive(false);
        Ref<VantaEngine::GameObject> cell = make("Cell", templates);
        cell->AddComponent<game::UnitScrollListItem>();
        Ref<VantaEngine::GameObject> column = make("Column", templates);
        column->AddComponent<game::UIPanel>();
        column->AddComponent<game::UnitScrollDraggableMenu>();
        column->AddComponent<game::UnitListControl>()->m_listItemTemplate = cell;
        root = make("UnitMasterScrollBench", nullptr);
        root->SetActive(false);
        grid = root->AddComponent<game::UnitMasterScrollList>();
        grid->m_colList = column;
        grid->m_startPoint = make("Start", root);
        grid->m_maxCols = 5;
        root->SetActive(true);
        units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
        for (int u = 0; u < kScrollUnits; ++u)
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(1 + u % 60));
            unit->exp = (u * 7919) % 300000;
            unit->set_ID(static_cast<uint32_t>(1000 + (u * 37) % kScrollUnits));
            units->set_Item(System::String::NewUtf8(std::to_string(u)), unit);
        }
    }
    // The columns go at once, so that iterations do not pile objects up until a frame.
    void Clear()
    {
        for (int32_t i = 0; i < grid->m_displayList->get_Count(); ++i)
            VantaEngine::Object::DestroyImmediate(grid->m_displayList->get_Item(i)->get_gameObject());
        grid->m_displayList->Clear();
        grid->m_objectList->Clear();
    }
};

void BM_UnitMasterScroll(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    ScrollScene scene;
    for (auto _ : state)
    {
        scene.grid->NetworkCreateList(scene.units.As<System::Object>());
        scene.grid->SortListOrder(1); // sorts and populates the cells
        state.PauseTiming();
        if (scene.grid->m_displayList->get_Count() != 5)
            state.SkipWithError("the table was not built");
        scene.Clear();
        state.ResumeTiming();
    }
    VantaEngine::Object::DestroyImmediate(scene.root);
    state.SetItemsProcessed(state.iterations() * kScrollUnits);
}

void BM_Baseline_UnitMasterScroll(benchmark::State& state)
{
    TablesScope scope(bench_unit_grid::GridTables::Get().manager.Target());
    ScrollScene scene;
    scene.grid->NetworkCreateList(scene.units.As<System::Object>());
    struct Row
    {
        uint32_t id;
        int32_t level;
        Ref<game::Unit> unit;
    };
    std::vector<Row> rows;
    for (auto entry : *scene.units)
        rows.push_back({entry.value->get_ID(), entry.value->GetCurrentLevel(), entry.value});
    Ref<System::Object> notInSquad = objrt::Box(false);
    for (auto _ : state)
    {
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.level > b.level; });
        for (int i = 0; i < kScrollUnits; ++i)
        {
            Ref<game::MXList::Data> data = game::MXList::Data::New(2);
            (*data)[0] = sorted[i].unit;
            (*data)[1] = notInSquad;
            scene.grid->m_displayList->get_Item(i % 5)->SetitemData(i / 5, data);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    scene.Clear();
    VantaEngine::Object::DestroyImmediate(scene.root);
    state.SetItemsProcessed(state.iterations() * kScrollUnits);
}
}

BENCHMARK(bench_unit_master_scroll::BM_UnitMasterScroll)->Name("UnitMasterScroll/300_units");
BENCHMARK(bench_unit_master_scroll::BM_Baseline_UnitMasterScroll)
    ->Name("Baseline/UnitMasterScroll/300_structs_std_sort_cells_data_set_directly");
// The arena data of a finished 6v6 arena battle (three enemies defeated, the
// statistics filled) built by the arena controller and written as the JSON text the
// end request carries (without the request's common envelope, which every request
// shares), 100 times; beside rapidjson writing the same keys and numbers.
constexpr int kArenaDataBuilds = 100;

struct ArenaBench
{
    objrt::Handle<VantaEngine::GameObject> manager;
    std::vector<objrt::Handle<VantaEngine::GameObject>> units;
    std::vector<int32_t> formation;
    std::vector<int32_t> defeated;
    uint32_t leader = 0;
};

ArenaBench MakeArenaBench()
{
    ArenaBench bench;
    objrt::Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("ArenaBench"));
    bench.manager = objrt::Handle<VantaEngine::GameObject>(manager);
    objrt::Ref<game::BattleUnitHandler> handler = manager->AddComponent<game::BattleUnitHandler>();
    handler->Start();
    objrt::Ref<game::PlayerStatisticData> statistics = manager->AddComponent<game::PlayerStatisticData>();
    objrt::Ref<game::PVPControl> control = manager->AddComponent<game::PVPControl>();
    control->set_enabled(false);
    control->m_unitHandler = handler;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        unit->m_unitID = 3900 + i;
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        bench.units.emplace_back(unit->get_gameObject());
    }
    statistics->init();
    for (int i = 6; i < 9; ++i)
    {
        statistics->addDefeatedUnit(bench.units[static_cast<size_t>(i)].Target());
        bench.defeated.push_back(3900 + i);
    }
    statistics->addDamageTaken(4321);
    statistics->addHPRecover(765);
    statistics->increaseHeroicRushCnt();
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    const int32_t index = player->pvp_curr_formation_id;
    if (player->pvp_formations && index >= 0 && index < player->pvp_formations->get_Count())
        for (int32_t id : *player->pvp_formations->get_Item(index))
            bench.formation.push_back(id);
    bench.leader = player->GetPVPLeaderIDForFormation(index);
    return bench;
}

void BM_ArenaData(benchmark::State& state)
{
    PrepareWire();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    ArenaBench bench = MakeArenaBench();
    objrt::Ref<game::PVPControl> control = bench.manager.Target()->GetComponent<game::PVPControl>();
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kArenaDataBuilds; ++i)
        {
            objrt::Ref<System::String> text =
                UlviBase::Json::Serialize(control->createArenaData().As<System::Object>());
            length += text->Length();
        }
        benchmark::DoNotOptimize(length);
    }
    for (const auto& unit : bench.units)
        VantaEngine::Object::DestroyImmediate(unit.Target());
    VantaEngine::Object::DestroyImmediate(bench.manager.Target());
    state.SetItemsProcessed(state.iterations() * kArenaDataBuilds);
}

void BM_Baseline_ArenaData(benchmark::State& state)
{
    PrepareWire();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    ArenaBench bench = MakeArenaBench();
    objrt::Ref<game::PlayerStatisticData> statistics = bench.manager.Target()->GetComponent<game::PlayerStatisticData>();
    objrt::Ref<game::BattleUnitHandler> handler = bench.manager.Target()->GetComponent<game::BattleUnitHandler>();
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kArenaDataBuilds; ++i)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
            out.StartObject();
            out.Key("formation_arena");
            out.StartObject();
            out.Key("current_formation");
            out.StartArray();
            for (int32_t id : bench.formation)
                out.Int(id);
            out.EndArray();
            out.Key("current_formation_units");
            out.StartArray();
            out.EndArray();
            out.Key("leader_id");
            out.Uint(bench.leader);
            out.EndObject();
            out.Key("arena_result");
            out.Int(handler->GetTotalPlayerHP() > handler->GetTotalEnemyHP() ? 1 : 2);
            out.Key("arena_record");
            out.StartObject();
            const std::pair<const char*, int32_t> counts[] = {
                {"total_hero_rush", statistics->get_heroicRushCnt()},
                {"total_tremendous", statistics->get_totalTremendousCnt()},
                {"total_damage", statistics->get_totalDamageMade()},
                {"total_damage_taken", statistics->get_totalDamageTaken()},
                {"total_hp_recover", statistics->get_totalHPRecover()},
                {"total_overkill_attack", statistics->get_totalOverKillDamageMade()}};
            for (const auto& [key, value] : counts)
            {
                out.Key(key);
                out.Int(value);
            }
            out.Key("total_unit_kill");
            out.StartArray();
            for (int32_t id : bench.defeated)
                out.Int(id);
            out.EndArray();
            out.Key("highest_damage");
            out.Int(statistics->get_maxDamageMadePerTurn());
            out.Key("highest_tremendous");
            out.Int(statistics->get_maxTremendousCntPerTurn());
            out.EndObject();
            out.EndObject();
            length += static_cast<int64_t>(buffer.GetSize());
        }
        benchmark::DoNotOptimize(length);
    }
    for (const auto& unit : bench.units)
        VantaEngine::Object::DestroyImmediate(unit.Target());
    VantaEngine::Object::DestroyImmediate(bench.manager.Target());
    state.SetItemsProcessed(state.iterations() * kArenaDataBuilds);
}

BENCHMARK(BM_ArenaData)->Name("ArenaData/6v6");
BENCHMARK(BM_Baseline_ArenaData)->Name("Baseline/ArenaData/6v6_rapidjson_writer_same_keys_and_numbers");
// ---- Tutorial wait: one frame of a sequence's pending wait for a screen that is not
// there (a search of the live objects for its type) with 2000 objects alive, beside a
// plain pass testing the types of the same 2000 objects.
#include "game/tutorial/TutorialSeqState.h"
#include "game/ui/FadePopup.h"

namespace bench_tutorial_wait
{
constexpr int kWaitObjects = 2000;

struct WaitScene
{
    std::vector<objrt::Ref<VantaEngine::GameObject>> objects;
    WaitScene()
    {
        ThePlayer();
        for (int i = 0; i < kWaitObjects; ++i)
            objects.push_back(objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Object")));
    }
    ~WaitScene()
    {
        for (auto& object : objects)
            VantaEngine::Object::DestroyImmediate(object);
    }
};

void BM_TutorialWait(benchmark::State& state)
{
    WaitScene scene;
    int runs = 0;
    objrt::Ref<UlviAction> action = objrt::NewDelegate<UlviAction>(
        [&runs](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { ++runs; });
    objrt::Ref<objrt::CoroEnumerator> wait =
        game::TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(action).Enumerator();
    for (auto _ : state)
        benchmark::DoNotOptimize(wait->MoveNext());
    if (runs != 0)
        state.SkipWithError("the wait ended without its screen");
    state.SetItemsProcessed(state.iterations() * kWaitObjects);
}

void BM_Baseline_TutorialWait(benchmark::State& state)
{
    WaitScene scene;
    for (auto _ : state)
    {
        int found = 0;
        for (auto& object : scene.objects)
            found += object.template Is<game::FadePopup>() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kWaitObjects);
}
}

BENCHMARK(bench_tutorial_wait::BM_TutorialWait)->Name("TutorialWait/2000_objects");
BENCHMARK(bench_tutorial_wait::BM_Baseline_TutorialWait)->Name("Baseline/TutorialWait/2000_objects_plain_type_tests");

#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/screens/party/SquadDraggablePanel.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"

// ---- Squad carousel: createSquad of five squads of six slots (icon, stars, level and
// the leader or ally mark of each), beside the same widgets of the same 30 slots set
// directly from the squads.
namespace bench_squad_carousel
{
constexpr int kSquads = 5;
constexpr int kSlots = 6;

struct CarouselScene
{
    objrt::Handle<VantaEngine::GameObject> root;
    objrt::Handle<game::SquadListHandler> list;
    CarouselScene()
    {
        auto make = [](const char* name, const objrt::Ref<VantaEngine::GameObject>& parent) {
            objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
            if (parent)
                go->get_transform()->set_parent(parent->get_transform());
            return go;
        };
        objrt::Ref<VantaEngine::GameObject> carousel = make("SquadCarouselBench", nullptr);
        carousel->SetActive(false);
        carousel->AddComponent<game::UIPanel>();
        carousel->AddComponent<game::SquadDraggablePanel>();
        objrt::Ref<game::PlayerSquadData> data = carousel->AddComponent<game::PlayerSquadData>();
        objrt::Ref<game::SquadListHandler> handler = carousel->AddComponent<game::SquadListHandler>();
        objrt::Ref<VantaEngine::GameObject> cell = make("Cell", carousel);
        cell->AddComponent<game::SquadItem>();
        objrt::Ref<VantaEngine::GameObject> units = make("Units", cell);
        objrt::Ref<game::UnitListHandler> unitList = units->AddComponent<game::UnitListHandler>();
        objrt::Ref<VantaEngine::GameObject> slot = make("Slot", units);
        objrt::Ref<game::SquadUniItem> item = slot->AddComponent<game::SquadUniItem>();
        item->m_labelSlotPos = make("Number", slot)->AddComponent<game::UILabel>();
        item->m_valueLabelLevel = make("Level", slot)->AddComponent<game::UILabel>();
        item->m_valueLabelPromoteRank = make("Rank", slot)->AddComponent<game::UILabel>();
        item->m_unitIcon = make("Icon", slot);
        item->m_textureUnitIcon = make("Texture", item->m_unitIcon)->AddComponent<game::UITexture>();
        objrt::Ref<VantaEngine::GameObject> stars = make("Stars", slot);
        item->m_unitRarityControlNew = stars->AddComponent<game::UnitRarityControlNew>();
        item->m_unitRarityControlNew->m_starTemplate = make("Star", stars);
        item->m_leaderIndicator = make("Mark", slot);
        make("MarkText", item->m_leaderIndicator)->AddComponent<game::UILabel>();
        unitList->m_listItemTemplate = slot;
        unitList->displayCellW = 80;
        unitList->m_gapWidth = 0;
        handler->m_listItemTemplate = cell;
        objrt::Ref<game::PlayerSquadData::Squads> squads = objrt::New<game::PlayerSquadData::Squads>();
        for (int s = 0; s < kSquads; ++s)
        {
            auto ids = game::Squad::Ids::New(kSlots);
            auto members = game::Squad::Units::New(kSlots);
            for (int i = 0; i < kSlots; ++i)
            {
                objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(3901 + (s * kSlots + i) % 16));
                unit->set_ID(static_cast<uint32_t>(500 + s * kSlots + i));
                unit->rarity = 1 + i % 5;
                unit->rank = 1 + i % 3;
                (*ids)[i] = i == 5 ? -1 : static_cast<int32_t>(unit->get_ID());
                (*members)[i] = unit;
            }
            squads->Add(objrt::New<game::Squad>(ids, (*ids)[0], 5, members));
        }
        data->UpdateSquadList(squads);
        carousel->SetActive(true);
        root = objrt::Handle<VantaEngine::GameObject>(carousel);
        list = objrt::Handle<game::SquadListHandler>(handler);
    }
    ~CarouselScene() { VantaEngine::Object::DestroyImmediate(root.Target()); }
};

void BM_SquadCarousel(benchmark::State& state)
{
    ThePlayer();
    // The units read their master rows: the shipped seed's tables.
    TablesScope tables(bench_quest::QuestTables::Get().manager.Target());
    CarouselScene scene;
    objrt::Ref<game::SquadListHandler> list = scene.list.Target();
    int n = 0;
    for (auto _ : state)
    {
        list->createSquad();
        // The icons' loads are started, not awaited: a frame every eight rounds (not
        // timed) lets them end, as in the baseline.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            list->StopAllCoroutines();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    if (list->m_createdItemCnt != kSquads)
        state.SkipWithError("the carousel was not built");
    state.SetItemsProcessed(state.iterations() * kSquads * kSlots);
}

void BM_Baseline_SquadCarousel(benchmark::State& state)
{
    ThePlayer();
    // The units read their master rows: the shipped seed's tables.
    TablesScope tables(bench_quest::QuestTables::Get().manager.Target());
    CarouselScene scene;
    objrt::Ref<game::SquadListHandler> list = scene.list.Target();
    list->createSquad();
    objrt::Ref<game::PlayerSquadData::Squads> squads = list->SquadData()->get_playerSquadList();
    int n = 0;
    for (auto _ : state)
    {
        // The same widgets of the same slots, set straight from the squads.
        for (int s = 0; s < kSquads; ++s)
        {
            objrt::Ref<game::Squad> squad = squads->get_Item(s);
            auto slots = list->ItemAt(s)->Slots();
            for (int i = 0; i < slots->Length(); ++i)
            {
                objrt::Ref<game::SquadUniItem> slot = (*slots)[i];
                objrt::Ref<game::Unit> unit = (*squad->m_units)[i];
                slot->m_labelSlotPos->set_text(System::String::NewUtf8(std::to_string(i + 1)));
                slot->m_valueLabelLevel->set_text(System::String::NewUtf8(std::to_string(unit->GetCurrentLevel())));
                slot->m_unitRarityControlNew->SetRarity(unit->GetRarity(), true);
                game::MorvaCommon::SetUnitIconTexture(slot->m_textureUnitIcon, unit->unit_id, false);
                slot->m_leaderIndicator->SetActive(i == 0 || i == squad->m_allyPosIdx);
            }
        }
        benchmark::DoNotOptimize(list.Raw());
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            ThePlayer().fixture->Frame();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSquads * kSlots);
}
}

BENCHMARK(bench_squad_carousel::BM_SquadCarousel)->Name("SquadCarousel/5_squads_of_6");
BENCHMARK(bench_squad_carousel::BM_Baseline_SquadCarousel)
    ->Name("Baseline/SquadCarousel/5_squads_of_6_slot_widgets_set_directly");
// ---- Potion hold: 60 frames of a potion held past its delay on the hub's level-up page
// (each frame the item fires, the column checks the unit and the cap, takes one potion
// from the inventory, redraws its item, and the page adds the experience and updates
// the cell's bar), beside the same 60 frames with plain C++ doing the work: a count
// lowered, the experience added, the level found in the level table, a value set.
namespace bench_potion_hold
{
using objrt::Ref;
namespace VE = VantaEngine;
constexpr int kHoldFrames = 60;
constexpr int kLevels = 100;

std::string LevelRows(const char* key, int scale)
{
    std::string json = "{\"data\":{";
    for (int i = 0; i < kLevels; ++i)
        json += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\":{\"_id\":" + std::to_string(i + 1) + ",\"" + key +
                "\":" + std::to_string(scale * (i + 1) * (i + 1)) + "}";
    return json + "},\"key\":\"1\"}";
}

struct HoldTables
{
    objrt::Handle<game::GameMetaManager> manager;
    static HoldTables& Get()
    {
        static HoldTables* const s_Tables = new HoldTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(1, [](int) { return std::string(",\"el\":5,\"br\":1"); })},
            {"unit_xp_data", LevelRows("exp", 100)},
            {"player_xp_data", LevelRows("xp", 1000)},
            {"game_variables", "{\"data\":{\"21\":{\"_id\":21,\"v\":\"7\"}},\"key\":\"1\"}"},
            {"items_data", "{\"data\":{\"80001\":{\"_id\":80001,\"_nm\":\"Potion\",\"t\":1,\"r\":1}},\"key\":\"1\"}"},
        })};
        return *s_Tables;
    }
};

struct HoldScene
{
    Ref<VE::GameObject> root;
    Ref<game::UILevelUpPageHandler> page;
    Ref<game::UIPotionItemHandler> potion;
    Ref<game::Unit> unit;
    HoldScene()
    {
        TheListScene();
        Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
        // The once-a-second save of a changed state is StateSave's to measure.
        player->isSaveDisable = true;
        player->exp = 1000 * kLevels * kLevels;
        player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
        unit = objrt::New<game::Unit>(1u);
        unit->is_aquired = true;
        unit->set_ID(1);
        player->units->set_Item(System::String::NewUtf8("1"), unit);
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("PotionHoldBench"));
        root->SetActive(false);
        Ref<VE::GameObject> grid = Child("Grid", root);
        grid->AddComponent<game::UIPanel>();
        Ref<VE::GameObject> cell = Child("Cell", grid);
        Ref<game::UIUnitDragLevelUpListItem> item = cell->AddComponent<game::UIUnitDragLevelUpListItem>();
        item->m_labelLevel = Child("Level", cell)->AddComponent<game::UILabel>();
        Ref<VE::GameObject> bar = Child("Bar", cell);
        Ref<game::UISprite> fill = Child("Fill", bar)->AddComponent<game::UISprite>();
        item->m_levelSlider = bar->AddComponent<game::UISlider>();
        item->m_levelSlider->foreground = fill->get_transform();
        item->m_levelLabel = Child("Cap", cell)->AddComponent<game::UILabel>();
        page = grid->AddComponent<game::UILevelUpPageHandler>();
        page->m_listItemTemplate = cell;
        Ref<VE::GameObject> column = Child("Potions", root);
        Ref<VE::GameObject> template_ = Child("Potion", column);
        Ref<game::UIPotionItemHandler> potionItem = template_->AddComponent<game::UIPotionItemHandler>();
        potionItem->m_potionQuantityTexture = Child("Quantity", template_)->AddComponent<game::UILabel>();
        Ref<game::UIPotionListHandler> potions = column->AddComponent<game::UIPotionListHandler>();
        potions->m_listItemTemplate = template_;
        potions->m_levelupPageHandler = page;
        potions->m_displaySizeHeight = 60;
        page->m_potionListHandler = potions;
        player->AddItem(80001, 1000000);
        root->SetActive(true);
        ThePlayer().fixture->Frame();
        potion = potions->GetPotionItemByIndex(0);
    }
    static Ref<VE::GameObject> Child(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        go->get_transform()->set_parent(parent->get_transform());
        return go;
    }
};

void BM_PotionHold(benchmark::State& state)
{
    TablesScope scope(HoldTables::Get().manager.Target());
    HoldScene scene;
    Player& player = ThePlayer();
    scene.potion->m_numberOfSecondsPressed = 1.0f; // past the delay: one use a frame
    for (auto _ : state)
    {
        scene.unit->exp = 0;
        scene.potion->m_isButtonPressed = true;
        for (int f = 0; f < kHoldFrames; ++f)
            player.fixture->Frame();
        scene.potion->m_isButtonPressed = false;
    }
    if (scene.unit->exp != 7 * kHoldFrames)
        state.SkipWithError("the held potion did not feed the unit once a frame");
    VE::Object::DestroyImmediate(scene.root);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kHoldFrames);
}

void BM_Baseline_PotionHold(benchmark::State& state)
{
    TablesScope scope(HoldTables::Get().manager.Target());
    HoldScene scene;
    Player& player = ThePlayer();
    scene.root->SetActive(false);
    std::vector<int32_t> levels;
    for (int i = 0; i < kLevels; ++i)
        levels.push_back(100 * (i + 1) * (i + 1));
    Ref<game::UISlider> slider = scene.page->m_listItemTemplate->GetComponent<game::UIUnitDragLevelUpListItem>()->m_levelSlider;
    int32_t count = 1000000;
    for (auto _ : state)
    {
        int32_t exp = 0;
        for (int f = 0; f < kHoldFrames; ++f)
        {
            --count;
            exp += 7;
            const auto at = std::upper_bound(levels.begin(), levels.end(), exp);
            const int32_t level = static_cast<int32_t>(at - levels.begin()) + 1;
            const int32_t from = level >= 2 ? levels[static_cast<size_t>(level - 2)] : 0;
            slider->set_sliderValue(static_cast<float>(exp - from) / static_cast<float>(*at - from));
            player.fixture->Frame();
        }
        benchmark::DoNotOptimize(count);
    }
    VE::Object::DestroyImmediate(scene.root);
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kHoldFrames);
}
}

BENCHMARK(bench_potion_hold::BM_PotionHold)->Name("PotionHold/60_frames");
BENCHMARK(bench_potion_hold::BM_Baseline_PotionHold)->Name("Baseline/PotionHold/60_frames_plain_count_exp_level_value");
// ---- Boss fight steps: the prologue fight's 18 steps prepared and handed out to the
// fight's script one by one through the tutorial service, beside creating the same 18
// tasks over the same step coroutines directly.
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/sequences/BossFightBattleSeqState.h"

namespace bench_boss_fight_steps
{
constexpr int kFightSteps = 18;

// The bench's device holds no player secret (the tutorial's progress saves ask for it).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

objrt::Ref<game::BossFightBattleSeqState> EnterFight()
{
    ThePlayer();
    if (objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret") == nullptr)
        objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
    objrt::Ref<game::TutorialService> service = UlviBase::Service::Get<game::TutorialService>();
    if (!game::TutorialService::getCurSeqAs<game::BossFightBattleSeqState>())
        service->changeCPState(1);
    return game::TutorialService::getCurSeqAs<game::BossFightBattleSeqState>();
}

void BM_BossFightSteps(benchmark::State& state)
{
    objrt::Ref<game::BossFightBattleSeqState> fight = EnterFight();
    if (!fight)
    {
        state.SkipWithError("no prologue fight sequence");
        return;
    }
    int handed = 0;
    for (auto _ : state)
    {
        fight->m_stepsPrepared = false;
        for (int i = 0; i < kFightSteps; ++i)
            handed += game::TutorialService::getCurrentTask() ? 1 : 0;
    }
    // The benchmarks run interleaved in one process: the tutorial leaves the fight.
    UlviBase::Service::Get<game::TutorialService>()->changeCPState(30);
    if (handed != static_cast<int>(state.iterations()) * kFightSteps)
        state.SkipWithError("a step was not handed out");
    state.SetItemsProcessed(state.iterations() * kFightSteps);
}

void BM_Baseline_BossFightSteps(benchmark::State& state)
{
    objrt::Ref<game::BossFightBattleSeqState> fight = EnterFight();
    if (!fight)
    {
        state.SkipWithError("no prologue fight sequence");
        return;
    }
    using UlviBase::Task;
    for (auto _ : state)
    {
        objrt::Ref<Task> tasks[kFightSteps] = {
            Task::Create(Task::Enumerator(fight->DoPreBattleDialogue()), false),
            Task::Create(Task::Enumerator(fight->DoExplain_ComboIntro()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo1()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo2()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateCombo3()), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Water()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(17, 0)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Tank()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(13, 1)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Healer()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(14, 5)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_Archer()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(15, 4)), false),
            Task::Create(Task::Enumerator(fight->DoHeroichRush_DPS()), false),
            Task::Create(Task::Enumerator(fight->DoIndicateHeroicRush(16, 2)), false),
            Task::Create(Task::Enumerator(fight->DoPostBattleDialogue()), false),
            Task::Create(Task::Enumerator(fight->DoBattleEnd()), false),
            Task::Create(Task::Enumerator(fight->DoPreWakeupDialog()), false),
        };
        benchmark::DoNotOptimize(tasks);
    }
    state.SetItemsProcessed(state.iterations() * kFightSteps);
}
}

BENCHMARK(bench_boss_fight_steps::BM_BossFightSteps)->Name("BossFightSteps/assemble");
BENCHMARK(bench_boss_fight_steps::BM_Baseline_BossFightSteps)->Name("Baseline/BossFightSteps/18_tasks_created_directly");

// ---- Lesson target: the summon lesson's pick of the trigger unit's list item among
// 300 drag-list items (the last one holds it), beside a plain walk over the same items
// comparing their unit ids.
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/tutorial/sequences/UnitSummonSeqState.h"

namespace bench_lesson_target
{
namespace VE = VantaEngine;
constexpr int kItems = 300;
constexpr uint32_t kTriggerUnit = 3911;

struct TargetList
{
    objrt::Ref<VE::GameObject> root;
    objrt::Ref<objrt::Array<objrt::Ref<game::UIUnitDragListItem>>> items;
    TargetList()
    {
        ThePlayer();
        root = objrt::New<VE::GameObject>(System::String::NewUtf8("LessonTargetBench"));
        for (int i = 0; i < kItems; ++i)
        {
            objrt::Ref<VE::GameObject> cell = objrt::New<VE::GameObject>(System::String::NewUtf8("Cell"));
            cell->get_transform()->set_parent(root->get_transform());
            objrt::Ref<game::UIUnitDragListItem> item = cell->AddComponent<game::UIUnitDragListItem>();
            const bool last = i == kItems - 1;
            item->m_unitID = last ? kTriggerUnit : 3901u + static_cast<uint32_t>(i % 10);
            item->m_unitData = objrt::New<game::Unit>(1u);
            item->m_unitData->shard_count = 1000;
            item->m_unitData->is_aquired = !last;
        }
        items = root->GetComponentsInChildren<game::UIUnitDragListItem>();
    }
    ~TargetList() { VE::Object::DestroyImmediate(root); }
};

void BM_LessonTarget(benchmark::State& state)
{
    TheListScene();
    // Unit kind 1's record (base rarity 1) answers the summon's shard count.
    TablesScope scope(bench_potion_hold::HoldTables::Get().manager.Target());
    TargetList list;
    for (auto _ : state)
    {
        objrt::Ref<game::UIUnitDragListItem> item =
            game::UnitSummonSeqState::SummonableItem(list.items, static_cast<int32_t>(kTriggerUnit));
        if (!item)
        {
            state.SkipWithError("the trigger unit's item was not found");
            break;
        }
        benchmark::DoNotOptimize(item.Get());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_Baseline_LessonTarget(benchmark::State& state)
{
    TheListScene();
    TablesScope scope(bench_potion_hold::HoldTables::Get().manager.Target());
    TargetList list;
    for (auto _ : state)
    {
        game::UIUnitDragListItem* found = nullptr;
        for (int32_t i = 0; i < list.items->Length(); ++i)
            if ((*list.items)[i]->GetUnitID() == kTriggerUnit)
            {
                found = (*list.items)[i].Get();
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
}

BENCHMARK(bench_lesson_target::BM_LessonTarget)->Name("LessonTarget/300_units");
BENCHMARK(bench_lesson_target::BM_Baseline_LessonTarget)->Name("Baseline/LessonTarget/300_units_plain_unit_id_walk");
int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    // The game logs as it works (each state save names its file, with a stack
    // trace): standard output keeps only errors, so the figures stay readable.
    SetConsoleQuiet(true);
    InstallScriptingHooks();
    InitScriptingRuntime();
    vanta::bench::RunWithBaselines(
        argc, argv, "Game base library relative to its baseline:",
        {
            {"TaskStep/1000_running_tasks", "Baseline/TaskStep/1000_bare_coroutines"},
            {"QuestWave/18", "Baseline/QuestWave/18_plain_action_lists"},
            {"QuestBattle/three_waves/iterations:3", "Baseline/QuestBattle/three_waves_clock_time/iterations:3/manual_time"},
            {"StringEncryption/64KB_encrypt_decrypt", "Baseline/StringEncryption/evp_3des_cfb8_two_passes"},
            {"SqliteLookup/one_key_through_the_wrapper", "Baseline/SqliteLookup/one_key_raw_sqlite3"},
            {"SqlTextLookup/1000", "Baseline/SqlTextLookup/1000_open_prepare_bind_step_close"},
            {"WireRequest/post_data_wrap_checksum", "Baseline/WireRequest/zlib9_base64_two_sha1"},
            {"WireAnswer/check_inflate_typed_read", "Baseline/WireAnswer/two_sha1_inflate_rapidjson_dom"},
            {"MetaLoad/59_tables_of_200_rows_from_disk", "Baseline/MetaLoad/by_hand_evp_base64_gunzip_rapidjson"},
            {"StateSave/PersistData_20KB_player", "Baseline/StateSave/zlib_gzip_evp_base64_3des_cfb8_write_rename"},
            {"RecordFill/MetaTable_MPlayerUnitData_FromDict_1000_rows",
             "Baseline/RecordFill/try_get_value_unbox_39_values_1000_rows"},
            {"DungeonLists/GetBattleGroupList_GetMobList_GetLootList_100_dungeons",
             "Baseline/DungeonLists/vectors_made_once_rows_visited_100_dungeons"},
            {"AnswerRead/MShopBundleData_200_packs_50_bundles_20_event_bundles",
             "Baseline/AnswerRead/json_deserialize_same_text"},
            {"GameStateRoundTrip/ToDict_serialize_deserialize_FromDict_300_units_300_stacks_100_achievements",
             "Baseline/GameStateRoundTrip/serialize_deserialize_its_dictionary"},
            {"PopupLayer/200_widget_prefab_CreateUiLayer_CloseTopestPopup",
             "Baseline/PopupLayer/200_widget_prefab_Instantiate_Destroy"},
            {"BattleSetUp/GetBattleForQuest_100_dungeons", "Baseline/BattleSetUp/plain_walks_draws_vectors_100_dungeons"},
            {"UnitStats/300_units_totals_and_power", "Baseline/UnitStats/unordered_map_records_same_formulas"},
            {"ConstraintSize/1000", "Baseline/ConstraintSize/1000_printed_sizes_alone"},
            {"DraggablePanelDrag/200", "Baseline/DraggablePanelDrag/200_transform_and_clip_offset_set"},
            {"ResourceCheck/2000", "Baseline/ResourceCheck/2000_plain_file_tests_and_lookups"},
            {"InboxRead/200_messages", "Baseline/InboxRead/json_deserialize_same_text"},
            {"BattleUnit/attribute_reads", "Baseline/BattleUnit/plain_structs_same_sums"},
            // Rows of a fixed iteration count carry it in their names.
            {"TaskPool/1000/iterations:100", "Baseline/TaskPool/1000_flags_plain_loop/iterations:100"},
            {"BattleHit/OneAttack_10000", "Baseline/BattleHit/plain_structs_same_formula_and_draws_10000"},
            {"DownloadLists/GameState_300_units_and_full_dlc", "Baseline/DownloadLists/unordered_set_of_the_same_pointers"},
            {"MovementCoroutines/1000", "Baseline/MovementCoroutines/1000_plain_loop_writing_positions"},
            {"ListScroll/1000", "Baseline/ListScroll/1000_plain_loop_moving_rows_and_labels"},
            {"GridScroll/600", "Baseline/GridScroll/600_plain_loop_moving_a_row_and_its_three_labels"},
            {"NewsPopupInit/100", "Baseline/NewsPopupInit/100_instantiate_place_measure"},
            {"DungeonQueries/IsDungeonUnlock_every_dungeon_of_15_chapters",
             "Baseline/DungeonQueries/plain_vectors_of_structs_same_walks"},
            {"SkillBuild/300_units", "Baseline/SkillBuild/plain_parse_and_struct_sums_300_units"},
            {"DropBounce/100_drops", "Baseline/DropBounce/plain_times_and_landing_points_100_drops"},
            {"DungeonConfirmInit/100_dungeons",
             "Baseline/DungeonConfirmInit/100_plain_struct_walks_sorts_and_label_writes"},
            {"ResumeRecord/RoundTrip", "Baseline/ResumeRecord/serialize_deserialize_its_dictionary"},
            {"SkillDescriptions/300_skills", "Baseline/SkillDescriptions/from_chars_snprintf_300_skills"},
            {"ActionOrder/6v6", "Baseline/ActionOrder/6v6_plain_structs_rebuild_filter_sort"},
            {"ArenaData/6v6", "Baseline/ArenaData/6v6_rapidjson_writer_same_keys_and_numbers"},
            {"TargetSelection/6v6", "Baseline/TargetSelection/6v6_plain_structs_same_rules"},
            {"StoryPaging/200_texts", "Baseline/StoryPaging/200_texts_std_string_split_at_last_blank_before_70"},
            {"QuestMapInit/15_chapters_of_40_nodes", "Baseline/QuestMapInit/15_chapters_of_40_nodes_plain_loop_finding_by_name"},
            {"SummonApply/10_items_on_300_units", "Baseline/SummonApply/the_same_additions_through_the_player"},
            {"SummonReveal/10_cards", "Baseline/SummonReveal/10_cards_labels_stars_and_icons_set_directly"},
            {"SquadDragDrop/5_squads_of_6", "Baseline/SquadDragDrop/5_squads_of_6_plain_vectors_nearest_and_swap"},
            {"VortexTimers/50_items", "Baseline/VortexTimers/50_spans_formatted_and_labels_set"},
            {"UnitGrid/300_units", "Baseline/UnitGrid/300_structs_sorted_reversed_20_captions_set"},
            {"StatsTab/35_rows", "Baseline/StatsTab/35_copies_labelled_one_reposition"},
            {"UnitSelectGrid/300_units", "Baseline/UnitSelectGrid/300_units_std_sort_reverse_filter_12_labels"},
            {"FloatingNumbers/100", "Baseline/FloatingNumbers/100_labels_moved_scaled_faded_by_plain_writes"},
            {"RewardRows/200_entries", "Baseline/RewardRows/200_entries_keyed_merge_into_std_map"},
            {"BattleHud/unit_events", "Baseline/BattleHud/unit_events_widgets_set_directly"},
            {"UnitMasterScroll/300_units", "Baseline/UnitMasterScroll/300_structs_std_sort_cells_data_set_directly"},
            {"TutorialWait/2000_objects", "Baseline/TutorialWait/2000_objects_plain_type_tests"},
            {"SquadCarousel/5_squads_of_6", "Baseline/SquadCarousel/5_squads_of_6_slot_widgets_set_directly"},
            {"PotionHold/60_frames", "Baseline/PotionHold/60_frames_plain_count_exp_level_value"},
            {"BossFightSteps/assemble", "Baseline/BossFightSteps/18_tasks_created_directly"},
            {"LessonTarget/300_units", "Baseline/LessonTarget/300_units_plain_unit_id_walk"},
            {"BattleConfirm/pick_300", "Baseline/BattleConfirm/pick_300_plain_loop_over_flags"},
        });
    return 0;
}

using namespace objrt::attrs;

OBJRT_REGISTER(bench_battle::QuietControl, "BenchGame", "QuietControl")
{
    c.Ctor(&bench_battle::QuietControl::ctor);
}

OBJRT_REGISTER(bench_battle::SizedDrop, "BenchGame", "SizedDrop")
{
    c.Ctor(&bench_battle::SizedDrop::ctor);
    c.Method("getSize", &bench_battle::SizedDrop::getSize, Public | Virtual);
}
