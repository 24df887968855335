// The game-object, component and transform script API over the bridge, in a running
// player loop: component lookup by type and name, messages by name, invokes by name,
// object search, destruction and identity, creation of game objects, the transform
// calls and the internal-call stubs.
#include "api/Animation.h"
#include "api/Camera.h"
#include "api/GUIElements.h"
#include "api/KeptLookups.h"
#include "api/Renderer.h"
#include "api/Resources.h"
#include "api/GameObject.h"
#include "api/Light.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/tests/BehaviourTestScripts.h"
#include "api/tests/GameObjectTestScripts.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/rooted.h"
#include "System/Collections/Generic/List.h"
#include "objrt/type.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/MessagesByName.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptableObjects.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using api_test::ScriptCalls;
using Calls = std::vector<std::string>;
using objrt::Ref;
using objrt::TypeOf;
namespace VE = VantaEngine;

const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "api-tests.dll"};

// The player's managers and loop with a script registry made from code.
class GameObjectApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        ScriptCalls().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        // Scriptable objects, and the scripts that adding components made.
        for (int classID : {int(kClassRiziBehaviour), int(RiziScript::kClassID)})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // An active game object (under the parent, when given).
    GameObject* NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }

    template <class Script>
    Ref<Script> AddScript(GameObject& gameObject)
    {
        std::string error;
        Component* added = AddComponentWithRequirements(
            gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(Script::StaticClass()), &error);
        EXPECT_EQ(error, "");
        auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
        return behaviour ? Ref<Script>::FromRaw(behaviour->GetInstance()) : nullptr;
    }

    template <class Wrapper>
    static Ref<Wrapper> WrapperOf(Object* object)
    {
        return Ref<Wrapper>::FromRaw(GetScriptingWrapper(object));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Player->Frame(1);
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_GameObjects;
};

int Count(const Calls& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// "Ns.Class: message" of the managed exception the call raised, or "" when none.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

std::vector<std::string> ClassNames(const Ref<objrt::Array<Ref<VE::Component>>>& components)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < components->Length(); ++i)
        names.push_back(ScriptingClassGetName(ScriptingObjectGetClass((*components)[i].Raw())));
    return names;
}

template <class T>
T* Native(const Ref<VE::Object>& wrapper)
{
    return static_cast<T*>(wrapper->m_VantaRuntimeReferenceData.cachedPtr);
}
}

// ---------------------------------------------------------------------------
// Component lookup

TEST_F(GameObjectApiTest, ComponentsOfABaseClassOrInterfaceComeInComponentOrder)
{
    GameObject* gameObject = NewGameObject("lookup");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    AddScript<api_test::Health>(*gameObject);
    AddScript<api_test::FastMover>(*gameObject);
    AddScript<api_test::Armor>(*gameObject);
    ASSERT_TRUE(mover);

    struct Case
    {
        Ref<System::Type> type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A script class: itself and its subclasses, nothing outside it.
        {TypeOf<api_test::Mover>(), {"Mover", "FastMover"}},
        // An interface: the implementing behaviours in component order.
        {TypeOf<api_test::IDamageable>(), {"Health", "Armor"}},
        // Engine classes: every component whose class derives from them.
        {TypeOf<VE::Behaviour>(), {"Mover", "Health", "FastMover", "Armor"}},
        {TypeOf<VE::Component>(), {"Transform", "Mover", "Health", "FastMover", "Armor"}},
        {TypeOf<VE::Transform>(), {"Transform"}},
        {TypeOf<api_test::PlainClass>(), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(objrt::ToUtf8(c.type->get_FullName()));
        Ref<objrt::Array<Ref<VE::Component>>> found = mover->GetComponents(c.type);
        EXPECT_EQ(ClassNames(found), c.expected);
        // The first of them, or null.
        Ref<VE::Component> first = mover->GetComponent(c.type);
        if (c.expected.empty())
            EXPECT_FALSE(first);
        else
            EXPECT_EQ(ScriptingClassGetName(ScriptingObjectGetClass(first.Raw())), c.expected.front());
    }

    // The typed array form has the searched class as element class.
    Ref<VE::GameObject> wrapper = mover->get_gameObject();
    Ref<objrt::Array<Ref<VE::Component>>> typed =
        wrapper->GetComponentsInternal(TypeOf<api_test::Mover>(), true, false, false, false);
    EXPECT_EQ(ScriptingTypeGetClass(ScriptingClassGetElementType(ScriptingObjectGetClass(typed.Raw()))),
              api_test::Mover::StaticClass());

    EXPECT_EQ(RaisedBy([&] { mover->GetComponent(Ref<System::Type>()); }), "System.ArgumentException: Type cannot be null.");
}

TEST_F(GameObjectApiTest, ComponentsByNameAndInChildren)
{
    GameObject* root = NewGameObject("root");
    GameObject* inactive = NewGameObject("inactive", root);
    GameObject* below = NewGameObject("below", inactive);
    Ref<api_test::Health> health = AddScript<api_test::Health>(*root);
    AddScript<api_test::Mover>(*inactive);
    AddScript<api_test::FastMover>(*below);
    inactive->SetActive(0);
    Ref<VE::GameObject> wrapper = health->get_gameObject();

    // By name: an engine class name, a registered script's class, a full class name.
    EXPECT_TRUE(objrt::ReferenceEquals(wrapper->GetComponent(OBJRT_STR("Transform")), health->get_transform()));
    EXPECT_TRUE(objrt::ReferenceEquals(wrapper->GetComponent(OBJRT_STR("ApiTests.Health")), health));
    EXPECT_FALSE(wrapper->GetComponent(OBJRT_STR("Camera")));
    EXPECT_FALSE(wrapper->GetComponent(OBJRT_STR("")));

    // Inactive children and everything below them count only when asked for.
    EXPECT_TRUE(ClassNames(wrapper->GetComponentsInChildren(TypeOf<api_test::Mover>(), false)).empty());
    EXPECT_EQ(ClassNames(wrapper->GetComponentsInChildren(TypeOf<api_test::Mover>(), true)),
              (std::vector<std::string>{"Mover", "FastMover"}));
    EXPECT_FALSE(wrapper->GetComponentInChildren(TypeOf<api_test::Mover>()));
    inactive->SetActive(1);
    EXPECT_EQ(ScriptingClassGetName(
                  ScriptingObjectGetClass(wrapper->GetComponentInChildren(TypeOf<api_test::Mover>()).Raw())),
              std::string("Mover"));
    // Upwards from the deepest child.
    Ref<VE::GameObject> deepest = WrapperOf<VE::GameObject>(below);
    EXPECT_TRUE(objrt::ReferenceEquals(deepest->GetComponentInParent(TypeOf<api_test::Health>()), health));
}

// ---------------------------------------------------------------------------
// Messages by name

TEST_F(GameObjectApiTest, MessagesReachTheScriptsInComponentOrderAndNothingWhenInactive)
{
    GameObject* gameObject = NewGameObject("receiver");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    AddScript<api_test::Armor>(*gameObject); // has no Ping
    AddScript<api_test::Health>(*gameObject);

    EXPECT_TRUE(SendMessageToGameObject(*gameObject, "Ping", nullptr, kRequireReceiver));
    EXPECT_EQ(ScriptCalls(), (Calls{"Mover.Ping", "Health.Ping"}));

    // Inactive in the hierarchy: nobody receives, even with matching methods.
    ScriptCalls().clear();
    gameObject->SetActive(0);
    EXPECT_FALSE(SendMessageToGameObject(*gameObject, "Ping", nullptr, kRequireReceiver));
    EXPECT_TRUE(ScriptCalls().empty());
    gameObject->SetActive(1);

    // No receiver, whatever the options: no exception and no message.
    vanta::test::LogCapture log;
    mover->get_gameObject()->SendMessage(OBJRT_STR("NoSuchMethod"), VE::SendMessageOptions::RequireReceiver);
    mover->SendMessage(OBJRT_STR("NoSuchMethod"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GameObjectApiTest, BroadcastAndUpwardsWalkTheHierarchyAndSurviveDestruction)
{
    GameObject* root = NewGameObject("root");
    GameObject* first = NewGameObject("first", root);
    GameObject* second = NewGameObject("second", root);
    GameObject* leaf = NewGameObject("leaf", second);
    Ref<api_test::ChildDestroyingReceiver> killer = AddScript<api_test::ChildDestroyingReceiver>(*root);
    AddScript<api_test::Mover>(*first);
    AddScript<api_test::Health>(*second);
    Ref<api_test::FastMover> leafMover = AddScript<api_test::FastMover>(*leaf);
    InstanceID firstID = first->GetInstanceID();

    // The root's receiver destroys its first child before the child is reached.
    killer->BroadcastMessage(OBJRT_STR("Ping"));
    EXPECT_EQ(ScriptCalls(), (Calls{"ChildDestroyingReceiver.Ping", "Health.Ping", "FastMover.Ping"}));
    EXPECT_EQ(Object::FindByInstanceID(firstID), nullptr);

    // Upwards: the leaf, then each ancestor to the root (whose receiver now destroys "second").
    ScriptCalls().clear();
    leafMover->SendMessageUpwards(OBJRT_STR("Ping"));
    EXPECT_EQ(ScriptCalls(), (Calls{"FastMover.Ping", "Health.Ping", "ChildDestroyingReceiver.Ping"}));

    // A receiver that destroys its own game object ends the message for that object.
    GameObject* doomed = NewGameObject("doomed");
    AddScript<api_test::SelfDestroyingReceiver>(*doomed);
    AddScript<api_test::Mover>(*doomed);
    ScriptCalls().clear();
    EXPECT_TRUE(SendMessageToGameObject(*doomed, "Ping", nullptr, kDontRequireReceiver));
    EXPECT_EQ(ScriptCalls(), (Calls{"SelfDestroyingReceiver.Ping"}));
}

// ---------------------------------------------------------------------------
// Invokes by name

TEST_F(GameObjectApiTest, InvokeRunsOnceAndRepeatingRatesAreChecked)
{
    GameObject* gameObject = NewGameObject("invoker");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    Ref<api_test::FastMover> other = AddScript<api_test::FastMover>(*gameObject);

    // Delay 0: once, when the delayed calls next run; not during the call.
    mover->Invoke(OBJRT_STR("Tick"), 0.0f);
    EXPECT_TRUE(ScriptCalls().empty());
    Frames(4);
    EXPECT_EQ(Count(ScriptCalls(), "Mover.Tick"), 1);

    // Rates of at most 0.00001 other than 0, and negative ones, raise and schedule nothing.
    const std::string refusal = "VantaEngine.VantaException: Invoke repeat rate has to be larger than 0.00001F)";
    for (float rate : {0.00001f, -1.0f, 0.000005f})
    {
        SCOPED_TRACE(rate);
        EXPECT_EQ(RaisedBy([&] { mover->InvokeRepeating(OBJRT_STR("Tick"), 0.0f, rate); }), refusal);
    }
    // Rate 0 behaves like Invoke.
    ScriptCalls().clear();
    mover->InvokeRepeating(OBJRT_STR("Tick"), 0.0f, 0.0f);
    Frames(4);
    EXPECT_EQ(Count(ScriptCalls(), "Mover.Tick"), 1);

    // A repeating call runs until cancelled by name; another behaviour's call of the
    // same name and a method taking a parameter are left alone.
    ScriptCalls().clear();
    mover->InvokeRepeating(OBJRT_STR("Tick"), 0.0f, 0.001f);
    other->InvokeRepeating(OBJRT_STR("Tick"), 0.0f, 0.001f);
    mover->Invoke(OBJRT_STR("TickWith"), 0.0f);
    Frames(3);
    EXPECT_GE(Count(ScriptCalls(), "Mover.Tick"), 3);
    mover->CancelInvoke(OBJRT_STR("Tick"));
    ScriptCalls().clear();
    Frames(3);
    EXPECT_EQ(Count(ScriptCalls(), "Mover.Tick"), 0);
    EXPECT_GE(Count(ScriptCalls(), "FastMover.Tick"), 3);
    EXPECT_EQ(Count(ScriptCalls(), "Mover.TickWith"), 0);
    other->CancelInvoke(OBJRT_STR("Tick"));
}

// ---------------------------------------------------------------------------
// Search, destruction and identity

TEST_F(GameObjectApiTest, FindObjectsOfTypeListsActiveObjectsRunTimeIdsFirst)
{
    // A game object with a positive id, as loaded objects have, made before the others.
    InstanceID loadedID = 1000000;
    while (Object::FindByInstanceID(loadedID))
        loadedID += 2;
    auto* loaded = static_cast<GameObject*>(
        Object::Produce(kClassGameObject, loadedID, kMemBaseObject, kCreateObjectDefault));
    loaded->Reset();
    loaded->SetName("loaded");
    auto* transform = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    transform->Reset();
    loaded->AddComponentInternal(transform);
    loaded->Activate();
    m_GameObjects.push_back(loadedID);
    GameObject* made = NewGameObject("made");
    GameObject* hidden = NewGameObject("hidden");
    hidden->SetActive(0);
    ASSERT_LT(made->GetInstanceID(), 0);

    Ref<objrt::Array<Ref<VE::Object>>> found = VE::Object::FindObjectsOfType(TypeOf<VE::GameObject>());
    ASSERT_TRUE(found);
    std::vector<InstanceID> ids;
    for (int32_t i = 0; i < found->Length(); ++i)
        ids.push_back((*found)[i]->GetInstanceID());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(ids.back(), loadedID);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), made->GetInstanceID()), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), hidden->GetInstanceID()), 0);

    // Components of an inactive game object are not found.
    AddScript<api_test::Mover>(*hidden);
    AddScript<api_test::Mover>(*made);
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>())->Length(), 1);

    vanta::test::LogCapture log;
    EXPECT_FALSE(VE::Object::FindObjectsOfType(TypeOf<api_test::PlainClass>()));
    // The message, followed by the script stack trace.
    const std::string expected =
        "FindAllObjectsOfType: The type has to be derived from VantaEngine.Object. Type is PlainClass.";
    std::vector<vanta::test::LoggedMessage> messages = log.Messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [&](const auto& m) { return m.text.rfind(expected, 0) == 0; }),
              1);
}

// A search for a script type visits the behaviours of its classes: a base type finds
// the behaviours of its subclasses, the behaviours of other classes stay out, and a
// destroyed behaviour or game object is found no more.
TEST_F(GameObjectApiTest, FindObjectsOfScriptTypeFindsSubclassesAndForgetsTheDestroyed)
{
    GameObject* first = NewGameObject("first");
    GameObject* second = NewGameObject("second");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*first);
    Ref<api_test::FastMover> fast = AddScript<api_test::FastMover>(*second);
    AddScript<api_test::Health>(*first);
    AddScript<api_test::Armor>(*second);
    auto ids = [](const Ref<objrt::Array<Ref<VE::Object>>>& found) {
        std::vector<InstanceID> out;
        for (int32_t i = 0; found && i < found->Length(); ++i)
            out.push_back((*found)[i]->GetInstanceID());
        return out;
    };
    const InstanceID moverID = mover->GetInstanceID(), fastID = fast->GetInstanceID();
    std::vector<InstanceID> both = {moverID, fastID};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(ids(VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>())), both);
    EXPECT_EQ(ids(VE::Object::FindObjectsOfType(TypeOf<api_test::FastMover>())), std::vector<InstanceID>{fastID});
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::Health>())->Length(), 1);
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<VE::RiziBehaviour>())->Length(), 4);
    EXPECT_EQ(VE::Object::FindObjectOfType(TypeOf<api_test::Mover>())->GetInstanceID(), both.front());

    VE::Object::DestroyImmediate(fast);
    EXPECT_EQ(ids(VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>())), std::vector<InstanceID>{moverID});
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::FastMover>())->Length(), 0);
    DestroyObjectImmediate(first);
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>())->Length(), 0);
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<VE::RiziBehaviour>())->Length(), 1);
}

// The behaviours of one class leave its list in any order (a leaving one's place is
// taken by the last): the search finds exactly those still alive.
TEST_F(GameObjectApiTest, FindObjectsOfScriptTypeFindsTheRestAfterScatteredDestruction)
{
    objrt::RootedVector<Ref<api_test::Mover>> movers;
    for (int i = 0; i < 40; ++i)
        movers.push_back(AddScript<api_test::Mover>(*NewGameObject("mover")));
    std::vector<bool> gone(movers.size(), false);
    auto found = [] {
        std::vector<InstanceID> out;
        Ref<objrt::Array<Ref<VE::Object>>> all = VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>());
        for (int32_t i = 0; all && i < all->Length(); ++i)
            out.push_back((*all)[i]->GetInstanceID());
        return out;
    };
    auto alive = [&] {
        std::vector<InstanceID> out;
        for (size_t i = 0; i < movers.size(); ++i)
            if (!gone[i])
                out.push_back(movers[i]->GetInstanceID());
        std::sort(out.begin(), out.end());
        return out;
    };
    for (size_t i : {size_t(17), size_t(39), size_t(0), size_t(18), size_t(16), size_t(38), size_t(1), size_t(20)})
    {
        VE::Object::DestroyImmediate(movers[i]);
        gone[i] = true;
        ASSERT_EQ(found(), alive()) << i;
    }
    movers.push_back(AddScript<api_test::Mover>(*NewGameObject("late")));
    gone.push_back(false);
    EXPECT_EQ(found(), alive());
    for (size_t i = 0; i < movers.size(); ++i)
        if (!gone[i])
            VE::Object::DestroyImmediate(movers[i]);
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::Mover>())->Length(), 0);
}

// A search for a script type of whose classes nothing was ever made is answered
// without a search; the first object of any of its classes (a subclass, a scriptable
// object) is found from the moment it is findable, and the answer goes on following
// activation and destruction as any search does.
TEST_F(GameObjectApiTest, ASearchThatFoundNothingFindsWhatComesAfterIt)
{
    const Ref<System::Type> base = TypeOf<api_test::SearchedBase>();
    const Ref<System::Type> child = TypeOf<api_test::SearchedChild>();
    const Ref<System::Type> settings = TypeOf<api_test::SearchedSettings>();
    auto inScene = [](const Ref<System::Type>& type) {
        Ref<objrt::Array<Ref<VE::Object>>> found = VE::Object::FindObjectsOfType(type);
        return found ? found->Length() : -1;
    };
    auto everywhere = [](const Ref<System::Type>& type) {
        Ref<objrt::Array<Ref<VE::Object>>> found = VE::Resources::FindObjectsOfTypeAll(type);
        return found ? found->Length() : -1;
    };
    struct Expected
    {
        const char* when;
        int base, child, settings, baseEverywhere;
    };
    auto check = [&](const Expected& e) {
        SCOPED_TRACE(e.when);
        // Asked twice: a kept answer is the same as the first.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(inScene(base), e.base);
            EXPECT_EQ(inScene(child), e.child);
            EXPECT_EQ(inScene(settings), e.settings);
            EXPECT_EQ(everywhere(base), e.baseEverywhere);
        }
    };
    check({"nothing made", 0, 0, 0, 0});

    // The first object of a subclass, on an inactive game object: only the search of
    // everything finds it, until its game object is activated.
    GameObject* hidden = NewGameObject("hidden");
    hidden->SetActive(0);
    Ref<api_test::SearchedChild> first = AddScript<api_test::SearchedChild>(*hidden);
    ASSERT_TRUE(first);
    check({"inactive child", 0, 0, 0, 1});
    hidden->SetActive(1);
    check({"active child", 1, 1, 0, 1});
    VE::Object::DestroyImmediate(first);
    check({"child destroyed", 0, 0, 0, 0});

    // Made and destroyed between two searches: never seen; made again: found.
    Ref<api_test::SearchedBase> passing = AddScript<api_test::SearchedBase>(*hidden);
    VE::Object::DestroyImmediate(passing);
    check({"base made and destroyed", 0, 0, 0, 0});
    ASSERT_TRUE(AddScript<api_test::SearchedBase>(*hidden));
    check({"base", 1, 0, 0, 1});

    // A scriptable object of a class asked about before any existed.
    CreateRiziScriptForClass(api_test::SearchedSettings::StaticClass());
    ASSERT_TRUE(CreateScriptableObjectFromType(settings.Raw()));
    check({"scriptable object", 1, 0, 1, 1});
    DestroyObjectImmediate(hidden);
    check({"game object destroyed", 0, 0, 1, 0});

    // A type outside VantaEngine.Object is refused, every time it is asked.
    vanta::test::LogCapture log;
    EXPECT_FALSE(VE::Object::FindObjectsOfType(TypeOf<api_test::PlainClass>()));
    EXPECT_FALSE(VE::Object::FindObjectsOfType(TypeOf<api_test::PlainClass>()));
    std::vector<vanta::test::LoggedMessage> messages = log.Messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& m) { return m.text.rfind("FindAllObjectsOfType: The type has to be", 0) == 0; }),
              2);
}

TEST_F(GameObjectApiTest, ADestroyedObjectEqualsNullAndPrintsAsNull)
{
    Ref<VE::GameObject> created = objrt::New<VE::GameObject>(OBJRT_STR("named"));
    Ref<VE::GameObject> again = VE::GameObject::Find(OBJRT_STR("named"));
    EXPECT_TRUE(objrt::ReferenceEquals(created, again));
    EXPECT_TRUE(VE::Object::op_Equality(created, again));
    EXPECT_EQ(objrt::ToUtf8(created->ToString()), "named (VantaEngine.GameObject)");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*Native<GameObject>(created));
    EXPECT_EQ(objrt::ToUtf8(mover->ToString()), "named (ApiTests.Mover)");

    VE::Object::DestroyImmediate(created);
    EXPECT_TRUE(VE::Object::op_Equality(created, nullptr));
    EXPECT_FALSE(created);
    EXPECT_FALSE(mover);
    EXPECT_EQ(objrt::ToUtf8(created->ToString()), "null");
    EXPECT_EQ(RaisedBy([&] { created->get_layer(); }), "System.NullReferenceException: ");
}

TEST_F(GameObjectApiTest, DestroyWithDelayZeroDisablesBehavioursOneLevelDownThenDestroys)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    GameObject* grandchild = NewGameObject("grandchild", child);
    Ref<api_test::Mover> rootMover = AddScript<api_test::Mover>(*root);
    Ref<api_test::Mover> childMover = AddScript<api_test::Mover>(*child);
    Ref<api_test::Mover> grandchildMover = AddScript<api_test::Mover>(*grandchild);
    InstanceID rootID = root->GetInstanceID();

    VE::Object::Destroy(rootMover->get_gameObject());
    EXPECT_FALSE(rootMover->get_enabled());
    EXPECT_FALSE(childMover->get_enabled());
    EXPECT_TRUE(grandchildMover->get_enabled());
    EXPECT_NE(Object::FindByInstanceID(rootID), nullptr); // still there until the delayed calls run

    Frames(1);
    EXPECT_EQ(Object::FindByInstanceID(rootID), nullptr);
    EXPECT_FALSE(grandchildMover);

    // A behaviour destroyed with delay 0 is disabled at once; a null object is ignored.
    GameObject* other = NewGameObject("other");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*other);
    VE::Object::Destroy(mover);
    EXPECT_FALSE(mover->get_enabled());
    VE::Object::Destroy(nullptr);
    Frames(1);
    EXPECT_FALSE(mover);
    EXPECT_NE(Object::FindByInstanceID(other->GetInstanceID()), nullptr);
}

// ---------------------------------------------------------------------------
// Game objects, transforms and stubs

TEST_F(GameObjectApiTest, NewGameObjectIsNamedAndHasATransform)
{
    Ref<VE::GameObject> created = objrt::New<VE::GameObject>();
    m_GameObjects.push_back(created->GetInstanceID());
    EXPECT_EQ(objrt::ToUtf8(created->get_name()), "New Game Object");
    Ref<VE::Transform> transform = created->get_transform();
    ASSERT_TRUE(transform);
    EXPECT_TRUE(objrt::ReferenceEquals(transform->get_gameObject(), created));
    GameObject* native = Native<GameObject>(created);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetTransformComponent(), Native<Transform>(transform));
    EXPECT_TRUE(created->get_activeSelf());

    // With component types: each added in order.
    auto types = objrt::Array<Ref<System::Type>>::New(2);
    (*types)[0] = TypeOf<api_test::Mover>();
    (*types)[1] = TypeOf<api_test::Health>();
    Ref<VE::GameObject> equipped = objrt::New<VE::GameObject>(OBJRT_STR("equipped"), types);
    m_GameObjects.push_back(equipped->GetInstanceID());
    EXPECT_EQ(ClassNames(equipped->GetComponents(TypeOf<VE::Component>())),
              (std::vector<std::string>{"Transform", "Mover", "Health"}));
}

TEST_F(GameObjectApiTest, ARenameTakesTheNewNameWhetherOrNotItStartsLikeTheOld)
{
    Ref<VE::GameObject> created = objrt::New<VE::GameObject>(OBJRT_STR("cell 12"));
    m_GameObjects.push_back(created->GetInstanceID());
    GameObject* native = Native<GameObject>(created);
    ASSERT_NE(native, nullptr);
    struct Row
    {
        Ref<System::String> name;
        const char* native;
    };
    const Row rows[] = {
        {OBJRT_STR("cell 12"), "cell 12"},        {System::String::NewUtf8("cell 12"), "cell 12"},
        {OBJRT_STR("cell 1"), "cell 1"},          {OBJRT_STR("cell 12"), "cell 12"},
        {OBJRT_STR("cell 123"), "cell 123"},      {OBJRT_STR("cell \u00e9"), "cell \xC3\xA9"},
        {OBJRT_STR("cell \u00e9"), "cell \xC3\xA9"}, {OBJRT_STR("cell "), "cell "},
        {OBJRT_STR(""), ""},                       {OBJRT_STR("x"), "x"},
        {nullptr, ""},
    };
    for (const Row& r : rows)
    {
        created->set_name(r.name);
        EXPECT_STREQ(native->GetName(), r.native);
        EXPECT_EQ(objrt::ToUtf8(created->get_name()), r.native);
    }
    // A component's name is its object's.
    created->get_transform()->set_name(OBJRT_STR("by its transform"));
    EXPECT_STREQ(native->GetName(), "by its transform");
}

TEST_F(GameObjectApiTest, ChildAccessIsRangeCheckedAndEnumeratesInOrder)
{
    GameObject* parent = NewGameObject("parent");
    NewGameObject("a", parent);
    NewGameObject("b", parent);
    Ref<VE::Transform> transform = WrapperOf<VE::Transform>(parent->GetTransformComponent());

    const std::string outOfBounds = "VantaEngine.VantaException: Transform child out of bounds";
    EXPECT_EQ(RaisedBy([&] { transform->GetChild(-1); }), outOfBounds);
    EXPECT_EQ(RaisedBy([&] { transform->GetChild(2); }), outOfBounds);
    EXPECT_EQ(objrt::ToUtf8(transform->GetChild(1)->get_name()), "b");

    std::vector<std::string> names;
    Ref<System::Collections::IEnumerator> children = transform->GetEnumerator();
    EXPECT_EQ(RaisedBy([&] { children->get_Current(); }), outOfBounds); // before the first MoveNext
    while (children->MoveNext())
        names.push_back(objrt::ToUtf8(children->get_Current().Cast<VE::Transform>()->get_name()));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(objrt::ReferenceEquals(transform->Find(OBJRT_STR("b")), transform->GetChild(1)));
    EXPECT_TRUE(objrt::ReferenceEquals(transform->GetChild(0)->get_root(), transform));
    EXPECT_FALSE(transform->get_parent());
}

// A kept child lookup answers as Find would after each change it may depend on: a
// rename, a move to another parent and back, a second child of the name, destruction,
// and a name that was missing when first asked.
TEST_F(GameObjectApiTest, AKeptChildAnswersAsFindDoesAfterRenamesMovesAndDestruction)
{
    GameObject* parentObject = NewGameObject("parent");
    GameObject* otherObject = NewGameObject("other");
    GameObject* childObject = NewGameObject("a", parentObject);
    Ref<VE::Transform> parent = WrapperOf<VE::Transform>(parentObject->GetTransformComponent());
    Ref<VE::Transform> other = WrapperOf<VE::Transform>(otherObject->GetTransformComponent());
    Ref<VE::Transform> child = WrapperOf<VE::Transform>(childObject->GetTransformComponent());
    const Ref<System::String> name = OBJRT_STR("a");
    VE::KeptChild kept;
    auto answersAsFind = [&](const Ref<VE::Transform>& expected) {
        Ref<VE::Transform> found = kept.Of(parent, name);
        return objrt::ReferenceEquals(found, parent->Find(name)) && objrt::ReferenceEquals(found, expected);
    };

    EXPECT_TRUE(answersAsFind(child));
    EXPECT_TRUE(answersAsFind(child));
    child->get_gameObject()->set_name(OBJRT_STR("b"));
    EXPECT_TRUE(answersAsFind(nullptr));
    child->get_gameObject()->set_name(OBJRT_STR("a"));
    EXPECT_TRUE(answersAsFind(child));
    child->SetParent(other);
    EXPECT_TRUE(answersAsFind(nullptr));
    child->SetParent(parent);
    EXPECT_TRUE(answersAsFind(child));

    GameObject* secondObject = NewGameObject("a", parentObject);
    Ref<VE::Transform> second = WrapperOf<VE::Transform>(secondObject->GetTransformComponent());
    EXPECT_TRUE(answersAsFind(child));
    VE::Object::DestroyImmediate(child->get_gameObject());
    EXPECT_TRUE(answersAsFind(second));

    const Ref<System::String> missing = OBJRT_STR("later");
    EXPECT_FALSE(kept.Of(parent, missing));
    GameObject* laterObject = NewGameObject("later", parentObject);
    EXPECT_TRUE(objrt::ReferenceEquals(kept.Of(parent, missing),
                                       WrapperOf<VE::Transform>(laterObject->GetTransformComponent())));
}

TEST_F(GameObjectApiTest, ParentSettersKeepWorldOrLocalPlacement)
{
    GameObject* parentObject = NewGameObject("parent");
    GameObject* childObject = NewGameObject("child");
    Ref<VE::Transform> parent = WrapperOf<VE::Transform>(parentObject->GetTransformComponent());
    Ref<VE::Transform> child = WrapperOf<VE::Transform>(childObject->GetTransformComponent());
    parent->set_position(VE::Vector3(10.0f, 0.0f, 0.0f));
    parent->set_localScale(VE::Vector3(2.0f, 2.0f, 2.0f));
    parent->Rotate(VE::Vector3(0.0f, 90.0f, 0.0f));
    child->set_position(VE::Vector3(1.0f, 2.0f, 3.0f));

    auto near = [](VE::Vector3 a, VE::Vector3 b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    // The parent property keeps the world position.
    child->set_parent(parent);
    EXPECT_TRUE(objrt::ReferenceEquals(child->get_parent(), parent));
    EXPECT_TRUE(near(child->get_position(), VE::Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(near(child->get_localPosition(), VE::Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(near(parent->TransformPoint(child->get_localPosition()), child->get_position()));

    // SetParent with worldPositionStays false keeps the local values instead.
    child->SetParent(nullptr, true);
    EXPECT_TRUE(near(child->get_position(), VE::Vector3(1.0f, 2.0f, 3.0f)));
    child->SetParent(parent, false);
    EXPECT_TRUE(near(child->get_localPosition(), VE::Vector3(1.0f, 2.0f, 3.0f)));

    // A destroyed parent makes the transform a root.
    GameObject* goneObject = NewGameObject("gone");
    Ref<VE::Transform> gone = WrapperOf<VE::Transform>(goneObject->GetTransformComponent());
    DestroyObjectImmediate(goneObject);
    child->set_parent(gone);
    EXPECT_FALSE(child->get_parent());
    EXPECT_TRUE(objrt::ReferenceEquals(child->get_root(), child));

    // Local Euler angles read back wrapped into 0 to 360.
    child->set_localEulerAngles(VE::Vector3(-90.0f, 0.0f, 0.0f));
    EXPECT_NEAR(child->get_localEulerAngles().x, 270.0f, 1e-3f);
}

TEST_F(GameObjectApiTest, TranslateAndRotateByComponentsMatchTheVectorForms)
{
    GameObject* a = NewGameObject("a");
    GameObject* b = NewGameObject("b");
    Ref<VE::Transform> byVector = WrapperOf<VE::Transform>(a->GetTransformComponent());
    Ref<VE::Transform> byFloats = WrapperOf<VE::Transform>(b->GetTransformComponent());
    auto same = [&] {
        VE::Vector3 p = byVector->get_position(), q = byFloats->get_position();
        VE::Quaternion r = byVector->get_rotation(), s = byFloats->get_rotation();
        return p.x == q.x && p.y == q.y && p.z == q.z && r.x == s.x && r.y == s.y && r.z == s.z && r.w == s.w;
    };
    byVector->Rotate(VE::Vector3(30.0f, 0.0f, 0.0f));
    byFloats->Rotate(30.0f, 0.0f, 0.0f);
    EXPECT_TRUE(same());
    byVector->Rotate(VE::Vector3(0.0f, 90.0f, 0.0f), VE::Space::World);
    byFloats->Rotate(0.0f, 90.0f, 0.0f, VE::Space::World);
    EXPECT_TRUE(same());
    byVector->Rotate(VE::Vector3(0.0f, 0.0f, 45.0f), VE::Space::Self);
    byFloats->Rotate(0.0f, 0.0f, 45.0f, VE::Space::Self);
    EXPECT_TRUE(same());
    for (VE::Space space : {VE::Space::Self, VE::Space::World})
    {
        byVector->Translate(VE::Vector3(1.0f, 2.0f, 3.0f), space);
        byFloats->Translate(1.0f, 2.0f, 3.0f, space);
        EXPECT_TRUE(same());
    }
    // On a turned transform the two spaces move differently.
    VE::Vector3 before = byFloats->get_position();
    byFloats->Translate(0.0f, 0.0f, 1.0f, VE::Space::World);
    EXPECT_EQ(byFloats->get_position().z, before.z + 1.0f);
}

TEST_F(GameObjectApiTest, SettingTheParentOfARectTransformWarnsAndStillParents)
{
    GameObject* parentObject = NewGameObject("canvas");
    GameObject* rectObject = objects_test::NewGameObject("panel");
    m_GameObjects.push_back(rectObject->GetInstanceID());
    auto* rect = static_cast<Transform*>(Object::Produce(kClassRectTransform, 0, kMemBaseObject, 0));
    rect->Reset();
    rectObject->AddComponentInternal(rect);
    rectObject->Activate();

    Ref<VE::Transform> wrapper = WrapperOf<VE::Transform>(rect);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper.Raw()), VE::RectTransform::StaticClass());
    Ref<VE::Transform> parent = WrapperOf<VE::Transform>(parentObject->GetTransformComponent());
    parent->set_position(VE::Vector3(5.0f, 0.0f, 0.0f));
    wrapper->set_position(VE::Vector3(1.0f, 0.0f, 0.0f));

    const std::string warning =
        "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, "
        "with the worldPositionStays argument set to false. This will retain local orientation and scale rather "
        "than world orientation and scale, which can prevent common UI scaling issues.";
    vanta::test::LogCapture log;
    wrapper->set_parent(parent);
    wrapper->set_parent(parent);
    // Once per set, with the transform as context; the world position is kept.
    std::vector<vanta::test::LoggedMessage> messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages)
    {
        EXPECT_EQ(message.text.rfind(warning, 0), 0u);
        EXPECT_EQ(message.context, rect);
        EXPECT_NE(message.mode & kLogScriptingWarning, 0);
    }
    EXPECT_TRUE(objrt::ReferenceEquals(wrapper->get_parent(), parent));
    EXPECT_EQ(wrapper->get_position().x, 1.0f);

    // A plain transform sets its parent without a word.
    GameObject* plainObject = NewGameObject("plain");
    vanta::test::LogCapture quiet;
    WrapperOf<VE::Transform>(plainObject->GetTransformComponent())->set_parent(parent);
    EXPECT_TRUE(quiet.Messages().empty());
}

namespace
{
int32_t FakeLayer(ScriptingObject*)
{
    return 99;
}
}

TEST_F(GameObjectApiTest, AStubResolvesItsInternalCallOnceAndKeepsIt)
{
    GameObject* gameObject = NewGameObject("layered");
    gameObject->SetLayer(5);
    Ref<VE::GameObject> wrapper = WrapperOf<VE::GameObject>(gameObject);
    EXPECT_EQ(wrapper->get_layer(), 5);

    // Replacing the registration afterwards does not reach the stub, which kept its function.
    const char* name = "VantaEngine.GameObject::get_layer";
    ScriptingInternalCall original = ResolveInternalCall(name);
    ASSERT_NE(original, nullptr);
    RegisterInternalCall(name, &FakeLayer);
    int32_t layer = wrapper->get_layer();
    RegisterInternalCall(name, original);
    EXPECT_EQ(layer, 5);
    // The overload-free setter and the getter share the object.
    wrapper->set_layer(7);
    EXPECT_EQ(wrapper->get_layer(), 7);
    EXPECT_EQ(gameObject->GetLayer(), 7u);
}

// A behaviour's enabled and a game object's activeSelf and activeInHierarchy are read
// in place for a bound wrapper. Whatever the wrapper (bound, unbound naming a live object
// by its id, over a placeholder, over a destroyed object), the answer is the internal
// call's, which still decides (and raises) wherever the wrapper is not plainly bound.
TEST_F(GameObjectApiTest, FlagReadsAnswerAsTheirInternalCallsForEveryKindOfWrapper)
{
    objrt::icalls::ICall<bool(System::Object*)> enabledCall("VantaEngine.Behaviour::get_enabled");
    objrt::icalls::ICall<bool(System::Object*)> selfCall("VantaEngine.GameObject::get_activeSelf");
    objrt::icalls::ICall<bool(System::Object*)> hierarchyCall("VantaEngine.GameObject::get_activeInHierarchy");
    GameObject* parent = NewGameObject("parent");
    GameObject* child = NewGameObject("child", parent);
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*child);
    ASSERT_TRUE(mover);
    Behaviour* moverNative = Native<Behaviour>(mover);
    Ref<VE::GameObject> bound = WrapperOf<VE::GameObject>(child);
    // Wrappers naming the same objects by id only, as a wrapper read from a stream does.
    Ref<VE::GameObject> unbound = Ref<VE::GameObject>::FromRaw(ScriptingInstantiate(VE::GameObject::StaticClass()));
    ScriptingObjectSetInstanceID(unbound.Raw(), child->GetInstanceID());
    Ref<api_test::Mover> unboundMover =
        Ref<api_test::Mover>::FromRaw(ScriptingInstantiate(api_test::Mover::StaticClass()));
    ScriptingObjectSetInstanceID(unboundMover.Raw(), moverNative->GetInstanceID());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool enabled, self, inHierarchy;
    };
    const Step steps[] = {
        {"as made", [] {}, true, true, true},
        {"disabled by the engine", [&] { moverNative->SetEnabled(false); }, false, true, true},
        {"enabled by script", [&] { mover->set_enabled(true); }, true, true, true},
        {"parent inactive", [&] { parent->Deactivate(0); }, true, true, false},
        {"child inactive too", [&] { bound->SetActive(false); }, true, false, false},
        {"parent active again", [&] { parent->Activate(); }, true, false, false},
        {"child active again", [&] { child->Activate(); }, true, true, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(unbound->m_VantaRuntimeReferenceData.cachedPtr, nullptr) << "the wrappers by id stay unbound";
        ASSERT_EQ(unboundMover->m_VantaRuntimeReferenceData.cachedPtr, nullptr);
        for (const Ref<api_test::Mover>& behaviour : {mover, unboundMover})
        {
            EXPECT_EQ(behaviour->get_enabled(), step.enabled);
            EXPECT_EQ(enabledCall(behaviour.Raw()), step.enabled);
        }
        for (const Ref<VE::GameObject>& gameObject : {bound, unbound})
        {
            EXPECT_EQ(gameObject->get_activeSelf(), step.self);
            EXPECT_EQ(selfCall(gameObject.Raw()), step.self);
            EXPECT_EQ(gameObject->get_activeInHierarchy(), step.inHierarchy);
            EXPECT_EQ(hierarchyCall(gameObject.Raw()), step.inHierarchy);
        }
    }

    // A stand-in of a class this program does not build is a behaviour of its built base.
    const int boxClass = Object::CStringToClassID("BoxCollider2D");
    ASSERT_GT(boxClass, 0);
    ASSERT_TRUE(Object::ClassIDToRecord(boxClass)->isPlaceholder);
    Object* box = Object::Produce(boxClass, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(box->IsPlaceholder());
    child->AddComponentInternal(static_cast<Behaviour*>(box));
    Ref<VE::Behaviour> standIn = WrapperOf<VE::Behaviour>(box);
    ASSERT_TRUE(standIn);
    ASSERT_NE(standIn->m_VantaRuntimeReferenceData.cachedPtr, nullptr);
    for (bool enabled : {false, true})
    {
        static_cast<Behaviour*>(box)->SetEnabled(enabled);
        EXPECT_EQ(standIn->get_enabled(), enabled);
        EXPECT_EQ(enabledCall(standIn.Raw()), enabled);
    }

    // Once destroyed, each read raises as its internal call does.
    DestroyObjectImmediate(child);
    const std::string raised = "System.NullReferenceException: ";
    for (const Ref<VE::Behaviour>& behaviour : {Ref<VE::Behaviour>(mover), Ref<VE::Behaviour>(unboundMover), standIn})
    {
        EXPECT_EQ(RaisedBy([&] { behaviour->get_enabled(); }), raised);
        EXPECT_EQ(RaisedBy([&] { enabledCall(behaviour.Raw()); }), raised);
    }
    for (const Ref<VE::GameObject>& gameObject : {bound, unbound})
    {
        EXPECT_EQ(RaisedBy([&] { gameObject->get_activeSelf(); }), raised);
        EXPECT_EQ(RaisedBy([&] { gameObject->get_activeInHierarchy(); }), raised);
        EXPECT_EQ(RaisedBy([&] { selfCall(gameObject.Raw()); }), raised);
    }
}

// ---------------------------------------------------------------------------
// Scriptable objects

TEST_F(GameObjectApiTest, ScriptableObjectsAreMadeByNameByTypeAndAfterNew)
{
    CreateRiziScriptForClass(api_test::Settings::StaticClass());
    CreateRiziScriptForClass(api_test::Mover::StaticClass());
    vanta::test::LogCapture log;

    Ref<api_test::Settings> byName = Ref<api_test::Settings>::FromRaw(CreateScriptableObjectByName("Settings"));
    ASSERT_TRUE(byName);
    EXPECT_NE(byName->GetInstanceID(), 0);
    Ref<api_test::Settings> byType =
        Ref<api_test::Settings>::FromRaw(CreateScriptableObjectFromType(TypeOf<api_test::Settings>().Raw()));
    ASSERT_TRUE(byType);
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr), nullptr);
    EXPECT_EQ(ScriptCalls(), (Calls{"Settings.ctor", "Settings.ctor"}));
    EXPECT_TRUE(log.Messages().empty());
    // Scriptable objects are found though they have no game object.
    EXPECT_EQ(VE::Object::FindObjectsOfType(TypeOf<api_test::Settings>())->Length(), 2);

    struct Refusal
    {
        const char* name;
        std::string message;
    };
    const Refusal refusals[] = {
        {"Nope", "Instance of Nope couldn't be created because there is no script with that name."},
        {"Mover", "Instance of Mover couldn't be created. The the script class needs to derive from ScriptableObject."},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(CreateScriptableObjectByName(refusal.name), nullptr);
        std::vector<vanta::test::LoggedMessage> messages = log.Messages();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const auto& m) { return m.text.rfind(refusal.message, 0) == 0; }),
                  1);
    }

    // Made with new: its constructor warns, and it still gets its engine object; a
    // second call finds it made.
    Ref<api_test::Settings> made = objrt::New<api_test::Settings>();
    EXPECT_NE(made->GetInstanceID(), 0);
    const InstanceID madeID = made->GetInstanceID();
    CreateScriptableObjectForNew(made.Raw());
    EXPECT_EQ(made->GetInstanceID(), madeID);
    EXPECT_TRUE(made);
    std::vector<vanta::test::LoggedMessage> messages = log.Messages();
    const std::string warning =
        "ApiTests.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings.";
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [&](const auto& m) { return m.text.rfind(warning, 0) == 0; }),
              1);
    // One made by the engine is left alone.
    CreateScriptableObjectForNew(byName.Raw());
    EXPECT_EQ(log.Messages().size(), messages.size());
}

// ---------------------------------------------------------------------------
// Attribute helpers and the reflective call by name

TEST_F(GameObjectApiTest, ComponentAttributesOfScriptClassesReachTheComponentRules)
{
    // One attribute on a direct subclass; one more on a subclass of it.
    // Required script classes are added when they have scripts.
    CreateRiziScriptForClass(api_test::Health::StaticClass());
    CreateRiziScriptForClass(api_test::Armor::StaticClass());
    GameObject* single = NewGameObject("single");
    AddScript<api_test::NeedsHealth>(*single);
    Ref<VE::GameObject> singleWrapper = WrapperOf<VE::GameObject>(single);
    EXPECT_EQ(ClassNames(singleWrapper->GetComponents(TypeOf<VE::Component>())),
              (std::vector<std::string>{"Transform", "Health", "NeedsHealth"}));
    GameObject* both = NewGameObject("both");
    AddScript<api_test::NeedsArmorToo>(*both);
    std::vector<std::string> names =
        ClassNames(WrapperOf<VE::GameObject>(both)->GetComponents(TypeOf<VE::Component>()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Armor"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Health"), 1);
    EXPECT_EQ(names.back(), "NeedsArmorToo");

    // The base class's DisallowMultipleComponent also refuses a subclass beside it.
    GameObject* unique = NewGameObject("unique");
    AddScript<api_test::Unique>(*unique);
    std::string error;
    EXPECT_EQ(AddComponentWithRequirements(*unique, kClassRiziBehaviour,
                                           reinterpret_cast<ScriptingClassPtr>(api_test::UniqueChild::StaticClass()),
                                           &error),
              nullptr);
    EXPECT_NE(error, "");

    // Later adds of the same classes read the answers kept from the first ones, through
    // the engine's entry and the managed AddComponent alike.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        GameObject* again = NewGameObject("again");
        Ref<VE::GameObject> wrapper = WrapperOf<VE::GameObject>(again);
        if (round % 2)
            AddScript<api_test::NeedsHealth>(*again);
        else
            EXPECT_TRUE(wrapper->AddComponent<api_test::NeedsHealth>());
        EXPECT_EQ(ClassNames(wrapper->GetComponents(TypeOf<VE::Component>())),
                  (std::vector<std::string>{"Transform", "Health", "NeedsHealth"}));
        EXPECT_TRUE(wrapper->AddComponent<api_test::Unique>());
        error.clear();
        EXPECT_EQ(AddComponentWithRequirements(*again, kClassRiziBehaviour,
                                               reinterpret_cast<ScriptingClassPtr>(api_test::UniqueChild::StaticClass()),
                                               &error),
                  nullptr);
        EXPECT_NE(error, "");
        EXPECT_EQ(ClassNames(wrapper->GetComponents(TypeOf<VE::Component>())),
                  (std::vector<std::string>{"Transform", "Health", "NeedsHealth", "Unique"}));
    }
}

TEST_F(GameObjectApiTest, AMessageArgumentTheBehaviourCannotPassGoesThroughTheReflectiveCall)
{
    GameObject* gameObject = NewGameObject("converted");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    // An integer for a double parameter: the runtime's binder widens it.
    mover->SendMessage(OBJRT_STR("TakesDouble"), objrt::Box<int32_t>(3));
    EXPECT_EQ(ScriptCalls(), (Calls{"Mover.TakesDouble 3.000000"}));
}

// ---------------------------------------------------------------------------
// The internal calls without a script-side caller yet

TEST_F(GameObjectApiTest, ComponentsFillACallersListAndADetachedComponentRaises)
{
    GameObject* gameObject = NewGameObject("listed");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    AddScript<api_test::FastMover>(*gameObject);
    using Fill = void (*)(ScriptingObject*, ScriptingObject*, ScriptingObject*, bool, bool, bool, ScriptingObject*);
    auto fill = reinterpret_cast<Fill>(ResolveInternalCall("VantaEngine.GameObject::GetComponentsForListInternal"));
    ASSERT_NE(fill, nullptr);
    Ref<VE::GameObject> wrapper = mover->get_gameObject();
    auto search = TypeOf<api_test::Mover>();
    auto element = TypeOf<VE::Component>();

    // Longer storage keeps its array: the slots after the result are cleared.
    auto list = objrt::New<System::Collections::Generic::List<Ref<VE::Component>>>(8);
    for (int i = 0; i < 3; ++i)
        list->Add(wrapper->get_transform());
    objrt::ArrayObject* storage = list->Object()->_items.Get();
    int32_t version = list->Object()->_version;
    fill(wrapper.Raw(), search.Raw(), element.Raw(), false, false, false, list.Raw());
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->Object()->_items.Get(), storage);
    EXPECT_EQ(list->Object()->_version, version + 1);
    EXPECT_TRUE(objrt::ReferenceEquals(list->get_Item(0), mover));
    EXPECT_EQ(static_cast<Ref<VE::Component>*>(storage->Data())[2].Raw(), nullptr);
    // Shorter storage is replaced by one exactly as long.
    auto small = objrt::New<System::Collections::Generic::List<Ref<VE::Component>>>(1);
    fill(wrapper.Raw(), search.Raw(), element.Raw(), false, false, false, small.Raw());
    EXPECT_EQ(small->get_Count(), 2);
    EXPECT_EQ(small->get_Capacity(), 2);
    EXPECT_EQ(RaisedBy([&] { fill(wrapper.Raw(), search.Raw(), element.Raw(), false, false, false, nullptr); }),
              "System.ArgumentException: The results list cannot be null");

    // A scriptable object is a component without a game object.
    CreateRiziScriptForClass(api_test::Settings::StaticClass());
    ScriptingObject* detached = CreateScriptableObjectByName("Settings");
    ASSERT_NE(detached, nullptr);
    using Get = ScriptingObject* (*)(ScriptingObject*);
    auto getTransform = reinterpret_cast<Get>(ResolveInternalCall("VantaEngine.Component::InternalGetTransform"));
    auto getGameObject = reinterpret_cast<Get>(ResolveInternalCall("VantaEngine.Component::InternalGetGameObject"));
    EXPECT_EQ(RaisedBy([&] { getTransform(detached); }),
              "VantaEngine.VantaException: The component is not attached to any game object!");
    EXPECT_EQ(getGameObject(detached), nullptr);
}

TEST_F(GameObjectApiTest, ComponentShortcutsFindTheirKindOnTheSameGameObject)
{
    constexpr int kCamera = 20;
    constexpr int kBoxCollider = 65; // derives from Collider
    GameObject* gameObject = NewGameObject("shortcuts");
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*gameObject);
    Ref<VE::GameObject> wrapper = mover->get_gameObject();
    // Nothing of those kinds yet.
    EXPECT_FALSE(mover->get_rigidbody());
    EXPECT_FALSE(mover->get_animation());
    EXPECT_FALSE(mover->get_audio());
    EXPECT_FALSE(mover->get_particleSystem());
    EXPECT_FALSE(wrapper->get_rigidbody());
    EXPECT_FALSE(wrapper->get_animation());
    EXPECT_FALSE(wrapper->get_audio());
    // The typed ones.
    EXPECT_FALSE(mover->get_collider());
    EXPECT_FALSE(wrapper->get_collider());
    EXPECT_FALSE(mover->get_renderer());
    EXPECT_FALSE(mover->get_guiText());
    EXPECT_FALSE(mover->get_guiTexture());
    EXPECT_FALSE(wrapper->get_renderer());
    EXPECT_FALSE(wrapper->get_guiText());
    EXPECT_FALSE(wrapper->get_guiTexture());
    EXPECT_FALSE(mover->get_camera());
    EXPECT_FALSE(wrapper->get_camera());
    EXPECT_FALSE(mover->get_light());
    EXPECT_FALSE(wrapper->get_light());

    Component* box = objects_test::RecordingComponent::Create(kBoxCollider, "box");
    gameObject->AddComponentInternal(box);
    Component* camera = objects_test::RecordingComponent::Create(kCamera, "camera");
    gameObject->AddComponentInternal(camera);
    // The collider shortcut takes derived classes, the camera shortcut its exact class.
    EXPECT_EQ(Native<Component>(Ref<VE::Object>(mover->get_collider())), box);
    EXPECT_EQ(Native<Component>(Ref<VE::Object>(wrapper->get_collider())), box);
    EXPECT_EQ(Native<Component>(mover->get_camera()), camera);
    EXPECT_EQ(Native<Component>(wrapper->get_camera()), camera);
    EXPECT_FALSE(mover->get_rigidbody());
}

// A script component reaches the camera and the light of its game object typed, by
// type and through both shortcuts, and tints the engine's light.
TEST_F(GameObjectApiTest, ScriptReachesCameraAndLightTypedAndTintsTheLight)
{
    GameObject* gameObject = NewGameObject("lit");
    auto* camera = static_cast<::Camera*>(Object::Produce(::Camera::kClassID, 0, kMemBaseObject, 0));
    camera->Reset();
    gameObject->AddComponentInternal(camera);
    auto* light = static_cast<::Light*>(Object::Produce(::Light::kClassID, 0, kMemBaseObject, 0));
    light->Reset();
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    light->SetIntensity(1.5f);
    gameObject->AddComponentInternal(light);
    Ref<api_test::LightTinter> script = AddScript<api_test::LightTinter>(*gameObject);
    ASSERT_TRUE(script);
    Frames(1);
    ASSERT_EQ(Count(ScriptCalls(), "LightTinter.Start"), 1);

    // One wrapper per component, of the component's own script class.
    System::Object* cameraWrapper = GetScriptingWrapper(camera);
    System::Object* lightWrapper = GetScriptingWrapper(light);
    EXPECT_EQ(ScriptingObjectGetClass(cameraWrapper), VE::Camera::StaticClass());
    EXPECT_EQ(ScriptingObjectGetClass(lightWrapper), VE::Light::StaticClass());
    for (const Ref<VE::Camera>& found : {script->m_CameraByType, script->m_Camera, script->m_GameObjectCamera})
        EXPECT_EQ(found.Raw(), cameraWrapper);
    for (const Ref<VE::Light>& found : {script->m_Light, script->m_GameObjectLight})
        EXPECT_EQ(found.Raw(), lightWrapper);

    // Read from the light, then written to it.
    EXPECT_EQ(script->m_ColorBefore.r, 0.25f);
    EXPECT_EQ(script->m_ColorBefore.g, 0.5f);
    EXPECT_EQ(script->m_ColorBefore.b, 0.75f);
    EXPECT_EQ(script->m_ColorBefore.a, 1.0f);
    EXPECT_EQ(script->m_IntensityBefore, 1.5f);
    EXPECT_EQ(light->GetColor(), ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(light->GetIntensity(), 3.0f);
    VE::Color read = script->m_Light->get_color();
    EXPECT_EQ(read.g, 0.5f);

    // A light gone from the game object: the shortcuts answer null.
    DestroyObjectImmediate(light);
    EXPECT_FALSE(script->get_light());
    EXPECT_FALSE(script->get_gameObject()->get_light());
    EXPECT_TRUE(script->get_camera());
}

TEST_F(GameObjectApiTest, ComponentMembersRouteThroughTheGameObject)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    GameObject* hidden = NewGameObject("hidden", root);
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*root);
    AddScript<api_test::Health>(*child);
    AddScript<api_test::Health>(*hidden);
    WrapperOf<VE::GameObject>(hidden)->SetActive(false);

    // By name, through the game object (a script without an asset goes by its full name).
    EXPECT_TRUE(objrt::ReferenceEquals(mover->GetComponent(OBJRT_STR("ApiTests.Mover")), mover));
    EXPECT_FALSE(mover->GetComponent(OBJRT_STR("ApiTests.Health")));

    // In children: the one-argument form leaves out inactive children.
    auto health = TypeOf<api_test::Health>();
    EXPECT_EQ(mover->GetComponentsInChildren(health)->Length(), 1);
    EXPECT_EQ(mover->GetComponentsInChildren(health, true)->Length(), 2);
    EXPECT_EQ(mover->GetComponentsInChildren(health, false)->Length(), 1);

    // The array of the searched type.
    auto typed = mover->GetComponentsWithCorrectReturnType(TypeOf<api_test::Mover>());
    EXPECT_EQ(typed->Length(), 1);
    EXPECT_EQ(ScriptingTypeGetClass(ScriptingClassGetElementType(ScriptingObjectGetClass(typed.Raw()))),
              api_test::Mover::StaticClass());

    // Into a list: this game object only, also while it is inactive.
    Ref<api_test::Health> childHealth = Ref<api_test::Health>::FromRaw(
        dynamic_cast<RiziBehaviour*>(child->FindComponentDerivedFrom(kClassRiziBehaviour))->GetInstance());
    auto list = objrt::New<System::Collections::Generic::List<Ref<VE::Component>>>(4);
    WrapperOf<VE::GameObject>(child)->SetActive(false);
    childHealth->GetComponents(health, list);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_TRUE(objrt::ReferenceEquals(list->get_Item(0), childHealth));
    mover->GetComponents(health, list);
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(RaisedBy([&] { mover->GetComponents(health, nullptr); }),
              "System.ArgumentException: The results list cannot be null");

    // The game object's list form, the parents searched.
    auto upward = objrt::New<System::Collections::Generic::List<Ref<VE::Component>>>(1);
    WrapperOf<VE::GameObject>(child)->SetActive(true);
    childHealth->get_gameObject()->GetComponentsForListInternal(TypeOf<api_test::Mover>(), TypeOf<VE::Component>(),
                                                                true, false, true, upward);
    ASSERT_EQ(upward->get_Count(), 1);
    EXPECT_TRUE(objrt::ReferenceEquals(upward->get_Item(0), mover));

    // A script component without a game object: the routed members raise a null reference.
    auto* loose = static_cast<RiziBehaviour*>(
        Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    loose->AssignScriptClass(api_test::Mover::StaticClass());
    Ref<VE::Component> detached = Ref<VE::Component>::FromRaw(loose->GetInstance());
    ASSERT_TRUE(detached);
    EXPECT_EQ(RaisedBy([&] { detached->GetComponent(OBJRT_STR("ApiTests.Mover")); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { detached->GetComponentsInChildren(health); }).rfind("System.NullReferenceException", 0),
              0u);
    DestroyObjectNow(loose);
}

TEST_F(GameObjectApiTest, MessagesWithOptionsAndPrint)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child", root);
    Ref<api_test::Mover> mover = AddScript<api_test::Mover>(*root);
    AddScript<api_test::Health>(*child);
    ScriptCalls().clear();
    mover->SendMessage(OBJRT_STR("Ping"), VE::SendMessageOptions::DontRequireReceiver);
    mover->BroadcastMessage(OBJRT_STR("Ping"), VE::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(ScriptCalls(), (Calls{"Mover.Ping", "Mover.Ping", "Health.Ping"}));

    vanta::test::LogCapture log;
    VE::RiziBehaviour::print(OBJRT_STR("hello"));
    VE::RiziBehaviour::print(objrt::Box<int32_t>(7));
    VE::RiziBehaviour::print(nullptr);
    // Each line is the message, then the script stack trace.
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[0].text.rfind("hello\n", 0), 0u);
    EXPECT_EQ(log.Messages()[1].text.rfind("7\n", 0), 0u);
    EXPECT_EQ(log.Messages()[2].text.rfind("Null\n", 0), 0u);
    EXPECT_EQ(log.Messages()[0].mode & (kLogError | kLogScriptingWarning | kLogScriptingError), 0);
}

TEST_F(GameObjectApiTest, LookAtAndDetachChildrenKeepTheWorldPlacement)
{
    GameObject* parentObject = NewGameObject("parent");
    Ref<VE::Transform> parent = WrapperOf<VE::Transform>(parentObject->GetTransformComponent());
    parent->set_position(VE::Vector3(0.0f, 5.0f, 0.0f));
    std::vector<VE::Vector3> positions;
    for (int i = 0; i < 3; ++i)
    {
        GameObject* child = NewGameObject("child", parentObject);
        Ref<VE::Transform> transform = WrapperOf<VE::Transform>(child->GetTransformComponent());
        transform->set_localPosition(VE::Vector3(float(i), 0.0f, 0.0f));
        positions.push_back(transform->get_position());
    }
    Ref<VE::Transform> first = parent->GetChild(0);
    parent->DetachChildren();
    EXPECT_EQ(parent->get_childCount(), 0);
    EXPECT_FALSE(first->get_parent());
    EXPECT_EQ(first->get_position().y, positions[0].y);

    // Looking at a point turns the forward axis onto it; at its own position nothing changes.
    parent->LookAt(VE::Vector3(10.0f, 5.0f, 0.0f));
    VE::Vector3 forward = parent->get_forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    VE::Quaternion before = parent->get_rotation();
    parent->LookAt(parent->get_position());
    EXPECT_EQ(parent->get_rotation().w, before.w);
    // Straight along the up hint still turns forward onto the target.
    parent->LookAt(VE::Vector3(0.0f, 15.0f, 0.0f), VE::Vector3::get_up());
    EXPECT_NEAR(parent->get_forward().y, 1.0f, 1e-5f);
}
