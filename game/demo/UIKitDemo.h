#pragma once
// The UI kit bundle's script, on "UIKitDemo": the button's click raises the
// progress bar by a quarter and logs "Button clicked"; the toggle group's
// change logs "Group selected <index>"; the bar's completion logs
// "Progress complete".
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class sk2dUIProgressBar;

class UIKitDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIKitDemo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<sk2dUIProgressBar> progressBar;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnButtonClick(objrt::Ref<System::Object> item);
    void OnGroupChange(objrt::Ref<System::Object> group);
    void OnProgressDone(objrt::Ref<System::Object> bar);
};
} // namespace game
