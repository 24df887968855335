// Instance ids of loaded objects and their (file index, path id).
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace serialize_test;

namespace
{
class FileIDRemapperTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }

    // The pair an id maps back to, or (-1, 0).
    std::pair<int, int> Local(InstanceID id)
    {
        FileLocalID local;
        bool found = remapper.InstanceIDToLocal(id, local);
        EXPECT_EQ(found, local.serializedFileIndex != -1);
        return {local.serializedFileIndex, local.localIdentifierInFile};
    }

    FileIDRemapper remapper;
};
}

TEST_F(FileIDRemapperTest, HandsOutEvenIdsFromTwoAndKeepsThem)
{
    EXPECT_EQ(remapper.LocalToInstanceID({0, 5}), 2);
    EXPECT_EQ(remapper.LocalToInstanceID({0, -7}), 4);
    EXPECT_EQ(remapper.LocalToInstanceID({3, 5}), 6);
    EXPECT_EQ(remapper.LocalToInstanceID({0, 5}), 2); // known pair, same id
    EXPECT_EQ(remapper.LocalToInstanceID({-1, 5}), 0); // no file
    EXPECT_EQ(remapper.GetHighestInstanceID(), 6);
    EXPECT_EQ(Local(4), std::make_pair(0, -7));
    EXPECT_EQ(Local(8), std::make_pair(-1, 0));

    // After the start-up reservation the next new pair gets 10002.
    remapper.SetHighestInstanceID(FileIDRemapper::kStartupReservedInstanceIDs);
    EXPECT_EQ(remapper.LocalToInstanceID({1, 1}), 10002);
}

TEST_F(FileIDRemapperTest, PreallocatedRangeComputesIdsWithoutStoringThem)
{
    remapper.SetHighestInstanceID(10000);
    InstanceID other = remapper.LocalToInstanceID({4, 1}); // 10002
    remapper.OpenPreallocatedRange(5, 5);
    EXPECT_EQ(remapper.GetPreallocatedFirst(), 10004);
    EXPECT_EQ(remapper.GetPreallocatedLast(), 10014);
    EXPECT_EQ(remapper.GetHighestInstanceID(), 10014);
    size_t stored = remapper.GetMappingCount();

    EXPECT_EQ(remapper.LocalToInstanceID({5, 3}), 10010);
    EXPECT_EQ(Local(10010), std::make_pair(5, 3));
    EXPECT_EQ(Local(10011), std::make_pair(5, 3));
    EXPECT_EQ(remapper.GetMappingCount(), stored);
    // Path ids outside the range (references to objects the batch does not load) are
    // mapped from the counter, so their ids are never handed out a second time.
    EXPECT_EQ(remapper.LocalToInstanceID({5, 9}), 10016);
    EXPECT_EQ(Local(10016), std::make_pair(5, 9));
    EXPECT_EQ(remapper.LocalToInstanceID({5, -1}), 10018);
    EXPECT_EQ(remapper.LocalToInstanceID({5, 0x7fffffff}), 10020);
    EXPECT_EQ(remapper.GetMappingCount(), stored + 3);

    // Other files are unaffected.
    EXPECT_EQ(Local(other), std::make_pair(4, 1));
    EXPECT_EQ(remapper.LocalToInstanceID({6, 0}), 10022);

    // Ids of a range cannot be removed.
    remapper.RemoveInstanceID(10010);
    EXPECT_EQ(Local(10010), std::make_pair(5, 3));

    remapper.ClosePreallocatedRange();
    EXPECT_FALSE(remapper.HasPreallocatedRange());
    EXPECT_EQ(Local(10010), std::make_pair(-1, 0));
    EXPECT_EQ(Local(10016), std::make_pair(5, 9));
    EXPECT_EQ(remapper.LocalToInstanceID({5, 3}), 10024); // now a stored pair from the counter
}

TEST_F(FileIDRemapperTest, RangesThatWouldReuseOrOverflowIdsAreRefused)
{
    remapper.SetHighestInstanceID(10000);
    // A negative path id would compute ids below the range, ids already handed out;
    // huge ones would wrap past the largest positive id.
    for (int32_t largest : {-1, -2147483647 - 1, 0x40000000, 0x7fffffff})
    {
        EXPECT_FALSE(remapper.CanPreallocate(largest)) << largest;
        EXPECT_FALSE(remapper.OpenPreallocatedRange(3, largest)) << largest;
        EXPECT_FALSE(remapper.HasPreallocatedRange());
        EXPECT_EQ(remapper.GetHighestInstanceID(), 10000);
    }
    EXPECT_TRUE(remapper.OpenPreallocatedRange(3, (FileIDRemapper::kHighestUsableInstanceID - 10002) / 2));
    EXPECT_EQ(remapper.GetPreallocatedLast(), FileIDRemapper::kHighestUsableInstanceID);
    remapper.ClosePreallocatedRange();

    // With every positive id used, new pairs get no id rather than a repeated one.
    EXPECT_EQ(remapper.LocalToInstanceID({1, 1}), 0);
    EXPECT_FALSE(remapper.OpenPreallocatedRange(3, 0));
}

TEST_F(FileIDRemapperTest, RemovingAFileTakesOnlyItsRunInPathIdOrder)
{
    InstanceID a = remapper.LocalToInstanceID({3, 5});
    InstanceID b = remapper.LocalToInstanceID({4, 1});
    InstanceID c = remapper.LocalToInstanceID({3, 1});
    InstanceID d = remapper.LocalToInstanceID({2, 0x7fffffff});
    InstanceID e = remapper.LocalToInstanceID({3, -2147483647 - 1});

    std::vector<InstanceID> removed{99};
    remapper.RemoveFile(3, removed);
    EXPECT_EQ(removed, (std::vector<InstanceID>{99, e, c, a}));
    for (InstanceID id : {a, c, e})
        EXPECT_EQ(Local(id), std::make_pair(-1, 0));
    EXPECT_EQ(Local(b), std::make_pair(4, 1));
    EXPECT_EQ(Local(d), std::make_pair(2, 0x7fffffff));
    EXPECT_EQ(remapper.GetMappingCount(), 2u);

    remapper.RemoveInstanceID(b);
    remapper.RemoveInstanceID(12345); // unknown: nothing
    EXPECT_EQ(Local(b), std::make_pair(-1, 0));
    EXPECT_EQ(remapper.GetMappingCount(), 1u);
    // A removed pair gets a new id.
    EXPECT_EQ(remapper.LocalToInstanceID({4, 1}), 12);
}

TEST_F(FileIDRemapperTest, CollectsTheIdsOfLiveObjectsOfAFile)
{
    remapper.SetHighestInstanceID(900000);
    InstanceID live = remapper.LocalToInstanceID({7, 1});
    InstanceID gone = remapper.LocalToInstanceID({7, 2});
    InstanceID otherFile = remapper.LocalToInstanceID({8, 1});
    Object* object = Object::Produce(kClassEditorExtension, live, kMemBaseObject, kCreateObjectDefault);
    Object* other = Object::Produce(kClassEditorExtension, otherFile, kMemBaseObject, kCreateObjectDefault);

    std::set<InstanceID> ids;
    remapper.CollectLoadedIDsOfFile(7, ids);
    EXPECT_EQ(ids, std::set<InstanceID>{live});
    (void)gone;
    DestroyObjectNow(object);
    DestroyObjectNow(other);
}

TEST_F(FileIDRemapperTest, ManyMappingsComeAndGo)
{
    // Enough pairs for several pool bubbles, removed and added again.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 5000; ++i)
            remapper.LocalToInstanceID({i % 7, i});
        std::vector<InstanceID> removed;
        for (int file = 0; file < 7; ++file)
            remapper.RemoveFile(file, removed);
        EXPECT_EQ(removed.size(), 5000u);
        EXPECT_EQ(remapper.GetMappingCount(), 0u);
    }
}

TEST_F(FileIDRemapperTest, PersistentManagerNamesFilesByPath)
{
    PersistentManager& manager = GetPersistentManager();
    InstanceID first = manager.InstanceIDForPathAndLocalID("remapper-test/a.assets", 3);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first % 2, 0);
    EXPECT_EQ(manager.InstanceIDForPathAndLocalID("remapper-test/a.assets", 3), first);
    InstanceID second = manager.InstanceIDForPathAndLocalID("remapper-test/b.assets", 3);
    EXPECT_EQ(second, first + 2);
    std::string path;
    int32_t pathID = 0;
    ASSERT_TRUE(manager.InstanceIDToPathAndLocalID(second, &path, &pathID));
    EXPECT_EQ(path, "remapper-test/b.assets");
    EXPECT_EQ(pathID, 3);
    manager.MakeObjectNonPersistent(second, 0);
    EXPECT_FALSE(manager.InstanceIDToPathAndLocalID(second, &path, &pathID));
}
