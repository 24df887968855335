// The game-object destruction hook a higher layer installs: called for each game object
// of a destroyed hierarchy, parent before children, before the object is marked.
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace player_test;

namespace
{
struct Heard
{
    std::string name;
    bool markedBefore;
};
std::vector<Heard>& HeardObjects()
{
    static std::vector<Heard> heard;
    return heard;
}

class DestroyHookTest : public ::testing::Test, public PlayerFixture
{
protected:
    ~DestroyHookTest() override { GameObject::SetWillDestroyHook(nullptr); }
};

TEST_F(DestroyHookTest, EveryGameObjectOfTheHierarchyIsToldBeforeItIsMarked)
{
    HeardObjects().clear();
    GameObject::SetWillDestroyHook([](GameObject& gameObject) {
        HeardObjects().push_back({gameObject.GetName(), gameObject.IsBeingDestroyed()});
    });
    GameObject* root = objects_test::NewGameObjectWithTransform("root");
    GameObject* child = objects_test::NewGameObjectWithTransform("child", root);
    objects_test::NewGameObjectWithTransform("grandchild", child);
    DestroyGameObjectHierarchy(*root);
    ASSERT_EQ(HeardObjects().size(), 3u);
    EXPECT_EQ(HeardObjects()[0].name, "root");
    EXPECT_EQ(HeardObjects()[1].name, "child");
    EXPECT_EQ(HeardObjects()[2].name, "grandchild");
    for (const Heard& heard : HeardObjects())
        EXPECT_FALSE(heard.markedBefore) << heard.name;

    // Without a hook nothing is called.
    GameObject::SetWillDestroyHook(nullptr);
    HeardObjects().clear();
    DestroyGameObjectHierarchy(*objects_test::NewGameObjectWithTransform("alone"));
    EXPECT_TRUE(HeardObjects().empty());
}
} // namespace
