#include "game/demo/UIKitDemo.h"

#include "api/services/Debug.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"
#include "game/sprites/ui/sk2dUIToggles.h"

#include <string>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void UIKitDemo::OnButtonClick(Ref<System::Object>)
{
    VE::Debug::Log(OBJRT_STR("Button clicked"));
    if (progressBar)
        progressBar->set_Value(progressBar->get_Value() + 0.25f);
}

void UIKitDemo::OnGroupChange(Ref<System::Object> group)
{
    Ref<sk2dUIToggleButtonGroup> g = group.Cast<sk2dUIToggleButtonGroup>();
    const int32_t index = g ? g->get_SelectedIndex() : -1;
    VE::Debug::Log(System::String::NewUtf8("Group selected " + std::to_string(index)));
}

void UIKitDemo::OnProgressDone(Ref<System::Object>)
{
    VE::Debug::Log(OBJRT_STR("Progress complete"));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIKitDemo, "", "UIKitDemo")
{
    using T = game::UIKitDemo;
    c.Field("progressBar", &T::progressBar, Public);
    c.Ctor(&T::ctor);
    c.Method("OnButtonClick", &T::OnButtonClick, Public);
    c.Method("OnGroupChange", &T::OnGroupChange, Public);
    c.Method("OnProgressDone", &T::OnProgressDone, Public);
}
