/*
 * Connects UI controls to log lines in two ways. Button, toggle group, progress bar and drop-down
 * report through handlers that receive a plain object, while the text field and the scroll list
 * are polled every frame. The control references may be null and are then skipped, which lets one
 * script serve scenes that have only some of the controls.
 */
#include "game/demo/UIKitDemo.h"

#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/sprites/ui/sk2dUIDropDownMenu.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"
#include "game/sprites/ui/sk2dUIScrollableArea.h"
#include "game/sprites/ui/sk2dUITextInput.h"
#include "game/sprites/ui/sk2dUIToggles.h"

#include <cstdio>
#include <string>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void UIKitDemo::OnButtonClick(Ref<System::Object>)
{
    VE::Debug::Log(OBJRT_STR("Button clicked"));
    // Four clicks add 4 * 0.25 = 1.0 in all.
    if (progressBar)
        progressBar->set_Value(progressBar->get_Value() + 0.25f);
}

void UIKitDemo::OnGroupChange(Ref<System::Object> group)
{
    Ref<sk2dUIToggleButtonGroup> g = group.Cast<sk2dUIToggleButtonGroup>();
    // Without a group the index is logged as -1.
    const int32_t index = g ? g->get_SelectedIndex() : -1;
    VE::Debug::Log(System::String::NewUtf8("Group selected " + std::to_string(index)));
}

void UIKitDemo::OnProgressDone(Ref<System::Object>)
{
    VE::Debug::Log(OBJRT_STR("Progress complete"));
}

void UIKitDemo::OnColourChange(Ref<System::Object> menu)
{
    Ref<sk2dUIDropDownMenu> m = menu.Cast<sk2dUIDropDownMenu>();
    // A null menu gives empty text, so the line then ends after "Selected ".
    const std::string entry = m ? objrt::ToUtf8(m->get_SelectedItem()) : std::string();
    VE::Debug::Log(System::String::NewUtf8("Selected " + entry));
}

void UIKitDemo::Update()
{
    if (textInput)
    {
        const bool focus = textInput->get_IsFocus();
        // Catches the one frame on which focus is lost: focus of true, true, false over three
        // frames logs once, on the third.
        if (hadFocus && !focus)
            VE::Debug::Log(System::String::NewUtf8("Name " + objrt::ToUtf8(textInput->get_Text())));
        // Stored after the comparison; done earlier, the two values would always be equal and no
        // loss would be seen.
        hadFocus = focus;
    }
    // The flag is set only once the list exists and the time has come, so a list assigned after 2
    // seconds is still logged.
    if (scrollArea && !scrollLogged && VE::Time::get_time() >= 2.0f)
    {
        scrollLogged = true;
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(scrollArea->get_Value()));
        VE::Debug::Log(System::String::NewUtf8(std::string("Scroll value ") + value));
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIKitDemo, "", "UIKitDemo")
{
    using T = game::UIKitDemo;
    c.Field("progressBar", &T::progressBar, Public);
    c.Field("scrollArea", &T::scrollArea, Public);
    c.Field("textInput", &T::textInput, Public);
    // These two are working state between frames and are kept out of the serialized data, unlike
    // the control references.
    c.Field("hadFocus", &T::hadFocus, Private | NotSerialized);
    c.Field("scrollLogged", &T::scrollLogged, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnButtonClick", &T::OnButtonClick, Public);
    c.Method("OnGroupChange", &T::OnGroupChange, Public);
    c.Method("OnProgressDone", &T::OnProgressDone, Public);
    c.Method("OnColourChange", &T::OnColourChange, Public);
    c.Method("Update", &T::Update, Private);
}
