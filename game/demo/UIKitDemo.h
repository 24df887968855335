#pragma once
// The UI kit bundle's script, on "UIKitDemo". Level 0: the button's click raises
// the progress bar by a quarter and logs "Button clicked"; the toggle group's
// change logs "Group selected <index>"; the bar's completion logs "Progress
// complete". Level 1: the drop-down's selection logs "Selected <entry>", the
// text field logs "Name <text>" when it loses focus, and at 2 s the list's
// value is logged as "Scroll value <value>" with two decimals.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class sk2dUIProgressBar;
class sk2dUIScrollableArea;
class sk2dUITextInput;

class UIKitDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIKitDemo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<sk2dUIProgressBar> progressBar;
    objrt::Ref<sk2dUIScrollableArea> scrollArea;
    objrt::Ref<sk2dUITextInput> textInput;
    objrt::Bool hadFocus;
    objrt::Bool scrollLogged;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnButtonClick(objrt::Ref<System::Object> item);
    void OnGroupChange(objrt::Ref<System::Object> group);
    void OnProgressDone(objrt::Ref<System::Object> bar);
    void OnColourChange(objrt::Ref<System::Object> menu);
    void Update();
};
} // namespace game
