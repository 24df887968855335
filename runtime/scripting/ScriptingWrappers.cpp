#include "runtime/scripting/ScriptingWrappers.h"

#include "objrt/object.h"
#include "runtime/objects/Object.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"

#include <cstring>

void ScriptingObjectSetInstanceID(ScriptingObject* wrapper, int32_t instanceID)
{
    if (wrapper)
        std::memcpy(reinterpret_cast<char*>(wrapper) + objrt::kObjectHeaderSize, &instanceID, sizeof(instanceID));
}

ScriptingObject* ScriptingInstantiate(ScriptingClass* klass)
{
    return klass ? ScriptingObjectNew(klass) : nullptr;
}

namespace
{
// The address of the record in a tracked script object: its first field after the header.
void SetTrackedRecordAddress(ScriptingObject* object, TrackedScriptReference* record)
{
    std::memcpy(reinterpret_cast<char*>(object) + objrt::kObjectHeaderSize, &record, sizeof(record));
}
}

ScriptingObject* ScriptingTrackedObjectFor(TrackedScriptReference* record, ScriptingClass* klass)
{
    if (!record)
        return nullptr;
    if (record->handle)
    {
        if (ScriptingObject* existing = ScriptingGCHandleTarget(record->handle))
            return existing;
        ScriptingGCHandleRelease(record->handle);
        record->handle = 0;
    }
    // The record's address goes into the first field: the class must have room for it.
    if (!klass || ScriptingClassGetInstanceSize(klass) < static_cast<int>(objrt::kObjectHeaderSize + sizeof(void*)))
        return nullptr;
    ScriptingObject* object = ScriptingInstantiate(klass);
    if (!object)
        return nullptr;
    SetTrackedRecordAddress(object, record);
    record->handle = ScriptingGCHandleNewStrong(object);
    return object;
}

void ReleaseTrackedScriptObject(TrackedScriptReference* record)
{
    if (!record || !record->handle)
        return;
    if (ScriptingObject* object = ScriptingGCHandleTarget(record->handle))
        SetTrackedRecordAddress(object, nullptr);
    ScriptingGCHandleRelease(record->handle);
    record->handle = 0;
}

ScriptingObject* InstantiateWrapperForClassID(int classID)
{
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
        return nullptr;
    for (int id = classID; id >= 0; id = Object::GetBaseClassID(id))
    {
        if (ScriptingClass* klass = manager->GetClassForClassID(id))
            return ScriptingObjectNew(klass);
        if (id == kClassObject)
            break;
    }
    return nullptr;
}

ScriptingObject* BindScriptingWrapper(Object* object)
{
    if (!object)
        return nullptr;
    if (ScriptingObjectPtr existing = object->GetManagedWrapper())
        return ToScriptingObject(existing);
    if (object->GetStoredClassID() == kClassRiziBehaviour)
        return nullptr;
    // The managed object is made outside the lock; only the check and the binding are locked.
    ScriptingObject* wrapper = InstantiateWrapperForClassID(object->GetStoredClassID());
    if (!wrapper)
        return nullptr;
    ObjectRegistryLock lock;
    if (ScriptingObjectPtr bound = object->GetManagedWrapper())
        return ToScriptingObject(bound); // another thread won; the new object is left to the collector
    ScriptingObjectSetCachedPtr(ToEngineScriptingObject(wrapper), object);
    ScriptingObjectSetInstanceID(wrapper, object->GetInstanceID());
    object->SetManagedWrapper(ToEngineScriptingObject(wrapper));
    return wrapper;
}

ScriptingObject* ScriptingWrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetScriptingWrapper(ResolveObjectPPtr(instanceID));
}

Object* ScriptingObjectToEngineObject(ScriptingObject* wrapper, int expectedClassID)
{
    if (!wrapper)
        return nullptr;
    int32_t instanceID = ScriptingWrapperGetInstanceID(wrapper);
    if (instanceID == 0)
        return nullptr;
    if (void* cached = ScriptingWrapperGetCachedPtr(wrapper))
        return static_cast<Object*>(cached);
    Object* object = ResolveObjectPPtr(instanceID);
    if (!object)
        return nullptr;
    if (expectedClassID != 0 && !Object::IsDerivedFrom(object->GetStoredClassID(), expectedClassID))
        return nullptr;
    return object;
}

Object* ScriptingObjectToEngineObjectOrRaise(ScriptingObject* wrapper, int expectedClassID)
{
    Object* object = ScriptingObjectToEngineObject(wrapper, expectedClassID);
    if (!object)
        ScriptingRaiseNullReferenceForObject(wrapper);
    return object;
}

Object* ScriptingObjectToEngineObjectOrRaiseSlow(ScriptingObject* wrapper, int expectedClassID)
{
    Object* object = ScriptingBoundEngineObject(wrapper);
    if (!object)
        object = ScriptingObjectToEngineObjectOrRaise(wrapper, expectedClassID);
    if (object->IsPlaceholder() && !ScriptingPlaceholderIsA(object, expectedClassID))
        ScriptingRaiseForPlaceholder(object);
    return object;
}

bool ScriptingPlaceholderIsA(const Object* placeholder, int classID)
{
    // The nearest built class above the placeholder's own is what the object is.
    const Object::ClassRecord* record = Object::ClassIDToRecord(placeholder->GetClassID());
    while (record && record->isPlaceholder)
        record = record->base;
    return record && Object::IsDerivedFrom(record->classID, classID);
}

void ScriptingRaiseForPlaceholder(const Object* placeholder)
{
    ScriptingRaiseNullReference("The object of class %s is a stand-in: its class is not built into this player",
                                Object::ClassIDToName(placeholder->GetClassID()).c_str());
}

namespace
{
// The walk behind ScriptingClassToClassID: the class and its parents by name.
int SearchClassIDOfScriptingClass(const RiziManager* manager, ScriptingClass* klass)
{
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    ScriptingClass* objectClass = common.engineObject;
    ScriptingClass* behaviourClass = common.riziBehaviour;
    ScriptingClass* scriptableClass = common.scriptableObject;
    if (!objectClass || !ScriptingClassIsSubclassOf(klass, objectClass))
        return -1;
    for (ScriptingClass* current = klass; current; current = ScriptingClassGetParent(current))
    {
        if (!ScriptingClassIsSubclassOf(current, objectClass))
            break;
        const char* name = ScriptingClassGetName(current);
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(ScriptingClassGetNamespace(current), "VantaEngine") == 0)
            name = "RiziBehaviour";
        int classID = Object::CStringToClassID(name);
        bool isScriptComponent = (behaviourClass && ScriptingClassIsSubclassOf(current, behaviourClass)) ||
                                 (scriptableClass && ScriptingClassIsSubclassOf(current, scriptableClass));
        if (classID >= 0 && classID <= Object::GetHighestRegisteredClassID() &&
            Object::IsDerivedFrom(classID, kClassRiziBehaviour) != isScriptComponent)
            classID = -1;
        if (classID >= 0 && classID <= Object::GetHighestRegisteredClassID())
            return classID;
    }
    return -1;
}

// The per-thread memo of ScriptingClassToClassID, direct-mapped by class address. The
// answer follows from the class and its parents (a class record is never freed and
// does not change once linked), the script manager in its slot with its common
// classes, and the engine's class registry: an entry holds while the class answer
// generation it was filled under stays (see Object::GetClassAnswerGeneration).
struct ClassIDMemoEntry
{
    ScriptingClass* klass;
    uint32_t generation;
    int classID;
};
constexpr size_t kClassIDMemoSize = 64;
constinit thread_local ClassIDMemoEntry t_ClassIDMemo[kClassIDMemoSize] = {};
}

int ScriptingClassToClassID(ScriptingClass* klass)
{
    if (!klass)
        return -1;
    const uint32_t generation = Object::GetClassAnswerGeneration();
    ClassIDMemoEntry& entry = t_ClassIDMemo[scripting_detail::ExactClassMemoSlot(klass)];
    if (entry.klass == klass && entry.generation == generation)
        return entry.classID;
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
        return -1;
    const int classID = SearchClassIDOfScriptingClass(manager, klass);
    // A class still being registered has no ancestry yet: its answer is not kept.
    if (klass->linked)
        entry = ClassIDMemoEntry{klass, generation, classID};
    return classID;
}

int ScriptingClassToExactClassID(ScriptingClass* klass)
{
    return ScriptingClassToExactClassIDOfCurrentManager(klass);
}
