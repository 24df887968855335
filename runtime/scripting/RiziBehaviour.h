#pragma once
// The script component: a behaviour that carries one object of a script class and
// decides when the script's methods run (Awake, OnEnable, Start, the per-frame
// updates, OnDisable, OnDestroy and the engine messages other components send). It
// also provides the calls by name with one optional argument and starts coroutines
// when such a method returns an enumerator. Calls go through the shared method table
// of the script's class (RiziScript.h); after every call into script code the
// behaviour re-checks that its script object is still bound, since script code may
// destroy the object that is calling it. Main thread only, apart from a read on the
// loading thread, which makes the script object and reads its fields there.
#include "runtime/objects/GameObject.h"
#include "runtime/player/Behaviour.h"
#include "runtime/scripting/Coroutine.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/fields/ScriptFieldSerialization.h"
#include "runtime/serialize/PPtr.h"

#include <string>
#include <type_traits>
#include <vector>

class AudioCustomFilter;
class RenderTexture;
class RiziBehaviour;
class ReadTransfer;
namespace FMOD
{
class DSP;
}
class WriteTransfer;
class RemapPPtrsTransfer;
class TypeTreeTransfer;

// Which transfer runs over a script component's script fields.
enum ScriptFieldTransferKind
{
    kScriptFieldsWrite = 0,
    kScriptFieldsRead = 1,
    kScriptFieldsRemapPPtrs = 2,
    kScriptFieldsTypeTree = 3,
};

// What the behaviour tells subsystems that are built later: the GUI dispatcher's list
// of behaviours with OnGUI, the camera registry's list with OnRenderObject, a camera's
// image filters (OnRenderImage) and the audio filter (OnAudioFilterRead). Each entry
// may be null.
struct ScriptBehaviourSubsystemHooks
{
    // Entering the active state with the methods the script has.
    void (*enterActiveState)(RiziBehaviour& behaviour);
    // Leaving it (before the script object is looked at); also on clean-up.
    void (*leaveActiveState)(RiziBehaviour& behaviour);
};
void SetScriptBehaviourSubsystemHooks(const ScriptBehaviourSubsystemHooks* hooks);

// Aligned to a cache line, so that what every update reads (see Cache()) is one line.
class alignas(64) RiziBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = kClassRiziBehaviour;

    RiziBehaviour(MemoryLabel label, int mode);
    // Detaches the script object and stops the coroutines, after the clean-up.
    ~RiziBehaviour() override;
    // The clean-up before release: out of the update, GUI and render-object lists, the
    // audio filter and the script class's method table let go. True.
    bool MainThreadCleanup() override;
    int GetClassID() const override { return kClassID; }

    void PostLoad(int mode) override;
    // The serialized fields come from the script, so two behaviours may differ in layout.
    bool HasVariableLayout() const override { return true; }
    // Calls a script method "Reset" while the world is not playing.
    void Reset() override;
    // The game object's name, else the behaviour's own.
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetMessageInterest() override { return GetScriptCallbackMask(); }
    // Destruction has begun: OnDisable (scriptable objects only) and OnDestroy.
    void WillDestroyGameObject() override;
    // The destruction's OnDisable and OnDisableINTERNAL of a scriptable object (script
    // kinds 1 and 2, with a resolvable script); false when the calls destroyed the
    // behaviour, true otherwise (also without a script object).
    bool DisableScriptableObject();
    // Stops the coroutines, then leaves the active state.
    void Deactivate(int mode) override;
    // The update passes call these for a behaviour whose list slot holds no direct call
    // (see DirectUpdateCall), and other code may: a started behaviour with a script
    // object on a resolved game object goes straight to the method (its direct entry,
    // or else its thunk); everything else takes RunUpdateMessage.
    void Update() final { RunUpdateStep(kSlotUpdate); }
    void FixedUpdate() final { RunUpdateStep(kSlotFixedUpdate); }
    void LateUpdate() final { RunUpdateStep(kSlotLateUpdate); }
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
        {
            // While this behaviour is read, references in its script fields or its
            // script reference may lead back to it: they find it instead of reading it
            // again.
            ScriptFieldReadScope reading(GetInstanceID(), this);
            TransferFields(transfer);
        }
        else
            TransferFields(transfer);
    }

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        InstanceID scriptBefore = m_Script.GetInstanceID();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name");
        constexpr ScriptFieldTransferKind kind =
            std::is_same_v<TransferFunction, ReadTransfer>          ? kScriptFieldsRead
            : std::is_same_v<TransferFunction, RemapPPtrsTransfer> ? kScriptFieldsRemapPPtrs
            : std::is_same_v<TransferFunction, TypeTreeTransfer>   ? kScriptFieldsTypeTree
                                                                   : kScriptFieldsWrite;
        if (kind == kScriptFieldsRead && scriptBefore != m_Script.GetInstanceID())
            ScriptChangedByTransfer();
        if constexpr (kind == kScriptFieldsRead)
        {
            // An object saved without any of its script's fields (a placeholder written
            // before the class had them) keeps the class's defaults; a partial one
            // still reads past its end and is reported.
            auto& cache = transfer.GetCache();
            if (cache.GetPosition() >= cache.GetRangeEnd())
                return;
        }
        TransferScriptFields(kind, &transfer);
    }

public:
    // Script object set-up.
    void AssignScript(PPtr<RiziScript> script, ScriptingObject* existing = nullptr);
    // The same for a script the caller holds (no lookup of the reference).
    void AssignResolvedScript(RiziScript* script);
    void AssignScriptClass(ScriptingClass* klass, ScriptingObject* existing = nullptr);
    void CreateScriptInstance(ScriptingClass* klass, ScriptingObject* existing, RiziScript* script);
    // `script`: m_Script as the caller just resolved it (resolved again when leaving the
    // active state ran script code).
    void RebuildScriptInstance(ScriptingClass* klass, ScriptingObject* existing, RiziScript* script);
    // Gives this behaviour the script of another (duplicated components).
    void CopyScriptFrom(RiziBehaviour& source);

    // The script object, or null.
    ScriptingObject* GetInstance() const;
    ScriptingClass* GetScriptClass() const { return Cache() ? Cache()->klass : nullptr; }
    RiziScriptCache* GetScriptCache() const { return Cache(); }
    PPtr<RiziScript> GetScript() const { return m_Script; }
    int GetScriptKind() const { return Cache() ? Cache()->kind : kScriptKindNotInitialized; }
    std::string GetScriptClassName() const;
    // The behaviours whose script class is one `wanted` accepts, appended to `out` in no
    // particular order: a search for a script type visits the behaviours of the classes
    // that match, not every behaviour. Main thread only.
    static void CollectOfScriptClasses(bool (*wanted)(ScriptingClass* klass, void* data), void* data,
                                       std::vector<RiziBehaviour*>& out);
    // Whether a class `wanted` accepts has a place in the index: it has live behaviours
    // now or had some before. A class gets its place with its first behaviour and
    // keeps it, which moves Object::GetClassAnswerGeneration. Main thread only.
    static bool AnyScriptClassOf(bool (*wanted)(ScriptingClass* klass, void* data), void* data);
    std::string GetScriptFullClassName() const;
    // The script's execution order; 0 without script.
    int GetExecutionOrder() const;
    ScriptingMethodHandle GetMethod(int slot) const;
    bool IsBeingDestroyed() const { return m_Destroying != 0; }
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_UpdateByte != 0; }

    // The lifecycle steps.
    void RunAwake();
    void RunPendingStart();
    // Start or Main of a pending Start; `id` is this behaviour's, taken before the call.
    void RunStartMethod(ScriptingMethodHandle method, InstanceID id);
    // The camera's image-filter callback: OnRenderImage with the source and destination
    // (after a pending Start).
    static void RunOnRenderImage(Object* component, RenderTexture* source, RenderTexture* destination);
    void RunUpdateMessage(int slot);
    [[gnu::always_inline]] inline void RunUpdateStep(int slot);
    // The rest of the update step: a behaviour called from outside the update lists
    // (which reads the game object's state), a script object of another class, and a
    // method without direct entry (which goes through its thunk).
    void RunUpdateThroughTable(int slot, ScriptingObject* instance, GameObject* gameObject);
    // Which optional callbacks the script implements (collision, rendering, animator bits).
    uint32_t GetScriptCallbackMask() const;

    // Engine messages (the message registry's script handler).
    static void HandleEngineMessage(Object* receiver, int messageID, MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int messageID, MessageData& data);

    // Calls by name and with one optional argument.
    ScriptingMethodHandle FindMethod(const char* name) const;
    bool InvokeNoArgs(ScriptingMethodHandle method);
    bool InvokeByName(const char* name);
    ScriptingObject* InvokeWithArgument(ScriptingMethodHandle method, ScriptingObject* argument,
                                        ScriptingObject** exception);
    Coroutine* InvokeMaybeCoroutine(ScriptingMethodHandle method, ScriptingObject* argument);

    // Coroutines (Coroutine.cpp).
    Coroutine* CreateCoroutine(ScriptingObject* enumerator, ScriptingMethodHandle method);
    Coroutine* StartCoroutineIfEnumerator(ScriptingMethodHandle method, ScriptingObject* returned);
    // The script handle of the started coroutine, or null (inactive, or done in its
    // first step); with wantHandle false no handle is made and null is returned.
    ScriptingObject* StartCoroutineManaged(ScriptingObject* enumerator, bool wantHandle = true);
    ScriptingObject* StartCoroutineByName(const char* name, ScriptingObject* argument);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObject* enumerator);
    void StopCoroutineRecord(Coroutine* coroutine);
    void StopAllCoroutines();
    CoroutineListNode& GetCoroutineList() { return m_Coroutines; }

    static void RegisterClass();
    // The engine-message handler and the animation binding of the enabled flag.
    static void InitializeClass();
    static void CleanupClass();

    // "OnRenderObject" when the script has it, has a script object and its game object
    // is active in the hierarchy (the camera registry's render-object pass).
    void CallOnRenderObject();

    // The script filter's DSP through the audio module: made (with the filter) when
    // missing, only when the script defines "OnAudioFilterRead" and the game object is
    // active; null without the module or such a filter.
    FMOD::DSP* GetOrCreateAudioFilterDSP();
    // The DSP only when the filter exists.
    FMOD::DSP* GetAudioFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioFilter; }

    // What the GUI dispatcher hands to OnGUI as its use-layout value (1 at first): 0
    // leaves out the layout handling of the pass.
    uint8_t GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    const uint8_t& UseGUILayoutByte() const { return m_UseGUILayout; }

private:
    // Bypass off (entering the active state) or on (leaving it), when a filter exists or can be made.
    void SetAudioFilterBypass(bool bypass);
    bool IsActiveInHierarchy() const;
    // Calls without argument through the invocation of the bridge; null target means the script object.
    ScriptingObject* Call(ScriptingMethodHandle method, ScriptingObject* instance, bool logException,
                          ScriptingObject** exception);
    // Logs an exception thrown by the update method of the behaviour `id` (kept out of
    // the update step; the id is taken before the call, which may destroy the behaviour).
    static void LogUpdateException(ScriptingObject* exception, InstanceID id);
    // The same for the exception being handled (called from a catch block).
    static void LogCurrentUpdateException(InstanceID id);
    // Calls the method through its direct entry when it has one and the script object is
    // of the class the method table was built for, logging what it throws as above (`id`
    // taken before the call); false, with nothing called, otherwise.
    bool CallDirectly(const ScriptingMethod* method, ScriptingObject* instance, InstanceID id);
    // The script reference set and the script object rebuilt for it; `resolved`, when
    // given, is what the reference resolves to, or it is resolved here.
    void ReplaceScript(PPtr<RiziScript> script, RiziScript* const* resolved, ScriptingObject* existing);
    // The argument array of calls without arguments.
    static void* s_NoArguments[];
    void BindInstance(ScriptingObject* instance);
    void ReleaseInstance();
    // OnDisable and, when still alive, OnDisableINTERNAL of a script of kind 1 or 2 (none
    // for other kinds); false when they destroyed the behaviour.
    bool CallScriptableObjectDisable(ScriptingObject* instance);
    // The call the update passes make for the update slot instead of Update (and the
    // others): the method's function on the script object, when RunUpdateStep would go
    // straight to it; empty otherwise.
    BehaviourDirectCall DirectUpdateCall(int slot) const;
    // Sets the direct calls of the update lists the behaviour is in to what they are
    // now; called whenever what DirectUpdateCall reads changes (a behaviour that
    // leaves a list loses its call with its slot).
    void RefreshDirectUpdateCalls();
    void ScriptChangedByTransfer();
    void TransferScriptFields(ScriptFieldTransferKind kind, void* transfer);
    void CheckMissingScript();

    // The method table and the started flag are what every update reads: they live in
    // the behaviour's first cache line (its word and byte of the concrete class).
    RiziScriptCache* Cache() const { return static_cast<RiziScriptCache*>(m_UpdateWord); }
    // Sets the cache and keeps the behaviour in the index of its script class.
    void SetCache(RiziScriptCache* cache);
    uint8_t& DidStartFlag() { return m_UpdateByte; }
    uint8_t m_DidAwake = 0;
    uint8_t m_Destroying = 0;
    uint8_t m_UseGUILayout = 1;
    PPtr<RiziScript> m_Script;
    std::string m_Name;
    CoroutineListNode m_Coroutines;
    AudioCustomFilter* m_AudioFilter = nullptr;
    // The behaviour's place in the list of its script class's behaviours.
    size_t m_ClassIndexSlot = 0;
};

inline void RiziBehaviour::RunUpdateStep(int slot)
{
    ScriptingObject* instance = ToScriptingObject(GetManagedWrapper());
    GameObject* gameObject = GetGameObjectIfResolved();
    RiziScriptCache* cache = Cache();
    if (!instance || !DidStart() || !cache || !gameObject) [[unlikely]]
    {
        RunUpdateMessage(slot);
        return;
    }
    // A method with a direct entry is called directly when the script object is of
    // the class the table was built for and the behaviour is listed by the update
    // managers (so active and enabled): what the call throws is caught here, so that
    // it never reaches the update pass. Everything else takes RunUpdateThroughTable.
    const uintptr_t direct = cache->updateEntries[slot];
    if (direct != 0 && instance->klass() == cache->klass && IsAddedToManager()) [[likely]]
    {
        // Taken before the call, which may destroy the behaviour.
        const InstanceID id = GetInstanceID();
        try
        {
            objrt::MethodInfo::DirectEntryOf(direct, instance)(instance);
        }
        catch (...)
        {
            LogCurrentUpdateException(id);
        }
        return;
    }
    RunUpdateThroughTable(slot, instance, gameObject);
}

// The scripting layer's part of the component rules and of loading: the component
// script hooks of the player, the execution-order function of the post-load queue and
// the engine-message handlers. Called from InstallScriptingHooks.
void InstallScriptComponentHooks();
// The constructing depth of the calling thread: above 0 while a script constructor runs.
int GetScriptConstructingDepth();
