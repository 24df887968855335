/*
 * Turns item presses into state changes and passes them on to listeners. A toggle button flips
 * isOn, updates its objects, then raises OnToggle; a group adds its own handler to that event, so
 * a button coming on turns the others off and moves the selection. The multi-state button works
 * alone and steps an index round its array. Handlers run inside the call that changed the state,
 * so groups and buttons call back into each other until an early return ends the chain.
 */
#include "game/sprites/ui/sk2dUIToggles.h"

#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

// --- toggle button ---

void sk2dUIToggleButton::ctor()
{
    sk2dUIBaseItemControl::ctor();
    isOn = true;
    SendMessageOnToggleMethodName = String::Empty();
}

// Both events are hooked whatever activateOnPress says; the handlers test the flag when the event
// comes, so it can change while the button is enabled. A uiItem assigned after OnEnable is first
// picked up at the next OnEnable.
void sk2dUIToggleButton::Subscribe(bool add)
{
    if (!uiItem)
        return;
    objrt::SetHandler(add, uiItem->OnClick, objrt::NewDelegate<Plain>(this, &sk2dUIToggleButton::ButtonClick));
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &sk2dUIToggleButton::ButtonDown));
}

void sk2dUIToggleButton::SetState()
{
    ChangeGameObjectActiveStateWithNullCheck(offStateGO, !isOn);
    ChangeGameObjectActiveStateWithNullCheck(onStateGO, isOn);
}

void sk2dUIToggleButton::RaiseToggle()
{
    if (Ref<ToggleHandler> h = OnToggle)
        h->Invoke(this);
}

// Sets the state from code. An unchanged value raises nothing, so a group can switch off all its
// buttons without events from those already off. Unlike ButtonToggle it ignores isInToggleGroup
// and sends no message, just OnToggle.
void sk2dUIToggleButton::set_IsOn(bool value)
{
    if (value == static_cast<bool>(isOn))
        return;
    isOn = value;
    SetState();
    RaiseToggle();
}

void sk2dUIToggleButton::ButtonClick()
{
    if (!activateOnPress)
        ButtonToggle();
}

void sk2dUIToggleButton::ButtonDown()
{
    if (activateOnPress)
        ButtonToggle();
}

// Handles a press. A group member that is on ignores it, so pressing the selected button can't
// leave the group with none on. isOn and the objects change before OnToggle, so listeners see the
// new state, and a group's handler has finished before the message goes out.
void sk2dUIToggleButton::ButtonToggle()
{
    if (isOn && isInToggleGroup)
        return;
    isOn = !isOn;
    SetState();
    RaiseToggle();
    DoSendMessage(SendMessageOnToggleMethodName, Ref<System::Object>(this));
}

// --- group ---

void sk2dUIToggleButtonGroup::ctor()
{
    VE::RiziBehaviour::ctor();
    SendMessageOnChangeMethodName = String::Empty();
}

// Switches each button off before adding the handler, so this reset doesn't call back into the
// group. The button at selectedIndex is then turned on through the usual path, which raises
// OnChange if the selection is new.
void sk2dUIToggleButtonGroup::Setup()
{
    auto handler = objrt::NewDelegate<sk2dUIToggleButton::ToggleHandler>(this, &sk2dUIToggleButtonGroup::ButtonToggle);
    for (int32_t i = 0; i < Count(); ++i)
        if (Ref<sk2dUIToggleButton> b = (*toggleBtns)[i])
        {
            b->set_IsInToggleGroup(true);
            b->set_IsOn(false);
            b->add_OnToggle(handler);
        }
    SetToggleButtonUsingSelectedIndex();
}

void sk2dUIToggleButtonGroup::ClearExistingToggleBtns()
{
    if (!toggleBtns)
        return;
    auto handler = objrt::NewDelegate<sk2dUIToggleButton::ToggleHandler>(this, &sk2dUIToggleButtonGroup::ButtonToggle);
    for (int32_t i = 0; i < Count(); ++i)
        if (Ref<sk2dUIToggleButton> b = (*toggleBtns)[i])
        {
            b->set_IsInToggleGroup(false);
            // The handler goes first, so that switching the button off no longer reaches the
            // group.
            b->remove_OnToggle(handler);
            b->set_IsOn(false);
        }
}

// An index in range just turns its button on; OnToggle then leads to ButtonToggle, which switches
// the others off. Anything else, such as 3 with three buttons, becomes -1 and clears the
// selection. A null entry in range changes nothing.
void sk2dUIToggleButtonGroup::SetToggleButtonUsingSelectedIndex()
{
    if (selectedIndex >= 0 && selectedIndex < Count())
    {
        if (Ref<sk2dUIToggleButton> b = (*toggleBtns)[selectedIndex])
            b->set_IsOn(true);
    }
    else
    {
        selectedIndex = -1;
        ButtonToggle(nullptr);
    }
}

// Makes btn the selection; null means none. A button that is off returns at once, which also stops
// the recursion: each set_IsOn(false) that changes a button raises OnToggle, and that comes back
// here with a button that is off.
void sk2dUIToggleButtonGroup::ButtonToggle(Ref<sk2dUIToggleButton> btn)
{
    if (btn && !btn->get_IsOn())
        return;
    for (int32_t i = 0; i < Count(); ++i)
    {
        Ref<sk2dUIToggleButton> b = (*toggleBtns)[i];
        if (b && b != btn)
            b->set_IsOn(false);
    }
    // Checked after the loop, so the others are switched off even when the selection stays the
    // same.
    if (btn == selectedToggleButton)
        return;
    selectedToggleButton = btn;
    SetSelectedIndexFromSelectedToggleButton();
    if (Ref<ChangeHandler> h = OnChange)
        h->Invoke(this);
    if (sendMessageTarget && !objrt::text::IsNullOrEmpty(SendMessageOnChangeMethodName))
        sendMessageTarget->SendMessage(SendMessageOnChangeMethodName, Ref<System::Object>(this),
                                       VE::SendMessageOptions::RequireReceiver);
}

// Compares references; the first match wins if a button is listed twice, and -1 remains if none
// matches.
void sk2dUIToggleButtonGroup::SetSelectedIndexFromSelectedToggleButton()
{
    selectedIndex = -1;
    for (int32_t i = 0; i < Count(); ++i)
        if ((*toggleBtns)[i] == selectedToggleButton)
        {
            selectedIndex = i;
            return;
        }
}

void sk2dUIToggleButtonGroup::set_SelectedIndex(int32_t value)
{
    if (value == selectedIndex)
        return;
    selectedIndex = value;
    SetToggleButtonUsingSelectedIndex();
}

// The old buttons are released while toggleBtns still refers to them. selectedIndex is kept, so
// with 1 selected the second new button comes on, or the selection is cleared if there are fewer
// than two.
void sk2dUIToggleButtonGroup::AddNewToggleButtons(Ref<Buttons> buttons)
{
    ClearExistingToggleBtns();
    toggleBtns = buttons;
    Setup();
}

// --- multi-state ---

void sk2dUIMultiStateToggleButton::ctor()
{
    sk2dUIBaseItemControl::ctor();
    SendMessageOnStateToggleMethodName = String::Empty();
}

void sk2dUIMultiStateToggleButton::Subscribe(bool add)
{
    if (!uiItem)
        return;
    using T = sk2dUIMultiStateToggleButton;
    objrt::SetHandler(add, uiItem->OnClick, objrt::NewDelegate<Plain>(this, &T::ButtonClick));
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &T::ButtonDown));
}

void sk2dUIMultiStateToggleButton::SetState()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Ref<VE::GameObject> go = (*states)[i])
        {
            const bool wanted = i == index;
            if (go->get_activeInHierarchy() != wanted)
                go->SetActive(wanted);
        }
}

void sk2dUIMultiStateToggleButton::set_Index(int32_t value)
{
    const int32_t n = Count();
    // With three states 5 becomes 2 and -4 becomes 0. An empty array is handled apart, since n - 1
    // would be -1.
    const int32_t clamped = n == 0 ? 0 : (value < 0 ? 0 : (value > n - 1 ? n - 1 : value));
    if (clamped == index)
        return;
    index = clamped;
    SetState();
    if (Ref<StateHandler> h = OnStateToggle)
        h->Invoke(this);
    DoSendMessage(SendMessageOnStateToggleMethodName, Ref<System::Object>(this));
}

void sk2dUIMultiStateToggleButton::ButtonClick()
{
    if (!activateOnPress)
        ButtonToggle();
}

void sk2dUIMultiStateToggleButton::ButtonDown()
{
    if (activateOnPress)
        ButtonToggle();
}

void sk2dUIMultiStateToggleButton::ButtonToggle()
{
    // Steps forward and wraps: with three states 0 goes to 1 and 2 goes to 0. With a single state
    // the index stays 0 and set_Index returns without raising anything.
    set_Index(index + 1 < Count() ? index + 1 : 0);
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIToggleButton, "", "sk2dUIToggleButton")
{
    using T = game::sk2dUIToggleButton;
    c.Field("offStateGO", &T::offStateGO, Public);
    c.Field("onStateGO", &T::onStateGO, Public);
    c.Field("activateOnPress", &T::activateOnPress, Public);
    c.Field("isOn", &T::isOn, Private);
    c.Field("isInToggleGroup", &T::isInToggleGroup, Private | NotSerialized);
    c.Field("SendMessageOnToggleMethodName", &T::SendMessageOnToggleMethodName, Public);
    c.Field("OnToggle", &T::OnToggle, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_IsOn", &T::get_IsOn);
    c.Method("set_IsOn", &T::set_IsOn);
    c.Method("get_IsInToggleGroup", &T::get_IsInToggleGroup);
    c.Method("set_IsInToggleGroup", &T::set_IsInToggleGroup);
    c.Method("add_OnToggle", &T::add_OnToggle);
    c.Method("remove_OnToggle", &T::remove_OnToggle);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonClick", &T::ButtonClick, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
}

OBJRT_REGISTER(game::sk2dUIToggleControl, "", "sk2dUIToggleControl")
{
    using T = game::sk2dUIToggleControl;
    c.Field("descriptionTextMesh", &T::descriptionTextMesh, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dUIToggleButtonGroup, "", "sk2dUIToggleButtonGroup")
{
    using T = game::sk2dUIToggleButtonGroup;
    c.Field("toggleBtns", &T::toggleBtns, Private);
    // Attr names no field, so it must stay right after the one it marks.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("sendMessageTarget", &T::sendMessageTarget, Public);
    c.Field("selectedIndex", &T::selectedIndex, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Not stored, because Awake finds the button again from selectedIndex.
    c.Field("selectedToggleButton", &T::selectedToggleButton, Private | NotSerialized);
    c.Field("SendMessageOnChangeMethodName", &T::SendMessageOnChangeMethodName, Public);
    c.Field("OnChange", &T::OnChange, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_ToggleBtns", &T::get_ToggleBtns);
    c.Method("get_SelectedIndex", &T::get_SelectedIndex);
    c.Method("set_SelectedIndex", &T::set_SelectedIndex);
    c.Method("get_SelectedToggleButton", &T::get_SelectedToggleButton);
    c.Method("set_SelectedToggleButton", &T::set_SelectedToggleButton);
    c.Method("AddNewToggleButtons", &T::AddNewToggleButtons);
    c.Method("add_OnChange", &T::add_OnChange);
    c.Method("remove_OnChange", &T::remove_OnChange);
    c.Method("Awake", &T::Awake, Private);
    c.Method("ButtonToggle", &T::ButtonToggle, Private);
}

OBJRT_REGISTER(game::sk2dUIMultiStateToggleButton, "", "sk2dUIMultiStateToggleButton")
{
    using T = game::sk2dUIMultiStateToggleButton;
    c.Field("states", &T::states, Public);
    c.Field("activateOnPress", &T::activateOnPress, Public);
    // The current state is not stored with the component, so scene data can't choose it.
    c.Field("index", &T::index, Private | NotSerialized);
    c.Field("SendMessageOnStateToggleMethodName", &T::SendMessageOnStateToggleMethodName, Public);
    c.Field("OnStateToggle", &T::OnStateToggle, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Index", &T::get_Index);
    c.Method("set_Index", &T::set_Index);
    c.Method("add_OnStateToggle", &T::add_OnStateToggle);
    c.Method("remove_OnStateToggle", &T::remove_OnStateToggle);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonClick", &T::ButtonClick, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
}
