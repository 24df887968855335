/*
 * Runs two timed steps on another object's Animation by comparing the time since Start with fixed
 * marks in each Update. A flag per step makes it happen once, and OnSlideEvent works independently
 * of both.
 */
#include "game/demo/AnimationDemo.h"

#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <string>

namespace game
{
using System::String;
using VantaEngine::Debug;

void AnimationDemo::Start()
{
    m_StartTime = VantaEngine::Time::get_time();
}

void AnimationDemo::Update()
{
    const float elapsed = VantaEngine::Time::get_time() - m_StartTime;
    // No flag is set while `lifter` is missing, so the steps are postponed, not lost. If it were
    // assigned at 3 s, both would run in that same frame.
    if (!lifter)
        return;
    if (!m_CrossFaded && elapsed >= 1.0f)
    {
        m_CrossFaded = true;
        lifter->CrossFade(String::NewUtf8("High"), 0.5f);
        Debug::Log(String::NewUtf8("CrossFade High"));
    }
    // The half-second fade begun at about 1 s is over by then, at about 1.5 s.
    if (!m_Reported && elapsed >= 2.0f)
    {
        m_Reported = true;
        const bool playing = lifter->IsPlaying(String::NewUtf8("High"));
        Debug::Log(String::NewUtf8(playing ? "IsPlaying High True" : "IsPlaying High False"));
    }
}

void AnimationDemo::OnSlideEvent(objrt::Ref<String> text)
{
    // A null text logs the prefix alone.
    std::string line = "Animation event OnSlideEvent ";
    if (text)
        line += text->ToUtf8();
    Debug::Log(String::NewUtf8(line.c_str()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AnimationDemo, "", "AnimationDemo")
{
    using T = game::AnimationDemo;
    c.Field("lifter", &T::lifter, Public);
    c.Field("m_StartTime", &T::m_StartTime, Private | NotSerialized);
    c.Field("m_CrossFaded", &T::m_CrossFaded, Private | NotSerialized);
    c.Field("m_Reported", &T::m_Reported, Private | NotSerialized);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnSlideEvent", &T::OnSlideEvent, Public);
}
