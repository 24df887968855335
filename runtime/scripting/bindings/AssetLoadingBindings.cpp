#include "runtime/scripting/bindings/AssetLoadingBindings.h"

#include "objrt/gc.h"
#include "objrt/object.h"
#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/AsyncOperation.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/Log.h"
#include "runtime/player/UserAuthorization.h"
#include "runtime/scripting/Coroutine.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// The native operation behind a VantaEngine.AsyncOperation: its first field.
AsyncOperation* NativeOperation(ScriptingObject* object)
{
    AsyncOperation* operation = nullptr;
    std::memcpy(&operation, reinterpret_cast<const char*>(object) + objrt::kObjectHeaderSize, sizeof(operation));
    return operation;
}

void ClearNativeOperation(ScriptingObject* object)
{
    AsyncOperation* none = nullptr;
    std::memcpy(reinterpret_cast<char*>(object) + objrt::kObjectHeaderSize, &none, sizeof(none));
}

void AsyncOperation_InternalDestroy(ScriptingObject* self)
{
    AsyncOperation* operation = self ? NativeOperation(self) : nullptr;
    if (!operation)
        ScriptingRaiseNullReference("GetRef");
    ClearNativeOperation(self);
    operation->Release();
}

ScriptingClass* AsyncOperationClass()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? manager->GetCommonClasses().asyncOperation : nullptr;
}

// The operation is done: the wait ends (the record keeps the callback's reference,
// released by the queue through Coroutine::ReleaseCleanup right after), then the
// coroutine continues.
void ResumeAfterOperation(Object* behaviour, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    AsyncOperation* operation = coroutine->operation;
    coroutine->operation = nullptr;
    if (operation)
        operation->Release(); // the queue holds its own reference while it calls back
    ResumeCoroutine(behaviour, coroutine);
}

bool YieldAsyncOperation(Coroutine* coroutine, ScriptingObject* yielded)
{
    ScriptingClass* expected = AsyncOperationClass();
    ScriptingClass* klass = ScriptingObjectGetClass(yielded);
    if (!expected || !klass || !ScriptingClassIsSubclassOf(klass, expected))
        return false;
    AsyncOperation* operation = NativeOperation(yielded);
    if (!operation || operation->IsDone())
        return false; // continues in the next frame
    if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        return false;
    }
    ++coroutine->refCount;
    operation->SetCoroutineCallback(&ResumeAfterOperation, coroutine->behaviour, coroutine, &Coroutine::ReleaseCleanup);
    coroutine->operation = operation;
    operation->Retain();
    return true;
}

// A new VantaEngine.AsyncOperation holding the native operation (its reference moves
// into the script object, released by InternalDestroy).
ScriptingObject* WrapOperation(AsyncOperation* operation)
{
    ScriptingClass* klass = AsyncOperationClass();
    ScriptingObject* wrapper = klass ? ScriptingInstantiate(klass) : nullptr;
    if (!wrapper)
    {
        operation->Release();
        return nullptr;
    }
    std::memcpy(reinterpret_cast<char*>(wrapper) + objrt::kObjectHeaderSize, &operation, sizeof(operation));
    return wrapper;
}

// Levels: Application.LoadLevel / LoadLevelAsync and Object.DontDestroyOnLoad.
ScriptingObject* Application_LoadLevelAsync(ScriptingString* name, int32_t index, bool additive,
                                            bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation =
        LoadLevelAsync(ScriptingStringToUTF8(name), index, additive, mustCompleteNextFrame);
    return operation ? WrapOperation(operation) : nullptr;
}

bool Application_CanStreamedLevelBeLoaded(ScriptingString* name)
{
    return name && CanLoadLevel(ScriptingStringToUTF8(name));
}

ScriptingObject* Resources_UnloadUnusedAssets()
{
    return WrapOperation(UnloadUnusedAssetsOperation::Create());
}

void Object_DontDestroyOnLoad(ScriptingObject* target)
{
    DontDestroyOnLoad(target ? ScriptingObjectToEngineObject(target, kClassObject) : nullptr);
}

// Asset bundles: the serialization hash of the loaded script a bundle names.
bool FindScriptHash(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                    uint32_t* hash, std::string* fullName)
{
    RiziScript* script = FindRiziScriptByFullName(className, nameSpace, assemblyName);
    if (!script)
        return false;
    *hash = script->GetSerializationHash();
    *fullName = script->GetFullClassName();
    return true;
}

// Unloading unused assets: the engine objects script code reaches.
struct LivenessPass
{
    objrt::liveness::State* state = nullptr;
    void (*mark)(InstanceID id, void* userData) = nullptr;
    void* userData = nullptr;
};

void ReportLiveObjects(System::Object** objects, int count, void* userData)
{
    auto* pass = static_cast<LivenessPass*>(userData);
    for (int i = 0; i < count; ++i)
        if (InstanceID id = ScriptingObjectGetInstanceID(ToEngineScriptingObject(objects[i])))
            pass->mark(id, pass->userData);
}

void* BeginLiveness(int capacity, void (*mark)(InstanceID id, void* userData), void* userData)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* objectClass = manager ? manager->GetCommonClasses().engineObject : nullptr;
    if (!objectClass)
        return nullptr;
    auto* pass = new LivenessPass{nullptr, mark, userData};
    pass->state = objrt::liveness::Begin(objectClass, capacity > 0 ? capacity : 1, &ReportLiveObjects, pass);
    objrt::liveness::FromStatics(pass->state);
    return pass;
}

void AddBehaviour(void* passPointer, Object* object)
{
    auto* pass = static_cast<LivenessPass*>(passPointer);
    auto* behaviour = static_cast<RiziBehaviour*>(object);
    if (ScriptingObject* instance = behaviour->GetInstance())
        objrt::liveness::FromRoot(instance, pass->state);
    CoroutineListNode& list = behaviour->GetCoroutineList();
    for (CoroutineListNode* node = list.next; node != &list; node = node->next)
        if (ScriptingObject* enumerator = static_cast<Coroutine*>(node)->GetEnumerator())
            objrt::liveness::FromRoot(enumerator, pass->state);
}

void EndLiveness(void* passPointer)
{
    auto* pass = static_cast<LivenessPass*>(passPointer);
    objrt::liveness::End(pass->state);
    delete pass;
}

InstanceID BehaviourScript(Object* object)
{
    return static_cast<RiziBehaviour*>(object)->GetScript().GetInstanceID();
}

void WillUnloadScriptableObject(Object* object)
{
    auto* behaviour = static_cast<RiziBehaviour*>(object);
    ScriptingObject* instance = behaviour->GetInstance();
    if (!instance)
        return;
    int kind = behaviour->GetScriptKind();
    if (kind == kScriptKindScriptableObject || kind == kScriptKindValidOther)
        if (ScriptingMethodHandle onDisable = behaviour->GetMethod(kSlotOnDisable))
            behaviour->InvokeNoArgs(onDisable);
    if (behaviour->GetInstance())
        if (ScriptingMethodHandle onDisableInternal = behaviour->GetMethod(kSlotOnDisableInternal))
            behaviour->InvokeNoArgs(onDisableInternal);
}
} // namespace

void InstallAssetLoadingBindings()
{
    RegisterInternalCall("VantaEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
    RegisterInternalCall("VantaEngine.Application::LoadLevelAsync", &Application_LoadLevelAsync);
    RegisterInternalCall("VantaEngine.Application::CanStreamedLevelBeLoaded", &Application_CanStreamedLevelBeLoaded);
    RegisterInternalCall("VantaEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
    RegisterInternalCall("VantaEngine.Resources::UnloadUnusedAssets", &Resources_UnloadUnusedAssets);
    AddCoroutineYieldHook(&YieldAsyncOperation);
    // The user's answer to an authorization request completes and releases its operation.
    static const UserAuthorizationHooks kUserAuthorizationHooks = {
        [](AsyncOperation* operation) { operation->InvokeCompletionCallback(); },
        [](AsyncOperation* operation) { operation->Release(); },
    };
    SetUserAuthorizationHooks(&kUserAuthorizationHooks);
    AssetLoadingScriptHooks& hooks = GetAssetLoadingScriptHooks();
    hooks.findScriptHash = &FindScriptHash;
    hooks.beginLiveness = &BeginLiveness;
    hooks.addBehaviour = &AddBehaviour;
    hooks.endLiveness = &EndLiveness;
    hooks.behaviourScript = &BehaviourScript;
    hooks.willUnloadScriptableObject = &WillUnloadScriptableObject;
}
