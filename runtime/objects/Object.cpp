// The Object record, creation by class id, instance ids and the id-to-object
// map, destruction, event callbacks and the script wrapper.
#include "runtime/objects/Object.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/ClassRegistryInternal.h"
#include "runtime/objects/ObjectInstanceMap.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <new>

namespace
{
// The registry lock: recursive, and taken for every object made or destroyed (tens of
// thousands a frame when a screen fills a list), nearly always by a thread that no
// other one is waiting for. Taking it again on the owning thread is a counter step;
// between threads it is the count-and-semaphore lock, one atomic step each way when
// nobody waits, where a recursive mutex takes a call and a compare-and-swap more.
class RegistryLock
{
public:
    constexpr RegistryLock() = default;

    void Lock()
    {
        const uintptr_t self = Self();
        // Only the owning thread can read its own id here: it clears it before giving
        // the lock back, and other threads write only theirs.
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        Exclusion().Lock();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Unlock()
    {
        // A release by a thread that does not hold it changes nothing, as with a
        // recursive mutex.
        if (m_Owner.load(std::memory_order_relaxed) != Self())
            return;
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        Exclusion().Unlock();
    }

private:
    // The thread's own control block: distinct for every live thread, read without a call.
    static uintptr_t Self() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

    // Made on first use, in place, and never destroyed: objects may be registered during
    // static initialisation and unregistered while statics are destroyed.
    static SemaphoreLock& Exclusion()
    {
        alignas(SemaphoreLock) static unsigned char s_Storage[sizeof(SemaphoreLock)];
        static SemaphoreLock* const s_Lock = ::new (s_Storage) SemaphoreLock();
        return *s_Lock;
    }

    std::atomic<uintptr_t> m_Owner{0};
    uint32_t m_Depth = 0; // the owner's alone
};

// Constant-initialised: usable from static initialisation on.
constinit RegistryLock g_RegistryLock;

// The last run-time id handed out; guarded by the registry lock.
int g_RuntimeInstanceIDCounter = -10;
constexpr int kReservedRuntimeInstanceIDs = -10000;
// How many run-time ids ahead the id map's slot is fetched.
constexpr int kInstanceMapPrefetchAhead = 8;

ObjectInstanceMap* g_InstanceMap = nullptr;

uint8_t g_ImmediateDestroyForbidden = 0;
bool g_PlayModeActive = true;
// The record and, after it, its ordered map of cursors (empty: nothing on this
// platform adds one); both go with DestroyCursorRecord.
struct CursorRecordStorage
{
    CursorRecord record{};
    std::map<InstanceID, CursorRecord::Entry> cursors;
};
CursorRecordStorage* g_CursorRecord = nullptr;

}

// The registered objects of each class id (the object's own class), unordered: a
// search by class walks the lists of the classes derived from it instead of the whole
// id map. Guarded by the registry lock, as the map is.
namespace
{
// Built at compile time and never destroyed: objects may still be registered during
// static initialisation and unregistered while statics are destroyed.
union ClassListStorage
{
    constexpr ClassListStorage() : lists{} {}
    ~ClassListStorage() {}
    std::vector<Object*> lists[kClassIDLimit];
};
constinit ClassListStorage g_ClassLists;
}

struct ObjectClassLists
{
    static std::vector<Object*>* Lists() { return g_ClassLists.lists; }
    static void Add(Object* object)
    {
        const int classID = object->GetStoredClassID();
        if (classID <= 0 || classID >= kClassIDLimit)
            return;
        std::vector<Object*>& list = Lists()[classID];
        object->m_ClassSlot = static_cast<uint32_t>(list.size());
        list.push_back(object);
    }
    static void Remove(Object* object)
    {
        const uint32_t slot = object->m_ClassSlot;
        if (slot == Object::kNoClassSlot)
            return;
        std::vector<Object*>& list = Lists()[object->GetStoredClassID()];
        Object* last = list.back();
        list[slot] = last;
        last->m_ClassSlot = slot;
        list.pop_back();
        object->m_ClassSlot = Object::kNoClassSlot;
    }
    static void Clear()
    {
        for (int classID = 0; classID < kClassIDLimit; ++classID)
        {
            for (Object* object : Lists()[classID])
                object->m_ClassSlot = Object::kNoClassSlot;
            Lists()[classID].clear();
        }
    }
};

namespace
{
void CreateInstanceMap()
{
    if (g_InstanceMap)
        return;
    void* memory = AllocateWithLabel(sizeof(ObjectInstanceMap), alignof(ObjectInstanceMap), kMemBaseObject, 0,
                                     __FILE__, __LINE__);
    g_InstanceMap = ::new (memory) ObjectInstanceMap();
}

void* const g_ObjectRegistryRegistration =
    RegisterInitCleanupPair(nullptr, &InitializeObjectRegistry, &CleanupObjectRegistry, 0);
}

void InitializeObjectRegistry()
{
    object_detail::CreateClassMaps();
    CreateInstanceMap();
}

void CleanupObjectRegistry()
{
    // Objects still alive are not destroyed here.
    if (g_InstanceMap)
    {
        ObjectClassLists::Clear();
        g_InstanceMap->~ObjectInstanceMap();
        FreeWithLabel(g_InstanceMap, kMemBaseObject);
        g_InstanceMap = nullptr;
    }
    object_detail::DestroyClassMaps();
}

ObjectInstanceMap* GetObjectInstanceMap()
{
    return g_InstanceMap;
}

void LockObjectRegistry()
{
    g_RegistryLock.Lock();
}

void UnlockObjectRegistry()
{
    g_RegistryLock.Unlock();
}

// ---------------------------------------------------------------------------
// The record

Object::Object(MemoryLabel label, int)
{
    // Bits 14-19 start clear; the class id bits stay 0 until the object is registered.
    m_Bits = static_cast<uint32_t>(label) & kLabelMask;
    // Bit 13: the allocator serving the label keeps a block header for this address (the
    // two heap allocators do; the others answer null).
    if (BaseAllocator* allocator = GetAllocationManager().AllocatorForLabel(label))
        if (allocator->GetBlockHeader(this))
            m_Bits |= kAllocatorHeaderBit;
}

Object::~Object()
{
    if (GetManagedWrapper())
        SetManagedWrapper(nullptr);
}

bool Object::MainThreadCleanup()
{
    return false;
}

void Object::PostLoad(int)
{
}

void Object::PostLoadThreaded()
{
}

void Object::CheckConsistency()
{
}

void Object::Reset()
{
}

void Object::ResetWithContext()
{
}

const char* Object::GetName() const
{
    return "";
}

void Object::SetName(const char*)
{
}

bool Object::ClassTraitQuery() const
{
    return false;
}

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~kHideFlagsMask) | ((static_cast<uint32_t>(flags) & 0xFu) << kHideFlagsShift);
}

int Object::GetDataSize()
{
    return 0;
}

int Object::GetClassID() const
{
    return kClassObject;
}

bool Object::HasVariableLayout() const
{
    return false;
}

// An object without fields of its own writes no bytes and describes itself as one "Base" node.
IMPLEMENT_OBJECT_SERIALIZE(Object)

void Object::SetPersistent(bool persistent)
{
    m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::SetHierarchyWalkMark(bool mark)
{
    m_Bits = mark ? (m_Bits | kWalkMarkBit) : (m_Bits & ~kWalkMarkBit);
}

void Object::SetStoredClassID(int classID)
{
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (static_cast<uint32_t>(classID) << kClassIDShift);
}

// ---------------------------------------------------------------------------
// Creation and ids

Object* Object::ProduceBuilt(int classID, MemoryLabel label, int mode)
{
    Object* object = Produce(classID, 0, label, mode);
    if (object && object->IsPlaceholder())
    {
        const ClassRecord* record = ClassIDToRecord(classID);
        DestroyObjectNow(object);
        ErrorString(("An object of class " + (record ? record->name : std::to_string(classID)) +
                     " cannot be made: its class is not registered")
                        .c_str());
        return nullptr;
    }
    return object;
}

Object* Object::Produce(int classID, InstanceID instanceID, MemoryLabel label, int mode)
{
    const ClassRecord* record = ClassIDToRecord(classID);
    if (!record || !record->factory)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (!object)
        return nullptr; // abstract classes make no objects

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->SetStoredClassID(object->GetClassID());
        if (mode == kCreateObjectDefault)
            RegisterInstanceLocked(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInstance(object);
        return object;
    }

    if (mode == kCreateObjectDefaultNoLock)
    {
        g_RuntimeInstanceIDCounter -= 2;
        object->m_InstanceID = g_RuntimeInstanceIDCounter;
        object->SetStoredClassID(object->GetClassID());
        RegisterInstance(object);
    }
    else
        AssignNewInstanceID(object);
    return object;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    const void* nextSlot;
    const void* laterSlot;
    {
        ObjectRegistryLock lock;
        g_RuntimeInstanceIDCounter -= 2;
        object->m_InstanceID = g_RuntimeInstanceIDCounter;
        object->SetStoredClassID(object->GetClassID());
        RegisterInstance(object);
        nextSlot = g_InstanceMap->HomeSlotAddress(g_RuntimeInstanceIDCounter - 2);
        laterSlot = g_InstanceMap->HomeSlotAddress(g_RuntimeInstanceIDCounter - 2 * kInstanceMapPrefetchAhead);
    }
    // The table slots of the next run-time ids are fetched while the caller goes on:
    // the next one's, and one several objects ahead, which has time to arrive from
    // memory (objects made in a row land in scattered slots). Issued after the lock's
    // scope: the compiler drops a prefetch that a scope's clean-up follows.
    __builtin_prefetch(nextSlot);
    __builtin_prefetch(laterSlot);
    return object;
}

void Object::SetClassIDAndRegister(Object* object)
{
    object->SetStoredClassID(object->GetClassID());
    RegisterInstance(object);
}

void Object::RegisterInstance(Object* object)
{
    CreateInstanceMap();
    // An id already present keeps its first object, which alone is listed.
    if (g_InstanceMap->Insert(object->m_InstanceID, object))
        ObjectClassLists::Add(object);
}

void Object::RegisterInstanceLocked(Object* object)
{
    ObjectRegistryLock lock;
    RegisterInstance(object);
}

void Object::UnregisterInstance(Object* object)
{
    if (object->m_EventList)
    {
        object->NotifyEventCallbacks(kObjectEventDestroyed);
        // Read the head again: a callback may have added or removed nodes.
        if (FixedBlockPool* pool = GetEventCallbackPool())
            EventCallbackList::FreeAll(pool, object->m_EventList);
        object->m_EventList = nullptr;
    }
    if (g_InstanceMap)
    {
        // An id registered twice keeps its first object; the second must not take that entry with it.
        if (g_InstanceMap->EraseIfMapsTo(object->m_InstanceID, object))
            ObjectClassLists::Remove(object);
    }
    object->m_InstanceID = 0;
}

void ReserveLowRuntimeInstanceIDs()
{
    ObjectRegistryLock lock;
    if (g_RuntimeInstanceIDCounter >= kReservedRuntimeInstanceIDs + 1)
        g_RuntimeInstanceIDCounter = kReservedRuntimeInstanceIDs;
}

int GetRuntimeInstanceIDCounter()
{
    ObjectRegistryLock lock;
    return g_RuntimeInstanceIDCounter;
}

// ---------------------------------------------------------------------------
// Lookup

Object* Object::FindByInstanceID(InstanceID instanceID)
{
    return g_InstanceMap ? g_InstanceMap->FindObject(instanceID) : nullptr;
}

Object* Object::FindByInstanceIDLocked(InstanceID instanceID)
{
    ObjectRegistryLock lock;
    return FindByInstanceID(instanceID);
}

Object* LoadObjectByInstanceID(InstanceID instanceID)
{
    if (instanceID < 1)
        return nullptr; // run-time objects are never loaded
    return GetPersistentManager().LoadObject(instanceID);
}

Object* ResolveObjectPPtr(InstanceID instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::FindByInstanceID(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* ResolveInstanceIDFromAnyThread(InstanceID instanceID)
{
    if (Thread::IsMainThread())
        return ResolveObjectPPtr(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::FindByInstanceIDLocked(instanceID))
        return object;
    return GetPersistentManager().LoadObjectThreaded(instanceID);
}

bool Object::IsInstanceIDAvailable(InstanceID instanceID)
{
    if (FindByInstanceID(instanceID))
        return true;
    return GetPersistentManager().IsInstanceIDAvailable(instanceID);
}

void Object::ExcludeLiveInstanceIDs(InstanceID* ids, int count)
{
    if (!g_InstanceMap)
        return;
    for (int i = 0; i < count; ++i)
        if (g_InstanceMap->Find(ids[i]) != g_InstanceMap->end())
            ids[i] = 0;
}

namespace
{
// Counts the live objects derived from the class and, when out is given, appends
// what entry(id, object) makes of each; sort 1 orders the appended part by id.
template <class T, class Entry, class Less>
int CollectObjectsOfClass(int classID, std::vector<T>* out, int sort, Entry entry, Less less)
{
    if (!g_InstanceMap || static_cast<unsigned>(classID) >= static_cast<unsigned>(kClassIDLimit))
        return 0;
    int count = 0;
    size_t first = out ? out->size() : 0;
    const std::vector<Object*>* lists = ObjectClassLists::Lists();
    for (int derived = 1; derived < kClassIDLimit; ++derived)
    {
        const std::vector<Object*>& list = lists[derived];
        if (list.empty() || !Object::IsDerivedFrom(derived, classID))
            continue;
        if (out)
            for (Object* object : list)
                out->push_back(entry(object->GetInstanceID(), object));
        count += static_cast<int>(list.size());
    }
    if (out && count > 0 && sort == 1)
        std::sort(out->begin() + static_cast<ptrdiff_t>(first), out->end(), less);
    return count;
}
}

int Object::FindObjectIDsOfClass(int classID, std::vector<InstanceID>* out, int sort)
{
    return CollectObjectsOfClass(
        classID, out, sort, [](InstanceID id, Object*) { return id; }, std::less<InstanceID>());
}

int Object::FindObjectsOfClass(int classID, std::vector<Object*>* out, int sort)
{
    return CollectObjectsOfClass(
        classID, out, sort, [](InstanceID, Object* object) { return object; },
        [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

// ---------------------------------------------------------------------------
// Destruction

namespace
{
// Objects whose deletion waits for the outermost deferral of this thread, in order.
thread_local std::vector<Object*>* t_DeferredDeletions = nullptr;

void DeleteNow(Object* object)
{
    MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeForObject(object, label);
}
}

constinit thread_local int object_detail::t_DeletionDeferralDepth = 0;
constinit thread_local bool object_detail::t_HasDeferredDeletions = false;

void object_detail::RunDeferredDeletions()
{
    // Destructors may destroy further objects; those go at once (no deferral is open).
    ObjectRegistryLock lock;
    while (t_DeferredDeletions && !t_DeferredDeletions->empty())
    {
        std::vector<Object*> batch;
        batch.swap(*t_DeferredDeletions);
        for (Object* object : batch)
            DeleteNow(object);
    }
    delete t_DeferredDeletions;
    t_DeferredDeletions = nullptr;
    t_HasDeferredDeletions = false;
}

size_t GetDeferredDeletionCount()
{
    return t_DeferredDeletions ? t_DeferredDeletions->size() : 0;
}

void Object::DeleteWithoutUnregister(Object* object)
{
    if (object_detail::t_DeletionDeferralDepth > 0)
    {
        // The script object stops standing for it now, as it would with the destructor.
        object->SetManagedWrapper(nullptr);
        if (!t_DeferredDeletions)
            t_DeferredDeletions = new std::vector<Object*>();
        t_DeferredDeletions->push_back(object);
        object_detail::t_HasDeferredDeletions = true;
        return;
    }
    DeleteNow(object);
}

void Object::DeleteInternal(Object* object)
{
    if (!object)
        return;
    UnregisterInstance(object);
    DeleteWithoutUnregister(object);
}

void Object::DestroyByInstanceID(InstanceID instanceID)
{
    GetPersistentManager().MakeObjectNonPersistent(instanceID, 0);
    if (Object* object = FindByInstanceID(instanceID))
    {
        ObjectRegistryLock lock;
        DeleteInternal(object);
    }
}

void DestroyObjectNow(Object* object)
{
    if (!object)
        return;
    if (object->IsPersistent())
        GetPersistentManager().MakeObjectNonPersistent(object->GetInstanceID(), 1);
    ObjectRegistryLock lock;
    Object::DeleteInternal(object);
}

void SetImmediateDestroyForbidden(uint8_t forbidden)
{
    g_ImmediateDestroyForbidden = forbidden;
}

uint8_t IsImmediateDestroyForbidden()
{
    return g_ImmediateDestroyForbidden;
}

// ---------------------------------------------------------------------------
// Event callbacks

void Object::AddEventCallback(EventCallback callback, void* userData)
{
    // Events can be attached only while the node pool exists (engine start to clean-up).
    if (FixedBlockPool* pool = GetEventCallbackPool())
        m_EventList = EventCallbackList::Push(pool, callback, userData, m_EventList);
}

void Object::RemoveEventCallback(EventCallback callback, void* userData)
{
    if (FixedBlockPool* pool = GetEventCallbackPool())
        m_EventList = EventCallbackList::Remove(pool, m_EventList, callback, userData);
}

bool Object::HasEventCallback(EventCallback callback, void* userData) const
{
    return EventCallbackList::Contains(m_EventList, callback, userData);
}

void Object::NotifyEventCallbacks(int eventCode)
{
    EventCallbackList::InvokeAll(m_EventList, this, eventCode);
}

// ---------------------------------------------------------------------------
// Script wrapper

void Object::SetManagedWrapper(ScriptingObjectPtr wrapper)
{
    ScriptingObjectPtr current = m_ScriptWrapper.load(std::memory_order_relaxed);
    if (wrapper)
    {
        if (current)
            return; // an object keeps the wrapper it has
        m_ScriptHandle = ScriptingGCHandleNew(wrapper, kGCHandleStrong);
        m_ScriptWrapper.store(wrapper, std::memory_order_release);
        return;
    }
    if (!current)
        return;
    // The script object no longer stands for this object.
    m_ScriptWrapper.store(nullptr, std::memory_order_release);
    ScriptingObjectSetCachedPtr(current, nullptr);
    ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptHandle = 0;
}

bool IsScriptWrapperAlive(ScriptingObjectPtr wrapper)
{
    if (!wrapper)
        return false;
    if (ScriptingObjectGetCachedPtr(wrapper))
        return true;
    Object* object = ResolveObjectPPtr(ScriptingObjectGetInstanceID(wrapper));
    if (!object)
        return false;
    // A script component is alive only through its cached pointer.
    return object->GetStoredClassID() != kClassRiziBehaviour;
}

bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    bool aDead = !a || !IsScriptWrapperAlive(a);
    bool bDead = !b || !IsScriptWrapperAlive(b);
    if (aDead || bDead)
        return aDead && bDead;
    return ScriptingObjectGetInstanceID(a) == ScriptingObjectGetInstanceID(b);
}

// ---------------------------------------------------------------------------
// Process-wide records beside the registry

bool IsPlayModeActive()
{
    return g_PlayModeActive;
}

void SetPlayModeActive(bool active)
{
    g_PlayModeActive = active;
}

void SetDefaultCursor(Object* texture, float hotSpotX, float hotSpotY)
{
    if (!g_CursorRecord)
        g_CursorRecord = new CursorRecordStorage{};
    if (!texture)
        return;
    CursorRecord::Entry entry{0, texture->GetInstanceID(), hotSpotX, hotSpotY};
    g_CursorRecord->record.current = entry;
    g_CursorRecord->record.defaultCursor = entry;
    g_CursorRecord->record.changed = true;
}

const CursorRecord* GetCursorRecord()
{
    return g_CursorRecord ? &g_CursorRecord->record : nullptr;
}

void DestroyCursorRecord()
{
    delete g_CursorRecord;
    g_CursorRecord = nullptr;
}
