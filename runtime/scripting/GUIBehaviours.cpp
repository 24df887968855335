#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/player/PlayerStartup.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/imgui/GUIWindows.h"
#include "objrt/object.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace
{
// What a behaviour with OnGUI keeps for the GUI: its place in the dispatcher's list
// and its control ids.
struct BehaviourGUIRecord
{
    GUIBehaviourNode node;
    GUIIDList ids;
};

std::unordered_map<const RiziBehaviour*, std::unique_ptr<BehaviourGUIRecord>>& Records()
{
    static auto* s_Records = new std::unordered_map<const RiziBehaviour*, std::unique_ptr<BehaviourGUIRecord>>();
    return *s_Records;
}

BehaviourGUIRecord& GetRecord(RiziBehaviour& behaviour)
{
    std::unique_ptr<BehaviourGUIRecord>& record = Records()[&behaviour];
    // A record left by an earlier behaviour at the same address starts afresh.
    if (!record || record->node.owner != behaviour.GetInstanceID())
    {
        record = std::make_unique<BehaviourGUIRecord>();
        record->node.owner = behaviour.GetInstanceID();
    }
    return *record;
}

const CommonScriptingClasses* Common()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

RiziBehaviour* FindBehaviour(InstanceID id)
{
    Object* object = Object::FindByInstanceID(id);
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), RiziBehaviour::kClassID))
        return nullptr;
    return static_cast<RiziBehaviour*>(object);
}

bool IsAlive(RiziBehaviour& behaviour, InstanceID id, ScriptingObject* instance)
{
    return Object::FindByInstanceID(id) == &behaviour && behaviour.GetInstance() == instance;
}

// Becoming active: a script with OnGUI joins the dispatcher's list.
void EnterActiveState(RiziBehaviour& behaviour)
{
    GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    if (!dispatcher || !behaviour.GetMethod(kSlotOnGUI))
        return;
    BehaviourGUIRecord& record = GetRecord(behaviour);
    // Linked only while the behaviour lives (its clean-up unlinks it).
    record.node.useLayout = &behaviour.UseGUILayoutByte();
    dispatcher->AddBehaviour(record.node);
}

// Leaving it: out of the list. When the behaviour is being destroyed (it has left the
// instance-id map) its record goes too.
void LeaveActiveState(RiziBehaviour& behaviour)
{
    auto it = Records().find(&behaviour);
    if (it == Records().end())
        return;
    it->second->node.Unlink();
    if (Object::FindByInstanceID(behaviour.GetInstanceID()) == &behaviour)
        return;
    // A behaviour destroyed by its own OnGUI: the rest of that pass asks the shared counter.
    if (IMGUIState* state = GetIMGUIStatePtr(); state && state->currentIDList == &it->second->ids)
        state->currentIDList = nullptr;
    Records().erase(it);
}

bool DoGUIByID(InstanceID id, int layoutMode, int skinMode)
{
    RiziBehaviour* behaviour = FindBehaviour(id);
    return behaviour ? RunBehaviourOnGUI(*behaviour, layoutMode, skinMode) : false;
}

GUIIDList* GetIDListByID(InstanceID id)
{
    RiziBehaviour* behaviour = FindBehaviour(id);
    return behaviour ? &GetBehaviourGUIIDList(*behaviour) : nullptr;
}

void MakeMasterEventCurrent()
{
    const CommonScriptingClasses* common = Common();
    if (!common || !common->makeMasterEventCurrent)
        return;
    ScriptingInvocationNoArgs invocation(common->makeMasterEventCurrent);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

// Static script method of the GUI's pass framing with int arguments; logs an exception.
bool InvokeWithInts(ScriptingMethodHandle method, std::initializer_list<int32_t> values, int context)
{
    if (!method)
        return false;
    ScriptingInvocation invocation(method);
    for (int32_t value : values)
        invocation.arguments.PushInt(value);
    invocation.contextInstanceID = context;
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// GUIUtility.EndGUIFromException(exception): true when the exception ends the pass quietly.
bool EndGUIFromException(ScriptingObject* exception)
{
    ScriptingMethodHandle method = ScriptingFindMethodInClassByName("VantaEngine", "GUIUtility", "EndGUIFromException");
    if (!method)
        return false;
    ScriptingInvocation invocation(method);
    invocation.arguments.PushObject(exception);
    ScriptingObject* thrown = nullptr;
    return InvokeAndReturnBool(invocation, &thrown);
}

void SendQueuedEvents()
{
    if (GUIDispatcher* dispatcher = GetGUIDispatcherPtr())
        dispatcher->SendQueuedEvents();
}

void SendMouseEvents()
{
    GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    BuildSettings* settings = GetBuildSettings();
    const CommonScriptingClasses* common = Common();
    if (!dispatcher || !settings || !settings->UsesOnMouseEvents() || !common)
        return;
    InvokeWithInts(common->doSendMouseEvents, {dispatcher->IsMouseUsed() ? 1 : 0, 1}, 0);
}

void Repaint()
{
    if (GUIDispatcher* dispatcher = GetGUIDispatcherPtr())
        dispatcher->Repaint();
}

void DropQueuedEvents()
{
    GetInputEventQueue().Clear();
}
} // namespace

GUIIDList& GetBehaviourGUIIDList(RiziBehaviour& behaviour)
{
    return GetRecord(behaviour).ids;
}

bool RunBehaviourOnGUI(RiziBehaviour& behaviour, int layoutMode, int skinMode)
{
    ScriptingObject* instance = behaviour.GetInstance();
    ScriptingMethodHandle onGUI = behaviour.GetMethod(kSlotOnGUI);
    IMGUIState* state = GetIMGUIStatePtr();
    if (!instance || !onGUI || !state)
        return false;
    const InstanceID id = behaviour.GetInstanceID();
    if (!behaviour.DidStart())
    {
        behaviour.RunPendingStart();
        if (!IsAlive(behaviour, id, instance))
            return false;
    }
    const CommonScriptingClasses* common = Common();

    state->clip.BeginOnGUI(state->CurrentEvent());
    state->BeginOnGUI(GetBehaviourGUIIDList(behaviour));
    if (common)
        InvokeWithInts(common->beginGUI, {skinMode, id, layoutMode}, id);

    ScriptingInvocationNoArgs invocation(onGUI);
    invocation.target = instance;
    invocation.contextInstanceID = id;
    invocation.logException = false;
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);

    if (!exception)
    {
        if (common)
            InvokeWithInts(common->endGUI, {layoutMode}, id);
        state->EndOnGUI();
        state->clip.EndOnGUI(state->CurrentEvent());
        return state->CurrentEvent().type == InputEvent::kUsed;
    }
    const bool accepted = EndGUIFromException(exception);
    state->clip.EndThroughException();
    state->EndOnGUI();
    if (accepted)
        return state->CurrentEvent().type == InputEvent::kUsed;
    LogScriptingException(exception, id, "");
    return false;
}

namespace
{
void SelectBuiltinDefaultFont()
{
    GUIStyle::SetDefaultFont(nullptr);
}

void NoStyleInit() {}

// GUI.CallWindowDelegate(function, id, skin, forceRect, width, height, style); the
// script reports its own exception.
void CallWindowDelegate(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect,
                        float width, float height, ScriptingObjectPtr style)
{
    const CommonScriptingClasses* common = Common();
    if (!common || !common->callWindowDelegate)
        return;
    ScriptingInvocation invocation(common->callWindowDelegate);
    invocation.arguments.PushObject(reinterpret_cast<ScriptingObject*>(function));
    invocation.arguments.PushInt(id);
    invocation.arguments.PushObject(reinterpret_cast<ScriptingObject*>(skin));
    invocation.arguments.PushInt(forceRect);
    invocation.arguments.PushFloat(width);
    invocation.arguments.PushFloat(height);
    invocation.arguments.PushObject(reinterpret_cast<ScriptingObject*>(style));
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

// The native style behind a script GUIStyle: its first field, `m_Ptr`.
const GUIStyle* NativeStyleOf(ScriptingObjectPtr style)
{
    if (!style)
        return nullptr;
    const GUIStyle* native = nullptr;
    std::memcpy(&native, reinterpret_cast<const char*>(style) + objrt::kObjectHeaderSize, sizeof native);
    return native;
}
} // namespace

void InstallGUIServices()
{
    // Made now (start-up hooks and tests run before the engine's statics) and again at
    // engine start when gone; destroyed with the engine's statics at exit.
    static void* s_Registered = nullptr;
    if (!s_Registered)
        s_Registered = RegisterInitCleanupPair(&s_Registered, &InitGUIDispatcher, &CleanupGUIDispatcher, 0);
    InitGUIDispatcher();
    // Styles without a font of their own use the built-in font once the graphics start
    // has loaded the remaining managers; the styles' held fonts, skin and materials are
    // forgotten with the engine's statics.
    GetEngineStepHooks().selectBuiltinDefaultFont = &SelectBuiltinDefaultFont;
    static void* s_StylesRegistered = nullptr;
    if (!s_StylesRegistered)
        s_StylesRegistered = RegisterInitCleanupPair(&s_StylesRegistered, &NoStyleInit, &CleanupGUIStyles, 0);
    GUIWindowScriptHooks windowHooks;
    windowHooks.callWindowDelegate = &CallWindowDelegate;
    windowHooks.nativeStyle = &NativeStyleOf;
    SetGUIWindowScriptHooks(&windowHooks);
    ScriptBehaviourSubsystemHooks behaviourHooks{};
    behaviourHooks.enterActiveState = &EnterActiveState;
    behaviourHooks.leaveActiveState = &LeaveActiveState;
    SetScriptBehaviourSubsystemHooks(&behaviourHooks);
    GUIBehaviourCallbacks callbacks;
    callbacks.doGUI = &DoGUIByID;
    callbacks.getIDList = &GetIDListByID;
    SetGUIBehaviourCallbacks(&callbacks);
    IMGUIScriptHooks scriptHooks;
    scriptHooks.makeMasterEventCurrent = &MakeMasterEventCurrent;
    SetIMGUIScriptHooks(&scriptHooks);
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.guiSendQueuedEvents = &SendQueuedEvents;
    services.sendMouseEvents = &SendMouseEvents;
    services.guiRepaint = &Repaint;
    services.inputEventQueueDropConsumed = &DropQueuedEvents;
}

void CleanupGUIServices()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.guiSendQueuedEvents = nullptr;
    services.sendMouseEvents = nullptr;
    services.guiRepaint = nullptr;
    services.inputEventQueueDropConsumed = nullptr;
    SetIMGUIScriptHooks(nullptr);
    SetGUIBehaviourCallbacks(nullptr);
    SetScriptBehaviourSubsystemHooks(nullptr);
    Records().clear();
    CleanupGUIDispatcher();
}
