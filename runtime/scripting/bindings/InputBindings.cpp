// Internal calls of VantaEngine.Input and VantaEngine.Gyroscope: keys and mouse
// buttons, named axes and buttons, pointer position, scroll delta, typed text and
// the IME state from the input manager; the accelerometer and the gyroscope from the
// application shell (through its query hooks).
#include "runtime/core/math/Vector.h"
#include "runtime/player/InputManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
// The script value types cross by address in the engine's math layouts (the types
// the stubs declare).
using ScriptVector2 = Vector2f;
using ScriptVector3 = Vector3f;

using KeyTest = bool (InputManager::*)(int) const;

// Key 0 is no key; codes outside 1..569 raise.
bool CheckKey(int32_t key, KeyTest test)
{
    // Tested before the range, so key 0 answers false and does not raise.
    if (key == 0)
        return false;
    // The count itself is already out of range: 569 is accepted, 570 and -1 raise. The test comes
    // before the manager lookup, so a bad code raises even when there is no input manager.
    if (key < 0 || key >= kKeyCodeCount)
        ScriptingRaiseVantaException("Invalid KeyCode enum.");
    InputManager* input = GetInputManager();
    // The caller picks the question (held, pressed or released) through the member pointer;
    // without an input manager the answer is false.
    return input && (input->*test)(key);
}

// This and the next two calls differ only in the member function they pass to CheckKey, so range
// rules changed there apply to all three.
bool Input_GetKeyInt(int32_t key)
{
    return CheckKey(key, &InputManager::GetKey);
}

bool Input_GetKeyDownInt(int32_t key)
{
    return CheckKey(key, &InputManager::GetKeyDown);
}

bool Input_GetKeyUpInt(int32_t key)
{
    return CheckKey(key, &InputManager::GetKeyUp);
}

// Mouse button b is key 323 + b; a button whose key is outside the key table is never down.
bool MouseButton(int32_t button, KeyTest test)
{
    // Added in 64 bits, because a large button number would overflow an int: 2147483647 + 323 is
    // 2147483970. Button 0 gives key 323.
    int64_t key = int64_t(kFirstPointerButtonKey) + button;
    // Answers false where CheckKey would raise. Button 246 gives key 569, the last one tested;
    // button 247 gives 570 and is refused.
    if (key <= 0 || key >= kKeyCodeCount)
        return false;
    InputManager* input = GetInputManager();
    // The range test above makes the cast back to int lossless.
    return input && (input->*test)(static_cast<int>(key));
}

// Mouse buttons share the key table, so the same three tests serve them as serve the keys.
bool Input_GetMouseButton(int32_t button)
{
    return MouseButton(button, &InputManager::GetKey);
}

bool Input_GetMouseButtonDown(int32_t button)
{
    return MouseButton(button, &InputManager::GetKeyDown);
}

bool Input_GetMouseButtonUp(int32_t button)
{
    return MouseButton(button, &InputManager::GetKeyUp);
}

float Input_GetAxis(ScriptingString* name)
{
    InputManager* input = GetInputManager();
    // The name is converted only when there is a manager to ask; otherwise the axis reads as 0.
    return input ? input->GetAxis(ScriptingStringToUTF8(name)) : 0.0f;
}

float Input_GetAxisRaw(ScriptingString* name)
{
    InputManager* input = GetInputManager();
    return input ? input->GetAxisRaw(ScriptingStringToUTF8(name)) : 0.0f;
}

bool Input_GetButtonDown(ScriptingString* name)
{
    InputManager* input = GetInputManager();
    // Short-circuits like the axes: no manager means no conversion and false.
    return input && input->GetButtonDown(ScriptingStringToUTF8(name));
}

// Vectors go back through an address given by the caller, and result is written on every path.
void Input_get_mousePosition(ScriptVector3* result)
{
    InputManager* input = GetInputManager();
    // Without a manager a default InputVector2 stands in. The pointer has two coordinates, so z is
    // set to 0 below.
    InputVector2 position = input ? input->GetPointerPosition() : InputVector2{};
    *result = {position.x, position.y, 0.0f};
}

void Input_get_mouseScrollDelta(ScriptVector2* result)
{
    InputManager* input = GetInputManager();
    // Same fallback as the pointer position, with two components and no z.
    InputVector2 delta = input ? input->GetScrollDelta() : InputVector2{};
    *result = {delta.x, delta.y};
}

ScriptingString* Input_get_inputString()
{
    InputManager* input = GetInputManager();
    // The text goes over as a C string, so it ends at the first zero byte; without a manager an
    // empty string is passed, not null.
    return ScriptingStringNew(input ? input->GetTypedText().c_str() : "");
}

ScriptingString* Input_get_compositionString()
{
    InputManager* input = GetInputManager();
    return ScriptingStringNew(input ? input->GetImeComposition().c_str() : "");
}

void Input_set_imeCompositionMode(int32_t mode)
{
    // Without a manager the mode is dropped; it is not kept for a manager made later.
    if (InputManager* input = GetInputManager())
        input->SetImeMode(mode);
}

void Input_INTERNAL_set_compositionCursorPos(const ScriptVector2* position)
{
    // The position is read only when there is a manager to take it.
    if (InputManager* input = GetInputManager())
        input->SetImeCursorPosition(position->x, position->y);
}

// Asks the shell through one hook and falls back to zeros. Callers fetch the hook anew at each
// call, so one that is installed later takes effect at the next read.
ScriptVector3 FromShell(Vector3f (*query)())
{
    if (!query)
        return {0.0f, 0.0f, 0.0f};
    Vector3f v = query();
    return {v.x, v.y, v.z};
}

void Input_get_acceleration(ScriptVector3* result)
{
    *result = FromShell(GetShellQueryHooks().acceleration);
}

// Index 0 is the one gyroscope handed out, which is why the gyroscope calls below ignore their
// index argument.
int32_t Input_mainGyroIndex_Internal()
{
    return 0;
}

void Gyroscope_gravity_Internal(int32_t, ScriptVector3* result)
{
    *result = FromShell(GetShellQueryHooks().gravity);
}

void Gyroscope_setEnabled_Internal(int32_t, bool enabled)
{
    // Without the hook the request is dropped, and the script gets no sign of it.
    if (void (*setEnabled)(bool) = GetShellQueryHooks().setGyroscopeEnabled)
        setEnabled(enabled);
}
} // namespace

// The functions above are local to this file, so a call left out of this list cannot be reached by
// its script name.
void RegisterInputBindings()
{
    RegisterInternalCall("VantaEngine.Input::GetKeyInt", &Input_GetKeyInt);
    RegisterInternalCall("VantaEngine.Input::GetKeyDownInt", &Input_GetKeyDownInt);
    RegisterInternalCall("VantaEngine.Input::GetKeyUpInt", &Input_GetKeyUpInt);
    RegisterInternalCall("VantaEngine.Input::GetMouseButton", &Input_GetMouseButton);
    RegisterInternalCall("VantaEngine.Input::GetMouseButtonDown", &Input_GetMouseButtonDown);
    RegisterInternalCall("VantaEngine.Input::GetMouseButtonUp", &Input_GetMouseButtonUp);
    RegisterInternalCall("VantaEngine.Input::GetAxis", &Input_GetAxis);
    RegisterInternalCall("VantaEngine.Input::GetAxisRaw", &Input_GetAxisRaw);
    RegisterInternalCall("VantaEngine.Input::GetButtonDown", &Input_GetButtonDown);
    RegisterInternalCall("VantaEngine.Input::get_mousePosition", &Input_get_mousePosition);
    RegisterInternalCall("VantaEngine.Input::get_mouseScrollDelta", &Input_get_mouseScrollDelta);
    RegisterInternalCall("VantaEngine.Input::get_inputString", &Input_get_inputString);
    RegisterInternalCall("VantaEngine.Input::get_compositionString", &Input_get_compositionString);
    RegisterInternalCall("VantaEngine.Input::set_imeCompositionMode", &Input_set_imeCompositionMode);
    RegisterInternalCall("VantaEngine.Input::INTERNAL_set_compositionCursorPos",
                         &Input_INTERNAL_set_compositionCursorPos);
    RegisterInternalCall("VantaEngine.Input::get_acceleration", &Input_get_acceleration);
    RegisterInternalCall("VantaEngine.Input::mainGyroIndex_Internal", &Input_mainGyroIndex_Internal);
    RegisterInternalCall("VantaEngine.Gyroscope::gravity_Internal", &Gyroscope_gravity_Internal);
    RegisterInternalCall("VantaEngine.Gyroscope::setEnabled_Internal", &Gyroscope_setEnabled_Internal);
}
