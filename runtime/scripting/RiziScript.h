#pragma once
// The script asset: it names a script class (class name, namespace, assembly) and
// carries its execution order. For each script class the engine builds once a
// RiziScriptCache: the class, its kind, and the method table of the methods the
// engine calls by name (21 fixed slots, then one slot per engine message), each slot
// filled only when the method exists with an acceptable signature. Every script and
// script component of one class shares the same cache, kept in the script registry's
// cache table.
#include "runtime/scripting/ScriptingTypes.h"
#include "runtime/player/TextAsset.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The fixed slots of the method table.
enum RiziScriptMethodSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStartPlain = 4, // "Start" when it is not a coroutine
    kSlotMainPlain = 5,  // "Main" when it is not a coroutine
    kSlotOnRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableInternal = 9,
    kSlotStart = 10,
    kSlotMain = 11,
    kSlotOnRenderImage = 12,
    kSlotOnDrawGizmos = 13,
    kSlotOnGUI = 14,
    kSlotOnValidate = 15,
    kSlotOnSerializeNetworkView = 16,
    kSlotOnNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotOnAudioFilterRead = 19,
    kSlotOnDidApplyAnimationProperties = 20,
    kFixedMethodSlotCount = 21, // engine message n is at slot 21 + n
};

// What a script class is (the cache's kind); 0, 1 and 2 are usable.
enum RiziScriptKind
{
    kScriptKindNoClass = -7,
    kScriptKindGeneric = -6,
    kScriptKindInterface = -5,
    kScriptKindAbstract = -4,
    kScriptKindClassNotFound = -3,
    kScriptKindWrongBase = -2,
    kScriptKindNotInitialized = -1,
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindValidOther = 2,
};

// The update slots come first: the update passes read their direct entries.
constexpr int kUpdateSlotCount = 3;
static_assert(kSlotUpdate < kUpdateSlotCount && kSlotLateUpdate < kUpdateSlotCount &&
              kSlotFixedUpdate < kUpdateSlotCount);

struct RiziScriptCache
{
    std::atomic<int> refCount{1};
    ScriptingClass* klass = nullptr;
    // The direct entry word of each update slot's method (0 without a method or an
    // entry), beside the class in the table's first line: an update pass reads these
    // instead of the method records. Set with the slots when the table is built.
    uintptr_t updateEntries[kUpdateSlotCount] = {};
    std::vector<ScriptingMethodHandle> methods;
    // Every instance method of the class and its bases by name, the most derived first.
    std::map<std::string, ScriptingMethodHandle> methodMap;
    int kind = kScriptKindNotInitialized;
    uint32_t hash = 0;
    // The behaviours' script callback mask, worked out from the slots at the first
    // request (kCallbackMaskUnknown until then): the slots do not change after the build.
    static constexpr uint32_t kCallbackMaskUnknown = 0xffffffffu;
    mutable std::atomic<uint32_t> callbackMask{kCallbackMaskUnknown};

    ScriptingMethodHandle Method(int slot) const
    {
        return static_cast<size_t>(slot) < methods.size() ? methods[static_cast<size_t>(slot)] : kEmptyScriptingMethod;
    }

    // Reference - 1; frees the cache at 0, and drops the table's reference once only the
    // table holds it (through the registry's table while there is a registry).
    void Release();
};

// The script registry's caches by key hash. Caches are built on the main thread and
// on the loading thread, so the table has its own lock.
class RiziScriptCacheTable
{
public:
    ~RiziScriptCacheTable();
    // The cache of that hash (one more reference for the caller), or null.
    RiziScriptCache* FindAndRetain(uint32_t hash);
    // Enters the cache (one reference for the table) unless the hash is there.
    void Insert(RiziScriptCache* cache);
    // Drops one reference of the cache, and the table's entry with its reference when
    // only the table holds it then; frees the cache at 0. Under the table's lock.
    void Release(RiziScriptCache* cache);
    size_t Size();

private:
    std::mutex m_Mutex;
    std::map<uint32_t, RiziScriptCache*> m_Caches;
};

// The cache of the class (shared when one with the same key exists in the table);
// the caller holds one reference and enters it into the table (Insert). Refusals of
// methods are logged with the context object.
RiziScriptCache* BuildRiziScriptCache(ScriptingClass* klass, bool editor, Object* context);
bool RiziScriptCacheStatusIsValid(int kind);
std::string RiziScriptCacheStatusMessage(int kind, const std::string& className);

class RiziScript : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 115;
    static constexpr int kSerializedVersion = 4;
    static constexpr uint32_t kMetaScriptIdentity = 16;

    RiziScript(MemoryLabel label, int mode);
    // Releases the cache.
    ~RiziScript() override;
    int GetClassID() const override { return kClassID; }
    bool ClassTraitQuery() const override { return true; }
    // Unless the mode has bit 2, the cache is rebuilt.
    void PostLoad(int mode) override;
    // Read on the loading thread: the cache is built there, so that script components
    // read with the script on that thread know its class.
    void PostLoadThreaded() override;
    const std::string& GetContentName() const override { return m_ClassName; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kSerializedVersion);
        Super::Transfer(transfer);
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kMetaScriptIdentity);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kMetaScriptIdentity);
        transfer.Transfer(m_ClassName, "m_ClassName", kMetaScriptIdentity);
        transfer.Transfer(m_Namespace, "m_Namespace", kMetaScriptIdentity);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaScriptIdentity);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaText);
        transfer.Align();
    }

    void Init(const std::string& text, const std::string& className, const std::string& nameSpace,
              const std::string& assemblyName, bool isEditorScript);
    void InitFromClass(ScriptingClass* klass);
    // Finds the class by namespace and name among the loaded assemblies (a script made
    // for a class keeps that class when its image is not among them), builds and
    // holds its cache.
    void RebuildCache();

    ScriptingClass* GetClass() const { return m_Cache ? m_Cache->klass : nullptr; }
    int GetKind() const { return m_Cache ? m_Cache->kind : kScriptKindNotInitialized; }
    RiziScriptCache* GetCache() const { return m_Cache; }
    std::string GetFullClassName() const;
    const std::string& GetClassName() const { return m_ClassName; }
    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    // The hash of the script's serialized field layout, as stored with the script; asset
    // bundles built against another layout are refused.
    uint32_t GetSerializationHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    static void RegisterClass();

private:
    void ReleaseCache();

    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    RiziScriptCache* m_Cache = nullptr;
    ScriptingClass* m_MadeForClass = nullptr; // InitFromClass's class (not stored)
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A new script for a class that has no script asset (post-loaded with mode 4).
RiziScript* CreateRiziScriptForClass(ScriptingClass* klass);
// Searches of the script registry's scripts; entries that no longer resolve are dropped.
RiziScript* FindRiziScriptForClass(ScriptingClass* klass);
RiziScript* FindRiziScriptByClassName(const std::string& className);
// By class name, namespace and assembly name, all three equal (the script compatibility
// check of asset bundles compares the found scripts' property hashes).
RiziScript* FindRiziScriptByFullName(const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName);

// Handed the name of every method with the remote-call attribute when a cache is built.
void SetMethodNameHook(void (*hook)(const char* methodName));
