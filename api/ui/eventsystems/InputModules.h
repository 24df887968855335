/*
 * Layers input handling so that the pointer work is written once and a concrete module drives it
 * from Process. Process is pure in BaseInputModule and PointerInputModule does not define it, so
 * of these modules only StandaloneInputModule and TouchInputModule can be instantiated. Mouse
 * input travels as a MouseState whose ButtonState entries each pair a button with a
 * MouseButtonEventData, which in turn joins the frame's press state to the pointer data. Touch
 * input travels as a bare PointerEventData with two flags beside it. ProcessPressAndRelease
 * accepts either kind, told apart by its touch argument.
 */
#pragma once
// Input modules, in VantaEngine.EventSystems: script components on the event system's
// game object that turn the engine's input into UI events. BaseInputModule holds the
// link to the event system, the reused event data and the shared algorithms (first
// usable hit, move direction with its dead zone, common ancestor, pointer enter and
// exit); PointerInputModule keeps one PointerEventData per pointer id, builds the
// mouse's and touches' pointer data with the raycast under them, and the movement and
// drag logic. StandaloneInputModule (mouse, keys) and TouchInputModule (touches; the
// mouse standing in where touches are not supported) add the press and release logic.
#include "api/services/Input.h"
#include "api/ui/eventsystems/EventData.h"
#include "api/ui/eventsystems/UIBehaviour.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>

namespace VantaEngine::EventSystems
{
// Declared forward because this header only holds an EventSystem through a Ref; code that calls
// into it has to include EventSystem.h itself.
class EventSystem;

class BaseInputModule : public UIBehaviour
{
    OBJRT_CLASS(BaseInputModule, UIBehaviour)

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    objrt::Ref<ResultList> m_RaycastResultCache;
    objrt::Ref<AxisEventData> m_AxisEventData;
    objrt::Ref<EventSystem> m_EventSystem;
    objrt::Ref<BaseEventData> m_BaseEventData;

    void ctor();
    objrt::Ref<EventSystem> get_eventSystem() { return m_EventSystem; }
    void OnEnable() override;
    void OnDisable() override;

    // The one operation without a default. A new module must define it, while the activation,
    // update and support operations below can be left as they are.
    virtual void Process() = 0;
    virtual objrt::Ref<AxisEventData> GetAxisEventData(float x, float y, float moveDeadZone);
    virtual objrt::Ref<BaseEventData> GetBaseEventData();
    // This default ignores the id and reports that no pointer is over an object; a module that
    // tracks pointers has to override it, as PointerInputModule does.
    virtual bool IsPointerOverGameObject(int32_t) { return false; }
    virtual bool ShouldActivateModule();
    // These three hooks are empty here, so a module overrides just the ones it needs.
    // TouchInputModule, for example, overrides DeactivateModule and UpdateModule but not
    // ActivateModule.
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    static RaycastResult FindFirstRaycast(objrt::Ref<ResultList> candidates);
    // Callers without a dead zone of their own get 0.6, so (0.5, 0) is judged exactly as
    // DetermineMoveDirection(0.5, 0, 0.6) would be. GetAxisEventData takes the dead zone from its
    // caller instead.
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static objrt::Ref<GameObject> FindCommonRoot(objrt::Ref<GameObject> g1, objrt::Ref<GameObject> g2);
    void HandlePointerExitAndEnter(objrt::Ref<PointerEventData> currentPointerData, objrt::Ref<GameObject> newEnterTarget);
};

// One mouse button in one frame: what the button did, and the pointer data that the resulting
// events carry.
class MouseButtonEventData : public System::Object
{
    OBJRT_CLASS(MouseButtonEventData, System::Object)

public:
    FramePressState buttonState;
    objrt::Ref<PointerEventData> buttonData;

    void ctor() { System::Object::ctor(); }
    bool PressedThisFrame()
    {
        // PressedAndReleased counts here and in ReleasedThisFrame, so a button that goes down and
        // up within one frame answers true to both. Testing for Pressed alone would lose the press
        // of such a quick click.
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame()
    {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }
};

// Labels a MouseButtonEventData with the button it belongs to, since the event data itself does
// not record a button next to its press state.
class ButtonState : public System::Object
{
    OBJRT_CLASS(ButtonState, System::Object)

public:
    InputButton m_Button;
    objrt::Ref<MouseButtonEventData> m_EventData;

    void ctor() { System::Object::ctor(); }
    InputButton get_button() { return m_Button; }
    void set_button(InputButton value) { m_Button = value; }
    objrt::Ref<MouseButtonEventData> get_eventData() { return m_EventData; }
    void set_eventData(objrt::Ref<MouseButtonEventData> value) { m_EventData = value; }
};

// Gathers the tracked buttons in one object, so GetMousePointerEventData can return them all
// together and a caller can ask for one by InputButton or for a press or release on any of them.
class MouseState : public System::Object
{
    OBJRT_CLASS(MouseState, System::Object)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<ButtonState>>> m_TrackedButtons;

    void ctor();
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    objrt::Ref<ButtonState> GetButtonState(InputButton button);
    void SetButtonState(InputButton button, FramePressState stateForMouseButton, objrt::Ref<PointerEventData> data);
};

class PointerInputModule : public BaseInputModule
{
    OBJRT_CLASS(PointerInputModule, BaseInputModule)

public:
    // The four ids must stay different from one another. The pointer table is keyed by id, so two
    // sources with the same id would share one PointerEventData and overwrite each other's
    // position and press state.
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    static constexpr int32_t kFakeTouchesId = -4;

    using PointerTable = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<PointerEventData>>;
    objrt::Ref<PointerTable> m_PointerData;
    objrt::Ref<MouseState> m_MouseState;

    void ctor();
    objrt::Ref<System::String> ToString() override;
    bool IsPointerOverGameObject(int32_t pointerId) override;
    virtual objrt::Ref<MouseState> GetMousePointerEventData();
    virtual void ProcessMove(objrt::Ref<PointerEventData> pointerEvent);
    virtual void ProcessDrag(objrt::Ref<PointerEventData> pointerEvent);

    bool GetPointerData(int32_t id, objrt::Ref<PointerEventData>& data, bool create);
    void RemovePointerData(objrt::Ref<PointerEventData> data);
    // Besides the pointer data it reports through pressed and released, the same pair of flags
    // that ProcessTouchPress and ProcessPressAndRelease take. They are separate values, so one
    // call can describe a touch that both began and ended.
    objrt::Ref<PointerEventData> GetTouchPointerEventData(Touch input, bool& pressed, bool& released);
    static FramePressState StateForMouseButton(int32_t buttonId);
    objrt::Ref<PointerEventData> GetLastPointerEventData(int32_t id);
    void ClearSelection();
    void DeselectIfSelectionChanged(objrt::Ref<GameObject> currentOverGo, objrt::Ref<BaseEventData> pointerEvent);

protected:
    // The press and release steps of one pointer, shared by the two modules; the touch
    // form enters before the press and exits after the release.
    void ProcessPressAndRelease(objrt::Ref<PointerEventData> pointerEvent, bool pressed, bool released, bool touch);

private:
    // Private and static: derived modules cannot call it, and it works on its two arguments
    // without touching the pointer table.
    static void CopyFromTo(objrt::Ref<PointerEventData> from, objrt::Ref<PointerEventData> to);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
};

enum class InputMode : int32_t
{
    Mouse = 0,
    Buttons = 1,
};

class StandaloneInputModule : public PointerInputModule
{
    OBJRT_CLASS(StandaloneInputModule, PointerInputModule)

public:
    float m_NextAction;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    objrt::Ref<System::String> m_HorizontalAxis;
    objrt::Ref<System::String> m_VerticalAxis;
    objrt::Ref<System::String> m_SubmitButton;
    objrt::Ref<System::String> m_CancelButton;
    float m_InputActionsPerSecond;
    objrt::Bool m_AllowActivationOnMobileDevice;

    void ctor();
    // A fixed answer with no field behind it: it reads Mouse whichever device was used last.
    InputMode get_inputMode() { return InputMode::Mouse; }
    bool get_allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    objrt::Ref<System::String> get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(objrt::Ref<System::String> value) { m_HorizontalAxis = value; }
    objrt::Ref<System::String> get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(objrt::Ref<System::String> value) { m_VerticalAxis = value; }
    objrt::Ref<System::String> get_submitButton() { return m_SubmitButton; }
    void set_submitButton(objrt::Ref<System::String> value) { m_SubmitButton = value; }
    objrt::Ref<System::String> get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(objrt::Ref<System::String> value) { m_CancelButton = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

private:
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    bool AllowMoveEventProcessing(float time);
    Vector2 GetRawMoveVector();
    void ProcessMouseEvent();
    // Static, so the decision rests on the two flags and the pointer data passed in, not on the
    // module's stored mouse positions.
    static bool UseMouse(bool pressed, bool released, objrt::Ref<PointerEventData> pointerData);
    void ProcessMousePress(objrt::Ref<MouseButtonEventData> data);
};

class TouchInputModule : public PointerInputModule
{
    OBJRT_CLASS(TouchInputModule, PointerInputModule)

public:
    // Declared here as well as in StandaloneInputModule rather than in the shared base, so each
    // module keeps its own pair of positions and one module's update does not disturb the other's.
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    objrt::Bool m_AllowActivationOnStandalone;

    void ctor();
    bool get_allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override;
    void Process() override;
    objrt::Ref<System::String> ToString() override;

private:
    bool UseFakeInput();
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(objrt::Ref<PointerEventData> pointerEvent, bool pressed, bool released);
};
} // namespace VantaEngine::EventSystems
