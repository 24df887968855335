/*
 * Every change of a checkbox ends in Set, which before Start merely stores the value to start with
 * and afterwards clears radio siblings, fades the mark and notifies the delegate, then the
 * receiver. The helper components hang on those two notifications, so they depend on the engine's
 * order of Awake, OnEnable, Start: saved options subscribe in Awake and load in OnEnable, before
 * Start announces the initial state. The registrations at the end give the runtime the names by
 * which fields are loaded and messages find their methods.
 */
#include "game/widgets/UICheckbox.h"
#include "game/widgets/ActiveAnimation.h"

#include "api/services/PlayerPrefs.h"
#include "game/widgets/Localization.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Compares contents, not references. Two nulls are equal, while null and an empty string are not.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
}

void UICheckbox::ctor()
{
    VE::RiziBehaviour::ctor();
    startsChecked = true;
    functionName = String::NewUtf8("OnActivate");
    mChecked = true;
}

// In a radio group that may not be empty, a started checkbox refuses to be unchecked from here, so
// clicking the checked member does nothing. Siblings are cleared through Set, which skips this
// guard.
void UICheckbox::set_isChecked(bool value)
{
    if (!Alive(radioButtonPanelGroup) || value || optionCanBeNone || !mStarted)
        Set(value);
}

void UICheckbox::Awake()
{
    mTrans = get_transform();
    if (Alive(checkSprite))
        checkSprite->set_alpha(startsChecked ? 1.0f : 0.0f);
    // The flag is shorthand for "grouped under my parent". An explicitly assigned group wins over
    // the parent.
    if (option)
    {
        option = false;
        if (!Alive(radioButtonPanelGroup))
            radioButtonPanelGroup = mTrans->get_parent();
    }
}

void UICheckbox::Start()
{
    if (!Alive(eventReceiver))
        eventReceiver = get_gameObject();
    // The opposite value gets past the equality test in Set, so the initial state is announced
    // even though nothing changed. mStarted must be true by then, or Set would just store the
    // value and return.
    mChecked = !startsChecked;
    mStarted = true;
    Set(startsChecked);
}

void UICheckbox::OnClick()
{
    if (get_enabled())
        set_isChecked(!mChecked);
}

void UICheckbox::Set(bool state)
{
    // Before Start nobody is notified and no sibling is touched. Writing startsChecked matters
    // because Start applies that field. If A and B both start checked in one group, A's Start sets
    // B's startsChecked to false, and B then starts unchecked.
    if (!mStarted)
    {
        mChecked = state;
        startsChecked = state;
        if (Alive(checkSprite))
            checkSprite->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    if (mChecked == state)
        return;
    if (state && Alive(radioButtonPanelGroup))
    {
        // Passing true takes in inactive members too, so a hidden one can't stay checked.
        Ref<objrt::Array<Ref<UICheckbox>>> cbs = radioButtonPanelGroup->GetComponentsInChildren<UICheckbox>(true);
        for (int32_t i = 0; i < cbs->Length(); ++i)
        {
            Ref<UICheckbox> cb = (*cbs)[i];
            // Nested groups under the same root are left alone, as members must share the exact
            // group transform. Set(false) never enters this loop, so the recursion is one level
            // deep.
            if (cb.Get() != this && cb->radioButtonPanelGroup.Get() == radioButtonPanelGroup.Get())
                cb->Set(false);
        }
    }
    // Assigned after the siblings are cleared: when B replaces A, A's listeners hear false while B
    // still reads unchecked, then B's listeners hear true.
    mChecked = state;
    if (Alive(checkSprite))
        TweenAlpha::Begin(checkSprite->get_gameObject(), 0.15f, state ? 1.0f : 0.0f);
    // Lets listeners find out which checkbox is calling. It is set after the sibling loop because
    // each sibling's own Set resets it to null.
    S().current = this;
    if (onStateChange)
        onStateChange->Invoke(state);
    if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(functionName))
        eventReceiver->SendMessage(functionName, objrt::Box(state), VE::SendMessageOptions::DontRequireReceiver);
    S().current = nullptr;
    if (Alive(checkAnimation))
        ActiveAnimation::Play(checkAnimation, state ? AnimationOrTween::Direction::Forward
                                                    : AnimationOrTween::Direction::Reverse);
}

// ---------------------------------------------------------------------------

void UICheckboxControlledComponent::Start()
{
    // With a checkbox on the same object the delegate takes over from the message. If the
    // checkbox's Start ran earlier, its initial state has already come through the message,
    // provided receiver and function name are the defaults.
    Ref<UICheckbox> cb = GetComponent<UICheckbox>();
    if (Alive(cb))
    {
        mUsingDelegates = true;
        objrt::AddHandler(cb->onStateChange, objrt::NewDelegate<UICheckbox::OnStateChange>(
                                                 this, &UICheckboxControlledComponent::OnActivateDelegate));
    }
}

void UICheckboxControlledComponent::OnActivate(bool isActive)
{
    // The checkbox sends both notifications for one change, so the message is dropped once the
    // delegate is attached.
    if (!mUsingDelegates)
        OnActivateDelegate(isActive);
}

void UICheckboxControlledComponent::OnActivateDelegate(bool isActive)
{
    // While this component is disabled the target keeps its state. With inverse set, checking the
    // box disables the target.
    if (get_enabled() && Alive(target))
        target->set_enabled(inverse ? !isActive : isActive);
}

void UICheckboxControlledObject::OnEnable()
{
    // Catches up with the checkbox's present state on enabling; later changes arrive as the
    // OnActivate message.
    Ref<UICheckbox> cb = GetComponent<UICheckbox>();
    if (Alive(cb))
        OnActivate(cb->get_isChecked());
}

void UICheckboxControlledObject::OnActivate(bool isActive)
{
    if (!Alive(target))
        return;
    WidgetTools::SetActive(target, inverse ? !isActive : isActive);
    Ref<UIPanel> panel = WidgetTools::FindInParents<UIPanel>(target);
    if (Alive(panel))
        panel->Refresh();
}

// ---------------------------------------------------------------------------

Ref<String> UISavedOption::get_key()
{
    if (!objrt::text::IsNullOrEmpty(keyName))
        return keyName;
    // Objects with equal names share one entry unless keyName tells them apart.
    return String::NewUtf8("Widget State: " + objrt::ToUtf8(get_name()));
}

void UISavedOption::Awake()
{
    mList = GetComponent<UIPopupList>();
    mCheck = GetComponent<UICheckbox>();
    if (Alive(mList))
    {
        Ref<UIPopupList::OnSelectionChange> h =
            objrt::NewDelegate<UIPopupList::OnSelectionChange>(this, &UISavedOption::SaveSelection);
        // The delegate is kept so that OnDestroy can remove the same one. The field is a plain
        // Object since the header only forward-declares UIPopupList, hence the cast there.
        mSelectionHandler = h;
        objrt::AddHandler(mList->onSelectionChange, h);
    }
    if (Alive(mCheck))
    {
        mStateHandler = objrt::NewDelegate<UICheckbox::OnStateChange>(this, &UISavedOption::SaveState);
        objrt::AddHandler(mCheck->onStateChange, mStateHandler);
    }
}

void UISavedOption::OnDestroy()
{
    if (Alive(mCheck) && mStateHandler)
        objrt::RemoveHandler(mCheck->onStateChange, mStateHandler);
    if (Alive(mList) && mSelectionHandler)
        objrt::RemoveHandler(mList->onSelectionChange, mSelectionHandler.Cast<UIPopupList::OnSelectionChange>());
}

// Runs before the checkbox's first Start, so the loaded value becomes its startsChecked, and the
// save triggered by Start writes that value back instead of the scene's default.
void UISavedOption::OnEnable()
{
    if (Alive(mList))
    {
        Ref<String> s = VE::PlayerPrefs::GetString(get_key());
        // With nothing stored the list keeps its own selection.
        if (!objrt::text::IsNullOrEmpty(s))
            mList->set_selection(s);
        return;
    }
    if (Alive(mCheck))
    {
        // A missing entry counts as 1, checked.
        mCheck->set_isChecked(VE::PlayerPrefs::GetInt(get_key(), 1) != 0);
        return;
    }
    Ref<String> s = VE::PlayerPrefs::GetString(get_key());
    Ref<objrt::Array<Ref<UICheckbox>>> cbs = GetComponentsInChildren<UICheckbox>();
    for (int32_t i = 0; i < cbs->Length(); ++i)
    {
        Ref<UICheckbox> ch = (*cbs)[i];
        // With "B" stored and A checked in a started radio group, A's false is refused, but B's
        // true then clears A.
        ch->set_isChecked(SameText(ch->get_name(), s));
    }
}

void UISavedOption::OnDisable()
{
    // A lone list or checkbox has been saved at each change by its handler; a group has no handler
    // and is saved here.
    if (Alive(mCheck) || Alive(mList))
        return;
    Ref<objrt::Array<Ref<UICheckbox>>> cbs = GetComponentsInChildren<UICheckbox>();
    for (int32_t i = 0; i < cbs->Length(); ++i)
    {
        Ref<UICheckbox> ch = (*cbs)[i];
        // The first checked child wins. If none is checked nothing is written and the earlier
        // entry stays.
        if (ch->get_isChecked())
        {
            SaveSelection(ch->get_name());
            return;
        }
    }
}

void UISavedOption::SaveSelection(Ref<String> selection)
{
    VE::PlayerPrefs::SetString(get_key(), selection);
}

void UISavedOption::SaveState(bool state)
{
    VE::PlayerPrefs::SetInt(get_key(), state ? 1 : 0);
}

// ---------------------------------------------------------------------------

void LanguageSelection::Start()
{
    mList = GetComponent<UIPopupList>();
    // Filled before the receiver is set below, so that selecting the current language here isn't
    // reported back to this object as a pick. The object must carry a UIPopupList.
    UpdateList();
    mList->eventReceiver = get_gameObject();
    mList->functionName = String::NewUtf8("OnLanguageSelection");
}

void LanguageSelection::UpdateList()
{
    Ref<Localization> loc = Localization::get_instance();
    if (!Alive(loc) || !loc->languages)
        return;
    // Clearing first keeps a repeated call from doubling the entries. Without a localization the
    // list is left as it was.
    mList->items->Clear();
    for (int32_t i = 0; i < loc->languages->Length(); ++i)
    {
        Ref<VE::TextAsset> asset = (*loc->languages)[i];
        // The asset's name is both the text shown and the value later handed to
        // set_currentLanguage.
        if (Alive(asset))
            mList->items->Add(asset->get_name());
    }
    mList->set_selection(loc->get_currentLanguage());
}

void LanguageSelection::OnLanguageSelection(Ref<String> language)
{
    Ref<Localization> loc = Localization::get_instance();
    if (Alive(loc))
        loc->set_currentLanguage(language);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UICheckboxOnStateChange, "", "OnStateChange")
{
    c.Nested<game::UICheckbox>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UICheckbox, "", "UICheckbox")
{
    using T = game::UICheckbox;
    c.StaticField("current", &T::Statics::current, Public);
    c.Field("radioButtonParent", &T::radioButtonParent, Public);
    c.Field("checkSprite", &T::checkSprite, Public);
    c.Field("checkAnimation", &T::checkAnimation, Public);
    c.Field("startsChecked", &T::startsChecked, Public);
    c.Field("radioButtonPanelGroup", &T::radioButtonPanelGroup, Public);
    c.Field("optionCanBeNone", &T::optionCanBeNone, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("functionName", &T::functionName, Public);
    c.Field("onStateChange", &T::onStateChange, Public | NotSerialized);
    c.Field("option", &T::option, Private);
    // Applies to the private option field above, which has to be loaded for Awake to see it.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mChecked", &T::mChecked, Private | NotSerialized);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isChecked", &T::get_isChecked, &T::set_isChecked, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("Set", &T::Set, Private);
}

OBJRT_REGISTER(game::UICheckboxControlledComponent, "", "UICheckboxControlledComponent")
{
    using T = game::UICheckboxControlledComponent;
    c.Field("target", &T::target, Public);
    c.Field("inverse", &T::inverse, Public);
    c.Field("mUsingDelegates", &T::mUsingDelegates, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    // This name must match the checkbox's default functionName, or the message finds no method.
    c.Method("OnActivate", &T::OnActivate, Private);
    c.Method("OnActivateDelegate", &T::OnActivateDelegate, Private);
}

OBJRT_REGISTER(game::UICheckboxControlledObject, "", "UICheckboxControlledObject")
{
    using T = game::UICheckboxControlledObject;
    c.Field("target", &T::target, Public);
    c.Field("inverse", &T::inverse, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnActivate", &T::OnActivate, Private);
}

OBJRT_REGISTER(game::UISavedOption, "", "UISavedOption")
{
    using T = game::UISavedOption;
    c.Field("keyName", &T::keyName, Public);
    c.Field("mList", &T::mList, Private | NotSerialized);
    c.Field("mCheck", &T::mCheck, Private | NotSerialized);
    c.Field("mStateHandler", &T::mStateHandler, Private | NotSerialized);
    c.Field("mSelectionHandler", &T::mSelectionHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("key", &T::get_key, nullptr, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("SaveSelection", &T::SaveSelection, Public);
    c.Method("SaveState", &T::SaveState, Public);
}

OBJRT_REGISTER(game::LanguageSelection, "", "LanguageSelection")
{
    using T = game::LanguageSelection;
    c.Field("mList", &T::mList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("UpdateList", &T::UpdateList, Private);
    // Must stay the same text as the functionName assigned in Start.
    c.Method("OnLanguageSelection", &T::OnLanguageSelection, Private);
}
