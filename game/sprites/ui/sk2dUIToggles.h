/*
 * Declares controls that hook their item's events in OnEnable and unhook them in OnDisable, so a
 * disabled control ignores presses. The group has no input of its own: it learns of a change
 * through its buttons' OnToggle and answers by calling set_IsOn on the others. Changes can be
 * reported both through a typed event and through a message sent by method name. The buttons'
 * Start applies the current state to their objects without raising an event.
 */
#pragma once
// Selection controls on UI items: an on/off toggle button, a group keeping at
// most one of its buttons on, and a button cycling through several states.
#include "game/sprites/sk2dTextMesh.h"
#include "game/sprites/ui/sk2dUIItem.h"

namespace game
{
class sk2dUIToggleButton : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIToggleButton, sk2dUIBaseItemControl)

public:
    using ToggleHandler = System::Action<objrt::Ref<sk2dUIToggleButton>>;

    objrt::Ref<VantaEngine::GameObject> offStateGO;
    objrt::Ref<VantaEngine::GameObject> onStateGO;
    // False reacts to the item's OnClick, true already to OnDown.
    objrt::Bool activateOnPress;
    objrt::Bool isOn;
    // Written by the group when it takes or releases the button. While true, a press can't turn
    // the button off, but set_IsOn(false) still can.
    objrt::Bool isInToggleGroup;
    objrt::Ref<System::String> SendMessageOnToggleMethodName;
    objrt::Ref<ToggleHandler> OnToggle;

    void ctor();
    bool get_IsOn() { return isOn; }
    void set_IsOn(bool value);
    bool get_IsInToggleGroup() { return isInToggleGroup; }
    void set_IsInToggleGroup(bool value) { isInToggleGroup = value; }
    void add_OnToggle(objrt::Ref<ToggleHandler> h) { objrt::AddHandler(OnToggle, h); }
    void remove_OnToggle(objrt::Ref<ToggleHandler> h) { objrt::RemoveHandler(OnToggle, h); }
    void Start() { SetState(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void ButtonClick();
    void ButtonDown();

private:
    void Subscribe(bool add);
    void SetState();
    void ButtonToggle();
    void RaiseToggle();
};

// A toggle button with a label describing it (the label is the scene's to fill).
class sk2dUIToggleControl : public sk2dUIToggleButton
{
    OBJRT_CLASS(sk2dUIToggleControl, sk2dUIToggleButton)

public:
    objrt::Ref<sk2dTextMesh> descriptionTextMesh;
    void ctor() { sk2dUIToggleButton::ctor(); }
};

// Keeps three things in step: the buttons' isOn, selectedIndex and selectedToggleButton. Changes
// should go through the methods, since writing one of the fields directly updates none of the
// others.
class sk2dUIToggleButtonGroup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIToggleButtonGroup, VantaEngine::RiziBehaviour)

public:
    using Buttons = objrt::Array<objrt::Ref<sk2dUIToggleButton>>;
    using ChangeHandler = System::Action<objrt::Ref<sk2dUIToggleButtonGroup>>;

    objrt::Ref<Buttons> toggleBtns;
    objrt::Ref<VantaEngine::GameObject> sendMessageTarget;
    // -1 when nothing is selected. The stored value also chooses the button that Awake turns on.
    int32_t selectedIndex;
    objrt::Ref<sk2dUIToggleButton> selectedToggleButton;
    objrt::Ref<System::String> SendMessageOnChangeMethodName;
    objrt::Ref<ChangeHandler> OnChange;

    void ctor();
    objrt::Ref<Buttons> get_ToggleBtns() { return toggleBtns; }
    int32_t get_SelectedIndex() { return selectedIndex; }
    void set_SelectedIndex(int32_t value);
    objrt::Ref<sk2dUIToggleButton> get_SelectedToggleButton() { return selectedToggleButton; }
    // btn must already be on, or be null to clear the selection; a button that is off is ignored.
    void set_SelectedToggleButton(objrt::Ref<sk2dUIToggleButton> btn) { ButtonToggle(btn); }
    void AddNewToggleButtons(objrt::Ref<Buttons> buttons);
    void add_OnChange(objrt::Ref<ChangeHandler> h) { objrt::AddHandler(OnChange, h); }
    void remove_OnChange(objrt::Ref<ChangeHandler> h) { objrt::RemoveHandler(OnChange, h); }
    void Awake() { Setup(); }
    void ButtonToggle(objrt::Ref<sk2dUIToggleButton> btn);

private:
    void Setup();
    void ClearExistingToggleBtns();
    void SetToggleButtonUsingSelectedIndex();
    void SetSelectedIndexFromSelectedToggleButton();
    // A missing array counts as empty, so the loops need no null check of their own.
    int32_t Count() const { return toggleBtns ? toggleBtns->Length() : 0; }
};

// Switches an array of objects by index. Unlike the toggle button's set_IsOn, set_Index sends the
// message as well, so changes from code and from presses report alike.
class sk2dUIMultiStateToggleButton : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIMultiStateToggleButton, sk2dUIBaseItemControl)

public:
    using States = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    using StateHandler = System::Action<objrt::Ref<sk2dUIMultiStateToggleButton>>;

    objrt::Ref<States> states;
    objrt::Bool activateOnPress;
    // set_Index clamps it to 0..Count()-1, or to 0 with no states.
    int32_t index;
    objrt::Ref<System::String> SendMessageOnStateToggleMethodName;
    objrt::Ref<StateHandler> OnStateToggle;

    void ctor();
    int32_t get_Index() { return index; }
    void set_Index(int32_t value);
    void add_OnStateToggle(objrt::Ref<StateHandler> h) { objrt::AddHandler(OnStateToggle, h); }
    void remove_OnStateToggle(objrt::Ref<StateHandler> h) { objrt::RemoveHandler(OnStateToggle, h); }
    void Start() { SetState(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void ButtonClick();
    void ButtonDown();

private:
    void Subscribe(bool add);
    void SetState();
    void ButtonToggle();
    int32_t Count() const { return states ? states->Length() : 0; }
};
} // namespace game
