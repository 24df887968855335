#pragma once
// VantaEngine.UI.Toggle, an on/off selectable that a click or submit flips, fading its
// check mark in and out on unscaled time, and ToggleGroup, which keeps the toggles
// registered with it mutually exclusive and may forbid switching the last one off.
#include "api/events/VantaEvent.h"
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/Selectable.h"
#include "objrt/coro.h"

namespace VantaEngine::UI
{
class ToggleGroup;

class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler,
               public ICanvasElement
{
    OBJRT_CLASS(Toggle, Selectable)

public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    class ToggleEvent : public Events::VantaEventOf<bool>
    {
        OBJRT_CLASS(ToggleEvent, Events::VantaEventOf<bool>)

    public:
        void ctor() { VantaEventOf<bool>::ctor(); }
    };
    static constexpr float kFadeDuration = 0.1f;

    ToggleTransition toggleTransition;
    objrt::Ref<Graphic> graphic;
    objrt::Ref<ToggleGroup> m_Group;
    objrt::Ref<ToggleEvent> onValueChanged;
    objrt::Bool m_IsOn;

    void ctor();
    objrt::Ref<ToggleGroup> get_group() { return m_Group; }
    void set_group(objrt::Ref<ToggleGroup> value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }

    void OnEnable() override;
    void Start() override { PlayEffect(true); }
    void OnDisable() override;
    void Rebuild(CanvasUpdate) override {}
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    objrt::Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnPointerClick(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(objrt::Ref<EventSystems::BaseEventData> eventData) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(objrt::Ref<ToggleGroup> newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();
};

class ToggleGroup : public EventSystems::UIBehaviour
{
    OBJRT_CLASS(ToggleGroup, EventSystems::UIBehaviour)

public:
    using ToggleList = System::Collections::Generic::List<objrt::Ref<Toggle>>;

    objrt::Bool m_AllowSwitchOff;
    objrt::Ref<ToggleList> m_Toggles;

    void ctor();
    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void NotifyToggleOn(objrt::Ref<Toggle> toggle);
    void UnregisterToggle(objrt::Ref<Toggle> toggle);
    void RegisterToggle(objrt::Ref<Toggle> toggle);
    bool AnyTogglesOn();
    // The registered toggles that are on, in list order, read as it is iterated.
    objrt::Ref<System::Collections::IEnumerable> ActiveToggles();
    void SetAllTogglesOff();

    // One pass over the toggles that are on, for the sequence `ActiveToggles` answers.
    objrt::Coro EnumerateActiveToggles();

private:
    void ValidateToggleIsInGroup(objrt::Ref<Toggle> toggle);
};

// The sequence of a group's toggles that are on: every enumeration reads the group anew.
class ActiveToggleSequence final : public System::Object, public System::Collections::IEnumerable
{
    OBJRT_CLASS(ActiveToggleSequence, System::Object)

public:
    objrt::Ref<ToggleGroup> m_Group;

    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() override { return m_Group->EnumerateActiveToggles(); }
};
} // namespace VantaEngine::UI
