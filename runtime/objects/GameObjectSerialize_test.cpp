// Serialized form of game objects and components, and the repair after loading.
#include "runtime/objects/GameObject.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/TransferUtility.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// Class ids of the two test component classes. The same numbers are expected in the "first" field
// of the list entries, so a RecordingComponent made with 33 is stored as 33.
constexpr int kMeshFilter = 33;
constexpr int kMeshRenderer = 23;

// Serializes the object into memory and returns a copy of the bytes. The copy is taken after
// FinishWriting, once the cache has been told that writing is over. The flags reach the object's
// Transfer, where kTransferCopyThroughMemory, for example, makes a game object leave out
// m_Component.
template <class T>
std::vector<uint8_t> Write(T& object, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(flags);
    transfer.GetCache().InitWrite(writer);
    object.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Returns the number of bytes consumed.
template <class T>
size_t Read(T& object, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    // The bytes go into a DynamicArray because MemoryCacheReader works on one. The array is a
    // local, so it outlives the reader and the transfer that use it.
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    object.TransferRead(transfer);
    // The result is compared with the size of the input: when both agree, reading stopped exactly
    // where the data ends.
    return transfer.GetCache().EndRead();
}

// Appends the value lowest byte first, whatever the byte order of the host. 9 becomes 9, 0, 0, 0,
// and -12 cast to unsigned becomes F4, FF, FF, FF in hex.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

template <class T>
T* Produce(int classID)
{
    return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Records every reference the remap visitor passes and maps it to id + 1000.
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    InstanceID MapInstanceID(InstanceID instanceID, uint32_t fieldFlags) override
    {
        // Recording comes before the null check, so null references show up in the list too, in
        // the order of the visit.
        seen.push_back({instanceID, fieldFlags});
        // Id 0 stays 0, because a shifted null would turn into a reference to an object 1000. Id 5
        // would become 1005.
        return instanceID == 0 ? 0 : instanceID + 1000;
    }
    std::vector<std::pair<InstanceID, uint32_t>> seen;
};

// Owns the objects the tests make. Whatever the tested code creates by itself, such as a transform
// added by a repair, is unknown to the fixture until a test pushes it to m_Made.
class GameObjectSerializeTest : public ::testing::Test
{
protected:
    // GameObjectReadWhileActiveTest inherits this function, and GoogleTest runs it once for each
    // suite, so StartObjectModel can be called twice in one process.
    static void SetUpTestSuite() { StartObjectModel(); }
    void TearDown() override
    {
        // Walks backwards so that a component made after its game object is destroyed before it.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroyObjectNow(*it);
    }
    GameObject* MakeGameObject(const char* name)
    {
        GameObject* gameObject = NewGameObject(name);
        m_Made.push_back(gameObject);
        return gameObject;
    }
    RecordingComponent* MakeComponent(int classID, const char* tag)
    {
        RecordingComponent* component = RecordingComponent::Create(classID, tag);
        m_Made.push_back(component);
        return component;
    }
    std::vector<Object*> m_Made;
};
}

TEST_F(GameObjectSerializeTest, GameObjectBytesAndReadBack)
{
    GameObject* source = MakeGameObject("Hello");
    RecordingComponent* filter = MakeComponent(kMeshFilter, "filter");
    RecordingComponent* renderer = MakeComponent(kMeshRenderer, "renderer");
    source->AttachComponentRaw(filter);
    source->AttachComponentRaw(renderer);
    // The stored class id is independent of the reference: this entry keeps 33 although its
    // reference is null, and both are written.
    source->GetComponentContainer().PushBack({kMeshFilter, LazyObjectRef<Component>()}); // no object
    source->SetLayer(9);
    source->SetTag(5);
    source->SetActive(1);

    // The expected data adds up to 59 bytes: the count 4, three entries of 12, the layer 4, the
    // name 4 + 5 + 3 padding, the tag 2 and the flag 1.
    std::vector<uint8_t> expected;
    Put32(expected, 3);
    for (auto [classID, id] : {std::pair{kMeshFilter, filter->GetInstanceID()},
                               std::pair{kMeshRenderer, renderer->GetInstanceID()}, std::pair{kMeshFilter, 0}})
    {
        Put32(expected, static_cast<uint32_t>(classID));
        Put32(expected, static_cast<uint32_t>(id)); // without file references: the instance id, then 0
        Put32(expected, 0);
    }
    Put32(expected, 9);
    Put32(expected, 5);
    expected.insert(expected.end(), {'H', 'e', 'l', 'l', 'o', 0, 0, 0});
    // The flag ends the data at an odd offset. Padding after it would make the comparison with the
    // written bytes fail.
    expected.insert(expected.end(), {5, 0, 1}); // tag, then the active flag, no padding
    std::vector<uint8_t> bytes = Write(*source);
    EXPECT_EQ(bytes, expected);

    // The copy starts with an empty name, no components and layer 0, so the values checked below
    // can only come from the data.
    GameObject* copy = MakeGameObject("");
    EXPECT_EQ(Read(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetComponentCount(), 3);
    GameObject::Container& list = copy->GetComponentContainer();
    EXPECT_EQ(list[0].classID, kMeshFilter);
    // This has to be checked before any GetComponentAtIndex call for the entry, since that call
    // resolves the reference.
    EXPECT_FALSE(list[0].component.IsResolved()); // stays unresolved until first use
    EXPECT_EQ(list[0].component.GetInstanceID(), filter->GetInstanceID());
    EXPECT_EQ(list[1].component.GetInstanceID(), renderer->GetInstanceID());
    // Bit 0 of the word marks an unresolved reference, so an unresolved id 0 reads as 1 rather
    // than 0.
    EXPECT_EQ(list[2].component.GetWord(), 1u); // a null reference
    // The id leads to the very component attached to source. Reading a list does not clone
    // components, and the renderer still belongs to source.
    EXPECT_EQ(copy->GetComponentAtIndex(1), renderer);
    EXPECT_EQ(copy->GetComponentAtIndex(2), nullptr);
    EXPECT_STREQ(copy->GetName(), "Hello");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 5);
    EXPECT_TRUE(copy->IsSelfActive());
    // By now entry 1 has been resolved and entry 0 has not. Equal bytes show that both states of a
    // reference are written alike.
    EXPECT_EQ(Write(*copy), bytes);

    // The empty name read back is the shared common name again, not a heap copy.
    GameObject* unnamed = MakeGameObject("x");
    unnamed->SetName("");
    GameObject* unnamedCopy = MakeGameObject("y");
    Read(*unnamedCopy, Write(*unnamed));
    // Both sides are char pointers, so this compares addresses and not text. A separate empty
    // string would fail here.
    EXPECT_EQ(unnamedCopy->GetName(), GetCommonNameTable().EmptyName());
}

TEST_F(GameObjectSerializeTest, NameLengthsAndCopyingThroughMemory)
{
    struct Case
    {
        const char* name;
        size_t nameBytes; // length word, characters and padding
    };
    // Padding rounds the characters up to a multiple of 4: "abcde" takes 4 + 5 + 3 = 12,
    // "abcdefgh" needs none and also takes 4 + 8 = 12, "abc" takes 4 + 3 + 1 = 8, and the empty
    // name is just its length word.
    for (const Case& c : {Case{"", 4}, Case{"abcde", 12}, Case{"abcdefgh", 12}, Case{"abc", 8}})
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = MakeGameObject(c.name);
        // Empty list: 4 bytes; layer 4; name; tag 2; active 1.
        EXPECT_EQ(Write(*gameObject).size(), 4 + 4 + c.nameBytes + 2 + 1);
    }

    // Copying one object's state onto another leaves the hierarchy references out.
    GameObject* gameObject = MakeGameObject("ab");
    RecordingComponent* component = MakeComponent(kMeshFilter, "c");
    gameObject->AttachComponentRaw(component);
    gameObject->SetLayer(3);
    std::vector<uint8_t> bytes = Write(*gameObject, kTransferCopyThroughMemory);
    // Layer 4, name 4 + 2 + 2 padding, then tag and flag 3, which makes 15 bytes.
    ASSERT_EQ(bytes.size(), 4u + 8 + 3);
    // With the list present the first byte would be the component count, 1. Layer 3 was chosen to
    // differ from it.
    EXPECT_EQ(bytes[0], 3); // starts with m_Layer
    // The game-object reference is the one field a Component writes, and it is a hierarchy
    // reference as well, so nothing remains.
    EXPECT_TRUE(Write(static_cast<Component&>(*component), kTransferCopyThroughMemory).empty());

    // Reading such data keeps the receiving game object's list.
    GameObject* target = MakeGameObject("t");
    RecordingComponent* kept = MakeComponent(kMeshRenderer, "kept");
    target->AttachComponentRaw(kept);
    // Reader and writer must be given the same flag. Without it the read would take the layer, 3,
    // for the number of components.
    Read(*target, bytes, kTransferCopyThroughMemory);
    EXPECT_STREQ(target->GetName(), "ab");
    // A list that was cleared or replaced by the read would show here; the transfer skips
    // m_Component altogether, so the old entry stays.
    ASSERT_EQ(target->GetComponentCount(), 1);
    EXPECT_EQ(target->GetComponentAtIndex(0), kept);
}

TEST_F(GameObjectSerializeTest, ComponentReferenceRoundTripAndNull)
{
    GameObject* owner = MakeGameObject("owner");
    RecordingComponent* component = MakeComponent(kMeshFilter, "c");
    owner->AttachComponentRaw(component);

    // AttachComponentRaw has set the component's reference to its owner, which is what gets
    // written here.
    std::vector<uint8_t> bytes = Write(static_cast<Component&>(*component));
    std::vector<uint8_t> expected;
    Put32(expected, static_cast<uint32_t>(owner->GetInstanceID()));
    Put32(expected, 0);
    EXPECT_EQ(bytes, expected);

    RecordingComponent* copy = MakeComponent(kMeshFilter, "copy");
    // Two 32-bit words, the instance id and a 0, make the 8 bytes.
    EXPECT_EQ(Read(static_cast<Component&>(*copy), bytes), 8u);
    EXPECT_FALSE(copy->GetGameObjectRef().IsResolved());
    // The first use resolves the id to the live owner. The link is one-sided: owner's list does
    // not contain copy.
    EXPECT_EQ(copy->GetGameObjectPtr(), owner);

    // A reference to id -12 is stored as (-12, 0) and read back unresolved.
    std::vector<uint8_t> minusTwelve;
    Put32(minusTwelve, static_cast<uint32_t>(-12));
    Put32(minusTwelve, 0);
    // The reference was resolved just above, so this also shows that reading over a resolved
    // reference replaces it with an unresolved one.
    Read(static_cast<Component&>(*copy), minusTwelve);
    EXPECT_EQ(copy->GetGameObjectRef().GetInstanceID(), -12);
    EXPECT_FALSE(copy->GetGameObjectRef().IsResolved());

    // No game object: (0, 0), read back as none.
    RecordingComponent* loose = MakeComponent(kMeshFilter, "loose");
    std::vector<uint8_t> nullBytes = Write(static_cast<Component&>(*loose));
    // The null reference still takes its full 8 bytes, so the layout does not depend on whether
    // there is an owner.
    EXPECT_EQ(nullBytes, std::vector<uint8_t>(8, 0));
    Read(static_cast<Component&>(*copy), nullBytes);
    EXPECT_EQ(copy->GetGameObjectPtr(), nullptr);
}

TEST_F(GameObjectSerializeTest, TypeTrees)
{
    GameObject* gameObject = MakeGameObject("g");
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, gameObject, sizeof(GameObject));
    gameObject->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "GameObject");
    // Must be kept in step with GameObject::kSerializedVersion.
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(std::string(child.m_Name) + ":" + std::string(child.m_Type));
    // The children stand in the order in which Transfer visits the fields, which is also their
    // order in the data. Flags of 0 keep m_Component in the tree.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Component:vector", "m_Layer:unsigned int", "m_Name:string",
                                                "m_Tag:UInt16", "m_IsActive:bool"}));

    struct Node
    {
        const char* path;
        const char* type;
        int byteSize;
    };
    // A byteSize of -1 means that the size is not checked. The "pair" node is the one entry that
    // uses it; its parts are 4 and 8 bytes, the 12 bytes per list entry seen in the written data.
    for (const Node& n : {Node{"m_Component.Array.data", "pair", -1}, Node{"m_Component.Array.data.first", "int", 4},
                          Node{"m_Component.Array.data.second", "PPtr<Component>", 8},
                          Node{"m_Component.Array.data.second.m_FileID", "int", 4},
                          Node{"m_Component.Array.data.second.m_PathID", "int", 4}, Node{"m_Layer", "unsigned int", 4},
                          Node{"m_Name.Array.data", "char", 1}, Node{"m_Tag", "UInt16", 2},
                          Node{"m_IsActive", "bool", 1}})
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        // An ASSERT and not an EXPECT, because the following lines dereference the node.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, n.type);
        if (n.byteSize != -1)
        {
            EXPECT_EQ(node->m_ByteSize, n.byteSize);
        }
    }
    // Masking with the same value on the left demands that all bits of 0x10041 are set and
    // tolerates further ones.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Component")->m_MetaFlag & 0x10041u, 0x10041u);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Name.Array")->m_MetaFlag & 1u, 1u);
    // The alignment flag sits on the name's Array node, which accounts for the zeros after the
    // characters. The flag m_IsActive must not carry it, in line with the unpadded last byte.
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_Name.Array")->m_MetaFlag & kMetaAlignBytes, 0u);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_IsActive")->m_MetaFlag & kMetaAlignBytes, 0u);

    RecordingComponent* component = MakeComponent(kMeshFilter, "c");
    TypeTree componentTree;
    // The type name comes from the object handed in here, so the root is called "MeshFilter" even
    // though only the Component part is transferred.
    TypeTreeTransfer componentTransfer(componentTree, 0, component, sizeof(Component));
    static_cast<Component&>(*component).TransferTypeTree(componentTransfer);
    EXPECT_EQ(componentTree.m_Type, "MeshFilter"); // the object's own class
    ASSERT_EQ(componentTree.m_Children.size(), 1u);
    const TypeTree& reference = componentTree.m_Children.front();
    EXPECT_EQ(reference.m_Name, "m_GameObject");
    EXPECT_EQ(reference.m_Type, "PPtr<GameObject>");
    EXPECT_EQ(reference.m_MetaFlag & 0x10041u, 0x10041u);
    ASSERT_EQ(reference.m_Children.size(), 2u);
    EXPECT_EQ(reference.m_Children.front().m_Name, "m_FileID");
    EXPECT_EQ(reference.m_Children.back().m_Name, "m_PathID");
}

TEST_F(GameObjectSerializeTest, RemapVisitsEveryReferenceWithTheHierarchyFlags)
{
    GameObject* gameObject = MakeGameObject("g");
    RecordingComponent* a = MakeComponent(kMeshFilter, "a");
    RecordingComponent* b = MakeComponent(kMeshRenderer, "b");
    gameObject->AttachComponentRaw(a);
    gameObject->AttachComponentRaw(b);
    InstanceID aID = a->GetInstanceID();
    InstanceID bID = b->GetInstanceID();
    InstanceID ownerID = gameObject->GetInstanceID();

    ShiftingFunctor functor;
    // The second argument selects write-back: with true the ids returned by the functor replace
    // the stored references, with false they are merely reported.
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    gameObject->TransferRemapPPtrs(transfer);
    static_cast<Component&>(*a).TransferRemapPPtrs(transfer);
    using Seen = std::vector<std::pair<InstanceID, uint32_t>>;
    // The two list entries come first, in list order, followed by the owner reference of the
    // component transferred second. Here the flags must match exactly, not just under a mask.
    EXPECT_EQ(functor.seen, (Seen{{aID, 0x10041u}, {bID, 0x10041u}, {ownerID, 0x10041u}}));
    // Written back unresolved (bit 0 set).
    EXPECT_EQ(gameObject->GetComponentContainer()[0].component.GetInstanceID(), aID + 1000);
    // A remapped reference cannot keep pointing at its old object, so it falls back to an id that
    // is looked up on the next use.
    EXPECT_FALSE(gameObject->GetComponentContainer()[1].component.IsResolved());
    EXPECT_EQ(a->GetGameObjectRef().GetInstanceID(), ownerID + 1000);
    // Put the real references back for the clean-up.
    gameObject->GetComponentContainer()[0].component.Set(a);
    gameObject->GetComponentContainer()[1].component.Set(b);
    a->SetGameObjectInternal(gameObject);

    // Without write-back nothing changes.
    ShiftingFunctor collector;
    RemapPPtrsTransfer collect(0, false);
    collect.SetGenerateIDFunctor(&collector);
    gameObject->TransferRemapPPtrs(collect);
    // Two and not three, as this time no component is transferred, just the game object with its
    // two entries.
    EXPECT_EQ(collector.seen.size(), 2u);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), a);
}

// ---------------------------------------------------------------------------
// Repair after loading

TEST_F(GameObjectSerializeTest, CheckConsistencyRepairsTheComponentList)
{
    LogCapture log;
    GameObject* gameObject = MakeGameObject("loaded");
    GameObject* other = MakeGameObject("other");
    RecordingComponent* good = MakeComponent(kMeshFilter, "good");
    RecordingComponent* foreign = MakeComponent(kMeshRenderer, "foreign");
    RecordingComponent* orphan = MakeComponent(kMeshFilter, "orphan");
    // The back references decide the outcome: good points here, foreign points to another game
    // object, and orphan is left with none.
    good->SetGameObjectInternal(gameObject);
    foreign->SetGameObjectInternal(other);

    // The entries are pushed straight into the container so that the list and the back references
    // can disagree, as they may in loaded data. AttachComponentRaw would have set the owner.
    GameObject::Container& list = gameObject->GetComponentContainer();
    list.PushBack({kMeshFilter, LazyObjectRef<Component>::FromInstanceID(-999998)}); // no such object
    list.PushBack({kMeshFilter, LazyObjectRef<Component>::FromInstanceID(good->GetInstanceID())});
    list.PushBack({kMeshRenderer, LazyObjectRef<Component>::FromInstanceID(foreign->GetInstanceID())});
    list.PushBack({kMeshFilter, LazyObjectRef<Component>::FromInstanceID(orphan->GetInstanceID())});
    // A live object that is not a component: available, but it does not resolve.
    list.PushBack({kMeshRenderer, LazyObjectRef<Component>::FromInstanceID(other->GetInstanceID())});

    // Of the five entries good and orphan survive. Appending the transform gives good, orphan,
    // transform, and the swap with entry 0 gives transform, orphan, good, which is why good ends
    // up last.
    gameObject->CheckConsistency();

    // The new transform is appended, then swapped with entry 0.
    ASSERT_EQ(gameObject->GetComponentCount(), 3);
    Component* added = gameObject->GetComponentAtIndex(0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetClassID(), kClassTransform);
    // The repair created this transform, so it has to be recorded here for the clean-up to destroy
    // it.
    m_Made.push_back(added);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), orphan);
    EXPECT_EQ(gameObject->GetComponentAtIndex(2), good);
    EXPECT_EQ(orphan->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(foreign->GetGameObjectPtr(), other); // dropped here, not detached nor destroyed
    // Dropping the entry leaves the component alive, findable by its id and owned by other, with
    // these hide flags.
    EXPECT_EQ(foreign->GetHideFlags(), kHideAndDontSave);
    EXPECT_EQ(Object::FindByInstanceID(foreign->GetInstanceID()), foreign);

    struct Expected
    {
        std::string text;
        int line;
    };
    // Messages follow the order of the entries, with the transform last. The class name is taken
    // from the stored class id: the last entry refers to a game object, yet the message says
    // MeshRenderer. The two equal texts differ by line, 882 for a component owned elsewhere and
    // 888 for an object that is no component.
    std::vector<Expected> expected = {
        {"Component MeshFilter could not be loaded when loading game object. Cleaning up!", 843},
        {"Failed to load component (MeshRenderer)! Removing it!", 882},
        {"Component (MeshFilter) has a broken GameObject reference. Fixing!", 877},
        {"Failed to load component (MeshRenderer)! Removing it!", 888},
        {"Transform component could not be found on game object. Adding one!", 814},
    };
    // Stops the test on a different count, since the loop indexes the log by position in expected.
    ASSERT_EQ(log.All().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.All()[i].text, expected[i].text);
        EXPECT_EQ(log.All()[i].line, expected[i].line);
        EXPECT_EQ(log.All()[i].mode & kLogError, kLogError);
        EXPECT_EQ(log.All()[i].context, gameObject);
    }

    // A consistent game object is left alone.
    log.Clear();
    gameObject->CheckConsistency();
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(gameObject->GetComponentCount(), 3);
    // Going from the back keeps the remaining indexes valid while the list shrinks.
    for (int i = gameObject->GetComponentCount() - 1; i >= 0; --i)
        gameObject->RemoveComponentAtIndex(i);
}

TEST_F(GameObjectSerializeTest, ComponentNotListedByItsGameObjectAttachesItself)
{
    LogCapture log;
    GameObject* gameObject = MakeGameObject("a");
    RecordingComponent* listed = MakeComponent(kMeshRenderer, "listed");
    gameObject->AttachComponentRaw(listed);
    RecordingComponent* component = MakeComponent(kMeshFilter, "unlisted");
    // Sets just the component's side of the link, by id. The game object's list does not learn of
    // it, and that is the mismatch to be repaired.
    component->GetGameObjectRef().SetInstanceID(gameObject->GetInstanceID());
    // Drops the events of the set-up, so that the first event seen below belongs to the repair.
    ComponentEvents().clear();

    component->CheckConsistency();
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), component); // at the end
    // The size test comes first so that an empty event list fails the check and is not indexed.
    EXPECT_EQ(ComponentEvents().size() > 0 && ComponentEvents()[0].what == "PostLoad", true);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "CheckConsistency: GameObject does not reference component MeshFilter. Fixing.");
    EXPECT_EQ(log.All()[0].line, 1345);
    EXPECT_EQ(log.All()[0].context, gameObject);

    // Listed, or without a game object: nothing happens.
    log.Clear();
    // Three cases: a component listed by the repair above, one listed from the start, and one
    // whose reference is null.
    component->CheckConsistency();
    listed->CheckConsistency();
    MakeComponent(kMeshFilter, "loose")->CheckConsistency();
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
    gameObject->RemoveComponentAtIndex(1);
    gameObject->RemoveComponentAtIndex(0);
}

TEST_F(GameObjectSerializeTest, ReferencesThroughASerializedFile)
{
    // Written as (file id, path id) of the file; read back as the ids the persistent
    // manager gives those path ids.
    GameObject* source = MakeGameObject("stored");
    Component* filter = static_cast<Component*>(Object::Produce(kMeshFilter, 0, kMemBaseObject, 0));
    m_Made.push_back(filter);
    source->AttachComponentRaw(filter);
    serialized::SerializedFileWriter writer;
    // The numbers 1 and 2 become the path ids in the file, and the lookups by path below must use
    // the same ones. No transform is written, which leaves exactly one repair for the load.
    writer.AddObject(1, *source);
    writer.AddObject(2, *filter);
    vanta::test::TempDir dir;
    std::string path = dir / "level0";
    ASSERT_TRUE(writer.WriteToFile(path));

    InstanceID gameObjectID = GetPersistentManager().InstanceIDForPathAndLocalID(path, 1);
    InstanceID filterID = GetPersistentManager().InstanceIDForPathAndLocalID(path, 2);
    // Starts capturing after the set-up, so the count of one message covers the load and the
    // accesses that follow it.
    LogCapture log;
    // Loading repairs the game object: the component points back, only the missing
    // transform is added (at the front).
    auto* loaded = static_cast<GameObject*>(ResolveObjectPPtr(gameObjectID));
    ASSERT_NE(loaded, nullptr);
    m_Made.push_back(loaded);
    EXPECT_STREQ(loaded->GetName(), "stored");
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    m_Made.push_back(loaded->GetComponentAtIndex(0));
    EXPECT_EQ(loaded->GetComponentContainer()[0].classID, kClassTransform);
    EXPECT_EQ(loaded->GetComponentContainer()[1].classID, kMeshFilter);
    // The stored reference to path id 2 has become the instance id the persistent manager gives
    // for it, not the id the original filter had in memory.
    EXPECT_EQ(loaded->GetComponentContainer()[1].component.GetInstanceID(), filterID);
    Component* loadedFilter = loaded->GetComponentAtIndex(1);
    ASSERT_NE(loadedFilter, nullptr);
    m_Made.push_back(loadedFilter);
    EXPECT_EQ(loadedFilter->GetGameObjectPtr(), loaded);
    // A single message also proves that the filter's entry and back reference were read intact, as
    // mending either would have logged another.
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "Transform component could not be found on game object. Adding one!");

    // A second check finds nothing to repair.
    log.Clear();
    loaded->CheckConsistency();
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(loaded->GetComponentCount(), 2);
    loaded->RemoveComponentAtIndex(1);
    loaded->RemoveComponentAtIndex(0);
}

// Data read into a live game object can clear its own active flag while it is still active
// in the hierarchy; switching it off then still walks the hierarchy, so its components
// leave their active state and it leaves the active list.
class GameObjectReadWhileActiveTest : public GameObjectSerializeTest
{
};

TEST_F(GameObjectReadWhileActiveTest, DeactivateAfterReadingAClearedFlagWalksTheHierarchy)
{
    GameObject* gameObject = MakeGameObject("live");
    RecordingComponent* filter = MakeComponent(kMeshFilter, "filter");
    gameObject->AddComponentInternal(filter);
    gameObject->Activate();
    ASSERT_TRUE(gameObject->IsActiveInHierarchy());
    ASSERT_TRUE(gameObject->GetActiveListNode().IsLinked());

    std::vector<uint8_t> bytes = Write(*gameObject);
    ASSERT_EQ(bytes.back(), 1); // the active flag is the last byte
    // Clears the game object's own flag in the data and leaves the rest as written, so the read
    // below brings back the same list, name, layer and tag.
    bytes.back() = 0;
    Read(*gameObject, bytes);
    ASSERT_FALSE(gameObject->IsSelfActive());
    // Transfer sets m_IsActive but does not touch the cached hierarchy state, so the two disagree
    // after the read.
    ASSERT_TRUE(gameObject->IsActiveInHierarchy());

    // Forgets the events of adding and activating, so that the single event expected below stems
    // from Deactivate.
    ComponentEvents().clear();
    // The own flag is already 0 here. A Deactivate that returned early on that flag alone would
    // send the component nothing and leave the game object linked in its active list.
    gameObject->Deactivate(0);
    ASSERT_EQ(ComponentEvents().size(), 1u);
    EXPECT_EQ(ComponentEvents()[0].what, "Deactivate");
    EXPECT_EQ(ComponentEvents()[0].owner, "filter");
    EXPECT_FALSE(gameObject->IsActiveInHierarchy());
    EXPECT_FALSE(gameObject->GetActiveListNode().IsLinked());

    // Switched off for good, a second call changes nothing.
    ComponentEvents().clear();
    gameObject->Deactivate(0);
    EXPECT_TRUE(ComponentEvents().empty());
}
