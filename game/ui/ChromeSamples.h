#pragma once
// A sample of the menu slide for the widget bundle: a button's message slides out
// every menu part of the object it sits on.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class MenuSlideSample : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MenuSlideSample, VantaEngine::RiziBehaviour)

public:
    // The button message's handler; the sender is the button.
    void SlideOut(objrt::Ref<VantaEngine::GameObject> sender);
};
}
