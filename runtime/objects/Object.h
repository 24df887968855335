#pragma once
#include "runtime/core/memory/MemoryLabels.h"
#include "runtime/core/utility/EventCallbackList.h"
#include "runtime/objects/ClassAnswerGeneration.h"
#include "runtime/objects/ScriptingHandles.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The transfer visitors of the serialization layer; every serializable class
// implements the four transfer operations below against them.
class WriteTransfer;
class ReadTransfer;
class RemapPPtrsTransfer;
class TypeTreeTransfer;

// Names one object for its whole life. 0 = no object; ids are even. Run-time
// objects count down from -12, loaded objects get positive ids from the
// persistent manager. No id is reused while the process runs.
using InstanceID = int32_t;

// How Object::Produce registers the new object.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,        // registered under the registry lock
    kCreateObjectFromNonMainThread = 1, // a given id is stored, registration is left to the caller
    kCreateObjectDefaultNoLock = 2,  // registered; the caller holds the registry lock
};

// Values of the hide flags (script enumeration HideFlags).
enum HideFlags
{
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    kDontSave = 4,
    kNotEditable = 8,
    kHideAndDontSave = 13,
};

// Class ids of the classes the core runtime refers to by number.
enum CoreClassID
{
    kClassObject = 0,
    kClassGameObject = 1,
    kClassComponent = 2,
    kClassLevelGameManager = 3,
    kClassTransform = 4,
    kClassGlobalGameManager = 6,
    kClassBehaviour = 8,
    kClassGameManager = 9,
    kClassEditorExtension = 18,
    // The physics modules' bodies (layers above; named here for the core and its
    // neighbours, which find them by class).
    kClassRigidbody2D = 50,
    kClassRigidbody = 54,
    kClassRiziBehaviour = 114,
    kClassNamedObject = 130,
    kClassRectTransform = 224,
};

// Every class id is below this; it is the dimension of the derived-class matrix.
constexpr int kClassIDLimit = 236;

namespace object_detail
{
// Bit (derived * kClassIDLimit + base): `derived` is registered and `base` is itself or an ancestor.
constexpr int kDerivedClassMatrixWords = (kClassIDLimit * kClassIDLimit + 31) / 32;
extern uint32_t g_DerivedClassMatrix[kDerivedClassMatrixWords];
// g_ClassAnswerGeneration: runtime/objects/ClassAnswerGeneration.h.
}

// Declares a class's overrides of the four transfer operations of Object; the class
// lists its fields in a Transfer template and one source file instantiates them with
// IMPLEMENT_OBJECT_SERIALIZE (runtime/serialize/TransferUtility.h).
#define DECLARE_OBJECT_TRANSFER_SLOTS()                                                                        \
    void TransferWrite(WriteTransfer& transfer) override;                                                      \
    void TransferRead(ReadTransfer& transfer) override;                                                        \
    void TransferRemapPPtrs(RemapPPtrsTransfer& transfer) override;                                            \
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

// The root of every engine object that can be serialized, referenced from
// scripts or found by class.
class Object
{
public:
    static constexpr int kClassID = kClassObject;

    // Allocates the object under the label and constructs it; (memory label, creation mode).
    using FactoryFunction = Object* (*)(MemoryLabel label, int mode);

    struct ClassRecord
    {
        const ClassRecord* base; // null for Object and when the base was not registered first
        FactoryFunction factory; // null only for Object
        int classID;
        std::string name;
        int size; // bytes of the class's record
        bool isAbstract;
        // Registered with its true id, name and base by the class table because the
        // program did not register the subsystem that implements it; its objects are
        // plain instances of the nearest registered base.
        bool isPlaceholder;
    };

    Object(MemoryLabel label, int mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations in slot order; every class keeps this order and adds its own after the last.
    virtual ~Object();
    virtual bool MainThreadCleanup();
    virtual void PostLoad(int mode);
    virtual void PostLoadThreaded();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual void ResetWithContext();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool ClassTraitQuery() const;
    virtual void SetHideFlags(int flags);
    virtual int GetDataSize();
    virtual int GetClassID() const;
    // True for a stand-in of a class whose subsystem the program did not register: the
    // object is an instance of a registered base class and answers the stand-in's id.
    virtual bool IsPlaceholder() const { return false; }
    virtual bool HasVariableLayout() const;
    virtual void TransferWrite(WriteTransfer& transfer);
    virtual void TransferRead(ReadTransfer& transfer);
    virtual void TransferRemapPPtrs(RemapPPtrsTransfer& transfer);
    virtual void TransferTypeTree(TypeTreeTransfer& transfer);

    // The field list the four transfer operations run (runtime/serialize/TransferUtility.h);
    // every class lists its base's fields first. Object has none.
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    // Packed word.
    InstanceID GetInstanceID() const { return m_InstanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & 0xF); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetPersistent(bool persistent);
    // The class id written when the object was registered; 0 before.
    int GetStoredClassID() const { return static_cast<int>(m_Bits >> kClassIDShift); }
    bool HasAllocatorHeader() const { return (m_Bits & kAllocatorHeaderBit) != 0; }
    // Scratch mark of walks over a transform hierarchy.
    bool GetHierarchyWalkMark() const { return (m_Bits & kWalkMarkBit) != 0; }
    void SetHierarchyWalkMark(bool mark);
    const std::string& GetClassName() const { return ClassIDToName(GetStoredClassID()); }

    // Class registry (start-up on the main thread; read without a lock afterwards).
    static void RegisterClassRecord(int classID, int baseClassID, const char* name, int size, FactoryFunction factory,
                                    bool isAbstract);
    static void RegisterClass();
    static void BuildClassRegistry();
    static const ClassRecord* ClassIDToRecord(int classID);
    static const std::string& ClassIDToName(int classID);
    static int NameToClassID(const std::string& name);
    static int CStringToClassID(const char* name);
    static int GetBaseClassID(int classID);
    static bool IsDerivedFrom(int classID, int baseClassID)
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(kClassIDLimit) ||
            static_cast<unsigned>(baseClassID) >= static_cast<unsigned>(kClassIDLimit))
            return false;
        unsigned bit = static_cast<unsigned>(classID) * kClassIDLimit + static_cast<unsigned>(baseClassID);
        return (object_detail::g_DerivedClassMatrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    static void CollectDerivedClassIDs(int baseClassID, std::vector<int>& out, bool nonAbstractOnly);
    // -1 when no class is registered.
    static int GetHighestRegisteredClassID();
    // See object_detail::g_ClassAnswerGeneration. A kept answer takes the generation
    // before it is worked out; a change moves it after it is made.
    static uint32_t GetClassAnswerGeneration()
    {
        return object_detail::g_ClassAnswerGeneration.load(std::memory_order_acquire);
    }
    static void ChangeClassAnswers() { object_detail::g_ClassAnswerGeneration.fetch_add(1, std::memory_order_acq_rel); }
    // Marks a registered class as a stand-in for a class whose subsystem the program did
    // not register.
    static void MarkClassAsPlaceholder(int classID);

    // Creation, ids and lookup.
    static Object* Produce(int classID, InstanceID instanceID, MemoryLabel label, int mode);
    // An object of the class itself for code that goes on to use it as that class:
    // where the class's subsystem is not registered, the class table's stand-in (an
    // instance of a smaller base) is destroyed and an error logged instead, and null
    // answered.
    static Object* ProduceBuilt(int classID, MemoryLabel label, int mode);
    template <class T>
    static T* ProduceAs(MemoryLabel label, int mode)
    {
        return static_cast<T*>(ProduceBuilt(T::kClassID, label, mode));
    }
    static Object* AssignNewInstanceID(Object* object);
    static void SetClassIDAndRegister(Object* object); // caller holds the registry lock
    static void RegisterInstance(Object* object);      // caller holds the registry lock
    static void RegisterInstanceLocked(Object* object);
    static void UnregisterInstance(Object* object);    // caller holds the registry lock
    static Object* FindByInstanceID(InstanceID instanceID);
    static Object* FindByInstanceIDLocked(InstanceID instanceID);
    static bool IsInstanceIDAvailable(InstanceID instanceID);
    static void ExcludeLiveInstanceIDs(InstanceID* ids, int count);
    // Live objects derived from the class; with an array their ids (pointers) are appended,
    // ascending by instance id when sort is 1. Returns the number found.
    static int FindObjectIDsOfClass(int classID, std::vector<InstanceID>* out, int sort);
    static int FindObjectsOfClass(int classID, std::vector<Object*>* out, int sort);
    // Stores an instance id given by the loader (mode 1 objects, registered later).
    void SetInstanceID(InstanceID instanceID) { m_InstanceID = instanceID; }

    // Destruction.
    static void DestroyByInstanceID(InstanceID instanceID);
    static void DeleteInternal(Object* object);        // caller holds the registry lock
    static void DeleteWithoutUnregister(Object* object);

    // Event callbacks (destruction sends kObjectEventDestroyed).
    void AddEventCallback(EventCallback callback, void* userData);
    void RemoveEventCallback(EventCallback callback, void* userData);
    bool HasEventCallback(EventCallback callback, void* userData) const;
    void NotifyEventCallbacks(int eventCode);

    // Script wrapper: a strong handle keeps the script object alive while it stands for this object.
    void SetManagedWrapper(ScriptingObjectPtr wrapper);
    // Read without the registry lock (the loading thread binds wrappers under it): the
    // pointer is published after the wrapper is bound.
    ScriptingObjectPtr GetManagedWrapper() const { return m_ScriptWrapper.load(std::memory_order_acquire); }
    ScriptingGCHandle GetManagedWrapperHandle() const { return m_ScriptHandle; }

protected:
    void SetStoredClassID(int classID);

private:
    static constexpr uint32_t kLabelMask = 0x1FFFu;
    static constexpr uint32_t kAllocatorHeaderBit = 1u << 13;
    static constexpr uint32_t kWalkMarkBit = 1u << 14;
    static constexpr int kHideFlagsShift = 15;
    static constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr int kClassIDShift = 20;

    InstanceID m_InstanceID = 0;
    uint32_t m_Bits = 0;
    EventCallbackNode* m_EventList = nullptr;
    ScriptingGCHandle m_ScriptHandle = 0;
    // Where the object stands in its class's list of registered objects (the searches
    // by class walk those lists, not the whole id map); kNoClassSlot while unlisted.
    uint32_t m_ClassSlot = kNoClassSlot;
    std::atomic<ScriptingObjectPtr> m_ScriptWrapper{nullptr};

    static constexpr uint32_t kNoClassSlot = 0xFFFFFFFFu;
    friend struct ObjectClassLists;
};

// Class callbacks, one entry per class id (start-up, main thread).
using ClassCallbackFunction = void (*)();
struct ClassCallbacks
{
    ClassCallbackFunction registerClass;
    ClassCallbackFunction init;
    ClassCallbackFunction graphicsInit;
    ClassCallbackFunction cleanup;
};
void RegisterClassCallbacks(int classID, ClassCallbackFunction registerClass, ClassCallbackFunction init,
                            ClassCallbackFunction graphicsInit, ClassCallbackFunction cleanup);
// The entry of a class id; null outside the table.
const ClassCallbacks* GetClassCallbacks(int classID);
void CallClassInitCallbacks();
void CallClassGraphicsInitCallbacks();
void CallClassCleanupCallbacks();
// Registers a class's base first when the base has no record yet (registration functions call it).
void EnsureClassRegistered(int classID);

// The registry lock: a recursive lock guarding the run-time id counter and the instance map.
void LockObjectRegistry();
void UnlockObjectRegistry();
struct ObjectRegistryLock
{
    ObjectRegistryLock() { LockObjectRegistry(); }
    ~ObjectRegistryLock() { UnlockObjectRegistry(); }
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;
};

// Set-up and clean-up of the registry's containers (entered in the start-up table;
// the containers are also created on first use).
void InitializeObjectRegistry();
void CleanupObjectRegistry();

// Lookup that loads: the live object, else a positive id is loaded through the persistent manager.
Object* ResolveObjectPPtr(InstanceID instanceID);
Object* LoadObjectByInstanceID(InstanceID instanceID);
Object* ResolveInstanceIDFromAnyThread(InstanceID instanceID);

// Later run-time ids run from -10002 down (called once after the global managers are loaded).
void ReserveLowRuntimeInstanceIDs();
// The last run-time id handed out (-10 before the first).
int GetRuntimeInstanceIDCounter();

// Drops the persistent mapping (persistent objects), then unregisters, destroys and frees; null is ignored.
void DestroyObjectNow(Object* object);

// Engine code that walks objects and calls script code in between does so inside a
// deletion deferral (main thread, nestable). An object destroyed on this thread while
// one is open is unregistered at once (its id no longer resolves) but its destructor
// runs and its memory is freed only when the outermost deferral ends, so pointers the
// walk holds stay readable; the walk re-checks each object with IsObjectAlive (or by
// its id) before it calls or reads it.
namespace object_detail
{
extern constinit thread_local int t_DeletionDeferralDepth;
extern constinit thread_local bool t_HasDeferredDeletions;
void RunDeferredDeletions();
}
class ObjectDeletionDeferral
{
public:
    ObjectDeletionDeferral() { ++object_detail::t_DeletionDeferralDepth; }
    ~ObjectDeletionDeferral()
    {
        if (--object_detail::t_DeletionDeferralDepth == 0 && object_detail::t_HasDeferredDeletions)
            object_detail::RunDeferredDeletions();
    }
    ObjectDeletionDeferral(const ObjectDeletionDeferral&) = delete;
    ObjectDeletionDeferral& operator=(const ObjectDeletionDeferral&) = delete;
};
// Number of objects waiting for the outermost deferral to end on this thread.
size_t GetDeferredDeletionCount();
// False for an object destroyed since (its deletion deferred: it is no longer
// registered). Only meaningful for an object that was registered and whose memory is
// kept by an open deferral.
inline bool IsObjectAlive(const Object* object)
{
    return object && object->GetInstanceID() != 0;
}
void SetImmediateDestroyForbidden(uint8_t forbidden);
uint8_t IsImmediateDestroyForbidden();

// Script-side identity of engine objects.
bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b);
bool IsScriptWrapperAlive(ScriptingObjectPtr wrapper);

bool IsPlayModeActive();
// The player always runs in play mode; tests of the edit-time paths turn it off.
void SetPlayModeActive(bool active);

// The default cursor record (kept for the player settings; nothing on this platform reads it).
struct CursorRecord
{
    struct Entry
    {
        int32_t reserved;
        InstanceID texture;
        float hotSpotX;
        float hotSpotY;
    };
    Entry current;
    Entry defaultCursor;
    bool changed;
};
void SetDefaultCursor(Object* texture, float hotSpotX, float hotSpotY);
const CursorRecord* GetCursorRecord();
void DestroyCursorRecord();
