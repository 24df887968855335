// Tags, layers and sorting layers; named objects.
#include "runtime/objects/TagManager.h"

#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace objects_test;

namespace
{
constexpr int kMesh = 43; // a named asset class

// Runs the object's own write transfer into memory and returns the raw bytes, so tests can compare
// the layout exactly. The buffer is copied after FinishWriting has closed the cache.
std::vector<uint8_t> Write(Object& object)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(0);
    transfer.GetCache().InitWrite(writer);
    object.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Feeds the bytes to the object's read transfer and returns what EndRead reports; tests compare it
// with the input size to show that the whole input was consumed.
size_t Read(Object& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(0);
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    object.TransferRead(transfer);
    return transfer.GetCache().EndRead();
}

// Builds serialized data by hand.
struct Bytes
{
    std::vector<uint8_t> data;
    // Appends the value low byte first: 5 becomes 05 00 00 00. Like the other builders it returns
    // the object, so calls can be chained in layout order.
    Bytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& text)
    {
        // A length, the characters without a terminator, then zeros up to a multiple of 4. "Enemy"
        // takes 4 + 5 bytes and 3 of padding, 12 in all. Padding by the total size works because
        // each earlier piece also ended on a multiple of 4.
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    Bytes& Strings(const std::vector<std::string>& list)
    {
        U32(static_cast<uint32_t>(list.size()));
        for (const std::string& s : list)
            Str(s);
        return *this;
    }
    Bytes& Layers(const std::vector<std::string>& names)
    {
        // The data holds no layer count, so all 32 strings must be present; names not given are
        // written as empty strings of 4 zero bytes each.
        for (int i = 0; i < 32; ++i)
            Str(i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : "");
        return *this;
    }
    Bytes& SortingLayers(const std::vector<SortingLayerEntry>& entries)
    {
        U32(static_cast<uint32_t>(entries.size()));
        // The field order follows SortingLayerEntry::Transfer. No padding is needed after the ids,
        // since a padded name and two 4-byte values end aligned.
        for (const SortingLayerEntry& e : entries)
            Str(e.name).U32(e.userID).U32(e.uniqueID);
        return *this;
    }
};

// Reads the tags list of written TagManager data.
std::vector<std::string> WrittenTags(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> tags;
    size_t at = 0;
    auto u32 = [&] {
        // The top byte is widened to uint32_t before the shift, because shifting a promoted int by
        // 24 could reach its sign bit.
        uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
        at += 4;
        return v;
    };
    uint32_t count = u32();
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = u32();
        tags.emplace_back(reinterpret_cast<const char*>(&bytes[at]), length);
        // Rounds the length up to the padded size: 5 becomes 8, 4 stays 4, 0 stays 0.
        at += (length + 3) & ~3u;
    }
    return tags;
}

// Gives each test a fresh TagManager in the manager slot and puts the earlier manager back
// afterwards. The tag and layer tables are process-wide and are not reset here, so a test must
// read settings or rebuild the tables before relying on them.
class TagManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override
    {
        m_Previous = GetManagerInSlot(kTagManagerSlot);
        manager = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, 0));
        SetManagerInSlot(kTagManagerSlot, manager);
    }
    void TearDown() override
    {
        // Destroying comes before restoring: in the other order the slot would already hold the
        // earlier manager when this one is destroyed.
        DestroyObjectNow(manager); // empties its slot
        SetManagerInSlot(kTagManagerSlot, m_Previous);
    }

    // User tags "Enemy" and "", junk names for built-in layers 1 and 3, user layers 8
    // (empty), 9 "Water2", 10 and 11 both "Dup"; the default sorting layer third.
    static Bytes ProjectSettings()
    {
        // The junk names prove that built-in layers ignore the data, the two "Dup" layers exercise
        // the duplicate rule, and the default entry at index 2 gives both negative and positive
        // positions.
        Bytes bytes;
        bytes.Strings({"Enemy", ""})
            .Layers({"", "Hack", "", "Hack3", "", "", "", "", "", "Water2", "Dup", "Dup"})
            .SortingLayers({{"Back", 5, 50}, {"Mid", 6, 60}, {"Default", 0, 0}, {"Front", 7, 70}});
        return bytes;
    }

    TagManager* manager = nullptr;

private:
    Object* m_Previous = nullptr;
};
}

TEST_F(TagManagerTest, ReadingRegistersBuiltinAndUserTagsAndLayers)
{
    LogCapture log;
    Bytes bytes = ProjectSettings();
    // Equal sizes show that the transfer consumed every field, including the ignored built-in
    // layer names.
    EXPECT_EQ(Read(*manager, bytes.data), bytes.data.size());

    // Tags: built-in ones, then the user list from 20000 on.
    struct TagCase
    {
        const char* name;
        uint32_t number;
    };
    // The empty tag is a real entry: as second item of the list it gets 20000 + 1 = 20001, and the
    // empty name finds it again.
    for (const TagCase& c : {TagCase{"Untagged", 0}, TagCase{"Respawn", 1}, TagCase{"Finish", 2},
                             TagCase{"EditorOnly", 3}, TagCase{"MainCamera", 5}, TagCase{"Player", 6},
                             TagCase{"GameController", 7}, TagCase{"Enemy", 20000}, TagCase{"", 20001}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TagNameToNumber(c.name), c.number);
        EXPECT_EQ(TagNumberToName(c.number), c.name);
    }
    EXPECT_EQ(TagNameToNumber("Nobody"), kUndefinedTag);
    EXPECT_EQ(TagNumberToName(4), ""); // never assigned

    // Layers: the file's names for 0-7 are ignored.
    struct LayerCase
    {
        uint32_t number;
        const char* name;
    };
    // Layer 3 stays empty although the data says "Hack3". Layers 10 and 11 both answer "Dup",
    // because each has its own slot even when the name map refuses the second.
    for (const LayerCase& c : {LayerCase{0, "Default"}, LayerCase{1, "TransparentFX"}, LayerCase{2, "Ignore Raycast"},
                               LayerCase{3, ""}, LayerCase{4, "Water"}, LayerCase{5, "UI"}, LayerCase{8, ""},
                               LayerCase{9, "Water2"}, LayerCase{10, "Dup"}, LayerCase{11, "Dup"}, LayerCase{31, ""}})
    {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LayerToName(c.number), c.name);
    }
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(NameToLayer("Dup"), 10);     // the first registration stays
    EXPECT_EQ(NameToLayer(""), 8);         // the first empty user layer owns the empty name
    EXPECT_EQ(NameToLayer("Hack"), -1);
    EXPECT_EQ(NameToLayer("default"), -1); // exact bytes
    EXPECT_EQ(log.CountMessages("Default GameObject BitMask: Dup already registered"), 1);
    const LoggedMessage* duplicate = log.Find("Default GameObject BitMask: Dup already registered");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->mode, kLogMessage);
    // The message points at the fixture's manager, since the logging helper takes its context from
    // the manager slot.
    EXPECT_EQ(duplicate->context, manager);
    EXPECT_EQ(log.Find("Layer index out of bounds"), nullptr);

    // Out of range: an error and an empty name.
    for (uint32_t number : {32u, static_cast<uint32_t>(-1)})
    {
        log.Clear();
        EXPECT_EQ(LayerToName(number), "");
        ASSERT_EQ(log.All().size(), 1u);
        EXPECT_EQ(log.All()[0].text, "Layer index out of bounds");
        EXPECT_EQ(log.All()[0].mode & kLogError, kLogError);
    }

    // Duplicate tags keep the first registration.
    log.Clear();
    // The name "Other" is new but number 20000 is taken; in the next call the number is new but
    // the name is taken. Each call therefore logs exactly one of the two messages.
    RegisterTag(20000, "Other");
    RegisterTag(30500, "Enemy");
    EXPECT_EQ(TagNumberToName(20000), "Enemy");
    EXPECT_EQ(TagNameToNumber("Enemy"), 20000u);
    EXPECT_EQ(log.CountMessages("Default GameObject Tag for name: Other already registered"), 1);
    EXPECT_EQ(log.CountMessages("Default GameObject Tag: Enemy already registered"), 1);
}

TEST_F(TagManagerTest, SortingLayerConversions)
{
    LogCapture log;
    Read(*manager, ProjectSettings().data);
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 2);

    // Positions run -2, -1, 0, 1 around the default layer.
    struct PositionCase
    {
        int position;
        uint32_t userID;
    };
    // With the default at index 2, position -2 is index 0 (user id 5) and 1 is index 3 (user id
    // 7). Positions 2 and -3 give indexes 4 and -1, outside the four entries, and answer 0.
    for (const PositionCase& c : {PositionCase{-2, 5}, PositionCase{-1, 6}, PositionCase{0, 0}, PositionCase{1, 7},
                                  PositionCase{2, 0}, PositionCase{-3, 0}})
    {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(SortingLayerUserIDFromPosition(c.position), c.userID);
    }
    EXPECT_EQ(SortingLayerPositionFromID(60), -1);
    EXPECT_EQ(SortingLayerPositionFromID(70), 1);
    EXPECT_EQ(SortingLayerPositionFromID(0), 0);
    EXPECT_EQ(SortingLayerPositionFromID(12345), 0);
    EXPECT_EQ(SortingLayerUniqueIDFromUserID(7), 70u);
    EXPECT_EQ(SortingLayerUniqueIDFromUserID(99), 0u);
    EXPECT_EQ(SortingLayerPositionFromName("Back"), -2);
    EXPECT_EQ(SortingLayerPositionFromName("Front"), 1);
    // A prefix is no match: the unknown name falls back to position 0.
    EXPECT_EQ(SortingLayerPositionFromName("Fron"), 0);
    EXPECT_EQ(SortingLayerPositionFromName(""), 0);
    // Name -> position -> user id -> unique id, as a renderer sets its layer by name.
    EXPECT_EQ(SortingLayerUniqueIDFromUserID(SortingLayerUserIDFromPosition(SortingLayerPositionFromName("Mid"))), 60u);

    // A list without user id 0 gains "Default" at its front.
    Bytes noDefault;
    // After the insertion the list is Default, A, B, so "B" with unique id 40 sits two places
    // after the default.
    noDefault.Strings({""}).Layers({}).SortingLayers({{"A", 3, 30}, {"B", 4, 40}});
    Read(*manager, noDefault.data);
    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(SortingLayerPositionFromID(40), 2);

    // With the slot empty every conversion answers 0.
    SetManagerInSlot(kTagManagerSlot, nullptr);
    // With the manager in place these two calls would answer 3 and 2, so the zeros come from the
    // empty slot.
    EXPECT_EQ(SortingLayerUserIDFromPosition(1), 0u);
    EXPECT_EQ(SortingLayerPositionFromName("B"), 0);
    // The manager goes back so that the teardown starts from the usual state.
    SetManagerInSlot(kTagManagerSlot, manager);
}

TEST_F(TagManagerTest, WrittenFormRoundTrips)
{
    LogCapture log;
    Read(*manager, ProjectSettings().data);
    std::vector<uint8_t> written = Write(*manager);
    EXPECT_EQ(WrittenTags(written), (std::vector<std::string>{"Enemy", ""}));
    // The built-in layer names are written from the table; reading the result gives the same bytes.
    Bytes expected;
    expected.Strings({"Enemy", ""})
        .Layers({"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "", "Water2", "Dup", "Dup"})
        .SortingLayers({{"Back", 5, 50}, {"Mid", 6, 60}, {"Default", 0, 0}, {"Front", 7, 70}});
    // A comparison of all bytes also fixes field order, padding and the 32 layer strings, not just
    // the values.
    EXPECT_EQ(written, expected.data);
    Read(*manager, written);
    EXPECT_EQ(Write(*manager), written);

    // One non-empty tag gains an empty one; tags above 30000 are kept in memory only.
    Bytes single;
    single.Strings({"Only"}).Layers({}).SortingLayers({});
    Read(*manager, single.data);
    // 30000 is the last number written and 30001 the first left out. "Only" was read as 20000, so
    // number order puts it before "Edge".
    RegisterTag(30000, "Edge");
    RegisterTag(30001, "Far");
    EXPECT_EQ(TagNameToNumber("Far"), 30001u);
    EXPECT_EQ(WrittenTags(Write(*manager)), (std::vector<std::string>{"Only", "Edge", ""}));

    // A damaged count reads as an empty list, not an allocation of billions.
    Bytes damaged;
    damaged.U32(0x7FFFFFFF);
    Read(*manager, damaged.data);
    // The tag from the previous read is gone because a read clears the tables before it looks at
    // the data; layer 0 is back for the same reason.
    EXPECT_EQ(TagNameToNumber("Only"), kUndefinedTag);
    EXPECT_EQ(LayerToName(0), "Default");
}

TEST_F(TagManagerTest, TypeTree)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, manager, sizeof(TagManager));
    manager->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TagManager");
    // One tags node, 32 layer nodes and one sorting layer node make 34. The name of layer n is
    // therefore at index n + 1.
    ASSERT_EQ(tree.m_Children.size(), 34u);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(std::string(child.m_Name));
    EXPECT_EQ(names[0], "tags");
    EXPECT_EQ(names[1], "Builtin Layer 0");
    EXPECT_EQ(names[8], "Builtin Layer 7");
    EXPECT_EQ(names[9], "User Layer 8");
    EXPECT_EQ(names[32], "User Layer 31");
    EXPECT_EQ(names[33], "m_SortingLayers");

    struct Node
    {
        const char* path;
        const char* type;
        uint32_t meta;
    };
    for (const Node& n :
         {Node{"tags", "vector", 0x800}, Node{"tags.Array.data", "string", 0x800},
          Node{"tags.Array.data.Array.data", "char", 0x800}, Node{"Builtin Layer 3", "string", 0x10},
          Node{"User Layer 8", "string", 0}, Node{"m_SortingLayers", "vector", 0},
          Node{"m_SortingLayers.Array.data", "SortingLayerEntry", 0},
          Node{"m_SortingLayers.Array.data.name", "string", 0},
          Node{"m_SortingLayers.Array.data.userID", "unsigned int", 0},
          Node{"m_SortingLayers.Array.data.uniqueID", "unsigned int", 0}})
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, n.type);
        // The mask leaves just the two flags under test, so other flags on a node, such as
        // alignment, don't disturb the comparison.
        EXPECT_EQ(node->m_MetaFlag & (0x800u | 0x10u), n.meta);
    }
    // The alignment flag is expected on uniqueID, the last field transferred before
    // SortingLayerEntry calls Align().
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_SortingLayers.Array.data.uniqueID")->m_MetaFlag & kMetaAlignBytes, 0u);
}

TEST_F(TagManagerTest, AManagerMadeFromCodeRegistersNothing)
{
    // Earlier tests leave names in the shared tables; destroying and creating them gives a known
    // empty start.
    DestroyTagTables();
    CreateTagTables();
    TagManager* fromCode = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, 0));
    // Reset and PostLoad run without a read transfer, and it is the read that registers the
    // built-in tags and layers. That is why the lookups below find nothing.
    fromCode->Reset();
    fromCode->PostLoad(0);
    SetManagerInSlot(kTagManagerSlot, fromCode);
    EXPECT_EQ(NameToLayer("Default"), -1);
    EXPECT_EQ(LayerToName(0), "");
    EXPECT_EQ(TagNameToNumber("Untagged"), kUndefinedTag);
    EXPECT_TRUE(fromCode->GetSortingLayers().empty());
    EXPECT_EQ(SortingLayerPositionFromName("Default"), 0);
    EXPECT_STREQ(fromCode->GetName(), "TagManager");
    DestroyObjectNow(fromCode);
    EXPECT_EQ(GetManagerInSlot(kTagManagerSlot), nullptr);
    // Destroying fromCode emptied the slot, so the fixture's manager has to be put back for the
    // teardown.
    SetManagerInSlot(kTagManagerSlot, manager);
}

// ---------------------------------------------------------------------------
// Named objects

TEST(NamedObjectTest, NameBytesTypeTreeAndSharing)
{
    StartObjectModel();
    // Abstract, but produced by class id it is an object of its own class.
    Object* named = Object::Produce(kClassNamedObject, 0, kMemBaseObject, 0);
    ASSERT_NE(dynamic_cast<NamedObject*>(named), nullptr);
    EXPECT_EQ(named->GetStoredClassID(), kClassNamedObject);
    DestroyObjectNow(named);

    Object* mesh = Object::Produce(kMesh, 0, kMemBaseObject, 0);
    ASSERT_NE(dynamic_cast<NamedObject*>(mesh), nullptr);
    EXPECT_STREQ(mesh->GetName(), "");
    // An unnamed object writes just the zero length. "abc" below takes its length, three
    // characters and one zero of padding.
    EXPECT_EQ(Write(*mesh), (std::vector<uint8_t>{0, 0, 0, 0}));

    mesh->SetName("abc");
    EXPECT_EQ(Write(*mesh), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0}));
    // The pointers are compared, not the text: an unchanged address shows that setting an equal
    // name kept the existing storage.
    const char* before = mesh->GetName();
    mesh->SetName("abc"); // the same name: no new copy
    EXPECT_EQ(mesh->GetName(), before);
    mesh->SetName(nullptr);
    EXPECT_STREQ(mesh->GetName(), "");

    Object* copy = Object::Produce(kMesh, 0, kMemBaseObject, 0);
    std::vector<uint8_t> five = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    // The length field, five characters and three padding bytes add up to the 12 bytes consumed.
    EXPECT_EQ(Read(*copy, five), 12u);
    EXPECT_STREQ(copy->GetName(), "hello");
    Read(*copy, {8, 0, 0, 0, 'T', 'e', 'x', 't', 'M', 'e', 's', 'h'});
    // Equal addresses show that a name known to the common table points into that table after a
    // read.
    EXPECT_EQ(copy->GetName(), GetCommonNameTable().Find("TextMesh")); // shared again

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, mesh, 0);
    mesh->TransferTypeTree(transfer);
    EXPECT_EQ(tree.m_Type, "Mesh");
    ASSERT_FALSE(tree.m_Children.empty());
    const TypeTree& name = tree.m_Children.front();
    EXPECT_EQ(name.m_Name, "m_Name");
    EXPECT_EQ(name.m_Type, "string");
    ASSERT_NE(FindTypeTreeNodeByPath(tree, "m_Name.Array.size"), nullptr);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Name.Array")->m_Type, "Array");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Name.Array.data")->m_Type, "char");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Name.Array.data")->m_ByteSize, 1);

    DestroyObjectNow(copy);
    DestroyObjectNow(mesh);
}

// The name field is hidden from the editor: its node and those under it carry flag 1.
TEST(NamedObjectNameFlagTest, TheNameNodeIsHiddenInTheEditor)
{
    StartObjectModel();
    Object* mesh = Object::Produce(kMesh, 0, kMemBaseObject, 0);
    ASSERT_NE(mesh, nullptr);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, mesh, 0);
    mesh->TransferTypeTree(transfer);
    // The flag has to reach the nested array and character nodes as well as the field itself.
    for (const char* path : {"m_Name", "m_Name.Array", "m_Name.Array.data"})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(node->m_MetaFlag & kMetaHideInEditor, uint32_t(kMetaHideInEditor)) << path;
    }
    DestroyObjectNow(mesh);
}
