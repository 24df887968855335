#include "runtime/objects/Object.h"

#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ObjectInstanceMap.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace objects_test;

namespace
{
constexpr int kMeshFilter = 33;
constexpr int kTimeManager = 5;

class ObjectRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }

    static Object* Make(int classID, InstanceID id = 0, int mode = kCreateObjectDefault)
    {
        return Object::Produce(classID, id, kMemBaseObject, mode);
    }
};
}

TEST_F(ObjectRegistryTest, RuntimeIdsCountDownByTwoAndMoveBelowMinus10000WhenReserved)
{
    const int counter = GetRuntimeInstanceIDCounter();
    Object* first = Make(kClassEditorExtension);
    Object* second = Make(kClassEditorExtension);
    if (counter == -10) // the first run-time objects of the process
    {
        EXPECT_EQ(first->GetInstanceID(), -12);
        EXPECT_EQ(second->GetInstanceID(), -14);
    }
    EXPECT_EQ(first->GetInstanceID(), counter - 2);
    EXPECT_EQ(second->GetInstanceID(), counter - 4);

    // Mode 2: the caller holds the lock; the same counter.
    LockObjectRegistry();
    Object* third = Make(kClassEditorExtension, 0, kCreateObjectDefaultNoLock);
    UnlockObjectRegistry();
    EXPECT_EQ(third->GetInstanceID(), counter - 6);
    EXPECT_EQ(Object::FindByInstanceID(third->GetInstanceID()), third);

    const bool lowIdsFree = third->GetInstanceID() > -10000;
    ReserveLowRuntimeInstanceIDs();
    Object* afterReserve = Make(kClassEditorExtension);
    if (lowIdsFree)
        EXPECT_EQ(afterReserve->GetInstanceID(), -10002);
    else
        EXPECT_EQ(afterReserve->GetInstanceID(), third->GetInstanceID() - 2);

    // Reserving again leaves a counter at or below -10000 alone.
    ReserveLowRuntimeInstanceIDs();
    Object* next = Make(kClassEditorExtension);
    EXPECT_EQ(next->GetInstanceID(), afterReserve->GetInstanceID() - 2);

    for (Object* o : {first, second, third, afterReserve, next})
        DestroyObjectNow(o);
}

TEST_F(ObjectRegistryTest, ProduceRegistersAsTheCreationModeSays)
{
    // Mode 0 with a given id: registered, class id bits written.
    Object* a = Make(kMeshFilter, 900000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetInstanceID(), 900000);
    EXPECT_EQ(a->GetStoredClassID(), kMeshFilter);
    EXPECT_EQ(Object::FindByInstanceID(900000), a);

    // Mode 1 with a given id: stored but not found until registered.
    Object* b = Make(kMeshFilter, 900002, kCreateObjectFromNonMainThread);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetInstanceID(), 900002);
    EXPECT_EQ(b->GetStoredClassID(), kMeshFilter);
    EXPECT_EQ(Object::FindByInstanceID(900002), nullptr);
    Object::RegisterInstanceLocked(b);
    EXPECT_EQ(Object::FindByInstanceIDLocked(900002), b);

    // Mode 1 without an id behaves as mode 0.
    Object* c = Make(kMeshFilter, 0, kCreateObjectFromNonMainThread);
    EXPECT_LT(c->GetInstanceID(), 0);
    EXPECT_EQ(Object::FindByInstanceID(c->GetInstanceID()), c);

    // Mode 2 with a given id: registered without taking the lock.
    LockObjectRegistry();
    Object* d = Make(kMeshFilter, 900004, kCreateObjectDefaultNoLock);
    UnlockObjectRegistry();
    EXPECT_EQ(Object::FindByInstanceID(900004), d);

    // Nothing is made for Object or unknown ids.
    for (int classID : {0, 7, 500, -3})
        EXPECT_EQ(Make(classID), nullptr) << classID;

    for (Object* o : {a, b, c, d})
        DestroyObjectNow(o);
    for (InstanceID id : {900000, 900002, 900004})
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}

TEST_F(ObjectRegistryTest, AnIdRegisteredTwiceKeepsItsFirstObject)
{
    Object* first = Make(kMeshFilter, 900010);
    Object* second = Make(kMeshFilter, 900010);
    EXPECT_EQ(Object::FindByInstanceID(900010), first);

    // Destroying the second object must not take the first one's entry with it.
    DestroyObjectNow(second);
    EXPECT_EQ(Object::FindByInstanceID(900010), first);
    DestroyObjectNow(first);
    EXPECT_EQ(Object::FindByInstanceID(900010), nullptr);

    // The map's marker keys name no object.
    Object* marker = Make(kMeshFilter, ObjectInstanceMap::kDeletedKey);
    EXPECT_EQ(Object::FindByInstanceID(ObjectInstanceMap::kDeletedKey), nullptr);
    DestroyObjectNow(marker);
}

// The map moves entries back into the gap a removal leaves; every id must stay
// findable through removals in any order, growth past the initial capacity, and
// ids from far-apart ranges (files, run time) sharing the table.
TEST_F(ObjectRegistryTest, TheInstanceMapFindsEveryIdThroughRemovalsAndGrowth)
{
    ObjectInstanceMap map;
    auto fake = [](InstanceID id) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(static_cast<uint32_t>(id)) * 16 + 16); };
    std::vector<InstanceID> ids;
    for (InstanceID i = 0; i < 60000; ++i)
        ids.push_back(-10 - 2 * i);                       // run-time ids
    for (InstanceID i = 1; i <= 60000; ++i)
        ids.push_back(2 * i);                             // ids from files
    uint32_t state = 12345;
    for (int i = 0; i < 40000; ++i)
    {
        state = state * 1664525u + 1013904223u;
        ids.push_back(static_cast<InstanceID>(state | 1u) & 0x3fffffff);   // scattered
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<InstanceID> order = ids;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (InstanceID id : order)
        ASSERT_TRUE(map.Insert(id, fake(id)));
    EXPECT_EQ(map.Size(), ids.size());
    EXPECT_GT(map.BucketCount(), 2 * ObjectInstanceMap::kInitialCapacity);   // it grew
    EXPECT_FALSE(map.Insert(ids[5], nullptr));                               // the first object stays
    EXPECT_EQ(map.FindObject(ids[5]), fake(ids[5]));

    std::set<InstanceID> removed;
    for (size_t i = 0; i < order.size(); i += 2)
    {
        map.Erase(order[i]);
        removed.insert(order[i]);
    }
    map.Erase(123456789);   // absent: nothing happens
    EXPECT_EQ(map.Size(), ids.size() - removed.size());
    for (InstanceID id : ids)
    {
        if (removed.count(id))
            ASSERT_EQ(map.FindObject(id), nullptr) << id;
        else
            ASSERT_EQ(map.FindObject(id), fake(id)) << id;
    }
    size_t visited = 0;
    for (const ObjectInstanceMap::Entry& e : map)
    {
        ++visited;
        EXPECT_EQ(e.second, fake(e.first));
    }
    EXPECT_EQ(visited, map.Size());
    for (InstanceID id : removed)
        ASSERT_TRUE(map.Insert(id, fake(id)));
    for (InstanceID id : ids)
        ASSERT_EQ(map.FindObject(id), fake(id)) << id;
    EXPECT_EQ(map.FindObject(ObjectInstanceMap::kEmptyKey), nullptr);
    EXPECT_FALSE(map.Insert(ObjectInstanceMap::kEmptyKey, fake(1)));
}

// A walk that erases the entry it stands on goes on with SkipFreeSlots: the slot
// now holds an entry moved back into it, or nothing, and the iterator moves on to
// the next live entry. Erasing every entry in one walk empties the map; an
// iterator on a live entry stays where it is.
TEST(ObjectInstanceMapSkipTest, SkipFreeSlotsMovesPastFreedSlotsDuringAnErasingWalk)
{
    ObjectInstanceMap map;
    auto fake = [](InstanceID id) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(static_cast<uint32_t>(id)) * 16 + 16); };
    for (InstanceID i = 0; i < 20000; ++i)
        ASSERT_TRUE(map.Insert(-10 - 2 * i, fake(-10 - 2 * i)));

    ObjectInstanceMap::iterator live = map.begin();
    ASSERT_NE(live, map.end());
    const InstanceID first = live->first;
    ObjectInstanceMap::SkipFreeSlots(live);
    EXPECT_EQ(live->first, first);

    size_t steps = 0;
    ObjectInstanceMap::iterator it = map.begin();
    while (it != map.end() && steps < 100000)
    {
        ASSERT_NE(it->first, ObjectInstanceMap::kEmptyKey);
        ASSERT_EQ(it->second, fake(it->first));
        map.Erase(it->first);
        ObjectInstanceMap::SkipFreeSlots(it);
        ++steps;
    }
    EXPECT_EQ(it, map.end());
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(steps, 20000u);

    // The const walk skips the same way; an iterator at the end stays there.
    ASSERT_TRUE(map.Insert(-12, fake(-12)));
    const ObjectInstanceMap& cmap = map;
    ObjectInstanceMap::const_iterator c = cmap.Find(-12);
    ASSERT_NE(c, cmap.end());
    map.Erase(-12);
    ObjectInstanceMap::SkipFreeSlots(c);
    EXPECT_EQ(c, cmap.end());
    ObjectInstanceMap::SkipFreeSlots(c);
    EXPECT_EQ(c, cmap.end());
}

namespace
{
struct DestroyProbe
{
    InstanceID id = 0;
    std::vector<std::string> calls;
    bool foundDuringCallback = false;
    bool persistentDuringCallback = true;
    bool mappedDuringCallback = true;
    Object* alsoDestroy = nullptr;
};

void ProbeCallbackA(void* userData, Object* sender, int eventCode)
{
    auto* probe = static_cast<DestroyProbe*>(userData);
    probe->calls.push_back("A" + std::to_string(eventCode));
    probe->foundDuringCallback = Object::FindByInstanceID(probe->id) == sender && sender->GetInstanceID() == probe->id;
    probe->persistentDuringCallback = sender->IsPersistent();
    probe->mappedDuringCallback = GetPersistentManager().InstanceIDToPathAndLocalID(probe->id, nullptr, nullptr);
}

void ProbeCallbackB(void* userData, Object*, int eventCode)
{
    auto* probe = static_cast<DestroyProbe*>(userData);
    probe->calls.push_back("B" + std::to_string(eventCode));
    // The registry lock is recursive: destroying another object from here works.
    if (probe->alsoDestroy)
    {
        DestroyObjectNow(probe->alsoDestroy);
        probe->alsoDestroy = nullptr;
    }
}
}

// Destroy callbacks run under the registry's lock, and probe A asks the persistent
// manager: its lock is taken first, in the order loading takes the two.
static void DestroyTellingProbeA(Object* object)
{
    AutoLock<PersistentManager> persistent(GetPersistentManager());
    DestroyObjectNow(object);
}

TEST_F(ObjectRegistryTest, DestroyTellsCallbacksWhileTheObjectIsStillFoundByID)
{
    // A stored object: its file mapping is dropped before the callbacks run.
    InstanceID id = GetPersistentManager().InstanceIDForPathAndLocalID("archive:/scene", 17);
    Object* object = Make(kMeshFilter, id);
    object->SetPersistent(true);
    Object* other = Make(kMeshFilter);
    InstanceID otherID = other->GetInstanceID();

    DestroyProbe probe;
    probe.id = id;
    probe.alsoDestroy = other;
    object->AddEventCallback(&ProbeCallbackA, &probe);
    object->AddEventCallback(&ProbeCallbackB, &probe);
    EXPECT_TRUE(object->HasEventCallback(&ProbeCallbackA, &probe));

    DestroyTellingProbeA(object);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"B2", "A2"})); // newest first, event code 2
    EXPECT_TRUE(probe.foundDuringCallback);
    EXPECT_FALSE(probe.persistentDuringCallback);
    EXPECT_FALSE(probe.mappedDuringCallback);

    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_EQ(ResolveObjectPPtr(id), nullptr);
    EXPECT_FALSE(Object::IsInstanceIDAvailable(id));
    EXPECT_EQ(Object::FindByInstanceID(otherID), nullptr);

    // Destroying null does nothing; destroying by id drops the mapping first as well.
    DestroyObjectNow(nullptr);
    InstanceID storedID = GetPersistentManager().InstanceIDForPathAndLocalID("archive:/scene", 18);
    Object* stored = Make(kMeshFilter, storedID);
    stored->SetPersistent(true); // as the persistent manager marks what it reads
    Object::DestroyByInstanceID(storedID);
    EXPECT_EQ(Object::FindByInstanceID(storedID), nullptr);
    EXPECT_FALSE(GetPersistentManager().InstanceIDToPathAndLocalID(storedID, nullptr, nullptr));
}

TEST_F(ObjectRegistryTest, RemovedCallbacksAreNotTold)
{
    Object* object = Make(kMeshFilter);
    DestroyProbe probe;
    probe.id = object->GetInstanceID();
    object->AddEventCallback(&ProbeCallbackA, &probe);
    object->AddEventCallback(&ProbeCallbackB, &probe);
    object->RemoveEventCallback(&ProbeCallbackB, &probe);
    EXPECT_FALSE(object->HasEventCallback(&ProbeCallbackB, &probe));
    object->NotifyEventCallbacks(0);
    DestroyTellingProbeA(object);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"A0", "A2"}));
}

TEST_F(ObjectRegistryTest, ResolvingIdsWithoutLiveObjects)
{
    EXPECT_EQ(ResolveObjectPPtr(0), nullptr);
    EXPECT_EQ(ResolveObjectPPtr(-123456), nullptr); // run-time ids are never loaded
    EXPECT_EQ(LoadObjectByInstanceID(-4), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(ResolveObjectPPtr(77777778), nullptr); // no loaded file holds it

    Object* live = Make(kMeshFilter);
    EXPECT_EQ(ResolveObjectPPtr(live->GetInstanceID()), live);
    EXPECT_EQ(ResolveInstanceIDFromAnyThread(live->GetInstanceID()), live);
    EXPECT_TRUE(Object::IsInstanceIDAvailable(live->GetInstanceID()));

    // Other threads look the id up under the registry lock.
    Object* fromWorker = nullptr;
    Object* unknownFromWorker = reinterpret_cast<Object*>(1);
    std::thread worker([&] {
        fromWorker = ResolveInstanceIDFromAnyThread(live->GetInstanceID());
        unknownFromWorker = ResolveInstanceIDFromAnyThread(-98765432);
    });
    worker.join();
    EXPECT_EQ(fromWorker, live);
    EXPECT_EQ(unknownFromWorker, nullptr);

    InstanceID ids[] = {live->GetInstanceID(), 55555556, 0};
    Object::ExcludeLiveInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 55555556);
    DestroyObjectNow(live);
}

TEST_F(ObjectRegistryTest, FindObjectsOfClassCountsDerivedObjectsAndSortsByID)
{
    constexpr int kTrailRenderer = 96;
    constexpr int kRenderer = 25;
    std::vector<Object*> made = {Make(kTrailRenderer, 700004), Make(kTrailRenderer), Make(23, 700000),
                                 Make(kTrailRenderer), Make(kMeshFilter)};

    std::vector<InstanceID> ids;
    int count = Object::FindObjectIDsOfClass(kRenderer, &ids, 1);
    EXPECT_EQ(count, static_cast<int>(ids.size()));
    EXPECT_EQ(Object::FindObjectIDsOfClass(kRenderer, nullptr, 1), count);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::count(ids.begin(), ids.end(), made[i]->GetInstanceID()), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), made[4]->GetInstanceID()), 0); // not a renderer
    EXPECT_LT(ids.front(), 0);                                                 // run-time objects first
    EXPECT_EQ(ids.back(), 700004);

    std::vector<Object*> objects{nullptr}; // results are appended
    EXPECT_EQ(Object::FindObjectsOfClass(kRenderer, &objects, 1), count);
    ASSERT_EQ(objects.size(), ids.size() + 1);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(objects[i + 1]->GetInstanceID(), ids[i]);

    for (Object* o : made)
        DestroyObjectNow(o);
    EXPECT_EQ(Object::FindObjectIDsOfClass(kRenderer, nullptr, 0), count - 4);
}

// The searches by class walk per-class lists that destruction edits by moving the
// last entry into the hole: after every destruction, in a shuffled order, the search
// must still answer exactly the live objects, and an object whose id was already
// taken must never be answered.
TEST_F(ObjectRegistryTest, FindObjectsOfClassFollowsDestructionInAnyOrder)
{
    constexpr int kTrailRenderer = 96;
    constexpr int kRenderer = 25;
    const int before = Object::FindObjectIDsOfClass(kRenderer, nullptr, 0);
    std::vector<Object*> live;
    for (int i = 0; i < 40; ++i)
        live.push_back(Make(i % 3 == 0 ? 23 : kTrailRenderer));
    Object* taken = Make(kTrailRenderer, 700100);
    Object* duplicate = Make(kTrailRenderer, 700100);
    live.push_back(taken);
    std::mt19937 random(7);
    std::shuffle(live.begin(), live.end(), random);
    std::vector<Object*> found;
    Object::FindObjectsOfClass(kRenderer, &found, 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), duplicate), 0);
    DestroyObjectNow(duplicate);
    while (!live.empty())
    {
        DestroyObjectNow(live.back());
        live.pop_back();
        found.clear();
        ASSERT_EQ(Object::FindObjectsOfClass(kRenderer, &found, 0), before + static_cast<int>(live.size()));
        for (Object* object : live)
            ASSERT_EQ(std::count(found.begin(), found.end(), object), 1);
    }
    EXPECT_EQ(Object::FindObjectIDsOfClass(kRenderer, nullptr, 0), before);
}

TEST_F(ObjectRegistryTest, ObjectsMadeOnManyThreadsGetDistinctIds)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<Object*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(Make(kMeshFilter));
        });
    for (std::thread& t : threads)
        t.join();

    std::set<InstanceID> ids;
    for (auto& list : made)
        for (Object* o : list)
        {
            ids.insert(o->GetInstanceID());
            EXPECT_EQ(Object::FindByInstanceID(o->GetInstanceID()), o);
        }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kPerThread));
    for (auto& list : made)
        for (Object* o : list)
            DestroyObjectNow(o);
}

namespace
{
// A stand-in script runtime: wrappers are plain records and handles index a table.
struct FakeWrapper
{
    int32_t instanceID;
    void* cachedPtr;
};

struct FakeScriptRuntime
{
    static inline std::map<ScriptingGCHandle, std::pair<ScriptingObjectPtr, ScriptingGCHandleKind>> handles;
    static inline ScriptingGCHandle nextHandle = 4;

    static FakeWrapper* W(ScriptingObjectPtr o) { return reinterpret_cast<FakeWrapper*>(o); }
    static ScriptingObjectPtr P(FakeWrapper& w) { return reinterpret_cast<ScriptingObjectPtr>(&w); }

    FakeScriptRuntime()
    {
        handles.clear();
        ScriptingRuntimeHooks hooks{};
        hooks.gcHandleNew = [](ScriptingObjectPtr o, ScriptingGCHandleKind kind) {
            ScriptingGCHandle h = nextHandle;
            nextHandle += 4;
            handles[h] = {o, kind};
            return h;
        };
        hooks.gcHandleFree = [](ScriptingGCHandle h) { handles.erase(h); };
        hooks.gcHandleTarget = [](ScriptingGCHandle h) {
            auto it = handles.find(h);
            return it == handles.end() ? nullptr : it->second.first;
        };
        hooks.getInstanceID = [](ScriptingObjectPtr o) { return W(o)->instanceID; };
        hooks.getCachedPtr = [](ScriptingObjectPtr o) { return W(o)->cachedPtr; };
        hooks.setCachedPtr = [](ScriptingObjectPtr o, void* p) { W(o)->cachedPtr = p; };
        SetScriptingRuntimeHooks(&hooks);
    }
    ~FakeScriptRuntime() { SetScriptingRuntimeHooks(nullptr); }

    // A wrapper bound to the object, as the scripting bridge binds one.
    static FakeWrapper Bind(Object* object)
    {
        return FakeWrapper{object->GetInstanceID(), object};
    }
};

void ExpectWrapperAttachedDuringDestroy(void* userData, Object* sender, int)
{
    auto* wrapper = static_cast<FakeWrapper*>(userData);
    EXPECT_EQ(sender->GetManagedWrapper(), FakeScriptRuntime::P(*wrapper));
    EXPECT_EQ(wrapper->cachedPtr, sender);
}
}

TEST_F(ObjectRegistryTest, TheRegistryLockIsRecursiveAndKeepsOtherThreadsOutUntilItsLastRelease)
{
    // Threads take the lock twice over and step a plain counter inside both levels:
    // an inner release that let another thread in, or two threads inside at once,
    // loses steps.
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < kRounds; ++i)
            {
                LockObjectRegistry();
                LockObjectRegistry();
                ++counter;
                UnlockObjectRegistry();
                ++counter;
                UnlockObjectRegistry();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 2 * kThreads * kRounds);

    // A thread waiting while the lock is held long (asleep) gets it once the holder's
    // last release comes, and sees what the holder wrote.
    std::atomic<bool> inside{false};
    int written = 0;
    LockObjectRegistry();
    LockObjectRegistry();
    std::thread waiter([&] {
        ObjectRegistryLock lock;
        inside = true;
        EXPECT_EQ(written, 2);
    });
    // A release from a thread that does not hold it is ignored.
    std::thread([] { UnlockObjectRegistry(); }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(inside.load());
    written = 1;
    UnlockObjectRegistry();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(inside.load());
    written = 2;
    UnlockObjectRegistry();
    waiter.join();
    EXPECT_TRUE(inside.load());
}

TEST_F(ObjectRegistryTest, ScriptWrapperIsHeldByAStrongHandleAndReleasedLastOnDestroy)
{
    FakeScriptRuntime runtime;
    Object* object = Make(kMeshFilter);
    FakeWrapper wrapper = FakeScriptRuntime::Bind(object);
    FakeWrapper another = FakeScriptRuntime::Bind(object);

    object->SetManagedWrapper(FakeScriptRuntime::P(wrapper));
    ScriptingGCHandle handle = object->GetManagedWrapperHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(FakeScriptRuntime::handles.at(handle).second, kGCHandleStrong);
    object->SetManagedWrapper(FakeScriptRuntime::P(another)); // keeps the wrapper it has
    EXPECT_EQ(object->GetManagedWrapper(), FakeScriptRuntime::P(wrapper));
    EXPECT_EQ(FakeScriptRuntime::handles.size(), 1u);

    object->AddEventCallback(&ExpectWrapperAttachedDuringDestroy, &wrapper);
    DestroyObjectNow(object);
    EXPECT_EQ(wrapper.cachedPtr, nullptr);
    EXPECT_TRUE(FakeScriptRuntime::handles.empty());

    // Detaching by hand clears the wrapper's pointer and frees the handle too.
    Object* kept = Make(kMeshFilter);
    FakeWrapper keptWrapper = FakeScriptRuntime::Bind(kept);
    kept->SetManagedWrapper(FakeScriptRuntime::P(keptWrapper));
    kept->SetManagedWrapper(nullptr);
    EXPECT_EQ(keptWrapper.cachedPtr, nullptr);
    EXPECT_EQ(kept->GetManagedWrapper(), nullptr);
    EXPECT_EQ(kept->GetManagedWrapperHandle(), 0u);
    EXPECT_TRUE(FakeScriptRuntime::handles.empty());
    DestroyObjectNow(kept);
}

TEST_F(ObjectRegistryTest, CompareBaseObjectsAndWrapperLiveness)
{
    FakeScriptRuntime runtime;
    Object* a = Make(kMeshFilter);
    Object* b = Make(kTimeManager);
    Object* script = Make(kClassRiziBehaviour);
    Object* gone = Make(kMeshFilter);
    FakeWrapper wa1 = FakeScriptRuntime::Bind(a), wa2 = FakeScriptRuntime::Bind(a), wb = FakeScriptRuntime::Bind(b);
    FakeWrapper wScript = FakeScriptRuntime::Bind(script);
    FakeWrapper wGone = FakeScriptRuntime::Bind(gone);
    gone->SetManagedWrapper(FakeScriptRuntime::P(wGone));
    DestroyObjectNow(gone);

    // Alive through the cached pointer, else through the instance id (except script components).
    FakeWrapper byID{a->GetInstanceID(), nullptr};
    FakeWrapper scriptByID{script->GetInstanceID(), nullptr};
    EXPECT_TRUE(IsScriptWrapperAlive(FakeScriptRuntime::P(wa1)));
    EXPECT_TRUE(IsScriptWrapperAlive(FakeScriptRuntime::P(byID)));
    EXPECT_TRUE(IsScriptWrapperAlive(FakeScriptRuntime::P(wScript)));
    EXPECT_FALSE(IsScriptWrapperAlive(FakeScriptRuntime::P(scriptByID)));
    EXPECT_FALSE(IsScriptWrapperAlive(FakeScriptRuntime::P(wGone)));
    EXPECT_FALSE(IsScriptWrapperAlive(nullptr));

    auto P = FakeScriptRuntime::P;
    EXPECT_TRUE(CompareBaseObjects(nullptr, nullptr));
    EXPECT_TRUE(CompareBaseObjects(nullptr, P(wGone)));
    EXPECT_TRUE(CompareBaseObjects(P(wGone), nullptr));
    EXPECT_TRUE(CompareBaseObjects(P(wa1), P(wa2)));
    EXPECT_TRUE(CompareBaseObjects(P(wa1), P(byID)));
    EXPECT_FALSE(CompareBaseObjects(P(wa1), P(wb)));
    EXPECT_FALSE(CompareBaseObjects(P(wa1), nullptr));
    EXPECT_FALSE(CompareBaseObjects(P(wGone), P(wb)));

    for (Object* o : {a, b, script})
        DestroyObjectNow(o);
}

TEST_F(ObjectRegistryTest, ProcessWideFlags)
{
    EXPECT_TRUE(IsPlayModeActive());
    uint8_t previous = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(1);
    EXPECT_EQ(IsImmediateDestroyForbidden(), 1);
    SetImmediateDestroyForbidden(previous);
}

namespace
{
class AbstractClassProduceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
};
}

// A class flagged abstract still has a factory: produced by class id it gives an object of
// that class, registered like any other. Creating a manager from code for such a class
// leaves its slot empty.
TEST_F(AbstractClassProduceTest, AbstractClassesMakeObjectsButNoManagerFromCode)
{
    for (int classID : {int(kClassGameManager), int(kClassLevelGameManager), int(kClassGlobalGameManager),
                        int(kClassNamedObject)})
    {
        const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
        ASSERT_NE(record, nullptr) << classID;
        EXPECT_TRUE(record->isAbstract) << classID;
        EXPECT_NE(record->factory, nullptr) << classID;

        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << classID;
        EXPECT_EQ(object->GetClassID(), classID);
        EXPECT_EQ(object->GetStoredClassID(), classID);
        EXPECT_EQ(Object::FindByInstanceID(object->GetInstanceID()), object);
        const InstanceID id = object->GetInstanceID();
        DestroyObjectNow(object);
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    }

    const int managersBefore = Object::FindObjectsOfClass(kClassGameManager, nullptr, 0);
    for (int classID : {int(kClassGameManager), int(kClassLevelGameManager), int(kClassGlobalGameManager)})
        EXPECT_EQ(CreateManagerFromCode(classID), nullptr) << classID;
    EXPECT_EQ(Object::FindObjectsOfClass(kClassGameManager, nullptr, 0), managersBefore);

    EXPECT_EQ(Object::Produce(0, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}
