// The placeholder terrain bundles of the game bundle, served on 127.0.0.1 and
// loaded by the terrain service: the same terrain prefab the resources carry.
#include "game/battle/tasks/TerrainInfo.h"
#include "game/content/BattleAssetServices.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

std::string BuiltBundle(const std::string& relative)
{
    std::ifstream in(VANTA_GAME_BUNDLE_BUILD "/Data/Raw/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BattleActionsTerrainBundleTest : public content_test::ContentFixture
{
protected:
    bool RunTask(Ref<UlviBase::Task> task)
    {
        task->Start();
        return StepUntil([&] { return !task->get_Running(); });
    }
};

// The default terrain's bundle holds the four-stop terrain with its run, hop and
// fall from stop point 1 to 2.
TEST_F(BattleActionsTerrainBundleTest, TheDefaultTerrainBundleIsTheTerrainPrefab)
{
    const std::string bytes = BuiltBundle("Terrains/OldharthTerrain0001");
    ASSERT_FALSE(bytes.empty());
    Serve("raw/Terrains/OldharthTerrain0001", bytes);
    Ref<game::TerrainAssetService> terrains = UlviBase::Service::Get<game::TerrainAssetService>();
    ASSERT_TRUE(RunTask(terrains->GenerateTerrainDefaultLoadingTask()));
    Ref<VE::GameObject> prefab = terrains->GetTerrainDefaultPrefab().As<VE::GameObject>();
    ASSERT_TRUE(prefab);
    EXPECT_EQ(objrt::ToUtf8(prefab->get_name()), "OldharthTerrain0001");
    Ref<game::TerrainInfo> info = prefab->GetComponent<game::TerrainInfo>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->get_unitStopPoints());
    EXPECT_EQ(info->get_unitStopPoints()->get_Count(), 4);
    Ref<game::MovementRoutines> legs = info->generatePlayerRoutine(1, 0);
    ASSERT_TRUE(legs);
    ASSERT_EQ(legs->get_Count(), 3);
    EXPECT_EQ(legs->get_Item(1).actionType, game::TerrainActionType::HOP);
    EXPECT_EQ(legs->get_Item(2).actionType, game::TerrainActionType::FALL);
    terrains->OnDestroy();
}
}
