// The kit's samples beside MoveSample: a turning quad and a page of information.
#include "api/GUILayout.h"
#include "api/services/Application.h"
#include "game/tween/HashTween.h"

namespace game
{
using VantaEngine::GUILayout;

// A quarter turn is 90 degrees about x. With pingPong the quad swings there and back without end,
// so this single launch is enough. The delay is 0.4 seconds, and easeInOutBack goes slightly past
// both ends.
void RotateSample::Start()
{
    // RotateBy amounts are whole turns: 0.25 is a quarter turn.
    HashTween::RotateBy(get_gameObject(), HashTween::HashOf("x", 0.25, "easeType", "easeInOutBack", "loopType",
                                                            "pingPong", "delay", 0.4));
}

void SampleInfo::OnGUI()
{
    GUILayout::Label(OBJRT_STR("HashTween moves, scales, rotates, fades, colours, shakes and punches objects, "
                               "and eases values and sounds, from one table of named arguments."),
                     nullptr);
    // Begin and End must stay paired on every call, so nothing may return between them.
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(OBJRT_STR("The documentation:"), nullptr);
    // OnGUI lays its controls out anew on each call; Button is true only on the call that handles
    // the click, so one click opens the page once.
    if (GUILayout::Button(OBJRT_STR(SampleInfo::kPage), nullptr))
        VantaEngine::Application::OpenURL(OBJRT_STR(SampleInfo::kPage));
    GUILayout::EndHorizontal();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RotateSample, "", "RotateSample")
{
    using T = game::RotateSample;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}

OBJRT_REGISTER(game::SampleInfo, "", "SampleInfo")
{
    using T = game::SampleInfo;
    c.Ctor(&T::ctor);
    c.Method("OnGUI", &T::OnGUI, Private);
}
