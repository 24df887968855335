// A level file holding a script component with stored script fields, loaded through
// the asset layer's level loader: the objects are read on the "VantaPreload" thread,
// where the component makes its script object and reads its fields into it, then the
// level is activated on the main thread and the script's Awake sees the stored values.
// A second level's script adds and finds components in its Start.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/string.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace level_test
{
// What Awake saw, kept in native memory.
struct AwakeRecord
{
    int calls = 0;
    int32_t level = 0;
    std::string title;
    int32_t targetInstanceID = 0;
};

AwakeRecord& Awoken()
{
    // A function-local static keeps the record apart from the script object, so it can still be
    // read after the script is destroyed.
    static AwakeRecord s_Record;
    return s_Record;
}

class StoredFieldsScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StoredFieldsScript, VantaEngine::RiziBehaviour)

public:
    int32_t level;
    objrt::Ref<System::String> title;
    objrt::Ref<VantaEngine::Object> target;

    void Awake()
    {
        AwakeRecord& record = Awoken();
        ++record.calls;
        record.level = level;
        // The marker keeps a null title distinguishable from an empty one; in the same way a
        // missing target is recorded as 0.
        record.title = title ? objrt::ToUtf8(title) : "<null>";
        record.targetInstanceID = target ? target->GetInstanceID() : 0;
    }
};
}

namespace level_test
{
// What Start saw, kept in native memory.
struct StartRecord
{
    int calls = 0;
    bool addedFound = false;
    bool selfFound = false;
    int addedCount = 0;
    int inChildren = 0;
    int32_t childParentID = 0;
};

StartRecord& Started()
{
    static StartRecord s_Record;
    return s_Record;
}

// Added at run time; no stored data names it.
class AddedInStart : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AddedInStart, VantaEngine::RiziBehaviour)
};

// Adds components to its own game object and to a new child, then looks them up.
class ComponentsInStartScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ComponentsInStartScript, VantaEngine::RiziBehaviour)

public:
    void Start()
    {
        StartRecord& record = Started();
        ++record.calls;
        objrt::Ref<VantaEngine::GameObject> self = get_gameObject();
        objrt::Ref<AddedInStart> added = self->AddComponent<AddedInStart>();
        // Raw pointers are compared, so the lookup must return the very object that AddComponent
        // returned, not merely one of its class.
        record.addedFound = added && self->GetComponent<AddedInStart>().Raw() == added.Raw();
        record.selfFound = GetComponent<ComponentsInStartScript>().Raw() == this;
        // A second component of the same class on the same object is allowed and counted, hence
        // the expected 2.
        self->AddComponent<AddedInStart>();
        record.addedCount = GetComponents<AddedInStart>()->Length();

        auto child = objrt::New<VantaEngine::GameObject>(objrt::Ref<System::String>(OBJRT_STR("made in Start")));
        // Parented before the searches below, which need the link in both directions: down from
        // this object and up from the child.
        child->get_transform()->SetParent(get_transform());
        child->AddComponent<AddedInStart>();
        // Expected 3: the two on this object itself plus the one on the child, so the search
        // includes the object it starts from.
        record.inChildren = GetComponentsInChildren<AddedInStart>()->Length();
        // The child has no component of this class, so a result must come from its parent. The id
        // is recorded as 0 when nothing is found.
        objrt::Ref<ComponentsInStartScript> parentScript =
            child->GetComponentInParent<ComponentsInStartScript>();
        record.childParentID = parentScript ? parentScript->GetInstanceID() : 0;
    }
};
}

// The body is empty as the class has neither stored fields nor script messages, but AddComponent
// and GetComponent use the type and so it is registered.
OBJRT_REGISTER(level_test::AddedInStart, "LevelTests", "AddedInStart") {}

OBJRT_REGISTER(level_test::ComponentsInStartScript, "LevelTests", "ComponentsInStartScript")
{
    c.Method("Start", &level_test::ComponentsInStartScript::Start, objrt::attrs::Private);
}

OBJRT_REGISTER(level_test::StoredFieldsScript, "LevelTests", "StoredFieldsScript")
{
    using T = level_test::StoredFieldsScript;
    // Keep this order in step with WriteLevel, which writes 42, the title and the target reference
    // one after another without field names.
    c.Field("level", &T::level);
    c.Field("title", &T::title);
    c.Field("target", &T::target);
    c.Method("Awake", &T::Awake, objrt::attrs::Private);
}

namespace
{
// The second name has to match the assembly name that both level writers store with their scripts.
const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "level-tests.dll"};

// Path ids of one level file's objects.
struct Layout
{
    const char* name;
    int32_t script;
    int32_t holder;
    int32_t holderTransform;
    int32_t component;
    int32_t target;
    int32_t targetTransform;
};

// Writes a game object in the field order the reader expects: the component count, a class id and
// reference for each, then layer, name, tag and active flag. The order of the pairs becomes the
// component order.
void AddGameObject(serialized::SerializedFileWriter& writer, int32_t pathID, const char* name,
                   const std::vector<std::pair<int, int32_t>>& components)
{
    serialized::FieldWriter gameObject;
    gameObject.Int32(static_cast<int32_t>(components.size()));
    for (const auto& [classID, componentPathID] : components)
    {
        gameObject.Int32(classID);
        gameObject.PPtr(0, componentPathID);
    }
    gameObject.UInt32(0); // layer
    gameObject.String(name);
    gameObject.UInt16(0); // tag
    gameObject.Bool(true);
    writer.AddObject(pathID, kClassGameObject, gameObject.Bytes());
}

void AddTransform(serialized::SerializedFileWriter& writer, int32_t pathID, int32_t gameObjectPathID)
{
    serialized::FieldWriter transform;
    transform.PPtr(0, gameObjectPathID);
    // Rotation 0, 0, 0, 1, position 0, 0, 0 and scale 1, 1, 1: the identity transform.
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        transform.Float(value);
    transform.Int32(0);    // children
    // A reference with path id 0 is null, so each transform written here is a root.
    transform.PPtr(0, 0);  // parent
    writer.AddObject(pathID, kClassTransform, transform.Bytes());
}

// A level: the script, a game object "holder" with the script component whose fields
// hold 42, "stored title" and a reference to the game object "target".
void WriteLevel(const std::string& path, const Layout& layout)
{
    serialized::SerializedFileWriter writer;
    serialized::FieldWriter script;
    script.String("StoredFieldsScript"); // m_Name
    script.String("");                   // m_Script
    script.String("Assets/StoredFieldsScript.cs");
    script.Int32(0);  // m_ExecutionOrder
    script.UInt32(0); // m_PropertiesHash
    // Class name, namespace and assembly must equal the registration of the script, as the loaded
    // script finds its class by them.
    script.String("StoredFieldsScript");
    script.String("LevelTests");
    script.String("level-tests.dll");
    script.Bool(false);
    // The bool takes a single byte; Align pads the data to the boundary that the reader expects
    // next.
    script.Align();
    writer.AddObject(layout.script, RiziScript::kClassID, script.Bytes());

    // The component lists the game object and, in its own data, names the game object again. Both
    // links have to agree.
    AddGameObject(writer, layout.holder, "holder",
                  {{kClassTransform, layout.holderTransform}, {kClassRiziBehaviour, layout.component}});
    AddTransform(writer, layout.holderTransform, layout.holder);

    serialized::FieldWriter behaviour;
    behaviour.PPtr(0, layout.holder);
    behaviour.UInt8(1); // m_Enabled
    behaviour.Align();
    behaviour.PPtr(0, layout.script);
    behaviour.String(""); // m_Name
    // The script's own fields follow directly after the component's name, in the order in which
    // they were registered.
    behaviour.Int32(42);
    behaviour.String("stored title");
    behaviour.PPtr(0, layout.target);
    writer.AddObject(layout.component, kClassRiziBehaviour, behaviour.Bytes());

    AddGameObject(writer, layout.target, "target", {{kClassTransform, layout.targetTransform}});
    AddTransform(writer, layout.targetTransform, layout.target);
    // A failure here returns only from this helper. The test then stops at its own check of
    // LoadLevelObjects.
    ASSERT_TRUE(writer.WriteToFile(path));
}

// A level: the script ComponentsInStartScript on the game object "spawner".
void WriteSpawnerLevel(const std::string& path)
{
    serialized::SerializedFileWriter writer;
    serialized::FieldWriter script;
    script.String("ComponentsInStartScript"); // m_Name
    script.String("");                        // m_Script
    script.String("Assets/ComponentsInStartScript.cs");
    script.Int32(0);  // m_ExecutionOrder
    script.UInt32(0); // m_PropertiesHash
    script.String("ComponentsInStartScript");
    script.String("LevelTests");
    script.String("level-tests.dll");
    script.Bool(false);
    script.Align();
    // Fixed path ids serve this level: 1 the script, 2 the game object, 3 its transform and 4 the
    // component.
    writer.AddObject(1, RiziScript::kClassID, script.Bytes());

    // The transform comes first and the script second, which is why the test finds the script at
    // component index 1.
    AddGameObject(writer, 2, "spawner", {{kClassTransform, 3}, {kClassRiziBehaviour, 4}});
    AddTransform(writer, 3, 2);
    serialized::FieldWriter behaviour;
    behaviour.PPtr(0, 2);
    behaviour.UInt8(1); // m_Enabled
    behaviour.Align();
    behaviour.PPtr(0, 1);
    // The data ends with the name because ComponentsInStartScript registers no fields.
    behaviour.String(""); // m_Name
    writer.AddObject(4, kClassRiziBehaviour, behaviour.Bytes());
    ASSERT_TRUE(writer.WriteToFile(path));
}

class LevelScriptFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // The record is static, so without this reset a test would start with the counts of the
        // one before.
        Awoken() = level_test::AwakeRecord{};
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        // The level goes while registry and player still exist; a test that failed halfway leaves
        // its objects to this call.
        DestroyLevel();
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    // Destroys the objects of the last level loaded.
    void DestroyLevel()
    {
        // Game objects go first, together with their components. The second pass takes what is
        // left, such as the script. Both look each id up again, because the first pass may already
        // have destroyed objects that are listed later.
        for (InstanceID id : m_Loaded)
        {
            Object* object = Object::FindByInstanceID(id);
            if (object && object->GetStoredClassID() == kClassGameObject)
                DestroyObjectImmediate(object);
        }
        for (InstanceID id : m_Loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // With the list empty a further call does nothing, so a test may call this itself before
        // TearDown does.
        m_Loaded.clear();
    }
    // Lets the test bodies use the short name without the namespace.
    static level_test::AwakeRecord& Awoken() { return level_test::Awoken(); }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Loaded;
};
}

TEST_F(LevelScriptFieldsTest, ScriptFieldsReadOnTheLoadingThreadReachTheScriptObjectAndAwake)
{
    // The script and the referenced game object come before the component, or are
    // read on demand while the component is read.
    const Layout layouts[] = {
        {"script and target first", 1, 2, 3, 4, 5, 6},
        {"script and target last", 6, 1, 2, 3, 4, 5},
    };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        // Each round gets a directory of its own, removed at the end of the round, so the two
        // level files never share one.
        vanta::test::TempDir dir;
        std::string path = dir / "level";
        WriteLevel(path, layout);
        vanta::test::LogCapture log;
        // Reset in each round, since the checks below expect exactly one Awake per layout.
        Awoken() = level_test::AwakeRecord{};

        PostLoadQueue queue(kMemTempAlloc);
        ASSERT_TRUE(LoadLevelObjects(path, queue, m_Loaded));
        // Six objects: the script, two game objects, two transforms and the script component.
        ASSERT_EQ(m_Loaded.size(), 6u);

        // Read on the loading thread: the script knows its class, the component has its
        // script object with the stored values; nothing has awoken yet.
        PersistentManager& persistent = GetPersistentManager();
        // The file's path and the object's id in it lead to the instance id, so the object is
        // found without relying on the order of m_Loaded.
        auto* script = dynamic_cast<RiziScript*>(
            Object::FindByInstanceID(persistent.InstanceIDForPathAndLocalID(path, layout.script)));
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetClass(), level_test::StoredFieldsScript::StaticClass());
        auto* behaviour = dynamic_cast<RiziBehaviour*>(
            Object::FindByInstanceID(persistent.InstanceIDForPathAndLocalID(path, layout.component)));
        ASSERT_NE(behaviour, nullptr);
        // The cast itself is unchecked; the class comparison two lines down confirms it before any
        // field is read.
        auto* fields = static_cast<level_test::StoredFieldsScript*>(behaviour->GetInstance());
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(fields), level_test::StoredFieldsScript::StaticClass());
        EXPECT_EQ(fields->level, 42);
        ASSERT_NE(fields->title.Get(), nullptr);
        EXPECT_EQ(objrt::ToUtf8(fields->title), "stored title");
        InstanceID targetID = persistent.InstanceIDForPathAndLocalID(path, layout.target);
        ASSERT_NE(fields->target.Get(), nullptr);
        EXPECT_EQ(fields->target->GetInstanceID(), targetID);
        // Checked in two places: the component's own flag and the script's counter both say that
        // loading alone awakens nothing.
        EXPECT_FALSE(behaviour->DidAwake());
        EXPECT_EQ(Awoken().calls, 0);

        // Activation on the main thread: Awake sees the stored values.
        LoadLevelIntoPlayer(queue, m_Loaded);
        GameObject* holder = objects_test::FindGameObjectNamed("holder");
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(holder->IsActiveInHierarchy());
        // Activation has to keep the script object filled during loading; a newly made one would
        // have lost the stored values.
        EXPECT_EQ(behaviour->GetInstance(), fields);
        EXPECT_EQ(Awoken().calls, 1);
        EXPECT_EQ(Awoken().level, 42);
        EXPECT_EQ(Awoken().title, "stored title");
        // The id seen in Awake equals the one derived from the file, so the reference survived
        // activation and points to the loaded object.
        EXPECT_EQ(Awoken().targetInstanceID, targetID);
        EXPECT_EQ(Object::FindByInstanceID(targetID), objects_test::FindGameObjectNamed("target"));
        // front() is evaluated only when the check fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(log.Texts(kLogError).empty()) << log.Texts(kLogError).front();
        // Needed before the next round: the lookups by name would otherwise meet a second "holder"
        // and "target".
        DestroyLevel();
    }
}

TEST_F(LevelScriptFieldsTest, ALevelScriptAddsAndFindsComponentsInStart)
{
    vanta::test::TempDir dir;
    std::string path = dir / "level";
    WriteSpawnerLevel(path);
    vanta::test::LogCapture log;
    // SetUp clears only the Awake record, so this one is reset here.
    level_test::Started() = level_test::StartRecord{};

    PostLoadQueue queue(kMemTempAlloc);
    ASSERT_TRUE(LoadLevelObjects(path, queue, m_Loaded));
    LoadLevelIntoPlayer(queue, m_Loaded);
    // Loading and activation do not call Start; it waits for the first frame.
    EXPECT_EQ(level_test::Started().calls, 0);
    m_Player->Frame(1);
    // A second frame shows that Start is not repeated: the count must still be 1.
    m_Player->Frame(1);

    const level_test::StartRecord& record = level_test::Started();
    EXPECT_EQ(record.calls, 1);
    EXPECT_TRUE(record.addedFound);
    EXPECT_TRUE(record.selfFound);
    EXPECT_EQ(record.addedCount, 2);
    EXPECT_EQ(record.inChildren, 3);
    GameObject* spawner = objects_test::FindGameObjectNamed("spawner");
    ASSERT_NE(spawner, nullptr);
    // Four components: the transform and the script from the file, plus the two that Start added.
    EXPECT_EQ(spawner->GetComponentCount(), 4);
    auto* script = spawner->GetComponentAtIndex(1);
    // The parent search must return this very component, compared by instance id.
    EXPECT_EQ(record.childParentID, script->GetInstanceID());
    GameObject* child = objects_test::FindGameObjectNamed("made in Start");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(log.Texts(kLogError).empty()) << log.Texts(kLogError).front();
    DestroyLevel();
}
