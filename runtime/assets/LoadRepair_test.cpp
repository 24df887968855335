// Damaged or made-up level files: every object is repaired before it is post-loaded,
// activated or walked, then the scene is destroyed without leaving anything behind.
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/AssetsTestSupport.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Components = std::vector<std::pair<const char*, int>>; // (class named in the list, path id)

// The class named in each list entry is written as given and is not compared with the object that
// has that path id. That freedom is what lets the tests write lists that lie, such as
// {"Transform", 2} where object 2 is a mesh filter.
std::string GameObjectText(int pathID, const char* name, const Components& components, uint32_t layer = 0)
{
    std::string text = "object " + std::to_string(pathID) + " GameObject\n";
    text += "  int32 m_Component " + std::to_string(components.size()) + "\n";
    for (const auto& [className, componentID] : components)
    {
        text += "  int32 first " + std::to_string(Object::CStringToClassID(className)) + "\n";
        text += "  pptr second 0 " + std::to_string(componentID) + "\n";
    }
    text += "  uint32 m_Layer " + std::to_string(layer) + "\n";
    text += std::string("  string m_Name \"") + name + "\"\n  uint16 m_Tag 0\n  bool m_IsActive 1\n";
    return text;
}

// Children and father are written independently, so a caller can make links that disagree or run
// in a circle. A father of 0 is a null pointer, which makes the transform a root.
std::string TransformText(int pathID, int gameObject, const std::vector<int>& children, int father)
{
    std::string text = "object " + std::to_string(pathID) + " Transform\n";
    text += "  pptr m_GameObject 0 " + std::to_string(gameObject) + "\n";
    text += "  quaternion m_LocalRotation 0 0 0 1\n  vector3 m_LocalPosition 0 0 0\n  vector3 m_LocalScale 1 1 1\n";
    text += "  int32 m_Children " + std::to_string(children.size()) + "\n";
    for (int child : children)
        text += "  pptr data 0 " + std::to_string(child) + "\n";
    text += "  pptr m_Father 0 " + std::to_string(father) + "\n";
    return text;
}

// A component with nothing beyond the component part (MeshFilter is such a class here).
std::string ComponentText(int pathID, const char* className, int gameObject)
{
    return "object " + std::to_string(pathID) + " " + className + "\n  pptr m_GameObject 0 " +
           std::to_string(gameObject) + "\n";
}

// Asking for the base class collects the ids of all live objects. Ids are used because they can
// still be looked up after an object has been destroyed.
std::set<InstanceID> LiveObjectIDs()
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(kClassObject, &ids, 0);
    return {ids.begin(), ids.end()};
}

bool AnyMessageContains(const objects_test::LogCapture& log, const std::string& part)
{
    for (const auto& message : log.Messages())
        if (message.text.find(part) != std::string::npos)
            return true;
    return false;
}

// A game object as the rules say it must be after loading: exactly one transform,
// at index 0, every entry naming its component's own class, no component twice.
void ExpectRepairedGameObject(GameObject& gameObject)
{
    // One load can check several game objects, so the name is attached to each failure.
    SCOPED_TRACE(gameObject.GetName());
    ASSERT_GT(gameObject.GetComponentCount(), 0);
    int transforms = 0;
    std::set<Component*> seen;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        ASSERT_NE(component, nullptr);
        // The stored class decides: an entry that still carried the class from a damaged list
        // would differ from it.
        EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(i), component->GetStoredClassID());
        // Inserting into the set fails for a component seen before, which shows a duplicate entry.
        EXPECT_TRUE(seen.insert(component).second);
        EXPECT_EQ(component->GetGameObjectPtr(), &gameObject);
        // The test is by derivation, so a component of a class derived from Transform counts as
        // the transform too.
        if (Object::IsDerivedFrom(component->GetStoredClassID(), kClassTransform))
        {
            ++transforms;
            EXPECT_EQ(i, 0);
        }
    }
    EXPECT_EQ(transforms, 1);
    EXPECT_LT(gameObject.GetLayer(), GameObject::kLayerCount);
    // The hierarchy above is finite and agrees with the children lists.
    Transform* transform = gameObject.GetTransformComponent();
    ASSERT_NE(transform, nullptr);
    // The deepest hierarchy written in these tests has four transforms, so 64 is a generous limit
    // that a sound hierarchy does not come near.
    EXPECT_LT(transform->GetHierarchyDepth(), 64);
    if (Transform* parent = transform->GetParent())
    {
        // The link is checked from both ends: the parent must list this transform, and each child
        // listed below must name it as its parent.
        EXPECT_GE(parent->FindChildIndex(transform), 0);
    }
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        ASSERT_NE(transform->GetChild(i), nullptr);
        EXPECT_EQ(transform->GetChild(i)->GetParent(), transform);
    }
}

// Load writes a made-up level, loads it and checks its game objects; DestroyLevel takes it down
// and checks that nothing stays behind. Both tell the level's objects from the engine's by
// comparing with the ids in m_Before.
class LoadRepair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        // The managers a level load installs exist before the snapshot.
        PostLoadQueue none(kMemTempAlloc);
        InstallLoadedManagers(none);
        // Taken last in the set-up, so the engine's own objects and the installed managers are not
        // mistaken for objects of a level.
        m_Before = LiveObjectIDs();
    }

    // Loads the level and checks every game object it made.
    int Load(const std::string& objects)
    {
        serialized::SerializedFileWriter writer;
        std::string error;
        if (!serialized::ParseContentText("version 9\nengine \"4.6.4p4\"\n" + objects, writer, error))
        {
            ADD_FAILURE() << error;
            // No test expects -1, so a level that could not be written also fails the caller's
            // count.
            return -1;
        }
        // The counter gives every load its own file name, since one test may load several levels
        // from the same folder.
        const std::string path = m_Dir / ("level" + std::to_string(m_Files++));
        if (!writer.WriteToFile(path))
            return -1;
        int loaded = LoadLevelBlocking(path, 1);
        // The ids are compared with the snapshot and each object is looked up again. The exact
        // class check is what makes the cast to GameObject valid.
        for (InstanceID id : LiveObjectIDs())
            if (!m_Before.count(id))
                if (Object* object = Object::FindByInstanceID(id); object && object->GetStoredClassID() == kClassGameObject)
                    ExpectRepairedGameObject(*static_cast<GameObject*>(object));
        return loaded;
    }

    // Destroys the root game objects with their hierarchies: nothing of the level may
    // be left afterwards.
    void DestroyLevel()
    {
        // The loop walks a copy of the ids, because destroying a root also destroys the objects
        // below it. Their ids then look up as null and are skipped.
        for (InstanceID id : LiveObjectIDs())
        {
            if (m_Before.count(id))
                continue;
            Object* object = Object::FindByInstanceID(id);
            if (!object || object->GetStoredClassID() != kClassGameObject)
                continue;
            Transform* transform = static_cast<GameObject*>(object)->GetTransformComponent();
            // Only roots are destroyed directly. A child is left to its parent, so a broken link
            // between them shows up as an object that outlives the level.
            if (!transform || !transform->GetParent())
                DestroyObjectImmediate(object);
        }
        // A level load replaces the level managers: the new ones stay in their slots.
        std::vector<InstanceID> left;
        for (InstanceID id : LiveObjectIDs())
            if (!m_Before.count(id))
                if (Object* object = Object::FindByInstanceID(id);
                    object && !Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameManager))
                    left.push_back(id);
        EXPECT_TRUE(left.empty()) << left.size() << " objects of the level outlived it";
        // Leftovers have already been reported. They are destroyed so that one failure does not
        // spread into the next case or test.
        for (InstanceID id : left)
            DestroyObjectNow(Object::FindByInstanceID(id));
    }

    // A test that has already called DestroyLevel finds nothing more to destroy here, so the
    // second call does no harm.
    void TearDown() override { DestroyLevel(); }

    vanta::test::TempDir m_Dir;
    int m_Files = 0;
    std::set<InstanceID> m_Before;
};
} // namespace

TEST_F(LoadRepair, ComponentListEntriesTakeTheClassOfTheirObject)
{
    objects_test::LogCapture log;
    // "Mesh" lists its mesh filter as a transform (before its real transform);
    // "Lone" has only a mesh filter, listed as a transform.
    EXPECT_EQ(Load(GameObjectText(1, "Mesh", {{"Transform", 2}, {"Transform", 3}}) + ComponentText(2, "MeshFilter", 1) +
                   TransformText(3, 1, {}, 0) + GameObjectText(4, "Lone", {{"Transform", 5}}) +
                   ComponentText(5, "MeshFilter", 4)),
              5); // the transform added to "Lone" is made at run time
    // Object 2 is a mesh filter that the list calls a transform. The entry takes the class of the
    // object, not the other way round.
    EXPECT_TRUE(AnyMessageContains(log, "Component list names class Transform for a component of class MeshFilter"));
    EXPECT_TRUE(log.Find("Transform component could not be found on game object. Adding one!"));

    GameObject* mesh = objects_test::FindGameObjectNamed("Mesh");
    GameObject* lone = objects_test::FindGameObjectNamed("Lone");
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(lone, nullptr);
    EXPECT_TRUE(mesh->IsActiveInHierarchy());
    EXPECT_TRUE(lone->IsActiveInHierarchy());
    // The file lists the mesh filter first, so finding it at index 1 shows that the real transform
    // was moved to the front.
    ASSERT_EQ(mesh->GetComponentCount(), 2);
    EXPECT_EQ(mesh->GetComponentClassIDAtIndex(1), Object::CStringToClassID("MeshFilter"));
}

TEST_F(LoadRepair, DuplicateAndForeignEntriesAreDroppedAndDestroyedOnce)
{
    objects_test::LogCapture log;
    // "A" lists its transform twice and its mesh filter twice; "B" also lists A's mesh filter.
    EXPECT_EQ(Load(GameObjectText(1, "A", {{"Transform", 2}, {"MeshFilter", 3}, {"Transform", 2}, {"MeshFilter", 3}}) +
                   TransformText(2, 1, {}, 0) + ComponentText(3, "MeshFilter", 1) +
                   GameObjectText(4, "B", {{"Transform", 5}, {"MeshFilter", 3}}) + TransformText(5, 4, {}, 0)),
              5);
    // Each class is listed twice on "A", so each gives one message and one removal, and the first
    // entry stays.
    EXPECT_EQ(log.CountMessages("Component (Transform) is listed more than once on the game object. Removing the "
                                "duplicate!"),
              1);
    EXPECT_EQ(log.CountMessages("Component (MeshFilter) is listed more than once on the game object. Removing the "
                                "duplicate!"),
              1);
    // Object 3 names "A" as its game object, so it is "B" that loses the entry. "A" goes from four
    // entries to two, and "B" from two to one.
    EXPECT_TRUE(log.Find("Failed to load component (MeshFilter)! Removing it!"));
    GameObject* a = objects_test::FindGameObjectNamed("A");
    GameObject* b = objects_test::FindGameObjectNamed("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetComponentCount(), 2);
    EXPECT_EQ(b->GetComponentCount(), 1);
}

TEST_F(LoadRepair, HierarchyCyclesAndBrokenLinksAreCut)
{
    struct Case
    {
        const char* name;
        std::string objects;
        // Every object in the text is counted, whatever the repair does with it later: two game
        // objects and two transforms give 4, and one game object with two transforms gives 3.
        int loaded;
        // Null where the case checks only the repaired result and not a message.
        const char* message;
    };
    // In the chain of three, transform 2 hangs below 4, whose fathers run 4, 6, 8 and back to 4. A
    // walk up from 2 would never end although 2 is not in the circle itself. In the case of the
    // child listed twice, "Top" also claims transform 6, which says it has no father.
    const std::vector<Case> cases = {
        {"two transforms each other's parent",
         GameObjectText(1, "P", {{"Transform", 2}}) + TransformText(2, 1, {4}, 4) +
             GameObjectText(3, "Q", {{"Transform", 4}}) + TransformText(4, 3, {2}, 2),
         4, "CheckConsistency: Transform is its own ancestor; detached from its parent"},
        {"its own parent", GameObjectText(1, "S", {{"Transform", 2}}) + TransformText(2, 1, {2}, 2), 2,
         "CheckConsistency: Transform is its own ancestor; detached from its parent"},
        {"a chain that ends in a cycle of three",
         GameObjectText(1, "R1", {{"Transform", 2}}) + TransformText(2, 1, {}, 4) +
             GameObjectText(3, "R2", {{"Transform", 4}}) + TransformText(4, 3, {2}, 6) +
             GameObjectText(5, "R3", {{"Transform", 6}}) + TransformText(6, 5, {4}, 8) +
             GameObjectText(7, "R4", {{"Transform", 8}}) + TransformText(8, 7, {6}, 4),
         8, "CheckConsistency: Transform is its own ancestor; detached from its parent"},
        {"a child listed twice and one of another parent",
         GameObjectText(1, "Top", {{"Transform", 2}}) + TransformText(2, 1, {4, 4, 6}, 0) +
             GameObjectText(3, "Kid", {{"Transform", 4}}) + TransformText(4, 3, {}, 2) +
             GameObjectText(5, "Other", {{"Transform", 6}}) + TransformText(6, 5, {}, 0),
         6, "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"},
        {"both transforms of one game object in one chain",
         GameObjectText(1, "Twice", {{"Transform", 2}, {"Transform", 3}}) + TransformText(2, 1, {3}, 0) +
             TransformText(3, 1, {}, 2),
         3, nullptr},
        {"a second transform that attaches itself below the first",
         GameObjectText(1, "Late", {{"Transform", 2}}) + TransformText(2, 1, {3}, 0) + TransformText(3, 1, {}, 2),
         3, "CheckConsistency: GameObject does not reference component Transform. Fixing."},
        {"a transform below a second transform of its own game object",
         GameObjectText(1, "Above", {{"Transform", 2}}) + TransformText(2, 1, {}, 3) + TransformText(3, 1, {2}, 0), 3,
         "CheckConsistency: GameObject does not reference component Transform. Fixing."},
        {"a layer beyond 31", GameObjectText(1, "Layered", {{"Transform", 2}}, 40) + TransformText(2, 1, {}, 0), 2,
         "A game object can only be in one layer. The layer needs to be in the range [0...31]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        objects_test::LogCapture log;
        EXPECT_EQ(Load(c.objects), c.loaded);
        if (c.message)
        {
            EXPECT_TRUE(log.Find(c.message));
        }
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(kClassGameObject, &gameObjects, 0);
        for (Object* object : gameObjects)
        {
            bool fromLevel = !m_Before.count(object->GetInstanceID());
            // Game objects that were there before the level may be inactive, so only those of the
            // level must be active. This shows that a repaired object is still activated.
            EXPECT_TRUE(!fromLevel || static_cast<GameObject*>(object)->IsActiveInHierarchy()) << object->GetName();
        }
        // Each case must leave nothing behind before the next one is loaded. Otherwise its game
        // objects would be checked again with those of the next case.
        DestroyLevel();
    }
}

// Time settings read from a file are brought into their ranges before the loop sees
// them: a fixed timestep of 0 or NaN would grant fixed steps forever. A finite time
// scale stays as read; one that is not finite is replaced.
TEST(LoadRepairTime, TimeSettingsAreClampedWhenLoadedAndTheLoopRuns)
{
    player_test::PlayerFixture player;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixed, maximum, scale;
        float expectedFixed, expectedMaximum, expectedScale;
    };
    // The fixed step is held between 0.0001 and 10, and NaN becomes the lower limit. The maximum
    // may not be below the fixed step: with 20 and 0.1 the step becomes 10, and the maximum is
    // raised from 0.1 to 10. A scale of -2 stays, while NaN becomes 1, infinity 100 and minus
    // infinity 0.
    const Case cases[] = {
        {0.0f, 0.3f, 1.0f, 0.0001f, 0.3f, 1.0f},
        {nan, nan, nan, 0.0001f, 0.0001f, 1.0f},
        {-1.0f, 1.0f, inf, 0.0001f, 1.0f, 100.0f},
        {20.0f, 0.1f, -2.0f, 10.0f, 10.0f, -2.0f},
        {0.02f, 0.25f, -inf, 0.02f, 0.25f, 0.0f},
    };
    vanta::test::TempDir dir;
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        serialized::FieldWriter fields;
        // The values are written as raw fields without names, so their order here is the order in
        // which they are read: fixed step, maximum, scale.
        fields.Float(c.fixed);
        fields.Float(c.maximum);
        fields.Float(c.scale);
        serialized::SerializedFileWriter writer;
        writer.AddObject(1, TimeManager::kClassID, fields.Bytes());
        const std::string path = dir / ("settings" + std::to_string(file++));
        ASSERT_TRUE(writer.WriteToFile(path));

        PersistentManager& manager = GetPersistentManager();
        // The file holds a single object with local id 1, and the cast relies on its having been
        // written with the class id of TimeManager.
        auto* loaded = static_cast<TimeManager*>(manager.LoadObject(manager.InstanceIDForPathAndLocalID(path, 1)));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(loaded->GetMaximumDeltaTime(), c.expectedMaximum);
        EXPECT_EQ(loaded->GetTimeScale(), c.expectedScale);
        // A fixed step of 0 would have an infinite inverse. With the lower limit of 0.0001 it is
        // about 10000.
        EXPECT_TRUE(std::isfinite(loaded->GetFixedClock().inverseDeltaTime));

        // Three frames with the loaded settings end.
        SetManagerInSlot(kTimeManagerSlot, loaded);
        // The clocks are reset after the manager is put in its slot, so the frames start from the
        // loaded settings and not from earlier time.
        loaded->ResetClocks();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(player.Frame());
        DestroyObjectNow(loaded); // empties the slot
        // The fixture's own manager goes back last, after the destruction has emptied the slot, so
        // the next row and the fixture's end find it there.
        SetManagerInSlot(kTimeManagerSlot, player.time);
    }
}
