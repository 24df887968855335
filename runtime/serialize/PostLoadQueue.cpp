/*
 * Sorts objects into class buckets and later calls PostLoad on them, bucket by bucket. Add settles
 * the bucket and stores both the pointer and the instance id: registration works through the
 * pointer, while a run looks each object up by id, so a batch that is not registered yet needs
 * RegisterAllObjects first. A run leaves the entries in place until a clear drops them. The
 * execution order provider is one global pointer shared by every queue.
 */
#include "runtime/serialize/PostLoadQueue.h"

#include "runtime/objects/GameObject.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kClassAnimator = 95;
constexpr int kClassTerrainData = 156;
constexpr int kClassCanvas = 223;

ScriptExecutionOrderFunction g_ScriptExecutionOrder = nullptr;
}

PostLoadQueue::PostLoadQueue(MemoryLabel label)
{
    for (DynamicArray<Entry>& bucket : m_Buckets)
        bucket.SetLabel(label);
}

void PostLoadQueue::Reserve(uint32_t count)
{
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets[i].Reserve(count);
}

int PostLoadQueue::BucketForClass(int classID)
{
    // Exact ids go before the inheritance tests, which would put a script component in bucket 4
    // instead of 7. Transform matches no case, derives from Component and gets 4.
    switch (classID)
    {
    case kClassAnimator:
        return 5;
    case kClassRiziBehaviour:
        return 7;
    case kClassTerrainData:
        return 6;
    case kClassRigidbody2D:
    case kClassRigidbody:
        return 2;
    case kClassGameObject:
        return 4;
    case kClassCanvas:
        return 3;
    default:
        break;
    }
    if (Object::IsDerivedFrom(classID, kClassComponent))
        return 4;
    if (Object::IsDerivedFrom(classID, kClassGameManager))
        return 0;
    return 1;
}

void PostLoadQueue::Add(Object* object)
{
    int classID = object->GetStoredClassID();
    m_Buckets[BucketForClass(classID)].PushBack(Entry{object, object->GetInstanceID(), classID});
}

void PostLoadQueue::RegisterAllObjects()
{
    // The stored pointers are used because an unregistered object cannot be found by its id yet.
    ObjectRegistryLock lock;
    for (const DynamicArray<Entry>& bucket : m_Buckets)
        for (const Entry& entry : bucket)
            Object::SetClassIDAndRegister(entry.object);
}

void PostLoadQueue::CheckConsistencyOfAll()
{
    std::vector<InstanceID> ids;
    for (const DynamicArray<Entry>& bucket : m_Buckets)
        for (const Entry& entry : bucket)
            ids.push_back(entry.instanceID);
    CheckConsistencyOfLoadedObjects(ids.data(), ids.size());
}

void PostLoadQueue::RunBucket(int bucket, int mode)
{
    // Entries are resolved again one at a time: an earlier post-load may have destroyed a later object.
    DynamicArray<Entry>& entries = m_Buckets[bucket];
    // Size is read again on each pass and entries are reached by index, so a post-load may append
    // to this bucket: the new entry still runs in this loop.
    for (uint32_t i = 0; i < entries.Size(); ++i)
        if (Object* object = ResolveObjectPPtr(entries[i].instanceID))
            object->PostLoad(mode);
}

void PostLoadQueue::SortBucketByID(int bucket)
{
    DynamicArray<Entry>& entries = m_Buckets[bucket];
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
}

void PostLoadQueue::RunPostLoad(int mode)
{
    DynamicArray<Entry>& scripts = m_Buckets[7];
    // Lower orders run first and ties go to the higher id: with orders 0, 50 and -100 the run is
    // -100, 0, 50. An id that no longer resolves counts as order 0.
    std::sort(scripts.begin(), scripts.end(), [](const Entry& a, const Entry& b) {
        int orderA = GetScriptExecutionOrder(a.instanceID);
        int orderB = GetScriptExecutionOrder(b.instanceID);
        if (orderA != orderB)
            return orderA < orderB;
        return a.instanceID > b.instanceID;
    });
    for (int i = 0; i < kBucketCount; ++i)
        RunBucket(i, mode);
}

void PostLoadQueue::RunPostLoadSortedByID(int mode)
{
    for (int i = 0; i < kBucketCount; ++i)
    {
        // Bucket 7 is sorted by id as well, so execution order plays no part here.
        SortBucketByID(i);
        RunBucket(i, mode);
    }
}

void PostLoadQueue::RunBucketSortedByID(int bucket, int mode)
{
    SortBucketByID(bucket);
    RunBucket(bucket, mode);
}

void PostLoadQueue::ClearBucket(int bucket)
{
    m_Buckets[bucket].ClearAndFree();
}

void PostLoadQueue::ClearAll()
{
    for (int i = 0; i < kBucketCount; ++i)
        ClearBucket(i);
}

int GetScriptExecutionOrder(InstanceID instanceID)
{
    Object* object = ResolveObjectPPtr(instanceID);
    // The provider is called only with a live script component.
    if (!object || !g_ScriptExecutionOrder || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassRiziBehaviour))
        return 0;
    return g_ScriptExecutionOrder(object);
}

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    g_ScriptExecutionOrder = function;
}

void CallPostLoad(Object* object, int mode)
{
    object->PostLoad(mode);
}
