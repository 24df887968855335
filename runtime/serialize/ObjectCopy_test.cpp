// Copying objects through their serialized form.
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace serialize_test;

namespace
{
// One byte followed by alignment: a buffer of fewer than 4 bytes leaves the read beyond it.
class AlignedByte : public Object
{
public:
    AlignedByte() : Object(kMemBaseObject, 0) {}
    DECLARE_OBJECT_SERIALIZE()
    uint8_t value = 0;
};

template <class TransferFunction>
void AlignedByte::Transfer(TransferFunction& transfer)
{
    Object::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Align();
}

// An object's bytes written through the general memory cache writer.
std::vector<uint8_t> WriteThroughMemoryCache(Object& object)
{
    DynamicArray<uint8_t> bytes;
    MemoryCacheWriter cache(bytes);
    WriteTransfer transfer(0);
    transfer.GetCache().InitWrite(cache);
    object.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class ObjectCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
};
}

IMPLEMENT_OBJECT_SERIALIZE(AlignedByte)

TEST_F(ObjectCopyTest, CloneCopiesTheSerializedStateAndPostLoads)
{
    auto* source = Produce<TestObject>();
    auto* destination = Produce<TestObject>();
    source->everything = MakeEverything();
    source->follow = destination; // references are kept as they are
    source->lazy = source;
    destination->everything.name = "replaced";
    destination->everything.points.resize(9);

    objects_test::LogCapture log;
    CloneSerializedState(*source, *destination);
    EXPECT_TRUE(log.All().empty());
    EXPECT_TRUE(destination->everything == source->everything);
    EXPECT_EQ(destination->follow.GetInstanceID(), destination->GetInstanceID());
    EXPECT_EQ(destination->lazy.GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(destination->postLoadModes, std::vector<int>{4});
    EXPECT_TRUE(source->postLoadModes.empty());
    EXPECT_EQ(source->everything.name, "Seven");

    DestroyObjectNow(source);
    DestroyObjectNow(destination);
}

TEST_F(ObjectCopyTest, CopyBetweenDifferentClassesLogsAndChangesNothing)
{
    auto* source = Produce<TestObject>();
    auto* destination = Produce<TestOther>();
    source->everything = MakeEverything();
    destination->speed = 2.5f;

    objects_test::LogCapture log;
    CloneSerializedState(*source, *destination);
    EXPECT_EQ(log.CountMessages("Source and Destination Types do not match"), 1);
    EXPECT_EQ(log.All().size(), 1u);
    EXPECT_EQ(destination->speed, 2.5f);
    EXPECT_TRUE(destination->postLoadModes.empty());

    DestroyObjectNow(source);
    DestroyObjectNow(destination);
}

TEST_F(ObjectCopyTest, PerObjectLayoutsMustMatch)
{
    auto* source = Produce<TestScripted>();
    auto* same = Produce<TestScripted>();
    auto* different = Produce<TestScripted>();
    source->fieldNames = {"m_Health", "m_Speed"};
    source->values = {100, 7};
    same->fieldNames = {"m_Health", "m_Speed"};
    different->fieldNames = {"m_Health", "m_Armor"};
    different->values = {1, 2};

    objects_test::LogCapture log;
    CloneSerializedState(*source, *different);
    EXPECT_EQ(log.CountMessages("Source and Destination Types do not match"), 1);
    EXPECT_EQ(different->values, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(different->postLoadModes.empty());

    log.Clear();
    CloneSerializedState(*source, *same);
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(same->values, (std::vector<int32_t>{100, 7}));
    EXPECT_EQ(same->postLoadModes, std::vector<int>{4});

    for (Object* o : {static_cast<Object*>(source), static_cast<Object*>(same), static_cast<Object*>(different)})
        DestroyObjectNow(o);
}

TEST_F(ObjectCopyTest, WriteAndReadThroughMemory)
{
    auto* source = Produce<TestObject>();
    auto* destination = Produce<TestObject>();
    source->everything = MakeEverything();

    DynamicArray<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToMemory(*source, buffer, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), WriteToBytes(source->everything.number));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), WriteThroughMemoryCache(*source));

    // Stopping short of the end is not an error.
    uint8_t extra = 0x77;
    buffer.PushBack(extra);
    objects_test::LogCapture log;
    ReadObjectFromMemory(*destination, buffer, 0);
    EXPECT_TRUE(log.All().empty());
    EXPECT_TRUE(destination->everything == source->everything);
    EXPECT_TRUE(destination->postLoadModes.empty()); // reading alone does not post-load

    // Running past the end is.
    AlignedByte byte;
    DynamicArray<uint8_t> one;
    one.PushBack(9);
    ReadObjectFromMemory(byte, one, 0);
    EXPECT_EQ(byte.value, 9);
    EXPECT_EQ(log.CountMessages("Error while reading serialized data."), 1);

    DestroyObjectNow(source);
    DestroyObjectNow(destination);
}

// A buffer written again keeps its storage: a write that fits is neither reallocated
// nor trimmed, and the buffer always ends at exactly the bytes of the latest write,
// whatever it held before (more bytes, fewer bytes, or storage it does not own).
TEST_F(ObjectCopyTest, WritingAgainReleasesTheBufferAndHoldsExactlyTheNewBytes)
{
    auto* large = Produce<TestObject>();
    auto* small = Produce<TestObject>();
    large->everything = MakeEverything();
    large->everything.bytes.assign(3000, 0x5a); // past several 256-byte blocks
    small->everything.number = 11;
    const std::vector<uint8_t> largeBytes = WriteThroughMemoryCache(*large);
    const std::vector<uint8_t> smallBytes = WriteThroughMemoryCache(*small);
    ASSERT_GT(largeBytes.size(), 3000u);

    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(*large, buffer, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), largeBytes);
    const uint32_t capacity = buffer.Capacity();

    // Each write starts from an empty buffer: the large write's storage is released,
    // so the small object's bytes sit in storage no larger than they need.
    WriteObjectToMemory(*small, buffer, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), smallBytes);
    EXPECT_LT(buffer.Capacity(), capacity);
    WriteObjectToMemory(*large, buffer, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), largeBytes);
    EXPECT_EQ(buffer.Capacity(), capacity);

    // Storage whose capacity is not a whole number of blocks: writes that cross its end
    // grow it rather than run past it.
    const uint32_t total = static_cast<uint32_t>(largeBytes.size());
    for (uint32_t odd = total - 250; odd < total; odd += 7)
    {
        DynamicArray<uint8_t> uneven;
        uneven.Reserve(odd);
        WriteObjectToMemory(*large, uneven, 0);
        EXPECT_EQ(std::vector<uint8_t>(uneven.begin(), uneven.end()), largeBytes) << odd;
    }

    // Caller-owned storage is never written: the write moves into owned storage.
    std::vector<uint8_t> external(64, 0xee);
    DynamicArray<uint8_t> wrapped;
    wrapped.AssignExternal(external.data(), external.data() + external.size());
    objects_test::LogCapture log;
    WriteObjectToMemory(*large, wrapped, 0);
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(std::vector<uint8_t>(wrapped.begin(), wrapped.end()), largeBytes);
    EXPECT_TRUE(wrapped.OwnsData());
    EXPECT_EQ(external, std::vector<uint8_t>(64, 0xee));

    DestroyObjectNow(large);
    DestroyObjectNow(small);
}
