#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"

#include <cstdint>

// Objects of one batch (loaded, cloned or activated) receive their post-load call
// only after the whole batch exists, bucket by bucket in a fixed class order:
// managers, other classes, physics bodies, canvases, game objects and components,
// animators, terrain data, script components.
class PostLoadQueue
{
public:
    struct Entry
    {
        Object* object;
        InstanceID instanceID;
        int classID; // the object's class id bits when it was added
    };
    static constexpr int kBucketCount = 8;

    explicit PostLoadQueue(MemoryLabel label);
    PostLoadQueue(const PostLoadQueue&) = delete;
    PostLoadQueue& operator=(const PostLoadQueue&) = delete;

    // Buckets 1 to 7 get room for `count` entries; bucket 0 grows as needed.
    void Reserve(uint32_t count);
    // Appends the object to the bucket of its class; duplicates are not detected.
    void Add(Object* object);
    // Enters every queued object into the instance-id map under one hold of the registry
    // lock (objects produced on the loading thread are not registered yet).
    void RegisterAllObjects();
    // The load repair of every queued object (CheckConsistencyOfLoadedObjects), after
    // registration and before the post-load.
    void CheckConsistencyOfAll();
    // Buckets 0 to 7 in order; bucket 7 is sorted by script execution order first.
    void RunPostLoad(int mode);
    void RunPostLoadSortedByID(int mode);
    void RunBucketSortedByID(int bucket, int mode);
    void ClearBucket(int bucket);
    void ClearAll();

    static int BucketForClass(int classID);
    const DynamicArray<Entry>& GetBucket(int bucket) const { return m_Buckets[bucket]; }

private:
    void RunBucket(int bucket, int mode);
    void SortBucketByID(int bucket);

    DynamicArray<Entry> m_Buckets[kBucketCount];
};

// The execution order of a script component's script; 0 for every other object and
// while no provider is installed.
int GetScriptExecutionOrder(InstanceID instanceID);
// The scripting bridge installs the function that answers a script component's
// execution order (its script's m_ExecutionOrder, 0 without script); null removes it.
using ScriptExecutionOrderFunction = int (*)(Object* scriptComponent);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
void CallPostLoad(Object* object, int mode);
