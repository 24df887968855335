// The demo's boot, with the shell's bindings on the virtual clock: once the player is
// loaded its energy is sized for its level (the steps both boots take).
#include "api/GameObject.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/demo/DemoStartScene.h"
#include "tests/online/OnlineTestSupport.h"

namespace game_test
{
using DemoStartSceneTest = OnlineFixture;

TEST_F(DemoStartSceneTest, TheEnergyIsSizedForTheLevelOnceThePlayerIsLoaded)
{
    objrt::Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    // The only row is level 1, and its "st" of 21 differs from the 15 checked first, so the two
    // expectations below can tell a sized maximum from an unsized one.
    manager->PopulateTable(S("player_xp_data"), UlviBase::Json::Deserialize(std::string_view(
                                                    R"({"data": {"1": {"_id": 1, "xp": 100, "st": 21}}, "key": "1"})"))
                                                    .As<UlviBase::Dict>());
    objrt::Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    loader->set_MetaDataManager(manager);
    objrt::Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->get_GameStateManager()->set_GamePlayer(player);

    objrt::Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(S("StartScene"));
    objrt::Ref<game::DemoStartScene> scene = host->AddComponent<game::DemoStartScene>();
    // Taken once, before any status is reported, so the sizing has to change this same resource in
    // place to be seen below.
    objrt::Ref<game::TimeBasedResource> energy = player->GetTimeBasedResource(S("energy"));
    // Connect comes before the user data, so the maximum must still be 15.
    scene->CurrentProgress(UlviBase::GameLoadingStatus::Connect);
    EXPECT_EQ(energy->max_value, 15);
    scene->CurrentProgress(UlviBase::GameLoadingStatus::Fetched_User_Data);
    EXPECT_EQ(energy->max_value, 21);
    // Only the maximum follows the level: the value is 10, not filled up to 21.
    EXPECT_EQ(energy->value, 10);
    // Setting a player starts the saver's dirty check loop, which ends once no player is set.
    loader->get_GameStateManager()->set_GamePlayer(nullptr);
}
}
