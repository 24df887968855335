/*
 * Two small components driven by engine callbacks, followed by the registrations that bind their
 * members to names. FrameRate places its label once in Start, then Update gathers per-frame rates
 * in its fields until the interval runs out, shows their mean and starts over.
 */
#include "game/plugins/SmallComponents.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Wire.h"
#include "game/widgets/UILabel.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;

void DontDestory::Awake()
{
    // Passing the game object rather than this component keeps its other components and children
    // too.
    VantaEngine::Object::DontDestroyOnLoad(Ref<VantaEngine::Object>(get_gameObject()));
}

void FrameRate::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_updateInterval = 0.5f;
}

void FrameRate::Start()
{
    if (m_frameRate)
        m_frameRate->set_text(System::String::Empty());
    // Integer halves: a width of 1135 gives 567.
    int32_t w = UlviBase::UlviBaseUtilities::get_RootScreenWidth() / 2;
    int32_t h = UlviBase::UlviBaseUtilities::get_RootScreenHeight() / 2;
    get_transform()->set_localPosition(VantaEngine::Vector3(static_cast<float>(w), static_cast<float>(h), 0));
}

void FrameRate::Update()
{
    float dt = VantaEngine::Time::get_deltaTime();
    if (dt <= 0.0f)
        return;
    m_timeLeft -= dt;
    // Delta time is scaled, so dividing the scale by it gives the real rate: 0.5 / 0.01 and 1 /
    // 0.02 are both 50.
    m_accum += VantaEngine::Time::get_timeScale() / dt;
    ++m_frames;
    if (m_timeLeft > 0.0f)
        return;
    // A mean of rates, not frames over time: frames of 20 ms and 40 ms give (50 + 25) / 2 = 37.5.
    // The increment above keeps the divisor at least 1.
    float fps = m_accum / static_cast<float>(m_frames);
    if (m_frameRate)
    {
        m_frameRate->set_text(System::String::NewUtf8(objrt::ToUtf8(objrt::fmt::ToString(fps, u"F2")) + " FPS"));
        // The colour follows the unrounded value, so 23.999 reads "24.00" in yellow.
        m_frameRate->set_color(fps < 10.0f   ? VantaEngine::Color::get_red()
                               : fps < 24.0f ? VantaEngine::Color::get_yellow()
                                             : VantaEngine::Color::get_green());
    }
    // The window restarts even without a label; any overshoot is dropped.
    m_timeLeft = m_updateInterval;
    m_accum = 0.0f;
    m_frames = 0;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DontDestory, "", "DontDestory")
{
    c.Method("Awake", &game::DontDestory::Awake, Private);
}

OBJRT_REGISTER(game::FrameRate, "", "FrameRate")
{
    using T = game::FrameRate;
    c.Field("m_frameRate", &T::m_frameRate, Public);
    c.Field("m_updateInterval", &T::m_updateInterval, Public);
    // The running totals are registered as private, though public in C++.
    c.Field("m_accum", &T::m_accum, Private);
    c.Field("m_frames", &T::m_frames, Private);
    c.Field("m_timeLeft", &T::m_timeLeft, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
