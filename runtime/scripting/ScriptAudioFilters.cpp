// What script filters need of the bridge: script float arrays held by strong
// handles, the call of "OnAudioFilterRead" and the attachment of the kit's threads.
#include "runtime/scripting/ScriptAudioFilters.h"

#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptThreadAttachment.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"

namespace
{
ScriptingClass* SingleClass()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? manager->GetCommonClasses().systemSingle : nullptr;
}

// Returns a strong handle as an integer, which keeps the array alive until ReleaseFloatArray is
// called with it. 0 means no array: the registry or its float class is missing, the length is
// negative, or the allocation failed.
uintptr_t NewFloatArray(int length)
{
    ScriptingClass* single = SingleClass();
    if (!single || length < 0)
        return 0;
    ScriptingArray* array = ScriptingArrayNew(single, 4, length);
    return array ? static_cast<uintptr_t>(ScriptingGCHandleNewStrong(reinterpret_cast<ScriptingObject*>(array))) : 0;
}

ScriptingArray* ArrayOf(uintptr_t handle)
{
    return reinterpret_cast<ScriptingArray*>(ScriptingGCHandleTarget(static_cast<ScriptingGCHandle>(handle)));
}

// The address is looked up through the handle on each call. It points at element 0, with 4 bytes
// per element, and must not be used once the handle is released.
float* FloatArrayData(uintptr_t handle)
{
    ScriptingArray* array = ArrayOf(handle);
    return array ? static_cast<float*>(ScriptingArrayElementAddress(array, 0, 4)) : nullptr;
}

void ReleaseFloatArray(uintptr_t handle)
{
    ScriptingGCHandleRelease(static_cast<ScriptingGCHandle>(handle));
}

// False for a behaviour that is not a script component, and for a script component that has no
// script instance.
bool HasScriptObject(Behaviour& owner)
{
    auto* behaviour = dynamic_cast<RiziBehaviour*>(&owner);
    return behaviour && behaviour->GetInstance();
}

// Runs the script on the array in place, so the caller finds the result in the same array. False
// means the owner is no script component or the script threw; what the array holds after a throw
// may be half written. With no instance, method or array there is nothing to run, and the answer
// is true with the array untouched.
bool InvokeFilterRead(Behaviour& owner, uintptr_t handle, int channels)
{
    auto* behaviour = dynamic_cast<RiziBehaviour*>(&owner);
    if (!behaviour)
        return false;
    ScriptingObject* instance = behaviour->GetInstance();
    ScriptingMethodHandle method = behaviour->GetMethod(kSlotOnAudioFilterRead);
    ScriptingArray* array = ArrayOf(handle);
    if (!instance || !method || !array)
        return true;
    // The script may destroy its behaviour: nothing of it is read after the call.
    const InstanceID context = behaviour->GetInstanceID();
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    // The exception is taken back through Invoke and logged below with the component as its
    // context, so logging it here as well would report it twice.
    invocation.logException = false;
    invocation.arguments.PushArray(array);
    // The samples are interleaved, so the script needs the channel count to find its frames: with
    // 2 channels, frame 3 is at elements 6 and 7.
    invocation.arguments.PushInt(channels);
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
    if (exception)
    {
        LogScriptingException(exception, context, "");
        return false;
    }
    return true;
}

// Without create this only looks up the DSP and can return null, for example after the sound
// system was closed; with create a missing one is made.
FMOD::DSP* GetScriptFilterDSP(Behaviour& component, bool create)
{
    auto* behaviour = dynamic_cast<RiziBehaviour*>(&component);
    if (!behaviour)
        return nullptr;
    return create ? behaviour->GetOrCreateAudioFilterDSP() : behaviour->GetAudioFilterDSP();
}

uintptr_t AttachThread()
{
    return AttachThreadToScriptRuntime();
}

bool DetachThread()
{
    return DetachThreadFromScriptRuntime();
}
} // namespace

void InstallAudioScriptHooks()
{
    AudioScriptHooks hooks{};
    hooks.newFloatArray = &NewFloatArray;
    hooks.floatArrayData = &FloatArrayData;
    hooks.releaseFloatArray = &ReleaseFloatArray;
    hooks.hasScriptObject = &HasScriptObject;
    hooks.invokeFilterRead = &InvokeFilterRead;
    hooks.getScriptFilterDSP = &GetScriptFilterDSP;
    hooks.attachThread = &AttachThread;
    hooks.detachThread = &DetachThread;
    SetAudioScriptHooks(&hooks);
    // Only hands over the installer's address; the audio module is not installed by this line.
    SetOptionalModuleRegistration(kAudioModule, &InstallAudioModule);
}
