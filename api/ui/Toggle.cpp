/*
 * Keeps an on/off control and its group in step. Clicks, submits and the isOn setter end in
 * Toggle::Set, which stores the state, lets the group overrule it, fades the graphic and then
 * calls the listeners. Turning a toggle on makes ToggleGroup::NotifyToggleOn call Set(false) on
 * the other registered toggles, so the two classes call into each other and rely on m_IsOn being
 * written before the group is told. The closing blocks describe the types to the runtime by name.
 */
#include "api/ui/Toggle.h"

#include "api/Attributes.h"
#include "objrt/fmt.h"

namespace VantaEngine::UI
{
void Toggle::ctor()
{
    // Set before Selectable::ctor, so the base constructor already finds a transition and an event
    // object in place.
    toggleTransition = ToggleTransition::Fade;
    onValueChanged = objrt::New<ToggleEvent>();
    Selectable::ctor();
}

void Toggle::set_group(objrt::Ref<ToggleGroup> value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    // m_Group is passed as its own replacement: the toggle leaves the list and, when active,
    // rejoins at its end. Old and new group are equal, so no NotifyToggleOn follows.
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    // With false, m_Group keeps its value, and OnEnable can find the same group again.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

// The order matters: leave the old list, store the reference, join the new list, and only then
// announce an on state, because NotifyToggleOn throws for a toggle that is not in its list.
void Toggle::SetToggleGroup(objrt::Ref<ToggleGroup> newGroup, bool setMemberValue)
{
    objrt::Ref<ToggleGroup> oldGroup = m_Group;
    if (m_Group)
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    if (m_Group && IsActive())
        m_Group->RegisterToggle(this);
    // When this passes, newGroup is also m_Group: callers that pass setMemberValue as false hand
    // over null or m_Group itself, and neither gets through the test.
    if (newGroup && newGroup.Raw() != oldGroup.Raw() && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
}

// An unchanged value returns early, with no fade and no callback, so toggles that are already off
// ignore the group's Set(false). Listeners of toggles switched off by the group run before this
// toggle's own.
void Toggle::Set(bool value, bool sendCallback)
{
    if (static_cast<bool>(m_IsOn) == value)
        return;
    m_IsOn = value;
    if (m_Group && IsActive())
    {
        // Example with switching off forbidden: A is the only toggle on and gets Set(false). False
        // is already stored, so AnyTogglesOn finds none and A returns to true; its listeners are
        // still called, with true. Had B just come on, AnyTogglesOn would find B and A would stay
        // off.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback)
        onValueChanged->Invoke(static_cast<bool>(m_IsOn));
}

// Without a graphic there is nothing to fade, but the state and the callbacks work as usual. An
// instant change uses a duration of 0, others 0.1 seconds.
void Toggle::PlayEffect(bool instant)
{
    if (!graphic)
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::InternalToggle()
{
    // Blocks user input only; code can still change such a toggle through isOn.
    if (!IsActive() || !IsInteractable())
        return;
    Set(!m_IsOn, true);
}

void Toggle::OnPointerClick(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(objrt::Ref<EventSystems::BaseEventData>) { InternalToggle(); }

void ToggleGroup::ctor()
{
    m_Toggles = objrt::New<ToggleList>();
    UIBehaviour::ctor();
}

void ToggleGroup::ValidateToggleIsInGroup(objrt::Ref<Toggle> toggle)
{
    if (!toggle || !m_Toggles->Contains(toggle))
    {
        objrt::Ref<System::String> message =
            objrt::fmt::Format("Toggle {0} is not part of ToggleGroup {1}", objrt::Ref<System::Object>(toggle),
                               objrt::Ref<System::Object>(this));
        objrt::ThrowArgument(message->ToUtf8().c_str());
    }
}

// The given toggle must be registered and already have m_IsOn true. Otherwise, in a group that
// forbids switching off, the last of the others would see none on and turn itself back on.
void ToggleGroup::NotifyToggleOn(objrt::Ref<Toggle> toggle)
{
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
    {
        objrt::Ref<Toggle> other = m_Toggles->get_Item(i);
        if (other.Raw() != toggle.Raw())
            other->Set(false, true);
    }
}

void ToggleGroup::UnregisterToggle(objrt::Ref<Toggle> toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

void ToggleGroup::RegisterToggle(objrt::Ref<Toggle> toggle)
{
    // Keeps a toggle in the list at most once, so the single Remove in UnregisterToggle is enough
    // to take it out.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            return true;
    return false;
}

objrt::Ref<System::Collections::IEnumerable> ToggleGroup::ActiveToggles()
{
    objrt::Ref<ActiveToggleSequence> sequence = objrt::New<ActiveToggleSequence>();
    sequence->m_Group = this;
    return sequence;
}

objrt::Coro ToggleGroup::EnumerateActiveToggles()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (objrt::Ref<Toggle> toggle = m_Toggles->get_Item(i); toggle->get_isOn())
            co_yield toggle;
}

void ToggleGroup::SetAllTogglesOff()
{
    // Without this the last toggle still on would restore itself in Set. Listeners called during
    // the loop see allowSwitchOff as true; the saved value returns afterwards.
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->Set(false, true);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
} // namespace VantaEngine::UI

// Uses the name c, so it works only inside a registration body, right after the field it
// describes. Data stored under the given name then loads into that field.
#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::Toggle::ToggleTransition, "VantaEngine.UI", "ToggleTransition")
{
    c.Nested<VantaEngine::UI::Toggle>();
    c.Enum({{"None", 0}, {"Fade", 1}});
}
OBJRT_REGISTER(VantaEngine::UI::Toggle::ToggleEvent, "VantaEngine.UI", "ToggleEvent")
{
    c.Nested<VantaEngine::UI::Toggle>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::Toggle, "VantaEngine.UI", "Toggle")
{
    using T = VantaEngine::UI::Toggle;
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::RectTransform>()); });
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Implements<VantaEngine::EventSystems::ISubmitHandler>();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("toggleTransition", &T::toggleTransition, Public);
    c.Field("graphic", &T::graphic, Public);
    c.Field("m_Group", &T::m_Group, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("onValueChanged", &T::onValueChanged, Public);
    c.Field("m_IsOn", &T::m_IsOn, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("m_IsActive");
    c.Ctor(&T::ctor);
    c.Property("group", &T::get_group, &T::set_group, Public);
    c.Property("isOn", &T::get_isOn, &T::set_isOn, Public);
    // Set is overloaded; the cast picks the public version with one argument.
    c.Method("Set", static_cast<void (T::*)(bool)>(&T::Set), Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("Start", &T::Start, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("OnPointerClick", &T::OnPointerClick, Public | Virtual);
    c.Method("OnSubmit", &T::OnSubmit, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::ActiveToggleSequence, "VantaEngine.UI", "<ActiveToggles>")
{
    using T = VantaEngine::UI::ActiveToggleSequence;
    c.Sealed();
    c.Implements<System::Collections::IEnumerable>();
    c.Field("m_Group", &T::m_Group, Private);
    c.Method("GetEnumerator", &T::GetEnumerator, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::ToggleGroup, "VantaEngine.UI", "ToggleGroup")
{
    using T = VantaEngine::UI::ToggleGroup;
    c.Field("m_AllowSwitchOff", &T::m_AllowSwitchOff, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Not saved, because toggles add themselves again when they are enabled.
    c.Field("m_Toggles", &T::m_Toggles, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("allowSwitchOff", &T::get_allowSwitchOff, &T::set_allowSwitchOff, Public);
    c.Method("NotifyToggleOn", &T::NotifyToggleOn, Public);
    c.Method("UnregisterToggle", &T::UnregisterToggle, Public);
    c.Method("RegisterToggle", &T::RegisterToggle, Public);
    c.Method("AnyTogglesOn", &T::AnyTogglesOn, Public);
    c.Method("ActiveToggles", &T::ActiveToggles, Public);
    c.Method("EnumerateActiveToggles", &T::EnumerateActiveToggles, Private);
    c.Method("SetAllTogglesOff", &T::SetAllTogglesOff, Public);
}
