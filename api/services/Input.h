#pragma once
// VantaEngine.Input: the frame's touches, keys, mouse buttons, named axes and
// buttons, the accelerometer, the gyroscope and the text-input (IME) state, as the
// engine's input step left them; VantaEngine.Touch, one touch as a 40-byte value;
// VantaEngine.Gyroscope, the handle of the device's one gyroscope.
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/register.h"

#include <cstddef>

namespace VantaEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// Key numbers 1..569 are valid for the key queries; mouse button b is Mouse0 + b.
enum class KeyCode : int32_t
{
    None = 0,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
    JoystickButton0 = 330,
};

// Filled by the engine as one block; the shell's touch record matches it field by field.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;

    int32_t get_fingerId() { return m_FingerId; }
    Vector2 get_position() { return m_Position; }
    Vector2 get_deltaPosition() { return m_PositionDelta; }
    int32_t get_tapCount() { return m_TapCount; }
    TouchPhase get_phase() { return m_Phase; }
};
static_assert(sizeof(Touch) == 40, "VantaEngine.Touch is 40 bytes");
static_assert(offsetof(Touch, m_Position) == 4 && offsetof(Touch, m_RawPosition) == 12 &&
                  offsetof(Touch, m_PositionDelta) == 20 && offsetof(Touch, m_TimeDelta) == 28 &&
                  offsetof(Touch, m_TapCount) == 32 && offsetof(Touch, m_Phase) == 36,
              "VantaEngine.Touch fields in declared order without padding");

class Gyroscope : public System::Object
{
    OBJRT_CLASS(Gyroscope, System::Object)

public:
    int32_t m_GyroIndex;

    void ctor(int32_t index)
    {
        System::Object::ctor();
        m_GyroIndex = index;
    }
    // The gravity of the last motion sample, readable before the gyroscope is enabled.
    Vector3 get_gravity() { return gravity_Internal(m_GyroIndex); }
    // Starts or stops the device's motion updates.
    void set_enabled(bool value) { setEnabled_Internal(m_GyroIndex, value); }

    static Vector3 gravity_Internal(int32_t index);
    static void setEnabled_Internal(int32_t index, bool enabled);
};

class Input : public System::Object
{
    OBJRT_CLASS(Input, System::Object)

public:
    struct Statics
    {
        objrt::Ref<Gyroscope> m_MainGyro;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Input>(); }

    static bool GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }
    // Key 0 is false; numbers outside 1..569 raise VantaException "Invalid KeyCode enum.".
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyUpInt(int32_t key);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static float GetAxis(objrt::Ref<System::String> axisName);
    static float GetAxisRaw(objrt::Ref<System::String> axisName);
    static bool GetButtonDown(objrt::Ref<System::String> buttonName);

    static Vector3 get_mousePosition();
    // (x, y, 0) of the engine's two-component scroll delta.
    static Vector3 get_mouseScrollDelta();
    static bool get_mousePresent() { return false; }
    static bool get_touchSupported() { return true; }
    static objrt::Ref<System::String> get_inputString();
    static Vector3 get_acceleration();

    static int32_t get_touchCount();
    // An index outside 0..touchCount-1 raises VantaException "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    // A new array on every read.
    static objrt::Ref<objrt::Array<Touch>> get_touches();
    static bool get_multiTouchEnabled();

    static void set_imeCompositionMode(IMECompositionMode value);
    static objrt::Ref<System::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 value) { INTERNAL_set_compositionCursorPos(value); }
    static void INTERNAL_set_compositionCursorPos(Vector2& value);

    // The same object on every read.
    static objrt::Ref<Gyroscope> get_gyro();
    static int32_t mainGyroIndex_Internal();
};
}
