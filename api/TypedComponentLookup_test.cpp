// The typed component members (lookup, lookup in children and parents, plural
// lookups into arrays and lists, adding) and the typed search, loading and creation
// members, over the bridge in a running player loop.
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/tests/BehaviourTestScripts.h"
#include "api/tests/GameObjectTestScripts.h"
#include "api/tests/TypedLookupTestScripts.h"
#include "objrt/exceptions.h"
#include "objrt/rooted.h"
#include "objrt/type.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using api_test::Marker;
using objrt::Ref;
using objrt::TypeOf;
namespace VE = VantaEngine;
using MarkerList = System::Collections::Generic::List<Ref<Marker>>;
using LookupCalls = std::vector<std::string>;

const std::vector<std::string> kLookupAssemblies = {"VantaEngine.dll", "api-tests.dll"};

// "Ns.Class: message" of the managed exception the call raised, or "" when none.
std::string LookupRaisedBy(const std::function<void()>& call)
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

// The player's managers and loop with a script registry made from code.
class TypedLookupTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        api_test::ScriptCalls().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kLookupAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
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

// A(B(D), C): the game objects and, where a node holds one, its Marker.
class TreeTest : public TypedLookupTest
{
protected:
    // Puts a Marker on the named nodes ("ABDC" for all) and runs a frame.
    void Build(const std::string& withMarker)
    {
        m_Nodes['A'] = NewGameObject("A");
        m_Nodes['B'] = NewGameObject("B", m_Nodes['A']);
        m_Nodes['D'] = NewGameObject("D", m_Nodes['B']);
        m_Nodes['C'] = NewGameObject("C", m_Nodes['A']);
        for (char node : withMarker)
            m_Markers[node] = AddScript<Marker>(*m_Nodes[node]);
        Frames(1);
    }
    Ref<VE::GameObject> Go(char node) { return WrapperOf<VE::GameObject>(m_Nodes[node]); }

    // The node letters of the found markers, "-" for one that is none of them.
    std::string Names(Ref<objrt::Array<Ref<Marker>>> found)
    {
        std::string names;
        for (int32_t i = 0; i < found->Length(); ++i)
            names += Name((*found)[i]);
        return names;
    }
    std::string Names(Ref<MarkerList> found)
    {
        std::string names;
        for (int32_t i = 0; i < found->get_Count(); ++i)
            names += Name(found->get_Item(i));
        return names;
    }
    std::string Name(const Ref<Marker>& marker)
    {
        if (!marker.Raw())
            return "0";
        for (std::size_t node = 0; node < m_Markers.size(); ++node)
            if (m_Markers[node].Raw() == marker.Raw())
                return std::string(1, static_cast<char>(node));
        return "-";
    }

    std::map<char, GameObject*> m_Nodes;
    // By node letter, inline in the fixture, whose memory the collector scans.
    std::array<Ref<Marker>, 128> m_Markers{};
};
}

// ---------------------------------------------------------------------------
// Lookups in children and plural lookups

TEST_F(TreeTest, ChildrenAreSearchedDepthFirstInChildOrder)
{
    Build("ABDC");
    Ref<objrt::Array<Ref<Marker>>> all = Go('A')->GetComponentsInChildren<Marker>();
    EXPECT_EQ(Names(all), "ABDC");
    // The engine's array is handed back: its element class is the searched class.
    EXPECT_EQ(ScriptingObjectGetClass(all.Raw()), objrt::Array<Ref<Marker>>::StaticClass());
    EXPECT_EQ(Name(Go('A')->GetComponentInChildren<Marker>()), "A");
    // The component forms start at the component's game object.
    EXPECT_EQ(Names(m_Markers['B']->GetComponentsInChildren<Marker>()), "BD");
    EXPECT_EQ(Name(m_Markers['C']->GetComponentInChildren<Marker>()), "C");
    EXPECT_EQ(Name(m_Markers['D']->GetComponentInParent<Marker>()), "D");
    EXPECT_EQ(Name(Go('D')->GetComponent<Marker>()), "D");
    // A base class finds the subclass; a component finds its game object's other components.
    EXPECT_EQ(Go('A')->GetComponentsInChildren<VE::Transform>()->Length(), 4);
    EXPECT_EQ(Name(m_Markers['A']->get_transform()->GetComponent<Marker>()), "A");
}

TEST_F(TreeTest, FirstInChildrenWhenTheReceiverHasNone)
{
    struct Case
    {
        const char* markers;
        const char* found;
    };
    // A without a Marker: B's, else D's, else C's.
    const Case cases[] = {{"BDC", "B"}, {"DC", "D"}, {"C", "C"}, {"", "0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.markers);
        Build(c.markers);
        EXPECT_EQ(Name(Go('A')->GetComponentInChildren<Marker>()), c.found);
        EXPECT_EQ(Name(Go('A')->get_transform()->GetComponentInChildren<Marker>()), c.found);
        DestroyObjectImmediate(m_Nodes['A']);
        m_Nodes.clear();
        m_Markers.fill(nullptr);
    }
}

TEST_F(TreeTest, InactiveReceiversAndChildren)
{
    Build("ABDC");
    // An inactive child under an active receiver: left out with its subtree, or in
    // its place when inactive ones are included.
    m_Nodes['B']->SetActive(false);
    EXPECT_EQ(Names(Go('A')->GetComponentsInChildren<Marker>()), "AC");
    EXPECT_EQ(Names(Go('A')->GetComponentsInChildren<Marker>(true)), "ABDC");
    EXPECT_EQ(Names(m_Markers['A']->GetComponentsInChildren<Marker>()), "AC");
    EXPECT_EQ(Names(m_Markers['A']->GetComponentsInChildren<Marker>(true)), "ABDC");
    EXPECT_EQ(Names(Go('B')->GetComponents<Marker>()), "B");
    m_Nodes['B']->SetActive(true);

    // An inactive receiver.
    m_Nodes['A']->SetActive(false);
    struct Case
    {
        const char* what;
        std::function<std::string()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"first in children", [&] { return Name(Go('A')->GetComponentInChildren<Marker>()); }, "0"},
        {"in children", [&] { return Names(Go('A')->GetComponentsInChildren<Marker>()); }, ""},
        {"in children, inactive too", [&] { return Names(Go('A')->GetComponentsInChildren<Marker>(true)); }, "ABDC"},
        {"own components", [&] { return Names(Go('A')->GetComponents<Marker>()); }, "A"},
        {"own components of a component", [&] { return Names(m_Markers['A']->GetComponents<Marker>()); }, "A"},
        {"one own component", [&] { return Name(Go('A')->GetComponent<Marker>()); }, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // A disabled behaviour still counts; only the game objects' active state does.
    m_Nodes['A']->SetActive(true);
    m_Markers['B']->set_enabled(false);
    EXPECT_EQ(Names(Go('A')->GetComponentsInChildren<Marker>()), "ABDC");
}

TEST_F(TreeTest, ParentsUnderAnInactiveParent)
{
    Build("ABDC");
    m_Nodes['B']->SetActive(false);
    auto list = objrt::New<MarkerList>();
    // D and B are inactive in the hierarchy: only A contributes, nearest first.
    Go('D')->GetComponentsInParent<Marker>(false, list);
    EXPECT_EQ(Names(list), "A");
    Go('D')->GetComponentsInParent<Marker>(true, list);
    EXPECT_EQ(Names(list), "DBA");
    // Not active in the hierarchy itself, D still finds its active ancestor's marker.
    EXPECT_EQ(Name(Go('D')->GetComponentInParent<Marker>()), "A");
}

TEST_F(TreeTest, ListsAreRefilledInPlace)
{
    Build("ABD");
    auto list = objrt::New<MarkerList>(8);
    for (int i = 0; i < 5; ++i)
        list->Add(nullptr);
    objrt::ArrayObject* storage = list->Object()->_items.Get();
    int32_t version = list->Object()->_version;

    // 3 found in 8 slots: the same storage, the rest cleared, one version step.
    Go('A')->GetComponentsInChildren<Marker>(false, list);
    EXPECT_EQ(list->Object()->_items.Get(), storage);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(Names(list), "ABD");
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(list->Data()[i].Raw(), nullptr) << i;
    EXPECT_EQ(list->Object()->_version, version + 1);

    // The same query again reuses the storage and the wrappers.
    Go('A')->GetComponentsInChildren<Marker>(false, list);
    EXPECT_EQ(list->Object()->_items.Get(), storage);
    EXPECT_EQ(Names(list), "ABD");

    // 5 found in 2 slots: storage of exactly 5 of the element class.
    AddScript<Marker>(*m_Nodes['C']);
    AddScript<api_test::SubMarker>(*m_Nodes['C']);
    auto small = objrt::New<MarkerList>(2);
    m_Markers['A']->GetComponentsInChildren<Marker>(small);
    EXPECT_EQ(small->get_Count(), 5);
    EXPECT_EQ(small->get_Capacity(), 5);
    EXPECT_EQ(ScriptingObjectGetClass(small->Object()->_items.Raw()), objrt::Array<Ref<Marker>>::StaticClass());

    // Own components only, also of an inactive game object; Component finds every component.
    m_Nodes['C']->SetActive(false);
    m_Markers['A']->GetComponents<Marker>(small);
    EXPECT_EQ(Names(small), "A");
    Go('C')->GetComponents<Marker>(small);
    EXPECT_EQ(small->get_Count(), 2);
    auto components = objrt::New<System::Collections::Generic::List<Ref<VE::Component>>>();
    Go('C')->GetComponents<VE::Component>(components);
    EXPECT_EQ(components->get_Count(), 3);
    Go('A')->GetComponentsInChildren<VE::Component>(true, components);
    EXPECT_EQ(components->get_Count(), 2 + 2 + 2 + 3);
}

TEST_F(TreeTest, Errors)
{
    Build("AB");
    constexpr const char* kNotAttached =
        "VantaEngine.VantaException: The component is not attached to any game object!";
    constexpr const char* kNullReference = "System.NullReferenceException: ";
    constexpr const char* kNullList = "System.ArgumentException: The results list cannot be null";

    // A component attached to no game object.
    auto* loose = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, kCreateObjectDefault));
    Ref<VE::Component> detached = WrapperOf<VE::Component>(loose);
    ASSERT_TRUE(detached);
    auto list = objrt::New<MarkerList>();
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponents<Marker>(); }), kNotAttached);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponents<Marker>(list); }), kNotAttached);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponent<Marker>(); }), kNotAttached);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponentsInChildren<Marker>(); }).rfind(kNullReference, 0), 0u);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponentsInChildren<Marker>(list); }).rfind(kNullReference, 0), 0u);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponentInChildren<Marker>(); }).rfind(kNullReference, 0), 0u);
    EXPECT_EQ(LookupRaisedBy([&] { detached->GetComponentInParent<Marker>(); }).rfind(kNullReference, 0), 0u);
    DestroyObjectNow(loose);

    // A null list on a live receiver; on a destroyed one the receiver's error comes first.
    Ref<VE::GameObject> b = Go('B');
    Ref<Marker> bMarker = m_Markers['B'];
    EXPECT_EQ(LookupRaisedBy([&] { b->GetComponents<Marker>(nullptr); }), kNullList);
    EXPECT_EQ(LookupRaisedBy([&] { bMarker->GetComponents<Marker>(nullptr); }), kNullList);
    DestroyObjectImmediate(m_Nodes['B']);
    EXPECT_EQ(LookupRaisedBy([&] { b->GetComponents<Marker>(nullptr); }), kNullReference);
    EXPECT_EQ(LookupRaisedBy([&] { b->GetComponentsInParent<Marker>(false, nullptr); }), kNullReference);
    EXPECT_EQ(LookupRaisedBy([&] { bMarker->GetComponents<Marker>(nullptr); }), kNullReference);
    EXPECT_EQ(LookupRaisedBy([&] { b->GetComponent<Marker>(); }), kNullReference);
    // Nothing found is an empty result, never an error.
    EXPECT_EQ(Go('A')->GetComponents<api_test::LateAddition>()->Length(), 0);
    EXPECT_EQ(Name(Go('A')->GetComponentInChildren<api_test::SubMarker>()), "0");
}

// ---------------------------------------------------------------------------
// Adding components

TEST_F(TypedLookupTest, AddedComponentsAreFoundAndRulesApply)
{
    GameObject* holder = NewGameObject("holder");
    Ref<VE::GameObject> wrapper = WrapperOf<VE::GameObject>(holder);
    Frames(1);
    vanta::test::LogCapture log;

    // A script class no stored data attached anywhere: added, then found.
    EXPECT_FALSE(wrapper->GetComponent<api_test::LateAddition>());
    Ref<api_test::LateAddition> added = wrapper->AddComponent<api_test::LateAddition>();
    ASSERT_TRUE(added);
    EXPECT_EQ(wrapper->GetComponent<api_test::LateAddition>().Raw(), added.Raw());
    EXPECT_EQ(added->get_gameObject().Raw(), wrapper.Raw());

    // What a component requires comes first (the required script class is known to
    // the registry, as stored data makes it).
    CreateRiziScriptForClass(Marker::StaticClass());
    Ref<api_test::NeedsMarker> needs = wrapper->AddComponent<api_test::NeedsMarker>();
    ASSERT_TRUE(needs);
    Ref<objrt::Array<Ref<VE::Component>>> all = wrapper->GetComponents<VE::Component>();
    ASSERT_EQ(all->Length(), 4);
    EXPECT_EQ(ScriptingObjectGetClass((*all)[2].Raw()), Marker::StaticClass());
    EXPECT_EQ((*all)[3].Raw(), needs.Raw());
    EXPECT_TRUE(log.Messages().empty());

    // A refused one: null, no exception, one log entry naming the game object.
    ASSERT_TRUE(wrapper->AddComponent<api_test::Unique>());
    EXPECT_FALSE(wrapper->AddComponent<api_test::UniqueChild>());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].context, holder);

    // A destroyed receiver raises and logs nothing.
    log.Clear();
    DestroyObjectImmediate(holder);
    EXPECT_EQ(LookupRaisedBy([&] { wrapper->AddComponent<api_test::LateAddition>(); }),
              "System.NullReferenceException: ");
    EXPECT_TRUE(log.Messages().empty());
}

// The first component of a type, typed: its own class or one derived from it, in
// component order, whatever the game object's and the behaviours' state. Nothing is
// kept between calls: a component added, removed or destroyed just before is seen by
// the next lookup.
TEST_F(TypedLookupTest, TheFirstOfATypeFollowsTheComponentList)
{
    GameObject* holder = NewGameObject("holder");
    Ref<VE::GameObject> go = WrapperOf<VE::GameObject>(holder);
    Ref<api_test::Health> health = AddScript<api_test::Health>(*holder);
    Ref<api_test::FastMover> fast = AddScript<api_test::FastMover>(*holder);
    ASSERT_TRUE(health && fast);
    Frames(1);
    // A derived class answers for its base, and is handed back as the base.
    EXPECT_EQ(go->GetComponent<api_test::Mover>().Raw(), fast.Raw());
    EXPECT_EQ(go->GetComponent<api_test::FastMover>().Raw(), fast.Raw());
    EXPECT_EQ(health->GetComponent<api_test::Mover>().Raw(), fast.Raw());
    EXPECT_EQ(fast->GetComponent<api_test::Health>().Raw(), health.Raw());
    EXPECT_EQ(go->GetComponent<VE::Behaviour>().Raw(), health.Raw());
    EXPECT_FALSE(go->GetComponent<api_test::Armor>());

    // Added after: the earlier, derived one still comes first.
    Ref<api_test::Mover> plain = go->AddComponent<api_test::Mover>();
    ASSERT_TRUE(plain);
    EXPECT_EQ(go->GetComponent<api_test::Mover>().Raw(), fast.Raw());
    Ref<api_test::Armor> armor = go->AddComponent<api_test::Armor>();
    EXPECT_EQ(go->GetComponent<api_test::Armor>().Raw(), armor.Raw());
    // Destroyed just before: the next one in order, and none of a class no longer held.
    DestroyObjectImmediate(ScriptingObjectToEngineObject<Component>(fast.Raw()));
    EXPECT_EQ(go->GetComponent<api_test::Mover>().Raw(), plain.Raw());
    EXPECT_FALSE(go->GetComponent<api_test::FastMover>());
    DestroyObjectImmediate(ScriptingObjectToEngineObject<Component>(armor.Raw()));
    EXPECT_FALSE(go->GetComponent<api_test::Armor>());

    // A disabled behaviour, and every component of an inactive game object, are found;
    // so is one added while it is inactive.
    plain->set_enabled(false);
    holder->SetActive(false);
    EXPECT_EQ(go->GetComponent<api_test::Mover>().Raw(), plain.Raw());
    EXPECT_EQ(go->GetComponent<api_test::Health>().Raw(), health.Raw());
    Ref<api_test::FastMover> again = go->AddComponent<api_test::FastMover>();
    ASSERT_TRUE(again);
    EXPECT_EQ(go->GetComponent<api_test::FastMover>().Raw(), again.Raw());
    EXPECT_EQ(go->GetComponent<api_test::Mover>().Raw(), plain.Raw());
    holder->SetActive(true);
}

// The lookup remembers which engine class a script type stands for; a rebuilt class
// table or another registry must be seen by the next call, also when the new registry
// takes the old one's address.
TEST_F(TypedLookupTest, LookupFollowsTheRegistrysClassTables)
{
    GameObject* holder = NewGameObject("holder");
    Ref<VE::GameObject> wrapper = WrapperOf<VE::GameObject>(holder);
    Transform* transform = holder->GetTransformComponent();
    const auto found = [&] { return wrapper->GetComponent<VE::Transform>().Raw(); };
    ASSERT_EQ(found(), GetScriptingWrapper(transform));

    // Without the engine assembly first, VantaEngine.Transform is no engine class: it is
    // searched as a script class, and no script component is one.
    m_Registry->SetAssemblyNames({"", "api-tests.dll"});
    m_Registry->LoadAssemblies();
    m_Registry->RebuildClassIDToScriptingClass();
    EXPECT_EQ(found(), nullptr);
    m_Registry->SetAssemblyNames(kLookupAssemblies);
    m_Registry->LoadAssemblies();
    m_Registry->RebuildClassIDToScriptingClass();
    EXPECT_EQ(found(), GetScriptingWrapper(transform));

    // No registry, then a new one whose tables are not built yet, then built.
    DestroyObjectNow(m_Registry);
    m_Registry = nullptr;
    EXPECT_EQ(found(), nullptr);
    m_Registry =
        static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(found(), nullptr);
    m_Registry->SetAssemblyNames(kLookupAssemblies);
    m_Registry->PostLoad(0);
    EXPECT_EQ(found(), GetScriptingWrapper(transform));
}

// ---------------------------------------------------------------------------
// Search, loading and creation

TEST_F(TypedLookupTest, SearchConversionLoadingAndCreation)
{
    GameObject* holder = NewGameObject("holder");
    Ref<Marker> marker = AddScript<Marker>(*holder);
    Frames(1);

    // No match: an empty array of T.
    Ref<objrt::Array<Ref<api_test::LateAddition>>> none = VE::Object::FindObjectsOfType<api_test::LateAddition>();
    ASSERT_TRUE(none.Raw());
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(ScriptingObjectGetClass(none.Raw()), objrt::Array<Ref<api_test::LateAddition>>::StaticClass());
    EXPECT_FALSE(VE::Object::FindObjectOfType<api_test::LateAddition>());
    EXPECT_EQ(VE::Object::FindObjectOfType<Marker>().Raw(), marker.Raw());
    Ref<objrt::Array<Ref<Marker>>> markers = VE::Object::FindObjectsOfType<Marker>();
    ASSERT_EQ(markers->Length(), 1);
    EXPECT_EQ((*markers)[0].Raw(), marker.Raw());

    // The conversion: null stays null, empty gives an empty T[], a non-T raises.
    using Objects = objrt::Array<Ref<VE::Object>>;
    EXPECT_FALSE(VE::Resources::ConvertObjects<Marker>(nullptr).Raw());
    EXPECT_EQ(VE::Resources::ConvertObjects<Marker>(Objects::New(0))->Length(), 0);
    auto mixed = Objects::New(2);
    (*mixed)[0] = marker;
    (*mixed)[1] = WrapperOf<VE::GameObject>(holder);
    EXPECT_EQ(LookupRaisedBy([&] { VE::Resources::ConvertObjects<Marker>(mixed); }).rfind("System.InvalidCastException", 0),
              0u);
    (*mixed)[1] = nullptr;
    Ref<objrt::Array<Ref<Marker>>> converted = VE::Resources::ConvertObjects<Marker>(mixed);
    EXPECT_EQ((*converted)[0].Raw(), marker.Raw());
    EXPECT_FALSE((*converted)[1].Raw());

    // No asset database at run time.
    for (const char* path : {"Assets/holder.prefab", "", "holder"})
        EXPECT_FALSE(VE::Resources::LoadAssetAtPath<VE::GameObject>(System::String::NewUtf8(path)).Raw()) << path;

    // Creation runs the creation callbacks; a class that is no script class gives null.
    CreateRiziScriptForClass(api_test::CreatedAsset::StaticClass());
    api_test::ScriptCalls().clear();
    Ref<api_test::CreatedAsset> asset = VE::ScriptableObject::CreateInstance<api_test::CreatedAsset>();
    ASSERT_TRUE(asset);
    EXPECT_NE(asset->GetInstanceID(), 0);
    EXPECT_EQ(api_test::ScriptCalls(), (LookupCalls{"CreatedAsset.Awake", "CreatedAsset.OnEnable"}));
    vanta::test::LogCapture log;
    EXPECT_FALSE(VE::ScriptableObject::CreateInstance(TypeOf<VE::Transform>()));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(VE::Object::FindObjectOfType<api_test::CreatedAsset>().Raw(), asset.Raw());
}
