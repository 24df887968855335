/*
 * Builds the world a localized-text test runs in, from the registered natives down to the rows a
 * lookup will find. The fixture's SetUp starts the player, replaces quit and open-URL with free
 * functions that write to two function-local statics, and installs a resource manager of its own.
 * A test then calls one of the two database helpers and, where it needs popups, loads the bundle
 * prefabs, which turns on extra cleanup in TearDown. The recorded calls outlive a test, so SetUp
 * clears them.
 */
#pragma once
// The localized texts in a running player on the virtual clock: a localized-text
// database written with SQLite into the data folder, labels to show texts, the game
// bundle's own popup prefabs in the resources, and stand-ins for quitting the
// application and opening a URL that record the calls.
#include "Classes/Plugins/PluginNatives.h"
#include "api/Resources.h"
#include "api/services/Application.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/SqlText.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/icalls.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include "tests/support/Regex.h"
#include <string>
#include <utility>
#include <vector>

namespace text_test
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

inline int& Quits()
{
    static int s_Quits = 0;
    return s_Quits;
}
inline std::vector<std::string>& OpenedUrls()
{
    static std::vector<std::string> s_Urls;
    return s_Urls;
}
inline void StandInQuit()
{
    ++Quits();
}
inline void StandInOpenUrl(System::String* url)
{
    // A null URL is recorded as an empty string, so the number of entries still equals the number
    // of calls.
    OpenedUrls().push_back(url ? objrt::ToUtf8(Ref<String>(url)) : std::string());
}

// A database "localized.sq" in the data folder with the rows (TOKEN, EN, JP, FR, PR, ES).
struct Row
{
    std::string token, en, jp, fr, pr, es;
};
// Returns void because the ASSERT macros leave the function with a plain return. A failed step
// therefore ends the writing here, not in the caller.
inline void WriteDatabase(const std::string& path, const std::vector<Row>& rows)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // CREATE TABLE fails when the table exists, so a file left by an earlier call has to go first.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE localized_texts (TOKEN TEXT, EN TEXT, JP TEXT, FR TEXT, PR TEXT, ES TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO localized_texts VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
              SQLITE_OK);
    for (const Row& r : rows)
    {
        // The order must match the column order of the table, because the values are bound by
        // position.
        const std::string* cells[] = {&r.token, &r.en, &r.jp, &r.fr, &r.pr, &r.es};
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_text(insert, i + 1, cells[i]->c_str(), -1, SQLITE_TRANSIENT);
        // A prepared INSERT returns SQLITE_DONE once its row is in. It must be reset before the
        // next row can be bound to it.
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    // The statement is finalized first, since sqlite3_close refuses a connection that still has
    // open statements.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

inline std::string DataFolder()
{
    return objrt::ToUtf8(VE::Application::get_persistentDataPath());
}

class TextFixture : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        widgets_test::WidgetFixture::SetUp();
        RegisterPluginNatives();
        ResetPluginNativesForTesting();
        // The text service's component sweeps the cache every frame.
        UlviBase::Service::Get<game::SqlText>();
        objrt::icalls::Add("VantaEngine.Application::Quit()", &StandInQuit);
        objrt::icalls::Add("VantaEngine.Application::OpenURL(System.String)", &StandInOpenUrl);
        Quits() = 0;
        OpenedUrls().clear();
        ::D::S().s_enabled = true;
        // The manager is created by hand and put into the global slot, where engine code looks for
        // it. TearDown empties the slot again before destroying it.
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The objects read from the bundle file are noted before the base teardown and destroyed
        // after it. IDs are kept instead of pointers because that teardown may already have
        // destroyed some, and a lookup then gives null.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            if (m_BundleLoaded &&
                GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        ResetPluginNativesForTesting();
        widgets_test::WidgetFixture::TearDown();
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        if (m_BundleLoaded)
            GetPersistentManager().UnloadStream(m_File);
    }

    // The game bundle's prefabs under the keys of its resource table.
    void LoadBundlePrefabs()
    {
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        // A key line sets the name and a following pointer line uses it: a key "a/b" and then
        // "pptr second 2 17" map "a/b" to the object with local ID 17. Lines that fit neither
        // pattern are skipped.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
        {
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match))
            {
                PPtr<Object> prefab;
                prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, std::stoi(match[1])));
                m_Resources->m_Container.emplace(name, prefab);
            }
        }
        m_BundleLoaded = true;
    }

    // The game bundle's database, opened as the boot opens it.
    void UseShippedDatabase()
    {
        std::filesystem::create_directories(DataFolder());
        std::filesystem::copy_file(std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/Raw/SqlText/localized.sq",
                                   DataFolder() + "/localized.sq",
                                   std::filesystem::copy_options::overwrite_existing);
        game::SqlText::ConfigureDb(S("localized.sq"));
    }
    void UseDatabase(const std::vector<Row>& rows)
    {
        WriteDatabase(DataFolder() + "/localized.sq", rows);
        game::SqlText::ConfigureDb(S("localized.sq"));
    }

    Ref<game::UILabel> MakeLabel(const char* name, const Ref<VE::GameObject>& parent = nullptr)
    {
        return Make(name, parent)->AddComponent<game::UILabel>();
    }
    static Ref<String> S(const std::string& text) { return String::NewUtf8(text); }
    static std::string Text(const Ref<String>& text) { return text ? objrt::ToUtf8(text) : std::string("<null>"); }
    // Counts messages, not occurrences: a message that holds the text twice adds one.
    static int Count(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.find(text) != std::string::npos;
        return n;
    }
    // Looks straight into the service's current text table, and gives null when the key is not
    // there.
    static Ref<game::SqlString> Cached(const char* key)
    {
        Ref<game::SqlString> entry = nullptr;
        game::SqlText::S().s_currentText->TryGetValue(String::NewUtf8(key), entry);
        return entry;
    }
    Ref<game::PopupService> Popups() { return UlviBase::Service::Get<game::PopupService>(); }

    ResourceManager* m_Resources = nullptr;
    bool m_BundleLoaded = false;
    // The same string makes the prefab IDs and is compared with object paths in TearDown, so both
    // must use this exact spelling.
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
};
}
