/*
 * Checks the memory layer under the animation constants: self-relative links that survive a raw
 * copy, and the allocators that supply the memory. The allocator tests watch block count, tail
 * capacity and cursor to see which block served a request. The link tests lay out a small tree by
 * hand and another through the constant blob writer, then read both through the same link types.
 */
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/OffsetPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using kinetra::memory::ChainedAllocator;
using kinetra::memory::KinetraAllocator;

namespace
{
struct Leaf
{
    int value;
};
struct Node
{
    BlobArray<Leaf> leaves;
    OffsetPtr<Leaf> single;
};

TEST(OffsetPtr, MemcpyOfATreeResolvesToTheCopy)
{
    alignas(16) uint8_t original[64] = {};
    Node* node = reinterpret_cast<Node*>(original);
    // The leaves sit 32 bytes in, behind the node and inside the same buffer, so a single memcpy
    // moves links and targets together. At 4 bytes each, the second leaf is at offset 36.
    Leaf* leaves = reinterpret_cast<Leaf*>(original + 32);
    leaves[0].value = 7;
    leaves[1].value = 8;
    node->leaves.count = 2;
    ASSERT_TRUE(node->leaves.data.Set(leaves));
    ASSERT_TRUE(node->single.Set(leaves + 1));

    alignas(16) uint8_t copy[64];
    std::memcpy(copy, original, sizeof copy);
    // Wiping the source proves the point: a link that still led to the original would now read 0
    // instead of 8.
    std::memset(original, 0, sizeof original);
    const Node* copied = reinterpret_cast<const Node*>(copy);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(copied->leaves.data.Get()), copy + 32);
    EXPECT_EQ(copied->leaves[1].value, 8);
    EXPECT_EQ(copied->single->value, 8);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(copied->single.Get()), copy + 36);
    OffsetPtr<Leaf> none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.Get(), nullptr);
}

TEST(ChainedAllocator, OversizeRequestGetsItsOwnBlock)
{
    ChainedAllocator allocator(256);
    void* small = allocator.Allocate(16, 4);
    ASSERT_NE(small, nullptr);
    // 1000 bytes exceed both the 240 left and the block size of 256, so the new block gets a
    // capacity of exactly 1000 and the request starts at its data.
    void* big = allocator.Allocate(1000, 4);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(allocator.GetTail()->capacity, 1000u);
    EXPECT_EQ(big, allocator.GetTail()->data);
    // The big block is full: the next small request needs a block of its own.
    void* after = allocator.Allocate(8, 4);
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    EXPECT_EQ(allocator.GetTail()->capacity, 256u);
    EXPECT_EQ(after, allocator.GetTail()->data);
    allocator.ReleaseAll();
    EXPECT_EQ(allocator.GetHead(), nullptr);
    EXPECT_EQ(allocator.GetCursor(), nullptr);
}

TEST(ChainedAllocator, RoomTestAddsAlignmentMinusOne)
{
    ChainedAllocator allocator(64);
    // The first reserved block has exactly the 48 bytes asked for, although the block size is 64.
    allocator.Reserve(48);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.GetHead()->capacity, 48u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(allocator.GetHead()->data) % 16, 0u);
    ASSERT_NE(allocator.Allocate(32, 16), nullptr);
    // 16 bytes are left at an aligned cursor, but 16 + 15 do not fit: a new block.
    void* last = allocator.Allocate(16, 16);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(last, allocator.GetTail()->data);
    // With alignment 1 the same request fits what is left exactly.
    ChainedAllocator exact(64);
    exact.Reserve(48);
    ASSERT_NE(exact.Allocate(32, 1), nullptr);
    ASSERT_NE(exact.Allocate(16, 1), nullptr);
    EXPECT_EQ(exact.GetBlockCount(), 1u);
    // Results are aligned, and a request that does not fit leaves the rest unused.
    ChainedAllocator aligned;
    ASSERT_NE(aligned.Allocate(3, 1), nullptr);
    // The cursor stands 3 bytes into 16-byte-aligned data, so the result moves up to offset 16 and
    // 13 bytes are skipped.
    void* next = aligned.Allocate(8, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % 16, 0u);
}

TEST(ChainedAllocator, ExhaustedAnswersNullAndKeepsItsBlocks)
{
    ChainedAllocator allocator(128);
    ASSERT_NE(allocator.Allocate(8, 4), nullptr);
    const uint8_t* cursor = allocator.GetCursor();
    // A request of 2^46 bytes, 64 TiB, stands for one that cannot be met. Neither Allocate nor
    // Reserve may then add a block or move the cursor, so earlier memory stays in use.
    EXPECT_EQ(allocator.Allocate(size_t(1) << 46, 16), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.GetCursor(), cursor);
    allocator.Reserve(size_t(1) << 46);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.GetCursor(), cursor);
    allocator.ReleaseAll();
}

TEST(KinetraAllocator, AllocatesAlignedUnderItsLabel)
{
    KinetraAllocator allocator(kMemAnimation);
    void* block = allocator.Allocate(40, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
}
}

namespace
{
// The member order here, a count and then a link, must match the order of the writes in the
// callback below.
struct BlobRoot
{
    BlobArray<uint32_t> values;
};

TEST(OffsetPtr, ReadsWhatTheConstantBlobWriterLaysOut)
{
    // One definition of the in-memory offset: a blob copied by the writer resolves
    // through the runtime's links.
    BlobRoot root;
    // The root keeps its default count of 0, so the 3 read back later can come only from the
    // writer's calls.
    uint32_t values[3] = {7, 8, 9};
    size_t length = 0;
    void* blob = CopyConstantBlob(
        sizeof(BlobRoot), &root,
        [&](ConstantBlobWriter& writer) {
            writer.WriteValue(uint32_t(3));
            OffsetPtrInfo info;
            writer.WriteOffsetPtr(true, &info, 4);
            // The array contents are written between the begin and end calls, and the flag from
            // the first must be passed to the second. The three values add 12 bytes behind the
            // root, which the length check confirms.
            const bool pushed = writer.BeginStructure(sizeof values, values, 4);
            for (uint32_t value : values)
                writer.WriteValue(value);
            writer.EndStructure(pushed);
        },
        kMemAnimation, length);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(length, sizeof(BlobRoot) + sizeof values);
    const BlobRoot* copied = static_cast<const BlobRoot*>(blob);
    ASSERT_EQ(copied->values.count, 3u);
    EXPECT_EQ(copied->values[0], 7u);
    EXPECT_EQ(copied->values[2], 9u);
    // The blob is one allocation under the label given to the writer, so one free with that label
    // returns root and values together.
    FreeWithLabel(blob, kMemAnimation);
}
}
