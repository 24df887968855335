// Post-load calls of a batch: buckets in class order, script components by
// execution order.
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace serialize_test;
using objects_test::ComponentEvents;
using objects_test::RecordingComponent;

namespace
{
// The provider is a plain function pointer and cannot carry fixture state, so the orders live in a
// static map that OrderOf can reach.
std::map<const Object*, int>& ExecutionOrders()
{
    static std::map<const Object*, int> s_Orders;
    return s_Orders;
}

int OrderOf(Object* object)
{
    // Uses find rather than operator[], so asking about an unknown object gives 0 without adding
    // an entry.
    auto it = ExecutionOrders().find(object);
    return it == ExecutionOrders().end() ? 0 : it->second;
}

// Gives each test an empty event log and an order provider backed by ExecutionOrders. Make creates
// the objects, their post-loads land in ComponentEvents, and PostLoaded reads them back in call
// order.
class PostLoadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Start();
        ComponentEvents().clear();
        // The keys are addresses, and a new object may reuse the address of one destroyed in an
        // earlier test, so old orders must not survive.
        ExecutionOrders().clear();
        SetScriptExecutionOrderFunction(&OrderOf);
    }
    void TearDown() override
    {
        SetScriptExecutionOrderFunction(nullptr);
        // Every pointer in made must still be alive here; a test that destroys one early has to
        // erase it from the list first.
        for (Object* object : made)
            DestroyObjectNow(object);
    }

    // An object answering `classID` whose post-loads are recorded under `tag`.
    RecordingComponent* Make(int classID, const std::string& tag, int executionOrder = 0)
    {
        RecordingComponent* object = RecordingComponent::Create(classID, tag);
        made.push_back(object);
        // Order 0 is not stored, since OrderOf already answers 0 for an object that is not in the
        // map.
        if (executionOrder)
            ExecutionOrders()[object] = executionOrder;
        return object;
    }

    // Returns the tags in the order the calls happened, skipping other kinds of event. Each
    // recorded post-load must also carry the expected mode, so clear the events between runs that
    // use different modes.
    static std::vector<std::string> PostLoaded(int mode)
    {
        std::vector<std::string> tags;
        for (const auto& event : ComponentEvents())
            if (event.what == "PostLoad")
            {
                EXPECT_EQ(event.value, mode);
                tags.push_back(event.owner);
            }
        return tags;
    }

    std::vector<Object*> made;
};

constexpr int kClassTimeManager = 5;   // a GameManager
constexpr int kClassMaterial = 21;     // neither manager nor component
constexpr int kClassAnimator = 95;
constexpr int kClassTerrainData = 156;
constexpr int kClassCanvas = 223;
}

TEST_F(PostLoadQueueTest, BucketOfEachClass)
{
    struct Case
    {
        int classID;
        int bucket;
    };
    // Covers every case of the switch, both inheritance tests and the fallback: Transform reaches
    // 4 as a component, TimeManager 0 as a manager, and Material falls through to 1.
    const Case cases[] = {
        {kClassAnimator, 5},          {kClassRiziBehaviour, 7}, {kClassTerrainData, 6},
        {kClassRigidbody2D, 2},       {kClassRigidbody, 2},     {kClassGameObject, 4},
        {kClassCanvas, 3},            {kClassTransform, 4},     {kClassRectTransform, 4},
        {kClassTimeManager, 0},       {kClassGlobalGameManager, 0}, {kClassMaterial, 1},
        {kClassObject, 1},            {kClassTestObject, 1},
    };
    // The class id is streamed into the message because a failure inside the loop would not show
    // which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(PostLoadQueue::BucketForClass(c.classID), c.bucket) << c.classID;
}

TEST_F(PostLoadQueueTest, ManagersFirstAndScriptsLastByExecutionOrder)
{
    PostLoadQueue queue(kMemTempAlloc);
    // Added in an order that is not the run order.
    queue.Add(Make(kClassRiziBehaviour, "script order 0 first made"));
    queue.Add(Make(kClassTransform, "transform"));
    queue.Add(Make(kClassRiziBehaviour, "script order 50", 50));
    queue.Add(Make(kClassCanvas, "canvas"));
    queue.Add(Make(kClassRiziBehaviour, "script order -100", -100));
    queue.Add(Make(kClassMaterial, "material"));
    queue.Add(Make(kClassRiziBehaviour, "script order 0 made last"));
    queue.Add(Make(kClassAnimator, "animator"));
    queue.Add(Make(kClassTimeManager, "manager"));
    queue.Add(Make(kClassRigidbody, "rigidbody"));
    queue.Add(Make(kClassTerrainData, "terrain"));

    // Seven objects sit alone in buckets 0 to 6, so their sequence shows the bucket order alone.
    // The four scripts share bucket 7 and show the sort: -100, then the two with order 0, then 50.
    queue.RunPostLoad(3);
    // Within one order, higher instance ids (made earlier, since run-time ids count down) come first.
    EXPECT_EQ(PostLoaded(3), (std::vector<std::string>{"manager", "material", "rigidbody", "canvas", "transform",
                                                       "animator", "terrain", "script order -100",
                                                       "script order 0 first made", "script order 0 made last",
                                                       "script order 50"}));

    // A run does not empty the queue; sorted by id, every bucket runs in ascending id order.
    ComponentEvents().clear();
    // Ids count down, so ascending id is the reverse of creation. The scripts were made as 0
    // first, 50, -100, 0 last, and therefore run as 0 last, -100, 50, 0 first.
    queue.RunPostLoadSortedByID(8);
    EXPECT_EQ(PostLoaded(8), (std::vector<std::string>{"manager", "material", "rigidbody", "canvas", "transform",
                                                       "animator", "terrain", "script order 0 made last",
                                                       "script order -100", "script order 50",
                                                       "script order 0 first made"}));
}

TEST_F(PostLoadQueueTest, WithoutAnOrderProviderScriptsRunByDescendingId)
{
    // Undoes what SetUp installed; the orders passed to Make below still enter the map, but
    // nothing asks for them.
    SetScriptExecutionOrderFunction(nullptr);
    PostLoadQueue queue(kMemTempAlloc);
    RecordingComponent* first = Make(kClassRiziBehaviour, "first", -100);
    RecordingComponent* second = Make(kClassRiziBehaviour, "second", 50);
    // Added in reverse of the expected run, so insertion order cannot produce the result.
    queue.Add(second);
    queue.Add(first);
    // The map holds -100 for this object, so 0 shows that the map is not consulted.
    EXPECT_EQ(GetScriptExecutionOrder(first->GetInstanceID()), 0);
    queue.RunPostLoad(3);
    EXPECT_EQ(PostLoaded(3), (std::vector<std::string>{"first", "second"}));
}

TEST_F(PostLoadQueueTest, EntriesAreResolvedWhenTheirTurnComes)
{
    PostLoadQueue queue(kMemTempAlloc);
    // The manager lands in bucket 0 and the two materials in bucket 1, so its post-load runs
    // before either of theirs.
    RecordingComponent* manager = Make(kClassTimeManager, "manager");
    RecordingComponent* doomed = Make(kClassMaterial, "doomed");
    RecordingComponent* twice = Make(kClassMaterial, "twice");
    queue.Add(manager);
    queue.Add(doomed);
    queue.Add(twice);
    queue.Add(twice); // duplicates are not detected
    // The manager's post-load destroys a later object of the batch: it is skipped.
    InstanceID doomedID = doomed->GetInstanceID();
    // A static can be used inside the lambda without being captured.
    static InstanceID s_Doomed;
    s_Doomed = doomedID;
    manager->onPostLoad = [](RecordingComponent&, int) { DestroyObjectNow(Object::FindByInstanceID(s_Doomed)); };
    // The run destroys this object, so it must leave the list or TearDown would destroy it a
    // second time.
    made.erase(std::find(made.begin(), made.end(), doomed));

    queue.RunPostLoad(4);
    // The id of the destroyed object resolves to null and its entry is passed over, while the
    // object queued twice is called once per entry.
    EXPECT_EQ(PostLoaded(4), (std::vector<std::string>{"manager", "twice", "twice"}));
    // Bucket 0 runs again below, when the doomed id no longer names an object, so the hook has to
    // be gone by then.
    manager->onPostLoad = nullptr;

    // An empty queue runs without calls; a cleared bucket is empty.
    ComponentEvents().clear();
    PostLoadQueue empty(kMemTempAlloc);
    empty.RunPostLoad(3);
    // Only the entries go; the material queued twice stays alive until TearDown.
    queue.ClearBucket(1);
    EXPECT_EQ(queue.GetBucket(1).Size(), 0u);
    queue.RunBucketSortedByID(0, 3);
    // Both the empty queue and bucket 0 ran with mode 3, so the single tag also proves that the
    // empty queue made no call.
    EXPECT_EQ(PostLoaded(3), (std::vector<std::string>{"manager"}));
    queue.ClearAll();
    for (int i = 0; i < PostLoadQueue::kBucketCount; ++i)
        EXPECT_EQ(queue.GetBucket(i).Size(), 0u);
}

TEST_F(PostLoadQueueTest, ReserveLeavesTheManagerBucketToGrow)
{
    PostLoadQueue queue(kMemTempAlloc);
    // The count applies to each bucket separately rather than being shared: buckets 1 to 7 get
    // room for 10 entries each.
    queue.Reserve(10);
    EXPECT_EQ(queue.GetBucket(0).Capacity(), 0u);
    for (int i = 1; i < PostLoadQueue::kBucketCount; ++i)
        EXPECT_EQ(queue.GetBucket(i).Capacity(), 10u);
}

TEST_F(PostLoadQueueTest, RegisterAllObjectsEntersABatchMadeWithoutRegistration)
{
    // Objects produced as the loading thread does: with their ids, not in the instance map.
    InstanceID first = 800002;
    // The creation flag keeps the object out of the instance map, which the lookup below confirms
    // before the queue is involved.
    auto* a = static_cast<TestObject*>(
        Object::Produce(kClassTestObject, first, kMemBaseObject, kCreateObjectFromNonMainThread));
    auto* b = static_cast<TestOther*>(
        Object::Produce(kClassTestOther, first + 2, kMemBaseObject, kCreateObjectFromNonMainThread));
    ASSERT_EQ(Object::FindByInstanceID(first), nullptr);

    PostLoadQueue queue(kMemTempAlloc);
    queue.Add(a);
    queue.Add(b);
    queue.RegisterAllObjects();
    EXPECT_EQ(Object::FindByInstanceID(first), a);
    EXPECT_EQ(Object::FindByInstanceID(first + 2), b);
    EXPECT_EQ(a->GetStoredClassID(), kClassTestObject);
    // The run finds objects by id, so it comes after registration.
    queue.RunPostLoad(3);
    // Comparing the whole vector checks both the mode and that there was exactly one call.
    EXPECT_EQ(a->postLoadModes, std::vector<int>{3});
    EXPECT_EQ(b->postLoadModes, std::vector<int>{3});
    // These two were not created through Make, so TearDown does not know them and the test
    // destroys them itself.
    DestroyObjectNow(a);
    DestroyObjectNow(b);
}
