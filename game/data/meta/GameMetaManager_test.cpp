// The master-data manager in a running player: the default copy and the version
// of the data folder, the batched disk load, version reports, pushed tables
// swapped in and saved, and files that cannot be read.
#include "game/data/meta/GameMetaManager.h"

#include "api/Resources.h"
#include "api/TextAsset.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/WireCodec.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/meta/TableFile.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TextAsset.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
using game::GameMetaManager;
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

// The resource manager's class, entered with the engine's classes when the object
// model starts.
const bool kAssetClasses = (AddClassRegistration(&RegisterAssetClasses), true);

// Returns a reference to one process-wide string, so a test can assign a new version in mid-run.
// The registered binding reads the string on every call, and the next disk load sees the change
// without registering anything again.
std::string& BundleVersion()
{
    static std::string s_Version = "1.0";
    return s_Version;
}
System::String* BundleVersionStandIn()
{
    return String::NewUtf8(BundleVersion()).Get();
}

// Reads the raw bytes of the file. One that cannot be opened gives an empty string, so a
// comparison against expected contents fails for a missing file but an empty result alone does not
// prove that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every registered table name, in registration order.
std::vector<std::string> TableNames()
{
    // The names come from a throwaway manager whose constructor has registered its tables. This
    // logs another constructor line, so tests that look for that line check it before calling
    // here.
    std::vector<std::string> names;
    for (auto entry : *objrt::New<GameMetaManager>()->tables)
        names.push_back(objrt::ToUtf8(entry.key));
    return names;
}

// The JSON of a table of `rows` records (ids from `first`) at a version.
std::string TableJson(const std::string& version, int rows = 2, int first = 1)
{
    // TableJson("v2", 3, 10) gives records "10", "11" and "12", each with a matching numeric _id,
    // and then "key":"v2". The version goes in unescaped, so it must not hold quotes or
    // backslashes.
    std::string json = R"({"data":{)";
    for (int i = 0; i < rows; ++i)
        json += (i ? "," : "") + ("\"" + std::to_string(first + i) + "\":{\"_id\":" + std::to_string(first + i) + "}");
    return json + R"(},"key":")" + version + "\"}";
}

// Runs the manager against a real data folder with an in-memory set of shipped defaults. A test
// ships defaults first, then calls Load, which drives frames until the disk load ends. Files and
// the recorded bundle version carry over between Load calls within a test, which is how restarts
// are played out.
class GameMetaManagerTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        game_test::GameFixture::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        // The string outlives each test and one of them leaves it at "1.1", so it is reset here
        // before anything loads.
        BundleVersion() = "1.0";
        objrt::icalls::Add("UtilityBinding::_getBundleVersion()", &BundleVersionStandIn);
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Resource lookups go through the manager slot, so the produced object has to be installed
        // there before a test loads a default.
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        m_DataPath = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath());
    }
    void TearDown() override
    {
        // The slot is emptied before the assets and the manager are destroyed, so nothing can
        // reach a dead object through it. The base fixture goes down last, mirroring SetUp.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        for (TextAsset* asset : m_Assets)
            DestroyObjectNow(asset);
        DestroyObjectNow(m_Resources);
        game_test::GameFixture::TearDown();
    }

    // Ships a default for each named table: the complete table file of its JSON.
    void ShipDefaults(const std::vector<std::string>& names, const std::string& version)
    {
        // Assets are appended to m_Assets in the order of `names`, and tests index the two lists
        // side by side. Calling this twice in a test would shift that pairing.
        for (const std::string& name : names)
        {
            auto* asset = static_cast<TextAsset*>(
                Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            asset->AssignScriptText(DefaultText(TableJson(version)));
            m_Assets.push_back(asset);
            // The container key is all lower case, while the lookups use mixed case such as
            // "DefaultState/Unit_Stats" and still have to find it.
            std::string key = "defaultstate/" + name;
            m_Resources->m_Container.emplace(key, PPtr<Object>(asset));
        }
    }
    // Builds the same layers a table file has: Encode packs the JSON, then Encrypt wraps the
    // result. Malformed JSON passes through unchanged, so a test can place a fault at the
    // innermost layer.
    static std::string DefaultText(const std::string& json)
    {
        return objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(game::tablefile::Encode(json)));
    }

    // Runs the disk load of a new manager to its end; the file counts seen after
    // each frame go to `progress`.
    Ref<GameMetaManager> Load(std::vector<int32_t>* progress = nullptr)
    {
        // Each call makes a new manager, which starts with unversioned tables, so whatever it
        // holds afterwards came from the files on disk.
        Ref<GameMetaManager> manager = objrt::New<GameMetaManager>();
        Ref<UlviBase::Task> task = manager->LoadFromDisk();
        // The limit of 200 frames turns a load that hangs into a failed expectation below instead
        // of an endless test.
        for (int frame = 0; frame < 200 && task->get_Running(); ++frame)
        {
            Frames(1);
            // A count is noted only when it differs from the last one, so idle frames between
            // batches leave no duplicates. The first frame's count is noted whatever it is.
            if (progress && (progress->empty() || progress->back() != manager->loadedFileCount))
                progress->push_back(manager->loadedFileCount);
        }
        EXPECT_FALSE(task->get_Running());
        return manager;
    }
    std::string Version(const Ref<GameMetaManager>& manager, const char* table)
    {
        // Reads the table's own key, where a missing version is null. GetLocalMetaHash reports the
        // same state as "0", so the two checks are not interchangeable.
        Ref<String> key = manager->GetMetaTable(String::NewUtf8(table))->key;
        return key ? objrt::ToUtf8(key) : "<null>";
    }
    // A manager filled from pushed tables, as a game-server answer builds it.
    static Ref<GameMetaManager> Pushed(const std::string& filesData)
    {
        // FromDict looks up registered names in the parsed JSON, so an unknown name in `filesData`
        // is passed over without an error and a table that is not named stays without a version.
        Ref<GameMetaManager> pushed = objrt::New<GameMetaManager>();
        pushed->FromDict(objrt::New<DictionaryExtended>(
            UlviBase::Json::Deserialize(std::string_view(filesData)).As<Dict>()));
        return pushed;
    }

    // Owned by the fixture: produced in SetUp and destroyed in TearDown after the assets it lists.
    ResourceManager* m_Resources = nullptr;
    std::vector<TextAsset*> m_Assets;
    // File names are appended directly, so the path has to bring its own trailing separator.
    std::string m_DataPath;
};

TEST_F(GameMetaManagerTest, AShippedTextResourceReadsAsTextAndAsBytes)
{
    ShipDefaults({"unit_stats"}, "v1");
    // The explicit length of 7 keeps the zero byte and the "x" after it; without it the string
    // would end at the zero. The bytes are c, a, f, c3, a9, 00, x: five bytes of text that decode
    // to four UTF-16 units.
    m_Assets[0]->AssignScriptText(std::string("caf\xc3\xa9\0x", 7));
    Ref<VantaEngine::TextAsset> asset =
        VantaEngine::Resources::Load<VantaEngine::TextAsset>(String::NewUtf8("DefaultState/Unit_Stats"));
    ASSERT_TRUE(asset);
    // The text ends at the first zero byte; the bytes keep the whole contents.
    EXPECT_EQ(asset->get_text()->View(), std::u16string_view(u"caf\u00e9", 4));
    Ref<objrt::Array<uint8_t>> bytes = asset->get_bytes();
    ASSERT_EQ(bytes->Length(), 7);
    EXPECT_EQ((*bytes)[4], 0xa9);
    EXPECT_EQ((*bytes)[5], 0);
    // A name with no default gives a null reference, not an exception.
    EXPECT_FALSE(VantaEngine::Resources::Load<VantaEngine::TextAsset>(String::NewUtf8("DefaultState/none")));
}

TEST_F(GameMetaManagerTest, AFreshManagerRegistersTheTablesWithoutVersions)
{
    // The capture has to exist before the manager is built, since the line looked for next is
    // logged by the constructor.
    vanta::test::LogCapture log;
    Ref<GameMetaManager> manager = objrt::New<GameMetaManager>();
    EXPECT_NE(log.ConsoleText().find("GameMetaManager Constructor"), std::string::npos);
    std::vector<std::string> names = TableNames();
    ASSERT_EQ(names.size(), 59u);
    EXPECT_EQ(names.front(), "unit_master_skills");
    EXPECT_EQ(names[28], "combo_mix_damage");
    EXPECT_EQ(names[57], "gacha_vip_pool");
    EXPECT_EQ(names[58], "gacha_vip_full");
    EXPECT_EQ(names.back(), "gacha_vip_full");
    // The shop's age brackets are no table of the manager's.
    EXPECT_FALSE(manager->tables->ContainsKey(String::NewUtf8("iap_age_limit")));
    EXPECT_TRUE(manager->GetMetaTable(String::NewUtf8("gacha_vip_pool")).Is<game::MVIPGachaPoolTable>());
    // Similar tables must be separate objects, or filling one would overwrite the records and
    // version of the other.
    EXPECT_NE(manager->GetMetaTable(String::NewUtf8("combo_mix_damage")).Raw(),
              manager->GetMetaTable(String::NewUtf8("combo_pure_damage")).Raw());

    Ref<UlviBase::StringTable> hash = manager->GetLocalMetaHash();
    ASSERT_EQ(hash->get_Count(), 59);
    int index = 0;
    for (auto entry : *hash)
    {
        // The running index checks order as well as content: entry n of the report must carry the
        // nth registered name.
        EXPECT_EQ(objrt::ToUtf8(entry.key), names[static_cast<std::size_t>(index++)]);
        EXPECT_EQ(objrt::ToUtf8(entry.value), "0");
    }
    EXPECT_FALSE(manager->IsMetaDataLoaded());
    // A missing record in a registered table is null, whereas an unregistered table name throws,
    // as the loop below shows for both lookups.
    EXPECT_FALSE(manager->GetMetaObject(1, String::NewUtf8("unit_stats")));
    for (const char* unknown : {"player", ""})
    {
        EXPECT_THROW(manager->GetMetaTable(String::NewUtf8(unknown)),
                     objrt::Thrown<System::Collections::Generic::KeyNotFoundException>);
        EXPECT_THROW(manager->GetMetaObject(1, String::NewUtf8(unknown)),
                     objrt::Thrown<System::Collections::Generic::KeyNotFoundException>);
    }
}

TEST_F(GameMetaManagerTest, FirstStartRebuildsTheFolderAndLoadsEveryDefaultInBatchesOfTen)
{
    std::filesystem::create_directories(m_DataPath);
    // An unrelated file makes the rebuild visible: copying defaults over the folder would leave it
    // in place, while emptying the folder first removes it.
    std::ofstream(m_DataPath + "stray") << "old";
    ShipDefaults(TableNames(), "v1");

    std::vector<int32_t> progress;
    Ref<GameMetaManager> manager = Load(&progress);
    EXPECT_FALSE(std::filesystem::exists(m_DataPath + "stray"));
    EXPECT_EQ(objrt::ToUtf8(VantaEngine::PlayerPrefs::GetString(String::NewUtf8("CurrentVersion"))), "1.0");
    std::vector<std::string> names = TableNames();
    // Compares raw bytes, so the defaults must be copied as they are, without being decrypted and
    // encrypted again.
    for (std::size_t i = 0; i < m_Assets.size(); ++i)
        EXPECT_EQ(ReadFile(m_DataPath + names[i]), m_Assets[i]->GetScript()) << names[i];
    // 59 files in batches of ten make five full batches and a last one of nine, so the count steps
    // from 50 to 59. The first sample being 10 shows that a whole batch is done by the end of the
    // first frame.
    EXPECT_EQ(progress, (std::vector<int32_t>{10, 20, 30, 40, 50, 59}));
    EXPECT_EQ(manager->failedFileCount, 0);
    EXPECT_TRUE(manager->IsMetaDataLoaded());
    EXPECT_EQ(Version(manager, "gacha_vip_full"), "v1");
    // TableJson writes ids 1 and 2 by default, so id 2 is the last record of the shipped table.
    Ref<UlviBase::MBaseObject> unit = manager->GetMetaObject(2, String::NewUtf8("unit_stats"));
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit.Is<game::MUnit>());
    EXPECT_EQ(unit->_id, 2u);
}

// The manager's lines and its save run as the table files are written.
class MetaLinesAndSavesTest : public GameMetaManagerTest
{
};

TEST_F(MetaLinesAndSavesTest, AMissingDefaultLeavesItsTableUnloadedAndIsLoggedPlain)
{
    std::vector<std::string> names = TableNames();
    // Index 20 must be "boss_group", the name expected in the log line below. Registering a new
    // table ahead of it shifts the index and breaks this test.
    names.erase(names.begin() + 20);
    ShipDefaults(names, "v1");
    vanta::test::LogCapture log;
    Ref<GameMetaManager> manager = Load();
    // A plain log line: the console shows it.
    EXPECT_EQ(log.ConsoleLevelOf("fileData is NULL for file boss_group. Resource path is DefaultState/boss_group"),
              kConsoleLog);
    EXPECT_FALSE(manager->IsMetaDataLoaded());
    // A table without a file still counts as processed, so this counter says that the load has
    // finished, not that the data is complete. IsMetaDataLoaded tells the difference.
    EXPECT_EQ(manager->loadedFileCount, 59);
    EXPECT_EQ(objrt::ToUtf8(manager->GetLocalMetaHash()->get_Item(String::NewUtf8("boss_group"))), "0");
    EXPECT_EQ(objrt::ToUtf8(manager->GetLocalMetaHash()->get_Item(String::NewUtf8("mob_group"))), "v1");
}

TEST_F(GameMetaManagerTest, PushedTablesAreSwappedInAndSavedInRegistrationOrder)
{
    ShipDefaults(TableNames(), "v1");
    Ref<GameMetaManager> live = Load();
    int updated = 0;
    Ref<UlviBase::MetaUpdated> handler = objrt::NewDelegate<UlviBase::MetaUpdated>([counter = &updated] { ++*counter; });
    // The handler sits on the shared manager and points at the local `updated`, so it has to be
    // cleared before the test returns.
    UlviBase::MetaManager::S().OnMetaUpdated = handler;

    // Three tables (named out of order), one table without a version and one name
    // that is not registered.
    Ref<GameMetaManager> pushed = Pushed(R"({"unit_stats": )" + TableJson("v2", 3, 10) + R"(,
        "class_type": )" + TableJson("v2") + R"(, "buildings": {"data": {}}, "nope": {"key": "v9"},
        "achievement": )" + TableJson("v2") + "}");
    // Kept for two uses: to check below that the live manager takes over this very object, and to
    // give the expected contents of the saved file.
    Ref<UlviBase::MTable> unitStats = pushed->GetMetaTable(String::NewUtf8("unit_stats"));
    Ref<UlviBase::MTable> buildingsBefore = live->GetMetaTable(String::NewUtf8("buildings"));
    vanta::test::LogCapture log;
    EXPECT_TRUE(live->UpdateData(pushed));
    // A second push during the save run is dropped.
    EXPECT_TRUE(live->UpdateData(Pushed(R"({"mob_group": )" + TableJson("v3") + "}")));
    for (int frame = 0; frame < 20 && live->savingMeta; ++frame)
        Frames(1);
    EXPECT_FALSE(live->savingMeta);
    // One notification for two pushes: the dropped one does not raise its own.
    EXPECT_EQ(updated, 1);
    UlviBase::MetaManager::S().OnMetaUpdated = nullptr;

    EXPECT_EQ(live->GetMetaTable(String::NewUtf8("unit_stats")).Raw(), unitStats.Raw());
    // The pushed "buildings" has data but no version, so it is not swapped in and the live object
    // stays.
    EXPECT_EQ(live->GetMetaTable(String::NewUtf8("buildings")).Raw(), buildingsBefore.Raw());
    EXPECT_EQ(Version(live, "mob_group"), "v1");
    // The pushed table has ids 10 to 12, so finding 12 shows that lookups already reach the new
    // records.
    EXPECT_TRUE(live->GetMetaObject(12, String::NewUtf8("unit_stats")));
    std::vector<std::string> saved;
    for (const std::string& line : log.ConsoleLines())
        if (auto at = line.find("File path is " + m_DataPath); at != std::string::npos)
            saved.push_back(line.substr(at + 13 + m_DataPath.size(), line.find_first_of("\r\n", at) - at - 13 - m_DataPath.size()));
    // The push names unit_stats before class_type, yet class_type is saved first, because the
    // order follows registration.
    EXPECT_EQ(saved, (std::vector<std::string>{"class_type", "unit_stats", "achievement"}));

    // The saved file read back by hand gives the table's dictionary form.
    std::string file = ReadFile(m_DataPath + "unit_stats");
    std::string base64 = objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(file)));
    std::optional<std::string> gzip = UlviBase::wire::FromBase64(base64);
    ASSERT_TRUE(gzip);
    z_stream stream{};
    // 15 selects the largest window and the added 16 makes zlib accept a gzip header and trailer
    // only, so a plain zlib stream would fail here.
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    // The whole output must fit in these 65536 bytes, because a single inflate call with Z_FINISH
    // reports Z_STREAM_END only when it reaches the end. A much bigger test table needs a bigger
    // buffer.
    std::string json(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(gzip->data());
    stream.avail_in = static_cast<uInt>(gzip->size());
    stream.next_out = reinterpret_cast<Bytef*>(json.data());
    stream.avail_out = static_cast<uInt>(json.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    json.resize(stream.total_out);
    inflateEnd(&stream);
    rapidjson::Document read, expected;
    read.Parse(json.c_str());
    expected.Parse(objrt::ToUtf8(UlviBase::Json::Serialize(unitStats->ToDict())).c_str());
    ASSERT_FALSE(read.HasParseError());
    // rapidjson compares objects without regard to member order, so the file may list its members
    // differently from the dictionary.
    EXPECT_TRUE(read == expected) << json;
    EXPECT_STREQ(read["key"].GetString(), "v2");
    EXPECT_EQ(read["data"].MemberCount(), 3u);

    // Within one bundle version the pushed file survives a restart; a new version
    // starts again from the defaults.
    Ref<GameMetaManager> restarted = Load();
    EXPECT_EQ(Version(restarted, "unit_stats"), "v2");
    EXPECT_EQ(Version(restarted, "boss_group"), "v1");
    BundleVersion() = "1.1";
    Ref<GameMetaManager> updatedApp = Load();
    EXPECT_EQ(Version(updatedApp, "unit_stats"), "v1");
    EXPECT_EQ(objrt::ToUtf8(VantaEngine::PlayerPrefs::GetString(String::NewUtf8("CurrentVersion"))), "1.1");
}

TEST_F(MetaLinesAndSavesTest, EveryPushedTableIsSavedInAFrameOfItsOwn)
{
    int updated = 0;
    UlviBase::MetaManager::S().OnMetaUpdated =
        objrt::NewDelegate<UlviBase::MetaUpdated>([counter = &updated] { ++*counter; });
    const std::vector<std::string> names = {"unit_master_skills", "class_type", "player_xp", "unit_stats"};
    // Each table one record carrying an asset name of `chars` characters.
    auto push = [&](size_t chars) {
        std::string json = "{";
        for (size_t i = 0; i < names.size(); ++i)
            json += (i ? "," : "") + ("\"" + names[i] + R"(": {"data": {"1": {"_id": 1, "_assets": {"du": {"k": ")" +
                                      std::string(chars, 'a') + R"("}}}}, "key": "v2"})");
        return Pushed(json + "}");
    };
    // Counts files by existence alone, so leftovers from an earlier round would be counted as new
    // saves.
    auto saved = [&] {
        int count = 0;
        for (const std::string& name : names)
            count += std::filesystem::exists(m_DataPath + name) ? 1 : 0;
        return count;
    };

    // Small tables and large ones alike: one a frame, in registration order; the end
    // is signalled a frame after the last, never inside UpdateData (the HTTP task
    // subscribes after handing the push over).
    Ref<GameMetaManager> live = objrt::New<GameMetaManager>();
    int runs = 0;
    for (size_t chars : {size_t(3), size_t(300000)})
    {
        // Clears the previous round's files so that the count starts from zero again; in the first
        // round there may be nothing to remove.
        for (const std::string& name : names)
            std::filesystem::remove(m_DataPath + name);
        EXPECT_TRUE(live->UpdateData(push(chars)));
        EXPECT_EQ(updated, runs) << chars;
        // Sampled before any frame has run, and expected to be 1: the first table is written
        // inside UpdateData itself.
        std::vector<int> perFrame = {saved()};
        for (int frame = 0; frame < 20 && live->savingMeta; ++frame)
        {
            Frames(1);
            perFrame.push_back(saved());
        }
        // Four tables give 1, 2, 3, 4 and then 4 again: the last frame writes nothing and only
        // ends the run. The same row for 3 and for 300000 characters shows that table size does
        // not change the pacing.
        EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 4, 4})) << chars;
        EXPECT_EQ(updated, ++runs) << chars;
        EXPECT_FALSE(live->savingMeta);
    }
    UlviBase::MetaManager::S().OnMetaUpdated = nullptr;
}

TEST_F(GameMetaManagerTest, AnEmptyPushSavesNothingButStillSignalsTheEnd)
{
    Ref<GameMetaManager> live = objrt::New<GameMetaManager>();
    int updated = 0;
    UlviBase::MetaManager::S().OnMetaUpdated =
        objrt::NewDelegate<UlviBase::MetaUpdated>([counter = &updated] { ++*counter; });
    EXPECT_TRUE(live->UpdateData(Pushed("{}")));
    EXPECT_EQ(updated, 0);
    // Three frames are more than the run needs, so a second notification would also show up in the
    // count below.
    Frames(3);
    EXPECT_EQ(updated, 1);
    EXPECT_FALSE(std::filesystem::exists(m_DataPath + "unit_stats"));
    UlviBase::MetaManager::S().OnMetaUpdated = nullptr;
}

TEST_F(GameMetaManagerTest, FilesThatCannotBeReadAreLoggedAndCounted)
{
    ShipDefaults(TableNames(), "v1");
    // This first load fills the folder and records the bundle version. The later load therefore
    // keeps the damaged files written below instead of rebuilding the folder from the defaults.
    Load();
    // Not the encryption's output; bad Base64, gzip and JSON under it; records that
    // do not fit; an empty file.
    struct Bad
    {
        const char* table;
        std::string text;
    };
    // Encrypts text as given, without the packing step that DefaultText adds, so the Base64 and
    // gzip layers can be broken separately under valid encryption.
    auto encrypt = [](const std::string& plain) {
        return objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(String::NewUtf8(plain)));
    };
    const Bad bad[] = {
        {"unit_stats", "not a table file"},
        {"class_type", encrypt("@@@")},
        {"buildings", encrypt(UlviBase::wire::Base64("not gzip"))},
        {"achievement", DefaultText("{\"data\": ")},
        {"mob_group", DefaultText(R"({"data": {"1": {"_id": "one"}}, "key": "v5"})")},
        {"boss_group", DefaultText("[1, 2]")},
        {"level_stats", ""},
    };
    for (const Bad& b : bad)
        std::ofstream(m_DataPath + b.table, std::ios::binary | std::ios::trunc) << b.text;
    vanta::test::LogCapture log;
    Ref<GameMetaManager> manager = Load();
    EXPECT_EQ(manager->loadedFileCount, 59);
    // Seven files are damaged but six are counted: the empty "level_stats" file has nothing to
    // load, which is not a failure, though its table stays without a version too.
    EXPECT_EQ(manager->failedFileCount, 6);
    // The "mob_group" file does carry the version "v5", but its record does not fit, so the
    // version must not be taken over. Otherwise the table would be reported as current without its
    // data.
    for (const Bad& b : bad)
        EXPECT_EQ(Version(manager, b.table), "<null>") << b.table;
    // A file that fails does not stop the others from loading.
    EXPECT_EQ(Version(manager, "unit_xp"), "v1");
    EXPECT_NE(log.ConsoleText().find("Unable to decrypt: " + m_DataPath + "unit_stats"), std::string::npos);
}
}
