/*
 * Turns raw device state into named axis values and answers key, button and axis queries for the
 * frame. The setters store key bits and joystick values, ProcessInput then merges the joysticks
 * and updates the axes from that state, and ClearFrameState drops what belongs to one frame only.
 * Axes refer to keys by code, and a shared name table translates between codes and the names used
 * for defaults and serialization. Several axes may share a name, and the queries combine them.
 */
#include "runtime/player/InputManager.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <functional>
#include <map>

// ---------------------------------------------------------------------------
// Key names

namespace
{
struct KeyNameMaps
{
    // Sized to the full code range up front, so a code without a name reads as an empty string.
    std::vector<std::string> codeToName = std::vector<std::string>(kKeyCodeCount);
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, int, std::less<>> nameToCode;
};
KeyNameMaps* g_KeyNames = nullptr;

// KeyCodeToName returns a reference, so its empty answer needs storage that outlives the call.
const std::string& EmptyKeyName()
{
    static const std::string s_Empty;
    return s_Empty;
}

// Gives consecutive codes to the listed names, so the order of a list is its numbering: 271 with
// "enter", "equals", "up" makes "up" 273. Nothing is bounds-checked; first plus the list length
// must stay within the table.
void NameRange(std::vector<std::string>& names, int first, std::initializer_list<const char*> list)
{
    int code = first;
    for (const char* name : list)
        names[static_cast<size_t>(code++)] = name;
}

// Builds the table on demand, so lookups work before InitializeClass has run and again after
// CleanupClass.
KeyNameMaps& KeyNames()
{
    if (!g_KeyNames)
        BuildKeyNameTable();
    return *g_KeyNames;
}
}

void BuildKeyNameTable()
{
    if (!g_KeyNames)
        g_KeyNames = new KeyNameMaps;
    if (!g_KeyNames->nameToCode.empty())
        return;
    std::vector<std::string>& names = g_KeyNames->codeToName;
    NameRange(names, 8, {"backspace", "tab"});
    names[12] = "clear";
    names[13] = "return";
    names[19] = "pause";
    names[27] = "escape";
    names[32] = "space";
    // These codes equal their ASCII characters, so 48 is named "0". Code 37 is left without a
    // name.
    for (int code = 33; code <= 64; ++code)
        if (code != 37)
            names[static_cast<size_t>(code)] = std::string(1, static_cast<char>(code));
    // "[" backslash "]" "^" "_" "`", then "a" to "z".
    for (int code = 91; code <= 122; ++code)
        names[static_cast<size_t>(code)] = std::string(1, static_cast<char>(code));
    names[127] = "delete";
    for (int code = 160; code <= 255; ++code)
        names[static_cast<size_t>(code)] = "world " + std::to_string(code - 160);
    for (int digit = 0; digit <= 9; ++digit)
        names[static_cast<size_t>(256 + digit)] = "[" + std::to_string(digit) + "]";
    NameRange(names, 266, {"[.]", "[/]", "[*]", "[-]", "[+]"});
    NameRange(names, 271, {"enter", "equals", "up", "down", "right", "left"});
    NameRange(names, 277, {"insert", "home", "end", "page up", "page down"});
    for (int f = 1; f <= 15; ++f)
        names[static_cast<size_t>(281 + f)] = "f" + std::to_string(f);
    NameRange(names, 300,
              {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl",
               "right alt", "left alt", "right cmd", "left cmd", "left super"});
    NameRange(names, 312,
              {"right super", "alt gr", "compose", "help", "print screen", "sys req", "break", "menu", "power",
               "euro", "undo"});
    for (int button = 0; button <= 6; ++button)
        names[static_cast<size_t>(kFirstPointerButtonKey + button)] = "mouse " + std::to_string(button);
    // Each row takes 20 codes from 330 on, row 0 being the one for any joystick. Joystick 2 button
    // 5 is 330 + 20 * 2 + 5 = 375, and the last, joystick 11 button 19, is 569, exactly the end of
    // the table.
    for (int joystick = 0; joystick < kJoystickRowCount; ++joystick)
        for (int button = 0; button < kJoystickButtonCount; ++button)
        {
            int code = kFirstJoystickButtonKey + kJoystickButtonCount * joystick + button;
            names[static_cast<size_t>(code)] =
                joystick == 0 ? FormatString("joystick button %d", button)
                              : FormatString("joystick %d button %d", joystick, button);
        }

    // Walked in increasing code order: were a name listed twice, the higher code would win.
    for (int code = 0; code < kKeyCodeCount; ++code)
        if (!names[static_cast<size_t>(code)].empty())
            g_KeyNames->nameToCode[names[static_cast<size_t>(code)]] = code;
}

// The reference points into the table, so it holds only until CleanupClass deletes the maps.
const std::string& KeyCodeToName(int keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return EmptyKeyName();
    return KeyNames().codeToName[static_cast<size_t>(keyCode)];
}

int NameToKeyCode(std::string_view name)
{
    const auto& map = KeyNames().nameToCode;
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
}

void InputManager::InitializeClass()
{
    BuildKeyNameTable();
}

void InputManager::CleanupClass()
{
    delete g_KeyNames;
    g_KeyNames = nullptr;
}

// ---------------------------------------------------------------------------
// Axes

InputAxis::InputAxis(std::string name) : m_Name(std::move(name))
{
}

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrButton;
    gravity = 3.0f;
    sensitivity = 3.0f;
    snap = true;
}

// At 1000 per second, any frame of a millisecond or longer moves the value the whole way between 0
// and 1, so the axis behaves as an on/off button.
void InputAxis::MakeButtonAxis(int positive, int altPositive)
{
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = 0;
    altNegativeButton = 0;
    type = kKeyOrButton;
    gravity = 1000.0f;
    sensitivity = 1000.0f;
    snap = false;
}

void InputAxis::MakeMouseAxis(int axisIndex)
{
    type = kPointerMovement;
    axis = axisIndex;
    dead = 0.0f;
    sensitivity = 0.1f;
}

// Sets invert to false, so a caller that wants an inverted axis must set it afterwards, as
// AddDefaultAxes does.
void InputAxis::MakeJoystickAxis(int axisIndex)
{
    type = kJoystickAxis;
    axis = axisIndex;
    gravity = 0.0f;
    dead = 0.19f;
    sensitivity = 1.0f;
    snap = false;
    invert = false;
}

// Clamping at 0 keeps a large step from swinging the value to the other side: 0.05 with a step of
// 0.06 ends at 0, not -0.01.
void InputAxis::ApplyGravity(float deltaTime)
{
    if (gravity == 0.0f)
        return;
    float step = deltaTime * gravity;
    if (axisValue > 0.0f)
    {
        axisValue -= step;
        if (axisValue < 0.0f)
            axisValue = 0.0f;
    }
    else if (axisValue < 0.0f)
    {
        axisValue += step;
        if (axisValue > 0.0f)
            axisValue = 0.0f;
    }
}

// Key axes build on the previous frame's axisValue, so this must run once per frame; joystick and
// pointer axes are computed afresh from the input. ProcessInput has to merge the joystick rows
// first, because joyNum 0 reads row 0.
void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value of an inverted axis is negated; the evaluation works on the plain value.
    if (invert)
        axisValue = -axisValue;

    if (type == kJoystickAxis)
    {
        float raw = input.GetJoystickPosition(joyNum, axis);
        axisRawValue = raw;
        float v = raw * sensitivity;
        // Beyond the dead zone the rest of the range is stretched to start at 0, so the value does
        // not jump at the edge. With sensitivity 1 and dead 0.19, an input of 0.595 gives (0.595 -
        // 0.19) / 0.81 = 0.5, and 1.0 still gives 1.0.
        if (v > 1.0f)
            axisValue = 1.0f;
        else if (v < -1.0f)
            axisValue = -1.0f;
        else if (-dead < v && v < dead)
            axisValue = 0.0f;
        else if (v > 0.0f)
            axisValue = (v - dead) / (1.0f - dead);
        else
            axisValue = -((-v - dead) / (1.0f - dead));
    }
    else if (type == kPointerMovement)
    {
        float raw;
        switch (axis)
        {
            case 0: raw = input.GetPointerDelta().x; break;
            case 1: raw = input.GetPointerDelta().y; break;
            case 3: raw = input.GetScrollDelta().x; break;
            // Index 2, used by the default "Mouse ScrollWheel" axis, lands here, as does every
            // index other than 0, 1 and 3.
            default: raw = input.GetScrollDelta().y; break;
        }
        axisRawValue = raw;
        // Movement is neither clamped nor scaled by deltaTime, since it is already the distance
        // covered in the frame.
        axisValue = raw * sensitivity;
    }
    else if (type == kKeyOrButton)
    {
        // Unassigned keys hold code 0, which SetKeyState refuses to set, so they read as not
        // pressed.
        bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        axisRawValue = 0.0f;
        if (positive && negative)
        {
            // Both directions: the value stays.
        }
        else if (positive)
        {
            // Snapping spends this frame on reaching 0; growth towards 1 starts in the next one.
            if (snap && axisValue < 0.0f)
                axisValue = 0.0f;
            else
            {
                // Without snap, a value still on the opposite side gets gravity on top of
                // sensitivity. At -1 with both at 3 and a delta of 0.02, it moves to -0.94 and
                // then to -0.88.
                axisValue += deltaTime * sensitivity;
                if (axisValue < 0.0f)
                    axisValue += deltaTime * gravity;
            }
            if (axisValue > 1.0f)
                axisValue = 1.0f;
            axisRawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && axisValue > 0.0f)
                axisValue = 0.0f;
            else
            {
                axisValue -= deltaTime * sensitivity;
                if (axisValue > 0.0f)
                    axisValue -= deltaTime * gravity;
            }
            if (axisValue < -1.0f)
                axisValue = -1.0f;
            axisRawValue = -1.0f;
        }
        else
            ApplyGravity(deltaTime);
    }

    // Turns the value back to its outward sign. The matching negation at the top is needed because
    // the snap and gravity tests above compare the stored value's sign with the pressed direction.
    if (invert)
    {
        axisValue = -axisValue;
        axisRawValue = -axisRawValue;
    }
}

// ---------------------------------------------------------------------------
// Manager

InputManager::InputManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    AddDefaultAxes();
}

void InputManager::ResetToDefaults()
{
    m_Axes.clear();
    m_ImeComposition.clear();
    AddDefaultAxes();
}

// Appends without clearing, so a second call would duplicate the axes; ResetToDefaults empties the
// list first. Key and joystick versions of an axis share a name on purpose, since GetAxis picks
// the stronger. A key name missing from the table becomes code 0 and the key never fires.
void InputManager::AddDefaultAxes()
{
    auto key = [](const char* name) { return NameToKeyCode(name); };
    auto keyAxis = [&](const char* name, const char* p, const char* n, const char* ap, const char* an) {
        InputAxis axis(name);
        axis.MakeKeyAxis(key(p), key(n), key(ap), key(an));
        m_Axes.push_back(axis);
    };
    auto buttonAxis = [&](const char* name, const char* p, const char* ap) {
        InputAxis axis(name);
        // The null test is needed because a string_view cannot be made from a null pointer.
        axis.MakeButtonAxis(key(p), ap ? key(ap) : 0);
        m_Axes.push_back(axis);
    };
    auto mouseAxis = [&](const char* name, int index) {
        InputAxis axis(name);
        axis.MakeMouseAxis(index);
        m_Axes.push_back(axis);
    };
    auto joystickAxis = [&](const char* name, int index, bool invert) {
        InputAxis axis(name);
        axis.MakeJoystickAxis(index);
        axis.invert = invert;
        m_Axes.push_back(axis);
    };

    keyAxis("Horizontal", "right", "left", "d", "a");
    keyAxis("Vertical", "up", "down", "w", "s");
    buttonAxis("Fire1", "left ctrl", "mouse 0");
    buttonAxis("Fire2", "left alt", "mouse 1");
    buttonAxis("Fire3", "left cmd", "mouse 2");
    buttonAxis("Jump", "space", nullptr);
    mouseAxis("Mouse X", 0);
    mouseAxis("Mouse Y", 1);
    mouseAxis("Mouse ScrollWheel", 2);
    joystickAxis("Horizontal", 0, false);
    joystickAxis("Vertical", 1, true);
    buttonAxis("Fire1", "joystick button 0", nullptr);
    buttonAxis("Fire2", "joystick button 1", nullptr);
    buttonAxis("Fire3", "joystick button 2", nullptr);
    buttonAxis("Jump", "joystick button 3", nullptr);
    AddSubmitCancelAxes();
}

void InputManager::AddSubmitCancelAxes()
{
    const char* rows[3][3] = {
        {"Submit", "return", "joystick button 0"},
        {"Submit", "enter", "space"},
        {"Cancel", "escape", "joystick button 1"},
    };
    for (const auto& row : rows)
    {
        InputAxis axis(row[0]);
        axis.MakeButtonAxis(NameToKeyCode(row[1]), NameToKeyCode(row[2]));
        m_Axes.push_back(axis);
    }
}

// Serialization carries only the axis settings, so the live values and key bits are brought to a
// known zero state here.
void InputManager::CheckConsistency()
{
    ResetInputState();
}

void InputManager::SetKeyState(int keyCode, bool down)
{
    // Code 0 marks an unassigned key in every axis, so it is never set.
    if (keyCode <= 0 || keyCode >= kKeyCodeCount)
        return;
    if (down)
    {
        // Only a change from up to down counts as a press, so repeated down events for a held key
        // do not trigger GetKeyDown again. Releases follow the same rule: an up event for a key
        // not held records nothing.
        if (!m_HeldKeys.Test(keyCode))
            m_PressedThisFrame.Set(keyCode);
        m_HeldKeys.Set(keyCode);
    }
    else
    {
        if (m_HeldKeys.Test(keyCode))
            m_ReleasedThisFrame.Set(keyCode);
        m_HeldKeys.Reset(keyCode);
    }
}

void InputManager::SetJoystickPosition(int joystickRow, int axisIndex, float value)
{
    if (joystickRow < 0 || joystickRow >= kJoystickRowCount || axisIndex < 0 || axisIndex >= kJoystickAxisCount)
        return;
    m_JoystickAxisValues[joystickRow][axisIndex] = value;
}

float InputManager::GetJoystickPosition(int joystickRow, int axisIndex) const
{
    if (joystickRow < 0 || joystickRow >= kJoystickRowCount || axisIndex < 0 || axisIndex >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxisValues[joystickRow][axisIndex];
}

void InputManager::ProcessInput()
{
    // Row 0 holds, per axis, the value of largest magnitude over all joysticks.
    float* merged = m_JoystickAxisValues[0];
    for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        merged[axis] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
            if (std::fabs(m_JoystickAxisValues[row][axis]) > std::fabs(merged[axis]))
                merged[axis] = m_JoystickAxisValues[row][axis];

    TimeManager* time = GetTimeManager();
    // Without a time manager the delta is 0: key axes stop ramping, while joystick and pointer
    // axes still follow their input.
    float deltaTime = time ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick values and the pointer position persist, because they describe a lasting
// state rather than an event. Calling this before the queries of a frame are done would hide its
// presses and releases.
void InputManager::ClearFrameState()
{
    m_PressedThisFrame.Clear();
    m_ReleasedThisFrame.Clear();
    m_PointerDelta = {};
    m_ScrollDelta = {};
    m_TypedText.clear();
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.axisValue = 0.0f;
        axis.axisRawValue = 0.0f;
    }
    // Held keys vanish without being recorded as released, so GetKeyUp does not report them. A
    // later up event for such a key is ignored, and a further down event counts as a new press.
    m_HeldKeys.Clear();
    m_PressedThisFrame.Clear();
    m_ReleasedThisFrame.Clear();
    for (auto& row : m_JoystickAxisValues)
        for (float& value : row)
            value = 0.0f;
    m_PointerDelta = {};
    m_ScrollDelta = {};
}

bool InputManager::GetKey(int keyCode) const
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return false;
    // The pressed set is included so that a key tapped down and up within one frame still reads as
    // held for that frame.
    return m_HeldKeys.Test(keyCode) || m_PressedThisFrame.Test(keyCode);
}

bool InputManager::GetKeyDown(int keyCode) const
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return false;
    return m_PressedThisFrame.Test(keyCode);
}

bool InputManager::GetKeyUp(int keyCode) const
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return false;
    return m_ReleasedThisFrame.Test(keyCode);
}

// Compares magnitudes but returns the signed value: two "Horizontal" axes at 0.4 and -0.7 give
// -0.7.
float InputManager::GetAxis(std::string_view name) const
{
    float value = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.axisValue) > std::fabs(value))
            value = axis.axisValue;
    return value;
}

float InputManager::GetAxisRaw(std::string_view name) const
{
    float value = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetRawOrValue()) > std::fabs(value))
            value = axis.GetRawOrValue();
    return value;
}

bool InputManager::GetButtonDown(std::string_view name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        // Joystick and pointer axes are skipped, so the joystick "Horizontal" entry never counts
        // as a button, while the key entry of that name does.
        if (axis.type != InputAxis::kKeyOrButton || axis.m_Name != name)
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
            GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void InputManager::RegisterClass()
{
    RegisterClassRecordOf<InputManager>("InputManager", false);
}

InputManager* GetInputManager()
{
    // The cast is unchecked, so this slot must hold nothing but an InputManager; a null slot stays
    // null.
    return static_cast<InputManager*>(GetManagerInSlot(kInputManagerSlot));
}
