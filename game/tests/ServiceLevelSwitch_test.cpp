// The service host across a single level load through the preload queue: the host
// object, its components and the services they are stay as they were, the level's
// other objects go.
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/tests/GameTestSupport.h"
#include "game/ui/SceneService.h"

#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using objrt::Ref;
using UlviBase::Service;

class ServiceLevelSwitchTest : public game_test::GameFixture
{
protected:
    void TearDown() override
    {
        GetLoadedLevelState().Reset(-1);
        GameFixture::TearDown();
    }

    // (script class, instance id) of every component of the object, in order.
    static std::vector<std::pair<std::string, InstanceID>> Components(GameObject* gameObject)
    {
        std::vector<std::pair<std::string, InstanceID>> components;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentAtIndex(i);
            auto* script = dynamic_cast<RiziBehaviour*>(component);
            components.emplace_back(script ? ScriptingClassGetName(script->GetScriptClass()) : "native",
                                    component->GetInstanceID());
        }
        return components;
    }

    vanta::test::TempDir m_Data;
};

TEST_F(ServiceLevelSwitchTest, TheHostKeepsTheSameComponentsAfterALevelSwitch)
{
    GetLoadedLevelState().Reset(0);
    Ref<UlviBase::TaskManager> tasks = Service::Get<UlviBase::TaskManager>();
    Ref<game::SceneService> scenes = Service::Get<game::SceneService>();
    GameObject* host = objects_test::FindGameObjectNamed("Service");
    ASSERT_NE(host, nullptr);
    const InstanceID hostID = host->GetInstanceID();
    const auto before = Components(host);
    ASSERT_EQ(before.size(), 6u); // the transform, four scripts and the audio listener
    // The host asked to be kept: handed to the level loader as the script call does
    // (the fixture records the request in place of the engine).
    for (InstanceID id : game_test::KeptObjects())
        DontDestroyOnLoad(Object::FindByInstanceID(id));
    GameObject* levelObject = CreateNewGameObject("LevelObject");
    const InstanceID levelObjectID = levelObject->GetInstanceID();
    Frames(2);

    // A single load of a level with no objects: the whole switch runs on the queue.
    const int read = LoadLevelBlocking(m_Data / "level0", 1);
    EXPECT_EQ(read, -1);
    EXPECT_EQ(GetLoadedLevelState().m_LevelIndex, 1);
    EXPECT_EQ(Object::FindByInstanceID(levelObjectID), nullptr);
    ASSERT_EQ(Object::FindByInstanceID(hostID), host);
    EXPECT_EQ(Components(host), before);
    EXPECT_FALSE(host->GetHideFlags() & kDontSave); // only for the time of the switch
    EXPECT_TRUE(Service::get_isAlive());

    Frames(3);
    EXPECT_EQ(Service::Get<UlviBase::TaskManager>().Raw(), tasks.Raw());
    EXPECT_EQ(Service::Get<game::SceneService>().Raw(), scenes.Raw());
    EXPECT_EQ(Components(host), before);
    EXPECT_EQ(objects_test::FindGameObjectNamed("Service"), host);
}
} // namespace
