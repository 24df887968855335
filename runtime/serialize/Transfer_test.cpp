// The four transfer visitors over the test classes: binary form, type trees,
// reference remapping and collection, damaged input.
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace serialize_test;

namespace
{
// A field list small enough to spell out its type tree.
struct Small
{
    int32_t a = 7;
    TestVector3 v{1, 2, 3};
    std::string s = "ab";
    bool b = true;
    uint8_t u = 5;
    std::vector<TestVector3> arr;

    static const char* GetTypeString() { return "Small"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(v, "v");
        transfer.Transfer(s, "s");
        transfer.Transfer(b, "b");
        transfer.Transfer(u, "u");
        // Align pads the stream after the field just transferred. In a type tree it leaves 0x4000
        // on that field, so u carries the flag while b, written just before it, stays at 0x0.
        transfer.Align();
        transfer.Transfer(arr, "arr");
    }
};

// Each field takes a different form in the stream, and most lengths are chosen to leave a gap: the
// two characters of s need two bytes of padding, the three bytes of v need one. The order fixes
// the offsets the hand-written bytes rely on: a at 0, s at 4, b at 12, v at 16, p at 24, shorts at
// 32, raw at 40, empty at 48, m at 52 and d at 60, 68 bytes in all. Adding or moving a field
// shifts the byte indices used by the test.
struct Fixture
{
    int32_t a = 7;
    std::string s = "ab";
    bool b = true;
    uint8_t u = 5;
    std::vector<uint8_t> v{1, 2, 3};
    PPtr<Object> p = PPtr<Object>::FromInstanceID(42);
    std::vector<int16_t> shorts{-2};
    DynamicArray<uint8_t> raw;
    std::string empty;
    std::map<int16_t, uint8_t> m{{1, 2}};
    double d = 1.0;

    static const char* GetTypeString() { return "Fixture"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(s, "s");
        transfer.Transfer(b, "b");
        transfer.Transfer(u, "u");
        // b and u end at offset 14, and this moves v's count to 16.
        transfer.Align();
        transfer.Transfer(v, "v");
        transfer.Transfer(p, "p");
        transfer.Transfer(shorts, "shorts");
        transfer.TransferTypeless(raw, "raw");
        transfer.Transfer(empty, "empty");
        transfer.Transfer(m, "m");
        // The map's count takes 52 to 55, its key two bytes and its value one, ending at 59.
        // Aligning here puts d at 60.
        transfer.Align();
        transfer.Transfer(d, "d");
    }
};

// The id is not 0, so a result of 0 after a transfer shows that the reference was converted or
// overwritten and not merely left at its initial state.
struct Holder
{
    PPtr<Object> p = PPtr<Object>::FromInstanceID(-12);
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(p, "p");
    }
};

// Three ways to pass meta flags: two combined on a nested structure, one that concerns numbering,
// and none. The field after the flagged integer shows what numbering does once a node was skipped.
struct Flagged
{
    TestVector3 hidden;
    int32_t unnumbered = 0;
    int32_t last = 0;
    static const char* GetTypeString() { return "Flagged"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hidden, "hidden", kMetaHideInEditor | kMetaCollectReferences);
        transfer.Transfer(unnumbered, "unnumbered", kMetaNoIndex);
        transfer.Transfer(last, "last");
    }
};

// References sit in each place a container can hold them: map key, map value, set element, and
// inside a vector that is itself a map value. The flag on lists has to travel through two
// container levels to reach its references.
struct Containers
{
    std::map<PPtr<Object>, PPtr<Object>> byObject;
    std::set<PPtr<Object>> objects;
    std::map<int32_t, std::vector<PPtr<Object>>> lists;
    static const char* GetTypeString() { return "Containers"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(byObject, "byObject");
        transfer.Transfer(objects, "objects");
        transfer.Transfer(lists, "lists", kMetaCollectReferences);
    }
};

// One line per node in pre-order: depth, name, type, size, index, is-array, meta flags.
std::string Describe(const TypeTree& node, int depth = 0)
{
    std::ostringstream out;
    // Two spaces per level. Hexadecimal is switched on just before the flags, so sizes and indices
    // stay decimal and a variable size prints as -1.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.m_Name << ' ' << node.m_Type << ' '
        << node.m_ByteSize << " #" << node.m_Index << (node.m_IsArray ? " array" : "") << " 0x" << std::hex
        << node.m_MetaFlag << std::dec << '\n';
    for (const TypeTree& child : node.m_Children)
        out << Describe(child, depth + 1);
    return out.str();
}

// Builds the tree of a plain value that is not an Object, under the same root name "Base" that
// objects use. GenerateTypeTree is the counterpart for objects. The flags reach the visitor and
// can change how nodes are numbered.
template <class T>
TypeTree BuildTree(T& value, uint32_t flags = 0)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, flags, nullptr, 0);
    transfer.Transfer(value, "Base");
    return tree;
}

// Taking int lets character literals and values such as 0xff stand in one braced list without a
// narrowing error. Each value is cut to its low 8 bits.
std::vector<uint8_t> ByteList(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

const char kTransferCorruptedPrefix[] = "The file 'MemoryStream' is corrupted! Remove it and launch vanta again!";

// rfind with start position 0 can match only at the beginning of the text, so this counts messages
// that begin with the prefix and allows anything to follow it. Messages of another kind are not
// counted, which is why some tests also check the total size of the log.
int CountTransferCorrupted(const objects_test::LogCapture& log)
{
    int n = 0;
    for (const auto& m : log.All())
        if (m.text.rfind(kTransferCorruptedPrefix, 0) == 0)
            ++n;
    return n;
}

class TransferTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
};
}

// A root exists even when there is nothing to describe. Its size is 0, the sum over no children,
// and not -1, which marks a size that varies with the content.
TEST_F(TransferTest, ClassWithoutFieldsIsOneBaseNodeAndWritesNoBytes)
{
    Object* object = Object::Produce(kClassEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    TypeTree tree;
    GenerateTypeTree(*object, tree, 0);
    EXPECT_EQ(Describe(tree), "Base EditorExtension 0 #0 0x0\n");
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_EQ(tree.m_Father, nullptr);

    DynamicArray<uint8_t> buffer;
    buffer.PushBack(99); // replaced
    WriteObjectToMemory(*object, buffer, 0);
    EXPECT_EQ(buffer.Size(), 0u);
    DestroyObjectNow(object);
}

// The target starts with other content in its containers, so a visitor that appended to them or
// merged into them would fail the comparison.
TEST_F(TransferTest, WriteThenReadRestoresEveryKindOfField)
{
    TestEverything written = MakeEverything();
    std::vector<uint8_t> bytes = WriteToBytes(written);

    // Reading replaces what the containers held.
    TestEverything read;
    read.points = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    read.lookup = {{"zzz", 1}};
    read.tags = {100};
    read.weights.PushBack(4.0f);
    objects_test::LogCapture log;
    // The returned position equals the stream length, so reading consumed everything that writing
    // produced, the padding included.
    EXPECT_EQ(ReadFromBytes(read, bytes), bytes.size());
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(log.All().empty());

    // Written again, the bytes are the same.
    EXPECT_EQ(WriteToBytes(read), bytes);
}

// Pins the stream format itself. A round trip alone would still pass if reading and writing
// changed in the same way, but data already stored in the old form would no longer load.
TEST_F(TransferTest, BinaryFormMatchesHandWrittenBytes)
{
    Fixture fixture;
    fixture.raw.PushBack(9);

    std::vector<uint8_t> expected = ByteList({
        0x07, 0x00, 0x00, 0x00,                         // a
        0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00,   // s, padded
        0x01, 0x05, 0x00, 0x00,                         // b, u, Align
        0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x00, // v, padded
        0x2a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // p: instance id, 0
        0x01, 0x00, 0x00, 0x00, 0xfe, 0xff, 0x00, 0x00, // shorts, padded
        0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, // raw, padded
        0x00, 0x00, 0x00, 0x00,                         // empty
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, // m: {1: 2}, Align
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f, // d
    });
    EXPECT_EQ(WriteToBytes(fixture), expected);

    // Reading ignores the word after an instance id.
    std::vector<uint8_t> input = expected;
    // p starts at offset 24: its id fills 24 to 27 and the second word 28 to 31. Setting 28 and 29
    // makes that word nonzero, and the id must still come out as 42.
    input[28] = 0xff;
    input[29] = 0xff;
    Fixture read;
    // The new Fixture starts with the same defaults as the one written, so these fields are
    // changed first. Otherwise the checks below could pass on values that were never read.
    read.a = 0;
    read.s.clear();
    read.v.clear();
    read.p = PPtr<Object>();
    read.m.clear();
    EXPECT_EQ(ReadFromBytes(read, input), input.size());
    EXPECT_EQ(read.a, 7);
    EXPECT_EQ(read.s, "ab");
    EXPECT_EQ(read.v, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(read.p.GetInstanceID(), 42);
    EXPECT_EQ(read.shorts, (std::vector<int16_t>{-2}));
    // Stops the test on a wrong size, since the next line would index an element that may not
    // exist.
    ASSERT_EQ(read.raw.Size(), 1u);
    EXPECT_EQ(read.raw[0], 9);
    EXPECT_EQ(read.m, (std::map<int16_t, uint8_t>{{1, 2}}));
    EXPECT_EQ(read.d, 1.0);
}

TEST_F(TransferTest, ReferencesAsFileReferencesGoThroughThePersistentManager)
{
    Holder holder;
    // No serialized file is being written or read: an id has no file reference.
    EXPECT_EQ(WriteToBytes(holder, kTransferFileReferences), ByteList({0, 0, 0, 0, 0, 0, 0, 0}));
    // The eight bytes are two words, 1 and 5. They are consumed in full even though the reference
    // cannot be resolved, so the fields after it would still be read from the right place. The id
    // goes from -12 to 0 instead of keeping its old value.
    EXPECT_EQ(ReadFromBytes(holder, ByteList({1, 0, 0, 0, 5, 0, 0, 0}), kTransferFileReferences), 8u);
    EXPECT_EQ(holder.p.GetInstanceID(), 0);
}

TEST_F(TransferTest, TypeTreeOfNestedStructureHasNamesTypesSizesIndicesAndFlags)
{
    Small small;
    TypeTree tree = BuildTree(small);
    // Indices count nodes in pre-order from 0. Base, s and arr have size -1 because their length
    // depends on the content, while v is the sum of three floats, 12. The string's Array node
    // carries 0x4000 for its padding, and its ancestors s and Base carry 0x8000 to say that
    // something below them aligns. The 0x1 on that Array passes down to size and data, but 0x4000
    // does not. arr needs no padding, as its elements are multiples of 4 bytes.
    EXPECT_EQ(Describe(tree), "Base Small -1 #0 0x8000\n"
                              "  a int 4 #1 0x0\n"
                              "  v Vector3f 12 #2 0x0\n"
                              "    x float 4 #3 0x0\n"
                              "    y float 4 #4 0x0\n"
                              "    z float 4 #5 0x0\n"
                              "  s string -1 #6 0x8000\n"
                              "    Array Array -1 #7 array 0x4001\n"
                              "      size int 4 #8 0x1\n"
                              "      data char 1 #9 0x1\n"
                              "  b bool 1 #10 0x0\n"
                              "  u UInt8 1 #11 0x4000\n"
                              "  arr vector -1 #12 0x0\n"
                              "    Array Array -1 #13 array 0x0\n"
                              "      size int 4 #14 0x0\n"
                              "      data Vector3f 12 #15 0x0\n"
                              "        x float 4 #16 0x0\n"
                              "        y float 4 #17 0x0\n"
                              "        z float 4 #18 0x0\n");
    // Every father pointer leads back up to the root.
    const TypeTree* deepest = FindTypeTreeNodeByPath(tree, "arr.Array.data.z");
    ASSERT_NE(deepest, nullptr);
    int depth = 0;
    // The walk stops at the root, whose father is null. From z it passes data, Array and arr to
    // Base, which is 4 steps.
    for (const TypeTree* node = deepest; node->m_Father; node = node->m_Father)
        ++depth;
    EXPECT_EQ(depth, 4);
}

TEST_F(TransferTest, MetaFlagsAreInheritedAndNoIndexNodesAreSkipped)
{
    Flagged flagged;

    // The size of Base is 12 + 4 + 4 = 20, so a node without an index still counts towards the
    // size. The children of hidden take over its 0x41. The unnumbered node gets -1 and uses up no
    // number, so last follows z (4) with 5.
    EXPECT_EQ(Describe(BuildTree(flagged, kTransferNoIndexForFlaggedNodes)), "Base Flagged 20 #0 0x0\n"
                                                                             "  hidden Vector3f 12 #1 0x41\n"
                                                                             "    x float 4 #2 0x41\n"
                                                                             "    y float 4 #3 0x41\n"
                                                                             "    z float 4 #4 0x41\n"
                                                                             "  unnumbered int 4 #-1 0x1000\n"
                                                                             "  last int 4 #5 0x0\n");
    // Without the transfer flag the node is numbered like any other.
    TypeTree numbered = BuildTree(flagged);
    // Base is 0, hidden and its three floats are 1 to 4, so this node is 5 and the next moves up
    // to 6.
    EXPECT_EQ(FindTypeTreeNodeByPath(numbered, "unnumbered")->m_Index, 5);
    EXPECT_EQ(FindTypeTreeNodeByPath(numbered, "last")->m_Index, 6);
}

// Unlike the trees built from plain values, this one comes from a live object, so byte offsets can
// be compared with the real addresses of its members.
TEST_F(TransferTest, TypeTreeOfObjectRecordsVersionOffsetsAndReferences)
{
    auto* object = Produce<TestObject>();
    TypeTree tree;
    GenerateTypeTree(*object, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TestObject");
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(tree.m_ByteOffset, 0);

    // Distance in bytes from the start of the object. It also works for members of nested
    // structures, because tree offsets count from the object and not from the enclosing field.
    auto offsetOf = [&](const void* field) {
        return static_cast<int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(object));
    };
    // The marker for an unchecked offset is -2 because -1 is a real expected value: it is the
    // offset of nodes that have no place inside the object, such as an array element or the two
    // parts of a reference.
    struct Expectation
    {
        const char* path;
        const char* type;
        int size;
        int offset; // -2: not checked
        uint32_t flags;
    };
    const Expectation expectations[] = {
        {"m_Everything", "Everything", -1, offsetOf(&object->everything), 0x8000},
        {"m_Everything.position.y", "float", 4, offsetOf(&object->everything.position.y), 0},
        {"m_Everything.points.Array.data", "Vector3f", 12, -1, 0}, // a local element
        {"m_Everything.layer", "UInt8", 1, offsetOf(&object->everything.layer), 0x4000},
        {"m_Everything.bytes", "vector", -1, -2, 0x8000},
        {"m_Everything.bytes.Array.data", "UInt8", 1, -1, 0},
        {"m_Everything.lookup.Array.data", "pair", -1, -2, 0x8000},
        {"m_Everything.lookup.Array.data.first", "string", -1, -2, 0x8000},
        {"m_Everything.lookup.Array.data.second", "int", 4, -2, 0},
        {"m_Everything.tags", "set", -1, -2, 0},
        {"m_Everything.pair.second", "double", 8, -2, 0},
        {"m_Everything.big", "SInt64", 8, -2, 0},
        {"m_Everything.target", "PPtr<Object>", 8, -2, 0x40},
        {"m_Everything.target.m_FileID", "int", 4, -1, 0x41},
        {"m_Everything.target.m_PathID", "int", 4, -1, 0x41},
        {"m_Everything.image data", "TypelessData", -1, -2, 0x4000},
        {"m_Everything.image data.data", "UInt8", 1, -2, 0},
        {"m_Follow", "PPtr<Object>", 8, offsetOf(&object->follow), 0x40},
        {"m_NotFollow", "PPtr<Object>", 8, offsetOf(&object->notFollow), 0},
        {"m_Lazy", "PPtr<Object>", 8, offsetOf(&object->lazy), 0x40},
    };
    // Nodes are looked up by path and not by position, so fields added to the test classes do not
    // disturb this table. Paths are split at dots alone, which is why the name "image data" can
    // contain a space.
    for (const Expectation& e : expectations)
    {
        SCOPED_TRACE(e.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, e.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, e.type);
        EXPECT_EQ(node->m_ByteSize, e.size);
        if (e.offset != -2)
        {
            EXPECT_EQ(node->m_ByteOffset, e.offset);
        }
        EXPECT_EQ(node->m_MetaFlag, e.flags);
    }
    DestroyObjectNow(object);
}

TEST_F(TransferTest, FindTypeTreeNodeByPathMatchesWholeNamesOnly)
{
    Small small;
    TypeTree tree = BuildTree(small);
    // The new node's name stays empty, which gives an empty path component something to match. The
    // reference remains valid because nothing is added to the root's children after it.
    TypeTree& unnamed = tree.m_Children.emplace_back();
    unnamed.m_Father = &tree;
    unnamed.m_Type = "unnamed";

    struct Case
    {
        const char* path;
        const char* type; // null: not found
    };
    // A path is relative to the root, so "a" and not "Base.a" finds the first field.
    const Case cases[] = {
        {"a", "int"},
        {"v.y", "float"},
        {"arr.Array.data.x", "float"},
        {"s.Array.size", "int"},
        {"A", nullptr},     // case matters
        {"ar", nullptr},    // the whole name
        {"v.y.z", nullptr}, // below a leaf
        {"v..y", nullptr},  // an empty component matches only an empty name
        {".a", "x"},        // ...which the tree has: its children are searched for "a"
        {"", "unnamed"},
    };
    // This child shares the name "a" with a field of the root but has type "x", so the type found
    // tells which of the two the path ".a" reached.
    unnamed.m_Children.emplace_back().m_Name = "a";
    unnamed.m_Children.back().m_Type = "x";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        if (!c.type)
        {
            EXPECT_EQ(node, nullptr);
        }
        else
        {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->m_Type, c.type);
        }
    }
}

// Copy construction takes over everything, whereas assignment takes the description and leaves the
// target's own link to memory in place. Both must point the fathers of the copied nodes into the
// new tree, or they would refer to the source and dangle once it is gone.
TEST_F(TransferTest, TypeTreeCopyAndAssignment)
{
    Small small;
    TypeTree source = BuildTree(small);
    // Both values differ from what the copy and the target would otherwise hold, so it is visible
    // whether they were carried over.
    source.m_ByteOffset = 12;
    int marker = 0;
    source.m_DirectPtr = &marker;

    TypeTree copy(source);
    EXPECT_EQ(Describe(copy), Describe(source));
    EXPECT_EQ(copy.m_ByteOffset, 12);
    EXPECT_EQ(copy.m_DirectPtr, &marker);
    for (const TypeTree& child : copy.m_Children)
        EXPECT_EQ(child.m_Father, &copy);
    // Looks one level deeper than the loop above: the father of x has to be the copy's own v, not
    // the one in the source.
    EXPECT_EQ(FindTypeTreeNodeByPath(copy, "v.x")->m_Father, FindTypeTreeNodeByPath(copy, "v"));

    TypeTree target;
    target.m_ByteOffset = 5;
    target.m_DirectPtr = nullptr;
    target = source;
    EXPECT_EQ(Describe(target), Describe(source));
    // The offset stays 5 and does not become the source's 12, and the pointer below stays null.
    // Code that assigns a tree must set these two itself if it wants them changed.
    EXPECT_EQ(target.m_ByteOffset, 5);
    EXPECT_EQ(target.m_DirectPtr, nullptr);
    for (const TypeTree& child : target.m_Children)
        EXPECT_EQ(child.m_Father, &target);
}

// Two layouts are the same when data stored with one can be read in place with the other. What
// merely describes or places a node, such as its index, its offset or unrelated flag bits, does
// not count.
TEST_F(TransferTest, IsSameLayoutComparesSizesNamesTypesVersionsAndAlignment)
{
    Small small;
    const TypeTree base = BuildTree(small);
    struct Case
    {
        const char* what;
        void (*change)(TypeTree&);
        bool same;
    };
    // The front child is a (int, 4 bytes, flags 0x0) and the back child is arr, so each change
    // below really alters the tree: adding the alignment flag to u, for example, would change
    // nothing because it has it already.
    const Case cases[] = {
        {"unchanged", [](TypeTree&) {}, true},
        {"index", [](TypeTree& t) { t.m_Children.front().m_Index = 77; }, true},
        {"other meta bits", [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= 0x41; }, true},
        {"byte offset", [](TypeTree& t) { t.m_Children.front().m_ByteOffset = 3; }, true},
        {"is-array", [](TypeTree& t) { t.m_Children.front().m_IsArray = 1; }, true},
        {"name", [](TypeTree& t) { t.m_Children.front().m_Name = "b2"; }, false},
        {"type", [](TypeTree& t) { t.m_Children.back().m_Type = "staticvector"; }, false},
        {"size", [](TypeTree& t) { t.m_Children.front().m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.m_Version = 2; }, false},
        {"alignment", [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= kMetaAlignBytes; }, false},
        {"child count", [](TypeTree& t) { t.m_Children.pop_back(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts from a new copy for each case so that changes do not pile up.
        TypeTree changed = base;
        c.change(changed);
        // Asked in both directions, since a comparison that walked only one side's children could
        // miss the child removed from the other.
        EXPECT_EQ(base.IsSameLayout(changed), c.same);
        EXPECT_EQ(changed.IsSameLayout(base), c.same);
    }
}

TEST_F(TransferTest, TruncatedStreamLogsOnceAndReadsZeros)
{
    TestEverything written = MakeEverything();
    std::vector<uint8_t> bytes = WriteToBytes(written);
    // Runs through each proper prefix, from no bytes at all to one byte short, so the cut falls
    // inside counts, elements and padding alike.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Exactly the prefix, in a buffer of its own size: ASan catches any read beyond it.
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
        // Starts out filled, so a zero or an empty container afterwards was put there by the read
        // and is not a leftover initial value.
        TestEverything read = MakeEverything();
        objects_test::LogCapture log;
        ReadFromBytes(read, prefix);
        // Many fields fail after the cut, but the damage is reported once for the whole read. The
        // next check makes sure that no other message came with it.
        EXPECT_EQ(CountTransferCorrupted(log), 1);
        EXPECT_EQ(log.All().size(), 1u);
        // number is the first field and takes 4 bytes. With 1 to 3 of them present it reads as 0,
        // not as a value pieced together from the bytes available.
        EXPECT_EQ(read.number, length < 4 ? 0 : written.number);
    }

    // Cut right after the name: everything after reads as zero or empty.
    size_t afterName = 4 + 12 + 4 + 8; // number, position, "Seven" padded
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(afterName));
    TestEverything read = MakeEverything();
    objects_test::LogCapture log;
    ReadFromBytes(read, prefix);
    EXPECT_EQ(read.name, "Seven");
    EXPECT_TRUE(read.points.empty());
    EXPECT_FALSE(read.enabled);
    EXPECT_TRUE(read.keys.empty());
    EXPECT_TRUE(read.lookup.empty());
    EXPECT_EQ(read.big, 0);
    EXPECT_EQ(read.target.GetInstanceID(), 0);
    EXPECT_EQ(read.image.Size(), 0u);
}

TEST_F(TransferTest, CountsThatCannotFitAreRejectedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each field's count claims far more than the 12 bytes of the stream.
    const Case cases[] = {
        {"array of structures", ByteList({0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"string", ByteList({0xff, 0xff, 0xff, 0x7f, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})},
        {"plain array", ByteList({0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"map", ByteList({0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"raw bytes", ByteList({0x09, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8})},
    };
    // Each case reads into a different type, so the loop goes by index and the switch picks the
    // target. The order of the cases above must match the case labels. Targets start with content
    // where that shows they are emptied on rejection and not left as they were.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        objects_test::LogCapture log;
        switch (i)
        {
        case 0:
        {
            std::vector<TestKeyframe> keys(2);
            ReadFromBytes(keys, cases[i].bytes);
            EXPECT_TRUE(keys.empty());
            break;
        }
        case 1:
        {
            std::string text = "old";
            ReadFromBytes(text, cases[i].bytes);
            EXPECT_EQ(text, "");
            break;
        }
        case 2:
        {
            // The count is 0x40000000. Multiplied by 4 bytes per float it gives 2^32, which is 0
            // in 32-bit arithmetic, so a size check that multiplied in 32 bits would let it
            // through.
            DynamicArray<float> values;
            ReadFromBytes(values, cases[i].bytes);
            EXPECT_EQ(values.Size(), 0u);
            break;
        }
        case 3:
        {
            // An entry takes at least 8 bytes, 4 for the key and 4 for the count of an empty
            // string. With 8 bytes left after the map's own count, one entry could fit, not the
            // 0x10000000 claimed.
            std::map<int32_t, std::string> map{{1, "x"}};
            ReadFromBytes(map, cases[i].bytes);
            EXPECT_TRUE(map.empty());
            break;
        }
        case 4:
        {
            // The closest case: 9 bytes are claimed and 8 are left. It needs its own reader
            // because raw bytes go through TransferTypeless, which has to be called between
            // InitRead and EndRead.
            std::vector<uint8_t> raw{1};
            ReadTransfer transfer;
            DynamicArray<uint8_t> buffer;
            buffer.Assign(cases[i].bytes.data(), cases[i].bytes.data() + cases[i].bytes.size());
            MemoryCacheReader reader(buffer);
            transfer.GetCache().InitRead(reader, 0, buffer.Size());
            transfer.TransferTypeless(raw, "raw");
            transfer.GetCache().EndRead();
            EXPECT_TRUE(raw.empty());
            break;
        }
        }
        EXPECT_EQ(CountTransferCorrupted(log), 1);
    }
}

TEST_F(TransferTest, TypelessDataAlignment)
{
    // Reading a count of 0 does not align; reading with no destination skips and aligns.
    DynamicArray<uint8_t> buffer;
    std::vector<uint8_t> bytes = ByteList({0, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9, 0, 0xaa, 0, 0, 0});
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    // Starts at the odd position 1 on purpose and covers the 15 bytes up to 16. Had a read of 0
    // bytes aligned, the position would have moved to 4.
    transfer.GetCache().InitRead(reader, 1, 15);
    transfer.ReadTypelessData(0, nullptr);
    EXPECT_EQ(transfer.GetCache().GetPosition(), 1u);
    transfer.GetCache().SetPosition(4);
    uint32_t size;
    transfer.ReadTypelessDataSize(size);
    EXPECT_EQ(size, 3u);
    // The count ended at 8 and the three bytes end at 11, which aligns to 12. The 0xaa at 12
    // belongs to whatever comes next and must not be consumed.
    transfer.ReadTypelessData(size, nullptr);
    EXPECT_EQ(transfer.GetCache().GetPosition(), 12u);
    // EndRead gives the position within the reader, not the number of bytes read: counted from the
    // start at 1 that would be 11.
    EXPECT_EQ(transfer.GetCache().EndRead(), 12u);

    // Writing pads to 4 also after 0 bytes.
    DynamicArray<uint8_t> out;
    MemoryCacheWriter writer(out);
    WriteTransfer write;
    write.GetCache().InitWrite(writer);
    uint8_t one = 1;
    // One byte moves the writer off the boundary, so the padding after an empty block can be seen:
    // position 1 becomes 4. A reader that skips alignment after a count of 0 has to allow for this
    // where the position was not already aligned.
    write.GetCache().Write(one);
    write.WriteTypelessData(0, nullptr);
    EXPECT_EQ(write.GetCache().GetPosition(), 4u);
    write.GetCache().FinishWriting();
    EXPECT_EQ(out.Size(), 4u);
}

namespace
{
// Stands in for the id mapping of a real remap. The shift by 1000 makes a mapped id easy to tell
// from its original (42 becomes 1042, -12 becomes 988), and 0 stays 0 so that a null reference
// remains null.
struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<std::pair<InstanceID, uint32_t>> seen;
    InstanceID MapInstanceID(InstanceID id, uint32_t flags) override
    {
        seen.emplace_back(id, flags);
        return id == 0 ? 0 : id + 1000;
    }
};
}

TEST_F(TransferTest, RemappingVisitsEveryReferenceWithItsFieldFlags)
{
    auto* object = Produce<TestObject>();
    object->everything = MakeEverything(); // target 42 (0x40), targets -12 and 0
    object->follow = PPtr<Object>::FromInstanceID(2);
    object->notFollow = PPtr<Object>::FromInstanceID(4);
    object->lazy.SetInstanceID(6);

    // The pass without writing back has to come first. The second pass then expects the same ids,
    // which proves that the first left the object unchanged. Had it written, the second would have
    // seen 1042 in place of 42.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        RecordingFunctor functor;
        RemapPPtrsTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        object->TransferRemapPPtrs(transfer);
        EXPECT_EQ(functor.seen, (std::vector<std::pair<InstanceID, uint32_t>>{
                                    {42, 0x40}, {-12, 0}, {0, 0}, {2, 0x40}, {4, 0}, {6, 0x40}}));
        // The flags of a field are in force only while it is visited. If they were left behind,
        // the next field would be reported with flags that are not its own.
        EXPECT_EQ(transfer.GetCurrentFieldFlags(), 0u);
    }
    // The second pass wrote the mapped ids back; the lazy reference is unresolved again.
    EXPECT_EQ(object->everything.target.GetInstanceID(), 1042);
    EXPECT_EQ(object->everything.targets[0].GetInstanceID(), 988);
    EXPECT_EQ(object->everything.targets[1].GetInstanceID(), 0);
    EXPECT_EQ(object->follow.GetInstanceID(), 1002);
    EXPECT_EQ(object->notFollow.GetInstanceID(), 1004);
    EXPECT_FALSE(object->lazy.IsResolved());
    EXPECT_EQ(object->lazy.GetInstanceID(), 1006);
    DestroyObjectNow(object);
}

// Keys of a map and elements of a set cannot be changed in place, as their order depends on them,
// so remapping has to put the entries in again under their new ids.
TEST_F(TransferTest, RemappingMapsKeysAndValuesOfContainers)
{
    Containers c;
    c.byObject[PPtr<Object>::FromInstanceID(2)] = PPtr<Object>::FromInstanceID(4);
    c.objects.insert(PPtr<Object>::FromInstanceID(6));
    c.lists[1] = {PPtr<Object>::FromInstanceID(8)};

    RecordingFunctor functor;
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(c, "Base");
    // A key is visited before its value. The integer key of lists is not reported, and the flag
    // given to that field arrives at the reference inside its vector.
    EXPECT_EQ(functor.seen,
              (std::vector<std::pair<InstanceID, uint32_t>>{{2, 0}, {4, 0}, {6, 0}, {8, kMetaCollectReferences}}));
    // Still one entry: the one under the old key 2 has not stayed behind beside the new one.
    ASSERT_EQ(c.byObject.size(), 1u);
    EXPECT_EQ(c.byObject.begin()->first.GetInstanceID(), 1002);
    EXPECT_EQ(c.byObject.begin()->second.GetInstanceID(), 1004);
    EXPECT_EQ(c.objects.begin()->GetInstanceID(), 1006);
    EXPECT_EQ(c.lists[1][0].GetInstanceID(), 1008);
}

// The path runs from a through follow to b, and from b through lazy to c. An object already
// collected must not be entered again, or the cycle between a and b and the reference of c to
// itself would never end.
TEST_F(TransferTest, CollectingFollowsFlaggedReferencesAndEndsOnCycles)
{
    auto* a = Produce<TestObject>();
    auto* b = Produce<TestObject>();
    auto* c = Produce<TestObject>();
    auto* d = Produce<TestObject>();
    a->follow = b;
    // notFollow carries no collect flag, so d stays out of the result although a refers to it.
    a->notFollow = d;
    a->everything.target = PPtr<Object>::FromInstanceID(999998); // nothing has this id
    b->follow = a;                                               // a cycle
    b->lazy = c;
    c->everything.target = c; // to itself

    std::set<InstanceID> ids;
    CollectReferencedObjects(*a, ids);
    // The starting object is part of the result. The id 999998 is not, because no object could be
    // found for it.
    EXPECT_EQ(ids, (std::set<InstanceID>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));

    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c),
                      static_cast<Object*>(d)})
        DestroyObjectNow(o);
}

TEST_F(TransferTest, RenamedFieldTable)
{
    const RenamedFieldNames* camera = FindRenamedFieldOldNames("Camera", "orthographic");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->size(), 1u);
    EXPECT_EQ(camera->count("is ortho graphic"), 1u);
    // The table is searched by the new name alone. An old name is a result and does not work as a
    // key.
    EXPECT_EQ(FindRenamedFieldOldNames("Camera", "is ortho graphic"), nullptr);

    // Keys and names compare by content, not by pointer.
    std::string className = "SkinnedMeshRenderer";
    std::string newName = "m_Mesh";
    const RenamedFieldNames* mesh = FindRenamedFieldOldNames(className.c_str(), newName.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->count("m_LodMesh"), 1u);

    // Registering the same pair twice leaves one entry, while a further old name joins the set of
    // the same new name, hence 2 and not 3 below. The class name is used by this test alone, so
    // entries of other classes stay as they are.
    RegisterRenamedField("TestRenamed", "m_Old", "m_New");
    RegisterRenamedField("TestRenamed", "m_Old", "m_New");
    RegisterRenamedField("TestRenamed", "m_Older", "m_New");
    const RenamedFieldNames* renamed = FindRenamedFieldOldNames("TestRenamed", "m_New");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->size(), 2u);
    EXPECT_EQ(renamed->count("m_Old"), 1u);
    EXPECT_EQ(renamed->count("m_Older"), 1u);
}

namespace
{
// A room of one buffer that records how each array came in.
class RecordingRoom final : public PlainArrayRoom
{
public:
    // Hands out space that the reader fills afterwards, used when the bytes do not lie in one
    // piece. Fill is the other way in, for bytes that can be copied straight from the reader's
    // block. Both may return null, and the array then allocates for itself.
    void* Take(size_t size, size_t alignment, size_t left) override
    {
        takes.push_back(size);
        return Place(size, alignment, left);
    }
    void* Fill(const void* source, size_t size, size_t alignment, size_t left) override
    {
        // Recorded before the space is requested, so a refused array appears in the list too. That
        // is why the case with no room left still expects 24 and 80.
        fills.push_back(size);
        void* room = Place(size, alignment, left);
        if (room)
            std::memcpy(room, source, size);
        return room;
    }

    // Makes each request fail, whatever space is left.
    bool full = false;
    std::vector<size_t> takes, fills, lefts;
    // Place aligns offsets and not addresses, so the buffer itself has to start on a boundary at
    // least as strict as any alignment requested, here up to 16.
    alignas(16) uint8_t bytes[256] = {};
    size_t used = 0;

private:
    void* Place(size_t size, size_t alignment, size_t left)
    {
        lefts.push_back(left);
        // Rounds up to the next multiple: with 5 bytes used and an alignment of 4, (5 + 3) / 4 * 4
        // gives 8. The alignment must not be 0.
        used = (used + alignment - 1) / alignment * alignment;
        if (full || used + size > sizeof bytes)
            return nullptr;
        void* at = bytes + used;
        used += size;
        return at;
    }
};

// The std::vector between the two DynamicArrays checks that another kind of container neither asks
// for the room nor upsets the array after it.
struct TwoArrays
{
    DynamicArray<uint32_t> first;
    std::vector<uint32_t> second;
    DynamicArray<uint32_t> third;

    static const char* GetTypeString() { return "TwoArrays"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Transfer(third, "third");
    }
};
}

// With a room set, plain DynamicArrays keep their elements in it, filled from where the
// reader holds the bytes (taken and read when they cross the reader's block); other
// containers, empty arrays and a room that has nothing left allocate as before.
TEST_F(TransferTest, PlainArraysReadIntoTheRoomSet)
{
    TwoArrays stored;
    for (uint32_t i = 0; i < 6; ++i)
        stored.first.PushBack(100 + i);
    stored.second = {7, 8};
    for (uint32_t i = 0; i < 20; ++i)
        stored.third.PushBack(i * i);
    const std::vector<uint8_t> bytes = WriteToBytes(stored);
    // Three counts of 4 bytes and elements of 24, 8 and 80 bytes make 124. The elements of first
    // lie at 4 to 27 and those of third at 44 to 123, which the block sizes and the remaining
    // sizes below depend on.
    ASSERT_EQ(bytes.size(), 4u + 24 + 4 + 8 + 4 + 80);

    struct Case
    {
        const char* name;
        size_t blockSize;
        bool full;
        std::vector<size_t> fills, takes;
    };
    // With blocks of 64 bytes, first lies within the first block and is filled directly, but third
    // runs from 44 past 64 and has to be taken and read in pieces. It is the second array offered
    // to the room, as the vector is not.
    const Case cases[] = {
        {"one block", 1024, false, {24, 80}, {}},
        {"the second array crosses a block", 64, false, {24}, {80}},
        {"no room left", 1024, true, {24, 80}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> copy(bytes);
        uint8_t* blocks[4] = {};
        // For 124 bytes this gives one block at 0 with a block size of 1024, and two at 0 and 64
        // with a block size of 64, the last one partly filled.
        for (size_t b = 0; b * c.blockSize < copy.size() && b < 4; ++b)
            blocks[b] = copy.data() + b * c.blockSize;
        MemoryCacherReadBlocks reader(blocks, copy.size(), c.blockSize);
        // Must outlive read, whose arrays point into its buffer. Declared first, it is destroyed
        // last.
        RecordingRoom room;
        room.full = c.full;
        TwoArrays read;
        read.first.PushBack(1); // owned storage, given up for the room
        ReadTransfer transfer;
        // Returns the room set before, null for a new transfer, so a caller can put the earlier
        // one back when done. The later call with null gives back this room in the same way.
        EXPECT_EQ(transfer.SetPlainArrayRoom(&room), nullptr);
        transfer.GetCache().InitRead(reader, 0, copy.size());
        transfer.Transfer(read, "Base");
        EXPECT_EQ(transfer.GetCache().EndRead(), copy.size());
        EXPECT_EQ(transfer.SetPlainArrayRoom(nullptr), &room);

        EXPECT_EQ(room.fills, c.fills);
        EXPECT_EQ(room.takes, c.takes);
        // What is left of the object when each array is reached.
        EXPECT_EQ(room.lefts, (std::vector<size_t>{bytes.size() - 4, 80}));
        ASSERT_EQ(read.first.Size(), 6u);
        ASSERT_EQ(read.third.Size(), 20u);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(read.first[i], 100 + i);
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(read.third[i], i * i);
        EXPECT_EQ(read.second, stored.second);
        // An array that the room accepted does not own its elements. When the room refused, the
        // array allocated and owns them, and the values checked above are the same either way.
        EXPECT_EQ(read.first.OwnsData(), c.full);
        EXPECT_EQ(read.third.OwnsData(), c.full);
        if (!c.full)
        {
            EXPECT_EQ(static_cast<void*>(read.first.Data()), static_cast<void*>(room.bytes));
        }
        // The first growth copies the elements into storage of the array's own.
        read.third.PushBack(400);
        EXPECT_TRUE(read.third.OwnsData());
        // 19 * 19 = 361 is the last element that came from the room, so the move into owned
        // storage kept the contents.
        EXPECT_EQ(read.third[19], 361u);
    }
}

// Strings read over what they held before: shorter or longer, within the small-string
// buffer or beyond it.
TEST_F(TransferTest, StringsReadOverTheirOldText)
{
    // The lengths are 0, 1, 10, 15, 16, 17 and 200. They lie on both sides of 15, the longest text
    // that common 64-bit standard libraries such as libstdc++ keep inside the string object, and
    // 200 needs the heap in any of them.
    const std::string texts[] = {"", "a", "Root/Child", "fifteen chars!!", "sixteen chars!!!", "material._Color.r",
                                 std::string(200, 'z')};
    // Goes through all 49 pairs, so a text is also read over an equal one, over an empty one, and
    // from the heap back to a short one. A leftover tail or a stale length would show in the
    // comparison.
    for (const std::string& before : texts)
        for (std::string stored : texts)
        {
            std::string read = before;
            ReadFromBytes(read, WriteToBytes(stored));
            EXPECT_EQ(read, stored) << "over \"" << before << "\"";
        }
}
