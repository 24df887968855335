// The game bundle's terrain prefabs as the battle loads them from the resources:
// their stop points, action points and the routes between them.
#include "game/widgets/WidgetTestSupport.h"
#include "api/Transform.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/tasks/TerrainInfo.h"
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

namespace
{
using game::TerrainActionType;
using objrt::Ref;
namespace VE = VantaEngine;
using VantaEngine::Vector3;

class BattleActionsTerrainTest : public widgets_test::WidgetFixture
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
        // The bundle's prefabs under the keys of its resource table.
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
    // A battle manager whose terrain comes from the resources under the name.
    Ref<game::TerrainHandler> Load(const char* terrainName)
    {
        UlviBase::Service::Get<game::TerrainAssetService>()->m_terrainName = System::String::NewUtf8(terrainName);
        Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(System::String::NewUtf8("manager"));
        manager->AddComponent<game::BattleUnitHandler>();
        Ref<game::TerrainHandler> terrain = manager->AddComponent<game::TerrainHandler>();
        Frames(1, 15);
        terrain->initTerrains(0);
        return terrain;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    ResourceManager* m_Resources = nullptr;
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/resources.assets";
};

// The quest terrain: four stop points with six points a side and a camera point
// each; the march from stop point 1 to 2 runs, hops and falls.
TEST_F(BattleActionsTerrainTest, TheQuestTerrainHasItsPointsAndLegs)
{
    Ref<game::TerrainHandler> terrain = Load("terrain_cave");
    EXPECT_EQ(Logged("--- Load terrain from resource: terrain_cave"), 1);
    ASSERT_TRUE(terrain->m_terrainObj);
    EXPECT_TRUE((terrain->m_terrainObj->get_transform()->get_position() - Vector3(0, 100, 0)).get_magnitude() < 1e-4f);
    Ref<game::TerrainInfo> info = terrain->m_terrainObj->GetComponent<game::TerrainInfo>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->get_unitStopPoints());
    ASSERT_EQ(info->get_unitStopPoints()->get_Count(), 4);
    for (int32_t s = 0; s < 4; ++s)
    {
        Ref<game::TerrainStopPoint> stop =
            info->get_unitStopPoints()->get_Item(s)->GetComponent<game::TerrainStopPoint>();
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->get_playerStopPoints()->get_Count(), 6);
        EXPECT_EQ(stop->get_opponentStopPoints()->get_Count(), 6);
        EXPECT_TRUE(stop->get_cameraActionPoint());
        EXPECT_EQ(static_cast<bool>(stop->get_getNextStopPoint()), s < 3);
        // The front slots face each other across the stop point.
        EXPECT_LT(info->getPlayerStartPos(s, 0).x, info->getOpponentStartPos(s, 0).x);
    }
    struct Case
    {
        int32_t stop;
        std::vector<TerrainActionType> legs;
    };
    for (const Case& c : {Case{0, {TerrainActionType::RUN}},
                          Case{1, {TerrainActionType::RUN, TerrainActionType::HOP, TerrainActionType::FALL}},
                          Case{2, {TerrainActionType::RUN}}})
        for (int32_t slot = 0; slot < 6; ++slot)
        {
            Ref<game::MovementRoutines> legs = info->generatePlayerRoutine(c.stop, slot);
            ASSERT_TRUE(legs) << c.stop << " " << slot;
            ASSERT_EQ(legs->get_Count(), static_cast<int32_t>(c.legs.size())) << c.stop;
            Vector3 sum = Vector3::get_zero();
            for (int32_t i = 0; i < legs->get_Count(); ++i)
            {
                EXPECT_EQ(legs->get_Item(i).actionType, c.legs[static_cast<size_t>(i)]);
                sum = sum + legs->get_Item(i).offset;
            }
            const Vector3 distance = info->getPlayerStartPos(c.stop + 1, slot) - info->getPlayerStartPos(c.stop, slot);
            EXPECT_LT((sum - distance).get_magnitude(), 1e-3f) << c.stop << " " << slot;
        }
    EXPECT_TRUE(info->generateCameraRoutine(2));
    EXPECT_FALSE(info->generatePlayerRoutine(3, 0));
}

// The arena map has one stop point; the crypt is the same quest terrain.
TEST_F(BattleActionsTerrainTest, TheArenaMapHasOneStopPoint)
{
    Ref<game::TerrainHandler> arena = Load("Arena_Map");
    ASSERT_TRUE(arena->m_terrainObj);
    Ref<game::TerrainInfo> info = arena->m_terrainObj->GetComponent<game::TerrainInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->get_unitStopPoints()->get_Count(), 1);
    Ref<game::TerrainHandler> crypt = Load("terrain_crypt");
    ASSERT_TRUE(crypt->m_terrainObj);
    EXPECT_EQ(crypt->m_terrainObj->GetComponent<game::TerrainInfo>()->get_unitStopPoints()->get_Count(), 4);
}
}
