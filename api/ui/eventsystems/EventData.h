/*
 * Holds the mutable state that travels with a UI event from its sender to the handlers.
 * BaseEventData carries the event system and the used flag, which the axis and pointer types
 * inherit and share through Use, get_used and Reset. The inline setters store what they are given
 * without checks or notice to anyone, so whoever fills an object must keep related fields in step.
 * Pointer data embeds its two RaycastResult records by value, which keeps the hit at press time
 * apart from the current hit. Those records also carry the keys by which hits are sorted.
 */
#pragma once
// The event data of the UI library's events, in VantaEngine.EventSystems: BaseEventData
// (selection, update, submit, cancel), AxisEventData (move) and PointerEventData
// (pointer, drag, drop, scroll), and RaycastResult, one hit of a raycaster. Input
// modules own and reuse these objects; handlers read them, mark them used and
// sometimes change them.
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace VantaEngine
{
class Camera;
}

namespace VantaEngine::EventSystems
{
class EventSystem;
class BaseRaycaster;
class BaseInputModule;

// The four directions run clockwise from left, so a zeroed value means Left and not None. Fresh
// axis data therefore has to set None explicitly.
enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// The mouse button a pointer-data object stands for.
enum class InputButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// What a mouse button did this frame.
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    // A press and a release within one frame need a value of their own, since either of the first
    // two alone would lose half of a quick click.
    PressedAndReleased = 2,
    NotChanged = 3,
};

class BaseEventData : public System::Object
{
    OBJRT_CLASS(BaseEventData, System::Object)

public:
    objrt::Ref<EventSystem> m_EventSystem;
    // Stays set until Reset runs, so an object reused for the next event has to be reset first or
    // it arrives already marked as used.
    objrt::Bool m_Used;

    void ctor(objrt::Ref<EventSystem> eventSystem);
    // Clears the flag and nothing else. Neither derived type here overrides it, so move vectors,
    // positions and raycast results keep their last values until a setter replaces them.
    virtual void Reset() { m_Used = false; }
    virtual void Use() { m_Used = true; }
    virtual bool get_used() { return m_Used; }
    objrt::Ref<BaseInputModule> get_currentInputModule();
    objrt::Ref<GameObject> get_selectedObject();
    void set_selectedObject(objrt::Ref<GameObject> value);
};

class AxisEventData : public BaseEventData
{
    OBJRT_CLASS(AxisEventData, BaseEventData)

public:
    Vector2 m_MoveVector;
    // Nothing here derives it from m_MoveVector; the sender sets both.
    MoveDirection m_MoveDir;

    void ctor(objrt::Ref<EventSystem> eventSystem)
    {
        // ctor is an ordinary method, so C++ does not chain to the base by itself; without this
        // call the base part would not be set up.
        BaseEventData::ctor(eventSystem);
        m_MoveVector = Vector2{0, 0};
        m_MoveDir = MoveDirection::None;
    }
    Vector2 get_moveVector() { return m_MoveVector; }
    void set_moveVector(Vector2 value) { m_MoveVector = value; }
    MoveDirection get_moveDir() { return m_MoveDir; }
    void set_moveDir(MoveDirection value) { m_MoveDir = value; }
};

// A plain value: the getters of PointerEventData return copies. To change one field of a stored
// hit, read the record, change the copy and pass it back through the setter.
struct RaycastResult
{
    objrt::Ref<GameObject> m_GameObject;
    // EventSystem::RaycastComparer compares cameras and raycaster priorities only when two hits
    // differ in this field.
    objrt::Ref<BaseRaycaster> module;
    // Nearer hits sort first, the opposite direction to depth, sortingLayer and sortingOrder,
    // where the larger value wins.
    float distance;
    // The last tie-break of the sort: the lower index goes first.
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;

    objrt::Ref<GameObject> get_gameObject() const { return m_GameObject; }
    void set_gameObject(objrt::Ref<GameObject> value) { m_GameObject = value; }
    // A raycaster and then a hit object.
    bool get_isValid() const;
    void Clear();
    objrt::Ref<System::String> ToString() const;
};

class PointerEventData : public BaseEventData
{
    OBJRT_CLASS(PointerEventData, BaseEventData)

public:
    objrt::Ref<GameObject> m_PointerPress;
    objrt::Ref<GameObject> m_PointerEnter;
    // Has a getter but no setter, because set_pointerPress maintains it.
    objrt::Ref<GameObject> m_LastPress;
    objrt::Ref<GameObject> m_RawPointerPress;
    objrt::Ref<GameObject> m_PointerDrag;
    RaycastResult m_PointerCurrentRaycast;
    RaycastResult m_PointerPressRaycast;
    objrt::Bool m_EligibleForClick;
    // Signed, as negative ids are in use: the IsPointerOverGameObject overload without a parameter
    // asks for -1.
    int32_t m_PointerId;
    Vector2 m_Position;
    Vector2 m_Delta;
    Vector2 m_PressPosition;
    Vector3 m_WorldPosition;
    Vector3 m_WorldNormal;
    float m_ClickTime;
    int32_t m_ClickCount;
    Vector2 m_ScrollDelta;
    objrt::Bool m_UseDragThreshold;
    objrt::Bool m_Dragging;
    InputButton m_Button;

    void ctor(objrt::Ref<EventSystem> eventSystem);

    objrt::Ref<GameObject> get_pointerEnter() { return m_PointerEnter; }
    void set_pointerEnter(objrt::Ref<GameObject> value) { m_PointerEnter = value; }
    objrt::Ref<GameObject> get_lastPress() { return m_LastPress; }
    objrt::Ref<GameObject> get_rawPointerPress() { return m_RawPointerPress; }
    void set_rawPointerPress(objrt::Ref<GameObject> value) { m_RawPointerPress = value; }
    objrt::Ref<GameObject> get_pointerDrag() { return m_PointerDrag; }
    void set_pointerDrag(objrt::Ref<GameObject> value) { m_PointerDrag = value; }
    RaycastResult get_pointerCurrentRaycast() { return m_PointerCurrentRaycast; }
    void set_pointerCurrentRaycast(RaycastResult value) { m_PointerCurrentRaycast = value; }
    RaycastResult get_pointerPressRaycast() { return m_PointerPressRaycast; }
    void set_pointerPressRaycast(RaycastResult value) { m_PointerPressRaycast = value; }
    bool get_eligibleForClick() { return m_EligibleForClick; }
    void set_eligibleForClick(bool value) { m_EligibleForClick = value; }
    int32_t get_pointerId() { return m_PointerId; }
    void set_pointerId(int32_t value) { m_PointerId = value; }
    Vector2 get_position() { return m_Position; }
    void set_position(Vector2 value) { m_Position = value; }
    Vector2 get_delta() { return m_Delta; }
    void set_delta(Vector2 value) { m_Delta = value; }
    Vector2 get_pressPosition() { return m_PressPosition; }
    void set_pressPosition(Vector2 value) { m_PressPosition = value; }
    Vector3 get_worldPosition() { return m_WorldPosition; }
    void set_worldPosition(Vector3 value) { m_WorldPosition = value; }
    Vector3 get_worldNormal() { return m_WorldNormal; }
    void set_worldNormal(Vector3 value) { m_WorldNormal = value; }
    float get_clickTime() { return m_ClickTime; }
    void set_clickTime(float value) { m_ClickTime = value; }
    int32_t get_clickCount() { return m_ClickCount; }
    void set_clickCount(int32_t value) { m_ClickCount = value; }
    Vector2 get_scrollDelta() { return m_ScrollDelta; }
    void set_scrollDelta(Vector2 value) { m_ScrollDelta = value; }
    bool get_useDragThreshold() { return m_UseDragThreshold; }
    void set_useDragThreshold(bool value) { m_UseDragThreshold = value; }
    bool get_dragging() { return m_Dragging; }
    void set_dragging(bool value) { m_Dragging = value; }
    InputButton get_button() { return m_Button; }
    void set_button(InputButton value) { m_Button = value; }

    objrt::Ref<GameObject> get_pointerPress() { return m_PointerPress; }
    // A different object moves the current one into lastPress first.
    void set_pointerPress(objrt::Ref<GameObject> value);
    objrt::Ref<Camera> get_enterEventCamera();
    objrt::Ref<Camera> get_pressEventCamera();
    // Compares the squared length with zero, which spares a square root: a delta of (3, -4) gives
    // 25 and counts as moving, (0, 0) does not. No drag threshold is applied here.
    bool IsPointerMoving() { return m_Delta.x * m_Delta.x + m_Delta.y * m_Delta.y > 0.0f; }
    // Either axis is enough: (0, -1) gives 1, so downward and sideways scrolling count as well.
    bool IsScrolling() { return m_ScrollDelta.x * m_ScrollDelta.x + m_ScrollDelta.y * m_ScrollDelta.y > 0.0f; }
    objrt::Ref<System::String> ToString() override;
};

// The text form of an engine object for the event data's texts: nothing for none.
objrt::Ref<System::String> ObjectText(objrt::Ref<VantaEngine::Object> object);
} // namespace VantaEngine::EventSystems
