#pragma once
// What the game's benchmark files (bench/game*.cpp) share: the headers they use, the
// player every row runs on (one for the program, made by the first row that asks for
// it) with the screen-size stand-in it installs, and the fixtures rows of several
// files build on.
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
#include "api/Resources.h"
#include "game/widgets/UISprite.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/render/CameraRegistry.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/BMFont.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIFont.h"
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
#include "plat/profile.h"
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
#include "game/battle/presentation/JumpNumAnime.h"
#include "runtime/scripting/RiziScript.h"
#include "game/screens/home/VortexMenus.h"
#include "game/data/records/EventRecords.h"
#include "game/online/InboxService.h"
#include "game/battle/tasks/DelayTask.h"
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
#include "game/data/player/BattleData.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/ui/UnitSkillObject.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/widgets/UITexture.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/widgets/UISlider.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/tutorial/TutorialSeqState.h"
#include "game/ui/FadePopup.h"
#include "game/screens/party/SquadDraggablePanel.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/sequences/BossFightBattleSeqState.h"
#include "game/tutorial/sequences/UnitSummonSeqState.h"

#include <filesystem>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>
#include <sqlite3.h>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <array>
#include <cmath>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bench_game
{
// The screen's size belongs to the application shell: every row finds the same
// 720 x 1280 stand-in, whichever row runs first in the interleaved order.
inline int32_t PlayerScreenWidth()
{
    return 720;
}
inline int32_t PlayerScreenHeight()
{
    return 1280;
}
// The device's id and the bundle's version belong to the shell too: the device profile's
// vendor id, and the version the benches' table files are made for. The game state's
// default records (built on the first Awake, whichever row makes it) read both, and a
// look-up of an internal call that is not registered yet stays missing for the program.
inline System::String* PlayerDeviceUniqueIdentifier()
{
    return System::String::NewUtf8(plat::CurrentProfile().vendorId).Get();
}
inline System::String* PlayerBundleVersion()
{
    return System::String::NewUtf8("1.0").Get();
}

struct Player
{
    std::unique_ptr<player_test::PlayerFixture> fixture;
    Player()
    {
        fixture = std::make_unique<player_test::PlayerFixture>();
        // The fixture starts from an empty loop; the player's frame ends by running the
        // finalisers the last collections queued (coroutine records, engine curves),
        // and so do the bench's frames. Without it every finalisable object stays
        // queued for the rest of the program, marked again by each collection.
        GetPlayerLoopServices().runScriptFinalizers = &RunScriptFinalizers;
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &PlayerScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &PlayerScreenHeight);
        if (objrt::icalls::Resolve("VantaEngine.SystemInfo::get_deviceUniqueIdentifier") == nullptr)
            objrt::icalls::Add("VantaEngine.SystemInfo::get_deviceUniqueIdentifier", &PlayerDeviceUniqueIdentifier);
        if (objrt::icalls::Resolve("UtilityBinding::_getBundleVersion()") == nullptr)
            objrt::icalls::Add("UtilityBinding::_getBundleVersion()", &PlayerBundleVersion);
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

inline Player& ThePlayer()
{
    static Player* s_Player = new Player();
    return *s_Player;
}

// Scenes kept for the program's life take part in frames only while a row of theirs
// runs, as a player's screens do: the root objects a scene made active (the service
// object aside) go inactive when another row's scene is entered or a row without one
// leaves them all, and the ones that were active come back when a row of theirs
// enters the scene again. The scenes a scene entered while it was made are its parts:
// they are active whenever it is.
class KeptScenes
{
public:
    // Makes a kept scene, its new active roots registered as its own.
    template <class T> static T* Make()
    {
        Registry& registry = TheRegistry();
        std::vector<VantaEngine::GameObject*> before = ActiveRoots();
        std::vector<const void*> parts;
        registry.making.push_back(&parts);
        T* scene = new T();
        registry.making.pop_back();
        registry.parts[scene] = std::move(parts);
        for (VantaEngine::GameObject* root : ActiveRoots())
        {
            if (std::find(before.begin(), before.end(), root) != before.end() || registry.Owns(root))
                continue;
            registry.roots[scene].push_back(
                {objrt::Handle<VantaEngine::GameObject>(objrt::Ref<VantaEngine::GameObject>(root)), true});
        }
        return scene;
    }
    // The given scene's roots (and its parts') take part in frames, every other kept
    // scene's do not; a null scene leaves them all inactive.
    static void Enter(const void* scene)
    {
        Registry& registry = TheRegistry();
        if (!registry.making.empty() && scene)
            registry.making.back()->push_back(scene);
        const std::vector<const void*> active = registry.With(registry.current);
        if (scene == registry.current || (scene && std::find(active.begin(), active.end(), scene) != active.end()))
            return;
        const std::vector<const void*> next = registry.With(scene);
        for (const void* leaving : active)
            if (std::find(next.begin(), next.end(), leaving) == next.end())
                for (Root& root : registry.roots[leaving])
                {
                    objrt::Ref<VantaEngine::GameObject> object = root.object.Target();
                    root.active = VantaEngine::Object::op_Implicit(object) && object->get_activeSelf();
                    if (root.active)
                        object->SetActive(false);
                }
        for (const void* entering : next)
            if (std::find(active.begin(), active.end(), entering) == active.end())
                for (Root& root : registry.roots[entering])
                {
                    objrt::Ref<VantaEngine::GameObject> object = root.object.Target();
                    if (root.active && VantaEngine::Object::op_Implicit(object))
                        object->SetActive(true);
                }
        registry.current = scene;
    }

private:
    struct Root
    {
        objrt::Handle<VantaEngine::GameObject> object;
        bool active;
    };
    struct Registry
    {
        std::map<const void*, std::vector<Root>> roots;
        std::map<const void*, std::vector<const void*>> parts;
        std::vector<std::vector<const void*>*> making;
        const void* current = nullptr;
        bool Owns(VantaEngine::GameObject* object) const
        {
            for (const auto& [scene, list] : roots)
                for (const Root& root : list)
                    if (root.object.Target().Get() == object)
                        return true;
            return false;
        }
        // The scene and its parts, theirs too.
        std::vector<const void*> With(const void* scene) const
        {
            std::vector<const void*> all;
            if (scene)
                all.push_back(scene);
            for (size_t i = 0; i < all.size(); ++i)
                if (auto found = parts.find(all[i]); found != parts.end())
                    for (const void* part : found->second)
                        if (std::find(all.begin(), all.end(), part) == all.end())
                            all.push_back(part);
            return all;
        }
    };
    static Registry& TheRegistry()
    {
        static Registry* s_Registry = new Registry();
        return *s_Registry;
    }
    static std::vector<VantaEngine::GameObject*> ActiveRoots()
    {
        std::vector<VantaEngine::GameObject*> roots;
        objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::GameObject>>> objects =
            VantaEngine::Object::FindObjectsOfType<VantaEngine::GameObject>();
        if (!objects)
            return roots;
        for (const objrt::Ref<VantaEngine::GameObject>& object : *objects)
            if (!object->get_transform()->get_parent() && !object->GetComponent<UlviBase::Service>())
                roots.push_back(object.Get());
        return roots;
    }
};

// A kept scene made once and entered by each call (the accessor a row calls).
template <class T> T& EnterKeptScene(T*& scene)
{
    if (!scene)
        scene = KeptScenes::Make<T>();
    KeptScenes::Enter(scene);
    return *scene;
}

// For a row that runs frames without a kept scene of its own, before its frames.
inline void LeaveKeptScenes()
{
    KeptScenes::Enter(nullptr);
}
}

using bench_game::Player;
using bench_game::ThePlayer;

constexpr int kTasks = 1000;

// Defined beside the rows that own them (game_base.cpp, game_widgets.cpp,
// game_battle_units.cpp).
void Evp(bool encrypt, const unsigned char* key, const unsigned char* iv, const std::vector<unsigned char>& in,
         std::vector<unsigned char>& out);
void PrepareWire();
int32_t DragScreenWidth();
int32_t DragScreenHeight();
struct PopupLayerPrefab;
PopupLayerPrefab& ThePopupLayerPrefab();
objrt::Ref<game::BattleUnitData> HitUnit(const char* name, float atk, float def, game::ELEMENT_TYPE element);

// The localized-text database: 2,000 keys with their English texts and the game's
// own texts (the shipped table's keys and English column), in a sandbox of its own.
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
        AddGameTexts(db);
        sqlite3_close(db);
    }
    ~TextDatabase() { std::filesystem::remove_all(home); }

    // The game's texts: the keys and English column of the database the content build
    // ships with the game bundle.
    static void AddGameTexts(sqlite3* db)
    {
        if (!std::filesystem::is_regular_file(VANTA_GAME_TEXTS_DB))
        {
            std::fprintf(stderr, "the game's text database is missing: %s\n", VANTA_GAME_TEXTS_DB);
            std::exit(1);
        }
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(db, "attach database ? as game", -1, &attach, nullptr);
        sqlite3_bind_text(attach, 1, VANTA_GAME_TEXTS_DB, -1, SQLITE_STATIC);
        sqlite3_step(attach);
        sqlite3_finalize(attach);
        sqlite3_exec(db,
                     "insert into localized_texts select TOKEN, EN, '' from game.localized_texts; detach database game;",
                     nullptr, nullptr, nullptr);
    }
};

TextDatabase& TheDatabase();

// The text service as the player has it from its start on: the sandbox's database
// configured, so that every row's labels read their texts through it, and the
// service's object among the services, whose end of frame drops the texts no live
// object shows.
inline void UseGameTexts()
{
    ThePlayer();
    TheDatabase();
    game::SqlText::ConfigureDb(System::String::NewUtf8("localized.sq"));
    UlviBase::Service::Get<game::SqlText>();
}

// A row's own text database for as long as it runs; the game's comes back after it.
struct TextDatabaseScope
{
    explicit TextDatabaseScope(const char* name) { game::SqlText::ConfigureDb(System::String::NewUtf8(name)); }
    ~TextDatabaseScope() { UseGameTexts(); }
    TextDatabaseScope(const TextDatabaseScope&) = delete;
    TextDatabaseScope& operator=(const TextDatabaseScope&) = delete;
};

template <class T> std::vector<T*> RowsOf(const objrt::Ref<game::GameMetaManager>& manager, const char* name)
{
    std::vector<T*> rows;
    for (auto entry : *manager->GetMetaTable<UlviBase::MetaTable<T>>(name)->data)
        rows.push_back(entry.value.Get());
    return rows;
}

// The list scroll's scene: a vertical object list of pooled rows over its entries,
// which the unit screens' rows and the tutorial's reuse.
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
    // This scene lives outside the collected heap, where its references are no roots:
    // handles keep the object (its components hang from it) and the entries alive.
    objrt::Handle<VantaEngine::GameObject> objectHandle;
    objrt::Handle<objrt::Array<objrt::Ref<System::Object>>> entriesHandle;
    ListScene()
    {
        ThePlayer();
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_width") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_width", &DragScreenWidth);
        if (objrt::icalls::Resolve("VantaEngine.Screen::get_height") == nullptr)
            objrt::icalls::Add("VantaEngine.Screen::get_height", &DragScreenHeight);
        listObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("ListBench"));
        objectHandle = objrt::Handle<VantaEngine::GameObject>(listObject);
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
        entriesHandle = objrt::Handle<objrt::Array<objrt::Ref<System::Object>>>(entries);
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

// The rows that show and hide the popup service's overlay get a stand-in for the one the
// persistent prefabs would give (the bench has none), unless the service has a live one:
// an inactive object the service keeps, made anew when a row destroyed the last one.
// Without it each show or hide logs the missing prefab.
inline void UseOverlayStandIn()
{
    static objrt::Handle<VantaEngine::GameObject>* s_Overlay = new objrt::Handle<VantaEngine::GameObject>();
    objrt::Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    if (!popups || VantaEngine::Object::op_Implicit(popups->m_blockingObject))
        return;
    if (!VantaEngine::Object::op_Implicit(s_Overlay->Target()))
    {
        objrt::Ref<VantaEngine::GameObject> overlay =
            objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Blocking"));
        overlay->SetActive(false);
        *s_Overlay = objrt::Handle<VantaEngine::GameObject>(overlay);
    }
    popups->m_blockingObject = s_Overlay->Target();
}

inline ListScene& TheListScene()
{
    static ListScene* s_Scene = nullptr;
    return bench_game::EnterKeptScene(s_Scene);
}

// The battle set-up's tables (every dungeon's waves, mob groups and loot), and the
// tables a row's loader holds while it runs.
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
    // Installs the tables with a fresh default player.
    explicit TablesScope(objrt::Ref<game::GameMetaManager> tables) : TablesScope(tables, DefaultPlayer()) {}
    // Installs the tables with a player a scene keeps between its rows. A scene made once
    // for several rows keeps its tables and player and opens a scope in each row: a scope
    // kept for the program's life would be undone by the next row's scope, which restores
    // what it found, and leave later rows without their tables.
    TablesScope(objrt::Ref<game::GameMetaManager> tables, objrt::Ref<game::GamePlayer> player)
    {
        auto loader = UlviBase::GameLoader::get_Instance();
        previous = objrt::Handle<UlviBase::MetaManager>(loader->get_MetaDataManager());
        previousPlayer = objrt::Handle<UlviBase::Player>(loader->get_GameStateManager()->get_GamePlayer());
        loader->set_MetaDataManager(tables);
        loader->get_GameStateManager()->set_GamePlayer(player);
    }
    static objrt::Ref<game::GamePlayer> DefaultPlayer()
    {
        objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        return player;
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

// The development server's seed master data, which the quest's rows and the squad
// carousel load.
namespace bench_quest
{
using objrt::Ref;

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
                // The seed also holds tables the manager does not (the shop's age brackets).
                if (entry.path().extension() != ".json" ||
                    !manager->tables->ContainsKey(System::String::NewUtf8(entry.path().stem().string())))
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

}

// The potion hold's tables (one unit kind, the unit and player level tables), which
// the summon lesson's row reuses.
namespace bench_potion_hold
{
constexpr int kLevels = 100;

inline std::string LevelRows(const char* key, int scale)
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
}
