#include "runtime/scripting/RiziManager.h"

#include "objrt/gc.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kEngineAssembly = "VantaEngine.dll";
constexpr const char* kEngineNamespace = "VantaEngine";

// Written on the main thread when the tables are rebuilt.
ScriptingClass* g_ObjectScriptingClass = nullptr;

enum EntryKind
{
    kRequiredClass,
    kOptionalClass,
    kCorlibClass,
    kRequiredMethod,
    kOptionalMethod,
};

struct Entry
{
    EntryKind kind;
    const char* nameSpace;
    const char* className;
    const char* method; // methods only
};

constexpr const char* kGC = "VantaEngine.SocialPlatforms.GameCenter";

// Everything the engine looks up once, in lookup order.
constexpr Entry kCommonEntries[] = {
    {kRequiredClass, kEngineNamespace, "RiziBehaviour", nullptr},
    {kRequiredClass, kEngineNamespace, "Component", nullptr},
    {kRequiredClass, kEngineNamespace, "ScriptableObject", nullptr},
    {kRequiredClass, kEngineNamespace, "Vector2", nullptr},
    {kRequiredClass, kEngineNamespace, "Vector3", nullptr},
    {kRequiredClass, kEngineNamespace, "Vector4", nullptr},
    {kRequiredClass, kEngineNamespace, "Rect", nullptr},
    {kRequiredClass, kEngineNamespace, "RectOffset", nullptr},
    {kRequiredClass, kEngineNamespace, "Quaternion", nullptr},
    {kRequiredClass, kEngineNamespace, "Matrix4x4", nullptr},
    {kRequiredClass, kEngineNamespace, "Bounds", nullptr},
    {kRequiredClass, kEngineNamespace, "Resolution", nullptr},
    {kRequiredClass, kEngineNamespace, "Particle", nullptr},
    {kRequiredClass, kEngineNamespace, "Color", nullptr},
    {kRequiredClass, kEngineNamespace, "Color32", nullptr},
    {kOptionalClass, kEngineNamespace, "RaycastHit", nullptr},
    {kOptionalClass, kEngineNamespace, "RaycastHit2D", nullptr},
    {kOptionalClass, kEngineNamespace, "AnimationState", nullptr},
    {kOptionalClass, kEngineNamespace, "Collider", nullptr},
    {kRequiredClass, kEngineNamespace, "Camera", nullptr},
    {kRequiredClass, kEngineNamespace, "RenderTexture", nullptr},
    {kRequiredClass, kEngineNamespace, "LayerMask", nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForSeconds", nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForFixedUpdate", nullptr},
    {kRequiredClass, kEngineNamespace, "WaitForEndOfFrame", nullptr},
    {kRequiredClass, kEngineNamespace, "CharacterInfo", nullptr},
    {kOptionalClass, kEngineNamespace, "WWW", nullptr},
    {kOptionalClass, kEngineNamespace, "Mesh", nullptr},
    {kRequiredClass, kEngineNamespace, "Coroutine", nullptr},
    {kCorlibClass, "System.Collections", "IEnumerator", nullptr},
    {kCorlibClass, "System", "Object", nullptr},
    {kCorlibClass, "System", "String", nullptr},
    {kCorlibClass, "System", "Int32", nullptr},
    {kCorlibClass, "System", "Int64", nullptr},
    {kCorlibClass, "System", "Single", nullptr},
    {kCorlibClass, "System", "Double", nullptr},
    {kCorlibClass, "System", "Byte", nullptr},
    {kCorlibClass, "System", "IntPtr", nullptr},
    {kCorlibClass, "System", "UInt16", nullptr},
    {kCorlibClass, "System", "UInt32", nullptr},
    {kCorlibClass, "System", "Int16", nullptr},
    {kCorlibClass, "System", "Boolean", nullptr},
    {kCorlibClass, "System", "MulticastDelegate", nullptr},
    {kRequiredClass, kEngineNamespace, "Object", nullptr},
    {kRequiredClass, kEngineNamespace, "Event", nullptr},
    {kRequiredClass, kEngineNamespace, "SerializeField", nullptr},
    {kRequiredClass, kEngineNamespace, "ISerializationCallbackReceiver", nullptr},
    {kOptionalClass, kEngineNamespace, "Collision", nullptr},
    {kOptionalClass, kEngineNamespace, "ContactPoint", nullptr},
    {kOptionalClass, kEngineNamespace, "ControllerColliderHit", nullptr},
    {kOptionalClass, kEngineNamespace, "Collision2D", nullptr},
    {kOptionalClass, kEngineNamespace, "ContactPoint2D", nullptr},
    {kOptionalClass, kEngineNamespace, "RPC", nullptr},
    {kOptionalClass, kEngineNamespace, "HostData", nullptr},
    {kOptionalClass, kEngineNamespace, "BitStream", nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkPlayer", nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkViewID", nullptr},
    {kOptionalClass, kEngineNamespace, "NetworkMessageInfo", nullptr},
    {kRequiredClass, kEngineNamespace, "GUIStyle", nullptr},
    {kRequiredClass, kEngineNamespace, "TextGenerator", nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationCurve", nullptr},
    {kRequiredClass, kEngineNamespace, "BoneWeight", nullptr},
    {kOptionalClass, kEngineNamespace, "Terrain", nullptr},
    {kOptionalClass, kEngineNamespace, "DetailPrototype", nullptr},
    {kOptionalClass, kEngineNamespace, "TreePrototype", nullptr},
    {kOptionalClass, kEngineNamespace, "TreeInstance", nullptr},
    {kOptionalClass, kEngineNamespace, "SplatPrototype", nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationEvent", nullptr},
    {kRequiredClass, kEngineNamespace, "AssetBundleRequest", nullptr},
    {kRequiredClass, kEngineNamespace, "ResourceRequest", nullptr},
    {kRequiredClass, kEngineNamespace, "AsyncOperation", nullptr},
    {kRequiredClass, kEngineNamespace, "AssetBundleCreateRequest", nullptr},
    {kRequiredClass, kEngineNamespace, "CacheIndex", nullptr},
    {kOptionalClass, kEngineNamespace, "CachedFile", nullptr},
    {kRequiredClass, kEngineNamespace, "Keyframe", nullptr},
    {kRequiredClass, kEngineNamespace, "Event", nullptr},
    {kCorlibClass, "System", "Enum", nullptr},
    {kRequiredClass, kEngineNamespace, "Gradient", nullptr},
    {kRequiredClass, kEngineNamespace, "GradientColorKey", nullptr},
    {kRequiredClass, kEngineNamespace, "GradientAlphaKey", nullptr},
    {kRequiredClass, kEngineNamespace, "AnimatorStateInfo", nullptr},
    {kRequiredClass, kEngineNamespace, "AnimatorTransitionInfo", nullptr},
    {kRequiredClass, kEngineNamespace, "AnimationInfo", nullptr},
    {kRequiredClass, kEngineNamespace, "SkeletonBone", nullptr},
    {kRequiredClass, kEngineNamespace, "HumanBone", nullptr},
    {kRequiredClass, kEngineNamespace, "UIVertex", nullptr},
    {kRequiredClass, kEngineNamespace, "UICharInfo", nullptr},
    {kRequiredClass, kEngineNamespace, "UILineInfo", nullptr},
    {kOptionalClass, kEngineNamespace, "ImageEffectOpaque", nullptr},
    {kOptionalClass, kEngineNamespace, "ImageEffectTransformsToLDR", nullptr},
    {kOptionalClass, kEngineNamespace, "ProceduralPropertyDescription", nullptr},
    {kOptionalClass, kEngineNamespace, "WebCamDevice", nullptr},
    {kOptionalClass, kEngineNamespace, "ADBannerView", nullptr},
    {kOptionalClass, kEngineNamespace, "ADInterstitialAd", nullptr},
    {kOptionalClass, kEngineNamespace, "LocalNotification", nullptr},
    {kOptionalClass, kEngineNamespace, "RemoteNotification", nullptr},
    {kRequiredClass, kEngineNamespace, "Display", nullptr},
    {kRequiredClass, kGC, "GameCenterPlatform", nullptr},
    {kRequiredClass, kGC, "GcAchievementData", nullptr},
    {kRequiredClass, kGC, "GcAchievementDescriptionData", nullptr},
    {kRequiredClass, kGC, "GcScoreData", nullptr},
    {kRequiredClass, kGC, "GcUserProfileData", nullptr},
    {kRequiredMethod, kEngineNamespace, "Font", "InvokeTextureRebuilt_Internal"},
    {kRequiredMethod, kEngineNamespace, "ISerializationCallbackReceiver", "OnBeforeSerialize"},
    {kRequiredMethod, kEngineNamespace, "ISerializationCallbackReceiver", "OnAfterDeserialize"},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "GetRequiredComponents"},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"},
    {kRequiredMethod, kEngineNamespace, "SetupCoroutine", "InvokeMember"},
    {kRequiredMethod, kEngineNamespace, "SetupCoroutine", "InvokeStatic"},
    {kRequiredMethod, kEngineNamespace, "AttributeHelperEngine", "CheckIsEditorScript"},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "ExtractStackTrace"},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "ExtractStringFromExceptionInternal"},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "PostprocessStacktrace"},
    {kRequiredMethod, "System.Collections", "IEnumerator", "MoveNext"},
    {kRequiredMethod, kEngineNamespace, "Application", "CallLogCallback"},
    {kRequiredMethod, "System.Collections", "IEnumerator", "get_Current"},
    {kRequiredMethod, "System", "IDisposable", "Dispose"},
    {kRequiredMethod, kEngineNamespace, "GUIUtility", "BeginGUI"},
    {kRequiredMethod, kEngineNamespace, "GUIUtility", "EndGUI"},
    {kRequiredMethod, kEngineNamespace, "GUI", "CallWindowDelegate"},
    {kRequiredMethod, kEngineNamespace, "Event", "Internal_MakeMasterEventCurrent"},
    {kRequiredMethod, kEngineNamespace, "SendMouseEvents", "DoSendMouseEvents"},
    {kRequiredMethod, kEngineNamespace, "StackTraceUtility", "SetProjectFolder"},
    {kRequiredMethod, kEngineNamespace, "Display", "RecreateDisplayList"},
    {kRequiredMethod, kEngineNamespace, "Display", "FireDisplaysUpdated"},
    {kOptionalMethod, kEngineNamespace, "ADBannerView", "FireBannerWasClicked"},
    {kOptionalMethod, kEngineNamespace, "ADBannerView", "FireBannerWasLoaded"},
    {kOptionalMethod, kEngineNamespace, "ADInterstitialAd", "FireInterstitialWasLoaded"},
};

std::string ClassKey(const char* nameSpace, const char* name)
{
    return std::string(nameSpace) + "." + name;
}

// The exact script class of an engine class name, only when it derives from VantaEngine.Object.
ScriptingClass* FindExactClass(const std::string& name, ScriptingClass* objectClass)
{
    ScriptingClass* klass = ScriptingFindClass(kEngineAssembly, kEngineNamespace, name.c_str());
    if (!klass)
        klass = ScriptingFindClass(kEngineAssembly, "VantaEngine.Audio", name.c_str());
    if (!klass || !objectClass || !klass->IsSubclassOf(objectClass))
        return nullptr;
    return klass;
}
}

// ---------------------------------------------------------------------------
// Common classes

ScriptingClass* CommonScriptingClasses::Class(const char* nameSpace, const char* name) const
{
    std::string key = ClassKey(nameSpace, name);
    for (const auto& [entryKey, klass] : classes)
        if (entryKey == key)
            return klass;
    return nullptr;
}

ScriptingMethodHandle CommonScriptingClasses::Method(const char* qualifiedName) const
{
    for (const auto& [entryKey, method] : methods)
        if (entryKey == qualifiedName)
            return method;
    return kEmptyScriptingMethod;
}

// ---------------------------------------------------------------------------
// ScriptingManager

ScriptingManager::ScriptingManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    SetManagerInSlot(kScriptManagerSlot, this);
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::CollectDerivedClassIDs(kClassObject, classIDs, false);
    int highest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());
    m_ClassIDToClass.assign(static_cast<size_t>(highest) + 1, nullptr);
    m_ExactClassMap.clear();

    ScriptingClass* objectClass = ScriptingFindClass(kEngineAssembly, kEngineNamespace, "Object");
    std::vector<ScriptingClass*> exact(m_ClassIDToClass.size(), nullptr);
    for (int classID : classIDs)
        exact[static_cast<size_t>(classID)] = FindExactClass(Object::ClassIDToName(classID), objectClass);
    for (int classID : classIDs)
    {
        for (int id = classID; id >= 0; id = Object::GetBaseClassID(id))
        {
            if (id < static_cast<int>(exact.size()) && exact[static_cast<size_t>(id)])
            {
                m_ClassIDToClass[static_cast<size_t>(classID)] = exact[static_cast<size_t>(id)];
                break;
            }
            if (id == kClassObject)
                break;
        }
        if (ScriptingClass* own = exact[static_cast<size_t>(classID)])
            m_ExactClassMap.emplace_back(own, classID);
    }
    g_ObjectScriptingClass = m_ClassIDToClass.empty() ? nullptr : m_ClassIDToClass[0];

    std::stable_sort(m_ExactClassMap.begin(), m_ExactClassMap.end(),
                     [](const auto& a, const auto& b) { return std::less<ScriptingClass*>()(a.first, b.first); });
    m_ExactClassMap.erase(std::unique(m_ExactClassMap.begin(), m_ExactClassMap.end(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; }),
                          m_ExactClassMap.end());
}

ScriptingClass* ScriptingManager::GetClassForClassID(int classID) const
{
    if (classID < 0 || classID >= static_cast<int>(m_ClassIDToClass.size()))
        return nullptr;
    return m_ClassIDToClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ScriptingClassToExactClassID(ScriptingClass* klass) const
{
    auto it = std::lower_bound(m_ExactClassMap.begin(), m_ExactClassMap.end(), klass,
                               [](const auto& entry, ScriptingClass* k) { return std::less<ScriptingClass*>()(entry.first, k); });
    return it != m_ExactClassMap.end() && it->first == klass ? it->second : -1;
}

// ---------------------------------------------------------------------------
// RiziManager

RiziManager::RiziManager(MemoryLabel label, int mode) : ScriptingManager(label, mode)
{
}

RiziManager::~RiziManager()
{
    SetLogPreprocessHook(nullptr);
}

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
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    if (!objrt::IsInitialized())
        return;
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = objrt::Domain::Get()->OpenAssembly(m_AssemblyNames[i].c_str());
}

void RiziManager::LoadCommonClasses()
{
    CommonScriptingClasses common;
    for (const Entry& entry : kCommonEntries)
    {
        ScriptingClass* klass = ScriptingFindClass(kEngineAssembly, entry.nameSpace, entry.className);
        if (entry.kind == kRequiredClass || entry.kind == kOptionalClass || entry.kind == kCorlibClass)
        {
            if (!klass && entry.kind != kOptionalClass)
                LogEngineMessage(FormatString("Unable to find type [%s]%s.%s", kEngineAssembly, entry.nameSpace,
                                              entry.className)
                                     .c_str(),
                                 0, "", 34, kLogError);
            common.classes.emplace_back(ClassKey(entry.nameSpace, entry.className), klass);
            continue;
        }
        ScriptingMethodHandle method = klass ? ScriptingFindMethod(klass, entry.method, -1, 0) : kEmptyScriptingMethod;
        if (!method && entry.kind == kRequiredMethod)
            LogEngineMessage(FormatString("Unable to find method %s in [%s]%s.%s", entry.method, kEngineAssembly,
                                          entry.nameSpace, entry.className)
                                 .c_str(),
                             0, "", 20, kLogError);
        common.methods.emplace_back(ClassKey(entry.nameSpace, entry.className) + "." + entry.method, method);
    }
    // The array class of System.Single.
    if (ScriptingClass* single = common.Class("System", "Single"))
        common.classes.emplace_back("System.Single[]", ScriptingClassGetArrayClass(single, 1));

    common.extractStackTrace = common.Method("VantaEngine.StackTraceUtility.ExtractStackTrace");
    common.extractStringFromExceptionInternal =
        common.Method("VantaEngine.StackTraceUtility.ExtractStringFromExceptionInternal");
    common.postprocessStacktrace = common.Method("VantaEngine.StackTraceUtility.PostprocessStacktrace");
    common.setProjectFolder = common.Method("VantaEngine.StackTraceUtility.SetProjectFolder");
    m_CommonClasses = std::move(common);
    m_CommonClasses.serializePrivateVariables = GetScriptingClassByName("SerializePrivateVariables", false);
    m_CommonClasses.hideInInspector = GetScriptingClassByName("HideInInspector", false);
    m_CommonClasses.formerlySerializedAs = GetScriptingClassByName("FormerlySerializedAsAttribute", true);
}

ScriptingImage* RiziManager::GetAssemblyImage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_AssemblyImages.size()))
        return nullptr;
    return m_AssemblyImages[static_cast<size_t>(index)];
}

int RiziManager::GetAssemblyIndex(const ScriptingImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

IMPLEMENT_OBJECT_SERIALIZE(RiziManager)

void RiziManager::RegisterClass()
{
    EnsureClassRegistered(kClassGlobalGameManager);
    Object::RegisterClassRecord(kClassID, kClassGlobalGameManager, "RiziManager", static_cast<int>(sizeof(RiziManager)),
                                &CreateObjectOfClass<RiziManager>, false);
}

RiziManager* GetRiziManagerPtr()
{
    Object* manager = GetManagerInSlot(kScriptManagerSlot);
    return manager && manager->GetClassID() == RiziManager::kClassID ? static_cast<RiziManager*>(manager) : nullptr;
}

void RegisterScriptingClasses()
{
    RegisterClassCallbacks(RiziManager::kClassID, &RiziManager::RegisterClass, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Class lookup

ScriptingClass* ScriptingFindClass(const char*, const char* nameSpace, const char* className)
{
    if (!objrt::IsInitialized())
        return nullptr;
    objrt::Domain* domain = objrt::Domain::Get();
    if (ScriptingClass* klass = ScriptingClassFromName(domain->Corlib(), nameSpace, className))
        return klass;
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
    {
        for (ScriptingImage* image : domain->Images())
            if (ScriptingClass* klass = ScriptingClassFromName(image, nameSpace, className))
                return klass;
        return nullptr;
    }
    for (int i = 0; i < manager->GetAssemblyCount(); ++i)
        if (ScriptingClass* klass = ScriptingClassFromName(manager->GetAssemblyImage(i), nameSpace, className))
            return klass;
    return nullptr;
}

ScriptingClass* GetScriptingClassByName(const char* className, bool quiet)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingImage* image = manager ? manager->GetAssemblyImage(0) : nullptr;
    if (!image)
        return nullptr;
    ScriptingClass* klass = ScriptingClassFromName(image, kEngineNamespace, className);
    if (!klass && !quiet)
        LogEngineMessage(
            FormatString("Rizi Class %s couldn't be found! This might lead to random crashes later on!", className)
                .c_str(),
            0, "", 114, kLogError);
    return klass;
}

ScriptingClass* GetScriptingClassOfObject()
{
    return g_ObjectScriptingClass;
}
