/*
 * Turns polled mouse, touch, axis and button input into event calls on game objects. Each pass
 * refreshes a persistent PointerEventData per pointer, raycasts to find the object under it, and
 * runs it through press, hover and drag handling, which dispatch through ExecuteEvents.
 * StandaloneInputModule adds navigation for the selected object; TouchInputModule handles fingers,
 * or the mouse in their place; both build on PointerInputModule. Press handling has to run before
 * ProcessDrag, because it stores the drag target and press position used there. The registrations
 * at the end list the classes and their members by name.
 */
#include "api/ui/eventsystems/InputModules.h"

#include "api/CommonClasses.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "objrt/fmt.h"

#include <cmath>
#include <string>

namespace VantaEngine::EventSystems
{
namespace
{
Vector2 Flat(Vector3 v) { return Vector2{v.x, v.y}; }
// Squared length, so callers compare it with squared limits and need no square root.
float SqrLength(Vector2 v) { return v.x * v.x + v.y * v.y; }
bool Approximately(float a, float b) { return Mathf::Approximately(a, b); }
objrt::Ref<System::String> Str(const char* text) { return System::String::NewUtf8(text); }
}

// --- BaseInputModule -------------------------------------------------------------

void BaseInputModule::ctor()
{
    // One result list reused by all raycasts of this module; each user clears it after taking the
    // first hit.
    m_RaycastResultCache = objrt::New<ResultList>();
    UIBehaviour::ctor();
}

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    // The EventSystem is taken from the same game object and kept. The event-data factories below
    // pass this field on, so OnEnable has to run before they are used.
    m_EventSystem = GetComponent<EventSystem>();
    m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    m_EventSystem->UpdateModules();
    UIBehaviour::OnDisable();
}

// The derived modules test this first and then look for actual input.
bool BaseInputModule::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// Takes the first entry that has a game object, so the order of the candidates decides which
// object wins.
RaycastResult BaseInputModule::FindFirstRaycast(objrt::Ref<ResultList> candidates)
{
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        RaycastResult candidate = candidates->get_Item(i);
        if (candidate.m_GameObject)
            return candidate;
    }
    // An empty result has no game object, and callers treat that as a pointer over nothing.
    return RaycastResult{};
}

// Reduces a vector to its dominant axis. With a dead zone of 0.6, (0.5, 0.3) has squared length
// 0.34, below 0.36, and gives None; (0.5, 0.4) has 0.41 and gives Right. When both axes are
// equally strong the vertical one wins, so (0.7, 0.7) gives Up.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Walks up from g1 and, for each step, up the whole chain of g2, so the first match is the deepest
// shared ancestor. The objects themselves count: if g2 is a child of g1, the result is g1. A null
// argument or separate hierarchies give null.
objrt::Ref<GameObject> BaseInputModule::FindCommonRoot(objrt::Ref<GameObject> g1, objrt::Ref<GameObject> g2)
{
    if (!g1 || !g2)
        return nullptr;
    for (objrt::Ref<Transform> t1 = g1->get_transform(); t1; t1 = t1->get_parent())
        for (objrt::Ref<Transform> t2 = g2->get_transform(); t2; t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

// Moves the hover state from the old target to the new one. For children A and B of a panel, going
// from A to B sends exit to A and enter to B, while the panel gets neither because it is the
// common root.
void BaseInputModule::HandlePointerExitAndEnter(objrt::Ref<PointerEventData> currentPointerData,
                                                objrt::Ref<GameObject> newEnterTarget)
{
    if (currentPointerData->get_pointerEnter() == newEnterTarget)
        return;
    // Null when either side is null, in which case the loops below run up to the topmost parent.
    objrt::Ref<GameObject> commonRoot = FindCommonRoot(currentPointerData->get_pointerEnter(), newEnterTarget);
    if (objrt::Ref<GameObject> entered = currentPointerData->get_pointerEnter())
    {
        for (objrt::Ref<Transform> t = entered->get_transform(); t; t = t->get_parent())
        {
            // The common root and everything above it are still hovered, so the exits stop short
            // of it.
            if (commonRoot && t == commonRoot->get_transform())
                break;
            ExecuteEvents::Execute<IPointerExitHandler>(t->get_gameObject(), currentPointerData,
                                                        ExecuteEvents::get_pointerExitHandler());
        }
    }
    if (newEnterTarget)
    {
        // When the new target is itself the common root, as on a move from a child to its parent,
        // the loop ends at once and no enter is sent.
        for (objrt::Ref<Transform> t = newEnterTarget->get_transform(); t && t->get_gameObject() != commonRoot;
             t = t->get_parent())
            ExecuteEvents::Execute<IPointerEnterHandler>(t->get_gameObject(), currentPointerData,
                                                         ExecuteEvents::get_pointerEnterHandler());
    }
    // Stored last, so the exit and enter handlers above still see the old target in pointerEnter.
    currentPointerData->set_pointerEnter(newEnterTarget);
}

// Returns the same object on each call, refilled. A handler that keeps the reference will see it
// change with the next move event.
objrt::Ref<AxisEventData> BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (!m_AxisEventData)
        m_AxisEventData = objrt::New<AxisEventData>(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->set_moveVector(Vector2{x, y});
    m_AxisEventData->set_moveDir(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventData;
}

// Reuses one object as well. Reset comes before each handout so that a used mark from an earlier
// event does not suppress the next one.
objrt::Ref<BaseEventData> BaseInputModule::GetBaseEventData()
{
    if (!m_BaseEventData)
        m_BaseEventData = objrt::New<BaseEventData>(m_EventSystem);
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

// --- MouseState --------------------------------------------------------------------

void MouseState::ctor()
{
    System::Object::ctor();
    m_TrackedButtons = objrt::New<System::Collections::Generic::List<objrt::Ref<ButtonState>>>();
}

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->get_eventData()->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->get_eventData()->ReleasedThisFrame())
            return true;
    return false;
}

// Finds the entry by linear search and creates it on first request, so the list holds one entry
// per button asked for.
objrt::Ref<ButtonState> MouseState::GetButtonState(InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->get_button() == button)
            return m_TrackedButtons->get_Item(i);
    objrt::Ref<ButtonState> tracked = objrt::New<ButtonState>();
    tracked->set_button(button);
    objrt::Ref<MouseButtonEventData> data = objrt::New<MouseButtonEventData>();
    // Start value of a new entry, which has no pointer data yet. SetButtonState overwrites the
    // state and supplies the data.
    data->buttonState = FramePressState::Pressed;
    tracked->set_eventData(data);
    m_TrackedButtons->Add(tracked);
    return tracked;
}

// Works on the existing entry, so the ButtonState objects persist and just their contents change
// from frame to frame.
void MouseState::SetButtonState(InputButton button, FramePressState stateForMouseButton, objrt::Ref<PointerEventData> data)
{
    objrt::Ref<ButtonState> tracked = GetButtonState(button);
    tracked->get_eventData()->buttonState = stateForMouseButton;
    tracked->get_eventData()->buttonData = data;
}

// --- PointerInputModule ------------------------------------------------------------

void PointerInputModule::ctor()
{
    m_PointerData = objrt::New<PointerTable>();
    m_MouseState = objrt::New<MouseState>();
    BaseInputModule::ctor();
}

// The return value says whether the data was newly created, not whether it was found. An existing
// entry gives false with data filled in; a missing one with create off gives false as well, so the
// caller has to look at data.
bool PointerInputModule::GetPointerData(int32_t id, objrt::Ref<PointerEventData>& data, bool create)
{
    if (!m_PointerData->TryGetValue(id, data) && create)
    {
        data = objrt::New<PointerEventData>(get_eventSystem());
        data->set_pointerId(id);
        m_PointerData->Add(id, data);
        return true;
    }
    return false;
}

// Removes by pointer id. When that id turns up again, GetPointerData creates fresh data and the
// touch counts as newly pressed.
void PointerInputModule::RemovePointerData(objrt::Ref<PointerEventData> data)
{
    m_PointerData->Remove(data->get_pointerId());
}

// Refreshes the data of one finger and reports press and release for this frame. A finger going
// from (100, 50) to (104, 47) gets a delta of (4, -3).
objrt::Ref<PointerEventData> PointerInputModule::GetTouchPointerEventData(Touch input, bool& pressed, bool& released)
{
    objrt::Ref<PointerEventData> pointerData = nullptr;
    const bool created = GetPointerData(input.get_fingerId(), pointerData, true);
    pointerData->Reset();
    // A finger without stored data counts as pressed even if its Began phase was not seen, so
    // later steps have a press to work from.
    pressed = created || input.get_phase() == TouchPhase::Began;
    released = input.get_phase() == TouchPhase::Canceled || input.get_phase() == TouchPhase::Ended;
    if (created)
        pointerData->set_position(input.get_position());
    if (pressed)
        pointerData->set_delta(Vector2{0, 0});
    else
    {
        const Vector2 position = input.get_position();
        // The stored position is still that of the last pass here; it is overwritten further down,
        // after the difference has been taken.
        const Vector2 last = pointerData->get_position();
        pointerData->set_delta(Vector2{position.x - last.x, position.y - last.y});
    }
    pointerData->set_position(input.get_position());
    // Touches are reported as the left button, so handlers that test the button treat a tap like a
    // left click.
    pointerData->set_button(InputButton::Left);
    get_eventSystem()->RaycastAll(pointerData, m_RaycastResultCache);
    // The hit has to be taken out before the cache is cleared for the next pointer.
    pointerData->set_pointerCurrentRaycast(FindFirstRaycast(m_RaycastResultCache));
    m_RaycastResultCache->Clear();
    return pointerData;
}

// Copies what all mouse buttons share: position, movement, scroll, raycast and hover. Press, click
// and drag state is left alone, because each button tracks its own.
void PointerInputModule::CopyFromTo(objrt::Ref<PointerEventData> from, objrt::Ref<PointerEventData> to)
{
    to->set_position(from->get_position());
    to->set_delta(from->get_delta());
    to->set_scrollDelta(from->get_scrollDelta());
    to->set_pointerCurrentRaycast(from->get_pointerCurrentRaycast());
    to->set_pointerEnter(from->get_pointerEnter());
}

// Both edges can fall into one frame, so that case is tested first. Otherwise a quick click would
// be reported as a press without its release.
FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

// Builds the state of the three mouse buttons from one position and one raycast. The left button's
// data is computed in full and is the source for the other two.
objrt::Ref<MouseState> PointerInputModule::GetMousePointerEventData()
{
    objrt::Ref<PointerEventData> leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    const Vector2 mouse = Flat(Input::get_mousePosition());
    // New data takes the current position first, so the first delta is (0, 0) rather than a jump
    // from the initial position.
    if (created)
        leftData->set_position(mouse);
    const Vector2 last = leftData->get_position();
    leftData->set_delta(Vector2{mouse.x - last.x, mouse.y - last.y});
    leftData->set_position(mouse);
    leftData->set_scrollDelta(Flat(Input::get_mouseScrollDelta()));
    leftData->set_button(InputButton::Left);
    get_eventSystem()->RaycastAll(leftData, m_RaycastResultCache);
    leftData->set_pointerCurrentRaycast(FindFirstRaycast(m_RaycastResultCache));
    m_RaycastResultCache->Clear();

    // Right and middle have their own ids and their own data, which lets a drag with one button
    // run independently of the others.
    objrt::Ref<PointerEventData> rightData = nullptr;
    GetPointerData(kMouseRightId, rightData, true);
    CopyFromTo(leftData, rightData);
    rightData->set_button(InputButton::Right);

    objrt::Ref<PointerEventData> middleData = nullptr;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->set_button(InputButton::Middle);

    // Button numbers map as 0 to left, 1 to right and 2 to middle. The states are set after all
    // three pointer objects are filled, since each state refers to one of them.
    m_MouseState->SetButtonState(InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

// Looks up without creating, so an unknown id gives null and leaves the table unchanged.
objrt::Ref<PointerEventData> PointerInputModule::GetLastPointerEventData(int32_t id)
{
    objrt::Ref<PointerEventData> data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

// Compares squared distances, and reaching the threshold exactly is enough. From (10, 10) to (13,
// 14) is 9 + 16 = 25, which starts a drag at a threshold of 5.
bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    const Vector2 d{pressPos.x - currentPos.x, pressPos.y - currentPos.y};
    return SqrLength(d) >= threshold * threshold;
}

// A raycast that hit nothing passes null here, which sends exit to everything hovered before.
void PointerInputModule::ProcessMove(objrt::Ref<PointerEventData> pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->get_pointerCurrentRaycast().m_GameObject);
}

// Begins a drag once the pointer is far enough from the press position, then sends a drag event
// for each pass in which the pointer moves. Both can happen in the same pass, so OnBeginDrag is
// followed directly by the first OnDrag.
void PointerInputModule::ProcessDrag(objrt::Ref<PointerEventData> pointerEvent)
{
    if (!pointerEvent->IsPointerMoving())
        return;
    if (pointerEvent->get_pointerDrag() && !pointerEvent->get_dragging() &&
        ShouldStartDrag(pointerEvent->get_pressPosition(), pointerEvent->get_position(),
                        static_cast<float>(get_eventSystem()->get_pixelDragThreshold()),
                        pointerEvent->get_useDragThreshold()))
    {
        ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent->get_pointerDrag(), pointerEvent,
                                                  ExecuteEvents::get_beginDragHandler());
        // Set after the call, so OnBeginDrag handlers still see dragging as false. From here on
        // the threshold is no longer tested.
        pointerEvent->set_dragging(true);
    }
    if (pointerEvent->get_dragging() && pointerEvent->get_pointerDrag())
    {
        // When a button inside a scroll area is pressed and the area is dragged, the button gets
        // its up event now and loses its click. If the same object is pressed and dragged, the
        // press stays and a click is still possible on release.
        if (pointerEvent->get_pointerPress() != pointerEvent->get_pointerDrag())
        {
            ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->get_pointerPress(), pointerEvent,
                                                      ExecuteEvents::get_pointerUpHandler());
            pointerEvent->set_eligibleForClick(false);
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->set_rawPointerPress(nullptr);
        }
        ExecuteEvents::Execute<IDragHandler>(pointerEvent->get_pointerDrag(), pointerEvent,
                                             ExecuteEvents::get_dragHandler());
    }
}

// Answers from the hover state of the last processed pass. An unknown pointer id counts as not
// being over anything.
bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    objrt::Ref<PointerEventData> lastPointer = GetLastPointerEventData(pointerId);
    return lastPointer && static_cast<bool>(lastPointer->get_pointerEnter());
}

// Sends the outstanding exit events before the pointers are forgotten. Clearing the table first
// would leave objects hovered with nobody to tell them otherwise.
void PointerInputModule::ClearSelection()
{
    objrt::Ref<BaseEventData> baseEventData = GetBaseEventData();
    for (auto entry : *m_PointerData)
        HandlePointerExitAndEnter(entry.value, nullptr);
    m_PointerData->Clear();
    get_eventSystem()->SetSelectedGameObject(nullptr, baseEventData);
}

// Compares the nearest selectable object under the pointer with the selection. A press on empty
// space finds null, so an existing selection is cleared. Selecting the new object is not done
// here.
void PointerInputModule::DeselectIfSelectionChanged(objrt::Ref<GameObject> currentOverGo,
                                                    objrt::Ref<BaseEventData> pointerEvent)
{
    objrt::Ref<GameObject> selectHandlerGO = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandlerGO != get_eventSystem()->get_currentSelectedGameObject())
        get_eventSystem()->SetSelectedGameObject(nullptr, pointerEvent);
}

objrt::Ref<System::String> PointerInputModule::ToString()
{
    const objrt::ClassInfo* klass = System::Object::klass();
    std::string text = "<b>Pointer Input Module of type: </b>" + detail::TypeText(klass) + "\n";
    for (auto entry : *m_PointerData)
    {
        if (!entry.value)
            continue;
        text += "<B>Pointer:</b> " + objrt::fmt::ToString(entry.key)->ToUtf8() + "\n";
        text += entry.value->ToString()->ToUtf8() + "\n";
    }
    return System::String::NewUtf8(text.c_str());
}

// Shared by mouse and touch. A press records the pressed object, click count and drag target; a
// release sends up, then click or drop, then end drag, and clears that state. If both flags are
// set, the two halves run in this order within one call.
void PointerInputModule::ProcessPressAndRelease(objrt::Ref<PointerEventData> pointerEvent, bool pressed, bool released,
                                                bool touch)
{
    objrt::Ref<GameObject> currentOverGo = pointerEvent->get_pointerCurrentRaycast().m_GameObject;
    if (pressed)
    {
        // A fresh press starts out as a possible click; ProcessDrag withdraws that if another
        // object is dragged.
        pointerEvent->set_eligibleForClick(true);
        pointerEvent->set_delta(Vector2{0, 0});
        pointerEvent->set_dragging(false);
        pointerEvent->set_useDragThreshold(true);
        // Origin for the distance test in ShouldStartDrag.
        pointerEvent->set_pressPosition(pointerEvent->get_position());
        pointerEvent->set_pointerPressRaycast(pointerEvent->get_pointerCurrentRaycast());
        DeselectIfSelectionChanged(currentOverGo, pointerEvent);
        // A finger has no hover before it lands, so the object gets its enter event here, ahead of
        // the down event. For the mouse, ProcessMove takes care of hovering.
        if (touch && pointerEvent->get_pointerEnter() != currentOverGo)
        {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
            pointerEvent->set_pointerEnter(currentOverGo);
        }

        objrt::Ref<GameObject> newPressed =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, pointerEvent,
                                                                 ExecuteEvents::get_pointerDownHandler());
        // Without a down handler the nearest click handler is remembered instead, so objects that
        // react just to clicks can still match on release.
        if (!newPressed)
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

        const float time = Time::get_unscaledTime();
        if (newPressed == pointerEvent->get_lastPress())
        {
            // Times are counted from press to press. After a press at 10.0, one on the same object
            // at 10.2 raises the count to 2; another at 10.6 is 0.4 later and starts again at 1.
            if (time - pointerEvent->get_clickTime() < 0.3f)
                pointerEvent->set_clickCount(pointerEvent->get_clickCount() + 1);
            else
                pointerEvent->set_clickCount(1);
        }
        else
            pointerEvent->set_clickCount(1);

        // Stored after the comparison with lastPress above, which needs the state from before this
        // press.
        pointerEvent->set_pointerPress(newPressed);
        pointerEvent->set_rawPointerPress(currentOverGo);
        pointerEvent->set_clickTime(time);

        // Chosen once, at press time, and kept until release, so the drag target stays the same
        // when the pointer moves over other objects.
        pointerEvent->set_pointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
        if (pointerEvent->get_pointerDrag())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(pointerEvent->get_pointerDrag(), pointerEvent,
                                                                    ExecuteEvents::get_initializePotentialDrag());
    }

    if (released)
    {
        // With no pressed object, for example after ProcessDrag cleared it, the target is null and
        // Execute does nothing.
        ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->get_pointerPress(), pointerEvent,
                                                  ExecuteEvents::get_pointerUpHandler());
        objrt::Ref<GameObject> pointerUpHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // Pressing and releasing over different children of one button still clicks, because both
        // resolve to the same click handler. Once the click branch is taken, no drop is sent.
        if (pointerEvent->get_pointerPress() == pointerUpHandler && pointerEvent->get_eligibleForClick())
            ExecuteEvents::Execute<IPointerClickHandler>(pointerEvent->get_pointerPress(), pointerEvent,
                                                         ExecuteEvents::get_pointerClickHandler());
        else if (pointerEvent->get_pointerDrag())
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, pointerEvent, ExecuteEvents::get_dropHandler());

        // Cleared after click and drop, whose handlers can still read the pressed object from the
        // event.
        pointerEvent->set_eligibleForClick(false);
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->set_rawPointerPress(nullptr);

        // A press that never became a drag has a drag target but no dragging flag, and so gets no
        // end event.
        if (pointerEvent->get_pointerDrag() && pointerEvent->get_dragging())
            ExecuteEvents::Execute<IEndDragHandler>(pointerEvent->get_pointerDrag(), pointerEvent,
                                                    ExecuteEvents::get_endDragHandler());
        pointerEvent->set_dragging(false);
        pointerEvent->set_pointerDrag(nullptr);

        if (touch)
        {
            // A lifted finger hovers over nothing. The exit goes to the first handler at or above
            // the hovered object.
            ExecuteEvents::ExecuteHierarchy<IPointerExitHandler>(pointerEvent->get_pointerEnter(), pointerEvent,
                                                                 ExecuteEvents::get_pointerExitHandler());
            pointerEvent->set_pointerEnter(nullptr);
        }
        else if (currentOverGo != pointerEvent->get_pointerEnter())
        {
            // Leaving to null first makes the hover start over: shared parents get an exit and an
            // enter too, where a direct move would skip them.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

// --- StandaloneInputModule -----------------------------------------------------------

void StandaloneInputModule::ctor()
{
    // Default names for the input queries below. They are registered as serialized fields and also
    // have setters, so a component can use others.
    m_HorizontalAxis = Str("Horizontal");
    m_VerticalAxis = Str("Vertical");
    m_SubmitButton = Str("Submit");
    m_CancelButton = Str("Cancel");
    // Ten actions per second means that a held direction repeats every 0.1 seconds.
    m_InputActionsPerSecond = 10.0f;
    PointerInputModule::ctor();
}

// Keeps the last two mouse samples. Their difference is what ShouldActivateModule uses to notice
// movement.
void StandaloneInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Flat(Input::get_mousePosition());
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || Input::get_mousePresent();
}

// Any one source is enough: submit, cancel, a deflected axis, mouse movement or the left button.
// The |= form queries all of them without stopping at the first hit.
bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    bool shouldActivate = Input::GetButtonDown(m_SubmitButton);
    shouldActivate |= Input::GetButtonDown(m_CancelButton);
    shouldActivate |= !Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f);
    shouldActivate |= !Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f);
    const Vector2 moved{m_MousePosition.x - m_LastMousePosition.x, m_MousePosition.y - m_LastMousePosition.y};
    shouldActivate |= SqrLength(moved) > 0.0f;
    shouldActivate |= Input::GetMouseButtonDown(0);
    return shouldActivate;
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    // Both samples start at the same point, so mouse movement from before the activation is not
    // counted.
    m_MousePosition = Flat(Input::get_mousePosition());
    m_LastMousePosition = m_MousePosition;
    objrt::Ref<GameObject> toSelect = get_eventSystem()->get_currentSelectedGameObject();
    // Keeps an existing selection and falls back to the configured first object, so navigation has
    // a starting point.
    if (!toSelect)
        toSelect = get_eventSystem()->get_firstSelectedGameObject();
    get_eventSystem()->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    // Without this, objects would keep their hover and selection state while another module is in
    // charge.
    ClearSelection();
}

// Each stage runs if the ones before it left the event unused: update, then move, then submit or
// cancel. A text field that uses the update event thus keeps the arrow keys to itself. Mouse
// handling runs in any case.
void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

// Submit and cancel are independent tests, so both can be sent in one pass. The result tells
// whether either handler marked the shared event as used.
bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    if (!get_eventSystem()->get_currentSelectedGameObject())
        return false;
    objrt::Ref<BaseEventData> data = GetBaseEventData();
    // The selection is read again for each call, because the submit handler may have changed it.
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute<ISubmitHandler>(get_eventSystem()->get_currentSelectedGameObject(), data,
                                               ExecuteEvents::get_submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute<ICancelHandler>(get_eventSystem()->get_currentSelectedGameObject(), data,
                                               ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

// A fresh key press passes at once, while a held axis has to wait until m_NextAction. Tapping
// quickly is therefore not held to the repeat rate.
bool StandaloneInputModule::AllowMoveEventProcessing(float time)
{
    bool allow = Input::GetButtonDown(m_HorizontalAxis);
    allow |= Input::GetButtonDown(m_VerticalAxis);
    allow |= time > m_NextAction;
    return allow;
}

// On the frame of a key press the axis may have barely moved, so it is snapped to full strength:
// 0.05 becomes 1 and gets past the dead zone. An axis at exactly 0 stays 0, and later frames use
// the raw value.
Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0)
            move.x = -1.0f;
        if (move.x > 0)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0)
            move.y = -1.0f;
        if (move.y > 0)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::get_unscaledTime();
    if (!AllowMoveEventProcessing(time))
        return false;
    const Vector2 movement = GetRawMoveVector();
    // The dead zone affects just the direction stored in the event. A movement of (0.3, 0) has
    // 0.09 against 0.36, so its direction is None, yet the test below still sends it.
    objrt::Ref<AxisEventData> axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    const Vector2 moveVector = axisEventData->get_moveVector();
    if (!Approximately(moveVector.x, 0.0f) || !Approximately(moveVector.y, 0.0f))
        ExecuteEvents::Execute<IMoveHandler>(get_eventSystem()->get_currentSelectedGameObject(), axisEventData,
                                             ExecuteEvents::get_moveHandler());
    // Set even if no event was sent. At 10 actions per second, a pass at time 5.0 blocks held
    // input until after 5.1.
    m_NextAction = time + 1.0f / m_InputActionsPerSecond;
    return axisEventData->get_used();
}

// A mouse at rest without button edges or scrolling needs no dispatch, so the whole mouse pass is
// skipped.
bool StandaloneInputModule::UseMouse(bool pressed, bool released, objrt::Ref<PointerEventData> pointerData)
{
    return pressed || released || pointerData->IsPointerMoving() || pointerData->IsScrolling();
}

void StandaloneInputModule::ProcessMouseEvent()
{
    objrt::Ref<MouseState> mouseData = GetMousePointerEventData();
    // Covers all three buttons, so a right click on an unmoving mouse still gets past the check
    // below.
    const bool pressed = mouseData->AnyPressesThisFrame();
    const bool released = mouseData->AnyReleasesThisFrame();
    objrt::Ref<MouseButtonEventData> leftButtonData = mouseData->GetButtonState(InputButton::Left)->get_eventData();
    if (!UseMouse(pressed, released, leftButtonData->buttonData))
        return;

    // Press handling comes first, since it sets the drag target and press position that
    // ProcessDrag reads. Hovering is updated once, with the left button's data, because all
    // buttons share one position.
    ProcessMousePress(leftButtonData);
    ProcessMove(leftButtonData->buttonData);
    ProcessDrag(leftButtonData->buttonData);

    ProcessMousePress(mouseData->GetButtonState(InputButton::Right)->get_eventData());
    ProcessDrag(mouseData->GetButtonState(InputButton::Right)->get_eventData()->buttonData);
    ProcessMousePress(mouseData->GetButtonState(InputButton::Middle)->get_eventData());
    ProcessDrag(mouseData->GetButtonState(InputButton::Middle)->get_eventData()->buttonData);

    const Vector2 scroll = leftButtonData->buttonData->get_scrollDelta();
    if (!Approximately(SqrLength(scroll), 0.0f))
    {
        // Finds the nearest scroll handler at or above the hit object. If there is none, the
        // dispatch below gets null and has nothing to call.
        objrt::Ref<GameObject> scrollHandler = ExecuteEvents::GetEventHandler<IScrollHandler>(
            leftButtonData->buttonData->get_pointerCurrentRaycast().m_GameObject);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(scrollHandler, leftButtonData->buttonData,
                                                        ExecuteEvents::get_scrollHandler());
    }
}

// Gives the selected object a chance to react in each pass. A used event makes Process skip
// navigation.
bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    if (!get_eventSystem()->get_currentSelectedGameObject())
        return false;
    objrt::Ref<BaseEventData> data = GetBaseEventData();
    ExecuteEvents::Execute<IUpdateSelectedHandler>(get_eventSystem()->get_currentSelectedGameObject(), data,
                                                   ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

void StandaloneInputModule::ProcessMousePress(objrt::Ref<MouseButtonEventData> data)
{
    // The final false selects mouse behaviour: no enter event on press, and hovering continues
    // after release.
    ProcessPressAndRelease(data->buttonData, data->PressedThisFrame(), data->ReleasedThisFrame(), false);
}

// --- TouchInputModule -----------------------------------------------------------------

void TouchInputModule::ctor()
{
    PointerInputModule::ctor();
}

void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Flat(Input::get_mousePosition());
}

// The switch lets the module run on devices without touch, where UseFakeInput then makes it read
// the mouse.
bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || Input::get_touchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !Input::get_touchSupported();
}

// With faked input a left press or mouse movement is enough. With real touches one finger that is
// down is needed.
bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (UseFakeInput())
    {
        bool wantsEnable = Input::GetMouseButtonDown(0);
        const Vector2 moved{m_MousePosition.x - m_LastMousePosition.x, m_MousePosition.y - m_LastMousePosition.y};
        wantsEnable |= SqrLength(moved) > 0.0f;
        return wantsEnable;
    }
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).get_phase();
        // Ended and Canceled do not count, so a finger that is just leaving does not activate the
        // module.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

// Plays the left mouse button as a single finger. It goes through the touch path, so hovering
// begins at the press and ends at the release.
void TouchInputModule::FakeTouches()
{
    objrt::Ref<MouseState> mouseData = GetMousePointerEventData();
    objrt::Ref<MouseButtonEventData> leftData = mouseData->GetButtonState(InputButton::Left)->get_eventData();
    // A finger that has just landed has not moved, so the mouse travel before the press is
    // dropped.
    if (leftData->PressedThisFrame())
        leftData->buttonData->set_delta(Vector2{0, 0});
    ProcessTouchPress(leftData->buttonData, leftData->PressedThisFrame(), leftData->ReleasedThisFrame());
    // Move and drag run while the button is held. Without this test a released mouse would keep
    // hovering, which a lifted finger cannot do.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(leftData->buttonData);
        ProcessDrag(leftData->buttonData);
    }
}

// Handles each finger separately with its own pointer data, so several presses and drags can run
// side by side.
void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        Touch input = Input::GetTouch(i);
        bool released = false;
        bool pressed = false;
        objrt::Ref<PointerEventData> pointer = GetTouchPointerEventData(input, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A finished touch gets no further hover or drag. Its data is removed after
        // ProcessTouchPress has sent the closing events that depend on it.
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
            RemovePointerData(pointer);
    }
}

void TouchInputModule::ProcessTouchPress(objrt::Ref<PointerEventData> pointerEvent, bool pressed, bool released)
{
    ProcessPressAndRelease(pointerEvent, pressed, released, true);
}

objrt::Ref<System::String> TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked" : "Input: Touch";
    text += "\n";
    if (UseFakeInput())
    {
        // With faked input there is one pointer, the left mouse button. Before the first pass it
        // does not exist yet and the line is left out.
        if (objrt::Ref<PointerEventData> pointerData = GetLastPointerEventData(kMouseLeftId))
            text += pointerData->ToString()->ToUtf8() + "\n";
    }
    else
        for (auto entry : *m_PointerData)
            text += "[" + objrt::fmt::ToString(entry.key)->ToUtf8() + ", " + entry.value->ToString()->ToUtf8() + "]\n";
    return System::String::NewUtf8(text.c_str());
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

// The strings are the names under which the members are registered, so renaming a C++ member does
// not change them by itself.
OBJRT_REGISTER(VantaEngine::EventSystems::BaseInputModule, "VantaEngine.EventSystems", "BaseInputModule")
{
    using T = VantaEngine::EventSystems::BaseInputModule;
    // Matches Process, which is registered as abstract below and which the two concrete modules
    // provide.
    c.Abstract();
    c.Field("m_RaycastResultCache", &T::m_RaycastResultCache, Family | NotSerialized);
    c.Field("m_AxisEventData", &T::m_AxisEventData, Private);
    c.Field("m_EventSystem", &T::m_EventSystem, Private);
    c.Field("m_BaseEventData", &T::m_BaseEventData, Private);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("Process", &T::Process, Public | Virtual | Abstract);
    c.Method("GetAxisEventData", &T::GetAxisEventData, Family | Virtual);
    c.Method("GetBaseEventData", &T::GetBaseEventData, Family | Virtual);
    c.Method("IsPointerOverGameObject", &T::IsPointerOverGameObject, Public | Virtual);
    c.Method("ShouldActivateModule", &T::ShouldActivateModule, Public | Virtual);
    c.Method("DeactivateModule", &T::DeactivateModule, Public | Virtual);
    c.Method("ActivateModule", &T::ActivateModule, Public | Virtual);
    c.Method("UpdateModule", &T::UpdateModule, Public | Virtual);
    c.Method("IsModuleSupported", &T::IsModuleSupported, Public | Virtual);
    c.Method("FindFirstRaycast", &T::FindFirstRaycast, Family | Static);
    // DetermineMoveDirection has two overloads, so the signature has to be given; the member name
    // alone would be ambiguous. This one is the form without a dead zone argument.
    c.Method<VantaEngine::EventSystems::MoveDirection(float, float)>("DetermineMoveDirection",
                                                                    &T::DetermineMoveDirection, Family | Static);
    c.Method<VantaEngine::EventSystems::MoveDirection(float, float, float)>("DetermineMoveDirection",
                                                                           &T::DetermineMoveDirection, Family | Static);
    c.Method("FindCommonRoot", &T::FindCommonRoot, Family | Static);
    c.Method("HandlePointerExitAndEnter", &T::HandlePointerExitAndEnter, Family);
}
OBJRT_REGISTER(VantaEngine::EventSystems::PointerInputModule, "VantaEngine.EventSystems", "PointerInputModule")
{
    using T = VantaEngine::EventSystems::PointerInputModule;
    c.Abstract();
    c.Const("kMouseLeftId", T::kMouseLeftId, Public);
    c.Const("kMouseRightId", T::kMouseRightId, Public);
    c.Const("kMouseMiddleId", T::kMouseMiddleId, Public);
    c.Const("kFakeTouchesId", T::kFakeTouchesId, Public);
    c.Field("m_PointerData", &T::m_PointerData, Family | NotSerialized);
    // Registered as not serialized, like the pointer table: both hold state of the running input
    // and are created anew in ctor.
    c.Field("m_MouseState", &T::m_MouseState, Private | InitOnly | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("IsPointerOverGameObject", &T::IsPointerOverGameObject, Public | Virtual);
    c.Method("GetMousePointerEventData", &T::GetMousePointerEventData, Family | Virtual);
    c.Method("ProcessMove", &T::ProcessMove, Family | Virtual);
    c.Method("ProcessDrag", &T::ProcessDrag, Family | Virtual);
    c.Method("RemovePointerData", &T::RemovePointerData, Family);
    c.Method("StateForMouseButton", &T::StateForMouseButton, Family | Static);
    c.Method("GetLastPointerEventData", &T::GetLastPointerEventData, Family);
    c.Method("ClearSelection", &T::ClearSelection, Family);
    c.Method("DeselectIfSelectionChanged", &T::DeselectIfSelectionChanged, Family);
}
OBJRT_REGISTER(VantaEngine::EventSystems::MouseButtonEventData, "VantaEngine.EventSystems", "MouseButtonEventData")
{
    using T = VantaEngine::EventSystems::MouseButtonEventData;
    // In C++ this class stands at namespace level; Nested registers it as belonging to
    // PointerInputModule. ButtonState and MouseState are handled the same way.
    c.Nested<VantaEngine::EventSystems::PointerInputModule>();
    c.Field("buttonState", &T::buttonState, Public);
    c.Field("buttonData", &T::buttonData, Public);
    c.Ctor(&T::ctor);
    c.Method("PressedThisFrame", &T::PressedThisFrame, Public);
    c.Method("ReleasedThisFrame", &T::ReleasedThisFrame, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::ButtonState, "VantaEngine.EventSystems", "ButtonState")
{
    using T = VantaEngine::EventSystems::ButtonState;
    c.Nested<VantaEngine::EventSystems::PointerInputModule>();
    c.Field("m_Button", &T::m_Button, Private);
    c.Field("m_EventData", &T::m_EventData, Private);
    c.Ctor(&T::ctor);
    c.Property("button", &T::get_button, &T::set_button, Public);
    c.Property("eventData", &T::get_eventData, &T::set_eventData, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::MouseState, "VantaEngine.EventSystems", "MouseState")
{
    using T = VantaEngine::EventSystems::MouseState;
    c.Nested<VantaEngine::EventSystems::PointerInputModule>();
    c.Field("m_TrackedButtons", &T::m_TrackedButtons, Private);
    c.Ctor(&T::ctor);
    c.Method("AnyPressesThisFrame", &T::AnyPressesThisFrame, Public);
    c.Method("AnyReleasesThisFrame", &T::AnyReleasesThisFrame, Public);
    c.Method("GetButtonState", &T::GetButtonState, Public);
    c.Method("SetButtonState", &T::SetButtonState, Public);
}
OBJRT_REGISTER(VantaEngine::EventSystems::InputMode, "VantaEngine.EventSystems", "InputMode")
{
    c.Nested<VantaEngine::EventSystems::StandaloneInputModule>();
    // The numbers are written out here, so they have to be kept equal to those of the C++ enum by
    // hand.
    c.Enum({{"Mouse", 0}, {"Buttons", 1}});
}
OBJRT_REGISTER(VantaEngine::EventSystems::StandaloneInputModule, "VantaEngine.EventSystems", "StandaloneInputModule")
{
    using T = VantaEngine::EventSystems::StandaloneInputModule;
    // The repeat timer and mouse samples belong to the running session and are not serialized,
    // unlike the axis names and rates that follow.
    c.Field("m_NextAction", &T::m_NextAction, Private | NotSerialized);
    c.Field("m_LastMousePosition", &T::m_LastMousePosition, Private | NotSerialized);
    c.Field("m_MousePosition", &T::m_MousePosition, Private | NotSerialized);
    c.Field("m_HorizontalAxis", &T::m_HorizontalAxis, Private);
    // Each SerializeField attribute follows the field it belongs to, so the pairs have to stay
    // together when fields are moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_VerticalAxis", &T::m_VerticalAxis, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_SubmitButton", &T::m_SubmitButton, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CancelButton", &T::m_CancelButton, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_InputActionsPerSecond", &T::m_InputActionsPerSecond, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_AllowActivationOnMobileDevice", &T::m_AllowActivationOnMobileDevice, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    // A null setter makes the property read-only.
    c.Property("inputMode", &T::get_inputMode, nullptr, Public);
    c.Property("allowActivationOnMobileDevice", &T::get_allowActivationOnMobileDevice,
               &T::set_allowActivationOnMobileDevice, Public);
    c.Property("inputActionsPerSecond", &T::get_inputActionsPerSecond, &T::set_inputActionsPerSecond, Public);
    c.Property("horizontalAxis", &T::get_horizontalAxis, &T::set_horizontalAxis, Public);
    c.Property("verticalAxis", &T::get_verticalAxis, &T::set_verticalAxis, Public);
    c.Property("submitButton", &T::get_submitButton, &T::set_submitButton, Public);
    c.Property("cancelButton", &T::get_cancelButton, &T::set_cancelButton, Public);
    c.Method("UpdateModule", &T::UpdateModule, Public | Virtual);
    c.Method("IsModuleSupported", &T::IsModuleSupported, Public | Virtual);
    c.Method("ShouldActivateModule", &T::ShouldActivateModule, Public | Virtual);
    c.Method("ActivateModule", &T::ActivateModule, Public | Virtual);
    c.Method("DeactivateModule", &T::DeactivateModule, Public | Virtual);
    c.Method("Process", &T::Process, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::EventSystems::TouchInputModule, "VantaEngine.EventSystems", "TouchInputModule")
{
    using T = VantaEngine::EventSystems::TouchInputModule;
    c.Field("m_LastMousePosition", &T::m_LastMousePosition, Private | NotSerialized);
    c.Field("m_MousePosition", &T::m_MousePosition, Private | NotSerialized);
    // The one serialized setting of this module; the mouse samples above it are refreshed by
    // UpdateModule.
    c.Field("m_AllowActivationOnStandalone", &T::m_AllowActivationOnStandalone, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("allowActivationOnStandalone", &T::get_allowActivationOnStandalone, &T::set_allowActivationOnStandalone,
               Public);
    c.Method("UpdateModule", &T::UpdateModule, Public | Virtual);
    c.Method("IsModuleSupported", &T::IsModuleSupported, Public | Virtual);
    c.Method("ShouldActivateModule", &T::ShouldActivateModule, Public | Virtual);
    c.Method("DeactivateModule", &T::DeactivateModule, Public | Virtual);
    c.Method("Process", &T::Process, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
}
