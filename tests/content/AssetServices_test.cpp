// The per-kind asset services in a running player, their bundles served from the
// loopback folders and the device's DLC folder: units and their two collections,
// effect prefabs and their groups, terrains, battle sounds, the texture manager's
// queue and pools, the loading screen's choice and the banners.
#include "game/base/D.h"
#include "api/Audio.h"
#include "api/GameObject.h"
#include "api/Textures.h"
#include "api/TypedComponentLookup.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/BannerAssetService.h"
#include "game/content/BattleAssetServices.h"
#include "game/widgets/UIPanel.h"
#include "game/content/SoundAssetService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using game::UNIT_ASSET_TYPE;
using objrt::Ref;
using System::String;

// A null reference comes back as the text "<null>", so a missing asset fails a name comparison
// with a readable message instead of being dereferenced.
std::string NameOf(const Ref<VantaEngine::Object>& object)
{
    return object ? objrt::ToUtf8(object->get_name()) : "<null>";
}

// A unit's bundle: its prefab, thumbnail and portrait under the display id.
std::string UnitBundle(int id)
{
    // For id 1 the bundle holds a game object "p1" (object 2) and the textures "t1" (4) and "o1"
    // (5). The name table must repeat these object ids. The leading letter matters: it is what
    // UnitBundleLoader::getTypeFromKey reads to tell prefab, thumbnail and portrait apart.
    const std::string n = std::to_string(id);
    return content_test::Bundle(content_test::GameObjectText(2, "p" + n) + content_test::TextureText(4, "t" + n) +
                                    content_test::TextureText(5, "o" + n),
                                2, {{"p" + n, 2}, {"t" + n, 4}, {"o" + n, 5}});
}

// Base of the fixtures in this file. It starts from empty master data, which a test fills table by
// table, and it owns the resource manager that Resource() creates on demand.
class AssetServicesTest : public content_test::ContentFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and the master data is installed on top of it. Tests add
        // their tables to m_Manager afterwards, before asking a service for records.
        content_test::ContentFixture::SetUp();
        m_Manager = game_test::InstallMasterData({});
    }
    void TearDown() override
    {
        // Set just when a test called Resource(). The slot is emptied before the manager is
        // destroyed, so nothing can reach a destroyed manager through it, and both happen before
        // the base fixture is torn down.
        if (m_Resources)
        {
            SetManagerInSlot(kResourceManagerSlot, nullptr);
            DestroyObjectNow(m_Resources);
        }
        content_test::ContentFixture::TearDown();
    }
    // Unit records 1..n of "unit_data", each naming the model u<id> of display id <id>.
    void Units(int count)
    {
        // Units(1) gives {"data": {"1": {"_id": 1, "_assets": {"ad": {"k": "u1", "i": "1"}}}},
        // "key": "1"}. The model name u1 is also the file name that tests put under units/i/ in
        // the DLC folder, so the two must stay in step.
        std::string json = R"({"data": {)";
        // Ids start at 1, and the comma goes before each record but the first, which keeps the
        // JSON valid for any count, zero included.
        for (int i = 1; i <= count; ++i)
            json += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + R"(": {"_id": )" + std::to_string(i) +
                    R"(, "_assets": {"ad": {"k": "u)" + std::to_string(i) + R"(", "i": "1"}}})";
        json += R"(}, "key": "1"})";
        content_test::Table(m_Manager, "unit_data", json);
    }
    // A built-in resource at the path (lowercase), a game object of the name.
    void Resource(const std::string& path, const std::string& name)
    {
        // The first call creates the manager and puts it in its slot; later calls add to the same
        // one. TearDown relies on m_Resources to know that there is something to remove.
        if (!m_Resources)
        {
            m_Resources = static_cast<ResourceManager*>(
                Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerInSlot(kResourceManagerSlot, m_Resources);
        }
        GameObject* object = objects_test::NewGameObjectWithTransform(name.c_str());
        m_Resources->m_Container.emplace(path, PPtr<Object>(object));
    }
    template <class T> Ref<T> Get() { return UlviBase::Service::Get<T>(); }
    // Starts the task and steps the player until it stops running. True means the task ended, not
    // that its asset arrived: the terrain default's task below ends this way with no prefab
    // loaded.
    bool RunTask(Ref<UlviBase::Task> task)
    {
        task->Start();
        return StepUntil([&] { return !task->get_Running(); });
    }

    Ref<game::GameMetaManager> m_Manager;
    // Null until Resource() is first called; TearDown then destroys it.
    ResourceManager* m_Resources = nullptr;
};

// The cases share one service, so what one loads is still there for the next. Their order matters:
// 4 and 0 must come while the collection is empty, and 6 must come before 14, or the portrait
// would already be present when its absence is checked.
TEST_F(AssetServicesTest, AUnitsBundleIsFetchedOnlyWhenItsPrefabIsAsked)
{
    Units(1);
    PutDlcFile("units/i/u1", UnitBundle(1));
    Ref<game::UnitAssetService> units = Get<game::UnitAssetService>();
    struct Case
    {
        // A set of bits: 2 asks for the prefab, 4 for the thumbnail and 8 for the portrait, so 6
        // is 2 + 4 and 14 is 2 + 4 + 8.
        int option;
        bool prefab, thumb, portrait;
    };
    // Thumbnail alone (4) and nothing (0) load nothing; 6 takes prefab and thumbnail;
    // 14 adds the portrait.
    const Case cases[] = {{4, false, false, false}, {0, false, false, false}, {6, true, true, false},
                          {14, true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.option);
        // A new capture per case, so the counts below cover that case's load alone.
        vanta::test::LogCapture log;
        ASSERT_TRUE(Run(units->loadSingleUnitFlow(1u, c.option)));
        // The prefab bit decides whether the bundle is fetched: 4 & 2 is 0 and no URL line is
        // expected, while 6 & 2 and 14 & 2 are both 2 and one line is.
        EXPECT_EQ(Count(log, "resource url is"), c.option & 2 ? 1 : 0);
        EXPECT_EQ(units->m_unitAssets->doesExist(1, UNIT_ASSET_TYPE::PREFAB), c.prefab);
        EXPECT_EQ(units->m_unitAssets->doesExist(1, UNIT_ASSET_TYPE::THUMB), c.thumb);
        EXPECT_EQ(units->m_unitAssets->doesExist(1, UNIT_ASSET_TYPE::PORTRAIT), c.portrait);
        // Looking up something that was not asked for returns null and logs a line naming the unit
        // and the kind. After option 6 the portrait is in that state, although the bundle that was
        // read contains one.
        if (c.option == 6)
        {
            EXPECT_FALSE(units->getAsset(1, UNIT_ASSET_TYPE::PORTRAIT));
            EXPECT_EQ(Count(log, "asset for unit id 1 type PORTRAIT is not loaded"), 1);
        }
    }
    EXPECT_EQ(NameOf(units->getAsset(1, UNIT_ASSET_TYPE::PREFAB)), "p1");
    // A second load of all three fetches nothing after its URL line.
    vanta::test::LogCapture log;
    // All three assets are present from the option 14 case. The flow still logs its URL line, but
    // neither a load nor a success line follows.
    ASSERT_TRUE(Run(units->loadSingleUnitFlow(1u, 14)));
    EXPECT_EQ(Count(log, "resource url is file:///"), 1);
    EXPECT_EQ(Count(log, "Load asset successfully"), 0);
    EXPECT_EQ(Count(log, "====load"), 0);

    // Loading a battle's models empties the screens' collection.
    Ref<game::UnitAssetService::Records> records = objrt::New<game::UnitAssetService::Records>();
    records->Add(units->getMUnitFromID(1));
    // Generating the task list is enough to empty the screens' collection, which is why the
    // emptiness is checked before the task runs. A caller that still needs those assets must take
    // them first.
    Ref<game::UnitAssetService::Tasks> battle = units->generateBattleUnitAssetLoadingTask(records, 2);
    EXPECT_TRUE(units->m_unitAssets->isEmpty());
    ASSERT_EQ(battle->get_Count(), 1);
    ASSERT_TRUE(RunTask(battle->get_Item(0)));
    // The battle's prefab is stored apart from the screens' collection: getBattleAsset finds it,
    // while getAsset for the same unit below returns null and logs that it is not loaded.
    EXPECT_EQ(NameOf(units->getBattleAsset(1, UNIT_ASSET_TYPE::PREFAB)), "p1");
    vanta::test::LogCapture after;
    EXPECT_FALSE(units->getAsset(1, UNIT_ASSET_TYPE::PREFAB));
    EXPECT_EQ(Count(after, "is not loaded"), 1);
}

// The thumbnails a viewer's release dropped come back with their units' bundles; a unit
// whose thumbnail is there is not fetched again, and a repeated record loads once.
TEST_F(AssetServicesTest, MissingThumbnailsAreLoadedBackWithTheirBundles)
{
    Units(3);
    for (int i = 1; i <= 3; ++i)
        PutDlcFile("units/i/u" + std::to_string(i), UnitBundle(i));
    Ref<game::UnitAssetService> units = Get<game::UnitAssetService>();
    // Builds three different states: unit 1 is loaded and then released, unit 2 is loaded after
    // the release and stays, and unit 3 has not been loaded at all.
    ASSERT_TRUE(Run(units->loadSingleUnitFlow(1u, 6)));
    units->releaseUnitAsset();
    ASSERT_TRUE(Run(units->loadSingleUnitFlow(2u, 6)));
    Ref<game::UnitAssetService::Records> records = objrt::New<game::UnitAssetService::Records>();
    // Unit 3 is listed twice and a null record follows, so the request must drop the repeat, the
    // null and the already loaded unit 2. Of five entries, two loads remain.
    for (uint32_t id : {1u, 2u, 3u, 3u})
        records->Add(units->getMUnitFromID(id));
    records->Add(nullptr);
    vanta::test::LogCapture log;
    Ref<game::UnitAssetService::Tasks> tasks = units->generateMissingThumbnailTask(records);
    ASSERT_EQ(tasks->get_Count(), 1);
    EXPECT_EQ(tasks->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 2) << "units 1 and 3";
    ASSERT_TRUE(RunTask(tasks->get_Item(0)));
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_TRUE(units->m_unitAssets->doesExist(id, UNIT_ASSET_TYPE::THUMB)) << id;
    // One URL line each for units 1 and 3. The count below confirms that unit 2 was left alone,
    // not fetched and then discarded.
    EXPECT_EQ(Count(log, "resource url is"), 2);
    EXPECT_EQ(Count(log, "for unit id 2"), 0);
    // The same records again, now with all thumbnails present: the result is an empty list, not a
    // list holding an empty group.
    EXPECT_EQ(units->generateMissingThumbnailTask(records)->get_Count(), 0) << "nothing is missing";
}

TEST_F(AssetServicesTest, AUnitRecordWithoutAModelDownloadsNothing)
{
    // The record exists but has no "_assets", so there is no model name to build an address from.
    // The flow must still finish, with one line saying so and no exception or download attempt.
    content_test::Table(m_Manager, "unit_data", R"({"data": {"1": {"_id": 1, "_nm": "Recruit"}}, "key": "1"})");
    Ref<game::UnitAssetService> units = Get<game::UnitAssetService>();
    vanta::test::LogCapture log;
    ASSERT_TRUE(Run(units->loadSingleUnitFlow(1u, 14)));
    EXPECT_EQ(Count(log, "nothing to download"), 1);
    EXPECT_EQ(Count(log, "Exception"), 0);
    EXPECT_EQ(Count(log, "WWW download"), 0);
    EXPECT_EQ(Count(log, "====load"), 0);
    EXPECT_TRUE(units->m_unitAssets->isEmpty());
}

TEST_F(AssetServicesTest, UnitListsAreBatchedByTenThenByTwentyAfterTheStartUpLoad)
{
    Ref<game::UnitAssetService> units = Get<game::UnitAssetService>();
    // Returns the size of each group for `count` ids. The tasks are counted and not run, so
    // neither unit records nor bundles are needed.
    auto batches = [&](int count) {
        Ref<game::UnitAssetService::Ids> ids = objrt::New<game::UnitAssetService::Ids>();
        for (int i = 0; i < count; ++i)
            ids->Add(static_cast<uint32_t>(i + 1));
        Ref<game::UnitAssetService::Tasks> tasks = units->generateListLoadTask(ids, 2, false);
        std::vector<int> sizes;
        for (int i = 0; i < tasks->get_Count(); ++i)
            sizes.push_back(tasks->get_Item(i).As<UlviBase::ParallelTasks>()->get_taskCnt());
        return sizes;
    };
    EXPECT_EQ(batches(10), std::vector<int>({10}));
    // Eleven ids fill one group of 10 and leave 1 for a second. No ids at all give no group.
    EXPECT_EQ(batches(11), std::vector<int>({10, 1}));
    EXPECT_EQ(batches(0), std::vector<int>());
    (void)units->generateAllLoadingTask();
    EXPECT_EQ(batches(21), std::vector<int>({20, 1}));
}

// The start-up load of the player's unit art.
class StartUpUnitArtTest : public AssetServicesTest
{
};

TEST_F(StartUpUnitArtTest, TheDailyLoginRewardUnitsJoinOnceTheLoginDayIsKept)
{
    Units(3);
    // Four rewards, of which one should add a unit. Row 1 gives unit 2; row 2 has another reward
    // type, so its 3 must not be taken for unit 3, which does have a record; row 3 gives unit 1,
    // already owned; row 4 names unit 99, which has no record.
    content_test::Table(m_Manager, "daily_login_thirty_day",
                        R"({"data": {"1": {"_id": 1, "rt": 6, "rai": 2}, "2": {"_id": 2, "rt": 1, "rai": 3},)"
                        R"( "3": {"_id": 3, "rt": 6, "rai": 1}, "4": {"_id": 4, "rt": 6, "rai": 99}}, "key": "1"})");
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
    Ref<game::Unit> owned = objrt::New<game::Unit>(1u);
    owned->_id = 1;
    player->units->set_Item(S("1"), owned);
    // The service finds the player through the game state manager, so this one is registered there
    // and taken out again at the end of the test.
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    Ref<game::UnitAssetService> units = Get<game::UnitAssetService>();
    // Adds up the tasks of all groups, so the result is the number of units to load and does not
    // depend on how the list is cut into groups.
    auto loads = [&] {
        Ref<game::UnitAssetService::Tasks> tasks = units->generateAllLoadingTask();
        int count = 0;
        for (int i = 0; i < tasks->get_Count(); ++i)
            count += tasks->get_Item(i).As<UlviBase::ParallelTasks>()->get_taskCnt();
        return count;
    };
    // The owned unit only, until a login day of 1 or more is kept; then the
    // reward unit 2 joins (unit 1 is owned, 99 has no record, gold is no unit).
    EXPECT_EQ(loads(), 1);
    // A stored day of 0 counts the same as no stored day: still the owned unit alone. The value is
    // boxed because it is stored as an object.
    player->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box<int32_t>(0));
    EXPECT_EQ(loads(), 1);
    player->SetOtherData(S(game::GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box<int32_t>(1));
    EXPECT_EQ(loads(), 2);
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
}

TEST_F(AssetServicesTest, AKeysFirstLetterNamesTheKindOfUnitArt)
{
    // Only "o" and "t" stand for a kind of their own here. Any other first letter tried, and the
    // empty key, gives PREFAB, so an unknown key is taken for a prefab and not rejected.
    const std::pair<const char*, UNIT_ASSET_TYPE> cases[] = {{"o12", UNIT_ASSET_TYPE::PORTRAIT},
                                                             {"t12", UNIT_ASSET_TYPE::THUMB},
                                                             {"p12", UNIT_ASSET_TYPE::PREFAB},
                                                             {"x", UNIT_ASSET_TYPE::PREFAB},
                                                             {"", UNIT_ASSET_TYPE::PREFAB}};
    for (const auto& [key, type] : cases)
        EXPECT_EQ(game::UnitBundleLoader::getTypeFromKey(S(key)), type) << key;
}

TEST_F(AssetServicesTest, EffectsArePreloadedInGroupsOfThirtyAndMissesFallBackToTheResources)
{
    using game::ELEMENT_TYPE;
    // NONE and ALL_ELEMENT have no effect of their own and share the light one; the other types
    // listed use their own name in both the energy field and the reflect effect.
    const std::pair<ELEMENT_TYPE, std::string> fields[] = {
        {ELEMENT_TYPE::LIGHT, "light"}, {ELEMENT_TYPE::NONE, "light"}, {ELEMENT_TYPE::ALL_ELEMENT, "light"},
        {ELEMENT_TYPE::FIRE, "fire"},   {ELEMENT_TYPE::EARTH, "earth"}};
    for (const auto& [type, name] : fields)
    {
        EXPECT_EQ(game::EffectAssetService::EnergyFieldName(type), "FXw_energyfield_" + name);
        EXPECT_EQ(game::EffectAssetService::ReflectName(type), "FXw_reflect_" + name);
    }

    Ref<game::EffectAssetService> effects = Get<game::EffectAssetService>();
    Ref<game::EffectAssetService::Names> names = objrt::New<game::EffectAssetService::Names>();
    // One name more than a group holds: 31 names give groups of 30 and 1. These tasks are not run,
    // so the names need no bundles behind them.
    for (int i = 0; i < 31; ++i)
        names->Add(S("fx" + std::to_string(i)));
    Ref<game::TaskList> groups = effects->generateMultiEffectLoadingTask(names);
    ASSERT_EQ(groups->get_Count(), 2);
    EXPECT_EQ(groups->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 30);
    EXPECT_EQ(groups->get_Item(1).As<UlviBase::ParallelTasks>()->get_taskCnt(), 1);
    // The battle's list is 24 distinct effects: one group.
    Ref<game::TaskList> preload = effects->generateLoadingTask();
    ASSERT_EQ(preload->get_Count(), 1);
    EXPECT_EQ(preload->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 24);

    // One effect's bundle is shipped, another exists only among the resources.
    Serve("raw/Effects/FXw_HealFx", content_test::PrefabBundle("HealFromBundle"));
    // The resource paths are the effects' names in lower case. The heal effect exists in both
    // places under different object names, which shows later which source answered.
    Resource("fxw_revivefx", "ReviveFromResources");
    Resource("fxw_healfx", "HealFromResources");
    // Before the preload has run, the lookup falls back to the resources, so the same getter can
    // return a different object once the bundle is in.
    EXPECT_EQ(NameOf(effects->get_healEffectPrefab()), "HealFromResources") << "not preloaded yet";
    // All 24 tasks are expected to end although one bundle alone is served; an effect whose bundle
    // is missing does not hold up the rest.
    for (int i = 0; i < preload->get_Count(); ++i)
        ASSERT_TRUE(RunTask(preload->get_Item(i)));
    // The three outcomes after the preload: the bundle wins over the resource of the same path, an
    // effect without a bundle comes from the resources, and one found in neither place is null.
    EXPECT_EQ(NameOf(effects->get_healEffectPrefab()), "HealFromBundle");
    EXPECT_EQ(NameOf(effects->get_reviveEffectPrefab()), "ReviveFromResources");
    EXPECT_FALSE(effects->get_explosionPrefab());
}

TEST_F(AssetServicesTest, ABattleWithoutBattleDataFightsOnTheArenaTerrain)
{
    Serve("raw/Terrains/Arena_Map", content_test::PrefabBundle("Arena_Map"));
    Ref<game::TerrainAssetService> terrains = Get<game::TerrainAssetService>();
    vanta::test::LogCapture log;
    // Creating the task already settles the terrain's name and logs its address; the download
    // itself waits for Start. The name and the log line can therefore be checked before the task
    // is run.
    Ref<UlviBase::Task> task = terrains->GenerateTerrainLoadingTask();
    EXPECT_EQ(objrt::ToUtf8(terrains->get_TerrainName()), "Arena_Map");
    // The console names the terrain's address itself.
    EXPECT_EQ(Count(log, "---url: " + StreamingUrl() + "Terrains/Arena_Map"), 1);
    EXPECT_FALSE(task->get_Running()) << "created unstarted";
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(NameOf(terrains->GetTerrainPrefab()), "Arena_Map");
    // A default that cannot be read leaves its field empty.
    ASSERT_TRUE(RunTask(terrains->GenerateTerrainDefaultLoadingTask()));
    EXPECT_FALSE(terrains->GetTerrainDefaultPrefab());
    // Destroying the service lets go of the loaded prefab, so the getter returns null afterwards.
    terrains->OnDestroy();
    EXPECT_FALSE(terrains->GetTerrainPrefab());
}

TEST_F(AssetServicesTest, BattleEffectSoundsLoadInGroupsOfFiveSkippingEmptyAndRepeatedNames)
{
    Ref<game::SoundAssetService> sounds = Get<game::SoundAssetService>();
    // This is a reference to the constants' own list and not a copy, so the names added below are
    // the ones the service reads.
    Ref<System::Collections::Generic::List<Ref<String>>> list = game::MorvaConstant::S().EFFECT_SOUND_LIST;
    list->Add(S(""));
    list->Add(S("Teleport"));
    Serve("raw/Sounds/Teleport", content_test::Bundle(content_test::ClipText(2, "Teleport"), 2, {}));
    // After empty and repeated names are skipped six sounds are left: one group of 5 and one of 1.
    Ref<game::SoundAssetService::Tasks> groups = sounds->generateBattleEffectSoundTasks();
    ASSERT_EQ(groups->get_Count(), 2);
    EXPECT_EQ(groups->get_Item(0).As<UlviBase::ParallelTasks>()->get_taskCnt(), 5);
    EXPECT_EQ(groups->get_Item(1).As<UlviBase::ParallelTasks>()->get_taskCnt(), 1);
    // A lookup reads the pool and does not start a load, so a sound asked for before its group has
    // run is null.
    EXPECT_FALSE(sounds->getBattleSound(S("Teleport"))) << "lookups never load";
    for (int i = 0; i < groups->get_Count(); ++i)
        ASSERT_TRUE(RunTask(groups->get_Item(i)));
    EXPECT_EQ(NameOf(Ref<VantaEngine::Object>(sounds->getBattleSound(S("Teleport")))), "Teleport");
    // Its bundle was not served, so its task ended without a clip and the lookup gives null.
    EXPECT_FALSE(sounds->getBattleSound(S("healing_effect")));
    sounds->clearBattleSoundAsset();
    EXPECT_FALSE(sounds->getBattleSound(S("Teleport")));
    EXPECT_TRUE(sounds->m_battleSoundPool) << "emptied, kept";

    // The same music named twice is one entry of one group.
    Ref<game::SoundAssetService::Request> request = objrt::New<game::SoundAssetService::Request>();
    request->Add(S("bgm"), S("file:///none"));
    // The group count is all that matters here. The task is not run, so the address needs no file
    // behind it.
    EXPECT_EQ(sounds->generateMultiSoundLoadingFLow(request, sounds->m_terrainSoundPool)->get_Count(), 1);
}

TEST_F(AssetServicesTest, TheTextureManagerStartsOneQueuedLoadPerFrameAndKeepsItsPersistentPool)
{
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    EXPECT_TRUE(objrt::ReferenceEquals(game::TextureManager::get_Instance(), textures));
    EXPECT_EQ(objrt::ToUtf8(textures->get_gameObject()->get_name()), "TextureManager");
    Serve("temp/t1", content_test::Bundle(content_test::TextureText(2, "t1"), 2, {{"t1", 2}}));
    Serve("temp/t2", content_test::Bundle(content_test::TextureText(2, "t2"), 2, {{"t2", 2}}));
    // The null widget makes this a load into a pool alone. The last argument of the load info
    // picks the pool: true puts t1 in the persistent one, false puts t2 in the temporary one.
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, S(CacheUrl() + "t1"), S("t1"), true), nullptr);
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, S(CacheUrl() + "t2"), S("t2"), false), nullptr);
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 2);
    Step();
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 1) << "one load starts per frame";
    Step();
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 0);
    // Leaving the queue means that a load has started. The texture is there once its pool contains
    // the key, so the test waits for both pools.
    ASSERT_TRUE(StepUntil([&] {
        return textures->m_dictTexturePersistPool->ContainsKey(S("t1")) && textures->m_dictTexturePool->ContainsKey(S("t2"));
    }));
    // A scene change drops the temporary pool; the persistent one serves at once.
    textures->UnloadAll();
    // t1 survived in the persistent pool and is answered without queueing, while t2 was dropped
    // and has to be queued again.
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, S(CacheUrl() + "t1"), S("t1"), true), nullptr);
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 0);
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, S(CacheUrl() + "t2"), S("t2"), false), nullptr);
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 1);
    // A record without a picture is queued all the same; its load fails.
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, S(""), S("t110"), false), nullptr);
    textures->LoadTexture(objrt::New<game::TextureLoadInfo>(nullptr, nullptr, S("t110"), false), nullptr);
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 3);
}

TEST_F(AssetServicesTest, TheLoadingScreenIsAWeightedChoiceAmongEntriesWhoseArtIsPresent)
{
    content_test::Table(m_Manager, "monster_data",
                        R"({"data": {"11": {"_id": 11, "_assets": {"ad": {"k": "m11", "i": "1"}}},
                                     "12": {"_id": 12, "_assets": {"ad": {"k": "m12", "i": "1"}}}}, "key": "1"})");
    // Entries 1 and 2 are of the type asked for, with weights 1 and 3. Entry 3 has the largest
    // weight but another type, so it would spoil the choices below if the type were ignored.
    content_test::Table(m_Manager, "loading_screen_data",
                        R"({"data": {"1": {"_id": 1, "lp": 1, "lt": 2, "ui": 11},
                                     "2": {"_id": 2, "lp": 3, "lt": 2, "ui": 12},
                                     "3": {"_id": 3, "lp": 5, "lt": 1, "ui": 11}}, "key": "1"})");
    Ref<game::ResourceService> service = Service();
    // Passes the draw in directly, so the choice is repeatable. The weights add up to 4: a draw of
    // 1 falls on entry 1, and 2 to 4 fall on entry 2.
    auto chosen = [&](int chance) {
        return service->ChooseLoadingScreen(game::LoadingScreenType::MainGame, chance)->get_UnitId();
    };
    PutDlcFile("units/i/m11");
    PutDlcFile("units/i/m12");
    EXPECT_EQ(chosen(1), 11u);
    for (int chance : {2, 3, 4})
        EXPECT_EQ(chosen(chance), 12u) << chance;
    // The first entry's art missing: the second is tried after it.
    std::filesystem::remove(DlcPath() + "/units/i/m11");
    EXPECT_EQ(chosen(1), 12u);
    // The second's missing and no entry after it: the fallback unit.
    PutDlcFile("units/i/m11");
    std::filesystem::remove(DlcPath() + "/units/i/m12");
    // A draw of 3 falls on entry 2, whose art is gone. The search goes forward and does not wrap
    // round, so entry 1 is not taken although its art is back, and the fallback unit is returned.
    EXPECT_EQ(chosen(3), 5001181u);
    // An entry of another type is never chosen; the random draw stays in range.
    EXPECT_EQ(service->GetLoadingScreen(game::LoadingScreenType::FeaturedGacha)->get_UnitId(), 5001181u);
    // The draw is random here, so the exact unit is not fixed: 1 gives unit 11, and 2 to 4 give
    // the fallback. Unit 12 is ruled out because its art was removed above.
    EXPECT_NE(service->GetLoadingScreen(game::LoadingScreenType::MainGame)->get_UnitId(), 12u);
}

// The loading screen's choice and the art test run step by step as coroutines.
class LoadingScreenStepsTest : public AssetServicesTest
{
};

TEST_F(LoadingScreenStepsTest, TheCoroutineFormsHandBackTheDirectFormsAnswers)
{
    content_test::Table(m_Manager, "monster_data",
                        R"({"data": {"11": {"_id": 11, "_assets": {"ad": {"k": "m11", "i": "1"}}},
                                     "12": {"_id": 12, "_assets": {"ad": {"k": "m12", "i": "1"}}}}, "key": "1"})");
    content_test::Table(m_Manager, "loading_screen_data",
                        R"({"data": {"1": {"_id": 1, "lp": 1, "lt": 2, "ui": 11},
                                     "2": {"_id": 2, "lp": 3, "lt": 2, "ui": 12}}, "key": "1"})");
    Ref<game::ResourceService> service = Service();
    // Runs the coroutine form to its end and returns the unit it handed over, with 0 standing for
    // a null entry. The callback must run exactly once, so a second answer fails even if it is the
    // same.
    auto steps = [&](game::LoadingScreenType type) {
        uint32_t unit = 0;
        int answers = 0;
        Ref<System::Action<Ref<game::MLoadingScreenData>>> data =
            objrt::NewDelegate<System::Action<Ref<game::MLoadingScreenData>>>(
                [&](Ref<game::MLoadingScreenData> entry) {
                    ++answers;
                    unit = entry ? entry->get_UnitId() : 0;
                });
        EXPECT_TRUE(Run(service->GetLoadingScreen(type, data)));
        EXPECT_EQ(answers, 1);
        return unit;
    };
    // Only the second entry's art is there: whatever the draw, it is chosen.
    PutDlcFile("units/i/m12");
    // The draw cannot be set in this form, so the art is arranged to make it irrelevant: a draw of
    // 1 moves on from entry 1 to entry 2, and 2 to 4 land on entry 2 directly.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(steps(game::LoadingScreenType::MainGame), 12u);
    // No art at all, or no entry of the type: the fallback unit.
    EXPECT_EQ(steps(game::LoadingScreenType::FeaturedGacha), 5001181u);
    std::filesystem::remove(DlcPath() + "/units/i/m12");
    EXPECT_EQ(steps(game::LoadingScreenType::MainGame), 5001181u);

    // The art test answers before its one yield.
    Ref<UlviBase::MBaseObject> mob = m_Manager->GetMetaObject(12, S("monster_data"));
    // The order counts: m12 was removed just above, so the absent case can run first, and the file
    // is put back for the present case.
    for (bool present : {false, true})
    {
        if (present)
            PutDlcFile("units/i/m12");
        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that does not run cannot
        // pass by accident.
        bool exists = !present;
        Ref<objrt::CoroEnumerator> test = service->IsAssetExistForObject(
            mob, objrt::NewDelegate<System::Action<bool>>([&](bool value) {
                ++answers;
                exists = value;
            }),
            S("ad"), S("k")).Enumerator();
        // Driven by hand to see when the answer comes: the first MoveNext runs up to the yield and
        // must already have called back; the second ends the coroutine without calling again.
        ASSERT_TRUE(test->MoveNext());
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(exists, present);
        EXPECT_FALSE(test->MoveNext());
    }
}

// Adds what a texture widget needs in order to be shown, along with helpers for the banner cache,
// the callback count and the requests that reached the server.
class BannerTest : public AssetServicesTest
{
protected:
    // A texture widget makes its material from the widgets' default shader, found by
    // name: the test holds one under that name.
    void SetUp() override
    {
        AssetServicesTest::SetUp();
        // An existing mapper is used as it is. m_Mapper is set only when this fixture had to
        // create one, which tells TearDown whether the mapper is its own to destroy.
        ScriptMapper* mapper = GetScriptMapper();
        if (!mapper)
            mapper = m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(R"(Shader "Unlit/Transparent Colored" {
            SubShader { Tags { "Queue" = "Transparent" } Pass { } } })",
                              false);
        mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = "Unlit/Transparent Colored";
        // Adding to the map does not update the lookup by name, so the index is rebuilt here and
        // again in TearDown after the entry is erased.
        mapper->RebuildNameIndex();
        // The id is kept instead of the pointer, so TearDown can ask whether the shader still
        // exists before destroying it.
        m_Shader = shader->GetInstanceID();
    }
    void TearDown() override
    {
        // Materials refer to the shader, so they go first, then the mapper's entry, the shader,
        // and last the mapper if it was created here. They are gathered into a list before any is
        // destroyed, so the search is finished by then.
        std::vector<Object*> materials;
        Object::FindObjectsOfClass(Vanta::Material::kClassID, &materials, 0);
        for (Object* material : materials)
            DestroyObjectNow(material);
        if (ScriptMapper* mapper = GetScriptMapper())
        {
            // The map is keyed by object reference. A reference built from the stored id matches
            // the entry without needing the shader itself.
            PPtr<Shader> held;
            held.SetInstanceID(m_Shader);
            mapper->GetShaders().objectToName.erase(held);
            mapper->RebuildNameIndex();
        }
        if (Object* shader = Object::FindByInstanceID(m_Shader))
            DestroyObjectNow(shader);
        if (m_Mapper)
        {
            SetManagerInSlot(kScriptMapperSlot, nullptr);
            DestroyObjectNow(m_Mapper);
        }
        AssetServicesTest::TearDown();
    }
    Ref<game::UITexture> Widget()
    {
        Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(S("Banner"));
        return host->AddComponent<game::UITexture>();
    }
    std::string BannerPath() { return objrt::ToUtf8(UlviBase::LocalPath::get_BannerPath()); }
    // Writes a cached banner under its key without a version; the version is recorded separately.
    // The content is not a real picture, since the tests look at which path is taken and not at
    // what is drawn.
    void Cache(const std::string& key)
    {
        std::filesystem::create_directories(BannerPath());
        std::ofstream(BannerPath() + key, std::ios::binary) << "not an image";
    }
    // The delegate holds the raw pointer, so the counter must outlive any download that may still
    // call back. The tests wait for downloadTasks to empty before they end.
    Ref<::UlviAction> Counter(int* calls)
    {
        return objrt::NewDelegate<::UlviAction>(
            [calls](Ref<objrt::Array<Ref<System::Object>>>) { ++*calls; });
    }
    std::vector<std::string> Banners()
    {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start alone, so this keeps the paths that begin
        // with the banner folder.
        for (const std::string& path : Fetched())
            if (path.rfind("/news_banner/", 0) == 0)
                out.push_back(path);
        return out;
    }
    ScriptMapper* m_Mapper = nullptr;
    InstanceID m_Shader = 0;
};

TEST_F(BannerTest, ACurrentBannerIsShownFromTheCacheAndANewerOneDownloadedAndRecorded)
{
    Ref<game::BannerAssetService> banners = Get<game::BannerAssetService>();
    // Recorded 3, file name's version 3: the cached file, the callback at once, no download.
    Service()->SaveAssetVersionLocally(S("b1"), 3);
    Cache("b1");
    int calls = 0;
    // The file name b1.3 carries version 3, equal to the recorded one, so the cached file is used
    // and the callback has run by the time the call returns.
    banners->SetBannerTexture(Widget(), S("b1"), S("news_banner"), S("b1.3"), false, S(""), Counter(&calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(banners->downloadTasks->get_Count(), 0);

    // Recorded 2, version 3: downloaded; on arrival the callback runs and 3 is recorded.
    Service()->SaveAssetVersionLocally(S("b2"), 2);
    Cache("b2");
    Publish("news_banner/b2.3", "image bytes");
    calls = 0;
    // A cached file exists here too, but its recorded version 2 is older than 3. The callback must
    // wait for the download, hence 0 straight after the call and 1 once the task list is empty.
    banners->SetBannerTexture(Widget(), S("b2"), S("news_banner"), S("b2.3"), false, S(""), Counter(&calls));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(StepUntil([&] { return banners->downloadTasks->get_Count() == 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("b2")), 3);

    // A widget gone before its banner arrives: no callback, the version still recorded.
    Publish("news_banner/b3.4", "image bytes");
    Ref<game::UITexture> gone = Widget();
    calls = 0;
    banners->SetBannerTexture(gone, S("b3"), S("news_banner"), S("b3.4"), false, S(""), Counter(&calls));
    // Destroyed at once, while the download is still pending, so the arrival finds no widget to
    // fill. The file is still worth recording, as version 4.
    VantaEngine::Object::DestroyImmediate(gone->get_gameObject());
    ASSERT_TRUE(StepUntil([&] { return banners->downloadTasks->get_Count() == 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("b3")), 4);
}

TEST_F(BannerTest, ANameWithoutANumberIsVersionZeroAndTwoCallsStartTwoDownloads)
{
    // The version is the number after the last dot: "a.b.12" gives 12. Text that is not a number
    // gives 0, and a name without a dot is read whole, so "42" gives 42.
    EXPECT_EQ(game::BannerAssetService::VersionOf(S("b.7")), 7);
    EXPECT_EQ(game::BannerAssetService::VersionOf(S("a.b.12")), 12);
    EXPECT_EQ(game::BannerAssetService::VersionOf(S("b.new")), 0);
    EXPECT_EQ(game::BannerAssetService::VersionOf(S("42")), 42);
    Ref<game::BannerAssetService> banners = Get<game::BannerAssetService>();
    Publish("news_banner/b.new", "image bytes");
    // Never downloaded by DownloadBanner while the recorded version is 0.
    banners->DownloadBanner(S("b"), S("news_banner"), S("b.new"));
    // SetBannerTexture downloads it on every call; two calls, two downloads.
    banners->SetBannerTexture(Widget(), S("b"), S("news_banner"), S("b.new"), false, S(""), nullptr);
    banners->SetBannerTexture(Widget(), S("b"), S("news_banner"), S("b.new"), false, S(""), nullptr);
    EXPECT_EQ(banners->downloadTasks->get_Count(), 2);
    ASSERT_TRUE(StepUntil([&] { return banners->downloadTasks->get_Count() == 0; }));
    // Counts the requests that reached the server: two tasks for the same file are two real
    // fetches, not one shared.
    EXPECT_EQ(Banners().size(), 2u);
    // A failed download warns and records nothing.
    vanta::test::LogCapture log;
    // No file is published for c.2, so this download fails and the recorded version stays 0.
    banners->SetBannerTexture(Widget(), S("c"), S("news_banner"), S("c.2"), false, S(""), nullptr);
    ASSERT_TRUE(StepUntil([&] { return banners->downloadTasks->get_Count() == 0; }));
    EXPECT_EQ(Count(log, "Image download fail : "), 1);
    EXPECT_EQ(Service()->GetLocalAssetVersion(S("c")), 0);
}

TEST_F(BannerTest, AWidgetAskedAgainForThePooledTextureItShowsShowsItAgain)
{
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    // The manager is a shared instance, so its temporary pool is emptied before the test places
    // its own textures there.
    textures->UnloadAll();
    Ref<VantaEngine::Texture> pooled = objrt::New<VantaEngine::Texture2D>(1, 1);
    Ref<VantaEngine::Texture> other = objrt::New<VantaEngine::Texture2D>(1, 1);
    // Put straight into the pool, with nothing served at either address, so a texture that appears
    // on the widget can only have come from the pool.
    textures->m_dictTexturePool->set_Item(S("p1"), pooled);
    textures->m_dictTexturePool->set_Item(S("p2"), other);
    Ref<game::UITexture> widget = Widget();
    textures->LoadTexture(widget, S(CacheUrl() + "p1"), S("p1"), false, nullptr);
    Step();
    ASSERT_TRUE(widget->get_enabled());
    Ref<VantaEngine::Material> material = widget->get_material();
    ASSERT_TRUE(material);
    // The same texture again (a list refilled with the same rows): switched off, then shown
    // again from the pool.
    textures->LoadTexture(widget, S(CacheUrl() + "p1"), S("p1"), false, nullptr);
    // Checked without a step in between: a pooled texture is back on the widget by the time the
    // request returns.
    EXPECT_TRUE(widget->get_enabled());
    EXPECT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), pooled));
    // Another pooled texture, and the same one on a widget switched off, are shown.
    textures->LoadTexture(widget, S(CacheUrl() + "p2"), S("p2"), false, nullptr);
    Step();
    EXPECT_TRUE(widget->get_enabled());
    EXPECT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), other));
    widget->set_enabled(false);
    textures->LoadTexture(widget, S(CacheUrl() + "p2"), S("p2"), false, nullptr);
    EXPECT_TRUE(widget->get_enabled());
    EXPECT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), other));
    // Requests answered from the pool must leave nothing behind, neither a queued load nor a
    // pending entry for the widget.
    EXPECT_EQ(textures->m_loadingQueue->get_Count(), 0);
    EXPECT_EQ(textures->m_pendingByWidget->get_Count(), 0);
}

TEST_F(BannerTest, AWidgetKeepsTheLastTextureItAskedForWhileAnOlderOneStillLoads)
{
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    textures->UnloadAll();
    Serve("temp/w1", content_test::Bundle(content_test::TextureText(2, "w1"), 2, {{"w1", 2}}));
    Serve("temp/w3", content_test::Bundle(content_test::TextureText(2, "w3"), 2, {{"w3", 2}}));
    // w2 is pooled (the served textures load empty, so this one is told apart by identity).
    Ref<VantaEngine::Texture> pooled = objrt::New<VantaEngine::Texture2D>(1, 1);
    textures->m_dictTexturePool->set_Item(S("w2"), pooled);

    struct Case
    {
        const char* name;
        std::string url;
        std::string key;
        bool shown;
};
    // A recycled row's widget is given another picture while its w1 load is running.
    for (const Case& c : {Case{"a pooled texture", CacheUrl() + "w2", "w2", true}, Case{"no picture", "", "w9", false}})
    {
        SCOPED_TRACE(c.name);
        // The first pass leaves w1 in the pool. Without removing it, the second pass would be
        // answered at once and there would be no older load to overtake.
        textures->m_dictTexturePool->Remove(S("w1"));
        Ref<game::UITexture> widget = Widget();
        textures->LoadTexture(widget, S(CacheUrl() + "w1"), S("w1"), false, nullptr);
        Step();
        // An empty queue means that w1 has started, not that it has finished. The next request
        // must arrive in that gap for the test to mean anything.
        EXPECT_EQ(textures->m_loadingQueue->get_Count(), 0) << "the w1 load has started";
        textures->LoadTexture(widget, S(c.url), S(c.key), false, nullptr);
        // The overtaken load still completes and its texture is pooled for later use; it just must
        // not touch the widget, which has asked for something else since.
        ASSERT_TRUE(StepUntil([&] { return textures->m_dictTexturePool->ContainsKey(S("w1")); }));
        Step();
        // With a pooled texture the widget must still show that one. With no picture the newer
        // request fails without a placeholder, so the widget stays switched off.
        if (c.shown)
            EXPECT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), pooled)) << "the older load filled it";
        else
            EXPECT_FALSE(widget->get_enabled()) << "the older load showed it";
        EXPECT_EQ(textures->m_pendingByWidget->get_Count(), 0);
    }
    // A newer texture that must be loaded too: the widget ends with it, not with w1.
    textures->m_dictTexturePool->Remove(S("w1"));
    Ref<game::UITexture> widget = Widget();
    textures->LoadTexture(widget, S(CacheUrl() + "w1"), S("w1"), false, nullptr);
    Step();
    textures->LoadTexture(widget, S(CacheUrl() + "w3"), S("w3"), false, nullptr);
    // The two loads may finish in either order, so the test waits until both are pooled before
    // looking at the widget.
    ASSERT_TRUE(StepUntil([&] {
        return textures->m_dictTexturePool->ContainsKey(S("w1")) && textures->m_dictTexturePool->ContainsKey(S("w3"));
    }));
    Step();
    EXPECT_TRUE(widget->get_enabled());
    EXPECT_EQ(textures->m_pendingByWidget->get_Count(), 0);
}
}

namespace
{
// Puts the widget under a panel, because the panel's node for it reveals whether the widget was
// switched off and on during a request.
class TextureRequestTest : public BannerTest
{
protected:
    // A texture widget under a panel, so its refills can be seen.
    Ref<game::UITexture> PanelWidget()
    {
        Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(S("Root"));
        Ref<VantaEngine::GameObject> panel = objrt::New<VantaEngine::GameObject>(S("Panel"));
        panel->get_transform()->set_parent(root->get_transform());
        panel->AddComponent<game::UIPanel>();
        Ref<game::UITexture> widget = Widget();
        widget->get_transform()->set_parent(panel->get_transform());
        return widget;
    }
};

// Every request runs the whole request: a widget already showing the pooled texture is
// given the placeholder first and then the pooled texture again; a request without an
// address is queued and its load fails, leaving the widget on its placeholder.
TEST_F(TextureRequestTest, EveryRequestShowsThePlaceholderFirstAndAnEmptyAddressIsQueued)
{
    Ref<game::TextureManager> textures = game::TextureManager::get_Instance();
    textures->UnloadAll();
    Ref<VantaEngine::Texture> pooled = objrt::New<VantaEngine::Texture2D>(1, 1);
    Ref<VantaEngine::Texture> placeholder = objrt::New<VantaEngine::Texture2D>(1, 1);
    textures->m_dictTexturePool->set_Item(S("p1"), pooled);
    Ref<game::UITexture> widget = PanelWidget();
    textures->LoadTexture(widget, S(CacheUrl() + "p1"), S("p1"), false, nullptr);
    Step();
    ASSERT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), pooled));
    // One more step before the widget's panel is read, which must be set for the node lookup
    // below.
    Step();
    Ref<game::UIPanel> panel = widget->mPanel;
    ASSERT_TRUE(panel);
    // The panel keys its nodes by the instance id of the widget's transform. Null means that the
    // widget is not registered at the moment.
    auto nodeOf = [&] {
        Ref<game::UINode> found = nullptr;
        panel->mChildren->TryGetValue(widget->get_cachedTransform()->GetInstanceID(), found);
        return found;
    };
    // Holding the old node keeps it alive, so a new node cannot turn up at the same address and
    // look like the old one.
    Ref<game::UINode> node = nodeOf();
    ASSERT_TRUE(node);
    textures->LoadTexture(widget, S(CacheUrl() + "p1"), S("p1"), false, nullptr);
    // Switched off and filled again: the panel took the widget out and in again.
    EXPECT_FALSE(objrt::ReferenceEquals(nodeOf(), node));
    Step();
    EXPECT_TRUE(nodeOf());
    EXPECT_TRUE(widget->get_enabled());
    EXPECT_TRUE(objrt::ReferenceEquals(widget->get_mainTexture(), pooled));

    // No address: queued, loaded and failed; the placeholder stays.
    Ref<game::UITexture> empty = Widget();
    for (Ref<String> url : {S(""), Ref<String>(nullptr)})
    {
        textures->LoadTexture(empty, url, S("none"), false, placeholder);
        EXPECT_EQ(textures->m_loadingQueue->get_Count(), 1);
        // The queue empties when the load starts, and the widget's pending entry goes when the
        // load has ended, so both are waited for.
        ASSERT_TRUE(StepUntil([&] {
            return textures->m_loadingQueue->get_Count() == 0 && textures->m_pendingByWidget->get_Count() == 0;
        }));
        Step();
        EXPECT_TRUE(objrt::ReferenceEquals(empty->get_mainTexture(), placeholder));
        // A failed load must not pool anything under its key; otherwise the second pass, with the
        // null address, would be answered from the pool instead of being queued.
        EXPECT_FALSE(textures->m_dictTexturePool->ContainsKey(S("none")));
    }
}
}

namespace
{
class TerrainUrlLineTest : public AssetServicesTest
{
};

// The terrain's loading task names its address on the console as it is.
TEST_F(TerrainUrlLineTest, TheTerrainsAddressIsLoggedAsItIs)
{
    Serve("raw/Terrains/Arena_Map", content_test::PrefabBundle("Arena_Map"));
    Ref<game::TerrainAssetService> terrains = Get<game::TerrainAssetService>();
    vanta::test::LogCapture log;
    // Both lines are logged while the task is being created, so they are counted before it runs.
    // The address is the streaming folder's URL followed by "Terrains/" and the terrain's name.
    Ref<UlviBase::Task> task = terrains->GenerateTerrainLoadingTask();
    EXPECT_EQ(Count(log, "---m_terrainName: Arena_Map"), 1);
    EXPECT_EQ(Count(log, "---url: " + StreamingUrl() + "Terrains/Arena_Map"), 1);
    ASSERT_TRUE(RunTask(task));
    terrains->OnDestroy();
}
}
