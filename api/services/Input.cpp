/*
 * Answers script input queries by forwarding them to engine functions, each looked up by its
 * script signature on first use and kept in a function-local static. Vectors come back through an
 * out pointer to the engine's own vector type and are then copied into the script type, while a
 * touch is written straight into the script struct. Apart from those statics, the state kept here
 * is the one Gyroscope object, created on first request and shared by later callers. The
 * registrations at the end publish the enums, the touch struct and both classes to the script
 * runtime.
 */
#include "api/services/Input.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"
#include "objrt/string.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// Key 0 answers false, while other numbers outside 1 to 569 raise VantaException, for example 570
// and -1. A key that goes down and up within one frame still reads as held until the frame state
// is cleared.
bool Input::GetKeyInt(int32_t key)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetKeyInt(System.Int32)");
    return call(key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetKeyDownInt(System.Int32)");
    return call(key);
}

// Can be true in the same frame as GetKeyInt and GetKeyDownInt, when the key was pressed and
// released within it. Number 570 raises here too.
bool Input::GetKeyUpInt(int32_t key)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetKeyUpInt(System.Int32)");
    return call(key);
}

// Buttons count from 0, and button 1 is the key with code 324. A number with no button behind it,
// such as 100000, reads as false instead of raising as the key calls do.
bool Input::GetMouseButton(int32_t button)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetMouseButton(System.Int32)");
    return call(button);
}

// True only in the frame of the press; once the frame state is cleared a button still held answers
// true from GetMouseButton alone.
bool Input::GetMouseButtonDown(int32_t button)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetMouseButtonDown(System.Int32)");
    return call(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static auto call = OBJRT_ICALL(bool(int32_t), "VantaEngine.Input::GetMouseButtonUp(System.Int32)");
    return call(button);
}

float Input::GetAxis(Ref<String> axisName)
{
    static auto call = OBJRT_ICALL(float(String*), "VantaEngine.Input::GetAxis(System.String)");
    return call(axisName.Get());
}

float Input::GetAxisRaw(Ref<String> axisName)
{
    static auto call = OBJRT_ICALL(float(String*), "VantaEngine.Input::GetAxisRaw(System.String)");
    return call(axisName.Get());
}

bool Input::GetButtonDown(Ref<String> buttonName)
{
    static auto call = OBJRT_ICALL(bool(String*), "VantaEngine.Input::GetButtonDown(System.String)");
    return call(buttonName.Get());
}

Vector3 Input::get_mousePosition()
{
    // The script signature returns a value, but the native function takes a pointer to fill, so
    // the C++ type and the name string differ on purpose.
    static auto call = OBJRT_ICALL(void(Vector3f*), "VantaEngine.Input::get_mousePosition()");
    Vector3f result{};
    call(&result);
    return Vector3(result.x, result.y, result.z);
}

Vector3 Input::get_mouseScrollDelta()
{
    static auto call = OBJRT_ICALL(void(Vector2f*), "VantaEngine.Input::get_mouseScrollDelta()");
    Vector2f delta{};
    call(&delta);
    // The engine's delta has two components, so z is set to 0 here: (1.5, -2) becomes (1.5, -2,
    // 0).
    return Vector3{delta.x, delta.y, 0.0f};
}

Ref<String> Input::get_inputString()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Input::get_inputString()");
    return call();
}

Vector3 Input::get_acceleration()
{
    static auto call = OBJRT_ICALL(void(Vector3f*), "VantaEngine.Input::get_acceleration()");
    Vector3f result{};
    call(&result);
    return Vector3(result.x, result.y, result.z);
}

int32_t Input::get_touchCount()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Input::get_touchCount()");
    return call();
}

Touch Input::GetTouch(int32_t index)
{
    static auto call = OBJRT_ICALL(void(int32_t, Touch*), "VantaEngine.Input::GetTouch(System.Int32)");
    Touch touch{};
    // The engine writes into the script struct without a conversion step, so the field order and
    // sizes of Touch must stay in line with what it writes.
    call(index, &touch);
    return touch;
}

Ref<objrt::Array<Touch>> Input::get_touches()
{
    // The count is read once, so the array size and the loop bound agree: 3 touches fill indexes 0
    // to 2, and none gives an empty array, not null. A new array is allocated on each call, so
    // code that loops over the touches should fetch it once.
    int32_t count = get_touchCount();
    auto touches = objrt::Array<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

bool Input::get_multiTouchEnabled()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.Input::get_multiTouchEnabled()");
    return call();
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    static auto call = OBJRT_ICALL(void(int32_t),
                                   "VantaEngine.Input::set_imeCompositionMode(VantaEngine.IMECompositionMode)");
    call(static_cast<int32_t>(value));
}

Ref<String> Input::get_compositionString()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.Input::get_compositionString()");
    return call();
}

void Input::INTERNAL_set_compositionCursorPos(Vector2& value)
{
    static auto call = OBJRT_ICALL(void(const Vector2f*),
                                   "VantaEngine.Input::INTERNAL_set_compositionCursorPos(VantaEngine.Vector2&)");
    // The script vector is copied into the engine's type, and the pointer passed on is valid only
    // during the call.
    const Vector2f position(value.x, value.y);
    call(&position);
}

Ref<Gyroscope> Input::get_gyro()
{
    Statics& statics = S();
    // The index is asked for only when the object is first made; later calls return the same
    // object. Creating it does not switch the sensor on, which takes set_enabled.
    if (!statics.m_MainGyro.Raw())
        statics.m_MainGyro = objrt::New<Gyroscope>(mainGyroIndex_Internal());
    return statics.m_MainGyro;
}

int32_t Input::mainGyroIndex_Internal()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Input::mainGyroIndex_Internal()");
    return call();
}

// Works before the gyroscope is enabled, and gives a zero vector when the shell supplies no
// gravity query.
Vector3 Gyroscope::gravity_Internal(int32_t index)
{
    static auto call = OBJRT_ICALL(void(int32_t, Vector3f*), "VantaEngine.Gyroscope::gravity_Internal(System.Int32)");
    Vector3f result{};
    call(index, &result);
    return Vector3(result.x, result.y, result.z);
}

void Gyroscope::setEnabled_Internal(int32_t index, bool enabled)
{
    static auto call = OBJRT_ICALL(void(int32_t, bool),
                                   "VantaEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)");
    call(index, enabled);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::TouchPhase, "VantaEngine", "TouchPhase")
{
    // These numbers are what the engine stores in a touch's phase, so renumbering them would
    // change the meaning of the touches scripts read.
    c.Enum({{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
}

OBJRT_REGISTER(VantaEngine::IMECompositionMode, "VantaEngine", "IMECompositionMode")
{
    c.Enum({{"Auto", 0}, {"On", 1}, {"Off", 2}});
}

OBJRT_REGISTER(VantaEngine::KeyCode, "VantaEngine", "KeyCode")
{
    // Mouse button n has code 323 + n, so Mouse6 is 329 and the joystick buttons start right after
    // it at 330. Codes without a name here still work when cast from a number, as 97 does.
    c.Enum({{"None", 0},
            {"Mouse0", 323},
            {"Mouse1", 324},
            {"Mouse2", 325},
            {"Mouse3", 326},
            {"Mouse4", 327},
            {"Mouse5", 328},
            {"Mouse6", 329},
            {"JoystickButton0", 330}});
}

OBJRT_REGISTER(VantaEngine::Touch, "VantaEngine", "Touch")
{
    using T = VantaEngine::Touch;
    c.Field("m_FingerId", &T::m_FingerId, Private);
    // The fields are private and scripts read them through the getters below. The raw position and
    // time delta have no property but remain part of the struct the engine fills.
    c.Field("m_Position", &T::m_Position, Private);
    c.Field("m_RawPosition", &T::m_RawPosition, Private);
    c.Field("m_PositionDelta", &T::m_PositionDelta, Private);
    c.Field("m_TimeDelta", &T::m_TimeDelta, Private);
    c.Field("m_TapCount", &T::m_TapCount, Private);
    c.Field("m_Phase", &T::m_Phase, Private);
    c.Property("fingerId", &T::get_fingerId, nullptr, Public);
    c.Property("position", &T::get_position, nullptr, Public);
    c.Property("deltaPosition", &T::get_deltaPosition, nullptr, Public);
    c.Property("tapCount", &T::get_tapCount, nullptr, Public);
    c.Property("phase", &T::get_phase, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Gyroscope, "VantaEngine", "Gyroscope")
{
    using T = VantaEngine::Gyroscope;
    c.Sealed();
    c.Field("m_GyroIndex", &T::m_GyroIndex, Private);
    c.Ctor(&T::ctor);
    c.Property("gravity", &T::get_gravity, nullptr, Public);
    // The getter comes first and the setter second; a null getter makes the property write-only
    // for scripts, as with the two IME properties of Input.
    c.Property("enabled", nullptr, &T::set_enabled, Public);
    c.Method("gravity_Internal", &T::gravity_Internal, Private);
    c.Method("setEnabled_Internal", &T::setEnabled_Internal, Private);
}

OBJRT_REGISTER(VantaEngine::Input, "VantaEngine", "Input")
{
    using T = VantaEngine::Input;
    c.Sealed();
    // Registers the slot that get_gyro fills, which is null until the first request.
    c.StaticField("m_MainGyro", &T::Statics::m_MainGyro, Private);
    c.Method("GetKey", &T::GetKey, Public);
    c.Method("GetKeyDown", &T::GetKeyDown, Public);
    c.Method("GetKeyUp", &T::GetKeyUp, Public);
    c.Method("GetKeyInt", &T::GetKeyInt, Private);
    c.Method("GetKeyDownInt", &T::GetKeyDownInt, Private);
    c.Method("GetKeyUpInt", &T::GetKeyUpInt, Private);
    c.Method("GetMouseButton", &T::GetMouseButton, Public);
    c.Method("GetMouseButtonDown", &T::GetMouseButtonDown, Public);
    c.Method("GetMouseButtonUp", &T::GetMouseButtonUp, Public);
    c.Method("GetAxis", &T::GetAxis, Public);
    c.Method("GetAxisRaw", &T::GetAxisRaw, Public);
    c.Method("GetButtonDown", &T::GetButtonDown, Public);
    c.Property("mousePosition", &T::get_mousePosition, nullptr, Public);
    c.Property("mouseScrollDelta", &T::get_mouseScrollDelta, nullptr, Public);
    c.Property("mousePresent", &T::get_mousePresent, nullptr, Public);
    c.Property("touchSupported", &T::get_touchSupported, nullptr, Public);
    c.Property("inputString", &T::get_inputString, nullptr, Public);
    c.Property("acceleration", &T::get_acceleration, nullptr, Public);
    c.Property("touchCount", &T::get_touchCount, nullptr, Public);
    c.Method("GetTouch", &T::GetTouch, Public);
    c.Property("touches", &T::get_touches, nullptr, Public);
    c.Property("multiTouchEnabled", &T::get_multiTouchEnabled, nullptr, Public);
    c.Property("imeCompositionMode", nullptr, &T::set_imeCompositionMode, Public);
    c.Property("compositionString", &T::get_compositionString, nullptr, Public);
    c.Property("compositionCursorPos", nullptr, &T::set_compositionCursorPos, Public);
    c.Method("INTERNAL_set_compositionCursorPos", &T::INTERNAL_set_compositionCursorPos, Private);
    c.Property("gyro", &T::get_gyro, nullptr, Public);
    c.Method("mainGyroIndex_Internal", &T::mainGyroIndex_Internal, Private);
}
