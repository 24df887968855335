// The movement test battle over the game bundle's terrains as the battle loads them
// from the resources: six units a side of one plain prefab each walk from stop point
// to stop point, one move fewer than the terrain has stop points, then the end line.
#include "game/widgets/WidgetTestSupport.h"
#include "api/Transform.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TestBattleControls.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetServices.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace arena_test_battle
{
using objrt::Ref;
using VantaEngine::GameObject;

class TestBattleTest : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        WidgetFixture::SetUp();
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        UlviBase::Service::Init();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        // The bundle's terrain prefabs under the keys of its resource table.
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        const std::regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::smatch match;
        while (std::getline(table, line))
        {
            if (std::regex_match(line, match, key))
                name = match[1];
            else if (std::regex_match(line, match, root) && name.rfind("terrains/", 0) == 0)
            {
                PPtr<Object> prefab;
                prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, std::stoi(match[1])));
                m_Resources->m_Container.emplace(name, prefab);
            }
        }
    }
    void TearDown() override
    {
        m_keep.Reset();
        m_log.reset();
        WidgetFixture::TearDown();
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        GetPersistentManager().UnloadStream(m_File);
    }
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_keep;
    ResourceManager* m_Resources = nullptr;
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/resources.assets";
};

TEST_F(TestBattleTest, EveryStopPointButTheFirstIsOneMoveAndTheEndIsLoggedOnce)
{
    const struct
    {
        const char* terrain;
        int32_t stopPoints;
    } cases[] = {{"Arena_Map", 1}, {"terrain_cave", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.terrain);
        const int ended = Logged("========all movement finished=====");
        UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8(c.terrain);
        Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8("UnitPrefab"));
        Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestBattle"));
        m_keep = objrt::Handle<GameObject>(manager);
        manager->AddComponent<game::TaskPool>();
        Ref<game::TestUnitHandler> handler = manager->AddComponent<game::TestUnitHandler>();
        handler->m_playerPrefab = unit;
        handler->m_mobPrefab = unit;
        Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
        Ref<game::TestBattleControl> control = manager->AddComponent<game::TestBattleControl>();
        control->m_delayDuration = 0.2f;
        int frames = 0;
        while (Logged("========all movement finished=====") == ended && frames < 3000)
        {
            Frames(1, 15);
            ++frames;
        }
        ASSERT_LT(frames, 3000);
        EXPECT_EQ(terrain->get_totalStopPoints(), c.stopPoints);
        EXPECT_EQ(terrain->get_currentStopPointIndex(), c.stopPoints - 1);
        EXPECT_EQ(handler->get_playerUnitsList()->get_Count(), 6);
        EXPECT_EQ(handler->get_opponentUnitsList()->get_Count(), 6);
        // The units never count as knocked out.
        EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER));
        Frames(10, 15);
        EXPECT_EQ(Logged("========all movement finished====="), ended + 1);
        for (Ref<GameObject> each : *handler->get_allUnitsList())
            VantaEngine::Object::DestroyImmediate(each);
        VantaEngine::Object::DestroyImmediate(manager);
        VantaEngine::Object::DestroyImmediate(unit);
        Frames(1, 15);
    }
}
}

namespace arena_test_battle
{
TEST_F(TestBattleTest, TheArenaMovementTestWalksBothSquadsInOnceAndEnds)
{
    UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8("Arena_Map");
    Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8("UnitPrefab"));
    Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("TestArena"));
    m_keep = objrt::Handle<GameObject>(manager);
    manager->AddComponent<game::TaskPool>();
    Ref<game::TestPVPUnitHandler> handler = manager->AddComponent<game::TestPVPUnitHandler>();
    handler->m_playerPrefab = unit;
    handler->m_mobPrefab = unit;
    Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
    terrain->m_IsPvp = true;
    manager->AddComponent<game::TestPvPControl>();
    int frames = 0;
    while (Logged("========all movement finished=====") == 0 && frames < 3000)
    {
        Frames(1, 15);
        ++frames;
    }
    ASSERT_LT(frames, 3000);
    Frames(10, 15);
    EXPECT_EQ(Logged("========all movement finished====="), 1);
    EXPECT_EQ(handler->get_playerUnitsList()->get_Count(), 6);
    EXPECT_EQ(handler->get_opponentUnitsList()->get_Count(), 6);
    // Neither side can be knocked out.
    EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::PLAYER));
    EXPECT_FALSE(handler->areAllUnitsInKOState(game::UNIT_SIDE::OPPONENT));
    for (Ref<GameObject> each : *handler->get_allUnitsList())
        VantaEngine::Object::DestroyImmediate(each);
    VantaEngine::Object::DestroyImmediate(manager);
    VantaEngine::Object::DestroyImmediate(unit);
    Frames(1, 15);
}
}
