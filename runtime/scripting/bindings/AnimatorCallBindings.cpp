// Internal calls of VantaEngine.Animator and VantaEngine.AnimationInfo: the name hash,
// bool and trigger parameters by name, state requests by hash, the current state of a
// layer, the speed and the controller. Parameter failures are not shown (the Animator
// keeps the last one's text).
#include "runtime/animation/Animator.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
Animator& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Animator>(self);
}

// The name's hash: null gives 0, the UTF-8 text is hashed up to its first NUL.
int32_t NameHash(ScriptingString* name)
{
    if (!name)
        return 0;
    const std::string text = ScriptingStringToUTF8(name);
    return AnimatorStringToHash(text.c_str());
}

// A null name hashes to 0 as an empty one does.
void SetByName(Animator& animator, ScriptingString* name, bool value)
{
    const std::string text = name ? ScriptingStringToUTF8(name) : std::string();
    animator.SetBoolValueByName(text.c_str(), value);
}

int32_t Animator_StringToHash(ScriptingString* name)
{
    return NameHash(name);
}

void Animator_SetBoolString(ScriptingObject* self, ScriptingString* name, bool value)
{
    Animator& animator = Self(self);
    SetByName(animator, name, value);
}

void Animator_SetTriggerString(ScriptingObject* self, ScriptingString* name)
{
    Animator& animator = Self(self);
    SetByName(animator, name, true);
}

void Animator_ResetTriggerString(ScriptingObject* self, ScriptingString* name)
{
    Animator& animator = Self(self);
    SetByName(animator, name, false);
}

AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptingObject* self, int32_t layer)
{
    Animator& animator = Self(self);
    AnimatorStateInfo info;
    if (!animator.GetAnimatorStateInfo(layer, info))
        info = AnimatorStateInfo();
    return info;
}

void Animator_set_speed(ScriptingObject* self, float value)
{
    Self(self).SetSpeed(value);
}

void Animator_CrossFade(ScriptingObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer,
                        float normalizedTime)
{
    Self(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}

void Animator_Play(ScriptingObject* self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    Self(self).GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f);
}

void Animator_StopPlayback(ScriptingObject* self)
{
    Self(self).StopPlayback();
}

ScriptingObject* Animator_get_runtimeAnimatorController(ScriptingObject* self)
{
    RuntimeAnimatorController* controller = Self(self).GetRuntimeAnimatorController();
    return controller ? GetScriptingWrapper(controller) : nullptr;
}

void Animator_set_runtimeAnimatorController(ScriptingObject* self, ScriptingObject* value)
{
    Animator& animator = Self(self);
    animator.SetRuntimeAnimatorController(ScriptingObjectToEngineObject<RuntimeAnimatorController>(value));
}

ScriptingObject* AnimationInfo_ClipInstanceToScriptingObject(int32_t instanceID)
{
    Object* object = ResolveObjectPPtr(instanceID);
    return object ? GetScriptingWrapper(object) : nullptr;
}
} // namespace

void RegisterAnimatorBindings()
{
    RegisterInternalCall("VantaEngine.Animator::StringToHash", &Animator_StringToHash);
    RegisterInternalCall("VantaEngine.Animator::SetBoolString", &Animator_SetBoolString);
    RegisterInternalCall("VantaEngine.Animator::SetTriggerString", &Animator_SetTriggerString);
    RegisterInternalCall("VantaEngine.Animator::ResetTriggerString", &Animator_ResetTriggerString);
    RegisterInternalCall("VantaEngine.Animator::GetCurrentAnimatorStateInfo", &Animator_GetCurrentAnimatorStateInfo);
    RegisterInternalCall("VantaEngine.Animator::set_speed", &Animator_set_speed);
    RegisterInternalCall("VantaEngine.Animator::CrossFade", &Animator_CrossFade);
    RegisterInternalCall("VantaEngine.Animator::Play", &Animator_Play);
    RegisterInternalCall("VantaEngine.Animator::StopPlayback", &Animator_StopPlayback);
    RegisterInternalCall("VantaEngine.Animator::get_runtimeAnimatorController",
                         &Animator_get_runtimeAnimatorController);
    RegisterInternalCall("VantaEngine.Animator::set_runtimeAnimatorController",
                         &Animator_set_runtimeAnimatorController);
    RegisterInternalCall("VantaEngine.AnimationInfo::ClipInstanceToScriptingObject",
                         &AnimationInfo_ClipInstanceToScriptingObject);
}
