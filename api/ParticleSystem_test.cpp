// The script particle system over the engine's component in a player: the with-children
// forms walk the systems below the root in depth-first child order, stopping at a child
// without one; a destroyed system raises before any wait for the particle jobs.
#include "api/ParticleSystem.h"
#include "objrt/exceptions.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using ScriptSystem = VantaEngine::ParticleSystem;

// Root -> A -> B, Root -> C, Root -> Plain (no system) -> Deep.
class ParticleHierarchyTest : public ::testing::Test
{
protected:
    // Order matters: the player comes first, then the script manager with its assembly, and only
    // then the nodes.
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        m_Root = Node("Root", nullptr, true);
        ::GameObject* a = Node("A", m_Root, true);
        Node("B", a, true);
        Node("C", m_Root, true);
        ::GameObject* plain = Node("Plain", m_Root, false);
        Node("Deep", plain, true);
        // Activation waits until the whole tree stands. m_Nodes is in creation order, so parents
        // are activated before their children.
        for (::GameObject* gameObject : m_Nodes)
            gameObject->Activate();
    }
    // Takes things down in the reverse order of SetUp: the nodes, the script manager, then the
    // player.
    void TearDown() override
    {
        // Resets the fixed delta that one test sets, so that it does not carry over into the next.
        float* none = nullptr;
        SetParticleFixedFrameDelta(none);
        // The lookup by ID yields null if the root is already gone, where the stored m_Root
        // pointer would dangle.
        if (::Object* root = ::Object::FindByInstanceID(m_RootID))
            DestroyObjectImmediate(root);
        DestroyObjectNow(m_Scripts);
        m_Player.reset();
    }

    ::GameObject* Node(const char* name, ::GameObject* parent, bool withSystem)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        // Only the root is created without a parent.
        if (!parent)
            m_RootID = gameObject->GetInstanceID();
        m_Nodes.push_back(gameObject);
        // A node without a system still enters m_Nodes but not m_Systems, so Script("Plain") would
        // throw from at().
        if (withSystem)
        {
            auto* system =
                static_cast<::ParticleSystem*>(::Object::Produce(::ParticleSystem::kClassID, 0, kMemBaseObject, 0));
            system->GetEmissionModule().rate.scalar = 100.0f;
            // Nothing starts by itself on activation, so the systems found playing are those the
            // test has played.
            system->GetSettings().playOnAwake = false;
            gameObject->AddComponentInternal(system);
            m_Systems[name] = system;
        }
        return gameObject;
    }
    Ref<ScriptSystem> Script(const char* name)
    {
        // The map's at() throws for a name without a system, and for "B" once a test has erased
        // it.
        return Ref<ScriptSystem>::FromRaw(GetScriptingWrapper(m_Systems.at(name)));
    }
    // Reports in the fixed order of the names below, not in the order of starting, so it shows
    // which systems play but not the walk order. Systems outside the five names are ignored.
    std::vector<std::string> Playing()
    {
        std::vector<std::string> names;
        for (const char* name : {"Root", "A", "B", "C", "Deep"})
            if (m_Systems.at(name)->IsPlaying())
                names.push_back(name);
        return names;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    ::GameObject* m_Root = nullptr;
    // Creation order: Root 0, A 1, B 2, C 3, Plain 4, Deep 5. A test picks C by its index.
    std::vector<::GameObject*> m_Nodes;
    InstanceID m_RootID = 0;
    // Non-owning, and sorted by name, so iterating it does not follow the hierarchy.
    std::map<std::string, ::ParticleSystem*> m_Systems;
};

TEST_F(ParticleHierarchyTest, TheWrapperIsTheScriptClassAndTheShortcutIsTyped)
{
    Ref<ScriptSystem> root = Script("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->klass(), ScriptSystem::StaticClass());
    // Compares raw pointers: the shortcut has to return the same script object, not an equal one.
    EXPECT_EQ(root->get_particleSystem().Raw(), root.Raw());
}

TEST_F(ParticleHierarchyTest, ChildrenInDepthFirstOrderStoppingAtAChildWithoutASystem)
{
    Ref<objrt::Array<Ref<ScriptSystem>>> systems = ScriptSystem::GetParticleSystems(Script("Root"));
    ASSERT_TRUE(systems);
    std::vector<std::string> names;
    // The outer loop follows the array, so the names come out in the array's order whatever the
    // order of the map.
    for (int32_t i = 0; i < systems->Length(); ++i)
        for (const auto& [name, native] : m_Systems)
            if (GetScriptingWrapper(native) == systems->Data()[i].Raw())
                names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Root", "A", "B", "C"}));

    // Below a node without a system nothing is reached: Deep stays still.
    Script("Root")->Play();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Root", "A", "B", "C"}));
    // Deep has a system of its own, so as a root it yields a list holding just itself.
    EXPECT_EQ(ScriptSystem::GetParticleSystems(Script("Deep"))->Length(), 1);
}

TEST_F(ParticleHierarchyTest, AnEffectOfManySystemsIsPlayedWhole)
{
    // More systems than the walk keeps on the stack, none with a wrapper yet.
    ::GameObject* c = m_Nodes[3];
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i)
    {
        names.push_back("C" + std::to_string(i));
        // SetUp's activation loop has already run, so each new node is activated here.
        Node(names.back().c_str(), c, true)->Activate();
    }
    Script("Root")->Play();
    for (const std::string& name : names)
        EXPECT_TRUE(m_Systems.at(name)->IsPlaying()) << name;
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Root", "A", "B", "C"}));
    // Root, A, B and C plus the 80 new children of C make 84; Plain and Deep are not counted.
    EXPECT_EQ(ScriptSystem::GetParticleSystems(Script("Root"))->Length(), 84);
    // Only the last system of the list is alive.
    Script("Root")->Stop();
    Script("Root")->Clear();
    EXPECT_FALSE(Script("Root")->IsAlive());
    // The last name is C79, the end of the walk, so IsAlive finds it only by going through the
    // entire list.
    Script(names.back().c_str())->Play(false);
    EXPECT_TRUE(Script("Root")->IsAlive());
}

TEST_F(ParticleHierarchyTest, TheSingleFormsActOnTheSystemAlone)
{
    // A has B below it, so a call that wrongly included children would show B as well.
    Script("A")->Play(false);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Script("Root")->IsAlive(false));
    EXPECT_TRUE(Script("Root")->IsAlive());
    // Only A was played, so stopping and clearing A alone leaves the whole effect dead.
    Script("A")->Stop(false);
    Script("A")->Clear(false);
    EXPECT_FALSE(Script("Root")->IsAlive());
    // Alive with children when only the last of the list lives.
    Script("C")->Play(false);
    EXPECT_TRUE(Script("Root")->IsAlive());
    Script("Root")->Pause();
    EXPECT_TRUE(Script("C")->get_isPaused());
}

TEST_F(ParticleHierarchyTest, ADestroyedSystemRaisesWithoutWaitingForTheJobs)
{
    // The reference is taken before the destruction, so the script object outlives its native
    // system.
    Ref<ScriptSystem> b = Script("B");
    DestroyObjectImmediate(m_Systems.at("B"));
    // Drops the pointer to the destroyed system, so that no later lookup can reach it.
    m_Systems.erase("B");
    Script("Root")->Play(false);
    float delta = 0.1f;
    SetParticleFixedFrameDelta(&delta);
    ::ParticleSystem::BeginUpdateAll();
    // Without a pending update the checks below would prove nothing about waiting.
    ASSERT_TRUE(GetActiveParticleSystemList().updatePending);
    // The two forms raise in different places: Play(false) goes through Internal_Play, while
    // Play() meets the check in WithChildren.
    EXPECT_THROW(b->Play(false), objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(b->Play(), objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(b->get_isPlaying(), objrt::Thrown<System::NullReferenceException>);
    // Still pending after three failed calls, so none of them waited for the jobs.
    EXPECT_TRUE(GetActiveParticleSystemList().updatePending);
    // A live system's call finishes the jobs first.
    EXPECT_TRUE(Script("Root")->get_isPlaying());
    EXPECT_FALSE(GetActiveParticleSystemList().updatePending);
    ::ParticleSystem::EndUpdateAll();
}
}
