// Constant blobs: a small tree of structures laid out with offset pointers, in both
// byte orders and all three offset widths, against hand-written bytes.
#include "runtime/serialize/ConstantBlobWriter.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace serialize_test;

namespace
{
// Its 16-byte alignment is what forces the padding gap seen in the expected blobs.
struct Leaf
{
    float v[4] = {1, 2, 3, 4};
};

// Every byte of the three numbers differs, so a swap over the wrong width, or across two fields,
// would show up in the output.
struct Child
{
    uint32_t x = 0x11223344;
    uint16_t a = 0x5566;
    uint16_t b = 0x7788;
    const Leaf* leaf = nullptr;
};

// One pointer gets a target and one stays null. The value after them shows that a null pointer
// still takes its full width, and that writing resumes in the root block once the child is done.
struct Root
{
    uint32_t count = 3;
    const Child* child = nullptr;
    const Child* none = nullptr;
    float value = 1.0f;
};

// Each entry starts out as kNull, so a pointer that was null or not reached can be told from one
// that was written.
struct Recorded
{
    OffsetPtrInfo child;
    OffsetPtrInfo none;
    OffsetPtrInfo leaf;
};

// The structures' routines, sized for the writer's offset width.
void WriteLeaf(ConstantBlobWriter& writer, const Leaf& leaf)
{
    bool pushed = writer.BeginStructure(16, &leaf, 16);
    writer.AlignWriteOffset(16);
    for (float v : leaf.v)
        writer.WriteValue(v);
    writer.EndStructure(pushed);
}

void WriteChild(ConstantBlobWriter& writer, const Child& child, Recorded& recorded)
{
    // The two 16-bit fields share one word, so the block is 16 bytes with 8-byte pointers and 12
    // with 4-byte ones. The size has to cover every field below, because the leaf is appended
    // directly behind this block.
    bool pushed = writer.BeginStructure(8 + writer.OffsetPtrFieldSize(), &child, 4);
    writer.WriteValue(child.x);
    writer.WriteValue(child.a);
    writer.WriteValue(child.b);
    writer.AlignWriteOffset(4);
    // Has to run before WriteLeaf: it fixes the leaf's position from the current end of the output
    // and arms the push that WriteLeaf performs.
    writer.WriteOffsetPtr(child.leaf != nullptr, &recorded.leaf, 16);
    if (child.leaf)
    {
        WriteLeaf(writer, *child.leaf);
        writer.FindEqualBlock(recorded.leaf, 16);
    }
    writer.EndStructure(pushed);
}

uint32_t RootSize(const ConstantBlobWriter& writer)
{
    // The count and the value take 4 bytes each, which gives 24 with 8-byte pointers and 16 with
    // 4-byte ones.
    return 8 + 2 * writer.OffsetPtrFieldSize();
}

// Writes the fields without opening a block, so that it can also run under CopyConstantBlob, which
// has already pushed the root.
void WriteRootFields(ConstantBlobWriter& writer, const Root& root, Recorded& recorded)
{
    writer.WriteValue(root.count);
    writer.AlignWriteOffset(4);
    writer.WriteOffsetPtr(root.child != nullptr, &recorded.child, 4);
    if (root.child)
    {
        WriteChild(writer, *root.child, recorded);
        writer.FindEqualBlock(recorded.child, 4);
    }
    writer.WriteOffsetPtr(root.none != nullptr, &recorded.none, 4);
    // The child and leaf blocks are popped by now, so this lands back in the root: at offset 20
    // with 8-byte pointers, although the array already reaches 64 bytes.
    writer.WriteValue(root.value);
}

void WriteRoot(ConstantBlobWriter& writer, const Root& root, Recorded& recorded)
{
    // A new writer starts out armed, so the root gets its block without a pointer before it.
    bool pushed = writer.BeginStructure(RootSize(writer), &root, 16);
    WriteRootFields(writer, root, recorded);
    writer.EndStructure(pushed);
}

std::vector<uint8_t> BlobBytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

class ConstantBlobWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Start();
        // Linked here because the targets are members of the same fixture object, which outlives
        // the test body.
        child.leaf = &leaf;
        root.child = &child;
    }
    Leaf leaf;
    Child child;
    Root root;
};
}

// Target -2 has 8-byte fields with only the low word stored, target 19 has true 64-bit offsets and
// target 0 has 4-byte ones. The first two give equal bytes in little-endian order, since the high
// word is zero. They differ only when reversed: target 19 then puts the low word last, while
// target -2 keeps it first.
TEST_F(ConstantBlobWriterTest, LayoutInEveryWidthAndByteOrder)
{
    // Offsets with target -2 and 19 take 8 bytes, others 4; the leaf is 16-byte aligned.
    const std::vector<uint8_t> leafLittle = BlobBytes({0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, //
                                                   0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x40});
    // The reversal works on each float by itself, so the four values keep their order.
    const std::vector<uint8_t> leafBig = BlobBytes({0x3f, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, //
                                                0x40, 0x40, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00});
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case
    {
        const char* what;
        int target;
        uint32_t flags;
        std::vector<uint8_t> expected;
    };
    // With 8-byte pointers the root covers 0 to 23 and the child 24 to 39, and the leaf moves from
    // 40 up to 48, for 64 bytes in all. With 4-byte pointers the root ends at 16 and the child at
    // 28, and the leaf moves up to 32, for 48 bytes in all.
    const Case cases[] = {
        {"target -2, little-endian", -2, 0,
         join(BlobBytes({0x03, 0x00, 0x00, 0x00,                         // count
                     0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // child: 24 - 4, then 4 zero bytes
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // none
                     0x00, 0x00, 0x80, 0x3f,                         // value
                     0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, // child at 24
                     0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // leaf: 48 - 32
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), // padding to 48
              leafLittle)},
        {"target -2, byte-reversed", -2, kTransferSwapByteOrder,
         join(BlobBytes({0x00, 0x00, 0x00, 0x03,                         //
                     0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                     0x3f, 0x80, 0x00, 0x00,                         //
                     0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, //
                     0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
              leafBig)},
        {"target 19, little-endian", 19, 0,
         join(BlobBytes({0x03, 0x00, 0x00, 0x00,                         //
                     0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // a 64-bit offset
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                     0x00, 0x00, 0x80, 0x3f,                         //
                     0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, //
                     0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
              leafLittle)},
        {"target 19, byte-reversed", 19, kTransferSwapByteOrder,
         join(BlobBytes({0x00, 0x00, 0x00, 0x03,                         //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, // a 64-bit offset, big-endian
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
                     0x3f, 0x80, 0x00, 0x00,                         //
                     0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, //
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
              leafBig)},
        {"target 0, little-endian", 0, 0,
         join(BlobBytes({0x03, 0x00, 0x00, 0x00,                         //
                     0x0c, 0x00, 0x00, 0x00,                         // child: 16 - 4
                     0x00, 0x00, 0x00, 0x00,                         // none
                     0x00, 0x00, 0x80, 0x3f,                         //
                     0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, // child at 16
                     0x08, 0x00, 0x00, 0x00,                         // leaf: 32 - 24
                     0x00, 0x00, 0x00, 0x00}),                       // padding to 32
              leafLittle)},
        {"target 0, byte-reversed", 0, kTransferSwapByteOrder,
         join(BlobBytes({0x00, 0x00, 0x00, 0x03,                         //
                     0x00, 0x00, 0x00, 0x0c,                         //
                     0x00, 0x00, 0x00, 0x00,                         //
                     0x3f, 0x80, 0x00, 0x00,                         //
                     0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, //
                     0x00, 0x00, 0x00, 0x08,                         //
                     0x00, 0x00, 0x00, 0x00}),
              leafBig)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an empty array of its own, because block positions are taken from the
        // output's current size.
        DynamicArray<uint8_t> output;
        ConstantBlobWriter writer(output, c.flags, c.target);
        Recorded recorded;
        WriteRoot(writer, root, recorded);
        // Depth 0 means that each block pushed was popped again, the root included.
        EXPECT_EQ(writer.GetBlockDepth(), 0u);
        EXPECT_EQ(std::vector<uint8_t>(output.begin(), output.end()), c.expected);
        EXPECT_EQ(output.Capacity(), output.Size()); // grown exactly, block by block

        // Where each offset pointer was written and where its target landed.
        uint32_t pointer = writer.OffsetPtrFieldSize();
        uint32_t rootSize = 8 + 2 * pointer;
        // The count fills bytes 0 to 3, so this position is the same for every pointer width.
        EXPECT_EQ(recorded.child.fieldPosition, 4u);
        EXPECT_EQ(recorded.child.targetPosition, rootSize);
        // Equal to the target because both root sizes, 24 and 16, are already multiples of 4. For
        // the leaf the two differ: the length before is 40 or 28 and the target 48 or 32, the gap
        // being padding.
        EXPECT_EQ(recorded.child.lengthBefore, rootSize);
        // The child's three numbers take 8 bytes, and its pointer follows them.
        EXPECT_EQ(recorded.leaf.fieldPosition, rootSize + 8);
        EXPECT_EQ(recorded.leaf.lengthBefore, rootSize + 8 + pointer);
        EXPECT_EQ(recorded.leaf.targetPosition % 16, 0u);
        // The null field does take up room in the blob, but WriteOffsetPtr resets the record to
        // its defaults instead of noting the position.
        EXPECT_EQ(recorded.none.fieldPosition, OffsetPtrInfo::kNull);
        EXPECT_EQ(recorded.none.targetPosition, OffsetPtrInfo::kNull);
        EXPECT_EQ(recorded.none.lengthBefore, OffsetPtrInfo::kNull);
    }
}

TEST_F(ConstantBlobWriterTest, NullPointerLeavesTheNextFieldInTheSameBlock)
{
    // Without a leaf nothing asks for 16-byte alignment either, so the blob ends with the child at
    // 28 bytes and has no padding.
    child.leaf = nullptr;
    DynamicArray<uint8_t> output;
    ConstantBlobWriter writer(output, 0, 0);
    Recorded recorded;
    WriteRoot(writer, root, recorded);
    // Root (16) and child (12); the child's null pointer is 0 and nothing follows it.
    EXPECT_EQ(std::vector<uint8_t>(output.begin(), output.end()),
              BlobBytes({0x03, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f,
                     0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(recorded.leaf.fieldPosition, OffsetPtrInfo::kNull);

    // Two equal children are both written: blocks are not shared.
    Root twins;
    twins.child = &child;
    twins.none = &child;
    DynamicArray<uint8_t> second;
    ConstantBlobWriter twinWriter(second, 0, 0);
    // The root is written by hand because WriteRootFields does not follow `none`, while here both
    // pointers need a target.
    bool pushed = twinWriter.BeginStructure(RootSize(twinWriter), &twins, 16);
    twinWriter.WriteValue(twins.count);
    Recorded first, other;
    twinWriter.WriteOffsetPtr(true, &first.child, 4);
    WriteChild(twinWriter, child, first);
    // Written only after the first child is complete, since its target is the end of the output at
    // this moment: 16 + 12 = 28.
    twinWriter.WriteOffsetPtr(true, &other.child, 4);
    WriteChild(twinWriter, child, other);
    twinWriter.WriteValue(twins.value);
    twinWriter.EndStructure(pushed);
    EXPECT_EQ(second.Size(), 16u + 12u + 12u);
    EXPECT_EQ(first.child.targetPosition, 16u);
    EXPECT_EQ(other.child.targetPosition, 28u);
    uint32_t secondOffset;
    // The second pointer field lies at 8, behind the count and the first pointer. The blob is not
    // byte-reversed, so its bytes can be copied straight into an integer.
    std::memcpy(&secondOffset, second.Data() + 8, 4);
    EXPECT_EQ(secondOffset, 20u); // 28 - 8
}

TEST_F(ConstantBlobWriterTest, CopyIntoNewMemory)
{
    size_t length = 0;
    // The 24 must agree with RootSize for the target CopyConstantBlob writes for: 8 + 2 * 8. The
    // root block is pushed before the lambda runs, so the lambda writes only the fields.
    void* copy = CopyConstantBlob(
        24, &root,
        [&](ConstantBlobWriter& writer) {
            Recorded recorded;
            WriteRootFields(writer, root, recorded);
        },
        kMemAnimation, length);
    // Stops the test on null, because the checks below read through the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
    // Root 24, child 16, padding 8 and leaf 16.
    ASSERT_EQ(length, 64u);

    // The same tree written directly must give the same bytes, so a root pushed by
    // CopyConstantBlob and one pushed by BeginStructure are laid out alike.
    DynamicArray<uint8_t> output;
    ConstantBlobWriter writer(output, 0, ConstantBlobWriter::kNoTarget);
    Recorded recorded;
    WriteRoot(writer, root, recorded);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(copy), static_cast<uint8_t*>(copy) + length),
              std::vector<uint8_t>(output.begin(), output.end()));

    // The offsets lead from each pointer field to its target wherever the copy lies.
    const auto* base = static_cast<const uint8_t*>(copy);
    uint32_t toChild;
    // Reading the low word is enough, since the high word of so short an offset is zero. The field
    // at 4 holds 20, which leads to the child at 24, and x is its first field.
    std::memcpy(&toChild, base + 4, 4);
    uint32_t x;
    std::memcpy(&x, base + 4 + toChild, 4);
    EXPECT_EQ(x, child.x);
    // The copy belongs to the caller and goes back under the label it was allocated with.
    FreeWithLabel(copy, kMemAnimation);
}
