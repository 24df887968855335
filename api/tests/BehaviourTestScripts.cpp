/*
 * Implements the script components of the behaviour tests and registers them with the scripting
 * runtime under the "ApiTests" namespace. Each message or coroutine step appends an entry to one
 * process-wide list, so a test reads the order of calls from the order of strings. Entries are
 * written before a method destroys or throws, which leaves proof that it was entered. The
 * registrations at the end give the runtime the names and signatures by which it finds these
 * methods; a C++ method that is not registered there is reached from C++ only.
 */
#include "api/tests/BehaviourTestScripts.h"

#include "objrt/exceptions.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/ScriptingApi.h"

#include <utility>

namespace api_test
{
// The list is built on the first call and returned by reference, so recording, reading and
// clearing act on the same vector. Nothing here empties it: entries stay until a caller clears
// them.
std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// The prefix comes from the object's runtime class, not from the C++ class that contains the call.
// An EarlyScript running the inherited LifecycleScript::Awake therefore records
// "EarlyScript.Awake". The text is copied into the list, so a caller may pass the c_str() of a
// temporary.
void RecordScriptCall(System::Object* script, const char* what)
{
    ScriptCalls().push_back(std::string(ScriptingClassGetName(ScriptingObjectGetClass(script))) + "." + what);
}

void AwakeDestroysScript::Awake()
{
    RecordScriptCall(this, "Awake");
    // cachedPtr is the native object behind this script object. The cast is unchecked and relies
    // on a behaviour being backed by a Component.
    auto* native = static_cast<::Component*>(m_VantaRuntimeReferenceData.cachedPtr);
    DestroyObjectImmediate(native->GetGameObjectPtr());
}

void LifecycleAsset::OnDisable()
{
    RecordScriptCall(this, "OnDisable");
    // The flag is static, so it applies to every LifecycleAsset until it is reset. When set, the
    // destruction begins inside the disable callback, and further messages may be recorded before
    // this call returns.
    if (destroyInOnDisable)
        DestroyObjectNow(static_cast<::Object*>(m_VantaRuntimeReferenceData.cachedPtr));
}

void AwakeThrowsScript::Awake()
{
    RecordScriptCall(this, "Awake");
    objrt::ThrowInvalidOperation("Awake failed on purpose");
}

void StartThrowsScript::Start()
{
    RecordScriptCall(this, "Start");
    objrt::ThrowInvalidOperation("Start failed on purpose");
}

// No return statement follows because the throw ends the only path; the bool matters for the
// signature alone.
bool ValueStartThrowsScript::Start()
{
    RecordScriptCall(this, "Start");
    objrt::ThrowInvalidOperation("Start failed on purpose");
}

// Two yields split the body into three steps, each with its own entry: "Start", "after null",
// "after WaitForSeconds(0)". The last entry present tells how far the runtime drove the coroutine.
Coro CoroutineStartScript::Start()
{
    RecordScriptCall(this, "Start");
    co_yield nullptr;
    RecordScriptCall(this, "after null");
    co_yield objrt::New<VantaEngine::WaitForSeconds>(0.0f);
    RecordScriptCall(this, "after WaitForSeconds(0)");
}

Coro WaitingScript::Start()
{
    RecordScriptCall(this, "Start");
    // The handle lives in the coroutine frame across yields, so the same one can be yielded twice:
    // first while Inner is running, then after it has finished.
    Ref<VantaEngine::Coroutine> inner = StartCoroutine(Inner());
    co_yield inner;
    RecordScriptCall(this, "resumed");
    // A finished coroutine resumes the waiter in the same step.
    co_yield inner;
    RecordScriptCall(this, "resumed again");
}

// Takes three steps: "Inner 1", "Inner 2", "Inner done". The waiting Start should add "resumed"
// only after the last of them.
Coro WaitingScript::Inner()
{
    RecordScriptCall(this, "Inner 1");
    co_yield nullptr;
    RecordScriptCall(this, "Inner 2");
    co_yield nullptr;
    RecordScriptCall(this, "Inner done");
}

// Has no exit of its own, so it runs until something outside stops it. Its text differs from that
// of Loop, which lets a test count the two loops separately.
Coro LoopingScript::Start()
{
    for (;;)
    {
        RecordScriptCall(this, "Start loop");
        co_yield nullptr;
    }
}

Coro SignatureScript::Update()
{
    RecordScriptCall(this, "Update");
    co_yield nullptr;
}

void SignatureScript::TakesFloat(float value)
{
    // std::to_string prints six decimals, so 1.5 is recorded as "SignatureScript.TakesFloat
    // 1.500000". The temporary string lives until the call ends.
    RecordScriptCall(this, ("TakesFloat " + std::to_string(value)).c_str());
}

void SignatureScript::TakesString(Ref<System::String> text)
{
    RecordScriptCall(this, ("TakesString " + objrt::ToUtf8(text)).c_str());
}

Coro FailingCoroutineScript::Start()
{
    RecordScriptCall(this, "Start");
    Ref<VantaEngine::Coroutine> failing = StartCoroutine(Fails());
    co_yield failing;
    // This entry appears only if the runtime resumes a waiter whose inner coroutine threw.
    RecordScriptCall(this, "resumed");
}

Coro FailingCoroutineScript::Fails()
{
    RecordScriptCall(this, "Fails 1");
    // The yield places the throw in a later step, so the exception leaves a resumption and not the
    // step that began the coroutine.
    co_yield nullptr;
    objrt::ThrowInvalidOperation("coroutine failed on purpose");
}

Coro LoopingScript::Loop()
{
    for (;;)
    {
        RecordScriptCall(this, "Loop");
        co_yield nullptr;
    }
}

// Shared by the self-destroying scripts. A null cachedPtr means no native component is attached,
// and the call then does nothing.
void SelfDestroyingScript::DestroyOwnGameObject()
{
    auto* native = static_cast<::Component*>(m_VantaRuntimeReferenceData.cachedPtr);
    if (native)
        DestroyObjectImmediate(native->GetGameObjectPtr());
}

// Contains no co_yield and so is an ordinary function: recording and destruction happen during the
// call itself. The enumerator from Idle is handed back when the game object is already gone.
Coro SelfDestroyingScript::Eager()
{
    RecordScriptCall(this, "Eager");
    DestroyOwnGameObject();
    return Idle();
}

// The exception leaves a method whose component was destroyed earlier in the same call, so the
// caller must handle the error without relying on that component.
void SelfDestroyingScript::Throws()
{
    RecordScriptCall(this, "Throws");
    DestroyOwnGameObject();
    objrt::ThrowInvalidOperation("thrown after destroying its game object");
}

Coro SelfDestroyingScript::Idle()
{
    RecordScriptCall(this, "Idle");
    co_yield nullptr;
    // Appears only if the enumerator is stepped past its first yield, which shows whether a
    // coroutine outlived the game object.
    RecordScriptCall(this, "Idle resumed");
}

// Same shape as Eager, but reached as the Start message instead of a call by name.
Coro StartDestroysScript::Start()
{
    RecordScriptCall(this, "Start");
    DestroyOwnGameObject();
    return Idle();
}

void UpdateDestroysScript::Update()
{
    RecordScriptCall(this, "Update");
    DestroyOwnGameObject();
    objrt::ThrowInvalidOperation("Update thrown after destroying its game object");
}

void ActingUpdateScript::Update()
{
    RecordScriptCall(this, "Update");
    // The static action is emptied before it runs. With two instances updating, both record but
    // only the first runs it, and an action that sets a new action does not have it wiped
    // afterwards. The local copy also keeps the callable alive while it executes.
    if (std::function<void()> run = std::exchange(action, nullptr))
        run();
}

void ThrowingUpdateScript::Update()
{
    RecordScriptCall(this, "Update");
    objrt::ThrowInvalidOperation("Update throws every frame");
}

void DisableDestroysScript::OnDisable()
{
    RecordScriptCall(this, "OnDisable");
    auto* native = static_cast<::Component*>(m_VantaRuntimeReferenceData.cachedPtr);
    // OnDisable can itself be part of a destruction, so both the native component and its game
    // object are checked before another one is requested.
    if (native && native->GetGameObjectPtr())
        DestroyObjectImmediate(native->GetGameObjectPtr());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(api_test::LifecycleScript, "ApiTests", "LifecycleScript")
{
    using T = api_test::LifecycleScript;
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("FixedUpdate", &T::FixedUpdate, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
OBJRT_REGISTER(api_test::LifecycleAsset, "ApiTests", "LifecycleAsset")
{
    using T = api_test::LifecycleAsset;
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDisableINTERNAL", &T::OnDisableINTERNAL, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
// Registers no methods: the messages come from LifecycleScript, and the entries carry this class's
// own name.
OBJRT_REGISTER(api_test::EarlyScript, "ApiTests", "EarlyScript") {}
OBJRT_REGISTER(api_test::LateScript, "ApiTests", "LateScript") {}
OBJRT_REGISTER(api_test::AwakeDestroysScript, "ApiTests", "AwakeDestroysScript")
{
    // Awake is not virtual in C++; registering it here lets a lookup by name find this version
    // ahead of the base one.
    c.Method("Awake", &api_test::AwakeDestroysScript::Awake, Private);
}
OBJRT_REGISTER(api_test::AwakeThrowsScript, "ApiTests", "AwakeThrowsScript")
{
    c.Method("Awake", &api_test::AwakeThrowsScript::Awake, Private);
}
OBJRT_REGISTER(api_test::StartThrowsScript, "ApiTests", "StartThrowsScript")
{
    using T = api_test::StartThrowsScript;
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(api_test::ValueStartThrowsScript, "ApiTests", "ValueStartThrowsScript")
{
    using T = api_test::ValueStartThrowsScript;
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(api_test::UpdateWithParameterScript, "ApiTests", "UpdateWithParameterScript")
{
    using T = api_test::UpdateWithParameterScript;
    c.Method("Update", &T::Update, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}
OBJRT_REGISTER(api_test::CoroutineStartScript, "ApiTests", "CoroutineStartScript")
{
    using T = api_test::CoroutineStartScript;
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(api_test::WaitingScript, "ApiTests", "WaitingScript")
{
    using T = api_test::WaitingScript;
    c.Method("Start", &T::Start, Private);
    c.Method("Inner", &T::Inner, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(api_test::LoopingScript, "ApiTests", "LoopingScript")
{
    using T = api_test::LoopingScript;
    c.Field("m_Handle", &T::m_Handle, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Loop", &T::Loop, Private);
    c.Method("StartHandleLoop", &T::StartHandleLoop, Public);
    c.Method("StopHandleLoop", &T::StopHandleLoop, Public);
    c.Method("StartLoopWithoutHandle", &T::StartLoopWithoutHandle, Public);
}
OBJRT_REGISTER(api_test::SignatureScript, "ApiTests", "SignatureScript")
{
    using T = api_test::SignatureScript;
    c.Method("Update", &T::Update, Private);
    c.Method("OnCollisionEnter", &T::OnCollisionEnter, Private);
    c.Method("OnLevelWasLoaded", &T::OnLevelWasLoaded, Private);
    c.Method("OnBecameVisible", &T::OnBecameVisible, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("TakesFloat", &T::TakesFloat, Public);
    c.Method("TakesString", &T::TakesString, Public);
}
OBJRT_REGISTER(api_test::AbstractScript, "ApiTests", "AbstractScript")
{
    // The C++ class has no pure virtual method, so this mark alone makes it abstract to the
    // runtime.
    c.Abstract();
}
OBJRT_REGISTER(api_test::PlainClass, "ApiTests", "PlainClass") {}
OBJRT_REGISTER(api_test::FailingCoroutineScript, "ApiTests", "FailingCoroutineScript")
{
    using T = api_test::FailingCoroutineScript;
    c.Method("Start", &T::Start, Private);
    c.Method("Fails", &T::Fails, Private);
}
OBJRT_REGISTER(api_test::FieldsScript, "ApiTests", "FieldsScript")
{
    using T = api_test::FieldsScript;
    c.Field("level", &T::level);
    c.Field("title", &T::title);
    c.Field("offset", &T::offset);
    c.Field("target", &T::target);
}
// DestroyOwnGameObject is left out, being a C++ helper and not a script method.
OBJRT_REGISTER(api_test::SelfDestroyingScript, "ApiTests", "SelfDestroyingScript")
{
    using T = api_test::SelfDestroyingScript;
    c.Method("Eager", &T::Eager, Public);
    c.Method("Throws", &T::Throws, Public);
    c.Method("Idle", &T::Idle, Private);
}
OBJRT_REGISTER(api_test::StartDestroysScript, "ApiTests", "StartDestroysScript")
{
    c.Method("Start", &api_test::StartDestroysScript::Start, Private);
}
OBJRT_REGISTER(api_test::UpdateDestroysScript, "ApiTests", "UpdateDestroysScript")
{
    c.Method("Update", &api_test::UpdateDestroysScript::Update, Private);
}
OBJRT_REGISTER(api_test::ThrowingUpdateScript, "ApiTests", "ThrowingUpdateScript")
{
    c.Method("Update", &api_test::ThrowingUpdateScript::Update, Private);
}
OBJRT_REGISTER(api_test::ActingUpdateScript, "ApiTests", "ActingUpdateScript")
{
    c.Method("Update", &api_test::ActingUpdateScript::Update, Private);
}
OBJRT_REGISTER(api_test::VirtualUpdateScript, "ApiTests", "VirtualUpdateScript")
{
    // The pointer names a virtual member, so a call through it dispatches on the object.
    // OverridingUpdateScript registers nothing, yet its Update runs and records
    // "OverridingUpdateScript.Override".
    c.Method("Update", &api_test::VirtualUpdateScript::Update, Private | Virtual);
}
OBJRT_REGISTER(api_test::OverridingUpdateScript, "ApiTests", "OverridingUpdateScript")
{
}
OBJRT_REGISTER(api_test::DisableDestroysScript, "ApiTests", "DisableDestroysScript")
{
    c.Method("OnDisable", &api_test::DisableDestroysScript::OnDisable, Private);
}
// The curve sits between two integers, so a field stored or read at the wrong size would disturb
// "after". TwoNumbersScript has the same integers without the curve for comparison.
OBJRT_REGISTER(api_test::NativeFieldsScript, "ApiTests", "NativeFieldsScript")
{
    using T = api_test::NativeFieldsScript;
    c.Field("before", &T::before);
    c.Field("curve", &T::curve);
    c.Field("after", &T::after);
}
OBJRT_REGISTER(api_test::TwoNumbersScript, "ApiTests", "TwoNumbersScript")
{
    using T = api_test::TwoNumbersScript;
    c.Field("before", &T::before);
    c.Field("after", &T::after);
}
