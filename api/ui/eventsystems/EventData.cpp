/*
 * Holds the data that travels with an input event: the owning event system, the result of a
 * raycast, and a pointer's position, press and click state. The base event stores neither the
 * selection nor the input module but asks its event system each time, so the answers follow the
 * system's present state. The pointer event keeps separate raycasts for the present position and
 * for the press, and finds its cameras through them. The text methods produce multi-line dumps,
 * and the closing blocks register the types with the runtime by name.
 */
#include "api/ui/eventsystems/EventData.h"

#include "api/Camera.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/InputModules.h"
#include "api/ui/eventsystems/Raycasters.h"
#include "objrt/fmt.h"

#include <string>

namespace VantaEngine::EventSystems
{
namespace
{
// A null string becomes empty text, so the dumps below can join names and values without testing
// each one.
std::string Utf8(objrt::Ref<System::String> text) { return text ? text->ToUtf8() : std::string(); }
// Spelled with a capital, as .NET prints booleans.
std::string Text(bool value) { return value ? "True" : "False"; }
std::string Text(float value) { return Utf8(objrt::fmt::ToString(value)); }
std::string Text(int32_t value) { return Utf8(objrt::fmt::ToString(value)); }
}

// Null gives an empty string instead of a call on a missing object, which lets ToString print
// events whose targets are not set.
objrt::Ref<System::String> ObjectText(objrt::Ref<VantaEngine::Object> object)
{
    return object ? object->ToString() : System::String::NewUtf8("");
}

// The event system is only stored here, but the selection and input module accessors call through
// it without a test, so it has to be non-null before they are used.
void BaseEventData::ctor(objrt::Ref<EventSystem> eventSystem)
{
    System::Object::ctor();
    m_EventSystem = eventSystem;
}

objrt::Ref<BaseInputModule> BaseEventData::get_currentInputModule()
{
    return m_EventSystem->get_currentInputModule();
}

objrt::Ref<GameObject> BaseEventData::get_selectedObject()
{
    return m_EventSystem->get_currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(objrt::Ref<GameObject> value)
{
    // Passes this event along as the data for the selection change. The new selection is kept by
    // the event system, not here, so other events of the same system see it as well.
    m_EventSystem->SetSelectedGameObject(value, this);
}

bool RaycastResult::get_isValid() const
{
    // Both parts are needed: an object without the raycaster that found it, or a raycaster without
    // an object, does not count as a hit.
    return module && m_GameObject;
}

// Dropping both references makes get_isValid answer false. The normal is reset to straight up, (0,
// 1, 0), and not to zero, so it keeps unit length.
void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0;
    index = 0;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldNormal = Vector3{0, 1, 0};
    worldPosition = Vector3{0, 0, 0};
}

objrt::Ref<System::String> RaycastResult::ToString() const
{
    // Without a hit object or a raycaster the fields that need them print as nothing.
    std::string text = "Name: " + (m_GameObject ? Utf8(m_GameObject->get_name()) : std::string());
    std::string camera;
    std::string sortOrder;
    std::string renderOrder;
    if (module)
    {
        // The "module" line shows the Camera component on the raycaster's game object, not the
        // raycaster itself, and stays blank after its label when there is no such component.
        camera = Utf8(ObjectText(module->get_gameObject()->GetComponent<Camera>()));
        sortOrder = Text(module->get_sortOrderPriority());
        renderOrder = Text(module->get_renderOrderPriority());
    }
    // Each further entry starts with its own line break, so the text ends without one. The labels
    // are written even when there is no raycaster, which keeps the number of entries the same for
    // hits and misses.
    text += "\nmodule: " + camera;
    text += "\ndistance: " + Text(distance);
    text += "\nindex: " + Text(index);
    text += "\ndepth: " + Text(depth);
    text += "\nworldNormal: " + Utf8(worldNormal.ToString());
    text += "\nworldPosition: " + Utf8(worldPosition.ToString());
    text += "\nmodule.sortOrderPriority: " + sortOrder;
    text += "\nmodule.renderOrderPriority: " + renderOrder;
    text += "\nsortingLayer: " + Text(sortingLayer);
    text += "\nsortingOrder: " + Text(sortingOrder);
    return System::String::NewUtf8(text.c_str());
}

// Starts with no click pending, no drag and the drag threshold in force. The button begins as
// Left, so an event whose button is not set afterwards passes the left-button test in
// Toggle::OnPointerClick. The pointer id begins at -1, not 0.
void PointerEventData::ctor(objrt::Ref<EventSystem> eventSystem)
{
    BaseEventData::ctor(eventSystem);
    m_EligibleForClick = false;
    m_PointerId = -1;
    m_Position = Vector2{0, 0};
    m_Delta = Vector2{0, 0};
    m_PressPosition = Vector2{0, 0};
    m_ClickTime = 0.0f;
    m_ClickCount = 0;
    m_ScrollDelta = Vector2{0, 0};
    m_UseDragThreshold = true;
    m_Dragging = false;
    m_Button = InputButton::Left;
}

// Remembers the previous target on each real change. Starting from null, setting A gives press A
// and last null; setting null gives press null and last A; setting B then gives press B and last
// null, so m_LastPress goes back exactly one change.
void PointerEventData::set_pointerPress(objrt::Ref<GameObject> value)
{
    // Without this return, setting the same object twice would copy it into m_LastPress and lose
    // the earlier target.
    if (m_PointerPress == value)
        return;
    m_LastPress = m_PointerPress;
    m_PointerPress = value;
}

// Uses the raycast at the pointer's present position, while get_pressEventCamera uses the one
// stored for the press. The two cameras can differ when those raycasts came from different
// raycasters. Either is null when its raycast has no module, so callers must allow for that.
objrt::Ref<Camera> PointerEventData::get_enterEventCamera()
{
    return m_PointerCurrentRaycast.module ? m_PointerCurrentRaycast.module->get_eventCamera() : nullptr;
}

objrt::Ref<Camera> PointerEventData::get_pressEventCamera()
{
    return m_PointerPressRaycast.module ? m_PointerPressRaycast.module->get_eventCamera() : nullptr;
}

// Labels are wrapped in bold tags for a rich-text display. Unlike RaycastResult::ToString, each
// entry ends with a line break, so the result has one at the end.
objrt::Ref<System::String> PointerEventData::ToString()
{
    std::string text;
    text += "<b>Position</b>: " + Utf8(m_Position.ToString()) + "\n";
    text += "<b>delta</b>: " + Utf8(m_Delta.ToString()) + "\n";
    // The cast selects the bool overload of Text, giving True or False.
    text += "<b>eligibleForClick</b>: " + Text(static_cast<bool>(m_EligibleForClick)) + "\n";
    text += "<b>pointerEnter</b>: " + Utf8(ObjectText(m_PointerEnter)) + "\n";
    text += "<b>pointerPress</b>: " + Utf8(ObjectText(m_PointerPress)) + "\n";
    text += "<b>lastPointerPress</b>: " + Utf8(ObjectText(m_LastPress)) + "\n";
    text += "<b>pointerDrag</b>: " + Utf8(ObjectText(m_PointerDrag)) + "\n";
    text += "<b>Use Drag Threshold</b>: " + Text(static_cast<bool>(m_UseDragThreshold)) + "\n";
    return System::String::NewUtf8(text.c_str());
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

// Names and numbers are listed by hand here and must match the C++ enum. Left is 0 and None is 4,
// so a zero-filled value reads as Left; code that means "no direction" has to set None explicitly.
OBJRT_REGISTER(VantaEngine::EventSystems::MoveDirection, "VantaEngine.EventSystems", "MoveDirection")
{
    c.Enum({{"Left", 0}, {"Up", 1}, {"Right", 2}, {"Down", 3}, {"None", 4}});
}
OBJRT_REGISTER(VantaEngine::EventSystems::InputButton, "VantaEngine.EventSystems", "InputButton")
{
    c.Enum({{"Left", 0}, {"Right", 1}, {"Middle", 2}});
}
OBJRT_REGISTER(VantaEngine::EventSystems::FramePressState, "VantaEngine.EventSystems", "FramePressState")
{
    // Zero means Pressed here, so an unchanged button has to be given NotChanged, 3, explicitly.
    c.Enum({{"Pressed", 0}, {"Released", 1}, {"PressedAndReleased", 2}, {"NotChanged", 3}});
}
OBJRT_REGISTER(VantaEngine::EventSystems::BaseEventData, "VantaEngine.EventSystems", "BaseEventData")
{
    using T = VantaEngine::EventSystems::BaseEventData;
    // InitOnly fits the constructor, which assigns the event system once.
    c.Field("m_EventSystem", &T::m_EventSystem, Private | InitOnly);
    c.Field("m_Used", &T::m_Used, Private);
    c.Ctor(&T::ctor);
    c.Method("Reset", &T::Reset, Public | Virtual);
    c.Method("Use", &T::Use, Public | Virtual);
    // A null setter makes the property read-only; used is changed through methods, not by
    // assignment.
    c.Property("used", &T::get_used, nullptr, Public | Virtual);
    c.Property("currentInputModule", &T::get_currentInputModule, nullptr, Public);
    c.Property("selectedObject", &T::get_selectedObject, &T::set_selectedObject, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::AxisEventData, "VantaEngine.EventSystems", "AxisEventData")
{
    using T = VantaEngine::EventSystems::AxisEventData;
    // The string is the name the runtime knows the field by, and the pointer is the C++ member
    // behind it. Renaming the member needs a change to the pointer only; the string, angle
    // brackets included, must stay as it is for lookups by name to succeed.
    c.Field("<moveVector>k__BackingField", &T::m_MoveVector, Private);
    c.Field("<moveDir>k__BackingField", &T::m_MoveDir, Private);
    c.Ctor(&T::ctor);
    c.Property("moveVector", &T::get_moveVector, &T::set_moveVector, Public);
    c.Property("moveDir", &T::get_moveDir, &T::set_moveDir, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::RaycastResult, "VantaEngine.EventSystems", "RaycastResult")
{
    using T = VantaEngine::EventSystems::RaycastResult;
    c.Field("m_GameObject", &T::m_GameObject, Private);
    c.Field("module", &T::module, Public);
    c.Field("distance", &T::distance, Public);
    c.Field("index", &T::index, Public);
    c.Field("depth", &T::depth, Public);
    c.Field("sortingLayer", &T::sortingLayer, Public);
    c.Field("sortingOrder", &T::sortingOrder, Public);
    c.Field("worldPosition", &T::worldPosition, Public);
    c.Field("worldNormal", &T::worldNormal, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::PointerEventData, "VantaEngine.EventSystems", "PointerEventData")
{
    using T = VantaEngine::EventSystems::PointerEventData;
    c.Field("m_PointerPress", &T::m_PointerPress, Private);
    c.Field("<pointerEnter>k__BackingField", &T::m_PointerEnter, Private);
    c.Field("<lastPress>k__BackingField", &T::m_LastPress, Private);
    c.Field("<rawPointerPress>k__BackingField", &T::m_RawPointerPress, Private);
    c.Field("<pointerDrag>k__BackingField", &T::m_PointerDrag, Private);
    c.Field("<pointerCurrentRaycast>k__BackingField", &T::m_PointerCurrentRaycast, Private);
    c.Field("<pointerPressRaycast>k__BackingField", &T::m_PointerPressRaycast, Private);
    c.Field("<eligibleForClick>k__BackingField", &T::m_EligibleForClick, Private);
    c.Field("<pointerId>k__BackingField", &T::m_PointerId, Private);
    c.Field("<position>k__BackingField", &T::m_Position, Private);
    c.Field("<delta>k__BackingField", &T::m_Delta, Private);
    c.Field("<pressPosition>k__BackingField", &T::m_PressPosition, Private);
    c.Field("<worldPosition>k__BackingField", &T::m_WorldPosition, Private);
    c.Field("<worldNormal>k__BackingField", &T::m_WorldNormal, Private);
    c.Field("<clickTime>k__BackingField", &T::m_ClickTime, Private);
    c.Field("<clickCount>k__BackingField", &T::m_ClickCount, Private);
    c.Field("<scrollDelta>k__BackingField", &T::m_ScrollDelta, Private);
    c.Field("<useDragThreshold>k__BackingField", &T::m_UseDragThreshold, Private);
    c.Field("<dragging>k__BackingField", &T::m_Dragging, Private);
    c.Field("<button>k__BackingField", &T::m_Button, Private);
    c.Ctor(&T::ctor);
    c.Property("pointerEnter", &T::get_pointerEnter, &T::set_pointerEnter, Public);
    // Read-only because set_pointerPress maintains it; a separate setter would let it drift from
    // the real press history.
    c.Property("lastPress", &T::get_lastPress, nullptr, Public);
    c.Property("rawPointerPress", &T::get_rawPointerPress, &T::set_rawPointerPress, Public);
    c.Property("pointerDrag", &T::get_pointerDrag, &T::set_pointerDrag, Public);
    c.Property("pointerCurrentRaycast", &T::get_pointerCurrentRaycast, &T::set_pointerCurrentRaycast, Public);
    c.Property("pointerPressRaycast", &T::get_pointerPressRaycast, &T::set_pointerPressRaycast, Public);
    c.Property("eligibleForClick", &T::get_eligibleForClick, &T::set_eligibleForClick, Public);
    c.Property("pointerId", &T::get_pointerId, &T::set_pointerId, Public);
    c.Property("position", &T::get_position, &T::set_position, Public);
    c.Property("delta", &T::get_delta, &T::set_delta, Public);
    c.Property("pressPosition", &T::get_pressPosition, &T::set_pressPosition, Public);
    c.Property("worldPosition", &T::get_worldPosition, &T::set_worldPosition, Public);
    c.Property("worldNormal", &T::get_worldNormal, &T::set_worldNormal, Public);
    c.Property("clickTime", &T::get_clickTime, &T::set_clickTime, Public);
    c.Property("clickCount", &T::get_clickCount, &T::set_clickCount, Public);
    c.Property("scrollDelta", &T::get_scrollDelta, &T::set_scrollDelta, Public);
    c.Property("useDragThreshold", &T::get_useDragThreshold, &T::set_useDragThreshold, Public);
    c.Property("dragging", &T::get_dragging, &T::set_dragging, Public);
    c.Property("button", &T::get_button, &T::set_button, Public);
    c.Property("pointerPress", &T::get_pointerPress, &T::set_pointerPress, Public);
    // Both cameras are worked out from the stored raycasts at each read, so they have no field
    // above and no setter.
    c.Property("enterEventCamera", &T::get_enterEventCamera, nullptr, Public);
    c.Property("pressEventCamera", &T::get_pressEventCamera, nullptr, Public);
    c.Method("IsPointerMoving", &T::IsPointerMoving, Public);
    c.Method("IsScrolling", &T::IsScrolling, Public);
    c.Method("ToString", &T::ToString, Public | Virtual);
}
