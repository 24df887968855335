/*
 * Works out, for a script class, which of its methods the engine may call, and shares that result
 * between script assets through a table keyed by hash. A script asset stores only names;
 * RebuildCache turns them into a class, gets a RiziScriptCache from BuildRiziScriptCache and
 * offers it to the registry's table. A cache is reference counted: the table holds one reference
 * and each script using the cache another, and the entry goes when only the table is left. Methods
 * whose signature does not fit are logged and their slot stays empty. The search functions at the
 * end walk the registry's script set, so Init and then PostLoad must have run before a script can
 * be found by class.
 */
#include "runtime/scripting/RiziScript.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/MurmurHash.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstring>
#include <string_view>

namespace
{
// The seed is part of every table key, because BuildRiziScriptCache hashes with it before each
// lookup.
constexpr uint32_t kCacheKeySeed = 0xd00dd00d;

// Null until SetMethodNameHook sets it; BuildRiziScriptCache tests it before use.
void (*g_MethodNameHook)(const char* methodName) = nullptr;

// Indexed by slot number, so the order must match the slot constants. Start and Main stand here
// twice on purpose: a method returning nothing special fills both of its slots, while one
// returning an enumerator fills only kSlotStart or kSlotMain and is left out of the plain slot
// without a message.
constexpr const char* kSlotNames[kFixedMethodSlotCount] = {
    "Update",     "LateUpdate", "FixedUpdate",   "Awake",         "Start",
    "Main",       "OnRenderObject", "OnEnable",  "OnDisable",     "OnDisableINTERNAL",
    "Start",      "Main",       "OnRenderImage", "OnDrawGizmos",  "OnGUI",
    "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

const CommonScriptingClasses* Common()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// A common class's slot; null without a script registry.
ScriptingClass* CommonClass(ScriptingClass* CommonScriptingClasses::*slot)
{
    const CommonScriptingClasses* common = Common();
    return common ? common->*slot : nullptr;
}

// Null when the method has no type to give for that index; the callers pass the null on to their
// acceptance tests.
ScriptingClass* ParamClass(ScriptingMethodHandle method, int index)
{
    const ScriptingType* type = ScriptingMethodGetParamType(method, index);
    return type ? ScriptingTypeGetClass(type) : nullptr;
}

// Only a return type that is exactly the registry's enumerator class counts. A method declared to
// return a class that implements it is treated as a plain method, and without a registry nothing
// counts as a coroutine.
bool ReturnsEnumerator(ScriptingMethodHandle method)
{
    ScriptingClass* enumerator = CommonClass(&CommonScriptingClasses::ienumerator);
    const ScriptingType* type = ScriptingMethodGetReturnType(method);
    return enumerator && type && ScriptingTypeGetClass(type) == enumerator;
}

// A parameter accepts an expected class when it is System.Object or the expected class derives from it.
bool ParameterAccepts(ScriptingClass* parameter, ScriptingClass* expected)
{
    // Must come before the System.Object test: without a registry that class is null as well, and
    // two nulls would compare equal and accept the parameter.
    if (!parameter)
        return false;
    if (parameter == CommonClass(&CommonScriptingClasses::systemObject))
        return true;
    // The test runs from the expected class up to the declared one, so a method may declare a base
    // of what it will be handed, but not something more derived. With a null expected class only
    // System.Object passes.
    return expected && ScriptingClassIsSubclassOf(expected, parameter);
}

// The line recorded is the one inside this helper, so all refusals share it and differ only in
// text and context object.
void LogCacheError(const std::string& text, Object* context)
{
    RiziManager* manager = GetRiziManagerPtr();
    LogEngineMessage(text.c_str(), 0, "", __LINE__, kLogError, context, manager ? manager->GetInstanceID() : 0);
}

const char* ClassNameOrNull(ScriptingClass* klass)
{
    return klass ? ScriptingClassGetName(klass) : "null";
}
}

// Logs the refusal and answers false when the method's parameters do not accept the expected classes.
static bool RiziScriptCacheCheckMethodParameters(ScriptingMethodHandle method, ScriptingClass* const* expected, int count,
                                          ScriptingClass* owner, Object* context)
{
    // The expected array must hold at least count entries. The number of parameters is checked
    // first, so the loop below can ask for each index up to count.
    const char* className = ScriptingClassGetName(owner);
    const char* methodName = ScriptingMethodGetName(method);
    if (ScriptingMethodGetParamCount(method) != count)
    {
        LogCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s",
                                   FormatString("Script error (%s): %s.\n", className, methodName).c_str(), count,
                                   "The function will be ignored."),
                      context);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        if (ParameterAccepts(ParamClass(method, i), expected[i]))
            continue;
        // The first parameter that does not fit ends the check, but the message lists the whole
        // expected signature. For OnRenderImage(RenderTexture, int) index 1 fails and the text
        // reads "RenderTexture and RenderTexture". A class the registry does not have is printed
        // as "null".
        std::string text = FormatString("Script error(%s): %s.\n", className, methodName);
        text += "The function parameters have to be of type: ";
        for (int j = 0; j < count; ++j)
        {
            if (j > 0)
                text += " and ";
            text += ClassNameOrNull(expected[j]);
        }
        text += ".\nThe function will be ignored.";
        LogCacheError(text, context);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The cache

void RiziScriptCache::Release()
{
    // While the registry's table may hold the cache, the count is dropped under the
    // table's lock: another thread releasing its own reference at the same time could
    // otherwise free the cache between this thread's decrement and its look at the table.
    if (RiziManager* manager = GetRiziManagerPtr())
    {
        // The cache may already be deleted when this call returns, so no member may be touched
        // after it.
        manager->GetScriptCaches().Release(this);
        return;
    }
    // Without a registry there is no table entry to keep in step, so the plain count decides:
    // whoever takes it from 1 to 0 deletes.
    if (refCount.fetch_sub(1) == 1)
        delete this;
}

// Gives up the table's one reference per entry. The map is swapped out under the lock and the
// references are dropped after it, so a cache that a script still uses outlives the table and is
// deleted by its last holder.
RiziScriptCacheTable::~RiziScriptCacheTable()
{
    std::map<uint32_t, RiziScriptCache*> caches;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        caches.swap(m_Caches);
    }
    // The other holders keep theirs.
    for (auto& [hash, cache] : caches)
        if (cache->refCount.fetch_sub(1) == 1)
            delete cache;
}

// The count is raised under the same lock that Release uses to lower it and erase the entry, so a
// cache found here cannot be freed before the caller owns it. The caller owes one Release for a
// result that is not null.
RiziScriptCache* RiziScriptCacheTable::FindAndRetain(uint32_t hash)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Caches.find(hash);
    if (it == m_Caches.end())
        return nullptr;
    it->second->refCount.fetch_add(1);
    return it->second;
}

// Takes the table's own reference, on top of the caller's. If the hash is already present nothing
// changes and no reference is taken, which lets RebuildCache call this even for a cache it just
// got from the table.
void RiziScriptCacheTable::Insert(RiziScriptCache* cache)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Caches.count(cache->hash))
        return;
    cache->refCount.fetch_add(1);
    m_Caches.emplace(cache->hash, cache);
}

// Drops the caller's reference and, if only the table's is left, that one too. With a table entry
// and two holders the count is 3: the first release leaves 2 and does nothing more, the second
// leaves 1, erases the entry, brings the count to 0 and deletes. Decrement and lookup must stay
// under one lock, or two releasing threads could both act on the same cache.
void RiziScriptCacheTable::Release(RiziScriptCache* cache)
{
    bool free = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // fetch_sub returns the value before the subtraction, hence the extra 1. Zero is reached
        // here only by a cache the table does not hold, for example one built but not inserted.
        int left = cache->refCount.fetch_sub(1) - 1;
        if (left == 0)
            free = true;
        else if (left == 1)
        {
            // Only the table holds it now: its entry goes too.
            auto it = m_Caches.find(cache->hash);
            // The entry under this hash may belong to another cache, since Insert keeps the first
            // one. In that case the one reference left is some other holder's, and the cache must
            // live on.
            if (it != m_Caches.end() && it->second == cache)
            {
                m_Caches.erase(it);
                cache->refCount.fetch_sub(1);
                free = true;
            }
        }
    }
    // Deleted outside the lock, which is enough because no reference and no table entry remain
    // through which another thread could reach it.
    if (free)
        delete cache;
}

size_t RiziScriptCacheTable::Size()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Caches.size();
}

// A range test, so it depends on the order of the enumerators: a new usable kind has to lie
// between these two, and an unusable one outside them.
bool RiziScriptCacheStatusIsValid(int kind)
{
    return kind >= kScriptKindBehaviour && kind <= kScriptKindValidOther;
}

// Usable kinds fall to the default and give an empty string, so an empty result means there is
// nothing to report. An empty class name is shown as "Unknown".
std::string RiziScriptCacheStatusMessage(int kind, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (kind)
    {
    case kScriptKindNoClass:
        return "The referenced script on this Behaviour is missing!";
    case kScriptKindGeneric:
        return FormatString("The class named '%s' is generic. Generic RiziBehaviours are not supported!", name);
    case kScriptKindInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptKindAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindClassNotFound:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptKindWrongBase:
        return FormatString("The class named '%s' is not derived from RiziBehaviour or ScriptableObject!", name);
    case kScriptKindNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    default:
        return std::string();
    }
}

namespace
{
// Expects methodMap to be filled and methods to be sized already. A slot is written only when its
// method is accepted; otherwise it keeps the empty handle it was given, and callers see the method
// as absent.
void FillFixedSlots(RiziScriptCache& cache, Object* context)
{
    const char* className = ScriptingClassGetName(cache.klass);
    // Any of these may be null when the registry has not found the class. The parameter check then
    // accepts only System.Object in that position.
    ScriptingClass* renderTexture = CommonClass(&CommonScriptingClasses::renderTexture);
    ScriptingClass* bitStream = CommonClass(&CommonScriptingClasses::bitStream);
    ScriptingClass* messageInfo = CommonClass(&CommonScriptingClasses::networkMessageInfo);
    ScriptingClass* floatArray = CommonClass(&CommonScriptingClasses::systemSingleArray);
    ScriptingClass* int32 = CommonClass(&CommonScriptingClasses::systemInt32);
    for (int slot = 0; slot < kFixedMethodSlotCount; ++slot)
    {
        auto it = cache.methodMap.find(kSlotNames[slot]);
        if (it == cache.methodMap.end())
            continue;
        ScriptingMethodHandle method = it->second;
        bool accepted = false;
        if (slot == kSlotOnRenderImage)
        {
            ScriptingClass* expected[] = {renderTexture, renderTexture};
            accepted = RiziScriptCacheCheckMethodParameters(method, expected, 2, cache.klass, context);
        }
        else if (slot == kSlotOnSerializeNetworkView)
        {
            ScriptingClass* expected[] = {bitStream, messageInfo};
            // The second parameter may be left out. One parameter is checked against the stream
            // class alone; any other number is checked as 2, so a method with none or three is
            // refused as needing exactly 2.
            int count = ScriptingMethodGetParamCount(method) == 1 ? 1 : 2;
            accepted = RiziScriptCacheCheckMethodParameters(method, expected, count, cache.klass, context);
        }
        else if (slot == kSlotOnNetworkInstantiate)
        {
            ScriptingClass* expected[] = {messageInfo};
            accepted = RiziScriptCacheCheckMethodParameters(method, expected, 1, cache.klass, context);
        }
        else if (slot == kSlotOnAudioFilterRead)
        {
            ScriptingClass* expected[] = {floatArray, int32};
            accepted = RiziScriptCacheCheckMethodParameters(method, expected, 2, cache.klass, context);
        }
        else if (ScriptingMethodGetParamCount(method) != 0)
            LogCacheError(std::string("Script error (") + className + "): " + kSlotNames[slot] +
                              "() can not take parameters.",
                          context);
        else if (ReturnsEnumerator(method))
        {
            // A coroutine is accepted in these two slots only. The plain twins skip it without
            // logging, because the same method has already found its place or will find it in the
            // other slot.
            if (slot == kSlotStart || slot == kSlotMain)
                accepted = true;
            else if (slot != kSlotStartPlain && slot != kSlotMainPlain)
                LogCacheError(std::string("Script error (") + className + "): " + kSlotNames[slot] +
                                  "() can not be a coroutine.",
                              context);
        }
        else
            accepted = true;
        if (accepted)
            cache.methods[static_cast<size_t>(slot)] = method;
    }
}

// The type name a refused message parameter must have; empty for the primitive codes.
std::string MessageParameterTypeName(const ComponentMessage& message)
{
    // A name given by the message wins over its code, matching the order of the tests in
    // MessageParameterAccepted.
    if (message.scriptParameterName)
        return message.scriptParameterName;
    switch (message.parameterClassID)
    {
    case kMessageParameterCollision2D:
        return "Collision2D";
    case kMessageParameterCollision:
        return "Collision";
    case kMessageParameterInt:
    case kMessageParameterBool:
    case kMessageParameterFloat:
    case kMessageParameterScriptObject:
    case kMessageParameterNone:
        return std::string();
    // What remains are engine class ids, whose registered name is also the name shown to the
    // script's writer.
    default:
        return Object::ClassIDToName(message.parameterClassID);
    }
}

// Decides whether a one-parameter handler can take the message's value. A named class is tried
// first, but a mismatch there is not final: the tests by code still follow.
bool MessageParameterAccepted(const ComponentMessage& message, ScriptingClass* parameter)
{
    int code = message.parameterClassID;
    if (message.scriptParameterName)
    {
        // Looked up as optional, so a name the first assembly does not hold logs nothing.
        ScriptingClass* named = FindEngineScriptingClass(message.scriptParameterName, true);
        if (named && parameter == named)
            return true;
    }
    if (parameter == CommonClass(&CommonScriptingClasses::systemObject))
        return true;
    // The trailing test on parameter keeps a null parameter from matching a collision class that
    // is itself null.
    if (code == kMessageParameterCollision2D && parameter == CommonClass(&CommonScriptingClasses::collision2D) && parameter)
        return true;
    if (code == kMessageParameterCollision && parameter == CommonClass(&CommonScriptingClasses::collision) && parameter)
        return true;
    if (code == kMessageParameterScriptObject)
        return true;
    if (code == kMessageParameterBool)
        return parameter == CommonClass(&CommonScriptingClasses::systemBoolean);
    if (code == kMessageParameterInt)
        return parameter == CommonClass(&CommonScriptingClasses::systemInt32);
    if (code == kMessageParameterFloat)
        return parameter == CommonClass(&CommonScriptingClasses::systemSingle);
    if (code > 0 && code < kClassIDLimit)
    {
        // The direction is the reverse of ParameterAccepts: here the declared class must have an
        // engine class id derived from the message's class. A class without an id gives a negative
        // value and is refused.
        int classID = ScriptingClassToClassID(parameter);
        return classID >= 0 && Object::IsDerivedFrom(classID, code);
    }
    return false;
}

// Fills the slots behind the fixed ones, one per registered message whether or not it goes to
// scripts, so that a message's number gives its slot directly. With the 21 fixed names, message 3
// is found in slot 24. The methods vector must have been sized for the table's messageCount
// beforehand.
void FillMessageSlots(RiziScriptCache& cache, Object* context)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (!table)
        return;
    for (int n = 0; n < table->messageCount; ++n)
    {
        const ComponentMessage& message = table->GetMessage(n);
        if ((message.options & kMessageSendsToScripts) == 0)
            continue;
        auto it = cache.methodMap.find(message.name);
        if (it == cache.methodMap.end())
            continue;
        ScriptingMethodHandle method = it->second;
        int count = ScriptingMethodGetParamCount(method);
        std::string refusal;
        // A handler without parameters is accepted for any message, even one that carries a value.
        // Only one-parameter handlers need the type test.
        if (count >= 2)
            refusal = "The message must have 0 or 1 parameters.\n";
        else if (count == 1 && message.parameterClassID == kMessageParameterNone)
            refusal = "The message may not have any parameters.\n";
        else if (count == 1 && !MessageParameterAccepted(message, ParamClass(method, 0)))
            refusal = "This message parameter has to be of type: " + MessageParameterTypeName(message) + "\n";
        if (!refusal.empty())
        {
            LogCacheError(std::string("Script error: ") + message.name + "\n" + refusal + "The message will be ignored.",
                          context);
            continue;
        }
        cache.methods[static_cast<size_t>(kFixedMethodSlotCount + n)] = method;
    }
}
}

// Returns a cache with one reference owned by the caller, whether found or new, and does not
// insert a new one; RebuildCache does that. A cache found in the table is returned as it is, so
// signature errors are logged once when it is built and not again for each script that shares it.
RiziScriptCache* BuildRiziScriptCache(ScriptingClass* klass, bool, Object* context)
{
    // The image name belongs in the key so that classes of the same name in two assemblies get
    // separate caches, as in "scripting-tests.dll:ScriptingTests:Greeter" and
    // "scripting-twin.dll:ScriptingTests:Greeter". Scripts without a class all use the one key
    // "ClassNotFound" and share a cache.
    std::string key = klass ? FormatString("%s:%s:%s", ScriptingClassGetImageName(klass),
                                           ScriptingClassGetNamespace(klass), ScriptingClassGetName(klass))
                            : std::string("ClassNotFound");
    uint32_t hash = MurmurHash2A(key.data(), static_cast<int>(key.size()), kCacheKeySeed);
    RiziManager* manager = GetRiziManagerPtr();
    if (manager)
        if (RiziScriptCache* existing = manager->GetScriptCaches().FindAndRetain(hash))
            return existing;

    auto* cache = new RiziScriptCache();
    cache->klass = klass;
    cache->hash = hash;
    if (!klass)
    {
        cache->kind = kScriptKindNoClass;
        return cache;
    }
    ScriptingClass* behaviourClass = CommonClass(&CommonScriptingClasses::riziBehaviour);
    ScriptingClass* scriptableClass = CommonClass(&CommonScriptingClasses::scriptableObject);
    // Interfaces are abstract too and end here.
    if (ScriptingClassIsAbstract(klass))
        cache->kind = kScriptKindAbstract;
    else if (ScriptingClassIsGeneric(klass))
        cache->kind = kScriptKindGeneric;
    else if (behaviourClass && ScriptingClassIsSubclassOf(klass, behaviourClass))
        cache->kind = kScriptKindBehaviour;
    else if (scriptableClass && ScriptingClassIsSubclassOf(klass, scriptableClass))
        cache->kind = kScriptKindScriptableObject;
    else
        cache->kind = kScriptKindWrongBase;
    // An unusable class keeps an empty methodMap and an empty methods vector. The cache is still
    // returned, because its kind is what explains the problem through
    // RiziScriptCacheStatusMessage.
    if (!RiziScriptCacheStatusIsValid(cache->kind))
        return cache;

    std::vector<ScriptingMethodHandle> methods;
    // One method is kept per name: emplace ignores a name already present, so of several overloads
    // the first one collected is the one whose signature gets checked.
    ScriptingCollectMethods(klass, methods, kScriptingMethodInstanceOnly);
    for (ScriptingMethodHandle method : methods)
        cache->methodMap.emplace(ScriptingMethodGetName(method), method);

    int messageCount = GetMessageHandlerTable() ? GetMessageHandlerTable()->messageCount : 0;
    // Must come before both fill steps, which write by index and do not grow the vector. Slots
    // they leave alone stay empty.
    cache->methods.assign(static_cast<size_t>(kFixedMethodSlotCount + messageCount), kEmptyScriptingMethod);
    FillFixedSlots(*cache, context);
    FillMessageSlots(*cache, context);
    // Reads the slots just filled, so it has to follow FillFixedSlots. It also relies on the
    // update methods being the first slots in kSlotNames.
    for (int slot = 0; slot < kUpdateSlotCount; ++slot)
        if (const ScriptingMethod* method = cache->Method(slot).method)
            cache->updateEntries[slot] = method->direct;

    // Runs only when a cache is built: a script that gets its cache from the table reports no
    // names.
    ScriptingClass* rpc = CommonClass(&CommonScriptingClasses::rpc);
    if (g_MethodNameHook && rpc)
        for (const auto& [name, method] : cache->methodMap)
            if (ScriptingMethodHasAttribute(method, rpc))
                g_MethodNameHook(name.c_str());
    return cache;
}

// Takes effect for caches built from now on; names from existing caches are not sent again. Null
// turns the reporting off.
void SetMethodNameHook(void (*hook)(const char* methodName))
{
    g_MethodNameHook = hook;
}

// ---------------------------------------------------------------------------
// The script asset

RiziScript::RiziScript(MemoryLabel label, int mode) : TextAsset(label, mode)
{
}

RiziScript::~RiziScript()
{
    ReleaseCache();
}

// The member is cleared before the reference is dropped, so the script holds no pointer to a cache
// that Release may delete. Calling it twice is harmless, as the second call finds null.
void RiziScript::ReleaseCache()
{
    if (m_Cache)
    {
        RiziScriptCache* cache = m_Cache;
        m_Cache = nullptr;
        cache->Release();
    }
}

void RiziScript::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Bit 2 of the mode suppresses the rebuild, while PostLoadThreaded rebuilds regardless. The
    // mode 4 used by CreateRiziScriptForClass gives 4 & 2 = 0 and so does rebuild.
    if ((mode & 2) == 0)
        RebuildCache();
}

void RiziScript::PostLoadThreaded()
{
    Super::PostLoadThreaded();
    RebuildCache();
}

// Stores the names and enters the script in the registry's set, but does not resolve the class.
// Until PostLoad or PostLoadThreaded has run, the cache still reflects the earlier state.
void RiziScript::Init(const std::string& text, const std::string& className, const std::string& nameSpace,
                      const std::string& assemblyName, bool isEditorScript)
{
    SetScriptText(text, false);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    if (RiziManager* manager = GetRiziManagerPtr())
        manager->AddScript(GetInstanceID());
}

void RiziScript::InitFromClass(ScriptingClass* klass)
{
    // The assembly's file name: image names end in ".dll" already, and the extension is
    // added only to one that does not.
    std::string assembly = ScriptingClassGetImageName(klass);
    constexpr std::string_view kExtension = ".dll";
    if (!std::string_view(assembly).ends_with(kExtension))
        assembly += kExtension;
    Init("", ScriptingClassGetName(klass), ScriptingClassGetNamespace(klass), assembly, false);
    // Kept as the fallback for RebuildCache when the lookup by name finds nothing.
    m_MadeForClass = klass;
}

void RiziScript::RebuildCache()
{
    // Dropping the old cache first matters: if this script was its last holder the table entry
    // goes as well, and the build below starts afresh. If another script shares it, the same cache
    // may come back.
    ReleaseCache();
    // This script's class may change, so may the first script of a class.
    if (RiziManager* manager = GetRiziManagerPtr())
        manager->ScriptAnswersChanged();
    ScriptingClass* klass = ScriptingFindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // Without its class a script made for one would never be found for it again, and
    // every component added by that class would make another.
    if (!klass)
        klass = m_MadeForClass;
    // The builder's reference is the script's; the table takes its own.
    m_Cache = BuildRiziScriptCache(klass, m_IsEditorScript, this);
    // Does nothing when the cache came from the table; a new one gains the table's reference here
    // and becomes visible to other scripts.
    if (RiziManager* manager = GetRiziManagerPtr())
        manager->GetScriptCaches().Insert(m_Cache);
}

// Gives "ScriptingTests.Greeter", or just "Greeter" without a namespace.
std::string RiziScript::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

IMPLEMENT_OBJECT_SERIALIZE(RiziScript)

void RiziScript::RegisterClass()
{
    RegisterClassRecordOf<RiziScript>("RiziScript", false);
}

// Makes a new script on every call without looking for an existing one; FindRiziScriptForClass
// does that search. InitFromClass must precede PostLoad, which resolves the class from the names
// and the fallback class set there.
RiziScript* CreateRiziScriptForClass(ScriptingClass* klass)
{
    auto* script = Object::ProduceAs<RiziScript>(kMemBaseObject, kCreateObjectDefault);
    if (!script)
        return nullptr;
    script->InitFromClass(klass);
    script->PostLoad(4);
    return script;
}

namespace
{
// Returns the first script in set order that matches, and tidies the set on the way: entries whose
// object is gone or is not a RiziScript are erased. The walk stops at the match, so stale entries
// behind it stay. The match function must not change the set, as the loop holds an iterator into
// it.
template <class Match>
RiziScript* FindScript(Match match)
{
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
        return nullptr;
    auto& scripts = manager->ScriptsForSearch();
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        Object* object = ResolveObjectPPtr(it->GetInstanceID());
        if (!object || object->GetStoredClassID() != RiziScript::kClassID)
        {
            it = scripts.erase(it);
            continue;
        }
        auto* script = static_cast<RiziScript*>(object);
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}
}

RiziScript* FindRiziScriptForClass(ScriptingClass* klass)
{
    if (!klass)
        return nullptr;
    RiziManager* manager = GetRiziManagerPtr();
    if (!manager)
        return nullptr;
    // Every component added by class asks this: remember the first script of the class
    // in set order rather than walking every script each time. The answers are dropped
    // when the set changes or a script rebuilds its cache, and checked on use (the
    // script may be gone since).
    auto& known = manager->ScriptByClassOf(manager->GetScriptAnswersGeneration());
    // A remembered id is trusted only if it still resolves to a script whose class is the one
    // asked for. Otherwise the entry is erased and the full walk decides.
    if (auto it = known.find(klass); it != known.end())
    {
        Object* object = ResolveObjectPPtr(it->second);
        if (object && object->GetStoredClassID() == RiziScript::kClassID &&
            static_cast<RiziScript*>(object)->GetClass() == klass)
            return static_cast<RiziScript*>(object);
        known.erase(it);
    }
    RiziScript* script = FindScript([klass](RiziScript& script) { return script.GetClass() == klass; });
    // Only hits are remembered. A class without a script walks the whole set again on each call,
    // so a script added later is found.
    if (script)
        known[klass] = script->GetInstanceID();
    return script;
}

// Namespace and assembly are not compared, so with several scripts of the same class name the
// first in set order is returned.
RiziScript* FindRiziScriptByClassName(const std::string& className)
{
    return FindScript([&](RiziScript& script) { return script.GetClassName() == className; });
}

// All three names must be equal as stored. The assembly is compared as plain text, so
// "scripting-tests" does not find a script stored with "scripting-tests.dll".
RiziScript* FindRiziScriptByFullName(const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName)
{
    return FindScript([&](RiziScript& script) {
        return script.GetClassName() == className && script.GetNamespace() == nameSpace &&
               script.GetAssemblyName() == assemblyName;
    });
}
