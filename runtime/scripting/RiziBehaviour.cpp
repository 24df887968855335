#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/objects/ComponentSetVersion.h"

#include "runtime/audio/AudioFilters.h"
#include "runtime/player/EngineModules.h"

#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"

#include "objrt/exceptions.h"
#include "objrt/object.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/RiziBehaviourPropertyBinding.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptThreadAttachment.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/fields/ScriptFieldSerialization.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstring>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace
{
ScriptBehaviourSubsystemHooks g_SubsystemHooks{};
thread_local int t_ConstructingDepth = 0;

// Post-load mode bit: the animation system applied properties.
constexpr int kPostLoadAnimationApplied = 0x10;
// The pending Start runs in the first after-input, fixed-step or after-Update pass.
constexpr int kPendingStartModes = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr float kDueAtOnce = -10.0f;

// Callback-mask bits.
constexpr uint32_t kMaskCollisionStay = 1u << 0;
constexpr uint32_t kMaskCollisionEnterExit = 1u << 1;
constexpr uint32_t kMaskWillRenderObject = 1u << 4;
constexpr uint32_t kMaskAnimatorMove = 1u << 6;
constexpr uint32_t kMaskAnimatorIK = 1u << 7;
constexpr uint32_t kMaskCollision2D = 1u << 8;

// A script object is alive while it is bound to a native object.
bool IsBound(ScriptingObject* instance)
{
    return instance && ScriptingObjectGetCachedPtr(ToEngineScriptingObject(instance)) != nullptr;
}

// After a call into script code: the behaviour of that id still exists and its script
// object is still bound to it (script code may destroy the behaviour, or its game
// object, or give it another script object).
bool IsAliveAfterCall(InstanceID id, ScriptingObject* instance)
{
    return Object::FindByInstanceID(id) != nullptr && IsBound(instance);
}

void PendingStartCallback(Object* object, void*)
{
    static_cast<RiziBehaviour*>(object)->RunPendingStart();
}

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

int MessageSlot(const ComponentMessage& message)
{
    return kFixedMethodSlotCount + message.messageID;
}

RiziScript* AsScript(Object* object)
{
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), RiziScript::kClassID) ? static_cast<RiziScript*>(object) : nullptr;
}
}


void SetScriptBehaviourSubsystemHooks(const ScriptBehaviourSubsystemHooks* hooks)
{
    g_SubsystemHooks = hooks ? *hooks : ScriptBehaviourSubsystemHooks{};
}

int GetScriptConstructingDepth()
{
    return t_ConstructingDepth;
}

// ---------------------------------------------------------------------------
// Construction and destruction

RiziBehaviour::RiziBehaviour(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    SetUpdateReadsLinkedData();
}

namespace
{
// The live behaviours of each script class (the class of their cache), in no order: a
// behaviour knows its place in its class's list, and one leaving is replaced there by
// the last, so that coming and going costs no allocation once a list has grown. A
// class's list stays when it empties.
std::unordered_map<ScriptingClass*, std::vector<RiziBehaviour*>>& BehavioursByScriptClass()
{
    static auto* s_Index = new std::unordered_map<ScriptingClass*, std::vector<RiziBehaviour*>>();
    return *s_Index;
}
std::mutex g_ScriptClassIndexMutex;
}

void RiziBehaviour::SetCache(RiziScriptCache* cache)
{
    ScriptingClass* before = Cache() ? Cache()->klass : nullptr;
    ScriptingClass* after = cache ? cache->klass : nullptr;
    m_UpdateWord = cache;
    if (before == after)
        return;
    std::lock_guard<std::mutex> lock(g_ScriptClassIndexMutex);
    auto& index = BehavioursByScriptClass();
    if (before)
        if (auto found = index.find(before); found != index.end())
        {
            std::vector<RiziBehaviour*>& list = found->second;
            if (m_ClassIndexSlot < list.size() && list[m_ClassIndexSlot] == this)
            {
                RiziBehaviour* last = list.back();
                list[m_ClassIndexSlot] = last;
                last->m_ClassIndexSlot = m_ClassIndexSlot;
                list.pop_back();
            }
        }
    if (after)
    {
        auto [place, made] = index.try_emplace(after);
        std::vector<RiziBehaviour*>& list = place->second;
        m_ClassIndexSlot = list.size();
        list.push_back(this);
        if (made)
            Object::ChangeClassAnswers(); // a search for a script type may find this class now
    }
}

void RiziBehaviour::CollectOfScriptClasses(bool (*wanted)(ScriptingClass* klass, void* data), void* data,
                                           std::vector<RiziBehaviour*>& out)
{
    std::lock_guard<std::mutex> lock(g_ScriptClassIndexMutex);
    for (const auto& [klass, behaviours] : BehavioursByScriptClass())
        if (wanted(klass, data))
            out.insert(out.end(), behaviours.begin(), behaviours.end());
}

bool RiziBehaviour::AnyScriptClassOf(bool (*wanted)(ScriptingClass* klass, void* data), void* data)
{
    std::lock_guard<std::mutex> lock(g_ScriptClassIndexMutex);
    for (const auto& entry : BehavioursByScriptClass())
        if (wanted(entry.first, data))
            return true;
    return false;
}

RiziBehaviour::~RiziBehaviour()
{
    // The engine's release runs no clean-up of its own first: the lists and the filter
    // go before the script object does.
    MainThreadCleanup();
    ObjectRegistryLock lock;
    ReleaseInstance();
    StopAllCoroutines();
}

bool RiziBehaviour::MainThreadCleanup()
{
    GetUpdateNode().Unlink();
    GetFixedUpdateNode().Unlink();
    GetLateUpdateNode().Unlink();
    if (g_SubsystemHooks.leaveActiveState)
        g_SubsystemHooks.leaveActiveState(*this);
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderObjectBehaviour(GetInstanceID());
    delete m_AudioFilter;
    m_AudioFilter = nullptr;
    if (RiziScriptCache* cache = Cache())
    {
        ComponentSetVersion::Bump();
        SetCache(nullptr);
        cache->Release();
    }
    return true;
}

FMOD::DSP* RiziBehaviour::GetOrCreateAudioFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return nullptr;
    if (!m_AudioFilter)
    {
        if (!GetMethod(kSlotOnAudioFilterRead) || !IsActiveInHierarchy())
            return nullptr;
        m_AudioFilter = audio->CreateScriptFilter(this);
        if (!m_AudioFilter)
            return nullptr;
    }
    return audio->GetScriptFilterDSP(m_AudioFilter);
}

FMOD::DSP* RiziBehaviour::GetAudioFilterDSP() const
{
    IAudio* audio = GetIAudio();
    return audio && m_AudioFilter ? audio->PeekScriptFilterDSP(m_AudioFilter) : nullptr;
}

void RiziBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return;
    if (FMOD::DSP* dsp = GetOrCreateAudioFilterDSP())
        audio->SetDSPBypass(dsp, bypass);
}

BehaviourDirectCall RiziBehaviour::DirectUpdateCall(int slot) const
{
    // What RunUpdateStep checks before its direct call, for a listed behaviour. The
    // script object is bound (its pointer back to this behaviour is what the pass
    // checks before each call) and keeps its class; the table and the started flag
    // change only through ReleaseInstance and RunPendingStart.
    ScriptingObject* instance = GetInstance();
    RiziScriptCache* cache = Cache();
    if (!instance || !DidStart() || !cache || !GetGameObjectIfResolved() || !IsAddedToManager())
        return {};
    const uintptr_t direct = cache->updateEntries[slot];
    if (direct == 0 || instance->klass() != cache->klass ||
        ScriptingWrapperGetCachedPtr(instance) != static_cast<const Behaviour*>(this))
        return {};
    return BehaviourDirectCall{instance,
                               reinterpret_cast<BehaviourDirectEntry>(objrt::MethodInfo::DirectEntryOf(direct, instance))};
}

void RiziBehaviour::RefreshDirectUpdateCalls()
{
    if (GetUpdateNode().IsInList())
        GetUpdateNode().SetDirectCall(DirectUpdateCall(kSlotUpdate));
    if (GetFixedUpdateNode().IsInList())
        GetFixedUpdateNode().SetDirectCall(DirectUpdateCall(kSlotFixedUpdate));
    if (GetLateUpdateNode().IsInList())
        GetLateUpdateNode().SetDirectCall(DirectUpdateCall(kSlotLateUpdate));
}

void RiziBehaviour::ReleaseInstance()
{
    // The lists stop calling the script object before it is let go.
    GetUpdateNode().SetDirectCall({});
    GetFixedUpdateNode().SetDirectCall({});
    GetLateUpdateNode().SetDirectCall({});
    SetManagedWrapper(nullptr);
    if (RiziScriptCache* cache = Cache())
    {
        ComponentSetVersion::Bump();
        SetCache(nullptr);
        cache->Release();
    }
}

ScriptingObject* RiziBehaviour::GetInstance() const
{
    return ToScriptingObject(GetManagedWrapper());
}

ScriptingMethodHandle RiziBehaviour::GetMethod(int slot) const
{
    return Cache() ? Cache()->Method(slot) : kEmptyScriptingMethod;
}

bool RiziBehaviour::IsActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

inline ScriptingObject* RiziBehaviour::Call(ScriptingMethodHandle method, ScriptingObject* instance,
                                            bool logException, ScriptingObject** exception)
{
    // What an invocation without arguments does, without making one: messages run
    // every frame for every behaviour.
    // The call may destroy this behaviour: its id is taken first.
    const InstanceID id = GetInstanceID();
    *exception = nullptr;
    ScriptingObject* result = method.method->Invoke(instance, s_NoArguments, exception);
    if (*exception)
    {
        if (logException)
            LogScriptingException(*exception, id, "");
        return nullptr;
    }
    return result;
}

void* RiziBehaviour::s_NoArguments[InvocationArguments::kMaxArguments] = {};

void RiziBehaviour::LogUpdateException(ScriptingObject* exception, InstanceID id)
{
    LogScriptingException(exception, id, "");
}

void RiziBehaviour::LogCurrentUpdateException(InstanceID id)
{
    LogScriptingException(objrt::exceptions::FromCurrentException(), id, "");
}

int RiziBehaviour::GetExecutionOrder() const
{
    RiziScript* script = m_Script.Get();
    return script ? script->GetExecutionOrder() : 0;
}

// ---------------------------------------------------------------------------
// Lifecycle

namespace
{
// The camera (exactly of the class) on the behaviour's game object.
Camera* CameraOf(RiziBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject ? static_cast<Camera*>(gameObject->FindComponentOfExactClass(Camera::kClassID)) : nullptr;
}
} // namespace

void RiziBehaviour::EnterActiveState()
{
    ScriptingObject* instance = GetInstance();
    if (!instance)
        return;
    if (GetMethod(kSlotStart) || GetMethod(kSlotMain))
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->Schedule(&PendingStartCallback, this, kDueAtOnce, nullptr, 0.0f, nullptr, kPendingStartModes);

    int order = GetExecutionOrder();
    if (GetMethod(kSlotUpdate))
        GetBehaviourManager().QueueBehaviour(GetUpdateNode(), order);
    if (GetMethod(kSlotFixedUpdate))
        GetFixedBehaviourManager().QueueBehaviour(GetFixedUpdateNode(), order);
    if (GetMethod(kSlotLateUpdate))
        GetLateBehaviourManager().QueueBehaviour(GetLateUpdateNode(), order);
    RefreshDirectUpdateCalls();
    // The GUI and render-object lists join with the update lists, before Awake.
    if (g_SubsystemHooks.enterActiveState)
        g_SubsystemHooks.enterActiveState(*this);
    if (GetMethod(kSlotOnRenderObject))
        if (CameraRegistry* registry = GetCameraRegistryPtr())
            registry->AddRenderObjectBehaviour(GetInstanceID());

    if (!m_DidAwake)
    {
        RunAwake();
        if (!IsBound(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethodHandle onEnable = GetMethod(kSlotOnEnable); onEnable && IsActiveInHierarchy())
    {
        ScriptingObject* exception = nullptr;
        Call(onEnable, instance, true, &exception);
        if (!IsBound(instance) || !GetEnabled())
            return;
    }
    SetAudioFilterBypass(false);
    if (ScriptingMethodHandle onRenderImage = GetMethod(kSlotOnRenderImage))
        if (Camera* camera = CameraOf(*this))
        {
            const CommonScriptingClasses* common = GetRiziManagerPtr() ? &GetRiziManagerPtr()->GetCommonClasses() : nullptr;
            auto has = [&](ScriptingClass* attribute) {
                return attribute && ScriptingMethodHasAttribute(onRenderImage, attribute);
            };
            camera->GetImageFilters().AddImageFilter(
                ImageFilter{this, &RiziBehaviour::RunOnRenderImage,
                            common && has(common->imageEffectTransformsToLDR), common && has(common->imageEffectOpaque)});
        }
}

void RiziBehaviour::RunOnRenderImage(Object* component, RenderTexture* source, RenderTexture* destination)
{
    auto* behaviour = static_cast<RiziBehaviour*>(component);
    ScriptingObject* instance = behaviour->GetInstance();
    if (!instance)
        return;
    if (!behaviour->DidStart())
    {
        behaviour->RunPendingStart();
        instance = behaviour->GetInstance();
        if (!instance || !IsObjectAlive(behaviour))
            return;
    }
    ScriptingMethodHandle method = behaviour->GetMethod(kSlotOnRenderImage);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    invocation.arguments.PushObject(GetScriptingWrapper(source));
    invocation.arguments.PushObject(GetScriptingWrapper(destination));
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

void RiziBehaviour::LeaveActiveState()
{
    GetUpdateNode().Unlink();
    GetFixedUpdateNode().Unlink();
    GetLateUpdateNode().Unlink();
    if (g_SubsystemHooks.leaveActiveState)
        g_SubsystemHooks.leaveActiveState(*this);
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderObjectBehaviour(GetInstanceID());
    ScriptingObject* instance = GetInstance();
    if (!instance)
        return;
    if (GetMethod(kSlotOnRenderImage))
        if (Camera* camera = CameraOf(*this))
            camera->GetImageFilters().RemoveImageFilter(this, &RiziBehaviour::RunOnRenderImage);
    ScriptingObject* exception = nullptr;
    if (IsBound(instance) && m_DidAwake)
        if (ScriptingMethodHandle onDisable = GetMethod(kSlotOnDisable))
            Call(onDisable, instance, true, &exception);
    if (IsBound(instance) && m_DidAwake)
        if (ScriptingMethodHandle onDisableInternal = GetMethod(kSlotOnDisableInternal))
            Call(onDisableInternal, instance, true, &exception);
    if (IsBound(instance) && (GetMethod(kSlotStart) || GetMethod(kSlotMain)))
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->Cancel(this, &PendingStartCallback, nullptr, nullptr);
    // The filter keeps running through OnDisable; a behaviour destroyed there is gone.
    if (IsBound(instance))
        SetAudioFilterBypass(true);
}

void RiziBehaviour::RunAwake()
{
    m_DidAwake = 1;
    ScriptingMethodHandle awake = GetMethod(kSlotAwake);
    if (!awake)
        return;
    ScriptingObject* instance = GetInstance();
    ScriptingObject* exception = nullptr;
    Call(awake, instance, true, &exception);
    if (exception && IsBound(instance))
        SetEnabled(false);
}

void RiziBehaviour::PostLoad(int mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    ScriptingObject* instance = GetInstance();
    // Without a script object nothing below runs script code, so when the game object
    // recomputes its interest right after this (a component just added that no other
    // component hears of) the recomputation here would find the same.
    if (gameObject && (instance || !gameObject->RecomputesInterestAfterPostLoadOf(this)))
        gameObject->UpdateMessageInterest();
    if (instance)
    {
        bool active = IsActiveInHierarchy();
        if ((mode & kPostLoadAnimationApplied) && active)
            if (ScriptingMethodHandle applied = GetMethod(kSlotOnDidApplyAnimationProperties))
            {
                ScriptingObject* exception = nullptr;
                Call(applied, instance, true, &exception);
                if (!IsBound(instance))
                    return;
            }
        if (!(GetEnabled() && active) && !m_DidAwake)
        {
            int kind = GetScriptKind();
            bool scriptable = kind == kScriptKindScriptableObject || kind == kScriptKindValidOther;
            if (active || scriptable)
            {
                RunAwake();
                if (!IsBound(instance))
                    return;
            }
            if (scriptable)
                if (ScriptingMethodHandle onEnable = GetMethod(kSlotOnEnable))
                {
                    ScriptingObject* exception = nullptr;
                    Call(onEnable, instance, true, &exception);
                    if (!IsBound(instance))
                        return;
                }
        }
    }
    Super::PostLoad(mode);
}

void RiziBehaviour::RunPendingStart()
{
    if (DidStart())
        return;
    DidStartFlag() = 1;
    ScriptingObject* instance = GetInstance();
    if (!instance)
        return;
    RefreshDirectUpdateCalls();
    const InstanceID id = GetInstanceID();
    if (ScriptingMethodHandle main = GetMethod(kSlotMain))
    {
        RunStartMethod(main, id);
        if (!IsAliveAfterCall(id, instance))
            return;
    }
    if (ScriptingMethodHandle start = GetMethod(kSlotStart))
        RunStartMethod(start, id);
}

void RiziBehaviour::RunStartMethod(ScriptingMethodHandle method, InstanceID id)
{
    // A method with a direct entry returns nothing and takes nothing, so it can start
    // no coroutine. A coroutine, a method with parameters and anything else go the
    // general way.
    ScriptingObject* instance = GetInstance();
    if (!instance || !CallDirectly(method.method, instance, id))
        InvokeMaybeCoroutine(method, nullptr);
}

bool RiziBehaviour::CallDirectly(const ScriptingMethod* method, ScriptingObject* instance, InstanceID id)
{
    // Direct only for the class the table was searched for; the thunk checks the class.
    if (!method->HasDirectEntry() || instance->klass() != Cache()->klass)
        return false;
    try
    {
        method->DirectEntryFor(instance)(instance);
    }
    catch (...)
    {
        LogCurrentUpdateException(id);
    }
    return true;
}

void RiziBehaviour::RunUpdateThroughTable(int slot, ScriptingObject* instance, GameObject* gameObject)
{
    const ScriptingMethod* method = Cache()->Method(slot).method;
    // A behaviour the update managers list is active and enabled (it joins them on
    // activation and leaves them on deactivation), so only a call from elsewhere
    // reads the game object's state.
    if (!method || (!IsAddedToManager() && !gameObject->IsActiveInHierarchy()))
        return;
    const InstanceID id = GetInstanceID();
    if (CallDirectly(method, instance, id))
        return;
    ScriptingObject* exception = nullptr;
    method->invoker(method, instance, s_NoArguments, &exception);
    if (exception)
        LogUpdateException(exception, id);
}

void RiziBehaviour::RunUpdateMessage(int slot)
{
    ScriptingObject* instance = ToScriptingObject(GetManagedWrapper());
    if (!instance)
        return;
    if (!DidStart())
    {
        RunPendingStart();
        if (!IsBound(instance))
            return;
    }
    // Runs every frame for every behaviour: the method table and the game object's
    // state are read here directly rather than through the general helpers.
    ScriptingMethodHandle method = Cache() ? Cache()->Method(slot) : kEmptyScriptingMethod;
    if (!method)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    ScriptingObject* exception = nullptr;
    Call(method, instance, true, &exception);
}

uint32_t RiziBehaviour::GetScriptCallbackMask() const
{
    if (!GetInstance())
        return 0;
    const RiziScriptCache* cache = Cache();
    if (!cache)
        return 0;
    // Asked again at every component change of the object: the answer is the cache's.
    uint32_t known = cache->callbackMask.load(std::memory_order_relaxed);
    if (known != RiziScriptCache::kCallbackMaskUnknown)
        return known;
    auto has = [cache](const ComponentMessage& message) {
        return message.messageID >= 0 && static_cast<bool>(cache->Method(MessageSlot(message)));
    };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= kMaskCollisionStay;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= kMaskCollisionEnterExit;
    if (has(kOnWillRenderObject))
        mask |= kMaskWillRenderObject;
    if (has(kOnAnimatorMove))
        mask |= kMaskAnimatorMove;
    if (has(kOnAnimatorIK))
        mask |= kMaskAnimatorIK;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= kMaskCollision2D;
    cache->callbackMask.store(mask, std::memory_order_relaxed);
    return mask;
}

void RiziBehaviour::WillDestroyGameObject()
{
    if (m_Destroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a "
                          "RiziBehaviour",
                          this);
        return;
    }
    m_Destroying = 1;
    ScriptingObject* instance = GetInstance();
    if (!instance || !m_DidAwake)
        return;
    // The script's kind comes from the method table the behaviour holds: a scriptable
    // object whose script asset no longer resolves is disabled all the same.
    if (!CallScriptableObjectDisable(instance))
        return;
    ScriptingObject* exception = nullptr;
    if (IsBound(instance))
        if (ScriptingMethodHandle onDestroy = GetMethod(kSlotOnDestroy))
            Call(onDestroy, instance, true, &exception);
}

bool RiziBehaviour::DisableScriptableObject()
{
    ScriptingObject* instance = GetInstance();
    if (!instance || !m_Script.Get())
        return true;
    return CallScriptableObjectDisable(instance);
}

bool RiziBehaviour::CallScriptableObjectDisable(ScriptingObject* instance)
{
    int kind = GetScriptKind();
    if (kind != kScriptKindScriptableObject && kind != kScriptKindValidOther)
        return true;
    ScriptingObject* exception = nullptr;
    if (ScriptingMethodHandle onDisable = GetMethod(kSlotOnDisable))
    {
        Call(onDisable, instance, true, &exception);
        if (!IsBound(instance))
            return false;
    }
    if (ScriptingMethodHandle onDisableInternal = GetMethod(kSlotOnDisableInternal))
        Call(onDisableInternal, instance, true, &exception);
    return IsBound(instance);
}

void RiziBehaviour::Deactivate(int mode)
{
    StopAllCoroutines();
    Super::Deactivate(mode);
}

// ---------------------------------------------------------------------------
// Names and reset

const char* RiziBehaviour::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void RiziBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name ? name : "";
}

void RiziBehaviour::Reset()
{
    Super::Reset();
    if (!IsPlayModeActive())
        InvokeByName("Reset");
}

// ---------------------------------------------------------------------------
// Engine messages

void RiziBehaviour::HandleEngineMessage(Object* receiver, int messageID, MessageData& data)
{
    auto* behaviour = static_cast<RiziBehaviour*>(receiver);
    ScriptingObject* instance = behaviour->GetInstance();
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (!instance || !table || messageID < 0 || messageID >= table->messageCount)
        return;
    ScriptingMethodHandle method = behaviour->GetMethod(kFixedMethodSlotCount + messageID);
    if (!method)
        return;
    const ComponentMessage& message = table->GetMessage(messageID);
    if (!behaviour->GetEnabled() && (message.options & kMessageSkipsDisabledScripts))
        return;

    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    switch (message.parameterClassID)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
        invocation.arguments.PushInt(data.GetInt());
        break;
    case kMessageParameterBool:
        invocation.arguments.PushBoolean(data.GetBool());
        break;
    case kMessageParameterFloat:
        invocation.arguments.PushFloat(data.GetFloat());
        break;
    case kMessageParameterScriptObject:
    {
        ScriptingObject* argument = ToScriptingObject(data.extra);
        if (argument && ScriptingMethodGetParamCount(method) > 0)
        {
            ScriptingClass* parameter = ScriptingTypeGetClass(ScriptingMethodGetParamType(method, 0));
            ScriptingClass* given = ScriptingObjectGetClass(argument);
            if (!ScriptingClassIsSubclassOf(given, parameter))
            {
                ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                               "match %s.",
                                               ScriptingMethodGetName(method), ScriptingClassGetName(parameter),
                                               ScriptingClassGetName(given))
                                      .c_str(),
                                  behaviour);
                return;
            }
        }
        invocation.arguments.PushObject(argument);
        break;
    }
    case kMessageParameterCollision2D:
        invocation.arguments.PushObject(MakeCollision2DScriptObject(data.GetPointer<void>()));
        break;
    case kMessageParameterCollision:
        invocation.arguments.PushObject(MakeCollisionScriptObject(data.GetPointer<void>()));
        break;
    case kMessageParameterVector3:
    case kMessageParameterAnimatorMove:
        // Movement records have no script form.
        return;
    default:
        invocation.arguments.PushObject(GetScriptingWrapper(data.GetPointer<Object>()));
        break;
    }
    ClampArgumentCount(invocation);
    ScriptingObject* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    if (!exception && result && IsBound(instance))
        behaviour->StartCoroutineIfEnumerator(method, result);
}

bool RiziBehaviour::CanHandleEngineMessage(Object* receiver, int messageID, MessageData&)
{
    auto* behaviour = static_cast<RiziBehaviour*>(receiver);
    return behaviour->GetInstance() && behaviour->GetMethod(kFixedMethodSlotCount + messageID);
}

// ---------------------------------------------------------------------------
// Calls by name

ScriptingMethodHandle RiziBehaviour::FindMethod(const char* name) const
{
    ScriptingClass* klass = GetInstance() ? GetScriptClass() : nullptr;
    if (!klass || !name)
        return kEmptyScriptingMethod;
    return ScriptingFindMethod(klass, name, -1, kScriptingMethodInstanceOnly);
}

bool RiziBehaviour::InvokeNoArgs(ScriptingMethodHandle method)
{
    ScriptingObject* exception = nullptr;
    Call(method, GetInstance(), true, &exception);
    return exception == nullptr;
}

bool RiziBehaviour::InvokeByName(const char* name)
{
    ScriptingClass* klass = GetInstance() ? GetScriptClass() : nullptr;
    if (!klass || !name)
        return false;
    ScriptingMethodHandle method = ScriptingFindMethod(klass, name, 0, kScriptingMethodNoParameters);
    if (!method)
        return false;
    return InvokeNoArgs(method);
}

namespace
{
enum ElementKind
{
    kKindBoolean = 2,
    kKindInt32 = 8,
    kKindSingle = 12,
    kKindDouble = 13,
    kKindString = 14,
    kKindValueType = 17,
    kKindClass = 18,
    kKindObject = 28,
};

// The primitive kind of a boxed value's class; 0 for anything else.
int BoxedKind(ScriptingClass* klass)
{
    const ScriptingType* type = ScriptingClassGetType(klass);
    int kind = type ? ScriptingTypeGetKind(type) : 0;
    return kind >= 2 && kind <= 13 ? kind : 0;
}

void* Payload(ScriptingObject* boxed)
{
    return reinterpret_cast<char*>(boxed) + objrt::kObjectHeaderSize;
}
}

ScriptingObject* RiziBehaviour::InvokeWithArgument(ScriptingMethodHandle method, ScriptingObject* argument,
                                                   ScriptingObject** exception)
{
    *exception = nullptr;
    ScriptingObject* instance = GetInstance();
    int parameters = ScriptingMethodGetParamCount(method);
    const char* methodName = ScriptingMethodGetName(method);
    if (parameters == 0)
        return Call(method, instance, false, exception);
    if (!argument)
    {
        ErrorStringObject((FormatString("Failed to call function %s of class %s\n", methodName,
                                        GetScriptClassName().c_str()) +
                           FormatString("Calling function %s with no parameters but the function requires %d.",
                                        methodName, parameters))
                              .c_str(),
                          this);
        return nullptr;
    }
    if (parameters > 1)
    {
        ErrorStringObject((FormatString("Failed to call function %s of class %s\n", methodName,
                                        GetScriptClassName().c_str()) +
                           FormatString("Calling function %s with 1 parameter but the function requires %d.",
                                        methodName, parameters))
                              .c_str(),
                          this);
        return nullptr;
    }

    const ScriptingType* parameterType = ScriptingMethodGetParamType(method, 0);
    ScriptingClass* parameterClass = ScriptingTypeGetClass(parameterType);
    ScriptingClass* argumentClass = ScriptingObjectGetClass(argument);
    int kind = ScriptingTypeGetKind(parameterType);
    void* passed = nullptr;
    union
    {
        int32_t i;
        float f;
        double d;
    } converted{};
    if (kind >= kKindBoolean && kind <= kKindDouble)
    {
        int given = BoxedKind(argumentClass);
        if (given == kind)
            passed = Payload(argument);
        else if (kind == kKindDouble && (given == kKindSingle || given == kKindInt32))
        {
            converted.d = given == kKindSingle ? static_cast<double>(*static_cast<float*>(Payload(argument)))
                                               : static_cast<double>(*static_cast<int32_t*>(Payload(argument)));
            passed = &converted.d;
        }
        else if (kind == kKindSingle && (given == kKindDouble || given == kKindInt32))
        {
            converted.f = given == kKindDouble ? static_cast<float>(*static_cast<double*>(Payload(argument)))
                                               : static_cast<float>(*static_cast<int32_t*>(Payload(argument)));
            passed = &converted.f;
        }
        else if (kind == kKindInt32 && (given == kKindDouble || given == kKindSingle))
        {
            double value = given == kKindDouble ? *static_cast<double*>(Payload(argument))
                                                : static_cast<double>(*static_cast<float*>(Payload(argument)));
            // Out of range saturates instead of being undefined.
            converted.i = value >= 2147483647.0    ? INT32_MAX
                          : value <= -2147483648.0 ? INT32_MIN
                          : value != value         ? 0
                                                   : static_cast<int32_t>(value);
            passed = &converted.i;
        }
    }
    else if (kind == kKindString)
    {
        if (argumentClass == CommonClass(&CommonScriptingClasses::systemString))
            passed = argument;
    }
    else if (kind == kKindObject)
        passed = argument;
    else if (kind == kKindValueType)
    {
        if (argumentClass == parameterClass)
            passed = Payload(argument);
    }
    else if (kind == kKindClass)
    {
        if (ScriptingClassIsSubclassOf(argumentClass, parameterClass))
            passed = argument;
    }

    if (passed)
    {
        void* arguments[InvocationArguments::kMaxArguments] = {passed};
        *exception = nullptr;
        ScriptingObject* result = method.method->Invoke(instance, arguments, exception);
        return *exception ? nullptr : result;
    }
    // The runtime's own conversion rules decide.
    const CommonScriptingClasses* common = Common();
    ScriptingMethodHandle invokeMember = common ? common->invokeMember : kEmptyScriptingMethod;
    if (!invokeMember)
        return nullptr;
    ScriptingInvocation invocation(invokeMember);
    invocation.contextInstanceID = GetInstanceID();
    invocation.logException = false;
    invocation.arguments.PushObject(instance);
    invocation.arguments.PushString(methodName);
    invocation.arguments.PushObject(argument);
    return invocation.Invoke(exception);
}

Coroutine* RiziBehaviour::InvokeMaybeCoroutine(ScriptingMethodHandle method, ScriptingObject* argument)
{
    // The called method may destroy this behaviour: after the call only what was
    // taken before it (the instance id, the script object) is used until the
    // behaviour is found alive again.
    const InstanceID id = GetInstanceID();
    ScriptingObject* instance = GetInstance();
    ScriptingObject* exception = nullptr;
    ScriptingObject* result = InvokeWithArgument(method, argument, &exception);
    if (exception)
    {
        LogScriptingException(exception, id, "");
        return nullptr;
    }
    if (!result || !IsAliveAfterCall(id, instance))
        return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

// ---------------------------------------------------------------------------
// The script object

std::string RiziBehaviour::GetScriptClassName() const
{
    if (RiziScript* script = m_Script.Get())
        return script->GetClassName();
    ScriptingClass* klass = GetScriptClass();
    return klass ? ScriptingClassGetName(klass) : std::string();
}

namespace
{
// The script's full class name, else the class's own; neither resolves a reference.
std::string FullClassName(RiziScript* script, ScriptingClass* klass)
{
    if (script)
        return script->GetFullClassName();
    if (!klass)
        return std::string();
    std::string nameSpace = ScriptingClassGetNamespace(klass);
    return nameSpace.empty() ? ScriptingClassGetName(klass) : nameSpace + "." + ScriptingClassGetName(klass);
}
}

std::string RiziBehaviour::GetScriptFullClassName() const
{
    return FullClassName(m_Script.Get(), GetScriptClass());
}

void RiziBehaviour::BindInstance(ScriptingObject* instance)
{
    ObjectRegistryLock lock;
    ScriptingObjectSetCachedPtr(ToEngineScriptingObject(instance), this);
    ScriptingObjectSetInstanceID(instance, GetInstanceID());
    SetManagedWrapper(ToEngineScriptingObject(instance));
    RefreshDirectUpdateCalls();
}

void RiziBehaviour::CreateScriptInstance(ScriptingClass* klass, ScriptingObject* existing, RiziScript* script)
{
    // This runs on the loading thread too: the messages name the script given, never
    // resolving the script reference (which would load objects the main thread's way).
    ReleaseInstance();
    if (script && !script->GetCache())
        script->RebuildCache();
    // The behaviour's class is about to change.
    ComponentSetVersion::Bump();
    if (script)
    {
        SetCache(script->GetCache());
        Cache()->refCount.fetch_add(1);
    }
    else
    {
        SetCache(BuildRiziScriptCache(klass, false, this));
        if (RiziManager* manager = GetRiziManagerPtr())
            manager->GetScriptCaches().Insert(Cache());
    }
    if (!RiziScriptCacheStatusIsValid(Cache()->kind))
    {
        if (IsPlayModeActive())
            LogEngineMessage(RiziScriptCacheStatusMessage(Cache()->kind, FullClassName(script, Cache()->klass)).c_str(),
                             0, "", __LINE__, kLogScriptingWarning, this);
        return;
    }
    if (existing)
    {
        BindInstance(existing);
        return;
    }
    ScriptingObject* instance = ScriptingObjectNew(Cache()->klass);
    if (!instance)
    {
        if (IsPlayModeActive())
            LogEngineMessage(FormatString("The script behaviour '%s' could not be instantiated!",
                                          FullClassName(script, Cache()->klass).c_str())
                                 .c_str(),
                             0, "", __LINE__, kLogScriptingWarning, this);
        return;
    }
    BindInstance(instance);
    ScriptingObject* exception = nullptr;
    ++t_ConstructingDepth;
    ScriptingObjectRunDefaultConstructor(instance, &exception);
    --t_ConstructingDepth;
    if (exception)
        LogScriptingException(exception, GetInstanceID(), "");
}

void RiziBehaviour::RebuildScriptInstance(ScriptingClass* klass, ScriptingObject* existing, RiziScript* script)
{
    if (IsAddedToManager())
    {
        // Leaving runs script code only with a script object; only then can the
        // script reference have changed.
        const bool hadInstance = GetInstance() != nullptr;
        LeaveActiveState();
        if (hadInstance)
            script = m_Script.Get();
    }
    CreateScriptInstance(klass, existing, script);
    if (IsAddedToManager())
        EnterActiveState();
}

void RiziBehaviour::CheckMissingScript()
{
    if (!GetScriptClass() && IsPlayModeActive())
        LogEngineMessage("The referenced script on this Behaviour is missing!", 0, "", __LINE__,
                         kLogScriptingWarning, this);
}

void RiziBehaviour::AssignScript(PPtr<RiziScript> script, ScriptingObject* existing)
{
    ReplaceScript(script, nullptr, existing);
}

void RiziBehaviour::AssignResolvedScript(RiziScript* script)
{
    // A script that is not registered is what its reference resolves to: nothing.
    const bool registered = script && script->GetInstanceID() != 0;
    ReplaceScript(PPtr<RiziScript>(script), registered ? &script : nullptr, nullptr);
}

void RiziBehaviour::ReplaceScript(PPtr<RiziScript> script, RiziScript* const* resolved, ScriptingObject* existing)
{
    if (script == m_Script && Cache())
    {
        CheckMissingScript();
        return;
    }
    m_Script = script;
    RiziScript* target = resolved ? *resolved : m_Script.Get();
    RebuildScriptInstance(target ? target->GetClass() : nullptr, existing, target);
}

void RiziBehaviour::AssignScriptClass(ScriptingClass* klass, ScriptingObject* existing)
{
    if (!klass)
    {
        CheckMissingScript();
        return;
    }
    RiziScript* script = FindRiziScriptForClass(klass);
    if (!script)
    {
        RebuildScriptInstance(klass, existing, m_Script.Get());
        return;
    }
    int kind = script->GetKind();
    if (!RiziScriptCacheStatusIsValid(kind) && kind != kScriptKindNotInitialized)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 ScriptingClassGetName(klass))
                        .c_str());
        RebuildScriptInstance(klass, existing, m_Script.Get());
    }
    else if (script->GetClass())
        AssignScript(PPtr<RiziScript>(script), existing);
    else
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 ScriptingClassGetName(klass))
                        .c_str());
        RebuildScriptInstance(klass, existing, m_Script.Get());
    }
}

void RiziBehaviour::CopyScriptFrom(RiziBehaviour& source)
{
    if (!source.m_Script.Get())
        AssignScriptClass(source.GetScriptClass());
    else
        AssignScript(source.m_Script);
}

void RiziBehaviour::ScriptChangedByTransfer()
{
    if (!Thread::IsMainThread())
    {
        // Read on the loading thread (attached to the script runtime): the script
        // object is made here, so that the script fields that follow are read into
        // it. The behaviour is in no manager yet; it becomes active on the main thread.
        // A script reference naming an object this thread is reading (this behaviour
        // itself, or one whose read led here) names no script, and reading it again
        // would never end.
        InstanceID scriptID = m_Script.GetInstanceID();
        RiziScript* script =
            IsObjectBeingReadOnThisThread(scriptID) ? nullptr : AsScript(ResolveInstanceIDFromAnyThread(scriptID));
        CreateScriptInstance(script ? script->GetClass() : nullptr, nullptr, script);
        return;
    }
    RiziScript* script = m_Script.Get();
    RebuildScriptInstance(script ? script->GetClass() : nullptr, nullptr, script);
}

void RiziBehaviour::TransferScriptFields(ScriptFieldTransferKind kind, void* transfer)
{
    ScriptingObject* instance = GetInstance();
    ScriptingClass* klass = GetScriptClass();
    if (!instance || !klass)
        return;
    switch (kind)
    {
    case kScriptFieldsWrite:
        ::TransferScriptFields(instance, klass, *static_cast<WriteTransfer*>(transfer));
        break;
    case kScriptFieldsRead:
        ::TransferScriptFields(instance, klass, *static_cast<ReadTransfer*>(transfer));
        break;
    case kScriptFieldsRemapPPtrs:
        ::TransferScriptFields(instance, klass, *static_cast<RemapPPtrsTransfer*>(transfer));
        break;
    case kScriptFieldsTypeTree:
        ::TransferScriptFields(instance, klass, *static_cast<TypeTreeTransfer*>(transfer));
        break;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RiziBehaviour)

void RiziBehaviour::RegisterClass()
{
    RegisterClassRecordOf<RiziBehaviour>("RiziBehaviour", false);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("RiziBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
}

void RiziBehaviour::InitializeClass()
{
    RegisterScriptMessageHandler(kClassID, &HandleEngineMessage, &CanHandleEngineMessage);
    RegisterRiziBehaviourPropertyBinding();
}

void RiziBehaviour::CleanupClass()
{
    UnregisterRiziBehaviourPropertyBinding();
}

// ---------------------------------------------------------------------------
// The scripting layer's hooks in the engine below

namespace
{
ScriptingClass* ToClass(ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingClass*>(klass);
}
ScriptingClassPtr ToClassPtr(ScriptingClass* klass)
{
    return reinterpret_cast<ScriptingClassPtr>(klass);
}
RiziBehaviour* AsBehaviour(Object* object)
{
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassRiziBehaviour))
        return nullptr;
    // Script components are nearly always of the class itself: no search of the bases.
    if (typeid(*object) == typeid(RiziBehaviour))
        return static_cast<RiziBehaviour*>(object);
    return dynamic_cast<RiziBehaviour*>(object);
}

// A static method of AttributeHelperEngine taking the class's System.Type; answered
// is false when there was no helper to ask or it raised.
ScriptingObject* CallAttributeHelper(ScriptingMethodHandle CommonScriptingClasses::*method, ScriptingClass* klass,
                                     bool* answered = nullptr)
{
    if (answered)
        *answered = false;
    const CommonScriptingClasses* common = Common();
    ScriptingMethodHandle handle = common ? common->*method : kEmptyScriptingMethod;
    if (!handle || !klass)
        return nullptr;
    ScriptingInvocation invocation(handle);
    invocation.arguments.PushObject(ScriptingClassGetSystemType(klass));
    ScriptingObject* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    if (answered)
        *answered = exception == nullptr;
    return result;
}

// The attribute helpers' answers for a script class, kept once answered: a class's
// attributes are fixed when it is registered (classes live as long as the process), and
// every component of the class added asks them again. A kept answer is written once, and
// an entry stays where it is (the map's nodes never move), so that once both answers are
// kept they are read in place.
struct ComponentAttributeAnswers
{
    ScriptComponentRules rules;
    bool disallowingKept = false;
    bool requiredKept = false;
};
// Left alive at exit, as the behaviours' index is: a component added while statics are
// destroyed still finds them.
std::mutex& AttributeAnswersMutex()
{
    static auto* s_Mutex = new std::mutex();
    return *s_Mutex;
}
std::unordered_map<ScriptingClass*, ComponentAttributeAnswers>& AttributeAnswers()
{
    static auto* s_Answers = new std::unordered_map<ScriptingClass*, ComponentAttributeAnswers>();
    return *s_Answers;
}

// The kept answer of one question about a class, or the helper's answer, kept when the
// helper answered (`ask` sets `answered`; without a helper or when it raised it is asked
// again next time).
template <class T, class Ask>
T KeptAttributeAnswer(ScriptingClass* klass, bool ComponentAttributeAnswers::*isKept, T ScriptComponentRules::*value,
                      Ask ask)
{
    {
        std::lock_guard<std::mutex> lock(AttributeAnswersMutex());
        auto it = AttributeAnswers().find(klass);
        if (it != AttributeAnswers().end() && it->second.*isKept)
            return it->second.rules.*value;
    }
    bool answered = false;
    T found = ask(answered);
    if (answered)
    {
        std::lock_guard<std::mutex> lock(AttributeAnswersMutex());
        ComponentAttributeAnswers& entry = AttributeAnswers()[klass];
        if (!(entry.*isKept)) // another thread may have kept it meanwhile: never written twice
        {
            entry.rules.*value = found;
            entry.*isKept = true;
        }
    }
    return found;
}

ScriptingClassPtr FindDisallowingParentClass(ScriptingClass* klass)
{
    return KeptAttributeAnswer(klass, &ComponentAttributeAnswers::disallowingKept, &ScriptComponentRules::disallowing,
                               [klass](bool& answered) {
                                   return ToClassPtr(ScriptingClassFromSystemType(CallAttributeHelper(
                                       &CommonScriptingClasses::getParentTypeDisallowingMultipleInclusion, klass,
                                       &answered)));
                               });
}

std::vector<ScriptingClassPtr> RequiredComponentTypes(ScriptingClass* klass)
{
    return KeptAttributeAnswer(klass, &ComponentAttributeAnswers::requiredKept, &ScriptComponentRules::required,
                               [klass](bool& answered) {
                                   std::vector<ScriptingClassPtr> out;
                                   auto* types = reinterpret_cast<ScriptingArray*>(CallAttributeHelper(
                                       &CommonScriptingClasses::getRequiredComponents, klass, &answered));
                                   for (int i = 0; i < ScriptingArrayGetLength(types); ++i)
                                       out.push_back(ToClassPtr(
                                           ScriptingClassFromSystemType(ScriptingArrayGetPtrElement(types, i))));
                                   return out;
                               });
}

// Each thread's memo of classes whose two answers are kept (they never change or move,
// so an entry holds for good): a direct-mapped table that a class found replaces its slot's.
struct KeptRulesSlot
{
    ScriptingClass* klass;
    const ScriptComponentRules* rules;
};
constexpr size_t kKeptRulesSlots = 64;
thread_local KeptRulesSlot t_KeptRules[kKeptRulesSlots];

// Both answers, read in place, once both are kept.
const ScriptComponentRules* KeptComponentRules(ScriptingClass* klass)
{
    KeptRulesSlot& slot = t_KeptRules[(reinterpret_cast<uintptr_t>(klass) >> 4) % kKeptRulesSlots];
    if (slot.klass == klass && klass)
        return slot.rules;
    const ScriptComponentRules* rules = nullptr;
    {
        std::lock_guard<std::mutex> lock(AttributeAnswersMutex());
        auto it = AttributeAnswers().find(klass);
        if (it == AttributeAnswers().end() || !it->second.disallowingKept || !it->second.requiredKept)
            return nullptr;
        rules = &it->second.rules;
    }
    slot = KeptRulesSlot{klass, rules};
    return rules;
}

const ComponentScriptHooks kComponentScriptHooks = {
    /*findScriptForClass*/ [](ScriptingClassPtr klass) -> Object* { return FindRiziScriptForClass(ToClass(klass)); },
    /*findScriptByClassName*/
    [](const std::string& name) -> Object* { return FindRiziScriptByClassName(name); },
    /*getScriptType*/
    [](Object* script) { return AsScript(script) ? AsScript(script)->GetKind() : int(kScriptKindNoClass); },
    /*isEditorScript*/ [](Object* script) { return AsScript(script) && AsScript(script)->IsEditorScript(); },
    /*getScriptName*/ [](Object* script) { return script ? std::string(script->GetName()) : std::string(); },
    /*getScriptClassName*/
    [](Object* script) { return AsScript(script) ? AsScript(script)->GetClassName() : std::string(); },
    /*getScriptClass*/
    [](Object* script) { return ToClassPtr(AsScript(script) ? AsScript(script)->GetClass() : nullptr); },
    /*isSubclassOf*/
    [](ScriptingClassPtr derived, ScriptingClassPtr base) {
        return derived && base && ScriptingClassIsSubclassOf(ToClass(derived), ToClass(base));
    },
    /*getClassName*/
    [](ScriptingClassPtr klass) { return klass ? std::string(ScriptingClassGetName(ToClass(klass))) : std::string(); },
    /*getClassNamespace*/
    [](ScriptingClassPtr klass) {
        return klass ? std::string(ScriptingClassGetNamespace(ToClass(klass))) : std::string();
    },
    /*getClassForClassID*/
    [](int classID) {
        RiziManager* manager = GetRiziManagerPtr();
        return ToClassPtr(manager ? manager->GetClassForClassID(classID) : nullptr);
    },
    /*findDisallowingParentClass*/
    [](ScriptingClassPtr klass) { return FindDisallowingParentClass(ToClass(klass)); },
    /*getRequiredComponentTypes*/
    [](ScriptingClassPtr klass) { return RequiredComponentTypes(ToClass(klass)); },
    /*getComponentScriptClass*/
    [](Component* component) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        return ToClassPtr(behaviour ? behaviour->GetScriptClass() : nullptr);
    },
    /*getComponentScriptClassName*/
    [](Component* component) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        return behaviour ? behaviour->GetScriptClassName() : std::string();
    },
    /*getComponentScriptFullClassName*/
    [](Component* component) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        return behaviour ? behaviour->GetScriptFullClassName() : std::string();
    },
    /*setComponentScript*/
    [](Component* component, Object* script, ScriptingClassPtr klass) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        if (!behaviour)
            return;
        if (RiziScript* asset = AsScript(script))
            behaviour->AssignResolvedScript(asset);
        else
            behaviour->AssignScriptClass(ToClass(klass));
    },
    /*copyScriptFrom*/
    [](Object* clone, Object* source) {
        RiziBehaviour* to = AsBehaviour(clone);
        RiziBehaviour* from = AsBehaviour(source);
        if (to && from)
            to->CopyScriptFrom(*from);
    },
    /*isBeingDestroyed*/
    [](Component* component) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        return behaviour && behaviour->IsBeingDestroyed();
    },
    /*getKeptComponentRules*/
    [](ScriptingClassPtr klass) { return KeptComponentRules(ToClass(klass)); },
    /*hasScriptInstance*/
    [](Component* component) {
        RiziBehaviour* behaviour = AsBehaviour(component);
        return behaviour && behaviour->GetInstance() != nullptr;
    },
};

int ScriptComponentExecutionOrder(Object* component)
{
    RiziBehaviour* behaviour = AsBehaviour(component);
    return behaviour ? behaviour->GetExecutionOrder() : 0;
}

void RegisterScriptComponentClasses()
{
    RegisterClassCallbacks(RiziScript::kClassID, &RiziScript::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RiziBehaviour::kClassID, &RiziBehaviour::RegisterClass, &RiziBehaviour::InitializeClass,
                           nullptr, &RiziBehaviour::CleanupClass);
}
}

void RiziBehaviour::CallOnRenderObject()
{
    ScriptingObject* instance = GetInstance();
    if (instance && !DidStart())
    {
        // A behaviour enabled since the last update starts before it renders.
        RunPendingStart();
        instance = GetInstance();
        if (!instance || !IsObjectAlive(this))
            return;
    }
    ScriptingMethodHandle method = GetMethod(kSlotOnRenderObject);
    if (!instance || !method || !IsActiveInHierarchy())
        return;
    ScriptingObject* exception = nullptr;
    Call(method, instance, true, &exception);
}

namespace
{
void InvokeRenderObject(InstanceID behaviour)
{
    if (auto* script = PPtr<RiziBehaviour>::FromInstanceID(behaviour).Get())
        script->CallOnRenderObject();
}
} // namespace

namespace
{
// What a direct update call of the passes threw: logged as the update step logs it
// (the script object keeps its behaviour's id, also when the call destroyed it).
void DirectUpdateFailed(void* target)
{
    LogScriptingException(objrt::exceptions::FromCurrentException(),
                          ScriptingWrapperGetInstanceID(static_cast<ScriptingObject*>(target)), "");
}
}

void InstallScriptComponentHooks()
{
    static const BehaviourDirectCallHooks kDirectCallHooks{static_cast<int32_t>(kWrapperCachedPtrOffset),
                                                           &DirectUpdateFailed};
    SetBehaviourDirectCallHooks(&kDirectCallHooks);
    CameraRegistryHooks cameraHooks = GetCameraRegistryHooks();
    cameraHooks.invokeRenderObject = &InvokeRenderObject;
    SetCameraRegistryHooks(&cameraHooks);
    AddClassRegistration(&RegisterScriptComponentClasses);
    SetComponentScriptHooks(&kComponentScriptHooks);
    // References in script fields read from files get the object's wrapper, made when missing.
    SetScriptFieldWrapperHook(&GetScriptingWrapper);
    SetScriptExecutionOrderFunction(&ScriptComponentExecutionOrder);
    // The level loader's thread reads script components and their script fields.
    InstallLoadingThreadAttachment();
}
