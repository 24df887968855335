#pragma once
// The script registry: the global manager of the scripting bridge (manager slot 5).
// Loaded with the global managers, it carries the script assets and the names of the
// script assemblies; its wake-up after loading opens the assemblies, looks up once
// the script classes and methods the engine calls (the common classes), rebuilds the
// tables between engine class ids and script classes and installs the log
// preprocessor. Main thread only.
#include "runtime/objects/GameManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingTypes.h"
#include "runtime/serialize/PPtr.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

// The class of the script assets, as references to them name it.
class RiziScriptReference : public Object
{
public:
    static constexpr int kClassID = 115;
};

// What the engine looks up once in the script assemblies, at the registry's wake-up;
// every user reads its slot and tests it (absent entries are null or empty).
struct CommonScriptingClasses
{
    // Classes of the lists (namespace "VantaEngine" unless the name says otherwise:
    // system* of "System", ienumerator of "System.Collections", gc* of the game
    // platform's namespace), in lookup order.
    ScriptingClass *riziBehaviour = nullptr, *component = nullptr, *scriptableObject = nullptr;
    ScriptingClass *vector2 = nullptr, *vector3 = nullptr, *vector4 = nullptr;
    ScriptingClass *rect = nullptr, *rectOffset = nullptr, *quaternion = nullptr;
    ScriptingClass *matrix4x4 = nullptr, *bounds = nullptr, *resolution = nullptr;
    ScriptingClass *particle = nullptr, *color = nullptr, *color32 = nullptr;
    ScriptingClass *raycastHit = nullptr, *raycastHit2D = nullptr, *animationState = nullptr;
    ScriptingClass *collider = nullptr, *camera = nullptr, *renderTexture = nullptr;
    ScriptingClass *layerMask = nullptr, *waitForSeconds = nullptr, *waitForFixedUpdate = nullptr;
    ScriptingClass *waitForEndOfFrame = nullptr, *characterInfo = nullptr, *www = nullptr;
    ScriptingClass *mesh = nullptr, *coroutine = nullptr, *ienumerator = nullptr;
    ScriptingClass *systemObject = nullptr, *systemString = nullptr, *systemInt32 = nullptr;
    ScriptingClass *systemInt64 = nullptr, *systemSingle = nullptr, *systemDouble = nullptr;
    ScriptingClass *systemByte = nullptr, *systemIntPtr = nullptr, *systemUInt16 = nullptr;
    ScriptingClass *systemUInt32 = nullptr, *systemInt16 = nullptr, *systemBoolean = nullptr;
    ScriptingClass *multicastDelegate = nullptr, *engineObject = nullptr, *event = nullptr;
    ScriptingClass *serializeField = nullptr, *serializationCallbackReceiver = nullptr, *collision = nullptr;
    ScriptingClass *contactPoint = nullptr, *controllerColliderHit = nullptr, *collision2D = nullptr;
    ScriptingClass *contactPoint2D = nullptr, *rpc = nullptr, *hostData = nullptr;
    ScriptingClass *bitStream = nullptr, *networkPlayer = nullptr, *networkViewID = nullptr;
    ScriptingClass *networkMessageInfo = nullptr, *guiStyle = nullptr, *textGenerator = nullptr;
    ScriptingClass *animationCurve = nullptr, *boneWeight = nullptr, *terrain = nullptr;
    ScriptingClass *detailPrototype = nullptr, *treePrototype = nullptr, *treeInstance = nullptr;
    ScriptingClass *splatPrototype = nullptr, *animationEvent = nullptr, *assetBundleRequest = nullptr;
    ScriptingClass *resourceRequest = nullptr, *asyncOperation = nullptr, *assetBundleCreateRequest = nullptr;
    ScriptingClass *cacheIndex = nullptr, *cachedFile = nullptr, *keyframe = nullptr;
    ScriptingClass *systemEnum = nullptr, *gradient = nullptr, *gradientColorKey = nullptr;
    ScriptingClass *gradientAlphaKey = nullptr, *animatorStateInfo = nullptr, *animatorTransitionInfo = nullptr;
    ScriptingClass *animationInfo = nullptr, *skeletonBone = nullptr, *humanBone = nullptr;
    ScriptingClass *uiVertex = nullptr, *uiCharInfo = nullptr, *uiLineInfo = nullptr;
    ScriptingClass *imageEffectOpaque = nullptr, *imageEffectTransformsToLDR = nullptr, *proceduralPropertyDescription = nullptr;
    ScriptingClass *webCamDevice = nullptr, *adBannerView = nullptr, *adInterstitialAd = nullptr;
    ScriptingClass *localNotification = nullptr, *remoteNotification = nullptr, *display = nullptr;
    ScriptingClass *gameCenterPlatform = nullptr, *gcAchievementData = nullptr, *gcAchievementDescriptionData = nullptr;
    ScriptingClass *gcScoreData = nullptr, *gcUserProfileData = nullptr;
    // The array class of System.Single, rank 1.
    ScriptingClass* systemSingleArray = nullptr;

    // Methods of the lists (the enumerator and disposable methods of the class library).
    ScriptingMethodHandle fontInvokeTextureRebuilt, onBeforeSerialize, onAfterDeserialize, getRequiredComponents;
    ScriptingMethodHandle getParentTypeDisallowingMultipleInclusion, invokeMember, invokeStatic, checkIsEditorScript;
    ScriptingMethodHandle extractStackTrace, extractFormattedStackTrace, extractStringFromExceptionInternal, postprocessStacktrace, enumeratorMoveNext;
    ScriptingMethodHandle callLogCallback, enumeratorCurrent, disposableDispose, beginGUI;
    ScriptingMethodHandle endGUI, callWindowDelegate, makeMasterEventCurrent, doSendMouseEvents;
    ScriptingMethodHandle setProjectFolder, recreateDisplayList, fireDisplaysUpdated, fireBannerWasClicked;
    ScriptingMethodHandle fireBannerWasLoaded, fireInterstitialWasLoaded, sendReapplyDrivenProperties;
    ScriptingMethodHandle sendWillRenderCanvases;

    // The attribute classes looked up by FindEngineScriptingClass.
    ScriptingClass* serializePrivateVariables = nullptr;
    ScriptingClass* hideInInspector = nullptr;
    ScriptingClass* formerlySerializedAs = nullptr;
};

class ScriptingManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 116;

    // Stores the new manager in manager slot 5.
    ScriptingManager(MemoryLabel label, int mode);
    ~ScriptingManager() override;
    int GetClassID() const override { return kClassID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Scripts, "m_Scripts");
        ScriptAnswersChanged();
    }

    // Engine class id -> script class (its own, else its nearest base's), and the
    // exact pairs sorted by class.
    virtual void RebuildClassIDToScriptingClass();
    ScriptingClass* GetClassForClassID(int classID) const;
    // The engine class id whose own script class this is; -1 when none. Each thread
    // remembers the answers for the classes it asked about until the table is rebuilt
    // or a manager goes away, so a lookup by the same class is a single compare.
    int ScriptingClassToExactClassID(ScriptingClass* klass) const;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    const std::set<PPtr<RiziScriptReference>>& GetScripts() const { return m_Scripts; }
    // A change of the set may put a script of a class before the one remembered for it.
    std::set<PPtr<RiziScriptReference>>& EditScripts()
    {
        ScriptAnswersChanged();
        return m_Scripts;
    }
    void AddScript(InstanceID script)
    {
        ScriptAnswersChanged();
        m_Scripts.insert(PPtr<RiziScriptReference>::FromInstanceID(script));
    }
    // The searches' walk, which only erases entries that no longer resolve: that leaves
    // the first live script of every class where it was.
    std::set<PPtr<RiziScriptReference>>& ScriptsForSearch() { return m_Scripts; }
    // The first script of each class in set order, as found by FindRiziScriptForClass
    // (main thread). The answers hold for one generation of the set: a change of the set
    // or of a script's class (a cache rebuilt, also on the loading thread) starts a new
    // one, and the answers of an older generation are dropped when next asked for.
    uint32_t GetScriptAnswersGeneration() const { return m_ScriptAnswersGeneration.load(std::memory_order_acquire); }
    void ScriptAnswersChanged() { m_ScriptAnswersGeneration.fetch_add(1, std::memory_order_acq_rel); }
    std::unordered_map<ScriptingClass*, InstanceID>& ScriptByClassOf(uint32_t generation)
    {
        if (generation != m_ScriptByClassGeneration)
        {
            m_ScriptByClass.clear();
            m_ScriptByClassGeneration = generation;
        }
        return m_ScriptByClass;
    }
    // The shared method caches of the script classes.
    RiziScriptCacheTable& GetScriptCaches() { return m_ScriptCaches; }

protected:
    std::set<PPtr<RiziScriptReference>> m_Scripts;
    std::unordered_map<ScriptingClass*, InstanceID> m_ScriptByClass;
    uint32_t m_ScriptByClassGeneration = 0;
    std::atomic<uint32_t> m_ScriptAnswersGeneration{0};
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClass*> m_ClassIDToClass;
    std::vector<std::pair<ScriptingClass*, int>> m_ExactClassMap;
    RiziScriptCacheTable m_ScriptCaches;

private:
    int SearchExactClassID(ScriptingClass* klass) const;
};

class RiziManager final : public ScriptingManager
{
public:
    using Super = ScriptingManager;
    static constexpr int kClassID = 116;
    static constexpr int kSerializedVersion = 2;

    RiziManager(MemoryLabel label, int mode);
    // Removes the log preprocessor.
    ~RiziManager() override;
    // The wake-up after loading: assemblies, common classes, class-id tables, log preprocessor.
    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kSerializedVersion);
        Super::Transfer(transfer);
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }

    void LoadAssemblies();
    void LoadCommonClasses();

    int GetAssemblyCount() const { return static_cast<int>(m_AssemblyImages.size()); }
    // The image at the index (null for a name that could not be opened or an index out of range).
    ScriptingImage* GetAssemblyImage(int index) const;
    // -1 when the image is not one of the assemblies.
    int GetAssemblyIndex(const ScriptingImage* image) const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }

    static void RegisterClass();

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImage*> m_AssemblyImages;
};

// The manager in slot 5, or null.
RiziManager* GetRiziManagerPtr();

namespace scripting_detail
{
// The per-thread memo of ScriptingManager::ScriptingClassToExactClassID, direct-mapped
// by class address. An entry counts only for the manager and table generation it was
// filled under; the generation moves whenever an exact-class table is rebuilt or a
// manager is destroyed (a later one may reuse the address), which drops every
// thread's entries at once.
struct ExactClassMemoEntry
{
    const void* manager;
    ScriptingClass* klass;
    uint32_t generation;
    int classID;
};
inline constexpr size_t kExactClassMemoSize = 64;
extern constinit std::atomic<uint32_t> g_ExactClassGeneration;
// Where the slot of the script manager lives (the slot table does not move).
extern Object* const* const g_ScriptManagerSlot;
extern constinit thread_local ExactClassMemoEntry t_ExactClassMemo[kExactClassMemoSize];

inline size_t ExactClassMemoSlot(const ScriptingClass* klass)
{
    const auto bits = reinterpret_cast<uintptr_t>(klass);
    return static_cast<size_t>((bits >> 4) ^ (bits >> 10)) & (kExactClassMemoSize - 1);
}
} // namespace scripting_detail

int ScriptingClassToExactClassIDWithoutMemo(ScriptingClass* klass);

// The current manager's ScriptingClassToExactClassID; -1 without a manager. Entries
// are filled only by live managers, so while the manager that filled the calling
// thread's entry still holds the slot and the generation has not moved, the entry is
// the answer without asking the manager.
inline int ScriptingClassToExactClassIDOfCurrentManager(ScriptingClass* klass)
{
    using namespace scripting_detail;
    const Object* current = *g_ScriptManagerSlot;
    const ExactClassMemoEntry& entry = t_ExactClassMemo[ExactClassMemoSlot(klass)];
    if (current && entry.klass == klass && entry.manager == current &&
        entry.generation == g_ExactClassGeneration.load(std::memory_order_acquire))
        return entry.classID;
    return ScriptingClassToExactClassIDWithoutMemo(klass);
}

// Registers the class with the class registry (through the player's list of higher
// layers' class registrations).
void RegisterScriptingClasses();

// The class of that namespace and name: the core library first, then the loaded
// assembly the assembly name names (its file name or its assembly name), then each
// loaded assembly in load order (without a script registry: every image). Null when none.
ScriptingClass* ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* className);
// The class of that name in namespace "VantaEngine" of the script registry's first
// assembly only (none without a registry or a first assembly); a missing class logs
// an error unless it is optional.
ScriptingClass* FindEngineScriptingClass(const char* className, bool optional);
// The script class of engine class id 0 (VantaEngine.Object), kept for fast access.
ScriptingClass* GetScriptingClassOfObject();
