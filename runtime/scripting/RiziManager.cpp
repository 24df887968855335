/*
 * Resolves the script side of the engine once per load and then answers lookups between engine
 * class ids and script classes. PostLoad drives the work in a fixed order: the named assemblies
 * are opened, the common classes and methods are looked up in them, and the class-id tables are
 * built from the same images. The lookups are free functions that reach the manager through its
 * slot, so the constructor fills that slot before loading begins. Exact-class answers are
 * remembered per thread and tied to a shared generation counter, which moves on when a table is
 * rebuilt or a manager is destroyed.
 */
#include "runtime/scripting/RiziManager.h"

#include "objrt/gc.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace scripting_detail
{
// Starts at 1 while the memo entries below start zeroed, so an entry that was not yet filled
// carries generation 0 and does not match the fresh counter.
constinit std::atomic<uint32_t> g_ExactClassGeneration{1};
// Keeps the address of the slot, not of the manager in it, so each dereference sees whichever
// manager holds the slot at that moment, or null.
Object* const* const g_ScriptManagerSlot = &GetManagerSlotTable().managers[kScriptManagerSlot];
// Constant initialisation lets the inline lookup in the header read the array without a first-use
// initialisation check on each thread.
constinit thread_local ExactClassMemoEntry t_ExactClassMemo[kExactClassMemoSize] = {};
} // namespace scripting_detail

using scripting_detail::ExactClassMemoEntry;
using scripting_detail::ExactClassMemoSlot;
using scripting_detail::g_ExactClassGeneration;
using scripting_detail::t_ExactClassMemo;

namespace
{
// Carries the extension, so ImageIsNamed matches it against an image's file name. It is a
// preference and not a limit: ScriptingFindClass goes on to the other images when this one lacks
// the class.
constexpr const char* kEngineAssembly = "VantaEngine.dll";
constexpr const char* kEngineNamespace = "VantaEngine";

// Written on the main thread when the tables are rebuilt.
ScriptingClass* g_ObjectScriptingClass = nullptr;

// The kind decides only whether a failed lookup is logged. Whether an entry is a class or a method
// follows from which slot pointer it sets, and kCorlibClass is treated like kRequiredClass, since
// the core library is searched first for all entries.
enum EntryKind
{
    kRequiredClass,
    kOptionalClass,
    kCorlibClass,
    kRequiredMethod,
    kOptionalMethod,
};

using C = CommonScriptingClasses;

// One row of the lookup table. Exactly one of the two slot pointers is set, and LoadCommonClasses
// branches on classSlot. They are pointers to members, so the table can be a compile-time constant
// and still fill whichever CommonScriptingClasses object the loader passes through it.
struct Entry
{
    EntryKind kind;
    const char* nameSpace;
    const char* className;
    const char* method; // methods only
    ScriptingClass* C::*classSlot;
    ScriptingMethodHandle C::*methodSlot;
};

constexpr const char* kGC = "VantaEngine.SocialPlatforms.GameCenter";

// Everything the engine looks up once, in lookup order, with the slot it fills.
constexpr Entry kCommonEntries[] = {
    {kRequiredClass, kEngineNamespace, "RiziBehaviour", nullptr, &C::riziBehaviour, nullptr},
    {kRequiredClass, kEngineNamespace, "Component", nullptr, &C::component, nullptr},
    {kRequiredClass, kEngineNamespace, "ScriptableObject", nullptr, &C::scriptableObject, nullptr},
    {kRequiredClass, kEngineNamespace, "Vector2", nullptr, &C::vector2, nullptr},
    {kRequiredClass, kEngineNamespace, "Vector3", nullptr, &C::vector3, nullptr},
    {kRequiredClass, kEngineNamespace, "Vector4", nullptr, &C::vector4, nullptr},
    {kRequiredClass, kEngineNamespace, "Rect", nullptr, &C::rect, nullptr},
    {kRequiredClass, kEngineNamespace, "RectOffset", nullptr, &C::rectOffset, nullptr},
    {kRequiredClass, kEngineNamespace, "Quaternion", nullptr, &C::quaternion, nullptr},
    {kRequiredClass, kEngineNamespace, "Matrix4x4", nullptr, &C::matrix4x4, nullptr},
    {kRequiredClass, kEngineNamespace, "Bounds", nullptr, &C::bounds, nullptr},
    {kRequiredClass, kEngineNamespace, "Resolution", nullptr, &C::resolution, nullptr},
    {kRequiredClass, kEngineNamespace, "Particle", nullptr, &C::particle, nullptr},
    {kRequiredClass, kEngineNamespace, "Color", nullptr, &C::color, nullptr},
    {kRequiredClass, kEngineNamespace, "Color32", nullptr, &C::color32, nullptr},
    {kOptionalClass, kEngineNamespace, "RaycastHit", nullptr, &C::raycastHit, nullptr},
    {kOptionalClass, kEngineNamespace, "RaycastHit2D", nullptr, &C::raycastHit2D, nullptr},
    {kOptionalClass, kEngineNamespace, "AnimationState", nullptr, &C::animationState, nullptr},
    {kOptionalClass, kEngineNamespace, "Collider", nullptr, &C::collider, nullptr},
    {kRequiredClass, kEngineNamespace, "Camera", nullptr, &C::camera, nullptr},
    {kRequiredClass, kEngineNamespace, "RenderTexture", nullptr, &C::renderTexture, nullptr},
    {kRequiredClass, kEngineNamespace, "LayerMask", nullptr, &C::layerMask, nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForSeconds", nullptr, &C::waitForSeconds, nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForFixedUpdate", nullptr, &C::waitForFixedUpdate, nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForEndOfFrame", nullptr, &C::waitForEndOfFrame, nullptr},
    {kRequiredClass, kEngineNamespace, "CharacterInfo", nullptr, &C::characterInfo, nullptr},
    {kOptionalClass, kEngineNamespace, "WWW", nullptr, &C::www, nullptr},
    {kOptionalClass, kEngineNamespace, "Mesh", nullptr, &C::mesh, nullptr},
    {kRequiredClass, kEngineNamespace, "Coroutine", nullptr, &C::coroutine, nullptr},
    {kCorlibClass, "System.Collections", "IEnumerator", nullptr, &C::ienumerator, nullptr},
    {kCorlibClass, "System", "Object", nullptr, &C::systemObject, nullptr},
    {kCorlibClass, "System", "String", nullptr, &C::systemString, nullptr},
    {kCorlibClass, "System", "Int32", nullptr, &C::systemInt32, nullptr},
    {kCorlibClass, "System", "Int64", nullptr, &C::systemInt64, nullptr},
    {kCorlibClass, "System", "Single", nullptr, &C::systemSingle, nullptr},
    {kCorlibClass, "System", "Double", nullptr, &C::systemDouble, nullptr},
    {kCorlibClass, "System", "Byte", nullptr, &C::systemByte, nullptr},
    {kCorlibClass, "System", "IntPtr", nullptr, &C::systemIntPtr, nullptr},
    {kCorlibClass, "System", "UInt16", nullptr, &C::systemUInt16, nullptr},
    {kCorlibClass, "System", "UInt32", nullptr, &C::systemUInt32, nullptr},
    {kCorlibClass, "System", "Int16", nullptr, &C::systemInt16, nullptr},
    {kCorlibClass, "System", "Boolean", nullptr, &C::systemBoolean, nullptr},
    {kCorlibClass, "System", "MulticastDelegate", nullptr, &C::multicastDelegate, nullptr},
    {kRequiredClass, kEngineNamespace, "Object", nullptr, &C::engineObject, nullptr},
    {kRequiredClass, kEngineNamespace, "Event", nullptr, &C::event, nullptr},
    {kRequiredClass, kEngineNamespace, "SerializeField", nullptr, &C::serializeField, nullptr},
    {kRequiredClass, kEngineNamespace, "ISerializationCallbackReceiver", nullptr, &C::serializationCallbackReceiver, nullptr},
    {kOptionalClass, kEngineNamespace, "Collision", nullptr, &C::collision, nullptr},
    {kOptionalClass, kEngineNamespace, "ContactPoint", nullptr, &C::contactPoint, nullptr},
    {kOptionalClass, kEngineNamespace, "ControllerColliderHit", nullptr, &C::controllerColliderHit, nullptr},
    {kOptionalClass, kEngineNamespace, "Collision2D", nullptr, &C::collision2D, nullptr},
    {kOptionalClass, kEngineNamespace, "ContactPoint2D", nullptr, &C::contactPoint2D, nullptr},
    {kOptionalClass, kEngineNamespace, "RPC", nullptr, &C::rpc, nullptr},
    {kOptionalClass, kEngineNamespace, "HostData", nullptr, &C::hostData, nullptr},
    {kOptionalClass, kEngineNamespace, "BitStream", nullptr, &C::bitStream, nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkPlayer", nullptr, &C::networkPlayer, nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkViewID", nullptr, &C::networkViewID, nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkMessageInfo", nullptr, &C::networkMessageInfo, nullptr},
    {kRequiredClass, kEngineNamespace, "GUIStyle", nullptr, &C::guiStyle, nullptr},
    {kRequiredClass, kEngineNamespace, "TextGenerator", nullptr, &C::textGenerator, nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationCurve", nullptr, &C::animationCurve, nullptr},
    {kRequiredClass, kEngineNamespace, "BoneWeight", nullptr, &C::boneWeight, nullptr},
    {kOptionalClass, kEngineNamespace, "Terrain", nullptr, &C::terrain, nullptr},
    {kOptionalClass, kEngineNamespace, "DetailPrototype", nullptr, &C::detailPrototype, nullptr},
    {kOptionalClass, kEngineNamespace, "TreePrototype", nullptr, &C::treePrototype, nullptr},
    {kOptionalClass, kEngineNamespace, "TreeInstance", nullptr, &C::treeInstance, nullptr},
    {kOptionalClass, kEngineNamespace, "SplatPrototype", nullptr, &C::splatPrototype, nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationEvent", nullptr, &C::animationEvent, nullptr},
    {kRequiredClass, kEngineNamespace, "AssetBundleRequest", nullptr, &C::assetBundleRequest, nullptr},
    {kRequiredClass, kEngineNamespace, "ResourceRequest", nullptr, &C::resourceRequest, nullptr},
    {kRequiredClass, kEngineNamespace, "AsyncOperation", nullptr, &C::asyncOperation, nullptr},
    {kRequiredClass, kEngineNamespace, "AssetBundleCreateRequest", nullptr, &C::assetBundleCreateRequest, nullptr},
    {kRequiredClass, kEngineNamespace, "CacheIndex", nullptr, &C::cacheIndex, nullptr},
    {kOptionalClass, kEngineNamespace, "CachedFile", nullptr, &C::cachedFile, nullptr},
    {kRequiredClass, kEngineNamespace, "Keyframe", nullptr, &C::keyframe, nullptr},
    {kRequiredClass, kEngineNamespace, "Event", nullptr, &C::event, nullptr},
    {kCorlibClass, "System", "Enum", nullptr, &C::systemEnum, nullptr},
    {kRequiredClass, kEngineNamespace, "Gradient", nullptr, &C::gradient, nullptr},
    {kRequiredClass, kEngineNamespace, "GradientColorKey", nullptr, &C::gradientColorKey, nullptr},
    {kRequiredClass, kEngineNamespace, "GradientAlphaKey", nullptr, &C::gradientAlphaKey, nullptr},
    {kRequiredClass, kEngineNamespace, "AnimatorStateInfo", nullptr, &C::animatorStateInfo, nullptr},
    {kRequiredClass, kEngineNamespace, "AnimatorTransitionInfo", nullptr, &C::animatorTransitionInfo, nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationInfo", nullptr, &C::animationInfo, nullptr},
    {kRequiredClass, kEngineNamespace, "SkeletonBone", nullptr, &C::skeletonBone, nullptr},
    {kRequiredClass, kEngineNamespace, "HumanBone", nullptr, &C::humanBone, nullptr},
    {kRequiredClass, kEngineNamespace, "UIVertex", nullptr, &C::uiVertex, nullptr},
    {kRequiredClass, kEngineNamespace, "UICharInfo", nullptr, &C::uiCharInfo, nullptr},
    {kRequiredClass, kEngineNamespace, "UILineInfo", nullptr, &C::uiLineInfo, nullptr},
    {kOptionalClass, kEngineNamespace, "ImageEffectOpaque", nullptr, &C::imageEffectOpaque, nullptr},
    {kOptionalClass, kEngineNamespace, "ImageEffectTransformsToLDR", nullptr, &C::imageEffectTransformsToLDR, nullptr},
    {kOptionalClass, kEngineNamespace, "ProceduralPropertyDescription", nullptr, &C::proceduralPropertyDescription, nullptr},
    {kOptionalClass, kEngineNamespace, "WebCamDevice", nullptr, &C::webCamDevice, nullptr},
    {kOptionalClass, kEngineNamespace, "ADBannerView", nullptr, &C::adBannerView, nullptr},
    {kOptionalClass, kEngineNamespace, "ADInterstitialAd", nullptr, &C::adInterstitialAd, nullptr},
    {kOptionalClass, kEngineNamespace, "LocalNotification", nullptr, &C::localNotification, nullptr},
    {kOptionalClass, kEngineNamespace, "RemoteNotification", nullptr, &C::remoteNotification, nullptr},
    {kRequiredClass, kEngineNamespace, "Display", nullptr, &C::display, nullptr},
    {kRequiredClass, kGC, "GameCenterPlatform", nullptr, &C::gameCenterPlatform, nullptr},
    {kRequiredClass, kGC, "GcAchievementData", nullptr, &C::gcAchievementData, nullptr},
    {kRequiredClass, kGC, "GcAchievementDescriptionData", nullptr, &C::gcAchievementDescriptionData, nullptr},
    {kRequiredClass, kGC, "GcScoreData", nullptr, &C::gcScoreData, nullptr},
    {kRequiredClass, kGC, "GcUserProfileData", nullptr, &C::gcUserProfileData, nullptr},
    {kRequiredMethod, kEngineNamespace, "Font", "InvokeTextureRebuilt_Internal", nullptr, &C::fontInvokeTextureRebuilt},
    {kRequiredMethod, kEngineNamespace, "ISerializationCallbackReceiver", "OnBeforeSerialize", nullptr, &C::onBeforeSerialize},
    {kRequiredMethod, kEngineNamespace, "ISerializationCallbackReceiver", "OnAfterDeserialize", nullptr, &C::onAfterDeserialize},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "GetRequiredComponents", nullptr, &C::getRequiredComponents},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", nullptr, &C::getParentTypeDisallowingMultipleInclusion},
    {kRequiredMethod, kEngineNamespace, "SetupCoroutine", "InvokeMember", nullptr, &C::invokeMember},
    {kRequiredMethod, kEngineNamespace, "SetupCoroutine", "InvokeStatic", nullptr, &C::invokeStatic},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "CheckIsEditorScript", nullptr, &C::checkIsEditorScript},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "ExtractStackTrace", nullptr, &C::extractStackTrace},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "ExtractFormattedStackTrace", nullptr, &C::extractFormattedStackTrace},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "ExtractStringFromExceptionInternal", nullptr, &C::extractStringFromExceptionInternal},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "PostprocessStacktrace", nullptr, &C::postprocessStacktrace},
    {kRequiredMethod, "System.Collections", "IEnumerator", "MoveNext", nullptr, &C::enumeratorMoveNext},
    {kRequiredMethod, kEngineNamespace, "Application", "CallLogCallback", nullptr, &C::callLogCallback},
    {kRequiredMethod, "System.Collections", "IEnumerator", "get_Current", nullptr, &C::enumeratorCurrent},
    {kRequiredMethod, "System", "IDisposable", "Dispose", nullptr, &C::disposableDispose},
    {kRequiredMethod, kEngineNamespace, "GUIUtility", "BeginGUI", nullptr, &C::beginGUI},
    {kRequiredMethod, kEngineNamespace, "GUIUtility", "EndGUI", nullptr, &C::endGUI},
    {kRequiredMethod, kEngineNamespace, "GUI", "CallWindowDelegate", nullptr, &C::callWindowDelegate},
    {kRequiredMethod, kEngineNamespace, "Event", "Internal_MakeMasterEventCurrent", nullptr, &C::makeMasterEventCurrent},
    {kRequiredMethod, kEngineNamespace, "SendMouseEvents", "DoSendMouseEvents", nullptr, &C::doSendMouseEvents},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "SetProjectFolder", nullptr, &C::setProjectFolder},
    {kRequiredMethod, kEngineNamespace, "Display", "RecreateDisplayList", nullptr, &C::recreateDisplayList},
    {kRequiredMethod, kEngineNamespace, "Display", "FireDisplaysUpdated", nullptr, &C::fireDisplaysUpdated},
    {kOptionalMethod, kEngineNamespace, "ADBannerView", "FireBannerWasClicked", nullptr, &C::fireBannerWasClicked},
    {kOptionalMethod, kEngineNamespace, "ADBannerView", "FireBannerWasLoaded", nullptr, &C::fireBannerWasLoaded},
    {kOptionalMethod, kEngineNamespace, "ADInterstitialAd", "FireInterstitialWasLoaded", nullptr, &C::fireInterstitialWasLoaded},
    {kOptionalMethod, kEngineNamespace, "RectTransform", "SendReapplyDrivenProperties", nullptr, &C::sendReapplyDrivenProperties},
    {kOptionalMethod, kEngineNamespace, "Canvas", "SendWillRenderCanvases", nullptr, &C::sendWillRenderCanvases},
};

// The exact script class of an engine class name, only when it derives from VantaEngine.Object.
ScriptingClass* FindExactClass(const std::string& name, ScriptingClass* objectClass)
{
    // The name is tried in the main namespace first, and the audio namespace is asked only when
    // that finds nothing. A first hit that then fails the base-class test is not replaced by an
    // audio class of the same name.
    ScriptingClass* klass = ScriptingFindClass(kEngineAssembly, kEngineNamespace, name.c_str());
    if (!klass)
        klass = ScriptingFindClass(kEngineAssembly, "VantaEngine.Audio", name.c_str());
    // The name search also covers the core library and the other assemblies, so it can return an
    // unrelated class that merely shares an engine class's name. The base-class test drops those.
    // Without an object class nothing can be tested, and every name gives null.
    if (!klass || !objectClass || !klass->IsSubclassOf(objectClass))
        return nullptr;
    return klass;
}
}

// ---------------------------------------------------------------------------
// ScriptingManager

ScriptingManager::ScriptingManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    // The slot has to be filled before PostLoad runs, because ScriptingFindClass and
    // FindEngineScriptingClass take the assembly list from the manager they find there.
    SetManagerInSlot(kScriptManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    // Memo entries compare a bare manager address. If an entry was filled at generation 3 and
    // another manager is later created at the same address, the entry would still match; with the
    // counter at 4 it no longer does.
    g_ExactClassGeneration.fetch_add(1, std::memory_order_release);
}

// Works in two passes, first finding each engine class's own script class and then letting classes
// without one inherit from their nearest base. Needs the assemblies opened, since the finder
// searches their images.
void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::CollectDerivedClassIDs(kClassObject, classIDs, false);
    // The table is indexed directly by class id, so it needs one slot more than the highest id.
    // Ids 0, 1 and 4 give five slots, and the unused ids 2 and 3 stay null. With no ids at all
    // there is still slot 0.
    int highest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());
    m_ClassIDToClass.assign(static_cast<size_t>(highest) + 1, nullptr);
    m_ExactClassMap.clear();

    ScriptingClass* objectClass = ScriptingFindClass(kEngineAssembly, kEngineNamespace, "Object");
    // Own classes are collected completely before any inheritance is worked out, so the result
    // does not depend on whether a base comes before or after its derived classes in the id list.
    std::vector<ScriptingClass*> exact(m_ClassIDToClass.size(), nullptr);
    for (int classID : classIDs)
        exact[static_cast<size_t>(classID)] = FindExactClass(Object::ClassIDToName(classID), objectClass);
    for (int classID : classIDs)
    {
        // Climbs from the class itself towards the root and stops at the first id with a script
        // class of its own. If id 9 has none and its base 5 has one, slot 9 gets the class of 5. A
        // chain without any leaves the slot null.
        for (int id = classID; id >= 0; id = Object::GetBaseClassID(id))
        {
            // A base id reached by the climb may lie beyond the collected ids, so it is checked
            // against the table size before it is used as an index.
            if (id < static_cast<int>(exact.size()) && exact[static_cast<size_t>(id)])
            {
                m_ClassIDToClass[static_cast<size_t>(classID)] = exact[static_cast<size_t>(id)];
                break;
            }
            if (id == kClassObject)
                break;
        }
        // Only a class's own script class enters the reverse table. Inherited ones are left out,
        // otherwise one script class would stand for its engine class and for all descendants that
        // borrow it. Null keys are kept out too.
        if (ScriptingClass* own = exact[static_cast<size_t>(classID)])
            m_ExactClassMap.emplace_back(own, classID);
    }
    // Refreshed here so that GetScriptingClassOfObject can answer without going through the
    // manager. It is null when slot 0 found no script class.
    g_ObjectScriptingClass = m_ClassIDToClass.empty() ? nullptr : m_ClassIDToClass[0];

    // std::less gives pointers a total order, which the built-in comparison does not promise for
    // unrelated objects. The sort is stable so that, among pairs with the same class, the one
    // collected first stays in front.
    std::stable_sort(m_ExactClassMap.begin(), m_ExactClassMap.end(),
                     [](const auto& a, const auto& b) { return std::less<ScriptingClass*>()(a.first, b.first); });
    // Keeps the first pair of each class. If the pairs (K, 8) and (K, 3) were collected in that
    // order, K answers 8 from here on.
    m_ExactClassMap.erase(std::unique(m_ExactClassMap.begin(), m_ExactClassMap.end(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; }),
                          m_ExactClassMap.end());
    // Moves last, once the table is sorted and free of duplicates. Answers remembered from the old
    // table, or while this one was being built, carry an older generation and are searched again.
    g_ExactClassGeneration.fetch_add(1, std::memory_order_release);
}

ScriptingClass* ScriptingManager::GetClassForClassID(int classID) const
{
    // Ids above the highest one known at the last rebuild give null, as does any id before the
    // first rebuild, when the table is empty.
    if (classID < 0 || classID >= static_cast<int>(m_ClassIDToClass.size()))
        return nullptr;
    return m_ClassIDToClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ScriptingClassToExactClassID(ScriptingClass* klass) const
{
    // Read before the search, so that if the table changes meanwhile the stored entry carries the
    // older generation and is not taken for an answer from the new table.
    const uint32_t generation = g_ExactClassGeneration.load(std::memory_order_acquire);
    // A class has a single possible place in the memo. For address 0x12340 the shifts give 0x1234
    // and 0x48, their exclusive or is 0x127C, and the low six bits select slot 60. Two classes
    // that share a slot replace each other, which costs a new search but not a wrong answer, as
    // the class itself is compared.
    ExactClassMemoEntry& entry = t_ExactClassMemo[ExactClassMemoSlot(klass)];
    if (entry.klass == klass && entry.manager == this && entry.generation == generation)
        return entry.classID;
    const int classID = SearchExactClassID(klass);
    // The result -1 is stored as well, so repeated questions about a class with no engine class of
    // its own also skip the search.
    entry = ExactClassMemoEntry{this, klass, generation, classID};
    return classID;
}

int ScriptingManager::SearchExactClassID(ScriptingClass* klass) const
{
    // Must order by the same comparison as the sort in RebuildClassIDToScriptingClass, or the
    // binary search could miss entries that exist.
    auto it = std::lower_bound(m_ExactClassMap.begin(), m_ExactClassMap.end(), klass,
                               [](const auto& entry, ScriptingClass* k) { return std::less<ScriptingClass*>()(entry.first, k); });
    // lower_bound gives the first entry not below the class, which may belong to a different one,
    // so equality is checked before its id is used. A null class gives -1, because no null key is
    // stored.
    return it != m_ExactClassMap.end() && it->first == klass ? it->second : -1;
}

// ---------------------------------------------------------------------------
// RiziManager

RiziManager::RiziManager(MemoryLabel label, int mode) : ScriptingManager(label, mode)
{
}

RiziManager::~RiziManager()
{
    // Runs before the base destructor and before the members are destroyed, so the hook is gone
    // while the common classes still exist.
    SetLogPreprocessHook(nullptr);
}

// The order matters. The base class finishes first, the assemblies must be open before either
// lookup step can search them, and the log hook comes last, so on a first load errors about
// missing classes are logged before the hook is in place.
void RiziManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    LoadAssemblies();
    LoadCommonClasses();
    RebuildClassIDToScriptingClass();
    SetLogPreprocessHook(&ExtractLogStackTrace);
}

void RiziManager::LoadAssemblies()
{
    // Gives one image per name, null at first, and drops the images of an earlier load. Names that
    // are empty or cannot be opened keep their null place, so indexes agree in both lists: with
    // the second of three names empty, the third assembly still has index 2.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    // Without a running script runtime the list keeps its full length with null images, so
    // GetAssemblyCount counts names and not opened assemblies.
    if (!objrt::IsInitialized())
        return;
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = objrt::Domain::Get()->OpenAssembly(m_AssemblyNames[i].c_str());
}

void RiziManager::LoadCommonClasses()
{
    // Filled as a fresh local and copied over the member at the end, so a class or method that no
    // longer resolves ends up null or empty instead of keeping its value from an earlier load.
    CommonScriptingClasses common;
    for (const Entry& entry : kCommonEntries)
    {
        // The engine assembly is named even for entries of the System namespaces. That works
        // because ScriptingFindClass asks the core library before it looks at the assembly name.
        ScriptingClass* klass = ScriptingFindClass(kEngineAssembly, entry.nameSpace, entry.className);
        if (entry.classSlot)
        {
            if (!klass && entry.kind != kOptionalClass)
                LogEngineMessage(FormatString("Unable to find type [%s]%s.%s", kEngineAssembly, entry.nameSpace,
                                              entry.className)
                                     .c_str(),
                                 0, "", 34, kLogError);
            // Stored even when null, so code that uses an optional class has to test its slot. For
            // an optional class such as WebCamDevice a null slot is the only sign that it is
            // absent.
            common.*entry.classSlot = klass;
            continue;
        }
        // A method whose class is missing gets the empty handle without a method search. For a
        // required method the one message then names the method, and no separate message is logged
        // for its class.
        ScriptingMethodHandle method = klass ? ScriptingFindMethod(klass, entry.method, -1, 0) : kEmptyScriptingMethod;
        if (!method && entry.kind == kRequiredMethod)
            LogEngineMessage(FormatString("Unable to find method %s in [%s]%s.%s", entry.method, kEngineAssembly,
                                          entry.nameSpace, entry.className)
                                 .c_str(),
                             0, "", 20, kLogError);
        common.*entry.methodSlot = method;
    }
    // The array class is derived from the element class and not found by name, so it has no row in
    // the table and stays null when System.Single was not found.
    if (common.systemSingle)
        common.systemSingleArray = ScriptingClassGetArrayClass(common.systemSingle, 1);
    m_CommonClasses = common;
    // These three go straight into the member and must follow the copy above, which would
    // otherwise reset them to null. They are looked up in the first assembly alone, and only the
    // last may be missing without an error.
    m_CommonClasses.serializePrivateVariables = FindEngineScriptingClass("SerializePrivateVariables", false);
    m_CommonClasses.hideInInspector = FindEngineScriptingClass("HideInInspector", false);
    m_CommonClasses.formerlySerializedAs = FindEngineScriptingClass("FormerlySerializedAsAttribute", true);
    // The engine class a script class stands for follows from the common classes.
    Object::ChangeClassAnswers();
}

ScriptingImage* RiziManager::GetAssemblyImage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_AssemblyImages.size()))
        return nullptr;
    return m_AssemblyImages[static_cast<size_t>(index)];
}

int RiziManager::GetAssemblyIndex(const ScriptingImage* image) const
{
    // Names that were not opened leave null images in the list. The test on the argument keeps a
    // null image from matching one of them and returning its index instead of -1.
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

IMPLEMENT_OBJECT_SERIALIZE(RiziManager)

void RiziManager::RegisterClass()
{
    // The base class has to be known before a record can refer to it. The record names
    // GlobalGameManager as the base and passes over ScriptingManager, which uses the same class
    // id, 116.
    EnsureClassRegistered(kClassGlobalGameManager);
    Object::RegisterClassRecord(kClassID, kClassGlobalGameManager, "RiziManager", static_cast<int>(sizeof(RiziManager)),
                                &CreateObjectOfClass<RiziManager>, false);
}

// The slow path of the inline lookup in the header. It bypasses only the header's check: the
// manager's own method still consults and fills the calling thread's memo, so the next inline
// lookup of the same class can be answered there.
int ScriptingClassToExactClassIDWithoutMemo(ScriptingClass* klass)
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? manager->ScriptingClassToExactClassID(klass) : -1;
}

// The slot holds a plain Object pointer, so the class id is checked before the cast. An empty slot
// or an object with another class id gives null, and callers have to handle that.
RiziManager* GetRiziManagerPtr()
{
    Object* manager = GetManagerInSlot(kScriptManagerSlot);
    // The class id stored at creation answers without the virtual call; a manager made
    // without it (directly constructed) is asked.
    return manager && (manager->GetStoredClassID() == RiziManager::kClassID ||
                       manager->GetClassID() == RiziManager::kClassID)
               ? static_cast<RiziManager*>(manager)
               : nullptr;
}

void RegisterScriptingClasses()
{
    // Hands over RegisterClass as a callback instead of calling it here; the other callback places
    // are left null.
    RegisterClassCallbacks(RiziManager::kClassID, &RiziManager::RegisterClass, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Class lookup

namespace
{
// Whether the image is the one an assembly name names: its file name ("Morva.dll") or its
// assembly name ("Morva").
bool ImageIsNamed(const ScriptingImage* image, std::string_view name)
{
    // An empty name matches no image. A caller that passes a null assembly name therefore skips
    // the preferred pass in ScriptingFindClass and takes the first match in load order.
    if (!image || name.empty())
        return false;
    return name == image->fileName || name == image->assemblyName;
}
}

ScriptingClass* ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    // Tested before the domain is fetched, so a lookup made while the runtime is not running gives
    // null.
    if (!objrt::IsInitialized())
        return nullptr;
    objrt::Domain* domain = objrt::Domain::Get();
    // The core library wins over every other image, so a script class with the same namespace and
    // name as a core class cannot be reached through this function, even when its assembly is
    // named.
    if (ScriptingClass* klass = ScriptingClassFromName(domain->Corlib(), nameSpace, className))
        return klass;
    // The searched images: the registry's assemblies in load order, or every image.
    RiziManager* manager = GetRiziManagerPtr();
    // A registry is used even if its list is still empty. Before LoadAssemblies has run the count
    // is 0 and just the core library is searched, with no fallback to the domain's images.
    const int count = manager ? manager->GetAssemblyCount() : static_cast<int>(domain->Images().size());
    auto image = [&](int i) {
        return manager ? manager->GetAssemblyImage(i) : domain->Images()[static_cast<size_t>(i)];
    };
    // Two assemblies may hold a class of the same namespace and name: the named
    // assembly's answers first, so that a script finds its own class again.
    const std::string_view named = assemblyName ? assemblyName : "";
    // If the assemblies at index 1 and 2 both hold the class and the name fits index 2, this pass
    // returns the one from index 2. Without a fitting name the next pass would return the one from
    // index 1.
    for (int i = 0; i < count; ++i)
        if (ImageIsNamed(image(i), named))
            if (ScriptingClass* klass = ScriptingClassFromName(image(i), nameSpace, className))
                return klass;
    // Covers all images again, so a name that fits no assembly, or one whose assembly lacks the
    // class, still finds a class held elsewhere.
    for (int i = 0; i < count; ++i)
        if (ScriptingClass* klass = ScriptingClassFromName(image(i), nameSpace, className))
            return klass;
    return nullptr;
}

ScriptingClass* FindEngineScriptingClass(const char* className, bool optional)
{
    RiziManager* manager = GetRiziManagerPtr();
    // Relies on the engine assembly being the first entry of the assembly names. Unlike
    // ScriptingFindClass, nothing else is searched, so with another assembly in that place these
    // classes would not be found.
    ScriptingImage* image = manager ? manager->GetAssemblyImage(0) : nullptr;
    ScriptingClass* klass = image ? ScriptingClassFromName(image, kEngineNamespace, className) : nullptr;
    // A missing registry or an unopened first assembly ends here too, so the error can mean that
    // no image was available and not just that the class is absent.
    if (!klass && !optional)
        LogEngineMessage(
            FormatString("Rizi Class %s couldn't be found! This might lead to random crashes later on!", className)
                .c_str(),
            0, "", 114, kLogError);
    return klass;
}

ScriptingClass* GetScriptingClassOfObject()
{
    // Holds the result of the latest RebuildClassIDToScriptingClass and is null until one has run,
    // so calls made before the script registry has loaded get null.
    return g_ObjectScriptingClass;
}
