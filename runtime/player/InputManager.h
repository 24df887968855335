#pragma once
// The project's named input axes and the engine's picture of the input devices
// for the current frame. The application shell feeds it (key events, joystick
// values, pointer and scroll movement) before each frame; the player loop
// evaluates the axes once per frame and clears the frame's state at its end.
#include "runtime/objects/GameManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keys of every device share one space of codes; 0 is no key.
constexpr int kKeyCodeCount = 570;
constexpr int kFirstPointerButtonKey = 323; // "mouse 0"
constexpr int kFirstJoystickButtonKey = 330; // "joystick button 0"
constexpr int kJoystickButtonCount = 20;
constexpr int kJoystickRowCount = 12;  // row 0: any joystick; rows 1-11: joysticks 1-11
constexpr int kJoystickAxisCount = 20;

// The name of a key code; "" for a code without a name.
const std::string& KeyCodeToName(int keyCode);
// The code of an exact, case-sensitive key name; 0 for a name not in the table.
int NameToKeyCode(std::string_view name);
// Fills the two key-name maps once (a later call does nothing while they are filled).
void BuildKeyNameTable();

class InputManager;

// One named input axis.
class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kPointerMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() : InputAxis(std::string()) {}
    explicit InputAxis(std::string name);
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;
    InputAxis(InputAxis&&) = default;
    InputAxis& operator=(InputAxis&&) = default;
    virtual ~InputAxis() = default;

    // Presets of the default axes.
    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative);
    void MakeButtonAxis(int positive, int altPositive);
    void MakeMouseAxis(int axisIndex);
    void MakeJoystickAxis(int axisIndex);

    // Evaluates the axis for this frame; dt is the current clock's delta.
    virtual void Update(const InputManager& input, float deltaTime);
    // Moves the value towards 0 by dt × gravity, stopping exactly at 0.
    void ApplyGravity(float deltaTime);
    // The raw value of a key axis, the processed value of the other types.
    float GetRawOrValue() const { return type == kKeyOrButton ? axisRawValue : axisValue; }

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kKeyOrButton;
    float axisValue = 0.0f;
    float axisRawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
};

// 570 keys, code k at bit k mod 32 of word k / 32.
struct KeySet
{
    static constexpr int kWordCount = (kKeyCodeCount + 31) / 32;
    uint32_t words[kWordCount] = {};

    bool Test(int key) const { return (words[key >> 5] >> (key & 31)) & 1u; }
    void Set(int key) { words[key >> 5] |= 1u << (key & 31); }
    void Reset(int key) { words[key >> 5] &= ~(1u << (key & 31)); }
    void Clear()
    {
        for (uint32_t& word : words)
            word = 0;
    }
};

struct InputVector2
{
    float x = 0.0f;
    float y = 0.0f;
};

// The global manager of input (manager slot 1). Main thread only.
class InputManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 13;

    InputManager(MemoryLabel label, int mode);

    void CheckConsistency() override;
    // A manager made from code: the default axes.
    void Reset() override { ResetToDefaults(); }
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Empties the axes and the composition text, then adds the default axes.
    void ResetToDefaults();
    void AddDefaultAxes();
    void AddSubmitCancelAxes();

    // --- Platform feed (the application shell, before each frame) ---------------
    // A key went down (true) or up (false). Codes outside 1..569 are ignored.
    void SetKeyState(int keyCode, bool down);
    // A joystick axis value; a row or index outside the table is ignored.
    void SetJoystickPosition(int joystickRow, int axisIndex, float value);
    void SetPointerPosition(float x, float y) { m_PointerPosition = {x, y}; }
    void SetPointerDelta(float x, float y) { m_PointerDelta = {x, y}; }
    void SetScrollDelta(float x, float y) { m_ScrollDelta = {x, y}; }
    void SetTypedText(std::string text) { m_TypedText = std::move(text); }
    void SetImeComposition(std::string text) { m_ImeComposition = std::move(text); }

    // --- Per frame (the player loop) --------------------------------------------
    // Merges the joystick rows and updates every axis with the current clock's delta.
    void ProcessInput();
    // Ends the frame's pressed and released keys, movement deltas and typed text.
    void ClearFrameState();
    // Every axis and key state, the joystick values and the deltas back to zero.
    void ResetInputState();
    // The input-reset flag: the player loop samples it before the GUI events and at the
    // frame's end and resets the input when it became set in between; the GUI's
    // repaint clears it.
    void RequestInputReset() { m_InputResetFlag = 1; }
    void ClearInputResetFlag() { m_InputResetFlag = 0; }
    bool IsInputResetFlagSet() const { return m_InputResetFlag != 0; }

    // --- Queries ----------------------------------------------------------------
    // Codes outside 0..569 answer false.
    bool GetKey(int keyCode) const;
    bool GetKeyDown(int keyCode) const;
    bool GetKeyUp(int keyCode) const;
    // The value of largest magnitude over the axes of that name (the first of equal magnitudes); 0 for none.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    // Whether a key axis of that name had any of its keys pressed this frame.
    bool GetButtonDown(std::string_view name) const;
    float GetJoystickPosition(int joystickRow, int axisIndex) const;

    const InputVector2& GetPointerPosition() const { return m_PointerPosition; }
    const InputVector2& GetPointerDelta() const { return m_PointerDelta; }
    const InputVector2& GetScrollDelta() const { return m_ScrollDelta; }
    const std::string& GetTypedText() const { return m_TypedText; }
    const std::string& GetImeComposition() const { return m_ImeComposition; }
    void SetImeMode(int mode) { m_ImeMode = mode; }
    int GetImeMode() const { return m_ImeMode; }
    void SetImeCursorPosition(float x, float y) { m_ImeCursorPosition = {x, y}; }
    const InputVector2& GetImeCursorPosition() const { return m_ImeCursorPosition; }
    // Whether touches drive the mouse (buttons, position, delta); true from construction.
    bool IsTouchToMouseEnabled() const { return m_TouchToMouse; }
    void SetTouchToMouseEnabled(bool enabled) { m_TouchToMouse = enabled; }
    bool IsQuitRequested() const { return m_QuitRequested != 0; }
    // Only ever goes from clear to set.
    void RequestQuit() { m_QuitRequested = 1; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    // Class callbacks: registration, and the key-name maps' creation and destruction.
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

    static constexpr uint32_t kMetaSettings = 0x800;

private:
    std::vector<InputAxis> m_Axes;
    KeySet m_HeldKeys;
    KeySet m_PressedThisFrame;
    KeySet m_ReleasedThisFrame;
    InputVector2 m_PointerDelta;
    InputVector2 m_ScrollDelta;
    InputVector2 m_PointerPosition;
    float m_JoystickAxisValues[kJoystickRowCount][kJoystickAxisCount] = {};
    std::string m_TypedText;
    std::string m_ImeComposition;
    InputVector2 m_ImeCursorPosition;
    int32_t m_ImeMode = 0;
    uint8_t m_QuitRequested = 0;
    uint8_t m_InputResetFlag = 0;
    bool m_TouchToMouse = true;
};

// The manager in manager slot 1, or null before it exists.
InputManager* GetInputManager();

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // Keys are stored by name; a name not in the table reads as key code 0.
    auto transferKey = [&transfer](int32_t& keyCode, const char* name) {
        std::string keyName;
        if constexpr (TransferFunction::IsWriting())
            keyName = KeyCodeToName(keyCode);
        transfer.Transfer(keyName, name, InputManager::kMetaSettings);
        if constexpr (TransferFunction::IsReading())
            keyCode = NameToKeyCode(keyName);
    };
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    transferKey(negativeButton, "negativeButton");
    transferKey(positiveButton, "positiveButton");
    transferKey(altNegativeButton, "altNegativeButton");
    transferKey(altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", InputManager::kMetaSettings);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", InputManager::kMetaSettings);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kMetaSettings);
}
