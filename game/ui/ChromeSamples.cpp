/*
 * Answers a button's message by sliding out the handler's own game object; the sender passed in is
 * not used.
 */
#include "game/ui/ChromeSamples.h"

#include "game/ui/GUIMenuSlide.h"

namespace game
{
void MenuSlideSample::SlideOut(objrt::Ref<VantaEngine::GameObject>)
{
    GUIMenuSlideExtension::DoSlideOut(get_gameObject(), 0.0f, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MenuSlideSample, "", "MenuSlideSample")
{
    using T = game::MenuSlideSample;
    c.Method("SlideOut", &T::SlideOut, Public);
}
