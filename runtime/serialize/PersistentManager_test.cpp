// The persistent manager over real files: paths and file indices, on-demand loading
// by instance id, references through external files, unloading and reopening, and
// batches read on a loading thread and integrated on the main thread.
#include "runtime/serialize/PersistentManager.h"

#include "plat/clock.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

using namespace serialize_test;
using FileBytes = std::vector<uint8_t>;

namespace
{
// Changes ASCII a to z and leaves other bytes as they are, the same letters the manager ignores
// the case of. The text is taken by value, so the caller's path keeps its spelling.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A file of TestOther objects with the given path ids; m_Speed = path id.
void WriteOthers(const std::string& path, const std::vector<int32_t>& pathIDs)
{
    serialized::SerializedFileWriter writer;
    for (int32_t id : pathIDs)
    {
        // An object's data is this one float, so the speed found after a load tells which path id
        // was read: path id 7 comes back as 7.0.
        serialized::FieldWriter fields;
        fields.Float(static_cast<float>(id));
        writer.AddObject(id, TestOther::kClassID, fields.Bytes());
    }
    // A failed ASSERT returns from this helper alone, and the calling test runs on. The macro also
    // needs a function that returns void.
    ASSERT_TRUE(writer.WriteToFile(path));
}

// Takes a count, not an end: Range(1, 6) gives 1 to 6. A count of zero or less gives an empty
// list.
std::vector<int32_t> Range(int32_t first, int32_t count)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

// Null for an object that was read but still waits for integration, which is how the tests tell
// waiting from live. The cast is unchecked, so ask for ids of TestOther objects.
TestOther* Live(InstanceID id)
{
    return static_cast<TestOther*>(Object::FindByInstanceIDLocked(id));
}

// Common ground of the manager tests. The manager belongs to the process and outlives each test,
// so a test compares against values it read itself, such as the highest id, and destroys the
// objects it loaded.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    // The hook is static and would go on running in the post-loads of later tests if it were left
    // set.
    void TearDown() override { TestOther::s_PostLoadHook = nullptr; }

    // Bound anew for each test, since gtest builds a new fixture object every time. After a test
    // that destroys and recreates the manager, the next fixture therefore refers to the new one.
    PersistentManager& manager = GetPersistentManager();
    vanta::test::TempDir dir;
};

TEST_F(PersistentManagerTest, PathsDifferingInCaseShareOneIndex)
{
    std::string path = dir / "Shared.assets";
    // The path operations below take no lock themselves, so the main lock is held around them. The
    // later calls come after Unlock.
    manager.Lock();
    int index = manager.FileIndexForPath(path, 1);
    // Asked with create 1 on purpose: if the upper-case spelling were not recognised, this would
    // add a second index and the comparison would fail.
    EXPECT_EQ(manager.FileIndexForPath(Upper(path), 1), index);
    EXPECT_EQ(manager.PathForFileIndex(index), path);
    EXPECT_EQ(manager.FileIndexForPath(dir / "never-seen", 0), -1);
    manager.Unlock();
    // Counted before the two calls on an unknown path, to show that asking about a path or
    // unloading it adds no slot for it.
    int files = manager.GetFileCount();
    EXPECT_FALSE(manager.IsStreamOpen(dir / "never-seen-either"));
    manager.UnloadStream(dir / "never-seen-either");
    EXPECT_EQ(manager.GetFileCount(), files);

    // A remapped path keeps its first mapping; an empty real path removes it.
    manager.SetPathRemap("Library/Vanta Default Resources", dir / "first");
    // Same name in another case, so it meets the existing mapping and is ignored.
    manager.SetPathRemap("library/vanta default resources", dir / "second");
    EXPECT_EQ(manager.ResolvePath("LIBRARY/vanta default resources"), dir / "first");
    manager.SetPathRemap("library/vanta default resources", "");
    // Pins only that the first mapping is gone, not what the name resolves to afterwards.
    EXPECT_NE(manager.ResolvePath("library/vanta default resources"), dir / "first");
    EXPECT_TRUE(IsBuiltinResourcePath("Library/VANTA_web_old"));
    // The whole name has to match: a built-in path with one more character at its end is not built
    // in.
    EXPECT_FALSE(IsBuiltinResourcePath("library/vanta default resources2"));
}

TEST_F(PersistentManagerTest, LoadsOnDemandAndResolvesReferencesThroughExternalFiles)
{
    const std::string pathA = dir / "a.assets";
    const std::string pathB = dir / "b.assets";
    WriteOthers(pathB, {7});

    // a.assets: a TestObject built in code referring to an object of its own file
    // (path id 2) and to b.assets' path id 7 (m_FileID 1).
    {
        TestObject* source = Produce<TestObject>();
        TestOther* sibling = Produce<TestOther>();
        sibling->speed = 3;
        source->everything.target = PPtr<Object>(sibling);
        // This id serves just as a key for the writer: MapExternalObject turns it into file id 1,
        // path id 7. Being negative, it cannot equal an id the manager gives to an object read
        // from a file, as those are positive.
        const InstanceID elsewhere = -999998;
        source->follow = PPtr<Object>::FromInstanceID(elsewhere);
        serialized::SerializedFileWriter writer;
        writer.MapExternalObject(elsewhere, writer.AddExternalReference(pathB), 7);
        writer.AddObject(1, *source);
        writer.AddObject(2, *sibling);
        ASSERT_TRUE(writer.WriteToFile(pathA));
        // The source objects go before anything is loaded, so what the test finds later comes from
        // the files.
        DestroyObjectNow(source);
        DestroyObjectNow(sibling);
    }

    objects_test::LogCapture log;
    // Gives out the id without loading the object. The id already counts as available, because the
    // object could be produced from its file.
    InstanceID id = manager.InstanceIDForPathAndLocalID(pathA, 1);
    EXPECT_GT(id, 0);
    EXPECT_EQ(manager.InstanceIDForPathAndLocalID(Upper(pathA), 1), id);
    EXPECT_TRUE(Object::IsInstanceIDAvailable(id));

    auto* loaded = static_cast<TestObject*>(LoadObjectByInstanceID(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    EXPECT_EQ(Object::FindByInstanceID(id), loaded);
    EXPECT_TRUE(loaded->IsPersistent());
    // Mode 1 marks an object read on demand. Objects read by the threaded calls get mode 3
    // instead, also when they are integrated by loading their id.
    EXPECT_EQ(loaded->postLoadModes, std::vector<int>{1});
    // The sibling was stored as (0, 2), and file id 0 means the file being read, so it resolves to
    // path id 2 of a.assets.
    EXPECT_EQ(loaded->everything.target.GetInstanceID(), manager.InstanceIDForPathAndLocalID(pathA, 2));
    EXPECT_EQ(loaded->notFollow.GetInstanceID(), 0);

    InstanceID external = manager.InstanceIDForPathAndLocalID(pathB, 7);
    EXPECT_EQ(loaded->follow.GetInstanceID(), external);
    // Reading a.assets gave the reference its instance id without opening b.assets. The check has
    // to stand before Get(), which loads the object and thereby opens the file.
    EXPECT_FALSE(manager.IsStreamOpen(pathB));
    auto* other = static_cast<TestOther*>(loaded->follow.Get());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(manager.IsStreamOpen(pathB));
    EXPECT_EQ(other->speed, 7.0f);
    EXPECT_EQ(manager.ClassIDForPathAndLocalID(pathB, 7), TestOther::kClassID);
    EXPECT_EQ(manager.ClassIDForPathAndLocalID(pathB, 8), -1);
    // An id can be made for a path id the file does not contain. It is then reported as not
    // available.
    EXPECT_FALSE(Object::IsInstanceIDAvailable(manager.InstanceIDForPathAndLocalID(pathB, 99)));

    // Reloading reads the file again into the same object.
    other->speed = 100;
    EXPECT_TRUE(manager.ReloadObjectFromDisk(other));
    EXPECT_EQ(other->speed, 7.0f);
    // An object made at run time has no file behind it, so reloading answers false and logs one
    // message.
    TestOther* runtimeObject = Produce<TestOther>();
    EXPECT_FALSE(manager.ReloadObjectFromDisk(runtimeObject));
    EXPECT_EQ(log.CountMessages("Trying to reload asset from disk that is not stored on disk"), 1);
    DestroyObjectNow(runtimeObject);

    EXPECT_TRUE(log.Find("Failed to read file") == nullptr);
    DestroyObjectNow(loaded);
    DestroyObjectNow(other);
}

TEST_F(PersistentManagerTest, FileReferencesRelativeToTheFileBeingRead)
{
    // c.assets refers to d.assets; its objects hold {0,0}, {2,7} (undefined) and {1,3}.
    const std::string pathC = dir / "c.assets";
    const std::string pathD = dir / "d.assets";
    WriteOthers(pathD, {3, 4});
    serialized::SerializedFileWriter writer;
    // The single external reference, hence file id 1. File id 2 used below lies past the end of
    // the list.
    writer.AddExternalReference(pathD);
    for (auto [pathID, fileID, refPath] : {std::tuple{1, 0, 0}, std::tuple{2, 2, 7}, std::tuple{3, 1, 3}})
    {
        // Used for its default field values alone; it is not written to the file as an object.
        TestObject model(kMemBaseObject, 0);
        serialized::FieldWriter fields;
        // TestObject's fields up to m_Follow, taken from a default object, then the reference.
        FileBytes prefix = WriteToBytes(model.everything);
        // The raw bytes must follow TestObject's field order exactly: the leading fields, then the
        // reference under test, then two null references for the fields after it. A field added to
        // TestObject has to be added here too.
        fields.Raw(prefix.data(), prefix.size());
        fields.PPtr(fileID, refPath);
        fields.PPtr(0, 0);
        fields.PPtr(0, 0);
        writer.AddObject(pathID, TestObject::kClassID, fields.Bytes());
    }
    ASSERT_TRUE(writer.WriteToFile(pathC));

    std::vector<InstanceID> follows;
    for (int32_t pathID : {1, 2, 3})
    {
        auto* object = static_cast<TestObject*>(LoadObjectByInstanceID(manager.InstanceIDForPathAndLocalID(pathC, pathID)));
        ASSERT_NE(object, nullptr);
        follows.push_back(object->follow.GetInstanceID());
        DestroyObjectNow(object);
    }
    // (0, 0) is the null reference and gives 0. (2, 7) names a second external file where there is
    // just one, so it gives 0 as well and the object still loads. (1, 3) gives the id of path id 3
    // in d.assets.
    EXPECT_EQ(follows, (std::vector<InstanceID>{0, 0, manager.InstanceIDForPathAndLocalID(pathD, 3)}));
}

TEST_F(PersistentManagerTest, UnloadedFilesReopenWithTheSameInstanceIDs)
{
    const std::string pathA = dir / "one.assets";
    const std::string pathB = dir / "two.assets";
    const std::string pathS = dir / "stream.assets";
    WriteOthers(pathA, {1, 2});
    WriteOthers(pathB, {5});
    WriteOthers(pathS, {9});
    // A file without objects, held by this test. The manager reads from these bytes until
    // UnloadStream, so the vector must stay alive and unchanged until then.
    FileBytes memory = serialized::SerializedFileWriter().Write();
    uint8_t* block = memory.data();
    ASSERT_TRUE(manager.AddStreamFromMemory("archive:/memory", &block, 0, memory.size()));
    EXPECT_TRUE(manager.IsMemoryStreamLoaded("archive:/memory"));
    // Names of memory streams are compared with their case, unlike file paths.
    EXPECT_FALSE(manager.IsMemoryStreamLoaded("ARCHIVE:/memory"));
    ASSERT_TRUE(manager.LoadStreamFromFile("archive:/file", pathS));
    {
        objects_test::LogCapture log;
        EXPECT_FALSE(manager.LoadStreamFromFile("archive:/file", pathS));
        EXPECT_EQ(log.CountMessages("Tryng to load a stream which is already loaded."), 1);
    }

    // Both ids are taken before unloading, but only the first object is loaded. The second shows
    // that an id survives even when its object was never read.
    InstanceID first = manager.InstanceIDForPathAndLocalID(pathA, 1);
    InstanceID second = manager.InstanceIDForPathAndLocalID(pathA, 2);
    Object* object = LoadObjectByInstanceID(first);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(LoadObjectByInstanceID(manager.InstanceIDForPathAndLocalID(pathB, 5)), nullptr);
    // Deleted without leaving the persistent manager: the id stays mapped.
    {
        // DeleteInternal is called with the registry lock held, which the inner scope releases
        // before the files are unloaded.
        ObjectRegistryLock lock;
        Object::DeleteInternal(object);
    }

    objects_test::LogCapture log;
    // Closes one.assets and two.assets, which were opened on demand. The two streams stay open,
    // and they are the 2 in the expected summary line.
    manager.UnloadUnusedSerializedFiles();
    int open = 0;
    for (const std::string& path : {pathA, pathB})
        open += manager.IsStreamOpen(path);
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(manager.IsStreamOpen("archive:/memory"));
    EXPECT_TRUE(manager.IsStreamOpen("archive:/file"));
    // Earlier tests of this process may have left files open: check the pattern and the kept count.
    EXPECT_NE(log.ConsoleText().find(" Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n"),
              std::string::npos)
        << log.ConsoleText();
    EXPECT_EQ(log.ConsoleLevelOf(" Unused Serialized files "), kConsolePlain);

    // The file was closed, so this opens it again. The id is the old one, and speed 1 shows that
    // path id 1 was read.
    auto* again = static_cast<TestOther*>(LoadObjectByInstanceID(first));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), first);
    EXPECT_EQ(again->speed, 1.0f);
    EXPECT_TRUE(manager.IsStreamOpen(pathA));
    EXPECT_EQ(manager.InstanceIDForPathAndLocalID(pathA, 2), second);

    // Destroying an asset keeps it from being read again while its file stays open.
    DestroyObjectNow(again);
    // Unlike the DeleteInternal call above, DestroyObjectNow makes the id unavailable, so a
    // further load answers null although the file is still open.
    EXPECT_FALSE(Object::IsInstanceIDAvailable(first));
    EXPECT_EQ(LoadObjectByInstanceID(first), nullptr);

    // Must come before the vector with the stream's bytes goes out of scope at the end of the
    // test.
    manager.UnloadStream("archive:/memory");
    EXPECT_FALSE(manager.IsMemoryStreamLoaded("archive:/memory"));
    EXPECT_FALSE(manager.IsStreamOpen("archive:/memory"));
    manager.UnloadStream("archive:/file");
    if (Object* b = Object::FindByInstanceIDLocked(manager.InstanceIDForPathAndLocalID(pathB, 5)))
        DestroyObjectNow(b);
}

TEST_F(PersistentManagerTest, BatchReadOnALoadingThreadIsIntegratedOnTheMainThread)
{
    const std::string path = dir / "level.assets";
    WriteOthers(path, Range(1, 6));
    std::vector<InstanceID> ids;
    for (int32_t pathID : Range(1, 6))
        ids.push_back(manager.InstanceIDForPathAndLocalID(path, pathID));

    LoadProgress progress;
    std::atomic<float> target{0.0f};
    progress.target = &target;
    // After n of 6 objects the target is n * 0.9 / 6: 0.15 after the first, 0.9 after the last.
    progress.scale = 0.9f;
    Thread loader;
    loader.SetName("VantaPreload");
    struct Job
    {
        PersistentManager* manager;
        std::string path;
        LoadProgress* progress;
    } job{&manager, path, &progress};
    // The lambda captures nothing and gets its data through the void pointer. The job lies on this
    // stack frame, so the thread has to be joined before the test returns.
    loader.Start(
        [](void* data) {
            auto* job = static_cast<Job*>(data);
            // No path id list and count -1 mean every loadable object. The call sets the progress
            // total itself, here to 6.
            job->manager->LoadFileCompletelyThreaded(job->path, nullptr, nullptr, -1, false, job->progress);
            return 0;
        },
        &job);
    // After the join the loader's writes are visible here, so progress can be read without a lock.
    loader.Join();

    EXPECT_EQ(progress.total, 6.0f);
    EXPECT_FLOAT_EQ(target.load(), 0.9f);
    EXPECT_TRUE(manager.HasThreadedObjects());
    for (InstanceID id : ids)
    {
        EXPECT_EQ(Object::FindByInstanceIDLocked(id), nullptr); // read, not yet registered
        EXPECT_TRUE(manager.IsLoadingOrWaiting(id));
        auto* waiting = static_cast<TestOther*>(manager.GetThreadedObject(id));
        ASSERT_NE(waiting, nullptr);
        // The threaded part of the post-load already ran on the loading thread, once per object,
        // before any integration.
        EXPECT_EQ(waiting->threadAwakeCount, 1);
    }

    // Nothing is integrated while integration is not allowed.
    manager.SetIntegrationAllowed(false);
    // Ten seconds would be plenty for six objects, so it is the flag, not the budget, that keeps
    // them waiting.
    manager.IntegrateThreadedObjects(10.0f);
    EXPECT_EQ(Live(ids[0]), nullptr);

    // Each post-load takes one refresh (1/60 s): a 0.02 s budget integrates two objects.
    TestOther::s_PostLoadHook = [](TestOther*, int) { plat::Clock::AdvanceRefreshes(1); };
    manager.SetIntegrationAllowed(true);
    // One refresh is about 0.0167 s, still under the budget, so a second object follows. That
    // makes about 0.0333 s, and the third object has to wait.
    manager.IntegrateThreadedObjects(0.02f);
    EXPECT_NE(Live(ids[0]), nullptr);
    EXPECT_NE(Live(ids[1]), nullptr);
    EXPECT_EQ(Live(ids[2]), nullptr);

    // Loading a waiting id integrates that object, not a second copy.
    Object* waiting = manager.GetThreadedObject(ids[4]);
    // Takes ids[4] ahead of ids[2] and ids[3], which arrived earlier. The pointer must be the one
    // that was waiting.
    EXPECT_EQ(LoadObjectByInstanceID(ids[4]), waiting);
    EXPECT_EQ(Live(ids[4]), waiting);

    manager.IntegrateAllThreadedObjects();
    manager.SetIntegrationAllowed(false);
    EXPECT_FALSE(manager.HasThreadedObjects());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        TestOther* object = Live(ids[i]);
        ASSERT_NE(object, nullptr) << i;
        // Holds for ids[4] as well: the mode follows from how the object was read, not from the
        // call that integrated it.
        EXPECT_EQ(object->postLoadModes, std::vector<int>{3}) << i;
        EXPECT_EQ(object->speed, static_cast<float>(i + 1));
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_FALSE(manager.IsLoadingOrWaiting(ids[i]));
    }

    // A second batch over ids {0, a live id, a new id} reads only the new one.
    WriteOthers(dir / "more.assets", {1});
    InstanceID fresh = manager.InstanceIDForPathAndLocalID(dir / "more.assets", 1);
    InstanceID batch[] = {0, ids[0], fresh};
    LoadProgress three;
    // LoadObjectsThreaded gets its total from the caller. Entries that need no reading still count
    // as a step, so done reaches 3 although one object is read.
    three.total = 3;
    three.scale = 0.9f;
    three.target = &target;
    manager.LoadObjectsThreaded(batch, 3, &three);
    EXPECT_EQ(three.done, 3.0f);
    EXPECT_FLOAT_EQ(target.load(), 0.9f);
    EXPECT_NE(manager.GetThreadedObject(fresh), nullptr);
    EXPECT_EQ(manager.GetThreadedObject(ids[0]), nullptr);
    // Integration was disallowed above, yet this call still integrates the waiting object. The
    // flag holds back the budgeted call.
    manager.IntegrateAllThreadedObjects();
    ASSERT_NE(Live(fresh), nullptr);

    for (InstanceID id : ids)
        DestroyObjectNow(Live(id));
    DestroyObjectNow(Live(fresh));
}

// A batch's waiting records and their index's nodes are blocks of the manager's two
// pools ("Remapper pool", "RemapperMap pool", 16384-byte bubbles), all given back once
// the batch is integrated.
class PersistentManagerPoolsTest : public PersistentManagerTest
{
};

// Counts the blocks in use before the load, while the objects wait and after integration. It
// starts from zero, so no earlier test may leave an object waiting.
TEST_F(PersistentManagerPoolsTest, WaitingRecordsAndTheirIndexComeFromTheManagersPools)
{
    const FixedBlockPool& records = manager.GetThreadedRecordPool();
    const FixedBlockPool& index = manager.GetThreadedRecordIndexPool();
    EXPECT_EQ(records.GetBubbleSize(), 16384);
    EXPECT_EQ(index.GetBubbleSize(), 16384);
    EXPECT_EQ(records.GetUsedBlockCount(), 0);
    EXPECT_EQ(index.GetUsedBlockCount(), 0);
    const std::string path = dir / "pooled.assets";
    WriteOthers(path, Range(1, 6));
    Thread loader;
    struct Job
    {
        PersistentManager* manager;
        std::string path;
    } job{&manager, path};
    loader.Start(
        [](void* data) {
            auto* job = static_cast<Job*>(data);
            job->manager->LoadFileCompletelyThreaded(job->path, nullptr, nullptr, -1, false, nullptr);
            return 0;
        },
        &job);
    loader.Join();
    // One record and one index node for each waiting object, so six objects use six blocks in
    // either pool.
    EXPECT_EQ(records.GetUsedBlockCount(), 6);
    EXPECT_EQ(index.GetUsedBlockCount(), 6);
    manager.SetIntegrationAllowed(true);
    manager.IntegrateAllThreadedObjects();
    manager.SetIntegrationAllowed(false);
    EXPECT_EQ(records.GetUsedBlockCount(), 0);
    EXPECT_EQ(index.GetUsedBlockCount(), 0);
}

TEST_F(PersistentManagerTest, PreallocatedIDsFollowPathIDs)
{
    const std::string path = dir / "level1";
    WriteOthers(path, {1, 2, 4});
    // Read directly before the load, because any id assigned in between would shift the expected
    // values.
    const InstanceID highest = manager.GetHighestInstanceID();
    // Deliberately not in ascending order: an id depends on the path id, not on the position in
    // the list. Path id 4 comes second and gets highest + 2 + 8 = highest + 10.
    int32_t pathIDs[] = {1, 4, 2};
    InstanceID ids[3] = {};
    manager.LoadFileCompletelyThreaded(path, pathIDs, ids, 3, true, nullptr);
    // first = highest + 2; id = first + 2 * path id; the range ends at first + 2 * 4.
    EXPECT_EQ(ids[0], highest + 4);
    EXPECT_EQ(ids[1], highest + 10);
    EXPECT_EQ(ids[2], highest + 6);
    EXPECT_EQ(manager.GetHighestInstanceID(), highest + 10);
    // The range is in force only during the load and is dropped afterwards.
    EXPECT_FALSE(manager.GetRemapper().HasPreallocatedRange());

    PostLoadQueue queue(kMemTempAlloc);
    // The other way to integrate: move all waiting objects to a queue, register them, then
    // post-load them. Registering comes first so that a post-load can find the batch's other
    // objects by id.
    manager.MoveThreadedObjectsToQueue(queue);
    queue.RegisterAllObjects();
    manager.RunPostLoadQueue(queue);
    for (InstanceID id : ids)
    {
        TestOther* object = Live(id);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->IsPersistent());
        EXPECT_EQ(object->postLoadModes, std::vector<int>{3});
        DestroyObjectNow(object);
    }
}

TEST(LoadProgressTest, StepsNeverPassTheTotal)
{
    std::atomic<float> target{-1.0f};
    // Initialised by position: target, scale, total, done. With total 0, done stays at min(0 + 1,
    // 0) = 0 and the target becomes 1, without a division by zero and without the scale.
    LoadProgress empty{&target, 0.5f, 0.0f, 0.0f};
    empty.Step();
    EXPECT_EQ(target.load(), 1.0f);
    EXPECT_EQ(empty.done, 0.0f);
}

// The loading thread reads batches while the main thread loads, integrates and asks
// questions: the fixed lock order keeps both going (run under TSan).
TEST_F(PersistentManagerTest, LoadingThreadAndMainThreadAtOnce)
{
    constexpr int kFiles = 3;
    constexpr int kObjects = 40;
    std::vector<std::string> paths;
    std::vector<std::vector<InstanceID>> ids(kFiles);
    for (int f = 0; f < kFiles; ++f)
    {
        paths.push_back(dir / ("file" + std::to_string(f) + ".assets"));
        WriteOthers(paths.back(), Range(1, kObjects));
        for (int32_t pathID : Range(1, kObjects))
            ids[f].push_back(manager.InstanceIDForPathAndLocalID(paths.back(), pathID));
    }

    // The loader reads the first two files whole and the third by single ids. The atomic flag ends
    // the main thread's loop.
    struct Job
    {
        PersistentManager* manager;
        std::vector<std::string> paths;
        std::vector<InstanceID> singles;
        std::atomic<bool> done{false};
    } job{&manager, {paths[0], paths[1]}, ids[2], {}};
    Thread loader;
    loader.Start(
        [](void* data) {
            auto* job = static_cast<Job*>(data);
            for (const std::string& path : job->paths)
                job->manager->LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, nullptr);
            job->manager->LoadObjectsThreaded(job->singles.data(), static_cast<int>(job->singles.size()), nullptr);
            // Waits on the loading thread until nothing waits any more. It relies on the main
            // thread integrating in its loop meanwhile; if that loop stopped, the loader would not
            // finish.
            job->manager->WaitForIntegration();
            job->done = true;
            return 0;
        },
        &job);

    // Meanwhile the main thread loads objects of the same files on demand.
    size_t next = 0;
    while (!job.done.load())
    {
        manager.IntegrateThreadedObjects(1.0f);
        // One object of file 0 per round, while the loader may be reading the same file. The index
        // stops at the end of the list, but the loop runs until the loader is done.
        if (next < ids[0].size())
        {
            EXPECT_NE(ResolveObjectPPtr(ids[0][next]), nullptr);
            // Must hold at whatever stage the object is: not read yet, being read, waiting or
            // live.
            EXPECT_TRUE(Object::IsInstanceIDAvailable(ids[2][next]));
            ++next;
        }
        // The answer is not used. The call is there to take the integration lock while the loader
        // works.
        manager.HasThreadedObjects();
        Thread::Sleep(0.001);
    }
    loader.Join();
    manager.IntegrateAllThreadedObjects();

    // Every object exists once and was post-loaded once, by whichever thread read it.
    for (int f = 0; f < kFiles; ++f)
        for (InstanceID id : ids[f])
        {
            TestOther* object = Live(id);
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->postLoadModes.size(), 1u);
            // Mode 1 when the main thread read the object itself, 3 when the loader did. Which one
            // it is depends on timing, so both are accepted.
            EXPECT_TRUE(object->postLoadModes[0] == 1 || object->postLoadModes[0] == 3);
            DestroyObjectNow(object);
        }
}
}

// Every way an object comes out of a file runs its repair once, before its post-load.
TEST_F(PersistentManagerTest, RepairRunsBeforePostLoadOnEveryLoadPath)
{
    const std::string path = dir / "repair.assets";
    WriteOthers(path, Range(1, 4));
    std::vector<InstanceID> ids;
    for (int32_t pathID : Range(1, 4))
        ids.push_back(manager.InstanceIDForPathAndLocalID(path, pathID));

    // On demand.
    ASSERT_NE(LoadObjectByInstanceID(ids[0]), nullptr);
    // Read off the main thread, then integrated: one by budget, one by loading its id,
    // the last with everything else.
    manager.LoadObjectsThreaded(&ids[1], 3, nullptr);
    manager.SetIntegrationAllowed(true);
    // How many objects a zero budget lets through is not checked. Whichever call integrates an
    // object, the counts below must be the same.
    manager.IntegrateThreadedObjects(0.0f);
    manager.SetIntegrationAllowed(false);
    ASSERT_NE(ResolveObjectPPtr(ids[2]), nullptr); // integrates it when it still waits
    manager.IntegrateAllThreadedObjects();

    for (InstanceID id : ids)
    {
        TestOther* object = Live(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->consistencyChecks, 1);
        EXPECT_TRUE(object->checkedBeforePostLoad);
        EXPECT_EQ(object->postLoadModes.size(), 1u);
        DestroyObjectNow(object);
    }
}

// Preallocated ids are computed from path ids: a negative one would hand out ids of
// live objects again, a huge one would wrap past the largest id. The file is refused.
TEST_F(PersistentManagerTest, PreallocationRefusesPathIDsThatLeaveTheIdRange)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> inFile;
        std::vector<int32_t> requested; // empty: every object of the file
    };
    // With id = highest + 2 + 2 * path id, path id -3 gives highest - 4, an id already handed out.
    // 0x40000000 doubled is 2147483648, one more than a 32-bit signed id can hold, and 0x7fffffff
    // doubled is larger still.
    const std::vector<Case> cases = {
        {"negative path id in the file", {-3, 1}, {}},
        {"negative path id requested", {1, 2}, {2, -2}},
        {"largest positive path id", {0x7fffffff}, {}},
        {"path id whose ids pass the largest id", {0x40000000}, {}},
    };
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new name for each case, so no case meets a file opened by the one before.
        const std::string path = dir / ("prealloc" + std::to_string(file++));
        WriteOthers(path, c.inFile);
        const InstanceID highest = manager.GetHighestInstanceID();
        objects_test::LogCapture log;
        if (c.requested.empty())
            manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, true, nullptr);
        else
        {
            // The call writes one id for each requested path id, so the array needs the same
            // length.
            std::vector<InstanceID> ids(c.requested.size());
            manager.LoadFileCompletelyThreaded(path, c.requested.data(), ids.data(),
                                               static_cast<int>(c.requested.size()), true, nullptr);
        }
        EXPECT_TRUE(log.Find("Failed to read file '" + manager.ResolvePath(path) + "' because it is corrupted."));
        // Refused as a whole: no object waits, no range stays in force and no id is used up, even
        // where the file also holds a valid path id such as 1.
        EXPECT_FALSE(manager.HasThreadedObjects());
        EXPECT_FALSE(manager.GetRemapper().HasPreallocatedRange());
        EXPECT_EQ(manager.GetHighestInstanceID(), highest);
    }
}

// The loading thread gets the object it read even when the main thread integrates it
// (and drops its waiting record) at once (run under TSan).
TEST_F(PersistentManagerTest, LoadObjectThreadedAnswersTheObjectItRead)
{
    constexpr int kObjects = 200;
    const std::string path = dir / "threaded.assets";
    WriteOthers(path, Range(1, kObjects));
    struct Job
    {
        PersistentManager* manager;
        std::vector<InstanceID> ids;
        std::vector<Object*> answers;
        std::atomic<bool> done{false};
    } job{&manager, {}, {}, {}};
    for (int32_t pathID : Range(1, kObjects))
        job.ids.push_back(manager.InstanceIDForPathAndLocalID(path, pathID));

    // Allowed before the loader starts, so the main thread can take an object the moment it begins
    // to wait, which is the case under test.
    manager.SetIntegrationAllowed(true);
    Thread loader;
    loader.Start(
        [](void* data) {
            auto* job = static_cast<Job*>(data);
            // The loader alone fills the answers, and the main thread looks at them after the
            // join, so the vector needs no lock.
            for (InstanceID id : job->ids)
                job->answers.push_back(job->manager->LoadObjectThreaded(id));
            job->done = true;
            return 0;
        },
        &job);
    while (!job.done.load())
        manager.IntegrateThreadedObjects(1.0f);
    loader.Join();
    manager.IntegrateAllThreadedObjects();
    manager.SetIntegrationAllowed(false);

    ASSERT_EQ(job.answers.size(), job.ids.size());
    for (size_t i = 0; i < job.ids.size(); ++i)
    {
        ASSERT_NE(job.answers[i], nullptr) << i;
        // The answer must be the very object that was integrated, not null and not a second copy,
        // even if its record was gone before the call returned.
        EXPECT_EQ(Live(job.ids[i]), job.answers[i]) << i;
        DestroyObjectNow(Live(job.ids[i]));
    }
}

// Lets a test stop the loading thread in the middle of a batch. The counter tells that the first
// object's threaded post-load was entered; the flag lets it go on.
class PersistentManagerMainLoadWaitTest : public PersistentManagerTest
{
protected:
    void TearDown() override
    {
        // Static like the other hook, so it is cleared here before the base class clears its own.
        TestOther::s_PostLoadThreadedHook = nullptr;
        PersistentManagerTest::TearDown();
    }
    static inline std::atomic<int> s_Entered{0};
    static inline std::atomic<bool> s_Release{false};
};

// The main thread asking for an object the loading thread is reading right now waits for
// the batch to end and then gets that object, without an activation error.
TEST_F(PersistentManagerMainLoadWaitTest, LoadingAnObjectBeingReadWaitsForTheBatch)
{
    const std::string path = dir / "being-read.assets";
    WriteOthers(path, Range(1, 2));
    struct Job
    {
        PersistentManager* manager;
        InstanceID ids[2];
    } job{&manager, {manager.InstanceIDForPathAndLocalID(path, 1), manager.InstanceIDForPathAndLocalID(path, 2)}};
    s_Entered = 0;
    s_Release = false;
    TestOther::s_PostLoadThreadedHook = [](TestOther*) {
        // The increment yields the old value: 0 for the first object, which is held, and 1 for the
        // second, which passes straight through.
        if (s_Entered++ != 0)
            return;
        // Held until released, at most a minute.
        for (int i = 0; i < 60000 && !s_Release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    Thread loader;
    loader.Start(
        [](void* data) {
            auto* job = static_cast<Job*>(data);
            job->manager->LoadObjectsThreaded(job->ids, 2, nullptr);
            return 0;
        },
        &job);
    // Waits until the loader is inside the first object's read. Asking earlier could find the
    // object not yet being read, which is a different case.
    for (int i = 0; i < 60000 && s_Entered.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(s_Entered.load(), 1);
    // A third thread has to release the loader, as the main thread is about to block in
    // LoadObject. The 100 ms give it time to get there first.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s_Release = true;
    });

    objects_test::LogCapture log;
    Object* object = manager.LoadObject(job.ids[0]);
    releaser.join();
    loader.Join();
    EXPECT_FALSE(log.Find("Internal thread activation error. Activating object that has not been fully thread loaded."))
        << "the batch was not waited for";
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Live(job.ids[0]), object);
    // One threaded post-load in total: the main thread took over the object that was being read
    // and did not read it again.
    EXPECT_EQ(static_cast<TestOther*>(object)->threadAwakeCount, 1);

    // The second object of the batch was not asked for, so it may still wait and is integrated
    // here before the clean-up.
    manager.SetIntegrationAllowed(true);
    manager.IntegrateAllThreadedObjects();
    manager.SetIntegrationAllowed(false);
    for (InstanceID id : job.ids)
    {
        ASSERT_NE(Live(id), nullptr);
        DestroyObjectNow(Live(id));
    }
}

// Destroying the manager closes its files and frees what still waits for integration;
// a manager made afterwards hands out none of the ids its predecessor did.
TEST_F(PersistentManagerTest, DestroyingTheManagerFreesWaitingObjects)
{
    const std::string path = dir / "waiting.assets";
    WriteOthers(path, Range(1, 3));
    std::vector<InstanceID> ids;
    for (int32_t pathID : Range(1, 3))
        ids.push_back(manager.InstanceIDForPathAndLocalID(path, pathID));
    // Called from the test's own thread: the threaded calls leave objects waiting whichever thread
    // runs them.
    manager.LoadObjectsThreaded(ids.data(), 3, nullptr);
    ASSERT_TRUE(manager.HasThreadedObjects());
    const InstanceID highest = manager.GetHighestInstanceID();
    const int destroyedBefore = TestOther::s_Destroyed.load();

    // From here on the fixture's manager reference refers to a destroyed object, so the rest of
    // the test goes through the new pointer.
    DestroyPersistentManager();
    EXPECT_EQ(GetPersistentManagerIfCreated(), nullptr);
    // The waiting objects were never registered and belong to the manager, which destroys all
    // three.
    EXPECT_EQ(TestOther::s_Destroyed.load(), destroyedBefore + 3);
    for (InstanceID id : ids)
        EXPECT_EQ(Live(id), nullptr);

    PersistentManager* fresh = CreatePersistentManager();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&GetPersistentManager(), fresh);
    EXPECT_FALSE(fresh->IsStreamOpen(path));
    // The new manager has no mapping for this path and assigns a new id above the old highest.
    // Starting over could give an object an id that something still holds from before.
    EXPECT_GT(fresh->InstanceIDForPathAndLocalID(path, 1), highest);
    EXPECT_EQ(CreatePersistentManager(), fresh); // once
}
