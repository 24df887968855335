#pragma once
// Script components of the behaviour tests (image "api-tests.dll", namespace
// "ApiTests"). Every script method records "<class>.<what>" in one list.
#include "api/Behaviours.h"
#include "api/CommonClasses.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"

#include <functional>
#include <string>
#include <vector>

namespace api_test
{
using objrt::Coro;
using objrt::Ref;

// The calls recorded since the last clear.
std::vector<std::string>& ScriptCalls();
void RecordScriptCall(System::Object* script, const char* what);

// Every lifecycle message.
class LifecycleScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LifecycleScript, VantaEngine::RiziBehaviour)

public:
    void Awake() { RecordScriptCall(this, "Awake"); }
    void OnEnable() { RecordScriptCall(this, "OnEnable"); }
    void Start() { RecordScriptCall(this, "Start"); }
    void FixedUpdate() { RecordScriptCall(this, "FixedUpdate"); }
    void Update() { RecordScriptCall(this, "Update"); }
    void LateUpdate() { RecordScriptCall(this, "LateUpdate"); }
    void OnDisable() { RecordScriptCall(this, "OnDisable"); }
    void OnDestroy() { RecordScriptCall(this, "OnDestroy"); }
};

// A scriptable object with the messages a destruction sends; OnDisable destroys the
// object itself when destroyInOnDisable is set.
class LifecycleAsset : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(LifecycleAsset, VantaEngine::ScriptableObject)

public:
    void OnEnable() { RecordScriptCall(this, "OnEnable"); }
    void OnDisable();
    void OnDisableINTERNAL() { RecordScriptCall(this, "OnDisableINTERNAL"); }
    void OnDestroy() { RecordScriptCall(this, "OnDestroy"); }
    static inline bool destroyInOnDisable = false;
};

// Two classes whose scripts get different execution orders.
class EarlyScript : public LifecycleScript
{
    OBJRT_CLASS(EarlyScript, LifecycleScript)
};
class LateScript : public LifecycleScript
{
    OBJRT_CLASS(LateScript, LifecycleScript)
};

// Awake destroys the script's own game object.
class AwakeDestroysScript : public LifecycleScript
{
    OBJRT_CLASS(AwakeDestroysScript, LifecycleScript)

public:
    void Awake();
};

// Awake throws.
class AwakeThrowsScript : public LifecycleScript
{
    OBJRT_CLASS(AwakeThrowsScript, LifecycleScript)

public:
    void Awake();
};

// Start throws after recording; Update records. The plain Start returns nothing, the
// other returns a value (and so is no method with a direct entry).
class StartThrowsScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StartThrowsScript, VantaEngine::RiziBehaviour)

public:
    void Start();
    void Update() { RecordScriptCall(this, "Update"); }
};
class ValueStartThrowsScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ValueStartThrowsScript, VantaEngine::RiziBehaviour)

public:
    bool Start();
    void Update() { RecordScriptCall(this, "Update"); }
};

// Update takes a parameter; Update and LateUpdate otherwise record.
class UpdateWithParameterScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UpdateWithParameterScript, VantaEngine::RiziBehaviour)

public:
    void Update(int32_t) { RecordScriptCall(this, "Update"); }
    void LateUpdate() { RecordScriptCall(this, "LateUpdate"); }
};

// Start is a coroutine: it yields null, then a WaitForSeconds of 0.
class CoroutineStartScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CoroutineStartScript, VantaEngine::RiziBehaviour)

public:
    Coro Start();
    void Update() { RecordScriptCall(this, "Update"); }
};

// Start waits for a coroutine it started, which runs for two frames.
class WaitingScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WaitingScript, VantaEngine::RiziBehaviour)

public:
    Coro Start();
    Coro Inner();
    void Update() { RecordScriptCall(this, "Update"); }
};

// Start loops for ever; a second loop runs behind a script handle.
class LoopingScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LoopingScript, VantaEngine::RiziBehaviour)

public:
    Ref<VantaEngine::Coroutine> m_Handle;

    Coro Start();
    Coro Loop();
    void StartHandleLoop() { m_Handle = StartCoroutine(Loop()); }
    void StopHandleLoop() { StopCoroutine(m_Handle); }
    void StartLoopWithoutHandle() { StartCoroutineNoHandle(Loop()); }
};

// Methods whose signatures the method table refuses, beside an accepted message.
class SignatureScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SignatureScript, VantaEngine::RiziBehaviour)

public:
    Coro Update();
    void OnCollisionEnter(int32_t) {}
    void OnLevelWasLoaded(int32_t, int32_t) {}
    void OnBecameVisible(int32_t) {}
    void OnApplicationPause(bool paused) { RecordScriptCall(this, paused ? "paused" : "resumed"); }
    // Called by name with one argument.
    void TakesFloat(float value);
    void TakesString(Ref<System::String> text);
};

// An abstract script class cannot have instances.
class AbstractScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AbstractScript, VantaEngine::RiziBehaviour)
};

// Derives from System.Object only.
class PlainClass : public System::Object
{
    OBJRT_CLASS(PlainClass, System::Object)
};

// Start waits for a coroutine that throws in its second step.
class FailingCoroutineScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FailingCoroutineScript, VantaEngine::RiziBehaviour)

public:
    Coro Start();
    Coro Fails();
};

// Methods that destroy the script's own game object before they return: a coroutine's
// enumerator, an exception, and a Start that returns an enumerator.
class SelfDestroyingScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelfDestroyingScript, VantaEngine::RiziBehaviour)

public:
    Coro Eager();
    void Throws();
    Coro Idle();
    void DestroyOwnGameObject();
};

// Start destroys the game object and returns an enumerator.
class StartDestroysScript : public SelfDestroyingScript
{
    OBJRT_CLASS(StartDestroysScript, SelfDestroyingScript)

public:
    Coro Start();
};

// Update destroys the game object at once, then throws.
class UpdateDestroysScript : public SelfDestroyingScript
{
    OBJRT_CLASS(UpdateDestroysScript, SelfDestroyingScript)

public:
    void Update();
};

// Update throws every frame.
class ThrowingUpdateScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ThrowingUpdateScript, VantaEngine::RiziBehaviour)

public:
    void Update();
};

// Update records itself, then runs the action set for it once (what a script does
// to other behaviours while the pass walks them).
class ActingUpdateScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ActingUpdateScript, VantaEngine::RiziBehaviour)

public:
    void Update();
    static inline std::function<void()> action;
};

// A virtual Update, overridden by a class that registers no Update of its own.
class VirtualUpdateScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VirtualUpdateScript, VantaEngine::RiziBehaviour)

public:
    virtual void Update() { RecordScriptCall(this, "Update"); }
};

class OverridingUpdateScript : public VirtualUpdateScript
{
    OBJRT_CLASS(OverridingUpdateScript, VirtualUpdateScript)

public:
    void Update() override { RecordScriptCall(this, "Override"); }
};

// OnDisable destroys the game object at once.
class DisableDestroysScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DisableDestroysScript, VantaEngine::RiziBehaviour)

public:
    void OnDisable();
};

// Serialized fields, stored with the component.
class FieldsScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FieldsScript, VantaEngine::RiziBehaviour)

public:
    int32_t level;
    Ref<System::String> title;
    VantaEngine::Vector3 offset;
    Ref<VantaEngine::Object> target;
};

// Fields of the classes that own a native value, between two numbers; and the two
// numbers alone.
class NativeFieldsScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NativeFieldsScript, VantaEngine::RiziBehaviour)

public:
    int32_t before;
    Ref<VantaEngine::AnimationCurve> curve;
    int32_t after;
};
class TwoNumbersScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TwoNumbersScript, VantaEngine::RiziBehaviour)

public:
    int32_t before;
    int32_t after;
};
}
