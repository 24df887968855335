/*
 * Steps through a small sequence with m_Step as its state: 0 waits for the first log, 1 for the
 * trigger, 2 for the second log, and 3 is the end. Each step needs the one before it, so the order
 * holds even when frames are long.
 */
#include "game/demo/AnimatorDemo.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <string>

namespace game
{
using System::String;
using VantaEngine::Animator;
using VantaEngine::Debug;

void AnimatorDemo::Start()
{
    m_StartTime = VantaEngine::Time::get_time();
    m_Step = 0;
}

void AnimatorDemo::Update()
{
    const float elapsed = VantaEngine::Time::get_time() - m_StartTime;
    // These are separate ifs, not else-ifs: a first frame at 1.3 s runs all three steps in one
    // Update.
    if (m_Step == 0 && elapsed >= 0.5f)
    {
        m_Step = 1;
        LogState();
    }
    if (m_Step == 1 && elapsed >= 1.0f)
    {
        // The step advances even without an Animator, so the sequence still finishes.
        m_Step = 2;
        if (objrt::Ref<Animator> animator = GetComponent<Animator>())
            animator->SetTrigger(String::NewUtf8("attack"));
    }
    if (m_Step == 2 && elapsed >= 1.2f)
    {
        m_Step = 3;
        LogState();
    }
}

void AnimatorDemo::LogState()
{
    objrt::Ref<Animator> animator = GetComponent<Animator>();
    if (!animator)
        return;
    const VantaEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    const char* name = "Unknown";
    // The state info identifies a state by hash, so the known names are hashed for comparison.
    // Another state logs "Unknown".
    if (info.m_Name == Animator::StringToHash(String::NewUtf8("Idle")))
        name = "Idle";
    else if (info.m_Name == Animator::StringToHash(String::NewUtf8("Attack")))
        name = "Attack";
    Debug::Log(String::NewUtf8((std::string("Animator state ") + name).c_str()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AnimatorDemo, "", "AnimatorDemo")
{
    using T = game::AnimatorDemo;
    c.Field("m_StartTime", &T::m_StartTime, Private | NotSerialized);
    c.Field("m_Step", &T::m_Step, Private | NotSerialized);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("LogState", &T::LogState, Public);
}
