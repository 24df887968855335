#pragma once
// The toolkit's toggle and what hangs on it. UICheckbox flips on a click,
// fades its checkmark, tells a delegate and a receiver (by default its own
// object, message "OnActivate"); checkboxes under one group root form a radio
// group with at most one checked. UICheckboxControlledComponent and
// UICheckboxControlledObject switch a component or an object with it.
// UISavedOption keeps a popup list's choice, a checkbox's state or a group's
// checked member in the player preferences; LanguageSelection fills a popup
// list with the localization's languages and switches to the one picked.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/delegate.h"

namespace game
{
class UISprite;
class UIPopupList;

class UICheckboxOnStateChange : public objrt::DelegateOf<void(bool)>
{
    OBJRT_CLASS(UICheckboxOnStateChange, objrt::DelegateOf<void(bool)>)
};

class UICheckbox : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICheckbox, VantaEngine::RiziBehaviour)

public:
    using OnStateChange = UICheckboxOnStateChange;
    struct Statics
    {
        objrt::Ref<UICheckbox> current;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UICheckbox>(); }

    objrt::Ref<VantaEngine::GameObject> radioButtonParent;
    objrt::Ref<UISprite> checkSprite;
    // The legacy animation played with the state: forward on check, backward on uncheck.
    objrt::Ref<VantaEngine::Animation> checkAnimation;
    objrt::Bool startsChecked;
    objrt::Ref<VantaEngine::Transform> radioButtonPanelGroup;
    objrt::Bool optionCanBeNone;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> functionName;
    objrt::Ref<OnStateChange> onStateChange;
    objrt::Bool option;
    objrt::Bool mChecked;
    objrt::Bool mStarted;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();
    bool get_isChecked() { return mChecked; }
    void set_isChecked(bool value);
    void Awake();
    void Start();
    void OnClick();
    void Set(bool state);
};

class UICheckboxControlledComponent : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICheckboxControlledComponent, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::RiziBehaviour> target;
    objrt::Bool inverse;
    objrt::Bool mUsingDelegates;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnActivate(bool isActive);
    void OnActivateDelegate(bool isActive);
};

class UICheckboxControlledObject : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICheckboxControlledObject, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> target;
    objrt::Bool inverse;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnEnable();
    void OnActivate(bool isActive);
};

class UISavedOption : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISavedOption, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> keyName;
    objrt::Ref<UIPopupList> mList;
    objrt::Ref<UICheckbox> mCheck;
    objrt::Ref<UICheckboxOnStateChange> mStateHandler;
    objrt::Ref<System::Object> mSelectionHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // keyName, else "Widget State: " and the object's name.
    objrt::Ref<System::String> get_key();
    void Awake();
    void OnDestroy();
    void OnEnable();
    void OnDisable();
    void SaveSelection(objrt::Ref<System::String> selection);
    void SaveState(bool state);
};

class LanguageSelection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LanguageSelection, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIPopupList> mList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void UpdateList();
    void OnLanguageSelection(objrt::Ref<System::String> language);
};
}
